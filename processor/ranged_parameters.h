#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Calls fn with every ranged parameter of the processor, in parameter (host) order.
template <typename Fn> void forEachRangedParameter (const juce::AudioProcessor& processor, Fn&& fn)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            fn (*ranged);
}
