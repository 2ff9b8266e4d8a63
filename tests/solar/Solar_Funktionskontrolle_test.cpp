// The solar function monitoring: each check's present flag, latch, reset and
// new message, driven through the monitoring class with readings at the
// controller's inputs and the loading control's masks set by hand.
#include <gtest/gtest.h>

#include <string>

#include "Persistents_Store.h"
#include "Values_Access.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Meldungen.h"
#include "regelung/Regelung_Zyklus.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"

namespace {

using solartest::SolarFixture;

struct SolarKontrolle : SolarFixture {
  void SetUp() override {
    SolarFixture::SetUp();
    Konfiguriere(10202);  // collector on S1, stores on S2 and S4
    Temperatur(1, 300);
    Temperatur(2, 300);
    Temperatur(4, 300);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);  // the records learn their sensors
    *Solar_GetLadesteuerungRecord() = SolarLadesteuerung{};
  }
  // A start of the pump: the collector at 50.0 C loads nothing for two passes,
  // then store 1, and rises by anstieg tenths of a kelvin over zyklen passes.
  void PumpeLaeuft(int zyklen, int anstieg) {
    SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
    ls->kollektorenMitSpeicher = 0;
    Temperatur(1, 500);
    Pruefe(2);
    ls->kollektorenMitSpeicher = 0x01;
    Pruefe();
    Temperatur(1, 500 + anstieg);
    Pruefe(zyklen);
  }
  // Passes of the monitoring alone.
  void Pruefe(int n = 1) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_FUNKTIONSKONTROLLE, 0);
  }
  static ValueId Id(const std::string& name) { return Values_FindIdByName(("Solar_Funktionskontrolle_" + name).c_str()); }
  static int32_t Wert(const std::string& name) { return Values_GetById(Id(name)); }
  static void Setze(const std::string& name, int32_t v) { Values_SetRawById(Id(name), v); }
  // Present, latch and new message of a check as three digits.
  static int Zustand(const std::string& pruefung) {
    return Wert(pruefung + "_Basis_MeldungVorhanden") * 100 + Wert(pruefung + "_Basis_MerkerVorhanden") * 10 +
           Wert(pruefung + "_Basis_NeueMeldungVorhanden");
  }
  static void Ruecksetzen(const std::string& pruefung) { Setze(pruefung + "_Basis_Ruecksetzen", 1); }
  static uint8_t* Masken(int c) { return Solar_GetLadesteuerungRecord()->kollektor[c].masken; }
  // A reading in tenths of a degree Fahrenheit, for the passes in that unit.
  static void TemperaturF(int n, int fahrenheit) {
    SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(n)));
    live->Wert_F = static_cast<int16_t>(fahrenheit);
    live->Status = 7;
  }
  static SolarKontrolleDaten* D() { return Solar_GetKontrolleRecord(); }
  // The temperature unit, as the set-up takes it from the selector.
  void Einheit(int fahrenheit) {
    if (env->temperaturEinheit == static_cast<uint32_t>(fahrenheit)) return;
    Values_SetRawById(ValueId_TemperatureHysteresisSelector, fahrenheit);
    Konfiguriere(10202);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_KOLLEKTOREN, 0);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_SPEICHER, 0);
  }
};

TEST_F(SolarKontrolle, InterruptionLatchesUntilResetAndReachesTheErrorMask) {
  Temperatur(1, 8888, 3);  // the collector sensor is open
  Pruefe();
  EXPECT_EQ(Zustand("Unterbrechung"), 111);
  EXPECT_EQ(Wert("Unterbrechung_Basis_ZuSenden"), 255);
  EXPECT_EQ(Wert("Unterbrechung_SensorFehlerNr"), 1);
  EXPECT_EQ(Wert("Unterbrechung_Basis_Fehlercode"), 1);
  Setze("Unterbrechung_Basis_ZuSenden", 0);  // a peer on the bus took it
  Pruefe();
  EXPECT_EQ(Zustand("Unterbrechung"), 110);
  EXPECT_EQ(Wert("Unterbrechung_Basis_ZuSenden"), 0);

  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  Regelung_Meldungen(env);
  EXPECT_NE(Values_GetById(ValueId_Error_AktuelleFehlerMaske) & 0x01, 0);

  // A reset while the sensor is still open keeps the latch.
  Ruecksetzen("Unterbrechung");
  Pruefe();
  EXPECT_EQ(Zustand("Unterbrechung"), 110);
  EXPECT_EQ(Wert("Unterbrechung_Basis_Ruecksetzen"), 0);
  // Repaired: present goes, the latch and the number stay until reset.
  Temperatur(1, 300);
  Pruefe();
  EXPECT_EQ(Zustand("Unterbrechung"), 10);
  EXPECT_EQ(Wert("Unterbrechung_SensorFehlerNr"), 1);
  Regelung_Meldungen(env);
  EXPECT_EQ(Values_GetById(ValueId_Error_AktuelleFehlerMaske) & 0x01, 0);
  EXPECT_NE(Values_GetById(ValueId_Error_UnquittierteFehlerMaske) & 0x01, 0);
  Ruecksetzen("Unterbrechung");
  Pruefe();
  EXPECT_EQ(Zustand("Unterbrechung"), 0);
  EXPECT_EQ(Wert("Unterbrechung_SensorFehlerNr"), 0);
}

TEST_F(SolarKontrolle, ASensorOnlyANewFunctionUsesRaisesNothingUntilTheFunctionIsConfirmed) {
  const int objekt = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_BYPASS, 1);
  ASSERT_GE(objekt, 1);
  Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1))->Sensor1_Nr = 3;
  Konfiguriere(10202);
  uint16_t funktion = 0, maske = 0;
  ASSERT_NE(Tcc_GetEingangsFunktion(env, 3, &funktion, &maske, 0), 0);  // bound while still new
  Temperatur(3, 8888, 3);
  Pruefe();
  EXPECT_EQ(Zustand("Unterbrechung"), 0);
  Solar_WfTeilA* p = Solar_WfParameter(objekt);
  p->Optionen = static_cast<uint8_t>(p->Optionen & ~Solar_Wf_NeueFunktion_Bit);
  Konfiguriere(10202);
  Pruefe();
  EXPECT_EQ(Wert("Unterbrechung_SensorFehlerNr"), 3);
}

// A new function in the group's first object shares its sensor with a
// confirmed function after it (chosen in the new function's menu): the sensor
// is still checked for both faults.
TEST_F(SolarKontrolle, ASensorANewFunctionSharesWithAConfirmedOneIsChecked) {
  const int neu = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_BYPASS, 1);
  const int bestaetigt = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_EXTWT, 1);
  ASSERT_GE(neu, 1);
  ASSERT_GT(bestaetigt, neu);
  Solar_WfTeilA* p = Solar_WfParameter(bestaetigt);
  p->Optionen = static_cast<uint8_t>(p->Optionen & ~Solar_Wf_NeueFunktion_Bit);
  Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1))->Sensor1_Nr = 3;
  Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1))->Sensor1_Nr = 3;
  Konfiguriere(10202);
  uint16_t funktion = 0;
  BlockKontext erster{};
  ASSERT_NE(Tcc_GetEingangsFunktionUndBlock(env, 3, 0, &funktion, &erster, 0), 0);
  ASSERT_EQ(erster.objekt, neu);  // the new function is bound first
  ASSERT_NE(Tcc_GetEingangsFunktionUndBlock(env, 3, 0, &funktion, nullptr, 1), 0);
  struct Fall {
    const char* pruefung;
    int16_t wert;
  } faelle[] = {{"Unterbrechung", 8888}, {"Kurzschluss", -8888}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.pruefung);
    const std::string pr = f.pruefung;
    Temperatur(3, f.wert, 3);
    Pruefe();
    EXPECT_EQ(Zustand(pr), 111);
    EXPECT_EQ(Wert(pr + "_SensorFehlerNr"), 3);
    Temperatur(3, 300);
    Ruecksetzen(pr);
    Pruefe();
    EXPECT_EQ(Zustand(pr), 0);
  }
}

TEST_F(SolarKontrolle, AShortCircuitIsNoInterruption) {
  Temperatur(2, -8888, 3);
  Setze("Kurzschluss_Basis_Aktiviert", 0);
  Pruefe();
  EXPECT_EQ(Zustand("Kurzschluss"), 0);
  EXPECT_EQ(Zustand("Unterbrechung"), 0);
  Setze("Kurzschluss_Basis_Aktiviert", 1);
  Pruefe();
  EXPECT_EQ(Zustand("Kurzschluss"), 111);
  EXPECT_EQ(Wert("Kurzschluss_SensorFehlerNr"), 2);
  // Repaired: the number stays until the reset clears it.
  Temperatur(2, 300);
  Pruefe();
  EXPECT_EQ(Zustand("Kurzschluss"), 10);
  EXPECT_EQ(Wert("Kurzschluss_SensorFehlerNr"), 2);
  Ruecksetzen("Kurzschluss");
  Pruefe();
  EXPECT_EQ(Zustand("Kurzschluss"), 0);
  EXPECT_EQ(Wert("Kurzschluss_SensorFehlerNr"), 0);
}

// Input 1, the lowest number, raises either check with its number.
TEST_F(SolarKontrolle, TheFirstInputRaisesEitherSensorCheck) {
  struct Fall {
    const char* pruefung;
    int16_t wert;
  } faelle[] = {{"Kurzschluss", -8888}, {"Unterbrechung", 8888}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.pruefung);
    const std::string p = f.pruefung;
    Temperatur(1, f.wert, 3);
    Pruefe();
    EXPECT_EQ(Zustand(p), 111);
    EXPECT_EQ(Wert(p + "_SensorFehlerNr"), 1);
    Temperatur(1, 300);
    Ruecksetzen(p);
    Pruefe();
    EXPECT_EQ(Zustand(p), 0);
  }
}

// Far below range only a temperature input is short-circuited; a pressure
// input that fails that low is open.
TEST_F(SolarKontrolle, AFaultyPressureInputFarBelowRangeIsAnInterruption) {
  Values_SetRawById(Values_FindIdByName("SensorGrundfosDigital_Regler_S19_Type"), 2);  // a digital pressure sensor
  const int objekt = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_DRUCKUEBERWACHUNG, 1);
  ASSERT_GE(objekt, 1);
  Solar_WfTeilA* p = Solar_WfParameter(objekt);
  p->Optionen = static_cast<uint8_t>(p->Optionen & ~Solar_Wf_NeueFunktion_Bit);
  p->Druckueberwachung_Sensor1_Nr = 19;
  Konfiguriere(10202);
  SensorDruckTeilRam* s = SensorDruck_TeilRam(SensorDruck_GetRecord(19));
  ASSERT_NE(s, nullptr);
  s->Wert_Bar = -8888;
  s->Wert_Psi = -8888;
  s->Status = 3;
  Pruefe();
  EXPECT_EQ(Wert("Unterbrechung_SensorFehlerNr"), 19);
  EXPECT_EQ(Zustand("Kurzschluss"), 0);
}

TEST_F(SolarKontrolle, TheHighestOpenInputIsReportedAndTheLatchedNumberOnlyRises) {
  Temperatur(1, 8888, 3);
  Temperatur(4, 8888, 3);
  Pruefe();
  EXPECT_EQ(Wert("Unterbrechung_SensorFehlerNr"), 4);
  EXPECT_EQ(Wert("Unterbrechung_Status"), 7);
  // Store 2's sensor repaired, the collector's still open: the latched number stays.
  Temperatur(4, 300);
  Pruefe();
  EXPECT_EQ(Zustand("Unterbrechung"), 110);
  EXPECT_EQ(Wert("Unterbrechung_SensorFehlerNr"), 4);
  // With the check switched off an open sensor raises nothing.
  Setze("Unterbrechung_Basis_Aktiviert", 0);
  Ruecksetzen("Unterbrechung");
  Pruefe();
  EXPECT_EQ(Zustand("Unterbrechung"), 0);
  EXPECT_EQ(Wert("Unterbrechung_SensorFehlerNr"), 0);
  EXPECT_EQ(Wert("Unterbrechung_Status"), 5);
  Setze("Unterbrechung_Basis_Aktiviert", 1);
  Temperatur(1, 300);
  Pruefe();
  EXPECT_EQ(Wert("Unterbrechung_Status"), 6);
}

// The status page of the two sensor checks and the difference check: 5
// switched off, 6 on without a message, 7 with one.
TEST_F(SolarKontrolle, TheStatusOfTheSensorAndDifferenceChecks) {
  struct Fall {
    const char* pruefung;
    void (*fehler)(bool);
  } faelle[] = {
      {"Unterbrechung", [](bool an) { Temperatur(1, an ? 8888 : 300, static_cast<int8_t>(an ? 3 : 7)); }},
      {"Kurzschluss", [](bool an) { Temperatur(2, an ? -8888 : 300, static_cast<int8_t>(an ? 3 : 7)); }},
      {"dTZuHoch",
       [](bool an) {
         Temperatur(1, an ? 900 : 300);
         Masken(0)[SOLAR_LS_L1] = an ? 0x01 : 0;
         if (an) D()->dtZaehler[0][0] = 1200;  // the pass that loads 1201 cycles
       }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.pruefung);
    const std::string p = f.pruefung;
    Setze(p + "_Basis_Aktiviert", 0);
    f.fehler(true);
    Pruefe();
    EXPECT_EQ(Wert(p + "_Status"), 5);
    Setze(p + "_Basis_Aktiviert", 1);
    f.fehler(false);
    Pruefe();
    EXPECT_EQ(Wert(p + "_Status"), 6);
    f.fehler(true);
    Pruefe();
    EXPECT_EQ(Wert(p + "_Status"), 7);
    f.fehler(false);
    Ruecksetzen(p);
    Pruefe();
  }
}

TEST_F(SolarKontrolle, DifferenceTooHighSwitchesAtItsThresholdsInBothUnits) {
  Setze("dTZuHoch_Basis_Aktiviert", 1);
  Masken(0)[SOLAR_LS_L1] = 0x01;
  Temperatur(2, 300);
  struct Schritt {
    int einheit, tKol;
    int8_t spStatus;
    bool ruecksetzen;
    uint8_t bit;
    uint16_t zaehler;
  } schritte[] = {
      {0, 799, 7, false, 0, 0},  // 49.9 K
      {0, 800, 7, false, 1, 1},  // 50.0 K
      {0, 781, 7, false, 1, 2},
      {0, 780, 7, false, 0, 0},  // 48.0 K
      {0, 800, 7, false, 1, 1},
      {0, 800, 3, false, 0, 0},  // the store sensor without a valid reading
      {0, 800, 7, false, 1, 1},
      {0, 800, 7, true, 0, 0},   // a reset starts again
      {0, 800, 7, false, 1, 1},
      {0, 700, 7, false, 0, 0},
      // Fahrenheit, store at 86.0 degF: on at 90.0, off at 86.4 degrees of difference
      {1, 1759, 7, false, 0, 0},
      {1, 1760, 7, false, 1, 1},
      {1, 1725, 7, false, 1, 2},
      {1, 1724, 7, false, 0, 0},
  };
  for (const Schritt& s : schritte) {
    Einheit(s.einheit);
    if (s.einheit == 0) Temperatur(1, s.tKol);
    else TemperaturF(1, s.tKol);
    Sensor_TeilRam(Sensor_GetRecord(2))->Status = s.spStatus;
    if (s.ruecksetzen) Ruecksetzen("dTZuHoch");
    Pruefe();
    EXPECT_EQ(D()->dtBit[0] & 1, s.bit) << s.einheit << " " << s.tKol;
    EXPECT_EQ(D()->dtZaehler[0][0], s.zaehler) << s.einheit << " " << s.tKol;
  }
  // The count stops at 30000.
  TemperaturF(1, 1760);
  Pruefe();
  D()->dtZaehler[0][0] = 30000;
  Pruefe();
  EXPECT_EQ(D()->dtZaehler[0][0], 30000);
  EXPECT_EQ(Wert("dTZuHoch_Basis_MeldungVorhanden"), 1);
}

TEST_F(SolarKontrolle, NightCirculationThresholdsAndWindowInBothUnits) {
  Setze("Nachtzirkulation_Basis_Aktiviert", 1);
  struct Schritt {
    int einheit, minute, tKol;
    bool ruecksetzen;
    uint8_t bit;
    uint16_t zaehler;
  } schritte[] = {
      {0, 120, 399, false, 0, 0},
      {0, 120, 400, false, 1, 1},  // 40.0 degC
      {0, 120, 381, false, 1, 2},
      {0, 120, 380, false, 0, 0},  // 2 K below
      {0, 120, 400, false, 1, 1},
      {0, 120, 400, true, 1, 1},   // a reset above the threshold counts from one again
      {0, 120, 390, true, 0, 0},   // a reset inside the hysteresis clears it
      {0, 22 * 60 + 59, 450, false, 0, 0},
      {0, 23 * 60, 450, false, 1, 1},  // the window opens at 23:00
      {0, 4 * 60 + 59, 450, false, 1, 2},
      {0, 5 * 60, 450, false, 0, 0},  // and closes at 05:00
      {1, 120, 1039, false, 0, 0},    // 104.0 degF, 3.6 degF below
      {1, 120, 1040, false, 1, 1},
      {1, 120, 1005, false, 1, 2},
      {1, 120, 1004, false, 0, 0},
  };
  for (const Schritt& s : schritte) {
    Einheit(s.einheit);
    env->systemzeit = static_cast<uint32_t>(s.minute);
    if (s.einheit == 0) Temperatur(1, s.tKol);
    else TemperaturF(1, s.tKol);
    if (s.ruecksetzen) Ruecksetzen("Nachtzirkulation");
    Pruefe();
    EXPECT_EQ(D()->nachtBit & 1, s.bit) << s.minute << " " << s.tKol;
    EXPECT_EQ(D()->nachtZaehler[0], s.zaehler) << s.minute << " " << s.tKol;
  }
}

TEST_F(SolarKontrolle, AStoreCoolingThroughTheFirstCollectorAlsoSparesTheSecond) {
  Konfiguriere(20202);  // two collectors
  Setze("Nachtzirkulation_Basis_Aktiviert", 1);
  for (int n = 1; n <= 6; ++n) Temperatur(n, 450);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  env->systemzeit = 2 * 60;
  SolarKuehlungDaten* k = Solar_GetAustausch(env)->kuehlung;
  k->kandidatSpeicher[0] = 0x01;
  k->gewaehltSpeicher = 0x01;
  Pruefe();
  EXPECT_EQ(D()->nachtBit & 3, 0);
  EXPECT_EQ(D()->nachtZaehler[1], 0);
}

TEST_F(SolarKontrolle, TheSwappedCheckCountsOnlyWholeStartsAndClearsItsCountWhenAGoodRunEnds) {
  Setze("VlRlVertauscht_Basis_Aktiviert", 1);
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  PumpeLaeuft(300, 0);
  EXPECT_EQ(D()->vlrlFehlstarts[0], 1);
  // A failed start whose pump runs on stays failed.
  Pruefe(5);
  EXPECT_EQ(D()->vlrlZustand[0], 4);
  EXPECT_EQ(D()->vlrlFehlstarts[0], 1);
  // 299 cycles without the rise are no failed start, also after a failed one.
  PumpeLaeuft(299, 0);
  EXPECT_EQ(D()->vlrlFehlstarts[0], 1);
  // A loading pause is no running pump: no start.
  ls->kollektorenMitSpeicher = 0;
  Pruefe();
  ls->kollektorenMitSpeicher = 0x01;
  Masken(0)[SOLAR_LS_H1] = 0x01;
  Pruefe(3);
  EXPECT_EQ(D()->vlrlZustand[0], 1);
  Masken(0)[SOLAR_LS_H1] = 0;
  for (int i = 0; i < 4; ++i) PumpeLaeuft(300, 0);
  EXPECT_EQ(Zustand("VlRlVertauscht"), 111);
  // A start with the rise: the count stays while its pump runs, however long,
  // and goes when the pump stops.
  PumpeLaeuft(5, 20);
  Pruefe(400);
  EXPECT_EQ(D()->vlrlZustand[0], 3);
  EXPECT_EQ(D()->vlrlFehlstarts[0], 5);
  EXPECT_EQ(Wert("VlRlVertauscht_Basis_MeldungVorhanden"), 1);
  ls->kollektorenMitSpeicher = 0;
  Pruefe();
  EXPECT_EQ(D()->vlrlFehlstarts[0], 0);
  EXPECT_EQ(Zustand("VlRlVertauscht"), 10);
  // In Fahrenheit the rise is 3.6 degF.
  Einheit(1);
  for (const auto& [anstieg, fehlstarts] : {std::pair{35, 1}, std::pair{36, 0}}) {
    D()->vlrlFehlstarts[0] = 0;
    ls->kollektorenMitSpeicher = 0;
    TemperaturF(1, 1220);
    Pruefe(2);
    ls->kollektorenMitSpeicher = 0x01;
    Pruefe();
    TemperaturF(1, 1220 + anstieg);
    Pruefe(300);
    EXPECT_EQ(D()->vlrlFehlstarts[0], fehlstarts) << anstieg;
  }
}

TEST_F(SolarKontrolle, DifferenceTooHighAfter1201CyclesOfLoadingInTheUnitOfTheReadings) {
  Setze("dTZuHoch_Basis_Aktiviert", 1);
  Temperatur(1, 900);
  Temperatur(2, 350);  // 55 K over store 1
  Masken(0)[SOLAR_LS_L1] = 0x01;
  Pruefe(1200);
  EXPECT_EQ(Zustand("dTZuHoch"), 0);
  // The loading pause holds the count, a stop clears it.
  Masken(0)[SOLAR_LS_L1] = 0;
  Masken(0)[SOLAR_LS_H1] = 0x01;
  Pruefe(5);
  Masken(0)[SOLAR_LS_L1] = 0x01;
  Masken(0)[SOLAR_LS_H1] = 0;
  Pruefe();
  EXPECT_EQ(Zustand("dTZuHoch"), 111);
  Masken(0)[SOLAR_LS_L1] = 0;
  Pruefe();
  EXPECT_EQ(Zustand("dTZuHoch"), 10);

  // In Fahrenheit the thresholds are 90 and 86.4 degrees of difference: 30 K
  // (54 degrees F) is not too high.
  env->temperaturEinheit = 1;
  Temperatur(1, 650);
  Masken(0)[SOLAR_LS_L1] = 0x01;
  Pruefe(1300);
  EXPECT_EQ(Wert("dTZuHoch_Basis_MeldungVorhanden"), 0);
}

// Every pair of a collector and a store is watched, the last collector and the
// last store too.
TEST_F(SolarKontrolle, DifferenceTooHighIsCountedForTheFirstAndTheLastCollectorAndStore) {
  Setze("dTZuHoch_Basis_Aktiviert", 1);
  struct Fall {
    int32_t system;
    int kollektor, speicher;
  } faelle[] = {{30102, 1, 1}, {30102, 3, 1}, {10502, 1, 1}, {10502, 1, 5}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.system << " collector " << f.kollektor << " store " << f.speicher);
    Konfiguriere(f.system);
    for (int n = 1; n <= 8; ++n) Temperatur(n, 300);
    Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
    *Solar_GetLadesteuerungRecord() = SolarLadesteuerung{};
    const int k = f.kollektor - 1, s = f.speicher - 1;
    Temperatur(Kol(f.kollektor)->Sensor1_Nr, 900);
    Masken(k)[SOLAR_LS_L1] = static_cast<uint8_t>(1u << s);
    Pruefe(2);
    EXPECT_EQ(D()->dtBit[k] >> s & 1, 1);
    EXPECT_EQ(D()->dtZaehler[k][s], 2);
    Masken(k)[SOLAR_LS_L1] = 0;
  }
}

TEST_F(SolarKontrolle, NightCirculationAndTheCoolingOfTheSameNight) {
  Setze("Nachtzirkulation_Basis_Aktiviert", 1);
  env->systemzeit = 2 * 60;  // 02:00
  Temperatur(1, 450);
  Pruefe(60);
  EXPECT_EQ(Zustand("Nachtzirkulation"), 0);
  Pruefe();
  EXPECT_EQ(Zustand("Nachtzirkulation"), 111);

  // A store cooling through the collector: no check until the window is left.
  SolarKuehlungDaten* k = Solar_GetAustausch(env)->kuehlung;
  k->kandidatSpeicher[0] = 0x01;
  k->gewaehltSpeicher = 0x01;
  Pruefe();
  k->gewaehltSpeicher = 0;
  Pruefe(100);
  EXPECT_EQ(Wert("Nachtzirkulation_Basis_MeldungVorhanden"), 0);
  env->systemzeit = 12 * 60;
  Pruefe();
  env->systemzeit = 23 * 60 + 30;
  Pruefe(62);
  EXPECT_EQ(Wert("Nachtzirkulation_Basis_MeldungVorhanden"), 1);
}

TEST_F(SolarKontrolle, FiveStartsWithoutARiseMeanFlowAndReturnSwapped) {
  Setze("VlRlVertauscht_Basis_Aktiviert", 1);
  for (int i = 0; i < 4; ++i) PumpeLaeuft(300, 10);
  EXPECT_EQ(Zustand("VlRlVertauscht"), 0);
  // A start with a rise of 2 K clears the count of failed starts.
  PumpeLaeuft(5, 20);
  for (int i = 0; i < 4; ++i) PumpeLaeuft(300, 0);
  EXPECT_EQ(Zustand("VlRlVertauscht"), 0);
  PumpeLaeuft(300, 0);
  EXPECT_EQ(Zustand("VlRlVertauscht"), 111);
}

// A reset, the check switched off or the collector's sensor at fault clears
// the failed starts counted so far: four more raise nothing.
TEST_F(SolarKontrolle, TheSwappedCheckForgetsItsFailedStartsOnAResetOffOrASensorFault) {
  struct Fall {
    const char* was;
    void (*vorher)();
    void (*nachher)();
  } faelle[] = {
      {"reset", [] { Ruecksetzen("VlRlVertauscht"); }, [] {}},
      {"switched off", [] { Setze("VlRlVertauscht_Basis_Aktiviert", 0); },
       [] { Setze("VlRlVertauscht_Basis_Aktiviert", 1); }},
      {"sensor fault", [] { Temperatur(1, 8888, 3); }, [] {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Setze("VlRlVertauscht_Basis_Aktiviert", 1);
    for (int i = 0; i < 4; ++i) PumpeLaeuft(300, 0);
    ASSERT_EQ(D()->vlrlFehlstarts[0], 4);
    f.vorher();
    Pruefe();
    f.nachher();
    EXPECT_EQ(D()->vlrlFehlstarts[0], 0);
    for (int i = 0; i < 4; ++i) PumpeLaeuft(300, 0);
    EXPECT_EQ(Zustand("VlRlVertauscht") / 100, 0);
    PumpeLaeuft(5, 20);  // a good start ends the round
    Solar_GetLadesteuerungRecord()->kollektorenMitSpeicher = 0;
    Pruefe();
  }
}

TEST_F(SolarKontrolle, ARestartIsCountedAndReportedForOnePass) {
  const int32_t vorher = Wert("Neustarts_Neustarts");
  Solar_SetNeustartErkannt();
  Pruefe();
  EXPECT_EQ(Wert("Neustarts_Neustarts"), vorher + 1);
  EXPECT_EQ(Zustand("Neustarts"), 111);
  EXPECT_EQ(Wert("Neustarts_Erkannt"), 0);
  Pruefe();
  EXPECT_EQ(Zustand("Neustarts"), 10);
  // Inactive: detected but not counted.
  Setze("Neustarts_Basis_Aktiviert", 0);
  Solar_SetNeustartErkannt();
  Pruefe();
  EXPECT_EQ(Wert("Neustarts_Neustarts"), vorher + 1);
  Ruecksetzen("Neustarts");
  Pruefe();
  EXPECT_EQ(Wert("Neustarts_Neustarts"), 0);
  // The count carries over at 1,000,000,000.
  Setze("Neustarts_Basis_Aktiviert", 1);
  Setze("Neustarts_Neustarts", 999999999);
  Solar_SetNeustartErkannt();
  Pruefe();
  EXPECT_EQ(Wert("Neustarts_Neustarts"), 0);
}

TEST_F(SolarKontrolle, SettingsStoreErrorsAfterClearedStatisticsRaiseNothing) {
  // The statistics were cleared: the store's count lies below what was taken.
  Setze("Datenspeicher_Zaehler", 400);
  Pruefe(3);
  EXPECT_EQ(Zustand("Datenspeicher"), 0);
}

TEST_F(SolarKontrolle, EveryStoreThatReachesItsMaximumIsCounted) {
  Konfiguriere(10401);  // four stores
  Setze("SpeicherMaximal_Basis_Aktiviert", 1);
  Setze("SpeicherMaximal_SpeicherMaske", 0x1F);
  SolarSpeicher* sp = Solar_GetSpeicherRecord();
  sp->definiert = 0x0F;
  sp->nichtAktiviert = 0;
  sp->sensorFehler = 0;
  sp->ueberTmax5 = 0x0C;  // stores 3 and 4
  Pruefe();
  EXPECT_EQ(Zustand("SpeicherMaximal"), 111);
  EXPECT_EQ(Wert("SpeicherMaximalCount_Speicher3"), 1);
  EXPECT_EQ(Wert("SpeicherMaximalCount_Speicher4"), 1);
  EXPECT_EQ(Wert("SpeicherMaximalCount_Speicher1"), 0);
  Pruefe();
  EXPECT_EQ(Wert("SpeicherMaximalCount_Speicher3"), 1);
  // Reached while the cooling loads it: no message.
  sp->ueberTmax5 = 0x01;
  Solar_GetAustausch(env)->kuehlung->ergebnis = 0x01;
  Pruefe();
  EXPECT_EQ(Wert("SpeicherMaximal_Basis_MeldungVorhanden"), 0);
  Solar_GetAustausch(env)->kuehlung->ergebnis = 0;
  Pruefe();
  EXPECT_EQ(Wert("SpeicherMaximal_Basis_MeldungVorhanden"), 0);
  // The fifth store too.
  Konfiguriere(10502);
  sp->definiert = 0x1F;
  sp->ueberTmax5 = 0x10;
  Pruefe();
  EXPECT_EQ(Zustand("SpeicherMaximal"), 111);
  EXPECT_EQ(Wert("SpeicherMaximalCount_Speicher5"), 1);
}

TEST_F(SolarKontrolle, FaultsOfTheMonitorsNameTheHighestFaultyObjectWhenTheyArise) {
  for (int n = 1; n <= 3; ++n) {
    Solar_WfTeilA* wf = Solar_WfParameter(n);
    wf->Type = n < 3 ? SOLAR_WF_VOLUMENSTROMUEBERWACHUNG : SOLAR_WF_DRUCKUEBERWACHUNG;
    wf->Nr = static_cast<int8_t>(n < 3 ? n : 1);
  }
  Values_SetRawById(Values_FindIdByName("SensorGrundfosDigital_Regler_S19_Type"), 1);  // digital flow sensors
  Values_SetRawById(Values_FindIdByName("SensorGrundfosDigital_Regler_S20_Type"), 1);
  Solar_WfParameter(1)->Volumenstromueberwachung_Sensor1_Nr = 19;
  Solar_WfParameter(2)->Volumenstromueberwachung_Sensor1_Nr = 20;
  Konfiguriere(10202);
  auto daten = [&](int n) {
    BlockKontext k{};
    Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(n), &k);
    return Solar_GetWfInstanzDaten(env, &k);
  };
  auto* v1 = static_cast<SolarVolumenstromDaten*>(daten(1));
  auto* v2 = static_cast<SolarVolumenstromDaten*>(daten(2));
  auto* druck = static_cast<SolarDruckDaten*>(daten(3));
  ASSERT_NE(v1, nullptr);
  ASSERT_NE(v2, nullptr);
  ASSERT_NE(druck, nullptr);
  v1->gesperrt = 0x01;
  v2->gesperrt = 0x01;
  druck->ueberdruck = 1;
  Pruefe();
  EXPECT_EQ(Zustand("Volumenstromueberwachung"), 111);
  EXPECT_EQ(Wert("Volumenstromueberwachung_NumerischHoechsteWf"),
            Regelung_PackWfKey(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 2));
  EXPECT_EQ(Wert("Volumenstromueberwachung_SensorNr"), 20);
  EXPECT_EQ(Zustand("Ueberdruck"), 111);
  BlockKontext k3{};
  Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, 3, &k3);
  ASSERT_EQ(k3.klasse, SOLAR_WF_DRUCKUEBERWACHUNG);
  EXPECT_EQ(Wert("Ueberdruck_NumerischHoechsteWf"),
            Regelung_PackWfKey(SOLAR_WF_DRUCKUEBERWACHUNG, static_cast<int8_t>(k3.benutzerNr)));
  EXPECT_EQ(Zustand("Minderdruck"), 0);
  // While the message stands the named object stays, whichever fault remains.
  v2->gesperrt = 0;
  Pruefe();
  EXPECT_EQ(Zustand("Volumenstromueberwachung"), 110);
  EXPECT_EQ(Wert("Volumenstromueberwachung_NumerischHoechsteWf"),
            Regelung_PackWfKey(SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 2));
  EXPECT_EQ(Wert("Volumenstromueberwachung_SensorNr"), 20);
  // A pressure fault that arises on its own, the flow-rate message standing,
  // names its object too, and only its own.
  const int32_t druckSchluessel = Regelung_PackWfKey(SOLAR_WF_DRUCKUEBERWACHUNG, static_cast<int8_t>(k3.benutzerNr));
  druck->ueberdruck = 0;
  Pruefe();
  Setze("Ueberdruck_NumerischHoechsteWf", 0);
  Setze("Minderdruck_NumerischHoechsteWf", 0);
  druck->ueberdruck = 1;
  Pruefe();
  EXPECT_EQ(Zustand("Ueberdruck"), 111);
  EXPECT_EQ(Wert("Ueberdruck_NumerischHoechsteWf"), druckSchluessel);
  EXPECT_EQ(Wert("Minderdruck_NumerischHoechsteWf"), 0);
  druck->ueberdruck = 0;
  druck->minderdruck = 1;
  Pruefe();
  EXPECT_EQ(Zustand("Minderdruck"), 111);
  EXPECT_EQ(Wert("Minderdruck_NumerischHoechsteWf"), druckSchluessel);
}

TEST_F(SolarKontrolle, StoreMaximumOnlyForWatchedActiveStoresAndAgainAfterACoolingEnded) {
  Setze("SpeicherMaximal_Basis_Aktiviert", 1);  // the mask keeps its default: store 1
  SolarSpeicher* sp = Solar_GetSpeicherRecord();
  SolarKuehlungDaten* kuehlung = Solar_GetAustausch(env)->kuehlung;
  struct Schritt {
    const char* was;
    uint8_t tmax5, nichtAktiviert, sensorFehler, gekuehlt;
    int vorhanden;
  } schritte[] = {
      {"store 2 is not watched", 0x02, 0, 0, 0, 0},
      {"store 1 not activated", 0x01, 0x01, 0, 0, 0},
      {"store 1 with a sensor fault", 0x01, 0, 0x01, 0, 0},
      {"store 1 at its maximum while cooled", 0x01, 0, 0, 0x01, 0},
      {"still at it after the cooling", 0x01, 0, 0, 0, 0},
      {"below it again", 0x00, 0, 0, 0, 0},
      {"at it again without a cooling", 0x01, 0, 0, 0, 1},
  };
  for (const Schritt& s : schritte) {
    sp->definiert = 0x03;
    sp->ueberTmax5 = s.tmax5;
    sp->nichtAktiviert = s.nichtAktiviert;
    sp->sensorFehler = s.sensorFehler;
    kuehlung->ergebnis = s.gekuehlt;
    Pruefe();
    EXPECT_EQ(Wert("SpeicherMaximal_Basis_MeldungVorhanden"), s.vorhanden) << s.was;
  }
}

struct SolarKontrolleSpeicherfehler : SolarKontrolle {
  StorageStatistics vorher{};
  void SetUp() override {
    SolarKontrolle::SetUp();
    vorher = *Persistents_GetStatistics();
  }
  void TearDown() override {
    *const_cast<StorageStatistics*>(Persistents_GetStatistics()) = vorher;
    SolarKontrolle::TearDown();
  }
  static void Fehler(uint16_t e) { const_cast<StorageStatistics*>(Persistents_GetStatistics())->ramCheckFailuresA = e; }
};

TEST_F(SolarKontrolleSpeicherfehler, TenErrorsBeyondTheFirstFiftyRaiseTheMessage) {
  Setze("Datenspeicher_Zaehler", 0);
  struct Schritt {
    uint16_t e;
    bool ruecksetzen, aktiv;
    int zustand;
  } schritte[] = {
      {50, false, true, 0},    // the first fifty count for nothing
      {59, false, true, 0},    // nine
      {59, false, true, 0},    // taken once only
      {60, false, true, 111},  // ten
      {60, true, true, 0},     // a reset starts the sum afresh
      {69, false, true, 0},
      {69, false, false, 0},   // inactive: the sum is 0
      {70, false, true, 0},
  };
  for (const Schritt& s : schritte) {
    Fehler(s.e);
    if (s.ruecksetzen) Ruecksetzen("Datenspeicher");
    Setze("Datenspeicher_Basis_Aktiviert", s.aktiv ? 1 : 0);
    Pruefe();
    EXPECT_EQ(Zustand("Datenspeicher") / 100, s.zustand / 100) << s.e;
  }
  EXPECT_EQ(Wert("Datenspeicher_Zaehler"), 20);
}

TEST_F(SolarKontrolle, AClockStandingStill180CyclesRaisesTheMessage) {
  env->systemdatum = 800000000;
  Pruefe(180);  // the first pass takes the time
  EXPECT_EQ(Wert("Echtzeituhr_Basis_MeldungVorhanden"), 0);
  Pruefe();
  EXPECT_EQ(Zustand("Echtzeituhr"), 111);
  // A reset starts the count again, and so does a clock that moves.
  Ruecksetzen("Echtzeituhr");
  Pruefe();
  EXPECT_EQ(Zustand("Echtzeituhr"), 0);
  Pruefe(179);
  env->systemdatum += 1;
  Pruefe();
  Pruefe(179);
  EXPECT_EQ(Wert("Echtzeituhr_Basis_MeldungVorhanden"), 0);
  D()->uhrZaehler = 30000;
  Pruefe();
  EXPECT_EQ(D()->uhrZaehler, 30000);
  // Switched off, a standing clock counts for nothing; switched on again, it counts afresh.
  Ruecksetzen("Echtzeituhr");
  Pruefe();
  Setze("Echtzeituhr_Basis_Aktiviert", 0);
  Pruefe(181);
  EXPECT_EQ(D()->uhrZaehler, 0);
  Setze("Echtzeituhr_Basis_Aktiviert", 1);
  Pruefe(181);
  EXPECT_EQ(Wert("Echtzeituhr_Basis_MeldungVorhanden"), 1);
}

}  // namespace
