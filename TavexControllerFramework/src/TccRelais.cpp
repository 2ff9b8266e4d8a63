/*
 * Defines, reads and writes relays and signal outputs through one set of templates, which the
 * public functions instantiate with a traits type for each kind. A channel must be defined before
 * it can be read or written; its mode then decides whether the answer comes from the stored
 * settings or from the application's callbacks. Blocks usually address a channel by a function
 * number, which is resolved to the channel through the kind's function table. Settings and tables
 * live in the environment, and each function entry remembers the block object that was being
 * updated when it was made.
 */
#include "TccRelais.h"

#include "TccUmgebung.h"
#include "Tvm_Fatal.h"

namespace {

// Relays and signal outputs are channels of the same kind: a section with
// type, shared flag, minimum and mode per channel and a table of channel
// functions. They differ in count, in the width of their values, in the modes
// that force them and in the application's callbacks that drive them.
struct RelaisArt {
  using Bereich = TccRelaisBereich;
  using Wert = uint8_t;  // what reading yields
  using Soll = int8_t;   // what writing takes
  static constexpr int max = TCC_MAX_RELAIS;
  // Upper end of the range of modes in which Schreibe refuses to write; for relays it includes the
  // relay-only mode.
  static constexpr uint8_t letzteErzwungeneBetriebsart = TCC_BETRIEBSART_EIN_RELAIS;
  // Pointers to members of the callback table, so the templates can pick the right callback for a
  // kind at compile time and still test it for null at run time.
  static constexpr auto lese = &UmgebungsFunktionen::leseRelais;
  static constexpr auto schreibe = &UmgebungsFunktionen::schreibeRelais;
  static constexpr const char* kFunktionDefinieren = "Tcc_DefiniereRelaisFunktion";
  // Selects this kind's section of the environment; the const overload serves the queries.
  static Bereich& Von(Umgebung* env) { return env->relais; }
  static const Bereich& Von(const Umgebung* env) { return env->relais; }
};

struct AusgangsArt {
  using Bereich = TccAusgangsBereich;
  using Wert = uint16_t;
  using Soll = int16_t;
  static constexpr int max = TCC_MAX_AUSGAENGE;
  // Outputs stop one mode earlier than relays: TCC_BETRIEBSART_EIN_RELAIS does not force them, so
  // reads and writes go on to the application.
  static constexpr uint8_t letzteErzwungeneBetriebsart = TCC_BETRIEBSART_EIN;
  static constexpr auto lese = &UmgebungsFunktionen::leseAusgang;
  static constexpr auto schreibe = &UmgebungsFunktionen::schreibeAusgang;
  static constexpr const char* kFunktionDefinieren = "Tcc_DefiniereAusgangsFunktion";
  static Bereich& Von(Umgebung* env) { return env->ausgaenge; }
  static const Bereich& Von(const Umgebung* env) { return env->ausgaenge; }
};

// Channels are numbered from 1, which leaves 0 free to mean "no channel" in the lookups.
template <class Art>
bool Gueltig(int kanal) {
  return kanal >= 1 && kanal <= Art::max;
}

// Position of a channel that must be valid.
template <class Art>
int Platz(int kanal) {
  TVM_ASSERT(Gueltig<Art>(kanal));
  return kanal - 1;
}

// Table position of the object being updated, or -1 when none is, because the stored value is
// 1-based.
int8_t Besitzer(const Umgebung* env) { return (int8_t)(env->bloecke.laufendesObjekt - 1); }

template <class Art>
bool KanalHatFunktion(const Umgebung* env, int kanal) {
  const typename Art::Bereich& b = Art::Von(env);
  for (uint32_t i = 0; i < b.funktionsAnzahl; ++i)
    if (b.funktionen[i].kanal == kanal) return true;
  return false;
}

// Scans in order of definition, so the oldest entry with this number decides. The answer 0 is no
// valid channel and tells callers that the function is unknown.
template <class Art>
int8_t KanalByFunktion(const Umgebung* env, uint16_t funktion) {
  const typename Art::Bereich& b = Art::Von(env);
  for (uint32_t i = 0; i < b.funktionsAnzahl; ++i)
    if (b.funktionen[i].funktion == funktion) return (int8_t)b.funktionen[i].kanal;
  return 0;
}

// Finds the n-th function of a channel, with n counted from 0 over that channel's entries alone.
// If the table holds channels 2, 5, 2, then channel 2 with n = 1 yields the third entry and n = 2
// answers 0. Either output pointer may be null.
template <class Art>
int NteFunktion(const Umgebung* env, int kanal, uint16_t* funktion, BlockKontext* besitzer, int32_t n) {
  const typename Art::Bereich& b = Art::Von(env);
  int32_t gefunden = 0;
  for (uint32_t i = 0; i < b.funktionsAnzahl; ++i) {
    if (b.funktionen[i].kanal != kanal) continue;
    if (gefunden++ == n) {
      if (funktion != nullptr) *funktion = b.funktionen[i].funktion;
      if (besitzer != nullptr) Tcc_GetBlockObjektKontextByPosition(env, b.funktionen[i].besitzer, besitzer);
      return 1;
    }
  }
  if (funktion != nullptr) *funktion = 0;
  // Clears the caller's context, as position -1 belongs to no object.
  if (besitzer != nullptr) Tcc_GetBlockObjektKontextByPosition(env, -1, besitzer);
  return 0;
}

template <class Art>
uint16_t NeueFunktion(Umgebung* env, int kanal, uint8_t id, uint8_t index) {
  // Keeps the low byte of every stored number nonzero, so the answer 0 can only mean a refusal.
  TVM_ASSERT(id != 0);
  typename Art::Bereich& b = Art::Von(env);
  // Channels and counts come from stored settings: a channel out of range or
  // a full function table is refused and reported, never fatal, so a bad
  // configuration cannot stop every start.
  if (!Gueltig<Art>(kanal)) {
    Tcc_MeldeFehler(env, Art::kFunktionDefinieren, "TavexControllerFramework/src/TccRelais.cpp", __LINE__,
                    "channel out of range", 0, kanal);
    return 0;
  }
  // The capacity is taken from the array itself, so the check fits the table of either kind.
  if (b.funktionsAnzahl >= (uint32_t)(sizeof b.funktionen / sizeof b.funktionen[0])) {
    Tcc_MeldeFehler(env, Art::kFunktionDefinieren, "TavexControllerFramework/src/TccRelais.cpp", __LINE__,
                    "function table full", 0, kanal);
    return 0;
  }
  // Id 7 with index 1 gives 1 * 256 + 7 = 263.
  const uint16_t funktion = Tcc_ErzeugeFunktion(id, index);
  TccKanalFunktion& f = b.funktionen[b.funktionsAnzahl++];
  f.kanal = (uint8_t)kanal;
  f.funktion = funktion;
  f.besitzer = Besitzer(env);
  return funktion;
}

void SetzeStatus(uint8_t* status, uint8_t wert) {
  if (status != nullptr) *status = wert;
}

// Defines a channel with its type, unshared, without minimum, in automatic mode.
template <class Art>
typename Art::Bereich& Definiere(Umgebung* env, int kanal, int8_t typ) {
  typename Art::Bereich& b = Art::Von(env);
  const int p = Platz<Art>(kanal);
  // Type 0 means undefined; defining a channel twice trips the assertion before the count or any
  // setting changes.
  TVM_ASSERT(b.typ[p] == 0);
  b.anzahl++;
  b.typ[p] = (uint8_t)typ;
  b.geteilt[p] = 0;
  b.minimum[p] = 0;
  b.betriebsart[p] = TCC_BETRIEBSART_AUTOMATIK;
  // Handing back the section lets the output variant add its option to the same channel.
  return b;
}

// A forced mode answers by itself; automatic mode asks the application.
template <class Art>
typename Art::Wert Lese(Umgebung* env, int8_t kanal, uint8_t* status) {
  if (!Gueltig<Art>(kanal)) {
    SetzeStatus(status, TCC_STATUS_UNGUELTIG);
    return 0;
  }
  const typename Art::Bereich& b = Art::Von(env);
  // Tested before the mode, so an undefined channel reports that status whatever its mode field
  // holds.
  if (b.typ[kanal - 1] == 0) {
    SetzeStatus(status, TCC_STATUS_NICHT_DEFINIERT);
    return 0;
  }
  switch (b.betriebsart[kanal - 1]) {
    case TCC_BETRIEBSART_AUS:
      SetzeStatus(status, TCC_STATUS_AUS_ERZWUNGEN);
      return 0;
    case TCC_BETRIEBSART_MINIMUM:
      SetzeStatus(status, TCC_STATUS_MINIMUM);
      // Reads back the configured minimum as the value, without asking the application.
      return b.minimum[kanal - 1];
    case TCC_BETRIEBSART_EIN:
      SetzeStatus(status, TCC_STATUS_EIN_ERZWUNGEN);
      return 100;
    case TCC_BETRIEBSART_EIN_RELAIS:
      // For outputs this mode leaves the switch and is handled like automatic; only relays answer
      // 100 here.
      if (Art::letzteErzwungeneBetriebsart < TCC_BETRIEBSART_EIN_RELAIS) break;
      SetzeStatus(status, TCC_STATUS_EIN_ERZWUNGEN_RELAIS);
      return 100;
    default:
      break;
  }
  if (env->funktionen == nullptr || env->funktionen->*Art::lese == nullptr) {
    SetzeStatus(status, TCC_STATUS_UNGUELTIG);
    return 0;
  }
  // Receives the status when the caller wants none, so the callback can write through its pointer.
  uint8_t ersatz = 0;
  return (env->funktionen->*Art::lese)(env, kanal, status != nullptr ? status : &ersatz);
}

// Performs a full read and drops the value, so in automatic mode each status query also calls the
// application's read callback.
template <class Art>
uint8_t Status(Umgebung* env, int8_t kanal) {
  uint8_t status = 0;
  Lese<Art>(env, kanal, &status);
  return status;
}

// A forced mode is returned as the status and nothing is written; otherwise
// values above zero are raised to the channel's minimum.
template <class Art>
uint8_t Schreibe(Umgebung* env, int8_t kanal, typename Art::Soll wert1, int32_t taktzeit1,
                 typename Art::Soll wert2, uint32_t taktzeit2) {
  using Soll = typename Art::Soll;
  if (!Gueltig<Art>(kanal)) return TCC_STATUS_UNGUELTIG;
  const typename Art::Bereich& b = Art::Von(env);
  if (b.typ[kanal - 1] == 0) return TCC_STATUS_NICHT_DEFINIERT;
  const uint8_t betriebsart = b.betriebsart[kanal - 1];
  // Checked before the callback, so a forced mode is reported even if the application supplies no
  // write function.
  if (betriebsart >= TCC_BETRIEBSART_AUS && betriebsart <= Art::letzteErzwungeneBetriebsart) return betriebsart;
  const int minimum = b.minimum[kanal - 1];
  // With a minimum of 20, a value of 5 becomes 20, while 0 stays 0 and 50 stays 50. Zero is exempt
  // so that a channel can still be switched off; negative values pass unchanged too.
  if (wert1 > 0 && wert1 < minimum) wert1 = (Soll)minimum;
  if (wert2 > 0 && wert2 < minimum) wert2 = (Soll)minimum;
  if (env->funktionen == nullptr || env->funktionen->*Art::schreibe == nullptr) return TCC_STATUS_UNGUELTIG;
  return (env->funktionen->*Art::schreibe)(env, kanal, wert1, taktzeit1, wert2, taktzeit2);
}

template <class Art>
uint8_t SchreibeByFunktion(Umgebung* env, uint16_t funktion, typename Art::Soll wert1, int32_t taktzeit1,
                           typename Art::Soll wert2, uint32_t taktzeit2) {
  // A number of 0, as returned by a refused definition, matches no entry, so writing with it
  // answers TCC_STATUS_UNGUELTIG and drives nothing.
  const int8_t kanal = KanalByFunktion<Art>(env, funktion);
  if (kanal == 0) return TCC_STATUS_UNGUELTIG;
  return Schreibe<Art>(env, kanal, wert1, taktzeit1, wert2, taktzeit2);
}

// Type 0 accepts any defined channel. With nurFreie set, a channel passes if it is shared or
// carries no function; a shared one therefore stays available however many functions use it.
template <class Art>
bool Vorhanden(const Umgebung* env, int8_t kanal, int8_t typ, uint8_t nurFreie) {
  if (!Gueltig<Art>(kanal)) return false;
  const typename Art::Bereich& b = Art::Von(env);
  if (b.typ[kanal - 1] == 0) return false;
  if (typ != 0 && b.typ[kanal - 1] != (uint8_t)typ) return false;
  return !nurFreie || b.geteilt[kanal - 1] != 0 || !KanalHatFunktion<Art>(env, kanal);
}

// Counts as Vorhanden asks channel by channel, with the channels that carry
// a function found in one pass over the function table.
template <class Art>
int Zaehle(const Umgebung* env, int8_t typ, uint8_t nurFreie) {
  const typename Art::Bereich& b = Art::Von(env);
  // Eight words of 32 bits cover all 256 values of the 8-bit channel number, so no entry can index
  // past the array.
  uint32_t mitFunktion[8] = {};  // bit k: channel k carries a function
  if (nurFreie) {
    for (uint32_t i = 0; i < b.funktionsAnzahl; ++i) {
      const uint8_t k = b.funktionen[i].kanal;
      // Channel 37 lands in word 1 (37 >> 5), bit 5 (37 & 31).
      mitFunktion[k >> 5] |= 1u << (k & 31);
    }
  }
  int anzahl = 0;
  for (int k = 1; k <= Art::max; ++k) {
    if (b.typ[k - 1] == 0) continue;
    if (typ != 0 && b.typ[k - 1] != (uint8_t)typ) continue;
    // The same test as in Vorhanden, with the bit replacing a table scan for each channel.
    if (!nurFreie || b.geteilt[k - 1] != 0 || (mitFunktion[k >> 5] & (1u << (k & 31))) == 0) ++anzahl;
  }
  return anzahl;
}

}  // namespace

// ---------------------------------------------------------------- relays

void Tcc_DefiniereRelais(Umgebung* env, int8_t relais, int8_t typ) {
  // The type range differs between the kinds, so it is checked here and not in Definiere, which
  // checks the channel number.
  TVM_ASSERT(typ >= 1 && typ <= 7);
  Definiere<RelaisArt>(env, relais, typ);
}

uint8_t Tcc_GetRelaisAnzahl(const Umgebung* env) { return env->relais.anzahl; }

// Answers 0 for an invalid number, the same as for an undefined relay, so callers may probe any
// number.
uint8_t Tcc_GetRelaisTyp(const Umgebung* env, int8_t relais) {
  return Gueltig<RelaisArt>(relais) ? env->relais.typ[relais - 1] : 0;
}

uint8_t Tcc_GetRelaisGeteilt(const Umgebung* env, int8_t relais) {
  return Gueltig<RelaisArt>(relais) ? env->relais.geteilt[relais - 1] : 0;
}

void Tcc_SetRelaisGeteilt(Umgebung* env, int8_t relais, uint8_t geteilt) {
  env->relais.geteilt[Platz<RelaisArt>(relais)] = geteilt;
}

// Unlike the type query, this asserts a valid channel; the other accessors built on Platz do the
// same.
uint8_t Tcc_GetRelaisMinimum(const Umgebung* env, int8_t relais) {
  return env->relais.minimum[Platz<RelaisArt>(relais)];
}

void Tcc_SetRelaisMinimum(Umgebung* env, int8_t relais, uint8_t prozent) {
  env->relais.minimum[Platz<RelaisArt>(relais)] = prozent;
}

uint8_t Tcc_GetRelaisBetriebsart(const Umgebung* env, int8_t relais) {
  return env->relais.betriebsart[Platz<RelaisArt>(relais)];
}

// Takes effect with the next read or write, which look the mode up each time; nothing is sent to
// the application here.
void Tcc_SetRelaisBetriebsart(Umgebung* env, int8_t relais, uint8_t betriebsart) {
  env->relais.betriebsart[Platz<RelaisArt>(relais)] = betriebsart;
}

uint8_t Tcc_LeseRelais(Umgebung* env, int8_t relais, uint8_t* status) {
  return Lese<RelaisArt>(env, relais, status);
}

uint8_t Tcc_GetRelaisStatus(Umgebung* env, int8_t relais) { return Status<RelaisArt>(env, relais); }

// Maps the status codes that count as active to 1. The status comes from a read, so a forced mode
// is judged by its own code and automatic mode by what the application reports.
uint8_t Tcc_IstRelaisAktiv(Umgebung* env, int8_t relais) {
  switch (Tcc_GetRelaisStatus(env, relais)) {
    case 3:
    case 4:
    case 5:
    case 10:
    case 11:
      return 1;
    default:
      return 0;
  }
}

uint8_t Tcc_SchreibeRelaisUndTaktzeiten(Umgebung* env, int8_t relais, int8_t wert1, int32_t taktzeit1,
                                        int8_t wert2, uint32_t taktzeit2) {
  return Schreibe<RelaisArt>(env, relais, wert1, taktzeit1, wert2, taktzeit2);
}

// Writes a single value: the first cycle time is 1, and the second value and its time are 0.
uint8_t Tcc_SchreibeRelais(Umgebung* env, int8_t relais, int8_t wert) {
  return Tcc_SchreibeRelaisUndTaktzeiten(env, relais, wert, 1, 0, 0);
}

// Both numbers must be in range before anything else happens. The copying itself is left to the
// application, which receives only the two relay numbers; type, mode and minimum are not consulted
// here.
uint8_t Tcc_KopiereRelais(Umgebung* env, int8_t relais, int8_t quellRelais) {
  if (!Gueltig<RelaisArt>(relais) || !Gueltig<RelaisArt>(quellRelais)) return TCC_STATUS_UNGUELTIG;
  // Copying a relay onto itself changes nothing, so its present status is returned and the copy
  // callback is not called.
  if (relais == quellRelais) return Tcc_GetRelaisStatus(env, relais);
  if (env->funktionen == nullptr || env->funktionen->kopiereRelais == nullptr) return TCC_STATUS_UNGUELTIG;
  return env->funktionen->kopiereRelais(env, relais, quellRelais);
}

// An invalid relay or an absent callback makes this a silent no-op, as there is no status to
// return.
void Tcc_SetzeRelaisZurueck(Umgebung* env, int8_t relais) {
  if (!Gueltig<RelaisArt>(relais)) return;
  if (env->funktionen != nullptr && env->funktionen->setzeRelaisZurueck != nullptr)
    env->funktionen->setzeRelaisZurueck(env, relais);
}

uint16_t Tcc_DefiniereRelaisFunktion(Umgebung* env, int8_t relais, uint8_t id, uint8_t index) {
  return NeueFunktion<RelaisArt>(env, relais, id, index);
}

int8_t Tcc_GetRelaisByFunktion(const Umgebung* env, uint16_t funktion) {
  return KanalByFunktion<RelaisArt>(env, funktion);
}

uint8_t Tcc_SchreibeRelaisUndTaktzeitenByFunktion(Umgebung* env, uint16_t funktion, int8_t wert1,
                                                  int32_t taktzeit1, int8_t wert2, uint32_t taktzeit2) {
  return SchreibeByFunktion<RelaisArt>(env, funktion, wert1, taktzeit1, wert2, taktzeit2);
}

uint8_t Tcc_SchreibeRelaisByFunktion(Umgebung* env, uint16_t funktion, int8_t wert) {
  return Tcc_SchreibeRelaisUndTaktzeitenByFunktion(env, funktion, wert, 1, 0, 0);
}

// Only the target is given by function; the source is a plain relay number, checked in
// Tcc_KopiereRelais.
uint8_t Tcc_KopiereRelaisByFunktion(Umgebung* env, uint16_t funktion, int8_t quellRelais) {
  const int8_t relais = Tcc_GetRelaisByFunktion(env, funktion);
  if (relais == 0) return TCC_STATUS_UNGUELTIG;
  return Tcc_KopiereRelais(env, relais, quellRelais);
}

// The owner is not asked for, so no block context is built.
int Tcc_GetRelaisFunktion(const Umgebung* env, uint8_t relais, uint16_t* funktion, int32_t n) {
  return NteFunktion<RelaisArt>(env, relais, funktion, nullptr, n);
}

int Tcc_GetRelaisFunktionUndBlock(const Umgebung* env, uint8_t relais, uint16_t* funktion,
                                  BlockKontext* besitzer, int32_t n) {
  return NteFunktion<RelaisArt>(env, relais, funktion, besitzer, n);
}

bool Tcc_IstRelaisVorhanden(const Umgebung* env, int8_t relais, int8_t typ, uint8_t nurFreie) {
  return Vorhanden<RelaisArt>(env, relais, typ, nurFreie);
}

int Tcc_ZaehleRelais(const Umgebung* env, int8_t typ, uint8_t nurFreie) {
  return Zaehle<RelaisArt>(env, typ, nurFreie);
}

// ---------------------------------------------------------------- signal outputs

void Tcc_DefiniereAusgang(Umgebung* env, int8_t ausgang, int8_t typ, uint8_t option) {
  // Signal outputs know a single type, whereas relays accept 1 to 7.
  TVM_ASSERT(typ == 1);
  // Definiere asserts the channel number before the option array is indexed with it.
  Definiere<AusgangsArt>(env, ausgang, typ).option[ausgang - 1] = option;
}

uint8_t Tcc_GetAusgangsAnzahl(const Umgebung* env) { return env->ausgaenge.anzahl; }

uint8_t Tcc_GetAusgangsTyp(const Umgebung* env, int8_t ausgang) {
  return Gueltig<AusgangsArt>(ausgang) ? env->ausgaenge.typ[ausgang - 1] : 0;
}

uint8_t Tcc_GetAusgangsOption(const Umgebung* env, int8_t ausgang) {
  return Gueltig<AusgangsArt>(ausgang) ? env->ausgaenge.option[ausgang - 1] : 0;
}

// Asserts a valid output, while the relay counterpart answers 0 for an invalid number.
uint8_t Tcc_GetAusgangGeteilt(const Umgebung* env, int8_t ausgang) {
  return env->ausgaenge.geteilt[Platz<AusgangsArt>(ausgang)];
}

void Tcc_SetAusgangGeteilt(Umgebung* env, int8_t ausgang, uint8_t geteilt) {
  env->ausgaenge.geteilt[Platz<AusgangsArt>(ausgang)] = geteilt;
}

uint16_t Tcc_GetAusgangMinimum(const Umgebung* env, int8_t ausgang) {
  return env->ausgaenge.minimum[Platz<AusgangsArt>(ausgang)];
}

// Stored as given; Schreibe applies it to values above zero at the next write in a mode that is
// not forced.
void Tcc_SetAusgangMinimum(Umgebung* env, int8_t ausgang, uint16_t minimum) {
  env->ausgaenge.minimum[Platz<AusgangsArt>(ausgang)] = minimum;
}

uint8_t Tcc_GetAusgangsBetriebsart(const Umgebung* env, int8_t ausgang) {
  return env->ausgaenge.betriebsart[Platz<AusgangsArt>(ausgang)];
}

void Tcc_SetAusgangBetriebsart(Umgebung* env, int8_t ausgang, uint8_t betriebsart) {
  env->ausgaenge.betriebsart[Platz<AusgangsArt>(ausgang)] = betriebsart;
}

uint16_t Tcc_LeseAusgang(Umgebung* env, int8_t ausgang, uint8_t* status) {
  return Lese<AusgangsArt>(env, ausgang, status);
}

uint8_t Tcc_GetAusgangStatus(Umgebung* env, int8_t ausgang) { return Status<AusgangsArt>(env, ausgang); }

// Accepts a smaller set than the relay version: codes 5 and 11 do not count as active for an
// output.
uint8_t Tcc_IstAusgangAktiv(Umgebung* env, int8_t ausgang) {
  const uint8_t status = Tcc_GetAusgangStatus(env, ausgang);
  return (status == 3 || status == 4 || status == 10) ? 1 : 0;
}

uint8_t Tcc_SchreibeAusgang(Umgebung* env, int8_t ausgang, int16_t wert1, int32_t taktzeit1, int16_t wert2,
                            uint32_t taktzeit2) {
  return Schreibe<AusgangsArt>(env, ausgang, wert1, taktzeit1, wert2, taktzeit2);
}

// Same fixed cycle times as the single-value relay write: 1 for the value, then 0 for 0.
uint8_t Tcc_SchreibeAusgangWert(Umgebung* env, int8_t ausgang, int16_t wert) {
  return Tcc_SchreibeAusgang(env, ausgang, wert, 1, 0, 0);
}

uint16_t Tcc_DefiniereAusgangsFunktion(Umgebung* env, int8_t ausgang, uint8_t id, uint8_t index) {
  return NeueFunktion<AusgangsArt>(env, ausgang, id, index);
}

int8_t Tcc_GetAusgangByFunktion(const Umgebung* env, uint16_t funktion) {
  return KanalByFunktion<AusgangsArt>(env, funktion);
}

// The number is resolved in the outputs' own table, so a relay function with an equal number is
// not found here.
uint8_t Tcc_SchreibeAusgangUndTaktzeitenByFunktion(Umgebung* env, uint16_t funktion, int16_t wert1,
                                                   int32_t taktzeit1, int16_t wert2, uint32_t taktzeit2) {
  return SchreibeByFunktion<AusgangsArt>(env, funktion, wert1, taktzeit1, wert2, taktzeit2);
}

uint8_t Tcc_SchreibeAusgangByFunktion(Umgebung* env, uint16_t funktion, int16_t wert) {
  return Tcc_SchreibeAusgangUndTaktzeitenByFunktion(env, funktion, wert, 1, 0, 0);
}

int Tcc_GetAusgangsFunktion(const Umgebung* env, uint8_t ausgang, uint16_t* funktion, int32_t n) {
  return NteFunktion<AusgangsArt>(env, ausgang, funktion, nullptr, n);
}

int Tcc_GetAusgangsFunktionUndBlock(const Umgebung* env, uint8_t ausgang, uint16_t* funktion,
                                    BlockKontext* besitzer, int32_t n) {
  return NteFunktion<AusgangsArt>(env, ausgang, funktion, besitzer, n);
}

bool Tcc_IstAusgangVorhanden(const Umgebung* env, int8_t ausgang, int8_t typ, uint8_t nurFreie) {
  return Vorhanden<AusgangsArt>(env, ausgang, typ, nurFreie);
}

// With nurFreie set, shared outputs are counted even when functions are bound to them.
int Tcc_ZaehleAusgaenge(const Umgebung* env, int8_t typ, uint8_t nurFreie) {
  return Zaehle<AusgangsArt>(env, typ, nurFreie);
}
