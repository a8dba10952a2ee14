/*
 * Paints the editor page and checks the rectangles that the paint leaves behind for hit testing:
 * the header words, the global output and input words, and the rows of words under each band.
 * Areas exist once a paint has run and follow the state at that paint, so tests change parameters
 * first, paint, and then read through the probe. Expected widths are measured with the editor's
 * own font instead of being written as numbers, so they hold for whatever font is in use.
 * Positions are in design units.
 */
#include "painting_probe.h"

#include "editor/page_layout.h"

#include <gtest/gtest.h>

namespace
{
using Probe = PaintingProbe;
using Rect = juce::Rectangle<float>;

// The label goes into each message, because all callers share these four lines and a failure would
// otherwise not tell which area was wrong.
void expectRect (Rect actual, Rect expected, const char* what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1e-3f) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), 1e-3f) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1e-3f) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1e-3f) << what;
}

struct PaintingHitAreas : ::testing::Test
{
    PaintedPage page;
    // Takes the font from the editor under test, so measured and painted widths come from the same
    // typeface.
    juce::Font font (float h) const { return page.editor.handFont (h); }
    float w (const juce::String& text, float h) const { return textWidth (font (h), text); }

    // Keeps the order of the word list, so callers can compare ids by position. Global words carry
    // band -1 and drop out for any real band number.
    std::vector<juce::String> bandWordIds (int band) const
    {
        std::vector<juce::String> ids;
        for (const auto& word : Probe::words (page.editor))
            if (word.band == band)
                ids.push_back (word.paramId);
        return ids;
    }
};
} // namespace

// The fixture does not paint, so this sees a fresh editor. Empty rectangles contain no point, so a
// click that comes before the first paint finds no word.
TEST_F (PaintingHitAreas, NothingCanBeHitBeforeTheFirstPaint)
{
    const auto a = Probe::headerAreas (page.editor);
    for (const auto& r : { a.slotA, a.slotB, a.copy, a.reset, a.sidechain, a.bypass, a.presetBox, a.presetPrev,
                           a.presetNext, a.bluePen, a.blackPen, a.tips })
        EXPECT_TRUE (r.isEmpty());
    for (const auto& r : a.oversampling)
        EXPECT_TRUE (r.isEmpty());
    EXPECT_TRUE (Probe::words (page.editor).empty());
}

TEST_F (PaintingHitAreas, HeaderAreasSitOnTheirWords)
{
    page.paint();
    const auto a = Probe::headerAreas (page.editor);
    // Right edge of the copy area, from which the reset and sidechain positions are worked out.
    // The 8 is a margin of 4 on either side of the text.
    const auto copyRight = 286.0f + w ("copy A to B", 17) + 8.0f;
    const struct
    {
        const char* what;
        Rect actual, expected;
    } cases[] = {
        { "A", a.slotA, { 207, 32, 30, 36 } },
        { "B", a.slotB, { 245, 32, 30, 36 } },
        { "copy", a.copy, { 286, 40, w ("copy A to B", 17) + 8, 26 } },
        { "reset", a.reset, { copyRight + 6, 40, w ("reset", 17) + 8, 26 } },
        { "bypass", a.bypass, { 22, 6, w ("bypass", 18) + 8, 26 } },
        { "preset box", a.presetBox, { 300, 5, 350, 27 } },
        { "previous preset", a.presetPrev, { 604, 5, 24, 27 } },
        { "next preset", a.presetNext, { 626, 5, 24, 27 } },
        { "blue pen", a.bluePen, { 700, 14, 110, 22 } },
        { "black pen", a.blackPen, { 830, 14, 110, 22 } },
        { "tips", a.tips, { 20, 736, w ("tips", 16) + 12, 22 } },
    };
    for (const auto& c : cases)
        expectRect (c.actual, c.expected, c.what);

    // The sidechain word is centred between the end of "reset" and x 468.
    const auto sx = (copyRight + 14 + w ("reset", 17) + 468) / 2 - w ("sidechain", 17) / 2;
    expectRect (a.sidechain, { sx - 4, 40, w ("sidechain", 17) + 8, 26 }, "sidechain");
    EXPECT_LT (a.reset.getRight(), a.sidechain.getX());
    EXPECT_LT (a.sidechain.getRight(), 470.0f);
}

TEST_F (PaintingHitAreas, CopyWordFollowsTheActiveSlot)
{
    // The switch comes before the paint, since the paint picks the wording.
    page.processor.switchSlot();
    ASSERT_TRUE (page.processor.isSlotB());
    page.paint();
    const auto a = Probe::headerAreas (page.editor);
    expectRect (a.copy, { 286, 40, w ("copy B to A", 17) + 8, 26 }, "copy B to A");
    // Chained to the painted copy area, because "copy B to A" need not be as wide as "copy A to B"
    // and reset has to move with it.
    expectRect (a.reset, { a.copy.getRight() + 6, 40, w ("reset", 17) + 8, 26 }, "reset after copy B to A");
}

TEST_F (PaintingHitAreas, OversamplingAreasFollowTheTextWidths)
{
    // The first, a middle and the last choice must give the same areas, so marking the chosen word
    // may not shift the row.
    for (int chosen : { 0, 2, 4 })
    {
        page.set ("oversampling", (float)chosen);
        page.paint();
        const auto a = Probe::headerAreas (page.editor);
        auto x = a.bypass.getRight() + 22.0f;
        const char* texts[] = { "1x", "2x", "4x", "8x", "16x" };
        for (size_t k = 0; k < 5; ++k)
        {
            SCOPED_TRACE (texts[k]);
            expectRect (a.oversampling[k], { x - 4, 6, w (texts[k], 17) + 8, 26 }, texts[k]);
            // An area is the text width plus 8 and the step is the text width plus 13, which
            // leaves a gap of 5 between neighbours.
            x += w (texts[k], 17) + 13;
        }
        // "16x" is wider than the single digits, and the row ends left of the preset label.
        EXPECT_GT (a.oversampling[4].getWidth(), a.oversampling[3].getWidth());
        // The preset label ends at x 292, so its left edge is 292 less its own width.
        EXPECT_LT (a.oversampling[4].getRight(), 292.0f - w ("preset", 17));
    }
}

TEST_F (PaintingHitAreas, ResetAreaIsMeasuredOnTheShownWordAndSidechainStays)
{
    const auto f = font (17);
    for (bool slotB : { false, true })
    {
        // The same font and slot with and without the armed flag, so any difference comes from the
        // word shown.
        const auto plain = layoutHeaderWords (f, slotB, false);
        const auto armed = layoutHeaderWords (f, slotB, true);
        EXPECT_EQ (plain.resetText, "reset");
        EXPECT_EQ (armed.resetText, "sure?");
        EXPECT_FLOAT_EQ (plain.resetArea.getWidth(), w ("reset", 17) + 8);
        EXPECT_FLOAT_EQ (armed.resetArea.getWidth(), w ("sure?", 17) + 8);
        EXPECT_NE (plain.resetArea.getWidth(), armed.resetArea.getWidth());
        EXPECT_EQ (plain.resetArea.getX(), armed.resetArea.getX());
        // The area begins 6 after the copy area and the text a further 4 inside it, hence 10.
        EXPECT_EQ (plain.resetX, plain.copyArea.getRight() + 10);
        // The sidechain word is placed by the width of "reset" even while "sure?" is shown. Placed
        // by the shown word, it would jump under the pointer when reset is armed.
        EXPECT_EQ (plain.sidechainArea, armed.sidechainArea);
        EXPECT_EQ (plain.sidechainX, armed.sidechainX);
    }

    // A first press on "reset" arms it: the paint then measures "sure?", and the sidechain word stays put.
    page.paint();
    const auto before = Probe::headerAreas (page.editor);
    Probe::armReset (page.editor);
    ASSERT_TRUE (Probe::resetArmed (page.editor));
    page.paint();
    const auto a = Probe::headerAreas (page.editor);
    // The fixture starts on slot A, so the painted area must match the layout for slot A, armed.
    EXPECT_EQ (a.reset, layoutHeaderWords (f, false, true).resetArea);
    EXPECT_FLOAT_EQ (a.reset.getWidth(), w ("sure?", 17) + 8);
    EXPECT_EQ (a.reset.getX(), before.reset.getX());
    EXPECT_EQ (a.sidechain, before.sidechain);
}

TEST_F (PaintingHitAreas, PresetNameShrinksToFitTheBox)
{
    const struct
    {
        // The height scales by 286 over the width at height 21, between limits of 10 and 21. A
        // width of 572 gives 10.5, while 700 would give 8.58 and is held at 10.
        float widthAt21, height;
    } cases[] = { { 100, 21 }, { 286, 21 }, { 572, 10.5f }, { 700, 10 }, { 2000, 10 } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (presetNameHeight (c.widthAt21, 286.0f), c.height) << c.widthAt21;
}

TEST_F (PaintingHitAreas, OutputAndInputComeFirstAsGlobalWords)
{
    // The second round shows that a paint rebuilds the word list. If it appended, output and input
    // would turn up again past index 1 with band -1 and fail the last check.
    for (int round = 0; round < 2; ++round)
    {
        page.paint();
        const auto& words = Probe::words (page.editor);
        ASSERT_GE (words.size(), 2u);
        EXPECT_EQ (words[0].paramId, "output");
        EXPECT_EQ (words[0].band, -1);
        expectRect (words[0].area, { 530, 34, 100, 36 }, "output");
        EXPECT_EQ (words[1].paramId, "input");
        EXPECT_EQ (words[1].band, -1);
        expectRect (words[1].area, { 12, 418, 52, 62 }, "input");
        for (size_t k = 2; k < words.size(); ++k)
            EXPECT_GE (words[k].band, 0) << words[k].paramId;
    }
}

TEST_F (PaintingHitAreas, SevenBellsGiveFiftyOneWordsThatNeverOverlap)
{
    // The third argument alternates from band to band, and each band must still list all seven
    // words.
    for (int i = 0; i < numBands; ++i)
        page.setBand (i, BandType::bell, i % 2 == 0, 100.0f * (float)(i + 1), -3.0f);
    page.set ("dyn3", 1.0f);
    page.set ("thresh3", -7.0f);
    page.paint();

    const auto& words = Probe::words (page.editor);
    // Two global words plus seven bands of seven words. The ASSERT also guards the indexing below.
    ASSERT_EQ (words.size(), 51u);

    const char* stems[] = { "freq", "gain", "q", "thresh", "range", "tube", "punch" };
    for (int i = 0; i < numBands; ++i)
    {
        SCOPED_TRACE (i);
        // Columns are 124 apart, so band 3 starts at 82 + 372 = 454.
        const auto X = 82.0f + 124.0f * (float)i;
        const auto dw = w ("dyn", 19);
        // The threshold figure shares its row with "dyn" and starts 6 after that word.
        const auto T = X + dw + 6;
        const auto threshText = juce::String (juce::roundToInt (page.processor.getBandSettings (i).threshDb));
        // Measured from the band's own rounded threshold, so the range area beside it begins
        // further right when the figure is wider.
        const auto vw = glyphBoxWidth (font (22), threshText);
        const Rect expected[] = { { X - 4, 484, 118, 36 },
                                  { X - 4, 524, 118, 36 },
                                  { X - 4, 564, 118, 36 },
                                  { T - 2, 604, vw + 8, 36 },
                                  { T + vw + 12, 604, 124 - (vw + dw + 26), 36 },
                                  { X - 4, 644, 118, 36 },
                                  { X - 4, 684, 118, 36 } };
        for (size_t r = 0; r < 7; ++r)
        {
            // Skips the two global words, then seven per band: the gain word of band 3 is at 2 +
            // 21 + 1 = 24.
            const auto& word = words[2 + (size_t)i * 7 + r];
            EXPECT_EQ (word.paramId, bandParamID (stems[r], i));
            EXPECT_EQ (word.band, i);
            expectRect (word.area, expected[r], stems[r]);
        }
        // The text widths cancel out: the range area gives up on its left what "dyn" and the
        // figure take, so it ends at X + 116, 4 short of the next column's areas at X + 120.
        EXPECT_NEAR (words[2 + (size_t)i * 7 + 4].area.getRight(), X + 116, 1e-3f);

        const auto title = juce::String (i + 1) + ". bell";
        expectRect (Probe::typeWordArea (page.editor, i), { X - 2, 446, glyphBoxWidth (font (22), title) + 6, 32 },
                    "title");
        // The dyn area is kept apart from the word list, so the overlap check below does not cover
        // it. Its right edge, X + dw + 4, just meets the left edge of the threshold area.
        expectRect (Probe::dynWordArea (page.editor, i), { X - 2, 606, dw + 6, 32 }, "dyn");
    }

    // Compares each pair once. Overlapping areas would leave it to the search order which
    // parameter a click reaches.
    for (size_t a = 0; a < words.size(); ++a)
        for (size_t b = a + 1; b < words.size(); ++b)
            EXPECT_FALSE (words[a].area.intersects (words[b].area)) << words[a].paramId << " " << words[b].paramId;
}

TEST_F (PaintingHitAreas, RowsFollowTheBandShape)
{
    struct Case
    {
        const char* what;
        BandType type;
        int slope; // -1 leaves it alone
        std::vector<const char*> stems;
        const char* title;
    };
    // Slope 4 drops the q row of a cut and slope 2 keeps it, so the rows depend on the slope as
    // well as on the type.
    const Case cases[] = {
        { "brickwall low cut", BandType::lowCut, 4, { "freq", "slope" }, "low cut" },
        { "three-section high cut", BandType::highCut, 2, { "freq", "slope", "q" }, "high cut" },
        { "tilt", BandType::tilt, -1, { "freq", "gain" }, "tilt" },
        { "notch", BandType::notch, -1, { "freq", "q" }, "notch" },
        { "band pass", BandType::bandPass, -1, { "freq", "q" }, "band pass" },
        { "low shelf",
          BandType::lowShelf,
          -1,
          { "freq", "gain", "q", "thresh", "range", "tube", "punch" },
          "low shelf" },
    };
    // All cases reuse one band on one page, so each also checks that the words of the shape before
    // it are gone.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int band = 3;
        page.setBand (band, c.type, true, 2000.0f, 4.0f);
        if (c.slope >= 0)
            page.set (bandParamID ("slope", band), (float)c.slope);
        page.paint();

        const auto ids = bandWordIds (band);
        // Stops before the loop below could index past the shorter list.
        ASSERT_EQ (ids.size(), c.stems.size());
        for (size_t k = 0; k < ids.size(); ++k)
            EXPECT_EQ (ids[k], bandParamID (c.stems[k], band));

        const auto X = 82.0f + 124.0f * band;
        // Titles count from 1 while bands count from 0, so band 3 reads "4. low cut".
        const auto title = juce::String (band + 1) + ". " + c.title;
        expectRect (Probe::typeWordArea (page.editor, band), { X - 2, 446, glyphBoxWidth (font (22), title) + 6, 32 },
                    "title");
        // The dyn word must be there exactly when the shape has detector stages, in step with the
        // thresh, range, tube and punch rows.
        EXPECT_EQ (Probe::dynWordArea (page.editor, band).isEmpty(), ! hasDetectorStages (c.type));
    }
}

TEST_F (PaintingHitAreas, ABellTurnedNotchLosesItsLowerWords)
{
    page.setBand (2, BandType::bell, true);
    page.paint();
    EXPECT_EQ (bandWordIds (2).size(), 7u);
    EXPECT_FALSE (Probe::dynWordArea (page.editor, 2).isEmpty());

    // Same band, second paint: the five rows a notch lacks must go, and the dyn area must be
    // emptied too, or a click on blank paper would still hit the old word.
    page.setBand (2, BandType::notch, true);
    page.paint();
    EXPECT_EQ (bandWordIds (2).size(), 2u);
    EXPECT_TRUE (Probe::dynWordArea (page.editor, 2).isEmpty());
}
