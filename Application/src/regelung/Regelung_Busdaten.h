#pragma once
// What the bus handlers receive for the measurement: the readings of the
// extension modules' sensors, the modules' presence words and the records of
// the two digital sensors. The bus writes them as packets arrive; the
// measurement pass reads them once per control cycle. The control core keeps
// them, so the measurement reads its inputs without calling up into the bus.
#include <cstdint>

// First and last sensor number of the extension modules (six per module).
inline constexpr int BUS_MODUL_SENSOR_ERSTER = 22;
inline constexpr int BUS_MODUL_SENSOR_LETZTER = 51;
// A presence word at or below this marks the module as present.
inline constexpr uint16_t BUS_MODUL_VORHANDEN_MAX = 9999;

// A digital sensor's last packet: values in hundredths (value 1 the
// temperature in degrees, value 2 the sensor's own quantity).
struct BusDigitalSensor {
  uint16_t adresse;
  uint32_t alter;   // ticks since receipt
  int16_t wert1;    // 0..10,000
  int16_t wert2;    // 0..30,000
  uint8_t gueltig;  // 1 on receipt
};

// Reading of module sensor 22..51 in milliohms (0 for other numbers).
uint32_t Bus_GetModulMesswert(int sensor);
void Bus_SetModulMesswert(int sensor, uint32_t milliohm);
// Presence word of module 1..5 (0xFFFF, absent, for other numbers and
// before the module's first answer).
uint16_t Bus_GetModulPraesenz(int modul);
void Bus_SetModulPraesenz(int modul, uint16_t wort);
// The record of digital sensor 19 or 20; null for any other number.
BusDigitalSensor* Bus_GetDigitalSensor(int sensor);
// Back to the start: no reading, no module, no valid digital packet.
void Bus_ResetSensordaten();
