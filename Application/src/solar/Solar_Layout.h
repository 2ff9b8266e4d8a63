#pragma once
// The solar system layouts: one row per selectable system number a-b-c.
#include <cstdint>

#include "Values_Directory.h"

struct SolarLayout {
  uint8_t a, b, c;   // collector fields, stores, hydraulic variant
  uint8_t d, e;      // drawing symbols of collector and store side
  uint8_t mask1, mask2;
  uint8_t reserved;
};

// The last row with exactly (a, b, c), or null.
const SolarLayout* Solar_FindLayout(int32_t a, int32_t b, int32_t c);
// Each argument below 0 matches any row; among the matching rows the one with
// the largest such part wins (the later row on ties). Null when none matches.
const SolarLayout* Solar_FindLayoutWildcard(int32_t a, int32_t b, int32_t c);
// The same lookup under the name the value callbacks know it by.
inline const SolarLayout* Solar_FindLayoutMax(int32_t a, int32_t b, int32_t c) {
  return Solar_FindLayoutWildcard(a, b, c);
}

struct Umgebung;
// Number of collectors (1..3) and of stores (1..5) of the solar layout the
// control environment runs.
int32_t Solar_GetKollektorAnzahl(const Umgebung* env);
int32_t Solar_GetSpeicherAnzahl(const Umgebung* env);

// On-change callback of the holiday function's overheat dissipation switch:
// creates its control block on a change to 1, deletes it on a change to 0.
void Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                                int32_t newValue);
