// Weak stand-ins for the registry services of Tvm_Exports_Pending.h: no
// locks, no change tracking, the record's own print, the plain grid of 1.
#include "Tvm_Exports_Pending.h"

#include <cmath>

#include "Values_Access.h"
#include "Values_Text.h"

__attribute__((weak)) int Persistents_NotifyChanged(const void*, uint32_t, int) { return 0; }
__attribute__((weak)) int Persistents_LockSlot(uint8_t*) { return 0; }
__attribute__((weak)) void Persistents_UnlockSlot(uint8_t* handle) {
  if (handle != nullptr) *handle = 0;
}
__attribute__((weak)) void Values_AppendTextById(ValueId id, int32_t value, ValueTextMode mode) {
  const ValueRecord* record = Values_FindRecordById(id);
  Values_FollowRedirect(&id, &record);
  if ((mode & 1u) == 0) Values_ClearLine();
  if (record != nullptr && record->print != nullptr) record->print(id, value, mode);
}
__attribute__((weak)) int32_t Values_SnapToGrid(ValueId, double approx, int) {
  if (!(approx > -2147483648.0 && approx < 2147483647.0)) return 0;
  return static_cast<int32_t>(std::floor(approx + 0.5));
}
