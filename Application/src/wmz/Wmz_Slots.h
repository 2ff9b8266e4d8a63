#pragma once
// The slots of heat meters 1 to 7: where each meter keeps its settings, its
// stored counters (block B), its live values and its instance data, and the
// values of its entry in the sorted list.
#include <cstdint>

#include "Values_Model.h"

// Size of a heat meter's stored record.
inline constexpr uint32_t WMZ_GESPEICHERT_GROESSE = 176;
// Bytes of instance data of one meter.
inline constexpr int WMZ_DATEN_GROESSE = 24;

struct WmzSlot {
  // The stored record: it begins with the energy counter in Wh below 10^9
  // (u32) and the counter of 10^9 Wh (u32). Null for the empty entry.
  void* gespeichert;
  uint8_t* status;          // bit 0: a total was transferred
  uint32_t* impulsZaehler;  // the impulse counter's count
  uint8_t* impulsStatus;    // bit 0: a count was transferred
  const WmzRecord* knoten;  // settings, counters and live values
  uint8_t* typTag;          // the class whose data the instance data hold
  uint8_t* daten;           // WMZ_DATEN_GROESSE bytes of instance data
  ValueId nameId;           // the meter's own Name
  ValueId sortName;         // position n of the sorted list
  ValueId sortMenuId;
  ValueId sortStatusMenuId;
  // Pushes the history by a day when the day changed, then records the total.
  void (*verlaufPush)(WmzTeilB* zaehler, bool tagGewechselt, uint32_t jetzt, uint32_t wertWh);
};

// The slot of heat meter n = 1..7; the empty entry (all null) for any other n.
const WmzSlot* Wmz_Get(int32_t n);
// The meter 1..7 whose values include the id (a row's second value such as
// Wmz3_Nr); -1 for none.
int32_t Wmz_NummerVonWert(ValueId id);
