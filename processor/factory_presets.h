#pragma once

#include <juce_core/juce_core.h>

#include <array>

// One band entry: '=' keeps the band's defaults, '-' switches it off, a letter switches it on with a shape.
struct FactoryPresetBand
{
    char code;
    float freq;
    float gain;
    float q;
    int slope;
    float tube;  // percent
    float punch; // percent
    float thresh;
    float range; // 0: no dynamic gain
};

struct FactoryPreset
{
    const char* name;
    std::array<FactoryPresetBand, 7> bands;
    float outputDb;
};

constexpr int numFactoryPresets = 20;
extern const std::array<FactoryPreset, numFactoryPresets> factoryPresets;

int getNumFactoryPresets();
juce::String getFactoryPresetName (int index);
int factoryPresetTypeFromCode (char code);
