#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// One stored drawing as the page paints it.
struct DoodleStroke
{
    std::vector<juce::Point<float>> points; // design units
    bool blackInk = false;

    bool operator== (const DoodleStroke& o) const { return blackInk == o.blackInk && points == o.points; }
};
