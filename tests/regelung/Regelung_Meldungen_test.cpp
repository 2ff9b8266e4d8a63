// The cycle work of the control core: anti-seize, sensor extremes, operating
// seconds, the holiday countdown and the message summary with the LED.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tcc.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/RegelungGestartet.h"
#include "regelung/Regelung_Anzeige.h"
#include "regelung/Regelung_Meldungen.h"
#include "regelung/Regelung_Umgebung.h"
#include "regelung/Regelung_Werte.h"
#include "regelung/Regelung_Zyklus.h"
#include "values/ValuesTestState.h"

namespace {

struct Zykluswerk : regelungtest::InitialisierteRegelung {
  static int32_t Wert(const char* name) {
    const ValueId id = Values_FindIdByName(name);
    EXPECT_NE(id, 0) << name;
    return id != 0 ? Values_GetById(id) : 0;
  }
  static void Setze(const char* name, int32_t v) {
    const ValueId id = Values_FindIdByName(name);
    ASSERT_NE(id, 0) << name;
    Values_SetRawById(id, v);
  }
};

TEST_F(Zykluswerk, ExtremesTakeTheFirstValidReadingAndSkipFaults) {
  Sensor_TeilA(Sensor_DescriptorOf(1))->Type = 3;
  Anlage_Reconfigure(env, 1);
  SensorTeilB* b = Sensor_TeilB(Sensor_DescriptorOf(1));
  SensorTeilRam* live = Sensor_TeilRam(Sensor_DescriptorOf(1));
  b->MinimumWert_C = 9999;  // not a valid temperature
  b->MaximumWert_C = 100;
  live->Wert_C = 500;
  live->Status = 7;
  Regelung_Statistik(env);
  EXPECT_EQ(b->MinimumWert_C, 500);  // replaced although higher
  EXPECT_EQ(b->MaximumWert_C, 500);
  live->Wert_C = 8888;
  live->Status = 8;
  Regelung_Statistik(env);
  EXPECT_EQ(b->MaximumWert_C, 500);  // a fault leaves the extremes alone
  // A stored extreme is valid from -799.9 to 799.9 degrees; outside it the
  // next reading replaces it whatever its value.
  struct Fall {
    int16_t gespeichert, minimum, maximum;
  };
  for (const Fall& f : {Fall{7999, 500, 7999}, Fall{8000, 500, 500}, Fall{-7999, -7999, 500}, Fall{-8000, 500, 500}}) {
    b->MinimumWert_C = b->MaximumWert_C = f.gespeichert;
    live->Wert_C = 500;
    live->Status = 7;
    Regelung_Statistik(env);
    EXPECT_EQ(b->MinimumWert_C, f.minimum) << f.gespeichert;
    EXPECT_EQ(b->MaximumWert_C, f.maximum) << f.gespeichert;
  }
  // Only the fault status 8 is left out: a reading of any other status counts.
  b->MinimumWert_C = b->MaximumWert_C = 500;
  live->Wert_C = 300;
  live->Status = 6;
  Regelung_Statistik(env);
  EXPECT_EQ(b->MinimumWert_C, 300);
}

TEST_F(Zykluswerk, EachKindOfInputKeepsTheExtremesOfItsOwnRecord) {
  // A remote adjuster, an impulse flow, a digital pressure and humidity sensor.
  Sensor_TeilA(Sensor_DescriptorOf(3))->Type = 5;
  Sensor_TeilA(Sensor_DescriptorOf(13))->Type = 7;
  SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(19))->Type = 2;
  SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(20))->Type = 3;
  // Heating circuit 7's remote adjuster over remote access: input 65, the last.
  Setze("Heizung_Heizkreis7_Type", 1);
  Setze("Heizung_Heizkreis7_OFernzugriff", 1);
  Setze("Heizung_Heizkreis7_Fernzugriff_Modus", 2);
  Anlage_Reconfigure(env, 1);
  SensorTeilRam* fern65 = Sensor_TeilRam(Sensor_DescriptorOf(65));
  fern65->Wert_C = 35;
  fern65->Status = 7;
  Sensor_TeilB(Sensor_DescriptorOf(65))->MaximumWert_C = 0;
  SensorTeilRam* fern = Sensor_TeilRam(Sensor_DescriptorOf(3));
  fern->Wert_C = 40;
  fern->Status = 7;
  Sensor_TeilB(Sensor_DescriptorOf(3))->MaximumWert_C = 0;
  SensorVolumenstrom_TeilRam(SensorVolumenstrom_DescriptorOf(13))->Wert_LpH = 500;
  SensorVolumenstrom_TeilB(SensorVolumenstrom_DescriptorOf(13))->MaximumWert_LpH = 100;
  SensorDruck_TeilRam(SensorDruck_DescriptorOf(19))->Wert_Bar = 250;
  SensorDruck_TeilB(SensorDruck_DescriptorOf(19))->MaximumWert_Bar = 100;
  SensorLuftfeuchtigkeitTeilRam* feuchte = SensorLuftfeuchtigkeit_TeilRam(SensorLuftfeuchtigkeit_DescriptorOf(20));
  feuchte->Wert = 60;
  feuchte->Status = 7;
  SensorLuftfeuchtigkeit_TeilB(SensorLuftfeuchtigkeit_DescriptorOf(20))->MaximumWert = 20;
  Regelung_Statistik(env);
  EXPECT_EQ(Sensor_TeilB(Sensor_DescriptorOf(3))->MaximumWert_C, 40);
  EXPECT_EQ(Sensor_TeilB(Sensor_DescriptorOf(65))->MaximumWert_C, 35);
  EXPECT_EQ(SensorVolumenstrom_TeilB(SensorVolumenstrom_DescriptorOf(13))->MaximumWert_LpH, 500u);
  EXPECT_EQ(SensorDruck_TeilB(SensorDruck_DescriptorOf(19))->MaximumWert_Bar, 250);
  EXPECT_EQ(SensorLuftfeuchtigkeit_TeilB(SensorLuftfeuchtigkeit_DescriptorOf(20))->MaximumWert, 60);

  // The records of the kinds an input does not measure keep their extremes,
  // whatever their live parts hold.
  SensorTeilRam* temperatur13 = Sensor_TeilRam(Sensor_DescriptorOf(13));
  temperatur13->Wert_C = 700;
  temperatur13->Status = 7;
  Sensor_TeilB(Sensor_DescriptorOf(13))->MaximumWert_C = 100;
  ASSERT_NE(SensorDruck_DescriptorOf(20), nullptr);
  SensorDruck_TeilRam(SensorDruck_DescriptorOf(20))->Wert_Bar = 300;
  SensorDruck_TeilB(SensorDruck_DescriptorOf(20))->MaximumWert_Bar = 100;
  ASSERT_NE(SensorLuftfeuchtigkeit_DescriptorOf(19), nullptr);
  SensorLuftfeuchtigkeitTeilRam* feuchte19 = SensorLuftfeuchtigkeit_TeilRam(SensorLuftfeuchtigkeit_DescriptorOf(19));
  feuchte19->Wert = 70;
  feuchte19->Status = 7;
  SensorLuftfeuchtigkeit_TeilB(SensorLuftfeuchtigkeit_DescriptorOf(19))->MaximumWert = 20;
  ASSERT_NE(SensorVolumenstrom_DescriptorOf(20), nullptr);
  SensorVolumenstrom_TeilRam(SensorVolumenstrom_DescriptorOf(20))->Wert_LpH = 900;
  SensorVolumenstrom_TeilB(SensorVolumenstrom_DescriptorOf(20))->MaximumWert_LpH = 100;
  Regelung_Statistik(env);
  EXPECT_EQ(Sensor_TeilB(Sensor_DescriptorOf(13))->MaximumWert_C, 100);
  EXPECT_EQ(SensorDruck_TeilB(SensorDruck_DescriptorOf(20))->MaximumWert_Bar, 100);
  EXPECT_EQ(SensorLuftfeuchtigkeit_TeilB(SensorLuftfeuchtigkeit_DescriptorOf(19))->MaximumWert, 20);
  EXPECT_EQ(SensorVolumenstrom_TeilB(SensorVolumenstrom_DescriptorOf(20))->MaximumWert_LpH, 100u);
}

TEST_F(Zykluswerk, OperatingSecondsCountOnlyARunningOutputAndWrap) {
  RelaisTeilB* b = Relais_TeilB(Relais_DescriptorOf(1));
  b->Betriebssekunden = 359999999u;
  Relais_TeilRam(Relais_DescriptorOf(1))->Wert = 0;
  Regelung_Statistik(env);
  EXPECT_EQ(b->Betriebssekunden, 359999999u);
  // Held at its minimum of 0 the framework counts the relay as on, but its
  // output is 0: it does not run. At 30 % it runs, and its count wraps to 0
  // after 359,999,999.
  Tcc_SetRelaisBetriebsart(env, 1, TCC_BETRIEBSART_MINIMUM);
  ASSERT_EQ(Tcc_IstRelaisAktiv(env, 1), 1);
  struct Fall {
    int8_t wert;
    uint32_t vorher, nachher;
  };
  for (const Fall& f : {Fall{0, 100, 100}, Fall{30, 100, 101}, Fall{30, 359999998u, 359999999u}, Fall{30, 359999999u, 0}}) {
    b->Betriebssekunden = f.vorher;
    Relais_TeilRam(Relais_DescriptorOf(1))->Wert = f.wert;
    Regelung_Statistik(env);
    EXPECT_EQ(b->Betriebssekunden, f.nachher) << int(f.wert) << " " << f.vorher;
  }
  const int32_t gesamt = Wert("Betriebssekunden");
  // The controller's own seconds wrap to 0 after 863,999,999, not before.
  for (int32_t vorher : {863999998, 863999999}) {
    Setze("Betriebssekunden", vorher);
    Regelung_Statistik(env);
    EXPECT_EQ(Wert("Betriebssekunden"), vorher == 863999999 ? 0 : vorher + 1) << vorher;
  }
  (void)gesamt;
}

// The first mark and a counted day are written at once, a counted day in
// both blocks; the mark following the clock within a day asks for no write.
TEST_F(Zykluswerk, HolidayWritesTheFirstMarkAndEachCountedDayAtOnce) {
  constexpr uint32_t kTag = 86400;
  Setze("Urlaubsfunktion_Tage", 10);
  Setze("Urlaubsfunktion_LokaleZeitGueltig", 0);
  App_SetFlags(APP_FLAG_CLOCK_VALID);
  using Schreiben = std::vector<std::pair<int, int>>;
  struct Schritt {
    uint32_t jetzt;
    Schreiben erwartet;
  } schritte[] = {
      {600 * kTag + 3600, Schreiben{{0, 1}, {0, 1}}},  // the first mark, and block B
      {600 * kTag + 7200, Schreiben{}},                // within the day
      {601 * kTag + 60, Schreiben{{1, 0}, {0, 1}}},    // a counted day: both blocks
  };
  for (const Schritt& s : schritte) {
    StoreRequestLog::Entries().clear();
    env->systemdatum = s.jetzt;
    Regelung_Urlaubsfunktion(env);
    EXPECT_EQ(StoreRequestLog::Writes(), s.erwartet) << s.jetzt;
  }
  EXPECT_EQ(Wert("Urlaubsfunktion_Tage"), 9);
}

TEST_F(Zykluswerk, HolidayCountsTheDaysPassedByAValidClockOnly) {
  constexpr uint32_t kTag = 86400;
  Setze("Urlaubsfunktion_Tage", 10);
  Setze("Urlaubsfunktion_LokaleZeitGueltig", 1);
  Setze("Urlaubsfunktion_LokaleZeit", 600 * kTag + 3600);
  App_SetFlags(APP_FLAG_CLOCK_VALID);
  env->systemdatum = 600 * kTag + 7200;  // same day
  Regelung_Urlaubsfunktion(env);
  EXPECT_EQ(Wert("Urlaubsfunktion_Tage"), 10);
  env->systemdatum = 603 * kTag + 60;  // three days later (switched off meanwhile)
  Regelung_Urlaubsfunktion(env);
  EXPECT_EQ(Wert("Urlaubsfunktion_Tage"), 7);
  Regelung_Urlaubsfunktion(env);
  EXPECT_EQ(Wert("Urlaubsfunktion_Tage"), 7);
  env->systemdatum = 604 * kTag;  // midnight of the next day counts one
  Regelung_Urlaubsfunktion(env);
  EXPECT_EQ(Wert("Urlaubsfunktion_Tage"), 6);
  Setze("Urlaubsfunktion_Tage", 7);
  // A clock set back moves the mark only; a lost clock changes nothing.
  env->systemdatum = 500 * kTag;
  Regelung_Urlaubsfunktion(env);
  EXPECT_EQ(Wert("Urlaubsfunktion_Tage"), 7);
  App_ClearFlags(APP_FLAG_CLOCK_VALID);
  env->systemdatum = 520 * kTag;
  Regelung_Urlaubsfunktion(env);
  EXPECT_EQ(Wert("Urlaubsfunktion_Tage"), 7);
  EXPECT_EQ(static_cast<uint32_t>(Wert("Urlaubsfunktion_LokaleZeit")), 500 * kTag);
  // More days passed than are left: 0, never below.
  App_SetFlags(APP_FLAG_CLOCK_VALID);
  env->systemdatum = 530 * kTag;
  Regelung_Urlaubsfunktion(env);
  EXPECT_EQ(Wert("Urlaubsfunktion_Tage"), 0);
  // With no days left a new day leaves the days, and so settings block A, untouched.
  StoreRequestLog::Entries().clear();
  env->systemdatum = 531 * kTag;
  Regelung_Urlaubsfunktion(env);
  EXPECT_EQ(Wert("Urlaubsfunktion_Tage"), 0);
  for (const auto& [a, b] : StoreRequestLog::Writes()) EXPECT_EQ(a, 0) << "block B " << b;
}

struct Blockierschutz : Zykluswerk {
  // Relay r takes part and actuator n is bound to it.
  void Teilnahme(int r, int n, uint16_t funktion) {
    Relais_TeilA(Relais_DescriptorOf(r))->Optionen |= Relais_OBlockierschutz_Bit;
    AktorTeilA* a = Aktor_TeilA(Aktor_DescriptorOf(n));
    a->Funktion = static_cast<int16_t>(funktion);
    a->RelaisNr = static_cast<int8_t>(r);
    a->AusgangNr = 0;
  }
  void SetUp() override {
    Zykluswerk::SetUp();
    for (int r = 1; r <= 45; ++r)
      if (RelaisTeilA* a = Relais_TeilA(Relais_DescriptorOf(r))) a->Optionen &= ~Relais_OBlockierschutz_Bit;
    for (int o = 1; o <= 4; ++o)
      if (AusgangTeilA* a = Ausgang_TeilA(Ausgang_DescriptorOf(o))) a->Optionen &= ~Ausgang_OBlockierschutz_Bit;
    for (int n = 1; n <= 100; ++n)
      if (AktorTeilA* a = Aktor_TeilA(Aktor_DescriptorOf(n))) a->Funktion = 0;
    Setze("Blockierschutz_tStartzeit", 720);
    Setze("Blockierschutz_dtLaufzeit", 10);
    env->systemzeit = 720;
  }
};

TEST_F(Blockierschutz, SweepRunsEachActuatorForItsRunTimeInRelayOrder) {
  Teilnahme(3, 7, 0x0105);
  Teilnahme(2, 9, 0x0106);
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 10);
  EXPECT_EQ(Wert("Blockierschutz_RelaisNr"), 2);
  EXPECT_EQ(Wert("Blockierschutz_AktorNr"), 9);
  std::vector<int32_t> fortschritt{Wert("Blockierschutz_Progress")};
  for (int i = 0; i < 10; ++i) {
    Regelung_Blockierschutz(env);
    fortschritt.push_back(Wert("Blockierschutz_Progress"));
  }
  EXPECT_EQ(fortschritt, (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_RelaisNr"), 3);
  EXPECT_EQ(Wert("Blockierschutz_AktorNr"), 7);
  for (int i = 0; i < 11; ++i) Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 9);
  // Still at the start minute: no second sweep.
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 9);
}

TEST_F(Blockierschutz, TheSweepReachesRelay45AndEveryOutputAndPicksEachChannelsOwnActuator) {
  Teilnahme(45, 5, 0x0201);
  // Actuator 6 owns relay 10 and signal output 4: it runs at its output's turn.
  Teilnahme(10, 6, 0x0202);
  Aktor_TeilA(Aktor_DescriptorOf(6))->AusgangNr = 4;
  // Actuator 8 drives signal output 1 alone.
  AktorTeilA* a8 = Aktor_TeilA(Aktor_DescriptorOf(8));
  a8->Funktion = 0x0203;
  a8->RelaisNr = 0;
  a8->AusgangNr = 1;
  for (int o : {1, 4}) Ausgang_TeilA(Ausgang_DescriptorOf(o))->Optionen |= Ausgang_OBlockierschutz_Bit;
  Setze("Blockierschutz_dtLaufzeit", 1);
  struct Schritt {
    int32_t relais, ausgang, aktor, fortschritt;
  };
  auto lauf = [&](int zyklen) {
    std::vector<Schritt> v;
    for (int i = 0; i < zyklen; ++i) {
      Regelung_Blockierschutz(env);
      v.push_back({Wert("Blockierschutz_RelaisNr"), Wert("Blockierschutz_AusgangNr"), Wert("Blockierschutz_AktorNr"),
                   Wert("Blockierschutz_Progress")});
    }
    return v;
  };
  const std::vector<Schritt> v = lauf(7);
  const Schritt erwartet[7] = {{45, 0, 5, 0},  {45, 0, 5, 100}, {0, 1, 8, 0}, {0, 1, 8, 100},
                               {0, 4, 6, 0},   {0, 4, 6, 100},  {0, 0, 0, 0}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(v[i].relais, erwartet[i].relais) << "cycle " << i + 1;
    EXPECT_EQ(v[i].ausgang, erwartet[i].ausgang) << "cycle " << i + 1;
    EXPECT_EQ(v[i].aktor, erwartet[i].aktor) << "cycle " << i + 1;
    EXPECT_EQ(v[i].fortschritt, erwartet[i].fortschritt) << "cycle " << i + 1;
  }
  EXPECT_EQ(Wert("Blockierschutz_Status"), 9);
  // A channel that stops taking part while its actuator runs is left at once.
  env->systemzeit = 721;
  Regelung_Blockierschutz(env);
  env->systemzeit = 720;
  Regelung_Blockierschutz(env);
  ASSERT_EQ(Wert("Blockierschutz_AktorNr"), 5);
  Relais_TeilA(Relais_DescriptorOf(45))->Optionen &= ~Relais_OBlockierschutz_Bit;
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_AusgangNr"), 1);
  EXPECT_EQ(Wert("Blockierschutz_AktorNr"), 8);
}

TEST_F(Blockierschutz, TheLastActuatorRecordIsExercisedOnItsRelay) {
  Teilnahme(45, 100, 0x0204);
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 10);
  EXPECT_EQ(Wert("Blockierschutz_RelaisNr"), 45);
  EXPECT_EQ(Wert("Blockierschutz_AktorNr"), 100);
}

// Records with a function that stand before a channel's own actuator but
// are bound to no channel, to another relay or output, or (on a relay) also
// own an output, are passed over: the channel's own actuator runs, and an
// output with none of its own is skipped and ends the sweep.
TEST_F(Blockierschutz, EachChannelPicksItsOwnActuatorPastRecordsBoundElsewhere) {
  struct Satz {
    int nr, relais, ausgang;
  };
  struct Fall {
    const char* name;
    int relais, ausgang;  // the one channel taking part
    std::vector<Satz> saetze;
    int32_t aktor;
  };
  const Fall faelle[] = {
      {"relay 1", 1, 0, {{1, 0, 0}, {2, 2, 0}, {3, 1, 1}, {4, 1, 0}}, 4},
      {"relay 45", 45, 0, {{1, 0, 0}, {2, 44, 0}, {3, 45, 4}, {4, 45, 0}}, 4},
      {"output 1", 0, 1, {{1, 0, 0}, {2, 0, 2}, {3, 1, 0}, {4, 0, 1}}, 4},
      {"output 4", 0, 4, {{1, 0, 0}, {2, 0, 3}, {3, 4, 0}, {4, 2, 4}}, 4},
      {"output 2 without an actuator", 0, 2, {{1, 0, 0}, {2, 2, 0}, {3, 0, 1}}, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    if (f.relais > 0) Relais_TeilA(Relais_DescriptorOf(f.relais))->Optionen |= Relais_OBlockierschutz_Bit;
    if (f.ausgang > 0) Ausgang_TeilA(Ausgang_DescriptorOf(f.ausgang))->Optionen |= Ausgang_OBlockierschutz_Bit;
    for (const Satz& s : f.saetze) {
      AktorTeilA* a = Aktor_TeilA(Aktor_DescriptorOf(s.nr));
      a->Funktion = static_cast<int16_t>(0x0300 + s.nr);
      a->RelaisNr = static_cast<int8_t>(s.relais);
      a->AusgangNr = static_cast<int8_t>(s.ausgang);
    }
    Regelung_Blockierschutz(env);
    EXPECT_EQ(Wert("Blockierschutz_AktorNr"), f.aktor);
    if (f.aktor != 0) {
      EXPECT_EQ(Wert("Blockierschutz_Status"), 10);
      EXPECT_EQ(Wert("Blockierschutz_RelaisNr"), f.relais);
      EXPECT_EQ(Wert("Blockierschutz_AusgangNr"), f.ausgang);
    } else {
      EXPECT_EQ(Wert("Blockierschutz_Status"), 9);
    }
    TearDown();
  }
  SetUp();
}

TEST_F(Blockierschutz, AChannelWithEveryOptionButAntiSeizeTakesNoPart) {
  Teilnahme(3, 7, 0x0105);
  Teilnahme(2, 9, 0x0106);
  Relais_TeilA(Relais_DescriptorOf(2))->Optionen = static_cast<uint8_t>(~Relais_OBlockierschutz_Bit);
  AktorTeilA* a8 = Aktor_TeilA(Aktor_DescriptorOf(8));
  a8->Funktion = 0x0203;
  a8->RelaisNr = 0;
  a8->AusgangNr = 1;
  Ausgang_TeilA(Ausgang_DescriptorOf(1))->Optionen = static_cast<uint8_t>(~Ausgang_OBlockierschutz_Bit);
  Setze("Blockierschutz_dtLaufzeit", 1);
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_RelaisNr"), 3);
  EXPECT_EQ(Wert("Blockierschutz_AktorNr"), 7);
  Regelung_Blockierschutz(env);
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_AusgangNr"), 0);
  EXPECT_EQ(Wert("Blockierschutz_AktorNr"), 0);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 9);
}

TEST_F(Blockierschutz, ItsStatusScreenOpensOnAStartAfterThirtyIdleTicksAndIsLeftAtTheEnd) {
  constexpr uint16_t kStatusBlockierschutz = 743;
  const uint16_t vorher = Menu_GetCurrentMenuId();
  for (int i = 0; i < 40; ++i) Menu_PostTick();  // no key for 40 ticks
  ASSERT_GE(Menu_GetIdleTicks(), 30);
  Teilnahme(2, 9, 0x0106);
  Setze("Blockierschutz_dtLaufzeit", 1);
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Menu_GetCurrentMenuId(), kStatusBlockierschutz);
  for (int i = 0; i < 3; ++i) Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 9);
  EXPECT_EQ(Menu_GetCurrentMenuId(), vorher);
  // A sweep with nothing to exercise ends as it starts: the screen is not
  // opened, and left when it was shown.
  Relais_TeilA(Relais_DescriptorOf(2))->Optionen &= ~Relais_OBlockierschutz_Bit;
  for (bool gezeigt : {false, true}) {
    if (gezeigt) Menu_Jump(kStatusBlockierschutz);
    env->systemzeit = 721;
    Regelung_Blockierschutz(env);
    env->systemzeit = 720;
    Regelung_Blockierschutz(env);
    EXPECT_EQ(Menu_GetCurrentMenuId(), vorher) << gezeigt;
  }
}

TEST_F(Blockierschutz, TheExercisedActuatorRunsAndTheOthersTakingPartAreHeldOffOverTheBlocksRequests) {
  // A solar layout with three relay actuators of its own; the first two of
  // them take part.
  Values_SetRawById(ValueId_Solar_SystemId, 10303);
  // The second rebuild links the actuators the first one assigned.
  Anlage_Reconfigure(env, 1);
  Anlage_Reconfigure(env, 1);
  env->systemzeit = 720;  // the set-up took the time of day from the clock
  std::vector<int> aktoren;
  for (int n = 1; n <= 100 && aktoren.size() < 3; ++n) {
    const AktorTeilA* a = Aktor_TeilA(Aktor_DescriptorOf(n));
    if (a != nullptr && a->Funktion != 0 && a->RelaisNr > 0 && a->AusgangNr == 0) aktoren.push_back(n);
  }
  ASSERT_EQ(aktoren.size(), 3u);
  auto funktion = [](int n) { return static_cast<uint16_t>(Aktor_TeilA(Aktor_DescriptorOf(n))->Funktion); };
  auto relais = [](int n) { return Aktor_TeilA(Aktor_DescriptorOf(n))->RelaisNr; };
  for (int i = 0; i < 2; ++i)
    Relais_TeilA(Relais_DescriptorOf(relais(aktoren[i])))->Optionen |= Relais_OBlockierschutz_Bit;
  // The blocks of the cycle have asked every pump to run at 60 %.
  for (int n : aktoren) Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, funktion(n), 1, 75, 60);
  Regelung_Blockierschutz(env);
  ASSERT_EQ(Wert("Blockierschutz_AktorNr"), aktoren[0]);
  struct Erwartet {
    int aktor;
    uint8_t prioritaet;
    int32_t wert;
  } erwartet[] = {
      {aktoren[0], 35, 100},  // exercised
      {aktoren[1], 35, 0},    // takes part: held off while the sweep runs
      {aktoren[2], 75, 60},   // takes no part: the block's request stands
  };
  auto pruefe = [&](const Erwartet& e) {
    uint8_t prioritaet = 0;
    int32_t wert = -1;
    Tcc_GetEingangsWertByAktorFunktion(env, funktion(e.aktor), 1, &prioritaet, &wert);
    EXPECT_EQ(prioritaet, e.prioritaet) << e.aktor;
    EXPECT_EQ(wert, e.wert) << e.aktor;
  };
  for (const Erwartet& e : erwartet) pruefe(e);
  // An actuator that also owns a signal output takes part by its output, not
  // by its relay.
  Aktor_TeilA(Aktor_DescriptorOf(aktoren[1]))->AusgangNr = 3;  // output 3 takes no part
  Aktor_TeilA(Aktor_DescriptorOf(aktoren[2]))->AusgangNr = 2;
  Ausgang_TeilA(Ausgang_DescriptorOf(2))->Optionen |= Ausgang_OBlockierschutz_Bit;
  for (int n : aktoren) Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, funktion(n), 1, 75, 60);
  Regelung_Blockierschutz(env);
  ASSERT_EQ(Wert("Blockierschutz_AktorNr"), aktoren[0]);
  for (const Erwartet& e : {Erwartet{aktoren[1], 75, 60}, Erwartet{aktoren[2], 35, 0}}) pruefe(e);
}

TEST_F(Blockierschutz, NeitherTheIdleCyclesNorTheSweepPutOffTheSettingsWrite) {
  // A write asked for every cycle restarts the store's delay every cycle, so
  // a setting changed while the controller runs would never be written.
  Teilnahme(2, 9, 0x0106);
  StoreRequestLog::Entries().clear();
  env->systemzeit = 719;
  for (int i = 0; i < 5; ++i) Regelung_Blockierschutz(env);
  env->systemzeit = 720;
  for (int i = 0; i < 15; ++i) Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 9);
  env->systemzeit = 721;
  for (int i = 0; i < 5; ++i) Regelung_Blockierschutz(env);
  EXPECT_TRUE(StoreRequestLog::Writes().empty());
}

TEST_F(Blockierschutz, NothingTakingPartEndsInTheSameCycleAndARunTimeOfZeroIsSafe) {
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 9);
  env->systemzeit = 721;
  Regelung_Blockierschutz(env);
  // A sweep that finds nothing to run leaves its stored timer at 0 and asks
  // nothing of the store.
  StoreRequestLog::Entries().clear();
  env->systemzeit = 720;
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_dtTimer"), 0);
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
  env->systemzeit = 721;
  Regelung_Blockierschutz(env);
  env->systemzeit = 720;
  Teilnahme(1, 1, 0x0107);
  Setze("Blockierschutz_dtLaufzeit", 0);  // raw writes take no limits
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 10);
  Regelung_Blockierschutz(env);
  Regelung_Blockierschutz(env);
  EXPECT_EQ(Wert("Blockierschutz_Status"), 9);
}

TEST_F(Zykluswerk, TheCoolingLocksOfEveryCircuitAreCurrentAndUnacknowledgedErrors) {
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  const struct {
    const char* wert;
    int32_t bit;
  } faelle[] = {
      {"Heizung_Heizkreis1_Kuehlung_UnterVorlaufMin_Gesperrt", MELDUNG_VORLAUF_MIN},
      {"Heizung_Heizkreis7_Kuehlung_UnterVorlaufMin_Gesperrt", MELDUNG_VORLAUF_MIN},
      {"Heizung_Heizkreis1_Kuehlung_Taupunkt_NotAus_Gesperrt", MELDUNG_TAUPUNKT},
      {"Heizung_Heizkreis7_Kuehlung_Taupunkt_NotAus_Gesperrt", MELDUNG_TAUPUNKT},
  };
  for (const auto& f : faelle) {
    Setze("Error_UnquittierteFehlerMaske", 0);
    Setze(f.wert, 1);
    Regelung_Meldungen(env);
    EXPECT_NE(Wert("Error_AktuelleFehlerMaske") & f.bit, 0) << f.wert;
    EXPECT_NE(Wert("Error_UnquittierteFehlerMaske") & f.bit, 0) << f.wert;
    // The fault suppression of the test mode keeps every mask at 0.
    Setze("MesseModus_Fehlerunterdrueckung", 1);
    Regelung_Meldungen(env);
    EXPECT_EQ(Wert("Error_AktuelleFehlerMaske"), 0) << f.wert;
    EXPECT_EQ(Wert("Error_UnquittierteFehlerMaske"), 0) << f.wert;
    Setze("MesseModus_Fehlerunterdrueckung", 0);
    Setze(f.wert, 0);
  }
}

TEST_F(Zykluswerk, TheFaultSuppressionClearsTheSolarMessagesItHides) {
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  Setze("Solar_Funktionskontrolle_dTZuHoch_Basis_MeldungVorhanden", 1);
  Setze("Solar_Funktionskontrolle_dTZuHoch_Basis_MerkerVorhanden", 1);
  Setze("MesseModus_Fehlerunterdrueckung", 1);
  Regelung_Meldungen(env);
  EXPECT_EQ(Wert("Solar_Funktionskontrolle_dTZuHoch_Basis_MeldungVorhanden"), 0);
  EXPECT_EQ(Wert("Solar_Funktionskontrolle_dTZuHoch_Basis_MerkerVorhanden"), 0);
  // Once the suppression ends the hidden message does not come back.
  Setze("MesseModus_Fehlerunterdrueckung", 0);
  Regelung_Meldungen(env);
  EXPECT_EQ(Wert("Error_AktuelleWarnungsMaske") & 0x4, 0);
  EXPECT_EQ(Wert("Error_UnquittierteWarnungsMaske") & 0x4, 0);
}

// An environment of its own: one block object whose update binds one input,
// read through a callback that answers the status the case gives.
Umgebung sensorUmgebung;
int8_t sensorEingang = 0;
uint8_t sensorStatus = TCC_STATUS_GUELTIG;

uint16_t LeseSensor(Umgebung*, int8_t, uint16_t, uint8_t* status) {
  *status = sensorStatus;
  return 200;
}
int32_t VerarbeiteNichts(Umgebung*, const BlockKontext*) { return 0; }
void BindeSensor(Umgebung* env, const BlockKontext*) { Tcc_DefiniereEingangsFunktion(env, sensorEingang, 0x01, 1, 0); }
const BlockKlassenBeschreibung kSensorKlasse = {nullptr, nullptr, nullptr, VerarbeiteNichts, nullptr, nullptr};
const BlockKlassenBenutzerFunktionen kSensorBenutzer = {nullptr, nullptr, nullptr, BindeSensor, nullptr, nullptr, nullptr};

TEST_F(Zykluswerk, ASensorFaultIsAnyStatusButValidOnAnInputOfARunningObjectUpToInput65) {
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  Setze("MesseModus_Fehlerunterdrueckung", 0);
  UmgebungsFunktionen funktionen = *Regelung_GetUmgebungsFunktionen();
  funktionen.leseEingang = LeseSensor;
  struct Fall {
    int8_t eingang;
    uint8_t status, objektFlags;
    bool fehler;
  } faelle[] = {
      {1, TCC_STATUS_GUELTIG, 0, false},
      {1, TCC_STATUS_KEIN_WERT, 0, true},
      {1, TCC_STATUS_UNGUELTIG, 0, true},
      {65, TCC_STATUS_KEIN_WERT, 0, true},
      // An object not processed (created, not yet confirmed) reads none of its inputs.
      {1, TCC_STATUS_KEIN_WERT, TCC_BLOCKOBJEKT_NICHT_VERARBEITEN, false},
  };
  for (const Fall& f : faelle) {
    Umgebung* eigene = &sensorUmgebung;
    Tcc_InitialisiereUmgebung(eigene, 0);
    Tcc_SetUmgebungsFunktionen(eigene, &funktionen);
    Tcc_DefiniereEingang(eigene, f.eingang, 1, 0x01);
    sensorEingang = f.eingang;
    sensorStatus = f.status;
    Tcc_DefiniereBlockGruppe(eigene, 1, 1, 1);
    Tcc_DefiniereBlockKlasse(eigene, 1, 1, 1, &kSensorKlasse);
    Tcc_SetBlockKlassenBenutzerFunktionen(eigene, 1, 1, &kSensorBenutzer);
    Tcc_DefiniereBlockObjekt(eigene, 1, 1, 1, 1);
    Tcc_AktualisiereBloecke(eigene, 1, 1, 1);
    Tcc_SetBlockObjektFlags(eigene, 1, 1, f.objektFlags);
    Regelung_Meldungen(eigene);
    EXPECT_EQ(Wert("Error_AktuelleFehlerMaske"), f.fehler ? int32_t(MELDUNG_SENSOR) : 0)
        << int(f.eingang) << " " << int(f.status) << " " << int(f.objektFlags);
  }
  Tcc_InitialisiereUmgebung(&sensorUmgebung, 0);
}

TEST_F(Zykluswerk, EachMessageSourceSetsItsBitInTheMasksOfItsClass) {
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  for (int n = 1; n <= 16; ++n) Setze(("Heizung_Wf" + std::to_string(n) + "_Type").c_str(), 0);
  const struct {
    const char* wert;
    uint32_t bit;
    bool fehler, warnung, offenerFehler, offeneWarnung;
  } faelle[] = {
      {"SDKarte_Status_KarteVoll", MELDUNG_SDKARTE, false, true, false, true},
      {"SDKarte_Status_Schreibfehler", MELDUNG_SDKARTE, false, true, false, true},
      {"SDKarte_Status_KarteUnbekannt", MELDUNG_SDKARTE, false, true, false, true},
      {"SDKarte_Status_KarteUnformatiert", MELDUNG_SDKARTE, false, true, false, true},
      {"SDKarte_Status_KarteSchreibgeschuetzt", MELDUNG_SDKARTE, false, true, false, true},
      {"Error_ZwillingspumpeFehler", MELDUNG_ZWILLINGSPUMPE, true, false, true, false},
      {"Solar_Funktionskontrolle_dTZuHoch_Basis_MeldungVorhanden", 0x4, false, true, false, false},
      {"Solar_Funktionskontrolle_dTZuHoch_Basis_MerkerVorhanden", 0x4, false, false, false, true},
      {"Solar_Funktionskontrolle_SpeicherMaximal_Basis_MeldungVorhanden", 0x100, false, true, false, false},
      {"Solar_Funktionskontrolle_Datenspeicher_Basis_MeldungVorhanden", 0x200, true, false, false, false},
      {"Solar_Funktionskontrolle_Datenspeicher_Basis_MerkerVorhanden", 0x200, false, false, true, false},
      // An aborted thermal disinfection (slot 3) is a warning, current and unacknowledged.
      {"Heizung_Wf3_ThDesinfektion_Status_ZuletztAbgebrochen", MELDUNG_DESINFEKTION, false, true, false, true},
  };
  Setze("Heizung_Wf3_Type", 1);
  Setze("Heizung_Wf3_NeueFunktion", 0);
  Setze("Heizung_Wf3_Nr", 1);
  Setze("Heizung_Wf3_ThDesinfektion_Status_Ereignis_Zaehler", 0);
  // No source: every mask is clear; each source alone sets its one bit and nothing else (the
  // sensors of this set-up read no value: their bit stands in the current errors throughout).
  const auto aktuelleFehler = [] { return Wert("Error_AktuelleFehlerMaske") & ~int32_t(MELDUNG_SENSOR); };
  Regelung_Meldungen(env);
  EXPECT_EQ(aktuelleFehler(), 0);
  for (const char* maske : {"Error_AktuelleWarnungsMaske", "Error_UnquittierteFehlerMaske", "Error_UnquittierteWarnungsMaske"})
    EXPECT_EQ(Wert(maske), 0) << maske;
  for (const auto& f : faelle) {
    Setze(f.wert, 1);
    Regelung_Meldungen(env);
    EXPECT_EQ(aktuelleFehler(), f.fehler ? int32_t(f.bit) : 0) << f.wert;
    EXPECT_EQ(Wert("Error_AktuelleWarnungsMaske"), f.warnung ? int32_t(f.bit) : 0) << f.wert;
    EXPECT_EQ(Wert("Error_UnquittierteFehlerMaske"), f.offenerFehler ? int32_t(f.bit) : 0) << f.wert;
    EXPECT_EQ(Wert("Error_UnquittierteWarnungsMaske"), f.offeneWarnung ? int32_t(f.bit) : 0) << f.wert;
    Setze(f.wert, 0);
  }
  // Every solar message in its bit and class: present is current, its flag unacknowledged.
  const struct {
    const char* name;
    bool fehler;
  } solar[] = {{"Unterbrechung", true},     {"Kurzschluss", true},   {"dTZuHoch", false},
               {"Nachtzirkulation", false}, {"VlRlVertauscht", false}, {"Volumenstromueberwachung", true},
               {"Ueberdruck", true},        {"Minderdruck", true},    {"SpeicherMaximal", false},
               {"Datenspeicher", true},     {"Echtzeituhr", true}};
  for (int i = 0; i < 11; ++i) {
    const std::string basis = std::string("Solar_Funktionskontrolle_") + solar[i].name + "_Basis_";
    const int32_t bit = 1 << i;
    for (const bool merker : {false, true}) {
      const std::string wert = basis + (merker ? "MerkerVorhanden" : "MeldungVorhanden");
      Setze(wert.c_str(), 1);
      Regelung_Meldungen(env);
      const char* fehlerMaske = merker ? "Error_UnquittierteFehlerMaske" : "Error_AktuelleFehlerMaske";
      const char* warnungsMaske = merker ? "Error_UnquittierteWarnungsMaske" : "Error_AktuelleWarnungsMaske";
      EXPECT_EQ(Wert(fehlerMaske) & ~int32_t(MELDUNG_SENSOR), solar[i].fehler ? bit : 0) << wert;
      EXPECT_EQ(Wert(warnungsMaske), solar[i].fehler ? 0 : bit) << wert;
      Setze(wert.c_str(), 0);
    }
  }
}

TEST_F(Zykluswerk, TheDisinfectionSummaryNamesTheLatestSuccessAndAbort) {
  auto slot = [](int n, const char* feld, int32_t v) {
    Setze(("Heizung_Wf" + std::to_string(n) + "_" + feld).c_str(), v);
  };
  struct Funktion {
    int slot, type, neu, nr, zaehler, erfolgreich, abgebrochen;
    int32_t datum;
  };
  struct Fall {
    std::vector<Funktion> funktionen;
    int32_t anzahl, erfolgreich, erfolgreichNr, erfolgreichZeit, abgebrochen, abgebrochenNr, abgebrochenZeit;
  } faelle[] = {
      // The latest time stamp names each mask; a success needs an event
      // counted, other types and unconfirmed slots do not count.
      {{{1, 1, 0, 1, 2, 1, 0, 7000}, {4, 1, 0, 3, 1, 1, 0, 9000}, {6, 1, 0, 2, 0, 1, 1, 8000},
        {7, 2, 0, 4, 1, 0, 1, 9500}, {9, 1, 1, 5, 1, 0, 1, 9900}},
       3, 0x5, 3, 9000, 0x2, 2, 8000},
      // One event of each at time stamp 0 still names its function.
      {{{2, 1, 0, 2, 1, 1, 0, 0}, {5, 1, 0, 4, 0, 0, 1, 0}}, 2, 0x2, 2, 0, 0x8, 4, 0},
      // Without a success or an abort its number is 0.
      {{{3, 1, 0, 3, 0, 0, 1, 600}}, 1, 0, 0, 0, 0x4, 3, 600},
      {{{3, 1, 0, 3, 1, 1, 0, 600}}, 1, 0x4, 3, 600, 0, 0, 0},
      // Number 16 takes the masks' last bit; a number past it (a raw write)
      // still counts but has no bit, so it names nothing and warns of nothing.
      {{{2, 1, 0, 16, 0, 0, 1, 500}}, 1, 0, 0, 0, 0x8000, 16, 500},
      // The last slot, 16, counts as the first.
      {{{16, 1, 0, 5, 1, 1, 0, 1200}}, 1, 0x10, 5, 1200, 0, 0, 0},
      {{{2, 1, 0, 17, 0, 0, 1, 500}, {4, 1, 0, 32, 1, 1, 0, 700}}, 2, 0, 0, 0, 0, 0, 0},
  };
  for (const Fall& f : faelle) {
    for (int n = 1; n <= 16; ++n) slot(n, "Type", 0);
    for (const Funktion& w : f.funktionen) {
      slot(w.slot, "Type", w.type);
      slot(w.slot, "NeueFunktion", w.neu);
      slot(w.slot, "Nr", w.nr);
      slot(w.slot, "ThDesinfektion_Status_Ereignis_Zaehler", w.zaehler);
      slot(w.slot, "ThDesinfektion_Status_ZuletztErfolgreich", w.erfolgreich);
      slot(w.slot, "ThDesinfektion_Status_ZuletztAbgebrochen", w.abgebrochen);
      slot(w.slot, "ThDesinfektion_Status_Ereignis_Datum", w.datum);
    }
    EXPECT_EQ(Regelung_DesinfektionStatus() & 0xFF, f.abgebrochen != 0 ? 1 : 0);
    EXPECT_EQ(Wert("Heizung_WfX_ThDesinfektion_Anzahl"), f.anzahl);
    EXPECT_EQ(Wert("Heizung_WfX_ThDesinfektion_ErfolgreichMaske"), f.erfolgreich);
    EXPECT_EQ(Wert("Heizung_WfX_ThDesinfektion_ErfolgreichNr"), f.erfolgreichNr);
    EXPECT_EQ(Wert("Heizung_WfX_ThDesinfektion_ErfolgreichZeitstempel"), f.erfolgreichZeit);
    EXPECT_EQ(Wert("Heizung_WfX_ThDesinfektion_AbgebrochenMaske"), f.abgebrochen);
    EXPECT_EQ(Wert("Heizung_WfX_ThDesinfektion_AbgebrochenNr"), f.abgebrochenNr);
    EXPECT_EQ(Wert("Heizung_WfX_ThDesinfektion_AbgebrochenZeitstempel"), f.abgebrochenZeit);
  }
}

TEST_F(Zykluswerk, TheManualModeSummaryCountsOnlyChannelsInUse) {
  fake::Devices().bound.insert("Led");
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 0);  // no fault reaches the LED
  Setze("Heizung_Estrichtrocknung_Aktiviert", 0);
  Setze("Heizung_HeizkreisX_SchornsteinfegerTimer", 0);
  for (const char* f : {"Heizung_RelaisAnforderung1", "Heizung_RelaisAnforderung2", "Heizung_RelaisPumpe1",
                        "Heizung_RelaisPumpe2", "Heizung_RelaisVentil1", "Heizung_RelaisVentil2"})
    Setze((std::string(f) + "_Aktiviert_Modus").c_str(), 0);
  for (int r = 1; r <= 45; ++r)
    if (RelaisTeilA* a = Relais_TeilA(Relais_DescriptorOf(r))) a->Handbetrieb = 2;
  for (int o = 1; o <= 4; ++o)
    if (AusgangTeilA* a = Ausgang_TeilA(Ausgang_DescriptorOf(o))) a->Handbetrieb = 2;
  // A relay or signal output switched off by hand, with the framework type
  // and live status given: type 7 and status 6 do not count.
  struct Fall {
    bool ausgang;
    int nr;
    uint8_t typ;
    int8_t status;
    int led;
  } faelle[] = {
      {false, 2, 1, 9, LED_HANDBETRIEB}, {false, 2, 7, 9, LED_NORMAL}, {true, 2, 1, 9, LED_HANDBETRIEB},
      {true, 2, 1, 6, LED_NORMAL},       {true, 2, 7, 9, LED_NORMAL},  {true, 4, 1, 9, LED_HANDBETRIEB},
      {false, 1, 1, 9, LED_HANDBETRIEB}, {false, 45, 1, 9, LED_HANDBETRIEB}, {true, 1, 1, 9, LED_HANDBETRIEB},
  };
  for (const Fall& f : faelle) {
    Regelung_SetzeLed(0);
    uint8_t& typ = f.ausgang ? env->ausgaenge.typ[f.nr - 1] : env->relais.typ[f.nr - 1];
    const uint8_t typVorher = typ;
    typ = f.typ;
    if (f.ausgang) {
      Ausgang_TeilA(Ausgang_DescriptorOf(f.nr))->Handbetrieb = 0;
      Ausgang_TeilRam(Ausgang_DescriptorOf(f.nr))->Status = f.status;
    } else {
      Relais_TeilA(Relais_DescriptorOf(f.nr))->Handbetrieb = 0;
      Relais_TeilRam(Relais_DescriptorOf(f.nr))->Status = f.status;
    }
    Regelung_Meldungen(env);
    ASSERT_FALSE(fake::Devices().ledStates.empty());
    EXPECT_EQ(fake::Devices().ledStates.back().second, f.led)
        << f.ausgang << f.nr << " " << int(f.typ) << " " << int(f.status);
    typ = typVorher;
    if (f.ausgang) Ausgang_TeilA(Ausgang_DescriptorOf(f.nr))->Handbetrieb = 2;
    else Relais_TeilA(Relais_DescriptorOf(f.nr))->Handbetrieb = 2;
  }
  // Each heating relay function off or on by hand counts only while it is activated.
  for (const char* f : {"Heizung_RelaisAnforderung1", "Heizung_RelaisAnforderung2", "Heizung_RelaisPumpe1",
                        "Heizung_RelaisPumpe2", "Heizung_RelaisVentil1", "Heizung_RelaisVentil2"}) {
    const std::string modus = std::string(f) + "_Aktiviert_Modus", hand = std::string(f) + "_Handbetrieb";
    for (const int32_t h : {0, 1}) {
      Setze(hand.c_str(), h);
      for (const int32_t m : {0, 1}) {
        Regelung_SetzeLed(0);
        Setze(modus.c_str(), m);
        Regelung_Meldungen(env);
        ASSERT_FALSE(fake::Devices().ledStates.empty());
        EXPECT_EQ(fake::Devices().ledStates.back().second, m != 0 ? LED_HANDBETRIEB : LED_NORMAL) << f << h << m;
      }
      Setze(modus.c_str(), 0);
    }
    Setze(hand.c_str(), 2);
  }
  fake::Devices().bound.erase("Led");
}

TEST_F(Zykluswerk, MasksAreZeroBeforeCommissioningAndTheLedShowsManualMode) {
  fake::Devices().bound.insert("Led");
  fake::Devices().ledStates.clear();
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 0);
  Setze("Error_ZwillingspumpeFehler", 1);
  Regelung_Meldungen(env);
  EXPECT_EQ(Wert("Error_AktuelleFehlerMaske"), 0);
  EXPECT_EQ(Wert("Error_UnquittierteFehlerMaske"), 0);

  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
  Regelung_Meldungen(env);
  EXPECT_NE(Wert("Error_AktuelleFehlerMaske") & MELDUNG_ZWILLINGSPUMPE, 0);
  ASSERT_FALSE(fake::Devices().ledStates.empty());
  EXPECT_EQ(fake::Devices().ledStates.back().second, LED_FEHLER);

  Setze("Error_ZwillingspumpeFehler", 0);
  Relais_TeilA(Relais_DescriptorOf(1))->Handbetrieb = 0;
  Relais_TeilRam(Relais_DescriptorOf(1))->Status = 9;
  // The sensors of the running blocks read valid.
  for (int s = 1; s <= 8; ++s) Sensor_TeilRam(Sensor_DescriptorOf(s))->Status = 7;
  Anlage_Reconfigure(env, 1);
  Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
  Regelung_Meldungen(env);
  EXPECT_EQ(fake::Devices().ledStates.back().second, LED_HANDBETRIEB) << Wert("Error_AktuelleFehlerMaske");
  fake::Devices().bound.erase("Led");
}

TEST_F(Zykluswerk, TheLedShowsScreedFaultChimneySweepManualModeAndNormalInThisOrder) {
  fake::Devices().bound.insert("Led");
  Regelung_SetzeLed(0);  // no pattern: the first row below is written whatever an earlier test left
  // Before commissioning no fault reaches the masks: the LED shows the rest.
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 0);
  Relais_TeilRam(Relais_DescriptorOf(1))->Status = 9;
  struct Fall {
    int8_t hand;  // relay 1: 0 off by hand, 1 on by hand, 2 automatic
    int32_t estrich, estrichFehler, schornsteinfeger;
    int led;
  };
  const Fall faelle[] = {
      {2, 0, 0, 0, LED_NORMAL},          {1, 0, 0, 0, LED_HANDBETRIEB},
      {0, 0, 0, 0, LED_HANDBETRIEB},     {2, 1, 0, 0, LED_HANDBETRIEB},
      {2, 1, 1, 0, LED_ESTRICH_FEHLER},  {0, 1, 1, 0, LED_ESTRICH_FEHLER},
      {2, 0, 1, 0, LED_NORMAL},          {2, 0, 0, 5, LED_SCHORNSTEINFEGER},
      {2, 0, 0, 1, LED_SCHORNSTEINFEGER}, {1, 0, 0, 5, LED_HANDBETRIEB},
  };
  for (const Fall& f : faelle) {
    Relais_TeilA(Relais_DescriptorOf(1))->Handbetrieb = f.hand;
    Setze("Heizung_Estrichtrocknung_Aktiviert", f.estrich);
    Setze("Heizung_Estrichtrocknung_FehlerMaske", f.estrichFehler);
    Setze("Heizung_HeizkreisX_SchornsteinfegerTimer", f.schornsteinfeger);
    Regelung_Meldungen(env);
    ASSERT_FALSE(fake::Devices().ledStates.empty());
    EXPECT_EQ(fake::Devices().ledStates.back().second, f.led)
        << int(f.hand) << " " << f.estrich << f.estrichFehler << " " << f.schornsteinfeger;
  }
  // A relay without a function (status 6) does not count; a heat-request
  // relay function counts by its own manual mode while it is activated.
  struct Kanal {
    int8_t status, hand;
    int32_t anforderungModus, anforderungHand;
    int led;
  };
  Setze("Heizung_HeizkreisX_SchornsteinfegerTimer", 0);
  const Kanal kanaele[] = {
      {6, 0, 0, 2, LED_NORMAL}, {9, 2, 1, 1, LED_HANDBETRIEB}, {9, 2, 0, 1, LED_NORMAL}, {9, 2, 1, 2, LED_NORMAL}};
  for (const Kanal& k : kanaele) {
    Relais_TeilRam(Relais_DescriptorOf(1))->Status = k.status;
    Relais_TeilA(Relais_DescriptorOf(1))->Handbetrieb = k.hand;
    Setze("Heizung_RelaisAnforderung1_Aktiviert_Modus", k.anforderungModus);
    Setze("Heizung_RelaisAnforderung1_Handbetrieb", k.anforderungHand);
    Regelung_Meldungen(env);
    EXPECT_EQ(fake::Devices().ledStates.back().second, k.led)
        << int(k.status) << " " << int(k.hand) << " " << k.anforderungModus << " " << k.anforderungHand;
  }
  fake::Devices().bound.erase("Led");
}

}  // namespace
