/*
 * Replays pen gestures on a real editor and times the mouse release that ends them, counting the
 * parameter notifications it causes. An access struct puts the editor into its drawing or rubbing
 * state directly, feeds it points in design units, and then calls its mouse-up handler. For a run
 * the bands are randomised first, the gesture is built untimed, the counter is cleared, and the
 * release is timed. The handler is called synchronously, so work it defers to a later message
 * falls outside the figure.
 */
#include "bench/bench_registry.h"
#include "editor/curve_points.h"
#include "editor/tarnwell_editor.h"
#include "processor/tarnwell_processor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

// Time from mouse-up to parameters written, on the message thread, with seven free bands: a pen line drawn
// across the whole graph, and a rub across its middle third.
struct PenBenchAccess
{
    // Stands in for the mouse-down of a line: points and target marks of the previous run must go,
    // since the same editor serves all the runs.
    static void startLine (TarnwellEditor& e)
    {
        e.drawingFitLine = true;
        e.fitLinePoints.clear();
        e.fitTargetSet.fill (false);
    }
    static void addLinePoint (TarnwellEditor& e, juce::Point<float> p) { e.addFitLinePoint (p); }

    static void startRub (TarnwellEditor& e, juce::Point<float> p)
    {
        e.rubbing = true;
        // The path starts with one point because rubTo reads back(), which needs a path that isn't
        // empty.
        e.rubPath.assign (1, p);
        e.rubbedColumns.fill (false);
        e.rubbedBands.fill (false);
        e.rubAt (p);
    }
    static void rubTo (TarnwellEditor& e, juce::Point<float> p)
    {
        const auto q = e.rubPath.back();
        // Splits the move into steps of about 3 units so the rub leaves no gaps: 7 units give 2
        // steps of 3.5. A move of no length still gives one step, which avoids dividing by zero.
        const auto n = std::max (1, (int)(q.getDistanceFrom (p) / 3.0f));
        for (int k = 1; k <= n; ++k)
            e.rubAt (q + (p - q) * ((float)k / (float)n));
        e.rubPath.push_back (p);
    }
    static int rubbedColumnCount (const TarnwellEditor& e)
    {
        return (int)std::count (e.rubbedColumns.begin(), e.rubbedColumns.end(), true);
    }
    static void hideTour (TarnwellEditor& e) { e.tourStep = -1; }

    static void release (TarnwellEditor& e, juce::Point<float> design)
    {
        // The handler is given window coordinates, so the design point is scaled and shifted by
        // the editor's current layout.
        const auto window = juce::Point<float> (design.x * e.scale + e.offsetX, design.y * e.scale + e.offsetY);
        const auto now = juce::Time::getCurrentTime();
        e.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), window, juce::ModifierKeys(),
                                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &e, &e, now,
                                     window, now, 1, true));
    }
};

namespace
{
constexpr int runsPerScenario = 40;

void setPlain (TarnwellProcessor& p, const juce::String& id, float value)
{
    if (auto* param = p.parameters.getParameter (id))
        param->setValueNotifyingHost (param->convertTo0to1 (value));
}

// A low shelf, five bells and a high shelf, all on, spread over the range with random settings.
void setRandomBands (TarnwellProcessor& p, std::mt19937& rng)
{
    std::uniform_real_distribution<float> gain (-9.0f, 9.0f), q (0.5f, 3.0f), wiggle (0.7f, 1.4f);
    const float centres[] = { 80.0f, 200.0f, 500.0f, 1200.0f, 3000.0f, 7000.0f, 12000.0f };
    for (int b = 0; b < numBands; ++b)
    {
        const auto type = b == 0 ? BandType::lowShelf : (b == numBands - 1 ? BandType::highShelf : BandType::bell);
        setPlain (p, bandParamID ("type", b), (float)type);
        setPlain (p, bandParamID ("on", b), 1.0f);
        setPlain (p, bandParamID ("freq", b), centres[b] * wiggle (rng));
        setPlain (p, bandParamID ("gain", b), gain (rng));
        setPlain (p, bandParamID ("q", b), isShelf (type) ? 0.71f : q (rng));
    }
}

// Records when the last parameter write of a release arrives.
struct WriteCounter : juce::AudioProcessorListener
{
    // Parameter notifications since runScenario last set this to 0.
    int writes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++writes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

void report (const char* name, std::vector<double> ms, int writes)
{
    std::sort (ms.begin(), ms.end());
    const auto at = [&] (double share) { return ms[(size_t)std::floor (share * (double)(ms.size() - 1))]; };
    // The vector is a copy, so sorting it leaves the caller's run order alone.
    std::printf ("%s median: %.2f ms\n", name, at (0.5));
    std::printf ("%s p90: %.2f ms\n", name, at (0.9));
    std::printf ("%s max: %.2f ms\n", name, ms.back());
    std::printf ("%s writes per release: %.1f\n", name, (double)writes / (double)ms.size());
}

template <typename Gesture> void runScenario (const char* name, Gesture gesture)
{
    TarnwellProcessor processor;
    TarnwellEditor editor (processor);
    PenBenchAccess::hideTour (editor);
    WriteCounter counter;
    processor.addListener (&counter);

    std::mt19937 rng (20240611u);
    std::vector<double> ms;
    auto writes = 0;
    for (int run = 0; run < runsPerScenario; ++run)
    {
        // Written anew for each run, so a fit never starts from the bands the previous release
        // left behind.
        setRandomBands (processor, rng);
        const auto releaseAt = gesture (editor, rng);

        // Cleared after the random settings, whose own notifications would otherwise be counted as
        // writes of the release.
        counter.writes = 0;
        const auto started = threadCpuSeconds();
        PenBenchAccess::release (editor, releaseAt);
        ms.push_back ((threadCpuSeconds() - started) * 1000.0);
        writes += counter.writes;
    }
    // The counter is destroyed before the processor, so it has to be unregistered while both
    // exist.
    processor.removeListener (&counter);
    report (name, ms, writes);
}

// A wavy line drawn from the left end of the graph to the right, a point every 3 units.
juce::Point<float> penLine (TarnwellEditor& editor, std::mt19937& rng)
{
    std::uniform_real_distribution<float> depth (3.0f, 10.0f), phase (0.0f, 6.28f);
    const auto d = depth (rng), ph = phase (rng);
    PenBenchAccess::startLine (editor);
    juce::Point<float> p;
    // Gives 287 points, the last exactly at 950 since (950 - 92) / 3 = 286. The release then
    // happens at that last point.
    for (float x = 92.0f; x <= 950.0f; x += 3.0f)
    {
        // The depth of 3 to 10 swings the line by 24 to 80 units around y 238; a wave is about 440
        // units long, so nearly two fit across.
        p = { x, 238.0f - 8.0f * d * std::sin (ph + x / 70.0f) };
        PenBenchAccess::addLinePoint (editor, p);
    }
    return p;
}

// A rub along y 400 across the middle third of the graph, then back.
juce::Point<float> rubThird (TarnwellEditor& editor, std::mt19937&)
{
    const auto left = curvePointX (53), right = curvePointX (106);
    PenBenchAccess::startRub (editor, { left, 400.0f });
    for (float x = left; x <= right; x += 7.0f)
        PenBenchAccess::rubTo (editor, { x, 400.0f });
    // The loop can stop up to 7 units short of the right end, so this reaches it. The way back is
    // one long call, which rubTo itself splits into small steps.
    PenBenchAccess::rubTo (editor, { right, 400.0f });
    PenBenchAccess::rubTo (editor, { left, 400.0f });
    return { left, 400.0f };
}

const BenchRegistrar penLineBench ("pen line", [] { runScenario ("pen line", penLine); });
const BenchRegistrar penRubBench ("pen rub", [] { runScenario ("pen rub", rubThird); });
} // namespace
