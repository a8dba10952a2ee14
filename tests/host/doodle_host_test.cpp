// The drawings on the page as a host keeps them: saved with the plug-in's state, restored into a fresh instance,
// and damaged drawings in a restored state shown without harm to anything else.
#include "vst3_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>

namespace juce::detail
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce::detail

namespace
{
void dispatchFor (double milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::detail::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);
}

// Lets the harmless X errors of window set-up on a bare X server pass, as a GUI host's handler does.
void letXErrorsPass()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}

// Shows the plug-in's editor in a window for a while, so that its timer runs and it paints, then closes it.
void showEditorFor (juce::AudioPluginInstance& instance, double milliseconds)
{
    letXErrorsPass();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    dispatchFor (milliseconds);
    editor->removeFromDesktop();
    editor.reset();
    dispatchFor (20.0);
}

juce::MemoryBlock componentChunk (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            chunk.fromBase64Encoding (component->getAllSubText());
    return chunk;
}

std::unique_ptr<juce::XmlElement> savedTree (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto chunk = componentChunk (hostState);
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int)chunk.getSize());
}

void restoreTree (juce::AudioPluginInstance& instance, const juce::XmlElement& tree)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (tree, chunk);
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    instance.setStateInformation (hostState.getData(), (int)hostState.getSize());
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
    EXPECT_EQ (doodlesOf (*after), doodlesOf (*tree));

    // And the instance still works: a fresh editor opens on it.
    showEditorFor (*instance, 100.0);
}
