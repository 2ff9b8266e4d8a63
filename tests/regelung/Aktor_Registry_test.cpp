// The actuator registry: assignment, the owners' refresh, ageing with the
// release that restores the channels' settings, and the state queries.
#include "regelung/Aktor_Registry.h"

#include <gtest/gtest.h>

#include "Persistents_Blocks.h"
#include "Persistents_Store.h"
#include "RegelungTestUmgebung.h"
#include "Values_Directory.h"
#include "fake/FakeStorageArea.h"
#include "values/Persistents_StoreLayout.h"

namespace {

using regelungtest::AktorA;
using regelungtest::AktorLive;
using regelungtest::AusgangA;
using regelungtest::AusgangLive;
using regelungtest::RelaisA;
using regelungtest::RelaisLive;

constexpr uint16_t F = (2 << 8) | 19;
constexpr uint16_t G = (1 << 8) | 7;

class AktorRegistry : public regelungtest::Fixture {
 protected:
  void SetUp() override {
    regelungtest::Fixture::SetUp();
    for (int r = 1; r <= 45; ++r) Tcc_DefiniereRelais(env, (int8_t)r, r <= 44 ? 1 : 2);
  }
  static void Belege(int n, uint16_t funktion, int8_t relais = 0, int8_t ausgang = 0) {
    AktorA(n)->Funktion = (int16_t)funktion;
    AktorA(n)->RelaisNr = relais;
    AktorA(n)->AusgangNr = ausgang;
  }
  static bool RelaisDrehzahl(int r) { return (RelaisA(r)->Optionen & Relais_ODrehzahl_Bit) != 0; }
  static bool AusgangDrehzahl(int a) { return (AusgangA(a)->Optionen & Ausgang_ODrehzahl_Bit) != 0; }
};

TEST_F(AktorRegistry, AFirstAssignmentInitialisesSpeedControlAndAnExistingOneKeepsIt) {
  EXPECT_EQ(Aktor_Assign(env, F, 3, 0), 1);
  EXPECT_EQ((uint16_t)AktorA(1)->Funktion, F);
  EXPECT_EQ(AktorA(1)->RelaisNr, 3);
  EXPECT_TRUE(RelaisDrehzahl(3));
  EXPECT_EQ(Tcc_GetRelaisByFunktion(env, F), 3);  // declared for the block being updated
  EXPECT_FALSE(StoreRequestLog::Writes().empty());

  // The function already holds record 7: the same record, the user's speed
  // settings of the new relay untouched.
  Belege(1, 0);
  Belege(7, F, 3);
  AktorLive(7)->Alter = 2;
  EXPECT_EQ(Aktor_Assign(env, F, 4, 0), 7);
  EXPECT_EQ(AktorA(7)->RelaisNr, 4);
  EXPECT_EQ(AktorLive(7)->Alter, 0);
  EXPECT_FALSE(RelaisDrehzahl(4));
  // Nor of a signal output it takes on.
  AusgangA(2)->Optionen = 0;
  EXPECT_EQ(Aktor_Assign(env, F, 4, 2), 7);
  EXPECT_FALSE(AusgangDrehzahl(2));
  EXPECT_EQ(Aktor_Assign(env, 0, 4, 0), 0);  // function 0 is no function
  // The first relay and the first signal output are channels like any other.
  EXPECT_EQ(Aktor_Assign(env, G, 1, 1), 1);
  EXPECT_EQ(Tcc_GetRelaisByFunktion(env, G), 1);
  EXPECT_EQ(Tcc_GetAusgangByFunktion(env, G), 1);
}

TEST_F(AktorRegistry, SpeedControlFollowsTheChannelsOfAFirstAssignment) {
  struct Fall {
    int8_t relais, ausgang;
    bool relaisDrehzahl;
  } faelle[] = {{1, 0, true},   {3, 0, true},   {5, 0, false},  {19, 0, false}, {24, 0, false}, {29, 0, false},
                {34, 0, false}, {39, 0, false}, {14, 0, true},  {45, 0, true},  {3, 1, false},  {1, 1, false},
                {45, 4, false}, {14, 2, false}};
  for (const Fall& f : faelle) {
    Neustart();
    RelaisA(f.relais)->Optionen = f.relaisDrehzahl ? 0 : Relais_ODrehzahl_Bit;
    ASSERT_EQ(Aktor_Assign(nullptr, F, f.relais, f.ausgang), 1);
    EXPECT_EQ(RelaisDrehzahl(f.relais), f.relaisDrehzahl) << (int)f.relais << "/" << (int)f.ausgang;
    if (f.ausgang != 0) {
      EXPECT_TRUE(AusgangDrehzahl(f.ausgang));
      EXPECT_EQ(AktorA(1)->AusgangNr, f.ausgang);
    }
  }
}

TEST_F(AktorRegistry, OnlyTheFirstSixtyRecordsAreHandedOut) {
  for (int n = 1; n <= 60; ++n) Belege(n, (uint16_t)((n << 8) | 1));
  EXPECT_EQ(Aktor_CountFree(), 0);
  EXPECT_EQ(Aktor_Assign(env, F, 3, 0), 0);
  for (int n = 61; n <= 100; ++n) EXPECT_EQ(AktorA(n)->Funktion, 0) << n;
  // Record 60 is the last one handed out and found.
  Belege(60, 0);
  EXPECT_EQ(Aktor_Assign(env, F, 3, 0), 60);
  EXPECT_EQ(Aktor_FindByFunktion(F), 60);
  Belege(60, (uint16_t)((60 << 8) | 1));
  // Record 5 free and record 9 holding the function: record 9.
  Belege(5, 0);
  Belege(9, F);
  EXPECT_EQ(Aktor_CountFree(), 1);
  EXPECT_EQ(Aktor_Assign(env, F, 3, 0), 9);
  EXPECT_EQ(Aktor_FindByFunktion(F), 9);
  EXPECT_EQ(Aktor_FindByFunktion(0), 0);  // 0 marks a free record, it is no function
  // A function held by record 61 is not found and not reused.
  Belege(9, G);
  Belege(61, F, 2);
  EXPECT_EQ(Aktor_FindByFunktion(F), 0);
  EXPECT_EQ(Aktor_Assign(env, F, 3, 0), 5);
  EXPECT_EQ(Aktor_GetCountMax(), 100);
  EXPECT_EQ(Aktor_GetRecord(0), nullptr);
  EXPECT_EQ(Aktor_GetRecord(1), Aktor_DescriptorOf(1));
  EXPECT_EQ(Aktor_GetRecord(100), Aktor_DescriptorOf(100));
  EXPECT_NE(Aktor_GetRecord(100), nullptr);
  EXPECT_EQ(Aktor_GetRecord(101), nullptr);
}

// The owners declare their channels in every reconfiguration pass: with the
// framework's function tables full the record still stands, its channels stay
// undeclared, and no error is reported pass after pass.
TEST_F(AktorRegistry, AFullFunctionTableLeavesTheChannelsUndeclaredWithoutAReport) {
  for (int i = 0; i < TCC_MAX_RELAISFUNKTIONEN; ++i)
    ASSERT_NE(Tcc_DefiniereRelaisFunktion(env, (int8_t)(i % 44 + 1), 99, (uint8_t)(i + 1)), 0);
  for (int i = 0; i < TCC_MAX_AUSGANGSFUNKTIONEN; ++i)
    ASSERT_NE(Tcc_DefiniereAusgangsFunktion(env, (int8_t)(i + 1), 98, (uint8_t)(i + 1)), 0);
  fake::Host().printed.clear();
  EXPECT_EQ(Aktor_Assign(env, F, 45, 3), 1);
  EXPECT_EQ(AktorA(1)->RelaisNr, 45);
  EXPECT_EQ(AktorA(1)->AusgangNr, 3);
  uint8_t nr = 1;
  EXPECT_EQ(Aktor_BindOrRelease(env, 1, &nr, F), F);
  EXPECT_EQ(Tcc_GetRelaisByFunktion(env, F), 0);
  EXPECT_EQ(Tcc_GetAusgangByFunktion(env, F), 0);
  EXPECT_EQ(env->letzterFehler, 0);
  EXPECT_EQ(fake::Host().printed, "");
}

TEST_F(AktorRegistry, ThePresetFormWritesOnlyTheRelayAndDeclaresNothing) {
  EXPECT_EQ(Aktor_AssignRelaisPreset(env, F, 5), 1);
  EXPECT_TRUE(RelaisDrehzahl(5));  // no capability test here
  EXPECT_EQ(Tcc_GetRelaisByFunktion(env, F), 0);
  AktorA(1)->AusgangNr = 2;
  EXPECT_EQ(Aktor_AssignRelaisPreset(env, F, 6), 1);
  EXPECT_EQ(AktorA(1)->RelaisNr, 6);
  EXPECT_EQ(AktorA(1)->AusgangNr, 2);
  EXPECT_FALSE(RelaisDrehzahl(6));  // not a first assignment
  EXPECT_EQ(Aktor_AssignRelaisPreset(env, G, 1), 2);
  EXPECT_TRUE(RelaisDrehzahl(1));
}

TEST_F(AktorRegistry, AFreeRelayIsThePreferredOneOrTheFirstFreeBelow45) {
  // Only relay 45 is of type 2, and it is never picked by the search.
  const uint16_t k = (4 << 8) | 7;
  EXPECT_EQ(Aktor_AssignFreeRelais(env, k, 2, 0), 1);
  EXPECT_EQ(AktorA(1)->RelaisNr, 0);
  Belege(1, 0);
  EXPECT_EQ(Aktor_AssignFreeRelais(env, F, 1, 7), 1);
  EXPECT_EQ(AktorA(1)->RelaisNr, 7);
  // Relay 7 is used now: the first free one.
  EXPECT_EQ(Aktor_AssignFreeRelais(env, G, 1, 7), 2);
  EXPECT_EQ(AktorA(2)->RelaisNr, 1);
  // All of 1..43 used: relay 44 is the last one the search takes.
  for (int r = 1; r <= 43; ++r)
    if (!Tcc_GetRelaisFunktion(env, (uint8_t)r, nullptr, 0)) Tcc_DefiniereRelaisFunktion(env, (int8_t)r, 99, 1);
  const int letzte = Aktor_AssignFreeRelais(env, (5 << 8) | 7, 1, 0);
  ASSERT_NE(letzte, 0);
  EXPECT_EQ(AktorA(letzte)->RelaisNr, 44);
  // All of 1..44 used and only relay 45 free: the record gets no relay.
  for (int r = 1; r <= 44; ++r)
    if (!Tcc_GetRelaisFunktion(env, (uint8_t)r, nullptr, 0)) Tcc_DefiniereRelaisFunktion(env, (int8_t)r, 99, 1);
  const uint16_t h = (3 << 8) | 7;
  const int n = Aktor_AssignFreeRelais(env, h, 0, 0);
  ASSERT_NE(n, 0);
  EXPECT_EQ((uint16_t)AktorA(n)->Funktion, h);
  EXPECT_EQ(AktorA(n)->RelaisNr, 0);
  // Relay 45 is taken when asked for by name.
  EXPECT_EQ(Aktor_AssignFreeRelais(env, h, 2, 45), n);
  EXPECT_EQ(AktorA(n)->RelaisNr, 45);
}

TEST_F(AktorRegistry, AnUnrefreshedRecordIsReleasedOnTheFourthPassWithItsChannelsRestored) {
  ASSERT_EQ(Aktor_Assign(env, F, 14, 2), 1);
  *RelaisA(14) = RelaisTeilA{50, 80, 0, {0}, Relais_OAdapter_Bit | Relais_OInvertiert_Bit};
  *AusgangA(2) = AusgangTeilA{20, 90, 4, {0}, Ausgang_Profil_Bit};
  for (int8_t alter = 1; alter <= 3; ++alter) {
    Aktor_Age(env);
    EXPECT_EQ(AktorLive(1)->Alter, alter);
    EXPECT_EQ((uint16_t)AktorA(1)->Funktion, F);
  }
  Aktor_Age(env);
  EXPECT_EQ(AktorA(1)->Funktion, 0);
  EXPECT_EQ(AktorA(1)->RelaisNr, 0);
  EXPECT_EQ(AktorA(1)->AusgangNr, 0);
  const RelaisTeilA* r = RelaisA(14);
  EXPECT_EQ(r->MinDrehzahl, 100);  // relay 14's own default
  EXPECT_EQ(r->MaxDrehzahl, 100);
  EXPECT_EQ(r->Handbetrieb, 2);
  EXPECT_EQ(r->Optionen, 0);
  const AusgangTeilA* a = AusgangA(2);
  EXPECT_EQ(a->MinDrehzahl, 30);
  EXPECT_EQ(a->MaxDrehzahl, 100);
  EXPECT_EQ(a->Handbetrieb, 2);
  EXPECT_EQ(a->Optionen, 0);
}

TEST_F(AktorRegistry, ARefreshKeepsTheRecordAndASharedChannelKeepsItsSettings) {
  uint8_t nr = (uint8_t)Aktor_Assign(env, F, 40, 0);
  Belege(2, G, 40);
  RelaisA(40)->Handbetrieb = 4;
  for (int pass = 0; pass < 6; ++pass) {
    Aktor_Age(env);
    EXPECT_EQ(Aktor_BindOrRelease(env, 1, &nr, F), F);
  }
  EXPECT_EQ(AktorLive(1)->Alter, 0);
  EXPECT_EQ(AktorA(2)->Funktion, 0);  // nobody refreshed record 2
  EXPECT_EQ(RelaisA(40)->Handbetrieb, 4);  // record 1 still drives relay 40
  Aktor_Release(env, 1);
  EXPECT_EQ(RelaisA(40)->Handbetrieb, 2);  // the last user gone: factory settings
}

TEST_F(AktorRegistry, BindOrReleaseTouchesOnlyTheOwnersOwnRecord) {
  struct Fall {
    const char* name;
    uint8_t nr;
    uint16_t haelt;  // function held by the named record
    uint32_t aktiv;
    uint16_t ergebnis;
    uint16_t bleibt;  // function of the record afterwards
    uint8_t nrDanach;
    uint16_t funktion = F;  // the owner's function
  } faelle[] = {
      {"own, active", 3, F, 1, F, F, 3},
      {"own, inactive", 3, F, 0, F, 0, 0},
      {"stale, active", 3, G, 1, 0, G, 0},
      {"stale, inactive", 3, G, 0, 0, G, 0},
      {"free record", 3, 0, 1, 0, 0, 0},
      {"no record", 0, 0, 1, 0, 0, 0},
      {"record above 60", 61, F, 1, 0, F, 0},
      {"owner without function, free record", 3, 0, 1, 0, 0, 0, 0},
  };
  for (const Fall& f : faelle) {
    Neustart();
    Tcc_InitialisiereUmgebung(env, 1);
    Tcc_DefiniereRelais(env, 6, 1);
    const int n = f.nr != 0 ? f.nr : 3;
    Belege(n, f.haelt, 6, 2);
    AktorLive(n)->Alter = 2;
    RelaisA(6)->Handbetrieb = 0;
    uint8_t nr = f.nr;
    EXPECT_EQ(Aktor_BindOrRelease(env, f.aktiv, &nr, f.funktion), f.ergebnis) << f.name;
    EXPECT_EQ(nr, f.nrDanach) << f.name;
    EXPECT_EQ((uint16_t)AktorA(n)->Funktion, f.bleibt) << f.name;
    const bool erneuert = f.ergebnis != 0;
    EXPECT_EQ(AktorA(n)->RelaisNr, erneuert && !f.aktiv ? 0 : 6) << f.name;
    EXPECT_EQ(AktorA(n)->AusgangNr, erneuert && !f.aktiv ? 0 : 2) << f.name;
    EXPECT_EQ(RelaisA(6)->Handbetrieb, 0) << f.name;  // channel settings are never restored here
    EXPECT_EQ(AktorLive(n)->Alter, erneuert ? 0 : 2) << f.name;
    EXPECT_EQ(Tcc_GetRelaisByFunktion(env, F), f.aktiv && erneuert ? 6 : 0) << f.name;
    EXPECT_EQ(Tcc_GetAusgangByFunktion(env, F), f.aktiv && erneuert ? 2 : 0) << f.name;
  }
}

TEST_F(AktorRegistry, RecordsAboveSixtyAreTreatedAsUnassigned) {
  Belege(61, F, 3, 1);
  Belege(100, G, 4);
  RelaisA(3)->MinDrehzahl = 55;
  Aktor_Age(env);
  for (int n : {61, 100}) {
    EXPECT_EQ(AktorA(n)->Funktion, 0);
    EXPECT_EQ(AktorA(n)->RelaisNr, 0);
    EXPECT_EQ(AktorA(n)->AusgangNr, 0);
  }
  EXPECT_EQ(RelaisA(3)->MinDrehzahl, 55);  // a channel may serve a linked record too
  uint32_t hand = 9;
  EXPECT_EQ(Aktor_GetHandbetriebUndWert(61, &hand, nullptr), 0);
  EXPECT_EQ(hand, 0u);
}

TEST_F(AktorRegistry, MinimumSpeedIsSetOnBothChannelsAndReadFromTheSignalOutputFirst) {
  Belege(1, F, 3, 1);
  Belege(2, G, 4);
  Belege(3, (4 << 8) | 9, 0, 0);
  Belege(4, (5 << 8) | 9, 3, 7);  // a signal output without record
  Aktor_SetMinDrehzahl(1, 45);
  EXPECT_EQ(RelaisA(3)->MinDrehzahl, 45);
  EXPECT_EQ(AusgangA(1)->MinDrehzahl, 45);
  EXPECT_EQ(Aktor_GetMinDrehzahl(1), 45);
  RelaisA(3)->MinDrehzahl = 20;
  EXPECT_EQ(Aktor_GetMinDrehzahl(1), 45);  // the signal output answers
  RelaisA(4)->MinDrehzahl = 25;
  EXPECT_EQ(Aktor_GetMinDrehzahl(2), 25);
  EXPECT_EQ(Aktor_GetMinDrehzahl(3), 100);
  EXPECT_EQ(Aktor_GetMinDrehzahl(4), 100);
  Belege(5, (6 << 8) | 9, 46);  // a relay without record
  EXPECT_EQ(Aktor_GetMinDrehzahl(5), 100);
  EXPECT_EQ(Aktor_GetMinDrehzahl(0), 100);
  Aktor_SetMinDrehzahl(101, 10);  // nothing to set
  Belege(6, (7 << 8) | 9, 1);  // the first relay is a channel like any other
  Aktor_SetMinDrehzahl(6, 100);
  EXPECT_EQ(RelaisA(1)->MinDrehzahl, 100);
}

TEST_F(AktorRegistry, StateComesFromTheSignalOutputElseTheRelay) {
  Belege(1, F, 3, 1);
  Belege(2, G, 4);
  Belege(3, (3 << 8) | 9, 4, 9);
  Belege(4, (4 << 8) | 9, 46);
  AusgangA(1)->Optionen = Ausgang_ODrehzahl_Bit;
  AusgangA(1)->Handbetrieb = 3;
  AusgangLive(1)->Wert = 42;
  RelaisA(4)->Handbetrieb = 0;
  RelaisA(4)->Optionen = Relais_ODrehzahl_Bit;
  RelaisLive(4)->Wert = 17;
  // Every other option set but speed control: not speed-controlled.
  Belege(6, (6 << 8) | 8, 5);
  Belege(7, (7 << 8) | 8, 0, 2);
  RelaisA(5)->Optionen = static_cast<uint8_t>(~Relais_ODrehzahl_Bit);
  RelaisA(5)->Handbetrieb = 2;
  RelaisLive(5)->Wert = 30;
  AusgangA(2)->Optionen = static_cast<uint8_t>(~Ausgang_ODrehzahl_Bit);
  AusgangA(2)->Handbetrieb = 4;
  AusgangLive(2)->Wert = 9;
  struct Fall {
    int n;
    int ergebnis;
    uint32_t drehzahl, hand, wert;
  } faelle[] = {{1, 1, 1, 3, 42}, {2, 1, 1, 0, 17}, {3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
                {6, 1, 0, 2, 30}, {7, 1, 0, 4, 9}};
  for (const Fall& f : faelle) {
    uint32_t d = 7, h = 7, w = 7;
    EXPECT_EQ(Aktor_GetZustand(f.n, &d, &h, &w), f.ergebnis) << f.n;
    EXPECT_EQ(d, f.drehzahl) << f.n;
    EXPECT_EQ(h, f.hand) << f.n;
    EXPECT_EQ(w, f.wert) << f.n;
  }
  EXPECT_EQ(Aktor_GetZustand(1, nullptr, nullptr, nullptr), 1);
  uint32_t hand = 7, wert = 7;
  EXPECT_EQ(Aktor_GetHandbetriebUndWert(2, &hand, &wert), 1);
  EXPECT_EQ(hand, 0u);
  EXPECT_EQ(wert, 17u);
}

TEST_F(AktorRegistry, AReleaseRestoresAChannelOnlyWhenNoOtherRecordUsesIt) {
  struct Fall {
    const char* name;
    int8_t relais, ausgang;
    int andere;  // another record naming the same channels, 0 for none
    uint16_t andereFunktion;
    bool wiederhergestellt;
  } faelle[] = {
      {"first relay", 1, 0, 0, 0, true},
      {"first signal output", 0, 1, 0, 0, true},
      {"last relay and last signal output", 45, 4, 0, 0, true},
      {"relay also used by record 60", 3, 0, 60, G, false},
      {"signal output also used by record 2", 0, 2, 2, G, false},
      {"relay named by a free record", 3, 0, 2, 0, true},
  };
  for (const Fall& f : faelle) {
    Neustart();
    Belege(1, F, f.relais, f.ausgang);
    if (f.andere != 0) Belege(f.andere, f.andereFunktion, f.relais, f.ausgang);
    if (f.relais != 0) RelaisA(f.relais)->Handbetrieb = 4;
    if (f.ausgang != 0) AusgangA(f.ausgang)->Handbetrieb = 4;
    StoreRequestLog::Entries().clear();
    Aktor_Release(env, 1);
    EXPECT_EQ(AktorA(1)->Funktion, 0) << f.name;
    EXPECT_EQ(AktorA(1)->RelaisNr, 0) << f.name;
    EXPECT_EQ(AktorA(1)->AusgangNr, 0) << f.name;
    const int8_t hand = f.wiederhergestellt ? 2 : 4;
    if (f.relais != 0) {
      EXPECT_EQ(RelaisA(f.relais)->Handbetrieb, hand) << f.name;
    }
    if (f.ausgang != 0) {
      EXPECT_EQ(AusgangA(f.ausgang)->Handbetrieb, hand) << f.name;
    }
    EXPECT_FALSE(StoreRequestLog::Writes().empty()) << f.name;
  }
}

TEST_F(AktorRegistry, TheSixtiethRecordAgesAndFreeRecordsAreLeftAlone) {
  Belege(60, G);
  Belege(62, 0, 5);  // a record above 60 that still names a relay
  for (int8_t alter = 1; alter <= 3; ++alter) {
    Aktor_Age(env);
    EXPECT_EQ(AktorLive(60)->Alter, alter);
    EXPECT_EQ(AktorLive(1)->Alter, 0);  // free records do not age
  }
  EXPECT_EQ(AktorA(62)->RelaisNr, 0);
  Aktor_Age(env);
  EXPECT_EQ(AktorA(60)->Funktion, 0);
  // With every record free, ageing changes nothing and stores nothing.
  StoreRequestLog::Entries().clear();
  for (int pass = 0; pass < 8; ++pass) Aktor_Age(env);
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
}

// Every change of a stored field asks the store to keep it. Each case makes
// exactly one change whose notification nothing else in the step gives.
TEST_F(AktorRegistry, EveryStoredChangeIsCommitted) {
  // Owners keep their record number and function in the stored settings.
  auto* besitzerNr = static_cast<uint8_t*>(
      Values_FindRecordById(Values_FindIdByName("Anlage_WTUmwaelzpumpe_Relais_Nr"))->storage.variable);
  auto* besitzerFunktion = static_cast<uint16_t*>(
      Values_FindRecordById(Values_FindIdByName("Anlage_WTUmwaelzpumpe_Relais_Funktion"))->storage.variable);
  ASSERT_TRUE(Persistents_BlockA <= besitzerNr && besitzerNr < Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE);
  struct Fall {
    const char* name;
    void (*vorher)();
    void (*schritt)(Umgebung*, uint8_t*, uint16_t*);
    bool (*danach)(const uint8_t*, const uint16_t*);
  } faelle[] = {
      {"a new record without channels", [] {},
       [](Umgebung* e, uint8_t*, uint16_t*) { Aktor_Assign(e, F, 0, 0); },
       [](const uint8_t*, const uint16_t*) { return (uint16_t)AktorA(1)->Funktion == F; }},
      {"an inactive owner's record, the owner's number kept elsewhere", [] { Belege(3, F, 6); },
       [](Umgebung* e, uint8_t*, uint16_t*) {
         uint8_t kopie = 3;
         Aktor_BindOrRelease(e, 0, &kopie, F);
       },
       [](const uint8_t*, const uint16_t*) { return AktorA(3)->Funktion == 0; }},
      {"an owner's number that names another's record", [] { Belege(3, G, 6); },
       [](Umgebung* e, uint8_t* nr, uint16_t*) {
         *nr = 3;
         Aktor_BindOrRelease(e, 1, nr, F);
       },
       [](const uint8_t* nr, const uint16_t*) { return *nr == 0 && (uint16_t)AktorA(3)->Funktion == G; }},
      {"a released record without channels", [] { Belege(1, F); },
       [](Umgebung* e, uint8_t*, uint16_t*) { Aktor_Release(e, 1); },
       [](const uint8_t*, const uint16_t*) { return AktorA(1)->Funktion == 0; }},
      {"a record above 60 cleared", [] { Belege(61, F); },
       [](Umgebung* e, uint8_t*, uint16_t*) { Aktor_Age(e); },
       [](const uint8_t*, const uint16_t*) { return AktorA(61)->Funktion == 0; }},
      {"an owner's function", [] {},
       [](Umgebung*, uint8_t*, uint16_t* funktion) {
         *funktion = 0;
         Aktor_SetFunktion(funktion, nullptr, F);
       },
       [](const uint8_t*, const uint16_t* funktion) { return *funktion == F; }},
      {"the function of an owner's record", [] { Belege(4, G, 2); },
       [](Umgebung*, uint8_t*, uint16_t*) {
         int8_t nr = 4;
         Aktor_SetFunktion(nullptr, &nr, F);
       },
       [](const uint8_t*, const uint16_t*) { return (uint16_t)AktorA(4)->Funktion == F; }},
  };
  for (const Fall& f : faelle) {
    Neustart();
    f.vorher();
    StoreRequestLog::Entries().clear();
    f.schritt(env, besitzerNr, besitzerFunktion);
    EXPECT_TRUE(f.danach(besitzerNr, besitzerFunktion)) << f.name;
    EXPECT_EQ(StoreRequestLog::Writes(), (std::vector<std::pair<int, int>>{{1, 0}})) << f.name;
  }
}

TEST_F(AktorRegistry, SetFunktionWritesTheOwnersVariableAndItsRecord) {
  uint16_t variable = 0;
  int8_t nr = 4;
  Belege(4, G, 2);
  Aktor_SetFunktion(&variable, &nr, F);
  EXPECT_EQ(variable, F);
  EXPECT_EQ((uint16_t)AktorA(4)->Funktion, F);
  nr = 61;
  Aktor_SetFunktion(nullptr, &nr, G);
  EXPECT_EQ(AktorA(61)->Funktion, 0);
  EXPECT_EQ(Aktor_MakeFunktion(env, 19, 2), F);
}

// Two saves that differ in the speed-control flags of relay 3 and signal
// output 2, both raw copies torn: the start loses the two flags (they stand at
// their defaults) and keeps everything else. The function that comes back on
// those channels gives them the set-up of a first assignment, once; relay 14's
// flag, which the start kept, stays as the user left it.
TEST_F(AktorRegistry, AChannelFlagLostAtAStartGetsItsFirstSetUpOnce) {
  using store_layout::kBackup;
  fake::ResetStorageArea();
  PersistentStore store{};
  store_layout::StartStore(&store, Persistents_GetStoreDescriptor());
  store_layout::TickStore(&store, 6);
  ASSERT_EQ(store_layout::StartStore(&store, Persistents_GetStoreDescriptor()), 0);
  Belege(1, F, 3, 2);
  Belege(2, G, 14);
  RelaisA(3)->Optionen = 0;
  AusgangA(2)->Optionen = 0;
  RelaisA(14)->Optionen = 0;  // the user switched speed control off
  Persistents_RequestWrite(&store, 1, 0);
  store_layout::TickStore(&store, 6);
  const std::vector<uint8_t> frueher = fake::StorageAreaBytes(1);
  RelaisA(3)->Optionen = Relais_ODrehzahl_Bit | Relais_OInvertiert_Bit;
  AusgangA(2)->Optionen = Ausgang_ODrehzahl_Bit;
  Persistents_RequestWrite(&store, 1, 0);
  store_layout::TickStore(&store, 6);
  std::vector<uint8_t>& bereich = fake::StorageAreaBytes(1);
  const uint32_t kv = store_layout::kKeyValue;
  std::memcpy(bereich.data() + kBackup + kv, frueher.data() + kBackup + kv, kBackup - kv);
  for (uint32_t kopie : {0u, kBackup}) bereich[kopie + 7] ^= 0x10;
  const std::vector<uint8_t> zerrissen = bereich;
  ASSERT_EQ(store_layout::StartStore(&store, Persistents_GetStoreDescriptor()), STORE_CHECK_A_READ);
  ASSERT_EQ((uint16_t)AktorA(1)->Funktion, F);
  ASSERT_FALSE(RelaisDrehzahl(3));
  ASSERT_FALSE(AusgangDrehzahl(2));

  EXPECT_EQ(Aktor_Assign(env, F, 3, 2), 1);
  EXPECT_FALSE(RelaisDrehzahl(3));  // a relay that drives a signal output is switched, not speed-controlled
  EXPECT_TRUE(AusgangDrehzahl(2));
  EXPECT_EQ(Aktor_Assign(env, G, 14, 0), 2);
  EXPECT_FALSE(RelaisDrehzahl(14));
  // Taken once: the flags the user sets now are kept by the next pass.
  AusgangA(2)->Optionen = 0;
  EXPECT_EQ(Aktor_Assign(env, F, 3, 0), 1);
  EXPECT_FALSE(RelaisDrehzahl(3));
  // Relay 3 alone, lost again at a second torn start: speed-controlled.
  fake::StorageAreaBytes(1) = zerrissen;
  ASSERT_EQ(store_layout::StartStore(&store, Persistents_GetStoreDescriptor()), STORE_CHECK_A_READ);
  EXPECT_EQ(Aktor_Assign(env, F, 3, 0), 1);
  EXPECT_TRUE(RelaisDrehzahl(3));
  EXPECT_EQ(Aktor_AssignRelaisPreset(env, G, 14), 2);
  EXPECT_FALSE(RelaisDrehzahl(14));
  // Once the store has made its first step nothing counts as lost.
  fake::StorageAreaBytes(1) = zerrissen;
  ASSERT_EQ(store_layout::StartStore(&store, Persistents_GetStoreDescriptor()), STORE_CHECK_A_READ);
  Persistents_StoreStep(&store);
  EXPECT_EQ(Aktor_Assign(env, F, 3, 0), 1);
  EXPECT_FALSE(RelaisDrehzahl(3));
  Persistents_ForgetLostValues();
  fake::ResetStorageArea();
}

}  // namespace
