#include "editor/tarnwell_editor.h"

void TarnwellEditor::openValueEditor (const ClickableWord& word)
{
    juce::ignoreUnused (word);
}

void TarnwellEditor::showNamingBox() {}

void TarnwellEditor::closeInlineEditor (bool commit)
{
    juce::ignoreUnused (commit);

    if (inlineEditor == nullptr)
        return;

    // Detached before it is hidden, so the focus loss that hiding causes cannot come back in here.
    std::shared_ptr<juce::TextEditor> field (std::move (inlineEditor));
    field->removeListener (this);
    field->setVisible (false);
    removeChildComponent (field.get());
    inlineEditorTarget.clear();

    // The field may be inside one of its own callbacks: release it once that has returned.
    juce::MessageManager::callAsync ([field] {});
    repaint();
}

void TarnwellEditor::textEditorReturnKeyPressed (juce::TextEditor& field)
{
    juce::ignoreUnused (field);
}

void TarnwellEditor::textEditorEscapeKeyPressed (juce::TextEditor& field)
{
    juce::ignoreUnused (field);
}

void TarnwellEditor::textEditorFocusLost (juce::TextEditor& field)
{
    juce::ignoreUnused (field);
}
