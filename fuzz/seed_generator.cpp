// Writes the fuzzers' starting corpora and dictionaries, made by the processor itself:
//   <out>/state/   saved-state blocks from getStateInformation
//   <out>/preset/  preset files from saveUserPreset
//   <out>/state.dict, <out>/preset.dict   words the inputs are made of
#include "processor/factory_presets.h"
#include "processor/tarnwell_processor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
juce::String dictionaryEntry (const juce::String& word)
{
    juce::String escaped;
    for (auto c : word)
    {
        if (c == '"' || c == '\\')
            escaped << "\\" << juce::String::charToString (c);
        else if (c < 0x20 || c > 0x7e)
            escaped << "\\x" << juce::String::toHexString ((int)c).paddedLeft ('0', 2);
        else
            escaped << juce::String::charToString (c);
    }
    return "\"" + escaped + "\"\n";
}

juce::StringArray commonWords (TarnwellProcessor& processor)
{
    juce::StringArray words{ "Tarnwell",
                             "TarnwellPreset",
                             "PARAM",
                             "id",
                             "value",
                             "LoadedPreset",
                             "OtherVersion",
                             "PresetOfOther",
                             "Doodles",
                             "Line",
                             "pts",
                             "ink",
                             "blue",
                             "black",
                             "pen",
                             "ab",
                             "preset",
                             "presetUser",
                             "editorWidth",
                             "v",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                             "<!DOCTYPE",
                             "<![CDATA[",
                             "]]>",
                             "<!--",
                             "-->",
                             "&amp;",
                             "&#x",
                             "&#",
                             "base64:",
                             "nan",
                             "-inf",
                             "1e39",
                             "-0.0",
                             "4294967296" };
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            words.addIfNotAlreadyThere (ranged->getParameterID());
    return words;
}

bool writeDictionary (const juce::File& file, const juce::StringArray& words)
{
    juce::String text;
    for (const auto& w : words)
        text << dictionaryEntry (w);
    return file.replaceWithText (text);
}

bool writeStateSeed (TarnwellProcessor& processor, const juce::File& folder, const juce::String& name)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block.getSize() > 0 &&
           folder.getChildFile (name + ".bin").replaceWithData (block.getData(), block.getSize());
}

bool writeXmlBlockSeed (const juce::XmlElement& xml, const juce::File& folder, const juce::String& name)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return folder.getChildFile (name + ".bin").replaceWithData (block.getData(), block.getSize());
}

bool writeStateSeeds (const juce::File& folder)
{
    bool ok = folder.createDirectory().wasOk();
    {
        TarnwellProcessor processor;
        ok = writeStateSeed (processor, folder, "fresh") && ok;
    }
    for (int i = 1; i < getNumFactoryPresets(); ++i)
    {
        TarnwellProcessor processor;
        processor.loadFactoryPreset (i);
        ok = writeStateSeed (processor, folder, "factory-" + juce::String (i)) && ok;
    }
    {
        TarnwellProcessor processor;
        processor.loadFactoryPreset (3);
        processor.copyToOtherSlot();
        processor.loadFactoryPreset (7);
        processor.switchSlot();
        auto& state = processor.parameters.state;
        state.setProperty ("pen", "black", nullptr);
        state.setProperty ("editorWidth", 1234, nullptr);
        ok = writeStateSeed (processor, folder, "compare-black-wide") && ok;

        // The same tree under a root name in other letter case, and under the preset root that is refused.
        if (auto xml = processor.parameters.copyState().createXml())
        {
            xml->setTagName ("tarnWELL");
            ok = writeXmlBlockSeed (*xml, folder, "lower-case-root") && ok;
            xml->setTagName ("TarnwellPreset");
            ok = writeXmlBlockSeed (*xml, folder, "preset-root") && ok;
        }
    }
    return ok;
}

bool writePresetSeeds (const juce::File& folder)
{
    bool ok = folder.createDirectory().wasOk();
    for (int i = 0; i < getNumFactoryPresets(); i += 3)
    {
        TarnwellProcessor processor;
        processor.loadFactoryPreset (i);
        const juce::File saved (processor.saveUserPreset ("seed " + juce::String (i)));
        if (saved.existsAsFile())
            ok = saved.copyFileTo (folder.getChildFile (saved.getFileName())) && ok;
    }

    // Every parameter in the preset root, globals included, as the reader must also take.
    TarnwellProcessor processor;
    const auto tree = processor.createDefaultPresetTree();
    juce::XmlElement xml ("TarnwellPreset");
    for (int i = 0; i < tree.getNumProperties(); ++i)
        xml.setAttribute (tree.getPropertyName (i), (double)tree.getProperty (tree.getPropertyName (i)));
    ok = xml.writeTo (folder.getChildFile ("all-defaults.twpreset")) && ok;
    return ok;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    char templ[] = "/tmp/quillory-seeds-home-XXXXXX";
    const char* home = mkdtemp (templ);
    if (home == nullptr)
        return 2;
    setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");

    bool ok = true;
    {
        juce::ScopedJuceInitialiser_GUI juceInit;
        const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
        ok = writeStateSeeds (out.getChildFile ("state")) && ok;
        ok = writePresetSeeds (out.getChildFile ("preset")) && ok;

        TarnwellProcessor processor;
        const auto words = commonWords (processor);
        juce::StringArray stateWords (words);
        stateWords.add ("VC2!");
        ok = writeDictionary (out.getChildFile ("state.dict"), stateWords) && ok;
        ok = writeDictionary (out.getChildFile ("preset.dict"), words) && ok;
    }
    juce::File (home).deleteRecursively();

    if (! ok)
        std::fprintf (stderr, "seed generator: some seeds could not be written\n");
    return ok ? 0 : 1;
}
