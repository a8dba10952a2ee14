#include "processor/filter_design.h"

BiquadCoeffs makeBandCoefficients (const BandSettings&, double, int) { return {}; }
BiquadCoeffs makeBandDetectorFilter (const BandSettings&, double) { return {}; }
BiquadCoeffs makeAuxBandFilter (const BandSettings&, double, int) { return {}; }
void setNormalisedCoefficients (juce::dsp::IIR::Coefficients<double>&, const BiquadCoeffs&) {}
void setFilterCoefficients (juce::dsp::IIR::Filter<double>&, const BiquadCoeffs&) {}
double getBiquadMagnitude (const BiquadCoeffs&, double, double) { return 1.0; }
double getBandMagnitude (const BandSettings&, double, double) { return 1.0; }
void getBandResponseDb (const BandSettings&, const std::vector<double>& freqs, double, std::vector<double>& out)
{
    out.assign (freqs.size(), 0.0);
}
