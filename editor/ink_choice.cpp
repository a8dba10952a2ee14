/*
 * Exactly "black" in the "pen" property gives black ink; other values, or none, give blue.
 */
#include "editor/tarnwell_editor.h"

#include "editor/editor_palette.h"
#include "processor/tarnwell_processor.h"

bool TarnwellEditor::isBlackPen() const
{
    return processor.parameters.state.getProperty ("pen").toString() == "black";
}

juce::Colour TarnwellEditor::inkColour() const
{
    return isBlackPen() ? blackInkColour : blueInkColour;
}
