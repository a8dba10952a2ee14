#include "editor/tarnwell_editor.h"

void TarnwellEditor::addFitLinePoint (juce::Point<float> p)
{
    juce::ignoreUnused (p);
}

void TarnwellEditor::fitBandsToDrawnLine() {}

void TarnwellEditor::applyFittedBands (const BandArray& before, const BandArray& after)
{
    juce::ignoreUnused (before, after);
}
