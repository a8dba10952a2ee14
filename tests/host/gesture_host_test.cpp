// A drag on the editor of the loaded plug-in, made with real X input on the test's display, reaches the host
// as begin, perform and end edits on the parameters it moved.
#include "vst3_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>
#include <map>
#include <vector>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
// Runs the host's message loop (and with it the plug-in's window events) for a while.
void pumpMessages (double milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

// An X server of the test's own, so that no other test's window can lie under the pointer.
struct PrivateDisplay
{
    juce::ChildProcess server;
    juce::String name;

    PrivateDisplay()
    {
        if (! server.start ("Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp", juce::ChildProcess::wantStdOut))
            return;
        char text[32] = {};
        const auto got = server.readProcessOutput (text, (int)sizeof (text) - 1);
        const auto number = juce::String (text, (size_t)juce::jmax (0, got)).trim();
        if (number.isNotEmpty() && number.containsOnly ("0123456789"))
            name = ":" + number;
    }

    ~PrivateDisplay() { server.kill(); }
};

constexpr const char* childFlag = "QUILLORY_GESTURE_HOST_CHILD";

// The pointer of the X server, moved and pressed through the XTest extension (libXtst, loaded at run time).
struct FakePointer
{
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*) (void*);
    using Flush = int (*) (void*);
    using SetHandler = void* (*)(int (*) (void*, void*));
    using FakeMotion = int (*) (void*, int, int, int, unsigned long);
    using FakeButton = int (*) (void*, unsigned int, int, unsigned long);

    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    void* xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_GLOBAL);
    void* display = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Flush flush = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;
    juce::String whyNot;

    FakePointer()
    {
        if (x11 == nullptr || xtst == nullptr)
        {
            whyNot = "libX11.so.6 or libXtst.so.6 cannot be loaded";
            return;
        }
        // Without a window manager, window set-up sends a few harmless X errors; a GUI program lets them pass.
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });

        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        flush = reinterpret_cast<Flush> (dlsym (x11, "XFlush"));
        fakeMotion = reinterpret_cast<FakeMotion> (dlsym (xtst, "XTestFakeMotionEvent"));
        fakeButton = reinterpret_cast<FakeButton> (dlsym (xtst, "XTestFakeButtonEvent"));
        if (openDisplay == nullptr || closeDisplay == nullptr || flush == nullptr || fakeMotion == nullptr ||
            fakeButton == nullptr)
        {
            whyNot = "the Xlib or XTest functions are missing";
            return;
        }
        display = openDisplay (nullptr);
        if (display == nullptr)
            whyNot = "no X display (DISPLAY is not set or the server is gone)";
    }

    ~FakePointer()
    {
        if (display != nullptr)
            closeDisplay (display);
    }

    bool ready() const { return display != nullptr; }

    void moveTo (juce::Point<int> screen)
    {
        fakeMotion (display, -1, screen.x, screen.y, 0);
        flush (display);
        pumpMessages (40);
    }

    void button (bool down)
    {
        fakeButton (display, 1, down ? 1 : 0, 0);
        flush (display);
        pumpMessages (60);
    }
};

// Begin, perform and end edits as the host receives them, named by the plug-in's parameter IDs.
struct HostEdits : private juce::AudioProcessorParameter::Listener
{
    struct Edit
    {
        char kind; // 'b', 'v', 'e'
        juce::String id;
        float value;
    };

    juce::AudioPluginInstance& instance;
    std::map<juce::String, juce::String> idForVst3Id;
    std::vector<Edit> edits;

    explicit HostEdits (juce::AudioPluginInstance& i) : instance (i)
    {
        // The VST3 wrapper numbers each parameter by the hash of its ID, top bit cleared.
        juce::StringArray ids{ "output", "bypass", "oversampling", "input", "sidechain" };
        for (int band = 1; band <= 7; ++band)
            for (auto stem : { "on", "freq", "gain", "q", "type", "slope", "dyn", "thresh", "range", "tube", "punch" })
                ids.add (stem + juce::String (band));
        for (const auto& id : ids)
            idForVst3Id[juce::String ((juce::uint32)id.hashCode() & 0x7fffffffu)] = id;

        for (auto* p : instance.getParameters())
            p->addListener (this);
    }

    ~HostEdits() override
    {
        for (auto* p : instance.getParameters())
            p->removeListener (this);
    }

    juce::String idOf (int index) const
    {
        auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (instance.getParameters()[index]);
        if (p == nullptr)
            return "#" + juce::String (index);
        const auto it = idForVst3Id.find (p->getParameterID());
        return it != idForVst3Id.end() ? it->second : "?" + p->getParameterID();
    }

    void parameterValueChanged (int index, float value) override { edits.push_back ({ 'v', idOf (index), value }); }
    void parameterGestureChanged (int index, bool starting) override
    {
        edits.push_back ({ starting ? 'b' : 'e', idOf (index), 0.0f });
    }

    // The kinds of one parameter's edits in order, with runs of values shown once: "bve".
    std::string shapeOf (const juce::String& id) const
    {
        std::string shape;
        for (const auto& e : edits)
            if (e.id == id && ! (e.kind == 'v' && ! shape.empty() && shape.back() == 'v'))
                shape += e.kind;
        return shape;
    }

    juce::StringArray touched() const
    {
        juce::StringArray ids;
        for (const auto& e : edits)
            ids.addIfNotAlreadyThere (e.id);
        return ids;
    }
};

juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

// Normalised value of a parameter, -1 when there is none of that name.
float valueByName (juce::AudioPluginInstance& instance, const juce::String& name)
{
    auto* p = byName (instance, name);
    return p != nullptr ? p->getValue() : -1.0f;
}

void setByName (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
{
    if (auto* p = byName (instance, name))
        p->setValueNotifyingHost (normalised);
    else
        ADD_FAILURE() << "no parameter " << name;
}
} // namespace

// The drag runs in a child process on an X server of its own: host and plug-in must open their windows on the
// same server, and this process may already have opened its windows elsewhere.
TEST (HostGestures, ADragOnThePluginEditorReachesTheHostAsBeginPerformEndEdits)
{
    if (juce::SystemStats::getEnvironmentVariable (childFlag, {}).isEmpty())
    {
        PrivateDisplay display;
        ASSERT_TRUE (display.name.isNotEmpty()) << "Xvfb did not start";

        const auto previous = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        setenv ("DISPLAY", display.name.toRawUTF8(), 1);
        setenv (childFlag, "1", 1);
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        juce::ChildProcess child;
        const bool started = child.start (
            juce::StringArray{ self.getFullPathName(), "--gtest_filter=HostGestures.ADragOnThePluginEditor*" },
            juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
        unsetenv (childFlag);
        if (previous.isNotEmpty())
            setenv ("DISPLAY", previous.toRawUTF8(), 1);
        else
            unsetenv ("DISPLAY");
        ASSERT_TRUE (started);

        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (60000)) << output;
        EXPECT_EQ (child.getExitCode(), 0u) << output;
        EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
        return;
    }

    FakePointer pointer;
    ASSERT_TRUE (pointer.ready()) << pointer.whyNot;

    // The first editor of a process would show the tour card over the dots.
    const auto settings = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Quillory/Quillory.settings");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                           "  <VALUE name=\"tourOff\" val=\"1\"/>\n</PROPERTIES>\n"));

    Vst3Host host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (60, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpMessages (1500); // the plug-in's window is embedded and painted once

    const auto origin = editor->getScreenPosition();
    const auto scale = (float)editor->getWidth() / 980.0f;
    const auto toScreen = [&] (float x, float y)
    {
        const auto offsetY = ((float)editor->getHeight() - 770.0f * scale) * 0.5f;
        return origin + juce::Point<int> (juce::roundToInt (x * scale), juce::roundToInt (y * scale + offsetY));
    };

    // A fresh instance has band 5 as a bell at 1047.15 Hz, 0 dB: the host switches it off first.
    setByName (*instance, "Band 5 On", 0.0f);
    pumpMessages (200);
    HostEdits edits (*instance);

    // Drag its dot one octave up (86 units right) and 5 dB up (40 units); it switches on past 3 units.
    const juce::Point<float> from (583.63f, 238.0f);
    pointer.moveTo (toScreen (from.x, from.y));
    pointer.button (true);
    for (int step = 1; step <= 8; ++step)
        pointer.moveTo (toScreen (from.x + 86.0f * (float)step / 8.0f, from.y - 40.0f * (float)step / 8.0f));
    const auto openBeforeRelease = edits.shapeOf ("freq5");
    pointer.button (false);
    pumpMessages (200);

    EXPECT_EQ (openBeforeRelease, "bv") << "the drag's gesture stays open until the release";
    EXPECT_EQ (edits.shapeOf ("freq5"), "bve");
    EXPECT_EQ (edits.shapeOf ("gain5"), "bve");
    EXPECT_EQ (edits.shapeOf ("on5"), "bve");
    EXPECT_EQ (edits.touched(), (juce::StringArray{ "freq5", "gain5", "on5" }));

    EXPECT_NEAR (20.0 * std::pow (1000.0, (double)valueByName (*instance, "Band 5 Freq")), 2 * 1047.15, 40.0);
    EXPECT_NEAR (-18.0f + 36.0f * valueByName (*instance, "Band 5 Gain"), 5.0f, 0.3f);
    EXPECT_GT (valueByName (*instance, "Band 5 On"), 0.5f);

    // A click on "bypass" is one complete edit of the host's bypass parameter.
    const auto before = edits.edits.size();
    pointer.moveTo (toScreen (40.0f, 19.0f));
    pointer.button (true);
    pointer.button (false);
    pumpMessages (200);
    ASSERT_GT (edits.edits.size(), before);
    std::string bypassShape;
    for (auto i = before; i < edits.edits.size(); ++i)
        if (edits.edits[i].id == "bypass")
            bypassShape += edits.edits[i].kind;
    EXPECT_EQ (bypassShape, "bve");
    EXPECT_GT (instance->getBypassParameter()->getValue(), 0.5f);

    editor->removeFromDesktop();
}
