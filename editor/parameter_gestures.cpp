#include "editor/tarnwell_editor.h"

#include "processor/tarnwell_processor.h"

#include <cmath>
#include <utility>

void TarnwellEditor::beginGesture (const juce::String& paramId)
{
    auto* param = processor.parameters.getParameter (paramId);
    if (param == nullptr || gestureParamIds.contains (paramId))
        return; // a second begin for an open gesture would reach the host as a nested gesture

    param->beginChangeGesture();
    gestureParamIds.add (paramId);
}

void TarnwellEditor::endAllGestures()
{
    // Emptied first, so that nothing the host does in response can see a stale list.
    const auto open = std::exchange (gestureParamIds, {});
    for (const auto& id : open)
        if (auto* param = processor.parameters.getParameter (id))
            param->endChangeGesture();
}

void TarnwellEditor::setParameterValue (const juce::String& paramId, float plainValue)
{
    auto* param = processor.parameters.getParameter (paramId);
    // A value that is no number (a failed fit, say) would reach the host and every later save as NaN.
    if (param == nullptr || ! std::isfinite (plainValue))
        return;

    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (param->getNormalisableRange().snapToLegalValue (plainValue)));
    param->endChangeGesture();
}

void TarnwellEditor::setValueInOpenGesture (const juce::String& paramId, double plainValue)
{
    if (auto* param = processor.parameters.getParameter (paramId))
        param->setValueNotifyingHost (
            param->convertTo0to1 (param->getNormalisableRange().snapToLegalValue ((float)plainValue)));
}

juce::Point<float> TarnwellEditor::toDesignPoint (juce::Point<float> windowPosition) const
{
    return { (windowPosition.x - offsetX) / scale, (windowPosition.y - offsetY) / scale };
}
