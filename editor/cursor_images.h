#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's mouse cursors: a fountain pen in a given ink and a rubber, drawn at three times their
// 32 by 32 unit size and pointing from the lower-left corner (the working end) to the upper right.

// The 96 by 96 pixel image of the pen; its tip sits at pixel (4.5, 91.5).
juce::Image makePenCursorImage (juce::Colour ink);

// The 96 by 96 pixel image of the rubber.
juce::Image makeEraserCursorImage();

// Cursors from those images at scale 3; hot spots (1, 31) for the pen, (6, 26) for the rubber.
juce::MouseCursor makePenCursor (juce::Colour ink);
juce::MouseCursor makeEraserCursor();
