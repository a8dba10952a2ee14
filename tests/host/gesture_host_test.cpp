// A drag on the editor of the loaded plug-in, made with real X input on the test's display, reaches the host
// as begin, perform and end edits on the parameters it moved.
#include "fake_pointer.h"
#include "host_state.h"
#include "parameter_edit_log.h"
#include "vst3_host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Normalised value of a parameter, -1 when there is none of that name.
float valueByName (juce::AudioPluginInstance& instance, const juce::String& name)
{
    auto* p = parameterNamed (instance, name);
    return p != nullptr ? p->getValue() : -1.0f;
}

void setByName (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
{
    if (auto* p = parameterNamed (instance, name))
        p->setValueNotifyingHost (normalised);
    else
        ADD_FAILURE() << "no parameter " << name;
}
} // namespace

// The drag runs in a child process on an X server of its own: host and plug-in must open their windows on the
// same server, and this process may already have opened its windows elsewhere.
TEST (HostGestures, ADragOnThePluginEditorReachesTheHostAsBeginPerformEndEdits)
{
    if (! runsOnPrivateDisplay())
        return;

    FakePointer pointer;
    ASSERT_TRUE (pointer.ready()) << pointer.whyNot;

    switchTourOff(); // the first editor of a process would show the tour card over the dots

    Vst3Host host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);

    EditorOnScreen window (*instance);
    ASSERT_NE (window.editor, nullptr);

    // A fresh instance has band 5 as a bell at 1047.15 Hz, 0 dB: the host switches it off first.
    setByName (*instance, "Band 5 On", 0.0f);
    pumpMessages (200);
    ParameterEditLog edits (*instance, [&] (int index) { return pluginParameterId (*instance, index); });

    // Drag its dot one octave up (86 units right) and 5 dB up (40 units); it switches on past 3 units.
    const juce::Point<float> from (583.63f, 238.0f);
    pointer.moveTo (window.toScreen (from.x, from.y));
    pointer.button (true);
    for (int step = 1; step <= 8; ++step)
        pointer.moveTo (window.toScreen (from.x + 86.0f * (float)step / 8.0f, from.y - 40.0f * (float)step / 8.0f));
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
    const auto before = edits.events.size();
    pointer.moveTo (window.toScreen (40.0f, 19.0f));
    pointer.button (true);
    pointer.button (false);
    pumpMessages (200);
    ASSERT_GT (edits.events.size(), before);
    std::string bypassShape;
    for (auto i = before; i < edits.events.size(); ++i)
        if (edits.events[i].id == "bypass")
            bypassShape += edits.events[i].kind;
    EXPECT_EQ (bypassShape, "bve");
    EXPECT_GT (instance->getBypassParameter()->getValue(), 0.5f);
}
