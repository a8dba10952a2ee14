/*
 * Compares the processor's parameters with the table from expectedParameters(), then probes chosen
 * mappings, raw values and the global ID check. The layout test walks the host's list and the
 * table in step, so a parameter's position matters as much as its ID. The tests that need a
 * processor each build a fresh one, so values set in one cannot reach another. The later tests
 * look parameters up by ID and so do not depend on host order.
 */
#include "expected_parameters.h"
#include "processor/parameter_layout.h"
#include "processor_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

TEST (ParameterLayout, HostOrderNamesRangesDefaultsAndLabels)
{
    TarnwellProcessor p;
    const auto& params = p.getParameters();
    const auto& expected = expectedParameters();
    // Must stop the test on a mismatch: the loop below indexes the table by host position and
    // would run past its end if the host list were longer.
    ASSERT_EQ (params.size(), (int)expected.size());

    std::set<juce::String> seen;
    for (int i = 0; i < params.size(); ++i)
    {
        const auto& e = expected[(size_t)i];
        SCOPED_TRACE (e.id.toStdString());
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), e.id) << "at host position " << i + 1;
        // insert() reports false in second when the ID is already in the set, so a duplicate fails
        // here.
        EXPECT_TRUE (seen.insert (ranged->getParameterID()).second);
        EXPECT_EQ (ranged->getName (100), e.name);
        EXPECT_EQ (ranged->getLabel(), e.label);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_FALSE (ranged->isOrientationInverted());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.minimum);
        EXPECT_FLOAT_EQ (range.end, e.maximum);
        EXPECT_FLOAT_EQ (range.interval, e.step);

        const float defaultReal = ranged->convertFrom0to1 (ranged->getDefaultValue());
        // The absolute 1e-5 keeps the tolerance above zero when the default is 0; a default of
        // 1000 gets about 0.01.
        EXPECT_NEAR (defaultReal, e.defaultValue, std::abs (e.defaultValue) * 1e-5f + 1e-5f);
        EXPECT_NEAR (ranged->getDefaultValue(), e.normalise (e.defaultValue), 1e-5);
        EXPECT_FLOAT_EQ (ranged->getValue(), ranged->getDefaultValue()) << "a fresh processor holds the defaults";

        switch (e.kind)
        {
            case ExpectedParameter::Kind::boolean:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
                EXPECT_EQ (ranged->getText (0.0f, 20), "Off");
                EXPECT_EQ (ranged->getText (1.0f, 20), "On");
                break;
            case ExpectedParameter::Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged);
                ASSERT_NE (choice, nullptr);
                EXPECT_EQ (choice->choices, e.choices);
                break;
            }
            case ExpectedParameter::Kind::linear:
            case ExpectedParameter::Kind::frequency:
            case ExpectedParameter::Kind::quality:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                for (const double x : { 0.0, 0.2, 0.5, 0.9, 1.0 })
                {
                    const double expectedReal = e.denormalise (x);
                    // convertFrom0to1 snaps to the interval, so the result may sit half a step
                    // from the unsnapped value: a step of 0.1 allows 0.05, and a step of 0 falls
                    // back to 1e-5.
                    EXPECT_NEAR (ranged->convertFrom0to1 ((float)x), expectedReal,
                                 std::abs (expectedReal) * 1e-5 + std::max (1e-5, e.step * 0.5))
                        << "mapping at " << x;
                }
                break;
        }
    }
    EXPECT_TRUE (p.getParameterTree().getSubgroups (false).isEmpty());
}

TEST (ParameterLayout, FrequencyAndQMappings)
{
    TarnwellProcessor p;
    auto& freq = param (p, "freq3");
    // Halfway is the geometric mean of the ends, sqrt (20 * 20000) = 632.456, as on a logarithmic
    // scale.
    EXPECT_NEAR (freq.convertFrom0to1 (0.5f), 632.456f, 0.01f);
    EXPECT_NEAR (freq.convertTo0to1 (632.456f), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ (freq.convertFrom0to1 (0.0f), 20.0f);
    EXPECT_NEAR (freq.convertFrom0to1 (1.0f), 20000.0f, 0.01f);
    // Values beyond the range clamp to its ends.
    EXPECT_FLOAT_EQ (freq.convertTo0to1 (50000.0f), 1.0f);
    EXPECT_FLOAT_EQ (freq.convertTo0to1 (5.0f), 0.0f);

    auto& q = param (p, "q6");
    EXPECT_NEAR (q.convertFrom0to1 (0.5f), 1.0f, 1e-5f);
    // A skew s turns position x into the proportion x^(1/s) of the range; 0.5^(1/0.2318093) is
    // about 0.05, so Q 1 lies roughly 5% of the way up.
    EXPECT_NEAR (q.getNormalisableRange().skew, 0.2318093f, 1e-6f);
    EXPECT_FALSE (q.getNormalisableRange().symmetricSkew);

    // Normalised, so 1 means the top of the range, not one unit.
    EXPECT_FLOAT_EQ (param (p, "thresh2").getDefaultValue(), 1.0f);

    // Gain snaps to hundredths, thresholds to tenths.
    EXPECT_FLOAT_EQ (param (p, "gain3").convertFrom0to1 (param (p, "gain3").convertTo0to1 (1.234f)), 1.23f);
    EXPECT_FLOAT_EQ (param (p, "thresh3").convertFrom0to1 (param (p, "thresh3").convertTo0to1 (-12.34f)), -12.3f);
}

TEST (ParameterLayout, RawValuesAreInOwnUnits)
{
    TarnwellProcessor p;
    setReal (p, "type3", 6.0f);
    setReal (p, "on3", 0.0f);
    setReal (p, "tube3", 42.5f);
    setReal (p, "oversampling", 3.0f);
    EXPECT_FLOAT_EQ (real (p, "type3"), 6.0f);
    EXPECT_FLOAT_EQ (real (p, "on3"), 0.0f);
    EXPECT_FLOAT_EQ (real (p, "tube3"), 42.5f);
    EXPECT_FLOAT_EQ (real (p, "oversampling"), 3.0f);
    // The raw value is the choice's index, not its factor: index 3 reads "8x".
    EXPECT_EQ (param (p, "oversampling").getCurrentValueAsText(), "8x");
}

TEST (ParameterLayout, GlobalParameters)
{
    for (const auto* id : { "bypass", "oversampling", "input", "sidechain" })
        EXPECT_TRUE (isGlobalParameter (id)) << id;
    // Near misses show that the match is exact: other case, a trailing space, an empty ID and a
    // mere prefix all fail.
    for (const auto* id : { "output", "Bypass", "INPUT", "bypass ", "", "on1", "gain7", "side" })
        EXPECT_FALSE (isGlobalParameter (id)) << id;
}
