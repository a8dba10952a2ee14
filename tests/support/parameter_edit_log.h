#pragma once

// What a host sees of a processor's parameters: gesture starts and ends and every notified value, in order,
// each named by a parameter ID.
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ParameterEditLog : private juce::AudioProcessorParameter::Listener
{
    struct Event
    {
        char kind; // 'b' begin, 'v' value, 'e' end
        juce::String id;
        float value;
    };

    juce::AudioProcessor& processor;
    std::function<juce::String (int)> idOf;
    std::vector<Event> events;

    // idOf names the parameter at an index of the processor's list.
    ParameterEditLog (juce::AudioProcessor& p, std::function<juce::String (int)> namer) :
        processor (p), idOf (std::move (namer))
    {
        for (auto* param : processor.getParameters())
            param->addListener (this);
    }

    ~ParameterEditLog() override
    {
        for (auto* param : processor.getParameters())
            param->removeListener (this);
    }

    ParameterEditLog (const ParameterEditLog&) = delete;
    ParameterEditLog& operator= (const ParameterEditLog&) = delete;

    void clear() { events.clear(); }

    // Parameter IDs in the order their first event arrived.
    juce::StringArray touched() const
    {
        juce::StringArray ids;
        for (const auto& ev : events)
            ids.addIfNotAlreadyThere (ev.id);
        return ids;
    }

    // Per parameter, the kinds of its events in order: "bvvve" is one gesture with three values.
    std::map<juce::String, std::string> shapes() const
    {
        std::map<juce::String, std::string> result;
        for (const auto& ev : events)
            result[ev.id] += ev.kind;
        return result;
    }

    // One parameter's kinds with each run of values shown once: "bve" is one whole edit.
    std::string shapeOf (const juce::String& id) const
    {
        std::string shape;
        for (const auto& ev : events)
        {
            if (ev.id == id && ! (ev.kind == 'v' && ! shape.empty() && shape.back() == 'v'))
                shape += ev.kind;
        }
        return shape;
    }

private:
    void parameterValueChanged (int index, float value) override { events.push_back ({ 'v', idOf (index), value }); }
    void parameterGestureChanged (int index, bool starting) override
    {
        events.push_back ({ starting ? 'b' : 'e', idOf (index), 0.0f });
    }
};
