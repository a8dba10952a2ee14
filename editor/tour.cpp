/*
 * Runs the guided tour, a card drawn over the editor page with tourStep as its whole state: below
 * 0 it is off, otherwise it indexes tourSteps. drawTour finds the current target, has the card
 * laid out beside it and records the clickable areas as it paints. handleTourClick tests against
 * those recorded areas, so it relies on a paint having happened since the last step change. Clicks
 * and keys move tourStep and then repaint, which rebuilds the areas for the new step.
 */
#include "editor/tarnwell_editor.h"

#include "editor/editor_palette.h"
#include "editor/editor_settings.h"
#include "editor/ink_primitives.h"
#include "editor/tour_layout.h"
#include "editor/tour_steps.h"

namespace
{
// Sizes only the strip; the card's own rectangle comes from layoutTourCard, so the two widths must
// agree.
constexpr float cardWidth = 430.0f;
const juce::Colour cardColour{ 0xfffff2a8 };
const juce::Colour stripColour{ 0xffe9d77e };

juce::Rectangle<float> dotSquare (juce::Point<float> centre)
{
    return { centre.x - 15.0f, centre.y - 15.0f, 30.0f, 30.0f };
}

// Negative sizes become 0, which the card layout takes as an empty target: centred card, no ring.
juce::Rectangle<float> sizeAtLeastZero (float x, float y, float w, float h)
{
    return { x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h) };
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return juce::GlyphArrangement::getStringWidth (font, text);
}

void writeTourOff (bool off)
{
    const auto settings = openSettingsFile();
    settings->setValue ("tourOff", off);
    // Writes to disk at once, so the choice holds however the tour ends.
    settings->saveIfNeeded();
}
} // namespace

// Settles an armed tour the first time the page is really visible. Until there is a peer and the
// page is not hidden it changes nothing, so a later call can still decide.
void TarnwellEditor::keepTourOnceOnScreen (bool pageHidden)
{
    if (! tourArmedUnseen || getPeer() == nullptr || pageHidden)
        return;

    tourArmedUnseen = false;
    if (tourStartedThisProcess)
        tourStep = -1; // another editor of the process showed it first
    else
        tourStartedThisProcess = true;
}

void TarnwellEditor::startTour()
{
    closeInlineEditor (false);
    // Disarmed so that a later keepTourOnceOnScreen cannot end a tour started here.
    tourArmedUnseen = false;
    tourStep = 0;
    tourDontShowAgain = isTourSwitchedOff();
    // The keys only reach keyPressed with focus, and JUCE expects a component to be showing when
    // it grabs it.
    if (isShowing())
        grabKeyboardFocus();
    repaint();
}

void TarnwellEditor::stopTour()
{
    tourStep = -1;
    repaint();
}

// The case numbers are indices into tourSteps, so reordering the steps means reordering these too.
// Step 0 falls to the default, whose empty area gives a centred card without ring or arrow.
juce::Rectangle<float> TarnwellEditor::getTourTargetArea() const
{
    switch (tourStep)
    {
        case 1: return dotSquare (bandPoint (3));
        case 2: return dotSquare (bandPoint (2));
        case 3: return bandTypeWordAreas[2];
        case 4:
            for (const auto& word : clickableWords)
                if (word.paramId == "freq3")
                    return word.area;
            // Without a matching word the step still shows, just with nothing to point at.
            return {};
        case 5: return { 326.0f, 608.0f, 112.0f, 112.0f };
        case 6:
        {
            const auto u = dotSquare (bandPoint (3)).getUnion (dotSquare (bandPoint (4)));
            // Widens the pair by 16 at each side and 10 above and below; two dots at the same
            // point would give 62 by 50.
            return sizeAtLeastZero (u.getX() - 16.0f, u.getY() - 10.0f, u.getWidth() + 32.0f, u.getHeight() + 20.0f);
        }
        case 7: return { 560.0f, 110.0f, 220.0f, 90.0f };
        case 8: return { 300.0f, 280.0f, 200.0f, 80.0f };
        case 9: return presetBoxArea;
        case 10: return slotAArea.getUnion (resetArea);
        case 11: return bypassArea.getUnion (oversamplingAreas.back());
        case 12: return { 14.0f, 340.0f, 48.0f, 140.0f };
        case 13: return sidechainArea;
        case 14:
        {
            const auto u = bluePenArea.getUnion (blackPenArea);
            // Spans from the pens' top down to y = 70: a top at 20 gives a height of 50, while a
            // top at 70 or lower gives an empty area.
            return sizeAtLeastZero (u.getX(), juce::jmin (70.0f, u.getY()), u.getWidth(), 70.0f - u.getY());
        }
        case 15: return tipsArea;
        default: return {};
    }
}

void TarnwellEditor::drawTour (juce::Graphics& g)
{
    if (tourStep < 0)
        return;

    // Clamped so that a step past the end shows the last card instead of reading outside the
    // array.
    const auto& row = tourSteps[(size_t)juce::jmin (tourStep, numTourSteps() - 1)];
    const auto ink = inkColour();
    const auto layout = layoutTourCard (getTourTargetArea());
    const auto card = layout.card;
    tourCardArea = card;
    const auto X = card.getX(), Y = card.getY();

    if (layout.pointsAtTarget)
    {
        // Added to a different base for each stroke, so steps up to 15 use 300 to 315, 320 to 335
        // and 340 to 355, clear of the fixed 360 to 362 below. A repaint of the same step passes
        // the same numbers.
        const auto step = (std::uint32_t)tourStep;
        strokeInk (g, wobblePath (tourRingPoints (layout.ringBox), step + 300u, 0.8f, false), redPenColour, 1.7f);
        const auto shaft = tourArrowShaft (layout);
        strokeInk (g, wobblePath (shaft, step + 320u, 0.6f, false), redPenColour, 1.7f);
        strokeInk (g, wobblePath (tourArrowHead (shaft), step + 340u, 0.2f, false), redPenColour, 1.8f);
    }

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x1a));
    g.fillRoundedRectangle (card.translated (3.0f, 4.0f), 3.0f);
    g.setColour (cardColour);
    g.fillRoundedRectangle (card, 3.0f);
    g.setColour (stripColour);
    g.fillRect (juce::Rectangle<float> (X, Y, cardWidth, 16.0f));
    g.setColour (pencilColour.withAlpha ((juce::uint8)0x59));
    g.drawRoundedRectangle (card, 3.0f, 0.8f);

    drawHandText (g, juce::String::fromUTF8 (row.title), X + 18.0f, Y + 40.0f, 23.0f, ink, juce::Justification::left);
    drawHandText (g, juce::String (tourStep + 1) + " / " + juce::String (numTourSteps()), X + 414.0f, Y + 38.0f, 15.0f,
                  pencilColour.withAlpha ((juce::uint8)0xcc), juce::Justification::right);

    g.setFont (handFont (17.5f));
    g.setColour (pencilColour.darker (0.4f));
    // 394 is the 430 card width less a margin of 18 on both sides.
    g.drawMultiLineText (juce::String::fromUTF8 (row.body), juce::roundToInt (X + 18.0f), juce::roundToInt (Y + 64.0f),
                         394, juce::Justification::left, 2.0f);

    const auto lastStep = tourStep >= numTourSteps() - 1;
    const auto b = Y + 154.0f;

    // Emptied first because an empty rectangle contains no point: the last card has no skip link,
    // and the area from the step before must not stay clickable.
    tourSkipArea = {};
    if (! lastStep)
    {
        const juce::String skip ("skip the tour");
        drawHandText (g, skip, X + 18.0f, b, 16.0f, pencilColour, juce::Justification::left);
        tourSkipArea = { X + 12.0f, b - 18.0f, textWidth (handFont (16.0f), skip) + 12.0f, 24.0f };
    }

    // The box is 13 high, so its lower edge rests on the text baseline b.
    const auto bx = X + 130.0f, by = b - 13.0f;
    strokeInk (g,
               wobblePath ({ { bx, by },
                             { bx + 13.0f, by },
                             { bx + 13.0f, by + 13.0f },
                             { bx, by + 13.0f },
                             { bx + 0.5f, by - 0.8f } },
                           360u, 0.3f, false),
               pencilColour, 1.1f);
    if (tourDontShowAgain)
        strokeInk (g,
                   wobblePath ({ { bx + 2.0f, by + 6.5f }, { bx + 5.5f, by + 11.0f }, { bx + 16.0f, by - 4.0f } }, 361u,
                               0.2f, false),
                   ink, 1.8f);

    const juce::String label ("don't show me again");
    drawHandText (g, label, bx + 20.0f, b, 16.0f, tourDontShowAgain ? ink : pencilColour, juce::Justification::left);
    tourDontShowArea = { bx - 4.0f, by - 6.0f, textWidth (handFont (16.0f), label) + 32.0f, 25.0f };

    const juce::String next (lastStep ? "done" : "next");
    const auto w = textWidth (handFont (19.0f), next);
    // The word ends at X + 414, in line with the step counter above, and the area reaches 6
    // further on both sides.
    tourNextArea = { X + 408.0f - w, b - 19.0f, w + 12.0f, 26.0f };
    drawHandText (g, next, tourNextArea.getX() + 6.0f, b, 19.0f, ink, juce::Justification::left);
    std::vector<juce::Point<float>> underline;
    // A point every 3 units; a word 30 wide gives 11 points, from 0 to 30.
    for (float t = 0.0f; t <= w + 2.0f; t += 3.0f)
        underline.emplace_back (tourNextArea.getX() + 5.0f + t, b + 4.0f);
    strokeInk (g, wobblePath (underline, 362u, 0.5f, false), ink, 1.3f);

    tourBackArea = {};
    if (tourStep > 0)
    {
        const juce::String back ("back");
        const auto bw = textWidth (handFont (17.0f), back);
        // Placed from the next button's left edge, leaving a gap of 12, so it shifts as that
        // word's width changes.
        tourBackArea = { tourNextArea.getX() - bw - 24.0f, b - 18.0f, bw + 12.0f, 24.0f };
        drawHandText (g, back, tourBackArea.getX() + 6.0f, b, 17.0f, pencilColour, juce::Justification::left);
    }
}

bool TarnwellEditor::handleTourClick (juce::Point<float> p)
{
    // The step is tested first because the areas keep their last values once the tour is off.
    if (tourStep < 0 || ! tourCardArea.contains (p))
        return false;

    if (tourDontShowArea.contains (p))
    {
        tourDontShowAgain = ! tourDontShowAgain;
        writeTourOff (tourDontShowAgain);
    }
    else if (tourNextArea.contains (p))
    {
        if (tourStep >= numTourSteps() - 1)
            stopTour();
        else
            ++tourStep;
    }
    else if (tourBackArea.contains (p))
    {
        tourStep = juce::jmax (0, tourStep - 1);
    }
    else if (tourSkipArea.contains (p))
    {
        stopTour();
    }

    // Reached even when no control was hit: a click anywhere on the card is used up and does not
    // act on the page beneath.
    repaint();
    return true;
}

bool TarnwellEditor::keyPressed (const juce::KeyPress& key)
{
    if (tourStep < 0)
        return false;

    const auto mods = key.getModifiers();
    // Returning false leaves the key unused, so shortcuts with these modifiers can be handled
    // elsewhere.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey)
    {
        tourStep = -1;
    }
    else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey || code == juce::KeyPress::rightKey)
    {
        if (tourStep >= numTourSteps() - 1)
            stopTour();
        else
            ++tourStep;
    }
    else if (code == juce::KeyPress::leftKey)
    {
        // On the first card this stays at 0, yet the key still counts as handled.
        tourStep = juce::jmax (0, tourStep - 1);
    }
    else
    {
        return false;
    }

    repaint();
    return true;
}
