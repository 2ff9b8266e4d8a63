// Fuzz target of the host's settings upload into the real block A, at full
// size: a real download of block A is about 55 KB. A buffer refused anywhere
// leaves the settings exactly as they were; one taken leaves block A holding
// the defaults with the buffer's values over them, and what it holds
// downloads and uploads again to the same block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz_Firmware.h"
#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Tvm_Exports.h"
#include "fake/FakeStorageArea.h"

namespace {

constexpr int kMaxUpload = 128 * 1024;
std::vector<uint8_t> download(kMaxUpload);

void Setup() {
  fake::ResetStorageArea();
  Fuzz_Firmware::Take();
  // The seed: the download of block A as it stands (the defaults).
  const int n = Exports_StorageToBuffer(download.data(), kMaxUpload);
  if (n > 0) Fuzz_Firmware::WriteSeed("defaults_download", download.data(), static_cast<size_t>(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  const Fuzz_Firmware::LogsEmptied logsEmptied;
  if (size > static_cast<size_t>(kMaxUpload)) return 0;
  Fuzz_Firmware::Restore();
  // Block A as some earlier upload may have left it: not the defaults.
  Persistents_BlockA[100] ^= 0x5A;
  static uint8_t before[PERSISTENTS_BLOCK_A_SIZE];
  std::memcpy(before, Persistents_BlockA, sizeof before);

  const int r = Exports_BufferToStorage(data, static_cast<int>(size));
  for (int i = 0; i < PERSISTENTS_LOCK_TICKS; ++i) Persistents_TickLocks();
  if (r < 0) {
    if (std::memcmp(before, Persistents_BlockA, sizeof before) != 0) __builtin_trap();
    return 0;
  }
  if (r != 0) __builtin_trap();
  // What was taken goes out and comes back the same.
  static uint8_t taken[PERSISTENTS_BLOCK_A_SIZE];
  std::memcpy(taken, Persistents_BlockA, sizeof taken);
  const int n = Exports_StorageToBuffer(download.data(), kMaxUpload);
  if (n <= 0) __builtin_trap();
  if (Exports_BufferToStorage(download.data(), n) != 0) __builtin_trap();
  for (int i = 0; i < PERSISTENTS_LOCK_TICKS; ++i) Persistents_TickLocks();
  // The check word and version are the store's to seal; the values must match.
  if (std::memcmp(taken + 2, Persistents_BlockA + 2, PERSISTENTS_BLOCK_A_CHECK_OFFSET - 2) != 0) __builtin_trap();
  return 0;
}
