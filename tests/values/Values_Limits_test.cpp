// Limits in the info record, snapping to the grid, clamping, the enable chain.
#include "Values_Limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Values_Access.h"
#include "Values_Model.h"
#include "ValuesTestState.h"

namespace {

TEST(ValuesLimits, PartnersRaiseTheMinimumHighestWinsFirstEqualStays) {
  for (bool swapped : {false, true}) {
    ValueInfo info{};
    Values_InfoSetMin(&info, 0);
    Values_InfoSetMax(&info, 1000);
    Values_InfoRaiseMin(&info, swapped ? 500 : 300, swapped ? 12 : 11, 0);
    Values_InfoRaiseMin(&info, swapped ? 300 : 500, swapped ? 11 : 12, 0);
    EXPECT_EQ(info.min, 500);
    EXPECT_EQ(info.minSourceId, 12);
    EXPECT_EQ(info.baseMin, 0);
  }
  ValueInfo info{};
  Values_InfoSetMin(&info, 100);
  Values_InfoRaiseMin(&info, 200, 7, 3);
  Values_InfoRaiseMin(&info, 200, 8, 0);  // equal: the first source stays
  EXPECT_EQ(info.minSourceId, 7);
  EXPECT_EQ(info.minSourceFlags, 3u);
  Values_InfoSetMax(&info, 900);
  Values_InfoLowerMax(&info, 950, 5, 0);  // higher: nothing
  EXPECT_EQ(info.maxSourceId, 0);
  Values_InfoLowerMax(&info, 400, 5, 0);
  EXPECT_EQ(info.max, 400);
  EXPECT_EQ(info.maxSourceId, 5);
  EXPECT_EQ(info.baseMax, 900);
}

// Grid 5 from origin 10, limits [min, max]; one value may be excluded.
struct Grid {
  static inline int32_t min = -100;
  static inline int32_t max = 100;
  static inline int32_t excluded = 1 << 30;
  static void Describe(ValueId, int32_t value, ValueInfo* info) {
    Values_InfoSetMin(info, 10);
    Values_InfoSetMax(info, 100);
    info->min = min;
    info->max = max;
    info->grid = 5;
    info->notAllowed = value == excluded ? 1 : 0;
  }
};

struct ValuesSnap : ValuesStateFixture {
  ValueRecord record{};
  int16_t variable = 0;
  void SetUp() override {
    ValuesStateFixture::SetUp();
    record.storage.variable = &variable;
    record.type = VALUE_TYPE_I16;
    record.describe = Grid::Describe;
    Grid::min = -100;
    Grid::max = 100;
    Grid::excluded = 1 << 30;
  }
};

TEST_F(ValuesSnap, OnAndOffTheGridWithAndWithoutTheCheck) {
  const struct {
    double approx;
    int check;
    int32_t excluded;
    int32_t expected;
  } cases[] = {
      {37.6, 0, 1 << 30, 40},  // q = 5.52 rounds up
      {37.4, 0, 1 << 30, 35},
      {40.0, 0, 1 << 30, 40},  // on the grid
      {37.6, 1, 40, 35},       // rounded up, so the search goes down first
      {36.0, 1, 35, 40},       // rounded down, so the search goes up first
      {37.6, 1, 1 << 30, 40},
      // Below the origin: the nearest grid point, not the one nearer the origin.
      {-7.6, 0, 1 << 30, -10},
      {-7.4, 0, 1 << 30, -5},
      {-12.5, 0, 1 << 30, -10},  // half rounds up on both sides of the origin
  };
  for (const auto& c : cases) {
    Grid::excluded = c.excluded;
    EXPECT_EQ(Values_SnapToGridRecord(3000, &record, c.approx, c.check), c.expected)
        << c.approx << " check " << c.check;
  }
}

TEST_F(ValuesSnap, CheckKeepsInsideTheLimits) {
  Grid::min = 10;
  Grid::max = 60;
  EXPECT_EQ(Values_SnapToGridRecord(3000, &record, -40, 1), 10);
  Grid::excluded = 10;
  EXPECT_EQ(Values_SnapToGridRecord(3000, &record, -40, 1), 15);  // the first allowed above min
  EXPECT_EQ(Values_SnapToGridRecord(3000, &record, 999, 1), 60);
  // Nothing allowed at all: the last candidate after the bounded search.
  Grid::min = 40;
  Grid::max = 40;
  Grid::excluded = 40;
  EXPECT_EQ(Values_SnapToGridRecord(3000, &record, 40, 1), 40);
}

TEST_F(ValuesSnap, ValuesFromOutsideNeverOverflow) {
  const double huge = std::numeric_limits<double>::max();
  const int32_t up = Values_SnapToGridRecord(3000, &record, huge, 0);
  const int32_t down = Values_SnapToGridRecord(3000, &record, -huge, 0);
  EXPECT_GT(up, INT32_MAX - 5);
  EXPECT_LT(down, INT32_MIN + 5);
  EXPECT_EQ((up - 10) % 5, 0);
  EXPECT_EQ(Values_SnapToGridRecord(3000, &record, std::nan(""), 0), 10);
  EXPECT_EQ(Values_SnapToGridRecord(3000, &record, huge, 1), 100);
}

TEST_F(ValuesSnap, GridOfZeroCountsAsOne) {
  record.describe = [](ValueId, int32_t, ValueInfo* info) { info->grid = 0; };
  EXPECT_EQ(Values_SnapToGridRecord(3000, &record, 7.5, 0), 8);
  // A value without describe has no limits to check against.
  EXPECT_EQ(Values_SnapToGrid(ValueId_Schema, 1234.4, 1), 1234);
}

TEST_F(ValuesSnap, ClampWritesOnlyAChange) {
  Grid::min = 10;
  Grid::max = 60;
  variable = 37;
  Values_ClampRecord(3000, &record, 0);
  EXPECT_EQ(variable, 37);
  Values_ClampRecord(3000, &record, 1);  // snapped onto the grid
  EXPECT_EQ(variable, 35);
  variable = 70;
  Values_ClampRecord(3000, &record, 0);
  EXPECT_EQ(variable, 60);
  variable = -3;
  Values_ClampRecord(3000, &record, 0);
  EXPECT_EQ(variable, 10);
  // Crossed limits: a value below min gets min, checked first.
  Grid::min = 50;
  Grid::max = 20;
  variable = 0;
  Values_ClampRecord(3000, &record, 0);
  EXPECT_EQ(variable, 50);
}

TEST(ValuesLimits, EnableChainIsOneForEveryValueOfThisModel) {
  EXPECT_EQ(Values_IsEnabled(0, 1), 1);
  EXPECT_EQ(Values_IsEnabled(ValueId_Language, 0), 1);
  EXPECT_EQ(Values_IsEnabled(ValueId_Language, 1), 1);
}

}  // namespace
