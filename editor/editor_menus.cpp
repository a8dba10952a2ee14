/*
 * Colours and opens the editor's popup menus. prepareMenuLook copies the current ink and page
 * colours into the menu look that showEditorMenu hands to the menu, so a change of pen shows once
 * prepareMenuLook has run again.
 */
#include "editor/tarnwell_editor.h"

#include "editor/editor_palette.h"
#include "editor/vellin_menu_look.h"

void TarnwellEditor::prepareMenuLook (float fontHeight)
{
    auto* look = dynamic_cast<VellinMenuLook*> (menuLook.get());
    if (look == nullptr)
        return;

    const auto ink = inkColour();
    look->fontHeight = fontHeight;
    look->setColour (juce::PopupMenu::backgroundColourId, pageColour);
    look->setColour (juce::PopupMenu::textColourId, ink);
    look->setColour (juce::PopupMenu::headerTextColourId, pencilColour);
    look->setColour (juce::PopupMenu::highlightedBackgroundColourId, ink.withAlpha ((juce::uint8)0x21));
    look->setColour (juce::PopupMenu::highlightedTextColourId, ink);
}

void TarnwellEditor::showEditorMenu (juce::PopupMenu menu, juce::Rectangle<float> targetArea, int minimumWidth,
                                     int itemHeight, std::function<void (int)> callback)
{
    menu.setLookAndFeel (menuLook.get());

    // The target area goes from design units through component to screen coordinates, which is the
    // space the popup is placed in.
    const auto options = juce::PopupMenu::Options()
                             .withParentComponent (this)
                             .withTargetScreenArea (localAreaToGlobal (toScreen (targetArea)))
                             .withMinimumWidth (minimumWidth)
                             .withStandardItemHeight (itemHeight);

    // Returns at once; the callback runs later with the chosen item's ID, or 0 when the menu is
    // dismissed.
    menu.showMenuAsync (options, std::move (callback));
}
