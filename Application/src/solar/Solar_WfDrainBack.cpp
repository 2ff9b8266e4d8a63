// Solar optional function drainback (one instance): in a drainback system the
// collector loop is empty while the pump is off. When a collector is to load,
// its loop is first filled (optionally with a booster pump), then runs, and
// after a stop it may give a drain pulse. The loading release takes the
// initialisation and fill times it keeps for each collector as pre-run and minimum run, the
// loading control runs the pump while a collector fills or pulses, and the
// output stage drives the booster.
#include "Persistents_Settings.h"
#include "solar/Solar_WfBaustein.h"
#include "solar/Solar_WfTypen.h"

namespace {

using namespace solar;
using namespace solarwf;

constexpr uint8_t AKTOR_BOOSTER = 15;
constexpr uint8_t VORHANDEN = 255;
constexpr uint8_t PHASE_FUELLEN = 25;
constexpr int ROLLE_KOLLEKTORVENTIL = 3;  // roles 3..5: the collectors' two-way valves

enum : uint8_t { AUS = 0, FUELLEN = 1, LAUFEN = 2, GESTOPPT = 3, DRAINPULS = 4 };

struct Rahmen {
  SolarAustausch* austausch;
  uint16_t aktorFunktion;
  uint8_t aktiv;
  uint8_t booster;
  uint8_t drainImpuls;
  uint32_t fuellzeit;    // s
  uint32_t erholung;     // s
  uint32_t init;         // s
  uint32_t pulsVerzug;   // s
  uint32_t pulsDauer;    // s
  uint8_t status;
};

void Vorgaben(const Umgebung*, Rahmen* r) {
  *r = Rahmen{};
  r->fuellzeit = 5u * 60u;
  r->erholung = 20u * 6u;
  r->init = 60;
  r->pulsVerzug = 3u * 60u;
  r->pulsDauer = 10;
}

Solar_WfDrainBackTeilA* Einstellung() { return Solar_WfDrainBack_TeilA(Solar_WfDrainBack_DescriptorOf(1)); }
Solar_WfDrainBackTeilRam* EinstellungLive() { return Solar_WfDrainBack_TeilRam(Solar_WfDrainBack_DescriptorOf(1)); }

// The instance's settings back to the defaults and its record cleared.
void Ruecksetzen() {
  Solar_WfDrainBackTeilA* e = Einstellung();
  Solar_WfDrainBackTeilRam* live = EinstellungLive();
  if (e != nullptr) Persistents_ResetRange(e, sizeof(Solar_WfDrainBackTeilA), 0);
  if (live != nullptr) *live = Solar_WfDrainBackTeilRam{};
  *Solar_GetDrainBackRecord() = SolarDrainBackDaten{};
}

void Erzeugt(Umgebung* env, const BlockKontext* k) {
  Solar_InitNeueWf(env, k);
  Ruecksetzen();
  Solar_WfDrainBackTeilA* e = Einstellung();
  if (e == nullptr) return;
  e->Relais1_Funktion = static_cast<int16_t>(Aktor_MakeFunktion(env, AKTOR_BOOSTER, k->instanz));
  e->Relais1_Nr = 0;
}

void Geloescht(Umgebung* env, const BlockKontext* k) {
  Solar_DeleteWfShared(env, k);
  Ruecksetzen();
}

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  Solar_WfDrainBackTeilA* e = Einstellung();
  Solar_WfTeilA* p = Parameter(k);
  if (e == nullptr || p == nullptr) return;
  // The booster relay stays bound only with its option.
  Halte(env, (e->Optionen & Solar_WfDrainBack_OBooster_Bit) != 0, &e->Relais1_Nr, e->Relais1_Funktion);
  p->Relais1_Nr = e->Relais1_Nr;
  p->Relais1_Funktion = e->Relais1_Funktion;
  BindeSchalter(env, e);
}

void Lade(Umgebung* env, const BlockKontext*, void* rahmen) {
  Rahmen* r = static_cast<Rahmen*>(rahmen);
  r->austausch = Solar_GetWfAustausch(env);
  Solar_WfDrainBackTeilA* e = Einstellung();
  if (e == nullptr) return;
  r->aktorFunktion = static_cast<uint16_t>(e->Relais1_Funktion);
  r->aktiv = IstAktiviert(env, e) ? 1 : 0;
  r->booster = (e->Optionen & Solar_WfDrainBack_OBooster_Bit) != 0 ? 1 : 0;
  r->drainImpuls = (e->Optionen & Solar_WfDrainBack_ODrainImpuls_Bit) != 0 ? 1 : 0;
  r->fuellzeit = static_cast<uint32_t>(static_cast<uint8_t>(e->Befuellzeit)) * 60u;
  r->erholung = static_cast<uint32_t>(e->Erholungszeit) * 6u;
  r->init = static_cast<uint8_t>(e->Initialisierungszeit);
  r->pulsVerzug = static_cast<uint32_t>(static_cast<uint8_t>(e->DrainImpuls_Verzoegerung)) * 60u;
  r->pulsDauer = static_cast<uint8_t>(e->DrainImpuls_Dauer);
}

uint16_t Begrenzt(uint32_t t) { return static_cast<uint16_t>(t > 0xFFFFu ? 0xFFFFu : t); }

// Whether collector c has a loading request: its own masks when its two-way
// valve is a role of the layout, else the unions over all collectors. The
// drainback's own filling or pulse request of the last pass does not count.
bool Anforderung(const SolarAustausch* x, const SolarDrainBackDaten* d, int c) {
  const SolarLadesteuerung* ls = x->ladesteuerung;
  if (ls == nullptr) return false;
  const bool eigen = x->relaisFunktion[ROLLE_KOLLEKTORVENTIL + c] != 0 || x->aktorFunktion[ROLLE_KOLLEKTORVENTIL + c] != 0;
  const uint8_t* m = eigen ? ls->kollektor[c].masken : ls->summe;
  const uint8_t pause = eigen ? ls->kollektor[c].pausenDrehzahl : ls->summePausenDrehzahl;
  // What the loading control added for the drainback while a collector filled
  // or pulsed without a load of its own: the lowest store not blocked for it.
  uint8_t eigenerWunsch = 0;
  for (int k = 0; k < 3; ++k) {
    if ((eigen && k != c) || !Bit(d->fuellen | d->drainPuls, k) || x->ladefreigabe == nullptr) continue;
    if (ls->kollektor[k].masken[SOLAR_LS_L1] == 0)
      eigenerWunsch |= Niedrigste(~x->ladefreigabe->kollektor[k].m0 & 0x1Fu);
  }
  const uint8_t f1 = static_cast<uint8_t>(m[SOLAR_LS_F1] & ~eigenerWunsch);
  const uint8_t d1 = ls->verzoegert[0];
  return (d1 & (m[SOLAR_LS_L1] | (pause & m[SOLAR_LS_H1]))) != 0 || f1 != 0 || m[SOLAR_LS_R1] != 0;
}

void Algorithmus(Umgebung* env, const BlockKontext*, Rahmen* r, SolarDrainBackDaten* d) {
  d->boosterAktorFunktion = r->aktorFunktion;
  d->boosterRelaisFunktion = 0;
  if (r->aktiv == 0) {
    d->vorhanden = 0;
    d->boosterEin = 0;
    d->fuelltIrgendwo = 0;
    d->fuellen = d->drainPuls = 0;
    for (int c = 0; c < 3; ++c) {
      d->zustand[c] = AUS;
      d->timer[c] = 0;
      d->initialisierungszeit[c] = 0;
      d->fuellzeit[c] = 0;
    }
    r->status = SCHALT_STATUS_DEAKTIVIERT;
    return;
  }
  d->vorhanden = VORHANDEN;
  const SolarAustausch* x = r->austausch;
  int kollektoren = env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN];
  if (kollektoren > 3) kollektoren = 3;
  uint8_t fuellen = 0, puls = 0;
  uint32_t kuerzester = 0;
  bool gefunden = false;
  for (int c = 0; c < 3; ++c) {
    uint8_t z = d->zustand[c];
    const bool anf = c < kollektoren && x != nullptr && Anforderung(x, d, c);
    uint8_t neu = z;
    switch (z) {
      case AUS:
        if (anf) neu = FUELLEN;
        break;
      case FUELLEN:
        if (!anf) neu = GESTOPPT;
        else if (d->timer[c] >= r->fuellzeit) neu = LAUFEN;
        break;
      case LAUFEN:
        if (!anf) neu = GESTOPPT;
        break;
      case GESTOPPT:
        if (r->drainImpuls == 0) neu = AUS;
        else if (anf) neu = FUELLEN;
        else if (d->timer[c] >= r->pulsVerzug) neu = DRAINPULS;
        break;
      case DRAINPULS:
        if (d->timer[c] >= r->pulsDauer) neu = AUS;
        break;
      default:
        neu = AUS;
        break;
    }
    if (neu != z) {
      d->zustand[c] = z = neu;
      d->timer[c] = 0;
    }
    d->timer[c] = Begrenzt(d->timer[c] + env->zykluszeit);
    // The times the loading release takes as pre-run and minimum run, until
    // the loop has recovered after filling.
    if (z == LAUFEN && d->timer[c] >= r->erholung) {
      d->initialisierungszeit[c] = 0;
      d->fuellzeit[c] = 0;
    } else {
      d->initialisierungszeit[c] = Begrenzt(r->init);
      d->fuellzeit[c] = Begrenzt(r->fuellzeit + r->erholung);
    }
    if (z == FUELLEN) {
      Setze(fuellen, c, true);
      if (!gefunden || d->timer[c] < kuerzester) kuerzester = d->timer[c];
      gefunden = true;
    }
    if (z == DRAINPULS) Setze(puls, c, true);
  }
  d->fuellen = fuellen;
  d->drainPuls = puls;
  d->fuelltIrgendwo = fuellen != 0 ? 1 : 0;
  d->kuerzesterFuellTimer = Begrenzt(kuerzester);
  d->boosterEin = r->booster != 0 && fuellen != 0 ? 1 : 0;
  r->status = fuellen != 0 ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
}

int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void* daten) {
  const Rahmen* r = static_cast<const Rahmen*>(rahmen);
  const SolarDrainBackDaten* d = static_cast<const SolarDrainBackDaten*>(daten);
  Solar_WfTeilRam* live = Live(k);
  Solar_WfDrainBackTeilRam* e = EinstellungLive();
  if (live != nullptr) live->Status = static_cast<int8_t>(r->status);
  if (e == nullptr) return 0;
  e->Status_Anzeige = static_cast<int8_t>(r->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
  if (d != nullptr && r->aktiv != 0 && d->fuellen != 0) {
    e->Status_Phase = PHASE_FUELLEN;
    e->Status_PhaseTimer = static_cast<uint16_t>(r->fuellzeit > d->kuerzesterFuellTimer
                                                     ? r->fuellzeit - d->kuerzesterFuellTimer
                                                     : 0);
  } else {
    e->Status_Phase = 0;
    e->Status_PhaseTimer = 0;
  }
  return 0;
}

void* InstanzDaten(Umgebung*, const BlockKontext*) { return Solar_GetDrainBackRecord(); }

// Before the instance runs: it marks itself present again when active.
void KlassenBeginn(Umgebung*, const BlockKontext*) { Solar_GetDrainBackRecord()->vorhanden = 0; }

uint32_t Signatur() { return 0xE9926340u; }
int8_t Prioritaet() { return -25; }

}  // namespace

const BlockKlassenBeschreibung Solar_WfDrainBack_Klasse = {
    Signatur, Prioritaet, nullptr, Verarbeite<Rahmen, SolarDrainBackDaten, Vorgaben, Algorithmus>, KlassenBeginn, nullptr};
const BlockKlassenBenutzerFunktionen Solar_WfDrainBack_Benutzer = {Solar_WfErzeugenErlaubt, Erzeugt, Geloescht,
                                                                   Aktualisiere, InstanzDaten, Lade, Speichere};
