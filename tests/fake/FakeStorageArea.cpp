#include "fake/FakeStorageArea.h"

#include <algorithm>
#include <cstring>

#include "Persistents_StorageDevice.h"
#include "Tvm_Result.h"

namespace fake {

StorageAreaState& StorageArea() {
  static StorageAreaState state = [] {
    StorageAreaState s;
    s.areas = {std::vector<uint8_t>(524288, 0xFF), std::vector<uint8_t>(1572864, 0xFF)};
    return s;
  }();
  return state;
}

void ResetStorageArea() { ResetStorageArea({524288, 1572864}); }

void ResetStorageArea(std::vector<int> sizes) {
  StorageAreaState fresh;
  for (int size : sizes) fresh.areas.emplace_back(static_cast<size_t>(size), 0xFF);
  StorageArea() = std::move(fresh);
}

void RestorePower() {
  StorageArea().powerOff = false;
  StorageArea().writesBeforePowerCut = -1;
}

void CorruptStorageByte(int area, int offset, uint8_t mask) {
  StorageArea().areas.at(static_cast<size_t>(area)).at(static_cast<size_t>(offset)) ^= mask;
}

namespace {
int CheckRange(int area, int offset, int length) {
  auto& s = StorageArea();
  if (area < 0 || area >= static_cast<int>(s.areas.size())) return TVM_ERR_MISSING;
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > s.areas[area].size())
    return TVM_ERR_BUFFER;
  return 0;
}
}  // namespace

}  // namespace fake

using fake::StorageArea;

int Storage_ReadStorage(int area, int offset, void* data, int length) {
  auto& s = StorageArea();
  ++s.reads;
  if (s.powerOff) return TVM_ERR_FATAL;
  if (s.failReads > 0) {
    --s.failReads;
    return TVM_ERR_FATAL;
  }
  int r = fake::CheckRange(area, offset, length);
  if (r < 0) return r;
  if (length > 0) std::memcpy(data, s.areas[area].data() + offset, static_cast<size_t>(length));
  return 0;
}

int Storage_WriteStorage(int area, int offset, const void* data, int length) {
  auto& s = StorageArea();
  ++s.writes;
  if (s.powerOff) return TVM_ERR_FATAL;
  if (s.failWrites > 0) {
    --s.failWrites;
    return TVM_ERR_FATAL;
  }
  int r = fake::CheckRange(area, offset, length);
  if (r < 0) return r;
  s.writeLog.emplace_back(area, offset);
  int count = length;
  if (s.writesBeforePowerCut == 0) {
    count = s.tornBytes < 0 ? length / 2 : std::min(s.tornBytes, length);
    s.powerOff = true;
  }
  if (s.writesBeforePowerCut > 0) --s.writesBeforePowerCut;
  if (count > 0) std::memcpy(s.areas[area].data() + offset, data, static_cast<size_t>(count));
  return s.powerOff ? TVM_ERR_FATAL : 0;
}

int Storage_GetAreaInfo(int area, StorageAreaInfo* info, int, int* infoSize) {
  auto& s = StorageArea();
  if (area < 0 || area >= static_cast<int>(s.areas.size())) return TVM_ERR_MISSING;
  if (info != nullptr) *info = {0, 256, static_cast<uint32_t>(s.areas[area].size()), 0};
  if (infoSize != nullptr) *infoSize = static_cast<int>(sizeof(StorageAreaInfo));
  return 0;
}

int Storage_EraseStorage(int, int) {
  ++StorageArea().erases;
  return 0;
}

int Storage_GetPageSize(int* size) {
  if (size != nullptr) *size = StorageArea().pageSize;
  return 0;
}

int Storage_RoundToSector(int, int size, int* out) {
  if (out != nullptr) *out = (size + 4095) / 4096 * 4096;
  return 0;
}
