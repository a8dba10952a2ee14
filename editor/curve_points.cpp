/*
 * Maps between curve points, page positions and frequencies, and works out band responses at those
 * points.
 */
#include "editor/curve_points.h"

#include "editor/page_geometry.h"
#include "processor/filter_design.h"

namespace
{
constexpr float graphSpan = 858.0f;
// 160 points have 159 gaps; dividing by this puts the last point exactly on the right edge.
constexpr float lastIndex = (float)(CurvePoints::count - 1);
} // namespace

float curvePointX (int index) noexcept
{
    return PageGeometry::graphLeft + (float)index * graphSpan / lastIndex;
}

float graphXToCurveIndex (float x) noexcept
{
    return (x - PageGeometry::graphLeft) / graphSpan * lastIndex;
}

const std::vector<double>& curvePointFrequencies()
{
    // Built on the first call and shared afterwards.
    static const std::vector<double> frequencies = []
    {
        std::vector<double> f ((size_t)CurvePoints::count);
        for (int i = 0; i < CurvePoints::count; ++i)
            f[(size_t)i] = xToFreq (curvePointX (i));
        return f;
    }();
    return frequencies;
}

std::array<std::vector<double>, numBands> curveBandResponsesDb (const BandArray& bands, double sampleRate)
{
    // One grid serves all bands, as it depends on the rate and not on their settings.
    const auto grid = makeResponseGrid (curvePointFrequencies(), sampleRate);
    std::array<std::vector<double>, numBands> responses;
    for (size_t b = 0; b < bands.size(); ++b)
        getBandResponseDb (bands[b], grid, responses[b]);
    return responses;
}
