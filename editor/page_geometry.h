#pragma once

#include <juce_graphics/juce_graphics.h>

// The page is a fixed 980 by 770 unit design space; the response graph spans x 92 .. 950 (20 Hz .. 20 kHz,
// logarithmic) and y 78 .. 398 (+20 .. -20 dB, 8 units per dB, 0 dB at y 238).
namespace PageGeometry
{
constexpr float designWidth = 980.0f;
constexpr float designHeight = 770.0f;
constexpr float graphLeft = 92.0f;
constexpr float graphRight = 950.0f;
constexpr float zeroDbY = 238.0f;
} // namespace PageGeometry

// The mappings continue the scale outside the graph; callers clamp where they need to.
float freqToX (double frequencyHz) noexcept;
double xToFreq (float x) noexcept;
float gainToY (double gainDb) noexcept;
double yToGain (float y) noexcept;

// The graph's hit zone: the graph grown by 6 units left and right and 10 units up and down, bounds inclusive.
bool isInGraph (juce::Point<float> p) noexcept;
