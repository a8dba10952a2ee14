#include "doodle_probe.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Probe = DoodleProbe;
using Point = juce::Point<float>;

float yForDb (float db)
{
    return 238.0f - 8.0f * db;
}

struct PenLine : ::testing::Test
{
    TarnwellProcessor processor;
    TarnwellEditor editor{ processor };

    void SetUp() override { Probe::hideTour (editor); }

    // An alt-drag through the points, released on the last.
    void drawWithPen (const std::vector<Point>& points) { SyntheticPointer::alt (editor).stroke (points); }

    std::vector<int> setIndices()
    {
        std::vector<int> set;
        for (int i = 0; i < CurvePoints::count; ++i)
            if (Probe::targetSet (editor)[(size_t)i])
                set.push_back (i);
        return set;
    }
};
} // namespace

TEST (CurvePointGrid, SpansTheGraphEvenlyInLogFrequency)
{
    const auto& f = curvePointFrequencies();
    ASSERT_EQ (f.size(), 160u);
    EXPECT_EQ (curvePointX (0), 92.0f);
    EXPECT_EQ (curvePointX (159), 950.0f);
    EXPECT_DOUBLE_EQ (f.front(), 20.0);
    EXPECT_DOUBLE_EQ (f.back(), 20000.0);
    const auto step = f[1] / f[0];
    for (size_t i = 1; i < f.size(); ++i)
        EXPECT_NEAR (f[i] / f[i - 1], step, 1e-5) << i;

    struct Case
    {
        float x, index;
    };
    const Case cases[] = {
        { 92.0f, 0.0f }, { 950.0f, 159.0f }, { 521.0f, 79.5f }, { 40.0f, -52.0f / 858.0f * 159.0f }
    };
    for (const auto& c : cases)
        EXPECT_NEAR (graphXToCurveIndex (c.x), c.index, 1e-4f) << c.x;
    for (int i = 0; i < CurvePoints::count; ++i)
        EXPECT_NEAR (graphXToCurveIndex (curvePointX (i)), (float)i, 1e-4f) << i;
}

TEST_F (PenLine, FillsTheSamePointsWhicheverWayItIsDrawn)
{
    const std::vector<Point> stroke{ { 150.0f, yForDb (-4.0f) },
                                     { 260.0f, yForDb (2.0f) },
                                     { 263.0f, yForDb (2.5f) },
                                     { 480.0f, yForDb (9.0f) },
                                     { 700.0f, yForDb (-6.0f) } };

    drawWithPen (stroke);
    const auto forwardDb = Probe::targetDb (editor);
    const auto forwardSet = Probe::targetSet (editor);

    drawWithPen ({ stroke.rbegin(), stroke.rend() });
    EXPECT_EQ (Probe::targetSet (editor), forwardSet);

    // Every point from the first x to the last (the ends rounded to the nearest point), and nothing outside.
    const auto first = juce::roundToInt (graphXToCurveIndex (150.0f));
    const auto last = juce::roundToInt (graphXToCurveIndex (700.0f));
    for (int i = 0; i < CurvePoints::count; ++i)
    {
        EXPECT_EQ (forwardSet[(size_t)i], i >= first && i <= last) << i;
        if (forwardSet[(size_t)i])
        {
            EXPECT_NEAR (Probe::targetDb (editor)[(size_t)i], forwardDb[(size_t)i], 1e-4f) << i;
        }
    }

    // Straight between the drawn points.
    const auto i480 = (size_t)std::floor (graphXToCurveIndex (480.0f));
    const auto t =
        (graphXToCurveIndex (480.0f) - (float)i480) / (graphXToCurveIndex (480.0f) - graphXToCurveIndex (263.0f));
    EXPECT_NEAR (forwardDb[i480], 9.0f - t * (9.0f - 2.5f), 1e-3f);
}

TEST_F (PenLine, GoingBackOverItselfOverwritesTheStretch)
{
    // Out from x 300 to 600 at +6 dB, back to x 400 at -6 dB.
    drawWithPen ({ { 300.0f, yForDb (6.0f) }, { 600.0f, yForDb (6.0f) }, { 400.0f, yForDb (-6.0f) } });

    const auto i400 = graphXToCurveIndex (400.0f), i600 = graphXToCurveIndex (600.0f);
    for (int i = (int)std::ceil (graphXToCurveIndex (300.0f)); i <= (int)std::floor (i600); ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_TRUE (Probe::targetSet (editor)[(size_t)i]);
        const auto expected = (float)i < i400 ? 6.0f : 6.0f + (-12.0f) * ((float)i - i600) / (i400 - i600);
        EXPECT_NEAR (Probe::targetDb (editor)[(size_t)i], expected, 1e-3f);
    }
    ASSERT_EQ (Probe::fadingLine (editor).size(), 3u);
    EXPECT_LT (Probe::fadingLine (editor)[2].getDistanceFrom ({ 400.0f, yForDb (-6.0f) }), 1e-3f);
}

// Points as the drag steps hand them over, beyond the graph where a press could not start a line.
TEST_F (PenLine, TargetsAreHeldToTheGraph)
{
    struct Case
    {
        Point pressed;
        int index;
        float db;
        Point stored;
    };
    const auto x40 = curvePointX (40);
    const Case cases[] = {
        { { x40, yForDb (25.0f) }, 40, 18.0f, { x40, yForDb (18.0f) } },
        { { x40, yForDb (-30.0f) }, 40, -18.0f, { x40, yForDb (-18.0f) } },
        { { 40.0f, yForDb (3.0f) }, 0, 3.0f, { 92.0f, yForDb (3.0f) } },
        { { 975.0f, yForDb (-2.0f) }, 159, -2.0f, { 950.0f, yForDb (-2.0f) } },
        { { 20.0f, 10.0f }, 0, 18.0f, { 92.0f, yForDb (18.0f) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pressed.toString());
        Probe::drawLine (editor, { c.pressed });
        EXPECT_EQ (setIndices(), std::vector<int>{ c.index });
        EXPECT_NEAR (Probe::targetDb (editor)[(size_t)c.index], c.db, 1e-5f);
        ASSERT_EQ (Probe::linePoints (editor).size(), 1u);
        EXPECT_NEAR (Probe::linePoints (editor)[0].x, c.stored.x, 1e-4f);
        EXPECT_NEAR (Probe::linePoints (editor)[0].y, c.stored.y, 1e-4f);
    }

    // A line running off both ends and over the top fills the whole grid, at the limits where it is beyond them.
    Probe::drawLine (editor, { { 10.0f, yForDb (30.0f) }, { 970.0f, yForDb (30.0f) } });
    EXPECT_EQ (setIndices().size(), 160u);
    for (const auto db : Probe::targetDb (editor))
        EXPECT_NEAR (db, 18.0f, 1e-4f);
}

TEST_F (PenLine, AClickSetsOnePointAndASmallMoveTheNearestOne)
{
    // A press alone sets the nearest point.
    const auto between = 0.5f * (curvePointX (70) + curvePointX (71)) + 1.0f;
    drawWithPen ({ { between, yForDb (5.0f) } });
    EXPECT_EQ (setIndices(), std::vector<int>{ 71 });

    // Two points between the same two grid points: no whole point lies between them, so only the nearest
    // one is set, and a point already set keeps its value.
    const auto a = curvePointX (30) + 0.5f;
    drawWithPen ({ { a, yForDb (1.0f) }, { curvePointX (30) + 2.0f, yForDb (2.0f) } });
    EXPECT_EQ (setIndices(), std::vector<int>{ 30 });
    EXPECT_NEAR (Probe::targetDb (editor)[30], 1.0f, 1e-4f);

    drawWithPen ({ { a, yForDb (1.0f) }, { curvePointX (30) + 4.0f, yForDb (2.0f) } });
    EXPECT_EQ (setIndices(), (std::vector<int>{ 30, 31 }));
    EXPECT_NEAR (Probe::targetDb (editor)[31], 2.0f, 1e-4f);
}
