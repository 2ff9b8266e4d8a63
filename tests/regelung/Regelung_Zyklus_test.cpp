// The control cycle and the I/O set-up: start-up delay, measurement hold-off,
// the resumable reconfiguration, the outputs-only mode, the conversion tables
// and the channels the set-up defines from the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Persistents_Locks.h"
#include "Tcc.h"
#include "Tvm_AppEntries.h"
#include "Tvm_DeviceState.h"
#include "Tvm_Devices.h"
#include "Tvm_KernelObjects.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/Regelung_Anzeige.h"
#include "regelung/Regelung_Messung.h"
#include "regelung/Regelung_Produktionstest.h"
#include "regelung/Regelung_Umgebung.h"
#include "regelung/Regelung_Zyklus.h"
#include "values/ValuesTestState.h"

namespace {

struct RegelungZyklus : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::Host().autoAdvance = 1;
    Regelung_Initialize();
  }
  void TearDown() override {
    fake::Host().autoAdvance = 1;
    ValuesStateFixture::TearDown();
  }

  void SetByName(const char* name, int32_t value) {
    const ValueId id = Values_FindIdByName(name);
    ASSERT_NE(id, 0) << name;
    Values_SetRawById(id, value);
  }

  // One second: the one-second step, then passes of the main cycle until the
  // cycle it started is done.
  void Sekunde() {
    Regelung_Run();
    for (int i = 0; i < 20 && Regelung_IstZyklusAktiv(); ++i) Regelung_RunScheduler();
  }
};

TEST_F(RegelungZyklus, StartupDelayHoldsBlocksForFifteenCycles) {
  EXPECT_EQ(Regelung_GetAnlaufZyklen(), 15);
  for (int zyklus = 1; zyklus <= 15; ++zyklus) {
    EXPECT_GT(Regelung_GetAnlaufZyklen(), 0) << "cycle " << zyklus;
    Sekunde();
  }
  // The 16th cycle is the first one that processes blocks.
  EXPECT_EQ(Regelung_GetAnlaufZyklen(), 0);
  Sekunde();
  EXPECT_EQ(Regelung_GetAnlaufZyklen(), 0);  // and the count stays there
}

TEST_F(RegelungZyklus, BlocksAndAntiSeizeRunOnlyAfterTheStartupDelayOnceCommissioned) {
  // The holiday countdown (phase 5) marks its clock valid when it first runs;
  // anti-seize (phase 6) notes the start minute when it runs at it.
  SetByName("Systemdatum", 100 * 86400 + 720 * 60);
  SetByName("Systemzeit", 720);
  SetByName("Blockierschutz_tStartzeit", 720);
  struct Fall {
    int8_t anlauf;
    int32_t inbetriebnahme;
    int32_t gelaufen;
  } faelle[] = {{0, 1, 1}, {0, 0, 0}, {1, 1, 0}, {2, 1, 0}};
  for (const Fall& f : faelle) {
    SetByName("Urlaubsfunktion_LokaleZeitGueltig", 0);
    SetByName("Blockierschutz_StartzeitErreicht", 0);
    Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, f.inbetriebnahme);
    Regelung_SetAnlaufZyklen(f.anlauf);
    Sekunde();
    EXPECT_EQ(Values_GetById(Values_FindIdByName("Urlaubsfunktion_LokaleZeitGueltig")), f.gelaufen)
        << int(f.anlauf) << " " << f.inbetriebnahme;
    EXPECT_EQ(Values_GetById(Values_FindIdByName("Blockierschutz_StartzeitErreicht")), f.gelaufen)
        << int(f.anlauf) << " " << f.inbetriebnahme;
  }
}

TEST_F(RegelungZyklus, StartupDeletesTheObjectsWhoseCreationWasNeverConfirmed) {
  // Slot 10 of the solar functions, heating circuits 1 and 7, the last heat meter,
  // system slot 9 and the last slot of each function family, left new by a
  // set-up that was cut off; solar slot 11 was confirmed.
  struct Slot {
    const char* type;
    const char* neu;
    int32_t wert, neuWert, danach;
  } slots[] = {
      {"Solar_Wf10_Type", "Solar_Wf10_NeueFunktion", 1, 1, 0},
      {"Solar_Wf11_Type", "Solar_Wf11_NeueFunktion", 1, 0, 1},
      {"Heizung_Heizkreis1_Type", "Heizung_Heizkreis1_NeueFunktion", 1, 1, 0},
      {"Heizung_Heizkreis7_Type", "Heizung_Heizkreis7_NeueFunktion", 1, 1, 0},
      {"Solar_Wf16_Type", "Solar_Wf16_NeueFunktion", 2, 1, 0},
      {"Anlage_Wf16_Type", "Anlage_Wf16_NeueFunktion", 1, 1, 0},
      {"Anlage_Wf9_Type", "Anlage_Wf9_NeueFunktion", 1, 1, 0},  // the last one-digit slot
      {"Heizung_Wf16_Type", "Heizung_Wf16_NeueFunktion", 1, 1, 0},
      {"Wmz7_Type", "Wmz7_NeueFunktion", 1, 1, 0},
  };
  for (const Slot& s : slots) {
    SetByName(s.type, s.wert);
    SetByName(s.neu, s.neuWert);
  }
  SetByName("Solar_Wf10_Nr", 1);
  SetByName("Solar_Wf11_Nr", 2);
  SetByName("Solar_Wf16_Nr", 1);
  SetByName("Anlage_Wf16_Nr", 1);
  SetByName("Anlage_Wf9_Nr", 2);
  SetByName("Heizung_Wf16_Nr", 1);
  SetByName("Wmz7_Nr", 1);
  Regelung_Initialize();
  for (const Slot& s : slots) EXPECT_EQ(Values_GetById(Values_FindIdByName(s.type)), s.danach) << s.type;
}

TEST_F(RegelungZyklus, OnePhasePerPassInPlanOrder) {
  Regelung_Run();
  EXPECT_TRUE(Regelung_IstZyklusAktiv());
  EXPECT_EQ(Regelung_GetAktuellePhase(), 1u);
  for (uint32_t phase = 2; phase <= 7; ++phase) {
    Regelung_RunScheduler();
    EXPECT_EQ(Regelung_GetAktuellePhase(), phase);
  }
  Regelung_RunScheduler();  // phase 7 done
  Regelung_RunScheduler();  // cycle closed
  EXPECT_FALSE(Regelung_IstZyklusAktiv());
}

// The display takes its copy of the environment in the cycle's fourth phase:
// after the reconfiguration, before the blocks, the actuators and the outputs.
TEST_F(RegelungZyklus, TheDisplayCopiesTheEnvironmentInTheFourthPhase) {
  Umgebung* anzeige = Anzeige_GetUmgebung();
  anzeige->systemzeit = 0xFFFFFFFFu;  // no time of day the cycle gives
  Regelung_Run();
  std::vector<uint32_t> kopiert;
  for (int pass = 0; pass < 10 && Regelung_IstZyklusAktiv(); ++pass) {
    const uint32_t phase = Regelung_GetAktuellePhase();
    if (anzeige->systemzeit != 0xFFFFFFFFu) {
      kopiert.push_back(phase);
      anzeige->systemzeit = 0xFFFFFFFFu;
    }
    Regelung_RunScheduler();
  }
  EXPECT_EQ(kopiert, (std::vector<uint32_t>{5u}));
  EXPECT_EQ(anzeige->funktionen, nullptr);
}

TEST_F(RegelungZyklus, HoldOffIsSetNotAddedAndCountersNeverGoNegative) {
  Regelung_SetMessungPause(0);
  Regelung_SetMessungPause(0);
  EXPECT_EQ(Regelung_GetMessPauseZyklen(), 30);
  Sekunde();
  EXPECT_EQ(Regelung_GetMessPauseZyklen(), 29);
  Regelung_SetMessungPause(1);
  EXPECT_EQ(Regelung_GetMessPauseZyklen(), 0);

  Regelung_SetAnlaufZyklen(-5);
  Sekunde();
  EXPECT_EQ(Regelung_GetAnlaufZyklen(), 0);
  EXPECT_EQ(Regelung_GetMessPauseZyklen(), 0);
}

TEST_F(RegelungZyklus, LongReconfigurationResumesOnTheNextPass) {
  Regelung_Run();               // cycle started: phase 1 pending
  Regelung_RunScheduler();      // phase 1
  Regelung_RunScheduler();      // phase 2: the task is set up
  // Each clock read moves 30 ms on: every step overruns the budget.
  fake::Host().autoAdvance = 30000;
  Regelung_RunScheduler();
  EXPECT_EQ(Regelung_GetAktuellePhase(), 3u);
  Regelung_RunScheduler();
  EXPECT_EQ(Regelung_GetAktuellePhase(), 3u);
  // The next second finishes the cycle before starting a new one.
  Regelung_Run();
  EXPECT_EQ(Regelung_GetAktuellePhase(), 1u);
}

TEST_F(RegelungZyklus, TheReconfigurationTakesTwentyMillisecondsOfEachPass) {
  // Passes of the main cycle phase 3 takes when every clock read moves the
  // clock on by the given step: the pass ends after the step that reaches the
  // deadline 20,000 us after the pass began.
  auto durchlaeufe = [this](uint64_t schritt) {
    Sekunde();
    Regelung_Run();
    Regelung_RunScheduler();  // phase 1
    Regelung_RunScheduler();  // phase 2
    fake::Host().autoAdvance = schritt;
    int n = 0;
    while (Regelung_GetAktuellePhase() == 3u && n < 1000) {
      Regelung_RunScheduler();
      ++n;
    }
    fake::Host().autoAdvance = 1;
    return n;
  };
  const int schritte = durchlaeufe(1000000);  // one step per pass
  ASSERT_GE(schritte, 3);
  EXPECT_EQ(durchlaeufe(20000), schritte);  // the first step reaches the deadline
  EXPECT_EQ(durchlaeufe(10000), (schritte + 1) / 2);  // the second does
}

TEST_F(RegelungZyklus, StoreLockGivesOutputsOnly) {
  Regelung_Run();
  Regelung_RunScheduler();
  const uint32_t phase = Regelung_GetAktuellePhase();
  Persistents_LockStore(1);
  Regelung_Run();
  // No phase ran: the running cycle stays where it was.
  EXPECT_EQ(Regelung_GetAktuellePhase(), phase);
  Persistents_LockStore(0);
}

TEST_F(RegelungZyklus, UnderAStoreLockManualModesSwitchAndAutomaticRequestsFallOff) {
  const bool gebunden = fake::Devices().bound.count("Output") != 0;
  fake::Devices().bound.insert("Output");
  Relais_TeilA(Relais_DescriptorOf(1))->Handbetrieb = 4;  // on by hand
  Relais_TeilA(Relais_DescriptorOf(2))->Handbetrieb = 2;  // automatic, asked to run last cycle
  Regelung_SetAktorPhase(1);
  Regelung_SchreibeRelais(Regelung_GetUmgebung(), 2, 100, 1, 0, 0);
  Regelung_SetAktorPhase(0);
  fake::Devices().outputs.clear();
  const int32_t ruhe = Menu_GetIdleTicks();
  Persistents_LockStore(1);
  Regelung_Run();
  Persistents_LockStore(0);
  EXPECT_EQ(Menu_GetIdleTicks(), ruhe < 1000 ? ruhe + 1 : ruhe);  // the display is still ticked
  const std::vector<std::string>& o = fake::Devices().outputs;
  EXPECT_NE(std::find(o.begin(), o.end(), "0,256,100"), o.end());
  EXPECT_NE(std::find(o.begin(), o.end(), "1,256,0"), o.end());
  if (!gebunden) fake::Devices().bound.erase("Output");
}

TEST_F(RegelungZyklus, ACycleStartsFromNoRequestAndEndsWithItsStatistics) {
  // A request left from the cycle before is dropped by the measuring phase.
  Relais_TeilA(Relais_DescriptorOf(2))->Handbetrieb = 2;
  Regelung_SetAktorPhase(1);
  Regelung_SchreibeRelais(Regelung_GetUmgebung(), 2, 100, 1, 0, 0);
  Regelung_SetAktorPhase(0);
  const ValueId sekunden = Values_FindIdByName("Betriebssekunden");
  const int32_t vorher = Values_GetById(sekunden);
  Sekunde();
  EXPECT_EQ(Relais_TeilRam(Relais_DescriptorOf(2))->Wert, 0);
  EXPECT_EQ(Values_GetById(sekunden), vorher + 1);
}

TEST_F(RegelungZyklus, StartupCyclesAndAStoreLockStartAShortBusSweep) {
  // The sweep a second starts on bus channel 1, seen in its first step: the
  // short one begins with an empty flush, the whole one with the controller's
  // data packet. The last start-up cycle still starts a short one; the
  // production test's second starts the whole one, start-up delay or not.
  const std::set<std::string, std::less<>> gebunden = fake::Devices().bound;
  alignas(8) uint8_t speicher[2][144];
  Fifo* tx[2] = {Tvm_Fifo_Init(speicher[0], 144), Tvm_Fifo_Init(speicher[1], 144)};
  const int baud[2] = {9600, 9600};
  ASSERT_EQ(Uart_Create(2, baud, tx), 0);
  struct Fall {
    int8_t anlauf;
    bool gesperrt;
    bool produktion;
    bool kurz;
  } faelle[] = {{15, false, false, true}, {1, false, false, true}, {0, false, false, false},
                {0, true, false, true},   {2, false, false, true}, {5, false, true, false}};
  for (const Fall& f : faelle) {
    Tvm_App_Entries.Bus_Initialize();
    Regelung_SetAnlaufZyklen(f.anlauf);
    if (f.gesperrt) Persistents_LockStore(1);
    if (f.produktion) Produktionstest_Betreten();
    Sekunde();
    if (f.produktion) Produktionstest_Poll();  // its menu is not shown: the mode ends
    Persistents_LockStore(0);
    fake::Devices().uartFlushes.clear();
    uint32_t warten = 0;
    Tvm_App_Entries.Bus_SendAll(&warten);
    const auto& flushes = fake::Devices().uartFlushes;
    const auto kanal1 = std::find_if(flushes.begin(), flushes.end(), [](const auto& fl) { return fl.first == 1; });
    ASSERT_NE(kanal1, flushes.end()) << int(f.anlauf) << " " << f.gesperrt << f.produktion;
    EXPECT_EQ(kanal1->second.empty(), f.kurz) << int(f.anlauf) << " " << f.gesperrt << f.produktion;
  }
  Tvm_App_Entries.Bus_Initialize();
  Uart_SetTxFifos(0, nullptr);
  fake::Devices().uartFlushes.clear();
  fake::Devices().bound = gebunden;
}

TEST_F(RegelungZyklus, TheProductionTestMeasuresAndDrivesItsLevelsInsteadOfACycle) {
  const std::set<std::string, std::less<>> gebunden = fake::Devices().bound;
  fake::Devices().bound.insert("Output");
  fake::Devices().bound.insert("Input");
  fake::Host().input = [](int, int typ) { return typ == 32 ? 1000000 : 0; };  // 1,000 ohm: 0 degrees as Pt1000
  SensorTeilRam* s1 = Sensor_TeilRam(Sensor_DescriptorOf(1));
  s1->Wert_C = 555;
  SetByName("Produktionstest_Relais_R1_Produktion", 3);
  fake::Devices().outputs.clear();
  Produktionstest_Betreten();
  Regelung_Run();
  EXPECT_FALSE(Regelung_IstZyklusAktiv());
  EXPECT_EQ(s1->Wert_C, 0);
  const std::vector<std::string>& o = fake::Devices().outputs;
  EXPECT_NE(std::find(o.begin(), o.end(), "0,256,100"), o.end());
  Produktionstest_Poll();  // its menu is not shown: the mode ends
  fake::Host().input = nullptr;
  fake::Devices().bound = gebunden;
}

TEST(AnlageTabellen, ConversionTables) {
  const uint16_t masken[9] = {0, 0x01, 0x01, 0x01, 0x42, 0x02, 0x20, 0x04, 0xA0};
  for (int t = 0; t <= 8; ++t) EXPECT_EQ(Sensor_TypZuMaske(t), masken[t]) << t;
  EXPECT_EQ(SensorGrundfosDigital_TypZuMaske(1), 0x05);
  EXPECT_EQ(SensorGrundfosDigital_TypZuMaske(2), 0x09);
  EXPECT_EQ(SensorGrundfosDigital_TypZuMaske(3), 0x101);
  const uint8_t arten[5] = {2, 3, 1, 4, 5};
  for (int h = 0; h <= 4; ++h) EXPECT_EQ(Relais_HandbetriebZuBetriebsart(h), arten[h]) << h;
  // Outside the tables: no sensor, and a relay that is off.
  EXPECT_EQ(Sensor_TypZuMaske(9), 0);
  EXPECT_EQ(Sensor_TypZuMaske(-1), 0);
  EXPECT_EQ(SensorGrundfosDigital_TypZuMaske(4), 0);
  EXPECT_EQ(Relais_HandbetriebZuBetriebsart(5), 2);
  EXPECT_EQ(Relais_HandbetriebZuBetriebsart(-128), 2);
}

struct AnlageSetup : RegelungZyklus {
  Umgebung* env = Regelung_GetUmgebung();
  void Neuaufbau() { Anlage_Reconfigure(env, 1); }
};

TEST_F(AnlageSetup, SensorInputsFollowTheirType) {
  Sensor_TeilA(Sensor_DescriptorOf(3))->Type = 0;
  Neuaufbau();
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 3), 0);
  Sensor_TeilA(Sensor_DescriptorOf(3))->Type = 4;
  Neuaufbau();
  EXPECT_EQ(Tcc_GetEingangsArt(env, 3), 1);
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 3), 0x42);
  // The irradiation input exists whatever its settings.
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 16), 0x10);
}

TEST_F(AnlageSetup, ModulesAndHeatingCircuitsDefineTheirChannels) {
  Modul_TeilA(Modul_DescriptorOf(2))->Optionen &= static_cast<uint8_t>(~Modul_Aktiviert_Bit);
  Neuaufbau();
  EXPECT_EQ(Tcc_GetRelaisTyp(env, 20), 0);
  Modul_TeilA(Modul_DescriptorOf(2))->Optionen |= Modul_Aktiviert_Bit;
  Neuaufbau();
  EXPECT_EQ(Tcc_GetRelaisTyp(env, 20), 3);
  EXPECT_EQ(Tcc_GetRelaisTyp(env, 24), 3);

  SetByName("Heizung_Heizkreis3_Type", 1);
  SetByName("Heizung_Heizkreis3_OFernzugriff", 1);
  SetByName("Heizung_Heizkreis3_Fernzugriff_Modus", 2);
  Neuaufbau();
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 54), 0x01);
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 61), 0x42);
  SetByName("Heizung_Heizkreis3_Fernzugriff_Modus", 1);
  Neuaufbau();
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 54), 0x01);
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 61), 0);
}

TEST_F(AnlageSetup, HeatRequestRelayIsSharedAndNeverMarkedBusy) {
  SetByName("Heizung_RelaisAnforderung1_Aktiviert_Modus", 1);
  Neuaufbau();
  EXPECT_EQ(Tcc_GetRelaisTyp(env, 40), 7);
  EXPECT_NE(Tcc_GetRelaisGeteilt(env, 40), 0);
  // Relays 6..14 are never defined, so they are never free.
  const uint16_t maske = Relais_BelegtMaske(env);
  for (int r = 6; r <= 14; ++r) EXPECT_NE(maske & (1u << (r - 1)), 0u) << r;
}

TEST_F(AnlageSetup, ManualModesBecomeFrameworkModes) {
  Relais_TeilA(Relais_DescriptorOf(1))->Handbetrieb = 3;
  Relais_TeilA(Relais_DescriptorOf(2))->Handbetrieb = 4;
  Neuaufbau();
  EXPECT_EQ(Tcc_GetRelaisBetriebsart(env, 1), 4);
  EXPECT_EQ(Tcc_GetRelaisBetriebsart(env, 2), 5);
}

TEST_F(AnlageSetup, StoredValuesOutsideTheirTablesAreReportedNotFatal) {
  Sensor_TeilA(Sensor_DescriptorOf(1))->Type = 42;
  Relais_TeilA(Relais_DescriptorOf(1))->Handbetrieb = 9;
  Values_SetRawById(ValueId_Solar_SystemId, 10211);  // 1-2-11: no such layout
  fake::Host().printed.clear();
  Neuaufbau();
  EXPECT_EQ(Tcc_GetEingangsMaske(env, 1), 0);       // no sensor
  EXPECT_EQ(Tcc_GetRelaisBetriebsart(env, 1), 2);   // off
  EXPECT_EQ(Anlage_GetGueltigeSystemId(env), 10101);
  const uint32_t fehler = Anlage_GetKonfigurationsFehler();
  EXPECT_NE(fehler & ANLAGE_FEHLER_SENSORTYP, 0u);
  EXPECT_NE(fehler & ANLAGE_FEHLER_HANDBETRIEB, 0u);
  EXPECT_NE(fehler & ANLAGE_FEHLER_SYSTEMID, 0u);

  // Mended settings clear the faults at the next rebuild.
  Sensor_TeilA(Sensor_DescriptorOf(1))->Type = 3;
  Relais_TeilA(Relais_DescriptorOf(1))->Handbetrieb = 2;
  Values_SetRawById(ValueId_Solar_SystemId, 10101);
  Neuaufbau();
  EXPECT_EQ(Anlage_GetKonfigurationsFehler(), 0u);
}

TEST_F(AnlageSetup, TaskRecordPastTheLastStepIsDone) {
  ReconfigureTask task;
  Anlage_ReconfigureInit(env, 1, &task);
  int schritte = 0;
  while (task.schritt(&task) == 1) ++schritte;
  EXPECT_GE(schritte, 14);
  task.schrittNr = 14;
  EXPECT_EQ(Anlage_ReconfigureStep(&task), 0);
}

}  // namespace
