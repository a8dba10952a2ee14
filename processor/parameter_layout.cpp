/*
 * Builds the parameter list that the host sees, and names the parameters that presets leave alone.
 * The order of the layout.add calls is the host order, so the bands are visited in several passes:
 * main controls, dynamics for bands with default types 0 to 2, the output level, the remaining
 * band controls, then the global ones. That makes 28 + 25 + 1 + 24 + 4 = 82 parameters. The
 * default tables are indexed by band, and defaultTypes also decides in which pass a control is
 * added.
 */
#include "processor/parameter_layout.h"

#include "processor/band_model.h"

#include <cmath>
#include <memory>

namespace
{
// Indices into the list of band types. Changing an entry between the groups 0 to 2 and 3 to 4 also
// moves that band's gain, slope and dynamics parameters to other host positions.
constexpr int defaultTypes[numBands] = { 3, 1, 0, 0, 0, 2, 4 };
constexpr bool defaultOn[numBands] = { false, true, true, true, true, true, false };
constexpr float defaultFreq[numBands] = { 22.37f, 57.47f, 149.88f, 411.0f, 1047.15f, 3611.58f, 18000.0f };
// Indices into slopeChoices: the last band starts at 24 dB/oct, the others at 12 dB/oct.
constexpr int defaultSlope[numBands] = { 0, 0, 0, 0, 0, 0, 1 };
constexpr float defaultThresh[numBands] = { -24.0f, 0.0f, -35.1f, -32.3f, -23.7f, -24.0f, -24.0f };
constexpr float defaultRange[numBands] = { -6.0f, -7.4f, -6.0f, 1.9f, -7.5f, -6.0f, -6.0f };

// The 1 is JUCE's version hint, the same for every parameter here.
juce::ParameterID pid (const juce::String& id)
{
    return { id, 1 };
}

juce::AudioParameterFloatAttributes withLabel (const char* label)
{
    return juce::AudioParameterFloatAttributes().withLabel (label);
}

// Equal travel covers equal frequency ratios: position 0.5 gives 20 * sqrt(1000), about 632 Hz,
// and 200 Hz maps back to log(10) / log(1000), one third. The two functions must stay inverses, or
// a value would shift when converted there and back.
juce::NormalisableRange<float> makeFrequencyRange()
{
    return { 20.0f, 20000.0f,
             [] (float start, float end, float normalised) { return start * std::pow (end / start, normalised); },
             [] (float start, float end, float value) { return std::log (value / start) / std::log (end / start); } };
}

juce::NormalisableRange<float> makeQRange()
{
    juce::NormalisableRange<float> range (0.1f, 18.0f);
    // Puts Q 1.0 at the middle of the travel; on a linear scale it would sit at about 5%.
    range.setSkewForCentre (1.0f);
    return range;
}
} // namespace

// The output level is not in this list, so presets set it and a change to it counts as a
// modification.
bool isGlobalParameter (const juce::String& parameterId)
{
    return parameterId == ParamIDs::bypass || parameterId == ParamIDs::oversampling || parameterId == ParamIDs::input ||
           parameterId == ParamIDs::sidechain;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const auto freqRange = makeFrequencyRange();
    const auto qRange = makeQRange();
    // The parameter's value is the index, and presets store that number, so inserting or
    // reordering entries would change what stored presets select.
    const juce::StringArray slopeChoices{ "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct", "brickwall" };

    // Display names count bands from 1: band 0 gives "Band 1 Gain".
    auto prefixFor = [] (int band) { return "Band " + juce::String (band + 1) + " "; };

    auto addGainParameter = [&layout] (int band, const juce::String& prefix)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (pid (bandParamID ("gain", band)), prefix + "Gain",
                                                                 juce::NormalisableRange<float> (-18.0f, 18.0f, 0.01f),
                                                                 0.0f, withLabel ("dB")));
    };
    auto addSlopeParameter = [&layout, &slopeChoices] (int band, const juce::String& prefix)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (pid (bandParamID ("slope", band)), prefix + "Slope",
                                                                  slopeChoices, defaultSlope[band]));
    };
    // Shared by two passes, so the five controls keep the same order within a band wherever they
    // are added.
    auto addDynamicsParameters = [&layout] (int band, const juce::String& prefix)
    {
        layout.add (
            std::make_unique<juce::AudioParameterBool> (pid (bandParamID ("dyn", band)), prefix + "Dynamic", false));
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            pid (bandParamID ("thresh", band)), prefix + "Dyn Threshold",
            juce::NormalisableRange<float> (-60.0f, 0.0f, 0.1f), defaultThresh[band], withLabel ("dB")));
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            pid (bandParamID ("range", band)), prefix + "Dyn Range",
            juce::NormalisableRange<float> (-18.0f, 18.0f, 0.1f), defaultRange[band], withLabel ("dB")));
        layout.add (std::make_unique<juce::AudioParameterFloat> (pid (bandParamID ("tube", band)), prefix + "Tube",
                                                                 juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f),
                                                                 0.0f, withLabel ("%")));
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            pid (bandParamID ("punch", band)), prefix + "Transient",
            juce::NormalisableRange<float> (-100.0f, 100.0f, 0.1f), 0.0f, withLabel ("%")));
    };

    auto isCutType = [] (int t) { return t == 3 || t == 4; };

    for (int b = 0; b < numBands; ++b)
    {
        const auto prefix = prefixFor (b);
        layout.add (
            std::make_unique<juce::AudioParameterBool> (pid (bandParamID ("on", b)), prefix + "On", defaultOn[b]));
        layout.add (std::make_unique<juce::AudioParameterFloat> (pid (bandParamID ("freq", b)), prefix + "Freq",
                                                                 freqRange, defaultFreq[b], withLabel ("Hz")));
        // Each band gets one of the two here and the other in the later pass, so all bands end up
        // with both. The first band, of default type 3, has its slope here and its gain later. The
        // default type decides, not the type the user has selected.
        if (isCutType (defaultTypes[b]))
            addSlopeParameter (b, prefix);
        else
            addGainParameter (b, prefix);
        layout.add (
            std::make_unique<juce::AudioParameterFloat> (pid (bandParamID ("q", b)), prefix + "Q", qRange, 0.8f));
    }

    for (int b = 0; b < numBands; ++b)
        if (defaultTypes[b] <= 2)
            addDynamicsParameters (b, prefixFor (b));

    layout.add (std::make_unique<juce::AudioParameterFloat> (pid (ParamIDs::output), "Output",
                                                             juce::NormalisableRange<float> (-24.0f, 24.0f, 0.01f),
                                                             0.0f, withLabel ("dB")));

    // Entry t has to be the name of type t, since defaultTypes and the type numbers in presets are
    // used as indices here.
    juce::StringArray typeChoices;
    for (int t = 0; t < numBandTypes; ++t)
        typeChoices.add (bandTypeName (t));

    for (int b = 0; b < numBands; ++b)
    {
        const auto prefix = prefixFor (b);
        layout.add (std::make_unique<juce::AudioParameterChoice> (pid (bandParamID ("type", b)), prefix + "Shape",
                                                                  typeChoices, defaultTypes[b]));
        if (isCutType (defaultTypes[b]))
            addGainParameter (b, prefix);
        else
            addSlopeParameter (b, prefix);
        if (defaultTypes[b] > 2)
            addDynamicsParameters (b, prefix);
    }

    layout.add (std::make_unique<juce::AudioParameterBool> (pid (ParamIDs::bypass), "Bypass", false));
    layout.add (std::make_unique<juce::AudioParameterChoice> (pid (ParamIDs::oversampling), "Oversampling",
                                                              juce::StringArray{ "1x", "2x", "4x", "8x", "16x" }, 0));
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        pid (ParamIDs::input), "Input", juce::NormalisableRange<float> (-24.0f, 24.0f, 0.01f), 0.0f, withLabel ("dB")));
    layout.add (std::make_unique<juce::AudioParameterBool> (pid (ParamIDs::sidechain), "Sidechain", false));
    return layout;
}
