/*
 * Checks the A/B comparison of the processor: one version is live in the parameters, the other is
 * stored in the state tree under "OtherVersion". switchSlot exchanges the two and flips the slot
 * letter, while copyToOtherSlot overwrites the stored one and leaves the live one alone. The tests
 * take snapshots of the parameter values and the preset information, switch, and compare what came
 * back. Where the host's view matters, a GestureRecorder is attached just before the switch, so
 * that earlier edits do not show up in its list.
 */
#include "processor/factory_presets.h"
#include "processor/parameter_layout.h"
#include "processor/tarnwell_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Records every gesture and value change the processor reports, as "begin id", "set id" and "end id".
struct GestureRecorder : juce::AudioProcessorListener
{
    // Listens from construction to destruction, so its scope decides which changes are recorded.
    // It must be destroyed before the processor it refers to.
    explicit GestureRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureRecorder() override { processor.removeListener (this); }

    // The value itself is dropped; the tests compare values separately through normalisedValues.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { add ("set", index); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add ("begin", index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add ("end", index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void add (const char* what, int index)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        events.push_back (juce::String (what) + " " + p->getParameterID());
    }

    juce::AudioProcessor& processor;
    std::vector<juce::String> events;
};

using Values = std::map<juce::String, float>;

// The framework builds a new fixture for each test, so every test starts with its own processor
// and nothing carries over from the test before.
class AbCompare : public ::testing::Test
{
protected:
    std::unique_ptr<TarnwellProcessor> processor = std::make_unique<TarnwellProcessor>();

    juce::RangedAudioParameter& param (const juce::String& id) const
    {
        auto* p = processor->parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    // Takes the value in the parameter's own unit and sends no begin or end around it, unlike the
    // full gestures expected from a switch.
    void setReal (const juce::String& id, float value) const
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    float real (const juce::String& id) const
    {
        auto& p = param (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Snapshot of the 0..1 values by ID. Two snapshots can be compared as a whole, and
    // expectedGestures takes them as its two ends.
    Values normalisedValues() const
    {
        Values values;
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }

    // The gesture sequence the host must see when the parameters go from one set of values to the other.
    std::vector<juce::String> expectedGestures (const Values& from, const Values& to) const
    {
        std::vector<juce::String> events;
        // Walks the processor's own parameter list, because the order of the events is compared
        // too, and the map would give alphabetical order.
        for (auto* p : processor->getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();
            // A smaller difference counts as no change, and that parameter must get no gesture at
            // all. If only gain3 differs, the result is "begin gain3", "set gain3", "end gain3".
            if (std::abs (to.at (id) - from.at (id)) >= 1e-7f)
                for (const char* what : { "begin", "set", "end" })
                    events.push_back (juce::String (what) + " " + id);
        }
        return events;
    }

    // A ValueTree is a shared handle, not a copy: tests that edit the returned tree rely on
    // changing the processor's own state, and a test that needs a snapshot has to call createCopy.
    juce::ValueTree state() const { return processor->getState(); }
    // Gives an invalid tree when nothing is stored; reading a property of that yields an empty
    // value.
    juce::ValueTree otherVersion() const { return state().getChildWithName ("OtherVersion"); }
    juce::String loadedPresetXml() const { return state().getChildWithName ("LoadedPreset").toXmlString(); }
    // Counts instead of looking one up, since getChildWithName returns the first match and would
    // hide a duplicate left by a switch.
    int numChildrenNamed (const juce::Identifier& type) const
    {
        int n = 0;
        for (const auto& child : state())
            n += child.hasType (type) ? 1 : 0;
        return n;
    }
};
} // namespace

// With nothing stored yet, the switch has no version to bring in: it stores the live one and
// changes the letter, so both slots start out equal.
TEST_F (AbCompare, FirstSwitchStoresTheLiveVersionAndChangesNoParameter)
{
    processor->loadFactoryPreset (3);
    setReal ("gain3", 4.5f);
    setReal ("output", -2.0f);
    const auto before = normalisedValues();
    const auto loadedBefore = loadedPresetXml();

    GestureRecorder recorder (*processor);
    processor->switchSlot();

    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (normalisedValues(), before);
    EXPECT_TRUE (processor->isSlotB());
    EXPECT_EQ (state()["ab"].toString(), "B");

    // The stored version: every non-global parameter in host order, as its real value.
    const auto other = otherVersion();
    ASSERT_TRUE (other.isValid());
    std::vector<juce::String> expectedIds;
    for (auto* p : processor->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            if (! isGlobalParameter (ranged->getParameterID()))
                expectedIds.push_back (ranged->getParameterID());
    // Stops the test on a different count, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ ((size_t)other.getNumProperties(), expectedIds.size());
    for (int i = 0; i < other.getNumProperties(); ++i)
    {
        const auto id = other.getPropertyName (i).toString();
        EXPECT_EQ (id, expectedIds[(size_t)i]);
        // The number must be held as a double, not as text or an integer.
        EXPECT_TRUE (other[id].isDouble()) << id;
        EXPECT_EQ ((float)(double)other[id], real (id)) << id;
    }
    // The real value is stored, not the normalised one.
    EXPECT_EQ ((double)other["gain3"], 4.5);

    // The stored slot's preset information sits in a child node, so it does not count among the
    // parameter properties checked above.
    const auto info = other.getChildWithName ("PresetOfOther");
    ASSERT_TRUE (info.isValid());
    EXPECT_EQ (info["preset"].toString(), getFactoryPresetName (3));
    EXPECT_FALSE ((bool)info["presetUser"]);
    EXPECT_EQ (info.getChildWithName ("LoadedPreset").toXmlString(), loadedBefore);

    // The live version keeps its own preset information.
    EXPECT_EQ (state()["preset"].toString(), getFactoryPresetName (3));
    EXPECT_EQ (loadedPresetXml(), loadedBefore);
    // gain3 and output were edited after the preset was loaded, and the switch must not make that
    // forgotten.
    EXPECT_TRUE (processor->isModifiedFromLoadedPreset());
    EXPECT_EQ (numChildrenNamed ("LoadedPreset"), 1);
    EXPECT_EQ (numChildrenNamed ("OtherVersion"), 1);
}

// Gives A and B different presets and different edits, then switches back and forth; each switch
// has to bring back the values, the preset name and the loaded preset of its slot.
TEST_F (AbCompare, DoubleSwitchBringsBackValuesAndPresetOfEachSlot)
{
    processor->loadFactoryPreset (3);
    // The preset's own values, kept so that A's two edits can be undone further down.
    const float presetGain3 = real ("gain3");
    const float presetOutput = real ("output");
    setReal ("gain3", 4.5f);
    setReal ("output", -2.0f);
    const auto versionA = normalisedValues();
    const auto loadedA = loadedPresetXml();

    processor->switchSlot(); // to B, still equal to A
    processor->loadFactoryPreset (10);
    setReal ("q4", 2.5f);
    const auto versionB = normalisedValues();
    const auto loadedB = loadedPresetXml();
    ASSERT_TRUE (processor->isModifiedFromLoadedPreset());

    {
        GestureRecorder recorder (*processor);
        processor->switchSlot(); // back to A
        // The recorder saw just this switch, so the list must hold one gesture for each parameter
        // that differs between B and A, and none for the others.
        EXPECT_EQ (recorder.events, expectedGestures (versionB, versionA));
    }
    EXPECT_FALSE (processor->isSlotB());
    EXPECT_EQ (normalisedValues(), versionA);
    EXPECT_EQ (state()["preset"].toString(), getFactoryPresetName (3));
    EXPECT_FALSE ((bool)state()["presetUser"]);
    EXPECT_EQ (loadedPresetXml(), loadedA);
    EXPECT_TRUE (processor->isModifiedFromLoadedPreset());
    {
        // The modified test compares against A's preset again: undoing A's own edits clears it.
        TarnwellProcessor check;
        // The edits are undone in a second processor restored from the saved state, so the one
        // under test still holds version A for the next switch.
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        check.setStateInformation (block.getData(), (int)block.getSize());
        auto& g = *check.parameters.getParameter ("gain3");
        auto& o = *check.parameters.getParameter ("output");
        g.setValueNotifyingHost (g.convertTo0to1 (presetGain3));
        o.setValueNotifyingHost (o.convertTo0to1 (presetOutput));
        // This holds only if the comparison uses A's preset 3; against B's preset 10, which was
        // live before the switch, the values would still count as modified.
        EXPECT_FALSE (check.isModifiedFromLoadedPreset());
    }

    // The other slot now holds B with its own preset.
    const auto info = otherVersion().getChildWithName ("PresetOfOther");
    EXPECT_EQ (info["preset"].toString(), getFactoryPresetName (10));
    EXPECT_EQ (info.getChildWithName ("LoadedPreset").toXmlString(), loadedB);

    {
        GestureRecorder recorder (*processor);
        processor->switchSlot(); // to B again
        EXPECT_EQ (recorder.events, expectedGestures (versionA, versionB));
        // Guards the line above, which two empty lists would also satisfy.
        EXPECT_FALSE (recorder.events.empty());
    }
    EXPECT_TRUE (processor->isSlotB());
    EXPECT_EQ (normalisedValues(), versionB);
    EXPECT_EQ (state()["preset"].toString(), getFactoryPresetName (10));
    EXPECT_EQ (loadedPresetXml(), loadedB);
    EXPECT_EQ (numChildrenNamed ("LoadedPreset"), 1);
    EXPECT_EQ (numChildrenNamed ("OtherVersion"), 1);
}

// A copy must replace an older stored version and leave the live slot as it is; the switch that
// follows then finds two equal versions.
TEST_F (AbCompare, CopyThenSwitchChangesNoParameter)
{
    processor->loadFactoryPreset (5);
    processor->switchSlot(); // an older stored version exists
    // Edited after the switch, so live and stored differ until the copy is made.
    setReal ("gain2", -6.0f);
    const auto live = normalisedValues();
    // A real copy is needed here: the plain handle would follow the processor's changes, and the
    // comparisons below would compare the state with itself.
    const auto stateBefore = state().createCopy();

    processor->copyToOtherSlot();
    EXPECT_TRUE (processor->isSlotB());
    EXPECT_EQ (state()["preset"], stateBefore["preset"]);
    EXPECT_EQ (loadedPresetXml(), stateBefore.getChildWithName ("LoadedPreset").toXmlString());
    EXPECT_EQ (numChildrenNamed ("OtherVersion"), 1);
    // The older stored version did not have this edit, so -6 shows that the copy replaced it.
    EXPECT_EQ ((double)otherVersion()["gain2"], -6.0);

    GestureRecorder recorder (*processor);
    processor->switchSlot();
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_EQ (normalisedValues(), live);
    // The letter changes even though no parameter moved.
    EXPECT_FALSE (processor->isSlotB());
}

// Any letter other than exactly "B" is read as slot A, so a switch from it leads to "B".
TEST_F (AbCompare, OnlyExactUpperCaseBCountsAsB)
{
    struct Case
    {
        juce::var ab;
        bool isB;
        const char* afterSwitch;
    };
    const Case cases[] = {
        { "b", false, "B" }, { juce::var(), false, "B" }, { "A", false, "B" }, { " B", false, "B" }, { "B", true, "A" }
    };

    for (const auto& c : cases)
    {
        TarnwellProcessor p;
        // A void entry stands for a state without the property at all, as opposed to one with an
        // unexpected text.
        if (c.ab.isVoid())
            p.getState().removeProperty ("ab", nullptr);
        else
            p.getState().setProperty ("ab", c.ab, nullptr);

        EXPECT_EQ (p.isSlotB(), c.isB) << c.ab.toString();
        p.switchSlot();
        EXPECT_EQ (p.getState()["ab"].toString(), c.afterSwitch) << c.ab.toString();
    }
}

// Output belongs to a version and comes back with it. The four global settings keep their live
// values through a switch and are not written into the stored version.
TEST_F (AbCompare, GlobalsNeverTravelButOutputDoes)
{
    setReal ("output", 3.0f);
    setReal ("bypass", 1.0f);
    setReal ("oversampling", 2.0f);
    processor->switchSlot(); // A stored, B live

    // Every value is changed after the switch, so anything a switch wrongly brought back from A
    // would show.
    setReal ("output", -5.0f);
    setReal ("bypass", 0.0f);
    setReal ("oversampling", 4.0f);
    setReal ("input", 6.0f);
    setReal ("sidechain", 1.0f);
    for (const char* id : { "bypass", "oversampling", "input", "sidechain" })
        EXPECT_FALSE (otherVersion().hasProperty (id)) << id;

    GestureRecorder recorder (*processor);
    processor->switchSlot(); // back to A
    // The list is compared whole: output is the one parameter that may move, although bypass and
    // oversampling also differ from what they were in A.
    EXPECT_EQ (recorder.events, (std::vector<juce::String>{ "begin output", "set output", "end output" }));
    EXPECT_FLOAT_EQ (real ("output"), 3.0f);
    // A was left with bypass at 1, but the value set in B stays.
    EXPECT_EQ (real ("bypass"), 0.0f);
    EXPECT_EQ (real ("oversampling"), 4.0f);
    EXPECT_EQ (real ("input"), 6.0f);
    EXPECT_EQ (real ("sidechain"), 1.0f);
    // Checked again because the stored version is now B, written by the second switch.
    for (const char* id : { "bypass", "oversampling", "input", "sidechain" })
        EXPECT_FALSE (otherVersion().hasProperty (id)) << id;
}

// Edits the stored version by hand to mimic a state with foreign, missing and out-of-range
// entries, and checks that the switch applies just what belongs to a version.
TEST_F (AbCompare, StoredVersionFromARestoredStateCannotMoveGlobals)
{
    // Creates a stored version to edit; the handle taken next changes the processor's own tree.
    processor->copyToOtherSlot();
    auto other = otherVersion();
    other.setProperty ("bypass", 1.0, nullptr);
    other.setProperty ("input", 12.0, nullptr);
    other.removeProperty ("gain3", nullptr);
    other.setProperty ("gain4", 40.0, nullptr); // out of range: clamped
    // Set after the copy, so the live value differs from the one that was removed from the stored
    // version.
    setReal ("gain3", 2.0f);

    processor->switchSlot();
    EXPECT_EQ (real ("bypass"), 0.0f);
    EXPECT_EQ (real ("input"), 0.0f);
    EXPECT_FLOAT_EQ (real ("gain3"), 2.0f); // missing from the stored version: left alone
    // The stored 40 ends at the parameter's upper limit of 18.
    EXPECT_FLOAT_EQ (real ("gain4"), 18.0f);
}

// Preset information may be missing in one slot and present in the other. A switch must then clear
// it from the live state, not leave the name of the other slot's preset behind.
TEST_F (AbCompare, PresetInformationFollowsItsSlot)
{
    // The loaded preset file was deleted: no preset information at the time of the copy.
    auto s = state();
    // These edits go through the shared handle, so they change the processor's state directly.
    s.removeProperty ("preset", nullptr);
    s.removeProperty ("presetUser", nullptr);
    s.removeChild (s.getChildWithName ("LoadedPreset"), nullptr);
    processor->copyToOtherSlot();
    // The property is written even when there is no preset, so the stored node still exists for
    // this slot.
    EXPECT_TRUE (otherVersion().getChildWithName ("PresetOfOther").hasProperty ("preset"));

    processor->loadFactoryPreset (2);
    processor->switchSlot();
    EXPECT_EQ (state()["preset"].toString(), "");
    EXPECT_FALSE ((bool)state()["presetUser"]);
    EXPECT_EQ (numChildrenNamed ("LoadedPreset"), 0);
    // With no loaded preset there is nothing to compare against, so the state does not count as
    // modified.
    EXPECT_FALSE (processor->isModifiedFromLoadedPreset());
    EXPECT_EQ (otherVersion().getChildWithName ("PresetOfOther")["preset"].toString(), getFactoryPresetName (2));

    // The same once more after the state went through a saved block.
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    TarnwellProcessor restored;
    restored.setStateInformation (block.getData(), (int)block.getSize());
    // Two switches return to the starting slot, so the empty preset information has to survive
    // being stored and fetched again.
    restored.switchSlot();
    restored.switchSlot();
    EXPECT_EQ (restored.getState()["preset"].toString(), "");
    EXPECT_FALSE ((bool)restored.getState()["presetUser"]);

    // A stored version without preset information leaves the state without any.
    processor->switchSlot(); // live: preset 2
    // Removes the whole node, unlike the earlier case, where it was there with an empty preset.
    otherVersion().removeChild (otherVersion().getChildWithName ("PresetOfOther"), nullptr);
    processor->switchSlot();
    // Here the properties must be gone altogether; an empty text would not be enough.
    EXPECT_FALSE (state().hasProperty ("preset"));
    EXPECT_FALSE (state().hasProperty ("presetUser"));
    EXPECT_EQ (numChildrenNamed ("LoadedPreset"), 0);
    EXPECT_EQ (otherVersion().getChildWithName ("PresetOfOther")["preset"].toString(), getFactoryPresetName (2));
}

// Saves with B live and A stored, then loads into a new processor: both versions, the slot letter
// and both presets must arrive, and a switch there must still bring back A.
TEST_F (AbCompare, BothSlotsSurviveTheSavedState)
{
    processor->loadFactoryPreset (7);
    setReal ("freq2", 250.0f);
    const auto versionA = normalisedValues();
    processor->switchSlot();
    processor->loadFactoryPreset (12);
    setReal ("output", 1.25f);
    const auto versionB = normalisedValues();

    juce::MemoryBlock block;
    processor->getStateInformation (block);
    TarnwellProcessor restored;
    restored.setStateInformation (block.getData(), (int)block.getSize());

    const auto state = restored.getState();
    EXPECT_TRUE (restored.isSlotB());
    EXPECT_EQ (state["preset"].toString(), getFactoryPresetName (12));
    EXPECT_FALSE ((bool)state["presetUser"]);
    EXPECT_EQ (state.getChildWithName ("OtherVersion").toXmlString(), otherVersion().toXmlString());
    EXPECT_EQ (state.getChildWithName ("LoadedPreset").toXmlString(), loadedPresetXml());
    EXPECT_TRUE (restored.isModifiedFromLoadedPreset());

    // The fixture's normalisedValues reads its own processor only, so the restored one needs this
    // counterpart.
    auto valuesOf = [] (juce::AudioProcessor& p)
    {
        Values values;
        for (auto* param : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    };
    // The live version has to come back exactly.
    EXPECT_EQ (valuesOf (restored), versionB);

    restored.switchSlot();
    EXPECT_FALSE (restored.isSlotB());
    // A's values were saved as real numbers and are converted back to 0..1 by the switch, so a
    // tiny rounding difference is accepted.
    for (const auto& [id, value] : versionA)
        EXPECT_NEAR (valuesOf (restored).at (id), value, 1e-6f) << id;
    EXPECT_EQ (restored.getState()["preset"].toString(), getFactoryPresetName (7));
    // The freq2 edit made in A must still count as a change to preset 7.
    EXPECT_TRUE (restored.isModifiedFromLoadedPreset());
}
