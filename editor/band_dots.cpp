#include "editor/tarnwell_editor.h"

void TarnwellEditor::drawBandMarks (juce::Graphics& g, int band, const BandSettings& settings)
{
    juce::ignoreUnused (g, band, settings);
}

void TarnwellEditor::drawBandDot (juce::Graphics& g, int band)
{
    juce::ignoreUnused (g, band);
}
