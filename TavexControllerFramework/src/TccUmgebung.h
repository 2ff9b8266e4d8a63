#pragma once
// The framework's environment: one plain structure passed first to every
// framework operation, with the application's callback table, the sections of
// inputs, relays, signal outputs, blocks and actuators, and the user data.
#include <cstdint>

#include "TccAktoren.h"
#include "TccBloecke.h"
#include "TccEingaenge.h"
#include "TccFehler.h"
#include "TccRelais.h"

struct Umgebung;

// The application's callbacks, in slot order; every slot may be null.
struct UmgebungsFunktionen {
  uint16_t (*leseEingang)(Umgebung* env, int8_t eingang, uint16_t maske, uint8_t* status);
  uint8_t (*schreibeRelais)(Umgebung* env, int8_t relais, int8_t wert1, int32_t taktzeit1, int8_t wert2,
                            uint32_t taktzeit2);
  uint8_t (*leseRelais)(Umgebung* env, int8_t relais, uint8_t* status);
  uint8_t (*kopiereRelais)(Umgebung* env, int8_t relais, int8_t quellRelais);
  void (*setzeRelaisZurueck)(Umgebung* env, int8_t relais);
  uint8_t (*schreibeAusgang)(Umgebung* env, int8_t ausgang, int16_t wert1, int32_t taktzeit1, int16_t wert2,
                             uint32_t taktzeit2);
  uint16_t (*leseAusgang)(Umgebung* env, int8_t ausgang, uint8_t* status);
  void (*meldeFehler)(Umgebung* env, const char* funktion, const char* datei, int32_t zeile,
                      const char* fehler, int32_t code, int32_t wert);
};

inline constexpr int TCC_ANWENDUNGSBYTES = 11;

struct Umgebung {
  const UmgebungsFunktionen* funktionen;
  uint32_t temperaturEinheit;  // the application's unit flag
  uint32_t zykluszeit;         // set to 1 by the initialisation
  uint32_t systemdatum;        // the application's copy of the system date
  uint32_t systemzeit;         // the application's copy of the time of day
  uint32_t reserviert;
  int32_t letzterFehler;
  TccEingaenge eingaenge;
  TccRelaisBereich relais;
  TccAusgangsBereich ausgaenge;
  TccBlockTabelle bloecke;
  TccAktorBereich aktoren;
  uint8_t anwendungsBytes[TCC_ANWENDUNGSBYTES];
  void* benutzerDaten;
};

void Tcc_InitialisiereUmgebung(Umgebung* env, uint8_t behalten);
void Tcc_SetUmgebungsFunktionen(Umgebung* env, const UmgebungsFunktionen* funktionen);
void Tcc_SetBenutzerDaten(Umgebung* env, void* benutzerDaten);
void* Tcc_GetBenutzerDaten(const Umgebung* env);
bool Tcc_HatBenutzerDaten(const Umgebung* env);
void Tcc_MeldeFehler(Umgebung* env, const char* funktion, const char* datei, int32_t zeile, const char* fehler,
                     int32_t code, int32_t wert);

// Counters that wrap at 1,000,000,000.
int32_t Tcc_BerechneZaehlerDifferenz(uint32_t* letzter, uint32_t jetzt);
int32_t Tcc_AddiereMitUebertrag(uint32_t* zaehler, uint32_t summand, uint32_t* uebertrag);
int32_t Tcc_AddiereZaehler(uint32_t* zaehler, uint32_t summand);
int32_t Tcc_AddiereBegrenzt(int32_t* wert, int32_t delta, int32_t minimum, int32_t maximum);
int32_t Tcc_AddiereGesaettigt(int32_t* wert, int32_t delta);
