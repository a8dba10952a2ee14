/*
 * Lets the painting tests put the editor into a chosen state and get the resulting page as an
 * image. The probe reads and writes editor fields directly, without mouse events, and asks for no
 * repaint, so a change shows at the next paint. PaintedPage owns a processor with its editor and
 * sets parameters by id, and setMixedBands fills such a page with varied bands.
 */
#pragma once

// Test-side view of what painting reads and writes.
#include "editor/hand_text_cache.h"
#include "editor/tarnwell_editor.h"
#include "processor/tarnwell_processor.h"

#include <array>
#include <vector>

struct PaintingProbe
{
    struct HeaderAreas
    {
        juce::Rectangle<float> slotA, slotB, copy, reset, sidechain, bypass, presetBox, presetPrev, presetNext, bluePen,
            blackPen, tips;
        std::array<juce::Rectangle<float>, 5> oversampling;
    };

    static HeaderAreas headerAreas (const TarnwellEditor& e)
    {
        // The values must follow the declaration order of HeaderAreas. They share one type, so two
        // swapped rectangles would still compile. The result is a copy and does not follow later
        // changes.
        return { e.slotAArea,    e.slotBArea,     e.copyArea,         e.resetArea,      e.sidechainArea,
                 e.bypassArea,   e.presetBoxArea, e.presetPrevArea,   e.presetNextArea, e.bluePenArea,
                 e.blackPenArea, e.tipsArea,      e.oversamplingAreas };
    }

    static const std::vector<ClickableWord>& words (const TarnwellEditor& e) { return e.clickableWords; }
    static juce::Rectangle<float> typeWordArea (const TarnwellEditor& e, int band)
    {
        return e.bandTypeWordAreas[(size_t)band];
    }
    static juce::Rectangle<float> dynWordArea (const TarnwellEditor& e, int band)
    {
        return e.bandDynWordAreas[(size_t)band];
    }

    static void setFocusBand (TarnwellEditor& e, int band) { e.focusBand = band; }
    static void setHoverBand (TarnwellEditor& e, int band) { e.hoverBand = band; }
    static void select (TarnwellEditor& e, int band, bool selected) { e.selectedBands[(size_t)band] = selected; }
    // Sets the flag along with the area. Passing an empty rectangle clears the box but leaves the
    // lasso active.
    static void setLasso (TarnwellEditor& e, juce::Rectangle<float> area)
    {
        e.lassoActive = true;
        e.lassoArea = area;
    }
    static void setRubPath (TarnwellEditor& e, std::vector<juce::Point<float>> path)
    {
        e.rubbing = true;
        e.rubPath = std::move (path);
    }
    static void setFitLine (TarnwellEditor& e, std::vector<juce::Point<float>> line)
    {
        e.fitLinePoints = std::move (line);
    }
    static void setDoodlePoints (TarnwellEditor& e, std::vector<juce::Point<float>> points)
    {
        e.doodlePoints = std::move (points);
    }
    // Stored doodles as parsed at the state's current stamp, so they are not parsed again.
    static void setStoredDoodles (TarnwellEditor& e, std::vector<DoodleStroke> strokes)
    {
        e.doodleCache = std::move (strokes);
        // The stamp is the v property of the Doodles child, so the strokes hold until that value
        // changes. Without such a child it is a void value.
        e.doodleCacheStamp = e.processor.parameters.state.getChildWithName ("Doodles").getProperty ("v");
    }
    static void hideTour (TarnwellEditor& e) { e.tourStep = -1; }
    static bool resetArmed (const TarnwellEditor& e) { return e.isResetArmed(); }
    static void armReset (TarnwellEditor& e)
    {
        // A counter reading of 0 is stored as 1, so an armed reset has a nonzero stamp.
        e.resetArmedAtMs = juce::jmax ((juce::uint32)1, juce::Time::getMillisecondCounter());
    }
    static juce::Typeface::Ptr handTypeface (const TarnwellEditor& e) { return e.handTypeface; }
    static void paint (TarnwellEditor& e, juce::Graphics& g) { e.paint (g); }
    static size_t cachedTextLines (const TarnwellEditor& e) { return e.handTextCache->size(); }
};

// A processor and its editor at the design size, with a fresh paint on demand.
struct PaintedPage
{
    TarnwellProcessor processor;
    // Declared after the processor because it is built from it; members are destroyed in reverse,
    // so the editor goes first.
    TarnwellEditor editor{ processor };

    PaintedPage()
    {
        PaintingProbe::hideTour (editor);
        editor.setSize (980, 770);
    }

    void set (const juce::String& id, float value)
    {
        auto* param = processor.parameters.getParameter (id);
        jassert (param != nullptr);
        // The host call takes a value from 0 to 1, so real units such as Hz or dB are converted
        // first.
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }

    // The band counts from 0. Frequency and gain are written even when left out, which resets them
    // to 1000 Hz and 0 dB; slope, Q and dynamics stay as they were.
    void setBand (int band, BandType type, bool on, float freq = 1000.0f, float gainDb = 0.0f)
    {
        set (bandParamID ("type", band), (float)(int)type);
        set (bandParamID ("on", band), on ? 1.0f : 0.0f);
        set (bandParamID ("freq", band), freq);
        set (bandParamID ("gain", band), gainDb);
    }

    void switchAllBandsOff()
    {
        for (int i = 0; i < numBands; ++i)
            set (bandParamID ("on", i), 0.0f);
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        // Draws the child components as well, unlike PaintingProbe::paint, which runs the editor's
        // own paint alone.
        editor.paintEntireComponent (g, false);
        return image;
    }
};

// Seven active bands of mixed shapes, with dynamics, tube and punch on the bells and shelves.
inline void setMixedBands (PaintedPage& page)
{
    page.setBand (0, BandType::lowCut, true, 40.0f);
    // Ids count from 1, so slope1 belongs to band 0. Slope 2 is written on the page as 36 dB/oct
    // and slope 4, used for the high cut, as brickwall.
    page.set ("slope1", 2.0f);
    page.setBand (1, BandType::lowShelf, true, 110.0f, 4.0f);
    page.set ("tube2", 50.0f);
    page.setBand (2, BandType::bell, true, 400.0f, -5.0f);
    page.set ("q3", 2.0f);
    page.set ("dyn3", 1.0f);
    page.set ("range3", -8.0f);
    page.setBand (3, BandType::bell, true, 1500.0f, 6.0f);
    page.set ("punch4", 60.0f);
    page.set ("tube4", 20.0f);
    page.setBand (4, BandType::notch, true, 4000.0f);
    page.set ("q5", 4.0f);
    page.setBand (5, BandType::highShelf, true, 8000.0f, 3.0f);
    page.set ("dyn6", 1.0f);
    page.set ("range6", 6.0f);
    page.set ("punch6", -80.0f);
    page.setBand (6, BandType::highCut, true, 16000.0f);
    page.set ("slope7", 4.0f);
}
