/*
 * Turns lists of points into wobbling pen lines and paints them as ink. Points come from a caller
 * or from a generated loose ring, are pushed about by seeded noise, joined into a polyline, then
 * stroked in translucent layers. No state is kept between calls: the wobble depends on the points,
 * seed, amplitude and distance mode, so a caller must pass the same seed to get the same line
 * again. The stroking functions set the context's colour and leave it changed.
 */
#include "editor/ink_primitives.h"

#include "editor/editor_palette.h"
#include "editor/hand_noise.h"
#include "editor/page_geometry.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::PathStrokeType inkStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// Points on an oval that turns 8 % past a full circle while its vertical radius grows by `growth`.
std::vector<juce::Point<float>> looseRing (juce::Point<float> centre, float rx, float ry, int segments,
                                           float startAngle, float growth)
{
    // Needs segments above 0, as f divides by it. With 50 segments there are 51 points; the last
    // lies 28.8 degrees past the first, and with growth 0.05 a vertical radius of 20 has become
    // 21, so the ends overlap without meeting.
    std::vector<juce::Point<float>> points;
    points.reserve ((size_t)segments + 1);
    for (int i = 0; i <= segments; ++i)
    {
        const auto f = (float)i / (float)segments;
        const auto angle = f * juce::MathConstants<float>::twoPi * 1.08f + startAngle;
        points.emplace_back (centre.x + std::cos (angle) * rx, centre.y + std::sin (angle) * ry * (1.0f + growth * f));
    }
    return points;
}
} // namespace

void wobblePoints (std::vector<juce::Point<float>>& points, std::uint32_t seed, float amplitude, bool distanceFromX)
{
    float distance = 0.0f;
    auto previous = points.empty() ? juce::Point<float>() : points.front();
    for (size_t k = 0; k < points.size(); ++k)
    {
        const auto p = points[k];
        if (distanceFromX)
            distance = p.x - PageGeometry::graphLeft;
        else if (k > 0)
            distance += p.getDistanceFrom (previous);
        // Keeps the undisplaced point, since points[k] is overwritten next; the walked distance
        // then doesn't depend on the wobble itself.
        previous = p;

        // The two axes use different seeds and rates, so they don't move in step: lattice values
        // lie 20 units apart horizontally and about 22 vertically.
        points[k] = { p.x + valueNoise (distance * 0.05f, seed) * amplitude * 0.6f,
                      p.y + valueNoise (distance * 0.045f, seed + 17u) * amplitude };
    }
}

juce::Path wobblePath (const std::vector<juce::Point<float>>& points, std::uint32_t seed, float amplitude,
                       bool distanceFromX)
{
    auto displaced = points;
    wobblePoints (displaced, seed, amplitude, distanceFromX);

    juce::Path path;
    path.setUsingNonZeroWinding (true);
    for (size_t k = 0; k < displaced.size(); ++k)
    {
        if (k == 0)
            path.startNewSubPath (displaced[k]);
        else
            path.lineTo (displaced[k]);
    }
    return path;
}

juce::Path smoothWobblyPath (const std::vector<juce::Point<float>>& points, std::uint32_t seed)
{
    // Neighbours are read from the untouched input, so no smoothed value feeds the next: heights
    // 0, 4, 0 give 0, 2, 0. Fewer than three points pass through unsmoothed.
    auto smoothed = points;
    for (size_t k = 1; k + 1 < points.size(); ++k)
        smoothed[k] = (points[k - 1] + points[k] * 2.0f + points[k + 1]) / 4.0f;

    return wobblePath (smoothed, seed, 0.15f, false);
}

void strokeInkWithoutBlot (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness)
{
    if (path.isEmpty() || g.isClipEmpty())
        return;

    g.setColour (colour.withMultipliedAlpha (0.88f));
    g.strokePath (path, inkStroke (thickness));

    // Where the echo overlaps the main stroke, an opaque colour reaches about 0.92 coverage (1 -
    // 0.12 x 0.65).
    g.setColour (colour.withMultipliedAlpha (0.35f));
    g.strokePath (path, inkStroke (thickness * 0.55f), juce::AffineTransform::translation (0.45f, 0.35f));
}

void strokeInk (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness)
{
    // Checked here as well because the blot below is drawn even when the inner call returns early.
    if (path.isEmpty() || g.isClipEmpty())
        return;

    strokeInkWithoutBlot (g, path, colour, thickness);

    juce::Path::Iterator it (path);
    if (it.next())
    {
        const auto diameter = 1.5f * thickness;
        g.setColour (colour.withMultipliedAlpha (0.8f));
        g.fillEllipse (it.x1 - diameter * 0.5f, it.y1 - diameter * 0.5f, diameter, diameter);
    }
}

void drawSketchEllipse (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, std::uint32_t seed)
{
    const auto ring = looseRing (area.getCentre(), area.getWidth() * 0.5f, area.getHeight() * 0.5f, 50, 0.6f, 0.05f);
    strokeInk (g, wobblePath (ring, seed, 0.6f, false), colour, 1.3f);
}

void drawPenIcon (juce::Graphics& g, juce::Rectangle<float> area, bool blackInk, bool chosen)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto cx = x + w * 0.5f, cy = y + h * 0.5f;
    const auto ink = blackInk ? blackInkColour : blueInkColour;
    const auto white = juce::Colour (0xffffffff);

    // Restores the caller's transform on return; the tilt, about 3.4 degrees with the nib end
    // lower, applies to the ring too.
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (-0.06f, cx, cy));

    juce::Path nib;
    nib.addTriangle (x, cy, x + 16.0f, cy - 4.18f, x + 16.0f, cy + 4.18f);
    g.setColour (juce::Colour (0xffb9bcc2));
    g.fillPath (nib);

    g.setColour (ink);
    g.fillEllipse (x - 1.5f, cy - 1.5f, 3.0f, 3.0f);

    // For w = 120 the barrel spans 14 to 84 from x, the ink strip 20 to 78 and the cap 82 to 116.
    // The cap is painted later to cover the barrel's end.
    const auto barrelLength = w - 50.0f;
    const juce::Rectangle<float> barrel{ x + 14.0f, cy - 5.5f, barrelLength, 11.0f };
    g.setColour (white.withAlpha ((juce::uint8)0xd9));
    g.fillRoundedRectangle (barrel, 3.0f);

    g.setColour (ink.withAlpha ((juce::uint8)0x8c));
    g.fillRect (juce::Rectangle<float>{ x + 20.0f, cy - 1.32f, std::max (0.0f, barrelLength - 12.0f), 2.64f });

    g.setColour (juce::Colour (0xff9da2aa));
    g.drawRoundedRectangle (barrel, 3.0f, 0.8f);

    const auto capX = x + w - 38.0f;
    g.setColour (ink);
    g.fillRoundedRectangle ({ capX, cy - 6.05f, 34.0f, 12.1f }, 3.5f);
    g.fillRoundedRectangle ({ capX + 4.0f, cy - 9.05f, 24.0f, 3.5f }, 1.5f);

    g.setColour (white.withAlpha ((juce::uint8)0x2e));
    g.fillRoundedRectangle ({ capX + 3.0f, cy - 4.05f, 28.0f, 2.0f }, 1.0f);

    if (chosen)
    {
        // The chosen pen is the one the page is written with, so its ink is the page's ink.
        const auto ringW = std::max (0.0f, w + 20.0f);
        // The ring overhangs by 10 units at the sides and 7 above and below, before growth and
        // wobble, which keeps its centre on the pen's.
        const auto ringH = std::max (0.0f, h + 14.0f);
        const juce::Point<float> centre{ x - 10.0f + ringW * 0.5f, y - 7.0f + ringH * 0.5f };
        const auto ring = looseRing (centre, ringW * 0.5f, ringH * 0.5f, 70, -0.3f, 0.08f);
        strokeInk (g, wobblePath (ring, blackInk ? 41u : 42u, 1.2f, false), ink, 1.5f);
    }
}
