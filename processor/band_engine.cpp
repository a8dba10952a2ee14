#include "processor/tarnwell_processor.h"

void TarnwellProcessor::updateBandFilters (double) {}

void TarnwellProcessor::processBands (juce::AudioBuffer<float>&, double, const juce::AudioBuffer<float>*) {}
