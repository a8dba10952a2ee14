/*
 * Hosts the plug-in with its second input bus enabled and checks whether a dynamic band follows
 * that bus or its own input. The rig sets up one band through host parameters, prepares the
 * instance and then feeds constant levels, so the last output sample shows the settled gain. The
 * tests differ in the Sidechain parameter. Processing state carries over from one run to the next,
 * which lets the first test also check that the band recovers.
 */
#include "vst3_host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

// The fatal assertion returns from this helper alone, so the caller carries on after a missing
// name.
void setNormalised (juce::AudioPluginInstance& instance, const juce::String& name, float value)
{
    auto* p = findParameter (instance, name);
    ASSERT_NE (p, nullptr) << name;
    p->setValueNotifyingHost (value);
}

struct HostedDynamicBand
{
    // Declared before the instance, so the host is destroyed after it.
    Vst3Host host;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    // A low shelf at 0 dB whose dynamic gain (threshold -24 dB, range -6 dB) may follow the sidechain.
    explicit HostedDynamicBand (bool sidechainOn)
    {
        juce::String error;
        instance = host.createInstance (48000.0, 512, &error);
        if (instance == nullptr)
        {
            // A constructor cannot use the ASSERT macros, so the instance stays null and the tests
            // check it.
            ADD_FAILURE() << error;
            return;
        }

        auto layout = instance->getBusesLayout();
        EXPECT_EQ (layout.inputBuses.size(), 2);
        if (layout.inputBuses.size() < 2)
            return;
        // The bus layout has to be settled before prepareToPlay; two stereo inputs make the four
        // channels that run expects.
        layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
        EXPECT_TRUE (instance->setBusesLayout (layout));
        EXPECT_TRUE (instance->getBus (true, 1)->isEnabled());

        for (int b = 1; b <= 7; ++b)
            setNormalised (*instance, "Band " + juce::String (b) + " On", 0.0f);
        // Index 1 of the eight shapes, low shelf, which acts on the constant signal used here.
        setNormalised (*instance, "Band 1 Shape", 1.0f / 7.0f);
        setNormalised (*instance, "Band 1 Gain", 0.5f);
        setNormalised (*instance, "Band 1 Dynamic", 1.0f);
        // Thresholds span -60 to 0 dB, so -24 dB is 36 / 60 = 0.6; the range spans -18 to 18 dB,
        // so -6 dB is 12 / 36, a third.
        setNormalised (*instance, "Band 1 Dyn Threshold", (60.0f - 24.0f) / 60.0f);
        setNormalised (*instance, "Band 1 Dyn Range", (18.0f - 6.0f) / 36.0f);
        setNormalised (*instance, "Band 1 On", 1.0f);
        setNormalised (*instance, "Oversampling", 0.0f);
        setNormalised (*instance, "Sidechain", sidechainOn ? 1.0f : 0.0f);

        instance->prepareToPlay (48000.0, 512);
    }

    // Processes blocks of a constant main input and a constant sidechain; returns the last main output sample.
    float run (int numBlocks, float mainLevel, float sidechainLevel)
    {
        juce::AudioBuffer<float> buffer (instance->getTotalNumInputChannels(), 512);
        EXPECT_EQ (buffer.getNumChannels(), 4);
        juce::MidiBuffer midi;
        for (int block = 0; block < numBlocks; ++block)
        {
            // Processing is in place, so the inputs are refilled before each block.
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), ch < 2 ? mainLevel : sidechainLevel,
                                                   512);
            instance->processBlock (buffer, midi);
        }
        EXPECT_NEAR (buffer.getSample (0, 511), buffer.getSample (1, 511), 1.0e-6f);
        return buffer.getSample (0, 511);
    }
};
} // namespace

TEST (HostSidechain, LoudSidechainPullsADynamicBandDown)
{
    const float main = 0.02f; // -34 dB, below the threshold
    const float side = 0.5f;  // -6 dB, 18 dB above it
    // About 95 percent of the -6 dB range, which is -5.70 dB, takes 0.02 down to about 0.0104.
    const float pulled = main * std::pow (10.0f, -6.0f * (1.0f - std::exp (-3.0f)) / 20.0f);

    HostedDynamicBand rig (true);
    ASSERT_NE (rig.instance, nullptr);
    // 100 blocks of 512 samples last about 1.07 s at 48 kHz, time for the gain to settle before it
    // is read.
    EXPECT_NEAR (rig.run (100, main, 0.0f), main, 1.0e-4f);
    EXPECT_NEAR (rig.run (100, main, side), pulled, 1.0e-4f);
    EXPECT_NEAR (rig.run (100, main, 0.0f), main, 1.0e-4f);
}

TEST (HostSidechain, SidechainSwitchedOffLeavesTheBandOnItsOwnInput)
{
    HostedDynamicBand rig (false);
    ASSERT_NE (rig.instance, nullptr);
    // The sidechain is as loud as in the test above, but the band's own input at -34 dB stays
    // under the threshold, so the level must not move.
    EXPECT_NEAR (rig.run (100, 0.02f, 0.5f), 0.02f, 1.0e-4f);
}
