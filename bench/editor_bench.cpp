// Cost of the editor's timer: thread CPU time of one tick without its repaint (drain, transform, smoothing,
// meters), and of one tick with the page painted into an image at the design size and at the largest size: with
// only the analyser and meters moving, with a dot dragged, and drawn afresh without kept layers.
#include "bench/bench_registry.h"
#include "bench/layer_bench_access.h"
#include "editor/tarnwell_editor.h"
#include "processor/tarnwell_processor.h"

#include <algorithm>
#include <cstdio>
#include <vector>

struct MeterBenchAccess
{
    static void tick (TarnwellEditor& e) { e.timerCallback(); }

    // The two layers of this concern as the page paints them, in design units.
    static void drawLayers (TarnwellEditor& e, juce::Graphics& g)
    {
        e.drawMeter (g, 0, 30.0f);
        e.drawMeter (g, 1, 957.0f);
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<int> (92, 78, 858, 320));
        e.drawAnalyser (g);
    }
};

namespace
{
constexpr int samplesPerTick = 1470; // 44.1 kHz for 33 ms
constexpr int ticksPerRun = 300;
constexpr int runs = 5;

// What the audio thread hands over between two ticks: noise into the analyser feed and the four peaks.
struct AudioStandIn
{
    juce::Random random{ 7 };
    std::vector<float> block = std::vector<float> (samplesPerTick);

    void feed (TarnwellProcessor& p)
    {
        for (auto& x : block)
            x = (random.nextFloat() * 2.0f - 1.0f) * 0.3f;
        auto& fifo = p.analyserFifo;
        int s1 = 0, n1 = 0, s2 = 0, n2 = 0;
        fifo.prepareToWrite (samplesPerTick, s1, n1, s2, n2);
        std::copy (block.begin(), block.begin() + n1, p.analyserBuffer.begin() + s1);
        std::copy (block.begin() + n1, block.begin() + n1 + n2, p.analyserBuffer.begin() + s2);
        fifo.finishedWrite (n1 + n2);
        for (size_t c = 0; c < 2; ++c)
        {
            p.inputPeak[c].store (0.2f + 0.3f * random.nextFloat());
            p.outputPeak[c].store (0.2f + 0.3f * random.nextFloat());
        }
    }
};

struct TickCost
{
    double meanMs = 0.0, worstMs = 0.0;
};

// Mean and worst thread CPU time per tick over the best of several runs (by mean).
template <typename TickFunction> TickCost measure (TarnwellProcessor& p, TickFunction&& tick)
{
    AudioStandIn audio;
    for (int i = 0; i < 30; ++i) // the spectrum settles and the caches warm up
    {
        audio.feed (p);
        tick();
    }
    TickCost best{ 1e30, 0.0 };
    for (int run = 0; run < runs; ++run)
    {
        double total = 0.0, worst = 0.0;
        for (int i = 0; i < ticksPerRun; ++i)
        {
            audio.feed (p);
            const double start = threadCpuSeconds();
            tick();
            const double cpu = threadCpuSeconds() - start;
            total += cpu;
            worst = std::max (worst, cpu);
        }
        const double mean = total / ticksPerRun * 1000.0;
        if (mean < best.meanMs)
            best = { mean, worst * 1000.0 };
    }
    return best;
}

void runEditorBench()
{
    TarnwellProcessor processor;
    {
        // Off the desktop the editor's repaint request does nothing: this is the tick's own work.
        TarnwellEditor editor (processor);
        const auto cost = measure (processor, [&] { MeterBenchAccess::tick (editor); });
        std::printf ("editor timer without paint: %.4f ms mean, %.4f ms worst\n", cost.meanMs, cost.worstMs);
        std::fflush (stdout);
    }

    for (const auto size : { juce::Point<int> (980, 770), juce::Point<int> (1960, 1540) })
    {
        TarnwellEditor editor (processor);
        editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); // timed without the tour
        editor.setSize (size.x, size.y);
        juce::Image image (juce::Image::ARGB, size.x, size.y, true);
        const auto tickAndPaint = [&]
        {
            MeterBenchAccess::tick (editor);
            juce::Graphics g (image);
            editor.paintEntireComponent (g, false);
        };

        // Only the analyser and the meters move: the kept layers are composed again where they draw.
        const auto cost = measure (processor, tickAndPaint);
        std::printf ("editor tick with paint %dx%d, analyser and meters moving: %.3f ms mean, %.3f ms worst\n", size.x,
                     size.y, cost.meanMs, cost.worstMs);

        // A dot dragged: a band's frequency changes on every tick, so the over layer is drawn again each time.
        int step = 0;
        auto* freq = processor.parameters.getParameter ("freq4");
        const auto dragged = measure (processor,
                                      [&]
                                      {
                                          freq->setValueNotifyingHost (0.3f + 0.2f * (float)(++step % 50) / 50.0f);
                                          tickAndPaint();
                                      });
        std::printf ("editor tick with paint %dx%d, a dot dragged: %.3f ms mean, %.3f ms worst\n", size.x, size.y,
                     dragged.meanMs, dragged.worstMs);

        // The whole page drawn afresh on every tick, as without kept layers.
        LayerBenchAccess::keepLayers (editor, false);
        const auto direct = measure (processor, tickAndPaint);
        LayerBenchAccess::keepLayers (editor, true);
        std::printf ("editor tick with direct paint %dx%d: %.3f ms mean, %.3f ms worst\n", size.x, size.y,
                     direct.meanMs, direct.worstMs);
        tickAndPaint();
        std::printf ("editor kept layers %dx%d: %.1f MB\n", size.x, size.y,
                     (double)LayerBenchAccess::layerBytes (editor) / (1024.0 * 1024.0));

        // The analyser and meter layers alone, their share of the painting.
        const float scale = (float)size.x / 980.0f;
        const auto layers = measure (processor,
                                     [&]
                                     {
                                         MeterBenchAccess::tick (editor);
                                         juce::Graphics g (image);
                                         g.addTransform (juce::AffineTransform::scale (scale));
                                         MeterBenchAccess::drawLayers (editor, g);
                                     });
        std::printf ("editor tick with analyser and meters only %dx%d: %.3f ms mean, %.3f ms worst\n", size.x, size.y,
                     layers.meanMs, layers.worstMs);
        std::fflush (stdout);
    }
}

const BenchRegistrar registrar ("editor", runEditorBench);
} // namespace
