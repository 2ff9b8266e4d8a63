#pragma once
// The generated directory tables, parallel by value index, and the sorted
// lookup tables. Defined by the value-model generator; read by the lookups.
#include <cstdint>

#include "Values_Directory.h"

extern const uint32_t Values_Count;
extern const uint16_t Values_SortedIds[];
extern const ValueRecord Values_Records[];
extern const char* const Values_Names[];
extern const uint32_t Values_StorageKeys[];
extern const uint16_t Values_Kinds[];

// All names in natural order, with the id of each.
extern const char* const Values_NamesSorted[];
extern const uint16_t Values_NamesSortedIds[];

// The non-zero storage keys in ascending order, with the id of each.
extern const uint32_t Values_KeyCount;
extern const uint32_t Values_KeysSorted[];
extern const uint16_t Values_KeysSortedIds[];
