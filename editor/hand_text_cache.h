#pragma once

#include "editor/tarnwell_editor.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <utility>

// Laid-out lines of handwriting by (height, text), so a page that writes the same words on every repaint lays each
// out once. A line drawn from here lands on exactly the glyphs and positions that Graphics::drawSingleLineText
// gives it. Entries no paint has used for a while are dropped, so the cache stays about one page in size.
class TarnwellEditor::HandTextCache
{
public:
    HandTextCache() = default;

    struct Line
    {
        juce::Font font;
        juce::GlyphArrangement glyphs;
        float glyphBoxWidth = 0.0f; // the box around all glyphs, spaces included
        juce::uint32 lastUsed = 0;
    };

    // The line of text at that height, laid out with makeFont (height) when it is not held yet.
    template <typename MakeFont> const Line& get (float height, const juce::String& text, MakeFont&& makeFont)
    {
        auto it = lines.find ({ height, text });
        if (it == lines.end())
        {
            if (lines.size() >= maxLines)
                dropUnused();

            Line line{ makeFont (height), {}, 0.0f, 0 };
            line.glyphs.addLineOfText (line.font, text, 0.0f, 0.0f);
            line.glyphBoxWidth = line.glyphs.getBoundingBox (0, -1, true).getWidth();
            it = lines.emplace (std::make_pair (height, text), std::move (line)).first;
        }
        it->second.lastUsed = generation;
        return it->second;
    }

    // Called once per paint: lines unused since the last few paints become candidates for dropping.
    void nextPaint() noexcept { ++generation; }

    size_t size() const noexcept { return lines.size(); }
    void clear() { lines.clear(); }

private:
    static constexpr size_t maxLines = 600;

    void dropUnused()
    {
        for (auto it = lines.begin(); it != lines.end();)
            it = generation - it->second.lastUsed > 2 ? lines.erase (it) : std::next (it);
        if (lines.size() >= maxLines)
            lines.clear();
    }

    std::map<std::pair<float, juce::String>, Line> lines;
    juce::uint32 generation = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HandTextCache)
};
