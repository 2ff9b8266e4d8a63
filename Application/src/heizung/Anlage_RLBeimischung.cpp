/*
 * Each pass of this mixer control reads three temperatures, turns them into latched decisions,
 * picks one mode and derives from it a pulse pattern for the opening or closing relay.
 * Aktualisiere leaves the sensor functions in the live data, Lade copies them with the settings
 * into the frame, the algorithm works on the frame and its lasting data, and Speichere publishes
 * the result. Travel is counted in passes but compared with seconds, so the algorithm has to run
 * once a second.
 */
#include "heizung/Anlage_RLBeimischung.h"

#include "heizung/Anlage_WfTyp.h"

using namespace AnlageWfTyp;

void RLBeimischung_RahmenVorgaben(const Umgebung* env, RLBeimischungRahmen* r) {
  *r = RLBeimischungRahmen{};
  r->aktiviert = 1;
  // Temperatures are in tenths, and the last argument of Wert is the Fahrenheit counterpart: 5.0 K
  // pairs with 9.0. Lade does not write pausenBasis and mittelProzent, so those come from here.
  r->dTEin = Wert(env, 50, 90);
  r->dTAus = Wert(env, 30, 54);
  r->dTSoll = Wert(env, 150, 270);
  r->tMax = Wert(env, 600, 1400);
  r->laufzeit = 140;
  r->stellzeit = 2;
  r->pausenBasis = 60;
  r->justierzeit = 65535;
  r->mittelProzent = 50;
  r->positionsVerfolgung = 1;
}

namespace {

void Schliessen(RLBeimischungDaten* d, uint8_t modus) {
  d->modus = modus;
  d->zuPuls = 1;
}

// One drive second towards a side: its travel rises (at most full), the
// other side's falls (at most the run time, not below 0).
void Fahre(uint16_t& hin, uint16_t& zurueck, int32_t voll, int32_t laufzeit) {
  // With a run time of 140 and zuWeg at 210 after a full closing, one opening second gives aufWeg
  // 1 and zuWeg 140, not 209: the overrun against the stop was no real travel.
  if (hin < voll) ++hin;
  int32_t z = zurueck - 1;
  if (z > laufzeit) z = laufzeit;
  zurueck = static_cast<uint16_t>(z < 0 ? 0 : z);
}

}  // namespace

void RLBeimischung_Algorithmus(Umgebung* env, RLBeimischungRahmen* r, RLBeimischungDaten* d) {
  d->aktiviert = r->aktiviert;
  // Clearing the data also puts justierZustand back to 0, so enabling again begins with a new
  // closing run.
  if (!r->aktiviert) {
    *d = RLBeimischungDaten{};
    r->status = HeizungBaustein::STATUS_AUS;
  } else {
    const uint8_t vorherModus = d->modus;
    bool g1 = false;
    bool g3 = false;
    bool g2 = false;
    d->s1 = Lese(env, r->sensor1, &g1);
    d->s3 = Lese(env, r->sensor3, &g3);
    d->s2 = Lese(env, r->sensor2, &g2);
    const bool fehler = !g1 || !g3 || !g2;
    const int32_t s1 = d->s1;
    const int32_t s2 = d->s2;
    const int32_t s3 = d->s3;

    // Too hot at sensor 3.
    if (s3 - r->tMax > Wert(env, 50, 90)) {
      // For a tMax of 600 in metric units this sets above 650 and clears below 600; in between the
      // old state holds. The difference flag below has a similar gap.
      d->zuHeiss = 1;
      d->ueberlauf = 1;
    } else if (s3 - r->tMax < 0 || fehler) {
      d->zuHeiss = 0;
      d->ueberlauf = 0;
    }
    // Sensor 1 warmer than sensor 2.
    if (s1 - s2 >= r->dTEin + Wert(env, 10, 18)) {
      d->differenz = 1;
    } else if (s1 - s2 < r->dTEin || fehler) {
      d->differenz = 0;
      d->ueberlauf = 1;
    }
    if (fehler) d->ueberlauf = 1;
    d->lauf = d->differenz && !d->zuHeiss && !fehler ? 1 : 0;
    if (r->kreisOption && r->kreisAktivMaske == 0) d->lauf = 0;

    // Recalibration: once at the start and daily at the adjustment time.
    const bool jetzt = r->justierzeit != 65535 && (env->systemzeit % 1440u) == r->justierzeit;
    // State 0 keeps asking until a pass without a sensor fault accepts the request. The daily time
    // matches for a whole minute, so beiJustierzeit lets only the first pass of that minute ask.
    d->justierAnfrage = d->justierZustand == 0 || (jetzt && !d->beiJustierzeit) || r->jetztJustieren ? 1 : 0;
    d->beiJustierzeit = jetzt ? 1 : 0;
    if (d->justierAnfrage && !fehler) {
      d->justierZustand = 1;
      d->aufWeg = 0;
      d->zuWeg = 0;
    }
    // Both limits lie above the run time, so the drive is pushed past its nominal end: 140 gives
    // 210 while adjusting or with ueberlauf, otherwise 168.
    const int32_t voll =
        d->justierZustand == 1 || d->ueberlauf ? r->laufzeit * 3 / 2 : r->laufzeit * 6 / 5;
    if (d->justierZustand == 1 && d->zuWeg >= voll) d->justierZustand = 2;

    d->aufPuls = 0;
    d->zuPuls = 0;
    d->pause = 0;
    // The order is the priority: a fault beats adjusting, which beats switching off. A fault also
    // drives closed, so a running adjustment keeps counting through it.
    if (fehler) {
      Schliessen(d, RLB_MODUS_FEHLER);
    } else if (d->justierZustand == 1) {
      Schliessen(d, RLB_MODUS_JUSTIEREN);
    } else if (!d->lauf) {
      Schliessen(d, RLB_MODUS_AUS);
    } else {
      const int32_t u = s3 - s2;
      if (r->kreisOption) {
        d->regeln = 1;
      } else if (u >= r->dTAus - Wert(env, 10, 18) && u > r->dTEin / 2) {
        // With the metric defaults dTAus 30 and dTEin 50, regulation starts from u = 26 and ends
        // below 20; from 20 to 25 the earlier choice holds.
        d->regeln = 1;
      } else if (u < r->dTAus - Wert(env, 10, 18)) {
        d->regeln = 0;
      }
      if (d->regeln) {
        d->modus = RLB_MODUS_REGELN;
        // Trace: s2 at 300 and dTSoll 150 give a target of 450. With s3 at 420 the error is 30, so
        // it opens for 2 s and pauses 60 * 10 / 30 = 20 s. A larger error shortens the pause, not
        // the pulse.
        int32_t ziel = s2 + r->dTSoll;
        if (ziel > r->tMax) ziel = r->tMax;
        d->ziel = static_cast<uint16_t>(ziel);
        const int32_t abw = s3 - ziel;
        const int32_t a = abw < 0 ? -abw : abw;
        // The gap between 1.0 K and 1.5 K keeps the mixer from being nudged constantly around the
        // target.
        Hysterese(&d->imBand, a, Wert(env, 10, 18), Wert(env, 15, 27));
        if (!d->imBand) {
          if (abw < 1)
            d->aufPuls = static_cast<uint16_t>(r->stellzeit);
          else
            d->zuPuls = static_cast<uint16_t>(r->stellzeit);
          d->pause = static_cast<uint16_t>(a != 0 ? r->pausenBasis * 10 / a : r->pausenBasis * 10);
        }
      } else {
        d->modus = RLB_MODUS_ZENTRIEREN;
        // 140 s at 50 percent gives 70: with stellzeit 2 it opens below 68, closes above 72 and
        // rests in between. There is no pause, so the drive runs on from pass to pass.
        const int32_t mitte = r->laufzeit * r->mittelProzent / 100;
        if (d->aufWeg + r->stellzeit < mitte)
          d->aufPuls = 1;
        else if (d->aufWeg - r->stellzeit > mitte)
          d->zuPuls = 1;
      }
    }

    // A mixer known to be at its end is not driven further that way.
    // Without position tracking only the adjustment counts its travel, so
    // that it ends once the mixer has been driven fully closed.
    const bool zaehlen = r->positionsVerfolgung || d->justierZustand == 1;
    if (r->positionsVerfolgung) {
      if (d->aufPuls != 0 && d->aufWeg >= voll) {
        d->aufPuls = 0;
        d->pause = 0;
      }
      if (d->zuPuls != 0 && d->zuWeg >= voll) {
        d->zuPuls = 0;
        d->pause = 0;
      }
    } else if (!zaehlen) {
      d->aufWeg = 0;
      d->zuWeg = 0;
    }

    // Drive seconds of this cycle within the pulse pattern.
    const uint16_t c = d->pulsZaehler;
    d->pulsZaehler = static_cast<uint16_t>(c + 1);
    if (d->pulsZaehler >= d->aufPuls + d->zuPuls + d->pause) d->pulsZaehler = 0;
    if (zaehlen) {
      if (c < d->aufPuls) Fahre(d->aufWeg, d->zuWeg, voll, r->laufzeit);
      if (c < d->zuPuls) Fahre(d->zuWeg, d->aufWeg, voll, r->laufzeit);
    }

    // Uses the mode from before this pass, so the status follows a change of mode one pass later.
    r->status = vorherModus == RLB_MODUS_REGELN ? HeizungBaustein::STATUS_EIN : HeizungBaustein::STATUS_AUS;
  }
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, r->aktorAuf, 1, TCC_STANDARD_PRIORITAET, 100,
                                                  static_cast<int16_t>(d->aufPuls), static_cast<int16_t>(d->pause));
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, r->aktorZu, 1, TCC_STANDARD_PRIORITAET, 100,
                                                  static_cast<int16_t>(d->zuPuls), static_cast<int16_t>(d->pause));
  r->richtung = d->aufPuls != 0 ? 1 : (d->zuPuls != 0 ? 2 : 0);
}

namespace {

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  live->Sensor1_Funktion = Temperatur(env, true, &p->Sensor1_Nr, 36, k);
  live->Sensor2_Funktion = Temperatur(env, true, &p->Sensor2_Nr, 37, k);
  live->Sensor3_Funktion = Temperatur(env, true, &p->Sensor3_Nr, 38, k);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  Halte(env, true, &p->Relais2_Nr, p->Relais2_Funktion);
  BindeSchalter(env, p);
}

uint8_t KreisAktivMaske(uint8_t auswahl) {
  uint8_t maske = 0;
  for (int n = 1; n <= 7; ++n) {
    // Bit n - 1 stands for circuit n in both masks: a selection of 5 means circuits 1 and 3, and
    // if only 3 is on the result is 4.
    if ((auswahl & (1u << (n - 1))) == 0) continue;
    const HeizkreisTeilRam* live = Heizkreis_TeilRam(Heizkreis_DescriptorOf(n));
    if (live != nullptr && live->Status == HeizungBaustein::STATUS_EIN) maske = static_cast<uint8_t>(maske | 1u << (n - 1));
  }
  return maske;
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<RLBeimischungRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    r->aktiviert = 0;
    return;
  }
  r->sensor1 = static_cast<uint16_t>(live->Sensor1_Funktion);
  r->sensor2 = static_cast<uint16_t>(live->Sensor2_Funktion);
  r->sensor3 = static_cast<uint16_t>(live->Sensor3_Funktion);
  r->aktorAuf = static_cast<uint16_t>(p->Relais1_Funktion);
  r->aktorZu = static_cast<uint16_t>(p->Relais2_Funktion);
  r->dTEin = Wert(env, static_cast<uint8_t>(p->RLBeimischung_dTEin_K), p->RLBeimischung_dTEin_R);
  r->dTAus = Wert(env, static_cast<uint8_t>(p->RLBeimischung_dTAus_K), p->RLBeimischung_dTAus_R);
  r->dTSoll = Wert(env, p->RLBeimischung_dTSoll_K, p->RLBeimischung_dTSoll_R);
  r->tMax = Wert(env, p->RLBeimischung_TMax_Kesselruecklauf_C, p->RLBeimischung_TMax_Kesselruecklauf_F);
  r->laufzeit = p->RLBeimischung_Mischerlaufzeit;
  r->stellzeit = static_cast<uint8_t>(p->RLBeimischung_Mischerstellzeit);
  r->kreisOption = Bit(p->Optionen2, Anlage_Wf_RLBeimischung_OHeizkreisIntern_Bit) ? 1 : 0;
  // The circuit option gives up the daily run and the tracking. The run at start remains, because
  // justierZustand begins at 0.
  if (r->kreisOption) {
    r->justierzeit = 65535;
    r->positionsVerfolgung = 0;
  } else {
    r->justierzeit = static_cast<uint16_t>(p->RLBeimischung_Justierzeit);
    r->positionsVerfolgung = 1;
  }
  r->kreisAktivMaske = KreisAktivMaske(static_cast<uint8_t>(p->RLBeimischung_HeizkreisInternMaske));
  r->aktiviert = IstAktiviert(env, p) ? 1 : 0;
}

int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void* daten) {
  const auto* r = static_cast<const RLBeimischungRahmen*>(rahmen);
  const auto* d = static_cast<const RLBeimischungDaten*>(daten);
  Anlage_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  live->Status_Anzeige = r->aktiviert ? 0 : HeizungBaustein::STATUS_DEAKTIVIERT;
  int8_t phase = 0;
  // Modes without a case, such as regulating and fault, show phase 0, as does missing data.
  switch (d != nullptr ? d->modus : 0) {
    case RLB_MODUS_ZENTRIEREN: phase = 26; break;  // "Detektion"
    case RLB_MODUS_JUSTIEREN: phase = 31; break;   // "Autojust."
    case RLB_MODUS_AUS: phase = 27; break;         // "Aus"
    default: break;
  }
  live->Status_Phase = phase;
  live->RLBeimischung_Status_Richtung = static_cast<int8_t>(r->richtung);
  return 0;
}

uint32_t Signatur() { return 1771258384u; }

constexpr BlockKlassenBeschreibung kBeschreibung = {
    Signatur, nullptr, nullptr,
    Verarbeite<RLBeimischungRahmen, RLBeimischungDaten, RLBeimischung_RahmenVorgaben, RLBeimischung_Algorithmus>,
    nullptr, nullptr};
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {
    Anlage_WfErzeugenErlaubt, Erzeugt, Anlage_OnWfDeleted, Aktualisiere, Anlage_GetWfInstanzDaten, Lade, Speichere};

}  // namespace

const AnlageWfKlasse Anlage_RLBeimischungKlasse = {&kBeschreibung, &kFunktionen};
