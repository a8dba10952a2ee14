#pragma once

// Where tests keep what they draw (PNGs of the page) for a person to look at after the run.
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

inline juce::File artefactFolder()
{
    const char* fromEnvironment = std::getenv ("QUILLORY_ARTEFACTS");
    juce::File folder (fromEnvironment != nullptr ? juce::String (fromEnvironment)
                                                  : juce::String (QUILLORY_ARTEFACT_DIR));
    folder.createDirectory();
    return folder;
}

// Writes an image as <name>.png into the artefact folder; false when it could not be written.
inline bool keepImageArtefact (const juce::Image& image, const juce::String& name)
{
    const auto file = artefactFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
