// The solar optional functions and the solar core at the edges the other
// tests leave open: what a function clears when it is switched off, the last
// collector and the last store of a layout.
#include <gtest/gtest.h>

#include "Values_Access.h"
#include "heizung/Anlage_WfVerwaltung.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using solartest::SolarFixture;

struct SolarSweep : SolarFixture {
};

// ------------------------------------------------------------------ drainback

// Switched off while all three collectors of a layout fill, the drainback
// forgets every collector's phase and the times it gave the loading release;
// switched on again it starts from off.
TEST_F(SolarSweep, ASwitchedOffDrainbackForgetsTheFillingOfEveryCollector) {
  Konfiguriere(30102);
  const int objekt = Erzeuge(SOLAR_WF_DRAINBACK);
  Solar_WfDrainBackTeilA* e = Solar_WfDrainBack_TeilA(Solar_WfDrainBack_DescriptorOf(1));
  Solar_WfDrainBackTeilRam* live = Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1));
  const SolarDrainBackDaten* d = Solar_GetDrainBackRecord();
  e->Befuellzeit = 1;  // 60 s
  e->Optionen |= Solar_WfDrainBack_OBooster_Bit;
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  const auto anfrage = [&](uint8_t speicher) {
    *ls = SolarLadesteuerung{};
    ls->summe[SOLAR_LS_L1] = speicher;
    ls->verzoegert[0] = speicher;
    for (SolarLadeKollektor& k : ls->kollektor) k.masken[SOLAR_LS_L1] = speicher;
  };
  anfrage(0x01);
  Laufe(SOLAR_WF_DRAINBACK, 5);
  ASSERT_EQ(d->fuellen, 0x07);
  ASSERT_EQ(d->boosterEin, 1);
  e->Aktiviert_Modus = 0;
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(d->vorhanden, 0);
  EXPECT_EQ(d->fuellen, 0);
  EXPECT_EQ(d->fuelltIrgendwo, 0);
  EXPECT_EQ(d->boosterEin, 0);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(testing::Message() << "collector " << c + 1);
    EXPECT_EQ(d->zustand[c], 0);
    EXPECT_EQ(d->timer[c], 0);
    EXPECT_EQ(d->initialisierungszeit[c], 0);
    EXPECT_EQ(d->fuellzeit[c], 0);
  }
  EXPECT_EQ(Solar_WfLive(objekt)->Status, 6);
  EXPECT_EQ(live->Status_Anzeige, 6);
  EXPECT_EQ(live->Status_Phase, 0);
  EXPECT_EQ(live->Status_PhaseTimer, 0);
  // On again without a request every collector stays off; with one each
  // fills its whole time afresh.
  e->Aktiviert_Modus = 1;
  anfrage(0);
  Laufe(SOLAR_WF_DRAINBACK);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(d->zustand[c], 0) << "collector " << c + 1;
  anfrage(0x01);
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(d->fuellen, 0x07);
  EXPECT_EQ(live->Status_PhaseTimer, 59);
}

// ------------------------------------------------------- external exchanger

// The primary side's speed share needs a valid primary reading: a faulty one
// gives no share, whatever value the input still holds.
TEST_F(SolarSweep, AFaultyPrimaryReadingGivesTheExchangerNoSpeedShare) {
  ASSERT_NE(TauscherAufSpeicher1(), nullptr);
  Anlage_Reconfigure(env, 1);
  Temperatur(1, 300);
  Temperatur(2, 400);
  Temperatur(4, 400);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  const SolarExtWtDaten* d = Solar_GetExtWtRecord();
  Temperatur(5, 600);  // 10 K over the store's set difference: half the range
  Laufe(SOLAR_WF_EXTWT);
  ASSERT_EQ(d->primaerDrehzahlStufe[0], 50);
  Temperatur(5, 600, 3);
  Laufe(SOLAR_WF_EXTWT);
  EXPECT_EQ(d->primaerDrehzahlStufe[0], 0);
}

}  // namespace
