/*
 * Checks how getBandSettings turns a band's parameters into a BandSettings record. The band type
 * decides which values count: the rest fall back to the record's defaults, and Q is limited to a
 * range of its own for shelves, cuts and bells. Tests write parameters through setReal in their
 * own units, or straight into the raw values to reach numbers outside the ranges, then read the
 * record back. Expected records are built with record and mostly compared field by field in
 * expectSame.
 */
#include "processor/band_model.h"
#include "processor_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Copies its arguments without limiting or converting them, so the tables must state final values:
// a tube of 50 would have to be written as 0.5.
BandSettings record (BandType type, bool on, float freq, float gainDb, float q, int stages, bool brickwall, bool dyn,
                     float threshDb, float rangeDb, float tube, float punch)
{
    BandSettings s;
    s.type = type;
    s.on = on;
    s.freq = freq;
    s.gainDb = gainDb;
    s.q = q;
    s.stages = stages;
    s.brickwall = brickwall;
    s.dyn = dyn;
    s.threshDb = threshDb;
    s.rangeDb = rangeDb;
    s.tube = tube;
    s.punch = punch;
    return s;
}

void expectSame (const BandSettings& actual, const BandSettings& expected, const std::string& what)
{
    SCOPED_TRACE (what);
    EXPECT_EQ (actual.type, expected.type);
    EXPECT_EQ (actual.on, expected.on);
    // Frequency tolerance is relative, 0.05 Hz at 500 Hz and 2 Hz at 20 kHz, while the other
    // fields use fixed ones.
    EXPECT_NEAR (actual.freq, expected.freq, expected.freq * 1e-4f);
    EXPECT_NEAR (actual.gainDb, expected.gainDb, 1e-4f);
    EXPECT_NEAR (actual.q, expected.q, 1e-4f);
    EXPECT_EQ (actual.stages, expected.stages);
    EXPECT_EQ (actual.brickwall, expected.brickwall);
    EXPECT_EQ (actual.dyn, expected.dyn);
    EXPECT_NEAR (actual.threshDb, expected.threshDb, 1e-4f);
    EXPECT_NEAR (actual.rangeDb, expected.rangeDb, 1e-4f);
    EXPECT_NEAR (actual.tube, expected.tube, 1e-6f);
    EXPECT_NEAR (actual.punch, expected.punch, 1e-6f);
}

// Short names keep the rows of the case table readable.
constexpr auto bell = BandType::bell;
constexpr auto lowShelf = BandType::lowShelf;
constexpr auto highShelf = BandType::highShelf;
constexpr auto lowCut = BandType::lowCut;
constexpr auto highCut = BandType::highCut;
constexpr auto notch = BandType::notch;
constexpr auto bandPass = BandType::bandPass;
constexpr auto tilt = BandType::tilt;
} // namespace

TEST (BandModel, ParamIdsAndTypeNames)
{
    // Band indices count from 0 but the IDs from 1, so index 6 gives "freq7".
    EXPECT_EQ (bandParamID ("freq", 6), "freq7");
    EXPECT_EQ (bandParamID ("on", 0), "on1");
    EXPECT_EQ (bandParamID ("punch", 6), "punch7");
    EXPECT_EQ (bandParamID ("thresh", 2), "thresh3");

    const char* const names[] = {
        "bell", "low shelf", "high shelf", "low cut", "high cut", "notch", "band pass", "tilt"
    };
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ (bandTypeName (t), names[t]) << t;
    // Indices just outside the eight names on both sides must give an empty name.
    EXPECT_EQ (bandTypeName (8), "");
    EXPECT_EQ (bandTypeName (-1), "");
}

TEST (BandModel, DefaultRecord)
{
    // The -24 dB threshold and -6 dB range here are also what the cases below expect wherever a
    // type drops its dynamics.
    expectSame (BandSettings{}, record (bell, false, 1000.0f, 0.0f, 0.71f, 1, false, false, -24.0f, -6.0f, 0.0f, 0.0f),
                "default record");
    // Checked at compile time, so a change of width stops the build instead of failing a run.
    static_assert (sizeof (BandType) == 4, "band type is a 32-bit value");
    static_assert (sizeof (BandSettings{}.stages) == 4, "stages is a 32-bit value");
}

// Each row sets some of band 4's parameters (in their own units) and states the whole record it must yield.
TEST (BandModel, SettingsFollowTheShapeRules)
{
    // Values a row leaves out keep band 4's own defaults: on, bell, 411 Hz, Q 0.8, threshold -32.3
    // and range 1.9. Bells and shelves carry that threshold and range even with dynamics off,
    // whereas cuts, notch, band pass and tilt show -24 and -6. In the rows a Q of 18 becomes 2.5
    // for a shelf and 6 for a cut, and 0.1 becomes 0.25 and 0.3.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> values;
        // Slope index n gives n + 1 stages on a cut, except 4, which gives 8 and sets brickwall;
        // other types stay at one stage. Tube and punch go from percent to a fraction, so -100
        // becomes -1.
        BandSettings expected;
    };

    // Fields: type, on, freq, gain, q, stages, brickwall, dyn, thresh, range, tube, punch.
    const std::vector<Case> cases{
        { "tilt keeps gain, drops the extras",
          { { "type", 7 },
            { "on", 1 },
            { "freq", 500 },
            { "gain", 6 },
            { "q", 0.1f },
            { "slope", 4 },
            { "dyn", 1 },
            { "thresh", -10 },
            { "range", 3 },
            { "tube", 50 },
            { "punch", 40 } },
          record (tilt, true, 500, 6, 0.1f, 1, false, false, -24, -6, 0, 0) },
        { "notch has no gain or dynamics",
          { { "type", 5 }, { "gain", 12 }, { "q", 18 }, { "dyn", 1 }, { "thresh", -50 }, { "range", 10 } },
          record (notch, true, 411, 0, 18, 1, false, false, -24, -6, 0, 0) },
        { "band pass has no gain",
          { { "type", 6 }, { "gain", 12 }, { "tube", 80 } },
          record (bandPass, true, 411, 0, 0.8f, 1, false, false, -24, -6, 0, 0) },
        { "low shelf Q is limited above",
          { { "type", 1 }, { "gain", -4 }, { "q", 18 } },
          record (lowShelf, true, 411, -4, 2.5f, 1, false, false, -32.3f, 1.9f, 0, 0) },
        { "high shelf Q is limited below and carries the extras",
          { { "type", 2 }, { "q", 0.1f }, { "dyn", 1 }, { "tube", 100 }, { "punch", -100 } },
          record (highShelf, true, 411, 0, 0.25f, 1, false, true, -32.3f, 1.9f, 1, -1) },
        { "low cut Q is limited below, gain ignored",
          { { "type", 3 }, { "q", 0.1f }, { "gain", 12 } },
          record (lowCut, true, 411, 0, 0.3f, 1, false, false, -24, -6, 0, 0) },
        { "high cut Q is limited above",
          { { "type", 4 }, { "q", 18 } },
          record (highCut, true, 411, 0, 6, 1, false, false, -24, -6, 0, 0) },
        { "bell keeps the lowest Q",
          { { "q", 0.1f } },
          record (bell, true, 411, 0, 0.1f, 1, false, false, -32.3f, 1.9f, 0, 0) },
        { "brickwall low cut",
          { { "type", 3 }, { "slope", 4 } },
          record (lowCut, true, 411, 0, 0.8f, 8, true, false, -24, -6, 0, 0) },
        { "36 dB high cut",
          { { "type", 4 }, { "slope", 2 } },
          record (highCut, true, 411, 0, 0.8f, 3, false, false, -24, -6, 0, 0) },
        { "48 dB low cut",
          { { "type", 3 }, { "slope", 3 } },
          record (lowCut, true, 411, 0, 0.8f, 4, false, false, -24, -6, 0, 0) },
        { "bell ignores a brickwall slope",
          { { "slope", 4 } },
          record (bell, true, 411, 0, 0.8f, 1, false, false, -32.3f, 1.9f, 0, 0) },
        { "bell with dynamics, full tube and negative punch",
          { { "on", 0 }, { "dyn", 1 }, { "thresh", -40 }, { "range", -12.5f }, { "tube", 100 }, { "punch", -100 } },
          record (bell, false, 411, 0, 0.8f, 1, false, true, -40, -12.5f, 1, -1) },
        { "frequency limits",
          { { "freq", 20000 } },
          record (bell, true, 20000, 0, 0.8f, 1, false, false, -32.3f, 1.9f, 0, 0) },
    };

    for (const auto& c : cases)
    {
        // A fresh processor per row, so that values set by one case cannot leak into the next.
        TarnwellProcessor p;
        // Index 3 is band 4, so the stem "freq" addresses "freq4".
        for (const auto& [stem, value] : c.values)
            setReal (p, bandParamID (stem, 3), value);
        expectSame (p.getBandSettings (3), c.expected, c.what);
    }
}

// Pins the defaults a new instance starts with. Bands 1 and 7 are cuts and start switched off; the
// others listed are on, but with 0 dB gain.
TEST (BandModel, DefaultBandsOfAFreshProcessor)
{
    TarnwellProcessor p;
    expectSame (p.getBandSettings (0), record (lowCut, false, 22.37f, 0, 0.8f, 1, false, false, -24, -6, 0, 0),
                "band 1");
    expectSame (p.getBandSettings (1), record (lowShelf, true, 57.47f, 0, 0.8f, 1, false, false, 0, -7.4f, 0, 0),
                "band 2");
    expectSame (p.getBandSettings (2), record (bell, true, 149.88f, 0, 0.8f, 1, false, false, -35.1f, -6, 0, 0),
                "band 3");
    expectSame (p.getBandSettings (5), record (highShelf, true, 3611.58f, 0, 0.8f, 1, false, false, -24, -6, 0, 0),
                "band 6");
    // The only default here with two stages, so its slope choice starts at index 1.
    expectSame (p.getBandSettings (6), record (highCut, false, 18000, 0, 0.8f, 2, false, false, -24, -6, 0, 0),
                "band 7");
}

// Raw values outside the choice ranges are limited, and fractions are truncated toward zero.
TEST (BandModel, RawValuesAreTruncatedAndLimited)
{
    TarnwellProcessor p;
    // Writes to the value behind the parameter directly, bypassing the parameter's own range, so
    // that only getBandSettings is left to limit it.
    auto raw = [&p] (const char* stem) { return p.parameters.getRawParameterValue (bandParamID (stem, 0)); };

    // 9.7 is cut to 9 and then limited to 7, the last type.
    raw ("type")->store (9.7f);
    EXPECT_EQ (p.getBandSettings (0).type, tilt);
    // Truncation toward zero gives 0; rounding down would give -1 and lean on the limit instead.
    raw ("type")->store (-0.9f);
    EXPECT_EQ (p.getBandSettings (0).type, bell);
    raw ("type")->store (-3.0f);
    EXPECT_EQ (p.getBandSettings (0).type, bell);
    // 4.99 stays 4 rather than rounding up to the notch. It also leaves a cut selected, which the
    // slope checks below need because other types ignore the slope.
    raw ("type")->store (4.99f);
    EXPECT_EQ (p.getBandSettings (0).type, highCut);

    raw ("slope")->store (6.5f);
    EXPECT_TRUE (p.getBandSettings (0).brickwall);
    EXPECT_EQ (p.getBandSettings (0).stages, 8);
    raw ("slope")->store (-2.0f);
    EXPECT_EQ (p.getBandSettings (0).stages, 1);
    // 1.9 truncates to index 1, hence two stages; rounding would give three.
    raw ("slope")->store (1.9f);
    EXPECT_EQ (p.getBandSettings (0).stages, 2);

    // Back to a bell, whose Q may span 0.1 to 18. The high cut left from above would limit the
    // same values to 0.3 and 6.
    raw ("type")->store (0.0f);
    raw ("q")->store (0.05f);
    EXPECT_FLOAT_EQ (p.getBandSettings (0).q, 0.1f);
    raw ("q")->store (40.0f);
    EXPECT_FLOAT_EQ (p.getBandSettings (0).q, 18.0f);

    // The switch is on only above one half, so exactly 0.5 still reads as off.
    raw ("on")->store (0.5f);
    EXPECT_FALSE (p.getBandSettings (0).on);
    raw ("on")->store (0.51f);
    EXPECT_TRUE (p.getBandSettings (0).on);
}

// Every call reads the parameters as they are now.
TEST (BandModel, SettingsFollowLiveParameterChanges)
{
    TarnwellProcessor p;
    for (int band = 0; band < numBands; ++band)
    {
        setReal (p, bandParamID ("freq", band), 100.0f * (float)(band + 1));
        // Gain is read back below, and cuts, notch and band pass would report 0, so all bands
        // become bells.
        setReal (p, bandParamID ("type", band), 0.0f);
        setReal (p, bandParamID ("gain", band), (float)band - 3.0f);
    }
    // Reads only after all bands are written, so a write that landed in a neighbouring band would
    // show up as a wrong value.
    for (int band = 0; band < numBands; ++band)
    {
        const auto s = p.getBandSettings (band);
        EXPECT_NEAR (s.freq, 100.0f * (float)(band + 1), 0.05f) << band;
        EXPECT_NEAR (s.gainDb, (float)band - 3.0f, 1e-4f) << band;
    }
    // A literal ID, independent of bandParamID, confirms that "gain7" belongs to index 6.
    setReal (p, "gain7", -18.0f);
    EXPECT_FLOAT_EQ (p.getBandSettings (6).gainDb, -18.0f);
    // The neighbour must keep its 5 - 3 = 2 dB from the loop.
    EXPECT_NEAR (p.getBandSettings (5).gainDb, 2.0f, 1e-4f);
}
