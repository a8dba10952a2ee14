/*
 * Shows a folder in the desktop's file manager after checking that it exists. On Linux and BSD it
 * looks for the opener on PATH, prepares its arguments and starts it as a grandchild process;
 * elsewhere the framework opens the folder. The caller waits for the short-lived middle process,
 * not for the file manager.
 */
#include "editor/folder_reveal.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// The first executable "xdg-open" on the search path.
juce::String findOpener()
{
    const auto* pathVariable = std::getenv ("PATH");
    const auto searchPath = pathVariable != nullptr ? juce::String (juce::CharPointer_UTF8 (pathVariable))
                                                    : juce::String ("/usr/local/bin:/usr/bin:/bin");
    for (const auto& dir : juce::StringArray::fromTokens (searchPath, ":", {}))
    {
        // Relative and empty entries are skipped, so the result does not depend on the current
        // directory.
        if (! dir.startsWithChar ('/'))
            continue;
        const auto candidate = juce::File (dir).getChildFile ("xdg-open");
        if (candidate.existsAsFile() && access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate.getFullPathName();
    }
    return {};
}
} // namespace
#endif

bool revealFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;

#if JUCE_LINUX || JUCE_BSD
    const auto opener = findOpener();
    const auto path = folder.getFullPathName();
    if (opener.isEmpty() || ! path.startsWithChar ('/'))
        return false;

    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    juce::MemoryBlock openerBytes (opener.toRawUTF8(), opener.getNumBytesAsUTF8() + 1);
    // The extra byte takes in the terminating zero that execve relies on.
    juce::MemoryBlock pathBytes (path.toRawUTF8(), path.getNumBytesAsUTF8() + 1);
    char* const argv[] = { static_cast<char*> (openerBytes.getData()), static_cast<char*> (pathBytes.getData()),
                           nullptr };

    // Started twice removed, so the opener belongs to init once the middle process has gone: no zombie.
    const auto middle = fork();
    if (middle < 0)
        return false;

    if (middle == 0)
    {
        const auto child = fork();
        if (child == 0)
        {
            // Keeps the opener's output out of the host's streams; if /dev/null cannot be opened,
            // the streams are inherited.
            const auto devNull = open ("/dev/null", O_RDWR);
            if (devNull >= 0)
            {
                dup2 (devNull, 0);
                dup2 (devNull, 1);
                dup2 (devNull, 2);
            }
            execve (argv[0], argv, environ);
            // Reached when execve fails; _exit skips the exit handlers and buffers copied from the
            // parent.
            _exit (127);
        }
        _exit (child > 0 ? 0 : 1);
    }

    int status = 0;
    // A signal can interrupt the wait before the middle process is reaped, so the call is
    // repeated.
    while (waitpid (middle, &status, 0) < 0 && errno == EINTR)
    {
    }
    // Exit status 0 from the middle process means that the second fork succeeded.
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
#else
    return folder.startAsProcess();
#endif
}
