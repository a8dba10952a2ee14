#include "editor/tarnwell_editor.h"

void TarnwellEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
}

void TarnwellEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::ignoreUnused (e, wheel);
}
