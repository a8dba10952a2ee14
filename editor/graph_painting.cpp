/*
 * Paints the graph in design coordinates: the frequency and gain grid, the response curves and the
 * drawings laid over them. paintCurves turns the given bands into decibel values per column, then
 * into points, then into wobbled ink paths. Its order matters because later marks cover earlier
 * ones: hatch, focused curve, summed curve, rub trail, fit line. The wobble uses fixed seeds, so
 * repainting unchanged data gives the same strokes.
 */
#include "editor/tarnwell_editor.h"

#include "editor/clipped_drawing.h"
#include "editor/editor_palette.h"
#include "editor/ink_primitives.h"
#include "editor/page_geometry.h"
#include "processor/filter_design.h"
#include "processor/tarnwell_processor.h"

#include <cmath>

namespace
{
constexpr float gridTop = 78.0f, gridHeight = 320.0f;
} // namespace

void TarnwellEditor::paintGraphGrid (juce::Graphics& g)
{
    // Multiples 1 to 9 of each decade, cut to 20 .. 20000: the first line is 10 * 2 and the last
    // 10000 * 2. Those at 100, 1000 and 10000 are drawn stronger.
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
    // The clamp pulls the outermost labels inward, so a centred text at the end of the scale does
    // not stick out as far.
    for (const auto& label : freqLabels)
        drawHandText (g, label.text, juce::jlimit (100.0f, 940.0f, freqToX (label.freq)), 432.0f, 19.0f, pencilColour,
                      juce::Justification::horizontallyCentred);

    // Negative numbers bring their own sign, so a plus is added above zero: 5 gives "+5", -5 gives
    // "-5" and 0 stays bare.
    for (int d = -20; d <= 20; d += 5)
        drawHandText (g, (d > 0 ? "+" : "") + juce::String (d), 82.0f, gainToY (d) + 6.0f, 17.0f,
                      pencilColour.withAlpha (d == 0 ? 0.9f : 0.6f), juce::Justification::right);

    g.setColour (pencilColour.withAlpha (0.25f));
    g.fillRect (juce::Rectangle<float> (91.5f, gridTop, 1.0f, gridHeight));
    g.fillRect (juce::Rectangle<float> (949.5f, gridTop, 1.0f, gridHeight));
}

void TarnwellEditor::paintCurves (juce::Graphics& g, const BandArray& bands, juce::Colour ink, double sampleRate)
{
    // Clamped because it serves as an index into bands below; a focusBand of -1 would stand for
    // band 0 here.
    const auto focus = juce::jlimit (0, numBands - 1, focusBand);

    // One design per band for all 430 columns (x = 92, 94, ..., 950), bands that are off skipped.
    std::vector<double> freqs;
    freqs.reserve (430);
    for (float x = PageGeometry::graphLeft; x <= 950.1f; x += 2.0f)
        freqs.push_back (xToFreq (x));
    const auto grid = makeResponseGrid (freqs, sampleRate);

    // Decibel values add where gains multiply, so +6 from one band and -6 from another at the same
    // frequency total 0. Both curves start at zero, which is what a band that is off leaves
    // behind.
    std::vector<double> totalDb (freqs.size(), 0.0), focusDb (freqs.size(), 0.0), bandDb;
    for (int i = 0; i < numBands; ++i)
    {
        if (! bands[(size_t)i].on)
            continue;
        getBandResponseDb (bands[(size_t)i], grid, bandDb);
        for (size_t k = 0; k < freqs.size(); ++k)
            totalDb[k] += bandDb[k];
        // Swapped after the total has taken its values, which saves a copy; bandDb is left with
        // the zeros of focusDb, still one per column.
        if (i == focus)
            focusDb.swap (bandDb);
    }

    std::vector<juce::Point<float>> focusCurve, summedCurve;
    focusCurve.reserve (freqs.size());
    summedCurve.reserve (freqs.size());
    // The limits 18 and 458 lie well outside the clip below, which spans y = 76 .. 399. An extreme
    // curve therefore runs out of the frame instead of flattening along its edge, and its
    // coordinates stay bounded.
    for (size_t k = 0; k < freqs.size(); ++k)
    {
        const auto x = PageGeometry::graphLeft + 2.0f * (float)k;
        focusCurve.emplace_back (x, juce::jlimit (18.0f, 458.0f, gainToY (focusDb[k])));
        summedCurve.emplace_back (x, juce::jlimit (18.0f, 458.0f, gainToY (totalDb[k])));
    }

    juce::Graphics::ScopedSaveState clipped (g);
    g.reduceClipRegion (juce::Rectangle<int> (90, 76, 862, 323));

    if (bands[(size_t)focus].on)
    {
        auto region = wobblePath (focusCurve, 5u, 0.4f, true);
        // Closes the curve along the 0 dB line, so the region lies between curve and line for
        // boosts and cuts alike.
        region.lineTo (950.0f, PageGeometry::zeroDbY);
        region.lineTo (92.0f, PageGeometry::zeroDbY);
        region.closeSubPath();
        {
            juce::Graphics::ScopedSaveState hatched (g);
            // The region's own bounds first: the same clip, but every hatch fill then spans only its rows.
            g.reduceClipRegion (region.getBounds().getSmallestIntegerContainer().expanded (1));
            g.reduceClipRegion (region);
            // The hatch lines never share a pixel, so one fill of them all covers what one fill each would,
            // and the region's clip is intersected once instead of once per line. A line that passes wholly
            // beside the region's rows (with a margin wider than two pixels at the smallest size) cannot mark a
            // pixel inside the clip and is left out.
            const auto reach = region.getBounds().expanded (6.0f);
            juce::Path hatch;
            hatch.preallocateSpace (13 * 170);
            // The first line's upper end is at x = -228 + 320 = 92, the left edge of the graph.
            // Starts run from -228 to 948 in steps of 7, which is at most 169 lines and fits the
            // space reserved for 170.
            for (float xs = -228.0f; xs < 950.0f; xs += 7.0f)
            {
                // The line runs at 45 degrees: at height y it is at x = xs + 398 - y.
                if (xs + 398.0f - reach.getY() < reach.getX() || xs + 398.0f - reach.getBottom() > reach.getRight())
                    continue;
                hatch.addLineSegment ({ xs, 398.0f, xs + 320.0f, 78.0f }, 0.9f);
            }
            g.setColour (ink.withAlpha (0.22f));
            g.fillPath (hatch);
        }
        // Same points, seed and amplitude as the region above, so the outline follows the edge of
        // the hatch exactly.
        strokeInkWithin (g, wobblePath (focusCurve, 5u, 0.4f, true), ink.withMultipliedAlpha (0.5f), 1.0f);
    }

    // Drawn even with no band switched on, when it is a slightly wobbling line at 0 dB.
    strokeInkWithin (g, wobblePath (summedCurve, 9u, 0.7f, true), ink, 2.6f);

    // The trail is laid over the curves in the page's colour, so they look rubbed out beneath it;
    // drawn before them, it would hide nothing.
    if (rubbing && ! rubPath.empty())
    {
        juce::Path trail;
        trail.startNewSubPath (rubPath.front());
        for (const auto& p : rubPath)
            trail.lineTo (p);
        // A single point has no length to stroke, so a tiny segment is added and the round caps
        // turn it into a dot.
        if (rubPath.size() == 1)
            trail.lineTo (rubPath.front().translated (0.1f, 0.0f));
        g.setColour (pageColour.withAlpha (0.8f));
        g.strokePath (trail, juce::PathStrokeType (20.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // A current fit line takes precedence; the fading one appears when there is none, at 0.6 times
    // its alpha, so 0.5 gives 0.3.
    if (! fitLinePoints.empty())
        strokeInkWithin (g, wobblePath (fitLinePoints, 13u, 0.3f, false), ink, 2.2f);
    else if (fadingFitLineAlpha > 0.0f && ! fadingFitLine.empty())
        strokeInkWithin (g, wobblePath (fadingFitLine, 13u, 0.3f, false),
                         ink.withMultipliedAlpha (0.6f * fadingFitLineAlpha), 2.2f);
}

void TarnwellEditor::paintDoodlesAndSelection (juce::Graphics& g)
{
    const auto& strokes = getDoodleStrokes();
    // The seed comes from the stroke's index, so a stroke keeps its wobble between paints while
    // its place in the list stays the same. The unfinished doodle below uses 199, just outside
    // this range.
    for (size_t k = 0; k < strokes.size(); ++k)
        strokeInkWithin (g, smoothWobblyPath (strokes[k].points, 200u + (std::uint32_t)k), redPenColour, 1.7f);

    if (doodlePoints.size() >= 2)
    {
        strokeInkWithin (g, smoothWobblyPath (doodlePoints, 199u), redPenColour, 1.7f);
    }
    else if (doodlePoints.size() == 1)
    {
        g.setColour (redPenColour);
        fillEllipseWithin (g, juce::Rectangle<float> (2.4f, 2.4f).withCentre (doodlePoints.front()));
    }

    if (lassoActive && lassoArea.getWidth() > 0.0f && lassoArea.getHeight() > 0.0f)
    {
        juce::Path outline;
        outline.addRectangle (lassoArea);
        g.setColour (pencilColour.withAlpha (0.7f));
        fillDashedWithin (g, outline, 4.0f, 3.0f, 1.0f);
        g.setColour (pencilColour.withAlpha (0.05f));
        g.fillRect (lassoArea);
    }
}
