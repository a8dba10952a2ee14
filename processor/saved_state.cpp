#include "processor/ranged_parameters.h"
#include "processor/tarnwell_processor.h"
#include "processor/xml_text_guard.h"

#include <cmath>

namespace
{
// The framework's binary XML form ("VC2!", a 32-bit length, the text), read through the guarded parser.
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};
    const auto length = (int)juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return {};
    return parseOutsideXml (static_cast<const char*> (data) + 8, (std::size_t)juce::jmin (sizeInBytes - 8, length));
}

juce::String makeHeartPoints()
{
    juce::String pts;
    for (int i = 0; i <= 90; ++i)
    {
        const float t = juce::MathConstants<float>::pi * (0.02f + 2.06f * (float)i / 90.0f);
        const float s = std::sin (t);
        const float x = 130.0f + 1.55f * 16.0f * s * s * s;
        const float y = 664.0f - 1.55f * (13.0f * std::cos (t) - 5.0f * std::cos (2.0f * t) -
                                          2.0f * std::cos (3.0f * t) - std::cos (4.0f * t));
        pts << juce::String ((double)x, 1) << "," << juce::String ((double)y, 1) << ";";
    }
    return pts;
}
} // namespace

void TarnwellProcessor::addDefaultDrawing()
{
    juce::ValueTree line ("Line");
    line.setProperty ("pts", makeHeartPoints(), nullptr);
    line.setProperty ("ink", "blue", nullptr);

    auto doodles = parameters.state.getOrCreateChildWithName ("Doodles", nullptr);
    doodles.appendChild (line, nullptr);
    doodles.setProperty ("v", juce::Random::getSystemRandom().nextInt(), nullptr);
}

void TarnwellProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto copy = parameters.copyState();
    if (const auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void TarnwellProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto xml = readStateBlock (data, sizeInBytes))
    {
        if (xml->getTagName().equalsIgnoreCase ("Tarnwell"))
        {
            auto restored = juce::ValueTree::fromXml (*xml);

            // A parameter the block does not hold keeps its value (the parameter state would reset it
            // to its default when it adds the missing child).
            forEachRangedParameter (*this,
                                    [this, &restored] (juce::RangedAudioParameter& p)
                                    {
                                        const auto& id = p.getParameterID();
                                        if (restored.getChildWithProperty ("id", id).isValid())
                                            return;
                                        juce::ValueTree child ("PARAM");
                                        child.setProperty ("id", id, nullptr);
                                        child.setProperty (
                                            "value", (double)parameters.getRawParameterValue (id)->load(), nullptr);
                                        restored.appendChild (child, nullptr);
                                    });
            parameters.replaceState (restored);
        }
    }

    if (! parameters.state.hasProperty ("pen"))
        parameters.state.setProperty ("pen", "blue", nullptr);
    if (! parameters.state.hasProperty ("ab"))
        parameters.state.setProperty ("ab", "A", nullptr);
}
