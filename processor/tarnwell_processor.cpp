/*
 * Builds the processor, answers the host's questions about it and turns raw parameter values into
 * band settings. The constructor looks up the parameters' atomics once and then puts in the
 * starting state: pen, A/B slot, factory preset 0 and a drawing. getBandSettings reads those
 * atomics through the stored pointers, so it works only after that lookup. Limits by band type are
 * applied there, so its callers get values that fit the type.
 */
#include "processor/tarnwell_processor.h"

#include "editor/tarnwell_editor.h"
#include "processor/parameter_layout.h"

namespace
{
bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

// The tag "Tarnwell" given to the parameter state becomes the root tag of the saved XML, and
// setStateInformation accepts no other name. The sidechain bus starts disabled.
TarnwellProcessor::TarnwellProcessor() :
    juce::AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                              .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)),
    parameters (*this, nullptr, "Tarnwell", createParameterLayout())
{
    for (int b = 0; b < numBands; ++b)
    {
        // An ID missing from the layout gives a null pointer here, and getBandSettings loads
        // without a null check, so these stems must match createParameterLayout.
        auto raw = [this, b] (const char* stem) { return parameters.getRawParameterValue (bandParamID (stem, b)); };
        auto& v = bandValues[(size_t)b];
        v.type = raw ("type");
        v.on = raw ("on");
        v.freq = raw ("freq");
        v.q = raw ("q");
        v.gain = raw ("gain");
        v.slope = raw ("slope");
        v.dyn = raw ("dyn");
        v.thresh = raw ("thresh");
        v.range = raw ("range");
        v.tube = raw ("tube");
        v.punch = raw ("punch");
    }
    globalValues.output = parameters.getRawParameterValue (ParamIDs::output);
    globalValues.bypass = parameters.getRawParameterValue (ParamIDs::bypass);
    globalValues.oversampling = parameters.getRawParameterValue (ParamIDs::oversampling);
    globalValues.input = parameters.getRawParameterValue (ParamIDs::input);
    globalValues.sidechain = parameters.getRawParameterValue (ParamIDs::sidechain);

    // The same values that setStateInformation puts in when a restored state lacks them.
    parameters.state.setProperty ("pen", "blue", nullptr);
    parameters.state.setProperty ("ab", "A", nullptr);
    loadFactoryPreset (0);
    addDefaultDrawing();
}

TarnwellProcessor::~TarnwellProcessor() = default;

const juce::String TarnwellProcessor::getName() const
{
    return "Quillory";
}
void TarnwellProcessor::releaseResources() {}
double TarnwellProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool TarnwellProcessor::acceptsMidi() const
{
    return false;
}
bool TarnwellProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorParameter* TarnwellProcessor::getBypassParameter() const
{
    return parameters.getParameter (ParamIDs::bypass);
}

juce::AudioProcessorEditor* TarnwellProcessor::createEditor()
{
    return new TarnwellEditor (*this);
}
bool TarnwellProcessor::hasEditor() const
{
    return true;
}
int TarnwellProcessor::getNumPrograms()
{
    return 1;
}
int TarnwellProcessor::getCurrentProgram()
{
    return 0;
}
void TarnwellProcessor::setCurrentProgram (int) {}
const juce::String TarnwellProcessor::getProgramName (int)
{
    return {};
}
void TarnwellProcessor::changeProgramName (int, const juce::String&) {}

bool TarnwellProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    if (! isMonoOrStereo (mainOut))
        return false;

    // A layout may come without a sidechain bus, and a disabled one is fine too.
    if (layouts.inputBuses.size() > 1)
    {
        const auto& sidechain = layouts.inputBuses.getReference (1);
        if (! sidechain.isDisabled() && ! isMonoOrStereo (sidechain))
            return false;
    }
    // No conversion between mono and stereo: the input must equal the output, which was checked
    // above.
    return layouts.getMainInputChannelSet() == mainOut;
}

BandSettings TarnwellProcessor::getBandSettings (int bandIndex) const
{
    const auto& v = bandValues[(size_t)bandIndex];
    BandSettings s;

    // A choice parameter's atomic holds its index as a float; the limit keeps the cast inside the
    // enum.
    s.type = static_cast<BandType> (juce::jlimit (0, numBandTypes - 1, static_cast<int> (v.type->load())));
    s.on = v.on->load() > 0.5f;
    s.freq = v.freq->load();
    s.q = clampQForType (s.type, v.q->load());
    s.gainDb = usesGain (s.type) ? v.gain->load() : 0.0f;

    const int slope = juce::jlimit (0, 4, static_cast<int> (v.slope->load()));
    s.brickwall = isCut (s.type) && slope == static_cast<int> (SlopeChoice::brickwall);
    // A cut runs one stage more than its slope index, so index 1 gives 2 stages; brickwall takes
    // maxBandStages.
    s.stages = ! isCut (s.type) ? 1 : (s.brickwall ? maxBandStages : slope + 1);

    if (hasDetectorStages (s.type))
    {
        s.dyn = v.dyn->load() > 0.5f;
        s.threshDb = v.thresh->load();
        s.rangeDb = v.range->load();
        // Scaled to a fraction: 50 becomes 0.5.
        s.tube = v.tube->load() * 0.01f;
        s.punch = v.punch->load() * 0.01f;
    }
    return s;
}

void TarnwellProcessor::loadCleanPage()
{
    loadFactoryPreset (0);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarnwellProcessor();
}
