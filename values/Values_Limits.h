#pragma once
// Limits of a value: setting and narrowing them in the info record (with the
// value that caused the narrowing), snapping an approximate value to the
// value's grid, clamping a stored value to its limits, and the enable chain.
#include <cstdint>

#include "Values_Directory.h"

// min = baseMin = v, the minimum's source cleared.
void Values_InfoSetMin(ValueInfo* info, int32_t v);
// max = baseMax = v, the maximum's source cleared.
void Values_InfoSetMax(ValueInfo* info, int32_t v);
// Raises min to limit only when limit is above it, recording the source.
void Values_InfoRaiseMin(ValueInfo* info, int32_t limit, ValueId sourceId, uint32_t flags);
// Lowers max to limit only when limit is below it, recording the source.
void Values_InfoLowerMax(ValueInfo* info, int32_t limit, ValueId sourceId, uint32_t flags);

// The raw value on the grid (baseMin + k * grid) nearest to approx; with check
// also inside [min, max] and allowed, searching along the grid (at most 1,000
// steps). Never fails.
int32_t Values_SnapToGrid(ValueId id, double approx, int check);
// The same on a given record (a redirect is followed one step).
int32_t Values_SnapToGridRecord(ValueId id, const ValueRecord* record, double approx, int check);
// Brings the stored value into [min, max]; writes (with Values_Set) only on a change.
void Values_ClampToLimits(ValueId id);
// As Values_ClampToLimits; with snap a value inside the limits moves onto the
// nearest allowed grid value.
void Values_ClampAndSnap(ValueId id, int snap);
// Values_ClampAndSnap on a given record.
void Values_ClampRecord(ValueId id, const ValueRecord* record, int snap);
// 1 unless a link of the enable chain (the parent ids) holds 0; without
// wholeChain only the first link is tested.
int Values_IsEnabled(ValueId id, int wholeChain);
