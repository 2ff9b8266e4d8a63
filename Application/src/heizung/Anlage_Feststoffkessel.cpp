/*
 * Runs a pump that loads a store from a boiler and, as an option, a mixer driven by open and close
 * pulses. Aktualisiere ties sensors and relays to function codes, Lade copies these and the
 * settings into a frame, Feststoffkessel_Algorithmus computes and writes the outputs, and
 * Speichere hands status and direction back to the live data. The hysteresis flags and the speed
 * live in FeststoffkesselDaten and must last from one run to the next. Temperatures are in tenths
 * of a degree, and Wert is given each constant as a Celsius and Fahrenheit pair.
 */
#include "heizung/Anlage_Feststoffkessel.h"

#include "heizung/Anlage_WfTyp.h"

using namespace AnlageWfTyp;

void Feststoffkessel_RahmenVorgaben(const Umgebung* env, FeststoffkesselRahmen* r) {
  *r = FeststoffkesselRahmen{};
  r->aktiviert = 1;
  r->anstieg = Wert(env, 20, 36);
  // 650 is 65.0 °C and 1490 the same point as 149.0 °F. The other pairs are differences and scale
  // by 1.8 without the offset, such as 2.0 K and 3.6 °F.
  r->zielTemperatur = Wert(env, 650, 1490);
  r->dTAuf = Wert(env, 50, 90);
  r->dTZu = Wert(env, 20, 36);
}

// Outputs start at zero and are written at the end on every path, so a deactivated unit or a
// failed sensor also switches the pump off instead of leaving its last value.
void Feststoffkessel_Algorithmus(Umgebung* env, FeststoffkesselRahmen* r, FeststoffkesselDaten* d) {
  int32_t pumpe = 0;
  int16_t auf = 0;
  int16_t zu = 0;
  int32_t pause = 0;
  if (!r->aktiviert) {
    r->status = HeizungBaustein::STATUS_DEAKTIVIERT;
  } else {
    bool gk = false;
    bool gs = false;
    bool gz = false;
    bool gm = false;
    const int16_t k = Lese(env, r->kessel, &gk);
    const int16_t s = Lese(env, r->speicher, &gs);
    const int16_t z = Lese(env, r->ziel, &gz);
    const int16_t m = Lese(env, r->mischerVorlauf, &gm);
    const int32_t band = Wert(env, 50, 90);
    // With a minimum of 600 the boiler counts as warm from 60.0 °C and loses that only 5.0 K
    // lower. The store's full flag works the same way around its maximum.
    Hysterese(&d->kesselWarm, k - r->tMin, 0, -band);
    Hysterese(&d->speicherVoll, s - r->tMax, 0, -band);
    Hysterese(&d->differenz, k - s, r->dTEin, r->dTAus);

    int32_t e = 0;
    // If the target reading is not valid, control falls back to the boiler-store difference. With
    // boiler 700, store 500 and dTSoll 100 the error is 100, so the difference is 10.0 K too large
    // and calls for more speed.
    if (!r->zielOption || !gz) {
      e = k - s - r->dTSoll;
      d->drehzahlEin = 1;
    } else {
      e = z - r->zielTemperatur;
      // In target mode the speed part switches on when the target sensor reaches its target and
      // off 2.0 K below.
      Hysterese(&d->drehzahlEin, e, 0, -Wert(env, 20, 36));
    }
    // The speed is passed by pointer and carries over between runs; switching off clears it, so
    // the next start begins from 0. It is computed before the pump conditions are checked, even if
    // the pump then stays off.
    if (d->drehzahlEin)
      Tcc_BerechneZehntelMitHysterese(static_cast<int16_t>(e), static_cast<uint16_t>(r->anstieg), &d->drehzahl);
    else
      d->drehzahl = 0;

    // The order sets the priority: a failed boiler or store sensor outranks the temperature
    // limits, and these outrank the difference.
    if (!gk || !gs) {
      r->status = 8;
    } else if (!(d->kesselWarm && !d->speicherVoll)) {
      r->status = HeizungBaustein::STATUS_AUS;
    } else if (d->differenz) {
      // The computed speed is added to the minimum: 30 plus 25 gives 55, and 30 plus 90 is cut to
      // 100. A minimum of 100 therefore means full speed.
      pumpe = Begrenze(r->minDrehzahl + d->drehzahl, r->minDrehzahl, 100);
      r->status = HeizungBaustein::STATUS_EIN;
    } else {
      r->status = HeizungBaustein::STATUS_AUS;
    }

    // The mixer needs only its own valid sensor and does not depend on the pump running.
    if (r->mischerOption && gm) {
      const int32_t dm = m - r->tMin;
      // More than 10.0 K below the boiler minimum, or with a full store, neither direction is
      // pulsed.
      if (dm > -Wert(env, 100, 180) && !d->speicherVoll) {
        // With dTZu 20 and dTAuf 50 the mixer closes up to 2.0 K above the boiler minimum, rests
        // in between and opens from 5.0 K.
        if (dm <= r->dTZu) {
          zu = r->pulsLaenge;
          pause = r->pulsLaenge;
        } else if (dm >= r->dTAuf) {
          auf = r->pulsLaenge;
          // The pause shrinks as the flow gets warmer: in Celsius, dm 50 with dTAuf 50 gives 600 /
          // 10 = 60, and dm 110 gives 600 / 70 = 8. The added constant keeps the divisor above
          // zero at the threshold itself.
          pause = 600 / (dm - r->dTAuf + Wert(env, 10, 18));
          if (pause < 1) pause = 1;
        }
      }
    }
  }
  r->pumpe = static_cast<int16_t>(pumpe);
  r->pause = static_cast<int16_t>(pause);
  r->relaisStatusPumpe = Tcc_SchreibeRelaisByFunktion(env, r->relaisPumpe, static_cast<int8_t>(pumpe));
  Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, r->aktorPumpe, 1, TCC_STANDARD_PRIORITAET, pumpe);
  r->relaisStatusAuf = Tcc_SchreibeRelaisUndTaktzeitenByFunktion(env, r->relaisAuf, 100, auf, 0, static_cast<uint32_t>(pause));
  r->relaisStatusZu = Tcc_SchreibeRelaisUndTaktzeitenByFunktion(env, r->relaisZu, 100, zu, 0, static_cast<uint32_t>(pause));
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, r->aktorAuf, 1, TCC_STANDARD_PRIORITAET, 100, auf,
                                                  static_cast<int16_t>(pause));
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, r->aktorZu, 1, TCC_STANDARD_PRIORITAET, 100, zu,
                                                  static_cast<int16_t>(pause));
  r->richtung = auf != 0 ? 1 : (zu != 0 ? 2 : 0);
}

namespace {

void Erzeugt(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Anlage_WfErzeugt(env, k);
  // The pump runs at full speed unless the user lowers its minimum.
  if (p != nullptr && p->Relais1_Nr != 0) Aktor_SetMinDrehzahl(p->Relais1_Nr, 100);
}

void Aktualisiere(Umgebung* env, const BlockKontext* k) {
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  const bool ziel = Bit(p->Optionen1, Anlage_Wf_Feststoffkessel_OZieltemperatur_Bit);
  const bool mischer = Bit(p->Optionen1, Anlage_Wf_Feststoffkessel_OMischer_Bit);
  // Boiler and store sensors are always in use, the third and fourth only with their option.
  live->Sensor1_Funktion = Temperatur(env, true, &p->Sensor1_Nr, 23, k);
  live->Sensor2_Funktion = Temperatur(env, true, &p->Sensor2_Nr, 24, k);
  live->Sensor3_Funktion = Temperatur(env, ziel, &p->Sensor3_Nr, 25, k);
  live->Sensor4_Funktion = Temperatur(env, mischer, &p->Sensor4_Nr, 26, k);
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  // Slots from before the mixer relays existed get their functions now.
  if (p->Relais2_Funktion == 0) HeizungBaustein::SetzeWort(&p->Relais2_Funktion, Tcc_ErzeugeAktorFunktion(62, k->instanz));
  if (p->Relais3_Funktion == 0) HeizungBaustein::SetzeWort(&p->Relais3_Funktion, Tcc_ErzeugeAktorFunktion(63, k->instanz));
  // This must follow the two fills above, because Halte is given the relay's function as well as
  // its number.
  Halte(env, mischer, &p->Relais2_Nr, p->Relais2_Funktion);
  Halte(env, mischer, &p->Relais3_Nr, p->Relais3_Funktion);
  BindeSchalter(env, p);
}

void Lade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  auto* r = static_cast<FeststoffkesselRahmen*>(rahmen);
  Anlage_WfTeilA* p = Parameter(k);
  Anlage_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) {
    // Without parameters or live data the algorithm still runs, but takes its deactivated branch.
    r->aktiviert = 0;
    return;
  }
  r->kessel = static_cast<uint16_t>(live->Sensor1_Funktion);
  r->speicher = static_cast<uint16_t>(live->Sensor2_Funktion);
  r->ziel = static_cast<uint16_t>(live->Sensor3_Funktion);
  r->mischerVorlauf = static_cast<uint16_t>(live->Sensor4_Funktion);
  r->aktorPumpe = static_cast<uint16_t>(p->Relais1_Funktion);
  r->aktorAuf = static_cast<uint16_t>(p->Relais2_Funktion);
  r->aktorZu = static_cast<uint16_t>(p->Relais3_Funktion);
  r->dTEin = Wert(env, p->Feststoffkessel_dTEin_K, p->Feststoffkessel_dTEin_R);
  r->dTAus = Wert(env, p->Feststoffkessel_dTAus_K, p->Feststoffkessel_dTAus_R);
  r->dTSoll = Wert(env, p->Feststoffkessel_dTSoll_K, p->Feststoffkessel_dTSoll_R);
  r->tMax = Wert(env, p->Feststoffkessel_TMax_C, p->Feststoffkessel_TMax_F);
  r->tMin = Wert(env, p->Feststoffkessel_TMin_C, p->Feststoffkessel_TMin_F);
  r->zielTemperatur = Wert(env, p->Feststoffkessel_Zieltemperatur_TZiel_C, p->Feststoffkessel_Zieltemperatur_TZiel_F);
  r->dTAuf = Wert(env, p->Feststoffkessel_Mischer_dTAuf_K, p->Feststoffkessel_Mischer_dTAuf_R);
  r->dTZu = Wert(env, p->Feststoffkessel_Mischer_dTZu_K, p->Feststoffkessel_Mischer_dTZu_R);
  // The cast takes the setting as 0 to 255, so a stored byte with its top bit set does not turn
  // negative.
  r->anstieg = Wert(env, static_cast<uint8_t>(p->Feststoffkessel_Anstieg_K), p->Feststoffkessel_Anstieg_R);
  r->pulsLaenge = static_cast<uint8_t>(p->Feststoffkessel_Mischer_dtIntervall);
  // The minimum speed comes from the actuator behind the pump relay, not from this unit's own
  // settings.
  r->minDrehzahl = Aktor_GetMinDrehzahl(p->Relais1_Nr);
  r->zielOption = Bit(p->Optionen1, Anlage_Wf_Feststoffkessel_OZieltemperatur_Bit) ? 1 : 0;
  r->mischerOption = Bit(p->Optionen1, Anlage_Wf_Feststoffkessel_OMischer_Bit) ? 1 : 0;
  const bool aktiv = IstAktiviert(env, p);
  r->aktiviert = aktiv ? 1 : 0;
  live->Status_Anzeige = aktiv ? 0 : HeizungBaustein::STATUS_DEAKTIVIERT;
}

int32_t Speichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  const auto* r = static_cast<const FeststoffkesselRahmen*>(rahmen);
  Anlage_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  live->Feststoffkessel_Status_Richtung = static_cast<int8_t>(r->richtung);
  return 0;
}

constexpr BlockKlassenBeschreibung kBeschreibung = {
    nullptr, nullptr, nullptr,
    Verarbeite<FeststoffkesselRahmen, FeststoffkesselDaten, Feststoffkessel_RahmenVorgaben,
               Feststoffkessel_Algorithmus>,
    nullptr, nullptr};
// Lade and Speichere get the frame as a void pointer, so their casts must match the frame type
// given to Verarbeite above.
constexpr BlockKlassenBenutzerFunktionen kFunktionen = {
    Anlage_WfErzeugenErlaubt, Erzeugt, Anlage_OnWfDeleted, Aktualisiere, Anlage_GetWfInstanzDaten, Lade, Speichere};

}  // namespace

const AnlageWfKlasse Anlage_FeststoffkesselKlasse = {&kBeschreibung, &kFunktionen};
