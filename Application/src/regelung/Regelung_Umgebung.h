#pragma once
// The control core's side of the framework environment: the callback table
// through which the framework reads inputs and writes relay and signal-output
// requests, the two request tables that collect one control cycle's requests,
// and the apply steps that turn them into the channels' live values and the
// host outputs.
//
// A control cycle uses them in this order:
//   Regelung_ResetAnforderungen()          at the start of the cycle (measure phase)
//   Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen())
//                                          when the environment is set up
//   Regelung_VerarbeiteAktoren(env)        in the actuator phase: the only time
//                                          the request tables accept writes
//   Regelung_AnwendenAnforderungen(env)    at the end of the cycle: relays, then
//                                          signal outputs, to the host outputs
#include <cstdint>

#include "Tcc.h"

// One request of a relay or signal output for the current control cycle.
struct AusgangsAnforderung {
  uint8_t angefordert;        // written in this cycle
  uint8_t status;             // TCC_STATUS_EIN or TCC_STATUS_AUS
  int8_t wert1;               // percent for the first part of the period
  int8_t wert2;               // percent for the second part
  int32_t taktzeit1;          // length of the first part, in control cycles
  int32_t taktzeit2;          // length of the second part, in control cycles
  uint32_t periodenZaehler;   // position in the period, in cycles
  int32_t anlaufZaehler;      // cycles of the start-up kick run so far (relays)
};

inline constexpr int REGELUNG_RELAIS_ANZAHL = 45;
inline constexpr int REGELUNG_AUSGANG_ANZAHL = 4;

// Host outputs: relays R1..R5 drive host outputs 0..4, signal outputs A1 and
// A2 host outputs 5 and 6; the other channels have no host output.
inline constexpr int REGELUNG_HOST_RELAIS = 5;
inline constexpr int REGELUNG_HOST_AUSGANG_ERSTER = 5;
inline constexpr int REGELUNG_HOST_AUSGAENGE = 2;
inline constexpr int REGELUNG_HOST_TYP_PWM = 256;
inline constexpr int REGELUNG_HOST_TYP_SPANNUNG = 4;  // 0-10 V signal
// Splits a temperature in tenths of a degree, given in the unit the
// environment's unit word selects (1 Fahrenheit, else Celsius), into both
// units; each output is written only when it is not null.
void Regelung_SplitTemperatureCF(const Umgebung* env, int16_t value, uint16_t* celsius, uint16_t* fahrenheit);

// Host output of relay n or signal output n; -1 for a channel without one.
int Regelung_GetHostAusgangRelais(int relais);
int Regelung_GetHostAusgangSignal(int ausgang);

// The callback table with the number of relays in the word behind it.
struct RegelungUmgebungsFunktionen {
  UmgebungsFunktionen funktionen;
  uint32_t relaisAnzahl;
};
extern const RegelungUmgebungsFunktionen Regelung_UmgebungsFunktionen;
const UmgebungsFunktionen* Regelung_GetUmgebungsFunktionen();

// The callbacks, in slot order.
uint16_t Regelung_LeseEingang(Umgebung* env, int8_t eingang, uint16_t art, uint8_t* status);
uint8_t Regelung_SchreibeRelais(Umgebung* env, int8_t relais, int8_t wert1, int32_t taktzeit1, int8_t wert2,
                                uint32_t taktzeit2);
uint8_t Regelung_LeseRelais(Umgebung* env, int8_t relais, uint8_t* status);
uint8_t Regelung_KopiereRelais(Umgebung* env, int8_t relais, int8_t quellRelais);
void Regelung_ResetRelais(Umgebung* env, int8_t relais);
uint8_t Regelung_SchreibeAusgang(Umgebung* env, int8_t ausgang, int16_t wert1, int32_t taktzeit1, int16_t wert2,
                                 uint32_t taktzeit2);
uint16_t Regelung_LeseAusgang(Umgebung* env, int8_t ausgang, uint8_t* status);
// Prints a framework error report through the host: operation, source file
// and line, error name, code and value.
void Regelung_MeldeFehler(Umgebung* env, const char* funktion, const char* datei, int32_t zeile,
                          const char* fehler, int32_t code, int32_t wert);

// The actuator phase: the request tables accept writes only while it is set.
// A write outside it is refused with status 1 and reported as
// TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS through the framework's error report.
void Regelung_SetAktorPhase(uint8_t aktiv);
uint8_t Regelung_IstAktorPhase();
// The actuator work of the actuator phase: sets the phase, sends actuator
// event 2 to all actuators, processes them and clears the phase again.
void Regelung_VerarbeiteAktoren(Umgebung* env);

// The request of relay n, or a constant all-zero entry outside 1..45.
const AusgangsAnforderung* Regelung_GetAusgangsAnforderung(int8_t relais);
// The request of signal output n, or a constant all-zero entry outside 1..4.
const AusgangsAnforderung* Regelung_GetSignalAnforderung(int8_t ausgang);

// Clears the requested byte of every entry of both tables.
void Regelung_ResetAnforderungen();
// Applies the relay table, then the signal-output table: manual modes,
// anti-seize, period, start-up kick, minimum and maximum, live values, host outputs.
void Regelung_AnwendenRelais(Umgebung* env);
void Regelung_AnwendenAusgaenge(Umgebung* env);
void Regelung_AnwendenAnforderungen(Umgebung* env);
