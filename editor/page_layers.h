#pragma once

#include "editor/page_layer_inputs.h"
#include "editor/tarnwell_editor.h"

#include <juce_graphics/juce_graphics.h>

// The page as three kept images in window pixels: the layer under the meters and analyser, the transparent layer
// over them, and the whole page composed from both with the moving parts between. A paint draws only the layers
// whose inputs changed and then copies the composed page out.
class TarnwellEditor::PageLayers
{
public:
    PageLayers() = default;

    // Off: every paint draws the page straight into its context, as tests compare against.
    bool enabled = true;

    PageLayerInputs drawn, now;
    juce::Image under, over, composed;
    bool valid = false;

    // Bytes the three images hold.
    size_t imageBytes() const
    {
        size_t total = 0;
        for (const auto* image : { &under, &over, &composed })
            if (image->isValid())
            {
                const juce::Image::BitmapData data (*image, juce::Image::BitmapData::readOnly);
                total += (size_t)data.lineStride * (size_t)image->getHeight();
            }
        return total;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageLayers)
};
