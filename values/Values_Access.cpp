/*
 * Reads, writes, describes and prints values through their directory records. Callers that hold
 * only an id use the ById functions, which look the record up and pass both on. Reading,
 * describing and printing can first follow a redirect to another id, while the raw write uses the
 * record as given. A missing record is tolerated throughout: reads, descriptions and prints then
 * fall back to the Anzeige functions, and raw writes do nothing.
 */
#include "Values_Access.h"

#include <cstddef>
#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Values_PostSet.h"
#include "Values_Text.h"

// Replaces id and record together so that they stay a pair. Only one step is taken, and the new
// record is null if the target id has none, so callers test for null after this call.
void Values_FollowRedirect(ValueId* id, const ValueRecord** record) {
  const ValueRecord* r = *record;
  if (r == nullptr || r->type != VALUE_TYPE_REDIRECT || r->storage.redirect == nullptr) return;
  *id = r->storage.redirect(*id);
  *record = Values_FindRecordById(*id);
}

int32_t Values_GetRaw(ValueId id, const ValueRecord* record, int follow) {
  if (follow) Values_FollowRedirect(&id, &record);
  if (record == nullptr || record->type == VALUE_TYPE_COMPUTED) return Anzeige_GetComputedValue(id, record);
  void* p = record->storage.variable;
  uint16_t type = record->type;
  // A record of a number type without a variable reads 0 rather than
  // dereferencing nothing.
  if (p == nullptr) return 0;
  // A redirect not followed, a group node, a text, a byte block and the
  // unused codes read 0.
  return Values_ReadNumber(p, type);
}

void Values_SetRaw(ValueId, const ValueRecord* record, int32_t value) {
  if (record == nullptr || record->storage.variable == nullptr) return;
  Values_WriteNumber(record->storage.variable, record->type, value);
}

// The old value has to be read before the write overwrites it, and is read only if the record asks
// for change handling. Anzeige_OnValueChanged runs on every call, even for an unchanged value or a
// null record.
void Values_Set(ValueId id, const ValueRecord* record, int32_t value) {
  const bool changeHandling = record != nullptr && (record->flags & VALUE_FLAG_CHANGE_HANDLING) != 0;
  const int32_t oldValue = changeHandling ? Values_GetRaw(id, record, 1) : 0;
  Values_SetRaw(id, record, value);
  if (changeHandling) {
    // Only the static properties are wanted: the describe supplies the callback.
    ValueInfo info{};
    info.flags = VALUE_INFO_QUICK;
    Values_Describe(id, record, 0, &info, 1);
    // Runs after the write, so the variable is already updated, and also when old and new value
    // are equal.
    if (info.onChange != nullptr) info.onChange(id, record, oldValue, value);
  }
  Anzeige_OnValueChanged(id, record, value);
}

// Adds to what info already holds and clears nothing; the result is in info, as the return value
// is 0 in every case.
int32_t Values_Describe(ValueId id, const ValueRecord* record, int32_t value, ValueInfo* info, int follow) {
  if (info == nullptr) return 0;
  if (follow) Values_FollowRedirect(&id, &record);
  if (record != nullptr && record->describe != nullptr) {
    record->describe(id, value, info);
  } else {
    Anzeige_DescribeValueDefault(id, value, info);
  }
  return 0;
}

// Wipes the caller's flags too, VALUE_INFO_QUICK included; only editDigit survives. To pass flags
// in, use Values_Describe or Values_DescribeByIdKeep.
int32_t Values_DescribeClean(ValueId id, const ValueRecord* record, int32_t value, ValueInfo* info, int follow) {
  if (info == nullptr) return 0;
  const uint32_t editDigit = info->editDigit;
  *info = ValueInfo{};
  info->editDigit = editDigit;
  return Values_Describe(id, record, value, info, follow);
}

void Values_AppendText(ValueId id, const ValueRecord* record, int32_t value, ValueTextMode mode, int follow) {
  if (follow) Values_FollowRedirect(&id, &record);
  if ((mode & VALUE_TEXT_APPEND) == 0) Values_ClearLine();
  if (record != nullptr && record->print != nullptr) {
    record->print(id, value, mode);
  } else {
    Anzeige_PrintValueDefault(id, value, mode);
  }
}

int32_t Values_GetById(ValueId id) { return Values_GetRaw(id, Values_FindRecordById(id), 1); }

void Values_SetById(ValueId id, int32_t value) { Values_Set(id, Values_FindRecordById(id), value); }

void Values_SetRawById(ValueId id, int32_t value) {
  const ValueRecord* record = Values_FindRecordById(id);
  if (record == nullptr || record->storage.variable == nullptr) return;
  // A stored value the firmware writes raw keeps its block sealed, so that the
  // store's RAM check fails only on real corruption; the write itself is left
  // to the block's usual triggers.
  const auto* at = static_cast<const uint8_t*>(record->storage.variable);
  const bool stored = (at >= Persistents_BlockA && at < Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE) ||
                      (at >= Persistents_BlockB && at < Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE);
  const int32_t old = stored ? Values_GetRaw(id, record, 0) : 0;
  Values_SetRaw(id, record, value);
  // Compares two reads of the variable, so only a change in the stored number seals: with 5
  // stored, writing 5 again does not, writing 6 does.
  if (stored && Values_GetRaw(id, record, 0) != old) Persistents_SealHolding(at);
}

int32_t Values_DescribeById(ValueId id, int32_t value, ValueInfo* info) {
  return Values_DescribeClean(id, Values_FindRecordById(id), value, info, 1);
}

int32_t Values_DescribeByIdKeep(ValueId id, int32_t value, ValueInfo* info) {
  return Values_Describe(id, Values_FindRecordById(id), value, info, 1);
}

void Values_AppendTextById(ValueId id, int32_t value, ValueTextMode mode) {
  Values_AppendText(id, Values_FindRecordById(id), value, mode, 1);
}

// Redirects are not followed, so the kind is that of id itself. A kind still 0 after the describe
// means none was given, and the model's kind is used.
uint16_t Values_GetKind(ValueId id, const ValueRecord* record) {
  ValueInfo info{};
  info.flags = VALUE_INFO_QUICK;
  Values_Describe(id, record, 0, &info, 0);
  return info.kind != 0 ? info.kind : Values_GetModelKind(id);
}

// Leaves info as the caller prepared it, so after a cleared info Values_Set finds no callback and
// Values_GetKind takes its fallback.
void Anzeige_DescribeValueDefault(ValueId, int32_t, ValueInfo*) {}

void Anzeige_PrintValueDefault(ValueId id, int32_t value, ValueTextMode) {
  ValueInfo info{};
  Values_Describe(id, Values_FindRecordById(id), value, &info, 0);
}
