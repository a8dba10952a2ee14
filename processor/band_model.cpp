/*
 * Builds parameter IDs and shape names for the bands and limits Q per shape, with clampQForType
 * taking its bounds from qRangeFor.
 */
#include "processor/band_model.h"

juce::String bandParamID (const char* stem, int bandIndex)
{
    // The ID counts from 1: stem "q" with index 0 gives "q1".
    return juce::String (stem) + juce::String (bandIndex + 1);
}

juce::String bandTypeName (int type)
{
    static const char* const names[] = { "bell",     "low shelf", "high shelf", "low cut",
                                         "high cut", "notch",     "band pass",  "tilt" };
    if (type < 0 || type >= numBandTypes)
        return {};
    return names[type];
}

juce::Range<float> qRangeFor (BandType t) noexcept
{
    if (isShelf (t))
        return { 0.25f, 2.5f };
    if (isCut (t))
        return { 0.3f, 6.0f };
    return { 0.1f, 18.0f };
}

float clampQForType (BandType t, float q) noexcept
{
    const auto range = qRangeFor (t);
    if (q < range.getStart())
        return range.getStart();
    return std::min (q, range.getEnd());
}
