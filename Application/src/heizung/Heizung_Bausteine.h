#pragma once
// Small services the heating and system blocks share: the block process
// template, the temperature unit of the environment, binding a sensor number
// to an input function and the evaluation of an activation setting.
#include <cstdint>

#include "Tcc.h"

namespace HeizungBaustein {

// Block status codes of the functions.
inline constexpr int8_t STATUS_DEAKTIVIERT = 6;
inline constexpr int8_t STATUS_AUS = 9;
inline constexpr int8_t STATUS_EIN = 10;

inline bool Fahrenheit(const Umgebung* env) { return env != nullptr && env->temperaturEinheit == 1; }

// The setting of the selected unit.
inline int32_t Einheit(const Umgebung* env, int32_t celsius, int32_t fahrenheit) {
  return Fahrenheit(env) ? fahrenheit : celsius;
}

// Binds the sensor in *sensorNr as input function (id, index) when enabled and
// the input offers one of the capabilities of maske. Enabled without a sensor
// the function is only named (it reads as no value); disabled, or on an input
// without the capability, the sensor number is forgotten and 0 returned.
uint16_t BindeSensor(Umgebung* env, bool aktiv, int8_t* sensorNr, uint16_t maske, uint8_t id, uint8_t index);

// 6 not enabled; mode 0 off (9), 1 on (10), 2 on while the switch sensor is
// closed (10) and off while it is open or not set (9); another mode 9.
int8_t AktiviertStatus(Umgebung* env, bool enabled, int8_t schalterNr, int8_t modus);

// Writes a stored byte or word only when it differs and marks it changed.
void SetzeByte(int8_t* variable, int32_t wert);
void SetzeWort(int16_t* variable, int32_t wert);

}  // namespace HeizungBaustein
