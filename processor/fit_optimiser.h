#pragma once

#include "processor/band_model.h"
#include "processor/filter_design.h"

#include <array>
#include <vector>

// One variable of the fit search: a band slot and what is varied in it.
struct FitParameter
{
    static constexpr int logFrequency = 0; // natural log of the frequency in Hz
    static constexpr int gain = 1;         // gain in dB
    static constexpr int logQ = 2;         // natural log of Q

    int band = 0;
    int kind = logFrequency;
};

// The response in dB of each free band at the fit frequencies; other slots stay empty.
struct FitWorkspace
{
    std::array<std::vector<double>, numBands> responses;
};

// The fixed data of one fit.
struct FitResidual
{
    std::vector<double> frequencies;
    double sampleRate = 48000.0;
    std::vector<double> targetDb;
    std::vector<double> fixedSumDb;
    std::vector<double> rootWeights;
    std::vector<int> freeBands;
    std::vector<FitParameter> parameters;

    FitWorkspace bandResponses (const BandArray& bands) const;

    // The same, over a grid made from frequencies and sampleRate.
    FitWorkspace bandResponses (const BandArray& bands, const ResponseGrid& grid) const;

    // Fills residual with the weighted differences (model - target) and returns their sum of squares.
    double evaluate (const FitWorkspace& workspace, std::vector<double>& residual) const;
};

struct FitResult
{
    double error = 0.0;
    BandArray bands;
};

double getFitParameter (const BandArray& bands, const FitParameter& p);

// Stores v into the band as float, limited to the parameter's range.
void setFitParameter (BandArray& bands, const FitParameter& p, double v);

// What one search did, for callers that want to look inside it.
struct FitTrace
{
    int iterations = 0;          // Jacobians formed
    std::vector<double> lambdas; // damping of every try, in order
    std::vector<bool> accepted;  // outcome of every try
};

// Finite-difference Jacobian (N rows by P columns, row-major) of the weighted residual at bands, whose
// free-band responses are given; grid is made from the residual's frequencies and rate.
void computeFitJacobian (const FitResidual& residual, const ResponseGrid& grid, const BandArray& bands,
                         const FitWorkspace& responses, std::vector<double>& jacobian);

// Damped least-squares search over the residual's parameters, starting from start.
// Every free band of the result is switched on.
FitResult optimiseFit (const FitResidual& residual, const BandArray& start, FitTrace* trace = nullptr);
