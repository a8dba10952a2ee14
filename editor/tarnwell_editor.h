#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TarnwellProcessor;

class TarnwellEditor : public juce::AudioProcessorEditor
{
public:
    explicit TarnwellEditor (TarnwellProcessor& processor);
    ~TarnwellEditor() override;

    void paint (juce::Graphics& g) override;

private:
    TarnwellProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellEditor)
};
