/*
 * Drives the plug-in editor with simulated double-clicks and wheel turns over band dots, number
 * words and empty areas, then checks what changed. Each test puts parameters and selection into a
 * known state, performs the gesture and compares values, selection or focus. Where a HostView is
 * used, it is created after the setup so that it logs only the gesture, and its shapes spell each
 * parameter's events in order: b for begin, v for a value, e for end. Dots and bands count from 0
 * but parameter names from 1, so dot 3 belongs to "on4".
 */
#include "gesture_probe.h"

namespace
{
using Probe = GestureProbe;
} // namespace

TEST_F (GestureEditorTest, DoubleClickingADotSwitchesItsBand)
{
    struct Case
    {
        bool onBefore;
        juce::ModifierKeys mods;
        bool onAfter;
    };
    // Shift makes no difference to the switch, while alt leaves the band as it was.
    const Case cases[] = {
        { true, {}, false }, { false, {}, true }, { true, shiftKey, false }, { true, altKey, true }
    }; // alt on the graph: the presses drew a line

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mods.getRawFlags());
        setParameter (processor, "on4", c.onBefore ? 1.0f : 0.0f);
        HostView host (processor);
        mouse->doubleClick (dot (3), c.mods);
        EXPECT_EQ (isOn (3), c.onAfter);
        // A switched band must show exactly one complete gesture; an unchanged one must show no
        // events at all, not even an empty begin and end.
        EXPECT_EQ (host.shapes()["on4"], c.onAfter != c.onBefore ? "bve" : "");
        EXPECT_EQ (host.problems(), "");
    }
}

TEST_F (GestureEditorTest, DoubleClickingTheEmptyGraphSelectsTheBandsThatAreOn)
{
    struct Case
    {
        std::vector<int> on;
        std::vector<int> selected;
    };
    // With no band on, the double-click selects all seven instead of clearing the selection;
    // otherwise it selects just those that are on.
    const Case cases[] = { { {}, { 0, 1, 2, 3, 4, 5, 6 } }, { { 1, 4 }, { 1, 4 } }, { { 6 }, { 6 } } };

    for (const auto& c : cases)
    {
        for (int i = 0; i < numBands; ++i)
            setParameter (processor, bandParamID ("on", i),
                          std::find (c.on.begin(), c.on.end(), i) != c.on.end() ? 1.0f : 0.0f);
        // Band 0 alone is not the expected result of any case, so a double-click that did nothing
        // would fail.
        select ({ 0 });
        mouse->doubleClick ({ 500, 150 });
        EXPECT_EQ (selection(), c.selected);
    }
}

TEST_F (GestureEditorTest, CtrlDoubleClickReturnsAWrittenNumberToItsDefault)
{
    struct Case
    {
        const char* paramId;
        float value; // plain, before
    };
    const Case cases[] = {
        { "gain3", 7.5f }, { "freq2", 333.0f }, { "q5", 4.0f }, { "output", -6.0f }, { "tube1", 40.0f }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.paramId);
        auto* param = processor.parameters.getParameter (c.paramId);
        setParameter (processor, c.paramId, c.value);
        const auto at = wordCentre (c.paramId);
        HostView host (processor);

        // Without ctrl the value stays; the typing field, where it exists, opens on the word.
        mouse->doubleClick (at);
        EXPECT_NEAR (plainValue (processor, c.paramId), c.value, 0.01f);
        if (auto* field = TarnwellEditorInspector::field (*editor))
        {
            EXPECT_EQ (TarnwellEditorInspector::fieldTarget (*editor), c.paramId);
            juce::ignoreUnused (field);
        }
        // Drops whatever the plain double-click logged, so the shape checked below covers the ctrl
        // double-click alone.
        host.clear();

        mouse->doubleClick (at, ctrlKey);
        EXPECT_FLOAT_EQ (param->getValue(), param->getDefaultValue());
        // Two presses that open and close the word's gesture unchanged, then the reset in one gesture.
        EXPECT_EQ (host.shapes()[c.paramId], "bebebve");
        EXPECT_EQ (host.problems(), "");
        dispatchPendingMessages();
    }
}

TEST_F (GestureEditorTest, TheWheelTurnsTheQOfTheDotOrStepsTheWordUnderThePointer)
{
    struct Case
    {
        const char* what;
        std::vector<int> selected;
        int overDot;      // -1: over the word
        const char* word; // when not over a dot
        float deltaY;
        // An entry with a change of 0 is not the same as no entry: the value stays, but a complete
        // gesture is still expected for it.
        std::map<juce::String, float> changes; // normalised change per parameter; all others stay
        int focus;                             // starts at 6
    };
    // Band 5 (0-based) is a tilt band, band 0 a low cut.
    const Case cases[] = {
        { "a dot selected alone", { 3 }, 3, nullptr, 0.2f, { { "q4", 0.03f } }, 3 },
        { "an unselected dot", { 3 }, 1, nullptr, -0.2f, { { "q2", -0.03f } }, 1 },
        { "a dot of three selected", { 1, 3, 5 }, 3, nullptr, 0.4f, { { "q2", 0.06f }, { "q4", 0.06f } }, 3 },
        { "a tilt dot of three selected", { 1, 3, 5 }, 5, nullptr, 0.4f, { { "q2", 0.06f }, { "q4", 0.06f } }, 5 },
        { "a tilt dot alone", { 5 }, 5, nullptr, 0.4f, {}, 6 },
        { "a dot outside the selection", { 1, 5 }, 3, nullptr, 0.4f, { { "q4", 0.06f } }, 3 },
        { "a slope word, sideways", {}, -1, "slope1", 0.0f, { { "slope1", -0.25f } }, 0 },
        { "a slope word, a small turn", {}, -1, "slope1", 0.01f, { { "slope1", 0.25f } }, 0 },
        { "a slope word, a large turn", {}, -1, "slope1", -3.0f, { { "slope1", -0.25f } }, 0 },
        { "a gain word", {}, -1, "gain3", 0.5f, { { "gain3", 0.075f } }, 2 },
        { "a gain word, sideways", {}, -1, "gain3", 0.0f, { { "gain3", 0.0f } }, 2 },
        { "the output word", {}, -1, "output", -0.5f, { { "output", -0.075f } }, 6 },
    };

    // For Q, gain and output the normalised change is 0.15 times deltaY, so 0.4 gives 0.06. A
    // slope word moves one step of 0.25 per turn whatever its size, and counts a purely sideways
    // turn as downward. A tilt's Q is left out, yet turning over a tilt dot in a selection still
    // moves the Q of the others.
    placeBand (processor, 0, BandType::lowCut, 50.0f, 0.0f, true);
    placeBand (processor, 5, BandType::tilt, 4000.0f, 2.0f, true);
    repaintPage();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (ranged->getParameterID().startsWith ("q") || ranged->getParameterID() == "gain3" ||
                    ranged->getParameterID() == "output")
                    ranged->setValueNotifyingHost (0.5f);
        // The middle of the slope's range leaves room for a step either way, just as 0.5 does for
        // the other parameters, so no expected change is cut off by a limit.
        setParameter (processor, "slope1", 2.0f);
        select ({});
        for (auto b : c.selected)
            Probe::selected (*editor)[(size_t)b] = true;
        // Starting the focus on band 6 makes a 6 in the table mean that the gesture left it alone,
        // as with the output word or a lone tilt dot.
        Probe::focusBand (*editor) = 6;

        std::map<juce::String, float> before;
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                before[ranged->getParameterID()] = ranged->getValue();

        HostView host (processor);
        const auto at = c.overDot >= 0 ? dot (c.overDot) : wordCentre (c.word);
        // The sideways amount of 0.3 is sent in each case, which also shows that it adds nothing
        // when deltaY is not zero.
        mouse->wheel (at, c.deltaY, 0.3f);

        for (const auto& [id, value] : before)
        {
            // A parameter missing from the table is expected to change by 0, so a stray write to
            // any other ranged parameter fails here.
            const auto change = c.changes.count (id) > 0 ? c.changes.at (id) : 0.0f;
            EXPECT_NEAR (normalisedValue (processor, id), value + change, 1e-5f) << id;
        }
        // One complete gesture per written parameter, nothing else.
        EXPECT_EQ ((size_t)host.touched().size(), c.changes.size());
        for (const auto& [id, change] : c.changes)
            EXPECT_EQ (host.shapes()[id], "bve") << id;
        EXPECT_EQ (host.problems(), "");

        EXPECT_EQ (Probe::focusBand (*editor), c.focus);
    }
}

TEST_F (GestureEditorTest, TheWheelStaysWithinTheRangeAndIgnoresTheEmptyPage)
{
    auto* q = processor.parameters.getParameter ("q3");
    q->setValueNotifyingHost (1.0f);
    mouse->wheel (dot (2), 0.5f);
    EXPECT_FLOAT_EQ (q->getValue(), 1.0f);
    // A turn of -0.5 asks for -0.075, which would take 0.02 down to -0.055; the value has to stop
    // at 0.
    q->setValueNotifyingHost (0.02f);
    mouse->wheel (dot (2), -0.5f);
    EXPECT_FLOAT_EQ (q->getValue(), 0.0f);

    // Created only now, so the Q changes above are not in its log and any event at all comes from
    // the two turns over empty places.
    HostView host (processor);
    mouse->wheel ({ 500, 760 }, 1.0f);
    mouse->wheel ({ 500, 150 }, 1.0f);
    EXPECT_TRUE (host.events.empty());
}

TEST_F (GestureEditorTest, WhereTwoWordsOverlapTheWheelTakesTheLaterAndThePressTheEarlier)
{
    // Off the graph, so that double-clicks reach the words.
    Probe::words (*editor) = { { { 400, 722, 40, 30 }, "gain1", 0 }, { { 420, 730, 40, 30 }, "gain2", 1 } };
    // The first word spans x 400 to 440 and y 722 to 752, the second x 420 to 460 and y 730 to
    // 760, so this point lies in both.
    const juce::Point<float> both (430, 740);
    setParameter (processor, "gain1", 5.0f);
    setParameter (processor, "gain2", 5.0f);

    const auto g1 = normalisedValue (processor, "gain1");
    const auto g2 = normalisedValue (processor, "gain2");
    mouse->wheel (both, 0.2f);
    EXPECT_FLOAT_EQ (normalisedValue (processor, "gain1"), g1);
    // The later word takes the turn: 0.2 times 0.15 raises gain2 by 0.03, and the focus moves to
    // its band.
    EXPECT_NEAR (normalisedValue (processor, "gain2"), g2 + 0.03f, 1e-5f);
    EXPECT_EQ (Probe::focusBand (*editor), 1);

    mouse->down (both);
    EXPECT_EQ (Probe::dragParamId (*editor), "gain1");
    EXPECT_EQ (Probe::focusBand (*editor), 0);
    mouse->up (both);

    // The double-click follows the press rule, so it resets gain1 to 0 dB while gain2 keeps the
    // 0.03 it gained from the wheel.
    mouse->doubleClick (both, ctrlKey);
    EXPECT_NEAR (plainValue (processor, "gain1"), 0.0f, 0.006f);
    EXPECT_NEAR (normalisedValue (processor, "gain2"), g2 + 0.03f, 1e-5f);
}
