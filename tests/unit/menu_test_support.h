#pragma once

#include "artefacts.h"
#include "entry_probe.h"

#include "processor/factory_presets.h"

#include <gtest/gtest.h>

#include <vector>

// One menu row as a user sees it.
struct MenuRow
{
    int id = 0;
    juce::String text;
    bool enabled = true, ticked = false;
    char kind = 'i'; // 'i' item, 's' separator, 'h' section header

    bool operator== (const MenuRow& o) const
    {
        return id == o.id && text == o.text && enabled == o.enabled && ticked == o.ticked && kind == o.kind;
    }
};

inline std::ostream& operator<< (std::ostream& os, const MenuRow& r)
{
    return os << r.kind << " " << r.id << " '" << r.text << "'" << (r.enabled ? "" : " disabled")
              << (r.ticked ? " ticked" : "");
}

inline std::vector<MenuRow> menuRows (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            rows.push_back ({ 0, {}, true, false, 's' });
        else if (item.isSectionHeader)
            rows.push_back ({ 0, item.text, true, false, 'h' });
        else
            rows.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, 'i' });
    }
    return rows;
}

inline MenuRow item (int id, const juce::String& text, bool enabled = true, bool ticked = false)
{
    return { id, text, enabled, ticked, 'i' };
}
inline MenuRow separator()
{
    return { 0, {}, true, false, 's' };
}
inline MenuRow header (const juce::String& text)
{
    return { 0, text, true, false, 'h' };
}

// The popup window a menu shown inside the editor puts among its children.
inline juce::Component* menuWindowIn (TarnwellEditor& editor)
{
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) == nullptr &&
            dynamic_cast<juce::TextEditor*> (child) == nullptr && child->isVisible())
            return child;
    return nullptr;
}

// Keeps a picture of the editor as it shows now, an open menu window included.
inline void keepEditorPicture (TarnwellEditor& editor, const juce::String& name)
{
    juce::Image shot (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (shot);
        editor.paintEntireComponent (g, false);
    }
    keepImageArtefact (shot, name);
}

// Moves down an open menu by the keys and takes the item with Return, as a user would; the menu closes.
inline void chooseByKeys (juce::Component& menuWindow, int downs)
{
    for (int i = 0; i < downs; ++i)
        menuWindow.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menuWindow.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
