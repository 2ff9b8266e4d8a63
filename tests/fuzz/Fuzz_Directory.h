// A small directory of ten stored values for the fuzz targets of the settings
// codec: records by id 1..10, a storage key for each id, and the callbacks of
// a store descriptor over them. Each target places the values itself.
#pragma once
#include <cstdint>

#include "Persistents_Store.h"
#include "Values_Access.h"

namespace Fuzz_Directory {

constexpr int kCount = 10;
inline ValueRecord records[kCount];

inline const ValueRecord* Find(ValueId id) { return id >= 1 && id <= kCount ? &records[id - 1] : nullptr; }
inline ValueId Next(ValueId id) { return id < kCount ? static_cast<ValueId>(id + 1) : 0; }
inline uint32_t Key(ValueId id) { return id * 0x01000193u; }
// An unknown key still names some id (its low bits), as a damaged buffer would.
inline ValueId IdOfKey(uint32_t key) {
  for (ValueId id = 1; id <= kCount; ++id)
    if (Key(id) == key) return id;
  return static_cast<ValueId>(key & 0x0F);
}

// Value i (id i + 1) of types[i], stored at base + offsets[i].
inline void Place(uint8_t* base, const uint16_t (&types)[kCount], const int (&offsets)[kCount]) {
  for (int i = 0; i < kCount; ++i) records[i] = {{base + offsets[i]}, types[i], 0, nullptr, nullptr};
}

// The descriptor finds, walks and keys the values of this directory.
inline void Describe(PersistentStoreDescriptor* d) {
  d->findRecord = Find;
  d->nextId = Next;
  d->storageKey = Key;
  d->idOfStorageKey = IdOfKey;
}

}  // namespace Fuzz_Directory
