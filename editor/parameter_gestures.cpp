#include "editor/tarnwell_editor.h"

void TarnwellEditor::beginGesture (const juce::String& paramId)
{
    juce::ignoreUnused (paramId);
}

void TarnwellEditor::endAllGestures() {}

void TarnwellEditor::setParameterValue (const juce::String& paramId, float plainValue)
{
    juce::ignoreUnused (paramId, plainValue);
}
