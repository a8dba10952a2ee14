// A host that hides the plug-in's window on close keeps the editor alive, hidden, and removes the view later. Each
// thread's wakes and share of a core are printed for each stage (QUILLORY_HIDDEN_SECONDS sets the length of each,
// 1 s by default; run the test's child by hand for the figures). Hidden, the editor's own tick slows and asks the X
// server one thing; what is left is the framework's window, whose repaint callback runs at the display's refresh
// rate for as long as the window exists. Once the view is removed, every thread wakes as before it was opened.
#include <gtest/gtest.h>

#include "audio_thread.h"
#include "on_screen_plugin.h"
#include "thread_activity.h"

#include "raw_plug_view.h" // after the framework's headers

#include <iostream>

namespace
{
// Runs the message loop as a host's idle loop does, sleeping until something is due, for about a while; returns
// the seconds it ran.
double runMessageLoop (double seconds)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto end = start + 1000.0 * seconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::detail::dispatchNextMessageOnSystemQueue (false);
    return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
}

std::map<int, ThreadRates> measure (const char* stage, double seconds)
{
    const auto before = readThreadActivity();
    const auto ran = runMessageLoop (seconds);
    const auto rates = threadRates (before, readThreadActivity(), ran);
    for (const auto& [id, r] : rates)
        std::cout << stage << " " << id << " " << r.name << ": " << juce::String (r.wakesPerSecond, 1) << " wakes/s, "
                  << juce::String (100.0 * r.coreShare, 2) << " % of a core\n";
    return rates;
}

double wakes (const std::map<int, ThreadRates>& rates, int thread)
{
    const auto found = rates.find (thread);
    return found != rates.end() ? found->second.wakesPerSecond : 0.0;
}
} // namespace

TEST (HostEditorHidden, HiddenTheEditorWakesOnlyForItsWindowAndASlowTickRemovedNotAtAll)
{
    if (! runsOnPrivateDisplay())
        return;

    const auto seconds = juce::SystemStats::getEnvironmentVariable ("QUILLORY_HIDDEN_SECONDS", "1.0").getDoubleValue();
    OnScreenPlugin plugin;
    ASSERT_TRUE (plugin.problem().isEmpty()) << plugin.problem();
    RawPlugController plug (*plugin.instance);
    ASSERT_NE (plug.controller, nullptr);
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    {
        AudioThread audio (*plugin.instance, true);
        audio.amplitude.store (0.5f);
        runMessageLoop (0.3);
        const auto never = measure ("never opened", seconds);
        std::map<int, ThreadRates> shown, hidden;
        {
            RawPlugView view (plug, display);
            ASSERT_TRUE (view.attached);
            runMessageLoop (1.0);
            shown = measure ("shown", seconds);
            XUnmapWindow (display, view.parent); // the host hides its window
            XSync (display, False);
            runMessageLoop (0.3);
            hidden = measure ("hidden", seconds);
        }
        runMessageLoop (0.3);
        const auto closed = measure ("removed", seconds);

        // The message thread, and the plug-in's timer thread: of the others, the one the shown editor wakes most.
        const int messageThread = (int)getpid();
        int timerThread = 0;
        for (const auto& [id, rates] : shown)
            if (id != messageThread && id != audio.threadId.load() &&
                (timerThread == 0 ||
                 rates.wakesPerSecond - wakes (never, id) > wakes (shown, timerThread) - wakes (never, timerThread)))
                timerThread = id;
        ASSERT_NE (timerThread, 0);

        // The framework's window: its repaint callback, at the display's rate (100 Hz where the display gives none,
        // as here), wakes the message thread once and the timer thread about three times; the hidden page's own tick
        // adds five a second. Ticking at the shown rate, or asking the X server more than once a tick, adds 60 and
        // more.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto refreshHz = display != nullptr ? juce::roundToInt (display->verticalFrequencyHz.value_or (0.0)) : 0;
        const auto windowHz = (double)(refreshHz != 0 ? refreshHz : 100);
        EXPECT_LT (wakes (hidden, messageThread) - wakes (never, messageThread), 1.3 * (windowHz + 5.0) + 10.0)
            << "message thread, display at " << windowHz << " Hz";
        // The shown page's tick wakes the timer thread 30 times a second and more; hidden, that is nearly all gone.
        EXPECT_LT (wakes (hidden, timerThread), wakes (shown, timerThread) - 15.0) << "timer thread " << timerThread;
        // A timer of the editor's left running would add 30 ticks a second and more.
        for (const auto thread : { messageThread, timerThread })
            EXPECT_LT (wakes (closed, thread), wakes (never, thread) + 20.0)
                << "thread " << thread << ": " << wakes (never, thread) << " wakes/s before any editor";
    }
    XCloseDisplay (display);
    plugin.instance->releaseResources();
}
