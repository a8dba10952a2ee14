#pragma once

#include <dlfcn.h>

// A console program keeps Xlib's default error handler, which ends the process on any X error; the framework's
// window set-up on a bare X server without a window manager sends a few harmless ones. A GUI program's handler
// lets them pass; so does this one.
inline void letXErrorsPass()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}
