#pragma once

#include <juce_graphics/juce_graphics.h>

// One clickable written value on the page, recorded by painting for the pointer handlers.
struct ClickableWord
{
    juce::Rectangle<float> area; // design units
    juce::String paramId;        // the parameter the word shows and changes
    int band = -1;               // 0-based band, -1 for a global word
};
