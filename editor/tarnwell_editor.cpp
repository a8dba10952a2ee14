#include "editor/tarnwell_editor.h"

#include "processor/tarnwell_processor.h"

TarnwellEditor::TarnwellEditor (TarnwellProcessor& p) : juce::AudioProcessorEditor (p), processorRef (p)
{
    setSize (800, 629);
}

TarnwellEditor::~TarnwellEditor() = default;

void TarnwellEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xfff1f1f1)); }
