/*
 * Computes one control cycle of a heating circuit from two records: HeizkreisParameter carries
 * settings, readings and the outputs, HeizkreisZustand carries what must survive until the next
 * cycle. Heizung_HeizkreisBerechne runs the steps in a fixed order, because later steps read flags
 * that earlier ones set. The set point comes from an arbitration: the functions for the operating
 * modes offer candidates one after another, and the order of the offers is their priority. Mixer,
 * pump and backup heating then follow the winner. Temperatures are in tenths of a degree, Celsius
 * or Fahrenheit as the parameter record says.
 */
#include "heizung/Heizung_HeizkreisRegelung.h"

#include <cmath>

#include "regelung/Regelung_Schalten.h"

namespace {

// Stands in mittel while averaging is on and the outdoor reading is invalid. The summer check and
// the curve test the outdoor reading before they use mittel, so the number does not enter a
// calculation there.
constexpr int32_t kUngueltigMittel = 8888;

// A fixed threshold as Celsius / Fahrenheit pair.
int32_t Paar(const HeizkreisParameter* p, int32_t celsius, int32_t fahrenheit) {
  // Used for absolute temperatures as well as differences, so both numbers must be given: 5.0 as a
  // difference is the pair 50 / 90, as a temperature it is 50 / 410.
  return p->fahrenheit != 0 ? fahrenheit : celsius;
}

int32_t Begrenze(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Applies a hysteresis decision to a flag.
void Schalte(uint8_t* flag, int entscheidung) {
  // Any other decision leaves the flag as it is. That is the memory of the hysteresis, so the flag
  // has to live in the state record and not in a local variable.
  if (entscheidung == REGELUNG_HYSTERESE_EIN) *flag = 1;
  if (entscheidung == REGELUNG_HYSTERESE_AUS) *flag = 0;
}

// Saturates instead of wrapping, so an oversized result keeps its sign in the 16-bit fields.
int16_t Wort(int32_t v) { return static_cast<int16_t>(Begrenze(v, -32768, 32767)); }

// ---- candidates ---------------------------------------------------------------

void Uebernimm(HeizkreisZustand* z, int32_t wert, uint8_t art, uint8_t anforderung, uint8_t grund, bool ersetzt) {
  // A candidate that does not replace the winner leaves value, kind and request untouched, but can
  // still change the reason below.
  if (ersetzt) {
    z->soll = Wort(wert);
    z->art = art;
    z->anforderung = anforderung;
  }
  // On a tie the later candidate takes over the reason alone: with a set point of 450 from the day
  // mode and a frost set point of 450, frost protection is reported while the request stays that
  // of the day mode.
  if (wert == z->soll) z->grund = grund;
  // Records losing candidates too. The status at the end of the cycle is read from this mask, so
  // reasons must stay below 32.
  z->grundMaske |= 1u << grund;
}

// A candidate by request: kinds 0 and 1 always replace the winner (value 0),
// temperatures (kind 4, clamped to the circuit's range) only when higher.
void Kandidat(const HeizkreisParameter* p, HeizkreisZustand* z, uint8_t r, uint8_t grund) {
  // Requests 5 to 7 and 8 to 10 differ in how the remote adjuster enters: not at all, added, or as
  // the larger of the two shifts. With curve 400, day shift 20 and adjuster 30 they give 420, 450
  // and 430.
  const int32_t kurve = z->kurve;
  const int32_t fv = z->fvVorlaufKorrektur;
  int32_t wert = 0;
  uint8_t art = HK_ART_HEIZEN;
  switch (r) {
    case 1: art = HK_ART_AUS; break;
    case 2: wert = p->tMin; break;
    case 3: wert = p->tMax; break;
    case 4: wert = p->tVorgabe; break;
    case 5: wert = kurve + p->dTTag; break;
    case 6: wert = kurve + p->dTTag + fv; break;
    case 7: wert = kurve + (fv > p->dTTag ? fv : p->dTTag); break;
    case 8: wert = kurve + p->dTNacht; break;
    case 9: wert = kurve + p->dTNacht + fv; break;
    case 10: wert = kurve + (fv > p->dTNacht ? fv : p->dTNacht); break;
    case 11: wert = p->frostSoll; break;
    default: art = HK_ART_KEINE; break;
  }
  // An off candidate sets the set point to 0, so a later temperature above 0 wins again. Moving a
  // call therefore changes which rule has priority.
  if (art != HK_ART_HEIZEN) {
    Uebernimm(z, 0, art, r, grund, true);
    return;
  }
  wert = Begrenze(wert, p->tMin, p->tMax);
  Uebernimm(z, wert, art, r, grund, wert > z->soll);
}

// Offers a given value instead of a request. Heating keeps the highest value, cooling the lowest;
// for cooling a set point of 0 means that there is no winner yet, otherwise no temperature could
// get below it.
void FesterKandidat(const HeizkreisParameter* p, HeizkreisZustand* z, int32_t wert, uint8_t art, uint8_t r,
                    uint8_t grund) {
  if (art == HK_ART_KUEHLEN) {
    wert = Begrenze(wert, p->kuehlMin, p->kuehlMax);
    Uebernimm(z, wert, art, r, grund, z->soll == 0 || wert < z->soll);
    return;
  }
  wert = Begrenze(wert, p->tMin, p->tMax);
  Uebernimm(z, wert, art, r, grund, wert > z->soll);
}

// A cold room counts as frost demand only while a frost mode is selected; a running frost cycle
// counts by itself.
bool FrostBedarf(const HeizkreisParameter* p, const HeizkreisZustand* z) {
  return z->frostAktiv != 0 || (p->frostModus != 0 && z->rthFrost != 0);
}

// rthAlle says that no room in use has its heating relay on. Without a room in use there is nobody
// to be satisfied, so the circuit must not go off for it.
bool RthAlleZufrieden(const HeizkreisZustand* z) { return z->rthInBetrieb != 0 && z->rthAlle != 0; }

// Off because not activated; frost protection still heats with a valid flow sensor.
void NichtAktiviert(const HeizkreisParameter* p, HeizkreisZustand* z) {
  if (p->aktiviert != 0) return;
  // The frost candidate has to follow the off candidate, which would wipe it out otherwise.
  Kandidat(p, z, 1, HK_GRUND_DEAKTIVIERT);
  if (p->vorlauf.Gueltig() && FrostBedarf(p, z)) Kandidat(p, z, 11, HK_GRUND_FROSTSCHUTZ);
}

// The checks for reasons 11, 10, 5 and 9 of the modes that heat.
void Grenzen(const HeizkreisParameter* p, HeizkreisZustand* z) {
  // State 2 is the remote adjuster at its lower stop and switches the circuit off; state 3 is the
  // upper stop.
  if (z->fvZustand == 2) Kandidat(p, z, 1, HK_GRUND_FV_AUS);
  if (z->sommerAbschaltung != 0) Kandidat(p, z, 1, HK_GRUND_SOMMER);
  if (p->rthHkAus != 0 && RthAlleZufrieden(z)) Kandidat(p, z, 1, HK_GRUND_RTH_AUS);
  // Comes last so that the maximum temperature overrides the summer and room shutdowns above.
  if (z->fvZustand == 3) Kandidat(p, z, 3, HK_GRUND_PARTY);
}

// Common end of the heating modes other than automatic and screed drying, in rising priority:
// hot-water priority switches off, frost protection heats in spite of it, the chimney sweep asks
// for the maximum, and a flow sensor without a value switches off again.
void Schluss(const HeizkreisParameter* p, HeizkreisZustand* z) {
  // Excess heat is taken when nothing else has asked for heat; a set point above 0 already draws
  // heat from the source.
  if (z->ueberwaerme != 0 && z->soll == 0)
    FesterKandidat(p, z, p->ueberwaermeSoll, HK_ART_HEIZEN, 4, HK_GRUND_UEBERWAERME);
  // Here hot water gives way while excess heat has to be removed; the automatic mode applies its
  // priority regardless.
  if (z->ueberwaerme == 0 && z->bwVorrang != 0) Kandidat(p, z, 1, HK_GRUND_BW_VORRANG);
  if (FrostBedarf(p, z)) Kandidat(p, z, 11, HK_GRUND_FROSTSCHUTZ);
  if (z->schornsteinfeger != 0) Kandidat(p, z, 3, HK_GRUND_SCHORNSTEINFEGER);
  if (p->vorlauf.status == TCC_STATUS_KEIN_WERT) Kandidat(p, z, 1, HK_GRUND_DEFEKT);
  NichtAktiviert(p, z);
}

// Status 9 is the one that counts as off, so a timer that reports anything else leads to day
// operation.
bool UhrEin(uint8_t s) { return s != 9; }

// Day or night by the timer, then the same ladder of overrides as in Schluss with two differences:
// hot-water priority also beats excess heat, and heizart 0 switches the circuit off.
void Auto(const HeizkreisParameter* p, HeizkreisZustand* z, uint8_t s) {
  if (UhrEin(s))
    Kandidat(p, z, 6, HK_GRUND_TAG);
  else if (p->modusSchaltuhr == 0)
    Kandidat(p, z, 9, HK_GRUND_NACHT);
  else
    Kandidat(p, z, 1, HK_GRUND_HK_AUS);
  Grenzen(p, z);
  if (z->ueberwaerme != 0 && z->soll == 0)
    FesterKandidat(p, z, p->ueberwaermeSoll, HK_ART_HEIZEN, 4, HK_GRUND_UEBERWAERME);
  if (z->bwVorrang != 0) Kandidat(p, z, 1, HK_GRUND_BW_VORRANG);
  if (FrostBedarf(p, z)) Kandidat(p, z, 11, HK_GRUND_FROSTSCHUTZ);
  if (z->schornsteinfeger != 0) Kandidat(p, z, 3, HK_GRUND_SCHORNSTEINFEGER);
  if (p->vorlauf.status == TCC_STATUS_KEIN_WERT) Kandidat(p, z, 1, HK_GRUND_DEFEKT);
  if (p->heizart == 0) Kandidat(p, z, 1, HK_GRUND_DEAKTIVIERT);
  NichtAktiviert(p, z);
}

// Night operation without a timer, also used for an active holiday. Off is chosen for
// modusSchaltuhr 1 alone, whereas the automatic mode goes off for every value but 0.
void Nacht(const HeizkreisParameter* p, HeizkreisZustand* z) {
  if (p->modusSchaltuhr == 1)
    Kandidat(p, z, 1, HK_GRUND_HK_AUS);
  else
    Kandidat(p, z, 9, HK_GRUND_NACHT);
  Grenzen(p, z);
  Schluss(p, z);
}

// Arbitration while the circuit is in cooling mode. Each off candidate below replaces the one
// before it, so the last that applies gives the reason, while the mask keeps them all.
void BewerteKuehlung(const HeizkreisParameter* p, HeizkreisZustand* z) {
  bool kuehlen = false;
  switch (p->betriebsart) {
    case HK_MODUS_AUTO:
    case HK_MODUS_SOMMER:
      // In these modes cooling is allowed unless its timer is in use and the time lies outside the
      // window.
      kuehlen = !(p->kuehlTimerAn != 0 && p->kuehlFenster == REGELUNG_ZEITFENSTER_AUSSERHALB);
      break;
    case HK_MODUS_TAG:
      kuehlen = true;
      break;
    default:
      break;
  }
  if (kuehlen) {
    // The remote adjuster shifts the cooling set point by a third of its heating correction: 90
    // turns a set point of 180 into 210.
    const int32_t c = z->fvZustand >= 2 ? z->fvKorrektur : 0;
    FesterKandidat(p, z, z->kuehlSoll + c / 3, HK_ART_KUEHLEN, 4, HK_GRUND_KUEHLUNG);
  } else {
    Kandidat(p, z, 1, HK_GRUND_HK_AUS);
  }
  if (p->rthHkAus != 0 && z->rthInBetrieb != 0 && z->rthAlleKuehlen != 0) Kandidat(p, z, 1, HK_GRUND_RTH_AUS);
  // The emergency off also puts the circuit into cooling mode when cooling itself is not active.
  // This candidate then discards the clamped value taken above, and the circuit is off instead of
  // heating.
  if (z->notAus != 0) Kandidat(p, z, 1, HK_GRUND_NOTAUS);
  if (z->unterMin != 0) Kandidat(p, z, 1, HK_GRUND_HK_AUS);
  if (p->vorlauf.status == TCC_STATUS_KEIN_WERT) Kandidat(p, z, 1, HK_GRUND_DEFEKT);
  if (p->aktiviert == 0) Kandidat(p, z, 1, HK_GRUND_DEAKTIVIERT);
}

// Room deviation chosen over the valid thermostats in use (at most maxAnzahl).
int32_t RaumAbweichung(const HeizkreisParameter* p, const HeizkreisZustand* z, int maxAnzahl) {
  // Deviations are target minus reading, so a positive one means a room that is too cold. Rooms
  // are taken in index order and maxAnzahl 0 means no limit. For 10, -4 and 15 the selections 1, 2
  // and 3 give -4, 7 and 15; with a limit of 2 the mean is 3.
  int anzahl = 0;
  int32_t summe = 0, minimum = 0, maximum = 0;
  for (int k = 0; k < HK_RTH && (maxAnzahl == 0 || anzahl < maxAnzahl); ++k) {
    const HeizkreisRaumZustand& r = z->raum[k];
    if (r.inBetrieb == 0 || r.gueltig == 0) continue;
    if (anzahl == 0 || r.abweichung < minimum) minimum = r.abweichung;
    if (anzahl == 0 || r.abweichung > maximum) maximum = r.abweichung;
    summe += r.abweichung;
    ++anzahl;
  }
  if (anzahl == 0) return 0;
  switch (p->raumAuswahl) {
    case 1: return minimum;
    case 2: return summe / anzahl;
    case 3: return maximum;
    default: return 0;
  }
}

}  // namespace

// Flow temperature for an outdoor temperature and a slope in tenths. Outdoor 0 with slope 10 gives
// about 22.07 above the base of 20, hence 421, that is 42.1 °C.
int32_t Heizung_Heizkurve(int32_t aussen, int32_t steigung, bool fahrenheit) {
  const double basis = fahrenheit ? 68.0 : 20.0;
  const double faktor = fahrenheit ? 2.038513218 : 1.843297641;
  // From the base temperature upward no heat is needed. The return also keeps a negative base away
  // from pow, which would give NaN with this fractional exponent.
  if (aussen >= static_cast<int32_t>(basis * 10)) return static_cast<int32_t>(basis * 10);
  const double vorlauf =
      (std::pow(basis - aussen / 10.0, 0.828739627) * faktor * steigung / 10.0 + basis) * 10.0 + 0.5;
  // Written as a negated range so that NaN is caught as well; converting such a value to an
  // integer would be undefined.
  if (!(vorlauf >= -32768.0 && vorlauf < 32768.0)) return -32768;
  return static_cast<int32_t>(vorlauf);
}

// Magnus formula, temperature in tenths of a degree and humidity in whole percent: 250 and 50 give
// 139, a dew point of 13.9 °C.
int32_t Heizung_Taupunkt(int32_t temperaturC, int32_t feuchte) {
  const double t = temperaturC / 10.0;
  double rh = feuchte / 100.0;
  // The logarithm of 0 is not finite, so humidity counts as at least one percent.
  if (rh < 0.01) rh = 0.01;
  const double g = std::log(rh) + 17.62 * t / (t + 243.12);
  const double tp = 243.12 * g / (17.62 - g);
  return static_cast<int32_t>(std::trunc(tp * 10.0 + 0.5));
}

// Integer division cuts toward zero, so half the divisor is added on the magnitude to round both
// signs alike: 725 becomes 2025 / 9 = 225, or 22.5 °C.
int32_t Heizung_FahrenheitZuCelsius(int32_t f) {
  const int32_t z = (f - 320) * 5;
  return z >= 0 ? (z + 4) / 9 : -((-z + 4) / 9);
}

// Rounds like the function above and adds the offset afterwards: 225 becomes 405 + 320 = 725.
int32_t Heizung_CelsiusZuFahrenheit(int32_t c) {
  const int32_t z = c * 9;
  return (z >= 0 ? (z + 2) / 5 : -((-z + 2) / 5)) + 320;
}

// Averages the outdoor temperature over consecutive windows of the system time. During the first
// window mittel holds the first sample; later it holds the mean of the last finished window.
void Heizung_MittleAussentemperatur(const HeizkreisParameter* p, HeizkreisZustand* z) {
  // Without averaging the current reading serves as the mean. Status 6 with nothing running is
  // accepted as usable by the summer check.
  if (p->mittelFenster == 0) {
    z->mittelStatus = 6;
    z->mittelLaeuft = 0;
    z->mittel = p->aussen.wert;
    return;
  }
  if (!p->aussen.Gueltig()) {
    z->mittelStatus = 6;
    z->mittelLaeuft = 0;
    z->mittelSumme = 0;
    z->mittelAnzahl = 0;
    z->mittel = kUngueltigMittel;
    return;
  }
  const uint32_t index = p->systemdatum / p->mittelFenster;
  const int16_t probe = p->aussen.wert;
  // Samples of the other unit do not mix: a change of unit starts afresh.
  if (z->mittelEinheit != p->fahrenheit) z->mittelLaeuft = 0;
  z->mittelEinheit = p->fahrenheit;
  if (z->mittelLaeuft == 0) {
    z->mittel = probe;
    z->mittelAnzahl = 1;
    z->mittelSumme = probe;
    z->mittelIndex = index;
    z->mittelLaeuft = 1;
  } else if (index == z->mittelIndex) {
    z->mittelSumme += probe;
    ++z->mittelAnzahl;
  } else if (z->mittelAnzahl == 0) {
    // A window without samples: start again as on a first sample.
    z->mittel = probe;
    z->mittelAnzahl = 1;
    z->mittelSumme = probe;
    z->mittelIndex = index;
    z->mittelLaeuft = 1;
  } else {
    // The first cycle of a new window publishes the mean of the old one: samples 40, 50 and 60
    // give 50. The reading of this cycle enters neither sum.
    z->mittel = static_cast<int16_t>(z->mittelSumme / z->mittelAnzahl);
    z->mittelSumme = 0;
    z->mittelAnzahl = 0;
    z->mittelIndex = index;
  }
  z->mittelStatus = 10;
}

// Sets the state to 0 not in use, 1 invalid, 2 lower stop, 3 upper stop or 4 in between.
// Corrections are cleared first, so the early returns leave none behind.
void Heizung_PruefeFernversteller(const HeizkreisParameter* p, HeizkreisZustand* z) {
  z->fvKorrektur = 0;
  z->fvVorlaufKorrektur = 0;
  if (p->fernverstellerAn == 0) {
    z->fvZustand = 0;
    return;
  }
  if (!p->fernversteller.Gueltig()) {
    z->fvZustand = 1;
    return;
  }
  // The stops are at 15.0 K or 27.0 °F. A reading of 180 in Celsius is cut to 150 and reported as
  // upper stop, which the heating modes take as the wish for maximum temperature.
  const int32_t grenze = Paar(p, 150, 270);
  const int32_t c = p->fernversteller.wert;
  if (c <= -grenze) {
    z->fvKorrektur = static_cast<int16_t>(-grenze);
    z->fvZustand = 2;
  } else if (c >= grenze) {
    z->fvKorrektur = static_cast<int16_t>(grenze);
    z->fvZustand = 3;
  } else {
    z->fvKorrektur = static_cast<int16_t>(c);
    z->fvZustand = 4;
  }
  // The room system controls by its thermostats alone.
  z->fvVorlaufKorrektur = p->kurvenart == 3 ? 0 : z->fvKorrektur;
}

// Decides whether cooling is released and with which set point. Every configured condition is
// counted, and cooling needs all of them met, at least one configured and no failed reading.
void Heizung_Kuehlung(HeizkreisParameter* p, HeizkreisZustand* z) {
  // The lock after a too cold flow is not touched here, so switching cooling off and on again does
  // not release it.
  if (p->kuehlungAn == 0) {
    z->kuehlAktiv = 0;
    z->kuehlSoll = 0;
    z->kuehlAussen = 0;
    z->taupunktZustand = 0;
    z->notAus = 0;
    z->taupunkt = 0;
    z->taupunktGueltig = 0;
    p->taupunktRelais = 0;
    return;
  }
  // Dew-point switch: an invalid switch counts as dew point reached.
  if (p->taupunktModus == 1)
    z->taupunktZustand = p->taupunktSchalter.Gueltig() ? (p->taupunktSchalter.wert != 0 ? 1 : 0) : 1;
  else
    z->taupunktZustand = 0;
  p->taupunktRelais = z->taupunktZustand;

  // Dew point from humidity and its temperature, computed in Celsius.
  z->taupunktGueltig = 0;
  z->taupunkt = 0;
  if (p->taupunktModus == 2 && p->feuchte.Gueltig() && p->feuchteTemperatur.Gueltig()) {
    const int32_t t = p->fahrenheit != 0 ? Heizung_FahrenheitZuCelsius(p->feuchteTemperatur.wert)
                                         : p->feuchteTemperatur.wert;
    z->taupunkt = Wort(Heizung_Taupunkt(t, p->feuchte.wert));
    z->taupunktGueltig = 1;
  }

  // Emergency off on high humidity; an invalid humidity switches it on.
  if (p->taupunktModus == 2 && p->notAusAn != 0) {
    if (p->feuchte.Gueltig()) {
      // Between the two limits the previous state holds.
      if (p->feuchte.wert >= p->feuchteGrenze) z->notAus = 1;
      if (p->feuchte.wert <= p->feuchteAus) z->notAus = 0;
    } else {
      z->notAus = 1;
    }
  } else {
    z->notAus = 0;
  }

  int bedingungen = 0, erfuellt = 0, fehler = 0;
  if (p->kuehlExt != 0) {
    ++bedingungen;
    if (p->extSchalter.Gueltig()) {
      // The inversion flag swaps the meaning of the contact: with it set, an open contact releases
      // cooling.
      const bool zu = (p->extSchalter.wert != 0) != (p->kuehlInvertiert != 0);
      if (zu) ++erfuellt;
    } else {
      ++fehler;
    }
  }
  if (p->kuehlAussen != 0) {
    ++bedingungen;
    if (p->aussen.Gueltig()) {
      Schalte(&z->kuehlAussen,
              Regelung_Hysterese(p->aussen.wert - p->kuehlAussenSchwelle, 0, -Paar(p, 20, 36)));
    } else {
      ++fehler;
      z->kuehlAussen = 0;
    }
    if (z->kuehlAussen != 0) ++erfuellt;
  }
  if (p->taupunktModus == 1) {
    ++bedingungen;
    if (z->taupunktZustand == 0) ++erfuellt;
  }
  if (p->taupunktModus == 2 && p->notAusAn != 0) {
    ++bedingungen;
    if (z->notAus == 0) ++erfuellt;
  }
  // A building automation without a value is not counted as a condition, so it does not hold
  // cooling back.
  if (p->basAn != 0 && p->bas.status != TCC_STATUS_KEIN_WERT) {
    ++bedingungen;
    if (p->bas.wert == 3 || p->bas.wert == 4 || p->bas.wert == 6) ++erfuellt;
  }

  z->kuehlAktiv = 0;
  z->kuehlSoll = 0;
  // The test for at least one condition matters because 0 of 0 would otherwise count as met.
  if (bedingungen != 0 && erfuellt == bedingungen && fehler == 0) {
    // The dew point in the unit of the set point.
    const int32_t taupunkt = p->fahrenheit != 0 ? Heizung_CelsiusZuFahrenheit(z->taupunkt) : z->taupunkt;
    const bool anheben = z->taupunktGueltig != 0;
    bool gueltig = true;
    int32_t soll = 0;
    if (p->kuehlGerade != 0) {
      if (p->aussen.Gueltig()) {
        // Straight line through two points, multiplied before dividing to keep precision. With 200
        // at outdoor 200 and 160 at outdoor 350, an outdoor 275 gives 200 + 75 * 40 / -150 = 180.
        // Equal outdoor points would divide by zero and use the first flow value.
        soll = p->kta1 == p->kta2 ? p->ktv1
                                   : p->ktv1 + (p->aussen.wert - p->kta1) * (p->ktv1 - p->ktv2) / (p->kta1 - p->kta2);
        // Keeps the set point a margin above the dew point: dew point 139 and margin 20 allow
        // nothing under 159. The clamp that follows can still cap it at the cooling maximum.
        if (anheben && soll < taupunkt + p->taupunktErhoehung) soll = taupunkt + p->taupunktErhoehung;
        soll = Begrenze(soll, p->kuehlMin, p->kuehlMax);
      } else {
        gueltig = false;
      }
    } else {
      soll = p->kuehlSoll;
      if (anheben && soll < taupunkt + p->taupunktErhoehung) soll = taupunkt + p->taupunktErhoehung;
    }
    if (gueltig) {
      z->kuehlSoll = Wort(soll);
      // Two consecutive cycles at or below the minimum lock the cooling.
      if (p->unterMinReset != 0) {
        z->unterMin = 0;
        z->ersterSchlag = 0;
      }
      // The limit lies 5.0 K or 9.0 °F under the minimum: with a minimum of 180, a flow of 130 or
      // less is a strike. An invalid flow reading is one too. A good cycle clears the first strike
      // but not the lock.
      if (p->vorlauf.Gueltig() && p->vorlauf.wert > p->kuehlMin - Paar(p, 50, 90)) {
        z->ersterSchlag = 0;
      } else if (z->ersterSchlag == 0) {
        z->ersterSchlag = 1;
      } else {
        z->unterMin = 1;
      }
      // Stays set while the lock holds, so a locked circuit remains in cooling mode and is
      // switched off there rather than starting to heat.
      z->kuehlAktiv = 1;
    }
  }
  if (p->unterMinReset != 0 && z->kuehlAktiv == 0) {
    z->unterMin = 0;
    z->ersterSchlag = 0;
  }
}

// An invalid sensor ends the heat removal at once, without regard to the hysteresis.
void Heizung_Ueberwaermeabfuhr(const HeizkreisParameter* p, HeizkreisZustand* z) {
  if (p->ueberwaermeAn == 0 || !p->ueberwaerme.Gueltig()) {
    z->ueberwaerme = 0;
    return;
  }
  Schalte(&z->ueberwaerme, Regelung_Hysterese(p->ueberwaerme.wert, p->ueberwaermeEin, p->ueberwaermeAus));
}

void Heizung_PruefeSommer(const HeizkreisParameter* p, HeizkreisZustand* z) {
  // Usable is a running average, or the plain reading when averaging is off.
  const bool nutzbar = z->mittelLaeuft != 0 || z->mittelStatus == 6;
  if (!p->aussen.Gueltig() || !nutzbar) {
    z->sommerTag = 0;
    z->sommerNacht = 0;
    z->aussenFrost = 0;
  } else {
    const int32_t mittel =
        p->fahrenheit != 0 ? Begrenze(z->mittel, -40, 1040) : Begrenze(z->mittel, -200, 400);
    // Day and night flags are both updated whichever limit applies, so their hysteresis is up to
    // date when the time window switches between them.
    Schalte(&z->sommerTag, Regelung_Hysterese(mittel - p->tSommerTag, 0, -Paar(p, 10, 18)));
    Schalte(&z->sommerNacht, Regelung_Hysterese(mittel - p->tSommerNacht, 0, -Paar(p, 10, 18)));
    Schalte(&z->aussenFrost, Regelung_Hysterese(mittel - p->frostSchwelle, 0, Paar(p, 20, 36)));
  }
  // The night limit needs its own setting and applies whenever the time is not inside the window.
  const bool nacht = p->heizgrenze != 0 && p->sommerFenster != REGELUNG_ZEITFENSTER_INNERHALB;
  z->sommer = nacht ? z->sommerNacht : z->sommerTag;
  z->sommerAbschaltung = p->heizgrenzeAn != 0 && z->sommer != 0 ? 1 : 0;
}

// State 0 waits, 1 is the minimum run and 2 continues while the condition lasts. The outdoor flag
// must already be set by Heizung_PruefeSommer.
void Heizung_Frostschutz(const HeizkreisParameter* p, HeizkreisZustand* z) {
  if (p->vorlauf.Gueltig())
    Schalte(&z->frostVorlauf, Regelung_Hysterese(p->vorlauf.wert - p->frostSchwelle, 0, Paar(p, 20, 36)));
  else
    z->frostVorlauf = 0;
  bool bedingung = false;
  switch (p->frostModus) {
    case 1:
      bedingung = z->frostVorlauf != 0;
      break;
    case 2:
      z->frostVorlauf = 0;
      bedingung = z->aussenFrost != 0;
      break;
    default:
      z->frostZustand = 0;
      z->frostZaehler = 0;
      z->frostAktiv = 0;
      return;
  }
  switch (z->frostZustand) {
    case 0:
      if (bedingung) {
        z->frostZustand = 1;
        z->frostZaehler = 1;
      }
      break;
    case 1:
      // Counting starts at 1 on entry, so a run time of 3 keeps protection active for three cycles
      // even if the frost condition ends at once; the fourth decides between states 2 and 0.
      if (z->frostZaehler < p->frostLaufzeit) {
        ++z->frostZaehler;
      } else {
        z->frostZustand = bedingung ? 2 : 0;
        z->frostZaehler = 0;
      }
      break;
    default:
      if (!bedingung) {
        z->frostZustand = 0;
        z->frostZaehler = 0;
      }
      break;
  }
  z->frostAktiv = z->frostZustand == 1 || z->frostZustand == 2 ? 1 : 0;
}

void Heizung_PruefeRaumthermostate(const HeizkreisParameter* p, HeizkreisZustand* z) {
  const int32_t hysterese = Paar(p, 5, 9);
  const bool frost = z->frostAktiv != 0;
  z->rthInBetrieb = 0;
  // Both flags start as satisfied and are cleared by the first room whose relay is on.
  z->rthAlle = 1;
  z->rthAlleKuehlen = 1;
  z->rthFrost = 0;
  for (int k = 0; k < HK_RTH; ++k) {
    HeizkreisRaumZustand& r = z->raum[k];
    const HeizkreisMesswert& m = p->raum[k];
    if (p->raumAn[k] == 0) {
      r = HeizkreisRaumZustand{};
      continue;
    }
    r.inBetrieb = 1;
    if (p->raumTyp[k] == 0) {
      if (m.Gueltig()) {
        int32_t t = m.wert;
        Schalte(&r.zufriedenKuehlen, Regelung_Hysterese(t - p->raumSoll[k], 0, hysterese));
        // A week timer that reports off lowers the room target by the setback.
        if (p->raumUhr[k] == 9) t += p->raumAbsenkung[k];
        Schalte(&r.zufrieden, Regelung_Hysterese(t - p->raumSoll[k], 0, -hysterese));
        Schalte(&r.raumFrost, Regelung_Hysterese(t, Paar(p, 50, 410), Paar(p, 60, 428)));
        r.abweichung = Wort(p->raumSoll[k] - t);
        r.gueltig = 1;
      } else {
        r.zufrieden = 0;
        r.zufriedenKuehlen = 0;
        r.raumFrost = 0;
        r.abweichung = 0;
        r.gueltig = 0;
      }
      // Frost protection opens the relays for heating and cooling alike, so the water can pass
      // through the rooms.
      r.heizRelais = r.zufrieden == 0 || frost ? 1 : 0;
      r.kuehlRelais = r.zufriedenKuehlen == 0 || frost ? 1 : 0;
    } else {
      // A contact instead of a temperature: closed asks for heat, open or invalid for cooling. It
      // has no deviation to offer, so it stays marked as not valid and out of the room influence.
      const bool zu = m.Gueltig() && m.wert != 0;
      r.zufrieden = 0;
      r.zufriedenKuehlen = 0;
      r.raumFrost = 0;
      r.abweichung = 0;
      r.gueltig = 0;
      r.heizRelais = zu || frost ? 1 : 0;
      r.kuehlRelais = !zu || frost ? 1 : 0;
    }
    // Hot-water priority (of the previous cycle) switches the heating relays off.
    if (z->bwVorrang != 0) r.heizRelais = 0;
    z->rthInBetrieb = 1;
    if (r.heizRelais != 0) z->rthAlle = 0;
    if (r.kuehlRelais != 0) z->rthAlleKuehlen = 0;
    if (r.raumFrost != 0) z->rthFrost = 1;
  }
  if (p->frostModus == 0) z->rthFrost = 0;
  // Without a room in use the start value would claim that all rooms are satisfied.
  if (z->rthInBetrieb == 0) {
    z->rthAlle = 0;
    z->rthAlleKuehlen = 0;
  }
}

void Heizung_BerechneKurve(const HeizkreisParameter* p, HeizkreisZustand* z) {
  // Used when the outdoor reading is invalid: 5.0 K or 9.0 °F below the maximum flow temperature.
  const int32_t ersatz = p->tMax - Paar(p, 50, 90);
  int32_t kurve = 0;
  z->raumAbweichung = 0;
  z->raumEinfluss = 0;
  switch (p->heizart) {
    case 1:
      if (p->kurvenart == 3) {
        const int32_t d = RaumAbweichung(p, z, 0);
        z->raumAbweichung = Wort(d);
        // The room alone moves the flow temperature: start 350, deviation 10 and weight 4 give
        // 390.
        z->raumEinfluss = Wort(d * p->raumGewicht);
        kurve = Begrenze(p->raumStart + z->raumEinfluss, p->tMin, p->tMax);
        break;
      }
      // Not clamped here for the plain curve; the candidates clamp the sum of curve and shifts.
      kurve = p->aussen.Gueltig() ? Heizung_Heizkurve(z->mittel, p->heizkurve, p->fahrenheit != 0) : ersatz;
      if (p->kurvenart == 2) {
        const int32_t d = RaumAbweichung(p, z, p->raumMax);
        z->raumAbweichung = Wort(d);
        // The factor is a percentage: deviation 10, weight 5 and factor 50 raise the curve by 25.
        z->raumEinfluss = Wort(d * p->raumGewicht * p->raumFaktor / 100);
        kurve = Begrenze(kurve + z->raumEinfluss, p->tMin, p->tMax);
      }
      break;
    case 2:
      kurve = Begrenze(p->tVorgabe, p->tMin, p->tMax);
      break;
    case 3:
      if (p->aussen.Gueltig())
        kurve = p->ta1 == p->ta2 ? p->tv1
                                 : p->tv1 + (z->mittel - p->ta1) * (p->tv1 - p->tv2) / (p->ta1 - p->ta2);
      else
        kurve = ersatz;
      kurve = Begrenze(kurve, p->tMin, p->tMax);
      break;
    default:
      break;
  }
  z->kurve = Wort(kurve);
}

// Starts from an empty winner on each call, since it can run twice in a cycle with different timer
// states.
void Heizung_BewerteBetriebsart(HeizkreisParameter* p, HeizkreisZustand* z, uint8_t uhrStatus) {
  z->soll = 0;
  z->art = HK_ART_KEINE;
  z->anforderung = 0;
  z->grund = 0;
  z->grundMaske = 0;
  if (p->kuehlModus != 0) {
    BewerteKuehlung(p, z);
  } else {
    switch (p->betriebsart) {
      case HK_MODUS_AUTO:
        Auto(p, z, uhrStatus);
        break;
      case HK_MODUS_TAG:
        Kandidat(p, z, 6, HK_GRUND_TAG);
        Grenzen(p, z);
        Schluss(p, z);
        break;
      case HK_MODUS_NACHT:
        Nacht(p, z);
        break;
      case HK_MODUS_SOMMER:
        Kandidat(p, z, 1, HK_GRUND_SOMMER);
        Schluss(p, z);
        break;
      case HK_MODUS_URLAUB:
        if (p->urlaubAktiv != 0)
          Nacht(p, z);
        else
          Auto(p, z, uhrStatus);
        break;
      case HK_MODUS_ESTRICH:
        // Screed drying follows its given temperature alone: summer, frost, hot-water priority and
        // room shutdowns are not consulted.
        Kandidat(p, z, 4, HK_GRUND_ESTRICH);
        if (p->aktiviert == 0) Kandidat(p, z, 1, HK_GRUND_DEAKTIVIERT);
        break;
      default:
        Kandidat(p, z, 1, HK_GRUND_HK_AUS);
        Schluss(p, z);
        break;
    }
  }
  // The pause state comes from the previous cycle, as the energy saving runs after the
  // arbitration. Coming last, the pause overrides all other candidates, and its kind moves neither
  // pump nor mixer.
  if (z->esZustand == 1) Kandidat(p, z, 0, HK_GRUND_PAUSE);
  if (z->grund == HK_GRUND_SOMMER) p->sommer = 1;
}

// State 0 is normal operation, 1 the pause, 2 the run after it and 3 not ready. A small spread
// between flow and second sensor starts a pause.
void Heizung_Energiesparbetrieb(const HeizkreisParameter* p, HeizkreisZustand* z) {
  if (p->energiesparAn == 0) {
    z->esSpreizung = 0;
    z->esZustand = 0;
    z->esZaehler = 0;
    return;
  }
  // The pause itself leaves the circuit without a kind. Unless its reason were excepted, it would
  // count as off and end itself after one cycle.
  const bool aus = (z->art == HK_ART_KEINE || z->art == HK_ART_AUS) && z->grund != HK_GRUND_PAUSE;
  const bool laeuft = p->vorlauf.Gueltig() && p->energiespar.Gueltig() && !aus;
  const int32_t spreizung = p->vorlauf.wert - p->energiespar.wert;
  z->esSpreizung = laeuft && (spreizung < 0 ? -spreizung : spreizung) <= p->energiesparAus ? 1 : 0;
  const uint8_t vorher = z->esZustand;
  uint8_t neu = vorher;
  switch (vorher) {
    case 0:
      if (!laeuft)
        neu = 3;
      else if (z->esSpreizung != 0)
        neu = 1;
      break;
    case 1:
      if (!laeuft)
        neu = 3;
      else if (z->esZaehler >= p->energiesparPause)
        neu = 2;
      else
        ++z->esZaehler;
      break;
    case 2:
      if (!laeuft)
        neu = 3;
      else if (z->esZaehler >= p->energiesparLaufzeit)
        neu = z->esSpreizung != 0 ? 1 : 0;
      else
        ++z->esZaehler;
      break;
    default:
      // After a standstill the circuit passes through a run phase before its first pause.
      if (laeuft && z->esSpreizung != 0) neu = 2;
      break;
  }
  if (neu != vorher) {
    z->esZustand = neu;
    z->esZaehler = 0;
  }
}

void Heizung_Mischer(HeizkreisParameter* p, HeizkreisZustand* z) {
  p->mischerAuf = HeizkreisAnforderung{};
  p->mischerZu = HeizkreisAnforderung{};
  int32_t d = 0;
  const bool regelt = z->art == HK_ART_HEIZEN || z->art == HK_ART_KUEHLEN;
  if (p->vorlauf.Gueltig() && regelt) {
    // Positive when the flow is warmer than the set point.
    d = static_cast<int16_t>(p->vorlauf.wert - z->soll);
    const int32_t a = d < 0 ? -d : d;
    // Inside the dead band the mixer rests; two thresholds keep it from starting and stopping
    // around one value.
    Schalte(&z->totband, Regelung_Hysterese(a, p->mischerAus, p->mischerEin));
  } else {
    z->totband = 0;
  }
  const int32_t a = d < 0 ? -d : d;
  const int16_t intervall = static_cast<int16_t>(p->mischerIntervall);
  // The pause between pulses shrinks as the deviation grows: 20 gives 30, 100 gives 6, and above
  // 600 there is none. A deviation of 0 is caught because it would divide by zero.
  const int16_t pause = static_cast<int16_t>(a == 0 ? 1 : 600 / a);
  p->pumpe = 0;
  if (z->esZustand == 1) return;  // the pause: pump off, no movement
  switch (z->art) {
    case HK_ART_AUS:
      // Off drives the mixer closed without pauses, and the pump stays off.
      p->mischerZu = {100, intervall, 0};
      break;
    case HK_ART_HEIZEN:
    case HK_ART_KUEHLEN: {
      p->pumpe = 1;
      // With an invalid flow reading the pump still runs, but the mixer holds its position because
      // there is no direction to choose.
      if (z->totband != 0 || !p->vorlauf.Gueltig()) break;
      // Heating opens below the set point, cooling above it.
      const bool auf = z->art == HK_ART_HEIZEN ? d < 0 : d > 0;
      if (d == 0) break;
      HeizkreisAnforderung& r = auf ? p->mischerAuf : p->mischerZu;
      r = {100, intervall, pause};
      break;
    }
    default:
      break;
  }
}

void Heizung_Nachheizung(HeizkreisParameter* p, HeizkreisZustand* z) {
  // If one condition is missing, all state is reset, so the backup heating later starts from idle
  // and not from an old demand.
  const bool frei = p->aktiviert != 0 && p->nachheizungAn != 0 && p->nachheizungAktiviert == 10 &&
                    p->nachheizungBlockiert == 0 && p->kuehlModus == 0 && z->ueberwaerme == 0;
  if (!frei) {
    z->nhZustand = 0;
    z->nhRelais = 0;
    z->nhPumpe = 0;
    z->nhNachlauf = 0;
    z->nhBedarf = 0;
    z->nhFlag4 = z->nhFlag5 = z->nhFehler4 = z->nhFehler5 = 0;
    z->nhTemperatur = -9999;
  } else {
    const int32_t soll = z->sollNachheizung;
    if (p->nachheizungModus == 2) {
      // In this mode demand follows the circuit pump, so Heizung_Mischer must have run before in
      // the same cycle.
      z->nhFlag4 = z->nhFlag5 = z->nhBedarf = p->pumpe;
      z->nhFehler4 = z->nhFehler5 = 0;
    } else {
      auto pruefe = [&](const HeizkreisMesswert& s, uint8_t* flag, uint8_t* fehler) {
        if (s.Gueltig()) {
          Schalte(flag, Regelung_Hysterese(s.wert - soll, p->nachheizungEin, p->nachheizungAus));
          *fehler = 0;
        } else {
          *flag = 0;
          // A failed sensor drops the demand at once, and its error flag also blocks the start
          // below.
          z->nhBedarf = 0;
          *fehler = 1;
        }
      };
      pruefe(p->sensor4, &z->nhFlag4, &z->nhFehler4);
      if (p->nachheizungModus == 1) {
        pruefe(p->sensor5, &z->nhFlag5, &z->nhFehler5);
      } else {
        z->nhFlag5 = z->nhFlag4;
        z->nhFehler5 = z->nhFehler4;
      }
      // Demand begins when both sensors call for heat and ends when neither does; if they
      // disagree, the previous demand holds.
      if (z->nhFlag4 != 0 && z->nhFlag5 != 0) z->nhBedarf = 1;
      if (z->nhFlag4 == 0 && z->nhFlag5 == 0) z->nhBedarf = 0;
    }
    const bool fehler = z->nhFehler4 != 0 || z->nhFehler5 != 0;
    const bool start = z->nhBedarf != 0 && z->bwVorrang == 0 && !fehler;
    // State 0 is idle, 1 heats and 2 lets the pump run on for one cycle before going back to 0 or
    // 1. Hot-water priority skips the run-on.
    switch (z->nhZustand) {
      case 0:
        if (start) z->nhZustand = 1;
        break;
      case 1:
        if (z->bwVorrang != 0) {
          z->nhZustand = 0;
        } else if (!start) {
          z->nhZustand = 2;
          z->nhNachlauf = 0;
        }
        break;
      default:
        z->nhZustand = z->bwVorrang == 0 && start ? 1 : 0;
        break;
    }
    z->nhRelais = z->nhZustand == 1 ? 1 : 0;
    // Sensor modes ask for the set point plus the switch-off difference, so the sensor can reach
    // that point: 450 and 50 give 500. The value -9999 means no request.
    z->nhTemperatur = static_cast<int16_t>(
        z->nhZustand == 1 ? (p->nachheizungModus == 2 ? soll : soll + p->nachheizungAus) : -9999);
    z->nhPumpe = (z->nhZustand == 1 || z->nhZustand == 2) && !fehler ? 1 : 0;
    // The chimney sweep forces relay and pump on without changing the state, so normal control
    // resumes from where it was.
    if (z->schornsteinfeger != 0 && !fehler) {
      z->nhRelais = 1;
      z->nhPumpe = 1;
    }
  }
  p->nachheizungRelais = z->nhRelais;
  p->ladepumpe = z->nhPumpe;
  p->nachheizungTemperatur = z->nhTemperatur;
}

// Runs one cycle and leaves the results in the parameter record. Averages and flags must be ready
// before the arbitration, and the outputs need its winner.
void Heizung_HeizkreisBerechne(HeizkreisParameter* p, HeizkreisZustand* z) {
  p->sommer = 0;
  p->frost = 0;
  z->vorlauf = p->vorlauf.wert;
  z->vorlaufStatus = p->vorlauf.status;

  Heizung_PruefeFernversteller(p, z);
  Heizung_MittleAussentemperatur(p, z);
  Heizung_Kuehlung(p, z);
  Heizung_Ueberwaermeabfuhr(p, z);
  // Must be known before the arbitration, which chooses between cooling and heating by it.
  p->kuehlModus = z->kuehlAktiv != 0 || (p->kuehlungAn != 0 && z->notAus != 0) ? 1 : 0;

  Heizung_PruefeSommer(p, z);
  Heizung_Frostschutz(p, z);
  Heizung_PruefeRaumthermostate(p, z);
  p->frost = z->frostAktiv;
  // The cooling relay drops when rooms are in use and none of them asks for cooling.
  p->kuehlRelais = z->kuehlAktiv != 0 && !(z->rthInBetrieb != 0 && z->rthAlleKuehlen != 0) ? 1 : 0;

  Heizung_BerechneKurve(p, z);
  z->schornsteinfeger = p->schornsteinfegerAn != 0 && p->schornsteinfegerLaeuft != 0 ? 1 : 0;
  z->bwVorrang = p->bwVorrangAn != 0 && p->warmwasserAktiv != 0 ? 1 : 0;

  // The backup heating may see its timer earlier than the circuit (early
  // start, blocking): its set point comes from an arbitration of its own.
  if (p->uhrStatusNachheizung != p->uhrStatus) {
    Heizung_BewerteBetriebsart(p, z, p->uhrStatusNachheizung);
    z->sollNachheizung = z->soll;
    // The circuit's own arbitration has to come second, since mixer, status and room relays use
    // the winner that is left in the state.
    Heizung_BewerteBetriebsart(p, z, p->uhrStatus);
  } else {
    Heizung_BewerteBetriebsart(p, z, p->uhrStatus);
    z->sollNachheizung = z->soll;
  }

  Heizung_Energiesparbetrieb(p, z);
  Heizung_Mischer(p, z);
  Heizung_Nachheizung(p, z);

  for (int k = 0; k < HK_RTH; ++k) {
    const HeizkreisRaumZustand& r = z->raum[k];
    uint8_t an = p->kuehlModus != 0 ? r.kuehlRelais : r.heizRelais;
    // In summer the room relays rest to spare the actuators' current, except while frost
    // protection needs flow.
    if (z->grund == HK_GRUND_SOMMER && z->frostAktiv == 0) an = 0;
    p->raumRelais[k] = r.inBetrieb != 0 ? an : 0;
  }
  p->notAusRelais = z->notAus;

  const uint32_t m = z->grundMaske;
  // Read from the mask, not from the winning reason: a missing flow value in a circuit that is not
  // activated still reports status 8, although the reason says deactivated.
  if ((m & (1u << HK_GRUND_DEFEKT)) != 0)
    p->status = 8;
  else if ((m & (1u << HK_GRUND_DEAKTIVIERT)) != 0)
    p->status = 6;
  else
    p->status = p->pumpe != 0 ? 10 : 9;
  p->betriebsstatus = z->grund;
  p->vorlaufSoll = z->soll;
  if (p->mischerZu.wert != 0 && p->mischerZu.takt1 != 0)
    p->mischerStatus = 2;
  else if (p->mischerAuf.wert != 0 && p->mischerAuf.takt1 != 0)
    p->mischerStatus = 1;
  else
    p->mischerStatus = 0;
}
