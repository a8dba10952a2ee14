#include "editor/tarnwell_editor.h"

#include "editor/editor_palette.h"
#include "editor/preset_names.h"
#include "editor/processor_readings.h"
#include "editor/value_text.h"
#include "editor/written_values.h"
#include "processor/tarnwell_processor.h"

namespace
{
// Stands in inlineEditorTarget where a parameter id would be, so closing can tell a name from a
// value; it must differ from every real id.
const juce::String namingTarget ("#preset");

// Carries a closed field to the message loop; the field goes when the last copy of this does.
struct deferredEditorRelease
{
    void operator()() const {}

    // Shared, not unique, because callAsync keeps the functor in a std::function, which accepts
    // only copyable callables.
    std::shared_ptr<juce::TextEditor> field;
};

std::unique_ptr<juce::TextEditor> makeField (const juce::Font& font, juce::Colour ink, int leftIndent)
{
    auto field = std::make_unique<juce::TextEditor> (juce::String(), (juce::juce_wchar)0);
    field->setFont (font);
    field->setColour (juce::TextEditor::backgroundColourId, pageColour);
    field->setColour (juce::TextEditor::textColourId, ink);
    field->setColour (juce::TextEditor::outlineColourId, ink.withAlpha ((juce::uint8)0x73));
    field->setColour (juce::TextEditor::focusedOutlineColourId, ink.withAlpha ((juce::uint8)0xb2));
    field->setColour (juce::TextEditor::highlightColourId, ink.withAlpha ((juce::uint8)0x2e));
    field->setColour (juce::TextEditor::highlightedTextColourId, ink);
    field->setColour (juce::CaretComponent::caretColourId, ink);
    field->setJustification (juce::Justification::centredLeft);
    field->setIndents (leftIndent, 0);
    return field;
}

// The value as the field first shows it, by the kind of parameter.
juce::String valueFieldText (const juce::String& paramId, float v)
{
    if (paramId.startsWith ("freq"))
        return formatFreqText ((double)v);
    if (paramId.startsWith ("slope"))
    {
        // Choice 0 reads 12, choice 3 reads 48, and choice 4 has no number.
        const auto choice = juce::roundToInt (v);
        return choice == 4 ? juce::String ("brickwall") : juce::String ((choice + 1) * 12);
    }
    if (paramId.startsWith ("q"))
        return juce::String ((double)v, 2);
    if (paramId.startsWith ("tube") || paramId.startsWith ("punch"))
        return juce::String (juce::roundToInt (v));
    return juce::String ((double)v, 1);
}
} // namespace

void TarnwellEditor::openValueEditor (const ClickableWord& word)
{
    closeInlineEditor (false);

    auto* parameter = processor.parameters.getParameter (word.paramId);
    if (parameter == nullptr)
        return;

    inlineEditorTarget = word.paramId;
    // Words outside the bands, such as output and input, carry -1 and leave the focus where it is.
    if (word.band >= 0)
        focusBand = word.band;

    const auto v = parameter->convertFrom0to1 (parameter->getValue());

    // The field is a child component in window pixels, outside the page's transform, so font and
    // indent are scaled by hand.
    inlineEditor = makeField (handFont (24.0f * scale), inkColour(), juce::roundToInt (4.0f * scale));
    // Kept so that closing can tell an untouched field: a Q of 0.707 shows as 0.71, and writing
    // that back would alter the value.
    inlineEditorOpeningText = valueFieldText (word.paramId, v);
    inlineEditor->setText (inlineEditorOpeningText, false);
    inlineEditor->addListener (this);
    addAndMakeVisible (inlineEditor.get());

    const auto& a = word.area;
    // At least 90 units wide, so the 52 unit input word still gets room for typing.
    inlineEditor->setBounds (toScreen (
        { a.getX(), a.getY() + 2.0f, juce::jmax (a.getWidth(), 90.0f), juce::jmax (a.getHeight() - 2.0f, 0.0f) }));

    // Focus exists only on screen: an editor not yet shown opens the field without it.
    if (inlineEditor->isShowing())
        inlineEditor->grabKeyboardFocus();
    inlineEditor->selectAll();
}

void TarnwellEditor::showNamingBox()
{
    closeInlineEditor (false);
    inlineEditorTarget = namingTarget;

    inlineEditor = makeField (handFont (21.0f * scale), inkColour(), juce::roundToInt (6.0f * scale));
    inlineEditor->setInputRestrictions (60, {});
    inlineEditor->setTextToShowWhenEmpty ("name your preset, then press enter",
                                          pencilColour.withAlpha ((juce::uint8)0x99));

    // A user preset offers its own name; another one called Warm offers "my Warm".
    const auto name = currentPresetName (processor);
    if (isUserPresetLoaded (processor))
        inlineEditor->setText (name, false);
    else if (name.isNotEmpty())
        inlineEditor->setText ("my " + name, false);
    else
        inlineEditor->setText ("my preset", false);

    inlineEditor->addListener (this);
    addAndMakeVisible (inlineEditor.get());

    // Reaches from the box's left edge to the previous arrow, using the areas paintPresetBox last
    // set.
    inlineEditor->setBounds (
        toScreen ({ presetBoxArea.getX(), presetBoxArea.getY(),
                    juce::jmax (presetPrevArea.getX() - presetBoxArea.getX(), 0.0f), presetBoxArea.getHeight() }));

    // Focus exists only on screen: an editor not yet shown opens the field without it.
    if (inlineEditor->isShowing())
        inlineEditor->grabKeyboardFocus();
    inlineEditor->selectAll();
}

void TarnwellEditor::closeInlineEditor (bool commit)
{
    if (inlineEditor == nullptr)
        return;

    // Detached before it is hidden, so the focus loss that hiding causes cannot come back in here.
    std::shared_ptr<juce::TextEditor> field (std::move (inlineEditor));
    field->removeListener (this);
    field->setVisible (false);
    removeChildComponent (field.get());

    // Copied out and cleared before any commit, so that a callback set off by the commit finds no
    // field and no target.
    const auto target = inlineEditorTarget;
    const auto openingText = inlineEditorOpeningText;
    inlineEditorTarget.clear();
    inlineEditorOpeningText.clear();

    // The field may be inside one of its own callbacks: release it once that has returned.
    juce::MessageManager::callAsync (deferredEditorRelease{ field });

    if (commit)
    {
        const auto text = field->getText();

        if (target != namingTarget && text != openingText)
        {
            if (auto* parameter = processor.parameters.getParameter (target))
            {
                // Text that does not parse leaves the parameter as it was.
                const auto parsed = parseValueText (target, *parameter, text);
                if (parsed.ok)
                    setParameterValue (target, parsed.value);
            }
        }
        else if (target == namingTarget)
        {
            const auto name = fileSafePresetName (text);
            if (name.isNotEmpty())
                processor.saveUserPreset (uniquePresetName (TarnwellProcessor::getUserPresetFolder(), name));
        }
    }

    repaint();
}

void TarnwellEditor::textEditorReturnKeyPressed (juce::TextEditor& field)
{
    if (&field == inlineEditor.get())
        closeInlineEditor (true);
}

void TarnwellEditor::textEditorEscapeKeyPressed (juce::TextEditor& field)
{
    if (&field == inlineEditor.get())
        closeInlineEditor (false);
}

void TarnwellEditor::textEditorFocusLost (juce::TextEditor& field)
{
    if (&field != inlineEditor.get())
        return;

    // The focus left the program's windows (a host that takes it to its own window after each click, another
    // program) or is back in the field: the field stays open and takes it again when the window gets it back.
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr || focused == &field)
        return;

    closeInlineEditor (inlineEditorTarget != namingTarget);
}

void TarnwellEditor::focusGained (FocusChangeType cause)
{
    // A window that gets the focus back gives it to the component that had it when it went, or to the editor when
    // the field asked for it while the window was without it. A click on the page keeps it: its press closes the
    // field.
    if (cause == focusChangedDirectly && inlineEditor != nullptr && inlineEditor->isShowing())
        inlineEditor->grabKeyboardFocus();
}
