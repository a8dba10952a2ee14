/*
 * Turns double clicks and wheel moves on the page into parameter or selection changes. Both
 * handlers convert the mouse position to design coordinates first and test the band dots before
 * the words, so a dot lying over a word takes the event. The wheel ends in nudgeParameter; a
 * double click toggles a band, selects bands, resets a value or opens its editor.
 */
#include "editor/tarnwell_editor.h"

#include "editor/page_geometry.h"
#include "editor/parameter_nudge.h"
#include "processor/tarnwell_processor.h"

// The step is in normalised units and the result is held to 0 .. 1; a null parameter is ignored.
// The gesture pair lets the host record the change as one edit.
void nudgeParameter (float step, juce::AudioProcessorParameter* parameter)
{
    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->getValue() + step));
    parameter->endChangeGesture();
}

void TarnwellEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = toDesignPoint (e.position);

    if (e.mods.isAltDown() && isInGraph (p))
        return;

    if (const auto band = hitTestBand (p); band >= 0)
    {
        const auto id = bandParamID ("on", band);
        if (auto* param = processor.parameters.getParameter (id))
            setParameterValue (id, param->getValue() > 0.5f ? 0.0f : 1.0f);
        return;
    }

    if (isInGraph (p))
    {
        for (int i = 0; i < numBands; ++i)
            selectedBands[(size_t)i] = processor.getBandSettings (i).on;
        // With no band switched on, the double click selects the whole set instead of leaving the
        // selection empty.
        if (getNumSelectedBands() == 0)
            selectedBands.fill (true);
        repaint();
        return;
    }

    for (const auto& word : clickableWords)
    {
        if (! word.area.contains (p))
            continue;

        if (e.mods.isCtrlDown())
        {
            if (auto* param = processor.parameters.getParameter (word.paramId))
            {
                param->beginChangeGesture();
                param->setValueNotifyingHost (param->getDefaultValue());
                param->endChangeGesture();
            }
        }
        else
        {
            const auto target = word; // the list is rebuilt by the next paint
            openValueEditor (target);
        }
        return;
    }
}

void TarnwellEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = toDesignPoint (e.position);
    const auto dotBand = hitTestBand (p);
    const bool onMultiSelection = dotBand >= 0 && selectedBands[(size_t)dotBand] && getNumSelectedBands() > 1;

    juce::String target;
    int band = dotBand;

    if (dotBand >= 0)
    {
        // A tilt band gets no "q" target of its own. On a multiple selection, "group" merely keeps
        // target non-empty, so the other selected bands can still be nudged below.
        if (processor.getBandSettings (dotBand).type != BandType::tilt)
            target = bandParamID ("q", dotBand);
        else if (onMultiSelection)
            target = "group";
    }
    else
    {
        // Searched backwards, so the word added last wins where areas overlap.
        for (auto it = clickableWords.rbegin(); it != clickableWords.rend(); ++it)
        {
            if (it->area.contains (p))
            {
                target = it->paramId;
                band = it->band;
                break;
            }
        }
    }

    if (target.isEmpty())
        return;

    if (band >= 0)
        focusBand = band;

    // A slope moves by a fixed quarter of its range per event; other values follow the wheel, so a
    // deltaY of 0.2 gives a step of 0.03.
    const float step = target.startsWith ("slope") ? (wheel.deltaY > 0.0f ? 0.25f : -0.25f) : wheel.deltaY * 0.15f;

    if (onMultiSelection)
    {
        for (int i = 0; i < numBands; ++i)
            if (selectedBands[(size_t)i] && processor.getBandSettings (i).type != BandType::tilt)
                nudgeParameter (step, processor.parameters.getParameter (bandParamID ("q", i)));
    }
    else
    {
        nudgeParameter (step, processor.parameters.getParameter (target));
    }

    repaint();
}
