#pragma once
// Channel and actuator queries that the value registry's live values read:
// the channel records by number, the channel that owns a value id, the
// relay-or-output reference, the input capabilities and the actuator state.
#include <cstdint>

#include "Values_Model.h"

struct Umgebung;

// Capability bits of an input, shared with the framework's input masks.
inline constexpr uint16_t SENSOR_FAEHIGKEIT_TEMPERATUR = 0x01;
inline constexpr uint16_t SENSOR_FAEHIGKEIT_FERNVERSTELLER = 0x02;
inline constexpr uint16_t SENSOR_FAEHIGKEIT_VOLUMENSTROM = 0x04;
inline constexpr uint16_t SENSOR_FAEHIGKEIT_DRUCK = 0x08;
inline constexpr uint16_t SENSOR_FAEHIGKEIT_EINSTRAHLUNG = 0x10;
inline constexpr uint16_t SENSOR_FAEHIGKEIT_SCHALTER = 0x20;
inline constexpr uint16_t SENSOR_FAEHIGKEIT_BAS = 0x40;
inline constexpr uint16_t SENSOR_FAEHIGKEIT_RAUMGERAET = 0x80;
inline constexpr uint16_t SENSOR_FAEHIGKEIT_LUFTFEUCHTIGKEIT = 0x100;

// Channel groups: 1 the controller, 2 to 6 extension modules 1 to 5, 7 virtual.
inline constexpr uint8_t KANAL_GRUPPE_REGLER = 1;
inline constexpr uint8_t KANAL_GRUPPE_VIRTUELL = 7;

// One entry of the sensor table, indexed by sensor number (entry 0 all zero).
struct SensorTabellenEintrag {
  uint8_t gruppe;
  uint8_t reserviert;
  uint16_t maske;  // capability mask
};
extern const SensorTabellenEintrag SensorTabelle[66];
extern const uint8_t Relais_Gruppen[46];
extern const uint8_t Ausgang_Gruppen[5];

// Channel records by number; null for a number the family does not hold.
const SensorRecord* Sensor_GetRecord(int n);
const SensorVolumenstromRecord* SensorVolumenstrom_GetRecord(int n);
const SensorSchalterRecord* SensorSchalter_GetRecord(int n);
const SensorEinstrahlungRecord* SensorEinstrahlung_GetRecord(int n);
const SensorDruckRecord* SensorDruck_GetRecord(int n);
const SensorLuftfeuchtigkeitRecord* SensorLuftfeuchtigkeit_GetRecord(int n);
const RelaisRecord* Relais_GetRecord(int n);
const AusgangRecord* Ausgang_GetRecord(int n);
const ModulRecord* Modul_GetRecord(int n);
const SensorBetriebsartenschalterRecord* SensorBetriebsartenschalter_GetRecord(int n);
const SensorVolumenstromImpulsRecord* SensorVolumenstromImpuls_GetRecord(int n);
const SensorGrundfosAnalogRecord* SensorGrundfosAnalog_GetRecord(int n);
const SensorGrundfosDigitalRecord* SensorGrundfosDigital_GetRecord(int n);
const SensorTurbovaneRecord* SensorTurbovane_GetRecord(int n);

// 1 when the family has a record for the number.
int Relais_Exists(int n);
int Ausgang_Exists(int n);
int Sensor_Exists(int n);

// Base id of the channel's value group; 0 for a bad number.
int Relais_GetValueId(int n);
int Ausgang_GetValueId(int n);
int Sensor_GetValueId(int n);

// Group byte of the channel (1 controller, 2..6 module, 7 virtual); 0 for a bad number.
int Relais_GetModul(int n);
int Ausgang_GetModul(int n);
int Sensor_GetModul(int n);

// The kinds the configuration menu may offer for a sensor.
uint16_t Sensor_GetKonfigurationsMaske(int n);
// 0 for the relays without speed control (5, 19, 24, 29, 34, 39), else 1.
int Relais_IsDrehzahlFaehig(int n);

// Packs a relay (preferred) or a signal output into a reference; writes 0 when
// both are 0. A null out-parameter writes nothing.
void RelaisOderAusgang_Encode(int relais, int ausgang, uint32_t* ref);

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
