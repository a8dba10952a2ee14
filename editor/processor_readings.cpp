/*
 * Reads the processor's filter rate and the loaded preset's name and kind from its parameters and
 * state.
 */
#include "editor/processor_readings.h"

#include "processor/tarnwell_processor.h"

double oversampledSampleRate (const TarnwellProcessor& processor)
{
    auto factorIndex = 0;
    if (const auto* raw = processor.parameters.getRawParameterValue ("oversampling"))
        factorIndex = juce::jlimit (0, 4, (int)raw->load());

    return (double)(1 << factorIndex) * processor.currentSampleRate.load();
}

juce::String currentPresetName (const TarnwellProcessor& processor)
{
    return processor.parameters.state.getProperty ("preset", {}).toString();
}

bool isUserPresetLoaded (const TarnwellProcessor& processor)
{
    return (bool)processor.parameters.state.getProperty ("presetUser", {});
}
