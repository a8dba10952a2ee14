#include "processor/tarnwell_processor.h"

bool TarnwellProcessor::isSlotB() const { return parameters.state.getProperty ("ab").toString() == "B"; }
juce::ValueTree TarnwellProcessor::snapshotBandParameters() const { return juce::ValueTree ("OtherVersion"); }
void TarnwellProcessor::copyToOtherSlot() {}
void TarnwellProcessor::switchSlot() {}
