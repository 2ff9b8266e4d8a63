// Shared fixture of the framework tests (no tests of its own).
#include "TccTestUmgebung.h"

#include <cstring>

namespace tcctest {
namespace {

// The callbacks below append to it and take their return values from it. Rec() hands out this same
// object, so a test can set an answer before the call.
Aufrufe aufrufe;
Umgebung umgebung;
Zustandsblock zustandsblock;

// Formats one call as text, so that a test can compare a whole call with one string: input 2 with
// mask 1 gives "lese(2,1)". snprintf cuts anything beyond 159 characters and still ends the text
// with a zero.
std::string S(const char* format, auto... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

uint16_t LeseEingang(Umgebung*, int8_t eingang, uint16_t maske, uint8_t* status) {
  aufrufe.liste.push_back(S("lese(%d,%u)", eingang, maske));
  *status = aufrufe.eingangsStatus;
  return aufrufe.eingangsWert;
}
uint8_t SchreibeRelais(Umgebung*, int8_t relais, int8_t w1, int32_t t1, int8_t w2, uint32_t t2) {
  aufrufe.liste.push_back(S("relais(%d,%d,%d,%d,%u)", relais, w1, t1, w2, t2));
  return aufrufe.schreibStatus;
}
uint8_t LeseRelais(Umgebung*, int8_t relais, uint8_t* status) {
  aufrufe.liste.push_back(S("leseRelais(%d)", relais));
  *status = aufrufe.relaisStatus;
  return aufrufe.relaisWert;
}
uint8_t KopiereRelais(Umgebung*, int8_t relais, int8_t quelle) {
  aufrufe.liste.push_back(S("kopiere(%d,%d)", relais, quelle));
  return aufrufe.schreibStatus;
}
void ResetRelais(Umgebung*, int8_t relais) { aufrufe.liste.push_back(S("reset(%d)", relais)); }
uint8_t SchreibeAusgang(Umgebung*, int8_t ausgang, int16_t w1, int32_t t1, int16_t w2, uint32_t t2) {
  aufrufe.liste.push_back(S("ausgang(%d,%d,%d,%d,%u)", ausgang, w1, t1, w2, t2));
  return aufrufe.schreibStatus;
}
uint16_t LeseAusgang(Umgebung*, int8_t ausgang, uint8_t* status) {
  aufrufe.liste.push_back(S("leseAusgang(%d)", ausgang));
  *status = aufrufe.ausgangsStatus;
  return aufrufe.ausgangsWert;
}
void MeldeFehler(Umgebung*, const char* fn, const char* datei, int32_t zeile, const char* fehler, int32_t code,
                 int32_t wert) {
  aufrufe.meldungen.push_back(Meldung{fn, datei, zeile, fehler, code, wert});
}

// Initialised by position, so the order here must follow the members of UmgebungsFunktionen.
const UmgebungsFunktionen funktionen = {LeseEingang,     SchreibeRelais, LeseRelais,  KopiereRelais,
                                        ResetRelais,     SchreibeAusgang, LeseAusgang, MeldeFehler};

}  // namespace

Aufrufe& Rec() { return aufrufe; }
const UmgebungsFunktionen* Funktionen() { return &funktionen; }

void Fixture::SetUp() {
  // These objects outlive each test; a fresh Aufrufe drops the recorded calls and preset answers
  // left by the previous one.
  aufrufe = Aufrufe{};
  std::memset(&zustandsblock, 0, sizeof zustandsblock);
  env = &umgebung;
  zustand = &zustandsblock;
  env->funktionen = nullptr;
  env->benutzerDaten = nullptr;
  // The 0 makes this call drop the callback table and the user data, so both have to be set after
  // it.
  Tcc_InitialisiereUmgebung(env, 0);
  Tcc_SetUmgebungsFunktionen(env, &funktionen);
  Tcc_SetBenutzerDaten(env, zustand);
}

}  // namespace tcctest
