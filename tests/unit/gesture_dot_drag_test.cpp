#include "gesture_probe.h"

#include <cmath>

namespace
{
using Probe = GestureProbe;

// The frequency a drag from x0 to x1 multiplies by, both ends held inside the graph.
double ratioFor (float x0, float x1)
{
    const auto clampX = [] (float x) { return juce::jlimit (92.0f, 950.0f, x); };
    return xToFreq (clampX (x1)) / xToFreq (clampX (x0));
}
} // namespace

TEST_F (GestureEditorTest, DraggingADotMovesItsFrequencyAndGain)
{
    struct Case
    {
        const char* what;
        BandType type;
        float startFreq, startGain;
        juce::Point<float> move; // from the dot
        juce::ModifierKeys mods;
        float freq, gain; // expected; NAN: from the ratio
    };
    const Case cases[] = {
        { "right and up", BandType::bell, 1000.0f, 0.0f, { 86.0f, -40.0f }, {}, NAN, 5.0f },
        { "left and down", BandType::lowShelf, 1000.0f, 2.0f, { -143.0f, 24.0f }, {}, NAN, -1.0f },
        { "past the left end acts as x 92",
          BandType::bell,
          1000.0f,
          0.0f,
          { 40.0f - 577.905f, 0.0f },
          {},
          20.0f,
          0.0f },
        { "past the right end", BandType::bell, 1000.0f, 0.0f, { 600.0f, 0.0f }, {}, 20000.0f, 0.0f },
        { "already at 20 kHz", BandType::highShelf, 20000.0f, 0.0f, { 30.0f, 0.0f }, {}, 20000.0f, 0.0f },
        { "gain clamps at +18", BandType::tilt, 1000.0f, 4.0f, { 0.0f, -200.0f }, {}, 1000.0f, 18.0f },
        { "gain clamps at -18", BandType::bell, 1000.0f, -4.0f, { 0.0f, 200.0f }, {}, 1000.0f, -18.0f },
        { "a cut moves in frequency only", BandType::lowCut, 1000.0f, 6.0f, { 50.0f, -80.0f }, {}, NAN, 6.0f },
        { "a notch moves in frequency only", BandType::notch, 1000.0f, -3.0f, { -50.0f, 80.0f }, {}, NAN, -3.0f },
        { "shift moves nothing", BandType::bell, 1000.0f, 0.0f, { 50.0f, -80.0f }, shiftKey, 1000.0f, 0.0f },
        { "ctrl with one band offsets the gain",
          BandType::bell,
          1000.0f,
          3.0f,
          { 0.0f, -100.0f },
          ctrlKey,
          1000.0f,
          15.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Probe::selected (*editor).fill (false);
        placeBand (processor, 3, c.type, c.startFreq, c.startGain, true);
        const auto from = dot (3);
        const auto to = from + c.move;

        mouse->down (from, c.mods);
        mouse->drag (from + c.move * 0.5f, c.mods);
        mouse->drag (to, c.mods);
        mouse->up (to, c.mods);

        const auto expectedFreq = std::isnan (c.freq) ? c.startFreq * ratioFor (from.x, to.x) : (double)c.freq;
        EXPECT_NEAR (freq (3), expectedFreq, expectedFreq * 1e-4);
        EXPECT_NEAR (gain (3), c.gain, 0.006);
        EXPECT_TRUE (Probe::openGestures (*editor).isEmpty());
    }
}

TEST_F (GestureEditorTest, CtrlDragOfASelectionScalesTheGainsAndSolosTheGrabbedBand)
{
    struct Case
    {
        float up; // units
        float gain2, gain4;
    };
    // Gains start at +10 and -4 dB: 100 units up doubles them (clamped), 100 or more down sets them to 0.
    const Case cases[] = { { 100.0f, 18.0f, -8.0f },
                           { 50.0f, 15.0f, -6.0f },
                           { -100.0f, 0.0f, 0.0f },
                           { -150.0f, 0.0f, 0.0f },
                           { -50.0f, 5.0f, -2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.up);
        setParameter (processor, "gain3", 10.0f);
        setParameter (processor, "gain5", -4.0f);
        select ({ 2, 4 });

        const auto from = dot (2);
        mouse->down (from, ctrlKey);
        EXPECT_EQ (processor.soloBand.load(), 2);
        mouse->drag (from + juce::Point<float> (0.0f, -c.up), ctrlKey);
        EXPECT_EQ (processor.soloBand.load(), 2);
        mouse->up (from, ctrlKey);

        EXPECT_EQ (processor.soloBand.load(), -1);
        EXPECT_NEAR (gain (2), c.gain2, 0.006);
        EXPECT_NEAR (gain (4), c.gain4, 0.006);
        EXPECT_EQ (selection(), (std::vector<int>{ 2, 4 }));
    }

    // Without ctrl the selection moves by the same offset and nothing is soloed.
    select ({ 2, 4 });
    setParameter (processor, "gain3", 10.0f);
    setParameter (processor, "gain5", -4.0f);
    mouse->down (dot (4));
    EXPECT_EQ (processor.soloBand.load(), -1);
    mouse->drag (dot (4) + juce::Point<float> (0.0f, -16.0f));
    mouse->up (dot (4));
    EXPECT_NEAR (gain (2), 12.0f, 0.006);
    EXPECT_NEAR (gain (4), -2.0f, 0.006);
}

TEST_F (GestureEditorTest, ASelectionMovesTogetherByOneRatioAndOneOffset)
{
    placeBand (processor, 1, BandType::bell, 200.0f, 3.0f, true);
    placeBand (processor, 3, BandType::lowCut, 700.0f, 5.0f, true);
    placeBand (processor, 5, BandType::tilt, 4000.0f, -2.0f, true);
    HostView host (processor);

    // Three shift-presses build the selection; none of them drags anything.
    Probe::focusBand (*editor) = 1;
    mouse->click (dot (1), shiftKey);
    mouse->click (dot (3), shiftKey);
    mouse->click (dot (5), shiftKey);
    EXPECT_EQ (selection(), (std::vector<int>{ 1, 3, 5 }));
    EXPECT_EQ (Probe::focusBand (*editor), 5);
    EXPECT_TRUE (host.events.empty());

    // Pressing the cut band's dot keeps all three selected and drags them together.
    const auto from = dot (3);
    const auto to = from + juce::Point<float> (-60.0f, -24.0f);
    mouse->down (from);
    EXPECT_EQ (selection(), (std::vector<int>{ 1, 3, 5 }));
    EXPECT_EQ (Probe::focusBand (*editor), 3);
    EXPECT_EQ (Probe::openGestures (*editor), (juce::StringArray{ "freq2", "gain2", "freq4", "freq6", "gain6" }));
    mouse->drag (to);
    mouse->up (to);

    const auto ratio = ratioFor (from.x, to.x);
    EXPECT_NEAR (freq (1), 200.0 * ratio, 0.05);
    EXPECT_NEAR (freq (3), 700.0 * ratio, 0.1);
    EXPECT_NEAR (freq (5), 4000.0 * ratio, 0.5);
    EXPECT_NEAR (gain (1), 6.0f, 0.006);
    EXPECT_NEAR (gain (3), 5.0f, 1e-6); // the cut's gain parameter is not touched
    EXPECT_NEAR (gain (5), 1.0f, 0.006);
    EXPECT_EQ (host.shapes().count ("gain4"), 0u);
    EXPECT_EQ (host.problems(), "");
}

TEST_F (GestureEditorTest, AGrabbedOffBandSwitchesOnOnceMovedMoreThanThreeUnits)
{
    struct Case
    {
        juce::Point<float> move;
        bool on;
    };
    const Case cases[] = { { { 3.0f, 0.0f }, false }, { { 3.01f, 0.0f }, true }, { { 0.0f, -3.0f }, false },
                           { { 0.0f, 3.01f }, true }, { { 2.2f, 2.2f }, true },  { { 2.1f, -2.1f }, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.move.x) + ", " + juce::String (c.move.y));
        placeBand (processor, 2, BandType::bell, 300.0f, 0.0f, false);
        placeBand (processor, 4, BandType::bell, 1600.0f, 0.0f, false);
        select ({ 2, 4 });
        HostView host (processor);

        // Pressed on whole units beside the dot, so the distances are exact.
        const juce::Point<float> press (std::round (dot (2).x), 238.0f);
        mouse->down (press);
        mouse->drag (press + c.move);
        EXPECT_EQ (isOn (2), c.on);
        if (c.on)
        { // in a complete gesture of its own while the drag's gestures stay open
            EXPECT_EQ (host.shapes()["on3"], "bve");
        }
        mouse->up (press + c.move);

        EXPECT_FALSE (isOn (4)); // only the grabbed band switches on
        EXPECT_EQ (host.problems(), "");
    }
}

TEST_F (GestureEditorTest, ShiftPressesToggleTheSelection)
{
    Probe::focusBand (*editor) = 5;

    // Nothing selected and the focus elsewhere: the focus band joins, then the pressed one, which takes the focus.
    mouse->click (dot (2), shiftKey);
    EXPECT_EQ (selection(), (std::vector<int>{ 2, 5 }));
    EXPECT_EQ (Probe::focusBand (*editor), 2);

    mouse->click (dot (2), shiftKey);
    EXPECT_EQ (selection(), (std::vector<int>{ 5 }));
    EXPECT_EQ (Probe::focusBand (*editor), 2); // deselecting leaves the focus

    // Nothing selected and the focus on the pressed band: it alone becomes selected.
    select ({});
    Probe::focusBand (*editor) = 3;
    mouse->click (dot (3), shiftKey);
    EXPECT_EQ (selection(), (std::vector<int>{ 3 }));

    // A shift-press never drags.
    const auto before = freq (0);
    mouse->down (dot (0), shiftKey);
    EXPECT_EQ (Probe::dragBand (*editor), -1);
    mouse->drag (dot (0) + juce::Point<float> (80.0f, -40.0f), shiftKey);
    mouse->up (dot (0), shiftKey);
    EXPECT_EQ (freq (0), before);

    // A plain press on an unselected dot makes it the whole selection.
    mouse->click (dot (6));
    EXPECT_EQ (selection(), (std::vector<int>{ 6 }));
    EXPECT_EQ (Probe::focusBand (*editor), 6);
}

TEST_F (GestureEditorTest, ALassoSelectsTheDotsInsideItsBoxGrownBySixUnits)
{
    struct Case
    {
        const char* what;
        std::vector<int> before;
        juce::ModifierKeys mods;
        juce::Point<float> from, to;
        std::vector<int> after;
        int focus;
    };
    // Dots of bands 2 and 3 sit at x 428.4 and 533.6 on the 0 dB line (y 238).
    const Case cases[] = {
        { "around two dots", { 6 }, {}, { 400, 200 }, { 560, 280 }, { 2, 3 }, 3 },
        { "dragged the other way", {}, {}, { 560, 280 }, { 400, 200 }, { 2, 3 }, 3 },
        { "a dot 6 units outside", {}, {}, { 350, 244 }, { 440, 300 }, { 2 }, 2 },
        { "a dot 6.5 units outside", {}, {}, { 350, 244.5f }, { 440, 300 }, {}, 5 },
        { "with shift it adds", { 6 }, shiftKey, { 400, 200 }, { 450, 280 }, { 2, 6 }, 2 },
        { "nothing with shift", { 1, 4 }, shiftKey, { 450, 300 }, { 500, 380 }, { 1, 4 }, 5 },
        { "nothing without shift", { 1, 4 }, {}, { 450, 300 }, { 500, 380 }, {}, 5 },
        { "at the graph's corner", {}, {}, { 86, 68 }, { 460, 250 }, { 0, 1, 2 }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        select ({});
        for (auto b : c.before)
            Probe::selected (*editor)[(size_t)b] = true;
        Probe::focusBand (*editor) = 5;

        mouse->down (c.from, c.mods);
        EXPECT_TRUE (Probe::lassoActive (*editor));
        // Without shift the selection is cleared at mouse-down.
        EXPECT_EQ (selection(), c.mods.isShiftDown() ? c.before : std::vector<int>{});

        mouse->drag (c.to, c.mods);
        const auto box = Probe::lassoArea (*editor);
        EXPECT_EQ (box.getX(), std::min (c.from.x, c.to.x));
        EXPECT_EQ (box.getBottom(), std::max (c.from.y, c.to.y));
        mouse->up (c.to, c.mods);

        EXPECT_FALSE (Probe::lassoActive (*editor));
        EXPECT_TRUE (Probe::lassoArea (*editor).isEmpty());
        EXPECT_EQ (selection(), c.after);
        EXPECT_EQ (Probe::focusBand (*editor), c.focus);
    }
}

TEST_F (GestureEditorTest, APlainDotPressHoldsGesturesAndTheSoloOnlyUntilRelease)
{
    HostView host (processor);
    mouse->down (dot (1));
    EXPECT_EQ (Probe::openGestures (*editor), (juce::StringArray{ "freq2", "gain2" }));
    EXPECT_EQ (processor.soloBand.load(), -1);
    mouse->up (dot (1));

    // A click without movement is one complete, empty gesture per parameter.
    EXPECT_EQ (host.shapes()["freq2"], "be");
    EXPECT_EQ (host.shapes()["gain2"], "be");
    EXPECT_EQ (Probe::dragBand (*editor), -1);
    EXPECT_TRUE (Probe::openGestures (*editor).isEmpty());

    // A ctrl-press solos for as long as the button is held, whatever the release ends.
    mouse->down (dot (4), ctrlKey);
    EXPECT_EQ (processor.soloBand.load(), 4);
    mouse->up (dot (4));
    EXPECT_EQ (processor.soloBand.load(), -1);
}

TEST (GestureGeometry, HitTestsUseTheWindowToDesignMapping)
{
    TarnwellProcessor processor;
    placeBand (processor, 0, BandType::bell, 1000.0f, 6.0f, true);
    TarnwellEditor editor (processor);
    editor.setSize (1000, 500); // scale 0.64935, offsetX 181.8
    GestureProbe::tourStep (editor) = -1;
    Mouse mouse{ editor, {} };

    const auto d = editor.bandPoint (0);
    const juce::Point<float> window (d.x * 0.64935064f + 181.81818f, d.y * 0.64935064f);
    mouse.downAtWindow (window);
    EXPECT_EQ (GestureProbe::dragBand (editor), 0);
    // 8 window pixels up is 12.32 design units, 1.54 dB.
    mouse.dragToWindow (window + juce::Point<float> (0.0f, -8.0f));
    mouse.up (d);
    EXPECT_NEAR (plainValue (processor, "gain1"), 6.0f + 8.0f / 0.64935064f / 8.0f, 0.006);
}
