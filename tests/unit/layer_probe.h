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

// How a kept page differs from a direct paint. Where the meters and the analyser were composed again, the over
// layer comes from a transparent image, and 8-bit blending of its overlapping strokes rounds apart from drawing
// them straight onto the page; everywhere else the two agree within a step.
struct LayeredDifference
{
    int plainStep = 0, inkedStep = 0, inkedPixelsOverOneStep = 0, inkedPixels = 0;
};

inline LayeredDifference compareWithDirect (TarnwellEditor& editor, const juce::Image& kept, const juce::Image& direct)
{
    auto& layers = LayerProbe::layers (editor);
    const auto analyser = movingPixelAreas (LayerProbe::designTransform (editor))[2];
    LayeredDifference d;
    for (int y = 0; y < kept.getHeight(); ++y)
        for (int x = 0; x < kept.getWidth(); ++x)
        {
            const auto p = kept.getPixelAt (x, y), q = direct.getPixelAt (x, y);
            const auto step = std::max ({ std::abs ((int)p.getRed() - (int)q.getRed()),
                                          std::abs ((int)p.getGreen() - (int)q.getGreen()),
                                          std::abs ((int)p.getBlue() - (int)q.getBlue()) });
            const bool inked =
                layers.overKept && analyser.contains (x, y) && layers.over.getPixelAt (x, y).getAlpha() != 0;
            if (inked)
            {
                ++d.inkedPixels;
                d.inkedStep = std::max (d.inkedStep, step);
                d.inkedPixelsOverOneStep += step > 1 ? 1 : 0;
            }
            else
                d.plainStep = std::max (d.plainStep, step);
        }
    return d;
}

// Within one step but where the analyser's area was composed under over-layer ink: there at most four steps, on
// at most a tenth of those pixels.
inline void expectLikeDirect (TarnwellEditor& editor, const juce::Image& kept, const juce::Image& direct)
{
    const auto d = compareWithDirect (editor, kept, direct);
    EXPECT_LE (d.plainStep, 1);
    EXPECT_LE (d.inkedStep, 4);
    EXPECT_LE (d.inkedPixelsOverOneStep * 10, d.inkedPixels) << d.inkedPixelsOverOneStep << " of " << d.inkedPixels;
}
