#include "editor/value_text.h"

ParsedValue parseValueText (const juce::String& paramId, const juce::RangedAudioParameter& parameter,
                            const juce::String& text)
{
    juce::ignoreUnused (paramId, parameter, text);
    return {};
}
