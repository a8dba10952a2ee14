/*
 * Checks the binary block in which a processor hands its whole state to the host, and how such a
 * block is read back. Helpers assemble blocks by hand, so restoring can be tried with input that
 * saving would not produce. A refused block must leave tree and parameters alone apart from two
 * filled-in properties, while an accepted one replaces the tree and keeps the value of parameters
 * it does not mention. The last test pins down the drawing that a new processor starts with.
 */
#include "processor_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
juce::MemoryBlock saveState (TarnwellProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

void restore (TarnwellProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), (int)block.getSize());
}

// A block in the saved-state layout: magic, little-endian length field, text, zero byte.
juce::MemoryBlock makeBlock (const juce::String& text, const char* magic = "VC2!")
{
    juce::MemoryOutputStream out;
    // Exactly four bytes are taken, so a magic passed in must have at least that many.
    out.write (magic, 4);
    // Counts UTF-8 bytes and not characters, and leaves out the closing zero. A text of n bytes
    // gives a block of 4 + 4 + n + 1 = n + 9.
    out.writeInt ((int)text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// A block around raw bytes, which need not be valid UTF-8.
juce::MemoryBlock rawBlock (const char* bytes, size_t size)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int)size);
    out.write (bytes, size);
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Works on its own copy, so the caller's block keeps its true length. The block must hold at least
// 8 bytes, because bytes 4 to 7 are overwritten without a look at its size.
juce::MemoryBlock withLengthField (juce::MemoryBlock block, juce::int32 length)
{
    const auto le = juce::ByteOrder::swapIfBigEndian ((juce::uint32)length);
    std::memcpy (block.begin() + 4, &le, 4);
    return block;
}

// Attributes and children go in as raw markup with no escaping, which lets a test place references
// or broken pieces where it wants them.
juce::String stateXml (const juce::String& root, const juce::String& attributes, const juce::String& children = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + " " + attributes + ">" + children + "</" + root +
           ">";
}

// Serves as a marker: gain3 reads 7.5 once a block has been taken and keeps its earlier value when
// the block was refused.
const juce::String gainParam = "<PARAM id=\"gain3\" value=\"7.5\"/>";
} // namespace

TEST (SavedState, RoundTripIntoAFreshProcessorKeepsEverything)
{
    TarnwellProcessor a;
    setReal (a, "gain3", -4.25f);
    setReal (a, "freq6", 7777.0f);
    setReal (a, "type2", 7.0f);
    setReal (a, "slope1", 4.0f);
    setReal (a, "output", 3.5f);
    setReal (a, "bypass", 1.0f);
    setReal (a, "oversampling", 2.0f);
    setReal (a, "sidechain", 1.0f);

    // This handle shares its data with the processor, so the edits below go straight into the
    // state that is saved.
    auto state = a.getState();
    state.setProperty ("ab", "B", nullptr);
    state.setProperty ("pen", "black", nullptr);
    state.setProperty ("preset", "My Own", nullptr);
    state.setProperty ("presetUser", true, nullptr);
    state.setProperty ("editorWidth", 1234, nullptr);
    // The baseline says -1 while the parameter stands at -4.25, so the restored processor must
    // report itself as modified.
    state.getChildWithName ("LoadedPreset").setProperty ("gain3", -1.0, nullptr);

    // Built by hand to have a preset record nested inside the other slot, two levels below the
    // root, which must survive as well.
    juce::ValueTree other ("OtherVersion");
    other.setProperty ("freq1", 99.0, nullptr);
    juce::ValueTree presetOfOther ("PresetOfOther");
    presetOfOther.setProperty ("preset", "Telephone", nullptr);
    presetOfOther.setProperty ("presetUser", false, nullptr);
    presetOfOther.appendChild (juce::ValueTree ("LoadedPreset"), nullptr);
    other.appendChild (presetOfOther, nullptr);
    state.appendChild (other, nullptr);

    auto doodles = state.getChildWithName ("Doodles");
    juce::ValueTree line ("Line");
    line.setProperty ("pts", "10.0,20.0;-3.5,700.1;", nullptr);
    line.setProperty ("ink", "black", nullptr);
    doodles.appendChild (line, nullptr);
    doodles.setProperty ("v", 424242, nullptr);

    const auto block = saveState (a);
    // A detached copy, so it keeps showing the state at this point whatever happens to the
    // processor later.
    const auto expected = a.parameters.copyState();

    TarnwellProcessor b;
    restore (b, block);
    EXPECT_TRUE (b.parameters.copyState().isEquivalentTo (expected))
        << b.parameters.copyState().toXmlString() << "\n---\n"
        << expected.toXmlString();

    // Comparing by index works because both processors create the same parameters in the same
    // order.
    for (int i = 0; i < a.getParameters().size(); ++i)
        EXPECT_FLOAT_EQ (b.getParameters()[i]->getValue(), a.getParameters()[i]->getValue())
            << a.getParameters()[i]->getName (40);

    const auto restored = b.getState();
    EXPECT_EQ (restored.getProperty ("ab").toString(), "B");
    EXPECT_EQ (restored.getProperty ("pen").toString(), "black");
    EXPECT_EQ (restored.getProperty ("preset").toString(), "My Own");
    EXPECT_TRUE ((bool)restored.getProperty ("presetUser"));
    EXPECT_EQ ((int)restored.getProperty ("editorWidth"), 1234);
    EXPECT_EQ ((int)restored.getChildWithName ("Doodles").getProperty ("v"), 424242);
    // The heart that a new processor starts with, plus the line added above.
    EXPECT_EQ (restored.getChildWithName ("Doodles").getNumChildren(), 2);
    EXPECT_EQ (
        restored.getChildWithName ("OtherVersion").getChildWithName ("PresetOfOther").getProperty ("preset").toString(),
        "Telephone");
    EXPECT_TRUE (b.isModifiedFromLoadedPreset()) << "compares against the restored LoadedPreset";

    // The engine's view follows the restored parameters.
    const auto band2 = b.getBandSettings (1);
    EXPECT_EQ (band2.type, BandType::tilt);
    const auto band1 = b.getBandSettings (0);
    EXPECT_TRUE (band1.brickwall);
    EXPECT_NEAR (b.getBandSettings (5).freq, 7777.0f, 0.1f);
}

TEST (SavedState, BlockLayout)
{
    TarnwellProcessor p;
    const auto block = saveState (p);
    // Nine bytes are the fixed part: four of magic, four of length and the closing zero. Anything
    // above that is text.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const char*> (block.getData());
    EXPECT_EQ (std::memcmp (bytes, "VC2!", 4), 0);
    // The same four bytes read as a little-endian number: V, C, 2 and ! are 56, 43, 32 and 21 in
    // hex, and the last one ends up highest.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32)block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const juce::String text = juce::String::fromUTF8 (bytes + 8, (int)block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "the tree is written on one line";
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Tarnwell");
    EXPECT_EQ (xml->getStringAttribute ("pen"), "blue");
    EXPECT_NE (xml->getChildByName ("Doodles"), nullptr);
}

// Blocks that must be ignored: the state stays exactly as it was, apart from the "pen" and "ab" fill-ins.
TEST (SavedState, BadBlocksChangeNothing)
{
    const auto valid = stateXml ("Tarnwell", "pen=\"black\" ab=\"B\"", gainParam);
    const auto validBlock = makeBlock (valid);
    auto truncated = validBlock;
    // The length field still claims the full text, but half of it is gone. It is the unclosed XML
    // that makes this block bad, since a length beyond the data alone is accepted in the next
    // test.
    truncated.setSize (validBlock.getSize() / 2);
    // A length field that ends the text inside a reference the data goes on to finish.
    const auto referenced = stateXml ("Tarnwell", "pen=\"black\" ab=\"B\"", gainParam + "&#x41;");
    // Four characters into the reference, the text ends with "&#x4" while "1;" still follows in
    // the data. The character index can serve as a byte count because the text is plain ASCII.
    const auto cutInsideReference = withLengthField (makeBlock (referenced), referenced.indexOf ("&#x41;") + 4);

    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
        // The marker for no override is -2 because -1 is itself one of the sizes to be tried.
        int sizeOverride = -2; // passed instead of the block's size when not -2
    };
    // Many entries wrap the valid text and spoil one thing, so a missing check would let black, B
    // and 7.5 through. In the two with a size override the data is intact, and the size passed
    // along must decide.
    const Case cases[] = {
        { "empty", {} },
        { "magic only", juce::MemoryBlock ("VC2!", 4) },
        { "exactly eight bytes", withLengthField (juce::MemoryBlock ("VC2!xxxx", 8), 1) },
        { "short, with a length", withLengthField (juce::MemoryBlock ("VC2!xxxx<", 9), 1) },
        { "other magic", makeBlock (valid, "VC3!") },
        { "magic in other case", makeBlock (valid, "vc2!") },
        { "byte-swapped magic", makeBlock (valid, "!2CV") },
        { "zero length", withLengthField (makeBlock (valid), 0) },
        { "negative length", withLengthField (makeBlock (valid), -5) },
        { "most negative length", withLengthField (makeBlock (valid), std::numeric_limits<juce::int32>::min()) },
        { "malformed XML", makeBlock ("<?xml version=\"1.0\"?> <Tarnwell pen=\"black\" ab=\"B\"><PARAM id=\"gain3\"") },
        { "not XML", makeBlock ("this is no state at all") },
        { "truncated block", truncated },
        { "wrong root tag", makeBlock (stateXml ("TarnwellPreset", "gain3=\"7.5\"", gainParam)) },
        { "other root tag", makeBlock (stateXml ("Quill", "pen=\"black\"", gainParam)) },
        { "root tag with a prefix", makeBlock (stateXml ("xTarnwell", "pen=\"black\"", gainParam)) },
        { "negative size", validBlock, -1 },
        { "size below the header", validBlock, 8 },
        { "random bytes", juce::MemoryBlock ("\x01\xff\x7f\x00\x80garbage\x00\x00\x00\x01", 16) },
        // Text the framework's parser cannot take: it reads past broken UTF-8 and never returns from text
        // after a processing instruction inside an element.
        { "broken UTF-8 in a value", rawBlock ("<Tarnwell pen=\"\xc3\">x</Tarnwell>", 30) },
        { "lone continuation byte", rawBlock ("<Tarnwell pen=\"black\" ab=\"\x80\"/>", 30) },
        { "text after an instruction", makeBlock ("<Tarnwell pen=\"black\"><?x?>text</Tarnwell>") },
        { "length ending inside a reference", cutInsideReference },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TarnwellProcessor p;
        setReal (p, "gain3", 1.0f);
        // With both properties removed, blue and A can come from the fill-in alone, as the blocks
        // that hold these properties say black and B.
        p.getState().removeProperty ("pen", nullptr);
        p.getState().removeProperty ("ab", nullptr);
        // A property that none of the blocks holds, so it would vanish if the tree were replaced
        // after all.
        p.getState().setProperty ("editorWidth", 700, nullptr);
        const auto before = p.parameters.copyState();

        const int size = c.sizeOverride != -2 ? c.sizeOverride : (int)c.block.getSize();
        // The empty case passes a null pointer together with size 0.
        p.setStateInformation (c.block.isEmpty() ? nullptr : c.block.getData(), size);

        auto after = p.parameters.copyState();
        EXPECT_EQ (after.getProperty ("pen").toString(), "blue");
        EXPECT_EQ (after.getProperty ("ab").toString(), "A");
        // The fill-ins are taken out again because the earlier snapshot has neither property; all
        // the rest must match it exactly.
        after.removeProperty ("pen", nullptr);
        after.removeProperty ("ab", nullptr);
        EXPECT_TRUE (after.isEquivalentTo (before));
        EXPECT_FLOAT_EQ (real (p, "gain3"), 1.0f);
    }
}

// Blocks that must be taken: the whole tree is replaced by what they hold.
TEST (SavedState, AcceptedBlocksReplaceTheWholeTree)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock block;
    };
    const auto lowerCase = stateXml ("tarnwell", "pen=\"black\" ab=\"B\"", gainParam);
    // The root tag is matched without regard to case, a length of the largest int is cut to the
    // data there is, and the XML declaration may be missing.
    const Case cases[] = {
        { "tag in lower case", makeBlock (lowerCase) },
        { "tag in upper case", makeBlock (stateXml ("TARNWELL", "pen=\"black\" ab=\"B\"", gainParam)) },
        { "length beyond the data",
          withLengthField (makeBlock (stateXml ("Tarnwell", "pen=\"black\" ab=\"B\"", gainParam)),
                           std::numeric_limits<juce::int32>::max()) },
        { "no declaration", makeBlock ("<Tarnwell pen=\"black\" ab=\"B\">" + gainParam + "</Tarnwell>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TarnwellProcessor p;
        // None of the blocks mentions gain4, so its value has to outlive the replacement of the
        // tree.
        setReal (p, "gain4", 2.0f);
        restore (p, c.block);
        const auto state = p.getState();
        EXPECT_EQ (state.getProperty ("pen").toString(), "black");
        EXPECT_EQ (state.getProperty ("ab").toString(), "B");
        EXPECT_FLOAT_EQ (real (p, "gain3"), 7.5f);
        EXPECT_FLOAT_EQ (real (p, "gain4"), 2.0f) << "a parameter missing from the block keeps its value";
        EXPECT_FALSE (state.hasProperty ("preset"));
        EXPECT_FALSE (state.hasProperty ("presetUser"));
        EXPECT_FALSE (state.getChildWithName ("LoadedPreset").isValid());
        EXPECT_FALSE (state.getChildWithName ("Doodles").isValid()) << "the heart does not come back";
        // Without a LoadedPreset child there is nothing to compare with, and that counts as not
        // modified.
        EXPECT_FALSE (p.isModifiedFromLoadedPreset());

        // What was restored saves and restores again.
        TarnwellProcessor again;
        // A second trip shows that the state is saved under a root tag that restoring accepts,
        // even if it came in as another case. The block now holds gain4 too, since the new
        // processor would otherwise show its default.
        restore (again, saveState (p));
        EXPECT_EQ (again.getState().getProperty ("pen").toString(), "black");
        EXPECT_FLOAT_EQ (real (again, "gain3"), 7.5f);
        EXPECT_FLOAT_EQ (real (again, "gain4"), 2.0f);
    }
}

TEST (SavedState, MissingPenAndSlotAreFilledIn)
{
    TarnwellProcessor p;
    restore (p, makeBlock (stateXml ("Tarnwell", "editorWidth=\"800\"", gainParam)));
    EXPECT_EQ (p.getState().getProperty ("pen").toString(), "blue");
    EXPECT_EQ (p.getState().getProperty ("ab").toString(), "A");
    EXPECT_EQ ((int)p.getState().getProperty ("editorWidth"), 800);

    // The second block replaces the tree left by the first, so the editorWidth of 800 must be gone
    // and is not merged in.
    restore (p, makeBlock (stateXml ("Tarnwell", "pen=\"black\"", gainParam)));
    EXPECT_EQ (p.getState().getProperty ("pen").toString(), "black");
    EXPECT_EQ (p.getState().getProperty ("ab").toString(), "A");
    EXPECT_FALSE (p.getState().hasProperty ("editorWidth"));
}

TEST (SavedState, DefaultDrawingIsOneBlueHeart)
{
    TarnwellProcessor p;
    const auto doodles = p.getState().getChildWithName ("Doodles");
    ASSERT_TRUE (doodles.isValid());
    EXPECT_TRUE (doodles.getProperty ("v").isInt());
    ASSERT_EQ (doodles.getNumChildren(), 1);

    const auto line = doodles.getChild (0);
    EXPECT_EQ (line.getType().toString(), "Line");
    EXPECT_EQ (line.getProperty ("ink").toString(), "blue");

    const auto pts = line.getProperty ("pts").toString();
    EXPECT_TRUE (pts.startsWith ("130.0,656.1;130.1,655.7;130.2,654.9;")) << pts.substring (0, 60);
    EXPECT_TRUE (pts.endsWith (";"));

    auto pieces = juce::StringArray::fromTokens (pts, ";", "");
    pieces.removeEmptyStrings();
    // The curve is sampled from step 0 to step 90, both included, which makes 91 points.
    ASSERT_EQ (pieces.size(), 91);

    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < pieces.size(); ++i)
    {
        const auto& piece = pieces[i];
        const auto xs = piece.upToFirstOccurrenceOf (",", false, false);
        const auto ys = piece.fromFirstOccurrenceOf (",", false, false);
        // For "130.0" the length is 5 and the dot sits at index 3, so the difference of 2 means
        // one digit after it.
        for (const auto& v : { xs, ys })
            EXPECT_EQ (v.length() - v.indexOfChar ('.'), 2) << "one decimal in " << piece;

        const float x = xs.getFloatValue(), y = ys.getFloatValue();
        minX = std::min (minX, x);
        maxX = std::max (maxX, x);
        minY = std::min (minY, y);
        maxY = std::max (maxY, y);

        // The curve the heart follows.
        const double t = juce::MathConstants<double>::pi * (0.02 + 2.06 * i / 90.0);
        // The angle runs from 0.02 pi to 2.08 pi, which is 0.06 pi more than a full turn, so the
        // end of the line overlaps its start and the outline closes.
        const double s = std::sin (t);
        // Rounding to one decimal moves a value by up to 0.05; the extra 0.001 allows for float
        // error.
        EXPECT_NEAR (x, 130.0 + 1.55 * 16.0 * s * s * s, 0.051) << i;
        EXPECT_NEAR (
            y, 664.0 - 1.55 * (13 * std::cos (t) - 5 * std::cos (2 * t) - 2 * std::cos (3 * t) - std::cos (4 * t)),
            0.051)
            << i;
    }
    // The sideways reach is 1.55 * 16 = 24.8 from the centre at 130, giving 105.2 and 154.8. The
    // tolerance is wider here because the sampled points need not hit the extremes exactly.
    EXPECT_NEAR (minX, 105.2f, 0.11f);
    EXPECT_NEAR (maxX, 154.8f, 0.11f);
    EXPECT_NEAR (minY, 645.5f, 0.11f);
    EXPECT_NEAR (maxY, 690.3f, 0.11f);

    // Every processor starts with the same heart.
    TarnwellProcessor other;
    const auto otherLine = other.getState().getChildWithName ("Doodles").getChild (0);
    EXPECT_EQ (otherLine.getProperty ("pts").toString(), pts);
}
