/*
 * Checks the text field that opens over a value or over the preset box, from the text it offers to
 * what becomes of the typed text. One field serves both uses, told apart by its target: a
 * parameter's id, or "#preset" for naming. Closing it either commits to the processor's parameters
 * or the preset folder, or drops the text; the field leaves the editor at once but is deleted by a
 * later message. Tests therefore dispatch pending messages before they look for the deletion, and
 * don't touch a closed field after that unless through a SafePointer.
 */
#include "entry_probe.h"

#include "mouse_events.h"

#include "editor/editor_palette.h"
#include "editor/preset_names.h"
#include "editor/processor_readings.h"

#include <gtest/gtest.h>

namespace
{
using Probe = EntryProbe;

// Runs on the user preset folder that the processor itself reports, so a test's saved presets are
// real files and the folder is emptied around each test.
struct EntryField : ::testing::Test
{
    TarnwellProcessor processor;
    std::unique_ptr<TarnwellEditor> editor;
    juce::File presets;

    void SetUp() override
    {
        presets = TarnwellProcessor::getUserPresetFolder();
        presets.deleteRecursively();
        editor = std::make_unique<TarnwellEditor> (processor);
        // The naming box gets its place from these two areas: it starts at the left of the box and
        // ends where the arrow begins, so 604 - 300 = 304 units wide.
        Probe::presetBoxArea (*editor) = { 300.0f, 5.0f, 330.0f, 27.0f };
        Probe::presetPrevArea (*editor) = { 604.0f, 5.0f, 12.0f, 27.0f };
    }

    void TearDown() override
    {
        // The editor goes before the processor it refers to. Dispatching then lets any field that
        // still waits for deletion go within this test and not in the next.
        editor.reset();
        dispatchPendingMessages();
        presets.deleteRecursively();
    }

    float value (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    // Opens on a fixed word area, so tests can work out the field's place. The id must be a known
    // parameter: for an unknown one there is no field, and the reference would come from a null
    // pointer.
    juce::TextEditor& openValue (const juce::String& id, int band = -1)
    {
        Probe::openValueEditor (*editor, { { 100.0f, 400.0f, 50.0f, 20.0f }, id, band });
        auto* field = Probe::field (*editor);
        EXPECT_NE (field, nullptr);
        return *field;
    }

    juce::TextEditor& openNaming()
    {
        Probe::showNamingBox (*editor);
        auto* field = Probe::field (*editor);
        EXPECT_NE (field, nullptr);
        return *field;
    }

    // Keyboard focus in JUCE needs a component that is showing in a window, so tests of real focus
    // call this first.
    void onDesktop() { showEditorOnDesktop (*editor); }

    // Counts files only: a folder with the preset's name is not a saved preset.
    bool presetSaved (const juce::String& name) const { return userPresetFileIn (presets, name).existsAsFile(); }
};
} // namespace

TEST_F (EntryField, OpensOverTheWordWithTheValueAsWritten)
{
    struct Case
    {
        const char* id;
        float value;
        const char* shown;
    };
    // The unit follows the value before rounding, so 999.6 is "1000 Hz" and not "1.00 kHz". 1500
    // shows two decimals and 12000 one. A slope shows the text of its choice: 0 is "12", 2 is "36"
    // and 4 is "brickwall".
    const Case cases[] = { { "freq3", 250.0f, "250 Hz" },     { "freq3", 999.6f, "1000 Hz" },
                           { "freq3", 12000.0f, "12.0 kHz" }, { "freq3", 1500.0f, "1.50 kHz" },
                           { "q5", 0.707f, "0.71" },          { "slope1", 4.0f, "brickwall" },
                           { "slope1", 2.0f, "36" },          { "slope1", 0.0f, "12" },
                           { "tube2", 35.0f, "35" },          { "punch2", -20.0f, "-20" },
                           { "gain4", -3.5f, "-3.5" },        { "output", 2.0f, "2.0" },
                           { "thresh6", -24.0f, "-24.0" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        setParameter (processor, c.id, c.value);
        auto& field = openValue (c.id);
        EXPECT_EQ (field.getText(), c.shown);
        EXPECT_EQ (Probe::target (*editor), c.id);
        // The whole text is selected, so the first typed character replaces the old value.
        EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, field.getText().length()));
    }

    // Only one field exists as a child: every open closed the one before.
    int fields = 0;
    for (auto* child : editor->getChildren())
        fields += dynamic_cast<juce::TextEditor*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (fields, 1);
}

TEST_F (EntryField, ValueFieldLookAndPlace)
{
    processor.parameters.state.setProperty ("pen", "black", nullptr);
    editor->setSize (490, 385); // scale 0.5
    auto& field = openValue ("gain2", 3);
    EXPECT_EQ (Probe::focusBand (*editor), 3);

    // (100, 402, 90, 18) in design units at half size.
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (50, 201, 45, 9));
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), 12.0f);
    EXPECT_EQ (field.getFont().getTypefacePtr(), TarnwellEditorInspector::handTypeface (*editor));
    EXPECT_EQ (field.getLeftIndent(), 2);
    EXPECT_EQ (field.getTopIndent(), 0);
    EXPECT_EQ (field.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_EQ (field.findColour (juce::TextEditor::backgroundColourId), pageColour);
    EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), blackInkColour);
    // The outlines and the highlight are the pen's ink made translucent: about 45 % for the
    // outline, 70 % when focused and 18 % behind selected text.
    EXPECT_EQ (field.findColour (juce::TextEditor::outlineColourId), blackInkColour.withAlpha ((juce::uint8)0x73));
    EXPECT_EQ (field.findColour (juce::TextEditor::focusedOutlineColourId),
               blackInkColour.withAlpha ((juce::uint8)0xb2));
    EXPECT_EQ (field.findColour (juce::TextEditor::highlightColourId), blackInkColour.withAlpha ((juce::uint8)0x2e));
    EXPECT_EQ (field.findColour (juce::CaretComponent::caretColourId), blackInkColour);
    // Above every child but the corner resizer, which stays on top.
    for (auto* child : editor->getChildren())
        if (! child->isAlwaysOnTop())
        {
            EXPECT_LE (editor->getIndexOfChildComponent (child), editor->getIndexOfChildComponent (&field));
        }

    // A word narrower than 90 units and lower than 2 still gets a field of at least 90 by 0.
    Probe::openValueEditor (*editor, { { 10.0f, 10.0f, 120.0f, 1.0f }, "gain1", -1 });
    // 120 units is above the minimum width and stays, giving 60 pixels. The height of 1 - 2 stops
    // at 0 and does not go negative.
    EXPECT_EQ (Probe::field (*editor)->getBounds(), juce::Rectangle<int> (5, 6, 60, 0));
    // A band of -1 means the value belongs to no band, and the band in focus stays as it was.
    EXPECT_EQ (Probe::focusBand (*editor), 3);
}

TEST_F (EntryField, NoFieldForAnUnknownParameter)
{
    Probe::openValueEditor (*editor, { { 0.0f, 0.0f, 50.0f, 20.0f }, "nothing9", 2 });
    EXPECT_EQ (Probe::field (*editor), nullptr);
    EXPECT_TRUE (Probe::target (*editor).isEmpty());
    // The one child left is the corner resizer.
    EXPECT_EQ (editor->getNumChildComponents(), 1);
}

TEST_F (EntryField, NamingBoxOffersANameAndCoversThePresetBox)
{
    auto& state = processor.parameters.state;
    struct Case
    {
        juce::var preset, user;
        const char* offered;
    };
    // A preset that is not the user's gets "my " before its name, so the offer differs from the
    // original. A user preset keeps its name, ready to be saved again. An empty name is treated
    // like a missing one.
    const Case cases[] = { { "Kick Thump", false, "my Kick Thump" },
                           { "mine", true, "mine" },
                           { {}, {}, "my preset" },
                           { "", false, "my preset" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offered);
        for (const auto& [key, v] : { std::pair{ "preset", c.preset }, std::pair{ "presetUser", c.user } })
            if (v.isVoid())
                state.removeProperty (key, nullptr);
            else
                state.setProperty (key, v, nullptr);

        auto& field = openNaming();
        EXPECT_EQ (field.getText(), c.offered);
        EXPECT_EQ (Probe::target (*editor), "#preset");
        EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, field.getText().length()));
    }

    editor->setSize (980, 770);
    auto& field = openNaming();
    // At 980x770 a design unit is one pixel, so the areas set in SetUp can be read off directly.
    EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (300, 5, 304, 27));
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), 21.0f);
    EXPECT_EQ (field.getLeftIndent(), 6);
    EXPECT_EQ (field.getTextToShowWhenEmpty(), "name your preset, then press enter");
    EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), blueInkColour);

    field.setText ({});
    // The text goes in the way typed text does, where JUCE applies a field's length limit. The
    // field is emptied first, so the 60 characters left are all from this insertion.
    field.insertTextAtCaret (juce::String::repeatedString ("x", 70));
    EXPECT_EQ (field.getText().length(), 60);
}

TEST_F (EntryField, EachWayOfLeavingCommitsOrDrops)
{
    onDesktop();
    ASSERT_TRUE (editor->isShowing());

    // A value and a name follow different rules: leaving a value field by the focus, a click, a
    // resize or the menu commits it, while a preset is saved by the return key alone. Opening
    // another field drops both.
    struct Event
    {
        const char* name;
        bool valueCommitted, nameSaved;
        std::function<void (EntryField&, juce::TextEditor&)> leave;
    };
    const auto key = [] (int code)
    {
        // The code is captured by copy, because this function is stored in the table and called
        // long after the outer call has returned.
        return [code] (EntryField&, juce::TextEditor& f)
        {
            // The field tells its listener from a posted message, so nothing has happened until
            // the messages are dispatched.
            f.keyPressed (juce::KeyPress (code));
            dispatchPendingMessages();
        };
    };
    const Event events[] = {
        { "return", true, true, key (juce::KeyPress::returnKey) },
        { "escape", false, false, key (juce::KeyPress::escapeKey) },
        { "focus taken by another window", true, false,
          [] (EntryField&, juce::TextEditor&)
          {
              juce::Component other;
              other.setWantsKeyboardFocus (true);
              other.setBounds (0, 0, 40, 40);
              other.addToDesktop (0);
              other.setVisible (true);
              other.grabKeyboardFocus();
              // Dispatched while the other window still exists, so the loss is handled with the
              // focus held by another component of this program.
              dispatchPendingMessages();
          } },
        { "click elsewhere", true, false,
          [] (EntryField& t, juce::TextEditor&) {
              t.editor->mouseDown (leftButtonEventAt (*t.editor, { 30.0f, 600.0f }, { 30.0f, 600.0f }));
          } },
        { "resize", true, false, [] (EntryField& t, juce::TextEditor&) { t.editor->setSize (700, 550); } },
        { "preset menu", true, false,
          [] (EntryField& t, juce::TextEditor&)
          {
              Probe::showPresetMenu (*t.editor);
              // The menu is dismissed here so that it doesn't stay open into the next round.
              juce::PopupMenu::dismissAllActiveMenus();
              dispatchPendingMessages();
          } },
        { "another value field", false, false, [] (EntryField& t, juce::TextEditor&) { t.openValue ("gain7"); } },
        { "naming box", false, false, [] (EntryField& t, juce::TextEditor&) { t.openNaming(); } },
        { "closed twice", false, false,
          [] (EntryField& t, juce::TextEditor&)
          {
              // The first call drops the text. The second asks for a commit but finds no open
              // field, so it must write nothing.
              Probe::closeInlineEditor (*t.editor, false);
              Probe::closeInlineEditor (*t.editor, true);
          } },
    };

    int round = 0;
    for (const auto& event : events)
    {
        SCOPED_TRACE (event.name);
        editor->setSize (800, 629);
        // The number makes each round's preset name new, so a file saved by an earlier round can't
        // pass for this one.
        ++round;

        // A typed value.
        setParameter (processor, "gain3", 0.0f);
        {
            auto& field = openValue ("gain3", 2);
            // Focus is taken for real and checked, since a field that never had it could not lose
            // it in the focus case.
            field.grabKeyboardFocus();
            ASSERT_TRUE (field.hasKeyboardFocus (false));
            field.setText ("+4.5 dB");
            // The field may be deleted during this call, so the reference is not used after it.
            event.leave (*this, field);
        }
        EXPECT_FLOAT_EQ (value ("gain3"), event.valueCommitted ? 4.5f : 0.0f);
        if (Probe::target (*editor) == "gain3")
            ADD_FAILURE() << "the value field is still open";
        Probe::closeInlineEditor (*editor, false);
        editor->setSize (800, 629);

        // A preset name.
        const auto name = "named " + juce::String (round);
        {
            auto& field = openNaming();
            field.grabKeyboardFocus();
            field.setText (name);
            event.leave (*this, field);
        }
        EXPECT_EQ (presetSaved (name), event.nameSaved);
        // The event that opens the naming box again leaves that target set by design, so it is
        // excluded here.
        if (Probe::target (*editor) == "#preset" && juce::String (event.name) != "naming box")
            ADD_FAILURE() << "the naming box is still open";
        Probe::closeInlineEditor (*editor, false);
        dispatchPendingMessages();
    }
}

// The window loses the focus and gets it back, as in a host that takes it to its own window after each click:
// the field stays open, and the keys that follow reach it whether it had the focus when the window lost it or asked
// for it while the window was without it (the window then gives it back to the editor).
TEST_F (EntryField, TypingGoesOnAfterTheWindowLosesAndRegainsTheFocus)
{
    onDesktop();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    for (const bool fieldHadFocus : { true, false })
    {
        SCOPED_TRACE (fieldHadFocus ? "the field had the focus" : "the editor had the focus");
        setParameter (processor, "gain3", 0.0f);
        if (! fieldHadFocus)
        {
            editor->grabKeyboardFocus();
            // The window is without the focus before the field opens, so the field's request can
            // only be met once the window has it again.
            peer->handleFocusLoss();
        }
        auto& field = openValue ("gain3", 2);
        if (fieldHadFocus)
            peer->handleFocusLoss();
        dispatchPendingMessages();
        // The very same field must still be open; one closed and opened again would have lost
        // typed text.
        ASSERT_EQ (Probe::field (*editor), &field);

        peer->handleFocusGain();
        EXPECT_TRUE (field.hasKeyboardFocus (false));
        // Keys go in at the window, not at the field, so they reach the field only if the focus is
        // really back. A character carries key code 0, and return carries a code without a
        // character.
        for (const auto c : juce::String ("+4.5"))
            peer->handleKeyPress (0, c);
        peer->handleKeyPress (juce::KeyPress::returnKey, 0);
        dispatchPendingMessages();
        EXPECT_EQ (Probe::field (*editor), nullptr);
        EXPECT_FLOAT_EQ (value ("gain3"), 4.5f);
    }
}

TEST_F (EntryField, TextThatIsNoNumberKeepsTheValue)
{
    setParameter (processor, "freq2", 440.0f);
    // Without a number the field still closes on return, but nothing is written: an empty text or
    // a lone "-" must not turn 440 Hz into 0.
    for (const auto* text : { "", "abc", "-", "  " })
    {
        auto& field = openValue ("freq2");
        field.setText (text);
        Probe::returnKey (*editor, field);
        EXPECT_NEAR (value ("freq2"), 440.0f, 0.01f) << text;
        EXPECT_EQ (Probe::field (*editor), nullptr);
    }

    auto& field = openValue ("freq2");
    // A comma is read as the decimal point and the unit multiplies: 2.5 * 1000 = 2500.
    field.setText ("2,5 kHz");
    Probe::returnKey (*editor, field);
    EXPECT_NEAR (value ("freq2"), 2500.0f, 0.5f);
}

TEST_F (EntryField, LeavingTheShownTextUnchangedKeepsTheExactValue)
{
    setParameter (processor, "freq4", 1234.5f);
    const auto exact = value ("freq4");
    auto& field = openValue ("freq4");
    ASSERT_EQ (field.getText(), "1.23 kHz");
    // Writing the shown text back would round 1234.5 to 1230. A text equal to the one offered is
    // therefore not written at all.
    Probe::returnKey (*editor, field);
    EXPECT_FLOAT_EQ (value ("freq4"), exact);

    // Any edit is written, even one back to the shown value's number.
    auto& edited = openValue ("freq4");
    // Only the case of the unit differs, but the comparison is made on the text, so this counts as
    // an edit and gives 1230.
    edited.setText ("1.23 khz");
    Probe::returnKey (*editor, edited);
    EXPECT_NEAR (value ("freq4"), 1230.0f, 0.1f);
}

TEST_F (EntryField, ClosedFieldIsReleasedOnlyAfterItsCallback)
{
    onDesktop();
    for (const auto byEscape : { false, true })
    {
        auto& field = openValue ("q2");
        field.grabKeyboardFocus();
        // A SafePointer turns null when its component is deleted, so it can tell a detached field
        // from a deleted one.
        juce::Component::SafePointer<juce::TextEditor> alive (&field);

        // From inside the listener call, as the field makes it: detached at once, still alive.
        if (byEscape)
            Probe::escapeKey (*editor, field);
        else
            Probe::returnKey (*editor, field);
        EXPECT_EQ (Probe::field (*editor), nullptr);
        EXPECT_EQ (editor->getIndexOfChildComponent (alive.getComponent()), -1);
        // A field that deleted itself inside its own listener call would return into freed memory,
        // so it has to survive until the messages run.
        ASSERT_NE (alive.getComponent(), nullptr);
        EXPECT_FALSE (alive->isVisible());

        // A late call from the closed field changes nothing.
        Probe::focusLost (*editor, *alive);
        Probe::returnKey (*editor, *alive);

        dispatchPendingMessages();
        EXPECT_EQ (alive.getComponent(), nullptr);
    }

    // The real key path: the field calls back from its own message and is deleted later.
    auto& field = openValue ("q2");
    field.grabKeyboardFocus();
    juce::Component::SafePointer<juce::TextEditor> alive (&field);
    field.setText ("3");
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();
    EXPECT_EQ (alive.getComponent(), nullptr);
    EXPECT_NEAR (value ("q2"), 3.0f, 1e-3f);

    // Hiding a focused field makes it lose focus; that loss does not commit a field closed without commit.
    auto& other = openValue ("q2");
    other.grabKeyboardFocus();
    other.setText ("9");
    Probe::closeInlineEditor (*editor, false);
    dispatchPendingMessages();
    EXPECT_NEAR (value ("q2"), 3.0f, 1e-3f);
}

TEST_F (EntryField, EditorDestroyedWithAFieldOpen)
{
    auto& field = openValue ("gain1");
    field.setText ("5");
    // Destroying the editor drops the typed "5": gain1 stays at 0, and no message left behind may
    // reach the dead editor.
    editor.reset();
    dispatchPendingMessages();
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("gain1")->load(), 0.0f);
}

TEST_F (EntryField, SavedNamesAreFileSafeAndUnique)
{
    ASSERT_TRUE (presets.createDirectory());
    // Calls the return handler directly and then dispatches, so the field of one save is released
    // before the next save opens its own.
    const auto save = [this] (const juce::String& typed)
    {
        auto& field = openNaming();
        field.setText (typed);
        Probe::returnKey (*editor, field);
        dispatchPendingMessages();
    };

    save ("  a/b:c  ");
    // Spaces at the ends and characters not allowed in file names are removed, and the saved name
    // becomes the current preset.
    EXPECT_TRUE (presetSaved ("abc"));
    EXPECT_EQ (currentPresetName (processor), "abc");
    EXPECT_TRUE (isUserPresetLoaded (processor));

    // Only 'my preset 2' exists: the name is free and used as it is.
    ASSERT_TRUE (userPresetFileIn (presets, "my preset 2").replaceWithText ("<TarnwellPreset/>"));
    save ("my preset");
    EXPECT_TRUE (presetSaved ("my preset"));
    // Now both exist: the next is 'my preset 3'.
    save ("my preset");
    // The number starts at 2 and goes up to the first free one: "my preset" and "my preset 2" are
    // taken, so 3.
    EXPECT_TRUE (presetSaved ("my preset 3"));
    EXPECT_EQ (currentPresetName (processor), "my preset 3");

    // A folder of that name takes the name too.
    ASSERT_TRUE (userPresetFileIn (presets, "taken").createDirectory());
    save ("taken");
    EXPECT_TRUE (presetSaved ("taken 2"));

    // Names starting with '~' stay in the folder.
    save ("~tilde");
    // JUCE can read a path that starts with '~' as one from the home folder, so joining such a
    // name to the folder needs care.
    EXPECT_TRUE (presetSaved ("~tilde"));

    // Nothing is saved for a name without a legal character.
    const auto before = presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    // Each of these is empty once it is cleaned. The entries in the folder are counted, as there
    // is no file name to look for.
    for (const auto* empty : { "", "    ", " /:?* ", "\"<>|" })
        save (empty);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFilesAndDirectories), before);
}

TEST (EntryPresetNames, ExistsAndUniqueRule)
{
    // The temporary file only supplies an unused path, which is then made into a folder.
    const juce::TemporaryFile temp;
    const auto folder = temp.getFile();
    ASSERT_TRUE (folder.createDirectory());

    EXPECT_FALSE (userPresetFileExists (folder, "a"));
    EXPECT_EQ (uniquePresetName (folder, "a"), "a");
    ASSERT_TRUE (folder.getChildFile ("a.twpreset").create());
    ASSERT_TRUE (folder.getChildFile ("a 2.twpreset").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("a 4.twpreset").create());
    EXPECT_TRUE (userPresetFileExists (folder, "a"));
    EXPECT_TRUE (userPresetFileExists (folder, "a 2"));
    EXPECT_FALSE (userPresetFileExists (folder, "A"));
    // The first gap wins: "a 2" is taken by a folder, and the existing "a 4" doesn't push the
    // number to 5.
    EXPECT_EQ (uniquePresetName (folder, "a"), "a 3");
    // An empty File is no folder, so nothing exists in it.
    EXPECT_FALSE (userPresetFileExists (juce::File(), "a"));

    EXPECT_EQ (fileSafePresetName ("  a/b:c  "), "abc");
    EXPECT_EQ (fileSafePresetName ("my preset 3"), "my preset 3");
    EXPECT_EQ (fileSafePresetName (" x : "), "x");
    // The folder still holds entries, so it is removed with its contents here and not left to the
    // temporary file.
    folder.deleteRecursively();
}
