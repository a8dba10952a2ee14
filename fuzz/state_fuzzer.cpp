// Feeds arbitrary bytes to setStateInformation, as a host does with a saved state it kept.
#include "fuzz_support.h"

#include <cstdint>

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

// A block is taken when its text is XML whose root is "Tarnwell" in any letter case.
bool isAcceptableText (const juce::String& text)
{
    const auto xml = juce::XmlDocument::parse (text);
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("Tarnwell");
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

    const auto text = blockText (data, size);
    if (mayHangXmlParser (text))
        return -1;

    {
        auto& processor = Environment::get().freshProcessor();
        const auto before = stateText (processor);

        processor.setStateInformation (data, (int)size);
        const auto after = stateText (processor);
        const auto& state = processor.parameters.state;

        require (state.hasProperty ("pen") && state.hasProperty ("ab"), "\"pen\" or \"ab\" missing after a restore");
        requireParametersInRange (processor);

        if (! isAcceptableText (text))
        {
            requireAlike (after, before, "a rejected block changed the state");
        }
        else
        {
            // What was restored saves and restores again unchanged.
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            processor.setStateInformation (saved.getData(), (int)saved.getSize());
            requireAlike (stateText (processor), after, "a restored state did not survive a second save and restore");
        }
    }

    Environment::get().afterFirstInput();
    return 0;
}
