/*
 * Sends a saved plug-in state through instances of the same plug-in and checks that it comes out
 * as it went in. The first instance supplies the state, which is then edited by hand to look like
 * a session with version B live and version A stored. The second takes the edited tree and the
 * third takes the second's raw host block, so a loss in either trip shows as a difference between
 * trees.
 */
#include "host_state.h"
#include "vst3_host.h"

#include <gtest/gtest.h>

#include <memory>

TEST (PresetsHost, BothSlotsAndPresetInformationTravelThroughTheHostState)
{
    Vst3Host host;
    auto first = host.createInstance();
    auto second = host.createInstance();
    auto third = host.createInstance();
    ASSERT_TRUE (first != nullptr && second != nullptr && third != nullptr);

    auto* gain3 = parameterNamed (*first, "Band 3 Gain");
    ASSERT_NE (gain3, nullptr);
    // On the gain range of -18 to 18 dB, 0.75 is 9 dB, well apart from the -4.5 dB given to the
    // stored version, so a mix-up of the two would show.
    gain3->setValueNotifyingHost (0.75f);

    auto state = savedTree (*first);
    ASSERT_NE (state, nullptr);
    ASSERT_EQ (state->getTagName(), "Tarnwell");

    // A session saved while B was live: the stored A version carries a user preset of its own.
    state->setAttribute ("ab", "B");
    state->setAttribute ("preset", "Clean Page");
    state->setAttribute ("presetUser", 0);
    auto* other = state->createNewChildElement ("OtherVersion");
    for (auto* param : state->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = param->getStringAttribute ("id");
        // These four ids stay out of the stored version, which holds the remaining parameters as
        // attributes instead of PARAM children.
        if (id != "bypass" && id != "oversampling" && id != "input" && id != "sidechain")
            other->setAttribute (id, id == "gain3" ? -4.5 : param->getDoubleAttribute ("value"));
    }
    auto* info = other->createNewChildElement ("PresetOfOther");
    info->setAttribute ("preset", "My Mix");
    info->setAttribute ("presetUser", 1);
    auto* loaded = info->createNewChildElement ("LoadedPreset");
    loaded->setAttribute ("gain3", -4.5);

    restoreTree (*second, *state);
    EXPECT_NEAR (parameterNamed (*second, "Band 3 Gain")->getValue(), 0.75f, 1e-6f);

    const auto restored = savedTree (*second);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getStringAttribute ("ab"), "B");
    EXPECT_EQ (restored->getStringAttribute ("preset"), "Clean Page");
    ASSERT_NE (restored->getChildByName ("OtherVersion"), nullptr);
    // The search covers direct children, so the LoadedPreset nested inside OtherVersion cannot
    // satisfy it.
    ASSERT_NE (restored->getChildByName ("LoadedPreset"), nullptr);
    EXPECT_EQ (restored->getChildByName ("OtherVersion")->toString(), other->toString());
    EXPECT_EQ (restored->getChildByName ("LoadedPreset")->toString(),
               state->getChildByName ("LoadedPreset")->toString());

    // A second trip through the host changes nothing at all.
    juce::MemoryBlock hostBlock;
    second->getStateInformation (hostBlock);
    third->setStateInformation (hostBlock.getData(), (int)hostBlock.getSize());
    const auto again = savedTree (*third);
    ASSERT_NE (again, nullptr);
    // With false, the order of attributes counts too.
    EXPECT_TRUE (again->isEquivalentTo (restored.get(), false));
    EXPECT_NEAR (parameterNamed (*third, "Band 3 Gain")->getValue(), 0.75f, 1e-6f);
}
