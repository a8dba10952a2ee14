#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The 82 host-visible parameters, in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// "bypass", "oversampling", "input" and "sidechain": left alone by presets, A/B and the modified test.
bool isGlobalParameter (const juce::String& parameterId);

namespace ParamIDs
{
inline constexpr const char* output = "output";
inline constexpr const char* bypass = "bypass";
inline constexpr const char* oversampling = "oversampling";
inline constexpr const char* input = "input";
inline constexpr const char* sidechain = "sidechain";
} // namespace ParamIDs
