#pragma once
// The post-set hook that ends every checked write: both unit variants kept
// in step, the reconfiguring settings applied (language, scheme, solar system
// number, all relays to one manual mode) and the listeners of value changes
// told (settings blocks, serial bus, SD-card support log).
#include <cstdint>

#include "Values_Directory.h"

struct Umgebung;

// Ids the hook reacts to.
inline constexpr ValueId VALUE_ID_SOLAR_SYSTEM_ID = 3416;  // Solar_SystemId

void Anzeige_OnValueChanged(ValueId id, const ValueRecord* record, int32_t value);
// Writes both unit variants of a unit redirect and the parts of a group
// value; applies a change of Relais_Alle_Handbetrieb. env is the display's
// copy of the environment (relay and output types).
void Values_SyncUnitVariants(Umgebung* env, ValueId id, const ValueRecord* record, int32_t value);
void Values_NotifyChangeListeners(ValueId id, const ValueRecord* record, int32_t value);
// Change tracking of one value: the clock-write request for the clock values,
// otherwise its settings block marked changed.
void App_OnValueChanged(ValueId id, const ValueRecord* record);
