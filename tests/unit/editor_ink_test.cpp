/*
 * Checks the hand-drawn look from the bottom up: the noise, the paths it bends, the strokes laid
 * along them, and finally icons, text and cursors. Noise and path tests compare numbers, while the
 * drawing tests render into transparent images and read single pixels back. Because the wobble
 * depends only on its inputs and a seed, expected points can be computed and repeated drawings
 * compared pixel by pixel. Where a wobbling line cannot be placed to the pixel, the tests search a
 * small neighbourhood instead.
 */
#include "editor_inspector.h"

#include "editor/cursor_images.h"
#include "editor/editor_palette.h"
#include "editor/hand_noise.h"
#include "editor/ink_primitives.h"

#include <gtest/gtest.h>

namespace
{
std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    // Only moves and straight lines are collected, which is enough for the polylines compared
    // here. Curve and close elements are skipped.
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator it (path);
    while (it.next())
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);
    return points;
}

juce::Image blankImage (int w = 200, int h = 80)
{
    // The last argument clears the image to full transparency, which isBlank and the zero-alpha
    // checks rely on.
    return { juce::Image::ARGB, w, h, true };
}

bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    // The loops follow the size of a alone, so both images are expected to have the same size.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The colour of a pixel at a design point, as the image holds it (un-premultiplied).
juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
{
    // A pixel covers the span from its index up to the next whole number, so rounding down finds
    // the one holding the point.
    return image.getPixelAt ((int)std::floor (p.x), (int)std::floor (p.y));
}

// The images hold 8-bit premultiplied colour, so reading a translucent pixel back can be off by a
// step or two. Hence a tolerance on each channel.
void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance)
        << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance)
        << actual.toString() << " vs " << expected.toString();
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << actual.toString() << " vs " << expected.toString();
}
} // namespace

TEST (HandNoise, LatticeValues)
{
    // A hash of 0 maps to the bottom of the range, exactly -1.
    EXPECT_EQ (hashNoise (0, 0), -1.0f);

    // Worked out by hand from the hash with 32-bit wrap-around.
    const struct
    {
        std::int32_t i;
        std::uint32_t seed;
        int k;
    } cases[] = { { 1, 0, 29142 },   { 0, 1, 42021 },          { -1, 0, 6525 },
                  { -5, 17, 61170 }, { 7, 0xffffffffu, 7215 }, { 123456, 42, 37561 } };
    // k is the 16-bit hash result. k / 32767.5 - 1 maps 0 to -1 and 65535 to 1, so both ends of
    // the range can occur.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (hashNoise (c.i, c.seed), (float)c.k / 32767.5f - 1.0f) << c.i << " " << c.seed;

    for (std::uint32_t seed : { 0u, 17u, 41u, 0x9e3779b9u })
        for (std::int32_t i = -2000; i < 2000; ++i)
        {
            // ASSERT stops at the first value out of range instead of reporting up to thousands of
            // them.
            const auto v = hashNoise (i, seed);
            ASSERT_GE (v, -1.0f);
            ASSERT_LE (v, 1.0f);
        }
}

TEST (HandNoise, ValueNoiseBlendsNeighbours)
{
    const std::uint32_t seed = 77;
    for (int n : { -3, 0, 5, 1000 })
    {
        // On whole positions the noise is exactly the lattice value, and just before the next one
        // it has almost reached that neighbour, so there is no jump between cells.
        EXPECT_EQ (valueNoise ((float)n, seed), hashNoise (n, seed));
        EXPECT_NEAR (valueNoise ((float)n + 0.9999f, seed), hashNoise (n + 1, seed), 1e-4f);
    }
    // Halfway between -1 and 0 the result is their mean. This needs rounding down for negative
    // positions: cutting -0.5 towards zero would pick the wrong cell.
    EXPECT_NEAR (valueNoise (-0.5f, seed), 0.5f * (hashNoise (-1, seed) + hashNoise (0, seed)), 1e-6f);

    for (float x = -50.0f; x < 50.0f; x += 0.037f)
    {
        const auto v = valueNoise (x, seed);
        ASSERT_GE (v, -1.0f);
        ASSERT_LE (v, 1.0f);
    }
}

TEST (InkPaths, WobbleIsDeterministicAndScaledByAmplitude)
{
    const std::vector<juce::Point<float>> line{ { 100, 100 }, { 130, 104 }, { 170, 99 }, { 260, 120 } };

    EXPECT_EQ (pathPoints (wobblePath (line, 5, 2.0f, false)), pathPoints (wobblePath (line, 5, 2.0f, false)));
    EXPECT_NE (pathPoints (wobblePath (line, 5, 2.0f, false)), pathPoints (wobblePath (line, 6, 2.0f, false)));
    // With amplitude 0 the points come back exactly, which the stroke tests use to get a straight
    // line.
    EXPECT_EQ (pathPoints (wobblePath (line, 5, 0.0f, false)), line);

    const auto wobbled = pathPoints (wobblePath (line, 5, 2.0f, false));
    ASSERT_EQ (wobbled.size(), line.size());
    for (size_t k = 0; k < line.size(); ++k)
    {
        // The sideways offset is limited to 0.6 of the amplitude, so 1.2 for amplitude 2, while
        // the vertical one may use all of it.
        EXPECT_LE (std::abs (wobbled[k].x - line[k].x), 1.2f);
        EXPECT_LE (std::abs (wobbled[k].y - line[k].y), 2.0f);
    }
    // The first point is at distance 0; the second at its distance along the line.
    EXPECT_FLOAT_EQ (wobbled[0].x, 100.0f + hashNoise (0, 5) * 1.2f);
    // The vertical offset uses its own noise row, seed + 17 = 22, so x and y do not move together.
    EXPECT_FLOAT_EQ (wobbled[0].y, 100.0f + hashNoise (0, 22) * 2.0f);
    // The distance is sqrt (30 * 30 + 4 * 4) = 30.27. That puts the x noise at position 1.51 and
    // the y noise at 1.36, since their step factors differ.
    const auto d = line[0].getDistanceFrom (line[1]);
    EXPECT_FLOAT_EQ (wobbled[1].y, 104.0f + valueNoise (d * 0.045f, 22) * 2.0f);
    EXPECT_FLOAT_EQ (wobbled[1].x, 130.0f + valueNoise (d * 0.05f, 5) * 1.2f);

    EXPECT_TRUE (wobblePath ({}, 5, 2.0f, false).isEmpty());
    const auto single = wobblePath ({ { 10, 10 } }, 5, 2.0f, false);
    // JUCE calls a path empty until it has a line or curve, so this one is empty although it holds
    // its starting point.
    EXPECT_TRUE (single.isEmpty());
    EXPECT_EQ (pathPoints (single).size(), 1u);
}

TEST (InkPaths, WobbleAlongXIgnoresHeight)
{
    const std::vector<juce::Point<float>> low{ { 92, 300 }, { 150, 310 }, { 400, 200 } };
    const std::vector<juce::Point<float>> high{ { 92, 100 }, { 150, 90 }, { 400, 250 } };
    const auto a = pathPoints (wobblePath (low, 9, 3.0f, true));
    const auto b = pathPoints (wobblePath (high, 9, 3.0f, true));
    for (size_t k = 0; k < low.size(); ++k)
    {
        // Only the offsets are compared, as the heights differ. Measured along the line, the last
        // points would lie at about 332 and 356 units and get different noise; measured along x
        // they share one position.
        EXPECT_NEAR (a[k].x - low[k].x, b[k].x - high[k].x, 1e-4f);
        EXPECT_NEAR (a[k].y - low[k].y, b[k].y - high[k].y, 1e-4f);
    }
    // x = 92 is noise position 0.
    EXPECT_NEAR (a[0].x - 92.0f, hashNoise (0, 9) * 1.8f, 1e-4f);
    EXPECT_NEAR (a[0].y - 300.0f, hashNoise (0, 26) * 3.0f, 1e-4f);
}

TEST (InkPaths, SmoothingAveragesInnerPointsOnly)
{
    const std::vector<juce::Point<float>> two{ { 10, 10 }, { 50, 30 } };
    // Two points have no inner point, so smoothing changes nothing and only the slight 0.15 wobble
    // remains.
    EXPECT_EQ (pathPoints (smoothWobblyPath (two, 3)), pathPoints (wobblePath (two, 3, 0.15f, false)));

    const std::vector<juce::Point<float>> zigzag{ { 0, 0 }, { 10, 20 }, { 20, 0 }, { 30, 20 } };
    // An inner point becomes (previous + 2 * itself + next) / 4, so the second y is (0 + 40 + 0) /
    // 4 = 10. The third uses the original 20 before it, (20 + 0 + 20) / 4 = 10; smoothing in place
    // would give 7.5.
    const std::vector<juce::Point<float>> smoothed{ { 0, 0 }, { 10, 10 }, { 20, 10 }, { 30, 20 } };
    EXPECT_EQ (pathPoints (smoothWobblyPath (zigzag, 3)), pathPoints (wobblePath (smoothed, 3, 0.15f, false)));
}

TEST (InkStrokes, LayersCarryTheirAlphas)
{
    // Alpha 0xb3 is 179. The layer alphas below are fractions of it: 158 for the main stroke, 63
    // for the echo and 143 for the blot.
    const auto colour = blueInkColour.withAlpha ((juce::uint8)0xb3);
    auto image = blankImage();
    {
        // The block ends the Graphics object before the pixels are read.
        juce::Graphics g (image);
        strokeInk (g, wobblePath ({ { 20.0f, 40.0f }, { 180.0f, 40.0f } }, 1, 0.0f, false), colour, 10.0f);
    }

    // Main stroke alone (rows 35 .. 45 of which the echo covers about 37.6 .. 43.1).
    expectColourNear (image.getPixelAt (100, 35), colour.withAlpha ((juce::uint8)158));
    // Echo over the main stroke: 63 over 158.
    expectColourNear (image.getPixelAt (100, 40), colour.withAlpha ((juce::uint8) (63 + 158 * (255 - 63) / 255)));
    // The blot reaches beyond the stroke's round start: 143 alone.
    expectColourNear (image.getPixelAt (20, 33), colour.withAlpha ((juce::uint8)143));
    // Nothing at the far end's matching spot, nor off the line.
    EXPECT_EQ (image.getPixelAt (180, 33).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 20).getAlpha(), 0);

    auto empty = blankImage();
    {
        juce::Graphics g (empty);
        // Neither an empty path nor a lone point may leave a mark, not even the blot at the start.
        strokeInk (g, juce::Path(), colour, 10.0f);
        strokeInk (g, wobblePath ({ { 50.0f, 40.0f } }, 1, 0.0f, false), colour, 10.0f);
    }
    EXPECT_TRUE (isBlank (empty));
}

TEST (InkStrokes, SketchEllipseRingsTheArea)
{
    const juce::Rectangle<float> area{ 40.0f, 20.0f, 120.0f, 40.0f };
    auto draw = [&]
    {
        auto image = blankImage();
        juce::Graphics g (image);
        drawSketchEllipse (g, area, redPenColour, 160);
        return image;
    };
    const auto image = draw();
    EXPECT_TRUE (sameImage (image, draw()));

    EXPECT_EQ (pixelAt (image, area.getCentre()).getAlpha(), 0);
    // The ring is drawn with a wobble, so ink may sit up to two pixels off the ideal point. Above
    // 100 of the requested alpha 160 counts as ink and not as a faint edge.
    auto inkNear = [&] (juce::Point<float> p)
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (pixelAt (image, p + juce::Point<float> ((float)dx, (float)dy)).getAlpha() > 100)
                    return true;
        return false;
    };
    EXPECT_TRUE (inkNear ({ area.getX(), area.getCentreY() }));
    EXPECT_TRUE (inkNear ({ area.getRight(), area.getCentreY() }));
    EXPECT_TRUE (inkNear ({ area.getCentreX(), area.getY() }));
    EXPECT_TRUE (inkNear ({ area.getCentreX(), area.getBottom() }));
    // This is the middle of the area's left side, on the ring itself. More red than blue shows
    // that the given colour was used.
    const auto ring = image.getPixelAt (40, 40);
    EXPECT_GT (ring.getRed(), ring.getBlue());
}

TEST (InkStrokes, PenIconParts)
{
    auto drawPen = [] (juce::Rectangle<float> area, bool black, bool chosen)
    {
        auto image = blankImage (220, 80);
        juce::Graphics g (image);
        drawPenIcon (g, area, black, chosen);
        return image;
    };
    const juce::Rectangle<float> area{ 40.0f, 30.0f, 120.0f, 20.0f };
    // The pen is drawn slightly turned about its centre. The probe points get the same turn, so at
    // takes plain offsets from the pen's left end and its centre line.
    const auto tilt = juce::AffineTransform::rotation (-0.06f, area.getCentreX(), area.getCentreY());
    auto at = [&] (float dx, float dy)
    { return juce::Point<float> (area.getX() + dx, area.getCentreY() + dy).transformedBy (tilt); };

    const auto blue = drawPen (area, false, false);
    expectColourNear (pixelAt (blue, at (9.0f, 0.0f)), juce::Colour (0xffb9bcc2));                           // nib
    // The cap is measured from the right end, so it moves with the pen's width.
    expectColourNear (pixelAt (blue, at (area.getWidth() - 20.0f, 1.5f)), blueInkColour);                    // cap
    expectColourNear (pixelAt (blue, at (40.0f, 3.5f)), juce::Colours::white.withAlpha ((juce::uint8)0xd9)); // barrel
    // The ink window lies on the centre line, inside the barrel probed 3.5 units below it. Its
    // blue only has to stand out clearly from its red.
    const auto window = pixelAt (blue, at (40.0f, 0.0f));
    EXPECT_GT (window.getBlue(), window.getRed() + 40);

    const auto black = drawPen (area, true, false);
    expectColourNear (pixelAt (black, at (area.getWidth() - 20.0f, 1.5f)), blackInkColour);

    // Narrow pens keep an empty ink window.
    const juce::Rectangle<float> narrow{ 40.0f, 30.0f, 60.0f, 20.0f };
    const auto narrowTilt = juce::AffineTransform::rotation (-0.06f, narrow.getCentreX(), narrow.getCentreY());
    // At width 60 the spot on the centre line shows plain barrel white, where the wide pen has
    // ink.
    const auto small = drawPen (narrow, false, false);
    expectColourNear (
        pixelAt (small, juce::Point<float> (narrow.getX() + 20.5f, narrow.getCentreY()).transformedBy (narrowTilt)),
        juce::Colours::white.withAlpha ((juce::uint8)0xd9));

    // Only the chosen pen is ringed, in its own ink.
    const juce::Point<float> ringLeft =
        juce::Point<float> (area.getCentreX() - 70.0f, area.getCentreY()).transformedBy (tilt);
    EXPECT_EQ (pixelAt (blue, ringLeft).getAlpha(), 0);
    // The ring wobbles as well, so a 5 by 5 patch is searched until one pixel is both dense and
    // clearly blue.
    const auto chosen = drawPen (area, false, true);
    bool ringed = false;
    for (int dx = -2; dx <= 2 && ! ringed; ++dx)
        for (int dy = -2; dy <= 2 && ! ringed; ++dy)
        {
            const auto c = pixelAt (chosen, ringLeft + juce::Point<float> ((float)dx, (float)dy));
            ringed = c.getAlpha() > 100 && c.getBlue() > c.getRed() + 60;
        }
    EXPECT_TRUE (ringed);
    EXPECT_TRUE (sameImage (chosen, drawPen (area, false, true)));
}

TEST (InkText, HandTextAnchorsAtX)
{
    TarnwellProcessor processor;
    TarnwellEditor editor (processor);

    auto draw = [&] (const juce::String& text, juce::Justification j)
    {
        auto image = blankImage (300, 60);
        juce::Graphics g (image);
        // The anchor is given off the pixel grid on purpose of the checks below, which expect the
        // text around x 150 and on baseline 40.
        editor.drawHandText (g, text, 150.4f, 40.4f, 30.0f, pencilColour, j);
        return image;
    };
    auto inkedColumns = [] (const juce::Image& image)
    {
        // Ranges are half open, so getEnd is one past the last inked column. The first inked pixel
        // has to replace the empty start range, because a union with it could pull the start to 0.
        juce::Range<int> columns;
        int lowestRow = -1;
        bool any = false;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    columns = any ? columns.getUnionWith (juce::Range<int> (x, x + 1)) : juce::Range<int> (x, x + 1);
                    lowestRow = std::max (lowestRow, y);
                    any = true;
                }
        return std::make_pair (columns, lowestRow);
    };

    const auto left = inkedColumns (draw ("ink", juce::Justification::left));
    // The few pixels of play here and below allow for the blank space a glyph carries at its sides
    // and for soft edges.
    EXPECT_GE (left.first.getStart(), 149);
    EXPECT_LE (left.first.getStart(), 154);
    EXPECT_LE (left.second, 42); // "ink" has no descender: it sits on baseline 40

    const auto right = inkedColumns (draw ("ink", juce::Justification::right));
    EXPECT_LE (right.first.getEnd(), 152);
    EXPECT_GE (right.first.getEnd(), 146);

    const auto centred = inkedColumns (draw ("ink", juce::Justification::centred));
    EXPECT_NEAR ((centred.first.getStart() + centred.first.getEnd()) * 0.5, 150.0, 3.0);

    EXPECT_TRUE (isBlank (draw ({}, juce::Justification::left)));

    const auto image = draw ("W", juce::Justification::left);
    // Starts transparent. Edge pixels are only partly covered, so the pixel with the highest alpha
    // is the one that shows the text colour undiluted.
    juce::Colour darkest;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > darkest.getAlpha())
                darkest = image.getPixelAt (x, y);
    expectColourNear (darkest, pencilColour, 3);
}

TEST (CursorImages, PenAndRubber)
{
    for (auto ink : { blueInkColour, blackInkColour, redPenColour })
    {
        const auto image = makePenCursorImage (ink);
        ASSERT_EQ (image.getWidth(), 96);
        ASSERT_EQ (image.getHeight(), 96);
        EXPECT_TRUE (image.hasAlphaChannel());

        // Rebuilds the placement of the drawing: the pen lies along x with its tip at the origin,
        // is turned 45 degrees up to the right, enlarged three times and moved so that the tip
        // falls in the middle of pixel (4, 91).
        const auto place = juce::AffineTransform::rotation (-0.7853982f).scaled (3.0f).translated (4.5f, 91.5f);
        auto at = [&] (float x, float y) { return pixelAt (image, juce::Point<float> (x, y).transformedBy (place)); };
        expectColourNear (image.getPixelAt (4, 91), ink);              // tip
        expectColourNear (at (5.0f, 0.0f), juce::Colour (0xffa9adb4)); // nib
        expectColourNear (at (19.0f, 2.5f), juce::Colours::white);     // barrel
        // On the centre line the ink shows through at 0x99, which is 60 percent over the white
        // barrel.
        expectColourNear (at (19.0f, 0.0f), juce::Colours::white.overlaidWith (ink.withAlpha ((juce::uint8)0x99)));
        expectColourNear (at (34.5f, 0.0f), ink);  // cap
        expectColourNear (at (34.5f, -5.5f), ink); // clip
        // The pen runs along the diagonal from bottom left to top right, so the other two corners
        // must stay clear.
        EXPECT_EQ (image.getPixelAt (90, 90).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0);
    }

    const auto rubber = makeEraserCursorImage();
    // Same turn and size as the pen, but the origin lies further in, at (15, 81).
    const auto place = juce::AffineTransform::rotation (-0.7853982f).scaled (3.0f).translated (15.0f, 81.0f);
    auto at = [&] (float x, float y) { return pixelAt (rubber, juce::Point<float> (x, y).transformedBy (place)); };
    expectColourNear (at (6.0f, 0.0f), juce::Colour (0xffeea1b0));
    expectColourNear (at (20.0f, -4.5f), juce::Colour (0xff2f5fa8));
    // The band along the middle is translucent white over the darker colour probed just above, so
    // the expected colour is mixed the same way.
    expectColourNear (at (20.0f, 0.0f),
                      juce::Colour (0xff2f5fa8).overlaidWith (juce::Colours::white.withAlpha ((juce::uint8)0xd9)));
    EXPECT_EQ (rubber.getPixelAt (2, 2).getAlpha(), 0);

    // This shows only that a cursor of their own is returned and not the standard arrow; the
    // images themselves are checked above.
    EXPECT_NE (makePenCursor (blueInkColour), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_NE (makeEraserCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}
