#include "editor/editor_settings.h"

namespace
{
juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Quillory";
    options.folderName = "Quillory";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.processLock = nullptr;
    return options;
}
} // namespace

juce::File editorSettingsFile()
{
    // Named explicitly: on Linux the framework would take the options' folder relative to the home folder
    // rather than inside the application-data folder.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quillory")
        .getChildFile ("Quillory.settings");
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile()
{
    return std::make_unique<juce::PropertiesFile> (editorSettingsFile(), settingsOptions());
}

bool isTourSwitchedOff()
{
    return openSettingsFile()->getBoolValue ("tourOff", false);
}
