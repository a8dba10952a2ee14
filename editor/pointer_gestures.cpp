#include "editor/tarnwell_editor.h"

void TarnwellEditor::mouseMove (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
}

void TarnwellEditor::mouseExit (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
}

void TarnwellEditor::mouseDown (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
}

void TarnwellEditor::mouseDrag (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
}

void TarnwellEditor::mouseUp (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
}

void TarnwellEditor::updateMouseCursor() {}

int TarnwellEditor::getNumSelectedBands() const
{
    return 0;
}
