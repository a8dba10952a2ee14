/*
 * Checks the stream of parameter edits a host receives while the page is pressed, dragged, left or
 * closed. Each test attaches a HostView to the fixture's processor, drives the editor through
 * Mouse, and compares the recorded events with a shape such as bvve: b for a gesture's begin, v
 * for a notified value, e for its end. The shapes give the exact count and order per parameter,
 * while problems() catches values outside a gesture and gestures nested or left open. The gestures
 * the editor itself holds open are compared too.
 */
#include "gesture_probe.h"

namespace
{
using Probe = GestureProbe;

// Looks across all parameters, so one early end anywhere in the log is enough to return true.
bool anyEnd (const HostView& host)
{
    return std::any_of (host.events.begin(), host.events.end(), [] (const auto& e) { return e.kind == 'e'; });
}
} // namespace

TEST_F (GestureEditorTest, ADragIsOneGesturePerTouchedParameterFromPressToRelease)
{
    struct Case
    {
        const char* what;
        std::vector<int> selected;
        const char* from;          // a dot, a word or the graph
        juce::StringArray touched; // in order of their begins
        std::string shape;
    };
    // Dots count from 0 and parameter ids from 1, so "dot 2" touches freq3 and gain3. In the
    // selection case the gestures begin in band order, although band 4 is the one pressed.
    const Case cases[] = {
        { "a dot", {}, "dot 2", { "freq3", "gain3" }, "bvvve" },
        { "a selection", { 1, 2, 4 }, "dot 4", { "freq2", "gain2", "freq3", "gain3", "freq5", "gain5" }, "bvvve" },
        { "a number", {}, "q2", { "q2" }, "bvvve" },
        { "a lasso", {}, "graph", {}, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        select (c.selected);
        const juce::String start (c.from);
        // Looked up anew in each round, because the drags before it have moved dots. The graph
        // point lies well above the 0 dB line at y 238 where the dots start, so the press there
        // begins a lasso.
        const auto from = start.startsWith ("dot") ? dot (start.getTrailingIntValue())
                          : start == "graph"       ? juce::Point<float> (500, 150)
                                                   : wordCentre (start);
        HostView host (processor);

        mouse->down (from);
        EXPECT_EQ (host.touched(), c.touched);
        // Each step goes 4 units right and 5 up, so frequency and gain both change every time and
        // three steps give three v's.
        for (int step = 1; step <= 3; ++step)
            mouse->drag (from + juce::Point<float> (4.0f * (float)step, -5.0f * (float)step));
        EXPECT_FALSE (anyEnd (host)); // nothing ends before the release
        EXPECT_EQ (Probe::openGestures (*editor), c.touched);
        // The release is back at the start point, yet the expected shape still has three values:
        // letting go writes nothing.
        mouse->up (from);

        EXPECT_EQ (host.touched(), c.touched);
        for (const auto& id : c.touched)
            EXPECT_EQ (host.shapes()[id], c.shape) << id;
        EXPECT_EQ (host.problems(), "");
        EXPECT_TRUE (Probe::openGestures (*editor).isEmpty());
    }
}

TEST_F (GestureEditorTest, AClickIsOneCompleteGesture)
{
    struct Case
    {
        const char* what;
        juce::String paramId;
        std::string shape;
    };
    const Case cases[] = {
        { "bypass", "bypass", "bve" }, { "sidechain", "sidechain", "bve" }, { "8x", "oversampling", "bve" },
        { "dyn4", "dyn4", "bve" },     { "freq6", "freq6", "be" }, // a number pressed and released without a move
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HostView host (processor);
        const juce::String what (c.what);
        // Numbers are found by parameter id among the words of the last paint, the rest by name
        // among the hit areas.
        mouse->click (what.startsWith ("freq") ? wordCentre (what) : centreOf (what));
        EXPECT_EQ (host.touched(), juce::StringArray (c.paramId));
        EXPECT_EQ (host.shapes()[c.paramId], c.shape);
        EXPECT_EQ (host.problems(), "");
    }
}

TEST_F (GestureEditorTest, LeavingThePageMidDragKeepsTheGesturesUntilTheRelease)
{
    HostView host (processor);
    const auto from = dot (3);
    mouse->down (from);
    mouse->drag (from + juce::Point<float> (20, -8));
    mouse->exit (from + juce::Point<float> (600, -400));
    EXPECT_EQ (Probe::openGestures (*editor), (juce::StringArray{ "freq4", "gain4" }));

    // The drag goes on outside the page and ends there.
    mouse->drag (from + juce::Point<float> (600, -400));
    mouse->up (from + juce::Point<float> (600, -400));
    // Two drags give two values; the exit between them adds no event.
    EXPECT_EQ (host.shapes()["freq4"], "bvve");
    EXPECT_EQ (host.shapes()["gain4"], "bvve");
    EXPECT_EQ (host.problems(), "");
    // From x 533.6, 600 units right passes the graph's end at 950, so the frequency stops at 20
    // kHz. At 8 units per dB, 400 units up would be 50 dB, which clamps to 18.
    EXPECT_NEAR (freq (3), 20000.0f, 0.01f);
    EXPECT_NEAR (gain (3), 18.0f, 0.006f);

    // A leave after the release changes nothing for the host.
    host.clear();
    mouse->exit ({ 990, 10 });
    EXPECT_TRUE (host.events.empty());
}

TEST_F (GestureEditorTest, ClosingTheEditorMidDragEndsItsGestures)
{
    struct Case
    {
        const char* what;
        int soloBand;
    };
    for (const auto& c : { Case{ "a dot drag", -1 }, Case{ "a ctrl dot drag", 2 }, Case{ "a number drag", -1 } })
    {
        SCOPED_TRACE (c.what);
        // The round before destroyed its editor. The processor lives on with the values already
        // dragged, so the start point is read again below.
        openEditor (980, 770);
        HostView host (processor);
        const bool number = juce::String (c.what) == "a number drag";
        const auto from = number ? wordCentre ("gain5") : dot (2);
        const auto mods = c.soloBand >= 0 ? ctrlKey : juce::ModifierKeys();
        mouse->down (from, mods);
        mouse->drag (from + juce::Point<float> (10, -30), mods);
        EXPECT_EQ (processor.soloBand.load(), c.soloBand);

        // No release is sent, so the final e of each shape and the end of the solo must come from
        // the editor's destruction.
        closeEditor();

        EXPECT_EQ (processor.soloBand.load(), -1);
        EXPECT_EQ (host.problems(), "");
        for (const auto& id : host.touched())
            EXPECT_EQ (host.shapes()[id], "bve") << id;
        // A number drag touches one parameter and a dot drag two. Without this count the loop
        // above would also pass on an empty log.
        EXPECT_EQ (host.touched().size(), number ? 1 : 2);
    }
}

TEST_F (GestureEditorTest, UnknownParametersAreSkippedAndNoGestureOpensTwice)
{
    HostView host (processor);
    Probe::beginGesture (*editor, "nothing");
    Probe::setParameterValue (*editor, "nothing", 1.0f);
    EXPECT_TRUE (Probe::openGestures (*editor).isEmpty());
    EXPECT_TRUE (host.events.empty());

    // A word naming no parameter is grabbed but writes nothing.
    Probe::words (*editor) = { { { 400, 722, 40, 30 }, "nothing", -1 } };
    mouse->down ({ 410, 730 });
    mouse->drag ({ 410, 600 });
    mouse->up ({ 410, 600 });
    EXPECT_TRUE (host.events.empty());

    // One begin per parameter, however often it is asked for.
    Probe::beginGesture (*editor, "gain1");
    Probe::beginGesture (*editor, "gain1");
    EXPECT_EQ (Probe::openGestures (*editor), juce::StringArray ("gain1"));
    Probe::endAllGestures (*editor);
    EXPECT_EQ (host.shapes()["gain1"], "be");

    // One-off writes snap to the range.
    Probe::setParameterValue (*editor, "gain1", 40.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "gain1"), 18.0f);
    Probe::setParameterValue (*editor, "oversampling", 2.4f);
    // 2.4 snaps to step 2 of 0 to 4, which is 2 / 4 = 0.5 normalised.
    EXPECT_FLOAT_EQ (normalisedValue (processor, "oversampling"), 0.5f);
    EXPECT_EQ (host.problems(), "");
}
