/*
 * Adds up band responses in dB over a shared frequency grid, which matches multiplying the
 * magnitudes of filters in series. summedDb evaluates every band at the same fixed rate of 48 kHz.
 */
#pragma once

// Shared helpers of the fit tests: log-spaced grids, band records and summed responses.
#include "processor/band_model.h"
#include "processor/filter_design.h"

#include <cmath>
#include <vector>

namespace fittest
{
inline constexpr double rate = 48000.0;

inline std::vector<double> logGrid (int n)
{
    std::vector<double> f ((size_t)n);
    // Neighbouring points differ by a constant ratio: n = 4 gives 20, 200, 2000 and 20000 Hz. n
    // must be at least 2.
    for (int i = 0; i < n; ++i)
        f[(size_t)i] = 20.0 * std::pow (1000.0, i / (double)(n - 1));
    return f;
}

inline BandSettings band (BandType type, float freq, float gainDb, float q, bool on = true)
{
    BandSettings b;
    b.type = type;
    b.on = on;
    b.freq = freq;
    b.gainDb = gainDb;
    b.q = q;
    return b;
}

inline std::vector<double> summedDb (const BandArray& bands, const std::vector<double>& freqs)
{
    std::vector<double> sum (freqs.size(), 0.0), one;
    for (const auto& b : bands)
    {
        getBandResponseDb (b, freqs, rate, one);
        for (size_t i = 0; i < freqs.size(); ++i)
            sum[i] += one[i];
    }
    return sum;
}
} // namespace fittest
