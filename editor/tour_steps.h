#pragma once

#include <array>

// One card of the tour: a title and a few lines of text, both UTF-8.
struct TourStep
{
    const char* title;
    const char* body;
};

inline constexpr int tourStepCount = 16;

extern const std::array<TourStep, tourStepCount> tourSteps;

int numTourSteps();
