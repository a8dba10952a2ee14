#include "editor/tarnwell_editor.h"

void TarnwellEditor::startTour() {}

void TarnwellEditor::stopTour() {}

juce::Rectangle<float> TarnwellEditor::getTourTargetArea() const
{
    return {};
}

void TarnwellEditor::drawTour (juce::Graphics& g)
{
    juce::ignoreUnused (g);
}

bool TarnwellEditor::handleTourClick (juce::Point<float> p)
{
    juce::ignoreUnused (p);
    return false;
}

bool TarnwellEditor::keyPressed (const juce::KeyPress& key)
{
    juce::ignoreUnused (key);
    return false;
}
