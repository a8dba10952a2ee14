/*
 * Filters audio in place through a chain of bands, one band after another, in control steps of up
 * to 16 samples. Each processBands call takes a snapshot of the target settings; a step moves a
 * band's live settings and its mix towards them, redesigns the filters when needed, and either
 * filters its samples or leaves them to a longer stretch. Live settings, mixes, filter memories
 * and the solo fade persist between calls, so updateBandFilters has to set them up first, and
 * again when the rate changes. After the bands, a solo stage can fade the output to one band's
 * region.
 */
#include "processor/filter_design.h"
#include "processor/tarnwell_processor.h"

namespace
{
// The smoothing factors in processBands use a literal 16, so they have to change together with
// this value. It must also fit the 64 samples per channel of bandDryScratch.
constexpr int controlStep = 16;
constexpr int maxEngineChannels = 2;

// Runs the first numSections sections of a cascade over one control step, section after section.
// Coefficients are fixed within a step, so this is the same recurrence as a per-sample walk.
void runCascade (BandCascade& cascade, int numSections, double* samples, int len) noexcept
{
    // &samples is the address of the local pointer, used as a one-entry channel list, so the block
    // refers to the caller's samples without a copy.
    juce::dsp::AudioBlock<double> block (&samples, 1, (size_t)len);
    const juce::dsp::ProcessContextReplacing<double> context (block);
    for (int k = 0; k < numSections; ++k)
        cascade.sections[(size_t)k].process (context);
}

// Runs a cascade over float samples in place, through a double copy, a stretch at a time.
void runCascadeInPlace (BandCascade& cascade, int numSections, float* samples, int count) noexcept
{
    // The sections keep their memory from one stretch to the next, so the signal continues across
    // the seams: 1200 samples run as 512, 512 and 176.
    constexpr int stretch = 512;
    std::array<double, stretch> work;
    for (int done = 0; done < count; done += stretch)
    {
        const int n = juce::jmin (stretch, count - done);
        float* x = samples + done;
        for (int i = 0; i < n; ++i)
            work[(size_t)i] = (double)x[i];
        runCascade (cascade, numSections, work.data(), n);
        for (int i = 0; i < n; ++i)
            x[i] = (float)work[(size_t)i];
    }
}

void resetCascade (BandCascade& cascade) noexcept
{
    for (auto& section : cascade.sections)
        section.reset();
}

// Only the audio thread writes these values, so an exchange of 0 into a 0 can be left out.
void publishZeroDynamicGain (std::atomic<float>& published) noexcept
{
    if (! juce::exactlyEqual (published.load (std::memory_order_relaxed), 0.0f))
        published.exchange (0.0f);
}

// A difference in these fields cannot be glided over. processBands fades the band out, adopts the
// new kind at silence and fades in again.
bool sameKind (const BandSettings& a, const BandSettings& b) noexcept
{
    return a.type == b.type && a.brickwall == b.brickwall && a.stages == b.stages;
}

bool coefficientsDue (const BandSettings& live, const BandSettings& target) noexcept
{
    // The frequency tolerance is relative: at a target of 1000 Hz, redesigns stop once the live
    // value is within 1 Hz. Smoothing goes on below these limits without touching the
    // coefficients.
    return std::abs (live.freq - target.freq) > 0.001f * target.freq ||
           std::abs (live.gainDb - target.gainDb) > 0.001f || std::abs (live.q - target.q) > 0.0001f ||
           live.stages != target.stages || ! live.on;
}

int sectionsInUse (const BandSettings& band) noexcept
{
    // For a cut, stages must not exceed maxBandStages, the number of sections updateBandFilters
    // loads.
    return isCut (band.type) ? band.stages : 1;
}

// What a band's control step did with its samples.
enum class StepKind
{
    other,
    silent,  // off and silent: no sample touched
    stretch, // joined the band's steady stretch
};

// The state a band's control step reads and writes besides its filters.
struct BandControlState
{
    BandSettings live;
    float mix, dynState;
    bool extrasActive;

    // processBands leaves a band's loop early on the strength of this test, so it compares
    // exactly, and a field added to the step's state belongs here too. Zero and minus zero compare
    // equal as floats, hence the separate sign test on dynState.
    bool operator== (const BandControlState& o) const noexcept
    {
        const auto& a = live;
        const auto& b = o.live;
        return a.type == b.type && a.on == b.on && juce::exactlyEqual (a.freq, b.freq) &&
               juce::exactlyEqual (a.gainDb, b.gainDb) && juce::exactlyEqual (a.q, b.q) && a.stages == b.stages &&
               a.brickwall == b.brickwall && a.dyn == b.dyn && juce::exactlyEqual (a.threshDb, b.threshDb) &&
               juce::exactlyEqual (a.rangeDb, b.rangeDb) && juce::exactlyEqual (a.tube, b.tube) &&
               juce::exactlyEqual (a.punch, b.punch) && juce::exactlyEqual (mix, o.mix) &&
               juce::exactlyEqual (dynState, o.dynState) && std::signbit (dynState) == std::signbit (o.dynState) &&
               extrasActive == o.extrasActive;
    }
};

// Never overshoots, so callers can test for exact 0 and 1: from 0.999 with a step of 0.002 the
// result is 1, not 1.001.
float moveToward (float value, float target, float step) noexcept
{
    return target > value ? juce::jmin (value + step, target) : juce::jmax (value - step, target);
}
} // namespace

// Returns the engine to silence at the given rate. Live bands are marked off with a mix of 0, so
// those switched on fade in during the next processBands steps instead of starting at full level.
void TarnwellProcessor::updateBandFilters (double sampleRate)
{
    for (auto& bank : channelBanks)
    {
        for (auto& cascade : bank.cascades)
            resetCascade (cascade);

        for (auto* values : { &bank.detectorEnv, &bank.fastEnv, &bank.slowEnv, &bank.dcPrevIn, &bank.dcOut,
                              &bank.tubeInMs, &bank.tubeOutMs })
            values->fill (0.0f);
    }

    for (int b = 0; b < numBands; ++b)
        liveBands[(size_t)b] = getBandSettings (b);
    for (auto& live : liveBands)
        live.on = false;

    bandMix.fill (0.0f);
    bandDynState.fill (0.0f);
    bandExtrasActive.fill (false);
    for (auto& published : bandDynGainDb)
        published.store (0.0f);

    for (int b = 0; b < numBands; ++b)
    {
        const auto& live = liveBands[(size_t)b];
        const auto detector = makeBandDetectorFilter (live, sampleRate);
        for (auto& bank : channelBanks)
        {
            // Loads every section whatever the slope; processBands later loads just the ones in
            // use.
            for (int k = 0; k < maxBandStages; ++k)
                setFilterCoefficients (bank.cascades[(size_t)b].sections[(size_t)k],
                                       makeBandCoefficients (live, sampleRate, k));

            setFilterCoefficients (bank.detectorFilters[(size_t)b], detector);
            setFilterCoefficients (bank.tubeFilters[(size_t)b], detector);
            setFilterCoefficients (bank.sidechainFilters[(size_t)b], detector);
        }
    }

    for (auto& pair : soloFilters)
        for (auto& stage : pair.stages)
            setFilterCoefficients (stage, BiquadCoeffs{});
    // With the mix at 0, the next processBands call can adopt a requested solo band at once.
    soloMix = 0.0f;
    soloBandActive = -1;
}

// sampleRate is the rate of the samples in buffer, after any oversampling. sidechain may be null;
// otherwise it needs at least as many samples as buffer.
void TarnwellProcessor::processBands (juce::AudioBuffer<float>& buffer, double sampleRate,
                                      const juce::AudioBuffer<float>* sidechain)
{
    const auto dc = makeDetectorCoeffs (sampleRate);

    const float r = (float)sampleRate;
    // Per-step factors for a 30 ms glide and a 20 ms linear fade. At 48 kHz, v is about 0.011, the
    // share of the remaining gap closed in each step, and u is about 0.0167, so a full fade takes
    // some 60 steps.
    const float v = 1.0f - std::exp (-16.0f / (r * 0.03f));
    const float u = 16.0f / (r * 0.02f);

    const int numChannels = juce::jmin (buffer.getNumChannels(), maxEngineChannels);
    const int numSamples = buffer.getNumSamples();

    std::array<float*, maxEngineChannels> channels{};
    for (int ch = 0; ch < numChannels; ++ch)
        channels[(size_t)ch] = buffer.getWritePointer (ch);

    std::array<const float*, maxEngineChannels> sidechainChannels{};
    // A mono sidechain feeds both channels, because channel 1 is limited to index 0.
    if (sidechain != nullptr && sidechain->getNumChannels() > 0)
        for (int ch = 0; ch < numChannels; ++ch)
            sidechainChannels[(size_t)ch] =
                sidechain->getReadPointer (juce::jmin (ch, sidechain->getNumChannels() - 1));

    std::array<BandSettings, numBands> T;
    for (int b = 0; b < numBands; ++b)
        T[(size_t)b] = getBandSettings (b);

    // Steady steps (full mix, no detector stages, coefficients unchanged) of a band are gathered and run as one
    // stretch. A band's output depends only on its own state and input, so each band can run over the whole
    // chunk before the next one starts; the result is the same as going band by band in every control step.
    int pendingStart = 0, pendingEnd = 0;
    // Has to run before the band's coefficients change and before later samples of the band are
    // filtered: the pending samples come first in time and belong to the old coefficients.
    auto runPending = [&] (int b)
    {
        if (pendingEnd > pendingStart)
        {
            const int numSections = sectionsInUse (liveBands[(size_t)b]);
            for (int ch = 0; ch < numChannels; ++ch)
                runCascadeInPlace (channelBanks[(size_t)ch].cascades[(size_t)b], numSections,
                                   channels[(size_t)ch] + pendingStart, pendingEnd - pendingStart);
        }
        pendingStart = pendingEnd = 0;
    };

    auto bandStep = [&] (int b, int start, int len) -> StepKind
    {
        auto& L = liveBands[(size_t)b];
        const auto& target = T[(size_t)b];
        const float m0 = bandMix[(size_t)b];
        const bool kindUnchanged = sameKind (L, target);
        // A band that is on but has changed kind aims for 0 first. Once the mix is 0, the next
        // step adopts the new kind and aims for 1.
        const float mixTarget = (target.on && (juce::exactlyEqual (m0, 0.0f) || kindUnchanged)) ? 1.0f : 0.0f;

        if (juce::exactlyEqual (m0, 0.0f) && juce::exactlyEqual (mixTarget, 0.0f))
        {
            // While silent, the band simply follows its target. Marking it off also makes the solo
            // stage below use the target settings.
            L = target;
            L.on = false;
            bandDynState[(size_t)b] = 0.0f;
            publishZeroDynamicGain (bandDynGainDb[(size_t)b]);
            return StepKind::silent;
        }

        bool due = coefficientsDue (L, target);

        if (juce::exactlyEqual (m0, 0.0f))
        {
            // Starting from silence needs no glide, since the mix still begins at 0. This and the
            // silent branch are where type, stages and brickwall are taken over.
            L = target;
            due = true;
            bandDynState[(size_t)b] = 0.0f;
            publishZeroDynamicGain (bandDynGainDb[(size_t)b]);
        }
        else
        {
            // Frequency glides by ratio rather than by Hz: with v = 0.011, the first step from 100
            // towards 1000 Hz lands at about 102.6 Hz.
            if (! juce::exactlyEqual (L.freq, target.freq))
                L.freq = L.freq * std::pow (target.freq / L.freq, v);
            L.gainDb += (target.gainDb - L.gainDb) * v;
            L.q += (target.q - L.q) * v;
            L.tube += (target.tube - L.tube) * v;
            L.punch += (target.punch - L.punch) * v;
        }

        // These three are taken over at once, without smoothing.
        L.threshDb = target.threshDb;
        L.rangeDb = target.rangeDb;
        L.dyn = target.dyn;
        L.on = true;

        const DetectorStep ds = detectorControlPart (b, target, v, numChannels);

        if (due || ds.dynActive)
        {
            runPending (b);
            // A copy keeps the dynamic offset out of the smoothed gain. A gain of 18 dB with an
            // offset of 15 dB is designed as 30 dB.
            auto c = L;
            c.gainDb = juce::jlimit (-30.0f, 30.0f, L.gainDb + bandDynState[(size_t)b]);
            const bool brickwallCut = c.brickwall && isCut (c.type);
            const auto s0 = makeBandCoefficients (c, sampleRate, 0);
            // Only the sections in use are loaded: the others are loaded when the band next starts from silence,
            // the only way its section count can change.
            for (int k = 0; k < sectionsInUse (L); ++k)
            {
                // Sections of a brickwall cut differ from each other; a plain four-section cut
                // uses s0 four times.
                const auto design = brickwallCut && k > 0 ? makeBandCoefficients (c, sampleRate, k) : s0;
                for (auto& bank : channelBanks)
                    setNormalisedCoefficients (*bank.cascades[(size_t)b].sections[(size_t)k].coefficients, design);
            }
        }

        updateDetectorFilters (b, due, ds, sampleRate);

        // Once the target is reached, the second branch holds the mix: at 1 it picks max (1 - u,
        // 1).
        const float m1 = mixTarget > m0 ? juce::jmin (m0 + u, 1.0f) : juce::jmax (m0 - u, mixTarget);
        bandMix[(size_t)b] = m1;
        const bool crossfades = m0 < 1.0f || m1 < 1.0f;
        const int numSections = sectionsInUse (L);

        // At full mix without detector work, the step is only noted, and adjoining steps extend
        // the same stretch. Its samples are still unfiltered when bandStep returns.
        if (! crossfades && ! ds.run)
        {
            if (pendingEnd != start)
            {
                runPending (b);
                pendingStart = start;
            }
            pendingEnd = start + len;
            detectorCleanUpPart (b);
            return StepKind::stretch;
        }

        runPending (b);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            float* x = channels[(size_t)ch] + start;
            float* dry = crossfades ? bandDryScratch.getWritePointer (ch) : nullptr;
            if (crossfades)
                std::copy (x, x + len, dry);

            std::array<double, controlStep> y;
            for (int i = 0; i < len; ++i)
                y[(size_t)i] = (double)x[i];

            runCascade (channelBanks[(size_t)ch].cascades[(size_t)b], numSections, y.data(), len);

            if (ds.run)
            {
                // x still holds the unfiltered input and y the filtered result, so
                // detectorSamplePart receives both.
                const float* sc = sidechainChannels[(size_t)ch];
                detectorSamplePart (b, ch, x, y.data(), len, sc != nullptr ? sc + start : nullptr, ds, dc);
            }
            else
            {
                for (int i = 0; i < len; ++i)
                    x[i] = (float)y[(size_t)i];
            }

            // The ramp reaches m1 on the last sample, where the next step takes over. With 16
            // samples, the first gets m0 plus 1/16 of the change.
            if (crossfades)
                for (int k = 0; k < len; ++k)
                    x[k] = dry[k] + (x[k] - dry[k]) * (m0 + (m1 - m0) * (float)(k + 1) / (float)len);
        }

        if (! ds.run)
            detectorCleanUpPart (b);

        // The fade-out is complete, so the memories are cleared; otherwise the next fade-in would
        // begin with a remnant of the old signal.
        if (juce::exactlyEqual (m1, 0.0f))
        {
            for (auto& bank : channelBanks)
                resetCascade (bank.cascades[(size_t)b]);
            detectorSilence (b);
        }
        return StepKind::other;
    };

    auto controlState = [&] (int b) -> BandControlState
    {
        const auto i = (size_t)b;
        return { liveBands[i], bandMix[i], bandDynState[i], bandExtrasActive[i] };
    };

    for (int b = 0; b < numBands; ++b)
    {
        for (int start = 0; start < numSamples; start += controlStep)
        {
            // Near the end of a glide the increments become too small to change the floats. From
            // then on the state repeats and the loop can stop early.
            const auto before = controlState (b);
            const auto kind = bandStep (b, start, juce::jmin (controlStep, numSamples - start));

            // A silent or steady step that changed none of the band's state is repeated by every later step of
            // this call, since the targets and coefficients of the call stay the same: the rest of the chunk
            // joins the stretch (or stays untouched) without going through the steps.
            if (kind != StepKind::other && controlState (b) == before)
            {
                if (kind == StepKind::stretch)
                    pendingEnd = numSamples;
                break;
            }
        }
        // The next band takes these samples as its input, so nothing may stay pending here.
        runPending (b);
    }

    // Solo listening: crossfade the whole output to the soloed band's region.
    const int request = juce::jlimit (-1, numBands - 1, soloBand.load());
    // The solo filters change band only at mix 0. Going from band 2 to band 4 first fades band 2
    // out, and a later call that begins at mix 0 takes up band 4.
    if (juce::exactlyEqual (soloMix, 0.0f) && request != soloBandActive)
    {
        soloBandActive = request;
        for (auto& pair : soloFilters)
            for (auto& stage : pair.stages)
                stage.reset();
    }

    const float soloTarget = (request >= 0 && request == soloBandActive) ? 1.0f : 0.0f;
    if (soloBandActive >= 0 && (soloMix > 0.0f || juce::exactlyEqual (soloTarget, 1.0f)))
    {
        const auto& live = liveBands[(size_t)soloBandActive];
        // A sounding band is soloed with its gliding settings, while an off band can still be
        // soloed through its target settings.
        const auto& settings = live.on ? live : T[(size_t)soloBandActive];
        for (int stage = 0; stage < 2; ++stage)
        {
            const auto design = makeAuxBandFilter (settings, sampleRate, stage);
            for (auto& pair : soloFilters)
                setNormalisedCoefficients (*pair.stages[(size_t)stage].coefficients, design);
        }

        // A full fade takes 10 ms, which is 480 samples at 48 kHz. Each channel repeats the ramp
        // from startMix, so the fades match and soloMix ends the same whichever channel writes it
        // last.
        const float step = 1.0f / (r * 0.01f);
        const float startMix = soloMix;
        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& pair = soloFilters[(size_t)ch];
            float* x = channels[(size_t)ch];
            float mix = startMix;
            for (int i = 0; i < numSamples; ++i)
            {
                mix = moveToward (mix, soloTarget, step);
                const auto s = (float)pair.stages[1].processSample (pair.stages[0].processSample ((double)x[i]));
                x[i] = x[i] + (s - x[i]) * mix;
            }
            soloMix = mix;
        }

        if (juce::exactlyEqual (soloMix, 0.0f) && juce::exactlyEqual (soloTarget, 0.0f))
            for (auto& pair : soloFilters)
                for (auto& stage : pair.stages)
                    stage.reset();
    }
}
