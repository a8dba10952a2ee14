#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// Band shapes, in the order of every shape choice list.
enum class BandType : std::int32_t
{
    bell = 0,
    lowShelf = 1,
    highShelf = 2,
    lowCut = 3,
    highCut = 4,
    notch = 5,
    bandPass = 6,
    tilt = 7
};

// Cut slopes; a cut runs index + 1 sections, brickwall runs eight.
enum class SlopeChoice : std::int32_t
{
    slope12 = 0,
    slope24 = 1,
    slope36 = 2,
    slope48 = 3,
    brickwall = 4
};

constexpr int numBands = 7;
constexpr int numBandTypes = 8;
constexpr int maxBandStages = 8;

// One band as the engine, the response maths, the fitter and the editor see it.
struct BandSettings
{
    BandType type = BandType::bell;
    bool on = false;
    float freq = 1000.0f;
    float gainDb = 0.0f;
    float q = 0.71f;
    std::int32_t stages = 1;
    bool brickwall = false;
    bool dyn = false;
    float threshDb = -24.0f;
    float rangeDb = -6.0f;
    float tube = 0.0f;
    float punch = 0.0f;
};

using BandArray = std::array<BandSettings, numBands>;

juce::String bandParamID (const char* stem, int bandIndex);
juce::String bandTypeName (int type);

inline bool isShelf (BandType t) noexcept
{
    return t == BandType::lowShelf || t == BandType::highShelf;
}
inline bool isCut (BandType t) noexcept
{
    return t == BandType::lowCut || t == BandType::highCut;
}
inline bool hasDetectorStages (BandType t) noexcept
{
    return t == BandType::bell || isShelf (t);
}
inline bool usesGain (BandType t) noexcept
{
    return hasDetectorStages (t) || t == BandType::tilt;
}

// The Q range of a shape: shelves 0.25..2.5, cuts 0.3..6, others 0.1..18.
juce::Range<float> qRangeFor (BandType t) noexcept;

// Limits q to the range of the shape: below the low bound gives the low bound, else min (q, high).
float clampQForType (BandType t, float q) noexcept;
