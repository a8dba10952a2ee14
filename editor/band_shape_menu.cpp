/*
 * Offers the shapes a band can take in a popup menu and applies the choice to the band's
 * parameters. The menu opens at the area paintBandRows recorded for the type word, so the rows
 * must have been painted first. The chosen id comes back through the callback, which either
 * toggles the band or calls setBandShape.
 */
#include "editor/tarnwell_editor.h"

#include "processor/tarnwell_processor.h"

namespace
{
// Types use the ids from 1 to numBandTypes, so these ids must stay above that range.
constexpr int switchedOnId = 100;
constexpr int brickwallLowCutId = 201;
constexpr int brickwallHighCutId = 202;
} // namespace

struct TarnwellEditor::bandShapeMenuCallback
{
    void operator() (int id) const
    {
        // The menu can outlive the editor, in which case the safe pointer has become null. An id
        // of 0 means it was closed without a choice.
        if (editor == nullptr || id == 0 || ! juce::isPositiveAndBelow (band, numBands))
            return;

        if (id == switchedOnId)
        {
            if (auto* on = editor->processor.parameters.getParameter (bandParamID ("on", band)))
            {
                // The gesture calls bracket the change so that the host can treat it as one user
                // action.
                on->beginChangeGesture();
                on->setValueNotifyingHost (on->getValue() > 0.5f ? 0.0f : 1.0f);
                on->endChangeGesture();
            }
        }
        else if (id == brickwallLowCutId)
        {
            editor->setBandShape (band, (int)BandType::lowCut, true);
        }
        else if (id == brickwallHighCutId)
        {
            editor->setBandShape (band, (int)BandType::highCut, true);
        }
        else if (juce::isPositiveAndBelow (id - 1, numBandTypes))
        {
            editor->setBandShape (band, id - 1, false);
        }

        editor->repaint();
    }

    juce::Component::SafePointer<TarnwellEditor> editor;
    int band = 0;
};

std::function<void (int)> TarnwellEditor::makeBandShapeMenuCallback (TarnwellEditor* editor, int band)
{
    return bandShapeMenuCallback{ editor, band };
}

juce::PopupMenu TarnwellEditor::buildBandShapeMenu (int band) const
{
    const auto bs = processor.getBandSettings (band);
    const auto type = (int)bs.type;

    juce::PopupMenu menu;
    menu.addItem (switchedOnId, "switched on", true, bs.on);
    menu.addSeparator();
    for (int t = 0; t < numBandTypes; ++t)
        menu.addItem (t + 1, bandTypeName (t), true, type == t && ! bs.brickwall);
    menu.addSeparator();
    menu.addItem (brickwallLowCutId, "brickwall low cut", true, bs.type == BandType::lowCut && bs.brickwall);
    menu.addItem (brickwallHighCutId, "brickwall high cut", true, bs.type == BandType::highCut && bs.brickwall);
    return menu;
}

void TarnwellEditor::showBandShapeMenu (int band)
{
    if (! juce::isPositiveAndBelow (band, numBands))
        return;

    prepareMenuLook (22.0f * scale);
    showEditorMenu (buildBandShapeMenu (band), bandTypeWordAreas[(size_t)band], juce::roundToInt (150.0f * scale),
                    juce::roundToInt (30.0f * scale), makeBandShapeMenuCallback (this, band));
}

void TarnwellEditor::setBandShape (int band, int type, bool brickwall)
{
    if (! juce::isPositiveAndBelow (band, numBands) || ! juce::isPositiveAndBelow (type, numBandTypes))
        return;

    focusBand = band;
    const auto& state = processor.parameters;
    const auto shape = (BandType)type;

    setParameterValue (bandParamID ("type", band), (float)type);

    const auto slope = juce::roundToInt (state.getRawParameterValue (bandParamID ("slope", band))->load());
    if (brickwall)
        setParameterValue (bandParamID ("slope", band), (float)SlopeChoice::brickwall);
    else if (isCut (shape) && slope == (int)SlopeChoice::brickwall)
        setParameterValue (bandParamID ("slope", band), (float)SlopeChoice::slope24);

    const auto q = state.getRawParameterValue (bandParamID ("q", band))->load();
    const auto qc = clampQForType (shape, q);
    // Q is written only if the new type's limits change it, which spares the host a needless
    // change.
    if (! juce::exactlyEqual (qc, q))
        setParameterValue (bandParamID ("q", band), qc);

    // Choosing a shape also switches on a band that was off.
    setParameterValue (bandParamID ("on", band), 1.0f);
}
