#include "editor/tarnwell_editor.h"

#include "QuilloryBinaryData.h"
#include "editor/cursor_images.h"
#include "editor/editor_palette.h"
#include "editor/editor_settings.h"
#include "editor/hand_text_cache.h"
#include "editor/page_layers.h"
#include "editor/page_geometry.h"
#include "editor/vellin_menu_look.h"
#include "processor/tarnwell_processor.h"

#include <cmath>
#include <limits>

bool TarnwellEditor::tourStartedThisProcess = false;

namespace
{
constexpr int defaultWidth = 800;
constexpr int minWidth = 490, minHeight = 385;
constexpr int maxWidth = 1960, maxHeight = 1540;
constexpr int timerIntervalMs = 33;

int saturatingInt (double value) noexcept
{
    return (int)juce::jlimit ((double)std::numeric_limits<int>::min(), (double)std::numeric_limits<int>::max(), value);
}
} // namespace

TarnwellEditor::TarnwellEditor (TarnwellProcessor& processorToShow) :
    juce::AudioProcessorEditor (processorToShow), processor (processorToShow)
{
    // The page covers every pixel, so nothing behind the editor needs painting.
    setOpaque (true);
    handTextCache = std::make_unique<HandTextCache>();
    pageLayers = std::make_unique<PageLayers>();

    handTypeface = juce::Typeface::createSystemTypefaceFor (QuilloryBinaryData::PatrickHand_400Regular_ttf,
                                                            (size_t)QuilloryBinaryData::PatrickHand_400Regular_ttfSize);

    auto look = std::make_unique<VellinMenuLook>();
    look->typeface = handTypeface;
    menuLook = std::move (look);

    penCursors[0] = makePenCursor (blueInkColour);
    penCursors[1] = makePenCursor (blackInkColour);
    penCursors[2] = makePenCursor (redPenColour);
    eraserCursor = makeEraserCursor();

    // Read before any size rule applies: every resize stores the width it lands on.
    const auto& state = processor.parameters.state;
    const auto storedWidth = state.isValid() ? (int)state.getProperty ("editorWidth", defaultWidth) : defaultWidth;

    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    getConstrainer()->setFixedAspectRatio ((double)PageGeometry::designWidth / (double)PageGeometry::designHeight);

    const auto width = juce::jlimit (minWidth, maxWidth, storedWidth);
    const auto height = juce::roundToInt ((float)width * PageGeometry::designHeight / PageGeometry::designWidth);
    setSize (width, height);

    startTimer (timerIntervalMs);
    setWantsKeyboardFocus (true);

    if (! tourStartedThisProcess && ! isTourSwitchedOff())
    {
        tourStartedThisProcess = true;
        tourStep = 0;
    }
}

TarnwellEditor::~TarnwellEditor()
{
    processor.soloBand.store (-1);
    endAllGestures(); // closed mid-drag: the host must not be left inside a gesture
    juce::PopupMenu::dismissAllActiveMenus();

    if (inlineEditor != nullptr)
        inlineEditor->removeListener (this);
}

void TarnwellEditor::resized()
{
    const auto w = (float)getWidth(), h = (float)getHeight();
    scale = juce::jmin (h / PageGeometry::designHeight, w / PageGeometry::designWidth);
    offsetX = (w - PageGeometry::designWidth * scale) * 0.5f;
    offsetY = (h - PageGeometry::designHeight * scale) * 0.5f;

    auto& state = processor.parameters.state;
    if (state.isValid())
        state.setProperty ("editorWidth", getWidth(), nullptr);

    closeInlineEditor (inlineEditorTarget != "#preset");
}

juce::Rectangle<int> TarnwellEditor::toScreen (juce::Rectangle<float> designArea) const
{
    const auto x = designArea.getX() * scale + offsetX;
    const auto y = designArea.getY() * scale + offsetY;
    const auto w = designArea.getWidth() * scale;
    const auto h = designArea.getHeight() * scale;

    const int left = saturatingInt (std::floor ((double)x));
    const int top = saturatingInt (std::floor ((double)y));
    const int right = saturatingInt (std::ceil ((double)(x + w)));
    const int bottom = saturatingInt (std::ceil ((double)(y + h)));
    // Width and height saturate too, where the edges lie at the ends of the int range.
    return { left, top, saturatingInt ((double)right - (double)left), saturatingInt ((double)bottom - (double)top) };
}

juce::Font TarnwellEditor::handFont (float height) const
{
    return juce::Font (juce::FontOptions (handTypeface).withHeight (height));
}
