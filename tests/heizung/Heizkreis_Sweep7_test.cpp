// A heating circuit's load and store steps at the edges of what blocks its
// backup heating and of what it shows.
#include <gtest/gtest.h>

#include "Tcc.h"
#include "heizung/HeizkreisTestUmgebung.h"
#include "heizung/Heizung_Heizkreis.h"
#include "heizung/Heizung_HeizkreisRegelung.h"
#include "regelung/Regelung_Zyklus.h"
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

}  // namespace
