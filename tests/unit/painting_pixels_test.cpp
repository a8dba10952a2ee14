/*
 * Paints the editor into an image and counts pixels of one colour kind inside small rectangles. A
 * test sets state through parameters, the processor or the probe, then calls page.paint(), which
 * returns a new image of that state. At the design size of 980 by 770 one design unit is one
 * pixel, so rectangles are written in design units. State stays until the test changes it, so
 * later steps build on earlier ones, and a change shows in the next image, not in one already
 * taken.
 */
#include "painting_probe.h"

#include "../support/artefacts.h"
#include "editor/editor_palette.h"
#include "editor/page_geometry.h"
#include "editor/processor_readings.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Probe = PaintingProbe;

// Pixel kinds on the painted page (over the page colour): the blue ink is far bluer than red, the pencil and the
// black ink are grey, the red pen is far redder than blue.
bool isBlueInk (juce::Colour c)
{
    return (int)c.getBlue() - (int)c.getRed() > 60;
}
bool isStrongInk (juce::Colour c)
{
    return (int)c.getBlue() - (int)c.getRed() > 90;
}
bool isRed (juce::Colour c)
{
    return (int)c.getRed() - (int)c.getBlue() > 60;
}
// Brightness is the largest channel over 255, so 0.85 admits marks up to 216 and shuts out paler
// colours. Red 200 with blue 190 counts; green matters only through the brightness.
bool isGreyMark (juce::Colour c)
{
    return std::abs ((int)c.getBlue() - (int)c.getRed()) < 20 && c.getBrightness() < 0.85f;
}
// The match is exact, so a pixel with even a slight trace of a mark blended in is not page.
bool isPage (juce::Colour c)
{
    return c.getARGB() == pageColour.getARGB();
}

// The area is clipped first because getPixelAt gives transparent black outside the image, which
// would pass as a grey mark. An area wholly outside gives 0.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& kind)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (kind (image.getPixelAt (x, y)))
                ++n;
    return n;
}

juce::Rectangle<int> around (juce::Point<float> p, int halfW, int halfH)
{
    return { juce::roundToInt (p.x) - halfW, juce::roundToInt (p.y) - halfH, 2 * halfW + 1, 2 * halfH + 1 };
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// GoogleTest builds a new fixture for each test, so a band, pen or preset changed in one is not
// carried into another.
struct PaintingPixels : ::testing::Test
{
    PaintedPage page;
};
} // namespace

// Saves four pages as pictures for a person to look at. The expectations cover the saving; no
// pixel is judged.
TEST_F (PaintingPixels, KeepsPagesForALook)
{
    EXPECT_TRUE (keepImageArtefact (page.paint(), "painting_default_page"));

    setMixedBands (page);
    Probe::setFocusBand (page.editor, 3);
    Probe::select (page.editor, 2, true);
    Probe::setHoverBand (page.editor, 1);
    page.processor.soloBand.store (5);
    Probe::setLasso (page.editor, { 600, 260, 120, 80 });
    Probe::setDoodlePoints (page.editor, { { 700, 120 }, { 730, 110 }, { 760, 130 }, { 800, 115 } });
    Probe::setFitLine (page.editor, { { 150, 300 }, { 250, 280 }, { 350, 300 } });
    EXPECT_TRUE (keepImageArtefact (page.paint(), "painting_mixed_bands"));
    page.editor.setSize (1960, 1540);
    EXPECT_TRUE (keepImageArtefact (page.paint(), "painting_mixed_bands_large"));
    page.editor.setSize (980, 770);
    page.processor.soloBand.store (-1);

    page.processor.loadFactoryPreset (1);
    page.set ("gain3", -6.0f);
    page.set ("bypass", 1.0f);
    page.set ("sidechain", 1.0f);
    page.set ("oversampling", 2.0f);
    page.set ("input", 6.0f);
    page.set ("output", -3.5f);
    page.processor.parameters.state.setProperty ("pen", "black", nullptr);
    page.processor.switchSlot();
    Probe::armReset (page.editor);
    EXPECT_TRUE (keepImageArtefact (page.paint(), "painting_black_ink_slot_b_bypassed"));
}

// The lines lie 40 units apart from y 78 to y 758 and are sampled in one column at x 500. With the
// stated coverage a line reaches from y - 0.6 to y + 0.8, so rows y - 2 and y + 1 must be
// untouched page.
TEST_F (PaintingPixels, RuledLinesAndMargin)
{
    const auto image = page.paint();
    // Each line covers 0.6 of the row above y and 0.8 of row y.
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3 &&
               std::abs (a.getBlue() - b.getBlue()) <= 3;
    };
    for (int y = 78; y < 770; y += 40)
    {
        if (y == 238 || y == 398)
            continue; // the flat curve lies on the first, the silent analyser on the graph's bottom edge
        EXPECT_TRUE (near (image.getPixelAt (500, y), pageColour.interpolatedWith (ruledLineColour, 0.8f))) << y;
        EXPECT_TRUE (near (image.getPixelAt (500, y - 1), pageColour.interpolatedWith (ruledLineColour, 0.6f))) << y;
        EXPECT_TRUE (isPage (image.getPixelAt (500, y - 2))) << y;
        EXPECT_TRUE (isPage (image.getPixelAt (500, y + 1))) << y;
    }
    for (int y : { 100, 300, 740 })
        EXPECT_TRUE (isPage (image.getPixelAt (500, y))) << y;
    for (int y : { 2, 300, 765 })
        EXPECT_EQ (image.getPixelAt (0, y).getARGB(), marginColour.getARGB()) << y;
    EXPECT_TRUE (isPage (image.getPixelAt (3, 300)));
}

// Painting must not change anything that shows, or tests that compare an image with an earlier one
// would mean nothing.
TEST_F (PaintingPixels, TwoPaintsOfAStillPageAreIdentical)
{
    setMixedBands (page);
    EXPECT_TRUE (sameImage (page.paint(), page.paint()));
}

// Paints through a renderer that notes the font in force at each glyph call and then passes the
// call on. Probe::paint runs the editor's own paint without its child components, and each noted
// face is compared by pointer, not by name.
TEST_F (PaintingPixels, PaintedTextUsesOnlyTheEmbeddedFace)
{
    // Records the typeface of every run of glyphs the page draws.
    struct RecordingRenderer : juce::LowLevelGraphicsSoftwareRenderer
    {
        using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
        std::vector<juce::Typeface::Ptr> faces;
        void drawGlyphs (juce::Span<const uint16_t> glyphs, juce::Span<const juce::Point<float>> positions,
                         const juce::AffineTransform& t) override
        {
            faces.push_back (getFont().getTypefacePtr());
            LowLevelGraphicsSoftwareRenderer::drawGlyphs (glyphs, positions, t);
        }
    };

    setMixedBands (page);
    page.processor.soloBand.store (2);
    juce::Image image (juce::Image::ARGB, 980, 770, true);
    RecordingRenderer renderer (image);
    juce::Graphics g (renderer);
    Probe::paint (page.editor, g);
    page.processor.soloBand.store (-1);

    // With no runs recorded the loop below would pass without comparing anything, so the test
    // stops here.
    ASSERT_GT (renderer.faces.size(), 100u);
    const auto embedded = Probe::handTypeface (page.editor);
    ASSERT_NE (embedded, nullptr);
    EXPECT_EQ (embedded->getName(), "Patrick Hand");
    for (const auto& face : renderer.faces)
        EXPECT_EQ (face.get(), embedded.get());
}

TEST_F (PaintingPixels, InkOrPencilFollowsTheState)
{
    page.switchAllBandsOff();
    page.setBand (2, BandType::bell, true, 200.0f);
    const auto image = page.paint();

    // Titles: band 3 is on (ink), band 2 is off (pencil).
    // The lower half of the letters, under the strike that crosses an off title.
    const juce::Rectangle<int> onTitle (330, 467, 50, 6), offTitle (206, 467, 50, 6);
    // Columns start at x 82 + 124 * band: index 2, titled band 3, gives 330 and index 1 gives 206.
    EXPECT_GT (countPixels (image, onTitle, isBlueInk), 20);
    EXPECT_EQ (countPixels (image, offTitle, isBlueInk), 0);
    EXPECT_GT (countPixels (image, offTitle, isGreyMark), 20);

    // Header words: sidechain off is pencil; on, it is ink and underlined.
    const auto sidechain = Probe::headerAreas (page.editor).sidechain.toNearestInt();
    EXPECT_EQ (countPixels (image, sidechain, isBlueInk), 0);
    page.set ("sidechain", 1.0f);
    const auto on = page.paint();
    EXPECT_GT (countPixels (on, sidechain, isBlueInk), 30);

    // The black pen turns every inked thing black.
    page.processor.parameters.state.setProperty ("pen", "black", nullptr);
    const auto black = page.paint();
    EXPECT_EQ (countPixels (black, { 20, 70, 960, 680 }, isBlueInk), 0); // all but the blue pen's icon
    const juce::Rectangle<int> title (26, 28, 100, 40);
    // The title lies above y 70, outside the area just counted. The dark pixels show that it is
    // still drawn.
    EXPECT_EQ (countPixels (black, title, isBlueInk), 0);
    EXPECT_GT (countPixels (black, title, [] (juce::Colour c) { return c.getBrightness() < 0.3f; }), 100);
}

TEST_F (PaintingPixels, BypassIsRedAndRingedWhileOn)
{
    // The strip is 5 wide and ends 1 short of the area, so the word is not counted. An area
    // starting at x 26 gives x 20 to 24.
    const auto ringStrip = [] (juce::Rectangle<float> area)
    { return juce::Rectangle<float> (area.getX() - 6, area.getY() - 2, 5, area.getHeight() + 4).toNearestInt(); };

    const auto off = page.paint();
    const auto area = Probe::headerAreas (page.editor).bypass;
    EXPECT_EQ (countPixels (off, area.expanded (6, 2).toNearestInt(), isRed), 0);
    EXPECT_GT (countPixels (off, area.toNearestInt(), isGreyMark), 20);

    page.set ("bypass", 1.0f);
    const auto on = page.paint();
    EXPECT_GT (countPixels (on, area.reduced (4, 4).toNearestInt(), isRed), 30); // the word
    EXPECT_GT (countPixels (on, ringStrip (area), isRed), 3);                    // the ring left of it
}

// The graph has 8 units per dB with 0 dB at y 238, so a bell of +12 dB peaks at y 142 and one of
// -12 dB dips to y 334. The rectangle on the bell's side lies between that peak and the zero line;
// the other must stay empty.
TEST_F (PaintingPixels, FocusHatchLiesBetweenTheCurveAndTheZeroLine)
{
    page.switchAllBandsOff();
    const auto x = juce::roundToInt (freqToX (1000.0));
    // Between the ruled lines at y 198, 238 and 278 and clear of the dots on the 0 dB line.
    const juce::Rectangle<int> above (x - 25, 201, 50, 24), below (x - 25, 252, 50, 24);

    const struct
    {
        float gainDb;
        bool hatchAbove;
    } cases[] = { { 12.0f, true }, { -12.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.gainDb);
        page.setBand (5, BandType::bell, true, 1000.0f, c.gainDb);
        Probe::setFocusBand (page.editor, 5);
        const auto image = page.paint();
        const auto hatched = [] (juce::Colour col) { return (int)col.getBlue() - (int)col.getRed() > 20; };
        EXPECT_GT (countPixels (image, c.hatchAbove ? above : below, hatched), 80);
        EXPECT_EQ (countPixels (image, c.hatchAbove ? below : above, hatched), 0);
    }

    // Another band in focus leaves the bell unhatched.
    Probe::setFocusBand (page.editor, 0);
    // The bell is still on at -12 dB from the last case, so only the moved focus can remove the
    // hatch.
    const auto unfocused = page.paint();
    EXPECT_EQ (countPixels (unfocused, below, [] (juce::Colour col) { return col.getBlue() > col.getRed() + 20; }), 0);

    // A focused low cut hatches below the 0 dB line at low frequencies.
    page.setBand (0, BandType::lowCut, true, 200.0f);
    // Band 0 has kept the focus from the step before. At 40 Hz, well under 200 Hz, the cut holds
    // the curve far below the rectangle.
    const auto cut = page.paint();
    const juce::Rectangle<int> lowBelow (juce::roundToInt (freqToX (40.0)), 252, 30, 24);
    EXPECT_GT (countPixels (cut, lowBelow, [] (juce::Colour col) { return col.getBlue() > col.getRed() + 20; }), 50);
}

TEST_F (PaintingPixels, OffBandsAreDashedPencilCirclesAndTheCurveLiesOnZero)
{
    page.switchAllBandsOff();
    const auto image = page.paint();

    for (int i = 0; i < numBands; ++i)
    {
        SCOPED_TRACE (i);
        const auto centre = page.editor.bandPoint (i);
        int marked = 0, gaps = 0;
        // Samples lie 5 degrees apart. The sine test drops those within about 20 degrees of the
        // horizontal, 9 on each side, which leaves 54. A solid ring would give no gaps and a
        // missing one no marks, so both counts need a minimum.
        for (int k = 0; k < 72; ++k)
        {
            const auto a = (float)k / 72.0f * juce::MathConstants<float>::twoPi;
            if (std::abs (std::sin (a)) < 0.35f)
                continue; // where the curve crosses the ring
            // The conditional picks one of the two counters and the increment steps it. Pale
            // pixels close to the page colour count as gaps too.
            const auto c = image.getPixelAt (juce::roundToInt (centre.x + std::cos (a) * 11.0f),
                                             juce::roundToInt (centre.y + std::sin (a) * 11.0f));
            (isPage (c) || c.getBrightness() > 0.9f ? gaps : marked)++;
        }
        EXPECT_GT (marked, 8);
        EXPECT_GT (gaps, 8);
        // The number is pencil; nothing on the dot is inked apart from the curve.
        EXPECT_EQ (countPixels (image, around (centre, 6, 9).withBottom (juce::roundToInt (centre.y) - 2), isBlueInk),
                   0);
    }

    // The summed curve runs along y 238 across the graph.
    for (int x = 100; x <= 940; x += 20)
    {
        SCOPED_TRACE (x);
        EXPECT_GT (countPixels (image, { x, 236, 1, 5 }, isBlueInk), 0);
        EXPECT_EQ (countPixels (image, { x, 200, 1, 30 }, isBlueInk), 0);
        EXPECT_EQ (countPixels (image, { x, 247, 1, 30 }, isBlueInk), 0);
    }
}

// At +6 dB the dot sits at y 190, clear of the zero line. Each place is first counted without
// solo, for comparison.
TEST_F (PaintingPixels, SoloRingShowsWhileTheBandIsHeldAlone)
{
    page.switchAllBandsOff();
    page.setBand (2, BandType::bell, true, 300.0f, 6.0f);
    const auto dot = page.editor.bandPoint (2);
    const auto ringGap = around ({ dot.x, dot.y - 15.5f }, 3, 1);
    const juce::Rectangle<int> soloWord (juce::roundToInt (dot.x) - 20, juce::roundToInt (dot.y) - 38, 40, 16);

    const auto plain = page.paint();
    EXPECT_EQ (countPixels (plain, ringGap, isBlueInk), 0);
    EXPECT_EQ (countPixels (plain, soloWord, isBlueInk), 0);

    page.processor.soloBand.store (2);
    const auto solo = page.paint();
    page.processor.soloBand.store (-1);
    EXPECT_GT (countPixels (solo, ringGap, isBlueInk), 0);
    EXPECT_GT (countPixels (solo, soloWord, isBlueInk), 20);

    // The dot under the mouse is drawn larger.
    const juce::Rectangle<int> beyondPlainRing (juce::roundToInt (dot.x) - 2, juce::roundToInt (dot.y) - 14, 5, 1);
    EXPECT_EQ (countPixels (plain, beyondPlainRing, isBlueInk), 0);
    Probe::setHoverBand (page.editor, 2);
    EXPECT_GT (countPixels (page.paint(), beyondPlainRing, isBlueInk), 0);
    Probe::setHoverBand (page.editor, -1);

    // A band that is off never shows the ring.
    page.set ("on3", 0.0f);
    page.processor.soloBand.store (2);
    const auto offSolo = page.paint();
    page.processor.soloBand.store (-1);
    EXPECT_EQ (countPixels (offSolo, soloWord, isBlueInk), 0);
}

TEST_F (PaintingPixels, NotchRowsLeaveTheSlopeLineEmpty)
{
    page.setBand (4, BandType::notch, true, 3000.0f);
    const auto image = page.paint();
    const auto X = 82 + 124 * 4;
    // The column starts at x 82 + 496 = 578. Rows 532 to 555 fit between the ruled lines at 518
    // and 558, so an unwritten row is pure page colour.
    EXPECT_EQ (countPixels (image, { X, 532, 110, 24 }, [] (juce::Colour c) { return ! isPage (c); }), 0);
    EXPECT_GT (countPixels (image, { X, 492, 110, 24 }, isBlueInk), 20);     // frequency
    EXPECT_GT (countPixels (image, { X + 16, 572, 60, 24 }, isBlueInk), 20); // Q
}

// Compares the bounding box of the strong ink at several sizes with the box at design size, scaled
// and shifted, which checks the placing of the whole page at once.
TEST_F (PaintingPixels, PageKeepsItsProportionsAtEverySize)
{
    setMixedBands (page);
    const auto inkBox = [] (const juce::Image& image)
    {
        juce::Rectangle<int> box;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isStrongInk (image.getPixelAt (x, y)))
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
        return box.toFloat();
    };
    const auto reference = inkBox (page.paint());

    // The scale is the smaller of w / 980 and h / 770, and the spare space is split evenly: 1200
    // wide gives (1200 - 980) / 2 = 110 on each side, 900 high gives (900 - 770) / 2 = 65 above
    // and below.
    const struct
    {
        int w, h;
        float scale, offsetX, offsetY;
    } sizes[] = {
        { 490, 385, 0.5f, 0, 0 }, { 1960, 1540, 2.0f, 0, 0 }, { 1200, 770, 1.0f, 110, 0 }, { 980, 900, 1.0f, 0, 65 }
    };
    for (const auto& s : sizes)
    {
        SCOPED_TRACE (juce::String (s.w) + "x" + juce::String (s.h));
        page.editor.setBounds (0, 0, s.w, s.h);
        const auto image = page.paint();
        ASSERT_EQ (image.getWidth(), s.w);
        const auto box = inkBox (image);
        // Edges round differently at each scale, so the slack grows with it: 2.5 pixels at half
        // size, 4 at design scale, 7 at double size.
        const auto tolerance = 3.0f * s.scale + 1.0f;
        EXPECT_NEAR (box.getX(), reference.getX() * s.scale + s.offsetX, tolerance);
        EXPECT_NEAR (box.getY(), reference.getY() * s.scale + s.offsetY, tolerance);
        EXPECT_NEAR (box.getRight(), reference.getRight() * s.scale + s.offsetX, tolerance);
        EXPECT_NEAR (box.getBottom(), reference.getBottom() * s.scale + s.offsetY, tolerance);
        // Bars beside the design space are page-coloured; the margin moves with the page.
        if (s.offsetX > 0)
        {
            EXPECT_TRUE (isPage (image.getPixelAt (juce::roundToInt (s.offsetX) / 2, 300)));
            EXPECT_EQ (image.getPixelAt (juce::roundToInt (s.offsetX), 300).getARGB(), marginColour.getARGB());
        }
        if (s.offsetY > 0)
        {
            EXPECT_TRUE (isPage (image.getPixelAt (500, juce::roundToInt (s.offsetY) / 2)));
        }
    }
}

TEST_F (PaintingPixels, HeaderChoicesAreInkedAndRinged)
{
    const auto blueIn = [] (const juce::Image& image, juce::Rectangle<float> r)
    { return countPixels (image, r.toNearestInt(), isBlueInk); };

    // The circled oversampling choice is the only one in ink; out-of-range values are clamped.
    const struct
    {
        float value;
        int circled;
    } choices[] = { { 0, 0 }, { 2, 2 }, { 4, 4 } };
    for (const auto& c : choices)
    {
        page.set ("oversampling", c.value);
        const auto image = page.paint();
        const auto areas = Probe::headerAreas (page.editor).oversampling;
        for (int k = 0; k < 5; ++k)
        {
            const auto n = blueIn (image, areas[(size_t)k].expanded (2, 0));
            // The two checks leave no middle ground: the circled choice needs more than 20 ink
            // pixels and each of the others exactly none.
            EXPECT_EQ (n > 20, k == c.circled) << k;
            EXPECT_EQ (n == 0, k != c.circled) << k;
        }
    }

    // The active slot's letter is ringed in ink: the ring passes left of the letter.
    const auto ringLeftOf = [] (float x) { return juce::Rectangle<float> (x - 16, 44, 4, 14); };
    // The letters are centred at x 222 and 260, so the strips cover x 206 to 209 and 244 to 247.
    auto image = page.paint();
    EXPECT_GT (blueIn (image, ringLeftOf (222)), 3);
    EXPECT_EQ (blueIn (image, ringLeftOf (260)), 0);
    page.processor.switchSlot();
    image = page.paint();
    EXPECT_EQ (blueIn (image, ringLeftOf (222)), 0);
    EXPECT_GT (blueIn (image, ringLeftOf (260)), 3);

    // "reset" is pencil; once armed, "sure?" is ink.
    EXPECT_EQ (blueIn (page.paint(), Probe::headerAreas (page.editor).reset), 0);
    Probe::armReset (page.editor);
    EXPECT_GT (blueIn (page.paint(), Probe::headerAreas (page.editor).reset), 20);

    // The preset name is ink; without a preset the hint is pencil.
    const juce::Rectangle<float> nameArea (306, 9, 290, 20);
    ASSERT_TRUE (currentPresetName (page.processor).isNotEmpty());
    EXPECT_GT (blueIn (page.paint(), nameArea), 30);
    page.processor.parameters.state.removeProperty ("preset", nullptr);
    const auto hint = page.paint();
    EXPECT_EQ (blueIn (hint, nameArea), 0);
    EXPECT_GT (countPixels (hint, nameArea.toNearestInt(), isGreyMark), 30);
}

// The pointer turns 270 degrees over -24 to +24 dB: -24 dB is 135 degrees left of upright, 0 dB
// points straight up and -12 dB is 67.5 degrees to the left.
TEST_F (PaintingPixels, InputKnobPointsAtItsValue)
{
    const juce::Point<float> centre (37.5f, 439.0f);
    const auto pointerAt = [&] (float dB)
    {
        const auto a =
            (dB + 24.0f) * juce::MathConstants<float>::pi * 1.5f / 48.0f - juce::MathConstants<float>::pi * 0.75f;
        // The cosine is negated because y grows downwards; the sample lies 7 units from the
        // centre.
        return centre + juce::Point<float> (std::sin (a), -std::cos (a)) * 7.0f;
    };
    const juce::Rectangle<int> valueText (14, 462, 48, 14);

    const struct
    {
        float dB;
        // A value that rounds to 0.0 is written in pencil like a true zero, as 0.04 shows.
        bool valueInInk;
    } cases[] = { { 0.0f, false }, { 0.04f, false }, { 24.0f, true }, { -12.0f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dB);
        page.set ("input", c.dB);
        const auto image = page.paint();
        EXPECT_GT (countPixels (image, around (pointerAt (c.dB), 1, 1), isBlueInk), 0);
        for (float other : { -24.0f, 0.0f, 24.0f })
        {
            // Places within 10 dB of the value are left out, since the pointer may touch them: at
            // 24 dB this checks -24 and 0, at -12 dB all three.
            if (std::abs (other - c.dB) > 10.0f)
            {
                EXPECT_EQ (countPixels (image, around (pointerAt (other), 1, 1), isBlueInk), 0) << other;
            }
        }
        EXPECT_EQ (countPixels (image, valueText, isBlueInk) > 10, c.valueInInk);
        // Ink or pencil, something must be written. The box ends at y 475, so the ruled line at
        // 478 does not count.
        EXPECT_GT (countPixels (image, valueText, [] (juce::Colour col) { return ! isPage (col); }), 10);
    }
}

// The title of a band that is on is underlined when the band has the focus or is selected; an off
// title is struck through and gets no underline even then.
TEST_F (PaintingPixels, BandTitlesAreStruckOrUnderlinedByState)
{
    const struct
    {
        bool on, focus, selected, underline, strike;
    } cases[] = { { true, true, false, true, false },
                  { true, false, true, true, false },
                  { true, false, false, false, false },
                  { false, true, false, false, true },
                  { false, false, true, false, true } };
    const int band = 2;
    const auto X = 82 + 124 * band;
    const juce::Rectangle<int> underline (X + 2, 477, 40, 4);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.on << c.focus << c.selected);
        page.setBand (band, BandType::bell, c.on);
        Probe::setFocusBand (page.editor, c.focus ? band : 0);
        Probe::select (page.editor, band, c.selected);
        const auto image = page.paint();
        EXPECT_EQ (countPixels (image, underline, isBlueInk) > 10, c.underline);
        // The strike runs 3 units past the title's last glyph, where no letter is.
        const auto titleEnd = juce::roundToInt (Probe::typeWordArea (page.editor, band).getRight()) - 4;
        // Two pixels wide just past the last letter, so colour found here comes from the strike
        // and not from the text.
        const juce::Rectangle<int> strikeEnd (titleEnd + 1, 459, 2, 7);
        EXPECT_EQ (countPixels (image, strikeEnd, [] (juce::Colour col) { return col.getBlue() > col.getRed() + 40; }) >
                       1,
                   c.strike);
    }
}

TEST_F (PaintingPixels, DotMarksShowDynamicsTubeAndPunch)
{
    page.switchAllBandsOff();
    page.setBand (2, BandType::bell, true, 300.0f, 3.0f);
    page.set ("dyn3", 1.0f);
    const auto dot = page.editor.bandPoint (2);
    // The rectangles below are set for a dot at this height, 238 - 3 * 8, so the test stops if it
    // lies elsewhere.
    ASSERT_FLOAT_EQ (dot.y, 214.0f);
    // The shaft runs from y 227 down to the target at -6 dB (y 286), clear of the ruled line at 278.
    const auto shaft = juce::Rectangle<int> (juce::roundToInt (dot.x) - 2, 245, 5, 28);
    const juce::Rectangle<int> wave (juce::roundToInt (dot.x) + 15, 218, 19, 16);
    const juce::Rectangle<int> spike (juce::roundToInt (dot.x) + 17, 190, 6, 12);

    const struct
    {
        float range, tube, punch;
        // The range is added to the gain to give the arrow's target. From +3 dB, -9 leads to -6
        // dB, past the counted shaft; -1.5 leads to +1.5 dB at y 226, which is still above it.
        bool arrow;
    } cases[] = { { -9.0f, 0.0f, 0.0f, true }, { -1.5f, 50.0f, 0.0f, false }, { 0.04f, 0.0f, 100.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.range);
        page.set ("range3", c.range);
        page.set ("tube3", c.tube);
        page.set ("punch3", c.punch);
        const auto image = page.paint();
        EXPECT_EQ (countPixels (image, shaft, isBlueInk) > 5, c.arrow);
        EXPECT_EQ (countPixels (image, wave, isRed) > 5, c.tube > 0);
        EXPECT_EQ (countPixels (image, spike, isRed) > 3, c.punch > 0);
    }
}

TEST_F (PaintingPixels, DoodlesRubberAndSelectionBox)
{
    page.switchAllBandsOff();
    const auto plain = page.paint();

    // A selection box of zero width draws nothing; one with an area shows its dashed outline.
    Probe::setLasso (page.editor, { 300, 150, 0, 60 });
    EXPECT_TRUE (sameImage (page.paint(), plain));
    Probe::setLasso (page.editor, { 300, 150, 80, 60 });
    const auto boxed = page.paint();
    EXPECT_GT (countPixels (boxed, { 299, 170, 1, 20 }, isGreyMark), 3); // dashes just left of the fill
    EXPECT_GT (countPixels (boxed, { 299, 170, 1, 20 }, isPage), 3);     // and the gaps between them
    // This empties the box but leaves the lasso flag set; an empty box draws nothing, as the
    // zero-width case showed.
    Probe::setLasso (page.editor, {});

    // Stored doodles are red whatever their ink.
    Probe::setStoredDoodles (page.editor, { { { { 400, 150 }, { 440, 160 }, { 480, 150 } }, false },
                                            { { { 400, 330 }, { 440, 340 }, { 480, 330 } }, true } });
    const auto stored = page.paint();
    // The line is smoothed and stops short of the middle point: a quadratic curve from (420, 155)
    // with control point (440, 160) to (460, 155) is at y 157.5 half way.
    EXPECT_GT (countPixels (stored, around ({ 440, 157.5f }, 3, 3), isRed), 3);
    EXPECT_GT (countPixels (stored, around ({ 440, 337.5f }, 3, 3), isRed), 3);
    Probe::setStoredDoodles (page.editor, {});

    // A doodle of one point is a red blot.
    Probe::setDoodlePoints (page.editor, { { 500, 300 } });
    const auto blot = page.paint();
    EXPECT_GT (countPixels (blot, around ({ 500, 300 }, 1, 1), isRed), 0);
    // Equal counts in the 9 by 9 and the 5 by 5 box mean that no red lies between them, so the
    // blot stays small.
    EXPECT_EQ (countPixels (blot, around ({ 500, 300 }, 4, 4), isRed),
               countPixels (blot, around ({ 500, 300 }, 2, 2), isRed));
    Probe::setDoodlePoints (page.editor, {});

    // One rubber touch on the flat curve erases a stretch of it 20 units across.
    Probe::setRubPath (page.editor, { { 500, 238 } });
    const auto rubbed = page.paint();
    // The plain page must have ink here, or its absence after rubbing would prove nothing. The
    // touch clears x 490 to 510, so x 470 to 479 keeps its ink.
    EXPECT_GT (countPixels (plain, { 492, 235, 17, 7 }, isBlueInk), 10);
    EXPECT_EQ (countPixels (rubbed, { 492, 235, 17, 7 }, isBlueInk), 0);
    EXPECT_GT (countPixels (rubbed, { 470, 235, 10, 7 }, isBlueInk), 5);
}
