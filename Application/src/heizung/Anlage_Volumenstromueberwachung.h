#pragma once
// Flow monitoring (system optional function of type 12): watches a flow
// sensor while a reference relay or signal output runs; when the flow stays
// at 0 for the monitoring time it locks the reference off with a request
// that wins over the usual ones, until the user resets it.
#include <cstdint>

#include "Tcc.h"

// The lock's request priority: below the usual 75, so it wins.
inline constexpr int8_t VOLUMENSTROM_SPERR_PRIORITAET = 55;
// Identifier of the monitoring's own actuator; the index is its user number.
inline constexpr uint8_t VOLUMENSTROM_AKTOR_ID = 70;
// The actuator's output that feeds the reference.
inline constexpr uint8_t VOLUMENSTROM_AKTOR_AUSGANG = 50;

struct VolumenstromueberwachungRahmen {
  uint16_t eingang;
  AktorVerbindungsId verbindung;
  uint8_t aktiviert;
  uint8_t bezugsRelais;
  uint8_t bezugsAusgang;
  int16_t zeit;  // seconds
  uint8_t ruecksetzen;
  uint8_t status;
  uint8_t gesperrt;
};

struct VolumenstromueberwachungDaten {
  uint16_t zeit;
  uint8_t gesperrt;
};

void Volumenstromueberwachung_RahmenVorgaben(const Umgebung* env, VolumenstromueberwachungRahmen* rahmen);
void Volumenstromueberwachung_Algorithmus(Umgebung* env, VolumenstromueberwachungRahmen* rahmen,
                                          VolumenstromueberwachungDaten* daten);
