#pragma once

#include <cstddef>

// Level scales and the per-tick rules of the analyser and the level meters. Pure maths: no editor state.

// Meter scale: -60 .. +6 dB over the graph's height, y 398 at the bottom to 78 at the top.
float levelToMeterY (float levelDb) noexcept;

// The meter's 0 dB line: levelToMeterY (0).
constexpr float meterZeroDbY = 398.0f - 60.0f / 66.0f * 320.0f;

// Analyser scale: a level in dB at a frequency, tilted by 3 dB per octave about 1 kHz, clamped to the graph.
float analyserLevelToY (float levelDb, double frequencyHz) noexcept;

// A magnitude (or peak) in dB, with `floorDb` for zero and everything below it.
float magnitudeToDb (float magnitude, float floorDb) noexcept;

// One tick of a spectrum bin: 60 % of the way towards a higher level, 12 % towards a lower one.
float smoothSpectrumLevel (float oldDb, float levelDb) noexcept;

// Where a frequency falls among the bins of a 4096-point transform: bin index in 1 .. 2046 and the blend
// towards the next bin in 0 .. 1.
struct AnalyserBinPosition
{
    int bin = 1;
    float blend = 0.0f;
};
AnalyserBinPosition analyserBinPosition (double frequencyHz, double sampleRate) noexcept;

// One meter channel between ticks: the bar, the peak mark and the ticks the mark still holds.
struct MeterChannelState
{
    float levelDb = -100.0f;
    float peakDb = -100.0f;
    int peakHold = 0;
};

// A tick with the channel's new peak in dB: the bar jumps up at once and falls by 0.9 dB; a new peak mark
// holds for 45 ticks, then falls by 1.5 dB per tick but never below the bar.
MeterChannelState advanceMeter (MeterChannelState state, float peakDb) noexcept;

// Shifts `history` (length historySize, oldest first) along by the newest samples of the two regions a FIFO
// read gives (first then second); samples beyond the newest historySize are dropped.
void appendToHistory (float* history, std::size_t historySize, const float* first, std::size_t firstSize,
                      const float* second, std::size_t secondSize) noexcept;
