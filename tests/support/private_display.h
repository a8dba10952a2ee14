#pragma once

// Windows on an X server of the test's own: the message loop, the X error handler and a re-run of one test in a
// child process whose DISPLAY is a private Xvfb.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "x_errors.h"

#include <cstdlib>

namespace juce::detail
{
// The framework's own message dispatch on Linux (what its run loop calls); one pending message per call.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

// Runs the message loop (timers, repaints, window events, async calls) for a while, as a host's idle loop does.
inline void pumpMessages (double milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

// An X server for one test: Xvfb picks a free display and writes its number to its standard output.
struct PrivateDisplay
{
    juce::ChildProcess server;
    juce::String name;

    PrivateDisplay()
    {
        if (! server.start (
                juce::StringArray{ "Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp" },
                juce::ChildProcess::wantStdOut))
            return;
        juce::String text;
        char c = 0;
        while (! text.endsWithChar ('\n') && server.readProcessOutput (&c, 1) == 1)
            text += juce::String::charToString ((juce::juce_wchar) (unsigned char)c);
        if (text.trim().containsOnly ("0123456789") && text.trim().isNotEmpty())
            name = ":" + text.trim();
    }

    ~PrivateDisplay()
    {
        if (server.isRunning())
            server.kill();
    }
};

// True inside the child process that runOnPrivateDisplay starts.
inline bool isOnPrivateDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("QUILLORY_PRIVATE_DISPLAY", {}).isNotEmpty();
}

// Runs one test of this program again in a child process whose DISPLAY is a private X server, and expects it to
// pass there. Host and plug-in then open their windows on the same server, where no other test's window can lie
// under the pointer or cover a grab.
inline void runOnPrivateDisplay (const juce::String& testName)
{
    PrivateDisplay display;
    ASSERT_TRUE (display.name.isNotEmpty()) << "Xvfb did not start";

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto previousDisplay = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    setenv ("DISPLAY", display.name.toRawUTF8(), 1);
    setenv ("QUILLORY_PRIVATE_DISPLAY", "1", 1);
    juce::ChildProcess child;
    const bool started = child.start (juce::StringArray{ self.getFullPathName(), "--gtest_filter=" + testName },
                                      juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    unsetenv ("QUILLORY_PRIVATE_DISPLAY");
    if (previousDisplay.isNotEmpty())
        setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
    else
        unsetenv ("DISPLAY");
    ASSERT_TRUE (started);

    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000)) << output;
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}

// True in the child process on the private display, where the test's body runs. In the parent, runs the
// current test there and returns false: the test then returns at once.
inline bool runsOnPrivateDisplay()
{
    if (isOnPrivateDisplay())
        return true;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    runOnPrivateDisplay (juce::String (test->test_suite_name()) + "." + test->name());
    return false;
}

// The editor's settings file in the test's home with "tourOff" set, so that the first editor of the process
// shows a plain page with no tour card over it.
inline void switchTourOff()
{
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Quillory")
                          .getChildFile ("Quillory.settings");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                       "  <VALUE name=\"tourOff\" val=\"1\"/>\n</PROPERTIES>\n"));
}
