#include "editor/tarnwell_editor.h"

#if JUCE_LINUX || JUCE_BSD
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace
{
#if JUCE_LINUX || JUCE_BSD
// A connection of the editor's own to the X server, opened on first use, only to ask about window states. Window
// ids are the server's, so it sees the framework's windows; it is only used on the message thread. Its requests are
// checked ones: an error (a window the host has just destroyed) comes back in the reply, and neither a failed
// request nor a lost connection ever calls the process's X error handlers, which in GTK hosts end the process.
struct StateConnection
{
    StateConnection() : connection (xcb_connect (nullptr, nullptr)) {}
    ~StateConnection() { xcb_disconnect (connection); }

    bool isUsable() const { return connection != nullptr && xcb_connection_has_error (connection) == 0; }

    xcb_connection_t* connection;

    JUCE_DECLARE_NON_COPYABLE (StateConnection)
};

// Mapped with every ancestor mapped: a host that hides its window leaves the framework's child window mapped but
// unviewable, which the framework's own check does not see.
bool isViewable (unsigned long window)
{
    static StateConnection state;
    if (! state.isUsable())
        return true;
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_get_window_attributes_reply (
        state.connection, xcb_get_window_attributes (state.connection, (xcb_window_t)window), &error);
    std::free (error);
    if (reply == nullptr)
        return true;
    const bool viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free (reply);
    return viewable;
}
#endif
} // namespace

bool TarnwellEditor::isPageHidden() const
{
    // Off the desktop a repaint reaches no window: nothing to save there.
    auto* peer = getPeer();
    if (peer == nullptr)
        return false;
#if JUCE_LINUX || JUCE_BSD
    // The framework's own checks ask the X server on every call; an unmapped, minimised or embedded-and-hidden window
    // is not viewable, so one question is enough.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return true;
    return ! isViewable ((unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle());
#else
    return ! isShowing() || peer->isMinimised();
#endif
}
