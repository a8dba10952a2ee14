/*
 * Forwards to private members of TarnwellEditor, so the tour tests can set a step, call the tour's
 * own methods and read the areas they click. Nothing is stored here: accessors returning a
 * reference write straight into the editor, the others hand out a copy. A test sets the step,
 * draws, then reads the card's areas.
 */
#pragma once

// Test-side view of the tour's private state.
#include "editor/tarnwell_editor.h"

struct TourProbe
{
    // -1 means no tour is showing and 0 is the first card. Writing here jumps to a card without
    // what startTour() does, such as rereading the stored "tourOff".
    static int& step (TarnwellEditor& e) { return e.tourStep; }
    static bool& dontShowAgain (TarnwellEditor& e) { return e.tourDontShowAgain; }
    static bool armedUnseen (const TarnwellEditor& e) { return e.tourArmedUnseen; }
    // Taken by value, so fetch it again after a redraw or step change.
    static juce::Rectangle<float> card (const TarnwellEditor& e) { return e.tourCardArea; }
    static juce::Rectangle<float> next (const TarnwellEditor& e) { return e.tourNextArea; }
    static juce::Rectangle<float> back (const TarnwellEditor& e) { return e.tourBackArea; }
    static juce::Rectangle<float> skip (const TarnwellEditor& e) { return e.tourSkipArea; }
    static juce::Rectangle<float> dontShow (const TarnwellEditor& e) { return e.tourDontShowArea; }

    static juce::Rectangle<float> target (const TarnwellEditor& e) { return e.getTourTargetArea(); }
    static void start (TarnwellEditor& e) { e.startTour(); }
    static void stop (TarnwellEditor& e) { e.stopTour(); }
    static bool click (TarnwellEditor& e, juce::Point<float> p) { return e.handleTourClick (p); }
    static void draw (TarnwellEditor& e, juce::Graphics& g) { e.drawTour (g); }

    // The page's hit areas, as painting would leave them.
    static std::vector<ClickableWord>& words (TarnwellEditor& e) { return e.clickableWords; }
    static juce::Rectangle<float>& typeWord (TarnwellEditor& e, int band) { return e.bandTypeWordAreas[(size_t)band]; }
    static juce::Rectangle<float>& presetBox (TarnwellEditor& e) { return e.presetBoxArea; }
    static juce::Rectangle<float>& slotA (TarnwellEditor& e) { return e.slotAArea; }
    static juce::Rectangle<float>& reset (TarnwellEditor& e) { return e.resetArea; }
    static juce::Rectangle<float>& bypass (TarnwellEditor& e) { return e.bypassArea; }
    static juce::Rectangle<float>& oversampling (TarnwellEditor& e, int i) { return e.oversamplingAreas[(size_t)i]; }
    static juce::Rectangle<float>& sidechain (TarnwellEditor& e) { return e.sidechainArea; }
    static juce::Rectangle<float>& bluePen (TarnwellEditor& e) { return e.bluePenArea; }
    static juce::Rectangle<float>& blackPen (TarnwellEditor& e) { return e.blackPenArea; }
    // Writable, so a test can place it without painting: with { 20, 736, 40, 22 } a press at (30,
    // 746) falls inside.
    static juce::Rectangle<float>& tips (TarnwellEditor& e) { return e.tipsArea; }
    // Bands count from 0 while parameter names count from 1: band 3 is the dot moved by "freq4"
    // and "gain4".
    static juce::Point<float> dot (const TarnwellEditor& e, int band) { return e.bandPoint (band); }
};
