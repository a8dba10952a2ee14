#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

// Parses XML text from outside (a saved state, a preset file) only when the framework's parser can take it:
// the bytes up to the first zero must be strict UTF-8 (the parser reads past the end of broken sequences),
// no processing instruction may be followed by text inside an element (the parser never returns), and the parser
// must not step past the end of the text or of an entity's text (mayReadPastXmlText). Anything else gives no
// element.
std::unique_ptr<juce::XmlElement> parseOutsideXml (const char* bytes, std::size_t size);

bool isStrictUtf8 (const char* bytes, std::size_t size) noexcept;
bool mayHangXmlParser (const juce::String& text);

// Whether the framework's parser may step past the end of this text (the bytes up to the first zero), or past the end
// of a declared entity's text that it parses again (or expand that entity without end): a hexadecimal character
// reference the end cuts off, or a document type that declares entities with references in them.
bool mayReadPastXmlText (const char* bytes, std::size_t size) noexcept;

// juce::ValueTree::fromXml, except that an attribute named "base64:..." whose value cannot hold the byte count it
// announces (a negative or oversized count: the framework would try to allocate it) stays a text property under its
// whole name, as the framework keeps such an attribute when it has no count at all.
juce::ValueTree valueTreeFromOutsideXml (const juce::XmlElement& xml);
