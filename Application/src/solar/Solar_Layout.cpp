// The solar layout table and its lookups, the configuration's layout cases
// and the tables of solar relays, collectors and stores.
#include "solar/Solar_Layout.h"

#include "TccUmgebung.h"
#include "Values_Access.h"
#include "solar/Solar.h"

namespace {

// Answers what a solar system number a-b-c stands for, using two separate constant tables.
// kLayouts holds the selectable layouts with their drawing symbols, kFaelle the relays the
// configuration drives. Solar_DecodeSystemId splits a number, and its parts are then looked up in
// one table or the other; validity rests on kFaelle alone. The tables do not cover the same
// numbers: 1-5-1 has a case but no layout row. The collector and store counts prefer the
// environment's bytes and fall back on the stored number once it has been checked.
constexpr SolarLayout kLayouts[SOLAR_LAYOUT_ANZAHL] = {
    {0, 0, 1, 0, 0, 0, 0, 0},  {1, 1, 1, 0, 0, 2, 2, 0},   {2, 1, 1, 1, 0, 6, 6, 0},   {2, 1, 2, 2, 0, 2, 14, 0},
    {3, 1, 1, 1, 0, 14, 14, 0}, {3, 1, 2, 2, 0, 2, 30, 0},  {1, 2, 1, 0, 3, 2, 6, 0},   {1, 2, 2, 0, 1, 6, 6, 0},
    {1, 2, 3, 0, 2, 2, 14, 0},  {2, 2, 1, 1, 3, 6, 14, 0},  {2, 2, 2, 1, 2, 6, 30, 0},  {2, 2, 3, 2, 1, 6, 30, 0},
    {2, 2, 4, 2, 3, 2, 30, 0},  {2, 2, 5, 2, 2, 2, 62, 0},  {3, 2, 1, 1, 3, 14, 30, 0}, {3, 2, 2, 1, 2, 14, 62, 0},
    {3, 2, 3, 2, 1, 6, 62, 0},  {3, 2, 4, 2, 3, 2, 62, 0},  {1, 3, 1, 0, 2, 2, 30, 0},  {1, 3, 2, 0, 1, 14, 14, 0},
    {1, 3, 3, 0, 3, 2, 14, 0},  {2, 3, 1, 1, 2, 6, 62, 0},  {2, 3, 2, 2, 1, 14, 62, 0}, {2, 3, 4, 1, 3, 6, 30, 0},
    {2, 3, 5, 2, 3, 2, 62, 0},  {1, 4, 1, 0, 2, 2, 62, 0},  {1, 4, 2, 0, 3, 2, 30, 0},  {1, 4, 3, 0, 1, 30, 30, 0},
};

// Relay kinds: collector pump, collector valve, primary pump, store pump,
// store valve, three-way valve.
constexpr uint8_t KP = 2, KV = 3, PP = 4, SP = 6, SV = 7, DV = 8;

// Entry k of the relay kinds belongs to entry k of the index list, and the count before them must
// equal the number of filled entries. Case 1-2-3 has three: the primary pump with index 0, then
// store valves 1 and 2. Rows with a three-way valve have the parallel flag 0, the others 1.
constexpr SolarFall kFaelle[] = {
    {0, 0, 1, 4, 1, 0, 0, {}, {}},
    {1, 1, 1, 4, 1, 0, 1, {PP}, {0}},
    {1, 2, 1, 4, 0, 0, 2, {PP, DV}, {0, 2}},
    {1, 2, 2, 6, 1, 0, 2, {SP, SP}, {1, 2}},
    {1, 2, 3, 4, 1, 0, 3, {PP, SV, SV}, {0, 1, 2}},
    {1, 3, 1, 4, 1, 0, 4, {PP, SV, SV, SV}, {0, 1, 2, 3}},
    {1, 3, 2, 6, 1, 0, 3, {SP, SP, SP}, {1, 2, 3}},
    {1, 3, 3, 4, 0, 0, 3, {PP, DV, DV}, {0, 1, 2}},
    {1, 4, 1, 4, 1, 0, 5, {PP, SV, SV, SV, SV}, {0, 1, 2, 3, 4}},
    {1, 4, 2, 4, 0, 0, 4, {PP, DV, DV, DV}, {0, 1, 2, 3}},
    {1, 4, 3, 6, 1, 0, 4, {SP, SP, SP, SP}, {1, 2, 3, 4}},
    {1, 5, 1, 4, 1, 0, 6, {PP, SV, SV, SV, SV, SV}, {0, 1, 2, 3, 4, 5}},
    {1, 5, 2, 4, 0, 0, 5, {PP, DV, DV, DV, DV}, {0, 1, 2, 3, 4}},
    {1, 5, 3, 6, 1, 0, 5, {SP, SP, SP, SP, SP}, {1, 2, 3, 4, 5}},
    {2, 1, 1, 2, 1, 0, 2, {KP, KP}, {1, 2}},
    {2, 1, 2, 4, 1, 0, 3, {KV, KV, PP}, {1, 2, 0}},
    {2, 2, 1, 2, 0, 0, 3, {KP, KP, DV}, {1, 2, 2}},
    {2, 2, 2, 2, 1, 0, 4, {KP, KP, SV, SV}, {1, 2, 1, 2}},
    {2, 2, 3, 6, 1, 0, 4, {KV, KV, SP, SP}, {1, 2, 1, 2}},
    {2, 2, 4, 4, 0, 0, 4, {KV, KV, PP, DV}, {1, 2, 0, 2}},
    {2, 2, 5, 4, 1, 0, 5, {KV, KV, PP, SV, SV}, {1, 2, 0, 1, 2}},
    {2, 3, 1, 2, 1, 0, 5, {KP, KP, SV, SV, SV}, {1, 2, 1, 2, 3}},
    {2, 3, 2, 6, 1, 0, 5, {SP, SP, SP, KV, KV}, {1, 2, 3, 1, 2}},
    {2, 3, 3, 4, 1, 0, 6, {KV, KV, PP, SV, SV, SV}, {1, 2, 0, 1, 2, 3}},
    {2, 3, 4, 2, 0, 0, 4, {KP, KP, DV, DV}, {1, 2, 1, 2}},
    {2, 3, 5, 4, 0, 0, 5, {KV, KV, PP, DV, DV}, {1, 2, 0, 1, 2}},
    {2, 4, 1, 2, 1, 1, 6, {KP, KP, SV, SV, SV, SV}, {1, 2, 1, 2, 3, 4}},
    {2, 4, 2, 2, 0, 1, 5, {KP, KP, DV, DV, DV}, {1, 2, 1, 2, 3}},
    {2, 4, 3, 6, 1, 1, 6, {SP, SP, SP, SP, KV, KV}, {1, 2, 3, 4, 1, 2}},
    {2, 4, 4, 4, 1, 1, 7, {KV, KV, PP, SV, SV, SV, SV}, {1, 2, 0, 1, 2, 3, 4}},
    {2, 4, 5, 4, 0, 1, 6, {KV, KV, PP, DV, DV, DV}, {1, 2, 0, 1, 2, 3}},
};

}  // namespace

const SolarLayout* Solar_GetLayoutZeile(int i) {
  return i >= 0 && i < SOLAR_LAYOUT_ANZAHL ? &kLayouts[i] : nullptr;
}

// 20304 splits into 2, 3 and 4. The remainder drops digits above the sixth, so 1020304 gives the
// same parts; Solar_GetRelaisBedarf therefore tests the range itself.
void Solar_DecodeSystemId(int32_t id, int32_t* a, int32_t* b, int32_t* c) {
  if (a != nullptr) *a = id / 10000 % 100;
  if (b != nullptr) *b = id / 100 % 100;
  if (c != nullptr) *c = id % 100;
}

// Reverses Solar_DecodeSystemId only while b and c stay within 0..99: nothing is checked, and a c
// of 100 would carry into b.
int32_t Solar_EncodeSystemId(int32_t a, int32_t b, int32_t c) { return a * 10000 + b * 100 + c; }

const SolarLayout* Solar_FindLayout(int32_t a, int32_t b, int32_t c) {
  const SolarLayout* found = nullptr;
  for (const SolarLayout& row : kLayouts)
    if (row.a == a && row.b == b && row.c == c) found = &row;
  return found;
}

const SolarLayout* Solar_FindLayoutWildcard(int32_t a, int32_t b, int32_t c) {
  const SolarLayout* best = nullptr;
  const int32_t want[3] = {a, b, c};
  for (const SolarLayout& row : kLayouts) {
    const int32_t have[3] = {row.a, row.b, row.c};
    const int32_t top[3] = {best ? best->a : 0, best ? best->b : 0, best ? best->c : 0};
    bool pass = true;
    // With several open parts a row must be at least as large as the best so far in each of them.
    // For (1, -1, -1), 1-3-1 does not replace 1-2-3 because its variant is smaller; 1-3-3 does,
    // and 1-4-3 wins in the end.
    for (int k = 0; k < 3 && pass; ++k) {
      if (want[k] >= 0 && want[k] != have[k]) pass = false;
      else if (want[k] < 0 && best != nullptr && top[k] > have[k]) pass = false;
    }
    if (pass) best = &row;
  }
  return best;
}

void Solar_GetLayoutSymbols(int32_t id, int32_t* d, int32_t* e) {
  int32_t a = 0, b = 0, c = 0;
  Solar_DecodeSystemId(id, &a, &b, &c);
  const SolarLayout* row = Solar_FindLayout(a, b, c);
  // Two zeros do not prove that the row is missing: 0-0-1 has a row and gives 0 and 0 as well.
  if (d != nullptr) *d = row != nullptr ? row->d : 0;
  if (e != nullptr) *e = row != nullptr ? row->e : 0;
}

int32_t Solar_GetLastVariant(int32_t id, int32_t* c) {
  int32_t a = 0, b = 0;
  Solar_DecodeSystemId(id, &a, &b, nullptr);
  // 20301 matches 2-3-1, 2-3-2, 2-3-4 and 2-3-5, so the result is 20305.
  const SolarLayout* row = Solar_FindLayoutWildcard(a, b, -1);
  const int32_t cmax = row != nullptr ? row->c : 0;
  if (c != nullptr) *c = cmax;
  return Solar_EncodeSystemId(a, b, cmax);
}

const SolarFall* Solar_FindFall(int32_t a, int32_t b, int32_t c) {
  const int32_t fallA = a == 3 ? 2 : a;
  for (const SolarFall& f : kFaelle)
    if (f.a == fallA && f.b == b && f.c == c) return &f;
  return nullptr;
}

int32_t Solar_GetRelaisBedarf(int32_t id) {
  if (id < 0) return -1;
  int32_t a = 0, b = 0, c = 0;
  Solar_DecodeSystemId(id, &a, &b, &c);
  // The parts are two digits each: a number with more digits has no layout.
  if (id > 999999) return -1;
  const SolarFall* f = Solar_FindFall(a, b, c);
  if (f == nullptr) return -1;
  // 3-2-4 takes case 2-2-4 with 4 relays plus one for collector 3, which makes 5 and still fits;
  // 3-2-5 comes to 6 and is refused by Solar_IstSystemIdGueltig.
  return f->relaisAnzahl + (a == 3 ? 1 : 0);
}

bool Solar_IstSystemIdGueltig(int32_t id) {
  const int32_t bedarf = Solar_GetRelaisBedarf(id);
  // The lower bound keeps out the -1 of a number without a case; 0 is a real demand, that of
  // 0-0-1.
  return bedarf >= 0 && bedarf <= SOLAR_REGLER_RELAIS;
}

const Solar_RelaisRecord* Solar_GetRelais(int32_t n) {
  return n >= 1 && n <= SOLAR_RELAIS_ANZAHL ? Solar_Relais_DescriptorOf(n) : nullptr;
}

const Solar_KolRecord* Solar_GetKollektor(int32_t n) { return n >= 1 && n <= 3 ? Solar_Kol_DescriptorOf(n) : nullptr; }

const Solar_SpRecord* Solar_GetSpeicher(int32_t n) { return n >= 1 && n <= 5 ? Solar_Sp_DescriptorOf(n) : nullptr; }

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The part of the stored number, or of 1-1-1 when it cannot be built.
int32_t GespeicherterTeil(int teil) {
  int32_t id = Values_GetById(ValueId_Solar_SystemId);
  // The whole number is replaced, not just one part: a stored 20303 needs 6 relays, so the counts
  // become 1 and 1 instead of 2 and 3.
  if (!Solar_IstSystemIdGueltig(id)) id = SOLAR_STANDARD_SYSTEMID;
  int32_t a = 0, b = 0;
  Solar_DecodeSystemId(id, &a, &b, nullptr);
  return teil == 0 ? a : b;
}

}  // namespace

int32_t Solar_GetKollektorAnzahl(const Umgebung* env) {
  if (env != nullptr && env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN] != 0)
    return Clamp(env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN], 1, 3);
  // The clamp matters for a stored 0-0-1, which passes the check with 0 collectors and is reported
  // as 1.
  return Clamp(GespeicherterTeil(0), 1, 3);
}

int32_t Solar_GetSpeicherAnzahl(const Umgebung* env) {
  if (env != nullptr && env->anwendungsBytes[SOLAR_UB_SPEICHER] != 0)
    return Clamp(env->anwendungsBytes[SOLAR_UB_SPEICHER], 1, 5);
  return Clamp(GespeicherterTeil(1), 1, 5);
}
