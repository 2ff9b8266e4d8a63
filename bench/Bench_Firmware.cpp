/*
 * Drives the firmware on faked devices in simulated time. Install starts the firmware once, loads
 * defaults and an optional installation file, then runs control cycles until the settings have
 * taken effect. After that, MainCycleSecond, WorkerSecond and ControlCycle each run one portion of
 * the work, and ForgetDeviceRecords empties what the fakes have recorded.
 */
#include "Bench_Firmware.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "Config_Image.h"
#include "Persistents_Blocks.h"
#include "Tvm_App.h"
#include "Tvm_Timer.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "regelung/Regelung_Zyklus.h"
#include "sdkarte/SDKarte.h"

namespace bench {
namespace {

bool started = false;

// Sensors read as pt1000 probes (milliohms): a warm collector, stores and
// flows in between, a cool outdoor reading, so the blocks have work to do.
int SensorReading(int input, int type) {
  if (type != 32) return 0;
  // 1000000 milliohms is 1000 ohms, which a pt1000 shows at 0 °C; 1097000 is about 25 °C. Inputs
  // outside 0 to 9 also read 0 °C.
  static const int kMilliohms[10] = {1232000, 1194000, 1136000, 1117000, 1155000,
                                     1097000, 1155000, 1019000, 1000000, 1000000};
  return input >= 0 && input < 10 ? kMilliohms[input] : 1000000;
}

void Trim(std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t\r");
  s = a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Runs control cycles until the start-up delay has passed and the
// reconfiguration has taken every setting in.
void Settle() {
  for (int cycle = 0; cycle < 20; ++cycle) MainCycleSecond();
}

}  // namespace

void Start() {
  // Install calls this each time, so repeated installations reuse the running firmware and replace
  // just its settings.
  if (started) return;
  started = true;
  fake::Reset();
  fake::Host().input = SensorReading;
  App_PlatformStart(false);
  Config_Initialize();
  App_OpenSettings();
  App_InitChain();
}

bool Install(const std::string& installationFile) {
  Start();
  std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
  std::memcpy(Persistents_BlockB, Persistents_DefaultsB, PERSISTENTS_BLOCK_B_SIZE);
  std::memset(Persistents_RamBlock, 0, PERSISTENTS_RAM_BLOCK_SIZE);
  App_AfterDefaults(0, 0, 1);
  if (!installationFile.empty()) {
    std::ifstream in(installationFile);
    if (!in) {
      std::fprintf(stderr, "%s: cannot be read\n", installationFile.c_str());
      return false;
    }
    std::string line;
    while (std::getline(in, line)) {
      // Without a '#', find returns npos and substr keeps the whole line.
      line = line.substr(0, line.find('#'));
      size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string key = line.substr(0, eq);
      std::string value = line.substr(eq + 1);
      Trim(key);
      Trim(value);
      bool raw = key.rfind("controller.set.", 0) == 0;
      bool checked = key.rfind("controller.write.", 0) == 0;
      if (!raw && !checked) continue;
      // 15 and 17 are the lengths of the two prefixes and must change with them.
      std::string name = key.substr(raw ? 15 : 17);
      ValueId id = Values_FindIdByName(name.c_str());
      if (id == 0) {
        std::fprintf(stderr, "%s: no value %s\n", installationFile.c_str(), name.c_str());
        return false;
      }
      int32_t v = static_cast<int32_t>(std::stol(value));
      if (raw)
        Values_SetRawById(id, v);
      else
        Values_SetById(id, v);
      // A write at the controller is taken in by the next control cycle.
      if (checked) MainCycleSecond();
    }
  }
  // Raw writes ran no cycle of their own, so they are taken in here. Clearing the records
  // afterwards keeps set-up activity out of them.
  Settle();
  ForgetDeviceRecords();
  return true;
}

int MainCycleSecond() {
  fake::HostState& host = fake::Host();
  int passes = 0;
  // One pass per simulated millisecond: the 20 ms interrupt comes 50 times, the 5 ms one 200 times
  // and the 1 s one in the last pass. Interrupts run before the timers and the main cycle.
  for (int ms = 1; ms <= 1000; ++ms) {
    host.precisionTime += 1000;
    if (ms % 20 == 0) {
      ++host.ticks;
      App_Timer20msInterrupt();
    }
    if (ms % 5 == 0) App_Timer5msInterrupt();
    if (ms == 1000) App_Timer1sInterrupt();
    Tvm_Timer_RunDue(Tvm_GetMainTimerList(), 1);
    // Reset for each pass; whatever wait the main cycle reports is ignored, so the count stays at
    // 1000.
    uint32_t wait = 0xFFFFFFFFu;
    App_MainCycle(&wait);
    ++passes;
  }
  return passes;
}

void WorkerSecond() {
  Tvm_Timer_RunDue(App_GetWorkerTimerList(), 1);
  SDKarte_Work();
}

void ControlCycle() {
  Regelung_Run();
  // The limit of 64 ends the loop even if the cycle stays active.
  for (int pass = 0; pass < 64 && Regelung_IstZyklusAktiv(); ++pass) Regelung_RunScheduler();
}

// Clock, ticks and the sensor function are left alone, so simulated time runs on.
void ForgetDeviceRecords() {
  fake::DeviceState& d = fake::Devices();
  d.outputs.clear();
  d.uartFlushes.clear();
  d.fileCalls.clear();
  d.buttonReads.clear();
  d.ledStates.clear();
  d.backlightDuties.clear();
  fake::Host().printed.clear();
  fake::Host().interruptSwitches.clear();
  fake::Host().creations.clear();
}

}  // namespace bench
