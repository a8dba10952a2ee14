#include "processor/detector_stages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float dbToGain (float db)
{
    return std::pow (10.0f, db / 20.0f);
}
} // namespace

TEST (DetectorMaths, EnvelopeRisesWithAttackAndFallsWithRelease)
{
    float env = 0.5f;
    EXPECT_FLOAT_EQ (followEnvelope (1.0f, env, 0.25f, 0.1f), 0.625f);
    EXPECT_FLOAT_EQ (env, 0.625f);
    EXPECT_FLOAT_EQ (followEnvelope (0.0f, env, 0.25f, 0.1f), 0.5625f);
    EXPECT_FLOAT_EQ (followEnvelope (0.5625f, env, 0.25f, 0.1f), 0.5625f);
}

TEST (DetectorMaths, TimeConstantReachesTwoThirdsAfterItsTime)
{
    for (const float rate : { 44100.0f, 48000.0f, 768000.0f })
    {
        const timeConstantCoeff coeff{ rate };
        EXPECT_FLOAT_EQ (coeff (0.005f), 1.0f - std::exp (-1.0f / (0.005f * rate)));

        float env = 0.0f;
        const int samples = (int)std::lround (0.005 * rate);
        for (int i = 0; i < samples; ++i)
            followEnvelope (1.0f, env, coeff (0.005f), coeff (0.15f));
        EXPECT_NEAR (env, 1.0f - std::exp (-1.0f), 2.0e-3f) << rate;
    }
}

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

    EXPECT_GT (std::abs (tubeCurve (1.0f) + tubeCurve (-1.0f)), 0.05f);

    const float k0 = std::tanh (0.3f);
    const float k1 = 1.0f / (1.0f - k0 * k0);
    EXPECT_NEAR (tubeCurve (50.0f), (1.0f - k0) * k1, 1.0e-5f);
    EXPECT_NEAR (tubeCurve (-50.0f), (-1.0f - k0) * k1, 1.0e-5f);
}

TEST (DetectorMaths, DynamicGainChangeAgainstThreshold)
{
    struct Case
    {
        float levelDb, threshDb, rangeDb, expected, tolerance;
    };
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

TEST (DetectorMaths, TransientEmphasisBounds)
{
    const float slow = 0.01f;
    const float fast20dBAbove = 0.1f;
    EXPECT_NEAR (transientEmphasis (fast20dBAbove, slow, 1.0f), 5.248f, 2.0e-3f);
    EXPECT_NEAR (transientEmphasis (fast20dBAbove, slow, -1.0f), 0.1905f, 2.0e-4f);
    EXPECT_NEAR (transientEmphasis (dbToGain (-6.0f) * slow, slow * 0.1f, 0.5f), dbToGain (0.8f * 0.5f * 14.0f),
                 5.0e-3f);

    // No emphasis without an attack: equal envelopes, falling levels, silence.
    EXPECT_FLOAT_EQ (transientEmphasis (0.3f, 0.3f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (transientEmphasis (0.01f, 0.3f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (transientEmphasis (0.0f, 0.0f, -1.0f), 1.0f);
}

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
