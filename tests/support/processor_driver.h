/*
 * Lets a test set parameters, prepare the processor and push a whole signal through it block by
 * block; prepare has to come before run. The driver owns the processor and does not reset it
 * between calls, so a second run continues from the state the first one left. The probe reads
 * internals of such a processor without changing them.
 */
#pragma once

// Drives a TarnwellProcessor the way a host does: parameters by their real values, prepare, blocks of audio.
#include "processor/tarnwell_processor.h"

#include <gtest/gtest.h>

#include <vector>

struct ProcessorDriver
{
    TarnwellProcessor processor;
    juce::MidiBuffer midi;

    // A real value of any parameter, set as a host does.
    void set (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        // The assertion returns from this helper only: with an unknown ID the test is marked as
        // failed, but the caller carries on.
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Clears just the on switch of each band; type, frequency, gain and the rest keep their
    // values.
    void allBandsOff()
    {
        for (int b = 0; b < numBands; ++b)
            set (bandParamID ("on", b), 0.0f);
    }

    // slope: 0..3 for 12..48 dB/oct, 4 for brickwall.
    void setBand (int b, BandType type, float freq, float gainDb = 0.0f, float q = 0.71f, int slope = 0, bool on = true)
    {
        set (bandParamID ("type", b), (float)type);
        set (bandParamID ("freq", b), freq);
        set (bandParamID ("gain", b), gainDb);
        set (bandParamID ("q", b), q);
        set (bandParamID ("slope", b), (float)slope);
        // These three are zeroed on each call, so values set earlier in a test do not carry over
        // into the new band.
        set (bandParamID ("dyn", b), 0.0f);
        set (bandParamID ("tube", b), 0.0f);
        set (bandParamID ("punch", b), 0.0f);
        set (bandParamID ("on", b), on ? 1.0f : 0.0f);
    }

    void prepare (double sampleRate, int blockSize)
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Processes a whole signal (one vector per channel) in blocks; returns the output.
    std::vector<std::vector<float>> run (std::vector<std::vector<float>> signal, int blockSize)
    {
        const int numChannels = (int)signal.size();
        // processBlock works in place, so one buffer must have room for the inputs, the outputs
        // and the signal, whichever has the most channels.
        const int numBuffer =
            juce::jmax (numChannels, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        const int length = signal.empty() ? 0 : (int)signal[0].size();
        juce::AudioBuffer<float> block (numBuffer, blockSize);
        for (int start = 0; start < length; start += blockSize)
        {
            // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and then
            // 488.
            const int n = juce::jmin (blockSize, length - start);
            block.setSize (numBuffer, n, false, false, true);
            // Without this, channels the signal does not fill would feed the previous block's
            // output back in.
            block.clear();
            for (int ch = 0; ch < numChannels; ++ch)
                block.copyFrom (ch, 0, signal[(size_t)ch].data() + start, n);
            processor.processBlock (block, midi);
            for (int ch = 0; ch < numChannels; ++ch)
                std::copy (block.getReadPointer (ch), block.getReadPointer (ch) + n, signal[(size_t)ch].data() + start);
        }
        return signal;
    }

    // A mono-or-stereo signal of the same values in every channel.
    static std::vector<std::vector<float>> channels (const std::vector<float>& values, int numChannels = 2)
    {
        return std::vector<std::vector<float>> ((size_t)numChannels, values);
    }

    // A single 1 among zeros; at must lie between 0 and length - 1.
    static std::vector<float> impulse (int length, int at = 0)
    {
        std::vector<float> v ((size_t)length, 0.0f);
        v[(size_t)at] = 1.0f;
        return v;
    }

    static std::vector<float> constant (int length, float value) { return std::vector<float> ((size_t)length, value); }
};

// Read-only access to the engine state that the audio alone does not show.
struct TarnwellProcessorProbe
{
    // The result refers into the processor and is not a copy, so it must not outlive it.
    static const BandSettings& liveBand (const TarnwellProcessor& p, int band) { return p.liveBands[(size_t)band]; }
    static float bandMix (const TarnwellProcessor& p, int band) { return p.bandMix[(size_t)band]; }
    static float soloMix (const TarnwellProcessor& p) { return p.soloMix; }
    static int soloBandActive (const TarnwellProcessor& p) { return p.soloBandActive; }
    static float bypassMix (const TarnwellProcessor& p) { return p.bypassMix; }
    static int chunkSize (const TarnwellProcessor& p) { return p.chunkSize; }

    // The five normalised coefficients of one cascade section.
    static std::array<double, 5> section (const TarnwellProcessor& p, int channel, int band, int index)
    {
        const auto& filter = p.channelBanks[(size_t)channel].cascades[(size_t)band].sections[(size_t)index];
        std::array<double, 5> c{};
        const auto* raw = filter.coefficients->getRawCoefficients();
        // A section with fewer than five coefficients leaves the remaining entries at zero.
        for (size_t i = 0; i < 5 && i < (size_t)filter.coefficients->coefficients.size(); ++i)
            c[i] = raw[i];
        return c;
    }
};
