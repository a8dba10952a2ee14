/*
 * Runs a whole processor on constant signals and impulses and checks how bands fade, glide,
 * cascade and solo over time. A test sets its parameters, calls prepare, then runs audio in
 * blocks; each further run on the same driver continues from the state the last one left, so the
 * order of runs matters. The audio is checked against expected levels or the design's magnitude,
 * while TarnwellProcessorProbe reads the mixes, running records and filter sections between runs.
 * Sample positions follow from the fade times: 20 ms is 960 samples at 48 kHz, 10 ms is 480.
 */
#include "processor/filter_design.h"
#include "processor/parameter_layout.h"
#include "processor_driver.h"

#include <gtest/gtest.h>

#include <cmath>

// Most cases feed DC through bands that remove it (a 20 kHz low cut, a band pass): the processed signal is then
// 0 and the dry one 1, so the output shows 1 - mix directly.
namespace
{
// The band is set up before prepare, yet its mix still starts at 0, so the first 20 ms after this
// call are a fade-in. Tests that need a fully active band run past it first.
void prepareWithBand (ProcessorDriver& d, double rate, int blockSize, BandType type, float freq, int slope = 3,
                      float q = 0.71f)
{
    d.allBandsOff();
    d.setBand (0, type, freq, 0.0f, q, slope);
    d.prepare (rate, blockSize);
}

// Feeds ones and returns channel 0 only. Filter and fade states carry over to the next call.
std::vector<float> runDc (ProcessorDriver& d, int length, int blockSize = 512)
{
    return d.run (ProcessorDriver::channels (ProcessorDriver::constant (length, 1.0f)), blockSize)[0];
}
} // namespace

TEST (BandEngine, SwitchedOnBandReachesFullMixAfter20ms)
{
    for (const double rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ProcessorDriver d;
        prepareWithBand (d, rate, 512, BandType::lowCut, 20000.0f);
        const int fade = (int)std::lround (rate * 0.02); // 60 control steps at 48 kHz
        const auto out = runDc (d, 3 * fade);

        for (const double fraction : { 0.25, 0.5, 0.75 })
        {
            // The fade has advanced k + 1 samples at index k, hence the -1: a quarter of 960 is
            // read at index 239, where the output should be 0.75.
            const int k = (int)(fraction * fade) - 1;
            EXPECT_NEAR (out[(size_t)k], 1.0 - fraction, 0.01) << k;
        }
        // Guards against a fade that ends early: 20 samples before the end, about 0.02 of the dry
        // signal is left at 48 kHz and 0.01 at 96 kHz.
        EXPECT_GT (out[(size_t)(fade - 20)], 0.005f);
        for (int k = fade; k < 3 * fade; ++k)
            ASSERT_LT (std::abs (out[(size_t)k]), 1e-4f) << k;
        // Compared exactly, because the mix must land on 1 and not merely approach it.
        EXPECT_EQ (TarnwellProcessorProbe::bandMix (d.processor, 0), 1.0f);
    }
}

TEST (BandEngine, SwitchedOffBandFadesOutThenFollowsParametersAtOnce)
{
    ProcessorDriver d;
    prepareWithBand (d, 48000.0, 512, BandType::lowCut, 20000.0f);
    // 100 ms, well past the fade-in, so that the fade-out below starts from full mix.
    runDc (d, 4800);

    d.set (bandParamID ("on", 0), 0.0f);
    auto out = runDc (d, 1920);
    EXPECT_NEAR (out[479], 0.5f, 0.01f);
    for (int k = 960; k < 1920; ++k)
        ASSERT_NEAR (out[(size_t)k], 1.0f, 1e-6f) << k;
    // Once the mix is 0 the input must come through bit for bit, which is stricter than the
    // tolerance in the loop.
    EXPECT_EQ (out.back(), 1.0f);
    EXPECT_EQ (TarnwellProcessorProbe::bandMix (d.processor, 0), 0.0f);
    EXPECT_FALSE (TarnwellProcessorProbe::liveBand (d.processor, 0).on);

    // Silent: the running record takes a change at once and the band still touches nothing.
    d.set (bandParamID ("freq", 0), 300.0f);
    out = runDc (d, 64);
    // 64 samples are far too few for a glide: with the 30 ms time constant of the glide test, exp
    // (-64 / 1440) = 96% of the log distance would remain. Equality therefore proves a jump.
    EXPECT_FLOAT_EQ (TarnwellProcessorProbe::liveBand (d.processor, 0).freq, d.processor.getBandSettings (0).freq);
    EXPECT_EQ (out[10], 1.0f);
}

TEST (BandEngine, ChangeOfKindFadesOutThenIn)
{
    struct Change
    {
        const char* name;
        BandType fromType;
        int fromSlope;
        BandType toType;
        int toSlope;
    };
    // Slopes are choice indices: 1 is 24 dB/oct, 2 is 36 dB/oct and 4 the brickwall. The last two
    // rows keep the type, showing that a new slope alone also needs the fade.
    const Change changes[] = {
        { "low cut to band pass", BandType::lowCut, 1, BandType::bandPass, 0 },
        { "band pass to low cut", BandType::bandPass, 0, BandType::lowCut, 0 },
        { "24 dB/oct to brickwall", BandType::lowCut, 1, BandType::lowCut, 4 },
        { "brickwall to 36 dB/oct", BandType::lowCut, 4, BandType::lowCut, 2 },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.name);
        ProcessorDriver d;
        // At 18 kHz both the old and the new kind remove DC, so the output reads as 1 - mix on
        // either side of the swap.
        prepareWithBand (d, 48000.0, 512, c.fromType, 18000.0f, c.fromSlope, 8.0f);
        runDc (d, 4800);

        // Type and slope are both set before the next run, so the engine meets them as one change.
        d.set (bandParamID ("type", 0), (float)c.toType);
        d.set (bandParamID ("slope", 0), (float)c.toSlope);
        // 2880 samples hold 960 of fade-out, 960 of fade-in and 960 at full mix.
        const auto out = runDc (d, 2880);
        EXPECT_NEAR (out[479], 0.5f, 0.02f);  // the old kind half faded out
        EXPECT_NEAR (out[959], 1.0f, 0.02f);  // silent: the swap
        EXPECT_NEAR (out[1439], 0.5f, 0.02f); // the new kind half faded in
        EXPECT_LT (std::abs (out[2000]), 1e-3f);

        const auto live = TarnwellProcessorProbe::liveBand (d.processor, 0);
        EXPECT_EQ (live.type, c.toType);
        EXPECT_EQ (live.stages, d.processor.getBandSettings (0).stages);
    }
}

TEST (BandEngine, FrequencyGlideIsGeometricAndStopsRebuildingInsideTheThreshold)
{
    // One control step per block, so every block shows one step of the glide.
    ProcessorDriver d;
    d.allBandsOff();
    d.setBand (0, BandType::bell, 100.0f, 6.0f, 1.0f);
    d.prepare (48000.0, 16);
    // The band has to be audible first, since a silent one would take the new frequency at once
    // instead of gliding.
    runDc (d, 9600, 16);
    ASSERT_NEAR (TarnwellProcessorProbe::liveBand (d.processor, 0).freq, 100.0f, 0.01f);

    d.set (bandParamID ("freq", 0), 1000.0f);
    const float target = d.processor.getBandSettings (0).freq;
    const double keep = std::exp (-16.0 / (48000.0 * 0.03)); // 0.98895 of the log distance stays per step

    double previousDistance = std::log (target / 100.0);
    auto previousSection = TarnwellProcessorProbe::section (d.processor, 1, 0, 0);
    int rebuildsInside = 0, stepsOutside = 0, rebuildsOutside = 0;
    for (int step = 0; step < 1500; ++step)
    {
        const float before = TarnwellProcessorProbe::liveBand (d.processor, 0).freq;
        runDc (d, 16, 16);
        const float now = TarnwellProcessorProbe::liveBand (d.processor, 0).freq;
        const double distance = std::log (target / (double)now);
        // Near the target the distance is so small that float rounding of the frequency would
        // spoil the ratio, so it is checked only above 1e-3.
        if (previousDistance > 1e-3)
        {
            ASSERT_NEAR (distance / previousDistance, keep, 2e-4) << step;
        }
        previousDistance = distance;

        const auto section = TarnwellProcessorProbe::section (d.processor, 1, 0, 0);
        const bool rebuilt = section != previousSection;
        previousSection = section;
        // The frequency before the step decides, so the step that crosses the threshold counts as
        // outside and must still rebuild. From a log distance of 2.303 down to 0.001 takes about
        // ln (2303) / 0.0111 = 697 steps, leaving some 800 of the 1500 inside.
        if (std::abs (before - target) > 0.001f * target)
        {
            ++stepsOutside;
            rebuildsOutside += rebuilt ? 1 : 0;
        }
        else
        {
            rebuildsInside += rebuilt ? 1 : 0;
        }
    }
    EXPECT_GT (stepsOutside, 400);
    EXPECT_EQ (rebuildsOutside, stepsOutside);
    EXPECT_EQ (rebuildsInside, 0);
    EXPECT_NEAR (TarnwellProcessorProbe::liveBand (d.processor, 0).freq, target, 0.001f * target);

    // Both channel banks hold the same design, the one of the running record.
    EXPECT_EQ (TarnwellProcessorProbe::section (d.processor, 0, 0, 0), previousSection);
}

TEST (BandEngine, CascadesRunTheSectionsTheirSlopeNeeds)
{
    // The audio of each cut equals its design; a brickwall runs eight different sections.
    for (const int slope : { 0, 1, 3, 4 })
    {
        SCOPED_TRACE (slope);
        ProcessorDriver d;
        prepareWithBand (d, 48000.0, 512, BandType::highCut, 2000.0f, slope, 0.71f);
        // The impulse comes at sample 2400, after the 960-sample fade-in, so the output from there
        // on is the impulse response of the band at full mix.
        const auto out = d.run (ProcessorDriver::channels (ProcessorDriver::impulse (2400 + 16384, 2400)), 512)[0];
        const auto band = d.processor.getBandSettings (0);
        for (const double f : { 1000.0, 2000.0, 3000.0 })
        {
            std::complex<double> sum;
            // Evaluates the Fourier sum at the single frequency f, with the impulse as time zero,
            // to get the measured gain there.
            for (size_t n = 2400; n < out.size(); ++n)
                sum += (double)out[n] *
                       std::polar (1.0, -juce::MathConstants<double>::twoPi * f * (double)(n - 2400) / 48000.0);
            EXPECT_NEAR (20.0 * std::log10 (std::abs (sum)), 20.0 * std::log10 (getBandMagnitude (band, f, 48000.0)),
                         0.02)
                << f;
        }
        // Compares the first and last of the eight section slots. They must be equal for the
        // ordinary slopes, even where fewer stages run, and differ for the brickwall.
        const bool allEqual = TarnwellProcessorProbe::section (d.processor, 0, 0, 0) ==
                              TarnwellProcessorProbe::section (d.processor, 0, 0, 7);
        EXPECT_EQ (allEqual, slope != 4);
    }
}

TEST (BandEngine, MonoBuffersRunChannelZeroAndKeepBothBanksDesigned)
{
    ProcessorDriver d;
    // The mono layout has to be in place before prepare.
    ASSERT_TRUE (d.processor.setBusesLayout (
        { { juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled() }, { juce::AudioChannelSet::mono() } }));
    d.allBandsOff();
    d.setBand (0, BandType::bell, 100.0f, 6.0f, 1.0f);
    d.prepare (48000.0, 256);
    d.run ({ ProcessorDriver::constant (4800, 0.5f) }, 256);
    // The gain changes while only channel 0 is running. If the redesign reached just that bank,
    // bank 1 would keep the old +6 dB section.
    d.set (bandParamID ("gain", 0), -6.0f);
    d.run ({ ProcessorDriver::constant (4800, 0.5f) }, 256);
    EXPECT_EQ (TarnwellProcessorProbe::section (d.processor, 0, 0, 0),
               TarnwellProcessorProbe::section (d.processor, 1, 0, 0));
}

TEST (BandEngine, SoloFadesIn10msAndSwitchingFadesTheFirstOut)
{
    // Band 1's region (a high cut's: a high-pass) removes DC, band 2's (a low shelf's: a low-pass) keeps it.
    ProcessorDriver d;
    d.allBandsOff();
    d.setBand (1, BandType::highCut, 1000.0f, 0.0f, 0.71f, 1, false);
    d.setBand (2, BandType::lowShelf, 1000.0f, 4.0f, 0.71f, 0, false);
    // Blocks of 240 samples are 5 ms, half a solo fade, so the probe sees the mix at 0.5 and at
    // the ends.
    d.prepare (48000.0, 240);
    runDc (d, 2400, 240);

    d.processor.soloBand.store (1);
    auto out = runDc (d, 1440, 240);
    EXPECT_NEAR (out[239], 0.5f, 0.03f);
    EXPECT_LT (std::abs (out[600]), 2e-3f);
    EXPECT_EQ (TarnwellProcessorProbe::soloMix (d.processor), 1.0f);

    d.processor.soloBand.store (-1);
    out = runDc (d, 960, 240);
    EXPECT_NEAR (out[239], 0.5f, 0.03f);
    // Exact equality: after the release has faded out, nothing of the solo path may remain in the
    // signal.
    for (int k = 480; k < 960; ++k)
        ASSERT_EQ (out[(size_t)k], 1.0f) << k;
    EXPECT_EQ (TarnwellProcessorProbe::soloBandActive (d.processor), -1);

    // Band 1 held, then band 2 at once: band 1's region fades out completely before band 2's fades in.
    d.processor.soloBand.store (1);
    runDc (d, 1440, 240);
    d.processor.soloBand.store (2);
    std::vector<float> mixes;
    std::vector<int> actives;
    for (int block = 0; block < 6; ++block)
    {
        runDc (d, 240, 240);
        mixes.push_back (TarnwellProcessorProbe::soloMix (d.processor));
        actives.push_back (TarnwellProcessorProbe::soloBandActive (d.processor));
    }
    EXPECT_NEAR (mixes[0], 0.5f, 0.01f);
    EXPECT_EQ (actives[0], 1);
    // If band 2 never became active this would be 6, and the assertion below stops the test before
    // mixes is read out of range.
    const auto firstOfSecond = (size_t)(std::find (actives.begin(), actives.end(), 2) - actives.begin());
    ASSERT_TRUE (firstOfSecond == 2 || firstOfSecond == 3) << firstOfSecond; // after 10 ms, maybe one sample more
    // The last block before the switch must end at exactly 0, otherwise the region would change
    // while still audible.
    EXPECT_EQ (mixes[firstOfSecond - 1], 0.0f);
    EXPECT_NEAR (mixes[firstOfSecond], 0.5f, 0.01f);
    EXPECT_NEAR (mixes[firstOfSecond + 1], 1.0f, 1e-6f);
}

TEST (BandEngine, SoloRequestsAreLimited)
{
    ProcessorDriver d;
    d.allBandsOff();
    d.prepare (48000.0, 256);
    // Band indices end at 6, so 9 is limited to the last band, while the -5 below becomes -1,
    // which means no solo.
    d.processor.soloBand.store (9);
    runDc (d, 256, 256);
    EXPECT_EQ (TarnwellProcessorProbe::soloBandActive (d.processor), 6);

    ProcessorDriver none;
    none.allBandsOff();
    none.prepare (48000.0, 256);
    none.processor.soloBand.store (-5);
    const auto out = runDc (none, 256, 256);
    EXPECT_EQ (TarnwellProcessorProbe::soloBandActive (none.processor), -1);
    EXPECT_EQ (out[200], 1.0f);
}
