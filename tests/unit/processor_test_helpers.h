#pragma once

// Small helpers for tests that drive a real processor through its parameters.
#include "processor/tarnwell_processor.h"

#include <gtest/gtest.h>

#include <vector>

inline juce::RangedAudioParameter& param (TarnwellProcessor& p, const juce::String& id)
{
    auto* parameter = p.parameters.getParameter (id);
    if (parameter == nullptr)
        ADD_FAILURE() << "no parameter " << id;
    return *parameter;
}

// Sets a parameter to a value in its own units, as a host would (normalised, notifying).
inline void setReal (TarnwellProcessor& p, const juce::String& id, float value)
{
    auto& parameter = param (p, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

inline float real (TarnwellProcessor& p, const juce::String& id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

// Records what a host sees of parameter changes: gesture begins, values, gesture ends.
struct ParameterEventLog : juce::AudioProcessorParameter::Listener
{
    enum class Kind
    {
        begin,
        value,
        end
    };
    struct Event
    {
        Kind kind;
        int index;
        float value;
    };

    explicit ParameterEventLog (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    ~ParameterEventLog() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override { events.push_back ({ Kind::value, index, value }); }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ({ starting ? Kind::begin : Kind::end, index, 0.0f });
    }

    // The indices of the parameters that were changed, checking each got exactly begin, value, end in a row.
    std::vector<int> changedInWholeGestures() const
    {
        std::vector<int> changed;
        if (events.size() % 3 != 0)
            ADD_FAILURE() << "events do not come in begin/value/end triples";
        for (size_t i = 0; i + 2 < events.size(); i += 3)
        {
            const auto& a = events[i];
            const auto& b = events[i + 1];
            const auto& c = events[i + 2];
            EXPECT_TRUE (a.kind == Kind::begin && b.kind == Kind::value && c.kind == Kind::end && a.index == b.index &&
                         b.index == c.index)
                << "event triple at " << i << " is not one whole gesture";
            changed.push_back (a.index);
        }
        return changed;
    }

    juce::AudioProcessor& processor;
    std::vector<Event> events;
};
