// Solar optional function twin pump: shares what the control asks of a
// reference pump (a relay or signal output of the solar system) between that
// pump and the function's own relay. The pumps change places after the set
// running time; with flow monitoring a pump that delivers no flow is marked
// faulty and the other one takes over.
//
// The function owns a forwarding actuator (the twin) with three links: its
// output 50 to the own pump, its output 51 to the reference pump, and the
// reference pump's output back to the twin, by which the twin finds the
// reference among its links. Its requests of priority 55 hold a pump off
// against the control's 75; those of 85 yield to it.
#include "regelung/Aktor_Kanal.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/Solar_WfBaustein.h"
#include "solar/Solar_WfTypen.h"

namespace {

using namespace solar;
using namespace solarwf;

constexpr uint8_t AKTOR_EIGEN = 16;     // the own pump's actuator function id
constexpr uint8_t AKTOR_ZWILLING = 54;  // the twin actuator's id
constexpr int8_t AUSGANG_EIGEN = 50;
constexpr int8_t AUSGANG_BEZUG = 51;
constexpr uint8_t EINGANG_VOLUMENSTROM = 14;

constexpr int8_t HALTEN = 55;   // wins over the control's requests
constexpr int8_t TEST = 75;     // the control's own priority
constexpr int8_t NACHGEBEN = 85;  // yields to the control

constexpr uint8_t PUMPE1 = 0x01;  // the reference pump
constexpr uint8_t PUMPE2 = 0x02;  // the own pump

enum : uint8_t {
  LEERLAUF = 0,
  PUMPE1_LAEUFT = 1,
  WECHSEL = 2,
  PUMPE2_LAEUFT = 3,
  TEST_PUMPE1 = 5,
  TEST_PUMPE2 = 7,
  BEIDE_GESTOERT = 8,
};

struct ZwillingDaten {
  uint8_t zustand;
  uint32_t laufTimer;  // s
  uint32_t keinFluss;  // s without flow while a pump should run
  uint8_t fehler;      // PUMPE1, PUMPE2
  uint8_t fehlerMaske;  // the fault bits as last reported
};
static_assert(sizeof(ZwillingDaten) <= SOLAR_WF_DATEN);

struct Rahmen {
  uint16_t eingang;
  uint16_t zwilling;
  uint16_t eigen;
  uint8_t aktiv;
  uint32_t laufzeit;  // s
  uint8_t option;
  uint8_t ruecksetzen;
  uint32_t verzoegerung;  // s
  // Results of the pass.
  uint16_t bezug;  // the reference actuator found by the link search
  uint8_t laeuft;
  uint8_t status;
};

void Vorgaben(const Umgebung*, Rahmen* r) {
  *r = Rahmen{};
  r->laufzeit = 6u * 3600u;
  r->verzoegerung = 5u * 60u;
}

uint16_t Zwilling(const BlockKontext* k) { return Tcc_ErzeugeAktorFunktion(AKTOR_ZWILLING, k->benutzerNr); }

uint16_t Bezugsaktor(Umgebung* env, const Solar_WfTeilA* p) {
  int relais = 0;
  int ausgang = 0;
  RelaisOderAusgang_Decode(p->Bezugsaktor1_Nr, &relais, &ausgang);
  if (relais != 0) return Relais_GetAktorFunktion(env, static_cast<int8_t>(relais));
  if (ausgang != 0) return Ausgang_GetAktorFunktion(env, static_cast<int8_t>(ausgang));
  return 0;
}

void Erzeugt(Umgebung* env, const BlockKontext* k) {
  Solar_InitNeueWf(env, k);
  Solar_WfTeilA* p = Parameter(k);
  if (p == nullptr) return;
  const uint16_t f = Aktor_MakeFunktion(env, AKTOR_EIGEN, k->instanz);
  p->Relais1_Funktion = static_cast<int16_t>(f);
  p->Relais1_Nr = static_cast<int8_t>(Aktor_AssignFreeRelais(env, f, 0, 3));
  void* daten = Solar_GetWfInstanzDaten(env, k);
  if (daten != nullptr) *static_cast<ZwillingDaten*>(daten) = ZwillingDaten{};
}

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  Solar_WfTeilA* p = Parameter(k);
  Solar_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  const bool option = (p->Optionen & Solar_Wf_Zwillingspumpe_OVolumenstromueberwachung_Bit) != 0;
  live->Zwillingspumpe_Volumenstromueberwachung_Sensor1_Funktion = Sensor_BindEingang(
      env, option ? 1 : 0, reinterpret_cast<uint8_t*>(&p->Zwillingspumpe_Volumenstromueberwachung_Sensor1_Nr),
      SENSOR_FAEHIGKEIT_VOLUMENSTROM, EINGANG_VOLUMENSTROM, k->benutzerNr);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  const uint16_t bezug = Bezugsaktor(env, p);
  const uint16_t zwilling =
      Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, AKTOR_ZWILLING, k->benutzerNr, Aktor_GetFunktionOps());
  if (zwilling != 0) {
    if (p->Relais1_Funktion != 0)
      Tcc_VerbindeAktoren(env, zwilling, AUSGANG_EIGEN, static_cast<uint16_t>(p->Relais1_Funktion), 1);
    if (bezug != 0) {
      Tcc_VerbindeAktoren(env, zwilling, AUSGANG_BEZUG, bezug, 1);
      Tcc_VerbindeAktoren(env, bezug, 1, zwilling, 1);
    }
  }
  BindeSchalter(env, p);
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  Rahmen* r = static_cast<Rahmen*>(rahmen);
  Solar_WfTeilA* p = Parameter(k);
  Solar_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  r->eingang = live->Zwillingspumpe_Volumenstromueberwachung_Sensor1_Funktion;
  r->zwilling = Zwilling(k);
  r->eigen = static_cast<uint16_t>(p->Relais1_Funktion);
  r->aktiv = IstAktiviert(env, p) ? 1 : 0;
  r->laufzeit = static_cast<uint32_t>(static_cast<uint8_t>(p->Zwillingspumpe_Laufzeit)) * 3600u;
  r->option = (p->Optionen & Solar_Wf_Zwillingspumpe_OVolumenstromueberwachung_Bit) != 0 ? 1 : 0;
  // The reset is a request: taken once and cleared at once.
  r->ruecksetzen =
      (live->Status_Bits & Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit) != 0 ? 1 : 0;
  live->Status_Bits =
      static_cast<uint8_t>(live->Status_Bits & ~Solar_Wf_Zwillingspumpe_Volumenstromueberwachung_Status_Ruecksetzen_Bit);
  r->verzoegerung =
      static_cast<uint32_t>(static_cast<uint8_t>(p->Zwillingspumpe_Volumenstromueberwachung_Verzoegerung)) * 60u;
}

// ------------------------------------------------------------ link search

struct Anforderung {
  int8_t prioritaet;  // 0: none
  int32_t wert;
  int16_t taktzeit1;
  int16_t taktzeit2;
};

struct Suche {
  const Umgebung* env;
  uint16_t zwilling;
  AktorVerbindungsId bezugsVerbindung;
  bool gefunden;
  Anforderung regelung;
};

// Whether a link leaving the candidate leads back to the twin.
struct Rueckweg {
  uint16_t zwilling;
  bool gefunden;
};

int FuehrtZumZwilling(const AktorVerbindungsId* v, int8_t, int32_t, int16_t, int16_t, void* kontext) {
  Rueckweg* r = static_cast<Rueckweg*>(kontext);
  if (v->zuFunktion != r->zwilling) return 0;
  r->gefunden = true;
  return 1;
}

// The first link leaving the twin whose target links back to the twin.
int BezugsVerbindung(const AktorVerbindungsId* v, int8_t, int32_t, int16_t, int16_t, void* kontext) {
  Suche* s = static_cast<Suche*>(kontext);
  Rueckweg r{s->zwilling, false};
  Tcc_IteriereAusgaengeByAktorFunktion(s->env, v->zuFunktion, 0, FuehrtZumZwilling, &r);
  if (!r.gefunden) return 0;
  s->bezugsVerbindung = *v;
  s->gefunden = true;
  return 1;
}

// The strongest request on the reference actuator that does not come from the
// twin: the lowest nonzero priority number, ties to the larger value.
int Regelungsanforderung(const AktorVerbindungsId* v, int8_t prioritaet, int32_t wert, int16_t t1, int16_t t2,
                         void* kontext) {
  Suche* s = static_cast<Suche*>(kontext);
  if (v->vonFunktion == s->zwilling || prioritaet == 0) return 0;
  Anforderung& a = s->regelung;
  if (a.prioritaet == 0 || prioritaet < a.prioritaet || (prioritaet == a.prioritaet && wert > a.wert))
    a = {prioritaet, wert, t1, t2};
  return 0;
}

struct Weitergabe {
  Umgebung* env;
  AktorVerbindungsId bezug;
  Anforderung regelung;
};

// State 3, the own pump's turn: every link leaving the twin but the reference link
// carries the control's request; the reference pump is held off.
int GibWeiter(const AktorVerbindungsId* v, int8_t, int32_t, int16_t, int16_t, void* kontext) {
  Weitergabe* w = static_cast<Weitergabe*>(kontext);
  const bool bezug = v->vonIndex == w->bezug.vonIndex && v->zuFunktion == w->bezug.zuFunktion &&
                     v->zuIndex == w->bezug.zuIndex;
  if (bezug) Tcc_SetWertUndTaktzeitenByVerbindung(w->env, v, HALTEN, 0, 1, 0);
  else
    Tcc_SetWertUndTaktzeitenByVerbindung(w->env, v, w->regelung.prioritaet, w->regelung.wert, w->regelung.taktzeit1,
                                         w->regelung.taktzeit2);
  return 0;
}

// ---------------------------------------------------------------- algorithm

bool PumpeLaeuftLaut(uint8_t zustand) {
  return zustand == PUMPE1_LAEUFT || zustand == PUMPE2_LAEUFT || zustand == TEST_PUMPE1 || zustand == TEST_PUMPE2;
}

void Flussueberwachung(Umgebung* env, const Rahmen* r, ZwillingDaten* d) {
  if (r->option == 0) {
    d->keinFluss = 0;
    d->fehler = 0;
    return;
  }
  if (r->ruecksetzen != 0) {
    if ((d->fehler & PUMPE1) != 0) d->zustand = TEST_PUMPE1;
    else if ((d->fehler & PUMPE2) != 0) d->zustand = TEST_PUMPE2;
    if (d->fehler != 0) d->laufTimer = 0;
    d->keinFluss = 0;
    d->fehler = 0;
    return;
  }
  if (d->fehler == (PUMPE1 | PUMPE2)) {
    d->keinFluss = 0;
    return;
  }
  uint8_t status = 0;
  const int16_t fluss = Lese(env, r->eingang, &status);
  // A pump counts as running in its test state, and in its normal state
  // while the control asks for it.
  const bool soll = d->zustand == TEST_PUMPE1 || d->zustand == TEST_PUMPE2 ||
                    (PumpeLaeuftLaut(d->zustand) && r->laeuft != 0);
  if (fluss != 0 || !soll) {
    d->keinFluss = 0;
    return;
  }
  Zaehle(d->keinFluss, env->zykluszeit);
  if (d->keinFluss < r->verzoegerung) return;
  const uint8_t pumpe = d->zustand == PUMPE1_LAEUFT || d->zustand == TEST_PUMPE1 ? PUMPE1 : PUMPE2;
  d->fehler = static_cast<uint8_t>(d->fehler | pumpe);
  if (d->fehler == (PUMPE1 | PUMPE2)) d->zustand = BEIDE_GESTOERT;
  else d->zustand = pumpe == PUMPE1 ? PUMPE2_LAEUFT : PUMPE1_LAEUFT;
  d->laufTimer = 0;
  d->keinFluss = 0;
}

void Zustaende(Umgebung* env, const Rahmen* r, ZwillingDaten* d) {
  const bool laeuft = r->laeuft != 0;
  switch (d->zustand) {
    case LEERLAUF:
      if (laeuft) d->zustand = PUMPE1_LAEUFT;
      break;
    case PUMPE1_LAEUFT:
      if (laeuft) {
        Zaehle(d->laufTimer, env->zykluszeit);
      } else if ((d->fehler & PUMPE2) != 0 || d->laufTimer < r->laufzeit) {
        d->zustand = LEERLAUF;
      } else {
        d->zustand = WECHSEL;
        d->laufTimer = 0;
      }
      break;
    case WECHSEL:
      if (laeuft) d->zustand = PUMPE2_LAEUFT;
      break;
    case PUMPE2_LAEUFT:
      if (laeuft) {
        Zaehle(d->laufTimer, env->zykluszeit);
      } else if ((d->fehler & PUMPE1) != 0) {
        d->zustand = WECHSEL;
        d->laufTimer = 0;
      } else if (d->laufTimer >= r->laufzeit) {
        d->zustand = LEERLAUF;
        d->laufTimer = 0;
      } else {
        d->zustand = WECHSEL;
      }
      break;
    case TEST_PUMPE1:
    case TEST_PUMPE2:
      if (r->option != 0 && d->laufTimer <= r->verzoegerung + 29) {
        Zaehle(d->laufTimer, env->zykluszeit);
      } else {
        d->zustand = d->zustand == TEST_PUMPE1 ? PUMPE1_LAEUFT : PUMPE2_LAEUFT;
        d->laufTimer = 0;
      }
      break;
    case BEIDE_GESTOERT:
      break;
    default:
      d->zustand = LEERLAUF;
      break;
  }
}

void Anforderungen(Umgebung* env, const Rahmen* r, const Suche& s, const ZwillingDaten* d) {
  const AktorVerbindungsId eigen{r->zwilling, static_cast<uint8_t>(AUSGANG_EIGEN), r->eigen, 1};
  auto eingang = [&](int8_t prio, int32_t wert) {
    Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, r->zwilling, 1, prio, wert, 1, 0);
  };
  auto bezug = [&](int8_t prio, int32_t wert) {
    if (s.gefunden) Tcc_SetWertUndTaktzeitenByVerbindung(env, &s.bezugsVerbindung, prio, wert, 1, 0);
  };
  // The own pump runs only in state 3 (as the control asks) and in its test
  // state 7 (at 100); elsewhere its link carries no request, so no request of
  // a past state 3 keeps it running.
  if (d->zustand != PUMPE2_LAEUFT && d->zustand != TEST_PUMPE2)
    Tcc_SetWertUndTaktzeitenByVerbindung(env, &eigen, 0, 0, 0, 0);
  switch (d->zustand) {
    case PUMPE1_LAEUFT:
      eingang(HALTEN, 0);
      bezug(NACHGEBEN, 0);
      break;
    case PUMPE2_LAEUFT: {
      eingang(HALTEN, 0);
      Weitergabe w{env, s.bezugsVerbindung, s.regelung};
      if (!s.gefunden) w.bezug = AktorVerbindungsId{0, 0, 0, 0};
      Tcc_IteriereAusgaengeByAktorFunktion(env, r->zwilling, 0, GibWeiter, &w);
      break;
    }
    case TEST_PUMPE1:
      eingang(TEST, 0);
      bezug(TEST, 100);
      break;
    case TEST_PUMPE2:
      eingang(TEST, 100);
      bezug(HALTEN, 0);
      Tcc_SetWertUndTaktzeitenByVerbindung(env, &eigen, TEST, 100, 1, 0);
      break;
    case BEIDE_GESTOERT:
      eingang(TEST, 0);
      bezug(HALTEN, 0);
      break;
    default:  // idle and change-over hold the reference pump off
      eingang(HALTEN, 0);
      bezug(HALTEN, 0);
      break;
  }
}

// Takes every request of the twin off its links.
void Loese(Umgebung* env, const Rahmen* r) {
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, r->zwilling, 1, 0, 0, 0, 0);
  Tcc_SetAusgangsWertUndTaktzeitenByAktorFunktion(env, r->zwilling, AUSGANG_EIGEN, 0, 0, 0, 0);
  Tcc_SetAusgangsWertUndTaktzeitenByAktorFunktion(env, r->zwilling, AUSGANG_BEZUG, 0, 0, 0, 0);
}

void Algorithmus(Umgebung* env, const BlockKontext*, Rahmen* r, ZwillingDaten* d) {
  Suche s{env, r->zwilling, {}, false, {}};
  Tcc_IteriereAusgaengeByAktorFunktion(env, r->zwilling, 0, BezugsVerbindung, &s);
  if (s.gefunden) {
    r->bezug = s.bezugsVerbindung.zuFunktion;
    Tcc_IteriereEingaengeByAktorFunktion(env, r->bezug, 0, Regelungsanforderung, &s);
  }
  r->laeuft = s.regelung.prioritaet != 0 && s.regelung.wert != 0 && s.regelung.taktzeit1 != 0 ? 1 : 0;
  if (r->aktiv == 0) {
    d->fehler = 0;
    d->keinFluss = 0;
    d->zustand = LEERLAUF;
    Loese(env, r);
    r->status = SCHALT_STATUS_DEAKTIVIERT;
  } else {
    Flussueberwachung(env, r, d);
    Zustaende(env, r, d);
    Anforderungen(env, r, s, d);
    r->status = d->fehler != 0 ? 8 : r->laeuft != 0 ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
  }
  d->fehlerMaske = d->fehler;
}

int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void* daten) {
  const Rahmen* r = static_cast<const Rahmen*>(rahmen);
  const ZwillingDaten* d = static_cast<const ZwillingDaten*>(daten);
  Solar_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  live->Status_Anzeige = static_cast<int8_t>(r->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
  if (d == nullptr) return 0;
  live->Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt = static_cast<int8_t>(d->fehlerMaske);
  const bool eigen = d->zustand == PUMPE2_LAEUFT || d->zustand == TEST_PUMPE2;
  live->Zwillingspumpe_Status_BereitschaftsAktor_Nr =
      static_cast<int8_t>(Aktor_FindByFunktion(eigen ? r->eigen : r->bezug));
  const uint32_t minuten = d->laufTimer / 60u;
  live->Zwillingspumpe_Status_Laufzeit = static_cast<uint16_t>(minuten > 0xFFFFu ? 0xFFFFu : minuten);
  return 0;
}

uint32_t Signatur() { return 0x1D94EF0Au; }
int8_t Prioritaet() { return 40; }

}  // namespace

const BlockKlassenBeschreibung Solar_WfZwillingspumpe_Klasse = {
    Signatur, Prioritaet, nullptr, Verarbeite<Rahmen, ZwillingDaten, Vorgaben, Algorithmus>, nullptr, nullptr};
const BlockKlassenBenutzerFunktionen Solar_WfZwillingspumpe_Benutzer = {
    Solar_WfErzeugenErlaubt, Erzeugt, Solar_DeleteWfShared, Aktualisiere, Solar_GetWfInstanzDaten, Lade, Speichere};
