#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <functional>
#include <memory>

// Keeps the Standalone on the JACK setup the user chose while the JACK server is away. The JACK device stays in
// the device manager, closed and without a sample rate, when its server stops, and a start without a server opens
// nothing; this notices either, says so through the notice callback (an empty text when all is well), rescans the
// JACK clients once a second and opens the kept setup again as soon as the server lists clients. It also rescans
// the JACK clients when the audio settings dialog opens, so that the dialog lists the current ones.
// Message thread only; a timer polls the device manager twice a second.
class JackWatch final : private juce::Timer
{
public:
    JackWatch (juce::StandalonePluginHolder& holder, std::function<void (const juce::String&)> showNotice);
    ~JackWatch() override;

    // The setup to save in place of the device manager's own one, or null when that one is right: a choice of
    // JACK made while no server ran names no device and would replace the user's devices.
    std::unique_ptr<juce::XmlElement> setupToSave();

    static constexpr int pollMs = 500;

private:
    void timerCallback() override;
    juce::AudioIODeviceType* findJackType();
    void keepChosenSetup (juce::AudioIODeviceType& jack);
    void rescanWhenDialogOpens (juce::AudioIODeviceType& jack);
    void reopenWhenServerIsBack (juce::AudioIODeviceType& jack);
    bool isPlayingThroughJack() const;
    void setNotice (const juce::String& text);

    juce::StandalonePluginHolder& holder;
    std::function<void (const juce::String&)> showNotice;
    std::unique_ptr<juce::XmlElement> chosenSetup, jackSetup;
    juce::StringArray clientsTried;
    juce::Component::SafePointer<juce::Component> settingsDialog;
    juce::String notice;
    bool playedThroughJack = false;
    int ticksWaiting = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JackWatch)
};
