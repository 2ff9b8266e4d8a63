// The solar optional-function types tube collector, bypass, irradiation
// bypass, target temperature, frost protection, reheating suppression,
// parallel relay and standby cooling (with the cooling unit the holiday
// cooling shares): created in a slot as the menu does, driven through the
// framework's block processing of all groups with readings at the
// controller's inputs.
#include <gtest/gtest.h>

#include "TccAktoren.h"
#include "Values_Access.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"

namespace {

using solartest::F;
using solartest::SolarFixture;

struct SolarWfTypen : SolarFixture {
  int32_t systemId = 10101;

  static void Einstrahlung(int wert) {
    SensorEinstrahlung_TeilRam(SensorEinstrahlung_GetRecord(16))->Wert = static_cast<int16_t>(wert);
  }
  // The layout, twice: the second rebuild puts the actuator records the first
  // one gave on their channels, as the next cycle would.
  void Layout(int32_t id) {
    systemId = id;
    Konfiguriere(id);
    Konfiguriere(id);
  }
  // Creates an object of the type as the menu does, confirms it and rebuilds.
  int Erzeuge(int typ) {
    const uint8_t objekt = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(typ), 1);
    EXPECT_GE(objekt, 1) << typ;
    Solar_WfTeilA* p = Solar_WfParameter(objekt);
    if (p != nullptr) p->Optionen = static_cast<uint8_t>(p->Optionen & ~Solar_Wf_NeueFunktion_Bit);
    Layout(systemId);
    return objekt;
  }
  // One control cycle's block processing: every group by class priority.
  void Zyklus(int n = 1) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  }
  int32_t Anfrage(uint16_t funktion) {
    uint8_t prioritaet = 0;
    int32_t wert = -1;
    if (Tcc_GetEingangsWertByAktorFunktion(env, funktion, 1, &prioritaet, &wert) == 0) return -1;
    return wert;
  }
  static int Status(int objekt) { return Solar_WfLive(objekt)->Status; }
  // The lowest input from 3 on that no collector or store of the layout uses.
  static int FreierSensor() {
    for (int n = 3;; ++n) {
      bool belegt = false;
      for (int i = 1; i <= 5; ++i)
        belegt = belegt || (i <= 3 && Kol(i)->Sensor1_Nr == n) || Sp(i)->Sensor1_Nr == n;
      if (!belegt) return n;
    }
  }
  static SolarLadesteuerung* Ls() { return Solar_GetLadesteuerungRecord(); }
  static SolarLadefreigabe* Lf() { return Solar_GetLadefreigabeRecord(); }
  static const uint8_t* M(int c) { return Ls()->kollektor[c].masken; }
};

// ------------------------------------------------------------------ cooling

struct SolarKuehlung : SolarWfTypen {
  static Solar_WfBereitschaftTeilA* B() { return Solar_WfBereitschaft_TeilA(Solar_WfBereitschaft_DescriptorOf(1)); }
  static Solar_WfBereitschaftTeilRam* BLive() {
    return Solar_WfBereitschaft_TeilRam(Solar_WfBereitschaft_DescriptorOf(1));
  }
  static SolarKuehlungDaten* K() { return Solar_GetBereitschaftRecord(); }
};

TEST_F(SolarKuehlung, CreationWritesTheDefaultsAndTheClassRunsOnTheCoolingUnit) {
  Layout(10202);
  B()->Vorrang1 = 3;
  const int objekt = Erzeuge(SOLAR_WF_BEREITSCHAFT);
  EXPECT_EQ(B()->Vorrang1, 0);
  EXPECT_EQ(B()->TKolMax_C, 1000);
  EXPECT_EQ(B()->dTEin_K, 200);
  EXPECT_EQ(B()->Variante, 0);
  EXPECT_EQ(Solar_GetAustausch(env)->kuehlung, K());
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt), &k), 0);
  EXPECT_EQ(Tcc_GetInstanzDaten(env, &k), K());
  // Frame: in the selected unit, the window and the source flags stay 0.
  B()->Variante = 2;
  B()->Vorrang2 = 4;
  env->temperaturEinheit = 1;
  SolarKuehlungParameter p{};
  Tcc_LadeParameter(env, &k, &p);
  EXPECT_EQ(p.aktiv, 1);
  EXPECT_EQ(p.variante1, 0);
  EXPECT_EQ(p.variante2, 1);
  EXPECT_EQ(p.vorrang[1], 4);
  EXPECT_EQ(p.tKolMax, 2120);
  EXPECT_EQ(p.tKolMaxHysterese, 90);
  EXPECT_EQ(p.dTEin, 400);
  EXPECT_EQ(p.dTAus, 300);
  EXPECT_EQ(p.fensterEnde, 0u);
  EXPECT_EQ(p.quelle1 + p.quelle2, 0);
  B()->Aktiviert_Modus = 0;
  p = SolarKuehlungParameter{};
  Tcc_LadeParameter(env, &k, &p);
  EXPECT_EQ(p.aktiv, 0);
}

TEST_F(SolarKuehlung, AllPrioritiesZeroChooseNothing) {
  Layout(10202);  // collector S1, stores S2 and S4
  const int objekt = Erzeuge(SOLAR_WF_BEREITSCHAFT);
  B()->Optionen = Solar_WfBereitschaft_OSpeicherkuehlung_Bit;
  B()->Variante = 1;
  Temperatur(1, 300);
  Temperatur(2, 700);
  Temperatur(4, 700);
  Zyklus(3);
  EXPECT_EQ(K()->kandidatSpeicher[0], 0x03);  // both stores warmer and full
  EXPECT_EQ(K()->ergebnis, 0);
  EXPECT_EQ(Status(objekt), 9);
  EXPECT_EQ(BLive()->Status_Phase, 0);
  EXPECT_EQ(BLive()->Status_Anzeige, 0);
  B()->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(Status(objekt), 6);
  EXPECT_EQ(BLive()->Status_Anzeige, 6);
  B()->Aktiviert_Modus = 1;  // active again: no status shown
  Zyklus();
  EXPECT_EQ(BLive()->Status_Anzeige, 0);
}

TEST_F(SolarKuehlung, StoreCoolingByPriorityAndEveryPassChoosesAfresh) {
  Layout(10202);
  const int objekt = Erzeuge(SOLAR_WF_BEREITSCHAFT);
  B()->Optionen = Solar_WfBereitschaft_OSpeicherkuehlung_Bit;
  B()->Vorrang1 = 2;
  B()->Vorrang2 = 1;
  Temperatur(1, 300);
  Temperatur(2, 700);
  Temperatur(4, 700);
  Zyklus(3);
  // Store 2 has priority 1; store 1 qualifies too but is not added.
  EXPECT_EQ(K()->gewaehltSpeicher, 0x02);
  EXPECT_EQ(K()->ergebnis, 0x02);
  EXPECT_EQ(K()->kollektoren, 0x01);
  EXPECT_EQ(Status(objekt), 10);
  EXPECT_EQ(BLive()->Status_Phase, 24);
  // The loading control circulates store 2 through the collector; the display shows cooling.
  EXPECT_EQ(M(0)[SOLAR_LS_F1], 0x02);
  EXPECT_EQ(M(0)[SOLAR_LS_F4], 0x02);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_ALLE_FUNKTIONEN], 0x02);
  EXPECT_EQ(Values_GetById(ValueId_Solar_Status_StatusAnzeige), 3);
  EXPECT_EQ(Anfrage(F(6, 2)), 100);
  EXPECT_EQ(Anfrage(F(6, 1)), 0);
  // Store 2 falls below its maximum (with its hysteresis): the next pass takes
  // store 1 alone, nothing of the previous choice stays.
  Temperatur(4, 570);
  Zyklus();
  EXPECT_EQ(K()->gewaehltSpeicher, 0x01);
  EXPECT_EQ(K()->ergebnis, 0x01);
  // The collector warms up to within 15 K of the stores: store cooling ends.
  Temperatur(1, 560);
  Zyklus();
  EXPECT_EQ(K()->ergebnis, 0);
  EXPECT_EQ(Status(objekt), 9);
  EXPECT_EQ(BLive()->Status_Phase, 0);
}

TEST_F(SolarKuehlung, StoreCoolingStartsAndEndsAtItsDifferencesToTheCollector) {
  Layout(10202);
  const int objekt = Erzeuge(SOLAR_WF_BEREITSCHAFT);
  B()->Optionen = Solar_WfBereitschaft_OSpeicherkuehlung_Bit;
  B()->Vorrang2 = 1;  // store 2 alone, full at 70.0
  Temperatur(2, 300);
  Temperatur(4, 700);
  struct Schritt {
    int kollektor;
    uint8_t ergebnis;
  } schritte[] = {
      {520, 0},     // 18 K below the store: not yet
      {500, 0x02},  // 20 K: the store is cooled through the collector
      {540, 0x02},  // 16 K: kept
      {550, 0},     // 15 K: ends
      {530, 0},     // 17 K: stays off
  };
  for (const Schritt& s : schritte) {
    Temperatur(1, s.kollektor);
    Zyklus();
    EXPECT_EQ(K()->ergebnis, s.ergebnis) << s.kollektor;
  }
  // Only a full store is cooled: store 1, enabled and 20 K over the collector but
  // below its maximum, is none.
  B()->Vorrang1 = 2;
  Temperatur(1, 300);
  Temperatur(2, 500);
  Zyklus(2);
  EXPECT_EQ(K()->kandidatSpeicher[0] & 0x01, 0);
  // The standby cooling has no second source: a reading on its input does not
  // make the stores' cooling maxima count.
  Solar_WfLive(objekt)->SensorSchalter1_Funktion = Solar_GetSpeicherRecord()->sensorFunktion[0];
  Zyklus(2);
  EXPECT_EQ(K()->quelle, 0);
  EXPECT_EQ(K()->kandidatSpeicher[0] & 0x01, 0);
  Solar_WfLive(objekt)->SensorSchalter1_Funktion = 0;
  // Over the safety limit every store is blocked until the coarse mask releases
  // it; store cooling waits only for the fine one (0.5 K below 95.0).
  Temperatur(4, 960);
  Zyklus(2);
  EXPECT_EQ(K()->kandidatSpeicher[0] & 0x02, 0);
  Temperatur(4, 930);
  Zyklus(2);
  EXPECT_EQ(Solar_GetSpeicherRecord()->gesperrt & 0x02, 0x02);
  EXPECT_EQ(K()->kandidatSpeicher[0] & 0x02, 0x02);
}

// Two collectors, both stores full: store 1 (priority 1) is cooled. Only the
// collector whose candidates hold it takes part; the second, colder than
// store 2 alone, does not.
TEST_F(SolarKuehlung, OnlyTheCollectorsWhoseCandidatesMeetTheResultTakePart) {
  Layout(20202);
  Erzeuge(SOLAR_WF_BEREITSCHAFT);
  B()->Optionen = Solar_WfBereitschaft_OSpeicherkuehlung_Bit;
  B()->Vorrang1 = 1;
  B()->Vorrang2 = 2;
  Temperatur(Kol(1)->Sensor1_Nr, 300);
  Temperatur(Kol(2)->Sensor1_Nr, 690);
  Temperatur(Sp(1)->Sensor1_Nr, 700);
  Temperatur(Sp(2)->Sensor1_Nr, 900);
  Zyklus(3);
  EXPECT_EQ(K()->kandidatSpeicher[0], 0x03);
  EXPECT_EQ(K()->kandidatSpeicher[1], 0x02);
  EXPECT_EQ(K()->ergebnis, 0x01);
  EXPECT_EQ(K()->kollektoren, 0x01);
}

// The third collector alone: its candidates count in every kind of cooling.
// The other two stand at the stores' temperature, candidates of none.
TEST_F(SolarKuehlung, TheThirdCollectorAloneTakesPartInEveryKindOfCooling) {
  Layout(30202);
  Erzeuge(SOLAR_WF_BEREITSCHAFT);
  B()->Vorrang1 = 1;
  B()->Vorrang2 = 2;
  for (int s = 1; s <= 2; ++s) Temperatur(Sp(s)->Sensor1_Nr, 650);  // both stores full
  for (int c = 1; c <= 2; ++c) Temperatur(Kol(c)->Sensor1_Nr, 650);
  struct Fall {
    const char* was;
    uint8_t optionen;
    uint8_t variante;
    int kollektor3;
  } faelle[] = {
      {"collector cooling, variant 1", 0, 1, 900},
      {"collector cooling, variant 2", 0, 2, 1000},
      {"store cooling", Solar_WfBereitschaft_OSpeicherkuehlung_Bit, 0, 300},
  };
  for (const Fall& f : faelle) {
    B()->Optionen = f.optionen;
    B()->Variante = f.variante;
    Temperatur(Kol(3)->Sensor1_Nr, f.kollektor3);
    Zyklus(3);
    EXPECT_EQ(K()->ergebnis, 0x01) << f.was;
    EXPECT_EQ(K()->kollektoren, 0x04) << f.was;
  }
}

TEST_F(SolarKuehlung, CollectorCoolingStartsOnlyWhenNoStoreCanTakeHeat) {
  Layout(10202);
  const int objekt = Erzeuge(SOLAR_WF_BEREITSCHAFT);
  B()->Variante = 1;
  B()->Vorrang1 = 1;
  B()->Vorrang2 = 2;
  Temperatur(1, 900);
  Temperatur(2, 500);  // store 1 below its maximum of 60.0
  Temperatur(4, 650);
  Zyklus(3);
  EXPECT_EQ(K()->kandidat1[0], 0);
  EXPECT_EQ(K()->ergebnis, 0);
  // Both stores full: places 3 to 8 count as blocked, so collector cooling
  // may load store 1 (priority 1) beyond its maximum.
  Temperatur(2, 650);
  Zyklus(3);
  EXPECT_EQ(K()->kandidat1[0], 0x03);
  EXPECT_EQ(K()->gewaehlt1, 0x01);
  EXPECT_EQ(K()->kollektoren, 0x01);
  EXPECT_EQ(Status(objekt), 10);
  EXPECT_EQ(BLive()->Status_Phase, 22);
  EXPECT_EQ(Lf()->kollektor[0].ladbar, 0x01);
  EXPECT_EQ(M(0)[SOLAR_LS_L1], 0x01);
  // Variant 1 chooses nothing of variant 2, even above TKolMax.
  Temperatur(1, 1000);
  Zyklus();
  EXPECT_EQ(K()->kandidat2[0], 0x03);
  EXPECT_EQ(K()->gewaehlt2, 0);
  Temperatur(1, 900);
  Zyklus();
  // Only the stores the collector could load are candidates, and a full store
  // that is also blocked is none.
  struct Fall {
    const char* was;
    int tSp2;
    int8_t aktiviert2;
    uint8_t kandidat;
  } faelle[] = {
      {"store 2 full but 0.5 K below the collector", 895, 1, 0x01},
      {"store 2 full and switched off", 650, 0, 0x01},
      {"both full", 650, 1, 0x03},
  };
  for (const Fall& f : faelle) {
    Temperatur(4, f.tSp2);
    Sp(2)->Aktiviert_Modus = f.aktiviert2;
    Zyklus(2);
    EXPECT_EQ(K()->kandidat1[0], f.kandidat) << f.was;
  }
  // A store of priority 5 is chosen as well.
  B()->Vorrang1 = 0;
  B()->Vorrang2 = 5;
  Zyklus();
  EXPECT_EQ(K()->gewaehlt1, 0x02);
  B()->Vorrang1 = 1;
  B()->Vorrang2 = 2;
  // Store 1 below its maximum again: the next pass chooses nothing.
  Temperatur(2, 500);
  Zyklus();
  EXPECT_EQ(K()->gewaehlt1, 0);
  EXPECT_EQ(K()->kollektoren, 0);
  Temperatur(2, 650);
  Zyklus(2);
  // Variant 2 needs the collector above TKolMax.
  B()->Variante = 2;
  Zyklus();
  EXPECT_EQ(K()->gewaehlt2, 0);
  Temperatur(1, 1000);
  Zyklus();
  EXPECT_EQ(K()->gewaehlt2, 0x01);
  EXPECT_EQ(BLive()->Status_Phase, 23);
  Temperatur(1, 951);  // 5 K switch-back
  Zyklus();
  EXPECT_EQ(K()->gewaehlt2, 0x01);
  Temperatur(1, 950);
  Zyklus();
  EXPECT_EQ(K()->gewaehlt2, 0);
  // Switched off while it cools, it leaves no collector or store behind.
  Temperatur(1, 1000);
  Zyklus();
  ASSERT_EQ(K()->kollektoren, 0x01);
  B()->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(K()->kollektoren, 0);
  EXPECT_EQ(K()->ergebnis, 0);
  EXPECT_EQ(BLive()->Status_Anzeige, 6);
}

TEST_F(SolarKuehlung, TheHolidayCoolingRunsTheSameUnitOnItsOwnRecord) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 2);
  Layout(10202);
  ASSERT_EQ(Solar_GetAustausch(env)->kuehlung, Solar_GetUrlaubKuehlungRecord());
  Solar_UrlaubsfunktionTeilA* u = Solar_Urlaubsfunktion_TeilA(Solar_Urlaubsfunktion_DescriptorOf(1));
  u->Kuehlung = 0;
  u->Optionen = Solar_Urlaubsfunktion_Speicherkuehlung_Aktiviert_Bit;
  u->Vorrang1 = 1;
  u->Vorrang2 = 0;
  u->TSp1Max_C = 400;  // the holiday maxima, not the stores' Tmax, decide
  Temperatur(1, 100);
  Temperatur(2, 450);
  Temperatur(4, 450);
  Zyklus(3);
  const SolarKuehlungDaten* h = Solar_GetUrlaubKuehlungRecord();
  EXPECT_EQ(h->imFenster, 1);
  EXPECT_EQ(h->quelle, 1);
  EXPECT_EQ(h->ueberMaximum & 0x01, 0x01);
  EXPECT_EQ(h->gewaehltSpeicher, 0x01);
  EXPECT_EQ(M(0)[SOLAR_LS_F2], 0x01);
  EXPECT_EQ(K()->gewaehltSpeicher, 0);  // standby cooling has no object
  // Below the maximum with its 5 K hysteresis the next pass chooses nothing.
  Temperatur(2, 351);
  Zyklus();
  EXPECT_EQ(h->gewaehltSpeicher, 0x01);
  Temperatur(2, 350);
  Zyklus();
  EXPECT_EQ(h->gewaehltSpeicher, 0);
  EXPECT_EQ(M(0)[SOLAR_LS_F2], 0);
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
}

// --------------------------------------------------------- frost protection

struct SolarFrostschutz : SolarWfTypen {
  static Solar_WfFrostschutzTeilA* P(int k = 1) {
    return Solar_WfFrostschutz_TeilA(Solar_WfFrostschutz_DescriptorOf(k));
  }
  static Solar_WfFrostschutzTeilRam* L(int k = 1) {
    return Solar_WfFrostschutz_TeilRam(Solar_WfFrostschutz_DescriptorOf(k));
  }
  static SolarFrostschutzDaten* D() { return Solar_GetFrostschutzRecord(); }
};

TEST_F(SolarFrostschutz, WithThreeStoresTheLastStoreIsUsedFirst) {
  Layout(10303);  // collector S1, stores S2, S4, S5; primary pump and two three-way valves
  const int objekt = Erzeuge(SOLAR_WF_FROSTSCHUTZ);
  EXPECT_EQ(P()->KollektorMaske, 1);
  EXPECT_EQ(P()->Vorrang1, 3);
  EXPECT_EQ(P()->Vorrang2, 2);
  EXPECT_EQ(P()->Vorrang3, 1);
  EXPECT_EQ(P()->Vorrang4, 0);
  EXPECT_EQ(P()->Vorrang5, 0);
  EXPECT_EQ(P()->TKolEin_C, 40);
  EXPECT_EQ(Solar_GetAustausch(env)->belegt.frostschutz, 1);
  // No further frost protection: the only collector is taken.
  Anlage_RefreshWfTypeNames(env);
  EXPECT_EQ(Values_GetById(static_cast<ValueId>(ValueId_Solar_NeueWfType1_Name + 4)), 0);

  Temperatur(2, 300);
  Temperatur(4, 300);
  Temperatur(5, 300);
  Temperatur(1, 41);
  Zyklus(2);
  EXPECT_EQ(D()->frost, 0);
  EXPECT_EQ(Status(objekt), 9);
  Temperatur(1, 40);  // exactly 4.0: frost mode
  Zyklus();
  EXPECT_EQ(D()->frost, 1);
  EXPECT_EQ(D()->umwaelzen[0], 0x04);
  EXPECT_EQ(Status(objekt), 10);
  EXPECT_EQ(L()->Status_SpeicherMaske, 0x04);
  EXPECT_EQ(M(0)[SOLAR_LS_F2], 0x04);
  EXPECT_EQ(Values_GetById(ValueId_Solar_Status_StatusAnzeige), 4);
  Zyklus();
  EXPECT_EQ(Anfrage(F(4, 0)), 100);  // the primary pump circulates
  EXPECT_EQ(Anfrage(F(8, 1)), 0);    // store 3 lies behind both three-way valves at rest
  EXPECT_EQ(Anfrage(F(8, 2)), 0);
  // Store 3 too cold: the next priority, store 2.
  Temperatur(5, 50);
  Zyklus();
  EXPECT_EQ(D()->zuKalt[0] & 0x04, 0x04);
  EXPECT_EQ(D()->umwaelzen[0], 0x02);
  Zyklus();
  EXPECT_EQ(Anfrage(F(8, 2)), 100);  // three-way valve 2 leads to store 2
  Temperatur(5, 69);                 // 2 K hysteresis
  Zyklus();
  EXPECT_EQ(D()->umwaelzen[0], 0x02);
  Temperatur(5, 70);
  Zyklus();
  EXPECT_EQ(D()->umwaelzen[0], 0x04);
  // Frost mode ends at 6.0.
  Temperatur(1, 59);
  Zyklus();
  EXPECT_EQ(D()->frost, 1);
  Temperatur(1, 60);
  Zyklus();
  EXPECT_EQ(D()->frost, 0);
  EXPECT_EQ(D()->umwaelzend, 0);
  EXPECT_EQ(L()->Status_dtDauerSekunden, 0u);
  Zyklus();
  EXPECT_EQ(Anfrage(F(4, 0)), 0);
  EXPECT_EQ(Values_GetById(ValueId_Solar_Status_StatusAnzeige), 1);
}

// In Fahrenheit: frost mode from 40.0 F to 44.0 F, a store too cold from
// 42.0 F until 3.6 F above it.
TEST_F(SolarFrostschutz, InFahrenheitItSwitchesAtItsFahrenheitLimits) {
  Layout(10101);  // collector S1, store S2
  Erzeuge(SOLAR_WF_FROSTSCHUTZ);
  P()->Vorrang1 = 5;  // the last priority still counts
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  Layout(10101);
  ASSERT_EQ(env->temperaturEinheit, 1u);
  const auto fahrenheit = [](int n, int wert) {
    SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(n)));
    live->Wert_F = static_cast<int16_t>(wert);
    live->Status = 7;
  };
  struct Schritt {
    int kollektor, speicher;  // tenths of a degree Fahrenheit
    uint8_t frost, umwaelzen;
  } schritte[] = {
      {401, 1000, 0, 0},    {400, 1000, 1, 0x01}, {439, 1000, 1, 0x01}, {440, 1000, 0, 0},
      {400, 420, 1, 0},     {400, 455, 1, 0},     {400, 456, 1, 0x01},
  };
  for (const Schritt& x : schritte) {
    fahrenheit(1, x.kollektor);
    fahrenheit(2, x.speicher);
    Zyklus();
    EXPECT_EQ(D()->frost & 1, x.frost) << x.kollektor << " " << x.speicher;
    EXPECT_EQ(D()->umwaelzen[0], x.umwaelzen) << x.kollektor << " " << x.speicher;
  }
  // A store the collector may not load is not used.
  Sp(1)->Aktiviert_Modus = 0;
  Zyklus(2);
  EXPECT_EQ(D()->umwaelzen[0], 0);
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
}

TEST_F(SolarFrostschutz, TheRunTimeStopsAt1800000Seconds) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_FROSTSCHUTZ);
  EXPECT_EQ(P()->Vorrang1, 1);
  EXPECT_EQ(P()->Vorrang2, 0);
  Temperatur(2, 300);
  Temperatur(1, 0);
  Zyklus(3);
  EXPECT_EQ(Status(objekt), 10);
  EXPECT_EQ(L()->Status_dtDauerSekunden, 3u);
  L()->Status_dtDauerSekunden = 1799999;
  Zyklus(3);
  EXPECT_EQ(L()->Status_dtDauerSekunden, 1800000u);
  EXPECT_EQ(L()->Status_dtDauer, 30000);
  // It counts the environment's cycle time.
  L()->Status_dtDauerSekunden = 60;
  env->zykluszeit = 60;
  Zyklus();
  env->zykluszeit = 1;
  EXPECT_EQ(L()->Status_dtDauerSekunden, 120u);
  EXPECT_EQ(L()->Status_dtDauer, 2);
  EXPECT_EQ(L()->Status_SpeicherMaske, 0x01);
  // Inactive: status 6, nothing circulates.
  P()->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(Status(objekt), 6);
  EXPECT_EQ(L()->Status_Anzeige, 6);
  EXPECT_EQ(L()->Status_SpeicherMaske, 0);
  EXPECT_EQ(D()->umwaelzend, 0);
  EXPECT_EQ(M(0)[SOLAR_LS_F1], 0);
  P()->Aktiviert_Modus = 1;  // active again: no status shown
  Zyklus();
  EXPECT_EQ(L()->Status_Anzeige, 0);
  // Deleting resets the slot and the parameters.
  P()->Vorrang1 = 4;
  P()->Aktiviert_Modus = 0;
  Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt));
  EXPECT_EQ(Solar_WfParameter(objekt)->Type, 0);
  EXPECT_EQ(P()->Vorrang1, 1);
  EXPECT_EQ(P()->Aktiviert_Modus, 1);
}

// Two instances, one per collector: each shows the stores its own collector
// circulates.
TEST_F(SolarFrostschutz, EachInstanceShowsTheStoresOfItsOwnCollector) {
  Layout(20202);
  Erzeuge(SOLAR_WF_FROSTSCHUTZ);
  P(1)->KollektorMaske = 1;
  Layout(20202);
  const uint8_t zweites = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_FROSTSCHUTZ, 2);
  ASSERT_GE(zweites, 1);
  Solar_WfParameter(zweites)->Optionen &= static_cast<uint8_t>(~Solar_Wf_NeueFunktion_Bit);
  Layout(20202);
  ASSERT_EQ(P(2)->KollektorMaske, 2);
  Temperatur(Kol(1)->Sensor1_Nr, 30);
  Temperatur(Kol(2)->Sensor1_Nr, 200);
  for (int n = 1; n <= 2; ++n) Temperatur(Sp(n)->Sensor1_Nr, 300);
  Zyklus(2);
  ASSERT_EQ(D()->umwaelzend, 1);
  EXPECT_NE(L(1)->Status_SpeicherMaske, 0);
  EXPECT_EQ(L(2)->Status_SpeicherMaske, 0);
  EXPECT_EQ(Status(zweites), 9);
}

// ----------------------------------------------------------- tube collector

struct SolarRoehren : SolarWfTypen {
  static Solar_WfRoehrenkollektorTeilA* P() {
    return Solar_WfRoehrenkollektor_TeilA(Solar_WfRoehrenkollektor_DescriptorOf(1));
  }
  static Solar_WfRoehrenkollektorTeilRam* L() {
    return Solar_WfRoehrenkollektor_TeilRam(Solar_WfRoehrenkollektor_DescriptorOf(1));
  }
  static SolarRoehrenkollektorDaten* D() { return Solar_GetRoehrenkollektorRecord(); }
  void Uhr(int minuten) {
    Values_SetRawById(ValueId_Systemzeit, minuten);
    env->systemzeit = static_cast<uint32_t>(minuten);
  }
};

TEST_F(SolarRoehren, TheWindowEndsAtItsEndMinute) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  EXPECT_EQ(P()->tBeginn, 480);
  EXPECT_EQ(P()->tEnde, 1140);
  EXPECT_EQ(P()->KollektorMaske, 1);
  Temperatur(1, 200);
  Temperatur(2, 300);
  Uhr(1140);
  Zyklus();
  EXPECT_EQ(D()->imFenster, 0);
  EXPECT_EQ(D()->grund[0], 252);
  EXPECT_EQ(D()->phase[0], 0);
  EXPECT_EQ(Status(objekt), 9);
  EXPECT_EQ(L()->Status_ProgressPhase, 2);
  Uhr(1139);
  Zyklus();
  EXPECT_EQ(D()->imFenster, 1);
  EXPECT_EQ(D()->grund[0], 0);
  EXPECT_EQ(D()->phase[0], 1);
  EXPECT_EQ(Status(objekt), 10);
  Uhr(479);
  Zyklus();
  EXPECT_EQ(D()->grund[0], 252);
  Uhr(480);  // the start minute is in the window
  Zyklus();
  EXPECT_EQ(D()->imFenster, 1);
  P()->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(D()->grund[0], 255);
  EXPECT_EQ(Status(objekt), 6);
  EXPECT_EQ(L()->Status_ProgressPhase, 1);
  EXPECT_EQ(L()->Status_ProgressCountdown, 0);  // switched off, nothing counts down
  EXPECT_EQ(L()->Status_Progress, 0);
}

TEST_F(SolarRoehren, WithoutPumpDelayThePauseIsFollowedByTheRun) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  P()->Pausezeit = 1;
  P()->Laufzeit = 10;
  Values_SetRawById(ValueId_Solar_OPumpenverzoegerung, 0);
  Temperatur(1, 200);
  Temperatur(2, 300);
  Uhr(720);
  Zyklus();
  EXPECT_EQ(D()->phase[0], 1);
  EXPECT_EQ(D()->pause, 1);
  EXPECT_EQ(L()->Status_ProgressPhase, 3);
  EXPECT_EQ(L()->Status_ProgressCountdown, 59);
  Zyklus(59);
  EXPECT_EQ(D()->phase[0], 1);
  EXPECT_EQ(L()->Status_Progress, 100);
  Zyklus();
  EXPECT_EQ(D()->phase[0], 3);
  EXPECT_EQ(D()->lauf, 1);
  EXPECT_EQ(L()->Status_ProgressPhase, 5);
  EXPECT_EQ(Status(objekt), 10);
  // The run phase asks for the coldest store; the primary pump runs at the store's minimum.
  EXPECT_EQ(M(0)[SOLAR_LS_R1], 0x01);
  EXPECT_EQ(M(0)[SOLAR_LS_R4], 0x01);
  EXPECT_EQ(M(0)[SOLAR_LS_ALLE_FUNKTIONEN], 0x01);
  EXPECT_EQ(M(0)[SOLAR_LS_L1], 0);
  EXPECT_EQ(Ls()->kollektor[0].pausenDrehzahl, 0x01);  // the tube collector covers the collector
  Zyklus();
  EXPECT_EQ(Anfrage(F(4, 0)), Solar_GetSpeicherRecord()->minDrehzahl[0]);
  Zyklus(9);
  EXPECT_EQ(D()->phase[0], 1);
  EXPECT_EQ(D()->lauf, 0);
  Zyklus();
  EXPECT_EQ(M(0)[SOLAR_LS_R1], 0);
  EXPECT_EQ(Anfrage(F(4, 0)), 0);
}

TEST_F(SolarRoehren, ThePumpDelayPhaseOpensTheWayBeforeTheRun) {
  Layout(10101);
  Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  P()->Pausezeit = 1;
  Values_SetRawById(ValueId_Solar_OPumpenverzoegerung, 1);
  Values_SetRawById(ValueId_Solar_Pumpenverzoegerung, 5);
  Temperatur(1, 200);
  Temperatur(2, 300);
  Uhr(720);
  Zyklus(61);
  EXPECT_EQ(D()->phase[0], 2);
  EXPECT_EQ(D()->verzoegerung, 1);
  EXPECT_EQ(L()->Status_ProgressPhase, 4);
  EXPECT_EQ(L()->Status_ProgressCountdown, 4);  // the 5 s delay counts down
  // The delay phase asks for the store without joining the all-function mask.
  EXPECT_EQ(M(0)[SOLAR_LS_R1], 0x01);
  EXPECT_EQ(M(0)[SOLAR_LS_ALLE_FUNKTIONEN], 0);
  Zyklus(5);
  EXPECT_EQ(D()->phase[0], 3);
}

// Every phase shows how long it still lasts and how much of it has passed:
// nothing while no collector may run, then the pause, the pump delay and the
// run each against their own length.
TEST_F(SolarRoehren, EachPhaseCountsDownItsOwnLength) {
  Layout(10101);
  Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  P()->Pausezeit = 1;
  P()->Laufzeit = 10;
  Values_SetRawById(ValueId_Solar_OPumpenverzoegerung, 1);
  Values_SetRawById(ValueId_Solar_Pumpenverzoegerung, 5);
  Temperatur(1, 200);
  Temperatur(2, 300);
  struct Fall {
    int uhr;
    int zyklen;
    uint8_t phase;
    int8_t fortschrittPhase;
    uint16_t countdown;
    int8_t prozent;
  };
  const Fall faelle[] = {
      {1140, 1, 0, 2, 0, 0},  // out of the window
      {720, 1, 1, 3, 59, 1},  // the 1 min pause
      {720, 60, 2, 4, 4, 20},  // the 5 s pump delay
      {720, 5, 3, 5, 9, 10},  // the 10 s run
      {720, 4, 3, 5, 5, 50},
      {1140, 1, 0, 2, 0, 0},  // the run ended by the window
  };
  int zeile = 0;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(zeile++);
    Uhr(f.uhr);
    Zyklus(f.zyklen);
    ASSERT_EQ(D()->phase[0], f.phase);
    EXPECT_EQ(L()->Status_ProgressPhase, f.fortschrittPhase);
    EXPECT_EQ(L()->Status_ProgressCountdown, f.countdown);
    EXPECT_EQ(L()->Status_Progress, f.prozent);
  }
}

TEST_F(SolarRoehren, ACollectorInFrostProtectionNeverStartsARun) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  Erzeuge(SOLAR_WF_FROSTSCHUTZ);
  P()->Pausezeit = 1;
  Temperatur(1, 20);
  Temperatur(2, 300);
  Uhr(720);
  Zyklus(100);
  EXPECT_EQ(D()->grund[0], 253);
  EXPECT_EQ(D()->phase[0], 0);
  EXPECT_EQ(Status(objekt), 9);
  // A collector without any free store: reason 254 from the loading release.
  Temperatur(2, 300, 0);
  Zyklus(3);
  EXPECT_EQ(D()->grund[0], 254);
}

// A collector that loads a store is busy as well: it gets reason 253 and
// never starts the pause and run of the tube collector.
TEST_F(SolarRoehren, ACollectorLoadingAStoreNeverStartsARun) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  P()->Pausezeit = 1;
  Sp(1)->tMin = 0;
  Temperatur(1, 700);
  Temperatur(2, 300);
  Uhr(720);
  Zyklus(100);
  ASSERT_EQ(Ls()->kollektorenMitSpeicher, 1);
  EXPECT_EQ(D()->grund[0], 253);
  EXPECT_EQ(D()->phase[0], 0);
  EXPECT_EQ(D()->erlaubt[0], 0);
  EXPECT_EQ(Status(objekt), 9);
  // The loading ends: the collector is free again and its pause starts.
  Temperatur(1, 250);
  Zyklus(3);
  ASSERT_EQ(Ls()->kollektorenMitSpeicher, 0);
  EXPECT_EQ(D()->grund[0], 0);
  EXPECT_EQ(D()->phase[0], 1);
}

TEST_F(SolarRoehren, TheRunTakesTheColdestStoreThatCanTakeHeatTheLowerNumberOnEquals) {
  Layout(10202);  // stores on S2 and S4
  Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  P()->Pausezeit = 1;
  P()->Laufzeit = 100;
  P()->Optionen &= static_cast<uint8_t>(~Solar_WfRoehrenkollektor_OSpMaxAus_Bit);
  Values_SetRawById(ValueId_Solar_OPumpenverzoegerung, 0);
  Temperatur(1, 200);
  Temperatur(2, 300);
  Temperatur(4, 300);
  Uhr(720);
  Zyklus(61);
  ASSERT_EQ(D()->phase[0], 3);
  EXPECT_EQ(M(0)[SOLAR_LS_R1], 0x01);
  // Store 1 colder but over its maximum: store 2.
  Sp(1)->Tmax_C = 400;
  Temperatur(2, 450);
  Temperatur(4, 500);
  Zyklus();
  EXPECT_EQ(M(0)[SOLAR_LS_R1], 0x02);
}

TEST_F(SolarRoehren, AStoreOverItsMaximumTakesTheCollectorOnlyWithTheOption) {
  Layout(10101);
  Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  Solar_Sp_TeilA(Solar_GetSpeicher(1))->Tmax_C = 600;
  Temperatur(1, 200);
  Uhr(720);
  struct Fall {
    bool option;
    int tSp;
    uint8_t grund;
  };
  for (const Fall& f : {Fall{true, 599, 0}, Fall{true, 600, 251}, Fall{false, 600, 0}}) {
    if (f.option) P()->Optionen |= Solar_WfRoehrenkollektor_OSpMaxAus_Bit;
    else P()->Optionen &= static_cast<uint8_t>(~Solar_WfRoehrenkollektor_OSpMaxAus_Bit);
    Temperatur(2, f.tSp);
    Zyklus();
    EXPECT_EQ(D()->grund[0], f.grund) << f.option << " " << f.tSp;
  }
}

// A function deleted in its pause, its delay or its run leaves no phase
// behind: its collector shows in no running mask and no store is loaded for it.
TEST_F(SolarRoehren, ADeletedFunctionLeavesNoPhaseBehind) {
  struct Fall {
    int verzoegerung;  // the pump delay's option
    uint8_t phase;
  };
  for (const Fall& f : {Fall{0, 1}, Fall{1, 2}, Fall{0, 3}}) {
    SCOPED_TRACE(f.phase);
    Layout(10101);
    const int objekt = Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
    P()->Pausezeit = 1;
    Values_SetRawById(ValueId_Solar_OPumpenverzoegerung, f.verzoegerung);
    Values_SetRawById(ValueId_Solar_Pumpenverzoegerung, 5);
    Temperatur(1, 200);
    Temperatur(2, 300);
    Uhr(720);
    for (int i = 0; i < 100 && D()->phase[0] != f.phase; ++i) Zyklus();
    ASSERT_EQ(D()->phase[0], f.phase);
    Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt));
    Layout(10101);
    Zyklus(2);
    EXPECT_EQ(D()->pause | D()->verzoegerung | D()->lauf, 0);
    EXPECT_EQ(M(0)[SOLAR_LS_R1], 0);
    EXPECT_EQ(Anfrage(F(4, 0)), 0);
  }
}

// A collector taken out of the mask is no longer covered: it gets the reason
// of a collector without the function and leaves the covered mask.
// Three instances, one per collector: the third instance's run shows in the
// running masks and on its own status.
TEST_F(SolarRoehren, TheThirdInstanceRunsItsCollector) {
  Layout(30202);
  int objekte[3] = {};
  for (int k = 1; k <= 3; ++k) {
    objekte[k - 1] = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_ROEHRENKOLLEKTOR, static_cast<int8_t>(k));
    ASSERT_GE(objekte[k - 1], 1) << k;
    Solar_WfTeilA* p = Solar_WfParameter(objekte[k - 1]);
    p->Optionen = static_cast<uint8_t>(p->Optionen & ~Solar_Wf_NeueFunktion_Bit);
    Solar_WfRoehrenkollektorTeilA* a = Solar_WfRoehrenkollektor_TeilA(Solar_WfRoehrenkollektor_DescriptorOf(k));
    ASSERT_EQ(a->KollektorMaske, 0x07 & ~((1 << (k - 1)) - 1)) << k;  // the collectors not yet taken
    a->KollektorMaske = static_cast<int8_t>(1 << (k - 1));
    a->Pausezeit = 0;
    Layout(30202);
  }
  for (int n = 1; n <= 3; ++n) Temperatur(Kol(n)->Sensor1_Nr, 200);
  for (int n = 1; n <= 2; ++n) Temperatur(Sp(n)->Sensor1_Nr, 300);
  Uhr(720);
  Zyklus(3);
  EXPECT_EQ(D()->erlaubt[2], 0x04);
  EXPECT_EQ(D()->phase[2], 3);
  EXPECT_EQ(D()->lauf, 0x07);
  EXPECT_EQ(Status(objekte[2]), 10);
  EXPECT_EQ(Solar_WfRoehrenkollektor_TeilRam(Solar_WfRoehrenkollektor_DescriptorOf(3))->Status_ProgressPhase, 5);
}

TEST_F(SolarRoehren, ACollectorTakenOutOfTheMaskIsNoLongerCovered) {
  Layout(20202);
  Erzeuge(SOLAR_WF_ROEHRENKOLLEKTOR);
  ASSERT_EQ(P()->KollektorMaske, 3);
  for (int n = 1; n <= 2; ++n) {
    Temperatur(Kol(n)->Sensor1_Nr, 200);
    Temperatur(Sp(n)->Sensor1_Nr, 300);
  }
  Uhr(720);
  Zyklus();
  EXPECT_EQ(D()->kollektoren, 3);
  EXPECT_EQ(D()->grund[1], 0);
  P()->KollektorMaske = 1;
  Zyklus();
  EXPECT_EQ(D()->kollektoren, 1);
  EXPECT_EQ(D()->grund[1], 251);
  EXPECT_EQ(D()->erlaubt[0], 1);
}

// --------------------------------------------------------- bypass functions

struct SolarBypass : SolarWfTypen {
  static Solar_WfBypassTeilA* P() { return Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1)); }
  static Solar_WfBypassTeilRam* L() { return Solar_WfBypass_TeilRam(Solar_WfBypass_DescriptorOf(1)); }
  static SolarBypassDaten* D() { return Solar_GetBypassRecord(); }
};

TEST_F(SolarBypass, CreationAssignsThePumpFunctionOnRelayThreeAndTheVariantSwitchesIt) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_BYPASS);
  EXPECT_EQ(static_cast<uint16_t>(P()->Relais1_Funktion), F(9, 1));
  const int aktor = P()->Relais1_Nr;
  ASSERT_GE(aktor, 1);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(aktor))->RelaisNr, 3);
  EXPECT_EQ(P()->KollektorMaske, 1);
  EXPECT_EQ(Solar_WfParameter(objekt)->Relais1_Nr, aktor);
  EXPECT_EQ(static_cast<uint16_t>(Solar_WfParameter(objekt)->Relais1_Funktion), F(9, 1));
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt), &k), 0);
  EXPECT_EQ(L()->Sensor1_Funktion, Tcc_ErzeugeEingangsFunktion(7, k.benutzerNr));
  // The valve's inverted option leaves the pump variant a pump.
  P()->Optionen = Solar_WfBypass_VentilInvertiert_Bit;
  Layout(10101);
  EXPECT_EQ(static_cast<uint16_t>(P()->Relais1_Funktion), F(9, 1));
  Zyklus();
  EXPECT_EQ(D()->pumpeFunktion[0], F(9, 1));
  EXPECT_EQ(D()->ventilFunktion[0], 0);
  // The valve variant: function 10 on the same actuator record.
  P()->Optionen = Solar_WfBypass_Variante_Bit;
  Layout(10101);
  EXPECT_EQ(static_cast<uint16_t>(P()->Relais1_Funktion), F(10, 1));
  EXPECT_EQ(P()->Relais1_Nr, aktor);
  EXPECT_EQ(static_cast<uint16_t>(Aktor_TeilA(Aktor_GetRecord(aktor))->Funktion), F(10, 1));
  EXPECT_EQ(static_cast<uint16_t>(Solar_WfParameter(objekt)->Relais1_Funktion), F(10, 1));
  // The output stage finds it as its collector's valve, inverted with its option.
  for (const bool invertiert : {false, true}) {
    P()->Optionen = static_cast<uint8_t>(Solar_WfBypass_Variante_Bit |
                                         (invertiert ? Solar_WfBypass_VentilInvertiert_Bit : 0));
    Zyklus();
    EXPECT_EQ(D()->ventilFunktion[0], F(10, 1));
    EXPECT_EQ(D()->pumpeFunktion[0], 0);
    EXPECT_EQ(D()->ventilInvertiert, invertiert ? 1 : 0);
  }
}

// With the controller's relays taken, the bypass takes a free relay of any
// kind: the first one of an extension module.
TEST_F(SolarBypass, WithTheControllersRelaysTakenTheBypassTakesAModuleRelay) {
  Modul_TeilA(Modul_DescriptorOf(1))->Optionen |= Modul_Aktiviert_Bit;
  Layout(10502);  // the primary pump and four three-way valves on relays 1 to 5
  Erzeuge(SOLAR_WF_BYPASS);
  ASSERT_GE(P()->Relais1_Nr, 1);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(P()->Relais1_Nr))->RelaisNr, 15);
}

// A second bypass or frost protection offers only the collectors the first
// one left.
TEST_F(SolarWfTypen, ASecondCollectorFunctionOfATypeTakesTheCollectorsLeft) {
  struct Typ {
    int typ;
    int8_t* (*maske)(int instanz);
  } typen[] = {
      {SOLAR_WF_BYPASS, [](int k) { return &Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(k))->KollektorMaske; }},
      {SOLAR_WF_FROSTSCHUTZ,
       [](int k) { return &Solar_WfFrostschutz_TeilA(Solar_WfFrostschutz_DescriptorOf(k))->KollektorMaske; }},
  };
  for (const Typ& t : typen) {
    SCOPED_TRACE(t.typ);
    Layout(20202);
    const int erstes = Erzeuge(t.typ);
    ASSERT_EQ(*t.maske(1), 3);
    *t.maske(1) = 1;
    Layout(20202);
    const uint8_t zweites = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(t.typ), 2);
    ASSERT_GE(zweites, 1);
    EXPECT_EQ(*t.maske(2), 2);
    if (t.typ == SOLAR_WF_BYPASS) {  // the second bypass pump has index 2
      EXPECT_EQ(static_cast<uint16_t>(Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(2))->Relais1_Funktion), F(9, 2));
    }
    Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(zweites));
    Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(erstes));
  }
}

// Each collector function in switch mode keeps its switch input bound over a
// rebuild. Every settings record starts with its on/off switch.
template <typename T>
AktiviertRecord* Schalter(T* teil) {
  return reinterpret_cast<AktiviertRecord*>(teil);
}
TEST_F(SolarWfTypen, EachCollectorFunctionKeepsItsSwitchBound) {
  struct Typ {
    int typ;
    AktiviertRecord* (*aktiviert)();
  } typen[] = {
      {SOLAR_WF_ROEHRENKOLLEKTOR,
       [] { return Schalter(Solar_WfRoehrenkollektor_TeilA(Solar_WfRoehrenkollektor_DescriptorOf(1))); }},
      {SOLAR_WF_BYPASS, [] { return Schalter(Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1))); }},
      {SOLAR_WF_KTBYPASS, [] { return Schalter(Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1))); }},
      {SOLAR_WF_FROSTSCHUTZ, [] { return Schalter(Solar_WfFrostschutz_TeilA(Solar_WfFrostschutz_DescriptorOf(1))); }},
  };
  Sensor_TeilA(Sensor_DescriptorOf(5))->Type = 6;  // input 5 is a switch
  for (const Typ& t : typen) {
    SCOPED_TRACE(t.typ);
    Layout(10101);
    const int objekt = Erzeuge(t.typ);
    t.aktiviert()->Modus = AKTIVIERT_MODUS_SCHALTER;
    t.aktiviert()->SensorSchalter_Nr = 5;
    Layout(10101);
    EXPECT_EQ(t.aktiviert()->SensorSchalter_Nr, 5);
    uint16_t funktion = 0;
    uint16_t maske = 0;
    EXPECT_EQ(Tcc_GetEingangsFunktion(env, 5, &funktion, &maske, 0), 1);
    EXPECT_EQ(maske, SENSOR_FAEHIGKEIT_SCHALTER);
    Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt));
  }
}

// The third collector and the fifth store are the last of their masks: each
// collector function covers collector 3 and reaches store 5.
TEST_F(SolarWfTypen, TheCollectorFunctionsReachTheThirdCollector) {
  Layout(30202);
  const int bypass = Erzeuge(SOLAR_WF_BYPASS);
  Solar_WfBypassTeilA* bp = Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1));
  const int sensor = FreierSensor();
  bp->Sensor1_Nr = static_cast<int8_t>(sensor);
  bp->KollektorMaske = 4;
  Erzeuge(SOLAR_WF_KTBYPASS);
  Solar_WfKtBypassTeilA* kt = Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1));
  kt->KollektorMaske = 4;
  kt->Verzoegerung = 10;
  Erzeuge(SOLAR_WF_FROSTSCHUTZ);
  Solar_WfFrostschutz_TeilA(Solar_WfFrostschutz_DescriptorOf(1))->KollektorMaske = 4;
  Layout(30202);
  ASSERT_NE(Solar_WfBypass_TeilRam(Solar_WfBypass_DescriptorOf(1))->Sensor1_Funktion, 0);
  for (int n = 1; n <= 3; ++n) Temperatur(Kol(n)->Sensor1_Nr, n == 3 ? 30 : 200);
  for (int n = 1; n <= 2; ++n) Temperatur(Sp(n)->Sensor1_Nr, 300);
  Temperatur(sensor, 400);
  Einstrahlung(250);
  Zyklus(3);
  const SolarBypassDaten* b = Solar_GetBypassRecord();
  EXPECT_EQ(b->kollektoren, 4);
  EXPECT_EQ(b->ladbar[2] & 0x03, 0x03);
  EXPECT_EQ(Status(bypass), 7);
  const SolarKtBypassDaten* k = Solar_GetKtBypassRecord();
  EXPECT_EQ(k->kollektoren, 4);
  EXPECT_EQ(k->zustand[2], 1);
  EXPECT_EQ(Solar_WfKtBypass_TeilRam(Solar_WfKtBypass_DescriptorOf(1))->Status_Verzoegerung, 7);
  const SolarFrostschutzDaten* f = Solar_GetFrostschutzRecord();
  EXPECT_EQ(f->kollektoren, 4);
  EXPECT_EQ(f->frost, 4);
  EXPECT_NE(f->umwaelzen[2], 0);
  EXPECT_EQ(Solar_WfFrostschutz_TeilRam(Solar_WfFrostschutz_DescriptorOf(1))->Status_SpeicherMaske, f->umwaelzen[2]);
}

TEST_F(SolarWfTypen, TheCollectorFunctionsReachTheFifthStore) {
  Layout(10502);
  Erzeuge(SOLAR_WF_BYPASS);
  const int sensor = FreierSensor();
  Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1))->Sensor1_Nr = static_cast<int8_t>(sensor);
  const int frost = Erzeuge(SOLAR_WF_FROSTSCHUTZ);
  Solar_WfFrostschutzTeilA* fs = Solar_WfFrostschutz_TeilA(Solar_WfFrostschutz_DescriptorOf(1));
  const int8_t vorrang[5] = {fs->Vorrang1, fs->Vorrang2, fs->Vorrang3, fs->Vorrang4, fs->Vorrang5};
  for (int s = 0; s < 5; ++s) EXPECT_EQ(vorrang[s], 5 - s) << s;
  Layout(10502);
  Temperatur(Kol(1)->Sensor1_Nr, 30);
  for (int n = 1; n <= 5; ++n) Temperatur(Sp(n)->Sensor1_Nr, 300);
  Temperatur(sensor, 400);
  Zyklus(2);
  EXPECT_EQ(Solar_GetBypassRecord()->ladbar[0], 0x1F);
  const SolarFrostschutzDaten* f = Solar_GetFrostschutzRecord();
  EXPECT_EQ(f->umwaelzen[0], 0x10);  // store 5 has the first priority
  EXPECT_EQ(Solar_WfFrostschutz_TeilRam(Solar_WfFrostschutz_DescriptorOf(1))->Status_SpeicherMaske, 0x10);
  EXPECT_EQ(Status(frost), 10);
  Temperatur(Sp(5)->Sensor1_Nr, 40);  // store 5 too cold: store 4
  Zyklus();
  EXPECT_EQ(f->zuKalt[0], 0x10);
  EXPECT_EQ(f->umwaelzen[0], 0x08);
}

TEST_F(SolarBypass, AnOpenBypassSensorRaisesStatusEightAndBlocksItsCollector) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_BYPASS);
  P()->Sensor1_Nr = 3;
  Layout(10101);
  EXPECT_EQ(Solar_WfParameter(objekt)->Sensor1_Nr, 3);
  EXPECT_NE(L()->Sensor1_Funktion, 0);
  EXPECT_EQ(Solar_WfLive(objekt)->Sensor1_Funktion, L()->Sensor1_Funktion);
  Temperatur(1, 700);
  Temperatur(2, 300);
  Temperatur(3, 300, 0);
  Zyklus(2);
  EXPECT_EQ(Status(objekt), 8);
  EXPECT_EQ(D()->sensorUngueltig, 1);
  EXPECT_EQ(D()->sperre, 0x07);
  EXPECT_EQ(Lf()->kollektor[0].m0, 0xFF);
  EXPECT_EQ(M(0)[SOLAR_LS_L1], 0);
  Temperatur(3, 300);
  Zyklus(2);
  EXPECT_EQ(Status(objekt), 7);
  EXPECT_EQ(D()->sperre, 0x06);  // collectors 2 and 3 have no bypass
  EXPECT_EQ(Lf()->kollektor[0].m0 & 1, 0);
  EXPECT_EQ(L()->Status_Anzeige, 0);
}

TEST_F(SolarBypass, TheBypassPumpKeepsTheCollectorFromTheStoreUntilItIsWarm) {
  Layout(10101);  // primary pump on relay 1
  Erzeuge(SOLAR_WF_BYPASS);
  P()->Sensor1_Nr = 3;
  Layout(10101);
  Sp(1)->tMin = 0;
  Temperatur(1, 700);
  Temperatur(2, 300);
  Temperatur(3, 320);  // the bypass 2 K above the store
  Zyklus(3);
  EXPECT_EQ(D()->differenz[0][0], 20);
  EXPECT_EQ(M(0)[SOLAR_LS_L1], 0x01);
  EXPECT_EQ(M(0)[SOLAR_LS_L2], 0);
  EXPECT_EQ(M(0)[SOLAR_LS_L4], 0);
  EXPECT_EQ(Ls()->kollektorenMitSpeicher, 1);
  EXPECT_EQ(Anfrage(F(9, 1)), 100);  // the bypass pump circulates
  EXPECT_EQ(Anfrage(F(4, 0)), 0);    // the primary pump waits
  Temperatur(3, 360);                // 6 K: warm enough
  Zyklus(3);
  EXPECT_EQ(D()->ladbar[0] & 1, 1);
  EXPECT_EQ(M(0)[SOLAR_LS_L2], 0x01);
  EXPECT_EQ(Anfrage(F(9, 1)), 0);
  EXPECT_GT(Anfrage(F(4, 0)), 0);
  Temperatur(3, 341);  // kept down to 4 K
  Zyklus();
  EXPECT_EQ(D()->ladbar[0] & 1, 1);
  Temperatur(3, 340);
  Zyklus(2);
  EXPECT_EQ(D()->ladbar[0] & 1, 0);
  EXPECT_EQ(Anfrage(F(9, 1)), 100);
}

// In Fahrenheit the bypass takes its Fahrenheit differences (12.0 and 8.0 F);
// switched off it leaves its collector to the store.
TEST_F(SolarBypass, InFahrenheitItSwitchesAtItsFahrenheitDifferencesAndOffItTakesNoCollector) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_BYPASS);
  P()->Sensor1_Nr = 3;
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  Layout(10101);
  ASSERT_EQ(env->temperaturEinheit, 1u);
  Temperatur(1, 700);
  Temperatur(2, 300);
  struct Schritt {
    int bypass;  // tenths of a degree Celsius; the store at 30.0 (86.0 F)
    uint8_t ladbar;
  } schritte[] = {
      {350, 0},  // 9.0 F above the store: not yet
      {370, 1},  // 12.6 F
      {345, 1},  // 8.1 F: kept
      {340, 0},  // 7.2 F: off
  };
  for (const Schritt& x : schritte) {
    Temperatur(3, x.bypass);
    Zyklus();
    EXPECT_EQ(D()->ladbar[0] & 1, x.ladbar) << x.bypass;
  }
  P()->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(Status(objekt), 6);
  EXPECT_EQ(L()->Status_Anzeige, 6);
  EXPECT_EQ(D()->kollektoren, 0);
  EXPECT_EQ(D()->sperre, 0x07);
  P()->Aktiviert_Modus = 1;  // active again: no status shown
  Zyklus();
  EXPECT_EQ(L()->Status_Anzeige, 0);
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
}

TEST_F(SolarBypass, TheIrradiationBypassStaysReleasedThroughAShortDip) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_KTBYPASS);
  Solar_WfKtBypassTeilA* p = Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1));
  Solar_WfKtBypassTeilRam* live = Solar_WfKtBypass_TeilRam(Solar_WfKtBypass_DescriptorOf(1));
  EXPECT_EQ(p->SensorEinstrahlung_Nr, 16);
  EXPECT_EQ(p->KollektorMaske, 1);
  EXPECT_EQ(Solar_GetAustausch(env)->belegt.ktBypass, 1);
  EXPECT_EQ(p->Verzoegerung, 120);
  EXPECT_NE(p->Optionen & Solar_WfKtBypass_OSpMaxAus_Bit, 0);
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt), &k), 0);
  EXPECT_EQ(live->SensorEinstrahlung_Funktion, Tcc_ErzeugeEingangsFunktion(8, k.benutzerNr));
  p->Verzoegerung = 10;
  const SolarKtBypassDaten* d = Solar_GetKtBypassRecord();
  Temperatur(1, 200);  // the collector is cold: no loading of its own
  Temperatur(2, 300);
  Einstrahlung(100);
  Zyklus(3);
  EXPECT_EQ(d->zustand[0], 0);
  EXPECT_EQ(Status(objekt), 9);
  Einstrahlung(250);
  Zyklus(5);
  EXPECT_EQ(d->zustand[0], 1);
  EXPECT_EQ(live->Status_Verzoegerung, 5);
  Zyklus(6);
  EXPECT_EQ(d->zustand[0], 2);
  EXPECT_EQ(Status(objekt), 10);
  // Released: the lowest free store joins the requests, the primary pump at the minimum.
  EXPECT_EQ(M(0)[SOLAR_LS_R1], 0x01);
  EXPECT_EQ(M(0)[SOLAR_LS_ALLE_FUNKTIONEN], 0x01);
  Zyklus();
  EXPECT_EQ(Anfrage(F(4, 0)), Solar_GetSpeicherRecord()->minDrehzahl[0]);
  // A dip shorter than the delay keeps it released.
  Einstrahlung(150);
  Zyklus(5);
  EXPECT_EQ(d->zustand[0], 3);
  EXPECT_EQ(d->freigegeben, 1);
  EXPECT_EQ(live->Status_Verzoegerung, 5);
  Einstrahlung(250);
  Zyklus();
  EXPECT_EQ(d->zustand[0], 2);
  // A longer one ends it, in the pass after the delay.
  Einstrahlung(150);
  Zyklus(10);
  EXPECT_EQ(d->zustand[0], 3);
  Zyklus();
  EXPECT_EQ(d->zustand[0], 0);
  Zyklus();
  EXPECT_EQ(d->freigegeben, 0);
  EXPECT_EQ(M(0)[SOLAR_LS_R1], 0);
  // The threshold itself is bright; darkness during the delay starts over.
  Einstrahlung(199);
  Zyklus();
  EXPECT_EQ(d->zustand[0], 0);
  Einstrahlung(200);
  Zyklus();
  EXPECT_EQ(d->zustand[0], 1);
  Einstrahlung(199);
  Zyklus();
  EXPECT_EQ(d->zustand[0], 0);
}

// With two collectors the remaining delay shown is the longest; a collector
// back in the mask starts from the beginning.
TEST_F(SolarBypass, TheIrradiationBypassShowsTheLongestRemainingDelay) {
  Layout(20202);
  Erzeuge(SOLAR_WF_KTBYPASS);
  Solar_WfKtBypassTeilA* p = Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1));
  const Solar_WfKtBypassTeilRam* live = Solar_WfKtBypass_TeilRam(Solar_WfKtBypass_DescriptorOf(1));
  ASSERT_EQ(p->KollektorMaske, 3);
  p->Verzoegerung = 10;
  const SolarKtBypassDaten* d = Solar_GetKtBypassRecord();
  Einstrahlung(250);
  Zyklus(5);
  EXPECT_EQ(live->Status_Verzoegerung, 5);
  p->KollektorMaske = 2;
  Zyklus();
  p->KollektorMaske = 3;
  Zyklus();
  EXPECT_EQ(d->zustand[0], 1);
  EXPECT_EQ(d->timer[0], 1);
  EXPECT_EQ(live->Status_Verzoegerung, 9);
  // Both released: no delay left to show.
  Zyklus(10);
  EXPECT_EQ(d->zustand[0], 2);
  EXPECT_EQ(d->zustand[1], 2);
  EXPECT_EQ(live->Status_Verzoegerung, 0);
}

// Released with nothing to load, the irradiation bypass asks for the lowest
// store; a store over its maximum only without the option.
TEST_F(SolarBypass, AReleasedIrradiationBypassTakesAFullStoreOnlyWithoutTheOption) {
  Layout(10101);
  Erzeuge(SOLAR_WF_KTBYPASS);
  Solar_WfKtBypassTeilA* p = Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1));
  p->Verzoegerung = 1;
  Sp(1)->Tmax_C = 600;
  Temperatur(1, 200);
  Temperatur(2, 650);
  Einstrahlung(250);
  for (const bool option : {true, false}) {
    p->Optionen = static_cast<uint8_t>(option ? Solar_WfKtBypass_OSpMaxAus_Bit : 0);
    Zyklus(4);
    ASSERT_EQ(Solar_GetKtBypassRecord()->zustand[0], 2) << option;
    EXPECT_EQ(M(0)[SOLAR_LS_R1], option ? 0 : 0x01) << option;
  }
}

// With the option, a released or delaying bypass shows 14 while no store can
// take heat (each at its maximum); switched off it shows 6.
TEST_F(SolarBypass, TheIrradiationBypassShowsThatNoStoreCanTakeTheHeat) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_KTBYPASS);
  Solar_WfKtBypassTeilA* p = Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1));
  const Solar_WfKtBypassTeilRam* live = Solar_WfKtBypass_TeilRam(Solar_WfKtBypass_DescriptorOf(1));
  p->Verzoegerung = 30;
  Temperatur(1, 200);
  Einstrahlung(250);
  struct Fall {
    const char* was;
    bool option;
    int speicher;
    int anzeige;
  } faelle[] = {
      {"the store at its maximum", true, 700, 14},
      {"the store can take heat", true, 300, 0},
      {"without the option", false, 700, 0},
  };
  for (const Fall& f : faelle) {
    p->Optionen = static_cast<uint8_t>(f.option ? Solar_WfKtBypass_OSpMaxAus_Bit : 0);
    Temperatur(2, f.speicher);
    Zyklus(3);
    ASSERT_EQ(Solar_GetKtBypassRecord()->zustand[0], 1) << f.was;
    EXPECT_EQ(live->Status_Anzeige, f.anzeige) << f.was;
  }
  p->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(live->Status_Anzeige, 6);
  EXPECT_EQ(Status(objekt), 6);
}

// Store 5 free while the others are at their maximum: heat can go somewhere.
TEST_F(SolarBypass, TheIrradiationBypassCountsTheFifthStoreAsOneThatCanTakeHeat) {
  Layout(10502);
  Erzeuge(SOLAR_WF_KTBYPASS);
  Solar_WfKtBypassTeilA* p = Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1));
  p->Verzoegerung = 30;
  p->Optionen = Solar_WfKtBypass_OSpMaxAus_Bit;
  Temperatur(Kol(1)->Sensor1_Nr, 200);
  for (int n = 1; n <= 4; ++n) Temperatur(Sp(n)->Sensor1_Nr, 700);
  Einstrahlung(250);
  for (const auto& [speicher5, anzeige] : {std::pair{700, 14}, std::pair{300, 0}}) {
    Temperatur(Sp(5)->Sensor1_Nr, speicher5);
    Zyklus(3);
    ASSERT_EQ(Solar_GetKtBypassRecord()->zustand[0], 1);
    EXPECT_EQ(Solar_WfKtBypass_TeilRam(Solar_WfKtBypass_DescriptorOf(1))->Status_Anzeige, anzeige) << speicher5;
  }
}

// ------------------------------------------------------ target temperature

TEST_F(SolarWfTypen, TheTargetTemperatureRaisesTheSpeedAboveTheMinimum) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_ZIELTEMPERATUR);
  Solar_WfZieltemperaturTeilA* p = Solar_WfZieltemperatur_TeilA(Solar_WfZieltemperatur_DescriptorOf(1));
  Solar_WfZieltemperaturTeilRam* live = Solar_WfZieltemperatur_TeilRam(Solar_WfZieltemperatur_DescriptorOf(1));
  EXPECT_EQ(p->Zieltemperatur_C, 650);
  EXPECT_EQ(p->Anstieg_K, 20);
  p->Sensor1_Nr = 3;
  Layout(10101);
  EXPECT_EQ(Solar_WfParameter(objekt)->Sensor1_Nr, 3);
  EXPECT_EQ(Solar_WfLive(objekt)->Sensor1_Funktion, live->Sensor1_Funktion);
  const SolarZieltemperaturDaten* d = Solar_GetZieltemperaturRecord();
  Sp(1)->tMin = 0;
  Temperatur(1, 800);
  Temperatur(2, 300);
  Temperatur(3, 670);  // 2.0 K above 65.0
  Zyklus(3);
  EXPECT_EQ(d->vorhanden, 255);
  EXPECT_EQ(d->drehzahlStufe, 10);
  EXPECT_EQ(Status(objekt), 10);
  EXPECT_EQ(live->Status_dTZiel_K, 20);
  EXPECT_EQ(live->Status_dTZiel_R, 0);
  const int min = Solar_GetSpeicherRecord()->minDrehzahl[0];
  EXPECT_EQ(Anfrage(F(4, 0)), min + 10);
  // Below the target the step holds at 0: the minimum speed.
  Temperatur(3, 600);
  Zyklus(2);
  EXPECT_EQ(d->drehzahlStufe, 0);
  EXPECT_EQ(live->Status_dTZiel_K, -50);
  EXPECT_EQ(Anfrage(F(4, 0)), min);
  // A faulty sensor: status 8, the speed from the stores again, and no
  // difference to the target shown (not the fault value minus the target).
  Temperatur(3, 670, 0);
  Zyklus(2);
  EXPECT_EQ(Status(objekt), 8);
  EXPECT_EQ(d->sensorFehlerKopie, 1);
  EXPECT_EQ(Anfrage(F(4, 0)), 100);  // the store's share: 40 K over its target difference
  EXPECT_EQ(live->Status_dTZiel_K, 0);
  EXPECT_EQ(live->Status_dTZiel_R, 0);
  // In Fahrenheit: the Fahrenheit target and rise, the difference shown in degF.
  Temperatur(3, 670);
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  Layout(10101);
  p->Zieltemperatur_F = 1490;
  p->Anstieg_R = 36;
  Sensor_TeilRam(Sensor_GetRecord(3))->Wert_F = 1526;
  Zyklus(2);
  EXPECT_EQ(d->drehzahlStufe, 10);
  EXPECT_EQ(live->Status_dTZiel_R, 36);
  EXPECT_EQ(live->Status_dTZiel_K, 0);
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
  Layout(10101);
  // No sensor assigned: no difference either.
  p->Sensor1_Nr = 0;
  Layout(10101);
  Zyklus(2);
  EXPECT_EQ(live->Status_dTZiel_K, 0);
  // Inactive: not present.
  p->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(d->vorhanden, 0);
  EXPECT_EQ(Status(objekt), 6);
  EXPECT_EQ(live->Status_Anzeige, 6);
  // Active again no status is shown; inactive once more for the deletion.
  for (int8_t aktiv : {1, 0}) {
    p->Aktiviert_Modus = aktiv;
    Zyklus();
    EXPECT_EQ(live->Status_Anzeige, aktiv != 0 ? 0 : 6);
  }
  // Deleting clears what it showed.
  Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt));
  EXPECT_EQ(live->Status_Anzeige, 0);
  EXPECT_EQ(live->Sensor1_Funktion, 0);
}

// ------------------------------------------- relay functions by store

TEST_F(SolarWfTypen, ReheatingSuppressionSwitchesWhileItsStoreLoads) {
  Layout(10202);  // store pumps on relays 1 and 2
  const int objekt = Erzeuge(SOLAR_WF_NHUNTERDRUECKUNG);
  Solar_WfTeilA* p = Solar_WfParameter(objekt);
  EXPECT_EQ(static_cast<uint16_t>(p->Relais1_Funktion), F(13, 1));
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(p->Relais1_Nr))->RelaisNr, 3);
  EXPECT_EQ(p->NhUnterdrueckung_SpeicherMaske, 0x03);  // the stores not yet taken
  EXPECT_EQ(Solar_GetAustausch(env)->belegt.nhUnterdrueckung, 0x03);
  p->NhUnterdrueckung_SpeicherMaske = 0x02;
  Sp(1)->tMin = 0;
  Sp(2)->tMin = 0;
  Sp(1)->Vorrang = 1;
  Sp(2)->Vorrang = 2;
  Temperatur(1, 700);
  Temperatur(2, 300);
  Temperatur(4, 650);  // store 2 over its maximum: store 1 loads
  Zyklus(3);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0x01);
  EXPECT_EQ(Status(objekt), 9);
  EXPECT_EQ(Anfrage(F(13, 1)), 0);
  Temperatur(2, 650);
  Temperatur(4, 300);
  Zyklus(3);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0x02);
  EXPECT_EQ(Status(objekt), 10);
  EXPECT_EQ(Anfrage(F(13, 1)), 100);
  // Only at or above the store's set temperature with the option.
  p->Optionen = static_cast<uint8_t>(p->Optionen | Solar_Wf_NhUnterdrueckung_OSpSoll_Bit);
  Zyklus(2);
  EXPECT_EQ(Status(objekt), 9);
  // Store mask 0 never switches.
  p->Optionen = 0;
  p->NhUnterdrueckung_SpeicherMaske = 0;
  Zyklus(2);
  EXPECT_EQ(Anfrage(F(13, 1)), 0);
  p->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(Status(objekt), 6);
  EXPECT_EQ(Solar_WfLive(objekt)->Status_Anzeige, 6);
  p->Aktiviert_Modus = 1;  // active again: no status shown
  Zyklus();
  EXPECT_EQ(Solar_WfLive(objekt)->Status_Anzeige, 0);
  // A second one gets only the store the first one leaves.
  p->NhUnterdrueckung_SpeicherMaske = 0x02;
  Layout(10202);
  const int zweite = Erzeuge(SOLAR_WF_NHUNTERDRUECKUNG);
  EXPECT_EQ(Solar_WfParameter(zweite)->NhUnterdrueckung_SpeicherMaske, 0x01);
  EXPECT_EQ(Solar_GetAustausch(env)->belegt.nhUnterdrueckung, 0x03);
}

TEST_F(SolarWfTypen, TheParallelRelayFollowsAnyWorkOnItsStores) {
  Layout(10101);
  const int objekt = Erzeuge(SOLAR_WF_PARALLELRELAIS);
  Solar_WfTeilA* p = Solar_WfParameter(objekt);
  EXPECT_EQ(static_cast<uint16_t>(p->Relais1_Funktion), F(14, 1));
  EXPECT_EQ(p->Parallelrelais_SpeicherMaske, 1);
  Temperatur(1, 200);
  Temperatur(2, 300);
  Zyklus(2);
  EXPECT_EQ(Status(objekt), 9);
  EXPECT_EQ(Anfrage(F(14, 1)), 0);
  // Frost protection works on store 1: that counts (F1).
  Erzeuge(SOLAR_WF_FROSTSCHUTZ);
  Temperatur(1, 0);
  Zyklus(2);
  EXPECT_EQ(Status(objekt), 10);
  EXPECT_EQ(Anfrage(F(14, 1)), 100);
}

TEST_F(SolarWfTypen, WhatCountsForTheParallelRelayAndTheReheatingSuppression) {
  Layout(10202);
  const int parallel = Erzeuge(SOLAR_WF_PARALLELRELAIS);
  const int nh = Erzeuge(SOLAR_WF_NHUNTERDRUECKUNG);
  Solar_WfParameter(parallel)->Parallelrelais_SpeicherMaske = 0x01;
  Solar_WfParameter(nh)->NhUnterdrueckung_SpeicherMaske = 0x01;
  struct Fall {
    const char* was;
    int maske;
    uint8_t pausenDrehzahl;
    int parallelWert, nhWert;
  } faelle[] = {
      {"store 1 loads", SOLAR_LS_L1, 0, 100, 100},
      {"a function works on store 1", SOLAR_LS_F1, 0, 100, 0},
      {"a tube or irradiation request on store 1", SOLAR_LS_R1, 0, 100, 0},
      {"store 1 held aside without the pause speed", SOLAR_LS_H1, 0, 0, 0},
      {"store 1 held aside with the pause speed", SOLAR_LS_H1, 0x01, 100, 0},
  };
  for (const Fall& f : faelle) {
    *Ls() = SolarLadesteuerung{};
    Ls()->summe[f.maske] = 0x01;
    Ls()->summePausenDrehzahl = f.pausenDrehzahl;
    Tcc_VerarbeiteBloecke(env, SOLAR_WF_GRUPPE, SOLAR_WF_PARALLELRELAIS, 0);
    Tcc_VerarbeiteBloecke(env, SOLAR_WF_GRUPPE, SOLAR_WF_NHUNTERDRUECKUNG, 0);
    EXPECT_EQ(Anfrage(F(14, 1)), f.parallelWert) << f.was;
    EXPECT_EQ(Anfrage(F(13, 1)), f.nhWert) << f.was;
  }
  // Each function counts only the stores of its own mask, and the suppression
  // with its option only a loading store that has reached its set temperature.
  Solar_WfParameter(parallel)->Parallelrelais_SpeicherMaske = 0x02;
  struct Speicher {
    uint8_t laedt;
    uint8_t optionSoll;
    uint8_t sollErreicht;
    int parallelWert, nhWert;
  } speicher[] = {
      {0x01, 0, 0, 0, 100},
      {0x02, 0, 0, 100, 0},
      {0x01, 1, 0x01, 0, 100},
      {0x01, 1, 0x02, 0, 0},
  };
  for (const Speicher& f : speicher) {
    *Ls() = SolarLadesteuerung{};
    Ls()->summe[SOLAR_LS_L1] = f.laedt;
    Solar_WfTeilA* p = Solar_WfParameter(nh);
    p->Optionen = static_cast<uint8_t>(f.optionSoll != 0 ? p->Optionen | Solar_Wf_NhUnterdrueckung_OSpSoll_Bit
                                                         : p->Optionen & ~Solar_Wf_NhUnterdrueckung_OSpSoll_Bit);
    Solar_GetSpeicherRecord()->tsollErreicht = f.sollErreicht;
    Tcc_VerarbeiteBloecke(env, SOLAR_WF_GRUPPE, SOLAR_WF_PARALLELRELAIS, 0);
    Tcc_VerarbeiteBloecke(env, SOLAR_WF_GRUPPE, SOLAR_WF_NHUNTERDRUECKUNG, 0);
    EXPECT_EQ(Anfrage(F(14, 1)), f.parallelWert) << int{f.laedt} << " " << int{f.optionSoll} << int{f.sollErreicht};
    EXPECT_EQ(Anfrage(F(13, 1)), f.nhWert) << int{f.laedt} << " " << int{f.optionSoll} << int{f.sollErreicht};
  }
  // The fifth store counts for both; a place past the fifth for neither.
  Solar_WfParameter(parallel)->Parallelrelais_SpeicherMaske = 0x30;
  Solar_WfParameter(nh)->NhUnterdrueckung_SpeicherMaske = 0x30;
  Solar_WfParameter(nh)->Optionen =
      static_cast<uint8_t>(Solar_WfParameter(nh)->Optionen & ~Solar_Wf_NhUnterdrueckung_OSpSoll_Bit);
  for (const uint8_t laedt : {uint8_t{0x10}, uint8_t{0x20}}) {
    *Ls() = SolarLadesteuerung{};
    Ls()->summe[SOLAR_LS_L1] = laedt;
    Tcc_VerarbeiteBloecke(env, SOLAR_WF_GRUPPE, SOLAR_WF_PARALLELRELAIS, 0);
    Tcc_VerarbeiteBloecke(env, SOLAR_WF_GRUPPE, SOLAR_WF_NHUNTERDRUECKUNG, 0);
    const int wert = laedt == 0x10 ? 100 : 0;
    EXPECT_EQ(Anfrage(F(14, 1)), wert) << int{laedt};
    EXPECT_EQ(Anfrage(F(13, 1)), wert) << int{laedt};
  }
}

TEST_F(SolarWfTypen, ASlotRestoredFromSettingsGetsItsRelayAtItsUpdate) {
  Layout(10101);
  Solar_WfTeilA* p = Solar_WfParameter(4);
  p->Type = SOLAR_WF_PARALLELRELAIS;
  p->Nr = 1;
  p->Aktiviert_Modus = 1;
  p->Parallelrelais_SpeicherMaske = 1;
  Layout(10101);
  EXPECT_EQ(static_cast<uint16_t>(p->Relais1_Funktion), F(14, 1));
  ASSERT_GE(p->Relais1_Nr, 1);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(p->Relais1_Nr))->RelaisNr, 3);
  Solar_Wf_BypassRecord const* bypass = Solar_WfBypass_DescriptorOf(1);
  Solar_WfTeilA* q = Solar_WfParameter(5);
  q->Type = SOLAR_WF_BYPASS;
  q->Nr = 1;
  q->Aktiviert_Modus = 1;
  Layout(10101);
  EXPECT_EQ(static_cast<uint16_t>(Solar_WfBypass_TeilA(bypass)->Relais1_Funktion), F(9, 1));
  EXPECT_GE(Solar_WfBypass_TeilA(bypass)->Relais1_Nr, 1);
}

// A collector function created from the menu starts from its defaults,
// whatever its settings held, and deleting it puts them back.
TEST_F(SolarWfTypen, ACollectorFunctionStartsFromItsDefaultsAndDeletingPutsThemBack) {
  // A setting with its default, and a status value of the live record that
  // only a pass writes (it starts cleared, not from a past function's value).
  struct Typ {
    int typ;
    int16_t* (*feld)();
    int16_t vorgabe;
    void (*liveSetzen)();
    int (*live)();
  } typen[] = {
      {SOLAR_WF_BYPASS, [] { return &Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1))->dTein_R; }, 120,
       [] { Solar_WfBypass_TeilRam(Solar_WfBypass_DescriptorOf(1))->Status_Anzeige = 6; },
       [] { return int{Solar_WfBypass_TeilRam(Solar_WfBypass_DescriptorOf(1))->Status_Anzeige}; }},
      {SOLAR_WF_KTBYPASS, [] { return &Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1))->Verzoegerung; }, 120,
       [] { Solar_WfKtBypass_TeilRam(Solar_WfKtBypass_DescriptorOf(1))->Status_Verzoegerung = 77; },
       [] { return int{Solar_WfKtBypass_TeilRam(Solar_WfKtBypass_DescriptorOf(1))->Status_Verzoegerung}; }},
      {SOLAR_WF_FROSTSCHUTZ,
       [] { return &Solar_WfFrostschutz_TeilA(Solar_WfFrostschutz_DescriptorOf(1))->TKolEin_C; }, 40,
       [] { Solar_WfFrostschutz_TeilRam(Solar_WfFrostschutz_DescriptorOf(1))->Status_dtDauerSekunden = 7700; },
       [] { return static_cast<int>(Solar_WfFrostschutz_TeilRam(Solar_WfFrostschutz_DescriptorOf(1))->Status_dtDauerSekunden); }},
      {SOLAR_WF_ROEHRENKOLLEKTOR,
       [] { return &Solar_WfRoehrenkollektor_TeilA(Solar_WfRoehrenkollektor_DescriptorOf(1))->tBeginn; }, 480,
       [] { Solar_WfRoehrenkollektor_TeilRam(Solar_WfRoehrenkollektor_DescriptorOf(1))->Status_ProgressCountdown = 77; },
       [] { return int{Solar_WfRoehrenkollektor_TeilRam(Solar_WfRoehrenkollektor_DescriptorOf(1))->Status_ProgressCountdown}; }},
  };
  Layout(10101);
  for (const Typ& t : typen) {
    SCOPED_TRACE(t.typ);
    *t.feld() = 77;  // written from outside while no function exists
    t.liveSetzen();
    const int objekt = Erzeuge(t.typ);
    EXPECT_EQ(*t.feld(), t.vorgabe);
    EXPECT_EQ(t.live(), 0);
    *t.feld() = 77;
    t.liveSetzen();
    Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt));
    EXPECT_EQ(*t.feld(), t.vorgabe);
    EXPECT_EQ(t.live(), 0);
    EXPECT_EQ(Solar_WfParameter(objekt)->Type, 0);  // the slot is free again
  }
}

// A collector function whose slot comes back from settings without being
// created covers the first collector, its settings' default.
TEST_F(SolarWfTypen, ACollectorFunctionRestoredFromSettingsCoversTheFirstCollector) {
  struct Typ {
    int typ;
    int8_t (*maske)();
    uint8_t (*belegt)(const SolarAustausch*);
  } typen[] = {
      {SOLAR_WF_BYPASS, [] { return Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1))->KollektorMaske; },
       [](const SolarAustausch* x) { return x->belegt.bypass; }},
      {SOLAR_WF_KTBYPASS, [] { return Solar_WfKtBypass_TeilA(Solar_WfKtBypass_DescriptorOf(1))->KollektorMaske; },
       [](const SolarAustausch* x) { return x->belegt.ktBypass; }},
      {SOLAR_WF_FROSTSCHUTZ,
       [] { return Solar_WfFrostschutz_TeilA(Solar_WfFrostschutz_DescriptorOf(1))->KollektorMaske; },
       [](const SolarAustausch* x) { return x->belegt.frostschutz; }},
  };
  Layout(20202);
  for (const Typ& t : typen) {
    SCOPED_TRACE(t.typ);
    Solar_WfTeilA* p = Solar_WfParameter(5);
    p->Type = static_cast<int8_t>(t.typ);
    p->Nr = 1;
    p->Aktiviert_Modus = 1;
    Layout(20202);
    EXPECT_EQ(t.maske(), 1);
    EXPECT_EQ(t.belegt(Solar_GetAustausch(env)), 1);
    Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, 5);
  }
}

}  // namespace
