#include "vst3_host.h"
#include "x_errors.h"

#include <gtest/gtest.h>

namespace
{
// Opens the plug-in's editor in a desktop window, as a host shows it, and closes it again.
struct HostedEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    explicit HostedEditor (juce::AudioPluginInstance& instance) : editor (instance.createEditorIfNeeded())
    {
        letXErrorsPass();
        if (editor != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
        }
    }

    ~HostedEditor()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }
};
} // namespace

TEST (HostEditor, CreatesAndDestroysItsEditorRepeatedly)
{
    Vst3Host host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    for (int round = 0; round < 12; ++round)
    {
        HostedEditor shown (*instance);
        ASSERT_NE (shown.editor, nullptr) << round;
        EXPECT_EQ (shown.editor->getWidth(), 800) << round;
        EXPECT_EQ (shown.editor->getHeight(), 629) << round;
    }

    // A second instance alongside the first gets editors of its own.
    auto second = host.createInstance();
    ASSERT_NE (second, nullptr);
    for (int round = 0; round < 4; ++round)
    {
        HostedEditor a (*instance);
        HostedEditor b (*second);
        EXPECT_NE (a.editor, nullptr);
        EXPECT_NE (b.editor, nullptr);
    }
}

TEST (HostEditor, NextEditorOpensAtTheStoredWidth)
{
    Vst3Host host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);

    juce::MemoryBlock state;
    {
        HostedEditor shown (*instance);
        ASSERT_NE (shown.editor, nullptr);
        shown.editor->setSize (1000, 786);
    }
    instance->getStateInformation (state);

    {
        HostedEditor shown (*instance);
        ASSERT_NE (shown.editor, nullptr);
        EXPECT_EQ (shown.editor->getWidth(), 1000);
        EXPECT_EQ (shown.editor->getHeight(), 786);
    }

    // The width travels with the saved state into a fresh instance.
    auto restored = host.createInstance();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), (int)state.getSize());
    HostedEditor shown (*restored);
    ASSERT_NE (shown.editor, nullptr);
    EXPECT_EQ (shown.editor->getWidth(), 1000);
}

// JUCE's leak detector reports at the end of the process, so the cycles run in a child process whose
// whole output is checked. (The detector is only compiled into debug builds.)
TEST (HostEditor, LeakDetectorStaysSilent)
{
    if (juce::SystemStats::getEnvironmentVariable ("QUILLORY_HOST_CHILD", {}).isNotEmpty())
        GTEST_SKIP() << "running as the child";

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    setenv ("QUILLORY_HOST_CHILD", "1", 1);

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray{ self.getFullPathName(),
                                                 "--gtest_filter=HostEditor.CreatesAndDestroysItsEditorRepeatedly:"
                                                 "HostEditor.NextEditorOpensAtTheStoredWidth" },
                              juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    unsetenv ("QUILLORY_HOST_CHILD");

    EXPECT_EQ (child.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("[  PASSED  ] 2 tests")) << output;
    EXPECT_FALSE (output.contains ("Leaked objects detected")) << output;
    EXPECT_FALSE (output.contains ("Dangling pointer deletion")) << output;
}
