/*
 * Draws the numbered dot of each band on the graph and the small marks around it for dynamics,
 * tube and punch. Both methods place their work round bandPoint, so dot and marks move together
 * when frequency or gain changes. Wobble seeds are built from a fixed base plus the band number
 * and do not depend on time or position.
 */
#include "editor/tarnwell_editor.h"

#include "editor/clipped_drawing.h"
#include "editor/editor_palette.h"
#include "editor/ink_primitives.h"
#include "editor/page_geometry.h"
#include "processor/tarnwell_processor.h"

#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// With more than one turn the ends overlap like a circle drawn by hand. At 1.1 turns the 48 steps
// are 8.25 degrees each and cover 396 degrees.
std::vector<juce::Point<float>> dotRing (float x, float y, float rx, float ry, float turns, float startAngle)
{
    std::vector<juce::Point<float>> points;
    points.reserve (49);
    for (int j = 0; j <= 48; ++j)
    {
        const auto angle = (float)j / 48.0f * twoPi * turns + startAngle;
        points.emplace_back (x + std::cos (angle) * rx, y + std::sin (angle) * ry);
    }
    return points;
}
} // namespace

void TarnwellEditor::drawBandMarks (juce::Graphics& g, int band, const BandSettings& b)
{
    if (! b.on || ! hasDetectorStages (b.type))
        return;

    const auto ink = inkColour();
    const auto p = bandPoint (band);
    const auto x = p.x, y = p.y;

    if (b.dyn && std::abs (b.rangeDb) > 0.05f)
    {
        // The target is held to 20 dB either way: a gain of 15 with a range of 12 points at 20,
        // not 27.
        const auto ty = gainToY (juce::jlimit (-20.0f, 20.0f, b.gainDb + b.rangeDb));
        const auto d = ty > y ? 1.0f : -1.0f;
        // The shaft starts 13 units from the centre, clear of the dot even at its hover radius of
        // 12.5. A target within 16 units would leave hardly any shaft, so the arrow is left out.
        if (std::abs (ty - y) > 16.0f)
        {
            juce::Path shaft;
            shaft.startNewSubPath (x, y + 13.0f * d);
            shaft.lineTo (x + 0.5f, ty);
            g.setColour (ink.withAlpha ((juce::uint8)0xbf));
            fillDashedWithin (g, shaft, 4.0f, 3.0f, 1.4f);

            juce::Path head;
            head.startNewSubPath (x - 4.0f, ty - 6.0f * d);
            head.lineTo (x + 0.5f, ty);
            head.lineTo (x + 5.0f, ty - 6.0f * d);
            strokeInkWithin (g, head, ink, 1.4f);
        }

        // The small live dot shows the gain at this moment, and is drawn even when the arrow is
        // too short to appear.
        const auto live = juce::jlimit (-20.0f, 20.0f, b.gainDb + processor.bandDynGainDb[(size_t)band].load());
        g.setColour (ink.withAlpha ((juce::uint8)0xcc));
        fillEllipseWithin (g, juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ x, gainToY (live) }));
    }

    if (b.tube > 0.0005f)
    {
        std::vector<juce::Point<float>> wave;
        wave.reserve (19);
        for (int h = 0; h < 19; ++h)
            wave.emplace_back (x + 15.0f + (float)h, y + 12.0f + std::sin (0.7f * (float)h) * (3.0f * b.tube + 1.5f));
        strokeInkWithin (g, wobblePath (wave, 110u + (std::uint32_t)band, 0.3f, false), redPenColour, 1.2f);
    }

    if (std::abs (b.punch) > 0.0005f)
    {
        const auto l = 7.0f * std::abs (b.punch) + 5.0f;
        const auto e = y - 10.0f;
        // Both signs bulge upwards, a negative punch to 35 percent of the height: 0.5 rises 8.5
        // units, -0.5 about 3.
        const auto peak = b.punch > 0.0f ? e - l : e - 0.35f * l;
        strokeInkWithin (
            g,
            wobblePath ({ { x + 14.0f, e }, { x + 18.0f, e }, { x + 20.0f, peak }, { x + 24.0f, e }, { x + 30.0f, e } },
                        120u + (std::uint32_t)band, 0.2f, false),
            redPenColour, 1.2f);
    }
}

void TarnwellEditor::drawBandDot (juce::Graphics& g, int band)
{
    const auto b = processor.getBandSettings (band);
    const auto p = bandPoint (band);
    const auto x = p.x, y = p.y;
    const auto r = (band == hoverBand || band == dragBand) ? 12.5f : 11.0f;
    const auto circle = juce::Rectangle<float> (x - r, y - r, 2.0f * r, 2.0f * r);
    const auto number = juce::String (band + 1);

    if (! b.on)
    {
        juce::Path outline;
        outline.addEllipse (circle);
        g.setColour (pencilColour.withAlpha ((juce::uint8)0x8c));
        fillDashedWithin (g, outline, 3.0f, 3.0f, 1.0f);
        drawHandText (g, number, x, y + 6.0f, 17.0f, pencilColour.withAlpha ((juce::uint8)0xb2),
                      juce::Justification::horizontallyCentred);
        // Returning here also means that an off band gets no solo ring.
        return;
    }

    const auto ink = inkColour();
    const auto ring = wobblePath (dotRing (x, y, r, r, 1.1f, 0.8f), 70u + (std::uint32_t)band, 0.8f, false);
    const auto strong = band == focusBand || selectedBands[(size_t)band];
    // The page colour goes down before ring and number, which it would otherwise cover; it hides
    // the curve beneath fully for a focused or selected band and by 85 percent for others.
    g.setColour (strong ? pageColour : pageColour.withAlpha ((juce::uint8)0xd9));
    fillEllipseWithin (g, circle);
    strokeInkWithin (g, ring, ink, strong ? 2.4f : 1.5f);
    drawHandText (g, number, x, y + 6.0f, 18.0f, ink, juce::Justification::horizontallyCentred);

    if (band == processor.soloBand.load())
    {
        strokeInkWithin (
            g, wobblePath (dotRing (x, y, r + 5.0f, r + 4.0f, 1.08f, 2.2f), 140u + (std::uint32_t)band, 0.9f, false),
            ink, 1.3f);
        drawHandText (g, "solo", x, y - r - 10.0f, 19.0f, ink, juce::Justification::horizontallyCentred);
    }
}
