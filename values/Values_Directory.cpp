// Lookups over the generated directory tables: every search is a binary
// search over a sorted table (after a check of the last index found), and a
// miss gives null, 0 or "none".
#include "Values_Directory.h"

#include <cstdio>

#include <atomic>

#include "Persistents_Blocks.h"
#include "Tvm_Util.h"
#include "Values_Tables.h"

namespace {

// Walks over the directory (the storage codec, describe and print of every
// value, the exports) ask for the same id several times and then for the next
// one. The index last found is kept as a hint and checked against the table
// before use, so a stale hint (or one another thread wrote meanwhile) only
// costs the binary search it would have cost anyway.
std::atomic<uint32_t> idHint{0};
// How many ids after the hint a storage key is looked for before the search.
constexpr uint32_t kKeyLookAhead = 8;

// The index of the entry equal to key, trying the hint and the few entries
// after it (a walk over the values of one block skips those of the others)
// before the binary search.
template <typename T, typename Search>
int HintedIndex(std::atomic<uint32_t>& hint, const T* table, uint32_t count, T key, Search search) {
  uint32_t h = hint.load(std::memory_order_relaxed);
  if (h < count && table[h] == key) return static_cast<int>(h);
  for (uint32_t n = h + 1; n < count && n <= h + kKeyLookAhead && table[n] <= key; ++n) {
    if (table[n] != key) continue;
    hint.store(n, std::memory_order_relaxed);
    return static_cast<int>(n);
  }
  int i = search(table, count, key);
  if (i >= 0) hint.store(static_cast<uint32_t>(i), std::memory_order_relaxed);
  return i;
}

int IndexOf(ValueId id) {
  if (id == 0) return -1;
  return HintedIndex<uint16_t>(idHint, Values_SortedIds, Values_Count, id, Util_BinarySearchU16);
}

ValueId RedirectBy(ValueId id, int bit) {
  return static_cast<ValueId>(id + 1 + ((Persistents_GetUnitSelector() >> bit) & 1));
}

}  // namespace

const ValueRecord* Values_FindRecordById(ValueId id) {
  int i = IndexOf(id);
  return i < 0 ? nullptr : &Values_Records[i];
}

ValueId Values_GetNextId(ValueId id) {
  int i = IndexOf(id);
  // An id outside the model starts the walk again at the first id.
  if (i < 0) return Values_Count > 0 ? Values_SortedIds[0] : 0;
  if (static_cast<uint32_t>(i) + 1 >= Values_Count) return 0;
  return Values_SortedIds[i + 1];
}

const char* Values_GetName(ValueId id) {
  int i = IndexOf(id);
  return i < 0 ? nullptr : Values_Names[i];
}

ValueId Values_FindIdByName(const char* name) {
  // The name table is sorted in natural order, so the search compares the same way.
  int i = Util_BinarySearchNatural(Values_NamesSorted, Values_Count, name);
  if (i < 0) return 0;
  // Natural order ignores leading zeros of digit runs: only the exact name counts.
  const char* found = Values_NamesSorted[i];
  for (int k = 0;; ++k) {
    if (found[k] != name[k]) return 0;
    if (found[k] == 0) break;
  }
  return Values_NamesSortedIds[i];
}

ValueId Values_FindInstanceId(const char* format, int n) {
  char name[96];
  std::snprintf(name, sizeof name, format, n);
  return Values_FindIdByName(name);
}

uint32_t Values_GetStorageKey(ValueId id) {
  int i = IndexOf(id);
  return i < 0 ? 0 : Values_StorageKeys[i];
}

ValueId Values_FindIdByStorageKey(uint32_t key) {
  if (key == 0) return 0;
  // A buffer holds its pairs in the order of the ids: the key read is most
  // often that of one of the next few ids after the one found last.
  const uint32_t h = idHint.load(std::memory_order_relaxed);
  for (uint32_t i = h; i < h + kKeyLookAhead && i < Values_Count; ++i) {
    if (Values_StorageKeys[i] == key) {
      idHint.store(i, std::memory_order_relaxed);
      return Values_SortedIds[i];
    }
  }
  int i = Util_BinarySearchU32(Values_KeysSorted, Values_KeyCount, key);
  return i < 0 ? 0 : Values_KeysSortedIds[i];
}

uint32_t Values_GetCount() { return Values_Count; }

ValueId Values_GetIdAt(uint32_t index) { return index < Values_Count ? Values_SortedIds[index] : 0; }

uint16_t Values_GetModelKind(ValueId id) {
  int i = IndexOf(id);
  return i < 0 ? 0 : Values_Kinds[i];
}

ValueId Values_RedirectTemperatur(ValueId id) { return RedirectBy(id, 1); }
ValueId Values_RedirectVolumenstrom(ValueId id) { return RedirectBy(id, 2); }
ValueId Values_RedirectDruck(ValueId id) { return RedirectBy(id, 3); }
ValueId Values_RedirectLeistung(ValueId id) { return RedirectBy(id, 5); }
