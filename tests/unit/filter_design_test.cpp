/*
 * Checks the filter design functions against analogue formulas worked out separately, so the
 * biquad coefficients are never computed a second time here. A test builds settings with makeBand,
 * takes probe frequencies up to just below half the sample rate, and compares the designed
 * magnitude with expectedBandMagnitude. That reference receives the frequency and Q the design
 * ought to use, which lets the limits be tested by passing values that differ from the band's own.
 * The later tests cover special gains and types, the response arrays, and loading coefficients
 * into JUCE filters.
 */
#include "processor/filter_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

// Reference responses: the analogue prototypes of the cookbook biquads, evaluated on the
// bilinear-warped frequency axis (s = j tan(pi f / fs) / tan(pi f0 / fs)).
namespace
{
using Complex = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

// The last but one, allPass, has magnitude 1 at each frequency and so doubles as the reference for
// a flat response.
enum class Proto
{
    peak,
    lowShelf,
    highShelf,
    lowPass,
    highPass,
    bandPass,
    notch,
    allPass,
    tilt
};

// At f = f0 the two tangents cancel and s is exactly j, so each formula takes its centre or corner
// value there. The tangent grows without bound towards fs / 2, so f and f0 must stay below that.
Complex warpedS (double f, double f0, double fs)
{
    return { 0.0, std::tan (pi * f / fs) / std::tan (pi * f0 / fs) };
}

double protoMagnitude (Proto p, double f, double f0, double fs, double q, double gainDb)
{
    const auto s = warpedS (f, f0, fs);
    // The square root of the linear gain, hence 40 and not 20. For 12 dB, a is about 1.995; the
    // peak formula at s = j reduces to a * a, about 3.98, which is 12 dB.
    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto rootA = std::sqrt (a);
    const auto unitPoles = s * s + s / q + 1.0;

    switch (p)
    {
        case Proto::peak: return std::abs ((s * s + s * (a / q) + 1.0) / (s * s + s / (a * q) + 1.0));
        // At s = 0 this gives a * a, the full gain, and for large s it tends to 1. The high shelf
        // below is the mirror image.
        case Proto::lowShelf: return std::abs (a * (s * s + (rootA / q) * s + a) / (a * s * s + (rootA / q) * s + 1.0));
        case Proto::highShelf:
            return std::abs (a * (a * s * s + (rootA / q) * s + 1.0) / (s * s + (rootA / q) * s + a));
        case Proto::lowPass: return std::abs (1.0 / unitPoles);
        case Proto::highPass: return std::abs (s * s / unitPoles);
        case Proto::bandPass: return std::abs ((s / q) / unitPoles);
        case Proto::notch: return std::abs ((s * s + 1.0) / unitPoles);
        case Proto::allPass: return std::abs ((s * s - s / q + 1.0) / unitPoles);
        // Tends to 1 / a at low frequencies and to a at high ones, and is exactly 1 at s = j. The
        // total gain is therefore split into half down on one side and half up on the other. Q
        // does not enter.
        case Proto::tilt: return std::abs ((1.0 + a * s) / (a + s));
    }
    // Reached only by a value outside the enumeration; the switch returns for each named one.
    return 0.0;
}

// Sixteenth-order Butterworth magnitude.
double butterworth16 (bool highPass, double f, double f0, double fs)
{
    // The imaginary part of s is the frequency relative to the corner, 1 at f0. A high-pass is the
    // same curve with that ratio inverted, so f must be above 0.
    const auto w = std::imag (warpedS (f, f0, fs));
    const auto x = highPass ? 1.0 / w : w;
    // The exponent is twice the order of 16. At the corner x is 1 and the result is 1 / sqrt (2),
    // about 0.707.
    return 1.0 / std::sqrt (1.0 + std::pow (x, 32.0));
}

// The names cross over for cuts: a low cut removes the lows and so is a high-pass, and a high cut
// is a low-pass.
Proto protoFor (BandType t)
{
    switch (t)
    {
        case BandType::bell: return Proto::peak;
        case BandType::lowShelf: return Proto::lowShelf;
        case BandType::highShelf: return Proto::highShelf;
        case BandType::lowCut: return Proto::highPass;
        case BandType::highCut: return Proto::lowPass;
        case BandType::notch: return Proto::notch;
        case BandType::bandPass: return Proto::bandPass;
        case BandType::tilt: return Proto::tilt;
    }
    // Types outside the enumeration land here and are expected to be flat.
    return Proto::allPass;
}

// Expected magnitude of a whole band, given the frequency and Q the design should use.
double expectedBandMagnitude (const BandSettings& b, double f, double fs, double designF, double designQ)
{
    if (! b.on)
        return 1.0;
    // A brickwall cut follows one fixed curve, so neither the design Q nor the stage count is used
    // for it.
    if (isCut (b.type) && b.brickwall)
        return butterworth16 (b.type == BandType::lowCut, f, designF, fs);

    const auto one = protoMagnitude (protoFor (b.type), f, designF, fs, designQ, b.gainDb);
    // The stages of an ordinary cut are identical, so their magnitudes multiply to a power: three
    // stages at 0.5 give 0.125. Other shapes are a single section whatever their stage count says.
    return isCut (b.type) ? std::pow (one, b.stages) : one;
}

// The band is switched on; fields not set here keep the initial values of BandSettings.
BandSettings makeBand (BandType type, float freq, float gainDb, float q, int stages = 1, bool brickwall = false)
{
    BandSettings b;
    b.type = type;
    b.on = true;
    b.freq = freq;
    b.gainDb = gainDb;
    b.q = q;
    b.stages = stages;
    b.brickwall = brickwall;
    return b;
}

// Gives 31 points spaced evenly on a logarithmic scale, from 5 Hz to 0.499 of the sample rate. At
// 48 kHz that ends at 23952 Hz, each point about 1.33 times the one before. Stopping short of half
// the rate keeps the tangent in warpedS finite.
std::vector<double> probeFrequencies (double fs)
{
    std::vector<double> out;
    const auto top = 0.499 * fs;
    for (int i = 0; i < 31; ++i)
        out.push_back (5.0 * std::pow (top / 5.0, i / 30.0));
    return out;
}

::testing::AssertionResult magnitudesMatch (double actual, double expected)
{
    // The relative part suits ordinary levels. The small fixed part is for steep cuts and notches,
    // where the expected magnitude comes so close to 0 that rounding outweighs any relative limit.
    if (std::abs (actual - expected) <= 1e-10 + 1e-7 * std::abs (expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

const double sampleRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
} // namespace

TEST (FilterDesign, EveryShapeMatchesItsPrototypeAtEveryRate)
{
    struct Shape
    {
        BandType type;
        std::vector<float> qs;
        std::vector<float> gains;
    };
    // These Qs and gains stay inside the limits of their shapes, and 20 kHz is below 0.49 of even
    // the lowest rate, so the reference can use the band's own frequency and Q. Tilt needs one Q
    // because its curve does not depend on it.
    const std::vector<Shape> shapes = {
        { BandType::bell, { 0.1f, 0.71f, 4.0f, 18.0f }, { -18.0f, -6.0f, 0.0f, 7.5f, 18.0f } },
        { BandType::lowShelf, { 0.25f, 0.71f, 2.5f }, { -18.0f, -3.0f, 0.0f, 12.0f } },
        { BandType::highShelf, { 0.25f, 0.71f, 2.5f }, { -12.0f, 0.0f, 5.0f, 18.0f } },
        { BandType::notch, { 0.1f, 1.0f, 18.0f }, { 0.0f } },
        { BandType::bandPass, { 0.1f, 1.0f, 18.0f }, { 0.0f } },
        { BandType::tilt, { 0.71f }, { -18.0f, -4.0f, 0.0f, 9.0f, 18.0f } },
    };
    const float freqs[] = { 20.0f, 95.0f, 1000.0f, 7300.0f, 20000.0f };

    for (const auto fs : sampleRates)
        for (const auto& shape : shapes)
            for (const auto freq : freqs)
                for (const auto q : shape.qs)
                    for (const auto g : shape.gains)
                    {
                        const auto band = makeBand (shape.type, freq, g, q);
                        for (const auto f : probeFrequencies (fs))
                            EXPECT_TRUE (magnitudesMatch (getBandMagnitude (band, f, fs),
                                                          expectedBandMagnitude (band, f, fs, freq, q)))
                                << bandTypeName ((int)shape.type) << " fs " << fs << " freq " << freq << " q " << q
                                << " gain " << g << " at " << f;
                    }
}

TEST (FilterDesign, CutsCascadeTheirSectionsAndBrickwallIsButterworth)
{
    const float freqs[] = { 20.0f, 440.0f, 5000.0f, 20000.0f };
    for (const auto fs : sampleRates)
        for (const auto type : { BandType::lowCut, BandType::highCut })
            for (const auto freq : freqs)
            {
                // The Qs run from the lower to the upper limit for cuts, 0.3 to 6, so no limiting
                // takes part in this comparison.
                for (int stages = 1; stages <= 4; ++stages)
                    for (const auto q : { 0.3f, 0.71f, 6.0f })
                    {
                        const auto band = makeBand (type, freq, 0.0f, q, stages);
                        for (const auto f : probeFrequencies (fs))
                            EXPECT_TRUE (magnitudesMatch (getBandMagnitude (band, f, fs),
                                                          expectedBandMagnitude (band, f, fs, freq, q)))
                                << bandTypeName ((int)type) << " stages " << stages << " fs " << fs << " at " << f;
                    }

                // Eight second-order sections make the sixteenth order that butterworth16
                // describes. The Q handed to the reference is ignored.
                const auto wall = makeBand (type, freq, 0.0f, 0.71f, 8, true);
                for (const auto f : probeFrequencies (fs))
                    EXPECT_TRUE (magnitudesMatch (getBandMagnitude (wall, f, fs),
                                                  expectedBandMagnitude (wall, f, fs, freq, 0.71)))
                        << "brickwall " << bandTypeName ((int)type) << " fs " << fs << " at " << f;
            }
}

TEST (FilterDesign, BrickwallSectionQsAndStageLimits)
{
    // A second-order low- or high-pass section has magnitude Q at its own frequency.
    const double fs = 48000.0;
    for (const auto type : { BandType::lowCut, BandType::highCut })
    {
        // The band's Q of 2 is not among the Butterworth section Qs, so a section that used it by
        // mistake would fail.
        const auto band = makeBand (type, 1000.0f, 0.0f, 2.0f, 8, true);
        for (int k = 0; k < 8; ++k)
        {
            // Each section has its own Q from the Butterworth pole angles: k = 0 gives 1 / (2 cos
            // (pi / 32)), about 0.5024, and k = 7 gives 1 / (2 cos (15 pi / 32)), about 5.1011.
            // The two literal checks below guard this formula itself.
            const auto expectedQ = 1.0 / (2.0 * std::cos ((2 * k + 1) * pi / 32.0));
            EXPECT_NEAR (getBiquadMagnitude (makeBandCoefficients (band, fs, k), 1000.0, fs), expectedQ, 1e-9);
        }
        EXPECT_NEAR (getBiquadMagnitude (makeBandCoefficients (band, fs, 0), 1000.0, fs), 0.5024, 1e-4);
        EXPECT_NEAR (getBiquadMagnitude (makeBandCoefficients (band, fs, 7), 1000.0, fs), 5.1011, 1e-4);

        // Stage numbers outside 0 to 7 are brought to the nearest end, so the coefficients must be
        // identical and not merely close.
        for (const auto& [stage, same] : { std::pair{ -3, 0 }, std::pair{ 12, 7 } })
        {
            const auto a = makeBandCoefficients (band, fs, stage);
            const auto b = makeBandCoefficients (band, fs, same);
            EXPECT_EQ (a.b0, b.b0);
            EXPECT_EQ (a.a1, b.a1);
            EXPECT_EQ (a.a2, b.a2);
        }

        // Without brickwall every stage is the same section at the band's own Q.
        const auto steep = makeBand (type, 1000.0f, 0.0f, 2.0f, 4);
        // Runs past the band's four stages on purpose: the stage number makes no difference to an
        // ordinary cut.
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR (getBiquadMagnitude (makeBandCoefficients (steep, fs, k), 1000.0, fs), 2.0, 1e-9);
    }
}

TEST (FilterDesign, DesignFrequencyAndQLimits)
{
    struct Case
    {
        BandType type;
        float freq, q;
        double fs, designF, designQ;
    };
    // Frequencies are held between 10 Hz and 0.49 of the sample rate, so 30000 at 48 kHz becomes
    // 23520. Q limits depend on the shape: 0.25 to 2.5 for shelves, 0.3 to 6 for cuts, and 0.1 to
    // 18 for bell, notch and band-pass.
    const Case cases[] = {
        { BandType::bell, 5.0f, 1.0f, 48000.0, 10.0, 1.0 },
        { BandType::bell, 30000.0f, 1.0f, 48000.0, 23520.0, 1.0 },
        { BandType::lowCut, 5.0f, 0.71f, 44100.0, 10.0, 0.71 },
        { BandType::highCut, 30000.0f, 0.71f, 48000.0, 23520.0, 0.71 },
        { BandType::lowShelf, 200.0f, 10.0f, 48000.0, 200.0, 2.5 },
        { BandType::highShelf, 5000.0f, 0.1f, 48000.0, 5000.0, 0.25 },
        { BandType::lowCut, 100.0f, 0.1f, 48000.0, 100.0, 0.3 },
        { BandType::highCut, 100.0f, 9.0f, 48000.0, 100.0, 6.0 },
        { BandType::bell, 1000.0f, 0.05f, 48000.0, 1000.0, 0.1 },
        { BandType::notch, 1000.0f, 40.0f, 96000.0, 1000.0, 18.0 },
        { BandType::bandPass, 1000.0f, 0.01f, 192000.0, 1000.0, 0.1 },
    };
    for (const auto& c : cases)
    {
        // Multiplying by the flag gives 6 dB to shapes that use gain and 0 dB to the others.
        const auto band = makeBand (c.type, c.freq, 6.0f * (float)usesGain (c.type), c.q);
        for (const auto f : probeFrequencies (c.fs))
            EXPECT_TRUE (magnitudesMatch (getBandMagnitude (band, f, c.fs),
                                          expectedBandMagnitude (band, f, c.fs, c.designF, c.designQ)))
                << bandTypeName ((int)c.type) << " freq " << c.freq << " q " << c.q << " at " << f;
    }
}

TEST (FilterDesign, DetectorAndSoloDesigns)
{
    struct Case
    {
        const char* what;
        // Already built when the table is initialised, so the loop below needs no knowledge of
        // which function made it.
        BiquadCoeffs design;
        Proto proto;
        double fs, designF, designQ;
    };
    // The 6 dB must have no effect: the reference for these filters is computed with a gain of 0.
    const auto band = [] (BandType t, float freq, float q) { return makeBand (t, freq, 6.0f, q); };
    // Detector filters share the 10 Hz and 0.49 limits, with a fixed Q of 0.71 for shelves. Solo
    // filters use a narrower span, 20 Hz to 0.45 of the rate, so 23000 at 48 kHz becomes 21600.
    // Their Q is 0.7071 for shelves and cuts, 0.7 for tilt, and 0.5 to 12 for bell and notch. A
    // low cut is heard through a low-pass, the region the cut takes away, and keeps it at stage 1,
    // where a bell has an all-pass.
    const Case cases[] = {
        { "detector low shelf", makeBandDetectorFilter (band (BandType::lowShelf, 150.0f, 2.0f), 48000.0),
          Proto::lowPass, 48000.0, 150.0, 0.71 },
        { "detector high shelf", makeBandDetectorFilter (band (BandType::highShelf, 30000.0f, 2.0f), 48000.0),
          Proto::highPass, 48000.0, 23520.0, 0.71 },
        { "detector bell", makeBandDetectorFilter (band (BandType::bell, 5.0f, 30.0f), 44100.0), Proto::bandPass,
          44100.0, 10.0, 18.0 },
        { "detector cut", makeBandDetectorFilter (band (BandType::lowCut, 800.0f, 0.3f), 96000.0), Proto::bandPass,
          96000.0, 800.0, 0.3 },
        { "solo low shelf", makeAuxBandFilter (band (BandType::lowShelf, 10.0f, 1.0f), 48000.0, 0), Proto::lowPass,
          48000.0, 20.0, 0.7071 },
        { "solo low cut stage 1", makeAuxBandFilter (band (BandType::lowCut, 300.0f, 1.0f), 48000.0, 1), Proto::lowPass,
          48000.0, 300.0, 0.7071 },
        { "solo high cut", makeAuxBandFilter (band (BandType::highCut, 23000.0f, 1.0f), 48000.0, 1), Proto::highPass,
          48000.0, 21600.0, 0.7071 },
        { "solo high shelf", makeAuxBandFilter (band (BandType::highShelf, 4000.0f, 1.0f), 192000.0, 0),
          Proto::highPass, 192000.0, 4000.0, 0.7071 },
        { "solo bell", makeAuxBandFilter (band (BandType::bell, 1000.0f, 18.0f), 48000.0, 0), Proto::bandPass, 48000.0,
          1000.0, 12.0 },
        { "solo notch", makeAuxBandFilter (band (BandType::notch, 1000.0f, 0.1f), 48000.0, 0), Proto::bandPass, 48000.0,
          1000.0, 0.5 },
        { "solo tilt", makeAuxBandFilter (band (BandType::tilt, 2000.0f, 9.0f), 48000.0, 0), Proto::bandPass, 48000.0,
          2000.0, 0.7 },
        { "solo bell stage 1", makeAuxBandFilter (band (BandType::bell, 1000.0f, 3.0f), 48000.0, 1), Proto::allPass,
          48000.0, 1000.0, 1.0 },
    };
    for (const auto& c : cases)
        for (const auto f : probeFrequencies (c.fs))
            EXPECT_TRUE (magnitudesMatch (getBiquadMagnitude (c.design, f, c.fs),
                                          protoMagnitude (c.proto, f, c.designF, c.fs, c.designQ, 0.0)))
                << c.what << " at " << f;

    // Compared by coefficient, because an all-pass would also have magnitude 1 while still
    // shifting the phase.
    const auto identity = makeAuxBandFilter (band (BandType::bandPass, 1000.0f, 3.0f), 48000.0, 1);
    EXPECT_EQ (identity.b0, 1.0);
    EXPECT_EQ (identity.b1, 0.0);
    EXPECT_EQ (identity.b2, 0.0);
    EXPECT_EQ (identity.a0, 1.0);
    EXPECT_EQ (identity.a1, 0.0);
    EXPECT_EQ (identity.a2, 0.0);
}

TEST (FilterDesign, TiltEndsAndPivot)
{
    const double fs = 48000.0;
    for (const auto g : { 12.0f, -12.0f })
    {
        // With 12 dB the ends must lie at -6 and +6 dB around 0 dB at the pivot. The Q of 5 is
        // there to show that it changes nothing.
        const auto tilt = makeBand (BandType::tilt, 1000.0f, g, 5.0f);
        const auto db = [&] (double f) { return 20.0 * std::log10 (getBandMagnitude (tilt, f, fs)); };
        EXPECT_NEAR (db (1.0), -g / 2.0, 1e-3);
        EXPECT_NEAR (db (1000.0), 0.0, 1e-9);
        // The top end is measured just below half the sample rate, where the curve has nearly but
        // not quite reached its final level, hence the wider tolerance.
        EXPECT_NEAR (db (0.4999 * fs), g / 2.0, 0.01);
    }
}

TEST (FilterDesign, GainFloorAndUnknownTypes)
{
    const double fs = 48000.0;
    // By the usual formula -100 dB would be 1e-5. A result below 1e-7 shows that this gain is
    // treated as silence, while -99.9 dB on the next line still follows the formula.
    EXPECT_LT (getBandMagnitude (makeBand (BandType::bell, 1000.0f, -100.0f, 1.0f), 1000.0, fs), 1e-7);
    EXPECT_NEAR (getBandMagnitude (makeBand (BandType::bell, 1000.0f, -99.9f, 1.0f), 1000.0, fs), 1.0116e-5, 1e-8);
    EXPECT_NEAR (getBandMagnitude (makeBand (BandType::bell, 1000.0f, 6.0f, 1.0f), 1000.0, fs), 1.9953, 1e-4);

    // The values just outside 0 to 7 on either side. Gain and Q are set to strong values, so
    // falling back to a bell would show.
    for (const auto raw : { 8, -1 })
    {
        auto band = makeBand (BandType::bell, 1000.0f, 12.0f, 3.0f);
        band.type = static_cast<BandType> (raw);
        for (const auto f : probeFrequencies (fs))
            EXPECT_NEAR (getBandMagnitude (band, f, fs), 1.0, 1e-9) << "type " << raw << " at " << f;
    }
}

TEST (FilterDesign, BandMagnitudeRules)
{
    const double fs = 96000.0;
    auto off = makeBand (BandType::highCut, 1000.0f, 0.0f, 0.71f, 4);
    off.on = false;
    // Starts with the wrong size and with nonzero contents, so the call has to resize the vector
    // and overwrite it.
    std::vector<double> out{ 3.0, 4.0 };
    const std::vector<double> freqs{ 20.0, 1000.0, 5000.0 };
    getBandResponseDb (off, freqs, fs, out);
    EXPECT_EQ (out, std::vector<double> (3, 0.0));
    EXPECT_EQ (getBandMagnitude (off, 5000.0, fs), 1.0);

    // With no frequencies the output is emptied and does not keep the three values from the call
    // before.
    getBandResponseDb (makeBand (BandType::bell, 1000.0f, 6.0f, 1.0f), {}, fs, out);
    EXPECT_TRUE (out.empty());

    // Only cuts cascade: a bell with a stray section count is still one section.
    auto bell = makeBand (BandType::bell, 1000.0f, 6.0f, 1.0f, 4);
    EXPECT_NEAR (getBandMagnitude (bell, 1000.0, fs), std::pow (10.0, 6.0 / 20.0), 1e-9);

    const auto cut = makeBand (BandType::highCut, 3000.0f, 0.0f, 1.2f, 3);
    // Three identical stages, so the band equals the cube of one section.
    const auto section = getBiquadMagnitude (makeBandCoefficients (cut, fs, 0), 4500.0, fs);
    EXPECT_NEAR (getBandMagnitude (cut, 4500.0, fs), section * section * section, 1e-12);

    auto wall = makeBand (BandType::lowCut, 3000.0f, 0.0f, 1.2f, 8, true);
    // Brickwall sections differ from one another, so their product has to be built section by
    // section; a power of one of them would be wrong.
    auto product = 1.0;
    for (int k = 0; k < 8; ++k)
        product *= getBiquadMagnitude (makeBandCoefficients (wall, fs, k), 2500.0, fs);
    EXPECT_NEAR (getBandMagnitude (wall, 2500.0, fs), product, 1e-12);
    // With no sections the product is empty and equals 1, even with the brickwall flag still set.
    wall.stages = 0;
    EXPECT_EQ (getBandMagnitude (wall, 2500.0, fs), 1.0);

    // The exact centre of a notch is floored at 1e-9.
    getBandResponseDb (makeBand (BandType::notch, 1000.0f, 0.0f, 4.0f), { 1000.0, 2000.0 }, 48000.0, out);
    ASSERT_EQ (out.size(), 2u);
    // 20 * log10 (1e-9) is -180 dB. Without the floor the logarithm could run to minus infinity at
    // the exact centre.
    EXPECT_NEAR (out[0], -180.0, 1e-6);
    EXPECT_GT (out[1], -10.0);
}

TEST (FilterDesign, LoadingCoefficientsIntoFilters)
{
    using Filter = juce::dsp::IIR::Filter<double>;
    // a0 is 2 and not 1, so a loader that forgot to divide by it would give visibly different
    // values.
    const BiquadCoeffs design{ 2.0, 0.4, 0.2, 2.0, -0.5, 0.1 };

    Filter filter;
    // Starts without a coefficient object, so the loader has to create one before it can write to
    // it.
    filter.coefficients = nullptr;
    setFilterCoefficients (filter, design);
    ASSERT_NE (filter.coefficients, nullptr);
    const auto& values = filter.coefficients->coefficients;
    ASSERT_EQ (values.size(), 5);
    // The order is b0, b1, b2, a1, a2, each divided by a0, which is itself not stored: 0.4 / 2 is
    // 0.2 and -0.5 / 2 is -0.25.
    const double expected[] = { 1.0, 0.2, 0.1, -0.25, 0.05 };
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ (values[i], expected[i]);

    // Drive some state into the filter, then reload it both ways.
    const auto primed = [&]
    {
        setFilterCoefficients (filter, design);
        for (int i = 0; i < 4; ++i)
            filter.processSample (1.0);
    };

    primed();
    // Rewrites the shared coefficient values alone, so the filter's memory survives and a silent
    // input still gives output. This is the way to change a running filter without a break in its
    // state.
    setNormalisedCoefficients (*filter.coefficients, design);
    EXPECT_NE (filter.processSample (0.0), 0.0) << "state should carry over";

    primed();
    // Loading through the filter also resets it, so a silent input must give exactly 0.
    setFilterCoefficients (filter, design);
    EXPECT_EQ (filter.processSample (0.0), 0.0) << "state should be cleared";

    // A default filter runs first order; once loaded it runs the biquad difference equation.
    Filter fresh;
    setFilterCoefficients (fresh, design);
    const double input[] = { 1.0, -0.5, 0.25, 2.0, 0.0, 0.0 };
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    for (const auto x : input)
    {
        // The feedback terms enter with their signs reversed: a1 of -0.25 is added as 0.25 * y1,
        // and a2 of 0.05 is subtracted.
        const auto y = 1.0 * x + 0.2 * x1 + 0.1 * x2 + 0.25 * y1 - 0.05 * y2;
        EXPECT_NEAR (fresh.processSample (x), y, 1e-12);
        // The older sample must be saved before the newer one is overwritten, or both would end up
        // equal.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }

    // A coefficient object of another size is brought back to one biquad.
    juce::dsp::IIR::Coefficients<double> firstOrder (1.0, 0.5, 1.0, 0.2);
    setNormalisedCoefficients (firstOrder, design);
    ASSERT_EQ (firstOrder.coefficients.size(), 5);
    EXPECT_EQ (firstOrder.getFilterOrder(), 2u);
    EXPECT_DOUBLE_EQ (firstOrder.coefficients[3], -0.25);
}

TEST (FilterDesign, ResponseOverAGridMatchesThePlainResponse)
{
    const double fs = 96000.0;
    const auto freqs = probeFrequencies (fs);
    // The grid is built for one list of frequencies and one sample rate, which is why the overload
    // that takes it is given neither.
    const auto grid = makeResponseGrid (freqs, fs);
    auto off = makeBand (BandType::bell, 500.0f, 3.0f, 1.0f);
    off.on = false;
    // Chosen to reach each way of combining sections: a single one, three equal ones, eight
    // different ones, and a band that is off.
    const BandSettings bands[] = {
        makeBand (BandType::bell, 500.0f, -7.0f, 3.0f),    makeBand (BandType::highShelf, 9000.0f, 4.0f, 0.71f),
        makeBand (BandType::lowCut, 80.0f, 0.0f, 0.9f, 3), makeBand (BandType::highCut, 12000.0f, 0.0f, 0.71f, 8, true),
        makeBand (BandType::tilt, 700.0f, -9.0f, 0.71f),   off
    };
    for (const auto& b : bands)
    {
        std::vector<double> plain, fromGrid;
        getBandResponseDb (b, freqs, fs, plain);
        getBandResponseDb (b, grid, fromGrid);
        // Exact equality is intended: the grid is a shortcut for the same arithmetic and may not
        // change the result even by rounding.
        EXPECT_EQ (fromGrid, plain) << bandTypeName ((int)b.type);
        // Ties both results to getBandMagnitude, with the same 1e-9 floor; otherwise two responses
        // that were wrong in the same way would still agree.
        for (size_t i = 0; i < freqs.size(); ++i)
            EXPECT_NEAR (plain[i], 20.0 * std::log10 (std::max (getBandMagnitude (b, freqs[i], fs), 1e-9)), 1e-9);
    }
}
