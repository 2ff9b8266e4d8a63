#pragma once
// I/O set-up and the resumable reconfiguration task: the framework
// environment is rebuilt from the stored settings in every control cycle,
// once at start-up and after a menu action that adds or removes a function.
#include <cstdint>

#include "TccAktoren.h"
#include "TccBloecke.h"

struct Umgebung;

// The bytes of the state block that the solar control keeps its exchange
// record in (Solar_GetAustausch); the core only reserves them.
inline constexpr unsigned ANLAGE_SOLAR_ZUSTAND_BYTES = 220;

// The application's state block, the environment's user data: the head the
// framework keeps its actuator links in, the solar control's area for its
// exchange record and the channel masks of the
// set-up (bit r-1 for relay r of 1..14, bit o-1 for signal output o of 1..4;
// a set bit marks a channel that is not free).
struct AnlageZustand {
  TccBenutzerDatenKopf kopf;
  alignas(void*) unsigned char solarZustand[ANLAGE_SOLAR_ZUSTAND_BYTES];
  uint16_t relaisMaskeSetup;
  uint16_t relaisMaskeSolar;
  uint16_t relaisMaskeAlle;
  uint16_t ausgangMaskeSetup;
  uint16_t ausgangMaskeSolar;
  uint16_t ausgangMaskeAlle;
};

struct ReconfigureTask {
  int (*schritt)(ReconfigureTask* task);
  Umgebung* umgebung;
  uint32_t modus;
  uint8_t schrittNr;  // 0..14
  BlockIterator iterator;
};

// Sensor Type (0..8) to the input capability mask; a type outside the table
// reads as no sensor (0).
uint16_t Sensor_TypZuMaske(int32_t typ);
// Type of a digital sensor (0..3) to its mask; outside the table 0.
uint16_t SensorGrundfosDigital_TypZuMaske(int32_t typ);
// Manual mode (0..4) to the framework's relay mode; outside the table the
// relay is off (2).
uint8_t Relais_HandbetriebZuBetriebsart(int32_t handbetrieb);

void Anlage_SetupIo(Umgebung* env, int8_t modus, int32_t systemId);
void Anlage_SetupIoAndClearMasks(Umgebung* env, int8_t modus, int32_t systemId);
void Anlage_DefiniereEingangWennBelegt(Umgebung* env, int8_t eingang, int8_t gruppe, uint16_t maske);
uint16_t Relais_BelegtMaske(const Umgebung* env);
uint16_t Ausgang_BelegtMaske(const Umgebung* env);

void Anlage_ReconfigureInit(Umgebung* env, uint32_t modus, ReconfigureTask* task);
int Anlage_ReconfigureStep(ReconfigureTask* task);
void Anlage_Reconfigure(Umgebung* env, uint32_t modus);
void Anlage_RefreshWfTypeNames(Umgebung* env);

// The stored solar system number, or 10101 (layout 1-1-1) when it names no
// layout; an invalid number is reported once per change.
int32_t Anlage_GetGueltigeSystemId(Umgebung* env);

// Configuration faults found by the set-up, as bits for the message summary:
// a stored sensor type, digital sensor type, manual mode or solar system
// number outside its table.
inline constexpr uint32_t ANLAGE_FEHLER_SENSORTYP = 0x01;
inline constexpr uint32_t ANLAGE_FEHLER_DIGITALTYP = 0x02;
inline constexpr uint32_t ANLAGE_FEHLER_HANDBETRIEB = 0x04;
inline constexpr uint32_t ANLAGE_FEHLER_SYSTEMID = 0x08;
uint32_t Anlage_GetKonfigurationsFehler();

AnlageZustand* Anlage_GetZustand(const Umgebung* env);
