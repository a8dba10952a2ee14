#include "editor/tarnwell_editor.h"

#include "editor/editor_palette.h"

void TarnwellEditor::paint (juce::Graphics& g)
{
    g.fillAll (pageColour);
}
