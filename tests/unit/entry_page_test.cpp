// The entry field and the menus on the painted page, reached through the pointer as a user reaches them.
#include "entry_probe.h"
#include "gesture_probe.h"
#include "menu_test_support.h"

#include "artefacts.h"
#include "editor/preset_names.h"
#include "editor/processor_readings.h"
#include "editor/value_text.h"

namespace
{
using Probe = EntryProbe;

// Shows a painted editor in a real window and works it with mouse events. The words and boxes that
// a click can hit are recorded by painting, so a test paints again after a change before it looks
// up a word.
struct EntryOnThePage : ::testing::Test
{
    TarnwellProcessor processor;
    std::unique_ptr<TarnwellEditor> editor;
    std::unique_ptr<Mouse> mouse;

    void SetUp() override
    {
        TarnwellProcessor::getUserPresetFolder().deleteRecursively();
        editor = std::make_unique<TarnwellEditor> (processor);
        GestureProbe::tourStep (*editor) = -1;
        showEditorOnDesktop (*editor);
        // At this size one design unit is one pixel, so bounds can be compared with the plain
        // numbers.
        editor->setSize (980, 770);
        GestureProbe::paint (*editor);
        mouse = std::make_unique<Mouse> (Mouse{ *editor, {}, 1 });
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // The mouse was built on the editor, so it goes first; messages left over from closing run
        // last.
        mouse.reset();
        editor.reset();
        dispatchPendingMessages();
        TarnwellProcessor::getUserPresetFolder().deleteRecursively();
    }

    juce::Image page()
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
        return image;
    }

    float value (const juce::String& id) const { return processor.parameters.getRawParameterValue (id)->load(); }
};
} // namespace

TEST_F (EntryOnThePage, EveryWrittenNumberTakesATypedValue)
{
    // A copy, since painting inside the loop writes the editor's list anew.
    const auto words = GestureProbe::words (*editor);
    ASSERT_FALSE (words.empty());

    juce::StringArray seen;
    for (const auto& written : words)
    {
        if (seen.contains (written.paramId))
            continue;
        seen.add (written.paramId);
        SCOPED_TRACE (written.paramId);

        // Where the last paint wrote it: earlier entries change the widths of the words.
        const auto& now = GestureProbe::words (*editor);
        const auto found =
            std::find_if (now.begin(), now.end(), [&] (auto& w) { return w.paramId == written.paramId; });
        ASSERT_NE (found, now.end());
        // Copied because it is still read after the Return key, when the editor may have rebuilt
        // the list.
        const auto word = *found;

        mouse->doubleClick (word.area.getCentre());
        auto* field = Probe::field (*editor);
        ASSERT_NE (field, nullptr);
        EXPECT_EQ (Probe::target (*editor), word.paramId);
        const auto& a = word.area;
        // The field starts 2 units below the top of the word, is at least 90 wide and has its
        // height cut by the same 2, but not below 0.
        EXPECT_EQ (field->getBounds(), editor->toScreen ({ a.getX(), a.getY() + 2.0f, juce::jmax (a.getWidth(), 90.0f),
                                                           juce::jmax (a.getHeight() - 2.0f, 0.0f) }));
        // Words outside the bands carry a negative index, and for those the focused band is not
        // checked.
        if (word.band >= 0)
        {
            EXPECT_EQ (Probe::focusBand (*editor), word.band);
        }

        // A value a quarter of the way into the range, typed and confirmed with Return.
        auto* parameter = processor.parameters.getParameter (word.paramId);
        const auto& range = parameter->getNormalisableRange();
        // For a gain from -18 to 18 this types -9.0, for a frequency from 20 to 20000 it types
        // 5015.0.
        const auto typed = juce::String (range.start + 0.25 * (range.end - range.start), 1);
        // The expected value comes from the parser, not from the typed number, because they can
        // differ: 2 typed for a slope means choice index 1.
        const auto expected = parseValueText (word.paramId, *parameter, typed);
        ASSERT_TRUE (expected.ok);
        field->setText (typed);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPendingMessages();
        EXPECT_EQ (Probe::field (*editor), nullptr);
        // The parameter stores a value its range allows, so the parsed one is snapped before
        // comparing.
        EXPECT_NEAR (value (word.paramId), range.snapToLegalValue (expected.value), 1e-3f) << typed;
        GestureProbe::paint (*editor);
    }
    // Guards against a page that lists too few words, since a loop over a short list would pass
    // unnoticed.
    EXPECT_TRUE (seen.contains ("freq1"));
    EXPECT_TRUE (seen.contains ("output"));
}

TEST_F (EntryOnThePage, FieldAndNamingBoxOnThePage)
{
    const auto words = GestureProbe::words (*editor);
    const auto freq = std::find_if (words.begin(), words.end(), [] (auto& w) { return w.paramId == "freq3"; });
    ASSERT_NE (freq, words.end());
    mouse->doubleClick (freq->area.getCentre());
    ASSERT_NE (Probe::field (*editor), nullptr);
    keepImageArtefact (page(), "entry_value_field");

    // The preset box opens the menu; "save as a new preset..." puts the naming box over the box.
    mouse->click (GestureProbe::area (*editor, "preset").withTrimmedRight (60.0f).getCentre());
    EXPECT_EQ (Probe::field (*editor), nullptr);
    // An open menu is a modal component, so the count tells whether one is showing.
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    juce::PopupMenu::dismissAllActiveMenus();
    dispatchPendingMessages();
    // Hands the menu's result over directly, in place of a click on the item; 3000 is the one that
    // opens the naming box.
    Probe::handlePresetMenuResult (*editor, 3000);
    auto* naming = Probe::field (*editor);
    ASSERT_NE (naming, nullptr);
    EXPECT_EQ (naming->getBounds(), juce::Rectangle<int> (300, 5, 304, 27));
    keepImageArtefact (page(), "entry_naming_box");

    naming->setText ("from the page");
    naming->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();
    EXPECT_TRUE (userPresetFileExists (TarnwellProcessor::getUserPresetFolder(), "from the page"));
    EXPECT_EQ (currentPresetName (processor), "from the page");
}

TEST_F (EntryOnThePage, MenusOpenFromTheirWords)
{
    // The written shape name of band 6 opens its menu.
    mouse->click (GestureProbe::area (*editor, "shape6").getCentre());
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    // Bands are numbered from 1 in the ids and from 0 in the editor, so shape6 belongs to band 5.
    EXPECT_EQ (Probe::focusBand (*editor), 5);
    auto* window = menuWindowIn (*editor);
    ASSERT_NE (window, nullptr);
    keepImageArtefact (page(), "menu_band_shape_page");

    // "switched on" is the first item: the band goes on or off.
    const auto before = value ("on6");
    // Down highlights the first item and Return picks it; the result reaches the editor in the
    // dispatch.
    window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();
    EXPECT_EQ (value ("on6"), before > 0.5f ? 0.0f : 1.0f);

    // The preset box opens the preset menu; the arrows step without one.
    GestureProbe::paint (*editor);
    mouse->click (GestureProbe::area (*editor, "preset").withTrimmedRight (60.0f).getCentre());
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    keepImageArtefact (page(), "menu_presets_page");
    juce::PopupMenu::dismissAllActiveMenus();
    dispatchPendingMessages();

    // From preset 0, next leads to 1, and two steps back lead to 0 and then round to the last one.
    processor.loadFactoryPreset (0);
    GestureProbe::paint (*editor);
    mouse->click (GestureProbe::area (*editor, "next").getCentre());
    EXPECT_EQ (currentPresetName (processor), getFactoryPresetName (1));
    GestureProbe::paint (*editor);
    mouse->click (GestureProbe::area (*editor, "prev").getCentre());
    mouse->click (GestureProbe::area (*editor, "prev").getCentre());
    EXPECT_EQ (currentPresetName (processor), getFactoryPresetName (numFactoryPresets - 1));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
