#pragma once

#include <juce_core/juce_core.h>

// Held by every editor. While one lives, and until its window is really gone, X errors on the framework's own display
// connection (requests the plug-in made) are dropped instead of reaching the X error handler in force, which in GTK
// hosts ends the process; every other error goes on to the handler that was there before. The host gets its own
// handler back when the last editor has gone, if no one has set another one over this since.
class XErrorGuard
{
public:
    XErrorGuard();
    // Lets go one message-loop turn later: the wrapper destroys the editor's window after the editor.
    ~XErrorGuard();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XErrorGuard)
};
