#pragma once

#include <juce_core/juce_core.h>

// The one written form of gains and frequencies on the page: "+3.5 dB", "0.0 dB", "250 Hz", "2.50 kHz", "12.0 kHz".
juce::String formatGainText (double gainDb);
juce::String formatFreqText (double frequencyHz);
