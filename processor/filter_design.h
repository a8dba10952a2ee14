#pragma once

#include "processor/band_model.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// One unnormalised biquad section.
struct BiquadCoeffs
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
};

BiquadCoeffs makeBandCoefficients (const BandSettings& band, double sampleRate, int stage);
BiquadCoeffs makeBandDetectorFilter (const BandSettings& band, double sampleRate);
BiquadCoeffs makeAuxBandFilter (const BandSettings& band, double sampleRate, int stage);

void setNormalisedCoefficients (juce::dsp::IIR::Coefficients<double>& coefficients, const BiquadCoeffs& c);
void setFilterCoefficients (juce::dsp::IIR::Filter<double>& filter, const BiquadCoeffs& c);

double getBiquadMagnitude (const BiquadCoeffs& c, double freq, double sampleRate);
double getBandMagnitude (const BandSettings& band, double freq, double sampleRate);
void getBandResponseDb (const BandSettings& band, const std::vector<double>& freqs, double sampleRate,
                        std::vector<double>& out);
