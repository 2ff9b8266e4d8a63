#pragma once
// Services every block class of the application shares: the keys that name
// optional functions and block objects, binding a configured sensor number to
// an input function, and a function's activation switch.
#include <cstdint>

struct Umgebung;

// The first two bytes of a function's parameter block: its activation setting.
struct AktiviertRecord {
  int8_t SensorSchalter_Nr;  // switch sensor, 0 = none
  int8_t Modus;              // AKTIVIERT_MODUS_*
};
inline constexpr int8_t AKTIVIERT_MODUS_DEAKTIVIERT = 0;
inline constexpr int8_t AKTIVIERT_MODUS_AKTIVIERT = 1;
inline constexpr int8_t AKTIVIERT_MODUS_SCHALTER = 2;  // on while the switch sensor is closed
// Input function of an activation switch (its index is 0).
inline constexpr uint8_t AKTIVIERT_SCHALTER_FUNKTION = 2;

// Results of activation and switch decisions.
inline constexpr int32_t SCHALT_STATUS_DEAKTIVIERT = 6;
inline constexpr int32_t SCHALT_STATUS_AUS = 9;
inline constexpr int32_t SCHALT_STATUS_EIN = 10;

// Block key: group in bits 16..23, instance in bits 8..15, class in bits 0..7.
int32_t Regelung_PackBlockKey(int8_t gruppe, int8_t klasse, int8_t instanz);
int32_t Regelung_SplitBlockKeyGroup(int32_t key);
// Optional-function key: type (block class) in the low byte, display number in the high byte.
int32_t Regelung_PackWfKey(int8_t typ, int8_t nummer);
int32_t Regelung_SplitWfKeyType(int32_t key);  // the key itself; callers take its low byte
int32_t Regelung_SplitWfKeyNumber(int32_t key);
// Key of the next object the class can take, from the framework's class info; 0 when none.
int32_t Regelung_GetNeueWfKey(const Umgebung* env, int8_t gruppe, uint8_t klasse);
// The data area of an optional-function slot for the class: a slot taken
// over by another class (its type tag differs) starts clean.
void* Regelung_WfDatenFuerKlasse(uint8_t* typTag, uint8_t* daten, uint32_t groesse, uint8_t klasse);

// Binds the sensor whose number the byte holds to an input function when it
// is enabled and has a capability of mask; otherwise forgets the sensor (the
// byte is cleared and the change stored). Returns the input function or 0.
uint16_t Sensor_BindEingang(Umgebung* env, uint32_t enable, uint8_t* sensorNr, uint16_t maske, uint8_t id,
                            uint8_t index);
uint16_t Sensor_BindTemperaturEingang(Umgebung* env, uint32_t enable, uint8_t* sensorNr, uint8_t id,
                                      uint8_t index);
uint16_t Sensor_BindVolumenstromOderSchalter(Umgebung* env, uint32_t enable, uint8_t* sensorNr, uint8_t id,
                                             uint8_t index);

// An observer of the bindings, for the test that holds every sensor list
// against what its function binds: while set, every enabled binding reports
// the stored sensor number it binds and the capabilities it accepts. Null in
// the running controller.
using Sensor_BindBeobachter = void (*)(const void* sensorNr, uint16_t maske);
extern Sensor_BindBeobachter Sensor_BindBeobachtung;
inline void Sensor_MeldeBindung(const void* sensorNr, uint16_t maske) {
  if (Sensor_BindBeobachtung != nullptr) Sensor_BindBeobachtung(sensorNr, maske);
}

// Binds the switch sensor of an activation setting in switch mode.
void Regelung_BindAktiviertSchalter(Umgebung* env, int8_t enable, AktiviertRecord* aktiviert);
// SCHALT_STATUS_* of an activation setting.
int32_t Regelung_GetAktiviertStatus(const Umgebung* env, uint8_t enabled, const AktiviertRecord* aktiviert);
