#include "processor/preset_files.h"

#include "processor/tarnwell_processor.h"
#include "processor/xml_text_guard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr const char* presetExtension = ".twpreset";
constexpr const char* presetRootTag = "TarnwellPreset";

juce::String makeFileSafeName (const juce::String& name)
{
    return juce::File::createLegalFileName (name.trim()).trim();
}

// A preset's file inside the folder; "./" keeps a name such as "~x" from being read as a home-folder path.
juce::File presetFileIn (const juce::File& folder, const juce::String& safeName)
{
    return folder.getChildFile ("./" + safeName + presetExtension);
}

// An attribute's number as a 32-bit float: text that is no number (NaN included) reads as 0, and values
// beyond the float range are held at its ends before they are narrowed.
double presetAttributeValue (const juce::String& text)
{
    const auto v = text.getDoubleValue();
    if (std::isnan (v))
        return 0.0;
    const auto limit = (double)std::numeric_limits<float>::max();
    return (double)(float)juce::jlimit (-limit, limit, v);
}

// The framework's XML text in its default format, written to a temporary file that replaces the target only
// once every byte has reached the disk. A short write (full disk, size limit) leaves no error status in the
// stream, so the written size is checked before the target is touched.
bool writeCompleteFile (const juce::XmlElement& xml, const juce::File& target)
{
    juce::MemoryOutputStream text;
    xml.writeTo (text, juce::XmlElement::TextFormat());

    const juce::TemporaryFile temp (target);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (text.getData(), text.getDataSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    if (temp.getFile().getSize() != (juce::int64)text.getDataSize())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace

bool comparePresetFileNames (const juce::File& a, const juce::File& b)
{
    return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension(), false) < 0;
}

void sortPresetFilesByName (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), comparePresetFileNames);
}

juce::File TarnwellProcessor::getUserPresetFolder()
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    // Without a documents folder there is no preset folder: an empty path would land in the file system root.
    if (documents.getFullPathName().isEmpty())
        return {};

    const auto folder = documents.getChildFile ("Quillory").getChildFile ("Presets");
    const auto legacy = documents.getChildFile ("Tarnwell").getChildFile ("Presets");

    if (! folder.isDirectory() && legacy.isDirectory())
        legacy.copyDirectoryTo (folder);

    return folder;
}

juce::String TarnwellProcessor::saveUserPreset (const juce::String& name)
{
    const auto safeName = makeFileSafeName (name);
    if (safeName.isEmpty())
        return {};

    const auto folder = getUserPresetFolder();
    if (folder == juce::File() || folder.createDirectory().failed())
        return {};

    const auto file = presetFileIn (folder, safeName);
    if (file.getParentDirectory() != folder)
        return {};
    const auto snapshot = snapshotBandParameters();

    juce::XmlElement xml (presetRootTag);
    for (int i = 0; i < snapshot.getNumProperties(); ++i)
    {
        const auto id = snapshot.getPropertyName (i);
        xml.setAttribute (id, (double)snapshot.getProperty (id));
    }

    if (! writeCompleteFile (xml, file))
        return {};

    recordLoadedPreset (snapshot, safeName, true);

    return file.getFullPathName();
}

bool TarnwellProcessor::loadUserPresetFile (const juce::File& file)
{
    // Parsed from the file's text alone, so a document type in the file cannot pull in other files.
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    const auto xml = parseOutsideXml (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (presetRootTag))
        return false;

    auto tree = createDefaultPresetTree();
    for (int i = 0; i < xml->getNumAttributes(); ++i)
    {
        const juce::Identifier id (xml->getAttributeName (i));
        if (tree.hasProperty (id))
            tree.setProperty (id, presetAttributeValue (xml->getAttributeValue (i)), nullptr);
    }

    applyPresetTree (tree, file.getFileNameWithoutExtension(), true);
    return true;
}

juce::Array<juce::File> TarnwellProcessor::getUserPresetFiles()
{
    const auto folder = getUserPresetFolder();
    if (folder == juce::File() || ! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetExtension);
    sortPresetFilesByName (files);
    return files;
}
