#pragma once
// What the value registry asks of the application above it: the display's
// environment, the post-set hook's reactions (language, scheme, solar system
// number, the commissioning wizard), the listeners of value changes (bus and
// card), and the channel records and actuator states that choice lists and
// live values read, and what it reads of the framework's environment. The
// registry declares the table and calls through it; the application defines
// the one instance, so no file here includes its headers or the framework's.
#include <cstdint>

#include "Values_Directory.h"
#include "Values_Model.h"

struct Umgebung;

struct Values_AppHooks {
  // Display and menus.
  Umgebung* (*Anzeige_GetUmgebung)();
  int (*Anzeige_OnSchemaChanged)(int32_t schema);
  int (*Anzeige_OnSolarSystemIdChanged)(int32_t systemId);
  void (*Inbetriebnahme_OnValueSet)(ValueId id);
  void (*Menu_SetLanguageIndex)(int32_t index);
  int32_t (*Menu_GetLanguageIndex)();
  void (*Menu_RequestRedraw)();
  // The digit the edit dialog edits, -1 while no edit runs.
  int32_t (*Menu_GetEditPosition)();

  // Listeners of value changes.
  int (*Bus_RecordValueChange)(ValueId id, const ValueRecord* record, int32_t value);
  int (*SDKarte_RecordValueChange)(ValueId id, const ValueRecord* record, int32_t value);

  // Channel records by number (null for a number the family does not hold).
  const SensorRecord* (*Sensor_GetRecord)(int n);
  const SensorVolumenstromRecord* (*SensorVolumenstrom_GetRecord)(int n);
  const SensorSchalterRecord* (*SensorSchalter_GetRecord)(int n);
  const SensorEinstrahlungRecord* (*SensorEinstrahlung_GetRecord)(int n);
  const SensorDruckRecord* (*SensorDruck_GetRecord)(int n);
  const SensorLuftfeuchtigkeitRecord* (*SensorLuftfeuchtigkeit_GetRecord)(int n);
  const RelaisRecord* (*Relais_GetRecord)(int n);
  const AusgangRecord* (*Ausgang_GetRecord)(int n);
  // The channel that owns a value id.
  int (*Sensor_FindByValueId)(ValueId id);
  int (*Relais_FindByValueId)(ValueId id);
  int (*Ausgang_FindByValueId)(ValueId id);
  int (*RelaisOderAusgang_Decode)(uint16_t ref, int* relais, int* ausgang);
  // Input capabilities and actuator state.
  int (*Sensor_HasVolumenstromFaehigkeit)(const Umgebung* env, int8_t input);
  int (*Sensor_HasSchalterFaehigkeit)(const Umgebung* env, int8_t input);
  int (*Aktor_GetZustand)(int n, uint32_t* speedControlled, uint32_t* manualMode, uint32_t* value);
  int (*Aktor_GetHandbetriebUndWert)(int n, uint32_t* manualMode, uint32_t* value);
  int (*Variant_IsCalvantisPB)();

  // The solar layout's collector fields and stores.
  int32_t (*Solar_GetKollektorAnzahl)(const Umgebung* env);
  int32_t (*Solar_GetSpeicherAnzahl)(const Umgebung* env);

  // The framework's environment: the n-th function bound to an input, the
  // input value an actuator function requests, the type of a relay and of a
  // signal output.
  int (*Tcc_GetEingangsFunktion)(const Umgebung* env, uint8_t eingang, uint16_t* funktion, uint16_t* maske,
                                 int32_t n);
  int (*Tcc_GetEingangsWertByAktorFunktion)(Umgebung* env, uint16_t funktion, int8_t eingang, uint8_t* prioritaet,
                                            int32_t* wert);
  uint8_t (*Tcc_GetRelaisTyp)(const Umgebung* env, int8_t relais);
  uint8_t (*Tcc_GetAusgangsTyp)(const Umgebung* env, int8_t ausgang);
};

// Defined by the application.
extern const Values_AppHooks Values_App_Hooks;
