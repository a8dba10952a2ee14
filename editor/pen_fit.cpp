/*
 * Turns a line drawn over the graph into band settings. While the stroke runs, addFitLinePoint
 * converts page heights to decibels and fills fitTargetDb, with fitTargetSet marking the curve
 * points the line has covered. When it ends, fitBandsToDrawnLine builds a full target curve from
 * those marks and the present response, lets fitBandsToCurve adjust a copy of the bands, and hands
 * both versions to applyFittedBands. The marks must be cleared before a new stroke, because points
 * only ever add to them here.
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
constexpr float maxTargetDb = 18.0f;

float yToTargetDb (float y)
{
    // Eight units make one decibel and y grows downwards, so a point 80 units above the zero line
    // gives 80 / 160 * 20 = 10 dB.
    return (PageGeometry::zeroDbY - y) / 160.0f * 20.0f;
}

// Anything but equal values counts as a change, a NaN included.
bool differs (float a, float b)
{
    return a < b || b < a || std::isnan (a) || std::isnan (b);
}
} // namespace

BandArray TarnwellEditor::readPresentBands() const
{
    BandArray bands;
    for (int b = 0; b < numBands; ++b)
        bands[(size_t)b] = processor.getBandSettings (b);
    return bands;
}

void TarnwellEditor::addFitLinePoint (juce::Point<float> p)
{
    const auto c = juce::jlimit (-maxTargetDb, maxTargetDb, yToTargetDb (p.y));
    const auto x = juce::jlimit (PageGeometry::graphLeft, PageGeometry::graphRight, p.x);
    const auto e = graphXToCurveIndex (x);
    const auto lastIndex = CurvePoints::count - 1;
    const auto wasEmpty = fitLinePoints.empty();

    if (! wasEmpty)
    {
        const auto last = fitLinePoints.back();
        const auto g = graphXToCurveIndex (last.x);
        const auto cl = yToTargetDb (last.y);
        // Ceil and floor keep only whole indices between the two points, in either drawing
        // direction.
        const auto from = juce::jmax (0, (int)std::ceil (juce::jmin (e, g)));
        const auto to = juce::jmin (lastIndex, (int)std::floor (juce::jmax (e, g)));

        for (int i = from; i <= to; ++i)
        {
            // From index 10.5 at 0 dB to 12.5 at 4 dB, index 11 gets t = 0.25 and 1 dB, index 12
            // gets 0.75 and 3 dB. Nearly equal positions take t = 1, which avoids dividing by
            // zero.
            const auto t = std::abs (e - g) < 1.0e-6f ? 1.0f : ((float)i - g) / (e - g);
            fitTargetDb[(size_t)i] = cl + (c - cl) * t;
            fitTargetSet[(size_t)i] = true;
        }
    }

    // The first point, or a step that crosses no whole index, still marks the nearest one; values
    // already set stay.
    const auto k = (size_t)juce::jlimit (0, lastIndex, juce::roundToInt (e));
    if (wasEmpty || ! fitTargetSet[k])
    {
        fitTargetDb[k] = c;
        fitTargetSet[k] = true;
    }

    // Stores the clamped height, the inverse of yToTargetDb, so the next segment starts from a
    // value within range.
    fitLinePoints.push_back ({ x, PageGeometry::zeroDbY - 8.0f * c });
}

void TarnwellEditor::fitBandsToDrawnLine()
{
    const auto present = readPresentBands();
    const auto rate = oversampledSampleRate (processor);

    auto anySet = false;
    for (const auto set : fitTargetSet)
        anySet = anySet || set;
    if (! anySet)
        return;

    const auto responses = curveBandResponsesDb (present, rate);
    std::vector<double> target ((size_t)CurvePoints::count, 0.0);
    for (size_t i = 0; i < target.size(); ++i)
    {
        if (fitTargetSet[i])
        {
            target[i] = (double)fitTargetDb[i];
            continue;
        }
        // Where nothing was drawn the target is the present summed response, which asks the fit to
        // keep the curve there.
        for (const auto& band : responses)
            target[i] += band[i];
    }

    auto fitted = present;
    fitBandsToCurve (fitted, curvePointFrequencies(), target, rate, nullptr, nullptr);
    applyFittedBands (present, fitted);
}

// Writes only values that differ, so untouched parameters get no change. Bands whose earlier type
// has no gain are skipped entirely.
void TarnwellEditor::applyFittedBands (const BandArray& before, const BandArray& after)
{
    for (int b = 0; b < numBands; ++b)
    {
        const auto& was = before[(size_t)b];
        const auto& now = after[(size_t)b];
        if (! usesGain (was.type))
            continue;

        if (differs (was.freq, now.freq))
            setParameterValue (bandParamID ("freq", b), now.freq);
        if (differs (was.gainDb, now.gainDb))
            setParameterValue (bandParamID ("gain", b), now.gainDb);
        if (was.type != BandType::tilt && differs (was.q, now.q))
            setParameterValue (bandParamID ("q", b), now.q);
        if (was.on != now.on)
            setParameterValue (bandParamID ("on", b), now.on ? 1.0f : 0.0f);
    }
}
