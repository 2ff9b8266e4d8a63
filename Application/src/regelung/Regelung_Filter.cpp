// Channel selection filters over the framework environment as the last I/O
// set-up left it: which inputs exist with which capabilities, and which relays
// and signal outputs may still be offered for a function.
#include "regelung/Regelung_Filter.h"

#include "TccEingaenge.h"
#include "TccRelais.h"

namespace {

constexpr int kEingaenge = 65;
constexpr int kRelais = 45;
constexpr uint8_t kAnforderung1 = 40;
constexpr uint8_t kAnforderung2 = 41;

bool IstAnforderungsRelais(int32_t relais) { return relais == kAnforderung1 || relais == kAnforderung2; }

// Candidate by type: the given type, or any defined channel when type is 0.
bool PasstTyp(uint8_t vorhanden, uint32_t typ) { return typ != 0 ? vorhanden == typ : vorhanden != 0; }

}  // namespace

int Sensor_HasFaehigkeit(const Umgebung* env, int8_t eingang, int32_t maske) {
  if (eingang < 1 || eingang > kEingaenge) return 0;
  const uint16_t vorhanden = Tcc_GetEingangsMaske(env, eingang);
  if (maske == 0) return vorhanden != 0 ? 1 : 0;
  // One shared bit is enough: mask 0x03 accepts an input that has only 0x01.
  return (vorhanden & static_cast<uint32_t>(maske)) != 0 ? 1 : 0;
}

int Sensor_ExistsOfKind(const Umgebung* env, int8_t art) {
  for (int n = 1; n <= kEingaenge; ++n) {
    const auto eingang = static_cast<int8_t>(n);
    const uint8_t vorhanden = Tcc_GetEingangsArt(env, eingang);
    // Kind 0 never matches, so asking for it returns 0 instead of finding an input without a kind.
    if (vorhanden != 0 && vorhanden == static_cast<uint8_t>(art)) return 1;
  }
  return 0;
}

int Sensor_ExistsOfKindWithFaehigkeit(const Umgebung* env, int32_t art, int32_t maske) {
  for (int n = 1; n <= kEingaenge; ++n) {
    const auto eingang = static_cast<int8_t>(n);
    if (Tcc_GetEingangsArt(env, eingang) == art && Sensor_HasFaehigkeit(env, eingang, maske) != 0) return 1;
  }
  return 0;
}

// Tries the preferred input first, then the lowest number that fits. Input 65 can therefore be
// returned only when it is the preferred one. Returns 0 when nothing fits, and then no input
// function is defined.
int Sensor_FindFreiesEingang(Umgebung* env, uint16_t maske, int8_t art, uint8_t bevorzugt) {
  int gefunden = 0;
  if (bevorzugt != 0 && bevorzugt <= kEingaenge &&
      Tcc_IstEingangVorhanden(env, static_cast<int8_t>(bevorzugt), art, maske, 1)) {
    gefunden = bevorzugt;
  }
  // The last input is never picked on its own.
  for (int n = 1; gefunden == 0 && n < kEingaenge; ++n) {
    if (Tcc_IstEingangVorhanden(env, static_cast<int8_t>(n), art, maske, 1)) gefunden = n;
  }
  if (gefunden != 0) Tcc_DefiniereEingangsFunktion(env, static_cast<int8_t>(gefunden), maske, 1, 0);
  return gefunden;
}

// Three gates in turn: the type, the mode's rule for virtual relays, then availability. The
// current relay skips only the last one, so it is still refused when its type or the mode excludes
// it.
int Relais_IsSelectable(const Umgebung* env, int32_t relais, uint32_t typ, int32_t aktuell, int32_t modus) {
  if (relais < 1 || relais > kRelais) return 0;
  const auto nr = static_cast<int8_t>(relais);
  const uint8_t vorhanden = Tcc_GetRelaisTyp(env, nr);
  if (!PasstTyp(vorhanden, typ)) return 0;
  if (modus == AUSWAHL_MODUS_NUR_ANFORDERUNG) {
    if (!IstAnforderungsRelais(relais)) return 0;
  } else if (vorhanden == RELAIS_TYP_VIRTUELL) {
    // With mode 2, virtual relay 41 passes and virtual relay 42 is refused; a mode other than 1, 2
    // or 3 refuses both.
    const bool erlaubt =
        modus == AUSWAHL_MODUS_ALLE || (modus == AUSWAHL_MODUS_ANFORDERUNG && IstAnforderungsRelais(relais));
    if (!erlaubt) return 0;
  }
  // A relay already in use stays on offer when it is the caller's own current choice or is marked
  // as shared; otherwise it must have no function.
  if (modus == AUSWAHL_MODUS_ALLE || relais == aktuell || Tcc_GetRelaisGeteilt(env, nr) != 0) return 1;
  return Tcc_GetRelaisFunktion(env, static_cast<uint8_t>(relais), nullptr, 0) == 0 ? 1 : 0;
}

int Relais_AnySelectable(const Umgebung* env, int32_t typ, int32_t aktuell, uint32_t modus) {
  for (int n = 1; n <= kRelais; ++n) {
    // Type 0 is no wildcard here: only undefined relays get past this comparison, and
    // Relais_IsSelectable refuses those, so the result is 0.
    if (Tcc_GetRelaisTyp(env, static_cast<int8_t>(n)) != typ) continue;
    if (Relais_IsSelectable(env, n, static_cast<uint32_t>(typ), aktuell, static_cast<int32_t>(modus)) != 0) return 1;
  }
  return 0;
}

// Same availability rule as for relays, but without a gate for virtual channels, so modes 1 and 2
// act alike here.
int Ausgang_IsSelectable(const Umgebung* env, int32_t ausgang, uint32_t typ, int32_t aktuell, int32_t modus) {
  if (ausgang < 1 || ausgang > TCC_MAX_AUSGAENGE) return 0;
  const auto nr = static_cast<int8_t>(ausgang);
  if (!PasstTyp(Tcc_GetAusgangsTyp(env, nr), typ)) return 0;
  if (modus == AUSWAHL_MODUS_ALLE || ausgang == aktuell || Tcc_GetAusgangGeteilt(env, nr) != 0) return 1;
  return Tcc_GetAusgangsFunktion(env, static_cast<uint8_t>(ausgang), nullptr, 0) == 0 ? 1 : 0;
}

int Aktor_CountFreeRelais(const Umgebung* env, int8_t mitVirtuellen) {
  int frei = Tcc_ZaehleRelais(env, 0, 1);
  if (mitVirtuellen == 0) frei -= Tcc_ZaehleRelais(env, RELAIS_TYP_VIRTUELL, 1);
  // Held at 0 so that callers never get a negative count from the subtraction.
  return frei < 0 ? 0 : frei;
}
