/*
 * Checks what a host learns from the processor without running audio: its fixed answers, its buses
 * and accepted channel layouts, and the contents of a new instance. The tests build their own
 * processors and share no fixture, so they do not depend on each other or on their order. The
 * small layout functions assemble the bus arrangements that the bus tests offer to the processor.
 */
#include "processor_test_helpers.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout layout (Set in, Set out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

// The sidechain goes in second, so it is input bus 1, the position at which the tests below ask
// for it.
juce::AudioProcessor::BusesLayout layout (Set in, Set out, Set sidechain)
{
    auto l = layout (in, out);
    l.inputBuses.add (sidechain);
    return l;
}
} // namespace

TEST (ProcessorObject, FixedAnswers)
{
    TarnwellProcessor p;
    EXPECT_EQ (p.getName(), "Quillory");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());

    auto* bypass = p.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, p.parameters.getParameter ("bypass"));
    // Indexes start at 0, so 78 parameters come before the bypass. A host may address parameters
    // by index, so a new one placed ahead of it would shift this number.
    EXPECT_EQ (bypass->getParameterIndex(), 78);

    // Program calls change nothing, whatever the index.
    setReal (p, "gain3", 4.0f);
    // A ValueTree is a handle to shared data. Without createCopy() both sides of the later
    // comparison would be the same tree and the check could not fail.
    const auto before = p.getState().createCopy();
    // Covers the one existing program, the first index past it and values far outside, including a
    // negative one.
    for (const int index : { -1, 0, 1, 7, 1000 })
    {
        p.setCurrentProgram (index);
        p.changeProgramName (index, "renamed");
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getProgramName (index), "");
        EXPECT_EQ (p.getNumPrograms(), 1);
    }
    EXPECT_TRUE (p.getState().isEquivalentTo (before));
    EXPECT_FLOAT_EQ (real (p, "gain3"), 4.0f);
}

TEST (ProcessorObject, CreatedThroughTheEntryFunction)
{
    // The entry function hands over ownership, so the pointer is wrapped at once.
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (dynamic_cast<TarnwellProcessor*> (p.get()), nullptr);
    EXPECT_EQ (p->getParameters().size(), 82);

    // The caller owns the editor as well. It is declared after the processor and so destroyed
    // first, as an editor must not outlive its processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), p.get());
}

TEST (ProcessorObject, Buses)
{
    TarnwellProcessor p;
    ASSERT_EQ (p.getBusCount (true), 2);
    ASSERT_EQ (p.getBusCount (false), 1);

    const auto* input = p.getBus (true, 0);
    const auto* sidechain = p.getBus (true, 1);
    const auto* output = p.getBus (false, 0);
    EXPECT_EQ (input->getName(), "Input");
    EXPECT_EQ (sidechain->getName(), "Sidechain");
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (input->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (output->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (sidechain->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE (input->isEnabled());
    EXPECT_TRUE (output->isEnabled());
    // The sidechain has a stereo layout ready but is off, so the channel totals below count 2
    // inputs and not 4.
    EXPECT_FALSE (sidechain->isEnabled());
    EXPECT_FALSE (sidechain->isEnabledByDefault());
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);

    // The sidechain can be switched on by a host.
    auto stereoWithSidechain = layout (Set::stereo(), Set::stereo(), Set::mono());
    EXPECT_TRUE (p.setBusesLayout (stereoWithSidechain));
    EXPECT_TRUE (p.getBus (true, 1)->isEnabled());
    // Two main channels and one from the mono sidechain.
    EXPECT_EQ (p.getTotalNumInputChannels(), 3);
}

TEST (ProcessorObject, BusLayouts)
{
    struct Case
    {
        const char* what;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };
    const Set none = Set::disabled();
    // The cases add up to one rule: the main input and output must both be mono or both be stereo,
    // and the sidechain may be off, mono or stereo whatever the main width is. The last case shows
    // that a valid sidechain does not rescue a mismatch of the main buses.
    const Case cases[] = {
        { "mono in, mono out", layout (Set::mono(), Set::mono()), true },
        { "stereo in, stereo out", layout (Set::stereo(), Set::stereo()), true },
        { "mono in, stereo out", layout (Set::mono(), Set::stereo()), false },
        { "stereo in, mono out", layout (Set::stereo(), Set::mono()), false },
        { "5.1 in and out", layout (Set::create5point1(), Set::create5point1()), false },
        { "stereo in, 5.1 out", layout (Set::stereo(), Set::create5point1()), false },
        { "no input", layout (none, Set::stereo()), false },
        { "no output", layout (Set::stereo(), none), false },
        { "nothing at all", layout (none, none), false },
        { "LCR in and out", layout (Set::createLCR(), Set::createLCR()), false },
        { "stereo with mono sidechain", layout (Set::stereo(), Set::stereo(), Set::mono()), true },
        { "stereo with stereo sidechain", layout (Set::stereo(), Set::stereo(), Set::stereo()), true },
        { "mono with stereo sidechain", layout (Set::mono(), Set::mono(), Set::stereo()), true },
        { "stereo with disabled sidechain", layout (Set::stereo(), Set::stereo(), none), true },
        { "stereo with LCR sidechain", layout (Set::stereo(), Set::stereo(), Set::createLCR()), false },
        { "stereo with quad sidechain", layout (Set::stereo(), Set::stereo(), Set::quadraphonic()), false },
        { "mono in, stereo out, mono sidechain", layout (Set::mono(), Set::stereo(), Set::mono()), false },
    };

    TarnwellProcessor p;
    for (const auto& c : cases)
    {
        EXPECT_EQ (p.isBusesLayoutSupported (c.layout), c.accepted) << c.what;
        // checkBusesLayoutSupported() also demands as many buses as the processor has, two in and
        // one out. Layouts without a sidechain therefore get a disabled one added; otherwise they
        // would be refused for the count and not for the channels.
        if (c.layout.inputBuses.size() == 2)
            EXPECT_EQ (p.checkBusesLayoutSupported (c.layout), c.accepted) << c.what;
        else
            EXPECT_EQ (p.checkBusesLayoutSupported (layout (c.layout.inputBuses[0], c.layout.outputBuses[0], none)),
                       c.accepted)
                << c.what << ", with a disabled sidechain";
    }

    // An accepted layout can be applied; a refused one leaves the current layout.
    EXPECT_TRUE (p.setBusesLayout (layout (Set::mono(), Set::mono(), none)));
    EXPECT_EQ (p.getTotalNumOutputChannels(), 1);
    EXPECT_FALSE (p.setBusesLayout (layout (Set::mono(), Set::stereo(), none)));
    // Still the mono layout applied before. A half-applied refusal would show as two output
    // channels.
    EXPECT_EQ (p.getMainBusNumInputChannels(), 1);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 1);
}

TEST (ProcessorObject, FreshInstance)
{
    TarnwellProcessor p;
    const auto state = p.getState();
    EXPECT_EQ (state.getType().toString(), "Tarnwell");
    EXPECT_EQ (state.getProperty ("pen").toString(), "blue");
    EXPECT_EQ (state.getProperty ("ab").toString(), "A");
    EXPECT_EQ (state.getProperty ("preset").toString(), "Clean Page");
    // A property that is absent also converts to false, so its presence is checked first.
    ASSERT_TRUE (state.hasProperty ("presetUser"));
    EXPECT_FALSE ((bool)state.getProperty ("presetUser"));
    EXPECT_FALSE (state.hasProperty ("editorWidth"));
    EXPECT_TRUE (state.getChildWithName ("LoadedPreset").isValid());
    // This child appears only once something is put in the other slot.
    EXPECT_FALSE (state.getChildWithName ("OtherVersion").isValid());
    EXPECT_FALSE (p.isModifiedFromLoadedPreset());

    const auto doodles = state.getChildWithName ("Doodles");
    ASSERT_TRUE (doodles.isValid());
    EXPECT_EQ (doodles.getNumChildren(), 1);
    EXPECT_TRUE (doodles.getChild (0).hasType ("Line"));

    int paramChildren = 0;
    // The state also holds children such as LoadedPreset and Doodles, so only those of type PARAM
    // are counted, one for each of the 82 parameters.
    for (const auto& child : state)
        if (child.hasType ("PARAM"))
            ++paramChildren;
    EXPECT_EQ (paramChildren, 82);

    // Clean Page holds the defaults.
    for (auto* parameter : p.getParameters())
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (40);

    // Nothing is prepared before the host asks.
    EXPECT_EQ (p.currentSampleRate.load(), 44100.0);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_EQ (p.soloBand.load(), -1);
    for (const auto& peak : p.inputPeak)
        EXPECT_EQ (peak.load(), 0.0f);
    for (const auto& gain : p.bandDynGainDb)
        EXPECT_EQ (gain.load(), 0.0f);
    EXPECT_EQ (p.analyserFifo.getTotalSize(), 16384);
    EXPECT_EQ (p.analyserFifo.getNumReady(), 0);
}

// Each processor keeps its own state.
TEST (ProcessorObject, InstancesAreIndependent)
{
    TarnwellProcessor a, b;
    setReal (a, "freq5", 5000.0f);
    a.getState().setProperty ("pen", "black", nullptr);
    // The default of freq5 is stored as the nearest float, about 1047.150146, hence the margin.
    // Both checks read b after only a was changed, so data shared between instances would show
    // here.
    EXPECT_NEAR (real (b, "freq5"), 1047.15f, 0.01f);
    EXPECT_EQ (b.getState().getProperty ("pen").toString(), "blue");
}
