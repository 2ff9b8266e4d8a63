#pragma once
// Thermal hot-water heating (heating optional function of type 2): keeps a
// hot-water store between a switch-on and a switch-off temperature by asking
// a heat request for 100 degrees and, optionally, running a charging pump
// with a run-on. One or two store sensors, a week timer, a manual heating
// switch; blocked while the sun loads the store or a solid-fuel boiler runs.
// While it heats, the heating circuits with hot-water priority wait.
#include <cstdint>

#include "Tcc.h"

// Phases of the instance data.
inline constexpr uint8_t BW_AUS = 0;
inline constexpr uint8_t BW_HEIZEN = 1;
inline constexpr uint8_t BW_NACHLAUF = 3;

struct BwErwaermungRahmen {
  uint16_t sensor1;
  uint16_t sensor2;          // 0 without the two-sensor mode
  uint16_t schalter;         // manual heating switch, 0 without the option
  uint16_t anforderung;      // heat-request relay function
  uint16_t ladepumpe;        // charging pump function
  uint16_t temperaturAktor;  // the heat request's temperature actuator
  uint8_t aktiviert;
  uint8_t zweiSensoren;
  uint8_t oLadepumpe;
  uint8_t oNachlauf;
  uint8_t oManuell;
  uint8_t wsuStatus;         // 6 not used, 9 off, 10 on
  uint8_t blockiert;         // solar loading or a solid-fuel boiler
  int16_t tEin;
  int16_t tAus;
  int16_t temperatur;        // asked of the heat request
  uint16_t nachlauf;         // seconds
  uint32_t dt;
  // Results.
  uint8_t status;
  uint8_t phase;
  uint8_t waerme;
  uint8_t pumpe;
  uint16_t phasenTimer;
};

// Instance data (24 bytes).
struct BwErwaermungDaten {
  uint8_t will1;
  uint8_t will2;
  uint8_t bedarf;  // 0 or 255
  uint8_t phase;
  uint8_t schalterBekannt;
  uint8_t schalterZuletzt;
  uint8_t manuell;
  uint8_t reserviert1;
  uint16_t temperatur;
  uint16_t phasenTimer;
  uint8_t reserviert2[12];
};
static_assert(sizeof(BwErwaermungDaten) == 24);

void BwErwaermung_RahmenVorgaben(const Umgebung* env, BwErwaermungRahmen* rahmen);
void BwErwaermung_Algorithmus(Umgebung* env, BwErwaermungRahmen* rahmen, BwErwaermungDaten* daten);
