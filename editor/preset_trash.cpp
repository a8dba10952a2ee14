/*
 * Moves a file to the user's trash. On Linux and BSD it follows the desktop trash layout itself,
 * with the file under "files" and a matching ".trashinfo" text under "info" that records the old
 * path and the time; elsewhere JUCE does the work. A false result means the move did not happen.
 */
#include "editor/preset_trash.h"

#include <cstdlib>

namespace
{
#if JUCE_LINUX || JUCE_BSD
juce::File desktopTrashFolder()
{
    if (const auto* dataHome = std::getenv ("XDG_DATA_HOME"))
    {
        const juce::String path{ juce::CharPointer_UTF8 (dataHome) };
        // JUCE also counts a leading '~' as absolute, so the slash is checked too; other values
        // fall back to the home folder.
        if (juce::File::isAbsolutePath (path) && path.startsWithChar ('/'))
            return juce::File (path).getChildFile ("Trash");
    }
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

// The path as a trash information file writes it: UTF-8, every byte outside the unreserved set escaped.
juce::String escapedPath (const juce::String& path)
{
    juce::String out;
    const auto utf8 = path.toRawUTF8();
    for (size_t i = 0; utf8[i] != 0; ++i)
    {
        // Unsigned, so bytes of 0x80 and above do not turn negative. A space becomes %20, and an
        // "é", two bytes in UTF-8, becomes %C3%A9.
        const auto c = (unsigned char)utf8[i];
        if (juce::CharacterFunctions::isLetterOrDigit ((char)c) && c < 0x80)
            out << (char)c;
        else if (c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            out << (char)c;
        else
            out << "%" << juce::String::toHexString ((int)c).paddedLeft ('0', 2).toUpperCase();
    }
    return out;
}
#endif
} // namespace

bool moveFileToTrash (const juce::File& file)
{
#if JUCE_LINUX || JUCE_BSD
    if (! file.existsAsFile())
        return false;

    const auto trash = desktopTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (files.createDirectory().failed() || info.createDirectory().failed())
        return false;

    // A name free in both folders: "x.twpreset", then "x 2.twpreset", ...
    const auto stem = file.getFileNameWithoutExtension();
    const auto extension = file.getFileExtension();
    // The file and its information must share one name, so a number is used only when it is free
    // in both folders. After 9999 taken names the function gives up.
    for (int n = 1; n < 10000; ++n)
    {
        const auto name = (n == 1 ? stem : stem + " " + juce::String (n)) + extension;
        const auto target = files.getChildFile ("./" + name);
        const auto infoFile = info.getChildFile ("./" + name + ".trashinfo");
        if (target.exists() || infoFile.exists())
            continue;

        // The information file comes first, so a crash in between leaves no orphan in files.
        if (! infoFile.create().wasOk())
            return false;
        const auto text = juce::String ("[Trash Info]\n") + "Path=" + escapedPath (file.getFullPathName()) + "\n" +
                          "DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
        if (! infoFile.replaceWithText (text, false, false, "\n") || ! file.moveFileTo (target))
        {
            // Removes the entry when writing or moving fails, so no information is left describing
            // a file that never arrived.
            infoFile.deleteFile();
            return false;
        }
        return true;
    }
    return false;
#else
    return file.moveToTrash();
#endif
}
