// A value typed into the plug-in's field reaches it in a host that moves the keyboard focus to its own window and
// back after each click, as a GTK host does.
#include "fake_pointer.h"
#include "host_state.h"
#include "vst3_host.h"

#include <gtest/gtest.h>

#include "xembed_message.h" // after the framework's headers: Xlib's macros clash with some of their names

#include <cmath>

namespace
{
// The X focus moved between the host's window and the plug-in's, each move with the embedding message that tells
// the plug-in's window of it.
struct HostFocus
{
    Display* display = XOpenDisplay (nullptr);

    HostFocus() { letXErrorsPass(); }
    ~HostFocus()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }
    HostFocus (const HostFocus&) = delete;
    HostFocus& operator= (const HostFocus&) = delete;

    // The innermost window at a screen point: over the page, the plug-in's own window inside the host's.
    Window windowAt (juce::Point<int> screen) const
    {
        const auto root = DefaultRootWindow (display);
        auto found = root;
        int x = 0, y = 0;
        Window child = 0;
        while (XTranslateCoordinates (display, root, found, screen.x, screen.y, &x, &y, &child) && child != 0)
            found = child;
        return found;
    }

    // The focus to a window; the plug-in's window is told by an embedding message, as an embedder tells its client.
    void give (Window focus, Window pluginWindow, XEmbed::Message message) const
    {
        XSetInputFocus (display, focus, RevertToParent, CurrentTime);
        XEmbed::send (display, pluginWindow, message);
        XFlush (display);
        pumpMessages (60);
    }
};

float hertz (juce::AudioProcessorParameter& frequency)
{
    return 20.0f * std::pow (1000.0f, frequency.getValue());
}
} // namespace

// The focus leaves for the host's window and comes back either once the field is open (the field had it), or at
// each press of the double-click that opens it (the plug-in's window gets it back with the editor holding it, after
// the field asked for it). Either way the typed text and Return reach the field, and Escape leaves the value as it
// was.
TEST (HostEntry, TypedValueReachesTheFieldAfterTheFocusLeavesAndComesBack)
{
    if (! runsOnPrivateDisplay())
        return;

    FakePointer pointer;
    ASSERT_TRUE (pointer.ready()) << pointer.whyNot;
    HostFocus focus;
    ASSERT_NE (focus.display, nullptr);

    switchTourOff();
    Vst3Host host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);
    EditorOnScreen window (*instance);
    ASSERT_NE (window.editor, nullptr);
    auto* frequency = parameterNamed (*instance, "Band 4 Freq");
    ASSERT_NE (frequency, nullptr);

    // Band 4's written frequency, in its row under the graph.
    const auto word = window.toScreen (480.0f, 502.0f);
    const auto hostWindow = (Window)(juce::pointer_sized_uint)window.editor->getPeer()->getNativeHandle();
    const auto pluginWindow = focus.windowAt (word);
    ASSERT_NE (pluginWindow, hostWindow);

    const auto away = [&] { focus.give (hostWindow, pluginWindow, XEmbed::focusOut); };
    const auto back = [&] { focus.give (pluginWindow, pluginWindow, XEmbed::focusIn); };

    const unsigned long returnKey = 0xff0d, escapeKey = 0xff1b;
    struct Case
    {
        const char* name;
        bool atEachPress; // else once the field is open
        unsigned long lastKey;
        float expectedHz; // 0: unchanged
    };
    const Case cases[] = {
        { "away once open, Return", false, returnKey, 2500.0f },
        { "away once open, Escape", false, escapeKey, 0.0f },
        { "away at each press, Return", true, returnKey, 2500.0f },
        { "away at each press, Escape", true, escapeKey, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        frequency->setValueNotifyingHost (0.5f);
        pumpMessages (500); // the next press starts a new count of clicks
        const auto before = hertz (*frequency);

        pointer.moveTo (word);
        for (int click = 0; click < 2; ++click)
        {
            pointer.button (true);
            if (c.atEachPress)
                away();
            pointer.button (false);
            if (c.atEachPress)
                back();
        }
        if (! c.atEachPress)
        {
            away();
            back();
        }

        pointer.type ({ '2', '.', '5', 'k', c.lastKey });
        // A press on the page would commit a field that is still open.
        pointer.moveTo (window.toScreen (960.0f, 420.0f));
        pointer.button (true);
        pointer.button (false);
        pumpMessages (100);

        if (c.expectedHz > 0.0f)
            EXPECT_NEAR (hertz (*frequency), c.expectedHz, 1.0f);
        else
            EXPECT_NEAR (hertz (*frequency), before, 0.01f);
    }
}
