#include "processor/preset_files.h"

#include "processor/tarnwell_processor.h"
#include "processor/xml_text_guard.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// once every byte has reached the disk.
bool writeCompleteFile (const juce::XmlElement& xml, const juce::File& target)
{
    juce::MemoryOutputStream text;
    xml.writeTo (text, juce::XmlElement::TextFormat());

    const auto temp = presetSaveTemporaryFor (target);
    if (! writeSaveTemporary (text.getMemoryBlock(), temp))
        return false;
    // rename replaces the target in one step: a reader sees the old file or the new one.
    if (std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temp.deleteFile();
        return false;
    }
    return true;
}

// Whether path names a regular file, links followed; asking does not open it.
bool isRegularFile (const juce::File& file)
{
    struct stat info;
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace

bool readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes)
{
    // Not blocking: opening a named pipe would otherwise wait for a writer.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = false;
    struct stat info;
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size <= maxBytes)
    {
        // Read one byte more than allowed, so a file that grew since is seen as too large.
        juce::MemoryBlock data ((size_t)maxBytes + 1);
        size_t got = 0;
        for (;;)
        {
            const auto n = ::read (fd, static_cast<char*> (data.getData()) + got, data.getSize() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                ok = n == 0;
                break;
            }
            got += (size_t)n;
            if (got == data.getSize())
                break;
        }
        if (ok && (juce::int64)got <= maxBytes)
        {
            data.setSize (got);
            bytes = std::move (data);
        }
        else
        {
            ok = false;
        }
    }
    ::close (fd);
    return ok;
}

juce::File presetSaveTemporaryFor (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + "." +
                                  juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".saving");
}

bool writeSaveTemporary (const juce::MemoryBlock& text, const juce::File& temp)
{
    bool ok = false;
    {
        juce::FileOutputStream out (temp);
        // A short write (full disk, size limit) leaves no error status in the stream, so the size is checked too.
        ok = out.openedOk() && out.write (text.getData(), text.getSize());
        if (ok)
        {
            out.flush();
            ok = out.getStatus().wasOk();
        }
    }
    ok = ok && temp.getSize() == (juce::int64)text.getSize();
    if (! ok)
        temp.deleteFile();
    return ok;
}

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
    // Only a regular file of a preset's size is read: a named pipe or a device would never end.
    juce::MemoryBlock bytes;
    if (! readRegularFile (file, maxPresetFileBytes, bytes))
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
    // Named pipes, devices and links to them count as files in the directory search.
    files.removeIf ([] (const juce::File& f) { return ! isRegularFile (f); });
    sortPresetFilesByName (files);
    return files;
}
