#pragma once
// The slot engine of the optional-function families (system, heating and
// solar optional functions). A family keeps a fixed number of slots, each a
// value-model node (parameter record in settings block A, live record in RAM)
// and a class tag with an instance-data area, and registers its types as the
// classes of one block group. The engine holds what every family does the
// same way: the slot table, the reset and create steps of a slot, the
// instance data, the free-slot query, the registration of the classes and
// the stored slots, the sorted list of the menus and the process of a class.
//
// A family describes itself by a plain structure F of constants and small
// functions (its records, its sizes and value names, its constant table of
// types), derived from RegelungWf::Art (the record types and their accessors
// from the generated descriptors, and an empty Gelistet), and uses
// RegelungWf::Familie<F>:
//   using Knoten, TeilA, TeilRam         the generated record types
//   using Slot                            RegelungWfSlot<Knoten> or derived;
//                                         SlotZusatz(&slot) fills what it adds
//   GRUPPE, ANZAHL, KLASSEN, DATEN        block group, slots, classes, data bytes
//   NAMEN                                 value names of a slot (RegelungWfNamen)
//   NEUE_WF_NAME                          value id of the "new function" name of class 1
//   REGISTRIERUNG                         classes in the order of registration
//   PRIORITAETEN                          user priorities 0, 1, 2, ... in that order
//   NEU_BIT, Optionen(p)                  the "new function" bit and its byte
//   Beschreibung(n), A(knoten), Ram(knoten)
//   Einheit(klasse)                       the type's class unit (null parts: none)
//   MaxObjekte(env, klasse)
//   Verworfen(typ)                        a stored type whose slot is freed at start
//   Freigeben(env, p)                     actuators and timers a slot gives back on reset
//   Menus(kontext, &menus)                menus of a listed object; false: not listed
//   Gelistet(kontext, live, key, &lauf)   what the family adds per listed object
//   ListeFertig(lauf)                     what the family adds after the list
#include <cstdint>
#include <type_traits>

#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Tcc.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Schalten.h"

// The class descriptor and the user-function table of one type.
struct RegelungWfKlasse {
  const BlockKlassenBeschreibung* beschreibung;
  const BlockKlassenBenutzerFunktionen* funktionen;
};

// Names of a slot's values: printf patterns over the slot number; null where
// the family has no such value.
struct RegelungWfNamen {
  const char* sortName;
  const char* sortStatus;
  const char* sortMenuId;
  const char* sortStatusMenuId;
  const char* name;
};

// One slot: its value-model node, its instance data (a class tag and the
// type's data), the sorted-list entry of the same number and the id of its
// name value. Entry 0 is empty.
template <typename Knoten>
struct RegelungWfSlot {
  const Knoten* knoten;
  uint8_t* typTag;
  uint8_t* daten;
  ValueId sortName;
  ValueId sortStatus;  // 0 where the list shows no status
  ValueId sortMenuId;
  ValueId sortStatusMenuId;
  ValueId nameId;
};

// Settings and status menu of a listed object; 0xFFFF none.
struct RegelungWfMenus {
  uint16_t menu;
  uint16_t statusMenu;
};

namespace RegelungWf {

inline constexpr uint16_t KEIN_MENU = 0xFFFF;

// The menu of index i (1, 2, ...) of a type whose index 1 has the menu basis.
inline uint16_t MenuVon(uint16_t basis, int index) {
  return basis == KEIN_MENU ? KEIN_MENU : static_cast<uint16_t>(basis + index - 1);
}

// A walk over the sorted list: the next entry and what the family counts.
struct Lauf {
  int i;
  int zaehler;
};

// A slot's class tag, three spare bytes and the data area after it, aligned
// for the records the types keep there.
template <int Groesse>
struct Daten {
  uint8_t typTag;
  uint8_t reserviert[3];
  alignas(4) uint8_t daten[Groesse];
};

// What every family says alike: its record types, and how the generated
// descriptors give slot n's records and their parameter and live parts. A
// family derives from it and adds its own; one that adds to the sorted
// list's entries hides Gelistet with its own.
template <typename K, typename A_, typename R, typename S, auto BeschreibungVon, auto AVon, auto RamVon>
struct Art {
  using Knoten = K;
  using TeilA = A_;
  using TeilRam = R;
  using Slot = S;

  static const Knoten* Beschreibung(int n) { return BeschreibungVon(n); }
  static TeilA* A(const Knoten* k) { return AVon(k); }
  static TeilRam* Ram(const Knoten* k) { return RamVon(k); }
  static void Gelistet(const BlockKontext*, TeilRam*, uint16_t, Lauf*) {}
};

// The menus of a family whose types have a menu basis each: index 1 plus
// the slot.
template <auto MenuBasis, auto StatusMenuBasis>
bool MenusJeSlot(const BlockKontext* k, RegelungWfMenus* m) {
  *m = {MenuVon(MenuBasis(k->klasse), k->objekt), MenuVon(StatusMenuBasis(k->klasse), k->objekt)};
  return true;
}

template <typename F>
class Familie {
 public:
  using Knoten = typename F::Knoten;
  using TeilA = typename F::TeilA;
  using TeilRam = typename F::TeilRam;
  using Slot = typename F::Slot;  // a RegelungWfSlot<Knoten>, or one derived from it

  // Slot n; n outside 1..ANZAHL gives the empty entry 0.
  static const Slot* Get(int32_t n) {
    Baue();
    return n >= 1 && n <= F::ANZAHL ? &slots[n] : &slots[0];
  }
  static TeilA* Parameter(int32_t n) { return F::A(Get(n)->knoten); }
  static TeilRam* Live(int32_t n) { return F::Ram(Get(n)->knoten); }

  // Gives back the slot's actuators and timers and puts its records back to
  // the defaults; null for a slot without records. The slot's instance data
  // go too: a function deleted or created anew keeps nothing of the one
  // before it, not even of its own type (a lock, a timer, a phase).
  static const Knoten* Zuruecksetzen(Umgebung* env, const BlockKontext* kontext) {
    const Slot* s = Get(kontext->objekt);
    const Knoten* knoten = s->knoten;
    TeilA* p = F::A(knoten);
    TeilRam* live = F::Ram(knoten);
    if (p == nullptr || live == nullptr) return nullptr;
    F::Freigeben(env, p);
    Persistents_ResetRange(p, sizeof(TeilA), 0);
    *live = TeilRam{};
    if (s->typTag != nullptr) *s->typTag = 0;
    return knoten;
  }

  // The create step: the slot reset, then marked new with the class and
  // instance of the context, activated.
  static const Knoten* Anlegen(Umgebung* env, const BlockKontext* kontext) {
    const Knoten* knoten = Zuruecksetzen(env, kontext);
    TeilA* p = F::A(knoten);
    if (p == nullptr) return nullptr;
    p->Type = static_cast<int8_t>(kontext->klasse);
    p->Nr = static_cast<int8_t>(kontext->instanz);
    p->Aktiviert_Modus = 1;
    uint8_t* optionen = F::Optionen(p);
    *optionen = static_cast<uint8_t>(*optionen | F::NEU_BIT);
    Persistents_NotifyChanged(p, sizeof(TeilA), 0);
    return knoten;
  }

  static void Geloescht(Umgebung* env, const BlockKontext* kontext) { Zuruecksetzen(env, kontext); }

  // The slot's data area, cleared when another class takes it over; null
  // outside the slots or without user data.
  static void* InstanzDaten(Umgebung* env, const BlockKontext* kontext) {
    if (kontext->objekt < 1 || kontext->objekt > F::ANZAHL || !Tcc_HatBenutzerDaten(env)) return nullptr;
    const Slot* s = Get(kontext->objekt);
    return Regelung_WfDatenFuerKlasse(s->typTag, s->daten, F::DATEN, kontext->klasse);
  }

  // 1 when a slot's parameter record exists and holds no function.
  static int32_t HatFreien() {
    for (int n = 1; n <= F::ANZAHL; ++n) {
      const TeilA* p = Parameter(n);
      if (p != nullptr && p->Nr == 0) return 1;
    }
    return 0;
  }

  // Defines the group and its classes, then an object for each stored slot;
  // a new, not yet confirmed function is not processed.
  static void Registriere(Umgebung* env) {
    Tcc_DefiniereBlockGruppe(env, F::GRUPPE, F::KLASSEN, F::ANZAHL);
    int8_t prioritaet = 0;
    for (const uint8_t typ : F::REGISTRIERUNG) {
      const int8_t klasse = static_cast<int8_t>(typ);
      const RegelungWfKlasse einheit = F::Einheit(typ);
      Tcc_DefiniereBlockKlasse(env, F::GRUPPE, klasse, F::MaxObjekte(env, typ), einheit.beschreibung);
      Tcc_SetBlockKlassenBenutzerFunktionen(env, F::GRUPPE, klasse, einheit.funktionen);
      if constexpr (F::PRIORITAETEN) Tcc_SetBlockKlassenBenutzerPrioritaet(env, F::GRUPPE, klasse, prioritaet++);
    }
    for (int n = 1; n <= F::ANZAHL; ++n) {
      TeilA* p = Parameter(n);
      if (p == nullptr || p->Type == 0) continue;
      if (F::Verworfen(p->Type)) {
        // A stored type this controller no longer runs frees its slot whole,
        // so the slot counts as free again.
        Persistents_SetByte(reinterpret_cast<uint8_t*>(&p->Type), 0);
        Persistents_SetByte(reinterpret_cast<uint8_t*>(&p->Nr), 0);
        continue;
      }
      if (Tcc_DefiniereBlockObjekt(env, F::GRUPPE, p->Type, static_cast<int8_t>(n), p->Nr) == 0) continue;
      if ((*F::Optionen(p) & F::NEU_BIT) != 0)
        Tcc_SetBlockObjektFlags(env, F::GRUPPE, static_cast<int8_t>(n), TCC_BLOCKOBJEKT_NICHT_VERARBEITEN);
    }
    Tcc_AktualisiereBloecke(env, F::GRUPPE, 0, 1);
  }

  // The sorted list of the menus: the objects by priority, each with its key
  // and menus in its live record and in the list entry of its rank; the rest
  // of the list empty; the key of the next new function of each class.
  static Lauf Aktualisiere(Umgebung* env) {
    Lauf lauf{1, 0};
    Tcc_IteriereObjekteSortiertNachPrioritaet(env, F::GRUPPE, 0, 1, Eintrag, &lauf);
    for (int i = lauf.i; i <= F::ANZAHL; ++i) {
      const Slot* e = Get(i);
      Values_SetRawById(e->sortName, 0);
      if constexpr (F::NAMEN.sortStatus != nullptr) Values_SetRawById(e->sortStatus, 0);
      Values_SetRawById(e->sortMenuId, KEIN_MENU);
      Values_SetRawById(e->sortStatusMenuId, KEIN_MENU);
    }
    for (int klasse = 1; klasse <= F::KLASSEN; ++klasse) {
      if (F::Einheit(static_cast<uint8_t>(klasse)).beschreibung == nullptr) continue;
      Values_SetRawById(static_cast<ValueId>(F::NEUE_WF_NAME + klasse - 1),
                        Regelung_GetNeueWfKey(env, F::GRUPPE, static_cast<uint8_t>(klasse)));
    }
    return lauf;
  }

 private:
  static void Baue() {
    if (bereit) return;
    for (int n = 1; n <= F::ANZAHL; ++n) {
      Slot& s = slots[n];
      s.knoten = F::Beschreibung(n);
      s.typTag = &daten[n - 1].typTag;
      s.daten = daten[n - 1].daten;
      s.sortName = Values_FindInstanceId(F::NAMEN.sortName, n);
      if constexpr (F::NAMEN.sortStatus != nullptr) s.sortStatus = Values_FindInstanceId(F::NAMEN.sortStatus, n);
      s.sortMenuId = Values_FindInstanceId(F::NAMEN.sortMenuId, n);
      s.sortStatusMenuId = Values_FindInstanceId(F::NAMEN.sortStatusMenuId, n);
      s.nameId = Values_FindInstanceId(F::NAMEN.name, n);
      if constexpr (requires { F::SlotZusatz(&s); }) F::SlotZusatz(&s);
    }
    bereit = true;
  }

  static void Eintrag(const BlockKontext* kontext, void* rueckrufKontext) {
    Lauf* lauf = static_cast<Lauf*>(rueckrufKontext);
    RegelungWfMenus menus{};
    if (!F::Menus(kontext, &menus)) return;
    TeilRam* live = Live(kontext->objekt);
    if (live == nullptr || lauf->i > F::ANZAHL) return;
    const uint16_t key = static_cast<uint16_t>(
        Regelung_PackWfKey(static_cast<int8_t>(kontext->klasse), static_cast<int8_t>(kontext->benutzerNr)));
    live->Name = key;
    live->MenuId = menus.menu;
    live->StatusMenuId = menus.statusMenu;
    const Slot* eintrag = Get(lauf->i);
    Values_SetRawById(eintrag->sortName, key);
    if constexpr (F::NAMEN.sortStatus != nullptr) Values_SetRawById(eintrag->sortStatus, live->Status);
    Values_SetRawById(eintrag->sortMenuId, menus.menu);
    Values_SetRawById(eintrag->sortStatusMenuId, menus.statusMenu);
    F::Gelistet(kontext, live, key, lauf);
    ++lauf->i;
  }

  static inline Daten<F::DATEN> daten[F::ANZAHL];
  static inline Slot slots[F::ANZAHL + 1];
  static inline bool bereit;
};

// Helpers the type units of every family share; a family's type header
// takes them in with `using namespace RegelungWf::Typhilfen`.
inline namespace Typhilfen {

// The activation setting: the first two bytes of a parameter record.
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

inline bool Bit(uint8_t byte, uint8_t bit) { return (byte & bit) != 0; }

// Sets the flag on a switch-on result of the hysteresis, clears it on a
// switch-off, keeps it otherwise.
inline void Hysterese(uint8_t* flag, int32_t wert, int32_t ein, int32_t aus) {
  const int r = Regelung_Hysterese(wert, ein, aus);
  if (r == REGELUNG_HYSTERESE_EIN) *flag = 1;
  if (r == REGELUNG_HYSTERESE_AUS) *flag = 0;
}

// Adds the cycle time to a seconds timer without running over.
inline void Zaehle(uint32_t* timer, uint32_t dt) { *timer = *timer + dt < *timer ? UINT32_MAX : *timer + dt; }
inline void Zaehle(uint16_t* timer, uint32_t dt) {
  const uint32_t t = static_cast<uint32_t>(*timer) + dt;
  *timer = static_cast<uint16_t>(t > UINT16_MAX ? UINT16_MAX : t);
}
inline void Zaehle(uint32_t& timer, uint32_t dt) { Zaehle(&timer, dt); }
inline void Zaehle(uint16_t& timer, uint32_t dt) { Zaehle(&timer, dt); }

}  // namespace Typhilfen

// What a class does without instance data: run on zeroed data, or skip the
// algorithm (the results are stored either way).
enum class OhneDaten : uint8_t { Nullen, Auslassen };

// The process of a class: frame defaults (none for Vorgaben nullptr), load
// parameters, instance data, the algorithm, store results. The algorithm
// takes (env, rahmen, daten) or (env, kontext, rahmen, daten).
template <OhneDaten Art, typename Rahmen, typename D, auto Vorgaben, auto Algorithmus>
int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  Rahmen r{};
  if constexpr (!std::is_null_pointer_v<decltype(Vorgaben)>) Vorgaben(env, &r);
  Tcc_LadeParameter(env, k, &r);
  D* d = static_cast<D*>(Tcc_GetInstanzDaten(env, k));
  D ohne{};
  D* nutze = d != nullptr ? d : &ohne;
  if (Art == OhneDaten::Auslassen && d == nullptr) return Tcc_SpeichereErgebnisse(env, k, &r, d);
  if constexpr (std::is_invocable_v<decltype(Algorithmus), Umgebung*, const BlockKontext*, Rahmen*, D*>)
    Algorithmus(env, k, &r, nutze);
  else
    Algorithmus(env, &r, nutze);
  return Tcc_SpeichereErgebnisse(env, k, &r, d);
}

}  // namespace RegelungWf
