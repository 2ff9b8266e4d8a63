// Class 5 of solar block group 1: the status and output stage. It turns the
// masks of the loading control and the records of the optional functions into
// speeds for the solar pumps and valves, requested on their actuator
// functions, and sets the status values the display shows.
#include "Values_Access.h"
#include "Values_Model.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Klassen.h"
#include "solar/Solar_Layout.h"
#include "solar/Solar_Wf.h"

namespace {

using namespace solar;

// One pass's frame: Verarbeite clears it, LadeParameter puts the exchange pointer in, and
// SpeichereErgebnisse reads the same pointer back. It can be null, so both readers test it.
struct Parameter {
  SolarAustausch* austausch;
};

// What the status operation last wrote; kept for the tests and the display.
SolarStatusDaten statusDaten;

// The records one pass reads; a missing record reads as cleared.
struct Lage {
  Umgebung* env;
  const SolarAustausch* x;
  // ls and sp are not null here, because Verarbeite builds a Lage only when both records exist.
  // The records below them, apart from sp, can be null and must be tested before use.
  const SolarLadesteuerung* ls;
  const SolarSpeicher* sp;
  const SolarLadefreigabe* lf;
  const SolarExtWtDaten* ext;
  const SolarZieltemperaturDaten* ziel;
  const SolarRoehrenkollektorDaten* rk;
};

// Floor in percent for the speed of a running store. Mindestdrehzahl does not apply it, so a
// stored minimum of 5 stays 5 there but becomes 10 in the two speed functions below.
constexpr int kMindestens = 10;

int Begrenze(int wert, int unten, int oben) { return wert < unten ? unten : wert > oben ? oben : wert; }

bool ExtWtFuer(const Lage& a, int s) { return a.ext != nullptr && Bit(a.ext->vorhanden, s); }

// The minimum speed of store s in the mode, as stored.
int MinDrehzahlVon(const Lage& a, int s, int modus) {
  // The heat exchanger's own minimum counts from stage 4 on; stages 2 and 3 use the store's
  // minimum even when an exchanger is present.
  if (modus >= 4 && ExtWtFuer(a, s)) return a.ext->minDrehzahl[s];
  return a.sp->minDrehzahl[s];
}

// Minimum speed: the largest minimum of the stores of the mask.
int Mindestdrehzahl(const Lage& a, uint8_t speicher, int modus) {
  int best = 0;
  for (int s = 0; s < 5; ++s)
    if (Bit(speicher, s) && MinDrehzahlVon(a, s, modus) > best) best = MinDrehzahlVon(a, s, modus);
  return Begrenze(best, 0, 100);
}

// Controlled speed of the stores of the mask, loaded from the collectors of
// the collector mask.
int GeregelteDrehzahl(const Lage& a, uint8_t kollektoren, uint8_t speicher, int modus) {
  // Each store takes its speed from the first source that applies: exchanger target, exchanger
  // stage, target temperature, then collector shares. The fastest store decides, so 40 and 70 give
  // 70.
  int best = 0;
  for (int s = 0; s < 5; ++s) {
    if (!Bit(speicher, s)) continue;
    int min = MinDrehzahlVon(a, s, modus);
    if (min < kMindestens) min = kMindestens;
    int v = min;
    // A locked exchanger falls through to the later sources, yet at stage 4 its minimum still
    // holds, because MinDrehzahlVon does not look at the lock.
    const bool ext = ExtWtFuer(a, s) && !Bit(a.ext->gesperrt, s);
    if (modus == 1) {
      v = min;
    } else if (ext && Bit(a.ext->zielOption, s)) {
      // These stages count in steps of 10 points: minimum 30 and stage 3 give 60. The secondary
      // stage applies at stage 4, the primary one below it.
      v = min + (modus >= 4 ? a.ext->sekundaerStufe[s] : a.ext->primaerStufe[s]) * 10;
    } else if (modus >= 4 && ext) {
      // Added as plain percentage points, without the factor 10 of the branch above.
      v = min + a.ext->primaerDrehzahlStufe[s];
    } else if (a.ziel != nullptr && a.ziel->vorhanden != 0 && a.ziel->sensorFehlerKopie == 0) {
      // Used only while the copied sensor fault is clear; with a fault the store falls back to the
      // collector shares.
      v = min + a.ziel->drehzahlStufe;
    } else {
      for (int c = 0; c < 3; ++c) {
        // Only collectors that are in the mask and have this store in angefordertLadbar count. If
        // none qualifies, v stays at the minimum.
        if (!Bit(kollektoren, c) || a.lf == nullptr || !Bit(a.lf->kollektor[c].angefordertLadbar, s)) continue;
        const int anteil = min + a.sp->kollektor[c].drehzahlAnteil[s];
        // The largest share wins and shares are not added up: minimum 30 with shares of 20 and 45
        // gives 75.
        if (anteil > v) v = anteil;
      }
    }
    // Minimum 60 plus 50 would be 110 and is cut to 100.
    v = Begrenze(v, min, 100);
    if (v > best) best = v;
  }
  return best;
}

// On/off speed of the stores held aside: the pause speed with its option,
// the minimum for a tube collector's run, else off; forced gives 100 or 0.
int EinAusDrehzahl(const Lage& a, uint8_t kollektoren, uint8_t speicher, int modus, bool erzwungen) {
  int best = 0;
  for (int s = 0; s < 5; ++s) {
    if (!Bit(speicher, s)) continue;
    int min = MinDrehzahlVon(a, s, modus);
    if (min < kMindestens) min = kMindestens;
    bool aus = false;
    int v = 0;
    // The option alone decides that the store is on. A pause speed below the minimum is raised to
    // it, so 5 with a minimum of 30 runs at 30.
    if (a.ls->oPausendrehzahl != 0) v = a.ls->pausendrehzahl;
    else if (a.rk != nullptr && (a.rk->kollektoren & kollektoren) != 0) v = min;
    else aus = true;
    // The forced form is for valves, which are either fully open or closed, so the speed found
    // above does not matter here.
    if (erzwungen) v = aus ? 0 : 100;
    else v = aus ? 0 : Begrenze(v, min, 100);
    if (v > best) best = v;
  }
  return best;
}

// The masks of one stage, with bit s standing for store s. MaskenVon fills them by position, so
// the order of the fields must match its list.
struct Masken {
  uint8_t f, c, l, h, r;
};

Masken MaskenVon(const uint8_t* m, int stufe) {
  // Stages count from 1, so stage 2 reads the entry after F1. This needs the four stages of each
  // letter to lie next to each other in the array.
  return {m[SOLAR_LS_F1 + stufe - 1], m[SOLAR_LS_C1 + stufe - 1], m[SOLAR_LS_L1 + stufe - 1],
          m[SOLAR_LS_H1 + stufe - 1], m[SOLAR_LS_R1 + stufe - 1]};
}

// The standard chain of stage k over the masks, each limited to the stores.
int Kette(const Lage& a, const Masken& m, uint8_t kollektoren, int stufe, uint8_t speicher = 0x1F) {
  // Two gates: f and r pass through the union of all functions, while c, l and h pass through the
  // delayed mask of this stage and give nothing until their store's bit is set there.
  const uint8_t alle = static_cast<uint8_t>(a.ls->summe[SOLAR_LS_ALLE_FUNKTIONEN] & speicher);
  const uint8_t d = static_cast<uint8_t>(a.ls->verzoegert[stufe - 1] & speicher);
  // The first hit wins, not the highest speed: one store in f gives 100 even if another store in l
  // would run at 40.
  if ((alle & m.f) != 0) return 100;
  if ((d & m.c) != 0) return 100;
  if ((d & m.l) != 0) return GeregelteDrehzahl(a, kollektoren, static_cast<uint8_t>(d & m.l), stufe);
  if ((d & m.h) != 0) return EinAusDrehzahl(a, kollektoren, static_cast<uint8_t>(d & m.h), stufe, false);
  if ((alle & m.r) != 0) return Mindestdrehzahl(a, static_cast<uint8_t>(alle & m.r), stufe);
  return 0;
}

// Every output reaches its relay or signal output through its actuator, in
// the actuator phase: the request goes on input 1 of the actuator function.
// A relay function is never written directly from the block phase.
void Ausgabe(Umgebung* env, uint16_t aktorFunktion, int wert) {
  // Function 0 means the role has no actuator, so nothing is requested.
  if (aktorFunktion != 0) Tcc_SetEingangsWertByAktorFunktion(env, aktorFunktion, 1, Begrenze(wert, 0, 100));
}

uint16_t Rolle(const SolarAustausch* x, int rolle) { return x->aktorFunktion[rolle]; }

// First indexes into aktorFunktion. Collector roles add 0 to 2, store roles 0 to 4, so the ranges
// must not overlap: store valves take 12 to 16, three-way valves start at 17.
constexpr int ROLLE_KOLLEKTORPUMPE = 0;
constexpr int ROLLE_KOLLEKTORVENTIL = 3;
constexpr int ROLLE_PRIMAERPUMPE = 6;
constexpr int ROLLE_SPEICHERPUMPE = 7;
constexpr int ROLLE_SPEICHERVENTIL = 12;
constexpr int ROLLE_DREIWEGEVENTIL = 17;

void Bypass(const Lage& a) {
  const SolarBypassDaten* b = a.x->bypass;
  if (b == nullptr || b->kollektoren == 0) return;
  const uint8_t* s = a.ls->summe;
  int pumpe[3] = {}, ventil[3] = {};
  for (int c = 0; c < 3; ++c) {
    if (!Bit(b->kollektoren, c)) continue;
    const uint8_t* m = a.ls->kollektor[c].masken;
    const bool stufe1 = (m[SOLAR_LS_F1] | m[SOLAR_LS_L1] | m[SOLAR_LS_H1] | m[SOLAR_LS_R1]) != 0;
    // The bypass pump runs while this collector is in stage 1 and stops once stage 2 appears in
    // the union, even if another collector caused it.
    pumpe[c] = (s[SOLAR_LS_L2] | s[SOLAR_LS_H2] | s[SOLAR_LS_F2] | s[SOLAR_LS_R2]) != 0 ? 0 : stufe1 ? 100 : 0;
    if (Bit(b->ventilInvertiert, c)) {
      // An inverted valve follows the pump's rule with stage 3 in place of stage 2: 100 during
      // stage 1, 0 once stage 3 appears in the union.
      ventil[c] = (s[SOLAR_LS_L3] | s[SOLAR_LS_H3] | s[SOLAR_LS_F3] | s[SOLAR_LS_R3]) != 0 ? 0 : stufe1 ? 100 : 0;
    } else if ((m[SOLAR_LS_F3] | m[SOLAR_LS_L3]) != 0) {
      // A valve that is not inverted opens with stage 3 of its own collector and ignores the
      // union.
      ventil[c] = 100;
    } else if (m[SOLAR_LS_H3] != 0) {
      ventil[c] = EinAusDrehzahl(a, static_cast<uint8_t>(1u << c), m[SOLAR_LS_H3], 3, true);
    } else {
      ventil[c] = m[SOLAR_LS_R3] != 0 ? 100 : 0;
    }
  }
  // One request per distinct actuator function: the largest of the
  // collectors that share it.
  for (int c = 0; c < 3; ++c) {
    if (!Bit(b->kollektoren, c)) continue;
    int p = 0, v = 0;
    // Only the lowest collector sharing a function sends the request. If collectors 0 and 2 share
    // a pump with values 0 and 100, collector 0 requests 100 and collector 2 requests nothing.
    bool pumpeZuerst = true, ventilZuerst = true;
    for (int d = 0; d < 3; ++d) {
      if (!Bit(b->kollektoren, d)) continue;
      if (b->pumpeFunktion[d] == b->pumpeFunktion[c]) {
        if (d < c) pumpeZuerst = false;
        if (pumpe[d] > p) p = pumpe[d];
      }
      if (b->ventilFunktion[d] == b->ventilFunktion[c]) {
        if (d < c) ventilZuerst = false;
        if (ventil[d] > v) v = ventil[d];
      }
    }
    if (pumpeZuerst) Ausgabe(a.env, b->pumpeFunktion[c], p);
    if (ventilZuerst) Ausgabe(a.env, b->ventilFunktion[c], v);
  }
}

void Ausgaenge(const Lage& a) {
  const SolarAustausch* x = a.x;
  const SolarLadesteuerung* ls = a.ls;
  Bypass(a);
  // Collector valves and pumps.
  for (int c = 0; c < 3; ++c) {
    const uint8_t* m = ls->kollektor[c].masken;
    const uint8_t kol = static_cast<uint8_t>(1u << c);
    int ventil = 0;
    // The valve reads the stage 1 masks directly and so does not wait for the delayed mask that
    // gates l and h for the pump in Kette.
    if ((m[SOLAR_LS_F1] | m[SOLAR_LS_L1]) != 0) ventil = 100;
    else if (m[SOLAR_LS_H1] != 0) ventil = EinAusDrehzahl(a, kol, m[SOLAR_LS_H1], 1, true);
    else if (m[SOLAR_LS_R1] != 0) ventil = 100;
    Ausgabe(a.env, Rolle(x, ROLLE_KOLLEKTORVENTIL + c), ventil);
    Ausgabe(a.env, Rolle(x, ROLLE_KOLLEKTORPUMPE + c), Kette(a, MaskenVon(m, 2), kol, 2));
  }
  // Primary pump over the unions.
  Ausgabe(a.env, Rolle(x, ROLLE_PRIMAERPUMPE), Kette(a, MaskenVon(ls->summe, 2), 0x07, 2));
  // External heat exchangers, restricted to each instance's stores.
  if (a.ext != nullptr) {
    for (int k = 0; k < 5; ++k) {
      const uint8_t speicher = static_cast<uint8_t>(a.ext->speicherMaske[k] & 0x1F);
      // An instance without stores sends no request at all, not even 0.
      if (speicher == 0) continue;
      // The primary side follows stage 3 and the secondary side stage 4, over the same unions and
      // stores.
      Ausgabe(a.env, a.ext->aktorFunktion[k], Kette(a, MaskenVon(ls->summe, 3), 0x07, 3, speicher));
      Ausgabe(a.env, a.ext->aktorFunktionSekundaer[k], Kette(a, MaskenVon(ls->summe, 4), 0x07, 4, speicher));
    }
  }
  // Store valves and pumps.
  const uint8_t* u = ls->summe;
  for (int s = 0; s < 5; ++s) {
    int ventil = 0;
    if (Bit(u[SOLAR_LS_F3] | u[SOLAR_LS_F4] | u[SOLAR_LS_L3], s)) ventil = 100;
    else if (Bit(u[SOLAR_LS_H3], s)) ventil = EinAusDrehzahl(a, 0x07, static_cast<uint8_t>(1u << s), 3, true);
    else if (Bit(u[SOLAR_LS_R3] | u[SOLAR_LS_R4], s)) ventil = 100;
    Ausgabe(a.env, Rolle(x, ROLLE_SPEICHERVENTIL + s), ventil);
    // Only four three-way roles exist, so the fifth store is left out; the others repeat the store
    // valve's value.
    if (s < 4) Ausgabe(a.env, Rolle(x, ROLLE_DREIWEGEVENTIL + s), ventil);
    // The one-bit mask keeps other stores out of the speed: s = 2 passes 0x04, so only that
    // store's minimum and shares count.
    Ausgabe(a.env, Rolle(x, ROLLE_SPEICHERPUMPE + s),
            Kette(a, MaskenVon(u, 4), 0x07, 4, static_cast<uint8_t>(1u << s)));
  }
  // Drainback booster.
  if (x->drainBack != nullptr && x->drainBack->vorhanden != 0)
    Ausgabe(a.env, x->drainBack->boosterAktorFunktion, x->drainBack->boosterEin != 0 ? 100 : 0);
}

void* InstanzDaten(Umgebung*, const BlockKontext*) { return &statusDaten; }

void LadeParameter(Umgebung* env, const BlockKontext*, void* frame) {
  static_cast<Parameter*>(frame)->austausch = Solar_GetWfAustausch(env);
}

int32_t SpeichereErgebnisse(Umgebung*, const BlockKontext*, void* frame, void* daten) {
  const SolarAustausch* x = static_cast<Parameter*>(frame)->austausch;
  SolarStatusDaten* st = static_cast<SolarStatusDaten*>(daten);
  // Without a loading control the last status and display values stay as they are.
  if (x == nullptr || x->ladesteuerung == nullptr || st == nullptr) return 0;
  const SolarLadesteuerung* ls = x->ladesteuerung;
  bool frost = x->frostschutz != nullptr && (x->frostschutz->umwaelzend & 0x07) != 0;
  bool kuehlung = false;
  bool laden = false;
  uint8_t kollektoren = 0;
  uint8_t speicher = 0;
  for (int c = 0; c < 3; ++c) {
    const uint8_t* m = ls->kollektor[c].masken;
    if (x->kuehlung != nullptr && (x->kuehlung->gewaehltSpeicher & x->kuehlung->kandidatSpeicher[c]) != 0)
      kuehlung = true;
    if (m[SOLAR_LS_L1] != 0) laden = true;
    // Stores in H1 are not counted, so a store held aside does not show as active. L1 = 0x02 on
    // collector 0 marks collector 1 and store 2 in the display values.
    const uint8_t aktiv =
        static_cast<uint8_t>(m[SOLAR_LS_L1] | m[SOLAR_LS_F1] | m[SOLAR_LS_F4] | m[SOLAR_LS_R1] | m[SOLAR_LS_R4]);
    if (aktiv != 0) Setze(kollektoren, c, true);
    speicher |= aktiv;
  }
  speicher &= 0x1F;
  // Frost protection outranks cooling, and cooling outranks loading; 1 is shown when none applies.
  st->anzeige = frost ? 4 : kuehlung ? 3 : laden ? 2 : 1;
  st->kollektoren = kollektoren;
  st->speicher = speicher;
  Values_SetRawById(ValueId_Solar_Status_StatusAnzeige, st->anzeige);
  // Steps through the value ids by number, so the ids of the collectors, and below of the stores,
  // must stay consecutive.
  for (int c = 0; c < 3; ++c)
    Values_SetRawById(static_cast<ValueId>(ValueId_Solar_Status_Kol1_Aktiv + c), Bit(kollektoren, c) ? 1 : 0);
  for (int s = 0; s < 5; ++s)
    Values_SetRawById(static_cast<ValueId>(ValueId_Solar_Status_Sp1_Aktiv + s), Bit(speicher, s) ? 1 : 0);
  for (int r = 1; r <= SOLAR_RELAIS_ANZAHL; ++r) {
    const Solar_RelaisTeilRam* relais = Solar_Relais_TeilRam(Solar_GetRelais(r));
    const uint16_t funktion = relais != nullptr ? static_cast<uint16_t>(relais->Funktion) : 0;
    // The low byte names the kind of actuator, the high byte its index from 1. Index 2 on a
    // collector pump therefore tests bit 1; index 0 is never active.
    const uint8_t id = static_cast<uint8_t>(funktion & 0xFF);
    const int index = funktion >> 8;
    bool pumpe = false, aktiv = false;
    if (funktion != 0 && id == SOLAR_AKTOR_KOLLEKTORPUMPE) {
      pumpe = true;
      aktiv = index >= 1 && index <= 3 && Bit(kollektoren, index - 1);
    } else if (funktion != 0 && id == SOLAR_AKTOR_PRIMAERPUMPE) {
      pumpe = true;
      // The primary pump serves the whole system, so its index is ignored and any active collector
      // or store counts.
      aktiv = kollektoren != 0 || speicher != 0;
    } else if (funktion != 0 && id == SOLAR_AKTOR_SPEICHERPUMPE) {
      pumpe = true;
      aktiv = index >= 1 && index <= 5 && Bit(speicher, index - 1);
    }
    // Each relay owns two consecutive ids, is-pump and active: relay 3 uses offsets 4 and 5 from
    // the first.
    const ValueId basis = static_cast<ValueId>(ValueId_Solar_Status_Relais1_IstPumpe + 2 * (r - 1));
    Values_SetRawById(basis, pumpe ? 1 : 0);
    Values_SetRawById(static_cast<ValueId>(basis + 1), aktiv ? 1 : 0);
  }
  return 0;
}

int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  Parameter p{};
  Tcc_LadeParameter(env, k, &p);
  void* daten = Tcc_GetInstanzDaten(env, k);
  const SolarAustausch* x = p.austausch;
  // If one of these records is missing, this pass requests no outputs, but the result step below
  // still runs and makes its own checks.
  if (x != nullptr && x->ladesteuerung != nullptr && x->speicher != nullptr) {
    const Lage a{env, x, x->ladesteuerung, x->speicher, x->ladefreigabe, x->extWt, x->zieltemperatur,
                 x->roehrenkollektor};
    Ausgaenge(a);
  }
  return Tcc_SpeichereErgebnisse(env, k, &p, daten);
}

uint32_t Signatur() { return SOLAR_SIGNATUR_STATUS; }
int8_t Prioritaet() { return 11; }

}  // namespace

const BlockKlassenBeschreibung Solar_Status_Klasse = {Signatur, Prioritaet, nullptr, Verarbeite, nullptr, nullptr};
const BlockKlassenBenutzerFunktionen Solar_Status_Benutzer = {nullptr, nullptr, nullptr, nullptr,
                                                              InstanzDaten, LadeParameter, SpeichereErgebnisse};
