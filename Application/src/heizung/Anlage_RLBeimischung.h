#pragma once
// Return mixing (system optional function of type 11): a mixer with open
// and close relays that mixes warm water into a return so that the reading
// at sensor 3 follows sensor 2 plus a set difference, limited by a maximum.
// It runs only while sensor 1 is warmer than sensor 2, can be tied to
// internal heating circuits, tracks the mixer position by counting drive
// seconds and recalibrates by driving fully closed, at start and daily.
#include <cstdint>

#include "Tcc.h"

enum : uint8_t {
  RLB_MODUS_AUS_GESCHALTET = 0,  // not enabled
  RLB_MODUS_FEHLER = 1,
  RLB_MODUS_JUSTIEREN = 2,
  RLB_MODUS_AUS = 3,
  RLB_MODUS_ZENTRIEREN = 4,
  RLB_MODUS_REGELN = 5,
};

struct RLBeimischungRahmen {
  uint16_t sensor1;
  uint16_t sensor3;
  uint16_t sensor2;
  uint16_t aktorAuf;
  uint16_t aktorZu;
  uint8_t aktiviert;
  uint8_t kreisOption;
  uint8_t kreisAktivMaske;
  int16_t dTEin;
  int16_t dTAus;
  int16_t dTSoll;
  int16_t tMax;
  int16_t laufzeit;     // seconds from closed to open
  int16_t stellzeit;    // seconds of one regulating pulse
  int16_t pausenBasis;
  uint16_t justierzeit; // minutes of the day, 65535 never
  int32_t mittelProzent;
  uint8_t jetztJustieren;
  uint8_t festesZiel;
  int16_t festesZielWerte[2];
  uint8_t positionsVerfolgung;
  // Results.
  uint8_t status;
  uint8_t richtung;  // 0 none, 1 opening, 2 closing
};

struct RLBeimischungDaten {
  uint8_t aktiviert;
  uint8_t modus;
  int16_t s1;
  int16_t s3;
  int16_t s2;
  uint8_t differenz;
  uint8_t zuHeiss;
  uint8_t lauf;
  uint8_t regeln;
  uint8_t beiJustierzeit;
  uint8_t justierAnfrage;
  uint8_t imBand;
  uint8_t ueberlauf;
  uint8_t justierZustand;  // 0 none, 1 adjusting, 2 done
  uint16_t pulsZaehler;
  uint16_t aufWeg;
  uint16_t zuWeg;
  uint16_t aufPuls;
  uint16_t zuPuls;
  uint16_t pause;
  uint16_t ziel;
};

void RLBeimischung_RahmenVorgaben(const Umgebung* env, RLBeimischungRahmen* rahmen);
void RLBeimischung_Algorithmus(Umgebung* env, RLBeimischungRahmen* rahmen, RLBeimischungDaten* daten);
