#pragma once

// Test-side view of the page's kept layers.
#include "editor/page_layers.h"
#include "editor/tarnwell_editor.h"
#include "processor/tarnwell_processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

struct LayerProbe
{
    static void tick (TarnwellEditor& e) { e.timerCallback(); }
    static void setLayersKept (TarnwellEditor& e, bool kept) { e.pageLayers->enabled = kept; }
    static TarnwellEditor::PageLayers& layers (TarnwellEditor& e) { return *e.pageLayers; }
    static void setTourStep (TarnwellEditor& e, int step) { e.tourStep = step; }
    static void setTourDontShowAgain (TarnwellEditor& e, bool on) { e.tourDontShowAgain = on; }
    static void setDragBand (TarnwellEditor& e, int band) { e.dragBand = band; }
    static void setFadingLine (TarnwellEditor& e, std::vector<juce::Point<float>> line, float alpha)
    {
        e.fadingFitLine = std::move (line);
        e.fadingFitLineAlpha = alpha;
    }
    static void storeDoodle (TarnwellEditor& e, std::vector<juce::Point<float>> points)
    {
        e.doodlePoints = std::move (points);
        e.storeDoodle();
        e.doodlePoints.clear();
    }
    static void openValueEditor (TarnwellEditor& e, const ClickableWord& w) { e.openValueEditor (w); }
    static juce::AffineTransform designTransform (const TarnwellEditor& e) { return e.designTransform(); }
    static const std::vector<ClickableWord>& words (const TarnwellEditor& e) { return e.clickableWords; }
};

// The page as a paint through the kept layers and as a paint straight into the image.
inline juce::Image paintPage (TarnwellEditor& editor, bool keptLayers)
{
    LayerProbe::setLayersKept (editor, keptLayers);
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }
    LayerProbe::setLayersKept (editor, true);
    return image;
}

// The largest difference of any colour channel between two images of one size.
inline int largestChannelStep (const juce::Image& a, const juce::Image& b, const juce::Rectangle<int>& area)
{
    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs ((int)p.getRed() - (int)q.getRed()),
                                  std::abs ((int)p.getGreen() - (int)q.getGreen()),
                                  std::abs ((int)p.getBlue() - (int)q.getBlue()) });
        }
    return largest;
}

inline int largestChannelStep (const juce::Image& a, const juce::Image& b)
{
    return largestChannelStep (a, b, a.getBounds());
}

// How a kept page differs from a direct paint: outside the analyser, and inside it, where the over layer is
// composed from a transparent image and 8-bit blending of its overlapping strokes rounds apart.
struct LayeredDifference
{
    int outsideStep = 0, insideStep = 0, insidePixelsOverOneStep = 0, insidePixels = 0;
};

inline LayeredDifference compareWithDirect (const juce::Image& kept, const juce::Image& direct,
                                            juce::Rectangle<int> analyser)
{
    LayeredDifference d;
    for (int y = 0; y < kept.getHeight(); ++y)
        for (int x = 0; x < kept.getWidth(); ++x)
        {
            const auto p = kept.getPixelAt (x, y), q = direct.getPixelAt (x, y);
            const auto step = std::max ({ std::abs ((int)p.getRed() - (int)q.getRed()),
                                          std::abs ((int)p.getGreen() - (int)q.getGreen()),
                                          std::abs ((int)p.getBlue() - (int)q.getBlue()) });
            if (analyser.contains (x, y))
            {
                ++d.insidePixels;
                d.insideStep = std::max (d.insideStep, step);
                d.insidePixelsOverOneStep += step > 1 ? 1 : 0;
            }
            else
                d.outsideStep = std::max (d.outsideStep, step);
        }
    return d;
}

// Within one step outside the analyser, the meters included; inside it, at most three steps on a few pixels.
inline void expectLikeDirect (TarnwellEditor& editor, const juce::Image& kept, const juce::Image& direct)
{
    const auto analyser = movingPixelAreas (LayerProbe::designTransform (editor))[2];
    const auto d = compareWithDirect (kept, direct, analyser);
    EXPECT_LE (d.outsideStep, 1);
    EXPECT_LE (d.insideStep, 3);
    EXPECT_LE (d.insidePixelsOverOneStep * 200, d.insidePixels)
        << d.insidePixelsOverOneStep << " of " << d.insidePixels;
}
