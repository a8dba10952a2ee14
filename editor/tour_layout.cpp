/*
 * Works out the tour's geometry from the target rectangle alone, keeping no state. layoutTourCard
 * fixes the card, ring box and arrow points, and the other functions turn these into point lists
 * for the caller to stroke.
 */
#include "editor/tour_layout.h"

#include <cmath>

namespace
{
constexpr float cardWidth = 430.0f, cardHeight = 168.0f;
} // namespace

TourCardLayout layoutTourCard (juce::Rectangle<float> target)
{
    TourCardLayout layout;
    layout.card = { 275.0f, 150.0f, cardWidth, cardHeight };
    // Written as a negated test so that a NaN size also takes the centred card.
    if (! (target.getWidth() > 0.0f && target.getHeight() > 0.0f))
        return layout;

    const auto tcx = target.getCentreX(), tcy = target.getCentreY();

    // Under the target while it sits in the upper half of the page, otherwise above it.
    const auto x = juce::jlimit (90.0f, 510.0f, tcx - cardWidth * 0.5f);
    // For a target at (326, 608) sized 112 by 112, the centre is (382, 664) and the bottom 720, so
    // the card goes to x 167, y 110 and ends at 278, well above the target.
    const auto y = tcy < 400.0f ? 470.0f : (target.getBottom() > 580.0f ? 110.0f : 120.0f);
    layout.card = { x, y, cardWidth, cardHeight };
    layout.pointsAtTarget = true;

    const auto ringW = juce::jmax (0.0f, target.getWidth() + 14.0f);
    const auto ringH = juce::jmax (0.0f, target.getHeight() + 12.0f);
    layout.ringBox = { target.getX() - 7.0f, target.getY() - 6.0f, ringW, ringH };
    const auto cy = layout.ringBox.getCentreY();

    const auto cardBelow = y > tcy;
    // 0.58 is also the vertical radius factor in tourRingPoints, so the tip stops 3 units outside
    // the ring; change both together.
    layout.arrowEnd = { tcx, cardBelow ? cy + ringH * 0.58f + 3.0f : cy - ringH * 0.58f - 3.0f };
    layout.arrowStart = { juce::jlimit (x + 30.0f, x + 400.0f, tcx), cardBelow ? y - 4.0f : y + cardHeight + 4.0f };
    // Shifting the control point sideways by 0.18 of the height difference bows the shaft, even
    // when start and end share an x.
    layout.arrowControl = { (tcx + layout.arrowStart.x) * 0.5f + (layout.arrowStart.y - layout.arrowEnd.y) * 0.18f,
                            (layout.arrowStart.y + layout.arrowEnd.y) * 0.5f };
    return layout;
}

std::vector<juce::Point<float>> tourRingPoints (juce::Rectangle<float> ringBox)
{
    const auto centre = ringBox.getCentre();
    std::vector<juce::Point<float>> points;
    points.reserve (61);
    for (int i = 0; i <= 60; ++i)
    {
        const auto angle = (float)i / 60.0f * juce::MathConstants<float>::twoPi * 1.06f + 0.4f;
        points.emplace_back (centre.x + std::cos (angle) * ringBox.getWidth() * 0.55f,
                             centre.y + std::sin (angle) * ringBox.getHeight() * 0.58f);
    }
    return points;
}

std::vector<juce::Point<float>> tourArrowShaft (const TourCardLayout& layout)
{
    std::vector<juce::Point<float>> points;
    points.reserve (31);
    for (int k = 0; k <= 30; ++k)
    {
        const auto t = (float)k / 30.0f;
        points.push_back (layout.arrowStart * ((1.0f - t) * (1.0f - t)) +
                          layout.arrowControl * (2.0f * (1.0f - t) * t) + layout.arrowEnd * (t * t));
    }
    return points;
}

// Needs at least 27 points. The direction is taken from point 26 to the last one, which smooths
// out the curve's final bend, and the 0.001 floor avoids dividing by zero when the two coincide.
std::vector<juce::Point<float>> tourArrowHead (const std::vector<juce::Point<float>>& shaft)
{
    const auto end = shaft.back();
    const auto along = end - shaft[26];
    const auto u = along / juce::jmax (0.001f, along.getDistanceFromOrigin());
    const auto base = end - u * 11.0f;
    const juce::Point<float> side{ -u.y * 6.0f, u.x * 6.0f };
    return { base + side, end, base - side };
}
