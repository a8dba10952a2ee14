#include "editor/page_layers.h"

#include "editor/editor_palette.h"
#include "editor/hand_text_cache.h"
#include "editor/meter_scale.h"
#include "editor/processor_readings.h"
#include "processor/tarnwell_processor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>
#include <vector>

namespace
{
// Where the moving parts draw, in design units: the analyser's clip and each meter's reach (its bars, frame, peak
// marks, zero line and label), which stops short of the input knob below it and of the analyser beside it.
constexpr float meterXs[] = { 30.0f, 957.0f };
const juce::Rectangle<float> analyserArea{ 92.0f, 78.0f, 858.0f, 320.0f };

juce::Rectangle<float> meterArea (float x)
{
    return { x - 5.0f, 70.0f, 26.0f, 347.0f };
}

// The parts of a transparent image that hold anything, in the rows of some regions, as runs of 16-pixel tiles along
// each band of 16 rows: where the over layer has no ink, composing it would change no pixel.
juce::RectangleList<int> findInkedTiles (const juce::Image& image, const juce::RectangleList<int>& within)
{
    constexpr int tile = 16;
    juce::RectangleList<int> inked;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto w = image.getWidth(), h = image.getHeight();
    const auto columns = (w + tile - 1) / tile;
    std::vector<bool> hasInk ((size_t)columns);

    for (int top = 0; top < h; top += tile)
    {
        const auto bottom = juce::jmin (h, top + tile);
        if (! within.intersectsRectangle ({ 0, top, w, bottom - top }))
            continue;
        std::fill (hasInk.begin(), hasInk.end(), false);
        for (int y = top; y < bottom; ++y)
        {
            const auto* line = reinterpret_cast<const juce::uint32*> (data.getLinePointer (y));
            for (int x = 0; x < w; ++x)
                if (line[x] != 0)
                    hasInk[(size_t)(x / tile)] = true;
        }
        for (int c = 0; c < columns;)
        {
            if (! hasInk[(size_t)c])
            {
                ++c;
                continue;
            }
            auto end = c;
            while (end < columns && hasInk[(size_t)end])
                ++end;
            inked.addWithoutMerging (
                juce::Rectangle<int>::leftTopRightBottom (c * tile, top, juce::jmin (w, end * tile), bottom));
            c = end;
        }
    }
    return inked;
}

// Draws, at its place, the part of an image the context's clip can show: the renderer then works on that part
// alone instead of on the whole image.
void drawImagePart (juce::Graphics& g, const juce::Image& image, juce::Point<int> at = {})
{
    const auto area = g.getClipBounds().getIntersection (image.getBounds() + at);
    if (! area.isEmpty())
        g.drawImageAt (image.getClippedImage (area - at), area.getX(), area.getY());
}

void readPoints (std::vector<juce::Point<float>>& into, const std::vector<juce::Point<float>>& from)
{
    into.assign (from.begin(), from.end());
}
} // namespace

void TarnwellEditor::readLayerInputs (PageLayerInputs& in, float pixelScale)
{
    in.frame = { getWidth(), getHeight(), pixelScale, isBlackPen() };

    auto& under = in.under;
    static const char* const globalIds[] = { "output", "bypass", "oversampling", "input", "sidechain" };
    for (size_t i = 0; i < under.globals.size(); ++i)
    {
        const auto* raw = processor.parameters.getRawParameterValue (globalIds[i]);
        under.globals[i] = raw != nullptr ? raw->load() : 0.0f;
    }
    under.slotB = processor.isSlotB();
    under.resetArmed = isResetArmed();
    under.modified = processor.isModifiedFromLoadedPreset();
    under.presetName = currentPresetName (processor);

    auto& over = in.over;
    const auto& parameters = processor.getParameters();
    over.parameters.resize ((size_t)parameters.size());
    for (int i = 0; i < parameters.size(); ++i)
        over.parameters[(size_t)i] = parameters.getUnchecked (i)->getValue();
    for (size_t i = 0; i < over.dynGainDb.size(); ++i)
        over.dynGainDb[i] = processor.bandDynGainDb[i].load();
    over.sampleRate = oversampledSampleRate (processor);
    over.focusBand = focusBand;
    over.hoverBand = hoverBand;
    over.dragBand = dragBand;
    over.soloBand = processor.soloBand.load();
    over.tourStep = tourStep;
    over.tourDontShowAgain = tourDontShowAgain;
    over.selected = selectedBands;
    over.rubbing = rubbing;
    over.lassoActive = lassoActive;
    over.lassoArea = lassoArea;
    readPoints (over.rubPath, rubPath);
    readPoints (over.fitLine, fitLinePoints);
    readPoints (over.fadingFitLine, fadingFitLine);
    readPoints (over.doodlePoints, doodlePoints);
    over.fadingFitLineAlpha = fadingFitLineAlpha;
    over.doodles = getDoodleStrokes();

    auto& moving = in.moving;
    for (size_t k = 0; k < 4; ++k)
    {
        moving.levelDb[k / 2][k % 2] = meterLevelDb[k];
        moving.peakDb[k / 2][k % 2] = meterPeakDb[k];
    }
    moving.hostRate = processor.currentSampleRate.load();
    moving.spectrumDb.assign (spectrumDb.begin(), spectrumDb.end());
}

std::array<juce::Rectangle<int>, 3> movingPixelAreas (const juce::AffineTransform& toPixels)
{
    const auto inPixels = [&] (juce::Rectangle<float> area)
    { return area.transformedBy (toPixels).getSmallestIntegerContainer(); };
    return { inPixels (meterArea (meterXs[0])), inPixels (meterArea (meterXs[1])), inPixels (analyserArea) };
}

namespace
{
// The three areas as one clip.
juce::RectangleList<int> movingPixelRegions (const juce::AffineTransform& toPixels)
{
    juce::RectangleList<int> regions;
    for (const auto& area : movingPixelAreas (toPixels))
        regions.addWithoutMerging (area);
    return regions;
}
} // namespace

juce::AffineTransform TarnwellEditor::designTransform() const
{
    return juce::AffineTransform::scale (scale).translated (offsetX, offsetY);
}

void TarnwellEditor::paint (juce::Graphics& g)
{
    if (tourArmedUnseen)
        keepTourOnceOnScreen (isPageHidden());
    // Painted: most likely seen again, so the page ticks at its full rate before the next hidden tick would notice.
    if (getTimerInterval() != tickMs)
        startTimer (tickMs);

    auto& context = g.getInternalContext();
    // Layers are kept in the software renderer's pixels; any other context gets every stroke.
    if (! pageLayers->enabled || typeid (context) != typeid (juce::LowLevelGraphicsSoftwareRenderer))
    {
        paintDirect (g);
        return;
    }

    auto& layers = *pageLayers;
    const auto pixelScale = context.getPhysicalPixelScaleFactor();
    readLayerInputs (layers.now, pixelScale);

    // The one decision of what is stale. The over layer's tour card points at areas the under layer records, so a
    // new under layer means a new over layer too; both are drawn from scratch.
    const auto& now = layers.now;
    const auto& drawn = layers.drawn;
    const bool frameStale = ! layers.valid || ! (now.frame == drawn.frame);
    const bool underStale = frameStale || ! (now.under == drawn.under);
    const bool overStale = underStale || ! (now.over == drawn.over);
    const std::array<bool, 3> partStale{ overStale || ! now.moving.meterEquals (drawn.moving, 0),
                                         overStale || ! now.moving.meterEquals (drawn.moving, 1),
                                         overStale || ! now.moving.analyserEquals (drawn.moving) };
    const bool movingStale = partStale[0] || partStale[1] || partStale[2];

    const auto toPixels = designTransform().scaled (pixelScale);
    if (frameStale)
    {
        const auto w = juce::jmax (1, (int)std::ceil ((float)getWidth() * pixelScale));
        const auto h = juce::jmax (1, (int)std::ceil ((float)getHeight() * pixelScale));
        juce::SoftwareImageType type;
        layers.under = juce::Image (juce::Image::RGB, w, h, false, type);
        layers.over = juce::Image (juce::Image::ARGB, w, h, true, type);
        layers.composed = juce::Image (juce::Image::RGB, w, h, false, type);
    }

    if (underStale || overStale)
        handTextCache->nextPaint();

    if (underStale)
    {
        juce::Graphics u (layers.under);
        u.fillAll (pageColour);
        u.addTransform (toPixels);
        clickableWords.clear();
        paintUnderLayer (u);
        underWordCount = clickableWords.size();

        // Each meter with both bars at full height up to 0 dB, for the rows below the bars' tops.
        const auto areas = movingPixelAreas (toPixels);
        for (size_t meter = 0; meter < layers.meterStrips.size(); ++meter)
        {
            const auto& area = areas[meter];
            auto& strip = layers.meterStrips[meter];
            strip = juce::Image (juce::Image::RGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()),
                                 false, juce::SoftwareImageType());
            juce::Graphics m (strip);
            m.setOrigin (-area.getPosition());
            drawImagePart (m, layers.under);
            m.addTransform (toPixels);
            drawMeterBars (m, (int)meter, meterXs[meter], { 0.0f, 0.0f }, { -100.0f, -100.0f }, -1.0f);
        }
    }

    const bool onePixelPerPixel = juce::exactlyEqual (pixelScale, 1.0f);
    if (overStale && onePixelPerPixel)
    {
        // A new over layer (a drag, a click): the page in order onto the under layer, straight into the window,
        // exactly as a direct paint draws it. The whole page and the transparent copy for the moving regions
        // are made when only the moving parts change again.
        layers.drawn = layers.now;
        layers.valid = true;
        layers.composedKept = false;
        layers.overKept = false;
        const juce::Graphics::ScopedSaveState saved (g);
        drawImagePart (g, layers.under);
        g.addTransform (designTransform());
        paintMovingLayer (g);
        clickableWords.resize (juce::jmin (underWordCount, clickableWords.size()));
        paintOverLayer (g);
        return;
    }

    if (overStale || ! layers.composedKept)
    {
        // The whole page in order onto the under layer.
        juce::Graphics c (layers.composed);
        c.drawImageAt (layers.under, 0, 0);
        c.addTransform (toPixels);
        paintMovingLayer (c);
        clickableWords.resize (juce::jmin (underWordCount, clickableWords.size()));
        paintOverLayer (c);
        layers.composedKept = true;
        layers.overKept = false;
    }
    else if (movingStale)
    {
        if (! layers.overKept)
        {
            // Where the meters and the analyser draw, the over layer is kept apart as a transparent image, to be
            // composed onto them again whenever they move.
            const auto regions = movingPixelRegions (toPixels);
            layers.over.clear (layers.over.getBounds());
            juce::Graphics o (layers.over);
            o.reduceClipRegion (regions);
            o.addTransform (toPixels);
            // The same words again: this paint records the areas of the same page.
            clickableWords.resize (juce::jmin (underWordCount, clickableWords.size()));
            paintOverLayer (o);
            layers.overInk = findInkedTiles (layers.over, regions);
            layers.overKept = true;
        }

        // One part at a time, each within its own area: a clip of one rectangle keeps the renderer's work for each
        // shape within it. The areas share no pixel.
        const auto areas = movingPixelAreas (toPixels);
        juce::Graphics c (layers.composed);
        for (size_t part = 0; part < areas.size(); ++part)
        {
            const juce::Graphics::ScopedSaveState inArea (c);
            if (! partStale[part] || ! c.reduceClipRegion (areas[part]))
                continue;
            if (part < 2)
                paintMeterOverStrip (c, (int)part, areas[part], toPixels);
            else
            {
                drawImagePart (c, layers.under);
                const juce::Graphics::ScopedSaveState saved (c);
                c.addTransform (toPixels);
                paintAnalyserClipped (c);
            }
            if (c.reduceClipRegion (layers.overInk))
                drawImagePart (c, layers.over);
        }
    }

    layers.drawn = layers.now;
    layers.valid = true;

    if (onePixelPerPixel)
        drawImagePart (g, layers.composed);
    else
        g.drawImageTransformed (layers.composed, juce::AffineTransform::scale (1.0f / pixelScale));
}

void TarnwellEditor::paintMeterOverStrip (juce::Graphics& g, int meter, juce::Rectangle<int> area,
                                          const juce::AffineTransform& toPixels)
{
    const auto k = (size_t)(2 * meter);
    const std::array<float, 2> levels{ meterLevelDb[k], meterLevelDb[k + 1] };
    const std::array<float, 2> peaks{ meterPeakDb[k], meterPeakDb[k + 1] };

    // The lower of the two bars' hatching tops. A bar's hatching differs from the full one only from its last
    // regular point up (at most 2.6 units below its top), so below that, the stroke's reach and a pixel of
    // smoothing, both bars lie as in the strip.
    auto lowestTop = 0.0f;
    for (const auto level : levels)
        lowestTop = std::max (lowestTop, level > -60.0f ? std::max (meterZeroDbY, levelToMeterY (level)) : 398.0f);
    const auto cutRow = (int)std::ceil ((lowestTop + 2.6f + 2.0f) * toPixels.mat11 + toPixels.mat12) + 2;
    const auto& strip = pageLayers->meterStrips[(size_t)meter];

    if (! strip.isValid() || cutRow >= area.getBottom() - 8)
    {
        drawImagePart (g, pageLayers->under);
        const juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (toPixels);
        drawMeter (g, meter, meterXs[(size_t)meter]);
        return;
    }

    {
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (area.withTop (cutRow)))
            drawImagePart (g, strip, area.getPosition());
    }
    {
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (area.withBottom (cutRow)))
        {
            drawImagePart (g, pageLayers->under);
            g.addTransform (toPixels);
            // Each hatching from a point well below the cut, so its start lies outside these rows.
            const auto cutY = ((float)cutRow - toPixels.mat12) / toPixels.mat11;
            drawMeterBars (g, meter, meterXs[(size_t)meter], levels, peaks, cutY + 6.0f);
        }
    }
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (toPixels);
    drawMeterScale (g, meter, meterXs[(size_t)meter]);
}

void TarnwellEditor::paintDirect (juce::Graphics& g)
{
    handTextCache->nextPaint();
    g.fillAll (pageColour);
    g.addTransform (designTransform());

    clickableWords.clear();
    const auto ink = inkColour();
    paintRuledPage (g);
    paintTitle (g, ink);
    paintHeader (g, ink);
    paintGraphGrid (g);
    drawMeter (g, 0, meterXs[0]);
    drawMeter (g, 1, meterXs[1]);
    paintInputKnob (g, ink);
    underWordCount = clickableWords.size();
    paintAnalyserClipped (g);
    paintOverLayer (g);
}

void TarnwellEditor::paintUnderLayer (juce::Graphics& g)
{
    const auto ink = inkColour();
    paintRuledPage (g);
    paintTitle (g, ink);
    paintHeader (g, ink);
    paintGraphGrid (g);
    // Drawn before the meters here, after them on a direct paint: the two never share a pixel.
    paintInputKnob (g, ink);
}

void TarnwellEditor::paintMovingLayer (juce::Graphics& g)
{
    drawMeter (g, 0, meterXs[0]);
    drawMeter (g, 1, meterXs[1]);
    paintAnalyserClipped (g);
}

void TarnwellEditor::paintAnalyserClipped (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (analyserArea.toNearestInt()))
        drawAnalyser (g);
}

void TarnwellEditor::paintOverLayer (juce::Graphics& g)
{
    const auto ink = inkColour();
    const auto sampleRate = oversampledSampleRate (processor);

    BandArray bands;
    for (int i = 0; i < numBands; ++i)
        bands[(size_t)i] = getBandWithDynamics (i);

    paintCurves (g, bands, ink, sampleRate);

    for (int i = 0; i < numBands; ++i)
        drawBandMarks (g, i, processor.getBandSettings (i));
    const auto focus = juce::jlimit (0, numBands - 1, focusBand);
    for (int i = 0; i < numBands; ++i)
        if (i != focus)
            drawBandDot (g, i);
    drawBandDot (g, focus);

    paintDoodlesAndSelection (g);
    paintBandRows (g, bands, ink);
    paintTipsWord (g);
    drawTour (g);
}
