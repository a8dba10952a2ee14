#include "editor/tarnwell_editor.h"

void TarnwellEditor::drawHandText (juce::Graphics& g, const juce::String& text, float x, float baselineY, float height,
                                   juce::Colour colour, juce::Justification justification) const
{
    g.setColour (colour);
    g.setFont (handFont (height));
    g.drawSingleLineText (text, juce::roundToInt (x), juce::roundToInt (baselineY),
                          juce::Justification (justification.getOnlyHorizontalFlags()));
}
