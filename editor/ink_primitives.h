#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Hand-drawn ink: wobbling lines, doubled strokes with a blot at the start, loose rings and the pen icons.
// Everything is in design units and deterministic for a given seed, so an unchanged page repaints identically.

// A polyline displaced by value noise: horizontally by up to 0.6 x amplitude, vertically by up to amplitude.
// The noise runs along the distance walked from the first point, or along x - 92 when distanceFromX is set.
juce::Path wobblePath (const std::vector<juce::Point<float>>& points, std::uint32_t seed, float amplitude,
                       bool distanceFromX);
// The displaced points themselves, as wobblePath joins them.
void wobblePoints (std::vector<juce::Point<float>>& points, std::uint32_t seed, float amplitude, bool distanceFromX);

// The points smoothed once with a 1-2-1 kernel (ends kept), then given a faint tremor.
juce::Path smoothWobblyPath (const std::vector<juce::Point<float>>& points, std::uint32_t seed);

// Main stroke, a thinner offset echo and a blot at the path's first point.
void strokeInk (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness);
// The main stroke and its echo alone.
void strokeInkWithoutBlot (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness);

// A loose oval around an area that runs a little past a full turn.
void drawSketchEllipse (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, std::uint32_t seed);

// A fountain pen lying across the area, nib at the left, in its ink; ringed when it is the pen in use.
void drawPenIcon (juce::Graphics& g, juce::Rectangle<float> area, bool blackInk, bool chosen);
