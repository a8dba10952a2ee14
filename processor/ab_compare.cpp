/*
 * Keeps two versions of the non-global parameters: the live one in the parameters themselves, the
 * other in the state tree as "OtherVersion". Copying overwrites the stored version with the live
 * one, while switching trades the two and flips "ab". Each stored record also carries its preset's
 * name, user flag and "LoadedPreset" tree, so these travel with the values.
 */
#include "processor/parameter_layout.h"
#include "processor/ranged_parameters.h"
#include "processor/tarnwell_processor.h"

namespace
{
// The live version as it is stored in the other slot: its values plus the preset it came from.
juce::ValueTree makeSlotRecord (const juce::ValueTree& snapshot, const juce::ValueTree& state)
{
    // A ValueTree is a handle to shared data, so this adds to the caller's own tree; both callers
    // pass a new snapshot.
    auto record = snapshot;
    juce::ValueTree presetInfo ("PresetOfOther");
    presetInfo.setProperty ("preset", state.getProperty ("preset"), nullptr);
    presetInfo.setProperty ("presetUser", state.getProperty ("presetUser"), nullptr);

    const auto loaded = state.getChildWithName ("LoadedPreset");
    // A node can have only one parent and the original stays in the state, hence the copy.
    if (loaded.isValid())
        presetInfo.appendChild (loaded.createCopy(), nullptr);

    record.appendChild (presetInfo, nullptr);
    return record;
}

void removeChildNamed (juce::ValueTree& state, const juce::Identifier& type)
{
    const auto child = state.getChildWithName (type);
    if (child.isValid())
        state.removeChild (child, nullptr);
}
} // namespace

bool TarnwellProcessor::isSlotB() const
{
    return parameters.state.getProperty ("ab").toString() == "B";
}

juce::ValueTree TarnwellProcessor::snapshotBandParameters() const
{
    juce::ValueTree snapshot ("OtherVersion");
    forEachRangedParameter (*this,
                            [&snapshot] (juce::RangedAudioParameter& p)
                            {
                                // Stored in the parameter's own units; switchSlot converts back to
                                // 0 to 1.
                                if (! isGlobalParameter (p.getParameterID()))
                                    snapshot.setProperty (p.getParameterID(), (double)p.convertFrom0to1 (p.getValue()),
                                                          nullptr);
                            });
    return snapshot;
}

void TarnwellProcessor::copyToOtherSlot()
{
    auto& state = parameters.state;
    removeChildNamed (state, "OtherVersion");
    state.appendChild (makeSlotRecord (snapshotBandParameters(), state), nullptr);
}

void TarnwellProcessor::switchSlot()
{
    auto& state = parameters.state;
    const auto other = state.getChildWithName ("OtherVersion");
    // Taken first, because the steps below change the preset properties, "LoadedPreset" and
    // parameter values it records.
    const auto live = makeSlotRecord (snapshotBandParameters(), state);

    removeChildNamed (state, "LoadedPreset");

    if (other.isValid())
    {
        const auto presetInfo = other.getChildWithName ("PresetOfOther");
        if (presetInfo.isValid())
        {
            state.setProperty ("preset", presetInfo.getProperty ("preset"), nullptr);
            state.setProperty ("presetUser", presetInfo.getProperty ("presetUser"), nullptr);
            const auto loaded = presetInfo.getChildWithName ("LoadedPreset");
            if (loaded.isValid())
                state.appendChild (loaded.createCopy(), nullptr);
        }
        else
        {
            // A record without preset details must not inherit the name of the version being left.
            state.removeProperty ("preset", nullptr);
            state.removeProperty ("presetUser", nullptr);
        }
    }
    else
    {
        // With nothing stored yet, the live version stays and its record fills the other slot, so
        // both start alike.
        const auto loaded = live.getChildWithName ("PresetOfOther").getChildWithName ("LoadedPreset");
        if (loaded.isValid())
            state.appendChild (loaded.createCopy(), nullptr);
    }

    if (other.isValid())
    {
        auto slotValueLookup = [&other] (juce::RangedAudioParameter& p) -> float
        {
            const auto id = p.getParameterID();
            // A parameter the record lacks keeps its current value.
            if (! isGlobalParameter (id) && other.hasProperty (id))
                return p.convertTo0to1 ((float)(double)other.getProperty (id));
            return p.getValue();
        };
        applyParameterValues (slotValueLookup);
        // Removed before the live record is added, so the two never stand side by side.
        state.removeChild (other, nullptr);
    }

    state.appendChild (live, nullptr);
    state.setProperty ("ab", isSlotB() ? "A" : "B", nullptr);
}
