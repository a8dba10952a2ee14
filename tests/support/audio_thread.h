#pragma once

// Real-time audio into an instance from a thread of its own, as a host's audio thread plays it.
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <unistd.h>

// Feeds the instance a 1 kHz sine, or noise, in real time from a thread of its own until stopped.
struct AudioThread
{
    juce::AudioPluginInstance& instance;
    const bool noise;
    std::atomic<float> amplitude{ 0.7f };
    std::atomic<bool> stop{ false };
    std::atomic<int> blocks{ 0 };
    std::atomic<bool> notFinite{ false };
    std::atomic<int> threadId{ 0 }; // the kernel's id of the audio thread, once it runs
    std::thread thread;

    explicit AudioThread (juce::AudioPluginInstance& p, bool feedNoise = false) :
        instance (p), noise (feedNoise), thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stop.store (true);
        thread.join();
    }

    void run()
    {
        threadId.store ((int)gettid());
        constexpr int blockSize = 512;
        constexpr double rate = 48000.0;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        juce::Random random (11);
        auto next = std::chrono::steady_clock::now();
        while (! stop.load())
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto a = amplitude.load();
                const auto v = noise ? a * (random.nextFloat() * 2.0f - 1.0f) : (float)(a * std::sin (phase));
                phase += juce::MathConstants<double>::twoPi * 1000.0 / rate;
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            instance.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        notFinite.store (true);
            ++blocks;
            next += std::chrono::microseconds ((int)(1.0e6 * blockSize / rate));
            std::this_thread::sleep_until (next);
        }
    }
};
