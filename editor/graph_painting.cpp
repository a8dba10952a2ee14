#include "editor/tarnwell_editor.h"

#include "editor/editor_palette.h"
#include "editor/ink_primitives.h"
#include "editor/page_geometry.h"
#include "processor/filter_design.h"
#include "processor/tarnwell_processor.h"

#include <cmath>

namespace
{
constexpr float gridTop = 78.0f, gridHeight = 320.0f;
constexpr int hatchGroup = 4; // hatch lines per fill

// A rectangle's outline as dashes, filled in the current colour.
void fillDashedOutline (juce::Graphics& g, const juce::Path& outline, float dash, float gap, float thickness)
{
    const float pattern[] = { dash, gap };
    juce::Path dashed;
    juce::PathStrokeType (thickness).createDashedStroke (dashed, outline, pattern, 2);
    g.fillPath (dashed);
}
} // namespace

void TarnwellEditor::paintGraphGrid (juce::Graphics& g)
{
    for (double decade = 10.0; decade <= 10000.0; decade *= 10.0)
        for (int m = 1; m <= 9; ++m)
        {
            const auto f = decade * m;
            if (f < 20.0 || f > 20000.0)
                continue;
            const auto strong = (m == 1 && decade >= 100.0);
            g.setColour (pencilColour.withAlpha (strong ? 0.28f : 0.1f));
            g.fillRect (juce::Rectangle<float> (freqToX (f) - 0.4f, gridTop, strong ? 1.0f : 0.8f, gridHeight));
        }

    static constexpr struct
    {
        double freq;
        const char* text;
    } freqLabels[] = { { 20.0, "20" },   { 50.0, "50" },   { 100.0, "100" }, { 200.0, "200" },   { 500.0, "500" },
                       { 1000.0, "1k" }, { 2000.0, "2k" }, { 5000.0, "5k" }, { 10000.0, "10k" }, { 20000.0, "20k" } };
    for (const auto& label : freqLabels)
        drawHandText (g, label.text, juce::jlimit (100.0f, 940.0f, freqToX (label.freq)), 432.0f, 19.0f, pencilColour,
                      juce::Justification::horizontallyCentred);

    for (int d = -20; d <= 20; d += 5)
        drawHandText (g, (d > 0 ? "+" : "") + juce::String (d), 82.0f, gainToY (d) + 6.0f, 17.0f,
                      pencilColour.withAlpha (d == 0 ? 0.9f : 0.6f), juce::Justification::right);

    g.setColour (pencilColour.withAlpha (0.25f));
    g.fillRect (juce::Rectangle<float> (91.5f, gridTop, 1.0f, gridHeight));
    g.fillRect (juce::Rectangle<float> (949.5f, gridTop, 1.0f, gridHeight));
}

void TarnwellEditor::paintCurves (juce::Graphics& g, const BandArray& bands, juce::Colour ink, double sampleRate)
{
    const auto focus = juce::jlimit (0, numBands - 1, focusBand);
    std::vector<juce::Point<float>> focusCurve, summedCurve;
    focusCurve.reserve (430);
    summedCurve.reserve (430);

    for (float x = PageGeometry::graphLeft; x <= 950.1f; x += 2.0f)
    {
        const auto f = xToFreq (x);
        double total = 0.0, focusDb = 0.0;
        for (int i = 0; i < numBands; ++i)
        {
            const auto& b = bands[(size_t)i];
            if (! b.on)
                continue;
            const auto db = 20.0 * std::log10 (std::max (getBandMagnitude (b, f, sampleRate), 1e-9));
            total += db;
            if (i == focus)
                focusDb = db;
        }
        focusCurve.emplace_back (x, juce::jlimit (18.0f, 458.0f, gainToY (focusDb)));
        summedCurve.emplace_back (x, juce::jlimit (18.0f, 458.0f, gainToY (total)));
    }

    juce::Graphics::ScopedSaveState clipped (g);
    g.reduceClipRegion (juce::Rectangle<int> (90, 76, 862, 323));

    if (bands[(size_t)focus].on)
    {
        auto region = wobblePath (focusCurve, 5u, 0.4f, true);
        region.lineTo (950.0f, PageGeometry::zeroDbY);
        region.lineTo (92.0f, PageGeometry::zeroDbY);
        region.closeSubPath();
        {
            juce::Graphics::ScopedSaveState hatched (g);
            g.reduceClipRegion (region);
            // Lines that never touch one another, filled a few at a time: the same pixels as one fill per line,
            // with far fewer passes over the clip.
            g.setColour (ink.withAlpha (0.22f));
            juce::Path hatch;
            int inGroup = 0;
            for (float xs = -228.0f; xs < 950.0f; xs += 7.0f)
            {
                hatch.addLineSegment ({ xs, 398.0f, xs + 320.0f, 78.0f }, 0.9f);
                if (++inGroup == hatchGroup)
                {
                    g.fillPath (hatch);
                    hatch.clear();
                    inGroup = 0;
                }
            }
            if (inGroup > 0)
                g.fillPath (hatch);
        }
        strokeInk (g, wobblePath (focusCurve, 5u, 0.4f, true), ink.withMultipliedAlpha (0.5f), 1.0f);
    }

    strokeInk (g, wobblePath (summedCurve, 9u, 0.7f, true), ink, 2.6f);

    if (rubbing && ! rubPath.empty())
    {
        juce::Path trail;
        trail.startNewSubPath (rubPath.front());
        for (const auto& p : rubPath)
            trail.lineTo (p);
        if (rubPath.size() == 1)
            trail.lineTo (rubPath.front().translated (0.1f, 0.0f));
        g.setColour (pageColour.withAlpha (0.8f));
        g.strokePath (trail, juce::PathStrokeType (20.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (! fitLinePoints.empty())
        strokeInk (g, wobblePath (fitLinePoints, 13u, 0.3f, false), ink, 2.2f);
    else if (fadingFitLineAlpha > 0.0f && ! fadingFitLine.empty())
        strokeInk (g, wobblePath (fadingFitLine, 13u, 0.3f, false), ink.withMultipliedAlpha (0.6f * fadingFitLineAlpha),
                   2.2f);
}

void TarnwellEditor::paintDoodlesAndSelection (juce::Graphics& g)
{
    const auto& strokes = getDoodleStrokes();
    for (size_t k = 0; k < strokes.size(); ++k)
        strokeInk (g, smoothWobblyPath (strokes[k].points, 200u + (std::uint32_t)k), redPenColour, 1.7f);

    if (doodlePoints.size() >= 2)
    {
        strokeInk (g, smoothWobblyPath (doodlePoints, 199u), redPenColour, 1.7f);
    }
    else if (doodlePoints.size() == 1)
    {
        g.setColour (redPenColour);
        g.fillEllipse (juce::Rectangle<float> (2.4f, 2.4f).withCentre (doodlePoints.front()));
    }

    if (lassoActive && lassoArea.getWidth() > 0.0f && lassoArea.getHeight() > 0.0f)
    {
        juce::Path outline;
        outline.addRectangle (lassoArea);
        g.setColour (pencilColour.withAlpha (0.7f));
        fillDashedOutline (g, outline, 4.0f, 3.0f, 1.0f);
        g.setColour (pencilColour.withAlpha (0.05f));
        g.fillRect (lassoArea);
    }
}
