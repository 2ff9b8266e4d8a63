/*
 * Sets up the environment, forwards errors to the application and does arithmetic on counters that
 * wrap at 1,000,000,000. The counter functions update the caller's variable in place and also
 * return a result.
 */
#include "TccUmgebung.h"

#include <cstring>

void Tcc_InitialisiereUmgebung(Umgebung* env, uint8_t behalten) {
  // Both pointers are saved before the memset wipes them. With behalten set they must already hold
  // valid values, so a first initialisation passes 0.
  const UmgebungsFunktionen* funktionen = env->funktionen;
  void* benutzerDaten = env->benutzerDaten;
  std::memset(env, 0, sizeof *env);
  if (behalten) {
    env->funktionen = funktionen;
    env->benutzerDaten = benutzerDaten;
  }
  env->zykluszeit = 1;
}

void Tcc_SetUmgebungsFunktionen(Umgebung* env, const UmgebungsFunktionen* funktionen) {
  env->funktionen = funktionen;
}

void Tcc_SetBenutzerDaten(Umgebung* env, void* benutzerDaten) { env->benutzerDaten = benutzerDaten; }

void* Tcc_GetBenutzerDaten(const Umgebung* env) { return env->benutzerDaten; }

bool Tcc_HatBenutzerDaten(const Umgebung* env) { return env->benutzerDaten != nullptr; }

void Tcc_MeldeFehler(Umgebung* env, const char* funktion, const char* datei, int32_t zeile, const char* fehler,
                     int32_t code, int32_t wert) {
  // Stored before the callback runs, so the code is kept even without a callback table, and the
  // callback can read it from env.
  env->letzterFehler = code;
  if (env->funktionen != nullptr && env->funktionen->meldeFehler != nullptr)
    env->funktionen->meldeFehler(env, funktion, datei, zeile, fehler, code, wert);
}

namespace {
constexpr int32_t MILLIARDE = 1000000000;
}

int32_t Tcc_BerechneZaehlerDifferenz(uint32_t* letzter, uint32_t jetzt) {
  // Adding one full turn keeps the difference positive across a wrap: from 999999990 to 5 gives
  // 15. Without a wrap the modulo removes it again: 100 to 250 gives 1000000150, then 150.
  const uint32_t d = jetzt - *letzter + (uint32_t)MILLIARDE;
  int32_t ergebnis = (int32_t)d % MILLIARDE;
  if (ergebnis < 0) ergebnis = 0;
  *letzter = jetzt;
  return ergebnis;
}

int32_t Tcc_AddiereMitUebertrag(uint32_t* zaehler, uint32_t summand, uint32_t* uebertrag) {
  int32_t summe = (int32_t)(*zaehler + summand);
  uint32_t uebertraege = 0;
  // 999999990 plus 25 becomes 15 with one carry. Carries are added to *uebertrag, so the caller
  // sets its starting value.
  while (summe > MILLIARDE - 1) {
    summe -= MILLIARDE;
    ++uebertraege;
  }
  if (summe < 0) summe = 0;
  *zaehler = (uint32_t)summe;
  if (uebertrag != nullptr) *uebertrag += uebertraege;
  return summe;
}

int32_t Tcc_AddiereZaehler(uint32_t* zaehler, uint32_t summand) {
  return Tcc_AddiereMitUebertrag(zaehler, summand, nullptr);
}

int32_t Tcc_AddiereBegrenzt(int32_t* wert, int32_t delta, int32_t minimum, int32_t maximum) {
  // Worked in 64 bits so that limits near the ends of the range cannot overflow.
  const int64_t w = *wert;
  int64_t ergebnis = w;
  // Only the limit in the direction of delta is checked, and a delta of 0 leaves even an
  // out-of-range value alone. With maximum 100, 95 plus 10 gives 100.
  if (delta >= 1)
    ergebnis = (w >= (int64_t)maximum - delta) ? maximum : w + delta;
  else if (delta < 0)
    ergebnis = (w <= (int64_t)minimum - delta) ? minimum : w + delta;
  *wert = (int32_t)ergebnis;
  return *wert;
}

int32_t Tcc_AddiereGesaettigt(int32_t* wert, int32_t delta) {
  return Tcc_AddiereBegrenzt(wert, delta, INT32_MIN, INT32_MAX);
}
