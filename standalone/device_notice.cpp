/*
 * Draws a light strip with a dark line along its bottom edge and a single label set five pixels
 * in.
 */
#include "standalone/device_notice.h"

DeviceNotice::DeviceNotice()
{
    setOpaque (true);
    label.setColour (juce::Label::textColourId, juce::Colours::black);
    addAndMakeVisible (label);
}

void DeviceNotice::setText (const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
}

void DeviceNotice::paint (juce::Graphics& g)
{
    auto area = getLocalBounds();
    g.setColour (juce::Colours::darkgoldenrod);
    // removeFromBottom also shrinks area, so the fill below leaves this line uncovered.
    g.fillRect (area.removeFromBottom (1));
    g.setColour (juce::Colours::lightgoldenrodyellow);
    g.fillRect (area);
}

void DeviceNotice::resized()
{
    label.setBounds (getLocalBounds().reduced (5));
}
