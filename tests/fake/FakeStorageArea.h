#pragma once
// The fake storage areas: byte arrays that read 0xFF where never written, and
// that can cut the power at any write (the write is torn: only its first bytes
// reach the area, and every access fails until the power comes back), fail
// reads and writes, and corrupt any byte.
#include <cstdint>
#include <utility>
#include <vector>

namespace fake {

struct StorageAreaState {
  std::vector<std::vector<uint8_t>> areas;
  // Counts down with every write; the write that finds it at 0 is cut.
  int writesBeforePowerCut = -1;
  // Bytes of the cut write that still reach the area (-1: half of them).
  int tornBytes = -1;
  bool powerOff = false;
  // That many coming reads or writes fail as a host exception would.
  int failReads = 0;
  int failWrites = 0;
  int reads = 0;
  int writes = 0;
  int erases = 0;
  // Every write as (area, offset), in order.
  std::vector<std::pair<int, int>> writeLog;
  int pageSize = 512;
};

StorageAreaState& StorageArea();
// Fresh areas of the sizes the system uses (524,288 and 1,572,864 bytes), all erased.
void ResetStorageArea();
void ResetStorageArea(std::vector<int> sizes);
// Power back on; what was written stays.
void RestorePower();
// Flips the bits of mask in one byte of an area.
void CorruptStorageByte(int area, int offset, uint8_t mask = 0xFF);

}  // namespace fake
