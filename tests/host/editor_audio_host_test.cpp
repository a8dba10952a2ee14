// The plug-in's editor in a host window while audio runs: its meters and analyser show the audio on screen, and
// the editor closes and reopens cleanly while processBlock keeps running on the audio thread.
#include "artefacts.h"

#include <gtest/gtest.h>

#include "audio_thread.h"
#include "on_screen_plugin.h"

#include <cmath>
#include <time.h>

namespace
{
// The host's editor window: the plug-in's view embedded in a desktop window at a known place.
struct EditorWindow
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    explicit EditorWindow (juce::AudioPluginInstance& instance) : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~EditorWindow()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }
};

// Screen rectangle of a design-space rectangle in a window of the given size (uniform scale, centred).
juce::Rectangle<int> designToScreen (juce::Rectangle<int> window, juce::Rectangle<float> design)
{
    const float s = juce::jmin ((float)window.getWidth() / 980.0f, (float)window.getHeight() / 770.0f);
    const float ox = ((float)window.getWidth() - 980.0f * s) * 0.5f;
    const float oy = ((float)window.getHeight() - 770.0f * s) * 0.5f;
    return juce::Rectangle<float> (design.getX() * s + ox, design.getY() * s + oy, design.getWidth() * s,
                                   design.getHeight() * s)
        .getSmallestIntegerContainer()
        .translated (window.getX(), window.getY());
}

// Pixels of a region whose colour moved by more than a faint change between two grabs of the same place.
int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region)
{
    int changed = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::abs ((int)p.getRed() - (int)q.getRed()) +
                          std::abs ((int)p.getGreen() - (int)q.getGreen()) +
                          std::abs ((int)p.getBlue() - (int)q.getBlue());
            changed += d > 24 ? 1 : 0;
        }
    return changed;
}

// Thread CPU time of the message thread while it runs its loop for a while, in seconds.
double messageThreadCpu (double milliseconds)
{
    timespec start{}, end{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &start);
    pumpMessages (milliseconds);
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &end);
    return (double)(end.tv_sec - start.tv_sec) + 1.0e-9 * (double)(end.tv_nsec - start.tv_nsec);
}

} // namespace

// The body runs in a child process on an X server of its own, so no other test's window can cover the grabs.
TEST (HostEditorAudio, MetersAndAnalyserShowTheAudioAndTheEditorClosesWhileItRuns)
{
    if (! runsOnPrivateDisplay())
        return;

    OnScreenPlugin plugin;
    ASSERT_TRUE (plugin.problem().isEmpty()) << plugin.problem();
    auto& screen = plugin.screen;
    auto& instance = plugin.instance;

    auto window = std::make_unique<EditorWindow> (*instance);
    ASSERT_NE (window->editor, nullptr);
    pumpMessages (600.0);
    const auto bounds = window->editor->getScreenBounds();
    ASSERT_EQ (bounds.getWidth(), 800);

    // Regions in the grab (which starts at the window's corner).
    const auto local = bounds.withZeroOrigin();
    const auto inputMeter = designToScreen (local, { 28.0f, 78.0f, 18.0f, 320.0f });
    const auto outputMeter = designToScreen (local, { 955.0f, 78.0f, 18.0f, 320.0f });
    const auto analyser = designToScreen (local, { 92.0f, 78.0f, 858.0f, 320.0f });

    const auto silent = screen.grab (bounds);
    ASSERT_TRUE (silent.isValid());

    {
        AudioThread audio (*instance);
        pumpMessages (1200.0);
        const auto playing = screen.grab (bounds);
        keepImageArtefact (playing, "host_editor_with_audio");
        EXPECT_GT (audio.blocks.load(), 50);

        // A -3 dB sine: both bars of both meters stand about 290 of the meter's 320 units high.
        const auto inputChanged = changedPixels (silent, playing, inputMeter);
        const auto outputChanged = changedPixels (silent, playing, outputMeter);
        EXPECT_GT (inputChanged, inputMeter.getHeight() * 4) << inputChanged;
        EXPECT_GT (outputChanged, outputMeter.getHeight() * 4) << outputChanged;
        // The analyser's line and fill rise over the 1 kHz peak.
        EXPECT_GT (changedPixels (silent, playing, analyser), 200);

        // The bars keep moving with the audio: later grabs still differ from silence.
        pumpMessages (300.0);
        EXPECT_GT (changedPixels (silent, screen.grab (bounds), outputMeter), outputMeter.getHeight() * 4);

        // Closed while audio runs: the audio thread carries on and the processor stays sound.
        window.reset();
        const int blocksAtClose = audio.blocks.load();
        pumpMessages (500.0);
        EXPECT_GT (audio.blocks.load(), blocksAtClose + 20);

        // A new editor while audio still runs picks up the meters at once.
        window = std::make_unique<EditorWindow> (*instance);
        ASSERT_NE (window->editor, nullptr);
        pumpMessages (800.0);
        const auto reopened = screen.grab (window->editor->getScreenBounds());
        EXPECT_GT (changedPixels (silent, reopened, inputMeter), inputMeter.getHeight() * 4);
        window.reset();
        pumpMessages (200.0);
        EXPECT_FALSE (audio.notFinite.load());
    }
    instance->releaseResources();
}

// With noise flowing, every tick moves the analyser and the meters while the rest of the page stays as it was.
TEST (HostEditorAudio, OnlyTheAnalyserAndMetersMoveFromTickToTick)
{
    if (! runsOnPrivateDisplay())
        return;

    OnScreenPlugin plugin;
    ASSERT_TRUE (plugin.problem().isEmpty()) << plugin.problem();
    auto& screen = plugin.screen;
    auto& instance = plugin.instance;
    {
        EditorWindow window (*instance);
        ASSERT_NE (window.editor, nullptr);
        AudioThread audio (*instance, true);
        audio.amplitude.store (0.5f);
        pumpMessages (800.0);

        const auto bounds = window.editor->getScreenBounds();
        const auto local = bounds.withZeroOrigin();
        const auto analyser = designToScreen (local, { 92.0f, 78.0f, 858.0f, 320.0f });
        // The band rows, the header and the page's foot: nothing there moves with the audio.
        const auto rows = designToScreen (local, { 60.0f, 440.0f, 900.0f, 290.0f });
        const auto header = designToScreen (local, { 0.0f, 0.0f, 980.0f, 70.0f });

        auto previous = screen.grab (bounds);
        int moves = 0;
        for (int i = 0; i < 8; ++i)
        {
            pumpMessages (70.0);
            const auto next = screen.grab (bounds);
            moves += changedPixels (previous, next, analyser) > 20 ? 1 : 0;
            EXPECT_EQ (changedPixels (previous, next, rows), 0) << "grab " << i;
            EXPECT_EQ (changedPixels (previous, next, header), 0) << "grab " << i;
            previous = next;
        }
        EXPECT_EQ (moves, 8);
        keepImageArtefact (previous, "host_editor_with_noise");
    }
    pumpMessages (200.0);
    instance->releaseResources();
}

// A host that hides its window, as some do instead of closing the editor, stops the page's painting; the timer
// keeps taking the feeds, so the page shows the audio of the moment it is shown again.
TEST (HostEditorAudio, AHiddenHostWindowIsNotPaintedAndShowsCurrentLevelsAgain)
{
    if (! runsOnPrivateDisplay())
        return;

    OnScreenPlugin plugin;
    ASSERT_TRUE (plugin.problem().isEmpty()) << plugin.problem();
    auto& screen = plugin.screen;
    auto& instance = plugin.instance;
    {
        auto window = std::make_unique<EditorWindow> (*instance);
        ASSERT_NE (window->editor, nullptr);
        AudioThread audio (*instance, true);
        audio.amplitude.store (0.02f);
        pumpMessages (800.0);

        const auto bounds = window->editor->getScreenBounds();
        const auto local = bounds.withZeroOrigin();
        const auto inputMeter = designToScreen (local, { 28.0f, 78.0f, 18.0f, 320.0f });
        const auto quiet = screen.grab (bounds);

        const auto shownCpu = messageThreadCpu (1500.0);

        // The host hides its window: the plug-in's own window stays mapped inside it, but cannot be seen.
        window->editor->setVisible (false);
        pumpMessages (200.0);
        const auto hiddenCpu = messageThreadCpu (1500.0);
        EXPECT_GT (shownCpu, 2.0 * hiddenCpu) << "hidden " << hiddenCpu << " s, shown " << shownCpu << " s";

        // Loud while hidden, then shown: the first paints already show the loud meters.
        audio.amplitude.store (0.9f);
        pumpMessages (300.0);
        window->editor->setVisible (true);
        pumpMessages (120.0);
        const auto shown = screen.grab (bounds);
        keepImageArtefact (shown, "host_editor_shown_again");
        EXPECT_GT (changedPixels (quiet, shown, inputMeter), inputMeter.getHeight() * 2);

        // Hidden, the page costs little beyond this loop's own cost with no editor at all: the timer's drain and
        // transform, its polls of the pointer and of the window's state (about 1.4 % of a core here).
        window.reset();
        pumpMessages (200.0);
        const auto closedCpu = messageThreadCpu (1500.0);
        EXPECT_LT (hiddenCpu - closedCpu, 0.025 * 1.5) << "hidden " << hiddenCpu << " s, closed " << closedCpu << " s";
    }
    pumpMessages (200.0);
    instance->releaseResources();
}
