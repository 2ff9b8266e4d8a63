// The clock values of the value registry: Systemdatum and Systemzeit in the
// RAM block and AutoSommerWinterzeit, bit 0 of the unit-selector byte. The
// clock synchronisation writes them raw, straight into their variables.
#include <cstring>

#include "Values_ClockValues.h"
#include "Values_Directory.h"
#include "Values_Model.h"

namespace {

void* VariableOf(ValueId id) {
  const ValueRecord* record = Values_FindRecordById(id);
  return record != nullptr ? record->storage.variable : nullptr;
}

template <class T>
T ReadVariable(ValueId id) {
  T raw = 0;
  std::memcpy(&raw, VariableOf(id), sizeof raw);
  return raw;
}

template <class T>
void WriteVariable(ValueId id, T raw) {
  std::memcpy(VariableOf(id), &raw, sizeof raw);
}

}  // namespace

uint32_t ClockValues_GetSystemdatum() { return ReadVariable<uint32_t>(ValueId_Systemdatum); }

void ClockValues_SetSystemdatum(uint32_t seconds) { WriteVariable(ValueId_Systemdatum, seconds); }

uint16_t ClockValues_GetSystemzeit() { return ReadVariable<uint16_t>(ValueId_Systemzeit); }

void ClockValues_SetSystemzeit(uint16_t minutes) { WriteVariable(ValueId_Systemzeit, minutes); }

int ClockValues_GetAutoSommerWinterzeit() {
  const ValueRecord* record = Values_FindRecordById(ValueId_AutoSommerWinterzeit);
  const uint8_t byte = *static_cast<const uint8_t*>(record->storage.variable);
  return (byte >> Values_BitOfType(record->type)) & 1;
}

void ClockValues_SetAutoSommerWinterzeit(int on) {
  const ValueRecord* record = Values_FindRecordById(ValueId_AutoSommerWinterzeit);
  auto* byte = static_cast<uint8_t*>(record->storage.variable);
  const uint8_t mask = static_cast<uint8_t>(1u << Values_BitOfType(record->type));
  *byte = static_cast<uint8_t>(on ? *byte | mask : *byte & ~mask);
}
