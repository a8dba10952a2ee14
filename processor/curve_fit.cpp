/*
 * Fits frequency, gain and Q of the free bands to a target curve in dB. fitBandsToCurve sums the
 * responses of the bands it must leave alone, lists the parameters that may move, and runs
 * optimiseFit from two starting points: the current settings and a fresh guess that
 * makeFreshFitStart reads from the curve. The result with the smaller error wins and is written
 * back, sorted by frequency within each shape.
 */
#include "processor/curve_fit.h"

#include "processor/filter_design.h"
#include "processor/fit_optimiser.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cuts, notches and band passes are not fitted; they go into the fixed sum instead.
bool isFitShape (BandType t) noexcept
{
    return t == BandType::bell || isShelf (t) || t == BandType::tilt;
}

void subtractResponse (std::vector<double>& residual, const BandSettings& band, const FitResidual& fit,
                       std::vector<double>& scratch)
{
    getBandResponseDb (band, fit.frequencies, fit.sampleRate, scratch);
    for (size_t i = 0; i < residual.size(); ++i)
        residual[i] -= scratch[i];
}

} // namespace

BandArray makeFreshFitStart (const BandArray& bands, const FitResidual& fit)
{
    auto start = bands;
    const auto n = fit.frequencies.size();

    std::vector<double> left (n), scratch;
    // left is what the free bands still have to supply. Each shelf or bell placed is subtracted,
    // so the next one works on the remainder. There must be at least one frequency, and front and
    // back stand for the low and high ends, so the list has to ascend.
    for (size_t i = 0; i < n; ++i)
        left[i] = fit.targetDb[i] - fit.fixedSumDb[i];

    for (const auto b : fit.freeBands)
    {
        auto& band = start[(size_t)b];
        band.on = true;
        band.q = 0.71f;

        if (band.type == BandType::lowShelf)
        {
            band.freq = 120.0f;
            band.gainDb = clampGainDb (left.front());
            subtractResponse (left, band, fit, scratch);
        }
        else if (band.type == BandType::highShelf)
        {
            band.freq = 6000.0f;
            band.gainDb = clampGainDb (left.back());
            subtractResponse (left, band, fit, scratch);
        }
        else if (band.type == BandType::tilt)
        {
            band.freq = 1000.0f;
            band.gainDb = 0.0f;
        }
    }

    for (const auto b : fit.freeBands)
    {
        auto& band = start[(size_t)b];
        if (band.type != BandType::bell)
            continue;

        // Finds the point furthest from 0 dB, of either sign; on a tie the lower index stays.
        size_t k = 0;
        for (size_t i = 1; i < n; ++i)
            if (std::abs (left[i]) > std::abs (left[k]))
                k = i;

        const auto peak = left[k];
        const auto half = 0.5 * std::abs (peak);
        const auto belongs = [&] (size_t i) { return left[i] * peak > 0.0 && std::abs (left[i]) > half; };

        // Around a 6 dB peak, the region grows to both sides while the remainder keeps its sign
        // and stays above 3 dB.
        auto lo = k;
        while (lo > 0 && belongs (lo - 1))
            --lo;
        auto hi = k;
        while (hi + 1 < n && belongs (hi + 1))
            ++hi;

        // The width N in octaves gives Q = sqrt (2^N) / (2^N - 1), about 1.41 for one octave. A
        // single-point region has width 0 and would divide by zero, so N is at least 0.15, which
        // gives a Q of about 9.6.
        const auto octaves = std::max (std::log2 (fit.frequencies[hi] / fit.frequencies[lo]), 0.15);
        const auto x = std::pow (2.0, octaves);

        band.freq = (float)fit.frequencies[k];
        band.gainDb = clampGainDb (peak);
        band.q = (float)juce::jlimit (0.1, 18.0, std::sqrt (x) / (x - 1.0));
        subtractResponse (left, band, fit, scratch);
    }

    return start;
}

bool compareByFrequency (const BandSettings& a, const BandSettings& b)
{
    return a.freq < b.freq;
}

void sortBandsByFrequency (std::vector<BandSettings>& bands)
{
    std::sort (bands.begin(), bands.end(), compareByFrequency);
}

float clampGainDb (double x)
{
    return (float)juce::jlimit (-18.0, 18.0, x);
}

void fitBandsToCurve (BandArray& bands, const std::vector<double>& frequencies, const std::vector<double>& targetDb,
                      double sampleRate, const bool* freeMask, const std::vector<double>* weights)
{
    const auto n = frequencies.size();

    FitResidual fit;
    fit.rootWeights.assign (n, 1.0);
    // Weights of the wrong length are ignored, and negative ones count as 0.
    if (weights != nullptr && weights->size() == n)
        for (size_t i = 0; i < n; ++i)
            fit.rootWeights[i] = std::sqrt (std::max ((*weights)[i], 0.0));

    for (int b = 0; b < numBands; ++b)
        if (isFitShape (bands[(size_t)b].type) && (freeMask == nullptr || freeMask[b]))
            fit.freeBands.push_back (b);

    // With nothing to fit or mismatched input, the bands stay as they were.
    if (fit.freeBands.empty() || n == 0 || targetDb.size() != n)
        return;

    fit.frequencies = frequencies;
    fit.sampleRate = sampleRate;
    fit.targetDb = targetDb;
    fit.fixedSumDb.assign (n, 0.0);

    std::vector<double> response;
    for (int b = 0; b < numBands; ++b)
    {
        if (std::find (fit.freeBands.begin(), fit.freeBands.end(), b) != fit.freeBands.end())
            continue;
        getBandResponseDb (bands[(size_t)b], frequencies, sampleRate, response);
        for (size_t i = 0; i < n; ++i)
            fit.fixedSumDb[i] += response[i];
    }

    for (const auto b : fit.freeBands)
    {
        fit.parameters.push_back ({ b, FitParameter::logFrequency });
        fit.parameters.push_back ({ b, FitParameter::gain });
        if (bands[(size_t)b].type != BandType::tilt)
            fit.parameters.push_back ({ b, FitParameter::logQ });
    }

    // Bands that are off enter this start at 0 dB, so their stored gain does not shape it.
    auto continuing = bands;
    for (const auto b : fit.freeBands)
        if (! continuing[(size_t)b].on)
            continuing[(size_t)b].gainDb = 0.0f;

    const auto fresh = makeFreshFitStart (bands, fit);

    const auto continuingResult = optimiseFit (fit, continuing);
    const auto freshResult = optimiseFit (fit, fresh);
    // On equal errors, the result from the current settings is kept.
    const auto& best = freshResult.error < continuingResult.error ? freshResult : continuingResult;

    const auto entry = bands;
    for (const auto b : fit.freeBands)
    {
        const auto& fitted = best.bands[(size_t)b];
        // A band that was off is left untouched if the fit gives it, say, 0.15 dB, while a band
        // already on keeps even a small gain.
        if (! entry[(size_t)b].on && std::abs (fitted.gainDb) < 0.2f)
            continue;
        bands[(size_t)b] = fitted;
        bands[(size_t)b].on = true;
    }

    // Within each shape, lower band numbers take the lower frequencies.
    for (int type = 0; type < numBandTypes; ++type)
    {
        std::vector<int> slots;
        std::vector<BandSettings> records;
        for (const auto b : fit.freeBands)
        {
            const auto& band = bands[(size_t)b];
            if ((int)band.type == type && band.on)
            {
                slots.push_back (b);
                records.push_back (band);
            }
        }

        // slots ascends, so bells in bands 1 and 4 fitted at 3000 and 200 Hz end up with 200 Hz in
        // band 1. Whole records move, so settings that were not fitted travel along.
        sortBandsByFrequency (records);
        for (size_t i = 0; i < slots.size(); ++i)
            bands[(size_t)slots[i]] = records[i];
    }
}
