/*
 * Runs the plug-in in a window when there is a display and as a bare holder when there is none, so
 * at most one of mainWindow and pluginHolder is set. Both ways build the holder on the settings
 * that appProperties owns. A quit request saves the plug-in state first and comes back later while
 * modal components are open; shutdown then tears down the window and writes the settings file
 * last.
 */
#include "standalone/standalone_window.h"

// The Standalone program: the framework's plug-in holder in the framework's window, with the settings file, the
// window and the quit as the framework's own application makes them, and the JACK watch in the window. At quit
// the watch's setup replaces the one the holder saved when a choice made without a JACK server dropped its devices.
class StandaloneApp final : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = juce::CharPointer_UTF8 (JucePlugin_Name);
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#else
        options.folderName = "";
#endif
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override
    {
        return juce::CharPointer_UTF8 (JucePlugin_Name);
    }
    const juce::String getApplicationVersion() override
    {
        return JucePlugin_VersionString;
    }
    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            pluginHolder = createPluginHolder();
            return;
        }
        mainWindow = std::make_unique<StandaloneWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            createPluginHolder());
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        pluginHolder = nullptr;
        // Asked for while the window still holds the watch and the device manager it reads.
        auto audioSetup = mainWindow != nullptr ? mainWindow->audioSetupToSave() : nullptr;
        mainWindow = nullptr;
        // Written after the window is gone, because the holder stores its own setup under this key
        // while it is destroyed, and the later value stays.
        if (audioSetup != nullptr)
            if (auto* settings = appProperties.getUserSettings())
                settings->setValue ("audioSetup", audioSetup.get());
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (pluginHolder != nullptr)
            pluginHolder->savePluginState();
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            // Cancelled dialogs need the message loop to close, so the request is made again after
            // 100 ms. The callback looks the application up anew, as it may be gone by then.
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
        }
        else
        {
            quit();
        }
    }

private:
    std::unique_ptr<juce::StandalonePluginHolder> createPluginHolder()
    {
        // The false leaves the settings with appProperties, which shutdown still uses once the
        // holder is destroyed.
        return std::make_unique<juce::StandalonePluginHolder> (appProperties.getUserSettings(), false);
    }

    // Declared first and so destroyed last, after the holders that point to its settings.
    juce::ApplicationProperties appProperties;
    std::unique_ptr<StandaloneWindow> mainWindow;
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;
};

JUCE_CREATE_APPLICATION_DEFINE (StandaloneApp)
