/*
 * Turns pointer events over the page into parameter changes, selections and pen strokes. A press
 * works in design units, tries its targets in a fixed order and leaves at most one mode set:
 * rubbing, drawing a fit line, writing a doodle, lassoing, dragging bands or dragging a word.
 * Drags read that mode and measure from the values kept at the press. The release finishes the
 * mode, resets it and closes the gestures the press left open, so host gestures span the whole
 * drag. Cursor choice reads the same flags and hit areas, so state must be updated before the
 * cursor is.
 */
#include "editor/tarnwell_editor.h"

#include "editor/page_geometry.h"
#include "processor/tarnwell_processor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Distances are in design units, so they grow and shrink with the page.
constexpr float penPressMargin = 10.0f;
constexpr float penCursorMargin = 8.0f;
constexpr float lassoMargin = 6.0f;
constexpr float switchOnDistance = 3.0f;
constexpr float rubStep = 3.0f;
constexpr float doodleMinStep = 1.2f;
constexpr size_t maxDoodlePoints = 4000;

// Grown by d on every side; width and height never below 0.
juce::Rectangle<float> grown (juce::Rectangle<float> r, float d)
{
    return { r.getX() - d, r.getY() - d, std::max (0.0f, r.getWidth() + 2.0f * d),
             std::max (0.0f, r.getHeight() + 2.0f * d) };
}

float normalisedValueOf (juce::RangedAudioParameter* param)
{
    // The value is normalised, 0 to 1; a missing parameter reads as 0, so callers need no null
    // test.
    return param != nullptr ? param->getValue() : 0.0f;
}
} // namespace

void TarnwellEditor::mouseMove (const juce::MouseEvent& e)
{
    mouseOver = true;
    lastMousePos = toDesignPoint (e.position);
    // Set before updateMouseCursor, which reads hoverBand and lastMousePos rather than the event.
    hoverBand = hitTestBand (lastMousePos);
    updateMouseCursor();
}

void TarnwellEditor::mouseExit (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
    // lastMousePos stays as it was; with mouseOver false, the Alt pens are no longer chosen and
    // followPointerAtStart does not trust the old position.
    mouseOver = false;
    hoverBand = -1;
}

void TarnwellEditor::mouseDown (const juce::MouseEvent& e)
{
    // Runs ahead of every hit test. Commit is passed as true for every target but #preset.
    closeInlineEditor (inlineEditorTarget != "#preset");

    const auto p = toDesignPoint (e.position);
    lastMousePos = mouseDownPos = p;
    // Cleared before the early returns, so a drag after a press on the tips word, for example,
    // cannot move the band or word of an earlier press.
    dragParamId.clear();
    dragBand = -1;

    if (e.mods.isRightButtonDown())
    {
        rubbing = true;
        rubPath.assign (1, p);
        // The marks belong to one stroke, so they are cleared before its first rubAt.
        rubbedColumns.fill (false);
        rubbedBands.fill (false);
        updateMouseCursor();
        rubAt (p);
        repaint();
        return;
    }

    if (handleTourClick (p))
        return;

    if (tipsArea.contains (p))
    {
        startTour();
        repaint();
        return;
    }

    // Tested before the dots, so an Alt press on a dot draws instead of dragging the band.
    if (e.mods.isAltDown())
    {
        if (isInGraph (p))
        {
            drawingFitLine = true;
            fitLinePoints.clear();
            fitTargetSet.fill (false);
            addFitLinePoint (p);
        }
        else
        {
            writingDoodle = true;
            doodlePoints.assign (1, p);
        }
        updateMouseCursor();
        repaint();
        return;
    }

    // Provisional: the pens, preset box and header words are tested after it and win where they
    // overlap a dot. Each sets dragBand back to -1, or the next drag would move bands whose
    // gestures were never begun.
    dragBand = hitTestBand (p);
    lassoActive = false;

    for (const auto black : { false, true })
    {
        if (grown (black ? blackPenArea : bluePenArea, penPressMargin).contains (p))
        {
            // A null undo manager keeps the choice of pen out of any undo history.
            processor.parameters.state.setProperty ("pen", black ? "black" : "blue", nullptr);
            dragBand = -1;
            repaint();
            return;
        }
    }

    if (presetBoxArea.contains (p))
    {
        dragBand = -1;
        if (presetPrevArea.contains (p))
            stepPreset (-1);
        else if (presetNextArea.contains (p))
            stepPreset (+1);
        else
            showPresetMenu();
        repaint();
        return;
    }

    if (handleHeaderClick (p))
    {
        dragBand = -1;
        return;
    }

    if (dragBand >= 0)
    {
        if (e.mods.isShiftDown())
        {
            // With nothing selected, the focused band joins first: focus on 5 and a Shift press on
            // 2 selects both. When the pressed band is itself the focus this is skipped, since the
            // toggle below would switch it straight off again.
            if (getNumSelectedBands() == 0 && focusBand != dragBand && juce::isPositiveAndBelow (focusBand, numBands))
                selectedBands[(size_t)focusBand] = true;

            auto& flag = selectedBands[(size_t)dragBand];
            flag = ! flag;
            if (flag)
                focusBand = dragBand;

            // A Shift press only edits the selection; no gesture is open, so the drag that follows
            // must find no band.
            dragBand = -1;
            repaint();
            return;
        }

        // Pressing a band that is already selected keeps the whole group for the drag; any other
        // band replaces the selection.
        if (! selectedBands[(size_t)dragBand])
        {
            selectedBands.fill (false);
            selectedBands[(size_t)dragBand] = true;
        }
        focusBand = dragBand;

        if (e.mods.isCtrlDown())
            processor.soloBand.exchange (dragBand);

        // Drags compute from these start values, not the current ones, so rounding and clamping do
        // not add up from move to move.
        for (int i = 0; i < numBands; ++i)
        {
            if (! selectedBands[(size_t)i])
                continue;
            const auto band = processor.getBandSettings (i);
            dragStartFreq[(size_t)i] = band.freq;
            dragStartGainDb[(size_t)i] = band.gainDb;
            beginGesture (bandParamID ("freq", i));
            if (usesGain (band.type))
                beginGesture (bandParamID ("gain", i));
        }
        repaint();
        return;
    }

    for (int i = 0; i < numBands; ++i)
    {
        if (bandTypeWordAreas[(size_t)i].contains (p))
        {
            focusBand = i;
            repaint();
            showBandShapeMenu (i);
            return;
        }
    }

    for (int i = 0; i < numBands; ++i)
    {
        if (bandDynWordAreas[(size_t)i].contains (p))
        {
            const auto id = bandParamID ("dyn", i);
            // setParameterValue opens and closes its own gesture, so the release has nothing to
            // end here.
            if (auto* param = processor.parameters.getParameter (id))
                setParameterValue (id, param->getValue() > 0.5f ? 0.0f : 1.0f);
            focusBand = i;
            repaint();
            return;
        }
    }

    for (const auto& word : clickableWords)
    {
        if (word.area.contains (p))
        {
            if (word.band >= 0)
                focusBand = word.band;
            dragParamId = word.paramId;
            // Kept in normalised units, as the drag adds a normalised distance to it.
            dragStartValue = normalisedValueOf (processor.parameters.getParameter (dragParamId));
            beginGesture (dragParamId);
            repaint();
            return;
        }
    }

    if (isInGraph (p))
    {
        // Shift keeps the present selection, so the lasso adds to it.
        if (! e.mods.isShiftDown())
            selectedBands.fill (false);
        lassoActive = true;
        lassoArea = {};
        repaint();
    }
}

void TarnwellEditor::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = toDesignPoint (e.position);
    lastMousePos = p;

    if (drawingFitLine)
    {
        addFitLinePoint (p);
        repaint();
        return;
    }

    if (rubbing)
    {
        const auto q = rubPath.empty() ? p : rubPath.back();
        // Fills the gap a fast pointer leaves: 10 units give 3 rubs about 3.3 apart, 2 units give
        // one. Counting starts at 1 because q was rubbed already, and the last rub lands on p.
        const int steps = std::max (1, (int)std::floor (q.getDistanceFrom (p) / rubStep));
        for (int k = 1; k <= steps; ++k)
            rubAt (q + (p - q) * ((float)k / (float)steps));
        rubPath.push_back (p);
        repaint();
        return;
    }

    if (writingDoodle)
    {
        // Drops points that barely move. At the limit the stroke stays active but gains no more
        // points.
        if (doodlePoints.size() < maxDoodlePoints &&
            (doodlePoints.empty() || doodlePoints.back().getDistanceFrom (p) > doodleMinStep))
            doodlePoints.push_back (p);
        repaint();
        return;
    }

    if (lassoActive)
    {
        // Built from the smaller corner, so dragging up or left still gives a positive size: a
        // press at (300, 200) dragged to (250, 260) gives x 250, y 200, 50 by 60.
        lassoArea = { std::min (mouseDownPos.x, p.x), std::min (mouseDownPos.y, p.y), std::abs (p.x - mouseDownPos.x),
                      std::abs (p.y - mouseDownPos.y) };
        repaint();
        return;
    }

    if (dragBand >= 0)
    {
        // A plain click leaves a switched-off band off. Only the band under the press is switched
        // on, not the rest of the selection.
        if (! processor.getBandSettings (dragBand).on && p.getDistanceFrom (mouseDownPos) > switchOnDistance)
            setParameterValue (bandParamID ("on", dragBand), 1.0f);

        using namespace PageGeometry;
        // A ratio keeps the group's spacing in octaves: dragging from 100 to 200 Hz also takes a
        // band at 1000 Hz to 2000 Hz. Both ends are held inside the graph, as a dot can be pressed
        // from slightly outside it.
        const double ratio = xToFreq (juce::jlimit (graphLeft, graphRight, p.x)) /
                             xToFreq (juce::jlimit (graphLeft, graphRight, mouseDownPos.x));
        const double offset = yToGain (p.y) - yToGain (mouseDownPos.y);
        // 50 units up scales gains by 1.5, 50 down by 0.5, so +6 and -4 dB become +3 and -2. From
        // 100 units down the factor stays at 0 instead of turning the signs round.
        const double factor = std::max (0.0, 1.0 + ((double)mouseDownPos.y - (double)p.y) / 100.0);
        const bool scaleGains = e.mods.isCtrlDown() && getNumSelectedBands() > 1;

        for (int i = 0; i < numBands; ++i)
        {
            if (! selectedBands[(size_t)i])
                continue;
            const auto k = (size_t)i;
            setValueInOpenGesture (bandParamID ("freq", i), juce::jlimit (20.0, 20000.0, dragStartFreq[k] * ratio));

            if (usesGain (processor.getBandSettings (i).type))
            {
                const double start = dragStartGainDb[k];
                const double gain = scaleGains ? start * factor : start + offset;
                setValueInOpenGesture (bandParamID ("gain", i), juce::jlimit (-18.0, 18.0, gain));
            }
        }
        repaint();
        return;
    }

    if (dragParamId.isNotEmpty())
    {
        if (auto* param = processor.parameters.getParameter (dragParamId))
        {
            // Back in window pixels, so a word drags at the same speed at any page size. 30 pixels
            // up adds 0.1, or 0.02 with Shift; slope words add 0.3 and ignore Shift.
            const float d = (mouseDownPos.y - p.y) * scale;
            const float perUnit = dragParamId.startsWith ("slope") ? 100.0f : (e.mods.isShiftDown() ? 1500.0f : 300.0f);
            param->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, dragStartValue + d / perUnit));
            repaint();
        }
    }
}

void TarnwellEditor::mouseUp (const juce::MouseEvent& e)
{
    juce::ignoreUnused (e);
    // Ahead of the early return, so every release ends the Ctrl solo.
    processor.soloBand.exchange (-1);

    // A drawing press ends with its own finish, then the cursor and the page follow; it opened no gesture.
    if (rubbing || writingDoodle || drawingFitLine)
    {
        if (std::exchange (rubbing, false))
        {
            flattenRubbedRegion();
            rubPath.clear();
        }
        else if (std::exchange (writingDoodle, false))
        {
            storeDoodle();
            doodlePoints.clear();
        }
        else
        {
            drawingFitLine = false;
            fitBandsToDrawnLine();
            // Copied before the points are cleared, so the line can outlast its stroke, starting
            // at full alpha.
            fadingFitLine = fitLinePoints;
            fitLinePoints.clear();
            fadingFitLineAlpha = 1.0f;
        }
        // Needs the mode flags already cleared, or the drawing cursor would stay.
        updateMouseCursor();
        repaint();
        return;
    }

    if (lassoActive)
    {
        lassoActive = false;
        const auto box = grown (lassoArea, lassoMargin);
        for (int i = 0; i < numBands; ++i)
        {
            if (box.contains (bandPoint (i)))
            {
                // Only newly caught bands take the focus; of several, the highest index keeps it.
                if (! selectedBands[(size_t)i])
                    focusBand = i;
                selectedBands[(size_t)i] = true;
            }
        }
        lassoArea = {};
        repaint();
    }

    endAllGestures();
    dragBand = -1;
    dragParamId.clear();
}

bool TarnwellEditor::followPointerAtStart()
{
    // False leaves the constructor's countdown untouched, so ticks before the page shows use up
    // none of its checks.
    auto* peer = getPeer();
    if (peer == nullptr || ! isShowing())
        return false;

    // While the Standalone's window is placed, the framework can deliver a move measured against the window's
    // earlier place, which leaves a cursor chosen for some other spot (a written number) until the pointer moves.
    // Seen from the pointer's real position, such a move is undone by one at the right place.
    const auto screenPos = juce::Desktop::getMousePosition().toFloat();
    const auto* under = juce::Desktop::getInstance().findComponentAt (screenPos.roundToInt());
    // Something else lies under the pointer, or a button is held and a made-up move could disturb
    // the press. Either way the check counts as done.
    if ((under != this && ! isParentOf (under)) ||
        juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        return true;

    const auto designPos = toDesignPoint (getLocalPoint (nullptr, screenPos));
    if (mouseOver && lastMousePos.getDistanceFrom (designPos) < 0.5f)
        return true;

    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screenPos),
                            juce::ModifierKeys::getCurrentModifiersRealtime(), juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    // The event may find the page where it already was: the move is then not passed on.
    lastMousePos = designPos;
    // The same fields mouseMove sets, written here in case it was not called.
    mouseOver = true;
    hoverBand = hitTestBand (designPos);
    updateMouseCursor();
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
    return true;
}

void TarnwellEditor::updateMouseCursor()
{
    const auto p = lastMousePos;
    const auto& inkPen = penCursors[isBlackPen() ? 1 : 0];
    const auto& redPen = penCursors[2];

    const auto pointsAtControl = [this, p]
    {
        const auto inAny = [p] (const auto& areas)
        { return std::any_of (areas.begin(), areas.end(), [p] (const auto& a) { return a.contains (p); }); };

        if (inAny (bandTypeWordAreas) || inAny (bandDynWordAreas) || inAny (oversamplingAreas))
            return true;

        for (const auto& area :
             { slotAArea, slotBArea, copyArea, resetArea, presetBoxArea, bypassArea, sidechainArea, tipsArea })
            if (area.contains (p))
                return true;

        if (tourStep >= 0)
            for (const auto& area : { tourNextArea, tourBackArea, tourSkipArea, tourDontShowArea })
                if (area.contains (p))
                    return true;

        return grown (bluePenArea, penCursorMargin).contains (p) || grown (blackPenArea, penCursorMargin).contains (p);
    };

    // The order is the priority. A running stroke keeps its cursor while crossing dots, and Alt
    // comes before hovering because an Alt press draws even on a dot.
    if (rubbing)
        setMouseCursor (eraserCursor);
    else if (drawingFitLine)
        setMouseCursor (inkPen);
    else if (writingDoodle)
        setMouseCursor (redPen);
    else if (altKeyDown && mouseOver)
        setMouseCursor (isInGraph (p) ? inkPen : redPen);
    else if (hoverBand >= 0)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (std::any_of (clickableWords.begin(), clickableWords.end(),
                          [p] (const ClickableWord& w) { return w.area.contains (p); }))
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else if (pointsAtControl())
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

int TarnwellEditor::getNumSelectedBands() const
{
    return (int)std::count (selectedBands.begin(), selectedBands.end(), true);
}
