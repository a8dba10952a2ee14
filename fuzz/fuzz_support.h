#pragma once

// Shared set-up of the fuzz targets: a private home folder, the JUCE runtime, and checks that stop the
// fuzzer with a message when the processor breaks one of its promises.
#include "processor/tarnwell_processor.h"
#include "processor/xml_text_guard.h"
#include "saved_numbers.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

// The libFuzzer entry points each fuzz target defines.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace fuzzsupport
{
[[noreturn]] inline void fail (const juce::String& what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what.toRawUTF8());
    std::abort();
}

inline void require (bool condition, const juce::String& what)
{
    if (! condition)
        fail (what);
}

// As require, printing the two states that should have been alike.
inline void requireAlike (const juce::String& actual, const juce::String& expected, const juce::String& what)
{
    if (actual == expected)
        return;
    std::fprintf (stderr, "expected:\n%s\nactual:\n%s\n", expected.toRawUTF8(), actual.toRawUTF8());
    fail (what);
}

// One processor serves every input: it is put back into its first state before each (a fresh processor per input
// costs most of the time). The runtime is torn down from an exit handler, registered once the first input has run,
// so that JUCE's leak counters (created on first use) outlive the objects they count.
class Environment
{
public:
    static Environment& get()
    {
        static Environment environment;
        return environment;
    }

    juce::File home() const { return homeFolder; }

    // The shared processor, back in its first state; prepare runs once, on the new processor, before that
    // state is taken.
    TarnwellProcessor& freshProcessor (const std::function<void (TarnwellProcessor&)>& prepare = {})
    {
        if (processor == nullptr)
        {
            processor = std::make_unique<TarnwellProcessor>();
            if (prepare)
                prepare (*processor);
            processor->getStateInformation (firstState);
        }
        processor->setStateInformation (firstState.getData(), (int)firstState.getSize());
        return *processor;
    }

    // The shared processor as the last input left it, for targets that do not change it.
    TarnwellProcessor& processorAsItIs()
    {
        if (processor == nullptr)
            freshProcessor();
        return *processor;
    }

    void afterFirstInput()
    {
        if (exitHandlerRegistered)
            return;
        exitHandlerRegistered = true;
        std::atexit ([] { get().shutDown(); });
    }

private:
    Environment()
    {
        char templ[] = "/tmp/quillory-fuzz-home-XXXXXX";
        if (const char* path = mkdtemp (templ))
        {
            setenv ("HOME", path, 1);
            unsetenv ("XDG_CONFIG_HOME");
            homeFolder = juce::File (path);
        }
        else
        {
            fail ("no temporary home folder");
        }
        juceInit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void shutDown()
    {
        processor.reset();
        juceInit.reset();
        homeFolder.deleteRecursively();
    }

    juce::File homeFolder;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInit;
    std::unique_ptr<TarnwellProcessor> processor;
    juce::MemoryBlock firstState;
    bool exitHandlerRegistered = false;
};

// The whole state tree as the saved state holds it, parameter values flushed into it first.
inline juce::String stateText (TarnwellProcessor& processor)
{
    return processor.parameters.copyState().toXmlString();
}

// Whether inputs that reach the JUCE faults below are left out (QUILLORY_FUZZ_KNOWN_FAULTS=1 keeps them in).
inline bool leaveOutKnownFaults()
{
    static const bool keep = juce::SystemStats::getEnvironmentVariable ("QUILLORY_FUZZ_KNOWN_FAULTS", {}) == "1";
    return ! keep;
}

// JUCE 8.0.6 decodes text that is not valid UTF-8 (a lead byte before the end of the text) by reading past the end
// of the string's buffer, in XmlDocument's parsing among others; its own check (CharPointer_UTF8::isValidString)
// passes such text when the missing continuation bytes are other bytes. Checked here byte by byte, up to the first
// zero byte, where JUCE's text ends.
inline bool isInvalidUtf8 (const char* bytes, size_t size)
{
    return leaveOutKnownFaults() && ! ::isStrictUtf8 (bytes, size);
}

// JUCE 8.0.6's XML parser never returns from element content in which a processing instruction is followed,
// after white space, comments or further instructions, by anything but a tag ("<a><?p?>text</a>"). Inputs that
// may lead there are left out (a few more than needed: any "?>" followed by such text counts), so the fuzzers keep
// looking for other faults.
inline bool mayHangXmlParser (const juce::String& text)
{
    return leaveOutKnownFaults() && ::mayHangXmlParser (text);
}

// The state tree without its "PARAM" children, and every parameter's normalised value: what a restore must
// bring back. (A block's out-of-range parameter text stays in the tree while the parameter holds the clamped value,
// so the saved text itself may change once.)
struct StateContent
{
    juce::String tree;
    juce::Array<float> values;
};

inline StateContent stateContent (TarnwellProcessor& processor)
{
    auto copy = processor.parameters.copyState();
    for (int i = copy.getNumChildren(); --i >= 0;)
        if (copy.getChild (i).hasType ("PARAM"))
            copy.removeChild (i, nullptr);

    StateContent content{ copy.toXmlString(), {} };
    for (auto* p : processor.getParameters())
        content.values.add (p->getValue());
    return content;
}

inline void requireSameContent (const StateContent& actual, const StateContent& expected, const juce::String& what)
{
    requireAlike (actual.tree, expected.tree, what);
    require (actual.values.size() == expected.values.size(), what);
    for (int i = 0; i < expected.values.size(); ++i)
        require (std::abs (actual.values[i] - expected.values[i]) <= 1.0e-6f,
                 what + ": parameter " + juce::String (i) + " is " + juce::String (actual.values[i]) + ", not " +
                     juce::String (expected.values[i]));
}

// Every parameter, as the host and the audio thread see it, is a finite value inside its range.
inline void requireParametersInRange (TarnwellProcessor& processor)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        const auto id = ranged->getParameterID();
        const float normalised = ranged->getValue();
        require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
                 "parameter " + id + " has normalised value " + juce::String (normalised));

        const float raw = processor.parameters.getRawParameterValue (id)->load();
        const auto& range = ranged->getNormalisableRange();
        require (std::isfinite (raw) && raw >= range.start && raw <= range.end,
                 "parameter " + id + " has value " + juce::String (raw));
    }
}
// The state the processor saves holds a plain finite number wherever its readers take a number.
inline void requireSavesOnlyNumbers (TarnwellProcessor& processor)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int)saved.getSize());
    require (xml != nullptr, "the saved state does not read back");
    juce::StringArray ids;
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ids.add (ranged->getParameterID());
    const auto found = nonNumbersIn (*xml, ids);
    require (found.isEmpty(), "the saved state holds non-numbers: " + found.joinIntoString (", "));
}
} // namespace fuzzsupport
