#pragma once
// Thermal disinfection (heating optional function of type 1): watches a
// hot-water temperature; when the water has not stayed at the monitoring
// temperature for the heating period within the monitoring interval, it asks
// a heat request for 100 degrees and runs a circulation pump until the
// sensor has held that temperature for the heating period without a break.
// It can wait for a start time first and give up after a cancel time.
#include <cstdint>

#include "Tcc.h"

// Phases of the instance data.
inline constexpr uint8_t DESINFEKTION_START = 0;
inline constexpr uint8_t DESINFEKTION_UEBERWACHUNG = 1;
inline constexpr uint8_t DESINFEKTION_STARTZEIT = 2;
inline constexpr uint8_t DESINFEKTION_LAEUFT = 3;
inline constexpr uint8_t DESINFEKTION_FERTIG = 4;

// What the status shows: nothing, monitoring, disinfecting, waiting.
inline constexpr uint8_t DESINFEKTION_CODE_KEINER = 0;
inline constexpr uint8_t DESINFEKTION_CODE_UEBERWACHUNG = 1;
inline constexpr uint8_t DESINFEKTION_CODE_DESINFEKTION = 2;
inline constexpr uint8_t DESINFEKTION_CODE_WARTEN = 3;

// Events of a cycle.
inline constexpr uint8_t DESINFEKTION_KEIN_EREIGNIS = 0;
inline constexpr uint8_t DESINFEKTION_ERFOLGREICH = 1;
inline constexpr uint8_t DESINFEKTION_ABGEBROCHEN = 2;

struct DesinfektionRahmen {
  uint16_t sensor;          // input function of the hot-water sensor
  uint16_t anforderung;     // heat-request relay function
  uint16_t umwaelzpumpe;    // circulation pump function, 0 without the option
  uint16_t temperaturAktor; // the heat request's temperature actuator
  uint8_t aktiviert;
  uint8_t oAbbruch;
  uint8_t oStartzeit;
  uint32_t ueberwachung;    // seconds
  uint32_t dauer;           // seconds
  uint32_t abbruch;         // seconds
  int16_t startzeit;        // minutes after midnight
  int16_t uhrzeit;          // time of day, minutes after midnight
  int16_t tUeberwachung;
  int16_t dTEin;
  int16_t dTAus;
  int16_t temperatur;       // asked of the heat request
  uint32_t dt;              // cycle time, seconds
  // Results.
  uint8_t status;
  uint8_t code;
  uint8_t ereignis;
  uint16_t timer;           // minutes
  uint32_t abbruchTimer;    // seconds counted towards the cancel
};

// Instance data (24 bytes).
struct DesinfektionDaten {
  uint8_t phase;
  uint8_t waerme;  // the hysteresis of the heat request
  uint8_t reserviert1;
  uint16_t temperatur;
  uint32_t phasenTimer;
  uint32_t zeitDarueber;
  uint32_t reserviert2;
  uint32_t abbruchTimer;
};
static_assert(sizeof(DesinfektionDaten) == 24);

void Desinfektion_RahmenVorgaben(const Umgebung* env, DesinfektionRahmen* rahmen);
void Desinfektion_Algorithmus(Umgebung* env, DesinfektionRahmen* rahmen, DesinfektionDaten* daten);
