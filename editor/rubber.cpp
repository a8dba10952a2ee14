/*
 * Rubs parts of the page out. During a stroke rubAt erases doodles and marks the curve columns and
 * band dots it passes; on release flattenRubbedRegion acts on the marks. It switches off rubbed
 * bands, then dips that bands cut into the region, and finally fits the remaining bands towards 0
 * dB there while holding the curve elsewhere. The marks build up until the next rubbing press
 * clears them.
 */
#include "editor/tarnwell_editor.h"

#include "editor/curve_points.h"
#include "editor/page_geometry.h"
#include "editor/processor_readings.h"
#include "processor/curve_fit.h"
#include "processor/tarnwell_processor.h"

#include <cmath>

namespace
{
constexpr float columnReach = 10.0f;
constexpr float dotReach = 16.0f;
constexpr double cutDipDb = -3.0;
constexpr double flatToleranceDb = 0.3;

bool dipsOnlyWhenOn (BandType t)
{
    return isCut (t) || t == BandType::notch || t == BandType::bandPass;
}
} // namespace

void TarnwellEditor::rubAt (juce::Point<float> p)
{
    eraseDoodlesNear (p);

    // Doodles are erased anywhere on the page, but columns and dots are marked only inside the
    // graph.
    if (! isInGraph (p))
        return;

    for (int i = 0; i < CurvePoints::count; ++i)
        if (std::abs (curvePointX (i) - p.x) <= columnReach)
            rubbedColumns[(size_t)i] = true;

    for (int b = 0; b < numBands; ++b)
        if (p.getDistanceFrom (bandPoint (b)) <= dotReach)
            rubbedBands[(size_t)b] = true;
}

void TarnwellEditor::flattenRubbedRegion()
{
    // Done before readPresentBands, so the fit below works without the rubbed dots.
    for (int b = 0; b < numBands; ++b)
        if (rubbedBands[(size_t)b] && processor.getBandSettings (b).on)
            setParameterValue (bandParamID ("on", b), 0.0f);

    auto anyColumn = false;
    for (const auto rubbed : rubbedColumns)
        anyColumn = anyColumn || rubbed;
    if (! anyColumn)
        return;

    auto present = readPresentBands();
    const auto rate = oversampledSampleRate (processor);
    auto responses = curveBandResponsesDb (present, rate);

    // Cuts, notches and band passes that pull the rubbed region down are switched off.
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = present[(size_t)b];
        if (! band.on || ! dipsOnlyWhenOn (band.type))
            continue;

        for (size_t i = 0; i < rubbedColumns.size(); ++i)
        {
            if (rubbedColumns[i] && responses[(size_t)b][i] < cutDipDb)
            {
                // The parameter, the local copy and the response change together, so the sums
                // below no longer contain this band and nothing has to be recalculated.
                setParameterValue (bandParamID ("on", b), 0.0f);
                band.on = false;
                std::fill (responses[(size_t)b].begin(), responses[(size_t)b].end(), 0.0);
                break;
            }
        }
    }

    std::vector<double> target ((size_t)CurvePoints::count, 0.0);
    // Rubbed columns weigh ten times as much as the rest, so flatness there counts for more than
    // keeping the curve outside.
    std::vector<double> weights ((size_t)CurvePoints::count, 0.1);
    bool freeMask[numBands] = {};
    auto fitNeeded = false;

    for (size_t i = 0; i < target.size(); ++i)
    {
        auto sum = 0.0;
        for (const auto& band : responses)
            sum += band[i];

        if (! rubbedColumns[i])
        {
            target[i] = sum;
            continue;
        }

        weights[i] = 1.0;
        // Only bands that are on and move some rubbed column by more than 0.3 dB are marked free
        // for the fit.
        for (size_t b = 0; b < present.size(); ++b)
            if (present[b].on && std::abs (responses[b][i]) > flatToleranceDb)
                freeMask[b] = true;
        // Judged on the sum: +4 dB and -4 dB that cancel in a column are already flat and ask for
        // no fit.
        if (std::abs (sum) > flatToleranceDb)
            fitNeeded = true;
    }

    if (! fitNeeded)
        return;

    auto fitted = present;
    fitBandsToCurve (fitted, curvePointFrequencies(), target, rate, freeMask, &weights);
    applyFittedBands (present, fitted);
}
