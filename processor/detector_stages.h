#pragma once

#include <cmath>

// Envelope follower: attack coefficient while x rises above env, release otherwise.
inline float followEnvelope (const float& x, float& env, float attack, float release) noexcept
{
    env = env + (x - env) * (x > env ? attack : release);
    return env;
}

// One-pole coefficient for a time constant at the processing rate.
struct timeConstantCoeff
{
    float rate;
    float operator() (float seconds) const noexcept { return 1.0f - std::exp (-1.0f / (seconds * rate)); }
};

// Level-matched saturation curve: through 0 with slope 1, asymmetric about 0.
float tubeCurve (float x) noexcept;

// Dynamic gain change in dB for a detected level (linear) against a threshold; approaches rangeDb far above it.
float dynamicGainChangeDb (float level, float threshDb, float rangeDb) noexcept;

// Gain factor on a band region's attacks from its fast and slow envelopes; punch in -1..1.
float transientEmphasis (float fastEnv, float slowEnv, float punch) noexcept;

// Saturation drive (up to +24 dB) and wet amount for a tube setting in 0..1.
float tubeDriveFor (float tube) noexcept;
float tubeMixFor (float tube) noexcept;

// Coefficients of the detector stages, made once per engine call.
struct DetectorCoeffs
{
    float attack = 0, release = 0;
    float fastAttack = 0, fastRelease = 0;
    float slowAttack = 0, slowRelease = 0;
    float dcPole = 0;
    float meanSquare = 0;
};

DetectorCoeffs makeDetectorCoeffs (double processingRate) noexcept;

// What the control part decided for one band in one control step.
struct DetectorStep
{
    bool run = false;
    bool dynActive = false;
    bool tubeActive = false;
    bool transientActive = false;
    float gain = 1.0f;
    float drive = 1.0f;
    float tubeMix = 0.0f;
    float punch = 0.0f;
};
