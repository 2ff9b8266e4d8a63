// Where the settings store keeps its copies in the storage area, as the store
// tests read and tear them, and a start of the store as the controller makes it.
#pragma once

#include <cstdint>
#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Store.h"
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

// A start of the controller: whatever RAM held is gone, the store is opened
// afresh and checks and repairs both blocks; its result bits.
inline int StartStore(PersistentStore* store, const PersistentStoreDescriptor* descriptor) {
  std::memset(Persistents_BlockA, 0x5A, PERSISTENTS_BLOCK_A_SIZE);
  std::memset(Persistents_BlockB, 0xA5, PERSISTENTS_BLOCK_B_SIZE);
  *store = PersistentStore{};
  store->descriptor = descriptor;
  Persistents_OpenStore(store);
  return Persistents_CheckAndRepair(store);
}

// n seconds of the store's clock, each running its jobs to the end.
inline void TickStore(PersistentStore* store, int n) {
  for (int i = 0; i < n; ++i) {
    Persistents_Tick1s(store);
    Persistents_RunUntilIdle(store);
  }
}

}  // namespace store_layout
