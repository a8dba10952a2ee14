/*
 * Ticks the editor by hand, with no message loop, and checks what a tick does to the analyser
 * history, spectrum, meters, fading line and alt-key flag. Tests feed samples through the
 * processor's FIFO and peaks through its atomics, then call the fixture's tick() and read the
 * editor's state through MeterProbe. Feeding must come before the tick that is to see it. Tests
 * that replace the modifier-key hook put it back before their expectations run, because the hook
 * is shared by the whole process.
 */
#include "alloc_counter.h"
#include "editor_inspector.h"
#include "lock_counter.h"
#include "meter_probe.h"

#include "editor/meter_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace
{
// Sees every repaint request of the component it is attached to.
struct RepaintRecorder : juce::CachedComponentImage
{
    int wholeRepaints = 0;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // Counts requests for the whole component; partial ones go to invalidate and are not
        // counted. Returning true lets JUCE carry on with the repaint.
        ++wholeRepaints;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}
};

// Stands in for the window system's live modifier keys.
struct RealtimeModifiers : juce::ComponentPeer
{
    // Handed out by reference so that a test can swap the function and later restore it.
    static std::function<juce::ModifierKeys()>& hook() { return getNativeRealtimeModifiers; }
};

// The editor works on the processor, so it is declared after it and destroyed first.
struct MeterTimer : ::testing::Test
{
    TarnwellProcessor processor;
    std::unique_ptr<TarnwellEditor> editor;
    // Runs on across pushes within a test, so a value in the history tells its place in the
    // arrival order.
    int nextValue = 1;

    void SetUp() override { editor = std::make_unique<TarnwellEditor> (processor); }

    // Pushes count samples of the counting signal 1, 2, 3 ...
    void pushCounting (int count)
    {
        std::vector<float> values ((size_t)count);
        std::iota (values.begin(), values.end(), (float)nextValue);
        nextValue += count;
        // A failed ASSERT here leaves this helper but not the calling test. Counts stay far below
        // 2^24, so float holds them exactly.
        ASSERT_EQ (pushAnalyserSamples (processor, values.data(), count), count);
    }

    void tick() { MeterProbe::tick (*editor); }
};
} // namespace

TEST_F (MeterTimer, TickWithNothingReadyHoldsTheSpectrumButMovesTheRest)
{
    auto& spectrum = MeterProbe::spectrum (*editor);
    auto& history = MeterProbe::history (*editor);
    for (size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = -90.0f + (float)(i % 50);
    // Neighbouring values differ, so even a shift by one sample would show in the comparison.
    std::iota (history.begin(), history.end(), 0.5f);
    const auto spectrumBefore = spectrum;
    const auto historyBefore = history;

    // JUCE drops repaints of an invisible component before its cached image hears of them, so the
    // editor must be visible for the count to work.
    editor->setVisible (true);
    RepaintRecorder* recorder = new RepaintRecorder();
    editor->setCachedComponentImage (recorder); // owned by the editor from here on
    // Attaching the image asks for a repaint itself, which must not count towards the ticks.
    recorder->wholeRepaints = 0;

    processor.inputPeak[1].store (0.5f);
    MeterProbe::fadingLineAlpha (*editor) = 1.0f;

    auto& hook = RealtimeModifiers::hook();
    const auto saved = hook;
    hook = [] { return juce::ModifierKeys (juce::ModifierKeys::altModifier); };
    tick();
    const bool altAfterFirst = MeterProbe::altKeyDown (*editor);
    hook = [] { return juce::ModifierKeys(); };
    tick();
    hook = saved;

    EXPECT_EQ (spectrum, spectrumBefore);
    EXPECT_EQ (history, historyBefore);
    // A peak of 0.5 is -6.0206 dB. The first tick takes that rise whole and the second finds no
    // new peak, so the bar drops 0.9 dB while the mark holds.
    EXPECT_NEAR (MeterProbe::levels (*editor)[1], -6.0206f - 0.9f, 1e-3f);
    EXPECT_NEAR (MeterProbe::peaks (*editor)[1], -6.0206f, 1e-3f);
    EXPECT_EQ (MeterProbe::levels (*editor)[0], -100.0f);
    EXPECT_TRUE (altAfterFirst);
    EXPECT_FALSE (MeterProbe::altKeyDown (*editor));
    EXPECT_NEAR (MeterProbe::fadingLineAlpha (*editor), 1.0f - 2 * 0.035f, 1e-6f);
    EXPECT_EQ (recorder->wholeRepaints, 2);
}

TEST_F (MeterTimer, DrainsEverythingReadyIntoTheNewestHistory)
{
    // Counts in arrival order; the later ones wrap round the FIFO's end and arrive in two regions.
    const int batches[] = { 10000, 1470, 1470, 6000, 16383, 1 };
    int total = 0;
    for (int n : batches)
    {
        pushCounting (n);
        total += n;
        tick();
        SCOPED_TRACE (n);
        EXPECT_EQ (processor.analyserFifo.getNumReady(), 0);
        const auto& history = MeterProbe::history (*editor);
        for (int i = 0; i < 4096; ++i)
        {
            // After the first batch total is 10000, so the history must run from 5905 to 10000.
            // The closing batch of one sample must move everything along by one place.
            const int expected = total - 4095 + i;
            ASSERT_EQ (history[(size_t)i], (float)(expected > 0 ? expected : 0)) << i;
        }
    }
}

TEST_F (MeterTimer, FirstTicksFillTheHistoryFromTheEnd)
{
    pushCounting (1470);
    tick();
    const auto& history = MeterProbe::history (*editor);
    // With 1470 samples in, indices 0 to 2625 are still zero and index 2626 holds the first. The
    // second push moves that first sample down to index 1156.
    EXPECT_EQ (history[4096 - 1470 - 1], 0.0f);
    EXPECT_EQ (history[4096 - 1470], 1.0f);
    EXPECT_EQ (history[4095], 1470.0f);
    pushCounting (1470);
    tick();
    EXPECT_EQ (history[4096 - 2940 - 1], 0.0f);
    EXPECT_EQ (history[4096 - 2940], 1.0f);
    EXPECT_EQ (history[4095], 2940.0f);
}

TEST_F (MeterTimer, FullScaleSineOnABinCentreReadsItsLevel)
{
    // Bin 93 at 44100 Hz: 1001.3 Hz, a tilt of under 0.01 dB.
    constexpr int bin = 93;
    const double rate = processor.currentSampleRate.load();
    ASSERT_EQ (rate, 44100.0);
    std::vector<float> sine (4096);
    for (size_t n = 0; n < sine.size(); ++n)
        sine[n] = (float)std::sin (juce::MathConstants<double>::twoPi * bin * (double)n / 4096.0);

    auto& spectrum = MeterProbe::spectrum (*editor);
    // 4096 samples replace the whole history, so no leading zeros disturb the transform.
    pushAnalyserSamples (processor, sine.data(), 4096);
    tick();
    // A new editor starts at -120 dB and closes 60 % of the gap on the first tick.
    EXPECT_NEAR (spectrum[bin], -120.0f + (6.0206f + 120.0f) * 0.6f, 0.05f);

    // Each tick leaves 40 % of the gap, so after these 20 the remainder of the first 126 dB is far
    // below the tolerance.
    for (int i = 0; i < 20; ++i)
    {
        pushAnalyserSamples (processor, sine.data(), 4096); // a whole number of periods: the sine runs on
        tick();
    }
    EXPECT_NEAR (spectrum[bin], 6.0206f, 0.02f);  // magnitude 2048, divided by 1024
    EXPECT_NEAR (spectrum[bin - 1], 0.0f, 0.02f); // the window's neighbours: half the magnitude
    EXPECT_NEAR (spectrum[bin + 1], 0.0f, 0.02f);
    EXPECT_LT (spectrum[bin + 5], -60.0f);
    EXPECT_LT (spectrum[1000], -100.0f);

    const double f = bin * rate / 4096.0;
    // Exact equality works because 6.02 dB lies above the scale's 6 dB top and is clamped to it.
    EXPECT_EQ (analyserLevelToY (spectrum[bin], f), 78.0f); // the top of the graph

    // Silence: the bin falls by 12 % of the gap per tick.
    const std::vector<float> silence (4096, 0.0f);
    const float before = spectrum[bin];
    pushAnalyserSamples (processor, silence.data(), 4096);
    tick();
    // Silence reads as the -120 dB floor: from 6.02 dB the gap is about 126 dB, so one tick falls
    // some 15.1 dB to about -9.1 dB.
    EXPECT_NEAR (spectrum[bin], before + (-120.0f - before) * 0.12f, 0.02f);
}

TEST_F (MeterTimer, MetersTakeThePeaksByExchange)
{
    const float peaks[] = { 1.0f, 0.5f, 2.0f, 0.0f };
    processor.inputPeak[0].store (peaks[0]);
    processor.inputPeak[1].store (peaks[1]);
    processor.outputPeak[0].store (peaks[2]);
    processor.outputPeak[1].store (peaks[3]);
    tick();

    // Order is input 0, input 1, output 0, output 1. A peak of 2.0 gives +6.02 dB, and zero gives
    // the meter floor of -100 dB.
    const float expected[] = { 0.0f, -6.0206f, 6.0206f, -100.0f };
    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_NEAR (MeterProbe::levels (*editor)[k], expected[k], 1e-3f) << k;
        EXPECT_NEAR (MeterProbe::peaks (*editor)[k], expected[k], 1e-3f) << k;
    }
    for (size_t c = 0; c < 2; ++c)
    {
        EXPECT_EQ (processor.inputPeak[c].load(), 0.0f);
        EXPECT_EQ (processor.outputPeak[c].load(), 0.0f);
    }

    // Nothing new: the bars fall, the marks hold.
    tick();
    EXPECT_NEAR (MeterProbe::levels (*editor)[0], -0.9f, 1e-4f);
    EXPECT_EQ (MeterProbe::peaks (*editor)[0], 0.0f);
    // The first tick set the hold to 45 and the second used up one.
    EXPECT_EQ (MeterProbe::holds (*editor)[0], 44);
    EXPECT_EQ (MeterProbe::levels (*editor)[3], -100.0f);
}

TEST_F (MeterTimer, FadingLineReachesZeroOnThe29thTick)
{
    auto& alpha = MeterProbe::fadingLineAlpha (*editor);
    alpha = 1.0f;
    // 28 steps of 0.035 take off 0.98 and leave 0.02. The 29th would go below zero, so the exact
    // zero checked afterwards shows the clamp.
    for (int t = 1; t <= 28; ++t)
    {
        tick();
        ASSERT_GT (alpha, 0.0f) << t;
    }
    tick();
    EXPECT_EQ (alpha, 0.0f);
    tick();
    EXPECT_EQ (alpha, 0.0f);
}

TEST_F (MeterTimer, TickAllocatesNothingAndTakesNoLock)
{
    juce::Random random (3);
    std::vector<float> noise (1470);
    for (auto& x : noise)
        x = random.nextFloat() - 0.5f;

    // The window system's modifier query (an X round trip under its display lock) is the framework's own.
    auto& hook = RealtimeModifiers::hook();
    const auto saved = hook;
    hook = [] { return juce::ModifierKeys(); };

    std::size_t allocations = 0, locks = 0;
    for (int t = 0; t < 20; ++t)
    {
        // Tick 5 gets no samples, so the path with an empty FIFO is measured as well.
        pushAnalyserSamples (processor, noise.data(), t == 5 ? 0 : (int)noise.size());
        processor.outputPeak[0].store (random.nextFloat());
        // The counters start after the push and the store, so the test's own feeding stays out of
        // the figures.
        const ScopedLockCounter lockCounter;
        const ScopedAllocationCounter allocationCounter;
        tick();
        allocations += allocationCounter.allocations();
        locks += lockCounter.locks();
    }
    hook = saved;
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}
