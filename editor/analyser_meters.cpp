/*
 * Feeds and draws the page's moving parts, the spectrum line and the input and output meters. On
 * each timer tick the samples waiting in the processor's FIFO go through a history buffer into a
 * smoothed spectrum, and the stored peaks move the meters on, before a visible page is repainted.
 * The drawing methods only read those smoothed levels, so extra paints do not speed up the motion.
 * The meter bars share one scratch list of points, refilled for each stroke.
 */
#include "editor/tarnwell_editor.h"

#include "editor/clipped_drawing.h"
#include "editor/editor_palette.h"
#include "editor/ink_primitives.h"
#include "editor/meter_scale.h"
#include "editor/page_geometry.h"
#include "processor/tarnwell_processor.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int historySize = 4096;
// Half of historySize: the spectrum of a real signal mirrors itself above that, so the upper bins
// carry nothing new.
constexpr int binCount = 2048;
constexpr float spectrumFloorDb = -120.0f;
constexpr float meterFloorDb = -100.0f;
// A bar or peak mark at or below this level is not drawn, although the floor used for conversion
// lies 40 dB lower.
constexpr float meterCutOffDb = -60.0f;
constexpr float graphTop = 78.0f;
constexpr float graphBottom = 398.0f;

// The zig-zag hatching a meter bar from startY up to endY between bx and bx + 6.
void addHatching (std::vector<juce::Point<float>>& points, float bx, float startY, float endY)
{
    // y shrinks going up the page. From 397 to 390 the points lie at 397, 394.4 and 391.8, then a
    // last one at exactly 390, so the bar ends at its level and not at a multiple of the step.
    points.clear();
    int n = 0;
    float y = startY;
    do
    {
        points.emplace_back (n % 2 == 0 ? bx : bx + 6.0f, y);
        y -= 2.6f;
        ++n;
    } while (y > endY);
    points.emplace_back (n % 2 == 0 ? bx : bx + 6.0f, endY);
}
} // namespace

void TarnwellEditor::timerCallback()
{
    // A page nobody can see is not painted and ticks slower; the feeds stay drained, so it is current when it shows.
    const bool hidden = isPageHidden();
    if (getTimerInterval() != (hidden ? hiddenTickMs : tickMs))
        startTimer (hidden ? hiddenTickMs : tickMs);

    drainAnalyser();
    updateMeters();
    keepTourOnceOnScreen (hidden);
    if (hidden)
        return;

    // Polled on the tick, so the cursor follows the Alt key even when no key or mouse event
    // reaches the editor.
    const bool alt = juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
    if (alt != altKeyDown)
    {
        altKeyDown = alt;
        updateMouseCursor();
    }

    // From full strength the fade takes 29 visible ticks; a hidden page returns earlier and holds
    // it.
    if (fadingFitLineAlpha > 0.0f)
        fadingFitLineAlpha = std::max (0.0f, fadingFitLineAlpha - 0.035f);

    repaint();
}

void TarnwellEditor::drainAnalyser()
{
    auto& fifo = processor.analyserFifo;
    // The count is taken once; samples written after this wait for the next tick.
    const int ready = fifo.getNumReady();
    if (ready <= 0)
        return; // no audio: the spectrum holds still

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // A read that crosses the end of the ring buffer comes as two runs, oldest first; otherwise
    // size2 is 0.
    fifo.prepareToRead (ready, start1, size1, start2, size2);
    // Copied straight from the FIFO into the history; the space is handed back only afterwards.
    const auto* buffer = processor.analyserBuffer.data();
    appendToHistory (analyserHistory.data(), (size_t)historySize, buffer + start1, (size_t)size1, buffer + start2,
                     (size_t)size2);
    fifo.finishedRead (size1 + size2);

    // Window and transform overwrite their array, so they work on a copy and the history stays
    // unwindowed for the next tick. The transform also needs room beyond the input samples.
    std::fill (fftData.begin(), fftData.end(), 0.0f);
    std::copy (analyserHistory.begin(), analyserHistory.end(), fftData.begin());
    fftWindow.multiplyWithWindowingTable (fftData.data(), (size_t)historySize);
    fft.performFrequencyOnlyForwardTransform (fftData.data(), false);

    for (size_t i = 0; i < (size_t)binCount; ++i)
    {
        // The factor is 1/1024, or 4 / historySize. Transform magnitudes grow with the length, so
        // changing historySize means changing this too.
        const auto level = magnitudeToDb (fftData[i] * 0.0009765625f, spectrumFloorDb);
        spectrumDb[i] = smoothSpectrumLevel (spectrumDb[i], level);
    }
}

void TarnwellEditor::updateMeters()
{
    for (int meter = 0; meter < 2; ++meter)
    {
        auto& peaks = meter == 0 ? processor.inputPeak : processor.outputPeak;
        for (int channel = 0; channel < 2; ++channel)
        {
            // Slots 0 and 1 hold the input channels, 2 and 3 the output channels.
            const auto k = (size_t)(2 * meter + channel);
            // Reading and clearing in one atomic step keeps a peak that the audio thread stores in
            // between from being wiped unseen.
            const auto peakDb = magnitudeToDb (peaks[(size_t)channel].exchange (0.0f), meterFloorDb);
            const auto next = advanceMeter ({ meterLevelDb[k], meterPeakDb[k], meterPeakHold[k] }, peakDb);
            meterLevelDb[k] = next.levelDb;
            meterPeakDb[k] = next.peakDb;
            meterPeakHold[k] = next.peakHold;
        }
    }
}

void TarnwellEditor::drawAnalyser (juce::Graphics& g)
{
    const double rate = processor.currentSampleRate.load();

    juce::Path line;
    // A path point takes three numbers, and 858 units in steps of 3 give 287 points, so 290 leaves
    // a little spare.
    line.preallocateSpace (3 * 290);
    bool first = true;
    for (float x = PageGeometry::graphLeft; x <= PageGeometry::graphRight; x += 3.0f)
    {
        const float exponent = (x - PageGeometry::graphLeft) / 858.0f;
        // Equal steps in x are equal ratios in frequency: the left edge is 20 Hz, the middle about
        // 632 Hz and the right edge 20 kHz.
        const double f = 20.0 * std::pow (1000.0, (double)exponent);
        const auto at = analyserBinPosition (f, rate);
        const auto i = (size_t)at.bin;
        // Blending reads bin i + 1 as well, so the position must stay at least one short of the
        // last spectrum entry.
        const float level = spectrumDb[i] + (spectrumDb[i + 1] - spectrumDb[i]) * at.blend;
        const float y = analyserLevelToY (level, f);
        if (first)
            line.startNewSubPath (x, y);
        else
            line.lineTo (x, y);
        first = false;
    }

    // The fill closes a copy down to the graph's bottom; the original stays open, so its stroke
    // gets no sides or base.
    auto area = line;
    area.lineTo (PageGeometry::graphRight, graphBottom);
    area.lineTo (PageGeometry::graphLeft, graphBottom);
    area.closeSubPath();
    g.setColour (pencilColour.withAlpha ((juce::uint8)0x12));
    g.fillPath (area);

    g.setColour (pencilColour.withAlpha ((juce::uint8)0x61));
    g.strokePath (line, juce::PathStrokeType (0.9f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void TarnwellEditor::drawMeter (juce::Graphics& g, int meter, float x)
{
    const auto k = (size_t)(2 * meter);
    drawMeterBars (g, meter, x, { meterLevelDb[k], meterLevelDb[k + 1] }, { meterPeakDb[k], meterPeakDb[k + 1] },
                   -1.0f);
    drawMeterScale (g, meter, x);
}

// A negative tailFromY draws each bar whole; otherwise only the part needed above that height is
// stroked. Levels come as arguments, so the bars need not show the current meter state.
void TarnwellEditor::drawMeterBars (juce::Graphics& g, int meter, float x, std::array<float, 2> levelDb,
                                    std::array<float, 2> peakDb, float tailFromY)
{
    const auto ink = isBlackPen() ? blackInkColour : blueInkColour;
    const auto seedBase = (std::uint32_t) (2 * meter);

    for (int c = 0; c < 2; ++c)
    {
        const float bx = x + 9.0f * (float)c;
        const auto seedOffset = seedBase + (std::uint32_t)c;

        g.setColour (pencilColour.withAlpha ((juce::uint8)0x47));
        const juce::Rectangle<float> frame (bx - 1.0f, graphTop, 8.0f, graphBottom - graphTop);
        drawWithin (g, frame.expanded (1.0f), [&] { g.drawRect (frame, 0.8f); });

        const float level = levelDb[(size_t)c];
        if (level > meterCutOffDb)
        {
            const float top = levelToMeterY (level);
            const struct
            {
                float startY, endY;
                juce::Colour colour;
                // The larger y is the lower point on the page, so ink stops at the 0 dB line or at
                // the level, whichever is lower. With the level 10 units above that line, red
                // covers those 10 units.
                std::uint32_t seed;
            } segments[] = {
                { 397.0f, std::max (meterZeroDbY, top), ink.withAlpha ((juce::uint8)0xcc), 170u + seedOffset },
                { meterZeroDbY, top, redPenColour, 177u + seedOffset },
            };
            for (const auto& s : segments)
            {
                // Drops a segment without height, such as the red one for a level at or below 0
                // dB.
                if (! (s.endY < s.startY))
                    continue;
                addHatching (meterPoints, bx, s.startY, s.endY);
                if (tailFromY < 0.0f)
                {
                    strokeInkWithin (g, wobblePath (meterPoints, s.seed, 0.35f, false), s.colour, 0.9f);
                    continue;
                }

                // Only the part from the last point below tailFromY up: above that height it covers exactly the
                // pixels of the whole stroke, whose start and blot lie below it.
                wobblePoints (meterPoints, s.seed, 0.35f, false);
                // Stops at the point before the first one above tailFromY. With heights 397,
                // 394.4, 391.8 and 390 and a limit of 392, the tail starts at 394.4, so the line
                // crossing the limit is kept. If no point lies above, it stops at the last one.
                size_t first = 0;
                while (first + 1 < meterPoints.size() && meterPoints[first + 1].y >= tailFromY)
                    ++first;
                juce::Path tail;
                tail.setUsingNonZeroWinding (true);
                tail.startNewSubPath (meterPoints[first]);
                for (auto i = first + 1; i < meterPoints.size(); ++i)
                    tail.lineTo (meterPoints[i]);
                // The same reach as strokeInkWithin uses: the thickness plus 2.
                drawWithin (g, tail.getBounds().expanded (0.9f + 2.0f),
                            [&] { strokeInkWithoutBlot (g, tail, s.colour, 0.9f); });
            }
        }

        const float peak = peakDb[(size_t)c];
        if (peak > meterCutOffDb)
        {
            const float py = levelToMeterY (peak);
            meterPoints.clear();
            // The mark overhangs the 6 unit wide hatching by 1.5 on both sides and tilts slightly.
            meterPoints.emplace_back (bx - 1.5f, py + 0.4f);
            meterPoints.emplace_back (bx + 7.5f, py - 0.3f);
            strokeInkWithin (g, wobblePath (meterPoints, 180u + seedOffset, 0.2f, false),
                             peak > 0.0f ? redPenColour : ink, 1.5f);
        }
    }
}

void TarnwellEditor::drawMeterScale (juce::Graphics& g, int meter, float x)
{
    g.setColour (pencilColour.withAlpha ((juce::uint8)0x99));
    // The two bar frames span x - 1 to x + 16, so the 0 dB line sticks out 3 units on either side,
    // and the label below shares their centre at x + 7.5.
    g.fillRect (juce::Rectangle<float> (x - 4.0f, meterZeroDbY - 0.5f, 23.0f, 1.0f));

    drawHandText (g, meter == 0 ? "in" : "out", x + 7.5f, 414.0f, 15.0f, pencilColour,
                  juce::Justification::horizontallyCentred);
}
