#include "editor/tarnwell_editor.h"

void TarnwellEditor::showPresetMenu() {}

void TarnwellEditor::handlePresetMenuResult (int itemId)
{
    juce::ignoreUnused (itemId);
}

void TarnwellEditor::stepPreset (int direction)
{
    juce::ignoreUnused (direction);
}
