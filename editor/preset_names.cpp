/*
 * Maps preset names to files and finds free names; the other checks here build on
 * userPresetFileIn.
 */
#include "editor/preset_names.h"

juce::File userPresetFileIn (const juce::File& folder, const juce::String& name)
{
    // Without "./", JUCE would read a leading '~' as an absolute path.
    return folder.getChildFile ("./" + name + ".twpreset");
}

bool userPresetFileExists (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File())
        return false;
    return userPresetFileIn (folder, name).exists();
}

juce::String fileSafePresetName (const juce::String& typed)
{
    return juce::File::createLegalFileName (typed.trim()).trim();
}

juce::String uniquePresetName (const juce::File& folder, const juce::String& name)
{
    if (! userPresetFileExists (folder, name))
        return name;

    // With "Warm" and "Warm 2" taken, this returns "Warm 3".
    for (int n = 2;; ++n)
    {
        const auto candidate = name + " " + juce::String (n);
        if (! userPresetFileExists (folder, candidate))
            return candidate;
    }
}
