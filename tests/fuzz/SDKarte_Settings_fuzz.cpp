// Fuzz target of the settings-file reader of the SD card: any bytes lie on
// the fake card as a settings file and are loaded into the real block A. A
// file refused leaves block A exactly as it was; the check of the bytes alone
// and the load always agree; the store's lock is always released; a file
// taken leaves block A as a saved file of it loads again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Fuzz_Firmware.h"
#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Tvm_Devices.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "sdkarte/SDKarte.h"

namespace {

constexpr size_t kMaxFile = 128 * 1024;
const std::string kPath = "0:/TAVEX/KQSET000.SET";

void Setup() {
  fake::Reset();
  File_Create(1, 1);
  fake::Devices().folders.insert("0:/TAVEX");
  Fuzz_Firmware::Take();
  // The seed: the file a save of the defaults writes.
  if (SDKarte_SaveSettings("KQSET000.SET") == 0) {
    const auto& bytes = fake::Devices().files[kPath].data;
    Fuzz_Firmware::WriteSeed("defaults_file", bytes.data(), bytes.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  const Fuzz_Firmware::LogsEmptied logsEmptied;
  if (size > kMaxFile) return 0;
  Fuzz_Firmware::Restore();
  // Block A as an earlier load may have left it: not the defaults.
  Persistents_BlockA[100] ^= 0x5A;
  static uint8_t before[PERSISTENTS_BLOCK_A_SIZE];
  std::memcpy(before, Persistents_BlockA, sizeof before);

  fake::Devices().files[kPath].data.assign(data, data + size);
  const int checked = SDKarte_CheckSettingsImage(data, static_cast<int32_t>(size));
  const int r = SDKarte_LoadSettings("KQSET000.SET");
  if (Persistents_IsStoreLocked() != 0) __builtin_trap();
  for (int i = 0; i < PERSISTENTS_LOCK_TICKS; ++i) Persistents_TickLocks();
  if ((r < 0) != (checked < 0)) __builtin_trap();
  if (r < 0) {
    if (std::memcmp(before, Persistents_BlockA, sizeof before) != 0) __builtin_trap();
    return 0;
  }
  if (r != 0) __builtin_trap();
  // What was taken saves and loads again to the same values.
  static uint8_t taken[PERSISTENTS_BLOCK_A_SIZE];
  std::memcpy(taken, Persistents_BlockA, sizeof taken);
  if (SDKarte_SaveSettings("KQSET001.SET") != 0) __builtin_trap();
  if (SDKarte_LoadSettings("KQSET001.SET") != 0) __builtin_trap();
  for (int i = 0; i < PERSISTENTS_LOCK_TICKS; ++i) Persistents_TickLocks();
  if (std::memcmp(taken + 2, Persistents_BlockA + 2, PERSISTENTS_BLOCK_A_CHECK_OFFSET - 2) != 0) __builtin_trap();
  return 0;
}
