/*
 * A relay is switched by irradiation, with a delay in both directions. Lade builds the frame from
 * the settings, the algorithm moves a four-state machine on by one cycle and writes relay and
 * actuator, and Speichere shows the status and the remaining switch-on delay. State and elapsed
 * time live in the Daten structure and have to survive between passes.
 */
#include "heizung/Anlage_Strahlungsschalter.h"

#include "heizung/Anlage_WfTyp.h"
#include "regelung/Regelung_Kanaele.h"

using namespace AnlageWfTyp;

namespace {

// Used both to bind the sensor input and to build the function that Lade reads, so the two must
// stay the same.
constexpr uint8_t kEinstrahlungsId = 35;
// The controller's own irradiation sensor.
constexpr uint8_t kEinstrahlungsSensor = 16;

}  // namespace

void Strahlungsschalter_RahmenVorgaben(const Umgebung*, StrahlungsschalterRahmen* r) {
  *r = StrahlungsschalterRahmen{};
  r->aktiviert = 1;
}

void Strahlungsschalter_Algorithmus(Umgebung* env, StrahlungsschalterRahmen* r, StrahlungsschalterDaten* d) {
  int32_t aus = 0;
  if (!r->aktiviert) {
    r->status = HeizungBaustein::STATUS_DEAKTIVIERT;
  } else {
    bool gueltig = false;
    const int32_t e = Lese(env, r->eingang, &gueltig);
    // A sensor without a valid reading counts as dark rather than as bright.
    const bool hoch = gueltig && e >= r->schwelle;
    // Added to zeit and compared with dauer, so the cycle time must be in the same unit, seconds.
    const uint16_t schritt = static_cast<uint16_t>(env->zykluszeit);
    switch (d->zustand) {
      case STRAHLUNG_AUS:
        if (hoch) {
          // A duration of 0 skips the waiting state and switches in this very pass.
          d->zustand = r->dauer < 1 ? STRAHLUNG_EIN : STRAHLUNG_WARTET_EIN;
          d->zeit = 0;
        }
        break;
      case STRAHLUNG_WARTET_EIN:
        d->zeit = static_cast<uint16_t>(d->zeit + schritt);
        // One dark pass cancels the wait, and the next bright one starts again from 0. Brightness
        // therefore has to last without a break.
        if (!hoch)
          d->zustand = STRAHLUNG_AUS;
        else if (d->zeit >= r->dauer)
          d->zustand = STRAHLUNG_EIN;
        break;
      case STRAHLUNG_EIN:
        if (!hoch) {
          d->zustand = r->dauer < 1 ? STRAHLUNG_AUS : STRAHLUNG_WARTET_AUS;
          d->zeit = 0;
        }
        break;
      case STRAHLUNG_WARTET_AUS:
        d->zeit = static_cast<uint16_t>(d->zeit + schritt);
        if (hoch)
          d->zustand = STRAHLUNG_EIN;
        else if (d->zeit >= r->dauer)
          d->zustand = STRAHLUNG_AUS;
        break;
      default:
        d->zustand = STRAHLUNG_AUS;
        break;
    }
    // Relies on the order of the states: waiting to switch off must rank above STRAHLUNG_EIN,
    // since the relay is still on then, and waiting to switch on below it.
    const bool ein = d->zustand >= STRAHLUNG_EIN;
    // Inversion flips only the output: dark and inverted gives 100 while the status still says
    // off. A disabled function gives 0 even when inverted.
    aus = ein != (r->invertiert != 0) ? 100 : 0;
    r->status = ein ? HeizungBaustein::STATUS_EIN : HeizungBaustein::STATUS_AUS;
  }
  r->ausgabe = static_cast<int16_t>(aus);
  r->relaisStatus = Tcc_SchreibeRelaisByFunktion(env, r->relaisFunktion, static_cast<int8_t>(aus));
  Tcc_SetEingangsWertByAktorFunktion(env, r->aktor, 1, aus);
}

namespace {

uint8_t ErzeugenErlaubt(Umgebung* env, const BlockKontext*) { return Tcc_ZaehleRelais(env, 0, 1) > 0 ? 1 : 0; }

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  if (p == nullptr) return;
  // The bind call takes the number by address, so the constant is copied into a local variable.
  uint8_t sensor = kEinstrahlungsSensor;
  Sensor_BindEingang(env, 1, &sensor, SENSOR_FAEHIGKEIT_EINSTRAHLUNG, kEinstrahlungsId, k->benutzerNr);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  BindeSchalter(env, p);
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<StrahlungsschalterRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->eingang = Tcc_ErzeugeEingangsFunktion(kEinstrahlungsId, k->benutzerNr);
  r->aktor = static_cast<uint16_t>(p->Relais1_Funktion);
  r->schwelle = p->Strahlungsschalter_Einstrahlung;
  // Minutes become seconds. The byte cast limits the setting to 255, and 255 * 60 = 15300 still
  // fits into 16 signed bits.
  r->dauer = static_cast<int16_t>(static_cast<uint8_t>(p->Strahlungsschalter_dtDauer) * 60);
  r->invertiert = Bit(p->Optionen2, Anlage_Wf_Strahlungsschalter_Invertiert_Bit) ? 1 : 0;
  const bool aktiv = IstAktiviert(env, p);
  r->aktiviert = aktiv ? 1 : 0;
  live->Status_Anzeige = aktiv ? 0 : HeizungBaustein::STATUS_DEAKTIVIERT;
}

int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void* daten) {
  const auto* r = static_cast<const StrahlungsschalterRahmen*>(rahmen);
  const auto* d = static_cast<const StrahlungsschalterDaten*>(daten);
  Anlage_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  // Only the switch-on delay is shown: with dauer 120 and zeit 45 the timer reads 75. Waiting to
  // switch off shows no phase.
  if (d != nullptr && r->aktiviert && d->zustand == STRAHLUNG_WARTET_EIN) {
    live->Status_Phase = 17;  // "Verzögerung"
    live->Status_PhaseTimer = static_cast<uint16_t>(r->dauer > d->zeit ? r->dauer - d->zeit : 0);
  } else {
    live->Status_Phase = 0;
    live->Status_PhaseTimer = 0;
  }
  return 0;
}

constexpr BlockKlassenBeschreibung kBeschreibung = {
    nullptr, nullptr, nullptr,
    Verarbeite<StrahlungsschalterRahmen, StrahlungsschalterDaten, Strahlungsschalter_RahmenVorgaben,
               Strahlungsschalter_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {
    ErzeugenErlaubt, Erzeugt, Anlage_OnWfDeleted, Aktualisiere, Anlage_GetWfInstanzDaten, Lade, Speichere};

}  // namespace

const AnlageWfKlasse Anlage_StrahlungsschalterKlasse = {&kBeschreibung, &kFunktionen};
