/*
 * Checks the detector functions twice, first on their own and then inside the running processor.
 * The DetectorMaths tests call the envelope, tube, dynamic gain and emphasis functions directly
 * and compare them with closed forms or worked numbers. The other tests build a Rig around a
 * prepared processor, set parameters by ID, push a signal computed from the sample number through
 * processBlock, and compare the audio and the published dynamic change with a formula or a
 * reference run. A Rig keeps its processor state and sample position between runs, so a test can
 * change a parameter in mid-signal, and independent cases each get a new Rig.
 */
#include "processor/detector_stages.h"
#include "processor/tarnwell_processor.h"

#include "alloc_counter.h"
#include "lock_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
// Turns decibels into an amplitude factor, so -12 dB gives about 0.251 and 0 dB gives 1. Silence
// has no finite decibel value, so tests pass 0.0f directly for it.
float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}
} // namespace

// Each call moves env by a fraction of its distance to the input, writes it back through the
// reference and returns it. Rising uses the first coefficient: 0.5 + 0.25 * (1 - 0.5) = 0.625.
// Falling uses the second: 0.625 - 0.1 * 0.625 = 0.5625. An input equal to env leaves it where it
// is.
TEST (DetectorMaths, EnvelopeRisesWithAttackAndFallsWithRelease)
{
    float env = 0.5f;
    EXPECT_FLOAT_EQ (followEnvelope (1.0f, env, 0.25f, 0.1f), 0.625f);
    EXPECT_FLOAT_EQ (env, 0.625f);
    EXPECT_FLOAT_EQ (followEnvelope (0.0f, env, 0.25f, 0.1f), 0.5625f);
    EXPECT_FLOAT_EQ (followEnvelope (0.5625f, env, 0.25f, 0.1f), 0.5625f);
}

// After one time constant a step response has covered 1 - 1/e of the way, about 0.632, whatever
// the sample rate.
TEST (DetectorMaths, TimeConstantReachesTwoThirdsAfterItsTime)
{
    for (const float rate : { 44100.0f, 48000.0f, 768000.0f })
    {
        const timeConstantCoeff coeff{ rate };
        EXPECT_FLOAT_EQ (coeff (0.005f), 1.0f - std::exp (-1.0f / (0.005f * rate)));

        float env = 0.0f;
        // The time is rarely a whole number of samples: 5 ms is 240 samples at 48 kHz but 220.5 at
        // 44.1 kHz. The tolerance below leaves room for that half sample.
        const int samples = (int)std::lround (0.005 * rate);
        for (int i = 0; i < samples; ++i)
            followEnvelope (1.0f, env, coeff (0.005f), coeff (0.15f));
        EXPECT_NEAR (env, 1.0f - std::exp (-1.0f), 2.0e-3f) << rate;
    }
}

// Pins the times behind each coefficient. The mean square one is written in samples: 1440 at 48
// kHz is 30 ms. The DC pole is not a time constant coefficient but 1 - 2 * pi * f / rate with f =
// 8, about 0.99895, so it sits just below 1.
TEST (DetectorMaths, CoefficientsPerCall)
{
    const auto c = makeDetectorCoeffs (48000.0);
    const timeConstantCoeff coeff{ 48000.0f };
    EXPECT_FLOAT_EQ (c.attack, coeff (0.005f));
    EXPECT_FLOAT_EQ (c.release, coeff (0.15f));
    EXPECT_FLOAT_EQ (c.fastAttack, coeff (0.0008f));
    EXPECT_FLOAT_EQ (c.fastRelease, coeff (0.04f));
    EXPECT_FLOAT_EQ (c.slowAttack, coeff (0.025f));
    EXPECT_FLOAT_EQ (c.slowRelease, coeff (0.25f));
    EXPECT_FLOAT_EQ (c.dcPole, 1.0f - 2.0f * 3.14159265f * 8.0f / 48000.0f);
    EXPECT_FLOAT_EQ (c.meanSquare, 1.0f - std::exp (-1.0f / 1440.0f));
}

TEST (DetectorMaths, TubeCurvePassesZeroWithUnitSlopeAndIsAsymmetric)
{
    EXPECT_NEAR (tubeCurve (0.0f), 0.0f, 1.0e-7f);
    const float h = 1.0e-3f;
    EXPECT_NEAR ((tubeCurve (h) - tubeCurve (-h)) / (2.0f * h), 1.0f, 1.0e-3f);
    EXPECT_NEAR (tubeCurve (1.0e-4f) / 1.0e-4f, 1.0f, 1.0e-3f);

    // An odd curve would give a sum of zero here. With the 0.3 offset inside the tanh the two
    // sides are about 0.623 and -0.979, so the sum is about -0.36.
    EXPECT_GT (std::abs (tubeCurve (1.0f) + tubeCurve (-1.0f)), 0.05f);

    const float k0 = std::tanh (0.3f);
    // The slope of tanh at 0.3 is 1 - k0 * k0, so multiplying by its reciprocal gives slope 1 at
    // zero. Far out tanh reaches 1 or -1, which puts the limits at about 0.774 and -1.411.
    const float k1 = 1.0f / (1.0f - k0 * k0);
    EXPECT_NEAR (tubeCurve (50.0f), (1.0f - k0) * k1, 1.0e-5f);
    EXPECT_NEAR (tubeCurve (-50.0f), (-1.0f - k0) * k1, 1.0e-5f);
}

// The change approaches the range exponentially with the decibels above the threshold, 6 dB per
// time constant. At -12 dB against -24 dB the excess is 12 dB, so a range of -6 gives -6 * (1 -
// exp (-2)), about -5.19 dB. A positive range raises the level by the same rule.
TEST (DetectorMaths, DynamicGainChangeAgainstThreshold)
{
    struct Case
    {
        float levelDb, threshDb, rangeDb, expected, tolerance;
    };
    // A level below the threshold must give exactly zero, hence the zero tolerance. At the
    // threshold the conversion to gain and back may round to either side, so a little is allowed.
    // At 60 dB above, exp (-10) leaves less than 0.001 dB of an 18 dB range.
    const Case cases[] = {
        { -12.0f, -24.0f, -6.0f, -6.0f * (1.0f - std::exp (-2.0f)), 1.0e-4f },
        { -12.0f, -24.0f, 6.0f, 6.0f * (1.0f - std::exp (-2.0f)), 1.0e-4f },
        { -30.0f, -24.0f, -6.0f, 0.0f, 0.0f },
        { -24.0f, -24.0f, -6.0f, 0.0f, 1.0e-4f },
        { 0.0f, -60.0f, -6.0f, -6.0f, 1.0e-3f },
        { 0.0f, -60.0f, 18.0f, 18.0f, 1.0e-3f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (dynamicGainChangeDb (dbToGain (c.levelDb), c.threshDb, c.rangeDb), c.expected, c.tolerance)
            << c.levelDb << " dB against " << c.threshDb << " dB, range " << c.rangeDb;

    // Silence sits at -120 dB, below the lowest threshold.
    EXPECT_EQ (dynamicGainChangeDb (0.0f, -60.0f, -18.0f), 0.0f);
}

// The gain in decibels is 0.8 times punch times the fast envelope's lead over the slow one, and
// that lead stops at 18 dB. A lead of 20 dB therefore counts as 18: 0.8 * 18 = 14.4 dB, a factor
// of 5.248, or its reciprocal 0.1905 for a punch of -1.
TEST (DetectorMaths, TransientEmphasisBounds)
{
    const float slow = 0.01f;
    const float fast20dBAbove = 0.1f;
    EXPECT_NEAR (transientEmphasis (fast20dBAbove, slow, 1.0f), 5.248f, 2.0e-3f);
    EXPECT_NEAR (transientEmphasis (fast20dBAbove, slow, -1.0f), 0.1905f, 2.0e-4f);
    // Here the lead is -6 - (-20) = 14 dB, under the limit, so half punch gives 0.8 * 0.5 * 14 =
    // 5.6 dB.
    EXPECT_NEAR (transientEmphasis (dbToGain (-6.0f) * slow, slow * 0.1f, 0.5f), dbToGain (0.8f * 0.5f * 14.0f),
                 5.0e-3f);

    // No emphasis without an attack: equal envelopes, falling levels, silence.
    EXPECT_FLOAT_EQ (transientEmphasis (0.3f, 0.3f, 1.0f), 1.0f);
    // A fast envelope below the slow one counts as a ratio of 1, so a decay is not treated as a
    // negative attack.
    EXPECT_FLOAT_EQ (transientEmphasis (0.01f, 0.3f, 1.0f), 1.0f);
    // Both envelopes at zero must still give 1 and not the result of dividing zero by zero.
    EXPECT_FLOAT_EQ (transientEmphasis (0.0f, 0.0f, -1.0f), 1.0f);
}

// The drives in the table are 24 dB times the amount: 0.2 gives 4.8 dB, a factor of 1.738. The mix
// reaches 1 by half the amount, so beyond that only the drive grows. The drives are rounded to
// four digits, which is why their tolerance is relative.
TEST (DetectorMaths, TubeDriveAndMix)
{
    struct Case
    {
        float tube, drive, mix;
    };
    const Case cases[] = {
        { 0.2f, 1.738f, 0.6f }, { 0.5f, 3.981f, 1.0f }, { 1.0f, 15.85f, 1.0f }, { 0.0f, 1.0f, 0.0f }
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (tubeDriveFor (c.tube), c.drive, 1.0e-3f * c.drive) << c.tube;
        EXPECT_FLOAT_EQ (tubeMixFor (c.tube), c.mix) << c.tube;
    }
}

//==============================================================================
// The stages through the processor's real block path.
namespace
{
constexpr double rate = 48000.0;

enum class SidechainBus
{
    none,
    mono,
    stereo
};

// Owns one processor and the running sample count. Construct it, set up bands with band and
// dynamics, then call run as often as needed; parameters may change between runs without a new
// prepare.
struct Rig
{
    TarnwellProcessor proc;
    int blockSize;
    int sidechainChannels = 0;

    // The bus layout has to be set before prepareToPlay, as JUCE settles the channel counts first.
    // A disabled second input has size 0, so run then builds blocks with main channels only.
    explicit Rig (int block = 512, SidechainBus bus = SidechainBus::none, int mainChannels = 2) : blockSize (block)
    {
        auto layout = proc.getBusesLayout();
        const auto mainSet = mainChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        layout.inputBuses.getReference (0) = mainSet;
        layout.outputBuses.getReference (0) = mainSet;
        layout.inputBuses.getReference (1) = bus == SidechainBus::none   ? juce::AudioChannelSet::disabled()
                                             : bus == SidechainBus::mono ? juce::AudioChannelSet::mono()
                                                                         : juce::AudioChannelSet::stereo();
        EXPECT_TRUE (proc.setBusesLayout (layout));
        sidechainChannels = layout.inputBuses[1].size();

        // Start with every band off, so that only the bands a test switches on can shape its
        // output.
        for (int b = 0; b < numBands; ++b)
            set (bandParamID ("on", b), 0.0f);
        proc.setRateAndBufferSizeDetails (rate, blockSize);
        proc.prepareToPlay (rate, blockSize);
    }

    // Takes the value in the parameter's own units and converts it to the 0 to 1 scale that JUCE
    // expects. An unknown ID records a failure and returns before the null pointer is used, but
    // the calling test carries on.
    void set (const juce::String& id, float value)
    {
        auto* p = proc.parameters.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    void band (int b, BandType type, float freq, float gainDb = 0.0f, float q = 0.71f)
    {
        set (bandParamID ("type", b), (float)type);
        set (bandParamID ("freq", b), freq);
        // For a shape without gain the gainDb argument is ignored and the parameter keeps its
        // earlier value.
        if (usesGain (type))
            set (bandParamID ("gain", b), gainDb);
        set (bandParamID ("q", b), q);
        set (bandParamID ("on", b), 1.0f);
    }

    void dynamics (int b, bool on, float threshDb = -24.0f, float rangeDb = -6.0f)
    {
        set (bandParamID ("dyn", b), on ? 1.0f : 0.0f);
        set (bandParamID ("thresh", b), threshDb);
        set (bandParamID ("range", b), rangeDb);
    }

    // Reads the change in decibels that the processor last published for this band. Called after a
    // block, it shows the state at that block's end and not the steps within it.
    float dyn (int b) const { return proc.bandDynGainDb[(size_t)b].load(); }

    // Runs numSamples through processBlock in blocks; main (ch, n) and side (ch, n) give the input of sample n.
    // Returns the output of the main channels; afterBlock runs after every block.
    template <typename Main, typename Side>
    juce::AudioBuffer<float> run (int numSamples, Main&& main, Side&& side,
                                  const std::function<void()>& afterBlock = {})
    {
        const int mainChannels = proc.getMainBusNumInputChannels();
        juce::AudioBuffer<float> out (mainChannels, numSamples);
        // Sidechain channels follow the main ones in the same buffer, the order in which JUCE lays
        // out input buses.
        juce::AudioBuffer<float> block (mainChannels + sidechainChannels, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = juce::jmin (blockSize, numSamples - start);
            // The last block may be shorter: 4800 samples in blocks of 512 end with one of 192.
            // The old contents are not kept, so the loop below must write every sample of every
            // channel.
            block.setSize (block.getNumChannels(), n, false, false, true);
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (
                        ch, i, ch < mainChannels ? main (ch, position + i) : side (ch - mainChannels, position + i));
            // Processing is in place, so the input is gone afterwards and the main channels now
            // hold the output.
            proc.processBlock (block, midi);
            for (int ch = 0; ch < mainChannels; ++ch)
                out.copyFrom (ch, start, block, ch, 0, n);
            position += n;
            if (afterBlock)
                afterBlock();
        }
        return out;
    }

    template <typename Main> juce::AudioBuffer<float> run (int numSamples, Main&& main)
    {
        return run (numSamples, main, [] (int, int) { return 0.0f; });
    }

    // Carries on across runs, so the n a signal receives counts from the Rig's construction and
    // not from the start of the current run. A second run after one of 48000 samples begins at n =
    // 48000, which keeps tones continuous.
    int position = 0;
};

auto constant (float level)
{
    return [level] (int, int) { return level; };
}

// The settled change for a steady level, in decibels. It repeats the rule from the
// DynamicGainChangeAgainstThreshold test independently of the code under test, so -12 against -24
// with a range of -6 gives about -5.19.
float expectedDyn (float levelDb, float threshDb, float rangeDb)
{
    return rangeDb * (1.0f - std::exp (-std::max (0.0f, levelDb - threshDb) / 6.0f));
}

constexpr int oneSecond = (int)rate;
} // namespace

// A low shelf's region filter is a low-pass, so a constant input is its own region level.
TEST (DetectorStagesInProcessor, DynamicGainFollowsTheRegionLevel)
{
    struct Case
    {
        float levelDb, threshDb, rangeDb;
    };
    const Case cases[] = { { -12.0f, -24.0f, -6.0f }, { -30.0f, -24.0f, -6.0f }, { 0.0f, -60.0f, -6.0f },
                           { -12.0f, -24.0f, 6.0f },  { 0.0f, -60.0f, 18.0f },   { -12.0f, -24.0f, -18.0f } };
    for (const auto& c : cases)
    {
        Rig rig;
        // The shelf's own gain is 0 dB, so the ratio of output to input is the dynamic change
        // alone. One second is several times the 150 ms release, which leaves the envelope
        // settled.
        rig.band (2, BandType::lowShelf, 1000.0f, 0.0f);
        rig.dynamics (2, true, c.threshDb, c.rangeDb);
        const float in = dbToGain (c.levelDb);
        const auto out = rig.run (oneSecond, constant (in));

        const float d = expectedDyn (c.levelDb, c.threshDb, c.rangeDb);
        EXPECT_NEAR (rig.dyn (2), d, 0.01f) << c.levelDb << " / " << c.threshDb << " / " << c.rangeDb;
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (out.getSample (ch, oneSecond - 1) / in, dbToGain (d), 2.0e-3f) << c.levelDb;
    }
}

TEST (DetectorStagesInProcessor, BandSwitchedOnAgainStartsWithoutItsOldLevel)
{
    Rig rig;
    rig.band (2, BandType::lowShelf, 1000.0f, 0.0f);
    rig.dynamics (2, true, -24.0f, -6.0f);
    rig.run (oneSecond / 4, constant (1.0f));
    // Makes sure there is an old level to forget: 24 dB above the threshold gives about -5.9 dB.
    // Without this the check for zero below could pass on a band that never reacted.
    ASSERT_LT (rig.dyn (2), -5.0f);

    // Off while loud, then on again in silence: no gain change from the old level, at any step.
    rig.set (bandParamID ("on", 2), 0.0f);
    rig.run (oneSecond / 10, constant (1.0f));
    rig.set (bandParamID ("on", 2), 1.0f);
    // Keeps the most negative change seen after any block, so a short dip that recovers before the
    // end still fails. A kept envelope would show at once, as 100 ms of silence is shorter than
    // the 150 ms release.
    float lowest = 0.0f;
    rig.run (
        oneSecond / 10, constant (0.0f), [] (int, int) { return 0.0f; },
        [&] { lowest = std::min (lowest, rig.dyn (2)); });
    EXPECT_EQ (lowest, 0.0f);
}

// The quiet channel, at -40 dB, lies below the -24 dB threshold and would get no change of its
// own. Both outputs must still move by the loud channel's -5.19 dB, and swapping the sides shows
// that neither channel is preferred.
TEST (DetectorStagesInProcessor, StereoBandHasOneChangeSetByTheLouderChannel)
{
    const float loud = dbToGain (-12.0f), quiet = dbToGain (-40.0f);
    for (const bool leftLoud : { true, false })
    {
        Rig rig;
        rig.band (0, BandType::lowShelf, 1000.0f, 0.0f);
        rig.dynamics (0, true, -24.0f, -6.0f);
        const auto out = rig.run (oneSecond, [&] (int ch, int) { return (ch == 0) == leftLoud ? loud : quiet; });

        const float d = expectedDyn (-12.0f, -24.0f, -6.0f);
        EXPECT_NEAR (rig.dyn (0), d, 0.01f);
        EXPECT_NEAR (out.getSample (0, oneSecond - 1) / (leftLoud ? loud : quiet), dbToGain (d), 2.0e-3f);
        EXPECT_NEAR (out.getSample (1, oneSecond - 1) / (leftLoud ? quiet : loud), dbToGain (d), 2.0e-3f);
    }
}

TEST (DetectorStagesInProcessor, ChangeLagsTheAudioByOneControlStep)
{
    Rig rig (16);
    rig.band (1, BandType::lowShelf, 1000.0f, 0.0f);
    rig.dynamics (1, true, -60.0f, -6.0f);

    // Sample 1000, the middle of block 62, which covers 992 to 1007. With blocks of 16 each
    // published value belongs to one step, so block 62 must still report exactly zero and block 63
    // is the first to show the change.
    const int onset = 62 * 16 + 8;
    std::vector<float> published;
    rig.run (
        80 * 16, [onset] (int, int n) { return n >= onset ? 0.25f : 0.0f; }, [] (int, int) { return 0.0f; },
        [&] { published.push_back (rig.dyn (1)); });

    for (int step = 0; step <= 62; ++step)
        EXPECT_EQ (published[(size_t)step], 0.0f) << step;
    EXPECT_LT (published[63], -0.1f);
}

TEST (DetectorStagesInProcessor, ChangeDecaysAfterDynamicsTurnOffAndStopsFollowingBelowAHundredthOfADecibel)
{
    Rig rig (16);
    rig.band (3, BandType::lowShelf, 1000.0f, 0.0f);
    rig.dynamics (3, true, -60.0f, -6.0f);
    const float in = 0.5f;
    rig.run (oneSecond, constant (in));
    ASSERT_NEAR (rig.dyn (3), -6.0f, 0.01f);

    rig.set (bandParamID ("dyn", 3), 0.0f);
    std::vector<float> published;
    const auto out = rig.run (
        oneSecond, constant (in), [] (int, int) { return 0.0f; }, [&] { published.push_back (rig.dyn (3)); });

    // With dynamics off the change shrinks towards zero with a 30 ms time constant, about 0.989
    // per step of 16 samples. From -6 dB it passes -0.01 dB after roughly 576 steps, well inside
    // the 3000 of this run.
    const float factor = std::exp (-16.0f / (48000.0f * 0.03f));
    for (size_t step = 1; step < 100; ++step)
        EXPECT_NEAR (published[step] / published[step - 1], factor, 1.0e-5f) << step;

    // Past the stop the band keeps the design of its last active step, while the published change keeps shrinking.
    const auto lastActive = (size_t)std::distance (
        published.begin(), std::find_if (published.begin(), published.end(), [] (float d) { return d > -0.01f; }));
    // If no value ever rises above -0.01 the search ends at size(), and this stops the test before
    // that index is used.
    ASSERT_LT (lastActive + 100, published.size());
    EXPECT_GT (published.back(), -0.001f);
    const float held = out.getSample (0, oneSecond - 1) / in;
    EXPECT_NEAR (held, dbToGain (published[lastActive]), 2.0e-5f);
    // Had the band kept following, the gain would have returned to 1 by now. Staying below the
    // gain for -0.009 dB shows that it is held at the last design.
    EXPECT_LT (held, dbToGain (-0.009f));
    EXPECT_NEAR (out.getSample (0, (int)(lastActive + 50) * 16), out.getSample (0, oneSecond - 1), 1.0e-7f);
}

TEST (DetectorStagesInProcessor, SidechainDrivesOnlyTheDynamicEnvelope)
{
    const float level = dbToGain (-12.0f);
    const float d = expectedDyn (-12.0f, -24.0f, -6.0f);
    struct Case
    {
        const char* name;
        SidechainBus bus;
        bool sidechainOn;
        float mainLeft, mainRight, side;
        float expected;
    };
    // Each case puts the detector source and the audio at different levels, so the change tells
    // which one was followed. The silent mono case has a loud right main channel: a right detector
    // that fell back to the main input would give -5.19 dB instead of zero. With the bus disabled
    // the switch has no effect and the main input drives the band.
    const Case cases[] = {
        { "loud sidechain, quiet main", SidechainBus::stereo, true, 0.001f, 0.001f, level, d },
        { "silent sidechain, loud main", SidechainBus::stereo, true, level, level, 0.0f, 0.0f },
        { "mono sidechain feeds both channels", SidechainBus::mono, true, 0.0f, level, 0.0f, 0.0f },
        { "mono sidechain, loud", SidechainBus::mono, true, 0.0f, 0.001f, level, d },
        { "sidechain switched off", SidechainBus::stereo, false, level, level, 0.0f, d },
        { "sidechain requested but disabled", SidechainBus::none, true, level, level, 0.0f, d },
    };
    for (const auto& c : cases)
    {
        Rig rig (512, c.bus);
        rig.set ("sidechain", c.sidechainOn ? 1.0f : 0.0f);
        rig.band (4, BandType::lowShelf, 1000.0f, 0.0f);
        rig.dynamics (4, true, -24.0f, -6.0f);
        rig.run (
            oneSecond, [&] (int ch, int) { return ch == 0 ? c.mainLeft : c.mainRight; },
            [&] (int, int) { return c.side; });
        EXPECT_NEAR (rig.dyn (4), c.expected, 0.01f) << c.name;
    }
}

TEST (DetectorStagesInProcessor, TransientStageFollowsTheBandInputNotTheSidechain)
{
    Rig rig (512, SidechainBus::stereo);
    rig.set ("sidechain", 1.0f);
    rig.band (0, BandType::lowShelf, 5000.0f, 0.0f);
    rig.set (bandParamID ("punch", 0), 100.0f);

    // A sidechain attack over a steady main input: no emphasis.
    const float in = 0.1f;
    // Half a second is 20 times the 25 ms slow attack, so both envelopes have met on the main
    // level before the sidechain jumps. Following the sidechain instead would raise the output by
    // up to a factor of 5.248.
    const int onset = oneSecond / 2;
    const auto steady = rig.run (oneSecond, constant (in), [onset] (int, int n) { return n >= onset ? 0.8f : 0.0f; });
    for (int i = onset; i < onset + 4800; ++i)
        ASSERT_NEAR (steady.getSample (0, i), in, 1.0e-3f) << i;
}

// An attack out of silence in a 5 kHz low shelf's region: once the region filter has settled, the fast envelope
// is more than 18 dB above the slow one, so the emphasis sits at its limit.
TEST (DetectorStagesInProcessor, TransientEmphasisOnAnAttackIsLimited)
{
    struct Case
    {
        float punch, expected;
    };
    for (const auto& c : { Case{ 100.0f, 5.248f }, Case{ -100.0f, 0.1905f } })
    {
        Rig rig;
        rig.band (6, BandType::lowShelf, 5000.0f, 0.0f);
        rig.set (bandParamID ("punch", 6), c.punch);
        const float in = 0.05f;
        const int onset = oneSecond / 2;
        const auto out = rig.run (oneSecond, [onset, in] (int, int n) { return n >= onset ? in : 0.0f; });

        // 72 samples are 1.5 ms, nearly two fast attacks of 0.8 ms but a small part of the slow 25
        // ms. By step response alone the fast envelope is near 0.85 of the level and the slow one
        // near 0.06, a lead of about 23 dB.
        EXPECT_NEAR (out.getSample (0, onset + 72) / in, c.expected, 0.01f * c.expected) << c.punch;
        EXPECT_NEAR (out.getSample (1, onset + 72) / in, c.expected, 0.01f * c.expected) << c.punch;
        // Once the attack is over, the steady level passes unchanged.
        EXPECT_NEAR (out.getSample (0, oneSecond - 1) / in, 1.0f, 0.01f) << c.punch;
    }
}

namespace
{
// A 1 kHz sine through a flat 1 kHz bell with the given tube amount.
juce::AudioBuffer<float> tubeRun (float tubePercent, float amplitude, int numSamples)
{
    Rig rig;
    rig.band (2, BandType::bell, 1000.0f, 0.0f, 1.0f);
    rig.set (bandParamID ("tube", 2), tubePercent);
    return rig.run (numSamples, [amplitude] (int, int n)
                    { return amplitude * (float)std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / rate); });
}

// Largest absolute difference over all channels from sample from onwards, which lets a caller skip
// the settling time. Sizes come from a, so b must have at least as many channels and samples.
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
{
    float m = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < a.getNumSamples(); ++i)
            m = std::max (m, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return m;
}
} // namespace

TEST (DetectorStagesInProcessor, TubeSaturatesWithoutAddingDc)
{
    const float amplitude = 0.5f;
    const auto clean = tubeRun (0.0f, amplitude, 2 * oneSecond);
    const auto tubed = tubeRun (100.0f, amplitude, 2 * oneSecond);

    // Shows that the stage really ran, since an untouched signal would also pass the DC check
    // below.
    EXPECT_GT (maxDifference (clean, tubed, oneSecond), 0.05f * amplitude);

    for (int ch = 0; ch < 2; ++ch)
    {
        // The last second holds 1000 whole periods of the sine, so the tone itself adds nothing to
        // the mean. What remains is the offset that the asymmetric curve would leave if it were
        // not removed.
        double sum = 0.0;
        for (int i = oneSecond; i < 2 * oneSecond; ++i)
            sum += tubed.getSample (ch, i);
        EXPECT_LT (std::abs (sum / oneSecond), 1.0e-4 * amplitude) << ch;
    }
}

// At full tube the drive is about 15.85, so the curve sees at most about 0.0016, where its slope
// is nearly 1. The output must therefore match the undriven run in level as well as in shape.
TEST (DetectorStagesInProcessor, TubeIsNearlyLinearForTinySignals)
{
    const float amplitude = 1.0e-4f;
    const auto clean = tubeRun (0.0f, amplitude, oneSecond / 2);
    const auto tubed = tubeRun (100.0f, amplitude, oneSecond / 2);
    EXPECT_LT (maxDifference (clean, tubed, oneSecond / 4), 0.01f * amplitude);
}

// Compares a band with every stage turned up against the same band without them. The difference
// must be exactly zero from the first sample, as even a stage with a negligible effect would alter
// some bits.
TEST (DetectorStagesInProcessor, ShapesWithoutStagesNeverRunThem)
{
    const float in = 0.5f;
    for (const auto type : { BandType::lowCut, BandType::highCut, BandType::notch, BandType::bandPass, BandType::tilt })
    {
        Rig plain;
        plain.band (5, type, 300.0f, 6.0f, 1.0f);
        const auto reference = plain.run (oneSecond / 2, constant (in));

        Rig rig;
        rig.band (5, type, 300.0f, 6.0f, 1.0f);
        rig.dynamics (5, true, -60.0f, -18.0f);
        rig.set (bandParamID ("tube", 5), 100.0f);
        rig.set (bandParamID ("punch", 5), 100.0f);
        const auto out = rig.run (
            oneSecond / 2, constant (in), [] (int, int) { return 0.0f; },
            [&] { ASSERT_EQ (rig.dyn (5), 0.0f) << bandTypeName ((int)type); });
        EXPECT_EQ (maxDifference (reference, out, 0), 0.0f) << bandTypeName ((int)type);
    }
}

TEST (DetectorStagesInProcessor, ChangeIsClearedWhenABandSwapsToAShapeWithoutStages)
{
    Rig rig;
    rig.band (3, BandType::bell, 1000.0f, 0.0f, 1.0f);
    rig.dynamics (3, true, -60.0f, -12.0f);
    const auto tone = [] (int, int n)
    { return 0.5f * (float)std::sin (juce::MathConstants<double>::twoPi * 1000.0 * n / rate); };
    rig.run (oneSecond / 2, tone);
    ASSERT_LT (rig.dyn (3), -6.0f);

    rig.set (bandParamID ("type", 3), (float)BandType::tilt);
    rig.run (oneSecond / 2, tone);
    EXPECT_EQ (rig.dyn (3), 0.0f);
}

TEST (DetectorStagesInProcessor, UpdateBandFiltersPublishesNoChange)
{
    Rig rig;
    rig.band (0, BandType::highShelf, 2000.0f, 3.0f);
    rig.dynamics (0, true, -60.0f, -9.0f);
    // Two samples up and two down make a 12 kHz square wave, far above the 2 kHz shelf corner, so
    // the region level is high.
    rig.run (oneSecond / 4, [] (int, int n) { return (n % 4 < 2) ? 0.5f : -0.5f; });
    ASSERT_LT (rig.dyn (0), -8.0f);

    // No block runs between this call and the check, so the zero can only come from the call
    // itself.
    rig.proc.updateBandFilters (rate);
    EXPECT_EQ (rig.dyn (0), 0.0f);
}

TEST (DetectorStagesInProcessor, EveryStageOnEveryBandAllocatesNothingTakesNoLockAndStaysClean)
{
    const BandType shapes[] = { BandType::bell, BandType::lowShelf, BandType::highShelf };
    for (const int oversampling : { 0, 4 })
    {
        Rig rig (512, SidechainBus::stereo);
        rig.set ("sidechain", 1.0f);
        rig.set ("oversampling", (float)oversampling);
        for (int b = 0; b < numBands; ++b)
        {
            // Bands start at 40 Hz and lie 1.4 octaves apart, so band 2 is at about 279 Hz. The
            // shapes cycle through the three that have stages.
            rig.band (b, shapes[b % 3], 40.0f * std::pow (2.0f, (float)b * 1.4f), b % 2 == 0 ? 18.0f : -18.0f, 4.0f);
            rig.dynamics (b, true, -50.0f, b % 2 == 0 ? 18.0f : -18.0f);
            rig.set (bandParamID ("tube", b), 50.0f + (float)b * 8.0f);
            rig.set (bandParamID ("punch", b), b % 2 == 0 ? 100.0f : -100.0f);
        }
        rig.proc.setRateAndBufferSizeDetails (rate, 512);
        // The constructor prepared the processor before these settings existed, so it is prepared
        // again here, ahead of the counted blocks.
        rig.proc.prepareToPlay (rate, 512);

        // The fixed seed gives the same noise on every run, and for both oversampling settings.
        juce::Random random (7);
        juce::AudioBuffer<float> block (4, 512);
        juce::MidiBuffer midi;
        std::size_t allocations = 0, locks = 0;
        std::array<float, numBands> largestChange{};
        // The bursts last 10 blocks, with 10 silent ones between, until round 150. The remaining
        // 150 blocks are 1.6 seconds of silence.
        for (int round = 0; round < 300; ++round)
        {
            // Bursts of loud noise and clicks on both inputs, then long silence for the tails to die in.
            const bool loud = round < 150 && (round / 10) % 2 == 0;
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < 512; ++i)
                    block.setSample (ch, i, loud ? (i % 97 == 0 ? 1.0f : random.nextFloat() * 2.0f - 1.0f) : 0.0f);
            {
                // The counters live only around processBlock, and their counts are read before the
                // scope ends. Rig::run is not used here because its own buffers would be counted
                // too.
                const ScopedLockCounter lockCounter;
                const ScopedAllocationCounter allocationCounter;
                rig.proc.processBlock (block, midi);
                allocations += allocationCounter.allocations();
                locks += lockCounter.locks();
            }
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                {
                    const float x = block.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (x)) << oversampling << " " << round << " " << i;
                    ASSERT_TRUE (juce::exactlyEqual (x, 0.0f) || std::abs (x) >= std::numeric_limits<float>::min())
                        << "denormal";
                }
            // Remembers the largest change per band, so the final check proves that the dynamics
            // worked on each band while nothing was allocated or locked.
            for (int b = 0; b < numBands; ++b)
                largestChange[(size_t)b] = std::max (largestChange[(size_t)b], std::abs (rig.dyn (b)));
        }
        EXPECT_EQ (allocations, 0u) << oversampling;
        EXPECT_EQ (locks, 0u) << oversampling;
        for (int b = 0; b < numBands; ++b)
            EXPECT_GT (largestChange[(size_t)b], 6.0f) << b;
    }
}

// The stages' single-precision curves against their exact forms in double precision, over the ranges the
// stages use: the tube curve over any drive, the emphasis over every envelope ratio up to the 18 dB limit.
TEST (DetectorMaths, CurvesStayWithinAMillionthOfTheirExactForms)
{
    const double k0 = std::tanh (0.3);
    const double k1 = 1.0 / (1.0 - k0 * k0);
    double worstCurve = 0.0;
    for (double x = -60.0; x <= 60.0; x += 0.0037)
    {
        const double exact = (std::tanh (x + 0.3) - k0) * k1;
        // Near x = 0 the curve is a difference of two values near tanh (0.3), so the error is measured on that scale.
        const double error = std::abs ((double)tubeCurve ((float)x) - exact) / std::max (std::abs (exact), k0 * k1);
        worstCurve = std::max (worstCurve, error);
    }
    EXPECT_LT (worstCurve, 1.0e-6);

    double worstEmphasis = 0.0;
    // The ratios run past 7.943, the 18 dB limit, up to 8.5, so the capped region is compared as
    // well.
    for (double ratio = 1.0; ratio <= 8.5; ratio *= 1.0013)
        for (const double punch : { -1.0, -0.5, -0.013, 0.3, 0.77, 1.0 })
        {
            const float slow = 0.01f;
            // Solves (fast + 1e-6) / (slow + 1e-6) = ratio for fast. The ratio is then worked out
            // again from the rounded float, so rounding of the input is not counted as an error of
            // the function.
            const float fast = (float)(ratio * (slow + 1.0e-6)) - 1.0e-6f;
            const double r = std::min (((double)fast + 1.0e-6) / ((double)slow + 1.0e-6), 7.943282347);
            const double exact = std::pow (std::max (r, 1.0), 0.8 * punch);
            const double error = std::abs ((double)transientEmphasis (fast, slow, (float)punch) - exact) / exact;
            worstEmphasis = std::max (worstEmphasis, error);
        }
    EXPECT_LT (worstEmphasis, 1.0e-6);
}
