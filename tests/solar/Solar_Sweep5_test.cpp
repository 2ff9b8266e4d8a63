// The optional functions of the collectors and stores and the output stage at
// the edges the other tests leave open: the last collector and the last
// store of a loop, and the values a status page shows.
#include <gtest/gtest.h>

#include <string>

#include "Values_Access.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using solartest::F;
using solartest::SolarFixture;

struct SolarSweep5 : SolarFixture {
  // The winning request on input 1 of an actuator.
  int Eingang(uint16_t funktion) const {
    uint8_t p = 0;
    int32_t w = 0;
    Tcc_GetEingangsWertByAktorFunktion(env, funktion, 1, &p, &w);
    return w;
  }
  // The collectors and stores records first, then the optional function.
  void Lauf(uint8_t typ) {
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_KOLLEKTOREN, 0);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_SPEICHER, 0);
    Laufe(typ);
  }
};

// ------------------------------------------------------------- excess heat

// Each collector of three alone over its thresholds switches the relay and
// shows in the valve mask as itself; the others' cool readings change nothing.
TEST_F(SolarSweep5, ExcessHeatOfEachOfThreeCollectorsAlone) {
  Konfiguriere(30101);  // three collectors, one store: a relay left for the function
  const int n = Erzeuge(SOLAR_WF_UEBERWAERME);
  ASSERT_EQ(Solar_WfParameter(n)->Ueberwaerme_KollektorMaske, 0x07);
  for (int s = 1; s <= 8; ++s) Temperatur(s, 500);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);  // the records learn their sensors
  const auto* d = reinterpret_cast<const SolarUeberwaermeDaten*>(Solar_GetWf(n)->daten);
  for (int heiss = 1; heiss <= 3; ++heiss) {
    SCOPED_TRACE(testing::Message() << "collector " << heiss);
    for (int c = 1; c <= 3; ++c) Temperatur(Kol(c)->Sensor1_Nr, c == heiss ? 1100 : 300);
    Lauf(SOLAR_WF_UEBERWAERME);
    EXPECT_EQ(Eingang(F(17, 1)), 100);
    EXPECT_EQ(d->ueber1, 1u << (heiss - 1));
    EXPECT_EQ(d->ventil, 1u << (heiss - 1));
    EXPECT_EQ(Solar_WfLive(n)->Status, SCHALT_STATUS_EIN);
    for (int c = 1; c <= 3; ++c) Temperatur(Kol(c)->Sensor1_Nr, 300);
    Lauf(SOLAR_WF_UEBERWAERME);
    EXPECT_EQ(Eingang(F(17, 1)), 0);
    EXPECT_EQ(d->ventil, 0);
    EXPECT_EQ(Solar_WfLive(n)->Status, SCHALT_STATUS_AUS);
  }
}

// ------------------------------------------------------- irradiation bypass

// The last of three collectors alone in the irradiation bypass runs its own
// delay, shows it and is released; the collectors left out stay at rest.
TEST_F(SolarSweep5, TheIrradiationBypassOfTheLastCollectorAlone) {
  Konfiguriere(30202);
  Konfiguriere(30202);
  const int objekt = Erzeuge(SOLAR_WF_KTBYPASS);
  Solar_WfKtBypassTeilA* p = Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1));
  const Solar_WfKtBypassTeilRam* live = Solar_WfKtBypass_TeilRam(Solar_WfKtBypass_DescriptorOf(1));
  ASSERT_EQ(p->KollektorMaske, 0x07);
  p->KollektorMaske = 0x04;
  p->Verzoegerung = 10;
  const SolarKtBypassDaten* d = Solar_GetKtBypassRecord();
  SensorEinstrahlung_TeilRam(SensorEinstrahlung_GetRecord(16))->Wert = 250;
  auto Zyklus = [&](int n) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  };
  Zyklus(5);
  EXPECT_EQ(d->zustand[2], 1);
  EXPECT_EQ(d->zustand[0], 0);
  EXPECT_EQ(d->zustand[1], 0);
  EXPECT_EQ(live->Status_Verzoegerung, 5);
  EXPECT_EQ(Solar_WfLive(objekt)->Status, SCHALT_STATUS_AUS);
  Zyklus(6);
  EXPECT_EQ(d->zustand[2], 2);
  EXPECT_EQ(d->freigegeben, 0x04);
  EXPECT_EQ(d->kollektoren, 0x04);
  EXPECT_EQ(live->Status_Verzoegerung, 0);
  EXPECT_EQ(Solar_WfLive(objekt)->Status, SCHALT_STATUS_EIN);
  // Dark again: the delay back to rest is shown for the last collector too.
  SensorEinstrahlung_TeilRam(SensorEinstrahlung_GetRecord(16))->Wert = 100;
  Zyklus(4);
  EXPECT_EQ(d->zustand[2], 3);
  EXPECT_EQ(live->Status_Verzoegerung, 6);
  EXPECT_EQ(Solar_WfLive(objekt)->Status, SCHALT_STATUS_EIN);
}

// ------------------------------------------------------- function monitoring

// The count of a store reaching its maximum stops at 9999, for the first and
// the last store alike.
TEST_F(SolarSweep5, TheCountOfAStoreAtItsMaximumStopsAt9999) {
  Konfiguriere(10502);
  auto Id = [](int s) {
    return static_cast<ValueId>(ValueId_Solar_Funktionskontrolle_SpeicherMaximalCount_Speicher1 + s - 1);
  };
  Values_SetRawById(Values_FindIdByName("Solar_Funktionskontrolle_SpeicherMaximal_Basis_Aktiviert"), 1);
  Values_SetRawById(Values_FindIdByName("Solar_Funktionskontrolle_SpeicherMaximal_SpeicherMaske"), 0x1F);
  SolarSpeicher* sp = Solar_GetSpeicherRecord();
  auto Pruefe = [&] { Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_FUNKTIONSKONTROLLE, 0); };
  struct Fall {
    int speicher;
    int32_t vorher, nachher;
  } faelle[] = {{1, 9998, 9999}, {1, 9999, 9999}, {5, 9998, 9999}, {5, 9999, 9999}, {5, 0, 1}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << "store " << f.speicher << " from " << f.vorher);
    sp->definiert = 0x1F;
    sp->nichtAktiviert = 0;
    sp->sensorFehler = 0;
    sp->ueberTmax5 = 0;
    Pruefe();
    Values_SetRawById(Id(f.speicher), f.vorher);
    sp->ueberTmax5 = static_cast<uint8_t>(1u << (f.speicher - 1));
    Pruefe();
    EXPECT_EQ(Values_GetById(Id(f.speicher)), f.nachher);
  }
}

// Each of three collectors alone warm at night and alone starting without a
// rise: the night circulation and the swapped flow and return are counted
// for that collector, the last one too, and for no other.
TEST_F(SolarSweep5, NightCirculationAndSwappedPipesOfEachOfThreeCollectors) {
  auto Setze = [](const char* name, int32_t v) {
    Values_SetRawById(Values_FindIdByName((std::string("Solar_Funktionskontrolle_") + name).c_str()), v);
  };
  auto Wert = [](const char* name) {
    return Values_GetById(Values_FindIdByName((std::string("Solar_Funktionskontrolle_") + name).c_str()));
  };
  auto Pruefe = [&](int n = 1) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_FUNKTIONSKONTROLLE, 0);
  };
  Konfiguriere(30102);
  Setze("Nachtzirkulation_Basis_Aktiviert", 1);
  Setze("VlRlVertauscht_Basis_Aktiviert", 1);
  SolarKontrolleDaten* d = Solar_GetKontrolleRecord();
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  for (int c = 1; c <= 3; ++c) {
    SCOPED_TRACE(testing::Message() << "collector " << c);
    const int k = c - 1;
    for (int n = 1; n <= 8; ++n) Temperatur(n, 300);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
    *ls = SolarLadesteuerung{};
    *d = SolarKontrolleDaten{};
    Setze("Nachtzirkulation_Basis_Ruecksetzen", 1);
    Setze("VlRlVertauscht_Basis_Ruecksetzen", 1);
    env->systemzeit = 2 * 60;
    Pruefe(2);
    ASSERT_EQ(Wert("Nachtzirkulation_Basis_MeldungVorhanden"), 0);
    // Night: this collector alone at 45.0 degC.
    Temperatur(Kol(c)->Sensor1_Nr, 450);
    Pruefe();
    EXPECT_EQ(d->nachtBit, 1u << k);
    EXPECT_EQ(d->nachtZaehler[k], 1);
    d->nachtZaehler[k] = 60;
    Pruefe();
    EXPECT_EQ(Wert("Nachtzirkulation_Basis_MeldungVorhanden"), 1);
    Temperatur(Kol(c)->Sensor1_Nr, 300);
    Pruefe();
    EXPECT_EQ(Wert("Nachtzirkulation_Basis_MeldungVorhanden"), 0);
    // Day: a start of this collector's pump without a rise, the fifth.
    env->systemzeit = 12 * 60;
    d->vlrlFehlstarts[k] = 4;
    ls->kollektorenMitSpeicher = static_cast<uint8_t>(1u << k);
    Pruefe();
    EXPECT_EQ(d->vlrlZustand[k], 2);
    Pruefe(300);
    EXPECT_EQ(d->vlrlZustand[k], 4);
    EXPECT_EQ(d->vlrlFehlstarts[k], 5);
    EXPECT_EQ(Wert("VlRlVertauscht_Basis_MeldungVorhanden"), 1);
    for (int o = 0; o < 3; ++o)
      if (o != k) EXPECT_EQ(d->vlrlFehlstarts[o], 0) << "collector " << o + 1;
  }
}

// ------------------------------------------------------------ status page

// Each of the ten solar relays shows whether it drives a pump and whether
// that pump runs, whatever place its function has: the first and the last
// relay, the last collector and the last store, a valve that is no pump.
TEST_F(SolarSweep5, EveryRelayPlaceShowsItsOwnPumpAndRun) {
  Konfiguriere(30202);
  Konfiguriere(30202);
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  auto Zeige = [&](int r, int was) {
    return Values_GetById(static_cast<ValueId>(ValueId_Solar_Status_Relais1_IstPumpe + 2 * (r - 1) + was));
  };
  struct Fall {
    const char* was;
    uint16_t funktion;
    int kollektor;  // 0-based collector that loads
    uint8_t speicher;
    int pumpe, laeuft;
  } faelle[] = {
      {"collector pump 3, collector 3 loads", F(2, 3), 2, 0x01, 1, 1},
      {"collector pump 3, collector 2 loads", F(2, 3), 1, 0x01, 1, 0},
      {"collector pump 1, collector 1 loads", F(2, 1), 0, 0x01, 1, 1},
      {"store pump 5, store 5 loaded", F(6, 5), 0, 0x10, 1, 1},
      {"store pump 5, store 4 loaded", F(6, 5), 0, 0x08, 1, 0},
      {"store pump 1, store 1 loaded", F(6, 1), 0, 0x01, 1, 1},
      {"primary pump, collector 3 loads", F(4, 0), 2, 0x10, 1, 1},
      {"store valve 5, store 5 loaded", F(7, 5), 0, 0x10, 0, 0},
      {"collector valve 3, collector 3 loads", F(3, 3), 2, 0x01, 0, 0},
  };
  for (const Fall& f : faelle) {
    for (int r : {1, SOLAR_RELAIS_ANZAHL}) {
      SCOPED_TRACE(testing::Message() << f.was << ", relay " << r);
      for (int n = 1; n <= SOLAR_RELAIS_ANZAHL; ++n) Relais(n)->Funktion = 0;
      Relais(r)->Funktion = static_cast<int16_t>(f.funktion);
      *ls = SolarLadesteuerung{};
      ls->kollektor[f.kollektor].masken[SOLAR_LS_L1] = f.speicher;
      Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_STATUS, 0);
      EXPECT_EQ(Zeige(r, 0), f.pumpe);
      EXPECT_EQ(Zeige(r, 1), f.laeuft);
      const int andere = r == 1 ? SOLAR_RELAIS_ANZAHL : 1;
      EXPECT_EQ(Zeige(andere, 0), 0);
      EXPECT_EQ(Zeige(andere, 1), 0);
    }
  }
}

// A function's request for the last store runs that store's pump at its own
// minimum, the fifth store's as the first's.
TEST_F(SolarSweep5, AFunctionRequestRunsEachStorePumpAtItsOwnMinimum) {
  Konfiguriere(10503);  // store pumps 1 to 5
  Konfiguriere(10503);
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  SolarSpeicher* sp = Solar_GetSpeicherRecord();
  for (int s = 1; s <= 5; ++s) {
    SCOPED_TRACE(testing::Message() << "store " << s);
    *ls = SolarLadesteuerung{};
    for (int i = 0; i < 5; ++i) sp->minDrehzahl[i] = static_cast<uint8_t>(20 + 5 * i);
    const uint8_t bit = static_cast<uint8_t>(1u << (s - 1));
    ls->summe[SOLAR_LS_ALLE_FUNKTIONEN] = bit;
    ls->summe[SOLAR_LS_R4] = bit;
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_STATUS, 0);
    for (int o = 1; o <= 5; ++o) EXPECT_EQ(Eingang(F(6, o)), o == s ? 15 + 5 * s : 0) << "pump " << o;
  }
}

}  // namespace
