// The solar function monitoring: each check's present flag, latch, reset and
// new message, driven through the monitoring class with readings at the
// controller's inputs and the loading control's masks set by hand.
#include <gtest/gtest.h>

#include <string>

#include "Values_Access.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Meldungen.h"
#include "regelung/Regelung_Zyklus.h"
#include "solar/SolarTestUmgebung.h"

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
  static void Temperatur(int n, int celsius, int8_t status = 7) {
    SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(n)));
    live->Wert_C = static_cast<int16_t>(celsius);
    live->Wert_F = static_cast<int16_t>(celsius * 9 / 5 + 320);
    live->Status = status;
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
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  auto start = [&](int zyklen, int anstieg) {
    ls->kollektorenMitSpeicher = 0;
    Temperatur(1, 500);
    Pruefe(2);
    ls->kollektorenMitSpeicher = 0x01;
    Pruefe();
    Temperatur(1, 500 + anstieg);
    Pruefe(zyklen);
  };
  for (int i = 0; i < 4; ++i) start(300, 10);
  EXPECT_EQ(Zustand("VlRlVertauscht"), 0);
  // A start with a rise of 2 K clears the count of failed starts.
  start(5, 20);
  for (int i = 0; i < 4; ++i) start(300, 0);
  EXPECT_EQ(Zustand("VlRlVertauscht"), 0);
  start(300, 0);
  EXPECT_EQ(Zustand("VlRlVertauscht"), 111);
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
}

}  // namespace
