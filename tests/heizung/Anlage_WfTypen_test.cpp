// The system optional functions of types 2 to 12 in block group 3: each
// created through the create operation, fed sensor readings, processed, and
// judged by its status and the requests it leaves on its actuators. Units
// whose behaviour hangs on a frame field alone are run on a frame.
#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/Anlage_Feststoffkessel.h"
#include "heizung/Anlage_Mischer.h"
#include "heizung/Anlage_RLBeimischung.h"
#include "heizung/Anlage_Schaltfunktionen.h"
#include "heizung/Anlage_Strahlungsschalter.h"
#include "heizung/Anlage_WfTyp.h"
#include "heizung/Anlage_Volumenstromueberwachung.h"
#include "heizung/Funktionsblock.h"
#include "heizung/Parallelrelais.h"
#include "regelung/Aktor_Kanal.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Umgebung.h"
#include "regelung/Wsu.h"

namespace {

using anlagetest::Fixture;

struct AnlageWfTypen : Fixture {
  // Sensor k of slot n set to controller input s; the slot rebuilt.
  void Sensoren(int n, std::initializer_list<int> eingaenge) {
    int8_t* nr[4] = {&P(n)->Sensor1_Nr, &P(n)->Sensor2_Nr, &P(n)->Sensor3_Nr, &P(n)->Sensor4_Nr};
    int k = 0;
    for (int s : eingaenge) *nr[k++] = static_cast<int8_t>(s);
    Neuaufbau();
  }
  // 1 when sensor k (0 to 3) of slot n is bound, its sensors set to inputs 3 to 6.
  int Gebunden(int n, int k) {
    Sensoren(n, {3, 4, 5, 6});
    const int16_t funktionen[4] = {L(n)->Sensor1_Funktion, L(n)->Sensor2_Funktion, L(n)->Sensor3_Funktion,
                                   L(n)->Sensor4_Funktion};
    return funktionen[k] != 0 ? 1 : 0;
  }
  // The frame of the object in slot n as the load step fills it.
  template <class R>
  R Lade(int n) {
    R r{};
    BlockKontext k{};
    EXPECT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
    Tcc_LadeParameter(env, &k, &r);
    return r;
  }
  // A heat exchange from input 3 to input 4: on at 6.0 K, off at 4.0 K, nominal 10.0 K.
  WaermeaustauschRahmen Waermeaustausch(int16_t tMax, int16_t tMin) {
    WaermeaustauschRahmen r;
    Waermeaustausch_RahmenVorgaben(env, &r);
    r.quelle = Eingang(3, 21);
    r.senke = Eingang(4, 22);
    r.dTEin = 60;
    r.dTAus = 40;
    r.dTSoll = 100;
    r.anstieg = 20;
    r.tMax = tMax;
    r.tMin = tMin;
    r.minDrehzahl = 30;
    return r;
  }
  // A solid-fuel boiler on input 3 loading the store on input 4: on at 6.0 K, off at 4.0 K, nominal 10.0 K.
  FeststoffkesselRahmen Feststoffkessel(int16_t tMax, int16_t tMin, int16_t minDrehzahl) {
    FeststoffkesselRahmen r;
    Feststoffkessel_RahmenVorgaben(env, &r);
    r.kessel = Eingang(3, 23);
    r.speicher = Eingang(4, 24);
    r.dTEin = 60;
    r.dTAus = 40;
    r.dTSoll = 100;
    r.tMax = tMax;
    r.tMin = tMin;
    r.minDrehzahl = minDrehzahl;
    return r;
  }
  // The settings of a return mixing in Celsius: differences in tenths of a
  // kelvin, the return maximum in tenths of a degree, the mixer's run time
  // and pulse length in seconds.
  struct RLBEinstellung {
    uint8_t dTEin, dTAus;
    int16_t dTSoll, tMax, laufzeit;
    int8_t stellzeit;
  };
  // The return mixing in slot n set up so, its sensors 1 to 3 bound to inputs
  // 3, 4 and 5 reading s1, s2 and s3; the slot rebuilt.
  void RLBeimischung(int n, const RLBEinstellung& e, int s1, int s2, int s3) {
    Anlage_WfTeilA* p = P(n);
    p->RLBeimischung_dTEin_K = e.dTEin;
    p->RLBeimischung_dTAus_K = e.dTAus;
    p->RLBeimischung_dTSoll_K = e.dTSoll;
    p->RLBeimischung_TMax_Kesselruecklauf_C = e.tMax;
    p->RLBeimischung_Mischerlaufzeit = e.laufzeit;
    p->RLBeimischung_Mischerstellzeit = e.stellzeit;
    Sensoren(n, {3, 4, 5});
    Temperatur(3, s1);
    Temperatur(4, s2);
    Temperatur(5, s3);
  }
  // The open and the close relay of a mixer each asked at the usual priority
  // with the full value, its own pulse and the shared pause.
  void MischerRelais(int16_t auf, int16_t zu, int aufPuls, int zuPuls, int pause) {
    const anlagetest::Anforderung a = An(auf);
    const anlagetest::Anforderung z = An(zu);
    EXPECT_EQ(a.prioritaet, 75);
    EXPECT_EQ(z.prioritaet, 75);
    EXPECT_EQ(a.wert, 100);
    EXPECT_EQ(z.wert, 100);
    EXPECT_EQ(a.t1, aufPuls);
    EXPECT_EQ(z.t1, zuPuls);
    EXPECT_EQ(a.t2, pause);
    EXPECT_EQ(z.t2, pause);
  }
};

TEST_F(AnlageWfTypen, MixerPausesShorterTheFurtherFromTheTarget) {
  const int n = Neu(ANLAGE_WF_MISCHER);
  Sensoren(n, {3});
  const int16_t zu = P(n)->Relais1_Funktion;
  const int16_t auf = P(n)->Relais2_Funktion;
  struct Schritt {
    int t;
    int8_t status = 7;
    int zuPuls, aufPuls, pause, ergebnis, richtung;
  };
  // Target 60.0, dead band 1.0 K, hysteresis 0.5 K, pulses of 4 s.
  const Schritt schritte[] = {
      {600, 7, 0, 0, 0, 9, 0},    // on target: never active
      {610, 7, 4, 0, 60, 10, 2},  // 1.0 K too warm: close, 60 s pause
      {606, 7, 4, 0, 60, 10, 2},  // still active above the hysteresis (pause clamped to 60)
      {605, 7, 0, 0, 0, 9, 0},    // 0.5 K: off
      {608, 7, 0, 0, 0, 9, 0},    // rising again within the hysteresis: stays off
      {390, 7, 0, 4, 2, 10, 1},   // 21.0 K too cold: open, 2 s pause
      {595, 7, 0, 0, 0, 9, 0},    // 0.5 K too cold: off
      {500, 7, 0, 4, 6, 10, 1},   // 10.0 K too cold: open, 6 s pause
      {0, 7, 0, 4, 1, 10, 1},     // 60.0 K: 1 s pause
      {500, 0, 0, 0, 0, 8, 0},    // invalid reading: both stop
  };
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.t);
    Temperatur(3, s.t, s.status);
    Zyklus();
    EXPECT_EQ(L(n)->Status, s.ergebnis);
    EXPECT_EQ(L(n)->Mischer_Status_Richtung, s.richtung);
    MischerRelais(auf, zu, s.aufPuls, s.zuPuls, s.pause);
  }
  // In Fahrenheit: target 140.0 F, dead band 1.8 R, hysteresis 0.9 R.
  env->temperaturEinheit = 1;
  SetUnitSelectorBit(1, true);
  P(n)->Mischer_TZiel_F = 1400;
  const struct {
    int f, ergebnis;
  } fahrenheit[] = {{1400, 9}, {1418, 10}, {1410, 10}, {1409, 9}};
  for (const auto& s : fahrenheit) {
    SCOPED_TRACE(s.f);
    Temperatur(3, 600);
    Sensor_TeilRam(Sensor_GetRecord(3))->Wert_F = static_cast<int16_t>(s.f);
    Zyklus();
    EXPECT_EQ(L(n)->Status, s.ergebnis);
  }
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);
}

TEST_F(AnlageWfTypen, BoilerLoadsWhileBothSensorsAreColdAndKeepsItsStateWhenMixed) {
  const int n = Neu(ANLAGE_WF_BOILERLADUNG);
  Sensoren(n, {3, 4});
  const int16_t relais = P(n)->Relais1_Funktion;
  // On at or below 45.0, off at or above 60.0.
  const struct {
    int t1, t2, wert, status;
  } schritte[] = {{500, 500, 0, 9}, {450, 500, 0, 9}, {440, 450, 100, 10}, {620, 450, 100, 10},
                  {620, 600, 0, 9}, {400, 600, 0, 9}, {400, 400, 100, 10}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.t1 << "/" << s.t2);
    Temperatur(3, s.t1);
    Temperatur(4, s.t2);
    Zyklus();
    EXPECT_EQ(An(relais).wert, s.wert);
    EXPECT_EQ(An(relais).prioritaet, 75);
    EXPECT_EQ(L(n)->Status, s.status);
  }
  // Switched off while loading the relay falls and the loading is forgotten:
  // switched on again with one sensor warm it stays off.
  P(n)->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(An(relais).wert, 0);
  EXPECT_EQ(L(n)->Status, 6);
  P(n)->Aktiviert_Modus = 1;
  Temperatur(3, 620);
  Zyklus();
  EXPECT_EQ(An(relais).wert, 0);
  EXPECT_EQ(L(n)->Status, 9);
  Temperatur(3, 400);
  Temperatur(4, 400, 1);
  Zyklus();
  EXPECT_EQ(L(n)->Status, 8);
  EXPECT_EQ(An(relais).wert, 0);
  // In Fahrenheit: on at or below 114.0 F.
  env->temperaturEinheit = 1;
  SetUnitSelectorBit(1, true);
  for (const auto& [t, wert] : {std::pair{1200, 0}, {1140, 100}}) {
    for (int eingang : {3, 4}) {
      Temperatur(eingang, 0);
      Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(eingang)))->Wert_F = static_cast<int16_t>(t);
    }
    Zyklus();
    EXPECT_EQ(An(relais).wert, wert) << t << " F";
  }
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);
}

// A week timer that is off stops the loading and forgets it: with one sensor
// cold and one warm afterwards it stays off.
TEST_F(AnlageWfTypen, BoilerLoadingForgetsItsLoadingWhileTheWeekTimerIsOff) {
  BoilerladungRahmen r;
  Boilerladung_RahmenVorgaben(env, &r);
  r.sensor1 = Eingang(3, 19);
  r.sensor2 = Eingang(4, 20);
  r.ein = 450;
  r.aus = 600;
  BoilerladungDaten d{};
  const struct {
    uint8_t wsu;
    int t1, t2, status;
  } schritte[] = {{6, 400, 400, 10}, {9, 400, 400, 9}, {10, 620, 400, 9}, {10, 400, 400, 10}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << int{s.wsu} << " " << s.t1 << "/" << s.t2);
    r.wsuStatus = s.wsu;
    Temperatur(3, s.t1);
    Temperatur(4, s.t2);
    Boilerladung_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, s.status);
  }
}

// The types with a week timer keep it through the reconfiguration and read
// it only with their option: the timer without switching times is off.
TEST_F(AnlageWfTypen, BoilerLoadingAndHeatExchangeKeepAndReadTheirWeekTimer) {
  for (int typ : {ANLAGE_WF_BOILERLADUNG, ANLAGE_WF_WAERMEAUSTAUSCH}) {
    SCOPED_TRACE(typ);
    const int n = Neu(typ);
    Sensoren(n, {3, 4});
    Temperatur(3, typ == ANLAGE_WF_BOILERLADUNG ? 400 : 700);
    Temperatur(4, 400);
    const int32_t frei = Wsu_CountFree();
    P(n)->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));
    ASSERT_NE(P(n)->SchaltuhrNr, 0);
    // A timer nothing keeps is freed after ten reconfigurations.
    for (int i = 0; i < 11; ++i) Neuaufbau();
    EXPECT_EQ(Wsu_CountFree(), frei - 1);
    Zyklus();
    EXPECT_EQ(L(n)->Status, 10);
    EXPECT_EQ(L(n)->Status_Anzeige, 0);
    P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | Anlage_Wf_OSchaltuhr_Bit);
    Zyklus();
    EXPECT_EQ(L(n)->Status, 9);
    EXPECT_EQ(L(n)->Status_Anzeige, 11);
    EXPECT_EQ(An(P(n)->Relais1_Funktion).wert, 0);
    Anlage_DeleteWf(env, L(n)->Name);
    EXPECT_EQ(Wsu_CountFree(), frei);
  }
}

// The function block keeps its week timer through reconfigurations too, and
// gives it back when deleted.
TEST_F(AnlageWfTypen, FunctionBlockKeepsItsWeekTimer) {
  const int n = Neu(ANLAGE_WF_FUNKTIONSBLOCK);
  const int32_t frei = Wsu_CountFree();
  P(n)->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));
  ASSERT_NE(P(n)->SchaltuhrNr, 0);
  for (int i = 0; i < 11; ++i) Neuaufbau();
  EXPECT_EQ(Wsu_CountFree(), frei - 1);
  EXPECT_NE(P(n)->SchaltuhrNr, 0);
  // The timer, off, is heeded only with its option.
  Zyklus();
  EXPECT_EQ(L(n)->Status_Anzeige, 0);
  P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | Anlage_Wf_OSchaltuhr_Bit);
  Zyklus();
  EXPECT_EQ(L(n)->Status_Anzeige, 11);
  Anlage_DeleteWf(env, L(n)->Name);
  EXPECT_EQ(Wsu_CountFree(), frei);
}

TEST_F(AnlageWfTypen, HeatExchangeWithItsWeekTimerOffStaysOff) {
  WaermeaustauschRahmen r = Waermeaustausch(600, 100);
  WaermeaustauschDaten d{};
  Temperatur(3, 700);
  Temperatur(4, 560);
  for (uint8_t wsu : {uint8_t{6}, uint8_t{10}, uint8_t{9}}) {
    r.wsuStatus = wsu;
    Waermeaustausch_Algorithmus(env, &r, &d);
    SCOPED_TRACE(static_cast<int>(wsu));
    // 14 K apart, 4 K above the set difference: minimum 30 % + 10 % per 2 K.
    EXPECT_EQ(r.status, wsu == 9 ? 9 : 10);
    EXPECT_EQ(r.ausgabe, wsu == 9 ? 0 : 50);
  }
  // The sink full: off until it falls 2.0 K below its maximum.
  r.wsuStatus = 6;
  Temperatur(4, 600);
  Waermeaustausch_Algorithmus(env, &r, &d);
  EXPECT_EQ(r.status, 9);
  Temperatur(4, 590);
  Waermeaustausch_Algorithmus(env, &r, &d);
  EXPECT_EQ(r.status, 9);
  Temperatur(4, 580);
  Waermeaustausch_Algorithmus(env, &r, &d);
  EXPECT_EQ(r.status, 10);
}

// While the week timer is off the three flags are forgotten: back on, each
// starts from off between its thresholds. A large difference runs at 100 %;
// an unreadable sink is a fault.
TEST_F(AnlageWfTypen, HeatExchangeForgetsItsFlagsWhileTheWeekTimerIsOff) {
  WaermeaustauschRahmen r = Waermeaustausch(800, 100);
  WaermeaustauschDaten d{};
  const struct {
    uint8_t wsu;
    int quelle, senke;
    int8_t senkeStatus;
    int status, ausgabe;
  } schritte[] = {
      {6, 700, 560, 7, 10, 50}, {9, 700, 560, 7, 9, 0}, {6, 700, 650, 7, 9, 0},   // the difference
      {6, 700, 560, 7, 10, 50}, {9, 700, 560, 7, 9, 0}, {6, 85, 0, 7, 9, 0},      // the source's minimum
      {6, 900, 800, 7, 9, 0},   {9, 900, 800, 7, 9, 0}, {6, 900, 790, 7, 10, -1},  // the sink full
      {6, 790, 0, 7, 10, 100},  {6, 700, 560, 1, 8, 0},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << int{s.wsu} << " " << s.quelle << "/" << s.senke);
    r.wsuStatus = s.wsu;
    Temperatur(3, s.quelle);
    Temperatur(4, s.senke, s.senkeStatus);
    Waermeaustausch_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, s.status);
    if (s.ausgabe >= 0) {
      EXPECT_EQ(r.ausgabe, s.ausgabe);
    }
  }
  // An unreadable source is a fault as well.
  Temperatur(3, 700, 1);
  Temperatur(4, 560);
  Waermeaustausch_Algorithmus(env, &r, &d);
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.ausgabe, 0);
}

// The heat exchange as loaded from its settings: the set difference, the
// rise, the relay's minimum speed and the source's hysteresis of 2.0 K, or
// 3.6 R in Fahrenheit.
TEST_F(AnlageWfTypen, HeatExchangeLoadsItsSettingsInTheSelectedUnit) {
  const int n = Neu(ANLAGE_WF_WAERMEAUSTAUSCH);
  Sensoren(n, {3, 4});
  Aktor_SetMinDrehzahl(P(n)->Relais1_Nr, 30);
  P(n)->Waermeaustausch_TMin_C = 100;
  P(n)->Waermeaustausch_TMin_F = 500;
  const int16_t relais = P(n)->Relais1_Funktion;
  const struct {
    bool fahrenheit;
    int quelle, senke, status, ausgabe;
  } schritte[] = {
      {false, 700, 560, 10, 50},  // 4.0 K over the set 10.0 K, 2.0 K per step
      // The source's minimum with its hysteresis of 2.0 K (3.6 R).
      {false, 85, 0, 10, -1},    {false, 81, 0, 10, -1},   {false, 80, 0, 9, 0},
      {true, 780, 500, 10, 50},   // 8.0 R over the set 20.0 R, 4.0 R per step
      {true, 470, 0, 10, -1},    {true, 465, 0, 10, -1},   {true, 464, 0, 9, 0},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.fahrenheit << " " << s.quelle << "/" << s.senke);
    env->temperaturEinheit = s.fahrenheit ? 1 : 0;
    SetUnitSelectorBit(1, s.fahrenheit);
    Temperatur(3, s.quelle);
    Temperatur(4, s.senke);
    if (s.fahrenheit) {
      Sensor_TeilRam(Sensor_GetRecord(3))->Wert_F = static_cast<int16_t>(s.quelle);
      Sensor_TeilRam(Sensor_GetRecord(4))->Wert_F = static_cast<int16_t>(s.senke);
    }
    Zyklus();
    EXPECT_EQ(L(n)->Status, s.status);
    if (s.ausgabe >= 0) {
      EXPECT_EQ(An(relais).wert, s.ausgabe);
    }
  }
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);
}

TEST_F(AnlageWfTypen, HeatExchangeNeedsAWarmSourceAndTheDifferenceWithTheirHysteresis) {
  WaermeaustauschRahmen r = Waermeaustausch(800, 300);
  WaermeaustauschDaten d{};
  const struct {
    int quelle, senke, status;
  } schritte[] = {
      {290, 200, 9},   // the source below its minimum
      {300, 200, 10},  // at its minimum
      {285, 200, 10},  // 1.5 K below: still warm enough
      {280, 200, 9},   // 2.0 K below: off
      {400, 350, 10},  // 5 K apart: the difference is kept on
      {400, 360, 9},   // 4 K: off
      {400, 345, 9},   // 5.5 K: stays off
      {400, 340, 10},  // 6 K: on
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.quelle << "/" << s.senke);
    Temperatur(3, s.quelle);
    Temperatur(4, s.senke);
    Waermeaustausch_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.ausgabe, s.status == 10 ? 30 : 0);
  }
}

TEST_F(AnlageWfTypen, ReturnBoostRunsOnTheDifferenceWithItsHysteresis) {
  RuecklaufanhebungRahmen r;
  Ruecklaufanhebung_RahmenVorgaben(env, &r);
  r.sensorX = Eingang(3, 28);
  r.sensorY = Eingang(4, 29);
  r.dTEin = 60;
  r.dTAus = 40;
  RuecklaufanhebungDaten d{};
  Temperatur(3, 300);
  const struct {
    int y, status;
  } schritte[] = {{350, 9}, {360, 10}, {345, 10}, {340, 9}, {355, 9}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.y);
    Temperatur(4, s.y);
    Ruecklaufanhebung_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, s.status);
  }
}

TEST_F(AnlageWfTypen, ReturnBoostSummerSwitchOffNeedsAValidSummerSensor) {
  RuecklaufanhebungRahmen r;
  Ruecklaufanhebung_RahmenVorgaben(env, &r);
  r.sensorX = Eingang(3, 28);
  r.sensorY = Eingang(4, 29);
  r.sensorZ = Eingang(5, 30);
  r.dTEin = 60;
  r.dTAus = 40;
  r.tSommerAus = 200;
  r.sommerOption = 1;
  RuecklaufanhebungDaten d{};
  Temperatur(3, 300);
  Temperatur(4, 400);
  const struct {
    int z;
    int8_t status;
    int ergebnis, sommerAus;
  } faelle[] = {{250, 7, 9, 1},  {190, 7, 9, 1}, {181, 7, 9, 1}, {180, 7, 10, 0}, {200, 7, 9, 1},
                {180, 7, 10, 0}, {250, 7, 9, 1}, {250, 0, 10, 0}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.z);
    Temperatur(5, f.z, f.status);
    Ruecklaufanhebung_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, f.ergebnis);
    EXPECT_EQ(r.sommerAus, f.sommerAus);
  }
  // Without its option the summer sensor is not heeded.
  r.sommerOption = 0;
  Temperatur(5, 250);
  Ruecklaufanhebung_Algorithmus(env, &r, &d);
  EXPECT_EQ(r.status, 10);
  // In Fahrenheit the summer switch-off holds down to 3.6 R below 68.0 F.
  r.sommerOption = 1;
  r.tSommerAus = 680;
  env->temperaturEinheit = 1;
  SetUnitSelectorBit(1, true);
  for (const auto& [z, status] : {std::pair{700, 9}, {660, 9}, {645, 9}, {644, 10}}) {
    Sensor_TeilRam(Sensor_GetRecord(5))->Wert_F = static_cast<int16_t>(z);
    Ruecklaufanhebung_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, status) << z << " F";
  }
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);
  // An unreadable sensor X or Y is a fault.
  for (int eingang : {3, 4}) {
    Temperatur(3, 300);
    Temperatur(4, 400);
    Temperatur(eingang, 0, 1);
    Ruecklaufanhebung_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, 8) << eingang;
  }
}

// The lower limit holds the boost off while X is below it, with the limit's
// hysteresis (2.0 K, 3.6 R in Fahrenheit) below the limit; without its
// option the boost runs whatever X is, and a limit held off before does not
// linger when the option comes back.
TEST_F(AnlageWfTypen, ReturnBoostLowerLimitHoldsWithItsHysteresisOnlyWithItsOption) {
  const struct {
    bool fahrenheit;
    uint8_t option;
    int x, status;
  } schritte[] = {
      {false, 0, 300, 10},  // below the limit, no option: on
      {false, 1, 300, 9},   {false, 1, 390, 9},  {false, 1, 400, 10},  // on from the limit
      {false, 1, 385, 10},  {false, 1, 381, 10}, {false, 1, 380, 9},   // off 2.0 K below it
      {false, 0, 380, 10},  {false, 1, 390, 10},                       // the option off sets the limit flag
      {true, 1, 1000, 9},   {true, 1, 1040, 10}, {true, 1, 1005, 10}, {true, 1, 1004, 9},
  };
  for (const bool fahrenheit : {false, true}) {
    env->temperaturEinheit = fahrenheit ? 1 : 0;
    SetUnitSelectorBit(1, fahrenheit);
    RuecklaufanhebungRahmen r;
    Ruecklaufanhebung_RahmenVorgaben(env, &r);
    r.sensorX = Eingang(3, 28);
    r.sensorY = Eingang(4, 29);
    r.dTEin = 60;
    r.dTAus = 40;
    r.grenze = static_cast<int16_t>(fahrenheit ? 1040 : 400);
    RuecklaufanhebungDaten d{};
    for (const auto& s : schritte) {
      if (s.fahrenheit != fahrenheit) continue;
      SCOPED_TRACE(testing::Message() << fahrenheit << " option " << int{s.option} << " x " << s.x);
      r.grenzOption = s.option;
      for (const auto& [eingang, t] : {std::pair{3, s.x}, {4, s.x + 100}}) {
        Temperatur(eingang, t);
        if (fahrenheit) Sensor_TeilRam(Sensor_GetRecord(eingang))->Wert_F = static_cast<int16_t>(t);
      }
      Ruecklaufanhebung_Algorithmus(env, &r, &d);
      EXPECT_EQ(r.status, s.status);
    }
  }
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);
}

// The return boost as loaded: Y from sensor 1, X from sensor 2, the summer
// sensor 3 with its option and "Sommer aus" shown; its thresholds in the
// selected unit.
TEST_F(AnlageWfTypen, ReturnBoostLoadsItsSensorsAndThresholds) {
  const int n = Neu(ANLAGE_WF_RUECKLAUFANHEBUNG);
  P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | Anlage_Wf_Ruecklaufanhebung_OSommerAus_Bit);
  Sensoren(n, {3, 4, 5});
  const int16_t relais = P(n)->Relais1_Funktion;
  const struct {
    bool fahrenheit;
    int y, x, z, status, anzeige;
  } schritte[] = {
      {false, 400, 300, 100, 10, 0},  {false, 400, 300, 250, 9, 12},  // summer off from 20.0 C
      {false, 300, 400, 100, 9, 0},                                   // the difference is Y - X
      {true, 1200, 1080, 500, 10, 0}, {true, 1165, 1080, 500, 10, 0}, {true, 1160, 1080, 500, 9, 0},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.fahrenheit << " " << s.y << "/" << s.x << "/" << s.z);
    env->temperaturEinheit = s.fahrenheit ? 1 : 0;
    SetUnitSelectorBit(1, s.fahrenheit);
    for (const auto& [eingang, t] : {std::pair{3, s.y}, {4, s.x}, {5, s.z}}) {
      Temperatur(eingang, t);
      if (s.fahrenheit) Sensor_TeilRam(Sensor_GetRecord(eingang))->Wert_F = static_cast<int16_t>(t);
    }
    Zyklus();
    EXPECT_EQ(L(n)->Status, s.status);
    EXPECT_EQ(L(n)->Status_Anzeige, s.anzeige);
    EXPECT_EQ(An(relais).wert, s.status == 10 ? 100 : 0);
  }
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);
}

// The solid-fuel boiler, the return mixing and the mixer take each setting
// from its own field in the selected unit: every field holds a value of its
// own, so that a setting read from a sibling or from the other unit shows.
TEST_F(AnlageWfTypen, TheLoadStepTakesEachSettingFromItsOwnFieldInTheSelectedUnit) {
  auto lade = [&](int n, bool fahrenheit, void* r) {
    BlockKontext k{};
    ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
    env->temperaturEinheit = fahrenheit ? 1 : 0;
    Tcc_LadeParameter(env, &k, r);
    env->temperaturEinheit = 0;
  };
  // The Fahrenheit field holds one more than the Celsius one.
  int n = Neu(ANLAGE_WF_FESTSTOFFKESSEL);
  ASSERT_NE(n, 0);
  Anlage_WfTeilA* p = P(n);
  p->Feststoffkessel_dTEin_K = 51;
  p->Feststoffkessel_dTEin_R = 52;
  p->Feststoffkessel_dTAus_K = 31;
  p->Feststoffkessel_dTAus_R = 32;
  p->Feststoffkessel_dTSoll_K = 101;
  p->Feststoffkessel_dTSoll_R = 102;
  p->Feststoffkessel_TMax_C = 801;
  p->Feststoffkessel_TMax_F = 802;
  p->Feststoffkessel_TMin_C = 601;
  p->Feststoffkessel_TMin_F = 602;
  p->Feststoffkessel_Anstieg_K = 21;
  p->Feststoffkessel_Anstieg_R = 22;
  p->Feststoffkessel_Zieltemperatur_TZiel_C = 651;
  p->Feststoffkessel_Zieltemperatur_TZiel_F = 652;
  p->Feststoffkessel_Mischer_dTAuf_K = 41;
  p->Feststoffkessel_Mischer_dTAuf_R = 42;
  p->Feststoffkessel_Mischer_dTZu_K = 11;
  p->Feststoffkessel_Mischer_dTZu_R = 12;
  p->Feststoffkessel_Mischer_dtIntervall = 7;
  // With the target and the mixer options each of the four sensors is bound
  // to its own input: 70.1 C, 40.2 C, 50.3 C and 60.4 C.
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Anlage_Wf_Feststoffkessel_OZieltemperatur_Bit |
                                      Anlage_Wf_Feststoffkessel_OMischer_Bit);
  Sensoren(n, {3, 4, 5, 6});
  Temperatur(3, 701);
  Temperatur(4, 402);
  Temperatur(5, 503);
  Temperatur(6, 604);
  Zyklus();
  for (const int e : {0, 1}) {
    FeststoffkesselRahmen r{};
    lade(n, e == 1, &r);
    uint8_t status = 0;
    EXPECT_EQ(Tcc_LeseEingangByFunktion(env, r.kessel, &status), 701);
    EXPECT_EQ(Tcc_LeseEingangByFunktion(env, r.speicher, &status), 402);
    EXPECT_EQ(Tcc_LeseEingangByFunktion(env, r.ziel, &status), 503);
    EXPECT_EQ(Tcc_LeseEingangByFunktion(env, r.mischerVorlauf, &status), 604);
    EXPECT_EQ(r.dTEin, 51 + e);
    EXPECT_EQ(r.dTAus, 31 + e);
    EXPECT_EQ(r.dTSoll, 101 + e);
    EXPECT_EQ(r.tMax, 801 + e);
    EXPECT_EQ(r.tMin, 601 + e);
    EXPECT_EQ(r.anstieg, 21 + e);
    EXPECT_EQ(r.zielTemperatur, 651 + e);
    EXPECT_EQ(r.dTAuf, 41 + e);
    EXPECT_EQ(r.dTZu, 11 + e);
    EXPECT_EQ(r.pulsLaenge, 7);
  }
  Anlage_DeleteWf(env, L(n)->Name);

  n = Neu(ANLAGE_WF_RLBEIMISCHUNG);
  ASSERT_NE(n, 0);
  p = P(n);
  p->RLBeimischung_dTEin_R = 54;
  p->RLBeimischung_dTAus_R = 34;
  p->RLBeimischung_dTSoll_R = 104;
  p->RLBeimischung_TMax_Kesselruecklauf_F = 612;
  p->RLBeimischung_Justierzeit = 300;
  // Each sensor is bound to its own input: 70.1 C, 40.2 C and 50.3 C.
  RLBeimischung(n, {.dTEin = 53, .dTAus = 33, .dTSoll = 103, .tMax = 611, .laufzeit = 150, .stellzeit = 3}, 701, 402,
                503);
  Zyklus();
  for (const int e : {0, 1}) {
    RLBeimischungRahmen r{};
    lade(n, e == 1, &r);
    EXPECT_EQ(r.dTEin, 53 + e);
    EXPECT_EQ(r.dTAus, 33 + e);
    EXPECT_EQ(r.dTSoll, 103 + e);
    EXPECT_EQ(r.tMax, 611 + e);
    EXPECT_EQ(r.laufzeit, 150);
    EXPECT_EQ(r.stellzeit, 3);
    EXPECT_EQ(r.justierzeit, 300);
    uint8_t status = 0;
    EXPECT_EQ(Tcc_LeseEingangByFunktion(env, r.sensor1, &status), 701);
    EXPECT_EQ(Tcc_LeseEingangByFunktion(env, r.sensor2, &status), 402);
    EXPECT_EQ(Tcc_LeseEingangByFunktion(env, r.sensor3, &status), 503);
  }
  // Tied to the heating circuits the mixer has no adjustment time and no
  // position tracking; on its own it keeps its time and counts its travel.
  for (const int kreis : {0, 1}) {
    p->Optionen2 = static_cast<uint8_t>(kreis != 0 ? p->Optionen2 | Anlage_Wf_RLBeimischung_OHeizkreisIntern_Bit
                                                   : p->Optionen2 & ~Anlage_Wf_RLBeimischung_OHeizkreisIntern_Bit);
    RLBeimischungRahmen r;
    RLBeimischung_RahmenVorgaben(env, &r);
    lade(n, false, &r);
    EXPECT_EQ(r.kreisOption, kreis);
    EXPECT_EQ(r.justierzeit, kreis != 0 ? 65535 : 300);
    EXPECT_EQ(r.positionsVerfolgung, kreis != 0 ? 0 : 1);
  }
  // The active mask holds the selected circuits whose status is on (10):
  // circuits 1, 3 and 7 on, 2 off, 4 in error, 5 and 6 not set up.
  const int8_t kreisStatus[7] = {10, 9, 10, 8, 0, 0, 10};
  for (int k = 1; k <= 7; ++k) {
    HeizkreisTeilRam* kreis = Heizkreis_TeilRam(Heizkreis_DescriptorOf(k));
    ASSERT_NE(kreis, nullptr) << k;
    kreis->Status = kreisStatus[k - 1];
  }
  const struct {
    uint8_t auswahl, maske;
  } masken[] = {{0x00, 0x00}, {0x01, 0x01}, {0x02, 0x00}, {0x0E, 0x04}, {0x40, 0x40}, {0x7F, 0x45}, {0xFF, 0x45}};
  for (const auto& m : masken) {
    p->RLBeimischung_HeizkreisInternMaske = static_cast<int8_t>(m.auswahl);
    RLBeimischungRahmen r;
    RLBeimischung_RahmenVorgaben(env, &r);
    lade(n, false, &r);
    EXPECT_EQ(r.kreisAktivMaske, m.maske) << int{m.auswahl};
  }
  for (int k = 1; k <= 7; ++k) Heizkreis_TeilRam(Heizkreis_DescriptorOf(k))->Status = 0;
  Anlage_DeleteWf(env, L(n)->Name);

  n = Neu(ANLAGE_WF_MISCHER);
  ASSERT_NE(n, 0);
  P(n)->Mischer_TZiel_C = 451;
  P(n)->Mischer_TZiel_F = 452;
  P(n)->Mischer_dtIntervall = 5;
  for (const int e : {0, 1}) {
    MischerRahmen r{};
    lade(n, e == 1, &r);
    EXPECT_EQ(r.ziel, 451 + e);
    EXPECT_EQ(r.pulsLaenge, 5);
  }
}

TEST_F(AnlageWfTypen, ErrorRelayFollowsTheMask) {
  const int n = Neu(ANLAGE_WF_FEHLERRELAIS);
  Neuaufbau();
  const int16_t relais = P(n)->Relais1_Funktion;
  for (uint32_t maske : {0u, 1u, 0x8000u, 0u}) {
    Values_SetRawById(ValueId_Error_AktuelleFehlerMaske, static_cast<int32_t>(maske));
    Zyklus();
    EXPECT_EQ(An(relais).wert, maske != 0 ? 100 : 0) << maske;
    EXPECT_EQ(L(n)->Status, maske != 0 ? 10 : 9) << maske;
  }
  // Inverted (the frame's flag): on while there is no error.
  FehlerrelaisRahmen r;
  Fehlerrelais_RahmenVorgaben(env, &r);
  FehlerrelaisDaten d{};
  r.invertiert = 1;
  for (uint32_t maske : {0u, 4u}) {
    r.maske = maske;
    Fehlerrelais_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, maske == 0 ? 10 : 9);
    EXPECT_EQ(d.maske, maske);
  }
  P(n)->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(L(n)->Status, 6);
  EXPECT_EQ(L(n)->Status_Anzeige, 6);
}

TEST_F(AnlageWfTypen, SolidFuelBoilerStopsAtTheStoreMaximumAndPulsesItsMixer) {
  FeststoffkesselRahmen r = Feststoffkessel(600, 600, 100);
  r.mischerVorlauf = Eingang(6, 26);
  r.mischerOption = 1;
  r.pulsLaenge = 4;
  FeststoffkesselDaten d{};
  Temperatur(3, 750);
  Temperatur(6, 650);  // exactly dTAuf above the boiler minimum
  const struct {
    int speicher, status, pumpe, auf, pause;
  } schritte[] = {
      {500, 10, 100, 4, 60},  // loading; open pulses of 4 s with 60 s pauses (600 / 10)
      {600, 9, 0, 0, 0},      // store at its maximum: pump and mixer stop
      {560, 9, 0, 0, 0},      // 4.0 K below: still full
      {551, 9, 0, 0, 0},      // 4.9 K below: still full
      {550, 10, 100, 4, 60},  // 5.0 K below: free again
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.speicher);
    Temperatur(4, s.speicher);
    Feststoffkessel_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.pumpe, s.pumpe);
    EXPECT_EQ(r.richtung, s.auf != 0 ? 1 : 0);
    EXPECT_EQ(r.pause, s.pause);
  }
  // Close pulses when the mixer flow is near the boiler minimum: from
  // dTZu above it down to 10.0 K below it; above dTAuf open pulses whose
  // pause shortens as the flow rises (600 / 12.0 K at 11.0 K past it), at least 1 s.
  const struct {
    int vorlauf, richtung, pause;
  } mischer[] = {{610, 2, 4}, {620, 2, 4}, {621, 0, 0}, {501, 2, 4}, {500, 0, 0}, {760, 1, 5}, {2000, 1, 1}};
  for (const auto& m : mischer) {
    SCOPED_TRACE(m.vorlauf);
    Temperatur(6, m.vorlauf);
    Feststoffkessel_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.richtung, m.richtung);
    EXPECT_EQ(r.pause, m.pause);
  }
  // Without its option the mixer is not driven, its sensor read or not.
  r.mischerOption = 0;
  Temperatur(6, 760);
  Feststoffkessel_Algorithmus(env, &r, &d);
  EXPECT_EQ(r.richtung, 0);
  EXPECT_EQ(r.pause, 0);
  // Nor with its option while its sensor is unreadable, whatever it shows.
  r.mischerOption = 1;
  for (const int vorlauf : {610, 760}) {
    Temperatur(6, vorlauf, 1);
    Feststoffkessel_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.richtung, 0) << vorlauf;
    EXPECT_EQ(r.pause, 0) << vorlauf;
  }
  // An unreadable store or boiler sensor is a fault: the pump stops.
  for (const auto& [kesselStatus, speicherStatus] : {std::pair<int8_t, int8_t>{7, 1}, {1, 7}}) {
    SCOPED_TRACE(testing::Message() << int{kesselStatus} << "/" << int{speicherStatus});
    Temperatur(3, 750, kesselStatus);
    Temperatur(4, 550, speicherStatus);
    Feststoffkessel_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, 8);
    EXPECT_EQ(r.pumpe, 0);
  }
}

// Through its object the solid-fuel boiler asks each of its three actuators
// at the usual priority: the pump its speed, each mixer relay the full value
// with its own pulse and the shared pause.
TEST_F(AnlageWfTypen, SolidFuelBoilerObjectAsksEachActuatorForItsOwnPulse) {
  const int n = Neu(ANLAGE_WF_FESTSTOFFKESSEL);
  Anlage_WfTeilA* p = P(n);
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Anlage_Wf_Feststoffkessel_OMischer_Bit);
  p->Feststoffkessel_TMin_C = 600;
  p->Feststoffkessel_TMax_C = 800;
  p->Feststoffkessel_dTEin_K = 60;
  p->Feststoffkessel_dTAus_K = 40;
  p->Feststoffkessel_Mischer_dTAuf_K = 50;
  p->Feststoffkessel_Mischer_dTZu_K = 20;
  p->Feststoffkessel_Mischer_dtIntervall = 4;
  Sensoren(n, {3, 4, 0, 6});
  Temperatur(3, 750);
  Temperatur(4, 500);
  const int16_t pumpe = p->Relais1_Funktion;
  const int16_t auf = p->Relais2_Funktion;
  const int16_t zu = p->Relais3_Funktion;
  const struct {
    int vorlauf, aufPuls, zuPuls, pause;
  } schritte[] = {
      {650, 4, 0, 60},  // dTAuf over the boiler minimum: open, 600 / 1.0 K
      {610, 0, 4, 4},   // within dTZu: close, the pulse length as pause
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.vorlauf);
    Temperatur(6, s.vorlauf);
    Zyklus();
    EXPECT_EQ(L(n)->Status, 10);
    MischerRelais(auf, zu, s.aufPuls, s.zuPuls, s.pause);
    EXPECT_EQ(An(pumpe).prioritaet, 75);
    EXPECT_EQ(An(pumpe).wert, 100);
  }
}

TEST_F(AnlageWfTypen, SolidFuelBoilerPumpFollowsTheBoilerMinimumAndTheDifferenceWithTheirHysteresis) {
  FeststoffkesselRahmen r = Feststoffkessel(800, 600, 30);
  FeststoffkesselDaten d{};
  const struct {
    int kessel, speicher, status, pumpe;
  } schritte[] = {
      {590, 500, 9, 0},    // the boiler below its minimum: nothing though 9 K over the store
      {600, 500, 10, 30},  // at its minimum: the minimum speed at the nominal difference
      {650, 500, 10, 55},  // 5 K over the nominal difference, 2 K per step: 25 % more
      {650, 600, 10, 30},  // 5 K: kept between the switch-off and switch-on differences
      {650, 610, 9, 0},    // 4 K: off
      {650, 595, 9, 0},    // 5.5 K: stays off
      {660, 600, 10, 30},  // 6 K: on
      {560, 500, 10, 30},  // 4 K below the boiler minimum: still warm
      {551, 491, 10, 30},  // 4.9 K below: still warm
      {550, 490, 9, 0},    // 5 K below: cold
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.kessel << "/" << s.speicher);
    Temperatur(3, s.kessel);
    Temperatur(4, s.speicher);
    Feststoffkessel_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.pumpe, s.pumpe);
  }
  // In Fahrenheit the boiler stays warm down to 9.0 R below its minimum.
  env->temperaturEinheit = 1;
  SetUnitSelectorBit(1, true);
  r = Feststoffkessel(1800, 1400, 30);
  d = FeststoffkesselDaten{};
  Temperatur(4, 0);
  Sensor_TeilRam(Sensor_GetRecord(4))->Wert_F = 1200;
  for (const auto& [kessel, status] : {std::pair{1400, 10}, {1320, 10}, {1311, 10}, {1310, 9}}) {
    Temperatur(3, 0);
    Sensor_TeilRam(Sensor_GetRecord(3))->Wert_F = static_cast<int16_t>(kessel);
    Feststoffkessel_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, status) << kessel << " F";
  }
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);
}

// With the target option the speed follows the target sensor over its target
// temperature; an unreadable target sensor falls back to the difference.
TEST_F(AnlageWfTypen, SolidFuelBoilerSpeedFollowsItsTargetSensorWhileItIsReadable) {
  FeststoffkesselRahmen r = Feststoffkessel(800, 600, 30);
  r.ziel = Eingang(5, 25);
  r.zielOption = 1;
  r.zielTemperatur = 650;
  r.anstieg = 20;
  FeststoffkesselDaten d{};
  Temperatur(3, 750);
  Temperatur(4, 600);  // 15 K apart: 5 K over the nominal difference
  const struct {
    int ziel;
    int8_t status;
    int pumpe;
  } schritte[] = {{690, 7, 50}, {650, 7, 30}, {690, 1, 55}, {900, 7, 100}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.ziel << " " << int{s.status});
    Temperatur(5, s.ziel, s.status);
    Feststoffkessel_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.pumpe, s.pumpe);
  }
}

// The mixer's window and the offset of its pause in Fahrenheit: 18.0 R below
// the boiler minimum and 1.8 R.
TEST_F(AnlageWfTypen, SolidFuelBoilerMixerInFahrenheit) {
  env->temperaturEinheit = 1;
  SetUnitSelectorBit(1, true);
  FeststoffkesselRahmen r;
  Feststoffkessel_RahmenVorgaben(env, &r);
  r.mischerVorlauf = Eingang(6, 26);
  r.mischerOption = 1;
  r.pulsLaenge = 4;
  r.tMin = 1400;
  r.tMax = 1800;
  FeststoffkesselDaten d{};
  const struct {
    int vorlauf, richtung, pause;
  } mischer[] = {{1436, 2, 4}, {1221, 2, 4}, {1220, 0, 0}, {1437, 0, 0}, {1490, 1, 33}, {1526, 1, 11}};
  for (const auto& m : mischer) {
    SCOPED_TRACE(m.vorlauf);
    Temperatur(6, 0);
    Sensor_TeilRam(Sensor_GetRecord(6))->Wert_F = static_cast<int16_t>(m.vorlauf);
    Feststoffkessel_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.richtung, m.richtung);
    EXPECT_EQ(r.pause, m.pause);
  }
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);
}

TEST_F(AnlageWfTypen, SolidFuelBoilerCreatedWithThreeRelaysAndIsSeenByTheHeating) {
  const int n = Neu(ANLAGE_WF_FESTSTOFFKESSEL);
  EXPECT_EQ(P(n)->Relais1_Funktion, Tcc_ErzeugeAktorFunktion(25, 1));
  EXPECT_EQ(P(n)->Relais2_Funktion, Tcc_ErzeugeAktorFunktion(62, 1));
  EXPECT_EQ(P(n)->Relais3_Funktion, Tcc_ErzeugeAktorFunktion(63, 1));
  EXPECT_EQ(Aktor_GetMinDrehzahl(P(n)->Relais1_Nr), 100);
  EXPECT_EQ(Anlage_IsFeststoffkesselVorhanden(), 1);
  // A slot stored before the mixer relays existed gets both functions at the
  // next update.
  P(n)->Relais2_Funktion = 0;
  P(n)->Relais3_Funktion = 0;
  Neuaufbau();
  EXPECT_EQ(P(n)->Relais2_Funktion, Tcc_ErzeugeAktorFunktion(62, 1));
  EXPECT_EQ(P(n)->Relais3_Funktion, Tcc_ErzeugeAktorFunktion(63, 1));
  Sensoren(n, {3, 4});
  Temperatur(3, 800);
  Temperatur(4, 300);
  Zyklus();
  EXPECT_EQ(L(n)->Status, 10);
  EXPECT_EQ(An(P(n)->Relais1_Funktion).wert, 100);  // the pump's request
  EXPECT_EQ(An(P(n)->Relais1_Funktion).prioritaet, 75);
  EXPECT_EQ(Anlage_IsFeststoffkesselAktiv(nullptr, 1), 1);
  EXPECT_EQ(Anlage_IsFeststoffkesselAktiv(nullptr, 2), 0);
  // Without the mixer option its relays are not kept.
  EXPECT_EQ(P(n)->Relais2_Nr, 0);
  // With it, the mixer flow far above the boiler minimum opens, and near
  // it closes, each on its own relay function.
  P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | Anlage_Wf_Feststoffkessel_OMischer_Bit);
  for (const auto& [nr, funktion] : {std::pair{&P(n)->Relais2_Nr, P(n)->Relais2_Funktion},
                                     {&P(n)->Relais3_Nr, P(n)->Relais3_Funktion}}) {
    *nr = static_cast<int8_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(funktion), 0, 0));
    ASSERT_NE(*nr, 0);
  }
  Sensoren(n, {3, 4, 0, 6});
  const int16_t tMin = P(n)->Feststoffkessel_TMin_C;
  for (const auto& [vorlauf, auf, zu] : {std::tuple{tMin + 300, 1, 0}, {tMin, 0, 1}}) {
    SCOPED_TRACE(vorlauf);
    Temperatur(6, vorlauf);
    Zyklus();
    const auto a = An(P(n)->Relais2_Funktion);
    const auto z = An(P(n)->Relais3_Funktion);
    EXPECT_EQ(a.t1 != 0, auf == 1);
    EXPECT_EQ(z.t1 != 0, zu == 1);
    EXPECT_EQ(a.prioritaet, 75);
    EXPECT_EQ(z.prioritaet, 75);
  }
  // A boiler that does not run is not seen, and its pump is not requested.
  Temperatur(3, 300);
  Zyklus();
  ASSERT_EQ(L(n)->Status, 9);
  EXPECT_EQ(An(P(n)->Relais1_Funktion).wert, 0);
  EXPECT_EQ(Anlage_IsFeststoffkesselAktiv(nullptr, 1), 0);
}

// The heating sees a solid-fuel boiler in any slot, the first and the last,
// and one that runs when the mask holds the bit of its user number (1..31).
TEST_F(AnlageWfTypen, TheHeatingSeesASolidFuelBoilerInEverySlotByItsUserNumber) {
  const struct {
    int typ, nr, status;
    uint32_t maske;
    int vorhanden, aktiv;
  } faelle[] = {
      {ANLAGE_WF_FESTSTOFFKESSEL, 3, 10, 0x4, 1, 1},        {ANLAGE_WF_FESTSTOFFKESSEL, 3, 10, 0x3, 1, 0},
      {ANLAGE_WF_FESTSTOFFKESSEL, 3, 9, 0x4, 1, 0},         {ANLAGE_WF_FESTSTOFFKESSEL, 1, 10, 0x1, 1, 1},
      {ANLAGE_WF_FESTSTOFFKESSEL, 31, 10, 0x40000000, 1, 1}, {ANLAGE_WF_FESTSTOFFKESSEL, 32, 10, 0xFFFFFFFF, 1, 0},
      {ANLAGE_WF_FESTSTOFFKESSEL, 0, 10, 0xFFFFFFFF, 1, 0},  {ANLAGE_WF_WAERMEAUSTAUSCH, 3, 10, 0x4, 0, 0},
  };
  for (const int slot : {1, 16}) {
    for (const auto& f : faelle) {
      SCOPED_TRACE(testing::Message() << "slot " << slot << " type " << f.typ << " nr " << f.nr << " status "
                                      << f.status << " mask " << f.maske);
      P(slot)->Type = static_cast<int8_t>(f.typ);
      P(slot)->Nr = static_cast<int8_t>(f.nr);
      L(slot)->Status = static_cast<int8_t>(f.status);
      EXPECT_EQ(Anlage_IsFeststoffkesselVorhanden(), f.vorhanden);
      EXPECT_EQ(Anlage_IsFeststoffkesselAktiv(nullptr, static_cast<int32_t>(f.maske)), f.aktiv);
      P(slot)->Type = 0;
      P(slot)->Nr = 0;
      L(slot)->Status = 0;
    }
  }
}

// The create query of each type counts the free relays it needs, pseudo
// relays (type 7) only where the type may run on one.
TEST_F(AnlageWfTypen, CreateQueriesCountTheFreeRelaysEachTypeNeeds) {
  struct Fall {
    int typ, relais, pseudo, erlaubt;
  };
  const Fall faelle[] = {
      {ANLAGE_WF_PARALLELRELAIS, 1, 0, 1},  {ANLAGE_WF_PARALLELRELAIS, 0, 1, 0},
      {ANLAGE_WF_MISCHER, 2, 0, 1},         {ANLAGE_WF_MISCHER, 1, 1, 0},
      {ANLAGE_WF_BOILERLADUNG, 1, 0, 1},    {ANLAGE_WF_FEHLERRELAIS, 0, 0, 0},
      {ANLAGE_WF_STRAHLUNGSSCHALTER, 0, 1, 1}, {ANLAGE_WF_RLBEIMISCHUNG, 1, 1, 1},
      {ANLAGE_WF_RLBEIMISCHUNG, 1, 0, 0},   {ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG, 0, 0, 1},
      {ANLAGE_WF_ZIRKULATION_ALT, 3, 3, 0},
      // Every type on just the real relays it needs, and with one of them a
      // pseudo relay, which only the irradiation switch and the return mixing
      // take.
      {ANLAGE_WF_PARALLELRELAIS, 1, 3, 1},  {ANLAGE_WF_BOILERLADUNG, 0, 1, 0},
      {ANLAGE_WF_FEHLERRELAIS, 1, 0, 1},    {ANLAGE_WF_FEHLERRELAIS, 0, 1, 0},
      {ANLAGE_WF_WAERMEAUSTAUSCH, 1, 0, 1}, {ANLAGE_WF_WAERMEAUSTAUSCH, 0, 1, 0},
      {ANLAGE_WF_FESTSTOFFKESSEL, 1, 0, 1}, {ANLAGE_WF_FESTSTOFFKESSEL, 0, 1, 0},
      {ANLAGE_WF_RUECKLAUFANHEBUNG, 1, 0, 1}, {ANLAGE_WF_RUECKLAUFANHEBUNG, 0, 1, 0},
      {ANLAGE_WF_FUNKTIONSBLOCK, 1, 0, 1},  {ANLAGE_WF_FUNKTIONSBLOCK, 0, 1, 0},
      {ANLAGE_WF_STRAHLUNGSSCHALTER, 0, 0, 0}, {ANLAGE_WF_STRAHLUNGSSCHALTER, 1, 0, 1},
      {ANLAGE_WF_RLBEIMISCHUNG, 2, 0, 1},   {ANLAGE_WF_RLBEIMISCHUNG, 0, 1, 0},
      {ANLAGE_WF_MISCHER, 0, 2, 0},         {ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG, 0, 1, 1},
  };
  static Umgebung leer;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.typ << " " << f.relais << "+" << f.pseudo);
    Tcc_InitialisiereUmgebung(&leer, 0);
    for (int r = 1; r <= f.relais + f.pseudo; ++r) Tcc_DefiniereRelais(&leer, static_cast<int8_t>(r), r > f.relais ? 7 : 1);
    BlockKontext k{};
    k.gruppe = ANLAGE_WF_GRUPPE;
    k.klasse = static_cast<uint8_t>(f.typ);
    EXPECT_EQ(Anlage_WfErzeugenErlaubt(&leer, &k), f.erlaubt);
  }
  // A relay that already carries a function is not free: one relay more than
  // a type needs, with one of them taken the type is offered, with two (or
  // all) taken it is refused.
  const struct {
    int typ, braucht;
  } typen[] = {{ANLAGE_WF_PARALLELRELAIS, 1}, {ANLAGE_WF_MISCHER, 2},          {ANLAGE_WF_BOILERLADUNG, 1},
               {ANLAGE_WF_FEHLERRELAIS, 1},   {ANLAGE_WF_WAERMEAUSTAUSCH, 1},  {ANLAGE_WF_FESTSTOFFKESSEL, 1},
               {ANLAGE_WF_RUECKLAUFANHEBUNG, 1}, {ANLAGE_WF_FUNKTIONSBLOCK, 1}, {ANLAGE_WF_STRAHLUNGSSCHALTER, 1},
               {ANLAGE_WF_RLBEIMISCHUNG, 2}};
  for (const auto& t : typen) {
    for (int belegt = 1; belegt <= t.braucht + 1; ++belegt) {
      SCOPED_TRACE(testing::Message() << t.typ << " belegt " << belegt);
      Tcc_InitialisiereUmgebung(&leer, 0);
      for (int r = 1; r <= t.braucht + 1; ++r) Tcc_DefiniereRelais(&leer, static_cast<int8_t>(r), 1);
      for (int r = 1; r <= belegt; ++r) ASSERT_NE(Tcc_DefiniereRelaisFunktion(&leer, static_cast<int8_t>(r), 99, 1), 0);
      BlockKontext k{};
      k.gruppe = ANLAGE_WF_GRUPPE;
      k.klasse = static_cast<uint8_t>(t.typ);
      EXPECT_EQ(Anlage_WfErzeugenErlaubt(&leer, &k), belegt == 1 ? 1 : 0);
    }
  }
}

// The last relay counts as any other; the irradiation switch asks for any
// free relay, pseudo relays included, and the flow monitoring for none.
TEST_F(AnlageWfTypen, CreateQueriesCountTheLastRelayAndTheOwnQueriesOfTwoTypes) {
  static Umgebung leer;
  BlockKontext k{};
  k.gruppe = ANLAGE_WF_GRUPPE;
  Tcc_InitialisiereUmgebung(&leer, 0);
  Tcc_DefiniereRelais(&leer, TCC_MAX_RELAIS, 1);
  k.klasse = ANLAGE_WF_FEHLERRELAIS;
  EXPECT_EQ(Anlage_WfErzeugenErlaubt(&leer, &k), 1);
  k.klasse = ANLAGE_WF_MISCHER;
  EXPECT_EQ(Anlage_WfErzeugenErlaubt(&leer, &k), 0);

  const auto strahlung = Anlage_StrahlungsschalterKlasse.funktionen->erzeugenErlaubt;
  const auto volumenstrom = Anlage_VolumenstromueberwachungKlasse.funktionen->erzeugenErlaubt;
  const struct {
    int relais, pseudo, strahlung;
  } faelle[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {2, 1, 1}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.relais << "+" << f.pseudo);
    Tcc_InitialisiereUmgebung(&leer, 0);
    for (int r = 1; r <= f.relais + f.pseudo; ++r) Tcc_DefiniereRelais(&leer, static_cast<int8_t>(r), r > f.relais ? 7 : 1);
    k.klasse = ANLAGE_WF_STRAHLUNGSSCHALTER;
    EXPECT_EQ(strahlung(&leer, &k), f.strahlung);
    k.klasse = ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG;
    EXPECT_EQ(volumenstrom(&leer, &k), 1);
  }
}

// Each type created alone: the menus it enters and shows its status in, and
// the actuator functions of its relays.
TEST_F(AnlageWfTypen, EachTypeIsCreatedWithItsMenusAndRelayFunctions) {
  struct Fall {
    int typ, menu, statusMenu;
    uint8_t relais[3];
  };
  const Fall faelle[] = {
      {ANLAGE_WF_PARALLELRELAIS, 84, 646, {19, 0, 0}},   {ANLAGE_WF_MISCHER, 68, 630, {21, 20, 0}},
      {ANLAGE_WF_BOILERLADUNG, 4, 566, {22, 0, 0}},      {ANLAGE_WF_FEHLERRELAIS, 20, 582, {23, 0, 0}},
      {ANLAGE_WF_WAERMEAUSTAUSCH, 164, 726, {24, 0, 0}}, {ANLAGE_WF_FESTSTOFFKESSEL, 36, 598, {25, 62, 63}},
      {ANLAGE_WF_RUECKLAUFANHEBUNG, 116, 678, {27, 0, 0}}, {ANLAGE_WF_FUNKTIONSBLOCK, 52, 614, {28, 0, 0}},
      {ANLAGE_WF_STRAHLUNGSSCHALTER, 132, 694, {29, 0, 0}}, {ANLAGE_WF_RLBEIMISCHUNG, 100, 662, {30, 31, 0}},
      {ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG, 148, 710, {0, 0, 0}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.typ);
    const uint16_t key = NeuerKey(f.typ);
    ASSERT_EQ(key, f.typ);
    uint16_t menu = 0;
    ASSERT_EQ(Anlage_CreateWf(env, key, &menu), 1);
    EXPECT_EQ(menu, f.menu);
    EXPECT_EQ(L(1)->StatusMenuId, f.statusMenu);
    const int16_t funktionen[3] = {P(1)->Relais1_Funktion, P(1)->Relais2_Funktion, P(1)->Relais3_Funktion};
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(funktionen[k], f.relais[k] != 0 ? Tcc_ErzeugeAktorFunktion(f.relais[k], 1) : 0) << k;
    EXPECT_EQ(Anlage_DeleteWf(env, key), 1);
  }
}

// A second object of a type, in a slot after another type's object, names
// its relay functions by its own instance of the type, not by its slot.
TEST_F(AnlageWfTypen, ASecondObjectOfATypeGetsTheRelayFunctionsOfItsInstance) {
  const struct {
    int typ;
    uint8_t relais[3];
  } faelle[] = {
      {ANLAGE_WF_PARALLELRELAIS, {19, 0, 0}},    {ANLAGE_WF_MISCHER, {21, 20, 0}},
      {ANLAGE_WF_BOILERLADUNG, {22, 0, 0}},      {ANLAGE_WF_FEHLERRELAIS, {23, 0, 0}},
      {ANLAGE_WF_WAERMEAUSTAUSCH, {24, 0, 0}},
      {ANLAGE_WF_FESTSTOFFKESSEL, {25, 62, 63}}, {ANLAGE_WF_RUECKLAUFANHEBUNG, {27, 0, 0}},
      {ANLAGE_WF_FUNKTIONSBLOCK, {28, 0, 0}},    {ANLAGE_WF_STRAHLUNGSSCHALTER, {29, 0, 0}},
      {ANLAGE_WF_RLBEIMISCHUNG, {30, 31, 0}},
  };
  ASSERT_EQ(Neu(ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG), 1);
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.typ);
    const int erster = Neu(f.typ);
    Neuaufbau();
    Anlage_RefreshWfTypeNames(env);
    const int zweiter = Neu(f.typ);
    Neuaufbau();
    ASSERT_EQ(zweiter, 3);
    BlockKontext k{};
    ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(zweiter), &k), 0);
    ASSERT_EQ(k.instanz, 2);
    const int16_t funktionen[3] = {P(zweiter)->Relais1_Funktion, P(zweiter)->Relais2_Funktion,
                                   P(zweiter)->Relais3_Funktion};
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(funktionen[r], f.relais[r] != 0 ? Tcc_ErzeugeAktorFunktion(f.relais[r], 2) : 0) << r;
    Anlage_DeleteWf(env, L(zweiter)->Name);
    Anlage_DeleteWf(env, L(erster)->Name);
    Neuaufbau();
    Anlage_RefreshWfTypeNames(env);
  }
}

// The function block takes each setting from its own field in the selected
// unit (the Fahrenheit field one more), each input from its own sensor, each
// option from its own bit, and each of its five references as relay or
// output; the flow thresholds per hour from the selected flow unit.
TEST_F(AnlageWfTypen, FunctionBlockLoadsEachSettingFromItsOwnField) {
  const int n = Neu(ANLAGE_WF_FUNKTIONSBLOCK);
  ASSERT_NE(n, 0);
  Anlage_WfTeilA* p = P(n);
  p->Funktionsblock_TTh1Ein_C = 401;
  p->Funktionsblock_TTh1Ein_F = 402;
  p->Funktionsblock_TTh1Aus_C = 411;
  p->Funktionsblock_TTh1Aus_F = 412;
  p->Funktionsblock_TTh2Ein_C = 421;
  p->Funktionsblock_TTh2Ein_F = 422;
  p->Funktionsblock_TTh2Aus_C = 431;
  p->Funktionsblock_TTh2Aus_F = 432;
  p->Funktionsblock_dTEin_K = 51;
  p->Funktionsblock_dTEin_R = 52;
  p->Funktionsblock_dTAus_K = 31;
  p->Funktionsblock_dTAus_R = 32;
  p->Funktionsblock_dTSoll_K = 101;
  p->Funktionsblock_dTSoll_R = 102;
  p->Funktionsblock_Anstieg_K = 21;
  p->Funktionsblock_Anstieg_R = 22;
  p->Funktionsblock_VolumenstromEin_LpMin = 7;
  p->Funktionsblock_VolumenstromEin_GpMin = 8;
  p->Funktionsblock_VolumenstromAus_LpMin = 3;
  p->Funktionsblock_VolumenstromAus_GpMin = 4;
  // Relay 5, output 2, none, relay 9, output 4.
  p->Funktionsblock_Bezugsrelais1_Nr = 0x105;
  p->Funktionsblock_Bezugsrelais2_Nr = 0x202;
  p->Funktionsblock_Bezugsrelais3_Nr = 0;
  p->Funktionsblock_Bezugsrelais4_Nr = 0x109;
  p->Funktionsblock_Bezugsrelais5_Nr = 0x204;
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Anlage_Wf_Funktionsblock_ODifferenz_Bit);
  p->Optionen2 = Anlage_Wf_Funktionsblock_OThermostat1_Bit | Anlage_Wf_Funktionsblock_OThermostat2_Bit;
  Sensoren(n, {3, 4, 5, 6});
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
  for (const int e : {0, 1}) {
    SCOPED_TRACE(e);
    env->temperaturEinheit = static_cast<uint8_t>(e);
    Values_SetRawById(ValueId_FlowSelector, e);
    FunktionsblockRahmen r;
    Funktionsblock_RahmenVorgaben(env, &r);
    Tcc_LadeParameter(env, &k, &r);
    EXPECT_EQ(r.th1Ein, 401 + e);
    EXPECT_EQ(r.th1Aus, 411 + e);
    EXPECT_EQ(r.th2Ein, 421 + e);
    EXPECT_EQ(r.th2Aus, 431 + e);
    EXPECT_EQ(r.dTEin, 51 + e);
    EXPECT_EQ(r.dTAus, 31 + e);
    EXPECT_EQ(r.dTSoll, 101 + e);
    EXPECT_EQ(r.anstieg, 21 + e);
    EXPECT_EQ(r.vsEin, (7 + e) * 6);
    EXPECT_EQ(r.vsAus, (3 + e) * 6);
    const uint8_t relais[5] = {5, 0, 0, 9, 0};
    const uint8_t ausgang[5] = {0, 2, 0, 0, 4};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(r.bezugsRelais[i], relais[i]) << i;
      EXPECT_EQ(r.bezugsAusgang[i], ausgang[i]) << i;
    }
    const int16_t sensoren[4] = {L(n)->Sensor1_Funktion, L(n)->Sensor2_Funktion, L(n)->Sensor3_Funktion,
                                 L(n)->Sensor4_Funktion};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r.eingang[i], static_cast<uint16_t>(sensoren[i])) << i;
    EXPECT_EQ(r.optThermostat1, 1);
    EXPECT_EQ(r.optThermostat2, 1);
    EXPECT_EQ(r.optDifferenz, 1);
    EXPECT_EQ(r.optBezug, 0);
    EXPECT_EQ(r.optVolumenstrom, 0);
  }
  env->temperaturEinheit = 0;
  Values_SetRawById(ValueId_FlowSelector, 0);
  // Each option from its own bit.
  const struct {
    uint8_t optionen1, optionen2;
    int th1, th2, differenz, bezug, volumenstrom;
  } optionen[] = {
      {0, Anlage_Wf_Funktionsblock_OThermostat1_Bit, 1, 0, 0, 0, 0},
      {0, Anlage_Wf_Funktionsblock_OThermostat2_Bit, 0, 1, 0, 0, 0},
      {Anlage_Wf_Funktionsblock_ODifferenz_Bit, 0, 0, 0, 1, 0, 0},
      {0, Anlage_Wf_Funktionsblock_OBezugsrelais_Bit, 0, 0, 0, 1, 0},
      {0, Anlage_Wf_Funktionsblock_OVolumenstrom_Bit, 0, 0, 0, 0, 1},
  };
  for (const auto& o : optionen) {
    SCOPED_TRACE(testing::Message() << int{o.optionen1} << "/" << int{o.optionen2});
    p->Optionen1 = static_cast<uint8_t>((p->Optionen1 & ~Anlage_Wf_Funktionsblock_ODifferenz_Bit) | o.optionen1);
    p->Optionen2 = o.optionen2;
    FunktionsblockRahmen r;
    Funktionsblock_RahmenVorgaben(env, &r);
    Tcc_LadeParameter(env, &k, &r);
    EXPECT_EQ(r.optThermostat1, o.th1);
    EXPECT_EQ(r.optThermostat2, o.th2);
    EXPECT_EQ(r.optDifferenz, o.differenz);
    EXPECT_EQ(r.optBezug, o.bezug);
    EXPECT_EQ(r.optVolumenstrom, o.volumenstrom);
  }
}

// Each type binds its temperature sensors as input functions of its own ids,
// indexed by the object's user number (sensors on inputs 3 to 6, every
// option that binds a sensor on).
TEST_F(AnlageWfTypen, EachTypeBindsItsSensorsAsItsOwnInputFunctions) {
  struct Fall {
    int typ;
    uint8_t optionen1, optionen2;
    uint8_t ids[4];
  };
  const Fall faelle[] = {
      {ANLAGE_WF_MISCHER, 0, 0, {18, 0, 0, 0}},
      {ANLAGE_WF_BOILERLADUNG, 0, 0, {19, 20, 0, 0}},
      {ANLAGE_WF_WAERMEAUSTAUSCH, 0, 0, {21, 22, 0, 0}},
      {ANLAGE_WF_FESTSTOFFKESSEL,
       Anlage_Wf_Feststoffkessel_OZieltemperatur_Bit | Anlage_Wf_Feststoffkessel_OMischer_Bit,
       0,
       {23, 24, 25, 26}},
      {ANLAGE_WF_RUECKLAUFANHEBUNG, Anlage_Wf_Ruecklaufanhebung_OSommerAus_Bit, 0, {29, 28, 30, 0}},
      {ANLAGE_WF_FUNKTIONSBLOCK, Anlage_Wf_Funktionsblock_ODifferenz_Bit,
       Anlage_Wf_Funktionsblock_OThermostat1_Bit | Anlage_Wf_Funktionsblock_OThermostat2_Bit,
       {31, 32, 33, 34}},
      {ANLAGE_WF_RLBEIMISCHUNG, 0, 0, {36, 37, 38, 0}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.typ);
    const int n = Neu(f.typ);
    ASSERT_NE(n, 0);
    P(n)->Optionen1 = static_cast<uint8_t>(P(n)->Optionen1 | f.optionen1);
    P(n)->Optionen2 = static_cast<uint8_t>(P(n)->Optionen2 | f.optionen2);
    Sensoren(n, {3, 4, 5, 6});
    BlockKontext k{};
    ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
    const int16_t funktionen[4] = {L(n)->Sensor1_Funktion, L(n)->Sensor2_Funktion, L(n)->Sensor3_Funktion,
                                   L(n)->Sensor4_Funktion};
    const int8_t nr[4] = {P(n)->Sensor1_Nr, P(n)->Sensor2_Nr, P(n)->Sensor3_Nr, P(n)->Sensor4_Nr};
    for (int s = 0; s < 4; ++s) {
      if (f.ids[s] == 0) continue;
      EXPECT_EQ(static_cast<uint16_t>(funktionen[s]), Tcc_ErzeugeEingangsFunktion(f.ids[s], k.benutzerNr)) << s;
      EXPECT_EQ(nr[s], 3 + s) << s;
      uint8_t eingang = 0;
      EXPECT_EQ(Tcc_GetEingangByFunktion(env, static_cast<uint16_t>(funktionen[s]), &eingang, nullptr), 1) << s;
      EXPECT_EQ(eingang, 3 + s) << s;
    }
    Anlage_DeleteWf(env, L(n)->Name);
    Neuaufbau();
  }
}

// Each option of each type is read from its own options byte: set alone it
// takes effect, while the same bit set alone in the other byte (where it
// belongs to another type's option) changes nothing.
TEST_F(AnlageWfTypen, EachOptionTakesEffectFromItsOwnOptionsByteOnly) {
  using Wirkung = int (*)(AnlageWfTypen&, int);
  struct Fall {
    const char* was;
    int typ;
    int byte;
    uint8_t bit;
    Wirkung wirkung;
  };
  const Fall faelle[] = {
      {"boiler loading week timer", ANLAGE_WF_BOILERLADUNG, 1, Anlage_Wf_OSchaltuhr_Bit,
       [](AnlageWfTypen& t, int n) { return t.Lade<BoilerladungRahmen>(n).wsuStatus != 6 ? 1 : 0; }},
      {"heat exchange week timer", ANLAGE_WF_WAERMEAUSTAUSCH, 1, Anlage_Wf_OSchaltuhr_Bit,
       [](AnlageWfTypen& t, int n) { return t.Lade<WaermeaustauschRahmen>(n).wsuStatus != 6 ? 1 : 0; }},
      {"function block week timer", ANLAGE_WF_FUNKTIONSBLOCK, 1, Anlage_Wf_OSchaltuhr_Bit,
       [](AnlageWfTypen& t, int n) { return t.Lade<FunktionsblockRahmen>(n).wsuStatus != 6 ? 1 : 0; }},
      {"parallel relay run-on", ANLAGE_WF_PARALLELRELAIS, 1, Anlage_Wf_Parallelrelais_ONachlauf_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<ParallelrelaisRahmen>(n).nachlaufAn}; }},
      {"parallel relay delay", ANLAGE_WF_PARALLELRELAIS, 1, Anlage_Wf_Parallelrelais_OVerzoegerung_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<ParallelrelaisRahmen>(n).verzoegerungAn}; }},
      {"solid-fuel boiler target", ANLAGE_WF_FESTSTOFFKESSEL, 1, Anlage_Wf_Feststoffkessel_OZieltemperatur_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<FeststoffkesselRahmen>(n).zielOption}; }},
      {"solid-fuel boiler mixer", ANLAGE_WF_FESTSTOFFKESSEL, 1, Anlage_Wf_Feststoffkessel_OMischer_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<FeststoffkesselRahmen>(n).mischerOption}; }},
      {"return boost summer switch-off", ANLAGE_WF_RUECKLAUFANHEBUNG, 1, Anlage_Wf_Ruecklaufanhebung_OSommerAus_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<RuecklaufanhebungRahmen>(n).sommerOption}; }},
      {"function block difference", ANLAGE_WF_FUNKTIONSBLOCK, 1, Anlage_Wf_Funktionsblock_ODifferenz_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<FunktionsblockRahmen>(n).optDifferenz}; }},
      {"function block thermostat 1", ANLAGE_WF_FUNKTIONSBLOCK, 2, Anlage_Wf_Funktionsblock_OThermostat1_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<FunktionsblockRahmen>(n).optThermostat1}; }},
      {"function block thermostat 2", ANLAGE_WF_FUNKTIONSBLOCK, 2, Anlage_Wf_Funktionsblock_OThermostat2_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<FunktionsblockRahmen>(n).optThermostat2}; }},
      {"function block reference", ANLAGE_WF_FUNKTIONSBLOCK, 2, Anlage_Wf_Funktionsblock_OBezugsrelais_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<FunktionsblockRahmen>(n).optBezug}; }},
      {"function block flow", ANLAGE_WF_FUNKTIONSBLOCK, 2, Anlage_Wf_Funktionsblock_OVolumenstrom_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<FunktionsblockRahmen>(n).optVolumenstrom}; }},
      {"irradiation switch inverted", ANLAGE_WF_STRAHLUNGSSCHALTER, 2, Anlage_Wf_Strahlungsschalter_Invertiert_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<StrahlungsschalterRahmen>(n).invertiert}; }},
      {"return mixing tied to the circuits", ANLAGE_WF_RLBEIMISCHUNG, 2, Anlage_Wf_RLBeimischung_OHeizkreisIntern_Bit,
       [](AnlageWfTypen& t, int n) { return int{t.Lade<RLBeimischungRahmen>(n).kreisOption}; }},
      // The options that bind a sensor (sensors on inputs 3 to 6).
      {"solid-fuel boiler target sensor", ANLAGE_WF_FESTSTOFFKESSEL, 1, Anlage_Wf_Feststoffkessel_OZieltemperatur_Bit,
       [](AnlageWfTypen& t, int n) { return t.Gebunden(n, 2); }},
      {"solid-fuel boiler mixer sensor", ANLAGE_WF_FESTSTOFFKESSEL, 1, Anlage_Wf_Feststoffkessel_OMischer_Bit,
       [](AnlageWfTypen& t, int n) { return t.Gebunden(n, 3); }},
      {"return boost summer sensor", ANLAGE_WF_RUECKLAUFANHEBUNG, 1, Anlage_Wf_Ruecklaufanhebung_OSommerAus_Bit,
       [](AnlageWfTypen& t, int n) { return t.Gebunden(n, 2); }},
      {"function block difference sensors", ANLAGE_WF_FUNKTIONSBLOCK, 1, Anlage_Wf_Funktionsblock_ODifferenz_Bit,
       [](AnlageWfTypen& t, int n) { return t.Gebunden(n, 2) & t.Gebunden(n, 3); }},
      {"function block thermostat 1 sensor", ANLAGE_WF_FUNKTIONSBLOCK, 2, Anlage_Wf_Funktionsblock_OThermostat1_Bit,
       [](AnlageWfTypen& t, int n) { return t.Gebunden(n, 0); }},
      {"function block thermostat 2 sensor", ANLAGE_WF_FUNKTIONSBLOCK, 2, Anlage_Wf_Funktionsblock_OThermostat2_Bit,
       [](AnlageWfTypen& t, int n) { return t.Gebunden(n, 1); }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    const int n = Neu(f.typ);
    ASSERT_NE(n, 0);
    P(n)->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));
    ASSERT_NE(P(n)->SchaltuhrNr, 0);
    const uint8_t basis = static_cast<uint8_t>(P(n)->Optionen1 & Anlage_Wf_NeueFunktion_Bit);
    for (const int byte : {1, 2}) {
      P(n)->Optionen1 = static_cast<uint8_t>(basis | (byte == 1 ? f.bit : 0));
      P(n)->Optionen2 = static_cast<uint8_t>(byte == 2 ? f.bit : 0);
      EXPECT_EQ(f.wirkung(*this, n), byte == f.byte ? 1 : 0) << "options byte " << byte;
    }
    Anlage_DeleteWf(env, L(n)->Name);
    Neuaufbau();
  }
}

// Each type holds the relays it was created with through reconfigurations,
// switched off too: they stay assigned and are not offered as free.
TEST_F(AnlageWfTypen, EachTypeHoldsItsRelaysThroughReconfigurations) {
  for (const int typ : {ANLAGE_WF_PARALLELRELAIS, ANLAGE_WF_MISCHER, ANLAGE_WF_BOILERLADUNG, ANLAGE_WF_FEHLERRELAIS,
                        ANLAGE_WF_WAERMEAUSTAUSCH, ANLAGE_WF_FESTSTOFFKESSEL, ANLAGE_WF_RUECKLAUFANHEBUNG,
                        ANLAGE_WF_FUNKTIONSBLOCK, ANLAGE_WF_STRAHLUNGSSCHALTER, ANLAGE_WF_RLBEIMISCHUNG}) {
    SCOPED_TRACE(typ);
    const int n = Neu(typ);
    ASSERT_NE(n, 0);
    const int8_t vorher[2] = {P(n)->Relais1_Nr, P(n)->Relais2_Nr};
    for (const int an : {1, 0}) {
      P(n)->Aktiviert_Modus = static_cast<int8_t>(an);
      for (int i = 0; i < 6; ++i) {
        Neuaufbau();
        Zyklus();
      }
      const int8_t nr[2] = {P(n)->Relais1_Nr, P(n)->Relais2_Nr};
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(nr[k], vorher[k]);
        if (nr[k] == 0) continue;
        const int8_t relais = Aktor_TeilA(Aktor_GetRecord(nr[k]))->RelaisNr;
        ASSERT_NE(relais, 0);
        EXPECT_FALSE(Tcc_IstRelaisVorhanden(env, relais, 0, 1));
      }
    }
    Anlage_DeleteWf(env, L(n)->Name);
    Neuaufbau();
  }
}

// A function created in a slot freed before another function's slot takes
// its relays while that function still holds its own, even the lowest
// relay: no relay is shared.
TEST_F(AnlageWfTypen, EachTypeCreatedBeforeAnotherSlotTakesARelayOfItsOwn) {
  for (const int typ : {ANLAGE_WF_PARALLELRELAIS, ANLAGE_WF_MISCHER, ANLAGE_WF_BOILERLADUNG, ANLAGE_WF_FEHLERRELAIS,
                        ANLAGE_WF_WAERMEAUSTAUSCH, ANLAGE_WF_FESTSTOFFKESSEL, ANLAGE_WF_RUECKLAUFANHEBUNG,
                        ANLAGE_WF_FUNKTIONSBLOCK, ANLAGE_WF_STRAHLUNGSSCHALTER, ANLAGE_WF_RLBEIMISCHUNG}) {
    SCOPED_TRACE(typ);
    ASSERT_EQ(Neu(ANLAGE_WF_FEHLERRELAIS), 1);
    ASSERT_EQ(Neu(ANLAGE_WF_FEHLERRELAIS), 2);
    // The two swap their relays: the later slot holds the lower one.
    AktorTeilA* a1 = Aktor_TeilA(Aktor_GetRecord(P(1)->Relais1_Nr));
    AktorTeilA* a2 = Aktor_TeilA(Aktor_GetRecord(P(2)->Relais1_Nr));
    ASSERT_LT(a1->RelaisNr, a2->RelaisNr);
    std::swap(a1->RelaisNr, a2->RelaisNr);
    Neuaufbau();
    const int8_t belegt = a2->RelaisNr;
    Anlage_DeleteWf(env, L(1)->Name);
    ASSERT_EQ(Neu(typ), 1);
    Neuaufbau();
    for (const int8_t nr : {P(1)->Relais1_Nr, P(1)->Relais2_Nr, P(1)->Relais3_Nr}) {
      if (nr == 0) continue;
      const int8_t relais = Aktor_TeilA(Aktor_GetRecord(nr))->RelaisNr;
      EXPECT_NE(relais, 0);
      EXPECT_NE(relais, belegt);
    }
    EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(P(2)->Relais1_Nr))->RelaisNr, belegt);
    Anlage_DeleteWf(env, L(1)->Name);
    Anlage_DeleteWf(env, L(2)->Name);
    Neuaufbau();
  }
}

// Switched off by its activation each type shows "Deaktiviert" and requests
// nothing of its relays; switched on again it no longer shows it.
TEST_F(AnlageWfTypen, EachTypeSwitchedOffShowsDeactivatedAndRequestsNothing) {
  const struct {
    int typ, statusAus;
  } faelle[] = {
      {ANLAGE_WF_PARALLELRELAIS, 6},    {ANLAGE_WF_MISCHER, 6},           {ANLAGE_WF_BOILERLADUNG, 6},
      {ANLAGE_WF_FEHLERRELAIS, 6},      {ANLAGE_WF_WAERMEAUSTAUSCH, 6},   {ANLAGE_WF_FESTSTOFFKESSEL, 6},
      {ANLAGE_WF_RUECKLAUFANHEBUNG, 6}, {ANLAGE_WF_FUNKTIONSBLOCK, 6},    {ANLAGE_WF_STRAHLUNGSSCHALTER, 6},
      {ANLAGE_WF_RLBEIMISCHUNG, 9},     {ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG, 6},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.typ);
    const int n = Neu(f.typ);
    ASSERT_NE(n, 0);
    Neuaufbau();
    for (const int an : {0, 1, 0}) {
      SCOPED_TRACE(an);
      P(n)->Aktiviert_Modus = static_cast<int8_t>(an);
      Zyklus(2);
      EXPECT_EQ(L(n)->Status_Anzeige, an ? 0 : 6);
      if (!an) {
        EXPECT_EQ(L(n)->Status, f.statusAus);
        for (const int16_t relais : {P(n)->Relais1_Funktion, P(n)->Relais2_Funktion, P(n)->Relais3_Funktion}) {
          // Nothing, or pulses of no length (the mixers' requests).
          if (relais != 0) EXPECT_TRUE(An(relais).wert == 0 || An(relais).t1 == 0) << relais;
        }
      } else {
        EXPECT_NE(L(n)->Status, 6);
      }
    }
    Anlage_DeleteWf(env, L(n)->Name);
    Neuaufbau();
  }
}

// A stored type no longer offered frees its slot at the reconfiguration.
TEST_F(AnlageWfTypen, AStoredTypeNoLongerOfferedFreesItsSlot) {
  for (int n = 1; n <= ANLAGE_WF_ANZAHL; ++n) {
    P(n)->Type = n == 5 ? ANLAGE_WF_ZIRKULATION_ALT : ANLAGE_WF_FEHLERRELAIS;
    P(n)->Nr = static_cast<int8_t>(n);
  }
  ASSERT_EQ(Anlage_HasFreeWf(), 0);
  Neuaufbau();
  EXPECT_EQ(P(5)->Type, 0);
  EXPECT_EQ(P(5)->Nr, 0);
  EXPECT_EQ(Anlage_HasFreeWf(), 1);
}

// The sorted list shows each function's status; the entries after the last
// function are empty, also once a function is deleted. Deleting gives back
// the second relay at once.
TEST_F(AnlageWfTypen, SortedListShowsTheStatusAndEmptiesTheRest) {
  const int eins = Neu(ANLAGE_WF_FEHLERRELAIS);
  const int zwei = Neu(ANLAGE_WF_MISCHER);
  EXPECT_EQ(Anlage_IsFeststoffkesselVorhanden(), 0);
  Values_SetRawById(ValueId_Error_AktuelleFehlerMaske, 1);
  Neuaufbau();
  Zyklus();
  Anlage_RefreshWfTypeNames(env);
  ASSERT_EQ(L(eins)->Status, 10);
  const ValueId status = ValueId_Anlage_SortierteWf1_Status;
  const ValueId abstand = static_cast<ValueId>(ValueId_Anlage_SortierteWf2_Status - status);
  EXPECT_EQ(Values_GetById(status) + Values_GetById(static_cast<ValueId>(status + abstand)), 10 + L(zwei)->Status);
  const int8_t mischerAuf = P(zwei)->Relais2_Nr;
  ASSERT_NE(mischerAuf, 0);
  Anlage_DeleteWf(env, L(zwei)->Name);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(mischerAuf))->Funktion, 0);
  for (int i = 1; i < ANLAGE_WF_ANZAHL; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Values_GetById(static_cast<ValueId>(ValueId_Anlage_SortierteWf1_Name + i * abstand)), 0);
    EXPECT_EQ(Values_GetById(static_cast<ValueId>(status + i * abstand)), 0);
    EXPECT_EQ(Values_GetById(static_cast<ValueId>(ValueId_Anlage_SortierteWf1_MenuId + i * abstand)), 0xFFFF);
  }
  Values_SetRawById(ValueId_Error_AktuelleFehlerMaske, 0);
}

struct Funktionsblocktest : AnlageWfTypen {
  FunktionsblockRahmen r;
  FunktionsblockDaten d{};
  void SetUp() override {
    AnlageWfTypen::SetUp();
    Funktionsblock_RahmenVorgaben(env, &r);
    r.eingang[0] = Eingang(3, 31);
    r.eingang[2] = Eingang(4, 33);
    r.eingang[3] = Eingang(5, 34);
    r.th1Ein = 400;
    r.th1Aus = 450;
    r.dTEin = 50;
    r.dTAus = 30;
    r.anstieg = 20;
    r.minDrehzahl = 100;
  }
  void Lauf() { Funktionsblock_Algorithmus(env, &r, &d); }
};

TEST_F(Funktionsblocktest, AllEnabledBlocksMustBeOn) {
  Lauf();  // nothing enabled, no program
  EXPECT_EQ(r.ausgabe, 0);
  EXPECT_EQ(r.status, 9);

  r.optThermostat1 = 1;
  Temperatur(3, 390);
  Lauf();
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.ausgabe, 100);
  // The thermostat on and the difference enabled but below dTAus: off.
  r.optDifferenz = 1;
  Temperatur(4, 420);
  Temperatur(5, 400);
  Lauf();
  EXPECT_EQ(r.ausgabe, 0);
  EXPECT_EQ(r.status, 9);
  Temperatur(4, 460);
  Lauf();
  EXPECT_EQ(r.status, 10);
  // An invalid sensor in an enabled block, either of the difference's two.
  Temperatur(5, 0, 1);
  Lauf();
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.ausgabe, 0);
  EXPECT_EQ(r.statusDifferenz, 8);
  Temperatur(5, 400);
  Temperatur(4, 460, 1);
  Lauf();
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(r.ausgabe, 0);
  EXPECT_EQ(r.statusDifferenz, 8);
  Temperatur(4, 460);
  // Switched off: "not enabled" (6) over the whole and each block; switched on again it runs.
  Temperatur(5, 400);
  r.aktiviert = 0;
  Lauf();
  EXPECT_EQ(r.ausgabe, 0);
  for (const uint8_t status : {r.status, r.statusThermostat1, r.statusThermostat2, r.statusDifferenz, r.statusTimer,
                               r.statusBezug, r.statusVolumenstrom})
    EXPECT_EQ(status, 6);
  r.aktiviert = 1;
  Lauf();
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.ausgabe, 100);
}

TEST_F(Funktionsblocktest, TheDifferenceRunsAtTheMinimumSpeedPlusItsShare) {
  // Nominal difference 2.0 K, rise 2.0 K per 10 %, minimum speed 30 %; a
  // week timer that is on keeps the speed.
  r.optDifferenz = 1;
  r.wsuStatus = 10;
  r.dTSoll = 20;
  r.minDrehzahl = 30;
  Temperatur(5, 400);
  const struct {
    int quelle, ausgabe;
  } schritte[] = {{460, 50}, {440, 40}, {600, 100}};
  for (const auto& s : schritte) {
    Temperatur(4, s.quelle);
    Lauf();
    EXPECT_EQ(r.ausgabe, s.ausgabe) << s.quelle;
    EXPECT_EQ(r.statusDifferenz, 10) << s.quelle;
  }
  // Far below its difference the block is off and shows so.
  Temperatur(4, 300);
  Lauf();
  EXPECT_EQ(r.ausgabe, 0);
  EXPECT_EQ(r.statusDifferenz, 9);
  // A condition program that holds keeps the speed.
  static constexpr uint8_t kWahr[] = {FUNKTIONSBLOCK_OP_EINS};
  r.programm = kWahr;
  r.programmLaenge = sizeof kWahr;
  Temperatur(4, 460);
  Lauf();
  EXPECT_EQ(r.ausgabe, 50);
}

// A switching block of the function block: its option, the input it reads,
// a reading that switches it on and one between its thresholds.
struct SchaltBlock {
  const char* name;
  uint8_t FunktionsblockRahmen::*option;
  int eingang, ein, dazwischen;
};

TEST_F(Funktionsblocktest, AWeekTimerOffClearsTheBlocksItStops) {
  // Each block on, then stopped by the timer; with the timer back and the
  // reading between its thresholds the block stays off until it reaches its
  // on threshold again.
  r.eingang[1] = Eingang(6, 32);
  r.th2Ein = 400;
  r.th2Aus = 450;
  r.minDrehzahl = 100;
  const SchaltBlock bloecke[] = {
      {"thermostat 1", &FunktionsblockRahmen::optThermostat1, 3, 390, 420},
      {"thermostat 2", &FunktionsblockRahmen::optThermostat2, 6, 390, 420},
      {"difference", &FunktionsblockRahmen::optDifferenz, 4, 460, 440},
  };
  Temperatur(5, 400);
  for (const SchaltBlock& b : bloecke) {
    r.optThermostat1 = r.optThermostat2 = r.optDifferenz = 0;
    r.*b.option = 1;
    d = FunktionsblockDaten{};
    r.wsuStatus = 10;
    Temperatur(b.eingang, b.ein);
    Lauf();
    EXPECT_EQ(r.ausgabe, 100) << b.name;
    EXPECT_EQ(r.statusTimer, 10) << b.name;
    r.wsuStatus = 9;
    Lauf();
    EXPECT_EQ(r.ausgabe, 0) << b.name;
    EXPECT_EQ(r.statusTimer, 9) << b.name;
    r.wsuStatus = 10;
    Temperatur(b.eingang, b.dazwischen);
    Lauf();
    EXPECT_EQ(r.ausgabe, 0) << b.name;
    EXPECT_EQ(r.statusTimer, 10) << b.name;
    Temperatur(b.eingang, b.ein);
    Lauf();
    EXPECT_EQ(r.ausgabe, 100) << b.name;
  }
}

// An enabled threshold block without a reading is a fault of the whole
// block: status 8 and no output, whatever the other blocks say.
TEST_F(Funktionsblocktest, AThresholdBlockWithoutAReadingIsAFault) {
  Temperatur(3, 390, 1);
  struct Block {
    const char* name;
    uint8_t FunktionsblockRahmen::*option;
    uint8_t FunktionsblockRahmen::*status;
  };
  const Block bloecke[] = {
      {"thermostat 1", &FunktionsblockRahmen::optThermostat1, &FunktionsblockRahmen::statusThermostat1},
      {"thermostat 2", &FunktionsblockRahmen::optThermostat2, &FunktionsblockRahmen::statusThermostat2},
      {"volume flow", &FunktionsblockRahmen::optVolumenstrom, &FunktionsblockRahmen::statusVolumenstrom},
  };
  for (const Block& b : bloecke) {
    r.optThermostat1 = r.optThermostat2 = r.optVolumenstrom = 0;
    r.*b.option = 1;
    r.wsuStatus = 10;
    Lauf();
    EXPECT_EQ(r.status, 8) << b.name;
    EXPECT_EQ(r.*b.status, 8) << b.name;
    EXPECT_EQ(r.ausgabe, 0) << b.name;
  }
}

// A block switched off forgets its flag: switched on again with the reading
// between its thresholds it stays off until it reaches its on threshold.
TEST_F(Funktionsblocktest, ABlockSwitchedOffForgetsItsFlag) {
  const SchaltBlock bloecke[] = {
      {"thermostat 1", &FunktionsblockRahmen::optThermostat1, 3, 390, 420},
      {"difference", &FunktionsblockRahmen::optDifferenz, 4, 460, 440},
  };
  Temperatur(5, 400);
  for (const SchaltBlock& b : bloecke) {
    r.optThermostat1 = r.optDifferenz = 0;
    d = FunktionsblockDaten{};
    r.*b.option = 1;
    Temperatur(b.eingang, b.ein);
    Lauf();
    EXPECT_EQ(r.ausgabe, 100) << b.name;
    r.*b.option = 0;
    Lauf();
    Temperatur(b.eingang, b.dazwischen);
    r.*b.option = 1;
    Lauf();
    EXPECT_EQ(r.ausgabe, 0) << b.name;
    EXPECT_EQ(r.status, 9) << b.name;
  }
}

// A block without a reading forgets its flag as well: with the reading back
// between its thresholds it stays off until it reaches its on threshold.
TEST_F(Funktionsblocktest, ABlockWithoutAReadingForgetsItsFlag) {
  r.eingang[1] = Eingang(6, 32);
  r.th2Ein = 400;
  r.th2Aus = 450;
  const SchaltBlock bloecke[] = {
      {"thermostat 1", &FunktionsblockRahmen::optThermostat1, 3, 390, 420},
      {"thermostat 2", &FunktionsblockRahmen::optThermostat2, 6, 390, 420},
      {"difference, its warm sensor", &FunktionsblockRahmen::optDifferenz, 4, 460, 440},
  };
  Temperatur(5, 400);
  for (const SchaltBlock& b : bloecke) {
    SCOPED_TRACE(b.name);
    r.optThermostat1 = r.optThermostat2 = r.optDifferenz = 0;
    d = FunktionsblockDaten{};
    r.*b.option = 1;
    Temperatur(b.eingang, b.ein);
    Lauf();
    EXPECT_EQ(r.ausgabe, 100);
    Temperatur(b.eingang, b.ein, 1);
    Lauf();
    EXPECT_EQ(r.status, 8);
    Temperatur(b.eingang, b.dazwischen);
    Lauf();
    EXPECT_EQ(r.ausgabe, 0);
    EXPECT_EQ(r.status, 9);
    Temperatur(b.eingang, b.ein);
    Lauf();
    EXPECT_EQ(r.ausgabe, 100);
  }
  // The difference's cold sensor alike.
  r.optThermostat1 = r.optThermostat2 = 0;
  r.optDifferenz = 1;
  d = FunktionsblockDaten{};
  Temperatur(4, 460);
  Lauf();
  ASSERT_EQ(r.ausgabe, 100);
  Temperatur(5, 400, 1);
  Lauf();
  Temperatur(5, 420);
  Lauf();
  EXPECT_EQ(r.ausgabe, 0);
}

TEST_F(Funktionsblocktest, ThermostatSwitchesAtItsThresholdsInBothOrders) {
  r.optThermostat1 = 1;
  const struct {
    int ein, aus, t, wert;
  } schritte[] = {
      {400, 450, 450, 0}, {400, 450, 401, 0}, {400, 450, 400, 100}, {400, 450, 449, 100}, {400, 450, 450, 0},
      // On above off: on at or above the on threshold (as the holiday's heat dissipation uses it).
      {800, 700, 799, 0}, {800, 700, 800, 100}, {800, 700, 701, 100}, {800, 700, 700, 0},
  };
  for (const auto& s : schritte) {
    r.th1Ein = static_cast<int16_t>(s.ein);
    r.th1Aus = static_cast<int16_t>(s.aus);
    Temperatur(3, s.t);
    Lauf();
    EXPECT_EQ(r.ausgabe, s.wert) << s.ein << "/" << s.aus << " at " << s.t;
  }
}

TEST_F(Funktionsblocktest, ReferenceModesWithoutReferences) {
  r.optBezug = 1;
  const struct {
    uint8_t modus;
    int status;
  } faelle[] = {{FUNKTIONSBLOCK_BEZUG_ALLE, 10}, {FUNKTIONSBLOCK_BEZUG_EINER, 9}, {FUNKTIONSBLOCK_BEZUG_NICHT_ALLE, 9},
                {FUNKTIONSBLOCK_BEZUG_KEINER, 10}};
  for (const auto& f : faelle) {
    r.bezugsModus = f.modus;
    Lauf();
    EXPECT_EQ(r.status, f.status) << static_cast<int>(f.modus);
    EXPECT_EQ(r.statusBezug, f.status) << static_cast<int>(f.modus);
  }
  // With a reference relay on.
  // Relays are written in the actuator phase.
  Regelung_SetAktorPhase(1);
  Tcc_SchreibeRelais(env, 2, 100);
  Regelung_SetAktorPhase(0);
  ASSERT_EQ(Tcc_GetRelaisStatus(env, 2), 10);
  // The one reference that is on, in the first reference slot and in the
  // last, under each reference mode.
  const int erwartet[4] = {10, 10, 9, 9};
  auto inJedemPlatz = [&](auto& bezug, int nummer, const char* art) {
    for (const int slot : {0, 4}) {
      bezug[0] = bezug[4] = 0;
      bezug[slot] = nummer;
      for (uint8_t m = 0; m < 4; ++m) {
        r.bezugsModus = m;
        Lauf();
        EXPECT_EQ(r.status, erwartet[m]) << static_cast<int>(m) << " " << art << " slot " << slot;
        EXPECT_EQ(r.statusBezug, erwartet[m]) << static_cast<int>(m) << " " << art << " slot " << slot;
      }
    }
    bezug[0] = bezug[4] = 0;
  };
  inJedemPlatz(r.bezugsRelais, 2, "relay");
  // A signal output on counts alike.
  Regelung_SetAktorPhase(1);
  Tcc_SchreibeAusgangWert(env, 1, 100);
  Regelung_SetAktorPhase(0);
  ASSERT_EQ(Tcc_GetAusgangStatus(env, 1), 10);
  ASSERT_NE(Tcc_GetAusgangStatus(env, 2), 10);
  inJedemPlatz(r.bezugsAusgang, 1, "output");
  // A relay on beside an output off: not all, but one.
  r.bezugsRelais[0] = 2;
  r.bezugsAusgang[0] = 0;
  r.bezugsAusgang[4] = 2;
  const int gemischt[4] = {9, 10, 10, 9};
  for (uint8_t m = 0; m < 4; ++m) {
    r.bezugsModus = m;
    Lauf();
    EXPECT_EQ(r.statusBezug, gemischt[m]) << static_cast<int>(m);
  }
  // Beside a thermostat that is on, a reference that is off holds the block off.
  r.optThermostat1 = 1;
  Temperatur(3, 300);
  for (uint8_t m = 0; m < 4; ++m) {
    r.bezugsModus = m;
    Lauf();
    EXPECT_EQ(r.statusThermostat1, 10);
    EXPECT_EQ(r.status, gemischt[m]) << static_cast<int>(m);
  }
}

TEST_F(Funktionsblocktest, ConditionProgram) {
  r.optThermostat1 = 1;
  r.wsuStatus = 10;
  Temperatur(3, 500);  // thermostat 1 off
  d.thermostat1 = 0;
  d.thermostat2 = 1;
  const struct {
    std::vector<uint8_t> programm;
    std::vector<uint8_t> stapel;
  } faelle[] = {
      {{19, 18, 14}, {1}},
      {{19, 19, 17}, {0}},
      {{19, 18, 13}, {0}},
      {{18, 18, 15}, {1}},
      {{19, 18, 16}, {0}},
      {{19, 12}, {0}},
      {{19, 11, 13}, {1}},
      {{13, 12, 11}, {}},                  // too few entries: skipped
      {{19, 13}, {1}},                     // a pair's operation on one entry: skipped
      {{18, 17}, {0}},
      {{0, 20, 255, 19}, {1}},             // unknown codes ignored
      {{1, 2, 3, 4, 5}, {1, 0, 0, 1, 0}},  // the options, the timer in use
      {{6, 9, 10}, {0, 1, 0}},             // flags and block statuses
      {{6, 7}, {0, 1}},                    // each thermostat its own flag
      {{7, 8}, {1, 0}},                    // the difference its own flag
      {{19, 19, 19, 19, 19, 18, 14}, {1, 1, 1, 1, 1}},  // stops at five entries
  };
  for (const auto& f : faelle) {
    r.programm = f.programm.data();
    r.programmLaenge = static_cast<uint32_t>(f.programm.size());
    r.statusTimer = 10;
    r.statusBezug = 6;
    uint8_t stapel[FUNKTIONSBLOCK_STAPEL] = {};
    const int n = Funktionsblock_Programm(&r, &d, stapel);
    EXPECT_EQ(std::vector<uint8_t>(stapel, stapel + n), f.stapel) << testing::PrintToString(f.programm);
  }
  // Each pair operation over the four pairs of entries (0 0, 0 1, 1 0, 1 1).
  const struct {
    uint8_t op;
    uint8_t ergebnis[4];
  } tafeln[] = {
      {FUNKTIONSBLOCK_OP_UND, {0, 0, 0, 1}},  {FUNKTIONSBLOCK_OP_ODER, {0, 1, 1, 1}},
      {FUNKTIONSBLOCK_OP_NAND, {1, 1, 1, 0}}, {FUNKTIONSBLOCK_OP_NOR, {1, 0, 0, 0}},
      {FUNKTIONSBLOCK_OP_XOR, {0, 1, 1, 0}},
  };
  for (const auto& t : tafeln) {
    for (int paar = 0; paar < 4; ++paar) {
      const uint8_t programm[] = {static_cast<uint8_t>(paar & 2 ? FUNKTIONSBLOCK_OP_EINS : FUNKTIONSBLOCK_OP_NULL),
                                  static_cast<uint8_t>(paar & 1 ? FUNKTIONSBLOCK_OP_EINS : FUNKTIONSBLOCK_OP_NULL), t.op};
      r.programm = programm;
      r.programmLaenge = 3;
      uint8_t stapel[FUNKTIONSBLOCK_STAPEL] = {};
      ASSERT_EQ(Funktionsblock_Programm(&r, &d, stapel), 1);
      EXPECT_EQ(stapel[0], t.ergebnis[paar]) << int{t.op} << " over " << (paar >> 1) << " " << (paar & 1);
    }
  }
  // One entry left decides the whole: 1 switches on over an off thermostat...
  const uint8_t eins[] = {19};
  r.programm = eins;
  r.programmLaenge = 1;
  Lauf();
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.ausgabe, 100);
  // ... while two entries left change nothing.
  const uint8_t zwei[] = {19, 19};
  r.programm = zwei;
  r.programmLaenge = 2;
  Lauf();
  EXPECT_EQ(r.status, 9);
  // With no block enabled and no timer, 1 alone switches on at full.
  r.optThermostat1 = 0;
  r.wsuStatus = SCHALT_STATUS_DEAKTIVIERT;
  r.programm = eins;
  r.programmLaenge = 1;
  Lauf();
  EXPECT_EQ(r.status, 10);
  EXPECT_EQ(r.ausgabe, 100);
}

TEST_F(AnlageWfTypen, FunctionBlockKeepsItsMinimumSwitchOffTimeAndMapsTheStoredReferenceMode) {
  const int n = Neu(ANLAGE_WF_FUNKTIONSBLOCK);
  P(n)->Optionen2 = Anlage_Wf_Funktionsblock_OThermostat1_Bit | Anlage_Wf_Funktionsblock_OMindestausschaltzeit_Bit;
  P(n)->Funktionsblock_dtMindestausschaltzeit = 1;
  Sensoren(n, {3});
  const int16_t relais = P(n)->Relais1_Funktion;
  Temperatur(3, 390);
  Zyklus();
  EXPECT_EQ(An(relais).wert, 100);
  EXPECT_EQ(L(n)->Funktionsblock_Status_Mindestausschaltzeit_Phase, 1);
  EXPECT_EQ(L(n)->Funktionsblock_Status_Thermostat1, 2);
  Temperatur(3, 460);
  Zyklus();
  EXPECT_EQ(An(relais).wert, 0);
  EXPECT_EQ(L(n)->Funktionsblock_Status_Mindestausschaltzeit_Phase, 2);
  EXPECT_EQ(L(n)->Funktionsblock_Status_Countdown, 2);
  // Cold again at once: held off for the minute.
  Temperatur(3, 390);
  int zyklen = 0;
  while (An(relais).wert == 0 && zyklen < 100) {
    Zyklus();
    ++zyklen;
  }
  EXPECT_EQ(zyklen, 61);

  // Stored reference mode 2 is "none on": with no reference configured, on.
  P(n)->Optionen2 = Anlage_Wf_Funktionsblock_OBezugsrelais_Bit;
  P(n)->Funktionsblock_Bezugsrelais_Modus = 2;
  Neuaufbau();
  Zyklus();
  EXPECT_EQ(L(n)->Status, 10);
  // Stored mode 0 is "any on": off.
  P(n)->Funktionsblock_Bezugsrelais_Modus = 0;
  Zyklus();
  EXPECT_EQ(L(n)->Status, 9);
}

// A block off from its first cycle is free at once; a lock ends when the
// minimum switch-off time is switched off, and the time counts again when it
// is switched on anew.
TEST_F(AnlageWfTypen, FunctionBlockMinimumSwitchOffTimeFreeFromTheStartAndDroppedWithItsOption) {
  const int n = Neu(ANLAGE_WF_FUNKTIONSBLOCK);
  constexpr uint8_t kMitSperre =
      Anlage_Wf_Funktionsblock_OThermostat1_Bit | Anlage_Wf_Funktionsblock_OMindestausschaltzeit_Bit;
  P(n)->Optionen2 = kMitSperre;
  P(n)->Funktionsblock_dtMindestausschaltzeit = 1;
  Sensoren(n, {3});
  const int16_t relais = P(n)->Relais1_Funktion;
  const struct {
    const char* was;
    int temperatur;
    uint8_t optionen;
    int wert, phase, countdown;
  } schritte[] = {
      {"warm from the start", 460, kMitSperre, 0, 3, 1},
      {"cold: on at once", 390, kMitSperre, 100, 1, 1},
      {"warm: locked", 460, kMitSperre, 0, 2, 2},
      {"cold within the lock", 390, kMitSperre, 0, 2, 2},
      // The lock loaded before the option was read holds this one cycle.
      {"the time switched off", 390, Anlage_Wf_Funktionsblock_OThermostat1_Bit, 0, 0, 1},
      {"cold without the time", 390, Anlage_Wf_Funktionsblock_OThermostat1_Bit, 100, 0, 1},
      {"warm without the time", 460, Anlage_Wf_Funktionsblock_OThermostat1_Bit, 0, 0, 1},
      {"switched on again while off", 460, kMitSperre, 0, 3, 1},
      {"cold: on at once again", 390, kMitSperre, 100, 1, 1},
      {"warm: locked again", 460, kMitSperre, 0, 2, 2},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.was);
    Temperatur(3, s.temperatur);
    P(n)->Optionen2 = s.optionen;
    Zyklus();
    EXPECT_EQ(An(relais).wert, s.wert);
    EXPECT_EQ(L(n)->Funktionsblock_Status_Mindestausschaltzeit_Phase, s.phase);
    EXPECT_EQ(L(n)->Funktionsblock_Status_Countdown, s.countdown);
  }
  // The lock counts its full minute from the switch-off.
  EXPECT_EQ(L(n)->Funktionsblock_Status_Mindestausschaltzeit_dtCountdown, 60);
}

// The store step shows each block's state in its own field: a check mark (2)
// for on, an "x" (1) otherwise.
TEST_F(AnlageWfTypen, FunctionBlockShowsEachBlockInItsOwnField) {
  const int n = Neu(ANLAGE_WF_FUNKTIONSBLOCK);
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
  for (int ein = 0; ein < 6; ++ein) {
    SCOPED_TRACE(ein);
    FunktionsblockRahmen r;
    Funktionsblock_RahmenVorgaben(env, &r);
    r.status = 9;
    uint8_t* status[6] = {&r.statusThermostat1, &r.statusThermostat2, &r.statusDifferenz,
                          &r.statusTimer,       &r.statusBezug,       &r.statusVolumenstrom};
    for (int i = 0; i < 6; ++i) *status[i] = i == ein ? 10 : 9;
    FunktionsblockDaten d{};
    Tcc_SpeichereErgebnisse(env, &k, &r, &d);
    const int8_t gezeigt[6] = {L(n)->Funktionsblock_Status_Thermostat1, L(n)->Funktionsblock_Status_Thermostat2,
                               L(n)->Funktionsblock_Status_Differenz,   L(n)->Funktionsblock_Status_Timer,
                               L(n)->Funktionsblock_Status_Bezugsrelais, L(n)->Funktionsblock_Status_Volumenstrom};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(gezeigt[i], i == ein ? 2 : 1) << i;
    EXPECT_EQ(L(n)->Status, 9);
  }
}

// The volume-flow block as the function block loads it: thresholds in tenths
// of a litre per minute against the reading in litres per hour.
TEST_F(AnlageWfTypen, FunctionBlockVolumeFlowSwitchesAtItsThresholdsInLitresPerHour) {
  const int n = Neu(ANLAGE_WF_FUNKTIONSBLOCK);
  P(n)->Optionen2 = Anlage_Wf_Funktionsblock_OVolumenstrom_Bit;
  P(n)->SensorVolumenstrom1_Nr = 13;
  P(n)->Funktionsblock_VolumenstromEin_LpMin = 10;  // 60 l/h
  P(n)->Funktionsblock_VolumenstromAus_LpMin = 5;   // 30 l/h
  Neuaufbau();
  // The flow sensor is bound as the block's own input function.
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
  EXPECT_EQ(static_cast<uint16_t>(L(n)->SensorVolumenstrom1_Funktion), Tcc_ErzeugeEingangsFunktion(70, k.benutzerNr));
  const int16_t relais = P(n)->Relais1_Funktion;
  SensorVolumenstromTeilRam* fluss = SensorVolumenstrom_TeilRam(SensorVolumenstrom_GetRecord(13));
  fluss->Status = 7;
  const struct {
    uint32_t lph;
    int wert;
  } schritte[] = {{59, 0}, {60, 100}, {31, 100}, {30, 0}};
  for (const auto& s : schritte) {
    fluss->Wert_LpH = s.lph;
    Zyklus();
    EXPECT_EQ(An(relais).wert, s.wert) << s.lph << " l/h";
  }
}

TEST_F(AnlageWfTypen, IrradiationSwitchWaitsItsDurationAndMayBeInverted) {
  StrahlungsschalterRahmen r;
  Strahlungsschalter_RahmenVorgaben(env, &r);
  r.eingang = Tcc_DefiniereEingangsFunktion(env, 16, 0x10, 35, 0);
  r.schwelle = 200;
  r.dauer = 2;
  StrahlungsschalterDaten d{};
  SensorEinstrahlungTeilRam* e = SensorEinstrahlung_TeilRam(SensorEinstrahlung_GetRecord(16));
  ASSERT_NE(e, nullptr);
  ASSERT_NE(r.eingang, 0);
  const struct {
    int wert, zustand, ausgabe;
  } schritte[] = {{100, 0, 0}, {200, 1, 0}, {250, 1, 0}, {250, 2, 100}, {150, 3, 100},
                  {150, 3, 100}, {150, 0, 0},
                  // Each wait counts from its own start, not on from the last.
                  {250, 1, 0}, {250, 1, 0}, {250, 2, 100}, {150, 3, 100}, {250, 2, 100}, {150, 3, 100},
                  {150, 3, 100}, {150, 0, 0}};
  for (const auto& s : schritte) {
    e->Wert = static_cast<int16_t>(s.wert);
    Strahlungsschalter_Algorithmus(env, &r, &d);
    EXPECT_EQ(d.zustand, s.zustand) << s.wert;
    EXPECT_EQ(r.ausgabe, s.ausgabe) << s.wert;
  }
  // Duration 0 follows the threshold at once; inverted it is on while low, status still 9.
  r.dauer = 0;
  r.invertiert = 1;
  e->Wert = 300;
  Strahlungsschalter_Algorithmus(env, &r, &d);
  EXPECT_EQ(r.ausgabe, 0);
  EXPECT_EQ(r.status, 10);
  e->Wert = 100;
  Strahlungsschalter_Algorithmus(env, &r, &d);
  EXPECT_EQ(r.ausgabe, 100);
  EXPECT_EQ(r.status, 9);
  // No sensor counts as dark.
  r.invertiert = 0;
  r.eingang = 0;
  Strahlungsschalter_Algorithmus(env, &r, &d);
  EXPECT_EQ(r.ausgabe, 0);
}

TEST_F(AnlageWfTypen, IrradiationSwitchWaitsItsMinutesAndShowsTheTimeLeft) {
  const int n = Neu(ANLAGE_WF_STRAHLUNGSSCHALTER);
  P(n)->Strahlungsschalter_Einstrahlung = 200;
  P(n)->Strahlungsschalter_dtDauer = 1;
  Neuaufbau();
  const int16_t relais = P(n)->Relais1_Funktion;
  SensorEinstrahlung_TeilRam(SensorEinstrahlung_GetRecord(16))->Wert = 300;
  Zyklus();
  EXPECT_EQ(L(n)->Status_Phase, 17);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 60);
  Zyklus(10);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 50);
  int zyklen = 11;
  while (An(relais).wert == 0 && zyklen < 200) {
    Zyklus();
    ++zyklen;
  }
  EXPECT_EQ(zyklen, 61);
  EXPECT_EQ(L(n)->Status_Phase, 0);
  // Switched off during its delay it shows no delay any more.
  SensorEinstrahlung_TeilRam(SensorEinstrahlung_GetRecord(16))->Wert = 100;
  Zyklus(61);
  SensorEinstrahlung_TeilRam(SensorEinstrahlung_GetRecord(16))->Wert = 300;
  Zyklus();
  ASSERT_EQ(L(n)->Status_Phase, 17);
  P(n)->Aktiviert_Modus = 0;
  Zyklus();
  EXPECT_EQ(L(n)->Status, 6);
  EXPECT_EQ(L(n)->Status_Phase, 0);
  EXPECT_EQ(L(n)->Status_PhaseTimer, 0);
}

TEST_F(AnlageWfTypen, FlowMonitoringLocksItsReferenceUntilReset) {
  VolumenstromueberwachungRahmen r;
  Volumenstromueberwachung_RahmenVorgaben(env, &r);
  const uint16_t bezug = Relais_GetAktorFunktion(env, 5);
  const uint16_t eigener = Tcc_DefiniereAktor(env, 1, 0, VOLUMENSTROM_AKTOR_ID, 0, Aktor_GetFunktionOps());
  Tcc_VerbindeAktoren(env, eigener, VOLUMENSTROM_AKTOR_AUSGANG, bezug, 1);
  r.verbindung = {eigener, VOLUMENSTROM_AKTOR_AUSGANG, bezug, 1};
  r.bezugsRelais = 5;
  r.zeit = 3;
  VolumenstromueberwachungDaten d{};
  // One second of the monitor, n times; the reference relay running or stopped.
  const auto lauf = [&](int n = 1) {
    for (int s = 0; s < n; ++s) Volumenstromueberwachung_Algorithmus(env, &r, &d);
  };
  const auto laeuft = [&] {
    Tcc_SetRelaisBetriebsart(env, 5, TCC_BETRIEBSART_EIN_RELAIS);
    Tcc_SchreibeRelais(env, 5, 100);
  };
  const auto steht = [&] { Tcc_SetRelaisBetriebsart(env, 5, TCC_BETRIEBSART_AUS); };
  laeuft();
  // No flow while the reference runs: three seconds counted, then locked;
  // while it counts nothing is asked of the reference.
  for (int s = 0; s < 3; ++s) {
    lauf();
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(d.gesperrt, 0);
    anlagetest::Anforderung frei;
    Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(env, bezug, 1, &frei.prioritaet, &frei.wert, &frei.t1, &frei.t2);
    EXPECT_EQ(frei.prioritaet, 0) << s;
  }
  lauf();
  EXPECT_EQ(r.status, 8);
  EXPECT_EQ(d.gesperrt, 1);
  anlagetest::Anforderung a;
  Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(env, bezug, 1, &a.prioritaet, &a.wert, &a.t1, &a.t2);
  EXPECT_EQ(a.prioritaet, 55);
  EXPECT_EQ(a.wert, 0);
  EXPECT_EQ(a.t1, 1);
  // The lock stays with the reference off ...
  steht();
  lauf(5);
  EXPECT_EQ(r.status, 8);
  // ... until the reset.
  r.ruecksetzen = 1;
  lauf();
  EXPECT_EQ(d.gesperrt, 0);
  EXPECT_EQ(r.status, 9);
  r.ruecksetzen = 0;
  // Switched off, reset, or the reference stopping in the middle of the
  // count: the next run counts its three seconds from zero.
  for (const char* unterbrechung : {"off", "reset", "reference stopped"}) {
    SCOPED_TRACE(unterbrechung);
    laeuft();
    lauf(2);
    if (unterbrechung[0] == 'o') r.aktiviert = 0;
    if (unterbrechung[0] == 'r' && unterbrechung[1] == 'e' && unterbrechung[2] == 's') r.ruecksetzen = 1;
    if (unterbrechung[2] == 'f') steht();
    lauf();
    r.aktiviert = 1;
    r.ruecksetzen = 0;
    laeuft();
    for (int s = 0; s < 3; ++s) {
      lauf();
      EXPECT_EQ(d.gesperrt, 0) << s;
    }
    lauf();
    EXPECT_EQ(d.gesperrt, 1);
    r.ruecksetzen = 1;
    lauf();
    r.ruecksetzen = 0;
  }
  // Switched off while locked it lets go of the lock: back on with the
  // reference stopped it is off, not locked.
  laeuft();
  lauf(4);
  ASSERT_EQ(d.gesperrt, 1);
  r.aktiviert = 0;
  lauf();
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.gesperrt, 0);
  r.aktiviert = 1;
  steht();
  lauf();
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(r.gesperrt, 0);
}

TEST_F(AnlageWfTypen, FlowMonitoringWatchesARunningSignalOutputWithoutShowingItOn) {
  VolumenstromueberwachungRahmen r;
  Volumenstromueberwachung_RahmenVorgaben(env, &r);
  r.bezugsAusgang = 1;
  r.zeit = 2;
  VolumenstromueberwachungDaten d{};
  Tcc_SetAusgangBetriebsart(env, 1, TCC_BETRIEBSART_EIN);
  ASSERT_EQ(Tcc_IstAusgangAktiv(env, 1), 1);
  // Only a relay running shows the monitoring on; the output is still watched.
  for (int s = 0; s < 2; ++s) {
    Volumenstromueberwachung_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, 9);
  }
  Volumenstromueberwachung_Algorithmus(env, &r, &d);
  EXPECT_EQ(d.gesperrt, 1);
  EXPECT_EQ(r.status, 8);
  // The store step shows the lock in the status bits, and its end.
  const int n = Neu(ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG);
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
  for (const int gesperrt : {1, 0}) {
    r.gesperrt = static_cast<uint8_t>(gesperrt);
    Tcc_SpeichereErgebnisse(env, &k, &r, &d);
    EXPECT_EQ((L(n)->Status_Bits & Anlage_Wf_Volumenstromueberwachung_Status_Gesperrt_Bit) != 0, gesperrt == 1);
  }
}

// Set up through its object: the reference relay from its stored number
// (shown on while it runs), linked to the object's own actuator, and the
// reset request, which is taken once and cleared.
TEST_F(AnlageWfTypen, FlowMonitoringObjectWatchesItsStoredReferenceAndTakesTheResetOnce) {
  const int n = Neu(ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG);
  ASSERT_NE(n, 0);
  P(n)->Bezugsrelais1_Nr = 0x100 | 5;  // relay 5
  P(n)->Volumenstromueberwachung_Ueberwachungszeit = 3;
  Neuaufbau();
  const uint16_t bezug = Relais_GetAktorFunktion(env, 5);
  EXPECT_EQ(L(n)->Volumenstromueberwachung_Bezugsrelais1_AktorFunktion, static_cast<int16_t>(bezug));
  for (const bool laeuft : {true, false}) {
    Tcc_SetRelaisBetriebsart(env, 5, laeuft ? TCC_BETRIEBSART_EIN_RELAIS : TCC_BETRIEBSART_AUS);
    Tcc_SchreibeRelais(env, 5, laeuft ? 100 : 0);
    Zyklus();
    EXPECT_EQ(L(n)->Status, laeuft ? 10 : 9);
  }
  L(n)->Status_Bits = static_cast<uint8_t>(L(n)->Status_Bits | Anlage_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit);
  Zyklus();
  EXPECT_EQ(L(n)->Status_Bits & Anlage_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit, 0);
  EXPECT_EQ(L(n)->Status_Bits & Anlage_Wf_Volumenstromueberwachung_Status_Gesperrt_Bit, 0);
}

// A flow monitoring deleted while it holds its reference locked leaves
// nothing of its lock or its count to the one created next in its slot.
TEST_F(AnlageWfTypen, AFunctionCreatedInTheSlotOfALockedOneStartsAfresh) {
  // Relay 5 runs with no flow on a digital flow sensor on S20.
  Values_SetRawById(Values_FindIdByName("SensorGrundfosDigital_Regler_S20_Type"), 1);
  const auto einrichten = [&](int nummer, uint16_t zeit) {
    P(nummer)->Bezugsrelais1_Nr = 0x100 | 5;
    P(nummer)->Volumenstromueberwachung_Ueberwachungszeit = zeit;
    P(nummer)->Volumenstromueberwachung_Sensor1_Nr = 20;
    Neuaufbau();
    SensorVolumenstromTeilRam* fluss = SensorVolumenstrom_TeilRam(SensorVolumenstrom_GetRecord(20));
    ASSERT_NE(fluss, nullptr);
    fluss->Wert_LpH = 0;
    fluss->Status = 7;
    Tcc_SetRelaisBetriebsart(env, 5, TCC_BETRIEBSART_EIN_RELAIS);
    Tcc_SchreibeRelais(env, 5, 100);
  };
  const int n = Neu(ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG);
  ASSERT_NE(n, 0);
  einrichten(n, 1);
  Zyklus(3);
  ASSERT_EQ(L(n)->Status, 8);
  Anlage_DeleteWf(env, L(n)->Name);
  Neuaufbau();
  const int m = Neu(ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG);
  ASSERT_EQ(m, n);
  einrichten(m, 3);
  Zyklus();
  EXPECT_EQ(L(m)->Status, 10);
  EXPECT_EQ(L(m)->Status_Bits & Anlage_Wf_Volumenstromueberwachung_Status_Gesperrt_Bit, 0);
}

// A relay a person moves a function to stays its relay through the
// reconfigurations; the free relay search is not run again.
TEST_F(AnlageWfTypen, EachTypeKeepsTheRelayItWasMovedTo) {
  for (const int typ : {ANLAGE_WF_PARALLELRELAIS, ANLAGE_WF_MISCHER, ANLAGE_WF_BOILERLADUNG, ANLAGE_WF_FEHLERRELAIS,
                        ANLAGE_WF_WAERMEAUSTAUSCH, ANLAGE_WF_FESTSTOFFKESSEL, ANLAGE_WF_RUECKLAUFANHEBUNG,
                        ANLAGE_WF_FUNKTIONSBLOCK, ANLAGE_WF_STRAHLUNGSSCHALTER, ANLAGE_WF_RLBEIMISCHUNG}) {
    SCOPED_TRACE(typ);
    const int n = Neu(typ);
    ASSERT_NE(n, 0);
    Neuaufbau();
    int frei = 0;
    for (int r = 44; r >= 1 && frei == 0; --r)
      if (Tcc_IstRelaisVorhanden(env, static_cast<int8_t>(r), 1, 1)) frei = r;
    ASSERT_NE(frei, 0);
    AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(P(n)->Relais1_Nr));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->RelaisNr, frei);
    a->RelaisNr = static_cast<int8_t>(frei);
    for (int i = 0; i < 2; ++i) {
      Neuaufbau();
      Zyklus();
    }
    EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(P(n)->Relais1_Nr))->RelaisNr, frei);
    Anlage_DeleteWf(env, L(n)->Name);
    Neuaufbau();
  }
}

// Set up through its object on a signal output: the output's actuator is
// the one linked and locked, and a running output is watched.
TEST_F(AnlageWfTypen, FlowMonitoringObjectOnASignalOutputLocksThatOutput) {
  const int n = Neu(ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG);
  ASSERT_NE(n, 0);
  P(n)->Bezugsrelais1_Nr = 0x200 | 2;  // signal output 2
  P(n)->Volumenstromueberwachung_Ueberwachungszeit = 2;
  // No flow on a digital flow sensor on S20.
  Values_SetRawById(Values_FindIdByName("SensorGrundfosDigital_Regler_S20_Type"), 1);
  P(n)->Volumenstromueberwachung_Sensor1_Nr = 20;
  Neuaufbau();
  SensorVolumenstromTeilRam* fluss = SensorVolumenstrom_TeilRam(SensorVolumenstrom_GetRecord(20));
  ASSERT_NE(fluss, nullptr);
  fluss->Wert_LpH = 0;
  fluss->Status = 7;
  // The flow sensor is bound as the monitoring's own input function.
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
  EXPECT_EQ(static_cast<uint16_t>(L(n)->Volumenstromueberwachung_Sensor1_Funktion),
            Tcc_ErzeugeEingangsFunktion(15, k.benutzerNr));
  const uint16_t bezug = Ausgang_GetAktorFunktion(env, 2);
  ASSERT_NE(bezug, 0);
  EXPECT_EQ(L(n)->Volumenstromueberwachung_Bezugsrelais1_AktorFunktion, static_cast<int16_t>(bezug));
  Tcc_SetAusgangBetriebsart(env, 2, TCC_BETRIEBSART_EIN);
  Zyklus(2);
  EXPECT_EQ(L(n)->Status_Bits & Anlage_Wf_Volumenstromueberwachung_Status_Gesperrt_Bit, 0);
  EXPECT_NE(An(static_cast<int16_t>(bezug)).prioritaet, VOLUMENSTROM_SPERR_PRIORITAET);
  Zyklus();
  EXPECT_EQ(L(n)->Status, 8);
  EXPECT_NE(L(n)->Status_Bits & Anlage_Wf_Volumenstromueberwachung_Status_Gesperrt_Bit, 0);
  EXPECT_EQ(An(static_cast<int16_t>(bezug)).prioritaet, VOLUMENSTROM_SPERR_PRIORITAET);
  EXPECT_EQ(An(static_cast<int16_t>(bezug)).wert, 0);
  // A person's reset request ends the lock; the count then starts anew.
  L(n)->Status_Bits = static_cast<uint8_t>(L(n)->Status_Bits | Anlage_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit);
  Zyklus();
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(L(n)->Status_Bits & (Anlage_Wf_Volumenstromueberwachung_Status_Gesperrt_Bit |
                                 Anlage_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit),
            0);
  Zyklus(2);
  EXPECT_EQ(L(n)->Status, 9);
  Zyklus();
  EXPECT_EQ(L(n)->Status, 8);
  // Without a reference nothing is linked, and no link to nothing is tried
  // (that would report an invalid actuator function to the host).
  P(n)->Bezugsrelais1_Nr = 0;
  env->letzterFehler = 0;
  Neuaufbau();
  EXPECT_EQ(L(n)->Volumenstromueberwachung_Bezugsrelais1_AktorFunktion, 0);
  EXPECT_EQ(env->letzterFehler, 0);
}

// Every type activated by a switch keeps a switch input and gives up an
// input that is no switch (S3 measures a temperature); the switch then
// decides whether the function runs.
TEST_F(AnlageWfTypen, EachTypeBindsItsActivationSwitch) {
  AlsSchalter(5);
  for (const int typ : {ANLAGE_WF_PARALLELRELAIS, ANLAGE_WF_MISCHER, ANLAGE_WF_BOILERLADUNG, ANLAGE_WF_FEHLERRELAIS,
                        ANLAGE_WF_WAERMEAUSTAUSCH, ANLAGE_WF_FESTSTOFFKESSEL, ANLAGE_WF_RUECKLAUFANHEBUNG,
                        ANLAGE_WF_FUNKTIONSBLOCK, ANLAGE_WF_STRAHLUNGSSCHALTER, ANLAGE_WF_RLBEIMISCHUNG,
                        ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG}) {
    SCOPED_TRACE(typ);
    const int n = Neu(typ);
    ASSERT_NE(n, 0);
    P(n)->Aktiviert_Modus = 2;
    for (const auto& [schalter, danach] : {std::pair{3, 0}, {5, 5}}) {
      SCOPED_TRACE(schalter);
      P(n)->Aktiviert_SensorSchalter_Nr = static_cast<int8_t>(schalter);
      Neuaufbau();
      EXPECT_EQ(P(n)->Aktiviert_SensorSchalter_Nr, danach);
    }
    for (const bool zu : {true, false}) {
      Schalter(5, zu);
      Zyklus();
      EXPECT_EQ(L(n)->Status_Anzeige, zu ? 0 : 6) << zu;
    }
    Anlage_DeleteWf(env, L(n)->Name);
    Neuaufbau();
  }
}

// A parallel relay keeps its state from cycle to cycle: it goes on one minute
// after its reference relay, passes the reference's part load through and
// holds it for the one-minute run-on after the reference falls.
TEST_F(AnlageWfTypen, ParallelRelayObjectWaitsItsDelayAndHoldsItsRunOnAcrossCycles) {
  const int n = Neu(ANLAGE_WF_PARALLELRELAIS);
  ASSERT_NE(n, 0);
  P(n)->Bezugsrelais1_Nr = 0x100 | 5;  // relay 5
  P(n)->Optionen1 = static_cast<uint8_t>(Anlage_Wf_Parallelrelais_ONachlauf_Bit | Anlage_Wf_Parallelrelais_OVerzoegerung_Bit);
  P(n)->Parallelrelais_dtNachlauf = 1;
  P(n)->Parallelrelais_dtVerzoegerung = 1;
  Neuaufbau();
  const int16_t relais = P(n)->Relais1_Funktion;
  ASSERT_NE(Aktor_TeilA(Aktor_GetRecord(P(n)->Relais1_Nr))->RelaisNr, 5);
  const auto bezug = [&](int wert) {
    Tcc_SetRelaisMinimum(env, 5, static_cast<uint8_t>(wert));
    Tcc_SetRelaisBetriebsart(env, 5, wert == 0 ? TCC_BETRIEBSART_AUS : TCC_BETRIEBSART_MINIMUM);
  };
  const struct {
    int bezug, zyklen;
    int8_t status;
    uint8_t phase;
    uint16_t rest;
    int32_t ausgabe;
  } schritte[] = {
      {40, 1, 9, 17, 59, 0},   // the delay starts
      {40, 59, 9, 17, 0, 0},   // and runs its minute
      {40, 1, 10, 0, 0, 40},   // on with the reference's part load
      {0, 1, 10, 16, 59, 40},  // the run-on holds the value
      {0, 59, 10, 16, 0, 40},
      {0, 1, 9, 0, 0, 0},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(testing::Message() << s.bezug << " " << s.zyklen << " " << int{s.status});
    bezug(s.bezug);
    Zyklus(s.zyklen);
    EXPECT_EQ(L(n)->Status, s.status);
    EXPECT_EQ(L(n)->Status_Phase, s.phase);
    EXPECT_EQ(L(n)->Status_PhaseTimer, s.rest);
    EXPECT_EQ(An(relais).wert, s.ausgabe);
  }
}

struct RLBeimischungtest : AnlageWfTypen {
  RLBeimischungRahmen r;
  RLBeimischungDaten d{};
  void SetUp() override {
    AnlageWfTypen::SetUp();
    Vorgaben();
  }
  // A new function: run time 100 s, on at 5.0 K, off at 3.0 K, 7.0 K set.
  void Vorgaben() {
    RLBeimischung_RahmenVorgaben(env, &r);
    r.sensor1 = Eingang(3, 36);
    r.sensor2 = Eingang(4, 37);
    r.sensor3 = Eingang(5, 38);
    r.laufzeit = 100;
    r.dTEin = 50;
    r.dTAus = 30;
    r.dTSoll = 70;
    d = RLBeimischungDaten{};
    Temperatur(3, 700);  // sensor 1 well above sensor 2
    Temperatur(4, 400);
  }
  void Lauf(int k = 1) {
    for (int i = 0; i < k; ++i) RLBeimischung_Algorithmus(env, &r, &d);
  }
};

// A mixer known fully open is not driven further open, but a closing pulse
// keeps its pause (and the other way round): only the blocked direction
// loses its pulse.
TEST_F(RLBeimischungtest, AtAnEndItKeepsThePauseOfThePulseBack) {
  const struct {
    uint16_t aufWeg, zuWeg;
    int s3;
    uint16_t aufPuls, zuPuls;
  } faelle[] = {
      {150, 0, 500, 0, 2},  // fully open, 3.0 K too warm: close
      {0, 150, 440, 2, 0},  // fully closed, 3.0 K too cold: open
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.s3);
    Vorgaben();
    Temperatur(5, 500);
    Lauf(151);
    ASSERT_EQ(d.modus, RLB_MODUS_REGELN);
    d.aufWeg = f.aufWeg;
    d.zuWeg = f.zuWeg;
    Temperatur(5, f.s3);
    Lauf();
    EXPECT_EQ(d.aufPuls, f.aufPuls);
    EXPECT_EQ(d.zuPuls, f.zuPuls);
    EXPECT_EQ(d.pause, 20);
  }
}

TEST_F(RLBeimischungtest, ANewFunctionFirstClosesOneAndAHalfRunTimesThenRegulates) {
  Temperatur(5, 500);
  Lauf();
  EXPECT_EQ(d.modus, RLB_MODUS_JUSTIEREN);
  EXPECT_EQ(r.richtung, 2);
  EXPECT_EQ(d.zuPuls, 1);
  Lauf(149);
  EXPECT_EQ(d.modus, RLB_MODUS_JUSTIEREN);
  EXPECT_EQ(d.zuWeg, 150);
  Lauf();
  // 150 s of closing done: S3 - S2 = 10.0 K is above dTAus - 1 K, so it regulates.
  EXPECT_EQ(d.justierZustand, 2);
  EXPECT_EQ(d.modus, RLB_MODUS_REGELN);
  EXPECT_EQ(r.status, 9);  // the status follows one cycle later
  // Target 40.0 + 7.0 = 47.0; S3 3.0 K above: close pulse of 2 s, pause 600 / 30.
  EXPECT_EQ(d.ziel, 470);
  EXPECT_EQ(d.zuPuls, 0);  // the mixer is fully closed already
  Lauf();
  EXPECT_EQ(r.status, 10);
  Temperatur(5, 440);  // 3.0 K below: open
  Lauf();
  EXPECT_EQ(d.aufPuls, 2);
  EXPECT_EQ(d.pause, 20);
}

// The store step shows the phase of each mode ("Detektion" 26, "Autojust."
// 31, "Aus" 27, none while it regulates or has a fault), the status, the
// direction the mixer moves and "Deaktiviert" while switched off.
TEST_F(AnlageWfTypen, ReturnMixingShowsThePhaseOfEachModeAndTheDirection) {
  const int n = Neu(ANLAGE_WF_RLBEIMISCHUNG);
  ASSERT_NE(n, 0);
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, ANLAGE_WF_GRUPPE, static_cast<int8_t>(n), &k), 0);
  const struct {
    uint8_t modus, status, richtung, aktiviert;
    int8_t phase, anzeige;
  } faelle[] = {
      {RLB_MODUS_ZENTRIEREN, 10, 1, 1, 26, 0}, {RLB_MODUS_JUSTIEREN, 10, 2, 1, 31, 0},
      {RLB_MODUS_AUS, 9, 0, 1, 27, 0},         {RLB_MODUS_REGELN, 10, 2, 1, 0, 0},
      {RLB_MODUS_FEHLER, 8, 0, 1, 0, 0},       {RLB_MODUS_AUS_GESCHALTET, 6, 0, 0, 0, 6},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(int{f.modus});
    RLBeimischungRahmen r;
    RLBeimischung_RahmenVorgaben(env, &r);
    r.status = f.status;
    r.richtung = f.richtung;
    r.aktiviert = f.aktiviert;
    RLBeimischungDaten d{};
    d.modus = f.modus;
    L(n)->Status_Phase = 99;
    Tcc_SpeichereErgebnisse(env, &k, &r, &d);
    EXPECT_EQ(L(n)->Status_Phase, f.phase);
    EXPECT_EQ(L(n)->Status, static_cast<int8_t>(f.status));
    EXPECT_EQ(L(n)->RLBeimischung_Status_Richtung, static_cast<int8_t>(f.richtung));
    EXPECT_EQ(L(n)->Status_Anzeige, f.anzeige);
  }
}

// Through its object the return mixing asks relay 1 to open and relay 2 to
// close, each at the usual priority with the full value, its own pulse and
// the shared pause: closing while it adjusts, then opening as it regulates.
TEST_F(AnlageWfTypen, ReturnMixingObjectAsksItsOpenAndCloseRelays) {
  const int n = Neu(ANLAGE_WF_RLBEIMISCHUNG);
  RLBeimischung(n, {.dTEin = 50, .dTAus = 30, .dTSoll = 70, .tMax = 600, .laufzeit = 100, .stellzeit = 2}, 700, 400,
                500);
  const int16_t auf = P(n)->Relais1_Funktion;
  const int16_t zu = P(n)->Relais2_Funktion;
  Zyklus();
  EXPECT_EQ(L(n)->Status_Phase, 31);
  MischerRelais(auf, zu, 0, 1, 0);
  Zyklus(151);
  Temperatur(5, 440);  // 3.0 K below the target 47.0: open pulses of 2 s, 600 / 30
  Zyklus();
  EXPECT_EQ(L(n)->Status_Phase, 0);
  MischerRelais(auf, zu, 2, 0, 20);
  Temperatur(4, 400, 1);  // a sensor fault: closing without a pause
  Zyklus();
  MischerRelais(auf, zu, 0, 1, 0);
}

TEST_F(RLBeimischungtest, WithinTheBandNoPulsesUntilTheDeviationReachesOneAndAHalfKelvin) {
  d.justierZustand = 2;  // already adjusted
  const struct {
    int s3, auf, zu;
  } schritte[] = {{470, 0, 0}, {462, 0, 0}, {456, 0, 0}, {455, 2, 0}, {458, 2, 0}, {460, 0, 0},
                  {456, 0, 0}, {455, 2, 0}, {485, 0, 2}, {482, 0, 2}, {480, 0, 0}, {485, 0, 2},
                  {455, 2, 0}};
  for (const auto& s : schritte) {
    Temperatur(5, s.s3);
    d.pulsZaehler = 0;
    Lauf();
    EXPECT_EQ(d.modus, RLB_MODUS_REGELN) << s.s3;
    EXPECT_EQ(d.aufPuls, s.auf) << s.s3;
    EXPECT_EQ(d.zuPuls, s.zu) << s.s3;
  }
}

// Out of its band the mixer pulses with a pause of 600 s over the deviation
// in kelvin, cut to whole seconds, both ways.
TEST_F(RLBeimischungtest, ThePauseIsSixHundredOverTheDeviation) {
  d.justierZustand = 2;
  d.aufWeg = 60;  // neither end reached
  const struct {
    int s3, auf, zu, pause;
  } schritte[] = {{454, 2, 0, 37}, {440, 2, 0, 20}, {531, 0, 2, 9}, {530, 0, 2, 10}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.s3);
    Temperatur(5, s.s3);
    d.pulsZaehler = 0;
    Lauf();
    ASSERT_EQ(d.modus, RLB_MODUS_REGELN);
    EXPECT_EQ(d.aufPuls, s.auf);
    EXPECT_EQ(d.zuPuls, s.zu);
    EXPECT_EQ(d.pause, s.pause);
  }
}

// The target, sensor 2 plus the set difference, is capped at the return
// maximum of 60.0.
TEST_F(RLBeimischungtest, TheTargetIsCappedAtTheReturnMaximum) {
  d.justierZustand = 2;
  d.aufWeg = 60;  // neither end reached
  const struct {
    int s2, ziel, zu;
  } faelle[] = {{520, 590, 2}, {530, 600, 2}, {560, 600, 2}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.s2);
    Temperatur(4, f.s2);
    Temperatur(5, 620);
    d.pulsZaehler = 0;
    Lauf();
    ASSERT_EQ(d.modus, RLB_MODUS_REGELN);
    EXPECT_EQ(d.ziel, f.ziel);
    EXPECT_EQ(d.zuPuls, f.zu);
  }
}

TEST_F(RLBeimischungtest, RunsBetweenItsDifferenceAndTooHotThresholds) {
  // Sensor 2 at 40.0 C, dTEin 5.0 K: on from 6.0 K, off below 5.0 K. TMax
  // 60.0 C: too hot above 65.0 C, again below 60.0 C.
  d.justierZustand = 2;
  const struct {
    int s1, s3;
    bool laeuft;
  } schritte[] = {
      {459, 450, false}, {460, 450, true}, {450, 450, true}, {449, 450, false}, {459, 450, false},
      {700, 650, true},  {700, 651, false}, {700, 600, false}, {700, 599, true},
  };
  for (const auto& s : schritte) {
    Temperatur(3, s.s1);
    Temperatur(5, s.s3);
    Lauf();
    EXPECT_EQ(d.modus != RLB_MODUS_AUS, s.laeuft) << s.s1 << " " << s.s3;
  }
}

TEST_F(RLBeimischungtest, FahrenheitThresholds) {
  // Sensor 2 at 104.0 F, dTEin 9.0 R: on from 10.8 R, off below 9.0 R; TMax
  // 140.0 F: too hot above 149.0 F. Target 104.0 + 12.6 R: in the band at
  // 1.8 R, out of it at 2.7 R.
  env->temperaturEinheit = 1;
  SetUnitSelectorBit(1, true);
  RLBeimischung_RahmenVorgaben(env, &r);
  r.sensor1 = Eingang(3, 36);
  r.sensor2 = Eingang(4, 37);
  r.sensor3 = Eingang(5, 38);
  r.laufzeit = 100;
  r.dTSoll = 126;
  r.tMax = 1400;
  d.justierZustand = 2;
  const auto fahrenheit = [](int n, int wert) {
    SensorTeilRam* live = Sensor_TeilRam(Sensor_GetRecord(static_cast<int8_t>(n)));
    live->Wert_F = static_cast<int16_t>(wert);
    live->Status = 7;
  };
  fahrenheit(4, 1040);
  const struct {
    int s1, s3;
    bool laeuft;
    int auf;
  } schritte[] = {
      {1147, 1166, false, 0}, {1148, 1166, true, 0},  {1130, 1166, true, 0},  {1129, 1166, false, 0},
      {1400, 1490, true, 0},  {1400, 1491, false, 0}, {1400, 1399, true, 0},  {1400, 1166, true, 0},
      {1400, 1140, true, 0},  {1400, 1139, true, 2},  {1400, 1145, true, 2},  {1400, 1148, true, 0},
  };
  for (const auto& s : schritte) {
    fahrenheit(3, s.s1);
    fahrenheit(5, s.s3);
    d.pulsZaehler = 0;
    Lauf();
    EXPECT_EQ(d.modus != RLB_MODUS_AUS, s.laeuft) << s.s1 << " " << s.s3;
    EXPECT_EQ(d.aufPuls, s.auf) << s.s1 << " " << s.s3;
  }
  // S3 - S2 against the switch-off difference of 5.4 R less 1.8 R: centring
  // below 3.6 R, regulating again above half the switch-on difference of
  // 9.0 R; with a switch-on difference of 3.6 R from 3.6 R on.
  const struct {
    int16_t dTEin;
    int s3;
    uint8_t modus;
  } mitte[] = {{90, 1090, RLB_MODUS_REGELN},     {90, 1076, RLB_MODUS_REGELN},     {90, 1075, RLB_MODUS_ZENTRIEREN},
               {90, 1085, RLB_MODUS_ZENTRIEREN}, {90, 1086, RLB_MODUS_REGELN},     {36, 1075, RLB_MODUS_ZENTRIEREN},
               {36, 1076, RLB_MODUS_REGELN},     {36, 1075, RLB_MODUS_ZENTRIEREN}};
  for (const auto& m : mitte) {
    r.dTEin = m.dTEin;
    fahrenheit(3, 1400);
    fahrenheit(5, m.s3);
    Lauf();
    EXPECT_EQ(d.modus, m.modus) << m.dTEin << " " << m.s3;
  }
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);
}

TEST_F(RLBeimischungtest, RegulatesFromHalfTheSwitchOnDifferenceAndCentresBelowTheSwitchOffDifference) {
  // dTEin 5.0 K, dTAus 3.0 K: regulating from above 2.5 K (and at least
  // 2.0 K), centring again below 2.0 K; centring aims at half the run time.
  d.justierZustand = 2;
  const struct {
    int s3;
    uint8_t modus;
  } schritte[] = {{425, RLB_MODUS_ZENTRIEREN}, {426, RLB_MODUS_REGELN}, {420, RLB_MODUS_REGELN},
                  {419, RLB_MODUS_ZENTRIEREN}};
  for (const auto& s : schritte) {
    Temperatur(5, s.s3);
    Lauf();
    EXPECT_EQ(d.modus, s.modus) << s.s3;
  }
  // Centring moves only while the travel is more than a pulse of 2 s away
  // from the middle of 50 s.
  const struct {
    uint16_t aufWeg;
    int richtung;
  } zentrieren[] = {{60, 2}, {40, 1}, {53, 2}, {52, 0}, {50, 0}, {48, 0}, {47, 1}};
  for (const auto& z : zentrieren) {
    d.aufWeg = z.aufWeg;
    d.pulsZaehler = 0;
    Lauf();
    EXPECT_EQ(d.modus, RLB_MODUS_ZENTRIEREN) << z.aufWeg;
    EXPECT_EQ(r.richtung, z.richtung) << z.aufWeg;
  }
  // With a switch-on difference of 2.0 K half of it is no bound any more:
  // it regulates from the switch-off difference less 1.0 K, 2.0 K, on.
  r.dTEin = 20;
  const struct {
    int s3;
    uint8_t modus;
  } kleinesEin[] = {{419, RLB_MODUS_ZENTRIEREN}, {420, RLB_MODUS_REGELN}, {419, RLB_MODUS_ZENTRIEREN}};
  for (const auto& s : kleinesEin) {
    Temperatur(5, s.s3);
    Lauf();
    EXPECT_EQ(d.modus, s.modus) << s.s3;
  }
}

TEST_F(RLBeimischungtest, OpeningStopsAtSixFifthsOfTheRunTime) {
  const struct {
    int16_t s3;  // 4.0 K below the target: open pulses; 4.0 K above: close pulses
    bool auf;
  } faelle[] = {{430, true}, {510, false}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.s3);
    d = RLBeimischungDaten{};
    d.justierZustand = 2;
    Temperatur(5, f.s3);
    Lauf(2000);
    EXPECT_EQ(f.auf ? d.aufWeg : d.zuWeg, 120);
    EXPECT_EQ(d.aufPuls, 0);
    EXPECT_EQ(d.zuPuls, 0);
    EXPECT_EQ(d.pause, 0);  // nothing left to count out before a pulse the other way
    EXPECT_EQ(r.richtung, 0);
  }
}

// Opening a mixer counted past fully closed counts its close travel down
// from the run time, so that it may be closed again at once.
TEST_F(RLBeimischungtest, OpeningFromPastClosedCountsTheCloseTravelFromTheRunTime) {
  d.justierZustand = 2;
  d.zuWeg = 150;  // as the adjustment leaves it
  Temperatur(5, 440);  // 3.0 K below the target: open pulses of 2 s
  Lauf();
  EXPECT_EQ(r.richtung, 1);
  EXPECT_EQ(d.zuWeg, 100);
  Lauf();
  EXPECT_EQ(d.zuWeg, 99);
  EXPECT_EQ(d.aufWeg, 2);
  Temperatur(5, 500);  // 3.0 K above: closing is not held back
  d.pulsZaehler = 0;
  Lauf();
  EXPECT_EQ(r.richtung, 2);
  EXPECT_EQ(d.zuWeg, 100);
}

// After a sensor fault or a return too hot the mixer is driven one and a half
// run times towards its end; the return below its maximum again ends that.
// Between the maximum and 5.0 K above it the overrun is kept as it was.
TEST_F(RLBeimischungtest, TheOverrunHoldsUntilTheReturnIsBelowItsMaximum) {
  // The difference at sensor 1 gone starts the overrun as well.
  const struct {
    int s1, s3;
    uint8_t ueberlauf;  // as a sensor fault in the cycle before leaves it, or none
    int zuWeg;
  } faelle[] = {{700, 599, 1, 120}, {700, 620, 1, 150}, {700, 651, 1, 150},
                {700, 651, 0, 150}, {700, 620, 0, 120}, {400, 500, 0, 150}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.s1 << " " << f.s3 << " " << int{f.ueberlauf});
    d = RLBeimischungDaten{};
    d.justierZustand = 2;
    d.ueberlauf = f.ueberlauf;
    Temperatur(3, f.s1);
    Temperatur(5, f.s3);
    Lauf(2000);
    EXPECT_EQ(d.zuWeg, f.zuWeg);
  }
}

TEST_F(RLBeimischungtest, TheDailyAdjustmentStartsOnceInItsMinute) {
  // However far the mixer was counted open or closed, the adjustment counts
  // its travel from nothing.
  const struct {
    uint16_t auf, zu;
  } faelle[] = {{0, 0}, {50, 100}};
  for (const auto& f : faelle) {
    d = RLBeimischungDaten{};
    d.justierZustand = 2;
    d.aufWeg = f.auf;
    d.zuWeg = f.zu;
    Temperatur(5, 470);
    r.justierzeit = static_cast<uint16_t>(env->systemzeit % 1440u);
    Lauf();
    EXPECT_EQ(d.justierZustand, 1) << f.zu;
    Lauf();
    EXPECT_EQ(d.zuWeg, 2) << f.zu;
    EXPECT_EQ(d.aufWeg, 0) << f.zu;
  }
}

// Tied to the circuits the mixer tracks no position, yet its start
// adjustment still ends after one and a half run times of closing, and no
// travel is kept after it.
TEST_F(RLBeimischungtest, TheStartAdjustmentEndsWithAndWithoutPositionTracking) {
  for (const int kreis : {0, 1}) {
    SCOPED_TRACE(kreis);
    d = RLBeimischungDaten{};
    r.kreisOption = static_cast<uint8_t>(kreis);
    r.positionsVerfolgung = static_cast<uint8_t>(kreis == 0);
    r.kreisAktivMaske = 1;
    Temperatur(5, 500);  // 3.0 K above the target of 47.0
    Lauf(150);
    EXPECT_EQ(d.modus, RLB_MODUS_JUSTIEREN);
    EXPECT_EQ(d.zuWeg, 150);
    Lauf();
    EXPECT_EQ(d.justierZustand, 2);
    EXPECT_EQ(d.modus, RLB_MODUS_REGELN);
    EXPECT_EQ(d.zuWeg, kreis == 0 ? 150 : 0);
    // Regulating: tracked, the closed mixer is not driven further closed.
    EXPECT_EQ(d.zuPuls, kreis == 0 ? 0 : 2);
    Lauf(10);
    EXPECT_EQ(d.modus, RLB_MODUS_REGELN);
    EXPECT_EQ(d.zuWeg, kreis == 0 ? 150 : 0);
    EXPECT_EQ(d.aufWeg, 0);
  }
}

// Regulating, the travel counts the drive seconds of each pulse once per
// pulse and pause: closing 2 s in every 22 s, so 4 s in 44 s.
TEST_F(RLBeimischungtest, ClosingCountsItsPulsesOncePerPulseAndPause) {
  d.justierZustand = 2;
  d.aufWeg = 100;
  Temperatur(5, 500);  // 3.0 K above the target of 47.0
  Lauf(44);
  EXPECT_EQ(d.modus, RLB_MODUS_REGELN);
  EXPECT_EQ(d.zuPuls, 2);
  EXPECT_EQ(d.pause, 20);
  EXPECT_EQ(d.zuWeg, 4);
  EXPECT_EQ(d.aufWeg, 96);
}

// Regulating leaves a pause between its pulses. However the mixer then comes
// to close (a sensor fault, the daily adjustment, the difference gone, the
// return too hot), its close relay runs without a pause: every second drives.
TEST_F(RLBeimischungtest, ClosingAfterRegulatingDrivesEverySecond) {
  const struct {
    const char* fall;
    int s1, s3;
    int8_t s2Status;
    bool justieren;
    uint8_t modus;
  } faelle[] = {
      {"sensor fault", 700, 500, 1, false, RLB_MODUS_FEHLER},
      {"adjustment", 700, 500, 7, true, RLB_MODUS_JUSTIEREN},
      {"no difference", 400, 500, 7, false, RLB_MODUS_AUS},
      {"too hot", 700, 660, 7, false, RLB_MODUS_AUS},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    d = RLBeimischungDaten{};
    d.justierZustand = 2;
    d.aufWeg = 100;
    r.justierzeit = 65535;
    Temperatur(3, 700);
    Temperatur(4, 400);
    Temperatur(5, 440);  // 3.0 K below the target of 47.0: opening
    Lauf();
    ASSERT_EQ(d.modus, RLB_MODUS_REGELN);
    ASSERT_EQ(d.aufPuls, 2);
    ASSERT_EQ(d.pause, 20);
    Temperatur(3, f.s1);
    Temperatur(4, 400, f.s2Status);
    Temperatur(5, f.s3);
    if (f.justieren) r.justierzeit = static_cast<uint16_t>(env->systemzeit % 1440u);
    Lauf();
    EXPECT_EQ(d.modus, f.modus);
    EXPECT_EQ(r.richtung, 2);
    EXPECT_EQ(d.zuPuls, 1);
    EXPECT_EQ(d.pause, 0);
    Lauf(10);
    EXPECT_EQ(d.modus, f.modus);
    EXPECT_EQ(d.zuWeg, 10);
  }
}

// Switched off it drives nothing and forgets its travel; switched on again
// it first adjusts anew.
TEST_F(RLBeimischungtest, SwitchedOffAndOnAgainItAdjustsAnew) {
  Temperatur(5, 500);
  Lauf(151);
  ASSERT_EQ(d.justierZustand, 2);
  ASSERT_EQ(d.modus, RLB_MODUS_REGELN);
  r.aktiviert = 0;
  Lauf();
  EXPECT_EQ(r.status, 9);
  EXPECT_EQ(r.richtung, 0);
  EXPECT_EQ(d.zuWeg, 0);
  r.aktiviert = 1;
  Lauf();
  EXPECT_EQ(d.modus, RLB_MODUS_JUSTIEREN);
  EXPECT_EQ(r.richtung, 2);
  EXPECT_EQ(d.zuWeg, 1);
}

TEST_F(RLBeimischungtest, WithTheCircuitOptionAndNoCircuitActiveTheMixerCloses) {
  d.justierZustand = 2;
  r.kreisOption = 1;
  r.positionsVerfolgung = 0;
  Temperatur(5, 600);
  Lauf();
  EXPECT_EQ(d.modus, RLB_MODUS_AUS);
  EXPECT_EQ(r.richtung, 2);
  r.kreisAktivMaske = 1;
  Lauf();
  EXPECT_EQ(d.modus, RLB_MODUS_REGELN);
  // An invalid sensor: error, closing.
  Temperatur(4, 0, 1);
  Lauf();
  EXPECT_EQ(d.modus, RLB_MODUS_FEHLER);
  EXPECT_EQ(r.richtung, 2);
}

}  // namespace
