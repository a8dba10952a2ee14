#include "pen_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
using namespace pentest;
using PenFit = PenFixture;
} // namespace

TEST_F (PenFit, DrawnLineMovesOnlyTheFittableBandsTowardIt)
{
    // Every shape, with cut, notch and band-pass bands that a fit must not touch.
    setBands ({ { BandType::lowCut, true, 30.0f, 0.0f, 0.71f },
                { BandType::lowShelf, true, 100.0f, 2.0f, 0.71f },
                { BandType::notch, true, 700.0f, 0.0f, 4.0f },
                { BandType::bell, false, 1000.0f, 0.0f, 1.0f },
                { BandType::tilt, true, 2000.0f, 0.0f, 0.71f },
                { BandType::bandPass, false, 5000.0f, 0.0f, 1.0f },
                { BandType::highShelf, true, 9000.0f, -2.0f, 0.71f } });
    const auto before = bands();
    const auto curveBefore = curve();

    // A bump of +8 dB drawn over 300 Hz .. 3 kHz.
    const auto x300 = freqToX (300.0), x3k = freqToX (3000.0), xMid = freqToX (950.0);
    const std::vector<Point> line{ { x300, yForDb (0.0f) }, { xMid, yForDb (8.0f) }, { x3k, yForDb (0.0f) } };

    ParameterLog log (processor);
    SyntheticPointer pen = SyntheticPointer::alt (*editor);
    pen.down (line[0]);
    ASSERT_TRUE (Probe::busy (*editor));
    for (int i = 1; i <= 40; ++i)
    {
        const auto t = (float)i / 40.0f;
        pen.drag (t < 0.5f ? line[0] + (line[1] - line[0]) * (2.0f * t)
                           : line[1] + (line[2] - line[1]) * (2.0f * t - 1.0f));
    }
    EXPECT_TRUE (log.events.empty()) << "a drag never writes";
    pen.up (line[2]);
    EXPECT_FALSE (Probe::busy (*editor));
    EXPECT_EQ (Probe::fadingLine (*editor).size(), 41u);

    const auto ids = log.completeGestures();
    EXPECT_FALSE (ids.isEmpty());
    expectOnlyFittableWrites (ids);

    const auto after = bands();
    for (const int b : { 0, 2, 5 })
    {
        EXPECT_EQ (after[(size_t)b].on, before[(size_t)b].on) << b;
        EXPECT_EQ (after[(size_t)b].freq, before[(size_t)b].freq) << b;
        EXPECT_EQ (after[(size_t)b].q, before[(size_t)b].q) << b;
    }

    // Nearer the line where it was drawn, and no further from the old curve elsewhere than a few dB.
    const auto& target = Probe::targetDb (*editor);
    const auto& set = Probe::targetSet (*editor);
    const auto curveAfter = curve();
    auto errorBefore = 0.0, errorAfter = 0.0;
    for (size_t i = 0; i < 160; ++i)
    {
        if (! set[i])
            continue;
        errorBefore += std::pow (curveBefore[i] - target[i], 2.0);
        errorAfter += std::pow (curveAfter[i] - target[i], 2.0);
    }
    EXPECT_LT (errorAfter, 0.1 * errorBefore);
    const auto mid = (size_t)juce::roundToInt (graphXToCurveIndex (xMid));
    EXPECT_LT (curveBefore[mid], 1.0);
    EXPECT_GT (curveAfter[mid], 5.0);
}

TEST_F (PenFit, WritesEachChangedValueOnce)
{
    setBands ({ { BandType::bell, true, 500.0f, 3.0f, 1.0f },
                { BandType::tilt, true, 1000.0f, 1.0f, 0.71f },
                { BandType::highCut, true, 10000.0f, 0.0f, 0.71f } });
    auto before = bands();
    auto after = before;
    after[0].freq = 800.0f;
    after[0].q = std::nanf (""); // counts as changed, but no NaN is ever written
    after[1].q = 3.0f;           // tilt: Q is no fit value
    after[1].gainDb = -4.0f;
    after[2].freq = 300.0f; // cut: never written
    after[3].on = true;     // an off bell switched on
    after[3].gainDb = 6.0f;

    ParameterLog log (processor);
    Probe::applyFittedBands (*editor, before, after);
    EXPECT_EQ (log.completeGestures(), juce::StringArray ({ "freq1", "gain2", "gain4", "on4" }));
    EXPECT_FLOAT_EQ (processor.getBandSettings (0).freq, 800.0f);
    EXPECT_FLOAT_EQ (processor.getBandSettings (0).q, before[0].q);
    EXPECT_TRUE (processor.getBandSettings (3).on);
    EXPECT_EQ (processor.getBandSettings (2).freq, before[2].freq);
}

TEST_F (PenFit, AClickFitsOnePointAndKeepsTheRest)
{
    setBands ({ { BandType::bell, true, 200.0f, 4.0f, 1.0f }, { BandType::bell, false, 3000.0f, 0.0f, 1.0f } });
    const auto curveBefore = curve();

    ParameterLog log (processor);
    const Point click (freqToX (3000.0), yForDb (6.0f));
    SyntheticPointer::alt (*editor).stroke ({ click });

    std::vector<int> set;
    for (int i = 0; i < 160; ++i)
        if (Probe::targetSet (*editor)[(size_t)i])
            set.push_back (i);
    ASSERT_EQ (set.size(), 1u);

    expectOnlyFittableWrites (log.completeGestures());
    const auto curveAfter = curve();
    EXPECT_NEAR (curveAfter[(size_t)set[0]], 6.0, 0.5);
    EXPECT_NEAR (curveAfter[20], curveBefore[20], 0.5); // 200 Hz region held by the present curve
}

TEST_F (PenFit, LineBeyondTheLimitsAimsAtTheLimits)
{
    setBands (
        { { BandType::lowShelf, false, 120.0f, 0.0f, 0.71f }, { BandType::highShelf, false, 6000.0f, 0.0f, 0.71f } });

    // From inside the graph up past +18 dB and off the left end.
    auto pen = SyntheticPointer::alt (*editor);
    pen.down ({ 200.0f, 80.0f });
    pen.drag ({ 40.0f, 30.0f });
    pen.drag ({ 30.0f, 30.0f });
    EXPECT_NEAR (Probe::linePoints (*editor).back().x, 92.0f, 1e-4f);
    EXPECT_NEAR (Probe::linePoints (*editor).back().y, yForDb (18.0f), 1e-4f);
    for (int i = 0; i <= 20; ++i)
        EXPECT_NEAR (Probe::targetDb (*editor)[(size_t)i], 18.0f, 1e-4f) << i;
    pen.up ({ 30.0f, 30.0f });
    EXPECT_GT (curve()[0], 12.0);

    // Down past -18 dB and off the right end.
    pen.down ({ 800.0f, 400.0f });
    pen.drag ({ 990.0f, 700.0f });
    for (int i = 140; i < 160; ++i)
        EXPECT_NEAR (Probe::targetDb (*editor)[(size_t)i], -18.0f, 1e-4f) << i;
    pen.up ({ 990.0f, 700.0f });
    EXPECT_LT (curve()[159], -12.0);
    for (const auto& b : bands())
        EXPECT_TRUE (b.gainDb >= -18.0f && b.gainDb <= 18.0f);
}

TEST_F (PenFit, LineWithNothingToFitWritesNothing)
{
    // Only cuts, notches and band passes: the line is drawn but no parameter moves.
    setBands ({ { BandType::lowCut, true, 40.0f, 0.0f, 0.71f },
                { BandType::highCut, true, 15000.0f, 0.0f, 0.71f },
                { BandType::notch, true, 1000.0f, 0.0f, 3.0f },
                { BandType::bandPass, false, 300.0f, 0.0f, 1.0f },
                { BandType::notch, false, 3000.0f, 0.0f, 3.0f },
                { BandType::lowCut, false, 20.0f, 0.0f, 0.71f },
                { BandType::highCut, false, 20000.0f, 0.0f, 0.71f } });
    {
        ParameterLog log (processor);
        SyntheticPointer::alt (*editor).stroke (straightStroke ({ 200.0f, 200.0f }, { 800.0f, 150.0f }, 30));
        EXPECT_TRUE (log.events.empty());
    }

    // And with no point set (the handlers always set one), the fit stops before writing anything.
    setBands ({ { BandType::bell, true, 1000.0f, 6.0f, 1.0f } });
    ParameterLog log (processor);
    Probe::targetSet (*editor).fill (false);
    Probe::fitBandsToDrawnLine (*editor);
    EXPECT_TRUE (log.events.empty());
}
