#pragma once

#include <juce_core/juce_core.h>

// Asks the desktop to show a folder in its file manager. On Linux "xdg-open" gets the path as its one
// argument, with no shell in between; false when the folder or the opener is missing or it cannot start.
bool revealFolder (const juce::File& folder);
