// Class 6 of solar block group 1: the function monitoring. Once a cycle it
// checks the sensors, the temperature difference over the collectors, night
// circulation, swapped flow and return, the faults of the flow-rate and
// pressure monitors, the stores at their maximum, the settings store, the
// clock and restarts; each check keeps a present flag and a latch that stays
// until the user resets it, and a new message is offered to the serial bus.
#include <cstdio>

#include "Persistents_Store.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Schalten.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Klassen.h"
#include "solar/Solar_Wf.h"

namespace {

using namespace solar;

// One pass runs from LadeParameter through the checks to SpeichereErgebnisse, and these numbers
// tie the steps together. They index kNamen, werte, the parameters of the pass and the flags in
// daten, so the order must be the same in kNamen. PRUEFUNGEN stays last because it gives the array
// sizes and loop limits.
enum : int {
  UNTERBRECHUNG = 0,
  KURZSCHLUSS,
  DTZUHOCH,
  NACHTZIRKULATION,
  VLRLVERTAUSCHT,
  VOLUMENSTROM,
  UEBERDRUCK,
  MINDERDRUCK,
  SPEICHERMAXIMAL,
  DATENSPEICHER,
  ECHTZEITUHR,
  NEUSTARTS,
  PRUEFUNGEN,
};

// Id puts these strings into the middle of value names, so the spelling must match the value
// model. The position follows the enum: entry 2, "dTZuHoch", belongs to DTZUHOCH.
constexpr const char* kNamen[PRUEFUNGEN] = {
    "Unterbrechung",  "Kurzschluss", "dTZuHoch",        "Nachtzirkulation", "VlRlVertauscht", "Volumenstromueberwachung",
    "Ueberdruck",     "Minderdruck", "SpeicherMaximal", "Datenspeicher",    "Echtzeituhr",    "Neustarts"};

// The values of one check, looked up once by name.
struct PruefWerte {
  ValueId aktiviert;  // 0 for the checks that are always active
  ValueId vorhanden;
  ValueId merker;
  ValueId ruecksetzen;
  ValueId neu;
  ValueId zuSenden;
  ValueId fehlercode;
};
// Filled by BaueWerte on first use, then read by both LadeParameter and SpeichereErgebnisse.
PruefWerte werte[PRUEFUNGEN];
bool werteBereit;

// "Kurzschluss" and "Fehlercode" give Solar_Funktionskontrolle_Kurzschluss_Basis_Fehlercode. The
// longest name built here has 76 characters and fits the buffer; snprintf would cut a name of more
// than 95, and the lookup would then search for the shortened one.
ValueId Id(const char* pruefung, const char* teil) {
  char name[96];
  std::snprintf(name, sizeof name, "Solar_Funktionskontrolle_%s_Basis_%s", pruefung, teil);
  return Values_FindIdByName(name);
}

// Twelve checks with seven parts each mean 84 lookups by name, so they are done once. The flag is
// set after the loop, when the whole table is filled.
void BaueWerte() {
  if (werteBereit) return;
  for (int i = 0; i < PRUEFUNGEN; ++i) {
    werte[i] = {Id(kNamen[i], "Aktiviert"), Id(kNamen[i], "MeldungVorhanden"), Id(kNamen[i], "MerkerVorhanden"),
                Id(kNamen[i], "Ruecksetzen"), Id(kNamen[i], "NeueMeldungVorhanden"), Id(kNamen[i], "ZuSenden"),
                Id(kNamen[i], "Fehlercode")};
  }
  werteBereit = true;
}

// The first two fields and the code are loaded for each pass; neu is a result that Meldung sets
// when the condition appears.
struct Pruefung {
  uint8_t aktiv;
  uint8_t ruecksetzen;
  uint8_t neu;
  uint16_t code;
};

// The frame of one pass, on the stack of Verarbeite. Vorgaben fills it, LadeParameter replaces
// part of it, the checks add their results and SpeichereErgebnisse reads them. What must last
// longer than a pass belongs in daten.
struct Parameter {
  SolarAustausch* austausch;
  Pruefung p[PRUEFUNGEN];
  int16_t dtEin;
  int16_t dtAus;
  uint16_t dtVerzoegerung;
  int16_t nachtStart;
  int16_t nachtEnde;
  uint16_t nachtVerzoegerung;
  int16_t nachtSchwelle;
  int16_t nachtHysterese;
  uint8_t vlrlFehlstarts;
  uint16_t vlrlZeit;
  int16_t vlrlAnstieg;
  uint32_t neueFehler;
  uint32_t datenspeicherGrenze;
  uint16_t uhrGrenze;
  // Bit 0 stands for store 1; a cleared bit takes that store out of the maximum check.
  uint8_t speicherMaske;
  uint8_t neustartErkannt;
  // Results of the pass.
  uint8_t unterbrechungNr;
  uint8_t kurzschlussNr;
  BlockKontext volumenstromObjekt;
  BlockKontext ueberdruckObjekt;
  BlockKontext minderdruckObjekt;
  // Bits of the stores whose maximum bit went from 0 to 1 in this pass; SpeichereErgebnisse raises
  // their counters.
  uint8_t speicherMaximalNeu;
  // When several checks report anew in one pass, the last call of Meldung determines the code and
  // the info.
  uint16_t letzterCode;
  uint8_t letzteInfo;
  uint8_t anzahl;
};

// The one record that lasts between passes: latches, counters, hysteresis bits and the states of
// the pump start check. It starts zeroed, so the checks must cope with 0 as the first state.
SolarKontrolleDaten daten;

// Readings are tenths of a degree. A difference converts by the factor alone, 500 to 900, while a
// temperature also takes the offset: 400 * 1.8 + 320 = 1040.
void Vorgaben(const Umgebung* env, Parameter* p) {
  *p = Parameter{};
  // The thresholds compare readings of the environment's unit.
  p->dtEin = K(env, 500, 900);
  p->dtAus = K(env, 480, 864);
  // The delays are compared with counters that rise by at most one per pass, so they are numbers
  // of passes and their real length follows the cycle.
  p->dtVerzoegerung = 1200;
  // The start is larger than the end, so the window runs across the change of day.
  p->nachtStart = 1380;
  p->nachtEnde = 300;
  p->nachtVerzoegerung = 60;
  p->nachtSchwelle = K(env, 400, 1040);
  p->nachtHysterese = K(env, 20, 36);
  p->vlrlFehlstarts = 5;
  p->vlrlZeit = 300;
  p->vlrlAnstieg = K(env, 20, 36);
  p->datenspeicherGrenze = 10;
  p->uhrGrenze = 180;
  p->speicherMaske = 0xFF;
}

// The settings store's error count, compared with the count already taken.
uint32_t NeueSpeicherfehler() {
  const StorageStatistics* st = Persistents_GetStatistics();
  // Without statistics the count is taken as 0, which below also sets the stored count back to 0.
  const uint32_t e = st != nullptr ? st->ramCheckFailuresA : 0;
  // The first 50 failures are tolerated: 53 gives 3. The comparison comes first because the
  // unsigned subtraction would wrap below 50.
  const uint32_t basis = e > 50 ? e - 50 : 0;
  const uint32_t gezaehlt = static_cast<uint32_t>(Values_GetById(ValueId_Solar_Funktionskontrolle_Datenspeicher_Zaehler));
  // Cleared statistics start the count afresh instead of wrapping round.
  uint32_t neu = basis >= gezaehlt ? basis - gezaehlt : basis;
  if (neu > 255) neu = 255;
  // Remembers what has been taken, so the function may run only once per pass. With 3 stored and a
  // basis of 7 it returns 4 and stores 7; the next call returns 0. Writing only on a difference
  // spares the value store.
  if (basis != gezaehlt) Values_SetById(ValueId_Solar_Funktionskontrolle_Datenspeicher_Zaehler, static_cast<int32_t>(basis));
  return neu;
}

// Reading has side effects: reset requests, the restart flag and the new storage errors are
// consumed here. A second call in the same pass would find them gone.
void LadeParameter(Umgebung* env, const BlockKontext*, void* frame) {
  BaueWerte();
  Parameter* p = static_cast<Parameter*>(frame);
  p->austausch = Solar_GetWfAustausch(env);
  for (int i = 0; i < PRUEFUNGEN; ++i) {
    const PruefWerte& w = werte[i];
    // An id of 0 is tested first, so a check without such a value counts as active and nothing is
    // read for it.
    p->p[i].aktiv = w.aktiviert == 0 || Values_GetById(w.aktiviert) != 0 ? 1 : 0;
    p->p[i].ruecksetzen = Values_GetById(w.ruecksetzen) != 0 ? 1 : 0;
    // The request is taken back at once and therefore acts in one pass only. The checks work with
    // the copy in the frame.
    if (p->p[i].ruecksetzen != 0) Values_SetRawById(w.ruecksetzen, 0);
    p->p[i].code = static_cast<uint16_t>(Values_GetById(w.fehlercode));
  }
  p->speicherMaske = static_cast<uint8_t>(Values_GetById(ValueId_Solar_Funktionskontrolle_SpeicherMaximal_SpeicherMaske));
  p->neueFehler = NeueSpeicherfehler();
  p->neustartErkannt = Values_GetById(ValueId_Solar_Funktionskontrolle_Neustarts_Erkannt) != 0 ? 1 : 0;
  if (p->neustartErkannt != 0) {
    // Solar_SetNeustartErkannt sets the flag; clearing it here limits the message to one pass,
    // while the latch keeps it visible.
    Values_SetRawById(ValueId_Solar_Funktionskontrolle_Neustarts_Erkannt, 0);
    if (p->p[NEUSTARTS].aktiv != 0) {
      const uint32_t n = static_cast<uint32_t>(Values_GetById(ValueId_Solar_Funktionskontrolle_Neustarts_Neustarts));
      // The counter starts again at 0 instead of reaching 1000000000: 999999999 is followed by 0.
      Values_SetById(ValueId_Solar_Funktionskontrolle_Neustarts_Neustarts,
                     static_cast<int32_t>(n + 1 >= 1000000000u ? 0 : n + 1));
    }
  }
  // Comes after the counting, so a reset in the same pass as a restart leaves 0.
  if (p->p[NEUSTARTS].ruecksetzen != 0) Values_SetById(ValueId_Solar_Funktionskontrolle_Neustarts_Neustarts, 0);
}

// Turns the condition c of check i into flag, latch and new message. If c holds for three passes,
// neu is set in the first only, and the latch stays after the third until a reset. A reset while c
// still holds does not clear the latch.
void Meldung(Parameter* p, SolarKontrolleDaten* d, int i, bool c, uint8_t info) {
  if (c) {
    // The flag still has the state of the previous pass here, which makes this the test for a
    // rising edge. It may only be overwritten at the end of the function.
    if (d->vorhanden[i] == 0) {
      p->p[i].neu = 1;
      p->letzterCode = p->p[i].code;
      p->letzteInfo = info;
    }
    d->merker[i] = 1;
    ++p->anzahl;
  } else if (p->p[i].ruecksetzen != 0) {
    d->merker[i] = 0;
  }
  d->vorhanden[i] = c ? 1 : 0;
}

// 1. Sensors: interruption and short circuit of every input in use.
void Sensoren(Umgebung* env, Parameter* p, SolarKontrolleDaten* d) {
  // Each holds the highest faulty input of this pass, since the loop ascends and later finds
  // overwrite earlier ones; 0 means none.
  uint8_t unterbrechung = 0, kurzschluss = 0;
  for (int eingang = 1; eingang <= 65; ++eingang) {
    uint16_t arten = 0, funktion = 0, maske = 0;
    // Collects the kinds in which the input is used, as one input can serve several functions. The
    // index i asks for one function after the other until the call finds no more.
    for (int32_t i = 0; Tcc_GetEingangsFunktion(env, static_cast<uint8_t>(eingang), &funktion, &maske, i); ++i)
      arten |= maske;
    for (int bit = 0; bit < 16; ++bit) {
      const uint16_t art = static_cast<uint16_t>(1u << bit);
      if ((arten & art) == 0) continue;
      // A sensor that only new, unconfirmed functions use is not checked.
      bool nurNeue = true;
      BlockKontext besitzer;
      // One function without an owning object, or with an owner not marked as unprocessed, is
      // enough for the sensor to be checked.
      for (int32_t i = 0;
           Tcc_GetEingangsFunktionUndBlock(env, static_cast<uint8_t>(eingang), art, &funktion, &besitzer, i); ++i)
        if (besitzer.objekt == 0 || (besitzer.flags & TCC_BLOCKOBJEKT_NICHT_VERARBEITEN) == 0) nurNeue = false;
      if (nurNeue) continue;
      uint8_t status = 0;
      const int16_t wert = static_cast<int16_t>(Tcc_LeseEingang(env, static_cast<int8_t>(eingang), art, &status));
      if (status == GUELTIG) continue;
      // Only the two lowest kinds can report a short circuit, and only below -8000; other invalid
      // readings count as interruption. With the short-circuit check switched off such a reading
      // is dropped, not reported as an interruption.
      if ((art & 0x03) != 0 && wert < -8000) {
        if (p->p[KURZSCHLUSS].aktiv != 0) kurzschluss = static_cast<uint8_t>(eingang);
      } else if (p->p[UNTERBRECHUNG].aktiv != 0) {
        unterbrechung = static_cast<uint8_t>(eingang);
      }
    }
  }
  // The stored number is cleared before this pass is merged in, so a sensor that is still faulty
  // appears again at once.
  if (p->p[UNTERBRECHUNG].ruecksetzen != 0) d->unterbrechungNr = 0;
  if (p->p[KURZSCHLUSS].ruecksetzen != 0) d->kurzschlussNr = 0;
  // The stored number only rises until a reset: after faults at inputs 3 and 7 it stays 7, even
  // when input 7 recovers.
  if (unterbrechung > d->unterbrechungNr) d->unterbrechungNr = unterbrechung;
  if (kurzschluss > d->kurzschlussNr) d->kurzschlussNr = kurzschluss;
  p->unterbrechungNr = unterbrechung;
  p->kurzschlussNr = kurzschluss;
  Meldung(p, d, UNTERBRECHUNG, unterbrechung > 0, unterbrechung);
  Meldung(p, d, KURZSCHLUSS, kurzschluss > 0, kurzschluss);
}

// c counts from 0. The sensor function comes from the collectors' record; without that record the
// reading is 0 and nothing is read.
int16_t KollektorT(Umgebung* env, const SolarAustausch* x, int c, bool* gueltig) {
  uint8_t status = 0;
  const int16_t t = x != nullptr && x->kollektoren != nullptr ? Lese(env, x->kollektoren->sensorFunktion[c], &status) : 0;
  *gueltig = status == GUELTIG;
  return t;
}

// The same for store s, counted from 0, through the stores' record.
int16_t SpeicherT(Umgebung* env, const SolarAustausch* x, int s, bool* gueltig) {
  uint8_t status = 0;
  const int16_t t = x != nullptr && x->speicher != nullptr ? Lese(env, x->speicher->sensorFunktion[s], &status) : 0;
  *gueltig = status == GUELTIG;
  return t;
}

// The counters stop at 30000 instead of wrapping, so a lasting fault cannot fall back under its
// limit. A limit must therefore stay below 30000.
uint16_t Plus(uint16_t z) { return z < 30000 ? static_cast<uint16_t>(z + 1) : z; }

// Without a loading control the caller gets masks of zeros and can index them without a null test.
// The array is static because its address is returned.
const uint8_t* MaskenVon(const SolarAustausch* x, int c) {
  static const uint8_t kLeer[SOLAR_LS_MASKEN] = {};
  return x != nullptr && x->ladesteuerung != nullptr ? x->ladesteuerung->kollektor[c].masken : kLeer;
}

// 2. Temperature difference too high while loading.
void DtZuHoch(Umgebung* env, Parameter* p, SolarKontrolleDaten* d) {
  // Each of the 15 pairs of collector and store has its own hysteresis bit and counter; one pair
  // over the delay is enough for the message.
  const Pruefung& pr = p->p[DTZUHOCH];
  bool c = false;
  for (int k = 0; k < 3; ++k) {
    bool kg = false;
    const int16_t tk = KollektorT(env, p->austausch, k, &kg);
    const uint8_t* m = MaskenVon(p->austausch, k);
    for (int s = 0; s < 5; ++s) {
      bool sg = false;
      const int16_t ts = SpeicherT(env, p->austausch, s, &sg);
      uint16_t& z = d->dtZaehler[k][s];
      // A reset, a switched-off check or an invalid reading on either side starts the pair afresh,
      // so time before a sensor failure does not count.
      if (pr.ruecksetzen != 0 || pr.aktiv == 0 || !kg || !sg) {
        Setze(d->dtBit[k], s, false);
        z = 0;
        continue;
      }
      // With the Celsius defaults the bit comes at a difference of 500 and goes at 480; in between
      // it keeps its state, so a fluctuating difference does not restart the count.
      Hysterese(d->dtBit[k], s, tk - ts, p->dtEin, p->dtAus);
      if (Bit(d->dtBit[k], s) && Bit(m[SOLAR_LS_L1], s)) z = Plus(z);
      else if (Bit(d->dtBit[k], s) && Bit(m[SOLAR_LS_H1], s)) {
        // The loading pause holds the count.
      } else z = 0;
      // With a delay of 1200 the message comes in the 1201st counted pass.
      if (z > p->dtVerzoegerung) c = true;
    }
  }
  Meldung(p, d, DTZUHOCH, c, 0);
}

// 3. Night circulation: a collector warming at night without loading.
void Nachtzirkulation(Umgebung* env, Parameter* p, SolarKontrolleDaten* d) {
  const Pruefung& pr = p->p[NACHTZIRKULATION];
  const SolarKuehlungDaten* kuehlung = p->austausch != nullptr ? p->austausch->kuehlung : nullptr;
  bool c = false;
  uint8_t gekuehlt = 0;  // store cooling through this collector or a lower one
  for (int k = 0; k < 3; ++k) {
    // gekuehlt is not cleared between collectors, so cooling through collector 1 also exempts
    // collectors 2 and 3.
    if (kuehlung != nullptr && (kuehlung->gewaehltSpeicher & kuehlung->kandidatSpeicher[k]) != 0) gekuehlt = 1;
    uint16_t& z = d->nachtZaehler[k];
    // Unlike in DtZuHoch the pass goes on after a reset, so the count can already stand at 1 again
    // at its end.
    if (pr.ruecksetzen != 0) {
      Setze(d->nachtBit, k, false);
      z = 0;
    }
    bool gueltig = false;
    const int16_t t = KollektorT(env, p->austausch, k, &gueltig);
    const bool imFenster =
        Regelung_ZeitfensterStatus(static_cast<int32_t>(env->systemzeit), p->nachtStart, p->nachtEnde) ==
        REGELUNG_ZEITFENSTER_INNERHALB;
    // Outside the window the check starts over, and the memory of a cooling is dropped for the
    // next night.
    if (pr.aktiv != 0 && !imFenster) {
      Setze(d->nachtBit, k, false);
      z = 0;
      d->kuehlungGesehen = 0;
    } else if (pr.aktiv != 0 && gueltig && gekuehlt != 0) {
      Setze(d->nachtBit, k, false);
      z = 0;
      // Cooling warms the collector on purpose. The mark is shared by the three collectors and
      // suspends the check for the rest of the window, because the heat remains after the cooling
      // stops.
      d->kuehlungGesehen = 1;
    } else if (pr.aktiv != 0 && gueltig && d->kuehlungGesehen == 0) {
      // The threshold is subtracted so that the limits become 0 and minus the hysteresis: with
      // Celsius values the bit comes at 400 and goes at 380, and 390 keeps the state.
      Hysterese(d->nachtBit, k, t - p->nachtSchwelle, 0, -p->nachtHysterese);
      z = Bit(d->nachtBit, k) ? Plus(z) : 0;
      if (z > p->nachtVerzoegerung) c = true;
    } else {
      // Reached when the check is off, the reading is invalid, or a cooling was seen earlier in
      // this window.
      Setze(d->nachtBit, k, false);
      z = 0;
    }
  }
  Meldung(p, d, NACHTZIRKULATION, c, 0);
}

// 4. Flow and return swapped: pump starts without a rise at the collector.
void VlRlVertauscht(Umgebung* env, Parameter* p, SolarKontrolleDaten* d) {
  // Each collector runs through states: 1 waits for a start, 2 watches for the rise, 3 is a good
  // run and 4 a failed one. The zeroed record begins with 0, which falls to the last branch and
  // becomes 1.
  const Pruefung& pr = p->p[VLRLVERTAUSCHT];
  const SolarLadesteuerung* ls = p->austausch != nullptr ? p->austausch->ladesteuerung : nullptr;
  bool c = false;
  for (int k = 0; k < 3; ++k) {
    const bool laeuft =
        ls != nullptr && Bit(ls->kollektorenMitSpeicher, k) && ls->kollektor[k].masken[SOLAR_LS_H1] == 0;
    bool gueltig = false;
    const int16_t t = KollektorT(env, p->austausch, k, &gueltig);
    uint8_t& s = d->vlrlZustand[k];
    uint8_t neu = s;
    if (pr.aktiv != 0 && pr.ruecksetzen == 0 && gueltig) {
      if (s == 1 && laeuft) {
        neu = 2;
        // The temperature at the pump start is the reference for the rise expected in state 2.
        d->vlrlReferenz[k] = t;
      } else if (s == 2 && laeuft) {
        // With a reference of 500 and a rise of 20, a reading of 520 makes the run good. If it
        // stays below for 300 passes, the start counts as failed.
        if (t < d->vlrlReferenz[k] + p->vlrlAnstieg) {
          d->vlrlZaehler[k] = Plus(d->vlrlZaehler[k]);
          if (d->vlrlZaehler[k] >= p->vlrlZeit) {
            neu = 4;
            if (d->vlrlFehlstarts[k] < 255) ++d->vlrlFehlstarts[k];
          }
        } else {
          neu = 3;  // the count of failed starts goes when this good run ends
        }
      } else if ((s == 2 || s == 4) && !laeuft) {
        // A stop during the watch or after a failure keeps the number of failed starts; a run too
        // short to judge changes nothing.
        neu = 1;
      } else if ((s == 3 && laeuft) || (s == 4 && laeuft) || (s == 1 && !laeuft)) {
        // stays
      } else {
        // A good run that ends arrives here and clears the failed starts. The reference is
        // overwritten at the next start.
        neu = 1;
        d->vlrlFehlstarts[k] = 0;
        d->vlrlReferenz[k] = 9999;
      }
    } else {
      neu = 1;
      d->vlrlFehlstarts[k] = 0;
      d->vlrlReferenz[k] = 9999;
    }
    if (neu != s) {
      s = neu;
      // The counter belongs to the current state, so every change of state starts it at 0.
      d->vlrlZaehler[k] = 0;
    }
    // Failed starts add up until a good run ends, or until a reset, an invalid reading or
    // switching off the check clears them.
    if (d->vlrlFehlstarts[k] >= p->vlrlFehlstarts) c = true;
  }
  Meldung(p, d, VLRLVERTAUSCHT, c, 0);
}

// 5. and 6. Faults of the flow-rate and pressure monitors.
struct Besuch {
  // Carries the question into BesucheMonitor and the findings back, since the iteration passes on
  // only one untyped pointer.
  Umgebung* env;
  int art;  // 0 flow rate, 1 overpressure, 2 underpressure
  int anzahl;
  BlockKontext hoechstes;
  uint8_t letzteBenutzerNr;
};

void BesucheMonitor(const BlockKontext* kontext, void* rueckrufKontext) {
  Besuch* b = static_cast<Besuch*>(rueckrufKontext);
  const void* daten = Tcc_GetInstanzDaten(b->env, kontext);
  // An object without instance data has no state to judge and is skipped.
  if (daten == nullptr) return;
  bool fehler = false;
  if (b->art == 0) fehler = static_cast<const SolarVolumenstromDaten*>(daten)->gesperrt != 0;
  else if (b->art == 1) fehler = static_cast<const SolarDruckDaten*>(daten)->ueberdruck != 0;
  else fehler = static_cast<const SolarDruckDaten*>(daten)->minderdruck != 0;
  b->letzteBenutzerNr = kontext->benutzerNr;
  if (!fehler) return;
  ++b->anzahl;
  // Keeps the faulty object with the highest instance; objekt 0 means none found yet. The context
  // is copied, so the result does not depend on the pointer after the callback.
  if (b->hoechstes.objekt == 0 || kontext->instanz > b->hoechstes.instanz) b->hoechstes = *kontext;
}

Besuch Monitore(Umgebung* env, const SolarKlassenSchluessel& schluessel, uint32_t signatur, int art) {
  Besuch b{env, art, 0, {}, 0};
  BlockKontext klasse{};
  // The signature is compared before any object is visited, because BesucheMonitor casts the
  // instance data without a further test. A missing or different class yields an empty result.
  if (Tcc_GetBlockKlassenInfo(env, static_cast<int8_t>(schluessel.gruppe), static_cast<int8_t>(schluessel.klasse),
                              &klasse) == 0 ||
      Tcc_GetBlockKlassenSignatur(env, &klasse) != signatur)
    return b;
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, static_cast<int8_t>(schluessel.gruppe),
                                            static_cast<int8_t>(schluessel.klasse), 0, BesucheMonitor, &b);
  return b;
}

void Ueberwachungen(Umgebung* env, Parameter* p, SolarKontrolleDaten* d) {
  const SolarAustausch* x = p->austausch;
  // Without an exchange record the results stay empty, and the calls of Meldung below then take
  // back the present flags.
  Besuch v{}, u{}, m{};
  if (x != nullptr) {
    v = Monitore(env, x->volumenstrom, SOLAR_SIGNATUR_VOLUMENSTROM, 0);
    u = Monitore(env, x->druck, SOLAR_SIGNATUR_DRUCK, 1);
    // Overpressure and underpressure are two flags of the same objects, so the class is visited
    // once for each.
    m = Monitore(env, x->druck, SOLAR_SIGNATUR_DRUCK, 2);
  }
  p->volumenstromObjekt = v.hoechstes;
  p->ueberdruckObjekt = u.hoechstes;
  p->minderdruckObjekt = m.hoechstes;
  Meldung(p, d, VOLUMENSTROM, v.anzahl >= 1, v.letzteBenutzerNr);
  Meldung(p, d, UEBERDRUCK, u.anzahl >= 1, 0);
  Meldung(p, d, MINDERDRUCK, m.anzahl >= 1, 0);
}

// 7. Stores at their maximum outside a cooling.
void SpeicherMaximal(Parameter* p, SolarKontrolleDaten* d) {
  const Pruefung& pr = p->p[SPEICHERMAXIMAL];
  const SolarSpeicher* sp = p->austausch != nullptr ? p->austausch->speicher : nullptr;
  const SolarKuehlungDaten* kuehlung = p->austausch != nullptr ? p->austausch->kuehlung : nullptr;
  // Taken before a reset clears the bits, so a store that is still at its maximum after the reset
  // is not counted a second time.
  const uint8_t vorher = d->spMaxBits;
  for (int s = 0; s < 5; ++s) {
    if (pr.ruecksetzen != 0) Setze(d->spMaxBits, s, false);
    // Only a selected, defined and activated store with a working sensor is judged; for the others
    // the bit is cleared.
    const bool pruefbar = pr.aktiv != 0 && Bit(p->speicherMaske, s) && sp != nullptr && Bit(sp->definiert, s) &&
                          !Bit(sp->nichtAktiviert, s) && !Bit(sp->sensorFehler, s);
    if (!pruefbar) {
      Setze(d->spMaxBits, s, false);
      continue;
    }
    const bool amMaximum = Bit(sp->ueberTmax5, s);
    const bool gekuehlt = kuehlung != nullptr && Bit(kuehlung->ergebnis, s);
    if (amMaximum && !gekuehlt && !Bit(d->spMaxWaehrendKuehlung, s)) {
      Setze(d->spMaxBits, s, true);
    } else if (gekuehlt || Bit(d->spMaxWaehrendKuehlung, s)) {
      Setze(d->spMaxBits, s, false);
      // A store that reached its maximum while being cooled stays excused after the cooling until
      // it drops below the maximum. Only the next rise is reported.
      Setze(d->spMaxWaehrendKuehlung, s, amMaximum);
    } else {
      Setze(d->spMaxBits, s, false);
    }
  }
  // Keeps the newly set bits of the five stores: 00001 before and 00101 now give 00100.
  p->speicherMaximalNeu = static_cast<uint8_t>(d->spMaxBits & ~vorher & 0x1F);
  Meldung(p, d, SPEICHERMAXIMAL, (d->spMaxBits & 0x1F) != 0, 0);
}

// 8. to 10. Settings store, clock and restart.
void Steuerung(Umgebung* env, Parameter* p, SolarKontrolleDaten* d) {
  const Pruefung& ds = p->p[DATENSPEICHER];
  // The old sum goes first and the errors of this pass are added afterwards, so errors arriving
  // together with the reset are kept.
  if (ds.ruecksetzen != 0) d->datenspeicherSumme = 0;
  if (ds.aktiv != 0) d->datenspeicherSumme += p->neueFehler;
  else d->datenspeicherSumme = 0;
  Meldung(p, d, DATENSPEICHER, d->datenspeicherSumme >= p->datenspeicherGrenze, 0);

  const Pruefung& uhr = p->p[ECHTZEITUHR];
  // A clock that stands still is recognised by an unchanged systemdatum. 180 unchanged passes in a
  // row raise the message; a single change starts the count again.
  if (uhr.aktiv != 0 && uhr.ruecksetzen == 0 && env->systemdatum == d->uhrZeit) {
    d->uhrZaehler = Plus(d->uhrZaehler);
  } else {
    d->uhrZaehler = 0;
    d->uhrZeit = env->systemdatum;
  }
  Meldung(p, d, ECHTZEITUHR, d->uhrZaehler >= p->uhrGrenze, 0);

  Meldung(p, d, NEUSTARTS, p->neustartErkannt != 0, 0);
}

// Without user data the result is null; Verarbeite then skips the checks and SpeichereErgebnisse
// returns at once.
void* InstanzDaten(Umgebung* env, const BlockKontext*) { return Tcc_HatBenutzerDaten(env) ? &daten : nullptr; }

int32_t SpeichereErgebnisse(Umgebung*, const BlockKontext*, void* frame, void* instanz) {
  const Parameter* p = static_cast<const Parameter*>(frame);
  const SolarKontrolleDaten* d = static_cast<const SolarKontrolleDaten*>(instanz);
  if (d == nullptr) return 0;
  BaueWerte();
  for (int i = 0; i < PRUEFUNGEN; ++i) {
    const PruefWerte& w = werte[i];
    Values_SetRawById(w.vorhanden, d->vorhanden[i]);
    Values_SetRawById(w.merker, d->merker[i]);
    Values_SetRawById(w.neu, p->p[i].neu);
    // The mark is only set here and not written back to 0, so a message still waiting survives the
    // following passes.
    if (p->p[i].neu != 0) Values_SetRawById(w.zuSenden, 255);
  }
  // Shows the number kept in the record, which remains after the fault has gone, not the one of
  // this pass.
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Unterbrechung_SensorFehlerNr, d->unterbrechungNr);
  Values_SetRawById(ValueId_Solar_Funktionskontrolle_Kurzschluss_SensorFehlerNr, d->kurzschlussNr);
  // The state shown beside the three sensor and difference checks.
  const struct {
    int pruefung;
    ValueId id;
  } kStatus[3] = {{UNTERBRECHUNG, ValueId_Solar_Funktionskontrolle_Unterbrechung_Status},
                  {KURZSCHLUSS, ValueId_Solar_Funktionskontrolle_Kurzschluss_Status},
                  {DTZUHOCH, ValueId_Solar_Funktionskontrolle_dTZuHoch_Status}};
  // 5 stands for a switched-off check, 7 for a present fault and 6 for none; switched off takes
  // precedence.
  for (const auto& s : kStatus)
    Values_SetRawById(s.id, p->p[s.pruefung].aktiv == 0 ? 5 : d->vorhanden[s.pruefung] != 0 ? 7 : 6);
  // Written only with a new message, so the display keeps naming the monitor that was found when
  // the fault appeared.
  if (p->p[VOLUMENSTROM].neu != 0 && p->volumenstromObjekt.objekt != 0) {
    const BlockKontext& o = p->volumenstromObjekt;
    Values_SetRawById(ValueId_Solar_Funktionskontrolle_Volumenstromueberwachung_NumerischHoechsteWf,
                      Regelung_PackWfKey(static_cast<int8_t>(o.klasse), static_cast<int8_t>(o.benutzerNr)));
    const Solar_WfTeilA* slot = Solar_WfParameter(o.objekt);
    Values_SetRawById(ValueId_Solar_Funktionskontrolle_Volumenstromueberwachung_SensorNr,
                      slot != nullptr ? slot->Volumenstromueberwachung_Sensor1_Nr : 0);
  }
  if (p->p[UEBERDRUCK].neu != 0 && p->ueberdruckObjekt.objekt != 0)
    Values_SetRawById(ValueId_Solar_Funktionskontrolle_Ueberdruck_NumerischHoechsteWf,
                      Regelung_PackWfKey(static_cast<int8_t>(p->ueberdruckObjekt.klasse),
                                         static_cast<int8_t>(p->ueberdruckObjekt.benutzerNr)));
  if (p->p[MINDERDRUCK].neu != 0 && p->minderdruckObjekt.objekt != 0)
    Values_SetRawById(ValueId_Solar_Funktionskontrolle_Minderdruck_NumerischHoechsteWf,
                      Regelung_PackWfKey(static_cast<int8_t>(p->minderdruckObjekt.klasse),
                                         static_cast<int8_t>(p->minderdruckObjekt.benutzerNr)));
  // Every store that newly reached its maximum is counted.
  for (int s = 0; s < 5; ++s) {
    if (!Bit(p->speicherMaximalNeu, s)) continue;
    // Relies on the five counter ids following one another in the value model. Each counter stops
    // at 9999.
    const ValueId id = static_cast<ValueId>(ValueId_Solar_Funktionskontrolle_SpeicherMaximalCount_Speicher1 + s);
    const int32_t n = Values_GetById(id);
    Values_SetRawById(id, n < 9999 ? n + 1 : n);
  }
  return 0;
}

// The order matters: the defaults come before the loaded values, and the results are saved after
// the last check. Parameters are loaded even without instance data, so requests are consumed in
// that case too.
int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  Parameter p;
  Vorgaben(env, &p);
  Tcc_LadeParameter(env, k, &p);
  SolarKontrolleDaten* d = static_cast<SolarKontrolleDaten*>(Tcc_GetInstanzDaten(env, k));
  if (d != nullptr) {
    Sensoren(env, &p, d);
    DtZuHoch(env, &p, d);
    Nachtzirkulation(env, &p, d);
    VlRlVertauscht(env, &p, d);
    Ueberwachungen(env, &p, d);
    SpeicherMaximal(&p, d);
    Steuerung(env, &p, d);
  }
  return Tcc_SpeichereErgebnisse(env, k, &p, d);
}

uint32_t Signatur() { return SOLAR_SIGNATUR_FUNKTIONSKONTROLLE; }
int8_t Prioritaet() { return 80; }

}  // namespace

// Hands out the record without the test for user data that InstanzDaten makes.
SolarKontrolleDaten* Solar_GetKontrolleRecord() { return &daten; }

// The class needs no begin or end function, since its single object does the whole work in
// Verarbeite.
const BlockKlassenBeschreibung Solar_Funktionskontrolle_Klasse = {Signatur, Prioritaet, nullptr, Verarbeite, nullptr,
                                                                  nullptr};
const BlockKlassenBenutzerFunktionen Solar_Funktionskontrolle_Benutzer = {
    nullptr, nullptr, nullptr, nullptr, InstanzDaten, LadeParameter, SpeichereErgebnisse};
