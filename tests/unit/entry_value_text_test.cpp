/*
 * Pins how typed text becomes a parameter value: what counts as a number, which units and words
 * matter for which parameter, and how results are held inside the range. The tests hand text
 * straight to parseValueText with a real parameter from a processor, with no editor involved. A
 * result carries an ok flag and a value, and the value is looked at only when ok is set. One test
 * fixes exact results, one the texts that give none, and the last tries odd texts on the
 * processor's whole parameter list.
 */
#include "editor/value_text.h"
#include "processor/tarnwell_processor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ValueText : ::testing::Test
{
    TarnwellProcessor processor;

    ParsedValue parse (const juce::String& id, const juce::String& text)
    {
        auto* parameter = processor.parameters.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        // A missing parameter is recorded as a failure and answered with a default result, so the
        // run goes on instead of using null.
        return parameter != nullptr ? parseValueText (id, *parameter, text) : ParsedValue{};
    }
};

juce::String repeated (const char* unit, int times)
{
    juce::String s;
    for (int i = 0; i < times; ++i)
        s << unit;
    return s;
}
} // namespace

// Slopes in dB per octave are divided by 12, rounded with halves to the even number, then reduced
// by one. So 18 gives 1.5, rounds to 2 and is index 1; 30 gives 2.5, rounds to 2 and is index 1
// again; 54 gives 4.5, rounds to 4 and is index 3, while 55 rounds to 5 and reaches index 4,
// brickwall.
TEST_F (ValueText, ReadsTypedValuesByTheKindOfParameter)
{
    struct Case
    {
        const char* id;
        juce::String text;
        float expected;
    };
    // Letters inside a number vanish rather than end it: '1e3' reads as 13, '1e999' as 1999, and
    // '1k5' as 15, which the range lifts to 20. A second point does end it, so '1.2.3' is 1.2. The
    // Unicode minus is no sign here, which leaves its 3 positive.
    const Case cases[] = {
        // Frequencies: k multiplies, commas are points, letters between digits drop out, the range clamps.
        { "freq3", "2.5k", 2500.0f },
        { "freq3", "2,5 kHz", 2500.0f },
        { "freq3", "2500", 2500.0f },
        { "freq3", " 250 Hz ", 250.0f },
        { "freq3", "2.5 KHZ", 2500.0f },
        { "freq1", "1k5", 20.0f },
        { "freq1", "-2k", 20.0f },
        { "freq7", "99k", 20000.0f },
        { "freq7", "12 k", 12000.0f },
        // A k means nothing elsewhere; signs and units are read as typed.
        { "gain2", "3k", 3.0f },
        { "gain2", "+3", 3.0f },
        { "gain2", "3", 3.0f },
        { "gain2", "-3.5 dB", -3.5f },
        { "gain2", "-3,5", -3.5f },
        { "gain2", "100", 18.0f },
        { "gain2", "1.2.3", 1.2f },
        { "output", "-40", -24.0f },
        { "q5", "1e3", 13.0f },
        { "q5", "0.71", 0.71f },
        { "q5", "0", 0.1f },
        { "tube4", "50%", 50.0f },
        { "tube4", "150 %", 100.0f },
        { "punch4", "-20 %", -20.0f },
        { "thresh1", "-12", -12.0f },
        // Slopes: by word, by dB/oct with halves to the even neighbour, or by the 1-based choice number.
        { "slope1", "brickwall", 4.0f },
        { "slope1", "Brick", 4.0f },
        { "slope1", "wall", 4.0f },
        { "slope1", " B", 4.0f },
        { "slope1", "12 dB/oct", 0.0f },
        { "slope1", "24", 1.0f },
        { "slope1", "18", 1.0f },
        { "slope1", "30", 1.0f },
        { "slope1", "36", 2.0f },
        { "slope1", "48", 3.0f },
        { "slope1", "6", 0.0f },
        { "slope1", "5", 3.0f },
        { "slope1", "2", 1.0f },
        { "slope1", "54", 3.0f },
        { "slope1", "55", 4.0f },
        { "slope1", "0", 0.0f },
        { "slope1", "-12", 0.0f },
        // Text that is not ASCII around the digits.
        { "freq3", juce::String::fromUTF8 ("2500 \xd0\x93\xd1\x86"), 2500.0f },
        { "gain2", juce::String::fromUTF8 ("3 \xe2\x82\xac"), 3.0f },
        { "gain2",
          juce::String::fromUTF8 ("\xe2\x88\x92"
                                  "3"),
          3.0f },
        // Huge numbers clamp to the range's ends.
        { "gain2", repeated ("9", 400), 18.0f },
        { "gain2", "-" + repeated ("9", 400), -18.0f },
        { "freq3", repeated ("9", 400) + "k", 20000.0f },
        { "slope1", repeated ("9", 400), 4.0f },
        { "slope1", "-" + repeated ("9", 400), 0.0f },
        { "gain2", "1e999", 18.0f },
    };

    for (const auto& c : cases)
    {
        // Shortened for the trace, as some texts hold 400 digits.
        SCOPED_TRACE (juce::String (c.id) + " '" + c.text.substring (0, 40) + "'");
        const auto parsed = parse (c.id, c.text);
        ASSERT_TRUE (parsed.ok);
        EXPECT_NEAR (parsed.value, c.expected, 1e-4f);
    }
}

TEST_F (ValueText, TextWithoutADigitGivesNoValue)
{
    // ASCII digits are what counts: 'nan' and 'inf' are not numbers here, and neither are
    // full-width digits or the sign for one half.
    const juce::String texts[] = { "",
                                   "   ",
                                   "abc",
                                   "-",
                                   "+.",
                                   "k",
                                   "nan",
                                   "inf",
                                   "-inf",
                                   juce::String::fromUTF8 ("\xef\xbc\x92\xef\xbc\x95"), // full-width digits
                                   juce::String::fromUTF8 ("\xc2\xbd") };
    for (const auto* id : { "freq3", "gain2", "q5", "tube4", "slope1", "output" })
        for (const auto& text : texts)
            EXPECT_FALSE (parse (id, text).ok) << id << " '" << text << "'";

    // A slope's word needs its first letter.
    EXPECT_FALSE (parse ("slope1", "x brickwall").ok);
    // The word has a meaning for slopes alone; a gain finds no digit in it.
    EXPECT_FALSE (parse ("gain2", "brickwall").ok);
}

TEST_F (ValueText, EveryParameterGetsAFiniteValueInItsRangeOrNone)
{
    // No exact result is fixed for these texts. They strain the parser with numbers that overflow
    // or underflow, signs in odd places and characters outside ASCII.
    const juce::String texts[] = { "",
                                   "0",
                                   "-0",
                                   "1k",
                                   "-1k",
                                   "+-3",
                                   "--5",
                                   "3-",
                                   "...",
                                   ".5.",
                                   "1e-999",
                                   "b",
                                   "wall",
                                   repeated ("9", 400),
                                   "-" + repeated ("9", 400) + "k",
                                   "0." + repeated ("0", 400) + "1",
                                   repeated ("1-", 300),
                                   juce::String::fromUTF8 ("\xf0\x9f\x8e\x9b 4 \xe2\x80\x8b k"),
                                   juce::String::fromUTF8 ("\xd9\xa3") };

    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        // Fatal, since the id and the range are read through this pointer.
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        const auto& range = ranged->getNormalisableRange();

        for (const auto& text : texts)
        {
            const auto parsed = parseValueText (id, *ranged, text);
            // Being refused is a valid answer for any of these texts.
            if (! parsed.ok)
                continue;
            EXPECT_TRUE (std::isfinite (parsed.value)) << id << " '" << text.substring (0, 30) << "'";
            EXPECT_GE (parsed.value, range.start) << id << " '" << text.substring (0, 30) << "'";
            EXPECT_LE (parsed.value, range.end) << id << " '" << text.substring (0, 30) << "'";
        }
    }
}
