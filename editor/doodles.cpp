#include "editor/tarnwell_editor.h"

void TarnwellEditor::eraseDoodlesNear (juce::Point<float> p)
{
    juce::ignoreUnused (p);
}

void TarnwellEditor::storeDoodle() {}

const std::vector<DoodleStroke>& TarnwellEditor::getDoodleStrokes()
{
    return doodleCache;
}
