// Cost of the detector stages: seven bell and shelf bands with dynamic gain, tube 50 % and transients 50 %,
// stereo 48 kHz noise in 512-sample blocks, with and without the sidechain; thread CPU time as % of one core.
// Each figure is the best of several runs, since other work on the machine only ever adds to it.
#include "bench/bench_registry.h"
#include "processor/parameter_layout.h"
#include "processor/tarnwell_processor.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 512;
constexpr int runs = 10;

void setParameter (TarnwellProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct BandSetup
{
    BandType type;
    float freq, gainDb, q;
};

const BandSetup dynamicBands[] = {
    { BandType::lowShelf, 90.0f, 3.0f, 0.71f },     { BandType::bell, 250.0f, -3.0f, 1.2f },
    { BandType::bell, 700.0f, 2.0f, 1.0f },         { BandType::bell, 1800.0f, -2.0f, 1.5f },
    { BandType::bell, 3500.0f, 3.0f, 2.0f },        { BandType::bell, 6000.0f, -4.0f, 1.0f },
    { BandType::highShelf, 10000.0f, 2.0f, 0.71f },
};

// Percent of one core that processing takes, the best of a few runs over the given seconds of audio.
double dynamicsCost (int oversampling, bool sidechain, bool stages, double seconds)
{
    TarnwellProcessor p;
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (1) =
        sidechain ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    p.setBusesLayout (layout);

    for (int b = 0; b < numBands; ++b)
    {
        const auto& s = dynamicBands[b];
        setParameter (p, bandParamID ("type", b), (float)s.type);
        setParameter (p, bandParamID ("freq", b), s.freq);
        setParameter (p, bandParamID ("gain", b), s.gainDb);
        setParameter (p, bandParamID ("q", b), s.q);
        setParameter (p, bandParamID ("dyn", b), stages ? 1.0f : 0.0f);
        setParameter (p, bandParamID ("thresh", b), -30.0f);
        setParameter (p, bandParamID ("range", b), b % 2 == 0 ? -6.0f : 4.0f);
        setParameter (p, bandParamID ("tube", b), stages ? 50.0f : 0.0f);
        setParameter (p, bandParamID ("punch", b), stages ? 50.0f : 0.0f);
        setParameter (p, bandParamID ("on", b), 1.0f);
    }
    setParameter (p, ParamIDs::sidechain, sidechain ? 1.0f : 0.0f);
    setParameter (p, ParamIDs::oversampling, (float)oversampling);
    p.setRateAndBufferSizeDetails (hostRate, blockSize);
    p.prepareToPlay (hostRate, blockSize);

    juce::AudioBuffer<float> block (p.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    juce::Random random (3);
    const int blocks = (int)(seconds * hostRate / blockSize);

    auto fill = [&] (int index)
    {
        // Noise with a burst every quarter second, so envelopes and gains keep moving.
        const float level = (index % 24) < 4 ? 0.5f : 0.05f;
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
        {
            auto* x = block.getWritePointer (ch);
            for (int i = 0; i < blockSize; ++i)
                x[i] = (random.nextFloat() * 2.0f - 1.0f) * level;
        }
    };

    for (int i = 0; i < blocks / 4; ++i)
    {
        fill (i);
        p.processBlock (block, midi);
    }

    double best = 1.0e30;
    for (int run = 0; run < runs; ++run)
    {
        double cpu = 0.0;
        for (int i = 0; i < blocks; ++i)
        {
            fill (i);
            const double start = threadCpuSeconds();
            p.processBlock (block, midi);
            cpu += threadCpuSeconds() - start;
        }
        best = std::min (best, cpu);
    }
    return best / ((double)blocks * blockSize / hostRate) * 100.0;
}

void report (const char* scenario, bool sidechain, bool stages)
{
    for (const int oversampling : { 0, 4 })
    {
        const double percent = dynamicsCost (oversampling, sidechain, stages, oversampling == 0 ? 2.0 : 0.5);
        std::printf ("%s %dx: %.3f %% of one core\n", scenario, 1 << oversampling, percent);
        std::fflush (stdout);
    }
}

const BenchRegistrar dynamicsBench ("dynamics", [] { report ("dynamics", false, true); });
const BenchRegistrar dynamicsSidechainBench ("dynamics-sidechain", [] { report ("dynamics-sidechain", true, true); });
// The same seven bands with every stage off, for comparison.
const BenchRegistrar dynamicsOffBench ("dynamics-off", [] { report ("dynamics-off", false, false); });
} // namespace
