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

// Every number of a saved "Tarnwell" tree that is not a plain finite number, as "element.attribute=text" lines:
// the "PARAM" values, "editorWidth", the change stamp of "Doodles" and every value of "LoadedPreset" and
// "OtherVersion" (wherever they are).
inline juce::StringArray nonNumbersIn (const juce::XmlElement& root)
{
    juce::StringArray found;
    auto check = [&found] (const juce::XmlElement& e, const juce::String& name)
    {
        if (e.hasAttribute (name) && ! isPlainFiniteNumber (e.getStringAttribute (name)))
            found.add (e.getTagName() + "." + name + "=" + e.getStringAttribute (name));
    };
    std::function<void (const juce::XmlElement&)> checkSlot = [&] (const juce::XmlElement& slot)
    {
        for (int i = 0; i < slot.getNumAttributes(); ++i)
            check (slot, slot.getAttributeName (i));
        for (const auto* child : slot.getChildIterator())
        {
            if (child->hasTagName ("LoadedPreset"))
                checkSlot (*child);
            else if (child->hasTagName ("PresetOfOther"))
                for (const auto* loaded : child->getChildWithTagNameIterator ("LoadedPreset"))
                    checkSlot (*loaded);
        }
    };

    check (root, "editorWidth");
    for (const auto* child : root.getChildIterator())
    {
        if (child->hasTagName ("PARAM"))
            check (*child, "value");
        else if (child->hasTagName ("Doodles"))
            check (*child, "v");
        else if (child->hasTagName ("LoadedPreset") || child->hasTagName ("OtherVersion"))
            checkSlot (*child);
    }
    return found;
}
