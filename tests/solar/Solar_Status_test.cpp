// The status and output stage: the masks of the loading control, set by hand,
// become requests on the actuator functions of the layout's relays, and the
// status values the display shows.
#include <gtest/gtest.h>

#include "Values_Access.h"
#include "Values_Text.h"
#include "regelung/Aktor_Registry.h"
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
  // Solar_Status_Relais<r>_Aktiv of the solar relay that has the function; -1 when none has it.
  static int32_t RelaisAktiv(uint16_t funktion) {
    for (int r = 1; r <= SOLAR_RELAIS_ANZAHL; ++r) {
      const Solar_RelaisTeilRam* relais = Solar_Relais_TeilRam(Solar_GetRelais(r));
      if (relais != nullptr && static_cast<uint16_t>(relais->Funktion) == funktion)
        return Wert(static_cast<ValueId>(ValueId_Solar_Status_Relais1_IstPumpe + 2 * (r - 1) + 1));
    }
    return -1;
  }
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
      {"tube-collector request on a store without a minimum", 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {"function request outside the all-function union", 0, 1, 1, 0, 0, 0, 0, 30, 0, 0, 0, 0},
      {"cooling-driven load before its delay", 0, 0, 0, 1, 1, 0, 0, 30, 0, 0, 0, 0},
      {"held aside before its delay", 0, 0, 0, 0, 0, 1, 0, 30, 0, 1, 60, 0},
      {"tube-collector request outside the union", 0, 0, 0, 0, 0, 0, 1, 30, 0, 0, 0, 0},
      {"load before its delay: the tube request decides", 1, 0, 0, 0, 1, 0, 1, 5, 0, 0, 0, 5},
      {"held aside before its delay: the tube request decides", 1, 0, 0, 0, 0, 1, 1, 5, 0, 1, 60, 5},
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
  // Collector 1 loads store 2 beside it: the held pump keeps the pause speed
  // of its own store, not store 2's higher minimum.
  ls->kollektor[0].masken[SOLAR_LS_L2] = 0x02;
  ls->summe[SOLAR_LS_L3] = 0x02;
  ls->verzoegert[1] = 0x03;
  Sp()->minDrehzahl[1] = 50;
  Ausgabe();
  EXPECT_EQ(Anfrage(F(2, 1)), 50);
  EXPECT_EQ(Anfrage(F(2, 2)), 30);
}

TEST_F(SolarStatus, EveryKindOfRequestMakesItsCollectorAndStoreActive) {
  Layout(20202);  // collector pumps 1 and 2
  struct Fall {
    int maske;
    uint8_t wert;
  } faelle[] = {{SOLAR_LS_L1, 0x01}, {SOLAR_LS_F1, 0x01}, {SOLAR_LS_F4, 0x01}, {SOLAR_LS_R1, 0x01}, {SOLAR_LS_R4, 0x02},
                {SOLAR_LS_H1, 0x00}};
  for (const Fall& f : faelle) {
    Leere();
    Ls()->kollektor[1].masken[f.maske] = f.wert == 0 ? 0x01 : f.wert;
    Ausgabe();
    const int aktiv = f.wert != 0 ? 1 : 0;
    EXPECT_EQ(Wert(ValueId_Solar_Status_Kol1_Aktiv), 0) << f.maske;
    EXPECT_EQ(Wert(ValueId_Solar_Status_Kol2_Aktiv), aktiv) << f.maske;
    EXPECT_EQ(Wert(ValueId_Solar_Status_Sp1_Aktiv), f.wert & 1) << f.maske;
    EXPECT_EQ(Wert(ValueId_Solar_Status_Sp2_Aktiv), f.wert >> 1) << f.maske;
    EXPECT_EQ(RelaisAktiv(F(2, 1)), 0) << f.maske;
    EXPECT_EQ(RelaisAktiv(F(2, 2)), aktiv) << f.maske;
  }
  // A store cooling chosen that is no collector's candidate is no cooling.
  Leere();
  SolarKuehlungDaten* kuehlung = Solar_GetAustausch(env)->kuehlung;
  kuehlung->gewaehltSpeicher = 0x01;
  kuehlung->kandidatSpeicher[0] = 0x02;
  Ausgabe();
  EXPECT_EQ(Wert(ValueId_Solar_Status_StatusAnzeige), 1);
  // Store pumps: the pump of the active store only.
  Layout(10202);
  Leere();
  Ls()->kollektor[0].masken[SOLAR_LS_L1] = 0x02;
  Ausgabe();
  EXPECT_EQ(RelaisAktiv(F(6, 1)), 0);
  EXPECT_EQ(RelaisAktiv(F(6, 2)), 1);
}

TEST_F(SolarStatus, AStoreValveOpensForEveryRequestOnItsStore) {
  Layout(10502);  // primary pump and the three-way valves of stores 1 to 4
  for (const int maske : {SOLAR_LS_F3, SOLAR_LS_F4, SOLAR_LS_L3, SOLAR_LS_R3, SOLAR_LS_R4}) {
    Leere();
    Ls()->summe[maske] = 0x08;
    Ausgabe();
    EXPECT_EQ(Anfrage(F(8, 4)), 100) << maske;
    EXPECT_EQ(Anfrage(F(8, 3)), 0) << maske;
  }
}

TEST_F(SolarStatus, ACollectorValveOpensForItsFunctionAndTubeRequests) {
  Layout(20102);  // collector valves 1 and 2, primary pump
  for (const int maske : {SOLAR_LS_F1, SOLAR_LS_R1}) {
    Leere();
    Ls()->kollektor[0].masken[maske] = 0x01;
    Ausgabe();
    EXPECT_EQ(Anfrage(F(3, 1)), 100) << maske;
    EXPECT_EQ(Anfrage(F(3, 2)), 0) << maske;
  }
  // A held store opens it only with the pause speed.
  for (const uint8_t oPause : {0, 1}) {
    Leere();
    Ls()->kollektor[0].masken[SOLAR_LS_H1] = 0x01;
    Ls()->oPausendrehzahl = oPause;
    Ls()->pausendrehzahl = 30;
    Ausgabe();
    EXPECT_EQ(Anfrage(F(3, 1)), oPause != 0 ? 100 : 0) << int{oPause};
  }
}

TEST_F(SolarStatus, ThroughAnExchangerItsMinimumAndItsSpeedSteps) {
  Layout(10201);  // primary pump, three-way valve of store 2
  SolarExtWtDaten* ext = Solar_GetAustausch(env)->extWt;
  ASSERT_NE(ext, nullptr);
  // The exchanger of store 1 drives the primary pump's actuator here, to be seen.
  struct Fall {
    const char* was;
    bool primaer;  // its primary side (stage 3), else its secondary side (stage 4)
    uint8_t last, alle, r4;
    bool ziel, gesperrt;
    int32_t erwartet;
  } faelle[] = {
      {"primary side: the store's minimum", true, 0x01, 0, 0, false, false, 30},
      {"primary side with the target: its primary step in tens", true, 0x01, 0, 0, true, false, 50},
      {"secondary side with the target: its secondary step on the exchanger's minimum", false, 0x01, 0, 0, true, false,
       70},
      {"secondary side: the exchanger's minimum and its primary speed value", false, 0x01, 0, 0, false, false, 60},
      {"secondary side of a blocked exchanger: its minimum", false, 0x01, 0, 0, true, true, 40},
      {"secondary side for a tube request: the exchanger's minimum", false, 0, 0x01, 0x01, false, false, 40},
      {"secondary side while another store loads", false, 0x02, 0, 0, false, false, 0},
  };
  for (const Fall& f : faelle) {
    Leere();
    *ext = SolarExtWtDaten{};
    ext->speicherMaske[0] = 0x01;
    ext->vorhanden = 0x01;
    ext->minDrehzahl[0] = 40;
    ext->zielOption = f.ziel ? 0x01 : 0;
    ext->gesperrt = f.gesperrt ? 0x01 : 0;
    ext->primaerStufe[0] = 2;
    ext->sekundaerStufe[0] = 3;
    ext->primaerDrehzahlStufe[0] = 20;
    (f.primaer ? ext->aktorFunktion : ext->aktorFunktionSekundaer)[0] = F(4, 0);
    Sp()->minDrehzahl[0] = 30;
    Sp()->minDrehzahl[1] = 30;
    SolarLadesteuerung* ls = Ls();
    const int stufe = f.primaer ? 3 : 4;
    ls->summe[SOLAR_LS_L1 + stufe - 1] = f.last;
    ls->verzoegert[stufe - 1] = f.last;
    ls->summe[SOLAR_LS_ALLE_FUNKTIONEN] = f.alle;
    ls->summe[SOLAR_LS_R4] = f.r4;
    Ausgabe();
    EXPECT_EQ(Anfrage(F(4, 0)), f.erwartet) << f.was;
  }
  *ext = SolarExtWtDaten{};
}

// The third collector, the fifth store and the fifth exchanger drive their
// own outputs and status values, and no other's.
TEST_F(SolarStatus, TheLastCollectorStoreAndExchangerHaveTheirOwnOutputs) {
  // Collector 3 loads store 2: its pump runs at the store's minimum and it shows as active.
  Layout(30202);  // collector pumps 1 to 3, store valves 1 and 2
  Leere();
  Ls()->kollektor[2].masken[SOLAR_LS_L1] = 0x02;
  Ls()->kollektor[2].masken[SOLAR_LS_L2] = 0x02;
  Ls()->verzoegert[1] = 0x02;
  Sp()->minDrehzahl[1] = 40;
  Ausgabe();
  EXPECT_EQ(Anfrage(F(2, 3)), 40);
  EXPECT_EQ(Anfrage(F(2, 2)), 0);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Kol3_Aktiv), 1);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Kol2_Aktiv), 0);
  EXPECT_EQ(RelaisAktiv(F(2, 3)), 1);
  EXPECT_EQ(RelaisAktiv(F(2, 2)), 0);
  // Collector 3's valve opens for its function request.
  Layout(30102);  // collector valves 1 to 3, primary pump
  Leere();
  Ls()->kollektor[2].masken[SOLAR_LS_F1] = 0x01;
  Ausgabe();
  EXPECT_EQ(Anfrage(F(3, 3)), 100);
  EXPECT_EQ(Anfrage(F(3, 2)), 0);
  // Store 5's pump at its own minimum, and its status.
  Layout(10503);  // store pumps 1 to 5
  Leere();
  Ls()->kollektor[0].masken[SOLAR_LS_L1] = 0x10;
  Ls()->summe[SOLAR_LS_L4] = 0x10;
  Ls()->verzoegert[3] = 0x10;
  Sp()->minDrehzahl[4] = 40;
  Sp()->minDrehzahl[3] = 50;
  Ausgabe();
  EXPECT_EQ(Anfrage(F(6, 5)), 40);
  EXPECT_EQ(Anfrage(F(6, 4)), 0);
  EXPECT_EQ(RelaisAktiv(F(6, 5)), 1);
  EXPECT_EQ(RelaisAktiv(F(6, 4)), 0);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Sp5_Aktiv), 1);
  EXPECT_EQ(Wert(ValueId_Solar_Status_Sp4_Aktiv), 0);
  // Held aside, with the pause speed raised to its minimum.
  Leere();
  Ls()->summe[SOLAR_LS_H4] = 0x10;
  Ls()->verzoegert[3] = 0x10;
  Ls()->oPausendrehzahl = 1;
  Ls()->pausendrehzahl = 20;
  Sp()->minDrehzahl[4] = 40;
  Ausgabe();
  EXPECT_EQ(Anfrage(F(6, 5)), 40);
  EXPECT_EQ(Anfrage(F(6, 4)), 0);
  // The fifth exchanger's primary and secondary sides, on store 5's load.
  Layout(10101);
  SolarExtWtDaten* ext = Solar_GetAustausch(env)->extWt;
  ASSERT_NE(ext, nullptr);
  for (const bool primaer : {true, false}) {
    Leere();
    *ext = SolarExtWtDaten{};
    ext->speicherMaske[4] = 0x10;
    ext->vorhanden = 0x10;
    ext->minDrehzahl[4] = 40;
    ext->primaerDrehzahlStufe[4] = 20;
    (primaer ? ext->aktorFunktion : ext->aktorFunktionSekundaer)[4] = F(4, 0);
    Sp()->minDrehzahl[4] = 30;
    const int stufe = primaer ? 3 : 4;
    Ls()->summe[SOLAR_LS_L1 + stufe - 1] = 0x10;
    Ls()->verzoegert[stufe - 1] = 0x10;
    Ausgabe();
    EXPECT_EQ(Anfrage(F(4, 0)), primaer ? 30 : 60) << primaer;
  }
  *ext = SolarExtWtDaten{};
}

TEST_F(SolarStatus, TheSpeedShareComesFromTheCollectorsThatMayLoadTheStoreTheLargestWins) {
  Layout(10101);
  struct Fall {
    const char* was;
    uint8_t ladbar1, ladbar2;
    int32_t erwartet;
  } faelle[] = {
      {"both collectors may load store 1", 0x01, 0x01, 60},
      {"only the second", 0, 0x01, 40},
      {"neither: the minimum", 0, 0, 30},
  };
  for (const Fall& f : faelle) {
    Leere();
    Ls()->summe[SOLAR_LS_L2] = 0x01;
    Ls()->verzoegert[1] = 0x01;
    Sp()->minDrehzahl[0] = 30;
    Sp()->kollektor[0].drehzahlAnteil[0] = 30;
    Sp()->kollektor[1].drehzahlAnteil[0] = 10;
    Lf()->kollektor[0].angefordertLadbar = f.ladbar1;
    Lf()->kollektor[1].angefordertLadbar = f.ladbar2;
    Ausgabe();
    EXPECT_EQ(Anfrage(F(4, 0)), f.erwartet) << f.was;
  }
  // A collector's pump takes its own collector's share only.
  Layout(20202);
  Leere();
  Ls()->kollektor[1].masken[SOLAR_LS_L2] = 0x01;
  Ls()->verzoegert[1] = 0x01;
  Sp()->minDrehzahl[0] = 30;
  Sp()->kollektor[0].drehzahlAnteil[0] = 30;
  Sp()->kollektor[1].drehzahlAnteil[0] = 10;
  Lf()->kollektor[0].angefordertLadbar = 0x01;
  Lf()->kollektor[1].angefordertLadbar = 0x01;
  Ausgabe();
  EXPECT_EQ(Anfrage(F(2, 2)), 40);
  // The outputs over all collectors take the third collector's share too.
  struct Ausgang {
    const char* was;
    int32_t layout;
    int stufe;
    uint16_t funktion;
    bool tauscher;  // through store 1's exchanger, its primary side
  } ausgaenge[] = {
      {"primary pump", 10101, 2, F(4, 0), false},
      {"store pump", 10202, 4, F(6, 1), false},
      {"exchanger's primary side", 10101, 3, F(4, 0), true},
  };
  SolarExtWtDaten* ext = Solar_GetAustausch(env)->extWt;
  ASSERT_NE(ext, nullptr);
  for (const Ausgang& a : ausgaenge) {
    Layout(a.layout);
    Leere();
    *ext = SolarExtWtDaten{};
    if (a.tauscher) {
      ext->speicherMaske[0] = 0x01;
      ext->vorhanden = 0x01;
      ext->aktorFunktion[0] = a.funktion;
    }
    Ls()->summe[SOLAR_LS_L1 + a.stufe - 1] = 0x01;
    Ls()->verzoegert[a.stufe - 1] = 0x01;
    Sp()->minDrehzahl[0] = 30;
    *Lf() = SolarLadefreigabe{};
    Sp()->kollektor[2].drehzahlAnteil[0] = 15;
    Lf()->kollektor[2].angefordertLadbar = 0x01;
    Ausgabe();
    EXPECT_EQ(Anfrage(a.funktion), 45) << a.was;
  }
  *ext = SolarExtWtDaten{};
}

TEST_F(SolarStatus, TheBypassPumpAndValveOfACollector) {
  Layout(10101);
  const int objekt = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_BYPASS, 1);
  ASSERT_GE(objekt, 1);
  Solar_WfTeilA* slot = Solar_WfParameter(objekt);
  slot->Optionen = static_cast<uint8_t>(slot->Optionen & ~Solar_Wf_NeueFunktion_Bit);
  Solar_WfBypassTeilA* bypass = Solar_WfBypass_TeilA(Solar_WfBypass_DescriptorOf(1));
  struct Fall {
    const char* was;
    bool ventil, invertiert;
    int kollektorMaske, unionMaske;
    uint8_t oPause;
    int32_t erwartet;
  } faelle[] = {
      {"pump: the collector loads, the stage-2 unions are empty", false, false, SOLAR_LS_L1, -1, 0, 100},
      {"pump: the collector's load held aside", false, false, SOLAR_LS_H1, -1, 0, 100},
      {"pump: a load in stage 2", false, false, SOLAR_LS_L1, SOLAR_LS_L2, 0, 0},
      {"pump: a held load in stage 2", false, false, SOLAR_LS_H1, SOLAR_LS_H2, 0, 0},
      {"pump: a tube request in stage 2", false, false, SOLAR_LS_R1, SOLAR_LS_R2, 0, 0},
      {"pump: a function request", false, false, SOLAR_LS_F1, -1, 0, 100},
      {"pump: a tube request", false, false, SOLAR_LS_R1, -1, 0, 100},
      {"pump: a function request in stage 2", false, false, SOLAR_LS_F1, SOLAR_LS_F2, 0, 0},
      {"pump: nothing", false, false, -1, -1, 0, 0},
      {"valve: a function request in stage 3", true, false, SOLAR_LS_F3, -1, 0, 100},
      {"valve: a load in stage 3", true, false, SOLAR_LS_L3, -1, 0, 100},
      {"valve: held aside with the pause speed", true, false, SOLAR_LS_H3, -1, 1, 100},
      {"valve: held aside without it", true, false, SOLAR_LS_H3, -1, 0, 0},
      {"valve: a tube request in stage 3", true, false, SOLAR_LS_R3, -1, 0, 100},
      {"inverted valve: the collector loads, the stage-3 unions are empty", true, true, SOLAR_LS_L1, -1, 0, 100},
      {"inverted valve: a load in stage 3", true, true, SOLAR_LS_L1, SOLAR_LS_L3, 0, 0},
      {"inverted valve: a held load in stage 3", true, true, SOLAR_LS_L1, SOLAR_LS_H3, 0, 0},
      {"inverted valve: a function request", true, true, SOLAR_LS_F1, -1, 0, 100},
      {"inverted valve: a tube request in stage 3", true, true, SOLAR_LS_R1, SOLAR_LS_R3, 0, 0},
      {"inverted valve: a function request in stage 3", true, true, SOLAR_LS_F1, SOLAR_LS_F3, 0, 0},
  };
  bool ventil = true;
  for (const Fall& f : faelle) {
    if (f.ventil != ventil) {
      ventil = f.ventil;
      bypass->Optionen = static_cast<uint8_t>(ventil ? Solar_WfBypass_Variante_Bit : 0);
      Layout(10101);
    }
    bypass->Optionen = static_cast<uint8_t>((ventil ? Solar_WfBypass_Variante_Bit : 0) |
                                            (f.invertiert ? Solar_WfBypass_VentilInvertiert_Bit : 0));
    Leere();
    SolarBypassDaten* b = Solar_GetBypassRecord();
    *b = SolarBypassDaten{};
    b->kollektoren = 0x01;
    (ventil ? b->ventilFunktion : b->pumpeFunktion)[0] = F(ventil ? 10 : 9, 1);
    b->ventilInvertiert = f.invertiert ? 0x01 : 0;
    if (f.kollektorMaske >= 0) Ls()->kollektor[0].masken[f.kollektorMaske] = 0x01;
    if (f.unionMaske >= 0) Ls()->summe[f.unionMaske] = 0x01;
    Ls()->oPausendrehzahl = f.oPause;
    Ls()->pausendrehzahl = 30;
    Ausgabe();
    EXPECT_EQ(Anfrage(F(ventil ? 10 : 9, 1)), f.erwartet) << f.was;
  }
  // Two collectors on one bypass valve or pump (the larger request, whichever
  // collector has it), and the third collector's bypass on its own.
  struct Gruppe {
    const char* was;
    uint8_t kollektoren;
    int anfragend;  // the collector whose load asks
  } gruppen[] = {{"collectors 1 and 2", 0x03, 0}, {"the third collector", 0x04, 2}};
  for (const Gruppe& g : gruppen) {
    for (const bool v : {true, false}) {
      if (v != ventil) {
        ventil = v;
        bypass->Optionen = static_cast<uint8_t>(ventil ? Solar_WfBypass_Variante_Bit : 0);
        Layout(10101);
      }
      Leere();
      SolarBypassDaten* b = Solar_GetBypassRecord();
      *b = SolarBypassDaten{};
      b->kollektoren = g.kollektoren;
      for (int c = 0; c < 3; ++c)
        if ((g.kollektoren & (1 << c)) != 0) (ventil ? b->ventilFunktion : b->pumpeFunktion)[c] = F(ventil ? 10 : 9, 1);
      Ls()->kollektor[g.anfragend].masken[ventil ? SOLAR_LS_L3 : SOLAR_LS_L1] = 0x01;
      Ausgabe();
      EXPECT_EQ(Anfrage(F(ventil ? 10 : 9, 1)), 100) << g.was << (ventil ? ": valve" : ": pump");
      *b = SolarBypassDaten{};
    }
  }
}

// The booster follows the drainback only while the function is there: a
// record left behind by a drainback that is gone drives nothing.
TEST_F(SolarStatus, TheBoosterFollowsOnlyADrainbackThatIsThere) {
  // A booster on relay 3, as a drainback would have it.
  const uint16_t booster = F(15, 1);
  ASSERT_GE(Aktor_Assign(env, booster, 3, 0), 1);
  Layout(10101);
  Leere();
  SolarDrainBackDaten* d = Solar_GetDrainBackRecord();
  d->boosterAktorFunktion = booster;
  d->boosterEin = 1;
  for (const uint8_t vorhanden : {uint8_t{0}, uint8_t{255}, uint8_t{0}}) {
    SCOPED_TRACE(int{vorhanden});
    Tcc_SetEingangsWertByAktorFunktion(env, booster, 1, 40);
    ASSERT_EQ(Anfrage(booster), 40);
    d->vorhanden = vorhanden;
    Ausgabe();
    EXPECT_EQ(Anfrage(booster), vorhanden != 0 ? 100 : 40);
  }
}

}  // namespace
