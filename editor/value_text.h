#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A value typed into the page, read for one parameter: ok is false when the text gives no value.
struct ParsedValue
{
    float value = 0.0f;
    bool ok = false;
};

ParsedValue parseValueText (const juce::String& paramId, const juce::RangedAudioParameter& parameter,
                            const juce::String& text);
