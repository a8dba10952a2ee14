#pragma once

// Test-side view of the timer, analyser and meters.
#include "editor/tarnwell_editor.h"
#include "processor/tarnwell_processor.h"

#include <vector>

struct MeterProbe
{
    static void tick (TarnwellEditor& e) { e.timerCallback(); }
    static void drawAnalyser (TarnwellEditor& e, juce::Graphics& g) { e.drawAnalyser (g); }
    static void drawMeter (TarnwellEditor& e, juce::Graphics& g, int meter, float x) { e.drawMeter (g, meter, x); }

    static std::vector<float>& history (TarnwellEditor& e) { return e.analyserHistory; }
    static std::vector<float>& spectrum (TarnwellEditor& e) { return e.spectrumDb; }
    static std::array<float, 4>& levels (TarnwellEditor& e) { return e.meterLevelDb; }
    static std::array<float, 4>& peaks (TarnwellEditor& e) { return e.meterPeakDb; }
    static std::array<int, 4>& holds (TarnwellEditor& e) { return e.meterPeakHold; }
    static float& fadingLineAlpha (TarnwellEditor& e) { return e.fadingFitLineAlpha; }
    static bool altKeyDown (const TarnwellEditor& e) { return e.altKeyDown; }
};

// Writes samples into the processor's analyser FIFO as the audio thread does; returns how many fitted.
inline int pushAnalyserSamples (TarnwellProcessor& p, const float* samples, int count)
{
    auto& fifo = p.analyserFifo;
    int s1 = 0, n1 = 0, s2 = 0, n2 = 0;
    fifo.prepareToWrite (count, s1, n1, s2, n2);
    std::copy (samples, samples + n1, p.analyserBuffer.data() + s1);
    std::copy (samples + n1, samples + n1 + n2, p.analyserBuffer.data() + s2);
    fifo.finishedWrite (n1 + n2);
    return n1 + n2;
}

// Renders at a whole-number scale of the design space onto a page-coloured image.
inline juce::Image designImage (int scale = 2)
{
    return { juce::Image::ARGB, 980 * scale, 770 * scale, true };
}
