/*
 * Makes a relay follow a reference relay or output, with a delay before switching on and a run-on
 * after the reference stops. In each cycle the frame gets its defaults and then the settings, the
 * algorithm advances a four-state machine and sends the output, and the results go to the live
 * record. State, elapsed count and last value stay in the instance data. The request goes to the
 * slot's actuator function, assigned on creation or, if still 0, at an update.
 */
#include "heizung/Parallelrelais.h"

#include "heizung/Anlage_Wf.h"
#include "heizung/Anlage_WfTyp.h"
#include "heizung/Heizung_Bausteine.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Kanaele.h"

static_assert(sizeof(ParallelrelaisDaten) <= ANLAGE_WF_DATEN);

namespace {

uint32_t Signatur() { return 0x50524C53u; }

int32_t Verarbeite(Umgebung* env, const BlockKontext* kontext) {
  ParallelrelaisRahmen rahmen;
  Parallelrelais_RahmenVorgaben(&rahmen);
  Tcc_LadeParameter(env, kontext, &rahmen);
  ParallelrelaisDaten* daten = static_cast<ParallelrelaisDaten*>(Tcc_GetInstanzDaten(env, kontext));
  // Without instance data the algorithm still runs, but on a zeroed state that is dropped
  // afterwards, so no delay can build up. The storing step then receives the null pointer.
  ParallelrelaisDaten ohneDaten{};
  Parallelrelais_Algorithmus(env, &rahmen, daten != nullptr ? daten : &ohneDaten);
  return Tcc_SpeichereErgebnisse(env, kontext, &rahmen, daten);
}

constexpr BlockKlassenBeschreibung kKlasse = {Signatur, nullptr, nullptr, Verarbeite, nullptr, nullptr};

// Number 0 means no reference and counts as 0. The larger value wins, so either source can switch
// the relay on: relay 0 and output 40 give 40. The result is held to 100.
uint8_t Bezugswert(Umgebung* env, const ParallelrelaisRahmen* r) {
  uint8_t status = 0;
  const uint8_t relais = r->bezugsRelais != 0 ? Tcc_LeseRelais(env, static_cast<int8_t>(r->bezugsRelais), &status) : 0;
  const uint16_t ausgang =
      r->bezugsAusgang != 0 ? Tcc_LeseAusgang(env, static_cast<int8_t>(r->bezugsAusgang), &status) : 0;
  const int wert = relais > ausgang ? relais : ausgang;
  return static_cast<uint8_t>(wert > 100 ? 100 : wert);
}

}  // namespace

void Parallelrelais_RahmenVorgaben(ParallelrelaisRahmen* rahmen) {
  *rahmen = ParallelrelaisRahmen{};
  rahmen->aktiviert = 1;
  rahmen->minimum = 100;
}

// Each cycle allows two transitions: the first follows the reference, the second ends a wait.
// Without delay or condition the state therefore passes from off through the delay to on in one
// cycle, and from on through the run-on to off likewise.
void Parallelrelais_Algorithmus(Umgebung* env, ParallelrelaisRahmen* r, ParallelrelaisDaten* d) {
  int32_t ausgabe = 0;
  if (!r->aktiviert) {
    d->zustand = PARALLELRELAIS_AUS;
    d->zeit = 0;
    d->wert = 0;
    r->status = HeizungBaustein::STATUS_DEAKTIVIERT;
    r->phase = 0;
    r->phasenRestzeit = 0;
  } else {
    uint8_t bezug = Bezugswert(env, r);
    // Inverting gives only full or nothing: a reference of 40 becomes 0, and 0 becomes 100.
    if (r->invertiert) bezug = bezug < 1 ? 100 : 0;

    uint16_t lesung = 0;
    uint8_t status = 0;
    if (r->eingangsFunktion != 0) lesung = Tcc_LeseEingangByFunktion(env, r->eingangsFunktion, &status);
    const bool gueltig = status == TCC_STATUS_GUELTIG;
    // A condition that is not enabled sets its flag to 1. An enabled one needs a valid reading at
    // or above its threshold; without a valid reading the relay keeps waiting to switch on, while
    // the run-on ends by its time alone.
    d->einFlag = !r->einBedingung || (gueltig && lesung >= r->einSchwelle) ? 1 : 0;
    d->ausFlag = !r->ausBedingung || (gueltig && lesung >= r->ausSchwelle) ? 1 : 0;

    // First transition: by the reference.
    uint8_t neu = d->zustand;
    // A reference that drops during the delay cancels it; one that returns in the run-on goes
    // straight back to on, without a new delay.
    switch (d->zustand) {
      case PARALLELRELAIS_AUS: if (bezug > 0) neu = PARALLELRELAIS_VERZOEGERUNG; break;
      case PARALLELRELAIS_VERZOEGERUNG: if (bezug == 0) neu = PARALLELRELAIS_AUS; break;
      case PARALLELRELAIS_EIN: if (bezug == 0) neu = PARALLELRELAIS_NACHLAUF; break;
      case PARALLELRELAIS_NACHLAUF: if (bezug > 0) neu = PARALLELRELAIS_EIN; break;
      default: neu = PARALLELRELAIS_AUS; break;
    }
    if (neu != d->zustand) {
      d->zustand = neu;
      d->zeit = 0;
    }

    // Second transition: the delay and the run-on run out.
    bool weiter = false;
    if (d->zustand == PARALLELRELAIS_VERZOEGERUNG) {
      // Condition and time, where enabled, must both be met. With a time of 120, the cycle that
      // enters the state sees zeit 0, and the wait ends in the cycle that sees 120.
      const bool warten = (r->einBedingung && !d->einFlag) || (r->verzoegerungAn && d->zeit < r->verzoegerungsZeit);
      if (!warten) {
        d->zustand = PARALLELRELAIS_EIN;
        weiter = true;
      }
    } else if (d->zustand == PARALLELRELAIS_NACHLAUF) {
      // Here either reason alone keeps the relay on.
      const bool halten = (r->ausBedingung && d->ausFlag) || (r->nachlaufAn && d->zeit < r->nachlaufZeit);
      if (!halten) {
        d->zustand = PARALLELRELAIS_AUS;
        weiter = true;
      }
    }
    // Counts cycles in the current state and stops at 65535; wrapping to 0 would make a run-on
    // held by its condition start its time again.
    if (weiter)
      d->zeit = 0;
    else if (d->zeit < 0xFFFF)
      ++d->zeit;

    // In the run-on the reference is already 0, so the last value of the on state is left in
    // place.
    if (d->zustand == PARALLELRELAIS_EIN)
      d->wert = bezug;
    else if (d->zustand != PARALLELRELAIS_NACHLAUF)
      d->wert = 0;
    ausgabe = d->wert;
    if (ausgabe > 0 && ausgabe < r->minimum) ausgabe = r->minimum;

    const bool ein = d->zustand == PARALLELRELAIS_EIN || d->zustand == PARALLELRELAIS_NACHLAUF;
    r->status = ein ? HeizungBaustein::STATUS_EIN : HeizungBaustein::STATUS_AUS;
    // A condition can hold a state longer than its time; the remainder then stays at 0 instead of
    // going below it.
    if (d->zustand == PARALLELRELAIS_VERZOEGERUNG) {
      r->phase = 1;
      r->phasenRestzeit = static_cast<uint16_t>(r->verzoegerungsZeit > d->zeit ? r->verzoegerungsZeit - d->zeit : 0);
    } else if (d->zustand == PARALLELRELAIS_NACHLAUF) {
      r->phase = 2;
      r->phasenRestzeit = static_cast<uint16_t>(r->nachlaufZeit > d->zeit ? r->nachlaufZeit - d->zeit : 0);
    } else {
      r->phase = 0;
      r->phasenRestzeit = 0;
    }
  }
  // Also reached when disabled, with 0, so the relay then drops without a run-on.
  r->relaisStatus = Tcc_SchreibeRelaisByFunktion(env, r->relaisFunktion, static_cast<int8_t>(ausgabe));
  Tcc_SetEingangsWertByAktorFunktion(env, r->anforderungsZiel, 1, ausgabe);
}

const BlockKlassenBeschreibung* Anlage_GetParallelrelaisKlasse() { return &kKlasse; }

uint8_t Anlage_Parallelrelais_CreateQuery(Umgebung* env, const BlockKontext*) {
  // The first relay that is present and not of type 7 is enough; which one the slot gets is
  // settled later by RelaisZuweisen.
  for (int r = 1; r <= TCC_MAX_RELAIS; ++r)
    if (Tcc_IstRelaisVorhanden(env, static_cast<int8_t>(r), 0, 1) && Tcc_GetRelaisTyp(env, static_cast<int8_t>(r)) != 7)
      return 1;
  return 0;
}

namespace {

// The function is built from the slot's instance and has to exist first, because the relay is
// assigned to it.
void RelaisZuweisen(Umgebung* env, const BlockKontext* kontext, Anlage_WfTeilA* p) {
  const uint16_t f = Tcc_ErzeugeAktorFunktion(19, kontext->instanz);
  HeizungBaustein::SetzeWort(&p->Relais1_Funktion, f);
  HeizungBaustein::SetzeByte(&p->Relais1_Nr, Aktor_AssignFreeRelais(env, f, 0, 0));
}

}  // namespace

void Anlage_Parallelrelais_Created(Umgebung* env, const BlockKontext* kontext) {
  Anlage_WfTeilA* p = Anlage_Wf_TeilA(Anlage_InitWfSlot(env, kontext));
  if (p != nullptr) RelaisZuweisen(env, kontext, p);
}

void Anlage_Parallelrelais_Update(Umgebung* env, const BlockKontext* kontext) {
  Anlage_WfTeilA* p = Anlage_WfParameter(kontext->objekt);
  if (p == nullptr) return;
  // A slot restored from settings without its create step (an imported
  // settings file) gets its relay now.
  if (p->Relais1_Funktion == 0) RelaisZuweisen(env, kontext, p);
  Aktor_BindOrRelease(env, 1, reinterpret_cast<uint8_t*>(&p->Relais1_Nr), static_cast<uint16_t>(p->Relais1_Funktion));
  AnlageWfTyp::BindeSchalter(env, p);
}

void Anlage_Parallelrelais_LadeParameter(Umgebung* env, const BlockKontext* kontext, void* rahmen) {
  ParallelrelaisRahmen* r = static_cast<ParallelrelaisRahmen*>(rahmen);
  const Anlage_WfTeilA* p = Anlage_WfParameter(kontext->objekt);
  Anlage_WfTeilRam* live = Anlage_WfLive(kontext->objekt);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->anforderungsZiel = static_cast<uint16_t>(p->Relais1_Funktion);
  int relais = 0;
  int ausgang = 0;
  // One stored number names a relay or an output; both start at 0, which Bezugswert takes as none.
  RelaisOderAusgang_Decode(p->Bezugsrelais1_Nr, &relais, &ausgang);
  r->bezugsRelais = static_cast<uint8_t>(relais);
  r->bezugsAusgang = static_cast<uint8_t>(ausgang);
  // Replaces the default of 100, so a reference of 30 is passed on as 30 instead of being raised
  // to full.
  r->minimum = 0;
  r->nachlaufAn = (p->Optionen1 & Anlage_Wf_Parallelrelais_ONachlauf_Bit) != 0 ? 1 : 0;
  // Minutes, taken as unsigned: 5 gives 300, and the largest, 255, gives 15300, within 16 bits.
  r->nachlaufZeit = static_cast<uint16_t>(static_cast<uint8_t>(p->Parallelrelais_dtNachlauf) * 60);
  r->verzoegerungAn = (p->Optionen1 & Anlage_Wf_Parallelrelais_OVerzoegerung_Bit) != 0 ? 1 : 0;
  r->verzoegerungsZeit = static_cast<uint16_t>(static_cast<uint8_t>(p->Parallelrelais_dtVerzoegerung) * 60);
  const bool aktiv =
      HeizungBaustein::AktiviertStatus(env, true, p->Aktiviert_SensorSchalter_Nr, p->Aktiviert_Modus) ==
      HeizungBaustein::STATUS_EIN;
  r->aktiviert = aktiv ? 1 : 0;
  live->Status_Anzeige = aktiv ? 0 : HeizungBaustein::STATUS_DEAKTIVIERT;
}

int32_t Anlage_Parallelrelais_SpeichereErgebnisse(Umgebung*, const BlockKontext* kontext, void* rahmen, void*) {
  const ParallelrelaisRahmen* r = static_cast<const ParallelrelaisRahmen*>(rahmen);
  Anlage_WfTeilRam* live = Anlage_WfLive(kontext->objekt);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  // Outside delay and run-on both fields are cleared, so no old remaining time stays on show.
  if (r->phase == 1) {
    live->Status_Phase = 17;  // "Verzögerung"
    live->Status_PhaseTimer = r->phasenRestzeit;
  } else if (r->phase == 2) {
    live->Status_Phase = 16;  // "Nachlauf"
    live->Status_PhaseTimer = r->phasenRestzeit;
  } else {
    live->Status_Phase = 0;
    live->Status_PhaseTimer = 0;
  }
  return 0;
}

namespace {

constexpr BlockKlassenBenutzerFunktionen kFunktionen = {
    Anlage_Parallelrelais_CreateQuery,  Anlage_Parallelrelais_Created,
    Anlage_OnWfDeleted,                 Anlage_Parallelrelais_Update,
    Anlage_GetWfInstanzDaten,           Anlage_Parallelrelais_LadeParameter,
    Anlage_Parallelrelais_SpeichereErgebnisse};

}  // namespace

const AnlageWfKlasse Anlage_ParallelrelaisKlasse = {&kKlasse, &kFunktionen};
