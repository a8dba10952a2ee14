#pragma once

// Shared by the tour tests: an editor with its card drawn, and a look at the pixels of the drawing.
#include "editor_inspector.h"
#include "entry_probe.h"
#include "tour_probe.h"

#include "editor/editor_palette.h"

#include <functional>

// The card of the current step drawn alone over a blank page at scale 1, as the last paint would leave it.
inline juce::Image drawTourAlone (TarnwellEditor& editor)
{
    juce::Image image (juce::Image::ARGB, 980, 770, true);
    juce::Graphics g (image);
    g.fillAll (pageColour);
    TourProbe::draw (editor, g);
    return image;
}

// The editor in a desktop window, the message loop run until its page has been on screen (at most 2 s): the first
// page of the process there keeps the tour its construction armed.
inline void showUntilOnScreen (TarnwellEditor& editor)
{
    showEditorOnDesktop (editor);
    for (int i = 0; i < 100 && TourProbe::armedUnseen (editor); ++i)
    {
        juce::Thread::sleep (20);
        dispatchPendingMessages();
    }
}

// How many pixels of an area pass a test of their colour.
inline int countPixels (const juce::Image& image, juce::Rectangle<float> area,
                        const std::function<bool (juce::Colour)>& test)
{
    const auto r = area.getSmallestIntegerContainer().getIntersection (image.getBounds());
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// Ink cores: blue ink, black ink (darker than the pencil can ever get on the card) and the red pen.
inline bool isBlueInk (juce::Colour c)
{
    return (int)c.getBlue() - (int)c.getRed() > 60;
}
inline bool isBlackInk (juce::Colour c)
{
    return juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) < 80;
}
inline bool isRedPen (juce::Colour c)
{
    return (int)c.getRed() - (int)c.getGreen() > 80 && (int)c.getRed() - (int)c.getBlue() > 60;
}
