#pragma once
// Heat meters Wmz1 .. Wmz7: block group 7 with two classes, the heat meter
// (energy from two temperatures and a flow) and the pulse counter (at most
// three). Registration, the sorted list, the meters' computation and the
// counters with their day, week, month and year totals and history.
#include <cstdint>

#include "Tcc.h"
#include "Values_Model.h"
#include "wmz/Wmz_Slots.h"

inline constexpr int WMZ_ANZAHL = 7;
inline constexpr int8_t WMZ_GRUPPE = 7;
inline constexpr uint8_t WMZ_KLASSE_WMZ = 1;
inline constexpr uint8_t WMZ_KLASSE_IMPULSZAEHLER = 2;
inline constexpr int WMZ_MAX_IMPULSZAEHLER = 3;

// What the load step hands the computation, and what the computation leaves
// for the store step.
struct WmzRahmen {
  uint16_t sensor1Funktion;  // flow-side temperature
  uint16_t sensor2Funktion;  // return-side temperature
  uint16_t sensor3Funktion;  // flow sensor, 0 none
  uint8_t aktiviert;
  uint8_t gesperrtDurchBezug;  // the flow sensor counts only while the reference relay runs
  uint32_t sensorTotal;        // the flow sensor's running total (l)
  uint16_t durchfluss;         // l/h
  uint8_t bezugsRelais;
  uint16_t festerDurchfluss;  // 0.1 l/min
  uint8_t medium;
  uint8_t konzentration;
  uint8_t status;
  uint32_t liter;     // litres of this cycle
  uint32_t energie;   // Wh of this cycle
  uint32_t leistung;  // W
};

// Instance data of a heat meter.
struct WmzDaten {
  uint8_t sensorEingang;  // input of the flow sensor last seen, 0 none
  uint32_t letzterTotal;
  double bruchLiter;
  double bruchWh;
};

// Instance data of a pulse counter.
struct WmzImpulsDaten {
  uint8_t eingang;  // input last seen
  uint8_t gestartet;
  uint32_t letzterTotal;
};

void Wmz_RegisterTypes(Umgebung* env);
void Wmz_RefreshList(Umgebung* env);
// 1 while fewer than seven meters are in use.
int32_t Wmz_HasFree();

// The steps of a heat meter's cycle, one by one (the class runs them in turn).
void Wmz_RahmenLaden(Umgebung* env, const WmzTeilA* p, const WmzTeilRam* live, WmzRahmen* r);
void Wmz_Berechne(Umgebung* env, WmzRahmen* r, WmzDaten* d);
// The store step at the system date `jetzt`; the history goes through `slot`.
void Wmz_Speichere(const WmzSlot* slot, const WmzRahmen* r, uint32_t jetzt);
// One pulse-counter cycle of meter n at the system date `jetzt`.
void Wmz_ImpulszaehlerSchritt(Umgebung* env, int n, WmzImpulsDaten* d, uint32_t jetzt);

// Back to the start: instance data cleared (tests).
void Wmz_Reset();
