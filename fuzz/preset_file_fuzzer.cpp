// Feeds arbitrary bytes, as a user preset file on disk, to the preset file reader.
#include "fuzz_support.h"

#include "processor/parameter_layout.h"

#include <cstdint>
#include <cstring>

namespace
{
// Also the name a successful load must leave in "preset", whatever the file's content says.
constexpr const char* fileStem = "fuzzed preset";

// Sets the four globals away from their defaults so that a load which moved them would show.
void moveGlobals (TarnwellProcessor& processor)
{
    // Normalised values, 0 to 1, as setValueNotifyingHost takes them.
    const std::pair<const char*, float> values[] = { { ParamIDs::bypass, 1.0f },
                                                     { ParamIDs::oversampling, 0.5f },
                                                     { ParamIDs::input, 0.3f },
                                                     { ParamIDs::sidechain, 1.0f } };
    for (const auto& [id, value] : values)
        if (auto* p = processor.parameters.getParameter (id))
            p->setValueNotifyingHost (value);
}

// Reads the same four globals in a fixed order, in their own units, so that two readings compare
// element by element.
juce::Array<float> globalValues (TarnwellProcessor& processor)
{
    juce::Array<float> values;
    for (const auto* id : { ParamIDs::bypass, ParamIDs::oversampling, ParamIDs::input, ParamIDs::sidechain })
        values.add (processor.parameters.getRawParameterValue (id)->load());
    return values;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Sets up the home folder and the JUCE runtime before any input; the processor is made by the
    // first freshProcessor call.
    fuzzsupport::Environment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace fuzzsupport;

    const auto folder = Environment::get().home().getChildFile ("fuzz-presets");
    require (folder.createDirectory().wasOk(), "cannot create " + folder.getFullPathName());
    const auto file = folder.getChildFile (juce::String (fileStem) + ".twpreset");
    // An empty file is a file too (replaceWithData would delete it).
    require (size == 0 ? (file.deleteFile() && file.create().wasOk()) : file.replaceWithData (data, size),
             "cannot write " + file.getFullPathName());
    const auto text = file.loadFileAsString();
    // Checks the text as JUCE decoded it, not the raw bytes, since loadFileAsString also converts
    // UTF-16. Returning -1 keeps the input out of libFuzzer's corpus.
    if (isInvalidUtf8 (text.toRawUTF8(), std::strlen (text.toRawUTF8())) || fuzzsupport::mayHangXmlParser (text))
        return -1;

    {
        // moveGlobals runs only when the processor is new, before its first state is taken, so
        // each later restore brings the moved globals back.
        auto& processor = Environment::get().freshProcessor (moveGlobals);
        const auto globalsBefore = globalValues (processor);
        const auto before = stateText (processor);

        const bool loaded = processor.loadUserPresetFile (file);

        // Compares against the input itself. With size 0 the memcmp is skipped, as its pointers
        // may then be null.
        juce::MemoryBlock onDisk;
        require (file.loadFileAsData (onDisk) && onDisk.getSize() == size &&
                     (size == 0 || std::memcmp (onDisk.getData(), data, size) == 0),
                 "the preset reader changed the file");
        // Holds for accepted and rejected files alike.
        require (globalValues (processor) == globalsBefore, "loading a preset file moved a global parameter");
        requireParametersInRange (processor);

        const auto& state = processor.parameters.state;
        if (! loaded)
        {
            // A refusal must leave no half-applied preset behind, so the whole tree is compared,
            // not just the parameters.
            requireAlike (stateText (processor), before, "a rejected preset file changed the state");
        }
        else
        {
            require (state.getProperty ("preset").toString() == fileStem, "\"preset\" is not the file's name");
            require ((bool)state.getProperty ("presetUser"), "\"presetUser\" not set after a load");
        }
    }

    Environment::get().afterFirstInput();
    return 0;
}
