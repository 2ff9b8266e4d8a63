// The heating values: every fixed (name, id) pair, the instance accessors,
// the record layouts in the settings blocks and their default images.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Values_Directory.h"
#include "Values_Model.h"

namespace {

// One expected directory entry: the full value name and the id it must have. The tables below hold
// only name endings and offsets, and FixedIds expands them into these pairs.
struct NameId {
  std::string name;
  int id;
};

// An empty rest gives the bare instance name without a trailing underscore: Hk(3, "") is
// "Heizung_Heizkreis3", Hk(3, "Name") is "Heizung_Heizkreis3_Name". The first character of rest is
// read, so it must not be null.
std::string Hk(int n, const char* rest) {
  std::string s = "Heizung_Heizkreis" + std::to_string(n);
  return *rest ? s + "_" + rest : s;
}
// Follows the same rule as Hk for an empty rest, with the slot number directly after "Wf".
std::string Wf(int n, const char* rest) {
  std::string s = "Heizung_Wf" + std::to_string(n);
  return *rest ? s + "_" + rest : s;
}

// Every fixed pair, expanded over the instances by their strides.
std::vector<NameId> FixedIds() {
  std::vector<NameId> out;
  // Heating circuits: 495 ids each from 13682.
  const struct {
    // Name ending after the instance prefix; empty stands for the instance itself.
    const char* rest;
    // Distance from the first id of the instance, so it must stay below the stride of 495. The
    // largest one here, 494, is the last id of a circuit.
    int offset;
  } circuit[] = {
      {"", 0},                         {"Name", 1},
      {"Betriebsstatus", 5},           {"TVorlaufMax", 51},
      {"TVorlaufMax_C", 52},           {"TVorlaufMax_F", 53},
      {"Nachheizung_dTEin", 65},       {"Nachheizung_dTEin_K", 66},
      {"Nachheizung_dTEin_R", 67},     {"Nachheizung_dTAus", 68},
      {"Nachheizung_dTAus_K", 69},     {"Nachheizung_dTAus_R", 70},
      {"TVorlaufSoll", 129},           {"TVorlaufSoll_C", 130},
      {"TVorlaufSoll_F", 131},         {"TVorlaufMin", 132},
      {"TVorlaufMin_C", 133},          {"TVorlaufMin_F", 134},
      {"Betriebsart", 332},            {"Mischer_dTEin", 486},
      {"Mischer_dTEin_K", 487},        {"Mischer_dTEin_R", 488},
      {"Mischer_dTAus", 489},          {"Mischer_dTAus_K", 490},
      {"Mischer_dTAus_R", 491},        {"OUrlaub", 494},
  };
  // Instances count from 1, hence n - 1. For circuit 3, TVorlaufMax_F gets 13682 + 495 * 2 + 53 =
  // 14725.
  for (int n = 1; n <= 7; ++n)
    for (const auto& c : circuit) out.push_back({Hk(n, c.rest), 13682 + 495 * (n - 1) + c.offset});
  // Heat requests (221 ids from 10722), pumps (29 from 11164), valves (21 from 11222).
  const struct {
    const char* rest;
    // Relative to the first id of one request, so it stays below the stride of 221.
    int offset;
  } request[] = {
      {"", 0},
      {"Name", 1},
      {"Aktiviert_Modus", 5},
      {"Status_SollTemperatur", 9},
      {"Relais1_Nr", 13},
      {"Ausgang1_Nr", 23},
      {"Ausgang_Temperatur1", 32},
      {"Ausgang_Temperatur2", 36},
      {"Ausgang_TMin", 42},
      {"Ausgang_TMax", 45},
      {"Ausgang_dTSollVorlauf", 48},
      {"Ausgang_Vorlauf_dTHysterese", 56},
      {"KesselschutzMin_TMin", 62},
      {"KesselschutzMax_TMax", 66},
      {"Kesselschutz_dTMinMax", 69},
  };
  // Requests, pumps and valves have two instances each and share this loop. Their id ranges
  // adjoin: 10722 + 2 * 221 = 11164, 11164 + 2 * 29 = 11222, and 11222 + 2 * 21 = 11264, where the
  // slots begin.
  for (int n = 1; n <= 2; ++n) {
    std::string p = "Heizung_RelaisAnforderung" + std::to_string(n);
    // The empty ending is handled here because the prefix does not come from Hk or Wf.
    // Ausgang_TMin of request 2 gets 10722 + 221 + 42 = 10985.
    for (const auto& c : request) out.push_back({*c.rest ? p + "_" + c.rest : p, 10722 + 221 * (n - 1) + c.offset});
    p = "Heizung_RelaisPumpe" + std::to_string(n);
    // The pump's few ids are written out from this base instead of using a table; pump 2 starts at
    // 11193.
    int base = 11164 + 29 * (n - 1);
    out.push_back({p, base});
    out.push_back({p + "_Name", base + 1});
    out.push_back({p + "_Aktiviert_Modus", base + 5});
    out.push_back({p + "_Anlauf_TAnlauf", base + 15});
    out.push_back({p + "_Nachlauf_TNachlauf", base + 20});
    // p and base are reused for the valve, so the pump pairs must already have been pushed at this
    // point.
    p = "Heizung_RelaisVentil" + std::to_string(n);
    base = 11222 + 21 * (n - 1);
    out.push_back({p, base});
    out.push_back({p + "_Name", base + 1});
    out.push_back({p + "_Aktiviert_Modus", base + 5});
  }
  // Heating optional-function slots: 151 ids each from 11264.
  const struct {
    const char* rest;
    // Relative to the first id of one slot, so it stays below the stride of 151.
    int offset;
  } slot[] = {
      {"", 0},
      {"Name", 1},
      {"ThDesinfektion_dtDauer", 84},
      {"ThDesinfektion_OAbbruch", 85},
      {"ThDesinfektion_dtAbbruch", 86},
      {"ThDesinfektion_TUeberwachung", 102},
      {"ThDesinfektion_dTEin", 105},
      {"ThDesinfektion_dTEin_K", 106},
      {"ThDesinfektion_dTEin_R", 107},
      {"ThDesinfektion_dTAus", 108},
      {"ThDesinfektion_dTAus_K", 109},
      {"ThDesinfektion_dTAus_R", 110},
      {"ThBwErwaermung_TEin", 115},
      {"ThBwErwaermung_TEin_C", 116},
      {"ThBwErwaermung_TEin_F", 117},
      {"ThBwErwaermung_TAus", 118},
      {"ThBwErwaermung_TAus_C", 119},
      {"ThBwErwaermung_TAus_F", 120},
      {"BwVorerwaermung_TMax", 125},
      {"BwVorerwaermung_dTMax", 130},
      {"BwVorerwaermung_dTEin", 135},
      {"BwVorerwaermung_dTEin_K", 136},
      {"BwVorerwaermung_dTEin_R", 137},
      {"BwVorerwaermung_dTAus", 138},
      {"BwVorerwaermung_dTAus_K", 139},
      {"BwVorerwaermung_dTAus_R", 140},
      {"Zirkulation_TEin", 144},
      {"Zirkulation_TEin_C", 145},
      {"Zirkulation_TEin_F", 146},
      {"Zirkulation_TAus", 147},
      {"Zirkulation_TAus_C", 148},
      {"Zirkulation_TAus_F", 149},
  };
  // Slot 16 starts at 11264 + 151 * 15 = 13529, which puts its ThDesinfektion_OAbbruch, offset 85,
  // at 13614.
  for (int n = 1; n <= 16; ++n)
    for (const auto& c : slot) out.push_back({Wf(n, c.rest), 11264 + 151 * (n - 1) + c.offset});
  // Single values.
  const NameId singles[] = {
      {"Heizung_SortierteWf1_Name", 10654},
      {"Heizung_Estrichtrocknung_TStart_C", 17220},
      {"Heizung_Estrichtrocknung_TStart_F", 17221},
      {"Heizung_Estrichtrocknung_TMax_C", 17223},
      {"Heizung_Estrichtrocknung_TMax_F", 17224},
      {"Heizung_WfX_ThDesinfektion_Anzahl", 17228},
      {"Heizung_WfX_ThDesinfektion_ErfolgreichMaske", 17229},
      {"Heizung_WfX_ThDesinfektion_AbgebrochenMaske", 17230},
      {"Heizung_WfX_ThDesinfektion_ErfolgreichZeitstempel", 17231},
      {"Heizung_WfX_ThDesinfektion_AbgebrochenZeitstempel", 17232},
      {"Heizung_WfX_ThDesinfektion_ErfolgreichNr", 17233},
      {"Heizung_WfX_ThDesinfektion_AbgebrochenNr", 17234},
  };
  // These values have no instance stride, so their full names and ids are appended unchanged.
  out.insert(out.end(), std::begin(singles), std::end(singles));
  return out;
}

// Checks each pair in both directions, name to id and id to name, so an entry that is reachable
// only one way fails.
TEST(ValuesHeating, FixedNamesHaveTheirIds) {
  std::vector<NameId> pairs = FixedIds();
  // The sum is 182 + 46 + 512 + 12 = 752 pairs. It guards the tables themselves: a row dropped by
  // accident would otherwise just shrink the test. A new row needs its factor raised here too.
  EXPECT_EQ(pairs.size(), 7u * 26 + 2 * (15 + 5 + 3) + 16u * 32 + 12);
  for (const NameId& p : pairs) {
    EXPECT_EQ(Values_FindIdByName(p.name.c_str()), p.id) << p.name;
    const char* name = Values_GetName(static_cast<ValueId>(p.id));
    // A null name is compared as "(none)", which matches no expected name, so a missing entry
    // fails with a readable message.
    EXPECT_STREQ(name != nullptr ? name : "(none)", p.name.c_str()) << p.id;
  }
  // Spot checks of single fixed ids, worked out by hand.
  EXPECT_EQ(Values_FindIdByName("Heizung_Heizkreis3_TVorlaufMax_F"), 14725);
  // Circuit 3 starts at 13682 + 2 * 495 = 14672, and offset 134 gives 14806.
  EXPECT_EQ(Values_FindIdByName("Heizung_Heizkreis3_TVorlaufMin_F"), 14806);
  // Slot 3 starts at 11264 + 2 * 151 = 11566; offsets 116 and 119 give this id and the next one
  // checked.
  EXPECT_EQ(Values_FindIdByName("Heizung_Wf3_ThBwErwaermung_TEin_C"), 11682);
  EXPECT_EQ(Values_FindIdByName("Heizung_Wf3_ThBwErwaermung_TAus_C"), 11685);
  EXPECT_EQ(Values_FindIdByName("Heizung_Wf16_ThDesinfektion_OAbbruch"), 13614);
  EXPECT_EQ(Values_FindIdByName("Heizung_Wf16_ThDesinfektion_dtAbbruch"), 13615);
  // The last id of the last circuit. The next id, 17147, is where InstanceAccessors expects the
  // first EstrichtrocknungHeizkreis.
  EXPECT_EQ(Values_FindIdByName("Heizung_Heizkreis7_OUrlaub"), 17146);
}

// Walks the whole directory instead of a list, so a newly added heating redirect is checked
// without being named here, but it does change the expected total at the end.
TEST(ValuesHeating, UnitPairsSitBehindTheirRedirect) {
  // Every redirect of these modules names a temperature pair at id + 1 and id + 2.
  int redirects = 0;
  // i is a position in the directory, not an id; Values_GetIdAt turns it into one.
  for (uint32_t i = 0; i < Values_GetCount(); ++i) {
    ValueId id = Values_GetIdAt(i);
    std::string name = Values_GetName(id);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test that
    // skips values of other modules.
    if (name.rfind("Heizung", 0) != 0) continue;
    const ValueRecord* r = Values_FindRecordById(id);
    if (r->type != VALUE_TYPE_REDIRECT) continue;
    // Counted so that the test cannot pass by finding nothing: the total must be 350 + 20 + 4 +
    // 176 + 4 = 554.
    ++redirects;
    // Compares addresses: the heating redirects must all share this one object, not a copy with
    // equal content.
    EXPECT_EQ(r->storage.redirect, &Values_RedirectTemperatur) << name;
    std::string first = Values_GetName(id + 1), second = Values_GetName(id + 2);
    // Temperatures pair _C with _F, differences pair _K with _R, and a mix such as _C with _R
    // fails. In a circuit, TVorlaufMax at offset 51 has its pair at 52 and 53, Nachheizung_dTEin
    // at 65 has its pair at 66 and 67.
    bool degrees = first == name + "_C" && second == name + "_F";
    bool differences = first == name + "_K" && second == name + "_R";
    EXPECT_TRUE(degrees || differences) << name << ": " << first << ", " << second;
  }
  // 50 per circuit, 10 per heat request, 2 per pump, 11 per slot, 4 of screed drying.
  EXPECT_EQ(redirects, 7 * 50 + 2 * 10 + 2 * 2 + 16 * 11 + 4);
}

// The accessors take instance numbers from 1. The test covers the valid numbers and the results
// just outside the range.
TEST(ValuesHeating, InstanceAccessors) {
  for (int n = 1; n <= 7; ++n) {
    int base = 13682 + 495 * (n - 1);
    EXPECT_EQ(Heizkreis_IdOf(n), base);
    // The reverse of Heizkreis_IdOf: the first id of a circuit must lead back to its number.
    EXPECT_EQ(Heizkreis_IndexOf(static_cast<ValueId>(base)), n);
    ASSERT_NE(Heizkreis_DescriptorOf(n), nullptr);
    // These records take 8 ids each, directly behind the last circuit id, 17146.
    EXPECT_EQ(EstrichtrocknungHeizkreis_IdOf(n), 17147 + 8 * (n - 1));
  }
  // A number past the last circuit gives id 0, while the descriptor accessor gives null for 0 as
  // well as for 8.
  EXPECT_EQ(Heizkreis_IdOf(8), 0);
  EXPECT_EQ(Heizkreis_DescriptorOf(0), nullptr);
  EXPECT_EQ(Heizkreis_DescriptorOf(8), nullptr);
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(HeizungWf_IdOf(n), 11264 + 151 * (n - 1));
  EXPECT_EQ(HeizungWf_DescriptorOf(17), nullptr);
  EXPECT_EQ(HeizungRelaisAnforderung_IdOf(2), 10943);
  EXPECT_EQ(HeizungRelaisPumpe_IdOf(2), 11193);
  EXPECT_EQ(HeizungRelaisVentil_IdOf(2), 11243);
  // Seven records of 8 ids from 17147 end at 17202, so the single Estrichtrocknung starts right
  // after them.
  EXPECT_EQ(Estrichtrocknung_IdOf(1), 17203);
  // Group nodes inside an instance point at the instance's record.
  const ValueRecord* relais = Values_FindRecordById(Values_FindIdByName("Heizung_Heizkreis2_Relais1"));
  // Fatal on purpose: the record is dereferenced in the next checks.
  ASSERT_NE(relais, nullptr);
  EXPECT_EQ(relais->type, VALUE_TYPE_GROUP);
  // Relais1 has no descriptor of its own here; its group pointer must be that of circuit 2, not of
  // circuit 1 or a shared one.
  EXPECT_EQ(relais->storage.group, Heizkreis_DescriptorOf(2));
}

// The parameter records follow each other at their size in block A, and so do the live records.
TEST(ValuesHeating, RecordsFollowEachOtherAtTheirSize) {
  // The cast to a byte pointer makes the differences below count bytes.
  auto a = [](int n) { return static_cast<uint8_t*>(Heizkreis_DescriptorOf(n)->teilA); };
  auto ram = [](int n) { return static_cast<uint8_t*>(Heizkreis_DescriptorOf(n)->teilRam); };
  for (int n = 2; n <= 7; ++n) {
    EXPECT_EQ(a(n) - a(n - 1), 314);
    EXPECT_EQ(ram(n) - ram(n - 1), 72);
  }
  // With the spacing checked above, testing the start of the first and the end of the last record
  // is enough to place all seven, 7 * 314 = 2198 bytes, inside block A.
  EXPECT_GE(a(1), Persistents_BlockA);
  EXPECT_LE(a(7) + 314, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE);
  // Ties the literal strides to the structs: spacing and size are both 314, so there is neither a
  // gap nor an overlap. A field that changes a size moves the records behind it and fails here.
  EXPECT_EQ(sizeof(HeizkreisTeilA), 314u);
  EXPECT_EQ(sizeof(HeizkreisTeilRam), 72u);
  EXPECT_EQ(sizeof(HeizkreisTeilB), 4u);
  EXPECT_EQ(sizeof(HeizungWfTeilA), 88u);
  EXPECT_EQ(sizeof(HeizungWfTeilRam), 52u);
  EXPECT_EQ(sizeof(HeizungRelaisAnforderungTeilA), 58u);
  // 23 sources of 16 bytes start at offset 4 and end at 372, as the offsets of Quelle1, Quelle2
  // and Quelle23 in FieldOffsets show; 16 more bytes follow.
  EXPECT_EQ(sizeof(HeizungRelaisAnforderungTeilRam), 388u);
  EXPECT_EQ(sizeof(HeizungRelaisPumpeTeilA), 24u);
  EXPECT_EQ(sizeof(HeizungRelaisVentilTeilA), 8u);
  EXPECT_EQ(sizeof(EstrichtrocknungTeilA), 16u);
  EXPECT_EQ(sizeof(EstrichtrocknungTeilB), 12u);
  EXPECT_EQ(sizeof(EstrichtrocknungHeizkreisTeilRam), 24u);
  for (int n = 2; n <= 16; ++n)
    EXPECT_EQ(static_cast<uint8_t*>(HeizungWf_DescriptorOf(n)->teilA) -
                  static_cast<uint8_t*>(HeizungWf_DescriptorOf(n - 1)->teilA),
              88);
}

// Field offsets that the record descriptions give.
TEST(ValuesHeating, FieldOffsets) {
  struct Case {
    const char* what;
    size_t offset, expected;
  };
// Builds the label from the arguments, so AT(HeizkreisTeilA, Nr, 285) is reported as
// "HeizkreisTeilA.Nr". The macro is removed again after the table.
#define AT(S, F, O) Case{#S "." #F, offsetof(S, F), O}
  // A selection of fields, including last bytes such as Optionen4 at 313 in a record of 314. The
  // Defaults test addresses bytes by plain number, so these entries also show which field such a
  // number means.
  const Case cases[] = {
      AT(HeizkreisTeilA, Relais1_Funktion, 4), AT(HeizkreisTeilA, Relais5_Nr, 18),
      AT(HeizkreisTeilA, Sensor1_Nr, 20), AT(HeizkreisTeilA, Raumthermostat1_Sensor1_Nr, 24),
      AT(HeizkreisTeilA, Raumthermostat2_Sensor1_Nr, 44), AT(HeizkreisTeilA, Raumthermostat5_Optionen, 123),
      AT(HeizkreisTeilA, Relais4_Funktion, 124), AT(HeizkreisTeilA, Relais6_Nr, 130),
      AT(HeizkreisTeilA, Sensor6_Nr, 132), AT(HeizkreisTeilA, Kuehlung_Relais1_Funktion, 136),
      AT(HeizkreisTeilA, Kuehlung_ExtSchalter_Sensor1_Nr, 140),
      AT(HeizkreisTeilA, Kuehlung_Taupunkt_Relais1_Funktion, 144),
      AT(HeizkreisTeilA, Ueberwaermeabfuhr_Sensor1_Nr, 152),
      AT(HeizkreisTeilA, Nachheizung_FeststoffkesselMaske, 154), AT(HeizkreisTeilA, tSommerTagEin, 156),
      AT(HeizkreisTeilA, dTTageskorrektur_K, 164), AT(HeizkreisTeilA, TFrostschutzVorlauf_F, 196),
      AT(HeizkreisTeilA, Kuehlung_Timer_tEin, 260), AT(HeizkreisTeilA, Energiesparbetrieb_dTAus_R, 278),
      AT(HeizkreisTeilA, Frostschutz_dtLaufzeit, 280), AT(HeizkreisTeilA, Kuehlung_Taupunkt_dTErhoehung_R, 284),
      AT(HeizkreisTeilA, Nr, 285), AT(HeizkreisTeilA, Betriebsart, 293),
      AT(HeizkreisTeilA, Heizsystem_Raumeinfluss_Abweichung, 308), AT(HeizkreisTeilA, Optionen1, 310),
      AT(HeizkreisTeilA, Optionen4, 313), AT(HeizkreisTeilRam, Relais6_TemperaturAktorFunktion, 28),
      AT(HeizkreisTeilRam, Fernzugriff_SensorBAS_Funktion, 32), AT(HeizkreisTeilRam, Name, 52),
      AT(HeizkreisTeilRam, TVorlaufSoll_C, 58), AT(HeizkreisTeilRam, Status, 66),
      AT(HeizkreisTeilRam, Zustand, 71), AT(HeizungWfTeilA, Relais1_Funktion, 10),
      AT(HeizungWfTeilA, NhRelais1_Nr, 20), AT(HeizungWfTeilA, FeststoffkesselMaske, 22),
      AT(HeizungWfTeilA, ThDesinfektion_tStartzeit, 28), AT(HeizungWfTeilA, Zirkulation_dtLaufzeit, 58),
      AT(HeizungWfTeilA, ThDesinfektion_dtDauer, 68), AT(HeizungWfTeilA, Type, 72),
      AT(HeizungWfTeilA, SchaltuhrNr, 75), AT(HeizungWfTeilA, Zirkulation_dtVerzoegerung, 83),
      AT(HeizungWfTeilA, Optionen1, 85), AT(HeizungWfTeilA, Optionen2, 86),
      AT(HeizungWfTeilRam, NhRelais1_TemperaturAktorFunktion, 12),
      AT(HeizungWfTeilRam, ThDesinfektion_Status_AbbruchTimer, 16),
      AT(HeizungWfTeilRam, ThDesinfektion_Status_Ereignis_Zaehler, 32), AT(HeizungWfTeilRam, Name, 34),
      AT(HeizungWfTeilRam, ThDesinfektion_Status_Ereignis_Uhrzeit, 42), AT(HeizungWfTeilRam, Status, 44),
      AT(HeizungWfTeilRam, Meldungen, 48), AT(HeizungRelaisAnforderungTeilA, AAusgang1_Funktion, 4),
      AT(HeizungRelaisAnforderungTeilA, Ausgang_Vorlauf_Sensor1_Nr, 8),
      AT(HeizungRelaisAnforderungTeilA, Ausgang_Temperatur1_C, 10),
      AT(HeizungRelaisAnforderungTeilA, Ausgang_dTSollVorlauf_R, 26),
      AT(HeizungRelaisAnforderungTeilA, Ausgang_Vorlauf_dtIntervall, 30),
      AT(HeizungRelaisAnforderungTeilA, Kesselschutz_dTMinMax_R, 40),
      AT(HeizungRelaisAnforderungTeilA, Ausgang_dTSollVorlauf_K, 42), AT(HeizungRelaisAnforderungTeilA, Type, 45),
      AT(HeizungRelaisAnforderungTeilA, Aktiviert_Modus, 47), AT(HeizungRelaisAnforderungTeilA, Relais1_Nr, 48),
      AT(HeizungRelaisAnforderungTeilA, Ausgang_Spannung1, 50), AT(HeizungRelaisAnforderungTeilA, Handbetrieb, 55),
      AT(HeizungRelaisAnforderungTeilA, Optionen, 57),
      AT(HeizungRelaisAnforderungTeilRam, Quelle1_GruppeObjektName, 4),
      AT(HeizungRelaisAnforderungTeilRam, Quelle1_AktorFunktion, 12),
      AT(HeizungRelaisAnforderungTeilRam, Quelle1_Zustaende, 16),
      AT(HeizungRelaisAnforderungTeilRam, Quelle2_GruppeObjektName, 20),
      AT(HeizungRelaisAnforderungTeilRam, Quelle23_Zustaende, 368),
      AT(HeizungRelaisAnforderungTeilRam, TemperaturAktorFunktion, 372),
      AT(HeizungRelaisAnforderungTeilRam, Status_SollTemperatur_F, 380),
      AT(HeizungRelaisAnforderungTeilRam, Status, 382), AT(HeizungRelaisAnforderungTeilRam, Zustand, 387),
      AT(HeizungRelaisPumpeTeilA, AnlaufNachlauf_Sensor1_Nr, 4), AT(HeizungRelaisPumpeTeilA, Anlauf_TAnlauf_C, 6),
      AT(HeizungRelaisPumpeTeilA, Nachlauf_dtNachlauf, 16), AT(HeizungRelaisPumpeTeilA, Type, 18),
      AT(HeizungRelaisPumpeTeilA, Handbetrieb, 23), AT(HeizungRelaisVentilTeilA, Type, 4),
      AT(HeizungRelaisVentilTeilA, Handbetrieb, 7), AT(HeizungRelaisVentilTeilRam, Zustand, 4),
      AT(EstrichtrocknungTeilA, dTAnstieg_R, 8), AT(EstrichtrocknungTeilA, dTAnstieg_K, 12),
      AT(EstrichtrocknungTeilA, Optionen, 14), AT(EstrichtrocknungTeilB, Phase, 8),
      AT(EstrichtrocknungHeizkreisTeilRam, FehlerMaske, 20), AT(EstrichtrocknungHeizkreisTeilRam, Status, 21),
  };
#undef AT
  for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.what;
  // These constants are masks, not bit positions: 0x02 is bit 1, 0x01 is bit 0 and 0x80 is bit 7.
  EXPECT_EQ(Heizkreis_NeueFunktion_Bit, 0x02);
  EXPECT_EQ(Heizkreis_Type_Bit, 0x01);
  EXPECT_EQ(HeizungWf_ThDesinfektion_OAbbruch_Bit, 0x80);
}

// Puts a word together from single bytes, low byte first, so p needs no alignment. The bytes 0xB0,
// 0x04 give 0x04B0 = 1200.
int16_t I16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// The default images hold the factory defaults in every instance.
TEST(ValuesHeating, Defaults) {
  // Turns the address of a live record into the same offset in the default image. It works only
  // for parts inside block A, so it must not be given a teilRam or teilB pointer.
  auto dflt = [](const void* part) {
    return Persistents_DefaultsA + (static_cast<const uint8_t*>(part) - Persistents_BlockA);
  };
  for (int n = 1; n <= 16; ++n) {
    const uint8_t* p = dflt(HeizungWf_DescriptorOf(n)->teilA);
    // Pairs of byte offset and expected value. By FieldOffsets, 68 is ThDesinfektion_dtDauer, 83
    // is Zirkulation_dtVerzoegerung, and 85 and 86 are the two option bytes.
    const uint8_t bytes[][2] = {{1, 1}, {68, 10}, {69, 20}, {70, 50}, {71, 100}, {72, 0}, {76, 1}, {77, 50},
                                {78, 10}, {79, 50}, {80, 5}, {81, 0}, {82, 30}, {83, 0}, {85, 0}, {86, 0}};
    // The cast makes the offset print as a number; a uint8_t would be streamed as a character.
    for (const auto& b : bytes) EXPECT_EQ(p[b[0]], b[1]) << "slot " << n << " byte " << int(b[0]);
    // Pairs of byte offset and 16-bit value, so offsets step by 2: ThDesinfektion_tStartzeit at 28
    // is 1200, and Zirkulation_dtLaufzeit at 58 is 180.
    const int16_t words[][2] = {{24, 24},   {26, 20},  {28, 1200}, {30, 600},  {32, 1400}, {34, 40},
                                {36, 100},  {38, 400}, {40, 1040}, {42, 450},  {44, 1140}, {46, 600},
                                {48, 1400}, {50, 50},  {52, 100},  {54, 30},   {56, 60},   {58, 180},
                                {60, 400},  {62, 1040}, {64, 450}, {66, 1140}};
    for (const auto& w : words) EXPECT_EQ(I16(p + w[0]), w[1]) << "slot " << n << " word " << w[0];
  }
  for (int n = 1; n <= 2; ++n) {
    const uint8_t* p = dflt(HeizungRelaisAnforderung_DescriptorOf(n)->teilA);
    const int16_t words[][2] = {{10, 100}, {12, 500}, {14, 800},  {16, 1800}, {18, 100}, {20, 500},
                                {22, 800}, {24, 1760}, {26, 100}, {28, 20},   {30, 30},  {32, 550},
                                {34, 1320}, {36, 900}, {38, 1940}, {40, 100}};
    for (const auto& w : words) EXPECT_EQ(I16(p + w[0]), w[1]) << "request " << n << " word " << w[0];
    // Byte 42 is Ausgang_dTSollVorlauf_K, while its _R partner is the word at 26: pairs with
    // neighbouring ids need not be neighbours, or equally wide, in the record.
    const uint8_t bytes[][2] = {{42, 50}, {43, 10}, {44, 50}, {47, 0}, {50, 10}, {51, 80},
                                {52, 20}, {53, 1},  {54, 10}, {55, 2}, {57, 0}};
    for (const auto& b : bytes) EXPECT_EQ(p[b[0]], b[1]) << "request " << n << " byte " << int(b[0]);
    // From here p is the pump record: word 6 is Anlauf_TAnlauf_C and word 16 is
    // Nachlauf_dtNachlauf.
    p = dflt(HeizungRelaisPumpe_DescriptorOf(n)->teilA);
    EXPECT_EQ(I16(p + 6), 600);
    EXPECT_EQ(I16(p + 8), 1400);
    EXPECT_EQ(I16(p + 10), 60);
    EXPECT_EQ(I16(p + 12), 500);
    EXPECT_EQ(I16(p + 14), 1220);
    EXPECT_EQ(I16(p + 16), 60);
    // Handbetrieb defaults to 2 in all three kinds of relay record: byte 55 of the request, 23 of
    // the pump and 7 of the valve.
    EXPECT_EQ(p[23], 2);
    EXPECT_EQ(dflt(HeizungRelaisVentil_DescriptorOf(n)->teilA)[7], 2);
  }
  // Screed drying has a single record, so no loop is needed.
  const uint8_t* s = dflt(Estrichtrocknung_DescriptorOf(1)->teilA);
  EXPECT_EQ(I16(s + 0), 200);
  EXPECT_EQ(I16(s + 2), 680);
  EXPECT_EQ(I16(s + 4), 300);
  EXPECT_EQ(I16(s + 6), 860);
  // Byte 8 is where dTAnstieg_R starts, 12 is dTAnstieg_K and 14 is Optionen.
  const uint8_t screed[][2] = {{8, 40}, {9, 0}, {10, 24}, {11, 5}, {12, 20}, {14, 0}};
  for (const auto& b : screed) EXPECT_EQ(s[b[0]], b[1]) << "screed byte " << int(b[0]);
  // A circuit's record is the same in every circuit and lies inside the template ranges.
  const uint8_t* first = dflt(Heizkreis_DescriptorOf(1)->teilA);
  // Compares all 314 bytes, so even Nr at 285 has the same default in each circuit, and the checks
  // on the first record below hold for all seven.
  for (int n = 2; n <= 7; ++n) EXPECT_EQ(std::memcmp(first, dflt(Heizkreis_DescriptorOf(n)->teilA), 314), 0);
  EXPECT_EQ(first[1], 1);      // Aktiviert_Modus
  // Byte 310 is Optionen1, so all of its option bits start cleared.
  EXPECT_EQ(first[310], 0);    // free, not new
}

}  // namespace
