/*
 * Searches for band settings whose summed dB response comes closest to a target curve, by damped
 * least squares. optimiseFit keeps the best bands with their responses and residual; in an
 * iteration it has computeFitJacobian probe the parameters, builds the normal equations and tries
 * solved steps until one lowers the error. Values pass through getFitParameter and
 * setFitParameter, so the search works in log frequency, dB and log Q while every write is held to
 * its range. Parameters must refer to bands listed in freeBands, since the other response slots
 * stay empty.
 */
#include "processor/fit_optimiser.h"

#include "processor/linear_system.h"

#include <cmath>

namespace
{
constexpr int maxIterations = 120;
constexpr int maxTries = 10;

// Probe offsets for the finite differences, in search units: 0.05 dB for gain, otherwise 0.01 in
// natural log, a change of about 1%.
double stepFor (const FitParameter& p) noexcept
{
    return p.kind == FitParameter::gain ? 0.05 : 0.01;
}

// Caps one step, since the linear model holds only near the current point. A log parameter moves
// by at most 1.0, a factor of about 2.72, so 1000 Hz can reach about 2718 Hz in one step.
double limitStep (const FitParameter& p, double d) noexcept
{
    const auto limit = p.kind == FitParameter::gain ? 12.0 : 1.0;
    return juce::jlimit (-limit, limit, d);
}
} // namespace

FitWorkspace FitResidual::bandResponses (const BandArray& bands) const
{
    FitWorkspace workspace;
    for (const auto b : freeBands)
        getBandResponseDb (bands[(size_t)b], frequencies, sampleRate, workspace.responses[(size_t)b]);
    return workspace;
}

FitWorkspace FitResidual::bandResponses (const BandArray& bands, const ResponseGrid& grid) const
{
    FitWorkspace workspace;
    for (const auto b : freeBands)
        getBandResponseDb (bands[(size_t)b], grid, workspace.responses[(size_t)b]);
    return workspace;
}

double FitResidual::evaluate (const FitWorkspace& workspace, std::vector<double>& residual) const
{
    const auto n = frequencies.size();
    residual.assign (n, 0.0);

    auto sum = 0.0;
    for (size_t j = 0; j < n; ++j)
    {
        auto model = fixedSumDb[j];
        for (const auto b : freeBands)
            model += workspace.responses[(size_t)b][j];

        // Weighting before squaring puts the full weight into the sum: a root weight of 2 and a
        // miss of 1.5 dB give r = 3 and add 9, which is 4 * 2.25.
        const auto r = (model - targetDb[j]) * rootWeights[j];
        residual[j] = r;
        sum += r * r;
    }
    return sum;
}

double getFitParameter (const BandArray& bands, const FitParameter& p)
{
    const auto& band = bands[(size_t)p.band];
    switch (p.kind)
    {
        case FitParameter::logFrequency: return std::log ((double)band.freq);
        case FitParameter::gain: return (double)band.gainDb;
        default: return std::log ((double)band.q);
    }
}

void setFitParameter (BandArray& bands, const FitParameter& p, double v)
{
    auto& band = bands[(size_t)p.band];
    switch (p.kind)
    {
        case FitParameter::logFrequency: band.freq = (float)juce::jlimit (20.0, 20000.0, std::exp (v)); break;
        case FitParameter::gain: band.gainDb = (float)juce::jlimit (-18.0, 18.0, v); break;
        default:
        {
            // The Q limits depend on the band's type, so the type has to be in place before Q is
            // written.
            const auto range = qRangeFor (band.type);
            band.q = (float)juce::jlimit ((double)range.getStart(), (double)range.getEnd(), std::exp (v));
            break;
        }
    }
}

void computeFitJacobian (const FitResidual& residual, const ResponseGrid& grid, const BandArray& bands,
                         const FitWorkspace& responses, std::vector<double>& jacobian)
{
    const auto n = residual.frequencies.size();
    const auto numParams = residual.parameters.size();
    jacobian.assign (n * numParams, 0.0);

    std::vector<double> stepped;
    for (size_t i = 0; i < numParams; ++i)
    {
        const auto& param = residual.parameters[i];
        const auto u = getFitParameter (bands, param);

        // Step up, or down when the parameter sits at its upper limit.
        auto probe = bands;
        setFitParameter (probe, param, u + stepFor (param));
        auto u2 = getFitParameter (probe, param);
        if (std::abs (u2 - u) < 1e-9)
        {
            setFitParameter (probe, param, u - stepFor (param));
            u2 = getFitParameter (probe, param);
        }
        // Measured from the values read back, because the limits and float storage alter the
        // nominal step. A gain of 17.98 is stopped at 18, so delta is 0.02; a gain of 18 steps
        // down and delta is -0.05.
        const auto delta = u2 - u;

        // With no room either way the column stays zero, which avoids a division by zero and
        // leaves the parameter where it is.
        if (std::abs (delta) <= 1e-12)
            continue;

        // One band is enough: the model is a sum in dB, so the other bands, the fixed sum and the
        // target cancel in the difference.
        getBandResponseDb (probe[(size_t)param.band], grid, stepped);
        const auto& current = responses.responses[(size_t)param.band];
        for (size_t j = 0; j < n; ++j)
            jacobian[j * numParams + i] = (stepped[j] - current[j]) * residual.rootWeights[j] / delta;
    }
}

FitResult optimiseFit (const FitResidual& residual, const BandArray& start, FitTrace* trace)
{
    auto w = start;
    for (const auto b : residual.freeBands)
        w[(size_t)b].on = true;

    const auto n = residual.frequencies.size();
    const auto numParams = residual.parameters.size();

    const auto grid = makeResponseGrid (residual.frequencies, residual.sampleRate);
    auto responses = residual.bandResponses (w, grid);
    std::vector<double> r;
    auto error = residual.evaluate (responses, r);

    auto lambda = 0.01;

    std::vector<double> jacobian, normal, gradient, system, step, trialResidual;

    for (int iteration = 0; iteration < maxIterations; ++iteration)
    {
        computeFitJacobian (residual, grid, w, responses, jacobian);
        if (trace != nullptr)
            ++trace->iterations;

        // Normal equations.
        normal.assign (numParams * numParams, 0.0);
        gradient.assign (numParams, 0.0);
        for (size_t j = 0; j < n; ++j)
        {
            const auto* row = jacobian.data() + j * numParams;
            for (size_t a = 0; a < numParams; ++a)
            {
                // Both sums leave out the factor 2 of the true derivatives, which cancels when the
                // system is solved.
                gradient[a] += row[a] * r[j];
                for (size_t b = 0; b < numParams; ++b)
                    normal[a * numParams + b] += row[a] * row[b];
            }
        }

        auto accepted = false;
        auto improvement = 0.0;

        for (int attempt = 0; attempt < maxTries && ! accepted; ++attempt)
        {
            if (trace != nullptr)
                trace->lambdas.push_back (lambda);

            // Refilled on every try, as the solver destroys the matrix and turns the right-hand
            // side in step into the solution.
            system = normal;
            for (size_t i = 0; i < numParams; ++i)
                system[i * numParams + i] += lambda * (normal[i * numParams + i] + 1e-6);

            step.resize (numParams);
            for (size_t i = 0; i < numParams; ++i)
                step[i] = -gradient[i];

            if (solveLinearSystem (system, step, (int)numParams))
            {
                auto trial = w;
                for (size_t i = 0; i < numParams; ++i)
                {
                    const auto& param = residual.parameters[i];
                    setFitParameter (trial, param, getFitParameter (w, param) + limitStep (param, step[i]));
                }

                auto trialResponses = residual.bandResponses (trial, grid);
                const auto trialError = residual.evaluate (trialResponses, trialResidual);

                // A NaN error fails this test too, so such a trial is rejected.
                if (trialError < error)
                {
                    w = trial;
                    responses = std::move (trialResponses);
                    // r has to belong to the new w, because the next gradient is built from it.
                    std::swap (r, trialResidual);
                    improvement = error - trialError;
                    error = trialError;
                    lambda = std::max (lambda * 0.3, 1e-7);
                    accepted = true;
                }
            }

            // Reached after a failed solve as well as a worse error. More damping gives a shorter
            // step closer to the downhill direction; ten rejections starting at 0.01 try values up
            // to 1e7.
            if (! accepted)
                lambda *= 10.0;
            if (trace != nullptr)
                trace->accepted.push_back (accepted);
        }

        if (! accepted)
            break;
        // The threshold grows with the number of points: 200 frequencies stop the search once a
        // step gains less than 2e-5.
        if (improvement < (double)n * 1e-7)
            break;
    }

    return { error, w };
}
