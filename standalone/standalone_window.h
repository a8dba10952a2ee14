#pragma once

#include "standalone/device_notice.h"
#include "standalone/jack_watch.h"

// The framework's Standalone window with a notice strip between its title bar and its content: the window grows
// by the strip while it shows, as it does for the framework's notice that the input is muted. The strip tells
// what the JACK watch sees.
class StandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    StandaloneWindow (const juce::String& title, juce::Colour background,
                      std::unique_ptr<juce::StandalonePluginHolder> holder);
    ~StandaloneWindow() override;

    // See JackWatch::setupToSave.
    std::unique_ptr<juce::XmlElement> audioSetupToSave() { return jackWatch->setupToSave(); }

    juce::BorderSize<int> getContentComponentBorder() const override;
    void resized() override;

private:
    void showNotice (const juce::String& text);

    DeviceNotice notice;
    std::unique_ptr<JackWatch> jackWatch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneWindow)
};
