// The actuator registry: assignment, the owners' refresh, ageing with the
// release that restores the channels' settings, and the state queries.
#include "regelung/Aktor_Registry.h"

#include <gtest/gtest.h>

#include "RegelungTestUmgebung.h"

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
  EXPECT_EQ(Aktor_Assign(env, 0, 4, 0), 0);  // function 0 is no function
}

TEST_F(AktorRegistry, SpeedControlFollowsTheChannelsOfAFirstAssignment) {
  struct Fall {
    int8_t relais, ausgang;
    bool relaisDrehzahl;
  } faelle[] = {{1, 0, true},   {3, 0, true},   {5, 0, false},  {19, 0, false}, {24, 0, false}, {29, 0, false},
                {34, 0, false}, {39, 0, false}, {14, 0, true},  {45, 0, true},  {3, 1, false},  {1, 1, false}};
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
  } faelle[] = {
      {"own, active", 3, F, 1, F, F, 3},
      {"own, inactive", 3, F, 0, F, 0, 0},
      {"stale, active", 3, G, 1, 0, G, 0},
      {"stale, inactive", 3, G, 0, 0, G, 0},
      {"free record", 3, 0, 1, 0, 0, 0},
      {"no record", 0, 0, 1, 0, 0, 0},
      {"record above 60", 61, F, 1, 0, F, 0},
  };
  for (const Fall& f : faelle) {
    Neustart();
    Tcc_InitialisiereUmgebung(env, 1);
    Tcc_DefiniereRelais(env, 6, 1);
    const int n = f.nr != 0 ? f.nr : 3;
    Belege(n, f.haelt, 6);
    AktorLive(n)->Alter = 2;
    RelaisA(6)->Handbetrieb = 0;
    uint8_t nr = f.nr;
    EXPECT_EQ(Aktor_BindOrRelease(env, f.aktiv, &nr, F), f.ergebnis) << f.name;
    EXPECT_EQ(nr, f.nrDanach) << f.name;
    EXPECT_EQ((uint16_t)AktorA(n)->Funktion, f.bleibt) << f.name;
    const bool erneuert = f.ergebnis != 0;
    EXPECT_EQ(AktorA(n)->RelaisNr, erneuert && !f.aktiv ? 0 : 6) << f.name;
    EXPECT_EQ(RelaisA(6)->Handbetrieb, 0) << f.name;  // channel settings are never restored here
    EXPECT_EQ(AktorLive(n)->Alter, erneuert ? 0 : 2) << f.name;
    EXPECT_EQ(Tcc_GetRelaisByFunktion(env, F), f.aktiv && erneuert ? 6 : 0) << f.name;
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
  EXPECT_EQ(Aktor_GetMinDrehzahl(0), 100);
  Aktor_SetMinDrehzahl(101, 10);  // nothing to set
}

TEST_F(AktorRegistry, StateComesFromTheSignalOutputElseTheRelay) {
  Belege(1, F, 3, 1);
  Belege(2, G, 4);
  Belege(3, (3 << 8) | 9, 4, 9);
  AusgangA(1)->Optionen = Ausgang_ODrehzahl_Bit;
  AusgangA(1)->Handbetrieb = 3;
  AusgangLive(1)->Wert = 42;
  RelaisA(4)->Handbetrieb = 0;
  RelaisA(4)->Optionen = Relais_ODrehzahl_Bit;
  RelaisLive(4)->Wert = 17;
  struct Fall {
    int n;
    int ergebnis;
    uint32_t drehzahl, hand, wert;
  } faelle[] = {{1, 1, 1, 3, 42}, {2, 1, 1, 0, 17}, {3, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  for (const Fall& f : faelle) {
    uint32_t d = 7, h = 7, w = 7;
    EXPECT_EQ(Aktor_GetZustand(f.n, &d, &h, &w), f.ergebnis) << f.n;
    EXPECT_EQ(d, f.drehzahl) << f.n;
    EXPECT_EQ(h, f.hand) << f.n;
    EXPECT_EQ(w, f.wert) << f.n;
  }
  EXPECT_EQ(Aktor_GetZustand(1, nullptr, nullptr, nullptr), 1);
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

}  // namespace
