/*
 * Gives popup menus the page's look: ruled lines spaced by the font height, a pencil border and
 * the handwriting typeface.
 */
#include "editor/vellin_menu_look.h"

#include "editor/editor_palette.h"

void VellinMenuLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (pageColour);

    g.setColour (ruledLineColour.withAlpha ((juce::uint8)0x73));
    // At height 0 the step would be 0 as well and the loop would never end.
    if (fontHeight > 0.0f)
        for (auto y = 1.25f * fontHeight; y < (float)height; y += 1.3f * fontHeight)
            g.fillRect (juce::Rectangle<float>{ 0.0f, y, (float)width, 1.0f });

    g.setColour (pencilColour.withAlpha ((juce::uint8)0x80));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font VellinMenuLook::getPopupMenuFont()
{
    // Before the editor hands over its typeface the framework's default face stands in.
    const auto options = typeface != nullptr ? juce::FontOptions (typeface) : juce::FontOptions();
    return juce::Font (options.withHeight (fontHeight));
}
