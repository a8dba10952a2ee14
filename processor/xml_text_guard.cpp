#include "processor/xml_text_guard.h"

#include <cstdint>
#include <limits>
#include <vector>

bool isStrictUtf8 (const char* bytes, std::size_t size) noexcept
{
    const auto* p = reinterpret_cast<const std::uint8_t*> (bytes);
    const auto* const end = p + size;
    while (p < end && *p != 0)
    {
        const auto lead = *p++;
        if (lead < 0x80)
            continue;

        // 0xc0 and 0xc1 could only start overlong forms, bytes above 0xf4 go past 0x10ffff, and
        // 0x80 to 0xbf cannot lead.
        const int extra = lead >= 0xc2 && lead <= 0xdf   ? 1
                          : lead >= 0xe0 && lead <= 0xef ? 2
                          : lead >= 0xf0 && lead <= 0xf4 ? 3
                                                         : -1;
        if (extra < 0 || end - p < extra)
            return false;

        // The mask keeps the lead byte's payload: 0x1f, 0x0f or 0x07. For c3 a9 that is 3, then 3
        // << 6 | 0x29 = 0xe9.
        std::uint32_t codePoint = lead & (0x3fu >> extra);
        for (int i = 0; i < extra; ++i, ++p)
        {
            if ((*p & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (*p & 0x3fu);
        }

        static constexpr std::uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        // Refuses overlong forms (e0 80 80 gives 0, below 0x800) and surrogates.
        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
    }
    return true;
}

bool mayHangXmlParser (const juce::String& text)
{
    auto p = text.getCharPointer();
    for (;;)
    {
        const int close = p.indexOf (juce::CharPointer_ASCII ("?>"));
        if (close < 0)
            return false;
        p += close + 2;

        // What the parser's white-space skipping does next, from the end of the instruction.
        for (auto q = p;;)
        {
            q.incrementToEndOfWhitespace();
            if (q.isEmpty())
                break;
            if (*q != '<')
                return true;

            const bool comment = q[1] == '!' && q[2] == '-' && q[3] == '-';
            const bool instruction = q[1] == '?';
            // An ordinary tag or the closing tag ends the skipping, so this instruction does no
            // harm.
            if (! comment && ! instruction)
                break;
            q += comment ? 4 : 2;
            const int end = q.indexOf (juce::CharPointer_ASCII (comment ? "-->" : "?>"));
            if (end < 0)
                break;
            q += end + (comment ? 3 : 2);
        }
    }
}

namespace
{
bool startsWith (const char* p, const char* end, const char* word) noexcept
{
    for (; *word != 0; ++p, ++word)
        if (p == end || *p != *word)
            return false;
    return true;
}

// The parser ends a hexadecimal reference ("&#x41;") at the first character that is no hex digit, or at the ninth
// digit, and steps over that character: when the text ends first, it steps over the terminating zero and reads on
// through whatever memory follows (in text up to a '<', '&' or zero, in a value up to its quote). Every other
// construct, and every other reference, stops at the zero. No well-formed text ends inside a reference, so the end is
// checked wherever the reference stands.
bool endsInsideHexReference (const char* bytes, std::size_t size) noexcept
{
    std::size_t digits = 0;
    while (digits < size && digits <= 8 &&
           juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char)bytes[size - 1 - digits]) >= 0)
        ++digits;
    if (digits > 8 || size - digits < 3)
        return false;
    const auto* const reference = bytes + size - digits - 3;
    return reference[0] == '&' && reference[1] == '#' && (reference[2] == 'x' || reference[2] == 'X');
}

// The parser expands an entity declared in the document type by reading its text again, as a text of its own: a
// reference cut off at that text's end steps past it, a reference to the entity itself recurses without end, and the
// expansion of references inside the declared text can repeat without end. None of this happens to a declared text
// without '&', and every declared text lies inside the document type ("<!DOCTYPE" up to the '>' that closes it,
// counting '<' and '>' as the parser does). So a document type that holds a declaration ("<!", whatever letters the
// parser's case-blind match takes for "ENTITY") and a '&' is refused, wherever it stands.
bool declaresEntitiesWithReferences (const char* bytes, std::size_t size) noexcept
{
    const auto* const end = bytes + size;
    for (const auto* p = bytes; p < end;)
    {
        if (! startsWith (p, end, "<!DOCTYPE"))
        {
            ++p;
            continue;
        }
        // A document type inside this one ends inside it too: the search goes on after this one's end.
        bool declares = false, refers = false;
        int depth = 1;
        for (p += 9; p < end && depth > 0; ++p)
        {
            if (*p == '<')
            {
                ++depth;
                declares = declares || startsWith (p, end, "<!");
            }
            else if (*p == '>')
            {
                --depth;
            }
            refers = refers || *p == '&';
        }
        if (declares && refers)
            return true;
    }
    return false;
}
} // namespace

bool mayReadPastXmlText (const char* bytes, std::size_t size) noexcept
{
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] == 0)
            size = i;
    return endsInsideHexReference (bytes, size) || declaresEntitiesWithReferences (bytes, size);
}

std::unique_ptr<juce::XmlElement> parseOutsideXml (const char* bytes, std::size_t size)
{
    if (size >= 3 && (std::uint8_t)bytes[0] == 0xef && (std::uint8_t)bytes[1] == 0xbb && (std::uint8_t)bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }
    // The text ends at its first zero byte, as the framework reads it.
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] == 0)
            size = i;
    if (size > (std::size_t)std::numeric_limits<int>::max() || ! isStrictUtf8 (bytes, size) ||
        mayReadPastXmlText (bytes, size))
        return {};

    const auto text = juce::String::fromUTF8 (bytes, (int)size);
    if (mayHangXmlParser (text))
        return {};
    return juce::parseXML (text);
}

namespace
{
// A binary value's announced byte count is one its data can hold (or it has none).
bool isDecodableBase64Value (const juce::String& value)
{
    const auto dot = value.indexOfChar ('.');
    if (dot < 0)
        return true; // no count: the framework keeps the text as it is
    const auto count = value.substring (0, dot);
    if (count.length() > 10 || ! count.containsOnly ("0123456789"))
        return false;
    // Six bits per character after the dot: more bytes than that cannot come from the data.
    const auto available = (juce::int64) (value.length() - dot - 1) * 6 / 8 + 1;
    return count.getLargeIntValue() <= available;
}

struct KeptText
{
    juce::Array<int> childPath;
    juce::Identifier name;
    juce::String value;
};

void takeUndecodable (juce::XmlElement& element, juce::Array<int>& path, std::vector<KeptText>& kept)
{
    for (int i = element.getNumAttributes(); --i >= 0;)
    {
        const auto name = element.getAttributeName (i);
        if (name.startsWith ("base64:") && ! isDecodableBase64Value (element.getAttributeValue (i)))
        {
            kept.push_back ({ path, name, element.getAttributeValue (i) });
            element.removeAttribute (name);
        }
    }

    int index = 0;
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
            continue; // no child in the tree
        path.add (index++);
        takeUndecodable (*child, path, kept);
        path.removeLast();
    }
}
} // namespace

juce::ValueTree valueTreeFromOutsideXml (const juce::XmlElement& xml)
{
    juce::XmlElement copy (xml);
    juce::Array<int> path;
    std::vector<KeptText> kept;
    takeUndecodable (copy, path, kept);

    auto tree = juce::ValueTree::fromXml (copy);
    for (const auto& text : kept)
    {
        auto node = tree;
        for (const auto index : text.childPath)
            node = node.getChild (index);
        if (node.isValid())
            node.setProperty (text.name, text.value, nullptr);
    }
    return tree;
}
