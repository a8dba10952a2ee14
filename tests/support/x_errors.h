#pragma once

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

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

// While it lives, any X error ends the process at once, as a GTK host's handler does: the error is printed and the
// process exits with status 3. Set after the framework's own set-up; the forgiving handler comes back at the end.
struct FatalXErrors
{
    using Handler = int (*) (void*, void*);

    static int endProcess (void*, void* event)
    {
        // XErrorEvent: type, display, resource id, serial, then error, request and minor codes.
        struct ErrorEvent
        {
            int type;
            void* display;
            unsigned long resource;
            unsigned long serial;
            unsigned char errorCode, requestCode, minorCode;
        };
        const auto* e = static_cast<const ErrorEvent*> (event);
        std::fprintf (stderr, "X error %d, request %d.%d, resource 0x%lx: the host ends its process\n",
                      (int)e->errorCode, (int)e->requestCode, (int)e->minorCode, e->resource);
        std::fflush (stderr);
        _exit (3);
    }

    // The handler in force now (set back at once).
    static Handler current()
    {
        using SetHandler = Handler (*) (Handler);
        auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        auto setHandler = x11 != nullptr ? reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")) : nullptr;
        if (setHandler == nullptr)
            return nullptr;
        const auto handler = setHandler (nullptr);
        setHandler (handler);
        return handler;
    }

    FatalXErrors()
    {
        using SetHandler = Handler (*) (Handler);
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
            if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                setHandler (endProcess);
    }

    ~FatalXErrors() { letXErrorsPass(); }
};
