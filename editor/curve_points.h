#pragma once

#include "processor/band_model.h"

#include <array>
#include <vector>

// The 160 curve points shared by the pen line and the rubber: evenly spaced in x across the graph, so evenly
// spaced in log frequency from 20 Hz to 20 kHz.
namespace CurvePoints
{
constexpr int count = 160;
} // namespace CurvePoints

// The design x of curve point i: 92 + i * 858 / 159.
float curvePointX (int index) noexcept;

// The fractional curve position of a design x: (x - 92) / 858 * 159.
float graphXToCurveIndex (float x) noexcept;

// The frequencies of the 160 points in Hz, point 0 at 20 Hz and point 159 at 20 kHz.
const std::vector<double>& curvePointFrequencies();

// Each band's response in dB at the 160 points and the given rate, floored at 1e-9 in magnitude; zeros for an
// off band.
std::array<std::vector<double>, numBands> curveBandResponsesDb (const BandArray& bands, double sampleRate);
