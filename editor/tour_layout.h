#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the tour card sits for a target area, and the red ring and arrow that point from it to the target.
// All in design units; an empty target (width or height not above 0) gets the centred card and no ring.
struct TourCardLayout
{
    juce::Rectangle<float> card;
    bool pointsAtTarget = false;
    juce::Rectangle<float> ringBox;
    juce::Point<float> arrowStart, arrowControl, arrowEnd;
};

TourCardLayout layoutTourCard (juce::Rectangle<float> target);

// The loose oval round the ring box: 61 points running a little past a full turn.
std::vector<juce::Point<float>> tourRingPoints (juce::Rectangle<float> ringBox);

// The arrow's shaft: 31 points of the quadratic curve from start through control to end.
std::vector<juce::Point<float>> tourArrowShaft (const TourCardLayout& layout);

// An open arrowhead 11 long and 12 wide at the shaft's end: side, tip, side.
std::vector<juce::Point<float>> tourArrowHead (const std::vector<juce::Point<float>>& shaft);
