// Class 3 of solar block group 1: the loading release. For every pair of
// collector and store it gathers what forbids loading into three blocking
// masks and runs the pair's start-up: pre-run, minimum run, loading.
#include "TccNumerik.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Klassen.h"

namespace {

using namespace solar;

// Works out, for three collectors and five stores, which pairs may load and how far their start-up
// has come. Monitors, exchanger, bypass, collector and store records are merged into blocking
// masks, in which a set bit means blocked; these drive one small state machine per pair, whose
// requests are then cut down to what is loadable. States, timers and the minimum-run summary live
// in the record and must survive from one cycle to the next. The loading control and the cooling
// unit read the masks from the same record.
struct Parameter {
  SolarAustausch* austausch;
};

struct Oder {
  Umgebung* env;
  uint8_t (*maske)(const void*);
  uint8_t ergebnis;
};

// The object's data goes to the mask function untyped, so the caller must have made sure of the
// class first. An object without data adds nothing to the result.
void Besuche(const BlockKontext* kontext, void* rueckrufKontext) {
  Oder* o = static_cast<Oder*>(rueckrufKontext);
  const void* daten = Tcc_GetInstanzDaten(o->env, kontext);
  if (daten != nullptr) o->ergebnis = static_cast<uint8_t>(o->ergebnis | o->maske(daten));
}

uint8_t VolumenstromGesperrt(const void* d) { return static_cast<const SolarVolumenstromDaten*>(d)->gesperrt; }
uint8_t DruckGesperrt(const void* d) { return static_cast<const SolarDruckDaten*>(d)->gesperrt; }

void* InstanzDaten(Umgebung*, const BlockKontext*) { return Solar_GetLadefreigabeRecord(); }

void LadeParameter(Umgebung* env, const BlockKontext*, void* frame) {
  static_cast<Parameter*>(frame)->austausch = Solar_GetAustausch(env);
}

// Step 3 for the loadable masks given: requested and loadable, summaries.
void Ladbar(SolarLadefreigabe* rec) {
  // The summaries are built up with OR, so they start from zero on each call. That matters because
  // this runs a second time in the same cycle when cooling replaces the loadable masks.
  rec->ladbar = rec->angefordertLadbar = rec->kollektorenAngefordert = rec->mindestlaufLadbar = 0;
  for (int c = 0; c < 3; ++c) {
    SolarFreigabeKollektor& k = rec->kollektor[c];
    k.angefordertLadbar = static_cast<uint8_t>(k.ladbar & k.angefordert);
    rec->ladbar |= k.ladbar;
    rec->angefordertLadbar |= k.angefordertLadbar;
    if (k.angefordertLadbar != 0) rec->kollektorenAngefordert = static_cast<uint8_t>(rec->kollektorenAngefordert | 1u << c);
    rec->mindestlaufLadbar = static_cast<uint8_t>(rec->mindestlaufLadbar | (k.mindestlauf & k.ladbar));
  }
}

void Algorithmus(Umgebung* env, const Parameter& p, SolarLadefreigabe* rec) {
  // Without exchange or store record the masks below become 0xFF, so every pair falls back to off
  // and nothing is loadable.
  const SolarAustausch* x = p.austausch;
  const SolarKollektoren* kol = x != nullptr ? x->kollektoren : nullptr;
  const SolarSpeicher* sp = x != nullptr ? x->speicher : nullptr;
  // 1. Stores blocked by the flow-rate and the pressure monitors.
  uint8_t f = 0, d = 0;
  if (x != nullptr) {
    f = Solar_OderUeberObjekte(env, x->volumenstrom, SOLAR_SIGNATUR_VOLUMENSTROM, VolumenstromGesperrt);
    d = Solar_OderUeberObjekte(env, x->druck, SOLAR_SIGNATUR_DRUCK, DruckGesperrt);
  }
  // Stores whose loading through their exchanger is blocked; a drainback
  // system's start-up times.
  const SolarExtWtDaten* ext = x != nullptr ? x->extWt : nullptr;
  // A blocking bit counts only for a store that has an exchanger; the others load directly.
  const uint8_t e = ext != nullptr ? static_cast<uint8_t>(ext->vorhanden & ext->gesperrt & 0x1F) : 0;
  const SolarDrainBackDaten* db = x != nullptr && x->drainBack != nullptr && x->drainBack->vorhanden != 0 ? x->drainBack
                                                                                                          : nullptr;
  // Must be read before Ladbar overwrites it: step 5 needs the summary of the previous cycle.
  const uint8_t vorherMindestlauf = rec->mindestlaufLadbar;
  // 2. Blocking masks and start-up of every pair.
  rec->m0 = rec->m1 = rec->m2 = 0xFF;
  // A collector's bit is cleared as soon as one defined store is free for it; with no store
  // defined it stays set.
  rec->ohneSpeicherM0 = rec->ohneSpeicherM1 = 0xFF;
  const uint8_t definiert = sp != nullptr ? sp->definiert : 0;
  for (int c = 0; c < 3; ++c) {
    SolarFreigabeKollektor& k = rec->kollektor[c];
    uint8_t m0 = sp != nullptr ? sp->gesperrt : 0xFF;
    uint8_t m1 = sp != nullptr ? sp->gesperrtKopie : 0xFF;
    uint8_t m2 = sp != nullptr ? sp->gesperrtFein : 0xFF;
    // A blocked collector loses all three masks, one merely not released only m1. That ends its
    // loading, while the loading control can still pick stores by m0 for circulation, such as the
    // tube-collector run.
    if (kol == nullptr || Bit(kol->gesperrt, c)) m0 = m1 = m2 = 0xFF;
    else if (Bit(kol->nichtFreigegeben, c)) m1 = 0xFF;
    // A bypass whose sensor reads invalid blocks its collector.
    const SolarBypassDaten* bypass = x != nullptr ? x->bypass : nullptr;
    if (bypass != nullptr && Bit(bypass->kollektoren & bypass->sperre, c)) m0 = m1 = m2 = 0xFF;
    m0 |= static_cast<uint8_t>(f | d);
    m1 |= static_cast<uint8_t>(f | d);
    m2 |= static_cast<uint8_t>(f | d);
    m0 |= e;
    m1 |= e;
    m2 |= e;
    k.m0 = m0;
    k.m1 = m1;
    k.m2 = m2;
    rec->m0 &= m0;
    rec->m1 &= m1;
    rec->m2 &= m2;
    if ((definiert & ~m0 & 0x1F) != 0) Setze(rec->ohneSpeicherM0, c, false);
    if ((definiert & ~m1 & 0x1F) != 0) Setze(rec->ohneSpeicherM1, c, false);

    const uint8_t bedingung = sp != nullptr ? sp->kollektor[c].ladebedingung : 0;
    // m1 governs the start, m0 the continuation after the minimum run. The store maximum is not
    // tested here, so a full store can be requested; only ladbar holds it back, and cooling may
    // open that.
    const uint8_t bereit1 = static_cast<uint8_t>(bedingung & ~m1);
    const uint8_t bereit0 = static_cast<uint8_t>(bedingung & ~m0);
    k.angefordert = 0;
    k.mindestlauf = 0;
    for (int s = 0; s < 5; ++s) {
      uint32_t tv = 0;
      uint32_t tm = sp != nullptr ? sp->tMin[s] : 0;
      // Only a drainback system has a pre-run (its initialisation); its fill
      // and recovery time is the shortest minimum run.
      if (db != nullptr) {
        // The longer time wins: with tMin 60 and a fill time of 120 the minimum run lasts 120.
        tv = db->initialisierungszeit[c];
        if (db->fuellzeit[c] > tm) tm = db->fuellzeit[c];
      }
      uint8_t neu = k.zustand[s];
      switch (k.zustand[s]) {
        case SOLAR_FREIGABE_AUS:
          // Phases with a time of zero are skipped, so without pre-run and minimum run the pair
          // loads at once.
          if (Bit(bereit1, s)) neu = tv > 0 ? SOLAR_FREIGABE_VORLAUF : tm > 0 ? SOLAR_FREIGABE_MINDESTLAUF : SOLAR_FREIGABE_LADEN;
          break;
        case SOLAR_FREIGABE_VORLAUF:
          if (!Bit(m1, s) && Bit(bereit1, s)) {
            if (k.timer[s] >= tv) neu = tm > 0 ? SOLAR_FREIGABE_MINDESTLAUF : SOLAR_FREIGABE_LADEN;
          } else {
            neu = SOLAR_FREIGABE_AUS;
          }
          break;
        // A lost loading condition does not end the minimum run; it is looked at only once the
        // time is up. A block in m1 ends it at once.
        case SOLAR_FREIGABE_MINDESTLAUF:
          if (Bit(m1, s)) neu = SOLAR_FREIGABE_AUS;
          else if (k.timer[s] >= tm) neu = Bit(bereit0, s) ? SOLAR_FREIGABE_LADEN : SOLAR_FREIGABE_AUS;
          break;
        default:
          if (Bit(m1, s) || !Bit(bereit0, s)) neu = SOLAR_FREIGABE_AUS;
          break;
      }
      if (neu != k.zustand[s]) {
        k.zustand[s] = neu;
        k.timer[s] = 0;
      }
      // The pre-run makes no request yet, so the loading control does not count the store as
      // requested during it.
      if (neu == SOLAR_FREIGABE_MINDESTLAUF || neu == SOLAR_FREIGABE_LADEN) Setze(k.angefordert, s, true);
      // The cycle that enters a state already counts. With a cycle time of 1 and tm = 3 the timer
      // reads 1, 2, 3 and the fourth pass leaves the state. The sum is formed in 32 bits and
      // capped, since a wrapped timer would start the wait again.
      const uint32_t timer = k.timer[s] + env->zykluszeit;
      k.timer[s] = static_cast<uint16_t>(timer > 0xFFFFu ? 0xFFFFu : timer);
      if (neu == SOLAR_FREIGABE_MINDESTLAUF) {
        Setze(k.mindestlauf, s, true);
        k.fortschritt[s] = static_cast<uint8_t>(Tcc_BerechneProzent(k.timer[s], static_cast<int32_t>(tm)));
      } else {
        k.fortschritt[s] = 0;
      }
    }
  }
  // 3. What each collector can load.
  const uint8_t voll = sp != nullptr ? sp->ueberTmax : 0xFF;
  for (SolarFreigabeKollektor& k : rec->kollektor) {
    k.kuehlung = 0;
    // Neither full nor blocked: ueberTmax 0x01 and m1 0xE4 give 0x1A, that is stores 2, 4 and 5.
    // Whether loading is requested does not matter here.
    k.ladbar = static_cast<uint8_t>(~(voll | k.m1) & 0x1F);
  }
  Ladbar(rec);
  rec->kuehlung = 0;
  // 4. With nothing loadable by any collector the cooling function takes
  // over: the stores it chose for collector cooling become loadable, those
  // of variant 2 also the cooling mask.
  const SolarKuehlungDaten* kuehlung = x != nullptr ? x->kuehlung : nullptr;
  // A store that is loadable but not requested is enough to keep cooling out.
  if (rec->ladbar == 0 && kuehlung != nullptr) {
    for (int c = 0; c < 3; ++c) {
      SolarFreigabeKollektor& k = rec->kollektor[c];
      // The choice is common to all collectors, the candidates are per collector. With gewaehlt2 =
      // 0x04, a collector with candidates 0x06 gets 0x04 and one with 0x02 gets nothing.
      k.kuehlung = static_cast<uint8_t>(kuehlung->gewaehlt2 & kuehlung->kandidat2[c]);
      k.ladbar = static_cast<uint8_t>((kuehlung->gewaehlt1 & kuehlung->kandidat1[c]) | k.kuehlung);
      rec->kuehlung |= k.kuehlung;
    }
    // Cooling still needs the request from the start-up above, so the summaries are formed again
    // from the new masks.
    Ladbar(rec);
  }
  // 5. The lowest progress of the pairs that stayed in their minimum run.
  uint8_t niedrigster = 0;
  // Needed because 0 is a valid progress. The result is also 0 when no minimum run qualifies, for
  // instance in the cycle in which the first one begins.
  bool gefunden = false;
  for (const SolarFreigabeKollektor& k : rec->kollektor)
    for (int s = 0; s < 5; ++s)
      if (Bit(k.mindestlauf, s) && Bit(vorherMindestlauf, s) && (!gefunden || k.fortschritt[s] < niedrigster)) {
        niedrigster = k.fortschritt[s];
        gefunden = true;
      }
  rec->niedrigsterFortschritt = niedrigster;
}

int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  Parameter p{};
  Tcc_LadeParameter(env, k, &p);
  SolarLadefreigabe* rec = static_cast<SolarLadefreigabe*>(Tcc_GetInstanzDaten(env, k));
  if (rec != nullptr) Algorithmus(env, p, rec);
  return Tcc_SpeichereErgebnisse(env, k, &p, rec);
}

uint32_t Signatur() { return SOLAR_SIGNATUR_LADEFREIGABE; }
int8_t Prioritaet() { return -23; }

}  // namespace

// ORs one mask over all objects of a class; the loading control uses it too, for the excess-heat
// valves. A missing class gives 0, so an absent monitor blocks nothing.
uint8_t Solar_OderUeberObjekte(Umgebung* env, const SolarKlassenSchluessel& schluessel, uint32_t signatur,
                               uint8_t (*maske)(const void* daten)) {
  BlockKontext klasse{};
  if (Tcc_GetBlockKlassenInfo(env, static_cast<int8_t>(schluessel.gruppe), static_cast<int8_t>(schluessel.klasse),
                              &klasse) == 0)
    return 0;
  // The mask functions cast the data to a fixed type, so a class with another signature must not
  // be visited.
  if (Tcc_GetBlockKlassenSignatur(env, &klasse) != signatur) return 0;
  Oder o{env, maske, 0};
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, static_cast<int8_t>(schluessel.gruppe),
                                            static_cast<int8_t>(schluessel.klasse), 0, Besuche, &o);
  return o.ergebnis;
}

// No reset function is entered, unlike for the cooling unit: clearing the record between cycles
// would restart every start-up.
const BlockKlassenBeschreibung Solar_Ladefreigabe_Klasse = {Signatur, Prioritaet, nullptr, Verarbeite, nullptr,
                                                            nullptr};
const BlockKlassenBenutzerFunktionen Solar_Ladefreigabe_Benutzer = {nullptr, nullptr, nullptr, nullptr,
                                                                    InstanzDaten, LadeParameter, nullptr};
