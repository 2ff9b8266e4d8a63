#include "Values_Access.h"

#include <cstring>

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
  if (Values_IsBitType(type)) {
    if (p == nullptr) return 0;
    return (*static_cast<const uint8_t*>(p) >> Values_BitOfType(type)) & 1;
  }
  switch (type) {
    case VALUE_TYPE_I8: {
      int8_t v;
      std::memcpy(&v, p, 1);
      return v;
    }
    case VALUE_TYPE_U8:
      return *static_cast<const uint8_t*>(p);
    case VALUE_TYPE_I16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case VALUE_TYPE_U16: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case VALUE_TYPE_32: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default:
      return 0;  // redirect not followed, group node, text, byte block, unused codes
  }
}

void Values_SetRaw(ValueId, const ValueRecord* record, int32_t value) {
  if (record == nullptr) return;
  void* p = record->storage.variable;
  uint16_t type = record->type;
  if (Values_IsBitType(type)) {
    if (p == nullptr) return;
    auto* byte = static_cast<uint8_t*>(p);
    uint8_t mask = static_cast<uint8_t>(1u << Values_BitOfType(type));
    *byte = value != 0 ? static_cast<uint8_t>(*byte | mask) : static_cast<uint8_t>(*byte & ~mask);
    return;
  }
  switch (type) {
    case VALUE_TYPE_I8:
    case VALUE_TYPE_U8: {
      uint8_t v = static_cast<uint8_t>(value);
      std::memcpy(p, &v, 1);
      break;
    }
    case VALUE_TYPE_I16:
    case VALUE_TYPE_U16: {
      uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(p, &v, 2);
      break;
    }
    case VALUE_TYPE_32:
      std::memcpy(p, &value, 4);
      break;
    default:
      break;
  }
}

int32_t Values_GetById(ValueId id) { return Values_GetRaw(id, Values_FindRecordById(id), 1); }

void Values_SetRawById(ValueId id, int32_t value) { Values_SetRaw(id, Values_FindRecordById(id), value); }
