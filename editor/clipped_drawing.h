#pragma once

#include "editor/ink_primitives.h"

#include <juce_graphics/juce_graphics.h>

// The software renderer builds every filled shape over the whole height of the current clip. Cutting the clip
// down to a small element's own bounds first leaves its pixels exactly as they are and saves that work.

template <typename Draw> void drawWithin (juce::Graphics& g, juce::Rectangle<float> bounds, Draw&& draw)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (bounds.getSmallestIntegerContainer());
    draw();
}

// strokeInk within the stroke's reach: its width, the echo's offset and the blot, with a unit to spare.
inline void strokeInkWithin (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness)
{
    drawWithin (g, path.getBounds().expanded (thickness + 2.0f), [&] { strokeInk (g, path, colour, thickness); });
}

inline void fillEllipseWithin (juce::Graphics& g, juce::Rectangle<float> area)
{
    drawWithin (g, area.expanded (1.0f), [&] { g.fillEllipse (area); });
}

inline void fillPathWithin (juce::Graphics& g, const juce::Path& path)
{
    drawWithin (g, path.getBounds().expanded (1.0f), [&] { g.fillPath (path); });
}

// A path's outline as dashes, filled in the current colour within their reach.
inline void fillDashedWithin (juce::Graphics& g, const juce::Path& outline, float dash, float gap, float thickness)
{
    const float pattern[] = { dash, gap };
    juce::Path dashed;
    juce::PathStrokeType (thickness).createDashedStroke (dashed, outline, pattern, 2);
    fillPathWithin (g, dashed);
}
