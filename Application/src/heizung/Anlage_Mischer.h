#pragma once
// The mixer class unit (system optional function of type 2): holds the
// temperature at a sensor at a target by pulsing a mixer's open and close
// relays; the further the reading is from the target, the shorter the pause.
#include <cstdint>

#include "Tcc.h"

struct MischerRahmen {
  uint16_t eingang;
  uint16_t relaisAuf;  // relay functions written directly, 0 none
  uint16_t relaisZu;
  uint16_t aktorAuf;   // actuator functions that get the pulses on input 1
  uint16_t aktorZu;
  uint8_t aktiviert;
  int16_t ziel;
  int16_t totband;
  int16_t hysterese;
  int16_t pulsLaenge;  // seconds
  int16_t reserviert;
  // Results.
  uint8_t status;
  uint8_t relaisStatusAuf;
  uint8_t relaisStatusZu;
  uint8_t richtung;    // 0 none, 1 opening, 2 closing
};

struct MischerDaten {
  uint8_t aktiv;
};

void Mischer_RahmenVorgaben(const Umgebung* env, MischerRahmen* rahmen);
void Mischer_Algorithmus(Umgebung* env, MischerRahmen* rahmen, MischerDaten* daten);
