// The drawings on the page as a host keeps them: saved with the plug-in's state, restored into a fresh instance,
// and damaged drawings in a restored state shown without harm to anything else; a pen line and a note drawn on
// the loaded plug-in's editor with real X input reach the host as whole edits and travel with the state.
#include "fake_pointer.h"
#include "host_state.h"
#include "parameter_edit_log.h"
#include "vst3_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Shows the plug-in's editor in a window for a while, so that its timer runs and it paints, then closes it.
void showEditorFor (juce::AudioPluginInstance& instance, double milliseconds)
{
    letXErrorsPass();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    pumpMessages (milliseconds);
    editor->removeFromDesktop();
    editor.reset();
    pumpMessages (20.0);
}

// Replaces the tree's drawings with lines of the given "pts" texts and inks, under the given stamp.
void setDoodles (juce::XmlElement& tree, const juce::StringArray& pts, const juce::StringArray& inks,
                 const juce::String& stamp)
{
    tree.deleteAllChildElementsWithTagName ("Doodles");
    auto* doodles = tree.createNewChildElement ("Doodles");
    doodles->setAttribute ("v", stamp);
    for (int i = 0; i < pts.size(); ++i)
    {
        auto* line = doodles->createNewChildElement ("Line");
        line->setAttribute ("pts", pts[i]);
        line->setAttribute ("ink", inks[i]);
    }
}

juce::String doodlesOf (const juce::XmlElement& tree)
{
    const auto* doodles = tree.getChildByName ("Doodles");
    return doodles != nullptr ? doodles->toString() : juce::String();
}

// Every part of two states but the drawings and the editor's width alike; parameter values within the
// rounding of their normalised form.
void expectSameApartFromDoodles (const juce::XmlElement& a, const juce::XmlElement& b)
{
    juce::XmlElement left (a), right (b);
    for (auto* tree : { &left, &right })
    {
        tree->removeAttribute ("editorWidth");
        tree->deleteAllChildElementsWithTagName ("Doodles");
    }
    ASSERT_EQ (left.getNumAttributes(), right.getNumAttributes());
    for (int i = 0; i < left.getNumAttributes(); ++i)
        EXPECT_EQ (left.getAttributeValue (i), right.getStringAttribute (left.getAttributeName (i)))
            << left.getAttributeName (i);

    ASSERT_EQ (left.getNumChildElements(), right.getNumChildElements());
    for (int i = 0; i < left.getNumChildElements(); ++i)
    {
        const auto* x = left.getChildElement (i);
        const auto* y = right.getChildElement (i);
        if (x->hasTagName ("PARAM") && y->hasTagName ("PARAM"))
        {
            EXPECT_EQ (x->getStringAttribute ("id"), y->getStringAttribute ("id"));
            const auto u = x->getDoubleAttribute ("value"), v = y->getDoubleAttribute ("value");
            EXPECT_NEAR (u, v, 1e-4 * juce::jmax (1.0, std::abs (u))) << x->getStringAttribute ("id");
        }
        else
        {
            EXPECT_EQ (x->toString(), y->toString());
        }
    }
}
} // namespace

TEST (HostDoodles, SurviveSaveAndRestoreIntoAFreshInstance)
{
    Vst3Host host;
    auto first = host.createInstance();
    ASSERT_NE (first, nullptr);

    auto tree = savedTree (*first);
    ASSERT_NE (tree, nullptr);
    EXPECT_NE (doodlesOf (*tree), "") << "a fresh instance has its default drawing";

    juce::String longLine;
    for (int i = 0; i < 300; ++i)
        longLine << juce::String (120.0 + i * 2.5, 1) << "," << juce::String (650.0 + (i % 7), 1) << ";";
    setDoodles (*tree, { "500.0,600.0;520.5,610.0;540.0,600.0;", "700.0,700.0;", longLine },
                { "blue", "black", "blue" }, "-123456789");
    restoreTree (*first, *tree);
    showEditorFor (*first, 300.0);

    // Saved from the first instance, restored into a fresh one: the same lines, inks and stamp.
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    auto fresh = host.createInstance();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (saved.getData(), (int)saved.getSize());
    showEditorFor (*fresh, 300.0);

    const auto fromFirst = savedTree (*first);
    const auto fromFresh = savedTree (*fresh);
    ASSERT_NE (fromFirst, nullptr);
    ASSERT_NE (fromFresh, nullptr);
    EXPECT_EQ (doodlesOf (*fromFresh), doodlesOf (*tree));
    EXPECT_EQ (doodlesOf (*fromFirst), doodlesOf (*tree));
    const auto* doodles = fromFresh->getChildByName ("Doodles");
    ASSERT_NE (doodles, nullptr);
    EXPECT_EQ (doodles->getNumChildElements(), 3);
    EXPECT_EQ (doodles->getChildElement (1)->getStringAttribute ("ink"), "black");
    EXPECT_EQ (doodles->getChildElement (2)->getStringAttribute ("pts"), longLine);
}

TEST (HostDoodles, DamagedDrawingsPaintAndLoseNothingElse)
{
    Vst3Host host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);

    // Other parts of the state that must come through: changed parameters, the ink and the slot.
    auto tree = savedTree (*instance);
    ASSERT_NE (tree, nullptr);
    for (auto* param : tree->getChildWithTagNameIterator ("PARAM"))
    {
        if (param->getStringAttribute ("id") == "gain3")
            param->setAttribute ("value", 6.5);
        if (param->getStringAttribute ("id") == "freq5")
            param->setAttribute ("value", 3210.0);
    }
    tree->setAttribute ("pen", "black");

    juce::String huge;
    for (int i = 0; i < 20000; ++i)
        huge << juce::String (100 + (i * 37) % 800) << ".0," << juce::String (420 + (i * 13) % 340) << ".0;";
    setDoodles (*tree,
                { "abc,def;;;", "1;2;3;4;5", "300.0,700.0;310.0", "1e999,1e999;nan,5;-1e999,-1e999;400.0,700.0;",
                  "3.4e38,-3.4e38;1e30,1e30;", ",,,;;;", huge },
                { "blue", "Black", "", "black", "blue", "blue", "blue" }, "not a number");
    restoreTree (*instance, *tree);
    showEditorFor (*instance, 500.0);

    const auto after = savedTree (*instance);
    ASSERT_NE (after, nullptr);
    expectSameApartFromDoodles (*after, *tree);
    const auto* gain3 = after->getChildByAttribute ("id", "gain3");
    ASSERT_NE (gain3, nullptr);
    EXPECT_NEAR (gain3->getDoubleAttribute ("value"), 6.5, 1e-4);
    // Every line comes back as it was; the stamp that was text is a number again.
    const auto* restoredDoodles = after->getChildByName ("Doodles");
    ASSERT_NE (restoredDoodles, nullptr);
    EXPECT_TRUE (restoredDoodles->getStringAttribute ("v").containsOnly ("-0123456789"));
    juce::XmlElement sentDoodles (*tree->getChildByName ("Doodles")), keptDoodles (*restoredDoodles);
    sentDoodles.removeAttribute ("v");
    keptDoodles.removeAttribute ("v");
    EXPECT_EQ (keptDoodles.toString(), sentDoodles.toString());

    // And the instance still works: a fresh editor opens on it.
    showEditorFor (*instance, 100.0);
}

// Runs in a child process on an X server of its own, where host and plug-in open their windows together.
TEST (HostDoodles, PenLineAndNoteDrawnOnThePluginEditor)
{
    if (! runsOnPrivateDisplay())
        return;

    FakePointer input;
    ASSERT_TRUE (input.ready()) << input.whyNot;

    Vst3Host host;
    auto instance = host.createInstance();
    ASSERT_NE (instance, nullptr);
    EditorOnScreen window (*instance);
    ASSERT_NE (window.editor, nullptr);

    // A bump of about +9 dB drawn over 200 Hz .. 2 kHz.
    ParameterEditLog edits (*instance, [&] (int index) { return pluginParameterId (*instance, index); });
    std::vector<juce::Point<int>> line;
    for (const auto& p : { juce::Point<float> (150, 238),
                           { 250, 238 },
                           { 326, 238 },
                           { 400, 190 },
                           { 469, 166 },
                           { 540, 190 },
                           { 612, 238 },
                           { 700, 238 },
                           { 800, 238 } })
        line.push_back (window.toScreen (p.x, p.y));
    input.altDrag (line);

    // Only frequency, gain, Q and on of the bell and shelf bands (2 to 6 on a fresh page), each as one whole edit.
    ASSERT_FALSE (edits.touched().isEmpty()) << "the pen line changed nothing";
    for (const auto& id : edits.touched())
    {
        const auto shape = edits.shapeOf (id);
        const auto band = id.getTrailingIntValue();
        const auto stem = id.upToLastOccurrenceOf (juce::String (band), false, false);
        EXPECT_TRUE (band >= 2 && band <= 6) << id;
        EXPECT_TRUE (stem == "freq" || stem == "gain" || stem == "q" || stem == "on") << id;
        EXPECT_EQ (shape, "bve") << id;
    }

    // A note below the graph, then the state into a fresh instance.
    std::vector<juce::Point<int>> note;
    for (int i = 0; i <= 10; ++i)
        note.push_back (window.toScreen (300.0f + 20.0f * (float)i, 700.0f + ((i % 2) != 0 ? 8.0f : -8.0f)));
    input.altDrag (note);

    window.close();

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto fresh = host.createInstance();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (saved.getData(), (int)saved.getSize());
    const auto tree = savedTree (*fresh);
    ASSERT_NE (tree, nullptr);
    const auto* doodles = tree->getChildByName ("Doodles");
    ASSERT_NE (doodles, nullptr);
    ASSERT_EQ (doodles->getNumChildElements(), 2) << doodles->toString();
    const auto pts = doodles->getChildElement (1)->getStringAttribute ("pts");
    EXPECT_EQ (juce::StringArray::fromTokens (pts, ";", {}).size(), 12) << pts; // 11 points and the empty end
    const auto first = juce::StringArray::fromTokens (pts.upToFirstOccurrenceOf (";", false, false), ",", {});
    EXPECT_NEAR (first[0].getDoubleValue(), 300.0, 2.0) << pts;
    EXPECT_NEAR (first[1].getDoubleValue(), 692.0, 2.0) << pts;
    EXPECT_EQ (doodlesOf (*tree), doodlesOf (*savedTree (*instance)));
}
