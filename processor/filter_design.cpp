/*
 * Turns band settings into biquad sections and works out the magnitude of those sections at given
 * frequencies. The design functions return unnormalised coefficients; the two setters divide them
 * by a0 and store them in the framework's filter objects. The response functions skip the filter
 * objects: they design a band's sections, then combine them with cosine and sine terms that depend
 * only on frequency and sample rate. Nothing is kept between calls, so a response belongs to the
 * settings and rate passed in.
 */
#include "processor/filter_design.h"

#include <algorithm>
#include <cmath>

namespace
{
using Makers = juce::dsp::IIR::ArrayCoefficients<double>;

BiquadCoeffs fromArray (const std::array<double, 6>& a) noexcept
{
    return { a[0], a[1], a[2], a[3], a[4], a[5] };
}

// Keeps a design frequency inside [low, sampleRate * nyquistShare].
double limitDesignFrequency (double freq, double low, double sampleRate, double nyquistShare) noexcept
{
    // The cap applies only to frequencies that pass this test. With a share of 0.49 at 48 kHz,
    // 24000 Hz becomes 23520 Hz.
    if (freq < low)
        return low;
    return std::min (freq, nyquistShare * sampleRate);
}

// Same rule as clampQForType, over an explicit range.
double limitQ (double q, double low, double high) noexcept
{
    if (q < low)
        return low;
    return std::min (q, high);
}

// Section Q of the eight-section Butterworth cascade of a brickwall cut.
double brickwallSectionQ (int stage) noexcept
{
    const auto k = juce::jlimit (0, maxBandStages - 1, stage);
    // The pole angles are odd multiples of pi/32, so Q rises with the stage: k = 0 gives about
    // 0.502 and k = 7 about 5.10.
    return 1.0 / (2.0 * std::cos ((2.0 * k + 1.0) * juce::MathConstants<double>::pi * 0.03125));
}

// First-order tilt: -gain/2 dB at DC, 0 dB at the pivot, +gain/2 dB at Nyquist.
BiquadCoeffs makeTilt (double sampleRate, double freq, double gainDb) noexcept
{
    // Half the gain goes to each end, hence 40 and not 20: 6 dB gives m = 1.413. At DC the section
    // reduces to 1/m (-3 dB), at Nyquist to m (+3 dB); a gain of 0 makes numerator and denominator
    // equal.
    const auto m = std::pow (10.0, gainDb / 40.0);
    const auto t = std::tan (juce::MathConstants<double>::pi * freq / sampleRate);
    return { t + m, t - m, 0.0, t * m + 1.0, t * m - 1.0, 0.0 };
}
} // namespace

BiquadCoeffs makeBandCoefficients (const BandSettings& band, double sampleRate, int stage)
{
    // Staying below half the sample rate keeps tan (pi * f / sampleRate) finite and positive in
    // the designs.
    const auto f = limitDesignFrequency ((double)band.freq, 10.0, sampleRate, 0.49);
    const auto range = qRangeFor (band.type);
    auto q = limitQ ((double)band.q, (double)range.getStart(), (double)range.getEnd());

    // Replaces the band's own Q after the range limit, so the cascade's values are not clipped by
    // the type's range. Only here does stage matter; other bands get the same section for each
    // stage.
    if (isCut (band.type) && band.brickwall)
        q = brickwallSectionQ (stage);

    const auto gain = juce::Decibels::decibelsToGain ((double)band.gainDb);

    switch (band.type)
    {
        case BandType::bell: return fromArray (Makers::makePeakFilter (sampleRate, f, q, gain));
        case BandType::lowShelf: return fromArray (Makers::makeLowShelf (sampleRate, f, q, gain));
        case BandType::highShelf: return fromArray (Makers::makeHighShelf (sampleRate, f, q, gain));
        case BandType::lowCut: return fromArray (Makers::makeHighPass (sampleRate, f, q));
        case BandType::highCut: return fromArray (Makers::makeLowPass (sampleRate, f, q));
        case BandType::notch: return fromArray (Makers::makeNotch (sampleRate, f, q));
        case BandType::bandPass: return fromArray (Makers::makeBandPass (sampleRate, f, q));
        case BandType::tilt: return makeTilt (sampleRate, f, (double)band.gainDb);
        default: break;
    }

    // A type without a case above still gets unity magnitude, though its phase is shifted.
    return fromArray (Makers::makeAllPass (sampleRate, f));
}

BiquadCoeffs makeBandDetectorFilter (const BandSettings& band, double sampleRate)
{
    const auto f = limitDesignFrequency ((double)band.freq, 10.0, sampleRate, 0.49);

    if (band.type == BandType::lowShelf)
        return fromArray (Makers::makeLowPass (sampleRate, f, 0.71));
    if (band.type == BandType::highShelf)
        return fromArray (Makers::makeHighPass (sampleRate, f, 0.71));

    // Bells and all other non-shelf types use a band-pass, with a fixed Q range instead of the one
    // for their type.
    return fromArray (Makers::makeBandPass (sampleRate, f, limitQ ((double)band.q, 0.1, 18.0)));
}

BiquadCoeffs makeAuxBandFilter (const BandSettings& band, double sampleRate, int stage)
{
    const auto f = limitDesignFrequency ((double)band.freq, 20.0, sampleRate, 0.45);

    // Shelves and cuts ignore stage, so two stages in series are about 6 dB down at f. A low cut
    // selects the lows, the part it removes.
    if (band.type == BandType::lowShelf || band.type == BandType::lowCut)
        return fromArray (Makers::makeLowPass (sampleRate, f, 0.7071));
    if (band.type == BandType::highShelf || band.type == BandType::highCut)
        return fromArray (Makers::makeHighPass (sampleRate, f, 0.7071));

    // Default coefficients pass the signal unchanged, so the band-pass below acts once in a
    // two-stage chain.
    if (stage == 1)
        return {};

    const auto q = band.type == BandType::tilt ? 0.7 : limitQ ((double)band.q, 0.5, 12.0);
    return fromArray (Makers::makeBandPass (sampleRate, f, q));
}

void setNormalisedCoefficients (juce::dsp::IIR::Coefficients<double>& coefficients, const BiquadCoeffs& c)
{
    auto& values = coefficients.coefficients;
    // Once five values are present, later updates write in place without resizing. The filter's
    // running state is left alone.
    if (values.size() != 5)
        values.resize (5);

    const auto inv = 1.0 / c.a0;
    auto* raw = values.getRawDataPointer();
    raw[0] = c.b0 * inv;
    raw[1] = c.b1 * inv;
    raw[2] = c.b2 * inv;
    raw[3] = c.a1 * inv;
    raw[4] = c.a2 * inv;
}

void setFilterCoefficients (juce::dsp::IIR::Filter<double>& filter, const BiquadCoeffs& c)
{
    if (filter.coefficients == nullptr)
        filter.coefficients = new juce::dsp::IIR::Coefficients<double> (1.0, 0.0, 0.0, 1.0, 0.0, 0.0);

    setNormalisedCoefficients (*filter.coefficients, c);
    // The reset must follow the coefficients, since the filter sizes its state from their order;
    // it also clears old samples.
    filter.reset();
}

BiquadTerms getBiquadTerms (double freq, double sampleRate)
{
    const auto w = -juce::MathConstants<double>::twoPi * freq / sampleRate;
    const auto cw = std::cos (w);
    const auto sw = std::sin (w);
    // The double-angle identities give cos 2w and sin 2w without further trigonometric calls.
    return { cw, sw, cw * cw - sw * sw, 2.0 * sw * cw };
}

double getBiquadMagnitude (const BiquadCoeffs& c, const BiquadTerms& t)
{
    // Real and imaginary parts of the numerator; b0 has no imaginary part. A common scale in all
    // six coefficients cancels in n / d, so no normalising is needed.
    const auto n = std::hypot (c.b0 + c.b1 * t.c + c.b2 * t.c2, c.b1 * t.s + c.b2 * t.s2);
    const auto d = std::hypot (c.a0 + c.a1 * t.c + c.a2 * t.c2, c.a1 * t.s + c.a2 * t.s2);
    return n / std::max (d, 1e-30);
}

double getBiquadMagnitude (const BiquadCoeffs& c, double freq, double sampleRate)
{
    return getBiquadMagnitude (c, getBiquadTerms (freq, sampleRate));
}

namespace
{
// The sections of a switched-on band, designed once for any number of frequencies.
struct BandSections
{
    std::array<BiquadCoeffs, maxBandStages> designs;
    bool distinct = false; // a brickwall cut: count different sections in series
    int count = 1;         // sections in series
};

BandSections designSections (const BandSettings& band, double sampleRate)
{
    BandSections s;
    s.count = isCut (band.type) ? band.stages : 1;
    s.distinct = band.brickwall && isCut (band.type);

    // Only the number of designs is limited; s.count keeps its value, and sectionsMagnitude reuses
    // the last design for any excess.
    const auto designed = s.distinct ? juce::jlimit (0, maxBandStages, s.count) : 1;
    for (int k = 0; k < designed; ++k)
        s.designs[(size_t)k] = makeBandCoefficients (band, sampleRate, k);
    return s;
}

double sectionsMagnitude (const BandSections& s, const BiquadTerms& t)
{
    if (s.distinct)
    {
        auto product = 1.0;
        for (int k = 0; k < s.count; ++k)
            product *= getBiquadMagnitude (s.designs[(size_t)std::min (k, maxBandStages - 1)], t);
        return product;
    }

    const auto one = getBiquadMagnitude (s.designs[0], t);
    // Equal sections multiply, so four with magnitude 0.7071 give 0.25, about -12 dB.
    return s.count == 1 ? one : std::pow (one, (double)s.count);
}

// 20 log10 of the magnitude floored at 1e-9, through the natural log (several times faster than log10
// here, equal to within rounding).
double toDb (double magnitude)
{
    constexpr double dbPerNeper = 8.6858896380650365530225783783321; // 20 / ln 10
    // The floor keeps the logarithm finite at a notch's zero, where the result is -180 dB.
    return dbPerNeper * std::log (std::max (magnitude, 1e-9));
}
} // namespace

double getBandMagnitude (const BandSettings& band, double freq, double sampleRate)
{
    if (! band.on)
        return 1.0;
    return sectionsMagnitude (designSections (band, sampleRate), getBiquadTerms (freq, sampleRate));
}

void getBandResponseDb (const BandSettings& band, const std::vector<double>& freqs, double sampleRate,
                        std::vector<double>& out)
{
    // Sized and zeroed before the on check, so a switched-off band reports 0 dB at each frequency.
    out.assign (freqs.size(), 0.0);
    if (! band.on)
        return;

    const auto sections = designSections (band, sampleRate);
    for (size_t i = 0; i < freqs.size(); ++i)
        out[i] = toDb (sectionsMagnitude (sections, getBiquadTerms (freqs[i], sampleRate)));
}

ResponseGrid makeResponseGrid (const std::vector<double>& freqs, double sampleRate)
{
    ResponseGrid grid;
    // The terms hold only for this rate, so it travels with them and the sections are designed at
    // the same one.
    grid.sampleRate = sampleRate;
    grid.terms.reserve (freqs.size());
    for (const auto f : freqs)
        grid.terms.push_back (getBiquadTerms (f, sampleRate));
    return grid;
}

void getBandResponseDb (const BandSettings& band, const ResponseGrid& grid, std::vector<double>& out)
{
    out.assign (grid.terms.size(), 0.0);
    if (! band.on)
        return;

    const auto sections = designSections (band, grid.sampleRate);
    for (size_t i = 0; i < grid.terms.size(); ++i)
        out[i] = toDb (sectionsMagnitude (sections, grid.terms[i]));
}
