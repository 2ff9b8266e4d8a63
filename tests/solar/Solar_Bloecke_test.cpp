// Collectors, stores, loading release and loading control, driven through the
// framework's block processing with readings at the controller's inputs: the
// records they leave are what the output stage will turn into requests.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Values_Access.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using solartest::SolarFixture;

struct SolarBloecke : SolarFixture {
  // One pass of block group 1 (one second of the control cycle).
  void Zyklus(int n = 1) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  }
  // A reading in tenths of a degree Fahrenheit, for the cycles in that unit.
  static void TemperaturF(int n, int wert) {
    SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(n)));
    ASSERT_NE(live, nullptr);
    live->Wert_F = static_cast<int16_t>(wert);
    live->Status = 7;
  }
  // The standby cooling created on layout 10202, with its block context.
  BlockKontext NeueBereitschaft() {
    Konfiguriere(10202);
    const int objekt = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_BEREITSCHAFT, 1);
    BlockKontext k{};
    EXPECT_GE(objekt, 1);
    EXPECT_NE(Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt), &k), 0);
    return k;
  }
  static SolarKollektoren* Kol() { return Solar_GetKollektorenRecord(); }
  static SolarSpeicher* Sp() { return Solar_GetSpeicherRecord(); }
  static SolarLadefreigabe* Lf() { return Solar_GetLadefreigabeRecord(); }
  static SolarLadesteuerung* Ls() { return Solar_GetLadesteuerungRecord(); }
  static Solar_SpTeilA* SpA(int n) { return Solar_Sp_TeilA(Solar_GetSpeicher(n)); }
  // Collector 1 on S1 and stores 1 and 2 with their pumps on S2 and S4, with
  // the minimum runs (seconds) of their loading release.
  void ZweiSpeicherMitMindestlauf(int mindestlauf1, int mindestlauf2) {
    Konfiguriere(10202);
    SpA(1)->tMin = static_cast<int16_t>(mindestlauf1);
    SpA(2)->tMin = static_cast<int16_t>(mindestlauf2);
  }
};

TEST_F(SolarBloecke, CollectorBlockingAndReleaseTemperatures) {
  Konfiguriere(10101);  // collector 1 on S1, store 1 on S2
  Temperatur(2, 200);
  struct Schritt {
    int t;
    int8_t status;
    bool gesperrt, nichtFreigegeben;
  } schritte[] = {
      {500, 7, false, false},
      {1300, 7, true, true},    // emergency temperature reached: blocked, so not released
      {1299, 7, true, true},    // stays over it ...
      {1201, 7, true, true},
      {1200, 7, false, false},  // ... until 10 K below
      {50, 7, false, true},     // 5 K below the minimum
      {99, 7, false, true},
      {100, 7, false, false},
      {51, 7, false, false},    // released until 5 K below the minimum again
      {50, 7, false, true},
      {500, 0, true, true},     // an invalid reading blocks whatever the temperature
  };
  for (const Schritt& s : schritte) {
    Temperatur(1, s.t, s.status);
    Zyklus();
    EXPECT_EQ(Kol()->definiert, 1);
    EXPECT_EQ(Kol()->gesperrt & 1, s.gesperrt ? 1 : 0) << s.t;
    EXPECT_EQ(Kol()->nichtFreigegeben & 1, s.nichtFreigegeben ? 1 : 0) << s.t;
  }
  // In Fahrenheit: 266.0 degF with 18.0 degF back, 50.0 degF with 9.0 degF.
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  Konfiguriere(10101);
  struct SchrittF {
    int t;
    bool gesperrt, nichtFreigegeben;
  } schritteF[] = {
      {1500, false, false}, {2660, true, true},  {2481, true, true},  {2480, false, false},
      {409, false, true},   {499, false, true},  {500, false, false}, {411, false, false},
      {410, false, true},
  };
  for (const SchrittF& s : schritteF) {
    TemperaturF(1, s.t);
    Zyklus();
    EXPECT_EQ(Kol()->gesperrt & 1, s.gesperrt ? 1 : 0) << s.t;
    EXPECT_EQ(Kol()->nichtFreigegeben & 1, s.nichtFreigegeben ? 1 : 0) << s.t;
  }
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
  Konfiguriere(10101);
  // Without the options: released at any temperature, never over the emergency temperature.
  Solar_Kol_TeilA(Solar_GetKollektor(1))->Optionen = 0;
  for (int t : {-200, 1500}) {
    Temperatur(1, t);
    Zyklus();
    EXPECT_EQ(Kol()->gesperrt & 1, 0) << t;
    EXPECT_EQ(Kol()->nichtFreigegeben & 1, 0) << t;
  }
  // Limits of its own in either unit: the emergency temperature 120.0 degC
  // (248.0 degF), the minimum 20.0 degC (68.0 degF).
  Solar_KolTeilA* kol = Solar_Kol_TeilA(Solar_GetKollektor(1));
  kol->Optionen = Solar_Kol_Onot_Bit | Solar_Kol_Omin_Bit;
  kol->Tnot_C = 1200;
  kol->Tnot_F = 2480;
  kol->Tmin_C = 200;
  kol->Tmin_F = 680;
  const Schritt eigene[] = {
      {500, 7, false, false},  {1200, 7, true, true}, {1101, 7, true, true}, {1100, 7, false, false},
      {150, 7, false, true},   {199, 7, false, true}, {200, 7, false, false},
  };
  for (int fahrenheit : {0, 1}) {
    Values_SetRawById(ValueId_TemperatureHysteresisSelector, fahrenheit);
    Konfiguriere(10101);
    for (const Schritt& s : eigene) {
      Temperatur(1, s.t);
      Zyklus();
      EXPECT_EQ(Kol()->gesperrt & 1, s.gesperrt ? 1 : 0) << fahrenheit << " " << s.t;
      EXPECT_EQ(Kol()->nichtFreigegeben & 1, s.nichtFreigegeben ? 1 : 0) << fahrenheit << " " << s.t;
    }
  }
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 0);
  // Each option alone: the emergency shutdown blocks, the minimum holds back.
  for (const uint8_t option : {uint8_t{Solar_Kol_Onot_Bit}, uint8_t{Solar_Kol_Omin_Bit}}) {
    SCOPED_TRACE(int{option});
    kol->Optionen = option;
    Konfiguriere(10101);
    Temperatur(1, 500);
    Zyklus();
    Temperatur(1, 1200);
    Zyklus();
    EXPECT_EQ(Kol()->gesperrt & 1, option == Solar_Kol_Onot_Bit ? 1 : 0);
    Temperatur(1, 500);
    Zyklus();
    Temperatur(1, 150);
    Zyklus();
    EXPECT_EQ(Kol()->gesperrt & 1, 0);
    EXPECT_EQ(Kol()->nichtFreigegeben & 1, option == Solar_Kol_Omin_Bit ? 1 : 0);
  }
}

TEST_F(SolarBloecke, CreatingOrDeletingACollectorOrStoreWritesItsDefaults) {
  Konfiguriere(10101);
  for (const bool erzeugt : {true, false}) {
    Solar_KolTeilA* kol = Solar_Kol_TeilA(Solar_GetKollektor(1));
    Solar_SpTeilA* sp = SpA(1);
    kol->Tmin_C = kol->Tmin_F = kol->Tnot_C = kol->Tnot_F = 1;
    kol->Optionen = 0;
    *sp = Solar_SpTeilA{};
    sp->Aktiviert_SensorSchalter_Nr = 3;
    Solar_Kol_TeilRam(Solar_GetKollektor(1))->Sensor1_Funktion = 7;
    Solar_Sp_TeilRam(Solar_GetSpeicher(1))->Sensor1_Funktion = 7;
    BlockKontext k{};
    k.instanz = 1;
    StoreRequestLog::Entries().clear();
    (erzeugt ? Solar_Kollektoren_Benutzer.objektErzeugt : Solar_Kollektoren_Benutzer.objektGeloescht)(env, &k);
    (erzeugt ? Solar_Speicher_Benutzer.objektErzeugt : Solar_Speicher_Benutzer.objektGeloescht)(env, &k);
    // The defaults are sealed; their write waits for the end of the rebuild.
    EXPECT_EQ(StoreRequestLog::Entries().size(), 2u) << erzeugt;
    EXPECT_TRUE(StoreRequestLog::Writes().empty()) << erzeugt;
    const std::vector<int> kolWerte = {kol->Tmin_C, kol->Tmin_F, kol->Tnot_C, kol->Tnot_F,
                                       kol->Optionen & (Solar_Kol_Omin_Bit | Solar_Kol_Onot_Bit),
                                       Solar_Kol_TeilRam(Solar_GetKollektor(1))->Sensor1_Funktion};
    EXPECT_EQ(kolWerte, (std::vector<int>{100, 500, 1300, 2660, Solar_Kol_Omin_Bit | Solar_Kol_Onot_Bit, 0}))
        << erzeugt;
    // 45.0 degC is 113.0 degF.
    const std::vector<int> spWerte = {sp->Aktiviert_SensorSchalter_Nr, sp->Aktiviert_Modus, sp->dTein_K, sp->dTein_R,
                                      sp->dTaus_K, sp->dTaus_R, sp->dTsoll_K, sp->dTsoll_R, sp->Tsoll_C, sp->Tsoll_F,
                                      sp->Tmax_C, sp->Tmax_F, sp->Anstieg_K, sp->Anstieg_R, sp->tMin, sp->Hmax_K,
                                      sp->Hmax_R, sp->Vorrang, sp->MinDrehzahl,
                                      Solar_Sp_TeilRam(Solar_GetSpeicher(1))->Sensor1_Funktion};
    EXPECT_EQ(spWerte, (std::vector<int>{0, 1, 60, 120, 40, 80, 100, 200, 450, 1130, 600, 1400, 20, 40, 30, 20, 40, 1,
                                         30, 0}))
        << erzeugt;
  }
}

TEST_F(SolarBloecke, TheSensorMasksAndRecordsHoldOnlyTheObjectsOfTheLayout) {
  Konfiguriere(20202);
  Temperatur(1, 300);
  Zyklus();
  EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_KOLLEKTORSENSOREN], 0x03);
  EXPECT_EQ(env->anwendungsBytes[SOLAR_UB_SPEICHERSENSOREN], 0x03);
  EXPECT_EQ(Kol()->definiert, 0x03);
  EXPECT_EQ(Sp()->definiert, 0x03);
  // One collector and one store fewer: their records read as not defined.
  Konfiguriere(10101);
  Zyklus();
  EXPECT_EQ(Kol()->definiert, 0x01);
  EXPECT_EQ(Kol()->sensorFunktion[1], 0);
  EXPECT_EQ(Kol()->gesperrt & 0x02, 0x02);
  EXPECT_EQ(Sp()->definiert, 0x01);
  EXPECT_EQ(Sp()->sensorFunktion[1], 0);
  // Without a solar system no collector and no store is defined.
  Konfiguriere(1);
  Zyklus();
  EXPECT_EQ(Kol()->definiert, 0);
  EXPECT_EQ(Sp()->definiert, 0);
  EXPECT_EQ(Kol()->sensorFunktion[0], 0);
  EXPECT_EQ(Sp()->sensorFunktion[0], 0);
  // A collector or store whose input gives it no temperature is not defined,
  // and blocked.
  Konfiguriere(20202);
  Solar_Kol_TeilRam(Solar_GetKollektor(2))->Sensor1_Funktion = 0;
  Solar_Sp_TeilRam(Solar_GetSpeicher(2))->Sensor1_Funktion = 0;
  Zyklus();
  EXPECT_EQ(Kol()->definiert, 0x01);
  EXPECT_EQ(Kol()->gesperrt & 0x02, 0x02);
  EXPECT_EQ(Sp()->definiert, 0x01);
  EXPECT_EQ(Sp()->gesperrt & 0x02, 0x02);
}

TEST_F(SolarBloecke, StoreSafetyMaximumAndTarget) {
  Konfiguriere(10202);  // stores 1 and 2 on S2 and S4
  Temperatur(1, 200);
  Temperatur(4, 300);
  struct Schritt {
    int t;
    uint8_t gesperrt, fein, tmax, tmax5, tsoll;
  } schritte[] = {
      {440, 0, 0, 0, 0, 0},
      {450, 0, 0, 0, 0, 1},  // target reached at 45.0
      {431, 0, 0, 0, 0, 1},
      {430, 0, 0, 0, 0, 0},  // and left 2 K below
      {600, 0, 0, 1, 0, 1},  // maximum
      {649, 0, 0, 1, 0, 1},
      {650, 0, 0, 1, 1, 1},  // maximum + 5 K
      {950, 3, 3, 1, 1, 1},  // safety limit: every defined store is blocked
      {946, 3, 3, 1, 1, 1},
      {945, 3, 0, 1, 1, 1},  // the fine mask releases 0.5 K below
      {901, 3, 0, 1, 1, 1},
      {900, 0, 0, 1, 1, 1},  // the coarse one 5 K below
      {581, 0, 0, 1, 0, 1},  // over the maximum until 2 K below it
      {580, 0, 0, 0, 0, 1},
  };
  for (const Schritt& s : schritte) {
    Temperatur(2, s.t);
    Zyklus();
    EXPECT_EQ(Sp()->definiert, 3);
    // Stores 3 to 5 have no object and read as blocked.
    EXPECT_EQ(Sp()->gesperrt, s.gesperrt | 0x1C) << s.t;
    EXPECT_EQ(Sp()->gesperrtKopie, s.gesperrt | 0x1C) << s.t;
    EXPECT_EQ(Sp()->gesperrtFein, s.fein | 0x1C) << s.t;
    EXPECT_EQ(Sp()->ueberTmax & 1, s.tmax) << s.t;
    EXPECT_EQ(Sp()->ueberTmax5 & 1, s.tmax5) << s.t;
    EXPECT_EQ(Sp()->tsollErreicht & 1, s.tsoll) << s.t;
  }
  // Five and ten kelvin over the maximum, each left 2 K below.
  for (const auto& [t, tmax5, tmax10] : {std::tuple{699, 1, 0}, std::tuple{700, 1, 1}, std::tuple{681, 1, 1},
                                         std::tuple{680, 1, 0}, std::tuple{631, 1, 0}, std::tuple{630, 0, 0}}) {
    Temperatur(2, t);
    Zyklus();
    EXPECT_EQ(Sp()->ueberTmax5 & 1, tmax5) << t;
    EXPECT_EQ(Sp()->ueberTmax10 & 1, tmax10) << t;
  }
  // Both hystereses of the maximum and the target are the store's Hmax.
  SpA(1)->Hmax_K = 30;
  for (const auto& [t, tmax, tsoll] : {std::tuple{600, 1, 1}, std::tuple{571, 1, 1}, std::tuple{570, 0, 1},
                                       std::tuple{421, 0, 1}, std::tuple{420, 0, 0}}) {
    Temperatur(2, t);
    Zyklus();
    EXPECT_EQ(Sp()->ueberTmax & 1, tmax) << t;
    EXPECT_EQ(Sp()->tsollErreicht & 1, tsoll) << t;
  }
  SpA(1)->Hmax_K = 20;
  // A store sensor without a valid reading blocks its store only.
  Temperatur(2, 400, 0);
  Zyklus();
  EXPECT_EQ(Sp()->gesperrt & 3, 1);
  // A deactivated store is blocked too.
  Temperatur(2, 400);
  SpA(2)->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(Sp()->nichtAktiviert & 3, 2);
  EXPECT_EQ(Sp()->gesperrt & 3, 2);
  // A store that left the layout blocks nothing with what it last read.
  SpA(2)->Aktiviert_Modus = 1;
  Temperatur(4, 960);
  Zyklus();
  ASSERT_EQ(Sp()->gesperrt & 3, 3);
  ASSERT_EQ(Sp()->gesperrtFein & 3, 3);
  Konfiguriere(10101);
  Zyklus();
  EXPECT_EQ(Sp()->gesperrt & 1, 0);
  EXPECT_EQ(Sp()->gesperrtFein & 1, 0);
}

TEST_F(SolarBloecke, InFahrenheitTheStoreTakesItsFahrenheitSettingsAndLimits) {
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  Konfiguriere(10202);
  ASSERT_EQ(env->temperaturEinheit, 1u);
  TemperaturF(4, 860);
  struct Schritt {
    int t;
    uint8_t gesperrt, fein, tmax, tmax5, tmax10, tsoll;
  } schritte[] = {
      {1129, 0, 0, 0, 0, 0, 0},
      {1130, 0, 0, 0, 0, 0, 1},  // 113.0 degF
      {1091, 0, 0, 0, 0, 0, 1},
      {1090, 0, 0, 0, 0, 0, 0},  // 4.0 degF below (Hmax)
      {1400, 0, 0, 1, 0, 0, 1},  // 140.0 degF
      {1489, 0, 0, 1, 0, 0, 1},
      {1490, 0, 0, 1, 1, 0, 1},  // 9.0 degF over it
      {1579, 0, 0, 1, 1, 0, 1},
      {1580, 0, 0, 1, 1, 1, 1},  // 18.0 degF over it
      {2030, 3, 3, 1, 1, 1, 1},  // the safety limit of 203.0 degF
      {2022, 3, 3, 1, 1, 1, 1},
      {2021, 3, 0, 1, 1, 1, 1},  // the fine mask 0.9 degF below
      {1941, 3, 0, 1, 1, 1, 1},
      {1940, 0, 0, 1, 1, 1, 1},  // the coarse one 9.0 degF below
  };
  for (const Schritt& s : schritte) {
    TemperaturF(2, s.t);
    Zyklus();
    EXPECT_EQ(Sp()->gesperrt & 3, s.gesperrt) << s.t;
    EXPECT_EQ(Sp()->gesperrtFein & 3, s.fein) << s.t;
    EXPECT_EQ(Sp()->ueberTmax & 1, s.tmax) << s.t;
    EXPECT_EQ(Sp()->ueberTmax5 & 1, s.tmax5) << s.t;
    EXPECT_EQ(Sp()->ueberTmax10 & 1, s.tmax10) << s.t;
    EXPECT_EQ(Sp()->tsollErreicht & 1, s.tsoll) << s.t;
  }
  // The loading condition on 12.0 degF of difference, off at 8.0; the speed
  // share 20.0 degF over the difference, in steps of 4.0 degF.
  TemperaturF(2, 1000);
  for (const auto& [kollektor, bedingung, anteil] :
       {std::tuple{1119, 0, 0}, std::tuple{1120, 1, 0}, std::tuple{1081, 1, 0}, std::tuple{1080, 0, 0},
        std::tuple{1300, 1, 25}}) {
    TemperaturF(1, kollektor);
    Zyklus();
    EXPECT_EQ(Sp()->kollektor[0].ladebedingung & 1, bedingung) << kollektor;
    EXPECT_EQ(Sp()->kollektor[0].differenzMinusSoll[0], kollektor - 1000 - 200) << kollektor;
    EXPECT_EQ(Sp()->kollektor[0].drehzahlAnteil[0], anteil) << kollektor;
  }
}

TEST_F(SolarBloecke, LoadingConditionAndSpeedShareFollowTheCollectorToStoreDifference) {
  Konfiguriere(10101);
  Temperatur(2, 400);
  struct Schritt {
    int kollektor;
    bool bedingung;
    int anteil;
  } schritte[] = {
      {450, false, 0},  // 5 K: below the switch-on difference of 6 K
      {460, true, 0},   // 6 K: on
      {441, true, 0},   // 4.1 K: kept
      {440, false, 0},  // 4 K: off
      {550, true, 25},  // 15 K: 5 K above the 10 K target difference, 2 K per step: 2.5 steps
      {552, true, 26},
      {551, true, 26},  // 2.55 steps: a share held from above stays up ...
      {550, true, 25},
      {551, true, 25},  // ... one from below is not rounded up
  };
  for (const Schritt& s : schritte) {
    Temperatur(1, s.kollektor);
    Zyklus();
    EXPECT_EQ(Sp()->kollektor[0].ladebedingung & 1, s.bedingung ? 1 : 0) << s.kollektor;
    EXPECT_EQ(Sp()->kollektor[0].differenz[0], s.kollektor - 400);
    EXPECT_EQ(Sp()->kollektor[0].drehzahlAnteil[0], s.anteil) << s.kollektor;
  }
}

TEST_F(SolarBloecke, WithFlowAndReturnSensorsLoadingGoesOnWhileTheirDifferenceHolds) {
  // Flow sensor on S3, return sensor on S4; collector 1 on S1, store 1 on S2.
  Values_SetRawById(ValueId_Solar_OVorlaufSensor, 1);
  Solar_VorlaufSensor_TeilA(Solar_VorlaufSensor_DescriptorOf(1))->Nr = 3;
  Values_SetRawById(ValueId_Solar_ORuecklaufSensor, 1);
  Solar_RuecklaufSensor_TeilA(Solar_RuecklaufSensor_DescriptorOf(1))->Nr = 4;
  Konfiguriere(10101);
  SpA(1)->tMin = 0;
  Temperatur(2, 400);
  struct Schritt {
    int kollektor, vorlauf, ruecklauf;
    int8_t vorlaufStatus;
    bool kollektorEin, vorlaufEin, bedingung;
  } schritte[] = {
      {450, 500, 400, 7, false, true, false},  // a wide flow-to-return difference alone starts nothing
      {460, 500, 400, 7, true, true, true},    // the collector 6 K over the store starts loading
      {430, 500, 420, 7, false, true, true},   // collector 3 K over: held by 8 K flow to return
      {420, 460, 410, 7, false, true, true},   // 5 K: kept between the thresholds
      {420, 450, 410, 7, false, false, false}, // 4 K, the off difference: loading ends
      {460, 450, 410, 7, true, false, true},   // the collector difference starts it again
      {430, 500, 420, 0, false, false, false}, // an invalid flow reading counts as the collector's 43.0
  };
  for (const Schritt& s : schritte) {
    Temperatur(1, s.kollektor);
    Temperatur(3, s.vorlauf, s.vorlaufStatus);
    Temperatur(4, s.ruecklauf);
    Zyklus();
    const SolarSpeicherKollektor& sk = Sp()->kollektor[0];
    EXPECT_EQ(sk.differenzEin & 1, s.kollektorEin ? 1 : 0) << s.kollektor << " " << s.vorlauf;
    EXPECT_EQ(sk.differenzVorlaufEin & 1, s.vorlaufEin ? 1 : 0) << s.kollektor << " " << s.vorlauf;
    EXPECT_EQ(sk.ladebedingung & 1, s.bedingung ? 1 : 0) << s.kollektor << " " << s.vorlauf;
    // The release follows the loading condition into and out of loading.
    EXPECT_EQ(Lf()->kollektor[0].zustand[0], s.bedingung ? SOLAR_FREIGABE_LADEN : SOLAR_FREIGABE_AUS)
        << s.kollektor << " " << s.vorlauf;
  }
  // An invalid return reading counts as the store's: 46.0 over 40.0 holds
  // through the flow-to-return difference.
  Temperatur(1, 460);
  Temperatur(3, 460);
  Zyklus();
  Temperatur(1, 430);
  Temperatur(4, 900, 0);
  Zyklus();
  EXPECT_EQ(Sp()->kollektor[0].differenzVorlaufEin & 1, 1);
  EXPECT_EQ(Sp()->kollektor[0].ladebedingung & 1, 1);
  // The flow and return sensors are not the store's: their faults and
  // temperatures neither block it nor count as over its limits.
  Temperatur(3, 990, 0);
  Temperatur(4, 990);
  Zyklus();
  EXPECT_EQ(Sp()->gesperrt & 1, 0);
  EXPECT_EQ(Sp()->ueberTmax & 1, 0);
  EXPECT_EQ(Sp()->sensorFehler & 1, 0);
}

TEST_F(SolarBloecke, StoreOrderHottestFirstInvalidLastEqualsByNumber) {
  Konfiguriere(10401);  // stores 1..4 on S2, S4, S5, S6
  Temperatur(1, 200);
  Temperatur(2, 500);
  Temperatur(4, 8888, 0);  // an interrupted sensor: its reading counts for nothing
  Temperatur(5, 600);
  Temperatur(6, 500);
  Zyklus();
  const std::vector<int> ordnung(Sp()->reihenfolge, Sp()->reihenfolge + 5);
  EXPECT_EQ(ordnung, (std::vector<int>{3, 1, 4, 2, 5}));
  // The fifth store's reading counts too: the hottest goes first.
  Solar_LoescheRecords();
  Konfiguriere(10502);
  for (int n = 1; n <= 5; ++n) Temperatur(SpA(n)->Sensor1_Nr, n == 5 ? 700 : 100 * n);
  Zyklus();
  const std::vector<int> fuenf(Sp()->reihenfolge, Sp()->reihenfolge + 5);
  EXPECT_EQ(fuenf, (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(SolarBloecke, ReleaseGoesThroughTheMinimumRunToLoading) {
  ZweiSpeicherMitMindestlauf(0, 30);
  Temperatur(2, 300);
  Temperatur(4, 300);
  Temperatur(1, 250);
  Zyklus();
  EXPECT_EQ(Lf()->kollektor[0].zustand[0], SOLAR_FREIGABE_AUS);
  Temperatur(1, 400);  // 10 K above both stores
  Zyklus();
  // Store 1 without a minimum run loads at once; store 2 runs its 30 s first.
  EXPECT_EQ(Lf()->kollektor[0].zustand[0], SOLAR_FREIGABE_LADEN);
  EXPECT_EQ(Lf()->kollektor[0].zustand[1], SOLAR_FREIGABE_MINDESTLAUF);
  EXPECT_EQ(Lf()->kollektor[0].angefordert, 3);
  EXPECT_EQ(Lf()->kollektor[0].mindestlauf, 2);
  int fortschritt = 0;
  for (int s = 1; s < 30; ++s) {
    Zyklus();
    ASSERT_EQ(Lf()->kollektor[0].zustand[1], SOLAR_FREIGABE_MINDESTLAUF) << s;
    EXPECT_GT(Lf()->kollektor[0].fortschritt[1], fortschritt) << s;
    fortschritt = Lf()->kollektor[0].fortschritt[1];
  }
  EXPECT_EQ(fortschritt, 100);
  EXPECT_EQ(Lf()->niedrigsterFortschritt, 100);
  // The minimum run ends; the collector has fallen to 3 K above store 2 meanwhile:
  // the loading condition is gone and the pair goes back to idle.
  Temperatur(1, 330);
  Zyklus();
  EXPECT_EQ(Lf()->kollektor[0].zustand[1], SOLAR_FREIGABE_AUS);
  EXPECT_EQ(Lf()->kollektor[0].zustand[0], SOLAR_FREIGABE_AUS);
  EXPECT_EQ(Lf()->kollektor[0].fortschritt[1], 0);

  // Again, and this time the difference holds: loading after 30 s.
  Temperatur(1, 400);
  Zyklus(31);
  EXPECT_EQ(Lf()->kollektor[0].zustand[1], SOLAR_FREIGABE_LADEN);
  EXPECT_EQ(Lf()->ladbar, 3);
  EXPECT_EQ(Lf()->angefordertLadbar, 3);
  EXPECT_EQ(Lf()->kollektorenAngefordert, 1);

  // The collector over its emergency temperature blocks every store for it.
  Temperatur(1, 1300);
  Zyklus();
  EXPECT_EQ(Lf()->kollektor[0].m0 & 0x1F, 0x1F);
  EXPECT_EQ(Lf()->kollektor[0].m2 & 0x1F, 0x1F);
  EXPECT_EQ(Lf()->kollektor[0].zustand[0], SOLAR_FREIGABE_AUS);
  EXPECT_EQ(Lf()->kollektor[0].zustand[1], SOLAR_FREIGABE_AUS);
  EXPECT_EQ(Lf()->ladbar, 0);
}

TEST_F(SolarBloecke, TheLowestProgressIsThatOfTheLoadablePairsThatStayedInTheirMinimumRun) {
  ZweiSpeicherMitMindestlauf(30, 60);
  Temperatur(1, 800);
  Temperatur(2, 300);
  Temperatur(4, 300);
  Zyklus();
  EXPECT_EQ(Lf()->mindestlaufLadbar, 3);
  EXPECT_EQ(Lf()->niedrigsterFortschritt, 0);  // none was in its minimum run before
  Zyklus();
  ASSERT_LT(Lf()->kollektor[0].fortschritt[1], Lf()->kollektor[0].fortschritt[0]);
  EXPECT_EQ(Lf()->niedrigsterFortschritt, Lf()->kollektor[0].fortschritt[1]);
  // Store 2 over its maximum goes on with its minimum run but is not loadable.
  Temperatur(4, 650);
  Zyklus();
  EXPECT_EQ(Lf()->kollektor[0].zustand[1], SOLAR_FREIGABE_MINDESTLAUF);
  EXPECT_EQ(Lf()->mindestlaufLadbar, 1);
  Zyklus();
  EXPECT_EQ(Lf()->niedrigsterFortschritt, Lf()->kollektor[0].fortschritt[0]);
  // The lowest wherever it stands: now the first store's minimum run is the longer.
  Solar_LoescheRecords();
  ZweiSpeicherMitMindestlauf(60, 30);
  Temperatur(4, 300);
  Zyklus(2);
  ASSERT_LT(Lf()->kollektor[0].fortschritt[0], Lf()->kollektor[0].fortschritt[1]);
  EXPECT_EQ(Lf()->niedrigsterFortschritt, Lf()->kollektor[0].fortschritt[0]);
}

TEST_F(SolarBloecke, ACollectorBelowItsMinimumStartsNothingAndABlockedStoreEndsItsMinimumRun) {
  Konfiguriere(10101);
  SpA(1)->tMin = 30;
  Temperatur(2, 0);
  Temperatur(1, 80);  // 8 K over the store, but below the collector's minimum of 10.0
  Zyklus();
  EXPECT_EQ(Sp()->kollektor[0].ladebedingung & 1, 1);
  EXPECT_EQ(Kol()->nichtFreigegeben & 1, 1);
  EXPECT_EQ(Lf()->kollektor[0].zustand[0], SOLAR_FREIGABE_AUS);
  EXPECT_EQ(Lf()->ladbar, 0);
  // Not released blocks the first collector's stores in m1 only.
  EXPECT_EQ(Lf()->kollektor[0].m0 & 1, 0);
  EXPECT_EQ(Lf()->kollektor[0].m1 & 0x1F, 0x1F);
  EXPECT_EQ(Lf()->ohneSpeicherM0 & 1, 0);
  EXPECT_EQ(Lf()->ohneSpeicherM1 & 1, 1);
  Temperatur(1, 100);  // released
  Zyklus(5);
  EXPECT_EQ(Lf()->kollektor[0].zustand[0], SOLAR_FREIGABE_MINDESTLAUF);
  // The store blocked in the middle of its minimum run: the pair stops at once.
  SpA(1)->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(Lf()->kollektor[0].zustand[0], SOLAR_FREIGABE_AUS);
  EXPECT_EQ(Lf()->kollektor[0].angefordert, 0);
  // Loading, and the collector falls below its release (5 K under the
  // minimum) while the difference still holds: loading stops.
  SpA(1)->Aktiviert_Modus = 1;
  Zyklus(31);
  ASSERT_EQ(Lf()->kollektor[0].zustand[0], SOLAR_FREIGABE_LADEN);
  Temperatur(1, 50);
  Zyklus();
  EXPECT_EQ(Sp()->kollektor[0].ladebedingung & 1, 1);
  EXPECT_EQ(Lf()->kollektor[0].zustand[0], SOLAR_FREIGABE_AUS);
}

TEST_F(SolarBloecke, MonitorsAndExcessHeatAreVisitedThroughTheKeysWithTheirSignature) {
  // A flow-rate monitor in slot 1, an excess-heat function in slot 2 and a
  // pressure monitor in slot 3.
  Solar_WfTeilA* wf1 = Solar_WfParameter(1);
  Solar_WfTeilA* wf2 = Solar_WfParameter(2);
  Solar_WfTeilA* wf3 = Solar_WfParameter(3);
  wf1->Type = SOLAR_WF_VOLUMENSTROMUEBERWACHUNG;
  wf1->Nr = 1;
  wf2->Type = SOLAR_WF_UEBERWAERME;
  wf2->Nr = 1;
  wf3->Type = SOLAR_WF_DRUCKUEBERWACHUNG;
  wf3->Nr = 1;
  Konfiguriere(10202);
  BlockKontext k1{}, k2{};
  Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, 1, &k1);
  Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, 2, &k2);
  auto* volumenstrom = static_cast<SolarVolumenstromDaten*>(Solar_GetWfInstanzDaten(env, &k1));
  auto* ueberwaerme = static_cast<SolarUeberwaermeDaten*>(Solar_GetWfInstanzDaten(env, &k2));
  ASSERT_NE(volumenstrom, nullptr);
  ASSERT_NE(ueberwaerme, nullptr);
  volumenstrom->gesperrt = 0x01;  // no flow while loading store 1
  ueberwaerme->ventil = 0x01;     // collector 1 too hot
  Temperatur(1, 400);
  Temperatur(2, 300);
  Temperatur(4, 300);
  Zyklus();
  EXPECT_EQ(Lf()->kollektor[0].m0 & 0x03, 0x01);
  EXPECT_EQ(Lf()->kollektor[0].m2 & 0x03, 0x01);
  EXPECT_EQ(Lf()->ladbar & 0x03, 0x02);
  // The masks of all collectors together: what every collector has blocked.
  EXPECT_EQ(Lf()->m0, Lf()->kollektor[0].m0);
  EXPECT_EQ(Lf()->m2, Lf()->kollektor[0].m2);
  // The excess heat goes into the lowest store not blocked for the collector.
  EXPECT_EQ(Ls()->summe[SOLAR_LS_F1], 0x02);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_F2], 0x02);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_F3], 0);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_ALLE_FUNKTIONEN], 0x02);

  // A class behind the key with another signature is not read.
  SolarAustausch* x = Solar_GetAustausch(env);
  x->volumenstrom = {2, SOLAR_WF_UEBERWAERME};
  Zyklus();
  EXPECT_EQ(Lf()->kollektor[0].m0 & 0x03, 0);
  // A pressure fault blocks the stores of its mask in every mask.
  BlockKontext k3{};
  Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, 3, &k3);
  auto* druck = static_cast<SolarDruckDaten*>(Solar_GetWfInstanzDaten(env, &k3));
  ASSERT_NE(druck, nullptr);
  druck->gesperrt = 0x02;
  Zyklus();
  EXPECT_EQ(Lf()->kollektor[0].m0 & 0x03, 0x02);
  EXPECT_EQ(Lf()->kollektor[0].m1 & 0x03, 0x02);
  EXPECT_EQ(Lf()->kollektor[0].m2 & 0x03, 0x02);
}

// A store and the standby cooling in switch mode keep their switch input
// bound over a rebuild.
TEST_F(SolarBloecke, AStoreAndTheStandbyCoolingKeepTheirSwitchBound) {
  Sensor_TeilA(Sensor_DescriptorOf(5))->Type = 6;  // input 5 is a switch
  Konfiguriere(10101);
  const int objekt = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_BEREITSCHAFT, 1);
  ASSERT_GE(objekt, 1);
  Solar_WfTeilA* slot = Solar_WfParameter(objekt);
  slot->Optionen = static_cast<uint8_t>(slot->Optionen & ~Solar_Wf_NeueFunktion_Bit);
  struct Fall {
    const char* was;
    AktiviertRecord* schalter;
  } faelle[] = {
      {"store 1", reinterpret_cast<AktiviertRecord*>(SpA(1))},
      {"standby cooling",
       reinterpret_cast<AktiviertRecord*>(Solar_WfBereitschaft_TeilA(Solar_WfBereitschaft_DescriptorOf(1)))},
  };
  for (const Fall& f : faelle) {
    f.schalter->Modus = AKTIVIERT_MODUS_SCHALTER;
    f.schalter->SensorSchalter_Nr = 5;
    Konfiguriere(10101);
    EXPECT_EQ(f.schalter->SensorSchalter_Nr, 5) << f.was;
    uint16_t funktion = 0;
    uint16_t maske = 0;
    EXPECT_EQ(Tcc_GetEingangsFunktion(env, 5, &funktion, &maske, 0), 1) << f.was;
    EXPECT_EQ(maske, SENSOR_FAEHIGKEIT_SCHALTER) << f.was;
    f.schalter->Modus = AKTIVIERT_MODUS_AKTIVIERT;
    f.schalter->SensorSchalter_Nr = 0;
  }
}

// The standby cooling's results without a record: an active function shows
// it is off, with no phase.
TEST_F(SolarBloecke, TheStandbyCoolingWithoutItsRecordShowsNoPhase) {
  const BlockKontext k = NeueBereitschaft();
  ASSERT_GE(k.objekt, 1);
  Solar_WfBereitschaftTeilRam* live = Solar_WfBereitschaft_TeilRam(Solar_WfBereitschaft_DescriptorOf(1));
  ASSERT_NE(live, nullptr);
  live->Status_Phase = 22;
  SolarKuehlungParameter p{};
  p.aktiv = 1;
  Solar_WfBereitschaft_Benutzer.speichereErgebnisse(env, &k, &p, nullptr);
  EXPECT_EQ(live->Status_Phase, 0);
  EXPECT_EQ(live->Status_Anzeige, 0);
  EXPECT_EQ(Solar_WfLive(k.objekt)->Status, SCHALT_STATUS_AUS);
}

struct SolarLadesteuerungTest : SolarBloecke {
  // The two stores without minimum runs, with their priorities.
  void ZweiSpeicher(int vorrang1, int vorrang2) {
    ZweiSpeicherMitMindestlauf(0, 0);
    SpA(1)->Vorrang = static_cast<int8_t>(vorrang1);
    SpA(2)->Vorrang = static_cast<int8_t>(vorrang2);
  }
};

TEST_F(SolarLadesteuerungTest, ALoadableStoreOfHigherPriorityWithoutRequestStartsTheSwingCycle) {
  ZweiSpeicher(1, 2);
  Values_SetRawById(ValueId_Solar_Umwaelzzeit, 1);  // minutes
  Values_SetRawById(ValueId_Solar_Pendelpause, 1);
  Values_SetRawById(ValueId_Solar_OPumpenverzoegerung, 0);
  // Store 1 is loadable but too warm for a request; store 2 is requested.
  Temperatur(1, 400);
  Temperatur(2, 380);
  Temperatur(4, 300);
  Zyklus();
  EXPECT_EQ(Lf()->ladbar, 3);
  EXPECT_EQ(Lf()->angefordertLadbar, 2);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 2);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L4], 2);
  EXPECT_EQ(Ls()->pendelZustand, 1);
  // After the circulation time of a minute the pause holds the selection aside.
  Zyklus(59);
  EXPECT_EQ(Ls()->pendelZustand, 1);
  Zyklus();
  EXPECT_EQ(Ls()->pendelZustand, 2);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_H1], 2);
  EXPECT_EQ(Ls()->verzoegert[0], 0);  // held aside without the pause speed: no demand
  EXPECT_EQ(Solar_IsBeladungAktiv(env, 0x02, 0), 0);
  // A collector rise of 2 K during the pause starts the pause again.
  Zyklus(30);
  Temperatur(1, 420);
  Zyklus();
  EXPECT_EQ(Ls()->pendelZustand, 2);
  EXPECT_EQ(Ls()->pendelTimer, 1);
  Zyklus(58);
  EXPECT_EQ(Ls()->pendelZustand, 2);
  Zyklus(2);
  EXPECT_EQ(Ls()->pendelZustand, 1);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 2);
  EXPECT_EQ(Solar_IsBeladungAktiv(env, 0x02, 0), 1);
  // Without a swing pause the pause after the circulation time ends at the next pass.
  Values_SetRawById(ValueId_Solar_Pendelpause, 0);
  Zyklus(60);
  EXPECT_EQ(Ls()->pendelZustand, 2);
  Zyklus();
  EXPECT_EQ(Ls()->pendelZustand, 1);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 2);

  // Successive loading waits for the store of higher priority: nothing loads.
  Values_SetRawById(ValueId_Solar_Beladungstyp, 1);
  Zyklus();
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0);
  EXPECT_EQ(Ls()->pendelZustand, 0);
}

// During the pause the selection is held aside in stages 1 to 3; stage 4
// holds it only for a store without an external exchanger.
TEST_F(SolarLadesteuerungTest, StageFourHoldsNoStoreBehindAnExchangerAside) {
  for (const uint8_t mitWt : {uint8_t{0}, uint8_t{0x02}}) {
    SCOPED_TRACE(int{mitWt});
    Solar_LoescheRecords();
    SolarExtWtDaten* ext = Solar_GetExtWtRecord();
    ext->vorhanden = mitWt;
    ext->primaerWarm = mitWt;
    ZweiSpeicher(1, 2);
    Values_SetRawById(ValueId_Solar_Umwaelzzeit, 1);
    Values_SetRawById(ValueId_Solar_Pendelpause, 1);
    Values_SetRawById(ValueId_Solar_OPumpenverzoegerung, 0);
    Temperatur(1, 400);
    Temperatur(2, 380);
    Temperatur(4, 300);
    Zyklus(61);
    ASSERT_EQ(Ls()->pendelZustand, 2);
    EXPECT_EQ(Ls()->summe[SOLAR_LS_H3], 0x02);
    EXPECT_EQ(Ls()->summe[SOLAR_LS_H4], mitWt != 0 ? 0 : 0x02);
    // With the pause speed each stage keeps the demand of its own held mask.
    Values_SetRawById(ValueId_Solar_OPausendrehzahl, 1);
    Zyklus();
    ASSERT_EQ(Ls()->pendelZustand, 2);
    EXPECT_EQ(Ls()->verzoegert[2], 0x02);
    EXPECT_EQ(Ls()->verzoegert[3], mitWt != 0 ? 0 : 0x02);
  }
}

// A store behind an exchanger that loads again during its run-on starts the
// whole run-on afresh when the loading ends once more.
TEST_F(SolarLadesteuerungTest, ALoadDuringTheExchangersRunOnStartsTheRunOnAfresh) {
  SolarExtWtDaten* ext = Solar_GetExtWtRecord();
  ext->vorhanden = 0x01;
  ext->primaerWarm = 0x01;
  ext->nachlauf[0] = 120;
  ZweiSpeicher(1, 2);
  env->zykluszeit = 1;
  // Cooled down, the exchanger runs on in the pass it stops in and 120 s
  // more, then ends.
  auto laeuftNachUndEndet = [&] {
    Temperatur(1, 250);
    Zyklus(121);
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L4] & 0x01, 0x01);
    Zyklus(1);
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L4] & 0x01, 0);
  };
  Temperatur(2, 300);
  Temperatur(4, 300);
  Temperatur(1, 700);
  Zyklus(3);
  ASSERT_EQ(Ls()->summe[SOLAR_LS_L4] & 0x01, 0x01);
  Temperatur(1, 250);
  Zyklus(61);
  ASSERT_EQ(Ls()->summe[SOLAR_LS_L1] & 0x01, 0);
  ASSERT_EQ(Ls()->summe[SOLAR_LS_L4] & 0x01, 0x01);
  Temperatur(1, 700);
  Zyklus(3);
  ASSERT_EQ(Ls()->summe[SOLAR_LS_L1] & 0x01, 0x01);
  laeuftNachUndEndet();
  // A load of one pass during the run-on is a load too.
  Temperatur(1, 700);
  Zyklus(3);
  Temperatur(1, 250);
  Zyklus(61);
  ASSERT_EQ(Ls()->kollektor[0].extWtZustand[0], 2);
  Temperatur(1, 700);
  Zyklus(1);
  ASSERT_EQ(Ls()->summe[SOLAR_LS_L1] & 0x01, 0x01);
  laeuftNachUndEndet();
}

// A store whose exchanger is blocked while the collector is hot loads nothing
// through it, so its exchanger does not run on once the block lifts.
TEST_F(SolarLadesteuerungTest, AnExchangerBlockedWhileTheCollectorIsHotDoesNotRunOnOnceFreed) {
  SolarExtWtDaten* ext = Solar_GetExtWtRecord();
  ext->vorhanden = 0x01;
  ext->primaerWarm = 0x01;
  ext->gesperrt = 0x01;
  ext->nachlauf[0] = 120;
  ZweiSpeicher(1, 2);
  env->zykluszeit = 1;
  Temperatur(1, 700);
  Temperatur(2, 300);
  Temperatur(4, 300);
  Zyklus(3);
  ASSERT_EQ(Ls()->summe[SOLAR_LS_L4] & 0x01, 0);
  Temperatur(1, 250);
  ext->gesperrt = 0;
  Zyklus();
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L4] & 0x01, 0);
  EXPECT_EQ(Ls()->kollektor[0].extWtZustand[0], 0);
}

TEST_F(SolarLadesteuerungTest, OnlyACollectorWithASelectedStoreStartsThePauseAgain) {
  Konfiguriere(20202);  // two collectors, two stores
  SpA(1)->tMin = 0;
  SpA(2)->tMin = 0;
  SpA(2)->Vorrang = 2;
  Values_SetRawById(ValueId_Solar_Umwaelzzeit, 1);
  Values_SetRawById(ValueId_Solar_Pendelpause, 1);
  const int kol2 = Solar_Kol_TeilA(Solar_GetKollektor(2))->Sensor1_Nr;
  ASSERT_NE(kol2, 0);
  Temperatur(Solar_Kol_TeilA(Solar_GetKollektor(1))->Sensor1_Nr, 400);
  Temperatur(kol2, 200);  // colder than the stores: nothing selected for it
  Temperatur(SpA(1)->Sensor1_Nr, 380);
  Temperatur(SpA(2)->Sensor1_Nr, 300);
  Zyklus(61);
  ASSERT_EQ(Ls()->pendelZustand, 2);
  ASSERT_EQ(Ls()->kollektorenMitSpeicher, 1);
  Temperatur(kol2, 220);
  Zyklus();
  EXPECT_EQ(Ls()->pendelZustand, 2);
  EXPECT_EQ(Ls()->pendelTimer, 2);
}

TEST_F(SolarLadesteuerungTest, AStoreAtItsTargetDropsFivePriorityLevels) {
  ZweiSpeicher(1, 2);
  Temperatur(1, 800);
  struct Schritt {
    int8_t vorrang1, vorrang2;
    int t1, t2;
    uint8_t geladen;
  } schritte[] = {
      {1, 2, 300, 300, 1},
      {1, 2, 460, 300, 2},  // store 1 reaches its 45.0 target: level 6, below store 2
      {1, 5, 460, 300, 2},  // still below a store of level 5
      {2, 2, 300, 300, 3},  // the stores can be loaded together: one level, both load
      {5, 5, 460, 795, 1},  // level 10 is the last one taken; store 2 is full
  };
  for (const Schritt& s : schritte) {
    SpA(1)->Vorrang = s.vorrang1;
    SpA(2)->Vorrang = s.vorrang2;
    Temperatur(2, s.t1);
    Temperatur(4, s.t2);
    Zyklus();
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], s.geladen) << int{s.vorrang1} << " " << int{s.vorrang2} << " " << s.t1;
  }
}

TEST_F(SolarLadesteuerungTest, SuccessiveLoadingWaitsOnlyForAStoreThatCouldTakeHeat) {
  ZweiSpeicher(1, 2);
  SpA(1)->Tsoll_C = 800;  // store 1 keeps its priority when full
  Values_SetRawById(ValueId_Solar_Beladungstyp, 1);
  Temperatur(4, 300);
  struct Fall {
    const char* was;
    int kollektor, t1;
    int8_t aktiviert1;
    uint8_t geladen;
  } faelle[] = {
      {"store 1 requested", 800, 300, 1, 1},
      {"store 1 full and without a request", 700, 670, 1, 2},
      {"store 1 switched off", 800, 300, 0, 2},
  };
  for (const Fall& f : faelle) {
    Temperatur(1, f.kollektor);
    Temperatur(2, f.t1);
    SpA(1)->Aktiviert_Modus = f.aktiviert1;
    Zyklus(2);
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], f.geladen) << f.was;
  }
}

TEST_F(SolarLadesteuerungTest, SpreadLoadingTakesEveryRequestedStoreWhileTheDifferenceIsWide) {
  ZweiSpeicher(1, 2);
  Temperatur(2, 300);
  Temperatur(4, 300);
  Values_SetRawById(ValueId_Solar_Spreizladung_dTDifferenz_K, 500);  // on at 50 K, off at 48 K
  struct Schritt {
    int32_t option;
    int kollektor;
    uint8_t geladen;
  } schritte[] = {
      {1, 790, 1},  // 49 K: below the spread difference, the store of the first priority
      {1, 800, 3},  // 50 K: every requested store
      {1, 785, 3},  // 48.5 K: kept
      {1, 780, 1},  // 48 K: back to the priorities
      {0, 800, 1},  // without the option the priorities alone
  };
  for (const Schritt& s : schritte) {
    Values_SetRawById(ValueId_Solar_OSpreizladung, s.option);
    Temperatur(1, s.kollektor);
    Zyklus();
    EXPECT_EQ(Lf()->angefordertLadbar, 3) << s.kollektor;
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], s.geladen) << s.option << " " << s.kollektor;
  }
  // Only the store of the second priority is 50 K below the collector: the
  // first one's selection does not meet the spread, so it loads alone.
  Values_SetRawById(ValueId_Solar_OSpreizladung, 1);
  Temperatur(2, 400);
  Zyklus();
  EXPECT_EQ(Ls()->kollektor[0].spreizung & 3, 2);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 1);
  // A difference of its own: on at 30 K.
  Values_SetRawById(ValueId_Solar_Spreizladung_dTDifferenz_K, 300);
  Temperatur(2, 300);
  for (const auto& [kollektor, geladen] : {std::pair{500, 1}, std::pair{590, 1}, std::pair{600, 3}}) {
    Temperatur(1, kollektor);
    Zyklus();
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], geladen) << kollektor;
  }
}

TEST_F(SolarLadesteuerungTest, OneStoreAtATimeWithoutParallelLoading) {
  Konfiguriere(10303);  // three stores by three-way valves on S2, S4, S5
  for (int n = 1; n <= 3; ++n) SpA(n)->tMin = 0;
  Temperatur(1, 800);
  // Close together: band mode, target 45.0, the lowest number first.
  Temperatur(2, 415);
  Temperatur(4, 400);
  Temperatur(5, 410);
  Zyklus();
  EXPECT_EQ(Ls()->modus, 3);
  EXPECT_EQ(Ls()->zielTemperatur, 450);
  EXPECT_EQ(Ls()->kandidaten, 7);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 1);
  // Store 1 reaches the target: store 2 is next.
  Temperatur(2, 450);
  Zyklus();
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 2);

  // Far apart: the target is 5 K above the coldest, which loads first.
  Solar_LoescheRecords();
  Konfiguriere(10303);
  SpA(1)->Tsoll_C = 600;  // 50.0 stays below the store's own target
  Temperatur(2, 500);
  Temperatur(4, 300);
  Temperatur(5, 300);
  SpA(3)->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(Lf()->angefordertLadbar, 3) << int{Lf()->ladbar} << " " << int{Sp()->gesperrt};
  EXPECT_EQ(Ls()->kandidaten, 3);
  EXPECT_EQ(Ls()->modus, 1);
  EXPECT_EQ(Ls()->zielTemperatur, 350);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 2);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L4], 2);

  // Three far apart: of the two below the target the coldest loads first.
  Solar_LoescheRecords();
  Konfiguriere(10303);
  Temperatur(5, 320);
  SpA(3)->Aktiviert_Modus = 1;
  Zyklus();
  EXPECT_EQ(Ls()->kandidaten, 7);
  EXPECT_EQ(Ls()->zielTemperatur, 350);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 2);
}

TEST_F(SolarLadesteuerungTest, TheSingleStoreChoiceAtItsLimits) {
  Konfiguriere(10303);  // three stores by three-way valves on S2, S4, S5
  for (int n = 1; n <= 3; ++n) {
    SpA(n)->tMin = 0;
    SpA(n)->Tsoll_C = 800;  // the stores' own targets stay out of the way
  }
  SpA(3)->Aktiviert_Modus = 0;
  Temperatur(1, 800);
  Temperatur(5, 300);
  struct Schritt {
    const char* was;
    int t1, t2;
    uint8_t modus;
    int16_t ziel;
    uint8_t geladen;
  } schritte[] = {
      {"2 K apart is no band; the target stops at the warmer store", 400, 420, 1, 420, 1},
      {"the colder store loads towards it", 415, 420, 1, 420, 1},
      {"both at the target: nothing is selected", 420, 420, 0, 420, 0},
      {"then the band: 5 K over the colder", 420, 420, 3, 470, 1},
      {"the band holds down to two target offsets below the target", 371, 420, 3, 470, 1},
      {"exactly there too", 370, 420, 3, 470, 1},
      {"store 1 at the target: store 2", 470, 420, 3, 470, 2},
      {"store 1 stays at the target until 2 K below it", 460, 420, 3, 470, 2},
      {"both at the target: the band ends and the last selection stays", 460, 470, 0, 470, 2},
      {"the band again", 420, 420, 3, 470, 1},
      {"below two target offsets it ends", 369, 420, 1, 419, 1},
      {"store 2 too warm to load: store 1 alone, without a choice", 400, 800, 0, 419, 1},
      {"far apart again: the choice starts afresh, the colder store first", 420, 390, 1, 420, 2},
  };
  for (const Schritt& s : schritte) {
    Temperatur(2, s.t1);
    Temperatur(4, s.t2);
    Zyklus();
    EXPECT_EQ(Ls()->modus, s.modus) << s.was;
    EXPECT_EQ(Ls()->zielTemperatur, s.ziel) << s.was;
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], s.geladen) << s.was;
  }
  // A pass with nothing to load ends the choice; the next one starts afresh.
  Temperatur(1, 300);
  Zyklus();
  EXPECT_EQ(Ls()->modus, 0);
  EXPECT_EQ(Ls()->gewaehlt, 0);
  EXPECT_EQ(Ls()->kandidaten, 0);
  EXPECT_EQ(Ls()->zielErreicht, 0);
  Temperatur(1, 800);
  Temperatur(2, 400);
  Temperatur(4, 410);
  Zyklus();
  EXPECT_EQ(Ls()->modus, 3);
  EXPECT_EQ(Ls()->zielTemperatur, 450);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 1);
}

TEST_F(SolarLadesteuerungTest, InFahrenheitTheBuiltInDifferencesAreFahrenheitDegrees) {
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  // Spread loading on at 90.0 degF of difference, off 3.6 degF lower.
  ZweiSpeicher(1, 2);
  ASSERT_EQ(env->temperaturEinheit, 1u);
  Values_SetRawById(ValueId_Solar_Spreizladung_dTDifferenz_R, 900);
  Values_SetRawById(ValueId_Solar_OSpreizladung, 1);
  TemperaturF(2, 860);
  TemperaturF(4, 860);
  for (const auto& [kollektor, geladen] :
       {std::pair{1759, 1}, std::pair{1760, 3}, std::pair{1725, 3}, std::pair{1724, 1}}) {
    TemperaturF(1, kollektor);
    Zyklus();
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], geladen) << kollektor;
  }
  Values_SetRawById(ValueId_Solar_OSpreizladung, 0);

  // The sequencing pause starts again on a collector rise of 3.6 degF.
  Values_SetRawById(ValueId_Solar_Umwaelzzeit, 1);
  Values_SetRawById(ValueId_Solar_Pendelpause, 1);
  TemperaturF(1, 1040);
  TemperaturF(2, 1070);  // loadable, not requested
  Zyklus(61);
  ASSERT_EQ(Ls()->pendelZustand, 2);
  TemperaturF(1, 1075);
  Zyklus();
  EXPECT_GT(Ls()->pendelTimer, 1);
  TemperaturF(1, 1076);
  Zyklus();
  EXPECT_EQ(Ls()->pendelZustand, 2);
  EXPECT_EQ(Ls()->pendelTimer, 1);

  // Without parallel loading: a band below 3.6 degF, the target 9.0 degF above the colder.
  Solar_LoescheRecords();
  Konfiguriere(10303);
  for (int n = 1; n <= 3; ++n) {
    SpA(n)->tMin = 0;
    SpA(n)->Vorrang = 1;
    SpA(n)->Tsoll_F = 2000;
  }
  SpA(3)->Aktiviert_Modus = 0;
  TemperaturF(1, 1760);
  TemperaturF(2, 1000);
  TemperaturF(4, 1035);
  Zyklus();
  EXPECT_EQ(Ls()->modus, 3);
  EXPECT_EQ(Ls()->zielTemperatur, 1090);
}

TEST_F(SolarLadesteuerungTest, PumpDelayIsKeptWhole) {
  ZweiSpeicher(1, 1);
  Temperatur(1, 800);
  Temperatur(2, 300);
  Temperatur(4, 300);
  Values_SetRawById(ValueId_Solar_OPumpenverzoegerung, 0);
  Zyklus();
  EXPECT_EQ(Ls()->verzoegert[0], 3);  // at once without the option

  Solar_LoescheRecords();
  Values_SetRawById(ValueId_Solar_OPumpenverzoegerung, 1);
  struct Fall {
    int verzoegerung;
  } faelle[] = {{5}, {600}};
  for (const Fall& f : faelle) {
    Solar_LoescheRecords();
    ZweiSpeicher(1, 1);
    Values_SetRawById(ValueId_Solar_Pumpenverzoegerung, f.verzoegerung);
    Zyklus(f.verzoegerung);
    EXPECT_EQ(Ls()->pumpenverzoegerung, f.verzoegerung);
    EXPECT_EQ(Ls()->verzoegert[0], 0) << f.verzoegerung;
    Zyklus();
    EXPECT_EQ(Ls()->verzoegert[0], 3) << f.verzoegerung;
  }
  // After a while without demand, a demand that goes during the delay and
  // comes back waits the whole delay again; a demand that ends ends at once.
  Solar_LoescheRecords();
  ZweiSpeicher(1, 1);
  Values_SetRawById(ValueId_Solar_Pumpenverzoegerung, 5);
  Temperatur(1, 200);
  Zyklus(10);
  Temperatur(1, 800);
  Zyklus(3);
  EXPECT_EQ(Ls()->verzoegert[0], 0);
  Temperatur(1, 200);
  Zyklus();
  Temperatur(1, 800);
  Zyklus(5);
  EXPECT_EQ(Ls()->verzoegert[0], 0);
  Zyklus();
  EXPECT_EQ(Ls()->verzoegert[0], 3);
  Temperatur(1, 200);
  Zyklus();
  EXPECT_EQ(Ls()->verzoegert[0], 0);
  // The fifth store waits its delay too.
  Solar_LoescheRecords();
  Konfiguriere(10502);
  for (int n = 1; n <= 5; ++n) {
    SpA(n)->tMin = 0;
    SpA(n)->Aktiviert_Modus = n == 5 ? 1 : 0;
  }
  Temperatur(1, 800);
  Temperatur(SpA(5)->Sensor1_Nr, 300);
  Zyklus(5);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0x10);
  EXPECT_EQ(Ls()->verzoegert[0], 0);
  Zyklus();
  EXPECT_EQ(Ls()->verzoegert[0], 0x10);
}

TEST_F(SolarBloecke, HolidayCoolingIsChosenAtTheRebuildAndTakesOverWhenNothingIsLoadable) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 2);
  Konfiguriere(10202);
  SolarAustausch* x = Solar_GetAustausch(env);
  ASSERT_EQ(x->kuehlung, Solar_GetUrlaubKuehlungRecord());
  // The days run out: the record stays until the next rebuild.
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
  EXPECT_EQ(x->kuehlung, Solar_GetUrlaubKuehlungRecord());

  SolarKuehlungDaten* k = Solar_GetUrlaubKuehlungRecord();
  // Each choice counts for the collector only where it is the collector's candidate.
  k->kandidat1[0] = 0x01;
  k->kandidat2[0] = 0x02;
  k->kandidatSpeicher[0] = 0x01;
  k->gewaehlt1 = 0x05;
  k->gewaehlt2 = 0x03;
  k->gewaehltSpeicher = 0x01;
  // Both stores at their maximum: the cooling's choice becomes loadable.
  Temperatur(1, 1000);
  Temperatur(2, 650);
  Temperatur(4, 650);
  Zyklus();
  EXPECT_EQ(Sp()->ueberTmax & 3, 3);
  EXPECT_EQ(Lf()->kollektor[0].kuehlung, 0x02);
  EXPECT_EQ(Lf()->kollektor[0].ladbar, 0x03);
  EXPECT_EQ(Lf()->kuehlung, 0x02);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0x03);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_C1], 0x02);  // the part of the load the cooling forces
  EXPECT_EQ(Ls()->summe[SOLAR_LS_C4], 0x02);
  // The cooling unit runs between the loading release and the loading
  // control and chooses afresh in every pass: with the days run out the
  // holiday cooling is inactive, so no store cooling reaches the function
  // masks (Solar_WfTypen_test drives store cooling through them).
  EXPECT_EQ(k->gewaehltSpeicher, 0);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_F1], 0);
  EXPECT_EQ(Ls()->summe[SOLAR_LS_ALLE_FUNKTIONEN], 0);

  // With a store that can take heat, the cooling does not take over.
  Temperatur(4, 400);
  Zyklus();
  EXPECT_EQ(Lf()->kuehlung, 0);
  EXPECT_EQ(Lf()->ladbar, 0x02);

  // The next rebuild without holiday days drops the holiday cooling.
  Konfiguriere(10202);
  EXPECT_EQ(x->kuehlung, Solar_GetBereitschaftRecord());
}

// The requests of the optional functions in the masks of a collector: the
// loading control alone, on records set by hand. Collector 1 may use stores 1
// and 2, both at 30.0 degC.
struct SolarFunktionsanfragen : SolarBloecke {
  void SetUp() override {
    SolarBloecke::SetUp();
    Konfiguriere(10202);
    Temperatur(1, 200);
    Temperatur(2, 300);
    Temperatur(4, 300);
    Zyklus();
  }
  // Collector c loads store 2.
  static void Laedt(int c) {
    Lf()->kollektor[c].angefordert = 0x02;
    Lf()->kollektor[c].angefordertLadbar = 0x02;
    Lf()->ladbar |= 0x02;
    Lf()->angefordertLadbar |= 0x02;
  }
  static void Bypass(bool pumpe, bool ventil) {
    SolarBypassDaten* b = Solar_GetBypassRecord();
    b->kollektoren = 0x01;
    b->ladbar[0] = 0x1F;
    b->pumpeFunktion[0] = pumpe ? solartest::F(9, 1) : 0;
    b->ventilFunktion[0] = ventil ? solartest::F(10, 1) : 0;
  }
  static void DrainBack() {
    Solar_GetDrainBackRecord()->vorhanden = 255;
    Solar_GetDrainBackRecord()->fuellen = 0x01;
  }
  static void Roehren() {
    Solar_GetRoehrenkollektorRecord()->kollektoren = 0x01;
    Solar_GetRoehrenkollektorRecord()->lauf = 0x01;
  }
  static void KtBypass() {
    Solar_GetKtBypassRecord()->kollektoren = 0x01;
    Solar_GetKtBypassRecord()->freigegeben = 0x01;
  }
};

TEST_F(SolarFunktionsanfragen, EachFunctionRequestInTheStagesItMayUse) {
  struct Erwartet {
    int maske;
    uint8_t wert;
  };
  struct Fall {
    const char* was;
    void (*stelle)();
    std::vector<Erwartet> erwartet;
  };
  const Fall faelle[] = {
      {"store cooling: only the collector's candidates",
       [] {
         Solar_GetBereitschaftRecord()->gewaehltSpeicher = 0x03;
         Solar_GetBereitschaftRecord()->kandidatSpeicher[0] = 0x01;
       },
       {{SOLAR_LS_F1, 0x01}, {SOLAR_LS_F4, 0x01}}},
      {"frost protection covering the collector without circulating",
       [] {
         Solar_GetFrostschutzRecord()->kollektoren = 0x01;
         Solar_GetFrostschutzRecord()->umwaelzen[0] = 0x02;
       },
       {{SOLAR_LS_F1, 0}}},
      {"frost protection circulating",
       [] {
         Solar_GetFrostschutzRecord()->kollektoren = 0x01;
         Solar_GetFrostschutzRecord()->umwaelzend = 0x01;
         Solar_GetFrostschutzRecord()->umwaelzen[0] = 0x02;
       },
       {{SOLAR_LS_F1, 0x02}, {SOLAR_LS_ALLE_FUNKTIONEN, 0x02}}},
      {"drainback filling: the lowest free store in every stage",
       [] { DrainBack(); },
       {{SOLAR_LS_F1, 0x01}, {SOLAR_LS_F2, 0x01}, {SOLAR_LS_F3, 0x01}, {SOLAR_LS_F4, 0x01}}},
      {"drainback's drain pulse",
       [] {
         Solar_GetDrainBackRecord()->vorhanden = 255;
         Solar_GetDrainBackRecord()->drainPuls = 0x01;
       },
       {{SOLAR_LS_F1, 0x01}}},
      {"drainback while the collector loads: its load", [] { DrainBack(); Laedt(0); }, {{SOLAR_LS_F1, 0x02}}},
      {"frost protection circulating into the fifth store: no place beyond it",
       [] {
         Solar_GetFrostschutzRecord()->kollektoren = 0x01;
         Solar_GetFrostschutzRecord()->umwaelzend = 0x01;
         Solar_GetFrostschutzRecord()->umwaelzen[0] = 0xF0;
       },
       {{SOLAR_LS_F1, 0x10}, {SOLAR_LS_F4, 0x10}, {SOLAR_LS_ALLE_FUNKTIONEN, 0x10}}},
      {"store cooling of the fifth store",
       [] {
         Solar_GetBereitschaftRecord()->gewaehltSpeicher = 0x10;
         Solar_GetBereitschaftRecord()->kandidatSpeicher[0] = 0x10;
       },
       {{SOLAR_LS_F1, 0x10}, {SOLAR_LS_F4, 0x10}}},
      {"drainback beside a frost circulation: both",
       [] {
         DrainBack();
         Solar_GetFrostschutzRecord()->kollektoren = 0x01;
         Solar_GetFrostschutzRecord()->umwaelzend = 0x01;
         Solar_GetFrostschutzRecord()->umwaelzen[0] = 0x02;
       },
       {{SOLAR_LS_F1, 0x03}, {SOLAR_LS_ALLE_FUNKTIONEN, 0x03}}},
      {"drainback behind a bypass pump", [] { DrainBack(); Bypass(true, false); },
       {{SOLAR_LS_F2, 0}, {SOLAR_LS_F3, 0x01}}},
      {"drainback behind a bypass valve", [] { DrainBack(); Bypass(false, true); },
       {{SOLAR_LS_F2, 0x01}, {SOLAR_LS_F3, 0}}},
      {"drainback while the collector loads behind a bypass that keeps its load out of stage 2: the load itself",
       [] {
         DrainBack();
         Laedt(0);
         Bypass(true, false);
         Solar_GetBypassRecord()->ladbar[0] = 0x01;
       },
       {{SOLAR_LS_L2, 0}, {SOLAR_LS_F1, 0x02}, {SOLAR_LS_F2, 0}, {SOLAR_LS_F3, 0x02}, {SOLAR_LS_F4, 0x02}}},
      {"drainback behind a bypass pump and valve: the pump decides", [] { DrainBack(); Bypass(true, true); },
       {{SOLAR_LS_F2, 0}, {SOLAR_LS_F3, 0x01}}},
      {"drainback into a store with an exchanger", [] { DrainBack(); Solar_GetExtWtRecord()->vorhanden = 0x01; },
       {{SOLAR_LS_F1, 0x01}, {SOLAR_LS_F4, 0}}},
      {"irradiation bypass: the lowest free store", [] { KtBypass(); },
       {{SOLAR_LS_R1, 0x01}, {SOLAR_LS_ALLE_FUNKTIONEN, 0x01}}},
      {"irradiation bypass with its option: not into a full store",
       [] {
         KtBypass();
         Solar_GetKtBypassRecord()->oSpMaxAus = 0x01;
         Sp()->ueberTmax = 0x01;
       },
       {{SOLAR_LS_R1, 0x02}}},
      {"irradiation bypass: into another collector's load", [] { KtBypass(); Laedt(1); }, {{SOLAR_LS_R1, 0x02}}},
      {"irradiation bypass of a collector that loads itself", [] { KtBypass(); Laedt(0); }, {{SOLAR_LS_R1, 0}}},
      {"tube collector's run: the coldest store",
       [] { Roehren(); },
       {{SOLAR_LS_R1, 0x01}, {SOLAR_LS_R2, 0x01}, {SOLAR_LS_R3, 0x01}, {SOLAR_LS_R4, 0x01}}},
      {"tube collector's run behind a bypass pump", [] { Roehren(); Bypass(true, false); },
       {{SOLAR_LS_R1, 0x01}, {SOLAR_LS_R2, 0}}},
      {"tube collector's run behind a bypass valve", [] { Roehren(); Bypass(false, true); },
       {{SOLAR_LS_R2, 0x01}, {SOLAR_LS_R3, 0}}},
      {"tube collector's run into a store with an exchanger",
       [] { Roehren(); Solar_GetExtWtRecord()->vorhanden = 0x01; },
       {{SOLAR_LS_R3, 0x01}, {SOLAR_LS_R4, 0}}},
  };
  const SolarSpeicher speicher = *Sp();
  for (const Fall& f : faelle) {
    Solar_LoescheRecords();
    *Sp() = speicher;
    for (SolarFreigabeKollektor& k : Lf()->kollektor) k.m0 = k.m1 = k.m2 = 0xFC;
    f.stelle();
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADESTEUERUNG, 0);
    for (const Erwartet& e : f.erwartet) EXPECT_EQ(Ls()->kollektor[0].masken[e.maske], e.wert) << f.was << " " << e.maske;
  }
}

// The pause speed and its summary follow the option from pass to pass.
TEST_F(SolarFunktionsanfragen, ThePauseSpeedFollowsItsOptionFromPassToPass) {
  for (const int option : {1, 0, 1}) {
    SCOPED_TRACE(option);
    Values_SetRawById(ValueId_Solar_OPausendrehzahl, option);
    for (SolarFreigabeKollektor& k : Lf()->kollektor) k.m0 = k.m1 = k.m2 = 0xFC;
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADESTEUERUNG, 0);
    EXPECT_EQ(Ls()->kollektor[0].pausenDrehzahl, option != 0 ? 0x03 : 0);
    EXPECT_EQ(Ls()->summePausenDrehzahl, option != 0 ? 0x03 : 0);
  }
}

// A bypass pump keeps the second stage of its own collector's load to the
// stores it releases, the first collector's and the last one's alike.
TEST_F(SolarFunktionsanfragen, ABypassLimitsTheLoadOfItsOwnCollector) {
  Konfiguriere(30202);
  for (int n = 1; n <= 8; ++n) Temperatur(n, 300);
  for (int c = 1; c <= 3; ++c) Temperatur(Solar_Kol_TeilA(Solar_GetKollektor(c))->Sensor1_Nr, 200);
  Zyklus();
  const SolarSpeicher speicher = *Sp();
  for (int c : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "collector " << c + 1);
    Solar_LoescheRecords();
    *Sp() = speicher;
    for (SolarFreigabeKollektor& k : Lf()->kollektor) k.m0 = k.m1 = k.m2 = 0xFC;
    Laedt(c);
    SolarBypassDaten* b = Solar_GetBypassRecord();
    b->kollektoren = static_cast<uint8_t>(1u << c);
    b->ladbar[c] = 0x01;
    b->pumpeFunktion[c] = solartest::F(9, 1);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADESTEUERUNG, 0);
    EXPECT_EQ(Ls()->kollektor[c].masken[SOLAR_LS_L1], 0x02);
    EXPECT_EQ(Ls()->kollektor[c].masken[SOLAR_LS_L2], 0);
  }
}

// The sequencing pause starts for whichever collector alone loads whichever
// store, with no bypass in the way: every collector's own load counts.
TEST_F(SolarFunktionsanfragen, EachCollectorsLoadOfEachStoreStartsTheSequencingPause) {
  Values_SetRawById(ValueId_Solar_Umwaelzzeit, 1);
  Values_SetRawById(ValueId_Solar_Pendelpause, 1);
  const SolarSpeicher speicher = *Sp();
  for (int c = 0; c < 3; ++c) {
    for (int s = 0; s < 5; ++s) {
      SCOPED_TRACE(testing::Message() << "collector " << c + 1 << " store " << s + 1);
      Solar_LoescheRecords();
      *Sp() = speicher;
      // Every other store is loadable at a higher priority but not requested.
      for (int i = 0; i < 5; ++i) Sp()->vorrang[i] = i == s ? 2 : 1;
      const uint8_t bit = static_cast<uint8_t>(1u << s);
      Lf()->ladbar = 0x1F;
      Lf()->angefordertLadbar = bit;
      Lf()->kollektor[c].angefordert = bit;
      Lf()->kollektor[c].angefordertLadbar = bit;
      Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADESTEUERUNG, 0);
      EXPECT_EQ(Ls()->kollektorenMitSpeicher, 1u << c);
      EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], bit);
      EXPECT_EQ(Ls()->pendelZustand, 1);
    }
  }
}

// The loading control alone on records set by hand, with three collectors
// and two stores: what one collector's own records decide, for each of them.
struct SolarDreiKollektoren : SolarBloecke {
  void SetUp() override {
    SolarBloecke::SetUp();
    Konfiguriere(30202);
    for (int n = 1; n <= 8; ++n) Temperatur(n, 300);
    for (int c = 1; c <= 3; ++c) Temperatur(Sensor(c), 200);
    Zyklus();
    kollektoren = *Kol();
    speicher = *Sp();
  }
  static int Sensor(int c) { return Solar_Kol_TeilA(Solar_GetKollektor(c))->Sensor1_Nr; }
  // Only collector c requests the stores given; store 1 has the first priority.
  void NurKollektor(int c, uint8_t angefordert) {
    Solar_LoescheRecords();
    *Kol() = kollektoren;
    *Sp() = speicher;
    Sp()->vorrang[0] = 1;
    for (int s = 1; s < 5; ++s) Sp()->vorrang[s] = 2;
    Lf()->ladbar = 0x1F;
    Lf()->angefordertLadbar = angefordert;
    Lf()->kollektor[c].angefordert = angefordert;
    Lf()->kollektor[c].angefordertLadbar = angefordert;
  }
  void Steuerung(int n = 1) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADESTEUERUNG, 0);
  }
  SolarKollektoren kollektoren{};
  SolarSpeicher speicher{};
};

// During the sequencing pause a rise of the collector that loads starts the
// pause again, whichever collector it is.
TEST_F(SolarDreiKollektoren, TheRiseOfEachLoadingCollectorStartsThePauseAgain) {
  Values_SetRawById(ValueId_Solar_Umwaelzzeit, 1);
  Values_SetRawById(ValueId_Solar_Pendelpause, 1);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(testing::Message() << "collector " << c + 1);
    for (int k = 1; k <= 3; ++k) Temperatur(Sensor(k), 600);
    NurKollektor(c, 0x02);
    Steuerung(61);
    ASSERT_EQ(Ls()->pendelZustand, 2);
    ASSERT_EQ(Ls()->kollektorenMitSpeicher, 1u << c);
    EXPECT_EQ(Ls()->pendelKollektorTemperatur[c], 600);
    Temperatur(Sensor(c + 1), 619);
    Steuerung();
    EXPECT_EQ(Ls()->pendelTimer, 2);
    Temperatur(Sensor(c + 1), 620);
    Steuerung();
    EXPECT_EQ(Ls()->pendelZustand, 2);
    EXPECT_EQ(Ls()->pendelTimer, 1);
  }
}

// Spread loading follows the differences of the collector that requests,
// up to the fifth store.
TEST_F(SolarDreiKollektoren, EachCollectorsOwnSpreadOpensSpreadLoading) {
  Values_SetRawById(ValueId_Solar_OSpreizladung, 1);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(testing::Message() << "collector " << c + 1);
    NurKollektor(c, 0x11);
    for (int s = 0; s < 5; ++s) Sp()->kollektor[c].differenz[s] = 500;
    Steuerung();
    EXPECT_EQ(Ls()->kollektor[c].spreizung, 0x1F);
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0x11);
    // Only the first store's difference is wide: it meets the selection.
    NurKollektor(c, 0x11);
    Sp()->kollektor[c].differenz[0] = 500;
    Steuerung();
    EXPECT_EQ(Ls()->kollektor[c].spreizung, 0x01);
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0x11);
    // Below the difference: the first priority alone.
    NurKollektor(c, 0x11);
    for (int s = 0; s < 5; ++s) Sp()->kollektor[c].differenz[s] = 499;
    Steuerung();
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0x01);
  }
}

// Each collector's stage 4 for a store behind an exchanger: the fifth store
// loads while its primary side is warm and runs on after its load ends.
TEST_F(SolarDreiKollektoren, EachCollectorsExchangerRunsOnForTheFifthStore) {
  env->zykluszeit = 1;
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(testing::Message() << "collector " << c + 1);
    NurKollektor(c, 0x10);
    Lf()->ladbar = 0x10;
    SolarExtWtDaten* ext = Solar_GetExtWtRecord();
    ext->vorhanden = 0x10;
    ext->primaerWarm = 0x10;
    ext->nachlauf[4] = 2;
    Steuerung();
    EXPECT_EQ(Ls()->kollektor[c].masken[SOLAR_LS_L4], 0x10);
    EXPECT_EQ(Ls()->kollektor[c].extWtZustand[4], 1);
    // The load ends: the pass it ends in and two seconds more.
    Lf()->kollektor[c].angefordert = 0;
    for (int pass = 0; pass < 3; ++pass) {
      Steuerung();
      EXPECT_EQ(Ls()->kollektor[c].masken[SOLAR_LS_L1], 0) << pass;
      EXPECT_EQ(Ls()->kollektor[c].masken[SOLAR_LS_L4], 0x10) << pass;
    }
    Steuerung();
    EXPECT_EQ(Ls()->kollektor[c].masken[SOLAR_LS_L4], 0);
    EXPECT_EQ(Ls()->kollektor[c].extWtZustand[4], 0);
  }
}

// The exchangers' frost protection of the fifth instance: with no load the
// hottest of its frozen stores circulates, by the store order.
TEST_F(SolarDreiKollektoren, TheFifthExchangersFrostCirculatesItsHottestStore) {
  struct Fall {
    uint8_t reihenfolge[5];
    uint8_t umwaelzen;
  } faelle[] = {{{5, 4, 3, 2, 1}, 0x10}, {{1, 2, 3, 4, 5}, 0x08}, {{1, 2, 3, 5, 4}, 0x10}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(int{f.reihenfolge[0]});
    NurKollektor(0, 0);
    for (int s = 0; s < 5; ++s) Sp()->reihenfolge[s] = f.reihenfolge[s];
    SolarExtWtDaten* ext = Solar_GetExtWtRecord();
    ext->vorhanden = 0x18;
    ext->speicherMaske[4] = 0x18;
    ext->primaerFrost = 0x18;
    Steuerung();
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Ls()->kollektor[c].masken[SOLAR_LS_F4], f.umwaelzen) << c;
    EXPECT_EQ(Ls()->summe[SOLAR_LS_ALLE_FUNKTIONEN], f.umwaelzen);
  }
}

// The whole group with three collectors: the release and the loading of
// whichever collector alone is hot, and the blocking of its own reading.
TEST_F(SolarDreiKollektoren, EachCollectorAloneIsReleasedAndLoadsAndIsBlockedByItsOwnReading) {
  for (int n = 1; n <= 2; ++n) SpA(n)->tMin = 0;
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(testing::Message() << "collector " << c + 1);
    Solar_LoescheRecords();
    for (int k = 1; k <= 3; ++k) Temperatur(Sensor(k), k == c + 1 ? 800 : 200);
    Zyklus(2);
    const uint8_t kollektor = static_cast<uint8_t>(1u << c);
    EXPECT_EQ(Lf()->kollektor[c].angefordert, 0x03);
    EXPECT_EQ(Lf()->kollektor[c].ladbar, 0x03);
    EXPECT_EQ(Lf()->kollektorenAngefordert, kollektor);
    EXPECT_EQ(Lf()->angefordertLadbar, 0x03);
    EXPECT_EQ(Ls()->kollektorenMitSpeicher, kollektor);
    EXPECT_EQ(Ls()->kollektor[c].masken[SOLAR_LS_L1], Ls()->summe[SOLAR_LS_L1]);
    EXPECT_NE(Ls()->summe[SOLAR_LS_L1], 0);
    // Its reading invalid: only its own pairs are blocked.
    Temperatur(Sensor(c + 1), 800, 0);
    Zyklus();
    EXPECT_EQ(Lf()->kollektor[c].m0, 0xFF);
    EXPECT_EQ(Lf()->kollektor[c].angefordert, 0);
    EXPECT_EQ(Lf()->kollektor[(c + 1) % 3].m0 & 0x03, 0);
    EXPECT_EQ(Lf()->ohneSpeicherM0, kollektor | 0xF8);
    EXPECT_EQ(Ls()->summe[SOLAR_LS_L1], 0);
  }
}

// With no store loadable by any collector the cooling takes over for each
// collector alone: its own choices become its loadable stores.
TEST_F(SolarDreiKollektoren, WithNothingLoadableEachCollectorTakesItsOwnCoolingChoice) {
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(testing::Message() << "collector " << c + 1);
    Solar_LoescheRecords();
    *Kol() = kollektoren;
    *Sp() = speicher;
    Sp()->ueberTmax = 0x1F;
    SolarKuehlungDaten* k = Solar_GetAustausch(env)->kuehlung;
    ASSERT_NE(k, nullptr);
    *k = SolarKuehlungDaten{};
    k->kandidat1[c] = 0x01;
    k->kandidat2[c] = 0x02;
    k->gewaehlt1 = 0x01;
    k->gewaehlt2 = 0x02;
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_LADEFREIGABE, 0);
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(Lf()->kollektor[n].kuehlung, n == c ? 0x02 : 0) << n;
      EXPECT_EQ(Lf()->kollektor[n].ladbar, n == c ? 0x03 : 0) << n;
    }
    EXPECT_EQ(Lf()->kuehlung, 0x02);
    EXPECT_EQ(Lf()->ladbar, 0x03);
  }
}

// The standby cooling takes each store's priority from that store's own
// setting; a negative one counts as none.
TEST_F(SolarBloecke, TheStandbyCoolingTakesEachStoresOwnPriority) {
  const BlockKontext k = NeueBereitschaft();
  ASSERT_GE(k.objekt, 1);
  Solar_WfBereitschaftTeilA* a = Solar_WfBereitschaft_TeilA(Solar_WfBereitschaft_DescriptorOf(1));
  ASSERT_NE(a, nullptr);
  a->Vorrang1 = 3;
  a->Vorrang2 = 1;
  a->Vorrang3 = 4;
  a->Vorrang4 = 5;
  a->Vorrang5 = 2;
  SolarKuehlungParameter p{};
  Solar_WfBereitschaft_Benutzer.ladeParameter(env, &k, &p);
  EXPECT_EQ(std::vector<int>(p.vorrang, p.vorrang + 5), (std::vector<int>{3, 1, 4, 5, 2}));
  a->Vorrang3 = -1;
  Solar_WfBereitschaft_Benutzer.ladeParameter(env, &k, &p);
  EXPECT_EQ(p.vorrang[2], 0);
}

}  // namespace
