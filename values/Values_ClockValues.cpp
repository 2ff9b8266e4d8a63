// The clock values of the value registry: Systemdatum and Systemzeit in the
// RAM block and AutoSommerWinterzeit, bit 0 of the unit-selector byte. The
// clock synchronisation writes them raw, straight into their variables.
#include <cstring>

#include "Tvm_ClockValues.h"
#include "Values_Directory.h"
#include "Values_Model.h"

namespace {

void* VariableOf(ValueId id) {
  const ValueRecord* record = Values_FindRecordById(id);
  return record != nullptr ? record->storage.variable : nullptr;
}

}  // namespace

uint32_t ClockValues_GetSystemdatum() {
  uint32_t seconds = 0;
  std::memcpy(&seconds, VariableOf(ValueId_Systemdatum), sizeof seconds);
  return seconds;
}

void ClockValues_SetSystemdatum(uint32_t seconds) {
  std::memcpy(VariableOf(ValueId_Systemdatum), &seconds, sizeof seconds);
}

uint16_t ClockValues_GetSystemzeit() {
  uint16_t minutes = 0;
  std::memcpy(&minutes, VariableOf(ValueId_Systemzeit), sizeof minutes);
  return minutes;
}

void ClockValues_SetSystemzeit(uint16_t minutes) {
  std::memcpy(VariableOf(ValueId_Systemzeit), &minutes, sizeof minutes);
}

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
