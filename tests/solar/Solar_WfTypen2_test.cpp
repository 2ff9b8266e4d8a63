// The solar optional functions excess-heat dissipation, flow-rate and
// pressure monitoring, twin pump, external heat exchanger and drainback, each
// created as the menus create it and run class by class with readings at the
// controller's inputs and the loading control's masks set by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Persistents_Blocks.h"
#include "Values_Access.h"
#include "heizung/Anlage_WfVerwaltung.h"
#include "heizung/SchreibAnfragen.h"
#include "regelung/Aktor_Kanal.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Umgebung.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using heizungtest::kSpeicher;
using heizungtest::schreibAnfragen;
using solartest::F;
using solartest::SolarFixture;

struct Anfrage {
  int prioritaet;
  int wert;
  bool operator==(const Anfrage&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Anfrage& a) { return o << "(" << a.prioritaet << ", " << a.wert << ")"; }

struct SolarWf2 : SolarFixture {
  // A pressure monitor on the digital pressure sensor at S19, layout 10101,
  // watching for over-pressure.
  int DruckueberwachungAufS19() {
    Values_SetRawById(Values_FindIdByName("SensorGrundfosDigital_Regler_S19_Type"), 2);
    Konfiguriere(10101);
    const int n = Erzeuge(SOLAR_WF_DRUCKUEBERWACHUNG);
    Solar_WfTeilA* p = Solar_WfParameter(n);
    p->Druckueberwachung_Sensor1_Nr = 19;
    p->Druckueberwachung_Ueberdruck_Optionen = Solar_Wf_Druckueberwachung_Ueberdruck_Aktiviert_Bit;
    return n;
  }
  // The request on the link from (von, ausgang) to zu.
  Anfrage Verbindung(uint16_t von, uint8_t ausgang, uint16_t zu) const {
    struct Suche {
      uint16_t zu;
      Anfrage a;
    } s{zu, {-1, -1}};
    Tcc_IteriereAusgaengeByAktorFunktion(
        env, von, static_cast<int8_t>(ausgang),
        [](const AktorVerbindungsId* v, int8_t p, int32_t w, int16_t, int16_t, void* k) {
          Suche* s = static_cast<Suche*>(k);
          if (v->zuFunktion != s->zu) return 0;
          s->a = {p, w};
          return 1;
        },
        &s);
    return s.a;
  }
  // The winning request on input 1 of an actuator.
  Anfrage Eingang(uint16_t funktion) const {
    uint8_t p = 0;
    int32_t w = 0;
    Tcc_GetEingangsWertByAktorFunktion(env, funktion, 1, &p, &w);
    return {p, w};
  }
  static uint8_t* Masken(int c) { return Solar_GetLadesteuerungRecord()->kollektor[c].masken; }
  void RelaisEin(int8_t relais, int8_t wert) {
    Regelung_SetAktorPhase(1);  // relays are written in the actuator phase
    Tcc_SchreibeRelais(env, relais, wert);
    Regelung_SetAktorPhase(0);
  }
  // The loading control loads the stores from collector c, nothing else.
  static void Laden(int c, uint8_t speicher) {
    SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
    *ls = SolarLadesteuerung{};
    ls->kollektor[c].masken[SOLAR_LS_L1] = speicher;
    ls->summe[SOLAR_LS_L1] = speicher;
    ls->summe[SOLAR_LS_L4] = speicher;
    ls->verzoegert[0] = speicher;
  }
};

// ------------------------------------------------------------- excess heat

// A second excess-heat function starts with the collectors the first leaves.
TEST_F(SolarWf2, ASecondExcessHeatFunctionTakesTheCollectorsLeft) {
  Konfiguriere(20202);
  const int erste = Erzeuge(SOLAR_WF_UEBERWAERME);
  EXPECT_EQ(Solar_WfParameter(erste)->Ueberwaerme_KollektorMaske, 0x03);
  Solar_WfParameter(erste)->Ueberwaerme_KollektorMaske = 0x01;
  Anlage_Reconfigure(env, 1);
  // Created straight in the framework, past the menu's create query.
  const int zweite = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_UEBERWAERME, 2);
  ASSERT_GE(zweite, 1);
  EXPECT_EQ(Solar_WfParameter(zweite)->Ueberwaerme_KollektorMaske, 0x02);
}

TEST_F(SolarWf2, ExcessHeatSwitchesItsRelayAndValveMaskAtItsThresholds) {
  Konfiguriere(10101);  // collector on S1, store on S2
  const int n = Erzeuge(SOLAR_WF_UEBERWAERME);
  const Solar_WfTeilA* p = Solar_WfParameter(n);
  EXPECT_EQ(p->Relais1_Funktion, F(17, 1));
  ASSERT_NE(p->Relais1_Nr, 0);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(p->Relais1_Nr))->RelaisNr, 3);  // the first free relay of the controller
  EXPECT_EQ(p->Ueberwaerme_KollektorMaske, 1);
  Temperatur(2, 500);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);  // the records learn their sensors
  // The collectors and stores records first, as in the control cycle.
  auto Abfuhr = [&](int mal) {
    for (int i = 0; i < mal; ++i) {
      Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_KOLLEKTOREN, 0);
      Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_SPEICHER, 0);
      Laufe(SOLAR_WF_UEBERWAERME);
    }
  };
  const auto* d = reinterpret_cast<const SolarUeberwaermeDaten*>(Solar_GetWf(n)->daten);
  // Defaults with the variant: relay at 107.0, valve at 110.0 degC, both
  // off again 5 K below.
  struct Schritt {
    int tKol;
    int relais;
    uint8_t ventil;
  };
  const Schritt schritte[] = {{1060, 0, 0}, {1070, 100, 0}, {1099, 100, 0}, {1100, 100, 1},
                              {1060, 100, 1}, {1051, 100, 1}, {1050, 100, 0}, {1021, 100, 0}, {1020, 0, 0},
                              // a collector blocked over its emergency temperature of 130.0 dissipates
                              // nothing until it is released 10 K below
                              {1300, 0, 0}, {1201, 0, 0}, {1200, 100, 1}};
  for (const Schritt& s : schritte) {
    Temperatur(1, s.tKol);
    Abfuhr(1);
    EXPECT_EQ(Eingang(F(17, 1)).wert, s.relais) << s.tKol;
    EXPECT_EQ(d->ventil, s.ventil) << s.tKol;
  }
  // A collector that loses its reading while over both thresholds dissipates
  // nothing.
  Temperatur(1, 1100);
  Abfuhr(1);
  ASSERT_EQ(Eingang(F(17, 1)).wert, 100);
  Temperatur(1, 1100, 3);
  Abfuhr(1);
  EXPECT_EQ(Eingang(F(17, 1)).wert, 0);
  EXPECT_EQ(d->ventil, 0);
  // Its reading back inside the hysteresis starts from off.
  Temperatur(1, 1060);
  Abfuhr(1);
  EXPECT_EQ(Eingang(F(17, 1)).wert, 0);
  EXPECT_EQ(d->ventil, 0);
  // A store at its safety limit of 95.0 degC, 10 K over its maximum or with a
  // sensor fault stops the dissipation whatever the collector.
  Solar_SpTeilA* sp = Solar_Sp_TeilA(Solar_GetSpeicher(1));
  const int16_t tmax = sp->Tmax_C;
  struct Speicherfall {
    int16_t tmax;
    int tSp, relais;
  };
  for (const Speicherfall& f : {Speicherfall{900, 949, 100}, Speicherfall{900, 950, 0}, Speicherfall{600, 699, 100},
                                Speicherfall{600, 700, 0}}) {
    sp->Tmax_C = f.tmax;
    Temperatur(1, 1100);
    Temperatur(2, f.tSp);
    Abfuhr(1);
    EXPECT_EQ(Eingang(F(17, 1)).wert, f.relais) << f.tmax << " " << f.tSp;
  }
  sp->Tmax_C = tmax;
  Temperatur(1, 1200);
  Temperatur(2, 8888, 3);
  Abfuhr(1);
  EXPECT_EQ(Eingang(F(17, 1)).wert, 0);
  EXPECT_EQ(d->ventil, 0);
  // A deactivated store's sensor fault stops nothing.
  sp->Aktiviert_Modus = 0;
  Abfuhr(1);
  EXPECT_EQ(Eingang(F(17, 1)).wert, 100);
  EXPECT_EQ(d->ventil, 1);
  sp->Aktiviert_Modus = 1;
  // Without the variant both thresholds are TKolMax and the valve mask stays 0.
  Temperatur(2, 500);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_SPEICHER, 0);
  Solar_WfParameter(n)->Optionen &= static_cast<uint8_t>(~Solar_Wf_Ueberwaerme_Variante_Bit);
  Temperatur(1, 1040);
  Abfuhr(1);
  Temperatur(1, 1090);
  Abfuhr(1);
  EXPECT_EQ(Eingang(F(17, 1)).wert, 0);
  Temperatur(1, 1100);
  Abfuhr(1);
  EXPECT_EQ(Eingang(F(17, 1)).wert, 100);
  EXPECT_EQ(d->ventil, 0);
  // The loading control circulates the valve mask's collectors.
  Solar_WfParameter(n)->Optionen |= Solar_Wf_Ueberwaerme_Variante_Bit;
  Abfuhr(1);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADEFREIGABE, 0);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADESTEUERUNG, 0);
  EXPECT_EQ(Masken(0)[SOLAR_LS_F1], 0x01);
  // Deactivated: relay off, no valve mask, status 6, shown too.
  Solar_WfParameter(n)->Aktiviert_Modus = 0;
  Abfuhr(1);
  EXPECT_EQ(Eingang(F(17, 1)).wert, 0);
  EXPECT_EQ(d->ventil, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 6);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 6);
  // Activated again it shows no status.
  Solar_WfParameter(n)->Aktiviert_Modus = 1;
  Abfuhr(1);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 0);
}

TEST_F(SolarWf2, WithTheControllersRelaysTakenTheExcessHeatTakesAModuleRelay) {
  Modul_TeilA(Modul_DescriptorOf(1))->Optionen |= Modul_Aktiviert_Bit;
  Konfiguriere(10502);  // the primary pump and four three-way valves on relays 1 to 5
  const int n = Erzeuge(SOLAR_WF_UEBERWAERME);
  ASSERT_NE(Solar_WfParameter(n)->Relais1_Nr, 0);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(Solar_WfParameter(n)->Relais1_Nr))->RelaisNr, 15);
}

TEST_F(SolarWf2, TheExcessHeatWatchesEveryCollectorOfItsMask) {
  Konfiguriere(20202);  // two collectors
  const int n = Erzeuge(SOLAR_WF_UEBERWAERME);
  ASSERT_EQ(Solar_WfParameter(n)->Ueberwaerme_KollektorMaske, 0x03);
  const int s1 = Solar_Kol_TeilA(Solar_GetKollektor(1))->Sensor1_Nr;
  const int s2 = Solar_Kol_TeilA(Solar_GetKollektor(2))->Sensor1_Nr;
  ASSERT_NE(s2, 0);
  for (int s = 1; s <= 6; ++s) Temperatur(s, 500);
  Temperatur(s1, 600);
  Temperatur(s2, 1100);  // only the second collector is hot
  for (int i = 0; i < 2; ++i) {
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_KOLLEKTOREN, 0);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_SPEICHER, 0);
    Laufe(SOLAR_WF_UEBERWAERME);
  }
  EXPECT_EQ(Eingang(F(17, 1)).wert, 100);
  EXPECT_EQ(reinterpret_cast<const SolarUeberwaermeDaten*>(Solar_GetWf(n)->daten)->ventil, 0x02);
  // Taken out of the mask, the hot collector is no longer watched.
  Solar_WfParameter(n)->Ueberwaerme_KollektorMaske = 0x01;
  for (int i = 0; i < 2; ++i) {
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_KOLLEKTOREN, 0);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_SPEICHER, 0);
    Laufe(SOLAR_WF_UEBERWAERME);
  }
  EXPECT_EQ(Eingang(F(17, 1)).wert, 0);
  EXPECT_EQ(reinterpret_cast<const SolarUeberwaermeDaten*>(Solar_GetWf(n)->daten)->ventil, 0);
}

// The third collector is the last of the mask; the status shows whether the
// relay dissipates.
TEST_F(SolarWf2, TheExcessHeatWatchesTheThirdCollectorAndShowsWhetherItDissipates) {
  Modul_TeilA(Modul_DescriptorOf(1))->Optionen |= Modul_Aktiviert_Bit;  // relays to spare
  Konfiguriere(30202);  // three collectors
  const int n = Erzeuge(SOLAR_WF_UEBERWAERME);
  ASSERT_EQ(Solar_WfParameter(n)->Ueberwaerme_KollektorMaske, 0x07);
  Solar_WfParameter(n)->Ueberwaerme_KollektorMaske = 0x04;
  for (int s = 1; s <= 8; ++s) Temperatur(s, 500);
  auto Abfuhr = [&] {
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_KOLLEKTOREN, 0);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_SPEICHER, 0);
    Laufe(SOLAR_WF_UEBERWAERME);
  };
  Abfuhr();
  Abfuhr();
  EXPECT_EQ(Eingang(F(17, 1)).wert, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 9);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 0);
  Temperatur(Kol(3)->Sensor1_Nr, 1100);
  Abfuhr();
  EXPECT_EQ(Eingang(F(17, 1)).wert, 100);
  EXPECT_EQ(reinterpret_cast<const SolarUeberwaermeDaten*>(Solar_GetWf(n)->daten)->ventil, 0x04);
  EXPECT_EQ(Solar_WfLive(n)->Status, 10);
}

TEST_F(SolarWf2, WithFahrenheitSelectedTheExcessHeatSwitchesAtItsFahrenheitThresholds) {
  // The set-up takes the unit from the selector: readings, settings and the
  // built-in constants are all Fahrenheit (the relay 6.0 R below 230.0 degF,
  // off again 9.0 R below: 215.0 degF is 101.7 degC).
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  Konfiguriere(10101);
  Erzeuge(SOLAR_WF_UEBERWAERME);
  ASSERT_EQ(env->temperaturEinheit, 1u);
  Temperatur(2, 500);
  for (const auto& [tKol, relais] : {std::pair{600, 0}, std::pair{1000, 0}, std::pair{1100, 100},
                                       std::pair{1018, 100}, std::pair{1017, 0}}) {
    Temperatur(1, tKol);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_KOLLEKTOREN, 0);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_SPEICHER, 0);
    Laufe(SOLAR_WF_UEBERWAERME);
    EXPECT_EQ(Eingang(F(17, 1)).wert, relais) << tKol;
  }
}

// Its own settings, not the defaults, in either unit: the relay at 90.0 degC
// (194.0 degF) less 5 K (9 R), the valve at 90.0 degC.
TEST_F(SolarWf2, TheExcessHeatSwitchesAtItsOwnSettingsInEitherUnit) {
  Konfiguriere(10101);
  const int n = Erzeuge(SOLAR_WF_UEBERWAERME);
  Solar_WfTeilA* p = Solar_WfParameter(n);
  p->Ueberwaerme_TKolMax_C = 900;
  p->Ueberwaerme_TKolMax_F = 1940;
  p->Ueberwaerme_dTKolMaxVentil_K = 50;
  p->Ueberwaerme_dTKolMaxVentil_R = 90;
  struct Schritt {
    int tKol;  // degC; the Fahrenheit reading is the same temperature
    int relais;
    uint8_t ventil;
  } schritte[] = {{700, 0, 0}, {849, 0, 0}, {850, 100, 0}, {899, 100, 0}, {900, 100, 1}};
  for (int fahrenheit : {0, 1}) {
    Values_SetRawById(ValueId_TemperatureHysteresisSelector, fahrenheit);
    Konfiguriere(10101);
    ASSERT_EQ(env->temperaturEinheit, static_cast<uint32_t>(fahrenheit));
    Temperatur(2, 500);
    for (const Schritt& s : schritte) {
      Temperatur(1, s.tKol);
      Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_KOLLEKTOREN, 0);
      Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_SPEICHER, 0);
      Laufe(SOLAR_WF_UEBERWAERME);
      EXPECT_EQ(Eingang(F(17, 1)).wert, s.relais) << fahrenheit << " " << s.tKol;
      EXPECT_EQ(reinterpret_cast<const SolarUeberwaermeDaten*>(Solar_GetWf(n)->daten)->ventil, s.ventil)
          << fahrenheit << " " << s.tKol;
    }
  }
}

// --------------------------------------------------- flow-rate monitoring

struct SolarVolumenstrom : SolarWf2 {
  int n = 0;
  void SetUp() override {
    SolarWf2::SetUp();
    Values_SetRawById(Values_FindIdByName("SensorGrundfosDigital_Regler_S20_Type"), 1);  // a digital flow sensor on S20
    Konfiguriere(10101);
    n = Erzeuge(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG);
    Solar_WfParameter(n)->Volumenstromueberwachung_Sensor1_Nr = 20;
    Anlage_Reconfigure(env, 1);
    Fluss(0);
  }
  static void Fluss(uint32_t lProH) {
    SensorVolumenstromTeilRam* live = SensorVolumenstrom_TeilRam(SensorVolumenstrom_GetRecord(20));
    live->Wert_LpH = lProH;
    live->Status = 7;
  }
  const SolarVolumenstromDaten* Daten() const {
    return reinterpret_cast<const SolarVolumenstromDaten*>(Solar_GetWf(n)->daten);
  }
};

TEST_F(SolarVolumenstrom, NoFlowWhileTheReferenceRelayRunsBlocksTheStoreUntilAReset) {
  Laden(0, 0x01);
  RelaisEin(1, 100);
  // Without a reference relay nothing is watched.
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 100);
  EXPECT_EQ(Daten()->gesperrt, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 9);

  Solar_WfParameter(n)->Bezugsrelais1_Nr = 1;
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 31);
  EXPECT_EQ(Daten()->gesperrt, 0);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG);
  EXPECT_EQ(Daten()->gesperrt, 0x01);
  EXPECT_EQ(Solar_WfLive(n)->Status, 8);
  EXPECT_EQ(Solar_WfLive(n)->Volumenstromueberwachung_Status_Gesperrt, 0x01);
  // The loading release blocks the store for every collector.
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADEFREIGABE, 0);
  EXPECT_EQ(Solar_GetLadefreigabeRecord()->kollektor[0].m1 & 0x01, 0x01);
  // Flow again: the fault stays.
  Fluss(500);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 5);
  EXPECT_EQ(Daten()->gesperrt, 0x01);
  // The function monitoring's reset of its flow-rate message resets the monitor.
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Volumenstromueberwachung_Basis_Ruecksetzen, 1);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG);
  EXPECT_EQ(Daten()->gesperrt, 0);
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Volumenstromueberwachung_Basis_Ruecksetzen, 0);
  // A store that is not loaded, or a relay that is off, is not watched.
  Fluss(0);
  Laden(0, 0);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 40);
  Laden(0, 0x01);
  RelaisEin(1, 0);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 40);
  EXPECT_EQ(Daten()->gesperrt, 0);
  // The least flow reading is flow.
  RelaisEin(1, 100);
  Fluss(1);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 40);
  EXPECT_EQ(Daten()->gesperrt, 0);
  Fluss(0);
  // The own reset request works too and is consumed; without a store chosen
  // every store is watched.
  Solar_WfParameter(n)->Volumenstromueberwachung_SpeicherMaske = 0;
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 40);
  EXPECT_EQ(Daten()->gesperrt, 0x01);
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG);
  EXPECT_EQ(Daten()->gesperrt, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status_Bits & Solar_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit, 0);
  // The reset starts the monitoring time afresh: the store is blocked on the
  // 31st pass after it, not one pass earlier.
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG);
  EXPECT_EQ(Daten()->gesperrt, 0);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 29);
  EXPECT_EQ(Daten()->gesperrt, 0);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG);
  EXPECT_EQ(Daten()->gesperrt, 0x01);
  // Switched off it neither watches nor blocks; switched on again it watches
  // from the start.
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 40);
  ASSERT_EQ(Daten()->gesperrt, 0x01);
  Solar_WfParameter(n)->Aktiviert_Modus = 0;
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 40);
  EXPECT_EQ(Daten()->gesperrt, 0);
  EXPECT_EQ(Daten()->timer, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 6);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 6);
  EXPECT_EQ(Solar_WfLive(n)->Volumenstromueberwachung_Status_Gesperrt, 0);
  Solar_WfParameter(n)->Aktiviert_Modus = 1;
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 31);
  EXPECT_EQ(Daten()->gesperrt, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 0);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG);
  EXPECT_EQ(Daten()->gesperrt, 0x01);
}

// A monitoring time of its own: 5 s without flow pass, the next one blocks.
TEST_F(SolarVolumenstrom, TheMonitoringTimeIsItsOwnSetting) {
  Solar_WfParameter(n)->Bezugsrelais1_Nr = 1;
  Solar_WfParameter(n)->Volumenstromueberwachung_Ueberwachungszeit = 5;
  Laden(0, 0x01);
  RelaisEin(1, 100);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 6);
  EXPECT_EQ(Daten()->gesperrt, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 10);  // the reference relay runs, no fault yet
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG);
  EXPECT_EQ(Daten()->gesperrt, 0x01);
}

// Without a store chosen every store is watched and a fault is reported for
// the store that was loaded.
TEST_F(SolarVolumenstrom, WithoutAStoreChosenTheFaultOfTheLoadedStoreIsReported) {
  Solar_WfParameter(n)->Bezugsrelais1_Nr = 1;
  Solar_WfParameter(n)->Volumenstromueberwachung_SpeicherMaske = 0;
  Laden(0, 0x01);
  RelaisEin(1, 100);
  Laufe(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 32);
  EXPECT_EQ(Daten()->gesperrt, 0x01);
  EXPECT_EQ(Solar_WfLive(n)->Volumenstromueberwachung_Status_Gesperrt, 0x01);
}

// ---------------------------------------------------- pressure monitoring

TEST_F(SolarWf2, PressureMonitoringSwitchesInThePressureUnitAndBlocksWithTheShutOffOption) {
  // No relay of its own: it can be created with every relay taken.
  const int n = DruckueberwachungAufS19();
  Solar_WfTeilA* p = Solar_WfParameter(n);
  p->Druckueberwachung_Minderdruck_Optionen = Solar_Wf_Druckueberwachung_Minderdruck_Aktiviert_Bit |
                                              Solar_Wf_Druckueberwachung_Minderdruck_OAbschaltung_Bit;
  Anlage_Reconfigure(env, 1);
  SensorDruckTeilRam* s = SensorDruck_TeilRam(SensorDruck_GetRecord(19));
  const auto* d = reinterpret_cast<const SolarDruckDaten*>(Solar_GetWf(n)->daten);
  struct Schritt {
    int bar;  // 0.01 bar
    uint8_t ueber, minder, gesperrt;
  };
  // Overpressure on at 5.50 and off at 5.00 bar, without shut-off; underpressure
  // on at 0.70 and off at 1.00 bar, blocking all stores.
  const Schritt schritte[] = {{300, 0, 0, 0}, {549, 0, 0, 0},    {550, 1, 0, 0},    {501, 1, 0, 0},
                              {500, 0, 0, 0}, {71, 0, 0, 0},     {70, 0, 1, 0xFF},  {99, 0, 1, 0xFF},
                              {100, 0, 0, 0}};
  for (const Schritt& x : schritte) {
    s->Wert_Bar = static_cast<int16_t>(x.bar);
    s->Wert_Psi = static_cast<int16_t>(x.bar * 145 / 100);
    s->Status = 7;
    Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
    EXPECT_EQ(d->ueberdruck, x.ueber) << x.bar;
    EXPECT_EQ(d->minderdruck, x.minder) << x.bar;
    EXPECT_EQ(d->gesperrt, x.gesperrt) << x.bar;
  }
  EXPECT_EQ(Solar_WfLive(n)->Status, 10);
  // With psi selected the reading and the thresholds are in 0.1 psi: 81.0 psi
  // is over 80.0, 60.0 psi (over 5.50 as a number in bar) is not; the
  // temperature unit plays no part.
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] =
      static_cast<uint8_t>(Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] | 0x08);
  s->Wert_Bar = 414;
  s->Wert_Psi = 600;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->ueberdruck, 0);
  s->Wert_Bar = 540;
  s->Wert_Psi = 810;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->ueberdruck, 1);
  env->temperaturEinheit = 1;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->ueberdruck, 1);
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] =
      static_cast<uint8_t>(Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] & ~0x08);
  // Underpressure with shut-off blocks loading; an invalid reading clears both.
  s->Wert_Bar = 50;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->gesperrt, 0xFF);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADEFREIGABE, 0);
  EXPECT_EQ(Solar_GetLadefreigabeRecord()->kollektor[0].m0, 0xFF);
  // The function monitoring's reset of its message clears the check while it
  // is asked for; the reading still under its limit sets it again after.
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Minderdruck_Basis_Ruecksetzen, 1);
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->minderdruck, 0);
  EXPECT_EQ(d->gesperrt, 0);
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Minderdruck_Basis_Ruecksetzen, 0);
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->minderdruck, 1);
  s->Status = 3;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->minderdruck, 0);
  EXPECT_EQ(d->gesperrt, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 8);
}

// Thresholds of its own in each pressure unit, none of them the defaults.
TEST_F(SolarWf2, PressureMonitoringSwitchesAtItsOwnThresholdsInEitherUnit) {
  const int n = DruckueberwachungAufS19();
  Solar_WfTeilA* p = Solar_WfParameter(n);
  p->Druckueberwachung_Minderdruck_Optionen = Solar_Wf_Druckueberwachung_Minderdruck_Aktiviert_Bit;
  p->Druckueberwachung_Ueberdruck_pEin_Bar = 300;
  p->Druckueberwachung_Ueberdruck_pAus_Bar = 250;
  p->Druckueberwachung_Minderdruck_pEin_Bar = 150;
  p->Druckueberwachung_Minderdruck_pAus_Bar = 200;
  p->Druckueberwachung_Ueberdruck_pEin_Psi = 600;
  p->Druckueberwachung_Ueberdruck_pAus_Psi = 500;
  p->Druckueberwachung_Minderdruck_pEin_Psi = 300;
  p->Druckueberwachung_Minderdruck_pAus_Psi = 400;
  Anlage_Reconfigure(env, 1);
  SensorDruckTeilRam* s = SensorDruck_TeilRam(SensorDruck_GetRecord(19));
  const auto* d = reinterpret_cast<const SolarDruckDaten*>(Solar_GetWf(n)->daten);
  struct Schritt {
    int druck;  // in the selected unit; both readings carry the number
    uint8_t ueber, minder;
  };
  const struct {
    bool psi;
    Schritt schritte[8];
  } einheiten[] = {
      {false, {{225, 0, 0}, {300, 1, 0}, {251, 1, 0}, {250, 0, 0}, {151, 0, 0}, {150, 0, 1}, {199, 0, 1}, {200, 0, 0}}},
      {true, {{450, 0, 0}, {600, 1, 0}, {501, 1, 0}, {500, 0, 0}, {301, 0, 0}, {300, 0, 1}, {399, 0, 1}, {400, 0, 0}}},
  };
  const uint8_t auswahl = Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET];
  for (const auto& e : einheiten) {
    Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] =
        static_cast<uint8_t>(e.psi ? auswahl | 0x08 : auswahl & ~0x08);
    for (const Schritt& x : e.schritte) {
      s->Wert_Bar = static_cast<int16_t>(x.druck);
      s->Wert_Psi = static_cast<int16_t>(x.druck);
      s->Status = 7;
      Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
      EXPECT_EQ(d->ueberdruck, x.ueber) << e.psi << " " << x.druck;
      EXPECT_EQ(d->minderdruck, x.minder) << e.psi << " " << x.druck;
    }
  }
  Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET] = auswahl;
}

// Each pressure check switches only with its own enable bit.
TEST_F(SolarWf2, EachPressureCheckSwitchesOnlyWhenItIsEnabled) {
  const int n = DruckueberwachungAufS19();
  Solar_WfTeilA* p = Solar_WfParameter(n);
  p->Druckueberwachung_Ueberdruck_pEin_Bar = 300;
  p->Druckueberwachung_Ueberdruck_pAus_Bar = 250;
  p->Druckueberwachung_Minderdruck_pEin_Bar = 150;
  p->Druckueberwachung_Minderdruck_pAus_Bar = 200;
  Anlage_Reconfigure(env, 1);
  SensorDruckTeilRam* s = SensorDruck_TeilRam(SensorDruck_GetRecord(19));
  const auto* d = reinterpret_cast<const SolarDruckDaten*>(Solar_GetWf(n)->daten);
  constexpr uint8_t UEBER = Solar_Wf_Druckueberwachung_Ueberdruck_Aktiviert_Bit;
  constexpr uint8_t MINDER = Solar_Wf_Druckueberwachung_Minderdruck_Aktiviert_Bit;
  struct Fall {
    uint8_t ueberOptionen, minderOptionen;
    int druck;
    uint8_t ueber, minder;
  } faelle[] = {
      {UEBER, 0, 100, 0, 0}, {UEBER, 0, 350, 1, 0}, {0, MINDER, 350, 0, 0},
      {0, MINDER, 100, 0, 1}, {0, 0, 100, 0, 0},     {0, 0, 350, 0, 0},
  };
  for (const Fall& f : faelle) {
    p->Druckueberwachung_Ueberdruck_Optionen = f.ueberOptionen;
    p->Druckueberwachung_Minderdruck_Optionen = f.minderOptionen;
    s->Wert_Bar = static_cast<int16_t>(f.druck);
    s->Status = 7;
    Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
    EXPECT_EQ(d->ueberdruck, f.ueber) << int{f.ueberOptionen} << " " << int{f.minderOptionen} << " " << f.druck;
    EXPECT_EQ(d->minderdruck, f.minder) << int{f.ueberOptionen} << " " << int{f.minderOptionen} << " " << f.druck;
  }
}

// Overpressure with its shut-off option blocks every store like underpressure
// does, the function monitoring's overpressure reset clears it, and a monitor
// switched off clears both checks and shows itself off.
TEST_F(SolarWf2, OverpressureBlocksWithItsShutOffAndASwitchedOffMonitorClearsAll) {
  const int n = DruckueberwachungAufS19();
  Solar_WfTeilA* p = Solar_WfParameter(n);
  p->Druckueberwachung_Ueberdruck_Optionen = Solar_Wf_Druckueberwachung_Ueberdruck_Aktiviert_Bit |
                                             Solar_Wf_Druckueberwachung_Ueberdruck_OAbschaltung_Bit;
  p->Druckueberwachung_Minderdruck_Optionen = Solar_Wf_Druckueberwachung_Minderdruck_Aktiviert_Bit;
  Anlage_Reconfigure(env, 1);
  SensorDruckTeilRam* s = SensorDruck_TeilRam(SensorDruck_GetRecord(19));
  const auto* d = reinterpret_cast<const SolarDruckDaten*>(Solar_GetWf(n)->daten);
  s->Wert_Bar = 600;
  s->Status = 7;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->ueberdruck, 1);
  EXPECT_EQ(d->ueberdruckMaske, 0xFF);
  EXPECT_EQ(d->gesperrt, 0xFF);
  EXPECT_EQ(Solar_WfLive(n)->Status, 10);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 0);
  // Underpressure without its shut-off option blocks nothing.
  s->Wert_Bar = 50;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->minderdruck, 1);
  EXPECT_EQ(d->gesperrt, 0);
  // The overpressure reset clears only the overpressure check.
  s->Wert_Bar = 600;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  ASSERT_EQ(d->gesperrt, 0xFF);
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Ueberdruck_Basis_Ruecksetzen, 1);
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->ueberdruck, 0);
  EXPECT_EQ(d->gesperrt, 0);
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Ueberdruck_Basis_Ruecksetzen, 0);
  s->Wert_Bar = 50;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  ASSERT_EQ(d->minderdruck, 1);
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Ueberdruck_Basis_Ruecksetzen, 1);
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->minderdruck, 1);
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Ueberdruck_Basis_Ruecksetzen, 0);
  // Switched off: both checks cleared, status and display 6.
  s->Wert_Bar = 600;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  ASSERT_EQ(d->gesperrt, 0xFF);
  p->Aktiviert_Modus = 0;
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(d->ueberdruck, 0);
  EXPECT_EQ(d->ueberdruckMaske, 0);
  EXPECT_EQ(d->gesperrt, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 6);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 6);
  p->Aktiviert_Modus = 1;  // active again: no status shown
  Laufe(SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 0);
}

// ------------------------------------------------------------------ twin pump

struct SolarZwilling : SolarWf2 {
  int n = 0;
  uint16_t bezug = 0;
  uint16_t eigen = 0;
  uint16_t zwilling = 0;
  void SetUp() override {
    SolarWf2::SetUp();
    Values_SetRawById(Values_FindIdByName("SensorGrundfosDigital_Regler_S20_Type"), 1);
    Konfiguriere(10101);  // the primary pump on relay 1
    n = Erzeuge(SOLAR_WF_ZWILLINGSPUMPE);
    Solar_WfTeilA* p = Solar_WfParameter(n);
    p->Bezugsaktor1_Nr = static_cast<uint16_t>(1 << 8 | 1);
    p->Zwillingspumpe_Laufzeit = 1;
    p->Zwillingspumpe_Volumenstromueberwachung_Verzoegerung = 1;
    p->Zwillingspumpe_Volumenstromueberwachung_Sensor1_Nr = 20;
    Anlage_Reconfigure(env, 1);
    bezug = Relais_GetAktorFunktion(env, 1);
    eigen = static_cast<uint16_t>(p->Relais1_Funktion);
    BlockKontext k{};
    Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(n), &k);
    zwilling = F(54, k.benutzerNr);
    env->zykluszeit = 60;  // a minute per pass
    Fluss(600);
  }
  static void Fluss(uint32_t lProH) {
    SensorVolumenstromTeilRam* live = SensorVolumenstrom_TeilRam(SensorVolumenstrom_GetRecord(20));
    live->Wert_LpH = lProH;
    live->Status = 7;
  }
  // The control asks the reference pump for a speed, then the twin runs.
  void Pass(int regelung, int n = 1) {
    for (int i = 0; i < n; ++i) {
      Tcc_SetEingangsWertByAktorFunktion(env, bezug, 1, regelung);
      Laufe(SOLAR_WF_ZWILLINGSPUMPE);
    }
  }
  Anfrage Bezug() const { return Verbindung(zwilling, 51, bezug); }
  Anfrage Eigen() const { return Verbindung(zwilling, 50, eigen); }
  // The winner on the reference pump's input, the control's request included.
  Anfrage BezugGewinnt() const { return Eingang(bezug); }
  int Zustand() const { return Solar_GetWf(n)->daten[0]; }
  // The actuators the twin's outputs are linked to, in link order.
  std::vector<uint16_t> Ziele() const {
    std::vector<uint16_t> ziele;
    Tcc_IteriereAusgaengeByAktorFunktion(
        env, zwilling, 0,
        [](const AktorVerbindungsId* v, int8_t, int32_t, int16_t, int16_t, void* k) {
          static_cast<std::vector<uint16_t>*>(k)->push_back(v->zuFunktion);
          return 0;
        },
        &ziele);
    return ziele;
  }
  // The flow monitoring on sensor 20, a minute per pass.
  void MitFlussueberwachung() {
    Solar_WfTeilA* p = Solar_WfParameter(n);
    p->Optionen |= Solar_Wf_Zwillingspumpe_OVolumenstromueberwachung_Bit;
    p->Zwillingspumpe_Volumenstromueberwachung_Sensor1_Nr = 20;
    Anlage_Reconfigure(env, 1);
    env->zykluszeit = 60;
  }
};

TEST_F(SolarZwilling, ThePumpsAlternateAfterTheRunningTime) {
  EXPECT_EQ(eigen, F(16, 1));
  EXPECT_NE(bezug, 0);
  Pass(0);
  EXPECT_EQ(Zustand(), 0);
  EXPECT_EQ(Bezug(), (Anfrage{55, 0}));
  EXPECT_EQ(Eingang(zwilling), (Anfrage{55, 0}));
  Pass(60);
  EXPECT_EQ(Zustand(), 1);
  EXPECT_EQ(Bezug(), (Anfrage{85, 0}));
  EXPECT_EQ(Eingang(zwilling), (Anfrage{55, 0}));
  EXPECT_EQ(BezugGewinnt(), (Anfrage{75, 60}));  // the control runs the reference pump
  EXPECT_EQ(Eigen().prioritaet, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 10);
  // A stop before the running time keeps the reference pump.
  Pass(60, 30);
  Pass(0);
  EXPECT_EQ(Zustand(), 0);
  Pass(60, 31);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Status_Laufzeit, 60);
  // One hour has run: the next stop changes over, the next start runs the own pump.
  Pass(0);
  EXPECT_EQ(Zustand(), 2);
  EXPECT_EQ(BezugGewinnt(), (Anfrage{55, 0}));
  Pass(45);
  EXPECT_EQ(Zustand(), 3);
  EXPECT_EQ(Eigen(), (Anfrage{75, 45}));
  EXPECT_EQ(Eingang(zwilling), (Anfrage{55, 0}));
  EXPECT_EQ(BezugGewinnt(), (Anfrage{55, 0}));
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Status_BereitschaftsAktor_Nr,
            Aktor_FindByFunktion(eigen));
  // A stop takes the control's request off the own pump's link.
  Pass(0);
  EXPECT_EQ(Zustand(), 2);
  EXPECT_EQ(Eigen().prioritaet, 0);
  // After the own pump's hour a stop goes back to the reference pump with its
  // running time afresh: a short run of it then keeps it.
  Pass(45, 61);
  Pass(0);
  EXPECT_EQ(Zustand(), 0);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Status_Laufzeit, 0);
  Pass(60, 2);
  Pass(0);
  EXPECT_EQ(Zustand(), 0);
}

TEST_F(SolarZwilling, WithoutFlowTheOtherPumpTakesOverAndAResetTestsTheFaultyPump) {
  MitFlussueberwachung();
  // The reference pump delivers no flow for the delay: the own pump takes over.
  Fluss(0);
  Pass(50);
  EXPECT_EQ(Zustand(), 1);
  Pass(50);
  EXPECT_EQ(Zustand(), 3);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 1);
  EXPECT_EQ(Solar_WfLive(n)->Status, 8);
  EXPECT_EQ(Eigen(), (Anfrage{75, 50}));
  EXPECT_EQ(BezugGewinnt(), (Anfrage{55, 0}));
  // The own pump has no flow either: both faulty, both off.
  Pass(50);
  EXPECT_EQ(Zustand(), 8);
  EXPECT_EQ(Eigen().prioritaet, 0);
  EXPECT_EQ(BezugGewinnt(), (Anfrage{55, 0}));
  EXPECT_EQ(Eingang(zwilling), (Anfrage{75, 0}));
  Anlage_RefreshWfTypeNames(env);
  EXPECT_EQ(Values_GetById(ValueId_Error_ZwillingspumpeFehler), 1);

  // Reset with pump 1 faulty: the reference pump is tested at 100.
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Fluss(600);
  Pass(0);
  EXPECT_EQ(Zustand(), 5);
  EXPECT_EQ(BezugGewinnt(), (Anfrage{75, 100}));
  EXPECT_EQ(Eingang(zwilling), (Anfrage{75, 0}));
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Status_BereitschaftsAktor_Nr, Aktor_FindByFunktion(bezug));
  Pass(0, 2);
  EXPECT_EQ(Zustand(), 1);

  // Now only the own pump fails: a reset tests it at 100 on its own link
  // while the flow check watches it, and a healthy pump is not marked faulty.
  Pass(50, 61);  // the running time is over
  Pass(0);
  Pass(50);
  EXPECT_EQ(Zustand(), 3);
  Fluss(0);
  Pass(50);
  EXPECT_EQ(Zustand(), 1);
  EXPECT_EQ(Eigen().prioritaet, 0);  // the faulty own pump keeps no request of its turn
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 2);
  Fluss(600);
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Pass(0);
  EXPECT_EQ(Zustand(), 7);
  EXPECT_EQ(Eigen(), (Anfrage{75, 100}));
  EXPECT_EQ(BezugGewinnt(), (Anfrage{55, 0}));
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Status_BereitschaftsAktor_Nr, Aktor_FindByFunktion(eigen));
  Pass(0, 2);
  EXPECT_EQ(Zustand(), 3);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 0);
}

// Flow monitoring switched off forgets the time without flow counted so far:
// on again, the delay starts afresh.
TEST_F(SolarZwilling, FlowMonitoringSwitchedOffForgetsTheTimeWithoutFlow) {
  Solar_WfParameter(n)->Zwillingspumpe_Volumenstromueberwachung_Verzoegerung = 2;
  MitFlussueberwachung();
  Fluss(0);
  Pass(50, 2);  // one minute of the two counted
  ASSERT_EQ(Zustand(), 1);
  Solar_WfTeilA* p = Solar_WfParameter(n);
  p->Optionen = static_cast<uint8_t>(p->Optionen & ~Solar_Wf_Zwillingspumpe_OVolumenstromueberwachung_Bit);
  Anlage_Reconfigure(env, 1);
  Pass(50);
  MitFlussueberwachung();
  Pass(50);
  EXPECT_EQ(Zustand(), 1);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 0);
}

// A pump the control has stopped delivers no flow, and that is no fault.
TEST_F(SolarZwilling, APumpTheControlStopsIsNotMarkedFaultyForItsMissingFlow) {
  MitFlussueberwachung();
  Pass(50);
  ASSERT_EQ(Zustand(), 1);
  Fluss(0);
  Pass(0);
  EXPECT_EQ(Zustand(), 0);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 9);
}

TEST_F(SolarZwilling, APumpStillWithoutFlowInItsTestIsMarkedFaultyAgain) {
  MitFlussueberwachung();
  Fluss(0);
  Pass(50, 2);
  ASSERT_EQ(Zustand(), 3);  // the reference pump failed, the own pump runs
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Pass(0);
  ASSERT_EQ(Zustand(), 5);  // the reference pump's test
  Pass(50);
  EXPECT_EQ(Zustand(), 3);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 1);
}

TEST_F(SolarZwilling, AFaultyPumpIsNotTakenBackAfterTheRunningTime) {
  MitFlussueberwachung();
  // The reference pump failed: after the own pump's hour a stop keeps it.
  Fluss(0);
  Pass(50, 2);
  ASSERT_EQ(Zustand(), 3);
  Fluss(600);
  Pass(50, 61);
  Pass(0);
  EXPECT_EQ(Zustand(), 2);
  // After a reset the own pump fails: after the reference pump's hour a stop
  // keeps the reference pump.
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Pass(0, 3);
  ASSERT_EQ(Zustand(), 1);
  Pass(50, 61);
  Pass(0);
  Pass(50);
  ASSERT_EQ(Zustand(), 3);
  Fluss(0);
  Pass(50);
  ASSERT_EQ(Zustand(), 1);
  Fluss(600);
  Pass(50, 61);
  Pass(0);
  EXPECT_EQ(Zustand(), 0);
  // Its test at 100 without flow marks the own pump faulty again, also while
  // the control asks for nothing.
  Fluss(0);
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Pass(0);
  ASSERT_EQ(Zustand(), 7);
  EXPECT_EQ(Eingang(zwilling), (Anfrage{75, 100}));
  Pass(0);
  EXPECT_EQ(Zustand(), 0);  // the reference pump's turn, idle
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 2);
  Fluss(600);
  // The own pump's hour ends its turn exactly: the stop goes back to the
  // reference pump (after a reset clears the fault).
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Pass(0, 3);
  ASSERT_EQ(Zustand(), 3);
  Pass(50, 60);
  Pass(0);
  EXPECT_EQ(Zustand(), 0);
}

TEST_F(SolarZwilling, ATestRunsTheFlowDelayAndHalfAMinuteMore) {
  MitFlussueberwachung();
  Fluss(0);
  Pass(50, 2);
  ASSERT_EQ(Zustand(), 3);
  Fluss(600);
  env->zykluszeit = 1;  // seconds now
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Pass(0);
  ASSERT_EQ(Zustand(), 5);
  // 60 s and 30 s: the test ends once its 90th second has run.
  Pass(0, 89);
  EXPECT_EQ(Zustand(), 5);
  Pass(0);
  EXPECT_EQ(Zustand(), 1);
  // The reference pump's running time starts afresh after its test.
  Pass(50, 59);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Status_Laufzeit, 0);
  Pass(50);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Status_Laufzeit, 1);
  // Without the flow check a test ends at once.
  Fluss(0);
  env->zykluszeit = 60;
  Pass(50);
  ASSERT_EQ(Zustand(), 3);
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Pass(0);
  ASSERT_EQ(Zustand(), 5);
  Solar_WfParameter(n)->Optionen &= static_cast<uint8_t>(~Solar_Wf_Zwillingspumpe_OVolumenstromueberwachung_Bit);
  Pass(0);
  EXPECT_EQ(Zustand(), 1);
}

// With 59 s a pass, the flow delay of a minute runs out at the second pass
// without flow, counted afresh after flow, after a take-over and after a
// reset; the running time shown starts afresh at each take-over (a second
// carried over would show as a whole minute).
TEST_F(SolarZwilling, TheFlowDelayAndTheRunningTimeStartAfreshAtEachTakeOver) {
  MitFlussueberwachung();
  env->zykluszeit = 59;
  auto minuten = [&] { return Solar_WfLive(n)->Zwillingspumpe_Status_Laufzeit; };
  Fluss(0);
  Pass(50, 2);
  ASSERT_EQ(Zustand(), 1);
  Fluss(600);  // flow for a pass: the delay counts afresh
  Pass(50);
  Fluss(0);
  Pass(50);
  EXPECT_EQ(Zustand(), 1);
  Pass(50);  // the reference pump fails: the own pump takes over
  ASSERT_EQ(Zustand(), 3);
  EXPECT_EQ(minuten(), 0);
  Pass(50);  // the own pump's delay starts afresh
  ASSERT_EQ(Zustand(), 3);
  EXPECT_EQ(minuten(), 1);
  Fluss(600);
  Pass(0);  // a stop with the reference pump faulty: change-over afresh
  ASSERT_EQ(Zustand(), 2);
  EXPECT_EQ(minuten(), 0);
  Pass(50, 3);
  ASSERT_EQ(Zustand(), 3);
  EXPECT_EQ(minuten(), 1);
  Fluss(0);
  Pass(50);
  EXPECT_EQ(minuten(), 2);
  Pass(50);  // the own pump fails too
  ASSERT_EQ(Zustand(), 8);
  EXPECT_EQ(minuten(), 0);
  // A reset tests the reference pump, still without flow: its delay starts afresh.
  Solar_WfLive(n)->Status_Bits |= Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit;
  Pass(0);
  ASSERT_EQ(Zustand(), 5);
  Pass(0);
  EXPECT_EQ(Zustand(), 5);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 0);
  Pass(0);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 1);
}

// The control's request on the reference pump is the strongest of the links
// into it that do not come from the twin: the lowest priority number, on
// equal numbers the larger value, a priority of 0 none.
TEST_F(SolarZwilling, TheRunRequestIsTheStrongestOfTheOtherLinksIntoTheReferencePump) {
  ASSERT_GE(Tcc_VerbindeAktoren(env, eigen, 1, bezug, 1), 0);  // a second link into the reference pump
  const AktorVerbindungsId weitere{eigen, 1, bezug, 1};
  struct Fall {
    int regelung;         // the control's value at priority 75
    int8_t prioritaet;    // the other link's request
    int wert;
    int status;           // 10: the twin sees a run request, 9: none
  } faelle[] = {
      {60, 60, 0, 9},    // a stronger hold
      {0, 60, 50, 10},   // a stronger run
      {60, 75, 0, 10},   // equal numbers: the larger value
      {0, 75, 50, 10},
      {0, 90, 50, 9},    // a weaker run
      {0, 0, 100, 9},    // no request
      {60, 1, 0, 9},     // the strongest number holds
      {0, 1, 50, 10},    // and runs
  };
  for (const Fall& f : faelle) {
    Tcc_SetEingangsWertByAktorFunktion(env, bezug, 1, f.regelung);
    Tcc_SetWertUndTaktzeitenByVerbindung(env, &weitere, f.prioritaet, f.wert, 1, 0);
    Laufe(SOLAR_WF_ZWILLINGSPUMPE);
    EXPECT_EQ(Solar_WfLive(n)->Status, f.status) << f.regelung << " " << int{f.prioritaet} << " " << f.wert;
  }
}

// The twin's links: its output 50 to the own pump, its output 51 to the
// reference pump, and the reference pump's output 1 back into the twin's
// input 1; a reference pump on a relay or on a signal output alike.
TEST_F(SolarZwilling, TheTwinLinksBothPumpsAndTheReferencePumpBackIntoItsInput) {
  using Verbindungen = std::vector<std::array<int, 4>>;
  auto sammle = [](const AktorVerbindungsId* v, int8_t, int32_t, int16_t, int16_t, void* k) {
    static_cast<Verbindungen*>(k)->push_back({v->vonFunktion, v->vonIndex, v->zuFunktion, v->zuIndex});
    return 0;
  };
  for (const bool signal : {false, true}) {
    SCOPED_TRACE(signal);
    if (signal) {
      Solar_WfParameter(n)->Bezugsaktor1_Nr = static_cast<uint16_t>(2 << 8 | 2);  // signal output 2
      Anlage_Reconfigure(env, 1);
      bezug = Ausgang_GetAktorFunktion(env, 2);
      ASSERT_NE(bezug, 0);
    }
    Verbindungen aus, zurueck;
    Tcc_IteriereAusgaengeByAktorFunktion(env, zwilling, 0, sammle, &aus);
    Tcc_IteriereAusgaengeByAktorFunktion(env, bezug, 0, sammle, &zurueck);
    std::sort(aus.begin(), aus.end());
    EXPECT_EQ(aus, (Verbindungen{{zwilling, 50, eigen, 1}, {zwilling, 51, bezug, 1}}));
    EXPECT_EQ(zurueck, (Verbindungen{{bezug, 1, zwilling, 1}}));
    Pass(60);
    EXPECT_EQ(Zustand(), 1);  // the control's run on the reference pump reaches the twin
    Pass(0);
  }
}

// Without a reference actuator the twin links only to its own pump, and asks
// for no link to a missing one.
TEST_F(SolarZwilling, WithoutAReferenceActuatorTheTwinLinksOnlyToItsOwnPump) {
  Solar_WfParameter(n)->Bezugsaktor1_Nr = 0;
  fake::Host().printed.clear();
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(fake::Host().printed.find("Tcc_VerbindeAktoren"), std::string::npos) << fake::Host().printed;
  EXPECT_EQ(Ziele(), std::vector<uint16_t>{eigen});
  Pass(60);
  EXPECT_EQ(Zustand(), 0);  // nothing asks for a pump it knows
}

// A state no pass can reach (4, 6 or past 8, as from a slot's data of
// another type) goes back to idle, and the reference pump runs again as asked.
TEST_F(SolarZwilling, AStateOutOfRangeGoesBackToIdle) {
  for (uint8_t zustand : {4, 6, 9}) {
    const_cast<SolarWfSlot*>(Solar_GetWf(n))->daten[0] = zustand;
    Pass(0);
    EXPECT_EQ(Zustand(), 0) << int{zustand};
    Pass(60);
    EXPECT_EQ(Zustand(), 1) << int{zustand};
    EXPECT_EQ(BezugGewinnt(), (Anfrage{75, 60})) << int{zustand};
  }
}

// A slot restored without its own pump (settings written from outside, no
// create step) links the twin to the reference pump alone, with no framework
// error reported, and the reference pump runs as the control asks.
TEST_F(SolarZwilling, ASlotRestoredWithoutItsOwnPumpLinksOnlyTheReferencePump) {
  Solar_WfTeilA* p = Solar_WfParameter(n);
  p->Relais1_Funktion = 0;
  p->Relais1_Nr = 0;
  env->letzterFehler = 0;
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(env->letzterFehler, 0);
  EXPECT_EQ(Ziele(), std::vector<uint16_t>{bezug});
  Pass(60);
  EXPECT_EQ(Zustand(), 1);
  EXPECT_EQ(BezugGewinnt(), (Anfrage{75, 60}));
  EXPECT_EQ(env->letzterFehler, 0);
}

// Switched off while the own pump runs with a fault known, the twin takes
// every request off its links and forgets the fault; switched on again it
// starts idle.
TEST_F(SolarZwilling, SwitchedOffItLetsGoOfBothPumpsAndStartsAgainIdle) {
  MitFlussueberwachung();
  Fluss(0);
  Pass(50, 2);
  ASSERT_EQ(Zustand(), 3);
  ASSERT_EQ(Eigen(), (Anfrage{75, 50}));
  Fluss(600);
  Solar_WfParameter(n)->Aktiviert_Modus = 0;
  Pass(50);
  EXPECT_EQ(Zustand(), 0);
  EXPECT_EQ(Eigen().prioritaet, 0);
  EXPECT_EQ(Bezug().prioritaet, 0);
  EXPECT_EQ(Eingang(zwilling).prioritaet, 0);
  EXPECT_EQ(BezugGewinnt(), (Anfrage{75, 50}));  // the control alone runs the reference pump
  EXPECT_EQ(Solar_WfLive(n)->Status, 6);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 6);
  EXPECT_EQ(Solar_WfLive(n)->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt, 0);
  Solar_WfParameter(n)->Aktiviert_Modus = 1;
  Pass(0);
  EXPECT_EQ(Zustand(), 0);
  EXPECT_EQ(Solar_WfLive(n)->Status, 9);
  EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 0);
  Pass(50);
  EXPECT_EQ(Zustand(), 1);  // the reference pump first again
}

// ---------------------------------------------------- external exchanger

TEST_F(SolarWf2, ExchangerActuatorByPumpArrangementAndNoExchangerWithoutOne) {
  // On creation it takes every store no exchanger has yet.
  struct Fall {
    int32_t system;
    uint8_t id;
    int8_t speicher;
    int anfragen;  // write requests when created
  };
  for (const Fall& f : {Fall{10101, 12, 1, 8}, Fall{10202, 11, 3, 10}}) {
    Konfiguriere(f.system);
    // Created and deleted with no lock slot held, each write of the store
    // is asked for at once.
    Persistents_SetStoreRequests(&kSpeicher);
    schreibAnfragen = 0;
    const int n = Erzeuge(SOLAR_WF_EXTWT);
    const int beimErzeugen = schreibAnfragen;
    schreibAnfragen = 0;
    const Solar_WfExtWTTeilA* e = Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1));
    EXPECT_EQ(e->Relais1_Funktion, F(f.id, 1)) << f.system;
    EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(e->Relais1_Nr))->RelaisNr, 3) << f.system;  // the first free relay
    EXPECT_EQ(e->SpeicherMaske, f.speicher) << f.system;
    Anlage_DeleteFunction(env, SOLAR_WF_GRUPPE, static_cast<uint16_t>(Solar_WfLive(n)->Name));
    Persistents_SetStoreRequests(nullptr);
    EXPECT_EQ(beimErzeugen, f.anfragen) << f.system;
    EXPECT_EQ(schreibAnfragen, 3) << f.system;
  }
  BlockKontext klasse{};
  ASSERT_NE(Tcc_GetBlockKlassenInfo(env, SOLAR_WF_GRUPPE, SOLAR_WF_EXTWT, &klasse), 0);
  EXPECT_EQ(Solar_WfExtWT_Benutzer.erzeugenErlaubt(env, &klasse), 1);
  env->anwendungsBytes[SOLAR_UB_ANORDNUNG] = 0;
  EXPECT_EQ(Solar_WfExtWT_Benutzer.erzeugenErlaubt(env, &klasse), 0);
  // Created all the same under an arrangement without exchanger pump, the
  // controller stops and names the arrangement.
  env->anwendungsBytes[SOLAR_UB_ANORDNUNG] = 5;
  EXPECT_DEATH(Solar_WfExtWT_Benutzer.objektErzeugt(env, &klasse), "ExtWT: pump arrangement 5");
}

// A second exchanger takes the stores the first one has left.
TEST_F(SolarWf2, ASecondExchangerTakesTheStoresLeft) {
  Konfiguriere(10202);  // two stores
  Erzeuge(SOLAR_WF_EXTWT);
  Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1))->SpeicherMaske = 0x01;
  Anlage_Reconfigure(env, 1);
  Erzeuge(SOLAR_WF_EXTWT);
  EXPECT_EQ(Solar_WfExtWT_TeilA(Solar_GetWfExtWT(2))->SpeicherMaske, 0x02);
}

// Created straight in the framework with every collector or store taken, an
// excess-heat function or an exchanger keeps its default: the first one.
TEST_F(SolarWf2, WithEverythingTakenASecondFunctionKeepsTheFirstCollectorOrStore) {
  Konfiguriere(20202);
  const int erste = Erzeuge(SOLAR_WF_UEBERWAERME);
  ASSERT_EQ(Solar_WfParameter(erste)->Ueberwaerme_KollektorMaske, 0x03);
  const int zweite = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_UEBERWAERME, 2);
  ASSERT_GE(zweite, 1);
  EXPECT_EQ(Solar_WfParameter(zweite)->Ueberwaerme_KollektorMaske, 0x01);

  Konfiguriere(10202);  // two stores
  Erzeuge(SOLAR_WF_EXTWT);
  ASSERT_EQ(Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1))->SpeicherMaske, 0x03);
  ASSERT_GE(Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_EXTWT, 2), 1);
  EXPECT_EQ(Solar_WfExtWT_TeilA(Solar_GetWfExtWT(2))->SpeicherMaske, 0x01);
}

TEST_F(SolarWf2, ExchangerPrimarySideFrostAndTargetSpeedSteps) {
  Solar_WfExtWTTeilA* e = TauscherAufSpeicher1();
  Anlage_Reconfigure(env, 1);
  Temperatur(1, 300);
  Temperatur(2, 400);
  Temperatur(4, 400);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  const SolarExtWtDaten* d = Solar_GetExtWtRecord();
  // Primary side warm enough from 10 K over the store, no longer at 5 K.
  struct Schritt {
    int tp;
    uint8_t warm, frost;
  };
  for (const Schritt& s : {Schritt{490, 0, 0}, Schritt{500, 1, 0}, Schritt{451, 1, 0}, Schritt{450, 0, 0},
                           Schritt{50, 0, 1}, Schritt{69, 0, 1}, Schritt{70, 0, 0}}) {
    Temperatur(5, s.tp);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->primaerWarm & 1, s.warm) << s.tp;
    EXPECT_EQ(d->primaerFrost & 1, s.frost) << s.tp;
  }
  // An invalid store reading clears the warm flag: valid again between the
  // two differences, the flag stays off.
  Temperatur(5, 500);
  Laufe(SOLAR_WF_EXTWT);
  ASSERT_EQ(d->primaerWarm & 1, 1);
  EXPECT_EQ(d->primaerDrehzahlStufe[0], 0);  // 10 K over the store is just its set dT
  Temperatur(5, 600);  // 10 K over the set dT, at the store's rise of 2 K: half the range
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->primaerDrehzahlStufe[0], 50);
  Temperatur(5, 500);
  Temperatur(2, 0, 3);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->primaerWarm & 1, 0);
  Temperatur(2, 430);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->primaerWarm & 1, 0);
  Temperatur(2, 400);
  Temperatur(5, 70);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->vorhanden, 0x01);
  EXPECT_EQ(d->gesperrt & 0x01, 0);
  EXPECT_EQ(d->gesperrt & 0x02, 0x02);  // no exchanger for store 2

  // Primary frost with a cold store: the store is blocked for the exchanger
  // and the loading release blocks it for the collector.
  Temperatur(2, 90);
  Temperatur(5, 40);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->speicherFrost & 1, 1);
  EXPECT_EQ(d->gesperrt & 1, 1);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADEFREIGABE, 0);
  EXPECT_EQ(Solar_GetLadefreigabeRecord()->kollektor[0].m0 & 0x01, 0x01);
  EXPECT_EQ(Solar_GetLadefreigabeRecord()->kollektor[0].m1 & 0x01, 0x01);
  EXPECT_EQ(Solar_GetLadefreigabeRecord()->kollektor[0].m2 & 0x01, 0x01);
  Temperatur(2, 400);
  Temperatur(5, 300);
  Laufe(SOLAR_WF_EXTWT);
  // Without the target option the secondary side needs no sensor: off, no fault.
  EXPECT_EQ(Solar_WfLive(1)->Status, 9);

  // Target option: the secondary sensor's fault blocks the store.
  e->Optionen |= Solar_WfExtWT_OZieltemperatur_Bit;
  e->Sensor2_Nr = 6;
  Anlage_Reconfigure(env, 1);
  Temperatur(6, 8888, 3);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->gesperrt & 1, 1);
  EXPECT_EQ(Solar_WfLive(1)->Status, 8);
  // Loaded through the exchanger with the secondary side 12 K over its target
  // of 60.0 degC and a rise of 5 K: two steps at once, then one per minimum
  // run time. A rise of 0 (written past the limits) steps without dividing.
  Temperatur(6, 720);
  Laden(0, 0x01);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->gesperrt & 1, 0);
  EXPECT_EQ(Solar_WfLive(1)->Status, 10);  // a valid secondary sensor is no fault
  EXPECT_EQ(d->drehzahl[0], 2);
  EXPECT_EQ(d->sekundaerStufe[0], 1);
  Laufe(SOLAR_WF_EXTWT, 119);
  EXPECT_EQ(d->drehzahl[0], 2);
  Laufe(SOLAR_WF_EXTWT);  // the pass that finds the minimum run time reached
  EXPECT_EQ(d->drehzahl[0], 3);
  // A quotient that grows adds only what it grew by.
  Temperatur(6, 770);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 4);
  e->dTAnstieg_K = 0;
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 100);
  // Below the target the speed falls.
  e->dTAnstieg_K = 50;
  Temperatur(6, 590);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 99);
  // An odd speed gives the primary side the larger half.
  EXPECT_EQ(d->primaerStufe[0], 50);
  EXPECT_EQ(d->sekundaerStufe[0], 49);
  EXPECT_EQ(d->nachlauf[0], 120);  // two minutes of run-on, in seconds
  EXPECT_EQ(Solar_WfExtWT_TeilRam(Solar_GetWfExtWT(1))->Status_dTZiel_K, -10);
  EXPECT_EQ(Solar_WfExtWT_TeilRam(Solar_GetWfExtWT(1))->Status_dTZiel_R, -18);
  // And one that falls further takes off only what it fell by, then one per
  // minimum run time.
  Temperatur(6, 540);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 98);
  Laufe(SOLAR_WF_EXTWT, 119);
  EXPECT_EQ(d->drehzahl[0], 98);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 97);
  // Far below the target the speed stops at 0.
  e->dTAnstieg_K = 0;
  Temperatur(6, 0);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 0);
  // A secondary fault forgets the quotient: back at 5 K over the target the
  // first step comes at once again, at 12 K the second.
  e->dTAnstieg_K = 50;
  Temperatur(6, 720);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 2);
  Temperatur(6, 8888, 3);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 0);
  Temperatur(6, 650);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 1);
  Temperatur(6, 720);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 2);
  // The collector's emergency temperature blocks the store while the primary
  // side is over it, until 10 K below.
  Solar_KolTeilA* kol = Solar_Kol_TeilA(Solar_GetKollektor(1));
  kol->Optionen = static_cast<uint8_t>(kol->Optionen | Solar_Kol_Onot_Bit);
  kol->Tnot_C = 1300;
  for (const auto& [tp, ueber] : {std::pair{1299, 0}, std::pair{1300, 1}, std::pair{1201, 1}, std::pair{1200, 0}}) {
    Temperatur(5, tp);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->primaerUeberTnot & 1, ueber) << tp;
    EXPECT_EQ(d->gesperrt & 1, ueber) << tp;
  }
  // With several collectors shutting off, the lowest of their emergency
  // temperatures counts, whichever collector has it.
  Solar_KolTeilA* kol2 = Solar_Kol_TeilA(Solar_GetKollektor(2));
  kol2->Optionen = static_cast<uint8_t>(kol2->Optionen | Solar_Kol_Onot_Bit);
  struct Zweiter {
    int16_t tNot2;
    int tp;
    uint8_t ueber;
  };
  for (const Zweiter& z : {Zweiter{1250, 1260, 1}, Zweiter{1250, 1150, 0}, Zweiter{1350, 1310, 1}}) {
    kol2->Tnot_C = z.tNot2;
    Temperatur(5, z.tp);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->primaerUeberTnot & 1, z.ueber) << z.tNot2 << " " << z.tp;
  }
  // The third collector's emergency shut-off counts as well.
  kol->Optionen = static_cast<uint8_t>(kol->Optionen & ~Solar_Kol_Onot_Bit);
  kol2->Optionen = static_cast<uint8_t>(kol2->Optionen & ~Solar_Kol_Onot_Bit);
  Solar_KolTeilA* kol3 = Solar_Kol_TeilA(Solar_GetKollektor(3));
  kol3->Optionen = static_cast<uint8_t>(kol3->Optionen | Solar_Kol_Onot_Bit);
  kol3->Tnot_C = 1250;
  Temperatur(5, 1260);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->primaerUeberTnot & 1, 1);
  // With no collector shutting off any more the block ends at once.
  kol3->Optionen = static_cast<uint8_t>(kol3->Optionen & ~Solar_Kol_Onot_Bit);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->primaerUeberTnot & 1, 0);
  EXPECT_EQ(d->gesperrt & 1, 0);
  // No longer loaded through the exchanger, its secondary speed is 0.
  ASSERT_GT(d->drehzahl[0], 0);
  Laden(0, 0);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->drehzahl[0], 0);
  Laden(0, 0x01);
  // In Fahrenheit the difference to its Fahrenheit target (229.6 F) is
  // computed in degrees Fahrenheit and shown in both units.
  env->temperaturEinheit = 1;
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(Solar_WfExtWT_TeilRam(Solar_GetWfExtWT(1))->Status_dTZiel_R, -680);
  EXPECT_EQ(Solar_WfExtWT_TeilRam(Solar_GetWfExtWT(1))->Status_dTZiel_K, -377);
}

// Settings of its own, none of them the defaults, in either unit: warm from
// 15 K over the store until 8 K, frost at 10.0 degC until 2 K over it, the
// store's frost at 20.0 degC until 4 K over it, the target 50.0 degC, a
// minimum run of one minute and three minutes of run-on.
TEST_F(SolarWf2, TheExchangerSwitchesAtItsOwnSettingsInEitherUnit) {
  Solar_WfExtWTTeilA* e = TauscherAufSpeicher1();
  e->Sensor2_Nr = 6;
  e->Optionen |= Solar_WfExtWT_OZieltemperatur_Bit;
  e->dTein_K = 150;
  e->dTaus_K = 80;
  e->TFrost_C = 100;
  e->TSpeicherFrost_C = 200;
  e->dTSpeicherFrost_K = 40;
  e->ZieltemperaturSekundaer_C = 500;
  e->dTein_R = 270;
  e->dTaus_R = 144;
  e->TFrost_F = 500;
  e->TSpeicherFrost_F = 680;
  e->dTSpeicherFrost_R = 72;
  e->ZieltemperaturSekundaer_F = 1220;
  e->Nachlaufzeit = 3;
  e->Mindestlaufzeit = 1;
  struct Schritt {
    int tp, tsp;  // degC
    uint8_t warm, frost, speicherFrost;
  };
  const Schritt schritte[] = {
      {300, 400, 0, 0, 0}, {540, 400, 0, 0, 0}, {550, 400, 1, 0, 0}, {481, 400, 1, 0, 0}, {480, 400, 0, 0, 0},
      {101, 400, 0, 0, 0}, {100, 400, 0, 1, 0}, {119, 400, 0, 1, 0}, {120, 400, 0, 0, 0}, {50, 201, 0, 1, 0},
      {50, 200, 0, 1, 1},  {50, 239, 0, 1, 1},  {50, 240, 0, 1, 0},
  };
  const SolarExtWtDaten* d = Solar_GetExtWtRecord();
  for (int fahrenheit : {0, 1}) {
    SCOPED_TRACE(fahrenheit);
    Values_SetRawById(ValueId_TemperatureHysteresisSelector, fahrenheit);
    Solar_LoescheRecords();
    Anlage_Reconfigure(env, 1);
    ASSERT_EQ(env->temperaturEinheit, static_cast<uint32_t>(fahrenheit));
    Temperatur(1, 300);
    Temperatur(4, 400);
    Temperatur(6, 400);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
    for (const Schritt& x : schritte) {
      Temperatur(5, x.tp);
      Temperatur(2, x.tsp);
      Laufe(SOLAR_WF_EXTWT);
      EXPECT_EQ(d->primaerWarm & 1, x.warm) << x.tp << " " << x.tsp;
      EXPECT_EQ(d->primaerFrost & 1, x.frost) << x.tp << " " << x.tsp;
      EXPECT_EQ(d->speicherFrost & 1, x.speicherFrost) << x.tp << " " << x.tsp;
    }
    // Without its own option the store's frost blocks nothing, though the
    // target option stays on.
    e->Optionen = static_cast<uint8_t>(e->Optionen & ~Solar_WfExtWT_OSpeicherFrost_Bit);
    Temperatur(5, 50);
    Temperatur(2, 200);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->primaerFrost & 1, 1);
    EXPECT_EQ(d->speicherFrost & 1, 0);
    e->Optionen |= Solar_WfExtWT_OSpeicherFrost_Bit;
    EXPECT_EQ(d->nachlauf[0], 180);
    // Loaded with the secondary side 12 K over its target: two steps at once,
    // the next after the minimum run.
    Temperatur(5, 700);
    Temperatur(2, 400);
    Temperatur(6, 620);
    Laden(0, 0x01);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->drehzahl[0], 2);
    Laufe(SOLAR_WF_EXTWT, 59);
    EXPECT_EQ(d->drehzahl[0], 2);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->drehzahl[0], 3);
    // One step more comes at once, and the minimum run starts again.
    Laufe(SOLAR_WF_EXTWT, 30);
    Temperatur(6, 670);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->drehzahl[0], 4);
    Laufe(SOLAR_WF_EXTWT, 59);
    EXPECT_EQ(d->drehzahl[0], 4);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->drehzahl[0], 5);
    // Within one step of the target the speed holds, however long.
    Temperatur(6, 520);
    Laufe(SOLAR_WF_EXTWT, 130);
    EXPECT_EQ(d->drehzahl[0], 5);
    Laden(0, 0);
    // The collector's own emergency temperature of 120.0 degC (248.0 degF).
    Solar_KolTeilA* kol = Solar_Kol_TeilA(Solar_GetKollektor(1));
    kol->Optionen = static_cast<uint8_t>(kol->Optionen | Solar_Kol_Onot_Bit);
    kol->Tnot_C = 1200;
    kol->Tnot_F = 2480;
    for (const auto& [tp, ueber] : {std::pair{1199, 0}, std::pair{1200, 1}}) {
      Temperatur(5, tp);
      Laufe(SOLAR_WF_EXTWT);
      EXPECT_EQ(d->primaerUeberTnot & 1, ueber) << tp;
    }
    kol->Optionen = static_cast<uint8_t>(kol->Optionen & ~Solar_Kol_Onot_Bit);
  }
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
}

// Five exchangers, one per store: the fifth has entries of its own in the
// exchangers' record, and deleting it clears them and no other.
TEST_F(SolarWf2, TheFifthExchangerHasItsOwnEntriesUntilItIsDeleted) {
  Modul_TeilA(Modul_DescriptorOf(1))->Optionen |= Modul_Aktiviert_Bit;  // relays beside the layout's five
  Konfiguriere(10502);
  int n[5] = {};
  for (int i = 0; i < 5; ++i) {
    n[i] = Erzeuge(SOLAR_WF_EXTWT);
    Solar_WfExtWT_TeilA(Solar_GetWfExtWT(i + 1))->SpeicherMaske = static_cast<int8_t>(1 << i);
    Anlage_Reconfigure(env, 1);
  }
  for (int s = 1; s <= 8; ++s) Temperatur(s, 400);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  Laufe(SOLAR_WF_EXTWT);
  const SolarExtWtDaten* d = Solar_GetExtWtRecord();
  EXPECT_EQ(d->vorhanden, 0x1F);
  EXPECT_EQ(d->speicherMaske[4], 0x10);
  EXPECT_NE(d->aktorFunktion[4] | d->aktorFunktionSekundaer[4], 0);
  // With a primary pump in the layout the exchangers drive their secondary side.
  EXPECT_EQ(d->aktorFunktion[4], 0);
  EXPECT_EQ(d->aktorFunktionSekundaer[4], F(12, 5));
  Anlage_DeleteFunction(env, SOLAR_WF_GRUPPE, static_cast<uint16_t>(Solar_WfLive(n[4])->Name));
  EXPECT_EQ(d->speicherMaske[4], 0);
  EXPECT_EQ(d->aktorFunktion[4] | d->aktorFunktionSekundaer[4], 0);
  EXPECT_EQ(d->speicherMaske[3], 0x08);
}

// The exchanger is on while one of its own stores loads, not another store.
TEST_F(SolarWf2, TheExchangerIsOnWhileOneOfItsOwnStoresLoads) {
  ASSERT_NE(TauscherAufSpeicher1(), nullptr);
  Anlage_Reconfigure(env, 1);
  for (int s : {1, 2, 4}) Temperatur(s, 400);
  Temperatur(5, 500);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  struct Fall {
    uint8_t geladen;
    int status;
  };
  for (const Fall& f : {Fall{0x01, 10}, Fall{0x02, 9}, Fall{0x03, 10}, Fall{0, 9}}) {
    Laden(0, f.geladen);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(Solar_WfLive(1)->Status, f.status) << int{f.geladen};
  }
}

// The exchanger's secondary sensor is bound only with the target option: off
// it gives up its number, on again it binds the number set.
TEST_F(SolarWf2, TheExchangersSecondarySensorFollowsTheTargetOption) {
  Konfiguriere(10202);
  Erzeuge(SOLAR_WF_EXTWT);
  Solar_WfExtWTTeilA* e = Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1));
  for (const bool ziel : {true, false, true}) {
    SCOPED_TRACE(ziel);
    e->Optionen = static_cast<uint8_t>(ziel ? e->Optionen | Solar_WfExtWT_OZieltemperatur_Bit
                                            : e->Optionen & ~Solar_WfExtWT_OZieltemperatur_Bit);
    e->Sensor2_Nr = 6;
    Anlage_Reconfigure(env, 1);
    EXPECT_EQ(e->Sensor2_Nr, ziel ? 6 : 0);
    EXPECT_EQ(Solar_WfExtWT_TeilRam(Solar_GetWfExtWT(1))->Sensor2_Funktion != 0, ziel);
  }
}

// The exchanger watches each store of its mask, the first and the last.
TEST_F(SolarWf2, TheExchangerWatchesTheFirstAndTheLastStore) {
  struct Fall {
    int32_t system;
    int speicher;
  } faelle[] = {{10502, 1}, {10502, 5}};
  Modul_TeilA(Modul_DescriptorOf(1))->Optionen |= Modul_Aktiviert_Bit;  // a relay beside the layout's five
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.system << " store " << f.speicher);
    Konfiguriere(f.system);
    const int n = Erzeuge(SOLAR_WF_EXTWT);
    Solar_WfExtWTTeilA* e = Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1));
    EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(e->Relais1_Nr))->RelaisNr, 15);  // the controller's relays are taken
    e->Sensor1_Nr = 3;  // beside the layout's sensors
    e->SpeicherMaske = static_cast<int8_t>(1 << (f.speicher - 1));
    Anlage_Reconfigure(env, 1);
    for (int s = 1; s <= 8; ++s) Temperatur(s, 400);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
    const SolarExtWtDaten* d = Solar_GetExtWtRecord();
    const uint8_t bit = static_cast<uint8_t>(1u << (f.speicher - 1));
    Temperatur(3, 500);  // 10 K over the store
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->vorhanden, bit);
    EXPECT_EQ(d->primaerWarm & bit, bit);
    EXPECT_EQ(d->gesperrt & bit, 0);
    EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 0);
    EXPECT_EQ(Solar_WfExtWT_TeilRam(Solar_GetWfExtWT(1))->Status_Anzeige, 0);
    Temperatur(3, 40);  // primary frost, the store cold as well
    Temperatur(Sp(f.speicher)->Sensor1_Nr, 90);
    Laufe(SOLAR_WF_EXTWT);
    EXPECT_EQ(d->primaerFrost & bit, bit);
    EXPECT_EQ(d->speicherFrost & bit, bit);
    EXPECT_EQ(d->gesperrt & bit, bit);
    EXPECT_EQ(Solar_WfLive(n)->Status_Anzeige, 15);  // frost on the primary side
    EXPECT_EQ(Solar_WfExtWT_TeilRam(Solar_GetWfExtWT(1))->Status_Anzeige, 15);
    Anlage_DeleteFunction(env, SOLAR_WF_GRUPPE, static_cast<uint16_t>(Solar_WfLive(n)->Name));
  }
}

TEST_F(SolarWf2, TheExchangerLoadsWhileItsPrimarySideIsWarmRunsOnAndCirculatesAgainstFrost) {
  Solar_WfExtWTTeilA* e = TauscherAufSpeicher1();
  Anlage_Reconfigure(env, 1);
  // One control cycle: the exchanger, then the solar blocks in their order.
  auto Zyklus = [&](int mal) {
    for (int i = 0; i < mal; ++i) {
      Laufe(SOLAR_WF_EXTWT);
      Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
    }
  };
  const uint8_t* l = Solar_GetLadesteuerungRecord()->summe;
  Temperatur(1, 700);
  Temperatur(2, 300);
  Temperatur(4, 650);  // store 2 is too warm to load
  Temperatur(5, 350);  // the primary side is not yet 10 K over store 1
  Zyklus(40);
  EXPECT_EQ(l[SOLAR_LS_L1] & 0x01, 0x01);
  EXPECT_EQ(l[SOLAR_LS_L4] & 0x01, 0);
  Temperatur(5, 400);
  Zyklus(3);
  EXPECT_EQ(l[SOLAR_LS_L4] & 0x01, 0x01);
  // The collector stops; the secondary side runs on for two minutes while the
  // primary side stays warm: the cycle it stops in and 120 s more.
  Temperatur(1, 250);
  Zyklus(3);
  EXPECT_EQ(l[SOLAR_LS_L1] & 0x01, 0);
  EXPECT_EQ(l[SOLAR_LS_L4] & 0x01, 0x01);
  Zyklus(118);
  EXPECT_EQ(l[SOLAR_LS_L4] & 0x01, 0x01);
  Zyklus(1);
  EXPECT_EQ(l[SOLAR_LS_L4] & 0x01, 0);
  // A store blocked for the collector has no run-on.
  Temperatur(1, 700);
  Zyklus(3);
  ASSERT_EQ(l[SOLAR_LS_L4] & 0x01, 0x01);
  Temperatur(1, 250);
  Solar_Sp_TeilA(Solar_GetSpeicher(1))->Aktiviert_Modus = 0;
  Zyklus(1);
  EXPECT_EQ(l[SOLAR_LS_L4] & 0x01, 0);
  Solar_Sp_TeilA(Solar_GetSpeicher(1))->Aktiviert_Modus = 1;
  // Primary frost: the store circulates through the secondary side.
  Temperatur(5, 40);
  Zyklus(2);
  EXPECT_EQ(Solar_GetExtWtRecord()->primaerFrost & 0x01, 0x01);
  EXPECT_EQ(l[SOLAR_LS_F4] & 0x01, 0x01);
  EXPECT_EQ(l[SOLAR_LS_ALLE_FUNKTIONEN] & 0x01, 0x01);
  // With both stores behind the exchanger only the hotter one circulates.
  e->SpeicherMaske = 3;
  Anlage_Reconfigure(env, 1);
  Temperatur(4, 500);
  Zyklus(2);
  EXPECT_EQ(Solar_GetExtWtRecord()->primaerFrost & 0x03, 0x03);
  EXPECT_EQ(l[SOLAR_LS_F4] & 0x03, 0x02);
}

// A collector whose stage-4 load meets a store with primary frost gives its
// whole stage-4 load as the frost request, a store without exchanger too.
TEST_F(SolarWf2, PrimaryFrostOfALoadedStoreTakesTheWholeStageFourLoad) {
  Solar_WfExtWTTeilA* e = TauscherAufSpeicher1();
  e->Optionen = static_cast<uint8_t>(e->Optionen & ~Solar_WfExtWT_OSpeicherFrost_Bit);
  Anlage_Reconfigure(env, 1);
  for (int s = 1; s <= 2; ++s) {
    Sp(s)->Vorrang = 2;  // both stores load together
    Sp(s)->tMin = 0;
  }
  Temperatur(1, 800);
  Temperatur(2, -100);  // store 1 far below freezing: its primary side at 4.0 is warm enough
  Temperatur(4, 300);
  Temperatur(5, 40);
  for (int i = 0; i < 5; ++i) {
    Laufe(SOLAR_WF_EXTWT);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  }
  const uint8_t* l = Solar_GetLadesteuerungRecord()->summe;
  ASSERT_EQ(Solar_GetExtWtRecord()->primaerFrost & 0x01, 0x01);
  ASSERT_EQ(l[SOLAR_LS_L4], 0x03);
  EXPECT_EQ(l[SOLAR_LS_F4], 0x03);
}

// ------------------------------------------------------------------ drainback

struct SolarDrainBack : SolarWf2 {
  int objekt = 0;
  void SetUp() override {
    SolarWf2::SetUp();
    Konfiguriere(10101);
    objekt = Erzeuge(SOLAR_WF_DRAINBACK);
    Solar_WfDrainBackTeilA* e = Solar_WfDrainBack_TeilA(Solar_WfDrainBack_DescriptorOf(1));
    e->Befuellzeit = 1;            // 60 s
    e->Erholungszeit = 5;          // 30 s
    e->DrainImpuls_Verzoegerung = 1;
    Temperatur(1, 500);
    Temperatur(2, 300);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);  // no store is blocked
  }
  static Solar_WfDrainBackTeilA* E() { return Solar_WfDrainBack_TeilA(Solar_WfDrainBack_DescriptorOf(1)); }
  static const SolarDrainBackDaten* D() { return Solar_GetDrainBackRecord(); }
  int Status() const { return Solar_WfLive(objekt)->Status; }
  // The request on the booster's actuator after a pass of the output stage.
  int32_t Booster() {
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_STATUS, 0);
    return Eingang(F(15, 1)).wert;
  }
};

TEST_F(SolarDrainBack, FillsWithItsBoosterThenRunsAndPublishesItsTimes) {
  E()->Optionen |= Solar_WfDrainBack_OBooster_Bit;
  // The booster on relay 3, kept with its option.
  const int aktor = Aktor_Assign(env, F(15, 1), 3, 0);
  ASSERT_GE(aktor, 1);
  E()->Relais1_Nr = static_cast<int8_t>(aktor);
  Anlage_Reconfigure(env, 1);
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(E()->Relais1_Nr, aktor);
  Laden(0, 0);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->vorhanden, 255);
  EXPECT_EQ(D()->zustand[0], 0);
  EXPECT_EQ(D()->initialisierungszeit[0], 60);
  EXPECT_EQ(D()->fuellzeit[0], 90);
  EXPECT_EQ(Status(), 9);
  EXPECT_EQ(Booster(), 0);
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 1);
  EXPECT_EQ(D()->zustand[1], 0);  // the layout has no second collector
  EXPECT_EQ(D()->boosterEin, 1);
  EXPECT_EQ(Status(), 10);
  EXPECT_EQ(Booster(), 100);
  EXPECT_EQ(static_cast<uint16_t>(E()->Relais1_Funktion), F(15, 1));
  EXPECT_EQ(Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1))->Status_Phase, 25);
  EXPECT_EQ(Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1))->Status_PhaseTimer, 59);
  // The loading control runs the pump at 100 while the loop fills.
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADEFREIGABE, 0);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADESTEUERUNG, 0);
  EXPECT_NE(Masken(0)[SOLAR_LS_F1] & 0x01, 0);
  EXPECT_NE(Masken(0)[SOLAR_LS_F2] & 0x01, 0);
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK, 59);
  EXPECT_EQ(D()->zustand[0], 1);
  EXPECT_EQ(Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1))->Status_PhaseTimer, 0);  // the fill time is over
  EXPECT_EQ(D()->fuellzeit[0], 90);  // filling longer than the recovery is no recovery
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 2);
  EXPECT_EQ(D()->boosterEin, 0);
  EXPECT_EQ(Status(), 9);
  EXPECT_EQ(Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1))->Status_Phase, 0);
  EXPECT_EQ(Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1))->Status_PhaseTimer, 0);
  EXPECT_EQ(Booster(), 0);
  // After the recovery the loading release no longer waits for the loop.
  Laufe(SOLAR_WF_DRAINBACK, 28);
  EXPECT_EQ(D()->fuellzeit[0], 90);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->fuellzeit[0], 0);
  EXPECT_EQ(D()->initialisierungszeit[0], 0);
  // The initialisation time as set.
  E()->Initialisierungszeit = 30;
  Laden(0, 0);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->initialisierungszeit[0], 30);
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK, 62);  // off again, then a minute's filling
  ASSERT_EQ(D()->zustand[0], 2);
  // Without the pulse option a stop goes back to off.
  Laden(0, 0);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 3);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 0);
  // Without the option its relay is released, whatever other option is set.
  E()->Optionen = static_cast<uint8_t>((E()->Optionen & ~Solar_WfDrainBack_OBooster_Bit) |
                                       Solar_WfDrainBack_ODrainImpuls_Bit);
  Anlage_Reconfigure(env, 1);
  EXPECT_EQ(E()->Relais1_Nr, 0);
  // and filling again asks for no booster.
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK);
  ASSERT_EQ(D()->zustand[0], 1);
  EXPECT_EQ(D()->boosterEin, 0);
}

// Deleting the drainback puts its settings back and clears the status its
// passes wrote.
TEST_F(SolarDrainBack, DeletingPutsItsSettingsBackAndClearsItsStatus) {
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK);
  Solar_WfDrainBackTeilRam* live = Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1));
  ASSERT_EQ(live->Status_Phase, 25);
  ASSERT_NE(live->Status_PhaseTimer, 0);
  ASSERT_EQ(D()->zustand[0], 1);
  Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt));
  EXPECT_EQ(E()->Befuellzeit, 5);
  EXPECT_EQ(live->Status_Phase, 0);
  EXPECT_EQ(live->Status_PhaseTimer, 0);
  EXPECT_EQ(D()->zustand[0], 0);
}

TEST_F(SolarDrainBack, ARequestEndingDuringFillingStopsAndTheDrainPulseRestartsOnANewRequest) {
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK, 10);
  EXPECT_EQ(D()->zustand[0], 1);
  // Without the booster option no booster runs and none has a relay.
  EXPECT_EQ(D()->boosterEin, 0);
  EXPECT_EQ(E()->Relais1_Nr, 0);
  // The loading control asked for the drainback alone: that does not keep it filling.
  Laden(0, 0);
  Masken(0)[SOLAR_LS_F1] = 0x01;
  Solar_GetLadesteuerungRecord()->summe[SOLAR_LS_F1] = 0x01;
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 3);
  Masken(0)[SOLAR_LS_F1] = 0;
  Solar_GetLadesteuerungRecord()->summe[SOLAR_LS_F1] = 0;
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 0);
  // What it asked for is the lowest store not blocked for the collector by
  // the release's first mask: with store 1 blocked there, store 2.
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK);
  ASSERT_EQ(D()->zustand[0], 1);
  auto& freigabe = Solar_GetLadefreigabeRecord()->kollektor[0];
  const auto gesichert = freigabe;
  freigabe.m0 = 0x01;
  freigabe.m1 = 0;
  Laden(0, 0);
  Masken(0)[SOLAR_LS_F1] = 0x02;
  Solar_GetLadesteuerungRecord()->summe[SOLAR_LS_F1] = 0x02;
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 3);
  freigabe = gesichert;
  Masken(0)[SOLAR_LS_F1] = 0;
  Solar_GetLadesteuerungRecord()->summe[SOLAR_LS_F1] = 0;
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 0);

  E()->Optionen |= Solar_WfDrainBack_ODrainImpuls_Bit;
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK, 70);
  EXPECT_EQ(D()->zustand[0], 2);
  Laden(0, 0);
  Laufe(SOLAR_WF_DRAINBACK, 30);
  EXPECT_EQ(D()->zustand[0], 3);
  Laden(0, 0x01);  // a new request during the pulse delay fills again
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 1);
  Laden(0, 0);
  Laufe(SOLAR_WF_DRAINBACK, 60);
  EXPECT_EQ(D()->zustand[0], 3);
  EXPECT_EQ(D()->drainPuls, 0);  // the loading control runs no pulse yet
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 4);
  EXPECT_EQ(D()->drainPuls, 0x01);
  E()->DrainImpuls_Dauer = 5;  // a pulse of 5 s
  Laufe(SOLAR_WF_DRAINBACK, 4);
  EXPECT_EQ(D()->zustand[0], 4);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 0);
  EXPECT_EQ(D()->drainPuls, 0);
  // Deactivated while it fills it is no longer present and forgets its
  // collector's state; activated again it fills from the start.
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK, 5);
  ASSERT_EQ(D()->zustand[0], 1);
  E()->Aktiviert_Modus = 0;
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->vorhanden, 0);
  EXPECT_EQ(D()->zustand[0], 0);
  EXPECT_EQ(D()->timer[0], 0);
  EXPECT_EQ(D()->fuellen, 0);
  EXPECT_EQ(Status(), 6);
  EXPECT_EQ(Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1))->Status_Anzeige, 6);
  E()->Aktiviert_Modus = 1;  // active again: no status shown
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1))->Status_Anzeige, 0);
}

// What makes a collector fill: a load with its demand, a held load with the
// pause speed, a function or tube request; the collector's own masks when its
// two-way valve has a function in the layout, else the unions.
TEST_F(SolarDrainBack, ACollectorFillsForEachKindOfLoadingRequest) {
  struct Fall {
    const char* was;
    int32_t system;
    int maske;
    int kollektor;  // whose own masks hold the request; -1: the unions alone
    uint8_t d1, pause, fuellen;
  } faelle[] = {
      {"a load with its demand", 10101, SOLAR_LS_L1, -1, 0x01, 0, 0x01},
      {"a load without demand", 10101, SOLAR_LS_L1, -1, 0, 0, 0},
      {"a held load with the pause speed", 10101, SOLAR_LS_H1, -1, 0x01, 0x01, 0x01},
      {"a held load without it", 10101, SOLAR_LS_H1, -1, 0x01, 0, 0},
      {"a function request", 10101, SOLAR_LS_F1, -1, 0, 0, 0x01},
      {"a tube-collector request", 10101, SOLAR_LS_R1, -1, 0, 0, 0x01},
      {"collector valves: the second collector's own load", 30102, SOLAR_LS_L1, 1, 0x01, 0, 0x02},
      {"collector valves: its own held load with its pause speed", 30102, SOLAR_LS_H1, 1, 0x01, 0x01, 0x02},
      {"collector valves: the first collector's own load", 30102, SOLAR_LS_L1, 0, 0x01, 0, 0x01},
      {"collector valves: the last collector's own load", 30102, SOLAR_LS_L1, 2, 0x01, 0, 0x04},
  };
  int32_t layout = 10101;
  for (const Fall& f : faelle) {
    if (f.system != layout) Konfiguriere(layout = f.system);
    SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
    *ls = SolarLadesteuerung{};
    *Solar_GetDrainBackRecord() = SolarDrainBackDaten{};
    ls->summe[f.maske] = 0x01;
    ls->summePausenDrehzahl = f.pause;
    ls->verzoegert[0] = f.d1;
    if (f.kollektor >= 0) {
      ls->kollektor[f.kollektor].masken[f.maske] = 0x01;
      ls->kollektor[f.kollektor].pausenDrehzahl = f.pause;
    }
    Laufe(SOLAR_WF_DRAINBACK);
    EXPECT_EQ(D()->fuellen, f.fuellen) << f.was;
  }
  // Two collectors filling, the second since 10 s longer: the phase timer
  // counts down the filling that started last, the first collector's.
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  *ls = SolarLadesteuerung{};
  *Solar_GetDrainBackRecord() = SolarDrainBackDaten{};
  ls->summe[SOLAR_LS_L1] = 0x01;
  ls->verzoegert[0] = 0x01;
  ls->kollektor[1].masken[SOLAR_LS_L1] = 0x01;
  Laufe(SOLAR_WF_DRAINBACK, 10);
  ls->kollektor[0].masken[SOLAR_LS_L1] = 0x01;
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->fuellen, 0x03);
  EXPECT_EQ(Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1))->Status_PhaseTimer, 59);
}

// A collector state out of range (a record not cleared) goes back to off and
// fills on the next request.
TEST_F(SolarDrainBack, AStateOutOfRangeGoesBackToOff) {
  Laden(0, 0);
  Solar_GetDrainBackRecord()->zustand[0] = 7;
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 0);
  Laden(0, 0x01);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->zustand[0], 1);
}

// Only a drainback that runs is present: the class clears the flag before
// each pass, so one held back unconfirmed leaves none.
TEST_F(SolarDrainBack, AnUnconfirmedDrainbackIsNotPresent) {
  Laden(0, 0);
  Laufe(SOLAR_WF_DRAINBACK);
  ASSERT_EQ(D()->vorhanden, 255);
  Solar_WfTeilA* p = Solar_WfParameter(objekt);
  p->Optionen = static_cast<uint8_t>(p->Optionen | Solar_Wf_NeueFunktion_Bit);
  Anlage_Reconfigure(env, 1);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(D()->vorhanden, 0);
}

// With a drainback the loading release runs its initialisation as the
// pre-run, and the minimum run lasts at least the loop's fill plus recovery
// time (90 s here): a store's own shorter minimum run is lengthened to it, a
// longer one is kept.
TEST_F(SolarDrainBack, TheMinimumRunLastsAtLeastTheFillAndRecoveryTime) {
  Laden(0, 0);
  Laufe(SOLAR_WF_DRAINBACK);
  ASSERT_EQ(D()->initialisierungszeit[0], 60);
  ASSERT_EQ(D()->fuellzeit[0], 90);
  const SolarLadefreigabe* lf = Solar_GetLadefreigabeRecord();
  const auto sekundenIn = [&](uint8_t zustand) {
    int n = 0;
    while (lf->kollektor[0].zustand[0] == zustand && n < 1000) {
      Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
      ++n;
    }
    return n;
  };
  struct Fall {
    uint16_t speicherMindestlauf;
    int mindestlauf;
  } faelle[] = {{30, 90}, {120, 120}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << "store minimum run " << f.speicherMindestlauf);
    Sp(1)->tMin = f.speicherMindestlauf;
    Temperatur(1, 300);  // no loading condition: back to idle
    for (int n = 0; n < 1000 && lf->kollektor[0].zustand[0] != SOLAR_FREIGABE_AUS; ++n) {
      Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
    }
    ASSERT_EQ(lf->kollektor[0].zustand[0], SOLAR_FREIGABE_AUS);
    Temperatur(1, 500);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
    ASSERT_EQ(lf->kollektor[0].zustand[0], SOLAR_FREIGABE_VORLAUF);
    EXPECT_EQ(sekundenIn(SOLAR_FREIGABE_VORLAUF), 60);
    EXPECT_EQ(lf->kollektor[0].zustand[0], SOLAR_FREIGABE_MINDESTLAUF);
    EXPECT_EQ(sekundenIn(SOLAR_FREIGABE_MINDESTLAUF), f.mindestlauf);
    EXPECT_EQ(lf->kollektor[0].zustand[0], SOLAR_FREIGABE_LADEN);
  }
  // The loading condition gone during the pre-run: back to idle.
  Temperatur(1, 300);
  for (int n = 0; n < 1000 && lf->kollektor[0].zustand[0] != SOLAR_FREIGABE_AUS; ++n)
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  Temperatur(1, 500);
  for (int n = 0; n < 10; ++n) Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  ASSERT_EQ(lf->kollektor[0].zustand[0], SOLAR_FREIGABE_VORLAUF);
  Temperatur(1, 300);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  EXPECT_EQ(lf->kollektor[0].zustand[0], SOLAR_FREIGABE_AUS);
}

}  // namespace
