#pragma once
// The slots of heat meters 1 to 7: where each meter keeps its stored record
// (block B) and the marks of a transferred total.
#include <cstdint>

// Size of a heat meter's stored record.
inline constexpr uint32_t WMZ_GESPEICHERT_GROESSE = 176;

struct WmzSlot {
  // The stored record: it begins with the energy counter in Wh below 10^9
  // (u32) and the counter of 10^9 Wh (u32). Null for the empty entry.
  void* gespeichert;
  uint8_t* status;          // bit 0: a total was transferred
  uint32_t* impulsZaehler;  // the impulse counter's count
  uint8_t* impulsStatus;    // bit 0: a count was transferred
};

// The slot of heat meter n = 1..7; the empty entry (all null) for any other n.
const WmzSlot* Wmz_Get(int32_t n);
