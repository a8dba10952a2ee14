#include "editor/x_error_guard.h"

#if JUCE_LINUX || JUCE_BSD
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace
{
// Read by the handler on whichever thread met the error.
std::atomic<::Display*> frameworkDisplay{ nullptr };
std::atomic<XErrorHandler> previousHandler{ nullptr };

int dropFrameworkErrors (::Display* display, XErrorEvent* event)
{
    if (display != nullptr && display == frameworkDisplay.load())
        return 0;
    const auto previous = previousHandler.load();
    return previous != nullptr ? previous (display, event) : 0;
}

// The handler's place in the process, counted by the editors that hold it (message thread only). Deleted at
// shut-down, before the library can be unloaded, so no handler pointing into it is left behind.
class HandlerInstallation final : private juce::DeletedAtShutdown
{
public:
    HandlerInstallation() = default;

    ~HandlerInstallation() override
    {
        uninstall();
        clearSingletonInstance();
    }

    void hold()
    {
        if (holders++ == 0)
            install();
    }

    void release()
    {
        if (holders > 0 && --holders == 0)
            uninstall();
    }

    JUCE_DECLARE_SINGLETON_INLINE (HandlerInstallation, false)

private:
    void install()
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        if (display == nullptr)
            return;
        frameworkDisplay.store (display);
        if (installed)
            return;
        previousHandler.store (XSetErrorHandler (dropFrameworkErrors));
        installed = true;
    }

    void uninstall()
    {
        if (! installed)
            return;
        // A handler set over this one (a toolkit's error trap, another plug-in's guard) may pass errors on to it
        // later, so it stays until it is on top again.
        const auto current = XSetErrorHandler (previousHandler.load());
        if (current != dropFrameworkErrors)
        {
            XSetErrorHandler (current);
            return;
        }
        installed = false;
    }

    int holders = 0;
    bool installed = false;

    JUCE_DECLARE_NON_COPYABLE (HandlerInstallation)
};
} // namespace

XErrorGuard::XErrorGuard()
{
    HandlerInstallation::getInstance()->hold();
}

XErrorGuard::~XErrorGuard()
{
    const auto release = []
    {
        if (auto* installation = HandlerInstallation::getInstanceWithoutCreating())
            installation->release();
    };
    if (! juce::MessageManager::callAsync (release))
        release();
}

#else

XErrorGuard::XErrorGuard() = default;
XErrorGuard::~XErrorGuard() = default;

#endif
