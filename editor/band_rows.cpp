/*
 * Writes one column of settings per band below the graph and records where each word landed, so
 * that the pointer handlers can find it. The type and dyn words go into arrays with one slot per
 * band, the other values into clickableWords. That list is only appended to here, so it has to be
 * emptied before each paint or old areas pile up. Lower rows are skipped when the band's type has
 * no such setting, and then no area is recorded either.
 */
#include "editor/tarnwell_editor.h"

#include "editor/clipped_drawing.h"
#include "editor/editor_palette.h"
#include "editor/ink_primitives.h"
#include "editor/page_layout.h"
#include "editor/written_values.h"
#include "processor/tarnwell_processor.h"

#include <cmath>

namespace
{
std::vector<juce::Point<float>> underline (float x, float y, float length)
{
    std::vector<juce::Point<float>> points;
    // Points come every 3 units, so the line can stop a little short: a length of 10 ends at 9.
    for (float t = 0.0f; t <= length; t += 3.0f)
        points.emplace_back (x + t, y);
    return points;
}

juce::String slopeText (const BandSettings& b)
{
    return b.brickwall ? juce::String ("brickwall") : juce::String (b.stages * 12) + " dB/oct";
}

juce::String signedWhole (int value)
{
    // Negative numbers bring their own sign and zero gets none: 40 gives "+40%", -25 gives "-25%".
    return (value > 0 ? "+" : "") + juce::String (value) + "%";
}
} // namespace

void TarnwellEditor::paintBandRows (juce::Graphics& g, const BandArray& bands, juce::Colour ink)
{
    const auto left = juce::Justification::left;
    const auto dynWidth = textWidth (handFont (19.0f), "dyn");
    const auto tubeWidth = textWidth (handFont (19.0f), "tube");
    const auto transWidth = textWidth (handFont (19.0f), "trans");

    for (int i = 0; i < numBands; ++i)
    {
        const auto& b = bands[(size_t)i];
        const auto s = processor.getBandSettings (i);
        // Columns are 124 units apart. A full-width area runs from X - 4 to X + 114 and the next
        // column's starts at X + 120, so neighbours do not overlap.
        const auto X = 82.0f + 124.0f * (float)i;
        const auto n = i + 1;
        const auto valueColour = b.on ? ink : pencilColour.withAlpha (0.6f);
        const auto titleColour = b.on ? ink : pencilColour.withAlpha (0.7f);

        const auto title = juce::String (n) + ". " + bandTypeName ((int)b.type);
        drawHandText (g, title, X, 472.0f, 22.0f, titleColour, left);
        const auto tw = handTextBoxWidth (title, 22.0f);
        // The band shape menu opens from this area, so it is set for off bands too.
        bandTypeWordAreas[(size_t)i] = { X - 2.0f, 446.0f, tw + 6.0f, 32.0f };

        // An off band has its title struck through, which takes the place of the underline for
        // focus or selection.
        if (! b.on)
        {
            strokeInkWithin (g,
                             wobblePath ({ { X - 2.0f, 464.0f }, { X + tw * 0.5f, 463.0f }, { X + tw + 3.0f, 462.0f } },
                                         30u + (std::uint32_t)i, 0.6f, false),
                             ink.withMultipliedAlpha (0.8f), 1.3f);
        }
        else if (i == focusBand || selectedBands[(size_t)i])
        {
            std::vector<juce::Point<float>> points;
            for (float t = 0.0f; t <= tw + 4.0f; t += 4.0f)
                points.emplace_back (X - 2.0f + t, 478.0f + 0.008f * t);
            strokeInkWithin (g, wobblePath (points, 50u + (std::uint32_t)i, 0.8f, false), ink, 1.6f);
        }

        drawHandText (g, formatFreqText (b.freq), X, 512.0f, 24.0f, valueColour, left);
        clickableWords.push_back ({ { X - 4.0f, 484.0f, 118.0f, 36.0f }, bandParamID ("freq", i), i });

        // Slope and gain share one row, since a cut shows its slope there. A type with neither
        // leaves the row blank.
        if (isCut (b.type))
        {
            drawHandText (g, slopeText (b), X, 552.0f, 22.0f, valueColour, left);
            clickableWords.push_back ({ { X - 4.0f, 524.0f, 118.0f, 36.0f }, bandParamID ("slope", i), i });
        }
        else if (usesGain (b.type))
        {
            // The gain is read from the stored settings and not from the bands passed in, so
            // dynamic gain added to those does not make the written value move.
            drawHandText (g, formatGainText (s.gainDb), X, 552.0f, 24.0f, valueColour, left);
            clickableWords.push_back ({ { X - 4.0f, 524.0f, 118.0f, 36.0f }, bandParamID ("gain", i), i });
        }

        if (b.type != BandType::tilt && ! b.brickwall)
        {
            drawHandText (g, "Q", X, 592.0f, 19.0f, pencilColour.withAlpha (0.8f), left);
            drawHandText (g, juce::String (b.q, 2), X + 16.0f, 592.0f, 24.0f, valueColour, left);
            clickableWords.push_back ({ { X - 4.0f, 564.0f, 118.0f, 36.0f }, bandParamID ("q", i), i });
        }

        // Cleared before the early exit; otherwise a band changed to a type without dynamics would
        // keep a clickable area where no word is drawn.
        bandDynWordAreas[(size_t)i] = {};
        if (! hasDetectorStages (b.type))
            continue;

        const auto labelColour = [&] (bool effectOn) { return effectOn ? ink : pencilColour.withAlpha (0.85f); };
        // A value is inked when both its effect and its band are on, while the label follows the
        // effect alone.
        const auto effectValueColour = [&] (bool effectOn)
        { return effectOn && b.on ? ink : pencilColour.withAlpha (0.7f); };

        // Dynamics: threshold, then the range it goes to.
        drawHandText (g, "dyn", X, 632.0f, 19.0f, labelColour (s.dyn), left);
        bandDynWordAreas[(size_t)i] = { X - 2.0f, 606.0f, dynWidth + 6.0f, 32.0f };
        if (s.dyn)
            strokeInkWithin (
                g, wobblePath (underline (X - 1.0f, 636.0f, dynWidth + 2.0f), 90u + (std::uint32_t)i, 0.6f, false), ink,
                1.2f);

        // The threshold, the arrow mark and the range follow each other by measured widths, so a
        // longer threshold text pushes the range to the right.
        const auto T = X + dynWidth + 6.0f;
        const auto threshText = juce::String (juce::roundToInt (s.threshDb));
        drawHandText (g, threshText, T, 632.0f, 22.0f, effectValueColour (s.dyn), left);
        const auto vw = handTextBoxWidth (threshText, 22.0f);
        drawHandText (g, juce::String::charToString ((juce::juce_wchar)0x00bb), T + vw + 4.0f, 632.0f, 19.0f,
                      labelColour (s.dyn), left);
        // The limit matches the one decimal shown: 0.04 prints as 0.0 and so gets no plus.
        const auto rangeText = (s.rangeDb > 0.04f ? "+" : "") + juce::String (s.rangeDb, 1);
        drawHandText (g, rangeText, T + vw + 16.0f, 632.0f, 22.0f, effectValueColour (s.dyn), left);
        clickableWords.push_back ({ { T - 2.0f, 604.0f, vw + 8.0f, 36.0f }, bandParamID ("thresh", i), i });
        clickableWords.push_back (
            { { T + vw + 12.0f, 604.0f, 124.0f - (vw + dynWidth + 26.0f), 36.0f }, bandParamID ("range", i), i });

        // Tube.
        const auto tubeOn = s.tube > 0.0005f;
        drawHandText (g, "tube", X, 672.0f, 19.0f, labelColour (tubeOn), left);
        if (tubeOn)
            strokeInkWithin (
                g, wobblePath (underline (X - 1.0f, 676.0f, tubeWidth + 2.0f), 95u + (std::uint32_t)i, 0.6f, false),
                ink, 1.2f);
        drawHandText (g, tubeOn ? juce::String (juce::roundToInt (s.tube * 100.0f)) + "%" : juce::String ("off"),
                      X + 38.0f, 672.0f, 22.0f, effectValueColour (tubeOn), left);
        clickableWords.push_back ({ { X - 4.0f, 644.0f, 118.0f, 36.0f }, bandParamID ("tube", i), i });

        // Transient emphasis.
        const auto punchOn = std::abs (s.punch) > 0.0005f;
        drawHandText (g, "trans", X, 712.0f, 19.0f, labelColour (punchOn), left);
        if (punchOn)
            strokeInkWithin (
                g, wobblePath (underline (X - 1.0f, 716.0f, transWidth + 2.0f), 100u + (std::uint32_t)i, 0.6f, false),
                ink, 1.2f);
        drawHandText (g, punchOn ? signedWhole (juce::roundToInt (s.punch * 100.0f)) : juce::String ("off"), X + 42.0f,
                      712.0f, 22.0f, effectValueColour (punchOn), left);
        clickableWords.push_back ({ { X - 4.0f, 684.0f, 118.0f, 36.0f }, bandParamID ("punch", i), i });
    }
}
