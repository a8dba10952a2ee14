/*
 * Reserves room for the notice strip in the border above the content and lets the JACK watch
 * switch it. A text from the watch reaches showNotice, which sets the strip's visibility and the
 * window's height; the border and the layout follow from that visibility.
 */
#include "standalone/standalone_window.h"

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::Colour background,
                                    std::unique_ptr<juce::StandalonePluginHolder> holder) :
    juce::StandaloneFilterWindow (title, background, std::move (holder))
{
    juce::Component::addChildComponent (notice);
    jackWatch =
        std::make_unique<JackWatch> (*getPluginHolder(), [this] (const juce::String& text) { showNotice (text); });
}

// The watch goes before the base class destroys the plug-in holder it watches.
StandaloneWindow::~StandaloneWindow()
{
    jackWatch = nullptr;
}

juce::BorderSize<int> StandaloneWindow::getContentComponentBorder() const
{
    auto border = juce::StandaloneFilterWindow::getContentComponentBorder();
    if (notice.isVisible())
        border.setTop (border.getTop() + DeviceNotice::height);
    return border;
}

void StandaloneWindow::resized()
{
    juce::StandaloneFilterWindow::resized();
    const auto border = getContentComponentBorder();
    notice.setBounds (border.getLeft(), border.getTop() - DeviceNotice::height, getWidth() - border.getLeftAndRight(),
                      DeviceNotice::height);
}

void StandaloneWindow::showNotice (const juce::String& text)
{
    notice.setText (text);
    const auto show = text.isNotEmpty();
    // A new text in a visible strip must not add another 30 pixels.
    if (show == notice.isVisible())
        return;

    // Set before setSize, whose layout reads the visibility through the border.
    notice.setVisible (show);
    // The content keeps its size; the window takes the strip on or off.
    setSize (getWidth(), getHeight() + (show ? DeviceNotice::height : -DeviceNotice::height));
    // setSize lays nothing out when the size stays the same, yet the border has changed.
    resized();
}
