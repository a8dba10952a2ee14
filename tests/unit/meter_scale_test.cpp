#include "editor/meter_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

TEST (MeterScale, LevelToMeterYSpansTheGraphFromMinus60ToPlus6)
{
    const struct
    {
        float db, y;
    } cases[] = { { -60.0f, 398.0f },  { 0.0f, 107.09091f }, { 6.0f, 78.0f }, { -27.0f, 238.0f },
                  { -100.0f, 398.0f }, { -61.0f, 398.0f },   { 7.0f, 78.0f }, { 40.0f, 78.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (levelToMeterY (c.db), c.y, 1e-4f) << c.db;
    EXPECT_NEAR (meterZeroDbY, 107.09091f, 1e-4f);
    EXPECT_FLOAT_EQ (levelToMeterY (0.0f), meterZeroDbY);
}

TEST (MeterScale, AnalyserScaleTiltsThreeDbPerOctave)
{
    const struct
    {
        float db;
        double hz;
        float y;
    } cases[] = {
        { -84.0f, 1000.0, 398.0f }, { 6.0f, 1000.0, 78.0f },    { -39.0f, 1000.0, 238.0f }, // 90 dB over 320 units
        { 3.0f, 2000.0, 78.0f },    { -87.0f, 2000.0, 398.0f }, { -36.0f, 500.0, 238.0f },  // +3 dB above, -3 below
        { 30.0f, 1000.0, 78.0f },   { -120.0f, 20.0, 398.0f },  { 20.0f, 20000.0, 78.0f },  // clamped to the graph
    };
    for (const auto& c : cases)
        EXPECT_NEAR (analyserLevelToY (c.db, c.hz), c.y, 1e-3f) << c.db << " dB at " << c.hz;
}

TEST (MeterScale, MagnitudesBecomeDecibelsWithAFloor)
{
    const struct
    {
        float magnitude, floorDb, db;
    } cases[] = { { 1.0f, -100.0f, 0.0f },     { 2.0f, -100.0f, 6.0206f },  { 0.5f, -100.0f, -6.0206f },
                  { 0.0f, -100.0f, -100.0f },  { -0.5f, -100.0f, -100.0f }, { 1e-6f, -100.0f, -100.0f },
                  { 1e-6f, -120.0f, -120.0f }, { 1e-5f, -120.0f, -100.0f }, { 1e-7f, -120.0f, -120.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (magnitudeToDb (c.magnitude, c.floorDb), c.db, 1e-3f) << c.magnitude;
    EXPECT_EQ (magnitudeToDb (std::numeric_limits<float>::quiet_NaN(), -120.0f), -120.0f);
}

TEST (MeterScale, SpectrumRisesSixtyPercentAndFallsTwelvePercentPerTick)
{
    // A level held 50 dB above the starting value, then one 50 dB below.
    float v = 0.0f;
    const float rising[] = { 30.0f, 42.0f, 46.8f, 48.72f };
    for (float expected : rising)
    {
        v = smoothSpectrumLevel (v, 50.0f);
        EXPECT_NEAR (v, expected, 1e-4f);
    }

    v = 0.0f;
    const float falling[] = { -6.0f, -11.28f, -15.9264f };
    for (float expected : falling)
    {
        v = smoothSpectrumLevel (v, -50.0f);
        EXPECT_NEAR (v, expected, 1e-4f);
    }
    EXPECT_EQ (smoothSpectrumLevel (-20.0f, -20.0f), -20.0f);
}

TEST (MeterScale, MeterRisesAtOnceAndFallsPointNineDbPerTick)
{
    MeterChannelState s;
    s = advanceMeter (s, -12.0f);
    EXPECT_EQ (s.levelDb, -12.0f);
    s = advanceMeter (s, -3.0f); // any rise is taken whole
    EXPECT_EQ (s.levelDb, -3.0f);
    for (int tick = 1; tick <= 5; ++tick)
    {
        s = advanceMeter (s, -100.0f);
        EXPECT_NEAR (s.levelDb, -3.0f - 0.9f * (float)tick, 1e-4f) << tick;
    }
    s = advanceMeter (s, -8.0f); // a peak just below the falling bar stops the fall there
    EXPECT_NEAR (s.levelDb, -8.0f, 1e-4f);
    s = advanceMeter (s, -8.5f);
    EXPECT_NEAR (s.levelDb, -8.5f, 1e-4f);
}

TEST (MeterScale, PeakMarkHolds45TicksThenFallsButNeverBelowTheBar)
{
    MeterChannelState s = advanceMeter ({}, 0.0f);
    EXPECT_EQ (s.peakDb, 0.0f);
    EXPECT_EQ (s.peakHold, 45);

    // Peaks of -50 dB after the 0 dB one: the bar comes down to -50 on tick 56 and stays there.
    for (int tick = 1; tick <= 120; ++tick)
    {
        s = advanceMeter (s, -50.0f);
        SCOPED_TRACE (tick);
        EXPECT_NEAR (s.levelDb, std::max (-0.9f * (float)tick, -50.0f), 1e-3f);
        EXPECT_GE (s.peakDb, s.levelDb);
        if (tick <= 45)
        {
            EXPECT_EQ (s.peakDb, 0.0f);
            EXPECT_EQ (s.peakHold, 45 - tick);
        }
        else if (tick <= 78)
        {
            EXPECT_NEAR (s.peakDb, -1.5f * (float)(tick - 45), 1e-3f); // 1.5 dB per tick after the hold
        }
        else
        {
            EXPECT_EQ (s.peakDb, s.levelDb); // caught by the bar
        }
    }

    // A bar rising to the mark renews the hold; one that stays below it does not.
    MeterChannelState held{ -10.0f, -4.0f, 3 };
    held = advanceMeter (held, -6.0f);
    EXPECT_EQ (held.peakDb, -4.0f);
    EXPECT_EQ (held.peakHold, 2);
    held = advanceMeter (held, -4.0f);
    EXPECT_EQ (held.peakDb, -4.0f);
    EXPECT_EQ (held.peakHold, 45);
}

TEST (MeterScale, AnalyserBinMappingAt48kAnd22k)
{
    const struct
    {
        double hz, rate;
        int bin;
        float blend;
    } cases[] = {
        { 20.0, 48000.0, 1, 0.70667f }, // 71 % of the way from bin 1 to bin 2
        { 1000.0, 48000.0, 85, 0.33333f },
        { 20000.0, 48000.0, 1706, 0.66667f },
        { 20.0, 22050.0, 3, 0.71519f },
        { 10000.0, 22050.0, 1857, 0.59637f },
        { 11000.0, 22050.0, 2043, 0.35601f },
        { 11017.1, 22050.0, 2046, 0.53250f }, // the last blend
        { 12000.0, 22050.0, 2046, 1.0f },
        { 20000.0, 22050.0, 2046, 1.0f }, // blend stops at 1: reads bin 2047
        { 1.0, 48000.0, 1, 0.0f },        // below bin 1: the blend stops at 0
    };
    for (const auto& c : cases)
    {
        const auto at = analyserBinPosition (c.hz, c.rate);
        EXPECT_EQ (at.bin, c.bin) << c.hz << " Hz at " << c.rate;
        EXPECT_NEAR (at.blend, c.blend, 1e-4f) << c.hz << " Hz at " << c.rate;
    }

    // Nonsense rates pin the position instead of overflowing.
    for (double rate : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e-300 })
    {
        const auto at = analyserBinPosition (1000.0, rate);
        EXPECT_GE (at.bin, 1);
        EXPECT_LE (at.bin, 2046);
        EXPECT_GE (at.blend, 0.0f);
        EXPECT_LE (at.blend, 1.0f);
    }
}

TEST (MeterScale, HistoryKeepsTheNewestSamplesInOrder)
{
    constexpr std::size_t size = 8;
    const struct
    {
        const char* name;
        std::size_t first, second;
    } cases[] = { { "nothing", 0, 0 },
                  { "one region", 3, 0 },
                  { "two regions", 2, 3 },
                  { "exactly the size", 5, 3 },
                  { "more than the size", 7, 6 },
                  { "second alone too long", 0, 11 },
                  { "first alone too long", 12, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::array<float, size> history{};
        std::iota (history.begin(), history.end(), -7.0f); // -7 .. 0: the samples so far
        std::vector<float> drained (c.first + c.second);
        std::iota (drained.begin(), drained.end(), 1.0f); // 1, 2, 3 ... in arrival order
        appendToHistory (history.data(), size, drained.data(), c.first, drained.data() + c.first, c.second);

        // The history is always the newest eight of -7 .. n.
        const auto n = (float)drained.size();
        for (std::size_t i = 0; i < size; ++i)
            EXPECT_EQ (history[i], n - (float)(size - 1 - i)) << i;
    }
}
