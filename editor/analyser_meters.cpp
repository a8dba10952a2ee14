#include "editor/tarnwell_editor.h"

void TarnwellEditor::timerCallback()
{
    repaint();
}

void TarnwellEditor::drawAnalyser (juce::Graphics& g)
{
    juce::ignoreUnused (g);
}

void TarnwellEditor::drawMeter (juce::Graphics& g, int meter, float x)
{
    juce::ignoreUnused (g, meter, x);
}
