/*
 * Turns typed text into a value within the parameter's range, treating a comma as a decimal point.
 */
#include "editor/value_text.h"

#include <cmath>

ParsedValue parseValueText (const juce::String& paramId, const juce::RangedAudioParameter& parameter,
                            const juce::String& text)
{
    const auto s = text.trim().toLowerCase().replaceCharacter (',', '.');
    const bool isSlope = paramId.startsWith ("slope");

    if (isSlope && (s.startsWithChar ('b') || s.startsWithChar ('w')))
        return { 4.0f, true };

    const auto digits = s.retainCharacters ("+-.0123456789");
    if (! digits.containsAnyOf ("0123456789"))
        return {};

    auto v = digits.getDoubleValue();
    if (std::isnan (v))
        return {};

    // Assumes the number comes first: "1.5 khz" leaves "khz" after three characters, giving 1500.
    const auto suffix = s.substring (digits.length()).trim();
    if (paramId.startsWith ("freq") && suffix.startsWithChar ('k'))
        v *= 1000.0;

    // A slope becomes an index from 0 to 4. From 6 up the number is divided by 12, so 24 gives 2
    // and then index 1; below 6 it counts as a position, so 3 gives index 2.
    if (isSlope)
    {
        if (v > 54.0)
        {
            v = 4.0;
        }
        else
        {
            // Held to a small range first, so rounding a huge negative number stays defined.
            const auto n = juce::jlimit (-100.0, 100.0, v >= 6.0 ? v / 12.0 : v);
            v = (double)juce::jlimit (0, 3, juce::roundToInt (n) - 1);
        }
    }

    const auto& range = parameter.getNormalisableRange();
    const auto low = (double)range.start, high = (double)range.end;
    const auto clamped = (float)juce::jlimit (low, high, v);
    return { juce::jlimit (range.start, range.end, clamped), true };
}
