// The standby cooling, the watching functions and the holiday function at the
// edges the other tests leave open: a function switched off and on again, the
// last collector and the last store, and the states a page shows.
#include <gtest/gtest.h>

#include "Values_Access.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using solartest::SolarFixture;

struct SolarSweep4 : SolarFixture {
  static void Temperatur(int n, int zehntel, int8_t status = 7) {
    SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(n)));
    live->Wert_C = static_cast<int16_t>(zehntel);
    live->Wert_F = static_cast<int16_t>(zehntel * 9 / 5 + 320);
    live->Status = status;
  }
  // One control cycle's block processing of every group.
  void Zyklus(int n = 1) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  }
  static Solar_WfBereitschaftTeilA* B() { return Solar_WfBereitschaft_TeilA(Solar_WfBereitschaft_DescriptorOf(1)); }
  static Solar_WfBereitschaftTeilRam* BLive() {
    return Solar_WfBereitschaft_TeilRam(Solar_WfBereitschaft_DescriptorOf(1));
  }
  static const SolarKuehlungDaten* Kuehlung() { return Solar_GetBereitschaftRecord(); }
};

// ------------------------------------------------------------ standby cooling

// Switched off while it cools, each kind of cooling leaves no choice behind
// that the loading release or the loading control would still act on; on
// again, the same readings start the same cooling with its phase.
TEST_F(SolarSweep4, TheStandbyCoolingSwitchedOffAndOnAgainInEachKind) {
  Konfiguriere(10202);  // collector S1, stores S2 and S4
  Konfiguriere(10202);
  const int objekt = Erzeuge(SOLAR_WF_BEREITSCHAFT);
  B()->Vorrang1 = 1;
  B()->Vorrang2 = 2;
  Temperatur(2, 650);  // both stores full
  Temperatur(4, 650);
  struct Fall {
    const char* was;
    int8_t variante;
    uint8_t optionen;
    int kollektor;
    int8_t phase;
  } faelle[] = {
      {"collector cooling, variant 1", 1, 0, 900, 22},
      {"collector cooling, variant 2", 2, 0, 1000, 23},
      {"store cooling", 0, Solar_WfBereitschaft_OSpeicherkuehlung_Bit, 300, 24},
  };
  const SolarLadefreigabe* lf = Solar_GetLadefreigabeRecord();
  const SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    B()->Variante = f.variante;
    B()->Optionen = f.optionen;
    Temperatur(1, f.kollektor);
    B()->Aktiviert_Modus = 1;
    Zyklus(3);
    ASSERT_EQ(Kuehlung()->ergebnis, 0x01);
    EXPECT_EQ(BLive()->Status_Phase, f.phase);
    EXPECT_EQ(Solar_WfLive(objekt)->Status, 10);
    B()->Aktiviert_Modus = 0;
    Zyklus(2);
    EXPECT_EQ(Kuehlung()->gewaehlt1 | Kuehlung()->gewaehlt2 | Kuehlung()->gewaehltSpeicher, 0);
    EXPECT_EQ(Kuehlung()->kollektoren, 0);
    EXPECT_EQ(lf->kollektor[0].ladbar & 0x01, 0);
    EXPECT_EQ(lf->kollektor[0].kuehlung, 0);
    EXPECT_EQ(ls->summe[SOLAR_LS_ALLE_FUNKTIONEN], 0);
    EXPECT_EQ(BLive()->Status_Phase, 0);
    EXPECT_EQ(BLive()->Status_Anzeige, 6);
    EXPECT_EQ(Solar_WfLive(objekt)->Status, 6);
    B()->Aktiviert_Modus = 1;
    Zyklus(2);
    EXPECT_EQ(Kuehlung()->ergebnis, 0x01);
    EXPECT_EQ(BLive()->Status_Phase, f.phase);
    EXPECT_EQ(BLive()->Status_Anzeige, 0);
    B()->Aktiviert_Modus = 0;
    Zyklus(2);
  }
}

}  // namespace
