#pragma once
// Raw reading and writing of value variables by storage type. The checked
// write, describe and print build on these.
#include <cstdint>

#include "Values_Directory.h"

// Follows a unit redirect one step: the target id and its record.
void Values_FollowRedirect(ValueId* id, const ValueRecord** record);

// Reads the variable by storage type; computed values (and a null record) go
// to the live-value getter. Types that hold no number read 0.
int32_t Values_GetRaw(ValueId id, const ValueRecord* record, int follow);
// Writes the variable by storage type: no limits, no callback, no hook, never
// through a redirect. Types that hold no number are left alone.
void Values_SetRaw(ValueId id, const ValueRecord* record, int32_t value);

int32_t Values_GetById(ValueId id);
void Values_SetRawById(ValueId id, int32_t value);

// The live value of a value without a variable (storage type 0).
int32_t Anzeige_GetComputedValue(ValueId id, const ValueRecord* record);
