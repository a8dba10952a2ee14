/*
 * Tests how freehand lines are stored as text in the processor's state, parsed back into strokes
 * and cut by the rubber. Lines are children of one Doodles node with "pts" and "ink" properties,
 * and the node's "v" is a stamp: the editor parses the text again when "v" differs from the value
 * it cached. Tests that edit children by hand must therefore change "v" too before the strokes
 * follow. Operations are called directly through the probe or reached by replayed mouse gestures
 * in design units.
 */
#include "doodle_probe.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using Probe = DoodleProbe;
using Point = juce::Point<float>;

// The editor is built from the processor, so the processor must be declared first. A new processor
// already carries one drawing, which tests clear or replace before counting their own lines.
struct DoodleLines : ::testing::Test
{
    TarnwellProcessor processor;
    TarnwellEditor editor{ processor };

    // Creates the node when it is missing, so stamp() and pts() do too. The ValueTree is a handle
    // to shared data: edits through it reach the processor's state.
    juce::ValueTree node() { return doodlesNode (processor); }
    juce::var stamp() { return node().getProperty ("v"); }
    juce::String pts (int line) { return node().getChild (line).getProperty ("pts").toString(); }

    void clearLines() { setDoodleLines (processor, {}); }
};
} // namespace

TEST_F (DoodleLines, StoredLineUsesTheTextFormAndThePenOfTheMoment)
{
    clearLines();
    const std::vector<Point> points{ { 100.04f, 500.06f }, { -3.21f, 12.0f }, { 979.96f, 769.0f }, { 0.0f, 0.0f } };

    Probe::writeDoodle (editor, points);
    processor.parameters.state.setProperty ("pen", "black", nullptr);
    Probe::writeDoodle (editor, { { 5.0f, 6.0f } });

    ASSERT_EQ (node().getNumChildren(), 2);
    EXPECT_EQ (node().getChild (0).getType().toString(), "Line");
    // Rounding to one decimal can carry into the whole part: 979.96 becomes 980.0.
    EXPECT_EQ (pts (0), "100.0,500.1;-3.2,12.0;980.0,769.0;0.0,0.0;");
    EXPECT_EQ (pts (1), "5.0,6.0;");
    EXPECT_EQ (node().getChild (0).getProperty ("ink").toString(), "blue");
    EXPECT_EQ (node().getChild (1).getProperty ("ink").toString(), "black");

    // Written, then read back, as the page paints it.
    const auto& strokes = Probe::strokes (editor);
    ASSERT_EQ (strokes.size(), 2u);
    ASSERT_EQ (strokes[0].points.size(), 4u);
    EXPECT_EQ (strokes[0].points[1], Point (-3.2f, 12.0f));
    EXPECT_FALSE (strokes[0].blackInk);
    EXPECT_TRUE (strokes[1].blackInk);

    // A long freehand line: every coordinate with one decimal, the text ending with ";".
    std::vector<Point> wavy;
    for (int i = 0; i < 500; ++i)
        wavy.push_back ({ 120.0f + (float)i * 1.37f, 600.0f + 30.0f * std::sin ((float)i * 0.1f) });
    Probe::writeDoodle (editor, wavy);
    const auto text = pts (2).toStdString();
    EXPECT_TRUE (std::regex_match (text, std::regex ("(-?[0-9]+\\.[0-9],-?[0-9]+\\.[0-9];){500}"))) << text;
}

TEST_F (DoodleLines, StampIsRenewedOnlyWhenTheLinesChange)
{
    clearLines();
    struct Step
    {
        const char* what;
        std::function<void (TarnwellEditor&)> action;
        bool renews;
    };
    // The steps share one editor and run in order, each starting from what the earlier ones left.
    // The second has nothing to store because writeDoodle() empties the points after use. The rub
    // 10.5 units off stays just outside the rubber's reach of 10.
    const Step steps[] = {
        { "store a line",
          [] (TarnwellEditor& e) {
              Probe::writeDoodle (e, { { 300.0f, 600.0f }, { 340.0f, 600.0f } });
          },
          true },
        { "store nothing", [] (TarnwellEditor& e) { Probe::storeDoodle (e); }, false },
        { "rub far from it",
          [] (TarnwellEditor& e) {
              Probe::rubAt (e, { 300.0f, 640.0f });
          },
          false },
        { "rub 10.5 units off",
          [] (TarnwellEditor& e) {
              Probe::eraseDoodlesNear (e, { 340.0f, 610.5f });
          },
          false },
        { "rub on it",
          [] (TarnwellEditor& e) {
              // Takes the point at x 300, 5 units away. The one left at x 340 is too short a piece
              // to keep, so the whole line goes.
              Probe::rubAt (e, { 300.0f, 605.0f });
          },
          true },
        { "rub where it was",
          [] (TarnwellEditor& e) {
              Probe::rubAt (e, { 300.0f, 605.0f });
          },
          false },
        { "read it", [] (TarnwellEditor& e) { Probe::strokes (e); }, false },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto before = stamp();
        step.action (editor);
        EXPECT_TRUE (stamp().isInt());
        EXPECT_EQ (stamp() != before, step.renews);
    }
}

TEST_F (DoodleLines, KeepsAtMostFourHundredLines)
{
    juce::StringArray texts;
    // One-point lines whose x is their index, so the first text tells how many old lines were
    // pushed out: "1.0,700.0;" after one write, "2.0,700.0;" after two.
    for (int i = 0; i < 400; ++i)
        texts.add (juce::String (i) + ".0,700.0;");
    setDoodleLines (processor, texts);

    Probe::writeDoodle (editor, { { 1.5f, 2.5f }, { 3.0f, 4.0f } });
    ASSERT_EQ (node().getNumChildren(), 400);
    EXPECT_EQ (pts (0), "1.0,700.0;");
    EXPECT_EQ (pts (399), "1.5,2.5;3.0,4.0;");

    Probe::writeDoodle (editor, { { 9.0f, 9.0f } });
    ASSERT_EQ (node().getNumChildren(), 400);
    EXPECT_EQ (pts (0), "2.0,700.0;");
    EXPECT_EQ (Probe::strokes (editor).size(), 400u);

    // A missing node is made by the writer.
    processor.parameters.state.removeChild (node(), nullptr);
    Probe::writeDoodle (editor, { { 9.0f, 9.0f } });
    // node() would create an empty node itself, so it is the count of 1 that shows the line was
    // stored.
    EXPECT_EQ (node().getNumChildren(), 1);
}

TEST_F (DoodleLines, RubberCutsLinesAndKeepsFarDots)
{
    // Written with alt held off the graph: a black line from x 200 to 400 at y 600, a point every 2 units,
    // and a blue one-point doodle.
    Probe::hideTour (editor);
    clearLines();
    processor.parameters.state.setProperty ("pen", "black", nullptr);
    SyntheticPointer::alt (editor).stroke (straightStroke ({ 200.0f, 600.0f }, { 400.0f, 600.0f }, 101));
    processor.parameters.state.setProperty ("pen", "blue", nullptr);
    SyntheticPointer::alt (editor).stroke ({ { 600.0f, 600.0f } });
    ASSERT_EQ (node().getNumChildren(), 2);
    EXPECT_EQ (Probe::strokes (editor)[0].points.size(), 101u);
    EXPECT_EQ (pts (1), "600.0,600.0;");

    // Rubbed across the middle: two black lines, each ending more than 10 units from the rubber.
    auto rubber = SyntheticPointer::right (editor);
    // Press and release lie 10 units either side of the line, where they reach next to nothing of
    // it, so the cut depends on contacts in between. At (301, 600) the points from x 292 to 310
    // are within 10 units and go, while 290 and 312 are 11 away and stay.
    rubber.stroke ({ { 301.0f, 590.0f }, { 301.0f, 610.0f } });
    auto strokes = Probe::strokes (editor);
    ASSERT_EQ (strokes.size(), 3u);
    EXPECT_EQ (strokes[0].points.front(), Point (200.0f, 600.0f));
    EXPECT_EQ (strokes[0].points.back(), Point (290.0f, 600.0f));
    EXPECT_EQ (strokes[1].points.front(), Point (312.0f, 600.0f));
    EXPECT_EQ (strokes[1].points.back(), Point (400.0f, 600.0f));
    // The pen is blue by now, so black comes from the line that was cut. The pieces also take its
    // place in the order, ahead of the dot.
    EXPECT_TRUE (strokes[0].blackInk && strokes[1].blackInk);
    EXPECT_FALSE (strokes[2].blackInk);
    EXPECT_EQ (node().getChild (1).getProperty ("ink").toString(), "black");

    // Rubbed over the whole left piece: it disappears.
    rubber.stroke ({ { 195.0f, 600.0f }, { 295.0f, 600.0f } });
    strokes = Probe::strokes (editor);
    ASSERT_EQ (strokes.size(), 2u);
    EXPECT_EQ (strokes[0].points.front(), Point (312.0f, 600.0f));

    // The one-point doodle survives a rub passing just over 10 units away and goes within 10.
    rubber.stroke ({ { 610.2f, 560.0f }, { 610.2f, 640.0f } });
    EXPECT_EQ (Probe::strokes (editor).size(), 2u);
    rubber.stroke ({ { 605.0f, 607.0f } });
    ASSERT_EQ (Probe::strokes (editor).size(), 1u);
    EXPECT_EQ (node().getNumChildren(), 1);
}

TEST_F (DoodleLines, PiecesTooShortToDrawAreDropped)
{
    struct Case
    {
        const char* pts;
        Point contact;
        juce::StringArray left;
    };
    // Reach includes exactly 10 units: in the first case the contact at x 220 takes 210 as well,
    // and 200 alone is not kept. In the third, 120 and 121 go, 100 is dropped as a single point
    // and 140 to 141 stays. An untouched one-point line is kept.
    const Case cases[] = {
        // The last point is cut off, the one before it would stand alone.
        { "200.0,600.0;210.0,600.0;220.0,600.0;", { 220.0f, 600.0f }, {} },
        // One point left at either end of a cut line is dropped.
        { "100.0,600.0;120.0,600.0;140.0,600.0;", { 120.0f, 600.0f }, {} },
        { "100.0,600.0;120.0,600.0;121.0,600.0;140.0,600.0;141.0,600.0;",
          { 120.0f, 600.0f },
          { "140.0,600.0;141.0,600.0;" } },
        // A contact that reaches no line writes nothing.
        { "0.5,1.5;", { 100.0f, 100.0f }, { "0.5,1.5;" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pts);
        setDoodleLines (processor, { c.pts });
        Probe::eraseDoodlesNear (editor, c.contact);
        juce::StringArray left;
        for (const auto& child : node())
            left.add (child.getProperty ("pts").toString());
        EXPECT_EQ (left, c.left);
    }

    // A rewrite makes every kept piece a plain "Line" and leaves unreadable children out.
    auto n = node();
    n.removeAllChildren (nullptr);
    juce::ValueTree odd ("Scribble");
    odd.setProperty ("pts", "10.0,10.0;30.0,10.0;50.0,10.0;", nullptr);
    odd.setProperty ("ink", "BLACK", nullptr);
    odd.setProperty ("extra", 5, nullptr);
    n.appendChild (odd, nullptr);
    juce::ValueTree empty ("Line");
    empty.setProperty ("pts", "nothing here", nullptr);
    n.appendChild (empty, nullptr);
    // The children were edited by hand, so the stamp is changed to have them parsed before the rub
    // works on them.
    n.setProperty ("v", 1, nullptr);
    Probe::eraseDoodlesNear (editor, { 50.0f, 10.0f });
    ASSERT_EQ (n.getNumChildren(), 1);
    EXPECT_EQ (n.getChild (0).getType().toString(), "Line");
    EXPECT_EQ (n.getChild (0).getNumProperties(), 2);
    EXPECT_EQ (n.getChild (0).getProperty ("pts").toString(), "10.0,10.0;30.0,10.0;");
    // "BLACK" is not exactly "black", so it is read as blue and written back that way.
    EXPECT_EQ (n.getChild (0).getProperty ("ink").toString(), "blue");
}

TEST_F (DoodleLines, ReadsDamagedTextPointByPoint)
{
    struct Case
    {
        const char* pts;
        std::vector<Point> points;
    };
    // A part between semicolons needs a comma with something before it: "6" and ",5" are skipped.
    // A missing or unreadable number then counts as 0, so "7," gives (7, 0) and "x,y" gives (0,
    // 0). Anything after a second comma is ignored, and the last ";" may be absent.
    const Case cases[] = {
        { "1.5,2.5;3,4", { { 1.5f, 2.5f }, { 3.0f, 4.0f } } },
        { ";;,5;6;7,;", { { 7.0f, 0.0f } } },
        { "1,2,3;x,y;", { { 1.0f, 2.0f }, { 0.0f, 0.0f } } },
        { " 12.25 , -3e1 ;", { { 12.25f, -30.0f } } },
        { "abc", {} },
        { "", {} },
        { "1;2;3;4;5;", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pts);
        setDoodleLines (processor, { c.pts });
        const auto& strokes = Probe::strokes (editor);
        if (c.points.empty())
        {
            // Text without a usable point gives no stroke at all, so strokes[0] must not be
            // touched here.
            EXPECT_TRUE (strokes.empty());
            continue;
        }
        ASSERT_EQ (strokes.size(), 1u);
        EXPECT_EQ (strokes[0].points, c.points);
    }

    // "ink" is black only when exactly "black".
    for (const auto* ink : { "black", "Black", "", "blue " })
    {
        setDoodleLines (processor, { "1,1;" }, ink);
        EXPECT_EQ (Probe::strokes (editor)[0].blackInk, juce::String (ink) == "black") << ink;
    }
}

TEST_F (DoodleLines, ReparsesOnlyWhenTheStampChanges)
{
    setDoodleLines (processor, { "1,1;2,2;" });
    ASSERT_EQ (Probe::strokes (editor).size(), 1u);
    // The address of the cached list, compared below to show that the same list is handed out
    // again.
    const auto* const before = &Probe::strokes (editor);

    // Lines changed behind the stamp's back stay as they were read.
    node().getChild (0).setProperty ("pts", "5,5;", nullptr);
    EXPECT_EQ (Probe::strokes (editor)[0].points.size(), 2u);
    EXPECT_EQ (&Probe::strokes (editor), before);

    node().setProperty ("v", (int)node().getProperty ("v") + 1, nullptr);
    EXPECT_EQ (Probe::strokes (editor)[0].points.size(), 1u);
    EXPECT_EQ (Probe::cacheStamp (editor), node().getProperty ("v"));

    // No node: no lines, and the cache follows although the stamp reads void both times afterwards.
    processor.parameters.state.removeChild (node(), nullptr);
    EXPECT_TRUE (Probe::strokes (editor).empty());
    EXPECT_TRUE (Probe::cacheStamp (editor).isVoid());

    // A node whose lines carry no stamp reads as no lines until one is set.
    auto fresh = node();
    juce::ValueTree line ("Line");
    line.setProperty ("pts", "1,1;", nullptr);
    fresh.appendChild (line, nullptr);
    // The new node's void stamp equals the void one already cached, so the empty list stands
    // although a line is there.
    EXPECT_TRUE (Probe::strokes (editor).empty());
    fresh.setProperty ("v", 7, nullptr);
    EXPECT_EQ (Probe::strokes (editor).size(), 1u);
}

TEST_F (DoodleLines, FreshProcessorShowsItsHeart)
{
    // Nothing is cleared first: this line comes with the processor's initial state.
    const auto& strokes = Probe::strokes (editor);
    ASSERT_EQ (strokes.size(), 1u);
    EXPECT_EQ (strokes[0].points.size(), 91u);
    EXPECT_EQ (strokes[0].points[0], Point (130.0f, 656.1f));
}
