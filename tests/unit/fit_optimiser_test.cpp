/*
 * Tests the numeric core of the equaliser fit from the bottom up: the linear solver, the reading
 * and storing of fit parameters, the weighted residual, the Jacobian and the damped search. The
 * fit tests lay out an array of bands, name the free ones and let makeResidual turn the rest into
 * a fixed response curve. The search tests pass that residual and a set of starting bands to
 * optimiseFit, then check the returned bands, the trace of damping values, or both.
 */
#include "processor/filter_design.h"
#include "processor/fit_optimiser.h"
#include "processor/linear_system.h"

#include "fit_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
using namespace fittest;

// A residual over the given free bands; every other band is fixed and contributes its response.
FitResidual makeResidual (const BandArray& bands, const std::vector<int>& freeBands, std::vector<double> targetDb,
                          std::vector<double> freqs)
{
    // Parameters are appended in ascending band order, whatever the order in freeBands, and within
    // a band as log frequency, gain, log Q. The Jacobian test finds its columns by this order, so
    // a change here renumbers them: with bands 0, 2 and 3 free and none of them a tilt, band 2
    // owns indices 3 to 5.
    FitResidual r;
    r.frequencies = std::move (freqs);
    r.sampleRate = rate;
    r.targetDb = std::move (targetDb);
    // Unit weights make the error a plain sum of squared dB differences; tests that need other
    // weights overwrite these after the call.
    r.rootWeights.assign (r.frequencies.size(), 1.0);
    r.freeBands = freeBands;
    r.fixedSumDb.assign (r.frequencies.size(), 0.0);

    std::vector<double> one;
    for (int b = 0; b < numBands; ++b)
    {
        if (std::find (freeBands.begin(), freeBands.end(), b) != freeBands.end())
        {
            r.parameters.push_back ({ b, FitParameter::logFrequency });
            r.parameters.push_back ({ b, FitParameter::gain });
            if (bands[(size_t)b].type != BandType::tilt)
                r.parameters.push_back ({ b, FitParameter::logQ });
            // A free band must stay out of fixedSumDb, or its response would be counted twice once
            // the search adds its own.
            continue;
        }
        getBandResponseDb (bands[(size_t)b], r.frequencies, rate, one);
        for (size_t i = 0; i < one.size(); ++i)
            r.fixedSumDb[i] += one[i];
    }
    return r;
}

// Floats are compared exactly: a tolerance would hide a fixed setting that had been changed
// slightly, for instance by a round trip through log and exp.
void expectSameBand (const BandSettings& a, const BandSettings& b)
{
    EXPECT_EQ (a.type, b.type);
    EXPECT_EQ (a.on, b.on);
    EXPECT_EQ (a.freq, b.freq);
    EXPECT_EQ (a.gainDb, b.gainDb);
    EXPECT_EQ (a.q, b.q);
    EXPECT_EQ (a.stages, b.stages);
    EXPECT_EQ (a.dyn, b.dyn);
    EXPECT_EQ (a.tube, b.tube);
    EXPECT_EQ (a.punch, b.punch);
}
} // namespace

TEST (LinearSystem, PivotsSolvesAndFails)
{
    // First column (0, 3): the rows must be exchanged before eliminating.
    std::vector<double> a{ 0.0, 2.0, 3.0, 1.0 }, b{ 4.0, 5.0 };
    // The matrix is stored by rows and the solution replaces the right-hand side. The first row
    // gives 2y = 4, so y = 2; the second gives 3x + 2 = 5, so x = 1.
    ASSERT_TRUE (solveLinearSystem (a, b, 2));
    EXPECT_NEAR (b[0], 1.0, 1e-12);
    EXPECT_NEAR (b[1], 2.0, 1e-12);

    // Partial pivoting keeps a tiny leading entry from swamping the answer.
    std::vector<double> c{ 1e-10, 1.0, 1.0, 2.0, 1.0, 1.0, 4.0, 3.0, 5.0 }, d{ 1.0, 4.0, 12.0 };
    // The solution overwrites d, so the check multiplies the original matrix by it and compares
    // the product with the original right-hand side.
    const std::vector<double> c0 = c, d0 = d;
    ASSERT_TRUE (solveLinearSystem (c, d, 3));
    for (int row = 0; row < 3; ++row)
    {
        auto sum = 0.0;
        for (int col = 0; col < 3; ++col)
            sum += c0[(size_t)(row * 3 + col)] * d[(size_t)col];
        EXPECT_NEAR (sum, d0[(size_t)row], 1e-9) << "row " << row;
    }

    // The second column is zero in both rows, so no row exchange can supply a pivot for it and the
    // solver has to report failure.
    std::vector<double> zeroColumn{ 1.0, 0.0, 2.0, 0.0 }, rhs{ 1.0, 1.0 };
    EXPECT_FALSE (solveLinearSystem (zeroColumn, rhs, 2));

    // A pivot of 1e-13 is not zero but still has to count as singular. The 1e-10 above does no
    // harm because its column also offers 4.0 as a pivot.
    std::vector<double> tiny{ 1e-13 }, one{ 1.0 };
    EXPECT_FALSE (solveLinearSystem (tiny, one, 1));

    std::vector<double> none, empty;
    EXPECT_TRUE (solveLinearSystem (none, empty, 0));
}

TEST (FitOptimiser, ParametersReadAndStoreWithinRanges)
{
    // Three band types are needed because the Q limits depend on the type: the cases below expect
    // 0.1 to 18 for the bell, 0.25 to 2.5 for the shelf and 0.3 to 6 for the cut.
    BandArray bands;
    bands[0] = band (BandType::bell, 1000.0f, 3.0f, 2.0f);
    bands[1] = band (BandType::lowShelf, 200.0f, -3.0f, 1.0f);
    bands[2] = band (BandType::lowCut, 50.0f, 0.0f, 1.0f);

    EXPECT_NEAR (getFitParameter (bands, { 0, FitParameter::logFrequency }), std::log (1000.0), 1e-12);
    EXPECT_EQ (getFitParameter (bands, { 0, FitParameter::gain }), 3.0);
    EXPECT_NEAR (getFitParameter (bands, { 0, FitParameter::logQ }), std::log (2.0), 1e-12);

    struct Case
    {
        int band, kind;
        double value;
        float expected;
    };
    // Values are on the parameter's own scale, expected results on the band's. The log of 5 goes
    // back to 5 Hz and is raised to 20, while the log of 440 lies within the range and returns as
    // 440.
    const Case cases[] = {
        { 0, FitParameter::logFrequency, std::log (5.0), 20.0f },
        { 0, FitParameter::logFrequency, std::log (30000.0), 20000.0f },
        { 0, FitParameter::logFrequency, std::log (440.0), 440.0f },
        { 0, FitParameter::gain, 25.0, 18.0f },
        { 0, FitParameter::gain, -25.0, -18.0f },
        { 0, FitParameter::gain, 4.5, 4.5f },
        { 0, FitParameter::logQ, std::log (30.0), 18.0f },
        { 0, FitParameter::logQ, std::log (0.01), 0.1f },
        { 1, FitParameter::logQ, std::log (10.0), 2.5f },
        { 1, FitParameter::logQ, std::log (0.1), 0.25f },
        { 2, FitParameter::logQ, std::log (10.0), 6.0f },
        { 2, FitParameter::logQ, std::log (0.1), 0.3f },
    };
    for (const auto& c : cases)
    {
        // Each case starts from the same bands, so a value stored by one cannot affect the next.
        auto copy = bands;
        setFitParameter (copy, { c.band, c.kind }, c.value);
        const auto& b = copy[(size_t)c.band];
        const auto stored =
            c.kind == FitParameter::logFrequency ? b.freq : (c.kind == FitParameter::gain ? b.gainDb : b.q);
        // The tolerance is relative, 0.44 Hz at 440 Hz for example, because frequency and Q come
        // back through an exponential and are kept as floats.
        EXPECT_NEAR (stored, c.expected, 1e-3 * std::abs (c.expected)) << "band " << c.band << " kind " << c.kind;
    }
}

TEST (FitOptimiser, ResponsesAndResidual)
{
    const auto freqs = logGrid (40);
    BandArray bands;
    bands[1] = band (BandType::bell, 800.0f, 5.0f, 1.5f);
    bands[4] = band (BandType::highShelf, 5000.0f, -4.0f, 0.71f);
    bands[6] = band (BandType::lowCut, 60.0f, 0.0f, 0.71f);
    // Band 6 is fixed, so its low cut enters the model only through fixedSumDb. The comparison
    // with summedDb over all bands fails if that share is lost.
    auto r = makeResidual (bands, { 1, 4 }, std::vector<double> (freqs.size(), 1.0), freqs);
    // One uneven weight shows where weights act: at index 3 the residual doubles, and its share of
    // the squared error becomes four times as large.
    r.rootWeights[3] = 2.0;

    const auto ws = r.bandResponses (bands);
    // Only free bands get a response here; band 0 is not in the free list and band 6 is fixed, so
    // both stay empty.
    EXPECT_TRUE (ws.responses[0].empty());
    EXPECT_TRUE (ws.responses[6].empty());
    ASSERT_EQ (ws.responses[1].size(), freqs.size());

    // The grid path gives exactly the plain values.
    const auto gridWs = r.bandResponses (bands, makeResponseGrid (freqs, rate));
    EXPECT_EQ (gridWs.responses[1], ws.responses[1]);
    EXPECT_EQ (gridWs.responses[4], ws.responses[4]);

    std::vector<double> residual;
    const auto error = r.evaluate (ws, residual);
    const auto model = summedDb (bands, freqs);
    ASSERT_EQ (residual.size(), freqs.size());
    auto expectedError = 0.0;
    for (size_t j = 0; j < freqs.size(); ++j)
    {
        const auto expected = (model[j] - 1.0) * (j == 3 ? 2.0 : 1.0);
        EXPECT_NEAR (residual[j], expected, 1e-9);
        expectedError += expected * expected;
    }
    EXPECT_NEAR (error, expectedError, 1e-9);
}

TEST (FitOptimiser, JacobianStepsDownAtUpperLimits)
{
    const auto freqs = logGrid (30);
    BandArray bands;
    // All three parameters of this bell sit on their upper limits. A step upwards would be clamped
    // back to the same value and leave no difference to measure, so the step has to go down.
    bands[0] = band (BandType::bell, 20000.0f, 18.0f, 18.0f);
    // Here only Q is at its limit, 2.5 being the top for a shelf; the gain still has room and
    // steps up.
    bands[2] = band (BandType::highShelf, 3000.0f, 6.0f, 2.5f);
    bands[3] = band (BandType::bell, 500.0f, 0.0f, 1.0f);
    auto r = makeResidual (bands, { 0, 2, 3 }, std::vector<double> (freqs.size(), 0.0), freqs);
    for (size_t j = 0; j < freqs.size(); ++j)
        r.rootWeights[j] = 1.0 + 0.1 * (double)j;

    // Weights run from 1.0 to 3.9 across the grid, so a column that left them out or took another
    // row's weight would not match.
    const auto grid = makeResponseGrid (freqs, rate);
    const auto ws = r.bandResponses (bands, grid);
    std::vector<double> jacobian;
    computeFitJacobian (r, grid, bands, ws, jacobian);
    const auto p = r.parameters.size();
    ASSERT_EQ (jacobian.size(), freqs.size() * p);

    // Each column should be the one-sided difference of the stepped band against the present one.
    const auto column = [&] (size_t index, BandSettings stepped, double delta)
    {
        // A downward step comes with a negative delta, which keeps the sign of the slope right.
        // Each matrix row holds one frequency with p entries, so a parameter's column is read at j
        // * p + index.
        std::vector<double> up, now;
        getBandResponseDb (stepped, freqs, rate, up);
        getBandResponseDb (bands[(size_t)r.parameters[index].band], freqs, rate, now);
        for (size_t j = 0; j < freqs.size(); ++j)
            EXPECT_NEAR (jacobian[j * p + index], (up[j] - now[j]) * r.rootWeights[j] / delta, 1e-6)
                << "parameter " << index << " at " << freqs[j];
    };

    auto down = bands[0];
    // The step is 0.01 in log frequency. The band stores a float, so delta is worked out from the
    // rounded value and not from the nominal step; otherwise the quotient would be slightly off.
    down.freq = (float)std::exp (std::log (20000.0) - 0.01);
    column (0, down, std::log ((double)down.freq) - std::log (20000.0));

    down = bands[0];
    down.gainDb = 17.95f;
    column (1, down, (double)17.95f - 18.0);

    down = bands[0];
    down.q = (float)std::exp (std::log (18.0) - 0.01);
    column (2, down, std::log ((double)down.q) - std::log (18.0));

    auto shelfDown = bands[2];
    shelfDown.q = (float)std::exp (std::log (2.5) - 0.01);
    column (5, shelfDown, std::log ((double)shelfDown.q) - std::log (2.5));

    auto up = bands[2];
    up.gainDb = 6.05f;
    column (4, up, (double)6.05f - 6.0);

    // Frequency and Q of a flat bell do not matter: their columns are zero.
    for (const auto index : { (size_t)6, (size_t)8 })
        for (size_t j = 0; j < freqs.size(); ++j)
            EXPECT_EQ (jacobian[j * p + index], 0.0);
}

TEST (FitOptimiser, StartAtTheTargetStopsAfterTenFailedTries)
{
    // No step can improve on an exact match, so each try is refused and lambda grows tenfold, from
    // 0.01 up to 1e7, until the tenth refusal ends the search in its first iteration.
    const auto freqs = logGrid (160);
    BandArray bands;
    bands[0] = band (BandType::bell, 300.0f, 4.0f, 2.0f, false);
    bands[2] = band (BandType::lowShelf, 100.0f, -3.0f, 0.71f);
    bands[3] = band (BandType::notch, 3000.0f, 0.0f, 8.0f);
    bands[0].dyn = true;
    bands[0].tube = 0.5f;

    auto switchedOn = bands;
    // The target includes band 0 switched on although the search receives it switched off, so the
    // tiny error also shows that a free band is switched on for the fit.
    switchedOn[0].on = true;
    const auto r = makeResidual (bands, { 0, 2 }, summedDb (switchedOn, freqs), freqs);

    FitTrace trace;
    const auto result = optimiseFit (r, bands, &trace);
    EXPECT_LT (result.error, 1e-20);
    EXPECT_EQ (trace.iterations, 1);
    ASSERT_EQ (trace.lambdas.size(), 10u);
    for (size_t i = 0; i < trace.lambdas.size(); ++i)
    {
        EXPECT_NEAR (trace.lambdas[i], 0.01 * std::pow (10.0, (double)i), 1e-9 * trace.lambdas[i]);
        EXPECT_FALSE (trace.accepted[i]);
    }
    for (int b = 0; b < numBands; ++b)
        expectSameBand (result.bands[(size_t)b], switchedOn[(size_t)b]);
}

TEST (FitOptimiser, FitsAndKeepsToItsRules)
{
    const auto freqs = logGrid (160);
    BandArray truth;
    truth[0] = band (BandType::lowShelf, 150.0f, 5.0f, 0.9f);
    truth[1] = band (BandType::bell, 700.0f, -7.0f, 2.2f);
    truth[2] = band (BandType::bell, 4000.0f, 4.0f, 1.1f);
    truth[3] = band (BandType::tilt, 2000.0f, 3.0f, 0.71f);
    truth[5] = band (BandType::highCut, 16000.0f, 0.0f, 0.71f);

    // Every free band somewhat off its true place; the first is switched off.
    auto start = truth;
    for (const auto b : { 0, 1, 2, 3 })
    {
        // Band 1, for example, starts at 910 Hz, -8.5 dB and Q 1.76 instead of 700 Hz, -7 dB and Q
        // 2.2.
        start[(size_t)b].freq *= 1.3f;
        start[(size_t)b].gainDb -= 1.5f;
        start[(size_t)b].q *= 0.8f;
    }
    start[0].on = false;
    // This replaces the scaled Q with a value far from the true 0.71, so the exact check at the
    // end would reveal a search that moved it.
    start[3].q = 7.0f;
    start[1].tube = 0.3f;

    const auto r = makeResidual (start, { 0, 1, 2, 3 }, summedDb (truth, freqs), freqs);
    std::vector<double> unused;
    const auto startError = r.evaluate (r.bandResponses (start), unused);

    FitTrace trace;
    const auto result = optimiseFit (r, start, &trace);
    EXPECT_LT (result.error, 1e-3 * startError);
    EXPECT_LE (trace.iterations, 120);

    // The error reported is the error of the bands returned.
    EXPECT_NEAR (result.error, r.evaluate (r.bandResponses (result.bands), unused), 1e-9);

    for (const auto b : r.freeBands)
    {
        const auto& fitted = result.bands[(size_t)b];
        EXPECT_TRUE (fitted.on);
        EXPECT_GE (fitted.freq, 20.0f);
        EXPECT_LE (fitted.freq, 20000.0f);
        EXPECT_LE (std::abs (fitted.gainDb), 18.0f);
        EXPECT_GE (fitted.q, qRangeFor (fitted.type).getStart());
        EXPECT_LE (fitted.q, qRangeFor (fitted.type).getEnd());
    }
    EXPECT_EQ (result.bands[3].q, 7.0f) << "a tilt's Q is no fit parameter";
    EXPECT_EQ (result.bands[1].tube, 0.3f);
    expectSameBand (result.bands[5], start[5]);
    expectSameBand (result.bands[4], start[4]);
}

TEST (FitOptimiser, LongSearchStopsAtTheIterationLimitAndDampingFloor)
{
    // Huge weights keep every improvement far above the stopping threshold.
    const auto freqs = logGrid (160);
    // Seven flat bells start at 60, 150, 375 Hz and so on up to about 14.6 kHz, each 2.5 times the
    // one before and all within the frequency limits.
    BandArray start;
    for (int b = 0; b < numBands; ++b)
        start[(size_t)b] = band (BandType::bell, 60.0f * std::pow (2.5f, (float)b), 0.0f, 0.71f, false);

    // The sine completes about nine cycles over the 160 points, which makes more peaks and dips
    // than seven bells can follow, so the search cannot end early on an exact match.
    std::vector<double> target (freqs.size());
    for (size_t j = 0; j < freqs.size(); ++j)
        target[j] = 14.0 * std::sin (0.37 * (double)j) * std::cos (0.051 * (double)j);

    auto r = makeResidual (start, { 0, 1, 2, 3, 4, 5, 6 }, target, freqs);
    // The weight is squared in the error, so 1e7 multiplies it by 1e14.
    r.rootWeights.assign (freqs.size(), 1e7);

    FitTrace trace;
    optimiseFit (r, start, &trace);
    EXPECT_EQ (trace.iterations, 120);
}

TEST (FitOptimiser, DampingNeverFallsBelowItsFloor)
{
    // A shelf matched exactly by a long run of accepted steps.
    const auto freqs = logGrid (160);
    BandArray start, truth;
    start[0] = band (BandType::highShelf, 8500.0f, 6.35f, 1.5f);
    truth[0] = band (BandType::highShelf, 2500.0f, -3.5f, 1.0f);
    auto r = makeResidual (start, { 0 }, summedDb (truth, freqs), freqs);
    r.rootWeights.assign (freqs.size(), 1e3);

    FitTrace trace;
    const auto result = optimiseFit (r, start, &trace);
    EXPECT_NEAR (result.bands[0].freq, 2500.0f, 0.1f);
    for (const auto lambda : trace.lambdas)
        EXPECT_GE (lambda, 1e-7);
    // Exact equality demands that the run reaches the floor; staying above it would satisfy the
    // loop but prove nothing about the limit.
    EXPECT_EQ (*std::min_element (trace.lambdas.begin(), trace.lambdas.end()), 1e-7);
}
