/*
 * Keeps the latest bus sensor data in three file-local arrays that writers and readers share.
 * Numbers outside a range read as 0, absent or null, and writes to them are dropped. Digital
 * sensor records are handed out by pointer, so callers change them in place.
 */
#include "regelung/Regelung_Busdaten.h"

#include <cstring>

namespace {

constexpr int kModulSensoren = BUS_MODUL_SENSOR_LETZTER - BUS_MODUL_SENSOR_ERSTER + 1;
constexpr int kModule = 5;
constexpr uint16_t kAbwesend = 0xFFFF;

uint32_t modulMesswerte[kModulSensoren];
// Starts at absent because 0 would count as present (at or below BUS_MODUL_VORHANDEN_MAX); the
// reset therefore refills these words in a loop instead of zeroing them.
uint16_t modulPraesenz[kModule] = {kAbwesend, kAbwesend, kAbwesend, kAbwesend, kAbwesend};
BusDigitalSensor digitalSensoren[2];

bool IstModulSensor(int sensor) { return sensor >= BUS_MODUL_SENSOR_ERSTER && sensor <= BUS_MODUL_SENSOR_LETZTER; }

}  // namespace

uint32_t Bus_GetModulMesswert(int sensor) {
  return IstModulSensor(sensor) ? modulMesswerte[sensor - BUS_MODUL_SENSOR_ERSTER] : 0;
}

void Bus_SetModulMesswert(int sensor, uint32_t milliohm) {
  if (IstModulSensor(sensor)) modulMesswerte[sensor - BUS_MODUL_SENSOR_ERSTER] = milliohm;
}

uint16_t Bus_GetModulPraesenz(int modul) { return modul >= 1 && modul <= kModule ? modulPraesenz[modul - 1] : kAbwesend; }

void Bus_SetModulPraesenz(int modul, uint16_t wort) {
  if (modul >= 1 && modul <= kModule) modulPraesenz[modul - 1] = wort;
}

BusDigitalSensor* Bus_GetDigitalSensor(int sensor) {
  return sensor == 19 || sensor == 20 ? &digitalSensoren[sensor - 19] : nullptr;
}

void Bus_ResetSensordaten() {
  std::memset(modulMesswerte, 0, sizeof modulMesswerte);
  for (uint16_t& w : modulPraesenz) w = kAbwesend;
  std::memset(digitalSensoren, 0, sizeof digitalSensoren);
}
