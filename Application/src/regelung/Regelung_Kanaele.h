#pragma once
// Channel and actuator queries that the value registry's live values read:
// the channel records by number, the channel that owns a value id, the
// relay-or-output reference, the input capabilities and the actuator state.
#include <cstdint>

#include "Values_Model.h"

struct Umgebung;

const SensorRecord* Sensor_GetRecord(int n);
const SensorVolumenstromRecord* SensorVolumenstrom_GetRecord(int n);
const SensorSchalterRecord* SensorSchalter_GetRecord(int n);
const SensorEinstrahlungRecord* SensorEinstrahlung_GetRecord(int n);
const SensorDruckRecord* SensorDruck_GetRecord(int n);
const SensorLuftfeuchtigkeitRecord* SensorLuftfeuchtigkeit_GetRecord(int n);
const RelaisRecord* Relais_GetRecord(int n);
const AusgangRecord* Ausgang_GetRecord(int n);

// The channel whose value ids hold the id; 0 for none.
int Sensor_FindByValueId(ValueId id);
int Relais_FindByValueId(ValueId id);
int Ausgang_FindByValueId(ValueId id);

// Splits a relay-or-output reference ((kind << 8) | number); returns the kind.
int RelaisOderAusgang_Decode(uint16_t ref, int* relais, int* ausgang);

// Capabilities of an input of the environment: flow (0x04) and switch (0x20).
int Sensor_HasVolumenstromFaehigkeit(const Umgebung* env, int8_t input);
int Sensor_HasSchalterFaehigkeit(const Umgebung* env, int8_t input);

// State of actuator n's channel (signal output first, else relay): 1 when
// it has one, else 0 with all outputs 0. Null out-parameters are skipped.
int Aktor_GetZustand(int n, uint32_t* speedControlled, uint32_t* manualMode, uint32_t* value);
int Aktor_GetHandbetriebUndWert(int n, uint32_t* manualMode, uint32_t* value);

// The variant descriptor's Calvantis PB flag: the variant offers the digital
// sensor type on sensor 15.
int Variant_IsCalvantisPB();
