// A heating circuit created, updated and loaded at the edges of its options:
// what blocks its backup heating and when its timer lets it run, the inputs
// it names, the lock it lifts, and its screed checks run without a break.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Config_Image.h"
#include "Persistents_Blocks.h"
#include "Tcc.h"
#include "Tvm_Config.h"
#include "Tvm_Util.h"
#include "Values_Access.h"
#include "heizung/HeizkreisTestUmgebung.h"
#include "heizung/Heizung_Heizkreis.h"
#include "heizung/Heizung_HeizkreisRegelung.h"
#include "heizung/Heizung_Relais.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/RegelungTestUmgebung.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Wsu.h"
#include "solar/Solar.h"
#include "values/ConfigVorgaben.h"

namespace {

struct HeizkreisLaden : heizungtest::HeizkreisZyklus {
  Umgebung* env = nullptr;
  BlockKontext k{};
  HeizkreisTeilA* p = nullptr;

  void SetUp() override {
    HeizkreisZyklus::SetUp();
    env = Regelung_GetUmgebung();
    Sekunde();
    ASSERT_NE(Tcc_GetBlockObjektInfoByNummer(env, HEIZKREIS_GRUPPE, 1, &k), 0);
    p = Heizung_HeizkreisParameter(1);
  }
  HeizkreisParameter Lade() {
    HeizkreisParameter r{};
    Tcc_LadeParameter(env, &k, &r);
    return r;
  }
};

// Solar loading of a store of its mask blocks the backup heating only with
// the option; with the set-point option only once that store has reached
// its set point.
TEST_F(HeizkreisLaden, SolarLoadingBlocksTheBackupHeatingOnlyWithItsOption) {
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  SolarSpeicher* sp = Solar_GetSpeicherRecord();
  const uint8_t geladenVorher = ls->summe[SOLAR_LS_L4];
  const uint8_t gesperrtVorher = sp->gesperrt;
  const uint8_t sollVorher = sp->tsollErreicht;
  sp->gesperrt = 0;
  p->Nachheizung_SolarAus_SpeicherMaske = 0x02;
  constexpr uint8_t SOLAR = Heizkreis_Nachheizung_OSolarAus_Bit, SOLL = Heizkreis_Nachheizung_SolarAus_OTSoll_Bit;
  const struct {
    uint8_t optionen, geladen, sollErreicht, blockiert;
  } faelle[] = {
      {0, 0x02, 0x02, 0},    {SOLAR, 0x02, 0, 1},        {SOLAR, 0x00, 0, 0},       {SOLAR, 0x01, 0, 0},
      {SOLAR | SOLL, 0x02, 0x02, 1}, {SOLAR | SOLL, 0x02, 0x00, 0}, {SOLAR | SOLL, 0x02, 0x01, 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << int{f.optionen} << " " << int{f.geladen} << " " << int{f.sollErreicht});
    p->Optionen3 = f.optionen;
    ls->summe[SOLAR_LS_L4] = f.geladen;
    sp->tsollErreicht = f.sollErreicht;
    EXPECT_EQ(Lade().nachheizungBlockiert, f.blockiert);
  }
  ls->summe[SOLAR_LS_L4] = geladenVorher;
  sp->gesperrt = gesperrtVorher;
  sp->tsollErreicht = sollVorher;
}

// A room thermostat names the input of the kind it reads and no other: by
// its sensor no switch input, by its switch no sensor, off neither; the
// first and the last thermostat alike.
TEST_F(HeizkreisLaden, EachRoomThermostatNamesOnlyTheInputOfItsKind) {
  const HeizkreisTeilRam* live = Heizung_HeizkreisLive(1);
  const HeizkreisTeilA grund = *p;
  const struct {
    uint8_t* optionen;
    const uint16_t *sensor, *schalter;
    uint8_t id;
  } raeume[] = {
      {&p->Raumthermostat1_Optionen, &live->Raumthermostat1_Sensor1_Funktion,
       &live->Raumthermostat1_SensorSchalter1_Funktion, 56},
      {&p->Raumthermostat5_Optionen, &live->Raumthermostat5_Sensor1_Funktion,
       &live->Raumthermostat5_SensorSchalter1_Funktion, 60},
  };
  const struct {
    uint8_t optionen;
    bool sensor, schalter;
  } arten[] = {{0x01, true, false}, {0x05, false, true}, {0x04, false, false}, {0x00, false, false}};
  for (const auto& raum : raeume) {
    for (const auto& a : arten) {
      SCOPED_TRACE(testing::Message() << int{raum.id} << " " << int{a.optionen});
      *p = grund;
      *raum.optionen = a.optionen;
      Sekunde();
      const uint16_t funktion = Tcc_ErzeugeEingangsFunktion(raum.id, 1);
      EXPECT_EQ(*raum.sensor, a.sensor ? funktion : 0);
      EXPECT_EQ(*raum.schalter, a.schalter ? funktion : 0);
    }
  }
  *p = grund;
}

// The backup heating's timer with an hour for each: it starts early from
// exactly sixty minutes before the circuit's timer switches on and blocks
// from exactly sixty minutes before it switches off, not a minute more.
TEST_F(HeizkreisLaden, TheBackupHeatingsTimerKeepsToItsMinutesOverAnHour) {
  heizungtest::TimerSechsBisZweiundzwanzig(p);
  if (HasFatalFailure()) return;
  p->Nachheizung_tFruehstart = 60;
  p->Nachheizung_tBlockierung = 60;
  constexpr uint8_t FRUEH = Heizkreis_Nachheizung_OFruehstart_Bit, SPERRE = Heizkreis_Nachheizung_OBlockierung_Bit;
  const struct {
    int minute;  // of the day
    uint8_t optionen;
    int nachheizung;
  } faelle[] = {
      {5 * 60, FRUEH, 10},       {4 * 60 + 59, FRUEH, 9},   {4 * 60 + 59, FRUEH | SPERRE, 9},
      {21 * 60, SPERRE, 9},      {20 * 60 + 59, SPERRE, 10}, {20 * 60 + 59, FRUEH | SPERRE, 10},
  };
  const uint32_t datum = env->systemdatum;
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.minute << " " << int{f.optionen});
    p->Optionen1 =
        static_cast<uint8_t>(Heizkreis_Type_Bit | Heizkreis_OSchaltuhr_Bit | Heizkreis_ONachheizung_Bit | f.optionen);
    env->systemdatum = 86400 * 14 + 60 * static_cast<uint32_t>(f.minute);
    EXPECT_EQ(Lade().uhrStatusNachheizung, f.nachheizung);
  }
  env->systemdatum = datum;
  Wsu_Free(p->SchaltuhrNr);
  p->SchaltuhrNr = 0;
}

// While the screed dries the chimney sweep's option does not count; without
// the drying it does.
TEST_F(HeizkreisLaden, TheScreedDryingSetsTheChimneySweepAside) {
  EstrichtrocknungTeilA* e = Estrichtrocknung_TeilA(Estrichtrocknung_DescriptorOf(1));
  const EstrichtrocknungTeilA vorher = *e;
  p->Optionen1 = static_cast<uint8_t>(p->Optionen1 | Heizkreis_OSchornsteinfeger_Bit);
  e->HeizkreisMaske = 0x01;
  for (const auto& [trocknet, schornsteinfeger] : {std::pair{true, 0}, {false, 1}}) {
    SCOPED_TRACE(trocknet);
    e->Optionen = trocknet ? Estrichtrocknung_Aktiviert_Bit : 0;
    const HeizkreisParameter r = Lade();
    EXPECT_EQ(r.estrich, trocknet ? 1 : 0);
    EXPECT_EQ(r.schornsteinfegerAn, schornsteinfeger);
  }
  *e = vorher;
}

// A screed check's time runs only while its condition holds without a
// break: one cycle within the limits starts it again from nought, for each
// of the five checks.
TEST(HeizkreisEstrichPause, ACycleWithinTheLimitsStartsEachCheckAgain) {
  // Flow maximum 60.0, screed maximum 50.0, rise 5.0, set point 30.0, rise
  // time 1 h; 30.0 C is within every limit.
  const HeizkreisEstrichGrenzen g{600, 500, 50, 300, 1, 0};
  const struct {
    int32_t vorlauf;
    bool gueltig;
    int grenze;
    uint32_t EstrichtrocknungHeizkreisTeilRam::*timer;
  } pruefungen[] = {
      {0, false, 10, &EstrichtrocknungHeizkreisTeilRam::FehlerTimer1},
      {650, true, 300, &EstrichtrocknungHeizkreisTeilRam::FehlerTimer2},
      {550, true, 1800, &EstrichtrocknungHeizkreisTeilRam::FehlerTimer3},
      {350, true, 7200, &EstrichtrocknungHeizkreisTeilRam::FehlerTimer4},
      {250, true, 3600, &EstrichtrocknungHeizkreisTeilRam::FehlerTimer5},
  };
  for (const auto& pr : pruefungen) {
    SCOPED_TRACE(pr.vorlauf);
    EstrichtrocknungHeizkreisTeilRam r{};
    for (int runde = 0; runde < 2; ++runde) {
      for (int i = 0; i < pr.grenze; ++i) Heizung_UeberwacheEstrich(&r, true, pr.vorlauf, pr.gueltig, &g);
      EXPECT_EQ(r.*pr.timer, static_cast<uint32_t>(pr.grenze));
      Heizung_UeberwacheEstrich(&r, true, 300, true, &g);
      EXPECT_EQ(r.*pr.timer, 0u);
    }
    EXPECT_EQ(r.FehlerMaske, 0);
    EXPECT_EQ(r.Status, 0);
  }
}

// The dew point by humidity takes the humidity and the temperature of the
// same digital sensor, each under its own function; a sensor without
// humidity is let go, and the humidity waits unbound for another.
TEST_F(HeizkreisLaden, TheHumiditySensorGivesHumidityAndTemperatureUnderTheirOwnFunctions) {
  const HeizkreisTeilRam* live = Heizung_HeizkreisLive(1);
  const struct {
    int32_t typ;  // of the digital sensor on S19
    uint16_t feuchte, temperatur;
    int8_t nr;
  } faelle[] = {
      {3, Tcc_ErzeugeEingangsFunktion(73, 1), Tcc_ErzeugeEingangsFunktion(74, 1), 19},
      {1, Tcc_ErzeugeEingangsFunktion(73, 1), 0, 0},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.typ);
    Setze("SensorGrundfosDigital_Regler_S19_Type", f.typ);
    p->System = 1;
    p->Kuehlung_Taupunkt_Modus = 2;
    p->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_Nr = 19;
    Sekunden(2);
    EXPECT_EQ(live->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_LuftfeuchtigkeitFunktion, f.feuchte);
    EXPECT_EQ(live->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_TemperaturFunktion, f.temperatur);
    EXPECT_EQ(p->Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_Nr, f.nr);
  }
  Setze("SensorGrundfosDigital_Regler_S19_Type", 0);
}

// Only the user's request lifts the cooling's under-minimum lock: no other
// state the circuit shows asks it, and the request is taken away once taken,
// the other states kept.
TEST_F(HeizkreisLaden, OnlyTheResetRequestLiftsTheCoolingLock) {
  HeizkreisTeilRam* live = Heizung_HeizkreisLive(1);
  const uint8_t vorher = live->Zustand;
  constexpr uint8_t RUECKSETZEN = Heizkreis_Kuehlung_UnterVorlaufMin_Ruecksetzen_Bit;
  const struct {
    uint8_t zustand, reset, danach;
  } faelle[] = {
      {Heizkreis_BetriebsartenschalterAktiv_Bit, 0, Heizkreis_BetriebsartenschalterAktiv_Bit},
      {Heizkreis_BrennerstartsStatus_Bit, 0, Heizkreis_BrennerstartsStatus_Bit},
      {Heizkreis_Nachheizung_Zustand_Bit, 0, Heizkreis_Nachheizung_Zustand_Bit},
      {Heizkreis_Kuehlung_Taupunkt_NotAus_Gesperrt_Bit, 0, Heizkreis_Kuehlung_Taupunkt_NotAus_Gesperrt_Bit},
      {Heizkreis_Kuehlung_UnterVorlaufMin_Gesperrt_Bit, 0, Heizkreis_Kuehlung_UnterVorlaufMin_Gesperrt_Bit},
      {RUECKSETZEN | Heizkreis_Kuehlung_UnterVorlaufMin_Gesperrt_Bit, 1,
       Heizkreis_Kuehlung_UnterVorlaufMin_Gesperrt_Bit},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(int{f.zustand});
    live->Zustand = f.zustand;
    EXPECT_EQ(Lade().unterMinReset, f.reset);
    EXPECT_EQ(live->Zustand, f.danach);
  }
  live->Zustand = vorher;
}

// The backup heating's burner on heat request 1 asks its temperature through
// a function of its own while the backup heating is on; switched off, the
// circuit keeps no such function and asks nothing.
TEST_F(HeizkreisLaden, TheBackupHeatingAsksItsTemperatureOnlyWhileItIsOn) {
  heizungtest::NachheizungMitAnforderung1(p);
  Sekunde();
  for (uint16_t* nr : {&p->Relais2_Nr, &p->Relais3_Nr}) {
    Aktor_Release(env, *nr);
    *nr = 0;
  }
  p->Relais6_Nr = static_cast<uint16_t>(Aktor_AssignFreeRelais(env, static_cast<uint16_t>(p->Relais6_Funktion), 0, 0));
  ASSERT_NE(p->Relais6_Nr, 0);
  regelungtest::AktorA(p->Relais6_Nr)->RelaisNr = 40;
  Regelung_Initialize();
  Regelung_SetAnlaufZyklen(0);
  const HeizkreisTeilRam* live = Heizung_HeizkreisLive(1);
  for (const bool an : {true, false}) {
    SCOPED_TRACE(an);
    p->Optionen1 = static_cast<uint8_t>(an ? p->Optionen1 | Heizkreis_ONachheizung_Bit
                                           : p->Optionen1 & ~Heizkreis_ONachheizung_Bit);
    Sekunden(2);
    EXPECT_EQ(live->Relais6_TemperaturAktorFunktion != 0, an);
    EXPECT_EQ(Lade().aTemperatur != 0, an);
  }
}

// Created, a circuit starts from its defaults and the configuration's
// presets: the create step marks it in use and new in its first options and
// leaves every other option as the presets set it.
class HeizkreisNeu : public regelungtest::Fixture {
 protected:
  void TearDown() override {
    Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, nullptr, 0);
    Config_Reset();
    regelungtest::Fixture::TearDown();
  }
  // A configuration of the default set with one preset for each value given.
  static void Vorgaben(std::initializer_list<std::pair<const char*, uint32_t>> werte) {
    std::vector<std::pair<ValueId, uint32_t>> vorgaben;
    for (const auto& [name, wert] : werte) {
      const ValueId id = Values_FindIdByName(name);
      ASSERT_NE(id, 0) << name;
      vorgaben.emplace_back(id, wert);
    }
    configtest::LadeVorgaben(vorgaben);
  }
};

TEST_F(HeizkreisNeu, CreatingAddsOnlyTheMarksToThePresetOptions) {
  for (int r = 1; r <= 3; ++r) Tcc_DefiniereRelais(env, static_cast<int8_t>(r), 1);
  Heizung_RegisterHeizkreise(env);
  // Hot-water priority and the heating limit preset on, the timer off.
  Vorgaben({{"Heizung_Heizkreis1_OBwVorrang", 1}, {"Heizung_Heizkreis1_OHeizgrenze", 1},
            {"Heizung_Heizkreis1_OSchaltuhr", 0}, {"Heizung_Heizkreis1_ONachheizung", 0}});
  HeizkreisTeilA* p = Heizung_HeizkreisParameter(1);
  ASSERT_EQ(Tcc_BlockObjektNeu(env, HEIZKREIS_GRUPPE, HEIZKREIS_KLASSE_INTERN, 0), 1);
  EXPECT_EQ(p->Optionen1 & (Heizkreis_Type_Bit | Heizkreis_NeueFunktion_Bit),
            Heizkreis_Type_Bit | Heizkreis_NeueFunktion_Bit);
  EXPECT_EQ(p->Optionen1 & (Heizkreis_OSchaltuhr_Bit | Heizkreis_ONachheizung_Bit), 0);
  EXPECT_EQ(p->Optionen2 & (Heizkreis_OBwVorrang_Bit | Heizkreis_OHeizgrenze_Bit),
            Heizkreis_OBwVorrang_Bit | Heizkreis_OHeizgrenze_Bit);
}

}  // namespace
