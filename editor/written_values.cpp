/*
 * Writes gains and frequencies as short text with a sign or unit, rounding as it goes.
 */
#include "editor/written_values.h"

#include <cmath>

juce::String formatGainText (double gainDb)
{
    // Without this, 0.04 would come out as "+0.0 dB".
    if (std::abs (gainDb) < 0.05)
        return "0.0 dB";

    return (gainDb > 0.0 ? "+" : "") + juce::String (gainDb, 1) + " dB";
}

juce::String formatFreqText (double frequencyHz)
{
    if (frequencyHz < 1000.0)
        return juce::String (juce::roundToInt (frequencyHz)) + " Hz";

    return juce::String (frequencyHz / 1000.0, frequencyHz < 10000.0 ? 2 : 1) + " kHz";
}
