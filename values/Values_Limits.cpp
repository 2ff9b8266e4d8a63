#include "Values_Limits.h"

#include <cmath>
#include <cstdint>

#include "Values_Access.h"

namespace {

constexpr int kSnapTries = 1000;
// Longest enable chain walked; a chain that loops round is cut off there.
constexpr int kEnableChainLinks = 64;

int32_t ClampToInt32(int64_t v) {
  if (v < INT32_MIN) return INT32_MIN;
  if (v > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

void Values_InfoSetMin(ValueInfo* info, int32_t v) {
  info->min = v;
  info->baseMin = v;
  info->minSourceId = 0;
  info->minSourceFlags = 0;
}

void Values_InfoSetMax(ValueInfo* info, int32_t v) {
  info->max = v;
  info->baseMax = v;
  info->maxSourceId = 0;
  info->maxSourceFlags = 0;
}

void Values_InfoRaiseMin(ValueInfo* info, int32_t limit, ValueId sourceId, uint32_t flags) {
  if (limit <= info->min) return;
  info->min = limit;
  info->minSourceId = sourceId;
  info->minSourceFlags = flags;
}

void Values_InfoLowerMax(ValueInfo* info, int32_t limit, ValueId sourceId, uint32_t flags) {
  if (limit >= info->max) return;
  info->max = limit;
  info->maxSourceId = sourceId;
  info->maxSourceFlags = flags;
}

int32_t Values_SnapToGrid(ValueId id, double approx, int check) {
  return Values_SnapToGridRecord(id, Values_FindRecordById(id), approx, check);
}

int32_t Values_SnapToGridRecord(ValueId id, const ValueRecord* record, double approx, int check) {
  Values_FollowRedirect(&id, &record);
  ValueInfo info{};
  Values_DescribeClean(id, record, 0, &info, 0);
  const int64_t g = info.grid > 0 ? info.grid : 1;
  const int64_t o = info.baseMin;

  // Nearest grid point, rounding half up on both sides of the origin. The
  // approximate value comes from outside (the host): out-of-range and NaN
  // values end on the nearest representable grid point, never in an overflow.
  double q = (approx - static_cast<double>(o)) / static_cast<double>(g);
  if (std::isnan(q)) q = 0;
  const double qLimit = 4294967296.0 / static_cast<double>(g) + 1;
  if (q > qLimit) q = qLimit;
  if (q < -qLimit) q = -qLimit;
  const double qr = std::floor(q + 0.5);
  int64_t candidate = o + static_cast<int64_t>(qr) * g;
  // Back onto the grid inside the 32-bit range.
  if (candidate > INT32_MAX) candidate -= (candidate - INT32_MAX + g - 1) / g * g;
  if (candidate < INT32_MIN) candidate += (INT32_MIN - candidate + g - 1) / g * g;

  // A value without a describe function has no limits to check against.
  const bool described = record != nullptr && record->describe != nullptr;
  if (!check || !described) return static_cast<int32_t>(candidate);
  // An empty range (a minimum past the maximum) has nothing to search: the
  // minimum wins, as in the clamp.
  if (info.min > info.max) return info.min;

  if (candidate < info.min) candidate = info.min;
  if (candidate > info.max) candidate = info.max;
  // Rounded up: look downwards first, else upwards.
  int64_t direction = qr > q ? -1 : 1;
  const int32_t min = info.min;
  const int32_t max = info.max;
  for (int i = 0; i < kSnapTries; ++i) {
    ValueInfo probe{};
    Values_DescribeClean(id, record, static_cast<int32_t>(candidate), &probe, 0);
    if (candidate < min) {
      direction = 1;
    } else if (candidate > max) {
      direction = -1;
    } else if (probe.notAllowed <= 0) {
      break;
    }
    const int64_t next = candidate + direction * g;
    if (next > INT32_MAX || next < INT32_MIN) break;
    candidate = next;
  }
  return ClampToInt32(candidate);
}

namespace {

void Clamp(ValueId id, const ValueRecord* record, bool snap) {
  const int32_t current = Values_GetRaw(id, record, 1);
  ValueInfo info{};
  Values_DescribeClean(id, record, current, &info, 1);
  int32_t next = current;
  // An empty range (a minimum past the maximum) keeps only its minimum, as
  // the snap does.
  if (current < info.min || info.min > info.max) {
    next = info.min;
  } else if (current > info.max) {
    next = info.max;
  } else if (snap) {
    next = Values_SnapToGridRecord(id, record, current, 1);
  }
  if (next != current) Values_Set(id, record, next);
}

}  // namespace

void Values_ClampToLimits(ValueId id) { Clamp(id, Values_FindRecordById(id), false); }

void Values_ClampAndSnap(ValueId id, int snap) { Clamp(id, Values_FindRecordById(id), snap != 0); }

void Values_ClampRecord(ValueId id, const ValueRecord* record, int snap) { Clamp(id, record, snap != 0); }

int Values_IsEnabled(ValueId id, int wholeChain) {
  int result = 1;
  ValueId cur = id;
  for (int link = 0; link < kEnableChainLinks; ++link) {
    ValueInfo info{};
    info.flags = VALUE_INFO_QUICK;
    Values_DescribeByIdKeep(cur, 0, &info);
    cur = info.parentId;
    if (cur != 0 && Values_GetById(cur) == 0) result = 0;
    if (result != 1 || cur == 0 || !wholeChain) break;
  }
  return result;
}
