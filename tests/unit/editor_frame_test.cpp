/*
 * Checks the editor as a window: the size it opens at, how its page of 980 by 770 design units is
 * scaled and centred, and what it leaves behind for the next editor. The size goes round in a
 * circle: an editor takes "editorWidth" from the processor's state, brings it within limits and
 * writes back the width of the page it shows. The tour depends on two more shared things, a flag
 * kept for the whole process and a settings file on disk, so a test that expects the tour resets
 * the flag before it makes an editor.
 */
#include "editor_inspector.h"
#include "tour_test_helpers.h"

#include "editor/editor_settings.h"
#include "editor/page_size.h"
#include "editor/processor_readings.h"
#include "editor/vellin_menu_look.h"

#include <gtest/gtest.h>

namespace
{
using Inspector = TarnwellEditorInspector;

// The processor is a member and the editors are locals of the tests, so the processor outlives
// them. GoogleTest builds a new fixture for each test, so no stored width carries over from one to
// the next.
struct EditorFrame : ::testing::Test
{
    TarnwellProcessor processor;

    // The settings file is a real file in the user's folder and outlasts the process. A leftover
    // "tourOff" would keep the tour from arming in the next test, so the file goes both before and
    // after.
    void SetUp() override { editorSettingsFile().deleteFile(); }
    void TearDown() override { editorSettingsFile().deleteFile(); }

    // The ASSERT macros need a function returning void, and a failure leaves only this helper: the
    // calling test goes on.
    static void writeSettings (const juce::String& xml)
    {
        ASSERT_TRUE (editorSettingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (editorSettingsFile().replaceWithText (xml));
    }
};
} // namespace

TEST_F (EditorFrame, OpensAtTheStoredWidthWithinTheLimits)
{
    struct Case
    {
        juce::var stored;
        int width, height;
    };
    // Heights are width * 770 / 980, rounded: 800 gives 628.57 and so 629, while 497 is an exact
    // tie at 390.5 and lands on the even 390. Widths outside 490 to 1960 are clamped, text without
    // a number counts as 0 and ends at 490, and a missing width opens at 800.
    const Case cases[] = { { 800, 800, 629 },    { 1000, 1000, 786 },  { 497, 497, 390 },
                           { 490, 490, 385 },    { 1960, 1960, 1540 }, { 300, 490, 385 },
                           { 5000, 1960, 1540 }, { "wide", 490, 385 }, { {}, 800, 629 } };

    for (const auto& c : cases)
    {
        // A void entry means no stored width. The property has to be removed, because the case
        // before it left one in the state.
        if (c.stored.isVoid())
            processor.parameters.state.removeProperty ("editorWidth", nullptr);
        else
            processor.parameters.state.setProperty ("editorWidth", c.stored, nullptr);

        TarnwellEditor editor (processor);
        SCOPED_TRACE (c.stored.toString());
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        // The clamped width goes back into the state at once, so a stored 300 reads 490 from then
        // on.
        EXPECT_EQ ((int)processor.parameters.state.getProperty ("editorWidth"), c.width);
    }
}

TEST_F (EditorFrame, SizeRulesKeepTheRatioAndTheLimits)
{
    TarnwellEditor editor (processor);
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 490);
    EXPECT_EQ (constrainer->getMinimumHeight(), 385);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1960);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1540);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 980.0 / 770.0);
    EXPECT_TRUE (editor.isResizable());

    // The corner resizer is the only child.
    ASSERT_EQ (editor.getNumChildComponents(), 1);
    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (editor.getChildComponent (0)), nullptr);

    // This shape is wider than the page's, so the constrainer has to change it. The tolerance
    // leaves room for whole-pixel sides, where one pixel of height moves the ratio by about 0.002.
    editor.setBoundsConstrained ({ 0, 0, 1200, 600 });
    EXPECT_NEAR ((double)editor.getWidth() / editor.getHeight(), 980.0 / 770.0, 0.005);
    EXPECT_EQ ((int)processor.parameters.state.getProperty ("editorWidth"), editor.getWidth());

    editor.setBoundsConstrained ({ 0, 0, 4000, 4000 });
    EXPECT_EQ (editor.getWidth(), 1960);
    EXPECT_EQ (editor.getHeight(), 1540);

    EXPECT_EQ (Inspector::timerInterval (editor), 33);
    EXPECT_TRUE (editor.getWantsKeyboardFocus());
}

TEST_F (EditorFrame, TransformCentresThePageInOddWindows)
{
    TarnwellEditor editor (processor);
    const auto& e = Inspector::asConst (editor);

    editor.setSize (1000, 500);
    // The tighter side sets the scale: 500 / 770 = 0.649 against 1000 / 980. The page is then
    // 636.36 wide, and half of the remaining 363.64 is the left offset.
    EXPECT_NEAR (Inspector::scale (e), 0.64935064f, 1e-6f);
    EXPECT_NEAR (Inspector::offsetX (e), 181.81818f, 1e-3f);
    EXPECT_NEAR (Inspector::offsetY (e), 0.0f, 1e-3f);
    EXPECT_EQ ((int)processor.parameters.state.getProperty ("editorWidth"), 636); // the page's width

    editor.setSize (980, 900);
    // Here the width is the tighter side, so the scale is 1 and the spare height of 900 - 770 =
    // 130 is split into 65 above and 65 below.
    EXPECT_FLOAT_EQ (Inspector::scale (e), 1.0f);
    EXPECT_NEAR (Inspector::offsetX (e), 0.0f, 1e-4f);
    EXPECT_NEAR (Inspector::offsetY (e), 65.0f, 1e-4f);

    editor.setSize (980, 770);
    EXPECT_EQ (editor.toScreen ({ 92.0f, 78.0f, 858.0f, 320.0f }), juce::Rectangle<int> (92, 78, 858, 320));

    editor.setSize (510, 385); // scale 0.5, offsetX 10, offsetY 0
    EXPECT_FLOAT_EQ (Inspector::scale (e), 0.5f);
    EXPECT_NEAR (Inspector::offsetX (e), 10.0f, 1e-4f);
    // The left edge is 1 * 0.5 + 10 = 10.5 and the top 0.5. Both are ties that go to the even
    // number, 10 and 0, and the right edge at 12 leaves a width of 2.
    EXPECT_EQ (editor.toScreen ({ 1.0f, 1.0f, 3.0f, 3.0f }), juce::Rectangle<int> (10, 0, 2, 2));

    // Far outside the window the result saturates instead of overflowing: edges and size alike.
    const auto huge = editor.toScreen ({ -1.0e12f, 0.0f, 2.0e12f, 10.0f });
    EXPECT_EQ (huge.getX(), std::numeric_limits<int>::min());
    // Subtracting the saturated left edge from a saturated right edge would itself overflow an
    // int, so the width needs its own limit.
    EXPECT_EQ (huge.getWidth(), std::numeric_limits<int>::max());
    EXPECT_EQ (editor.toScreen ({ 0.0f, 0.0f, 1.0e12f, 10.0f }).getRight(), std::numeric_limits<int>::max());
}

// A window of another shape letterboxes the page; the stored width is the page's, so the next editor opens at the
// page the user saw. A window at the page's own shape stores its own width, whatever the rounding of its height.
TEST_F (EditorFrame, StoresTheWidthOfThePageAsShown)
{
    struct Case
    {
        int width, height, stored;
    };
    // 2040x1472 is limited by its height: 1472 * 980 / 770 = 1873.45, stored as 1873. For 497x390
    // the same sum gives 496.36, yet 497 is stored because that height is the rounded one for 497.
    // 3000x3000 and 600x300 show pages of 3000 and 381.8 and are clamped to 1960 and 490.
    const Case cases[] = {
        { 800, 629, 800 },   { 497, 390, 497 },  { 1960, 1540, 1960 }, { 1000, 500, 636 },   { 2040, 1472, 1873 },
        { 1952, 936, 1191 }, { 892, 1136, 892 }, { 1200, 700, 891 },   { 3000, 3000, 1960 }, { 600, 300, 490 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        float shownScale = 0.0f;
        {
            // The block ends this editor before the next one is made, so only the stored width
            // links the two. The scale is copied out first.
            TarnwellEditor editor (processor);
            editor.setSize (c.width, c.height);
            shownScale = Inspector::scale (Inspector::asConst (editor));
        }
        EXPECT_EQ ((int)processor.parameters.state.getProperty ("editorWidth"), c.stored);

        TarnwellEditor next (processor);
        EXPECT_EQ (next.getWidth(), c.stored);
        EXPECT_EQ (next.getHeight(), PageSize::heightForWidth (c.stored));
        EXPECT_EQ ((int)processor.parameters.state.getProperty ("editorWidth"), c.stored);
        // A width stored at a limit may have been clamped: 600x300 shows a page 381.8 wide, but
        // the next editor opens at 490. The pages are compared only strictly between the limits.
        const bool withinLimits = c.stored > PageSize::minWidth && c.stored < PageSize::maxWidth;
        if (withinLimits) // the same page, to the pixel
        {
            EXPECT_NEAR (Inspector::scale (Inspector::asConst (next)) * 980.0f, shownScale * 980.0f, 0.5f);
        }
    }
}

// The widest page within the limits that fits an area: the area holds it, and one pixel wider would not fit.
TEST (PageSizeRules, TheWidestPageThatFitsAnArea)
{
    struct Case
    {
        int areaWidth, areaHeight, width;
    };
    // Rounding of the height counts in favour of the page: 960 * 980 / 770 is 1221.8, but 1222 has
    // a height of 960.14, rounded to 960, and still fits. An area of 100x100 holds no allowed page
    // and gets the minimum.
    for (const auto& c : { Case{ 1272, 960, 1222 }, Case{ 1272, 2000, 1272 }, Case{ 1970, 1536, 1955 },
                           Case{ 5000, 5000, 1960 }, Case{ 100, 100, 490 }, Case{ 980, 770, 980 } })
        EXPECT_EQ (PageSize::widthFittingArea (c.areaWidth, c.areaHeight), c.width)
            << c.areaWidth << "x" << c.areaHeight;

    // The sweep starts at the minimum size, where a fitting page exists, and runs 40 past the
    // maximum to reach the upper clamp.
    for (int h = PageSize::minHeight; h <= PageSize::maxHeight + 40; h += 7)
        for (int w = PageSize::minWidth; w <= PageSize::maxWidth + 40; w += 13)
        {
            const auto width = PageSize::widthFittingArea (w, h);
            ASSERT_TRUE (width <= w && PageSize::heightForWidth (width) <= h) << w << "x" << h;
            const auto wider = width + 1;
            ASSERT_TRUE (wider > PageSize::maxWidth || wider > w || PageSize::heightForWidth (wider) > h)
                << w << "x" << h;
        }
}

TEST_F (EditorFrame, ResizingClosesTheInlineField)
{
    TarnwellEditor editor (processor);
    for (const auto* target : { "freq3", "#preset" })
    {
        auto* field = Inspector::openField (editor, target);
        ASSERT_TRUE (editor.getIndexOfChildComponent (field) >= 0);
        editor.setSize (700, 550);
        EXPECT_EQ (Inspector::field (editor), nullptr);
        EXPECT_TRUE (Inspector::fieldTarget (editor).isEmpty());
        // Only the pointer's place among the children is asked for. Once the messages are
        // dispatched the field is gone and the pointer must not be used again.
        EXPECT_EQ (editor.getIndexOfChildComponent (field), -1); // detached at once, released later
        dispatchPendingMessages();
        // JUCE reports a resize only when the size changes, so the second round has to start from
        // another size than 700x550.
        editor.setSize (800, 629);
    }
}

// The tour goes to the first editor of the process whose page is on screen. One made and dropped unseen (a host
// loading a session) or painted only off screen leaves it; one made before but shown after drops it.
TEST_F (EditorFrame, TourArmsOncePerProcessOnTheFirstPageOnScreen)
{
    // The flag belongs to the process, so an editor shown by an earlier test may have set it
    // already.
    Inspector::resetTourFlag();
    {
        TarnwellEditor unseen (processor);
        EXPECT_EQ (Inspector::tourStep (unseen), 0);
        EXPECT_FALSE (Inspector::tourDontShowAgain (unseen));
        // The snapshot runs the paint code into an image with no window on screen, so painting
        // alone must not claim the tour.
        unseen.createComponentSnapshot (unseen.getLocalBounds());
        EXPECT_FALSE (Inspector::tourFlag());
    }
    auto shownLater = std::make_unique<TarnwellEditor> (processor);
    EXPECT_EQ (Inspector::tourStep (*shownLater), 0);

    TarnwellEditor shown (processor);
    EXPECT_EQ (Inspector::tourStep (shown), 0); // before its first paint
    showUntilOnScreen (shown);
    EXPECT_TRUE (Inspector::tourFlag());
    EXPECT_EQ (Inspector::tourStep (shown), 0);
    EXPECT_FALSE (Inspector::tourDontShowAgain (shown));

    showUntilOnScreen (*shownLater);
    // This editor was armed at construction, before the flag was set. It gives up the tour at its
    // own first paint on screen, and the editor that claimed it keeps step 0.
    EXPECT_EQ (Inspector::tourStep (*shownLater), -1);
    EXPECT_EQ (Inspector::tourStep (shown), 0);
    shownLater.reset();

    TarnwellEditor second (processor);
    // With the flag set, the constructor already leaves the tour off, before any paint.
    EXPECT_EQ (Inspector::tourStep (second), -1);
    showUntilOnScreen (second);
    EXPECT_EQ (Inspector::tourStep (second), -1);

    // Reading the flag wrote nothing.
    EXPECT_FALSE (editorSettingsFile().exists());
}

TEST_F (EditorFrame, TourOffKeepsTheTourAwayAndTheFileUntouched)
{
    const juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                             "  <VALUE name=\"tourOff\" val=\"1\"/>\n  <VALUE name=\"other\" val=\"kept\"/>\n"
                             "</PROPERTIES>\n";
    writeSettings (xml);
    const auto before = editorSettingsFile().loadFileAsString();
    Inspector::resetTourFlag();

    // The second round shows that making and destroying the first editor did not change the
    // answer.
    for (int i = 0; i < 2; ++i)
    {
        TarnwellEditor editor (processor);
        EXPECT_EQ (Inspector::tourStep (editor), -1);
        EXPECT_FALSE (Inspector::tourFlag());
    }
    EXPECT_EQ (editorSettingsFile().loadFileAsString(), before);

    // Once the key is gone, the next editor arms the tour.
    writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"tourOff\" val=\"0\"/>"
                   "</PROPERTIES>\n");
    // A "tourOff" of 0 counts like no key. The flag needs no second reset, since neither editor in
    // the loop set it.
    TarnwellEditor editor (processor);
    EXPECT_EQ (Inspector::tourStep (editor), 0);
}

TEST_F (EditorFrame, SettingsFileLivesInTheApplicationDataFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (editorSettingsFile(), home.getChildFile (".config/Quillory/Quillory.settings"));

    EXPECT_FALSE (isTourSwitchedOff());
    writeSettings ("not xml at all");
    EXPECT_FALSE (isTourSwitchedOff());

    {
        // The settings object lives only in this block, so the checks below read what was written
        // to disk and not its copy in memory.
        auto settings = openSettingsFile();
        settings->setValue ("tourOff", true);
        EXPECT_TRUE (settings->saveIfNeeded());
    }
    EXPECT_TRUE (isTourSwitchedOff());
    const auto xml = juce::parseXML (editorSettingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
}

// The Standalone's wrapper keeps its own settings object, made from these options, and rewrites its whole file
// from that copy. Neither side may lose the other's keys.
TEST_F (EditorFrame, WrapperSettingsAndTourFlagKeepEachOther)
{
    juce::PropertiesFile::Options wrapperOptions;
    wrapperOptions.applicationName = "Quillory";
    wrapperOptions.filenameSuffix = ".settings";
    wrapperOptions.osxLibrarySubFolder = "Application Support";
    wrapperOptions.folderName = "~/.config";

    const auto wrapperFile = wrapperOptions.getDefaultFile();
    // Separate files are what keeps the two apart: a wrapper that rewrites its whole file then
    // cannot drop "tourOff".
    EXPECT_NE (wrapperFile, editorSettingsFile());
    wrapperFile.deleteFile();

    juce::PropertiesFile wrapper (wrapperOptions);
    wrapper.setValue ("windowX", 40);
    wrapper.setValue ("filterState", "12.abc");
    ASSERT_TRUE (wrapper.saveIfNeeded());

    {
        auto settings = openSettingsFile();
        settings->setValue ("tourOff", true);
        settings->saveIfNeeded();
    }

    // The wrapper saves its older copy again after the editor's save.
    wrapper.setValue ("windowY", 60);
    ASSERT_TRUE (wrapper.saveIfNeeded());

    EXPECT_TRUE (isTourSwitchedOff());
    juce::PropertiesFile reread (wrapperOptions);
    EXPECT_EQ (reread.getIntValue ("windowX"), 40);
    EXPECT_EQ (reread.getValue ("filterState"), "12.abc");
    EXPECT_FALSE (reread.containsKey ("tourOff"));
    wrapperFile.deleteFile();
}

TEST_F (EditorFrame, MenuLookUsesTheHandTypeface)
{
    TarnwellEditor editor (processor);
    auto* look = dynamic_cast<VellinMenuLook*> (Inspector::menuLook (editor));
    ASSERT_NE (look, nullptr);
    EXPECT_FLOAT_EQ (look->fontHeight, 22.0f);
    ASSERT_NE (look->typeface, nullptr);
    // The same typeface object is shared, not a second one loaded under the same name.
    EXPECT_EQ (look->typeface, Inspector::handTypeface (editor));
    EXPECT_EQ (look->typeface->getName(), "Patrick Hand");
    EXPECT_NE (&editor.getLookAndFeel(), look);

    const auto font = editor.handFont (19.0f);
    EXPECT_EQ (font.getTypefacePtr(), Inspector::handTypeface (editor));
    EXPECT_FLOAT_EQ (font.getHeight(), 19.0f);
}

TEST_F (EditorFrame, DestructionUnsolosAndLeavesNoMenuOpen)
{
    auto editor = std::make_unique<TarnwellEditor> (processor);
    processor.soloBand.store (4);

    {
        juce::PopupMenu menu;
        menu.addItem (1, "bell");
        // The open menu uses a look owned by the editor, so it must be closed before the editor
        // destroys that look.
        menu.setLookAndFeel (Inspector::menuLook (*editor));
        menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (editor.get()));
    }
    auto& modal = *juce::ModalComponentManager::getInstance();
    ASSERT_EQ (modal.getNumModalComponents(), 1);

    editor.reset();
    EXPECT_EQ (processor.soloBand.load(), -1);
    EXPECT_EQ (modal.getNumModalComponents(), 0);
}

TEST_F (EditorFrame, ProcessorReadings)
{
    processor.currentSampleRate.store (48000.0);
    setParameter (processor, "oversampling", 2.0f);
    // The parameter is an exponent of two: 2 gives 48000 * 4 = 192000, 4 gives 48000 * 16 =
    // 768000, and 0 leaves the rate as it is.
    EXPECT_DOUBLE_EQ (oversampledSampleRate (processor), 192000.0);
    setParameter (processor, "oversampling", 4.0f);
    EXPECT_DOUBLE_EQ (oversampledSampleRate (processor), 768000.0);
    setParameter (processor, "oversampling", 0.0f);
    EXPECT_DOUBLE_EQ (oversampledSampleRate (processor), 48000.0);

    auto& state = processor.parameters.state;
    state.removeProperty ("preset", nullptr);
    state.removeProperty ("presetUser", nullptr);
    EXPECT_EQ (currentPresetName (processor), "");
    EXPECT_FALSE (isUserPresetLoaded (processor));

    state.setProperty ("preset", "Kick Thump", nullptr);
    state.setProperty ("presetUser", true, nullptr);
    EXPECT_EQ (currentPresetName (processor), "Kick Thump");
    EXPECT_TRUE (isUserPresetLoaded (processor));
}
