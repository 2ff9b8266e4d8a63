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

using RegelungWf::Aktiviert;
using RegelungWf::BindeSchalter;
using RegelungWf::Halte;
using RegelungWf::IstAktiviert;
using RegelungWf::Zaehle;

inline Solar_WfTeilA* Parameter(const BlockKontext* k) { return Solar_WfParameter(k->objekt); }
inline Solar_WfTeilRam* Live(const BlockKontext* k) { return Solar_WfLive(k->objekt); }

// All stores or collectors of a count (bit k-1).
inline uint8_t Alle(int anzahl) {
  return static_cast<uint8_t>((1u << (anzahl < 0 ? 0 : anzahl > 5 ? 5 : anzahl)) - 1u);
}

// The process of a class: frame defaults, load parameters, instance data,
// the algorithm (skipped without instance data), store results.
template <typename Rahmen, typename Daten, void (*Vorgaben)(const Umgebung*, Rahmen*),
          void (*Algorithmus)(Umgebung*, const BlockKontext*, Rahmen*, Daten*)>
int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  return RegelungWf::Verarbeite<RegelungWf::OhneDaten::Auslassen, Rahmen, Daten, Vorgaben, Algorithmus>(env, k);
}

}  // namespace solarwf
