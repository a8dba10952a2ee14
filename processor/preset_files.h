#pragma once

#include <juce_core/juce_core.h>

// True when a's preset name (file name without extension) comes before b's: natural order, case ignored.
bool comparePresetFileNames (const juce::File& a, const juce::File& b);

// Puts preset files into display order; files whose names compare equal end up in no set order.
void sortPresetFilesByName (juce::Array<juce::File>& files);

// The largest preset file that is read; a preset is a few kilobytes, so anything larger (or endless) is no preset.
constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// The whole content of a regular file (a link to one included) of at most maxBytes, read without waiting on
// named pipes or devices; false for anything else.
bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);

// The file a save writes before it replaces target: hidden, next to it, and never named like a preset.
juce::File presetSaveTemporaryFor (const juce::File& target);

// Writes text into temp; true only when every byte reached the file (a failed write leaves no file).
bool writeSaveTemporary (const juce::MemoryBlock& text, const juce::File& temp);
