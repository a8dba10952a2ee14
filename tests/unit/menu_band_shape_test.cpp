/*
 * Tests the menu that sets a band's shape: its rows and ticks, the effect of each choice, its look
 * and its place in the editor window. Choices are mostly made by calling the menu's callback with
 * an item ID, without opening a menu; one test opens the real menu and uses the keys. The expected
 * IDs are 100 for the switch, the type number plus 1 for a shape, and 201 and 202 for the
 * brickwall cuts. Results are read back from the processor's parameters, which also works once the
 * editor is gone.
 */
#include "menu_test_support.h"

#include "editor/editor_palette.h"
#include "editor/vellin_menu_look.h"

namespace
{
using Probe = EntryProbe;

// The editor refers to the processor, so the processor is declared first and destroyed last. A
// test may destroy the editor itself, and TearDown copes with that because resetting an empty
// pointer does nothing.
struct BandShapeMenu : ::testing::Test
{
    TarnwellProcessor processor;
    std::unique_ptr<TarnwellEditor> editor = std::make_unique<TarnwellEditor> (processor);

    void TearDown() override
    {
        // Open menus are closed while the editor still exists. The messages are dispatched last,
        // so that callbacks still queued run before the processor is destroyed.
        juce::PopupMenu::dismissAllActiveMenus();
        editor.reset();
        dispatchPendingMessages();
    }

    // Gives the plain value, not the normalised one: a low cut reads as 3, and a slope as its step
    // number.
    float value (const char* stem, int band) const
    {
        return processor.parameters.getRawParameterValue (bandParamID (stem, band))->load();
    }

    void setBand (int band, BandType type, int slope, float q, bool on)
    {
        setParameter (processor, bandParamID ("type", band), (float)type);
        setParameter (processor, bandParamID ("slope", band), (float)slope);
        setParameter (processor, bandParamID ("q", band), q);
        setParameter (processor, bandParamID ("on", band), on ? 1.0f : 0.0f);
    }
};

// Builds the rows the menu should have. tickedShape is a type number from 0, with -1 for no tick,
// while tickedBrickwall is an item ID, with 0 for no tick. A plain low cut is thus ticked as shape
// 3 but has item ID 4.
std::vector<MenuRow> expectedRows (bool on, int tickedShape, int tickedBrickwall)
{
    std::vector<MenuRow> rows{ item (100, "switched on", true, on), separator() };
    for (int t = 0; t < numBandTypes; ++t)
        rows.push_back (item (t + 1, bandTypeName (t), true, t == tickedShape));
    rows.push_back (separator());
    rows.push_back (item (201, "brickwall low cut", true, tickedBrickwall == 201));
    rows.push_back (item (202, "brickwall high cut", true, tickedBrickwall == 202));
    return rows;
}
} // namespace

// Slope 4 means brickwall for the two cuts only: a low cut with slope 4 ticks item 201 and no
// shape, while a tilt with slope 4 still ticks tilt. The ticks do not depend on whether the band
// is on.
TEST_F (BandShapeMenu, ItemsAndTicksFollowTheBand)
{
    struct Case
    {
        BandType type;
        int slope;
        bool on;
        int tickedShape, tickedBrickwall;
    };
    const Case cases[] = {
        { BandType::bell, 1, true, 0, 0 },      { BandType::lowCut, 1, true, 3, 0 },
        { BandType::lowCut, 4, true, -1, 201 }, { BandType::highCut, 4, false, -1, 202 },
        { BandType::highCut, 3, false, 4, 0 },  { BandType::tilt, 4, true, 7, 0 },
        { BandType::notch, 0, false, 5, 0 },
    };
    for (const auto& c : cases)
    {
        // Type and slope in one number: a low cut with slope 4 is traced as 34.
        SCOPED_TRACE ((int)c.type * 10 + c.slope);
        setBand (2, c.type, c.slope, 1.0f, c.on);
        EXPECT_EQ (menuRows (Probe::bandShapeMenu (*editor, 2)), expectedRows (c.on, c.tickedShape, c.tickedBrickwall));
    }

    // The order of the names is fixed as well, because a name's position is both the type number
    // stored in the parameter and the item ID less 1.
    EXPECT_EQ ((std::vector<juce::String>{ "bell", "low shelf", "high shelf", "low cut", "high cut", "notch",
                                           "band pass", "tilt" }),
               (
                   []
                   {
                       std::vector<juce::String> names;
                       for (int t = 0; t < numBandTypes; ++t)
                           names.push_back (bandTypeName (t));
                       return names;
                   }()));
}

// Choosing a shape also adjusts slope and Q. Picking an ordinary cut on a brickwall band drops
// slope 4 to 1 but keeps 3, and a notch keeps even 4. Q is held to the limits of the new shape: 5
// becomes 2.5 and 0.1 becomes 0.25 on a shelf, 12 becomes 6 on a cut, and 0.3 on a bell stays.
TEST_F (BandShapeMenu, ChoosingAShape)
{
    struct Case
    {
        const char* what;
        BandType type;
        int slope;
        float q;
        bool on;
        int chosen;
        BandType expectType;
        int expectSlope;
        float expectQ;
    };
    const Case cases[] = {
        { "low cut on a brickwall high cut", BandType::highCut, 4, 1.0f, true, 4, BandType::lowCut, 1, 1.0f },
        { "low cut on a 48 dB/oct high cut", BandType::highCut, 3, 1.0f, true, 4, BandType::lowCut, 3, 1.0f },
        { "low shelf on a bell with Q 5", BandType::bell, 0, 5.0f, false, 2, BandType::lowShelf, 0, 2.5f },
        { "bell on a low cut with Q 0.3", BandType::lowCut, 2, 0.3f, true, 1, BandType::bell, 2, 0.3f },
        { "high shelf with Q 0.1", BandType::tilt, 0, 0.1f, false, 3, BandType::highShelf, 0, 0.25f },
        { "cut with Q 12", BandType::bell, 0, 12.0f, false, 5, BandType::highCut, 0, 6.0f },
        { "brickwall low cut", BandType::bell, 2, 0.71f, false, 201, BandType::lowCut, 4, 0.71f },
        { "brickwall high cut on a shelf", BandType::lowShelf, 0, 2.0f, true, 202, BandType::highCut, 4, 2.0f },
        { "notch keeps a brickwall slope", BandType::lowCut, 4, 1.0f, true, 6, BandType::notch, 4, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setBand (4, c.type, c.slope, c.q, c.on);
        // Calls the callback as a closing menu would, with the ID of the chosen item.
        Probe::bandShapeCallback (editor.get(), 4) (c.chosen);
        EXPECT_EQ ((int)value ("type", 4), (int)c.expectType);
        EXPECT_EQ ((int)value ("slope", 4), c.expectSlope);
        EXPECT_NEAR (value ("q", 4), c.expectQ, 1e-3f);
        EXPECT_EQ (value ("on", 4), 1.0f); // any shape switches the band on
        EXPECT_EQ (Probe::focusBand (*editor), 4);
    }
}

TEST_F (BandShapeMenu, SwitchedOnTogglesOnlyTheSwitch)
{
    setBand (1, BandType::lowCut, 2, 0.5f, true);
    // The same callback is used for the whole test, so it must read the band's current state on
    // each call: the first 100 switches the band off, the second on again.
    const auto choose = Probe::bandShapeCallback (editor.get(), 1);
    choose (100);
    EXPECT_EQ (value ("on", 1), 0.0f);
    EXPECT_EQ ((int)value ("type", 1), (int)BandType::lowCut);
    EXPECT_EQ ((int)value ("slope", 1), 2);
    EXPECT_NEAR (value ("q", 1), 0.5f, 1e-3f);
    choose (100);
    EXPECT_EQ (value ("on", 1), 1.0f);

    // A dismissed menu and IDs the menu never has change nothing.
    for (const auto id : { 0, -1, 9, 99, 150, 203 })
        choose (id);
    // The IDs tried lie around the valid ones: 9 is one past tilt, 99 and 203 are next to 100 and
    // 202, and 0 is what JUCE passes when a menu is dismissed.
    EXPECT_EQ (value ("on", 1), 1.0f);
    EXPECT_EQ ((int)value ("type", 1), (int)BandType::lowCut);
    EXPECT_EQ ((int)value ("slope", 1), 2);
}

TEST_F (BandShapeMenu, LateCallbackAfterTheEditorIsGone)
{
    // The band is an unswitched bell, so each of the IDs tried below would leave a trace if it
    // were carried out: 100 switches it on, 2 makes it a low shelf, 201 a low cut.
    setBand (3, BandType::bell, 0, 1.0f, false);
    const auto shapeChoice = Probe::bandShapeCallback (editor.get(), 3);
    const auto presetChoice = Probe::presetCallback (editor.get());
    // Both callbacks outlive the editor they were made for and must notice that it is gone. The
    // processor stays, so the parameters can still be checked.
    editor.reset();

    for (const auto id : { 100, 2, 201 })
        shapeChoice (id);
    presetChoice (1005);
    EXPECT_EQ ((int)value ("type", 3), (int)BandType::bell);
    EXPECT_EQ (value ("on", 3), 0.0f);
    EXPECT_NE (processor.parameters.state.getProperty ("preset").toString(), getFactoryPresetName (5));
}

TEST_F (BandShapeMenu, ShownInTheEditorWindowInTheRuledLook)
{
    showEditorOnDesktop (*editor);
    editor->setSize (980, 770);
    processor.parameters.state.setProperty ("pen", "black", nullptr);
    setBand (2, BandType::bell, 0, 1.0f, true);
    // Plants the word at a known place, so that the menu's position can be checked against it
    // below.
    Probe::bandTypeWordArea (*editor, 2) = { 300.0f, 600.0f, 60.0f, 20.0f };

    Probe::showBandShapeMenu (*editor, 2);
    // The menu counts as open only after the pending messages have run.
    dispatchPendingMessages();
    ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    auto* look = dynamic_cast<VellinMenuLook*> (TarnwellEditorInspector::menuLook (*editor));
    ASSERT_NE (look, nullptr);
    EXPECT_FLOAT_EQ (look->fontHeight, 22.0f);
    EXPECT_EQ (look->findColour (juce::PopupMenu::backgroundColourId), pageColour);
    EXPECT_EQ (look->findColour (juce::PopupMenu::textColourId), blackInkColour);
    EXPECT_EQ (look->findColour (juce::PopupMenu::headerTextColourId), pencilColour);
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedBackgroundColourId),
               blackInkColour.withAlpha ((juce::uint8)0x21));
    EXPECT_EQ (look->findColour (juce::PopupMenu::highlightedTextColourId), blackInkColour);

    // The menu is a window inside the editor, at least 150 wide, next to the written shape name.
    auto* window = menuWindowIn (*editor);
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (&window->getLookAndFeel(), look);
    EXPECT_GE (window->getWidth(), 150);
    EXPECT_TRUE (editor->getLocalBounds().contains (window->getBounds()));
    // The bounds are widened by 2 because rectangles that merely touch do not intersect.
    EXPECT_TRUE (window->getBounds().expanded (2).intersects (juce::Rectangle<int> (300, 600, 60, 20)));

    keepEditorPicture (*editor, "menu_band_shape");

    // Down to "low shelf" (the separator is skipped) and Return, as a user would with the keys.
    chooseByKeys (*window, 3);
    EXPECT_EQ ((int)value ("type", 2), (int)BandType::lowShelf);
    // A Q of 1 lies within the shelf limits and is kept.
    EXPECT_NEAR (value ("q", 2), 1.0f, 1e-3f);
}

TEST_F (BandShapeMenu, LookDrawsARuledStrip)
{
    VellinMenuLook look;
    look.fontHeight = 20.0f;
    juce::Image image (juce::Image::ARGB, 100, 80, true);
    {
        // The inner block ends the Graphics before any pixel is read, so that the drawing is
        // complete.
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, 100, 80);
    }
    // Ruled lines at 25, 51 and 77; page between them; a pencil outline along the edges.
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        // Colour channels may differ by 2, since the renderer and overlaidWith can round a blend
        // differently; alpha must match exactly.
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 &&
               std::abs (a.getBlue() - b.getBlue()) <= 2 && a.getAlpha() == b.getAlpha();
    };
    const auto ruled = pageColour.overlaidWith (ruledLineColour.withAlpha ((juce::uint8)0x73));
    for (const auto y : { 25, 51, 77 })
        EXPECT_TRUE (near (image.getPixelAt (50, y), ruled)) << y;
    // Rows 24, 26, 52 and 76 lie right beside the lines, so an exact page colour there shows that
    // a line is one pixel high and not blurred.
    for (const auto y : { 24, 26, 40, 52, 76 })
        EXPECT_EQ (image.getPixelAt (50, y), pageColour) << y;
    const auto outline = pageColour.overlaidWith (pencilColour.withAlpha ((juce::uint8)0x80));
    for (const auto& [x, y] : { std::pair{ 50, 0 }, std::pair{ 0, 40 }, std::pair{ 99, 40 }, std::pair{ 50, 79 } })
        EXPECT_TRUE (near (image.getPixelAt (x, y), outline)) << x << "," << y;

    // Before the editor hands over its typeface the look still gives a font of its height.
    ASSERT_EQ (look.typeface, nullptr);
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 20.0f);

    // The editor's own look has the handwriting typeface. The height is changed after the look was
    // set up, which shows that the font is built from the current field on each call.
    auto* editorLook = dynamic_cast<VellinMenuLook*> (TarnwellEditorInspector::menuLook (*editor));
    ASSERT_NE (editorLook, nullptr);
    editorLook->fontHeight = 17.0f;
    const auto font = editorLook->getPopupMenuFont();
    EXPECT_FLOAT_EQ (font.getHeight(), 17.0f);
    EXPECT_EQ (font.getTypefacePtr(), TarnwellEditorInspector::handTypeface (*editor));
}
