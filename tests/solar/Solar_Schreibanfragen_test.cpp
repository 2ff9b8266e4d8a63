// What the solar functions and the solar configuration ask of the store: the
// seals (a change kept for the next write) and the writes asked for at once,
// counted per block, when a function is created, confirmed and deleted, and
// when the layout changes.
#include <gtest/gtest.h>

#include <functional>

#include "Persistents_Locks.h"
#include "Values_Access.h"
#include "heizung/Anlage_WfVerwaltung.h"
#include "regelung/Regelung_Bausteine.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using solartest::SolarFixture;

struct Anfragen {
  int siegelA = 0;
  int siegelB = 0;
  int schreibenA = 0;
  int schreibenB = 0;
  bool operator==(const Anfragen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Anfragen& a) {
  return o << "{seal A " << a.siegelA << ", seal B " << a.siegelB << ", write A " << a.schreibenA << ", write B "
           << a.schreibenB << "}";
}

Anfragen gezaehlt;
int Siegeln(PersistentStore*, int a, int b) {
  gezaehlt.siegelA += a;
  gezaehlt.siegelB += b;
  return 0;
}
int Schreiben(PersistentStore*, int a, int b) {
  gezaehlt.schreibenA += a;
  gezaehlt.schreibenB += b;
  return 0;
}
constexpr PersistentsStoreRequests kZaehler = {Siegeln, Schreiben};

struct SolarSchreiben : SolarFixture {
  void SetUp() override {
    SolarFixture::SetUp();
    Persistents_SetStoreRequests(&kZaehler);
  }
  void TearDown() override {
    Persistents_SetStoreRequests(nullptr);
    SolarFixture::TearDown();
  }
  // The requests a step makes, counted from nothing.
  template <typename Schritt>
  static Anfragen Zaehle(Schritt schritt) {
    gezaehlt = {};
    schritt();
    return gezaehlt;
  }
};

// Created with no lock slot held, a function's settings are written at once;
// its confirming reconfiguration writes only what it changes; deleting it
// writes its cleared slot.
TEST_F(SolarSchreiben, EachFunctionAsksTheStoreForItsWritesOnCreateConfirmAndDelete) {
  // Block A only: the functions' settings live there.
  auto A = [](int siegel, int schreiben) { return Anfragen{siegel, 0, schreiben, 0}; };
  struct Fall {
    uint8_t typ;
    int32_t system;
    Anfragen erzeugen;
    Anfragen bestaetigen;
    Anfragen loeschen;
  };
  const Fall faelle[] = {
      {SOLAR_WF_ROEHRENKOLLEKTOR, 20202, A(6, 6), A(0, 0), A(3, 3)},
      {SOLAR_WF_BYPASS, 20202, A(12, 12), A(0, 0), A(3, 3)},
      {SOLAR_WF_KTBYPASS, 20202, A(6, 6), A(0, 0), A(3, 3)},
      {SOLAR_WF_ZIELTEMPERATUR, 20202, A(4, 4), A(0, 0), A(3, 3)},
      {SOLAR_WF_FROSTSCHUTZ, 20202, A(9, 9), A(0, 0), A(3, 3)},
      {SOLAR_WF_NHUNTERDRUECKUNG, 20202, A(9, 9), A(0, 0), A(2, 2)},
      {SOLAR_WF_PARALLELRELAIS, 20202, A(8, 8), A(0, 0), A(2, 2)},
      {SOLAR_WF_BEREITSCHAFT, 20202, A(4, 4), A(0, 0), A(3, 3)},
      {SOLAR_WF_EXTWT, 10202, A(13, 12), A(0, 0), A(3, 3)},
      {SOLAR_WF_DRAINBACK, 20202, A(6, 6), A(0, 0), A(3, 3)},
      {SOLAR_WF_ZWILLINGSPUMPE, 20202, A(6, 6), A(0, 0), A(2, 2)},
      {SOLAR_WF_UEBERWAERME, 20202, A(6, 6), A(0, 0), A(2, 2)},
      {SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 20202, A(3, 3), A(0, 0), A(2, 2)},
      {SOLAR_WF_DRUCKUEBERWACHUNG, 20202, A(3, 3), A(0, 0), A(2, 2)},
  };
  for (const Fall& f : faelle) {
    Values_SetRawById(ValueId_Solar_SystemId, f.system);
    Anlage_Reconfigure(env, 1);
    const int32_t key = Regelung_GetNeueWfKey(env, SOLAR_WF_GRUPPE, f.typ);
    ASSERT_NE(key, 0) << "type " << int(f.typ);
    int32_t n = 0;
    const Anfragen erzeugen = Zaehle([&] { n = Anlage_CreateFunction(env, SOLAR_WF_GRUPPE, static_cast<uint16_t>(key)); });
    ASSERT_NE(n, 0) << "type " << int(f.typ);
    Solar_WfTeilA* p = Solar_WfParameter(n);
    p->Optionen = static_cast<uint8_t>(p->Optionen & ~Solar_Wf_NeueFunktion_Bit);
    const Anfragen bestaetigen = Zaehle([&] { Anlage_Reconfigure(env, 1); });
    const Anfragen loeschen = Zaehle(
        [&] { Anlage_DeleteFunction(env, SOLAR_WF_GRUPPE, static_cast<uint16_t>(Solar_WfLive(n)->Name)); });
    Anlage_Reconfigure(env, 1);
    EXPECT_EQ(erzeugen, f.erzeugen) << "type " << int(f.typ);
    EXPECT_EQ(bestaetigen, f.bestaetigen) << "type " << int(f.typ);
    EXPECT_EQ(loeschen, f.loeschen) << "type " << int(f.typ);
  }
}

// A change to a function's settings that its reconfiguration carries into
// the slot, or a relay it gives to a function restored without one, asks the
// store for the write at once.
TEST_F(SolarSchreiben, AReconfigurationWritesWhatItCarriesIntoAFunction) {
  Values_SetRawById(ValueId_Solar_SystemId, 10101);
  Anlage_Reconfigure(env, 1);
  auto erzeuge = [&](uint8_t typ) {
    const int32_t key = Regelung_GetNeueWfKey(env, SOLAR_WF_GRUPPE, typ);
    const int32_t n = Anlage_CreateFunction(env, SOLAR_WF_GRUPPE, static_cast<uint16_t>(key));
    EXPECT_NE(n, 0) << "type " << int(typ);
    Solar_WfTeilA* p = Solar_WfParameter(n);
    p->Optionen = static_cast<uint8_t>(p->Optionen & ~Solar_Wf_NeueFunktion_Bit);
    Anlage_Reconfigure(env, 1);
    return n;
  };
  const int bypass = erzeuge(SOLAR_WF_BYPASS);
  const int parallel = erzeuge(SOLAR_WF_PARALLELRELAIS);
  const int ziel = erzeuge(SOLAR_WF_ZIELTEMPERATUR);
  Solar_WfBypassTeilA* b = Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1));
  struct Schritt {
    const char* was;
    std::function<void()> aendern;
    Anfragen erwartet;
  };
  const Schritt schritte[] = {
      {"nothing changed", [] {}, {}},
      {"the bypass as a valve", [&] { b->Optionen |= Solar_WfBypass_Variante_Bit; }, {3, 0, 3, 0}},
      {"the bypass on another sensor", [&] { b->Sensor1_Nr = 3; }, {1, 0, 1, 0}},
      {"the target temperature on another sensor",
       [] { Solar_WfZieltemperatur_TeilA(Solar_WfZieltemperatur_DescriptorOf(1))->Sensor1_Nr = 3; }, {1, 0, 1, 0}},
      {"the bypass restored without relay", [&] {
         b->Relais1_Funktion = 0;
         b->Relais1_Nr = 0;
       }, {2, 0, 2, 0}},
      {"the parallel relay restored without relay", [&] {
         Solar_WfParameter(parallel)->Relais1_Funktion = 0;
         Solar_WfParameter(parallel)->Relais1_Nr = 0;
       }, {2, 0, 2, 0}},
  };
  for (const Schritt& s : schritte) {
    s.aendern();
    EXPECT_EQ(Zaehle([&] { Anlage_Reconfigure(env, 1); }), s.erwartet) << s.was;
  }
  EXPECT_NE(Solar_WfParameter(bypass)->Relais1_Funktion, 0);
  EXPECT_NE(Solar_WfParameter(parallel)->Relais1_Funktion, 0);
  EXPECT_EQ(Solar_WfParameter(ziel)->Sensor1_Nr, 3);
}

// Created again with its relay fields cleared, the holiday excess-heat
// dissipation writes its relay function and its relay at once, besides the
// actuator record that takes the relay; created with both in place, only
// that record.
TEST_F(SolarSchreiben, TheExcessHeatDissipationWritesItsRelayWhenCreated) {
  Values_SetRawById(ValueId_Solar_SystemId, 10101);
  Anlage_Reconfigure(env, 1);
  Solar_UrlaubsfunktionTeilA* u = Solar_Urlaubsfunktion_TeilA(Solar_Urlaubsfunktion_DescriptorOf(1));
  auto neu = [&] {
    BlockKontext k{};
    k.gruppe = static_cast<uint8_t>(SOLAR_GRUPPE);
    k.klasse = static_cast<uint8_t>(SOLAR_KLASSE_UEBERWAERMEABFUHR);
    k.instanz = 1;
    k.benutzerNr = 0xFF;
    const uint8_t objekt = Tcc_FindeBlockObjekt(env, &k);
    if (objekt != 0) Tcc_LoescheBlockObjekt(env, SOLAR_GRUPPE, static_cast<int8_t>(objekt));
    return Zaehle([&] { ASSERT_NE(Tcc_BlockObjektNeu(env, SOLAR_GRUPPE, SOLAR_KLASSE_UEBERWAERMEABFUHR, 1), 0); });
  };
  u->Ueberwaermeabfuhr_Relais1_Funktion = 0;
  u->Ueberwaermeabfuhr_Relais1_Nr = 0;
  EXPECT_EQ(neu(), (Anfragen{3, 0, 3, 0}));
  EXPECT_NE(u->Ueberwaermeabfuhr_Relais1_Funktion, 0);
  EXPECT_NE(u->Ueberwaermeabfuhr_Relais1_Nr, 0);
  EXPECT_EQ(neu(), (Anfragen{1, 0, 1, 0}));
}

// A layout change presets the sensors of the new positions and keeps them for
// the next write; the same layout again, or a store or collector whose sensor
// is set, changes nothing and asks for nothing.
TEST_F(SolarSchreiben, ALayoutChangeKeepsItsSensorPresetsForTheNextWrite) {
  struct Schritt {
    const char* was;
    int32_t system;
    std::function<void()> vorher;
    Anfragen erwartet;
  };
  const Schritt schritte[] = {
      {"first layout", 10101, [] {}, {}},
      {"same layout", 10101, [] {}, {}},
      {"two collectors, two stores", 20202, [] {}, {14, 0, 12, 0}},
      {"same again", 20202, [] {}, {}},
      {"a store without sensor", 20202, [] { Sp(2)->Sensor1_Nr = 0; }, {2, 0, 1, 0}},
      {"a collector without sensor", 20202, [] { Kol(2)->Sensor1_Nr = 0; }, {1, 0, 0, 0}},
      {"an installer's sensor", 20202, [] { Sp(1)->Sensor1_Nr = 9; }, {1, 0, 0, 0}},
      {"three collectors, two stores", 30202, [] {}, {5, 0, 3, 0}},
      {"one collector, five stores", 10502, [] {}, {18, 0, 15, 0}},
      {"the excess-heat relay without function", 30202,
       [] { Solar_Urlaubsfunktion_TeilA(Solar_Urlaubsfunktion_DescriptorOf(1))->Ueberwaermeabfuhr_Relais1_Funktion = 0; },
       {1, 0, 0, 0}},
  };
  for (const Schritt& s : schritte) {
    s.vorher();
    const Anfragen a = Zaehle([&] {
      Values_SetRawById(ValueId_Solar_SystemId, s.system);
      Anlage_Reconfigure(env, 1);
    });
    EXPECT_EQ(a, s.erwartet) << s.was;
  }
}

}  // namespace
