/*
 * Keeps the storage areas in memory and injects faults into their transfers. ResetStorageArea
 * comes first, since areas are created lazily at the sizes it sets.
 */
#include "fake/FakeStorageArea.h"

#include <algorithm>
#include <cstring>

#include "Tvm_DeviceState.h"
#include "Tvm_Result.h"
#include "fake/FakeDevices.h"

namespace fake {

StorageAreaState& StorageArea() {
  static StorageAreaState state;
  return state;
}

void ResetStorageArea(std::vector<int> sizes) {
  StorageArea() = StorageAreaState{};
  Storage_SetAreaSizes(static_cast<int>(sizes.size()), sizes.data());
  Devices().bound.insert("Storage");
}

void RestorePower() {
  StorageArea().powerOff = false;
  StorageArea().writesBeforePowerCut = -1;
}

std::vector<uint8_t>& StorageAreaBytes(int area) {
  std::vector<uint8_t>& a = StorageArea().areas[area];
  int size = Storage_GetAreaSize(area);
  // An area that is still empty is filled here, so its first access sees erased bytes.
  if (a.empty() && size > 0) a.assign(static_cast<size_t>(size), 0xFF);
  return a;
}

void CorruptStorageByte(int area, int offset, uint8_t mask) {
  StorageAreaBytes(area).at(static_cast<size_t>(offset)) ^= mask;
}

int StorageAreaTransfer(int area, int offset, uint8_t* in, const uint8_t* out, int length) {
  StorageAreaState& s = StorageArea();
  int& failures = in != nullptr ? s.failReads : s.failWrites;
  // Attempts are counted before any fault check, failed ones included.
  ++(in != nullptr ? s.reads : s.writes);
  if (s.powerOff) return TVM_ERR_FATAL;
  if (failures > 0) {
    --failures;
    return TVM_ERR_FATAL;
  }
  if (length == 0) return 0;
  std::vector<uint8_t>& a = StorageAreaBytes(area);
  if (in != nullptr) {
    // Testing at >= offset first keeps the difference from going negative; offset 10 with length 4
    // covers 10 to 13.
    for (int at : s.unreadable)
      if (area == 1 && at >= offset && at - offset < length) return TVM_ERR_FATAL;
    for (auto& [at, times] : s.unreadableTimes)
      if (area == 1 && times > 0 && at >= offset && at - offset < length) {
        --times;
        return TVM_ERR_FATAL;
      }
    std::memcpy(in, a.data() + offset, static_cast<size_t>(length));
    return 0;
  }
  s.writeLog.emplace_back(area, offset);
  int count = length;
  // With a count of 2, two writes go through whole and the third is cut. By default a cut write of
  // 8 bytes stores 4, and one of 1 byte stores none. Injected failures and empty writes return
  // earlier and do not count down.
  if (s.writesBeforePowerCut == 0) {
    count = s.tornBytes < 0 ? length / 2 : std::min(s.tornBytes, length);
    s.powerOff = true;
  }
  if (s.writesBeforePowerCut > 0) --s.writesBeforePowerCut;
  if (count > 0) std::memcpy(a.data() + offset, out, static_cast<size_t>(count));
  return s.powerOff ? TVM_ERR_FATAL : 0;
}

}  // namespace fake
