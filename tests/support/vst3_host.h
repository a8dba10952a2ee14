#pragma once

// Loads the built Quillory.vst3 through JUCE's own VST3 hosting, as a JUCE-based host does.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

struct Vst3Host
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;

    Vst3Host() { format.findAllTypesForFile (descriptions, bundlePath()); }

    static juce::String bundlePath() { return juce::File (QUILLORY_VST3_BUNDLE).getFullPathName(); }

    // A fresh instance, or null with the error in errorOut.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 48000.0, int blockSize = 512,
                                                               juce::String* errorOut = nullptr)
    {
        if (descriptions.isEmpty())
            return {};
        juce::String error;
        auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
        if (errorOut != nullptr)
            *errorOut = error;
        return instance;
    }

    // An instance prepared to play at 48 kHz in blocks of 512, or null with the error in errorOut.
    std::unique_ptr<juce::AudioPluginInstance> createPreparedInstance (juce::String* errorOut = nullptr)
    {
        auto instance = createInstance (48000.0, 512, errorOut);
        if (instance != nullptr)
            instance->prepareToPlay (48000.0, 512);
        return instance;
    }
};
