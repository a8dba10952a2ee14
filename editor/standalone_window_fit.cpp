#include "editor/standalone_window_fit.h"

#include "editor/page_size.h"

StandaloneWindowFit::StandaloneWindowFit (juce::Component& editorToFit) : editor (editorToFit)
{
    editor.addComponentListener (this);
}

StandaloneWindowFit::~StandaloneWindowFit()
{
    watch (nullptr);
    editor.removeComponentListener (this);
}

void StandaloneWindowFit::watch (juce::Component* newWindow)
{
    if (window == newWindow)
        return;
    if (auto* old = window.getComponent())
        old->removeComponentListener (this);
    window = newWindow;
    if (newWindow != nullptr)
        newWindow->addComponentListener (this);
}

void StandaloneWindowFit::componentParentHierarchyChanged (juce::Component& component)
{
    if (&component != &editor || shown)
        return;
    auto* topLevel = editor.getTopLevelComponent();
    // Put into a window already on the screen: it was fitted, or not, when it first showed.
    shown = topLevel->isOnDesktop() && topLevel->isVisible();
    watch (topLevel != &editor && ! shown ? topLevel : nullptr);
}

void StandaloneWindowFit::componentVisibilityChanged (juce::Component& component)
{
    // The wrapper shows its window once it is built and placed, before the window manager maps it.
    if (&component != window.getComponent() || ! component.isVisible() || ! component.isOnDesktop() || shown)
        return;
    shown = true;
    watch (nullptr);
    fit (component);
}

void StandaloneWindowFit::componentBeingDeleted (juce::Component& component)
{
    if (&component == window.getComponent())
        watch (nullptr);
}

void StandaloneWindowFit::fit (juce::Component& topLevel)
{
    const auto frame = [&]() -> juce::BorderSize<int>
    {
        if (auto* peer = topLevel.getPeer())
            if (const auto size = peer->getFrameSizeIfPresent())
                return *size;
        return {};
    }();
    const auto outer = frame.addedTo (topLevel.getScreenBounds());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (outer);
    if (display == nullptr)
        return;
    const auto area = display->userArea;
    if (outer.getWidth() <= area.getWidth() && outer.getHeight() <= area.getHeight())
        return;

    // Everything around the editor: the window's title bar and borders, the wrapper's own strip, the frame.
    const auto aroundWidth = outer.getWidth() - editor.getWidth();
    const auto aroundHeight = outer.getHeight() - editor.getHeight();
    const auto width = PageSize::widthFittingArea (area.getWidth() - aroundWidth, area.getHeight() - aroundHeight);
    if (width >= editor.getWidth())
        return;

    // The wrapper's window follows its editor's size; it keeps its centre where that stays inside the area.
    editor.setSize (width, PageSize::heightForWidth (width));
    const auto fitted = frame.addedTo (topLevel.getScreenBounds()).withCentre (outer.getCentre());
    const auto x =
        juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - fitted.getWidth()), fitted.getX());
    const auto y =
        juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - fitted.getHeight()), fitted.getY());
    topLevel.setTopLeftPosition (x + frame.getLeft(), y + frame.getTop());
}
