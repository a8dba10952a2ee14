// Writes the fuzzers' starting corpora and dictionaries, made by the processor itself:
//   <out>/state/   saved-state blocks from getStateInformation
//   <out>/preset/  preset files from saveUserPreset
//   <out>/value_text/  typed values
//   <out>/state.dict, <out>/preset.dict, <out>/value_text.dict   words the inputs are made of
#include "processor/factory_presets.h"
#include "processor/tarnwell_processor.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace
{
// Gives one line of a fuzzer dictionary: the word in quotes, with its own quotes and backslashes
// escaped and everything outside printable ASCII written as \x and hex digits. "\r\n" becomes
// "\x0d\x0a", since 13 is the single digit d and is padded to two. Codes up to 0xff fit the two
// digits.
juce::String dictionaryEntry (const juce::String& word)
{
    juce::String escaped;
    for (auto c : word)
    {
        // These two must be escaped first: both lie in the printable range and would otherwise go
        // out bare, where a quote ends the entry early. The word =" comes out as "=\"".
        if (c == '"' || c == '\\')
            escaped << "\\" << juce::String::charToString (c);
        else if (c < 0x20 || c > 0x7e)
            escaped << "\\x" << juce::String::toHexString ((int)c).paddedLeft ('0', 2);
        else
            escaped << juce::String::charToString (c);
    }
    return "\"" + escaped + "\"\n";
}

// The reader's constructs: references (whole, cut short, in both letter cases), comments, CDATA, instructions,
// document types with entity declarations, and the marks of tags and attributes.
juce::StringArray xmlWords()
{
    // Among the numeric references, 0xFFFFFFFF is the largest unsigned 32-bit value and
    // 999999999999 needs more than 32 bits, so both strain the reader's conversion to a character.
    return { "&#x",
             "&#X",
             "&#",
             "&#x41;",
             "&#65;",
             "&#x0;",
             "&#xFFFFFFFF;",
             "&#999999999999;",
             "&amp;",
             "&lt;",
             "&gt;",
             "&quot;",
             "&apos;",
             "&amp",
             "&lt",
             "&",
             ";",
             "<!--",
             "-->",
             "<![CDATA[",
             "]]>",
             "<?",
             "?>",
             "<!DOCTYPE",
             "<!DOCTYPE Tarnwell [",
             "]>",
             "<!ENTITY",
             "SYSTEM",
             "%",
             "<",
             ">",
             "</",
             "/>",
             "=\"",
             "\"",
             "'",
             "\r\n" };
}

// The processor is needed only for its parameter IDs, so a new parameter reaches the dictionaries
// without an edit here.
juce::StringArray commonWords (TarnwellProcessor& processor)
{
    // Names must be spelled as the saved XML spells them, or the fuzzer gains nothing from them.
    // Of the numbers, 1e39 fits a double but not a float, and 4294967296 is 2^32, one more than 32
    // unsigned bits hold.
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
                             "base64:",
                             "nan",
                             "-inf",
                             "1e39",
                             "-0.0",
                             "4294967296" };
    words.addArray (xmlWords());
    // Parameters of other classes fail the cast and are left out. An ID that equals a word already
    // listed is not added twice.
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            words.addIfNotAlreadyThere (ranged->getParameterID());
    return words;
}

// Replaces the whole file, so a second run leaves no entries from the first.
bool writeDictionary (const juce::File& file, const juce::StringArray& words)
{
    juce::String text;
    for (const auto& w : words)
        text << dictionaryEntry (w);
    return file.replaceWithText (text);
}

// An empty block counts as a failure, and no file is written for it.
bool writeStateSeed (TarnwellProcessor& processor, const juce::File& folder, const juce::String& name)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block.getSize() > 0 &&
           folder.getChildFile (name + ".bin").replaceWithData (block.getData(), block.getSize());
}

// Wraps XML in the same binary form a host's block has (the "VC2!" mark, a length, then the text),
// so a tree can be altered in ways the processor itself would not save and still get past the
// header check.
bool writeXmlBlockSeed (const juce::XmlElement& xml, const juce::File& folder, const juce::String& name)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return folder.getChildFile (name + ".bin").replaceWithData (block.getData(), block.getSize());
}

// Texts that are no finite number (or none a float holds), put where a state keeps numbers.
const char* const damagedNumbers[] = { "nan", "nan0", "-nan", "inf", "-inf", "1e39", "-1e39", "" };

// Sets the numbers of one kind in a saved tree to text: "params" the "PARAM" values, "width" "editorWidth",
// "slots" the values in "LoadedPreset" and "OtherVersion" (its own "LoadedPreset" included), "doodles" the stamp
// and the points of the drawings.
void damageNumbers (juce::XmlElement& root, const juce::String& kind, const juce::String& text)
{
    // The width is the one number kept on the root itself; the other kinds are found among its
    // children below.
    if (kind == "width")
        root.setAttribute ("editorWidth", text);

    // A std::function because the lambda calls itself by name. The recursion is what reaches a
    // "LoadedPreset" nested in "OtherVersion".
    std::function<void (juce::XmlElement&)> damageAll = [&] (juce::XmlElement& e)
    {
        // Setting an attribute that exists replaces its value in place, so the count and the
        // indices hold during the loop.
        for (int i = 0; i < e.getNumAttributes(); ++i)
            if (e.getAttributeName (i) != "preset" && e.getAttributeName (i) != "presetUser")
                e.setAttribute (e.getAttributeName (i), text);
        for (auto* child : e.getChildIterator())
            damageAll (*child);
    };

    // Looks at direct children only, so "params" leaves alone any "PARAM" deeper down, such as
    // inside "OtherVersion".
    for (auto* child : root.getChildIterator())
    {
        if (kind == "params" && child->hasTagName ("PARAM"))
            child->setAttribute ("value", text);
        if (kind == "slots" && (child->hasTagName ("LoadedPreset") || child->hasTagName ("OtherVersion")))
            damageAll (*child);
        if (kind == "doodles" && child->hasTagName ("Doodles"))
        {
            child->setAttribute ("v", text);
            // Two points per line: one with both coordinates damaged, one with only the second.
            // "nan" gives "nan,nan;1.0,nan;" and the empty text gives ",;1.0,;".
            for (auto* line : child->getChildIterator())
                line->setAttribute ("pts", text + "," + text + ";1.0," + text + ";");
        }
    }
}

// Writes 8 texts times 4 kinds, 32 files, and one more for the huge numbers. The counter runs on
// across kinds: damaged-params-0, damaged-width-1, damaged-slots-2, damaged-doodles-3,
// damaged-params-4.
bool writeDamagedStateSeeds (const juce::XmlElement& xml, const juce::File& folder)
{
    bool ok = true;
    int n = 0;
    for (const auto* text : damagedNumbers)
        for (const auto* kind : { "params", "width", "slots", "doodles" })
        {
            // A new copy each time, so a seed has one kind of damage and the rest of its state
            // stays whole.
            juce::XmlElement damaged (xml);
            damageNumbers (damaged, kind, text);
            // The write stands left of &&, so it still runs after an earlier one has failed. The
            // same order is kept wherever ok is gathered.
            ok = writeXmlBlockSeed (damaged, folder, "damaged-" + juce::String (kind) + "-" + juce::String (n++)) && ok;
        }

    // Huge finite numbers everywhere at once.
    juce::XmlElement huge (xml);
    // One copy takes all four kinds in turn. The text is the largest finite double: it passes a
    // finite check made on a double, but is out of range for a float.
    for (const auto* kind : { "params", "width", "slots", "doodles" })
        damageNumbers (huge, kind, "1.7976931348623157e308");
    return writeXmlBlockSeed (huge, folder, "damaged-huge") && ok;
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
        // A new processor for each preset, so no seed carries anything over from the one before.
        TarnwellProcessor processor;
        processor.loadFactoryPreset (i);
        ok = writeStateSeed (processor, folder, "factory-" + juce::String (i)) && ok;
    }
    {
        TarnwellProcessor processor;
        // The order counts: the copy is made while preset 3 is loaded, and preset 7 comes after it
        // but before the switch. Index 7 needs at least eight factory presets.
        processor.loadFactoryPreset (3);
        processor.copyToOtherSlot();
        processor.loadFactoryPreset (7);
        processor.switchSlot();
        auto& state = processor.parameters.state;
        // Set after the presets and the switch, so that none of those calls can overwrite them.
        // The null pointer means no undo manager.
        state.setProperty ("pen", "black", nullptr);
        state.setProperty ("editorWidth", 1234, nullptr);
        ok = writeStateSeed (processor, folder, "compare-black-wide") && ok;

        // The same tree under a root name in other letter case, and under the preset root that is refused.
        if (auto xml = processor.parameters.copyState().createXml())
        {
            // Must come before the root is renamed, or the damaged seeds would carry the wrong
            // root and be judged by that instead of by their numbers.
            ok = writeDamagedStateSeeds (*xml, folder) && ok;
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
    // Every third preset: 0, 3, 6 and so on.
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
    // Parameters become attributes of the root, not "PARAM" children as in a state. The cast picks
    // the overload of setAttribute that writes a number.
    for (int i = 0; i < tree.getNumProperties(); ++i)
        xml.setAttribute (tree.getPropertyName (i), (double)tree.getProperty (tree.getPropertyName (i)));
    ok = xml.writeTo (folder.getChildFile ("all-defaults.twpreset")) && ok;

    // The same with every value a text that gives no finite number.
    int n = 0;
    for (const auto* text : damagedNumbers)
    {
        // The undamaged xml stays the source for every copy, giving damaged-0 to damaged-7.
        juce::XmlElement damaged (xml);
        for (int i = 0; i < damaged.getNumAttributes(); ++i)
            damaged.setAttribute (damaged.getAttributeName (i), text);
        ok = damaged.writeTo (folder.getChildFile ("damaged-" + juce::String (n++) + ".twpreset")) && ok;
    }
    return ok;
}
// Typed values: numbers in the forms the page writes, with units, and texts that are no number.
bool writeValueTextSeeds (const juce::File& folder)
{
    bool ok = folder.createDirectory().wasOk();
    // The order fixes the file names, text-0 to text-29; a text put in the middle renames all
    // after it. The long row of nines is beyond 64-bit integers, and 1e39 beyond a float.
    const char* const texts[] = { "0",      "-3.5", "+6 dB", "1k",    "2.5kHz",
                                  "440 Hz", "0.71", "12%",   "20000", "1e3",
                                  "-inf",   "nan",  "inf",   "1e39",  "-1e39",
                                  " ",      "bell", "on",    "off",   "-0",
                                  ".5",     "5.",   "--1",   "1,5",   "99999999999999999999",
                                  "0x10",   "4 x",  "16x",   "ms",    "low cut" };
    int n = 0;
    for (const auto* text : texts)
        ok = folder.getChildFile ("text-" + juce::String (n++)).replaceWithText (text) && ok;
    return ok;
}

// Pieces rather than whole values, for the fuzzer to join with the numbers in the seeds.
juce::StringArray valueTextWords()
{
    return { "dB", "Hz", "kHz", "k", "%", "ms", "x", "nan", "inf", "e", "E", "-", "+", ".", ",", " ", "on", "off" };
}
} // namespace

// Returns 0 when all was written, 1 when some seed failed, and 2 when the run could not start.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }

    // A writable array, because mkdtemp puts the real name over the six X in place. home points
    // into it, so it must live until the folder is deleted.
    char templ[] = "/tmp/quillory-seeds-home-XXXXXX";
    const char* home = mkdtemp (templ);
    if (home == nullptr)
        return 2;
    // Both variables must be set before JUCE starts and the first processor exists, so that
    // presets saved here go to the throwaway home and not the user's own. XDG_CONFIG_HOME would
    // take precedence over HOME.
    setenv ("HOME", home, 1);
    unsetenv ("XDG_CONFIG_HOME");

    bool ok = true;
    {
        // Has to outlive every processor, so it comes first in this block. The block closes before
        // the home folder is removed.
        juce::ScopedJuceInitialiser_GUI juceInit;
        // An absolute argument is taken as it is; a relative one counts from the working
        // directory.
        const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
        // Runs first: creating the state folder also creates the output folder above it, which the
        // dictionaries are written into.
        ok = writeStateSeeds (out.getChildFile ("state")) && ok;
        ok = writePresetSeeds (out.getChildFile ("preset")) && ok;

        TarnwellProcessor processor;
        const auto words = commonWords (processor);
        juce::StringArray stateWords (words);
        // The mark that opens a binary state block. Preset files are plain XML, so their
        // dictionary goes without it.
        stateWords.add ("VC2!");
        ok = writeDictionary (out.getChildFile ("state.dict"), stateWords) && ok;
        ok = writeDictionary (out.getChildFile ("preset.dict"), words) && ok;
        ok = writeValueTextSeeds (out.getChildFile ("value_text")) && ok;
        ok = writeDictionary (out.getChildFile ("value_text.dict"), valueTextWords()) && ok;
    }
    juce::File (home).deleteRecursively();

    if (! ok)
        std::fprintf (stderr, "seed generator: some seeds could not be written\n");
    return ok ? 0 : 1;
}
