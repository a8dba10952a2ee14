/*
 * Links bands to places on the graph, and adds live dynamic gain to a band's settings.
 */
#include "editor/tarnwell_editor.h"

#include "editor/page_geometry.h"
#include "processor/tarnwell_processor.h"

juce::Point<float> TarnwellEditor::bandPoint (int band) const
{
    const auto b = processor.getBandSettings (band);
    // Types without a gain sit on the 0 dB line.
    const auto y = usesGain (b.type) ? gainToY (b.gainDb) : PageGeometry::zeroDbY;
    return { freqToX (b.freq), y };
}

int TarnwellEditor::hitTestBand (juce::Point<float> designPoint) const
{
    auto best = 16.0f;
    auto result = -1;
    for (int i = 0; i < numBands; ++i)
    {
        const auto d = designPoint.getDistanceFrom (bandPoint (i));
        // A dot must be nearer than 16 units; on a tie the lower band wins.
        if (d < best)
        {
            best = d;
            result = i;
        }
    }
    return result;
}

BandSettings TarnwellEditor::getBandWithDynamics (int band) const
{
    auto b = processor.getBandSettings (band);
    if (hasDetectorStages (b.type))
        b.gainDb += processor.bandDynGainDb[(size_t)band].load();
    return b;
}
