#pragma once

#include "processor/band_model.h"
#include "processor/fit_optimiser.h"

#include <vector>

// True when a lies below b in frequency.
bool compareByFrequency (const BandSettings& a, const BandSettings& b);

// Ascending frequency; records of equal frequency in no particular order.
void sortBandsByFrequency (std::vector<BandSettings>& bands);

// x limited to -18..18 dB.
float clampGainDb (double x);

// A starting guess made from the target alone: shelves from what is left at the two ends, tilt flat at
// 1 kHz, then each bell on the largest peak still left, as wide as the part above half its height.
BandArray makeFreshFitStart (const BandArray& bands, const FitResidual& fit);

// Moves the free bands (bell, shelves and tilt; only those the mask allows when one is given) so that the
// summed response of all seven bands follows targetDb at the given frequencies. Weights count only when
// there is one per frequency. bands is left untouched when there is nothing to fit.
void fitBandsToCurve (BandArray& bands, const std::vector<double>& frequencies, const std::vector<double>& targetDb,
                      double sampleRate, const bool* freeMask, const std::vector<double>* weights);
