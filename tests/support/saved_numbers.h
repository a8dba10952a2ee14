#pragma once

// Checks that a saved state tree holds only plain, finite numbers wherever it keeps a number.
#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <regex>

// Text that is one decimal number a float can hold, and nothing else.
inline bool isPlainFiniteNumber (const juce::String& text)
{
    static const std::regex number (R"(\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*)");
    if (! std::regex_match (text.toStdString(), number))
        return false;
    const double v = text.getDoubleValue();
    return std::isfinite (v) && std::abs (v) <= (double)std::numeric_limits<float>::max();
}

// Every number of a saved "Tarnwell" tree that its readers take, when it is not a plain finite number, as
// "element.attribute=text" lines: the value of every "PARAM" child and of any child holding a parameter's ID
// (parameterIds, when given), "editorWidth", the change stamp of "Doodles" and every value of "LoadedPreset" and
// "OtherVersion" (wherever they are). Tag names count in their exact letter case, as the state tree reads them:
// children nobody reads ("PaRAM") are kept as they came and may hold anything.
inline juce::StringArray nonNumbersIn (const juce::XmlElement& root, const juce::StringArray& parameterIds = {})
{
    juce::StringArray found;
    auto check = [&found] (const juce::XmlElement& e, const juce::String& name)
    {
        if (e.hasAttribute (name) && ! isPlainFiniteNumber (e.getStringAttribute (name)))
            found.add (e.getTagName() + "." + name + "=" + e.getStringAttribute (name));
    };
    auto is = [] (const juce::XmlElement& e, const char* tag) { return e.getTagName() == tag; };
    std::function<void (const juce::XmlElement&)> checkSlot = [&] (const juce::XmlElement& slot)
    {
        for (int i = 0; i < slot.getNumAttributes(); ++i)
            check (slot, slot.getAttributeName (i));
        for (const auto* child : slot.getChildIterator())
        {
            if (is (*child, "LoadedPreset"))
                checkSlot (*child);
            else if (is (*child, "PresetOfOther"))
                for (const auto* loaded : child->getChildIterator())
                    if (is (*loaded, "LoadedPreset"))
                        checkSlot (*loaded);
        }
    };

    check (root, "editorWidth");
    for (const auto* child : root.getChildIterator())
    {
        if (is (*child, "PARAM") || parameterIds.contains (child->getStringAttribute ("id")))
            check (*child, "value");
        else if (is (*child, "Doodles"))
            check (*child, "v");
        else if (is (*child, "LoadedPreset") || is (*child, "OtherVersion"))
            checkSlot (*child);
    }
    return found;
}
