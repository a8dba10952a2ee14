#pragma once

// The plug-in's own state inside the blocks a VST3 host saves and restores (JUCE's wrapper keeps the
// component's state as base64 text under "IComponent"), and its parameters as the host names them.
#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

// The plug-in's chunk inside a state block the host saved; empty when there is none.
inline juce::MemoryBlock componentChunk (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock chunk;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            if (! chunk.fromBase64Encoding (component->getAllSubText()))
                chunk.reset();
    return chunk;
}

// The plug-in's state tree inside a host state block; null when the block holds none.
inline std::unique_ptr<juce::XmlElement> pluginStateIn (const juce::MemoryBlock& hostState)
{
    const auto chunk = componentChunk (hostState);
    return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int)chunk.getSize());
}

// The state tree the instance saves now.
inline std::unique_ptr<juce::XmlElement> savedTree (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    return pluginStateIn (hostState);
}

// Hands the plug-in exactly these bytes as its state, the way a host restores a project.
inline void restoreChunk (juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (state, hostState);
    instance.setStateInformation (hostState.getData(), (int)hostState.getSize());
}

// Hands the plug-in a state tree of its own form.
inline void restoreTree (juce::AudioPluginInstance& instance, const juce::XmlElement& tree)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (tree, chunk);
    restoreChunk (instance, chunk);
}

// The hosted parameter of the given name, null when there is none.
inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// The plug-in's parameter ID of each hosted parameter: the VST3 wrapper numbers a parameter by the hash of its
// ID with the top bit cleared, so the IDs are found again by hashing every ID the plug-in has.
inline juce::String pluginParameterId (juce::AudioPluginInstance& instance, int index)
{
    static const auto idForVst3Id = []
    {
        std::map<juce::String, juce::String> map;
        juce::StringArray ids{ "output", "bypass", "oversampling", "input", "sidechain" };
        for (int band = 1; band <= 7; ++band)
            for (auto stem : { "on", "freq", "gain", "q", "type", "slope", "dyn", "thresh", "range", "tube", "punch" })
                ids.add (stem + juce::String (band));
        for (const auto& id : ids)
            map[juce::String ((juce::uint32)id.hashCode() & 0x7fffffffu)] = id;
        return map;
    }();

    auto* p = dynamic_cast<juce::HostedAudioProcessorParameter*> (instance.getParameters()[index]);
    if (p == nullptr)
        return "#" + juce::String (index);
    const auto it = idForVst3Id.find (p->getParameterID());
    return it != idForVst3Id.end() ? it->second : "?" + p->getParameterID();
}
