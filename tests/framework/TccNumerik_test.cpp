#include "TccNumerik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Numerik, PercentIsClampedTo0To100) {
  EXPECT_EQ(Tcc_BerechneProzent(50, 200), 25);
  EXPECT_EQ(Tcc_BerechneProzent(300, 200), 100);
  EXPECT_EQ(Tcc_BerechneProzent(50, -200), 0);
  EXPECT_EQ(Tcc_BerechneProzent(199, 200), 99);  // truncates
  EXPECT_EQ(Tcc_BerechneProzent(50, 0), 0);
  // Values whose hundredfold no longer fits 32 bits.
  EXPECT_EQ(Tcc_BerechneProzent(21474837u, 42949674), 50);
  EXPECT_EQ(Tcc_BerechneProzent(4000000000u, 2000000000), 100);
  EXPECT_EQ(Tcc_BerechneProzent(21474837u, 2147483647), 1);
}

TEST(Numerik, TenthsWithHysteresis) {
  struct Fall {
    int16_t wert;
    uint16_t teiler;
    uint16_t vorher;
    uint16_t ergebnis;
  } faelle[] = {
      {25, 10, 0, 25},  {26, 4, 0, 65},  {7, 4, 17, 17}, {7, 4, 18, 18},
      {7, 4, 0, 17},    {7, 0, 9, 0},    {-7, 4, 0, 0},  {7, 0x8000, 5, 0},  // divisor read as negative
      {7, 1, 0, 70},    {1, 3, 9, 3},                      // odd divisor: half of it rounds down
      {7, 4, 0xFFFF, 17},                                  // previous read as signed: -1
      {32767, 0xFFFF, 0, 0},                               // divisor read as -1, not 65535
      {7, 0, 0xFFFF, 0},                                   // no divisor after -1: both candidates 0
      {-7, 4, 0xFFFF, 0},                                  // both negative, clamped to 0, after -1
      {3277, 1, 0, 32770}, {-7, 4, 32770, 0},              // a result above 32767 read back as negative
  };
  for (const Fall& f : faelle) {
    uint16_t vorher = f.vorher;
    EXPECT_EQ(Tcc_BerechneZehntelMitHysterese(f.wert, f.teiler, &vorher), f.ergebnis)
        << f.wert << "/" << f.teiler << " after " << f.vorher;
    EXPECT_EQ(vorher, f.ergebnis);
  }
}

TEST(Numerik, QuotientWithHysteresis) {
  // value 25, divisor 10: up (25 + 15) / 10 = 4, down (25 + 10) / 10 = 3.
  int16_t vorher = 3;
  EXPECT_EQ(Tcc_BerechneQuotientMitHysterese(25, 10, &vorher), 3);
  vorher = 4;
  EXPECT_EQ(Tcc_BerechneQuotientMitHysterese(25, 10, &vorher), 4);
  EXPECT_EQ(Tcc_BerechneQuotientMitHysterese(30, 10, &vorher), 4);  // up 4 == down 4
  EXPECT_EQ(Tcc_BerechneQuotientMitHysterese(30, 0, &vorher), 0);
  EXPECT_EQ(vorher, 0);
  EXPECT_EQ(Tcc_BerechneQuotientMitHysterese(5, 1, &vorher), 6);  // divisor 1 is a quotient
  vorher = 9;
  EXPECT_EQ(Tcc_BerechneQuotientMitHysterese(1, 3, &vorher), 1);  // odd divisor: (3 x 3) / 2 rounds down
  // Both candidates negative (up -1, down -2) are clamped to 0, also after a negative previous result.
  vorher = -1;
  EXPECT_EQ(Tcc_BerechneQuotientMitHysterese(-30, 10, &vorher), 0);
  EXPECT_EQ(vorher, 0);
  // A divisor of 0 answers 0 also after a negative previous result.
  vorher = -1;
  EXPECT_EQ(Tcc_BerechneQuotientMitHysterese(30, 0, &vorher), 0);
}

TEST(Numerik, InterpolationClampsUnlessAskedNot) {
  EXPECT_FLOAT_EQ(Tcc_Interpoliere(0, 0, 10, 100, 15, 0), 100.0f);
  EXPECT_FLOAT_EQ(Tcc_Interpoliere(0, 0, 10, 100, 15, 1), 150.0f);
  EXPECT_FLOAT_EQ(Tcc_Interpoliere(0, 0, 10, 100, 5, 0), 50.0f);
  EXPECT_FLOAT_EQ(Tcc_Interpoliere(0, 100, 10, 0, -5, 0), 100.0f);  // falling line
  EXPECT_FLOAT_EQ(Tcc_Interpoliere(0, 100, 10, 0, 15, 0), 0.0f);
  EXPECT_FLOAT_EQ(Tcc_Interpoliere(0, 100, 10, 0, 5, 0), 50.0f);  // inside a falling line: no clamp
  // A line that does not start at x = 0: the slope over the interval, the offset at its start.
  struct Fall {
    float x1, y1, x2, y2, x;
    uint8_t ohne;
    float y;
  } faelle[] = {
      {10, 20, 20, 40, 15, 0, 30},  {10, 20, 20, 40, 25, 1, 50}, {10, 20, 20, 40, 25, 0, 40},
      {10, 40, 20, 20, 12, 0, 36},  {-10, 0, 10, 100, 0, 0, 50}, {-10, 0, 10, 100, -20, 1, -50},
      {30, 5, 20, 25, 28, 0, 9},
  };
  for (const Fall& f : faelle)
    EXPECT_FLOAT_EQ(Tcc_Interpoliere(f.x1, f.y1, f.x2, f.y2, f.x, f.ohne), f.y) << f.x1 << ".." << f.x2 << " at " << f.x;
}

TEST(Numerik, InterpolationNeverAnswersNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Fall {
    float x1, y1, x2, y2, x;
    uint8_t ohne;
  } faelle[] = {
      {5, 20, 5, 40, 5, 0},    {5, 20, 5, 40, 7, 1},  {0, 0, 10, 100, nan, 0}, {0, 0, 10, 100, nan, 1},
      {nan, 0, 10, 100, 3, 0}, {0, 0, 10, 100, inf, 1}, {0, nan, 10, 100, 3, 0}, {0, 5, 10, 5, inf, 1},
      {0, 0, 10, inf, 3, 0},
  };
  for (const Fall& f : faelle) {
    const float y = Tcc_Interpoliere(f.x1, f.y1, f.x2, f.y2, f.x, f.ohne);
    EXPECT_TRUE(std::isfinite(y)) << f.x1 << " " << f.x2 << " " << f.x;
  }
  // Equal x values: the line has no slope, every x answers y1, on either side.
  for (const float x : {3.0f, 5.0f, 7.0f})
    for (const uint8_t ohne : {0, 1}) EXPECT_FLOAT_EQ(Tcc_Interpoliere(5, 20, 5, 40, x, ohne), 20.0f) << x;
  EXPECT_FLOAT_EQ(Tcc_Interpoliere(0, 40, 0, 20, 1, 0), 40.0f);
  // A slope that overflows gives no line at all: x below the start answers y1,
  // x past it y2.
  EXPECT_FLOAT_EQ(Tcc_Interpoliere(0, 0, 1e-30f, 1e30f, -1, 0), 0.0f);
  EXPECT_FLOAT_EQ(Tcc_Interpoliere(0, 0, 1e-30f, 1e30f, 1, 0), 1e30f);
}

TEST(Numerik, LowestBitAndWeekdays) {
  EXPECT_EQ(Tcc_GetNiedrigstesBit(12), 4u);
  EXPECT_EQ(Tcc_GetNiedrigstesBit(0), 0u);
  EXPECT_EQ(Tcc_GetNiedrigstesBit(0x80000000u), 0x80000000u);
  EXPECT_TRUE(Tcc_IstWochentagGesetzt(0, 1));        // 2001-01-01, a Monday
  EXPECT_FALSE(Tcc_IstWochentagGesetzt(86400, 1));
  EXPECT_TRUE(Tcc_IstWochentagGesetzt(6 * 86400 + 3600, 0x40));  // Sunday
  EXPECT_TRUE(Tcc_IstWochentagGesetzt(7 * 86400, 1));
  const uint32_t record[4] = {0, 0, 0, 86400};
  EXPECT_TRUE(Tcc_IstWochentagGesetztByRecord(record, 2));
  EXPECT_FALSE(Tcc_IstWochentagGesetztByRecord(record, 1));
}

}  // namespace
