#pragma once

#include <juce_graphics/juce_graphics.h>

// The page's colours. The ink of the page is chosen by the state property "pen".
inline const juce::Colour pageColour{ 0xfff1f1f1 };
inline const juce::Colour ruledLineColour{ 0xff9fb6cc };
inline const juce::Colour marginColour{ 0xffb88a78 };
inline const juce::Colour blueInkColour{ 0xff1c3aa0 };
inline const juce::Colour blackInkColour{ 0xff17171c };
inline const juce::Colour pencilColour{ 0xff5f6066 };
inline const juce::Colour redPenColour{ 0xffc8232c };
