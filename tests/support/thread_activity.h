#pragma once

// What each thread of this process has done so far, from /proc: its wake-ups (voluntary context switches) and
// its time on a core.
#include <juce_core/juce_core.h>

#include <map>

struct ThreadActivity
{
    juce::String name;
    juce::int64 wakes = 0;
    double cpuSeconds = 0.0;
};

// Every thread of this process by its id.
inline std::map<int, ThreadActivity> readThreadActivity()
{
    std::map<int, ThreadActivity> threads;
    for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        ThreadActivity activity;
        activity.name = entry.getChildFile ("comm").loadFileAsString().trim();
        juce::StringArray status;
        status.addLines (entry.getChildFile ("status").loadFileAsString());
        for (const auto& line : status)
            if (line.startsWith ("voluntary_ctxt_switches:"))
                activity.wakes = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        // The first field of schedstat is the time on a core in nanoseconds.
        activity.cpuSeconds = 1.0e-9 * (double)entry.getChildFile ("schedstat")
                                           .loadFileAsString()
                                           .upToFirstOccurrenceOf (" ", false, false)
                                           .getLargeIntValue();
        threads[entry.getFileName().getIntValue()] = activity;
    }
    return threads;
}

// Per thread over a stretch: wakes per second and share of a core, for threads that lived through all of it.
struct ThreadRates
{
    juce::String name;
    double wakesPerSecond = 0.0, coreShare = 0.0;
};

inline std::map<int, ThreadRates> threadRates (const std::map<int, ThreadActivity>& before,
                                               const std::map<int, ThreadActivity>& after, double seconds)
{
    std::map<int, ThreadRates> rates;
    for (const auto& [id, end] : after)
    {
        const auto start = before.find (id);
        if (start == before.end() || seconds <= 0.0)
            continue;
        rates[id] = { end.name, (double)(end.wakes - start->second.wakes) / seconds,
                      (end.cpuSeconds - start->second.cpuSeconds) / seconds };
    }
    return rates;
}
