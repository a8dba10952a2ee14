#include "editor/tarnwell_editor.h"

void TarnwellEditor::showBandShapeMenu (int band)
{
    juce::ignoreUnused (band);
}

void TarnwellEditor::setBandShape (int band, int type, bool brickwall)
{
    juce::ignoreUnused (band, type, brickwall);
}
