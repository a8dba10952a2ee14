/*
 * Gives tests a way into an editor's private members and a few ways to act on it: open a bare
 * entry field, run posted messages, set a parameter by its real value. It works only while
 * TarnwellEditor grants this struct access. Some of the editor's work finishes in posted messages,
 * so a test typically acts, dispatches and then checks.
 */
#pragma once

// Test-side view of the editor's private state.
#include "editor/tarnwell_editor.h"
#include "processor/tarnwell_processor.h"

struct TarnwellEditorInspector
{
    // The flag is static, so it outlives the editor and carries over to later tests in the same
    // process unless reset.
    static void resetTourFlag() { TarnwellEditor::tourStartedThisProcess = false; }
    static bool tourFlag() { return TarnwellEditor::tourStartedThisProcess; }

    static int tourStep (const TarnwellEditor& e) { return e.tourStep; }
    static bool tourDontShowAgain (const TarnwellEditor& e) { return e.tourDontShowAgain; }
    static float scale (const TarnwellEditor& e) { return e.scale; }
    static float offsetX (const TarnwellEditor& e) { return e.offsetX; }
    static float offsetY (const TarnwellEditor& e) { return e.offsetY; }
    static int timerInterval (const TarnwellEditor& e) { return e.isTimerRunning() ? e.getTimerInterval() : 0; }
    static juce::LookAndFeel* menuLook (const TarnwellEditor& e) { return e.menuLook.get(); }
    static juce::Typeface::Ptr handTypeface (const TarnwellEditor& e) { return e.handTypeface; }
    static const TarnwellEditor& asConst (TarnwellEditor& e) { return e; }

    static juce::TextEditor* openField (TarnwellEditor& e, const juce::String& target)
    {
        // Bypasses the editor's own opening code, so the field is bare. A field already held is
        // destroyed by this assignment.
        e.inlineEditor = std::make_unique<juce::TextEditor>();
        e.inlineEditor->addListener (&e);
        e.addAndMakeVisible (e.inlineEditor.get());
        e.inlineEditorTarget = target;
        return e.inlineEditor.get();
    }
    static juce::TextEditor* field (const TarnwellEditor& e) { return e.inlineEditor.get(); }
    static const juce::String& fieldTarget (const TarnwellEditor& e) { return e.inlineEditorTarget; }
};

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Runs the messages posted so far, as the message loop of a host would.
inline void dispatchPendingMessages()
{
    // Messages posted while draining are run too, as the loop ends only on an empty queue.
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Sets a parameter by its real value, as the host would.
inline void setParameter (TarnwellProcessor& p, const juce::String& id, float value)
{
    auto* param = p.parameters.getParameter (id);
    jassert (param != nullptr);
    // The host interface takes a normalised value from 0 to 1, hence the conversion.
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}
