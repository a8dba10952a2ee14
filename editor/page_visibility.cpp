#include "editor/tarnwell_editor.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
// A connection of the editor's own to the X server, opened on first use, only to ask about window states. Window
// ids are the server's, so it sees the framework's windows; it is only used on the message thread.
struct StateConnection
{
    StateConnection() : display (XOpenDisplay (nullptr)) {}
    ~StateConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display;

    JUCE_DECLARE_NON_COPYABLE (StateConnection)
};

// Mapped with every ancestor mapped: a host that hides its window leaves the framework's child window mapped but
// unviewable, which the framework's own check does not see.
bool isViewable (unsigned long window)
{
    static StateConnection connection;
    if (connection.display == nullptr)
        return true;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes (connection.display, (Window)window, &attributes) == 0)
        return true;
    return attributes.map_state == IsViewable;
}
#endif
} // namespace

bool TarnwellEditor::isPageHidden() const
{
    // Off the desktop a repaint reaches no window: nothing to save there.
    auto* peer = getPeer();
    if (peer == nullptr)
        return false;
    if (! isShowing() || peer->isMinimised())
        return true;
#if JUCE_LINUX || JUCE_BSD
    return ! isViewable ((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
#else
    return false;
#endif
}
