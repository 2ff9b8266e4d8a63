#pragma once
// The irradiation switch (system optional function of type 10): switches a
// relay once the irradiation has stayed at or above a threshold for a set
// time, and off once it has stayed below it as long; optionally inverted.
#include <cstdint>

#include "Tcc.h"

enum : uint8_t {
  STRAHLUNG_AUS = 0,
  STRAHLUNG_WARTET_EIN = 1,
  STRAHLUNG_EIN = 2,
  STRAHLUNG_WARTET_AUS = 3,
};

struct StrahlungsschalterRahmen {
  uint16_t eingang;
  uint16_t relaisFunktion;  // written directly, 0 none
  uint16_t aktor;
  uint8_t aktiviert;
  uint8_t invertiert;
  int16_t schwelle;  // W/m2
  int16_t dauer;     // seconds
  uint8_t status;
  uint8_t relaisStatus;
  int16_t ausgabe;
};

struct StrahlungsschalterDaten {
  uint8_t zustand;
  uint16_t zeit;
};

void Strahlungsschalter_RahmenVorgaben(const Umgebung* env, StrahlungsschalterRahmen* rahmen);
void Strahlungsschalter_Algorithmus(Umgebung* env, StrahlungsschalterRahmen* rahmen, StrahlungsschalterDaten* daten);
