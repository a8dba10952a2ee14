#include "processor/tarnwell_processor.h"

juce::File TarnwellProcessor::getUserPresetFolder() { return {}; }
juce::String TarnwellProcessor::saveUserPreset (const juce::String&) { return {}; }
bool TarnwellProcessor::loadUserPresetFile (const juce::File&) { return false; }
juce::Array<juce::File> TarnwellProcessor::getUserPresetFiles() { return {}; }
