#include "gesture_probe.h"

namespace
{
using Probe = GestureProbe;

// A clock the test moves by hand.
struct ManualClock
{
    juce::uint32 now = 50000;
    std::function<juce::uint32()> function()
    {
        return [this] { return now; };
    }
};
} // namespace

TEST_F (GestureEditorTest, EveryHeaderWordDoesItsOneThingAsACompleteGesture)
{
    struct Case
    {
        const char* word;
        const char* paramId;
        float before, after; // normalised
    };
    const Case cases[] = {
        { "sidechain", "sidechain", 0.0f, 1.0f }, { "sidechain", "sidechain", 1.0f, 0.0f },
        { "bypass", "bypass", 0.0f, 1.0f },       { "bypass", "bypass", 1.0f, 0.0f },
        { "1x", "oversampling", 0.5f, 0.0f },     { "2x", "oversampling", 0.0f, 0.25f },
        { "4x", "oversampling", 0.0f, 0.5f },     { "8x", "oversampling", 0.0f, 0.75f },
        { "16x", "oversampling", 0.0f, 1.0f },    { "2x", "oversampling", 0.25f, 0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.word) + " from " + juce::String (c.before));
        processor.parameters.getParameter (c.paramId)->setValueNotifyingHost (c.before);
        select ({ 1, 3 });
        HostView host (processor);

        mouse->click (centreOf (c.word));

        EXPECT_FLOAT_EQ (normalisedValue (processor, c.paramId), c.after);
        EXPECT_EQ (host.touched(), juce::StringArray (c.paramId));
        EXPECT_EQ (host.shapes()[c.paramId], "bve");
        EXPECT_EQ (selection(), (std::vector<int>{ 1, 3 })); // only the reset clears it
        EXPECT_FALSE (Probe::lassoActive (*editor));
    }
}

TEST_F (GestureEditorTest, TheSlotLettersSwitchOnlyToTheOtherSlotAndCopyCopies)
{
    ASSERT_FALSE (processor.isSlotB());
    setParameter (processor, "gain2", 4.0f);

    // The active letter takes the press and changes nothing.
    HostView host (processor);
    mouse->click (centreOf ("A"));
    EXPECT_FALSE (processor.isSlotB());
    EXPECT_TRUE (host.events.empty());
    EXPECT_FALSE (Probe::lassoActive (*editor));

    // Copy A to B, switch to B: the same gain; change it there, and A still has its own.
    mouse->click (centreOf ("copy"));
    mouse->click (centreOf ("B"));
    EXPECT_TRUE (processor.isSlotB());
    EXPECT_NEAR (gain (1), 4.0f, 0.006);
    auto* gain2 = processor.parameters.getParameter ("gain2");
    gain2->beginChangeGesture();
    gain2->setValueNotifyingHost (gain2->convertTo0to1 (-5.0f));
    gain2->endChangeGesture();

    mouse->click (centreOf ("B"));
    EXPECT_TRUE (processor.isSlotB());
    repaintPage(); // the copy word now reads "copy B to A"
    mouse->click (centreOf ("A"));
    EXPECT_FALSE (processor.isSlotB());
    EXPECT_NEAR (gain (1), 4.0f, 0.006);
    EXPECT_EQ (host.problems(), "");
}

TEST_F (GestureEditorTest, ResetNeedsASecondPressWithinThreeSeconds)
{
    struct Case
    {
        const char* what;
        juce::uint32 armedAt, gapMs;
        const char* between; // a press between the two, or null
        bool resets;         // the second press on "reset" resets
    };
    const Case cases[] = {
        { "2999 ms apart", 50000, 2999, nullptr, true },
        { "3000 ms apart", 50000, 3000, nullptr, false },
        { "at once", 50000, 0, nullptr, true },
        { "across the counter's wrap", 0xffffff00u, 2000, nullptr, true },
        { "across the wrap, too late", 0xffffff00u, 3000, nullptr, false },
        { "the counter reading 0", 0, 2999, nullptr, true },
        { "a dot press between disarms", 50000, 1000, "dot", false },
        { "a header word between disarms", 50000, 1000, "4x", false },
        { "a pen press between does not", 50000, 1000, "blue pen", true },
        { "the other pen neither", 50000, 2999, "black pen", true },
    };

    ManualClock clock;
    Probe::setClock (*editor, clock.function());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Probe::setClock (*editor, clock.function());
        setParameter (processor, "gain3", 7.0f);
        select ({ 2, 6 });
        mouse->click ({ 500, 150 }); // any earlier arming is gone
        select ({ 2, 6 });
        ASSERT_FALSE (Probe::isResetArmed (*editor));

        clock.now = c.armedAt;
        mouse->click (centreOf ("reset"));
        EXPECT_NEAR (gain (2), 7.0f, 0.006);
        repaintPage(); // the word now reads "sure?"

        clock.now = c.armedAt + c.gapMs;
        if (c.between != nullptr)
            mouse->click (juce::String (c.between) == "dot" ? dot (4) : centreOf (c.between));
        EXPECT_EQ (Probe::isResetArmed (*editor), c.resets); // "sure?" shows exactly while it would reset

        mouse->click (centreOf ("reset"));
        if (c.resets)
        {
            EXPECT_NEAR (gain (2), 0.0f, 0.006); // "Clean Page"
            EXPECT_TRUE (selection().empty());
            EXPECT_FALSE (Probe::isResetArmed (*editor));
        }
        else
        {
            EXPECT_NEAR (gain (2), 7.0f, 0.006);
            EXPECT_TRUE (Probe::isResetArmed (*editor)); // the last press armed it again
        }
        repaintPage();
    }

    // Armed, then left alone: the window closes by itself.
    mouse->click ({ 500, 150 });
    repaintPage();
    clock.now = 90000;
    mouse->click (centreOf ("reset"));
    clock.now = 92999;
    EXPECT_TRUE (Probe::isResetArmed (*editor));
    clock.now = 93000;
    EXPECT_FALSE (Probe::isResetArmed (*editor));

    // Armed while the counter reads 0, the press is stored as 1: the window runs from 1 to 3000.
    mouse->click ({ 500, 150 });
    repaintPage();
    clock.now = 0;
    mouse->click (centreOf ("reset"));
    clock.now = 3000;
    EXPECT_TRUE (Probe::isResetArmed (*editor));
    clock.now = 3001;
    EXPECT_FALSE (Probe::isResetArmed (*editor));
}
