/*
 * Checks the guided tour on the editor: its texts, where card, ring and arrow go, how presses and
 * keys move between steps, and the colours it is drawn in. The tests reach into the editor through
 * TourProbe, setting the step directly and reading back areas. Card and button areas come from
 * painting, so a test draws the tour before it presses anything; targets and key presses work
 * without that. Step -1 means that no tour is running. Expected coordinates are for a page of 980
 * by 770.
 */
#include "tour_test_helpers.h"

#include "artefacts.h"
#include "editor/tour_layout.h"
#include "editor/tour_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct TourCard : ::testing::Test
{
    // Declared before the editor, which is built on it, so that the editor is destroyed first.
    TarnwellProcessor processor;
    std::unique_ptr<TarnwellEditor> editor;

    void SetUp() override
    {
        // Stored before the editor is made, since the expected coordinates below count on a page
        // 980 wide.
        processor.parameters.state.setProperty ("editorWidth", 980, nullptr);
        editor = std::make_unique<TarnwellEditor> (processor);
    }

    // Writes the step straight into the editor, without going through a press or a key, then draws
    // so that the card and button areas belong to this step.
    void showStep (int step)
    {
        TourProbe::step (*editor) = step;
        drawTourAlone (*editor);
    }
};

// Positions are sums and products of floats, so they are compared within a thousandth of a unit
// instead of exactly.
void expectRect (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1e-3f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 1e-3f);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1e-3f);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1e-3f);
}

void expectPoint (juce::Point<float> actual, juce::Point<float> expected)
{
    EXPECT_NEAR (actual.x, expected.x, 1e-3f);
    EXPECT_NEAR (actual.y, expected.y, 1e-3f);
}
} // namespace

TEST (TourSteps, SixteenCardsInSentenceCase)
{
    // Has to hold before the fixed indices up to 15 are used below.
    ASSERT_EQ (numTourSteps(), 16);
    EXPECT_STREQ (tourSteps[0].title, "Welcome to Quillory");
    EXPECT_STREQ (tourSteps[15].title, "That's all");

    const auto welcome = juce::String::fromUTF8 (tourSteps[0].body);
    EXPECT_TRUE (welcome.startsWith ("Quillory is a seven-band equaliser drawn in pen on a ruled page. "));
    EXPECT_TRUE (welcome.endsWith (". This short tour shows where everything is. Click next, or skip it whenever "
                                   "you like."));

    // The one sign outside ASCII, and the quotes that belong to the texts.
    const auto dyn = juce::String::fromUTF8 (tourSteps[5].body);
    // Built from its code point, so the check does not depend on how this source is encoded.
    EXPECT_TRUE (dyn.contains (juce::String ("threshold ") + juce::String::charToString (0x00bb) + " range"));
    EXPECT_TRUE (juce::String::fromUTF8 (tourSteps[12].body).contains ("The knob under \"in\" sets the input gain;"));
    EXPECT_STREQ (tourSteps[15].body, "Have fun! Click \"tips\" at the bottom of the page to see this again.");

    for (const auto& step : tourSteps)
    {
        const auto title = juce::String::fromUTF8 (step.title);
        // Tests the raw bytes, before any conversion to a String, and reads at most 1000 of them.
        EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (step.body, 1000));
        EXPECT_TRUE (title.isNotEmpty() && juce::String::fromUTF8 (step.body).isNotEmpty()) << title;
    }
}

// Steps 1, 5 and 12 point at a target, 0 has none and 4 has none before the first paint wrote "freq3".
TEST_F (TourCard, PlacementsAndArrows)
{
    setParameter (processor, "freq4", 1000.0f);
    setParameter (processor, "gain4", 0.0f);
    // The rounded position is checked once; the cases then use the dot's own x, because 577.9 is
    // too coarse for expectRect. The parameter freq4 belongs to dot index 3, and a gain of 0 puts
    // the dot at y 238.
    ASSERT_NEAR (TourProbe::dot (*editor, 3).x, 577.9f, 0.05f);
    ASSERT_NEAR (TourProbe::dot (*editor, 3).y, 238.0f, 1e-4f);
    const auto dotX = TourProbe::dot (*editor, 3).x;

    struct Case
    {
        int step;
        juce::Rectangle<float> target, card;
        bool arrow;
        juce::Point<float> start, end;
    };
    // The arrow starts 4 units off the card and ends 3 units off the ring. In step 5 the card ends
    // at 110 + 168 = 278, so the start is 282; the ring's box is 112 + 12 = 124 high, so the end
    // is 664 - 71.92 - 3 = 589.08. In step 1 the card lies below the dot and the signs turn round:
    // 238 + 42 * 0.58 + 3 = 265.36. In step 12 the target's centre, x 38, lies left of the card,
    // and the arrow starts 30 inside the card's left edge.
    const Case cases[] = {
        { 0, {}, { 275, 150, 430, 168 }, false, {}, {} },
        { 1, { dotX - 15, 223, 30, 30 }, { dotX - 215, 470, 430, 168 }, true, { dotX, 466 }, { dotX, 265.36f } },
        { 4, {}, { 275, 150, 430, 168 }, false, {}, {} },
        { 5, { 326, 608, 112, 112 }, { 167, 110, 430, 168 }, true, { 382, 282 }, { 382, 664 - 124 * 0.58f - 3 } },
        { 12, { 14, 340, 48, 140 }, { 90, 120, 430, 168 }, true, { 120, 292 }, { 38, 410 - 152 * 0.58f - 3 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step);
        showStep (c.step);
        expectRect (TourProbe::target (*editor), c.target);
        expectRect (TourProbe::card (*editor), c.card);

        // Laid out again from the target alone, to show that the painted card comes from the same
        // calculation.
        const auto layout = layoutTourCard (TourProbe::target (*editor));
        expectRect (layout.card, c.card);
        ASSERT_EQ (layout.pointsAtTarget, c.arrow);

        const auto image = drawTourAlone (*editor);
        // Judges the colour alone and not the position; the area handed to countPixels decides
        // where it looks.
        const auto outsideCard = [&] (juce::Colour col) { return isRedPen (col); };
        if (! c.arrow)
        {
            EXPECT_EQ (countPixels (image, { 0, 0, 980, 770 }, outsideCard), 0) << "no ring and no arrow";
            // Without a target the arrow and ring fields have no expected values.
            continue;
        }

        expectPoint (layout.arrowStart, c.start);
        expectPoint (layout.arrowEnd, c.end);
        const auto shaft = tourArrowShaft (layout);
        // Thirty-one points make thirty pieces. The count is asserted first because front and back
        // need a list that is not empty.
        ASSERT_EQ (shaft.size(), 31u);
        expectPoint (shaft.front(), c.start);
        expectPoint (shaft.back(), c.end);

        // An open head 11 long and 12 wide, its tip on the arrow's end.
        const auto head = tourArrowHead (shaft);
        ASSERT_EQ (head.size(), 3u);
        expectPoint (head[1], c.end);
        EXPECT_NEAR (head[0].getDistanceFrom (head[2]), 12.0f, 1e-3f);
        // The length is measured from the tip to the midpoint between the two open ends.
        EXPECT_NEAR ((head[1] - (head[0] + head[2]) * 0.5f).getDistanceFromOrigin(), 11.0f, 1e-3f);

        // The ring: an oval on the target grown by 7 and 6 units, a little more than one turn from 0.4 rad.
        expectRect (layout.ringBox, c.target.expanded (7.0f, 6.0f));
        const auto ring = tourRingPoints (layout.ringBox);
        ASSERT_EQ (ring.size(), 61u);
        // Slightly more than half the box, so the oval swings outside it. For step 5 the box is
        // 126 by 124 and the radii are 69.3 and 71.92 instead of 63 and 62.
        const auto rx = layout.ringBox.getWidth() * 0.55f, ry = layout.ringBox.getHeight() * 0.58f;
        const auto centre = c.target.getCentre();
        expectPoint (ring.front(), centre + juce::Point<float> (std::cos (0.4f) * rx, std::sin (0.4f) * ry));
        // Puts every point into the equation of the oval, which gives 1 on the curve whatever the
        // angle.
        for (const auto& p : ring)
            EXPECT_NEAR (juce::square ((p.x - centre.x) / rx) + juce::square ((p.y - centre.y) / ry), 1.0f, 1e-4f);

        // Red ink shows at both ends of the arrow and on the ring.
        EXPECT_GT (countPixels (image, juce::Rectangle<float> (6, 6).withCentre (c.start), outsideCard), 0);
        EXPECT_GT (countPixels (image, juce::Rectangle<float> (6, 6).withCentre (c.end), outsideCard), 0);
        EXPECT_GT (countPixels (image, layout.ringBox.expanded (4), outsideCard), 30);
    }
}

// Targets that come from the areas of the last paint.
TEST_F (TourCard, TargetsFollowThePaintedAreas)
{
    auto& e = *editor;
    // Areas are planted by hand in place of painted ones, so the expected targets can be worked
    // out from round numbers. The word "freq3" occurs twice, and step 4 has to take the first.
    TourProbe::words (e) = { { { 100, 500, 40, 20 }, "freq2", 1 },
                             { { 200, 520, 44, 20 }, "freq3", 2 },
                             { { 300, 540, 40, 20 }, "freq3", 2 } };
    TourProbe::typeWord (e, 2) = { 210, 480, 50, 20 };
    TourProbe::presetBox (e) = { 400, 20, 200, 30 };
    TourProbe::slotA (e) = { 620, 20, 20, 24 };
    TourProbe::reset (e) = { 760, 22, 50, 24 };
    TourProbe::bypass (e) = { 300, 50, 60, 20 };
    for (int i = 0; i < 5; ++i)
        TourProbe::oversampling (e, i) = { 400.0f + 40.0f * (float)i, 52, 30, 22 };
    TourProbe::sidechain (e) = { 200, 50, 80, 20 };
    TourProbe::bluePen (e) = { 850, 40, 40, 40 };
    TourProbe::blackPen (e) = { 900, 44, 40, 40 };
    TourProbe::tips (e) = { 20, 736, 40, 22 };
    const auto d3 = TourProbe::dot (e, 3), d4 = TourProbe::dot (e, 4);

    // Several targets are unions. Step 10 joins slot A and reset: from x 620 to 810 and y 20 to
    // 46, which is 190 by 26. Step 11 runs from bypass to the fifth oversampling box, which ends
    // at 560 + 30 = 590. Step 14 joins both pens and cuts the result off at y 70, leaving a height
    // of 30 from y 40. Step 6 spans two neighbouring dots with 31 units to spare on either side.
    // Steps outside 0 to 15 give an empty target.
    const std::pair<int, juce::Rectangle<float>> cases[] = {
        { 2, { TourProbe::dot (e, 2).x - 15, 223, 30, 30 } },
        { 3, { 210, 480, 50, 20 } },
        { 4, { 200, 520, 44, 20 } },
        { 6, { d3.x - 31, 213, d4.x - d3.x + 62, 50 } },
        { 7, { 560, 110, 220, 90 } },
        { 8, { 300, 280, 200, 80 } },
        { 9, { 400, 20, 200, 30 } },
        { 10, { 620, 20, 190, 26 } },
        { 11, { 300, 50, 290, 24 } },
        { 13, { 200, 50, 80, 20 } },
        { 14, { 850, 40, 90, 30 } },
        { 15, { 20, 736, 40, 22 } },
        { 16, {} },
        { -1, {} },
    };
    for (const auto& [step, expected] : cases)
    {
        SCOPED_TRACE (step);
        // Nothing is painted in this loop, so the planted areas stay in place and the target
        // follows from the step alone.
        TourProbe::step (e) = step;
        expectRect (TourProbe::target (e), expected);
    }

    // An empty area is left out of a union; pens below y 70 leave nothing to point at.
    TourProbe::reset (e) = {};
    TourProbe::step (e) = 10;
    // Exactly slot A: joining it with the empty rectangle at the origin would have stretched the
    // target to the page's corner.
    expectRect (TourProbe::target (e), { 620, 20, 20, 24 });
    TourProbe::bluePen (e) = { 850, 80, 40, 40 };
    TourProbe::blackPen (e) = { 900, 84, 40, 40 };
    TourProbe::step (e) = 14;
    EXPECT_TRUE (TourProbe::target (e).isEmpty());

    // After a real paint, step 4 rings the written frequency of the third band.
    {
        juce::Image page (juce::Image::ARGB, 980, 770, true);
        juce::Graphics g (page);
        TourProbe::step (e) = 4;
        e.paintEntireComponent (g, false);
        const auto& words = TourProbe::words (e);
        const auto freq3 =
            std::find_if (words.begin(), words.end(), [] (const auto& w) { return w.paramId == "freq3"; });
        // The search gives the end of the list when nothing was written for freq3, so the test has
        // to stop before the iterator is used.
        ASSERT_NE (freq3, words.end());
        EXPECT_FALSE (freq3->area.isEmpty());
        expectRect (TourProbe::target (e), freq3->area);
        EXPECT_TRUE (layoutTourCard (freq3->area).pointsAtTarget);
        // The same paint that wrote the word has already placed the card by it.
        expectRect (TourProbe::card (e), layoutTourCard (freq3->area).card);
    }
}

TEST_F (TourCard, ButtonsAtTheFirstAndTheLastStep)
{
    auto& e = *editor;
    showStep (0);
    const auto card = TourProbe::card (e);
    EXPECT_TRUE (TourProbe::back (e).isEmpty());
    EXPECT_FALSE (TourProbe::skip (e).isEmpty());
    // The card is 430 wide, so the button ends 10 units short of its right edge.
    EXPECT_NEAR (TourProbe::next (e).getRight(), card.getX() + 420.0f, 1e-3f);
    // The width follows the text in the current hand font, with 12 units added, so "next" and
    // "done" give different widths.
    EXPECT_NEAR (TourProbe::next (e).getWidth(),
                 juce::GlyphArrangement::getStringWidth (e.handFont (19.0f), "next") + 12.0f, 1e-3f);

    // Where "back" would be, a press only repaints.
    const juce::Point<float> whereBackWouldBe{ TourProbe::next (e).getX() - 20.0f, TourProbe::next (e).getCentreY() };
    // True means that the tour took the press, even though no button was hit and the step stays.
    EXPECT_TRUE (TourProbe::click (e, whereBackWouldBe));
    EXPECT_EQ (TourProbe::step (e), 0);

    showStep (1);
    EXPECT_FALSE (TourProbe::back (e).isEmpty());
    EXPECT_LT (TourProbe::back (e).getRight(), TourProbe::next (e).getX());

    showStep (15);
    EXPECT_TRUE (TourProbe::skip (e).isEmpty());
    EXPECT_NEAR (TourProbe::next (e).getWidth(),
                 juce::GlyphArrangement::getStringWidth (e.handFont (19.0f), "done") + 12.0f, 1e-3f);
    const auto last = TourProbe::card (e);
    EXPECT_TRUE (TourProbe::click (e, { last.getX() + 40.0f, last.getY() + 146.0f })); // where "skip" would be
    EXPECT_EQ (TourProbe::step (e), 15);
    // On the last step the same button reads "done" and ends the tour instead of going on to step
    // 16.
    EXPECT_TRUE (TourProbe::click (e, TourProbe::next (e).getCentre()));
    EXPECT_EQ (TourProbe::step (e), -1);
}

TEST_F (TourCard, PressesOnTheCardAreSwallowedAndOthersReachThePage)
{
    auto& e = *editor;
    // The order has to match the points array in the loop, which is indexed by these values.
    enum Where
    {
        next,
        back,
        skip,
        bodyText,
        cardMargin,
        strip,
        leftOfCard,
        underCard,
        onTheRing
    };
    struct Case
    {
        int step;
        Where where;
        bool taken;
        int stepAfter;
    };
    // Anything on the card is taken, whether or not it hits a button. A press one unit left of it,
    // half a unit below it or on the ring goes through to the page, so the dot the ring marks can
    // still be used.
    const Case cases[] = {
        { 0, next, true, 1 },        { 7, next, true, 8 },       { 7, back, true, 6 },       { 1, back, true, 0 },
        { 7, skip, true, -1 },       { 7, bodyText, true, 7 },   { 7, cardMargin, true, 7 }, { 7, strip, true, 7 },
        { 7, leftOfCard, false, 7 }, { 7, underCard, false, 7 }, { 1, onTheRing, false, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.step) + " " + juce::String ((int)c.where));
        // Drawn anew for each case, because an earlier press may have changed the step or ended
        // the tour, and the points below are read from the areas of this drawing.
        showStep (c.step);
        const auto card = TourProbe::card (e);
        const juce::Point<float> points[] = { TourProbe::next (e).getCentre(),
                                              TourProbe::back (e).getCentre(),
                                              TourProbe::skip (e).getCentre(),
                                              { card.getX() + 120, card.getY() + 80 },
                                              { card.getX() + 3, card.getY() + 100 },
                                              { card.getX() + 300, card.getY() + 5 },
                                              { card.getX() - 1, card.getY() + 100 },
                                              { card.getX() + 200, card.getBottom() + 0.5f },
                                              TourProbe::dot (e, 3) };
        EXPECT_EQ (TourProbe::click (e, points[(int)c.where]), c.taken);
        EXPECT_EQ (TourProbe::step (e), c.stepAfter);
    }

    // Before the first paint of a tour there is no card to press, and without a tour nothing is taken.
    TarnwellEditor fresh (processor);
    // The step is set but nothing has been drawn, so this editor has no card area yet.
    TourProbe::step (fresh) = 0;
    EXPECT_FALSE (TourProbe::click (fresh, { 400, 200 }));
    showStep (3);
    // The step was drawn before stopping, so this shows that a press is judged by whether the tour
    // runs and not by an earlier drawing.
    TourProbe::stop (e);
    EXPECT_FALSE (TourProbe::click (e, TourProbe::next (e).getCentre()));
}

TEST_F (TourCard, KeysWithAndWithoutModifiers)
{
    using KP = juce::KeyPress;
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier),
        alt (juce::ModifierKeys::altModifier);
    struct Case
    {
        int step, key;
        juce::ModifierKeys mods;
        bool used;
        int stepAfter;
    };
    // Left on the first step is used up without moving, while going forward from the last step
    // ends the tour. With a modifier held, with other keys or without a tour, the result is false,
    // which tells JUCE to offer the key elsewhere.
    const Case cases[] = {
        { 3, KP::escapeKey, none, true, -1 },
        { 3, KP::returnKey, none, true, 4 },
        { 3, KP::spaceKey, none, true, 4 },
        { 3, KP::rightKey, none, true, 4 },
        { 3, KP::leftKey, none, true, 2 },
        { 0, KP::leftKey, none, true, 0 },
        { 15, KP::rightKey, none, true, -1 },
        { 15, KP::spaceKey, none, true, -1 },
        { 15, KP::returnKey, none, true, -1 },
        { 3, KP::rightKey, shift, false, 3 },
        { 3, KP::escapeKey, ctrl, false, 3 },
        { 3, KP::leftKey, alt, false, 3 },
        { 3, 'a', none, false, 3 },
        { 3, KP::upKey, none, false, 3 },
        { -1, KP::escapeKey, none, false, -1 },
        { -1, KP::rightKey, none, false, -1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.step) + " " + KP (c.key, c.mods, 0).getTextDescription());
        // No drawing is needed here, since keys do not depend on where the card lies.
        TourProbe::step (*editor) = c.step;
        EXPECT_EQ (editor->keyPressed (KP (c.key, c.mods, 0)), c.used);
        EXPECT_EQ (TourProbe::step (*editor), c.stepAfter);
    }
}

// The title, the tick, the ticked label and "next" follow the pen; the ring and the arrow stay red.
TEST_F (TourCard, BlackPenColours)
{
    struct Case
    {
        const char* pen;
        bool ticked;
    };
    const Case cases[] = { { "blue", false }, { "blue", true }, { "black", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.pen) + (c.ticked ? " ticked" : ""));
        processor.parameters.state.setProperty ("pen", c.pen, nullptr);
        const auto black = juce::String (c.pen) == "black";
        // Step 1 has a target, so the ring is there to compare with the inks on the card.
        TourProbe::step (*editor) = 1;
        TourProbe::dontShowAgain (*editor) = c.ticked;
        const auto image = drawTourAlone (*editor);

        const auto card = TourProbe::card (*editor);
        const auto box = TourProbe::dontShow (*editor);
        const juce::Rectangle<float> title{ card.getX() + 18, card.getY() + 18, 200, 28 };
        // Begins above the box and is taller than it is wide, since the tick is drawn larger than
        // the square it stands in.
        const juce::Rectangle<float> tick{ box.getX() + 4, box.getY() - 6, 22, 26 };
        const juce::Rectangle<float> label{ box.getX() + 24, box.getY(), box.getWidth() - 30, box.getHeight() };
        const auto next = TourProbe::next (*editor).expanded (0, 4);

        // The other ink is counted as well, so a part drawn in both colours, or left in the old
        // one after a change of pen, would fail.
        const auto ink = black ? isBlackInk : isBlueInk;
        const auto other = black ? isBlueInk : isBlackInk;
        for (const auto& area : { title, next })
        {
            EXPECT_GT (countPixels (image, area, ink), 5);
            EXPECT_EQ (countPixels (image, area, other), 0);
        }
        // Comparing with the flag tests both directions: ticked needs more than three pixels of
        // ink, unticked allows at most three.
        EXPECT_EQ (countPixels (image, tick, ink) > 3, c.ticked);
        EXPECT_EQ (countPixels (image, label, ink) > 3, c.ticked);
        EXPECT_EQ (countPixels (image, label, other), 0);

        const auto layout = layoutTourCard (TourProbe::target (*editor));
        EXPECT_GT (countPixels (image, layout.ringBox.expanded (4), isRedPen), 30);
        // The pen's ink must not reach the ring, whichever pen is chosen.
        EXPECT_EQ (countPixels (image, layout.ringBox.expanded (4), ink), 0);
    }

    // The body's pencil darkened by 0.4.
    EXPECT_EQ (pencilColour.darker (0.4f).getARGB(), 0xff434448u);
}

// The card as it looks on the page, for a person to judge.
TEST_F (TourCard, KeepsPicturesOfTheCard)
{
    struct Case
    {
        int step;
        const char* pen;
        bool ticked;
        const char* name;
    };
    const Case cases[] = { { 0, "blue", false, "tour_card_welcome" },
                           { 1, "blue", false, "tour_card_dots" },
                           { 5, "black", true, "tour_card_dyn_black_ticked" },
                           { 15, "blue", false, "tour_card_last" } };
    for (const auto& c : cases)
    {
        processor.parameters.state.setProperty ("pen", c.pen, nullptr);
        TourProbe::step (*editor) = c.step;
        TourProbe::dontShowAgain (*editor) = c.ticked;
        juce::Image image (juce::Image::ARGB, 980, 770, true);
        {
            juce::Graphics g (image);
            editor->paintEntireComponent (g, false);
        }
        // Painting puts the card over the page.
        const auto card = TourProbe::card (*editor);
        // An empty card would place the pixel checks near the page's corner, so the test stops
        // here.
        ASSERT_FALSE (card.isEmpty()) << c.name;
        // Both points lie 6 units inside the left edge, clear of the text: 100 down is the card's
        // paper, 8 down is the darker strip along its top. A wrong colour does not stop the test,
        // so the picture is still kept for a look.
        EXPECT_EQ (image.getPixelAt ((int)card.getX() + 6, (int)card.getY() + 100).getARGB(), 0xfffff2a8u) << c.name;
        EXPECT_EQ (image.getPixelAt ((int)card.getX() + 6, (int)card.getY() + 8).getARGB(), 0xffe9d77eu) << c.name;
        EXPECT_TRUE (keepImageArtefact (image, c.name));
    }
}
