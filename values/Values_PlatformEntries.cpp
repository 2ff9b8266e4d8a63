// The registry's and the settings store's entries for the platform: the one
// instance of the table that the start-up chain, the main cycle, the value
// exports and the settings transfer walk.
#include "Config_Image.h"
#include "Persistents_Locks.h"
#include "Persistents_Store.h"
#include "Tvm_ValuesEntries.h"
#include "Values_Access.h"
#include "Values_ClockValues.h"
#include "Values_Exports.h"

namespace {

// The store must be open before it can be checked, so the order of the two calls is fixed. The
// caller gets the result of the check and repair.
int OpenSettings() {
  PersistentStore* store = Persistents_GetMainStore();
  Persistents_OpenStore(store);
  return Persistents_CheckAndRepair(store);
}

// The name is resolved to its id at each call, so the platform needs no value ids of its own.
void SetRawByName(const char* name, int32_t raw) { Values_SetRawById(Values_FindIdByName(name), raw); }

bool SettingsHaveStepWork() { return Persistents_HasStepWork(Persistents_GetMainStore()); }

int SettingsStep() { return Persistents_StoreStep(Persistents_GetMainStore()); }

// The store ticks first. A negative result goes straight back to the caller and the lock tick is
// left out for that call.
int SettingsTick1s() {
  int r = Persistents_Tick1s(Persistents_GetMainStore());
  if (r >= 0) Persistents_TickLocks();
  return r;
}

}  // namespace

// Designated initializers must follow the order in which the struct declares its fields, so a new
// entry goes at the matching place here. A function pointer left out would be null without a
// compile error, unless the struct gives it a default.
const Tvm_ValuesEntries Tvm_Values_Entries = {
    .Config_Initialize = Config_Initialize,
    .Settings_Open = OpenSettings,
    .Values_SetRawByName = SetRawByName,
    .Clock_GetSystemdatum = ClockValues_GetSystemdatum,
    .Clock_SetSystemdatum = ClockValues_SetSystemdatum,
    .Clock_GetSystemzeit = ClockValues_GetSystemzeit,
    .Clock_SetSystemzeit = ClockValues_SetSystemzeit,
    .Clock_GetAutoSommerWinterzeit = ClockValues_GetAutoSommerWinterzeit,
    .Settings_HasStepWork = SettingsHaveStepWork,
    .Settings_Step = SettingsStep,
    .Settings_Tick1s = SettingsTick1s,
    .Exports_GetValuesById = Values_ExportGetById,
    .Exports_SetValuesById = Values_ExportSetById,
    .Exports_DisplayValuesById = Values_ExportDisplayById,
    .Exports_GetApproxValuesById = Values_ExportApproxById,
    .Exports_StorageToBuffer = Values_ExportStorageToBuffer,
    .Exports_BufferToStorage = Values_ExportBufferToStorage,
};
