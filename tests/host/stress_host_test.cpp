// The plug-in under load from three threads at once, as a busy host drives it: automation from one thread,
// processBlock on an audio thread, state save and restore and editor open and close on the message thread.
// QUILLORY_STRESS_SECONDS sets the length of the run (default 3).
#include "host_state.h"
#include "private_display.h"
#include "vst3_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <thread>

namespace
{
// Text that is not a number reads as 0 and is raised to the 0.1 s minimum.
double stressSeconds()
{
    if (const char* text = std::getenv ("QUILLORY_STRESS_SECONDS"))
        return juce::jmax (0.1, juce::String (text).getDoubleValue());
    return 3.0;
}

// Dispatches what is pending on the message thread: timers, repaints, window events, async calls.
void dispatchPendingMessages (double maxMilliseconds)
{
    // Returns early once the queue is empty. The deadline is checked between messages, so one slow
    // message can overrun it.
    const auto end = juce::Time::getMillisecondCounterHiRes() + maxMilliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end && juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Two saved plug-in states hold the same: parameter values alike within float precision (a restore goes through
// each parameter's normalised value), everything else alike as text.
void expectSameState (juce::XmlElement& actual, juce::XmlElement& expected)
{
    // Moves the parameters out of the tree into a map, so that the text comparison at the end sees
    // just the rest. Both trees passed in lose their PARAM children.
    auto takeParameters = [] (juce::XmlElement& xml)
    {
        std::map<juce::String, double> values;
        while (auto* param = xml.getChildByName ("PARAM"))
        {
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
            // Deleting the element is what lets the loop reach the next one and end.
            xml.removeChildElement (param, true);
        }
        return values;
    };
    const auto actualValues = takeParameters (actual);
    const auto expectedValues = takeParameters (expected);

    // Equal sizes together with the lookup of each expected id prove that both sides hold the same
    // ids.
    ASSERT_EQ (actualValues.size(), expectedValues.size());
    for (const auto& [id, value] : expectedValues)
    {
        ASSERT_EQ (actualValues.count (id), 1u) << id;
        // The tolerance grows with the value: 0.018 for 18000, but never less than 0.000001 for
        // small ones.
        EXPECT_NEAR (actualValues.at (id), value, 1.0e-6 * juce::jmax (1.0, std::abs (value))) << id;
    }
    EXPECT_EQ (actual.toString(), expected.toString());
}

// A host window holding the plug-in's editor, as a host shows it.
class EditorWindow : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor* editor) :
        juce::DocumentWindow ("Quillory stress", juce::Colours::white, 0, true)
    {
        setUsingNativeTitleBar (false);
        // The window takes ownership of the editor and sizes itself to it, so resetting the window
        // also deletes the editor.
        setContentOwned (editor, true);
        setTopLeftPosition (20, 20);
        setVisible (true);
    }

    // The window has no title bar buttons; the test closes it by destroying it.
    void closeButtonPressed() override {}

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorWindow)
};

} // namespace

// Two threads process and automate while this one, as the message thread, picks random state and
// editor actions until the time is up. Afterwards the threads are joined and the surviving state
// is compared across two restores.
TEST (HostStress, AutomationStateAndEditorAgainstTheAudioThread)
{
    constexpr double sampleRate = 48000.0;
    constexpr int maxBlock = 256;

    Vst3Host host;
    juce::String error;
    auto instance = host.createInstance (sampleRate, maxBlock, &error);
    ASSERT_NE (instance, nullptr) << error;

    // Comes before the channel count is read, since enabling buses can raise it, and before
    // prepareToPlay.
    instance->enableAllBuses();
    const int numChannels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    ASSERT_GT (numChannels, 0);
    instance->prepareToPlay (sampleRate, maxBlock);

    const auto& parameters = instance->getParameters();
    ASSERT_FALSE (parameters.isEmpty());

    // Shared by the threads and therefore atomic. The counters prove that both workers really ran,
    // and a bad sample is noted in a flag to be reported once they have stopped.
    std::atomic<bool> stop{ false };
    std::atomic<int> blocksProcessed{ 0 };
    std::atomic<int> automationMoves{ 0 };
    std::atomic<bool> outputNotFinite{ false };

    // Noise at varying block sizes, as a host with a changing buffer size sends it.
    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (numChannels, maxBlock);
            juce::MidiBuffer midi;
            // Fixed seeds repeat the random sequences, though the interleaving of the threads
            // still differs between runs.
            juce::Random random (11);
            while (! stop.load())
            {
                // About half the blocks are full; the others have 1 to 256 samples. The buffer
                // starts at the maximum size, so shrinking and growing it needs no new memory.
                const int numSamples = random.nextBool() ? maxBlock : 1 + random.nextInt (maxBlock);
                buffer.setSize (numChannels, numSamples, false, false, true);
                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                        buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

                instance->processBlock (buffer, midi);

                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                        if (! std::isfinite (buffer.getSample (ch, i)))
                            outputNotFinite.store (true);
                blocksProcessed.fetch_add (1);
            }
        });

    // Host automation: any parameter, any value, bypass and oversampling included.
    std::thread automationThread (
        [&]
        {
            juce::Random random (23);
            while (! stop.load())
            {
                // Plain setValue leaves out the listener notification that setValueNotifyingHost
                // would add.
                parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());
                automationMoves.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    // From the start of the threads to their joins there must be no ASSERT: its early return would
    // destroy a running std::thread and end the process.
    letXErrorsPass();
    juce::Array<juce::MemoryBlock> savedStates;
    std::unique_ptr<EditorWindow> window;
    juce::Random random (37);
    int editorOpenings = 0;
    int restores = 0;

    const auto end = juce::Time::getMillisecondCounterHiRes() + 1000.0 * stressSeconds();
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        switch (random.nextInt (4))
        {
            case 0:
            {
                juce::MemoryBlock block;
                instance->getStateInformation (block);
                // Keeps at most eight states and drops a random one, so a restore can jump back to
                // an old state as well as a recent one.
                if (savedStates.size() >= 8)
                    savedStates.remove (random.nextInt (savedStates.size()));
                savedStates.add (block);
                break;
            }
            case 1:
                if (! savedStates.isEmpty())
                {
                    const auto& block = savedStates.getReference (random.nextInt (savedStates.size()));
                    instance->setStateInformation (block.getData(), (int)block.getSize());
                    ++restores;
                }
                break;
            case 2:
                // An open window is closed in one of three such turns, about one turn in twelve
                // overall, so it lives through many saves and restores.
                if (window == nullptr)
                {
                    if (auto* editor = instance->createEditorIfNeeded())
                    {
                        window = std::make_unique<EditorWindow> (editor);
                        ++editorOpenings;
                    }
                }
                else if (random.nextInt (3) == 0)
                {
                    window.reset();
                }
                break;
            default: break;
        }
        // Without this the editor would get no timers or repaints, as no other message loop runs
        // here.
        dispatchPendingMessages (20.0);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // The editor closes while both threads still run, so its teardown is under load too, and it is
    // gone before the instance.
    window.reset();
    dispatchPendingMessages (50.0);
    stop.store (true);
    // Both joins come before releaseResources, so no block is processed on released resources.
    audioThread.join();
    automationThread.join();
    instance->releaseResources();

    EXPECT_GT (blocksProcessed.load(), 0);
    EXPECT_GT (automationMoves.load(), 0);
    EXPECT_GT (editorOpenings, 0);
    EXPECT_GT (restores, 0);
    EXPECT_FALSE (outputNotFinite.load()) << "processBlock wrote a value that is not finite";

    // What the instance holds after the storm restores alike into itself and into a fresh instance.
    juce::MemoryBlock finalState;
    // Read after the joins, so automation can no longer change the values.
    instance->getStateInformation (finalState);
    auto fresh = host.createInstance (sampleRate, maxBlock, &error);
    ASSERT_NE (fresh, nullptr) << error;
    // The instance restores its own state too, so both sides of the comparison have been through
    // the same rounding.
    instance->setStateInformation (finalState.getData(), (int)finalState.getSize());
    fresh->setStateInformation (finalState.getData(), (int)finalState.getSize());
    // Gives work that a restore posted to the message thread time to finish before the states are
    // read back.
    dispatchPendingMessages (50.0);

    juce::MemoryBlock again, fromFresh;
    instance->getStateInformation (again);
    fresh->getStateInformation (fromFresh);
    auto restoredHere = pluginStateIn (again);
    auto restoredFresh = pluginStateIn (fromFresh);
    ASSERT_NE (restoredHere, nullptr);
    ASSERT_NE (restoredFresh, nullptr);
    expectSameState (*restoredFresh, *restoredHere);
}
