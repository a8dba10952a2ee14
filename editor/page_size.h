#pragma once

// The editor's size rules in whole pixels: the limits, the height that goes with a width at the page's 980 : 770,
// the width of the page a window shows, and the largest page that fits an area.
namespace PageSize
{
constexpr int minWidth = 490, minHeight = 385;
constexpr int maxWidth = 1960, maxHeight = 1540;

// The height for a width at the page's ratio, rounded to the nearest integer with halves to the even neighbour.
int heightForWidth (int width) noexcept;

// The width to store for a window: the window's own width when it has the page's shape, otherwise the width of the
// page letterboxed in it; within the limits either way.
int shownPageWidth (int windowWidth, int windowHeight) noexcept;

// The widest page within the limits whose size fits the given area (the smallest page when none does).
int widthFittingArea (int areaWidth, int areaHeight) noexcept;
} // namespace PageSize
