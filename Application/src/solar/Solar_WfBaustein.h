#pragma once
// What the class units of the slot-based solar optional functions share: the
// slot's records by block context, the activation setting at the start of a
// parameter block, and the process every class runs (frame defaults, load,
// instance data, algorithm, store).
#include <cstdint>

#include "Tcc.h"
#include "Values_Model.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_WfSlots.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Wf.h"

namespace solarwf {

inline Solar_WfTeilA* Parameter(const BlockKontext* k) { return Solar_WfParameter(k->objekt); }
inline Solar_WfTeilRam* Live(const BlockKontext* k) { return Solar_WfLive(k->objekt); }

// The activation setting: the first two bytes of a parameter block.
template <typename TeilA>
AktiviertRecord* Aktiviert(TeilA* p) {
  return reinterpret_cast<AktiviertRecord*>(p);
}
template <typename TeilA>
bool IstAktiviert(const Umgebung* env, TeilA* p) {
  return p != nullptr && Regelung_GetAktiviertStatus(env, 1, Aktiviert(p)) == SCHALT_STATUS_EIN;
}
template <typename TeilA>
void BindeSchalter(Umgebung* env, TeilA* p) {
  if (p != nullptr) Regelung_BindAktiviertSchalter(env, 1, Aktiviert(p));
}

// Keeps the actuator record of a relay function bound while on, else releases it.
inline void Halte(Umgebung* env, bool ein, int8_t* nr, int16_t funktion) {
  if (funktion != 0)
    Aktor_BindOrRelease(env, ein ? 1 : 0, reinterpret_cast<uint8_t*>(nr), static_cast<uint16_t>(funktion));
}

// All stores or collectors of a count (bit k-1).
inline uint8_t Alle(int anzahl) {
  return static_cast<uint8_t>((1u << (anzahl < 0 ? 0 : anzahl > 5 ? 5 : anzahl)) - 1u);
}

// Adds the cycle time to a seconds timer without running over.
inline void Zaehle(uint16_t& timer, uint32_t dt) {
  const uint32_t t = timer + dt;
  timer = static_cast<uint16_t>(t > 0xFFFFu ? 0xFFFFu : t);
}
inline void Zaehle(uint32_t& timer, uint32_t dt) { timer = timer + dt < timer ? 0xFFFFFFFFu : timer + dt; }

// The process of a class: frame defaults, load parameters, instance data,
// the algorithm (skipped without instance data), store results.
template <typename Rahmen, typename Daten, void (*Vorgaben)(const Umgebung*, Rahmen*),
          void (*Algorithmus)(Umgebung*, const BlockKontext*, Rahmen*, Daten*)>
int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  return RegelungWf::Verarbeite<RegelungWf::OhneDaten::Auslassen, Rahmen, Daten, Vorgaben, Algorithmus>(env, k);
}

}  // namespace solarwf
