// Feeds arbitrary text, as typed into the page, to the value reader for every parameter.
#include "fuzz_support.h"

#include "editor/value_text.h"
#include "processor/ranged_parameters.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzsupport::Environment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace fuzzsupport;
    // Leaves longer texts out of the corpus and keeps the cast of size to int below in range.
    if (size > 4096)
        return -1;
    const auto* bytes = reinterpret_cast<const char*> (data);
    // Has to come before fromUTF8, which would already decode the bytes.
    if (isInvalidUtf8 (bytes, size))
        return -1;
    const auto text = juce::String::fromUTF8 (bytes, (int)size);

    {
        // Reading text sets no parameter, as the callback sees each one as const, so no restore is
        // needed between inputs.
        auto& processor = Environment::get().processorAsItIs();
        forEachRangedParameter (
            processor,
            [&text] (const juce::RangedAudioParameter& parameter)
            {
                const auto& id = parameter.getParameterID();
                const auto parsed = parseValueText (id, parameter, text);
                // Refusing a text is a valid answer; only an accepted value has a promise to keep.
                if (! parsed.ok)
                    return;
                const auto& range = parameter.getNormalisableRange();
                // Both value and limits are in the parameter's own units, not 0 to 1.
                require (std::isfinite (parsed.value) && parsed.value >= range.start && parsed.value <= range.end,
                         "\"" + text + "\" read for " + id + " as " + juce::String (parsed.value) + ", outside " +
                             juce::String (range.start) + " to " + juce::String (range.end));
            });
    }

    Environment::get().afterFirstInput();
    return 0;
}
