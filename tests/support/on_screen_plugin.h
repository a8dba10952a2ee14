#pragma once

// What a host test that looks at the screen starts from, in its child process on the private display: a plain page
// (the tour switched off, so no card lies over the graph), a reader of the screen, and the plug-in prepared to play
// at 48 kHz in blocks of 512.
#include "private_display.h"
#include "vst3_host.h"

#include "screen_reader.h" // after the framework's headers

struct OnScreenPlugin
{
    ScreenReader screen;
    Vst3Host host;
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    OnScreenPlugin()
    {
        switchTourOff();
        instance = host.createPreparedInstance (&error);
    }

    // Empty when all is ready, else what is missing.
    juce::String problem() const
    {
        if (! screen.isReady())
            return "no X display";
        return instance == nullptr ? "no instance: " + error : juce::String();
    }
};
