/*
 * Lays out the relay and signal-output sections that are embedded in Umgebung, and declares the
 * operations on them. Per-channel settings sit in parallel arrays, while a separate table of
 * TccKanalFunktion entries ties a 16-bit function number to a channel and to the block that
 * defined it. A caller can address a channel by its number or, through the ByFunktion variants, by
 * a function number. The operations that read or write live state have parameters matching the
 * callbacks in UmgebungsFunktionen.
 */
#pragma once
// Relays 1..45 and signal outputs 1..4: type, shared flag, minimum and mode per
// channel, and the relay and signal-output functions through which blocks use them.
#include <cstdint>

#include "TccFunktionsnummer.h"

// Forward declarations are enough for pointers, and they avoid a cycle: TccUmgebung.h includes
// this header because Umgebung holds both sections by value.
struct Umgebung;
struct BlockKontext;

inline constexpr int TCC_MAX_RELAIS = 45;
// Larger than the number of relays, so 45 relays with one function each still leave 15 entries for
// relays that carry several.
inline constexpr int TCC_MAX_RELAISFUNKTIONEN = 60;
inline constexpr int TCC_MAX_AUSGAENGE = 4;
// Equal to the number of outputs: if one output carries two functions, only two entries remain for
// the other three.
inline constexpr int TCC_MAX_AUSGANGSFUNKTIONEN = 4;

// Modes of a relay or signal output.
enum : uint8_t {
  // Modes start at 1, so the 0 left by clearing the environment is none of them and does not mean
  // automatic.
  TCC_BETRIEBSART_AUTOMATIK = 1,
  TCC_BETRIEBSART_AUS = 2,
  TCC_BETRIEBSART_MINIMUM = 3,
  TCC_BETRIEBSART_EIN = 4,
  TCC_BETRIEBSART_EIN_RELAIS = 5,
};

// Status codes of inputs and outputs, shared with the application's callbacks.
enum : uint8_t {
  // Codes 2 to 5 have the same numbers as the modes 2 to 5 above, but 1 differs: it is automatic
  // as a mode and invalid as a status. Keep the two value sets apart when passing them on, since
  // both are plain uint8_t.
  TCC_STATUS_UNGUELTIG = 1,
  TCC_STATUS_AUS_ERZWUNGEN = 2,
  TCC_STATUS_MINIMUM = 3,
  TCC_STATUS_EIN_ERZWUNGEN = 4,
  TCC_STATUS_EIN_ERZWUNGEN_RELAIS = 5,
  TCC_STATUS_NICHT_DEFINIERT = 6,
  TCC_STATUS_GUELTIG = 7,
  TCC_STATUS_KEIN_WERT = 8,
  TCC_STATUS_AUS = 9,
  TCC_STATUS_EIN = 10,
};

struct TccKanalFunktion {
  uint8_t kanal;
  uint16_t funktion;
  // Position 0 is a real owner, so a zeroed entry does not read as unowned; -1 has to be written
  // explicitly.
  int8_t besitzer;  // table position of the defining block object, -1 none
};

// The arrays have 45 elements with indexes 0 to 44, while relays are numbered 1 to 45. A relay
// number must be reduced by one before it can serve as an index, or relay 45 would reach past the
// end.
struct TccRelaisBereich {
  uint8_t anzahl;
  uint8_t typ[TCC_MAX_RELAIS];
  uint8_t geteilt[TCC_MAX_RELAIS];
  uint8_t minimum[TCC_MAX_RELAIS];
  uint8_t betriebsart[TCC_MAX_RELAIS];
  uint32_t funktionsAnzahl;
  TccKanalFunktion funktionen[TCC_MAX_RELAISFUNKTIONEN];
  // Mask words of the application, cleared with the environment.
  uint16_t anwendungsMasken[3];
};

// Follows the relay section, with an added option per output. Outputs 1 to 4 likewise correspond
// to indexes 0 to 3.
struct TccAusgangsBereich {
  uint8_t anzahl;
  uint8_t typ[TCC_MAX_AUSGAENGE];
  uint8_t option[TCC_MAX_AUSGAENGE];
  uint8_t geteilt[TCC_MAX_AUSGAENGE];
  // Sixteen bits wide, unlike the relay minimum, which is a uint8_t percentage; the two setters
  // differ in the same way.
  uint16_t minimum[TCC_MAX_AUSGAENGE];
  uint8_t betriebsart[TCC_MAX_AUSGAENGE];
  uint32_t funktionsAnzahl;
  TccKanalFunktion funktionen[TCC_MAX_AUSGANGSFUNKTIONEN];
  uint16_t anwendungsMasken[3];
};

// Relays.
void Tcc_DefiniereRelais(Umgebung* env, int8_t relais, int8_t typ);
uint8_t Tcc_GetRelaisAnzahl(const Umgebung* env);
uint8_t Tcc_GetRelaisTyp(const Umgebung* env, int8_t relais);
uint8_t Tcc_GetRelaisGeteilt(const Umgebung* env, int8_t relais);
void Tcc_SetRelaisGeteilt(Umgebung* env, int8_t relais, uint8_t geteilt);
uint8_t Tcc_GetRelaisMinimum(const Umgebung* env, int8_t relais);
void Tcc_SetRelaisMinimum(Umgebung* env, int8_t relais, uint8_t prozent);
uint8_t Tcc_GetRelaisBetriebsart(const Umgebung* env, int8_t relais);
void Tcc_SetRelaisBetriebsart(Umgebung* env, int8_t relais, uint8_t betriebsart);
// Takes a non-const environment, unlike the getters for stored settings, because the leseRelais
// callback expects a non-const pointer. The status comes back through the pointer, separately from
// the returned value.
uint8_t Tcc_LeseRelais(Umgebung* env, int8_t relais, uint8_t* status);
uint8_t Tcc_GetRelaisStatus(Umgebung* env, int8_t relais);
uint8_t Tcc_IstRelaisAktiv(Umgebung* env, int8_t relais);
// Parameter types mirror the schreibeRelais callback, including the signed first and unsigned
// second cycle time, so a change here has to be made there as well.
uint8_t Tcc_SchreibeRelaisUndTaktzeiten(Umgebung* env, int8_t relais, int8_t wert1, int32_t taktzeit1,
                                        int8_t wert2, uint32_t taktzeit2);
uint8_t Tcc_SchreibeRelais(Umgebung* env, int8_t relais, int8_t wert);
uint8_t Tcc_KopiereRelais(Umgebung* env, int8_t relais, int8_t quellRelais);
void Tcc_SetzeRelaisZurueck(Umgebung* env, int8_t relais);

uint16_t Tcc_DefiniereRelaisFunktion(Umgebung* env, int8_t relais, uint8_t id, uint8_t index);
// Relay and output function numbers share one coding, so the same id and index give the same
// number for both. Nothing in the number tells them apart; the caller does so by choosing the
// relay or the output functions.
inline uint16_t Tcc_ErzeugeRelaisFunktion(uint8_t id, uint8_t index) { return Tcc_ErzeugeFunktion(id, index); }
inline uint8_t Tcc_GetIdByRelaisFunktion(uint16_t funktion) { return Tcc_GetIdByFunktion(funktion); }
inline uint8_t Tcc_GetIndexByRelaisFunktion(uint16_t funktion) { return Tcc_GetIndexByFunktion(funktion); }
int8_t Tcc_GetRelaisByFunktion(const Umgebung* env, uint16_t funktion);
uint8_t Tcc_SchreibeRelaisUndTaktzeitenByFunktion(Umgebung* env, uint16_t funktion, int8_t wert1,
                                                  int32_t taktzeit1, int8_t wert2, uint32_t taktzeit2);
uint8_t Tcc_SchreibeRelaisByFunktion(Umgebung* env, uint16_t funktion, int8_t wert);
uint8_t Tcc_KopiereRelaisByFunktion(Umgebung* env, uint16_t funktion, int8_t quellRelais);
// The pointer carries no length, so n is all the callee learns about the size of the array. The
// relay number is unsigned here, while most relay functions take int8_t.
int Tcc_GetRelaisFunktion(const Umgebung* env, uint8_t relais, uint16_t* funktion, int32_t n);
int Tcc_GetRelaisFunktionUndBlock(const Umgebung* env, uint8_t relais, uint16_t* funktion,
                                  BlockKontext* besitzer, int32_t n);
bool Tcc_IstRelaisVorhanden(const Umgebung* env, int8_t relais, int8_t typ, uint8_t nurFreie);
int Tcc_ZaehleRelais(const Umgebung* env, int8_t typ, uint8_t nurFreie);

// Signal outputs.
void Tcc_DefiniereAusgang(Umgebung* env, int8_t ausgang, int8_t typ, uint8_t option);
uint8_t Tcc_GetAusgangsAnzahl(const Umgebung* env);
uint8_t Tcc_GetAusgangsTyp(const Umgebung* env, int8_t ausgang);
uint8_t Tcc_GetAusgangsOption(const Umgebung* env, int8_t ausgang);
uint8_t Tcc_GetAusgangGeteilt(const Umgebung* env, int8_t ausgang);
void Tcc_SetAusgangGeteilt(Umgebung* env, int8_t ausgang, uint8_t geteilt);
uint16_t Tcc_GetAusgangMinimum(const Umgebung* env, int8_t ausgang);
void Tcc_SetAusgangMinimum(Umgebung* env, int8_t ausgang, uint16_t minimum);
uint8_t Tcc_GetAusgangsBetriebsart(const Umgebung* env, int8_t ausgang);
void Tcc_SetAusgangBetriebsart(Umgebung* env, int8_t ausgang, uint8_t betriebsart);
// Returns uint16_t, while the writing functions take int16_t. Convert before comparing: -1 and
// 65535 have the same 16 bits but compare as different numbers.
uint16_t Tcc_LeseAusgang(Umgebung* env, int8_t ausgang, uint8_t* status);
uint8_t Tcc_GetAusgangStatus(Umgebung* env, int8_t ausgang);
uint8_t Tcc_IstAusgangAktiv(Umgebung* env, int8_t ausgang);
// The short name stands for the full form with two values and two cycle times, whereas
// Tcc_SchreibeRelais takes a single value. The output counterpart of that is
// Tcc_SchreibeAusgangWert.
uint8_t Tcc_SchreibeAusgang(Umgebung* env, int8_t ausgang, int16_t wert1, int32_t taktzeit1, int16_t wert2,
                            uint32_t taktzeit2);
uint8_t Tcc_SchreibeAusgangWert(Umgebung* env, int8_t ausgang, int16_t wert);

uint16_t Tcc_DefiniereAusgangsFunktion(Umgebung* env, int8_t ausgang, uint8_t id, uint8_t index);
inline uint16_t Tcc_ErzeugeAusgangsFunktion(uint8_t id, uint8_t index) { return Tcc_ErzeugeFunktion(id, index); }
inline uint8_t Tcc_GetIdByAusgangsFunktion(uint16_t funktion) { return Tcc_GetIdByFunktion(funktion); }
inline uint8_t Tcc_GetIndexByAusgangsFunktion(uint16_t funktion) { return Tcc_GetIndexByFunktion(funktion); }
int8_t Tcc_GetAusgangByFunktion(const Umgebung* env, uint16_t funktion);
uint8_t Tcc_SchreibeAusgangUndTaktzeitenByFunktion(Umgebung* env, uint16_t funktion, int16_t wert1,
                                                   int32_t taktzeit1, int16_t wert2, uint32_t taktzeit2);
uint8_t Tcc_SchreibeAusgangByFunktion(Umgebung* env, uint16_t funktion, int16_t wert);
int Tcc_GetAusgangsFunktion(const Umgebung* env, uint8_t ausgang, uint16_t* funktion, int32_t n);
// Both arrays are described by the single n, so it must not exceed the size of the smaller one.
int Tcc_GetAusgangsFunktionUndBlock(const Umgebung* env, uint8_t ausgang, uint16_t* funktion,
                                    BlockKontext* besitzer, int32_t n);
bool Tcc_IstAusgangVorhanden(const Umgebung* env, int8_t ausgang, int8_t typ, uint8_t nurFreie);
int Tcc_ZaehleAusgaenge(const Umgebung* env, int8_t typ, uint8_t nurFreie);
