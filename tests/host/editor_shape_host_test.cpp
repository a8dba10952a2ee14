// A host gives the plug-in's view a size of another shape than the page's: the page is letterboxed in it, centred
// at the fitting scale, with bars of the page's colour on the spare sides.
#include "artefacts.h"

#include "editor/editor_palette.h"

#include <gtest/gtest.h>

#include "on_screen_plugin.h"

#include <cmath>

namespace
{
constexpr float designWidth = 980.0f, designHeight = 770.0f;
constexpr int resizerSize = 18;

// The host's window: JUCE's host-side editor inside it, and magenta wherever the plug-in's window does not cover it.
struct HostFrame final : juce::Component
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    HostFrame (juce::AudioPluginInstance& instance, juce::Rectangle<int> bounds)
    {
        setOpaque (true);
        setBounds (bounds);
        addToDesktop (0);
        setVisible (true);
        editor.reset (instance.createEditorIfNeeded());
        if (editor != nullptr)
            addAndMakeVisible (*editor);
    }

    ~HostFrame() override
    {
        editor.reset();
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }
};

bool isRuled (juce::Colour p)
{
    return p.getBlue() - p.getRed() >= 10 && p.getRed() >= 110;
}
bool isMargin (juce::Colour p)
{
    return p.getRed() - p.getBlue() >= 10 && p.getRed() >= 120;
}

// The page as found in a grab: its box from the margin line (left, top, bottom) and the ruled lines' right end,
// and the centre rows of the ruled lines.
struct FoundPage
{
    int left = -1, top = -1, right = -1, bottom = -1;
    std::vector<float> ruledLines;
};

FoundPage findPage (const juce::Image& image)
{
    FoundPage page;
    const int w = image.getWidth(), h = image.getHeight();

    std::vector<int> rows;
    for (int y = 0; y < h; ++y)
    {
        int ruled = 0;
        for (int x = 0; x < w; ++x)
            ruled += isRuled (image.getPixelAt (x, y)) ? 1 : 0;
        if (ruled > w / 4)
            rows.push_back (y);
    }
    // A line covers one or two rows, and ink across it (the curve on the 0 dB line) may hide a few: rows that
    // close are one line.
    for (size_t i = 0; i < rows.size();)
    {
        size_t j = i + 1;
        while (j < rows.size() && rows[j] <= rows[j - 1] + 4)
            ++j;
        page.ruledLines.push_back (0.5f * (float)(rows[i] + rows[j - 1]) + 0.5f);
        i = j;
    }
    if (rows.empty())
        return page;

    const int row = rows[rows.size() / 2];
    for (int x = 0; x < w; ++x)
        if (isRuled (image.getPixelAt (x, row)))
            page.right = x + 1;

    for (int x = 0; x < w && page.left < 0; ++x)
    {
        int margin = 0;
        for (int y = 0; y < h; ++y)
            margin += isMargin (image.getPixelAt (x, y)) ? 1 : 0;
        if (margin > h / 2)
            page.left = x;
    }
    if (page.left < 0)
        return page;
    for (int y = 0; y < h; ++y)
        if (isMargin (image.getPixelAt (page.left, y)))
        {
            page.top = page.top < 0 ? y : page.top;
            page.bottom = y + 1;
        }
    return page;
}

// Pixels outside the page's box (widened by a pixel, where the edges blend) that are not the page's colour; the
// corner resizer in the bottom-right is left out.
int offColourBarPixels (const juce::Image& image, juce::Rectangle<float> box, juce::String& firstOff)
{
    const auto inner = box.expanded (1.0f).getSmallestIntegerContainer();
    int off = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (inner.contains (x, y) || (x >= image.getWidth() - resizerSize && y >= image.getHeight() - resizerSize))
                continue;
            const auto p = image.getPixelAt (x, y);
            const int d = juce::jmax (std::abs ((int)p.getRed() - (int)pageColour.getRed()),
                                      std::abs ((int)p.getGreen() - (int)pageColour.getGreen()),
                                      std::abs ((int)p.getBlue() - (int)pageColour.getBlue()));
            if (d > 6 && off++ == 0)
                firstOff = juce::String (x) + "," + juce::String (y) + " is #" + p.toDisplayString (false);
        }
    return off;
}
} // namespace

// JUCE's host side asks the view's checkSizeConstraint and lands on the page's ratio; a host that imposes its own
// shape sets the embedded window's size, which JUCE's XEmbed gives the plug-in's window. The page must then be
// letterboxed in the whole of that window.
TEST (HostEditorShape, AnImposedSizeOfAnotherShapeIsLetterboxed)
{
    if (! runsOnPrivateDisplay())
        return;

    OnScreenPlugin plugin;
    ASSERT_TRUE (plugin.problem().isEmpty()) << plugin.problem();
    auto& screen = plugin.screen;
    auto& instance = plugin.instance;

    struct Shape
    {
        const char* name;
        int width, height, ratioWidth, ratioHeight;
    };
    for (const auto& shape : { Shape{ "wide", 1200, 700, 891, 700 }, Shape{ "tall", 700, 800, 700, 550 } })
    {
        SCOPED_TRACE (shape.name);
        HostFrame frame (*instance, { 40, 40, shape.width, shape.height });
        ASSERT_NE (frame.editor, nullptr);
        pumpMessages (600.0);

        auto* embedded = dynamic_cast<juce::XEmbedComponent*> (frame.editor->getChildComponent (0));
        ASSERT_NE (embedded, nullptr);
        const auto plugInWindows = screen.childWindows ((Window)embedded->getHostWindowID());
        ASSERT_EQ (plugInWindows.size(), 1u);
        const auto plugInWindow = plugInWindows.front();

        // The host's editor resized as JUCE's host does it: onSize gets the size checkSizeConstraint answered.
        frame.editor->setSize (shape.width, shape.height);
        pumpMessages (300.0);
        EXPECT_EQ (frame.editor->getBounds(), juce::Rectangle<int> (shape.ratioWidth, shape.ratioHeight));
        EXPECT_EQ (screen.windowSize (plugInWindow), juce::Rectangle<int> (shape.ratioWidth, shape.ratioHeight));

        // The host imposes its shape on the embedded window, and the plug-in's window takes it.
        embedded->setBounds (0, 0, shape.width, shape.height);
        pumpMessages (600.0);
        ASSERT_EQ (screen.windowSize (plugInWindow), juce::Rectangle<int> (shape.width, shape.height));

        const auto image = screen.grab (frame.getScreenBounds());
        ASSERT_TRUE (image.isValid());
        keepImageArtefact (image, juce::String ("host_editor_imposed_") + shape.name);

        const auto w = (float)shape.width, h = (float)shape.height;
        const auto scale = juce::jmin (h / designHeight, w / designWidth);
        const juce::Rectangle<float> box ((w - designWidth * scale) * 0.5f, (h - designHeight * scale) * 0.5f,
                                          designWidth * scale, designHeight * scale);

        juce::String firstOff;
        EXPECT_EQ (offColourBarPixels (image, box, firstOff), 0) << firstOff;

        const auto page = findPage (image);
        EXPECT_NEAR ((float)page.left, box.getX(), 1.0f);
        EXPECT_NEAR ((float)page.right, box.getRight(), 1.5f);
        EXPECT_NEAR ((float)page.top, box.getY(), 1.0f);
        EXPECT_NEAR ((float)page.bottom, box.getBottom(), 1.5f);

        // The ruled lines at y = 78 + 40 k: where the first lies and how far the lines stand apart give the scale.
        ASSERT_EQ (page.ruledLines.size(), 18u);
        EXPECT_NEAR (page.ruledLines.front(), box.getY() + 78.1f * scale, 1.0f);
        EXPECT_NEAR ((page.ruledLines.back() - page.ruledLines.front()) / 680.0f, scale, 0.002f);
    }
}
