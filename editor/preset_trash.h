#pragma once

#include <juce_core/juce_core.h>

// Moves a file into the user's trash. On Linux this is the desktop trash folder ($XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash), made when missing, with the information file that lets a file manager restore it.
bool moveFileToTrash (const juce::File& file);
