// The heat meters' carry-overs, installed by the value rules: a total in kWh
// or an impulse count entered becomes the meter's stored count. A meter that
// does not exist takes nothing: its stored counters stay as they are, so a
// meter created later starts from its own defaults.
#include <cstdint>
#include <cstring>

#include "Persistents_Locks.h"
#include "Values_Callbacks.h"
#include "wmz/Wmz.h"
#include "wmz/Wmz_Slots.h"

namespace {

// Every slot has its stored counters; a meter exists only while its settings
// name one of the two classes, which is when it is registered and counts.
bool Vorhanden(const WmzSlot* slot) {
  const WmzTeilA* p = Wmz_TeilA(slot->knoten);
  return slot->gespeichert != nullptr && p != nullptr &&
         (p->Type == WMZ_KLASSE_WMZ || p->Type == WMZ_KLASSE_IMPULSZAEHLER);
}

// Counts stay below 10^9; an entry outside 0..999,999,999 is brought inside.
int32_t CounterEntry(int32_t v) { return v < 0 ? 0 : v > 999999999 ? 999999999 : v; }

}  // namespace

void Wmz_WertUebertragen(int32_t n, int32_t kwh) {
  const WmzSlot* slot = Wmz_Get(n);
  if (!Vorhanden(slot)) return;
  kwh = CounterEntry(kwh);
  const uint32_t words[2] = {static_cast<uint32_t>(kwh % 1000000) * 1000u, static_cast<uint32_t>(kwh / 1000000)};
  std::memcpy(slot->gespeichert, words, sizeof words);
  if (slot->status != nullptr) *slot->status = static_cast<uint8_t>(*slot->status | 1u);
  Persistents_NotifyChanged(slot->gespeichert, WMZ_GESPEICHERT_GROESSE, 0);
}

void Wmz_ImpulszaehlerUebertragen(int32_t n, int32_t count) {
  const WmzSlot* slot = Wmz_Get(n);
  if (!Vorhanden(slot) || slot->impulsZaehler == nullptr) return;
  *slot->impulsZaehler = static_cast<uint32_t>(CounterEntry(count));
  if (slot->impulsStatus != nullptr) *slot->impulsStatus = static_cast<uint8_t>(*slot->impulsStatus | 1u);
  Persistents_NotifyChanged(slot->gespeichert, WMZ_GESPEICHERT_GROESSE, 0);
}

#define WMZ_CALLBACKS(n)                                                                       \
  void Wmz##n##_WertUebertrag_OnChange(ValueId, const ValueRecord*, int32_t, int32_t v) {      \
    Wmz_WertUebertragen(n, v);                                                                 \
  }                                                                                            \
  void Wmz##n##_Impulszaehler_Uebertrag_OnChange(ValueId, const ValueRecord*, int32_t, int32_t v) { \
    Wmz_ImpulszaehlerUebertragen(n, v);                                                        \
  }
WMZ_CALLBACKS(1)
WMZ_CALLBACKS(2)
WMZ_CALLBACKS(3)
WMZ_CALLBACKS(4)
WMZ_CALLBACKS(5)
WMZ_CALLBACKS(6)
WMZ_CALLBACKS(7)
#undef WMZ_CALLBACKS

