/*
 * Draws handwriting and measures it from the same cached layout, so a measured width matches the
 * text drawn at that height. Position and justification are applied at draw time, which lets one
 * cached line serve different places.
 */
#include "editor/tarnwell_editor.h"

#include "editor/hand_text_cache.h"

void TarnwellEditor::drawHandText (juce::Graphics& g, const juce::String& text, float x, float baselineY, float height,
                                   juce::Colour colour, juce::Justification justification) const
{
    g.setColour (colour);
    if (text.isEmpty())
    {
        // Empty text still leaves its font and colour set in the graphics context, as drawn text
        // does.
        g.setFont (handFont (height));
        return;
    }

    // As Graphics::drawSingleLineText draws it, from a line laid out once instead of on every paint.
    const auto& line = handTextCache->get (height, text, [this] (float h) { return handFont (h); });
    g.setFont (line.font);

    const auto horizontal = justification.getOnlyHorizontalFlags();
    const auto startX = juce::roundToInt (x);
    const auto clip = g.getClipBounds();
    // Right-aligned text extends left of startX and left-aligned text extends right, so these
    // cases lie outside the clip.
    if ((horizontal == juce::Justification::right && startX < clip.getX()) ||
        (horizontal == juce::Justification::left && startX > clip.getRight()))
        return;

    auto shift = 0.0f;
    if (horizontal != juce::Justification::left)
    {
        shift = line.glyphBoxWidth;
        if ((horizontal & (juce::Justification::horizontallyCentred | juce::Justification::horizontallyJustified)) != 0)
            shift /= 2.0f;
    }
    line.glyphs.draw (g, juce::AffineTransform::translation ((float)startX, (float)juce::roundToInt (baselineY))
                             .followedBy (juce::AffineTransform::translation (-shift, 0.0f)));
}

float TarnwellEditor::handTextBoxWidth (const juce::String& text, float height) const
{
    return handTextCache->get (height, text, [this] (float h) { return handFont (h); }).glyphBoxWidth;
}
