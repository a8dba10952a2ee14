/*
 * Paints the whole editor into an image and samples pixels, to show that drawings in a saved state
 * reach the page and that damaged ones leave the rest of the state alone. State moves as binary
 * blocks from one processor's getStateInformation() to another's setStateInformation(), and the
 * next paint picks up the lines. Sample points are given in design units and converted to window
 * pixels first.
 */
#include "doodle_probe.h"

#include "artefacts.h"

#include <gtest/gtest.h>

namespace
{
using Probe = DoodleProbe;
using Point = juce::Point<float>;

juce::Image paintPage (TarnwellEditor& editor)
{
    // One image pixel per window unit, so positions from toWindow() serve as pixel coordinates
    // unchanged.
    juce::Image image (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    return image;
}

// Any clearly red pixel within 3 pixels of the window position of a design point.
bool redNear (const TarnwellEditor& editor, const juce::Image& image, Point design)
{
    const auto at = Probe::toWindow (editor, design).roundToInt();
    for (int y = at.y - 3; y <= at.y + 3; ++y)
        for (int x = at.x - 3; x <= at.x + 3; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Red has to stand out: a white pixel has red 255 but fails on green and blue. Ink
            // other than "black" is painted in this red, even when stored as "blue".
            if (c.getRed() > 150 && c.getGreen() < 110 && c.getBlue() < 110)
                return true;
        }
    return false;
}

juce::MemoryBlock stateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

std::unique_ptr<juce::XmlElement> xmlOf (juce::AudioProcessor& p)
{
    const auto block = stateOf (p);
    // Null when the block does not hold XML in JUCE's binary form, so callers check before use.
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
}

// The state without its drawings and the editor's own width.
juce::String withoutDoodles (const juce::XmlElement& state)
{
    juce::XmlElement copy (state);
    copy.removeAttribute ("editorWidth");
    // getChildByName() returns the first match, so this repeats until none is left; true also
    // deletes the removed element.
    while (auto* d = copy.getChildByName ("Doodles"))
        copy.removeChildElement (d, true);
    return copy.toString();
}
} // namespace

TEST (DoodlePaint, RestoredStateShowsItsLinesOnTheNextPaint)
{
    TarnwellProcessor processor;
    TarnwellEditor editor (processor);
    Probe::hideTour (editor);

    const Point heart (130.0f, 656.1f), noteAt (500.0f, 600.0f);
    auto before = paintPage (editor);
    EXPECT_TRUE (redNear (editor, before, heart));
    EXPECT_FALSE (redNear (editor, before, noteAt));

    // A session saved elsewhere with one long note and no heart.
    TarnwellProcessor other;
    // 81 points over 400 units lie 5 apart, so both sampled places, x 320 and x 500, are points of
    // the line.
    setDoodleLines (other, { ptsText (straightStroke ({ 300.0f, 600.0f }, { 700.0f, 600.0f }, 81)) });
    const auto saved = stateOf (other);
    processor.setStateInformation (saved.getData(), (int)saved.getSize());

    const auto after = paintPage (editor);
    keepImageArtefact (after, "doodle_restored_state");
    EXPECT_TRUE (redNear (editor, after, noteAt));
    EXPECT_TRUE (redNear (editor, after, { 320.0f, 600.0f }));
    EXPECT_FALSE (redNear (editor, after, heart));
    ASSERT_EQ (Probe::strokes (editor).size(), 1u);

    // A state with no drawings clears the page's notes.
    other.parameters.state.removeChild (other.parameters.state.getChildWithName ("Doodles"), nullptr);
    const auto bare = stateOf (other);
    processor.setStateInformation (bare.getData(), (int)bare.getSize());
    // The last paint cached the note, so this also fails if a missing node left the cached strokes
    // in use.
    EXPECT_FALSE (redNear (editor, paintPage (editor), noteAt));
}

TEST (DoodlePaint, DamagedDrawingsPaintAndLoseNothingElse)
{
    // Unreadable numbers, odd counts, far-away and non-finite points, a huge list, a stamp that is text.
    juce::String huge;
    // The first point is (100.5, 450.5), the place sampled after painting.
    for (int i = 0; i < 20000; ++i)
        huge << juce::String (100 + (i % 800)) << ".5," << juce::String (450 + (i % 300)) << ".5;";

    const juce::StringArray damaged{ "abc,def;ghi;",
                                     "1;2;3;4;5",
                                     "300.0,700.0;310.0",
                                     "nan,nan;inf,-inf;1e999,1e999;-1e999,5;400.0,700.0;410.0,705.0;",
                                     "1e30,1e30;-1e30,2e30;3.4e38,-3.4e38;",
                                     ",,,;;;,;",
                                     "   ",
                                     huge };

    TarnwellProcessor source;
    setParameter (source, "gain3", 7.5f);
    setParameter (source, "freq5", 4321.0f);
    source.parameters.state.setProperty ("pen", "black", nullptr);
    setDoodleLines (source, damaged, "purple");
    auto doodles = source.parameters.state.getChildWithName ("Doodles");
    doodles.setProperty ("v", "not a number", nullptr);
    juce::ValueTree nested ("Line");
    nested.appendChild (juce::ValueTree ("Line"), nullptr);
    doodles.appendChild (nested, nullptr);
    const auto block = stateOf (source);
    const auto sent = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
    ASSERT_NE (sent, nullptr);

    TarnwellProcessor processor;
    processor.setStateInformation (block.getData(), (int)block.getSize());
    {
        // The inner scope destroys the editor before the state is compared, so whatever it does on
        // closing counts too.
        TarnwellEditor editor (processor);
        Probe::hideTour (editor);
        const auto page = paintPage (editor);
        keepImageArtefact (page, "doodle_damaged_state");
        // Four texts surely give a point: "abc,def" reads as (0, 0), two hold ordinary pairs among
        // the damage, and the huge list is well formed. The bound leaves open what becomes of the
        // 1e30 line.
        EXPECT_GE (Probe::strokes (editor).size(), 4u);
        EXPECT_TRUE (redNear (editor, page, { 100.5f, 450.5f }));

        // Painted again from the cache, and then a rub and a note over the damaged lines.
        paintPage (editor);
        SyntheticPointer::right (editor).stroke ({ { 400.0f, 700.0f }, { 420.0f, 700.0f } });
        SyntheticPointer::alt (editor).stroke (straightStroke ({ 600.0f, 740.0f }, { 650.0f, 740.0f }, 10));
        paintPage (editor);
    }

    // The parameters and every other part of the state are as sent.
    const auto restored = xmlOf (processor);
    ASSERT_NE (restored, nullptr);
    // A rub and a note came in between, so equality also shows that those gestures changed nothing
    // outside the drawings.
    EXPECT_EQ (withoutDoodles (*restored), withoutDoodles (*sent));
    // Bands count from 0 here, so "gain3" is band 2.
    EXPECT_FLOAT_EQ (processor.getBandSettings (2).gainDb, 7.5f);
    EXPECT_EQ (processor.parameters.state.getProperty ("pen").toString(), "black");
}
