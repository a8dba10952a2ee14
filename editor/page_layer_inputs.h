#pragma once

#include "editor/doodle_stroke.h"
#include "processor/band_model.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Everything the page's kept layers are drawn from. A layer is drawn again exactly when the inputs read now differ
// from those it was last drawn from; the page is drawn in three layers:
// - under: the ruled page, title, header words, preset box, pens, graph grid and the input knob;
// - moving: the level meters and the analyser, drawn again whenever they move;
// - over: the curves, band marks and dots, drawings, selection box, band rows, "tips" and the tour card.
struct PageLayerInputs
{
    // Shared by every layer: a change here draws them all again.
    struct Frame
    {
        int width = 0, height = 0;
        float pixelScale = 0.0f;
        bool blackInk = false;

        bool operator== (const Frame& o) const
        {
            return width == o.width && height == o.height && juce::exactlyEqual (pixelScale, o.pixelScale) &&
                   blackInk == o.blackInk;
        }
    };

    struct Under
    {
        std::array<float, 5> globals{}; // output, bypass, oversampling, input, sidechain
        bool slotB = false, resetArmed = false, modified = false;
        juce::String presetName;

        bool operator== (const Under& o) const
        {
            return globals == o.globals && slotB == o.slotB && resetArmed == o.resetArmed && modified == o.modified &&
                   presetName == o.presetName;
        }
    };

    struct Over
    {
        std::vector<float> parameters; // every parameter's normalised value, in host order
        std::array<float, numBands> dynGainDb{};
        double sampleRate = 0.0;
        int focusBand = 0, hoverBand = -1, dragBand = -1, soloBand = -1, tourStep = -1;
        std::array<bool, numBands> selected{};
        bool tourDontShowAgain = false, rubbing = false, lassoActive = false;
        juce::Rectangle<float> lassoArea;
        std::vector<juce::Point<float>> rubPath, fitLine, fadingFitLine, doodlePoints;
        float fadingFitLineAlpha = 0.0f;
        std::vector<DoodleStroke> doodles;

        bool operator== (const Over& o) const
        {
            return parameters == o.parameters && dynGainDb == o.dynGainDb &&
                   juce::exactlyEqual (sampleRate, o.sampleRate) && focusBand == o.focusBand &&
                   hoverBand == o.hoverBand && dragBand == o.dragBand && soloBand == o.soloBand &&
                   tourStep == o.tourStep && selected == o.selected && tourDontShowAgain == o.tourDontShowAgain &&
                   rubbing == o.rubbing && lassoActive == o.lassoActive && lassoArea == o.lassoArea &&
                   rubPath == o.rubPath && fitLine == o.fitLine && fadingFitLine == o.fadingFitLine &&
                   juce::exactlyEqual (fadingFitLineAlpha, o.fadingFitLineAlpha) && doodles == o.doodles &&
                   doodlePoints == o.doodlePoints;
        }
    };

    // The input meter, the output meter and the analyser, each drawn again only when it moves.
    struct Moving
    {
        std::array<std::array<float, 2>, 2> levelDb{}, peakDb{}; // [meter][channel]
        double hostRate = 0.0;
        std::vector<float> spectrumDb;

        bool meterEquals (const Moving& o, size_t meter) const
        {
            return levelDb[meter] == o.levelDb[meter] && peakDb[meter] == o.peakDb[meter];
        }
        bool analyserEquals (const Moving& o) const
        {
            return juce::exactlyEqual (hostRate, o.hostRate) && spectrumDb == o.spectrumDb;
        }
    };

    Frame frame;
    Under under;
    Over over;
    Moving moving;
};
