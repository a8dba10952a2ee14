// The tour card through the loaded plug-in: a host that makes an editor it never shows (while it loads a session)
// leaves the process's one tour to the first editor the user opens.
#include "artefacts.h"
#include "fake_pointer.h"
#include "vst3_host.h"

#include <gtest/gtest.h>

#include "screen_reader.h" // after the framework's headers

namespace
{
// Pixels of the step 0 card's place (design area 275, 150, 430, 168 of a page 980 wide) in the card's yellow.
int cardPixels (const ScreenReader& screen, const juce::Component& editor)
{
    const auto scale = (float)editor.getWidth() / 980.0f;
    const auto offsetY = ((float)editor.getHeight() - 770.0f * scale) * 0.5f;
    const auto card = juce::Rectangle<float> (275.0f, 150.0f, 430.0f, 168.0f)
                          .transformedBy (juce::AffineTransform::scale (scale).translated (0.0f, offsetY))
                          .getSmallestIntegerContainer();
    const auto shot = screen.grab (card + editor.getScreenPosition());
    int n = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
        {
            const auto c = shot.getPixelAt (x, y);
            n += (std::abs ((int)c.getRed() - 0xff) < 6 && std::abs ((int)c.getGreen() - 0xf2) < 6 &&
                  std::abs ((int)c.getBlue() - 0xa8) < 6)
                     ? 1
                     : 0;
        }
    return n;
}
} // namespace

TEST (HostTour, ShowsOnTheFirstEditorOnScreenNotOnOneMadeUnseen)
{
    if (! runsOnPrivateDisplay())
        return;

    ScreenReader screen;
    ASSERT_TRUE (screen.isReady());
    ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                     .getChildFile ("Quillory")
                     .deleteRecursively()); // no "tourOff": the process's first page shows the tour

    Vst3Host host;
    auto instance = host.createPreparedInstance();
    ASSERT_NE (instance, nullptr);

    {
        letXErrorsPass();
        std::unique_ptr<juce::AudioProcessorEditor> unseen (instance->createEditorIfNeeded());
        ASSERT_NE (unseen, nullptr);
        pumpMessages (200);
    }
    pumpMessages (100);

    {
        EditorOnScreen window (*instance);
        ASSERT_NE (window.editor, nullptr);
        const auto card = cardPixels (screen, *window.editor);
        keepImageArtefact (screen.grab (window.editor->getScreenBounds()), "host_tour_first_editor_on_screen");
        // Most of the card is its plain yellow; the rest is its strip, text and outline.
        EXPECT_GT (card, 430 * 168 * 0.6 * 0.6) << "no tour card on the first editor shown";
    }

    // The next editor of the process shows the page alone.
    EditorOnScreen again (*instance);
    ASSERT_NE (again.editor, nullptr);
    EXPECT_LT (cardPixels (screen, *again.editor), 100);
}
