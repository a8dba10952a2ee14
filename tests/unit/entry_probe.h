/*
 * Opens the editor's private entry and menu code to the tests. Fields can be opened and left by
 * calling the editor's methods straight away, and menus can be built, shown or answered without a
 * pointer. Several accessors hand out references into the editor, so what a test writes there is
 * what the editor then uses, and they are valid only as long as that editor lives.
 */
#pragma once

// Test-side view of the inline entry and the menus.
#include "editor_inspector.h"

#include "x_errors.h"

struct EntryProbe
{
    static void openValueEditor (TarnwellEditor& e, const ClickableWord& w) { e.openValueEditor (w); }
    static void showNamingBox (TarnwellEditor& e) { e.showNamingBox(); }
    static void closeInlineEditor (TarnwellEditor& e, bool commit) { e.closeInlineEditor (commit); }
    static void returnKey (TarnwellEditor& e, juce::TextEditor& f) { e.textEditorReturnKeyPressed (f); }
    static void escapeKey (TarnwellEditor& e, juce::TextEditor& f) { e.textEditorEscapeKeyPressed (f); }
    static void focusLost (TarnwellEditor& e, juce::TextEditor& f) { e.textEditorFocusLost (f); }

    static juce::TextEditor* field (const TarnwellEditor& e) { return e.inlineEditor.get(); }
    static const juce::String& target (const TarnwellEditor& e) { return e.inlineEditorTarget; }
    static int focusBand (const TarnwellEditor& e) { return e.focusBand; }

    static juce::PopupMenu bandShapeMenu (const TarnwellEditor& e, int band) { return e.buildBandShapeMenu (band); }
    static juce::PopupMenu presetMenu (const TarnwellEditor& e) { return e.buildPresetMenu(); }
    static void showBandShapeMenu (TarnwellEditor& e, int band) { e.showBandShapeMenu (band); }
    static void showPresetMenu (TarnwellEditor& e) { e.showPresetMenu(); }
    static void handlePresetMenuResult (TarnwellEditor& e, int id) { e.handlePresetMenuResult (id); }
    static void setBandShape (TarnwellEditor& e, int band, int type, bool brickwall)
    {
        e.setBandShape (band, type, brickwall);
    }
    static void stepPreset (TarnwellEditor& e, int direction) { e.stepPreset (direction); }

    // The callbacks as the menus hold them, for late and direct calls.
    static std::function<void (int)> bandShapeCallback (TarnwellEditor* e, int band)
    {
        return TarnwellEditor::makeBandShapeMenuCallback (e, band);
    }
    static std::function<void (int)> presetCallback (TarnwellEditor* e)
    {
        return TarnwellEditor::makePresetMenuCallback (e);
    }

    static std::array<bool, numBands>& selectedBands (TarnwellEditor& e) { return e.selectedBands; }
    // Writable, so a test can place the boxes without painting the page.
    static juce::Rectangle<float>& presetBoxArea (TarnwellEditor& e) { return e.presetBoxArea; }
    static juce::Rectangle<float>& presetPrevArea (TarnwellEditor& e) { return e.presetPrevArea; }
    static juce::Rectangle<float>& bandTypeWordArea (TarnwellEditor& e, int band)
    {
        // The band counts from 0 and must not be negative, as the cast would turn -1 into a huge
        // index.
        return e.bandTypeWordAreas[(size_t)band];
    }
    static const std::vector<ClickableWord>& clickableWords (const TarnwellEditor& e) { return e.clickableWords; }
};

// Puts the editor in a desktop window, as a host shows it.
inline void showEditorOnDesktop (TarnwellEditor& editor)
{
    // Called before the first window call, so that it is in force while the window is created and
    // brought forward.
    letXErrorsPass();
    editor.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible (true);
    editor.toFront (true);
    // Showing and focusing a window can finish through posted messages; without this a test could
    // find the editor not yet ready.
    dispatchPendingMessages();
}
