/*
 * Builds a fixed table of the plug-in's parameters for tests to compare against. An ordered list
 * of ids is turned into full entries, with names, ranges and defaults taken from the id's stem and
 * band digit. Each entry converts between real and normalised values by its kind. The table is
 * built on the first call and shared by reference afterwards.
 */
#pragma once

// The host-visible parameters as they must be, written out independently of the plug-in's code.
#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

// The table fills entries by position in braces, so the order of the fields matters.
struct ExpectedParameter
{
    enum class Kind
    {
        boolean,
        choice,
        linear,
        frequency,
        quality
    };

    juce::String id;
    juce::String name;
    Kind kind;
    // In the table a step of 0 marks the continuous kinds, frequency and quality.
    float minimum = 0.0f, maximum = 1.0f, step = 0.0f;
    float defaultValue = 0.0f; // own units; the index for a choice, 0 or 1 for a bool
    juce::String label;
    juce::StringArray choices;

    // The normalised value of a real one, by the mapping each kind must have.
    double normalise (double v) const
    {
        // Values are not clamped, so callers pass them within the range; a quality below 0.1 would
        // give no number at all.
        switch (kind)
        {
            case Kind::boolean: return v;
            // Index 3 of eight choices gives 3 / 7. A choice needs at least two entries, or this
            // divides by zero.
            case Kind::choice: return v / (choices.size() - 1);
            // A gain of 5 dB on -18 to 18 gives 23 / 36, about 0.639.
            case Kind::linear: return (v - minimum) / (maximum - minimum);
            // Logarithmic over three decades, 20 Hz to 20 kHz, with the limits written in rather
            // than read from the fields: 1047.15 Hz gives about 0.573.
            case Kind::frequency: return std::log (v / 20.0) / std::log (1000.0);
            case Kind::quality:
            {
                // The exponent, about 0.232, is chosen so that a quality of 1 lands on 0.5,
                // because (1 - 0.1) / 17.9 is the base of the logarithm. The default of 0.8 then
                // gives about 0.47.
                const double skew = std::log (0.5) / std::log (0.9 / 17.9);
                return std::pow ((v - 0.1) / 17.9, skew);
            }
        }
        return 0.0;
    }

    // The real value of a normalised one, by the same mapping.
    double denormalise (double x) const
    {
        switch (kind)
        {
            case Kind::boolean: return x;
            // The result is not rounded, so a value between two choices gives a fractional index.
            case Kind::choice: return x * (choices.size() - 1);
            case Kind::linear: return minimum + x * (maximum - minimum);
            case Kind::frequency: return 20.0 * std::pow (1000.0, x);
            case Kind::quality:
            {
                const double skew = std::log (0.5) / std::log (0.9 / 17.9);
                // Undoes the power with its reciprocal: 0.5 returns to 0.9 / 17.9 and so to a
                // quality of 1.
                return 0.1 + 17.9 * std::pow (x, 1.0 / skew);
            }
        }
        return 0.0;
    }
};

inline const std::vector<ExpectedParameter>& expectedParameters()
{
    // A function-local static is initialised once, even when several threads make the first call.
    static const std::vector<ExpectedParameter> list = []
    {
        using Kind = ExpectedParameter::Kind;
        // The sequence is part of the expectation, as the result keeps it. It holds 82 ids, eleven
        // for each of seven bands and five global ones, and a band's ids are not all together:
        // type1 and gain1 come long after on1.
        const char* const order[] = { "on1",     "freq1",   "slope1",       "q1",     "on2",      "freq2",  "gain2",
                                      "q2",      "on3",     "freq3",        "gain3",  "q3",       "on4",    "freq4",
                                      "gain4",   "q4",      "on5",          "freq5",  "gain5",    "q5",     "on6",
                                      "freq6",   "gain6",   "q6",           "on7",    "freq7",    "slope7", "q7",
                                      "dyn2",    "thresh2", "range2",       "tube2",  "punch2",   "dyn3",   "thresh3",
                                      "range3",  "tube3",   "punch3",       "dyn4",   "thresh4",  "range4", "tube4",
                                      "punch4",  "dyn5",    "thresh5",      "range5", "tube5",    "punch5", "dyn6",
                                      "thresh6", "range6",  "tube6",        "punch6", "output",   "type1",  "gain1",
                                      "dyn1",    "thresh1", "range1",       "tube1",  "punch1",   "type2",  "slope2",
                                      "type3",   "slope3",  "type4",        "slope4", "type5",    "slope5", "type6",
                                      "slope6",  "type7",   "gain7",        "dyn7",   "thresh7",  "range7", "tube7",
                                      "punch7",  "bypass",  "oversampling", "input",  "sidechain" };

        // Band defaults, indexed by band number minus one: index 4 is band 5, on, at 1047.15 Hz, a
        // bell.
        const bool on[] = { false, true, true, true, true, true, false };
        const float freq[] = { 22.37f, 57.47f, 149.88f, 411.0f, 1047.15f, 3611.58f, 18000.0f };
        // Indices into the shapes below: band 1 is a low cut, band 2 a low shelf, band 6 a high
        // shelf and band 7 a high cut.
        const int type[] = { 3, 1, 0, 0, 0, 2, 4 };
        const int slope[] = { 0, 0, 0, 0, 0, 0, 1 };
        const float thresh[] = { -24.0f, 0.0f, -35.1f, -32.3f, -23.7f, -24.0f, -24.0f };
        const float range[] = { -6.0f, -7.4f, -6.0f, 1.9f, -7.5f, -6.0f, -6.0f };
        // The position of a text is the value of its choice, so reordering would change what the
        // defaults and normalised values mean.
        const juce::StringArray shapes{ "bell",     "low shelf", "high shelf", "low cut",
                                        "high cut", "notch",     "band pass",  "tilt" };
        const juce::StringArray slopes{ "12 dB/oct", "24 dB/oct", "36 dB/oct", "48 dB/oct", "brickwall" };

        auto make = [&] (const juce::String& id) -> ExpectedParameter
        {
            // Ids without a band digit are settled first, because the last character of such an id
            // would give an index outside the band tables.
            if (id == "output")
                return { id, "Output", Kind::linear, -24, 24, 0.01f, 0, "dB", {} };
            if (id == "input")
                return { id, "Input", Kind::linear, -24, 24, 0.01f, 0, "dB", {} };
            if (id == "bypass")
                return { id, "Bypass", Kind::boolean, 0, 1, 1, 0, "", {} };
            if (id == "sidechain")
                return { id, "Sidechain", Kind::boolean, 0, 1, 1, 0, "", {} };
            if (id == "oversampling")
                return { id, "Oversampling", Kind::choice, 0, 4, 1, 0, "", { "1x", "2x", "4x", "8x", "16x" } };

            // For "thresh2" the stem is "thresh", b is 1 and the prefix is "Band 2 ", giving the
            // name "Band 2 Dyn Threshold" and a default of 0 dB.
            const auto stem = id.trimCharactersAtEnd ("1234567");
            const int b = id.getLastCharacter() - '1';
            const auto prefix = "Band " + juce::String (b + 1) + " ";
            if (stem == "on")
                return { id, prefix + "On", Kind::boolean, 0, 1, 1, on[b] ? 1.0f : 0.0f, "", {} };
            if (stem == "freq")
                return { id, prefix + "Freq", Kind::frequency, 20, 20000, 0, freq[b], "Hz", {} };
            if (stem == "gain")
                return { id, prefix + "Gain", Kind::linear, -18, 18, 0.01f, 0, "dB", {} };
            if (stem == "q")
                return { id, prefix + "Q", Kind::quality, 0.1f, 18, 0, 0.8f, "", {} };
            // Id and visible name differ here, as they do for "punch", which the host sees as
            // "Transient".
            if (stem == "type")
                return { id, prefix + "Shape", Kind::choice, 0, 7, 1, (float)type[b], "", shapes };
            if (stem == "slope")
                return { id, prefix + "Slope", Kind::choice, 0, 4, 1, (float)slope[b], "", slopes };
            if (stem == "dyn")
                return { id, prefix + "Dynamic", Kind::boolean, 0, 1, 1, 0, "", {} };
            if (stem == "thresh")
                return { id, prefix + "Dyn Threshold", Kind::linear, -60, 0, 0.1f, thresh[b], "dB", {} };
            if (stem == "range")
                return { id, prefix + "Dyn Range", Kind::linear, -18, 18, 0.1f, range[b], "dB", {} };
            if (stem == "tube")
                return { id, prefix + "Tube", Kind::linear, 0, 100, 0.1f, 0, "%", {} };
            if (stem == "punch")
                return { id, prefix + "Transient", Kind::linear, -100, 100, 0.1f, 0, "%", {} };
            // Reached by an id with an unknown stem: it asserts in a debug build and yields an
            // empty entry otherwise.
            jassertfalse;
            return {};
        };

        std::vector<ExpectedParameter> result;
        for (const auto* id : order)
            result.push_back (make (id));
        return result;
    }();
    return list;
}
