#include "processor/detector_stages.h"

#include "processor/filter_design.h"
#include "processor/tarnwell_processor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
constexpr float stageThreshold = 0.0005f;
constexpr float dynStopDb = 0.01f;
constexpr size_t maxStepSamples = 16;

// The curve's constants are first computed while the library loads, so the audio thread only reads them.
[[maybe_unused]] const float tubeCurveWarmUp = tubeCurve (0.0f);

void setRegionFilters (ChannelFilterBank& bank, size_t b, const BiquadCoeffs& design) noexcept
{
    for (auto* filter : { &bank.detectorFilters[b], &bank.tubeFilters[b], &bank.sidechainFilters[b] })
        setNormalisedCoefficients (*filter->coefficients, design);
}

// Runs a filter over samples in place with the framework's block loop.
void runFilter (BiquadFilter& filter, double* samples, size_t count) noexcept
{
    juce::dsp::AudioBlock<double> block (&samples, 1, count);
    filter.process (juce::dsp::ProcessContextReplacing<double> (block));
}

// Only the audio thread writes the published values, so an unchanged value needs no exchange.
void publishDynamicGain (std::atomic<float>& published, float d) noexcept
{
    const float current = published.load (std::memory_order_relaxed);
    if (std::memcmp (&current, &d, sizeof (float)) != 0)
        published.exchange (d);
}

void resetRegionFilters (ChannelFilterBank& bank, size_t b) noexcept
{
    bank.detectorFilters[b].reset();
    bank.tubeFilters[b].reset();
    bank.sidechainFilters[b].reset();
}
} // namespace

namespace
{
// Branch-free single-precision exponential and logarithm (range reduction and a short polynomial, within a few
// ulps of the library's), so that the loops over a control step vectorise.
inline float bitsToFloat (std::int32_t i) noexcept
{
    float f;
    std::memcpy (&f, &i, sizeof (f));
    return f;
}

inline std::int32_t floatToBits (float f) noexcept
{
    std::int32_t i;
    std::memcpy (&i, &f, sizeof (i));
    return i;
}

// min and max of non-negative floats through their bit patterns, which order like the values; integer selects
// keep the loops branch-free.
inline float nonNegativeMin (float a, float b) noexcept
{
    return bitsToFloat (std::min (floatToBits (a), floatToBits (b)));
}

inline float nonNegativeMax (float a, float b) noexcept
{
    return bitsToFloat (std::max (floatToBits (a), floatToBits (b)));
}

// For |x| below 87.
inline float expFloat (float x) noexcept
{
    // n = x / ln 2 rounded to the nearest integer through the float adder's own rounding; |n| < 126, so it is
    // exact and sits in the low mantissa bits of the sum.
    constexpr float roundingConstant = 12582912.0f; // 1.5 * 2^23
    const float sum = x * 1.44269504088896341f + roundingConstant;
    const float n = sum - roundingConstant;
    const std::int32_t nBits = floatToBits (sum) - floatToBits (roundingConstant);
    x = x - n * 0.693359375f - n * -2.12194440e-4f;
    const float z = x * x;
    float y = 1.9875691500e-4f;
    y = y * x + 1.3981999507e-3f;
    y = y * x + 8.3334519073e-3f;
    y = y * x + 4.1665795894e-2f;
    y = y * x + 1.6666665459e-1f;
    y = y * x + 5.0000001201e-1f;
    y = y * z + x + 1.0f;
    return y * bitsToFloat ((nBits + 127) << 23);
}

// For positive normal x.
inline float logFloat (float x) noexcept
{
    // x = 2^e * (1 + m) with sqrt (0.5) <= 1 + m < sqrt (2).
    const std::int32_t bits = floatToBits (x);
    const std::int32_t fraction = bits & 0x007fffff;
    const std::int32_t low = fraction < 0x003504f3 ? 1 : 0; // mantissa below sqrt (0.5) * 2
    const float e = (float)((bits >> 23) - 127 + 1 - low);
    const float m = bitsToFloat (fraction | (0x3f000000 + (low << 23))) - 1.0f;
    const float z = m * m;
    float y = 7.0376836292e-2f;
    y = y * m - 1.1514610310e-1f;
    y = y * m + 1.1676998740e-1f;
    y = y * m - 1.2420140846e-1f;
    y = y * m + 1.4249322787e-1f;
    y = y * m - 1.6668057665e-1f;
    y = y * m + 2.0000714765e-1f;
    y = y * m - 2.4999993993e-1f;
    y = y * m + 3.3333331174e-1f;
    y = y * m * z;
    y += e * -2.12194440e-4f;
    y += -0.5f * z;
    return m + y + e * 0.693359375f;
}

// tanh through one exponential.
inline float hyperbolicTangent (float y) noexcept
{
    return 1.0f - 2.0f / (expFloat (2.0f * y) + 1.0f);
}

struct TubeCurveConstants
{
    float k0, k1;
};

inline float tubeCurveWith (const TubeCurveConstants& k, float x) noexcept
{
    // tanh is +-1 in single precision beyond +-9.1, and the exponential then stays in range.
    const std::int32_t bits = floatToBits (x + 0.3f);
    const float y = bitsToFloat ((bits & ~0x7fffffff) | std::min (bits & 0x7fffffff, floatToBits (9.5f)));
    return (hyperbolicTangent (y) - k.k0) * k.k1;
}

const TubeCurveConstants& tubeCurveConstants() noexcept
{
    static const TubeCurveConstants k = []
    {
        const float k0 = hyperbolicTangent (0.3f);
        return TubeCurveConstants{ k0, 1.0f / (1.0f - k0 * k0) };
    }();
    return k;
}

// The ratio of the two envelopes (each at least -100 dB), limited to 0..18 dB.
inline float emphasisRatio (float fastEnv, float slowEnv) noexcept
{
    constexpr float floorGain = 1.0e-5f;
    constexpr float maxRatio = 7.943282347f; // 18 dB
    const float fast = nonNegativeMax (fastEnv + 1.0e-6f, floorGain);
    const float slow = nonNegativeMax (slowEnv + 1.0e-6f, floorGain);
    return nonNegativeMax (nonNegativeMin (fast / slow, maxRatio), 1.0f);
}

// 10^(d * punch * 0.8 / 20) with d = 20 log10 (ratio).
inline float emphasisFromRatio (float ratio, float punch) noexcept
{
    return expFloat (0.8f * punch * logFloat (ratio));
}
} // namespace

float tubeCurve (float x) noexcept
{
    return tubeCurveWith (tubeCurveConstants(), x);
}

float dynamicGainChangeDb (float level, float threshDb, float rangeDb) noexcept
{
    const float levelDb = juce::Decibels::gainToDecibels (level, -120.0f);
    return rangeDb * (1.0f - std::exp (-juce::jmax (0.0f, levelDb - threshDb) / 6.0f));
}

float transientEmphasis (float fastEnv, float slowEnv, float punch) noexcept
{
    return emphasisFromRatio (emphasisRatio (fastEnv, slowEnv), punch);
}

float tubeDriveFor (float tube) noexcept
{
    return juce::Decibels::decibelsToGain (24.0f * tube);
}

float tubeMixFor (float tube) noexcept
{
    return juce::jmin (3.0f * tube, 1.0f);
}

DetectorCoeffs makeDetectorCoeffs (double processingRate) noexcept
{
    const float r = (float)processingRate;
    const timeConstantCoeff coeff{ r };

    DetectorCoeffs c;
    c.attack = coeff (0.005f);
    c.release = coeff (0.15f);
    c.fastAttack = coeff (0.0008f);
    c.fastRelease = coeff (0.04f);
    c.slowAttack = coeff (0.025f);
    c.slowRelease = coeff (0.25f);
    c.dcPole = 1.0f - 50.26548385620117f / r;
    c.meanSquare = 1.0f - std::exp (-1.0f / (r * 0.03f));
    return c;
}

DetectorStep TarnwellProcessor::detectorControlPart (int band, const BandSettings& target, float glide,
                                                     int numChannels) noexcept
{
    const auto b = (size_t)band;
    const auto& live = liveBands[b];
    DetectorStep step;

    if (! hasDetectorStages (live.type))
        return step;

    float d = bandDynState[b];
    step.dynActive = target.dyn || std::abs (d) > dynStopDb;
    step.tubeActive = live.tube > stageThreshold;
    step.transientActive = std::abs (live.punch) > stageThreshold;
    step.run = step.dynActive || step.tubeActive || step.transientActive;

    if (target.dyn)
    {
        float level = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            level = juce::jmax (level, channelBanks[(size_t)ch].detectorEnv[b]);
        d = dynamicGainChangeDb (level, target.threshDb, target.rangeDb);
    }
    else
    {
        d *= 1.0f - glide;
    }

    bandDynState[b] = d;
    publishDynamicGain (bandDynGainDb[b], d);

    if (step.run)
    {
        step.gain = juce::Decibels::decibelsToGain (live.gainDb + d);
        step.drive = tubeDriveFor (live.tube);
        step.tubeMix = tubeMixFor (live.tube);
        step.punch = live.punch;
    }
    return step;
}

void TarnwellProcessor::updateDetectorFilters (int band, bool coefficientsDue, const DetectorStep& step,
                                               double sampleRate) noexcept
{
    const auto b = (size_t)band;
    const auto& live = liveBands[b];

    if (! hasDetectorStages (live.type))
        return;

    if (coefficientsDue || (step.run && ! bandExtrasActive[b]))
    {
        const auto design = makeBandDetectorFilter (live, sampleRate);
        for (auto& bank : channelBanks)
            setRegionFilters (bank, b, design);
    }

    // A step in which the stages do not run ends with the clean-up part, which clears the flag.
    if (step.run)
        bandExtrasActive[b] = true;
}

void TarnwellProcessor::detectorSamplePart (int band, int channel, float* x, const double* y, int len,
                                            const float* sidechain, const DetectorStep& step,
                                            const DetectorCoeffs& coeffs) noexcept
{
    const auto b = (size_t)band;
    auto& bank = channelBanks[(size_t)channel];
    const auto n = (size_t)len;
    jassert (n <= maxStepSamples);

    // The band region of the input, through the framework's block loop (the same recurrence as sample by sample).
    std::array<double, maxStepSamples> region;
    std::copy (x, x + n, region.begin());
    runFilter (bank.detectorFilters[b], region.data(), n);

    std::array<float, maxStepSamples> bp, a;
    for (size_t i = 0; i < n; ++i)
    {
        bp[i] = (float)region[i];
        a[i] = std::abs (bp[i]);
    }

    // The dynamic gain's level input: the sidechain's band region when there is one.
    std::array<float, maxStepSamples> sideLevel;
    const float* level = a.data();
    if (sidechain != nullptr)
    {
        std::array<double, maxStepSamples> side;
        std::copy (sidechain, sidechain + n, side.begin());
        runFilter (bank.sidechainFilters[b], side.data(), n);
        for (size_t i = 0; i < n; ++i)
            sideLevel[i] = std::abs ((float)side[i]);
        level = sideLevel.data();
    }

    float env = bank.detectorEnv[b];
    std::array<float, maxStepSamples> fast, slow;
    if (step.transientActive)
    {
        // The three envelopes in one loop, so that their recurrences overlap.
        float fastEnv = bank.fastEnv[b], slowEnv = bank.slowEnv[b];
        for (size_t i = 0; i < n; ++i)
        {
            followEnvelope (level[i], env, coeffs.attack, coeffs.release);
            fast[i] = followEnvelope (a[i], fastEnv, coeffs.fastAttack, coeffs.fastRelease);
            slow[i] = followEnvelope (a[i], slowEnv, coeffs.slowAttack, coeffs.slowRelease);
        }
        bank.fastEnv[b] = fastEnv;
        bank.slowEnv[b] = slowEnv;
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            followEnvelope (level[i], env, coeffs.attack, coeffs.release);
    }
    bank.detectorEnv[b] = env;

    if (step.transientActive)
    {
        // Separate loops, so that the ones without a recurrence vectorise.
        std::array<float, maxStepSamples> emphasis;
        for (size_t i = 0; i < n; ++i)
            emphasis[i] = emphasisRatio (fast[i], slow[i]);
        for (size_t i = 0; i < n; ++i)
            emphasis[i] = emphasisFromRatio (emphasis[i], step.punch);
        for (size_t i = 0; i < n; ++i)
            x[i] = (float)(y[i] + (double)(bp[i] * step.gain * (emphasis[i] - 1.0f)));
    }
    else
    {
        for (size_t i = 0; i < n; ++i)
            x[i] = (float)y[i];
    }

    if (step.tubeActive)
    {
        std::array<double, maxStepSamples> second;
        std::copy (bp.begin(), bp.begin() + len, second.begin());
        runFilter (bank.tubeFilters[b], second.data(), n);

        const auto& k = tubeCurveConstants();
        std::array<float, maxStepSamples> s, c;
        for (size_t i = 0; i < n; ++i)
            s[i] = (float)second[i] * step.gain;
        for (size_t i = 0; i < n; ++i)
            c[i] = tubeCurveWith (k, s[i] * step.drive);

        float inMs = bank.tubeInMs[b], outMs = bank.tubeOutMs[b];
        float prevIn = bank.dcPrevIn[b], out = bank.dcOut[b];
        for (size_t i = 0; i < n; ++i)
        {
            inMs += (s[i] * s[i] - inMs) * coeffs.meanSquare;
            outMs += (c[i] * c[i] - outMs) * coeffs.meanSquare;

            // The ratio limited to 0.05..1, limited as a square before the root.
            const float ratio = std::sqrt (juce::jlimit (0.0025f, 1.0f, (inMs + 1.0e-12f) / (outMs + 1.0e-12f)));
            const float e = (ratio * c[i] - s[i]) * step.tubeMix;

            const float h = coeffs.dcPole * out + e - prevIn;
            prevIn = e;
            out = h;
            x[i] += h;
        }
        bank.tubeInMs[b] = inMs;
        bank.tubeOutMs[b] = outMs;
        bank.dcPrevIn[b] = prevIn;
        bank.dcOut[b] = out;
    }
}

void TarnwellProcessor::detectorCleanUpPart (int band) noexcept
{
    // Nothing advances the stages' state while they do not run, so it needs clearing only once after they stop.
    const auto b = (size_t)band;
    if (! bandExtrasActive[b])
        return;
    bandExtrasActive[b] = false;

    for (auto& bank : channelBanks)
    {
        bank.detectorEnv[b] = 0.0f;
        bank.fastEnv[b] = 0.0f;
        bank.slowEnv[b] = 0.0f;
        bank.tubeInMs[b] = 0.0f;
        bank.tubeOutMs[b] = 0.0f;
        resetRegionFilters (bank, b);
    }
}

void TarnwellProcessor::detectorSilence (int band) noexcept
{
    const auto b = (size_t)band;
    // The levels go too: a band switched on again must not react to audio from before it fell silent.
    for (auto& bank : channelBanks)
    {
        resetRegionFilters (bank, b);
        bank.dcPrevIn[b] = 0.0f;
        bank.dcOut[b] = 0.0f;
        bank.detectorEnv[b] = 0.0f;
        bank.fastEnv[b] = 0.0f;
        bank.slowEnv[b] = 0.0f;
        bank.tubeInMs[b] = 0.0f;
        bank.tubeOutMs[b] = 0.0f;
    }
    bandExtrasActive[b] = false;
}
