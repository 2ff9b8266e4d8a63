/*
 * Four independent controls for one relay each are built on the same pattern. An Aktualisiere
 * function claims sensors, relay and switch, a Lade function copies settings and sensor functions
 * into a frame, the algorithm decides and writes the output, and a Speichere function publishes
 * the status. The frame carries inputs and results of one pass, while the Daten structure holds
 * the latches that must survive from pass to pass. Missing parameters or live data make Lade clear
 * aktiviert, which leads the algorithm to an output of 0.
 */
#include "heizung/Anlage_Schaltfunktionen.h"

#include "Values_Access.h"
#include "heizung/Anlage_WfTyp.h"
#include "regelung/Wsu.h"

using namespace AnlageWfTyp;

namespace {

// Status for a required sensor without a valid reading; the error relay has no sensors and does
// not use it.
constexpr int8_t kFehler = 8;
constexpr uint8_t kAus = HeizungBaustein::STATUS_AUS;
constexpr uint8_t kEin = HeizungBaustein::STATUS_EIN;
constexpr uint8_t kDeaktiviert = HeizungBaustein::STATUS_DEAKTIVIERT;

// The relay function directly and the actuator on input 1 at the usual priority.
uint8_t Ausgeben(Umgebung* env, uint16_t relaisFunktion, uint16_t aktor, int32_t wert) {
  // wert is narrowed to a signed byte here, so callers have to stay within 0 to 100. Only the
  // result of the direct relay write is returned.
  const uint8_t status = Tcc_SchreibeRelaisByFunktion(env, relaisFunktion, static_cast<int8_t>(wert));
  Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, aktor, 1, TCC_STANDARD_PRIORITAET, wert);
  return status;
}

uint8_t WsuStatus(const Umgebung* env, const Anlage_WfTeilA* p) {
  return Wsu_GetStatus(env, Bit(p->Optionen1, Anlage_Wf_OSchaltuhr_Bit) ? 1 : 0, static_cast<uint8_t>(p->SchaltuhrNr));
}

void HalteWsu(Umgebung* env, Anlage_WfTeilA* p) {
  // Number 0 means that no timer is chosen, so nothing is kept. The number is passed as a byte
  // pointer, which needs the field to stay one byte wide.
  if (p->SchaltuhrNr != 0) Wsu_Keep(env, reinterpret_cast<uint8_t*>(&p->SchaltuhrNr), static_cast<uint8_t>(p->SchaltuhrNr));
}

int32_t NurStatus(Umgebung*, const BlockKontext* k, uint8_t status) {
  // Serves the functions whose Lade has already written Status_Anzeige, so only the status is left
  // to publish.
  if (Anlage_WfTeilRam* live = Live(k)) live->Status = static_cast<int8_t>(status);
  return 0;
}

}  // namespace

// ---------------------------------------------------------------- boiler loading

void Boilerladung_RahmenVorgaben(const Umgebung* env, BoilerladungRahmen* r) {
  *r = BoilerladungRahmen{};
  r->aktiviert = 1;
  r->ein = Wert(env, 450, 1130);
  r->aus = Wert(env, 600, 1400);
  // The algorithm blocks on kAus alone, so this default lets loading run when no timer status has
  // been loaded.
  r->wsuStatus = kDeaktiviert;
}

void Boilerladung_Algorithmus(Umgebung* env, BoilerladungRahmen* r, BoilerladungDaten* d) {
  if (!r->aktiviert) {
    *d = BoilerladungDaten{};
    r->status = kDeaktiviert;
  } else {
    bool g1 = false;
    bool g2 = false;
    const int16_t t1 = Lese(env, r->sensor1, &g1);
    const int16_t t2 = Lese(env, r->sensor2, &g2);
    // ein lies below aus, so the flag means "cold". With the metric defaults 450 and 600 it sets
    // at 450 or less, holds through 599 and clears from 600.
    Hysterese(&d->flag1, t1, r->ein, r->aus);
    Hysterese(&d->flag2, t2, r->ein, r->aus);
    // A fault or a timer that is off wipes the latches as well as the output. Afterwards a boiler
    // at 50.0 does not resume loading; with the defaults it first has to cool to 45.0.
    if (!g1 || !g2) {
      *d = BoilerladungDaten{};
      r->status = kFehler;
    } else if (r->wsuStatus == kAus) {
      *d = BoilerladungDaten{};
      r->status = kAus;
    } else {
      // Mixed flags leave laden as it was: with readings of 440 and 610 a running load goes on,
      // and an idle one does not start. It takes both sensors to change the state.
      if (d->flag1 && d->flag2) d->laden = 1;
      if (!d->flag1 && !d->flag2) d->laden = 0;
      r->status = d->laden ? kEin : kAus;
    }
  }
  // Placed after all branches so that a disabled or faulty function also drives its relay to 0.
  r->relaisStatus = Ausgeben(env, r->relaisFunktion, r->aktor, d->laden ? 100 : 0);
}

namespace {

void BoilerAktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  // BoilerLade takes its sensor functions from the live data, so they have to be stored here
  // first.
  live->Sensor1_Funktion = Temperatur(env, true, &p->Sensor1_Nr, 19, k);
  live->Sensor2_Funktion = Temperatur(env, true, &p->Sensor2_Nr, 20, k);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  BindeSchalter(env, p);
  HalteWsu(env, p);
}

void BoilerLade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<BoilerladungRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->sensor1 = static_cast<uint16_t>(live->Sensor1_Funktion);
  r->sensor2 = static_cast<uint16_t>(live->Sensor2_Funktion);
  r->aktor = static_cast<uint16_t>(p->Relais1_Funktion);
  r->ein = Wert(env, p->Boilerladung_TBoilerEin_C, p->Boilerladung_TBoilerEin_F);
  r->aus = Wert(env, p->Boilerladung_TBoilerAus_C, p->Boilerladung_TBoilerAus_F);
  r->wsuStatus = WsuStatus(env, p);
  const bool aktiv = IstAktiviert(env, p);
  r->aktiviert = aktiv ? 1 : 0;
  // The display value is written while loading because the enable state and the timer status are
  // both at hand here; BoilerSpeichere leaves it alone.
  live->Status_Anzeige = Anzeige(aktiv, r->wsuStatus);
}

int32_t BoilerSpeichere(Umgebung* env, const BlockKontext* k, void* rahmen, void*) {
  return NurStatus(env, k, static_cast<BoilerladungRahmen*>(rahmen)->status);
}

constexpr BlockKlassenBeschreibung kBoiler = {
    nullptr, nullptr, nullptr,
    Verarbeite<BoilerladungRahmen, BoilerladungDaten, Boilerladung_RahmenVorgaben, Boilerladung_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kBoilerFunktionen = {
    Anlage_WfErzeugenErlaubt, Erzeugt, Anlage_OnWfDeleted, BoilerAktualisiere, Anlage_GetWfInstanzDaten,
    BoilerLade, BoilerSpeichere};

}  // namespace

const AnlageWfKlasse Anlage_BoilerladungKlasse = {&kBoiler, &kBoilerFunktionen};

// ---------------------------------------------------------------- heat exchange

void Waermeaustausch_RahmenVorgaben(const Umgebung* env, WaermeaustauschRahmen* r) {
  *r = WaermeaustauschRahmen{};
  r->aktiviert = 1;
  r->wsuStatus = kDeaktiviert;
  r->hysterese = Wert(env, 20, 36);
}

void Waermeaustausch_Algorithmus(Umgebung* env, WaermeaustauschRahmen* r, WaermeaustauschDaten* d) {
  int32_t aus = 0;
  r->differenz = 0;
  if (!r->aktiviert) {
    r->status = kDeaktiviert;
  } else {
    bool gs = false;
    bool gk = false;
    const int16_t s = Lese(env, r->quelle, &gs);
    const int16_t k = Lese(env, r->senke, &gk);
    // The latches work on distances from the limits. With tMin 600 and a hysteresis of 20, minimum
    // sets when the source reaches 600 and clears once it has dropped to 580. maximum does the
    // same for the sink at tMax, but blocks the output while set.
    Hysterese(&d->minimum, s - r->tMin, 0, -r->hysterese);
    Hysterese(&d->maximum, k - r->tMax, 0, -r->hysterese);
    Hysterese(&d->differenz, s - k, r->dTEin, r->dTAus);
    if (r->wsuStatus == kAus) {
      // This has to come after the three Hysterese calls, which could otherwise set the flags
      // again in the same pass. When the timer returns, the switch-on limits must be met anew.
      d->minimum = 0;
      d->maximum = 0;
      d->differenz = 0;
    }
    // Runs even when the output stays off, so the state in d->drehzahl keeps up with the
    // temperatures. Its input is the excess over the desired difference: source 700, sink 500 and
    // dTSoll 100 give 100.
    const uint16_t anteil =
        Tcc_BerechneZehntelMitHysterese(static_cast<int16_t>(s - k - r->dTSoll), static_cast<uint16_t>(r->anstieg), &d->drehzahl);
    if (!gs || !gk) {
      r->status = kFehler;
    } else if (!(d->minimum && !d->maximum)) {
      r->status = kAus;
    } else if (d->differenz && r->wsuStatus != kAus) {
      // The share is added to the actuator's minimum speed and capped: 30 + 45 gives 75, while 30
      // + 90 is held at 100. A running output thus does not fall below the minimum.
      aus = Begrenze(r->minDrehzahl + anteil, r->minDrehzahl, 100);
      r->status = kEin;
      // Reported only while running; in the other cases the 0 from the start of the pass stands.
      r->differenz = static_cast<int16_t>(s - k);
    } else {
      r->status = kAus;
    }
  }
  r->ausgabe = static_cast<int16_t>(aus);
  r->relaisStatus = Ausgeben(env, r->relaisFunktion, r->aktor, aus);
}

namespace {

void WtAktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  live->Sensor1_Funktion = Temperatur(env, true, &p->Sensor1_Nr, 21, k);
  live->Sensor2_Funktion = Temperatur(env, true, &p->Sensor2_Nr, 22, k);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  BindeSchalter(env, p);
  HalteWsu(env, p);
}

void WtLade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<WaermeaustauschRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->quelle = static_cast<uint16_t>(live->Sensor1_Funktion);
  r->senke = static_cast<uint16_t>(live->Sensor2_Funktion);
  r->aktor = static_cast<uint16_t>(p->Relais1_Funktion);
  r->dTEin = Wert(env, p->Waermeaustausch_dTEin_K, p->Waermeaustausch_dTEin_R);
  r->dTAus = Wert(env, p->Waermeaustausch_dTAus_K, p->Waermeaustausch_dTAus_R);
  r->dTSoll = Wert(env, p->Waermeaustausch_dTSoll_K, p->Waermeaustausch_dTSoll_R);
  r->tMax = Wert(env, p->Waermeaustausch_TMax_C, p->Waermeaustausch_TMax_F);
  r->tMin = Wert(env, p->Waermeaustausch_TMin_C, p->Waermeaustausch_TMin_F);
  // The cast reads the stored byte as 0 to 255, so a large setting cannot turn into a negative
  // slope.
  r->anstieg = Wert(env, static_cast<uint8_t>(p->Waermeaustausch_Anstieg_K), p->Waermeaustausch_Anstieg_R);
  r->minDrehzahl = Aktor_GetMinDrehzahl(p->Relais1_Nr);
  // The stored min/max hysteresis is not read: 2.0 K (3.6 in Fahrenheit units).
  r->hysterese = Wert(env, 20, 36);
  r->wsuStatus = WsuStatus(env, p);
  const bool aktiv = IstAktiviert(env, p);
  r->aktiviert = aktiv ? 1 : 0;
  live->Status_Anzeige = Anzeige(aktiv, r->wsuStatus);
}

int32_t WtSpeichere(Umgebung* env, const BlockKontext* k, void* rahmen, void*) {
  return NurStatus(env, k, static_cast<WaermeaustauschRahmen*>(rahmen)->status);
}

constexpr BlockKlassenBeschreibung kWt = {
    nullptr, nullptr, nullptr,
    Verarbeite<WaermeaustauschRahmen, WaermeaustauschDaten, Waermeaustausch_RahmenVorgaben,
               Waermeaustausch_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kWtFunktionen = {
    Anlage_WfErzeugenErlaubt, Erzeugt, Anlage_OnWfDeleted, WtAktualisiere, Anlage_GetWfInstanzDaten, WtLade,
    WtSpeichere};

}  // namespace

const AnlageWfKlasse Anlage_WaermeaustauschKlasse = {&kWt, &kWtFunktionen};

// ---------------------------------------------------------------- return boost

void Ruecklaufanhebung_RahmenVorgaben(const Umgebung* env, RuecklaufanhebungRahmen* r) {
  *r = RuecklaufanhebungRahmen{};
  r->aktiviert = 1;
  r->grenzHysterese = Wert(env, 20, 36);
}

void Ruecklaufanhebung_Algorithmus(Umgebung* env, RuecklaufanhebungRahmen* r, RuecklaufanhebungDaten* d) {
  int32_t aus = 0;
  r->sommerAus = 0;
  if (!r->aktiviert) {
    r->status = kDeaktiviert;
  } else {
    bool gx = false;
    bool gy = false;
    bool gz = false;
    const int16_t x = Lese(env, r->sensorX, &gx);
    const int16_t y = Lese(env, r->sensorY, &gy);
    const int16_t z = Lese(env, r->sensorZ, &gz);
    // The difference is source minus return. With dTEin 80 and dTAus 40, a source at 600 and a
    // return at 500 switch on (100); once the return has risen to 560 the remaining 40 switches
    // off.
    Hysterese(&d->differenz, y - x, r->dTEin, r->dTAus);
    // Without a valid summer sensor the summer switch-off does not apply.
    if (gz)
      Hysterese(&d->sommer, z - r->tSommerAus, 0, -Wert(env, 20, 36));
    else
      d->sommer = 0;
    // With the option, the return must first reach grenze and may then fall by grenzHysterese.
    // Without it the flag is held at 1 so that the difference alone decides.
    if (r->grenzOption)
      Hysterese(&d->grenze, x - r->grenze, 0, -r->grenzHysterese);
    else
      d->grenze = 1;
    // Only return and source count as a fault here; the summer sensor is left out because the
    // function can work without it.
    if (!gx || !gy) {
      r->status = kFehler;
    } else if (r->sommerOption && d->sommer) {
      r->status = kAus;
      // Tells RlSpeichere that summer was the reason for the off state. It is reset at the start
      // of each pass, so it cannot linger.
      r->sommerAus = 1;
    } else if (d->differenz && d->grenze) {
      aus = 100;
      r->status = kEin;
    } else {
      r->status = kAus;
    }
  }
  r->relaisStatus = Ausgeben(env, r->relaisFunktion, r->aktor, aus);
}

namespace {

void RlAktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  live->Sensor1_Funktion = Temperatur(env, true, &p->Sensor1_Nr, 29, k);
  live->Sensor2_Funktion = Temperatur(env, true, &p->Sensor2_Nr, 28, k);
  // The third sensor is requested only with the summer option, in contrast to the two above.
  live->Sensor3_Funktion =
      Temperatur(env, Bit(p->Optionen1, Anlage_Wf_Ruecklaufanhebung_OSommerAus_Bit), &p->Sensor3_Nr, 30, k);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  BindeSchalter(env, p);
}

void RlLade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<RuecklaufanhebungRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  // The numbering is crossed: the return is Sensor2 and the source is Sensor1. Swapping them would
  // reverse the sign of the difference.
  r->sensorX = static_cast<uint16_t>(live->Sensor2_Funktion);
  r->sensorY = static_cast<uint16_t>(live->Sensor1_Funktion);
  r->sensorZ = static_cast<uint16_t>(live->Sensor3_Funktion);
  r->aktor = static_cast<uint16_t>(p->Relais1_Funktion);
  r->dTEin = Wert(env, p->Ruecklaufanhebung_dTEin_K, p->Ruecklaufanhebung_dTEin_R);
  r->dTAus = Wert(env, p->Ruecklaufanhebung_dTAus_K, p->Ruecklaufanhebung_dTAus_R);
  r->tSommerAus = Wert(env, p->Ruecklaufanhebung_TSommerAus_C, p->Ruecklaufanhebung_TSommerAus_F);
  r->sommerOption = Bit(p->Optionen1, Anlage_Wf_Ruecklaufanhebung_OSommerAus_Bit) ? 1 : 0;
  r->aktiviert = IstAktiviert(env, p) ? 1 : 0;
}

int32_t RlSpeichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  const auto* r = static_cast<const RuecklaufanhebungRahmen*>(rahmen);
  Anlage_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  // Written after the algorithm, unlike in the other three functions, since sommerAus is known
  // only then. Being disabled takes precedence over the summer text.
  live->Status_Anzeige = !r->aktiviert ? kDeaktiviert : (r->sommerAus ? 12 : 0);  // 12 "Sommer aus"
  return 0;
}

constexpr BlockKlassenBeschreibung kRl = {
    nullptr, nullptr, nullptr,
    Verarbeite<RuecklaufanhebungRahmen, RuecklaufanhebungDaten, Ruecklaufanhebung_RahmenVorgaben,
               Ruecklaufanhebung_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kRlFunktionen = {
    Anlage_WfErzeugenErlaubt, Erzeugt, Anlage_OnWfDeleted, RlAktualisiere, Anlage_GetWfInstanzDaten, RlLade,
    RlSpeichere};

}  // namespace

const AnlageWfKlasse Anlage_RuecklaufanhebungKlasse = {&kRl, &kRlFunktionen};

// ---------------------------------------------------------------- error relay

void Fehlerrelais_RahmenVorgaben(const Umgebung*, FehlerrelaisRahmen* r) {
  *r = FehlerrelaisRahmen{};
  r->aktiviert = 1;
}

void Fehlerrelais_Algorithmus(Umgebung* env, FehlerrelaisRahmen* r, FehlerrelaisDaten* d) {
  int32_t aus = 0;
  if (!r->aktiviert) {
    r->status = kDeaktiviert;
  } else {
    // The invert flag turns the relay on while there is no error.
    const int n = (r->maske != 0 ? 1 : 0) + (r->invertiert ? 1 : 0);
    aus = n == 1 ? 100 : 0;
    r->status = n == 1 ? kEin : kAus;
  }
  d->maske = r->maske;
  r->relaisStatus = Ausgeben(env, r->relaisFunktion, r->aktor, aus);
}

namespace {

void FrAktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  // There are no sensor functions to store, so the live data is not needed here.
  if (p == nullptr) return;
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  BindeSchalter(env, p);
}

void FrLade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<FehlerrelaisRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->aktor = static_cast<uint16_t>(p->Relais1_Funktion);
  // The mask is fetched anew on each load, so the relay drops by itself when the errors are gone.
  r->maske = static_cast<uint32_t>(Values_GetById(ValueId_Error_AktuelleFehlerMaske));
  const bool aktiv = IstAktiviert(env, p);
  r->aktiviert = aktiv ? 1 : 0;
  live->Status_Anzeige = aktiv ? 0 : kDeaktiviert;
}

int32_t FrSpeichere(Umgebung* env, const BlockKontext* k, void* rahmen, void*) {
  return NurStatus(env, k, static_cast<FehlerrelaisRahmen*>(rahmen)->status);
}

constexpr BlockKlassenBeschreibung kFr = {
    nullptr, nullptr, nullptr,
    Verarbeite<FehlerrelaisRahmen, FehlerrelaisDaten, Fehlerrelais_RahmenVorgaben, Fehlerrelais_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kFrFunktionen = {
    Anlage_WfErzeugenErlaubt, Erzeugt, Anlage_OnWfDeleted, FrAktualisiere, Anlage_GetWfInstanzDaten, FrLade,
    FrSpeichere};

}  // namespace

const AnlageWfKlasse Anlage_FehlerrelaisKlasse = {&kFr, &kFrFunktionen};
