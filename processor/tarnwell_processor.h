/*
 * Declares the processor that joins the host, the parameter state, the band filters and the
 * editor. Parameter values live in the parameter state's atomics; the processor keeps pointers to
 * them, and getBandSettings reads them as one band's settings. The editor reaches the processor
 * through public atomics, a FIFO with its sample buffer, and the parameter state. The constructor
 * must have filled the pointers before band settings are read.
 */
#pragma once

#include "processor/band_model.h"
#include "processor/detector_stages.h"
#include "processor/filter_holders.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

// Its methods are spread over several sources: construction and host queries are in
// tarnwell_processor.cpp, saving and restoring in saved_state.cpp.
class TarnwellProcessor : public juce::AudioProcessor
{
public:
    TarnwellProcessor();
    ~TarnwellProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    // Handing the parameter to the host lets the host's own bypass switch drive it, in place of a
    // separate bypass outside the parameter state.
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    // A block that cannot be read, or whose root tag is another one, leaves the state as it was,
    // except that a missing "pen" or "ab" is filled in.
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // Band model
    BandSettings getBandSettings (int bandIndex) const;

    // Factory presets and preset application
    void loadCleanPage();
    void loadFactoryPreset (int index);
    juce::ValueTree createDefaultPresetTree() const;
    void applyPresetTree (const juce::ValueTree& tree, const juce::String& name, bool isUser);
    void applyParameterValues (const std::function<float (juce::RangedAudioParameter&)>& lookup);
    bool isModifiedFromLoadedPreset() const;

    // A/B compare
    bool isSlotB() const;
    juce::ValueTree snapshotBandParameters() const;
    void copyToOtherSlot();
    void switchSlot();

    // User preset files
    static juce::File getUserPresetFolder();
    juce::String saveUserPreset (const juce::String& name);
    bool loadUserPresetFile (const juce::File& file);
    static juce::Array<juce::File> getUserPresetFiles();

    // Signal path
    void updateBandFilters (double sampleRate);
    void processBands (juce::AudioBuffer<float>& buffer, double sampleRate, const juce::AudioBuffer<float>* sidechain);

    // A ValueTree is a handle to shared data, so the caller gets the live state and not a
    // snapshot; edits through it change the plug-in. After setStateInformation has replaced the
    // state, a handle fetched earlier still refers to the old tree.
    juce::ValueTree getState() const { return parameters.state; }

private:
    // Appends one blue line to "Doodles", making that child when it is absent, and gives "v" a new
    // random number. A second call would add a second line.
    void addDefaultDrawing();
    // Replaces "LoadedPreset" with a copy of the values' properties and sets "preset" and "presetUser".
    void recordLoadedPreset (const juce::ValueTree& values, const juce::String& name, bool isUser);

    void updatePeakMeter (int numChannels, const juce::AudioBuffer<float>& buffer, int numSamples,
                          std::array<std::atomic<float>, 2>& peaks) noexcept;
    // Writes the mono mean of numChannels channels, from blockOffset on, into analyserBuffer[start...].
    void pushToAnalyser (int start, int count, const juce::AudioBuffer<float>& buffer, int numChannels,
                         int blockOffset) noexcept;

    // Detector stages of bell and shelf bands, called from processBands.
    DetectorStep detectorControlPart (int band, const BandSettings& target, float glide, int numChannels) noexcept;
    void updateDetectorFilters (int band, bool coefficientsDue, const DetectorStep& step, double sampleRate) noexcept;
    // Turns one control step of a channel (x: the band's input, y: its cascade output) into the band's output,
    // written over x; sidechain is the step's sidechain samples or null.
    void detectorSamplePart (int band, int channel, float* x, const double* y, int len, const float* sidechain,
                             const DetectorStep& step, const DetectorCoeffs& coeffs) noexcept;
    void detectorCleanUpPart (int band) noexcept;
    void detectorSilence (int band) noexcept;

public:
    //==============================================================================
    // Shared with the editor (atomics, FIFO) or read by it on the message thread.
    std::array<std::atomic<float>, numBands> bandDynGainDb{};
    // Starts at -1, an index that no band has.
    std::atomic<int> soloBand{ -1 };
    // Two slots match the widest main bus that isBusesLayoutSupported accepts.
    std::array<std::atomic<float>, 2> inputPeak{};
    std::array<std::atomic<float>, 2> outputPeak{};

    // Owns the atomics that bandValues and globalValues point to. Being a member, it lives as long
    // as those pointers do.
    juce::AudioProcessorValueTreeState parameters;

    // Shared by the FIFO and the buffer, which must stay the same size: the FIFO only hands out
    // positions, the samples lie in analyserBuffer. AbstractFifo keeps one place free, so at most
    // 16383 samples can wait.
    static constexpr int analyserCapacity = 16384;
    juce::AbstractFifo analyserFifo{ analyserCapacity };
    std::array<float, analyserCapacity> analyserBuffer{};

private:
    // Empty pointers after construction; they must be filled before anything is run through them.
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 5> mainOversamplers;
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, 5> sidechainOversamplers;
    juce::AudioBuffer<float> sidechainScratch;
    int oversamplingIndex = 0;
    int chunkSize = 512;
    juce::AudioBuffer<float> dryScratch;
    float bypassMix = 0.0f;
    std::array<float, numBands> bandDynState{};
    std::array<bool, numBands> bandExtrasActive{};
    std::array<ChannelFilterBank, 2> channelBanks;
    std::array<BandSettings, numBands> liveBands{};
    std::array<float, numBands> bandMix{};
    juce::AudioBuffer<float> bandDryScratch;

public:
    // Atomic so that threads can read it while it changes; until a rate is stored, readers get
    // 44100 and not zero.
    std::atomic<double> currentSampleRate{ 44100.0 };

private:
    // Linear ramps can start from or reach a gain of zero, which multiplicative smoothing cannot.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGainSmoother;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGainSmoother;
    std::array<SoloFilterPair, 2> soloFilters;
    float soloMix = 0.0f;
    // Unlike soloBand this is a plain int, so it must not be shared between threads without other
    // protection.
    int soloBandActive = -1;

    // Raw values of each band's parameters, looked up once so the audio thread builds no strings.
    struct BandParameterValues
    {
        std::atomic<float>* type = nullptr;
        std::atomic<float>* on = nullptr;
        std::atomic<float>* freq = nullptr;
        std::atomic<float>* q = nullptr;
        std::atomic<float>* gain = nullptr;
        std::atomic<float>* slope = nullptr;
        std::atomic<float>* dyn = nullptr;
        std::atomic<float>* thresh = nullptr;
        std::atomic<float>* range = nullptr;
        std::atomic<float>* tube = nullptr;
        std::atomic<float>* punch = nullptr;
    };
    // Indexed by the same band number that went into the parameter ID. getBandSettings does no
    // range check, so callers must pass 0 to numBands - 1.
    std::array<BandParameterValues, numBands> bandValues;

    struct GlobalParameterValues
    {
        std::atomic<float>* output = nullptr;
        std::atomic<float>* bypass = nullptr;
        std::atomic<float>* oversampling = nullptr;
        std::atomic<float>* input = nullptr;
        std::atomic<float>* sidechain = nullptr;
    };
    GlobalParameterValues globalValues;

    // Read-only view of the engine state for the signal tests.
    friend struct TarnwellProcessorProbe;

    // A copy would hold pointers into the other object's parameter state.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarnwellProcessor)
};
