// The rule data of every area of the model as the describe sees it: limits
// against partners in both units, guards, exclusions, installed callbacks,
// the title text, and the unit getters.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "menu/Menu_Engine.h"
#include "Persistents_Blocks.h"
#include "Tvm_KernelObjects.h"
#include "Values_Access.h"
#include "Values_Callbacks.h"
#include "Values_Limits.h"
#include "Values_Model.h"
#include "Values_Rules.h"
#include "Values_TextTables.h"
#include "ValuesTestState.h"
#include "heizung/Heizung_Rueckrufe.h"
#include "regelung/Regelung_Schalten.h"
#include "menu/Menu_Edit.h"
#include "solar/Solar_Layout.h"

namespace {

// Checks the model's partner rules, change callbacks and unit getters through the calls that use
// them. The range tests store partner values raw, describe a value and compare its limits, the ids
// recorded as their source, and notAllowed. The callback tests go through Values_SetById instead
// and look at what changed elsewhere: other values, a channel's stored settings or the menu's
// event queue. The getter tests switch the selector byte in block A that the getters read. The
// last test works on a record built by hand, without the model.
ValueId Id(const char* name) {
  const ValueId id = Values_FindIdByName(name);
  EXPECT_NE(id, 0) << name;
  return id;
}

// Stores the number raw, so a partner can also be put outside its own range, which the tests on
// empty ranges need.
void Set(const char* name, int32_t v) { Values_SetRawById(Id(name), v); }

// The flags are passed in inside info, so they must be set before the call; the other fields start
// at zero.
ValueInfo Describe(ValueId id, int32_t value, uint32_t flags = 0) {
  ValueInfo info{};
  info.flags = flags;
  Values_DescribeByIdKeep(id, value, &info);
  return info;
}

struct RuleData : ValuesStateFixture {};

// One description: the partners as set, then the value's limits and the
// partners recorded for them (null: the template's limit stands).
struct RangeCase {
  const char* value;
  struct {
    // Rows with fewer than three partners leave the rest of the array zeroed, and a null name ends
    // up skipped in Check.
    const char* name;
    int32_t v;
  } set[3];
  int32_t min;
  const char* minSource;
  int32_t max;
  const char* maxSource;
};

// Partners are stored in the listed order before the value is described. Nothing is put back
// afterwards, so later rows of a table still see the partners set by earlier ones; a row that
// depends on a partner should set it itself.
void Check(const RangeCase& c) {
  for (const auto& s : c.set) {
    if (s.name != nullptr) Set(s.name, s.v);
  }
  // The offered number is 0 because these rows look at limits and sources; exclusions, which
  // depend on the offered number, have their own test.
  const ValueInfo info = Describe(Id(c.value), 0);
  EXPECT_EQ(info.min, c.min) << c.value;
  // An id of 0 means that the template's own limit stood. That is also expected when the partner's
  // limit comes out equal to it.
  EXPECT_EQ(info.minSourceId, c.minSource != nullptr ? Id(c.minSource) : 0) << c.value;
  EXPECT_EQ(info.max, c.max) << c.value;
  EXPECT_EQ(info.maxSourceId, c.maxSource != nullptr ? Id(c.maxSource) : 0) << c.value;
  // Holds for the rows with impossible partners too: at least one value must remain to choose.
  EXPECT_LE(info.min, info.max) << c.value;
}

// The totals are tied to the model's data, so adding or removing a rule or a getter means changing
// the numbers here. The loop also checks two properties of each rule: how far its partners are
// away, and the type of its guard.
TEST_F(RuleData, TheModelCarriesEveryRuleAndEveryGetter) {
  EXPECT_EQ(Values_PartnerRuleCount, 1461u);
  EXPECT_EQ(Values_UnitGetterCount, 1633u);
  uint32_t guarded = 0;
  uint32_t exclusions = 0;
  uint32_t installers = 0;
  uint32_t texts = 0;
  for (uint32_t i = 0; i < Values_PartnerRuleCount; ++i) {
    const ValuePartnerRule& r = Values_PartnerRules[i];
    guarded += r.guard != 0 ? 1 : 0;
    // An exclusion is recognised by the side of the first limit entry alone.
    exclusions += r.limits[0].side == VALUE_RULE_EXCLUDE ? 1 : 0;
    installers += r.onChange != nullptr ? 1 : 0;
    texts += r.text != nullptr ? 1 : 0;
    // A rule only ever names values of its own instance: partners lie near.
    for (const ValuePartnerLimit& l : r.limits) {
      if (l.partner != 0) {
        // The smaller id is taken from the larger one, so the distance is right for partners on
        // either side of the value. A wrong slot offset in the rule data would show up as a
        // distance of 100 or more.
        EXPECT_LT(l.partner > r.id ? l.partner - r.id : r.id - l.partner, 100) << r.id;
      }
    }
    if (r.guard != 0) {
      // A guard switches its rule on or off, so it has to be a yes/no value.
      EXPECT_TRUE(Values_IsBitType(Values_FindRecordById(r.guard)->type));
    }
  }
  EXPECT_EQ(guarded, 32u);
  EXPECT_EQ(exclusions, 128u);
  EXPECT_EQ(installers, 66u);
  EXPECT_EQ(texts, 1u);
}

TEST_F(RuleData, SensorsRelaysAndActuatorSelection) {
  // A partner is recorded as the source only where it is tighter than the template. With a minimum
  // speed of 20 the maximum's lower limit stays the template's 20 and has no source; with 45 the
  // limit moves to 45 and names the partner. The flow sensors add their gap: 100 - 1 = 99 and 30 +
  // 1 = 31.
  const RangeCase cases[] = {
      // Speeds may meet but not pass each other.
      {"Relais_Regler_R3_MinDrehzahl", {{"Relais_Regler_R3_MaxDrehzahl", 60}}, 20, nullptr, 60, "Relais_Regler_R3_MaxDrehzahl"},
      {"Relais_Regler_R3_MaxDrehzahl", {{"Relais_Regler_R3_MinDrehzahl", 20}}, 20, nullptr, 100, nullptr},
      {"Relais_Modul5_R5_MaxDrehzahl", {{"Relais_Modul5_R5_MinDrehzahl", 45}}, 45, "Relais_Modul5_R5_MinDrehzahl", 100, nullptr},
      {"Relais_Virtuell_R6_MinDrehzahl", {{"Relais_Virtuell_R6_MaxDrehzahl", 20}}, 20, nullptr, 20, "Relais_Virtuell_R6_MaxDrehzahl"},
      // The analogue flow sensors keep one litre per minute between minimum and maximum.
      {"SensorGrundfosAnalog_Regler_S17_VolumenstromMinimum", {{"SensorGrundfosAnalog_Regler_S17_VolumenstromMaximum", 100}},
       1, nullptr, 99, "SensorGrundfosAnalog_Regler_S17_VolumenstromMaximum"},
      {"SensorGrundfosAnalog_Regler_S18_VolumenstromMaximum", {{"SensorGrundfosAnalog_Regler_S18_VolumenstromMinimum", 30}},
       31, "SensorGrundfosAnalog_Regler_S18_VolumenstromMinimum", 400, nullptr},
      {"AktorAuswahl_MaxDrehzahl", {{"AktorAuswahl_MinDrehzahl", 60}}, 60, "AktorAuswahl_MinDrehzahl", 100, nullptr},
      {"AktorAuswahl_MaxDrehzahl", {{"AktorAuswahl_MinDrehzahl", 20}}, 20, nullptr, 100, nullptr},
      {"AktorAuswahl_MinDrehzahl", {{"AktorAuswahl_MaxDrehzahl", 100}}, 20, nullptr, 100, nullptr},
      {"AktorAuswahl_MinDrehzahl", {{"AktorAuswahl_MaxDrehzahl", 70}}, 20, nullptr, 70, "AktorAuswahl_MaxDrehzahl"},
  };
  for (const RangeCase& c : cases) Check(c);
}

TEST_F(RuleData, CollectorsStoresAndSolarFunctions) {
  // The gap belongs to the unit: 60 - 5 = 55 in K, but 120 - 10 = 110 in R; 900 + 100 = 1000 in C,
  // but 1900 + 200 = 2100 in F. The target and maximum store temperatures have no gap and may be
  // equal. The tube collector's end time keeps 30 behind its start: 600 + 30 = 630.
  const RangeCase cases[] = {
      // The second partner wins only where it is tighter; a tie keeps the first.
      {"Solar_Sp2_dTaus_K", {{"Solar_Sp2_dTein_K", 60}, {"Solar_Sp2_dTsoll_K", 100}}, 5, nullptr, 55, "Solar_Sp2_dTein_K"},
      {"Solar_Sp2_dTaus_K", {{"Solar_Sp2_dTein_K", 60}, {"Solar_Sp2_dTsoll_K", 40}}, 5, nullptr, 35, "Solar_Sp2_dTsoll_K"},
      {"Solar_Sp2_dTaus_K", {{"Solar_Sp2_dTein_K", 60}, {"Solar_Sp2_dTsoll_K", 60}}, 5, nullptr, 55, "Solar_Sp2_dTein_K"},
      {"Solar_Sp2_dTaus_R", {{"Solar_Sp2_dTein_R", 120}, {"Solar_Sp2_dTsoll_R", 200}}, 10, nullptr, 110, "Solar_Sp2_dTein_R"},
      {"Solar_Kol1_Tmin_C", {{"Solar_Kol1_Tnot_C", 900}}, 100, nullptr, 800, "Solar_Kol1_Tnot_C"},
      // The emergency temperature's own template rules give less here: the minimum temperature wins.
      {"Solar_Kol1_Tnot_C", {{"Solar_Kol1_Tmin_C", 900}}, 1000, "Solar_Kol1_Tmin_C", 2000, nullptr},
      {"Solar_Kol2_Tnot_F", {{"Solar_Kol2_Tmin_F", 1900}}, 2100, "Solar_Kol2_Tmin_F", 3920, nullptr},
      {"Solar_Kol3_Tmin_F", {{"Solar_Kol3_Tnot_F", 1900}}, 500, nullptr, 1700, "Solar_Kol3_Tnot_F"},
      {"Solar_Sp1_Tsoll_C", {{"Solar_Sp1_Tmax_C", 600}}, 40, nullptr, 600, "Solar_Sp1_Tmax_C"},
      {"Solar_Sp5_Tmax_F", {{"Solar_Sp5_Tsoll_F", 1000}}, 1000, "Solar_Sp5_Tsoll_F", 2040, nullptr},
      {"Solar_Wf2_Roehrenkollektor_tEnde", {{"Solar_Wf2_Roehrenkollektor_tBeginn", 600}}, 630,
       "Solar_Wf2_Roehrenkollektor_tBeginn", 1410, nullptr},
      {"Solar_Wf3_Frostschutz_TKolAus_F", {{"Solar_Wf3_Frostschutz_TKolEin_F", 100}}, 120, "Solar_Wf3_Frostschutz_TKolEin_F",
       600, nullptr},
      {"Solar_Wf5_ExtWT_dTein_K", {{"Solar_Wf5_ExtWT_dTaus_K", 100}}, 105, "Solar_Wf5_ExtWT_dTaus_K", 200, nullptr},
      {"Solar_Wf1_Bereitschaft_dTAus_R", {{"Solar_Wf1_Bereitschaft_dTEin_R", 300}}, 10, nullptr, 290,
       "Solar_Wf1_Bereitschaft_dTEin_R"},
  };
  for (const RangeCase& c : cases) Check(c);
}

TEST_F(RuleData, PressureChainAndHolidayFunction) {
  // The middle pressure is bound from both sides: 150 + 10 = 160 below and 400 - 10 = 390 above.
  // In the slot 5 row, reading slot 1's 700 by mistake would give 710 instead of 310.
  const RangeCase cases[] = {
      {"Solar_Wf1_Druckueberwachung_Ueberdruck_pAus_Bar",
       {{"Solar_Wf1_Druckueberwachung_Minderdruck_pAus_Bar", 150}, {"Solar_Wf1_Druckueberwachung_Ueberdruck_pEin_Bar", 400}},
       160, "Solar_Wf1_Druckueberwachung_Minderdruck_pAus_Bar", 390, "Solar_Wf1_Druckueberwachung_Ueberdruck_pEin_Bar"},
      // The psi gap is 10 raw of its own, not the converted bar gap.
      {"Solar_Wf1_Druckueberwachung_Minderdruck_pAus_Psi",
       {{"Solar_Wf1_Druckueberwachung_Minderdruck_pEin_Psi", 200}, {"Solar_Wf1_Druckueberwachung_Ueberdruck_pAus_Psi", 1000}},
       210, "Solar_Wf1_Druckueberwachung_Minderdruck_pEin_Psi", 990, "Solar_Wf1_Druckueberwachung_Ueberdruck_pAus_Psi"},
      // Slot 5 reads slot 5 only.
      {"Solar_Wf5_Druckueberwachung_Ueberdruck_pAus_Bar",
       {{"Solar_Wf1_Druckueberwachung_Minderdruck_pAus_Bar", 700}, {"Solar_Wf5_Druckueberwachung_Minderdruck_pAus_Bar", 300},
        {"Solar_Wf5_Druckueberwachung_Ueberdruck_pEin_Bar", 1000}},
       310, "Solar_Wf5_Druckueberwachung_Minderdruck_pAus_Bar", 990, "Solar_Wf5_Druckueberwachung_Ueberdruck_pEin_Bar"},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_C", {{"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_C", 900}}, 910,
       "Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_C", 950, nullptr},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_C", {{"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_C", 950}}, 40,
       nullptr, 940, "Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_C"},
      // 950 is the switch-on temperature's only value.
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_C", {{"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_C", 940}}, 950,
       "Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_C", 950, nullptr},
      {"Solar_Urlaubsfunktion_Speicherkuehlung_dTAus_R", {{"Solar_Urlaubsfunktion_Speicherkuehlung_dTEin_R", 100}}, 10,
       nullptr, 90, "Solar_Urlaubsfunktion_Speicherkuehlung_dTEin_R"},
  };
  for (const RangeCase& c : cases) Check(c);
}

TEST_F(RuleData, SystemOptionalFunctions) {
  // Of two partners the tighter one sets the limit: with 100 and 80 the switch-off difference ends
  // at 80 - 5 = 75 and names the set difference. With 100 and 100 both give 95, and the first
  // partner is named. The flow pair has a gap of 1, so 9985 leads to 9986, still below the
  // template's 9990.
  const RangeCase cases[] = {
      {"Anlage_Wf3_Boilerladung_TBoilerAus_C", {{"Anlage_Wf3_Boilerladung_TBoilerEin_C", 450}}, 460,
       "Anlage_Wf3_Boilerladung_TBoilerEin_C", 950, nullptr},
      {"Anlage_Wf3_Boilerladung_TBoilerAus_C", {{"Anlage_Wf3_Boilerladung_TBoilerEin_C", 940}}, 950,
       "Anlage_Wf3_Boilerladung_TBoilerEin_C", 950, nullptr},
      // The set difference keeps a gap of 10 to the switch-off difference, which keeps 5 to it.
      {"Anlage_Wf1_Funktionsblock_dTSoll_K", {{"Anlage_Wf1_Funktionsblock_dTEin_K", 100}, {"Anlage_Wf1_Funktionsblock_dTAus_K", 50}},
       60, "Anlage_Wf1_Funktionsblock_dTAus_K", 1000, nullptr},
      {"Anlage_Wf1_Funktionsblock_dTAus_K", {{"Anlage_Wf1_Funktionsblock_dTEin_K", 100}, {"Anlage_Wf1_Funktionsblock_dTSoll_K", 60}},
       5, nullptr, 55, "Anlage_Wf1_Funktionsblock_dTSoll_K"},
      {"Anlage_Wf1_Funktionsblock_dTSoll_R", {{"Anlage_Wf1_Funktionsblock_dTAus_R", 100}}, 120, "Anlage_Wf1_Funktionsblock_dTAus_R",
       2000, nullptr},
      {"Anlage_Wf1_Waermeaustausch_dTAus_K", {{"Anlage_Wf1_Waermeaustausch_dTEin_K", 100}, {"Anlage_Wf1_Waermeaustausch_dTSoll_K", 100}},
       5, nullptr, 95, "Anlage_Wf1_Waermeaustausch_dTEin_K"},
      {"Anlage_Wf1_Waermeaustausch_dTAus_K", {{"Anlage_Wf1_Waermeaustausch_dTEin_K", 100}, {"Anlage_Wf1_Waermeaustausch_dTSoll_K", 80}},
       5, nullptr, 75, "Anlage_Wf1_Waermeaustausch_dTSoll_K"},
      {"Anlage_Wf1_Funktionsblock_VolumenstromEin_LpMin", {{"Anlage_Wf1_Funktionsblock_VolumenstromAus_LpMin", 9985}}, 9986,
       "Anlage_Wf1_Funktionsblock_VolumenstromAus_LpMin", 9990, nullptr},
      {"Anlage_Wf16_Feststoffkessel_dTAus_R", {{"Anlage_Wf16_Feststoffkessel_dTEin_R", 300}, {"Anlage_Wf16_Feststoffkessel_dTSoll_R", 400}},
       20, nullptr, 280, "Anlage_Wf16_Feststoffkessel_dTEin_R"},
      {"Anlage_Wf7_Ruecklaufanhebung_dTEin_K", {{"Anlage_Wf7_Ruecklaufanhebung_dTAus_K", 100}}, 105,
       "Anlage_Wf7_Ruecklaufanhebung_dTAus_K", 300, nullptr},
  };
  for (const RangeCase& c : cases) Check(c);
  // Slot 16 lies 3765 ids above slot 1.
  EXPECT_EQ(Id("Anlage_Wf16_Boilerladung_TBoilerAus_C"), Id("Anlage_Wf1_Boilerladung_TBoilerAus_C") + 3765);
}

// The exclusion refuses just the partner's exact number: with 500 stored, 490 and 510 are both
// fine. The limits stay at the template's -400 and 2500, because the forbidden number lies inside
// the range and cannot be cut off by a limit.
TEST_F(RuleData, ThermostatThresholdsExcludeTheirPartnerOnly) {
  const ValueId on = Id("Anlage_Wf1_Funktionsblock_TTh1Ein_C");
  Set("Anlage_Wf1_Funktionsblock_TTh1Aus_C", 500);
  const struct {
    int32_t offered;
    uint32_t flags;
    int32_t notAllowed;
  } cases[] = {{500, 0, 1}, {490, 0, 0}, {510, 0, 0}, {500, VALUE_INFO_QUICK, 0}};
  // The last row offers the forbidden 500 once more with the quick flag, and there the exclusion
  // is not evaluated.
  for (const auto& c : cases) {
    const ValueInfo info = Describe(on, c.offered, c.flags);
    EXPECT_EQ(info.notAllowed, c.notAllowed) << c.offered;
    EXPECT_EQ(info.min, -400);
    EXPECT_EQ(info.max, 2500);
  }
  // Each unit excludes its own partner's value.
  Set("Anlage_Wf1_Funktionsblock_TTh2Ein_F", 1000);
  EXPECT_EQ(Describe(Id("Anlage_Wf1_Funktionsblock_TTh2Aus_F"), 1000).notAllowed, 1);
  EXPECT_EQ(Describe(Id("Anlage_Wf1_Funktionsblock_TTh2Aus_C"), 1000).notAllowed, 0);
}

TEST_F(RuleData, HeatingOptionalFunctionsAndTheGuardedDisinfectionTimes) {
  // With the guard on, the duration must end 5 before the abort time: 60 - 5 = 55. An abort time
  // of 300 would allow 295, so the template's 240 stands. In the last slot 16 row the duration is
  // still 240 from the row before; the minimum of 10 instead of 245 shows that slot 16's own guard
  // decides and not the one set in slot 1.
  const RangeCase cases[] = {
      {"Heizung_Wf3_ThBwErwaermung_TAus_C", {{"Heizung_Wf3_ThBwErwaermung_TEin_C", 450}}, 460,
       "Heizung_Wf3_ThBwErwaermung_TEin_C", 950, nullptr},
      // The guard off: both times keep their template ranges.
      {"Heizung_Wf1_ThDesinfektion_dtDauer", {{"Heizung_Wf1_ThDesinfektion_OAbbruch", 0}, {"Heizung_Wf1_ThDesinfektion_dtAbbruch", 60}},
       5, nullptr, 240, nullptr},
      {"Heizung_Wf1_ThDesinfektion_dtDauer", {{"Heizung_Wf1_ThDesinfektion_OAbbruch", 1}, {"Heizung_Wf1_ThDesinfektion_dtAbbruch", 60}},
       5, nullptr, 55, "Heizung_Wf1_ThDesinfektion_dtAbbruch"},
      {"Heizung_Wf1_ThDesinfektion_dtDauer", {{"Heizung_Wf1_ThDesinfektion_OAbbruch", 1}, {"Heizung_Wf1_ThDesinfektion_dtAbbruch", 300}},
       5, nullptr, 240, nullptr},
      // The planned time is a byte, the abort time 16 bits: each read at its own width.
      {"Heizung_Wf16_ThDesinfektion_dtAbbruch", {{"Heizung_Wf16_ThDesinfektion_OAbbruch", 1}, {"Heizung_Wf16_ThDesinfektion_dtDauer", 240}},
       245, "Heizung_Wf16_ThDesinfektion_dtDauer", 480, nullptr},
      {"Heizung_Wf16_ThDesinfektion_dtAbbruch", {{"Heizung_Wf1_ThDesinfektion_OAbbruch", 1}, {"Heizung_Wf16_ThDesinfektion_OAbbruch", 0}},
       10, nullptr, 480, nullptr},
      {"Heizung_Wf1_ThDesinfektion_dTEin_K", {{"Heizung_Wf1_ThDesinfektion_dTAus_K", 20}}, 10, nullptr, 10,
       "Heizung_Wf1_ThDesinfektion_dTAus_K"},
      {"Heizung_Wf1_ThDesinfektion_dTAus_K", {{"Heizung_Wf1_ThDesinfektion_dTEin_K", 190}}, 200,
       "Heizung_Wf1_ThDesinfektion_dTEin_K", 200, nullptr},
      {"Heizung_Wf1_BwVorerwaermung_dTEin_K", {{"Heizung_Wf1_BwVorerwaermung_dTAus_K", 100}}, 105,
       "Heizung_Wf1_BwVorerwaermung_dTAus_K", 500, nullptr},
      {"Heizung_Wf1_BwVorerwaermung_dTAus_K", {{"Heizung_Wf1_BwVorerwaermung_dTEin_K", 100}}, 5, nullptr, 95,
       "Heizung_Wf1_BwVorerwaermung_dTEin_K"},
      {"Heizung_Wf9_Zirkulation_TEin_F", {{"Heizung_Wf9_Zirkulation_TAus_F", 1000}}, 500, nullptr, 980,
       "Heizung_Wf9_Zirkulation_TAus_F"},
  };
  for (const RangeCase& c : cases) Check(c);
}

TEST_F(RuleData, HeatingCircuitsAndScreedDrying) {
  // Flow temperatures keep a gap of 10 in C and 20 in F: 500 + 10 = 510 and 1000 + 20 = 1020.
  // Circuit 1's 1500 in the circuit 3 row is a decoy that would give 1520. For the after-heating
  // the signs matter: -200 - 10 = -210 lies further down, not closer to zero.
  const RangeCase cases[] = {
      {"Heizung_Heizkreis1_TVorlaufMax_C", {{"Heizung_Heizkreis1_TVorlaufMin_C", 500}}, 510, "Heizung_Heizkreis1_TVorlaufMin_C",
       900, nullptr},
      // 200 + 10 is not above the template's 210.
      {"Heizung_Heizkreis1_TVorlaufMax_C", {{"Heizung_Heizkreis1_TVorlaufMin_C", 200}}, 210, nullptr, 900, nullptr},
      {"Heizung_Heizkreis1_TVorlaufMin_C", {{"Heizung_Heizkreis1_TVorlaufMax_C", 900}}, 200, nullptr, 890, nullptr},
      {"Heizung_Heizkreis1_TVorlaufMin_C", {{"Heizung_Heizkreis1_TVorlaufMax_C", 600}}, 200, nullptr, 590,
       "Heizung_Heizkreis1_TVorlaufMax_C"},
      {"Heizung_Heizkreis3_TVorlaufMax_F", {{"Heizung_Heizkreis1_TVorlaufMin_F", 1500}, {"Heizung_Heizkreis3_TVorlaufMin_F", 1000}},
       1020, "Heizung_Heizkreis3_TVorlaufMin_F", 1940, nullptr},
      {"Heizung_Heizkreis1_Nachheizung_dTAus_K", {{"Heizung_Heizkreis1_Nachheizung_dTEin_K", 445}}, 450,
       "Heizung_Heizkreis1_Nachheizung_dTEin_K", 450, nullptr},
      {"Heizung_Heizkreis7_Nachheizung_dTEin_R", {{"Heizung_Heizkreis7_Nachheizung_dTAus_R", -200}}, -300, nullptr, -210,
       "Heizung_Heizkreis7_Nachheizung_dTAus_R"},
      // A signed byte of 0xFD is -3: -3 + 5 stays below the template's 5.
      {"Heizung_Heizkreis1_Mischer_dTEin_K", {{"Heizung_Heizkreis1_Mischer_dTAus_K", -3}}, 5, nullptr, 50, nullptr},
      {"Heizung_Heizkreis1_Mischer_dTEin_R", {{"Heizung_Heizkreis1_Mischer_dTAus_R", 40}}, 50, "Heizung_Heizkreis1_Mischer_dTAus_R",
       100, nullptr},
      {"Heizung_Estrichtrocknung_TMax_C", {{"Heizung_Estrichtrocknung_TStart_C", 250}}, 260, "Heizung_Estrichtrocknung_TStart_C",
       600, nullptr},
      {"Heizung_Estrichtrocknung_TStart_F", {{"Heizung_Estrichtrocknung_TMax_F", 800}}, 500, nullptr, 780,
       "Heizung_Estrichtrocknung_TMax_F"},
  };
  for (const RangeCase& c : cases) Check(c);
}

// The partner's limit is cut at the other end of the range: 2000 + 10 would ask for 2010, so the
// minimum stops at the maximum of 900 and the partner is still named. With 500 and 300 the minimum
// goes to 510 first, and the maximum, which should be 290, stays at 510. The INT32 rows would wrap
// to the far end if the gap were added in 32 bits.
TEST_F(RuleData, APartnerOutsideItsTemplateNeverEmptiesTheRange) {
  // Raw writes may leave a partner beyond its own range; the bound value then
  // keeps one value to choose instead of a minimum above its maximum.
  const RangeCase cases[] = {
      {"Heizung_Heizkreis1_TVorlaufMax_C", {{"Heizung_Heizkreis1_TVorlaufMin_C", 2000}}, 900, "Heizung_Heizkreis1_TVorlaufMin_C",
       900, nullptr},
      {"Heizung_Heizkreis1_TVorlaufMin_C", {{"Heizung_Heizkreis1_TVorlaufMax_C", -500}}, 200, nullptr, 200,
       "Heizung_Heizkreis1_TVorlaufMax_C"},
      // Minimum raised first, then the maximum stops at it.
      {"Solar_Wf2_Druckueberwachung_Ueberdruck_pAus_Bar",
       {{"Solar_Wf2_Druckueberwachung_Minderdruck_pAus_Bar", 500}, {"Solar_Wf2_Druckueberwachung_Ueberdruck_pEin_Bar", 300}},
       510, "Solar_Wf2_Druckueberwachung_Minderdruck_pAus_Bar", 510, "Solar_Wf2_Druckueberwachung_Ueberdruck_pEin_Bar"},
      // A 32-bit partner at the end of its range does not wrap.
      {"Anlage_Wf2_Funktionsblock_VolumenstromEin_LpMin", {{"Anlage_Wf2_Funktionsblock_VolumenstromAus_LpMin", INT32_MAX}}, 9990,
       "Anlage_Wf2_Funktionsblock_VolumenstromAus_LpMin", 9990, nullptr},
      {"Anlage_Wf2_Funktionsblock_VolumenstromAus_LpMin", {{"Anlage_Wf2_Funktionsblock_VolumenstromEin_LpMin", INT32_MIN}}, 5,
       nullptr, 5, "Anlage_Wf2_Funktionsblock_VolumenstromEin_LpMin"},
  };
  for (const RangeCase& c : cases) Check(c);
  // Clamping and snapping land on the one value left.
  Set("Heizung_Heizkreis2_TVorlaufMin_C", 2000);
  const ValueId max = Id("Heizung_Heizkreis2_TVorlaufMax_C");
  // With the minimum partner at 2000 the range is 900 to 900, so a request for 400 has no other
  // value to snap to.
  EXPECT_EQ(Values_SnapToGrid(max, 400, 1), 900);
  Set("Heizung_Heizkreis2_TVorlaufMax_C", 400);
  // Snapping returned a number; this call changes the stored variable itself, which was set to 400
  // raw just before.
  Values_ClampToLimits(max);
  EXPECT_EQ(Values_GetById(max), 900);
}

// A full describe would give 500 + 10 = 510 with the partner as source. The quick one leaves out
// the partner limits but still fills in onChange, so a caller that needs just the callback can use
// it.
TEST_F(RuleData, AQuickDescribeKeepsTheTemplateButStillInstalls) {
  Set("Heizung_Heizkreis1_TVorlaufMin_C", 500);
  const ValueInfo info = Describe(Id("Heizung_Heizkreis1_TVorlaufMax_C"), 0, VALUE_INFO_QUICK);
  EXPECT_EQ(info.min, 210);
  EXPECT_EQ(info.minSourceId, 0);
  using Callback = ValueChangeCallback;
  // One row for each group of callbacks, several of them taken from higher slots, so a callback
  // installed for the wrong slot shows as a different pointer.
  const struct {
    const char* value;
    Callback callback;
  } cases[] = {
      {"EinheitenSelector", EinheitenSelector_OnChange},
      {"SensorGrundfosDigital_Regler_S20_Type", SensorGrundfosDigital_Regler_S20_Type_OnChange},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert", Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_OnChange},
      {"Heizung_RelaisAnforderung2_Ausgang1_Nr", Heizung_RelaisAnforderung2_Ausgang1_Nr_OnChange},
      {"Heizung_RelaisPumpe2_Aktiviert_Modus", Heizung_RelaisPumpe2_Aktiviert_Modus_OnChange},
      {"Heizung_RelaisVentil1_Aktiviert_Modus", Heizung_RelaisVentil1_Aktiviert_Modus_OnChange},
      {"Heizung_Wf16_ThDesinfektion_OAbbruch", Heizung_Wf16_ThDesinfektion_OAbbruch_OnChange},
      {"Heizung_Heizkreis5_Betriebsart", Heizung_Heizkreis5_Betriebsart_OnChange},
      {"Wmz7_WertUebertrag", Wmz7_WertUebertrag_OnChange},
      {"Wmz3_Impulszaehler_Uebertrag", Wmz3_Impulszaehler_Uebertrag_OnChange},
      {"AktorAuswahl_ORelais", Menu_OnChange_AktorAuswahl_ORelais},
      {"AktorAuswahl_MinDrehzahl", Menu_OnChange_AktorAuswahl_MinDrehzahl},
      {"AktorAuswahl_Handbetrieb", Menu_OnChange_AktorAuswahl_Handbetrieb},
  };
  for (const auto& c : cases) {
    const ValueId id = Id(c.value);
    EXPECT_EQ(Describe(id, 0, VALUE_INFO_QUICK).onChange, c.callback) << c.value;
    EXPECT_EQ(Describe(id, 0).onChange, c.callback) << c.value;
    // The record must carry the change-handling flag as well; the callback in the description and
    // the flag in the model are kept in two places and have to agree.
    EXPECT_NE(Values_FindRecordById(id)->flags & VALUE_FLAG_CHANGE_HANDLING, 0) << c.value;
  }
  // The yes/no working values of the actuator selection describe as yes/no.
  EXPECT_EQ(Describe(Id("AktorAuswahl_OBlockierschutz"), 0).kind, 37);
}

// The title has to be present in the quick describe too. The table is read as an array of strings
// indexed by language: 0 is German, 1 English and 6 Dutch.
TEST_F(RuleData, HolidayDaysCarryTheirTitle) {
  for (const uint32_t flags : {0u, VALUE_INFO_QUICK}) {
    const ValueInfo info = Describe(Id("Urlaubsfunktion_Tage"), 0, flags);
    EXPECT_EQ(info.min, 0);
    EXPECT_EQ(info.max, 200);
    // Stops the test on a wrong pointer, because the lines below read strings through it.
    ASSERT_EQ(info.textTable, static_cast<const void*>(Texts_Words[TEXT_WORD_Urlaubstage]));
    const auto* title = static_cast<const char* const*>(info.textTable);
    EXPECT_STREQ(title[0], "Urlaubstage");
    EXPECT_STREQ(title[1], "Days of absence");
    EXPECT_STREQ(title[6], "vakantiedagen");
  }
}

// Switching the option from 0 to 1 makes the partner rule apply, so the abort time must be at
// least the duration plus 5: 60 becomes 120 + 5 = 125, while 200 already fits. Switching it off,
// or writing 1 over 1, leaves the 60 alone.
TEST_F(RuleData, SwitchingTheAbortOptionOnPullsTheAbortTimeIntoItsLimits) {
  const ValueId option = Id("Heizung_Wf2_ThDesinfektion_OAbbruch");
  const ValueId dauer = Id("Heizung_Wf2_ThDesinfektion_dtDauer");
  const ValueId abbruch = Id("Heizung_Wf2_ThDesinfektion_dtAbbruch");
  const struct {
    int32_t from, to, abbruch, expected;
  } cases[] = {{0, 1, 60, 125}, {0, 1, 200, 200}, {1, 0, 60, 60}, {1, 1, 60, 60}};
  for (const auto& c : cases) {
    // The start state is written raw so that the callback runs once, on the step from c.from to
    // c.to.
    Values_SetRawById(option, c.from);
    Values_SetRawById(dauer, 120);
    Values_SetRawById(abbruch, c.abbruch);
    Values_SetById(option, c.to);
    EXPECT_EQ(Values_GetById(abbruch), c.expected) << c.from << "->" << c.to;
    // The abort time gives way; the duration it is measured against must stay as it was.
    EXPECT_EQ(Values_GetById(dauer), 120);
  }
}

// The stored settings of a relay or output are its factory defaults again.
bool AtDefaults(const char* channel) {
  const ValueId id = Values_FindIdByName((std::string(channel) + "_MinDrehzahl").c_str());
  const auto* p = static_cast<const uint8_t*>(Values_FindRecordById(id)->storage.variable);
  // The defaults have the same layout as block A, so the offset found in one is valid in the
  // other. This needs a value that is stored in block A itself, since the difference of two
  // pointers has a meaning only within one array.
  const ptrdiff_t at = p - Persistents_BlockA;
  // Compares five bytes starting at the minimum speed, not the channel's whole set of settings.
  return std::memcmp(p, Persistents_DefaultsA + at, 5) == 0;
}

// Moves the settings away from their defaults, so that a later match must come from a reset. The
// writes are raw to keep other reactions out of the picture.
void Disturb(const char* channel) {
  Values_SetRawById(Values_FindIdByName((std::string(channel) + "_MinDrehzahl").c_str()), 77);
  Values_SetRawById(Values_FindIdByName((std::string(channel) + "_OInvertiert").c_str()), 1);
}

// Both the relay that is left and the one that is newly chosen are reset: 3 to 5 resets R3 and R5,
// 0 to 5 just R5, 5 to 0 again just R5. Writing the same relay again touches nothing, and 3 to 60
// resets R3 alone. R7 takes no part and must stay disturbed in each case.
TEST_F(RuleData, AHeatRequestsNewRelayAndOldRelayGoBackToTheirFactorySettings) {
  const ValueId nr = Id("Heizung_RelaisAnforderung1_Relais1_Nr");
  const char* r3 = "Relais_Regler_R3";
  const char* r5 = "Relais_Regler_R5";
  const char* r7 = "Relais_Regler_R7";
  const struct {
    int32_t from, to;
    bool r3Reset, r5Reset;
  } cases[] = {{3, 5, true, true}, {0, 5, false, true}, {5, 0, false, true}, {5, 5, false, false}, {3, 60, true, false}};
  for (const auto& c : cases) {
    // Disturbed anew for each case, because the previous one may have put R3 or R5 back to their
    // defaults.
    for (const char* r : {r3, r5, r7}) Disturb(r);
    Values_SetRawById(nr, c.from);
    Values_SetById(nr, c.to);
    EXPECT_EQ(AtDefaults(r3), c.r3Reset) << c.from << "->" << c.to;
    EXPECT_EQ(AtDefaults(r5), c.r5Reset) << c.from << "->" << c.to;
    EXPECT_FALSE(AtDefaults(r7));
  }
}

// Unlike a relay, a newly chosen output gets a preset of its own instead of its factory settings.
// The output that is left goes back to the factory settings.
TEST_F(RuleData, AHeatRequestsOutputIsPresetAndTheOldOneReset) {
  const ValueId nr = Id("Heizung_RelaisAnforderung2_Ausgang1_Nr");
  Disturb("Ausgang_Regler_A2");
  // Blocking protection and profile start at 1, so the 0 expected for both below must have been
  // written by the preset.
  Set("Ausgang_Regler_A2_OBlockierschutz", 1);
  Set("Ausgang_Regler_A2_Profil", 1);
  // Written raw, so no output counts as left when 2 is chosen next.
  Values_SetRawById(nr, 0);
  Values_SetById(nr, 2);
  const struct {
    const char* value;
    int32_t expected;
  } preset[] = {{"Ausgang_Regler_A2_Signal", 1},      {"Ausgang_Regler_A2_Profil", 0},   {"Ausgang_Regler_A2_ODrehzahl", 1},
                {"Ausgang_Regler_A2_MinDrehzahl", 1}, {"Ausgang_Regler_A2_MaxDrehzahl", 100},
                {"Ausgang_Regler_A2_OAdapter", 0},    {"Ausgang_Regler_A2_OInvertiert", 0},
                {"Ausgang_Regler_A2_Handbetrieb", 2}, {"Ausgang_Regler_A2_OBlockierschutz", 0}};
  for (const auto& p : preset) EXPECT_EQ(Values_GetById(Id(p.value)), p.expected) << p.value;
  // Leaving the output: only its factory settings, the preset is gone.
  Values_SetById(nr, 0);
  EXPECT_TRUE(AtDefaults("Ausgang_Regler_A2"));
  // Another output: the new one is preset, the old one reset.
  Disturb("Ausgang_Regler_A1");
  // Makes output 1 the old one without running the callback; through Values_SetById it would have
  // been preset, and the disturbed settings would be lost.
  Values_SetRawById(nr, 1);
  Values_SetById(nr, 3);
  EXPECT_TRUE(AtDefaults("Ausgang_Regler_A1"));
  EXPECT_EQ(Values_GetById(Id("Ausgang_Regler_A3_MaxDrehzahl")), 100);
  EXPECT_EQ(Values_GetById(Id("Ausgang_Regler_A3_Signal")), 1);
}

// Choosing mode 4 with no days set puts one event into the menu's queue. This also happens when
// the mode was 4 before, so the request does not depend on a change. With 3 days set, or on the
// way to mode 2, the queue stays empty.
TEST_F(RuleData, HolidayModeWithoutDaysAsksForThem) {
  EventQueue* q = Menu_GetEventQueue();
  const ValueId mode = Id("Heizung_Heizkreis2_Betriebsart");
  const struct {
    int32_t tage, before, mode;
    uint32_t events;
  } cases[] = {{0, 0, 4, 1}, {0, 4, 4, 1}, {3, 0, 4, 0}, {0, 4, 2, 0}};
  for (const auto& c : cases) {
    // The count is compared per case, so events of the previous case must be gone before the mode
    // is written.
    Tvm_EventQueue_Clear(q);
    Set("Urlaubsfunktion_Tage", c.tage);
    Values_SetRawById(mode, c.before);
    Values_SetById(mode, c.mode);
    EXPECT_EQ(Tvm_EventQueue_GetCount(q), c.events) << c.tage << " " << c.mode;
    uint16_t code = 0;
    uint16_t param = 0;
    uint32_t value = 0;
    // Fetches the event only where one is expected; its contents are the same in both such cases.
    if (c.events == 1 && Tvm_EventQueue_Get(q, &code, &param, &value) != 0) {
      // The holiday key event, with no button and no time held.
      EXPECT_EQ(code, 0x1113);
      EXPECT_EQ(param, 0);
      EXPECT_EQ(value, 0u);
    }
  }
  // The queue belongs to the menu and not to this test, so nothing is left in it.
  Tvm_EventQueue_Clear(q);
}

TEST_F(RuleData, DigitalSensorTypes) {
  const ValueId s19 = Id("SensorGrundfosDigital_Regler_S19_Type");
  const ValueId range19 = Id("SensorGrundfosDigital_Regler_S19_FlowRange");
  // The template's exclusion: a type above 1 may not be the other sensor's; 0 and 1 always may.
  Set("SensorGrundfosDigital_Regler_S20_Type", 2);
  // 2 is taken by the other sensor while 3 is free. Once the other sensor has type 1, this one may
  // have type 1 as well.
  EXPECT_EQ(Describe(s19, 2).notAllowed, 1);
  EXPECT_EQ(Describe(s19, 3).notAllowed, 0);
  Set("SensorGrundfosDigital_Regler_S20_Type", 1);
  EXPECT_EQ(Describe(s19, 1).notAllowed, 0);
  // Becoming type 1 brings the flow range into its limits; other types leave it.
  Values_SetRawById(s19, 0);
  // 9 must survive the change to type 2, which shows that the flow range is left alone there, and
  // may then be corrected by the change to type 1.
  Values_SetRawById(range19, 9);
  Values_SetById(s19, 2);
  EXPECT_EQ(Values_GetById(range19), 9);
  Values_SetById(s19, 1);
  const int32_t range = Values_GetById(range19);
  // Described after the change to type 1, so the range is checked against the limits that now
  // apply and no numbers are repeated here.
  const ValueInfo info = Describe(range19, range);
  EXPECT_GE(range, info.min);
  EXPECT_LE(range, info.max);
}

// ------------------------------------------------------------- unit getters
TEST_F(RuleData, EveryGetterReadsTheVariantTheSelectorChooses) {
  uint8_t& selector = Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET];
  // Covers no bit, bits 1 to 3 together, each of them alone, and bit 5. The single bits reveal a
  // getter that listens to the wrong one.
  for (const uint8_t bits : {uint8_t{0x00}, uint8_t{0x0E}, uint8_t{0x02}, uint8_t{0x04}, uint8_t{0x08}, uint8_t{0x20}}) {
    selector = bits;
    for (uint32_t i = 0; i < Values_UnitGetterCount; ++i) {
      const ValueUnitGetter& g = Values_UnitGetters[i];
      if (i > 0) {
        // The table must rise strictly by base id, which also rules out two getters for the same
        // value. A new getter has to be inserted at its place and not appended.
        EXPECT_LT(Values_UnitGetters[i - 1].base, g.base);
      }
      EXPECT_EQ(Values_FindUnitGetter(g.base), &g);
      const bool second = ((bits >> g.bit) & 1) != 0;
      // A getter whose bit is set but which has no second variant gives 0. Otherwise it must agree
      // with reading the base id, so both ways to the value follow the selector alike.
      const int32_t expected = second && g.second == nullptr ? 0 : Values_GetById(g.base);
      EXPECT_EQ(Values_GetUnitVariant(&g), expected) << Values_GetName(g.base) << " bits " << int(bits);
    }
  }
  // A value without unit variants has no getter, and the search answers with null.
  EXPECT_EQ(Values_FindUnitGetter(Id("Language")), nullptr);
}

// The stored pairs are no conversions of each other: 654 in C would be about 1497 in F, not 1234.
// A getter that converted instead of reading the chosen variant would fail here.
TEST_F(RuleData, NamedGettersReturnTheStoredVariantUnconverted) {
  uint8_t& selector = Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET];
  Set("Solar_Urlaubsfunktion_TSp3Max_C", 654);
  Set("Solar_Urlaubsfunktion_TSp3Max_F", 1234);
  Set("Heizung_Estrichtrocknung_dTAnstieg_K", -10);
  Set("Heizung_Estrichtrocknung_dTAnstieg_R", 200);
  Set("Solar_Wf1_Zieltemperatur_Anstieg_K", 250);
  Set("Solar_Wf1_Zieltemperatur_Anstieg_R", -40);
  selector = 0;
  EXPECT_EQ(Solar_Urlaubsfunktion_TSp3Max_Get(), 654);
  EXPECT_EQ(Heizung_Estrichtrocknung_dTAnstieg_Get(), -10);
  EXPECT_EQ(Solar_Wf1_Zieltemperatur_Anstieg_Get(), 250);
  // 0x02 sets bit 1, the one these temperature getters follow.
  selector = 0x02;
  EXPECT_EQ(Solar_Urlaubsfunktion_TSp3Max_Get(), 1234);
  EXPECT_EQ(Heizung_Estrichtrocknung_dTAnstieg_Get(), 200);
  EXPECT_EQ(Solar_Wf1_Zieltemperatur_Anstieg_Get(), -40);
  // The other named getters follow the same bit.
  Set("Heizung_Estrichtrocknung_TMax_F", 1111);
  Set("Solar_Wf1_Bereitschaft_dTAus_R", 77);
  EXPECT_EQ(Heizung_Estrichtrocknung_TMax_Get(), 1111);
  EXPECT_EQ(Solar_Wf1_Bereitschaft_dTAus_Get(), 77);
  // Bits 2 and 3 do not move a temperature.
  selector = 0x0C;
  // Bit 1 is clear again, so the first variant comes back.
  EXPECT_EQ(Solar_Urlaubsfunktion_TSp3Max_Get(), 654);
}

TEST_F(RuleData, PowerHasOneUnitAndTheUnitSwitchMovesTheOthersTogether) {
  Set("Wmz1_Leistung_W", 4321);
  const ValueUnitGetter* leistung = Values_FindUnitGetter(Id("Wmz1_Leistung"));
  // The pointer is passed on below, so the test ends here if the getter is missing.
  ASSERT_NE(leistung, nullptr);
  Values_SetById(Id("EinheitenSelector"), 0);
  EXPECT_EQ(Values_GetUnitVariant(leistung), 4321);
  // Bit 5 is set by hand after the selector write, since that write would clear it again. Power
  // has no second variant, so the getter then gives 0.
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] |= 0x20;
  EXPECT_EQ(Values_GetUnitVariant(leistung), 0);
  // One switch for all units: temperature, flow and pressure getters all move.
  Set("Wmz2_Durchfluss_LpMin", 100);
  Set("Wmz2_Durchfluss_GpMin", 26);
  Set("Solar_Wf1_Druckueberwachung_Ueberdruck_pEin_Bar", 300);
  Set("Solar_Wf1_Druckueberwachung_Ueberdruck_pEin_Psi", 435);
  const ValueUnitGetter* flow = Values_FindUnitGetter(Id("Wmz2_Durchfluss"));
  const ValueUnitGetter* pressure = Values_FindUnitGetter(Id("Solar_Wf1_Druckueberwachung_Ueberdruck_pEin"));
  // This one write has to set the flow and pressure bits as well and clear bit 5, which is still
  // set from above; otherwise the power would go on reading 0.
  Values_SetById(Id("EinheitenSelector"), 1);
  EXPECT_EQ(Values_GetUnitVariant(flow), 26);
  EXPECT_EQ(Values_GetUnitVariant(pressure), 435);
  EXPECT_EQ(Values_GetUnitVariant(leistung), 4321);  // the switch clears the power bit
  Values_SetById(Id("EinheitenSelector"), 0);
  EXPECT_EQ(Values_GetUnitVariant(flow), 100);
  EXPECT_EQ(Values_GetUnitVariant(pressure), 300);
}

}  // namespace

namespace {

// A template whose own rules pushed the minimum past the maximum.
void EmptyRange(ValueId, int32_t, ValueInfo* info) {
  info->kind = 130;
  info->baseMin = 0;
  // The minimum of 60 lies above the maximum of 50, so no number satisfies both limits.
  info->min = 60;
  info->max = 50;
  info->grid = 10;
  info->step = 10;
}

// When the limits contradict each other, the minimum wins. Requests below, between and above them
// all snap to 60, and the stored 100 is clamped to 60 rather than to the maximum of 50.
TEST_F(RuleData, AnEmptyRangeSnapsAndClampsToItsMinimumAtOnce) {
  int16_t variable = 0;
  ValueRecord r{};
  r.storage.variable = &variable;
  // The type has to match the int16_t behind the storage pointer, since the variable is read and
  // written through the record.
  r.type = VALUE_TYPE_I16;
  r.describe = EmptyRange;
  for (const double approx : {0.0, 55.0, 1000.0}) EXPECT_EQ(Values_SnapToGridRecord(1, &r, approx, 1), 60) << approx;
  variable = 100;
  Values_ClampRecord(1, &r, 1);
  EXPECT_EQ(variable, 60);
}

}  // namespace
