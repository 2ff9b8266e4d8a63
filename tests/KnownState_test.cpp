// Every test starts from the state a test run alone starts from: the value
// blocks (and no value marked lost by a start), the text language, the access level, the control environment and
// the display's copy of it, the bus channels' send state, the commissioning
// wizard's step, the start-up delay of the control cycle, the kernel (no task
// running) and the fake host with its devices, clock, storage areas and
// threads. The state is taken before the first test and put back before each
// one, so the suite passes in one process and in any order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Store.h"
#include "TccUmgebung.h"
#include "anzeige/Anzeige.h"
#include "bus/Bus.h"
#include "menu/Menu_Assistent.h"
#include "anzeige/Anzeige_Hooks.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "fake/FakeRtc.h"
#include "fake/FakeStorageArea.h"
#include "fake/FakeThreading.h"
#include "Tvm_Kernel.h"
#include "regelung/Regelung_Zyklus.h"

namespace {

std::vector<uint8_t> Bytes(const void* from, size_t size) {
  const auto* p = static_cast<const uint8_t*>(from);
  return {p, p + size};
}
void Put(void* to, const std::vector<uint8_t>& bytes) { std::memcpy(to, bytes.data(), bytes.size()); }

class KnownState : public ::testing::EmptyTestEventListener {
  bool taken = false;
  std::vector<uint8_t> blockA, blockB, ram, control, display, channels[2];
  int32_t language = 0;
  uint8_t accessLevel = 0;
  int8_t startupDelay = 0;
  fake::HostState host;
  fake::DeviceState devices;
  fake::RtcState rtc;
  fake::StorageAreaState storage;
  fake::ThreadingState threading;

  void Take() {
    blockA = Bytes(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE);
    blockB = Bytes(Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE);
    ram = Bytes(Persistents_RamBlock, PERSISTENTS_RAM_BLOCK_SIZE);
    control = Bytes(Regelung_GetUmgebung(), sizeof(Umgebung));
    display = Bytes(Anzeige_GetUmgebung(), sizeof(Umgebung));
    for (int c = 0; c < 2; ++c) channels[c] = Bytes(Bus_GetChannel(c), sizeof(BusChannel));
    language = Menu_GetLanguageIndex();
    accessLevel = Anzeige_GetAccessLevel();
    startupDelay = Regelung_GetAnlaufZyklen();
    host = fake::Host();
    devices = fake::Devices();
    rtc = fake::Rtc();
    storage = fake::StorageArea();
    threading = fake::Threading();
  }

  void PutBack() {
    Put(Persistents_BlockA, blockA);
    Put(Persistents_BlockB, blockB);
    Put(Persistents_RamBlock, ram);
    Persistents_ForgetLostValues();
    Put(Regelung_GetUmgebung(), control);
    Put(Anzeige_GetUmgebung(), display);
    for (int c = 0; c < 2; ++c) Put(Bus_GetChannel(c), channels[c]);
    Menu_SetLanguageIndex(language);
    Anzeige_SetAccessLevel(accessLevel);
    Regelung_SetAnlaufZyklen(startupDelay);
    Inbetriebnahme_ResetForTest();
    fake::Host() = host;
    fake::Devices() = devices;
    fake::Rtc() = rtc;
    fake::StorageArea() = storage;
    fake::Threading() = threading;
    // No task runs: a test that ran the kernel leaves its parked threads behind.
    Tvm_Kernel_Reset();
  }

 public:
  // Whether the state now is the state taken.
  bool Found() const {
    return taken && std::memcmp(Persistents_BlockA, blockA.data(), blockA.size()) == 0 &&
           std::memcmp(Persistents_RamBlock, ram.data(), ram.size()) == 0 && Menu_GetLanguageIndex() == language &&
           Regelung_GetAnlaufZyklen() == startupDelay && fake::Devices().files.size() == devices.files.size();
  }

  void OnTestStart(const ::testing::TestInfo&) override {
    if (taken) {
      PutBack();
    } else {
      Take();
      taken = true;
    }
  }
};

KnownState* listener = [] {
  auto* l = new KnownState;
  ::testing::UnitTest::GetInstance()->listeners().Append(l);
  return l;
}();

// Each run finds the state of the start and changes it; whichever runs
// second sees whether it was put back.
struct KnownStateRuns : ::testing::TestWithParam<int> {};

TEST_P(KnownStateRuns, FindTheStateOfTheStart) {
  EXPECT_TRUE(listener->Found());
  Menu_SetLanguageIndex(Menu_GetLanguageIndex() == 5 ? 4 : 5);
  Persistents_BlockA[0] ^= 0xFF;
  Persistents_RamBlock[0] ^= 0xFF;
  Regelung_SetAnlaufZyklen(3);
  fake::Devices().files["0:/LEFT.TXT"].data = {1};
}
INSTANTIATE_TEST_SUITE_P(Twice, KnownStateRuns, ::testing::Range(0, 2));

}  // namespace
