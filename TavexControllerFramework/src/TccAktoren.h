/*
 * Declares the limits, tables and calls of a network in which requests with a priority, a value
 * and two cycle times travel over links between actuators. Types and actuators sit in
 * TccAktorBereich, while the links are kept apart in the application's state block. Actuators are
 * addressed by a 16-bit function number made from an id and an index, and a link joins an output
 * index of one to an input index of another. Definition calls set up types, actuators and links;
 * request calls write to links by input, by output or by link id; the reading and running calls
 * work on the same tables.
 */
#pragma once
// Actuators: the request network between the blocks and the outputs. Blocks
// put requests on actuator inputs; links carry them from actuator outputs to
// the inputs behind; each actuator type picks the winning request and acts.
#include <cstdint>

#include "TccFunktionsnummer.h"

struct Umgebung;

inline constexpr int TCC_MAX_AKTORTYPEN = 5;
inline constexpr int TCC_MAX_AKTOREN = 60;
// Sizes the table inside the application's state block, so a new value moves whatever the
// application keeps behind that table.
inline constexpr int TCC_MAX_AKTORVERBINDUNGEN = 100;
// On a scale where lower numbers win, 75 yields to a request at 50 and beats one at 100.
inline constexpr int8_t TCC_STANDARD_PRIORITAET = 75;

// Actuator state bits.
inline constexpr uint8_t TCC_AKTOR_GEAENDERT = 0x08;

// Link flags.
inline constexpr uint8_t TCC_VERBINDUNG_ZUSTAND = 0x03;  // 0 free, 1 valid, 2 confirmed
// This value and the next are numbers in the two-bit field, not bits to test alone: mask with
// TCC_VERBINDUNG_ZUSTAND, then compare. Or-ing 1 onto state 2 would give 3, which is none of the
// named states.
inline constexpr uint8_t TCC_VERBINDUNG_GUELTIG = 1;
inline constexpr uint8_t TCC_VERBINDUNG_BESTAETIGT = 2;
// Lies outside the state mask, so it can be set without changing the state: a valid link with this
// bit reads 0x05 and still gives 1 after masking.
inline constexpr uint8_t TCC_VERBINDUNG_ERNEUERT = 0x04;
inline constexpr uint8_t TCC_VERBINDUNG_ANSTEHEND = 0x08;

// Actuator type descriptor.
struct AktorRegelungsFunktionen {
  void (*regelung)(Umgebung* env, const uint16_t* funktion);
  uint8_t (*ereignis)(Umgebung* env, const uint16_t* funktion, int8_t ereignis);
};

// Parameter record of the relay and signal-output types.
struct AktorKanalParameter {
  uint8_t kanal;
  int32_t minimum;
  int32_t maximum;
  uint8_t invertiert;
};

// Operation table of an actuator, given to Tcc_DefiniereAktor as its parameter.
struct AktorOperationen {
  // Returns the same type that abschluss takes as vorbereitet.
  int32_t (*vorbereitung)(Umgebung* env, const uint16_t* funktion);
  void (*parameter)(Umgebung* env, const uint16_t* funktion, AktorKanalParameter* record);
  int32_t (*abschluss)(Umgebung* env, const uint16_t* funktion, AktorKanalParameter* record,
                       int32_t vorbereitet);
};

// The four ends of a link.
struct AktorVerbindungsId {
  uint16_t vonFunktion;
  uint8_t vonIndex;
  uint16_t zuFunktion;
  uint8_t zuIndex;
};

struct AktorVerbindung {
  // State in the low two bits, further flags above them. Since state 0 means free, a zeroed table
  // is an empty one.
  uint8_t flags;
  uint16_t vonFunktion;
  uint8_t vonIndex;
  uint16_t zuFunktion;
  uint8_t zuIndex;
  int8_t prioritaet;  // 0 = no request; lower numbers win
  int32_t wert;
  // The setters take both cycle times as int16_t and the getters hand them out through uint16_t
  // pointers; the two agree for 0 to 32767.
  int16_t taktzeit1;
  int16_t taktzeit2;
};

// Link table with its working order; lives in the application's state block
// directly behind the block's first 32-bit word.
struct AktorVerbindungsTabelle {
  // With natural alignment a link takes 20 bytes, so the 100 links fill 2000 bytes and the whole
  // table 2104.
  AktorVerbindung verbindungen[TCC_MAX_AKTORVERBINDUNGEN];
  uint32_t reihenfolgeGueltig;
  uint8_t reihenfolge[TCC_MAX_AKTORVERBINDUNGEN];
};

// Head of the application's state block as the framework expects it.
struct TccBenutzerDatenKopf {
  // Must stay the first member and 32 bits wide, because the link table is expected at offset 4.
  uint32_t wort;
  AktorVerbindungsTabelle aktorVerbindungen;
};

struct TccAktor {
  int8_t typ;
  uint16_t funktion;  // 0 = slot unused
  // Only the pointer is held, so the operation table has to live as long as the slot uses it.
  const AktorOperationen* parameter;
  // An integer wide enough for a pointer, so it can carry either an address or a plain number.
  uintptr_t benutzerDaten;
  uint8_t zustand;
};

struct TccAktorBereich {
  const AktorRegelungsFunktionen* typen[TCC_MAX_AKTORTYPEN];
  int8_t anzahl;
  TccAktor aktoren[TCC_MAX_AKTOREN];
  // Sized by the link limit and not by the actuator limit, so valid indexes run from 0 to 99.
  int8_t tiefe[TCC_MAX_AKTORVERBINDUNGEN];
};

using AktorVerbindungsRueckruf = int (*)(const AktorVerbindungsId* verbindung, int8_t prioritaet,
                                         int32_t wert, int16_t taktzeit1, int16_t taktzeit2,
                                         void* rueckrufKontext);

// Actuators use the general function number encoding unchanged. A pair that encodes to 0 cannot
// name an actuator, because 0 marks an unused slot.
inline uint16_t Tcc_ErzeugeAktorFunktion(uint8_t id, uint8_t index) { return Tcc_ErzeugeFunktion(id, index); }
inline uint8_t Tcc_GetIdByAktorFunktion(uint16_t funktion) { return Tcc_GetIdByFunktion(funktion); }
inline uint8_t Tcc_GetIndexByAktorFunktion(uint16_t funktion) { return Tcc_GetIndexByFunktion(funktion); }

// Definition.
void Tcc_DefiniereAktorTyp(Umgebung* env, int8_t typ, const AktorRegelungsFunktionen* beschreibung);
uint16_t Tcc_DefiniereAktor(Umgebung* env, int8_t typ, uint32_t reserviert, uint8_t id, uint8_t index,
                            const AktorOperationen* parameter);
void Tcc_SetBenutzerDatenByAktorFunktion(Umgebung* env, uint16_t funktion, uintptr_t daten);
uintptr_t Tcc_GetBenutzerDatenByAktorFunktion(const Umgebung* env, uint16_t funktion);
int Tcc_VerbindeAktoren(Umgebung* env, uint16_t vonFunktion, int8_t vonIndex, uint16_t zuFunktion,
                        int8_t zuIndex);
void Tcc_InvalidiereAktoren(Umgebung* env);

// Requests.
void Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(Umgebung* env, uint16_t zuFunktion, uint8_t zuIndex,
                                                     int8_t prioritaet, int32_t wert, int16_t taktzeit1,
                                                     int16_t taktzeit2);
void Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(Umgebung* env, uint16_t zuFunktion, uint8_t zuIndex,
                                                     int8_t prioritaet, int32_t wert);
void Tcc_SetEingangsWertByAktorFunktion(Umgebung* env, uint16_t zuFunktion, uint8_t zuIndex, int32_t wert);
void Tcc_SetAusgangsWertUndTaktzeitenByAktorFunktion(Umgebung* env, uint16_t vonFunktion, uint8_t vonIndex,
                                                     int8_t prioritaet, int32_t wert, int16_t taktzeit1,
                                                     int16_t taktzeit2);
void Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(Umgebung* env, uint16_t vonFunktion, uint8_t vonIndex,
                                                     int8_t prioritaet, int32_t wert);
void Tcc_SetWertUndTaktzeitenByVerbindung(Umgebung* env, const AktorVerbindungsId* verbindung,
                                          int8_t prioritaet, int32_t wert, int16_t taktzeit1,
                                          int16_t taktzeit2);

// Reading.
int Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(Umgebung* env, uint16_t funktion, int8_t eingang,
                                                    uint8_t* prioritaet, int32_t* wert, uint16_t* taktzeit1,
                                                    uint16_t* taktzeit2);
int Tcc_GetEingangsWertByAktorFunktion(Umgebung* env, uint16_t funktion, int8_t eingang, uint8_t* prioritaet,
                                       int32_t* wert);
int Tcc_GetAusgangsWertUndTaktzeitenByAktorFunktion(const Umgebung* env, uint16_t funktion, uint8_t ausgang,
                                                    uint8_t* prioritaet, int32_t* wert, uint16_t* taktzeit1,
                                                    uint16_t* taktzeit2);
int Tcc_GetAusgangsWertByAktorFunktion(const Umgebung* env, uint16_t funktion, uint8_t ausgang,
                                       uint8_t* prioritaet, int32_t* wert);
int Tcc_IteriereEingaengeByAktorFunktion(const Umgebung* env, uint16_t funktion, int8_t eingang,
                                         AktorVerbindungsRueckruf rueckruf, void* rueckrufKontext);
int Tcc_IteriereAusgaengeByAktorFunktion(const Umgebung* env, uint16_t funktion, int8_t ausgang,
                                         AktorVerbindungsRueckruf rueckruf, void* rueckrufKontext);

// Running.
int Tcc_VerarbeiteAktoren(Umgebung* env);
int Tcc_SendeAktorEreignis(Umgebung* env, int8_t ereignis);
int32_t Tcc_RufeAktorVorbereitung(Umgebung* env, const uint16_t* funktion);
void Tcc_LeseAktorParameter(Umgebung* env, const uint16_t* funktion, AktorKanalParameter* record);
int32_t Tcc_RufeAktorAbschluss(Umgebung* env, const uint16_t* funktion, AktorKanalParameter* record,
                               int32_t vorbereitet);
