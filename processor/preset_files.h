#pragma once

#include <juce_core/juce_core.h>

// True when a's preset name (file name without extension) comes before b's: natural order, case ignored.
bool comparePresetFileNames (const juce::File& a, const juce::File& b);

// Puts preset files into display order; files whose names compare equal end up in no set order.
void sortPresetFilesByName (juce::Array<juce::File>& files);
