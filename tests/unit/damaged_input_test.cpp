// Damaged input from outside: saved states holding no numbers where numbers belong, and preset folders holding
// files that never end, are too large, or were left behind by an interrupted save.
#include "processor/preset_files.h"
#include "processor_test_helpers.h"
#include "saved_numbers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// Texts that give no finite number a parameter could hold.
const char* const damagedTexts[] = { "nan", "nan0", "-nan", "inf", "-inf", "1e39", "-1e39", "", " ", "abc" };

std::map<juce::String, float> valuesOf (TarnwellProcessor& p)
{
    std::map<juce::String, float> values;
    for (auto* parameter : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->getParameterID()] = real (p, ranged->getParameterID());
    return values;
}

void expectAllParametersFiniteAndInRange (TarnwellProcessor& p)
{
    for (auto* parameter : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        const float normalised = ranged->getValue();
        EXPECT_TRUE (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f) << id << " " << normalised;
        const float value = real (p, id);
        const auto& range = ranged->getNormalisableRange();
        EXPECT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end) << id << " " << value;
    }
}

std::unique_ptr<juce::XmlElement> savedXml (TarnwellProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
}

void restoreXml (TarnwellProcessor& p, const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    p.setStateInformation (block.getData(), (int)block.getSize());
}

bool isDamagedParam (const juce::String& id)
{
    return id.startsWith ("gain") || id.startsWith ("range") || id == "output";
}

void setAllAttributes (juce::XmlElement& e, const juce::String& text)
{
    for (int i = 0; i < e.getNumAttributes(); ++i)
        e.setAttribute (e.getAttributeName (i), text);
}

// Where a state keeps numbers, and how a text gets there.
struct Place
{
    const char* what;
    std::function<void (juce::XmlElement&, const juce::String&)> damage;
};

const Place places[] = {
    { "PARAM values",
      [] (juce::XmlElement& root, const juce::String& text)
      {
          for (auto* child : root.getChildWithTagNameIterator ("PARAM"))
              if (isDamagedParam (child->getStringAttribute ("id")))
                  child->setAttribute ("value", text);
      } },
    { "editorWidth",
      [] (juce::XmlElement& root, const juce::String& text) { root.setAttribute ("editorWidth", text); } },
    { "A/B slot values",
      [] (juce::XmlElement& root, const juce::String& text)
      {
          auto* other = root.getChildByName ("OtherVersion");
          setAllAttributes (*other, text);
          setAllAttributes (*other->getChildByName ("PresetOfOther")->getChildByName ("LoadedPreset"), text);
      } },
    { "LoadedPreset values", [] (juce::XmlElement& root, const juce::String& text)
      { setAllAttributes (*root.getChildByName ("LoadedPreset"), text); } },
    { "Doodles stamp", [] (juce::XmlElement& root, const juce::String& text)
      { root.getChildByName ("Doodles")->setAttribute ("v", text); } },
};

// A state with every kind of number in it: moved parameters, a width, both slots and a loaded preset.
std::unique_ptr<juce::XmlElement> richState()
{
    TarnwellProcessor source;
    source.loadFactoryPreset (3);
    setReal (source, "gain3", 7.5f);
    setReal (source, "range2", -6.0f);
    setReal (source, "freq3", 1234.0f);
    source.copyToOtherSlot();
    setReal (source, "gain3", 2.0f);
    setReal (source, "output", 3.0f);
    source.parameters.state.setProperty ("editorWidth", 1234, nullptr);
    return savedXml (source);
}

// Runs fn on this thread; a call that has not returned after a second ends the test program with a message, as
// no test could go on past it.
template <typename Fn> auto returnsWithinASecond (const juce::String& what, Fn&& fn)
{
    std::atomic<bool> done{ false };
    std::thread watchdog (
        [&done, what]
        {
            for (int i = 0; i < 100 && ! done; ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            if (! done)
            {
                std::fprintf (stderr, "%s did not return within a second\n", what.toRawUTF8());
                std::_Exit (1);
            }
        });
    const auto started = std::chrono::steady_clock::now();
    auto result = fn();
    done = true;
    watchdog.join();
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (1)) << what;
    return result;
}
} // namespace

// A number that is not finite (or that no float holds) counts as missing wherever a state keeps one: a damaged
// parameter keeps its value, the rest of the block is restored, and the next save holds only numbers.
TEST (DamagedState, NonNumbersCountAsMissing)
{
    const auto good = richState();
    ASSERT_NE (good, nullptr);

    for (const auto& place : places)
        for (const auto* text : damagedTexts)
        {
            SCOPED_TRACE (juce::String (place.what) + " = \"" + text + "\"");
            juce::XmlElement damaged (*good);
            place.damage (damaged, text);

            TarnwellProcessor p;
            setReal (p, "gain3", -4.0f);
            setReal (p, "range2", -12.0f);
            setReal (p, "output", -2.0f);
            setReal (p, "freq3", 99.0f);
            const auto before = valuesOf (p);

            restoreXml (p, damaged);

            expectAllParametersFiniteAndInRange (p);
            TarnwellProcessor fromGood;
            restoreXml (fromGood, *good);
            const auto expected = valuesOf (fromGood);
            for (const auto& [id, value] : valuesOf (p))
            {
                const bool keeps = juce::String (place.what) == "PARAM values" && isDamagedParam (id);
                EXPECT_FLOAT_EQ (value, keeps ? before.at (id) : expected.at (id)) << id;
            }
            const auto& state = p.parameters.state;
            EXPECT_EQ (state.hasProperty ("editorWidth"), juce::String (place.what) != "editorWidth");
            EXPECT_EQ (state.getChildWithName ("Doodles").getNumChildren(), 1);

            const auto saved = savedXml (p);
            ASSERT_NE (saved, nullptr);
            EXPECT_EQ (nonNumbersIn (*saved).joinIntoString (" "), juce::String()) << saved->toString();

            // What was restored saves and restores unchanged, and the other slot switches in only numbers.
            TarnwellProcessor again;
            restoreXml (again, *saved);
            EXPECT_EQ (savedXml (again)->toString(), saved->toString());
            const auto live = valuesOf (p);
            p.switchSlot();
            expectAllParametersFiniteAndInRange (p);
            if (juce::String (place.what) == "A/B slot values")
                EXPECT_EQ (valuesOf (p), live) << "a damaged slot value leaves its parameter alone";
            else
                EXPECT_FLOAT_EQ (real (p, "gain3"), 7.5f);
            EXPECT_EQ (nonNumbersIn (*savedXml (p)).joinIntoString (" "), juce::String());
        }
}

// A number followed by other text is read as the framework reads it (the number), and saved as that number alone.
TEST (DamagedState, NumbersWithTextAfterThemKeepTheNumber)
{
    const auto good = richState();
    ASSERT_NE (good, nullptr);
    juce::XmlElement xml (*good);
    for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == "gain3")
            child->setAttribute ("value", "5.25 dB");
    xml.setAttribute ("editorWidth", "1500px");
    xml.getChildByName ("OtherVersion")->setAttribute ("gain3", " 6.5;");

    TarnwellProcessor p;
    restoreXml (p, xml);

    EXPECT_FLOAT_EQ (real (p, "gain3"), 5.25f);
    EXPECT_EQ ((int)p.parameters.state.getProperty ("editorWidth"), 1500);
    const auto saved = savedXml (p);
    EXPECT_EQ (nonNumbersIn (*saved).joinIntoString (" "), juce::String()) << saved->toString();
    p.switchSlot();
    EXPECT_FLOAT_EQ (real (p, "gain3"), 6.5f);
}

// Binary values announce their byte count before the data ("base64:name" attributes, "count.data"): a count the
// data cannot hold, negative or far too large, would make the framework try to allocate it. Such a value stays text
// under its whole name; the rest of the state is restored, and a sound binary value is still read as binary.
TEST (DamagedState, BinaryValuesThatCannotHoldTheirCountStayText)
{
    const auto good = richState();
    ASSERT_NE (good, nullptr);
    static const struct
    {
        const char* value;
        bool binary;
    } cases[] = { { "-32.abcd", false }, { "4294967295.AAAA", false }, { "99999999999.A", false },
                  { "12x.AAAA", false }, { "3.AAAA", true },           { ".", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        juce::XmlElement xml (*good);
        xml.setAttribute ("base64:blob", c.value);
        xml.getChildByName ("Doodles")->setAttribute ("base64:other", c.value);

        TarnwellProcessor p;
        restoreXml (p, xml);

        EXPECT_FLOAT_EQ (real (p, "gain3"), 2.0f);
        EXPECT_FLOAT_EQ (real (p, "output"), 3.0f);
        const auto& state = p.parameters.state;
        EXPECT_EQ (state.getProperty ("editorWidth"), good->getStringAttribute ("editorWidth"));
        if (c.binary)
        {
            EXPECT_NE (state.getProperty ("blob").getBinaryData(), nullptr);
        }
        else
        {
            EXPECT_EQ (state.getProperty ("base64:blob").toString(), juce::String (c.value));
            EXPECT_EQ (state.getChildWithName ("Doodles").getProperty ("base64:other").toString(),
                       juce::String (c.value));
            // Saved and restored again, it stays the same text.
            const auto saved = savedXml (p);
            TarnwellProcessor q;
            restoreXml (q, *saved);
            EXPECT_EQ (q.parameters.state.getProperty ("base64:blob").toString(), juce::String (c.value));
        }
    }
}

// The parameter state sets a parameter from every child holding its ID, whatever the child's type, so a damaged
// value there counts as missing too: a later good child still gives its value, and without one the parameter keeps
// its own.
TEST (DamagedState, AnyChildWithAParameterIdIsChecked)
{
    const auto good = richState();
    ASSERT_NE (good, nullptr);
    TarnwellProcessor fromGood;
    restoreXml (fromGood, *good);

    for (const bool withGoodChild : { true, false })
    {
        SCOPED_TRACE (withGoodChild ? "before the good child" : "alone");
        juce::XmlElement xml (*good);
        if (! withGoodChild)
            for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
                if (child->getStringAttribute ("id") == "thresh6")
                {
                    xml.removeChildElement (child, true);
                    break;
                }
        auto* stray = new juce::XmlElement ("PAR");
        stray->setAttribute ("id", "thresh6");
        stray->setAttribute ("value", "nan");
        xml.insertChildElement (stray, 0);

        TarnwellProcessor p;
        setReal (p, "thresh6", -33.0f);
        restoreXml (p, xml);

        expectAllParametersFiniteAndInRange (p);
        EXPECT_FLOAT_EQ (real (p, "thresh6"), withGoodChild ? real (fromGood, "thresh6") : -33.0f);
        EXPECT_FLOAT_EQ (real (p, "gain3"), 2.0f);
        const auto saved = savedXml (p);
        ASSERT_NE (saved, nullptr);
        ASSERT_NE (saved->getChildByName ("PAR"), nullptr);
        EXPECT_TRUE (isPlainFiniteNumber (saved->getChildByName ("PAR")->getStringAttribute ("value")))
            << saved->toString();
    }
}

namespace
{
juce::File presetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Quillory/Presets");
}

juce::StringArray namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileName());
    return names;
}

class DamagedPresetFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        presetFolder().getParentDirectory().deleteRecursively (false);
        ASSERT_TRUE (presetFolder().createDirectory().wasOk());
    }
    void TearDown() override { presetFolder().getParentDirectory().deleteRecursively (false); }

    TarnwellProcessor processor;
};
} // namespace

// Named pipes, links to endless devices or to nothing, and files far larger than any preset neither freeze the
// listing nor a load; the load fails as for a file that does not parse and changes nothing.
TEST_F (DamagedPresetFolder, EndlessAndHugeFilesDoNotFreeze)
{
    setReal (processor, "gain3", 4.0f);
    ASSERT_TRUE (juce::File (processor.saveUserPreset ("Real")).existsAsFile());
    const auto realFile = presetFolder().getChildFile ("Real.twpreset");

    const auto pipe = presetFolder().getChildFile ("Pipe.twpreset");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = presetFolder().getChildFile ("Zero.twpreset");
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    const auto nowhere = presetFolder().getChildFile ("Nowhere.twpreset");
    ASSERT_EQ (::symlink ("/nonexistent/preset", nowhere.getFullPathName().toRawUTF8()), 0);
    const auto link = presetFolder().getChildFile ("Link.twpreset");
    ASSERT_EQ (::symlink (realFile.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    // A good preset whose file goes on far past any real preset's size.
    const auto huge = presetFolder().getChildFile ("Huge.twpreset");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        out << realFile.loadFileAsString() << "<!--" << juce::String::repeatedString ("x", (int)maxPresetFileBytes)
            << "-->";
    }

    const auto listed = returnsWithinASecond ("listing", [] { return TarnwellProcessor::getUserPresetFiles(); });
    EXPECT_EQ (namesOf (listed), juce::StringArray ("Huge.twpreset", "Link.twpreset", "Real.twpreset"));

    setReal (processor, "gain3", -3.0f);
    const auto before = processor.getState().toXmlString();
    for (const auto& file : { pipe, zero, nowhere, huge })
    {
        const bool loaded = returnsWithinASecond ("loading " + file.getFileName(),
                                                  [this, &file] { return processor.loadUserPresetFile (file); });
        EXPECT_FALSE (loaded) << file.getFileName();
        EXPECT_EQ (processor.getState().toXmlString(), before) << file.getFileName();
    }

    // A link to a real preset file is a preset.
    EXPECT_TRUE (processor.loadUserPresetFile (link));
    EXPECT_FLOAT_EQ (real (processor, "gain3"), 4.0f);
}

// A save interrupted after writing its temporary file and before replacing the target leaves the old preset as it
// was, and the temporary file never shows in the list; a save that completes leaves no temporary file behind.
TEST_F (DamagedPresetFolder, InterruptedSaveLeavesTheOldPreset)
{
    setReal (processor, "gain3", 5.0f);
    const juce::File saved (processor.saveUserPreset ("Keep"));
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (namesOf (presetFolder().findChildFiles (juce::File::findFilesAndDirectories, false)),
               juce::StringArray ("Keep.twpreset"));
    const auto oldText = saved.loadFileAsString();

    // The first half of a second save, of other values.
    setReal (processor, "gain3", -7.0f);
    const auto temp = presetSaveTemporaryFor (saved);
    EXPECT_EQ (temp.getParentDirectory(), presetFolder());
    juce::MemoryOutputStream newText;
    newText << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<TarnwellPreset gain3=\"-7.0\"/>\r\n";
    ASSERT_TRUE (writeSaveTemporary (newText.getMemoryBlock(), temp));
    ASSERT_TRUE (temp.existsAsFile());

    EXPECT_EQ (namesOf (TarnwellProcessor::getUserPresetFiles()), juce::StringArray ("Keep.twpreset"));
    EXPECT_EQ (saved.loadFileAsString(), oldText);
    ASSERT_TRUE (processor.loadUserPresetFile (saved));
    EXPECT_FLOAT_EQ (real (processor, "gain3"), 5.0f);

    // The next whole save replaces the file and still lists one preset.
    setReal (processor, "gain3", -7.0f);
    ASSERT_EQ (processor.saveUserPreset ("Keep"), saved.getFullPathName());
    EXPECT_EQ (namesOf (TarnwellProcessor::getUserPresetFiles()), juce::StringArray ("Keep.twpreset"));
    ASSERT_TRUE (processor.loadUserPresetFile (saved));
    EXPECT_FLOAT_EQ (real (processor, "gain3"), -7.0f);
}

namespace
{
// A saved-state block around text as a host keeps it: magic, little-endian length, the text's bytes and no more.
juce::MemoryBlock stateBlockOf (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int)text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return out.getMemoryBlock();
}

// Texts with the root in place of "R": the state's root, then the preset's.
juce::String withRoot (const char* text, const char* root)
{
    return juce::String::fromUTF8 (text).replace ("R", root);
}

using OutsideXml = DamagedPresetFolder;
} // namespace

// Texts the framework's reader would read past the end of (or, through a declared entity, never finish), and texts
// that end inside a reference the reader stops at: a state block of any of them leaves the state as it was, and a
// preset file of any of them, found in the folder as the preset menu finds it, is unreadable and stays on disk.
TEST_F (OutsideXml, CutReferencesAndEndlessEntitiesAreRefused)
{
    const char* const texts[] = {
        "<T>&#x", // the whole text of a 14-byte state block
        "<R>&#x",
        "<R>&#X1f",
        "<R pen=\"black\">a &#x12345678",
        "<R pen=\"&#x",
        "<R pen='&#x4",
        "<R>&amp;&#x",
        "<R>&&#x3",
        "<R/>&#x",
        "<R>&#",
        "<R>&#12",
        "<R pen=\"&#12",
        "<R>&amp",
        "<R pen=\"&amp",
        // Declared entities, whose text the reader reads again: a reference cut off at that text's end, a reference
        // to the entity itself, and references the reader expands again and again.
        "<!DOCTYPE R [<!ENTITY e \"<a>&#x\">]><R>&e;</R>",
        "<!DOCTYPE R [<!ENTITY a \"\" > <!ENTITY b \"\" > <!ENTITY e \"<a>&e;\">]><R>&e;</R>",
        "<!DOCTYPE R [<!entity e \"<a>;&#x\">]><R>&e;</R>",
        "<!DOCTYPE R [<!ENTITY e \"00;&#x\">]><R gain3=\"&e;\"/>",
    };

    setReal (processor, "gain3", 4.0f);
    ASSERT_TRUE (juce::File (processor.saveUserPreset ("Real")).existsAsFile());
    setReal (processor, "gain3", -3.0f);
    processor.getState().setProperty ("editorWidth", 900, nullptr);
    const auto before = processor.getState().toXmlString();
    const auto valuesBefore = valuesOf (processor);

    for (const auto* text : texts)
    {
        SCOPED_TRACE (text);
        const auto block = stateBlockOf (withRoot (text, "Tarnwell"));
        returnsWithinASecond ("restoring",
                              [&]
                              {
                                  processor.setStateInformation (block.getData(), (int)block.getSize());
                                  return true;
                              });
        EXPECT_EQ (processor.getState().toXmlString(), before);
        EXPECT_EQ (valuesOf (processor), valuesBefore);

        const auto presetText = withRoot (text, "TarnwellPreset");
        const auto file = presetFolder().getChildFile ("Damaged.twpreset");
        ASSERT_TRUE (file.replaceWithData (presetText.toRawUTF8(), presetText.getNumBytesAsUTF8()));
        const auto listed = TarnwellProcessor::getUserPresetFiles();
        ASSERT_EQ (namesOf (listed), juce::StringArray ("Damaged.twpreset", "Real.twpreset"));
        const bool loaded =
            returnsWithinASecond ("loading", [&] { return processor.loadUserPresetFile (listed.getFirst()); });
        EXPECT_FALSE (loaded);
        EXPECT_EQ (processor.getState().toXmlString(), before);
        EXPECT_EQ (valuesOf (processor), valuesBefore);
        EXPECT_EQ (file.loadFileAsString(), presetText);
    }

    // The preset that was there loads as before.
    EXPECT_TRUE (processor.loadUserPresetFile (presetFolder().getChildFile ("Real.twpreset")));
    EXPECT_FLOAT_EQ (real (processor, "gain3"), 4.0f);
}

// Every kind of reference, in attribute values and in text, with CDATA, comments, instructions and a document type
// that declares a plain entity, reads the values it spells.
TEST_F (OutsideXml, WellFormedReferencesStillRead)
{
    const char* const references = "&amp;&lt;&gt;&quot;&apos;&#x41;&#X42;&#67;&AMP;&#xe9;";
    const auto spelled = juce::String::fromUTF8 ("&<>\"'ABC&\xc3\xa9");

    const auto state = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- &#x --><?note &#x?>\n") +
                       "<Tarnwell pen=\"&#x62;la&#99;k\" ab='&#x42;' note=\"" + references + "\">" +
                       "<PARAM id=\"gain3\" value=\"&#x37;.&#53;\"/>" + "<Note>" + references +
                       "<![CDATA[<&#x&amp]]><!-- &#x --><?pi &#x?></Note>" + references + "</Tarnwell>";
    const auto block = stateBlockOf (state);
    processor.setStateInformation (block.getData(), (int)block.getSize());
    EXPECT_EQ (processor.getState().getProperty ("pen").toString(), "black");
    EXPECT_EQ (processor.getState().getProperty ("ab").toString(), "B");
    EXPECT_EQ (processor.getState().getProperty ("note").toString(), spelled);
    EXPECT_TRUE (processor.getState().getChildWithName ("Note").isValid());
    EXPECT_FLOAT_EQ (real (processor, "gain3"), 7.5f);

    struct Case
    {
        const char* text;
        std::map<juce::String, float> expected;
    };
    const Case presets[] = {
        { "<?xml version=\"1.0\"?><!-- &#x --><?pi &#x?><TarnwellPreset gain3=\"&#x36;.0\" q2='&#50;.5' "
          "output=\"-3&#46;5\"><!-- &#x --><![CDATA[&#x]]>&#x41;&amp;&#66;<?pi &#x?></TarnwellPreset>",
          { { "gain3", 6.0f }, { "q2", 2.5f }, { "output", -3.5f } } },
        { "<!DOCTYPE TarnwellPreset [<!ENTITY six \"6.0\">]><TarnwellPreset gain3=\"&six;\">&six;</TarnwellPreset>",
          { { "gain3", 6.0f } } },
    };
    for (const auto& c : presets)
    {
        SCOPED_TRACE (c.text);
        const auto file = presetFolder().getChildFile ("References.twpreset");
        ASSERT_TRUE (file.replaceWithText (c.text));
        ASSERT_TRUE (processor.loadUserPresetFile (file));
        for (const auto& [id, value] : c.expected)
            EXPECT_FLOAT_EQ (real (processor, id), value) << id;
    }
}
