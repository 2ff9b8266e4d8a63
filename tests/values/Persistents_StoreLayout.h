// Where the settings store keeps its copies in the storage area, as the store
// tests read and tear them.
#pragma once

#include <cstdint>

#include "Values_Directory.h"

namespace store_layout {

constexpr uint32_t kPage = 512;
constexpr uint32_t kPayload = 496;
constexpr uint32_t kHalf = 1572864 / 2;       // block B's region starts here
constexpr uint32_t kBackup = kHalf / 2;       // backup copies, from the region base
constexpr uint32_t kKeyValue = 73728;         // 70,144 rounded up to a sector
constexpr uint32_t kRawPagesA = 30;
constexpr uint32_t kRawPagesB = 5;

// A stored value of a block: its id, its record and its offset in the block.
struct Value {
  ValueId id;
  const ValueRecord* record;
  uint32_t offset;
};

}  // namespace store_layout
