#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The popup menus' look: a strip of ruled page in the handwriting typeface. The editor sets the font height
// and the colours before each menu.
class VellinMenuLook : public juce::LookAndFeel_V4
{
public:
    VellinMenuLook() = default;
    ~VellinMenuLook() override = default;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    juce::Typeface::Ptr typeface;
    float fontHeight = 22.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VellinMenuLook)
};
