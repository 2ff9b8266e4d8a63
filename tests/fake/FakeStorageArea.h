#pragma once
// The bytes of the fake storage areas, behind the fake devices' Storage_*
// functions. Bytes never written read 0xFF. The areas can cut the power at any
// write (the write is torn: only its first bytes reach the area, and every
// access fails until the power comes back), fail reads and writes, and
// corrupt any byte.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace fake {

struct StorageAreaState {
  // The bytes of each area, made on first use at the area's size.
  std::map<int, std::vector<uint8_t>> areas;
  // Counts down with every write; the write that finds it at 0 is cut.
  int writesBeforePowerCut = -1;
  // Bytes of the cut write that still reach the area (-1: half of them).
  int tornBytes = -1;
  bool powerOff = false;
  // That many coming reads or writes fail as a host exception would.
  int failReads = 0;
  int failWrites = 0;
  // Every read of area 1 that covers one of these offsets fails as a host
  // exception would, for as long as the offset stays in the list.
  std::vector<int> unreadable;
  // Reads of area 1 that cover one of these offsets fail as a host exception
  // would, as many times as the offset's count tells; then they read.
  std::map<int, int> unreadableTimes;
  int reads = 0;
  int writes = 0;
  // Every write as (area, offset), in order.
  std::vector<std::pair<int, int>> writeLog;
};

StorageAreaState& StorageArea();
// Erased areas of the given sizes (default: those the system creates,
// 524,288 and 1,572,864 bytes), bound as the storage device.
void ResetStorageArea(std::vector<int> sizes = {524288, 1572864});
// Power back on; what was written stays.
void RestorePower();
// Flips the bits of mask in one byte of an area.
void CorruptStorageByte(int area, int offset, uint8_t mask = 0xFF);
// The bytes of an area, made erased at the area's size on first use.
std::vector<uint8_t>& StorageAreaBytes(int area);

// A transfer the fake storage device has checked against the area's size.
int StorageAreaTransfer(int area, int offset, uint8_t* in, const uint8_t* out, int length);

}  // namespace fake
