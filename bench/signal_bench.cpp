// Cost of the signal path: thread CPU time per second of stereo 48 kHz noise in 512-sample blocks.
#include "bench/bench_registry.h"
#include "processor/filter_design.h"
#include "processor/parameter_layout.h"
#include "processor/tarnwell_processor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
// At this rate 8 seconds make exactly 750 blocks of 512 samples.
constexpr double hostRate = 48000.0;
constexpr int blockSize = 512;
constexpr double secondsPerRun = 8.0;

struct BandSetup
{
    BandType type;
    float freq, gainDb, q;
    // Zero-based step for the cut types: FloorScenario builds slope + 1 filter stages from it, and
    // a single stage for the other types.
    int slope;
};

// The low cut makes 2 stages, the five middle bands 1 each and the high cut 4, which gives the
// eleven sections of FloorScenario.
const BandSetup sevenBands[] = {
    { BandType::lowCut, 40.0f, 0.0f, 0.71f, 1 },     { BandType::lowShelf, 100.0f, 3.0f, 0.71f, 0 },
    { BandType::bell, 300.0f, -4.0f, 1.2f, 0 },      { BandType::bell, 1200.0f, 3.0f, 1.0f, 0 },
    { BandType::bell, 4000.0f, 2.0f, 1.5f, 0 },      { BandType::highShelf, 8000.0f, 2.0f, 0.71f, 0 },
    { BandType::highCut, 15000.0f, 0.0f, 0.71f, 3 },
};

// Takes the value in the parameter's own units and converts it to 0..1. The id must exist, as the
// pointer is used unchecked.
void setParameter (TarnwellProcessor& p, const juce::String& id, float value)
{
    auto* parameter = p.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// White noise between -0.5 and 0.5; the same seed gives the same samples, so runs of the program
// work on equal input.
std::vector<float> makeNoise (int length, int seed)
{
    juce::Random random (seed);
    std::vector<float> noise ((size_t)length);
    for (auto& x : noise)
        x = (random.nextFloat() * 2.0f - 1.0f) * 0.5f;
    return noise;
}

using BlockFunction = std::function<double (int)>;

// Milliseconds of thread CPU time per second of audio for each scenario, the best of several runs; the runs of
// the scenarios alternate so that a busy machine slows them alike.
std::vector<double> measure (const std::vector<BlockFunction>& scenarios, int runs)
{
    const int blocks = (int)(secondsPerRun * hostRate / blockSize);
    std::vector<double> best (scenarios.size(), 1e30);
    for (int run = 0; run < runs; ++run)
        for (size_t s = 0; s < scenarios.size(); ++s)
        {
            double cpu = 0.0;
            // A scenario returns its own measured seconds, so preparing input isn't counted. The
            // block index restarts at 0 for each run, which repeats the same input positions,
            // while filter states carry on.
            for (int i = 0; i < blocks; ++i)
                cpu += scenarios[s](i);
            // Keeps the fastest run, since other load can only add time.
            best[s] = std::min (best[s], cpu);
        }
    // Turns seconds per run into milliseconds per second of audio: 0.04 s for 8 s becomes 0.04 *
    // 125 = 5 ms/s.
    for (auto& b : best)
        b *= 1000.0 / secondsPerRun;
    return best;
}

// A processor on noise; each call processes one block and returns the CPU seconds of processBlock.
struct ProcessorScenario
{
    TarnwellProcessor p;
    std::vector<float> left, right;
    juce::AudioBuffer<float> buffer{ 2, blockSize };
    juce::MidiBuffer midi;
    bool bands, automate;

    ProcessorScenario (int oversampling, bool withBands, bool withAutomation) :
        left (makeNoise ((int)hostRate * 2, 1)), right (makeNoise ((int)hostRate * 2, 2)), bands (withBands),
        automate (withAutomation)
    {
        // Switches the bands off first, so the plain scenario doesn't depend on which bands are on
        // by default.
        for (int b = 0; b < numBands; ++b)
            setParameter (p, bandParamID ("on", b), 0.0f);
        if (bands)
            for (int b = 0; b < numBands; ++b)
            {
                const auto& s = sevenBands[b];
                setParameter (p, bandParamID ("type", b), (float)s.type);
                setParameter (p, bandParamID ("freq", b), s.freq);
                setParameter (p, bandParamID ("gain", b), s.gainDb);
                setParameter (p, bandParamID ("q", b), s.q);
                setParameter (p, bandParamID ("slope", b), (float)s.slope);
                setParameter (p, bandParamID ("on", b), 1.0f);
            }
        // Set before prepareToPlay, so the preparation already sees the chosen factor.
        setParameter (p, ParamIDs::oversampling, (float)oversampling);
        p.setRateAndBufferSizeDetails (hostRate, blockSize);
        p.prepareToPlay (hostRate, blockSize);
        // Runs 93 blocks, about one second, untimed. In the automated scenario the parameters move
        // here too.
        for (int i = 0; i < (int)hostRate / blockSize; ++i)
            processOneBlock (i); // fade-ins and first glides
    }

    double processOneBlock (int i)
    {
        const int length = (int)left.size();
        // Wraps so that a whole block fits: with 96000 samples the offset stays below 95488. Block
        // 187 lands on 95744 - 95488 = 256, so the second pass cuts the noise at other places than
        // the first.
        const int offset = (i * blockSize) % (length - blockSize);
        buffer.copyFrom (0, 0, left.data() + offset, blockSize);
        buffer.copyFrom (1, 0, right.data() + offset, blockSize);

        // Changes parameters every fourth block, about every 43 ms. This happens before the clock
        // starts, so the cost of the setters is left out, but work they cause inside processBlock
        // is counted.
        if (automate && bands && i % 4 == 0)
        {
            // Slow automation of every gain and frequency: a 4-second cycle.
            const double t = (double)i * blockSize / hostRate;
            // One cycle is 375 blocks, so a run of 750 ends close to where the next begins and the
            // settings make no big jump between runs.
            const float wave = (float)std::sin (juce::MathConstants<double>::twoPi * t / 4.0);
            for (int b = 0; b < numBands; ++b)
            {
                const auto& s = sevenBands[b];
                // Moves half an octave either way: 1200 Hz swings between about 849 and 1697 Hz.
                // The high cut peaks near 21200 Hz, below half the host rate.
                setParameter (p, bandParamID ("freq", b), s.freq * std::pow (2.0f, 0.5f * wave));
                if (usesGain (s.type))
                    setParameter (p, bandParamID ("gain", b), s.gainDb + 2.0f * wave);
            }
        }

        const double start = threadCpuSeconds();
        p.processBlock (buffer, midi);
        return threadCpuSeconds() - start;
    }
};

// The same eleven sections as framework filters, each processing a whole block in turn, at the processing rate.
struct FloorScenario
{
    int samples;
    // One set per channel, because a filter keeps the state of the signal it has processed.
    std::vector<BiquadFilter> sections[2];
    std::vector<float> noise[2], block;
    std::vector<double> work;

    // The argument is a power of two: 2 means 4x, so a block holds 512 << 2 = 2048 samples at 192
    // kHz. The same stretch of time is processed at any factor.
    explicit FloorScenario (int oversampling) : samples (blockSize << oversampling)
    {
        const double rate = hostRate * (1 << oversampling);
        for (auto& channel : sections)
        {
            // Room for the eleven sections, so the vector doesn't reallocate while they are added.
            channel.reserve (16);
            for (const auto& s : sevenBands)
            {
                BandSettings band;
                band.type = s.type;
                band.on = true;
                band.freq = s.freq;
                band.gainDb = s.gainDb;
                band.q = s.q;
                band.stages = isCut (s.type) ? s.slope + 1 : 1;
                for (int k = 0; k < band.stages; ++k)
                {
                    channel.emplace_back();
                    // A cut is a chain of stages whose coefficients depend on the stage index k,
                    // so they are requested one by one.
                    setFilterCoefficients (channel.back(), makeBandCoefficients (band, rate, k));
                }
            }
        }
        noise[0] = makeNoise (samples * 8, 1);
        noise[1] = makeNoise (samples * 8, 2);
        block.resize ((size_t)samples);
        work.resize ((size_t)samples);
    }

    double processOneBlock (int i)
    {
        // Offsets of 0 to 6 blocks keep the copy inside the eight blocks of noise.
        const int offset = (i % 7) * samples;
        double cpu = 0.0;
        for (int ch = 0; ch < 2; ++ch)
        {
            std::copy (noise[ch].begin() + offset, noise[ch].begin() + offset + samples, block.begin());
            // The clock covers the conversion to double, the filters and the conversion back to
            // float, but not fetching the noise.
            const double start = threadCpuSeconds();
            std::copy (block.begin(), block.end(), work.begin());
            double* data = work.data();
            // Refers to the samples in work without copying them. Processing replaces them in
            // place, so a section's output is the next one's input.
            juce::dsp::AudioBlock<double> audio (&data, 1, (size_t)samples);
            const juce::dsp::ProcessContextReplacing<double> context (audio);
            for (auto& section : sections[ch])
                section.process (context);
            std::transform (work.begin(), work.end(), block.begin(), [] (double x) { return (float)x; });
            cpu += threadCpuSeconds() - start;
        }
        return cpu;
    }
};

void runSignalBench()
{
    const char* factorNames[] = { "1x", "2x", "4x", "8x", "16x" };
    for (int k = 0; k <= 4; ++k)
    {
        // New processors for each factor. The lambdas below hold references, so these objects must
        // outlive the call to measure.
        ProcessorScenario plain (k, false, false), still (k, true, false), moving (k, true, true);
        FloorScenario floor (k);
        // The order of this list fixes the meaning of cost[0] to cost[3] below. The 1x case gets
        // 40 runs, the others 8.
        const auto cost = measure (
            { [&] (int i) { return plain.processOneBlock (i); }, [&] (int i) { return still.processOneBlock (i); },
              [&] (int i) { return moving.processOneBlock (i); }, [&] (int i) { return floor.processOneBlock (i); } },
            k == 0 ? 40 : 8);
        std::printf ("signal default %s: %.3f ms/s\n", factorNames[k], cost[0]);
        std::printf ("signal seven bands static %s: %.3f ms/s\n", factorNames[k], cost[1]);
        std::printf ("signal seven bands automated %s: %.3f ms/s\n", factorNames[k], cost[2]);
        std::printf ("signal floor %s: %.3f ms/s\n", factorNames[k], cost[3]);
        // Tells how much the processor adds to bare filtering: 6 ms/s against 3 ms/s prints 2.000.
        std::printf ("signal static/floor %s: %.3f ratio\n", factorNames[k], cost[1] / cost[3]);
        std::fflush (stdout);
    }
}

// One entry covers every factor and scenario, so program arguments can't pick a single one of
// them.
const BenchRegistrar registrar ("signal", runSignalBench);
} // namespace
