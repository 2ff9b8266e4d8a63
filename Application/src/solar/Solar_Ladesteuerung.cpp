// Class 4 of solar block group 1: the loading control. Each cycle it decides
// which store each collector loads: store priorities with swing or successive
// loading, spread loading, the single-store choice where the stores cannot be
// loaded in parallel, the sequencing pause, the pause speed, the requests of
// the optional functions and the pump delay.
#include "Values_Access.h"
#include "Values_Model.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Klassen.h"

namespace {

using namespace solar;

struct Parameter {
  SolarAustausch* austausch;
  uint8_t parallel;
  uint16_t umwaelzzeit;
  uint16_t pendelpause;
  int16_t pausenAnstieg;
  int16_t band;
  int16_t zielAbstand;
  uint8_t oSpreizladung;
  int16_t spreizungEin;
  int16_t spreizungAus;
  uint8_t oPausendrehzahl;
  uint8_t pausendrehzahl;
  uint8_t oPumpenverzoegerung;
  uint16_t pumpenverzoegerung;
  uint8_t beladungstyp;
};

constexpr uint8_t SUKZESSIV = 1;

void Vorgaben(const Umgebung* env, Parameter* p) {
  *p = Parameter{};
  p->pausenAnstieg = K(env, 20, 36);
  p->band = K(env, 20, 36);
  p->zielAbstand = K(env, 50, 90);
  p->spreizungEin = K(env, 500, 900);
  p->spreizungAus = K(env, 480, 864);
}

void* InstanzDaten(Umgebung*, const BlockKontext*) { return Solar_GetLadesteuerungRecord(); }

void LadeParameter(Umgebung* env, const BlockKontext*, void* frame) {
  Parameter* p = static_cast<Parameter*>(frame);
  p->austausch = Solar_GetAustausch(env);
  p->parallel = env->anwendungsBytes[SOLAR_UB_PARALLEL];
  p->beladungstyp = static_cast<uint8_t>(Values_GetById(ValueId_Solar_Beladungstyp));
  const bool sukzessiv = p->beladungstyp == SUKZESSIV;
  p->umwaelzzeit = sukzessiv ? 1 : static_cast<uint16_t>(Values_GetById(ValueId_Solar_Umwaelzzeit) * 60);
  p->pendelpause = sukzessiv ? 0 : static_cast<uint16_t>(Values_GetById(ValueId_Solar_Pendelpause) * 60);
  p->oSpreizladung = static_cast<uint8_t>(Values_GetById(ValueId_Solar_OSpreizladung));
  p->spreizungEin = static_cast<int16_t>(Values_GetById(Fahrenheit(env) ? ValueId_Solar_Spreizladung_dTDifferenz_R
                                                                        : ValueId_Solar_Spreizladung_dTDifferenz_K));
  p->spreizungAus = static_cast<int16_t>(p->spreizungEin - K(env, 20, 36));
  p->oPausendrehzahl = sukzessiv ? 0 : static_cast<uint8_t>(Values_GetById(ValueId_Solar_OPausendrehzahl));
  p->pausendrehzahl = sukzessiv ? 0 : static_cast<uint8_t>(Values_GetById(ValueId_Solar_Pausendrehzahl));
  p->oPumpenverzoegerung = static_cast<uint8_t>(Values_GetById(ValueId_Solar_OPumpenverzoegerung));
  p->pumpenverzoegerung = static_cast<uint16_t>(Values_GetById(ValueId_Solar_Pumpenverzoegerung));
}

uint8_t UeberwaermeVentil(const void* d) { return static_cast<const SolarUeberwaermeDaten*>(d)->ventil; }

int16_t SpeicherTemperatur(Umgebung* env, const SolarSpeicher* sp, int s, bool* gueltig) {
  uint8_t status = 0;
  const int16_t t = Lese(env, sp->sensorFunktion[s], &status);
  *gueltig = status == GUELTIG;
  return t;
}

// Step 5: the stores of the highest priority level that has a requested,
// loadable store; w tells whether a store of a higher level could be loaded
// but has no request.
uint8_t Prioritaetswahl(const Parameter& p, const SolarSpeicher* sp, const SolarLadefreigabe* lf, uint8_t spreizBereit,
                        bool* w) {
  const uint8_t a = lf->ladbar;
  const uint8_t q = lf->angefordertLadbar;
  uint8_t angefordert = 0;
  for (const SolarFreigabeKollektor& k : lf->kollektor) angefordert |= k.angefordert;
  *w = false;
  for (int stufe = 1; stufe <= 10; ++stufe) {
    uint8_t m = 0;
    for (int s = 0; s < 5; ++s) {
      const int prio = sp->vorrang[s] + (Bit(sp->tsollErreicht, s) ? 5 : 0);
      if (prio == stufe) Setze(m, s, true);
    }
    if (p.beladungstyp == SUKZESSIV && (m & ~sp->ueberTmax & ~sp->gesperrt & ~angefordert & 0x1F) != 0) return 0;
    uint8_t auswahl = static_cast<uint8_t>(q & m);
    if (p.oSpreizladung != 0 && (auswahl & spreizBereit) != 0) auswahl = q;
    if (auswahl != 0) return auswahl;
    if ((a & m) != 0) *w = true;
  }
  return 0;
}

// Step 6: where the stores cannot be loaded in parallel, one store at a time.
uint8_t EinzelWahl(Umgebung* env, const Parameter& p, const SolarSpeicher* sp, SolarLadesteuerung* rec, uint8_t auswahl) {
  rec->kandidaten = auswahl;
  int16_t t[5] = {};
  int32_t maxT = 0, minT = 0, anzahl = 0;
  for (int s = 0; s < 5; ++s) {
    bool gueltig = false;
    t[s] = SpeicherTemperatur(env, sp, s, &gueltig);
    if (!Bit(auswahl, s)) continue;
    if (anzahl == 0 || t[s] > maxT) maxT = t[s];
    if (anzahl == 0 || t[s] < minT) minT = t[s];
    ++anzahl;
  }
  if (anzahl < 2) {
    rec->modus = 0;
    rec->gewaehlt = auswahl;
    return rec->gewaehlt;
  }
  if (rec->modus == 3 && minT < rec->zielTemperatur - 2 * p.zielAbstand) rec->modus = 0;
  if (rec->modus == 0) {
    rec->gewaehlt = 0;
    if (maxT - minT < p.band) {
      rec->modus = 3;
      rec->zielTemperatur = static_cast<int16_t>(minT + p.zielAbstand);
    } else {
      rec->modus = 1;
    }
  }
  if (rec->modus == 1) {
    const int32_t ziel = minT + p.zielAbstand;
    rec->zielTemperatur = static_cast<int16_t>(ziel < maxT ? ziel : maxT);
  }
  for (int s = 0; s < 5; ++s) Ueber(rec->zielErreicht, s, t[s], rec->zielTemperatur, p.band);
  const uint8_t offen = static_cast<uint8_t>(auswahl & ~rec->zielErreicht);
  if ((rec->gewaehlt & offen) == 0) {
    if (rec->modus == 1) {
      // The coldest candidate not at the target, by the store order.
      uint8_t wahl = 0;
      for (uint8_t nr : sp->reihenfolge)
        if (nr >= 1 && nr <= 5 && Bit(offen, nr - 1)) wahl = static_cast<uint8_t>(1u << (nr - 1));
      rec->gewaehlt = wahl;
      if (wahl == 0) rec->modus = 0;
    } else if (rec->modus == 3) {
      const uint8_t wahl = Niedrigste(offen);
      if (wahl != 0) rec->gewaehlt = wahl;
      else rec->modus = 0;
    }
  }
  return rec->gewaehlt;
}

// Step 2: the coldest store collector c may load (neither over Tmax nor
// blocked for it); on equal temperatures the lower store number; 0 when none.
uint8_t Kaelteste(Umgebung* env, const SolarSpeicher* sp, const SolarFreigabeKollektor& f) {
  uint8_t wahl = 0;
  int16_t kaelteste = 0;
  for (int s = 0; s < 5; ++s) {
    if (Bit(sp->ueberTmax | f.m0, s)) continue;
    bool gueltig = false;
    const int16_t t = SpeicherTemperatur(env, sp, s, &gueltig);
    if (wahl == 0 || t < kaelteste) {
      wahl = static_cast<uint8_t>(1u << s);
      kaelteste = t;
    }
  }
  return wahl;
}

// The external heat exchangers' stage 4 of one collector: the stores whose
// primary side is warm enough (or that have no exchanger) load; a store whose
// loading ends keeps its secondary side running for the exchanger's run-on
// while the primary side stays warm.
void ExtWtStufe(Umgebung* env, const SolarExtWtDaten* ext, const SolarSpeicher* sp, const SolarFreigabeKollektor& f,
                SolarLadeKollektor& k) {
  const uint8_t frei = static_cast<uint8_t>(ext->vorhanden & ~ext->gesperrt & 0x1F);
  const uint8_t warm = static_cast<uint8_t>(frei & ext->primaerWarm);
  uint8_t n = static_cast<uint8_t>((warm | ~ext->vorhanden) & k.masken[SOLAR_LS_L3] & 0x1F);
  for (int s = 0; s < 5; ++s) {
    uint8_t& z = k.extWtZustand[s];
    uint16_t& nachlauf = k.extWtNachlauf[s];
    if (!Bit(frei, s) || Bit(f.m1, s)) {
      z = 0;
      nachlauf = 0;
      continue;
    }
    const bool geladen = Bit(n, s);
    const bool weiter = Bit(warm, s) && !Bit(sp->ueberTmax, s);
    if (z == 0) {
      if (geladen) z = 1;
    } else if (z == 1) {
      if (!geladen) {
        z = weiter && ext->nachlauf[s] >= 1 ? 2 : 0;
        nachlauf = 0;
      }
    } else if (geladen) {
      z = 1;
    } else if (weiter && nachlauf < ext->nachlauf[s]) {
      const uint32_t t = nachlauf + env->zykluszeit;
      nachlauf = static_cast<uint16_t>(t > 0xFFFFu ? 0xFFFFu : t);
    } else {
      z = 0;
    }
    if (z == 2) Setze(n, s, true);
  }
  k.masken[SOLAR_LS_L4] = n;
  k.masken[SOLAR_LS_C4] = static_cast<uint8_t>(n & f.kuehlung);
  k.masken[SOLAR_LS_H4] = static_cast<uint8_t>(k.masken[SOLAR_LS_H3] & ~ext->vorhanden);
}

// The exchangers' frost protection: stores whose primary side freezes take
// the collector's stage-4 load when it has one of them, else the hottest of
// them circulates.
uint8_t ExtWtFrost(const SolarExtWtDaten* ext, const SolarSpeicher* sp, uint8_t l4) {
  uint8_t ergebnis = 0;
  for (const uint8_t maske : ext->speicherMaske) {
    const uint8_t frost = static_cast<uint8_t>(maske & ext->primaerFrost & ~ext->gesperrt & 0x1F);
    if (frost == 0) continue;
    if ((l4 & frost) != 0) {
      ergebnis |= l4;
      continue;
    }
    for (const uint8_t nr : sp->reihenfolge)
      if (nr >= 1 && nr <= 5 && Bit(frost, nr - 1)) {
        ergebnis = static_cast<uint8_t>(ergebnis | 1u << (nr - 1));
        break;
      }
  }
  return ergebnis;
}

int16_t KollektorTemperatur(Umgebung* env, const SolarKollektoren* kol, int c) {
  uint8_t status = 0;
  return kol != nullptr ? Lese(env, kol->sensorFunktion[c], &status) : 0;
}

// Step 8: the sequencing pause of swing loading; returns the selection held aside.
uint8_t Pendel(Umgebung* env, const Parameter& p, const SolarKollektoren* kol, SolarLadesteuerung* rec, uint8_t* auswahl,
               uint8_t g, bool w) {
  uint8_t neu = rec->pendelZustand;
  if (*auswahl == 0 || g == 0 || !w) {
    neu = 0;
  } else if (rec->pendelZustand == 1 || p.pendelpause != 0) {
    if (rec->pendelZustand == 1 && rec->pendelTimer >= p.umwaelzzeit) {
      neu = 2;
    } else if (rec->pendelZustand == 0) {
      neu = 1;
    } else if (rec->pendelZustand == 2) {
      bool gestiegen = false;
      for (int c = 0; c < 3; ++c)
        if (Bit(rec->kollektorenMitSpeicher, c) &&
            KollektorTemperatur(env, kol, c) - rec->pendelKollektorTemperatur[c] >= p.pausenAnstieg)
          gestiegen = true;
      if (rec->pendelTimer >= p.pendelpause) neu = 1;
      else if (gestiegen) neu = 0xFF;  // the pause starts again
    }
  } else {
    neu = 1;
  }
  if (neu != rec->pendelZustand) {
    rec->pendelZustand = neu == 0xFF ? 2 : neu;
    rec->pendelTimer = 0;
    for (int c = 0; c < 3; ++c) rec->pendelKollektorTemperatur[c] = KollektorTemperatur(env, kol, c);
  }
  uint8_t gehalten = 0;
  if (rec->pendelZustand == 2) {
    gehalten = *auswahl;
    *auswahl = 0;
  }
  const uint32_t timer = rec->pendelTimer + env->zykluszeit;
  rec->pendelTimer = static_cast<uint16_t>(timer > 0xFFFFu ? 0xFFFFu : timer);
  return gehalten;
}

void Algorithmus(Umgebung* env, const Parameter& p, SolarLadesteuerung* rec) {
  static const SolarLadefreigabe kOhneFreigabe{};
  const SolarAustausch* x = p.austausch;
  const SolarKollektoren* kol = x != nullptr ? x->kollektoren : nullptr;
  const SolarSpeicher* sp = x != nullptr ? x->speicher : nullptr;
  const SolarLadefreigabe* lf = x != nullptr && x->ladefreigabe != nullptr ? x->ladefreigabe : &kOhneFreigabe;
  if (sp == nullptr) return;

  // 1. Excess-heat requests and the pause speed for the status block.
  const uint8_t e =
      x != nullptr ? Solar_OderUeberObjekte(env, x->ueberwaerme, SOLAR_SIGNATUR_UEBERWAERME, UeberwaermeVentil) : 0;
  rec->oPausendrehzahl = p.oPausendrehzahl;
  rec->pausendrehzahl = p.pausendrehzahl;

  // 3. Spread masks and the stores ready for spread loading.
  uint8_t spreizBereit = 0;
  for (int c = 0; c < 3; ++c) {
    for (int s = 0; s < 5; ++s)
      Hysterese(rec->kollektor[c].spreizung, s, sp->kollektor[c].differenz[s], p.spreizungEin, p.spreizungAus);
    spreizBereit |= static_cast<uint8_t>(lf->kollektor[c].angefordertLadbar & rec->kollektor[c].spreizung);
  }

  // 4. and 5. Priority selection.
  bool w = false;
  uint8_t auswahl = Prioritaetswahl(p, sp, lf, spreizBereit, &w);

  // 6. Single-store choice.
  if (p.parallel == 0 && auswahl != 0) {
    auswahl = EinzelWahl(env, p, sp, rec, auswahl);
  } else {
    rec->zielErreicht = rec->kandidaten = rec->gewaehlt = rec->modus = 0;
    rec->zielTemperatur = 0;
  }

  // 7. The collectors' load sets, limited by a bypass to the stores it lets
  // the collector load.
  const SolarBypassDaten* bypass = x->bypass;
  uint8_t bypassLadbar[3] = {0xFF, 0xFF, 0xFF};
  for (int c = 0; c < 3; ++c)
    if (bypass != nullptr && Bit(bypass->kollektoren, c)) bypassLadbar[c] = bypass->ladbar[c];
  uint8_t g = 0;
  uint8_t begrenzt[3] = {};
  rec->kollektorenMitSpeicher = 0;
  for (int c = 0; c < 3; ++c) {
    const uint8_t menge = static_cast<uint8_t>(auswahl & ~lf->kollektor[c].m1 & lf->kollektor[c].angefordert);
    if (menge != 0) Setze(rec->kollektorenMitSpeicher, c, true);
    begrenzt[c] = static_cast<uint8_t>(menge & bypassLadbar[c]);
    g |= begrenzt[c];
  }

  // 8. Sequencing pause.
  const uint8_t h = Pendel(env, p, kol, rec, &auswahl, g, w);

  // 9. Bypass flags: a bypass pump (flag 4) keeps stage 2 to the stores the
  // bypass releases, else a bypass valve (flag 8) stage 3.
  bool bypassPumpe[3] = {}, bypassVentil[3] = {};
  for (int c = 0; c < 3; ++c) {
    if (bypass == nullptr || !Bit(bypass->kollektoren, c)) continue;
    bypassPumpe[c] = bypass->pumpeFunktion[c] != 0;
    bypassVentil[c] = !bypassPumpe[c] && bypass->ventilFunktion[c] != 0;
  }
  const SolarRoehrenkollektorDaten* rk = x->roehrenkollektor;
  const SolarKtBypassDaten* kt = x->ktBypass;
  const SolarFrostschutzDaten* frost = x->frostschutz;

  // 10. to 14. The masks of each collector.
  for (int c = 0; c < 3; ++c) {
    SolarLadeKollektor& k = rec->kollektor[c];
    const SolarFreigabeKollektor& f = lf->kollektor[c];
    for (uint8_t& m : k.masken) m = 0;
    const uint8_t l1 = static_cast<uint8_t>(auswahl & ~f.m1 & f.angefordert);
    const uint8_t l2 = bypassPumpe[c] ? static_cast<uint8_t>(l1 & bypassLadbar[c]) : l1;
    const uint8_t l3 = bypassVentil[c] ? static_cast<uint8_t>(l2 & bypassLadbar[c]) : l2;
    // Without external heat exchanger stage 4 follows stage 3.
    const uint8_t l[4] = {l1, l2, l3, l3};
    for (int i = 0; i < 4; ++i) {
      k.masken[SOLAR_LS_L1 + i] = l[i];
      k.masken[SOLAR_LS_C1 + i] = static_cast<uint8_t>(l[i] & f.kuehlung);
      k.masken[SOLAR_LS_H1 + i] = static_cast<uint8_t>(h & ~f.m1 & f.angefordert);
    }
    if (x->extWt != nullptr) ExtWtStufe(env, x->extWt, sp, f, k);
    // 11. Store cooling back through the collector, and the stores frost
    // protection circulates into a cold collector.
    uint8_t funktion = 0;
    if (x->kuehlung != nullptr)
      funktion = static_cast<uint8_t>(x->kuehlung->gewaehltSpeicher & x->kuehlung->kandidatSpeicher[c]);
    if (frost != nullptr && Bit(frost->kollektoren & frost->umwaelzend, c)) funktion |= frost->umwaelzen[c];
    funktion &= 0x1F;
    for (int i = 0; i < 4; ++i) k.masken[SOLAR_LS_F1 + i] |= funktion;
    k.masken[SOLAR_LS_ALLE_FUNKTIONEN] |= funktion;
    if (Bit(e, c)) {
      const uint8_t s = Niedrigste(~f.m0 & 0x1Fu);
      k.masken[SOLAR_LS_F1] |= s;
      k.masken[SOLAR_LS_F2] |= s;
      k.masken[SOLAR_LS_ALLE_FUNKTIONEN] |= s;
    }
    // Drainback: a collector whose loop fills or gives its drain pulse runs
    // its pump into its load, else into the lowest store not blocked for it.
    const uint8_t mitWt = x->extWt != nullptr ? x->extWt->vorhanden : 0;
    const SolarDrainBackDaten* db = x->drainBack;
    if (db != nullptr && db->vorhanden != 0 && Bit(db->fuellen | db->drainPuls, c)) {
      const uint8_t s = k.masken[SOLAR_LS_L1] != 0 ? k.masken[SOLAR_LS_L1] : Niedrigste(~f.m0 & 0x1Fu);
      k.masken[SOLAR_LS_F1] |= s;
      k.masken[SOLAR_LS_ALLE_FUNKTIONEN] |= s;
      if (!bypassPumpe[c]) k.masken[SOLAR_LS_F2] |= s;
      if (!bypassVentil[c]) k.masken[SOLAR_LS_F3] |= s;
      k.masken[SOLAR_LS_F4] |= static_cast<uint8_t>(s & ~mitWt);
    }
    // 12. Tube-collector run and irradiation bypass: the run phase and a
    // released irradiation bypass join the all-function mask, the pump-delay
    // phase only opens the way.
    uint8_t r = 0;
    const uint8_t kaelteste = Kaelteste(env, sp, f);
    if (rk != nullptr && Bit(rk->lauf, c)) r |= kaelteste;
    if (kt != nullptr && Bit(kt->kollektoren & kt->freigegeben, c) && begrenzt[c] == 0) {
      uint8_t frei = static_cast<uint8_t>(~f.m0 & 0x1F);
      if (Bit(kt->oSpMaxAus, c)) frei = static_cast<uint8_t>(frei & ~sp->ueberTmax);
      r |= Niedrigste(g != 0 ? g : frei);
    }
    k.masken[SOLAR_LS_ALLE_FUNKTIONEN] |= r;
    if (rk != nullptr && Bit(rk->verzoegerung, c)) r |= kaelteste;
    const uint8_t r2 = bypassPumpe[c] ? 0 : r;
    const uint8_t r3 = bypassVentil[c] ? 0 : r2;
    k.masken[SOLAR_LS_R1] = r;
    k.masken[SOLAR_LS_R2] = r2;
    k.masken[SOLAR_LS_R3] = r3;
    k.masken[SOLAR_LS_R4] = (r3 & mitWt) != 0 ? 0 : r3;
    // The exchangers' frost protection.
    if (x->extWt != nullptr) {
      const uint8_t frostWt = ExtWtFrost(x->extWt, sp, k.masken[SOLAR_LS_L4]);
      k.masken[SOLAR_LS_F4] |= frostWt;
      k.masken[SOLAR_LS_ALLE_FUNKTIONEN] |= frostWt;
    }
    // 14. Pause speed, also for a tube collector's run.
    const bool pausenDrehzahl = p.oPausendrehzahl != 0 || (rk != nullptr && Bit(rk->kollektoren, c));
    k.pausenDrehzahl = pausenDrehzahl ? static_cast<uint8_t>(~f.m1 & 0x1F) : 0;
  }

  // 15. Summaries and the demands.
  for (uint8_t& m : rec->summe) m = 0;
  rec->summePausenDrehzahl = 0;
  for (const SolarLadeKollektor& k : rec->kollektor) {
    for (int i = 0; i < SOLAR_LS_MASKEN; ++i) rec->summe[i] |= k.masken[i];
    rec->summePausenDrehzahl |= k.pausenDrehzahl;
  }
  uint8_t bedarf[4];
  for (int i = 0; i < 4; ++i)
    bedarf[i] = static_cast<uint8_t>((rec->summePausenDrehzahl & rec->summe[SOLAR_LS_H1 + i]) | rec->summe[SOLAR_LS_L1 + i]);

  // 16. Pump delay.
  rec->pumpenverzoegerung = p.pumpenverzoegerung;
  for (int i = 0; i < 4; ++i) {
    rec->verzoegert[i] = 0;
    for (int s = 0; s < 5; ++s) {
      uint8_t& z = rec->verzoegerungZustand[i][s];
      uint16_t& timer = rec->verzoegerungTimer[i][s];
      const bool gefordert = Bit(bedarf[i], s);
      uint8_t neu = z;
      if (z == 0 && gefordert) neu = p.oPumpenverzoegerung != 0 ? 1 : 2;
      else if (z == 1 && !gefordert) neu = 0;
      else if (z == 1 && timer >= p.pumpenverzoegerung) neu = 2;
      else if (z == 2 && !gefordert) neu = 0;
      if (neu != z) {
        z = neu;
        timer = 0;
      }
      const uint32_t t = timer + env->zykluszeit;
      timer = static_cast<uint16_t>(t > 0xFFFFu ? 0xFFFFu : t);
      if (z == 2) Setze(rec->verzoegert[i], s, true);
    }
  }
}

int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  Parameter p;
  Vorgaben(env, &p);
  Tcc_LadeParameter(env, k, &p);
  SolarLadesteuerung* rec = static_cast<SolarLadesteuerung*>(Tcc_GetInstanzDaten(env, k));
  if (rec != nullptr) Algorithmus(env, p, rec);
  return Tcc_SpeichereErgebnisse(env, k, &p, rec);
}

uint32_t Signatur() { return SOLAR_SIGNATUR_LADESTEUERUNG; }
int8_t Prioritaet() { return 10; }

}  // namespace

const BlockKlassenBeschreibung Solar_Ladesteuerung_Klasse = {Signatur, Prioritaet, nullptr, Verarbeite, nullptr,
                                                             nullptr};
const BlockKlassenBenutzerFunktionen Solar_Ladesteuerung_Benutzer = {nullptr, nullptr, nullptr, nullptr,
                                                                     InstanzDaten, LadeParameter, nullptr};
