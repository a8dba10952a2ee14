#pragma once

#include "editor/page_layer_inputs.h"
#include "editor/tarnwell_editor.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the input meter, the output meter and the analyser draw, in window pixels for a transform from design
// units to pixels; the three share no pixel.
std::array<juce::Rectangle<int>, 3> movingPixelAreas (const juce::AffineTransform& toPixels);

// The page as three kept images in window pixels: the layer under the meters and analyser, the over layer as a
// transparent image where they draw, and the whole page. A change of the over layer draws the page in order onto
// the under layer, straight into the window; when only the moving parts change, the whole page is composed again
// where they draw, from the under layer, the moving parts and the transparent image, and copied out.
class TarnwellEditor::PageLayers
{
public:
    PageLayers() = default;

    // Off: every paint draws the page straight into its context, as tests compare against.
    bool enabled = true;

    PageLayerInputs drawn, now;
    juce::Image under, over, composed;
    juce::RectangleList<int> overInk;       // where the over layer is not transparent
    std::array<juce::Image, 2> meterStrips; // each meter's area with both bars full up to 0 dB
    bool composedKept = false;              // the whole page shows what was last drawn
    bool overKept = false;                  // the transparent image shows the over layer that was last drawn
    bool valid = false;

    // Bytes the kept images hold.
    size_t imageBytes() const
    {
        size_t total = 0;
        for (const auto* image : { &under, &over, &composed, &meterStrips[0], &meterStrips[1] })
            if (image->isValid())
            {
                const juce::Image::BitmapData data (*image, juce::Image::BitmapData::readOnly);
                total += (size_t)data.lineStride * (size_t)image->getHeight();
            }
        return total;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PageLayers)
};
