// Closing the editor in a host whose X error handler ends its process on any error, as GTK hosts' handlers do: the
// host takes its window down first, with the focus inside it and XEmbed focus messages on their way, while audio
// runs. No X error may reach the host's handler, and the host has its own handler back once the editor is gone.
#include <gtest/gtest.h>

#include "audio_thread.h"
#include "on_screen_plugin.h"

#include "raw_plug_view.h" // after the framework's headers
#include "xembed_message.h"

namespace
{
bool isViewable (Display* display, Window window)
{
    XWindowAttributes attributes{};
    return window != 0 && XGetWindowAttributes (display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Runs the message loop until the plug-in's window shows inside the host's, or two seconds have passed.
Window waitForPluginWindow (const RawPlugView& view)
{
    for (int i = 0; i < 200; ++i)
    {
        pumpMessages (10.0);
        const auto window = view.pluginWindow();
        if (isViewable (view.display, window))
            return window;
    }
    return 0;
}
} // namespace

TEST (HostEditorClose, AHostThatEndsOnAnyXErrorSurvivesClosingTheEditorWithItsWindowGoneFirst)
{
    if (! runsOnPrivateDisplay())
        return;

    auto* display = XOpenDisplay (nullptr); // the host's own connection
    ASSERT_NE (display, nullptr);
    // The atoms a desktop's window manager makes, before the framework looks for them: without them it sends requests
    // that fail on any window, and the test would be about the bare server rather than the close.
    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);
    XSync (display, False);

    OnScreenPlugin plugin;
    ASSERT_TRUE (plugin.problem().isEmpty()) << plugin.problem();
    RawPlugController plug (*plugin.instance);
    ASSERT_NE (plug.controller, nullptr);

    {
        AudioThread audio (*plugin.instance, true);
        audio.amplitude.store (0.5f);
        const FatalXErrors hostHandler;

        for (int cycle = 0; cycle < 30; ++cycle)
        {
            RawPlugView view (plug, display);
            ASSERT_TRUE (view.attached) << cycle;
            const auto window = waitForPluginWindow (view);
            ASSERT_NE (window, 0u) << cycle;
            pumpMessages (40.0); // a tick with audio

            // The focus inside the plug-in's window, as the embedding side gives it.
            XSetInputFocus (display, window, RevertToParent, CurrentTime);
            XEmbed::send (view.display, window, XEmbed::windowActivate);
            XEmbed::send (view.display, window, XEmbed::focusIn);
            XSync (display, False);
            pumpMessages (10.0);

            // The host takes its window down: focus and activation leave it on their way, and the window, with the
            // plug-in's inside it, is gone before the plug-in reads them.
            XEmbed::send (view.display, window, XEmbed::focusOut);
            XEmbed::send (view.display, window, XEmbed::windowDeactivate);
            XEmbed::send (view.display, window, XEmbed::focusIn);
            view.destroyParent();
            pumpMessages (cycle % 2 == 0 ? 20.0 : 0.0);
        } // the view removed with its window gone

        pumpMessages (100.0);
        EXPECT_TRUE (FatalXErrors::current() == &FatalXErrors::endProcess) << "the host's handler is not back";
        EXPECT_GT (audio.blocks.load(), 100);
        EXPECT_FALSE (audio.notFinite.load());
    }
    XCloseDisplay (display);
    plugin.instance->releaseResources();
}
