#pragma once
// Screed drying: a fixed heating programme for new floor screed on the
// heating circuits of its circuit mask. It raises the flow set point from a
// start temperature to a maximum in steps, holds the maximum for some days,
// lowers it again in the same steps and switches itself off. The single
// object of block class 1 of block group 8.
#include <cstdint>

#include "Tcc.h"

inline constexpr int8_t ESTRICH_GRUPPE = 8;
inline constexpr int8_t ESTRICH_KLASSE = 1;

// Internal phases of the programme.
enum : int16_t {
  ESTRICH_STARTET = 0,
  ESTRICH_AUFHEIZEN = 1,
  ESTRICH_HALTEN = 2,
  ESTRICH_ABKUEHLEN = 3,
  ESTRICH_FERTIG = 4,
  ESTRICH_ABGEBROCHEN = 5,
};

// The settings of one cycle and what the phase machine leaves for the store step.
struct EstrichRahmen {
  uint8_t aktiviert;
  uint8_t abbruch;
  int16_t start;   // 0.1 degree of the environment's unit
  int16_t maximum;
  int16_t stufe;   // step of the set point
  uint32_t stufenDauer;  // s
  uint32_t halteDauer;   // s
  uint8_t status;
  uint32_t restzeit;  // s
};

// Instance data of the programme.
struct EstrichDaten {
  int16_t phase;
  int16_t stufe;
  uint32_t phasenTimer;
  uint32_t stufenTimer;
  int16_t sollwert;
  uint8_t sollAktiv;
  uint8_t fortgesetzt;  // the stored progress was taken over after the start
};

void Heizung_RegisterEstrichtrocknung(Umgebung* env);
// The list refresh of block group 8: screed drying has no list.
void Heizung_RefreshEstrichtrocknung();

// Bit (Nr - 1) of every heating circuit in use.
uint8_t Heizung_Estrichtrocknung_HeizkreiseInBenutzung();

// The steps of one cycle (the class runs them in turn).
void Estrich_RahmenLaden(const Umgebung* env, EstrichRahmen* r);
void Estrich_Phasen(EstrichRahmen* r, EstrichDaten* d);
void Estrich_Speichere(const EstrichRahmen* r, const EstrichDaten* d);

// Back to the start: instance data cleared (tests).
void Estrich_Reset();
