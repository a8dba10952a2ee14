#include "pen_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace pentest;

struct PenRubber : PenFixture
{
    // A right-button drag along y 300 (well below the 0 dB line, away from flat dots) between two frequencies.
    void rubAcross (double fromHz, double toHz, float y = 300.0f)
    {
        SyntheticPointer::right (*editor).stroke (straightStroke ({ freqToX (fromHz), y }, { freqToX (toHz), y }, 12));
    }

    std::vector<size_t> rubbed()
    {
        std::vector<size_t> columns;
        for (size_t i = 0; i < 160; ++i)
            if (Probe::rubbedColumns (*editor)[i])
                columns.push_back (i);
        return columns;
    }
};
} // namespace

TEST_F (PenRubber, SwitchesOffDipsInTheRubbedRegionOnly)
{
    struct Case
    {
        const char* what;
        Band band;
        double fromHz, toHz;
        bool switchedOff;
    };
    const Case cases[] = {
        { "low cut below its corner", { BandType::lowCut, true, 200.0f, 0.0f, 0.71f }, 20.0, 40.0, true },
        { "low cut far above it", { BandType::lowCut, true, 200.0f, 0.0f, 0.71f }, 2000.0, 5000.0, false },
        { "low cut just above its corner", { BandType::lowCut, true, 100.0f, 0.0f, 0.71f }, 160.0, 300.0, false },
        { "high cut above its corner", { BandType::highCut, true, 5000.0f, 0.0f, 0.71f }, 15000.0, 20000.0, true },
        { "notch on its centre", { BandType::notch, true, 1000.0f, 0.0f, 4.0f }, 900.0, 1100.0, true },
        { "notch's skirt at -4 to -7 dB", { BandType::notch, true, 1000.0f, 0.0f, 4.0f }, 1150.0, 2000.0, true },
        { "notch's skirt above -1.7 dB", { BandType::notch, true, 1000.0f, 0.0f, 4.0f }, 1300.0, 2000.0, false },
        { "notch far from it", { BandType::notch, true, 1000.0f, 0.0f, 4.0f }, 100.0, 200.0, false },
        { "band pass far from it", { BandType::bandPass, true, 1000.0f, 0.0f, 1.0f }, 20.0, 40.0, true },
        { "band pass on its centre", { BandType::bandPass, true, 1000.0f, 0.0f, 1.0f }, 950.0, 1050.0, false },
        { "low cut already off", { BandType::lowCut, false, 200.0f, 0.0f, 0.71f }, 20.0, 40.0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setBands ({ c.band });
        ParameterLog log (processor);
        rubAcross (c.fromHz, c.toHz);
        EXPECT_FALSE (rubbed().empty());
        EXPECT_EQ (log.completeGestures(), c.switchedOff ? juce::StringArray ("on1") : juce::StringArray());
        EXPECT_EQ (processor.getBandSettings (0).on, c.band.on && ! c.switchedOff);
    }
}

TEST_F (PenRubber, SwitchesOffBandsWhoseDotsItTouches)
{
    setBands ({ { BandType::bell, true, 500.0f, 6.0f, 1.0f },
                { BandType::lowCut, true, 40.0f, 0.0f, 0.71f },
                { BandType::bell, false, 2000.0f, 0.0f, 1.0f },
                { BandType::highShelf, true, 8000.0f, 0.0f, 0.71f } });
    ParameterLog log (processor);

    // Through the bell's raised dot, within 16 units of the off bell's and the flat high shelf's,
    // and through the low cut's dot on the 0 dB line.
    SyntheticPointer::right (*editor).stroke ({ { freqToX (500.0), yForDb (6.0f) + 10.0f },
                                                { freqToX (2000.0), yForDb (0.0f) - 15.0f },
                                                { freqToX (8000.0), yForDb (0.0f) + 15.9f } });
    EXPECT_EQ (Probe::rubbedBands (*editor),
               (std::array<bool, numBands>{ true, false, true, true, false, false, false }));
    EXPECT_EQ (log.completeGestures(), juce::StringArray ({ "on1", "on4" }));

    SyntheticPointer::right (*editor).stroke ({ { freqToX (40.0) + 3.0f, yForDb (0.0f) } });
    EXPECT_EQ (log.completeGestures(), juce::StringArray ({ "on1", "on4", "on2" }));
    const auto after = bands();
    EXPECT_FALSE (after[0].on);
    EXPECT_FALSE (after[1].on);
    EXPECT_FALSE (after[2].on);
    EXPECT_FALSE (after[3].on);
}

TEST_F (PenRubber, FlattensABumpByFittingTheBandsThatMakeIt)
{
    // A +9 dB bump at 1 kHz; a small low bell, a notch and a low cut that the rub's region does not involve.
    setBands ({ { BandType::bell, true, 1000.0f, 9.0f, 1.0f },
                { BandType::bell, true, 60.0f, 3.0f, 2.0f },
                { BandType::notch, true, 12000.0f, 0.0f, 6.0f },
                { BandType::lowCut, true, 20.0f, 0.0f, 0.71f },
                { BandType::bell, false, 5000.0f, 0.0f, 1.0f } });
    const auto curveBefore = curve();
    const auto before = bands();

    ParameterLog log (processor);
    rubAcross (600.0, 1700.0);
    const auto ids = log.completeGestures();
    expectOnlyFittableWrites (ids);
    EXPECT_TRUE (ids.contains ("gain1"));
    for (const auto* untouched : { "freq2", "gain2", "q2", "on2", "on3", "on4", "freq5", "gain5", "q5", "on5" })
        EXPECT_FALSE (ids.contains (untouched)) << untouched;

    // Rubbed points near 0 dB; the low end where it was.
    const auto curveAfter = curve();
    auto worstBefore = 0.0, worstAfter = 0.0;
    for (const auto i : rubbed())
    {
        worstBefore = std::max (worstBefore, std::abs (curveBefore[i]));
        worstAfter = std::max (worstAfter, std::abs (curveAfter[i]));
    }
    EXPECT_GT (worstBefore, 7.0);
    EXPECT_LT (worstAfter, 0.5 * worstBefore);
    EXPECT_NEAR (curveAfter[10], curveBefore[10], 1.0);
    EXPECT_EQ (bands()[2].freq, before[2].freq);
}

TEST_F (PenRubber, RubThatNeedsNoFitWritesNothing)
{
    // Rubbed where the response is already flat: nothing switched off, nothing fitted.
    setBands ({ { BandType::bell, true, 100.0f, 6.0f, 2.0f }, { BandType::lowCut, true, 20.0f, 0.0f, 0.71f } });
    ParameterLog log (processor);
    rubAcross (2000.0, 8000.0);
    EXPECT_FALSE (rubbed().empty());
    EXPECT_TRUE (log.events.empty());

    // Within 0.3 dB of flat where rubbed: a fit would have nothing to do.
    setBands ({ { BandType::bell, true, 1000.0f, 0.25f, 1.0f } });
    ParameterLog second (processor);
    rubAcross (800.0, 1200.0);
    EXPECT_TRUE (second.events.empty());
}

TEST_F (PenRubber, OutsideTheGraphItOnlyErases)
{
    // A raised dot at the graph's top left corner, 12 units from a rub just left of the graph.
    setBands ({ { BandType::bell, true, 20.0f, 18.0f, 1.0f } });
    setDoodleLines (processor, { "80.0,94.0;60.0,94.0;", "500.0,600.0;520.0,600.0;" });
    ParameterLog log (processor);

    SyntheticPointer::right (*editor).stroke ({ { 80.0f, 94.0f }, { 80.0f, 96.0f } });
    SyntheticPointer::right (*editor).stroke ({ { 500.0f, 600.0f } });

    EXPECT_TRUE (log.events.empty());
    EXPECT_TRUE (rubbed().empty());
    EXPECT_FALSE (Probe::rubbedBands (*editor)[0]);
    EXPECT_TRUE (Probe::strokes (*editor).empty());
    EXPECT_TRUE (processor.getBandSettings (0).on);
}
