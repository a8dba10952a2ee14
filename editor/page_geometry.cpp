/*
 * Maps frequency and gain to page units and back; each pair of functions undoes the other.
 */
#include "editor/page_geometry.h"

#include <cmath>

namespace
{
constexpr double lowestFreq = 20.0;
constexpr double graphSpan = 858.0;
constexpr double unitsPerDb = 8.0;
} // namespace

float freqToX (double frequencyHz) noexcept
{
    // The frequency must be above 0 for the logarithm; 1000 Hz gives 92 + 858 x 0.566, about x
    // 578.
    return (float)(PageGeometry::graphLeft + graphSpan * std::log (frequencyHz / lowestFreq) / std::log (1000.0));
}

double xToFreq (float x) noexcept
{
    return lowestFreq * std::pow (1000.0, ((double)x - PageGeometry::graphLeft) / graphSpan);
}

float gainToY (double gainDb) noexcept
{
    return (float)(PageGeometry::zeroDbY - gainDb * unitsPerDb);
}

double yToGain (float y) noexcept
{
    return (PageGeometry::zeroDbY - (double)y) / 160.0 * 20.0;
}

bool isInGraph (juce::Point<float> p) noexcept
{
    return p.x >= 86.0f && p.x <= 956.0f && p.y >= 68.0f && p.y <= 408.0f;
}
