#pragma once
// The solar system number a-b-c (collector fields, stores, hydraulic variant),
// the table of selectable layouts with its lookups, and the table of the ten
// solar relays.
#include <cstdint>

#include "Values_Directory.h"
#include "Values_Model.h"

struct Umgebung;

struct SolarLayout {
  uint8_t a, b, c;   // collector fields, stores, hydraulic variant
  uint8_t d, e;      // drawing symbols of collector and store side
  uint8_t mask1, mask2;
  uint8_t reserved;
};

inline constexpr int SOLAR_LAYOUT_ANZAHL = 28;
inline constexpr int SOLAR_RELAIS_ANZAHL = 10;
// The layout every number without a usable layout falls back to (1-1-1).
inline constexpr int32_t SOLAR_STANDARD_SYSTEMID = 10101;

// Row i of the layout table; null outside 0..27.
const SolarLayout* Solar_GetLayoutZeile(int i);

// a = id / 10000 mod 100, b = id / 100 mod 100, c = id mod 100; null outputs are skipped.
void Solar_DecodeSystemId(int32_t id, int32_t* a, int32_t* b, int32_t* c);
int32_t Solar_EncodeSystemId(int32_t a, int32_t b, int32_t c);

// The last row with exactly (a, b, c), or null.
const SolarLayout* Solar_FindLayout(int32_t a, int32_t b, int32_t c);
// Each argument below 0 matches any row; among the matching rows the one with
// the largest such part wins (the later row on ties). Null when none matches.
const SolarLayout* Solar_FindLayoutWildcard(int32_t a, int32_t b, int32_t c);
// The same lookup under the name the value callbacks know it by.
inline const SolarLayout* Solar_FindLayoutMax(int32_t a, int32_t b, int32_t c) {
  return Solar_FindLayoutWildcard(a, b, c);
}
// Drawing symbols d and e of the number's row; 0 and 0 without a row.
void Solar_GetLayoutSymbols(int32_t id, int32_t* d, int32_t* e);
// a-b-cmax of the largest variant of the number's (a, b); a-b-0 when (a, b)
// has no row. The largest variant also goes to *c when given.
int32_t Solar_GetLastVariant(int32_t id, int32_t* c);

// Whether the configuration can build the number on this controller: it has a
// layout case and needs no more solar relays than the controller has.
bool Solar_IstSystemIdGueltig(int32_t id);
// Number of solar relays the number's layout drives; -1 when it has no case.
int32_t Solar_GetRelaisBedarf(int32_t id);

// Solar relay n (1..10): its live function and actuator record number; null
// outside 1..10.
const Solar_RelaisRecord* Solar_GetRelais(int32_t n);
// Collector 1..3 and store 1..5; null outside.
const Solar_KolRecord* Solar_GetKollektor(int32_t n);
const Solar_SpRecord* Solar_GetSpeicher(int32_t n);

// Number of collectors (1..3) and of stores (1..5) of the layout the
// environment runs; before any configuration, those of the stored number.
int32_t Solar_GetKollektorAnzahl(const Umgebung* env);
int32_t Solar_GetSpeicherAnzahl(const Umgebung* env);

// On-change callback of the holiday function's overheat dissipation switch:
// creates its control block on a change to 1, deletes it on a change to 0.
void Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                                int32_t newValue);

// The configuration's case of a layout: pump arrangement, whether the stores
// can be loaded in parallel, and the solar relays in relay order. A case of
// two collectors also serves three: collector 3 and its relay come last.
struct SolarFall {
  uint8_t a, b, c;        // a is 0, 1 or 2; 2 also stands for 3
  uint8_t anordnung;      // 2 pump per collector, 4 primary pump, 6 pump per store
  uint8_t parallel;       // stores can be loaded in parallel
  uint8_t kollektor2Zuerst;  // collector 2 is defined before the stores
  uint8_t relaisAnzahl;
  uint8_t relaisId[7];
  uint8_t relaisIndex[7];
};
// The case of (a, b, c); a = 3 finds the case of a = 2. Null when none.
const SolarFall* Solar_FindFall(int32_t a, int32_t b, int32_t c);
// The controller's own relays 1..5 are the solar relays a layout can drive.
inline constexpr int32_t SOLAR_REGLER_RELAIS = 5;
