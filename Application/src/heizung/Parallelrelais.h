#pragma once
// The parallel-relay class unit: switches an output in step with a reference
// relay or signal output, with an optional switch-on delay, an optional
// run-on and optional input conditions. It runs the system optional function
// Parallelrelais and the heating's pump and valve relay functions.
#include <cstdint>

#include "Tcc.h"

// The per-cycle frame, filled from defaults and the owner's load step.
struct ParallelrelaisRahmen {
  uint16_t eingangsFunktion;  // input that gates switching, 0 none
  uint16_t relaisFunktion;    // relay function written directly, 0 none
  uint16_t anforderungsZiel;  // actuator function that gets the result on input 1
  uint8_t aktiviert;
  uint8_t nachlaufAn;
  uint8_t ausBedingung;       // run-on lasts while the reading is at or above ausSchwelle
  uint8_t verzoegerungAn;
  uint8_t einBedingung;       // switching on waits for the reading to reach einSchwelle
  uint8_t invertiert;
  uint8_t bezugsRelais;
  uint8_t bezugsAusgang;
  uint8_t minimum;            // a nonzero output below it is raised to it
  uint16_t nachlaufZeit;      // cycles
  uint16_t verzoegerungsZeit; // cycles
  uint16_t ausSchwelle;
  uint16_t einSchwelle;
  // Results.
  uint8_t status;
  uint8_t relaisStatus;
  uint8_t phase;              // 0 none, 1 delay running, 2 run-on running
  uint16_t phasenRestzeit;
};

// State kept between cycles in the object's instance data.
struct ParallelrelaisDaten {
  uint8_t ausFlag;
  uint8_t einFlag;
  uint8_t zustand;  // 0 off, 1 delay, 2 on, 3 run-on
  uint16_t zeit;
  uint8_t wert;
};

enum : uint8_t {
  PARALLELRELAIS_AUS = 0,
  PARALLELRELAIS_VERZOEGERUNG = 1,
  PARALLELRELAIS_EIN = 2,
  PARALLELRELAIS_NACHLAUF = 3,
};

void Parallelrelais_RahmenVorgaben(ParallelrelaisRahmen* rahmen);
// One cycle of the unit on the frame and the state; writes the relay
// function and the request target.
void Parallelrelais_Algorithmus(Umgebung* env, ParallelrelaisRahmen* rahmen, ParallelrelaisDaten* daten);

const BlockKlassenBeschreibung* Anlage_GetParallelrelaisKlasse();

// Type-1 hooks of the system optional functions.
uint8_t Anlage_Parallelrelais_CreateQuery(Umgebung* env, const BlockKontext* kontext);
void Anlage_Parallelrelais_Created(Umgebung* env, const BlockKontext* kontext);
void Anlage_Parallelrelais_Update(Umgebung* env, const BlockKontext* kontext);
void Anlage_Parallelrelais_LadeParameter(Umgebung* env, const BlockKontext* kontext, void* rahmen);
int32_t Anlage_Parallelrelais_SpeichereErgebnisse(Umgebung* env, const BlockKontext* kontext, void* rahmen,
                                                  void* daten);
