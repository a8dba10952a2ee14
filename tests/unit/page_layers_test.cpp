// The kept layers: after any change of what the page shows, the next paint equals a paint of the whole page straight
// into the image, within one step per colour channel, and records the same hit areas.
#include "artefacts.h"
#include "layer_probe.h"
#include "mouse_events.h"
#include "painting_probe.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// One timer tick after the audio thread handed over noise to the analyser feed and peaks to the meters.
void tickWithAudio (PaintedPage& page, float level)
{
    auto& p = page.processor;
    juce::Random random (3);
    auto& fifo = p.analyserFifo;
    int s1 = 0, n1 = 0, s2 = 0, n2 = 0;
    fifo.prepareToWrite (1470, s1, n1, s2, n2);
    for (int i = 0; i < n1; ++i)
        p.analyserBuffer[(size_t)(s1 + i)] = (random.nextFloat() * 2.0f - 1.0f) * level;
    for (int i = 0; i < n2; ++i)
        p.analyserBuffer[(size_t)(s2 + i)] = (random.nextFloat() * 2.0f - 1.0f) * level;
    fifo.finishedWrite (n1 + n2);
    for (size_t c = 0; c < 2; ++c)
    {
        p.inputPeak[c].store (level * (0.8f + 0.1f * (float)c));
        p.outputPeak[c].store (level * (0.6f + 0.2f * (float)c));
    }
    LayerProbe::tick (page.editor);
}

bool sameWords (const std::vector<ClickableWord>& a, const std::vector<ClickableWord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].area != b[i].area || a[i].paramId != b[i].paramId || a[i].band != b[i].band)
            return false;
    return true;
}

struct StateChange
{
    const char* name;
    std::function<void (PaintedPage&)> change;
};

const ClickableWord& wordFor (PaintedPage& page, const juce::String& id)
{
    for (const auto& w : LayerProbe::words (page.editor))
        if (w.paramId == id)
            return w;
    throw std::runtime_error ("no word for " + id.toStdString());
}

const StateChange stateChanges[] = {
    { "freq", [] (PaintedPage& p) { p.set ("freq4", 2500.0f); } },
    { "gain", [] (PaintedPage& p) { p.set ("gain3", 9.0f); } },
    { "q", [] (PaintedPage& p) { p.set ("q4", 0.4f); } },
    { "type", [] (PaintedPage& p) { p.set ("type5", (float)(int)BandType::bandPass); } },
    { "slope", [] (PaintedPage& p) { p.set ("slope1", 4.0f); } },
    { "on", [] (PaintedPage& p) { p.set ("on4", 0.0f); } },
    { "dyn", [] (PaintedPage& p) { p.set ("dyn4", 1.0f); } },
    { "thresh", [] (PaintedPage& p) { p.set ("thresh3", -40.0f); } },
    { "range", [] (PaintedPage& p) { p.set ("range3", 10.0f); } },
    { "tube", [] (PaintedPage& p) { p.set ("tube2", 90.0f); } },
    { "punch", [] (PaintedPage& p) { p.set ("punch4", -30.0f); } },
    { "output", [] (PaintedPage& p) { p.set ("output", -6.5f); } },
    { "input", [] (PaintedPage& p) { p.set ("input", 7.0f); } },
    { "oversampling", [] (PaintedPage& p) { p.set ("oversampling", 3.0f); } },
    { "sidechain", [] (PaintedPage& p) { p.set ("sidechain", 1.0f); } },
    { "bypass", [] (PaintedPage& p) { p.set ("bypass", 1.0f); } },
    { "hover", [] (PaintedPage& p) { PaintingProbe::setHoverBand (p.editor, 2); } },
    { "drag", [] (PaintedPage& p) { LayerProbe::setDragBand (p.editor, 3); } },
    { "selection", [] (PaintedPage& p) { PaintingProbe::select (p.editor, 1, true); } },
    { "focus", [] (PaintedPage& p) { PaintingProbe::setFocusBand (p.editor, 2); } },
    { "solo", [] (PaintedPage& p) { p.processor.soloBand.store (3); } },
    { "ink", [] (PaintedPage& p) { p.processor.parameters.state.setProperty ("pen", "black", nullptr); } },
    { "slot", [] (PaintedPage& p) { p.processor.switchSlot(); } },
    { "preset name", [] (PaintedPage& p) { p.processor.loadFactoryPreset (3); } },
    { "armed reset", [] (PaintedPage& p) { PaintingProbe::armReset (p.editor); } },
    { "size", [] (PaintedPage& p) { p.editor.setSize (700, 640); } },
    { "tour step", [] (PaintedPage& p) { LayerProbe::setTourStep (p.editor, 4); } },
    { "doodle",
      [] (PaintedPage& p) {
          LayerProbe::storeDoodle (p.editor, { { 500, 300 }, { 540, 320 }, { 580, 290 } });
      } },
    { "doodle being written",
      [] (PaintedPage& p) {
          PaintingProbe::setDoodlePoints (p.editor, { { 200, 600 }, { 260, 640 } });
      } },
    { "pen line",
      [] (PaintedPage& p) {
          PaintingProbe::setFitLine (p.editor, { { 150, 200 }, { 400, 260 }, { 700, 150 } });
      } },
    { "fading pen line",
      [] (PaintedPage& p) {
          LayerProbe::setFadingLine (p.editor, { { 150, 300 }, { 600, 200 } }, 0.7f);
      } },
    { "rubber trail",
      [] (PaintedPage& p) {
          PaintingProbe::setRubPath (p.editor, { { 300, 250 }, { 380, 260 } });
      } },
    { "selection box",
      [] (PaintedPage& p) {
          PaintingProbe::setLasso (p.editor, { 200, 120, 240, 160 });
      } },
    { "live dynamic gain", [] (PaintedPage& p) { p.processor.bandDynGainDb[2].store (-4.5f); } },
    { "inline field", [] (PaintedPage& p) { LayerProbe::openValueEditor (p.editor, wordFor (p, "gain4")); } },
    { "meters falling under held peaks",
      [] (PaintedPage& p)
      {
          tickWithAudio (p, 0.95f);
          for (int i = 0; i < 4; ++i)
          {
              tickWithAudio (p, 0.1f);
          }
      } },
    { "input meter alone",
      [] (PaintedPage& p)
      {
          p.processor.inputPeak[1].store (0.7f);
          LayerProbe::tick (p.editor);
      } },
    { "meters and analyser", [] (PaintedPage& p) { tickWithAudio (p, 0.9f); } },
};
} // namespace

TEST (PageLayers, EveryChangeIsDrawnAsADirectPaintWouldDrawIt)
{
    for (const auto& c : stateChanges)
    {
        SCOPED_TRACE (c.name);
        PaintedPage page;
        setMixedBands (page);
        for (int i = 0; i < 3; ++i)
        {
            tickWithAudio (page, 0.3f);
        }
        const auto before = paintPage (page.editor, true);

        c.change (page);
        const auto kept = paintPage (page.editor, true);
        const auto keptWords = LayerProbe::words (page.editor);
        const auto direct = paintPage (page.editor, false);

        // The change shows on the page, so a layer that missed it would differ.
        if (before.getBounds() == direct.getBounds())
        {
            EXPECT_GT (largestChannelStep (before, direct), 1);
        }
        ASSERT_EQ (kept.getBounds(), direct.getBounds());
        expectLikeDirect (page.editor, kept, direct);
        EXPECT_TRUE (sameWords (keptWords, LayerProbe::words (page.editor)));

        // The next tick moves only the meters and the analyser: the page is composed from the kept layers.
        tickWithAudio (page, 0.5f);
        const auto next = paintPage (page.editor, true);
        expectLikeDirect (page.editor, next, paintPage (page.editor, false));
    }
}

TEST (PageLayers, OnlyTheMovingPartsAreDrawnWhileTheAudioRuns)
{
    PaintedPage page;
    setMixedBands (page);
    // The first ticks compose the whole page, then keep the over layer's transparent copy.
    paintPage (page.editor, true);
    tickWithAudio (page, 0.1f);
    paintPage (page.editor, true);
    tickWithAudio (page, 0.15f);
    auto previous = paintPage (page.editor, true);

    // A mark in each kept layer's corner, where no composing reads them: drawing a layer again would erase it.
    auto& layers = LayerProbe::layers (page.editor);
    const auto mark = juce::Colour (0xff123456);
    layers.under.setPixelAt (0, 0, mark);
    layers.over.setPixelAt (0, 0, mark);

    for (int i = 0; i < 6; ++i)
    {
        tickWithAudio (page, 0.2f + 0.12f * (float)i);
        const auto image = paintPage (page.editor, true);
        EXPECT_GT (largestChannelStep (previous, image), 1) << "tick " << i;
        previous = image;
    }
    EXPECT_EQ (layers.under.getPixelAt (0, 0), mark);
    EXPECT_EQ (layers.over.getPixelAt (0, 0), mark);
    expectLikeDirect (page.editor, previous, paintPage (page.editor, false));

    keepImageArtefact (previous, "layers_moving");
}

// At every size, meters rising and falling under their held peaks and a moving spectrum are composed as a direct
// paint draws them.
TEST (PageLayers, MovingPartsAreComposedExactlyAtEverySize)
{
    for (const int width : { 490, 800, 980, 1960 })
    {
        SCOPED_TRACE (width);
        PaintedPage page;
        setMixedBands (page);
        page.editor.setSize (width, juce::roundToInt ((float)width * 770.0f / 980.0f));
        paintPage (page.editor, true);
        for (int tick = 0; tick < 12; ++tick)
        {
            tickWithAudio (page, tick < 6 ? 0.15f + 0.15f * (float)tick : 0.9f - 0.14f * (float)(tick - 6));
            const auto kept = paintPage (page.editor, true);
            expectLikeDirect (page.editor, kept, paintPage (page.editor, false));
        }
    }
}

// Clicks act on the areas of the page on screen, also after ticks that drew no layer again.
TEST (PageLayers, WordsKeepTheirAreasWhileNoLayerIsDrawnAgain)
{
    PaintedPage page;
    setMixedBands (page);
    paintPage (page.editor, true);
    for (int i = 0; i < 10; ++i)
    {
        tickWithAudio (page, 0.4f);
        paintPage (page.editor, true);
    }

    const auto click = [&] (juce::Point<float> at)
    {
        page.editor.mouseDown (leftButtonEventAt (page.editor, at, at));
        page.editor.mouseUp (leftButtonEventAt (page.editor, at, at));
        tickWithAudio (page, 0.4f);
        paintPage (page.editor, true);
    };
    const auto raw = [&] (const char* id) { return page.processor.parameters.getRawParameterValue (id)->load(); };

    // At the design size, window pixels are design units: a header word of the under layer, then a band word of
    // the over layer.
    click (PaintingProbe::headerAreas (page.editor).bypass.getCentre());
    EXPECT_EQ (raw ("bypass"), 1.0f);
    click (PaintingProbe::dynWordArea (page.editor, 3).getCentre());
    EXPECT_EQ (raw ("dyn4"), 1.0f);
    click (PaintingProbe::headerAreas (page.editor).bypass.getCentre());
    EXPECT_EQ (raw ("bypass"), 0.0f);
}
