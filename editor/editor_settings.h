#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The editor's per-user settings file, Quillory/Quillory.settings in the user's application-data folder.
// The Standalone's wrapper keeps its own keys in Quillory.settings directly in that folder; the two files
// never share a path, so neither program part's save can drop the other's keys.

// Where the editor's settings live.
juce::File editorSettingsFile();

// A fresh object on the settings file, loaded from disk; keep it only as long as one use needs it.
std::unique_ptr<juce::PropertiesFile> openSettingsFile();

// The key "tourOff" as stored now (false when the file or the key is missing).
bool isTourSwitchedOff();
