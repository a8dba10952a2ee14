#pragma once

#include <juce_core/juce_core.h>

// A user preset's file in a folder: name + ".twpreset". Names starting with '~' stay inside the folder.
juce::File userPresetFileIn (const juce::File& folder, const juce::String& name);

// True when folder holds an entry (a file or a folder) named name + ".twpreset".
bool userPresetFileExists (const juce::File& folder, const juce::String& name);

// A typed name as a file name: trimmed, stripped of characters files cannot hold, trimmed again.
juce::String fileSafePresetName (const juce::String& typed);

// name itself when no preset of that name exists in folder, else name + " " + n for the first free n from 2.
juce::String uniquePresetName (const juce::File& folder, const juce::String& name);
