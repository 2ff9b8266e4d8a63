/*
 * Keeps the stored records that tie a function to a relay and a signal output. Suche and Nimm find
 * or take a record, the assign functions fill in its channels and set up their speed flags, and
 * Aktor_BindOrRelease confirms or clears the record an owner names. Taking or confirming a record
 * sets its live Alter to 0; Aktor_Age counts it up and releases records that were not refreshed in
 * time, so owners must refresh before the ageing step of a pass. Changes to stored fields are
 * written through the settings store or reported to it.
 */
#include "regelung/Aktor_Registry.h"

#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Tcc.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

constexpr uint32_t AKTOR_GESPEICHERT = sizeof(AktorTeilA);  // 4 bytes
constexpr uint32_t KANAL_EINSTELLUNGEN = 5;                 // speeds, mode, reserved, flags

// Notifications and restores cover the whole settings part of a channel from its first byte, so
// this length has to stay equal to the size of both structs.
static_assert(sizeof(RelaisTeilA) == KANAL_EINSTELLUNGEN);
static_assert(sizeof(AusgangTeilA) == KANAL_EINSTELLUNGEN);

AktorTeilA* Gespeichert(int n) { return Aktor_TeilA(Aktor_DescriptorOf(n)); }

// A record that can be handed out and linked.
AktorTeilA* Verknuepfbar(int n) { return n >= 1 && n <= AKTOR_VERKNUEPFBAR ? Gespeichert(n) : nullptr; }

// The record holds the function as a signed 16-bit number. Function 40000 stands there as -25536,
// so it is compared with a function only after this cast.
uint16_t FunktionVon(const AktorTeilA* a) { return (uint16_t)a->Funktion; }

void Melde(const void* adresse, uint32_t laenge) { Persistents_NotifyChanged(adresse, laenge, 0); }

void SetzeByte(int8_t* variable, int8_t wert) {
  Persistents_SetByte(reinterpret_cast<uint8_t*>(variable), (uint8_t)wert);
}

// Changes the byte in memory only; the callers report the whole settings part afterwards.
void SetzeOption(uint8_t* optionen, uint8_t bit, bool an) {
  *optionen = (uint8_t)(an ? (*optionen | bit) : (*optionen & ~bit));
}

// Whether a channel's speed-control flag takes its first set-up: with a new
// actuator, or when the start lost the flag though the actuator came back
// (the flag then stands at its default, not at what a first start gave it).
bool ErsteEinrichtung(bool neu, const uint8_t* optionen, uint8_t bit) {
  // Asked before neu is looked at, so that the call is also made for a new actuator. Written
  // directly into the condition after neu, it would be skipped by the short circuit.
  const bool verloren = Persistents_TakeLostValue(optionen, 1, bit) != 0;
  return neu || verloren;
}

// Declares the channels to the framework for the block being created or
// updated; a full function table leaves the channel undeclared rather than
// stopping the controller.
void DeklariereRelais(Umgebung* env, int relais, uint16_t funktion) {
  // Without an environment an assignment touches only the stored records, and there is nothing to
  // declare to.
  if (env == nullptr || relais < 1 || Relais_GetRecord(relais) == nullptr) return;
  if (env->relais.funktionsAnzahl >= (uint32_t)TCC_MAX_RELAISFUNKTIONEN) return;
  Tcc_DefiniereRelaisFunktion(env, (int8_t)relais, Tcc_GetIdByFunktion(funktion), Tcc_GetIndexByFunktion(funktion));
}

void DeklariereAusgang(Umgebung* env, int ausgang, uint16_t funktion) {
  if (env == nullptr || ausgang < 1 || Ausgang_GetRecord(ausgang) == nullptr) return;
  if (env->ausgaenge.funktionsAnzahl >= (uint32_t)TCC_MAX_AUSGANGSFUNKTIONEN) return;
  Tcc_DefiniereAusgangsFunktion(env, (int8_t)ausgang, Tcc_GetIdByFunktion(funktion),
                                Tcc_GetIndexByFunktion(funktion));
}

// The record of the function among 1..60, or a free one; with neither 0.
int Suche(uint16_t funktion, bool* neu) {
  int frei = 0;
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
    const AktorTeilA* a = Gespeichert(n);
    if (a == nullptr) continue;
    // The search goes on past a free record, because the function's own one may come later. With
    // record 2 free and the function in record 5 the result is 5 and neu is false; only when no
    // record holds the function is 2 returned with neu true. Stopping at the first gap would give
    // one function two records.
    if (FunktionVon(a) == funktion) {
      *neu = false;
      return n;
    }
    if (a->Funktion == 0 && frei == 0) frei = n;
  }
  *neu = true;
  return frei;
}

// Takes the record for the function (steps shared by every form of assignment).
AktorTeilA* Nimm(uint16_t funktion, int* nummer, bool* neu) {
  *nummer = 0;
  // Function 0 marks a free record, so Suche would take the first free one for a match.
  if (funktion == 0) return nullptr;
  const int n = Suche(funktion, neu);
  AktorTeilA* a = Gespeichert(n);
  if (a == nullptr) return nullptr;
  if (*neu) {
    a->Funktion = (int16_t)funktion;
    Melde(a, AKTOR_GESPEICHERT);
  }
  // Done for a record found again as well as for a new one, so every successful assignment also
  // counts as a refresh.
  Aktor_TeilRam(Aktor_DescriptorOf(n))->Alter = 0;
  *nummer = n;
  return a;
}

// The record ausser is left out, because during a release it still names the channel itself.
bool RelaisInGebrauch(int ausser, int relais) {
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
    const AktorTeilA* a = Gespeichert(n);
    if (n != ausser && a != nullptr && a->Funktion != 0 && a->RelaisNr == relais) return true;
  }
  return false;
}

bool AusgangInGebrauch(int ausser, int ausgang) {
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
    const AktorTeilA* a = Gespeichert(n);
    if (n != ausser && a != nullptr && a->Funktion != 0 && a->AusgangNr == ausgang) return true;
  }
  return false;
}

}  // namespace

int Aktor_GetCountMax() { return AKTOR_ANZAHL; }

const AktorRecord* Aktor_GetRecord(int n) { return Aktor_DescriptorOf(n); }

int Aktor_CountFree() {
  int frei = 0;
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
    const AktorTeilA* a = Gespeichert(n);
    if (a != nullptr && a->Funktion == 0) ++frei;
  }
  return frei;
}

int Aktor_FindByFunktion(uint16_t funktion) {
  if (funktion == 0) return 0;
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
    const AktorTeilA* a = Gespeichert(n);
    if (a != nullptr && FunktionVon(a) == funktion) return n;
  }
  return 0;
}

uint16_t Aktor_MakeFunktion(Umgebung*, uint8_t id, uint8_t index) { return Tcc_ErzeugeAktorFunktion(id, index); }

// The channel numbers are written at every call, the speed flags only at a first set-up, so a flag
// changed later survives repeated assignments. A number of 0 is stored too and takes that channel
// away from the record.
int Aktor_Assign(Umgebung* env, uint16_t funktion, int8_t relais, int8_t ausgang) {
  int n = 0;
  bool neu = false;
  AktorTeilA* a = Nimm(funktion, &n, &neu);
  if (a == nullptr) return 0;
  SetzeByte(&a->RelaisNr, relais);
  SetzeByte(&a->AusgangNr, ausgang);
  if (relais >= 1) {
    DeklariereRelais(env, relais, funktion);
    RelaisTeilA* r = Relais_TeilA(Relais_GetRecord(relais));
    if (r != nullptr && ErsteEinrichtung(neu, &r->Optionen, Relais_ODrehzahl_Bit)) {
      // With a signal output the speed goes there and the relay only switches. Relay 1 with output
      // 1 therefore gets its flag cleared, while relay 1 with output 0 gets it set if the relay
      // can control its speed.
      SetzeOption(&r->Optionen, Relais_ODrehzahl_Bit, ausgang == 0 && Relais_IsDrehzahlFaehig(relais) != 0);
      Melde(r, KANAL_EINSTELLUNGEN);
    }
  }
  if (ausgang >= 1) {
    DeklariereAusgang(env, ausgang, funktion);
    AusgangTeilA* o = Ausgang_TeilA(Ausgang_GetRecord(ausgang));
    if (o != nullptr && ErsteEinrichtung(neu, &o->Optionen, Ausgang_ODrehzahl_Bit)) {
      SetzeOption(&o->Optionen, Ausgang_ODrehzahl_Bit, true);
      Melde(o, KANAL_EINSTELLUNGEN);
    }
  }
  return n;
}

int Aktor_AssignRelais(Umgebung* env, uint16_t funktion, int8_t relais) {
  return Aktor_Assign(env, funktion, relais, 0);
}

// A signal output already in the record stays. The flag is set without asking whether the relay
// can control its speed; Relais_LadeAktorParameter makes that test when it reads the flag.
int Aktor_AssignRelaisPreset(Umgebung*, uint16_t funktion, int8_t relais) {
  int n = 0;
  bool neu = false;
  AktorTeilA* a = Nimm(funktion, &n, &neu);
  if (a == nullptr) return 0;
  SetzeByte(&a->RelaisNr, relais);
  RelaisTeilA* r = relais >= 1 ? Relais_TeilA(Relais_GetRecord(relais)) : nullptr;
  if (r != nullptr && ErsteEinrichtung(neu, &r->Optionen, Relais_ODrehzahl_Bit)) {
    SetzeOption(&r->Optionen, Relais_ODrehzahl_Bit, true);
    Melde(r, KANAL_EINSTELLUNGEN);
  }
  return n;
}

int Aktor_AssignFreeRelais(Umgebung* env, uint16_t funktion, uint8_t relaisTyp, uint8_t bevorzugt) {
  if (env != nullptr) {
    if (bevorzugt != 0 && Tcc_IstRelaisVorhanden(env, (int8_t)bevorzugt, (int8_t)relaisTyp, 1))
      return Aktor_AssignRelais(env, funktion, (int8_t)bevorzugt);
    // Relay 45 is never picked here.
    for (int relais = 1; relais <= 44; ++relais)
      if (Tcc_IstRelaisVorhanden(env, (int8_t)relais, (int8_t)relaisTyp, 1))
        return Aktor_AssignRelais(env, funktion, (int8_t)relais);
  }
  // Without a suitable relay, or without an environment to ask, the function still takes a record,
  // with both channel numbers 0.
  return Aktor_AssignRelais(env, funktion, 0);
}

uint16_t Aktor_BindOrRelease(Umgebung* env, uint32_t aktiv, uint8_t* aktorNrVar, uint16_t funktion) {
  if (aktorNrVar == nullptr) return 0;
  // The owner's byte is read as a signed number: 200 becomes -56, which Verknuepfbar rejects just
  // like 0 and numbers above 60.
  const int n = (int8_t)*aktorNrVar;
  AktorTeilA* a = Verknuepfbar(n);
  // The test for function 0 keeps a free record from matching an owner that has no function.
  const bool eigen = a != nullptr && funktion != 0 && FunktionVon(a) == funktion;
  if (eigen) {
    Aktor_TeilRam(Aktor_DescriptorOf(n))->Alter = 0;
    if (aktiv) {
      DeklariereRelais(env, a->RelaisNr, funktion);
      DeklariereAusgang(env, a->AusgangNr, funktion);
      return funktion;
    }
    // Cleared field by field and not through Aktor_Release, which could also put the channel
    // settings back to their defaults.
    a->Funktion = 0;
    a->RelaisNr = 0;
    a->AusgangNr = 0;
    Melde(a, AKTOR_GESPEICHERT);
  }
  // The owner's number no longer names a record of its own: it is dropped,
  // and a record that meanwhile belongs to another function stays with it.
  if (*aktorNrVar != 0) {
    *aktorNrVar = 0;
    Melde(aktorNrVar, 1);
  }
  // Tells whose the record was on entry, not whether it is still held: an owner that has just been
  // switched off gets its function back once more, and 0 at the next call, as its byte is then 0.
  return eigen ? funktion : 0;
}

void Aktor_Release(Umgebung*, int n) {
  AktorTeilA* a = Gespeichert(n);
  if (a == nullptr) return;
  a->Funktion = 0;
  // Each channel number is cleared only after it has been used for the restore. With records 4 and
  // 9 both on relay 2, releasing 4 finds record 9 and keeps the relay's settings; releasing 9
  // afterwards restores them.
  if (a->RelaisNr != 0) {
    RelaisTeilA* r = Relais_TeilA(Relais_GetRecord(a->RelaisNr));
    if (r != nullptr && !RelaisInGebrauch(n, a->RelaisNr)) Persistents_RestoreDefaults(r, KANAL_EINSTELLUNGEN, 1);
    a->RelaisNr = 0;
  }
  if (a->AusgangNr != 0) {
    AusgangTeilA* o = Ausgang_TeilA(Ausgang_GetRecord(a->AusgangNr));
    if (o != nullptr && !AusgangInGebrauch(n, a->AusgangNr)) Persistents_RestoreDefaults(o, KANAL_EINSTELLUNGEN, 1);
    a->AusgangNr = 0;
  }
  Melde(a, AKTOR_GESPEICHERT);
}

void Aktor_Age(Umgebung* env) {
  Aktor_VerwerfeUnverknuepfte();
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
    const AktorTeilA* a = Gespeichert(n);
    if (a == nullptr || a->Funktion == 0) continue;
    AktorTeilRam* live = Aktor_TeilRam(Aktor_DescriptorOf(n));
    // An update in a pass sets Alter to 0, and the ageing of the same pass leaves 1. Two passes
    // without a refresh raise it to 2 and 3; the third finds 3 and releases the record.
    if (live->Alter < AKTOR_MAX_ALTER)
      ++live->Alter;
    else
      Aktor_Release(env, n);
  }
}

void Aktor_VerwerfeUnverknuepfte() {
  for (int n = AKTOR_VERKNUEPFBAR + 1; n <= AKTOR_ANZAHL; ++n) {
    AktorTeilA* a = Gespeichert(n);
    // Records that are already empty are skipped, so that nothing is reported to the store on
    // every pass without a change.
    if (a == nullptr || (a->Funktion == 0 && a->RelaisNr == 0 && a->AusgangNr == 0)) continue;
    a->Funktion = 0;
    a->RelaisNr = 0;
    a->AusgangNr = 0;
    Aktor_TeilRam(Aktor_DescriptorOf(n))->Alter = 0;
    Melde(a, AKTOR_GESPEICHERT);
  }
}

int8_t Aktor_GetMinDrehzahl(int8_t n) {
  const AktorTeilA* a = Gespeichert(n);
  if (a == nullptr) return 100;
  // The signal output decides when the record names one. If that number has no channel record the
  // answer is 100, and the relay is not asked.
  if (a->AusgangNr != 0) {
    const AusgangTeilA* o = Ausgang_TeilA(Ausgang_GetRecord(a->AusgangNr));
    return o != nullptr ? o->MinDrehzahl : 100;
  }
  if (a->RelaisNr != 0) {
    const RelaisTeilA* r = Relais_TeilA(Relais_GetRecord(a->RelaisNr));
    return r != nullptr ? r->MinDrehzahl : 100;
  }
  return 100;
}

void Aktor_SetMinDrehzahl(int8_t n, uint8_t prozent) {
  const AktorTeilA* a = Gespeichert(n);
  if (a == nullptr) return;
  // Both channels of a record get the value, so that the getter, which
  // prefers the signal output, reads back what was set.
  if (RelaisTeilA* r = a->RelaisNr != 0 ? Relais_TeilA(Relais_GetRecord(a->RelaisNr)) : nullptr)
    SetzeByte(&r->MinDrehzahl, (int8_t)prozent);
  if (AusgangTeilA* o = a->AusgangNr != 0 ? Ausgang_TeilA(Ausgang_GetRecord(a->AusgangNr)) : nullptr)
    SetzeByte(&o->MinDrehzahl, (int8_t)prozent);
}

namespace {
// Lets a caller pass null for a result it does not need, as Aktor_GetHandbetriebUndWert does.
void Setze(uint32_t* ziel, uint32_t wert) {
  if (ziel != nullptr) *ziel = wert;
}
}  // namespace

int Aktor_GetZustand(int n, uint32_t* speedControlled, uint32_t* manualMode, uint32_t* value) {
  // Cleared before the first return, so that the results are defined even when the function
  // returns 0.
  Setze(speedControlled, 0);
  Setze(manualMode, 0);
  Setze(value, 0);
  const AktorTeilA* a = Gespeichert(n);
  if (a == nullptr) return 0;
  // The signal output comes first here too, and a relay in the same record is then not reported.
  if (a->AusgangNr != 0) {
    const AusgangRecord* record = Ausgang_GetRecord(a->AusgangNr);
    if (record == nullptr) return 0;
    Setze(speedControlled, (Ausgang_TeilA(record)->Optionen & Ausgang_ODrehzahl_Bit) != 0 ? 1 : 0);
    Setze(manualMode, (uint32_t)Ausgang_TeilA(record)->Handbetrieb);
    Setze(value, (uint32_t)Ausgang_TeilRam(record)->Wert);
    return 1;
  }
  if (a->RelaisNr != 0) {
    const RelaisRecord* record = Relais_GetRecord(a->RelaisNr);
    if (record == nullptr) return 0;
    Setze(speedControlled, (Relais_TeilA(record)->Optionen & Relais_ODrehzahl_Bit) != 0 ? 1 : 0);
    Setze(manualMode, (uint32_t)Relais_TeilA(record)->Handbetrieb);
    Setze(value, (uint32_t)Relais_TeilRam(record)->Wert);
    return 1;
  }
  return 0;
}

int Aktor_GetHandbetriebUndWert(int n, uint32_t* manualMode, uint32_t* value) {
  return Aktor_GetZustand(n, nullptr, manualMode, value);
}

// Changes the owner's variable and its record together, each only when it differs. They have to
// agree, because Aktor_BindOrRelease takes a record with another function as foreign and drops the
// owner's number.
void Aktor_SetFunktion(uint16_t* funktionVar, int8_t* aktorNrVar, uint16_t funktion) {
  if (funktionVar != nullptr && *funktionVar != funktion) {
    *funktionVar = funktion;
    Melde(funktionVar, 2);
  }
  if (aktorNrVar == nullptr) return;
  AktorTeilA* a = Verknuepfbar(*aktorNrVar);
  if (a != nullptr && FunktionVon(a) != funktion) {
    a->Funktion = (int16_t)funktion;
    Melde(a, 2);
  }
}
