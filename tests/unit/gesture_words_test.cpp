/*
 * Drives the plug-in editor with simulated mouse and modifier input and checks what each gesture
 * changes: parameters, the pen, the cursor, the preset, the focused band and the drawing tools.
 * Six of the eight tests walk a table of cases on one shared editor and processor, so a row first
 * sets the state it depends on and then presses. Probe reads and sets the editor's inner state,
 * while HostView records what the host is told. The table tests that check the host create their
 * HostView after the setup writes, so that only the gesture itself is counted.
 */
#include "gesture_probe.h"

#include "editor/processor_readings.h"

namespace
{
using Probe = GestureProbe;

// Stands in for the window system's live modifier keys, which the timer polls.
struct LiveModifiers : juce::ComponentPeer
{
    // Deriving from the peer class gives access to its static function object; no LiveModifiers is
    // ever created here. It is returned by reference so that a test can replace the function and
    // later put the saved one back.
    static std::function<juce::ModifierKeys()>& hook() { return getNativeRealtimeModifiers; }
};
} // namespace

// Pins the drag ratio: 30 window pixels up add 0.1, so the full range takes 300 pixels, or 1500
// with shift. The slope rows expect 0.3 with and without shift, so shift does not slow that
// parameter. Results are clamped: 0.95 + 0.1 ends at 1.0, and 0.2 - 600/1500 ends at 0.0.
TEST_F (GestureEditorTest, DraggingAWrittenNumberMovesItsNormalisedValueByWindowPixels)
{
    struct Case
    {
        const char* paramId;
        float start;    // normalised
        float upPixels; // window pixels
        juce::ModifierKeys mods;
        float expected;
    };
    const Case cases[] = {
        { "q1", 0.4f, 30.0f, {}, 0.5f },      { "q1", 0.4f, 30.0f, shiftKey, 0.42f },
        { "q1", 0.4f, -30.0f, {}, 0.3f },     { "freq2", 0.5f, 15.0f, {}, 0.55f },
        { "slope1", 0.0f, 30.0f, {}, 0.3f },  { "slope1", 0.0f, 30.0f, shiftKey, 0.3f },
        { "output", 0.95f, 30.0f, {}, 1.0f }, { "freq2", 0.2f, -600.0f, shiftKey, 0.0f },
        { "input", 0.5f, 150.0f, {}, 1.0f },
    };

    placeBand (processor, 0, BandType::lowCut, 50.0f, 0.0f, true);
    // At this scale 30 window pixels are 60 design units, so a drag measured in design units would
    // move the value twice as far as the table expects.
    openEditor (490, 385); // scale 0.5: a window pixel is two design units

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.paramId) + " " + juce::String (c.upPixels));
        processor.parameters.getParameter (c.paramId)->setValueNotifyingHost (c.start);
        // A marker value: words that belong to no band, with a negative band number, must leave
        // the focus at 6.
        Probe::focusBand (*editor) = 6;
        HostView host (processor);

        const auto word = std::find_if (Probe::words (*editor).begin(), Probe::words (*editor).end(),
                                        [&] (const ClickableWord& w) { return w.paramId == c.paramId; });
        ASSERT_NE (word, Probe::words (*editor).end());
        // Band and position are copied before the press, because the iterator points into the
        // editor's own list and should not be read after the editor has handled events.
        const auto band = word->band;
        const auto from = mouse->toWindow (word->area.getCentre());

        mouse->downAtWindow (from, c.mods);
        EXPECT_EQ (Probe::dragParamId (*editor), c.paramId);
        EXPECT_EQ (Probe::openGestures (*editor), juce::StringArray (c.paramId));
        EXPECT_EQ (Probe::focusBand (*editor), band >= 0 ? band : 6);
        // Both moves are measured from the press point, not from each other: for 30 pixels the
        // first stops at 15 and the second at 30, giving 0.1 in total and not 0.15. The 7 pixels
        // to either side must not count.
        mouse->dragToWindow (from + juce::Point<float> (7.0f, -c.upPixels * 0.5f), c.mods);
        mouse->dragToWindow (from + juce::Point<float> (-7.0f, -c.upPixels), c.mods);
        // The release is far from the last drag point and must not move the value again.
        mouse->up ({});

        EXPECT_NEAR (host.lastValue (c.paramId), c.expected, 1e-5f);
        EXPECT_EQ (host.touched(), juce::StringArray (c.paramId));
        // One begin, a value for each of the two moves, one end. The second value is sent even
        // when clamping makes it a repeat: the output row is already at 0.95 + 15/300 = 1.0 after
        // the first move.
        EXPECT_EQ (host.shapes()[c.paramId], "bvve");
        EXPECT_TRUE (Probe::dragParamId (*editor).isEmpty());
    }
}

// Checks that the area that takes a press is wider than the one that shows the hand. At 9 units
// off an icon the click still changes the pen although the cursor is not a hand; at 7.5 both
// apply; at 11 neither does.
TEST_F (GestureEditorTest, PenIconsTakePressesTenUnitsAroundThemAndShowTheHandEightUnitsAround)
{
    struct Case
    {
        const char* what;
        juce::Point<float> p;
        const char* penAfter; // the pen starts as the other one of the icon nearest p
        bool pointingHand;
    };
    // Blue icon (700, 14, 110, 22), black icon (830, 14, 110, 22).
    const Case cases[] = {
        { "on the blue icon", { 755, 25 }, "blue", true },    { "9 left of blue", { 691, 25 }, "blue", false },
        { "7.5 left of blue", { 692.5f, 25 }, "blue", true }, { "11 left of blue", { 689, 25 }, "black", false },
        { "9 above blue", { 755, 5 }, "blue", false },        { "9.9 right of blue", { 819.9f, 25 }, "blue", false },
        { "10 left of black", { 820, 25 }, "black", false },  { "9 below black", { 885, 45 }, "black", false },
        { "on the black icon", { 885, 25 }, "black", true },  { "11 right of black", { 951, 25 }, "blue", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The gap runs from 810 to 830, so 820 is its middle. A point at exactly 820 lies 10 units
        // from both icons and belongs to black: the widened blue area ends just before its right
        // edge, while the widened black one includes its left edge.
        const bool nearerBlue = c.p.x < 820.0f;
        // Because the pen starts as the other colour, a press that lands changes the property and
        // one that misses leaves it. In the row 11 left of blue, "black" afterwards therefore
        // means that nothing took the press.
        processor.parameters.state.setProperty ("pen", nearerBlue ? "black" : "blue", nullptr);

        mouse->moveTo (c.p);
        EXPECT_EQ (editor->getMouseCursor() == juce::MouseCursor::PointingHandCursor, c.pointingHand);
        mouse->click (c.p);
        EXPECT_EQ (processor.parameters.state["pen"].toString(), c.penAfter);
        EXPECT_EQ (editor->isBlackPen(), juce::String (c.penAfter) == "black");
    }
}

// Walks the cursor through the page's items, then through leaving the page, alt and the rubber.
// The later parts build on the cursor and flags left by the earlier ones, so their order matters.
TEST_F (GestureEditorTest, TheCursorFollowsWhatLiesUnderTheMouse)
{
    using C = juce::MouseCursor;
    struct Case
    {
        const char* what;
        juce::Point<float> p;
        C::StandardCursorType cursor;
    };
    const Case cases[] = {
        { "a dot", {}, C::DraggingHandCursor },
        { "a written number", {}, C::UpDownResizeCursor },
        { "a shape word", {}, C::PointingHandCursor },
        { "a dyn word", {}, C::PointingHandCursor },
        { "bypass", {}, C::PointingHandCursor },
        { "16x", {}, C::PointingHandCursor },
        { "reset", {}, C::PointingHandCursor },
        { "the preset box", {}, C::PointingHandCursor },
        { "tips", {}, C::PointingHandCursor },
        { "the empty graph", { 500, 150 }, C::NormalCursor },
        { "the empty page", { 500, 760 }, C::NormalCursor },
    };
    // Positions that depend on the layout are looked up at run time and replace the empty points
    // in the table; the two empty-area rows use their own. The dot is tried about 11 units off its
    // centre, where it must still be hit.
    const std::map<juce::String, juce::Point<float>> where = {
        { "a dot", dot (3) + juce::Point<float> (10, 5) },
        { "a written number", wordCentre ("q4") },
        { "a shape word", centreOf ("shape2") },
        { "a dyn word", centreOf ("dyn3") },
        { "bypass", centreOf ("bypass") },
        { "16x", centreOf ("16x") },
        { "reset", centreOf ("reset") },
        { "the preset box", centreOf ("preset") },
        { "tips", centreOf ("tips") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto p = where.count (c.what) > 0 ? where.at (c.what) : c.p;
        mouse->moveTo (p);
        EXPECT_TRUE (Probe::mouseOver (*editor));
        EXPECT_TRUE (editor->getMouseCursor() == c.cursor);
    }

    // The hover band follows the last move; leaving forgets it but keeps the cursor until the next move.
    mouse->moveTo (dot (3));
    EXPECT_EQ (Probe::hoverBand (*editor), 3);
    mouse->exit ({ 990, 10 });
    EXPECT_FALSE (Probe::mouseOver (*editor));
    EXPECT_EQ (Probe::hoverBand (*editor), -1);
    EXPECT_TRUE (editor->getMouseCursor() == C::DraggingHandCursor);
    mouse->moveTo ({ 500, 150 });
    EXPECT_TRUE (editor->getMouseCursor() == C::NormalCursor);

    // With alt held: the ink's pen over the graph, the red pen elsewhere, even over a dot.
    Probe::altKeyDown (*editor) = true;
    mouse->moveTo (dot (3));
    EXPECT_TRUE (editor->getMouseCursor() == Probe::penCursor (*editor, 0));
    processor.parameters.state.setProperty ("pen", "black", nullptr);
    // The mouse does not move after the pen property changes, so the cursor has to be worked out
    // again by an explicit call.
    Probe::updateCursor (*editor);
    EXPECT_TRUE (editor->getMouseCursor() == Probe::penCursor (*editor, 1));
    mouse->moveTo (wordCentre ("q4"));
    EXPECT_TRUE (editor->getMouseCursor() == Probe::penCursor (*editor, 2));
    mouse->exit (wordCentre ("q4"));
    Probe::updateCursor (*editor); // alt without the mouse over the page: the ordinary choice
    EXPECT_TRUE (editor->getMouseCursor() == C::UpDownResizeCursor);
    // Cleared before the rubber part, so that the right button is tested without alt.
    Probe::altKeyDown (*editor) = false;

    // The rubber shows its own cursor while the right button is down.
    mouse->down ({ 500, 150 }, rightButton);
    EXPECT_TRUE (editor->getMouseCursor() == Probe::eraserCursor (*editor));
    mouse->up ({ 500, 150 });
    EXPECT_TRUE (editor->getMouseCursor() == C::NormalCursor);
}

// Alt pressed or let go while the mouse rests on the page changes the cursor at the next tick of the timer.
TEST_F (GestureEditorTest, TheTimersAltPollChangesTheCursor)
{
    using C = juce::MouseCursor::StandardCursorType;
    auto& hook = LiveModifiers::hook();
    // The hook is shared by the whole process, so a fake left in place would reach later tests.
    // The checks in the loop are EXPECTs, which carry on after a failure; an ASSERT would return
    // early and skip the line that restores it.
    const auto saved = hook;

    struct Case
    {
        juce::Point<float> at;
        int pen; // the pen cursor while alt is held
        C without;
    };
    const Case cases[] = { { { 500, 150 }, 0, C::NormalCursor },
                           { dot (3), 0, C::DraggingHandCursor },
                           { wordCentre ("q4"), 2, C::UpDownResizeCursor } };
    for (const auto& c : cases)
    {
        mouse->moveTo (c.at);
        EXPECT_TRUE (editor->getMouseCursor() == c.without);
        // Between here and the end of the row there is no mouse move, so a changed cursor can come
        // only from the tick that polls the hook.
        hook = [] { return juce::ModifierKeys (juce::ModifierKeys::altModifier); };
        Probe::tick (*editor);
        EXPECT_TRUE (editor->getMouseCursor() == Probe::penCursor (*editor, c.pen));
        hook = [] { return juce::ModifierKeys(); };
        Probe::tick (*editor);
        EXPECT_TRUE (editor->getMouseCursor() == c.without);
    }
    hook = saved;
}

// Runs the three drawing actions one after another: rubbing, drawing a target line and writing a
// note. Each part checks that the press started its own action and that the release clears it and
// ends a solo.
TEST_F (GestureEditorTest, DrawingPressesRunOneActionEach)
{
    // The right button starts the rubber whatever lies under it, the tour card included.
    Probe::tourStep (*editor) = 0;
    // The card's area is checked only after this repaint, and the assertion below makes sure that
    // the card really covers the dot, as the press would otherwise prove nothing.
    repaintPage(); // the card is drawn over the third dot
    ASSERT_TRUE (Probe::tourCardArea (*editor).contains (dot (2)));
    mouse->down (dot (2), rightButton);
    EXPECT_TRUE (Probe::rubbing (*editor));
    EXPECT_EQ (Probe::tourStep (*editor), 0);
    EXPECT_EQ (Probe::dragBand (*editor), -1);
    EXPECT_TRUE (Probe::openGestures (*editor).isEmpty());
    mouse->drag (dot (2) + juce::Point<float> (10, 0));
    // One point from the press and one from the drag.
    EXPECT_EQ (Probe::rubPath (*editor).size(), 2u);
    processor.soloBand.store (3); // every release ends a solo, whichever action the press ran
    mouse->up (dot (2));
    EXPECT_EQ (processor.soloBand.load(), -1);
    EXPECT_FALSE (Probe::rubbing (*editor));
    EXPECT_TRUE (Probe::rubPath (*editor).empty());
    // -1 means that no tour is running, so the parts below work on a page without the card.
    Probe::tourStep (*editor) = -1;

    // Alt on the graph draws a target line, also over a dot.
    mouse->down (dot (4), altKey);
    EXPECT_TRUE (Probe::drawingFitLine (*editor));
    EXPECT_EQ (Probe::dragBand (*editor), -1);
    processor.soloBand.store (3);
    mouse->up (dot (4), altKey);
    EXPECT_EQ (processor.soloBand.load(), -1);
    EXPECT_FALSE (Probe::drawingFitLine (*editor));
    // The line is at full strength at the moment of release and fades from there.
    EXPECT_FLOAT_EQ (Probe::fadingFitLineAlpha (*editor), 1.0f);

    // Alt off the graph writes a note: points closer than 1.2 units are skipped, and it stops at 4000 points.
    HostView host (processor);
    const juce::Point<float> start (40, 500);
    mouse->down (start, altKey);
    EXPECT_TRUE (Probe::writingDoodle (*editor));
    mouse->drag (start + juce::Point<float> (1.1f, 0), altKey);
    EXPECT_EQ (Probe::doodlePoints (*editor).size(), 1u);
    // The distance is taken from the last point kept, not the last one seen: 1.3 from the start is
    // enough, although it is only 0.2 from the skipped point.
    mouse->drag (start + juce::Point<float> (1.3f, 0), altKey);
    EXPECT_EQ (Probe::doodlePoints (*editor).size(), 2u);
    for (int i = 0; i < 5000; ++i)
        mouse->drag (start + juce::Point<float> ((float)(i % 2) * 30.0f, 2.0f + (float)i * 0.01f), altKey);
    // The zigzag puts neighbouring points at least 30 units apart, and its first point is about
    // 2.4 from the last one kept, so none is skipped for being too close. Without the limit there
    // would be 2 + 5000 points.
    EXPECT_EQ (Probe::doodlePoints (*editor).size(), 4000u);
    processor.soloBand.store (3);
    mouse->up (start, altKey);
    EXPECT_EQ (processor.soloBand.load(), -1);
    EXPECT_FALSE (Probe::writingDoodle (*editor));
    EXPECT_TRUE (Probe::doodlePoints (*editor).empty());
    // Writing a note must not touch any parameter.
    EXPECT_TRUE (host.events.empty());
}

TEST_F (GestureEditorTest, ThePresetArrowsStepAndThePrevArrowWinsWhereTheyOverlap)
{
    ASSERT_EQ (currentPresetName (processor), "Clean Page");
    const auto prev = GestureProbe::area (*editor, "prev");
    const auto next = GestureProbe::area (*editor, "next");
    ASSERT_TRUE (prev.intersects (next));

    // Presses near the right edge of the next arrow, away from the part it shares with the
    // previous one.
    mouse->click ({ next.getRight() - 4.0f, next.getCentreY() });
    EXPECT_EQ (currentPresetName (processor), "Kick Thump");
    EXPECT_FALSE (Probe::lassoActive (*editor));

    // Where both arrows lie, the press steps back.
    const auto overlap = prev.getIntersection (next).getCentre();
    mouse->click (overlap);
    // The press starts from the second preset, so a step back gives the first one again, while a
    // win for the next arrow would show a different name.
    EXPECT_EQ (currentPresetName (processor), "Clean Page");
}

// Where two press rules could take a press, the earlier one does: "tips" before alt, alt before the pen icons,
// the preset box and the header words.
TEST_F (GestureEditorTest, APressGoesToTheFirstRuleThatTakesIt)
{
    struct Case
    {
        const char* area;
        bool tourStarts, noteStarts;
    };
    const Case cases[] = {
        { "tips", true, false },   { "blue pen", false, true }, { "black pen", false, true },
        { "preset", false, true }, { "bypass", false, true },   { "reset", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area);
        Probe::tourStep (*editor) = -1;
        processor.parameters.state.setProperty ("pen", "blue", nullptr);
        const auto preset = currentPresetName (processor);
        // An opened menu would be added as a child of the editor, so an unchanged count shows that
        // the preset box did not react.
        const auto children = editor->getNumChildComponents();
        HostView host (processor);

        const auto at = centreOf (c.area);
        mouse->down (at, altKey);
        EXPECT_EQ (Probe::tourStep (*editor) == 0, c.tourStarts);
        EXPECT_EQ (Probe::writingDoodle (*editor), c.noteStarts);
        mouse->up (at, altKey);

        // From here on the checks show that the later rules stayed idle: no pen change, preset
        // step, menu, armed reset or host event.
        EXPECT_EQ (processor.parameters.state.getProperty ("pen").toString(), "blue");
        EXPECT_EQ (currentPresetName (processor), preset);
        EXPECT_EQ (editor->getNumChildComponents(), children) << "a menu opened";
        EXPECT_FALSE (Probe::isResetArmed (*editor));
        EXPECT_TRUE (host.events.empty());
        Probe::tourStep (*editor) = -1;
        // Draws the page without the tour card before the next row looks up its area.
        repaintPage();
    }
}

// A press on a shape word moves the focus and writes nothing; a press on a dyn word also flips
// that band's switch. Names count bands from 1 and the code from 0, so "shape3" is band 2.
TEST_F (GestureEditorTest, BandWordsFocusTheirBandAndTheDynWordToggles)
{
    struct Case
    {
        const char* area;
        int band;            // 0-based
        bool dynBefore;      // for the dyn word
        const char* written; // the parameter the press writes, or empty
    };
    const Case cases[] = {
        { "shape3", 2, false, "" },  { "shape7", 6, false, "" },  { "dyn2", 1, false, "dyn2" },
        { "dyn2", 1, true, "dyn2" }, { "dyn5", 4, true, "dyn5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area);
        const auto dynId = bandParamID ("dyn", c.band);
        setParameter (processor, dynId, c.dynBefore ? 1.0f : 0.0f);
        // Neither the selected bands nor the focused band 5 occur in the table, so a press that
        // changed the selection or failed to move the focus would be noticed.
        select ({ 0, 3 });
        Probe::focusBand (*editor) = 5;
        HostView host (processor);

        mouse->click (centreOf (c.area));

        EXPECT_EQ (Probe::focusBand (*editor), c.band);
        EXPECT_EQ (selection(), (std::vector<int>{ 0, 3 }));
        const juce::String written (c.written);
        EXPECT_EQ (host.touched(), written.isEmpty() ? juce::StringArray() : juce::StringArray (written));
        if (written.isNotEmpty())
        {
            // A click writes one value between begin and end, unlike a drag, which writes one for
            // each move.
            EXPECT_EQ (host.shapes()[written], "bve");
            EXPECT_EQ (processor.getBandSettings (c.band).dyn, ! c.dynBefore);
        }
        // Handles messages the press may have posted, so that they do not run in the middle of the
        // next row.
        dispatchPendingMessages();
    }
}
