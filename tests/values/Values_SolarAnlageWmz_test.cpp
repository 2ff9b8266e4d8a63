// Ids and stored record layouts of the solar values, the system optional
// functions, the heat meters, the weekly time switches, screed drying and the
// controller-wide settings.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Values_Directory.h"
#include "Values_Model.h"

namespace {

// One expected pair of the id check. The name is an owned string because the numbered names are
// put together at run time and have no literal to point to.
struct NamedId {
  std::string name;
  ValueId id;
};

// Joins prefix, number and rest, so N("Wmz", 3, "_Name") gives "Wmz3_Name". An empty rest gives
// the bare group name, such as "Wsu7".
std::string N(const char* prefix, int n, const char* rest) { return prefix + std::to_string(n) + rest; }

// Every fixed (name, id) pair of these modules, the numbered instances
// expanded over their strides.
std::vector<NamedId> FixedIds() {
  // These pairs are written out by hand. Some also come out of the loops below and so cross-check
  // their strides: Solar_Wf5 ..._pAus_Bar is 4985 = 4505 + 4 * 120, and Anlage_Wf3
  // ..._TBoilerEin_C is 7135 = 6633 + 2 * 251. A pair that appears twice does no harm, since the
  // test looks up one pair at a time.
  std::vector<NamedId> v = {
      {"Solar_SystemId", 3416},
      {"Solar_Spreizladung_dTDifferenz", 3425},
      {"Solar_Urlaubsfunktion_Kollektorkuehlung_TKolMax", 6330},
      {"Solar_Urlaubsfunktion_Speicherkuehlung_dTEin_K", 6340},
      {"Solar_Urlaubsfunktion_Speicherkuehlung_dTEin_R", 6341},
      {"Solar_Urlaubsfunktion_Speicherkuehlung_dTAus_K", 6343},
      {"Solar_Urlaubsfunktion_Speicherkuehlung_dTAus_R", 6344},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert", 6360},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_C", 6374},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TEin_F", 6375},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_C", 6377},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_TAus_F", 6378},
      {"Solar_Funktionskontrolle_CodeZuSenden", 6510},
      {"Solar_Funktionskontrolle_InfoZuSenden", 6511},
      {"Solar_Wf1_Zieltemperatur_Zieltemperatur", 4344},
      {"Solar_Wf1_Zieltemperatur_Anstieg", 4347},
      {"Solar_Wf1_Zieltemperatur_Status_dTZiel", 4352},
      {"Solar_Wf1_Bereitschaft_TKolMax", 4370},
      {"Solar_Wf1_Bereitschaft_dTEin", 4373},
      {"Solar_Wf1_Bereitschaft_dTEin_K", 4374},
      {"Solar_Wf1_Bereitschaft_dTEin_R", 4375},
      {"Solar_Wf1_Bereitschaft_dTAus", 4376},
      {"Solar_Wf1_Bereitschaft_dTAus_K", 4377},
      {"Solar_Wf1_Bereitschaft_dTAus_R", 4378},
      {"Solar_Wf5_Druckueberwachung_Ueberdruck_pAus_Bar", 4985},
      {"Solar_Wf16_Druckueberwachung_Ueberdruck_pEin_Bar", 6302},
      {"Anlage_Wf3_Boilerladung_TBoilerEin_C", 7135},
      {"Anlage_Wf3_Boilerladung_TBoilerAus_C", 7138},
      {"Anlage_Wf1_Mischer_TZiel", 6629},
      {"Anlage_Wf16_Mischer_TZiel", 10394},
      {"Anlage_Wf16_RLBeimischung_TMax_Kesselruecklauf", 10535},
      {"Wmz_SortierterWmz1_Name", 17235},
      {"Urlaubsfunktion_Tage", 19063},
  };
  // Three collectors, 14 ids apart. The plain value comes first, then its Celsius and its
  // Fahrenheit variant, so Solar_Kol3_Tnot_F is 3544 + 28 = 3572.
  for (int n = 1; n <= 3; ++n) {
    const ValueId d = static_cast<ValueId>(14 * (n - 1));
    const char* p = "Solar_Kol";
    v.push_back({N(p, n, "_Tmin"), static_cast<ValueId>(3539 + d)});
    v.push_back({N(p, n, "_Tmin_C"), static_cast<ValueId>(3540 + d)});
    v.push_back({N(p, n, "_Tmin_F"), static_cast<ValueId>(3541 + d)});
    v.push_back({N(p, n, "_Tnot"), static_cast<ValueId>(3542 + d)});
    v.push_back({N(p, n, "_Tnot_C"), static_cast<ValueId>(3543 + d)});
    v.push_back({N(p, n, "_Tnot_F"), static_cast<ValueId>(3544 + d)});
  }
  // Five stores, 36 ids apart. The seven quantities listed take three ids apiece, the first 21 ids
  // counted from 3579; the rest of the stride is not covered here.
  for (int n = 1; n <= 5; ++n) {
    const int d = 36 * (n - 1);
    const char* names[] = {"_dTein", "_dTaus", "_dTsoll", "_Tsoll", "_Tmax", "_Hmax", "_Anstieg"};
    // Runs parallel to names and is read with the same index i, so both arrays must keep the same
    // order and length. Temperatures pair C with F, differences pair K with R; _Hmax and _Anstieg
    // count as differences.
    const char* units[][2] = {{"_K", "_R"}, {"_K", "_R"}, {"_K", "_R"}, {"_C", "_F"}, {"_C", "_F"}, {"_K", "_R"}, {"_K", "_R"}};
    for (int i = 0; i < 7; ++i) {
      // The plain id of quantity i in store n. For _Tsoll (i = 3) of store 2 it is 3579 + 9 + 36 =
      // 3624, which makes _Tsoll_C 3625 and _Tsoll_F 3626.
      const ValueId base = static_cast<ValueId>(3579 + 3 * i + d);
      v.push_back({N("Solar_Sp", n, names[i]), base});
      v.push_back({N("Solar_Sp", n, names[i]) + units[i][0], static_cast<ValueId>(base + 1)});
      v.push_back({N("Solar_Sp", n, names[i]) + units[i][1], static_cast<ValueId>(base + 2)});
    }
  }
  // The three function groups of a slot repeat with strides of their own: 18 ids for
  // Roehrenkollektor, 31 for Bypass and 30 for Frostschutz. For n = 3 they start at 3876, 3970 and
  // 4071, so one common stride would be wrong from n = 2 on.
  for (int n = 1; n <= 3; ++n) {
    v.push_back({N("Solar_Wf", n, "_Roehrenkollektor_tBeginn"), static_cast<ValueId>(3840 + 18 * (n - 1))});
    v.push_back({N("Solar_Wf", n, "_Roehrenkollektor_tEnde"), static_cast<ValueId>(3841 + 18 * (n - 1))});
    const int b = 31 * (n - 1);
    v.push_back({N("Solar_Wf", n, "_Bypass_dTein"), static_cast<ValueId>(3908 + b)});
    v.push_back({N("Solar_Wf", n, "_Bypass_dTein_K"), static_cast<ValueId>(3909 + b)});
    v.push_back({N("Solar_Wf", n, "_Bypass_dTein_R"), static_cast<ValueId>(3910 + b)});
    v.push_back({N("Solar_Wf", n, "_Bypass_dTaus"), static_cast<ValueId>(3911 + b)});
    v.push_back({N("Solar_Wf", n, "_Bypass_dTaus_K"), static_cast<ValueId>(3912 + b)});
    v.push_back({N("Solar_Wf", n, "_Bypass_dTaus_R"), static_cast<ValueId>(3913 + b)});
    const int f = 30 * (n - 1);
    v.push_back({N("Solar_Wf", n, "_Frostschutz_TKolEin"), static_cast<ValueId>(4011 + f)});
    v.push_back({N("Solar_Wf", n, "_Frostschutz_TKolEin_C"), static_cast<ValueId>(4012 + f)});
    v.push_back({N("Solar_Wf", n, "_Frostschutz_TKolEin_F"), static_cast<ValueId>(4013 + f)});
    v.push_back({N("Solar_Wf", n, "_Frostschutz_TKolAus"), static_cast<ValueId>(4014 + f)});
    v.push_back({N("Solar_Wf", n, "_Frostschutz_TKolAus_C"), static_cast<ValueId>(4015 + f)});
    v.push_back({N("Solar_Wf", n, "_Frostschutz_TKolAus_F"), static_cast<ValueId>(4016 + f)});
    v.push_back({N("Solar_Wf", n, "_Frostschutz_TSpMin"), static_cast<ValueId>(4017 + f)});
  }
  for (int n = 1; n <= 5; ++n) {
    // The external heat exchanger repeats every 49 ids. The highest id checked is
    // Solar_Wf5_ExtWT_Status_dTZiel at 4133 + 196 = 4329, still below
    // Solar_Wf1_Zieltemperatur_Zieltemperatur at 4344.
    const int e = 49 * (n - 1);
    // The base ids are spelled out because their distances are uneven: mostly 3, but 4 from
    // _ExtWT_dTAnstieg to _ExtWT_TSpeicherFrost and 5 from _ExtWT_dTSpeicherFrost to the status.
    // They cannot be computed from the position in the list.
    const std::pair<const char*, int> bases[] = {{"_ExtWT_ZieltemperaturSekundaer", 4109}, {"_ExtWT_dTein", 4112},
                                                 {"_ExtWT_dTaus", 4115}, {"_ExtWT_TFrost", 4118},
                                                 {"_ExtWT_dTAnstieg", 4121}, {"_ExtWT_TSpeicherFrost", 4125},
                                                 {"_ExtWT_dTSpeicherFrost", 4128}, {"_ExtWT_Status_dTZiel", 4133}};
    for (const auto& b : bases) v.push_back({N("Solar_Wf", n, b.first), static_cast<ValueId>(b.second + e)});
    v.push_back({N("Solar_Wf", n, "_ExtWT_dTein_K"), static_cast<ValueId>(4113 + e)});
    v.push_back({N("Solar_Wf", n, "_ExtWT_dTein_R"), static_cast<ValueId>(4114 + e)});
    v.push_back({N("Solar_Wf", n, "_ExtWT_dTaus_K"), static_cast<ValueId>(4116 + e)});
    v.push_back({N("Solar_Wf", n, "_ExtWT_dTaus_R"), static_cast<ValueId>(4117 + e)});
  }
  for (int n = 1; n <= 16; ++n) {
    // Pressure monitoring covers all 16 slots, 120 ids apart. Slot 16 ends this list at 4518 +
    // 1800 = 6318, below the holiday functions, whose first id listed above is 6330.
    const int s = 120 * (n - 1);
    const std::pair<const char*, int> p[] = {{"_Druckueberwachung_Ueberdruck_pEin_Bar", 4502},
                                             {"_Druckueberwachung_Ueberdruck_pEin_Psi", 4503},
                                             {"_Druckueberwachung_Ueberdruck_pAus_Bar", 4505},
                                             {"_Druckueberwachung_Ueberdruck_pAus_Psi", 4506},
                                             {"_Druckueberwachung_Minderdruck_pEin_Bar", 4514},
                                             {"_Druckueberwachung_Minderdruck_pEin_Psi", 4515},
                                             {"_Druckueberwachung_Minderdruck_pAus_Bar", 4517},
                                             {"_Druckueberwachung_Minderdruck_pAus_Psi", 4518}};
    for (const auto& x : p) v.push_back({N("Solar_Wf", n, x.first), static_cast<ValueId>(x.second + s)});
  }
  for (int n = 1; n <= 16; ++n) {
    // The system functions take 251 ids per slot. Slot 16 adds 3765, so its
    // _Funktionsblock_VolumenstromAus_GpMin is 6753 + 3765 = 10518. The two Mischer_TZiel pairs
    // above, 6629 and 10394, are the same 3765 apart.
    const int s = 251 * (n - 1);
    // Only variants with a unit are listed here, two neighbouring ids per quantity. The number
    // just before a pair, such as 6635 before _TBoilerAus_C, is left out of the check.
    const std::pair<const char*, int> p[] = {
        {"_Boilerladung_TBoilerEin_C", 6633},          {"_Boilerladung_TBoilerEin_F", 6634},
        {"_Boilerladung_TBoilerAus_C", 6636},          {"_Boilerladung_TBoilerAus_F", 6637},
        {"_Waermeaustausch_dTEin_K", 6640},            {"_Waermeaustausch_dTEin_R", 6641},
        {"_Waermeaustausch_dTAus_K", 6643},            {"_Waermeaustausch_dTAus_R", 6644},
        {"_Waermeaustausch_dTSoll_K", 6646},           {"_Waermeaustausch_dTSoll_R", 6647},
        {"_Feststoffkessel_dTEin_K", 6664},            {"_Feststoffkessel_dTEin_R", 6665},
        {"_Feststoffkessel_dTAus_K", 6667},            {"_Feststoffkessel_dTAus_R", 6668},
        {"_Feststoffkessel_dTSoll_K", 6670},           {"_Feststoffkessel_dTSoll_R", 6671},
        {"_Feststoffkessel_Mischer_dTAuf_K", 6687},    {"_Feststoffkessel_Mischer_dTAuf_R", 6688},
        {"_Feststoffkessel_Mischer_dTZu_K", 6690},     {"_Feststoffkessel_Mischer_dTZu_R", 6691},
        {"_Ruecklaufanhebung_dTEin_K", 6696},          {"_Ruecklaufanhebung_dTEin_R", 6697},
        {"_Ruecklaufanhebung_dTAus_K", 6699},          {"_Ruecklaufanhebung_dTAus_R", 6700},
        {"_Funktionsblock_dTEin_K", 6708},             {"_Funktionsblock_dTEin_R", 6709},
        {"_Funktionsblock_dTAus_K", 6711},             {"_Funktionsblock_dTAus_R", 6712},
        {"_Funktionsblock_dTSoll_K", 6714},            {"_Funktionsblock_dTSoll_R", 6715},
        {"_Funktionsblock_TTh1Ein_C", 6717},           {"_Funktionsblock_TTh1Ein_F", 6718},
        {"_Funktionsblock_TTh1Aus_C", 6720},           {"_Funktionsblock_TTh1Aus_F", 6721},
        {"_Funktionsblock_TTh2Ein_C", 6723},           {"_Funktionsblock_TTh2Ein_F", 6724},
        {"_Funktionsblock_TTh2Aus_C", 6726},           {"_Funktionsblock_TTh2Aus_F", 6727},
        {"_Funktionsblock_VolumenstromEin_LpMin", 6749}, {"_Funktionsblock_VolumenstromEin_GpMin", 6750},
        {"_Funktionsblock_VolumenstromAus_LpMin", 6752}, {"_Funktionsblock_VolumenstromAus_GpMin", 6753}};
    for (const auto& x : p) v.push_back({N("Anlage_Wf", n, x.first), static_cast<ValueId>(x.second + s)});
  }
  for (int n = 1; n <= 7; ++n) {
    // Seven heat meters, 133 ids apart, so meter 7 adds 798 and its group value "Wmz7" is 17258 +
    // 798 = 18056.
    const int m = 133 * (n - 1);
    // The empty rest in the first entry stands for the group value of the meter itself. The gaps
    // between the ids are irregular, so a new entry needs its id written out.
    const std::pair<const char*, int> p[] = {
        {"", 17258},
        {"_Name", 17259},
        {"_Wert_Wh", 17279},
        {"_Wert_GWh", 17280},
        {"_WertHeute_Wh", 17283},
        {"_WertWoche_Wh", 17291},
        {"_WertMonat_Wh", 17299},
        {"_Volumen_L", 17315},
        {"_VolumenHeute_L", 17318},
        {"_VolumenWoche_L", 17324},
        {"_VolumenMonat_L", 17330},
        {"_WertUebertrag", 17341},
        {"_Leistung", 17345},
        {"_Leistung_W", 17346},
        {"_Durchfluss", 17347},
        {"_Durchfluss_LpMin", 17348},
        {"_Durchfluss_GpMin", 17349},
        {"_Impulszaehler_Uebertrag", 17383},
        {"_Impulszaehler_Impulsrate", 17385},
        {"_Impulszaehler_Zaehlerstand", 17386},
        {"_Impulszaehler_ZaehlerstandHeute", 17387},
        {"_Impulszaehler_ZaehlerstandWoche", 17388},
        {"_Impulszaehler_ZaehlerstandMonat", 17389},
        {"_Impulszaehler_ZaehlerstandJahr", 17390},
    };
    for (const auto& x : p) v.push_back({N("Wmz", n, x.first), static_cast<ValueId>(x.second + m)});
  }
  // Fifty time switches, 13 ids apart: Wsu50 is 18413 + 637 = 19050 and its week program 19054.
  // One more stride would reach 19063, which belongs to Urlaubsfunktion_Tage, so neither the count
  // nor the stride can grow without moving that id.
  for (int n = 1; n <= 50; ++n) {
    v.push_back({N("Wsu", n, ""), static_cast<ValueId>(18413 + 13 * (n - 1))});
    v.push_back({N("Wsu", n, "_Schaltuhr_Woche"), static_cast<ValueId>(18417 + 13 * (n - 1))});
  }
  return v;
}

// Checks both directions because either can fail alone: a name may lead to the right id while the
// id gives back another name, for instance when two names share one id. A wrong id or name is
// reported and the loop goes on, but an id without a name ends the test.
TEST(ValuesSolarAnlageWmz, FixedIdsAndNamesResolveBothWays) {
  for (const NamedId& e : FixedIds()) {
    // Adds the name to a failure message; without it a failed comparison in this loop would not
    // show which pair it belongs to.
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Values_FindIdByName(e.name.c_str()), e.id);
    const char* name = Values_GetName(e.id);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, e.name.c_str());
  }
}

TEST(ValuesSolarAnlageWmz, MeterSevenEndsWhereTheTimeSwitchesBegin) {
  // Counting from the group value of meter 7 at 18056, this is the 133rd id, 18056 + 132 = 18188.
  // The last value checked therefore fills the meter's stride to its end.
  EXPECT_EQ(Values_FindIdByName("Wmz7_Impulszaehler_ZaehlerstandJahr"), 18188);
  // Wsu0 sits one stride of 13 before Wsu1 at 18413. FixedIds starts at 1, so this is where number
  // 0 is checked.
  EXPECT_EQ(Values_FindIdByName("Wsu0"), 18400);
  // The sum equals the id of Urlaubsfunktion_Tage in FixedIds. The last value of Wsu50 is thus
  // 19062, and the next id follows without a gap.
  EXPECT_EQ(Values_FindIdByName("Wsu50_Schaltuhr_Woche_Initialisiert") + 1, 19063);  // the last id of the pool
}

// The type code of a variant cannot be taken over from its sibling: Solar_Sp1_dTein is 8 in K but
// 15 in R, and Solar_Sp1_Hmax is 7 in K but 8 in R. Plain values with unit variants, such as
// Wmz1_Leistung, carry 0x1000 instead of the code of a variant.
TEST(ValuesSolarAnlageWmz, UnitVariantsHaveTheirOwnWidths) {
  struct Case {
    const char* name;
    uint16_t type;
  } cases[] = {
      {"Solar_Sp1_dTein_K", 8},   {"Solar_Sp1_dTein_R", 15},  {"Solar_Sp1_Hmax_K", 7},
      {"Solar_Sp1_Hmax_R", 8},    {"Solar_Wf1_Ueberwaerme_dTKolMaxVentil_K", 7},
      {"Solar_Wf1_Ueberwaerme_dTKolMaxVentil_R", 8},
      {"Anlage_Wf1_Waermeaustausch_HMinMax_K", 7}, {"Anlage_Wf1_Waermeaustausch_HMinMax_R", 8},
      {"Anlage_Wf1_Funktionsblock_VolumenstromEin_LpMin", 31}, {"Wmz1_Leistung", 0x1000},
      {"Wmz1_Durchfluss", 0x1000}, {"Wmz1_WertUebertrag", 0}, {"Wsu1_Schaltuhr_Woche_TagSo_Daten", 0x400C},
      {"Heizung_Estrichtrocknung_dTAnstieg_K", 7}, {"Heizung_Estrichtrocknung_dTAnstieg_R", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ValueRecord* r = Values_FindRecordById(Values_FindIdByName(c.name));
    // Must stop the test here, since the next line reads through the pointer.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type, c.type);
  }
}

// Offset of a value's variable from the start of a stored record.
ptrdiff_t OffsetIn(const void* record, const char* name) {
  // Goes from name to id to model record and measures where its variable lies. A missing record
  // gives -1, which equals none of the expected offsets, so it shows as a failed comparison and
  // not as a crash. The variable pointer is used without a look at the record's type, so pass only
  // names of values that have a variable, together with the record part that holds it.
  const ValueRecord* r = Values_FindRecordById(Values_FindIdByName(name));
  if (r == nullptr) return -1;
  return static_cast<const uint8_t*>(r->storage.variable) - static_cast<const uint8_t*>(record);
}

// Distance of a live record from the start of its block. The defaults use the same layout, so
// Persistents_DefaultsA + InBlockA(a) is the default image of record a. The pointer must lie in
// block A; records of block B go through InBlockB and Persistents_DefaultsB.
ptrdiff_t InBlockA(const void* p) { return static_cast<const uint8_t*>(p) - Persistents_BlockA; }
ptrdiff_t InBlockB(const void* p) { return static_cast<const uint8_t*>(p) - Persistents_BlockB; }

// Copies the bytes because p is a plain byte address that need not be aligned for T, and reading
// it through a cast pointer would be undefined. The number comes out in the byte order of the
// machine running the test.
template <typename T>
T Read(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

TEST(ValuesSolarAnlageWmz, SolarSlotBlockKeepsItsOffsetsAndDefaults) {
  // The sizes are checked at compile time, so a field that makes either struct grow stops the
  // build before an offset is compared. The 60 bytes match the tail checked below, which starts at
  // 48 and is 12 bytes long.
  static_assert(sizeof(Solar_WfTeilA) == 60);
  static_assert(sizeof(Solar_WfTeilRam) == 28);
  // The first, a middle and the last slot. A wrong distance between records or a wrong descriptor
  // can go unnoticed in slot 1 but shows in 9 or 16.
  for (int n : {1, 9, 16}) {
    const Solar_WfTeilA* a = Solar_Wf_TeilA(Solar_Wf_DescriptorOf(n));
    const std::string p = "Solar_Wf" + std::to_string(n) + "_";
    // The offsets are found through the names of the model, while the record start comes from the
    // slot's descriptor, so a match shows that both mean the same record. NeueFunktion and
    // Ueberwaerme_Variante share byte 59 on purpose of the table: both must give the same offset.
    const std::pair<const char*, int> at[] = {
        {"Aktiviert_Modus", 1}, {"Relais1_Funktion", 6}, {"Relais2_Nr", 12}, {"Bezugsrelais1_Nr", 14},
        {"Bezugsaktor1_Nr", 16}, {"Druckueberwachung_Ueberdruck_pEin_Bar", 20}, {"Druckueberwachung_Ueberdruck_pAus_Psi", 26},
        {"Druckueberwachung_Ueberdruck_Aktiviert", 29}, {"Druckueberwachung_Minderdruck_pEin_Bar", 30},
        {"Druckueberwachung_Minderdruck_OAbschaltung", 39}, {"Druckueberwachung_Sensor1_Nr", 40},
        {"Ueberwaerme_TKolMax_C", 42}, {"Volumenstromueberwachung_Ueberwachungszeit", 46},
        {"Ueberwaerme_dTKolMaxVentil_R", 48}, {"Type", 49}, {"Nr", 50}, {"Volumenstromueberwachung_SpeicherMaske", 57},
        {"NeueFunktion", 59}, {"Ueberwaerme_Variante", 59}};
    for (const auto& x : at) EXPECT_EQ(OffsetIn(a, (p + x.first).c_str()), x.second) << p + x.first;
    // The defaults are read from the default image and not from the live record, whose contents
    // other code may have changed.
    const uint8_t* d = Persistents_DefaultsA + InBlockA(a);
    EXPECT_EQ(d[1], 1);
    // With the offsets above, 550 is the default of Ueberdruck_pEin_Bar at 20, 730 that of
    // Ueberdruck_pAus_Psi at 26 and 1100 that of Ueberwaerme_TKolMax_C at 42.
    EXPECT_EQ(Read<uint16_t>(d + 20), 550);
    EXPECT_EQ(Read<uint16_t>(d + 22), 800);
    EXPECT_EQ(Read<uint16_t>(d + 24), 500);
    EXPECT_EQ(Read<uint16_t>(d + 26), 730);
    EXPECT_EQ(Read<uint16_t>(d + 30), 70);
    EXPECT_EQ(Read<uint16_t>(d + 32), 100);
    EXPECT_EQ(Read<uint16_t>(d + 34), 100);
    EXPECT_EQ(Read<uint16_t>(d + 36), 150);
    EXPECT_EQ(Read<uint16_t>(d + 42), 1100);
    EXPECT_EQ(Read<uint16_t>(d + 44), 2300);
    EXPECT_EQ(Read<uint16_t>(d + 46), 30);
    // The last twelve bytes as one image. Index 0 is byte 48, so Ueberwaerme_dTKolMaxVentil_R
    // defaults to 60, Type and Nr (49 and 50) to 0, the store mask at 57 to 1 and the shared byte
    // 59 to 0x08. A mismatch does not say which byte differs.
    const uint8_t tail[] = {60, 0, 0, 1, 1, 6, 5, 1, 30, 1, 0, 0x08};
    EXPECT_EQ(std::memcmp(d + 48, tail, sizeof tail), 0);
  }
}

TEST(ValuesSolarAnlageWmz, SystemSlotRecordKeepsItsOffsetsAndDefaults) {
  static_assert(sizeof(Anlage_WfTeilA) == 204);
  static_assert(sizeof(Anlage_WfTeilRam) == 48);
  // One slot stands for the others here, and the names below are written out for it. Another slot
  // number needs all of them changed too.
  const Anlage_WfTeilA* a = Anlage_Wf_TeilA(Anlage_Wf_DescriptorOf(4));
  const std::pair<const char*, int> at[] = {
      {"Anlage_Wf4_Relais3_Nr", 16}, {"Anlage_Wf4_Bezugsrelais1_Nr", 18}, {"Anlage_Wf4_SensorVolumenstrom1_Nr", 22},
      {"Anlage_Wf4_Funktionsblock_VolumenstromAus_GpMin", 36}, {"Anlage_Wf4_Mischer_TZiel_F", 42},
      {"Anlage_Wf4_Waermeaustausch_Anstieg_R", 72}, {"Anlage_Wf4_Feststoffkessel_Zieltemperatur_TZiel_C", 96},
      {"Anlage_Wf4_Funktionsblock_TTh2Aus_F", 146}, {"Anlage_Wf4_Funktionsblock_Bezugsrelais5_Nr", 158},
      {"Anlage_Wf4_RLBeimischung_dTEin_R", 164}, {"Anlage_Wf4_RLBeimischung_TMax_Kesselruecklauf_F", 174},
      {"Anlage_Wf4_Volumenstromueberwachung_Ueberwachungszeit", 180}, {"Anlage_Wf4_RLBeimischung_dTAus_K", 187},
      {"Anlage_Wf4_Type", 188}, {"Anlage_Wf4_SchaltuhrNr", 190}, {"Anlage_Wf4_RLBeimischung_HeizkreisInternMaske", 199},
      {"Anlage_Wf4_Funktionsblock_ODifferenz", 201}, {"Anlage_Wf4_RLBeimischung_OHeizkreisIntern", 202}};
  for (const auto& x : at) EXPECT_EQ(OffsetIn(a, x.first), x.second) << x.first;
  const uint8_t* d = Persistents_DefaultsA + InBlockA(a);
  EXPECT_EQ(d[1], 1);
  // The fields from 24 to 39 are four bytes wide and the ones read from 40 on two bytes. By the
  // table, the 20 at offset 36 belongs to VolumenstromAus_GpMin and the 1140 at 146 to TTh2Aus_F.
  EXPECT_EQ(Read<int32_t>(d + 24), 80);
  EXPECT_EQ(Read<int32_t>(d + 28), 21);
  EXPECT_EQ(Read<int32_t>(d + 32), 75);
  EXPECT_EQ(Read<int32_t>(d + 36), 20);
  EXPECT_EQ(Read<int16_t>(d + 40), 600);
  EXPECT_EQ(Read<int16_t>(d + 46), 1140);
  EXPECT_EQ(Read<int16_t>(d + 90), 600);
  EXPECT_EQ(Read<int16_t>(d + 116), 200);
  EXPECT_EQ(Read<int16_t>(d + 146), 1140);
  EXPECT_EQ(Read<int16_t>(d + 160), 1);
  EXPECT_EQ(Read<int16_t>(d + 176), 105);
  // 22 bytes from offset 182 reach exactly to the record size of 204. Index 5 is byte 187, so
  // RLBeimischung_dTAus_K defaults to 30; Type at 188 and SchaltuhrNr at 190 default to 0.
  const uint8_t tail[] = {40, 20, 20, 20, 50, 30, 0, 0, 0, 1, 1, 4, 20, 4, 0, 2, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(d + 182, tail, sizeof tail), 0);
}

TEST(ValuesSolarAnlageWmz, HeatMeterBlocksKeepTheirOffsetsAndDefaults) {
  static_assert(sizeof(WmzTeilA) == 28);
  static_assert(sizeof(WmzTeilB) == 176);
  static_assert(sizeof(WmzTeilRam) == 28);
  // One descriptor leads to all three parts of the meter. Each offset below has to be measured
  // from the part that holds the value, since the distance from another part's start would mean
  // nothing.
  const WmzRecord* r = Wmz_DescriptorOf(3);
  const WmzTeilA* a = Wmz_TeilA(r);
  const WmzTeilB* b = Wmz_TeilB(r);
  const WmzTeilRam* l = Wmz_TeilRam(r);
  EXPECT_EQ(OffsetIn(a, "Wmz3_AlternativAnzeigeFaktor"), 8);
  EXPECT_EQ(OffsetIn(a, "Wmz3_OBezugsrelais1"), 26);
  EXPECT_EQ(OffsetIn(b, "Wmz3_WertVorjahr_GWh"), 68);
  EXPECT_EQ(OffsetIn(b, "Wmz3_VolumenVorjahr_L"), 104);
  EXPECT_EQ(OffsetIn(b, "Wmz3_Impulszaehler_ZaehlerstandJahr"), 124);
  EXPECT_EQ(OffsetIn(b, "Wmz3_Impulszaehler_UebertragGesperrt"), 129);
  EXPECT_EQ(OffsetIn(b, "Wmz3_LokaleZeit"), 136);
  EXPECT_EQ(OffsetIn(b, "Wmz3_Verlauf7_Wh"), 168);
  EXPECT_EQ(OffsetIn(b, "Wmz3_LokaleZeitGueltig"), 173);
  EXPECT_EQ(OffsetIn(l, "Wmz3_Impulszaehler_Sensor1_Funktion"), 8);
  EXPECT_EQ(OffsetIn(l, "Wmz3_Leistung_W"), 20);
  EXPECT_EQ(OffsetIn(l, "Wmz3_MenuId"), 26);
  const uint8_t* da = Persistents_DefaultsA + InBlockA(a);
  EXPECT_EQ(da[1], 1);
  // Offset 8 is Wmz3_AlternativAnzeigeFaktor by the check above. Its default of 5000000 does not
  // fit into two bytes, so it is read as a 32-bit number.
  EXPECT_EQ(Read<uint32_t>(da + 8), 5000000u);
  EXPECT_EQ(Read<uint32_t>(da + 12), 30u);
  EXPECT_EQ(Read<uint32_t>(da + 16), 7u);
  EXPECT_EQ(da[23], 40);
  const uint8_t* db = Persistents_DefaultsB + InBlockB(b);
  // Eight four-byte entries start at 140. The last one, k = 7, lies at 140 + 28 = 168, where
  // Wmz3_Verlauf7_Wh was found above. They default to -1, not to 0.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Read<int32_t>(db + 140 + 4 * k), -1) << k;
  // Stops right where the -1 entries begin. The zero range takes in the counters and
  // Wmz3_LokaleZeit at 136.
  for (int i = 0; i < 140; ++i) EXPECT_EQ(db[i], 0) << i;
}

TEST(ValuesSolarAnlageWmz, WeekProgramAndScreedDryingKeepTheirOffsets) {
  static_assert(sizeof(WsuTeilA) == 88);
  // The last switch, so the descriptor lookup is checked at its upper end. Monday at 0 and Sunday
  // at 72 are six days apart, which fits twelve bytes a day.
  const WsuTeilA* w = Wsu_TeilA(Wsu_DescriptorOf(50));
  EXPECT_EQ(OffsetIn(w, "Wsu50_Schaltuhr_Woche_TagMo_Daten"), 0);
  EXPECT_EQ(OffsetIn(w, "Wsu50_Schaltuhr_Woche_TagSo_Daten"), 72);
  EXPECT_EQ(OffsetIn(w, "Wsu50_Schaltuhr_Woche_Initialisiert"), 85);
  EXPECT_EQ(OffsetIn(w, "Wsu50_Belegt"), 87);

  // Screed drying is reached through descriptor 1, yet its value names carry no number.
  const EstrichtrocknungRecord* r = Estrichtrocknung_DescriptorOf(1);
  const EstrichtrocknungTeilA* a = Estrichtrocknung_TeilA(r);
  EXPECT_EQ(OffsetIn(a, "Heizung_Estrichtrocknung_TMax_F"), 6);
  EXPECT_EQ(OffsetIn(a, "Heizung_Estrichtrocknung_dTAnstieg_R"), 8);
  EXPECT_EQ(OffsetIn(a, "Heizung_Estrichtrocknung_dtHaltezeit"), 11);
  EXPECT_EQ(OffsetIn(a, "Heizung_Estrichtrocknung_dTAnstieg_K"), 12);
  EXPECT_EQ(OffsetIn(a, "Heizung_Estrichtrocknung_Aktiviert"), 14);
  EXPECT_EQ(OffsetIn(Estrichtrocknung_TeilB(r), "Heizung_Estrichtrocknung_Stufe"), 9);
  const uint8_t* d = Persistents_DefaultsA + InBlockA(a);
  // The whole 16-byte record, with the low byte of each two-byte number first: 168, 2 is 680 and
  // 92, 3 is 860. The first four numbers are 200, 680, 300 and 860, that is 20.0 °C with 68.0 °F
  // and 30.0 °C with 86.0 °F in tenths. Byte 11 gives dtHaltezeit the default 5, byte 12
  // dTAnstieg_K the default 20.
  const uint8_t image[] = {200, 0, 168, 2, 44, 1, 92, 3, 40, 0, 24, 5, 20, 0, 0, 0};
  EXPECT_EQ(std::memcmp(d, image, sizeof image), 0);
}

}  // namespace
