#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Moves a parameter by step in normalised units, clamped to 0..1, as one complete change gesture.
// A null parameter is skipped.
void nudgeParameter (float step, juce::AudioProcessorParameter* parameter);
