// Benchmark: CPU time of the processor's work, printed as "<scenario> <factor>: <value> <unit>".
#include "processor/tarnwell_processor.h"

#include <cstdio>

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::printf ("no scenarios yet\n");
    return 0;
}
