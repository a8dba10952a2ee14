/*
 * Prepares the processor for playback and runs each audio block through input gain, band
 * filtering, bypass crossfade and output gain, feeding the peak meters and the analyser on the
 * way. prepareToPlay builds oversamplers and scratch buffers for one chunk size, and processBlock
 * cuts larger blocks into chunks that fit them. A chunk is upsampled if oversampling is on, handed
 * to processBands with the sidechain at the same rate, and brought back down into the host buffer.
 * The oversampling index and the bypass mix persist between blocks and decide which path a chunk
 * takes.
 */
#include "processor/tarnwell_processor.h"

namespace
{
constexpr int maxOversamplingIndex = 4;
constexpr int maxProcessingChannels = 2;

// The fraction is cut off and the index held in 0..4, so 2.9 gives 2, which stands for a factor of
// 1 << 2 = 4.
int oversamplingIndexFrom (float raw) noexcept
{
    return juce::jlimit (0, maxOversamplingIndex, (int)raw);
}

int latencyFor (const std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 5>& oversamplers, int index)
{
    // Index 0 means no oversampling; prepareToPlay builds nothing for that slot, so there is no
    // delay to report.
    if (index <= 0 || oversamplers[(size_t)index] == nullptr)
        return 0;
    return juce::roundToInt (oversamplers[(size_t)index]->getLatencyInSamples());
}

// Applies a linear ramp (while smoothing) or a steady factor to the first numChannels channels.
void applySmoothedGain (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& smoother,
                        juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    if (smoother.isSmoothing())
    {
        std::array<float*, maxProcessingChannels> channels{};
        for (int ch = 0; ch < numChannels; ++ch)
            channels[(size_t)ch] = buffer.getWritePointer (ch);

        for (int i = 0; i < numSamples; ++i)
        {
            // One gain value per sample is shared by the channels, so they stay matched and the
            // ramp advances by numSamples whatever the channel count. If the ramp ends inside the
            // block, getNextValue goes on returning the target.
            const float g = smoother.getNextValue();
            for (int ch = 0; ch < numChannels; ++ch)
                channels[(size_t)ch][i] *= g;
        }
        return;
    }

    const float g = smoother.getCurrentValue();
    if (! juce::exactlyEqual (g, 1.0f))
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.applyGain (ch, 0, numSamples, g);
}
} // namespace

void TarnwellProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    currentSampleRate.store (rate);
    // Upper limit for each chunk in processBlock; the oversamplers and scratch buffers below are
    // sized from it.
    chunkSize = juce::jmax (16, maximumExpectedSamplesPerBlock);

    using Oversampler = juce::dsp::Oversampling<float>;
    // Every factor is built in advance, so a changed setting during playback only has to reset an
    // oversampler, not create one.
    for (int k = 1; k <= maxOversamplingIndex; ++k)
    {
        for (auto* set : { &mainOversamplers, &sidechainOversamplers })
        {
            auto& slot = (*set)[(size_t)k];
            slot = std::make_unique<Oversampler> ((size_t)maxProcessingChannels, (size_t)k,
                                                  Oversampler::filterHalfBandPolyphaseIIR, true, false);
            slot->initProcessing ((size_t)chunkSize);
        }
    }

    sidechainScratch.setSize (maxProcessingChannels, chunkSize);
    oversamplingIndex = oversamplingIndexFrom (globalValues.oversampling->load());
    // Room for one chunk at the highest factor, 1 << 4 = 16: a 512-sample chunk needs 8192 samples
    // per channel.
    dryScratch.setSize (maxProcessingChannels, 16 * chunkSize);
    // Starts settled at one end, so playback does not open with a bypass fade.
    bypassMix = globalValues.bypass->load() > 0.5f ? 1.0f : 0.0f;

    setLatencySamples (latencyFor (mainOversamplers, oversamplingIndex));
    // The band filters work at the oversampled rate: 48 kHz with index 2 gives 192 kHz.
    updateBandFilters (rate * (double)(1 << oversamplingIndex));

    inputGainSmoother.reset (rate, 0.03);
    inputGainSmoother.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (globalValues.input->load()));
    outputGainSmoother.reset (rate, 0.03);
    outputGainSmoother.setCurrentAndTargetValue (juce::Decibels::decibelsToGain (globalValues.output->load()));

    // The band engine copies at most one 16-sample control step per channel into this buffer.
    bandDryScratch.setSize (maxProcessingChannels, 64);
}

void TarnwellProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    auto main = getBusBuffer (buffer, false, 0);
    const int numSamples = main.getNumSamples();

    const bool sidechainBusEnabled = getBusCount (true) > 1 && getBus (true, 1)->isEnabled();
    const auto sidechain = sidechainBusEnabled ? getBusBuffer (buffer, true, 1) : juce::AudioBuffer<float>();
    const bool useSidechain = globalValues.sidechain->load() > 0.5f && sidechain.getNumChannels() > 0;

    const int numChannels = juce::jmin (main.getNumChannels(), maxProcessingChannels);
    for (int ch = numChannels; ch < main.getNumChannels(); ++ch)
        main.clear (ch, 0, numSamples);

    const double hostRate = getSampleRate() > 0.0 ? getSampleRate() : 44100.0;

    // Input gain; unity once fully bypassed.
    const bool bypassOn = globalValues.bypass->load() > 0.5f;
    // During the bypass fade the set gain stays in force, since the dry and wet sides both lie
    // behind it. When bypass is released, the target returns to the set gain in the same block.
    const float inputTarget =
        (bypassMix >= 1.0f && bypassOn) ? 1.0f : juce::Decibels::decibelsToGain (globalValues.input->load());
    inputGainSmoother.setTargetValue (inputTarget);
    applySmoothedGain (inputGainSmoother, main, numChannels, numSamples);

    updatePeakMeter (numChannels, main, numSamples, inputPeak);

    const int requestedIndex = oversamplingIndexFrom (globalValues.oversampling->load());
    // A new factor changes the rate of the band filters. updateBandFilters clears their state, so
    // the bands fade in again, and the reported latency follows the new oversampler, which is
    // reset to drop samples from its last use.
    if (requestedIndex != oversamplingIndex)
    {
        oversamplingIndex = requestedIndex;
        if (oversamplingIndex > 0)
        {
            mainOversamplers[(size_t)oversamplingIndex]->reset();
            sidechainOversamplers[(size_t)oversamplingIndex]->reset();
        }
        updateBandFilters (hostRate * (double)(1 << oversamplingIndex));
        setLatencySamples (latencyFor (mainOversamplers, oversamplingIndex));
    }

    const float bypassTarget = globalValues.bypass->load() > 0.5f ? 1.0f : 0.0f;
    const double processingRate = hostRate * (double)(1 << oversamplingIndex);
    auto* mainOversampler = mainOversamplers[(size_t)oversamplingIndex].get();
    auto* sidechainOversampler = sidechainOversamplers[(size_t)oversamplingIndex].get();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        // With a chunkSize of 512, a block of 1100 samples runs as 512, 512 and 76.
        const int n = juce::jmin (chunkSize, numSamples - start);

        juce::dsp::AudioBlock<float> hostBlock (main.getArrayOfWritePointers(), (size_t)numChannels, (size_t)start,
                                                (size_t)n);
        // Without an oversampler, engineBlock refers to the host buffer itself, so the bands write
        // straight into it and no downsampling is needed.
        auto engineBlock = mainOversampler != nullptr ? mainOversampler->processSamplesUp (hostBlock) : hostBlock;

        std::array<float*, maxProcessingChannels> engineChannels{};
        for (int ch = 0; ch < numChannels; ++ch)
            engineChannels[(size_t)ch] = engineBlock.getChannelPointer ((size_t)ch);
        const int engineSamples = (int)engineBlock.getNumSamples();
        juce::AudioBuffer<float> engineView (engineChannels.data(), numChannels, engineSamples);

        juce::AudioBuffer<float> sidechainView;
        if (useSidechain)
        {
            const int scChannels = juce::jmin (sidechain.getNumChannels(), maxProcessingChannels);
            for (int ch = 0; ch < scChannels; ++ch)
                sidechainScratch.copyFrom (ch, 0, sidechain, ch, start, n);

            juce::dsp::AudioBlock<float> scBlock (sidechainScratch.getArrayOfWritePointers(), (size_t)scChannels, 0,
                                                  (size_t)n);
            // The same factor as for the main signal keeps sample i of the sidechain matched to
            // sample i of engineView.
            auto scEngineBlock =
                sidechainOversampler != nullptr ? sidechainOversampler->processSamplesUp (scBlock) : scBlock;

            std::array<float*, maxProcessingChannels> scPointers{};
            for (int ch = 0; ch < scChannels; ++ch)
                scPointers[(size_t)ch] = scEngineBlock.getChannelPointer ((size_t)ch);
            // Only refers to memory of the oversampler or the scratch buffer, so the view is good
            // for this chunk alone.
            sidechainView.setDataToReferTo (scPointers.data(), scChannels, (int)scEngineBlock.getNumSamples());
        }
        const auto* sidechainForEngine = useSidechain ? &sidechainView : nullptr;

        const float m0 = bypassMix;
        // The band states stand still on this path until bypass is released. Passing through the
        // oversamplers keeps the delay the same as on the other two paths.
        if (m0 >= 1.0f && bypassTarget >= 1.0f)
        {
            // Fully bypassed: the signal only passes through the oversamplers.
        }
        else if (juce::exactlyEqual (m0, bypassTarget) && m0 <= 0.0f)
        {
            processBands (engineView, processingRate, sidechainForEngine);
        }
        else
        {
            // The copy has to come before processBands, which overwrites engineView. Taken at the
            // engine rate, it shares the upsampling delay of the wet signal.
            for (int ch = 0; ch < numChannels; ++ch)
                dryScratch.copyFrom (ch, 0, engineView, ch, 0, engineSamples);

            processBands (engineView, processingRate, sidechainForEngine);

            // A full fade takes 10 ms, so at 96 kHz the step is 1/960. Each channel starts from
            // m0, which gives them all the same ramp and the same final bypassMix.
            const float step = (float)(1.0 / (processingRate * 0.01));
            for (int ch = 0; ch < numChannels; ++ch)
            {
                auto* wet = engineView.getWritePointer (ch);
                const auto* dry = dryScratch.getReadPointer (ch);
                float m = m0;
                for (int i = 0; i < engineSamples; ++i)
                {
                    m = bypassTarget > m ? juce::jmin (m + step, bypassTarget) : juce::jmax (m - step, bypassTarget);
                    wet[i] = wet[i] + (dry[i] - wet[i]) * m;
                }
                bypassMix = m;
            }
        }

        if (mainOversampler != nullptr)
            mainOversampler->processSamplesDown (hostBlock);
    }

    // Output gain; unity once fully bypassed.
    const float outputTarget = bypassMix >= 1.0f ? 1.0f : juce::Decibels::decibelsToGain (globalValues.output->load());
    outputGainSmoother.setTargetValue (outputTarget);
    if (outputGainSmoother.isSmoothing())
        applySmoothedGain (outputGainSmoother, main, numChannels, numSamples);
    else
        main.applyGain (0, numSamples, outputGainSmoother.getTargetValue());

    updatePeakMeter (numChannels, main, numSamples, outputPeak);

    // If the FIFO lacks room, the end of the block is dropped.
    const int count = juce::jmin (numSamples, analyserFifo.getFreeSpace());
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // The free space can wrap around the end of the ring. With 100 samples and 60 slots before the
    // end, size1 is 60, size2 is 40, and the second copy starts at block sample 60. finishedWrite
    // comes last, so the reader is offered the samples only after they are written.
    analyserFifo.prepareToWrite (count, start1, size1, start2, size2);
    pushToAnalyser (start1, size1, main, numChannels, 0);
    pushToAnalyser (start2, size2, main, numChannels, size1);
    analyserFifo.finishedWrite (size1 + size2);
}

void TarnwellProcessor::updatePeakMeter (int numChannels, const juce::AudioBuffer<float>& buffer, int numSamples,
                                         std::array<std::atomic<float>, 2>& peaks) noexcept
{
    for (int i = 0; i < 2; ++i)
    {
        float level = 0.0f;
        if (numChannels > 0)
        {
            // A mono signal drives both meters, because index 1 is limited to channel 0.
            const auto range = juce::FloatVectorOperations::findMinAndMax (
                buffer.getReadPointer (juce::jmin (i, numChannels - 1)), numSamples);
            // The larger of the maximum and the negated minimum is the absolute peak: a range of
            // -0.8 to 0.5 gives 0.8.
            level = juce::jmax (range.getEnd(), -range.getStart());
        }

        auto& peak = peaks[(size_t)i];
        // The stored peak can only rise here, so a quieter block does not erase a louder one.
        if (level > peak.load())
            peak.exchange (level);
    }
}

void TarnwellProcessor::pushToAnalyser (int start, int count, const juce::AudioBuffer<float>& buffer, int numChannels,
                                        int blockOffset) noexcept
{
    // The second range is empty unless the write wraps.
    if (count <= 0)
        return;

    // At most two processing channels: their mean, the one channel, or silence.
    auto* dest = analyserBuffer.data() + start;
    if (numChannels >= 2)
    {
        const auto* left = buffer.getReadPointer (0, blockOffset);
        const auto* right = buffer.getReadPointer (1, blockOffset);
        for (int j = 0; j < count; ++j)
            dest[j] = (left[j] + right[j]) * 0.5f;
    }
    else if (numChannels == 1)
    {
        std::copy (buffer.getReadPointer (0, blockOffset), buffer.getReadPointer (0, blockOffset) + count, dest);
    }
    else
    {
        std::fill (dest, dest + count, 0.0f);
    }
}
