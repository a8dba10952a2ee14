#include "editor/tarnwell_editor.h"

#include "QuilloryBinaryData.h"
#include "editor/cursor_images.h"
#include "editor/editor_palette.h"
#include "editor/editor_settings.h"
#include "editor/hand_text_cache.h"
#include "editor/page_geometry.h"
#include "editor/page_layers.h"
#include "editor/page_size.h"
#include "editor/standalone_window_fit.h"
#include "editor/vellin_menu_look.h"
#include "processor/tarnwell_processor.h"

#include <cmath>
#include <limits>

bool TarnwellEditor::tourStartedThisProcess = false;

namespace
{
constexpr int defaultWidth = 800;

int saturatingInt (double value) noexcept
{
    return (int)juce::jlimit ((double)std::numeric_limits<int>::min(), (double)std::numeric_limits<int>::max(), value);
}

// Sizes asked for by the corner resizer, a host or a window border keep the page's ratio and the limits. A size the
// editor's parent sets (the Standalone's content area, whatever shape the window manager gave the window) is taken
// as it is and the page is letterboxed in it: a constrained size would reach past the parent, and the Standalone
// would lay out its title bar for a window the window manager never gave it.
class PageConstrainer final : public juce::ComponentBoundsConstrainer
{
public:
    void resizeStart() override { cornerDrag = true; }
    void resizeEnd() override { cornerDrag = false; }

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override
    {
        requested = bounds;
        ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, isStretchingTop, isStretchingLeft,
                                                 isStretchingBottom, isStretchingRight);
    }

    // Called by setBoundsForComponent right after checkBounds, with the bounds that call asked for in requested.
    void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override
    {
        const bool setByParent = component.getParentComponent() != nullptr && ! cornerDrag && ! requested.isEmpty();
        ComponentBoundsConstrainer::applyBoundsToComponent (component, setByParent ? requested : bounds);
    }

private:
    bool cornerDrag = false;
    juce::Rectangle<int> requested;
};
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

    pageConstrainer = std::make_unique<PageConstrainer>();
    pageConstrainer->setSizeLimits (PageSize::minWidth, PageSize::minHeight, PageSize::maxWidth, PageSize::maxHeight);
    pageConstrainer->setFixedAspectRatio ((double)PageGeometry::designWidth / (double)PageGeometry::designHeight);
    setResizable (true, true);
    setConstrainer (pageConstrainer.get());

    const auto width = juce::jlimit (PageSize::minWidth, PageSize::maxWidth, storedWidth);
    setSize (width, PageSize::heightForWidth (width));
    // A host offers its own size; the Standalone's window is fitted to the screen when it first shows.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        standaloneWindowFit = std::make_unique<StandaloneWindowFit> (*this);

    startTimer (tickMs);
    setWantsKeyboardFocus (true);

    // The window may still be placed and laid out in its first moments, so the pointer is checked for a second.
    startPointerCheck = std::make_unique<juce::TimedCallback> (
        [this]
        {
            if (followPointerAtStart() && --startPointerChecksLeft <= 0)
                startPointerCheck->stopTimer();
        });
    startPointerCheck->startTimer (tickMs);

    // Armed for the first page of the process that reaches the screen (keepTourOnceOnScreen): a host may make an
    // editor it never shows while it loads a session, and that one leaves the tour to the next.
    if (! tourStartedThisProcess && ! isTourSwitchedOff())
    {
        tourArmedUnseen = true;
        tourStep = 0;
    }
}

TarnwellEditor::~TarnwellEditor()
{
    setConstrainer (nullptr); // the corner resizer and the peer must not keep a pointer to it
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

    // The width of the page as shown, so that the next editor opens at the page the user had.
    auto& state = processor.parameters.state;
    if (state.isValid())
        state.setProperty ("editorWidth", PageSize::shownPageWidth (getWidth(), getHeight()), nullptr);

    closeInlineEditor (inlineEditorTarget != "#preset");
}

juce::Rectangle<int> TarnwellEditor::toScreen (juce::Rectangle<float> designArea) const
{
    const auto x = designArea.getX() * scale + offsetX;
    const auto y = designArea.getY() * scale + offsetY;
    const auto w = designArea.getWidth() * scale;
    const auto h = designArea.getHeight() * scale;

    // Edges round outwards so the area is fully covered: at scale 1 with no offset, x from 10.4 to
    // 15.4 becomes 10 to 16, a width of 6. Rounding the width alone could cut off the right edge.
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
