// Heat meters: registration and sorted list, volume, energy and power from a
// fixed flow or a flow sensor, the counters' carries and calendar rollovers,
// the pulse counter and the transfers of totals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "Menu_Tables.h"
#include "Persistents_Settings.h"
#include "Tvm_Calendar.h"
#include "Values_Callbacks.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Dialoge.h"
#include "regelung/RegelungTestUmgebung.h"
#include "wmz/Wmz.h"
#include "wmz/Wmz_Medien.h"

namespace {

constexpr uint32_t kTag = 86400;

ValueId Id(const std::string& name) { return Values_FindIdByName(name.c_str()); }

struct WmzTest : regelungtest::Fixture {
  void SetUp() override {
    Fixture::SetUp();
    Wmz_Reset();
    for (int n = 1; n <= WMZ_ANZAHL; ++n) {
      WmzTeilA* p = A(n);
      p->Type = 0;
      p->Nr = 0;
    }
    NeueUmgebung();
    Temperatur(1, 600);
    Temperatur(2, 400);
    env->systemdatum = Time_MakeSeconds(2026, 3, 4, 12, 0, 0);
  }

  // The environment as a reconfiguration leaves it before the heat meters
  // register: two temperature inputs, a switch, a flow input and a relay.
  void NeueUmgebung() {
    const uint32_t datum = env->systemdatum;
    Tcc_InitialisiereUmgebung(env, 0);
    Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
    Tcc_SetBenutzerDaten(env, &zustand);
    env->systemdatum = datum;
    Tcc_DefiniereEingang(env, 1, 1, SENSOR_FAEHIGKEIT_TEMPERATUR);
    Tcc_DefiniereEingang(env, 2, 1, SENSOR_FAEHIGKEIT_TEMPERATUR);
    Tcc_DefiniereEingang(env, 3, 1, SENSOR_FAEHIGKEIT_SCHALTER);
    Tcc_DefiniereEingang(env, 13, 1, SENSOR_FAEHIGKEIT_VOLUMENSTROM);
    Tcc_DefiniereRelais(env, 1, 1);
  }

  void Registriere() {
    NeueUmgebung();
    Wmz_RegisterTypes(env);
  }

  static WmzTeilA* A(int n) { return Wmz_TeilA(Wmz_DescriptorOf(n)); }
  static WmzTeilB* B(int n) { return Wmz_TeilB(Wmz_DescriptorOf(n)); }
  static WmzTeilRam* Live(int n) { return Wmz_TeilRam(Wmz_DescriptorOf(n)); }

  static void Temperatur(int eingang, int16_t zehntel, int8_t status = 7) {
    SensorTeilRam* s = Sensor_TeilRam(Sensor_GetRecord(eingang));
    s->Wert_C = zehntel;
    s->Status = status;
  }

  static void Durchfluss(uint32_t total, uint32_t lph, int8_t status = 7, int eingang = 13) {
    const SensorVolumenstromRecord* r = SensorVolumenstrom_GetRecord(eingang);
    SensorVolumenstrom_TeilB(r)->TotalWertInternal_L = total;
    SensorVolumenstrom_TeilRam(r)->Wert_LpH = lph;
    SensorVolumenstrom_TeilRam(r)->Status = status;
  }

  // Meter n of a class with instance nr, confirmed.
  static void Zaehler(int n, int klasse, int nr) {
    WmzTeilA* p = A(n);
    p->Type = static_cast<int8_t>(klasse);
    p->Nr = static_cast<int8_t>(nr);
    p->Aktiviert_Modus = 1;
  }

  // A heat meter on S1/S2 with the fixed flow of 3.0 l/min behind relay 1.
  void FesterDurchfluss() {
    Zaehler(1, 1, 1);
    A(1)->Sensor1_Nr = 1;
    A(1)->Sensor2_Nr = 2;
    A(1)->Bezugsrelais1_Nr = 1;
    Registriere();
  }

  // The same meter counting on the flow sensor at input 13 instead.
  void DurchflussSensor() {
    FesterDurchfluss();
    A(1)->Sensor3_Nr = 13;
    A(1)->Optionen |= Wmz_OVolumenstromSensor_Bit;
    Registriere();  // again: the flow sensor is bound by the update
  }

  // One control cycle of group 7, one second later.
  void Zyklus() {
    Tcc_VerarbeiteBloecke(env, WMZ_GRUPPE, 0, 0);
    env->systemdatum += 1;
  }
};

TEST_F(WmzTest, FixedFlowAtFullRelayCountsALitreEveryTwentySecondsWithSteadyPower) {
  FesterDurchfluss();
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  // 20 K with water at 60/40 degrees: 1.1407 Wh per litre and kelvin, 180 l/h.
  const double c = Wmz_GetWaermekapazitaet(60, 40, 0, 40);
  const uint32_t leistung = static_cast<uint32_t>(20 * c * 180);
  EXPECT_EQ(leistung, 4106u);
  for (int s = 1; s <= 60; ++s) {
    Zyklus();
    EXPECT_EQ(B(1)->Volumen_L, static_cast<uint32_t>(s / 20)) << "second " << s;
    // The power follows the flow in every cycle, also those without a whole litre.
    ASSERT_EQ(Live(1)->Leistung_W, leistung) << "second " << s;
  }
  EXPECT_EQ(B(1)->Wert_Wh, static_cast<uint32_t>(3 * 20 * c));
  EXPECT_EQ(B(1)->WertHeute_Wh, B(1)->Wert_Wh);
  EXPECT_EQ(B(1)->VolumenJahr_L, 3u);
  // The relay stops: no flow, no power, nothing more counted.
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_AUS);
  Zyklus();
  EXPECT_EQ(Live(1)->Leistung_W, 0u);
  EXPECT_EQ(B(1)->Volumen_L, 3u);
}

// A meter still new (not confirmed) is not processed; a slot's data taken
// over by the other class start from zero.
// A temperature chosen on an input that measures none is not bound there:
// the input keeps only its own function, the choice stays for later.
TEST_F(WmzTest, ATemperatureOnAnInputWithoutTemperaturesIsNotBound) {
  Zaehler(1, WMZ_KLASSE_WMZ, 1);
  A(1)->Sensor1_Nr = 3;  // the switch input
  A(1)->Sensor2_Nr = 2;
  Registriere();
  EXPECT_EQ(A(1)->Sensor1_Nr, 3);
  uint16_t funktion = 0;
  uint16_t maske = 0;
  EXPECT_EQ(Tcc_GetEingangsFunktion(env, 3, &funktion, &maske, 0), 0);
  EXPECT_EQ(Tcc_GetEingangsFunktion(env, 2, &funktion, &maske, 0), 1);
  EXPECT_EQ(maske, SENSOR_FAEHIGKEIT_TEMPERATUR);
  EXPECT_EQ(funktion, Live(1)->Sensor2_Funktion);
}

// Each input a meter uses carries the meter's own function for it, with the
// meter's number: flow side, return side, flow sensor, pulse input. The last
// input of the range binds like any other.
TEST_F(WmzTest, EachBoundInputCarriesItsOwnFunctionOfTheMeter) {
  Zaehler(1, WMZ_KLASSE_WMZ, 1);
  A(1)->Sensor1_Nr = 1;
  A(1)->Sensor2_Nr = TCC_MAX_EINGAENGE;
  A(1)->Sensor3_Nr = 13;
  A(1)->Optionen |= Wmz_OVolumenstromSensor_Bit;
  Zaehler(2, WMZ_KLASSE_IMPULSZAEHLER, 1);
  A(2)->Impulszaehler_Sensor1_Nr = 14;
  NeueUmgebung();
  Tcc_DefiniereEingang(env, TCC_MAX_EINGAENGE, 1, SENSOR_FAEHIGKEIT_TEMPERATUR);
  Tcc_DefiniereEingang(env, 14, 1, SENSOR_FAEHIGKEIT_VOLUMENSTROM);
  Wmz_RegisterTypes(env);
  BlockKontext wmz{}, impuls{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, WMZ_GRUPPE, 1, &wmz), 0);
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, WMZ_GRUPPE, 2, &impuls), 0);
  const struct {
    int eingang;
    uint8_t id, nr;
  } faelle[] = {
      {1, 65, wmz.benutzerNr}, {TCC_MAX_EINGAENGE, 66, wmz.benutzerNr}, {13, 67, wmz.benutzerNr},
      {14, 75, impuls.benutzerNr},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.eingang);
    uint16_t funktion = 0;
    uint16_t maske = 0;
    ASSERT_EQ(Tcc_GetEingangsFunktion(env, static_cast<uint8_t>(f.eingang), &funktion, &maske, 0), 1);
    EXPECT_EQ(funktion, Tcc_ErzeugeEingangsFunktion(f.id, f.nr));
  }
  EXPECT_EQ(Live(1)->Sensor2_Funktion, Tcc_ErzeugeEingangsFunktion(66, wmz.benutzerNr));
}

TEST_F(WmzTest, ANewMeterWaitsAndAnotherClassStartsWithCleanData) {
  FesterDurchfluss();
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  A(1)->Optionen |= Wmz_NeueFunktion_Bit;
  Registriere();
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  for (int s = 0; s < 20; ++s) Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 0u);
  A(1)->Optionen &= static_cast<uint8_t>(~Wmz_NeueFunktion_Bit);
  Registriere();
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  for (int s = 0; s < 20; ++s) Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 1u);

  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, WMZ_GRUPPE, 1, &k), 0);
  auto* daten = static_cast<uint8_t*>(Tcc_GetInstanzDaten(env, &k));
  ASSERT_NE(daten, nullptr);
  std::memset(daten, 0xAB, WMZ_DATEN_GROESSE);
  EXPECT_EQ(Tcc_GetInstanzDaten(env, &k), daten);
  EXPECT_EQ(daten[0], 0xAB);  // the same class keeps its data
  k.klasse = WMZ_KLASSE_IMPULSZAEHLER;
  k.benutzerFunktionen = nullptr;
  ASSERT_EQ(Tcc_GetInstanzDaten(env, &k), daten);
  EXPECT_EQ(std::count(daten, daten + WMZ_DATEN_GROESSE, 0), WMZ_DATEN_GROESSE);
}

// Both classes answer the framework's processing with 0, as every block does.
TEST_F(WmzTest, BothClassesAnswerTheirProcessingWithZero) {
  Zaehler(1, WMZ_KLASSE_WMZ, 1);
  Zaehler(2, WMZ_KLASSE_IMPULSZAEHLER, 1);
  Registriere();
  for (const int n : {1, 2}) {
    BlockKontext k{};
    ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, WMZ_GRUPPE, static_cast<int8_t>(n), &k), 0);
    // The class's descriptor and user table, as the framework's walk hands them on.
    const TccBlockKlasse& klasse = env->bloecke.klassen[env->bloecke.gruppen[WMZ_GRUPPE - 1].ersteKlasse + k.klasse - 1];
    k.beschreibung = klasse.beschreibung;
    k.benutzerFunktionen = klasse.benutzerFunktionen;
    EXPECT_EQ(Tcc_VerarbeiteBlockDirekt(env, &k), 0) << n;
  }
  EXPECT_EQ(B(1)->LokaleZeit, env->systemdatum);  // the heat meter's store step ran
}

// A glycol mixture: the power with its heat capacity at its concentration.
TEST_F(WmzTest, TheMediumAndItsConcentrationGiveTheHeatCapacity) {
  FesterDurchfluss();
  A(1)->FrostschutzArt = 2;
  A(1)->FrostschutzGehalt = 30;
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  Zyklus();
  EXPECT_EQ(Live(1)->Leistung_W, static_cast<uint32_t>(20 * Wmz_GetWaermekapazitaet(60, 40, 2, 30) * 180));
  EXPECT_NE(Live(1)->Leistung_W, static_cast<uint32_t>(20 * Wmz_GetWaermekapazitaet(60, 40, 2, 40) * 180));
}

TEST_F(WmzTest, TemperaturesDecideEnergyAndPowerWhileTheVolumeCounts) {
  struct Fall {
    int16_t t1, t2;
    int8_t status1, status2;
    bool energie;
  };
  const Fall faelle[] = {
      {400, 600, 7, 7, false},  // return warmer than flow
      {600, 400, 8, 7, false},  // flow sensor without reading
      {600, 400, 7, 8, false},  // return sensor without reading
      {600, 400, 7, 7, true},
  };
  for (const Fall& f : faelle) {
    Neustart();
    FesterDurchfluss();
    Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
    Temperatur(1, f.t1, f.status1);
    Temperatur(2, f.t2, f.status2);
    for (int s = 0; s < 40; ++s) Zyklus();
    EXPECT_EQ(B(1)->Volumen_L, 2u) << f.t1 << "/" << f.t2;
    EXPECT_EQ(B(1)->Wert_Wh > 0, f.energie) << f.t1 << "/" << f.t2;
    EXPECT_EQ(Live(1)->Leistung_W > 0, f.energie) << f.t1 << "/" << f.t2;
  }
  // A spell with the return warmer than the flow takes nothing off the heat
  // counted after it: the last case's 2 l and 2 l more over 20 K.
  Temperatur(1, 400);
  Temperatur(2, 600);
  const uint32_t vorher = B(1)->Wert_Wh;
  for (int s = 0; s < 40; ++s) Zyklus();
  EXPECT_EQ(B(1)->Wert_Wh, vorher);
  Temperatur(1, 600);
  Temperatur(2, 400);
  for (int s = 0; s < 40; ++s) Zyklus();
  EXPECT_EQ(B(1)->Wert_Wh, static_cast<uint32_t>(4 * 20 * Wmz_GetWaermekapazitaet(60, 40, 0, 40)));
}

// Over a small difference a litre carries less than a watt-hour: the parts
// of each cycle add up to the whole watt-hours of all the litres.
TEST_F(WmzTest, HeatOfLessThanAWattHourPerCycleAddsUp) {
  FesterDurchfluss();
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  Temperatur(1, 405);
  Temperatur(2, 400);
  for (int s = 0; s < 200; ++s) Zyklus();
  ASSERT_EQ(B(1)->Volumen_L, 10u);
  const double jeLiter = 5 * Wmz_GetWaermekapazitaet(40.5, 40, 0, 40) / 10.0;
  ASSERT_LT(jeLiter, 1.0);
  EXPECT_EQ(B(1)->Wert_Wh, static_cast<uint32_t>(10 * jeLiter));
  EXPECT_EQ(B(1)->Wert_Wh, 5u);
}

TEST_F(WmzTest, FahrenheitReadingsCountTheEnergyAndPowerOfTheSameCelsiusTemperatures) {
  // 60.0/40.0 degC and 140.0/104.0 degF are the same water: the same heat.
  uint32_t wh[2] = {}, w[2] = {};
  for (int fahrenheit = 0; fahrenheit <= 1; ++fahrenheit) {
    Neustart();
    Wmz_Reset();
    Values_SetRawById(ValueId_TemperatureHysteresisSelector, fahrenheit);
    FesterDurchfluss();
    env->temperaturEinheit = static_cast<uint32_t>(fahrenheit);
    Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
    Temperatur(1, 600);
    Temperatur(2, 400);
    Sensor_TeilRam(Sensor_GetRecord(1))->Wert_F = 1400;
    Sensor_TeilRam(Sensor_GetRecord(2))->Wert_F = 1040;
    for (int s = 0; s < 40; ++s) Zyklus();
    wh[fahrenheit] = B(1)->Wert_Wh;
    w[fahrenheit] = Live(1)->Leistung_W;
  }
  EXPECT_EQ(wh[1], wh[0]);
  EXPECT_EQ(w[1], w[0]);
  EXPECT_EQ(w[0], 4106u);
}

TEST_F(WmzTest, FlowSensorCountsItsTotalAcrossTheWrapAndRestartsAfterABadReading) {
  DurchflussSensor();
  Durchfluss(999999998, 600);
  Zyklus();  // the first cycle takes the total as its start
  EXPECT_EQ(B(1)->Volumen_L, 0u);
  Durchfluss(3, 600);
  Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 5u);
  // Five litres in one cycle carry five litres' heat.
  EXPECT_EQ(B(1)->Wert_Wh, static_cast<uint32_t>(5 * 20 * Wmz_GetWaermekapazitaet(60, 40, 0, 40)));
  // A bad reading starts again from the total: the jump is not counted.
  Durchfluss(500, 600, 8);
  Zyklus();
  Durchfluss(510, 600);
  Zyklus();
  Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 5u);
  Durchfluss(512, 600);
  Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 7u);
  // 600 l/h over 20 K.
  EXPECT_EQ(Live(1)->Leistung_W, static_cast<uint32_t>(20 * Wmz_GetWaermekapazitaet(60, 40, 0, 40) * 600));
  // A flow beyond the 16-bit flow value counts as its largest value.
  Durchfluss(512, 70000);
  Zyklus();
  EXPECT_EQ(Live(1)->Leistung_W, static_cast<uint32_t>(20 * Wmz_GetWaermekapazitaet(60, 40, 0, 40) * 65535));

  // With the reference relay as a gate, nothing counts while the relay is off.
  A(1)->Optionen |= Wmz_OBezugsrelais1_Bit;
  Durchfluss(520, 600);
  Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 7u);
  EXPECT_EQ(Live(1)->Leistung_W, 0u);
  // and the sensor's litres count again while it runs.
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  Durchfluss(523, 600);
  Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 10u);
  EXPECT_EQ(Live(1)->Leistung_W, static_cast<uint32_t>(20 * Wmz_GetWaermekapazitaet(60, 40, 0, 40) * 600));

  // A switch that activates the meter stays bound to its input.
  A(1)->Aktiviert_Modus = AKTIVIERT_MODUS_SCHALTER;
  A(1)->Aktiviert_SensorSchalter_Nr = 3;
  Registriere();
  EXPECT_EQ(A(1)->Aktiviert_SensorSchalter_Nr, 3);
  uint16_t funktion = 0;
  uint16_t maske = 0;
  EXPECT_EQ(Tcc_GetEingangsFunktion(env, 3, &funktion, &maske, 0), 1);
  EXPECT_EQ(maske, SENSOR_FAEHIGKEIT_SCHALTER);
}

// A flow sensor moved to another flow input starts from that input's total:
// the gap between the two inputs' totals is no volume and no heat.
TEST_F(WmzTest, AFlowSensorMovedToAnotherInputStartsFromThatInputsTotal) {
  DurchflussSensor();
  Durchfluss(100, 600);
  Zyklus();
  Durchfluss(102, 600);
  Zyklus();
  ASSERT_EQ(B(1)->Volumen_L, 2u);
  const uint32_t wh = B(1)->Wert_Wh;
  A(1)->Sensor3_Nr = 14;
  NeueUmgebung();
  Tcc_DefiniereEingang(env, 14, 1, SENSOR_FAEHIGKEIT_VOLUMENSTROM);
  Wmz_RegisterTypes(env);
  Durchfluss(5000, 600, 7, 14);
  Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 2u);
  EXPECT_EQ(B(1)->Wert_Wh, wh);
  Durchfluss(5003, 600, 7, 14);
  Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 5u);
}

TEST_F(WmzTest, MondayMidnightTurnsDayAndWeekInOneStepAndTheHistoryMoves) {
  Zaehler(1, 1, 1);
  WmzTeilB* b = B(1);
  const uint32_t sonntag = Time_MakeSeconds(2026, 3, 8, 23, 59, 59);  // a Sunday
  b->Status = Wmz_LokaleZeitGueltig_Bit;
  b->LokaleZeit = sonntag;
  b->WertHeute_Wh = 111;
  b->WertHeute_GWh = 2;
  b->VolumenHeute_L = 11;
  b->WertWoche_Wh = 777;
  b->VolumenWoche_L = 77;
  b->WertMonat_Wh = 3000;
  b->Wert_Wh = 5000;
  b->Verlauf0_Wh = 4990;
  b->Verlauf1_Wh = 4000;
  b->Verlauf6_Wh = 600;
  b->Verlauf7_Wh = 700;
  b->WertWoche_GWh = 7;
  WmzRahmen r{};
  r.energie = 10;
  r.liter = 1;
  Wmz_Speichere(Wmz_Get(1), &r, sonntag + 1);
  EXPECT_EQ(b->WertGestern_Wh, 111u);
  EXPECT_EQ(b->WertGestern_GWh, 2u);
  EXPECT_EQ(b->WertHeute_GWh, 0u);
  EXPECT_EQ(b->VolumenGestern_L, 11u);
  EXPECT_EQ(b->VolumenHeute_L, 1u);
  EXPECT_EQ(b->WertVorwoche_Wh, 777u);
  EXPECT_EQ(b->VolumenVorwoche_L, 77u);
  EXPECT_EQ(b->WertHeute_Wh, 10u);
  EXPECT_EQ(b->WertWoche_Wh, 10u);
  EXPECT_EQ(b->VolumenWoche_L, 1u);
  EXPECT_EQ(b->WertMonat_Wh, 3010u);  // March goes on
  EXPECT_EQ(b->Verlauf0_Wh, 5010);
  EXPECT_EQ(b->Verlauf1_Wh, 4990);
  EXPECT_EQ(b->Verlauf2_Wh, 4000);
  EXPECT_EQ(b->Verlauf7_Wh, 600);  // the oldest sample gives way
  EXPECT_EQ(b->WertVorwoche_GWh, 7u);
  EXPECT_EQ(b->WertWoche_GWh, 0u);
  EXPECT_EQ(b->LokaleZeit, sonntag + 1);

  // A day inside the week turns only the day; the new year turns all.
  b->WertWoche_Wh = 50;
  Wmz_Speichere(Wmz_Get(1), &r, sonntag + 1 + kTag);
  EXPECT_EQ(b->WertVorwoche_Wh, 777u);
  EXPECT_EQ(b->WertWoche_Wh, 60u);
  b->WertJahr_Wh = 9;
  b->WertJahr_GWh = 4;
  b->WertMonat_GWh = 3;
  b->VolumenJahr_L = 99;
  b->VolumenMonat_L = 33;
  b->LokaleZeit = Time_MakeSeconds(2026, 12, 31, 23, 59, 59);
  Wmz_Speichere(Wmz_Get(1), &r, Time_MakeSeconds(2027, 1, 1, 0, 0, 0));
  EXPECT_EQ(b->WertVorjahr_Wh, 9u);
  EXPECT_EQ(b->WertVorjahr_GWh, 4u);
  EXPECT_EQ(b->WertJahr_Wh, 10u);
  EXPECT_EQ(b->WertJahr_GWh, 0u);
  EXPECT_EQ(b->WertVormonat_GWh, 3u);
  EXPECT_EQ(b->WertMonat_GWh, 0u);
  EXPECT_EQ(b->WertMonat_Wh, 10u);
  EXPECT_EQ(b->VolumenVorjahr_L, 99u);
  EXPECT_EQ(b->VolumenJahr_L, 1u);
  EXPECT_EQ(b->VolumenVormonat_L, 33u);
  EXPECT_EQ(b->VolumenMonat_L, 1u);
  // A step a year later in the same month (the controller was off) turns
  // month and year too.
  b->WertMonat_Wh = 70;
  b->WertJahr_Wh = 80;
  Wmz_Speichere(Wmz_Get(1), &r, Time_MakeSeconds(2028, 1, 10, 12, 0, 0));
  EXPECT_EQ(b->WertVormonat_Wh, 70u);
  EXPECT_EQ(b->WertMonat_Wh, 10u);
  EXPECT_EQ(b->WertVorjahr_Wh, 80u);
  // A month that turns within the year moves the month but not the year.
  b->WertMonat_Wh = 30;
  b->WertJahr_Wh = 40;
  b->LokaleZeit = Time_MakeSeconds(2028, 4, 30, 23, 59, 59);
  Wmz_Speichere(Wmz_Get(1), &r, Time_MakeSeconds(2028, 5, 1, 0, 0, 0));
  EXPECT_EQ(b->WertVormonat_Wh, 30u);
  EXPECT_EQ(b->WertMonat_Wh, 10u);
  EXPECT_EQ(b->WertVorjahr_Wh, 80u);
  EXPECT_EQ(b->WertJahr_Wh, 50u);
}

TEST_F(WmzTest, EnergyCarriesIntoTheSecondWordWhichStaysBelowAThousand) {
  Zaehler(1, 1, 1);
  WmzTeilB* b = B(1);
  b->Status = Wmz_LokaleZeitGueltig_Bit;
  b->LokaleZeit = env->systemdatum;
  b->Wert_Wh = 999999990;
  b->Wert_GWh = 999;
  b->WertIntern_Wh = 999999995;
  b->Volumen_L = 999999999;
  WmzRahmen r{};
  r.energie = 25;
  r.liter = 3;
  Wmz_Speichere(Wmz_Get(1), &r, env->systemdatum);
  EXPECT_EQ(b->Wert_Wh, 15u);
  EXPECT_EQ(b->Wert_GWh, 0u);
  EXPECT_EQ(b->WertIntern_Wh, 20u);
  EXPECT_EQ(b->Volumen_L, 2u);
  // The alternative display: total x 1e-7 x factor.
  b->Wert_Wh = 200000000;
  b->Wert_GWh = 1;
  r = WmzRahmen{};
  A(1)->AlternativAnzeigeFaktor = 5000000;
  Wmz_Speichere(Wmz_Get(1), &r, env->systemdatum);
  EXPECT_EQ(Live(1)->AlternativWert, 600000000u);
  // Beyond 32 bits it stays at the largest value instead of wrapping.
  b->Wert_GWh = 999;
  Wmz_Speichere(Wmz_Get(1), &r, env->systemdatum);
  EXPECT_EQ(Live(1)->AlternativWert, 0xFFFFFFFFu);
}

TEST_F(WmzTest, RegistrationListsTheMetersAndOffersAtMostThreePulseCounters) {
  Zaehler(2, 1, 1);
  Zaehler(4, 2, 1);
  Zaehler(5, 2, 2);
  A(5)->Optionen |= Wmz_NeueFunktion_Bit;
  Registriere();
  // What the last position held before is cleared as well.
  Values_SetRawById(ValueId_Wmz_SortierterWmz7_Name, 0x0101);
  Values_SetRawById(ValueId_Wmz_SortierterWmz7_MenuId, 979);
  Values_SetRawById(ValueId_Wmz_SortierterWmz7_StatusMenuId, 963);
  Wmz_RefreshList(env);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz7_Name), 0);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz7_MenuId), 0xFFFF);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz7_StatusMenuId), 0xFFFF);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz1_Name), 1 | 0 << 8);  // the only heat meter: number 0
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz1_MenuId), 973 + 1);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz1_StatusMenuId), 957 + 1);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz2_Name), 2 | 1 << 8);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz2_MenuId), 980 + 3);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz3_Name), 2 | 2 << 8);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz2_StatusMenuId), 964 + 3);
  EXPECT_EQ(Live(4)->MenuId, 980 + 3);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz4_Name), 0);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz4_MenuId), 0xFFFF);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz4_StatusMenuId), 0xFFFF);
  EXPECT_EQ(Live(4)->Name, 2 | 1 << 8);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_NeuerWmzTypeWmz_Name), 1 | 2 << 8);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_NeuerWmzTypeImpulszaehler_Name), 2 | 3 << 8);
  EXPECT_EQ(Wmz_HasFree(), 1);

  // A third pulse counter: the class offers no fourth.
  Zaehler(6, 2, 3);
  Registriere();
  Wmz_RefreshList(env);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_NeuerWmzTypeImpulszaehler_Name), 0);
  EXPECT_NE(Values_GetById(ValueId_Wmz_NeuerWmzTypeWmz_Name), 0);

  // All seven slots in use: the seventh position lists the last meter.
  Zaehler(1, 1, 2);
  Zaehler(3, 1, 3);
  Zaehler(7, 1, 4);
  Registriere();
  Wmz_RefreshList(env);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz7_Name), 2 | 3 << 8);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz7_MenuId), 980 + 5);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz7_StatusMenuId), 964 + 5);
  EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz4_Name), 1 | 4 << 8);
  EXPECT_EQ(Wmz_HasFree(), 0);
}

// A meter registers from any slot, the first to the seventh alike.
TEST_F(WmzTest, AMeterInTheFirstOrTheLastSlotRegistersAndIsListed) {
  for (const int slot : {1, WMZ_ANZAHL}) {
    SCOPED_TRACE(slot);
    for (int n = 1; n <= WMZ_ANZAHL; ++n) A(n)->Type = 0;
    Zaehler(slot, 1, 1);
    Registriere();
    Wmz_RefreshList(env);
    EXPECT_EQ(Values_GetById(ValueId_Wmz_SortierterWmz1_Name), 1);
    EXPECT_EQ(Live(slot)->Name, 1);
    // and counts with its own instance data: a litre in 20 s of fixed flow.
    A(slot)->Sensor1_Nr = 1;
    A(slot)->Sensor2_Nr = 2;
    A(slot)->Bezugsrelais1_Nr = 1;
    Registriere();
    Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
    B(slot)->Volumen_L = 0;
    for (int s = 0; s < 20; ++s) Zyklus();
    EXPECT_EQ(B(slot)->Volumen_L, 1u);
  }
}

TEST_F(WmzTest, CreatedMeterStartsFromItsDefaultsAndDeletedOneIsFreed) {
  Zaehler(3, 1, 1);
  A(3)->Durchfluss_LpMin = 99;
  B(3)->Wert_Wh = 1234;
  B(3)->Verlauf0_Wh = 5;
  Registriere();
  const int obj = Tcc_BlockObjektNeu(env, WMZ_GRUPPE, WMZ_KLASSE_WMZ, 0);
  ASSERT_GT(obj, 0);
  const WmzTeilA* p = A(obj);
  EXPECT_EQ(p->Type, 1);
  EXPECT_EQ(p->Nr, 2);  // the class's next instance: meter 3 has the first
  EXPECT_EQ(p->Aktiviert_Modus, 1);
  EXPECT_EQ(p->Durchfluss_LpMin, 30u);
  EXPECT_EQ(p->Durchfluss_GpMin, 7u);
  EXPECT_EQ(p->FrostschutzGehalt, 40);
  EXPECT_EQ(p->AlternativAnzeigeFaktor, 5000000u);
  EXPECT_NE(p->Optionen & Wmz_NeueFunktion_Bit, 0);
  EXPECT_EQ(B(obj)->Verlauf7_Wh, -1);
  Live(3)->Leistung_W = 900;
  Live(3)->MenuId = 975;
  Tcc_LoescheBlockObjekt(env, WMZ_GRUPPE, static_cast<int8_t>(3));
  EXPECT_EQ(Live(3)->Leistung_W, 0u);
  EXPECT_EQ(Live(3)->MenuId, 0);
  EXPECT_EQ(A(3)->Type, 0);
  EXPECT_EQ(A(3)->Aktiviert_Modus, 1);
  EXPECT_EQ(A(3)->Durchfluss_LpMin, 30u);
  EXPECT_EQ(B(3)->Wert_Wh, 0u);
  EXPECT_EQ(B(3)->Verlauf0_Wh, -1);
  // The first step of a meter without history gives yesterday today's value.
  B(3)->Wert_Wh = 40;
  WmzRahmen r{};
  Wmz_Speichere(Wmz_Get(3), &r, env->systemdatum);
  EXPECT_EQ(B(3)->Verlauf0_Wh, 40);
  EXPECT_EQ(B(3)->Verlauf1_Wh, 40);
  EXPECT_EQ(B(3)->Verlauf2_Wh, -1);
  // Six meters in use leave one free; seven, none.
  for (int n = 1; n < WMZ_ANZAHL; ++n) Zaehler(n, 1, n);
  EXPECT_EQ(Wmz_HasFree(), 1);
  for (int n = 1; n <= WMZ_ANZAHL; ++n) Zaehler(n, 1, n);
  EXPECT_EQ(Wmz_HasFree(), 0);
}

// A meter deleted and created again in its slot, of the same class and on the
// same flow input, starts from the input's total at its first cycle: the
// litres that passed while the slot was free are not counted.
TEST_F(WmzTest, AMeterCreatedAgainInItsSlotStartsFromTheTotalOfItsFirstCycle) {
  for (const int klasse : {WMZ_KLASSE_WMZ, WMZ_KLASSE_IMPULSZAEHLER}) {
    SCOPED_TRACE(klasse);
    const bool wmz = klasse == WMZ_KLASSE_WMZ;
    auto aufDemSensor = [&](int n) {
      if (wmz) {
        A(n)->Sensor1_Nr = 1;
        A(n)->Sensor2_Nr = 2;
        A(n)->Sensor3_Nr = 13;
        A(n)->Optionen |= Wmz_OVolumenstromSensor_Bit;
      } else {
        A(n)->Impulszaehler_Sensor1_Nr = 13;
      }
    };
    auto gezaehlt = [&](int n) { return wmz ? B(n)->Volumen_L : B(n)->Impulszaehler_Zaehlerstand; };
    Neustart();
    Wmz_Reset();
    Temperatur(1, 600);
    Temperatur(2, 400);
    Zaehler(1, klasse, 1);
    aufDemSensor(1);
    Registriere();
    Durchfluss(1000, 600);
    Zyklus();
    Durchfluss(1004, 600);
    Zyklus();
    ASSERT_EQ(gezaehlt(1), 4u);
    Tcc_LoescheBlockObjekt(env, WMZ_GRUPPE, 1);
    Registriere();
    Durchfluss(1500, 600);
    Zyklus();
    ASSERT_EQ(Tcc_BlockObjektNeu(env, WMZ_GRUPPE, static_cast<int8_t>(klasse), 0), 1);
    aufDemSensor(1);
    A(1)->Optionen &= static_cast<uint8_t>(~Wmz_NeueFunktion_Bit);  // confirmed
    Registriere();
    Zyklus();
    EXPECT_EQ(gezaehlt(1), 0u);
    Durchfluss(1502, 600);
    Zyklus();
    EXPECT_EQ(gezaehlt(1), 2u);
  }
}

TEST_F(WmzTest, PulseCounterAddsDifferencesAcrossTheWrapAndResetsTheDay) {
  Zaehler(2, 2, 1);
  A(2)->Impulszaehler_Sensor1_Nr = 13;
  Registriere();
  Durchfluss(999999990, 42);
  Zyklus();
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 0u);
  Durchfluss(4, 42);
  Zyklus();
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 14u);
  EXPECT_EQ(B(2)->Impulszaehler_ZaehlerstandHeute, 14u);
  EXPECT_EQ(Live(2)->Impulszaehler_Impulsrate, 42u);
  // Deactivated: the rate is 0 and nothing is counted.
  A(2)->Aktiviert_Modus = 0;
  Durchfluss(10, 42);
  Zyklus();
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 14u);
  EXPECT_EQ(Live(2)->Impulszaehler_Impulsrate, 0u);
  A(2)->Aktiviert_Modus = 1;
  env->systemdatum = (env->systemdatum / kTag + 1) * kTag;
  Durchfluss(11, 42);
  Zyklus();
  EXPECT_EQ(B(2)->Impulszaehler_ZaehlerstandHeute, 1u);
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 15u);
  // Monday 1 January 2029: day, week, month and year turn in one step.
  B(2)->Impulszaehler_ZaehlerstandWoche = 50;
  B(2)->Impulszaehler_ZaehlerstandMonat = 60;
  B(2)->Impulszaehler_ZaehlerstandJahr = 70;
  B(2)->LokaleZeit = Time_MakeSeconds(2028, 12, 31, 23, 59, 59);
  env->systemdatum = Time_MakeSeconds(2029, 1, 1, 0, 0, 0);
  Durchfluss(13, 42);
  Zyklus();
  EXPECT_EQ(B(2)->Impulszaehler_ZaehlerstandHeute, 2u);
  EXPECT_EQ(B(2)->Impulszaehler_ZaehlerstandWoche, 2u);
  EXPECT_EQ(B(2)->Impulszaehler_ZaehlerstandMonat, 2u);
  EXPECT_EQ(B(2)->Impulszaehler_ZaehlerstandJahr, 2u);
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 17u);
  // Another input: counting starts again from that input's total.
  SensorVolumenstrom_TeilB(SensorVolumenstrom_GetRecord(14))->TotalWertInternal_L = 5000;
  SensorVolumenstrom_TeilRam(SensorVolumenstrom_GetRecord(14))->Wert_LpH = 9;
  A(2)->Impulszaehler_Sensor1_Nr = 14;
  Zyklus();
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 17u);
  EXPECT_EQ(Live(2)->Impulszaehler_Impulsrate, 9u);
  SensorVolumenstrom_TeilB(SensorVolumenstrom_GetRecord(14))->TotalWertInternal_L = 5003;
  Zyklus();
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 20u);
  // Without its input the counter shows no rate and counts nothing.
  A(2)->Impulszaehler_Sensor1_Nr = 0;
  Zyklus();
  Zyklus();
  EXPECT_EQ(Live(2)->Impulszaehler_Impulsrate, 0u);
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 20u);
  // No new litres leave even a count written beyond the counter's range alone.
  B(2)->Impulszaehler_Zaehlerstand = 1000000020;
  Zyklus();
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 1000000020u);
}

// The history's sample of yesterday: a sample of 0 Wh is a value and stays;
// only a missing sample (-1) takes today's value, on a day's turn or within a day.
TEST_F(WmzTest, AHistorySampleOfZeroStaysAndOnlyAMissingOneTakesTodaysValue) {
  const uint32_t gestern = Time_MakeSeconds(2026, 3, 4, 23, 59, 59);
  const struct {
    int32_t verlauf0, verlauf1;
    uint32_t jetzt;
    int32_t erwartet1;
  } faelle[] = {
      {0, 7, gestern + 1, 0},     // the day turns: yesterday's 0 moves down and stays
      {-1, 7, gestern + 1, 10},   // the day turns from a missing sample
      {10, 0, gestern, 0},        // within the day a 0 stays
      {10, -1, gestern, 10},      // within the day a missing sample takes today's
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.verlauf0);
    SCOPED_TRACE(f.verlauf1);
    Zaehler(1, WMZ_KLASSE_WMZ, 1);
    WmzTeilB* b = B(1);
    b->Status = Wmz_LokaleZeitGueltig_Bit;
    b->LokaleZeit = gestern;
    b->Wert_Wh = 0;
    b->Wert_GWh = 0;
    b->Verlauf0_Wh = f.verlauf0;
    b->Verlauf1_Wh = f.verlauf1;
    WmzRahmen r{};
    r.energie = 10;
    Wmz_Speichere(Wmz_Get(1), &r, f.jetzt);
    EXPECT_EQ(b->Verlauf0_Wh, 10);
    EXPECT_EQ(b->Verlauf1_Wh, f.erwartet1);
  }
}

// A number outside 1..7 names no meter: it gives the empty slot, and a total
// entered for it changes no meter's counts.
TEST_F(WmzTest, ANumberOutsideTheSevenMetersGivesTheEmptySlot) {
  for (int n = 1; n <= WMZ_ANZAHL; ++n) {
    Zaehler(n, WMZ_KLASSE_WMZ, n);
    B(n)->Wert_Wh = 42;
    B(n)->Impulszaehler_Zaehlerstand = 5;
  }
  for (const int n : {-128, -1, 0, 8, 127}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Wmz_Get(n), Wmz_Get(0));
    EXPECT_EQ(Wmz_Get(n)->gespeichert, nullptr);
    Wmz_WertUebertragen(n, 1234567);
    Wmz_ImpulszaehlerUebertragen(n, 4711);
  }
  for (int n = 1; n <= WMZ_ANZAHL; ++n) {
    EXPECT_EQ(B(n)->Wert_Wh, 42u) << n;
    EXPECT_EQ(B(n)->Impulszaehler_Zaehlerstand, 5u) << n;
  }
}

// A meter set to a flow sensor counts only the sensor: until the sensor is
// bound it counts no fixed flow, not even behind its running gate relay.
TEST_F(WmzTest, AMeterOnAFlowSensorNotYetBoundCountsNoFixedFlow) {
  FesterDurchfluss();
  A(1)->Optionen |= Wmz_OVolumenstromSensor_Bit | Wmz_OBezugsrelais1_Bit;
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  for (int s = 0; s < 600; ++s) Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 0u);
  EXPECT_EQ(Live(1)->Leistung_W, 0u);
}

// Without a reference relay chosen, a fixed flow has no relay to run behind
// and a flow sensor gated by the relay has none to open it: either counts
// nothing and shows no power.
TEST_F(WmzTest, WithoutAReferenceRelayNeitherAFixedFlowNorAGatedSensorCounts) {
  for (const bool sensor : {false, true}) {
    SCOPED_TRACE(sensor);
    Neustart();
    Wmz_Reset();
    Temperatur(1, 600);
    Temperatur(2, 400);
    if (sensor) {
      DurchflussSensor();
      A(1)->Optionen |= Wmz_OBezugsrelais1_Bit;
    } else {
      FesterDurchfluss();
    }
    A(1)->Bezugsrelais1_Nr = 0;
    Registriere();
    Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
    for (int s = 0; s < 120; ++s) {
      Durchfluss(100 + static_cast<uint32_t>(s), 600);
      Zyklus();
    }
    EXPECT_EQ(B(1)->Volumen_L, 0u);
    EXPECT_EQ(B(1)->Wert_Wh, 0u);
    EXPECT_EQ(Live(1)->Leistung_W, 0u);
  }
}

// A meter without a flow sensor counts its fixed flow behind its relay
// whatever the other options say.
TEST_F(WmzTest, AFixedFlowCountsWithTheOtherOptionsSet) {
  for (const uint8_t optionen : {Wmz_OAlternativAnzeige_Bit, Wmz_OBezugsrelais1_Bit}) {
    SCOPED_TRACE(int{optionen});
    Neustart();
    Wmz_Reset();
    Temperatur(1, 600);
    Temperatur(2, 400);
    FesterDurchfluss();
    A(1)->Optionen |= optionen;
    Registriere();  // the update sees the options: it binds no flow sensor
    Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
    for (int s = 0; s < 20; ++s) Zyklus();
    EXPECT_EQ(B(1)->Volumen_L, 1u);
    EXPECT_EQ(Live(1)->Leistung_W, 4106u);
  }
}

// A meter set from the fixed flow to a flow sensor and back starts its fixed
// flow again from a whole litre: the part of a litre it had counted before is
// not carried over the sensor's counting.
TEST_F(WmzTest, AFixedFlowBackFromAFlowSensorStartsFromAWholeLitre) {
  FesterDurchfluss();
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  for (int s = 0; s < 15; ++s) Zyklus();  // three quarters of a litre
  ASSERT_EQ(B(1)->Volumen_L, 0u);
  A(1)->Sensor3_Nr = 13;
  A(1)->Optionen |= Wmz_OVolumenstromSensor_Bit;
  Registriere();
  Durchfluss(100, 600);
  Zyklus();
  Durchfluss(102, 600);
  Zyklus();
  ASSERT_EQ(B(1)->Volumen_L, 2u);
  A(1)->Optionen &= ~Wmz_OVolumenstromSensor_Bit;
  Registriere();
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  for (int s = 0; s < 10; ++s) Zyklus();  // half a litre
  EXPECT_EQ(B(1)->Volumen_L, 2u);
  for (int s = 0; s < 10; ++s) Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 3u);
  // Back on the same sensor, the litres it counted meanwhile are not added.
  A(1)->Optionen |= Wmz_OVolumenstromSensor_Bit;
  Registriere();
  Durchfluss(150, 600);
  Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 3u);
}

// A cycle's frame holds that cycle's litres, energy and power alone, whatever
// it held before: switched off it holds nothing and the running data are
// forgotten; switched on without a flow or readings nothing is counted.
TEST_F(WmzTest, ACycleWritesOnlyItsOwnCountsIntoTheFrame) {
  for (const uint8_t aktiviert : {0, 1}) {
    SCOPED_TRACE(int{aktiviert});
    WmzRahmen r{};
    r.aktiviert = aktiviert;
    r.status = 10;
    r.leistung = 500;
    r.durchfluss = 100;
    r.liter = 3;
    r.energie = 9;
    WmzDaten d{};
    d.letzterTotal = 77;
    d.bruchLiter = 0.5;
    d.bruchWh = 0.25;
    Wmz_Berechne(env, &r, &d);
    EXPECT_EQ(r.status, aktiviert ? 8 : 6);  // on: no temperature reading
    EXPECT_EQ(r.leistung, 0u);
    EXPECT_EQ(r.durchfluss, 0u);
    EXPECT_EQ(r.liter, 0u);
    EXPECT_EQ(r.energie, 0u);
    EXPECT_EQ(d.letzterTotal, aktiviert ? 77u : 0u);
    EXPECT_EQ(d.bruchWh, aktiviert ? 0.25 : 0.0);
  }
}

// A value id names the meter whose range of ids holds it, from its base id to
// the id before the next meter's; ids outside all seven name none.
TEST_F(WmzTest, AValueIdNamesTheMeterOfItsRange) {
  const int32_t abstand = Wmz_IdOf(2) - Wmz_IdOf(1);
  const struct {
    int32_t id;
    int32_t n;
  } faelle[] = {
      {Wmz_IdOf(1) - 1, -1}, {Wmz_IdOf(1), 1}, {Wmz_IdOf(2) - 1, 1}, {Wmz_IdOf(2), 2},
      {Wmz_IdOf(7), 7},      {Wmz_IdOf(7) + abstand - 1, 7},        {Wmz_IdOf(7) + abstand, -1},
  };
  for (const auto& f : faelle) EXPECT_EQ(Wmz_NummerVonWert(static_cast<ValueId>(f.id)), f.n) << f.id;
}

// A counter block whose local time is not yet valid takes now as its time:
// the first step turns no day, week, month or year, whatever time it held,
// also with the transfer lock of the same status byte set.
TEST_F(WmzTest, TheFirstStepWithoutAValidTimeTurnsNothing) {
  for (const int klasse : {WMZ_KLASSE_WMZ, WMZ_KLASSE_IMPULSZAEHLER}) {
    for (const uint8_t status : {uint8_t{0}, Wmz_WertUebertragGesperrt_Bit}) {
      SCOPED_TRACE(klasse);
      SCOPED_TRACE(static_cast<int>(status));
      Neustart();
      Zaehler(1, klasse, 1);
      WmzTeilB* b = B(1);
      b->Status = status;
      b->LokaleZeit = Time_MakeSeconds(2025, 6, 1, 12, 0, 0);
      b->WertHeute_Wh = 111;
      b->VolumenWoche_L = 22;
      b->Impulszaehler_ZaehlerstandHeute = 33;
      b->Impulszaehler_ZaehlerstandJahr = 44;
      b->Verlauf0_Wh = 5;
      b->Verlauf1_Wh = 4;
      if (klasse == WMZ_KLASSE_WMZ) {
        WmzRahmen r{};
        Wmz_Speichere(Wmz_Get(1), &r, env->systemdatum);
        EXPECT_EQ(b->Verlauf1_Wh, 4);  // no day turned: the history stays
      } else {
        WmzImpulsDaten d{};
        Wmz_ImpulszaehlerSchritt(env, 1, &d, env->systemdatum);
      }
      EXPECT_EQ(b->WertHeute_Wh, 111u);
      EXPECT_EQ(b->WertGestern_Wh, 0u);
      EXPECT_EQ(b->VolumenWoche_L, 22u);
      EXPECT_EQ(b->Impulszaehler_ZaehlerstandHeute, 33u);
      EXPECT_EQ(b->Impulszaehler_ZaehlerstandJahr, 44u);
      EXPECT_EQ(b->LokaleZeit, env->systemdatum);
      EXPECT_NE(b->Status & Wmz_LokaleZeitGueltig_Bit, 0);
      EXPECT_EQ(b->Status & Wmz_WertUebertragGesperrt_Bit, status);  // the lock stays as it was
    }
  }
}

// A meter switched off counts nothing and shows no power; switched on again
// with a flow sensor it starts from the sensor's total of that moment, so the
// litres that passed while it was off are not counted afterwards.
TEST_F(WmzTest, AMeterSwitchedOffCountsNothingAndStartsAfreshWhenOnAgain) {
  DurchflussSensor();
  Durchfluss(1000, 600);
  Zyklus();
  Durchfluss(1004, 600);
  Zyklus();
  ASSERT_EQ(B(1)->Volumen_L, 4u);
  const uint32_t wh = B(1)->Wert_Wh;
  ASSERT_GT(wh, 0u);
  A(1)->Aktiviert_Modus = 0;
  for (int s = 0; s < 5; ++s) {
    Durchfluss(1010 + 10 * s, 600);
    Zyklus();
  }
  EXPECT_EQ(B(1)->Volumen_L, 4u);
  EXPECT_EQ(B(1)->Wert_Wh, wh);
  EXPECT_EQ(Live(1)->Leistung_W, 0u);
  A(1)->Aktiviert_Modus = 1;
  Durchfluss(1100, 600);
  Zyklus();
  Durchfluss(1102, 600);
  Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 6u);

  // With the fixed flow as well: nothing counted while off, with the relay running.
  Neustart();
  Wmz_Reset();
  Temperatur(1, 600);
  Temperatur(2, 400);
  FesterDurchfluss();
  A(1)->Aktiviert_Modus = 0;
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
  for (int s = 0; s < 45; ++s) Zyklus();
  EXPECT_EQ(B(1)->Volumen_L, 0u);
  EXPECT_EQ(B(1)->Wert_Wh, 0u);
  EXPECT_EQ(Live(1)->Leistung_W, 0u);
}

// Flows and the alternative display at the ends of their words: a flow beyond
// 16 bits counts as the largest flow, and the alternative value is exact up to
// its largest value.
TEST_F(WmzTest, FlowsAndTheAlternativeValueStopAtTheEndsOfTheirWords) {
  const double jeLiter = (600 - 400) * Wmz_GetWaermekapazitaet(60, 40, 0, 40) / 10.0;
  struct Fall {
    bool sensor;
    uint32_t wert;  // the sensor's l/h, or the fixed flow in 0.1 l/min
    uint32_t lph;   // the flow the power follows
  };
  const Fall faelle[] = {
      {true, 65535, 65535}, {true, 65536, 65535}, {true, 70000, 65535},
      {false, 65535, 65535 * 6u}, {false, 65536, 65535 * 6u}, {false, 70000, 65535 * 6u},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wert);
    SCOPED_TRACE(f.sensor);
    Neustart();
    Wmz_Reset();
    Temperatur(1, 600);
    Temperatur(2, 400);
    FesterDurchfluss();
    if (f.sensor) {
      A(1)->Sensor3_Nr = 13;
      A(1)->Optionen |= Wmz_OVolumenstromSensor_Bit;
      Registriere();
      Durchfluss(0, f.wert);
    } else {
      A(1)->Durchfluss_LpMin = f.wert;
      Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_EIN_RELAIS);
    }
    Zyklus();
    EXPECT_EQ(Live(1)->Leistung_W, static_cast<uint32_t>(jeLiter * f.lph));
  }
  Zaehler(1, 1, 1);
  WmzTeilB* b = B(1);
  b->Status = Wmz_LokaleZeitGueltig_Bit;
  b->LokaleZeit = env->systemdatum;
  A(1)->AlternativAnzeigeFaktor = 5000000;  // half the total
  b->Wert_GWh = 8;
  b->Wert_Wh = 589934589;
  WmzRahmen r{};
  Wmz_Speichere(Wmz_Get(1), &r, env->systemdatum);
  EXPECT_EQ(Live(1)->AlternativWert, 4294967294u);
  b->Wert_Wh = 589934591;
  Wmz_Speichere(Wmz_Get(1), &r, env->systemdatum);
  EXPECT_EQ(Live(1)->AlternativWert, 0xFFFFFFFFu);
}

// A cycle's counts go to the store with its next write; entered totals, a
// reset from the menu, a created and a deleted meter are written at once.
TEST_F(WmzTest, CountsWaitForTheStoreWhileEntriesAndDeletesAreWrittenAtOnce) {
  Zaehler(1, WMZ_KLASSE_WMZ, 1);
  Zaehler(2, WMZ_KLASSE_IMPULSZAEHLER, 1);
  A(2)->Impulszaehler_Sensor1_Nr = 13;
  Registriere();
  Durchfluss(100, 5);
  const MenuItem zeile{nullptr, 0, 0, 0, static_cast<uint16_t>(Wmz_IdOf(2)), nullptr};
  const struct {
    const char* was;
    std::function<void()> schritt;
    bool a, b;
  } schritte[] = {
      {"heat meter cycle", [&] { Zyklus(); }, false, false},
      {"store step", [&] { WmzRahmen r{}; r.energie = 5; Wmz_Speichere(Wmz_Get(1), &r, env->systemdatum); },
       false, false},
      {"pulse counter step", [&] { WmzImpulsDaten d{}; Wmz_ImpulszaehlerSchritt(env, 2, &d, env->systemdatum); },
       false, false},
      {"pulse counter step switched off",
       [&] {
         A(2)->Aktiviert_Modus = 0;
         WmzImpulsDaten d{};
         Wmz_ImpulszaehlerSchritt(env, 2, &d, env->systemdatum);
         A(2)->Aktiviert_Modus = 1;
       },
       false, false},
      {"energy entered", [] { Wmz_WertUebertragen(1, 5); }, false, true},
      {"pulses entered", [] { Wmz_ImpulszaehlerUebertragen(2, 5); }, false, true},
      {"pulses reset from the menu",
       [&] {
         Menu_ActionCommand_WmzX_Impulszaehler_ResetWert(&zeile);
         MenuConfirmCallback frage = Menu_GetOpenQuestion(nullptr);
         ASSERT_NE(frage, nullptr);
         frage(&zeile, 1);
         Menu_Return(0, 1);
       },
       false, true},
      // The create resets the slot's counters and then writes its settings.
      {"meter created", [&] { ASSERT_GT(Tcc_BlockObjektNeu(env, WMZ_GRUPPE, WMZ_KLASSE_WMZ, 0), 0); }, true, true},
      {"meter deleted", [&] { Tcc_LoescheBlockObjekt(env, WMZ_GRUPPE, 1); }, true, true},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.was);
    StoreRequestLog::Entries().clear();
    s.schritt();
    // Written at once: the block's last request is a write, not a seal alone.
    // Every step announces the counters it touched, at once or with the next write.
    bool a = false, b = false, bGemeldet = false;
    for (const auto& e : StoreRequestLog::Entries()) {
      if (e.a != 0) a = e.write;
      if (e.b != 0) b = e.write;
      bGemeldet = bGemeldet || e.b != 0;
    }
    EXPECT_EQ(a, s.a);
    EXPECT_EQ(b, s.b);
    EXPECT_TRUE(bGemeldet);
  }
}

TEST_F(WmzTest, TransfersSplitTheEnteredCountAndLockTheEntry) {
  Zaehler(2, 1, 1);
  // The other counts of the record stay as they are.
  B(2)->WertHeute_Wh = 11;
  B(2)->WertHeute_GWh = 12;
  B(2)->VolumenJahr_L = 13;
  WmzTeilB erwartet = *B(2);
  Values_SetById(Id("Wmz2_WertUebertrag"), 1234567);
  EXPECT_EQ(B(2)->Wert_Wh, 234567000u);
  EXPECT_EQ(B(2)->Wert_GWh, 1u);
  EXPECT_EQ(Values_GetById(Id("Wmz2_WertUebertragGesperrt")), 1);
  Values_SetById(Id("Wmz2_Impulszaehler_Uebertrag"), 4711);
  EXPECT_EQ(B(2)->Impulszaehler_Zaehlerstand, 4711u);
  EXPECT_EQ(Values_GetById(Id("Wmz2_Impulszaehler_UebertragGesperrt")), 1);
  erwartet.Wert_Wh = 234567000u;
  erwartet.Wert_GWh = 1u;
  erwartet.Status = static_cast<uint8_t>(erwartet.Status | Wmz_WertUebertragGesperrt_Bit);
  erwartet.Impulszaehler_Zaehlerstand = 4711u;
  erwartet.Impulszaehler_Status =
      static_cast<uint8_t>(erwartet.Impulszaehler_Status | Wmz_Impulszaehler_UebertragGesperrt_Bit);
  EXPECT_EQ(std::memcmp(B(2), &erwartet, sizeof erwartet), 0);
}

// An entry outside 0..999,999,999 is brought inside before it is split.
TEST_F(WmzTest, TransfersBringTheEntryIntoTheCountersRange) {
  Zaehler(1, WMZ_KLASSE_WMZ, 1);
  const struct {
    int32_t eingabe;
    uint32_t wh, gwh, impulse;
  } faelle[] = {
      {-1, 0, 0, 0},
      {0, 0, 0, 0},
      {999999999, 999999000u, 999, 999999999u},
      {1000000000, 999999000u, 999, 999999999u},
      {INT32_MAX, 999999000u, 999, 999999999u},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.eingabe);
    B(1)->Wert_Wh = B(1)->Wert_GWh = B(1)->Impulszaehler_Zaehlerstand = 7;
    Wmz_WertUebertragen(1, f.eingabe);
    Wmz_ImpulszaehlerUebertragen(1, f.eingabe);
    EXPECT_EQ(B(1)->Wert_Wh, f.wh);
    EXPECT_EQ(B(1)->Wert_GWh, f.gwh);
    EXPECT_EQ(B(1)->Impulszaehler_Zaehlerstand, f.impulse);
  }
}

// A carry-over reaches only a meter that exists, of either class. For a slot
// without a class (or with a type no class has) the stored record stays byte
// for byte: the meter created there later starts from its own counts with its
// entry still open, and takes the next carry-over.
TEST_F(WmzTest, TransfersToAMeterThatDoesNotExistChangeNothingAlsoAfterItIsCreated) {
  struct Fall {
    int n;
    int8_t typ;
    bool vorhanden;
  };
  const Fall faelle[] = {{3, 0, false}, {7, 0, false}, {5, 3, false}, {1, WMZ_KLASSE_WMZ, true},
                         {7, WMZ_KLASSE_IMPULSZAEHLER, true}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.n);
    SCOPED_TRACE(int{f.typ});
    const std::string wmz = "Wmz" + std::to_string(f.n);
    A(f.n)->Type = f.typ;
    B(f.n)->Wert_Wh = 42;
    WmzTeilB vorher = *B(f.n);
    Values_SetById(Id(wmz + "_WertUebertrag"), 1234567);
    Values_SetById(Id(wmz + "_Impulszaehler_Uebertrag"), 4711);
    if (!f.vorhanden) {
      EXPECT_EQ(std::memcmp(B(f.n), &vorher, sizeof vorher), 0);
      // Created afterwards: its counts and open entries are those it had.
      Zaehler(f.n, WMZ_KLASSE_WMZ, 1);
      EXPECT_EQ(B(f.n)->Wert_Wh, 42u);
      EXPECT_EQ(Values_GetById(Id(wmz + "_WertUebertragGesperrt")), 0);
      EXPECT_EQ(Values_GetById(Id(wmz + "_Impulszaehler_UebertragGesperrt")), 0);
      Values_SetById(Id(wmz + "_WertUebertrag"), 1234567);
      Values_SetById(Id(wmz + "_Impulszaehler_Uebertrag"), 4711);
    }
    EXPECT_EQ(B(f.n)->Wert_Wh, 234567000u);
    EXPECT_EQ(B(f.n)->Wert_GWh, 1u);
    EXPECT_EQ(Values_GetById(Id(wmz + "_WertUebertragGesperrt")), 1);
    EXPECT_EQ(B(f.n)->Impulszaehler_Zaehlerstand, 4711u);
    EXPECT_EQ(Values_GetById(Id(wmz + "_Impulszaehler_UebertragGesperrt")), 1);
    // Taken out again for the next row on the same slot.
    Persistents_ResetRange(B(f.n), sizeof *B(f.n), 0);
    A(f.n)->Type = 0;
  }
}

// The question the dialog holds open, answered for the row.
void Antworte(const MenuItem* zeile, uint32_t ja) {
  MenuConfirmCallback frage = Menu_GetOpenQuestion(nullptr);
  ASSERT_NE(frage, nullptr);
  frage(zeile, ja);
  Menu_Return(0, 1);
}

TEST_F(WmzTest, PulseCountResetFromTheMenuClearsCountAndLockOfTheRowsMeterOnly) {
  Zaehler(3, 2, 1);
  B(3)->Impulszaehler_Zaehlerstand = 500;
  B(3)->Impulszaehler_Status = Wmz_Impulszaehler_UebertragGesperrt_Bit;
  B(4)->Impulszaehler_Zaehlerstand = 7;
  const MenuItem andere{nullptr, 0, 0, 0, static_cast<uint16_t>(Id("Schema")), nullptr};
  Menu_ActionCommand_WmzX_Impulszaehler_ResetWert(&andere);
  Antworte(&andere, 1);  // no meter's value: nothing happens
  EXPECT_EQ(B(3)->Impulszaehler_Zaehlerstand, 500u);
  // The menu row names its meter by the meter's number value, as the model does.
  const MenuItem zeile{nullptr, 0, 0, 0, static_cast<uint16_t>(Id("Wmz3_Nr")), nullptr};
  Menu_ActionCommand_WmzX_Impulszaehler_ResetWert(&zeile);
  Antworte(&zeile, 0);
  EXPECT_EQ(B(3)->Impulszaehler_Zaehlerstand, 500u);
  Menu_ActionCommand_WmzX_Impulszaehler_ResetWert(&zeile);
  Antworte(&zeile, 1);
  EXPECT_EQ(B(3)->Impulszaehler_Zaehlerstand, 0u);
  // The meter's group value names it as well.
  B(3)->Impulszaehler_Zaehlerstand = 5;
  const MenuItem gruppe{nullptr, 0, 0, 0, static_cast<uint16_t>(Wmz_IdOf(3)), nullptr};
  Menu_ActionCommand_WmzX_Impulszaehler_ResetWert(&gruppe);
  Antworte(&gruppe, 1);
  EXPECT_EQ(B(3)->Impulszaehler_Zaehlerstand, 0u);
  EXPECT_EQ(B(3)->Impulszaehler_Status & Wmz_Impulszaehler_UebertragGesperrt_Bit, 0);
  EXPECT_EQ(B(4)->Impulszaehler_Zaehlerstand, 7u);
  // The first meter's row as well.
  Zaehler(1, 2, 2);
  B(1)->Impulszaehler_Zaehlerstand = 9;
  B(1)->Impulszaehler_Status = Wmz_Impulszaehler_UebertragGesperrt_Bit;
  const MenuItem erste{nullptr, 0, 0, 0, static_cast<uint16_t>(Id("Wmz1_Nr")), nullptr};
  Menu_ActionCommand_WmzX_Impulszaehler_ResetWert(&erste);
  Antworte(&erste, 1);
  EXPECT_EQ(B(1)->Impulszaehler_Zaehlerstand, 0u);
  EXPECT_EQ(B(1)->Impulszaehler_Status & Wmz_Impulszaehler_UebertragGesperrt_Bit, 0);
}

}  // namespace
