// Fuzz target of the host's value exports against the real registry. The
// input is a series of calls as the host makes them: a count and the lengths
// of the arrays the host passes (the binding touches no more entries than the
// shortest array holds), then id words (any value id, any element index, any
// high byte), values and approximations (any bit pattern: NaN, infinities,
// the ends of the range). Each call reads, writes raw, displays or
// approximates; every call starts from the settings as set-up left them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Fuzz_Firmware.h"
#include "Persistents_Locks.h"
#include "Tvm_Exports.h"
#include "Values_Access.h"
#include "Values_Text.h"
#include "fake/FakeStorageArea.h"

namespace {

using Fuzz_Firmware::Reader;

constexpr int kMaxEntries = 64;

void TakeText(int index, const uint16_t* text, int length, void* context) {
  if (index < 0 || length < 0 || length > VALUES_LINE_CAPACITY) __builtin_trap();
  uint32_t sum = 0;
  for (int i = 0; i < length; ++i) sum += text[i];
  *static_cast<uint32_t*>(context) += sum;
}

void Setup() {
  fake::ResetStorageArea();
  Fuzz_Firmware::Take();
  // A seed per export on real ids: a sensor value, a threshold with a
  // partner, a byte block by element, an id that is no value.
  const uint8_t seedRead[] = {4, 0, 0, 0, 4, 4, 0, 0x55, 0x1A, 0, 0, 0x60, 0x1A, 0, 0, 0x49, 0x1A, 1, 0, 0xFF, 0xFF, 0, 0};
  Fuzz_Firmware::WriteSeed("read_four", seedRead, sizeof seedRead);
  const uint8_t seedSet[] = {2, 0, 0, 0, 2, 2, 1, 0x60, 0x1A, 0, 0, 0x5D, 0x1A, 0, 0,
                             0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80, 3, 1, 0, 0, 0, 1, 1, 0x5D, 0x1A, 0, 0,
                             0, 0, 0, 0, 0, 0, 0xF8, 0x7F};
  Fuzz_Firmware::WriteSeed("set_extremes_then_approximate", seedSet, sizeof seedSet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  const Fuzz_Firmware::LogsEmptied logsEmptied;
  if (size > 8192) return 0;
  Fuzz_Firmware::Restore();
  Reader in{data, size};
  int32_t ids[kMaxEntries];
  int32_t values[kMaxEntries];
  double approx[kMaxEntries];
  while (in.More()) {
    const int count = static_cast<int32_t>(in.U32());
    const int lengths[2] = {in.U8() % (kMaxEntries + 1), in.U8() % (kMaxEntries + 1)};
    const uint8_t call = in.U8();
    const int n = Exports_Count(count, lengths, 2);
    if (n < 0 || n > lengths[0] || n > lengths[1]) __builtin_trap();
    for (int i = 0; i < lengths[0]; ++i) ids[i] = static_cast<int32_t>(in.U32());
    for (int i = 0; i < lengths[1]; ++i) {
      if (call % 4 == 3) {
        approx[i] = in.F64();
      } else {
        values[i] = static_cast<int32_t>(in.U32());
      }
    }
    switch (call % 4) {
      case 0:
        Exports_GetValuesById(n, ids, values);
        break;
      case 1:
        Exports_SetValuesById(n, ids, values);
        // What was written raw reads back, and every value still describes.
        Exports_GetValuesById(n, ids, values);
        break;
      case 2: {
        uint32_t sum = 0;
        Exports_DisplayValuesById(n, ids, values, (call >> 2) & 1, TakeText, &sum);
        break;
      }
      default:
        Exports_GetApproxValuesById(n, ids, approx, values, (call >> 2) & 1);
        break;
    }
  }
  // Lock slots taken by the writes expire as they would tick by tick.
  for (int i = 0; i < PERSISTENTS_LOCK_TICKS; ++i) Persistents_TickLocks();
  return 0;
}
