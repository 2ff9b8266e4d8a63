// The status and output stage: the masks of the loading control, set by hand,
// become requests on the actuator functions of the layout's relays, and the
// status values the display shows.
#include <gtest/gtest.h>

#include "Values_Access.h"
#include "Values_Text.h"
#include "solar/SolarTestUmgebung.h"

namespace {

using solartest::F;
using solartest::SolarFixture;

struct SolarStatus : SolarFixture {
  static SolarLadesteuerung* Ls() { return Solar_GetLadesteuerungRecord(); }
  static SolarSpeicher* Sp() { return Solar_GetSpeicherRecord(); }
  static SolarLadefreigabe* Lf() { return Solar_GetLadefreigabeRecord(); }
  // One pass of the output stage alone, on the records as they are.
  void Ausgabe() { Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, SOLAR_KLASSE_STATUS, 0); }
  int32_t Anfrage(uint16_t funktion) {
    uint8_t prioritaet = 0;
    int32_t wert = -1;
    if (Tcc_GetEingangsWertByAktorFunktion(env, funktion, 1, &prioritaet, &wert) == 0) return -1;
    return wert;
  }
  static void Leere() {
    *Ls() = SolarLadesteuerung{};
    for (uint8_t& m : Sp()->minDrehzahl) m = 0;
  }
  static int32_t Wert(ValueId id) { return Values_GetById(id); }
  // The layout; the second rebuild puts the actuator records the first one
  // gave the solar relays on their channels, as the next cycle would.
  void Layout(int32_t systemId) {
    Konfiguriere(systemId);
    Konfiguriere(systemId);
  }
};

TEST_F(SolarStatus, WithoutLoadingEveryRelayGetsZeroAndTheStatusIsOff) {
  Layout(10203);  // primary pump, store valves 1 and 2
  Leere();
  Ausgabe();
  EXPECT_EQ(Anfrage(F(4, 0)), 0);
  EXPECT_EQ(Anfrage(F(7, 1)), 0);
  EXPECT_EQ(Anfrage(F(7, 2)), 0);
  EXPECT_EQ(Wert(ValueId_Solar_Status_StatusAnzeige), 1);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Relais1_IstPumpe), 1);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Relais1_Aktiv), 0);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Relais2_IstPumpe), 0);
}

TEST_F(SolarStatus, TheStandardChainOfAStorePump) {
  Layout(10202);  // store pumps 1 and 2
  struct Fall {
    const char* was;
    uint8_t alle, d, f, c, l, h, r;
    uint8_t min, anteil, oPause, pause;
    int32_t erwartet;
    int32_t erwartet2 = 0;  // store 2's pump
  };
  const Fall faelle[] = {
      {"function request", 1, 0, 1, 0, 0, 0, 0, 30, 0, 0, 0, 100},
      {"function request of another store", 2, 1, 2, 0, 1, 0, 0, 30, 0, 0, 0, 30, 100},
      {"cooling-driven load", 0, 1, 0, 1, 1, 0, 0, 30, 0, 0, 0, 100},
      {"load without delay passed", 0, 0, 0, 0, 1, 0, 0, 30, 0, 0, 0, 0},
      {"load: minimum plus share", 0, 1, 0, 0, 1, 0, 0, 30, 25, 0, 0, 55},
      {"load: minimum 5 raised to 10", 0, 1, 0, 0, 1, 0, 0, 5, 25, 0, 0, 35},
      {"load: never above 100", 0, 1, 0, 0, 1, 0, 0, 30, 90, 0, 0, 100},
      {"held aside, pause speed", 0, 1, 0, 0, 0, 1, 0, 30, 0, 1, 60, 60},
      {"held aside, pause speed raised to the minimum", 0, 1, 0, 0, 0, 1, 0, 5, 0, 1, 3, 10},
      {"held aside without pause speed", 0, 1, 0, 0, 0, 1, 0, 30, 0, 0, 60, 0},
      {"tube-collector request: the minimum as stored", 1, 0, 0, 0, 0, 0, 1, 5, 0, 0, 0, 5},
  };
  for (const Fall& f : faelle) {
    Leere();
    SolarLadesteuerung* ls = Ls();
    ls->summe[SOLAR_LS_ALLE_FUNKTIONEN] = f.alle;
    ls->verzoegert[3] = f.d;
    ls->summe[SOLAR_LS_F4] = f.f;
    ls->summe[SOLAR_LS_C4] = f.c;
    ls->summe[SOLAR_LS_L4] = f.l;
    ls->summe[SOLAR_LS_H4] = f.h;
    ls->summe[SOLAR_LS_R4] = f.r;
    ls->oPausendrehzahl = f.oPause;
    ls->pausendrehzahl = f.pause;
    Sp()->minDrehzahl[0] = f.min;
    Sp()->kollektor[0].drehzahlAnteil[0] = f.anteil;
    Lf()->kollektor[0].angefordertLadbar = 0x01;
    Ausgabe();
    EXPECT_EQ(Anfrage(F(6, 1)), f.erwartet) << f.was;
    EXPECT_EQ(Anfrage(F(6, 2)), f.erwartet2) << f.was;
  }
}

TEST_F(SolarStatus, ValvesFollowTheStoresAndStatusShowsWhatRuns) {
  Layout(10201);  // primary pump and the three-way valve of store 2
  Leere();
  SolarLadesteuerung* ls = Ls();
  // Collector 1 loads store 2.
  ls->kollektor[0].masken[SOLAR_LS_L1] = 0x02;
  ls->summe[SOLAR_LS_L2] = 0x02;
  ls->summe[SOLAR_LS_L3] = 0x02;
  ls->verzoegert[1] = 0x02;
  Sp()->minDrehzahl[1] = 40;
  Ausgabe();
  EXPECT_EQ(Anfrage(F(8, 2)), 100);
  EXPECT_EQ(Anfrage(F(4, 0)), 40);
  EXPECT_EQ(Wert(ValueId_Solar_Status_StatusAnzeige), 2);
  Values_AppendTextById(ValueId_Solar_Status_StatusAnzeige, 2, 12);
  char text[32];
  Values_GetLineUtf8(text, sizeof text);
  EXPECT_STREQ(text, "Beladung");
  EXPECT_EQ(Wert(ValueId_Solar_Status_Kol1_Aktiv), 1);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Sp1_Aktiv), 0);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Sp2_Aktiv), 1);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Relais1_Aktiv), 1);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Relais2_IstPumpe), 0);

  // Now store 1: the valve of store 2 closes.
  ls->kollektor[0].masken[SOLAR_LS_L1] = 0x01;
  ls->summe[SOLAR_LS_L3] = 0x01;
  Ausgabe();
  EXPECT_EQ(Anfrage(F(8, 2)), 0);

  // Frost protection wins over cooling, cooling over loading.
  SolarKuehlungDaten* kuehlung = Solar_GetAustausch(env)->kuehlung;
  ASSERT_NE(kuehlung, nullptr);
  kuehlung->kandidatSpeicher[0] = 0x01;
  kuehlung->gewaehltSpeicher = 0x01;
  Ausgabe();
  EXPECT_EQ(Wert(ValueId_Solar_Status_StatusAnzeige), 3);
  Solar_GetFrostschutzRecord()->umwaelzend = 0x01;
  Ausgabe();
  EXPECT_EQ(Wert(ValueId_Solar_Status_StatusAnzeige), 4);
}

TEST_F(SolarStatus, ACollectorValveOpensForAHeldStoreOnlyWithAnOnSpeed) {
  Layout(20202);  // collector pumps 1 and 2, store valves 1 and 2
  Leere();
  SolarLadesteuerung* ls = Ls();
  ls->kollektor[1].masken[SOLAR_LS_H1] = 0x01;
  ls->kollektor[1].masken[SOLAR_LS_H2] = 0x01;
  ls->summe[SOLAR_LS_H3] = 0x01;
  ls->verzoegert[1] = 0x01;
  Ausgabe();
  // Held aside without pause speed: everything stays off.
  EXPECT_EQ(Anfrage(F(2, 2)), 0);
  EXPECT_EQ(Anfrage(F(7, 1)), 0);
  ls->oPausendrehzahl = 1;
  ls->pausendrehzahl = 30;
  Ausgabe();
  EXPECT_EQ(Anfrage(F(2, 2)), 30);
  EXPECT_EQ(Anfrage(F(2, 1)), 0);
  // The valves are forced: fully open while the held store runs.
  EXPECT_EQ(Anfrage(F(7, 1)), 100);
}

}  // namespace
