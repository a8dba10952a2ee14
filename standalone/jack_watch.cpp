#include "standalone/jack_watch.h"

namespace
{
const juce::String jackTypeName ("JACK");

// Whether a device setup, as the device manager writes it, names a JACK client as input or output.
bool namesJackDevice (const juce::XmlElement* setup)
{
    return setup != nullptr && setup->getStringAttribute ("deviceType") == jackTypeName &&
           (setup->getStringAttribute ("audioOutputDeviceName").isNotEmpty() ||
            setup->getStringAttribute ("audioInputDeviceName").isNotEmpty() ||
            setup->getStringAttribute ("audioDeviceName").isNotEmpty());
}

// The clients of the last scan, inputs then outputs; empty when no server answered.
juce::StringArray listedClients (const juce::AudioIODeviceType& jack)
{
    auto names = jack.getDeviceNames (true);
    names.addArray (jack.getDeviceNames (false));
    return names;
}
} // namespace

JackWatch::JackWatch (juce::StandalonePluginHolder& holderToWatch, std::function<void (const juce::String&)> notify) :
    holder (holderToWatch), showNotice (std::move (notify))
{
    startTimer (pollMs);
}

JackWatch::~JackWatch()
{
    stopTimer();
}

std::unique_ptr<juce::XmlElement> JackWatch::setupToSave()
{
    // A choice made since the last tick counts as well.
    if (auto* jack = findJackType())
        keepChosenSetup (*jack);

    const auto current = holder.deviceManager.createStateXml();
    if (chosenSetup == nullptr || (current != nullptr && current->isEquivalentTo (chosenSetup.get(), true)))
        return {};
    return std::make_unique<juce::XmlElement> (*chosenSetup);
}

void JackWatch::timerCallback()
{
    auto* jack = findJackType();
    if (jack == nullptr)
        return;

    rescanWhenDialogOpens (*jack);
    keepChosenSetup (*jack);

    if (! isPlayingThroughJack() && namesJackDevice (chosenSetup.get()))
    {
        auto& devices = holder.deviceManager;
        // A JACK device whose server went away has lost its client for good: only a new device plays again.
        if (auto* device = devices.getCurrentAudioDevice(); device != nullptr && device->getTypeName() == jackTypeName)
            devices.closeAudioDevice();

        setNotice (playedThroughJack ? TRANS ("JACK server stopped: waiting for it to come back")
                                     : TRANS ("No JACK server running: waiting for it to start"));
        if (ticksWaiting++ % 2 == 0)
            reopenWhenServerIsBack (*jack);
    }

    if (isPlayingThroughJack() || ! namesJackDevice (chosenSetup.get()))
    {
        playedThroughJack = playedThroughJack || isPlayingThroughJack();
        ticksWaiting = 0;
        clientsTried.clear();
        setNotice ({});
    }
}

juce::AudioIODeviceType* JackWatch::findJackType()
{
    for (auto* type : holder.deviceManager.getAvailableDeviceTypes())
        if (type->getTypeName() == jackTypeName)
            return type;
    return nullptr;
}

void JackWatch::keepChosenSetup (juce::AudioIODeviceType& jack)
{
    auto current = holder.deviceManager.createStateXml();
    if (current == nullptr || (chosenSetup != nullptr && current->isEquivalentTo (chosenSetup.get(), true)))
        return;

    if (namesJackDevice (current.get()))
        jackSetup = std::make_unique<juce::XmlElement> (*current);

    // Choosing JACK while no server runs gives a setup without devices: the last JACK devices stay the chosen ones.
    const auto jackWithoutDevice =
        current->getStringAttribute ("deviceType") == jackTypeName && ! namesJackDevice (current.get());
    if (jackWithoutDevice && jackSetup != nullptr && listedClients (jack).isEmpty())
    {
        if (chosenSetup == nullptr || ! chosenSetup->isEquivalentTo (jackSetup.get(), true))
            chosenSetup = std::make_unique<juce::XmlElement> (*jackSetup);
        return;
    }

    chosenSetup = std::move (current);
}

void JackWatch::rescanWhenDialogOpens (juce::AudioIODeviceType& jack)
{
    const auto title = TRANS ("Audio/MIDI Settings");
    juce::Component* dialog = nullptr;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == title)
                dialog = window;

    if (dialog != nullptr && dialog != settingsDialog.getComponent())
    {
        jack.scanForDevices();
        holder.deviceManager.sendChangeMessage(); // the dialog lists the devices again
    }
    settingsDialog = dialog;
}

void JackWatch::reopenWhenServerIsBack (juce::AudioIODeviceType& jack)
{
    jack.scanForDevices();
    const auto clients = listedClients (jack);
    if (clients.isEmpty())
    {
        clientsTried.clear();
        return;
    }
    // A list of clients that did not open is tried again only when it changes.
    if (clients == clientsTried)
        return;
    clientsTried = clients;

    auto& devices = holder.deviceManager;
    devices.closeAudioDevice();
    devices.initialise (holder.getNumInputChannels(), holder.getNumOutputChannels(), chosenSetup.get(), true);
}

bool JackWatch::isPlayingThroughJack() const
{
    // A JACK device reports no sample rate once its server has gone.
    auto* device = holder.deviceManager.getCurrentAudioDevice();
    return device != nullptr && device->getTypeName() == jackTypeName && device->getCurrentSampleRate() > 0.0;
}

void JackWatch::setNotice (const juce::String& text)
{
    if (text == notice)
        return;
    notice = text;
    if (showNotice)
        showNotice (notice);
}
