#include "alloc_counter.h"
#include "editor_inspector.h"
#include "lock_counter.h"
#include "meter_probe.h"
#include "processor_driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// Sample k of the counting signal is k / 64: exact in float, so the analyser feed carries it unchanged.
constexpr float step = 1.0f / 64.0f;

// The history holds a run of consecutive counts (zeros before the first sample); returns the newest count, or
// -1 when the run is broken.
int newestCount (const std::vector<float>& history)
{
    int previous = -1;
    for (float v : history)
    {
        const int count = (int)std::lround (v / step);
        if (std::fabs ((float)count * step - v) > 0.0f)
            return -1;
        if (previous > 0 && count != previous + 1)
            return -1;
        if (previous == 0 && count != 0 && count != 1)
            return -1;
        previous = count;
    }
    return previous;
}
} // namespace

TEST (MeterThreads, TimerReadsEverySampleOnceInOrderWhileAudioRuns)
{
    ProcessorDriver d;
    d.allBandsOff();
    d.prepare (48000.0, 512);
    TarnwellEditor editor (d.processor);

    constexpr int totalSamples = 400000;
    std::atomic<bool> audioDone{ false };
    std::size_t audioAllocations = 0, audioLocks = 0;

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer midi;
            int written = 0;
            for (int b = 0; written < totalSamples; ++b)
            {
                const int n = juce::jmin (totalSamples - written, 1 + (b * 97) % 512); // uneven blocks
                // Wait for the reader rather than let the FIFO drop samples, and keep each tick's share under
                // half the history so that consecutive histories overlap.
                while (d.processor.analyserFifo.getNumReady() > 1500)
                    std::this_thread::yield();

                block.setSize (2, n, false, false, true);
                for (int i = 0; i < n; ++i)
                {
                    const float v = (float)(written + i + 1) * step;
                    block.setSample (0, i, v);
                    block.setSample (1, i, v);
                }
                {
                    const ScopedLockCounter locks;
                    const ScopedAllocationCounter allocations;
                    d.processor.processBlock (block, midi);
                    audioAllocations += allocations.allocations();
                    audioLocks += locks.locks();
                }
                written += n;
            }
            audioDone.store (true);
        });

    int lastCount = 0, ticks = 0;
    bool broken = false;
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! broken && juce::Time::getMillisecondCounter() < deadline)
    {
        const bool finished = audioDone.load();
        // The editor's own timer ticks in the message loop too; both are checked the same way.
        dispatchPendingMessages();
        MeterProbe::tick (editor);
        ++ticks;

        const int count = newestCount (MeterProbe::history (editor));
        if (count < lastCount || count - lastCount >= 4096)
        {
            ADD_FAILURE() << "history broken or jumped at tick " << ticks << ": " << lastCount << " -> " << count;
            broken = true;
        }
        lastCount = count;
        if (finished && d.processor.analyserFifo.getNumReady() == 0)
            break;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    audio.join();

    EXPECT_EQ (lastCount, totalSamples);
    EXPECT_EQ (d.processor.analyserFifo.getNumReady(), 0);
    EXPECT_GT (ticks, 100);
    EXPECT_EQ (audioAllocations, 0u);
    EXPECT_EQ (audioLocks, 0u);

    // The peaks went to the meters: the last blocks reached 400000 / 64 = 6250, far above full scale.
    EXPECT_GT (MeterProbe::levels (editor)[2], 70.0f);
}
