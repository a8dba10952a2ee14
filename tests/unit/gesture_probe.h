/*
 * Runs the page editor inside a test with no real window or pointer. The fixture writes seven
 * bands to a processor, opens an editor on it and paints once into an image, since the words and
 * hit areas that tests aim at come from the last paint. Mouse converts design points to window
 * points and calls the editor's handlers directly; GestureProbe then reads or sets the editor's
 * state, and HostView checks the parameter events of the same processor. Repaint after anything
 * that moves or rewrites a word, and drop the Mouse before the editor it refers to.
 */
#pragma once

// Test-side view of the editor's pointer state, synthetic mouse events and a record of what a host sees.
#include "editor_inspector.h"
#include "mouse_events.h"
#include "parameter_edit_log.h"

#include "editor/page_geometry.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Accessors that return a plain reference let a test overwrite the state, those that return a
// const reference or a value only read it. The references point into the editor, so do not keep
// one across openEditor or closeEditor.
struct GestureProbe
{
    static void paint (TarnwellEditor& e)
    {
        // The picture is thrown away; the paint is run for the areas and words it leaves behind.
        // The image takes the editor's size, so setSize has to come first.
        juce::Image image (juce::Image::ARGB, e.getWidth(), e.getHeight(), true);
        juce::Graphics g (image);
        e.paintEntireComponent (g, false);
    }

    static std::array<bool, numBands>& selected (TarnwellEditor& e) { return e.selectedBands; }
    static int& focusBand (TarnwellEditor& e) { return e.focusBand; }
    static int hoverBand (const TarnwellEditor& e) { return e.hoverBand; }
    static int dragBand (const TarnwellEditor& e) { return e.dragBand; }
    static const juce::String& dragParamId (const TarnwellEditor& e) { return e.dragParamId; }
    static const juce::StringArray& openGestures (const TarnwellEditor& e) { return e.gestureParamIds; }
    static bool mouseOver (const TarnwellEditor& e) { return e.mouseOver; }
    static bool lassoActive (const TarnwellEditor& e) { return e.lassoActive; }
    static juce::Rectangle<float> lassoArea (const TarnwellEditor& e) { return e.lassoArea; }
    static bool rubbing (const TarnwellEditor& e) { return e.rubbing; }
    static bool writingDoodle (const TarnwellEditor& e) { return e.writingDoodle; }
    static bool drawingFitLine (const TarnwellEditor& e) { return e.drawingFitLine; }
    static const std::vector<juce::Point<float>>& doodlePoints (const TarnwellEditor& e) { return e.doodlePoints; }
    static const std::vector<juce::Point<float>>& rubPath (const TarnwellEditor& e) { return e.rubPath; }
    static float fadingFitLineAlpha (const TarnwellEditor& e) { return e.fadingFitLineAlpha; }
    static int& tourStep (TarnwellEditor& e) { return e.tourStep; }
    // Runs one timer step at once, so a test need not wait for a message loop.
    static void tick (TarnwellEditor& e) { e.timerCallback(); }
    static juce::Rectangle<float> tourCardArea (const TarnwellEditor& e) { return e.tourCardArea; }
    static bool& altKeyDown (TarnwellEditor& e) { return e.altKeyDown; }
    static void updateCursor (TarnwellEditor& e) { e.updateMouseCursor(); }
    static const juce::MouseCursor& penCursor (const TarnwellEditor& e, int i) { return e.penCursors[(size_t)i]; }
    static const juce::MouseCursor& eraserCursor (const TarnwellEditor& e) { return e.eraserCursor; }
    static int numSelected (const TarnwellEditor& e) { return e.getNumSelectedBands(); }
    static bool isResetArmed (const TarnwellEditor& e) { return e.isResetArmed(); }
    // The editor keeps the function, so whatever it captures must live for as long as the editor
    // may ask for the time.
    static void setClock (TarnwellEditor& e, std::function<juce::uint32()> clock)
    {
        e.millisecondClock = std::move (clock);
    }
    // Takes the value in the parameter's own units, such as dB, not normalised.
    static void setParameterValue (TarnwellEditor& e, const juce::String& id, float plain)
    {
        e.setParameterValue (id, plain);
    }
    static void beginGesture (TarnwellEditor& e, const juce::String& id) { e.beginGesture (id); }
    static void endAllGestures (TarnwellEditor& e) { e.endAllGestures(); }

    // Writable, so a test can plant a word of its own in place of the painted ones.
    static std::vector<ClickableWord>& words (TarnwellEditor& e) { return e.clickableWords; }

    // A hit area by the name the page writes.
    static juce::Rectangle<float>& area (TarnwellEditor& e, const juce::String& name)
    {
        if (name == "A")
            return e.slotAArea;
        if (name == "B")
            return e.slotBArea;
        if (name == "copy")
            return e.copyArea;
        if (name == "reset")
            return e.resetArea;
        if (name == "bypass")
            return e.bypassArea;
        if (name == "sidechain")
            return e.sidechainArea;
        if (name == "blue pen")
            return e.bluePenArea;
        if (name == "black pen")
            return e.blackPenArea;
        if (name == "preset")
            return e.presetBoxArea;
        if (name == "prev")
            return e.presetPrevArea;
        if (name == "next")
            return e.presetNextArea;
        if (name == "tips")
            return e.tipsArea;
        // The names are powers of two: "8x" matches at k = 3 and gives the fourth area.
        for (int k = 0; k < 5; ++k)
            if (name == juce::String (1 << k) + "x")
                return e.oversamplingAreas[(size_t)k];
        // The number in the name counts from 1, so "dyn4" is index 3.
        if (name.startsWith ("shape"))
            return e.bandTypeWordAreas[(size_t)name.getTrailingIntValue() - 1];
        if (name.startsWith ("dyn"))
            return e.bandDynWordAreas[(size_t)name.getTrailingIntValue() - 1];
        // Marks the test as failed but lets it run on. The static gives the returned reference
        // something to refer to after the call.
        ADD_FAILURE() << "no area " << name;
        static juce::Rectangle<float> none;
        return none;
    }

    // The first written word for a parameter, from the last paint.
    static juce::Rectangle<float> wordArea (TarnwellEditor& e, const juce::String& paramId)
    {
        for (const auto& w : e.clickableWords)
            if (w.paramId == paramId)
                return w.area;
        // The test fails but continues with an empty rectangle, whose centre is (0, 0).
        ADD_FAILURE() << "no word " << paramId;
        return {};
    }
};

// Synthetic mouse events at design points, sent to the editor's handlers the way the framework sends them.
struct Mouse
{
    TarnwellEditor& editor;
    // In window pixels, not design units. Drags and releases report it as the point where the
    // press began.
    juce::Point<float> downPos;
    // The click count put into each event; it is 2 only during the second half of doubleClick.
    int clicks = 1;

    // In an editor of 1000 by 500 the scale is 0.64935 and offsetX 181.8, so design x 500 becomes
    // 324.7 + 181.8 = 506.5.
    juce::Point<float> toWindow (juce::Point<float> design) const
    {
        return { design.x * TarnwellEditorInspector::scale (editor) + TarnwellEditorInspector::offsetX (editor),
                 design.y * TarnwellEditorInspector::scale (editor) + TarnwellEditorInspector::offsetY (editor) };
    }

    juce::MouseEvent eventAt (juce::Point<float> window, juce::ModifierKeys mods, bool dragged = false) const
    {
        return mouseEventAt (editor, window, mods, downPos, clicks, dragged);
    }

    // Adds the left button unless the caller already names one, so plain calls and calls with
    // shiftKey are left presses while rightButton passes through unchanged.
    static juce::ModifierKeys withButton (juce::ModifierKeys mods)
    {
        return mods.isAnyMouseButtonDown() ? mods : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    }

    void moveTo (juce::Point<float> design, juce::ModifierKeys mods = {})
    {
        editor.mouseMove (eventAt (toWindow (design), mods));
    }
    void downAtWindow (juce::Point<float> window, juce::ModifierKeys mods = {})
    {
        // Must be set before the event is built, because eventAt reads it.
        downPos = window;
        editor.mouseDown (eventAt (window, withButton (mods)));
    }
    void dragToWindow (juce::Point<float> window, juce::ModifierKeys mods = {})
    {
        editor.mouseDrag (eventAt (window, withButton (mods), true));
    }
    void down (juce::Point<float> design, juce::ModifierKeys mods = {}) { downAtWindow (toWindow (design), mods); }
    void drag (juce::Point<float> design, juce::ModifierKeys mods = {}) { dragToWindow (toWindow (design), mods); }
    void up (juce::Point<float> design, juce::ModifierKeys mods = {})
    {
        // Button flags are removed here, so the same mods can be handed to down, drag and up. The
        // keys may differ from those of the press, as when ctrl is let go first.
        editor.mouseUp (eventAt (toWindow (design), mods.withoutMouseButtons()));
    }
    void exit (juce::Point<float> design) { editor.mouseExit (eventAt (toWindow (design), {})); }

    // A press, a drag through the points and a release at the last one.
    void dragThrough (juce::Point<float> from, std::initializer_list<juce::Point<float>> points,
                      juce::ModifierKeys mods = {})
    {
        down (from, mods);
        // With an empty list of points the release falls on the press point.
        auto last = from;
        for (auto p : points)
        {
            drag (p, mods);
            last = p;
        }
        up (last, mods);
    }

    void click (juce::Point<float> design, juce::ModifierKeys mods = {})
    {
        // No drag event is sent in between, so this is a press without movement.
        down (design, mods);
        up (design, mods);
    }

    // The two presses and releases of a double-click, then the double-click itself.
    void doubleClick (juce::Point<float> design, juce::ModifierKeys mods = {})
    {
        click (design, mods);
        // The second press and release carry a count of 2, and the double-click event follows that
        // release. The count then goes back to 1 so the next press is a single one again.
        clicks = 2;
        down (design, mods);
        up (design, mods);
        editor.mouseDoubleClick (eventAt (toWindow (design), mods.withoutMouseButtons()));
        clicks = 1;
    }

    void wheel (juce::Point<float> design, float deltaY, float deltaX = 0.0f)
    {
        // The braces zero every field, so only the two deltas given here are set.
        juce::MouseWheelDetails details{};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        editor.mouseWheelMove (eventAt (toWindow (design), {}), details);
    }
};

inline const juce::ModifierKeys shiftKey{ juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys ctrlKey{ juce::ModifierKeys::ctrlModifier };
inline const juce::ModifierKeys altKey{ juce::ModifierKeys::altModifier };
inline const juce::ModifierKeys rightButton{ juce::ModifierKeys::rightButtonModifier };

// Everything a host would see of the parameters: gesture starts and ends and every notified value, in order.
struct HostView : ParameterEditLog
{
    explicit HostView (TarnwellProcessor& p) :
        ParameterEditLog (p,
                          [&p] (int index)
                          {
                              // Listeners are told a parameter's index; the log is easier to read
                              // by id. A parameter that is not a RangedAudioParameter is logged
                              // under its index as text.
                              auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index]);
                              return param != nullptr ? param->getParameterID() : juce::String (index);
                          })
    {
    }

    // Empty when every value came inside a gesture, no gesture was nested and every gesture is closed.
    juce::String problems() const
    {
        // Holds whether each id has a gesture open; an id seen for the first time starts as
        // closed. A lone v reports a value outside a gesture, and "bv" reports one left open.
        std::map<juce::String, bool> open;
        juce::String out;
        for (const auto& ev : events)
        {
            auto& isOpen = open[ev.id];
            if (ev.kind == 'b' && isOpen)
                out << ev.id << ": nested begin; ";
            if (ev.kind == 'e' && ! isOpen)
                out << ev.id << ": end without begin; ";
            if (ev.kind == 'v' && ! isOpen)
                out << ev.id << ": value outside a gesture; ";
            // Values leave the state alone. After a nested begin the gesture counts as open once,
            // so a single e closes it.
            if (ev.kind != 'v')
                isOpen = ev.kind == 'b';
        }
        for (const auto& [id, isOpen] : open)
            if (isOpen)
                out << id << ": left open; ";
        return out;
    }

    // Searches from the newest event back. The -1 for an id without any value lies outside the
    // normalised range of 0 to 1, so it cannot pass for a real one.
    float lastValue (const juce::String& id) const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == 'v' && it->id == id)
                return it->value;
        return -1.0f;
    }
};

// Band settings for a test, written as a host would.
inline void placeBand (TarnwellProcessor& p, int band, BandType type, float freq, float gainDb, bool on)
{
    // The band counts from 0 and the ids from 1: band 2 writes type3, freq3, gain3 and on3. The
    // gain is written for every type, cuts and notches included.
    setParameter (p, bandParamID ("type", band), (float)type);
    setParameter (p, bandParamID ("freq", band), freq);
    setParameter (p, bandParamID ("gain", band), gainDb);
    setParameter (p, bandParamID ("on", band), on ? 1.0f : 0.0f);
}

// Converts the stored 0 to 1 value back through the parameter's own range: an oversampling value
// of 0.5 gives 2. The id must name an existing parameter.
inline float plainValue (TarnwellProcessor& p, const juce::String& id)
{
    auto* param = p.parameters.getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

inline float normalisedValue (TarnwellProcessor& p, const juce::String& id)
{
    return p.parameters.getParameter (id)->getValue();
}

// A processor with seven spread-out bell bands (all on, 0 dB) and its editor at design scale, painted once.
struct GestureEditorTest : ::testing::Test
{
    // Neighbouring dots end up more than 100 design units apart, for example 300 Hz at x 428.4 and
    // 700 Hz at 533.6, which leaves room to aim at one of them.
    static constexpr float spreadFreqs[numBands] = { 50.0f, 120.0f, 300.0f, 700.0f, 1600.0f, 4000.0f, 10000.0f };

    // The order of these three matters: members are destroyed in reverse, so the mouse goes before
    // the editor and the editor before the processor it was built on.
    TarnwellProcessor processor;
    std::unique_ptr<TarnwellEditor> editor;
    std::unique_ptr<Mouse> mouse;

    void SetUp() override
    {
        // The bands are set before the editor opens, so its first paint already shows them.
        for (int i = 0; i < numBands; ++i)
            placeBand (processor, i, BandType::bell, spreadFreqs[i], 0.0f, true);
        openEditor (980, 770);
    }

    void openEditor (int width, int height)
    {
        mouse.reset();
        // The new editor is built before the old one is destroyed, so when one is already open
        // both exist on the processor for a moment.
        editor = std::make_unique<TarnwellEditor> (processor);
        editor->setSize (width, height);
        GestureProbe::tourStep (*editor) = -1;
        // Mouse is an aggregate, so it is built with braces and then moved into the pointer. The
        // empty braces are the press point.
        mouse = std::make_unique<Mouse> (Mouse{ *editor, {} });
        repaintPage();
    }

    void closeEditor()
    {
        mouse.reset();
        editor.reset();
    }

    // Needed before aiming at a word that has changed, as when "reset" turns into "sure?".
    void repaintPage() { GestureProbe::paint (*editor); }

    // Asks the editor each time, so it is right straight after placeBand. The two lookups below
    // read rectangles from the last paint.
    juce::Point<float> dot (int band) const { return editor->bandPoint (band); }
    juce::Point<float> centreOf (const juce::String& area) { return GestureProbe::area (*editor, area).getCentre(); }
    juce::Point<float> wordCentre (const juce::String& id) { return GestureProbe::wordArea (*editor, id).getCentre(); }

    // Replaces the whole selection, and an empty list clears it. The focus band stays as it was
    // and no mouse event is involved.
    void select (const std::vector<int>& bands)
    {
        auto& sel = GestureProbe::selected (*editor);
        sel.fill (false);
        for (auto b : bands)
            sel[(size_t)b] = true;
    }

    // Lists the bands in ascending order, however they were picked, so expected lists must be
    // sorted.
    std::vector<int> selection()
    {
        std::vector<int> result;
        for (int i = 0; i < numBands; ++i)
            if (GestureProbe::selected (*editor)[(size_t)i])
                result.push_back (i);
        return result;
    }

    float freq (int band) { return processor.getBandSettings (band).freq; }
    // Read from the parameter rather than the band settings, which shows that a cut or notch keeps
    // its stored gain.
    float gain (int band) { return plainValue (processor, bandParamID ("gain", band)); }
    bool isOn (int band) { return processor.getBandSettings (band).on; }
};
