/*
 * Handles clicks on the header words and returns whether one was hit. The areas are tested in a
 * fixed order and the first match acts. Reset takes two clicks: the first arms it, and a second
 * within the time window loads factory preset 0 and clears the band selection.
 */
#include "editor/tarnwell_editor.h"

#include "processor/tarnwell_processor.h"

namespace
{
constexpr juce::uint32 resetWindowMs = 3000;
}

bool TarnwellEditor::handleHeaderClick (juce::Point<float> p)
{
    // Read before the clearing below, which makes a click anywhere else disarm the reset.
    const bool wasArmed = isResetArmed();
    resetArmedAtMs = 0;

    const auto toggle = [this] (const juce::String& id)
    {
        if (auto* param = processor.parameters.getParameter (id))
            setParameterValue (id, param->getValue() > 0.5f ? 0.0f : 1.0f);
    };

    const auto oversamplingChoice = [this, p]
    {
        for (int i = 0; i < (int)oversamplingAreas.size(); ++i)
            if (oversamplingAreas[(size_t)i].contains (p))
                return i;
        return -1;
    }();

    if (sidechainArea.contains (p))
        toggle ("sidechain");
    else if (bypassArea.contains (p))
        toggle ("bypass");
    else if (oversamplingChoice >= 0)
        setParameterValue ("oversampling", (float)oversamplingChoice);
    else if (slotAArea.contains (p) || slotBArea.contains (p))
    {
        const bool wantB = ! slotAArea.contains (p);
        if (wantB != processor.isSlotB())
            processor.switchSlot();
    }
    else if (copyArea.contains (p))
        processor.copyToOtherSlot();
    else if (resetArea.contains (p))
    {
        if (wasArmed)
        {
            processor.loadFactoryPreset (0);
            selectedBands.fill (false);
        }
        else
        {
            const auto now = millisecondClock();
            // Zero stands for "not armed", so a clock reading of 0 is stored as 1.
            resetArmedAtMs = now != 0 ? now : 1;
        }
    }
    else
        return false;

    repaint();
    return true;
}

bool TarnwellEditor::isResetArmed() const
{
    // Unsigned subtraction survives a wrap of the clock: armed at 0xffffff00 and read at 0x100,
    // the difference is 512 ms.
    return resetArmedAtMs != 0 && (juce::uint32) (millisecondClock() - resetArmedAtMs) < resetWindowMs;
}
