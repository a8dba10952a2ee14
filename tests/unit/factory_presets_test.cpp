/*
 * Holds the built-in preset table and the preset loading path to an independent copy of the
 * expected values. A row of expectedPresets is laid over the parameter defaults by
 * valuesAfterLoading, and the result is compared with what the processor reports after a load.
 * Further tests drive tree application, raw value application and the modified check directly,
 * watching the state tree and the log of host events. One rule runs through the file: presets
 * carry the band parameters and "output", while the four globals keep their live values. Tests
 * that need a processor build a new one, so no state passes between them.
 */
#include "expected_parameters.h"
#include "processor/factory_presets.h"
#include "processor/parameter_layout.h"
#include "processor_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace
{
// One band of a row. For the codes '=' and '-' just the letter is given, and the zeros left in the
// other fields are not expected values.
struct ExpectedBand
{
    // A shape letter, '-' for a band that is switched off, or '=' for a band left wholly at its
    // defaults. Case matters: 'l' is shape 1 and 'L' is shape 3.
    char code;
    float freq = 0, gain = 0, q = 0;
    // An index into the slope choices, not a section count: index 4 in "Lo-Fi Radio" comes out as
    // a brickwall band with eight stages.
    int slope = 0;
    // A range of 0 means the band has no dynamics, and its thresh is then not loaded either. Tube
    // and punch are percentages here but fractions in the band settings, so 70 reads back there as
    // 0.7.
    float tube = 0, punch = 0, thresh = 0, range = 0;
};

struct ExpectedPreset
{
    const char* name;
    float outputDb;
    // Indexed from 0, while parameter IDs count from 1: bands[5] describes "freq6", "gain6" and
    // the rest of band 6.
    ExpectedBand bands[7];
};

// The factory presets as they must be: code, freq, gain, q, slope index, tube %, punch %, thresh, range.
// clang-format off
const ExpectedPreset expectedPresets[] = {
        { "Clean Page", 0,
          { { '=' },
            { '=' },
            { '=' },
            { '=' },
            { '=' },
            { '=' },
            { '=' } } },
        { "Kick Thump", 0,
          { { 'L', 30, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'b', 60, 3.5f, 0.9f, 1, 25, 0, -24, 0 },
            { 'b', 380, -4.5f, 1.6f, 1, 0, 0, -24, 0 },
            { 'b', 3200, 3, 1.1f, 1, 0, 40, -24, 0 },
            { 'h', 9000, 1.5f, 0.7f, 1, 0, 0, -24, 0 },
            { '-' },
            { '-' } } },
        { "Snare Crack", 0,
          { { 'L', 80, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'b', 200, 2.5f, 1, 1, 0, 0, -24, 0 },
            { 'b', 900, -3, 1.4f, 1, 0, 0, -24, 0 },
            { 'b', 5000, 3.5f, 0.9f, 1, 0, 35, -24, 0 },
            { 'h', 10000, 2, 0.7f, 1, 0, 0, -24, 0 },
            { '-' },
            { '-' } } },
        { "Floor Tom Boom", 0,
          { { 'L', 40, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'b', 90, 4, 0.9f, 1, 20, 0, -24, 0 },
            { 'b', 450, -5, 1.8f, 1, 0, 0, -24, 0 },
            { 'b', 4000, 2.5f, 1, 1, 0, 30, -24, 0 },
            { '-' },
            { 'H', 12000, 0, 0.71f, 0, 0, 0, -24, 0 },
            { '-' } } },
        { "Overheads Air", 0,
          { { 'L', 120, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'l', 250, -2, 0.7f, 1, 0, 0, -24, 0 },
            { 'b', 3000, -1.5f, 1.2f, 1, 0, 0, -30, -3 },
            { 'h', 12000, 3, 0.6f, 1, 0, 0, -24, 0 },
            { '-' },
            { '-' },
            { '-' } } },
        { "Drum Bus Glue", -1,
          { { 'L', 25, 0, 0.71f, 0, 0, 0, -24, 0 },
            { 'l', 80, 2, 0.7f, 1, 30, 0, -24, 0 },
            { 'b', 400, -2, 0.9f, 1, 0, 0, -24, 0 },
            { 'b', 2500, 1.5f, 0.8f, 1, 0, 25, -24, 0 },
            { 'h', 10000, 2, 0.7f, 1, 15, 0, -24, 0 },
            { '-' },
            { '-' } } },
        { "Bass Weight", 0,
          { { 'L', 30, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'l', 70, 3, 0.8f, 1, 25, 0, -24, 0 },
            { 'b', 250, -3, 1.2f, 1, 0, 0, -24, 0 },
            { 'b', 800, 2, 1, 1, 0, 0, -24, 0 },
            { '-' },
            { 'H', 6000, 0, 0.71f, 0, 0, 0, -24, 0 },
            { '-' } } },
        { "Bass Clarity", 0,
          { { 'L', 35, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'b', 120, 1.5f, 1, 1, 0, 0, -24, 0 },
            { 'b', 300, -2, 1.5f, 1, 0, 0, -28, -4 },
            { 'b', 1500, 2.5f, 1.2f, 1, 0, 0, -24, 0 },
            { '-' },
            { 'H', 8000, 0, 0.71f, 1, 0, 0, -24, 0 },
            { '-' } } },
        { "Vocal Presence", 0,
          { { 'L', 90, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'b', 250, -2.5f, 1.2f, 1, 0, 0, -24, 0 },
            { 'b', 3000, 2.5f, 1, 1, 0, 0, -24, 0 },
            { 'b', 7000, 0, 4, 1, 0, 0, -30, -5 },
            { 'h', 12000, 2.5f, 0.7f, 1, 0, 0, -24, 0 },
            { '-' },
            { '-' } } },
        { "Vocal Air", 0,
          { { 'L', 100, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'b', 400, -1.5f, 1, 1, 0, 0, -24, 0 },
            { 'b', 5000, 1.5f, 0.8f, 1, 0, 0, -24, 0 },
            { 'h', 14000, 4, 0.6f, 1, 10, 0, -24, 0 },
            { '-' },
            { '-' },
            { '-' } } },
        { "De-Ess", 0,
          { { 'L', 60, 0, 0.71f, 0, 0, 0, -24, 0 },
            { '-' },
            { 'b', 6500, 0, 3, 1, 0, 0, -32, -7 },
            { 'b', 9000, 0, 3, 1, 0, 0, -32, -5 },
            { '-' },
            { '-' },
            { '-' } } },
        { "Acoustic Guitar", 0,
          { { 'L', 80, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'b', 200, -3, 1.2f, 1, 0, 0, -24, 0 },
            { 'b', 1200, -1.5f, 1.5f, 1, 0, 0, -24, 0 },
            { 'b', 4000, 2, 1, 1, 0, 0, -24, 0 },
            { 'h', 11000, 2.5f, 0.7f, 1, 0, 0, -24, 0 },
            { '-' },
            { '-' } } },
        { "Guitar Bite", 0,
          { { 'L', 90, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'b', 300, -2, 1, 1, 0, 0, -24, 0 },
            { 'b', 1800, 2.5f, 1.3f, 1, 25, 0, -24, 0 },
            { 'b', 4500, -2, 2, 1, 0, 0, -24, 0 },
            { '-' },
            { 'H', 9000, 0, 0.71f, 1, 0, 0, -24, 0 },
            { '-' } } },
        { "Piano Sparkle", 0,
          { { 'L', 40, 0, 0.71f, 0, 0, 0, -24, 0 },
            { 'b', 250, -2, 0.9f, 1, 0, 0, -24, 0 },
            { 'b', 2500, 1.5f, 0.8f, 1, 0, 0, -24, 0 },
            { 'h', 9000, 3, 0.7f, 1, 0, 0, -24, 0 },
            { '-' },
            { '-' },
            { '-' } } },
        { "Pad Warmth", 0,
          { { 'L', 60, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'l', 150, 2, 0.7f, 1, 30, 0, -24, 0 },
            { 'b', 2500, -2, 0.8f, 1, 0, 0, -24, 0 },
            { '-' },
            { '-' },
            { 'H', 11000, 0, 0.71f, 0, 0, 0, -24, 0 },
            { '-' } } },
        { "Mix Smile", -1.5f,
          { { 'L', 25, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'l', 70, 2.5f, 0.7f, 1, 0, 0, -24, 0 },
            { 'b', 400, -1.5f, 0.7f, 1, 0, 0, -24, 0 },
            { 'b', 2500, -1, 0.8f, 1, 0, 0, -24, 0 },
            { 'h', 10000, 2.5f, 0.7f, 1, 0, 0, -24, 0 },
            { '-' },
            { '-' } } },
        { "Master Polish", -1,
          { { 'L', 20, 0, 0.71f, 1, 0, 0, -24, 0 },
            { 'l', 60, 1, 0.7f, 1, 0, 0, -24, 0 },
            { 'b', 250, -0.8f, 0.8f, 1, 0, 0, -26, -2 },
            { 'b', 3000, 0.8f, 0.7f, 1, 0, 0, -24, 0 },
            { 'h', 12000, 1.5f, 0.6f, 1, 10, 0, -24, 0 },
            { '-' },
            { '-' } } },
        { "Telephone", -3,
          { { 'L', 400, 0, 0.71f, 3, 0, 0, -24, 0 },
            { '-' },
            { 'b', 1500, 6, 1, 1, 50, 0, -24, 0 },
            { '-' },
            { '-' },
            { 'H', 3400, 0, 0.71f, 3, 0, 0, -24, 0 },
            { '-' } } },
        { "Lo-Fi Radio", -2,
          { { 'L', 250, 0, 0.71f, 4, 0, 0, -24, 0 },
            { '-' },
            { 'b', 1000, 3, 0.8f, 1, 70, -30, -24, 0 },
            { '-' },
            { '-' },
            { 'H', 5000, 0, 0.71f, 4, 0, 0, -24, 0 },
            { '-' } } },
        { "Warm Tape Tilt", 0,
          { { '-' },
            { 'l', 100, 1.5f, 0.7f, 1, 40, 0, -24, 0 },
            { '-' },
            { 't', 1000, -2, 0.8f, 1, 0, 0, -24, 0 },
            { '-' },
            { 'h', 15000, -1.5f, 0.7f, 1, 0, 0, -24, 0 },
            { '-' } } },
};
// clang-format on

int shapeOfCode (char code)
{
    // Kept apart from factoryPresetTypeFromCode so that a mistake there cannot hide itself. The
    // lookup uses at(), which throws on an unlisted letter, so a typing error in the expected
    // table fails the test instead of quietly becoming shape 0.
    const std::map<char, int> shapes{ { 'b', 0 }, { 'l', 1 }, { 'h', 2 }, { 'L', 3 },
                                      { 'H', 4 }, { 'n', 5 }, { 'p', 6 }, { 't', 7 } };
    return shapes.at (code);
}

// What every non-global parameter must hold after loading a row, in its own units.
std::map<juce::String, float> valuesAfterLoading (const ExpectedPreset& row)
{
    // Starts from the defaults and lets the row overwrite them, which is how the rule "whatever
    // the row does not name goes back to its default" gets into the expectation. Globals are left
    // out of the map, so callers must not look them up with at().
    std::map<juce::String, float> values;
    for (const auto& e : expectedParameters())
        if (! isGlobalParameter (e.id))
            values[e.id] = e.defaultValue;

    for (int b = 0; b < 7; ++b)
    {
        const auto& band = row.bands[b];
        // Takes the zero-based band number and leaves the step to the one-based ID to bandParamID:
        // stem "freq" with b = 5 writes "freq6".
        auto set = [&] (const char* stem, float v) { values[bandParamID (stem, b)] = v; };
        // Nothing is written, so even "on" keeps its default for this band.
        if (band.code == '=')
            continue;
        // An off band differs from its defaults in "on" alone; its frequency, gain and the rest
        // must still return to their defaults.
        if (band.code == '-')
        {
            set ("on", 0);
            continue;
        }
        set ("on", 1);
        set ("type", (float)shapeOfCode (band.code));
        set ("freq", band.freq);
        set ("gain", band.gain);
        set ("q", band.q);
        set ("slope", (float)band.slope);
        set ("tube", band.tube);
        set ("punch", band.punch);
        // The table has no column for "dyn"; it follows from the range. Band 3 of "De-Ess" has
        // range -7, so "dyn3" is 1, while band 1 has range 0, so "dyn1" is 0.
        set ("dyn", ! juce::exactlyEqual (band.range, 0.0f) ? 1.0f : 0.0f);
        // Without dynamics, the row's thresh and range are ignored and the defaults stay. Writing
        // them regardless would expect a range of 0 where the parameter really holds its default
        // of -6.
        if (! juce::exactlyEqual (band.range, 0.0f))
        {
            set ("thresh", band.thresh);
            set ("range", band.range);
        }
    }
    // Output level belongs to the preset and is not a global, so it is expected from each row,
    // including the rows that give 0.
    values["output"] = row.outputDb;
    return values;
}

// Allows for float rounding on the way through the normalised scale. The relative part grows with
// the value, so 12000 may be off by about 0.24, and the fixed part leaves 1e-4 of room when the
// expected value is 0, where a relative limit alone would demand an exact match.
float tolerance (float v)
{
    return std::abs (v) * 2e-5f + 1e-4f;
}

// Moves every parameter away from its default so a load has something to undo.
void scrambleAll (TarnwellProcessor& p)
{
    // Picks the target on the far side of the middle, so the requested value is at least 0.363
    // from the default on the normalised scale. The globals are moved too, which lets callers
    // check that a load leaves them where they are.
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() > 0.5f ? 0.137f : 0.863f);
}
} // namespace

// Compares the two tables field by field. Exact float equality is right here because both sides
// are stored constants that have gone through no conversion.
TEST (FactoryPresets, TableMatches)
{
    // The counts are asserted, not just expected, because the loop below indexes both tables up to
    // 19 and must not run if one of them is shorter.
    ASSERT_EQ (getNumFactoryPresets(), 20);
    ASSERT_EQ ((int)factoryPresets.size(), 20);
    ASSERT_EQ ((int)std::size (expectedPresets), 20);

    for (int i = 0; i < 20; ++i)
    {
        const auto& e = expectedPresets[i];
        const auto& row = factoryPresets[(size_t)i];
        SCOPED_TRACE (e.name);
        EXPECT_STREQ (row.name, e.name);
        EXPECT_EQ (getFactoryPresetName (i), e.name);
        EXPECT_EQ (row.outputDb, e.outputDb);
        for (int b = 0; b < 7; ++b)
        {
            SCOPED_TRACE ("band " + std::to_string (b + 1));
            const auto& actual = row.bands[(size_t)b];
            const auto& expected = e.bands[b];
            EXPECT_EQ (actual.code, expected.code);
            // For these two codes the remaining fields carry no meaning, so the shipped row may
            // hold anything in them.
            if (expected.code == '=' || expected.code == '-')
                continue;
            EXPECT_EQ (actual.freq, expected.freq);
            EXPECT_EQ (actual.gain, expected.gain);
            EXPECT_EQ (actual.q, expected.q);
            EXPECT_EQ (actual.slope, expected.slope);
            EXPECT_EQ (actual.tube, expected.tube);
            EXPECT_EQ (actual.punch, expected.punch);
            EXPECT_EQ (actual.thresh, expected.thresh);
            EXPECT_EQ (actual.range, expected.range);
        }
    }

    // 20 is the first index past the end and -1 the last before the start; the others catch
    // wrapping or a check made on one side alone. The answer is an empty name, not a failure.
    for (const int index : { -1, 20, 21, 1000, std::numeric_limits<int>::min() })
        EXPECT_EQ (getFactoryPresetName (index), "") << index;
}

// Covers the eight valid letters and then the fallback: unknown letters, wrong case and the null
// character all give shape 0.
TEST (FactoryPresets, CodeLetters)
{
    const std::pair<char, int> codes[] = { { 'b', 0 }, { 'l', 1 }, { 'h', 2 }, { 'L', 3 }, { 'H', 4 }, { 'n', 5 },
                                           { 'p', 6 }, { 't', 7 }, { 'x', 0 }, { 'B', 0 }, { 'T', 0 }, { '\0', 0 } };
    for (const auto& [code, shape] : codes)
        EXPECT_EQ (factoryPresetTypeFromCode (code), shape) << code;
}

// Loading any row sets every band parameter and "output" as the row says, whatever they held,
// and leaves the four globals alone.
TEST (FactoryPresets, LoadingSetsEveryParameter)
{
    for (int i = 0; i < 20; ++i)
    {
        const auto& row = expectedPresets[i];
        SCOPED_TRACE (row.name);
        // A new processor for each row keeps one preset's values from standing in for a parameter
        // that the next load failed to write.
        TarnwellProcessor p;
        scrambleAll (p);
        // Read after the scramble, so these are not the defaults. If they were, a load that reset
        // the globals would pass unnoticed.
        const float bypass = real (p, "bypass"), oversampling = real (p, "oversampling");
        const float input = real (p, "input"), sidechain = real (p, "sidechain");

        p.loadFactoryPreset (i);

        // The map holds the band parameters and "output", so a parameter the load skipped would
        // still show its scrambled value here.
        for (const auto& [id, value] : valuesAfterLoading (row))
            EXPECT_NEAR (real (p, id), value, tolerance (value)) << id;
        EXPECT_EQ (real (p, "bypass"), bypass);
        EXPECT_EQ (real (p, "oversampling"), oversampling);
        EXPECT_EQ (real (p, "input"), input);
        EXPECT_EQ (real (p, "sidechain"), sidechain);

        const auto state = p.getState();
        EXPECT_EQ (state.getProperty ("preset").toString(), row.name);
        // The type is checked apart from the value, since a missing property or a number 0 would
        // also convert to false.
        EXPECT_TRUE (state.getProperty ("presetUser").isBool());
        EXPECT_FALSE ((bool)state.getProperty ("presetUser"));
        EXPECT_FALSE (p.isModifiedFromLoadedPreset());

        // "LoadedPreset" holds the applied tree: every parameter, the globals at their defaults.
        const auto loaded = state.getChildWithName ("LoadedPreset");
        ASSERT_TRUE (loaded.isValid());
        // Seven bands of eleven parameters make 77; "output" and the four globals bring it to 82.
        EXPECT_EQ (loaded.getNumProperties(), 82);
        for (const auto& [id, value] : valuesAfterLoading (row))
            EXPECT_NEAR ((float)(double)loaded.getProperty (id), value, tolerance (value)) << id;
        // The stored tree has the globals at 0 although the live ones were scrambled. It records
        // what was applied as a preset, not a snapshot of the processor.
        for (const auto* id : { "bypass", "oversampling", "input", "sidechain" })
            EXPECT_EQ ((double)loaded.getProperty (id), 0.0) << id;
        // Values are stored as doubles, not as text, so the type is checked on one of them.
        EXPECT_TRUE (loaded.getProperty ("freq3").isDouble());
    }
}

TEST (FactoryPresets, SpotChecks)
{
    TarnwellProcessor p;
    p.loadFactoryPreset (10); // De-Ess
    EXPECT_EQ (real (p, "dyn3"), 1.0f);
    EXPECT_FLOAT_EQ (real (p, "thresh3"), -32.0f);
    EXPECT_FLOAT_EQ (real (p, "range3"), -7.0f);
    EXPECT_EQ (real (p, "dyn1"), 0.0f) << "range 0 means no dynamics";
    // Band 1 has range 0 in this row, so neither its thresh nor its range is written. "range1"
    // shows it best: it reads the default -6, not the 0 in the table.
    EXPECT_FLOAT_EQ (real (p, "thresh1"), -24.0f);
    EXPECT_FLOAT_EQ (real (p, "range1"), -6.0f);
    EXPECT_EQ (real (p, "on2"), 0.0f);

    p.loadFactoryPreset (19); // Warm Tape Tilt
    // Band settings are indexed from 0, so 3 is the fourth entry of the row, the one with code
    // 't'.
    const auto tilt = p.getBandSettings (3);
    EXPECT_EQ (tilt.type, BandType::tilt);
    EXPECT_TRUE (tilt.on);
    EXPECT_FLOAT_EQ (tilt.gainDb, -2.0f);
    EXPECT_FALSE (p.getBandSettings (0).on);
    EXPECT_FALSE (p.getBandSettings (6).on);

    p.loadFactoryPreset (18); // Lo-Fi Radio
    // Both cuts in this row have slope index 4, which turns into the brickwall flag together with
    // a count of eight stages.
    EXPECT_TRUE (p.getBandSettings (0).brickwall);
    EXPECT_EQ (p.getBandSettings (5).stages, 8);
    // Percentages become signed fractions: punch -30 gives -0.3 and tube 70 gives 0.7.
    EXPECT_FLOAT_EQ (p.getBandSettings (2).punch, -0.3f);
    EXPECT_FLOAT_EQ (p.getBandSettings (2).tube, 0.7f);
    EXPECT_FLOAT_EQ (real (p, "output"), -2.0f);
}

// An off entry returns the band's other parameters to their defaults.
TEST (FactoryPresets, OffEntryResetsTheBand)
{
    TarnwellProcessor p;
    // Index 5 is band 6. The value 0.77 is on the normalised scale, so the one number serves
    // parameters with very different units.
    for (const auto* stem : { "freq", "gain", "q", "type", "slope", "dyn", "thresh", "range", "tube", "punch" })
        param (p, bandParamID (stem, 5)).setValueNotifyingHost (0.77f);
    // The band is switched on first, so the load has to switch it off for the last check to pass.
    setReal (p, "on6", 1.0f);

    p.loadFactoryPreset (1); // Kick Thump: band 6 is off
    for (const auto& e : expectedParameters())
    {
        // The trailing digit picks out band 6. "on6" has its own check below because the entry
        // writes 0 to it instead of leaving it to the default.
        if (e.id.endsWith ("6") && e.id != "on6")
        {
            EXPECT_NEAR (real (p, e.id), e.defaultValue, tolerance (e.defaultValue)) << e.id;
        }
    }
    EXPECT_EQ (real (p, "on6"), 0.0f);
}

TEST (FactoryPresets, HostSeesOneGesturePerChangedParameter)
{
    TarnwellProcessor p;
    // Attached before the load and after construction, so the log holds just the events that the
    // load causes.
    ParameterEventLog log (p);
    p.loadFactoryPreset (1);

    // Exactly the parameters whose value moves, each inside its own gesture, in host order.
    std::vector<int> expectedChanged;
    const auto target = valuesAfterLoading (expectedPresets[1]);
    const auto& params = p.getParameters();
    for (int i = 0; i < params.size(); ++i)
    {
        // Relies on expectedParameters() listing the parameters in the same order as the
        // processor, which makes one index valid for both.
        const auto& e = expectedParameters()[(size_t)i];
        // The test for globals must come first: they are not in the target map, and at() would
        // throw for them. The new processor sits at its defaults, so the distance from the
        // default, measured on the normalised scale, tells whether the load has to move a
        // parameter.
        if (! isGlobalParameter (e.id) &&
            std::abs (e.normalise (target.at (e.id)) - e.normalise (e.defaultValue)) > 1e-6)
            expectedChanged.push_back (i);
    }
    // Comparing whole vectors checks the order and the absence of extra entries as well as the
    // members.
    EXPECT_EQ (log.changedInWholeGestures(), expectedChanged);
    for (const auto& event : log.events)
    {
        // Gesture events are skipped. Each value event must already carry the final value, so a
        // load that passed through an intermediate value, such as the default, would fail here.
        if (event.kind == ParameterEventLog::Kind::value)
        {
            EXPECT_NEAR (event.value, params[event.index]->getValue(), 1e-6f);
        }
    }

    // The same preset again changes nothing a host could see, but is recorded afresh.
    auto state = p.getState();
    // Placed after the existing "LoadedPreset" child. That child can be last again after the load
    // only if it was taken out and appended anew.
    state.appendChild (juce::ValueTree ("Marker"), nullptr);
    state.setProperty ("preset", "something else", nullptr);
    state.setProperty ("presetUser", true, nullptr);
    log.events.clear();

    p.loadFactoryPreset (1);
    EXPECT_TRUE (log.events.empty());
    EXPECT_EQ (state.getChild (state.getNumChildren() - 1).getType().toString(), "LoadedPreset");
    // A load must replace the earlier child; appending without removing would leave two.
    int loadedChildren = 0;
    for (const auto& child : state)
        loadedChildren += child.hasType ("LoadedPreset") ? 1 : 0;
    EXPECT_EQ (loadedChildren, 1);
    EXPECT_EQ (state.getProperty ("preset").toString(), "Kick Thump");
    EXPECT_FALSE ((bool)state.getProperty ("presetUser"));
}

TEST (FactoryPresets, CleanPageRestoresDefaultsAndLeavesGlobals)
{
    TarnwellProcessor p;
    // "Telephone" is a useful start because it changes the output level, turns bands off and moves
    // cut frequencies, so there is plenty to restore.
    p.loadFactoryPreset (17);
    setReal (p, "bypass", 1.0f);
    setReal (p, "oversampling", 4.0f);
    setReal (p, "input", -7.5f);
    setReal (p, "sidechain", 1.0f);

    // Created after the globals were set by hand, so those moves are not in the log and a global
    // found there must come from loadCleanPage.
    ParameterEventLog log (p);
    p.loadCleanPage();
    for (const auto index : log.changedInWholeGestures())
        EXPECT_FALSE (isGlobalParameter (expectedParameters()[(size_t)index].id)) << index;

    for (const auto& e : expectedParameters())
    {
        if (! isGlobalParameter (e.id))
        {
            EXPECT_NEAR (real (p, e.id), e.defaultValue, tolerance (e.defaultValue)) << e.id;
        }
    }
    EXPECT_EQ (real (p, "bypass"), 1.0f);
    EXPECT_EQ (real (p, "oversampling"), 4.0f);
    EXPECT_FLOAT_EQ (real (p, "input"), -7.5f);
    EXPECT_EQ (real (p, "sidechain"), 1.0f);
    EXPECT_EQ (p.getState().getProperty ("preset").toString(), "Clean Page");
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());
}

TEST (FactoryPresets, IndexOutsideTheTableChangesNothing)
{
    TarnwellProcessor p;
    // A loaded preset with one edit on top gives a state that neither a reset, a reload nor a
    // fallback to some other row would reproduce.
    p.loadFactoryPreset (5);
    setReal (p, "gain3", 9.0f);
    // copyState returns a separate copy, so it stays fixed as the basis for the comparison at the
    // end. A plain handle on the live tree would compare equal to itself whatever happened.
    const auto before = p.parameters.copyState();
    ParameterEventLog log (p);
    for (const int index : { 20, -1, 21, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        p.loadFactoryPreset (index);
    EXPECT_TRUE (log.events.empty());
    EXPECT_TRUE (p.parameters.copyState().isEquivalentTo (before));
}

TEST (PresetApplication, DefaultTreeHoldsEveryDefault)
{
    TarnwellProcessor p;
    // With the live values moved away, a tree built from current values instead of defaults would
    // be caught.
    scrambleAll (p);
    const auto tree = p.createDefaultPresetTree();
    EXPECT_EQ (tree.getType().toString(), "Preset");
    EXPECT_EQ (tree.getNumProperties(), 82);
    // The position of each property matters here, not just its presence: property i must name host
    // parameter i.
    for (int i = 0; i < tree.getNumProperties(); ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), expectedParameters()[(size_t)i].id) << "in host order";
    for (const auto& e : expectedParameters())
    {
        // Asserted before the conversion below, because text or an integer would convert to a
        // number and hide the wrong type.
        ASSERT_TRUE (tree.getProperty (e.id).isDouble()) << e.id;
        EXPECT_NEAR ((double)tree.getProperty (e.id), e.defaultValue, tolerance (e.defaultValue)) << e.id;
    }
}

TEST (PresetApplication, TreeValuesAreLimitedAndMissingOnesDefault)
{
    TarnwellProcessor p;
    scrambleAll (p);
    const float bypass = real (p, "bypass");

    // Each entry tries one rule: 40, 12 and 5 lie outside their ranges and end at 18, 7 and 20;
    // 2.6 lands on the whole step 3; the text "12.5" is read as a number; 2.5 passes unchanged.
    juce::ValueTree tree ("Preset");
    tree.setProperty ("gain3", 40.0, nullptr);
    tree.setProperty ("type3", 12.0, nullptr);
    tree.setProperty ("freq3", 5.0, nullptr);
    tree.setProperty ("q3", 2.5, nullptr);
    tree.setProperty ("slope7", 2.6, nullptr);
    tree.setProperty ("tube2", "12.5", nullptr);
    // Set to the opposite of the live value, so applying it by mistake would be visible.
    tree.setProperty ("bypass", bypass > 0.5f ? 0.0 : 1.0, nullptr);

    p.applyPresetTree (tree, "Odd One", true);
    EXPECT_FLOAT_EQ (real (p, "gain3"), 18.0f);
    EXPECT_FLOAT_EQ (real (p, "type3"), 7.0f);
    EXPECT_FLOAT_EQ (real (p, "freq3"), 20.0f);
    EXPECT_NEAR (real (p, "q3"), 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ (real (p, "slope7"), 3.0f);
    EXPECT_FLOAT_EQ (real (p, "tube2"), 12.5f);
    EXPECT_EQ (real (p, "bypass"), bypass) << "globals keep their values even when the tree holds them";
    for (const auto& e : expectedParameters())
    {
        // Parameters absent from the tree must return to their defaults and not stay at the
        // scrambled values.
        if (! isGlobalParameter (e.id) && ! tree.hasProperty (e.id))
        {
            EXPECT_NEAR (real (p, e.id), e.defaultValue, tolerance (e.defaultValue)) << e.id;
        }
    }

    const auto state = p.getState();
    EXPECT_EQ (state.getProperty ("preset").toString(), "Odd One");
    EXPECT_TRUE ((bool)state.getProperty ("presetUser"));
    const auto loaded = state.getChildWithName ("LoadedPreset");
    // The stored child keeps the tree as it was given, before limiting: its "gain3" is still 40
    // while the parameter reads 18. It gains no entries for missing parameters, and it does keep
    // "bypass" although that was not applied.
    EXPECT_EQ (loaded.getNumProperties(), tree.getNumProperties());
    for (int i = 0; i < tree.getNumProperties(); ++i)
        EXPECT_EQ (loaded.getProperty (tree.getPropertyName (i)), tree.getProperty (tree.getPropertyName (i)));

    // Parameters missing from "LoadedPreset" compare against their defaults; out-of-range ones after limiting.
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());
}

TEST (PresetApplication, ChangesBelowTheThresholdAreNotMade)
{
    TarnwellProcessor p;
    auto& freq = param (p, "freq4");
    const float start = freq.getValue();
    ParameterEventLog log (p);

    // Hands each parameter its own value back, which must cause neither a value event nor a
    // gesture.
    p.applyParameterValues ([] (juce::RangedAudioParameter& q) { return q.getValue(); });
    EXPECT_TRUE (log.events.empty());

    // Rounding does not blur this test. If start lies between 0.5 and 1, floats are about 6e-8
    // apart, so adding 5e-8 moves one step and the later 1.5e-7 moves three, about 1.8e-7. The two
    // stay on opposite sides of 1e-7.
    p.applyParameterValues ([&freq, start] (juce::RangedAudioParameter& q)
                            { return &q == &freq ? start + 5e-8f : q.getValue(); });
    EXPECT_TRUE (log.events.empty()) << "a move below 1e-7 is not made";
    EXPECT_EQ (freq.getValue(), start);

    p.applyParameterValues ([&freq, start] (juce::RangedAudioParameter& q)
                            { return &q == &freq ? start + 1.5e-7f : q.getValue(); });
    EXPECT_EQ (log.changedInWholeGestures(), std::vector<int>{ freq.getParameterIndex() });

    log.events.clear();
    // Skipping the globals is the job of whoever supplies the value function. Here the function
    // asks for a new "bypass", and the loop carries it out like any other change.
    p.applyParameterValues ([] (juce::RangedAudioParameter& q)
                            { return q.getParameterID() == "bypass" ? 1.0f : q.getValue(); });
    EXPECT_EQ (log.changedInWholeGestures(), std::vector<int>{ 78 }) << "the loop itself leaves no parameter out";
    EXPECT_EQ (real (p, "bypass"), 1.0f);
}

TEST (PresetApplication, ModifiedTest)
{
    TarnwellProcessor p;
    p.loadFactoryPreset (8);
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());

    const float gain = real (p, "gain3");
    setReal (p, "gain3", gain + 0.1f);
    EXPECT_TRUE (p.isModifiedFromLoadedPreset());
    // Going back to the preset's value clears the result, so it comes from comparing values and
    // not from a flag set by the first edit.
    setReal (p, "gain3", gain);
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());

    // The tolerance is on the normalised scale: a third of a hertz at 1 kHz is too small to count, two hertz count.
    setReal (p, "freq5", 1000.0f);
    // Applies the defaults with "freq5" at exactly 1000, so that this band frequency is the one
    // being measured and the preset's reference value is known.
    p.applyPresetTree (
        [&p]
        {
            auto t = p.createDefaultPresetTree();
            t.setProperty ("freq5", 1000.0, nullptr);
            return t;
        }(),
        "Mine", true);
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());
    setReal (p, "freq5", 1000.3f);
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());
    setReal (p, "freq5", 1002.0f);
    EXPECT_TRUE (p.isModifiedFromLoadedPreset());
    // Puts the frequency back, so the next expectation can be met by the "on1" change alone.
    setReal (p, "freq5", 1000.0f);

    setReal (p, "on1", 1.0f - real (p, "on1"));
    EXPECT_TRUE (p.isModifiedFromLoadedPreset()) << "a bool change counts";
    setReal (p, "on1", 1.0f - real (p, "on1"));

    setReal (p, "output", 0.01f);
    EXPECT_TRUE (p.isModifiedFromLoadedPreset()) << "output travels with presets";
    setReal (p, "output", 0.0f);
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());

    for (const auto* id : { "bypass", "oversampling", "input", "sidechain" })
        param (p, id).setValueNotifyingHost (1.0f);
    EXPECT_FALSE (p.isModifiedFromLoadedPreset()) << "globals never count";

    // A missing entry compares against the default.
    auto loaded = p.getState().getChildWithName ("LoadedPreset");
    loaded.removeProperty ("gain2", nullptr);
    // "gain2" still holds its default from the applied tree, so losing the entry makes no
    // difference until the parameter itself moves.
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());
    setReal (p, "gain2", 1.0f);
    EXPECT_TRUE (p.isModifiedFromLoadedPreset());

    // Without a loaded preset nothing counts as moved.
    p.getState().removeChild (loaded, nullptr);
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());
    scrambleAll (p);
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());
}
