// A heating circuit's load and store steps at the edges of what blocks its
// backup heating and of what it shows.
#include <gtest/gtest.h>

#include <cstring>

#include "Tcc.h"
#include "heizung/HeizkreisTestUmgebung.h"
#include "heizung/Heizung_Heizkreis.h"
#include "heizung/Heizung_HeizkreisRegelung.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Wsu.h"
#include "solar/Solar.h"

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
  p->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));
  ASSERT_NE(p->SchaltuhrNr, 0);
  WsuTeilA* programm = Wsu_Get(p->SchaltuhrNr)->programm;
  programm->Programm |= Wsu_Schaltuhr_Woche_Initialisiert_Bit;
  for (uint8_t* tag : {programm->Schaltuhr_Woche_TagMo_Daten, programm->Schaltuhr_Woche_TagDi_Daten,
                       programm->Schaltuhr_Woche_TagMi_Daten, programm->Schaltuhr_Woche_TagDo_Daten,
                       programm->Schaltuhr_Woche_TagFr_Daten, programm->Schaltuhr_Woche_TagSa_Daten,
                       programm->Schaltuhr_Woche_TagSo_Daten}) {
    std::memset(tag, 255, 12);
    tag[0] = 24;  // 06:00
    tag[1] = 88;  // 22:00
  }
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

}  // namespace
