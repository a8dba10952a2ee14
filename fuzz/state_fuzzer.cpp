// Feeds arbitrary bytes to setStateInformation, as a host does with a saved state it kept.
#include "fuzz_support.h"

#include <cstdint>
#include <set>

namespace
{
// The XML text of a block with the "VC2!" header and a positive length: no more than the length and the bytes
// present allow. Empty for any other block.
juce::String blockText (const uint8_t* data, size_t size)
{
    if (size <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return {};
    const auto length = (int)juce::ByteOrder::littleEndianInt (data + 4);
    if (length <= 0)
        return {};
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (data + 8), juce::jmin (length, (int)size - 8));
}

// A block is taken when its text is XML whose root is "Tarnwell" in any letter case: that root, or null. Text the
// parser would read past the end of is refused before it gets there.
std::unique_ptr<juce::XmlElement> acceptableRoot (const juce::String& text)
{
    if (::mayReadPastXmlText (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return {};
    auto xml = juce::XmlDocument::parse (text);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("Tarnwell"))
        return {};
    return xml;
}

// XML that names an attribute twice in one element (which XML forbids and JUCE's parser still reads) gives a state
// tree with two properties of one name; which of them a second save and restore keeps is up to JUCE.
bool repeatsAnAttribute (const juce::XmlElement& xml)
{
    std::set<juce::String> names;
    for (int i = 0; i < xml.getNumAttributes(); ++i)
    {
        auto name = xml.getAttributeName (i);
        if (name.startsWith ("base64:"))
            name = name.substring (7);
        if (! names.insert (name).second)
            return true;
    }
    for (const auto* child : xml.getChildIterator())
        if (repeatsAnAttribute (*child))
            return true;
    return false;
}

// "pen" and "ab" after a restore: the block's own, or the fill-ins.
void requireFillIns (const juce::ValueTree& state, const juce::XmlElement& root)
{
    using namespace fuzzsupport;
    for (const auto& [name, fillIn] : { std::pair<const char*, const char*>{ "pen", "blue" }, { "ab", "A" } })
    {
        const auto expected = root.hasAttribute (name) ? root.getStringAttribute (name) : juce::String (fillIn);

        const auto actual = state.getProperty (name).toString();
        require (actual == expected, juce::String (name) + " is \"" + actual + "\", not \"" + expected + "\"");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::Environment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace fuzzsupport;
    if (size > (size_t)std::numeric_limits<int>::max())
        return -1;

    if (size > 8 && isInvalidUtf8 (reinterpret_cast<const char*> (data + 8), size - 8))
        return -1;
    const auto text = blockText (data, size);
    if (fuzzsupport::mayHangXmlParser (text))
        return -1;

    {
        auto& processor = Environment::get().freshProcessor();
        const auto before = stateText (processor);

        processor.setStateInformation (data, (int)size);
        const auto after = stateText (processor);
        const auto& state = processor.parameters.state;

        require (state.hasProperty ("pen") && state.hasProperty ("ab"), "\"pen\" or \"ab\" missing after a restore");
        requireParametersInRange (processor);
        requireSavesOnlyNumbers (processor);

        const auto root = acceptableRoot (text);
        if (root == nullptr)
        {
            requireAlike (after, before, "a rejected block changed the state");
        }
        else if (! repeatsAnAttribute (*root))
        {
            requireFillIns (state, *root);

            // What was restored saves and restores again unchanged.
            const auto restored = stateContent (processor);
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), (int)saved.getSize());
            requireSameContent (stateContent (processor), restored,
                                "a restored state did not survive a second save and restore");
            requireParametersInRange (processor);
            requireSavesOnlyNumbers (processor);
        }
    }

    Environment::get().afterFirstInput();
    return 0;
}
