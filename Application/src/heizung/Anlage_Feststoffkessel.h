#pragma once
// The solid-fuel boiler class unit (system optional function of type 6):
// loads a store from the boiler by temperature difference with speed
// control, optionally aiming at a target temperature at a third sensor, and
// optionally pulses a return mixer that keeps the boiler-side flow above the
// boiler minimum.
#include <cstdint>

#include "Tcc.h"

struct FeststoffkesselRahmen {
  uint16_t kessel;   // K
  uint16_t speicher; // S
  uint16_t ziel;     // Z
  uint16_t mischerVorlauf;  // M
  uint16_t relaisPumpe;     // relay functions written directly, 0 none
  uint16_t relaisAuf;
  uint16_t relaisZu;
  uint16_t aktorPumpe;
  uint16_t aktorAuf;
  uint16_t aktorZu;
  uint8_t aktiviert;
  uint8_t zielOption;
  uint8_t mischerOption;
  int16_t dTEin;
  int16_t dTAus;
  int16_t dTSoll;
  int16_t anstieg;
  int16_t tMax;
  int16_t tMin;
  int16_t zielTemperatur;
  int16_t dTAuf;
  int16_t dTZu;
  int16_t pulsLaenge;
  int16_t minDrehzahl;
  // Results.
  uint8_t status;
  uint8_t relaisStatusPumpe;
  uint8_t relaisStatusAuf;
  uint8_t relaisStatusZu;
  uint8_t richtung;  // 0 none, 1 opening, 2 closing
  int16_t pumpe;
  int16_t pause;
};

struct FeststoffkesselDaten {
  uint8_t differenz;
  uint8_t speicherVoll;
  uint8_t kesselWarm;
  uint8_t drehzahlEin;
  uint16_t drehzahl;
};

void Feststoffkessel_RahmenVorgaben(const Umgebung* env, FeststoffkesselRahmen* rahmen);
void Feststoffkessel_Algorithmus(Umgebung* env, FeststoffkesselRahmen* rahmen, FeststoffkesselDaten* daten);
