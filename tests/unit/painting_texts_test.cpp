#include "painting_probe.h"

#include "editor/page_geometry.h"
#include "editor/page_layout.h"
#include "editor/written_values.h"

#include <gtest/gtest.h>

namespace
{
using Probe = PaintingProbe;

// Every run of glyphs the page draws, with its font height and positions in design units.
struct TextRecorder : juce::LowLevelGraphicsSoftwareRenderer
{
    using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    struct Run
    {
        float height;
        std::vector<juce::Point<float>> positions; // where each glyph lands, the run's transform applied
        std::vector<uint16_t> glyphs;
    };
    std::vector<Run> runs;

    void drawGlyphs (juce::Span<const uint16_t> glyphs, juce::Span<const juce::Point<float>> positions,
                     const juce::AffineTransform& t) override
    {
        Run run{ getFont().getHeight(), {}, { glyphs.begin(), glyphs.end() } };
        for (const auto& p : positions)
            run.positions.push_back (p.transformedBy (t));
        runs.push_back (std::move (run));
        LowLevelGraphicsSoftwareRenderer::drawGlyphs (glyphs, positions, t);
    }
};

struct PaintingTexts : ::testing::Test
{
    PaintedPage page;
    std::vector<TextRecorder::Run> runs;

    void paintAndRecord()
    {
        juce::Image image (juce::Image::ARGB, 980, 770, true);
        TextRecorder recorder (image);
        juce::Graphics g (recorder);
        Probe::paint (page.editor, g);
        runs = recorder.runs;
    }

    // True when the text was drawn at the anchor x and the baseline in the hand font at that height, shifted
    // left by its whole glyph-box width when right-justified or by half of it when centred.
    bool drawnAt (const juce::String& text, float x, float baseline, float height,
                  juce::Justification justification = juce::Justification::left) const
    {
        const auto font = page.editor.handFont (height);
        juce::GlyphArrangement expected;
        expected.addLineOfText (font, text, 0.0f, 0.0f);
        auto left = (float)juce::roundToInt (x);
        if (justification == juce::Justification::right)
            left -= glyphBoxWidth (font, text);
        else if (justification == juce::Justification::horizontallyCentred)
            left -= glyphBoxWidth (font, text) / 2;
        const auto y = (float)juce::roundToInt (baseline);

        for (const auto& run : runs)
        {
            if (std::abs (run.height - height) > 1e-3f || (int)run.positions.size() != expected.getNumGlyphs())
                continue;
            bool same = true;
            for (int k = 0; k < expected.getNumGlyphs() && same; ++k)
            {
                const auto& glyph = expected.getGlyph (k);
                same = std::abs (run.positions[(size_t)k].x - (glyph.getLeft() + left)) < 0.01f &&
                       std::abs (run.positions[(size_t)k].y - (glyph.getBaselineY() + y)) < 0.01f;
            }
            if (same)
                return true;
        }
        return false;
    }

    // True when a run at that height holds exactly the glyphs of the text.
    bool writtenAsGlyphs (const juce::String& text, float height) const
    {
        // The glyphs of the text as laid out on its own, read back the way the page's runs are.
        juce::GlyphArrangement expected;
        expected.addLineOfText (page.editor.handFont (height), text, 0.0f, 0.0f);
        juce::Image scratch (juce::Image::ARGB, 8, 8, true);
        TextRecorder recorder (scratch);
        expected.draw (juce::Graphics (recorder));
        if (recorder.runs.size() != 1)
            return false;
        const auto& glyphs = recorder.runs.front().glyphs;
        for (const auto& run : runs)
            if (std::abs (run.height - height) < 1e-3f && run.glyphs == glyphs)
                return true;
        return false;
    }

    // True when any text starts inside the x range on that baseline.
    bool anythingOnBaseline (float fromX, float toX, float baseline) const
    {
        for (const auto& run : runs)
            if (! run.positions.empty() && run.positions.front().x >= fromX && run.positions.front().x < toX &&
                std::abs (run.positions.front().y - baseline) < 0.5f)
                return true;
        return false;
    }
};
} // namespace

TEST_F (PaintingTexts, BandRowsWriteTheirValuesInTheirPlaces)
{
    setMixedBands (page);
    page.set ("thresh3", -18.0f);
    paintAndRecord();

    const auto X = [] (int band) { return 82.0f + 124.0f * (float)band; };
    const auto dw = textWidth (page.editor.handFont (19), "dyn");
    const auto T = X (2) + dw + 6;
    const auto vw = glyphBoxWidth (page.editor.handFont (22), "-18");
    const struct
    {
        const char* text;
        float x, baseline, height;
    } cases[] = {
        { "1. low cut", X (0), 472, 22 },
        { "40 Hz", X (0), 512, 24 },
        { "36 dB/oct", X (0), 552, 22 },
        { "Q", X (0), 592, 19 },
        { "0.80", X (0) + 16, 592, 24 },
        { "2. low shelf", X (1), 472, 22 },
        { "+4.0 dB", X (1), 552, 24 },
        { "tube", X (1), 672, 19 },
        { "50%", X (1) + 38, 672, 22 },
        { "trans", X (1), 712, 19 },
        { "off", X (1) + 42, 712, 22 },
        { "-5.0 dB", X (2), 552, 24 },
        { "2.00", X (2) + 16, 592, 24 },
        { "dyn", X (2), 632, 19 },
        { "-18", T, 632, 22 },
        { "\xc2\xbb", T + vw + 4, 632, 19 },
        { "-8.0", T + vw + 16, 632, 22 },
        { "1.50 kHz", X (3), 512, 24 },
        { "+60%", X (3) + 42, 712, 22 },
        { "20%", X (3) + 38, 672, 22 },
        { "5. notch", X (4), 472, 22 },
        { "4.00 kHz", X (4), 512, 24 },
        { "+6.0", X (5) + dw + 6 + glyphBoxWidth (page.editor.handFont (22), "-24") + 16, 632, 22 },
        { "-80%", X (5) + 42, 712, 22 },
        { "7. high cut", X (6), 472, 22 },
        { "brickwall", X (6), 552, 22 },
        { "16.0 kHz", X (6), 512, 24 },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (drawnAt (juce::String::fromUTF8 (c.text), c.x, c.baseline, c.height)) << c.text;

    // Rows a shape does not have are not written: the notch's second row, the brickwall's Q, the cuts' lower rows.
    EXPECT_FALSE (anythingOnBaseline (X (4) - 4, X (4) + 114, 552));
    EXPECT_FALSE (anythingOnBaseline (X (6) - 4, X (6) + 114, 592));
    for (float baseline : { 632.0f, 672.0f, 712.0f })
        for (int band : { 0, 4, 6 })
            EXPECT_FALSE (anythingOnBaseline (X (band) - 4, X (band) + 114, baseline)) << band << " " << baseline;
}

TEST_F (PaintingTexts, HeaderWritesItsWords)
{
    page.processor.switchSlot();
    page.set ("output", -3.5f);
    page.set ("oversampling", 1.0f);
    paintAndRecord();

    const auto a = Probe::headerAreas (page.editor);
    const struct
    {
        const char* text;
        float x, baseline, height;
    } cases[] = {
        { "Quillory", 26, 62, 44 },
        { "output", 470, 62, 22 },
        { "-3.5 dB", 535, 62, 26 },
        { "copy B to A", 290, 60, 17 },
        { "reset", a.copy.getRight() + 10, 60, 17 },
        { "sidechain", a.sidechain.getX() + 4, 60, 17 },
        { "bypass", 26, 25, 18 },
        { "1x", a.oversampling[0].getX() + 4, 25, 17 },
        { "16x", a.oversampling[4].getX() + 4, 25, 17 },
        { "Clean Page *", 308, 25, 21 }, // the output gain moved away from the preset
        { "tips", 26, 752, 16 },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (drawnAt (c.text, c.x, c.baseline, c.height)) << c.text;

    // Centred and right-justified words sit on their anchors.
    const auto centred = juce::Justification::horizontallyCentred;
    const auto right = juce::Justification::right;
    EXPECT_TRUE (drawnAt ("B", 260, 61, 28, centred));
    EXPECT_TRUE (drawnAt ("A", 222, 61, 28, centred));
    EXPECT_TRUE (drawnAt ("/", 241, 60, 22, centred));
    EXPECT_TRUE (drawnAt ("blue pen", 755, 66, 18, centred));
    EXPECT_TRUE (drawnAt ("black pen", 885, 66, 18, centred));
    EXPECT_TRUE (drawnAt ("preset", 292, 25, 17, right));
    EXPECT_TRUE (drawnAt ("Quillory by Danvale", 956, 752, 16, right));
    EXPECT_TRUE (drawnAt ("0.0 dB", 37.5f, 474, 15, centred));

    // Graph labels: "20" and "20k" are pulled in to x 100 and 940; levels end at x 82.
    EXPECT_TRUE (drawnAt ("20", 100, 432, 19, centred));
    EXPECT_TRUE (drawnAt ("1k", freqToX (1000.0), 432, 19, centred));
    EXPECT_TRUE (drawnAt ("20k", 940, 432, 19, centred));
    EXPECT_TRUE (drawnAt ("+20", 82, 84, 17, right));
    EXPECT_TRUE (drawnAt ("0", 82, 244, 17, right));
    EXPECT_TRUE (drawnAt ("-15", 82, 364, 17, right));
}

TEST_F (PaintingTexts, ArmedResetReadsSure)
{
    Probe::armReset (page.editor);
    paintAndRecord();
    const auto a = Probe::headerAreas (page.editor);
    EXPECT_TRUE (drawnAt ("sure?", a.copy.getRight() + 10, 60, 17));
    EXPECT_FALSE (drawnAt ("reset", a.copy.getRight() + 10, 60, 17));
    EXPECT_TRUE (drawnAt ("sidechain", a.sidechain.getX() + 4, 60, 17));
}

TEST_F (PaintingTexts, PresetNameAndHint)
{
    const struct
    {
        const char* name;
        bool modified;
        const char* shown;
    } cases[] = { { "Clean Page", false, "Clean Page" },
                  { "Clean Page", true, "Clean Page *" },
                  { nullptr, false, "no preset - click for the list" },
                  { nullptr, true, "no preset - click for the list *" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        page.processor.loadFactoryPreset (0);
        if (c.modified)
            page.set ("gain3", 5.0f);
        if (c.name == nullptr)
            page.processor.parameters.state.removeProperty ("preset", nullptr);
        ASSERT_EQ (page.processor.isModifiedFromLoadedPreset(), c.modified);
        paintAndRecord();
        EXPECT_TRUE (drawnAt (c.shown, 308, 25, 21));
    }

    // A long name is drawn smaller to fit between the box's left end and its arrows.
    const juce::String longName ("A very long preset name that does not fit in the box at all");
    page.processor.parameters.state.setProperty ("preset", longName, nullptr);
    page.processor.loadFactoryPreset (0);
    page.processor.parameters.state.setProperty ("preset", longName, nullptr);
    paintAndRecord();
    const auto h = presetNameHeight (textWidth (page.editor.handFont (21), longName), 286.0f);
    EXPECT_LT (h, 21.0f);
    EXPECT_TRUE (drawnAt (longName, 308, 25, h));
}

TEST_F (PaintingTexts, SoloWordAndDotNumbers)
{
    page.switchAllBandsOff();
    page.setBand (3, BandType::bell, true, 500.0f, 5.0f);
    page.processor.soloBand.store (3);
    paintAndRecord();
    page.processor.soloBand.store (-1);

    const auto centred = juce::Justification::horizontallyCentred;
    const auto dot = page.editor.bandPoint (3);
    EXPECT_TRUE (drawnAt ("solo", dot.x, dot.y - 11 - 10, 19, centred));
    EXPECT_TRUE (drawnAt ("4", dot.x, dot.y + 6, 18, centred));
    const auto offDot = page.editor.bandPoint (0);
    EXPECT_TRUE (drawnAt ("1", offDot.x, offDot.y + 6, 17, centred));
}

TEST_F (PaintingTexts, ChangedValuesAreWrittenAfreshOnTheNextPaint)
{
    // Lines laid out by earlier paints are kept; a value that changes between paints must still show its new text
    // in its place, and the lines of values long gone must not pile up.
    page.setBand (1, BandType::bell, true, 1000.0f, 3.0f);
    paintAndRecord();
    ASSERT_TRUE (writtenAsGlyphs ("+3.0 dB", 24));

    const auto X1 = 82.0f + 124.0f;
    for (int step = 0; step <= 400; ++step)
    {
        const auto gain = -12.0f + 0.06f * (float)step;
        const auto freq = 100.0f + 10.0f * (float)step;
        page.set ("gain2", gain);
        page.set ("freq2", freq);
        paintAndRecord();
        const auto text = formatGainText (gain);
        ASSERT_TRUE (drawnAt (text, X1, 552, 24)) << text;
        ASSERT_TRUE (writtenAsGlyphs (text, 24)) << text;
        ASSERT_TRUE (drawnAt (formatFreqText (freq), X1, 512, 24)) << freq;
    }
    EXPECT_FALSE (writtenAsGlyphs ("+3.0 dB", 24));
    EXPECT_FALSE (writtenAsGlyphs ("-12.0 dB", 24));
    EXPECT_LT (Probe::cachedTextLines (page.editor), 600u);

    // The same page painted again lays nothing out anew and draws the same runs.
    const auto before = runs;
    paintAndRecord();
    ASSERT_EQ (runs.size(), before.size());
    for (size_t k = 0; k < runs.size(); ++k)
    {
        EXPECT_EQ (runs[k].glyphs, before[k].glyphs);
        EXPECT_EQ (runs[k].positions, before[k].positions);
    }
}
