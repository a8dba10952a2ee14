// Benchmark program: each registered scenario prints lines "<scenario> <factor>: <value> <unit>".
// Arguments select scenarios whose names start with one of them; none runs all.
#include "bench/bench_registry.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <ctime>

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    for (const auto& [name, fn] : benchRegistry())
    {
        bool selected = argc < 2;
        for (int i = 1; i < argc; ++i)
            selected = selected || name.rfind (argv[i], 0) == 0;
        if (selected)
            fn();
    }
    if (benchRegistry().empty())
        std::printf ("no scenarios\n");
    return 0;
}
