#pragma once

#include "editor/page_layer_inputs.h"
#include "editor/tarnwell_editor.h"

#include <juce_graphics/juce_graphics.h>

// Where the meters and the analyser draw, in window pixels for a transform from design units to pixels.
juce::RectangleList<int> movingPixelRegions (const juce::AffineTransform& toPixels);

// The page as three kept images in window pixels: the layer under the meters and analyser, the over layer as a
// transparent image where they draw, and the whole page: the under layer with the over layer drawn straight onto it
// outside those regions, and composed from the under layer, the moving parts and the transparent image inside them.
// A paint draws only the layers whose inputs changed and then copies the whole page out.
class TarnwellEditor::PageLayers
{
public:
    PageLayers() = default;

    // Off: every paint draws the page straight into its context, as tests compare against.
    bool enabled = true;

    PageLayerInputs drawn, now;
    juce::Image under, over, composed;
    juce::RectangleList<int> overInk; // where the over layer is not transparent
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
