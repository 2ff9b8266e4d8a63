// The partner rules of the model: thresholds that keep a gap to their
// partner, and the thermostat thresholds that must not equal each other.
#include "Values_Rules.h"

#include <gtest/gtest.h>

#include "Persistents_Blocks.h"
#include "Values_Access.h"
#include "Values_Limits.h"
#include "ValuesTestState.h"

namespace {

struct Rules : ValuesStateFixture {
  static ValueId Id(const char* name) {
    const ValueId id = Values_FindIdByName(name);
    EXPECT_NE(id, 0) << name;
    return id;
  }
  static ValueInfo Describe(ValueId id, int32_t value, uint32_t flags = 0) {
    ValueInfo info{};
    info.flags = flags;
    Values_DescribeByIdKeep(id, value, &info);
    return info;
  }
};

TEST_F(Rules, EveryRuleNamesValuesOfTheModelAndHoldsAtTheDefaults) {
  ASSERT_GT(Values_PartnerRuleCount, 0u);
  for (uint32_t i = 0; i < Values_PartnerRuleCount; ++i) {
    const ValuePartnerRule& rule = Values_PartnerRules[i];
    if (i > 0) {
      EXPECT_LT(Values_PartnerRules[i - 1].id, rule.id);
    }
    const ValueRecord* record = Values_FindRecordById(rule.id);
    ASSERT_NE(record, nullptr) << rule.id;
    EXPECT_EQ(record->describe, Values_InfoPartnerRule) << Values_GetName(rule.id);
    EXPECT_NE(rule.base, nullptr);
    // Every rule adds something to its template.
    EXPECT_TRUE(rule.limits[0].partner != 0 || rule.onChange != nullptr || rule.text != nullptr) << rule.id;
    for (const ValuePartnerLimit& limit : rule.limits) {
      if (limit.partner != 0) {
        EXPECT_NE(Values_FindRecordById(limit.partner), nullptr) << rule.id;
      }
    }
    // The stored factory defaults keep every gap and never equal an excluded
    // partner (the working values of the RAM block start at 0).
    const auto* at = static_cast<const uint8_t*>(record->storage.variable);
    if (at >= Persistents_RamBlock && at < Persistents_RamBlock + PERSISTENTS_RAM_BLOCK_SIZE) continue;
    const int32_t v = Values_GetById(rule.id);
    const ValueInfo info = Describe(rule.id, v);
    EXPECT_GE(v, info.min) << Values_GetName(rule.id);
    EXPECT_LE(v, info.max) << Values_GetName(rule.id);
    EXPECT_EQ(info.notAllowed, 0) << Values_GetName(rule.id);
  }
}

TEST_F(Rules, SwitchOffAboveSwitchOnByTheGapInEachUnit) {
  struct Case {
    const char* on;
    const char* off;
    int32_t onValue;
    int32_t offValue;
    int32_t gap;
  };
  const Case cases[] = {
      {"Anlage_Wf1_Boilerladung_TBoilerEin_C", "Anlage_Wf1_Boilerladung_TBoilerAus_C", 450, 600, 10},
      {"Anlage_Wf1_Boilerladung_TBoilerEin_F", "Anlage_Wf1_Boilerladung_TBoilerAus_F", 1140, 1400, 20},
      {"Heizung_Wf3_Zirkulation_TEin_C", "Heizung_Wf3_Zirkulation_TAus_C", 300, 400, 10},
      {"Solar_Wf2_Frostschutz_TKolEin_F", "Solar_Wf2_Frostschutz_TKolAus_F", 380, 420, 20},
  };
  for (const Case& c : cases) {
    const ValueId on = Id(c.on);
    const ValueId off = Id(c.off);
    Values_SetRawById(on, c.onValue);
    Values_SetRawById(off, c.offValue);
    ValueInfo info = Describe(off, c.offValue);
    EXPECT_EQ(info.min, c.onValue + c.gap) << c.off;
    EXPECT_EQ(info.minSourceId, on) << c.off;
    EXPECT_LT(info.baseMin, info.min) << c.off;
    info = Describe(on, c.onValue);
    EXPECT_EQ(info.max, c.offValue - c.gap) << c.on;
    EXPECT_EQ(info.maxSourceId, off) << c.on;
    // A quick describe keeps the template's limits.
    info = Describe(off, 0, VALUE_INFO_QUICK);
    EXPECT_EQ(info.min, info.baseMin) << c.off;
    EXPECT_EQ(info.minSourceId, 0) << c.off;
  }
}

TEST_F(Rules, DifferencesAndFlowsReadTheirPartnerByItsOwnWidth) {
  // A byte partner: read unsigned, and the byte beside it does not leak into the limit.
  const ValueId on = Id("Solar_Sp1_dTsoll_K");
  const ValueId off = Id("Solar_Sp1_dTaus_K");
  ASSERT_EQ(Values_FindRecordById(off)->type, VALUE_TYPE_U8);
  Values_SetRawById(off, 200);
  EXPECT_EQ(Describe(on, 0).min, 205);
  Values_SetRawById(Id("Solar_Sp1_dTein_K"), 250);
  Values_SetRawById(on, 240);
  EXPECT_EQ(Describe(off, 0).max, 195);  // 235 is above the template's 195
  Values_SetRawById(on, 100);
  EXPECT_EQ(Describe(off, 0).max, 95);
  // Flows are 32-bit.
  const ValueId flowOn = Id("Anlage_Wf1_Funktionsblock_VolumenstromEin_LpMin");
  const ValueId flowOff = Id("Anlage_Wf1_Funktionsblock_VolumenstromAus_LpMin");
  Values_SetRawById(flowOff, 9000);
  EXPECT_EQ(Describe(flowOn, 0).min, 9001);
  Values_SetRawById(flowOn, 70000);
  EXPECT_EQ(Describe(flowOff, 0).max, 9985);  // the template's maximum stays the lower one
  // Kelvin and Rankine gaps.
  Values_SetRawById(Id("Solar_Sp1_dTaus_K"), 40);
  EXPECT_EQ(Describe(Id("Solar_Sp1_dTein_K"), 0).min, 45);
  Values_SetRawById(Id("Solar_Sp1_dTaus_R"), 80);
  EXPECT_EQ(Describe(Id("Solar_Sp1_dTein_R"), 0).min, 90);
}

TEST_F(Rules, ThermostatThresholdsMustDifferAndTheSnapStepsPast) {
  const ValueId on = Id("Anlage_Wf4_Funktionsblock_TTh1Ein_C");
  const ValueId off = Id("Anlage_Wf4_Funktionsblock_TTh1Aus_C");
  Values_SetRawById(off, 500);
  EXPECT_EQ(Describe(on, 500).notAllowed, 1);
  EXPECT_EQ(Describe(on, 510).notAllowed, 0);
  // Limits stay those of the template: either may lie above the other.
  const ValueInfo info = Describe(on, 0);
  EXPECT_EQ(info.min, info.baseMin);
  EXPECT_EQ(info.max, info.baseMax);
  // 50.2 rounds down to 50.0, which is taken: the next one up.
  EXPECT_EQ(Values_SnapToGrid(on, 502, 1), 510);
  EXPECT_EQ(Values_SnapToGrid(on, 502, 0), 500);
  EXPECT_EQ(Describe(Id("Anlage_Wf4_Funktionsblock_TTh1Aus_F"), Values_GetById(Id("Anlage_Wf4_Funktionsblock_TTh1Ein_F")))
                .notAllowed,
            1);
}

TEST_F(Rules, TheOtherUnitIsSnappedInsideThePartnerLimits) {
  // Celsius chosen: the switch-on temperature written through its redirect
  // lands in both units, the Fahrenheit one below its partner by the gap.
  Values_SetRawById(Id("TemperatureHysteresisSelector"), 0);
  const ValueId on = Id("Anlage_Wf1_Boilerladung_TBoilerEin");
  Values_SetRawById(Id("Anlage_Wf1_Boilerladung_TBoilerAus_F"), 1000);
  Values_SetById(on, 400);
  EXPECT_EQ(Values_GetById(Id("Anlage_Wf1_Boilerladung_TBoilerEin_C")), 400);
  EXPECT_EQ(Values_GetById(Id("Anlage_Wf1_Boilerladung_TBoilerEin_F")), 980);
}

TEST_F(Rules, ValuesWithoutPartnersHaveNoRule) {
  EXPECT_EQ(Values_FindPartnerRule(0), nullptr);
  EXPECT_EQ(Values_FindPartnerRule(Id("Language")), nullptr);
  ValueInfo info{};
  Values_InfoPartnerRule(Id("Language"), 0, &info);
  EXPECT_EQ(info.kind, 0);
  Values_InfoPartnerRule(1, 0, nullptr);
}

}  // namespace
