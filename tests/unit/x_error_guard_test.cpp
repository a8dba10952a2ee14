// The editors' X error guard between a host's handler and the framework's display connection.
#include <gtest/gtest.h> // before Xlib's macros

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/x_error_guard.h"

#include <atomic>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
std::atomic<int> hostErrors{ 0 };
int countHostError (Display*, XErrorEvent*)
{
    ++hostErrors;
    return 0;
}

// Another plug-in's handler, set over the guard's; it passes every error on to the handler it found.
XErrorHandler foundByOther = nullptr;
int passOnAsAnotherPlugin (Display* display, XErrorEvent* event)
{
    return foundByOther (display, event);
}

void runPendingMessages()
{
    while (juce::detail::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

XErrorHandler currentHandler()
{
    const auto handler = XSetErrorHandler (nullptr);
    XSetErrorHandler (handler);
    return handler;
}

// A request that fails: the attributes of a window that does not exist.
void failOn (Display* display)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes (display, (Window)0x1fffffff, &attributes);
    XSync (display, False);
}

struct XErrorGuardTest : ::testing::Test
{
    Display* framework = nullptr;
    Display* host = nullptr;
    XErrorHandler before = nullptr;

    void SetUp() override
    {
        host = XOpenDisplay (nullptr);
        if (host == nullptr)
            GTEST_SKIP() << "no X display";
        framework = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE (framework, nullptr);
        runPendingMessages(); // earlier editors' guards let go
        before = XSetErrorHandler (countHostError);
        hostErrors = 0;
    }

    void TearDown() override
    {
        runPendingMessages();
        if (host == nullptr)
            return;
        XSetErrorHandler (before);
        XCloseDisplay (host);
    }
};
} // namespace

TEST_F (XErrorGuardTest, DropsOnlyTheFrameworksErrorsWhileHeldAndHandsTheHostItsHandlerBack)
{
    {
        const XErrorGuard first, second; // two editors
        failOn (framework);
        EXPECT_EQ (hostErrors.load(), 0);
        failOn (host); // the host's own errors still reach its handler
        EXPECT_EQ (hostErrors.load(), 1);
    }
    // The wrapper destroys the window after the editor: until the loop turns, the framework's errors are still dropped.
    failOn (framework);
    EXPECT_EQ (hostErrors.load(), 1);

    runPendingMessages();
    EXPECT_TRUE (currentHandler() == &countHostError);
    failOn (framework);
    EXPECT_EQ (hostErrors.load(), 2);
}

TEST_F (XErrorGuardTest, AHandlerSetOverItKeepsItsPlaceAndTheGuardStaysInItsChain)
{
    {
        const XErrorGuard guard;
        foundByOther = XSetErrorHandler (passOnAsAnotherPlugin);
    }
    runPendingMessages();
    EXPECT_TRUE (currentHandler() == &passOnAsAnotherPlugin);
    failOn (framework); // passed to the guard, which still drops it
    failOn (host);
    EXPECT_EQ (hostErrors.load(), 1);

    // The other plug-in goes and hands back what it found; the next editor's guard then hands the host its own.
    XSetErrorHandler (foundByOther);
    {
        const XErrorGuard guard;
    }
    runPendingMessages();
    EXPECT_TRUE (currentHandler() == &countHostError);
    failOn (framework);
    EXPECT_EQ (hostErrors.load(), 2);
}
