#include "mouse_events.h"
#include "tour_test_helpers.h"

#include "editor/editor_settings.h"

#include <gtest/gtest.h>

namespace
{
// The Standalone wrapper's own file, beside the folder of the editor's.
juce::File wrapperSettingsFile()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/Quillory.settings");
}

struct TourSettings : ::testing::Test
{
    TarnwellProcessor processor;

    void SetUp() override
    {
        editorSettingsFile().getParentDirectory().deleteRecursively();
        wrapperSettingsFile().deleteFile();
        processor.parameters.state.setProperty ("editorWidth", 980, nullptr);
        TarnwellEditorInspector::resetTourFlag();
    }

    void TearDown() override
    {
        editorSettingsFile().getParentDirectory().deleteRecursively();
        wrapperSettingsFile().deleteFile();
    }

    static void write (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }

    static juce::String storedTourOff()
    {
        const auto xml = juce::parseXML (editorSettingsFile());
        if (xml == nullptr)
            return "unreadable";
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "tourOff")
                return value->getStringAttribute ("val");
        return "missing";
    }
};

// A left-button event at a design point of an editor shown at scale 1.
juce::MouseEvent press (TarnwellEditor& editor, juce::Point<float> p, juce::Point<float> downAt)
{
    return leftButtonEventAt (editor, p, downAt);
}

void click (TarnwellEditor& editor, juce::Point<float> p)
{
    editor.mouseDown (press (editor, p, p));
    editor.mouseUp (press (editor, p, p));
}
} // namespace

// The box writes "tourOff" the moment it is pressed, keeps the file's other keys and the wrapper's file, and
// nothing else the tour does writes to the file.
TEST_F (TourSettings, CheckBoxWritesAtOnce)
{
    const juce::String wrapperText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                     "  <VALUE name=\"filterState\" val=\"12.abc\"/>\n</PROPERTIES>\n";
    struct Case
    {
        const char* name;
        const char* before; // nullptr: no settings folder at all
        bool keepsOther;
    };
    const Case cases[] = {
        { "no folder", nullptr, false },
        { "unreadable", "not xml at all", false },
        { "other key",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"other\" val=\"kept\"/>"
          "</PROPERTIES>\n",
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SetUp();
        write (wrapperSettingsFile(), wrapperText);
        const auto wrapperBefore = wrapperSettingsFile().loadFileAsString();
        if (c.before != nullptr)
            write (editorSettingsFile(), c.before);

        TarnwellEditor editor (processor);
        ASSERT_EQ (TourProbe::step (editor), 0);
        EXPECT_FALSE (TourProbe::dontShowAgain (editor));
        TourProbe::step (editor) = 3;
        drawTourAlone (editor);
        const auto box = TourProbe::dontShow (editor).getCentre();

        click (editor, box);
        EXPECT_TRUE (TourProbe::dontShowAgain (editor));
        EXPECT_EQ (storedTourOff(), "1");
        EXPECT_TRUE (isTourSwitchedOff());
        EXPECT_EQ (TourProbe::step (editor), 3);

        click (editor, box);
        EXPECT_FALSE (TourProbe::dontShowAgain (editor));
        EXPECT_EQ (storedTourOff(), "0");

        click (editor, box);
        EXPECT_EQ (storedTourOff(), "1");
        const auto written = editorSettingsFile().loadFileAsString();
        EXPECT_EQ (openSettingsFile()->getValue ("other") == "kept", c.keepsOther);

        // Paging, escaping and skipping leave the file alone.
        click (editor, TourProbe::next (editor).getCentre());
        EXPECT_EQ (TourProbe::step (editor), 4);
        EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        TourProbe::start (editor);
        EXPECT_TRUE (TourProbe::dontShowAgain (editor));
        drawTourAlone (editor);
        click (editor, TourProbe::skip (editor).getCentre());
        EXPECT_EQ (TourProbe::step (editor), -1);
        EXPECT_EQ (editorSettingsFile().loadFileAsString(), written);

        EXPECT_EQ (wrapperSettingsFile().loadFileAsString(), wrapperBefore);
    }
}

TEST_F (TourSettings, SecondEditorStartsNoTourButTipsDoes)
{
    {
        TarnwellEditor first (processor);
        ASSERT_EQ (TourProbe::step (first), 0);
        showUntilOnScreen (first);
        drawTourAlone (first);
        click (first, TourProbe::skip (first).getCentre());
        EXPECT_EQ (TourProbe::step (first), -1);
    }
    EXPECT_FALSE (editorSettingsFile().exists());

    TarnwellEditor second (processor);
    EXPECT_EQ (TourProbe::step (second), -1);

    // Starting the tour reads the box as stored and closes an open field without committing it.
    TourProbe::tips (second) = { 20, 736, 40, 22 };
    const auto freqBefore = processor.parameters.getRawParameterValue ("freq3")->load();
    struct Case
    {
        bool stored;
        int stepBefore;
    };
    for (const auto& c : { Case{ false, -1 }, Case{ true, 9 } })
    {
        SCOPED_TRACE (c.stored);
        {
            auto settings = openSettingsFile();
            settings->setValue ("tourOff", c.stored);
            settings->saveIfNeeded();
        }
        TourProbe::step (second) = c.stepBefore;
        auto* field = TarnwellEditorInspector::openField (second, "freq3");
        field->setText ("5000");
        TourProbe::start (second);
        EXPECT_EQ (TourProbe::step (second), 0);
        EXPECT_EQ (TourProbe::dontShowAgain (second), c.stored);
        EXPECT_EQ (TarnwellEditorInspector::field (second), nullptr);
        EXPECT_EQ (processor.parameters.getRawParameterValue ("freq3")->load(), freqBefore);
        dispatchPendingMessages();
    }

    // A press on "tips" starts it as well (a press commits an open field first, as every press does).
    TourProbe::step (second) = -1;
    click (second, { 30, 746 });
    EXPECT_EQ (TourProbe::step (second), 0);

    // A third editor of the process stays quiet too, whatever the file says now.
    {
        auto settings = openSettingsFile();
        settings->setValue ("tourOff", false);
        settings->saveIfNeeded();
    }
    TarnwellEditor third (processor);
    EXPECT_EQ (TourProbe::step (third), -1);
}

// While the card shows, the dot under its ring can still be dragged.
TEST_F (TourSettings, PressesOutsideTheCardReachThePage)
{
    setParameter (processor, "on4", 1.0f);
    setParameter (processor, "type4", 0.0f);
    setParameter (processor, "freq4", 1000.0f);
    setParameter (processor, "gain4", 0.0f);

    TarnwellEditor editor (processor);
    ASSERT_EQ (editor.getWidth(), 980);
    TourProbe::step (editor) = 1;
    drawTourAlone (editor);
    const auto dot = TourProbe::dot (editor, 3);
    ASSERT_FALSE (TourProbe::card (editor).contains (dot));

    const auto to = dot.translated (0.0f, -40.0f); // 5 dB up
    editor.mouseDown (press (editor, dot, dot));
    editor.mouseDrag (press (editor, to, dot));
    editor.mouseUp (press (editor, to, dot));
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("gain4")->load(), 5.0f, 0.05f);
    EXPECT_EQ (TourProbe::step (editor), 1);

    // A press on the card's text does not reach the page below it.
    const auto onCard = TourProbe::card (editor).getCentre();
    const auto gainBefore = processor.parameters.getRawParameterValue ("gain4")->load();
    editor.mouseDown (press (editor, onCard, onCard));
    editor.mouseDrag (press (editor, onCard.translated (0, -40), onCard));
    editor.mouseUp (press (editor, onCard.translated (0, -40), onCard));
    EXPECT_EQ (processor.parameters.getRawParameterValue ("gain4")->load(), gainBefore);
    EXPECT_EQ (TourProbe::step (editor), 1);
}
