/*
 * Hands out weekly time switches from a fixed table and works out from their windows whether one
 * is on and when it changes next. The table is built on first access and points at the stored
 * programs, so a switch's allocation is a bit in its own program. An owner allocates a number and
 * must then confirm it with Wsu_Keep between the calls of Wsu_Age, which erases a switch left
 * unconfirmed for too long. The queries change no program.
 */
#include "regelung/Wsu.h"

#include <cstdio>
#include <cstring>

#include "Persistents_Locks.h"
#include "Tcc.h"
#include "Values_Model.h"

namespace {

constexpr int kMinutenProTag = 1440;
constexpr uint8_t kUnbelegt = 255;

WsuEintrag pool[WSU_ANZAHL + 1];
bool poolBereit = false;

// Entry 0 stays empty so that Wsu_Get can answer a number out of range, such as the -1 of a failed
// allocation, with a valid pointer that Belegt rejects.
void BaueTabelle() {
  if (poolBereit) return;
  pool[0] = WsuEintrag{};
  for (int n = 1; n <= WSU_ANZAHL; ++n) {
    const WsuRecord* record = Wsu_DescriptorOf(n);
    const ValueId id = static_cast<ValueId>(Wsu_IdOf(n));
    // The week value's id lies 4 above the switch's own; an id of 0 stays 0 instead of becoming 4.
    pool[n] = WsuEintrag{Wsu_TeilA(record), Wsu_TeilRam(record), id, static_cast<ValueId>(id != 0 ? id + 4 : 0)};
  }
  poolBereit = true;
}

bool Belegt(const WsuEintrag* e) { return e->programm != nullptr && (e->programm->Zuteilung & Wsu_Belegt_Bit) != 0; }

// Clears the week program and writes it at once.
void Loesche(const WsuEintrag* e) {
  // Zeroing also clears the allocation bit, so erasing frees the switch. The program must not be
  // null: callers test Belegt first.
  std::memset(e->programm, 0, sizeof(WsuTeilA));
  Persistents_NotifyChanged(e->programm, sizeof(WsuTeilA), 0);
}

const uint8_t* Tag(const WsuTeilA* p, int wochentag) {
  const uint8_t* tage[7] = {p->Schaltuhr_Woche_TagMo_Daten, p->Schaltuhr_Woche_TagDi_Daten,
                            p->Schaltuhr_Woche_TagMi_Daten, p->Schaltuhr_Woche_TagDo_Daten,
                            p->Schaltuhr_Woche_TagFr_Daten, p->Schaltuhr_Woche_TagSa_Daten,
                            p->Schaltuhr_Woche_TagSo_Daten};
  return tage[wochentag];
}

// The six windows of a day in minutes; false for a window that is skipped
// (equal ends, unset ends, or a program without windows). {0, 0} is the whole day.
bool Fenster(const WsuTeilA* p, int wochentag, int i, int* start, int* ende) {
  if ((p->Programm & Wsu_Schaltuhr_Woche_Initialisiert_Bit) == 0) return false;
  const uint8_t* tag = Tag(p, wochentag);
  *start = tag[2 * i] == kUnbelegt ? -1 : tag[2 * i] * 15;
  *ende = tag[2 * i + 1] == kUnbelegt ? -1 : tag[2 * i + 1] * 15;
  // A window with an unset end is still being edited: it switches nothing.
  if (*start < 0 || *ende < 0) return false;
  // Without this step the comparison below would drop the whole-day window as one with equal ends.
  if (*start == 0 && *ende == 0) *ende = kMinutenProTag;
  return *start != *ende;
}

// 1 January 2001 was a Monday, so day 0 fits the order in Tag: 90000 s gives day 1 (Tuesday),
// minute 60.
int Wochentag(uint32_t zeit) { return static_cast<int>(zeit / 86400u % 7u); }
int Minute(uint32_t zeit) { return static_cast<int>(zeit % 86400u / 60u); }

// The 42 ids are 7 circuits with one value of their own and 5 thermostats each; they are looked up
// by name once and kept.
bool IstHeizkreisBesitzer(uint16_t owner) {
  static ValueId ids[42];
  static bool gesucht = false;
  if (!gesucht) {
    int i = 0;
    char name[96];
    for (int k = 1; k <= 7; ++k) {
      std::snprintf(name, sizeof name, "Heizung_Heizkreis%d_SchaltuhrNr", k);
      ids[i++] = Values_FindIdByName(name);
      for (int t = 1; t <= 5; ++t) {
        std::snprintf(name, sizeof name, "Heizung_Heizkreis%d_Raumthermostat%d_SchaltuhrNr", k, t);
        ids[i++] = Values_FindIdByName(name);
      }
    }
    gesucht = true;
  }
  // An owner of 0 must not match an entry of ids that is 0.
  if (owner == 0) return false;
  for (ValueId id : ids)
    if (id == owner) return true;
  return false;
}

}  // namespace

const WsuEintrag* Wsu_Get(int32_t n) {
  BaueTabelle();
  return n >= 1 && n <= WSU_ANZAHL ? &pool[n] : &pool[0];
}

ValueId Wsu_GetWocheValueId(int32_t n) { return Wsu_Get(n)->wocheId; }

int32_t Wsu_CountFree() {
  int32_t frei = 0;
  for (int n = 1; n <= WSU_ANZAHL; ++n)
    if (!Belegt(Wsu_Get(n))) ++frei;
  return frei;
}

int32_t Wsu_Allocate(uint16_t ownerValueId) {
  for (int n = 1; n <= WSU_ANZAHL; ++n) {
    const WsuEintrag* e = Wsu_Get(n);
    if (e->programm == nullptr || Belegt(e)) continue;
    WsuTeilA* p = e->programm;
    std::memset(p, 0, sizeof(WsuTeilA));
    p->Zuteilung |= Wsu_Belegt_Bit;
    if (IstHeizkreisBesitzer(ownerValueId)) {
      // Heating circuits start with 06:00 to 22:00 on every day.
      p->Programm |= Wsu_Schaltuhr_Woche_Initialisiert_Bit;
      for (int d = 0; d < 7; ++d) {
        uint8_t* tag = const_cast<uint8_t*>(Tag(p, d));
        // The other five windows must be unset, not zero: {0, 0} would switch on for the whole
        // day. The ends count quarter hours, so 24 * 15 = 360 is 06:00 and 88 * 15 = 1320 is
        // 22:00.
        std::memset(tag, kUnbelegt, 12);
        tag[0] = 24;
        tag[1] = 88;
      }
    }
    Persistents_NotifyChanged(p, sizeof(WsuTeilA), 0);
    // A count left by the previous owner would let Wsu_Age erase the new allocation early.
    if (e->live != nullptr) e->live->Ttl = 0;
    return n;
  }
  return -1;
}

void Wsu_Keep(Umgebung*, uint8_t*, int32_t n) {
  const WsuEintrag* e = Wsu_Get(n);
  if (Belegt(e) && e->live != nullptr) e->live->Ttl = 0;
}

void Wsu_Free(int32_t n) {
  const WsuEintrag* e = Wsu_Get(n);
  if (Belegt(e)) Loesche(e);
}

// Each pass adds one to the count that Wsu_Keep resets. From 0, ten passes bring it to 10 and the
// eleventh erases the program.
void Wsu_Age() {
  for (int n = 1; n <= WSU_ANZAHL; ++n) {
    const WsuEintrag* e = Wsu_Get(n);
    if (e->live == nullptr) continue;
    if (!Belegt(e)) {
      e->live->Ttl = 0;
    } else if (e->live->Ttl > 9) {
      Loesche(e);
    } else {
      ++e->live->Ttl;
    }
  }
}

int Wsu_GetSwitchState(const WsuTeilA* program, uint32_t time) {
  if (program == nullptr) return 0;
  const int t = Minute(time);
  const int d = Wochentag(time);
  bool fenster = false;
  for (int i = 0; i < 6; ++i) {
    int start, ende;
    if (!Fenster(program, d, i, &start, &ende)) continue;
    fenster = true;
    // A window whose end lies before its start wraps within the same weekday: 22:00 to 06:00 on
    // Monday is on at Monday 05:00 and 23:00, not on Tuesday morning.
    if (start < ende ? (t >= start && t < ende) : (t >= start || t < ende)) return 2;
  }
  return fenster ? 1 : 0;
}

int Wsu_NextSwitchTime(const WsuTeilA* program, uint32_t* time) {
  if (program == nullptr) return 0;
  const int t = Minute(*time);
  const int d = Wochentag(*time);
  int best = 8 * kMinutenProTag;
  int art = 0;
  // Day 7 is today's weekday again, for points already past today. With only Monday 06:00 to 22:00
  // set and Monday 23:00 now, basis is 10080 - 1380 = 8700 and the start lies 9060 minutes ahead.
  // The search ends after the first day that yields a point.
  for (int k = 0; k <= 7 && art == 0; ++k) {
    const int basis = kMinutenProTag * k - t;
    for (int i = 0; i < 6; ++i) {
      int start, ende;
      if (!Fenster(program, (d + k) % 7, i, &start, &ende)) continue;
      // A point at the current minute does not count, so a repeated call moves on to a later one.
      if (basis + start > 0 && basis + start < best) {
        best = basis + start;
        art = 2;
      }
      if (basis + ende > 0 && basis + ende < best) {
        best = basis + ende;
        art = 1;
      }
    }
  }
  if (art != 0) *time += static_cast<uint32_t>(best) * 60u;
  return art;
}

uint8_t Wsu_GetStatus(const Umgebung* env, uint8_t enabled, int32_t n) {
  const WsuEintrag* e = Wsu_Get(n);
  if (!enabled || !Belegt(e)) return 6;
  // A program without windows (state 0) reports 9 just like one that is off.
  return Wsu_GetSwitchState(e->programm, env->systemdatum) == 2 ? 10 : 9;
}

uint8_t Wsu_GetNextSwitch(const Umgebung* env, uint8_t enabled, int32_t n, uint32_t* time) {
  const WsuEintrag* e = Wsu_Get(n);
  (void)env;
  if (!enabled || !Belegt(e)) return 6;
  return Wsu_NextSwitchTime(e->programm, time) == 2 ? 10 : 9;
}
