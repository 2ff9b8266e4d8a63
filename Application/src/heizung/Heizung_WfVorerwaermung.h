#pragma once
// Hot-water pre-heating (heating optional function of type 3): runs a
// speed-controlled pump while hot water is drawn, stepping its speed so that
// the pre-heated water stays between a maximum and the maximum less a band;
// optionally only while a heat source is warmer than a heat sink, and
// optionally with a valve open while the pump runs.
#include <cstdint>

#include "Tcc.h"

struct VorerwaermungRahmen {
  uint16_t sensor;      // pre-heated water
  uint16_t durchfluss;  // flow sensor or flow switch
  uint16_t quelle;      // heat source, with the difference option
  uint16_t senke;       // heat sink, with the difference option
  uint16_t pumpe;
  uint16_t ventil;      // 0 without the valve option
  uint8_t aktiviert;
  uint8_t oDifferenz;
  uint8_t oVentil;
  uint8_t minDrehzahl;
  uint8_t startDrehzahl;
  uint8_t schrittweite;
  uint8_t verzoegerung;  // control cycles between two speed steps
  int16_t tMax;
  int16_t dTMax;
  int16_t dTEin;
  int16_t dTAus;
  // Results.
  uint8_t status;
  uint8_t drehzahl;
  uint8_t ventilWert;
};

// Instance data.
struct VorerwaermungDaten {
  uint8_t differenz;  // the difference is satisfied
  uint8_t drehzahl;   // 0..100
  uint8_t laeuft;
  uint8_t reserviert;
  uint16_t schritt;   // cycles since the last speed step
};

void Vorerwaermung_RahmenVorgaben(const Umgebung* env, VorerwaermungRahmen* rahmen);
void Vorerwaermung_Algorithmus(Umgebung* env, VorerwaermungRahmen* rahmen, VorerwaermungDaten* daten);
