/*
 * Draws the level meters and the spectrum analyser into images and checks the pixels, without a
 * window. The tests write levels, peaks or spectrum values straight into the editor through
 * MeterProbe, render in design units at two pixels per unit, and look for ink by colour in small
 * areas. The expected positions come from the same scale functions the drawing uses, such as
 * levelToMeterY, with a few fixed coordinates for frames and edges. The last test feeds real audio
 * through the processor instead and keeps the picture.
 */
#include "artefacts.h"
#include "editor_inspector.h"
#include "meter_probe.h"

#include "editor/editor_palette.h"
#include "editor/meter_scale.h"
#include "editor/page_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Turns design units into pixels for both drawing and looking up, so the two agree: x 957 is pixel
// column 1914.
constexpr int pixelsPerUnit = 2;

// Draws in design units onto a 1960 x 1540 image, on the page colour or on transparent pixels.
juce::Image render (const std::function<void (juce::Graphics&)>& draw, bool onPage = true)
{
    auto image = designImage (pixelsPerUnit);
    juce::Graphics g (image);
    if (onPage)
        g.fillAll (pageColour);
    g.addTransform (juce::AffineTransform::scale ((float)pixelsPerUnit));
    draw (g);
    return image;
}

// Takes design units and rounds down to the pixel that covers the point: 29.4 gives 58.8 and so
// pixel 58. The point must lie within the page.
juce::Colour at (const juce::Image& image, float x, float y)
{
    return image.getPixelAt ((int)std::floor (x * pixelsPerUnit), (int)std::floor (y * pixelsPerUnit));
}

// The margin of 40 keeps greys and faint tints out, so a pixel counts only when blue clearly
// leads.
bool isBlueInk (juce::Colour c)
{
    return c.getBlue() > c.getRed() + 40;
}
bool isRedInk (juce::Colour c)
{
    return c.getRed() > c.getGreen() + 60 && c.getRed() > c.getBlue() + 60;
}
// Anything that differs from the bare page by more than 8 in red or in blue, whatever the ink.
// Smaller differences count as clean page.
bool isMarked (juce::Colour c)
{
    return std::abs ((int)c.getRed() - (int)pageColour.getRed()) > 8 ||
           std::abs ((int)c.getBlue() - (int)pageColour.getBlue()) > 8;
}

// Whether any pixel of one design row, between x0 and x1, passes the test.
bool rowHas (const juce::Image& image, float y, float x0, float x1, const std::function<bool (juce::Colour)>& test)
{
    // Both ends of the row are included: 956.5 to 963.5 tests the pixels 1913 to 1927.
    const int py = (int)std::floor (y * pixelsPerUnit);
    for (int px = (int)std::floor (x0 * pixelsPerUnit); px <= (int)std::floor (x1 * pixelsPerUnit); ++px)
        if (test (image.getPixelAt (px, py)))
            return true;
    return false;
}

bool areaHas (const juce::Image& image, juce::Rectangle<float> area, const std::function<bool (juce::Colour)>& test)
{
    // Half a unit is one pixel at this scale, so no pixel row of the area is skipped. The bottom
    // row is included as well.
    for (float y = area.getY(); y <= area.getBottom(); y += 0.5f)
        if (rowHas (image, y, area.getX(), area.getRight(), test))
            return true;
    return false;
}

// Channels 0 and 1 are the input bars at x 30 and 39, channels 2 and 3 the output bars at 957 and
// 966.
struct MeterDrawing : ::testing::Test
{
    TarnwellProcessor processor;
    std::unique_ptr<TarnwellEditor> editor;

    void SetUp() override { editor = std::make_unique<TarnwellEditor> (processor); }

    // Writes the values that the drawing reads, without audio or a tick, so the bar stands exactly
    // where the test puts it.
    void setChannel (size_t k, float levelDb, float peakDb)
    {
        MeterProbe::levels (*editor)[k] = levelDb;
        MeterProbe::peaks (*editor)[k] = peakDb;
    }

    juce::Image drawMeters()
    {
        return render (
            [this] (juce::Graphics& g)
            {
                MeterProbe::drawMeter (*editor, g, 0, 30.0f);
                MeterProbe::drawMeter (*editor, g, 1, 957.0f);
            });
    }
};
} // namespace

TEST_F (MeterDrawing, BarsHatchUpToTheLevelInInkAndRedAboveZero)
{
    const struct
    {
        const char* name;
        float levelDb;
        bool red;
    } cases[] = { { "0 dB", 0.0f, false },
                  { "+6.02 dB", 6.0206f, true },
                  { "-20 dB", -20.0f, false },
                  { "+3 dB", 3.0f, true },
                  { "-59 dB", -59.0f, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Empties all four channels first, so that the bar of the case before cannot remain.
        for (size_t k = 0; k < 4; ++k)
            setChannel (k, -100.0f, -100.0f);
        // Level and peak are equal, so the peak mark sits on the top edge of the bar.
        setChannel (2, c.levelDb, c.levelDb); // output left: x 957 .. 963
        const auto image = drawMeters();
        const float top = levelToMeterY (c.levelDb);
        const float bx = 957.0f;

        // Every row from the bottom to the 0 dB line (or the top, when lower) is crossed by the ink hatching.
        const float inkTop = std::max (top, meterZeroDbY);
        for (float y = 396.0f; y > inkTop + 2.5f; y -= 2.0f)
            ASSERT_TRUE (rowHas (image, y, bx - 0.5f, bx + 6.5f, isBlueInk)) << y;
        // Above the bar (and its mark) the column stays clean.
        for (float y = 80.0f; y < top - 3.0f; y += 2.0f)
        {
            if (std::abs (y - meterZeroDbY) > 1.5f)
            {
                ASSERT_FALSE (rowHas (image, y, bx + 0.5f, bx + 5.5f, isMarked)) << y;
            }
        }

        // Red hatching only above 0 dB, red mark only above 0 dB.
        const bool redBar = areaHas (image, { bx, 79.0f, 6.0f, meterZeroDbY - 81.0f }, isRedInk);
        EXPECT_EQ (redBar, c.red);
        if (c.red)
        {
            for (float y = meterZeroDbY - 2.0f; y > top + 2.5f; y -= 2.0f)
                ASSERT_TRUE (rowHas (image, y, bx - 0.5f, bx + 6.5f, isRedInk)) << y;
        }
        // Centred on the top edge and 1.5 units wider than the bar on both sides, so it takes in
        // the ends of the mark that stick out. At exactly 0 dB the mark is still blue.
        const auto mark = juce::Rectangle<float> (bx - 1.5f, top - 1.5f, 9.0f, 3.0f);
        EXPECT_EQ (areaHas (image, mark, isRedInk), c.red);
        EXPECT_EQ (areaHas (image, mark, isBlueInk), ! c.red);

        // The other three bars are empty.
        for (float x : { 30.0f, 39.0f, 966.0f })
            EXPECT_FALSE (areaHas (image, { x + 0.5f, 300.0f, 5.0f, 90.0f }, isMarked)) << x;
    }
}

TEST_F (MeterDrawing, NothingAtOrBelowMinus60ButFrameZeroLineAndLabel)
{
    // -60 itself belongs to the empty range: the bar and the mark start above it.
    for (float db : { -60.0f, -61.0f, -100.0f })
    {
        SCOPED_TRACE (db);
        for (size_t k = 0; k < 4; ++k)
            setChannel (k, db, db);
        const auto image = drawMeters();
        for (float x : { 30.0f, 39.0f, 957.0f, 966.0f })
        {
            // Inside the frame only the 0 dB line.
            EXPECT_FALSE (areaHas (image, { x + 0.5f, 79.0f, 5.0f, meterZeroDbY - 81.0f }, isMarked)) << x;
            // The height is measured from the 0 dB line so that the area ends at 396.5, just
            // inside the bottom of the frame.
            const auto belowZero = juce::Rectangle<float> (x + 0.5f, meterZeroDbY + 2.0f, 5.0f, 394.5f - meterZeroDbY);
            EXPECT_FALSE (areaHas (image, belowZero, isMarked)) << x;
            // The frame's left and right edges, drawn inside the rectangle x - 1 .. x + 7.
            EXPECT_TRUE (isMarked (at (image, x - 0.6f, 250.0f))) << x;
            EXPECT_TRUE (isMarked (at (image, x + 6.6f, 250.0f))) << x;
            EXPECT_FALSE (isMarked (at (image, x - 1.6f, 250.0f))) << x;
        }
        for (float x : { 30.0f, 957.0f })
        {
            EXPECT_TRUE (isMarked (at (image, x - 3.5f, meterZeroDbY))) << x;  // 0 dB line from x - 4 ...
            EXPECT_TRUE (isMarked (at (image, x + 18.5f, meterZeroDbY))) << x; // ... to x + 19
            EXPECT_FALSE (isMarked (at (image, x + 19.5f, meterZeroDbY))) << x;
            EXPECT_TRUE (areaHas (image, { x - 4.0f, 402.0f, 23.0f, 12.0f }, isMarked)) << x; // "in" / "out"
        }
    }
}

TEST_F (MeterDrawing, BlackPenInksTheBarsBlack)
{
    processor.parameters.state.setProperty ("pen", "black", nullptr);
    setChannel (0, -6.0f, -6.0f);
    const auto image = drawMeters();
    // Blue ink can be dark too, so low brightness alone would not tell the pens apart.
    const auto dark = [] (juce::Colour c) { return c.getBrightness() < 0.5f && ! isBlueInk (c); };
    EXPECT_TRUE (areaHas (image, { 30.0f, 300.0f, 6.0f, 90.0f }, dark));
    // Wider and taller than the bar, so it also covers the frame's sides and the peak mark: none
    // of them may keep the blue.
    EXPECT_FALSE (areaHas (image, { 28.0f, 100.0f, 10.0f, 298.0f }, isBlueInk));
}

// The hatching must depend on the levels alone. Lines that moved from one drawing to the next
// would make a still meter flicker.
TEST_F (MeterDrawing, UnchangedMetersRedrawIdentically)
{
    // Levels of 0, -10, -20 and -30 with peaks of 2, -3, -8 and -13 put the marks away from the
    // bar tops and one of them in the red.
    for (size_t k = 0; k < 4; ++k)
        setChannel (k, -10.0f * (float)k, -5.0f * (float)k + 2.0f);
    const auto a = drawMeters();
    const auto b = drawMeters();
    for (int y = 0; y < a.getHeight(); y += 1)
        for (int x : { 56, 60, 64, 68, 74, 78, 82, 86, 1912, 1916, 1920, 1924, 1930, 1934, 1938, 1942 })
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << " " << y;
}

TEST_F (MeterDrawing, AnalyserStaysInsideTheGraph)
{
    // The fixed seed makes a failure repeatable. The generator is shared by all rates, so the
    // random spectrum differs from one rate to the next.
    juce::Random random (5);
    // Two flat spectra far above and far below the visible range, and one that jumps between -120
    // and +60 from bin to bin.
    const std::function<float (size_t)> spectra[] = { [] (size_t) { return 60.0f; }, [] (size_t) { return -120.0f; },
                                                      [&] (size_t) { return random.nextFloat() * 180.0f - 120.0f; } };
    for (double rate : { 22050.0, 48000.0, 192000.0 })
        for (const auto& spectrum : spectra)
        {
            // The rate decides which frequency a bin stands for, so it has to be set before the
            // analyser is drawn.
            processor.currentSampleRate.store (rate);
            auto& db = MeterProbe::spectrum (*editor);
            for (size_t i = 0; i < db.size(); ++i)
                db[i] = spectrum (i);
            // No clip: whatever shows lies within the graph (x 92 .. 950, y 78 .. 398) and a line's width.
            const auto image = render ([this] (juce::Graphics& g) { MeterProbe::drawAnalyser (*editor, g); }, false);
            bool drewSomething = false;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y).getAlpha() != 0)
                    {
                        drewSomething = true;
                        const float dx = (float)x / pixelsPerUnit, dy = (float)y / pixelsPerUnit;
                        ASSERT_TRUE (dx >= 91.0f && dx <= 951.0f && dy >= 77.0f && dy <= 399.0f)
                            << dx << " " << dy << " at " << rate;
                    }
            // The spectrum at -120 dB has to leave something as well: the line stays at the edge
            // of the graph and does not vanish. This also keeps the loop above from passing on an
            // empty image.
            EXPECT_TRUE (drewSomething);
        }
}

namespace
{
// The design y of the darkest pixel of a column within the graph: where the analyser line crosses it.
float darkestY (const juce::Image& image, float x)
{
    float best = -1.0f, bestBrightness = 2.0f;
    for (int py = 78 * pixelsPerUnit; py <= 398 * pixelsPerUnit; ++py)
    {
        const auto b = image.getPixelAt ((int)(x * pixelsPerUnit), py).getBrightness();
        if (b < bestBrightness)
        {
            bestBrightness = b;
            best = (float)py / pixelsPerUnit;
        }
    }
    return best;
}
} // namespace

TEST_F (MeterDrawing, AnalyserLineFollowsTheTiltedSpectrum)
{
    // A flat -39 dB spectrum crosses 1 kHz at y 238 and rises 3 dB per octave.
    processor.currentSampleRate.store (48000.0);
    auto& db = MeterProbe::spectrum (*editor);
    std::fill (db.begin(), db.end(), -39.0f);
    const auto image = render ([this] (juce::Graphics& g) { MeterProbe::drawAnalyser (*editor, g); });
    for (float x : { 100.0f, 300.0f, 577.0f, 800.0f, 940.0f })
    {
        const float expected = analyserLevelToY (-39.0f, xToFreq (x));
        // One unit of tolerance allows for the width of the line and for rounding to half units.
        EXPECT_NEAR (darkestY (image, x), expected, 1.0f) << x;
        // Faintly filled below the line, clean above it.
        EXPECT_TRUE (isMarked (at (image, x, juce::jmin (expected + 20.0f, 396.0f)))) << x;
        EXPECT_FALSE (isMarked (at (image, x, expected - 10.0f))) << x;
    }
    // The checks above use the same function for their expected values; this one ties the function
    // itself to a fixed number.
    EXPECT_NEAR (analyserLevelToY (-39.0f, 1000.0), 238.0f, 1e-3f);
}

TEST_F (MeterDrawing, AnalyserAbove11kHzAt22kReadsTheLastBin)
{
    // Only bin 2047 is loud: at 22050 Hz every point above about 11 kHz shows it, the points below do not.
    processor.currentSampleRate.store (22050.0);
    auto& db = MeterProbe::spectrum (*editor);
    std::fill (db.begin(), db.end(), -120.0f);
    db[2047] = -30.0f;
    const auto image = render ([this] (juce::Graphics& g) { MeterProbe::drawAnalyser (*editor, g); });
    // Bin 2047 is the last one, as 11020 * 4096 / 22050 is 2047.07. From this x on there is no
    // further bin to read, so the line has to hold the value of bin 2047.
    const float from = freqToX (11020.0); // bin 2047.07
    // Rounds up to a multiple of 3 and adds 2, which clears the edge by at least 2 units. The
    // steps of 3 stay in line with the graph's left edge, 92 = 3 * 30 + 2, and end on its right
    // edge, 950 = 3 * 316 + 2.
    for (float x = std::ceil (from / 3.0f) * 3.0f + 2.0f; x <= 950.0f; x += 3.0f)
        EXPECT_NEAR (darkestY (image, x), analyserLevelToY (-30.0f, xToFreq (x)), 1.0f) << x;
    // Well below the loud bin the line lies on the floor of the graph, beyond y 396.
    for (float x : { 500.0f, 700.0f, 850.0f })
        EXPECT_GT (darkestY (image, x), 396.0f) << x;
}

TEST_F (MeterDrawing, PageWithAudioKeepsAPicture)
{
    // The real processor on loud noise, output raised 6 dB so the output meter runs into the red.
    setParameter (processor, "output", 6.0f);
    // prepareToPlay does not set the rate and block size that an AudioProcessor reports, so they
    // are given first, as a host would.
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    juce::Random random (9);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    float lowPass = 0.0f;
    for (int b = 0; b < 200; ++b)
    {
        for (int i = 0; i < 512; ++i)
        {
            // A one-pole filter: the value moves a fifth of the way to each new noise sample,
            // which weakens the highs. It is kept from block to block, so there is no jump at the
            // joins.
            lowPass += 0.2f * ((random.nextFloat() * 2.0f - 1.0f) - lowPass); // some tilt towards the lows
            // The left channel is louder than the right by 1.6 / 1.2, about 2.5 dB, so the two
            // bars of a meter end at different heights.
            block.setSample (0, i, 1.6f * lowPass);
            block.setSample (1, i, 1.2f * lowPass);
        }
        processor.processBlock (block, midi);
        // Three blocks are 1536 samples, 32 ms at 48 kHz, so the editor ticks about 31 times per
        // second of audio, 66 times in all.
        if (b % 3 == 2)
            MeterProbe::tick (*editor);
    }
    for (size_t k = 0; k < 4; ++k)
        EXPECT_GT (MeterProbe::levels (*editor)[k], -12.0f) << k;
    // The look for red ink further down depends on this: the left output has to be above 0 dB when
    // the picture is drawn.
    EXPECT_GT (MeterProbe::levels (*editor)[2], 0.0f);

    const auto image = render (
        [this] (juce::Graphics& g)
        {
            {
                // The clip to the graph, x 92 to 950 and y 78 to 398, ends with this block. Were
                // it still in force, the meters at x 30 and 957 would be cut away.
                const juce::Graphics::ScopedSaveState clip (g);
                g.reduceClipRegion (juce::Rectangle<int> (92, 78, 858, 320));
                MeterProbe::drawAnalyser (*editor, g);
            }
            MeterProbe::drawMeter (*editor, g, 0, 30.0f);
            MeterProbe::drawMeter (*editor, g, 1, 957.0f);
        });
    EXPECT_TRUE (areaHas (image, { 957.0f, 79.0f, 6.0f, 25.0f }, isRedInk));
    EXPECT_TRUE (areaHas (image, { 30.0f, 300.0f, 6.0f, 90.0f }, isBlueInk));
    EXPECT_TRUE (keepImageArtefact (image, "meters_and_analyser"));
}
