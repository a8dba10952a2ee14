/*
 * Runs test signals through the hosted plug-in and checks its reported latency and its filtering.
 * Parameters are set by their host names in normalised form, and the helper run cuts a signal into
 * blocks and collects the first output channel. A change of oversampling is followed by releasing
 * and preparing the instance again before anything is measured. Bands are switched off first, so
 * what remains is the plain path through the plug-in.
 */
#include "vst3_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (256) == name)
            return parameter;
    return nullptr;
}

void setNormalised (juce::AudioPluginInstance& instance, const juce::String& name, float value)
{
    auto* parameter = findParameter (instance, name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost (value);
}

// Runs a mono signal through both channels in blocks; returns channel 0 of the output.
std::vector<float> run (juce::AudioPluginInstance& instance, const std::vector<float>& signal, int blockSize = 512)
{
    // One buffer serves as input and output, so it needs the larger of the two channel counts.
    const int numChannels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> out (signal.size());
    for (size_t start = 0; start < signal.size(); start += (size_t)blockSize)
    {
        // The last block may be short: 9600 samples make 18 blocks of 512 and one of 384.
        const int n = (int)std::min ((size_t)blockSize, signal.size() - start);
        buffer.setSize (numChannels, n, false, false, true);
        // Channels past the first two, such as a sidechain, stay silent, and no output of the
        // previous block is left in them.
        buffer.clear();
        for (int ch = 0; ch < juce::jmin (2, numChannels); ++ch)
            buffer.copyFrom (ch, 0, signal.data() + start, n);
        instance.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.begin() + (std::ptrdiff_t)start);
    }
    return out;
}

void switchAllBandsOff (juce::AudioPluginInstance& instance)
{
    for (int b = 1; b <= 7; ++b)
        setNormalised (instance, "Band " + juce::String (b) + " On", 0.0f);
}
} // namespace

TEST (SignalHost, ReportsTheLatencyOfEachOversamplingChoice)
{
    Vst3Host host;
    juce::String error;
    auto instance = host.createInstance (48000.0, 512, &error);
    ASSERT_NE (instance, nullptr) << error;
    switchAllBandsOff (*instance);

    // Carries the latency of the previous choice: from 2x upwards it must be at least one sample
    // and may not fall as the factor rises.
    int previous = -1;
    for (int choice = 0; choice <= 4; ++choice)
    {
        SCOPED_TRACE (choice);
        setNormalised (*instance, "Oversampling", (float)choice / 4.0f);
        run (*instance, std::vector<float> (512, 0.0f)); // the choice reaches the processor with a block
        // Comes after the block above, so the instance is prepared with the new choice already in
        // the processor.
        instance->releaseResources();
        instance->prepareToPlay (48000.0, 512);

        const int latency = instance->getLatencySamples();
        if (choice == 0)
            EXPECT_EQ (latency, 0);
        else
            EXPECT_GE (latency, juce::jmax (1, previous));
        previous = latency;

        // The reported value is the delay an impulse really takes through the plug-in.
        std::vector<float> impulse (8192, 0.0f);
        impulse[1000] = 1.0f;
        const auto out = run (*instance, impulse);
        // The delay is the centre of gravity of the output, since filters spread the impulse.
        // Equal halves at samples 1010 and 1011 would give 10.5, which is why half a sample of
        // tolerance is allowed.
        double moment = 0.0, sum = 0.0;
        for (size_t n = 1000; n < out.size(); ++n)
        {
            moment += (double)(n - 1000) * out[n];
            sum += out[n];
        }
        EXPECT_NEAR (moment / sum, latency, 0.5);
    }
}

TEST (SignalHost, ProcessesAudioWithABandSetThroughHostParameters)
{
    Vst3Host host;
    juce::String error;
    auto instance = host.createInstance (48000.0, 512, &error);
    ASSERT_NE (instance, nullptr) << error;
    switchAllBandsOff (*instance);
    // Choice 1 of 0 to 4, which is 2x.
    setNormalised (*instance, "Oversampling", 0.25f);
    instance->releaseResources();
    instance->prepareToPlay (48000.0, 512);

    const std::vector<float> dc (9600, 0.5f);
    auto out = run (*instance, dc);
    EXPECT_NEAR (out.back(), 0.5f, 1e-3f);

    // Band 2 as a 48 dB/oct low cut at 20 kHz removes the DC after its 20 ms fade-in.
    setNormalised (*instance, "Band 2 Shape", 3.0f / 7.0f);
    // Index 3 of the five slopes, 48 dB/oct; the frequency of 1.0 below is the 20 kHz top of its
    // range.
    setNormalised (*instance, "Band 2 Slope", 0.75f);
    setNormalised (*instance, "Band 2 Freq", 1.0f);
    setNormalised (*instance, "Band 2 On", 1.0f);
    // The 9600 samples last 200 ms, ten times the fade, while sample 300 lies at 6.25 ms, inside
    // it.
    out = run (*instance, dc);
    EXPECT_LT (std::abs (out.back()), 1e-3f);
    EXPECT_GT (std::abs (out[300]), 0.1f); // still fading in

    // The band stays on, so the DC can return only through the bypass.
    setNormalised (*instance, "Bypass", 1.0f);
    out = run (*instance, dc);
    EXPECT_NEAR (out.back(), 0.5f, 1e-3f);
}
