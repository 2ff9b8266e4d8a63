#pragma once
// Values the control core reads and writes by name, looked up once; and the
// record-level steps of the cycle statistics.
#include <cstdint>

#include "Values_Directory.h"

struct RegelungWert {
  const char* name;
  ValueId id = 0;
  bool gesucht = false;
};

// A value of each of up to 16 instances, named by a format with one %d (the
// instance number); each instance's id is looked up once, on first use.
struct RegelungInstanzWert {
  const char* format;
  ValueId ids[16] = {};
  uint16_t gesucht = 0;  // bit n-1: instance n looked up
};

// The value's id, 0 when the model has no such value.
ValueId Regelung_Id(RegelungWert& wert);
// Instance n's id (1 to 16), 0 when the model has no such value.
ValueId Regelung_InstanzId(RegelungInstanzWert& wert, int n);
// Instance n's value, 0 when the model has no such value.
int32_t Regelung_LeseInstanz(RegelungInstanzWert& wert, int n);
int32_t Regelung_Lese(RegelungWert& wert);
// Writes the value raw; a stored value is marked changed, with a deferred
// commit when aufschieben is set, else to be written (RAM values are not
// stored, so the mark does nothing for them).
void Regelung_Schreibe(RegelungWert& wert, int32_t inhalt, bool aufschieben);

void Regelung_VolumenstromExtremwerte(int sensor);
void Regelung_DruckExtremwerte(int sensor);
void Regelung_FeuchteExtremwerte(int sensor);
// One more operating second of relay r; above 359,999,999 it starts at 0.
void Regelung_ZaehleBetriebssekunde(int relais);
// Marks settings block B changed, with a deferred commit or to be written.
void Regelung_BlockBGeaendert(bool aufschieben);
// Shows the LED pattern; the host is called only when the pattern changes.
void Regelung_SetzeLed(int muster);
