/*
 * Runs the processor on impulses, constants and noise and checks the audio, latency, meters and
 * analyser data that result. A typical test sets parameters on a ProcessorDriver, calls prepare
 * and then run, whose output is compared with a design formula, a known ramp or a second driver.
 * Frequency checks transform an impulse response; timing checks send a constant through a 20 kHz
 * low cut, where the processed signal is 0 and the dry one 1, so a sample's value is the position
 * of the fade. A driver keeps its filter, fade and meter state between runs, so the order of runs
 * within a test matters.
 */
#include "alloc_counter.h"
#include "lock_counter.h"
#include "processor/filter_design.h"
#include "processor/parameter_layout.h"
#include "processor_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
// Evaluates the Fourier sum at one frequency, which need not fall on an FFT bin. Samples before
// from are left out; a delay inside the rest only turns the phase, so latency does not disturb the
// magnitude. from must not be negative, because it is cast to size_t.
double magnitudeAt (const std::vector<float>& response, int from, double freq, double rate)
{
    std::complex<double> sum;
    // Radians per sample, negative for a forward transform. At 12000 Hz and a rate of 48000 this
    // is -pi/2, a quarter turn per sample.
    const double w = -juce::MathConstants<double>::twoPi * freq / rate;
    for (size_t n = (size_t)from; n < response.size(); ++n)
        sum += (double)response[n] * std::polar (1.0, w * (double)(n - (size_t)from));
    return std::abs (sum);
}

double toDb (double magnitude)
{
    // The floor turns silence into -240 dB, where the logarithm of zero would give minus infinity
    // and spoil the comparisons.
    return 20.0 * std::log10 (std::max (magnitude, 1e-12));
}

// Energy-weighted delay of an impulse response: the group delay at DC when the response sums to 1.
double impulseDelay (const std::vector<float>& response, int impulseAt)
{
    // First moment divided by the sum, with the signed samples as weights. Samples 0, 0.25, 0.5,
    // 0.25 give 0.25 + 1.0 + 0.75 = 2 over a sum of 1, a delay of 2. Dividing by the sum removes
    // the gain, so the response must not sum to zero.
    double moment = 0.0, sum = 0.0;
    for (size_t n = (size_t)impulseAt; n < response.size(); ++n)
    {
        moment += (double)(n - (size_t)impulseAt) * response[n];
        sum += response[n];
    }
    return moment / sum;
}

// One band setting with a label for failure messages. slope is a choice index and not a figure in
// dB: the table pairs 1 with 24, 3 with 48 and 4 with brickwall.
struct BandCase
{
    const char* name;
    BandType type;
    float freq, gainDb, q;
    int slope;
};

// Covers the eight band types, with both cuts at more than one slope. Gains are non-zero just for
// the bell, the shelves and the tilt.
const BandCase bandCases[] = {
    { "bell", BandType::bell, 1000.0f, 6.0f, 1.0f, 0 },
    { "low shelf", BandType::lowShelf, 200.0f, -8.0f, 0.71f, 0 },
    { "high shelf", BandType::highShelf, 6000.0f, 5.0f, 1.2f, 0 },
    { "low cut 24", BandType::lowCut, 150.0f, 0.0f, 0.71f, 1 },
    { "high cut 48", BandType::highCut, 5000.0f, 0.0f, 1.0f, 3 },
    { "low cut brickwall", BandType::lowCut, 400.0f, 0.0f, 0.71f, 4 },
    { "high cut brickwall", BandType::highCut, 3000.0f, 0.0f, 0.71f, 4 },
    { "notch", BandType::notch, 2000.0f, 0.0f, 4.0f, 0 },
    { "band pass", BandType::bandPass, 800.0f, 0.0f, 2.0f, 0 },
    { "tilt", BandType::tilt, 1000.0f, 6.0f, 0.71f, 0 },
};

// Measures a band's response through processBlock from an impulse sent after the fade-in.
void expectResponseMatchesDesign (const BandCase& c, double hostRate, int oversampling, double highestFreq,
                                  double toleranceDb)
{
    // The helper runs in loops, so a failure needs the band, rate and factor spelled out. The
    // oversampling index is an exponent: 2 prints as x4.
    SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (hostRate) + " Hz, x" +
                  juce::String (1 << oversampling));
    ProcessorDriver d;
    d.allBandsOff();
    d.setBand (0, c.type, c.freq, c.gainDb, c.q, c.slope);
    d.set (ParamIDs::oversampling, (float)oversampling);
    d.prepare (hostRate, 512);

    // The impulse waits 50 ms, longer than the 20 ms fade-in, so it meets the band fully faded in.
    // At 48000 Hz that is 2400 samples of silence, then 19200 samples for the response to ring
    // out.
    const int settle = (int)(hostRate * 0.05);
    const int length = settle + (int)(hostRate * 0.4);
    const auto out = d.run (ProcessorDriver::channels (ProcessorDriver::impulse (length, settle)), 512);

    // The expected curve uses the oversampled rate, 48000 * 4 = 192000 for index 2, while the
    // measurement below uses the host rate, at which the output arrives.
    const double processingRate = hostRate * (1 << oversampling);
    // Settings are read back from the processor, so the expectation rests on what the parameters
    // really hold after any rounding, not on the table.
    const auto band = d.processor.getBandSettings (0);
    for (const double f :
         { 0.5 * c.freq, 0.9 * c.freq, (double)c.freq, 1.1 * c.freq, 2.0 * c.freq, 60.0, 1000.0, 9000.0 })
    {
        // Drops points too close to the host's Nyquist frequency. For the 12 kHz bell at 48 kHz,
        // 2.0 * c.freq is 24000 Hz and is skipped under its limit of 16000.
        if (f > highestFreq)
            continue;
        const double expected = toDb (getBandMagnitude (band, f, processingRate));
        for (int ch = 0; ch < 2; ++ch)
        {
            // The tolerance depends on depth. With 0.02 dB it stays 0.02 down to -20 dB and
            // becomes 0.06 from there to -80 dB; deeper points just have to measure below -70 dB.
            const double measured = toDb (magnitudeAt (out[(size_t)ch], settle, f, hostRate));
            // The cascade flushes section states below 1e-8 after each control step, which moves an impulse's
            // deep stopband by a few hundredths of a dB.
            if (expected < -80.0)
                EXPECT_LT (measured, -70.0) << f << " Hz";
            else
                EXPECT_NEAR (measured, expected, expected < -20.0 ? 3.0 * toleranceDb : toleranceDb) << f << " Hz";
        }
    }
}
} // namespace

// Without oversampling the host rate is also the design rate. The limit of 0.45 * rate is 19845 Hz
// at 44100 Hz, still below Nyquist.
TEST (BlockProcessing, AudioFollowsTheBandDesignAtEachRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto& c : bandCases)
            expectResponseMatchesDesign (c, rate, 0, 0.45 * rate, 0.02);
}

TEST (BlockProcessing, OversampledBandsAreDesignedAtTheProcessingRate)
{
    // A high bell is shaped differently at 192 kHz than at 48 kHz; the audio follows the 192 kHz design.
    const BandCase highBell{ "high bell", BandType::bell, 12000.0f, 9.0f, 2.0f, 0 };
    expectResponseMatchesDesign (highBell, 48000.0, 2, 16000.0, 0.1);
    const BandCase highCut{ "high cut", BandType::highCut, 8000.0f, 0.0f, 0.71f, 1 };
    // Index 1 doubles the rate, so this cut is compared with a design at 88200 Hz.
    expectResponseMatchesDesign (highCut, 44100.0, 1, 15000.0, 0.1);
}

// With the bands off the output is just the delayed impulse, so its centre of mass must match the
// reported latency. Half a sample is allowed because the report is a whole number and a filter's
// delay need not be.
TEST (BlockProcessing, ReportedLatencyIsTheDelayOfAnImpulse)
{
    int previous = -1;
    for (int index = 0; index <= 4; ++index)
    {
        SCOPED_TRACE (index);
        ProcessorDriver d;
        d.allBandsOff();
        d.set (ParamIDs::oversampling, (float)index);
        d.prepare (48000.0, 512);
        const int latency = d.processor.getLatencySamples();
        // The order of the indices matters: at index 1 previous is 0, so jmax asks for at least
        // one sample, and later indices may not report less than the one before.
        if (index == 0)
            EXPECT_EQ (latency, 0);
        else
            EXPECT_GE (latency, juce::jmax (1, previous));
        previous = latency;

        const int at = 1000;
        const auto out = d.run (ProcessorDriver::channels (ProcessorDriver::impulse (at + 16384, at)), 512);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (impulseDelay (out[(size_t)ch], at), latency, 0.5);

        // Bypassed, the signal still takes the oversamplers' path.
        d.set (ParamIDs::bypass, 1.0f);
        // This run continues on the same driver, so the bypass crossfade starts at its first
        // sample. It lasts 480 samples at 48 kHz, and the impulse at 1000 arrives after it, fully
        // dry.
        const auto bypassed = d.run (ProcessorDriver::channels (ProcessorDriver::impulse (at + 16384, at)), 512);
        // Bypass must leave the latency as it was, or the host's delay compensation would shift
        // the track.
        EXPECT_EQ (d.processor.getLatencySamples(), latency);
        EXPECT_NEAR (impulseDelay (bypassed[0], at), latency, 0.5);
    }
}

// A parameter change between blocks must wait: the reported latency and the filters switch
// together when the next block is processed.
TEST (BlockProcessing, OversamplingChangeTakesEffectAtTheNextBlock)
{
    // The reference is prepared at index 1 from the start and supplies the expected latency; it
    // needs no audio.
    ProcessorDriver reference;
    reference.set (ParamIDs::oversampling, 1.0f);
    reference.prepare (48000.0, 256);

    ProcessorDriver d;
    d.allBandsOff();
    // A constant cannot pass this cut, so once it has faded in the output is 0, and during a fade
    // the output equals the share of dry signal.
    d.setBand (0, BandType::lowCut, 20000.0f, 0.0f, 0.71f, 3);
    d.prepare (48000.0, 256);
    d.run (ProcessorDriver::channels (ProcessorDriver::constant (4800, 1.0f)), 256);
    EXPECT_EQ (d.processor.getLatencySamples(), 0);

    d.set (ParamIDs::oversampling, 1.0f);
    // Setting the parameter alone must not change the latency yet.
    EXPECT_EQ (d.processor.getLatencySamples(), 0);
    const auto out = d.run (ProcessorDriver::channels (ProcessorDriver::constant (2400, 1.0f)), 256);
    EXPECT_EQ (d.processor.getLatencySamples(), reference.processor.getLatencySamples());
    EXPECT_GT (d.processor.getLatencySamples(), 0);

    // The bands were reset at the new rate: the low cut fades in again from the dry signal over 20 ms.
    const int latency = d.processor.getLatencySamples();
    // The fade lasts 960 samples at 48 kHz: after 240 a quarter is done and 0.75 of the dry signal
    // remains, after 480 half remains, and at 1000 it is over. The positions are shifted by the
    // latency because the output is that late.
    EXPECT_NEAR (out[0][(size_t)(latency + 240)], 0.75f, 0.03f);
    EXPECT_NEAR (out[0][(size_t)(latency + 480)], 0.5f, 0.03f);
    EXPECT_LT (std::abs (out[0][(size_t)(latency + 1000)]), 1e-3f);
}

TEST (BlockProcessing, BypassReachesTheDrySignalIn10ms)
{
    // A DC input through a 20 kHz low cut: the processed signal is 0, the dry one 1.
    for (const int index : { 0, 2 })
    {
        SCOPED_TRACE (index);
        ProcessorDriver d;
        d.allBandsOff();
        d.setBand (0, BandType::lowCut, 20000.0f, 0.0f, 0.71f, 3);
        d.set (ParamIDs::oversampling, (float)index);
        d.prepare (48000.0, 480);
        auto settled = d.run (ProcessorDriver::channels (ProcessorDriver::constant (9600, 1.0f)), 480);
        // An assertion that stops the test, since the fade values below mean nothing unless the
        // processed signal has first settled at 0.
        ASSERT_LT (std::abs (settled[0].back()), 1e-4f);

        d.set (ParamIDs::bypass, 1.0f);
        const auto out = d.run (ProcessorDriver::channels (ProcessorDriver::constant (1920, 1.0f)), 480);
        const int latency = d.processor.getLatencySamples();
        const float tolerance = index == 0 ? 1e-6f : 2e-3f;
        for (int ch = 0; ch < 2; ++ch)
        {
            // The crossfade is linear over 480 samples. Offset 239 is its 240th sample, so half
            // way; at offset 440 it stands near 0.92 and must not have finished early. From 482 on
            // the output stays at 1, with 100 further samples and a wider tolerance when the
            // oversampling filters have to settle.
            EXPECT_NEAR (out[(size_t)ch][(size_t)(latency + 239)], 0.5f, 0.01f);
            EXPECT_LT (out[(size_t)ch][(size_t)(latency + 440)], 0.95f);
            for (int k = latency + 482 + (index == 0 ? 0 : 100); k < 1920; ++k)
                ASSERT_NEAR (out[(size_t)ch][(size_t)k], 1.0f, tolerance) << k;
        }
        // An exact comparison: the mix has to land on 1 and not merely come close.
        EXPECT_EQ (TarnwellProcessorProbe::bypassMix (d.processor), 1.0f);

        // Turning bypass off fades back to the processed signal, from the bands' held state.
        d.set (ParamIDs::bypass, 0.0f);
        const auto back = d.run (ProcessorDriver::channels (ProcessorDriver::constant (1920, 1.0f)), 480);
        EXPECT_NEAR (back[0][(size_t)(latency + 239)], 0.5f, 0.02f);
        EXPECT_LT (std::abs (back[0][(size_t)(latency + 700)]), 2e-3f);
    }
}

// Under bypass the input and output gains must also disappear, without a jump in level, until the
// output equals the input bit for bit.
TEST (BlockProcessing, BypassedGainsRampToUnity)
{
    ProcessorDriver d;
    d.allBandsOff();
    d.set (ParamIDs::input, -6.0f);
    d.set (ParamIDs::output, 12.0f);
    d.prepare (48000.0, 480);
    auto out = d.run (ProcessorDriver::channels (ProcessorDriver::constant (960, 0.5f)), 480);
    // The gains add in dB: -6 + 12 = 6 dB, a factor of 1.9953, which takes 0.5 to about 0.9976.
    EXPECT_NEAR (out[0].back(), 0.5f * juce::Decibels::decibelsToGain (6.0f), 1e-5f);

    // Sample 300 lies inside the crossfade and must still be above 0.55, which rules out a gain
    // that drops to unity at once. The exact check begins after 480 + 1440 samples, 40 ms, plus
    // one to spare.
    d.set (ParamIDs::bypass, 1.0f);
    out = d.run (ProcessorDriver::channels (ProcessorDriver::constant (4800, 0.5f)), 480);
    // 10 ms of crossfade, then 30 ms of gain ramps; from there the output is the input.
    EXPECT_GT (out[0][300], 0.55f);
    for (int k = 480 + 1440 + 1; k < 4800; ++k)
        ASSERT_EQ (out[0][(size_t)k], 0.5f) << k;
}

// The factor is 10^(dB / 20) of the two gains together, so -12 and 6 give -6 dB and 0.501187.
// Sample 300 comes before a 30 ms ramp could end, so gains set before prepare have to apply from
// the start. With 24 dB the output is near 3.96, so nothing may clip it.
TEST (BlockProcessing, GainsFollowTheDecibelRule)
{
    struct Case
    {
        float inputDb, outputDb, factor;
    };
    for (const auto& c :
         { Case{ -24.0f, 0.0f, 0.063096f }, Case{ 0.0f, 24.0f, 15.848932f }, Case{ -12.0f, 6.0f, 0.501187f } })
    {
        ProcessorDriver d;
        d.allBandsOff();
        d.set (ParamIDs::input, c.inputDb);
        d.set (ParamIDs::output, c.outputDb);
        d.prepare (44100.0, 256);
        const auto out = d.run (ProcessorDriver::channels (ProcessorDriver::constant (512, 0.25f)), 256);
        EXPECT_NEAR (out[1][300], 0.25f * c.factor, 1e-5f) << c.inputDb << " " << c.outputDb;
    }
}

// A host may send more samples than it announced. The processor then works in chunks, and the
// result must match the same chunks sent as separate blocks.
TEST (BlockProcessing, LongBlocksRunInPreparedChunks)
{
    ProcessorDriver small;
    small.prepare (48000.0, 8);
    // Preparing for 8 samples gives a chunk of 16, so the chunk can be larger than the prepared
    // block.
    EXPECT_EQ (TarnwellProcessorProbe::chunkSize (small.processor), 16);

    // At 2x a 1000-sample block only fits the oversamplers in chunks of 480, 480 and 40.
    auto makeDriver = []
    {
        auto d = std::make_unique<ProcessorDriver>();
        d->allBandsOff();
        d->setBand (0, BandType::bell, 3000.0f, 9.0f, 1.0f);
        d->setBand (1, BandType::highCut, 9000.0f, 0.0f, 0.71f, 4);
        d->set (ParamIDs::oversampling, 1.0f);
        d->prepare (48000.0, 480);
        return d;
    };
    auto whole = makeDriver();
    auto pieces = makeDriver();
    EXPECT_EQ (TarnwellProcessorProbe::chunkSize (whole->processor), 480);

    // A fixed seed gives the same noise on each run, between -1 and 1.
    juce::Random random (7);
    std::vector<float> noise (3000);
    for (auto& x : noise)
        x = random.nextFloat() * 2.0f - 1.0f;
    const auto a = whole->run (ProcessorDriver::channels (noise), 1000);

    std::vector<std::vector<float>> b = ProcessorDriver::channels (noise);
    juce::AudioBuffer<float> block (2, 480);
    int start = 0;
    for (int repeat = 0; repeat < 3; ++repeat)
        for (const int n : { 480, 480, 40 })
        {
            // The last argument keeps the allocated memory, so going from 480 to 40 and back does
            // not reallocate. The old contents are not kept, which is why the samples are copied
            // in after the resize.
            block.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, b[(size_t)ch].data() + start, n);
            pieces->processor.processBlock (block, pieces->midi);
            for (int ch = 0; ch < 2; ++ch)
                std::copy (block.getReadPointer (ch), block.getReadPointer (ch) + n, b[(size_t)ch].data() + start);
            // Advances only after both channels were read from and written back to the same place.
            // Three rounds of 1000 cover the 3000 samples.
            start += n;
        }
    // Bit-exact equality, since a filter update or ramp starting at another sample would already
    // change the output slightly.
    for (int ch = 0; ch < 2; ++ch)
        for (size_t k = 0; k < noise.size(); ++k)
            ASSERT_EQ (a[(size_t)ch][k], b[(size_t)ch][k]) << k;
}

// A block without samples must leave meters, analyser and filter state alone. The second driver
// does the same work without the empty call and serves as the comparison.
TEST (BlockProcessing, EmptyBlockChangesNothing)
{
    ProcessorDriver d, reference;
    for (auto* x : { &d, &reference })
    {
        x->allBandsOff();
        x->setBand (2, BandType::bell, 500.0f, 6.0f, 1.0f);
        x->prepare (48000.0, 256);
        // 300 samples are 6.25 ms, so the 20 ms fade-in is still under way at the empty block and
        // a change to its progress would show in the final comparison.
        x->run (ProcessorDriver::channels (ProcessorDriver::constant (300, 0.3f)), 256);
    }
    const float inLeft = d.processor.inputPeak[0].load(), outRight = d.processor.outputPeak[1].load();
    const int ready = d.processor.analyserFifo.getNumReady();

    juce::AudioBuffer<float> empty (2, 0);
    d.processor.processBlock (empty, d.midi);
    EXPECT_EQ (d.processor.inputPeak[0].load(), inLeft);
    EXPECT_EQ (d.processor.outputPeak[1].load(), outRight);
    EXPECT_EQ (d.processor.analyserFifo.getNumReady(), ready);

    const auto a = d.run (ProcessorDriver::channels (ProcessorDriver::constant (700, -0.2f)), 256);
    const auto b = reference.run (ProcessorDriver::channels (ProcessorDriver::constant (700, -0.2f)), 256);
    EXPECT_EQ (a, b);
}

TEST (BlockProcessing, MetersAndAnalyserFollowTheChannels)
{
    {
        ProcessorDriver mono;
        ASSERT_TRUE (
            mono.processor.setBusesLayout ({ { juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled() },
                                             { juce::AudioChannelSet::mono() } }));
        mono.allBandsOff();
        mono.prepare (48000.0, 64);
        std::vector<float> ramp (64);
        // The ramp falls from 0 to -0.63, so a meter reading of 0.63 shows that the peak is taken
        // from absolute values. With one channel, both meter slots carry it.
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = -0.01f * (float)i;
        mono.run ({ ramp }, 64);
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_FLOAT_EQ (mono.processor.inputPeak[(size_t)i].load(), 0.63f);
            EXPECT_FLOAT_EQ (mono.processor.outputPeak[(size_t)i].load(), 0.63f);
        }
        int s1, n1, s2, n2;
        // The fifo returns up to two spans, the second when the data wraps round the end of the
        // buffer; together they must hold the 64 samples.
        mono.processor.analyserFifo.prepareToRead (64, s1, n1, s2, n2);
        ASSERT_EQ (n1 + n2, 64);
        for (int i = 0; i < n1; ++i)
            EXPECT_EQ (mono.processor.analyserBuffer[(size_t)(s1 + i)], ramp[(size_t)i]);
    }
    {
        ProcessorDriver stereo;
        stereo.allBandsOff();
        stereo.prepare (48000.0, 64);
        stereo.run ({ ProcessorDriver::constant (64, 1.0f), ProcessorDriver::constant (64, -0.5f) }, 64);
        // Reading with exchange clears the input peak, which can then show the quieter second run.
        // The output peak is not cleared and so stays at 1.
        EXPECT_EQ (stereo.processor.inputPeak[0].exchange (0.0f), 1.0f);
        EXPECT_EQ (stereo.processor.inputPeak[1].exchange (0.0f), 0.5f);
        stereo.run ({ ProcessorDriver::constant (64, 0.25f), ProcessorDriver::constant (64, -0.25f) }, 64);
        EXPECT_EQ (stereo.processor.inputPeak[0].load(), 0.25f);
        EXPECT_EQ (stereo.processor.outputPeak[0].load(), 1.0f); // raised only, never lowered
        int s1, n1, s2, n2;
        // Nothing was consumed, so both runs are still queued. The analyser gets the mean of the
        // channels: (1 - 0.5) / 2 = 0.25 in the first 64 samples and (0.25 - 0.25) / 2 = 0 at
        // offset 100.
        stereo.processor.analyserFifo.prepareToRead (128, s1, n1, s2, n2);
        ASSERT_EQ (n1 + n2, 128);
        EXPECT_EQ (stereo.processor.analyserBuffer[(size_t)s1], 0.25f);
        EXPECT_EQ (stereo.processor.analyserBuffer[(size_t)(s1 + 100)], 0.0f);
    }
}

TEST (BlockProcessing, AnalyserDropsWhatDoesNotFit)
{
    ProcessorDriver d;
    d.allBandsOff();
    d.prepare (48000.0, 512);
    d.run (ProcessorDriver::channels (ProcessorDriver::constant (20000, 0.1f)), 512);
    auto& fifo = d.processor.analyserFifo;
    // The fifo keeps one slot free to tell full from empty, so it is full at capacity - 1.
    EXPECT_EQ (fifo.getNumReady(), TarnwellProcessor::analyserCapacity - 1);

    // Frees exactly 100 slots, so the next 512 samples can store 100 and lose 412.
    fifo.finishedRead (100);
    std::vector<float> ramp (512);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.001f * (float)(i + 1);
    d.run (ProcessorDriver::channels (ramp), 512);
    EXPECT_EQ (fifo.getNumReady(), TarnwellProcessor::analyserCapacity - 1);

    // Discards the older data: capacity - 1 minus capacity - 101 leaves 100 samples. They must be
    // the start of the ramp, which shows that new samples are dropped and queued ones are never
    // overwritten.
    fifo.finishedRead (TarnwellProcessor::analyserCapacity - 101);
    int s1, n1, s2, n2;
    fifo.prepareToRead (100, s1, n1, s2, n2);
    ASSERT_EQ (n1 + n2, 100);
    for (int i = 0; i < 100; ++i)
    {
        const int index = i < n1 ? s1 + i : s2 + (i - n1);
        EXPECT_FLOAT_EQ (d.processor.analyserBuffer[(size_t)index], ramp[(size_t)i]) << i;
    }
}

namespace
{
// Looks at the two output channels for infinities, NaNs and denormals, which can make processing
// very slow; an exact zero is allowed. A failed assertion leaves this helper only, and the calling
// loop goes on.
void expectCleanOutput (const juce::AudioBuffer<float>& buffer, const char* what)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const float x = buffer.getSample (ch, i);
            ASSERT_TRUE (std::isfinite (x)) << what << " " << ch << " " << i;
            ASSERT_TRUE (juce::exactlyEqual (x, 0.0f) || std::abs (x) >= std::numeric_limits<float>::min())
                << what << " denormal";
        }
}
} // namespace

TEST (BlockProcessing, ProcessingAllocatesNothingTakesNoLockAndStaysClean)
{
    ProcessorDriver d;
    // Enabling the sidechain bus makes the block four channels wide: 0 and 1 are the main signal,
    // 2 and 3 the sidechain.
    ASSERT_TRUE (d.processor.setBusesLayout (
        { { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } }));
    d.allBandsOff();
    d.prepare (48000.0, 512);

    juce::Random random (11);
    juce::AudioBuffer<float> block (4, 512);
    std::size_t allocations = 0, locks = 0;
    const BandType types[] = { BandType::bell,    BandType::lowShelf, BandType::highShelf, BandType::lowCut,
                               BandType::highCut, BandType::notch,    BandType::bandPass,  BandType::tilt };

    // Each setting changes with its own period, so the combinations keep shifting. Types move
    // every 20 rounds, taking each band through the eight types, and oversampling every 25, using
    // each of its five indices twice.
    for (int round = 0; round < 240; ++round)
    {
        // Message-thread side: parameter changes between blocks (not counted).
        for (int b = 0; b < numBands; ++b)
        {
            d.set (bandParamID ("type", b), (float)types[(size_t)((round / 20 + b) % 8)]);
            d.set (bandParamID ("on", b), (round / 10 + b) % 3 != 0 ? 1.0f : 0.0f);
            // Spreads the frequency evenly on a log scale from 20 Hz to 20 kHz; a random value of
            // 0.5 gives about 632 Hz.
            d.set (bandParamID ("freq", b), 20.0f * std::pow (1000.0f, random.nextFloat()));
            d.set (bandParamID ("gain", b), random.nextFloat() * 36.0f - 18.0f);
            d.set (bandParamID ("q", b), 0.1f + random.nextFloat() * 10.0f);
            d.set (bandParamID ("slope", b), (float)((round / 7 + b) % 5));
            d.set (bandParamID ("dyn", b), (round + b) % 2 == 0 ? 1.0f : 0.0f);
            d.set (bandParamID ("thresh", b), -40.0f);
            d.set (bandParamID ("range", b), b % 2 == 0 ? 12.0f : -12.0f);
            d.set (bandParamID ("tube", b), (round % 4) * 30.0f);
            d.set (bandParamID ("punch", b), (round % 3 - 1) * 100.0f);
        }
        d.set (ParamIDs::bypass, (round / 9) % 2 == 1 ? 1.0f : 0.0f);
        d.set (ParamIDs::oversampling, (float)((round / 25) % 5));
        d.set (ParamIDs::sidechain, (round / 5) % 2 == 0 ? 1.0f : 0.0f);
        d.set (ParamIDs::input, (round % 5) * 6.0f - 12.0f);
        d.set (ParamIDs::output, (round % 7) * 4.0f - 12.0f);
        // Runs from -1 to 7, so values outside the band indices 0 to 6 are tried too.
        d.processor.soloBand.store ((round / 6) % 9 - 1);

        // Silence, noise and impulses alternate. A silent round after a loud one lets filter
        // states decay, which is where denormals would appear.
        const int kind = round % 3;
        // Every eleventh round uses a shorter block, such as 111 samples in round 11, and the
        // longest of these is 331, within the prepared 512.
        const int n = round % 11 == 0 ? 100 + round : 512;
        block.setSize (4, n, false, false, true);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i,
                                 kind == 0   ? 0.0f
                                 : kind == 1 ? random.nextFloat() * 2.0f - 1.0f
                                             : (i % 128 == 0 ? 1.0f : 0.0f));

        {
            // The counters live only in this scope, so the work of setting parameters, filling the
            // block and checking it does not count.
            const ScopedLockCounter lockCounter;
            const ScopedAllocationCounter allocationCounter;
            d.processor.processBlock (block, d.midi);
            allocations += allocationCounter.allocations();
            locks += lockCounter.locks();
        }
        expectCleanOutput (block, kind == 0 ? "silence" : kind == 1 ? "noise" : "impulses");
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (locks, 0u);
}

// Zero counts in the previous test mean something only if the counters react, so this one
// allocates and locks on purpose.
TEST (BlockProcessing, CountersSeeAllocationsAndLocks)
{
    // The counters used above do see what they count.
    [[maybe_unused]] static void* volatile escape = nullptr;
    const ScopedLockCounter lockCounter;
    const ScopedAllocationCounter allocationCounter;
    auto heap = std::make_unique<int[]> (100);
    // Storing the address in a volatile keeps the compiler from removing an allocation whose
    // memory is never used.
    escape = heap.get();
    // HeapBlock takes its memory from malloc and not from operator new, so this checks the second
    // way of allocating.
    juce::HeapBlock<float> raw (100);
    escape = raw.get();
    juce::CriticalSection lock;
    {
        const juce::ScopedLock sl (lock);
    }
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_GE (allocationCounter.allocations(), 1u); // the sanitizer keeps malloc to itself
#else
    EXPECT_EQ (allocationCounter.allocations(), 2u); // operator new and malloc
#endif
    EXPECT_GE (lockCounter.locks(), 1u);
}
