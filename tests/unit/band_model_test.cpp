#include "processor/band_model.h"

#include <gtest/gtest.h>

TEST (BandModel, ParamIdsAndTypeNames)
{
    EXPECT_EQ (bandParamID ("freq", 6), "freq7");
    EXPECT_EQ (bandParamID ("on", 0), "on1");
    EXPECT_EQ (bandTypeName (8), "");
    EXPECT_EQ (bandTypeName (-1), "");
    EXPECT_EQ (bandTypeName (6), "band pass");
}
