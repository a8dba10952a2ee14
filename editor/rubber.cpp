#include "editor/tarnwell_editor.h"

void TarnwellEditor::rubAt (juce::Point<float> p)
{
    juce::ignoreUnused (p);
}

void TarnwellEditor::flattenRubbedRegion() {}
