#include "processor/tarnwell_processor.h"

void TarnwellProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate.store (sampleRate > 0.0 ? sampleRate : 44100.0);
    chunkSize = juce::jmax (1, maximumExpectedSamplesPerBlock);
}

void TarnwellProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    juce::ignoreUnused (buffer);
}

void TarnwellProcessor::updatePeakMeter (int, const juce::AudioBuffer<float>&, int, std::array<std::atomic<float>, 2>&) noexcept {}

void TarnwellProcessor::pushToAnalyser (int, int, const float*) noexcept {}
