#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the header words go: pure layout from the texts' widths, shared by painting and its tests.

// The advance width of a text in a font (the width the page measures every word with).
inline float textWidth (const juce::Font& font, const juce::String& text)
{
    JUCE_BEGIN_IGNORE_DEPRECATION_WARNINGS
    return font.getStringWidthFloat (text);
    JUCE_END_IGNORE_DEPRECATION_WARNINGS
}

// The width of the box around every glyph of a line of text, spaces included.
inline float glyphBoxWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

// The copy, reset and sidechain words of the header's second line (all at height 17).
struct HeaderWordsLayout
{
    juce::String copyText;
    juce::String resetText;
    juce::Rectangle<float> copyArea;
    juce::Rectangle<float> resetArea;
    float resetX = 0.0f;
    float sidechainX = 0.0f;
    float sidechainWidth = 0.0f;
    juce::Rectangle<float> sidechainArea;
};

inline HeaderWordsLayout layoutHeaderWords (const juce::Font& font17, bool slotB, bool resetArmed)
{
    HeaderWordsLayout l;
    l.copyText = slotB ? "copy B to A" : "copy A to B";
    l.copyArea = { 286.0f, 40.0f, textWidth (font17, l.copyText) + 8.0f, 26.0f };

    const auto copyRight = l.copyArea.getRight();
    l.resetText = resetArmed ? "sure?" : "reset";
    l.resetX = copyRight + 10.0f;
    l.resetArea = { copyRight + 6.0f, 40.0f, textWidth (font17, l.resetText) + 8.0f, 26.0f };

    // Measured on "reset" whatever shows, so the word stays put while "sure?" is written.
    const auto resetEnd = copyRight + 14.0f + textWidth (font17, "reset");
    l.sidechainWidth = textWidth (font17, "sidechain");
    l.sidechainX = (resetEnd + 468.0f) * 0.5f - l.sidechainWidth * 0.5f;
    l.sidechainArea = { l.sidechainX - 4.0f, 40.0f, l.sidechainWidth + 8.0f, 26.0f };
    return l;
}

inline juce::String oversamplingText (int index)
{
    return juce::String (1 << index) + "x";
}

// The five oversampling choices from x0, each word's area 4 units wider than the text on both sides.
inline std::array<juce::Rectangle<float>, 5> layoutOversampling (const juce::Font& font17, float x0)
{
    std::array<juce::Rectangle<float>, 5> areas;
    auto x = x0;
    for (int k = 0; k < 5; ++k)
    {
        const auto w = textWidth (font17, oversamplingText (k));
        areas[(size_t)k] = { x - 4.0f, 6.0f, w + 8.0f, 26.0f };
        x += w + 13.0f;
    }
    return areas;
}

// The preset name's height: 21 unless that is too wide, then shrunk to fit, never below 10.
inline float presetNameHeight (float widthAt21, float available)
{
    if (widthAt21 <= available)
        return 21.0f;
    return juce::jmax (10.0f, 21.0f * available / widthAt21);
}
