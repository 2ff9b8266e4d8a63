/*
 * Declares the storage for inputs and their function bindings, plus the calls that define, read
 * and query them. Inputs are numbered from 1 and stored one position lower, while bindings form a
 * list filled from the front. Function numbers come from the shared packing helpers, so id and
 * index can be recovered from a number without a table lookup.
 */
#pragma once
// Measuring inputs 1..65 and the input functions through which blocks read them.
#include <cstdint>

#include "TccFunktionsnummer.h"

struct Umgebung;
struct BlockKontext;

inline constexpr int TCC_MAX_EINGAENGE = 65;
inline constexpr int TCC_MAX_EINGANGSFUNKTIONEN = 256;
// Returned in place of a reading; the status tells the same, so callers can test either.
inline constexpr uint16_t TCC_EINGANG_KEIN_WERT = 9999;

struct TccEingangsFunktion {
  uint8_t eingang;
  // The part of the input's mask this function reads; it shares at least one bit with it when
  // defined.
  uint16_t maske;
  uint16_t funktion;
  int8_t besitzer;  // table position of the defining block object, -1 none
};

struct TccEingaenge {
  uint8_t anzahl;
  // 0 = input not defined.
  uint8_t art[TCC_MAX_EINGAENGE];
  uint16_t maske[TCC_MAX_EINGAENGE];
  // Entries below this count are valid; new ones are appended here.
  uint32_t funktionsAnzahl;
  TccEingangsFunktion funktionen[TCC_MAX_EINGANGSFUNKTIONEN];
};

void Tcc_DefiniereEingang(Umgebung* env, int8_t eingang, int8_t art, uint16_t maske);
uint8_t Tcc_GetEingangsAnzahl(const Umgebung* env);
uint8_t Tcc_GetEingangsArt(const Umgebung* env, int8_t eingang);
uint16_t Tcc_GetEingangsMaske(const Umgebung* env, int8_t eingang);
uint16_t Tcc_LeseEingang(Umgebung* env, int8_t eingang, uint16_t maske, uint8_t* status);

uint16_t Tcc_DefiniereEingangsFunktion(Umgebung* env, int8_t eingang, uint16_t maske, uint8_t id,
                                       uint8_t index);
inline uint16_t Tcc_ErzeugeEingangsFunktion(uint8_t id, uint8_t index) { return Tcc_ErzeugeFunktion(id, index); }
inline uint8_t Tcc_GetIdByEingangsFunktion(uint16_t funktion) { return Tcc_GetIdByFunktion(funktion); }
inline uint8_t Tcc_GetIndexByEingangsFunktion(uint16_t funktion) { return Tcc_GetIndexByFunktion(funktion); }

int Tcc_GetEingangByFunktion(const Umgebung* env, uint16_t funktion, uint8_t* eingang, uint16_t* maske);
uint16_t Tcc_LeseEingangByFunktion(Umgebung* env, uint16_t funktion, uint8_t* status);
// Answers 1 for the n-th match, counted from 0, else 0 with the outputs zeroed.
int Tcc_GetEingangsFunktion(const Umgebung* env, uint8_t eingang, uint16_t* funktion, uint16_t* maske,
                            int32_t n);
int Tcc_GetEingangsFunktionUndBlock(const Umgebung* env, uint8_t eingang, uint16_t maskenFilter,
                                    uint16_t* funktion, BlockKontext* besitzer, int32_t n);
bool Tcc_IstEingangVorhanden(const Umgebung* env, int8_t eingang, int8_t art, uint16_t maske,
                             uint8_t nurFreie);
int Tcc_ZaehleEingaenge(const Umgebung* env, int8_t art, uint16_t maske, uint8_t nurFreie);
