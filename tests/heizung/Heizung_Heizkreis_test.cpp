// The heating circuits: the flow temperature by heating kind, the dew point,
// the set-point arbitration and the steps after it (mixer, pump, backup
// heating, energy saving) on frame and state; the screed monitoring; the
// slots, create and the stored operating mode through the control cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Config_Image.h"
#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Tcc.h"
#include "Tvm_Config.h"
#include "Tvm_Util.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "heizung/Anlage_Wf.h"
#include "heizung/HeizkreisTestUmgebung.h"
#include "heizung/Heizung_Heizkreis.h"
#include "heizung/Heizung_HeizkreisRegelung.h"
#include "heizung/Heizung_Relais.h"
#include "heizung/Pt1000Eingaenge.h"
#include "heizung/SchreibAnfragen.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/RegelungTestUmgebung.h"
#include "regelung/Regelung_Messung.h"
#include "regelung/Regelung_Schalten.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Wsu.h"
#include "values/ConfigVorgaben.h"
#include "values/ValuesTestState.h"

namespace {

using heizungtest::kSpeicher;
using heizungtest::schreibAnfragen;

constexpr uint8_t GUELTIG = TCC_STATUS_GUELTIG;
constexpr uint8_t FEHLT = TCC_STATUS_KEIN_WERT;

// A circuit's week timers: its own and each room thermostat's.
std::array<int8_t*, 6> WochenuhrenDesKreises(HeizkreisTeilA* p) {
  return {&p->SchaltuhrNr,
          &p->Raumthermostat1_SchaltuhrNr,
          &p->Raumthermostat2_SchaltuhrNr,
          &p->Raumthermostat3_SchaltuhrNr,
          &p->Raumthermostat4_SchaltuhrNr,
          &p->Raumthermostat5_SchaltuhrNr};
}

// A circuit with constant flow temperature 40.0 C in 20.0 .. 60.0 C, valid
// flow and outdoor sensors, no timer.
HeizkreisParameter Rahmen() {
  HeizkreisParameter p{};
  p.aktiviert = 1;
  p.heizungAn = 1;
  p.betriebsart = HK_MODUS_AUTO;
  p.heizart = 2;
  p.kurvenart = 1;
  p.heizkurve = 12;
  p.uhrStatus = p.uhrStatusNachheizung = 6;
  p.tMin = 200;
  p.tMax = 600;
  p.tVorgabe = 400;
  p.frostSoll = 250;
  p.frostSchwelle = 50;
  p.frostLaufzeit = 1800;
  p.mischerEin = 20;
  p.mischerAus = 10;
  p.mischerIntervall = 5;
  p.nachheizungEin = -20;
  p.nachheizungAus = 30;
  p.kuehlMin = 160;
  p.kuehlMax = 250;
  p.tSommerTag = 200;
  p.tSommerNacht = 160;
  p.vorlauf = {400, GUELTIG};
  p.aussen = {50, GUELTIG};
  return p;
}

// Cooling by the outdoor temperature: 30.0 C outside, over its threshold of
// 24.0 C, a fixed flow set-point of 18.0 C.
void Kuehlt(HeizkreisParameter& p) {
  p.kuehlungAn = 1;
  p.kuehlAussen = 1;
  p.kuehlAussenSchwelle = 240;
  p.kuehlSoll = 180;
  p.aussen = {300, GUELTIG};
}

HeizkreisZustand Zustand() { return HeizkreisZustand{}; }

TEST(HeizkreisKurve, CurveLineAndRoomByUnit) {
  struct Fall {
    int32_t aussen, steigung;
    bool fahrenheit;
    int32_t vorlauf;
  };
  const Fall faelle[] = {
      {0, 12, false, 465},   // 0.0 C at slope 1.2: 46.5 C
      {0, 12, true, 1488},   // 0.0 F at slope 1.2: 148.8 F
      {-150, 12, false, 621},
      {200, 12, false, 200},  // at or above 20.0 C the curve is flat
      {350, 30, false, 200},
      {680, 12, true, 680},
      // A reading far below any climate gives a curve beyond the 16-bit
      // range: the curve reports the lowest value instead, in both units.
      {-32768, 30, false, -32768},
      {-32768, 30, true, -32768},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(Heizung_Heizkurve(f.aussen, f.steigung, f.fahrenheit), f.vorlauf) << f.aussen << " " << f.fahrenheit;

  // Straight line: (TA1, TV1) = (-10.0, 50.0), (TA2, TV2) = (10.0, 30.0); equal
  // outdoor points give TV1; an invalid outdoor reading gives max - 5 K.
  HeizkreisParameter p = Rahmen();
  p.heizart = 3;
  p.ta1 = -100, p.tv1 = 500, p.ta2 = 100, p.tv2 = 300;
  HeizkreisZustand z = Zustand();
  z.mittel = 50;
  p.aussen = {-100, GUELTIG};  // the line follows the average, not the reading
  Heizung_BerechneKurve(&p, &z);
  EXPECT_EQ(z.kurve, 350);
  p.ta2 = p.ta1;
  Heizung_BerechneKurve(&p, &z);
  EXPECT_EQ(z.kurve, 500);
  p.tv1 = 700;  // the line keeps to the flow range before any correction
  Heizung_BerechneKurve(&p, &z);
  EXPECT_EQ(z.kurve, 600);
  p.tv1 = 500;
  p.aussen.status = FEHLT;
  Heizung_BerechneKurve(&p, &z);
  EXPECT_EQ(z.kurve, 550);

  // Room system without a valid thermostat: its start temperature, clamped.
  p = Rahmen();
  p.kurvenart = 3;
  p.heizart = 1;
  p.raumStart = 150;
  p.raumAuswahl = 2;
  p.raumGewicht = 3;
  Heizung_BerechneKurve(&p, &z);
  EXPECT_EQ(z.kurve, 200);
  p.raumStart = 300;  // within the range the start itself, no room influence
  Heizung_BerechneKurve(&p, &z);
  EXPECT_EQ(z.kurve, 300);
  // Two thermostats 1.0 K and 3.0 K below their target: mean 2.0 K, x 3.
  z.raum[0] = {1, 0, 0, 0, 1, 0, 1, 10};
  z.raum[1] = {1, 0, 0, 0, 1, 0, 1, 30};
  p.raumStart = 300;
  Heizung_BerechneKurve(&p, &z);
  EXPECT_EQ(z.kurve, 360);
  // A third one 1.0 K below: the minimum 1.0 K, the mean 50 / 3 = 1.6 K (not
  // the middle of minimum and maximum), the maximum 3.0 K; any other choice none.
  z.raum[2] = {1, 0, 0, 0, 1, 0, 1, 10};
  const struct {
    uint8_t auswahl;
    int16_t kurve;
  } auswahl[] = {{1, 330}, {2, 348}, {3, 390}, {0, 300}};
  for (const auto& a : auswahl) {
    p.raumAuswahl = a.auswahl;
    Heizung_BerechneKurve(&p, &z);
    EXPECT_EQ(z.kurve, a.kurve) << int{a.auswahl};
  }
  // A fourth one 2.0 K below, between the others: the minimum and the
  // maximum stay, the mean is 70 / 4 = 1.7 K.
  z.raum[3] = {1, 0, 0, 0, 1, 0, 1, 20};
  const struct {
    uint8_t auswahl;
    int16_t kurve;
  } auswahl4[] = {{1, 330}, {2, 351}, {3, 390}};
  for (const auto& a : auswahl4) {
    p.raumAuswahl = a.auswahl;
    Heizung_BerechneKurve(&p, &z);
    EXPECT_EQ(z.kurve, a.kurve) << int{a.auswahl};
  }

  // Curve with room influence: 46.5 C at 0.0 C, the mean deviation of all
  // five thermostats x 3 x factor 50 / 100, clamped to the range.
  p = Rahmen();
  p.heizart = 1;
  p.kurvenart = 2;
  p.raumAuswahl = 2;
  p.raumGewicht = 3;
  p.raumFaktor = 50;
  p.raumMax = 5;
  z = Zustand();
  z.mittel = 0;
  for (int k = 0; k < 4; ++k) z.raum[k] = {1, 0, 0, 0, 1, 0, 1, 10};
  z.raum[4] = {1, 0, 0, 0, 1, 0, 1, 60};
  Heizung_BerechneKurve(&p, &z);
  EXPECT_EQ(z.kurve, 465 + 20 * 3 * 50 / 100);
  z.raum[4].abweichung = 600;
  Heizung_BerechneKurve(&p, &z);
  EXPECT_EQ(z.kurve, 600);
}

TEST(HeizkreisTaupunkt, MagnusFormulaAndUnits) {
  EXPECT_EQ(Heizung_Taupunkt(250, 60), 167);
  EXPECT_EQ(Heizung_Taupunkt(200, 56), 110);  // 10.95: the constants to the last digit
  EXPECT_EQ(Heizung_Taupunkt(250, 0), Heizung_Taupunkt(250, 1));
  // Tenths of a degree between the units, to the nearest tenth.
  EXPECT_EQ(Heizung_FahrenheitZuCelsius(1000), 378);
  EXPECT_EQ(Heizung_FahrenheitZuCelsius(1001), 378);
  EXPECT_EQ(Heizung_FahrenheitZuCelsius(1003), 379);
  EXPECT_EQ(Heizung_FahrenheitZuCelsius(300), -11);
  EXPECT_EQ(Heizung_CelsiusZuFahrenheit(465), 1157);

  // Fahrenheit: the humidity sensor's 77.0 F is 25.0 C, the dew point 16.7 C
  // (62.1 F); the line value 59.0 F is raised to 62.1 F + 3.6 R.
  HeizkreisParameter p = Rahmen();
  p.fahrenheit = 1;
  p.kuehlungAn = 1;
  p.kuehlAussen = 1;
  p.kuehlGerade = 1;
  p.kta1 = p.kta2 = 800;
  p.ktv1 = 590;
  p.kuehlMin = 400;
  p.kuehlMax = 800;
  p.taupunktModus = 2;
  p.taupunktErhoehung = 36;
  p.aussen = {900, GUELTIG};
  p.feuchte = {60, GUELTIG};
  p.feuchteTemperatur = {770, GUELTIG};
  p.vorlauf = {700, GUELTIG};
  HeizkreisZustand z = Zustand();
  Heizung_Kuehlung(&p, &z);
  EXPECT_EQ(z.taupunkt, 167);
  EXPECT_EQ(z.kuehlAktiv, 1);
  EXPECT_EQ(z.kuehlSoll, 621 + 36);
  // Without a readable temperature of the humidity sensor there is no dew
  // point and nothing is raised.
  p.feuchteTemperatur = {770, FEHLT};
  Heizung_Kuehlung(&p, &z);
  EXPECT_EQ(z.taupunktGueltig, 0);
  EXPECT_EQ(z.kuehlSoll, 590);
  p.feuchteTemperatur = {770, GUELTIG};
  // A fixed set point is raised the same way, and kept where it is higher.
  p.kuehlGerade = 0;
  for (const auto& [fest, soll] : {std::pair{590, 621 + 36}, {700, 700}}) {
    p.kuehlSoll = static_cast<int16_t>(fest);
    Heizung_Kuehlung(&p, &z);
    EXPECT_EQ(z.kuehlSoll, soll) << fest;
  }
}

struct Ergebnis {
  int soll;
  int grund;
  int status;
  int pumpe;
};

Ergebnis Rechne(HeizkreisParameter p, HeizkreisZustand z = Zustand()) {
  Heizung_HeizkreisBerechne(&p, &z);
  return {p.vorlaufSoll, p.betriebsstatus, p.status, p.pumpe};
}

// A heat dump running: its sensor at 80.0 C, on at 80.0, off at 70.0, its
// flow set point 50.0 C.
void Abfuhr(HeizkreisParameter& p) {
  p.ueberwaermeAn = 1;
  p.ueberwaermeEin = 800;
  p.ueberwaermeAus = 700;
  p.ueberwaermeSoll = 500;
  p.ueberwaerme = {800, GUELTIG};
}

TEST(HeizkreisArbitration, ModesReasonsAndTheirOrder) {
  struct Fall {
    const char* name;
    void (*setze)(HeizkreisParameter&, HeizkreisZustand&);
    Ergebnis erwartet;
  };
  const Fall faelle[] = {
      {"day", [](HeizkreisParameter&, HeizkreisZustand&) {}, {400, 14, 10, 1}},
      {"night by timer", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.uhrStatus = p.uhrStatusNachheizung = 9;
         p.heizart = 3;
         p.ta1 = p.ta2 = 0;
         p.tv1 = 450;
         p.dTNacht = -100;
       }, {350, 13, 10, 1}},
      {"day/off timer off", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.uhrStatus = p.uhrStatusNachheizung = 9;
         p.modusSchaltuhr = 1;
       }, {0, 12, 9, 0}},
      {"flow sensor not available", [](HeizkreisParameter& p, HeizkreisZustand&) { p.vorlauf = {9999, FEHLT}; },
       {0, 3, 8, 0}},
      {"not activated", [](HeizkreisParameter& p, HeizkreisZustand&) { p.aktiviert = 0; }, {0, 2, 6, 0}},
      // A missing flow sensor shows its status even behind a later reason.
      {"not activated with the flow sensor missing", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.aktiviert = 0;
         p.vorlauf = {9999, FEHLT};
       }, {0, 2, 8, 0}},
      {"no heating kind", [](HeizkreisParameter& p, HeizkreisZustand&) { p.heizart = 0; }, {0, 2, 6, 0}},
      // Mode day does not ask for a heating kind: a circuit without one (a
      // cooling-only circuit while it does not cool) runs at its day
      // correction over a curve of 0.
      {"no heating kind in mode day", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.heizart = 0;
         p.betriebsart = HK_MODUS_TAG;
         p.dTTag = 450;
       }, {450, 14, 10, 1}},
      {"mode off", [](HeizkreisParameter& p, HeizkreisZustand&) { p.betriebsart = HK_MODUS_AUS; }, {0, 12, 9, 0}},
      {"mode summer", [](HeizkreisParameter& p, HeizkreisZustand&) { p.betriebsart = HK_MODUS_SOMMER; },
       {0, 10, 9, 0}},
      {"remote adjuster upper end: party", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fernverstellerAn = 1;
         p.fernversteller = {200, GUELTIG};
       }, {600, 9, 10, 1}},
      {"remote adjuster lower end", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fernverstellerAn = 1;
         p.fernversteller = {-200, GUELTIG};
       }, {0, 11, 9, 0}},
      // The ends count from exactly 15.0 K (27.0 R) on.
      {"remote adjuster exactly at its lower end", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fernverstellerAn = 1;
         p.fernversteller = {-150, GUELTIG};
       }, {0, 11, 9, 0}},
      {"remote adjuster exactly at its upper end", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fernverstellerAn = 1;
         p.fernversteller = {150, GUELTIG};
       }, {600, 9, 10, 1}},
      // Just inside the ends the adjuster corrects the day request.
      {"remote adjuster just inside its upper end", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fernverstellerAn = 1;
         p.fernversteller = {149, GUELTIG};
       }, {549, 14, 10, 1}},
      {"remote adjuster just inside its lower end", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fernverstellerAn = 1;
         p.fernversteller = {-149, GUELTIG};
       }, {251, 14, 10, 1}},
      {"remote adjuster just inside its upper end in Fahrenheit", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fahrenheit = 1;
         p.fernverstellerAn = 1;
         p.fernversteller = {269, GUELTIG};
       }, {600, 14, 10, 1}},
      {"remote adjuster at its upper end in Fahrenheit", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fahrenheit = 1;
         p.fernverstellerAn = 1;
         p.fernversteller = {270, GUELTIG};
       }, {600, 9, 10, 1}},
      {"remote adjuster at its lower end in Fahrenheit", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fahrenheit = 1;
         p.fernverstellerAn = 1;
         p.fernversteller = {-270, GUELTIG};
       }, {0, 11, 9, 0}},
      {"remote adjuster in range in Fahrenheit", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fahrenheit = 1;
         p.fernverstellerAn = 1;
         p.fernversteller = {-269, GUELTIG};
       }, {200, 14, 10, 1}},
      {"night with a remote correction", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.uhrStatus = p.uhrStatusNachheizung = 9;
         p.fernverstellerAn = 1;
         p.fernversteller = {50, GUELTIG};
       }, {450, 13, 10, 1}},
      // Without an outdoor reading the line runs at the maximum - 9.0 R.
      {"line without outdoor reading in Fahrenheit", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fahrenheit = 1;
         p.heizart = 3;
         p.aussen = {9999, FEHLT};
       }, {510, 14, 10, 1}},
      // The frost set point keeps to the circuit's range too.
      {"frost below the minimum", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.betriebsart = HK_MODUS_AUS;
         p.frostModus = 1;
         p.frostSoll = 150;
         p.vorlauf = {40, GUELTIG};
       }, {200, 8, 10, 1}},
      // A room thermostat at 3.0 C gives frost protection when the flow
      // sensor's frost mode is chosen, in every mode.
      {"room frost with the flow sensor's frost mode, mode off", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.betriebsart = HK_MODUS_AUS;
         p.frostModus = 1;
         p.raumAn[0] = 1;
         p.raum[0] = {30, GUELTIG};
         p.raumSoll[0] = 200;
       }, {250, 8, 10, 1}},
      // Frost protection chosen, but no frost anywhere: the circuit stays off.
      {"frost mode without frost, mode off", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.betriebsart = HK_MODUS_AUS;
         p.frostModus = 1;
       }, {0, 12, 9, 0}},
      {"outdoor frost mode, a warm room, mode off", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.betriebsart = HK_MODUS_AUS;
         p.frostModus = 2;
         p.aussen = {100, GUELTIG};
         p.raumAn[HK_RTH - 1] = 1;
         p.raum[HK_RTH - 1] = {200, GUELTIG};
         p.raumSoll[HK_RTH - 1] = 200;
       }, {0, 12, 9, 0}},
      // The room system takes no remote correction into its flow temperature.
      {"room system with a remote correction", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.heizart = 1;
         p.kurvenart = 3;
         p.raumStart = 300;
         p.fernverstellerAn = 1;
         p.fernversteller = {50, GUELTIG};
       }, {300, 14, 10, 1}},
      // The day request keeps to the circuit's flow range.
      {"day correction above the maximum", [](HeizkreisParameter& p, HeizkreisZustand&) { p.dTTag = 300; },
       {600, 14, 10, 1}},
      {"day correction below the minimum", [](HeizkreisParameter& p, HeizkreisZustand&) { p.dTTag = -300; },
       {200, 14, 10, 1}},
      {"remote correction in range", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.fernverstellerAn = 1;
         p.fernversteller = {50, GUELTIG};
       }, {450, 14, 10, 1}},
      // Frost is evaluated after hot-water priority and, being a temperature
      // above the off candidate's 0, wins over it.
      {"hot water and frost", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.bwVorrangAn = p.warmwasserAktiv = 1;
         p.frostModus = 1;
         p.vorlauf = {40, GUELTIG};
       }, {250, 8, 10, 1}},
      {"hot-water priority", [](HeizkreisParameter& p, HeizkreisZustand&) { p.bwVorrangAn = p.warmwasserAktiv = 1; },
       {0, 7, 9, 0}},
      // An off candidate after a higher temperature still resets the set point.
      {"summer switch-off after the day request", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.heizgrenzeAn = 1;
         p.aussen = {250, GUELTIG};
         p.mittelFenster = 0;
       }, {0, 10, 9, 0}},
      {"chimney sweep", [](HeizkreisParameter& p, HeizkreisZustand&) { p.schornsteinfegerAn = p.schornsteinfegerLaeuft = 1; },
       {600, 6, 10, 1}},
      // The sweep needs both its option and its timer running.
      {"chimney sweep chosen, its timer not running", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.schornsteinfegerAn = 1;
       }, {400, 14, 10, 1}},
      {"chimney sweep timer running without the option", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.schornsteinfegerLaeuft = 1;
       }, {400, 14, 10, 1}},
      {"energy-saving pause wins", [](HeizkreisParameter& p, HeizkreisZustand& z) {
         p.energiesparAn = 1;
         p.energiespar = {390, GUELTIG};
         p.energiesparAus = 50;
         p.energiesparPause = 600;
         z.esZustand = 1;
         p.schornsteinfegerAn = p.schornsteinfegerLaeuft = 1;
       }, {0, 20, 9, 0}},
      {"holiday with days runs as night", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.betriebsart = HK_MODUS_URLAUB;
         p.urlaubAktiv = 1;
         p.modusSchaltuhr = 1;
       }, {0, 12, 9, 0}},
      {"screed", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.betriebsart = HK_MODUS_ESTRICH;
         p.tVorgabe = 300;
       }, {300, 16, 10, 1}},
      // The screed runs at its own set point: the day correction and the
      // remote adjuster do not move it.
      {"screed with a day correction and a remote correction", [](HeizkreisParameter& p, HeizkreisZustand&) {
         p.betriebsart = HK_MODUS_ESTRICH;
         p.tVorgabe = 300;
         p.dTTag = 50;
         p.fernverstellerAn = 1;
         p.fernversteller = {30, GUELTIG};
       }, {300, 16, 10, 1}},
      // A heat dump takes over only a circuit that is off; hot-water
      // priority does not end it, except in Auto.
      {"heat dump while the day heats", [](HeizkreisParameter& p, HeizkreisZustand&) { Abfuhr(p); },
       {400, 14, 10, 1}},
      {"heat dump while mode day heats", [](HeizkreisParameter& p, HeizkreisZustand&) {
         Abfuhr(p);
         p.betriebsart = HK_MODUS_TAG;
       }, {400, 14, 10, 1}},
      {"heat dump in mode summer", [](HeizkreisParameter& p, HeizkreisZustand&) {
         Abfuhr(p);
         p.betriebsart = HK_MODUS_SOMMER;
       }, {500, 19, 10, 1}},
      {"heat dump in mode summer and hot-water priority", [](HeizkreisParameter& p, HeizkreisZustand&) {
         Abfuhr(p);
         p.betriebsart = HK_MODUS_SOMMER;
         p.bwVorrangAn = p.warmwasserAktiv = 1;
       }, {500, 19, 10, 1}},
      {"heat dump in a summer switch-off and hot-water priority", [](HeizkreisParameter& p, HeizkreisZustand&) {
         Abfuhr(p);
         p.heizgrenzeAn = 1;
         p.aussen = {250, GUELTIG};
         p.mittelFenster = 0;
         p.bwVorrangAn = p.warmwasserAktiv = 1;
       }, {0, 7, 9, 0}},
  };
  for (const Fall& f : faelle) {
    HeizkreisParameter p = Rahmen();
    HeizkreisZustand z = Zustand();
    f.setze(p, z);
    const Ergebnis e = Rechne(p, z);
    EXPECT_EQ(e.soll, f.erwartet.soll) << f.name;
    EXPECT_EQ(e.grund, f.erwartet.grund) << f.name;
    EXPECT_EQ(e.status, f.erwartet.status) << f.name;
    EXPECT_EQ(e.pumpe, f.erwartet.pumpe) << f.name;
    // Every reason that stops the pump closes the mixer fully; the
    // energy-saving pause leaves it where it is.
    if (f.erwartet.pumpe == 0) {
      Heizung_HeizkreisBerechne(&p, &z);
      const bool pause = f.erwartet.grund == HK_GRUND_PAUSE;
      EXPECT_EQ(p.mischerZu.wert, pause ? 0 : 100) << f.name;
      EXPECT_EQ(p.mischerStatus, pause ? 0 : 2) << f.name;
    }
  }
}

// Each heating kind by day and by night: the curve temperature (the plain
// curve unlimited, the others kept to 20.0 .. 60.0 C), then the set point,
// the curve plus the correction kept to that range again.
TEST(HeizkreisArbitration, EachHeatingKindByDayAndNightKeepsToTheFlowRange) {
  struct Fall {
    const char* name;
    uint8_t modus;
    void (*setze)(HeizkreisParameter&);
    int kurve;
    int soll;
  };
  const Fall faelle[] = {
      {"curve by day", HK_MODUS_TAG, [](HeizkreisParameter& p) {
         p.heizart = 1;
         p.dTTag = 50;
       }, 409, 459},
      {"curve above the maximum by night", HK_MODUS_NACHT, [](HeizkreisParameter& p) {
         p.heizart = 1;
         p.aussen = {-150, GUELTIG};
         p.dTNacht = -200;
       }, 621, 421},
      {"curve above the maximum by day", HK_MODUS_TAG, [](HeizkreisParameter& p) {
         p.heizart = 1;
         p.aussen = {-150, GUELTIG};
       }, 621, 600},
      {"constant above the maximum by day", HK_MODUS_TAG, [](HeizkreisParameter& p) {
         p.tVorgabe = 700;
         p.dTTag = -50;
       }, 600, 550},
      {"constant below the minimum by night", HK_MODUS_NACHT, [](HeizkreisParameter& p) {
         p.tVorgabe = 100;
         p.dTNacht = 300;
       }, 200, 500},
      {"constant by night down to the minimum", HK_MODUS_NACHT, [](HeizkreisParameter& p) { p.dTNacht = -200; },
       400, 200},
      {"line above the maximum by day", HK_MODUS_TAG, [](HeizkreisParameter& p) {
         p.heizart = 3;
         p.ta1 = p.ta2 = 0;
         p.tv1 = 700;
         p.dTTag = -100;
       }, 600, 500},
      {"room start above the maximum by day", HK_MODUS_TAG, [](HeizkreisParameter& p) {
         p.heizart = 1;
         p.kurvenart = 3;
         p.raumStart = 700;
         p.dTTag = -50;
       }, 600, 550},
      {"room start below the minimum by night", HK_MODUS_NACHT, [](HeizkreisParameter& p) {
         p.heizart = 1;
         p.kurvenart = 3;
         p.raumStart = 150;
         p.dTNacht = 100;
       }, 200, 300},
      {"room by night down to the minimum", HK_MODUS_NACHT, [](HeizkreisParameter& p) {
         p.heizart = 1;
         p.kurvenart = 3;
         p.raumStart = 300;
         p.dTNacht = -200;
       }, 300, 200},
      {"none by night", HK_MODUS_NACHT, [](HeizkreisParameter& p) {
         p.heizart = 0;
         p.dTNacht = 300;
       }, 0, 300},
      {"none by day up to the minimum", HK_MODUS_TAG, [](HeizkreisParameter& p) {
         p.heizart = 0;
         p.dTTag = 100;
       }, 0, 200},
      {"none by night up to the minimum", HK_MODUS_NACHT, [](HeizkreisParameter& p) {
         p.heizart = 0;
         p.dTNacht = -200;
       }, 0, 200},
      {"none by day with a remote correction", HK_MODUS_TAG, [](HeizkreisParameter& p) {
         p.heizart = 0;
         p.dTTag = 300;
         p.fernverstellerAn = 1;
         p.fernversteller = {100, GUELTIG};
       }, 0, 400},
  };
  for (const Fall& f : faelle) {
    HeizkreisParameter p = Rahmen();
    HeizkreisZustand z = Zustand();
    p.betriebsart = f.modus;
    f.setze(p);
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(z.kurve, f.kurve) << f.name;
    EXPECT_EQ(p.vorlaufSoll, f.soll) << f.name;
    EXPECT_EQ(p.betriebsstatus, f.modus == HK_MODUS_TAG ? HK_GRUND_TAG : HK_GRUND_NACHT) << f.name;
  }
}

// A temperature only as high as the winner does not replace it: frost
// protection at a set point of 0.0 C, the circuit's minimum, leaves a
// circuit switched off with its pump off and its mixer closing.
TEST(HeizkreisArbitration, AnEqualTemperatureLeavesTheOffWinner) {
  HeizkreisParameter p = Rahmen();
  p.betriebsart = HK_MODUS_AUS;
  p.tMin = 0;
  p.frostSoll = 0;
  p.frostModus = 1;
  p.vorlauf = {40, GUELTIG};  // below the frost threshold of 5.0 C
  HeizkreisZustand z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_EQ(z.frostAktiv, 1);
  EXPECT_EQ(p.betriebsstatus, HK_GRUND_FROSTSCHUTZ);
  EXPECT_EQ(p.vorlaufSoll, 0);
  EXPECT_EQ(p.pumpe, 0);
  EXPECT_EQ(p.status, 9);
  EXPECT_EQ(p.mischerStatus, 2);
}

TEST(HeizkreisArbitration, SummerSwitchOffStopsPumpAndClosesMixer) {
  HeizkreisParameter p = Rahmen();
  p.heizgrenzeAn = 1;
  p.aussen = {250, GUELTIG};
  HeizkreisZustand z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.pumpe, 0);
  EXPECT_EQ(p.sommer, 1);
  EXPECT_EQ(p.mischerZu.wert, 100);
  EXPECT_EQ(p.mischerZu.takt1, 5);
  EXPECT_EQ(p.mischerZu.takt2, 0);  // stays on: the mixer closes fully
  EXPECT_EQ(p.mischerAuf.wert, 0);
  EXPECT_EQ(p.mischerStatus, 2);
  // The summer flag holds down to 1.0 K below the limit.
  p.aussen = {195, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.betriebsstatus, 10);
  p.aussen = {190, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.betriebsstatus, 14);
}

TEST(HeizkreisArbitration, SummerFlagsByUnitDayWindowAndClamp) {
  struct Folge {
    const char* name;
    bool fahrenheit;
    int16_t tag;
    int fenster;  // -1: no day window; else the window's status
    std::vector<std::pair<int16_t, bool>> schritte;
  };
  const Folge folgen[] = {
      // On at the limit, off 1.8 R below it.
      {"day in Fahrenheit", true, 680, -1, {{679, false}, {680, true}, {663, true}, {662, false}}},
      // Outside the day window (or with an empty one) the night limit 16.0 C counts.
      {"night outside the day window", false, 200, REGELUNG_ZEITFENSTER_AUSSERHALB,
       {{160, true}, {151, true}, {150, false}}},
      {"night with an empty day window", false, 200, REGELUNG_ZEITFENSTER_LEER, {{160, true}}},
      {"day inside the day window", false, 200, REGELUNG_ZEITFENSTER_INNERHALB, {{160, false}, {200, true}}},
      // The average counts at most 40.0 C (104.0 F).
      {"clamped in Celsius", false, 450, -1, {{500, false}}},
      {"clamped in Fahrenheit", true, 1050, -1, {{1100, false}}},
  };
  for (const Folge& f : folgen) {
    HeizkreisParameter p = Rahmen();
    p.fahrenheit = f.fahrenheit ? 1 : 0;
    p.heizgrenzeAn = 1;
    p.mittelFenster = 0;
    p.tSommerTag = f.tag;
    p.heizgrenze = f.fenster >= 0 ? 1 : 0;
    p.sommerFenster = static_cast<uint8_t>(f.fenster >= 0 ? f.fenster : 0);
    HeizkreisZustand z = Zustand();
    for (const auto& [aussen, sommer] : f.schritte) {
      p.aussen = {aussen, GUELTIG};
      Heizung_HeizkreisBerechne(&p, &z);
      EXPECT_EQ(p.betriebsstatus == 10, sommer) << f.name << " at " << aussen;
    }
  }
}

// The checks at the end of the arbitration hold in every mode that heats or
// is off: the chimney sweep runs at the maximum, hot-water priority and a
// missing flow sensor switch off. Not activated, every mode, the screed's and
// the cooling's too, switches off and closes the mixer.
TEST(HeizkreisArbitration, EveryModeEndsWithTheSameChecks) {
  const struct {
    const char* name;
    void (*setze)(HeizkreisParameter&);
    Ergebnis erwartet;
  } pruefungen[] = {
      {"chimney sweep", [](HeizkreisParameter& p) { p.schornsteinfegerAn = p.schornsteinfegerLaeuft = 1; },
       {600, 6, 10, 1}},
      {"hot-water priority", [](HeizkreisParameter& p) { p.bwVorrangAn = p.warmwasserAktiv = 1; }, {0, 7, 9, 0}},
      {"flow sensor missing", [](HeizkreisParameter& p) { p.vorlauf = {9999, FEHLT}; }, {0, 3, 8, 0}},
      {"not activated", [](HeizkreisParameter& p) { p.aktiviert = 0; }, {0, 2, 6, 0}},
  };
  for (const uint8_t modus : {HK_MODUS_AUTO, HK_MODUS_TAG, HK_MODUS_NACHT, HK_MODUS_SOMMER, HK_MODUS_URLAUB,
                              HK_MODUS_AUS}) {
    for (const auto& f : pruefungen) {
      SCOPED_TRACE(testing::Message() << f.name << " in mode " << int{modus});
      HeizkreisParameter p = Rahmen();
      p.betriebsart = modus;
      p.urlaubAktiv = modus == HK_MODUS_URLAUB ? 1 : 0;
      f.setze(p);
      HeizkreisZustand z = Zustand();
      Heizung_HeizkreisBerechne(&p, &z);
      EXPECT_EQ(p.vorlaufSoll, f.erwartet.soll);
      EXPECT_EQ(p.betriebsstatus, f.erwartet.grund);
      EXPECT_EQ(p.status, f.erwartet.status);
      EXPECT_EQ(p.pumpe, f.erwartet.pumpe);
    }
  }
  for (const int art : {0, 1, 2}) {  // heating, screed, cooling
    SCOPED_TRACE(art);
    HeizkreisParameter p = Rahmen();
    if (art == 1) p.betriebsart = HK_MODUS_ESTRICH;
    if (art == 2) Kuehlt(p);
    p.aktiviert = 0;
    HeizkreisZustand z = Zustand();
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.betriebsstatus, 2);
    EXPECT_EQ(p.pumpe, 0);
    EXPECT_EQ(p.mischerZu.wert, 100);
    EXPECT_EQ(p.mischerStatus, 2);
  }
}

// An unreadable outdoor sensor clears the summer flags of day and night and
// the outdoor frost flag: read again between their thresholds they stay off.
// The outdoor frost flag starts the frost protection by outdoor temperature.
TEST(HeizkreisArbitration, AnUnreadableOutdoorSensorClearsSummerAndFrost) {
  for (const bool nacht : {false, true}) {
    SCOPED_TRACE(nacht);
    HeizkreisParameter p = Rahmen();
    p.heizgrenzeAn = 1;
    p.mittelFenster = 0;
    p.heizgrenze = nacht ? 1 : 0;
    p.sommerFenster = REGELUNG_ZEITFENSTER_AUSSERHALB;
    const int16_t grenze = nacht ? p.tSommerNacht : p.tSommerTag;
    HeizkreisZustand z = Zustand();
    for (const auto& [aussen, status, sommer] :
         {std::tuple{grenze, GUELTIG, 1}, {grenze, FEHLT, 0}, {static_cast<int16_t>(grenze - 5), GUELTIG, 0}}) {
      p.aussen = {aussen, status};
      Heizung_HeizkreisBerechne(&p, &z);
      EXPECT_EQ(p.betriebsstatus == 10, sommer != 0) << aussen << " " << int{status};
    }
  }
  HeizkreisParameter p = Rahmen();
  p.frostModus = 2;
  p.mittelFenster = 0;
  HeizkreisZustand z = Zustand();
  for (const auto& [aussen, status, flagge, aktiv] :
       {std::tuple{int16_t{100}, GUELTIG, 0, 0}, {int16_t{40}, GUELTIG, 1, 1}, {int16_t{40}, FEHLT, 0, 1},
        {int16_t{60}, GUELTIG, 0, 1}}) {
    p.aussen = {aussen, status};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(z.aussenFrost, flagge) << aussen << " " << int{status};
    EXPECT_EQ(z.frostAktiv, aktiv) << aussen << " " << int{status};
  }
}

// The remote correction lasts only while the adjuster is on and readable:
// switched off or unreadable, the next cycle runs at the plain set point.
TEST(HeizkreisArbitration, RemoteCorrectionEndsWithTheAdjuster) {
  const struct {
    uint8_t an;
    HeizkreisMesswert fv;
    int soll;
  } schritte[] = {
      {1, {50, GUELTIG}, 450}, {1, {50, FEHLT}, 400}, {1, {50, GUELTIG}, 450}, {0, {50, GUELTIG}, 400},
      // Switched off at either end, off or party, the circuit runs as without it.
      {1, {-200, GUELTIG}, 0}, {0, {-200, GUELTIG}, 400}, {1, {200, GUELTIG}, 600}, {0, {200, GUELTIG}, 400},
  };
  HeizkreisParameter p = Rahmen();
  HeizkreisZustand z = Zustand();
  for (const auto& s : schritte) {
    p.fernverstellerAn = s.an;
    p.fernversteller = s.fv;
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.vorlaufSoll, s.soll) << int{s.an} << " " << int{s.fv.status};
  }
}

TEST(HeizkreisMischer, PulsesTowardTheSetPointAndRestsInTheBand) {
  struct Schritt {
    int16_t vorlauf;
    int auf, zu, pause, status;
  };
  // Set point 40.0 C, band 1.0 K (in) to 2.0 K (out), pulse 5 s.
  const Schritt schritte[] = {
      {360, 100, 0, 15, 1},   // 4.0 K below: open 5 s in every 20 s
      {385, 100, 0, 40, 1},   // 1.5 K: between the thresholds, still moving
      {395, 0, 0, 0, 0},      // 0.5 K: in the band, at rest
      {415, 0, 0, 0, 0},      // 1.5 K above: the band holds
      {430, 0, 100, 20, 2},   // 3.0 K above: close
  };
  HeizkreisParameter p = Rahmen();
  HeizkreisZustand z = Zustand();
  for (const Schritt& s : schritte) {
    p.vorlauf = {s.vorlauf, GUELTIG};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.pumpe, 1) << s.vorlauf;
    EXPECT_EQ(p.mischerAuf.wert, s.auf) << s.vorlauf;
    EXPECT_EQ(p.mischerZu.wert, s.zu) << s.vorlauf;
    if (s.auf + s.zu != 0) {
      const HeizkreisAnforderung& a = s.auf != 0 ? p.mischerAuf : p.mischerZu;
      EXPECT_EQ(a.takt1, 5) << s.vorlauf;
      EXPECT_EQ(a.takt2, s.pause) << s.vorlauf;
    }
    EXPECT_EQ(p.mischerStatus, s.status) << s.vorlauf;
  }
  // An unreadable flow stops the circuit, which closes its mixer, and leaves
  // the band: between the thresholds the mixer moves again. Cooling (set point 18.0 C) rests in the same band and opens
  // above it.
  struct Kuehlschritt {
    bool kuehlen;
    int16_t vorlauf;
    uint8_t status;
    int status_;
  };
  const Kuehlschritt weiter[] = {{false, 395, GUELTIG, 0}, {false, 395, FEHLT, 2}, {false, 385, GUELTIG, 1},
                                 {true, 250, GUELTIG, 1},  {true, 185, GUELTIG, 0}, {true, 195, GUELTIG, 0},
                                 {true, 200, GUELTIG, 1}};
  for (const Kuehlschritt& s : weiter) {
    if (s.kuehlen && p.kuehlungAn == 0) {
      Kuehlt(p);
    }
    p.vorlauf = {s.vorlauf, s.status};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.mischerStatus, s.status_) << s.kuehlen << " " << s.vorlauf << " " << int{s.status};
  }
  // A band from 0.0 K to 0.1 K: 0.1 K off either way moves the mixer with
  // the longest pause; only the set point itself rests.
  p = Rahmen();
  p.mischerAus = 0;
  p.mischerEin = 1;
  z = Zustand();
  for (const auto& [vorlauf, status, pause] : {std::tuple{401, 2, 600}, {399, 1, 600}, {400, 0, 0}}) {
    p.vorlauf = {static_cast<int16_t>(vorlauf), GUELTIG};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.mischerStatus, status) << vorlauf;
    EXPECT_EQ(p.mischerAuf.takt2 + p.mischerZu.takt2, pause) << vorlauf;
  }
  // More than 60.0 K below the set point, a cold start to 80.0 C, the mixer
  // opens without a pause and shows that it opens.
  p = Rahmen();
  p.tMax = 900;
  p.tVorgabe = 800;
  p.vorlauf = {150, GUELTIG};
  z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.vorlaufSoll, 800);
  EXPECT_EQ(p.mischerAuf.wert, 100);
  EXPECT_EQ(p.mischerAuf.takt2, 0);
  EXPECT_EQ(p.mischerStatus, 1);
  // While the circuit is off the band is not kept: a flow of 0.5 C then
  // leaves no rest behind, and heating 1.5 K below the set point moves.
  p = Rahmen();
  z = Zustand();
  for (const auto& [modus, vorlauf, status] :
       {std::tuple{HK_MODUS_AUS, 5, 2}, {HK_MODUS_SOMMER, 5, 2}, {HK_MODUS_AUTO, 385, 1}}) {
    p.betriebsart = static_cast<uint8_t>(modus);
    p.vorlauf = {static_cast<int16_t>(vorlauf), GUELTIG};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.mischerStatus, status) << vorlauf;
  }
}

TEST(HeizkreisNachheizung, RunOnOfTheLoadingPumpAndHotWaterPriority) {
  HeizkreisParameter p = Rahmen();
  p.nachheizungAn = 1;
  p.nachheizungAktiviert = 10;
  p.nachheizungModus = 0;
  HeizkreisZustand z = Zustand();
  // Sensor 4 at 37.0 C, set point 40.0 C: 3.0 K below the switch-on point.
  p.sensor4 = {370, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.nachheizungRelais, 1);
  EXPECT_EQ(p.ladepumpe, 1);
  EXPECT_EQ(p.nachheizungTemperatur, 430);  // set point + switch-off difference
  // Warm enough: the relay goes off, the loading pump runs one cycle more.
  p.sensor4 = {440, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.nachheizungRelais, 0);
  EXPECT_EQ(p.ladepumpe, 1);
  EXPECT_EQ(p.nachheizungTemperatur, -9999);
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.ladepumpe, 0);
  // Running again, hot-water priority stops it at once, without run-on.
  p.sensor4 = {370, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_EQ(p.nachheizungRelais, 1);
  p.bwVorrangAn = p.warmwasserAktiv = 1;
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.nachheizungRelais, 0);
  EXPECT_EQ(p.ladepumpe, 0);
  // A sensor fault keeps it off.
  p.bwVorrangAn = 0;
  p.sensor4 = {9999, FEHLT};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.nachheizungRelais, 0);
  // A demand back during the run-on switches the relay on again at once.
  p.sensor4 = {370, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  p.sensor4 = {440, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_EQ(p.ladepumpe, 1);
  p.sensor4 = {370, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.nachheizungRelais, 1);
}

// Run by the pump, both sensors' flags follow it: switched to two sensors
// with the second in its band, the second keeps the pump's demand while the
// first warms up.
TEST(HeizkreisNachheizung, SwitchedFromThePumpTheSecondSensorKeepsItsFlag) {
  HeizkreisParameter p = Rahmen();
  p.nachheizungAn = 1;
  p.nachheizungAktiviert = 10;
  p.nachheizungModus = 2;
  HeizkreisZustand z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_EQ(p.nachheizungRelais, 1);
  p.nachheizungModus = 1;
  p.sensor5 = {420, GUELTIG};  // 2.0 K above the set point: in its band
  for (const auto& [s4, relais] : {std::pair{370, 1}, {440, 1}}) {
    p.sensor4 = {static_cast<int16_t>(s4), GUELTIG};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.nachheizungRelais, relais) << s4;
  }
}

// The backup heating cycle by cycle: set point 40.0 C, on at 2.0 K below
// it, off at 3.0 K above. Each "new" row starts from off with the row's
// mode and the conditions that block it.
TEST(HeizkreisNachheizung, DemandBySensorsModeAndWhatBlocksIt) {
  struct Schritt {
    const char* was;
    bool neu;
    uint8_t modus, aktiviert, blockiert, bw, schornsteinfeger;
    HeizkreisMesswert s4, s5;
    int relais, pumpe, temperatur;
  };
  const HeizkreisMesswert kalt{370, GUELTIG}, warm{440, GUELTIG}, heiss{650, GUELTIG}, mitte{390, GUELTIG},
      fehlt{440, FEHLT};
  const Schritt schritte[] = {
      {"at the switch-on point", true, 0, 10, 0, 0, 0, {380, GUELTIG}, {}, 1, 1, 430},
      {"unreadable: off at once", false, 0, 10, 0, 0, 0, fehlt, {}, 0, 0, -9999},
      {"activation off", true, 0, 9, 0, 0, 0, kalt, {}, 0, 0, -9999},
      {"blocked", true, 0, 10, 1, 0, 0, kalt, {}, 0, 0, -9999},
      // Stopped while it runs, it starts again from off: free again and warm
      // there is no run-on left from before.
      {"running", true, 0, 10, 0, 0, 0, kalt, {}, 1, 1, 430},
      {"blocked while running", false, 0, 10, 1, 0, 0, kalt, {}, 0, 0, -9999},
      {"free again and warm", false, 0, 10, 0, 0, 0, warm, {}, 0, 0, -9999},
      {"running again", false, 0, 10, 0, 0, 0, kalt, {}, 1, 1, 430},
      {"activation off while running", false, 0, 9, 0, 0, 0, kalt, {}, 0, 0, -9999},
      {"activation on again and warm", false, 0, 10, 0, 0, 0, warm, {}, 0, 0, -9999},
      // The sweep raises the set point to the maximum, 60.0 C.
      {"chimney sweep without demand", true, 0, 10, 0, 0, 1, heiss, {}, 1, 1, -9999},
      {"chimney sweep with a sensor fault", true, 0, 10, 0, 0, 1, fehlt, {}, 0, 0, -9999},
      {"chimney sweep and hot-water priority", true, 0, 10, 0, 1, 1, kalt, {}, 1, 1, -9999},
      {"zones: one cold", true, 1, 10, 0, 0, 0, kalt, warm, 0, 0, -9999},
      {"zones: both cold", false, 1, 10, 0, 0, 0, kalt, kalt, 1, 1, 430},
      {"zones: one warm again", false, 1, 10, 0, 0, 0, warm, kalt, 1, 1, 430},
      {"zones: one unreadable", false, 1, 10, 0, 0, 0, fehlt, kalt, 0, 0, -9999},
      {"zones: readable again between the thresholds", false, 1, 10, 0, 0, 0, mitte, kalt, 0, 0, -9999},
      // A fault forgets the sensor's call: readable again between the
      // thresholds, it does not call until it is cold again.
      {"zones: both cold again", false, 1, 10, 0, 0, 0, kalt, kalt, 1, 1, 430},
      {"zones: four unreadable while both call", false, 1, 10, 0, 0, 0, fehlt, kalt, 0, 0, -9999},
      {"zones: four readable again between the thresholds", false, 1, 10, 0, 0, 0, mitte, kalt, 0, 0, -9999},
      {"zones: both cold once more", false, 1, 10, 0, 0, 0, kalt, kalt, 1, 1, 430},
      {"zones: five unreadable while both call", false, 1, 10, 0, 0, 0, kalt, fehlt, 0, 0, -9999},
      {"zones: five readable again between the thresholds", false, 1, 10, 0, 0, 0, kalt, mitte, 0, 0, -9999},
      {"zones: five unreadable", false, 1, 10, 0, 0, 0, kalt, fehlt, 0, 0, -9999},
      // Back on one sensor, sensor 5's fault goes with its mode.
      {"one sensor again, five's fault forgotten", false, 0, 10, 0, 0, 0, kalt, fehlt, 1, 1, 430},
      {"one sensor unreadable while it calls", false, 0, 10, 0, 0, 0, fehlt, {}, 0, 0, -9999},
      {"one sensor readable again between the thresholds", false, 0, 10, 0, 0, 0, mitte, {}, 0, 0, -9999},
      {"on/off with the pump", true, 2, 10, 0, 0, 0, {}, {}, 1, 1, 400},
      // The sensor's flag follows the pump too: back on one sensor between
      // the thresholds the demand holds.
      {"one sensor again, between the thresholds", false, 0, 10, 0, 0, 0, mitte, {}, 1, 1, 430},
      // A sensor's fault in the zones is forgotten when the pump runs it.
      {"zones: four unreadable", true, 1, 10, 0, 0, 0, fehlt, kalt, 0, 0, -9999},
      {"on/off with the pump after four's fault", false, 2, 10, 0, 0, 0, fehlt, kalt, 1, 1, 400},
      {"zones: five unreadable alone", true, 1, 10, 0, 0, 0, kalt, fehlt, 0, 0, -9999},
      {"on/off with the pump after five's fault", false, 2, 10, 0, 0, 0, kalt, fehlt, 1, 1, 400},
  };
  HeizkreisParameter p = Rahmen();
  HeizkreisZustand z = Zustand();
  for (const Schritt& s : schritte) {
    SCOPED_TRACE(s.was);
    if (s.neu) z = Zustand();
    p.nachheizungAn = 1;
    p.nachheizungModus = s.modus;
    p.nachheizungAktiviert = s.aktiviert;
    p.nachheizungBlockiert = s.blockiert;
    p.bwVorrangAn = p.warmwasserAktiv = s.bw;
    p.schornsteinfegerAn = p.schornsteinfegerLaeuft = s.schornsteinfeger;
    p.sensor4 = s.s4;
    p.sensor5 = s.s5;
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.nachheizungRelais, s.relais);
    EXPECT_EQ(p.ladepumpe, s.pumpe);
    EXPECT_EQ(p.nachheizungTemperatur, s.temperatur);
  }
  // On/off follows the pump: with the circuit off in summer it stays off.
  p.heizgrenzeAn = 1;
  p.aussen = {250, GUELTIG};
  z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_EQ(p.pumpe, 0);
  EXPECT_EQ(p.nachheizungRelais, 0);
  // Cooling keeps it off, though the pump runs.
  p = Rahmen();
  p.nachheizungAn = 1;
  p.nachheizungAktiviert = 10;
  p.nachheizungModus = 2;
  Kuehlt(p);
  z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_EQ(p.kuehlModus, 1);
  ASSERT_EQ(p.pumpe, 1);
  EXPECT_EQ(p.nachheizungRelais, 0);
  // Without its option no demand, though activated and cold.
  p = Rahmen();
  p.nachheizungAn = 0;
  p.nachheizungAktiviert = 10;
  p.sensor4 = kalt;
  z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.nachheizungRelais, 0);
  EXPECT_EQ(p.nachheizungTemperatur, -9999);
  // Nor on a circuit that is not activated, though its frost protection
  // heats or the chimney sweep runs.
  for (const bool frost : {false, true}) {
    SCOPED_TRACE(frost ? "not activated, frost" : "not activated, chimney sweep");
    p = Rahmen();
    p.aktiviert = 0;
    p.nachheizungAn = 1;
    p.nachheizungAktiviert = 10;
    p.sensor4 = {100, GUELTIG};
    if (frost) {
      p.frostModus = 1;
      p.vorlauf = {40, GUELTIG};
    } else {
      p.schornsteinfegerAn = p.schornsteinfegerLaeuft = 1;
    }
    z = Zustand();
    Heizung_HeizkreisBerechne(&p, &z);
    ASSERT_EQ(p.betriebsstatus, frost ? HK_GRUND_FROSTSCHUTZ : HK_GRUND_DEAKTIVIERT);
    EXPECT_EQ(p.nachheizungRelais, 0);
    EXPECT_EQ(p.ladepumpe, 0);
    EXPECT_EQ(p.nachheizungTemperatur, -9999);
  }
}

// Energy saving step by step (pause 2 s, forced run 2 s, off at a spread of
// 5.0 K): state 0 normal, 1 pause, 2 forced run, 3 waiting.
TEST(HeizkreisEnergiesparen, StatesBySpreadAndReadableSensors) {
  HeizkreisParameter p = Rahmen();
  p.energiesparAn = 1;
  p.energiesparAus = 50;
  p.energiesparPause = 2;
  p.energiesparLaufzeit = 2;
  HeizkreisZustand z = Zustand();
  const struct {
    int16_t sensor;
    uint8_t status;
    int zustand;
  } schritte[] = {
      {390, FEHLT, 3},    // an unreadable sensor: not running, waiting
      {390, GUELTIG, 2},  // from waiting a small spread runs first
      {390, GUELTIG, 2},  {390, GUELTIG, 2},
      {300, GUELTIG, 0},  // the run over with a wide spread: normal
      {350, GUELTIG, 1},  // a spread of exactly 5.0 K: pause
      {350, FEHLT, 3},    // the pause ends when the sensor fails
      {500, GUELTIG, 3},  // 10.0 K warmer than the flow: a wide spread
      {390, GUELTIG, 2},  {390, FEHLT, 3},  // the forced run ends when the sensor fails
      {390, GUELTIG, 2},  {390, GUELTIG, 2}, {390, GUELTIG, 2}, {300, GUELTIG, 0},
      {390, FEHLT, 3},    // from normal too
      {390, GUELTIG, 2},
  };
  int i = 0;
  for (const auto& s : schritte) {
    p.energiespar = {s.sensor, s.status};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(z.esZustand, s.zustand) << "step " << i++;
  }
}

TEST(HeizkreisUeberwaerme, ASummerCircuitTakesHeatBetweenItsThresholdsAndTheBackupHeatingStaysOff) {
  HeizkreisParameter p = Rahmen();
  p.heizgrenzeAn = 1;
  p.aussen = {250, GUELTIG};  // summer: the circuit is off
  p.ueberwaermeAn = 1;
  p.ueberwaermeEin = 800;
  p.ueberwaermeAus = 700;
  p.ueberwaermeSoll = 350;
  p.nachheizungAn = 1;
  p.nachheizungAktiviert = 10;
  p.sensor4 = {300, GUELTIG};  // 5.0 K below the heat-dump set point
  struct Schritt {
    int16_t t;
    uint8_t status;
    bool abfuhr;
  } schritte[] = {
      {790, GUELTIG, false}, {800, GUELTIG, true},   // on at 80.0 C
      {710, GUELTIG, true},  {700, GUELTIG, false},  // off at 70.0 C
      {800, GUELTIG, true},  {800, FEHLT, false},    // an invalid sensor ends it
  };
  HeizkreisZustand z = Zustand();
  for (const Schritt& s : schritte) {
    p.ueberwaerme = {s.t, s.status};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.betriebsstatus, s.abfuhr ? 19 : 10) << s.t;
    EXPECT_EQ(p.vorlaufSoll, s.abfuhr ? 350 : 0) << s.t;
    EXPECT_EQ(p.pumpe, s.abfuhr ? 1 : 0) << s.t;
    EXPECT_EQ(p.nachheizungRelais, 0) << s.t;
  }
}

TEST(HeizkreisEnergiesparen, PausesWhileTheSpreadIsSmallWithForcedRunsBetween) {
  HeizkreisParameter p = Rahmen();
  p.energiesparAn = 1;
  p.energiesparAus = 50;
  p.energiesparPause = 3;     // s
  p.energiesparLaufzeit = 2;  // s
  HeizkreisZustand z = Zustand();
  // The energy-saving sensor 1.0 K off the flow. The state moves after the
  // arbitration: the pump stops in the cycle the pause begins and runs again
  // one cycle after it ends, so it is off for the pause time and two cycles
  // and on for the run time.
  p.energiespar = {390, GUELTIG};
  std::string pumpe, grund;
  for (int i = 0; i < 14; ++i) {
    Heizung_HeizkreisBerechne(&p, &z);
    pumpe += static_cast<char>('0' + p.pumpe);
    grund += p.betriebsstatus == 20 ? 'P' : '-';
  }
  EXPECT_EQ(pumpe, "00000110000011");
  // The reason follows one cycle behind: the arbitration comes first.
  EXPECT_EQ(grund, "-PPPP---PPPP--");
  // A wide spread ends the pause at once and runs the circuit.
  p.energiespar = {300, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.pumpe, 1);
  EXPECT_EQ(p.betriebsstatus, 14);
}

// Switched off in its pause, energy saving lets the circuit run from the
// next cycle on (the reason follows the arbitration a cycle behind, as in a
// pause's end); switched on again it starts from normal and pauses anew as
// the first time.
TEST(HeizkreisEnergiesparen, SwitchedOffInThePauseTheCircuitRunsAndOnAgainItPausesAnew) {
  HeizkreisParameter p = Rahmen();
  p.energiesparAn = 1;
  p.energiesparAus = 50;
  p.energiesparPause = 3;     // s
  p.energiesparLaufzeit = 2;  // s
  p.energiespar = {390, GUELTIG};
  HeizkreisZustand z = Zustand();
  auto lauf = [&](int zyklen) {
    std::string pumpe;
    for (int i = 0; i < zyklen; ++i) {
      Heizung_HeizkreisBerechne(&p, &z);
      pumpe += static_cast<char>('0' + p.pumpe);
      pumpe += p.betriebsstatus == 20 ? 'P' : '-';
    }
    return pumpe;
  };
  lauf(3);
  ASSERT_EQ(z.esZustand, 1);
  p.energiesparAn = 0;
  EXPECT_EQ(lauf(3), "0P1-1-");
  p.energiesparAn = 1;
  EXPECT_EQ(lauf(8), "0-0P0P0P0P1-1-0-");
}

TEST(HeizkreisKuehlung, LockBelowTheMinimumAndItsReset) {
  HeizkreisParameter p = Rahmen();
  Kuehlt(p);
  p.vorlauf = {200, GUELTIG};
  HeizkreisZustand z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.kuehlModus, 1);
  EXPECT_EQ(p.betriebsstatus, 18);
  EXPECT_EQ(p.vorlaufSoll, 180);
  EXPECT_EQ(p.kuehlRelais, 1);
  // Cooling reverses the mixer: above the set point it opens.
  EXPECT_EQ(p.mischerAuf.wert, 100);
  // Two cycles at the minimum - 5.0 K lock the cooling until it is reset.
  p.vorlauf = {110, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.betriebsstatus, 18);
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.betriebsstatus, 12);
  EXPECT_EQ(p.mischerStatus, 2);  // locked, the mixer closes
  p.vorlauf = {200, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.betriebsstatus, 12);
  p.unterMinReset = 1;
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.betriebsstatus, 18);
  EXPECT_EQ(z.unterMin, 0);
  // Locked again, a reset asked while the outdoor air keeps cooling off lifts it too.
  p.unterMinReset = 0;
  p.vorlauf = {110, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_EQ(z.unterMin, 1);
  p.aussen = {200, GUELTIG};
  p.unterMinReset = 1;
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(z.kuehlAktiv, 0);
  EXPECT_EQ(z.unterMin, 0);
  p.aussen = {300, GUELTIG};
  p.vorlauf = {200, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.betriebsstatus, 18);
  // Below the outdoor threshold (with 2.0 K hysteresis) cooling stops.
  p.unterMinReset = 0;
  p.aussen = {225, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.kuehlModus, 1);
  p.aussen = {219, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.kuehlModus, 0);
  // An unreadable outdoor sensor clears the condition, which then stays off
  // between the thresholds.
  for (const auto& [aussen, status, modus] :
       {std::tuple{300, GUELTIG, 1}, {300, FEHLT, 0}, {230, GUELTIG, 0}, {240, GUELTIG, 1}}) {
    p.aussen = {static_cast<int16_t>(aussen), status};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.kuehlModus, modus) << aussen << " " << int{status};
  }
  // In Fahrenheit the hysteresis is 3.6 R.
  p.fahrenheit = 1;
  p.kuehlAussenSchwelle = 750;
  for (const auto& [aussen, modus] : {std::pair{760, 1}, {715, 1}, {714, 0}}) {
    p.aussen = {static_cast<int16_t>(aussen), GUELTIG};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.kuehlModus, modus) << aussen;
  }

  // Humidity at the limit: emergency off, its relay and reason 21.
  p = Rahmen();
  Kuehlt(p);
  p.taupunktModus = 2;
  p.notAusAn = 1;
  p.feuchteGrenze = 80;
  p.feuchteAus = 75;
  p.feuchte = {85, GUELTIG};
  p.feuchteTemperatur = {250, GUELTIG};
  z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.kuehlModus, 1);
  EXPECT_EQ(p.betriebsstatus, 21);
  EXPECT_EQ(p.notAusRelais, 1);
  EXPECT_EQ(p.pumpe, 0);
  EXPECT_EQ(p.mischerStatus, 2);
  // Held down to the release value itself; an unreadable humidity is an emergency.
  const struct {
    int16_t feuchte;
    uint8_t status;
    int notAus;
  } feuchten[] = {{76, GUELTIG, 1}, {75, GUELTIG, 0}, {79, GUELTIG, 0}, {80, GUELTIG, 1}, {75, GUELTIG, 0},
                  {75, FEHLT, 1}};
  for (const auto& f : feuchten) {
    p.feuchte = {f.feuchte, f.status};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.notAusRelais, f.notAus) << f.feuchte << " " << int{f.status};
    EXPECT_EQ(p.taupunktRelais, 0) << f.feuchte << " " << int{f.status};
  }
  // Outside the humidity mode the emergency-off option does nothing.
  p.taupunktModus = 0;
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.notAusRelais, 0);
  EXPECT_EQ(p.betriebsstatus, 18);
  // In the humidity mode without the emergency-off option neither a high
  // nor an unreadable humidity switches its relay or stops the cooling.
  p.taupunktModus = 2;
  p.notAusAn = 0;
  for (const uint8_t status : {GUELTIG, FEHLT}) {
    p.feuchte = {85, status};
    z = Zustand();
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.notAusRelais, 0) << int{status};
    EXPECT_EQ(p.kuehlModus, 1) << int{status};
    EXPECT_EQ(p.betriebsstatus, 18) << int{status};
  }
}

// The cooling's switch conditions: the external switch (inverted or not),
// the dew-point switch, whose fault counts as dew, and the mode switch's
// cooling positions.
TEST(HeizkreisKuehlung, SwitchConditionsInvertedDewAndModeSwitch) {
  struct Fall {
    const char* name;
    uint8_t ext, invertiert, taupunkt, bas;
    HeizkreisMesswert schalter;
    int kuehlen, taupunktRelais;
    uint8_t notAus = 0;    // the humidity's emergency off, limit 80 %, off at 75 %
    uint8_t feuchte = 0;
  };
  const Fall faelle[] = {
      {"external closed", 1, 0, 0, 0, {1, GUELTIG}, 1, 0},
      {"external closed, inverted", 1, 1, 0, 0, {1, GUELTIG}, 0, 0},
      {"external open, inverted", 1, 1, 0, 0, {0, GUELTIG}, 1, 0},
      {"dew switch open", 0, 0, 1, 0, {0, GUELTIG}, 1, 0},
      {"dew switch closed", 0, 0, 1, 0, {1, GUELTIG}, 0, 1},
      {"dew switch unreadable", 0, 0, 1, 0, {0, FEHLT}, 0, 1},
      {"mode switch 3", 0, 0, 0, 3, {}, 1, 0},
      {"mode switch 4", 0, 0, 0, 4, {}, 1, 0},
      {"mode switch 5", 0, 0, 0, 5, {}, 0, 0},
      {"mode switch 6", 0, 0, 0, 6, {}, 1, 0},
      {"humidity below its limit", 0, 0, 2, 0, {}, 1, 0, 1, 79},
      {"humidity at its limit", 0, 0, 2, 0, {}, 0, 0, 1, 80},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    HeizkreisParameter p = Rahmen();
    p.kuehlungAn = 1;
    p.kuehlSoll = 180;
    p.vorlauf = {200, GUELTIG};
    p.kuehlExt = f.ext;
    p.kuehlInvertiert = f.invertiert;
    p.extSchalter = f.schalter;
    p.taupunktModus = f.taupunkt;
    p.taupunktSchalter = f.schalter;
    p.basAn = f.bas != 0 ? 1 : 0;
    p.bas = {f.bas, GUELTIG};
    p.notAusAn = f.notAus;
    p.feuchteGrenze = 80;
    p.feuchteAus = 75;
    p.feuchte = {f.feuchte, GUELTIG};
    HeizkreisZustand z = Zustand();
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(z.kuehlAktiv, f.kuehlen);
    EXPECT_EQ(p.taupunktRelais, f.taupunktRelais);
  }
}

// The cooling line through (25.0, 20.0) and (35.0, 16.0), within the
// cooling limits, and the lock from two cycles at 5.0 K below the minimum.
TEST(HeizkreisKuehlung, LineWithinItsLimitsAndTheLockMargin) {
  HeizkreisParameter p = Rahmen();
  p.kuehlungAn = 1;
  p.kuehlAussen = 1;
  p.kuehlAussenSchwelle = 240;
  p.kuehlGerade = 1;
  p.kta1 = 250;
  p.ktv1 = 200;
  p.kta2 = 350;
  p.ktv2 = 160;
  p.vorlauf = {200, GUELTIG};
  HeizkreisZustand z = Zustand();
  for (const auto& [aussen, soll] : {std::pair{300, 180}, {270, 192}, {400, 160}}) {
    p.aussen = {static_cast<int16_t>(aussen), GUELTIG};
    Heizung_Kuehlung(&p, &z);
    EXPECT_EQ(z.kuehlSoll, soll) << aussen;
  }
  // A cycle above the margin starts the count again; in Fahrenheit the
  // margin is 9.0 R below the minimum of 61.0 F; an unreadable flow counts
  // as below it. Each "new" row starts from an unlocked circuit.
  const struct {
    uint8_t fahrenheit, neu;
    int16_t vorlauf;
    uint8_t status;
    int unterMin;
  } schritte[] = {{0, 0, 115, GUELTIG, 0}, {0, 0, 115, GUELTIG, 0}, {0, 0, 110, GUELTIG, 0}, {0, 0, 200, GUELTIG, 0},
                  {0, 0, 110, GUELTIG, 0}, {0, 0, 110, GUELTIG, 1}, {1, 1, 525, GUELTIG, 0}, {1, 0, 525, GUELTIG, 0},
                  {1, 0, 520, GUELTIG, 0}, {1, 0, 520, GUELTIG, 1}, {1, 1, 700, FEHLT, 0},   {1, 0, 700, FEHLT, 1}};
  for (const auto& s : schritte) {
    if (s.fahrenheit != 0) {
      p.fahrenheit = 1;
      p.kuehlAussenSchwelle = 750;
      p.aussen = {1000, GUELTIG};
      p.kuehlMin = 610;
      p.kuehlMax = 770;
    }
    if (s.neu != 0) z = Zustand();
    p.vorlauf = {s.vorlauf, s.status};
    Heizung_Kuehlung(&p, &z);
    EXPECT_EQ(z.kuehlAktiv, 1) << s.vorlauf;
    EXPECT_EQ(z.unterMin, s.unterMin) << s.vorlauf << " " << int{s.fahrenheit};
  }

  // Equal outdoor points give the first flow value; without a valid outdoor
  // reading the line gives no set point and no cooling, even where the
  // external switch alone decides.
  p = Rahmen();
  p.kuehlungAn = 1;
  p.kuehlExt = 1;
  p.extSchalter = {1, GUELTIG};
  p.kuehlGerade = 1;
  p.kta1 = p.kta2 = 250;
  p.ktv1 = 200;
  p.ktv2 = 160;
  z = Zustand();
  for (const auto& [status, aktiv, soll] : {std::tuple{GUELTIG, 1, 200}, {FEHLT, 0, 0}}) {
    p.aussen = {300, status};
    Heizung_Kuehlung(&p, &z);
    EXPECT_EQ(z.kuehlAktiv, aktiv) << int{status};
    EXPECT_EQ(z.kuehlSoll, soll) << int{status};
  }
}

// The cooling arbitration: the modes that cool, the timer window only with
// its option, the cooling limits, the room thermostats and the checks that
// switch the circuit off.
TEST(HeizkreisKuehlung, ArbitrationByModeTimerThermostatsAndChecks) {
  constexpr uint8_t IN = REGELUNG_ZEITFENSTER_INNERHALB;
  constexpr uint8_t AUSSEN = REGELUNG_ZEITFENSTER_AUSSERHALB;
  struct Fall {
    const char* was;
    uint8_t modus, timer, fenster;
    int thermostat;  // -1 none, else the switch thermostat closed (1) or open (0)
    uint8_t rthAus, vorlauf, aktiviert;
    int16_t fest;
    int grund, soll, kuehlRelais, raumRelais;
  };
  const uint8_t G = GUELTIG;
  const Fall faelle[] = {
      {"auto in the window", HK_MODUS_AUTO, 1, IN, -1, 0, G, 1, 180, 18, 180, 1, 0},
      {"auto outside the window", HK_MODUS_AUTO, 1, AUSSEN, -1, 0, G, 1, 180, 12, 0, 1, 0},
      {"window without its option", HK_MODUS_AUTO, 0, AUSSEN, -1, 0, G, 1, 180, 18, 180, 1, 0},
      {"summer", HK_MODUS_SOMMER, 1, IN, -1, 0, G, 1, 180, 18, 180, 1, 0},
      {"day outside the window", HK_MODUS_TAG, 1, AUSSEN, -1, 0, G, 1, 180, 18, 180, 1, 0},
      {"night", HK_MODUS_NACHT, 0, IN, -1, 0, G, 1, 180, 12, 0, 1, 0},
      {"flow sensor missing", HK_MODUS_AUTO, 0, IN, -1, 0, FEHLT, 1, 180, 3, 0, 1, 0},
      {"not activated", HK_MODUS_AUTO, 0, IN, -1, 0, G, 0, 180, 2, 0, 1, 0},
      {"fixed value below the cooling minimum", HK_MODUS_AUTO, 0, IN, -1, 0, G, 1, 100, 18, 160, 1, 0},
      {"thermostat satisfied", HK_MODUS_AUTO, 0, IN, 1, 0, G, 1, 180, 18, 180, 0, 0},
      {"thermostat satisfied, circuit off", HK_MODUS_AUTO, 0, IN, 1, 1, G, 1, 180, 5, 0, 0, 0},
      {"thermostat asks for cooling", HK_MODUS_AUTO, 0, IN, 0, 0, G, 1, 180, 18, 180, 1, 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    HeizkreisParameter p = Rahmen();
    p.kuehlungAn = 1;
    p.kuehlAussen = 1;
    p.kuehlAussenSchwelle = 240;
    p.aussen = {300, GUELTIG};
    p.kuehlSoll = f.fest;
    p.vorlauf = {200, f.vorlauf};
    p.betriebsart = f.modus;
    p.kuehlTimerAn = f.timer;
    p.kuehlFenster = f.fenster;
    p.aktiviert = f.aktiviert;
    p.rthHkAus = f.rthAus;
    if (f.thermostat >= 0) {
      p.raumAn[0] = 1;
      p.raumTyp[0] = 1;
      p.raum[0] = {static_cast<int16_t>(f.thermostat), GUELTIG};
    }
    HeizkreisZustand z = Zustand();
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.kuehlModus, 1);
    EXPECT_EQ(p.betriebsstatus, f.grund);
    EXPECT_EQ(p.vorlaufSoll, f.soll);
    EXPECT_EQ(p.kuehlRelais, f.kuehlRelais);
    EXPECT_EQ(p.raumRelais[0], f.raumRelais);
    // Every reason that stops the cooling stops the pump and closes the mixer.
    if (f.soll == 0) {
      EXPECT_EQ(p.pumpe, 0);
      EXPECT_EQ(p.mischerZu.wert, 100);
      EXPECT_EQ(p.mischerStatus, 2);
    }
  }
}

// The remote adjuster moves the cooling set point by a third of its
// correction, toward zero.
TEST(HeizkreisKuehlung, RemoteCorrectionCountsAThird) {
  HeizkreisParameter p = Rahmen();
  Kuehlt(p);
  p.vorlauf = {200, GUELTIG};
  p.fernverstellerAn = 1;
  for (const auto& [korrektur, soll] : {std::pair{40, 193}, {-40, 167}, {2, 180}, {120, 220}, {-150, 160}}) {
    p.fernversteller = {static_cast<int16_t>(korrektur), GUELTIG};
    const Ergebnis e = Rechne(p);
    EXPECT_EQ(e.grund, 18) << korrektur;
    EXPECT_EQ(e.soll, soll) << korrektur;
  }
}

// What the cooling remembers between cycles is forgotten where its source
// goes: the dew point with an unreadable humidity, every state with the
// cooling switched off, so that switched on again between the outdoor
// thresholds it waits for the upper one.
TEST(HeizkreisKuehlung, SwitchedOffOrUnreadableItForgetsItsStates) {
  HeizkreisParameter p = Rahmen();
  Kuehlt(p);
  p.vorlauf = {200, GUELTIG};
  p.taupunktModus = 2;
  p.notAusAn = 1;
  p.feuchteGrenze = 80;
  p.feuchteAus = 75;
  p.feuchte = {85, GUELTIG};
  p.feuchteTemperatur = {250, GUELTIG};
  HeizkreisZustand z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_EQ(z.taupunktGueltig, 1);
  ASSERT_NE(z.taupunkt, 0);
  ASSERT_EQ(p.notAusRelais, 1);
  p.feuchteTemperatur = {250, FEHLT};
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(z.taupunktGueltig, 0);
  EXPECT_EQ(z.taupunkt, 0);
  EXPECT_EQ(p.notAusRelais, 1);

  // Switched off, the dew-point switch's relay, the emergency off and the
  // outdoor condition end; so does the dew point computed before.
  p.taupunktModus = 1;
  p.taupunktSchalter = {1, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_EQ(p.taupunktRelais, 1);
  ASSERT_EQ(z.kuehlAussen, 1);
  p.kuehlungAn = 0;
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.kuehlModus, 0);
  EXPECT_EQ(p.taupunktRelais, 0);
  EXPECT_EQ(z.kuehlAussen, 0);
  p.kuehlungAn = 1;
  p.taupunktModus = 2;
  p.feuchteTemperatur = {250, GUELTIG};
  Heizung_HeizkreisBerechne(&p, &z);
  ASSERT_NE(z.taupunkt, 0);
  ASSERT_EQ(p.notAusRelais, 1);
  p.kuehlungAn = 0;
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(p.notAusRelais, 0);
  EXPECT_EQ(z.taupunkt, 0);
  EXPECT_EQ(z.taupunktGueltig, 0);
  EXPECT_EQ(z.kuehlAussen, 0);

  // Back on with 23.0 C outside, between 22.0 and 24.0: no cooling until 24.0.
  p.kuehlungAn = 1;
  p.taupunktModus = 0;
  for (const auto& [aussen, kuehlt] : {std::pair{230, 0}, {240, 1}, {230, 1}}) {
    p.aussen = {static_cast<int16_t>(aussen), GUELTIG};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(z.kuehlAktiv, kuehlt) << aussen;
  }

  // The dew-point switch counts only in its own mode: closed, it stops the
  // cooling and drives its relay; in another mode neither.
  p.aussen = {300, GUELTIG};
  p.notAusAn = 0;
  p.taupunktSchalter = {1, GUELTIG};
  for (const auto& [modus, relais, kuehlt] : {std::tuple{1, 1, 0}, {0, 0, 1}, {1, 1, 0}, {2, 0, 1}}) {
    p.taupunktModus = static_cast<uint8_t>(modus);
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(p.taupunktRelais, relais) << modus;
    EXPECT_EQ(z.kuehlAktiv, kuehlt) << modus;
  }
}

// A reset of the lock starts its count again from the cycle it is taken in,
// whether the cooling runs then or not: the next cycle below the margin of
// 11.0 C is the first, the one after locks.
TEST(HeizkreisKuehlung, AResetStartsTheLockCountAgain) {
  HeizkreisParameter p = Rahmen();
  Kuehlt(p);
  HeizkreisZustand z = Zustand();
  const struct {
    int16_t aussen;
    uint8_t reset;
    int aktiv, unterMin;
  } schritte[] = {{300, 0, 1, 0}, {300, 0, 1, 1}, {300, 1, 1, 0}, {300, 0, 1, 1},
                  {200, 1, 0, 0}, {300, 0, 1, 0}, {300, 0, 1, 1}};
  int n = 0;
  for (const auto& s : schritte) {
    p.aussen = {s.aussen, GUELTIG};
    p.vorlauf = {110, GUELTIG};
    p.unterMinReset = s.reset;
    Heizung_Kuehlung(&p, &z);
    EXPECT_EQ(z.kuehlAktiv, s.aktiv) << n;
    EXPECT_EQ(z.unterMin, s.unterMin) << n;
    ++n;
  }
}

TEST(HeizkreisAussen, AverageOverWindowsAndFrostRunTime) {
  HeizkreisParameter p = Rahmen();
  p.mittelFenster = 300;
  HeizkreisZustand z = Zustand();
  const int16_t proben[] = {100, 110, 120};
  p.systemdatum = 3000;
  for (int16_t t : proben) {
    p.aussen = {t, GUELTIG};
    Heizung_MittleAussentemperatur(&p, &z);
    EXPECT_EQ(z.mittel, 100);  // the first sample until the window ends
    ++p.systemdatum;
  }
  p.systemdatum = 3300;
  p.aussen = {200, GUELTIG};
  Heizung_MittleAussentemperatur(&p, &z);
  EXPECT_EQ(z.mittel, 110);
  EXPECT_EQ(z.mittelStatus, 10);
  // The next sample two windows on finds its window empty: it starts afresh.
  p.systemdatum = 3900;
  p.aussen = {300, GUELTIG};
  Heizung_MittleAussentemperatur(&p, &z);
  EXPECT_EQ(z.mittel, 300);
  // A change of unit starts afresh with the first sample of the new unit.
  p.fahrenheit = 1;
  p.aussen = {500, GUELTIG};
  Heizung_MittleAussentemperatur(&p, &z);
  EXPECT_EQ(z.mittel, 500);
  p.aussen = {9999, FEHLT};
  Heizung_MittleAussentemperatur(&p, &z);
  EXPECT_EQ(z.mittelStatus, 6);
  EXPECT_EQ(z.mittel, 8888);

  // The sample that closes a window counts in no window: a later one in the
  // new window leaves the average. After an empty window the first sample
  // starts afresh and counts in its window's average with the ones after it.
  p.fahrenheit = 0;
  z = Zustand();
  const struct {
    uint32_t datum;
    int16_t probe, mittel;
  } folge[] = {{600, 100, 100},  {900, 200, 100},  {901, 400, 100},   {1500, 600, 400},
               {2100, 700, 700}, {2101, 900, 700}, {2102, 1100, 700}, {2400, 0, 900}};
  for (const auto& s : folge) {
    p.systemdatum = s.datum;
    p.aussen = {s.probe, GUELTIG};
    Heizung_MittleAussentemperatur(&p, &z);
    EXPECT_EQ(z.mittel, s.mittel) << s.datum;
  }
  // Averaging switched off takes each sample as it is; switched on again it
  // starts afresh, the samples from before forgotten.
  p.systemdatum = 3000;
  p.aussen = {100, GUELTIG};
  Heizung_MittleAussentemperatur(&p, &z);
  p.systemdatum = 3001;
  p.aussen = {300, GUELTIG};
  Heizung_MittleAussentemperatur(&p, &z);
  p.mittelFenster = 0;
  p.aussen = {500, GUELTIG};
  Heizung_MittleAussentemperatur(&p, &z);
  EXPECT_EQ(z.mittel, 500);
  EXPECT_EQ(z.mittelStatus, 6);
  p.mittelFenster = 300;
  p.systemdatum = 3300;
  p.aussen = {600, GUELTIG};
  Heizung_MittleAussentemperatur(&p, &z);
  EXPECT_EQ(z.mittel, 600);
  EXPECT_EQ(z.mittelStatus, 10);
  // An unreadable sample forgets the window's samples: the next readable one,
  // still in the same window, starts afresh and is the average at once.
  z = Zustand();
  for (const auto& [datum, probe, status, mittel, mittelStatus] :
       {std::tuple{3000u, int16_t{100}, GUELTIG, 100, 10}, {3001u, int16_t{9999}, FEHLT, 8888, 6},
        {3002u, int16_t{200}, GUELTIG, 200, 10}, {3003u, int16_t{400}, GUELTIG, 200, 10},
        {3300u, int16_t{0}, GUELTIG, 300, 10}}) {
    p.systemdatum = datum;
    p.aussen = {probe, status};
    Heizung_MittleAussentemperatur(&p, &z);
    EXPECT_EQ(z.mittel, mittel) << datum;
    EXPECT_EQ(z.mittelStatus, mittelStatus) << datum;
  }

  // Frost by flow: once triggered it runs its run time even when the flow
  // warms up at once, then stops.
  p = Rahmen();
  p.frostModus = 1;
  p.frostLaufzeit = 3;
  z = Zustand();
  p.vorlauf = {40, GUELTIG};
  Heizung_Frostschutz(&p, &z);
  EXPECT_EQ(z.frostAktiv, 1);
  p.vorlauf = {300, GUELTIG};
  Heizung_Frostschutz(&p, &z);
  Heizung_Frostschutz(&p, &z);
  EXPECT_EQ(z.frostAktiv, 1);
  Heizung_Frostschutz(&p, &z);
  EXPECT_EQ(z.frostAktiv, 0);
  // Still cold after the run time: it holds while the cold lasts and stops
  // in the cycle the flow is warm again.
  p.vorlauf = {40, GUELTIG};
  for (int i = 0; i < 4; ++i) Heizung_Frostschutz(&p, &z);
  EXPECT_EQ(z.frostZustand, 2);
  for (int i = 0; i < 10; ++i) Heizung_Frostschutz(&p, &z);
  EXPECT_EQ(z.frostAktiv, 1);
  p.vorlauf = {300, GUELTIG};
  Heizung_Frostschutz(&p, &z);
  EXPECT_EQ(z.frostAktiv, 0);
}

TEST(HeizkreisFrost, FlowAndOutdoorFrostFlagsHoldUntilTwoKelvinAboveTheThreshold) {
  struct Schritt {
    int16_t t;
    uint8_t frost;
  };
  // Threshold 5.0 C (41.0 F); off 2.0 K (3.6 R) above it.
  const Schritt celsius[] = {{60, 0}, {50, 1}, {69, 1}, {70, 0}, {65, 0}};
  const Schritt fahrenheit[] = {{420, 0}, {410, 1}, {445, 1}, {446, 0}, {430, 0}};
  for (bool f : {false, true})
    for (uint8_t modus : {uint8_t{1}, uint8_t{2}}) {
      HeizkreisParameter p = Rahmen();
      p.fahrenheit = f ? 1 : 0;
      p.frostSchwelle = f ? 410 : 50;
      p.frostModus = modus;  // 1 by the flow, 2 by the outdoor temperature
      p.mittelFenster = 0;   // the outdoor reading as it is
      p.vorlauf = {400, GUELTIG};
      p.aussen = {100, GUELTIG};
      HeizkreisZustand z = Zustand();
      for (const Schritt& s : f ? fahrenheit : celsius) {
        (modus == 1 ? p.vorlauf : p.aussen) = {s.t, GUELTIG};
        Heizung_HeizkreisBerechne(&p, &z);
        EXPECT_EQ(modus == 1 ? z.frostVorlauf : z.aussenFrost, s.frost) << f << " " << int{modus} << " " << s.t;
      }
    }
  // An unreadable flow sensor clears the flow's frost flag; readable again
  // between the thresholds the flag stays clear.
  HeizkreisParameter p = Rahmen();
  p.frostModus = 1;
  HeizkreisZustand z = Zustand();
  for (const auto& [t, status, frost] : {std::tuple{int16_t{40}, GUELTIG, 1}, {int16_t{40}, FEHLT, 0},
                                         {int16_t{60}, GUELTIG, 0}, {int16_t{40}, GUELTIG, 1}}) {
    p.vorlauf = {t, status};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(z.frostVorlauf, frost) << t << " " << int{status};
  }
}

// Frost protection switched off forgets its run: switched on again without
// frost it stays idle.
TEST(HeizkreisFrost, SwitchedOffAndOnWithoutFrostItStaysIdle) {
  for (uint8_t modus : {uint8_t{1}, uint8_t{2}}) {
    SCOPED_TRACE(int{modus});
    HeizkreisParameter p = Rahmen();
    p.mittelFenster = 0;
    p.frostModus = modus;
    (modus == 1 ? p.vorlauf : p.aussen) = {40, GUELTIG};
    HeizkreisZustand z = Zustand();
    Heizung_HeizkreisBerechne(&p, &z);
    ASSERT_EQ(z.frostAktiv, 1);
    p.frostModus = 0;
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(z.frostAktiv, 0);
    p.frostModus = modus;
    p.vorlauf = p.aussen = {400, GUELTIG};
    Heizung_HeizkreisBerechne(&p, &z);
    EXPECT_EQ(z.frostAktiv, 0);
    EXPECT_EQ(p.betriebsstatus, HK_GRUND_TAG);
  }
}

// Frost by the outdoor sensor keeps no flow flag: a cold flow seen then does
// not count once the frost mode changes to the flow, within its hysteresis.
TEST(HeizkreisFrost, ByTheOutdoorSensorItLeavesNoFlowFlagBehind) {
  HeizkreisParameter p = Rahmen();
  p.mittelFenster = 0;
  p.frostModus = 2;
  p.aussen = {100, GUELTIG};
  p.vorlauf = {40, GUELTIG};  // below the threshold of 5.0 C
  HeizkreisZustand z = Zustand();
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(z.frostVorlauf, 0);
  EXPECT_EQ(z.frostAktiv, 0);
  p.frostModus = 1;
  p.vorlauf = {60, GUELTIG};  // between the threshold and 2.0 K above it
  Heizung_HeizkreisBerechne(&p, &z);
  EXPECT_EQ(z.frostVorlauf, 0);
  EXPECT_EQ(z.frostAktiv, 0);
}

TEST(HeizkreisRaum, SensorThermostatIsSatisfiedAndSeesFrostWithItsHysteresis) {
  struct Schritt {
    int16_t raum;
    uint8_t relais, raumFrost, kuehlRelais = 0, status = GUELTIG;
  };
  const std::vector<Schritt> celsius = {
      {195, 1, 0},     // 0.5 K below the room target: asks for heat
      {200, 0, 0},     // at the target: satisfied
      {196, 0, 0},     // 0.4 K below: still satisfied
      {195, 1, 0},     // 0.5 K below: asks again
      {204, 0, 0},     // satisfied for cooling up to 0.4 K above ...
      {205, 0, 0, 1},  // ... and asks for cooling from 0.5 K above
      {201, 0, 0, 1},  // asking, 0.1 K above still asks ...
      {200, 0, 0, 0},  // ... until the room is back at its target
      {50, 1, 1},      // room frost at 5.0 C ...
      {59, 1, 1},      // ... until 6.0 C
      {60, 1, 0},
      {200, 0, 0},
      {200, 1, 0, 1, FEHLT},  // no reading: not satisfied either way
  };
  // Target 68.0 F: hysteresis 0.9 R, room frost from 41.0 F to 42.8 F.
  const std::vector<Schritt> fahrenheit = {
      {671, 1, 0}, {680, 0, 0}, {672, 0, 0}, {671, 1, 0}, {688, 0, 0}, {689, 0, 0, 1}, {681, 0, 0, 1}, {680, 0, 0},
      {410, 1, 1}, {427, 1, 1}, {428, 1, 0},
  };
  for (bool f : {false, true}) {
    HeizkreisParameter p = Rahmen();
    p.fahrenheit = f ? 1 : 0;
    p.raumAn[0] = 1;
    p.raumSoll[0] = f ? 680 : 200;
    HeizkreisZustand z = Zustand();
    for (const Schritt& s : f ? fahrenheit : celsius) {
      p.raum[0] = {s.raum, s.status};
      Heizung_PruefeRaumthermostate(&p, &z);
      EXPECT_EQ(z.raum[0].heizRelais, s.relais) << f << " " << s.raum;
      EXPECT_EQ(z.raum[0].raumFrost, s.raumFrost) << f << " " << s.raum;
      EXPECT_EQ(z.raum[0].kuehlRelais, s.kuehlRelais) << f << " " << s.raum;
    }
  }
}

TEST(HeizkreisRaum, SwitchThermostatRequestsItsRelayInFrost) {
  HeizkreisParameter p = Rahmen();
  p.raumAn[0] = 1;
  p.raumTyp[0] = 1;
  p.raum[0] = {0, GUELTIG};  // contact open
  HeizkreisZustand z = Zustand();
  Heizung_PruefeRaumthermostate(&p, &z);
  EXPECT_EQ(z.raum[0].heizRelais, 0);
  EXPECT_EQ(z.rthAlle, 1);
  z.frostAktiv = 1;
  Heizung_PruefeRaumthermostate(&p, &z);
  EXPECT_EQ(z.raum[0].heizRelais, 1);
  // Hot-water priority switches the heating relays off, frost or not.
  z.bwVorrang = 1;
  Heizung_PruefeRaumthermostate(&p, &z);
  EXPECT_EQ(z.raum[0].heizRelais, 0);
  // A sensor thermostat with its room warm is satisfied; the setback of its
  // timer counts as warmer; all satisfied with RTH_HKaus switches off.
  p = Rahmen();
  p.raumAn[1] = 1;
  p.raumSoll[1] = 200;
  p.raumAbsenkung[1] = 30;
  p.raum[1] = {180, GUELTIG};
  p.rthHkAus = 1;
  EXPECT_EQ(Rechne(p).grund, 14);
  p.raumUhr[1] = 9;
  EXPECT_EQ(Rechne(p).grund, 5);
}

// With RTH_HKaus a circuit whose satisfied thermostats are all switched off
// in the menu runs again: no thermostat in use, none counts as satisfied, for
// heating or for cooling.
TEST(HeizkreisRaum, ThermostatsAllSwitchedOffNoLongerHoldTheCircuitOff) {
  const struct {
    const char* was;
    bool kuehlen;
    int grund;
    uint8_t kuehlRelais;
  } faelle[] = {
      {"heating", false, HK_GRUND_TAG, 0},
      {"cooling", true, HK_GRUND_KUEHLUNG, 1},
  };
  for (const auto& f : faelle)
    for (int k : {0, HK_RTH - 1}) {
      SCOPED_TRACE(testing::Message() << f.was << ", thermostat " << k + 1);
      HeizkreisParameter p = Rahmen();
      if (f.kuehlen) Kuehlt(p);
      p.rthHkAus = 1;
      p.raumAn[k] = 1;
      p.raumSoll[k] = 200;
      p.raum[k] = {200, GUELTIG};  // at its target: satisfied either way
      HeizkreisZustand z = Zustand();
      Heizung_HeizkreisBerechne(&p, &z);
      EXPECT_EQ(p.betriebsstatus, HK_GRUND_RTH_AUS);
      EXPECT_EQ(p.kuehlRelais, 0);
      p.raumAn[k] = 0;
      Heizung_HeizkreisBerechne(&p, &z);
      EXPECT_EQ(z.rthInBetrieb, 0);
      EXPECT_EQ(z.rthAlle, 0);
      EXPECT_EQ(z.rthAlleKuehlen, 0);
      EXPECT_EQ(p.betriebsstatus, f.grund);
      EXPECT_EQ(p.kuehlRelais, f.kuehlRelais);
    }
}

// With RTH_HKaus the circuit follows its thermostats cycle by cycle: one
// that asks keeps it running, satisfied again it switches the circuit off
// again, for heating and for cooling, the first thermostat and the last.
TEST(HeizkreisRaum, ThermostatsSatisfiedAgainSwitchTheCircuitOffAgain) {
  const struct {
    const char* was;
    bool kuehlen;
    int16_t fragt;  // the room's temperature that asks, its target 20.0 C
    int grund;
  } faelle[] = {
      {"heating", false, 150, HK_GRUND_TAG},
      {"cooling", true, 250, HK_GRUND_KUEHLUNG},
  };
  for (const auto& f : faelle)
    for (int k : {0, HK_RTH - 1}) {
      SCOPED_TRACE(testing::Message() << f.was << ", thermostat " << k + 1);
      HeizkreisParameter p = Rahmen();
      if (f.kuehlen) Kuehlt(p);
      p.rthHkAus = 1;
      p.raumAn[k] = 1;
      p.raumSoll[k] = 200;
      HeizkreisZustand z = Zustand();
      for (const int16_t raum : {f.fragt, int16_t{200}, f.fragt, int16_t{200}}) {
        p.raum[k] = {raum, GUELTIG};
        Heizung_HeizkreisBerechne(&p, &z);
        const bool fragt = raum == f.fragt;
        EXPECT_EQ(p.betriebsstatus, fragt ? f.grund : HK_GRUND_RTH_AUS) << raum;
        EXPECT_EQ(p.raumRelais[k], fragt ? 1 : 0) << raum;
        EXPECT_EQ(p.kuehlRelais, f.kuehlen && fragt ? 1 : 0) << raum;
      }
    }
}

// A room thermostat's relay follows its room in heating and in cooling; the
// summer reason switches it off unless frost protection runs. The first and
// the last thermostat alike, the others unused stay off.
TEST(HeizkreisRaum, EachRoomRelayFollowsItsRoomAndSummerSwitchesItOff) {
  struct Fall {
    const char* was;
    void (*setze)(HeizkreisParameter&);
    int16_t raum;  // the room's temperature, its target 20.0 C
    int grund;
    uint8_t relais;
  };
  const Fall faelle[] = {
      {"day, room cold", [](HeizkreisParameter&) {}, 150, HK_GRUND_TAG, 1},
      {"day, room warm", [](HeizkreisParameter&) {}, 250, HK_GRUND_TAG, 0},
      {"mode off, room cold", [](HeizkreisParameter& p) { p.betriebsart = HK_MODUS_AUS; }, 150, HK_GRUND_HK_AUS,
       1},
      {"mode summer, room cold", [](HeizkreisParameter& p) { p.betriebsart = HK_MODUS_SOMMER; }, 150,
       HK_GRUND_SOMMER, 0},
      {"summer switch-off, room cold", [](HeizkreisParameter& p) {
         p.heizgrenzeAn = 1;
         p.aussen = {250, GUELTIG};
         p.mittelFenster = 0;
       }, 150, HK_GRUND_SOMMER, 0},
      {"mode summer with flow frost, room warm", [](HeizkreisParameter& p) {
         p.betriebsart = HK_MODUS_SOMMER;
         p.frostModus = 1;
         p.vorlauf = {40, GUELTIG};
       }, 250, HK_GRUND_FROSTSCHUTZ, 1},
      {"hot-water priority, room cold", [](HeizkreisParameter& p) { p.bwVorrangAn = p.warmwasserAktiv = 1; }, 150,
       HK_GRUND_BW_VORRANG, 0},
      {"cooling, room warm", [](HeizkreisParameter& p) { Kuehlt(p); }, 250, HK_GRUND_KUEHLUNG, 1},
      {"cooling, room cold", [](HeizkreisParameter& p) { Kuehlt(p); }, 150, HK_GRUND_KUEHLUNG, 0},
  };
  for (const Fall& f : faelle)
    for (int k : {0, HK_RTH - 1}) {
      SCOPED_TRACE(testing::Message() << f.was << ", thermostat " << k + 1);
      HeizkreisParameter p = Rahmen();
      f.setze(p);
      p.raumAn[k] = 1;
      p.raumSoll[k] = 200;
      p.raum[k] = {f.raum, GUELTIG};
      HeizkreisZustand z = Zustand();
      // Hot-water priority reaches the thermostats a cycle later.
      for (int zyklus = 0; zyklus < 2; ++zyklus) Heizung_HeizkreisBerechne(&p, &z);
      EXPECT_EQ(p.betriebsstatus, f.grund);
      for (int i = 0; i < HK_RTH; ++i) EXPECT_EQ(p.raumRelais[i], i == k ? f.relais : 0) << i;
    }
}

TEST(HeizkreisEstrich, FiveTimersLatchTheirBits) {
  EstrichtrocknungHeizkreisTeilRam r{};
  HeizkreisEstrichGrenzen g{600, 500, 50, 300, 1, 0};
  for (int zyklus = 1; zyklus <= 10; ++zyklus) Heizung_UeberwacheEstrich(&r, true, 0, false, &g);
  EXPECT_EQ(r.FehlerMaske, 0);
  EXPECT_EQ(r.Status, 0);
  Heizung_UeberwacheEstrich(&r, true, 0, false, &g);
  EXPECT_EQ(r.FehlerMaske, 1);
  EXPECT_EQ(r.Status, 1);
  // Latched: no timer runs any more.
  Heizung_UeberwacheEstrich(&r, true, 900, true, &g);
  EXPECT_EQ(r.FehlerMaske, 1);
  // Too cold for longer than the rise time (1 h) sets bit 4.
  r = EstrichtrocknungHeizkreisTeilRam{};
  for (int zyklus = 0; zyklus <= 3600; ++zyklus) Heizung_UeberwacheEstrich(&r, true, 200, true, &g);
  EXPECT_EQ(r.FehlerMaske, 1 << 4);
  EXPECT_EQ(r.Status, 5);
  // Not drying: all clear.
  Heizung_UeberwacheEstrich(&r, false, 200, true, &g);
  EXPECT_EQ(r.FehlerMaske, 0);
  EXPECT_EQ(r.FehlerTimer5, 0u);
  // Without a record or without limits nothing is watched.
  Heizung_UeberwacheEstrich(nullptr, true, 0, false, &g);
  Heizung_UeberwacheEstrich(&r, true, 0, false, nullptr);
  EXPECT_EQ(r.FehlerTimer1, 0u);
}

TEST(HeizkreisEstrich, EachTimerSetsItsBitOneCycleAfterItsLimitFromExactlyItsThreshold) {
  // Flow maximum 60.0, screed maximum 50.0, rise 5.0, set point 30.0, rise
  // time 1 h: 65.0 (+ 9.0 R in Fahrenheit) for 300 s, 55.0 for 1800 s, 35.0
  // for 7200 s, 25.0 for 3600 s.
  const struct {
    int32_t vorlauf;
    bool fahrenheit;
    int zyklen;
    int8_t maske;
    int8_t status;  // the number of the error shown
  } faelle[] = {
      {650, false, 301, 1 << 1, 2}, {550, false, 1801, 1 << 2, 3}, {350, false, 7201, 1 << 3, 4},
      {250, false, 3601, 1 << 4, 5}, {690, true, 301, 1 << 1, 2},  {689, true, 1801, 1 << 2, 3},
  };
  for (const auto& f : faelle) {
    EstrichtrocknungHeizkreisTeilRam r{};
    HeizkreisEstrichGrenzen g{600, 500, 50, 300, 1, f.fahrenheit ? 1 : 0};
    int zyklen = 0;
    while (r.FehlerMaske == 0 && zyklen < 8000) {
      Heizung_UeberwacheEstrich(&r, true, f.vorlauf, true, &g);
      ++zyklen;
    }
    EXPECT_EQ(zyklen, f.zyklen) << f.vorlauf << " " << f.fahrenheit;
    EXPECT_EQ(r.FehlerMaske, f.maske) << f.vorlauf << " " << f.fahrenheit;
    EXPECT_EQ(r.Status, f.status) << f.vorlauf << " " << f.fahrenheit;
  }
  // Of several errors the first is shown.
  EstrichtrocknungHeizkreisTeilRam r{};
  r.FehlerMaske = (1 << 2) | (1 << 4);
  HeizkreisEstrichGrenzen g{600, 500, 50, 300, 1, 0};
  Heizung_UeberwacheEstrich(&r, true, 300, true, &g);
  EXPECT_EQ(r.Status, 3);
}

TEST(HeizkreisSlots, WindowsFindTheirCircuit) {
  EXPECT_EQ(Heizung_FindHeizkreisByValueId(13682), Heizung_GetHeizkreis(1));
  EXPECT_EQ(Heizung_FindHeizkreisByValueId(14176), Heizung_GetHeizkreis(1));
  EXPECT_EQ(Heizung_FindHeizkreisByValueId(14177), Heizung_GetHeizkreis(2));
  EXPECT_EQ(Heizung_FindHeizkreisByValueId(17146), Heizung_GetHeizkreis(7));
  EXPECT_EQ(Heizung_FindHeizkreisByValueId(13681), Heizung_GetHeizkreis(0));
  EXPECT_EQ(Heizung_FindHeizkreisByValueId(17147), Heizung_GetHeizkreis(0));
  EXPECT_EQ(Heizung_GetHeizkreis(0)->node, nullptr);
  EXPECT_EQ(Heizung_GetHeizkreis(8), Heizung_GetHeizkreis(0));
  EXPECT_NE(Heizung_GetHeizkreis(7)->node, nullptr);
  EXPECT_EQ(Heizung_GetHeizkreis(3)->nameId, 13682 + 2 * 495 + 1);
  EXPECT_EQ(Heizung_GetHeizkreis(3)->dataOffset, 4832u + 2 * 164);
}

// Create on an environment with a given number of free relays.
class HeizkreisErzeugen : public regelungtest::Fixture {};

TEST_F(HeizkreisErzeugen, MixerRelaysNeedThreeFreeRelays) {
  // Real relays, pseudo relays (type 7) after them, the free actuator
  // records left (0: as they are), the real relays' type (2: an extension
  // module's).
  struct Fall {
    const char* was;
    int relais, pseudo, aktorenFrei;
    bool erzeugt, mischer;
    int8_t typ = 1;
  };
  const Fall faelle[] = {
      {"one relay", 1, 0, 0, true, false},
      // Two free relays: the pump takes one, a mixer on the one left could
      // open but never close.
      {"two relays", 2, 0, 0, true, false},
      {"three relays", 3, 0, 0, true, true},
      {"three module relays", 3, 0, 0, true, true, 2},
      {"two relays and a pseudo relay", 2, 1, 0, true, false},
      {"no relay", 0, 0, 0, false, false},
      {"eleven free actuator records", 3, 0, 11, true, true},
      {"ten free actuator records", 3, 0, 10, false, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    Neustart();
    Tcc_InitialisiereUmgebung(env, 0);
    Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
    Tcc_SetBenutzerDaten(env, &zustand);
    for (int r = 1; r <= f.relais + f.pseudo; ++r)
      Tcc_DefiniereRelais(env, static_cast<int8_t>(r), r > f.relais ? 7 : f.typ);
    for (int i = 1; f.aktorenFrei != 0 && Aktor_CountFree() > f.aktorenFrei; ++i)
      ASSERT_NE(Aktor_AssignRelais(env, Tcc_ErzeugeAktorFunktion(19, static_cast<uint8_t>(i)), 0), 0);
    Heizung_RegisterHeizkreise(env);
    const uint8_t objekt = Tcc_BlockObjektNeu(env, HEIZKREIS_GRUPPE, HEIZKREIS_KLASSE_INTERN, 0);
    const HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
    ASSERT_NE(p, nullptr);
    if (!f.erzeugt) {
      EXPECT_EQ(objekt, 0);
      EXPECT_EQ(p->Optionen1 & Heizkreis_Type_Bit, 0);
      continue;
    }
    ASSERT_NE(objekt, 0);
    EXPECT_NE(p->Optionen1 & Heizkreis_Type_Bit, 0);
    EXPECT_NE(p->Optionen1 & Heizkreis_NeueFunktion_Bit, 0);
    EXPECT_EQ(p->Nr, 1);
    EXPECT_EQ(p->Aktiviert_Modus, 1);
    EXPECT_EQ(p->Relais1_Funktion, 1 << 8 | 39);
    EXPECT_EQ(p->Relais2_Funktion, 1 << 8 | 41);
    EXPECT_EQ(p->Relais3_Funktion, 1 << 8 | 42);
    EXPECT_EQ(p->Relais6_Funktion, 1 << 8 | 43);
    // The functions without a relay: the loading pump, each room thermostat,
    // the cooling, the dew point and the emergency off.
    EXPECT_EQ(p->Relais5_Funktion, 1 << 8 | 44);
    const int16_t raeume[] = {p->Raumthermostat1_Relais1_Funktion, p->Raumthermostat2_Relais1_Funktion,
                              p->Raumthermostat3_Relais1_Funktion, p->Raumthermostat4_Relais1_Funktion,
                              p->Raumthermostat5_Relais1_Funktion};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(raeume[i], 1 << 8 | (45 + i)) << i;
    EXPECT_EQ(p->Kuehlung_Relais1_Funktion, 1 << 8 | 50);
    EXPECT_EQ(p->Kuehlung_Taupunkt_Relais1_Funktion, 1 << 8 | 51);
    EXPECT_EQ(p->Kuehlung_Taupunkt_NotAus_Relais1_Funktion, 1 << 8 | 69);
    // The loading pump and the backup heating wait for a relay chosen in the menu.
    EXPECT_EQ(p->Relais5_Nr, 0);
    EXPECT_EQ(p->Relais6_Nr, 0);
    // So do the room thermostats' and the cooling's.
    const uint16_t ohne[] = {p->Raumthermostat1_Relais1_Nr,  p->Raumthermostat2_Relais1_Nr,
                             p->Raumthermostat3_Relais1_Nr,  p->Raumthermostat4_Relais1_Nr,
                             p->Raumthermostat5_Relais1_Nr,  p->Kuehlung_Relais1_Nr,
                             p->Kuehlung_Taupunkt_Relais1_Nr, p->Kuehlung_Taupunkt_NotAus_Relais1_Nr};
    for (size_t i = 0; i < std::size(ohne); ++i) EXPECT_EQ(ohne[i], 0) << i;
    ASSERT_NE(p->Relais1_Nr, 0);
    EXPECT_EQ(regelungtest::AktorA(p->Relais1_Nr)->RelaisNr, 1);
    if (!f.mischer) {
      EXPECT_EQ(p->Relais2_Nr, 0);
      EXPECT_EQ(p->Relais3_Nr, 0);
    } else {
      ASSERT_NE(p->Relais2_Nr, 0);
      ASSERT_NE(p->Relais3_Nr, 0);
      EXPECT_EQ(regelungtest::AktorA(p->Relais2_Nr)->RelaisNr, 2);
      EXPECT_EQ(regelungtest::AktorA(p->Relais3_Nr)->RelaisNr, 3);
    }
  }
}

// A deleted circuit gives back its week timers and returns to its defaults
// with its live values cleared, ready to be created again.
TEST_F(HeizkreisErzeugen, DeletingGivesBackTheTimersAndRestoresTheDefaults) {
  for (int r = 1; r <= 3; ++r) Tcc_DefiniereRelais(env, static_cast<int8_t>(r), 1);
  Heizung_RegisterHeizkreise(env);
  // Created with no lock slot held, its defaults and then its settings are
  // each written at once.
  Persistents_SetStoreRequests(&kSpeicher);
  schreibAnfragen = 0;
  ASSERT_EQ(Tcc_BlockObjektNeu(env, HEIZKREIS_GRUPPE, HEIZKREIS_KLASSE_INTERN, 0), 1);
  Persistents_SetStoreRequests(nullptr);
  EXPECT_EQ(schreibAnfragen, 27);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(1);
  const int32_t frei = Wsu_CountFree();
  // The circuit's timer and each room thermostat's own.
  const std::array<int8_t*, 6> uhren = WochenuhrenDesKreises(p);
  for (int8_t* uhr : uhren) *uhr = static_cast<int8_t>(Wsu_Allocate(0));
  ASSERT_EQ(Wsu_CountFree(), frei - 6);
  p->TVorlaufMax_C = 123;
  live->MenuId = 267;
  live->TVorlaufSoll_C = 400;
  // Its instance data need the environment's user data.
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
  EXPECT_EQ(Tcc_GetInstanzDaten(env, &k), Heizung_GetHeizkreis(1)->daten);
  Tcc_SetBenutzerDaten(env, nullptr);
  EXPECT_EQ(Tcc_GetInstanzDaten(env, &k), nullptr);
  Tcc_SetBenutzerDaten(env, &zustand);
  // Deleted with no lock slot held, each timer given back and then its
  // defaults are written at once.
  Persistents_SetStoreRequests(&kSpeicher);
  schreibAnfragen = 0;
  Tcc_LoescheBlockObjekt(env, HEIZKREIS_GRUPPE, 1);
  Persistents_SetStoreRequests(nullptr);
  EXPECT_EQ(schreibAnfragen, 7);
  EXPECT_EQ(Wsu_CountFree(), frei);
  const auto* bytes = reinterpret_cast<const uint8_t*>(p);
  const size_t stelle = static_cast<size_t>(bytes - Persistents_BlockA);
  EXPECT_EQ(std::memcmp(p, Persistents_DefaultsA + stelle, sizeof *p), 0);
  EXPECT_EQ(p->Optionen1 & Heizkreis_Type_Bit, 0);
  const auto* ram = reinterpret_cast<const uint8_t*>(live);
  EXPECT_EQ(std::count(ram, ram + sizeof *live, 0), static_cast<long>(sizeof *live));

  // With the configuration's presets for values of its window, to its last
  // value, created again it starts from them.
  const ValueId maximum = Values_FindIdByName("Heizung_Heizkreis1_TVorlaufMax_C");
  const ValueId spaet = Values_FindIdByName("Heizung_Heizkreis1_Mischer_dTAus_K");
  ASSERT_GT(spaet, Heizung_GetHeizkreis(1)->firstId + 400);
  // And for what the create step sets itself, each preset unlike what a
  // new circuit needs (the value after creating it, -1: the number of its
  // instance).
  struct Vorgabe {
    const char* name;
    uint32_t wert;
    int32_t erzeugt;
  };
  const Vorgabe vorgaben[] = {
      {"Heizung_Heizkreis1_Nr", 7, -1},  // its instance's
      {"Heizung_Heizkreis1_Aktiviert_Modus", 0, 1},
      {"Heizung_Heizkreis1_Relais2_Nr", 5, 0},
      {"Heizung_Heizkreis1_Relais3_Nr", 5, 0},
      {"Heizung_Heizkreis1_Relais5_Nr", 5, 0},
      {"Heizung_Heizkreis1_Relais6_Nr", 5, 0},
      {"Heizung_Heizkreis1_Raumthermostat1_Relais1_Nr", 5, 0},
      {"Heizung_Heizkreis1_Raumthermostat5_Relais1_Nr", 5, 0},
      {"Heizung_Heizkreis1_Kuehlung_Relais1_Nr", 5, 0},
      {"Heizung_Heizkreis1_Kuehlung_Taupunkt_Relais1_Nr", 5, 0},
      {"Heizung_Heizkreis1_Kuehlung_Taupunkt_NotAus_Relais1_Nr", 5, 0},
  };
  std::vector<std::pair<ValueId, uint32_t>> werte = {{maximum, 555}, {spaet, 7}};
  for (const Vorgabe& v : vorgaben) {
    const ValueId id = Values_FindIdByName(v.name);
    ASSERT_NE(id, 0) << v.name;
    werte.emplace_back(id, v.wert);
  }
  configtest::LadeVorgaben(werte);
  Heizung_ResetHeizkreis(1);  // the first step of create
  EXPECT_EQ(Values_GetById(maximum), 555);
  EXPECT_EQ(Values_GetById(spaet), 7);
  for (const Vorgabe& v : vorgaben)
    EXPECT_EQ(Values_GetById(Values_FindIdByName(v.name)), static_cast<int32_t>(v.wert)) << v.name;
  // Relays 1 to 3 keep their actuators: one more relay, the pump's, leaves
  // the mixer without relays.
  Tcc_DefiniereRelais(env, 4, 1);
  Heizung_RegisterHeizkreise(env);
  ASSERT_EQ(Tcc_BlockObjektNeu(env, HEIZKREIS_GRUPPE, HEIZKREIS_KLASSE_INTERN, 0), 1);
  EXPECT_EQ(Values_GetById(maximum), 555);
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
  for (const Vorgabe& v : vorgaben) {
    const int32_t soll = v.erzeugt < 0 ? k.instanz : v.erzeugt;
    EXPECT_EQ(Values_GetById(Values_FindIdByName(v.name)), soll) << v.name;
  }
  Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, nullptr, 0);
  Config_Reset();
}

// A holiday chosen without days keeps its days' edit open for 1800 rebuilds
// of the environment (one per control cycle) without word from the display.
TEST_F(HeizkreisErzeugen, TheHolidayDaysEditClosesAfterItsCycles) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
  Heizung_OnBetriebsartChange(1, HK_MODUS_URLAUB);
  for (int zyklus = 1; zyklus < 1800; ++zyklus) Heizung_RegisterHeizkreise(env);
  EXPECT_EQ(Heizung_IsUrlaubEingabeOffen(), 1);
  Heizung_RegisterHeizkreise(env);
  EXPECT_EQ(Heizung_IsUrlaubEingabeOffen(), 0);
  Heizung_RegisterHeizkreise(env);
  EXPECT_EQ(Heizung_IsUrlaubEingabeOffen(), 0);
}

using HeizkreisZyklus = heizungtest::HeizkreisZyklus;

TEST_F(HeizkreisZyklus, ConstantFlowRunsTheCircuitAndShowsItsList) {
  Sekunden(3);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), 14);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Status"), 10);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_TVorlaufSoll_C"), Lies("Heizung_Heizkreis1_TVorlaufVorgabe_C"));
  // The flow reading goes to whoever asks for the circuit's flow; none for no circuit.
  uint8_t status = 0;
  EXPECT_EQ(Heizung_GetHeizkreisVorlauf(1, &status), 400);
  EXPECT_EQ(status, TCC_STATUS_GUELTIG);
  EXPECT_EQ(Heizung_GetHeizkreisVorlauf(0, &status), 0);
  EXPECT_EQ(status, 0);
  // Assigned on its first update: pump and both mixer relays.
  const HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  EXPECT_NE(p->Relais1_Nr, 0);
  EXPECT_NE(p->Relais2_Nr, 0);
  EXPECT_NE(p->Relais3_Nr, 0);
  // A free circuit shows no menus, whatever its live record held; the last
  // one too.
  HeizkreisTeilRam* frei = Heizung_HeizkreisLive(2);
  frei->Name = 2;
  frei->MenuId = 268;
  frei->StatusMenuId = 746;
  HeizkreisTeilRam* letzter = Heizung_HeizkreisLive(7);
  letzter->Name = 7;
  letzter->MenuId = 273;
  letzter->StatusMenuId = 751;
  Heizung_RefreshHeizkreisList(Regelung_GetUmgebung());
  EXPECT_EQ(letzter->Name, 0);
  EXPECT_EQ(letzter->MenuId, 0);
  EXPECT_EQ(letzter->StatusMenuId, 0);
  // The only circuit has no display number: its key is its class alone.
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Name"), 1);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_MenuId"), 267);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_StatusMenuId"), 745);
  EXPECT_EQ(Lies("Heizung_Heizkreis2_Name"), 0);
  EXPECT_EQ(Lies("Heizung_Heizkreis2_MenuId"), 0);
  EXPECT_EQ(Lies("Heizung_Heizkreis2_StatusMenuId"), 0);
  // A second circuit would be number 2.
  EXPECT_EQ(Lies("Heizung_NeuerHeizkreisTypeIntern_Name"), 0x0201);
  EXPECT_EQ(Heizung_HasFreeHeizkreis(), 1);
  // An open flow sensor stops the circuit with reason 3 and status 8.
  temperaturen.erase(3);
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), 3);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Status"), 8);
}

// The list offers a new circuit while any slot is free, the last one too,
// and none with all seven in use.
TEST_F(HeizkreisZyklus, ANewCircuitIsOfferedWhileASlotIsFree) {
  for (int n = 2; n <= 7; ++n) {
    HeizkreisTeilA* p = Heizung_HeizkreisParameter(n);
    p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Heizkreis_Type_Bit);
  }
  EXPECT_EQ(Heizung_HasFreeHeizkreis(), 0);
  HeizkreisTeilA* p7 = Heizung_HeizkreisParameter(7);
  p7->Optionen1 = static_cast<uint8_t>(p7->Optionen1 & ~Heizkreis_Type_Bit);
  EXPECT_EQ(Heizung_HasFreeHeizkreis(), 1);
}

// The screed drying runs the seventh circuit by the mask's last bit.
TEST_F(HeizkreisZyklus, TheScreedDryingRunsTheSeventhCircuit) {
  HeizkreisTeilA* p7 = Heizung_HeizkreisParameter(7);
  p7->Optionen1 = static_cast<uint8_t>(p7->Optionen1 | Heizkreis_Type_Bit);
  p7->Nr = 7;
  p7->Sensor1_Nr = 3;
  Setze("Heizung_Estrichtrocknung_Aktiviert", 1);
  Setze("Heizung_Estrichtrocknung_HeizkreisMaske", 0x40);
  Sekunden(3);
  EXPECT_EQ(Lies("Heizung_Heizkreis7_Betriebsstatus"), 16);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), 14);
  // A circuit whose screed failed is off, whatever its own mode: set to
  // day it does not heat at the screed's start temperature.
  Setze("Heizung_Heizkreis7_Betriebsart", HK_MODUS_TAG);
  EstrichtrocknungHeizkreis_TeilRam(Heizung_GetHeizkreis(7)->screed)->FehlerMaske = 1;
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis7_Betriebsstatus"), 12);
  EXPECT_EQ(Lies("Heizung_Heizkreis7_Status"), 9);
  EXPECT_EQ(Lies("Heizung_Heizkreis7_Betriebsart"), HK_MODUS_TAG);
}

// A mode outside its range, as a raw write can leave it, runs as the nearest
// end: past "Aus" the circuit is off (not in the screed drying's mode, the
// number after it), below automatic it runs as automatic.
TEST_F(HeizkreisZyklus, AModeOutsideItsRangeRunsAsTheNearestEnd) {
  const auto zustand = [](int32_t modus) {
    Setze("Heizung_Heizkreis1_Betriebsart", modus);
    Sekunden(2);
    return std::pair{Lies("Heizung_Heizkreis1_Betriebsstatus"), Lies("Heizung_Heizkreis1_TVorlaufSoll_C")};
  };
  const auto aus = zustand(HK_MODUS_AUS);
  const auto automatik = zustand(HK_MODUS_AUTO);
  ASSERT_NE(aus, automatik);
  for (const int32_t modus : {int32_t{HK_MODUS_ESTRICH}, int32_t{7}, int32_t{127}}) EXPECT_EQ(zustand(modus), aus) << modus;
  for (const int32_t modus : {-1, -128}) EXPECT_EQ(zustand(modus), automatik) << modus;
}

// With two circuits each shows its number in its name, and its menus are its
// slot's.
TEST_F(HeizkreisZyklus, TwoCircuitsShowTheirNumbersAndTheirSlotsMenus) {
  HeizkreisTeilA* p3 = Heizung_HeizkreisParameter(3);
  p3->Optionen1 = static_cast<uint8_t>(p3->Optionen1 | Heizkreis_Type_Bit);
  p3->Nr = 2;
  p3->Sensor1_Nr = 3;
  Sekunden(2);
  Heizung_RefreshHeizkreisList(Regelung_GetUmgebung());
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Name"), 0x0101);
  EXPECT_EQ(Lies("Heizung_Heizkreis3_Name"), 0x0201);
  EXPECT_EQ(Lies("Heizung_Heizkreis3_MenuId"), 269);
  EXPECT_EQ(Lies("Heizung_Heizkreis3_StatusMenuId"), 747);
}

TEST_F(HeizkreisZyklus, StoredModeFollowsHolidayCouplingAndNotTheScreed) {
  // Holiday without days falls back to Auto and is stored, unless the
  // display's days edit is open.
  Heizung_SetUrlaubEingabeOffen(1);
  Setze("Heizung_Heizkreis1_Betriebsart", 4);
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsart"), 4);
  Heizung_SetUrlaubEingabeOffen(0);
  Sekunden(1);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsart"), 0);

  // Circuit 3 coupled to circuit 1 runs and stores circuit 1's mode.
  HeizkreisTeilA* p3 = Heizung_HeizkreisParameter(3);
  p3->Optionen1 = static_cast<uint8_t>(p3->Optionen1 | Heizkreis_Type_Bit);
  p3->Nr = 3;
  p3->Sensor1_Nr = 3;
  p3->Optionen2 = static_cast<uint8_t>(p3->Optionen2 | Heizkreis_Kopplung_Bit);
  Setze("Heizung_Heizkreis1_Betriebsart", 5);
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis3_Betriebsart"), 5);
  EXPECT_EQ(Lies("Heizung_Heizkreis3_Betriebsstatus"), 12);
  // Uncoupled it runs its own mode again.
  p3->Optionen2 = static_cast<uint8_t>(p3->Optionen2 & ~Heizkreis_Kopplung_Bit);
  Setze("Heizung_Heizkreis3_Betriebsart", 1);
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis3_Betriebsart"), 1);
  EXPECT_EQ(Lies("Heizung_Heizkreis3_Betriebsstatus"), 14);

  // Screed drying runs circuit 1 in its own mode but never stores it.
  Setze("Heizung_Heizkreis1_Betriebsart", 2);
  Setze("Heizung_Estrichtrocknung_Aktiviert", 1);
  Setze("Heizung_Estrichtrocknung_HeizkreisMaske", 1);
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), 16);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsart"), 2);
  Setze("Heizung_Estrichtrocknung_Aktiviert", 0);
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsart"), 2);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), 13);
}

// What the load step takes from circuit 1's settings: the cooling
// conditions by mode, the outdoor threshold raised to the summer day's, the
// emergency-off release, the minutes of energy saving in seconds, its spread
// in the selected unit, the chimney sweep's timer, and the request to lift
// the cooling lock, taken once.
TEST_F(HeizkreisZyklus, TheLoadStepTakesTheCircuitsSettings) {
  Umgebung* env = Regelung_GetUmgebung();
  Sekunde();
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(1);
  auto lade = [&] {
    HeizkreisParameter r{};
    Tcc_LadeParameter(env, &k, &r);
    return r;
  };
  // Switched off by its activation the circuit loads as not enabled.
  for (const auto& [modus, aktiviert] : {std::pair{0, 0}, {1, 1}}) {
    p->Aktiviert_Modus = static_cast<int8_t>(modus);
    EXPECT_EQ(lade().aktiviert, aktiviert) << modus;
  }
  // The heating kind by the heating system: 1 curve, 2 constant, 3 line; the
  // curve with room influence and the room alone are curves of kinds 2 and 3.
  // A circuit that only cools has none.
  // The room weighs three times in both, at most five rooms and by its factor
  // (1.5) in the curve with room influence.
  const struct {
    int8_t system, heizsystem;
    uint8_t heizart, kurvenart, gewicht, faktor, raeume;
  } arten[] = {{0, 1, 1, 1, 0, 0, 0}, {0, 2, 2, 1, 0, 0, 0}, {2, 3, 3, 1, 0, 0, 0}, {0, 4, 1, 3, 3, 0, 0},
               {2, 5, 1, 2, 3, 150, 5}, {1, 2, 0, 1, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}};
  p->Heizsystem_Raumeinfluss_Faktor = 15;
  p->Heizsystem_Raumeinfluss_Abweichung = 3;
  p->MischerIntervall = 7;
  for (const auto& a : arten) {
    p->System = a.system;
    p->Heizsystem = a.heizsystem;
    const HeizkreisParameter r = lade();
    EXPECT_EQ(r.heizart, a.heizart) << int{a.system} << " " << int{a.heizsystem};
    EXPECT_EQ(r.kurvenart, a.kurvenart) << int{a.system} << " " << int{a.heizsystem};
    EXPECT_EQ(r.raumGewicht, a.gewicht) << int{a.heizsystem};
    EXPECT_EQ(r.raumFaktor, a.faktor) << int{a.heizsystem};
    EXPECT_EQ(r.raumMax, a.raeume) << int{a.heizsystem};
    EXPECT_EQ(r.raumAuswahl, 3);
    EXPECT_EQ(r.mischerIntervall, 7);
    EXPECT_EQ(r.heizungAn, a.system != 1 ? 1 : 0) << int{a.system};
    EXPECT_EQ(r.kuehlungAn, a.system != 0 ? 1 : 0) << int{a.system};
  }
  p->Heizsystem = 2;
  p->System = 2;
  for (const auto& [modus, aussen, ext] : {std::tuple{0, 1, 0}, {1, 0, 1}, {2, 1, 1}}) {
    p->Kuehlung_Modus = static_cast<int8_t>(modus);
    const HeizkreisParameter r = lade();
    EXPECT_EQ(r.kuehlAussen, aussen) << modus;
    EXPECT_EQ(r.kuehlExt, ext) << modus;
  }
  p->Kuehlung_Aussen_TAussen_C = 240;
  for (const auto& [heizgrenze, sommerTag, schwelle] : {std::tuple{true, 260, 260}, {false, 260, 240}, {true, 230, 240}}) {
    p->Optionen2 = static_cast<uint8_t>(heizgrenze ? p->Optionen2 | Heizkreis_OHeizgrenze_Bit
                                                   : p->Optionen2 & ~Heizkreis_OHeizgrenze_Bit);
    p->TSommerTag_C = static_cast<int16_t>(sommerTag);
    EXPECT_EQ(lade().kuehlAussenSchwelle, schwelle) << heizgrenze << " " << sommerTag;
  }
  p->Kuehlung_Taupunkt_NotAus_Feuchte = 80;
  p->Kuehlung_Taupunkt_NotAus_Hysterese = 5;
  p->Energiesparbetrieb_dtPause = 3;
  p->Energiesparbetrieb_dtLaufzeit = 2;
  p->Energiesparbetrieb_dTAus_K = 50;
  p->Energiesparbetrieb_dTAus_R = 90;
  Values_SetRawById(ValueId_Heizung_HeizkreisX_SchornsteinfegerTimer, 1);
  live->Zustand = static_cast<uint8_t>(live->Zustand | Heizkreis_Kuehlung_UnterVorlaufMin_Ruecksetzen_Bit);
  HeizkreisParameter r = lade();
  EXPECT_EQ(r.feuchteGrenze, 80);
  EXPECT_EQ(r.feuchteAus, 75);
  EXPECT_EQ(r.energiesparPause, 180);
  EXPECT_EQ(r.energiesparLaufzeit, 120);
  EXPECT_EQ(r.energiesparAus, 50);
  EXPECT_EQ(r.schornsteinfegerLaeuft, 1);
  EXPECT_EQ(r.unterMinReset, 1);
  EXPECT_EQ(live->Zustand & Heizkreis_Kuehlung_UnterVorlaufMin_Ruecksetzen_Bit, 0);
  EXPECT_EQ(lade().unterMinReset, 0);
  Values_SetRawById(ValueId_Heizung_HeizkreisX_SchornsteinfegerTimer, 0);
  env->temperaturEinheit = 1;
  SetUnitSelectorBit(1, true);
  EXPECT_EQ(lade().energiesparAus, 90);
  env->temperaturEinheit = 0;
  SetUnitSelectorBit(1, false);

  // A running solid-fuel boiler blocks the backup heating only with the
  // option and when it is one of the boilers chosen.
  Anlage_WfParameter(3)->Type = ANLAGE_WF_FESTSTOFFKESSEL;
  Anlage_WfParameter(3)->Nr = 1;
  Sekunde();
  Anlage_WfLive(3)->Status = 10;
  for (const auto& [option, maske, blockiert] : {std::tuple{false, 0x01, 0}, {true, 0x01, 1}, {true, 0x02, 0}}) {
    p->Optionen2 = static_cast<uint8_t>(option ? p->Optionen2 | Heizkreis_Nachheizung_OFeststoffkesselAus_Bit
                                               : p->Optionen2 & ~Heizkreis_Nachheizung_OFeststoffkesselAus_Bit);
    p->Nachheizung_FeststoffkesselMaske = static_cast<uint8_t>(maske);
    EXPECT_EQ(lade().nachheizungBlockiert, blockiert) << option << " " << maske;
  }
}

// Each option the load step takes comes from its own bit of its own byte.
TEST_F(HeizkreisZyklus, TheLoadStepTakesEachOptionFromItsOwnBit) {
  Umgebung* env = Regelung_GetUmgebung();
  Sekunde();
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  const HeizkreisTeilA grund = *p;
  using Feld = uint8_t (*)(const HeizkreisParameter&);
  const struct {
    const char* name;
    int byte;
    uint8_t bit;
    Feld feld;
  } zeilen[] = {
      {"backup heating", 1, Heizkreis_ONachheizung_Bit, [](const HeizkreisParameter& r) { return r.nachheizungAn; }},
      {"timer off switches off", 1, Heizkreis_ModusSchaltuhr_Bit,
       [](const HeizkreisParameter& r) { return r.modusSchaltuhr; }},
      {"chimney sweep", 1, Heizkreis_OSchornsteinfeger_Bit,
       [](const HeizkreisParameter& r) { return r.schornsteinfegerAn; }},
      {"hot-water priority", 2, Heizkreis_OBwVorrang_Bit, [](const HeizkreisParameter& r) { return r.bwVorrangAn; }},
      {"heating limit", 2, Heizkreis_OHeizgrenze_Bit, [](const HeizkreisParameter& r) { return r.heizgrenzeAn; }},
      {"heating limit by night", 2, Heizkreis_Heizgrenze_Bit, [](const HeizkreisParameter& r) { return r.heizgrenze; }},
      {"thermostats switch off", 2, Heizkreis_RTH_HKaus_Bit, [](const HeizkreisParameter& r) { return r.rthHkAus; }},
      {"surplus heat", 3, Heizkreis_OUeberwaermeabfuhr_Bit, [](const HeizkreisParameter& r) { return r.ueberwaermeAn; }},
      {"inverted cooling switch", 3, Heizkreis_Kuehlung_ExtSchalter_Invertiert_Bit,
       [](const HeizkreisParameter& r) { return r.kuehlInvertiert; }},
      {"cooling line", 3, Heizkreis_Kuehlung_Kuehlsystem_Bit, [](const HeizkreisParameter& r) { return r.kuehlGerade; }},
      {"cooling timer", 3, Heizkreis_Kuehlung_OTimer_Bit, [](const HeizkreisParameter& r) { return r.kuehlTimerAn; }},
      {"emergency off", 3, Heizkreis_Kuehlung_Taupunkt_ONotAus_Bit,
       [](const HeizkreisParameter& r) { return r.notAusAn; }},
      {"energy saving", 4, Heizkreis_OEnergiesparbetrieb_Bit, [](const HeizkreisParameter& r) { return r.energiesparAn; }},
  };
  const auto optionen = [](HeizkreisTeilA* a, int byte) -> uint8_t* {
    switch (byte) {
      case 1: return &a->Optionen1;
      case 2: return &a->Optionen2;
      case 3: return &a->Optionen3;
      default: return &a->Optionen4;
    }
  };
  for (const auto& z : zeilen) {
    SCOPED_TRACE(z.name);
    for (const bool an : {true, false}) {
      *p = grund;
      uint8_t* o = optionen(p, z.byte);
      *o = static_cast<uint8_t>(an ? *o | z.bit : *o & ~z.bit);
      HeizkreisParameter r{};
      Tcc_LadeParameter(env, &k, &r);
      EXPECT_EQ(z.feld(r), an ? 1 : 0) << an;
    }
  }
  *p = grund;
}

// The backup heating's timer: with early start it is on up to its minutes
// before the circuit's timer switches on, with blocking off up to its minutes
// before it switches off; either only with its option and the backup heating.
TEST_F(HeizkreisZyklus, TheBackupHeatingsTimerStartsEarlyAndBlocksBeforeTheEnd) {
  Umgebung* env = Regelung_GetUmgebung();
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  heizungtest::TimerSechsBisZweiundzwanzig(p);
  if (HasFatalFailure()) return;
  p->Nachheizung_tFruehstart = 10;
  p->Nachheizung_tBlockierung = 20;
  Sekunde();
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
  constexpr uint8_t NH = Heizkreis_ONachheizung_Bit, FRUEH = Heizkreis_Nachheizung_OFruehstart_Bit,
                    SPERRE = Heizkreis_Nachheizung_OBlockierung_Bit;
  const struct {
    int minute;  // of the day
    uint8_t optionen;
    int uhr, nachheizung;
  } faelle[] = {
      {5 * 60 + 50, NH | FRUEH, 9, 10}, {5 * 60 + 49, NH | FRUEH, 9, 9},  {5 * 60 + 50, NH | SPERRE, 9, 9},
      {5 * 60 + 50, FRUEH, 9, 9},       {21 * 60 + 40, NH | SPERRE, 10, 9}, {21 * 60 + 39, NH | SPERRE, 10, 10},
      {21 * 60 + 40, NH | FRUEH, 10, 10}, {21 * 60 + 40, SPERRE, 10, 10}, {12 * 60, NH | FRUEH | SPERRE, 10, 10},
  };
  const uint32_t datum = env->systemdatum;
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.minute << " " << int{f.optionen});
    p->Optionen1 = static_cast<uint8_t>(Heizkreis_Type_Bit | Heizkreis_OSchaltuhr_Bit | f.optionen);
    env->systemdatum = 86400 * 14 + 60 * static_cast<uint32_t>(f.minute);
    HeizkreisParameter r{};
    Tcc_LadeParameter(env, &k, &r);
    EXPECT_EQ(r.uhrStatus, f.uhr);
    EXPECT_EQ(r.uhrStatusNachheizung, f.nachheizung);
  }
  // With its timer option off the circuit keeps the day set point at night,
  // though the week program is still in its timer slot.
  p->Optionen1 = static_cast<uint8_t>(Heizkreis_Type_Bit | NH | FRUEH);
  env->systemdatum = 86400 * 14 + 60 * 3 * 60;
  HeizkreisParameter r{};
  Tcc_LadeParameter(env, &k, &r);
  EXPECT_EQ(r.uhrStatus, 6);
  EXPECT_EQ(r.uhrStatusNachheizung, 6);
  env->systemdatum = datum;
}

// Every temperature and difference the load step takes comes from the field
// of the selected unit, for each room thermostat and for the screed
// drying's range alike.
TEST_F(HeizkreisZyklus, TheLoadStepTakesEachTemperatureInTheSelectedUnit) {
  Umgebung* env = Regelung_GetUmgebung();
  Sekunde();
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  using Setze = void (*)(HeizkreisTeilA*, int16_t, int16_t);
  using Feld = int16_t (*)(const HeizkreisParameter&);
  const struct {
    const char* name;
    Setze setze;
    Feld feld;
  } zeilen[] = {
#define EINHEIT(c, f, feld)                                                                          \
  {#feld,                                                                                            \
   [](HeizkreisTeilA* a, int16_t vc, int16_t vf) {                                                   \
     a->c = static_cast<decltype(a->c)>(vc);                                                         \
     a->f = static_cast<decltype(a->f)>(vf);                                                         \
   },                                                                                                \
   [](const HeizkreisParameter& r) { return r.feld; }}
      EINHEIT(Raumthermostat1_TRaum_C, Raumthermostat1_TRaum_F, raumSoll[0]),
      EINHEIT(Raumthermostat2_TRaum_C, Raumthermostat2_TRaum_F, raumSoll[1]),
      EINHEIT(Raumthermostat3_TRaum_C, Raumthermostat3_TRaum_F, raumSoll[2]),
      EINHEIT(Raumthermostat4_TRaum_C, Raumthermostat4_TRaum_F, raumSoll[3]),
      EINHEIT(Raumthermostat5_TRaum_C, Raumthermostat5_TRaum_F, raumSoll[4]),
      EINHEIT(Raumthermostat1_dTAbsenkung_K, Raumthermostat1_dTAbsenkung_R, raumAbsenkung[0]),
      EINHEIT(Raumthermostat2_dTAbsenkung_K, Raumthermostat2_dTAbsenkung_R, raumAbsenkung[1]),
      EINHEIT(Raumthermostat3_dTAbsenkung_K, Raumthermostat3_dTAbsenkung_R, raumAbsenkung[2]),
      EINHEIT(Raumthermostat4_dTAbsenkung_K, Raumthermostat4_dTAbsenkung_R, raumAbsenkung[3]),
      EINHEIT(Raumthermostat5_dTAbsenkung_K, Raumthermostat5_dTAbsenkung_R, raumAbsenkung[4]),
      EINHEIT(TFrostschutzVorlaufSoll_C, TFrostschutzVorlaufSoll_F, frostSoll),
      EINHEIT(dTTageskorrektur_K, dTTageskorrektur_R, dTTag),
      EINHEIT(dTNachtkorrektur_K, dTNachtkorrektur_R, dTNacht),
      EINHEIT(TVorlaufMax_C, TVorlaufMax_F, tMax),
      EINHEIT(TVorlaufMin_C, TVorlaufMin_F, tMin),
      EINHEIT(TVorlaufVorgabe_C, TVorlaufVorgabe_F, tVorgabe),
      EINHEIT(Heizsystem_Gerade_TAussen1_C, Heizsystem_Gerade_TAussen1_F, ta1),
      EINHEIT(Heizsystem_Gerade_TVorlauf1_C, Heizsystem_Gerade_TVorlauf1_F, tv1),
      EINHEIT(Heizsystem_Gerade_TAussen2_C, Heizsystem_Gerade_TAussen2_F, ta2),
      EINHEIT(Heizsystem_Gerade_TVorlauf2_C, Heizsystem_Gerade_TVorlauf2_F, tv2),
      EINHEIT(Heizsystem_Raum_TStart_C, Heizsystem_Raum_TStart_F, raumStart),
      EINHEIT(TSommerTag_C, TSommerTag_F, tSommerTag),
      EINHEIT(TSommerNacht_C, TSommerNacht_F, tSommerNacht),
      EINHEIT(Mischer_dTEin_K, Mischer_dTEin_R, mischerEin),
      EINHEIT(Mischer_dTAus_K, Mischer_dTAus_R, mischerAus),
      EINHEIT(Nachheizung_dTEin_K, Nachheizung_dTEin_R, nachheizungEin),
      EINHEIT(Nachheizung_dTAus_K, Nachheizung_dTAus_R, nachheizungAus),
      EINHEIT(Ueberwaermeabfuhr_TEin_C, Ueberwaermeabfuhr_TEin_F, ueberwaermeEin),
      EINHEIT(Ueberwaermeabfuhr_TAus_C, Ueberwaermeabfuhr_TAus_F, ueberwaermeAus),
      EINHEIT(Ueberwaermeabfuhr_TVorlaufSoll_C, Ueberwaermeabfuhr_TVorlaufSoll_F, ueberwaermeSoll),
      EINHEIT(Kuehlung_Aussen_TAussen_C, Kuehlung_Aussen_TAussen_F, kuehlAussenSchwelle),
      EINHEIT(Kuehlung_Kuehlsystem_TVorlauf_C, Kuehlung_Kuehlsystem_TVorlauf_F, kuehlSoll),
      EINHEIT(Kuehlung_Kuehlsystem_TAussen1_C, Kuehlung_Kuehlsystem_TAussen1_F, kta1),
      EINHEIT(Kuehlung_Kuehlsystem_TVorlauf1_C, Kuehlung_Kuehlsystem_TVorlauf1_F, ktv1),
      EINHEIT(Kuehlung_Kuehlsystem_TAussen2_C, Kuehlung_Kuehlsystem_TAussen2_F, kta2),
      EINHEIT(Kuehlung_Kuehlsystem_TVorlauf2_C, Kuehlung_Kuehlsystem_TVorlauf2_F, ktv2),
      EINHEIT(Kuehlung_TVorlaufMin_C, Kuehlung_TVorlaufMin_F, kuehlMin),
      EINHEIT(Kuehlung_TVorlaufMax_C, Kuehlung_TVorlaufMax_F, kuehlMax),
      EINHEIT(Kuehlung_Taupunkt_dTErhoehung_K, Kuehlung_Taupunkt_dTErhoehung_R, taupunktErhoehung),
#undef EINHEIT
  };
  auto lade = [&](bool fahrenheit) {
    env->temperaturEinheit = fahrenheit ? 1 : 0;
    HeizkreisParameter r{};
    Tcc_LadeParameter(env, &k, &r);
    env->temperaturEinheit = 0;
    return r;
  };
  p->Optionen2 = static_cast<uint8_t>(p->Optionen2 & ~Heizkreis_OHeizgrenze_Bit);
  for (const auto& z : zeilen) {
    z.setze(p, 61, 112);
    EXPECT_EQ(z.feld(lade(false)), 61) << z.name;
    EXPECT_EQ(z.feld(lade(true)), 112) << z.name;
    z.setze(p, 0, 0);
  }
  // The frost mode and threshold of the flow sensor or of the outdoor
  // sensor, by its option; without frost protection 0 C (32 F).
  p->TFrostschutzVorlauf_C = 31;
  p->TFrostschutzVorlauf_F = 62;
  p->TFrostschutzAussen_C = 41;
  p->TFrostschutzAussen_F = 82;
  constexpr uint8_t FROST = Heizkreis_OFrostschutz_Bit, AUSSEN = Heizkreis_Frostschutz_Sensor_Bit;
  for (const auto& [optionen, modus, c, f] :
       {std::tuple{0, 0, 0, 320}, {AUSSEN, 0, 0, 320}, {FROST, 1, 31, 62}, {FROST | AUSSEN, 2, 41, 82}}) {
    p->Optionen2 = static_cast<uint8_t>(optionen);
    EXPECT_EQ(lade(false).frostModus, modus) << optionen;
    EXPECT_EQ(lade(true).frostModus, modus) << optionen;
    EXPECT_EQ(lade(false).frostSchwelle, c) << optionen;
    EXPECT_EQ(lade(true).frostSchwelle, f) << optionen;
  }
  // A running screed drying sets the range from its own start and maximum.
  EstrichtrocknungTeilA* e = Estrichtrocknung_TeilA(Estrichtrocknung_DescriptorOf(1));
  e->TStart_C = 250;
  e->TStart_F = 770;
  e->TMax_C = 450;
  e->TMax_F = 1130;
  e->HeizkreisMaske = 0x01;
  e->Optionen = Estrichtrocknung_Aktiviert_Bit;
  EstrichtrocknungTeilRam* eLive = Estrichtrocknung_TeilRam(Estrichtrocknung_DescriptorOf(1));
  eLive->TVorlaufSoll_C = 270;
  eLive->TVorlaufSoll_F = 806;
  for (const bool fahrenheit : {false, true}) {
    const HeizkreisParameter r = lade(fahrenheit);
    EXPECT_EQ(r.estrich, 1);
    EXPECT_EQ(r.tMin, fahrenheit ? 770 : 250);
    EXPECT_EQ(r.tMax, fahrenheit ? 1130 : 450);
    EXPECT_EQ(r.tVorgabe, fahrenheit ? 806 : 270);
  }
  e->Optionen = 0;
}

// What the store step shows of the cooling: its locks and the dew point in
// both units.
TEST_F(HeizkreisZyklus, TheStoreStepShowsTheCoolingLocksAndTheDewPoint) {
  Umgebung* env = Regelung_GetUmgebung();
  Sekunde();
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(1);
  const struct {
    uint8_t unterMin, notAus;
  } faelle[] = {{1, 0}, {0, 1}, {0, 0}};
  for (const auto& f : faelle) {
    HeizkreisParameter r{};
    HeizkreisZustand z{};
    z.unterMin = f.unterMin;
    z.ersterSchlag = 1;
    z.notAus = f.notAus;
    z.taupunkt = 167;
    z.taupunktGueltig = 1;
    Tcc_SpeichereErgebnisse(env, &k, &r, &z);
    EXPECT_EQ((live->Zustand & Heizkreis_Kuehlung_UnterVorlaufMin_Gesperrt_Bit) != 0, f.unterMin != 0);
    EXPECT_EQ((live->Zustand & Heizkreis_Kuehlung_Taupunkt_NotAus_Gesperrt_Bit) != 0, f.notAus != 0);
    EXPECT_EQ(live->Kuehlung_Taupunkt_Wert_C, 167);
    EXPECT_EQ(live->Kuehlung_Taupunkt_Wert_F, 621);
  }
  // Without a dew point both show 0.
  {
    HeizkreisParameter r{};
    HeizkreisZustand z{};
    Tcc_SpeichereErgebnisse(env, &k, &r, &z);
    EXPECT_EQ(live->Kuehlung_Taupunkt_Wert_C, 0);
    EXPECT_EQ(live->Kuehlung_Taupunkt_Wert_F, 0);
  }
  // The mixer's movement shows as it was decided.
  for (const int mischer : {1, 2, 0}) {
    HeizkreisParameter r{};
    r.mischerStatus = static_cast<uint8_t>(mischer);
    HeizkreisZustand z{};
    Tcc_SpeichereErgebnisse(env, &k, &r, &z);
    EXPECT_EQ(live->MischerStatus, mischer);
  }
  // Each switch-on of the backup heating counts one burner start, written at
  // once; the count goes from 999,999,999 to 0.
  HeizkreisTeilB* b = Heizkreis_TeilB(Heizung_GetHeizkreisNode(1));
  ASSERT_NE(b, nullptr);
  b->Brennerstarts = 999999998u;
  Persistents_SetStoreRequests(&kSpeicher);
  bool warAn = false;
  for (const auto& [an, starts] :
       {std::pair{1, 999999999u}, {1, 999999999u}, {0, 999999999u}, {1, 0u}, {0, 0u}, {1, 1u}}) {
    HeizkreisParameter r{};
    r.nachheizungRelais = static_cast<uint8_t>(an);
    HeizkreisZustand z{};
    schreibAnfragen = 0;
    Tcc_SpeichereErgebnisse(env, &k, &r, &z);
    EXPECT_EQ(b->Brennerstarts, starts);
    EXPECT_EQ((live->Zustand & Heizkreis_Nachheizung_Zustand_Bit) != 0, an != 0);
    EXPECT_EQ(schreibAnfragen != 0, an != 0 && !warAn) << starts;
    warAn = an != 0;
  }
  Persistents_SetStoreRequests(nullptr);
  // While the screed dries, the store step watches the flow against the
  // drying's limits: 25.0 C, 5.0 K below the set point of 30.0 C, is too cold
  // only after the rise time of one hour.
  EstrichtrocknungTeilA* e = Estrichtrocknung_TeilA(Estrichtrocknung_DescriptorOf(1));
  e->TMax_C = 500;
  e->dTAnstieg_K = 50;
  e->dtAnstiegszeit = 1;
  Estrichtrocknung_TeilRam(Estrichtrocknung_DescriptorOf(1))->TVorlaufSoll_C = 300;
  Heizung_HeizkreisParameter(1)->TVorlaufMax_C = 600;
  EstrichtrocknungHeizkreisTeilRam* fehler = EstrichtrocknungHeizkreis_TeilRam(Heizung_GetHeizkreis(1)->screed);
  ASSERT_NE(fehler, nullptr);
  *fehler = EstrichtrocknungHeizkreisTeilRam{};
  HeizkreisParameter r{};
  r.estrich = 1;
  r.vorlauf = {250, GUELTIG};
  HeizkreisZustand z{};
  for (int i = 0; i < 3600; ++i) Tcc_SpeichereErgebnisse(env, &k, &r, &z);
  EXPECT_EQ(fehler->FehlerMaske, 0);
  Tcc_SpeichereErgebnisse(env, &k, &r, &z);
  EXPECT_EQ(fehler->FehlerMaske, 1 << 4);
  // Each limit in the selected unit: the circuit's maximum + 5.0 K (9.0 R)
  // after 300 s, the drying's maximum + its rise after 1800 s, the set point
  // + the rise after 7200 s, the set point - the rise after the rise time.
  e->TMax_F = 1220;
  e->dTAnstieg_R = 90;
  e->dtAnstiegszeit = 2;
  Estrichtrocknung_TeilRam(Estrichtrocknung_DescriptorOf(1))->TVorlaufSoll_F = 860;
  Heizung_HeizkreisParameter(1)->TVorlaufMax_F = 1400;
  const struct {
    bool fahrenheit;
    int16_t vorlauf;
    int grenze, bit;
  } grenzen[] = {{false, 650, 300, 1}, {false, 649, 1800, 2}, {false, 549, 7200, 3}, {false, 250, 7200, 4},
                 {true, 1490, 300, 1},  {true, 1489, 1800, 2},  {true, 1309, 7200, 3},  {true, 770, 7200, 4}};
  for (const auto& g : grenzen) {
    SCOPED_TRACE(testing::Message() << g.fahrenheit << " " << g.vorlauf);
    env->temperaturEinheit = g.fahrenheit ? 1 : 0;
    *fehler = EstrichtrocknungHeizkreisTeilRam{};
    r.fahrenheit = g.fahrenheit ? 1 : 0;
    r.vorlauf = {g.vorlauf, GUELTIG};
    for (int i = 0; i < g.grenze; ++i) Tcc_SpeichereErgebnisse(env, &k, &r, &z);
    EXPECT_EQ(fehler->FehlerMaske, 0);
    Tcc_SpeichereErgebnisse(env, &k, &r, &z);
    EXPECT_EQ(fehler->FehlerMaske, 1 << g.bit);
  }
  env->temperaturEinheit = 0;
}

// The cooling relays of a circuit that may cool: with the dew-point switch
// mode and no switch readable, dew counts as reached: the dew-point relay
// runs, cooling and emergency off do not. In the humidity mode with emergency
// off and no humidity readable, the emergency-off relay runs, cooling does not.
TEST_F(HeizkreisZyklus, TheCoolingRelaysFollowTheirOwnStates) {
  Umgebung* env = Regelung_GetUmgebung();
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  Sekunde();
  // The mixer's relays go to the cooling functions.
  for (uint16_t* nr : {&p->Relais2_Nr, &p->Relais3_Nr}) {
    Aktor_Release(env, *nr);
    *nr = 0;
  }
  Sekunde();
  p->System = 2;
  p->Kuehlung_Taupunkt_Modus = 1;
  p->Optionen3 = static_cast<uint8_t>(p->Optionen3 | Heizkreis_Kuehlung_Taupunkt_ONotAus_Bit);
  const int16_t funktionen[] = {p->Kuehlung_Relais1_Funktion, p->Kuehlung_Taupunkt_Relais1_Funktion};
  p->Kuehlung_Relais1_Nr = static_cast<uint16_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(funktionen[0]), 0, 0));
  p->Kuehlung_Taupunkt_Relais1_Nr =
      static_cast<uint16_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(funktionen[1]), 0, 0));
  ASSERT_NE(regelungtest::AktorA(p->Kuehlung_Relais1_Nr)->RelaisNr, 0);
  ASSERT_NE(regelungtest::AktorA(p->Kuehlung_Taupunkt_Relais1_Nr)->RelaisNr, 0);
  Sekunden(3);
  ASSERT_EQ(Lies("Heizung_Heizkreis1_Status"), 10);  // heating runs its pump
  auto pruefe = [&](std::initializer_list<std::pair<uint16_t, int>> relais) {
    for (const auto& [nr, wert] : relais) {
      uint8_t status = 0;
      const int8_t r = static_cast<int8_t>(regelungtest::AktorA(nr)->RelaisNr);
      EXPECT_EQ(Tcc_LeseRelais(env, r, &status), wert) << int{r};
    }
  };
  pruefe({{p->Kuehlung_Relais1_Nr, 0}, {p->Kuehlung_Taupunkt_Relais1_Nr, 100}});

  Aktor_Release(env, p->Kuehlung_Taupunkt_Relais1_Nr);
  p->Kuehlung_Taupunkt_Relais1_Nr = 0;
  p->Kuehlung_Taupunkt_Modus = 2;
  p->Kuehlung_Taupunkt_NotAus_Relais1_Nr = static_cast<uint16_t>(
      Aktor_AssignFreeRelais(env, static_cast<uint16_t>(p->Kuehlung_Taupunkt_NotAus_Relais1_Funktion), 0, 0));
  ASSERT_NE(regelungtest::AktorA(p->Kuehlung_Taupunkt_NotAus_Relais1_Nr)->RelaisNr, 0);
  Sekunden(3);
  pruefe({{p->Kuehlung_Relais1_Nr, 0}, {p->Kuehlung_Taupunkt_NotAus_Relais1_Nr, 100}});
}

// A valve on a relay of its own runs with the pump, through one request:
// both while the circuit heats, neither in summer.
TEST_F(HeizkreisZyklus, TheValveRelayRunsWithThePump) {
  Umgebung* env = Regelung_GetUmgebung();
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  Sekunde();
  for (uint16_t* nr : {&p->Relais2_Nr, &p->Relais3_Nr}) {
    Aktor_Release(env, *nr);
    *nr = 0;
  }
  p->Relais4_Funktion = static_cast<int16_t>(Tcc_ErzeugeAktorFunktion(HEIZKREIS_ID_VENTIL, 1));
  p->Relais4_Nr = static_cast<uint16_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(p->Relais4_Funktion), 0, 0));
  ASSERT_NE(regelungtest::AktorA(p->Relais4_Nr)->RelaisNr, 0);
  Regelung_Initialize();
  Regelung_SetAnlaufZyklen(0);
  auto relais = [&](uint16_t nr) {
    uint8_t status = 0;
    return Tcc_LeseRelais(env, static_cast<int8_t>(regelungtest::AktorA(nr)->RelaisNr), &status);
  };
  for (const auto& [modus, an] : {std::pair{0, 100}, {3, 0}, {1, 100}}) {
    Setze("Heizung_Heizkreis1_Betriebsart", modus);
    Sekunden(3);
    SCOPED_TRACE(modus);
    EXPECT_EQ(relais(p->Relais1_Nr), an);
    EXPECT_EQ(relais(p->Relais4_Nr), an);
  }
}

// The mixer's pulses reach its relays with their times: opening with the
// interval and the pause by the deviation, closing fully when off.
TEST_F(HeizkreisZyklus, TheMixerRelaysGetTheirPulsesAndTimes) {
  Umgebung* env = Regelung_GetUmgebung();
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  p->TVorlaufVorgabe_C = 400;
  p->MischerIntervall = 7;
  p->Mischer_dTEin_K = 20;
  p->Mischer_dTAus_K = 10;
  temperaturen[3] = 30.0;
  Sekunden(3);
  ASSERT_NE(p->Relais2_Funktion, 0);
  ASSERT_NE(p->Relais3_Funktion, 0);
  struct Puls {
    int32_t wert;
    uint16_t takt1, takt2;
  };
  auto puls = [&](int16_t funktion) {
    Puls a{};
    uint8_t prioritaet = 0;
    Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(env, static_cast<uint16_t>(funktion), 1, &prioritaet, &a.wert,
                                                    &a.takt1, &a.takt2);
    return a;
  };
  uint8_t status = 0;
  const int32_t abstand = 400 - Heizung_GetHeizkreisVorlauf(1, &status);
  ASSERT_GT(abstand, 0);
  const Puls auf = puls(p->Relais2_Funktion);
  EXPECT_EQ(auf.wert, 100);
  EXPECT_EQ(auf.takt1, 7);
  EXPECT_EQ(auf.takt2, 600 / abstand);
  EXPECT_EQ(puls(p->Relais3_Funktion).wert, 0);
  Setze("Heizung_Heizkreis1_Betriebsart", HK_MODUS_AUS);
  Sekunden(2);
  const Puls zu = puls(p->Relais3_Funktion);
  EXPECT_EQ(zu.wert, 100);
  EXPECT_EQ(zu.takt1, 7);
  EXPECT_EQ(zu.takt2, 0);
  EXPECT_EQ(puls(p->Relais2_Funktion).wert, 0);
}

// A record that lacks a function the circuit needs (from an older settings
// file) gets it back on its update: its number, the loading pump, each room
// thermostat, the dew point and the emergency off, under the circuit's number.
TEST_F(HeizkreisZyklus, TheUpdatePutsBackTheFunctionsAnOlderRecordLacks) {
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(3);
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Heizkreis_Type_Bit);
  p->Nr = 0;  // a record without its number takes its slot's
  p->Sensor1_Nr = 3;
  Sekunde();
  EXPECT_EQ(p->Nr, 3);
  int16_t* funktionen[] = {&p->Relais5_Funktion,
                           &p->Raumthermostat1_Relais1_Funktion,
                           &p->Raumthermostat2_Relais1_Funktion,
                           &p->Raumthermostat3_Relais1_Funktion,
                           &p->Raumthermostat4_Relais1_Funktion,
                           &p->Raumthermostat5_Relais1_Funktion,
                           &p->Kuehlung_Taupunkt_Relais1_Funktion,
                           &p->Kuehlung_Taupunkt_NotAus_Relais1_Funktion};
  const int ids[] = {44, 45, 46, 47, 48, 49, 51, 69};
  for (int16_t* f : funktionen) *f = 0;
  Sekunde();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(*funktionen[i], 3 << 8 | ids[i]) << ids[i];
}

// Each input is named on the update only while its option and mode use it,
// under its own id and the circuit's number (a sensor not chosen yet still
// gets its function).
TEST_F(HeizkreisZyklus, EachInputIsNamedOnlyWhileItsOptionAndModeUseIt) {
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  const HeizkreisTeilRam* live = Heizung_HeizkreisLive(1);
  Sekunde();
  const HeizkreisTeilA grund = *p;
  using Setze = void (*)(HeizkreisTeilA*);
  using Feld = uint16_t (*)(const HeizkreisTeilRam*);
  const struct {
    const char* was;
    Setze setze;
    Feld feld;
    uint8_t id;  // 0: none
  } zeilen[] = {
      {"backup heating by one sensor", [](HeizkreisTeilA* a) { a->Optionen1 |= Heizkreis_ONachheizung_Bit; },
       [](const HeizkreisTeilRam* l) { return l->Sensor4_Funktion; }, 53},
      {"backup heating by two sensors, the second",
       [](HeizkreisTeilA* a) {
         a->Optionen1 |= Heizkreis_ONachheizung_Bit;
         a->Nachheizung_Modus = 1;
       },
       [](const HeizkreisTeilRam* l) { return l->Sensor5_Funktion; }, 54},
      {"backup heating by one sensor, no second",
       [](HeizkreisTeilA* a) { a->Optionen1 |= Heizkreis_ONachheizung_Bit; },
       [](const HeizkreisTeilRam* l) { return l->Sensor5_Funktion; }, 0},
      {"backup heating with the pump, no sensor",
       [](HeizkreisTeilA* a) {
         a->Optionen1 |= Heizkreis_ONachheizung_Bit;
         a->Nachheizung_Modus = 2;
       },
       [](const HeizkreisTeilRam* l) { return l->Sensor4_Funktion; }, 0},
      {"no backup heating", [](HeizkreisTeilA* a) { a->Nachheizung_Modus = 1; },
       [](const HeizkreisTeilRam* l) { return l->Sensor4_Funktion; }, 0},
      {"energy saving", [](HeizkreisTeilA* a) { a->Optionen4 |= Heizkreis_OEnergiesparbetrieb_Bit; },
       [](const HeizkreisTeilRam* l) { return l->Energiesparbetrieb_Sensor1_Funktion; }, 61},
      {"no energy saving", [](HeizkreisTeilA*) {},
       [](const HeizkreisTeilRam* l) { return l->Energiesparbetrieb_Sensor1_Funktion; }, 0},
      {"surplus heat", [](HeizkreisTeilA* a) { a->Optionen3 |= Heizkreis_OUeberwaermeabfuhr_Bit; },
       [](const HeizkreisTeilRam* l) { return l->Ueberwaermeabfuhr_Sensor1_Funktion; }, 62},
      {"no surplus heat", [](HeizkreisTeilA*) {},
       [](const HeizkreisTeilRam* l) { return l->Ueberwaermeabfuhr_Sensor1_Funktion; }, 0},
      {"cooling by the external switch",
       [](HeizkreisTeilA* a) {
         a->System = 1;
         a->Kuehlung_Modus = 1;
       },
       [](const HeizkreisTeilRam* l) { return l->Kuehlung_ExtSchalter_Sensor1_Funktion; }, 63},
      {"cooling by the outdoor temperature",
       [](HeizkreisTeilA* a) {
         a->System = 2;
         a->Kuehlung_Modus = 0;
       },
       [](const HeizkreisTeilRam* l) { return l->Kuehlung_ExtSchalter_Sensor1_Funktion; }, 0},
      {"no cooling",
       [](HeizkreisTeilA* a) {
         a->System = 0;
         a->Kuehlung_Modus = 2;
       },
       [](const HeizkreisTeilRam* l) { return l->Kuehlung_ExtSchalter_Sensor1_Funktion; }, 0},
      {"dew-point switch",
       [](HeizkreisTeilA* a) {
         a->System = 2;
         a->Kuehlung_Taupunkt_Modus = 1;
       },
       [](const HeizkreisTeilRam* l) { return l->Kuehlung_Taupunkt_SensorSchalter1_Funktion; }, 64},
      {"dew point by humidity, no switch",
       [](HeizkreisTeilA* a) {
         a->System = 2;
         a->Kuehlung_Taupunkt_Modus = 2;
       },
       [](const HeizkreisTeilRam* l) { return l->Kuehlung_Taupunkt_SensorSchalter1_Funktion; }, 0},
      {"dew point by humidity",
       [](HeizkreisTeilA* a) {
         a->System = 1;
         a->Kuehlung_Taupunkt_Modus = 2;
       },
       [](const HeizkreisTeilRam* l) { return l->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_LuftfeuchtigkeitFunktion; },
       73},
      {"dew point by humidity, the humidity",
       [](HeizkreisTeilA* a) {
         a->System = 1;
         a->Kuehlung_Taupunkt_Modus = 2;
       },
       [](const HeizkreisTeilRam* l) { return l->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_Funktion; }, 73},
      {"dew point by humidity without cooling",
       [](HeizkreisTeilA* a) {
         a->System = 0;
         a->Kuehlung_Taupunkt_Modus = 2;
       },
       [](const HeizkreisTeilRam* l) { return l->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_Funktion; }, 0},
      {"remote adjuster",
       [](HeizkreisTeilA* a) {
         a->Optionen3 |= Heizkreis_OFernzugriff_Bit;
         a->Fernzugriff_Modus = 1;
       },
       [](const HeizkreisTeilRam* l) { return l->Fernzugriff_SensorFV_Funktion; }, 51},
      {"remote adjuster switched off", [](HeizkreisTeilA* a) { a->Fernzugriff_Modus = 1; },
       [](const HeizkreisTeilRam* l) { return l->Fernzugriff_SensorFV_Funktion; }, 0},
      {"remote adjuster of a room unit not chosen",
       [](HeizkreisTeilA* a) {
         a->Optionen3 |= Heizkreis_OFernzugriff_Bit;
         a->Fernzugriff_Modus = 0;
       },
       [](const HeizkreisTeilRam* l) { return l->Fernzugriff_SensorFV_Funktion; }, 51},
      {"mode switch of a room unit not chosen",
       [](HeizkreisTeilA* a) {
         a->Optionen3 |= Heizkreis_OFernzugriff_Bit;
         a->Fernzugriff_Modus = 0;
       },
       [](const HeizkreisTeilRam* l) { return l->Fernzugriff_SensorBAS_Funktion; }, 0},
      {"remote adjuster by remote access",
       [](HeizkreisTeilA* a) {
         a->Optionen3 |= Heizkreis_OFernzugriff_Bit;
         a->Fernzugriff_Modus = 2;
       },
       [](const HeizkreisTeilRam* l) { return l->Fernzugriff_SensorFV_Funktion; }, 51},
      {"room thermostat 5 by its sensor", [](HeizkreisTeilA* a) { a->Raumthermostat5_Optionen = 0x01; },
       [](const HeizkreisTeilRam* l) { return l->Raumthermostat5_Sensor1_Funktion; }, 60},
      {"room thermostat 5 by its switch, no sensor", [](HeizkreisTeilA* a) { a->Raumthermostat5_Optionen = 0x05; },
       [](const HeizkreisTeilRam* l) { return l->Raumthermostat5_Sensor1_Funktion; }, 0},
      {"room thermostat 5 by its switch", [](HeizkreisTeilA* a) { a->Raumthermostat5_Optionen = 0x05; },
       [](const HeizkreisTeilRam* l) { return l->Raumthermostat5_SensorSchalter1_Funktion; }, 60},
      {"room thermostat 2 by its sensor", [](HeizkreisTeilA* a) { a->Raumthermostat2_Optionen = 0x01; },
       [](const HeizkreisTeilRam* l) { return l->Raumthermostat2_Sensor1_Funktion; }, 57},
      {"room thermostat 5 not in use", [](HeizkreisTeilA* a) { a->Raumthermostat5_Optionen = 0x04; },
       [](const HeizkreisTeilRam* l) { return l->Raumthermostat5_SensorSchalter1_Funktion; }, 0},
  };
  for (const auto& z : zeilen) {
    SCOPED_TRACE(z.was);
    *p = grund;
    z.setze(p);
    Sekunde();
    EXPECT_EQ(z.feld(live), z.id != 0 ? Tcc_ErzeugeEingangsFunktion(z.id, 1) : 0);
  }
  *p = grund;
}

// Each relay keeps its actuator only while its function is in use; one no
// longer used is given back on the update.
TEST_F(HeizkreisZyklus, EachRelayKeepsItsActuatorOnlyWhileItsFunctionIsUsed) {
  Umgebung* env = Regelung_GetUmgebung();
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  Sekunde();
  const HeizkreisTeilA grund = *p;
  using Setze = void (*)(HeizkreisTeilA*);
  using Relais = uint16_t* (*)(HeizkreisTeilA*);
  using Funktion = int16_t (*)(const HeizkreisTeilA*);
  const auto nh = [](HeizkreisTeilA* a) { a->Optionen1 |= Heizkreis_ONachheizung_Bit; };
  const auto nichts = [](HeizkreisTeilA*) {};
  const Relais ladepumpe = [](HeizkreisTeilA* a) { return &a->Relais5_Nr; };
  const Funktion ladepumpeF = [](const HeizkreisTeilA* a) { return a->Relais5_Funktion; };
  const Relais brenner = [](HeizkreisTeilA* a) { return &a->Relais6_Nr; };
  const Funktion brennerF = [](const HeizkreisTeilA* a) { return a->Relais6_Funktion; };
  const Relais kuehlung = [](HeizkreisTeilA* a) { return &a->Kuehlung_Relais1_Nr; };
  const Funktion kuehlungF = [](const HeizkreisTeilA* a) { return a->Kuehlung_Relais1_Funktion; };
  const Relais taupunkt = [](HeizkreisTeilA* a) { return &a->Kuehlung_Taupunkt_Relais1_Nr; };
  const Funktion taupunktF = [](const HeizkreisTeilA* a) { return a->Kuehlung_Taupunkt_Relais1_Funktion; };
  const Relais notAus = [](HeizkreisTeilA* a) { return &a->Kuehlung_Taupunkt_NotAus_Relais1_Nr; };
  const Funktion notAusF = [](const HeizkreisTeilA* a) { return a->Kuehlung_Taupunkt_NotAus_Relais1_Funktion; };
  const Relais raum3 = [](HeizkreisTeilA* a) { return &a->Raumthermostat3_Relais1_Nr; };
  const Funktion raum3F = [](const HeizkreisTeilA* a) { return a->Raumthermostat3_Relais1_Funktion; };
  const Relais raum5 = [](HeizkreisTeilA* a) { return &a->Raumthermostat5_Relais1_Nr; };
  const Funktion raum5F = [](const HeizkreisTeilA* a) { return a->Raumthermostat5_Relais1_Funktion; };
  const struct {
    const char* was;
    Setze setze;
    Relais relais;
    Funktion funktion;
    bool behalten;
  } zeilen[] = {
      {"loading pump with the backup heating", nh, ladepumpe, ladepumpeF, true},
      {"loading pump without it", nichts, ladepumpe, ladepumpeF, false},
      {"burner with the backup heating", nh, brenner, brennerF, true},
      {"burner without it", nichts, brenner, brennerF, false},
      {"cooling relay of a circuit that cools", [](HeizkreisTeilA* a) { a->System = 1; }, kuehlung, kuehlungF, true},
      {"cooling relay of a circuit that heats", nichts, kuehlung, kuehlungF, false},
      {"dew-point relay by its switch",
       [](HeizkreisTeilA* a) {
         a->System = 2;
         a->Kuehlung_Taupunkt_Modus = 1;
       },
       taupunkt, taupunktF, true},
      {"dew-point relay by the humidity",
       [](HeizkreisTeilA* a) {
         a->System = 2;
         a->Kuehlung_Taupunkt_Modus = 2;
       },
       taupunkt, taupunktF, false},
      {"dew-point relay without cooling", [](HeizkreisTeilA* a) { a->Kuehlung_Taupunkt_Modus = 1; }, taupunkt,
       taupunktF, false},
      {"emergency-off relay",
       [](HeizkreisTeilA* a) {
         a->System = 1;
         a->Kuehlung_Taupunkt_Modus = 2;
         a->Optionen3 |= Heizkreis_Kuehlung_Taupunkt_ONotAus_Bit;
       },
       notAus, notAusF, true},
      {"emergency-off relay without its option",
       [](HeizkreisTeilA* a) {
         a->System = 1;
         a->Kuehlung_Taupunkt_Modus = 2;
       },
       notAus, notAusF, false},
      {"emergency-off relay by the dew-point switch",
       [](HeizkreisTeilA* a) {
         a->System = 1;
         a->Kuehlung_Taupunkt_Modus = 1;
         a->Optionen3 |= Heizkreis_Kuehlung_Taupunkt_ONotAus_Bit;
       },
       notAus, notAusF, false},
      {"emergency-off relay without cooling",
       [](HeizkreisTeilA* a) {
         a->Kuehlung_Taupunkt_Modus = 2;
         a->Optionen3 |= Heizkreis_Kuehlung_Taupunkt_ONotAus_Bit;
       },
       notAus, notAusF, false},
      {"room thermostat 3 in use", [](HeizkreisTeilA* a) { a->Raumthermostat3_Optionen = 0x01; }, raum3, raum3F, true},
      {"room thermostat 5 in use", [](HeizkreisTeilA* a) { a->Raumthermostat5_Optionen = 0x01; }, raum5, raum5F, true},
      {"room thermostat 5 not in use", nichts, raum5, raum5F, false},
  };
  for (const auto& z : zeilen) {
    SCOPED_TRACE(z.was);
    *p = grund;
    z.setze(p);
    ASSERT_NE(z.funktion(p), 0);
    *z.relais(p) = static_cast<uint16_t>(Aktor_AssignRelais(env, static_cast<uint16_t>(z.funktion(p)), 0));
    ASSERT_NE(*z.relais(p), 0);
    Sekunde();
    EXPECT_EQ(*z.relais(p) != 0, z.behalten);
  }
  *p = grund;
}

// A circuit still new (not confirmed) is registered but not processed.
TEST_F(HeizkreisZyklus, ANewCircuitIsNotProcessedUntilConfirmed) {
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Heizkreis_NeueFunktion_Bit);
  Sekunden(3);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Status"), 0);
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 & ~Heizkreis_NeueFunktion_Bit);
  Sekunden(3);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Status"), 10);
}

// Holiday chosen without holiday days keeps the circuit's mode while the
// days are asked.
TEST_F(HeizkreisZyklus, HolidayWithoutDaysHoldsTheModeForTheDaysEdit) {
  const struct {
    int32_t tage, modus, offen;
  } faelle[] = {{0, 4, 1}, {0, 0, 0}, {2, 4, 0}};
  for (const auto& f : faelle) {
    Heizung_SetUrlaubEingabeOffen(0);
    Setze("Urlaubsfunktion_Tage", f.tage);
    Heizung_OnBetriebsartChange(1, f.modus);
    EXPECT_EQ(Heizung_IsUrlaubEingabeOffen(), f.offen) << f.tage << " " << f.modus;
  }
}

// Each room thermostat reads its own week timer, with its timer option;
// without it, it reads no timer.
TEST_F(HeizkreisZyklus, EachRoomThermostatReadsItsOwnTimer) {
  Umgebung* env = Regelung_GetUmgebung();
  Sekunde();
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  uint8_t* optionen[] = {&p->Raumthermostat1_Optionen, &p->Raumthermostat2_Optionen, &p->Raumthermostat3_Optionen,
                         &p->Raumthermostat4_Optionen, &p->Raumthermostat5_Optionen};
  int8_t* uhren[] = {&p->Raumthermostat1_SchaltuhrNr, &p->Raumthermostat2_SchaltuhrNr,
                     &p->Raumthermostat3_SchaltuhrNr, &p->Raumthermostat4_SchaltuhrNr,
                     &p->Raumthermostat5_SchaltuhrNr};
  const int8_t uhr = static_cast<int8_t>(Wsu_Allocate(0));
  ASSERT_NE(uhr, 0);
  const uint8_t status = Wsu_GetStatus(env, 1, uhr);
  ASSERT_NE(status, 6);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    *optionen[i] = static_cast<uint8_t>(*optionen[i] | 0x02);
    *uhren[i] = uhr;
    HeizkreisParameter r{};
    Tcc_LadeParameter(env, &k, &r);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(r.raumUhr[j], j == i ? status : 6) << j;
    *optionen[i] = static_cast<uint8_t>(*optionen[i] & ~0x02);
    // Its timer option off, the thermostat ignores the timer still in its slot.
    Tcc_LadeParameter(env, &k, &r);
    EXPECT_EQ(r.raumUhr[i], 6);
    *uhren[i] = 0;
  }
  Wsu_Free(uhr);
}

// The circuit's update keeps its own week timer and each room thermostat's,
// to the last: eleven aging passes with an update between them free none.
// The first timer number is kept like any other, held by the circuit or by
// the last room thermostat.
TEST_F(HeizkreisZyklus, TheUpdateKeepsEachWeekTimerOfTheCircuit) {
  Umgebung* env = Regelung_GetUmgebung();
  Sekunde();
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  const std::array<int8_t*, 6> uhren = WochenuhrenDesKreises(p);
  for (int8_t* uhr : uhren) {
    if (*uhr != 0) Wsu_Free(*uhr);
    *uhr = 0;
  }
  for (const bool umgekehrt : {false, true}) {
    SCOPED_TRACE(umgekehrt);
    for (int i = 0; i < 6; ++i) {
      int8_t* uhr = uhren[umgekehrt ? 5 - i : i];
      *uhr = static_cast<int8_t>(Wsu_Allocate(0));
      ASSERT_NE(*uhr, 0);
    }
    ASSERT_EQ(*uhren[umgekehrt ? 5 : 0], 1);
    for (int pass = 1; pass <= 11; ++pass) {
      Tcc_AktualisiereBloecke(env, HEIZKREIS_GRUPPE, 0, 1);
      Wsu_Age();
    }
    for (int i = 0; i < 6; ++i)
      EXPECT_NE(Wsu_Get(*uhren[i])->programm->Zuteilung & Wsu_Belegt_Bit, 0) << i;
    for (int8_t* uhr : uhren) {
      Wsu_Free(*uhr);
      *uhr = 0;
    }
  }
}

// By remote access the adjuster is read from the circuit's own virtual
// input, 58 + its number.
TEST_F(HeizkreisZyklus, RemoteAccessReadsTheAdjusterFromTheCircuitsVirtualInput) {
  Umgebung* env = Regelung_GetUmgebung();
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  Sekunde();
  const HeizkreisTeilA grund = *p;
  p->Optionen3 = static_cast<uint8_t>(p->Optionen3 | Heizkreis_OFernzugriff_Bit);
  p->Fernzugriff_Modus = 2;
  Sekunde();
  uint8_t eingang = 0;
  uint16_t maske = 0;
  ASSERT_NE(Tcc_GetEingangByFunktion(env, Heizung_HeizkreisLive(1)->Fernzugriff_SensorFV_Funktion, &eingang, &maske),
            0);
  EXPECT_EQ(eingang, 59);
  *p = grund;
}

// The remote adjuster and the operating-mode switch take part while their
// input is named, and not without remote access.
TEST_F(HeizkreisZyklus, TheRemoteInputsSwitchOnTheAdjusterAndTheModeSwitch) {
  HeizkreisTeilA* p = SchalterAufS6(1450000);
  Umgebung* env = Regelung_GetUmgebung();
  for (const bool fern : {true, false}) {
    SCOPED_TRACE(fern);
    if (!fern) p->Optionen3 = static_cast<uint8_t>(p->Optionen3 & ~Heizkreis_OFernzugriff_Bit);
    Sekunde();
    BlockKontext k{};
    ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
    HeizkreisParameter r{};
    Tcc_LadeParameter(env, &k, &r);
    // Each under its own function, apart from every other input of the
    // circuit (the dew-point switch's included).
    EXPECT_EQ(r.fFernversteller, fern ? Tcc_ErzeugeEingangsFunktion(51, 1) : 0);
    EXPECT_EQ(r.fBas, fern ? Tcc_ErzeugeEingangsFunktion(52, 1) : 0);
    EXPECT_EQ(r.fernverstellerAn, fern ? 1 : 0);
    EXPECT_EQ(r.basAn, fern ? 1 : 0);
  }
}

// The operating-mode switch on S6 at "Sommer" replaces the mode it finds and
// stores it, except a holiday with days, which it leaves running.
TEST_F(HeizkreisZyklus, TheModeSwitchReplacesEveryModeButAHoliday) {
  SchalterAufS6(1450000);
  const struct {
    int32_t tage, modus, grund, gespeichert;
  } faelle[] = {{3, 4, 13, 4}, {0, 0, 10, 3}, {0, 2, 10, 3}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.modus);
    Setze("Urlaubsfunktion_Tage", f.tage);
    Setze("Heizung_Heizkreis1_Betriebsart", f.modus);
    Sekunden(3);
    EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), f.grund);
    EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsart"), f.gespeichert);
    EXPECT_EQ(Lies("Heizung_Heizkreis1_BetriebsartenschalterBetriebsart"), HK_MODUS_SOMMER);
    EXPECT_NE(Heizung_HeizkreisLive(1)->Zustand & Heizkreis_BetriebsartenschalterAktiv_Bit, 0);
  }
  // The screed drying keeps its own mode.
  Setze("Heizung_Estrichtrocknung_Aktiviert", 1);
  Setze("Heizung_Estrichtrocknung_HeizkreisMaske", 1);
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), 16);
  Setze("Heizung_Estrichtrocknung_Aktiviert", 0);
  // An open switch is no switch: the stored mode runs.
  Setze("Heizung_Heizkreis1_Betriebsart", 0);
  milliohm[6] = 100000000;
  Sekunden(3);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), 14);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_BetriebsartenschalterBetriebsart"), HK_MODUS_AUTO);
  EXPECT_EQ(Heizung_HeizkreisLive(1)->Zustand & Heizkreis_BetriebsartenschalterAktiv_Bit, 0);
  // Each other position of the switch runs and stores its own mode.
  const struct {
    int milliohm;
    int32_t modus, grund;
  } stellungen[] = {{2050000, HK_MODUS_AUS, 12}, {870000, HK_MODUS_NACHT, 13}, {286000, HK_MODUS_AUTO, 14}};
  Setze("Heizung_Heizkreis1_Betriebsart", HK_MODUS_TAG);
  for (const auto& s : stellungen) {
    SCOPED_TRACE(s.milliohm);
    milliohm[6] = s.milliohm;
    Sekunden(3);
    EXPECT_EQ(Lies("Heizung_Heizkreis1_BetriebsartenschalterBetriebsart"), s.modus);
    EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), s.grund);
    EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsart"), s.modus);
  }
}

// The switch itself gives only five positions, but a bus peer may hold the
// measurement off and write the switch's mode: "Tag" and "Urlaub" then
// reach the circuit as well.
TEST_F(HeizkreisZyklus, AModeSwitchValueWrittenOverTheBusRunsItsMode) {
  SchalterAufS6(286000);  // "Auto"
  Sekunden(2);
  ASSERT_EQ(Lies("Heizung_Heizkreis1_BetriebsartenschalterBetriebsart"), HK_MODUS_AUTO);
  // The holiday runs as the night with days, as the day without.
  const struct {
    int32_t wert, tage, modus, grund;
  } faelle[] = {{4, 0, HK_MODUS_TAG, 14}, {7, 3, HK_MODUS_URLAUB, 13}, {7, 0, HK_MODUS_URLAUB, 14}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.wert << " " << f.tage);
    Setze("Urlaubsfunktion_Tage", f.tage);
    Setze("Heizung_Heizkreis1_Betriebsart", HK_MODUS_AUTO);
    Regelung_SetMessungPause(0);
    Setze("SensorBetriebsartenschalter_Regler_S6_Betriebsart", f.wert);
    Sekunden(2);
    EXPECT_EQ(Lies("Heizung_Heizkreis1_BetriebsartenschalterBetriebsart"), f.modus);
    EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsart"), f.modus);
    EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), f.grund);
    EXPECT_NE(Heizung_HeizkreisLive(1)->Zustand & Heizkreis_BetriebsartenschalterAktiv_Bit, 0);
    Regelung_SetMessungPause(1);
    Sekunden(2);
  }
}

TEST_F(HeizkreisZyklus, HolidayDaysStartTheHolidayOnlyWithItsOption) {
  Setze("Urlaubsfunktion_Tage", 3);
  Setze("Heizung_Heizkreis1_Betriebsart", 0);
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsart"), 0);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  p->Optionen4 = static_cast<uint8_t>(p->Optionen4 | Heizkreis_OUrlaub_Bit);
  Sekunden(2);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsart"), 4);
}

TEST_F(HeizkreisZyklus, TheOutdoorAverageRunsInWindowsOfFiveMinutesUnlessSwitchedOff) {
  // The circuit's instance data outlive a test: the average starts afresh,
  // as in a circuit just created.
  std::fill_n(Heizung_GetHeizkreis(1)->daten, HEIZKREIS_DATEN, uint8_t{0});
  Setze("Systemdatum", 300 * 7 + 10);  // window 7 of five minutes, 3 of ten
  Sekunden(2);
  const auto* z = reinterpret_cast<const HeizkreisZustand*>(Heizung_GetHeizkreis(1)->daten);
  const uint32_t jetzt = Regelung_GetUmgebung()->systemdatum;
  EXPECT_EQ(z->mittelStatus, 10);
  EXPECT_EQ(jetzt / 300, 7u);
  EXPECT_EQ(z->mittelIndex, 7u);
  EXPECT_EQ(z->mittel, 50);
  // A warmer reading shows at the end of the window, 300 s after its start,
  // and not a second before or after.
  temperaturen[4] = 9.0;
  for (int32_t datum : {300 * 8 - 2, 300 * 8 - 1}) {
    Setze("Systemdatum", datum);
    Sekunde();
    EXPECT_EQ(z->mittel, 50) << Regelung_GetUmgebung()->systemdatum;
  }
  Setze("Systemdatum", 300 * 8);
  Sekunde();
  const int16_t fensterMittel = z->mittel;
  EXPECT_GT(fensterMittel, 50) << Regelung_GetUmgebung()->systemdatum;
  EXPECT_LT(fensterMittel, 90);
  Setze("Systemdatum", 300 * 8 + 1);
  Sekunde();
  EXPECT_EQ(z->mittel, fensterMittel);
  // Switched off: the reading as it is.
  Setze("EntwicklerModus_MittelwertbildungAus", 1);
  temperaturen[4] = 7.0;
  Sekunden(2);
  EXPECT_EQ(z->mittelStatus, 6);
  EXPECT_EQ(z->mittel, 70);
}

// The room settings as the circuit loads them: all five room sensors count,
// and their mean deviation weighs three times, scaled by the factor on the
// curve with room influence.
TEST_F(HeizkreisZyklus, RoomInfluenceCountsFiveRoomsThreeTimesTheirMeanDeviation) {
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  // Five rooms on S5 at 20.0: four ask 21.0, the fifth 26.0, a mean of 2.0 K.
#define RAUM(k, soll)                                                                              \
  p->Raumthermostat##k##_Optionen = static_cast<uint8_t>(p->Raumthermostat##k##_Optionen | 0x01); \
  p->Raumthermostat##k##_Aktiviert = 1;                                                            \
  p->Raumthermostat##k##_Sensor1_Nr = 5;                                                           \
  p->Raumthermostat##k##_TRaum_C = soll;
  RAUM(1, 210) RAUM(2, 210) RAUM(3, 210) RAUM(4, 210) RAUM(5, 260)
#undef RAUM
  temperaturen[5] = 20.0;
  p->Heizsystem_Raumeinfluss_Abweichung = 2;
  p->Heizsystem_Raumeinfluss_Faktor = 10;  // 1.0
  Regelung_Initialize();
  Regelung_SetAnlaufZyklen(0);
  const auto* z = reinterpret_cast<const HeizkreisZustand*>(Heizung_GetHeizkreis(1)->daten);
  const struct {
    int8_t heizsystem;
    int einfluss;
  } faelle[] = {{5, 60}, {4, 60}};  // curve with room influence; room alone
  for (const auto& f : faelle) {
    p->Heizsystem = f.heizsystem;
    Sekunden(3);
    SCOPED_TRACE(int{f.heizsystem});
    EXPECT_EQ(z->raumAbweichung, 20);
    EXPECT_EQ(z->raumEinfluss, f.einfluss);
  }
  // The first and the last room, below their set points, ask for heat: their
  // relays are requested on.
  Umgebung* env = Regelung_GetUmgebung();
  for (uint16_t* nr : {&p->Relais2_Nr, &p->Relais3_Nr}) {
    Aktor_Release(env, *nr);
    *nr = 0;
  }
  Sekunde();
  for (const auto& [funktion, nr] : {std::pair{&p->Raumthermostat1_Relais1_Funktion, &p->Raumthermostat1_Relais1_Nr},
                                     std::pair{&p->Raumthermostat5_Relais1_Funktion, &p->Raumthermostat5_Relais1_Nr}}) {
    *nr = static_cast<uint16_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(*funktion), 0, 0));
    ASSERT_NE(regelungtest::AktorA(*nr)->RelaisNr, 0);
  }
  Regelung_Initialize();
  Regelung_SetAnlaufZyklen(0);
  Sekunden(3);
  for (const int16_t funktion : {p->Raumthermostat1_Relais1_Funktion, p->Raumthermostat5_Relais1_Funktion}) {
    uint8_t prioritaet = 0;
    int32_t wert = 0;
    EXPECT_NE(Tcc_GetEingangsWertByAktorFunktion(env, static_cast<uint16_t>(funktion), 1, &prioritaet, &wert), 0);
    EXPECT_EQ(wert, 100) << funktion;
  }
}

// Frost protection on the flow keeps the circuit running for its run time in
// minutes after the flow has warmed again.
TEST_F(HeizkreisZyklus, FlowFrostRunsItsRunTimeInMinutes) {
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  p->Optionen2 = static_cast<uint8_t>(p->Optionen2 | Heizkreis_OFrostschutz_Bit);
  p->TFrostschutzVorlauf_C = 50;
  p->Frostschutz_dtLaufzeit = 1;
  const auto* z = reinterpret_cast<const HeizkreisZustand*>(Heizung_GetHeizkreis(1)->daten);
  temperaturen[3] = 3.0;
  Sekunden(2);
  ASSERT_EQ(z->frostAktiv, 1);
  temperaturen[3] = 40.0;
  Sekunden(50);
  EXPECT_EQ(z->frostAktiv, 1);
  Sekunden(15);
  EXPECT_EQ(z->frostAktiv, 0);
}

// The backup heating with its sensor on S5 and set point 40.0 C, its burner
// on heat request 1 (virtual relay 40) and its loading pump on a relay: the
// temperature it asks of the request weighs 75 while the burner runs and 85
// while it is off; the loading pump runs one cycle past the burner.
TEST_F(HeizkreisZyklus, TheBackupHeatingWeighsItsRequestAndRunsItsLoadingPumpOn) {
  Umgebung* env = Regelung_GetUmgebung();
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  heizungtest::NachheizungMitAnforderung1(p);
  p->Nachheizung_Modus = 0;
  p->Nachheizung_dTEin_K = 0;
  p->Nachheizung_dTAus_K = 100;
  p->Sensor4_Nr = 5;
  temperaturen[5] = 30.0;
  Sekunde();
  for (uint16_t* nr : {&p->Relais2_Nr, &p->Relais3_Nr}) {
    Aktor_Release(env, *nr);
    *nr = 0;
  }
  p->Relais5_Nr = static_cast<uint16_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(p->Relais5_Funktion), 0, 0));
  p->Relais6_Nr = static_cast<uint16_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(p->Relais6_Funktion), 0, 0));
  ASSERT_NE(regelungtest::AktorA(p->Relais5_Nr)->RelaisNr, 0);
  ASSERT_NE(p->Relais6_Nr, 0);
  regelungtest::AktorA(p->Relais6_Nr)->RelaisNr = 40;
  Regelung_Initialize();
  Regelung_SetAnlaufZyklen(0);
  Sekunden(3);
  const HeizkreisTeilRam* live = Heizung_HeizkreisLive(1);
  ASSERT_NE(live->Relais6_TemperaturAktorFunktion, 0);
  auto anfrage = [&](int16_t funktion) {
    uint8_t prioritaet = 0;
    int32_t wert = 0;
    EXPECT_NE(Tcc_GetEingangsWertByAktorFunktion(env, static_cast<uint16_t>(funktion), 1, &prioritaet, &wert), 0);
    return std::pair{int{prioritaet}, wert};
  };
  // Each switch-on of the burner counts one burner start.
  const HeizkreisTeilB* b = Heizkreis_TeilB(Heizung_GetHeizkreisNode(1));
  ASSERT_NE(b, nullptr);
  const uint32_t starts = b->Brennerstarts;
  const struct {
    double t;
    int prioritaet, temperatur, pumpe;
    uint32_t starts;
  } schritte[] = {{30.0, 75, 400 + 100, 100, 0}, {55.0, 85, -9999, 100, 0}, {55.0, 85, -9999, 0, 0},
                  {30.0, 75, 400 + 100, 100, 1}, {30.0, 75, 400 + 100, 100, 1}};
  int vorigePrioritaet = 75;
  for (const auto& s : schritte) {
    temperaturen[5] = s.t;
    Sekunde();
    SCOPED_TRACE(s.t);
    EXPECT_EQ(anfrage(live->Relais6_TemperaturAktorFunktion), std::pair(s.prioritaet, s.temperatur));
    EXPECT_EQ(anfrage(p->Relais6_Funktion).second, s.prioritaet == 75 ? 100 : 0);
    // The heat request sees the temperature asked while the burner runs, in
    // its next cycle.
    const HeizungRelaisAnforderungTeilRam* anforderung =
        HeizungRelaisAnforderung_TeilRam(Heizung_GetRelaisFunktion(1)->anforderung);
    EXPECT_EQ(anforderung->Status, vorigePrioritaet == 75 ? 10 : 9);
    // It asks the set point of the backup heating and its own 5.0 K more.
    EXPECT_EQ(anforderung->Status_SollTemperatur_C, vorigePrioritaet == 75 ? 550 : 9999);
    vorigePrioritaet = s.prioritaet;
    EXPECT_EQ(anfrage(p->Relais5_Funktion).second, s.pumpe);
    EXPECT_EQ(b->Brennerstarts - starts, s.starts);
  }
  // The running backup heating is listed among the heat request's sources.
  const HeizungQuelle* quelle = Heizung_GetAnforderungQuelle(1, 1);
  ASSERT_NE(quelle, nullptr);
  EXPECT_EQ(quelle->GruppeObjektName >> 16, static_cast<uint32_t>(HEIZKREIS_GRUPPE));
  EXPECT_EQ(quelle->AktorFunktion, p->Relais6_Funktion);
  EXPECT_EQ(quelle->Zustaende & 0x01, 1);
}

TEST_F(HeizkreisZyklus, FahrenheitSetPointReachesCelsiusToTheTenth) {
  // Constant 104.9 F (40.5 C): the Celsius value is not rounded to half a kelvin.
  Setze("TemperatureHysteresisSelector", 1);
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  p->TVorlaufVorgabe_F = 1049;
  p->TVorlaufMin_F = 680;
  p->TVorlaufMax_F = 1400;
  Sekunden(3);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_TVorlaufSoll_F"), 1049);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_TVorlaufSoll_C"), 405);
}

}  // namespace
