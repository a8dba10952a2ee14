/*
 * Times fitBandsToCurve on random seven-band settings and prints the median, 90th percentile and
 * maximum in milliseconds. A run draws random bands, lets a case function build a target curve,
 * and perhaps weights, from their summed response, and then times the fit call alone. One
 * generator with a fixed seed feeds bands and cases in turn. An added or removed random draw
 * therefore shifts the inputs of the later runs, and figures from before and after no longer
 * compare.
 */
#include "bench/bench_registry.h"
#include "processor/curve_fit.h"
#include "processor/filter_design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

// Time of one fit with seven free bands at the editor's 160 log-spaced frequencies, 48 kHz.
namespace
{
constexpr double rate = 48000.0;
constexpr int gridSize = 160;
constexpr int runsPerScenario = 40;

std::vector<double> gridFrequencies()
{
    std::vector<double> f (gridSize);
    // Goes from 20 Hz at i = 0 to 20 * 1000 = 20000 Hz at i = 159, with a constant ratio between
    // neighbours.
    for (int i = 0; i < gridSize; ++i)
        f[(size_t)i] = 20.0 * std::pow (1000.0, i / (double)(gridSize - 1));
    return f;
}

// A low shelf, five bells and a high shelf, spread over the range with random settings.
BandArray randomPresentBands (std::mt19937& rng)
{
    std::uniform_real_distribution<float> gain (-9.0f, 9.0f), q (0.5f, 3.0f), wiggle (0.7f, 1.4f);
    const float centres[] = { 80.0f, 200.0f, 500.0f, 1200.0f, 3000.0f, 7000.0f, 12000.0f };

    BandArray bands;
    for (int b = 0; b < numBands; ++b)
    {
        auto& band = bands[(size_t)b];
        band.type = b == 0 ? BandType::lowShelf : (b == numBands - 1 ? BandType::highShelf : BandType::bell);
        band.on = true;
        // The highest centre can reach 12000 * 1.4 = 16800 Hz, still under half the rate.
        // Neighbours may swap order: 7000 can rise to 9800 while 12000 falls to 8400.
        band.freq = centres[b] * wiggle (rng);
        band.gainDb = gain (rng);
        band.q = isShelf (band.type) ? 0.71f : q (rng);
    }
    return bands;
}

// Adds decibels point by point, which matches multiplying the gains of filters in a chain.
std::vector<double> summedResponse (const BandArray& bands, const std::vector<double>& freqs)
{
    std::vector<double> sum (freqs.size(), 0.0), one;
    for (const auto& band : bands)
    {
        getBandResponseDb (band, freqs, rate, one);
        for (size_t i = 0; i < freqs.size(); ++i)
            sum[i] += one[i];
    }
    return sum;
}

struct Figures
{
    double median, p90;
};

Figures summarise (std::vector<double> ms)
{
    std::sort (ms.begin(), ms.end());
    // Rounds the rank down: with 40 sorted values the median is index 19 (from 19.5) and p90 index
    // 35 (from 35.1). The list must not be empty, or size() - 1 wraps.
    const auto at = [&] (double share) { return ms[(size_t)std::floor (share * (double)(ms.size() - 1))]; };
    return { at (0.5), at (0.9) };
}

template <typename MakeCase> void runScenario (const char* name, MakeCase makeCase)
{
    std::mt19937 rng (20240611u);
    const auto freqs = gridFrequencies();
    std::vector<double> ms;

    for (int run = 0; run < runsPerScenario; ++run)
    {
        auto bands = randomPresentBands (rng);
        // Fresh for each run; a case that leaves the weights empty makes the fit receive a null
        // pointer for them.
        std::vector<double> target, weights;
        makeCase (rng, bands, freqs, target, weights);

        const auto started = threadCpuSeconds();
        fitBandsToCurve (bands, freqs, target, rate, nullptr, weights.empty() ? nullptr : &weights);
        ms.push_back ((threadCpuSeconds() - started) * 1000.0);
    }

    const auto figures = summarise (ms);
    std::printf ("%s median: %.2f ms\n", name, figures.median);
    std::printf ("%s p90: %.2f ms\n", name, figures.p90);
    // summarise sorted its own copy, so ms is still in run order here and needs a search.
    std::printf ("%s max: %.2f ms\n", name, *std::max_element (ms.begin(), ms.end()));
}

// A pen line over a random stretch of the graph; elsewhere the target is the present curve.
void drawnLine (std::mt19937& rng, BandArray& bands, const std::vector<double>& freqs, std::vector<double>& target,
                std::vector<double>&)
{
    // The start is at most 120, so after clamping to 159 the line still spans 20 steps or more and
    // the division by to - from never meets zero.
    std::uniform_int_distribution<int> startIndex (0, gridSize - 40), length (20, 80);
    std::uniform_real_distribution<double> level (-12.0, 12.0);
    target = summedResponse (bands, freqs);
    const auto from = startIndex (rng);
    const auto to = std::min (gridSize - 1, from + length (rng));
    const auto a = level (rng), b = level (rng);
    for (int i = from; i <= to; ++i)
        target[(size_t)i] = a + (b - a) * (i - from) / (double)(to - from);
}

// A rub over a random stretch: 0 dB there at full weight, the present curve elsewhere at weight 0.1.
void flatten (std::mt19937& rng, BandArray& bands, const std::vector<double>& freqs, std::vector<double>& target,
              std::vector<double>& weights)
{
    std::uniform_int_distribution<int> startIndex (0, gridSize - 30), length (5, 30);
    target = summedResponse (bands, freqs);
    weights.assign (freqs.size(), 0.1);
    const auto from = startIndex (rng);
    const auto to = std::min (gridSize - 1, from + length (rng));
    for (int i = from; i <= to; ++i)
    {
        target[(size_t)i] = 0.0;
        weights[(size_t)i] = 1.0;
    }
}

const BenchRegistrar drawnLineFit ("fit drawn line", [] { runScenario ("fit drawn line", drawnLine); });
const BenchRegistrar flattenFit ("fit flatten", [] { runScenario ("fit flatten", flatten); });
} // namespace
