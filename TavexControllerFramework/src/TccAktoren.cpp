/*
 * Keeps a network of actuators joined by links and runs those whose inputs have changed. Requests
 * (priority, value, two cycle times) live in the links, not in the actuators: a store marks a link
 * pending, and Tcc_VerarbeiteAktoren then runs the receiver, whose control function reads the
 * winning request and stores its result in its own output links. Types must be registered before
 * actuators, and user data attached before both actuators and links. Tcc_InvalidiereAktoren ages
 * the table, so requests and declared links last only while they are repeated.
 */
#include "TccAktoren.h"

#include <cstring>

#include "TccUmgebung.h"

namespace {

// Lines named in the error reports of the actuator operations.
enum : int32_t {
  ZEILE_TYP_NR = 632,
  ZEILE_TYP_BESCHREIBUNG = 634,
  ZEILE_TYP_DOPPELT = 639,
  ZEILE_AKTOR_BENUTZERDATEN = 654,
  ZEILE_AKTOR_TYP = 658,
  ZEILE_AKTOR_ID = 662,
  ZEILE_AKTOR_VOLL = 666,
  ZEILE_AKTOR_DOPPELT = 674,
  ZEILE_BENUTZERDATEN_FUNKTION = 717,
  ZEILE_VERBINDE_BENUTZERDATEN = 742,
  ZEILE_VERBINDE_FUNKTION = 745,
  ZEILE_INVALIDIERE_BENUTZERDATEN = 756,
  ZEILE_SETZE_EINGANG_BENUTZERDATEN = 819,
  ZEILE_LESE_EINGANG_BENUTZERDATEN = 886,
  ZEILE_VERARBEITE_BENUTZERDATEN = 1154,
  ZEILE_EREIGNIS_BENUTZERDATEN = 1172,
};

#define MELDE(env, fn, line, name, value) TCC_MELDE(env, fn, TCC_QUELLE_AKTOREN, line, name, value)

// Depth 0 means not yet computed and -1 marks a free position. The upper limit is the largest
// value an int8_t holds, the type in which depths are kept.
constexpr int OFFEN = 0;
constexpr int8_t TIEFE_MAX = 127;

// The user data must begin with a TccBenutzerDatenKopf, since the pointer is cast without a check.
// The table returned is writable even when the environment is const.
AktorVerbindungsTabelle* Tabelle(const Umgebung* env) {
  if (env->benutzerDaten == nullptr) return nullptr;
  return &static_cast<TccBenutzerDatenKopf*>(env->benutzerDaten)->aktorVerbindungen;
}

// The link table, or null after reporting the missing user data as fn at line.
AktorVerbindungsTabelle* TabelleOderMelden(Umgebung* env, const char* fn, int32_t zeile) {
  AktorVerbindungsTabelle* t = Tabelle(env);
  if (t == nullptr) MELDE(env, fn, zeile, TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS, 0);
  return t;
}

// State 0 marks a free position. The pending and renewed marks share the same byte, so the state
// has to be masked out before it is compared.
int Zustand(const AktorVerbindung& v) { return v.flags & TCC_VERBINDUNG_ZUSTAND; }
bool InGebrauch(const AktorVerbindung& v) { return Zustand(v) != 0; }

TccAktor* FindeAktor(Umgebung* env, uint16_t funktion) {
  // Unused entries of the actuator array carry function 0, so a search for 0 would otherwise
  // return the first empty entry as if it were an actuator.
  if (funktion == 0) return nullptr;
  for (TccAktor& a : env->aktoren.aktoren)
    if (a.funktion == funktion) return &a;
  return nullptr;
}

const TccAktor* FindeAktor(const Umgebung* env, uint16_t funktion) {
  return FindeAktor(const_cast<Umgebung*>(env), funktion);
}

// Type numbers start at 1. The result is null for a number out of range and also for one that was
// never registered.
const AktorRegelungsFunktionen* TypVon(const Umgebung* env, const TccAktor& a) {
  if (a.typ < 1 || a.typ > TCC_MAX_AKTORTYPEN) return nullptr;
  return env->aktoren.typen[a.typ - 1];
}

// Adds or confirms a link; its position, or -1 when the table is full.
int Verbinde(AktorVerbindungsTabelle* t, uint16_t vonFunktion, uint8_t vonIndex, uint16_t zuFunktion,
             uint8_t zuIndex) {
  // The whole table is searched for the same link before a free position is taken. Ageing leaves
  // gaps, so stopping at the first gap could enter a link twice.
  for (int k = 0; k < TCC_MAX_AKTORVERBINDUNGEN; ++k) {
    AktorVerbindung& v = t->verbindungen[k];
    if (!InGebrauch(v) || v.vonFunktion != vonFunktion || v.vonIndex != vonIndex || v.zuFunktion != zuFunktion ||
        v.zuIndex != zuIndex)
      continue;
    // Repeating a link that is already confirmed changes nothing. One that ageing had lowered is
    // confirmed again and marked pending, so its receiver runs, while its stored request and its
    // place in the order stay.
    if (Zustand(v) != TCC_VERBINDUNG_BESTAETIGT)
      v.flags = (uint8_t)((v.flags & ~TCC_VERBINDUNG_ZUSTAND) | TCC_VERBINDUNG_BESTAETIGT | TCC_VERBINDUNG_ANSTEHEND);
    return k;
  }
  for (int k = 0; k < TCC_MAX_AKTORVERBINDUNGEN; ++k) {
    AktorVerbindung& v = t->verbindungen[k];
    if (InGebrauch(v)) continue;
    v = AktorVerbindung{};
    v.flags = TCC_VERBINDUNG_BESTAETIGT | TCC_VERBINDUNG_ANSTEHEND;
    v.vonFunktion = vonFunktion;
    v.vonIndex = vonIndex;
    v.zuFunktion = zuFunktion;
    v.zuIndex = zuIndex;
    // A new link can change the depth of others, so the order is computed afresh at the next
    // OrdneVerbindungen.
    t->reihenfolgeGueltig = 0;
    return k;
  }
  return -1;
}

// The marks are set even when the values are the same as before. Each store therefore makes the
// receiver due and carries the request through the next ageing.
void Speichere(AktorVerbindung& v, int8_t prioritaet, int32_t wert, int16_t taktzeit1, int16_t taktzeit2) {
  v.prioritaet = prioritaet;
  v.wert = wert;
  v.taktzeit1 = taktzeit1;
  v.taktzeit2 = taktzeit2;
  v.flags |= TCC_VERBINDUNG_ERNEUERT | TCC_VERBINDUNG_ANSTEHEND;
}

// Stores a request in every link in use that passt accepts.
template <typename Passt>
void SpeichereAlle(AktorVerbindungsTabelle* t, Passt passt, int8_t prioritaet, int32_t wert, int16_t taktzeit1,
                   int16_t taktzeit2) {
  // Several links can match, for example when one output feeds three actuators; each then holds
  // its own copy of the request.
  for (AktorVerbindung& v : t->verbindungen)
    if (InGebrauch(v) && passt(v)) Speichere(v, prioritaet, wert, taktzeit1, taktzeit2);
}

// Hands a link's request out, or zeros without one; every target may be null.
void GibAnfrageAus(const AktorVerbindung* v, uint8_t* prioritaet, int32_t* wert, uint16_t* taktzeit1,
                   uint16_t* taktzeit2) {
  if (prioritaet != nullptr) *prioritaet = v ? (uint8_t)v->prioritaet : 0;
  if (wert != nullptr) *wert = v ? v->wert : 0;
  if (taktzeit1 != nullptr) *taktzeit1 = v ? (uint16_t)v->taktzeit1 : 0;
  if (taktzeit2 != nullptr) *taktzeit2 = v ? (uint16_t)v->taktzeit2 : 0;
}

// Orders the links so that every sender runs after the links into it: depth
// of a link = 1 + the depths of the links into its sender; cycles are broken
// one link at a time. Depths saturate at 127 so that no sum wraps back to
// "open" and the loop always ends.
void OrdneVerbindungen(Umgebung* env, AktorVerbindungsTabelle* t) {
  // Example: A and B each have their initial link, of depth 1. The link A to B gets 1 + 1 = 2.
  // Into B lead depths 1 and 2, so a link B to C gets 3 + 1 = 4, and A takes its turn before B.
  if (t->reihenfolgeGueltig) return;
  int8_t* tiefe = env->aktoren.tiefe;
  int gesetzt = 0;
  for (int k = 0; k < TCC_MAX_AKTORVERBINDUNGEN; ++k) {
    const AktorVerbindung& v = t->verbindungen[k];
    // Links from function 0 have no sender to wait for and start at depth 1. Free positions count
    // as settled at once, otherwise the loop below could not reach its total.
    tiefe[k] = !InGebrauch(v) ? -1 : (v.vonFunktion == 0 ? 1 : OFFEN);
    if (tiefe[k] != OFFEN) ++gesetzt;
    t->reihenfolge[k] = (uint8_t)k;
  }
  int vorher = -1;
  while (gesetzt < TCC_MAX_AKTORVERBINDUNGEN) {
    // A full pass that settled nothing means that the links still open lie on a cycle or behind
    // one. The start value -1 keeps the first pass from being taken for such a case.
    const bool festgefahren = (vorher == gesetzt);
    vorher = gesetzt;
    for (int k = 0; k < TCC_MAX_AKTORVERBINDUNGEN; ++k) {
      if (tiefe[k] != OFFEN) continue;
      const uint16_t sender = t->verbindungen[k].vonFunktion;
      int summe = 0;
      bool offeneEingaenge = false;
      for (int j = 0; j < TCC_MAX_AKTORVERBINDUNGEN; ++j) {
        if (tiefe[j] < 0 || t->verbindungen[j].zuFunktion != sender) continue;
        if (tiefe[j] == OFFEN) {
          offeneEingaenge = true;
          // Counted only for a link that is forced below: an input still open weighs 1 there,
          // since it has no depth yet.
          summe += 1;
        } else {
          summe += tiefe[j];
        }
      }
      if (offeneEingaenge && !festgefahren) continue;
      tiefe[k] = (int8_t)(summe + 1 > TIEFE_MAX ? TIEFE_MAX : summe + 1);
      ++gesetzt;
      // One forced link may be enough to open the cycle, so the normal passes get another chance
      // to settle the rest from real depths.
      if (festgefahren && offeneEingaenge) break;
    }
  }
  // Insertion sort: depth ascending, free links last, equal depths by position.
  auto schluessel = [&](int k) { return tiefe[k] < 0 ? 1000 : (int)tiefe[k]; };
  // Free positions sort by the key 1000, which lies above the largest possible depth of 127. The
  // strict comparison below keeps links of equal depth in table order.
  for (int i = 1; i < TCC_MAX_AKTORVERBINDUNGEN; ++i) {
    const uint8_t k = t->reihenfolge[i];
    int j = i - 1;
    while (j >= 0 && schluessel(t->reihenfolge[j]) > schluessel(k)) {
      t->reihenfolge[j + 1] = t->reihenfolge[j];
      --j;
    }
    t->reihenfolge[j + 1] = k;
  }
  t->reihenfolgeGueltig = 1;
}

// Clears the pending bits of the links into funktion; true when any was set.
bool NimmAnstehende(AktorVerbindungsTabelle* t, uint16_t funktion) {
  // Callers use this before the control function runs. A request that arrives during the run sets
  // the mark again and is not lost. The loop goes on after the first hit because the marks of all
  // inputs have to be cleared.
  bool anstehend = false;
  for (AktorVerbindung& v : t->verbindungen) {
    if (!InGebrauch(v) || v.zuFunktion != funktion) continue;
    if (v.flags & TCC_VERBINDUNG_ANSTEHEND) anstehend = true;
    v.flags &= (uint8_t)~TCC_VERBINDUNG_ANSTEHEND;
  }
  return anstehend;
}

bool FuehreRegelungAus(Umgebung* env, const TccAktor& a) {
  const AktorRegelungsFunktionen* typ = TypVon(env, a);
  if (typ == nullptr || typ->regelung == nullptr) return false;
  // The control function gets the address of a local copy, valid only during the call, so it must
  // not keep the pointer.
  const uint16_t funktion = a.funktion;
  typ->regelung(env, &funktion);
  return true;
}

// The result counts the links visited, including the one at which the callback stopped the walk
// with a nonzero answer. Without a callback the matching links are just counted. The id handed
// over is a local and must be copied if it is needed later.
template <typename Passt>
int Iteriere(const Umgebung* env, Passt passt, AktorVerbindungsRueckruf rueckruf, void* rueckrufKontext) {
  const AktorVerbindungsTabelle* t = Tabelle(env);
  if (t == nullptr) return 0;
  int besucht = 0;
  for (const AktorVerbindung& v : t->verbindungen) {
    if (!InGebrauch(v) || !passt(v)) continue;
    ++besucht;
    const AktorVerbindungsId id{v.vonFunktion, v.vonIndex, v.zuFunktion, v.zuIndex};
    if (rueckruf != nullptr && rueckruf(&id, v.prioritaet, v.wert, v.taktzeit1, v.taktzeit2, rueckrufKontext) != 0)
      break;
  }
  return besucht;
}

}  // namespace

void Tcc_DefiniereAktorTyp(Umgebung* env, int8_t typ, const AktorRegelungsFunktionen* beschreibung) {
  const char* fn = "Tcc_DefiniereAktorTyp";
  if (typ < 1 || typ > TCC_MAX_AKTORTYPEN) {
    MELDE(env, fn, ZEILE_TYP_NR, TCC_FEHLER_UNGUELTIGERAKTORTYP, typ);
    return;
  }
  if (beschreibung == nullptr) {
    MELDE(env, fn, ZEILE_TYP_BESCHREIBUNG, TCC_FEHLER_UNGUELTIGERAKTORREGELUNGSFUNKTIONEN, 0);
    return;
  }
  // A registered type cannot be replaced; a second registration is reported and the first one
  // stays.
  if (env->aktoren.typen[typ - 1] != nullptr) {
    MELDE(env, fn, ZEILE_TYP_DOPPELT, TCC_FEHLER_UNGUELTIGERAKTORTYP, typ);
    return;
  }
  // Only the pointer is kept, so the description must live as long as the environment uses it.
  env->aktoren.typen[typ - 1] = beschreibung;
}

// Returns the new function number, or 0 after reporting a failure. All checks come before the
// entry is taken, so a refused definition leaves the actuator array unchanged. The parameter table
// is kept by pointer and must stay alive; the unnamed argument is not used.
uint16_t Tcc_DefiniereAktor(Umgebung* env, int8_t typ, uint32_t, uint8_t id, uint8_t index,
                            const AktorOperationen* parameter) {
  const char* fn = "Tcc_DefiniereAktor";
  AktorVerbindungsTabelle* t = TabelleOderMelden(env, fn, ZEILE_AKTOR_BENUTZERDATEN);
  if (t == nullptr) return 0;
  if (typ < 1 || typ > TCC_MAX_AKTORTYPEN || env->aktoren.typen[typ - 1] == nullptr) {
    MELDE(env, fn, ZEILE_AKTOR_TYP, TCC_FEHLER_UNGUELTIGERAKTORTYP, typ);
    return 0;
  }
  if (id == 0) {
    MELDE(env, fn, ZEILE_AKTOR_ID, TCC_FEHLER_UNGUELTIGERAKTORFUNKTIONSID, id);
    return 0;
  }
  if (env->aktoren.anzahl >= TCC_MAX_AKTOREN) {
    MELDE(env, fn, ZEILE_AKTOR_VOLL, TCC_FEHLER_UNGUELTIGERAKTORFUNKTIONSINDEX, env->aktoren.anzahl);
    return 0;
  }
  const uint16_t funktion = Tcc_ErzeugeAktorFunktion(id, index);
  if (FindeAktor(env, funktion) != nullptr) {
    MELDE(env, fn, ZEILE_AKTOR_DOPPELT, TCC_FEHLER_UNGUELTIGERAKTORFUNKTION, funktion);
    return 0;
  }
  TccAktor& a = env->aktoren.aktoren[env->aktoren.anzahl++];
  a.typ = typ;
  a.funktion = funktion;
  a.parameter = parameter;
  a.benutzerDaten = 0;
  a.zustand = TCC_AKTOR_GEAENDERT;
  // The initial link has no sender and gives input 1 a place where requests from outside can be
  // stored. As a new link it is pending, so the actuator runs at the next pass even without a
  // request.
  Verbinde(t, 0, 0, funktion, 1);
  return funktion;
}

void Tcc_SetBenutzerDatenByAktorFunktion(Umgebung* env, uint16_t funktion, uintptr_t daten) {
  TccAktor* a = FindeAktor(env, funktion);
  if (a == nullptr) {
    MELDE(env, "Tcc_SetBenutzerDatenByAktorFunktion", ZEILE_BENUTZERDATEN_FUNKTION,
          TCC_FEHLER_UNGUELTIGERAKTORFUNKTION, funktion);
    return;
  }
  a->benutzerDaten = daten;
}

uintptr_t Tcc_GetBenutzerDatenByAktorFunktion(const Umgebung* env, uint16_t funktion) {
  const TccAktor* a = FindeAktor(env, funktion);
  // The result 0 can mean an unknown function as well as data that were never set.
  return a == nullptr ? 0 : a->benutzerDaten;
}

// Returns the link's position or -1. The ends are not looked up, so a link may be declared before
// its receiver is defined.
int Tcc_VerbindeAktoren(Umgebung* env, uint16_t vonFunktion, int8_t vonIndex, uint16_t zuFunktion,
                        int8_t zuIndex) {
  const char* fn = "Tcc_VerbindeAktoren";
  AktorVerbindungsTabelle* t = TabelleOderMelden(env, fn, ZEILE_VERBINDE_BENUTZERDATEN);
  if (t == nullptr) return -1;
  // A link needs both ends: one to or from function 0 (an actuator whose
  // definition failed) would only hold a position of the table.
  if (vonFunktion == 0 || zuFunktion == 0) {
    MELDE(env, fn, ZEILE_VERBINDE_FUNKTION, TCC_FEHLER_UNGUELTIGERAKTORFUNKTION, 0);
    return -1;
  }
  return Verbinde(t, vonFunktion, (uint8_t)vonIndex, zuFunktion, (uint8_t)zuIndex);
}

void Tcc_InvalidiereAktoren(Umgebung* env) {
  AktorVerbindungsTabelle* t = TabelleOderMelden(env, "Tcc_InvalidiereAktoren", ZEILE_INVALIDIERE_BENUTZERDATEN);
  if (t == nullptr) return;
  for (AktorVerbindung& v : t->verbindungen) {
    // A stored request outlives one ageing and is cleared by the second: the first call only
    // removes the renewed mark, and without a new store in between the next call sets priority 0,
    // which the search for the winner skips.
    if (v.flags & TCC_VERBINDUNG_ERNEUERT) {
      v.flags &= (uint8_t)~TCC_VERBINDUNG_ERNEUERT;
    } else {
      v.prioritaet = 0;
      v.wert = 0;
      v.taktzeit1 = 0;
      v.taktzeit2 = 0;
    }
    if (!InGebrauch(v)) continue;
    TccAktor* empfaenger = FindeAktor(env, v.zuFunktion);
    // The initial link of a defined actuator stays. Every other link, and any
    // link whose ends are no longer defined, must be declared again between
    // two ageings or it goes.
    if (v.vonFunktion == 0 && v.vonIndex == 0 && empfaenger != nullptr) continue;
    // The same two steps apply to the link itself: declared, it is confirmed; one ageing lowers it
    // to valid, and the next removes it unless Verbinde has confirmed it again.
    if (Zustand(v) == TCC_VERBINDUNG_BESTAETIGT) {
      v.flags = (uint8_t)((v.flags & ~TCC_VERBINDUNG_ZUSTAND) | TCC_VERBINDUNG_GUELTIG);
    } else {
      // The order need not be computed again: the processing loop skips free positions, and the
      // remaining links keep their sequence.
      v = AktorVerbindung{};
      // The pending mark goes with the link, so the loss of an input is noted on the receiver
      // instead.
      if (empfaenger != nullptr) empfaenger->zustand |= TCC_AKTOR_GEAENDERT;
    }
  }
}

void Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(Umgebung* env, uint16_t zuFunktion, uint8_t zuIndex,
                                                     int8_t prioritaet, int32_t wert, int16_t taktzeit1,
                                                     int16_t taktzeit2) {
  AktorVerbindungsTabelle* t = TabelleOderMelden(env, "Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion",
                                                 ZEILE_SETZE_EINGANG_BENUTZERDATEN);
  if (t == nullptr || zuFunktion == 0) return;
  // Every link into this input is written, including those fed by other actuators, whose requests
  // are overwritten until they store again. Index 0 is no wildcard here, unlike in the reading
  // functions. Without a matching link the request is dropped.
  SpeichereAlle(
      t, [&](const AktorVerbindung& v) { return v.zuFunktion == zuFunktion && v.zuIndex == zuIndex; }, prioritaet,
      wert, taktzeit1, taktzeit2);
}

void Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(Umgebung* env, uint16_t zuFunktion, uint8_t zuIndex,
                                                     int8_t prioritaet, int32_t wert) {
  // Cycle times 1 and 0 stand for a request that names none.
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, zuFunktion, zuIndex, prioritaet, wert, 1, 0);
}

void Tcc_SetEingangsWertByAktorFunktion(Umgebung* env, uint16_t zuFunktion, uint8_t zuIndex, int32_t wert) {
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, zuFunktion, zuIndex, TCC_STANDARD_PRIORITAET, wert, 1, 0);
}

void Tcc_SetAusgangsWertUndTaktzeitenByAktorFunktion(Umgebung* env, uint16_t vonFunktion, uint8_t vonIndex,
                                                     int8_t prioritaet, int32_t wert, int16_t taktzeit1,
                                                     int16_t taktzeit2) {
  // Missing user data are passed over silently here, whereas the input setter reports them.
  AktorVerbindungsTabelle* t = Tabelle(env);
  if (t == nullptr || vonFunktion == 0) return;
  // The links written become pending, so receivers whose turn comes later in a running
  // Tcc_VerarbeiteAktoren act on the request in the same pass.
  SpeichereAlle(
      t, [&](const AktorVerbindung& v) { return v.vonFunktion == vonFunktion && v.vonIndex == vonIndex; },
      prioritaet, wert, taktzeit1, taktzeit2);
}

void Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(Umgebung* env, uint16_t vonFunktion, uint8_t vonIndex,
                                                     int8_t prioritaet, int32_t wert) {
  Tcc_SetAusgangsWertUndTaktzeitenByAktorFunktion(env, vonFunktion, vonIndex, prioritaet, wert, 1, 0);
}

void Tcc_SetWertUndTaktzeitenByVerbindung(Umgebung* env, const AktorVerbindungsId* verbindung,
                                          int8_t prioritaet, int32_t wert, int16_t taktzeit1,
                                          int16_t taktzeit2) {
  AktorVerbindungsTabelle* t = Tabelle(env);
  if (t == nullptr || verbindung == nullptr) return;
  // Verbinde enters no second link with the same four parts, so at most one link is written.
  SpeichereAlle(
      t,
      [&](const AktorVerbindung& v) {
        return v.vonFunktion == verbindung->vonFunktion && v.vonIndex == verbindung->vonIndex &&
               v.zuFunktion == verbindung->zuFunktion && v.zuIndex == verbindung->zuIndex;
      },
      prioritaet, wert, taktzeit1, taktzeit2);
}

// The winning request: the lowest nonzero priority number, ties to the larger value.
int Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(Umgebung* env, uint16_t funktion, int8_t eingang,
                                                    uint8_t* prioritaet, int32_t* wert, uint16_t* taktzeit1,
                                                    uint16_t* taktzeit2) {
  const AktorVerbindung* gewinner = nullptr;
  // Counts how often the leading request was replaced, not how many there are. Priorities 30, 20
  // and 25 in table order give 2, with 20 as the winner; 0 means that there was no request.
  int ersetzt = 0;
  AktorVerbindungsTabelle* t = TabelleOderMelden(env, "Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion",
                                                 ZEILE_LESE_EINGANG_BENUTZERDATEN);
  if (t != nullptr && funktion != 0) {
    for (const AktorVerbindung& v : t->verbindungen) {
      if (!InGebrauch(v) || v.zuFunktion != funktion) continue;
      // Input 0 stands for all inputs of the actuator.
      if (eingang != 0 && v.zuIndex != (uint8_t)eingang) continue;
      // Priority 0 means no request. Without this line it would win, as the lowest number does.
      if (v.prioritaet == 0) continue;
      if (gewinner == nullptr || v.prioritaet < gewinner->prioritaet ||
          (v.prioritaet == gewinner->prioritaet && v.wert > gewinner->wert)) {
        gewinner = &v;
        ++ersetzt;
      }
    }
  }
  GibAnfrageAus(gewinner, prioritaet, wert, taktzeit1, taktzeit2);
  return ersetzt;
}

int Tcc_GetEingangsWertByAktorFunktion(Umgebung* env, uint16_t funktion, int8_t eingang, uint8_t* prioritaet,
                                       int32_t* wert) {
  return Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(env, funktion, eingang, prioritaet, wert, nullptr,
                                                         nullptr);
}

int Tcc_GetAusgangsWertUndTaktzeitenByAktorFunktion(const Umgebung* env, uint16_t funktion, uint8_t ausgang,
                                                    uint8_t* prioritaet, int32_t* wert, uint16_t* taktzeit1,
                                                    uint16_t* taktzeit2) {
  // The first match is enough, because the output setters write the same request to every link of
  // an output. The result is 1 as soon as a link exists, even if it holds no request.
  const AktorVerbindung* gefunden = nullptr;
  const AktorVerbindungsTabelle* t = Tabelle(env);
  if (t != nullptr && funktion != 0) {
    for (const AktorVerbindung& v : t->verbindungen) {
      if (InGebrauch(v) && v.vonFunktion == funktion && (ausgang == 0 || v.vonIndex == ausgang)) {
        gefunden = &v;
        break;
      }
    }
  }
  GibAnfrageAus(gefunden, prioritaet, wert, taktzeit1, taktzeit2);
  return gefunden ? 1 : 0;
}

int Tcc_GetAusgangsWertByAktorFunktion(const Umgebung* env, uint16_t funktion, uint8_t ausgang,
                                       uint8_t* prioritaet, int32_t* wert) {
  return Tcc_GetAusgangsWertUndTaktzeitenByAktorFunktion(env, funktion, ausgang, prioritaet, wert, nullptr,
                                                         nullptr);
}

int Tcc_IteriereEingaengeByAktorFunktion(const Umgebung* env, uint16_t funktion, int8_t eingang,
                                         AktorVerbindungsRueckruf rueckruf, void* rueckrufKontext) {
  if (funktion == 0) return 0;
  return Iteriere(
      env,
      [&](const AktorVerbindung& v) {
        return v.zuFunktion == funktion && (eingang == 0 || v.zuIndex == (uint8_t)eingang);
      },
      rueckruf, rueckrufKontext);
}

int Tcc_IteriereAusgaengeByAktorFunktion(const Umgebung* env, uint16_t funktion, int8_t ausgang,
                                         AktorVerbindungsRueckruf rueckruf, void* rueckrufKontext) {
  // Function 0 would match the initial links of other actuators, which have no sender.
  if (funktion == 0) return 0;
  return Iteriere(
      env,
      [&](const AktorVerbindung& v) {
        return v.vonFunktion == funktion && (ausgang == 0 || v.vonIndex == (uint8_t)ausgang);
      },
      rueckruf, rueckrufKontext);
}

// Returns the number of control runs, in which one actuator can count more than once. Example: A
// feeds B, and B has no outputs. At the link A to B, A runs and makes that link pending; B sends
// nothing, so the loop at the end runs it, and the result is 2.
int Tcc_VerarbeiteAktoren(Umgebung* env) {
  AktorVerbindungsTabelle* t = TabelleOderMelden(env, "Tcc_VerarbeiteAktoren", ZEILE_VERARBEITE_BENUTZERDATEN);
  if (t == nullptr) return 0;
  OrdneVerbindungen(env, t);
  int laeufe = 0;
  for (int i = 0; i < TCC_MAX_AKTORVERBINDUNGEN; ++i) {
    const AktorVerbindung& v = t->verbindungen[t->reihenfolge[i]];
    if (!InGebrauch(v) || v.vonFunktion == 0) continue;
    // A link left from a function that is no longer defined has no sender to run.
    TccAktor* sender = FindeAktor(env, v.vonFunktion);
    if (sender == nullptr) continue;
    bool faellig = (sender->zustand & TCC_AKTOR_GEAENDERT) != 0;
    // Both marks are cleared before the run. An actuator with several output links comes up once
    // per link, but runs again only if something new has reached it since.
    sender->zustand &= (uint8_t)~TCC_AKTOR_GEAENDERT;
    if (NimmAnstehende(t, sender->funktion)) faellig = true;
    if (faellig && FuehreRegelungAus(env, *sender)) ++laeufe;
  }
  // Catches actuators without output links, which never come up as senders, and those that
  // received a request after their turn, as happens in a cycle. This is a single sweep: a request
  // for an actuator already passed stays pending until the next call.
  for (int a = 0; a < TCC_MAX_AKTOREN; ++a) {
    const TccAktor& aktor = env->aktoren.aktoren[a];
    if (aktor.funktion == 0) continue;
    if (NimmAnstehende(t, aktor.funktion) && FuehreRegelungAus(env, aktor)) ++laeufe;
  }
  return laeufe;
}

int Tcc_SendeAktorEreignis(Umgebung* env, int8_t ereignis) {
  AktorVerbindungsTabelle* t = TabelleOderMelden(env, "Tcc_SendeAktorEreignis", ZEILE_EREIGNIS_BENUTZERDATEN);
  if (t == nullptr) return 0;
  OrdneVerbindungen(env, t);
  int behandelt = 0;
  // Handlers are called in the order of definition, not in link order. Types without a handler are
  // skipped, and only nonzero answers are counted.
  for (int a = 0; a < TCC_MAX_AKTOREN; ++a) {
    const TccAktor& aktor = env->aktoren.aktoren[a];
    if (aktor.funktion == 0) continue;
    const AktorRegelungsFunktionen* typ = TypVon(env, aktor);
    if (typ == nullptr || typ->ereignis == nullptr) continue;
    const uint16_t funktion = aktor.funktion;
    if (typ->ereignis(env, &funktion, ereignis) != 0) ++behandelt;
  }
  return behandelt;
}

// The result is handed on to Tcc_RufeAktorAbschluss by the control function. It is 0 when the
// actuator has no preparation callback.
int32_t Tcc_RufeAktorVorbereitung(Umgebung* env, const uint16_t* funktion) {
  const TccAktor* a = FindeAktor(env, *funktion);
  if (a == nullptr || a->parameter == nullptr || a->parameter->vorbereitung == nullptr) return 0;
  return a->parameter->vorbereitung(env, funktion);
}

void Tcc_LeseAktorParameter(Umgebung* env, const uint16_t* funktion, AktorKanalParameter* record) {
  const TccAktor* a = FindeAktor(env, *funktion);
  // Without a callback the record stays as the caller filled it, so callers must preset their
  // defaults. The record may be null and is passed on as it is.
  if (a == nullptr || a->parameter == nullptr || a->parameter->parameter == nullptr) return;
  a->parameter->parameter(env, funktion, record);
}

// Called last in a control run, after the outputs have been stored, so the callback can see the
// finished result.
int32_t Tcc_RufeAktorAbschluss(Umgebung* env, const uint16_t* funktion, AktorKanalParameter* record,
                               int32_t vorbereitet) {
  const TccAktor* a = FindeAktor(env, *funktion);
  if (a == nullptr || a->parameter == nullptr || a->parameter->abschluss == nullptr) return 0;
  return a->parameter->abschluss(env, funktion, record, vorbereitet);
}
