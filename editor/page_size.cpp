/*
 * Converts between window sizes and page widths, with heightForWidth as the one rounding rule the
 * others check against.
 */
#include "editor/page_size.h"

#include "editor/page_geometry.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace PageSize
{
int heightForWidth (int width) noexcept
{
    return juce::roundToInt ((float)width * PageGeometry::designHeight / PageGeometry::designWidth);
}

int shownPageWidth (int windowWidth, int windowHeight) noexcept
{
    // Keeps widths that rounding would lose: 497 by 390 stays 497, while the scale below gives
    // 496.
    if (windowHeight == heightForWidth (windowWidth))
        return juce::jlimit (minWidth, maxWidth, windowWidth);

    const auto scale =
        juce::jmin ((float)windowHeight / PageGeometry::designHeight, (float)windowWidth / PageGeometry::designWidth);
    return juce::jlimit (minWidth, maxWidth, juce::roundToInt (PageGeometry::designWidth * scale));
}

int widthFittingArea (int areaWidth, int areaHeight) noexcept
{
    // The extra pixel allows for heights rounded down: 390 gives 497, which fits. The loop steps
    // back when it overshoots.
    const auto byHeight =
        std::floor (((double)areaHeight + 1.0) * PageGeometry::designWidth / PageGeometry::designHeight);
    auto width = juce::jlimit (minWidth, maxWidth, (int)juce::jmin ((double)areaWidth, byHeight));
    while (width > minWidth && heightForWidth (width) > areaHeight)
        --width;
    return width;
}
} // namespace PageSize
