// Factory presets: the base presets of every scheme (solar system number and
// actuator records as the scheme table states them, the complete lists), the
// channels this controller never drives, the presets of the other variants,
// the choice by variant and the whole reaction to a new scheme.
#include "regelung/Presets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Tvm_Stage2.h"
#include "Values_Access.h"
#include "Values_Callbacks.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Meldungen.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Variant.h"
#include "values/ValuesTestState.h"

namespace {

int32_t Get(const std::string& name) {
  const ValueId id = Values_FindIdByName(name.c_str());
  EXPECT_NE(id, 0) << name;
  return id != 0 ? Values_GetById(id) : 0;
}

void Set(const std::string& name, int32_t value) {
  const ValueId id = Values_FindIdByName(name.c_str());
  ASSERT_NE(id, 0) << name;
  Values_SetRawById(id, value);
}

AktorTeilA Aktor(int n) { return *Aktor_TeilA(Aktor_GetRecord(n)); }

struct Presets : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::Reset();
    fake::Devices().platformNumber = STAGE2_PLATFORM_MAIN;
    Variant_SetDescriptor(nullptr);
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
  }
  void TearDown() override {
    Variant_SetDescriptor(nullptr);
    ValuesStateFixture::TearDown();
  }
  static void Mit(uint8_t VariantDescriptor::*flag) {
    VariantDescriptor d = *Variant_GetDescriptor();
    d.*flag = 1;
    Variant_SetDescriptor(&d);
  }
  // Every listed value back to its default, then block A must equal the defaults:
  // the list wrote exactly these values and nothing beside them.
  static void NurDiese(const std::map<std::string, int32_t>& werte) {
    for (const auto& [name, wert] : werte) EXPECT_EQ(Get(name), wert) << name;
    for (const auto& [name, wert] : werte) {
      const ValueId id = Values_FindIdByName(name.c_str());
      const ValueRecord* r = Values_FindRecordById(id);
      const auto offset = static_cast<const uint8_t*>(r->storage.variable) - Persistents_BlockA;
      const size_t groesse = r->type == VALUE_TYPE_32 ? 4 : (r->type == VALUE_TYPE_I16 || r->type == VALUE_TYPE_U16) ? 2 : 1;
      std::memcpy(Persistents_BlockA + offset, Persistents_DefaultsA + offset, groesse);
    }
    for (uint32_t i = 0; i < PERSISTENTS_BLOCK_A_SIZE; ++i) {
      if (Persistents_BlockA[i] != Persistents_DefaultsA[i]) {
        ADD_FAILURE() << "byte " << i << " written beside the list";
        break;
      }
    }
  }
};

// The scheme table: the solar system number (0: not written) and the
// actuators as "n:function R relay A output"; relay 14 and output 3 are
// channels this controller never drives, so the records keep the function alone.
struct Schema {
  int nr;
  int32_t systemId;
  const char* aktoren;
};
const Schema kSchemata[] = {
    {1, 0, "1:0004 R1 A1"},
    {2, 0, "1:0004 R1 A1; 2:0118 R3 A2"},
    {3, 0, "1:0004 R1 A1; 2:0138 R14; 3:0139; 4:0123 R40; 5:0124 R3"},
    {4, 10201, "1:0004 R1 A1; 6:0208 R2"},
    {5, 10201, "1:0004 R1 A1; 6:0208 R2"},
    {6, 10202, "1:0106 R1 A1; 2:0206 R2 A2"},
    {7, 20101, "1:0102 R1 A1; 2:0202 R2 A2"},
    {8, 0, "1:0004 R1 A1; 2:0119 R3"},
    {9, 0, "1:0004 R1 A1; 2:011B R3"},
    {10, 0, "1:0004 R1 A1; 2:011B R2; 3:0138 R14; 4:0139; 5:0123 R40; 6:0124 R3"},
    {11, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0118 R3"},
    {12, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0138 R14; 4:0139; 5:0123 R40; 6:0124 R3"},
    {13, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0119 R3 A2"},
    {14, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011B R3"},
    {15, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0118 R3"},
    {16, 10202, "1:0106 R1 A1; 2:0206 R2 A2; 3:0118 R3 A3"},
    {17, 20101, "1:0102 R1 A1; 2:0202 R2 A2; 3:0118 R3 A3"},
    {18, 20101, "1:0102 R1 A1; 2:0202 R2 A2; 3:0138 R14; 4:0139; 5:0123 R40; 6:0124 R3 A3"},
    {19, 20101, "1:0102 R1 A1; 2:0202 R2 A2; 3:011B R3"},
    {20, 20201, "1:0102 R1 A1; 2:0202 R2 A2; 3:0208 R3"},
    {21, 20201, "1:0102 R1 A1; 2:0202 R2 A2; 3:0208 R3"},
    {22, 10201, "1:0004 R1 A1; 2:0208 R2; 4:0138 R14; 5:0139; 6:0123 R40; 7:0124 R3 A3"},
    {23, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011B R3"},
    {24, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0119 R3 A2"},
    {25, 10201, "1:0004 R1 A1; 2:0208 R2; 3:0138 R14; 4:0139; 5:0123 R40; 6:0124 R3"},
    {26, 10202, "1:0106 R1 A1; 2:0206 R2 A2; 3:011B R3"},
    {27, 10202, "1:0106 R1 A1; 2:0206 R2 A2; 3:0119 R3 A3"},
    {211, 0, "1:0004 R1 A1; 2:011B R4"},
    {212, 0, "1:0004 R1 A1; 2:011B R4; 3:010C R3 A2"},
    {213, 20102, "1:0004 R3 A1; 2:0103 R1; 3:0203 R2; 4:011B R4"},
    {214, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011B R4"},
    {215, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011B R4; 4:010C R3 A2"},
    {216, 10201, "1:0004 R1 A1; 2:0208 R2; 3:011C R3; 4:011B R4"},
    {217, 20204, "1:0004 R3 A1; 2:0103 R1; 3:0203 R2; 4:0208 R4; 5:011B R5"},
    {218, 10303, "1:0004 R1 A1; 2:011B R4; 5:0108 R2; 6:0208 R3"},
    {219, 0, "1:0004 R1 A1; 2:0119 R5; 3:0138; 4:0139 A2; 5:0127 R2; 6:0129 R3; 7:012A R4; 8:012B R40; 9:0123 R40"},
    {220, 0, "1:0004 R1 A1; 2:0127 R2; 3:0129 R3; 4:012A R4; 5:0138; 6:0139 A2; 7:012B R40; 8:0123 R40; 9:0124 R5"},
    {221, 0,
     "1:0004 R1 A1; 2:0127 R15; 3:0129 R16; 4:012A R17; 5:0138; 6:0139 A2; 7:012B R40; 8:0123 R40; 9:0124 R3; "
     "10:011B R4"},
    {222, 0, "1:0004 R1 A1; 2:011E R3; 3:011F R4"},
};

struct Erwartet {
  int funktion = 0;
  int relais = 0;
  int ausgang = 0;
  bool offen = false;  // names a channel the controller never drives
};

std::map<int, Erwartet> Lies(const char* text) {
  std::map<int, Erwartet> out;
  std::stringstream s(text);
  std::string teil;
  while (std::getline(s, teil, ';')) {
    int n = 0;
    unsigned f = 0;
    std::sscanf(teil.c_str(), " %d:%x", &n, &f);
    Erwartet e;
    e.funktion = static_cast<int>(f);
    int r = 0;
    int a = 0;
    if (const char* p = std::strstr(teil.c_str(), " R")) std::sscanf(p, " R%d", &r);
    if (const char* p = std::strstr(teil.c_str(), " A")) std::sscanf(p, " A%d", &a);
    e.offen = r == 14 || a == 3;
    e.relais = r == 14 ? 0 : r;
    e.ausgang = a == 3 ? 0 : a;
    out[n] = e;
  }
  return out;
}

TEST_F(Presets, EverySchemeGivesItsSolarSystemAndActuators) {
  std::set<int> mitOffenen;
  for (const Schema& s : kSchemata) {
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
    Values_SetRawById(ValueId_Solar_SystemId, 4242);  // stays where the scheme writes none
    EXPECT_EQ(Presets_Apply(10101, s.nr, 0), 0);
    EXPECT_EQ(Values_GetById(ValueId_Solar_SystemId), s.systemId != 0 ? s.systemId : 4242) << s.nr;
    const auto erwartet = Lies(s.aktoren);
    for (int n = 1; n <= AKTOR_ANZAHL; ++n) {
      const AktorTeilA a = Aktor(n);
      const auto it = erwartet.find(n);
      const Erwartet e = it != erwartet.end() ? it->second : Erwartet{};
      EXPECT_EQ(static_cast<uint16_t>(a.Funktion), e.funktion) << "scheme " << s.nr << " actuator " << n;
      EXPECT_EQ(a.RelaisNr, e.relais) << "scheme " << s.nr << " actuator " << n;
      EXPECT_EQ(a.AusgangNr, e.ausgang) << "scheme " << s.nr << " actuator " << n;
      if (e.offen) mitOffenen.insert(s.nr);
    }
    // Every scheme configures the holiday function's surplus-heat relay.
    EXPECT_EQ(Get("Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Relais1_Funktion"), 18) << s.nr;
    // The scheme's functions without their channel are reported until one is assigned.
    EXPECT_EQ(Presets_OffeneKanaele(s.nr) != 0, mitOffenen.count(s.nr) != 0) << s.nr;
  }
  EXPECT_EQ(mitOffenen, (std::set<int>{3, 10, 12, 16, 17, 18, 22, 25, 27}));
}

TEST_F(Presets, OtherNumbersWriteNothing) {
  for (int nr : {0, 28, 210, 223, 101, -1, 9999}) {
    Presets_Apply(10101, nr, 0);
    EXPECT_EQ(std::memcmp(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE), 0) << nr;
  }
  // The presets of the current solar system (after a factory reset) name no scheme.
  Presets_ApplyAktuellesSystem();
  EXPECT_EQ(std::memcmp(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE), 0);
}

TEST_F(Presets, TheCompleteLists) {
  Presets_ApplySystem(0, 1, 0);
  const std::map<std::string, int32_t> schema1 = {
      {"Relais_Regler_R1_MinDrehzahl", 100}, {"Ausgang_Regler_A1_ODrehzahl", 1},
      {"Ausgang_Regler_A1_MinDrehzahl", 20}, {"Aktor1_Funktion", 4}, {"Aktor1_RelaisNr", 1}, {"Aktor1_AusgangNr", 1},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Relais1_Funktion", 18}};
  NurDiese(schema1);

  Presets_ApplySystem(0, 2, 0);
  auto schema2 = schema1;
  schema2.insert({{"Relais_Regler_R3_MinDrehzahl", 100}, {"Aktor2_Funktion", 280}, {"Aktor2_RelaisNr", 3},
                  {"Aktor2_AusgangNr", 2}, {"Anlage_Wf1_Type", 5}, {"Anlage_Wf1_Nr", 1},
                  {"Anlage_Wf1_Sensor1_Nr", 3}, {"Anlage_Wf1_Sensor2_Nr", 4}, {"Anlage_Wf1_Relais1_Nr", 2},
                  {"Anlage_Wf1_Relais1_Funktion", 280}});
  NurDiese(schema2);

  Presets_ApplySystem(0, 4, 0);
  NurDiese({{"Relais_Regler_R1_MinDrehzahl", 100}, {"Relais_Regler_R2_ODrehzahl", 1},
            {"Ausgang_Regler_A1_ODrehzahl", 1}, {"Ausgang_Regler_A1_MinDrehzahl", 20}, {"Aktor1_Funktion", 4},
            {"Aktor1_RelaisNr", 1}, {"Aktor1_AusgangNr", 1}, {"Aktor6_Funktion", 520}, {"Aktor6_RelaisNr", 2},
            {"Solar_SystemId", 10201}, {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Relais1_Funktion", 18},
            {"Solar_Funktionskontrolle_SpeicherMaximal_SpeicherMaske", 3}});

  Presets_ApplySystem(0, 211, 0);
  NurDiese({{"Relais_Regler_R1_MinDrehzahl", 100}, {"Relais_Regler_R1_OBlockierschutz", 1},
            {"Relais_Regler_R4_MinDrehzahl", 100}, {"Ausgang_Regler_A1_ODrehzahl", 1},
            {"Ausgang_Regler_A1_MinDrehzahl", 20}, {"Ausgang_Regler_A1_OBlockierschutz", 1},
            {"Aktor1_Funktion", 4}, {"Aktor1_RelaisNr", 1}, {"Aktor1_AusgangNr", 1}, {"Aktor2_Funktion", 283},
            {"Aktor2_RelaisNr", 4}, {"Solar_Sp1_Tsoll_C", 600}, {"Solar_Sp1_Tsoll_F", 1400},
            {"Solar_Sp1_Tmax_C", 750}, {"Solar_Sp1_Tmax_F", 1680},
            {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Relais1_Funktion", 18}, {"Anlage_Wf1_Type", 8},
            {"Anlage_Wf1_Nr", 1}, {"Anlage_Wf1_Sensor1_Nr", 3}, {"Anlage_Wf1_Sensor2_Nr", 6},
            {"Anlage_Wf1_Relais1_Nr", 2}, {"Anlage_Wf1_Relais1_Funktion", 283}});
}

TEST_F(Presets, AnUnboundFunctionIsReportedUntilAChannelIsAssigned) {
  Values_SetRawById(ValueId_Schema, 3);
  Presets_ApplySystem(0, 3, 0);
  EXPECT_EQ(Presets_OffeneKanaele(3), 1);
  EXPECT_EQ(Presets_OffeneKanaele(4), 0);  // another scheme's list is not this installation's
  Set("Aktor2_RelaisNr", 4);
  EXPECT_EQ(Presets_OffeneKanaele(3), 0);
  Set("Aktor2_RelaisNr", 0);
  Set("Aktor2_Funktion", 0);  // the function given up: nothing left to drive
  EXPECT_EQ(Presets_OffeneKanaele(3), 0);

  // The message summary shows it as a configuration fault, current and
  // unacknowledged.
  Presets_ApplySystem(0, 16, 0);
  Values_SetRawById(ValueId_Schema, 16);
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  // The core keeps the fault of an unusable solar system number from the last
  // time it read one (an earlier test may have left one): read this
  // installation's, so the summary holds the unbound function alone.
  Anlage_GetGueltigeSystemId(Regelung_GetUmgebung());
  Regelung_Meldungen(Regelung_GetUmgebung());
  EXPECT_NE(static_cast<uint32_t>(Values_GetById(ValueId_Error_AktuelleFehlerMaske)) & MELDUNG_KONFIGURATION, 0u);
  EXPECT_NE(static_cast<uint32_t>(Values_GetById(ValueId_Error_UnquittierteFehlerMaske)) & MELDUNG_KONFIGURATION, 0u);
  Set("Aktor3_AusgangNr", 2);
  Regelung_Meldungen(Regelung_GetUmgebung());
  EXPECT_EQ(static_cast<uint32_t>(Values_GetById(ValueId_Error_AktuelleFehlerMaske)) & MELDUNG_KONFIGURATION, 0u);
}

TEST_F(Presets, TheVariantFlagsChooseThePresets) {
  // QVZN: by scheme id, Solar_SystemId 1 in every case.
  Mit(&VariantDescriptor::qvzn);
  for (int nr : {110, 501, 0}) {
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
    Presets_Apply(10101, nr, 0);
    EXPECT_EQ(Values_GetById(ValueId_Solar_SystemId), 1) << nr;
    Values_SetRawById(ValueId_Solar_SystemId, Get("Solar_SystemId") == 1 ? 10101 : 0);
    EXPECT_EQ(std::memcmp(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE), 0) << nr;
  }
  std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
  Presets_Apply(0, 101, 0);
  std::map<std::string, int32_t> schema101 = {
      {"Relais_Regler_R1_ODrehzahl", 1}, {"Relais_Regler_R2_ODrehzahl", 1}, {"Relais_Regler_R3_ODrehzahl", 1},
      {"Aktor1_Funktion", 295}, {"Aktor1_RelaisNr", 1}, {"Aktor2_Funktion", 297}, {"Aktor2_RelaisNr", 2},
      {"Aktor3_Funktion", 298}, {"Aktor3_RelaisNr", 3}, {"Solar_SystemId", 1},
      {"Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Relais1_Funktion", 18},
      {"Solar_Funktionskontrolle_SpeicherMaximal_SpeicherMaske", 0}, {"Heizung_Heizkreis1_Type", 1},
      {"Heizung_Heizkreis1_Nr", 1}, {"Heizung_Heizkreis1_Relais1_Nr", 1}, {"Heizung_Heizkreis1_Relais1_Funktion", 295},
      {"Heizung_Heizkreis1_Relais2_Nr", 2}, {"Heizung_Heizkreis1_Relais2_Funktion", 297},
      {"Heizung_Heizkreis1_Relais3_Nr", 3}, {"Heizung_Heizkreis1_Relais3_Funktion", 298},
      {"Heizung_Heizkreis1_Relais5_Funktion", 300}, {"Heizung_Heizkreis1_Relais6_Funktion", 299},
      {"Heizung_Heizkreis1_Sensor1_Nr", 2}, {"Heizung_Heizkreis1_Sensor2_Nr", 1},
      {"Heizung_Heizkreis1_Kuehlung_Relais1_Funktion", 306},
      {"Heizung_Heizkreis1_Kuehlung_Taupunkt_Relais1_Funktion", 307}};
  for (int k = 1; k <= 5; ++k)
    schema101["Heizung_Heizkreis1_Raumthermostat" + std::to_string(k) + "_Relais1_Funktion"] = 300 + k;
  NurDiese(schema101);
  // Four circuits: circuit 4 on relays 10 to 12 with functions 4 * 256 + n.
  Presets_Apply(0, 409, 0);
  EXPECT_EQ(Get("Heizung_Heizkreis4_Type"), 1);
  EXPECT_EQ(Get("Heizung_Heizkreis4_Relais3_Funktion"), 4 * 256 + 42);
  EXPECT_EQ(Aktor(12).Funktion, 4 * 256 + 42);
  EXPECT_EQ(Aktor(12).RelaisNr, 12);

  // The further partner: both unit variants as given, not converted.
  Variant_SetDescriptor(nullptr);
  Mit(&VariantDescriptor::weitererPartner);
  std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
  Presets_Apply(10101, 4, 0);
  std::map<std::string, int32_t> partner = {
      {"Solar_Kol1_Tnot_C", 1150}, {"Solar_Kol1_Tnot_F", 2360}, {"Solar_Kol2_Tnot_C", 1150},
      {"Solar_Kol2_Tnot_F", 2360}, {"Solar_Sp1_Tsoll_C", 600},  {"Solar_Sp1_Tsoll_F", 1440},
      {"Solar_Sp1_Tmax_C", 800},   {"Solar_Sp1_Tmax_F", 1800}};
  for (int n = 1; n <= 5; ++n) {
    const std::string sp = "Solar_Sp" + std::to_string(n) + "_";
    partner[sp + "dTein_K"] = 40;
    partner[sp + "dTein_R"] = 80;
    partner[sp + "dTaus_K"] = 20;
    partner[sp + "dTaus_R"] = 40;
  }
  NurDiese(partner);  // and not the base presets
}

TEST_F(Presets, ThePbPresetsCreateHeatingCircuitOneOnce) {
  Mit(&VariantDescriptor::calvantisPb);
  Presets_Apply(10101, 0, 0);
  EXPECT_EQ(Get("Sensor_Regler_S15_Type"), 8);
  EXPECT_EQ(Get("Anlage_WTUmwaelzpumpe_Aktiviert_Modus"), 1);
  EXPECT_EQ(Get("Anlage_WTUmwaelzpumpe_SensorSchalter_Nr"), 15);
  EXPECT_EQ(Get("Anlage_WTUmwaelzpumpe_Relais_Funktion"), 64);
  const int pumpe = Get("Anlage_WTUmwaelzpumpe_Relais_Nr");
  ASSERT_GT(pumpe, 0);
  EXPECT_EQ(Aktor(pumpe).Funktion, 64);
  EXPECT_EQ(Aktor(pumpe).RelaisNr, 12);
  EXPECT_EQ(Aktor(pumpe).AusgangNr, 4);
  EXPECT_EQ(Get("Relais_Regler_R12_ODrehzahl"), 0);
  EXPECT_EQ(Get("Relais_Regler_R12_MinDrehzahl"), 100);
  EXPECT_EQ(Get("Heizung_Heizkreis1_Type"), 1);
  const int hkPumpe = Get("Heizung_Heizkreis1_Relais1_Nr");
  EXPECT_EQ(Aktor(hkPumpe).Funktion, 295);
  EXPECT_EQ(Aktor(hkPumpe).RelaisNr, 4);
  EXPECT_EQ(Aktor(Get("Heizung_Heizkreis1_Relais3_Nr")).RelaisNr, 6);
  EXPECT_EQ(Get("Heizung_Heizkreis1_Sensor1_Nr"), 8);
  EXPECT_EQ(Get("Heizung_Heizkreis1_Raumthermostat5_Relais1_Funktion"), 305);
  EXPECT_EQ(Get("Relais_Regler_R5_MinDrehzahl"), 100);

  const std::map<std::string, int32_t> heizkreis = {
      {"Heizung_Heizkreis1_Nr", 1}, {"Heizung_Heizkreis1_Relais1_Funktion", 295},
      {"Heizung_Heizkreis1_Relais2_Funktion", 297}, {"Heizung_Heizkreis1_Relais3_Funktion", 298},
      {"Heizung_Heizkreis1_Relais5_Funktion", 300}, {"Heizung_Heizkreis1_Relais6_Funktion", 299},
      {"Heizung_Heizkreis1_Kuehlung_Relais1_Funktion", 306},
      {"Heizung_Heizkreis1_Kuehlung_Taupunkt_Relais1_Funktion", 307}, {"Heizung_Heizkreis1_Sensor2_Nr", 9}};
  for (const auto& [name, wert] : heizkreis) EXPECT_EQ(Get(name), wert) << name;
  for (int k = 1; k <= 5; ++k)
    EXPECT_EQ(Get("Heizung_Heizkreis1_Raumthermostat" + std::to_string(k) + "_Relais1_Funktion"), 300 + k) << k;
  EXPECT_EQ(Aktor(Get("Heizung_Heizkreis1_Relais2_Nr")).RelaisNr, 5);
  // Each of the circuit's actuators carries the function it was assigned for.
  EXPECT_EQ(Aktor(Get("Heizung_Heizkreis1_Relais2_Nr")).Funktion, 297);
  EXPECT_EQ(Aktor(Get("Heizung_Heizkreis1_Relais3_Nr")).Funktion, 298);
  // Relays 4 to 6 at a fixed 100 %, though a first assignment set the speed option of 4 and 6.
  for (int r = 4; r <= 6; ++r) {
    EXPECT_EQ(Get("Relais_Regler_R" + std::to_string(r) + "_ODrehzahl"), 0) << r;
    EXPECT_EQ(Get("Relais_Regler_R" + std::to_string(r) + "_MinDrehzahl"), 100) << r;
  }

  // A second call leaves the circuit as the installer changed it.
  Set("Heizung_Heizkreis1_Sensor1_Nr", 3);
  Presets_Apply(10101, 0, 0);
  EXPECT_EQ(Get("Heizung_Heizkreis1_Sensor1_Nr"), 3);
  EXPECT_EQ(Get("Relais_Regler_R12_ODrehzahl"), 0);  // fixed speed, now from the list alone
  // Other systems get the pump only.
  std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
  Presets_Apply(10201, 0, 0);
  EXPECT_EQ(Get("Anlage_WTUmwaelzpumpe_Aktiviert_Modus"), 1);
  EXPECT_EQ(Get("Heizung_Heizkreis1_Type"), 0);
  // System 20102 gets the circuit as 10101 does.
  std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
  Presets_Apply(20102, 0, 0);
  EXPECT_EQ(Get("Heizung_Heizkreis1_Type"), 1);
  // The presets of the current solar system (after a factory reset) take its number.
  for (int32_t system : {20102, 10201}) {
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
    Values_SetRawById(ValueId_Solar_SystemId, system);
    Presets_ApplyAktuellesSystem();
    EXPECT_EQ(Get("Heizung_Heizkreis1_Type"), system == 20102 ? 1 : 0) << system;
  }
  // The PB presets come before those of the QVZN scheme.
  std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
  Mit(&VariantDescriptor::qvzn);
  Presets_Apply(10201, 101, 0);
  EXPECT_EQ(Get("Anlage_WTUmwaelzpumpe_Aktiviert_Modus"), 1);
  EXPECT_EQ(Get("Heizung_Heizkreis1_Type"), 0);
}

// Every owner's actuator reference names a record that holds a function, and
// where the owner keeps its function beside the reference, the record holds
// that same function: in every base scheme and every QVZN scheme.
// The relays a preset gives a system optional function carry the kinds its
// type drives them by, in its order (a mixer closes through its first relay
// and opens through its second: "Mischer zu" then "Mischer auf", of the
// mixer's own kinds or of return mixing's), so the relay menu names what each
// relay does.
TEST_F(Presets, AnOptionalFunctionsRelaysCarryTheKindsItsTypeDrivesThemBy) {
  const std::map<int, std::vector<std::set<int>>> arten = {
      {1, {{19}}}, {2, {{21, 31}, {20, 30}}}, {3, {{22}}}, {4, {{23}}}, {5, {{24}}}, {6, {{25}, {62}, {63}}},
      {8, {{27}}}, {9, {{28}}}, {10, {{29}}}, {11, {{30}, {31}}}};
  int gesehen = 0;
  auto pruefe = [&](int schema) {
    for (int slot = 1; slot <= 16; ++slot) {
      const std::string wf = "Anlage_Wf" + std::to_string(slot) + "_";
      const int32_t typ = Get(wf + "Type");
      if (typ == 0) continue;
      ++gesehen;
      const auto it = arten.find(typ);
      ASSERT_NE(it, arten.end()) << "scheme " << schema << " slot " << slot << " type " << typ;
      for (size_t k = 0; k < 3; ++k) {
        const std::string relais = wf + "Relais" + std::to_string(k + 1) + "_";
        const int32_t funktion = Get(relais + "Funktion");
        if (k >= it->second.size()) {
          EXPECT_EQ(funktion, 0) << "scheme " << schema << " " << relais;
          continue;
        }
        if (funktion == 0) continue;
        EXPECT_EQ(it->second[k].count(funktion & 0xFF), 1u) << "scheme " << schema << " " << relais << "Funktion "
                                                             << funktion << " for type " << typ;
        EXPECT_EQ(Aktor(Get(relais + "Nr")).Funktion, funktion) << "scheme " << schema << " " << relais;
      }
    }
  };
  for (const Schema& s : kSchemata) {
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
    Presets_Apply(10101, s.nr, 0);
    pruefe(s.nr);
  }
  Mit(&VariantDescriptor::qvzn);
  for (int h = 1; h <= 4; ++h) {
    for (int d = 1; d <= 9; ++d) {
      std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
      Presets_Apply(0, h * 100 + d, 0);
      pruefe(h * 100 + d);
    }
  }
  EXPECT_GE(gesehen, 10);
}

TEST_F(Presets, OwnersNameTheRecordsHoldingTheirFunctions) {
  struct Referenz {
    ValueId nr, funktion;
    std::string name;
  };
  std::vector<Referenz> referenzen;
  for (uint32_t i = 0; i < Values_GetCount(); ++i) {
    const ValueId id = Values_GetIdAt(i);
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->print != Values_TemplateText_AktorNr) continue;
    std::string name = Values_GetName(id);
    const std::string funktion = name.substr(0, name.size() - 2) + "Funktion";  // "..._Nr" -> "..._Funktion"
    referenzen.push_back({id, Values_FindIdByName(funktion.c_str()), name});
  }
  ASSERT_GT(referenzen.size(), 100u);
  auto pruefe = [&](int schema) {
    int gebunden = 0;
    for (const Referenz& r : referenzen) {
      const int32_t n = Values_GetById(r.nr);
      if (n == 0) continue;
      ++gebunden;
      const auto gehalten = static_cast<uint16_t>(Aktor(n).Funktion);
      EXPECT_NE(gehalten, 0) << "scheme " << schema << " " << r.name << " " << n;
      const int32_t eigene = r.funktion != 0 ? Values_GetById(r.funktion) : 0;
      if (eigene != 0) {
        EXPECT_EQ(gehalten, eigene) << "scheme " << schema << " " << r.name << " " << n;
      }
    }
    return gebunden;
  };
  // A heating circuit k's relays carry functions k * 256 + n of its own (those it is given).
  auto heizkreise = [](int schema) {
    const int n[] = {39, 41, 42, 44, 43, 45, 46, 47, 48, 49, 50, 51};
    const char* relais[] = {"Relais1", "Relais2", "Relais3", "Relais5", "Relais6",
                            "Raumthermostat1_Relais1", "Raumthermostat2_Relais1", "Raumthermostat3_Relais1",
                            "Raumthermostat4_Relais1", "Raumthermostat5_Relais1", "Kuehlung_Relais1",
                            "Kuehlung_Taupunkt_Relais1"};
    for (int k = 1; k <= 7; ++k) {
      const std::string hk = "Heizung_Heizkreis" + std::to_string(k) + "_";
      if (Get(hk + "Type") == 0) continue;
      for (int i = 0; i < 12; ++i) {
        const int32_t funktion = Get(hk + relais[i] + "_Funktion");
        if (funktion != 0) {
          EXPECT_EQ(funktion, k * 256 + n[i]) << "scheme " << schema << " " << hk << relais[i];
        }
      }
    }
  };
  int mitReferenzen = 0;
  for (const Schema& s : kSchemata) {
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
    Presets_Apply(10101, s.nr, 0);
    if (pruefe(s.nr) != 0) ++mitReferenzen;
    heizkreise(s.nr);
  }
  EXPECT_GE(mitReferenzen, 20);
  Mit(&VariantDescriptor::qvzn);
  for (int h = 1; h <= 4; ++h) {
    for (int d = 1; d <= 9; ++d) {
      std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
      Presets_Apply(0, h * 100 + d, 0);
      EXPECT_GE(pruefe(h * 100 + d), 3 * h) << h * 100 + d;
      heizkreise(h * 100 + d);
    }
  }
}

// What the last digit of a QVZN scheme adds, and the circuits of its hundreds
// digit with their sensors and relays.
TEST_F(Presets, QvznSchemesAddByTheirLastDigit) {
  Mit(&VariantDescriptor::qvzn);
  struct Aktor16 {
    int funktion, relais;
  };
  struct Fall {
    int d;
    int anforderung;   // Heizung_RelaisAnforderung1_Aktiviert_Modus
    int kesselschutz;  // its boiler-protection sensor
    int wfTyp;         // Anlage_Wf1_Type
    int heizWfTyp;     // Heizung_Wf1_Type
    bool hk5, vorrang;
    Aktor16 aktor16;
  };
  const Fall faelle[] = {
      {1, 0, 0, 0, 0, false, false, {0, 0}},
      {2, 1, 6, 0, 0, false, true, {0, 0}},
      {3, 1, 6, 1, 0, false, true, {0x0113, 19}},
      {4, 1, 7, 0, 2, false, false, {0x0123, 15}},
      {5, 1, 6, 0, 2, false, true, {0x0123, 19}},
      {6, 0, 0, 0, 0, true, false, {0x0527, 13}},
      {7, 1, 6, 0, 0, true, true, {0x0527, 13}},
      {8, 0, 0, 6, 0, false, false, {0x0119, 13}},
      {9, 1, 6, 6, 0, false, true, {0x0119, 19}},
  };
  for (int h : {1, 4}) {
    for (const Fall& f : faelle) {
      const int nr = h * 100 + f.d;
      SCOPED_TRACE(nr);
      std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
      Presets_Apply(0, nr, 0);
      EXPECT_EQ(Get("Heizung_RelaisAnforderung1_Aktiviert_Modus"), f.anforderung);
      EXPECT_EQ(Get("Heizung_RelaisAnforderung1_Kesselschutz_Sensor1_Nr"), f.kesselschutz);
      if (f.anforderung != 0) {
        EXPECT_EQ(Get("Heizung_RelaisAnforderung1_Relais1_Nr"), 14);
        if (f.kesselschutz == 6) {
          EXPECT_EQ(Get("Heizung_RelaisAnforderung1_Ausgang1_Nr"), 14);
        }
        EXPECT_EQ(Aktor(13).Funktion, 0x0138);
        EXPECT_EQ(Aktor(13).RelaisNr, 14);
      }
      EXPECT_EQ(Get("Anlage_Wf1_Type"), f.wfTyp);
      EXPECT_EQ(Get("Heizung_Wf1_Type"), f.heizWfTyp);
      EXPECT_EQ(Get("Heizung_Heizkreis5_Type"), f.hk5 ? 1 : 0);
      EXPECT_EQ(static_cast<uint16_t>(Aktor(16).Funktion), f.aktor16.funktion);
      EXPECT_EQ(Aktor(16).RelaisNr, f.aktor16.relais);
      if (f.d == 3) {
        EXPECT_EQ(Get("Anlage_Wf1_Bezugsrelais1_Nr"), 14);
      }
      if (f.d == 8 || f.d == 9) {
        EXPECT_EQ(Get("Anlage_Wf1_Sensor1_Nr"), 8);
        EXPECT_EQ(Get("Anlage_Wf1_Sensor2_Nr"), 9);
      }
      for (int k = 1; k <= 4; ++k) {
        const std::string hk = "Heizung_Heizkreis" + std::to_string(k);
        const bool da = k <= h;
        EXPECT_EQ(Get(hk + "_Type"), da ? 1 : 0) << k;
        EXPECT_EQ(Get(hk + "_Sensor1_Nr"), da ? k + 1 : 0) << k;
        EXPECT_EQ(Get(hk + "_Sensor2_Nr"), da ? 1 : 0) << k;
        EXPECT_EQ(Get(hk + "_ONachheizung"), da && f.vorrang ? 1 : 0) << k;
        EXPECT_EQ(Get(hk + "_OBwVorrang"), da && f.vorrang ? 1 : 0) << k;
        for (int i = 1; i <= 3; ++i) {
          const int relais = 3 * k - 3 + i;
          EXPECT_EQ(Get("Relais_Regler_R" + std::to_string(relais) + "_ODrehzahl"), da ? 1 : 0) << relais;
        }
      }
    }
  }
}

struct SchemaWechsel : Presets {
  void SetUp() override {
    Presets::SetUp();
    fake::Host().autoAdvance = 1;
    Regelung_Initialize();
  }
};

TEST_F(SchemaWechsel, ChoosingASchemeLoadsItsWholeConfigurationAndKeepsLanguageAndCode) {
  Values_SetRawById(ValueId_Language, 1);
  Values_SetRawById(ValueId_Bedienercode, 594);
  Set("Relais_Regler_R5_MinDrehzahl", 55);  // an earlier setting: gone with the reset
  StoreRequestLog::Entries().clear();
  Values_SetById(ValueId_Schema, 4);
  EXPECT_EQ(Values_GetById(ValueId_Schema), 4);
  EXPECT_EQ(Values_GetById(ValueId_Solar_SystemId), 10201);
  EXPECT_EQ(Aktor(6).Funktion, 520);
  EXPECT_EQ(Aktor(6).RelaisNr, 2);
  EXPECT_EQ(Get("Relais_Regler_R5_MinDrehzahl"), 30);
  EXPECT_EQ(Values_GetById(ValueId_Language), 1);
  EXPECT_EQ(Values_GetById(ValueId_Bedienercode), 594);
  EXPECT_EQ(Persistents_IsLocked(), 0);
  EXPECT_FALSE(StoreRequestLog::Writes().empty());  // block A written

  // A code that grants nothing is not kept.
  Values_SetRawById(ValueId_Bedienercode, 1234);
  Values_SetById(ValueId_Schema, 211);
  EXPECT_EQ(Values_GetById(ValueId_Bedienercode), 0);
  EXPECT_EQ(Aktor(2).Funktion, 283);
  EXPECT_EQ(Aktor(6).Funktion, 0);  // the former scheme's actuator is gone

  // While a lock slot is held the number is only stored.
  uint8_t handle = 0;
  Persistents_LockSlot(&handle);
  Values_SetById(ValueId_Schema, 4);
  EXPECT_EQ(Aktor(6).Funktion, 0);
  Persistents_UnlockSlot(&handle);
}

// The functions a scheme sets up keep its actuator records: none of them ages
// out over the rebuilds that follow the choice.
TEST_F(SchemaWechsel, EverySchemesActuatorsAreKeptByTheFunctionsItSetsUp) {
  Umgebung* env = Regelung_GetUmgebung();
  for (const Schema& s : kSchemata) {
    SCOPED_TRACE(s.nr);
    Values_SetById(ValueId_Schema, s.nr);
    ASSERT_EQ(Values_GetById(ValueId_Schema), s.nr);
    std::map<int, int> vorher;
    for (int n = 1; n <= AKTOR_ANZAHL; ++n)
      if (Aktor(n).Funktion != 0) vorher[n] = static_cast<uint16_t>(Aktor(n).Funktion);
    ASSERT_FALSE(vorher.empty());
    for (int i = 0; i <= AKTOR_MAX_ALTER + 1; ++i) Anlage_Reconfigure(env, 1);
    std::map<int, int> nachher;
    for (int n = 1; n <= AKTOR_ANZAHL; ++n)
      if (Aktor(n).Funktion != 0) nachher[n] = static_cast<uint16_t>(Aktor(n).Funktion);
    EXPECT_EQ(nachher, vorher);
  }
}

// A signal output whose speed option a scheme sets runs at no less than 20 %.
TEST_F(Presets, ASignalOutputAPresetDrivesBySpeedGetsItsMinimum) {
  int gesehen = 0;
  for (const Schema& s : kSchemata) {
    std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
    Presets_Apply(10101, s.nr, 0);
    for (int o = 1; o <= 2; ++o) {
      const std::string a = "Ausgang_Regler_A" + std::to_string(o) + "_";
      if (Get(a + "ODrehzahl") == 0) continue;
      ++gesehen;
      EXPECT_EQ(Get(a + "MinDrehzahl"), 20) << "scheme " << s.nr << " output " << o;
    }
  }
  EXPECT_GT(gesehen, 39);
}

}  // namespace
