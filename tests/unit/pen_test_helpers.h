/*
 * Gives tests a processor with an open editor, a chosen set of bands and a record of the parameter
 * traffic that follows. A ParameterLog hears everything from its construction on, so one made
 * after setBands() holds only what comes later. The IDs from completeGestures() can go straight
 * into expectOnlyFittableWrites(), which looks up the bands in the fixture's processor. Bands and
 * curves are read back from the processor, not from the list a test passed in.
 */
#pragma once

// Band set-up, parameter traffic and summed curves for the pen and rubber tests.
#include "doodle_probe.h"

#include "editor/processor_readings.h"
#include "processor/filter_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace pentest
{
using Probe = DoodleProbe;
using Point = juce::Point<float>;

// Screen y grows downwards, so the gain is subtracted: 0 dB lies at 238, +12 dB at 238 - 96 = 142
// and -6 dB at 286.
inline float yForDb (float db)
{
    return 238.0f - 8.0f * db;
}

// Records the parameter traffic a host sees: gesture begins and ends and value changes.
struct ParameterLog : juce::AudioProcessorListener
{
    struct Event
    {
        char kind; // 'b'egin, 'v'alue, 'e'nd
        int index;
    };

    juce::AudioProcessor& processor;
    std::vector<Event> events;

    // Only a reference is kept and the destructor uses it to unregister, so the log must be
    // destroyed before the processor.
    explicit ParameterLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ParameterLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override
    {
        events.push_back ({ 'v', i });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override
    {
        events.push_back ({ 'b', i });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override
    {
        events.push_back ({ 'e', i });
    }

    juce::String idOf (int index) const
    {
        // An index out of range gives a null pointer from juce::Array, which ends in the same
        // fallback as a parameter without an ID: the index as text.
        const auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
        return p != nullptr ? p->paramID : juce::String (index);
    }

    // The IDs written, in order; each must have been one begin, one value and one end, once.
    juce::StringArray completeGestures() const
    {
        juce::StringArray ids;
        if (events.size() % 3 != 0)
            ADD_FAILURE() << "the traffic is not made of whole gestures: " << events.size() << " events";
        // Walks whole triples and leaves a remainder out. With 7 events, i takes 0 and 3, and the
        // seventh is covered by the failure above. Writing i + 2 < size avoids the unsigned wrap
        // that size - 2 would give on an empty log.
        for (size_t i = 0; i + 2 < events.size(); i += 3)
        {
            const auto& b = events[i];
            const auto& v = events[i + 1];
            const auto& e = events[i + 2];
            // Comparing the indexes also rejects two gestures that overlap, such as begin 3, begin
            // 4, value 3.
            if (b.kind != 'b' || v.kind != 'v' || e.kind != 'e' || b.index != v.index || v.index != e.index)
                ADD_FAILURE() << "event " << i << " on " << idOf (b.index) << " is not begin, value, end";
            if (ids.contains (idOf (b.index)))
                ADD_FAILURE() << idOf (b.index) << " written twice";
            ids.add (idOf (b.index));
        }
        return ids;
    }
};

struct Band
{
    BandType type;
    bool on;
    float freq, gainDb, q;
};

struct PenFixture : ::testing::Test
{
    TarnwellProcessor processor;
    // Declared after the processor, so it is destroyed first; the editor refers to the processor.
    std::unique_ptr<TarnwellEditor> editor;

    void SetUp() override
    {
        editor = std::make_unique<TarnwellEditor> (processor);
        Probe::hideTour (*editor);
    }

    void setBands (const std::vector<Band>& bands)
    {
        for (int b = 0; b < numBands; ++b)
        {
            // Bands beyond the list are switched off and set to a flat bell, so nothing remains
            // from the defaults or an earlier call. With two entries, band indexes 0 and 1 take
            // them and the others are reset.
            const auto band =
                b < (int)bands.size() ? bands[(size_t)b] : Band{ BandType::bell, false, 1000.0f, 0.0f, 1.0f };
            setParameter (processor, bandParamID ("type", b), (float)band.type);
            setParameter (processor, bandParamID ("on", b), band.on ? 1.0f : 0.0f);
            setParameter (processor, bandParamID ("freq", b), band.freq);
            setParameter (processor, bandParamID ("gain", b), band.gainDb);
            setParameter (processor, bandParamID ("q", b), band.q);
        }
    }

    BandArray bands() const
    {
        BandArray a;
        for (int b = 0; b < numBands; ++b)
            a[(size_t)b] = processor.getBandSettings (b);
        return a;
    }

    // The summed response in dB at the curve points, at the rate the editor fits at.
    std::vector<double> curve() const
    {
        std::vector<double> sum (160, 0.0), one;
        for (const auto& b : bands())
        {
            // Bands in series multiply their gains, so their dB values add: +6 and -2 at one point
            // give +4. The call must fill at least 160 values, because the loop reads that many
            // from it.
            getBandResponseDb (b, curvePointFrequencies(), oversampledSampleRate (processor), one);
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += one[i];
        }
        return sum;
    }

    // Allowed writes: frequency, gain, Q (not for tilt) and on of bell, shelf and tilt bands.
    void expectOnlyFittableWrites (const juce::StringArray& ids)
    {
        for (const auto& id : ids)
        {
            // IDs count bands from 1, so "freq3" gives index 2. An ID without a number, such as
            // "output", gives -1 and fails the next check.
            const auto band = id.getTrailingIntValue() - 1;
            // A failed ASSERT leaves this function, which keeps a bad index away from
            // getBandSettings().
            ASSERT_TRUE (band >= 0 && band < numBands) << id;
            const auto type = processor.getBandSettings (band).type;
            // Cuts one digit, "gain3" to "gain", so this holds only for band numbers below 10.
            const auto stem = id.dropLastCharacters (1);
            EXPECT_TRUE (usesGain (type)) << id;
            EXPECT_TRUE (stem == "freq" || stem == "gain" || stem == "on" || (stem == "q" && type != BandType::tilt))
                << id;
        }
    }
};
} // namespace pentest
