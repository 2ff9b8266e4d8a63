// Every setting the configuration copies into the solar records, each changed
// alone away from its default, in the unit it belongs to: the record of its
// own object must show it, the same run with the default must not.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Values_Access.h"
#include "heizung/Anlage_WfVerwaltung.h"
#include "regelung/Aktor_Kanal.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using solartest::SolarFixture;

struct SolarRecords : SolarFixture {
  // A reading at controller input n in tenths of a degree of the given unit; status 7 is valid.
  static void Temperatur(int n, int wert, bool fahrenheit) {
    SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(n)));
    ASSERT_NE(live, nullptr);
    live->Wert_C = static_cast<int16_t>(fahrenheit ? (wert - 320) * 5 / 9 : wert);
    live->Wert_F = static_cast<int16_t>(fahrenheit ? wert : wert * 9 / 5 + 320);
    live->Status = 7;
  }
  void Zyklus() { Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0); }
  // One control cycle's block processing: every group by class priority.
  void ZyklusAlle() { Tcc_VerarbeiteBloecke(env, 0, 0, 0); }
  static SolarSpeicher* Sp() { return Solar_GetSpeicherRecord(); }
  static Solar_SpTeilA* SpA(int n) { return Solar_Sp_TeilA(Solar_GetSpeicher(n)); }
};

// Store 2 of layout 10202 (its sensor on S4, store 1 on S2, collector 1 on S1).
TEST_F(SolarRecords, EachStoreSettingReachesTheRecordOfItsStore) {
  struct Zeile {
    const char* name;
    bool fahrenheit;
    void (*setze)(Solar_SpTeilA*);
    std::vector<std::pair<int, int>> schritte;  // store, collector
    int (*sieh)();
    int mitVorgabe, mitEinstellung;
  };
  const Zeile zeilen[] = {
      {"Tmax_C", false, [](Solar_SpTeilA* a) { a->Tmax_C = 700; }, {{650, 0}}, [] { return Sp()->ueberTmax >> 1 & 1; },
       1, 0},
      {"Tmax_F", true, [](Solar_SpTeilA* a) { a->Tmax_F = 1500; }, {{1450, 0}},
       [] { return Sp()->ueberTmax >> 1 & 1; }, 1, 0},
      {"Tmax_C by 5 K", false, [](Solar_SpTeilA* a) { a->Tmax_C = 500; }, {{560, 0}},
       [] { return Sp()->ueberTmax5 >> 1 & 1; }, 0, 1},
      {"Tmax_F by 18 degF", true, [](Solar_SpTeilA* a) { a->Tmax_F = 1200; }, {{1390, 0}},
       [] { return Sp()->ueberTmax10 >> 1 & 1; }, 0, 1},
      {"Tsoll_C", false, [](Solar_SpTeilA* a) { a->Tsoll_C = 500; }, {{470, 0}},
       [] { return Sp()->tsollErreicht >> 1 & 1; }, 1, 0},
      {"Tsoll_F", true, [](Solar_SpTeilA* a) { a->Tsoll_F = 1200; }, {{1150, 0}},
       [] { return Sp()->tsollErreicht >> 1 & 1; }, 1, 0},
      // The store's Hmax is the hysteresis of both its maximum and its target.
      {"Hmax_K of the maximum", false, [](Solar_SpTeilA* a) { a->Hmax_K = 50; }, {{600, 0}, {560, 0}},
       [] { return Sp()->ueberTmax >> 1 & 1; }, 0, 1},
      {"Hmax_K of the target", false, [](Solar_SpTeilA* a) { a->Hmax_K = 50; }, {{450, 0}, {410, 0}},
       [] { return Sp()->tsollErreicht >> 1 & 1; }, 0, 1},
      {"Hmax_R of the maximum", true, [](Solar_SpTeilA* a) { a->Hmax_R = 90; }, {{1400, 0}, {1330, 0}},
       [] { return Sp()->ueberTmax >> 1 & 1; }, 0, 1},
      {"Hmax_R of the target", true, [](Solar_SpTeilA* a) { a->Hmax_R = 90; }, {{1130, 0}, {1060, 0}},
       [] { return Sp()->tsollErreicht >> 1 & 1; }, 0, 1},
      {"dTein_K", false, [](Solar_SpTeilA* a) { a->dTein_K = 100; }, {{300, 380}},
       [] { return Sp()->kollektor[0].differenzEin >> 1 & 1; }, 1, 0},
      {"dTein_R", true, [](Solar_SpTeilA* a) { a->dTein_R = 200; }, {{1000, 1150}},
       [] { return Sp()->kollektor[0].differenzEin >> 1 & 1; }, 1, 0},
      {"dTaus_K", false, [](Solar_SpTeilA* a) { a->dTaus_K = 20; }, {{300, 400}, {300, 330}},
       [] { return Sp()->kollektor[0].differenzEin >> 1 & 1; }, 0, 1},
      {"dTaus_R", true, [](Solar_SpTeilA* a) { a->dTaus_R = 30; }, {{1000, 1200}, {1000, 1050}},
       [] { return Sp()->kollektor[0].differenzEin >> 1 & 1; }, 0, 1},
      {"dTsoll_K", false, [](Solar_SpTeilA* a) { a->dTsoll_K = 150; }, {{300, 600}},
       [] { return int{Sp()->kollektor[0].differenzMinusSoll[1]}; }, 200, 150},
      {"dTsoll_K in the record", false, [](Solar_SpTeilA* a) { a->dTsoll_K = 150; }, {{300, 600}},
       [] { return int{Sp()->dTsoll[1]}; }, 100, 150},
      {"dTsoll_R", true, [](Solar_SpTeilA* a) { a->dTsoll_R = 250; }, {{1000, 1500}},
       [] { return int{Sp()->dTsoll[1]}; }, 200, 250},
      {"Anstieg_K", false, [](Solar_SpTeilA* a) { a->Anstieg_K = 50; }, {{300, 600}},
       [] { return int{Sp()->anstieg[1]}; }, 20, 50},
      {"Anstieg_K in the speed share", false, [](Solar_SpTeilA* a) { a->Anstieg_K = 50; }, {{300, 600}},
       [] { return int{Sp()->kollektor[0].drehzahlAnteil[1]}; }, 100, 40},
      {"Anstieg_R", true, [](Solar_SpTeilA* a) { a->Anstieg_R = 70; }, {{1000, 1500}},
       [] { return int{Sp()->anstieg[1]}; }, 40, 70},
      {"Vorrang", false, [](Solar_SpTeilA* a) { a->Vorrang = 3; }, {{300, 0}}, [] { return int{Sp()->vorrang[1]}; },
       1, 3},
      {"MinDrehzahl", false, [](Solar_SpTeilA* a) { a->MinDrehzahl = 55; }, {{300, 0}},
       [] { return int{Sp()->minDrehzahl[1]}; }, 30, 55},
      {"tMin", false, [](Solar_SpTeilA* a) { a->tMin = 77; }, {{300, 0}}, [] { return int{Sp()->tMin[1]}; }, 30, 77},
  };
  for (const Zeile& z : zeilen) {
    for (const bool eingestellt : {false, true}) {
      SCOPED_TRACE(std::string(z.name) + (eingestellt ? " set" : " default"));
      Values_SetRawById(ValueId_TemperatureHysteresisSelector, z.fahrenheit ? 1 : 0);
      Solar_LoescheRecords();
      Konfiguriere(10202);
      ASSERT_EQ(env->temperaturEinheit, z.fahrenheit ? 1u : 0u);
      // Both stores from their defaults; store 1 keeps them throughout.
      for (int n = 1; n <= 2; ++n) {
        BlockKontext k{};
        k.instanz = static_cast<uint8_t>(n);
        Solar_Speicher_Benutzer.objektErzeugt(env, &k);
      }
      Konfiguriere(10202);
      if (eingestellt) z.setze(SpA(2));
      Temperatur(2, z.fahrenheit ? 700 : 200, z.fahrenheit);
      for (const auto& [speicher, kollektor] : z.schritte) {
        Temperatur(4, speicher, z.fahrenheit);
        Temperatur(1, kollektor, z.fahrenheit);
        Zyklus();
      }
      EXPECT_EQ(z.sieh(), eingestellt ? z.mitEinstellung : z.mitVorgabe);
    }
  }
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
}

// The fifth store of layout 10502 copies its settings into its own places of
// the record, the fourth keeps its own.
TEST_F(SolarRecords, TheLastStoreCopiesItsSettingsIntoItsOwnPlaces) {
  Konfiguriere(10502);
  ASSERT_EQ(Instanzen(static_cast<int8_t>(SOLAR_KLASSE_SPEICHER)).size(), 5u);
  Solar_SpTeilA* a = SpA(5);
  a->Vorrang = 4;
  a->MinDrehzahl = 45;
  a->tMin = 90;
  a->dTsoll_K = 130;
  a->Anstieg_K = 35;
  for (int s = 1; s <= 8; ++s) Temperatur(s, 400, false);
  Zyklus();
  const SolarSpeicher* r = Sp();
  EXPECT_EQ(r->sensorFunktion[4] != 0, true);
  const std::vector<int> fuenf = {r->vorrang[4], r->minDrehzahl[4], r->tMin[4], r->dTsoll[4], r->anstieg[4]};
  EXPECT_EQ(fuenf, (std::vector<int>{4, 45, 90, 130, 35}));
  const std::vector<int> vier = {r->vorrang[3], r->minDrehzahl[3], r->tMin[3], r->dTsoll[3], r->anstieg[3]};
  EXPECT_EQ(vier, (std::vector<int>{SpA(4)->Vorrang, SpA(4)->MinDrehzahl, SpA(4)->tMin, SpA(4)->dTsoll_K,
                                    SpA(4)->Anstieg_K}));
}

// Frost protection on layout 10101 (collector S1, store S2): each of its
// limits changed alone moves the switch of its own mark, in its own unit.
TEST_F(SolarRecords, TheFrostProtectionSwitchesAtEachOfItsOwnLimits) {
  Konfiguriere(10101);
  Erzeuge(SOLAR_WF_FROSTSCHUTZ);
  Solar_WfFrostschutzTeilA* a = Solar_WfFrostschutz_TeilA(Solar_WfFrostschutz_DescriptorOf(1));
  ASSERT_NE(a, nullptr);
  const Solar_WfFrostschutzTeilA grund = *a;
  const SolarFrostschutzDaten* d = Solar_GetFrostschutzRecord();
  struct Zeile {
    const char* name;
    bool fahrenheit;
    void (*setze)(Solar_WfFrostschutzTeilA*);
    std::vector<std::pair<int, int>> schritte;  // collector, store
    bool speicher;  // the store's too-cold mark, else the collector's frost mark
    int mitVorgabe, mitEinstellung;
  };
  const Zeile zeilen[] = {
      {"TKolEin_C", false, [](Solar_WfFrostschutzTeilA* x) { x->TKolEin_C = 55; }, {{50, 500}}, false, 0, 1},
      {"TKolAus_C", false, [](Solar_WfFrostschutzTeilA* x) { x->TKolAus_C = 100; }, {{40, 500}, {80, 500}}, false, 0,
       1},
      {"TSpMin_C", false, [](Solar_WfFrostschutzTeilA* x) { x->TSpMin_C = 100; }, {{500, 90}}, true, 0, 1},
      {"TKolEin_F", true, [](Solar_WfFrostschutzTeilA* x) { x->TKolEin_F = 430; }, {{420, 1000}}, false, 0, 1},
      {"TKolAus_F", true, [](Solar_WfFrostschutzTeilA* x) { x->TKolAus_F = 520; }, {{400, 1000}, {480, 1000}}, false,
       0, 1},
      {"TSpMin_F", true, [](Solar_WfFrostschutzTeilA* x) { x->TSpMin_F = 600; }, {{1000, 550}}, true, 0, 1},
  };
  for (const Zeile& z : zeilen) {
    for (const bool eingestellt : {false, true}) {
      SCOPED_TRACE(std::string(z.name) + (eingestellt ? " set" : " default"));
      *a = grund;
      if (eingestellt) z.setze(a);
      Values_SetRawById(ValueId_TemperatureHysteresisSelector, z.fahrenheit ? 1 : 0);
      Solar_LoescheRecords();
      Konfiguriere(10101);
      Konfiguriere(10101);
      ASSERT_EQ(env->temperaturEinheit, z.fahrenheit ? 1u : 0u);
      for (const auto& [kollektor, speicher] : z.schritte) {
        Temperatur(1, kollektor, z.fahrenheit);
        Temperatur(2, speicher, z.fahrenheit);
        ZyklusAlle();
        ZyklusAlle();
      }
      EXPECT_EQ(z.speicher ? d->zuKalt[0] & 1 : d->frost & 1, eingestellt ? z.mitEinstellung : z.mitVorgabe);
    }
  }
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
}

// The exchanger on store 1 of layout 10202 (primary side on S5, secondary on
// S6): its rise in the unit of the pass and the minimum speed of its own relay.
TEST_F(SolarRecords, TheExchangerTakesItsRiseAndTheMinimumSpeedOfItsRelay) {
  Solar_WfExtWTTeilA* e = TauscherAufSpeicher1();
  ASSERT_NE(e, nullptr);
  e->Sensor2_Nr = 6;
  e->Optionen |= Solar_WfExtWT_OZieltemperatur_Bit;
  e->ZieltemperaturSekundaer_C = 500;
  e->ZieltemperaturSekundaer_F = 1220;
  e->Mindestlaufzeit = 10;
  const SolarExtWtDaten* d = Solar_GetExtWtRecord();
  // The secondary side 12.0 K (21.6 degF) over its target: the first steps
  // are the difference over the rise, whole steps only.
  struct Zeile {
    bool fahrenheit;
    int anstiegK, anstiegR;
    int drehzahl;
  } zeilen[] = {
      {false, 30, 100, 4},
      {false, 50, 30, 2},
      {true, 30, 100, 2},
      {true, 50, 50, 4},
  };
  for (const Zeile& z : zeilen) {
    SCOPED_TRACE(::testing::Message() << z.fahrenheit << " " << z.anstiegK << " " << z.anstiegR);
    Values_SetRawById(ValueId_TemperatureHysteresisSelector, z.fahrenheit ? 1 : 0);
    Solar_LoescheRecords();
    Anlage_Reconfigure(env, 1);
    ASSERT_EQ(env->temperaturEinheit, z.fahrenheit ? 1u : 0u);
    e->dTAnstieg_K = static_cast<int16_t>(z.anstiegK);
    e->dTAnstieg_R = static_cast<int16_t>(z.anstiegR);
    Temperatur(1, 300, false);
    Temperatur(2, 400, false);
    Temperatur(4, 400, false);
    Temperatur(5, 700, false);
    Temperatur(6, 620, false);
    Zyklus();
    Laden(0x01);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->drehzahl[0], z.drehzahl);
  }
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
  Solar_LoescheRecords();
  Anlage_Reconfigure(env, 1);
  // The minimum speed is the one of the exchanger's own relay.
  for (const int prozent : {35, 60}) {
    Aktor_SetMinDrehzahl(e->Relais1_Nr, static_cast<uint8_t>(prozent));
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->minDrehzahl[0], prozent);
  }
}

// A deleted exchanger takes its entries out of the exchangers' record at once,
// whichever side its pump drives: the primary one beside store pumps, the
// secondary one beside a primary pump.
TEST_F(SolarRecords, ADeletedExchangerClearsItsPumpOnEitherSide) {
  struct Fall {
    int32_t system;
    uint16_t primaer, sekundaer;
  } faelle[] = {{10202, solartest::F(11, 1), 0}, {10101, 0, solartest::F(12, 1)}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.system);
    Konfiguriere(f.system);
    const int n = Erzeuge(SOLAR_WF_EXTWT);
    Solar_WfExtWTTeilA* e = Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1));
    ASSERT_NE(e, nullptr);
    e->SpeicherMaske = 1;
    Anlage_Reconfigure(env, 1);
    Laufe(SOLAR_WF_EXTWT);
    const SolarExtWtDaten* d = Solar_GetExtWtRecord();
    ASSERT_EQ(d->speicherMaske[0], 1);
    ASSERT_EQ(d->aktorFunktion[0], f.primaer);
    ASSERT_EQ(d->aktorFunktionSekundaer[0], f.sekundaer);
    Anlage_DeleteFunction(env, SOLAR_WF_GRUPPE, static_cast<uint16_t>(Solar_WfLive(n)->Name));
    EXPECT_EQ(d->speicherMaske[0], 0);
    EXPECT_EQ(d->aktorFunktion[0], 0);
    EXPECT_EQ(d->aktorFunktionSekundaer[0], 0);
  }
}

// With three collectors (layout 30202) the exchanger's primary side on S8 is
// over the emergency temperature of the collector with the lowest one among
// those that have the option on; it leaves it 10 K below.
TEST_F(SolarRecords, TheExchangerIsCutAtTheLowestEmergencyTemperatureOfTheCollectors) {
  Modul_TeilA(Modul_DescriptorOf(1))->Optionen |= Modul_Aktiviert_Bit;  // a relay beside the layout's five
  Konfiguriere(30202);
  Erzeuge(SOLAR_WF_EXTWT);
  Solar_WfExtWTTeilA* e = Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1));
  ASSERT_NE(e, nullptr);
  e->Sensor1_Nr = 8;
  e->SpeicherMaske = 1;
  Anlage_Reconfigure(env, 1);
  ASSERT_NE(Solar_WfExtWT_TeilRam(Solar_GetWfExtWT(1))->Sensor1_Funktion, 0);
  const SolarExtWtDaten* d = Solar_GetExtWtRecord();
  struct Kollektor {
    uint8_t optionen;
    int tNot;
  };
  const struct {
    Kollektor kol[3];
    int grenze;  // 0: no emergency shut-off
  } faelle[] = {
      {{{Solar_Kol_Onot_Bit, 1300}, {Solar_Kol_Onot_Bit, 1200}, {Solar_Kol_Onot_Bit, 1250}}, 1200},
      {{{Solar_Kol_Onot_Bit, 1300}, {Solar_Kol_Onot_Bit, 1250}, {Solar_Kol_Onot_Bit, 1150}}, 1150},
      {{{Solar_Kol_Onot_Bit, 1100}, {Solar_Kol_Onot_Bit, 1250}, {Solar_Kol_Onot_Bit, 1150}}, 1100},
      {{{0, 1000}, {Solar_Kol_Onot_Bit, 1250}, {0, 1050}}, 1250},
      {{{0, 1000}, {0, 1100}, {Solar_Kol_Onot_Bit, 1400}}, 1400},
      {{{0, 1000}, {0, 1100}, {0, 1050}}, 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.grenze);
    for (int c = 1; c <= 3; ++c) {
      Solar_KolTeilA* kol = Solar_Kol_TeilA(Solar_GetKollektor(c));
      ASSERT_NE(kol, nullptr);
      kol->Optionen = f.kol[c - 1].optionen;
      kol->Tnot_C = static_cast<int16_t>(f.kol[c - 1].tNot);
    }
    const int grenze = f.grenze != 0 ? f.grenze : 1500;
    const std::pair<int, int> schritte[] = {
        {grenze - 1, 0}, {grenze, 1}, {grenze - 99, 1}, {grenze - 100, 0}};
    for (const auto& [tp, ueber] : schritte) {
      Temperatur(8, tp, false);
      Laufe(SOLAR_WF_EXTWT);
      EXPECT_EQ(d->primaerUeberTnot & 1, f.grenze != 0 ? ueber : 0) << tp;
    }
  }
}

// A tube collector within its window takes no collector that is busy
// otherwise: loading a store, cooling, or circulating against frost for the
// frost protection that covers it.
TEST_F(SolarRecords, ACollectorBusyOtherwiseGetsNoTubeRun) {
  Konfiguriere(10101);
  Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  Values_SetRawById(ValueId_Systemzeit, 720);
  env->systemzeit = 720;
  Temperatur(1, 200, false);
  Temperatur(2, 300, false);
  ZyklusAlle();
  ZyklusAlle();
  SolarAustausch* x = Solar_GetWfAustausch(env);
  ASSERT_NE(x, nullptr);
  ASSERT_NE(x->ladesteuerung, nullptr);
  ASSERT_NE(x->kuehlung, nullptr);
  ASSERT_NE(x->frostschutz, nullptr);
  struct Zeile {
    const char* name;
    uint8_t laden, kuehlen, frostKollektoren, frostUmwaelzend;
    int grund;
  } zeilen[] = {
      {"free", 0, 0, 0, 0, 0},
      {"loading", 1, 0, 0, 0, 253},
      {"cooling", 0, 1, 0, 0, 253},
      {"circulating against frost", 0, 0, 1, 1, 253},
      {"covered by frost protection at rest", 0, 0, 1, 0, 0},
      {"another collector circulating", 0, 0, 2, 3, 0},
      {"cooling another collector", 2, 2, 0, 0, 0},
  };
  const SolarRoehrenkollektorDaten* d = Solar_GetRoehrenkollektorRecord();
  for (const Zeile& z : zeilen) {
    SCOPED_TRACE(z.name);
    x->ladesteuerung->kollektorenMitSpeicher = z.laden;
    x->kuehlung->kollektoren = z.kuehlen;
    x->frostschutz->kollektoren = z.frostKollektoren;
    x->frostschutz->umwaelzend = z.frostUmwaelzend;
    Tcc_VerarbeiteBloecke(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(SOLAR_WF_ROEHRENKOLLEKTOR), 0);
    EXPECT_EQ(d->grund[0], z.grund);
  }
}

// The twin pump's running time starts from 0 at the change-over: the own
// pump's first minute shows as 0 minutes until its sixtieth second.
TEST_F(SolarRecords, TheOwnPumpsRunningTimeStartsFromZeroAtTheChangeOver) {
  Konfiguriere(10101);  // the primary pump on relay 1
  const int n = Erzeuge(SOLAR_WF_ZWILLINGSPUMPE);
  Solar_WfTeilA* p = Solar_WfParameter(n);
  ASSERT_NE(p, nullptr);
  p->Bezugsaktor1_Nr = static_cast<uint16_t>(1 << 8 | 1);
  p->Zwillingspumpe_Laufzeit = 1;
  Anlage_Reconfigure(env, 1);
  const uint16_t bezug = Relais_GetAktorFunktion(env, 1);
  auto pass = [&](int regelung, int mal = 1) {
    for (int i = 0; i < mal; ++i) {
      Tcc_SetEingangsWertByAktorFunktion(env, bezug, 1, regelung);
      Laufe(SOLAR_WF_ZWILLINGSPUMPE);
    }
  };
  env->zykluszeit = 60;
  pass(60, 61);  // the reference pump runs its hour
  pass(0);
  ASSERT_EQ(Solar_GetWf(n)->daten[0], 2);
  env->zykluszeit = 1;
  pass(45);
  ASSERT_EQ(Solar_GetWf(n)->daten[0], 3);
  pass(45, 59);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Status_Laufzeit, 0);
  pass(45);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Status_Laufzeit, 1);
}

// Flow monitoring switched on while the reference pump runs gives it its
// whole delay without flow: a count left from the time without monitoring
// does not shorten it.
TEST_F(SolarRecords, FlowMonitoringSwitchedOnGivesThePumpItsWholeDelay) {
  Values_SetRawById(Values_FindIdByName("SensorGrundfosDigital_Regler_S20_Type"), 1);
  Konfiguriere(10101);  // the primary pump on relay 1
  const int n = Erzeuge(SOLAR_WF_ZWILLINGSPUMPE);
  Solar_WfTeilA* p = Solar_WfParameter(n);
  ASSERT_NE(p, nullptr);
  p->Bezugsaktor1_Nr = static_cast<uint16_t>(1 << 8 | 1);
  p->Zwillingspumpe_Volumenstromueberwachung_Verzoegerung = 1;
  Anlage_Reconfigure(env, 1);
  const uint16_t bezug = Relais_GetAktorFunktion(env, 1);
  SensorVolumenstromTeilRam* fluss = SensorVolumenstrom_TeilRam(SensorVolumenstrom_GetRecord(20));
  ASSERT_NE(fluss, nullptr);
  fluss->Wert_LpH = 0;
  fluss->Status = 7;
  auto pass = [&](int mal) {
    for (int i = 0; i < mal; ++i) {
      Tcc_SetEingangsWertByAktorFunktion(env, bezug, 1, 60);
      Laufe(SOLAR_WF_ZWILLINGSPUMPE);
    }
  };
  env->zykluszeit = 1;
  pass(5);
  ASSERT_EQ(Solar_GetWf(n)->daten[0], 1);
  p->Optionen |= Solar_Wf_Zwillingspumpe_OVolumenstromueberwachung_Bit;
  p->Zwillingspumpe_Volumenstromueberwachung_Sensor1_Nr = 20;
  Anlage_Reconfigure(env, 1);
  pass(59);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 0);
  pass(1);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 1);
}

}  // namespace
