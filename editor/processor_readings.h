#pragma once

#include <juce_core/juce_core.h>

class TarnwellProcessor;

// What the page reads from the processor beyond its band settings.

// The rate the band filters run at: the host rate times the oversampling factor (1x .. 16x).
double oversampledSampleRate (const TarnwellProcessor& processor);

// The state's "preset" as text, empty when missing.
juce::String currentPresetName (const TarnwellProcessor& processor);

// The state's "presetUser", false when missing.
bool isUserPresetLoaded (const TarnwellProcessor& processor);
