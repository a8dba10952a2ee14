#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A strip across the top of the Standalone's window with one line of text about the audio device, drawn like the
// framework's own notice that the input is muted.
class DeviceNotice final : public juce::Component
{
public:
    DeviceNotice();

    void setText (const juce::String& text);
    juce::String getText() const { return label.getText(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int height = 30;

private:
    juce::Label label;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceNotice)
};
