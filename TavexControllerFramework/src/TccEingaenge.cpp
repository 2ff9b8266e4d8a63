/*
 * Keeps the table of measuring inputs and the list of functions bound to them, both held in the
 * environment. Inputs are defined first, because binding a function checks its mask against the
 * one stored for the input. A block then reads by function number: the number is looked up in the
 * list, which yields input and mask, and the application's read callback delivers the value. Each
 * binding also records the block object being updated at that moment, so later queries can name
 * its owner.
 */
#include "TccEingaenge.h"

#include "TccUmgebung.h"
#include "Tvm_Fatal.h"

namespace {

bool GueltigerEingang(int eingang) { return eingang >= 1 && eingang <= TCC_MAX_EINGAENGE; }

// The running object is kept 1-based with 0 for none, so subtracting 1 gives its table position,
// or -1 outside any object.
int8_t Besitzer(const Umgebung* env) { return (int8_t)(env->bloecke.laufendesObjekt - 1); }

bool EingangHatFunktion(const Umgebung* env, int eingang) {
  for (uint32_t i = 0; i < env->eingaenge.funktionsAnzahl; ++i)
    if (env->eingaenge.funktionen[i].eingang == eingang) return true;
  return false;
}

}  // namespace

// Type 0 marks an undefined input, so types start at 1 and a second definition of the same input
// trips the assertion before the count is raised.
void Tcc_DefiniereEingang(Umgebung* env, int8_t eingang, int8_t art, uint16_t maske) {
  TVM_ASSERT(GueltigerEingang(eingang));
  TVM_ASSERT(art >= 1 && art <= 7);
  TVM_ASSERT(env->eingaenge.art[eingang - 1] == 0);
  env->eingaenge.anzahl++;
  env->eingaenge.art[eingang - 1] = (uint8_t)art;
  env->eingaenge.maske[eingang - 1] = maske;
}

uint8_t Tcc_GetEingangsAnzahl(const Umgebung* env) { return env->eingaenge.anzahl; }

uint8_t Tcc_GetEingangsArt(const Umgebung* env, int8_t eingang) {
  return GueltigerEingang(eingang) ? env->eingaenge.art[eingang - 1] : 0;
}

uint16_t Tcc_GetEingangsMaske(const Umgebung* env, int8_t eingang) {
  return GueltigerEingang(eingang) ? env->eingaenge.maske[eingang - 1] : 0;
}

// The callback is asked only if the requested mask shares at least one bit with the input's own
// mask. Otherwise the answer is TCC_EINGANG_KEIN_WERT, with the matching status.
uint16_t Tcc_LeseEingang(Umgebung* env, int8_t eingang, uint16_t maske, uint8_t* status) {
  if (GueltigerEingang(eingang) && (env->eingaenge.maske[eingang - 1] & maske) != 0 &&
      env->funktionen != nullptr && env->funktionen->leseEingang != nullptr) {
    // Stands in when the caller passes no status, so the callback gets a valid pointer either way.
    uint8_t ersatz = 0;
    return env->funktionen->leseEingang(env, eingang, maske, status != nullptr ? status : &ersatz);
  }
  if (status != nullptr) *status = TCC_STATUS_KEIN_WERT;
  return TCC_EINGANG_KEIN_WERT;
}

// Appends a binding and returns its number, for example id 5 and index 2 give 0x0205. Since id 0
// is refused, no stored number is 0. Entries are not compared with earlier ones; a lookup by
// number finds the oldest.
uint16_t Tcc_DefiniereEingangsFunktion(Umgebung* env, int8_t eingang, uint16_t maske, uint8_t id,
                                       uint8_t index) {
  TVM_ASSERT(GueltigerEingang(eingang));
  TVM_ASSERT((env->eingaenge.maske[eingang - 1] & maske) != 0);
  TVM_ASSERT(id != 0);
  TVM_ASSERT(env->eingaenge.funktionsAnzahl < (uint32_t)TCC_MAX_EINGANGSFUNKTIONEN);
  const uint16_t funktion = Tcc_ErzeugeEingangsFunktion(id, index);
  TccEingangsFunktion& f = env->eingaenge.funktionen[env->eingaenge.funktionsAnzahl++];
  f.eingang = (uint8_t)eingang;
  f.maske = maske;
  f.funktion = funktion;
  f.besitzer = Besitzer(env);
  return funktion;
}

int Tcc_GetEingangByFunktion(const Umgebung* env, uint16_t funktion, uint8_t* eingang, uint16_t* maske) {
  for (uint32_t i = 0; i < env->eingaenge.funktionsAnzahl; ++i) {
    const TccEingangsFunktion& f = env->eingaenge.funktionen[i];
    if (f.funktion == funktion) {
      if (eingang != nullptr) *eingang = f.eingang;
      if (maske != nullptr) *maske = f.maske;
      return 1;
    }
  }
  if (eingang != nullptr) *eingang = 0;
  if (maske != nullptr) *maske = 0;
  return 0;
}

// The lookup's answer needs no check: an unknown function leaves input 0, which Tcc_LeseEingang
// rejects as out of range and answers with the no-value pair.
uint16_t Tcc_LeseEingangByFunktion(Umgebung* env, uint16_t funktion, uint8_t* status) {
  uint8_t eingang = 0;
  uint16_t maske = 0;
  Tcc_GetEingangByFunktion(env, funktion, &eingang, &maske);
  return Tcc_LeseEingang(env, (int8_t)eingang, maske, status);
}

// Here n counts from 0 among this input's entries only. With entries for inputs 3, 7, 3, asking
// for input 3 and n = 1 yields the third entry. A caller can raise n until the answer is 0.
int Tcc_GetEingangsFunktion(const Umgebung* env, uint8_t eingang, uint16_t* funktion, uint16_t* maske,
                            int32_t n) {
  int32_t gefunden = 0;
  for (uint32_t i = 0; i < env->eingaenge.funktionsAnzahl; ++i) {
    const TccEingangsFunktion& f = env->eingaenge.funktionen[i];
    if (f.eingang != eingang) continue;
    if (gefunden++ == n) {
      if (funktion != nullptr) *funktion = f.funktion;
      if (maske != nullptr) *maske = f.maske;
      return 1;
    }
  }
  if (funktion != nullptr) *funktion = 0;
  if (maske != nullptr) *maske = 0;
  return 0;
}

int Tcc_GetEingangsFunktionUndBlock(const Umgebung* env, uint8_t eingang, uint16_t maskenFilter,
                                    uint16_t* funktion, BlockKontext* besitzer, int32_t n) {
  int32_t gefunden = 0;
  for (uint32_t i = 0; i < env->eingaenge.funktionsAnzahl; ++i) {
    const TccEingangsFunktion& f = env->eingaenge.funktionen[i];
    if (f.eingang != eingang) continue;
    // Filtered entries are skipped before counting, so n numbers only those that pass; a filter of
    // 0 lets every mask through.
    if (maskenFilter != 0 && (f.maske & maskenFilter) == 0) continue;
    if (gefunden++ == n) {
      if (funktion != nullptr) *funktion = f.funktion;
      if (besitzer != nullptr) Tcc_GetBlockObjektKontextByPosition(env, f.besitzer, besitzer);
      return 1;
    }
  }
  if (funktion != nullptr) *funktion = 0;
  // Position -1 is no object, so the caller receives a zeroed context rather than its old
  // contents.
  if (besitzer != nullptr) Tcc_GetBlockObjektKontextByPosition(env, -1, besitzer);
  return 0;
}

// A type or mask of 0 matches anything, but an undefined input never counts as present. With
// nurFreie set, one bound function is enough to exclude the input.
bool Tcc_IstEingangVorhanden(const Umgebung* env, int8_t eingang, int8_t art, uint16_t maske,
                             uint8_t nurFreie) {
  if (!GueltigerEingang(eingang)) return false;
  const uint8_t eigeneArt = env->eingaenge.art[eingang - 1];
  if (eigeneArt == 0) return false;
  if (art != 0 && eigeneArt != (uint8_t)art) return false;
  if (maske != 0 && (env->eingaenge.maske[eingang - 1] & maske) == 0) return false;
  return !nurFreie || !EingangHatFunktion(env, eingang);
}

int Tcc_ZaehleEingaenge(const Umgebung* env, int8_t art, uint16_t maske, uint8_t nurFreie) {
  int anzahl = 0;
  for (int e = 1; e <= TCC_MAX_EINGAENGE; ++e)
    if (Tcc_IstEingangVorhanden(env, (int8_t)e, art, maske, nurFreie)) ++anzahl;
  return anzahl;
}
