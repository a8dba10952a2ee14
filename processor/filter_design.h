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

// cos w, sin w, cos 2w and sin 2w for w = -2 pi freq / sampleRate: what a section's magnitude needs of
// the frequency.
struct BiquadTerms
{
    double c = 1.0, s = 0.0, c2 = 1.0, s2 = 0.0;
};

BiquadTerms getBiquadTerms (double freq, double sampleRate);
double getBiquadMagnitude (const BiquadCoeffs& c, const BiquadTerms& terms);
double getBiquadMagnitude (const BiquadCoeffs& c, double freq, double sampleRate);
double getBandMagnitude (const BandSettings& band, double freq, double sampleRate);
void getBandResponseDb (const BandSettings& band, const std::vector<double>& freqs, double sampleRate,
                        std::vector<double>& out);

// A frequency list with its terms worked out once, for many responses over the same frequencies.
struct ResponseGrid
{
    double sampleRate = 48000.0;
    std::vector<BiquadTerms> terms;
};

ResponseGrid makeResponseGrid (const std::vector<double>& freqs, double sampleRate);

// The same values as getBandResponseDb at the grid's frequencies and rate.
void getBandResponseDb (const BandSettings& band, const ResponseGrid& grid, std::vector<double>& out);
