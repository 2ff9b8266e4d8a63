// Values stored without limits (raw host writes, settings uploads, image
// presets) may hold anything their storage type holds. Every describe, print,
// snap and approximation must stay sound for such values: the sanitizers of
// the unit-test build turn any overflow or stray read into a failure here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Tvm_Exports.h"
#include "Values_Access.h"
#include "Values_Limits.h"
#include "Values_Rules.h"
#include "Values_Text.h"
#include "ValuesTestState.h"

namespace {

struct Extremes : ValuesStateFixture {
  struct Saved {
    ValueId id;
    const ValueRecord* record;
    int32_t raw;
  };
  std::vector<Saved> saved;

  void SetUp() override {
    ValuesStateFixture::SetUp();
    // Not every variable lives in the settings blocks: keep every stored value.
    for (uint32_t i = 0; i < Values_GetCount(); ++i) {
      const ValueId id = Values_GetIdAt(i);
      const ValueRecord* record = Values_FindRecordById(id);
      if (record == nullptr || !Stored(record)) continue;
      saved.push_back({id, record, Values_GetRaw(id, record, 0)});
    }
  }

  void TearDown() override {
    for (const Saved& s : saved) Values_SetRaw(s.id, s.record, s.raw);
    ValuesStateFixture::TearDown();
  }

  static bool Stored(const ValueRecord* record) {
    const uint16_t t = record->type;
    return t == VALUE_TYPE_I8 || t == VALUE_TYPE_U8 || t == VALUE_TYPE_I16 || t == VALUE_TYPE_U16 ||
           t == VALUE_TYPE_32 || Values_IsBitType(t);
  }

  void WriteEverywhere(int32_t v) {
    for (const Saved& s : saved) Values_SetRaw(s.id, s.record, v);
  }

  // Describe, print (with the stored value and with v), snap and approximate
  // every value, through the registry and through the host's exports.
  static void Exercise(int32_t v) {
    static const double kApprox[] = {0.0,
                                     -1.0,
                                     static_cast<double>(v),
                                     2147483647.0,
                                     -2147483648.0,
                                     1e300,
                                     -1e300,
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
    for (uint32_t i = 0; i < Values_GetCount(); ++i) {
      const ValueId id = Values_GetIdAt(i);
      const int32_t stored = Values_GetById(id);
      for (const int32_t value : {stored, v}) {
        ValueInfo info{};
        Values_DescribeById(id, value, &info);
        ValueInfo quick{};
        quick.flags = VALUE_INFO_QUICK;
        Values_DescribeByIdKeep(id, value, &quick);
        Values_AppendTextById(id, value, 0);
        Values_AppendTextById(id, value, VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT);
        Values_AppendTextById(id, value, VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT | VALUE_TEXT_EDIT);
      }
      for (const double a : kApprox) {
        for (const int clamp : {0, 1}) {
          const int32_t word = id;
          int32_t out = 0;
          Exports_GetApproxValuesById(1, &word, &a, &out, clamp);
          if (clamp == 1 && !std::isnan(a)) {
            // A clamped snap stays between the limits whenever they leave room.
            ValueInfo info{};
            Values_DescribeById(id, out, &info);
            const ValueRecord* record = Values_FindRecordById(id);
            if (record->describe != nullptr && record->type != VALUE_TYPE_REDIRECT && info.min <= info.max &&
                info.grid <= 1) {
              EXPECT_GE(out, info.min) << Values_GetName(id) << " " << a;
              EXPECT_LE(out, info.max) << Values_GetName(id) << " " << a;
            }
          }
        }
      }
    }
  }
};

struct ExtremesSweep : Extremes, ::testing::WithParamInterface<int32_t> {};

TEST_P(ExtremesSweep, EveryValueHoldingTheExtremeDescribesPrintsSnapsAndApproximates) {
  WriteEverywhere(GetParam());
  Exercise(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, ExtremesSweep,
                         ::testing::Values(0, -1, INT8_MIN, INT8_MAX, UINT8_MAX, INT16_MIN, INT16_MAX, UINT16_MAX,
                                           INT32_MAX, INT32_MIN));

TEST_F(Extremes, EveryValueHoldingAnExtremeClampsIntoItsLimits) {
  for (const int32_t v : {INT32_MAX, INT32_MIN, -1}) {
    SCOPED_TRACE(v);
    WriteEverywhere(v);
    for (const int snap : {1, 0}) {
      for (const Saved& s : saved) {
        Values_ClampAndSnap(s.id, snap);
        if (s.record->describe == nullptr) continue;
        const int32_t now = Values_GetRaw(s.id, s.record, 0);
        ValueInfo info{};
        Values_DescribeClean(s.id, s.record, now, &info, 0);
        if (info.min > info.max) continue;
        EXPECT_GE(now, info.min) << Values_GetName(s.id);
        EXPECT_LE(now, info.max) << Values_GetName(s.id);
      }
    }
  }
}

// The flow switch-on threshold keeps 1 above its switch-off partner, the
// switch-off threshold 1 below its switch-on partner. A partner holding the
// largest or the smallest raw value saturates the limit it sets instead of
// wrapping round to the other end of the range, and the range keeps one value.
TEST_F(Extremes, PartnerAtTheEndsOfTheRangeSaturatesTheLimit) {
  const ValueId on = 6749;
  const ValueId off = 6752;
  ASSERT_NE(Values_FindPartnerRule(on), nullptr);
  ASSERT_NE(Values_FindPartnerRule(off), nullptr);
  ASSERT_TRUE(Values_IsEnabled(on, 1));
  ASSERT_TRUE(Values_IsEnabled(off, 1));
  // The limits of each threshold's own template, without its partner.
  const auto base = [](ValueId id) {
    ValueInfo info{};
    Values_FindPartnerRule(id)->base(id, 0, &info);
    return info;
  };
  const ValueInfo onBase = base(on);
  const ValueInfo offBase = base(off);
  struct Case {
    ValueId id;
    ValueId partner;
    int32_t partnerValue;
    int32_t min;  // expected limits
    int32_t max;
  };
  const Case cases[] = {
      {on, off, INT32_MAX, onBase.max, onBase.max},   // min = partner + 1, saturated, stops at the maximum
      {on, off, INT32_MIN, onBase.min, onBase.max},   // partner + 1 far below the template's minimum
      {off, on, INT32_MIN, offBase.min, offBase.min}, // max = partner - 1, saturated, stops at the minimum
      {off, on, INT32_MAX, offBase.min, offBase.max}, // partner - 1 far above the template's maximum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << " partner " << c.partnerValue);
    Values_SetRawById(c.partner, c.partnerValue);
    ValueInfo info{};
    Values_DescribeById(c.id, 0, &info);
    EXPECT_EQ(info.min, c.min);
    EXPECT_EQ(info.max, c.max);
    // The host's approximation and the checked write of the ends of the range.
    for (const double approx : {50.0, 1e12, -1e12}) {
      const int32_t word = c.id;
      int32_t out = 0;
      Exports_GetApproxValuesById(1, &word, &approx, &out, 1);
    }
    Values_SetById(c.id, INT32_MIN);
    Values_SetById(c.id, INT32_MAX);
  }
}

}  // namespace
