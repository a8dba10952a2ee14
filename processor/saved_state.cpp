#include "processor/ranged_parameters.h"
#include "processor/tarnwell_processor.h"
#include "processor/xml_text_guard.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>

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

// Whether text is one decimal number and nothing else (blanks around it allowed).
bool isPlainDecimal (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    for (; juce::CharacterFunctions::isDigit (*p); ++p)
        ++digits;
    if (*p == '.')
        for (++p; juce::CharacterFunctions::isDigit (*p); ++p)
            ++digits;
    if (digits == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (! juce::CharacterFunctions::isDigit (*p))
            return false;
        while (juce::CharacterFunctions::isDigit (*p))
            ++p;
    }
    return p.isEmpty();
}

// Whether text starts with a decimal number, as the framework reads one (blanks first skipped).
bool startsWithDecimal (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    auto p = trimmed.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '.')
        ++p;
    return juce::CharacterFunctions::isDigit (*p);
}

// A number kept in the tree, as its readers take it: none when the value holds no number that a float can
// hold (NaN, infinities, beyond the float range, text without a leading number, an empty text).
std::optional<double> storedNumber (const juce::var& value)
{
    double number = 0.0;
    if (value.isString())
    {
        const auto text = value.toString();
        if (! startsWithDecimal (text))
            return {};
        number = text.getDoubleValue();
    }
    else if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        number = (double)value;
    }
    else
    {
        return {};
    }
    if (! std::isfinite (number) || std::abs (number) > (double)std::numeric_limits<float>::max())
        return {};
    return number;
}

// XML may name an attribute twice; its readers take the first, so the others go.
void dropRepeatedProperties (juce::ValueTree& tree)
{
    for (int i = tree.getNumProperties(); --i > 0;)
    {
        const auto name = tree.getPropertyName (i);
        for (int j = 0; j < i; ++j)
            if (tree.getPropertyName (j) == name)
            {
                juce::NamedValueSet kept;
                for (int k = 0; k < tree.getNumProperties(); ++k)
                    if (! kept.contains (tree.getPropertyName (k)))
                        kept.set (tree.getPropertyName (k), tree.getProperty (tree.getPropertyName (k)));
                tree.removeAllProperties (nullptr);
                for (const auto& property : kept)
                    tree.setProperty (property.name, property.value, nullptr);
                return;
            }
    }
}

// Leaves a numeric property holding only a plain number: one without a number goes, one with text after its
// number keeps the number alone. True when the property holds a number afterwards.
bool keepOnlyNumber (juce::ValueTree& tree, const juce::Identifier& name)
{
    const auto value = tree.getProperty (name);
    const auto number = storedNumber (value);
    if (! number)
    {
        tree.removeProperty (name, nullptr);
        return false;
    }
    if (value.isString() && ! isPlainDecimal (value.toString()))
        tree.setProperty (name, *number, nullptr);
    return true;
}

// Every property of a slot record ("OtherVersion", "LoadedPreset") is a parameter value; "PresetOfOther" holds
// the preset's identity and its own "LoadedPreset".
void keepOnlyNumbersInSlot (juce::ValueTree slot)
{
    dropRepeatedProperties (slot);
    for (int i = slot.getNumProperties(); --i >= 0;)
        keepOnlyNumber (slot, slot.getPropertyName (i));
    for (auto child : slot)
    {
        if (child.hasType ("LoadedPreset"))
            keepOnlyNumbersInSlot (child);
        else if (child.hasType ("PresetOfOther"))
            for (auto loaded : child)
                if (loaded.hasType ("LoadedPreset"))
                    keepOnlyNumbersInSlot (loaded);
    }
}

// Leaves every number of a restored tree one that its readers can take.
void keepOnlyNumbers (const juce::AudioProcessor& processor, juce::ValueTree& restored)
{
    dropRepeatedProperties (restored);

    // The parameter state sets a parameter from every child holding its ID, whatever the child's type, in
    // order (one without a value gives the default). A value that is no number counts as missing: such a
    // child gets the value the parameter has so far, its current one when no child before gave another.
    std::map<juce::String, double> valueSoFar;
    forEachRangedParameter (processor, [&valueSoFar] (juce::RangedAudioParameter& p)
                            { valueSoFar[p.getParameterID()] = (double)p.convertFrom0to1 (p.getValue()); });

    for (auto child : restored)
    {
        const auto found = valueSoFar.find (child.getProperty ("id").toString());
        if (found == valueSoFar.end() && ! child.hasType ("PARAM"))
            continue;
        dropRepeatedProperties (child);
        const bool hasNumber = child.hasProperty ("value") && keepOnlyNumber (child, "value");
        if (found == valueSoFar.end())
            continue;
        if (hasNumber)
            found->second = (double)child.getProperty ("value");
        else
            child.setProperty ("value", found->second, nullptr);
    }

    // A parameter the block does not hold keeps its value (the parameter state would add it at its default).
    forEachRangedParameter (processor,
                            [&restored, &valueSoFar] (juce::RangedAudioParameter& p)
                            {
                                const auto& id = p.getParameterID();
                                if (restored.getChildWithProperty ("id", id).isValid())
                                    return;
                                juce::ValueTree child ("PARAM");
                                child.setProperty ("id", id, nullptr);
                                child.setProperty ("value", valueSoFar[id], nullptr);
                                restored.appendChild (child, nullptr);
                            });

    if (restored.hasProperty ("editorWidth"))
        keepOnlyNumber (restored, "editorWidth");
    for (auto child : restored)
    {
        if (child.hasType ("OtherVersion") || child.hasType ("LoadedPreset"))
            keepOnlyNumbersInSlot (child);
        else if (child.hasType ("Doodles") && child.hasProperty ("v") && ! keepOnlyNumber (child, "v"))
            child.setProperty ("v", juce::Random::getSystemRandom().nextInt(), nullptr); // lines stay shown
    }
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
            auto restored = valueTreeFromOutsideXml (*xml);
            keepOnlyNumbers (*this, restored);
            parameters.replaceState (restored);
        }
    }

    if (! parameters.state.hasProperty ("pen"))
        parameters.state.setProperty ("pen", "blue", nullptr);
    if (! parameters.state.hasProperty ("ab"))
        parameters.state.setProperty ("ab", "A", nullptr);
}
