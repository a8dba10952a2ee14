/*
 * Tests the curve fit, which changes bell, shelf and tilt bands in place until their summed
 * response in dB follows a target, and the fresh start it derives from that target. Targets often
 * come from known bands through summedDb on a log grid, so the right answer is known beforehand.
 * Tests then compare either the settings, exactly, or the curves, by their RMS difference. The fit
 * tries a run from the present settings and one from the fresh start, and several tests depend on
 * which of them wins.
 */
#include "processor/curve_fit.h"
#include "processor/filter_design.h"

#include "fit_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace
{
using namespace fittest;

// Both curves must have the same length, and an empty one would divide by zero. Differences of 3
// and 4 dB give the root of 12.5, about 3.54 dB.
double rmsDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    auto sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt (sum / (double)a.size());
}

// Compares without tolerance, because a band the fit leaves alone must keep its exact values. dyn
// and tube do not shape the fit but have to stay with their band.
void expectSameBands (const BandArray& a, const BandArray& b)
{
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].type, b[i].type) << "band " << i;
        EXPECT_EQ (a[i].on, b[i].on) << "band " << i;
        EXPECT_EQ (a[i].freq, b[i].freq) << "band " << i;
        EXPECT_EQ (a[i].gainDb, b[i].gainDb) << "band " << i;
        EXPECT_EQ (a[i].q, b[i].q) << "band " << i;
        EXPECT_EQ (a[i].dyn, b[i].dyn) << "band " << i;
        EXPECT_EQ (a[i].tube, b[i].tube) << "band " << i;
    }
}

// Seven bands that no fit moves.
BandArray offNotches()
{
    // A notch is not a type the fit can move, so a test that overwrites one or two slots knows
    // exactly which bands are free.
    BandArray bands;
    for (auto& b : bands)
        b.type = BandType::notch;
    return bands;
}

// The residual fitBandsToCurve would build, for looking at its fresh start.
FitResidual residualFor (const BandArray& bands, const std::vector<double>& freqs, const std::vector<double>& target)
{
    // All points weigh the same here. The target must have one value per frequency.
    FitResidual r;
    r.frequencies = freqs;
    r.sampleRate = rate;
    r.targetDb = target;
    r.rootWeights.assign (freqs.size(), 1.0);
    r.fixedSumDb.assign (freqs.size(), 0.0);
    std::vector<double> one;
    for (int b = 0; b < numBands; ++b)
    {
        const auto t = bands[(size_t)b].type;
        // The type alone decides whether a band is free. An off bell counts as free too, since the
        // fit may switch it on; the other types go into the fixed sum.
        if (t == BandType::bell || isShelf (t) || t == BandType::tilt)
        {
            r.freeBands.push_back (b);
            continue;
        }
        // The response of a fixed band is added up once in dB, so the free bands only have to
        // supply the remainder of the target.
        getBandResponseDb (bands[(size_t)b], freqs, rate, one);
        for (size_t i = 0; i < freqs.size(); ++i)
            r.fixedSumDb[i] += one[i];
    }
    return r;
}
} // namespace

// Five inputs that leave the fit nothing to do. The bands must come back exactly as they went in,
// without an error.
TEST (CurveFit, NothingToFitLeavesTheBandsAlone)
{
    const auto freqs = logGrid (160);
    // A flat 6 dB target would draw a free band away from its settings, so unchanged bands show
    // that no fit took place.
    const std::vector<double> bumpy (freqs.size(), 6.0);

    BandArray fixedOnly;
    const BandType fixedTypes[] = { BandType::lowCut, BandType::highCut, BandType::notch, BandType::bandPass };
    // Alternates on and off bands, because neither state may make a fixed type movable.
    for (int b = 0; b < numBands; ++b)
        fixedOnly[(size_t)b] = band (fixedTypes[b % 4], 100.0f * (float)(b + 1), 0.0f, 1.0f, b % 2 == 0);

    BandArray mixed;
    mixed[0] = band (BandType::bell, 500.0f, 2.0f, 1.0f);
    mixed[1] = band (BandType::lowCut, 40.0f, 0.0f, 0.71f);
    mixed[2] = band (BandType::highShelf, 8000.0f, 0.0f, 0.71f, false);

    const bool noneFree[numBands] = {};
    // Frees slot 1, the low cut. A true entry permits a move only for a type that can be fitted.
    const bool onlyTheCut[numBands] = { false, true, false, false, false, false, false };

    struct Case
    {
        const char* what;
        BandArray bands;
        std::vector<double> freqs, target;
        const bool* mask;
    };
    const Case cases[] = {
        { "only cuts, notches and band passes", fixedOnly, freqs, bumpy, nullptr },
        { "a mask with every entry false", mixed, freqs, bumpy, noneFree },
        { "a mask that frees only a cut", mixed, freqs, bumpy, onlyTheCut },
        { "no frequencies", mixed, {}, {}, nullptr },
        { "a target of the wrong length", mixed, freqs, std::vector<double> (10, 6.0), nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The fit writes into its argument, so the case keeps the original for the comparison.
        auto bands = c.bands;
        fitBandsToCurve (bands, c.freqs, c.target, rate, c.mask, nullptr);
        expectSameBands (bands, c.bands);
    }
}

TEST (CurveFit, OffBandsStayOffUnlessTheFitNeedsThem)
{
    const auto freqs = logGrid (160);
    BandArray bands;
    bands[0] = band (BandType::bell, 300.0f, 5.0f, 1.0f);
    bands[1] = band (BandType::bell, 1234.0f, 7.0f, 3.3f, false);
    // A value the fit does not set, used below to check that switching the band on does not reset
    // it.
    bands[1].tube = 0.25f;

    // The present curve asks nothing of the off band: it keeps its old values and stays off.
    {
        auto fitted = bands;
        // The target is the curve the bands already produce, so the error starts at zero. The off
        // bell must return with 1234 Hz, 7 dB and Q 3.3 and not with values tried on the way.
        fitBandsToCurve (fitted, freqs, summedDb (bands, freqs), rate, nullptr, nullptr);
        expectSameBands (fitted, bands);
    }

    // A bump that only the off band can make switches it on with fitted values.
    {
        auto truth = bands;
        truth[1] = band (BandType::bell, 3000.0f, 6.0f, 2.0f);
        // Slots 0 and 1 alone may move, and slot 0 is needed for the bell at 300 Hz, so the bump
        // at 3 kHz is left to the off band.
        const bool firstTwo[numBands] = { true, true, false, false, false, false, false };
        auto fitted = bands;
        fitBandsToCurve (fitted, freqs, summedDb (truth, freqs), rate, firstTwo, nullptr);
        // A band that is switched on has to contribute at least 0.2 dB. The curves are compared
        // and not the settings, since the match may be reached with slightly different values.
        EXPECT_TRUE (fitted[1].on);
        EXPECT_GE (std::abs (fitted[1].gainDb), 0.2f);
        EXPECT_LT (rmsDifference (summedDb (fitted, freqs), summedDb (truth, freqs)), 0.05);
        EXPECT_EQ (fitted[1].tube, 0.25f);
    }
}

TEST (CurveFit, EqualErrorsKeepTheContinuingRun)
{
    // A flat tilt on a flat target: both runs end at zero error; only the continuing one keeps Q 5.
    const auto freqs = logGrid (160);
    BandArray bands;
    // With 0 dB of gain a tilt is flat at any Q, so the error cannot tell the runs apart. A fresh
    // start would set Q 0.71, so a Q of 5 shows that a tie goes to the present settings.
    bands[3] = band (BandType::tilt, 1000.0f, 0.0f, 5.0f);
    auto fitted = bands;
    fitBandsToCurve (fitted, freqs, std::vector<double> (freqs.size(), 0.0), rate, nullptr, nullptr);
    expectSameBands (fitted, bands);
}

// After a fit, free bands of one type are put in rising frequency order within the slots they
// already occupy. Here the bells in slots 0 and 2 change places, as do the low shelves in slots 1
// and 3.
TEST (CurveFit, SameShapeBandsEndInFrequencyOrder)
{
    const auto freqs = logGrid (160);
    BandArray bands;
    bands[0] = band (BandType::bell, 2000.0f, 6.0f, 1.0f);
    // dyn and tube mark this band, to show that a reorder moves the whole band and not just its
    // frequency, gain and Q.
    bands[0].dyn = true;
    bands[0].tube = 0.4f;
    bands[1] = band (BandType::lowShelf, 800.0f, 3.0f, 0.71f);
    bands[2] = band (BandType::bell, 300.0f, -4.0f, 2.0f);
    bands[3] = band (BandType::lowShelf, 100.0f, -2.0f, 1.2f);
    // At 50 Hz this bell would come first if it took part in the sort. Held by the mask, it must
    // stay in slot 4.
    bands[4] = band (BandType::bell, 50.0f, 3.0f, 1.0f); // held by the mask
    bands[5] = band (BandType::highCut, 15000.0f, 0.0f, 0.71f);
    const bool mask[numBands] = { true, true, true, true, false, true, true };

    auto fitted = bands;
    // The target is the present curve, so the fit has no reason to change a value and only the
    // order can differ.
    fitBandsToCurve (fitted, freqs, summedDb (bands, freqs), rate, mask, nullptr);

    auto expected = bands;
    expected[0] = bands[2];
    expected[2] = bands[0];
    expected[1] = bands[3];
    expected[3] = bands[1];
    expectSameBands (fitted, expected);
}

// Calls the start directly, without a fit after it, so the values can be checked exactly. What
// matters is the target and the types; the old frequency, gain and Q of free bands are discarded.
TEST (CurveFit, FreshStartFromTheTarget)
{
    // One frequency: a bell on it with the narrowest starting width.
    {
        auto bands = offNotches();
        bands[2] = band (BandType::bell, 1000.0f, 0.0f, 1.0f, false);
        const auto r = residualFor (bands, { 2500.0 }, { 7.5 });
        const auto start = makeFreshFitStart (bands, r);
        EXPECT_TRUE (start[2].on);
        EXPECT_EQ (start[2].freq, 2500.0f);
        EXPECT_EQ (start[2].gainDb, 7.5f);
        // A single point has no measurable width, so the minimum applies. With x = 2^0.15, a width
        // of 0.15 octaves, sqrt(x) / (x - 1) is 1.0534 / 0.1096, or 9.61.
        EXPECT_NEAR (start[2].q, 9.61f, 0.005f);
    }

    // Shelves from what is left at the two ends, in band order; tilt flat at 1 kHz; cuts untouched.
    {
        const auto freqs = logGrid (100);
        std::vector<double> target (freqs.size(), 0.0);
        // Only the two end points differ from zero. 25 dB is more than a band can reach, so the
        // low end also tests the clamp.
        target.front() = 25.0;
        target.back() = -4.0;

        BandArray bands;
        bands[1] = band (BandType::highShelf, 500.0f, 0.0f, 2.0f);
        bands[2] = band (BandType::tilt, 200.0f, 5.0f, 4.0f);
        bands[3] = band (BandType::lowShelf, 5000.0f, 0.0f, 2.0f, false);
        bands[4] = band (BandType::lowCut, 20.0f, 0.0f, 0.71f, false);
        for (const auto b : { 0, 5, 6 })
            bands[(size_t)b].type = BandType::notch;

        // The high shelf comes first in band order and takes the -4 dB at the top end exactly. The
        // low shelf takes what then remains at the bottom, close to 25 dB, limited to 18. Both
        // give up their old frequencies for fixed ones, 6000 and 120 Hz.
        const auto start = makeFreshFitStart (bands, residualFor (bands, freqs, target));
        EXPECT_EQ (start[1].freq, 6000.0f);
        EXPECT_EQ (start[1].gainDb, -4.0f);
        EXPECT_EQ (start[1].q, 0.71f);
        EXPECT_EQ (start[3].freq, 120.0f);
        EXPECT_EQ (start[3].gainDb, 18.0f);
        EXPECT_TRUE (start[3].on);
        EXPECT_EQ (start[2].freq, 1000.0f);
        EXPECT_EQ (start[2].gainDb, 0.0f);
        EXPECT_EQ (start[2].q, 0.71f);
        EXPECT_FALSE (start[4].on);
        EXPECT_EQ (start[4].freq, 20.0f);
    }

    // Bells in band order, each on the largest peak the bands before it left; the first of equal peaks wins.
    {
        const auto freqs = logGrid (100);
        std::vector<double> target (freqs.size(), 0.0);
        // Two single-point peaks of equal height and opposite sign: size decides, not sign, and
        // the lower index goes first.
        target[30] = 10.0;
        target[60] = -10.0;
        auto bands = offNotches();
        bands[2] = band (BandType::bell, 100.0f, 0.0f, 3.0f, false);
        bands[5] = band (BandType::bell, 100.0f, 0.0f, 3.0f, false);

        // Band 2 takes index 30 exactly. Band 5 sees the target minus that bell, whose skirt is
        // almost flat at index 60, hence the 0.05 dB of tolerance on its gain.
        const auto start = makeFreshFitStart (bands, residualFor (bands, freqs, target));
        EXPECT_EQ (start[2].freq, (float)freqs[30]);
        EXPECT_EQ (start[2].gainDb, 10.0f);
        EXPECT_EQ (start[5].freq, (float)freqs[60]);
        EXPECT_NEAR (start[5].gainDb, -10.0f, 0.05f);
        EXPECT_TRUE (start[5].on);
    }

    // A lone plateau: the bell spans the points above half its height.
    {
        const auto freqs = logGrid (100);
        std::vector<double> target (freqs.size(), 0.0);
        for (int i = 30; i <= 40; ++i)
            target[(size_t)i] = -8.0;
        // This point makes the peak -9 dB, so half its height is 4.5 dB. The points at -8 lie
        // above that and count, while index 29 at -4 does not, so the width runs from index 30 to
        // 40.
        target[35] = -9.0;
        target[29] = -4.0;
        auto bands = offNotches();
        bands[6] = band (BandType::bell, 100.0f, 0.0f, 3.0f);
        const auto start = makeFreshFitStart (bands, residualFor (bands, freqs, target));
        // x is the ratio of the two edge frequencies, and sqrt(x) / (x - 1) turns it into a Q.
        // Edges one octave apart, x = 2, would give about 1.41.
        const auto x = std::pow (2.0, std::log2 (freqs[40] / freqs[30]));
        EXPECT_EQ (start[6].freq, (float)freqs[35]);
        EXPECT_EQ (start[6].gainDb, -9.0f);
        EXPECT_NEAR (start[6].q, std::sqrt (x) / (x - 1.0), 1e-5);
    }
}

// The Q of a tilt is not fitted. It can only be the 3 of the present settings or the 0.71 of the
// fresh start, depending on which run ended with the smaller error, so both are accepted.
TEST (CurveFit, TiltMovesInFrequencyAndGainOnly)
{
    const auto freqs = logGrid (160);
    BandArray bands, truth;
    bands[0] = band (BandType::tilt, 1000.0f, 0.0f, 3.0f);
    truth[0] = band (BandType::tilt, 3000.0f, 8.0f, 3.0f);
    const bool onlyTheTilt[numBands] = { true, false, false, false, false, false, false };
    auto fitted = bands;
    fitBandsToCurve (fitted, freqs, summedDb (truth, freqs), rate, onlyTheTilt, nullptr);
    EXPECT_NEAR (fitted[0].freq, 3000.0f, 3.0f);
    EXPECT_NEAR (fitted[0].gainDb, 8.0f, 0.01f);
    EXPECT_TRUE (juce::exactlyEqual (fitted[0].q, 3.0f) || juce::exactlyEqual (fitted[0].q, 0.71f)) << fitted[0].q;
}

// Weights must not break a fit: a list of the wrong length is ignored as a whole, and a negative
// weight counts as zero.
TEST (CurveFit, WeightsOfTheWrongLengthOrBelowZero)
{
    const auto freqs = logGrid (160);
    BandArray bands;
    bands[0] = band (BandType::bell, 400.0f, 0.0f, 1.0f);
    bands[1] = band (BandType::highShelf, 4000.0f, 2.0f, 0.71f);
    std::vector<double> target (freqs.size());
    // The sine runs from 0 to 7.95 radians, a little over one full wave. The first 60 points reach
    // 2.95 radians and so hold nearly the whole first hump, which the weights below remove.
    for (size_t i = 0; i < target.size(); ++i)
        target[i] = 5.0 * std::sin ((double)i * 0.05);

    // Starts each time from a copy of the same bands, so the weights are the only difference
    // between two results.
    const auto fitWith = [&] (const std::vector<double>* weights)
    {
        auto b = bands;
        fitBandsToCurve (b, freqs, target, rate, nullptr, weights);
        return b;
    };

    // One entry too short for the grid. The result must equal that of a fit without weights.
    const std::vector<double> wrongLength (freqs.size() - 1, 5.0);
    expectSameBands (fitWith (&wrongLength), fitWith (nullptr));

    std::vector<double> negative (freqs.size(), 1.0), zero (freqs.size(), 1.0);
    for (size_t i = 0; i < 60; ++i)
    {
        negative[i] = -3.0;
        zero[i] = 0.0;
    }
    // Exact equality is possible because the fit gives the same result for the same input.
    const auto withZero = fitWith (&zero);
    expectSameBands (fitWith (&negative), withZero);

    // And a weight of zero really frees those points: they are not what the fit followed.
    const auto unweighted = fitWith (nullptr);
    EXPECT_FALSE (juce::exactlyEqual (withZero[0].freq, unweighted[0].freq) &&
                  juce::exactlyEqual (withZero[0].gainDb, unweighted[0].gainDb));
}

// The targets cannot be reached, which pushes the fit against its limits. Whatever error remains,
// the settings must stay inside the parameter ranges.
TEST (CurveFit, ResultsStayInsideEveryRange)
{
    const auto freqs = logGrid (160);
    BandArray bands;
    bands[0] = band (BandType::lowShelf, 100.0f, 0.0f, 0.71f);
    bands[1] = band (BandType::bell, 300.0f, 0.0f, 1.0f, false);
    bands[2] = band (BandType::bell, 1000.0f, 0.0f, 1.0f);
    bands[3] = band (BandType::tilt, 1000.0f, 0.0f, 0.71f);
    bands[4] = band (BandType::bell, 5000.0f, 0.0f, 1.0f);
    bands[5] = band (BandType::highShelf, 8000.0f, 0.0f, 0.71f);
    bands[6] = band (BandType::bell, 15000.0f, 0.0f, 10.0f);

    std::vector<std::vector<double>> targets;
    // Flat curves of 60 and -60 dB drive the gains to their ends.
    targets.emplace_back (freqs.size(), 60.0);
    targets.emplace_back (freqs.size(), -60.0);
    targets.emplace_back (freqs.size(), 0.0);
    // Neighbouring points jump between 40 and -40 dB, a shape no band can follow, which strains
    // frequency and Q.
    for (size_t i = 0; i < freqs.size(); ++i)
        targets.back()[i] = (i % 2 == 0 ? 40.0 : -40.0);
    targets.emplace_back (freqs.size(), 0.0);
    // Extreme values of opposite sign at the two edges pull bands towards the ends of the
    // frequency range.
    targets.back().front() = 100.0;
    targets.back().back() = -100.0;

    for (const auto& target : targets)
    {
        auto fitted = bands;
        fitBandsToCurve (fitted, freqs, target, rate, nullptr, nullptr);
        for (const auto& b : fitted)
        {
            EXPECT_GE (b.freq, 20.0f);
            EXPECT_LE (b.freq, 20000.0f);
            EXPECT_GE (b.gainDb, -18.0f);
            EXPECT_LE (b.gainDb, 18.0f);
            // The Q limits depend on the band's type, unlike those for frequency and gain.
            EXPECT_GE (b.q, qRangeFor (b.type).getStart());
            EXPECT_LE (b.q, qRangeFor (b.type).getEnd());
        }
    }
}

TEST (CurveFit, MatchesTargetsMadeFromKnownBands)
{
    // Seeded random settings of one to seven bell and shelf bands; the fit starts from the same shapes,
    // switched off and spread over the range, with off bells in the unused slots.
    const auto freqs = logGrid (160);
    // The seed fixes the generator's sequence, but the standard does not fix how distributions use
    // it, so the exact count of matches can vary between standard libraries.
    std::mt19937 rng (7301u);
    std::uniform_int_distribution<int> count (1, numBands), shape (0, 2);
    std::uniform_real_distribution<double> logFreq (std::log (30.0), std::log (15000.0)), gain (-12.0, 12.0),
        unit (0.0, 1.0);

    constexpr int trials = 200;
    int matched = 0;
    std::vector<double> rms;
    for (int t = 0; t < trials; ++t)
    {
        BandArray truth, start;
        const auto n = count (rng);
        for (int b = 0; b < numBands; ++b)
        {
            // The first n slots get a random shape. The rest are bells that stay off and add
            // nothing to the target.
            const auto type = b < n ? (BandType)shape (rng) : BandType::bell;
            const auto qLow = isShelf (type) ? 0.4 : 0.3, qHigh = isShelf (type) ? 1.5 : 6.0;
            // Q is drawn evenly on a log scale; for a bell, a draw of 0.5 gives the root of 0.3 *
            // 6, about 1.34. Shelves use the narrower range from 0.4 to 1.5.
            truth[(size_t)b] = band (type, (float)std::exp (logFreq (rng)), (float)gain (rng),
                                     (float)(qLow * std::pow (qHigh / qLow, unit (rng))), b < n);
            // The start knows the shapes and nothing else: frequencies go 40, 104, 270 Hz and so
            // on up to about 12.4 kHz, with zero gain.
            start[(size_t)b] = band (type, 40.0f * std::pow (2.6f, (float)b), 0.0f, 0.71f, false);
        }

        const auto target = summedDb (truth, freqs);
        fitBandsToCurve (start, freqs, target, rate, nullptr, nullptr);
        // Judges the curves and not the settings, since different bands can add up to nearly the
        // same response.
        rms.push_back (rmsDifference (summedDb (start, freqs), target));
        if (rms.back() <= 0.5)
            ++matched;
    }

    // Sorting lets the median and the 90th percentile be read by index, 100 and 180 of 200.
    std::sort (rms.begin(), rms.end());
    const auto share = matched / (double)trials;
    std::printf ("fit quality: %d of %d targets within 0.5 dB RMS (%.1f %%), median RMS %.3f dB, p90 %.3f dB\n",
                 matched, trials, 100.0 * share, rms[rms.size() / 2], rms[rms.size() * 9 / 10]);
    // At least 100 of the 200 targets must match. A single trial may miss, because a search from a
    // rough start can stop in a local minimum.
    EXPECT_GE (share, 0.5);
}
