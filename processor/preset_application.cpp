/*
 * Turns presets into parameter changes and remembers which one was loaded last. A factory row is
 * laid over a full tree of defaults, and applyPresetTree sends the tree's values to the parameters
 * and then records them as the LoadedPreset child of the parameter state.
 * isModifiedFromLoadedPreset compares the live values with that record. Trees hold values in real
 * units such as Hz and dB, while the parameters are read and set in normalised 0 to 1 form, so
 * each crossing needs a conversion.
 */
#include "processor/factory_presets.h"
#include "processor/parameter_layout.h"
#include "processor/ranged_parameters.h"
#include "processor/tarnwell_processor.h"

#include <cmath>

namespace
{
// Writes one band's values into a preset tree under the band's parameter IDs.
struct PresetTreeWriter
{
    juce::ValueTree& tree;
    int band;

    void setBandValue (const char* stem, float value)
    {
        tree.setProperty (bandParamID (stem, band), (double)value, nullptr);
    }
};

} // namespace

void TarnwellProcessor::loadFactoryPreset (int index)
{
    if (index < 0 || index >= numFactoryPresets)
        return;

    const auto& row = factoryPresets[(size_t)index];
    // Starting from the defaults means that whatever a row does not set is reset, not carried over
    // from the previous sound.
    auto tree = createDefaultPresetTree();

    for (int b = 0; b < numBands; ++b)
    {
        const auto& entry = row.bands[(size_t)b];
        PresetTreeWriter writer{ tree, b };

        // '=' keeps the band wholly at its defaults, including its default on state; '-' only
        // switches it off.
        if (entry.code == '=')
            continue;
        if (entry.code == '-')
        {
            writer.setBandValue ("on", 0.0f);
            continue;
        }
        writer.setBandValue ("on", 1.0f);
        writer.setBandValue ("type", (float)factoryPresetTypeFromCode (entry.code));
        writer.setBandValue ("freq", entry.freq);
        writer.setBandValue ("gain", entry.gain);
        writer.setBandValue ("q", entry.q);
        writer.setBandValue ("slope", (float)entry.slope);
        writer.setBandValue ("tube", entry.tube);
        writer.setBandValue ("punch", entry.punch);
        // A range of 0 means no dynamics: dyn is written as off while threshold and range keep
        // their defaults. An entry with range -4 switches dyn on and writes both.
        writer.setBandValue ("dyn", ! juce::exactlyEqual (entry.range, 0.0f) ? 1.0f : 0.0f);
        if (! juce::exactlyEqual (entry.range, 0.0f))
        {
            writer.setBandValue ("thresh", entry.thresh);
            writer.setBandValue ("range", entry.range);
        }
    }
    tree.setProperty (ParamIDs::output, (double)row.outputDb, nullptr);
    applyPresetTree (tree, row.name, false);
}

// Holds every ranged parameter, the global ones included, so a loader can use hasProperty to drop
// unknown names. The global entries have no effect, as applyPresetTree skips them.
juce::ValueTree TarnwellProcessor::createDefaultPresetTree() const
{
    juce::ValueTree tree ("Preset");
    forEachRangedParameter (
        *this, [&tree] (juce::RangedAudioParameter& p)
        { tree.setProperty (p.getParameterID(), (double)p.convertFrom0to1 (p.getDefaultValue()), nullptr); });
    return tree;
}

void TarnwellProcessor::applyPresetTree (const juce::ValueTree& tree, const juce::String& name, bool isUser)
{
    auto presetValueLookup = [&tree] (juce::RangedAudioParameter& p) -> float
    {
        const auto id = p.getParameterID();
        if (isGlobalParameter (id))
            return p.getValue();
        if (tree.hasProperty (id))
            return p.convertTo0to1 ((float)(double)tree.getProperty (id));
        return p.getDefaultValue();
    };
    applyParameterValues (presetValueLookup);
    recordLoadedPreset (tree, name, isUser);
}

void TarnwellProcessor::recordLoadedPreset (const juce::ValueTree& values, const juce::String& name, bool isUser)
{
    auto& state = parameters.state;
    const auto old = state.getChildWithName ("LoadedPreset");
    // The old record goes first, because getChildWithName returns the first match and would keep
    // finding the outdated one.
    if (old.isValid())
        state.removeChild (old, nullptr);

    juce::ValueTree loaded ("LoadedPreset");
    // The properties are copied because a ValueTree is a shared reference: later edits to the
    // caller's tree would otherwise change the record.
    loaded.copyPropertiesFrom (values, nullptr);
    state.appendChild (loaded, nullptr);
    state.setProperty ("preset", name, nullptr);
    state.setProperty ("presetUser", isUser, nullptr);
}

void TarnwellProcessor::applyParameterValues (const std::function<float (juce::RangedAudioParameter&)>& lookup)
{
    forEachRangedParameter (*this,
                            [&lookup] (juce::RangedAudioParameter& p)
                            {
                                const float v = lookup (p);
                                // A stored value that is no number (from a damaged state) leaves the parameter alone.
                                if (std::isnan (v) || std::abs (v - p.getValue()) < 1e-7f)
                                    return;
                                // The gesture brackets the change so that the host can treat it as
                                // one complete edit. Unchanged parameters return earlier and send
                                // the host nothing.
                                p.beginChangeGesture();
                                p.setValueNotifyingHost (v);
                                p.endChangeGesture();
                            });
}

bool TarnwellProcessor::isModifiedFromLoadedPreset() const
{
    const auto loaded = parameters.state.getChildWithName ("LoadedPreset");
    // With no record there is nothing to differ from, so the answer is false.
    if (! loaded.isValid())
        return false;

    for (auto* p : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr || isGlobalParameter (ranged->getParameterID()))
            continue;
        const auto id = ranged->getParameterID();
        // A missing property stands for the default, the same rule applyPresetTree uses; otherwise
        // a preset with gaps would look modified right after loading.
        const float stored = loaded.hasProperty (id) ? ranged->convertTo0to1 ((float)(double)loaded.getProperty (id))
                                                     : ranged->getDefaultValue();
        // The tolerance absorbs rounding from the conversions yet stays below one step of the
        // finest controls: 0.01 dB of gain over a 36 dB range is about 0.00028.
        if (std::abs (stored - ranged->getValue()) > 1e-4f)
            return true;
    }
    return false;
}
