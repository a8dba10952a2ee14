#include "editor/meter_scale.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float graphTop = 78.0f;
constexpr float graphBottom = 398.0f;
constexpr float graphHeight = graphBottom - graphTop;
constexpr int transformSize = 4096;
} // namespace

float levelToMeterY (float levelDb) noexcept
{
    const auto d = std::clamp (levelDb, -60.0f, 6.0f);
    return graphBottom - (d + 60.0f) / 66.0f * graphHeight;
}

float analyserLevelToY (float levelDb, double frequencyHz) noexcept
{
    const auto tilt = (float)(3.0 * std::log2 (frequencyHz / 1000.0));
    const auto y = graphBottom - (levelDb + tilt + 84.0f) * graphHeight / 90.0f;
    return std::clamp (y, graphTop, graphBottom);
}

float magnitudeToDb (float magnitude, float floorDb) noexcept
{
    if (! (magnitude > 0.0f))
        return floorDb;
    return std::max (20.0f * std::log10 (magnitude), floorDb);
}

float smoothSpectrumLevel (float oldDb, float levelDb) noexcept
{
    const auto c = levelDb > oldDb ? 0.6f : 0.12f;
    return oldDb + (levelDb - oldDb) * c;
}

AnalyserBinPosition analyserBinPosition (double frequencyHz, double sampleRate) noexcept
{
    const auto b = frequencyHz * transformSize / sampleRate;
    AnalyserBinPosition position;
    // Written so that a non-finite or far-off position (a rate of 0) clamps instead of truncating out of range.
    const int lastBin = transformSize / 2 - 2;
    position.bin = b >= 1.0 ? (b < (double)lastBin ? (int)b : lastBin) : 1;
    const auto blend = (float)(b - position.bin);
    position.blend = blend > 0.0f ? std::min (blend, 1.0f) : 0.0f;
    return position;
}

MeterChannelState advanceMeter (MeterChannelState state, float peakDb) noexcept
{
    if (peakDb > state.levelDb)
        state.levelDb = peakDb;
    else
        state.levelDb = std::max (state.levelDb - 0.9f, peakDb);

    if (state.levelDb >= state.peakDb)
    {
        state.peakDb = state.levelDb;
        state.peakHold = 45;
    }
    else if (state.peakHold > 0)
    {
        --state.peakHold;
    }
    else
    {
        state.peakDb = std::max (state.peakDb - 1.5f, state.levelDb);
    }
    return state;
}

void appendToHistory (float* history, std::size_t historySize, const float* first, std::size_t firstSize,
                      const float* second, std::size_t secondSize) noexcept
{
    const auto m = std::min (firstSize + secondSize, historySize);
    if (m == 0)
        return;

    // The kept samples move to the front; what a rotation would carry round is overwritten next.
    std::copy (history + m, history + historySize, history);

    // The newest m samples: the tail of the first region (if any is needed), then the tail of the second.
    auto* out = history + (historySize - m);
    const auto fromSecond = std::min (m, secondSize);
    const auto fromFirst = m - fromSecond;
    out = std::copy (first + (firstSize - fromFirst), first + firstSize, out);
    std::copy (second + (secondSize - fromSecond), second + secondSize, out);
}
