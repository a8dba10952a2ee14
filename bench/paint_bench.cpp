/*
 * Times page paints for five registered scenarios, each with a name, a page width and either
 * default or mixed bands. A scenario sets up its own processor before it builds the editor, then
 * paints that editor into one image in two passes, the first with kept layers off and the second
 * with them on. The printer gets the raw times in milliseconds and sorts its own copy to pick the
 * figures.
 */
#include "bench/bench_registry.h"
#include "bench/layer_bench_access.h"
#include "editor/tarnwell_editor.h"
#include "processor/tarnwell_processor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Thread CPU time of one full paint of the page into an image with the software renderer: the whole page drawn
// afresh (kept layers off), and for comparison the same unchanged page painted again from its kept layers.
namespace
{
// These paints run before each timed series and are left out of it, so work that only a first
// paint has to do does not distort the figures.
constexpr int warmUpPaints = 5;
constexpr int timedPaints = 60;

void set (TarnwellProcessor& p, const juce::String& id, float value)
{
    // Values come in the parameter's own units and are converted to the 0 to 1 range the host call
    // takes. An id without a parameter is skipped silently.
    if (auto* param = p.parameters.getParameter (id))
        param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void setBand (TarnwellProcessor& p, int band, BandType type, float freq, float gainDb)
{
    set (p, bandParamID ("type", band), (float)(int)type);
    set (p, bandParamID ("on", band), 1.0f);
    set (p, bandParamID ("freq", band), freq);
    set (p, bandParamID ("gain", band), gainDb);
}

// Seven active bands of mixed shapes, with dynamics, tube and punch.
void setMixedBands (TarnwellProcessor& p)
{
    setBand (p, 0, BandType::lowCut, 40.0f, 0.0f);
    // Ids written out here count bands from 1 while setBand counts from 0, so "slope1" goes with
    // the low cut set as band 0.
    set (p, "slope1", 2.0f);
    setBand (p, 1, BandType::lowShelf, 110.0f, 4.0f);
    set (p, "tube2", 50.0f);
    set (p, "dyn2", 1.0f);
    setBand (p, 2, BandType::bell, 400.0f, -5.0f);
    set (p, "dyn3", 1.0f);
    set (p, "range3", -8.0f);
    set (p, "punch3", 40.0f);
    setBand (p, 3, BandType::bell, 1500.0f, 6.0f);
    set (p, "punch4", 60.0f);
    set (p, "tube4", 20.0f);
    setBand (p, 4, BandType::notch, 4000.0f, 0.0f);
    setBand (p, 5, BandType::highShelf, 8000.0f, 3.0f);
    set (p, "dyn6", 1.0f);
    set (p, "range6", 6.0f);
    set (p, "tube6", 70.0f);
    set (p, "punch6", -80.0f);
    setBand (p, 6, BandType::highCut, 16000.0f, 0.0f);
    set (p, "slope7", 4.0f);
}

void printFigures (const char* name, const char* kind, std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    // Takes the nearest lower sample without interpolating: of 60 times, the median is index
    // floor(29.5) = 29 and p90 is floor(53.1) = 53. The list must not be empty, as size() - 1
    // would wrap round.
    const auto at = [&] (double share) { return ms[(size_t)std::floor (share * (double)(ms.size() - 1))]; };
    std::printf ("%s%s min: %.2f ms\n", name, kind, ms.front());
    std::printf ("%s%s median: %.2f ms\n", name, kind, at (0.5));
    std::printf ("%s%s p90: %.2f ms\n", name, kind, at (0.9));
    std::printf ("%s%s max: %.2f ms\n", name, kind, ms.back());
    std::fflush (stdout);
}

std::vector<double> timePaints (TarnwellEditor& editor, juce::Image& image)
{
    std::vector<double> ms;
    for (int run = 0; run < warmUpPaints + timedPaints; ++run)
    {
        juce::Graphics g (image);
        const auto started = threadCpuSeconds();
        editor.paintEntireComponent (g, false);
        if (run >= warmUpPaints)
            ms.push_back ((threadCpuSeconds() - started) * 1000.0);
    }
    return ms;
}

void runScenario (const char* name, int width, bool mixed)
{
    TarnwellProcessor processor;
    if (mixed)
        setMixedBands (processor);

    // An editor may open the tour until one of the process has been on screen; the page is timed without it.
    TarnwellEditor editor (processor);
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    const auto height = juce::roundToInt ((float)width * 770.0f / 980.0f);
    editor.setSize (width, height);
    // The software image type keeps rendering on the calling thread, the only one whose CPU time
    // the clock counts.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    LayerBenchAccess::keepLayers (editor, false);
    printFigures (name, "", timePaints (editor, image));
    LayerBenchAccess::keepLayers (editor, true);
    printFigures (name, " kept page", timePaints (editor, image));
}

// The first name is the registry key that arguments match by prefix, the second heads the printed
// lines; keep the two equal.
const BenchRegistrar defaultSmall ("paint default 980x770", [] { runScenario ("paint default 980x770", 980, false); });
const BenchRegistrar defaultLarge ("paint default 1960x1540",
                                   [] { runScenario ("paint default 1960x1540", 1960, false); });
// The Standalone's default window.
const BenchRegistrar defaultStandalone ("paint default 800x629",
                                        [] { runScenario ("paint default 800x629", 800, false); });
const BenchRegistrar mixedSmall ("paint mixed bands 980x770",
                                 [] { runScenario ("paint mixed bands 980x770", 980, true); });
const BenchRegistrar mixedLarge ("paint mixed bands 1960x1540",
                                 [] { runScenario ("paint mixed bands 1960x1540", 1960, true); });
} // namespace
