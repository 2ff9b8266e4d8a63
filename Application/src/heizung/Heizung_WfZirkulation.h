#pragma once
// Circulation (heating optional function of type 4): runs the hot-water
// circulation pump by temperature, by week timer, by a demand switch with a
// run time and a pause, or by a combination of these (the variant).
#include <cstdint>

#include "Tcc.h"

// Variants.
inline constexpr uint8_t ZIRKULATION_THERMISCH = 0;
inline constexpr uint8_t ZIRKULATION_TIMER = 1;
inline constexpr uint8_t ZIRKULATION_THERMISCH_TIMER = 2;
inline constexpr uint8_t ZIRKULATION_ANFORDERUNG = 3;
inline constexpr uint8_t ZIRKULATION_ANFORDERUNG_TIMER = 4;

// Phases of the demand machine.
inline constexpr uint8_t ZIRKULATION_RUHE = 0;
inline constexpr uint8_t ZIRKULATION_LAUF = 1;
inline constexpr uint8_t ZIRKULATION_PAUSE = 2;
inline constexpr uint8_t ZIRKULATION_VERZOEGERUNG = 3;

struct ZirkulationRahmen {
  uint16_t eingang;  // temperature sensor or demand switch, by variant
  uint16_t pumpe;
  uint8_t aktiviert;
  uint8_t variante;
  uint8_t wsuStatus;  // 6 not used, 9 off, 10 on
  int16_t tEin;
  int16_t tAus;
  uint16_t laufzeit;       // seconds
  uint16_t pause;          // seconds
  uint16_t verzoegerung;   // seconds
  uint32_t dt;
  // Results.
  uint8_t status;
  uint8_t phase;
  uint16_t timer;
};

// Instance data.
struct ZirkulationDaten {
  uint16_t reserviert;
  uint8_t waerme;  // the hysteresis of the temperature variants
  uint8_t phase;
  uint16_t timer;  // seconds
};

// Which input a variant reads, and whether it follows the week timer.
bool Zirkulation_IstThermisch(uint8_t variante);
bool Zirkulation_IstAnforderung(uint8_t variante);
bool Zirkulation_IstTimer(uint8_t variante);

void Zirkulation_RahmenVorgaben(const Umgebung* env, ZirkulationRahmen* rahmen);
void Zirkulation_Algorithmus(Umgebung* env, ZirkulationRahmen* rahmen, ZirkulationDaten* daten);
