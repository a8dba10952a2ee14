#pragma once

#include "processor/band_model.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

using BiquadFilter = juce::dsp::IIR::Filter<double>;

// The biquad sections of one band on one channel.
struct BandCascade
{
    std::array<BiquadFilter, maxBandStages> sections;
};

// What one channel needs for the seven bands.
struct ChannelFilterBank
{
    std::array<BandCascade, numBands> cascades;
    std::array<BiquadFilter, numBands> detectorFilters;
    std::array<BiquadFilter, numBands> tubeFilters;
    std::array<BiquadFilter, numBands> sidechainFilters;
    std::array<float, numBands> detectorEnv{};
    std::array<float, numBands> fastEnv{};
    std::array<float, numBands> slowEnv{};
    std::array<float, numBands> dcPrevIn{};
    std::array<float, numBands> dcOut{};
    std::array<float, numBands> tubeInMs{};
    std::array<float, numBands> tubeOutMs{};
};

// Two sections in series through which a soloed band's region is heard.
struct SoloFilterPair
{
    std::array<BiquadFilter, 2> stages;
};
