/*
 * Drives the preset menu of a TarnwellEditor and compares its rows, its effects on the processor
 * state and the files it leaves on disk. PresetMenu builds the editor over an empty preset folder.
 * The tests then take a row by passing its id to the menu's callback, or open the real popup where
 * the window itself matters. Row ids carry the choice: 1000 + i for a factory preset, 2000 + i for
 * a user preset in sorted order, 3000 to 3003 for the actions. Which preset is current lives in
 * the "preset" and "presetUser" properties of the processor's state, so some tests set or remove
 * those directly to reach states the menu cannot produce.
 */
#include "menu_test_support.h"

#include "editor/editor_palette.h"
#include "editor/preset_names.h"
#include "editor/processor_readings.h"
#include "editor/vellin_menu_look.h"

#include <climits>
#include <cstdlib>

namespace
{
using Probe = EntryProbe;

// Sets an environment variable for one scope and puts the old value back.
struct ScopedEnvironment
{
    // Keeps the pointer, not a copy, of the name, so the name must outlive the object. The callers
    // pass string literals.
    ScopedEnvironment (const char* nameToSet, const juce::String& value) : name (nameToSet)
    {
        // The old value is copied into a juce::String before setenv runs, because the pointer from
        // getenv may no longer be valid once the variable changes.
        if (const auto* old = std::getenv (name))
            previous = juce::String (juce::CharPointer_UTF8 (old));
        // Kept apart from previous, since an unset variable and one set to an empty text both
        // leave previous empty. The destructor must unset the first and restore the second.
        hadPrevious = std::getenv (name) != nullptr;
        setenv (name, value.toRawUTF8(), 1);
    }
    ~ScopedEnvironment()
    {
        if (hadPrevious)
            setenv (name, previous.toRawUTF8(), 1);
        else
            unsetenv (name);
    }

    const char* name;
    juce::String previous;
    bool hadPrevious = false;
};

// The processor is declared before the editor that refers to it, so it is also destroyed after it.
// The folders are file state shared by all tests here, which is why they are cleared both before
// and after each one.
struct PresetMenu : ::testing::Test
{
    TarnwellProcessor processor;
    std::unique_ptr<TarnwellEditor> editor;
    juce::File presets, home, trash;

    // Removes the user preset folder and the whole trash folder below the home directory of the
    // process, so the tests must run with a home that holds nothing worth keeping. The editor is
    // made after that and starts with no user presets.
    void SetUp() override
    {
        home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        presets = TarnwellProcessor::getUserPresetFolder();
        trash = home.getChildFile (".local/share/Trash");
        presets.deleteRecursively();
        trash.deleteRecursively();
        editor = std::make_unique<TarnwellEditor> (processor);
        Probe::presetBoxArea (*editor) = { 300.0f, 5.0f, 330.0f, 27.0f };
        Probe::presetPrevArea (*editor) = { 604.0f, 5.0f, 12.0f, 27.0f };
    }

    // Order matters: open menus go first, then the editor, then the messages both left behind are
    // delivered while the processor still exists. The folders are deleted last, so nothing handled
    // in between can leave a file for the next test.
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        dispatchPendingMessages();
        presets.deleteRecursively();
        trash.deleteRecursively();
    }

    juce::String preset() const { return currentPresetName (processor); }
    bool user() const { return isUserPresetLoaded (processor); }
    float value (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }
    // Takes a menu row without opening a menu: the id goes straight to the callback that the popup
    // would call with its result.
    void choose (int id) { Probe::presetCallback (editor.get()) (id); }

    // User preset files with the band 1 gain as their mark.
    void makeUserPresets (std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
        {
            // hashCode is an int, so dividing by INT_MAX and multiplying by 10 gives a gain
            // between about -10 and +10 that depends on the name. Files of different names can
            // thus be told apart by their content.
            setParameter (processor, "gain1", (float)juce::String (name).hashCode() / (float)INT_MAX * 10.0f);
            // A failed ASSERT leaves this helper but not the test that called it; the test runs on
            // and fails at its own checks.
            ASSERT_TRUE (processor.saveUserPreset (name).isNotEmpty()) << name;
        }
        // Goes back to factory preset 0, "Clean Page", so a test starts with no user preset
        // current, whatever was saved last.
        processor.loadFactoryPreset (0);
    }

    // Builds the whole menu as it should read, so a comparison also catches a missing, extra or
    // misplaced row. The names must come in the menu's sort order, because their index makes the
    // id. A factory row is ticked only when userTicked is false, so a user preset that shares a
    // factory name does not tick both.
    std::vector<MenuRow> expectedRows (const juce::StringArray& userNames, const juce::String& ticked, bool userTicked,
                                       int saveOver) const // -1 none, 0 disabled, 1 enabled
    {
        std::vector<MenuRow> rows{ header ("presets") };
        for (int i = 0; i < numFactoryPresets; ++i)
            rows.push_back (
                item (1000 + i, getFactoryPresetName (i), true, ! userTicked && getFactoryPresetName (i) == ticked));
        rows.push_back (header ("your presets"));
        // The placeholder is disabled and has the id -1, outside the ranges used for presets and
        // actions.
        if (userNames.isEmpty())
            rows.push_back (item (-1, "none yet: save one below", false));
        for (int i = 0; i < userNames.size(); ++i)
            rows.push_back (item (2000 + i, userNames[i], true, userTicked && userNames[i] == ticked));
        rows.push_back (separator());
        rows.push_back (item (3000, "save as a new preset..."));
        if (saveOver >= 0)
        {
            rows.push_back (item (3001, "save over \"" + ticked + "\"", saveOver == 1));
            rows.push_back (item (3002, "delete \"" + ticked + "\""));
        }
        rows.push_back (item (3003, "show the presets folder"));
        return rows;
    }

    std::vector<MenuRow> rows() const { return menuRows (Probe::presetMenu (*editor)); }
};
} // namespace

TEST_F (PresetMenu, ItemsWithoutUserPresets)
{
    EXPECT_EQ (rows(), expectedRows ({}, "Clean Page", false, -1));
    processor.loadFactoryPreset (7);
    EXPECT_EQ (rows(), expectedRows ({}, getFactoryPresetName (7), false, -1));

    // With the property gone the current name is empty. No factory preset has an empty name, so no
    // row is ticked.
    processor.parameters.state.removeProperty ("preset", nullptr);
    EXPECT_EQ (rows(), expectedRows ({}, "", false, -1));

    // A user preset of a factory preset's name ticks only itself, and offers nothing on a missing file.
    processor.parameters.state.setProperty ("preset", "Clean Page", nullptr);
    processor.parameters.state.setProperty ("presetUser", true, nullptr);
    EXPECT_EQ (rows(), expectedRows ({}, "Clean Page", true, -1));
}

TEST_F (PresetMenu, ItemsWithUserPresets)
{
    // Saved out of order on purpose: the menu has to sort them. Plain text order would put "x10"
    // before "x9" and the capital "A" apart from the small "b".
    makeUserPresets ({ "b side", "A side", "x10", "x9" });
    const juce::StringArray names{ "A side", "b side", "x9", "x10" }; // natural order, case ignored
    EXPECT_EQ (rows(), expectedRows (names, "Clean Page", false, -1));

    // 2001 is index 1 of the sorted names, "b side", although that preset was saved first.
    choose (2001);
    EXPECT_EQ (preset(), "b side");
    EXPECT_TRUE (user());
    EXPECT_EQ (rows(), expectedRows (names, "b side", true, 0)); // save over waits for a change

    setParameter (processor, "gain3", 6.0f);
    ASSERT_TRUE (processor.isModifiedFromLoadedPreset());
    EXPECT_EQ (rows(), expectedRows (names, "b side", true, 1));

    // The loaded preset's file gone, or a folder in its place: no save over, no delete.
    userPresetFileIn (presets, "b side").deleteFile();
    EXPECT_EQ (rows(), expectedRows ({ "A side", "x9", "x10" }, "b side", true, -1));
    // A folder with the exact name of the preset file exists on disk but is not a file, so a bare
    // check for existence would wrongly offer the two rows here.
    ASSERT_TRUE (userPresetFileIn (presets, "b side").createDirectory());
    EXPECT_EQ (rows(), expectedRows ({ "A side", "x9", "x10" }, "b side", true, -1));
}

TEST_F (PresetMenu, LoadsSavesAndSavesOver)
{
    makeUserPresets ({ "first", "second" });

    choose (1003);
    EXPECT_EQ (preset(), getFactoryPresetName (3));
    EXPECT_FALSE (user());

    choose (2000);
    EXPECT_EQ (preset(), "first");
    EXPECT_TRUE (user());
    const auto firstGain = value ("gain1");

    // Save over writes the same file again with the settings of now.
    setParameter (processor, "gain2", -7.0f);
    // "first" is current from the choice of 2000 above, so its file is the one written.
    choose (3001);
    EXPECT_FALSE (processor.isModifiedFromLoadedPreset());
    // Loading "second" puts gain2 back to 0. Without this step the -7 read after loading "first"
    // could be left over from the parameter itself and would prove nothing about the file.
    choose (2001);
    EXPECT_FLOAT_EQ (value ("gain2"), 0.0f);
    choose (2000);
    EXPECT_FLOAT_EQ (value ("gain2"), -7.0f);
    EXPECT_FLOAT_EQ (value ("gain1"), firstGain);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 2);

    // Save over does nothing while no user preset is loaded.
    choose (1000);
    // The text is compared as a whole, so a rewrite with the changed gain2 would show even though
    // the number of files stays at 2.
    const auto before = userPresetFileIn (presets, "first").loadFileAsString();
    setParameter (processor, "gain2", 3.0f);
    choose (3001);
    EXPECT_EQ (userPresetFileIn (presets, "first").loadFileAsString(), before);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles), 2);

    // Save as new opens the naming box; Return saves the name as a new file.
    choose (3000);
    auto* field = Probe::field (*editor);
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (Probe::target (*editor), "#preset");
    // The suggested name is built from the current preset, here factory preset 0, which stays
    // current although gain2 was changed.
    EXPECT_EQ (field->getText(), "my Clean Page");
    field->setText ("third");
    Probe::returnKey (*editor, *field);
    dispatchPendingMessages();
    EXPECT_TRUE (userPresetFileIn (presets, "third").existsAsFile());
    EXPECT_EQ (preset(), "third");
    // The new file is current and matches the settings, so save over is listed but disabled.
    EXPECT_EQ (rows(), expectedRows ({ "first", "second", "third" }, "third", true, 0));

    // A file that does not parse leaves the state as it was.
    ASSERT_TRUE (userPresetFileIn (presets, "broken").replaceWithText ("not xml"));
    // The new file takes index 0 and moves the other three up by one, so 2000 now means "broken"
    // and no longer "first".
    choose (2000); // "broken" sorts first
    EXPECT_EQ (preset(), "third");
}

TEST_F (PresetMenu, DeleteMovesTheFileToTheTrash)
{
    makeUserPresets ({ "keep", "~gone" });
    // The index is looked up rather than written down, so the test does not depend on where "~"
    // sorts against letters.
    choose (2000 + TarnwellProcessor::getUserPresetFiles().indexOf (userPresetFileIn (presets, "~gone")));
    ASSERT_EQ (preset(), "~gone");
    ASSERT_FALSE (trash.exists()); // a bare home has no trash folder

    choose (3002);
    EXPECT_FALSE (userPresetFileIn (presets, "~gone").exists());
    EXPECT_TRUE (userPresetFileIn (presets, "keep").existsAsFile());
    // The "./" is needed because JUCE takes a path that starts with "~" as one below a home
    // directory. With it the name stays an ordinary child of the folder.
    const auto trashed = trash.getChildFile ("files").getChildFile ("./~gone.twpreset");
    EXPECT_TRUE (trashed.existsAsFile());
    const auto info = trash.getChildFile ("info").getChildFile ("./~gone.twpreset.trashinfo").loadFileAsString();
    EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath=/")) << info;
    EXPECT_TRUE (info.contains ("/Quillory/Presets/~gone.twpreset\n")) << info;
    // Only the start of the year is compared, as the rest depends on when the test runs.
    EXPECT_TRUE (info.contains ("\nDeletionDate=20")) << info;

    // No preset is current; the menu lists only what is left and offers neither save over nor delete.
    auto& state = processor.parameters.state;
    EXPECT_FALSE (state.hasProperty ("preset"));
    EXPECT_FALSE (state.hasProperty ("presetUser"));
    EXPECT_FALSE (state.getChildWithName ("LoadedPreset").isValid());
    EXPECT_EQ (rows(), expectedRows ({ "keep" }, "", false, -1));

    // A second file of the same name goes in beside the first.
    ASSERT_TRUE (processor.saveUserPreset ("~gone").isNotEmpty());
    choose (3002);
    EXPECT_TRUE (trash.getChildFile ("files").getChildFile ("./~gone 2.twpreset").existsAsFile());
    EXPECT_TRUE (trash.getChildFile ("info").getChildFile ("./~gone 2.twpreset.trashinfo").existsAsFile());
    EXPECT_FALSE (userPresetFileIn (presets, "~gone").exists());

    // Delete does nothing to files while no user preset is loaded.
    choose (1002);
    choose (3002);
    EXPECT_TRUE (userPresetFileIn (presets, "keep").existsAsFile());
    EXPECT_EQ (preset(), getFactoryPresetName (2));
}

TEST_F (PresetMenu, DeleteTouchesNothingOutsideThePresetFolder)
{
    // A restored state can carry any preset name: one that leads out of the folder offers nothing to delete.
    ASSERT_TRUE (presets.createDirectory());
    // Lies beside the preset folder, so "../outside" with the preset extension added leads to
    // exactly this file.
    const auto outside = presets.getParentDirectory().getChildFile ("outside.twpreset");
    ASSERT_TRUE (outside.replaceWithText ("<TarnwellPreset/>"));
    auto& state = processor.parameters.state;
    for (const auto* name : { "../outside", "/../outside", "./../outside" })
    {
        state.setProperty ("preset", name, nullptr);
        state.setProperty ("presetUser", true, nullptr);
        EXPECT_EQ (rows(), expectedRows ({}, name, true, -1)) << name;
        choose (3002);
        EXPECT_TRUE (outside.existsAsFile()) << name;
        // The choice clears the current preset even though it removed no file, so each pass has to
        // set both properties again.
        EXPECT_FALSE (state.hasProperty ("preset"));
    }
    // TearDown clears the preset folder but not its parent, so this file has to be removed here.
    outside.deleteFile();
}

TEST_F (PresetMenu, DeleteWhereNoTrashCanBeMade)
{
    makeUserPresets ({ "stuck" });
    choose (2000);
    ASSERT_TRUE (trash.getParentDirectory().createDirectory());
    // With a plain file at the trash path, the "files" and "info" folders cannot be created below
    // it.
    ASSERT_TRUE (trash.replaceWithText ("a file where the trash folder would be"));

    choose (3002);
    // The file stays where it is, and no preset is current all the same.
    EXPECT_TRUE (userPresetFileIn (presets, "stuck").existsAsFile());
    EXPECT_FALSE (processor.parameters.state.hasProperty ("preset"));
    EXPECT_FALSE (user());
    trash.deleteFile();
}

TEST_F (PresetMenu, ShowsTheFolderWithoutAShell)
{
    // A stand-in opener that writes each argument it gets on a line of its own.
    const juce::TemporaryFile bin;
    ASSERT_TRUE (bin.getFile().createDirectory());
    const auto opener = bin.getFile().getChildFile ("xdg-open");
    const auto record = bin.getFile().getChildFile ("args");
    // The line ending is given as "\n" because JUCE's default is "\r\n", and a carriage return
    // after /bin/sh would become part of the interpreter's name. Quoting "$@" keeps an argument
    // with spaces on one line.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                             record.getFullPathName() + "'\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    // The opener runs in a process of its own, so the record is polled 300 times at 10 ms, about 3
    // seconds. The shell creates the file empty before printf fills it, so the final newline, not
    // the file's existence, marks it as written. After the last try the text is returned as it is
    // and the caller's comparison fails with it.
    const auto waitForRecord = [&record]
    {
        for (int i = 0; i < 300; ++i)
        {
            const auto text = record.loadFileAsString();
            if (text.endsWithChar ('\n'))
                return text;
            juce::Thread::sleep (10);
        }
        return record.loadFileAsString();
    };

    {
        const ScopedEnvironment path ("PATH", bin.getFile().getFullPathName());
        ASSERT_FALSE (presets.exists());
        Probe::selectedBands (*editor).fill (true);
        choose (3003);
        EXPECT_TRUE (presets.isDirectory());
        EXPECT_EQ (waitForRecord(), presets.getFullPathName() + "\n");
        for (const auto selected : Probe::selectedBands (*editor))
            EXPECT_FALSE (selected);
    }

    // A documents folder whose path holds shell syntax reaches the opener as one plain argument.
    const auto oddHome = bin.getFile().getChildFile ("home $(touch pwned); `touch pwned2` 'q\" x");
    ASSERT_TRUE (oddHome.createDirectory());
    // Otherwise the line from the first run would end the wait at once.
    record.deleteFile();
    {
        const ScopedEnvironment path ("PATH", bin.getFile().getFullPathName());
        // The preset folder is worked out again from HOME on each call, so it moves below the odd
        // folder for this scope. The assertion after it makes sure that it did.
        const ScopedEnvironment newHome ("HOME", oddHome.getFullPathName());
        const auto oddPresets = TarnwellProcessor::getUserPresetFolder();
        ASSERT_TRUE (oddPresets.isAChildOf (oddHome));
        choose (3003);
        // The exact text is the test: a path split at its spaces would give several lines, and an
        // expanded or unquoted part would change the line.
        EXPECT_EQ (waitForRecord(), oddPresets.getFullPathName() + "\n");
    }
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned2").exists());
    EXPECT_FALSE (bin.getFile().getChildFile ("pwned").exists());

    // No opener on the path, and none at all: nothing is shown and nothing breaks.
    {
        const ScopedEnvironment path ("PATH", bin.getFile().getChildFile ("empty").getFullPathName());
        choose (3003);
        EXPECT_TRUE (presets.isDirectory());
    }
    bin.getFile().deleteRecursively();
}

TEST_F (PresetMenu, EveryChoiceClearsTheSelection)
{
    makeUserPresets ({ "one" });
    // The path is never created, so 3003 finds no program to start during this test.
    const juce::TemporaryFile noOpener;
    const ScopedEnvironment path ("PATH", noOpener.getFile().getFullPathName());
    // The order counts: 2000 loads "one", 3001 writes it again and 3002 deletes it. The last three
    // ids belong to no row: 999 lies below the factory range, 2999 is far past the one user
    // preset, and 3004 follows the last action.
    for (const auto id : { 1004, 2000, 3001, 3002, 3003, 999, 2999, 3004 })
    {
        Probe::selectedBands (*editor).fill (true);
        Probe::handlePresetMenuResult (*editor, id);
        for (const auto selected : Probe::selectedBands (*editor))
            EXPECT_FALSE (selected) << id;
    }
    Probe::closeInlineEditor (*editor, false);

    // A dismissed menu changes nothing, not even the selection.
    Probe::selectedBands (*editor).fill (true);
    // JUCE reports a menu closed without a choice as 0, and -1 is the id of the disabled
    // placeholder row.
    choose (0);
    choose (-1);
    EXPECT_TRUE (Probe::selectedBands (*editor)[0]);
}

TEST_F (PresetMenu, SteppingWalksFactoryThenUserPresets)
{
    const auto last = getFactoryPresetName (numFactoryPresets - 1);
    // Pins the end of the factory list by name, so a preset added after it is noticed here.
    EXPECT_EQ (last, "Warm Tape Tilt");

    // No user files: the ends wrap.
    processor.loadFactoryPreset (numFactoryPresets - 1);
    Probe::stepPreset (*editor, +1);
    EXPECT_EQ (preset(), "Clean Page");
    Probe::stepPreset (*editor, -1);
    EXPECT_EQ (preset(), last);
    Probe::stepPreset (*editor, -1);
    EXPECT_EQ (preset(), getFactoryPresetName (numFactoryPresets - 2));

    // No current preset: left loads the last entry, right the first.
    processor.parameters.state.removeProperty ("preset", nullptr);
    Probe::stepPreset (*editor, -1);
    EXPECT_EQ (preset(), last);
    processor.parameters.state.setProperty ("preset", "no such preset", nullptr);
    Probe::stepPreset (*editor, +1);
    EXPECT_EQ (preset(), "Clean Page");

    // The walk now has numFactoryPresets + 2 entries, with "u1" and "u2" at the end, so the wrap
    // goes from "u2" to "Clean Page" and back.
    makeUserPresets ({ "u1", "u2" });
    processor.parameters.state.removeProperty ("preset", nullptr);
    Probe::stepPreset (*editor, -1);
    EXPECT_EQ (preset(), "u2");
    EXPECT_TRUE (user());
    Probe::stepPreset (*editor, +1);
    EXPECT_EQ (preset(), "Clean Page");
    EXPECT_FALSE (user());
    Probe::stepPreset (*editor, -1);
    EXPECT_EQ (preset(), "u2");
    Probe::stepPreset (*editor, -1);
    EXPECT_EQ (preset(), "u1");
    Probe::stepPreset (*editor, -1);
    EXPECT_EQ (preset(), last);
    Probe::stepPreset (*editor, +1);
    EXPECT_EQ (preset(), "u1");

    // A user preset whose file is gone steps as if none were current.
    userPresetFileIn (presets, "u1").deleteFile();
    Probe::stepPreset (*editor, +1);
    EXPECT_EQ (preset(), "Clean Page");
}

TEST_F (PresetMenu, ShownInTheEditorWindow)
{
    showEditorOnDesktop (*editor);
    editor->setSize (980, 770);
    makeUserPresets ({ "mine" });
    choose (2000);

    // Opening the menu commits an open value field first.
    setParameter (processor, "gain2", 0.0f);
    Probe::openValueEditor (*editor, { { 100.0f, 400.0f, 50.0f, 20.0f }, "gain2", 1 });
    Probe::field (*editor)->setText ("2");

    Probe::showPresetMenu (*editor);
    dispatchPendingMessages();
    EXPECT_EQ (Probe::field (*editor), nullptr);
    EXPECT_FLOAT_EQ (value ("gain2"), 2.0f);
    // One modal component means that the menu is up and the value field did not stay open as a
    // second one.
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    auto* look = dynamic_cast<VellinMenuLook*> (TarnwellEditorInspector::menuLook (*editor));
    ASSERT_NE (look, nullptr);
    EXPECT_FLOAT_EQ (look->fontHeight, 21.0f);
    EXPECT_EQ (look->findColour (juce::PopupMenu::textColourId), blueInkColour);
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId),
               blueInkColour.withAlpha ((juce::uint8)0x21));

    auto* window = menuWindowIn (*editor);
    ASSERT_NE (window, nullptr);
    EXPECT_GE (window->getWidth(), 330);
    // The menu window is a child of the editor, so its bounds are in the editor's own coordinates
    // and compare directly with the local bounds.
    EXPECT_TRUE (editor->getLocalBounds().contains (window->getBounds()));

    keepEditorPicture (*editor, "menu_presets");

    // The second factory preset, by the keys.
    chooseByKeys (*window, 2);
    EXPECT_EQ (preset(), getFactoryPresetName (1));
    EXPECT_FALSE (user());
}

// Closing the editor must take its open menu with it. Preset 4 is loaded while the menu is up, so
// a late menu result that changed the preset would show in the last check.
TEST_F (PresetMenu, MenuOpenWhenTheEditorCloses)
{
    showEditorOnDesktop (*editor);
    Probe::showPresetMenu (*editor);
    dispatchPendingMessages();
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    processor.loadFactoryPreset (4);
    editor.reset();
    dispatchPendingMessages();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (preset(), getFactoryPresetName (4));
}
