/*
 * Pins the numbers that link audio values to the drawn page: axis mappings, the graph's hit zone,
 * value texts, band dots and ink choice. The first tests call free functions with fixed inputs.
 * The BandDots tests change parameters on a live processor and then ask the editor, which has to
 * answer from the current values without any message being dispatched in between.
 */
#include "editor_inspector.h"

#include "editor/editor_palette.h"
#include "editor/page_geometry.h"
#include "editor/written_values.h"

#include <gtest/gtest.h>

TEST (PageGeometry, AxisMappings)
{
    // The frequency axis is logarithmic: x = 92 + 286 * log10 (f / 20), so a decade is 286 units
    // wide. 1000 Hz gives 92 + 286 * 1.69897 = 577.905.
    EXPECT_NEAR (freqToX (20.0), 92.0f, 1e-4f);
    EXPECT_NEAR (freqToX (20000.0), 950.0f, 1e-3f);
    EXPECT_NEAR (freqToX (200.0), 378.0f, 1e-3f);
    EXPECT_NEAR (freqToX (2000.0), 664.0f, 1e-3f);
    EXPECT_NEAR (freqToX (1000.0), 577.905f, 1e-3f);
    EXPECT_NEAR (xToFreq (92.0f), 20.0, 1e-4);
    EXPECT_NEAR (xToFreq (950.0f), 20000.0, 0.01);

    // No clamping either way outside the graph.
    EXPECT_NEAR (freqToX (2.0), 92.0f - 286.0f, 1e-3f);
    EXPECT_NEAR (xToFreq (950.0f + 286.0f), 200000.0, 0.5);

    // The gain axis is linear with 8 units per dB and 0 dB at y 238, growing downwards: 18 dB
    // gives 238 - 144 = 94.
    EXPECT_FLOAT_EQ (gainToY (0.0), 238.0f);
    EXPECT_FLOAT_EQ (gainToY (20.0), 78.0f);
    EXPECT_FLOAT_EQ (gainToY (-20.0), 398.0f);
    EXPECT_FLOAT_EQ (gainToY (18.0), 94.0f);
    EXPECT_DOUBLE_EQ (yToGain (238.0f), 0.0);
    EXPECT_DOUBLE_EQ (yToGain (78.0f), 20.0);
    // This lies below the -20 dB line at y 398, so it shows that gains are not clamped either.
    EXPECT_DOUBLE_EQ (yToGain (558.0f), -40.0);
}

TEST (PageGeometry, GraphHitZoneIsInclusive)
{
    // The zone is wider than the axes: 6 units beyond x 92 and 950, and 10 beyond y 78 and 398.
    // Points exactly on its border still count.
    EXPECT_TRUE (isInGraph ({ 86.0f, 68.0f }));
    EXPECT_TRUE (isInGraph ({ 956.0f, 408.0f }));
    EXPECT_FALSE (isInGraph ({ 85.9f, 200.0f }));
    EXPECT_FALSE (isInGraph ({ 500.0f, 408.1f }));
    EXPECT_FALSE (isInGraph ({ 956.1f, 200.0f }));
    EXPECT_FALSE (isInGraph ({ 500.0f, 67.9f }));
}

TEST (WrittenValues, GainAndFrequencyTexts)
{
    // The sign depends on the rounded value: 0.04 and -0.04 both become a plain 0.0, with neither
    // plus nor minus, while 0.05 rounds up and gets its plus.
    const std::pair<double, const char*> gains[] = { { 0.04, "0.0 dB" }, { -0.04, "0.0 dB" },   { 0.0, "0.0 dB" },
                                                     { 3.5, "+3.5 dB" }, { -12.0, "-12.0 dB" }, { 18.0, "+18.0 dB" },
                                                     { 0.05, "+0.1 dB" } };
    for (const auto& [db, text] : gains)
        EXPECT_EQ (formatGainText (db), text) << db;

    // Unit and decimals are chosen from the value before rounding. So 999.6 stays in Hz and reads
    // 1000 Hz, and 9999 keeps two decimals and reads 10.00 kHz, while 10000 gets one. The tie
    // 120.5 goes to 120.
    const std::pair<double, const char*> freqs[] = { { 250.0, "250 Hz" },     { 20.0, "20 Hz" },
                                                     { 999.6, "1000 Hz" },    { 120.5, "120 Hz" },
                                                     { 1000.0, "1.00 kHz" },  { 2500.0, "2.50 kHz" },
                                                     { 9999.0, "10.00 kHz" }, { 10000.0, "10.0 kHz" },
                                                     { 12000.0, "12.0 kHz" }, { 20000.0, "20.0 kHz" } };
    for (const auto& [hz, text] : freqs)
        EXPECT_EQ (formatFreqText (hz), text) << hz;
}

namespace
{
struct BandDots : ::testing::Test
{
    TarnwellProcessor processor;
    // Declared after the processor so that it is destroyed first, while the processor it was built
    // on still exists.
    std::unique_ptr<TarnwellEditor> editor;

    void SetUp() override
    {
        // Seven bells far apart on the page, all at 0 dB.
        const float freqs[] = { 30.0f, 80.0f, 200.0f, 500.0f, 1200.0f, 3000.0f, 8000.0f };
        // The table has seven entries, so numBands must not be larger. The closest neighbours, 500
        // and 1200 Hz, are about 109 units apart, far more than the hit radius.
        for (int b = 0; b < numBands; ++b)
            setBand (b, BandType::bell, freqs[b], 0.0f);
        editor = std::make_unique<TarnwellEditor> (processor);
    }

    void setBand (int band, BandType type, float freq, float gainDb)
    {
        setParameter (processor, bandParamID ("type", band), (float)type);
        setParameter (processor, bandParamID ("freq", band), freq);
        setParameter (processor, bandParamID ("gain", band), gainDb);
    }
};
} // namespace

TEST_F (BandDots, DotsSitOnFrequencyAndGain)
{
    setBand (2, BandType::lowCut, 200.0f, 12.0f);
    EXPECT_NEAR (editor->bandPoint (2).x, 378.0f, 0.01f);
    // A cut has no gain to show, so the 12 dB set above is ignored and the dot stays on the 0 dB
    // line.
    EXPECT_FLOAT_EQ (editor->bandPoint (2).y, 238.0f);

    setBand (3, BandType::tilt, 500.0f, 6.0f);
    EXPECT_FLOAT_EQ (editor->bandPoint (3).y, 190.0f);

    setBand (4, BandType::highShelf, 1200.0f, -4.5f);
    EXPECT_FLOAT_EQ (editor->bandPoint (4).y, 274.0f);

    for (auto type : { BandType::highCut, BandType::notch, BandType::bandPass })
    {
        setBand (5, type, 3000.0f, -9.0f);
        EXPECT_FLOAT_EQ (editor->bandPoint (5).y, 238.0f);
    }
}

TEST_F (BandDots, HitTestingIsStrictlyWithinSixteenUnits)
{
    const auto dot = editor->bandPoint (3);
    EXPECT_EQ (editor->hitTestBand (dot), 3);
    EXPECT_EQ (editor->hitTestBand (dot + juce::Point<float> (0.0f, 16.0f)), -1);
    EXPECT_EQ (editor->hitTestBand (dot + juce::Point<float> (0.0f, 15.9f)), 3);
    EXPECT_EQ (editor->hitTestBand (dot - juce::Point<float> (0.0f, 15.9f)), 3);
    EXPECT_EQ (editor->hitTestBand ({ 500.0f, 600.0f }), -1);

    // Switched-off bands take part; the nearest dot wins, then the lower index.
    setParameter (processor, bandParamID ("on", 3), 0.0f);
    setBand (5, BandType::bell, 500.0f, 1.0f);
    // Band 5 at 1 dB sits at y 230 and band 3 at y 238. The point at y 232 is 2 units from band 5
    // and 6 from band 3.
    EXPECT_EQ (editor->hitTestBand (dot + juce::Point<float> (0.0f, -6.0f)), 5);
    // At y 234 both dots are 4 units away, so the lower index wins, even though band 3 is switched
    // off.
    EXPECT_EQ (editor->hitTestBand (dot + juce::Point<float> (0.0f, -4.0f)), 3);

    setBand (5, BandType::bell, 500.0f, 0.0f);
    setBand (2, BandType::bell, 500.0f, 0.0f);
    EXPECT_EQ (editor->hitTestBand (dot), 2);
}

TEST_F (BandDots, LiveDynamicGainMovesOnlyBellsAndShelves)
{
    setBand (1, BandType::bell, 80.0f, 3.0f);
    // Stored directly in place of a value from audio processing: the set 3 dB plus -4 dB gives the
    // -1 dB expected below.
    processor.bandDynGainDb[1].store (-4.0f);
    EXPECT_FLOAT_EQ (editor->getBandWithDynamics (1).gainDb, -1.0f);
    EXPECT_FLOAT_EQ (editor->bandPoint (1).y, gainToY (3.0)); // the dot keeps the set gain

    setBand (1, BandType::lowShelf, 80.0f, 3.0f);
    EXPECT_FLOAT_EQ (editor->getBandWithDynamics (1).gainDb, -1.0f);

    setBand (1, BandType::tilt, 80.0f, 3.0f);
    EXPECT_FLOAT_EQ (editor->getBandWithDynamics (1).gainDb, 3.0f);
    processor.bandDynGainDb[1].store (0.0f);
}

TEST_F (BandDots, InkFollowsThePenExactly)
{
    auto& state = processor.parameters.state;
    // Only the exact text "black" selects black. Other case, a leading space or a missing property
    // gives blue.
    const std::pair<juce::var, bool> pens[] = {
        { "black", true }, { "blue", false }, { "Black", false }, { " black", false }, { {}, false }
    };
    for (const auto& [pen, black] : pens)
    {
        if (pen.isVoid())
            state.removeProperty ("pen", nullptr);
        else
            state.setProperty ("pen", pen, nullptr);
        EXPECT_EQ (editor->isBlackPen(), black) << pen.toString();
        EXPECT_EQ (editor->inkColour(), black ? blackInkColour : blueInkColour);
    }
}
