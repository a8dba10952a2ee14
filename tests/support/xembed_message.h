#pragma once

// The messages an embedding window sends its client (XEmbed). Include after the framework's headers: Xlib's macros
// clash with some of their names.
#include <X11/Xlib.h>

namespace XEmbed
{
enum Message : long
{
    windowActivate = 1,
    windowDeactivate = 2,
    focusIn = 4,
    focusOut = 5
};

// One message to the client's window, as the embedding side sends them.
inline void send (Display* display, Window window, long message, long detail = 0)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "_XEMBED", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = message;
    event.xclient.data.l[2] = detail;
    XSendEvent (display, window, False, NoEventMask, &event);
}
} // namespace XEmbed
