#include "editor/tarnwell_editor.h"

bool TarnwellEditor::handleHeaderClick (juce::Point<float> p)
{
    juce::ignoreUnused (p);
    return false;
}

bool TarnwellEditor::isResetArmed() const
{
    return false;
}
