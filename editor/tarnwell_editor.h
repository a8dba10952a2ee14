#pragma once

#include "editor/clickable_word.h"
#include "editor/doodle_stroke.h"
#include "editor/x_error_guard.h"
#include "processor/band_model.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

class StandaloneWindowFit;
class TarnwellProcessor;
struct PageLayerInputs;

// The hand-drawn page: one component that paints and hit-tests everything itself in a fixed 980 by 770 unit
// design space, scaled uniformly into the window and centred in it.
class TarnwellEditor : public juce::AudioProcessorEditor, private juce::Timer, private juce::TextEditor::Listener
{
public:
    explicit TarnwellEditor (TarnwellProcessor& processorToShow);
    ~TarnwellEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // The smallest whole-pixel window rectangle holding a design-space rectangle.
    juce::Rectangle<int> toScreen (juce::Rectangle<float> designArea) const;

    // The handwriting typeface at a height in design units.
    juce::Font handFont (float height) const;

    // A band's dot: its frequency and, for bell, shelf and tilt shapes, its gain; other shapes sit on 0 dB.
    juce::Point<float> bandPoint (int band) const;

    // The band whose dot lies strictly closer than 16 units (the lower index on a tie), or -1.
    int hitTestBand (juce::Point<float> designPoint) const;

    // A band as heard now: bell and shelf gains include the live dynamic gain change.
    BandSettings getBandWithDynamics (int band) const;

    bool isBlackPen() const;
    juce::Colour inkColour() const;

    // One line of handwriting; x anchors the text by the horizontal part of the justification.
    void drawHandText (juce::Graphics& g, const juce::String& text, float x, float baselineY, float height,
                       juce::Colour colour, juce::Justification justification) const;

private:
    // The page in kept layers (page_layers.cpp): each paint draws again only the layers whose inputs changed.
    class PageLayers;
    std::unique_ptr<PageLayers> pageLayers;
    size_t underWordCount = 0; // clickableWords recorded by the under layer, ahead of the over layer's
    void readLayerInputs (PageLayerInputs& inputs, float pixelScale);
    juce::AffineTransform designTransform() const;
    // Every layer in order straight into a context.
    void paintDirect (juce::Graphics& g);
    void paintUnderLayer (juce::Graphics& g);
    void paintMovingLayer (juce::Graphics& g);
    void paintAnalyserClipped (juce::Graphics& g);
    void paintOverLayer (juce::Graphics& g);
    // The page is in a window that cannot be seen: hidden by its host, minimised (page_visibility.cpp).
    bool isPageHidden() const;

    // Painting: page, header and controls (page_painting.cpp), graph and curves (graph_painting.cpp),
    // dots and their marks (band_dots.cpp), band rows (band_rows.cpp).
    void drawBandMarks (juce::Graphics& g, int band, const BandSettings& settings);
    void drawBandDot (juce::Graphics& g, int band);
    void paintRuledPage (juce::Graphics& g);
    void paintTitle (juce::Graphics& g, juce::Colour ink);
    void paintHeader (juce::Graphics& g, juce::Colour ink);
    void paintPresetBox (juce::Graphics& g, juce::Colour ink);
    void paintInputKnob (juce::Graphics& g, juce::Colour ink);
    void paintTipsWord (juce::Graphics& g);
    void paintGraphGrid (juce::Graphics& g);
    void paintCurves (juce::Graphics& g, const BandArray& bands, juce::Colour ink, double sampleRate);
    void paintDoodlesAndSelection (juce::Graphics& g);
    void paintBandRows (juce::Graphics& g, const BandArray& bands, juce::Colour ink);
    // Lines of handwriting laid out by earlier paints (hand_text.cpp, hand_text_cache.h).
    class HandTextCache;
    std::unique_ptr<HandTextCache> handTextCache;
    // The width of the box around all glyphs of a line of handwriting, spaces included, from that cache.
    float handTextBoxWidth (const juce::String& text, float height) const;

    // Timer, analyser and meters (analyser_meters.cpp, meter_scale.cpp). The page ticks every tickMs; while it
    // cannot be seen it ticks every hiddenTickMs and asks the X server one thing a tick: whether it can be seen.
    static constexpr int tickMs = 33;
    static constexpr int hiddenTickMs = 200;
    void timerCallback() override;
    void drawAnalyser (juce::Graphics& g);
    void drawMeter (juce::Graphics& g, int meter, float x);
    // A meter's frames, bars and peak marks at given levels, its bars' hatching from tailFromY up when that is not
    // negative; then its 0 dB line and name.
    void drawMeterBars (juce::Graphics& g, int meter, float x, std::array<float, 2> levelDb,
                        std::array<float, 2> peakDb, float tailFromY);
    void drawMeterScale (juce::Graphics& g, int meter, float x);
    // A meter composed again in its own area: the rows its bars fill at full height come from a kept strip.
    void paintMeterOverStrip (juce::Graphics& g, int meter, juce::Rectangle<int> area,
                              const juce::AffineTransform& toPixels);
    // The timer's first two steps: the analyser FIFO into the history and spectrum, the peaks into the meters.
    void drainAnalyser();
    void updateMeters();
    // Points of one meter stroke, reused from stroke to stroke.
    std::vector<juce::Point<float>> meterPoints = []
    {
        std::vector<juce::Point<float>> points;
        points.reserve (128);
        return points;
    }();

    // Pointer gestures, selection and cursor (pointer_gestures.cpp, parameter_gestures.cpp).
    void updateMouseCursor();
    // Takes the pointer's real position when it rests over the page as the page first shows. True once shown.
    bool followPointerAtStart();
    std::unique_ptr<juce::TimedCallback> startPointerCheck;
    int startPointerChecksLeft = 25;
    int getNumSelectedBands() const;
    void beginGesture (const juce::String& paramId);
    void endAllGestures();
    void setParameterValue (const juce::String& paramId, float plainValue);
    // A window position in design units.
    juce::Point<float> toDesignPoint (juce::Point<float> windowPosition) const;
    // Sets a parameter inside a gesture that is already open.
    void setValueInOpenGesture (const juce::String& paramId, double plainValue);

    // Header words and the two-step reset (header_words.cpp).
    bool handleHeaderClick (juce::Point<float> p);
    bool isResetArmed() const;
    // The millisecond counter the reset is timed with; replaceable for tests.
    std::function<juce::uint32()> millisecondClock = juce::Time::getMillisecondCounter;

    // Inline value and name entry (inline_entry.cpp).
    void openValueEditor (const ClickableWord& word);
    void showNamingBox();
    void closeInlineEditor (bool commit);
    void textEditorReturnKeyPressed (juce::TextEditor& field) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& field) override;
    void textEditorFocusLost (juce::TextEditor& field) override;
    // Hands the focus the window gets back to an open field.
    void focusGained (FocusChangeType cause) override;
    // The text a value field opened with: left unchanged, it writes nothing, so a rounded value stays exact.
    juce::String inlineEditorOpeningText;

    // Band-shape and preset menus (band_shape_menu.cpp, preset_menu.cpp).
    void showBandShapeMenu (int band);
    void showPresetMenu();
    void handlePresetMenuResult (int itemId);
    void setBandShape (int band, int type, bool brickwall);
    void stepPreset (int direction);
    juce::PopupMenu buildBandShapeMenu (int band) const;
    juce::PopupMenu buildPresetMenu() const;
    // Font height and colours of the menu look for the next menu.
    void prepareMenuLook (float fontHeight);
    // Shows a menu over a design-space area, inside the editor, with the menu look.
    void showEditorMenu (juce::PopupMenu menu, juce::Rectangle<float> targetArea, int minimumWidth, int itemHeight,
                         std::function<void (int)> callback);
    struct bandShapeMenuCallback;
    struct presetMenuCallback;
    // The menus' callbacks: they hold the editor by a safe pointer, so a late call finds it gone.
    static std::function<void (int)> makeBandShapeMenuCallback (TarnwellEditor* editor, int band);
    static std::function<void (int)> makePresetMenuCallback (TarnwellEditor* editor);

    // Doodles, rubber and the pen-drawn target line (doodles.cpp, rubber.cpp, pen_fit.cpp).
    void addFitLinePoint (juce::Point<float> p);
    void fitBandsToDrawnLine();
    void applyFittedBands (const BandArray& before, const BandArray& after);
    void rubAt (juce::Point<float> p);
    void eraseDoodlesNear (juce::Point<float> p);
    void flattenRubbedRegion();
    void storeDoodle();
    const std::vector<DoodleStroke>& getDoodleStrokes();
    BandArray readPresentBands() const; // the seven bands as the parameters hold them now

    // Onboarding tour (tour.cpp; its texts in tour_steps.cpp, the card and arrow geometry in tour_layout.cpp).
    void startTour();
    void stopTour();
    juce::Rectangle<float> getTourTargetArea() const;
    void drawTour (juce::Graphics& g);
    bool handleTourClick (juce::Point<float> p);
    // The tour armed at construction stays with the first editor of the process whose page is on screen; an editor
    // that another one beat there drops it. Run by every paint and tick until the page has been on screen.
    void keepTourOnceOnScreen (bool pageHidden);

    // Test and benchmark views of the private state, one per concern.
    friend struct TarnwellEditorInspector;
    friend struct PaintingProbe;
    friend struct MeterProbe;
    friend struct GestureProbe;
    friend struct EntryProbe;
    friend struct DoodleProbe;
    friend struct TourProbe;
    friend struct MeterBenchAccess;
    friend struct PenBenchAccess;
    friend struct LayerProbe;
    friend struct LayerBenchAccess;

    // Level meters: input left, input right, output left, output right.
    std::array<float, 4> meterLevelDb{ -100.0f, -100.0f, -100.0f, -100.0f };
    std::array<float, 4> meterPeakDb{ -100.0f, -100.0f, -100.0f, -100.0f };
    std::array<int, 4> meterPeakHold{};

    // Hit areas of the last paint, in design units.
    std::vector<ClickableWord> clickableWords;
    std::array<juce::Rectangle<float>, numBands> bandTypeWordAreas;
    std::array<juce::Rectangle<float>, numBands> bandDynWordAreas;
    juce::Rectangle<float> bluePenArea;
    juce::Rectangle<float> blackPenArea;
    juce::Rectangle<float> slotAArea;
    juce::Rectangle<float> slotBArea;
    juce::Rectangle<float> copyArea;
    juce::Rectangle<float> resetArea;
    juce::Rectangle<float> bypassArea;
    std::array<juce::Rectangle<float>, 5> oversamplingAreas;
    juce::Rectangle<float> sidechainArea;

    // Tour.
    int tourStep = -1;
    bool tourDontShowAgain = false;
    bool tourArmedUnseen = false; // armed by construction, the page not yet on screen
    juce::Rectangle<float> tourCardArea;
    juce::Rectangle<float> tourNextArea;
    juce::Rectangle<float> tourBackArea;
    juce::Rectangle<float> tourSkipArea;
    juce::Rectangle<float> tourDontShowArea;
    juce::Rectangle<float> tipsArea;

    // Header.
    juce::uint32 resetArmedAtMs = 0;
    juce::Rectangle<float> presetBoxArea;
    juce::Rectangle<float> presetPrevArea;
    juce::Rectangle<float> presetNextArea;

    // Inline entry and menus.
    std::unique_ptr<juce::TextEditor> inlineEditor;
    juce::String inlineEditorTarget;
    std::unique_ptr<juce::LookAndFeel> menuLook;

    // Pointer state and the pen-drawn target line.
    bool altKeyDown = false;
    bool drawingFitLine = false;
    bool mouseOver = false;
    std::array<float, 160> fitTargetDb{};
    std::array<bool, 160> fitTargetSet{};
    std::vector<juce::Point<float>> fitLinePoints;
    std::vector<juce::Point<float>> fadingFitLine;
    float fadingFitLineAlpha = 0.0f;

    // Blue-ink pen, black-ink pen, red pen.
    std::array<juce::MouseCursor, 3> penCursors;

    // Pointer position and doodles.
    juce::Point<float> lastMousePos;
    bool writingDoodle = false;
    std::vector<juce::Point<float>> doodlePoints;
    std::vector<DoodleStroke> doodleCache;
    juce::var doodleCacheStamp;

    // Rubber.
    bool rubbing = false;
    std::vector<juce::Point<float>> rubPath;
    std::array<bool, 160> rubbedColumns{};
    std::array<bool, numBands> rubbedBands{};
    juce::MouseCursor eraserCursor;

    // Selection and drags.
    std::array<bool, numBands> selectedBands{};
    std::array<float, numBands> dragStartFreq{};
    std::array<float, numBands> dragStartGainDb{};
    bool lassoActive = false;
    juce::Rectangle<float> lassoArea;

    // Frame.
    XErrorGuard xErrorGuard;
    TarnwellProcessor& processor;
    std::unique_ptr<juce::ComponentBoundsConstrainer> pageConstrainer;
    // In the Standalone: fits the window into its display as it is first shown (standalone_window_fit.h).
    std::unique_ptr<StandaloneWindowFit> standaloneWindowFit;
    juce::Typeface::Ptr handTypeface;
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    // Focus, hover and drag.
    int focusBand = 5;
    int hoverBand = -1;
    int dragBand = -1;
    juce::String dragParamId;
    float dragStartValue = 0.0f;
    juce::Point<float> mouseDownPos;
    juce::StringArray gestureParamIds;

    // Analyser.
    juce::dsp::FFT fft{ 12 };
    juce::dsp::WindowingFunction<float> fftWindow{ 4096, juce::dsp::WindowingFunction<float>::hann, true };
    std::vector<float> analyserHistory = std::vector<float> (4096, 0.0f);
    std::vector<float> fftData = std::vector<float> (8192, 0.0f);
    std::vector<float> spectrumDb = std::vector<float> (2048, -120.0f);

    // Set by the first editor of the process that shows the tour on screen; never cleared.
    static bool tourStartedThisProcess;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellEditor)
};
