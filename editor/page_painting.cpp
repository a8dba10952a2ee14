/*
 * Draws parts of the page in design units and, in the same pass, records where the clickable words
 * lie, so a word and its area come from the same numbers. Areas go either into members such as
 * bypassArea, overwritten on each call, or onto the end of clickableWords. Parameter values are
 * read through rawValue whenever a method runs and are not changed here. paintHeader also calls
 * paintPresetBox; the other paint methods are independent of each other, except that the knob
 * covers ruled lines already drawn.
 */
#include "editor/tarnwell_editor.h"

#include "editor/clipped_drawing.h"
#include "editor/editor_palette.h"
#include "editor/hand_text_cache.h"
#include "editor/ink_primitives.h"
#include "editor/page_layout.h"
#include "editor/processor_readings.h"
#include "editor/written_values.h"
#include "processor/tarnwell_processor.h"

#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// An id the processor does not have gives nullptr and reads as 0: a switch shows as off, the input
// knob as 0 dB. The value is atomic, so another thread may write it meanwhile.
float rawValue (const TarnwellProcessor& processor, const char* id)
{
    if (const auto* raw = processor.parameters.getRawParameterValue (id))
        return raw->load();
    return 0.0f;
}

// A hand ring around a point: count points over turns of a full circle from a start angle, with the vertical
// radius growing evenly by a fraction towards the end.
std::vector<juce::Point<float>> ringPoints (float cx, float cy, float rx, float ry, int segments, float turns,
                                            float startAngle, float growth)
{
    std::vector<juce::Point<float>> points;
    points.reserve ((size_t)segments + 1);
    for (int j = 0; j <= segments; ++j)
    {
        // Runs from 0 to 1 inclusive, hence the extra point; segments must be above 0. With 1.1
        // turns the last tenth overlaps the start, and a growth of 0.06 takes a vertical radius of
        // 15 to 15.9, which sets the tail off from the first stroke.
        const auto t = (float)j / (float)segments;
        const auto angle = t * twoPi * turns + startAngle;
        points.emplace_back (cx + std::cos (angle) * rx, cy + std::sin (angle) * ry * (1.0f + growth * t));
    }
    return points;
}

// A straight line of points every step units from x, up to x + length, at height y.
std::vector<juce::Point<float>> underlinePoints (float x, float y, float step, float length)
{
    // The last point is the largest multiple of step within length: steps of 3 over 62 units end
    // at 60. The step must be above 0 or the loop does not end.
    std::vector<juce::Point<float>> points;
    for (float t = 0.0f; t <= length; t += step)
        points.emplace_back (x + t, y);
    return points;
}
} // namespace

void TarnwellEditor::paintRuledPage (juce::Graphics& g)
{
    g.setColour (ruledLineColour);
    for (float y = 78.0f; y < 770.0f; y += 40.0f)
        g.fillRect (juce::Rectangle<float> (0.0f, y - 0.6f, 980.0f, 1.4f));

    g.setColour (marginColour);
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 1.6f, 770.0f));
}

void TarnwellEditor::paintTitle (juce::Graphics& g, juce::Colour ink)
{
    drawHandText (g, "Quillory", 26.0f, 62.0f, 44.0f, ink, juce::Justification::left);
    drawHandText (g, "Quillory by Danvale", 956.0f, 752.0f, 16.0f, pencilColour.withAlpha (0.7f),
                  juce::Justification::right);
}

void TarnwellEditor::paintHeader (juce::Graphics& g, juce::Colour ink)
{
    // Output value.
    drawHandText (g, "output", 470.0f, 62.0f, 22.0f, pencilColour, juce::Justification::left);
    drawHandText (g, formatGainText (rawValue (processor, "output")), 535.0f, 62.0f, 26.0f, ink,
                  juce::Justification::left);
    // Appended rather than assigned, so the list has to be emptied before the page is painted
    // again.
    clickableWords.push_back ({ { 530.0f, 34.0f, 100.0f, 36.0f }, "output", -1 });

    // A/B switch.
    const auto slotB = processor.isSlotB();
    for (int i = 0; i < 2; ++i)
    {
        const auto x = 222.0f + 38.0f * (float)i;
        // True for A when slotB is false and for B when it is true, so exactly one letter gets the
        // ring.
        const auto active = (i == 1) == slotB;
        drawHandText (g, i == 0 ? "A" : "B", x, 61.0f, 28.0f, active ? ink : pencilColour.withAlpha (0.75f),
                      juce::Justification::horizontallyCentred);
        (i == 0 ? slotAArea : slotBArea) = { x - 15.0f, 32.0f, 30.0f, 36.0f };
        if (active)
            strokeInkWithin (g,
                             wobblePath (ringPoints (x, 51.0f, 14.0f, 15.0f, 50, 1.1f, 0.6f, 0.06f), i == 0 ? 61u : 62u,
                                         0.8f, false),
                             ink, 1.5f);
    }
    drawHandText (g, "/", 241.0f, 60.0f, 22.0f, pencilColour.withAlpha (0.6f),
                  juce::Justification::horizontallyCentred);

    // Copy, reset and sidechain.
    const auto font17 = handFont (17.0f);
    const auto armed = isResetArmed();
    const auto words = layoutHeaderWords (font17, slotB, armed);
    // The 290 here is the layout's copy area start, 286, plus 4 units of padding; change both
    // together.
    drawHandText (g, words.copyText, 290.0f, 60.0f, 17.0f, pencilColour, juce::Justification::left);
    copyArea = words.copyArea;
    drawHandText (g, words.resetText, words.resetX, 60.0f, 17.0f, armed ? ink : pencilColour,
                  juce::Justification::left);
    resetArea = words.resetArea;

    const auto sidechainOn = rawValue (processor, "sidechain") > 0.5f;
    drawHandText (g, "sidechain", words.sidechainX, 60.0f, 17.0f, sidechainOn ? ink : pencilColour,
                  juce::Justification::left);
    if (sidechainOn)
        strokeInkWithin (
            g,
            wobblePath (underlinePoints (words.sidechainX - 1.0f, 64.0f, 3.0f, words.sidechainWidth + 2.0f), 197u, 0.6f,
                        false),
            ink, 1.2f);
    sidechainArea = words.sidechainArea;

    // Bypass.
    const auto bypassOn = rawValue (processor, "bypass") > 0.5f;
    // Set before the oversampling row, which starts from this area's right edge: a wider "bypass"
    // moves the divider and all five choices.
    bypassArea = { 22.0f, 6.0f, textWidth (handFont (18.0f), "bypass") + 8.0f, 26.0f };
    drawHandText (g, "bypass", 26.0f, 25.0f, 18.0f, bypassOn ? redPenColour : pencilColour, juce::Justification::left);
    // The ellipse grows the area by 4 and 1, the bounds by 10 and 7, which leaves 6 units on every
    // side for line width and wobble. The chosen oversampling word keeps the same 6.
    if (bypassOn)
        drawWithin (g, bypassArea.expanded (10.0f, 7.0f),
                    [&] { drawSketchEllipse (g, bypassArea.expanded (4.0f, 1.0f), redPenColour, 160u); });

    // Oversampling.
    const auto x0 = bypassArea.getRight() + 22.0f;
    g.setColour (pencilColour.withAlpha (0.4f));
    g.fillRect (juce::Rectangle<float> (x0 - 12.0f, 10.0f, 1.0f, 18.0f));
    // Truncated and held to 0 to 4, so one word is marked whatever the value; 3 marks "8x".
    const auto chosen = juce::jlimit (0, 4, (int)rawValue (processor, "oversampling"));
    oversamplingAreas = layoutOversampling (font17, x0);
    for (int k = 0; k < 5; ++k)
    {
        const auto& area = oversamplingAreas[(size_t)k];
        drawHandText (g, oversamplingText (k), area.getX() + 4.0f, 25.0f, 17.0f,
                      k == chosen ? ink : pencilColour.withAlpha (0.75f), juce::Justification::left);
        if (k == chosen)
            drawWithin (g, area.expanded (8.0f, 6.0f),
                        [&] { drawSketchEllipse (g, area.expanded (2.0f, 0.0f), ink, 161u + (std::uint32_t)k); });
    }

    paintPresetBox (g, ink);

    // Pens.
    bluePenArea = { 700.0f, 14.0f, 110.0f, 22.0f };
    blackPenArea = { 830.0f, 14.0f, 110.0f, 22.0f };
    const auto black = isBlackPen();
    // The chosen pen's ring reaches 10 units beyond the icon at the sides and 7 above and below.
    drawWithin (g, bluePenArea.expanded (24.0f), [&] { drawPenIcon (g, bluePenArea, false, ! black); });
    drawWithin (g, blackPenArea.expanded (24.0f), [&] { drawPenIcon (g, blackPenArea, true, black); });
    drawHandText (g, "blue pen", bluePenArea.getCentreX(), 66.0f, 18.0f, pencilColour,
                  juce::Justification::horizontallyCentred);
    drawHandText (g, "black pen", blackPenArea.getCentreX(), 66.0f, 18.0f, pencilColour,
                  juce::Justification::horizontallyCentred);
}

void TarnwellEditor::paintPresetBox (juce::Graphics& g, juce::Colour ink)
{
    presetBoxArea = { 300.0f, 5.0f, 350.0f, 27.0f };
    // The arrows are placed from the box's right edge, next first and then prev 22 units to its
    // left, at x 626 and 604.
    presetNextArea = { presetBoxArea.getRight() - 24.0f, presetBoxArea.getY(), 24.0f, presetBoxArea.getHeight() };
    presetPrevArea = presetNextArea.translated (-22.0f, 0.0f);

    drawHandText (g, "preset", presetBoxArea.getX() - 8.0f, 25.0f, 17.0f, pencilColour, juce::Justification::right);

    g.setColour (pageColour);
    g.fillRect (presetBoxArea);
    const auto& box = presetBoxArea;
    strokeInkWithin (g,
                     wobblePath ({ box.getTopLeft(), box.getTopRight(), box.getBottomRight(), box.getBottomLeft(),
                                   box.getTopLeft().translated (0.6f, -1.0f) },
                                 150u, 0.5f, false),
                     pencilColour.withAlpha (0.7f), 1.1f);

    const auto presetName = currentPresetName (processor);
    auto text = presetName.isNotEmpty() ? presetName : juce::String ("no preset - click for the list");
    // Added before the width is measured, so the star counts when the text is shrunk to fit.
    if (processor.isModifiedFromLoadedPreset())
        text += " *";
    const auto colour = presetName.isNotEmpty() ? ink : pencilColour.withAlpha (0.7f);

    // The name starts 8 units into the box and should end 10 before the prev area: 604 - 300 - 18
    // = 286. A name 400 wide at height 21 is drawn at 21 * 286 / 400, about 15.
    const auto available = presetPrevArea.getX() - presetBoxArea.getX() - 18.0f;
    const auto height = presetNameHeight (textWidth (handFont (21.0f), text), available);
    drawHandText (g, text, presetBoxArea.getX() + 8.0f, 25.0f, height, colour, juce::Justification::left);

    for (int d : { -1, 1 })
    {
        // The sign mirrors the arrow: for -1 the middle point lies 3 left of the centre and both
        // ends 3 right, so it points left.
        const auto c = (d < 0 ? presetPrevArea : presetNextArea).getCentre();
        const auto fd = (float)d;
        strokeInkWithin (
            g,
            wobblePath ({ { c.x - 3.0f * fd, c.y - 6.0f }, { c.x + 3.0f * fd, c.y }, { c.x - 3.0f * fd, c.y + 6.0f } },
                        d < 0 ? 151u : 152u, 0.2f, false),
            pencilColour, 1.5f);
    }
}

void TarnwellEditor::paintInputKnob (juce::Graphics& g, juce::Colour ink)
{
    constexpr float cx = 37.5f, cy = 439.0f;
    const auto v = rawValue (processor, "input");

    // The disc hides the ruled line at 438 inside the knob, so the ruled page has to be painted
    // first.
    g.setColour (pageColour);
    fillEllipseWithin (g, { 24.5f, 426.0f, 26.0f, 26.0f });
    strokeInkWithin (g, wobblePath (ringPoints (cx, cy, 13.0f, 13.0f, 48, 1.06f, 1.1f, 0.0f), 190u, 0.6f, false), ink,
                     1.5f);

    constexpr float threeQuarterPi = juce::MathConstants<float>::pi * 0.75f;
    // Angles run clockwise from 12 o'clock, so the arc goes from -135 to 135 degrees and is open
    // at the bottom.
    juce::Path arc;
    arc.addCentredArc (cx, cy, 18.0f, 18.0f, 0.0f, -threeQuarterPi, threeQuarterPi, true);
    g.setColour (pencilColour.withAlpha (0.45f));
    drawWithin (g, arc.getBounds().expanded (2.0f),
                [&] {
                    g.strokePath (
                        arc, juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
                });
    g.fillRect (juce::Rectangle<float> (37.0f, 418.0f, 1.0f, 4.0f));

    // Maps -24 to 24 dB onto the arc: 0 dB points straight up, 12 dB gives 36 * 270 / 48 - 135 =
    // 67.5 degrees. The value is not limited here, so a different parameter range needs new
    // numbers.
    const auto a = (v + 24.0f) * (threeQuarterPi * 2.0f) / 48.0f - threeQuarterPi;
    // Sine for x and minus cosine for y, because the angle starts at the top and y grows
    // downwards.
    const juce::Point<float> tip{ cx + std::sin (a) * 10.5f, cy - std::cos (a) * 10.5f };
    const juce::Point<float> centre{ cx, cy };
    const auto base = centre + (tip - centre) * 0.15f;
    strokeInkWithin (g, wobblePath ({ base, tip }, 191u, 0.1f, false), ink, 2.0f);

    // Values that would round to zero lose their sign; 0.04 would otherwise read "+0.0 dB".
    const auto zero = std::abs (v) < 0.05f;
    const auto text = zero ? juce::String ("0.0 dB") : (v > 0.0f ? "+" : "") + juce::String (v, 1) + " dB";
    drawHandText (g, text, cx, 474.0f, 15.0f, zero ? pencilColour : ink, juce::Justification::horizontallyCentred);

    clickableWords.push_back ({ { 12.0f, 418.0f, 52.0f, 62.0f }, "input", -1 });
}

void TarnwellEditor::paintTipsWord (juce::Graphics& g)
{
    drawHandText (g, "tips", 26.0f, 752.0f, 16.0f, pencilColour.withAlpha (0.8f), juce::Justification::left);
    // Leaves 6 units on both sides of the word; the font height must match the 16 it is drawn
    // with.
    tipsArea = { 20.0f, 736.0f, textWidth (handFont (16.0f), "tips") + 12.0f, 22.0f };
}
