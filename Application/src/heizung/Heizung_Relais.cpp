/*
 * Runs two heat requests, two pumps and two valves as objects 1 to 6 of one block group.
 * Registration ties classes, hooks and enabled objects to the block framework; the hooks create,
 * bind, load and store each object through its slot. Pumps and valves use the shared parallel
 * relay class, while a heat request is computed here: it loads a frame from the settings, turns
 * the requested flow temperature into a relay state and a signal, and saves the results. Consumers
 * also enter themselves in a source list of the request, and that list is aged and sorted when the
 * request stores its results.
 */
#include "heizung/Heizung_Relais.h"

#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Values_Access.h"
#include "Values_Text.h"
#include "heizung/Heizung_Bausteine.h"
#include "heizung/Parallelrelais.h"
#include "regelung/Aktor_Kanal.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Anzeige.h"
#include "regelung/Regelung_Schalten.h"
#include "regelung/Regelung_Umgebung.h"

namespace {

using HeizungBaustein::Einheit;
using HeizungBaustein::SetzeByte;
using HeizungBaustein::SetzeWort;

// Working storage of one object. typTag records the class the bytes were last used for, and
// InstanzDaten clears the bytes when it differs.
struct RelaisDaten {
  uint8_t typTag;
  uint8_t reserviert[3];
  uint8_t daten[HEIZUNG_RELAIS_DATEN];
};
RelaisDaten relaisDaten[HEIZUNG_RELAIS_ANZAHL];
// Entry 0 is never filled, so its pointers stay null. It is the answer to an object number outside
// 1 to 6.
HeizungRelaisSlot slots[HEIZUNG_RELAIS_ANZAHL + 1];
bool slotsBereit;

// The three tables share one index, object number minus 1. Object 4, for example, has name 11194,
// class 2 and instance 2, so it is the second pump.
constexpr ValueId kNamen[HEIZUNG_RELAIS_ANZAHL] = {10723, 10944, 11165, 11194, 11223, 11244};
// Class and instance of object 1..6.
constexpr uint8_t kKlasse[HEIZUNG_RELAIS_ANZAHL] = {1, 1, 2, 2, 3, 3};
constexpr uint8_t kInstanz[HEIZUNG_RELAIS_ANZAHL] = {1, 2, 1, 2, 1, 2};

// Fills the slots once, on the first lookup. Each slot gets exactly one of the three descriptors,
// and the other two stay null; AktiviertModus and the list refresh rely on that.
void BaueSlots() {
  if (slotsBereit) return;
  for (int n = 1; n <= HEIZUNG_RELAIS_ANZAHL; ++n) {
    HeizungRelaisSlot& s = slots[n];
    s.nummer = kInstanz[n - 1];
    if (kKlasse[n - 1] == HEIZUNG_KLASSE_ANFORDERUNG) s.anforderung = HeizungRelaisAnforderung_DescriptorOf(s.nummer);
    if (kKlasse[n - 1] == HEIZUNG_KLASSE_PUMPE) s.pumpe = HeizungRelaisPumpe_DescriptorOf(s.nummer);
    if (kKlasse[n - 1] == HEIZUNG_KLASSE_VENTIL) s.ventil = HeizungRelaisVentil_DescriptorOf(s.nummer);
    s.typTag = &relaisDaten[n - 1].typTag;
    s.daten = relaisDaten[n - 1].daten;
    s.nameId = kNamen[n - 1];
  }
  slotsBereit = true;
}

const HeizungRelaisSlot* Slot(const BlockKontext* k) { return Heizung_GetRelaisFunktion(k->objekt); }
HeizungRelaisAnforderungTeilA* AnforderungA(const BlockKontext* k) { return HeizungRelaisAnforderung_TeilA(Slot(k)->anforderung); }
HeizungRelaisAnforderungTeilRam* AnforderungRam(const BlockKontext* k) {
  return HeizungRelaisAnforderung_TeilRam(Slot(k)->anforderung);
}

// ---- heat request -----------------------------------------------------------

struct AnforderungRahmen {
  // The first two are input functions for the sensors, the next three actuator functions: the
  // source of the demand and the targets for relay and signal.
  uint16_t vorlaufFunktion;
  uint16_t kesselFunktion;
  uint16_t temperaturAktor;
  uint16_t relaisZiel;
  uint16_t ausgangZiel;
  uint8_t aktiviert;
  uint8_t optionen;
  uint8_t modus;  // 1 auto, 2 off, 3 minimum, 4 maximum, 5 on
  // Temperatures and differences are in tenths of the selected unit, so they can be added and
  // compared without conversion.
  int32_t t1, t2, tMin, tMax, dTSoll, dTHysterese, kesselMin, kesselMax, dTMinMax, handSoll;
  // On the same 0 to 100 scale as the signal output.
  int32_t spannung1, spannung2, dauerSpannung, dVKorrektur;
  int32_t intervallMs, mindestlaufzeitMs, schrittMs;
};

// State of a heat request between cycles (in its instance data).
struct AnforderungDaten {
  // The two protection flags are latches: between their switching points they keep the value of
  // the previous cycle.
  uint8_t minSchutz;
  uint8_t maxSchutz;
  uint8_t ein;
  uint8_t korrekturBereit;
  int16_t korrektur;
  // Set-point used for the signal, kept for the display; 9999 means there is none.
  int16_t sollMerker;
  // intervallRest and mindestRest count down in milliseconds, by schrittMs per cycle.
  int32_t intervallRest;
  int32_t mindestRest;
  int32_t dauerMs;
  uint32_t startZeit;
  // Signal of the previous cycle, held while the minimum run time outlasts the demand.
  uint8_t ausgabe;
};
static_assert(sizeof(AnforderungDaten) <= HEIZUNG_RELAIS_DATEN);

// Resets the settings and clears the live values. The stored request counter in part B is not
// touched here.
void AnforderungReset(const BlockKontext* k) {
  if (HeizungRelaisAnforderungTeilA* p = AnforderungA(k)) Persistents_ResetRange(p, sizeof *p, 0);
  if (HeizungRelaisAnforderungTeilRam* live = AnforderungRam(k)) *live = HeizungRelaisAnforderungTeilRam{};
}

// ARelais1_Nr and AAusgang1_Nr hold numbers of actuator records, not of physical relays. The relay
// and output chosen in the settings are Relais1_Nr and Ausgang1_Nr, which SetzeKanal copies into
// those records.
void AnforderungZuweisen(Umgebung* env, const BlockKontext* k, HeizungRelaisAnforderungTeilA* p) {
  const uint16_t relais = Tcc_ErzeugeAktorFunktion(HEIZUNG_ID_ANFORDERUNG_RELAIS, k->instanz);
  const uint16_t ausgang = Tcc_ErzeugeAktorFunktion(HEIZUNG_ID_ANFORDERUNG_AUSGANG, k->instanz);
  SetzeWort(&p->ARelais1_Funktion, relais);
  SetzeByte(&p->ARelais1_Nr, Aktor_AssignRelais(env, relais, 0));
  SetzeWort(&p->AAusgang1_Funktion, ausgang);
  SetzeByte(&p->AAusgang1_Nr, Aktor_AssignRelais(env, ausgang, 0));
}

// The reset has to come first, because it covers the same settings part as the enable flag and the
// actuator assignments written after it.
void AnforderungErzeugt(Umgebung* env, const BlockKontext* k) {
  AnforderungReset(k);
  HeizungRelaisAnforderungTeilA* p = AnforderungA(k);
  if (p == nullptr) return;
  SetzeByte(&p->Aktiviert_Modus, 1);
  AnforderungZuweisen(env, k, p);
}

// Writes the channel into an actuator record. A missing record, or one without a function, is left
// alone.
void SetzeKanal(int8_t aktorNr, int8_t relais, int8_t ausgang) {
  AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(aktorNr));
  if (a == nullptr || a->Funktion == 0) return;
  SetzeByte(&a->RelaisNr, relais);
  SetzeByte(&a->AusgangNr, ausgang);
}

void AnforderungAktualisieren(Umgebung* env, const BlockKontext* k) {
  HeizungRelaisAnforderungTeilA* p = AnforderungA(k);
  HeizungRelaisAnforderungTeilRam* live = AnforderungRam(k);
  if (p == nullptr || live == nullptr) return;
  // Enabled from a stored setting without the create step: its actuators
  // are assigned now.
  if (p->ARelais1_Funktion == 0 || p->AAusgang1_Funktion == 0) AnforderungZuweisen(env, k, p);
  // One boiler sensor serves both protections, so it is needed as soon as either option is set.
  const bool kessel = (p->Optionen & (HeizungRelaisAnforderung_OKesselschutzMin_Bit |
                                      HeizungRelaisAnforderung_OKesselschutzMax_Bit)) != 0;
  const bool vorlauf = (p->Optionen & HeizungRelaisAnforderung_Ausgang_OVorlauf_Bit) != 0;
  live->Kesselschutz_Sensor1_Funktion =
      static_cast<int16_t>(HeizungBaustein::BindeSensor(env, kessel, &p->Kesselschutz_Sensor1_Nr, 0x01, 39, k->instanz));
  live->Ausgang_Vorlauf_Sensor1_Funktion =
      static_cast<int16_t>(HeizungBaustein::BindeSensor(env, vorlauf, &p->Ausgang_Vorlauf_Sensor1_Nr, 0x01, 40, k->instanz));
  // The relay actuator gets no output and the output actuator no relay, so each drives a single
  // channel. The channels are entered before the actuators are bound below.
  SetzeKanal(p->ARelais1_Nr, p->Relais1_Nr, 0);
  SetzeKanal(p->AAusgang1_Nr, 0, p->Ausgang1_Nr);
  Aktor_BindOrRelease(env, 1, reinterpret_cast<uint8_t*>(&p->ARelais1_Nr), static_cast<uint16_t>(p->ARelais1_Funktion));
  Aktor_BindOrRelease(env, 1, reinterpret_cast<uint8_t*>(&p->AAusgang1_Nr), static_cast<uint16_t>(p->AAusgang1_Funktion));
  // This function is kept in the live part only. Until this step has run it is 0, and
  // Heizung_VerbindeTemperaturAnforderung refuses to connect a consumer.
  live->TemperaturAktorFunktion = static_cast<int16_t>(
      Tcc_DefiniereAktor(env, 1, 0, HEIZUNG_ID_ANFORDERUNG_TEMPERATUR, k->instanz, Aktor_GetFunktionOps()));
}

// Translates the stored manual setting into the mode numbers of the frame, for example 3 into 4
// (maximum). The value 2 and unknown values mean automatic.
uint8_t ModusVonHandbetrieb(int32_t hand) {
  switch (hand) {
    case 0: return 2;
    case 1: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 1;
  }
}

void AnforderungLadeParameter(Umgebung* env, const BlockKontext* k, void* rahmen) {
  AnforderungRahmen* r = static_cast<AnforderungRahmen*>(rahmen);
  const HeizungRelaisAnforderungTeilA* p = AnforderungA(k);
  const HeizungRelaisAnforderungTeilRam* live = AnforderungRam(k);
  // Without settings the frame keeps the zeros from AnforderungVerarbeite; mode 0 then acts like
  // automatic.
  if (p == nullptr || live == nullptr) return;
  r->vorlaufFunktion = static_cast<uint16_t>(live->Ausgang_Vorlauf_Sensor1_Funktion);
  r->kesselFunktion = static_cast<uint16_t>(live->Kesselschutz_Sensor1_Funktion);
  r->temperaturAktor = static_cast<uint16_t>(live->TemperaturAktorFunktion);
  r->relaisZiel = static_cast<uint16_t>(p->ARelais1_Funktion);
  r->ausgangZiel = static_cast<uint16_t>(p->AAusgang1_Funktion);
  r->aktiviert = p->Aktiviert_Modus != 0 ? 1 : 0;
  r->optionen = p->Optionen;
  // Each setting is stored once per unit. Picking the matching one here lets the rest of the cycle
  // work in a single unit; differences have their own K and R pair, since they carry no offset.
  r->t1 = Einheit(env, p->Ausgang_Temperatur1_C, p->Ausgang_Temperatur1_F);
  r->t2 = Einheit(env, p->Ausgang_Temperatur2_C, p->Ausgang_Temperatur2_F);
  r->tMin = Einheit(env, p->Ausgang_TMin_C, p->Ausgang_TMin_F);
  r->tMax = Einheit(env, p->Ausgang_TMax_C, p->Ausgang_TMax_F);
  r->dTSoll = Einheit(env, p->Ausgang_dTSollVorlauf_K, p->Ausgang_dTSollVorlauf_R);
  r->dTHysterese = Einheit(env, p->Ausgang_Vorlauf_dTHysterese_K, p->Ausgang_Vorlauf_dTHysterese_R);
  r->kesselMin = Einheit(env, p->KesselschutzMin_TMin_C, p->KesselschutzMin_TMin_F);
  r->kesselMax = Einheit(env, p->KesselschutzMax_TMax_C, p->KesselschutzMax_TMax_F);
  r->dTMinMax = Einheit(env, p->Kesselschutz_dTMinMax_K, p->Kesselschutz_dTMinMax_R);
  // Manual "Ein" asks for 100 degrees Celsius in either unit.
  r->handSoll = Einheit(env, 1000, 2120);
  // The unsigned casts keep a stored byte above 127 from being read as negative.
  r->spannung1 = static_cast<uint8_t>(p->Ausgang_Spannung1);
  r->spannung2 = static_cast<uint8_t>(p->Ausgang_Spannung2);
  r->dauerSpannung = static_cast<uint8_t>(p->Ausgang_DauerSpannung);
  r->dVKorrektur = static_cast<uint8_t>(p->Ausgang_Vorlauf_dVKorrektur);
  // The largest values, 65535 s and 255 min, give 65,535,000 ms and 15,300,000 ms, which fit into
  // 32 bits.
  r->intervallMs = static_cast<uint16_t>(p->Ausgang_Vorlauf_dtIntervall) * 1000;
  r->mindestlaufzeitMs = static_cast<uint8_t>(p->Mindestlaufzeit_tMin) * 60000;
  // Must equal the period returned by Intervall, because all countdowns subtract this step once
  // per call.
  r->schrittMs = 1000;
  r->modus = ModusVonHandbetrieb(p->Handbetrieb);
}

bool Option(const AnforderungRahmen* r, uint8_t bit) { return (r->optionen & bit) != 0; }

// Expects lo to be no greater than hi.
int32_t Begrenze(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Updates the two protection latches that AnforderungVerarbeite applies to the demand. Without the
// relay option, without the respective protection option or without a valid boiler reading the
// latch is cleared, so a failed sensor neither forces nor blocks the request.
void Kesselschutz(Umgebung* env, const AnforderungRahmen* r, AnforderungDaten* d) {
  if (!Option(r, HeizungRelaisAnforderung_ORelais1_Bit)) {
    d->minSchutz = 0;
    d->maxSchutz = 0;
    return;
  }
  uint8_t status = 0;
  // The cast restores the sign of readings below zero.
  const int32_t t = static_cast<int16_t>(Tcc_LeseEingangByFunktion(env, r->kesselFunktion, &status));
  const bool gueltig = status == TCC_STATUS_GUELTIG;
  if (Option(r, HeizungRelaisAnforderung_OKesselschutzMin_Bit) && gueltig) {
    // The thresholds are relative to the limit, so the band lies above the minimum: with kesselMin
    // 300 and dTMinMax 50 it spans 30.0 to 35.0 degrees. Any result other than EIN or AUS leaves
    // the latch as it was.
    const int h = Regelung_Hysterese(t - r->kesselMin, 0, r->dTMinMax);
    if (h == REGELUNG_HYSTERESE_EIN) d->minSchutz = 1;
    if (h == REGELUNG_HYSTERESE_AUS) d->minSchutz = 0;
  } else {
    d->minSchutz = 0;
  }
  if (Option(r, HeizungRelaisAnforderung_OKesselschutzMax_Bit) && gueltig) {
    // The negative difference places the band below the maximum: with kesselMax 900 and dTMinMax
    // 50 it spans 85.0 to 90.0 degrees.
    const int h = Regelung_Hysterese(t - r->kesselMax, 0, -r->dTMinMax);
    if (h == REGELUNG_HYSTERESE_EIN) d->maxSchutz = 1;
    if (h == REGELUNG_HYSTERESE_AUS) d->maxSchutz = 0;
  } else {
    d->maxSchutz = 0;
  }
}

// Turns a flow set-point into the signal from 0 to 100, optionally corrected by the measured flow
// temperature. The caller passes 0 for no demand.
int32_t Signal(Umgebung* env, const AnforderungRahmen* r, AnforderungDaten* d, int32_t soll) {
  if (!Option(r, HeizungRelaisAnforderung_OAusgang1_Bit)) {
    d->sollMerker = 9999;
    return 0;
  }
  // Returning here also skips the permanent voltage below, so that floor applies only while there
  // is a demand. The correction interval pauses as well.
  if (soll <= 0) {
    d->sollMerker = 9999;
    return 0;
  }
  // The offset is added before limiting, so the result stays within tMin and tMax: 500 plus an
  // offset of 50 gives 550, or 520 if tMax is 520.
  soll = Begrenze(soll + r->dTSoll, r->tMin, r->tMax);
  int32_t aus = Heizung_AnforderungSpannung(soll, r->t1, r->t2, r->spannung1, r->spannung2);
  if (Option(r, HeizungRelaisAnforderung_Ausgang_OVorlauf_Bit)) {
    // The first cycle with the flow correction enabled starts from zero instead of an old
    // correction.
    if (!d->korrekturBereit) {
      d->korrektur = 0;
      d->korrekturBereit = 1;
    }
    d->intervallRest -= r->schrittMs;
    // With an interval of 10 s the flow is compared on every tenth call. An invalid reading uses
    // up the interval without changing the correction.
    if (d->intervallRest <= 0) {
      d->intervallRest = r->intervallMs;
      uint8_t status = 0;
      const int32_t f = static_cast<int16_t>(Tcc_LeseEingangByFunktion(env, r->vorlaufFunktion, &status));
      if (status == TCC_STATUS_GUELTIG) {
        // The correction moves only when the flow leaves the band of dTHysterese on either side of
        // the set-point.
        const int h = Regelung_Hysterese(f - soll, -r->dTHysterese, r->dTHysterese);
        // Stops raising once the sum exceeds 100, so the correction cannot wind up beyond about
        // one step. With 55 from the line and a step of 5 the sum goes to 60, 65 and so on.
        if (h == REGELUNG_HYSTERESE_EIN && aus + d->korrektur < 101) d->korrektur = static_cast<int16_t>(d->korrektur + r->dVKorrektur);
        // The same limit downwards: no further lowering once the sum is negative.
        if (h == REGELUNG_HYSTERESE_AUS && aus + d->korrektur >= 0) d->korrektur = static_cast<int16_t>(d->korrektur - r->dVKorrektur);
      }
    }
    aus = Begrenze(aus + d->korrektur, 0, 100);
  } else {
    // With the option off the correction is dropped, and a full interval passes after it is
    // enabled again before the first adjustment.
    d->korrektur = 0;
    d->korrekturBereit = 0;
    d->intervallRest = r->intervallMs;
  }
  d->sollMerker = static_cast<int16_t>(soll);
  if (Option(r, HeizungRelaisAnforderung_Ausgang_ODauerSpannung_Bit) && aus < r->dauerSpannung) aus = r->dauerSpannung;
  return Begrenze(aus, 0, 100);
}

// One cycle of a heat request. The order of the steps sets the priority: a later step overrides
// the demand decided before it. d->ein holds the state of the previous cycle until the end, which
// steps 5 and 7 need to recognise a start.
int32_t AnforderungVerarbeite(Umgebung* env, const BlockKontext* k) {
  AnforderungRahmen r{};
  // Preset for the case that the load hook returns early; otherwise the stored setting replaces
  // it.
  r.aktiviert = 1;
  Tcc_LadeParameter(env, k, &r);
  AnforderungDaten* d = static_cast<AnforderungDaten*>(Tcc_GetInstanzDaten(env, k));
  // Without instance data the cycle ends before any output is written.
  if (d == nullptr) return 0;

  // 1. The highest flow temperature any requesting consumer asks for.
  bool an = false;
  int32_t soll = 0;
  uint8_t prio = 0;
  int32_t wert = 0;
  // A value delivered with priority 85 does not count as a demand;
  // Heizung_RegisterAnforderungQuelle applies the same test.
  if (r.temperaturAktor != 0 && Tcc_GetEingangsWertByAktorFunktion(env, r.temperaturAktor, 0, &prio, &wert) != 0 &&
      prio != 85) {
    an = true;
    soll = wert;
  }
  // 2. The manual modes.
  switch (r.modus) {
    // A manual mode replaces the consumers' demand completely. Its set-point still passes through
    // Signal and is limited there.
    case 2: an = false; soll = 0; break;
    case 3: an = true; soll = r.tMin; break;
    case 4: an = true; soll = r.tMax; break;
    case 5: an = true; soll = r.handSoll; break;
    default: break;
  }
  // 3. Boiler protection.
  Kesselschutz(env, &r, d);
  // 4. The signal output.
  int32_t aus = Signal(env, &r, d, an ? soll : 0);
  // 5. Minimum run time.
  if (Option(&r, HeizungRelaisAnforderung_OMindestlaufzeit_Bit)) {
    // The countdown runs before the reload, so a start gets the full time. With 5 minutes, the
    // starting cycle sets 300000 and each later one takes off 1000.
    if (d->mindestRest > 0) d->mindestRest -= r.schrittMs;
    if (d->mindestRest < 0) d->mindestRest = 0;
    if (an && !d->ein) d->mindestRest = r.mindestlaufzeitMs;
    if (d->mindestRest > 0) {
      // Signal has already returned 0 for the missing demand, so the last output is repeated to
      // keep the boiler running as before. This also holds when the demand ended by manual off.
      if (!an) aus = d->ausgabe;
      an = true;
    }
  } else {
    d->mindestRest = 0;
  }
  // 6. Protection wins over the demand; maximum over minimum.
  if (d->minSchutz) an = true;
  if (d->maxSchutz) an = false;
  // Comes last, so a disabled request stays off even against the minimum run time and the boiler
  // minimum.
  if (!r.aktiviert) an = false;
  // 7. Activation time.
  if (an) {
    if (!d->ein) {
      d->dauerMs = 0;
      d->startZeit = env->systemdatum;
    } else {
      d->dauerMs += r.schrittMs;
    }
  } else {
    // Switching off discards the correction, so the next start begins from the plain line, and it
    // forces the signal to 0 whatever the steps above produced.
    d->korrektur = 0;
    aus = 0;
  }
  // Must follow the checks above, which compare the new demand with the old state.
  d->ein = an ? 1 : 0;
  d->ausgabe = static_cast<uint8_t>(aus);
  // 8. Outputs.
  Tcc_SetEingangsWertByAktorFunktion(env, r.relaisZiel, 1, an ? 100 : 0);
  Tcc_SetEingangsWertByAktorFunktion(env, r.ausgangZiel, 1, aus);
  return Tcc_SpeichereErgebnisse(env, k, &r, d);
}

// Publishes the state of the cycle in the live values and keeps the request counter.
int32_t AnforderungSpeichere(Umgebung* env, const BlockKontext* k, void*, void* daten) {
  const AnforderungDaten* d = static_cast<const AnforderungDaten*>(daten);
  HeizungRelaisAnforderungTeilA* p = AnforderungA(k);
  HeizungRelaisAnforderungTeilRam* live = AnforderungRam(k);
  HeizungRelaisAnforderungTeilB* zaehler = HeizungRelaisAnforderung_TeilB(Slot(k)->anforderung);
  if (d == nullptr || p == nullptr || live == nullptr || zaehler == nullptr) return 0;
  // This call also ages the source list, so it must run exactly once per cycle.
  const int32_t anfordernd = Heizung_AltereQuellen(static_cast<int32_t>(Slot(k)->nummer));
  int8_t anzeige = 10;
  // The maximum protection is tested first because it also clears ein, and a plain "off" would
  // hide the reason. The minimum protection and the minimum run time are shown only when no listed
  // consumer is asking.
  if (d->maxSchutz) anzeige = 29;        // "Kesselsch."
  else if (!d->ein) anzeige = 9;
  else if (anfordernd > 0) anzeige = 10;
  else if (d->minSchutz) anzeige = 29;
  else if (d->mindestRest > 0) anzeige = 28;  // "Mindestl."
  live->Status_Anzeige = anzeige;
  live->Status = d->ein ? 10 : 9;
  // The marker is passed on unconverted; a conversion would turn it into an ordinary temperature.
  if (d->sollMerker == 9999) {
    live->Status_SollTemperatur_C = 9999;
    live->Status_SollTemperatur_F = 9999;
  } else {
    uint16_t c = 0;
    uint16_t f = 0;
    Regelung_SplitTemperatureCF(env, d->sollMerker, &c, &f);
    live->Status_SollTemperatur_C = static_cast<int16_t>(c);
    live->Status_SollTemperatur_F = static_cast<int16_t>(f);
  }
  // Whole minutes, rounded down: 90000 ms shows as 1.
  live->Status_AktuelleAktivierungDauer = static_cast<uint16_t>(d->dauerMs / 60000);
  // A new relay or output starts the count anew.
  if (p->Relais1_Nr != live->AnzahlAnforderungen_LetzteRelaisNr ||
      p->Ausgang1_Nr != live->AnzahlAnforderungen_LetzteAusgangNr) {
    live->AnzahlAnforderungen_LetzteRelaisNr = p->Relais1_Nr;
    live->AnzahlAnforderungen_LetzteAusgangNr = p->Ausgang1_Nr;
    // Clearing the remembered state makes a request that is already on count as the first one on
    // the new relay or output.
    live->Zustand = static_cast<uint8_t>(live->Zustand & ~HeizungRelaisAnforderung_AnzahlAnforderungen_LetzterZustand_Bit);
    // A counter that is already 0 is not reported as changed.
    if (zaehler->AnzahlAnforderungen != 0) {
      zaehler->AnzahlAnforderungen = 0;
      Persistents_NotifyChanged(zaehler, sizeof *zaehler, 1);
    }
  }
  const bool vorher = (live->Zustand & HeizungRelaisAnforderung_AnzahlAnforderungen_LetzterZustand_Bit) != 0;
  // Counts only the change from off to on, not every cycle that is on.
  if (d->ein && !vorher) {
    // The counter wraps: 9998 is followed by 9999 and then by 0.
    zaehler->AnzahlAnforderungen = static_cast<int16_t>(zaehler->AnzahlAnforderungen >= 9999 ? 0 : zaehler->AnzahlAnforderungen + 1);
    Persistents_NotifyChanged(zaehler, sizeof *zaehler, 1);
  }
  live->Zustand = static_cast<uint8_t>(d->ein ? live->Zustand | HeizungRelaisAnforderung_AnzahlAnforderungen_LetzterZustand_Bit
                                              : live->Zustand & ~HeizungRelaisAnforderung_AnzahlAnforderungen_LetzterZustand_Bit);
  return 0;
}

int8_t PrioritaetAnforderung() { return 60; }
uint16_t Intervall() { return 1000; }
uint32_t SignaturAnforderung() { return 0x48524146u; }

constexpr BlockKlassenBeschreibung kAnforderungKlasse = {SignaturAnforderung, PrioritaetAnforderung, Intervall,
                                                         AnforderungVerarbeite, nullptr, nullptr};

// ---- pump and valve ---------------------------------------------------------

void PumpeReset(const BlockKontext* k) {
  if (HeizungRelaisPumpeTeilA* p = HeizungRelaisPumpe_TeilA(Slot(k)->pumpe)) Persistents_ResetRange(p, sizeof *p, 0);
  if (HeizungRelaisPumpeTeilRam* live = HeizungRelaisPumpe_TeilRam(Slot(k)->pumpe)) *live = HeizungRelaisPumpeTeilRam{};
}

void VentilReset(const BlockKontext* k) {
  if (HeizungRelaisVentilTeilA* p = HeizungRelaisVentil_TeilA(Slot(k)->ventil)) Persistents_ResetRange(p, sizeof *p, 0);
  if (HeizungRelaisVentilTeilRam* live = HeizungRelaisVentil_TeilRam(Slot(k)->ventil)) *live = HeizungRelaisVentilTeilRam{};
}

// Used by pump and valve, where Relais1_Nr itself holds the number returned by the assignment. In
// a heat request that number is in ARelais1_Nr instead.
void ZuweisenRelais(Umgebung* env, int16_t* funktion, int8_t* nr, uint8_t id, uint8_t instanz) {
  const uint16_t f = Tcc_ErzeugeAktorFunktion(id, instanz);
  SetzeWort(funktion, f);
  SetzeByte(nr, Aktor_AssignRelais(env, f, 0));
}

void PumpeErzeugt(Umgebung* env, const BlockKontext* k) {
  PumpeReset(k);
  HeizungRelaisPumpeTeilA* p = HeizungRelaisPumpe_TeilA(Slot(k)->pumpe);
  if (p == nullptr) return;
  SetzeByte(&p->Aktiviert_Modus, 1);
  ZuweisenRelais(env, &p->Relais1_Funktion, &p->Relais1_Nr, HEIZUNG_ID_PUMPE, k->instanz);
}

void VentilErzeugt(Umgebung* env, const BlockKontext* k) {
  VentilReset(k);
  HeizungRelaisVentilTeilA* p = HeizungRelaisVentil_TeilA(Slot(k)->ventil);
  if (p == nullptr) return;
  SetzeByte(&p->Aktiviert_Modus, 1);
  ZuweisenRelais(env, &p->Relais1_Funktion, &p->Relais1_Nr, HEIZUNG_ID_VENTIL, k->instanz);
}

void PumpeAktualisieren(Umgebung* env, const BlockKontext* k) {
  HeizungRelaisPumpeTeilA* p = HeizungRelaisPumpe_TeilA(Slot(k)->pumpe);
  HeizungRelaisPumpeTeilRam* live = HeizungRelaisPumpe_TeilRam(Slot(k)->pumpe);
  if (p == nullptr || live == nullptr) return;
  // Function 0 means that no actuator is assigned yet, as when the pump was enabled from a stored
  // setting without the create step.
  if (p->Relais1_Funktion == 0) ZuweisenRelais(env, &p->Relais1_Funktion, &p->Relais1_Nr, HEIZUNG_ID_PUMPE, k->instanz);
  // Start-up and run-on share one sensor; it is bound when at least one of them works by
  // temperature (mode 1).
  const bool sensor = p->Anlauf_Modus == 1 || p->Nachlauf_Modus == 1;
  live->AnlaufNachlauf_Sensor1_Funktion =
      static_cast<int16_t>(HeizungBaustein::BindeSensor(env, sensor, &p->AnlaufNachlauf_Sensor1_Nr, 0x01, 72, k->instanz));
  Aktor_BindOrRelease(env, 1, reinterpret_cast<uint8_t*>(&p->Relais1_Nr), static_cast<uint16_t>(p->Relais1_Funktion));
}

void VentilAktualisieren(Umgebung* env, const BlockKontext* k) {
  HeizungRelaisVentilTeilA* p = HeizungRelaisVentil_TeilA(Slot(k)->ventil);
  if (p == nullptr) return;
  if (p->Relais1_Funktion == 0) ZuweisenRelais(env, &p->Relais1_Funktion, &p->Relais1_Nr, HEIZUNG_ID_VENTIL, k->instanz);
  Aktor_BindOrRelease(env, 1, reinterpret_cast<uint8_t*>(&p->Relais1_Nr), static_cast<uint16_t>(p->Relais1_Funktion));
}

void PumpeLadeParameter(Umgebung* env, const BlockKontext* k, void* rahmen) {
  ParallelrelaisRahmen* r = static_cast<ParallelrelaisRahmen*>(rahmen);
  const HeizungRelaisPumpeTeilA* p = HeizungRelaisPumpe_TeilA(Slot(k)->pumpe);
  const HeizungRelaisPumpeTeilRam* live = HeizungRelaisPumpe_TeilRam(Slot(k)->pumpe);
  if (p == nullptr || live == nullptr) return;
  r->eingangsFunktion = static_cast<uint16_t>(live->AnlaufNachlauf_Sensor1_Funktion);
  r->anforderungsZiel = static_cast<uint16_t>(p->Relais1_Funktion);
  r->aktiviert = p->Aktiviert_Modus != 0 ? 1 : 0;
  // Mode 1 selects a temperature condition and mode 2 a time, separately for run-on and start-up.
  // For each of them at most one of the two flags is therefore set.
  r->nachlaufAn = p->Nachlauf_Modus == 2 ? 1 : 0;
  r->ausBedingung = p->Nachlauf_Modus == 1 ? 1 : 0;
  r->verzoegerungAn = p->Anlauf_Modus == 2 ? 1 : 0;
  r->einBedingung = p->Anlauf_Modus == 1 ? 1 : 0;
  r->nachlaufZeit = static_cast<uint16_t>(p->Nachlauf_dtNachlauf);
  r->verzoegerungsZeit = static_cast<uint16_t>(p->Anlauf_dtAnlauf);
  r->ausSchwelle = static_cast<uint16_t>(Einheit(env, p->Nachlauf_TNachlauf_C, p->Nachlauf_TNachlauf_F));
  r->einSchwelle = static_cast<uint16_t>(Einheit(env, p->Anlauf_TAnlauf_C, p->Anlauf_TAnlauf_F));
}

// A valve has neither start-up nor run-on, so those fields of the frame stay as they were handed
// in.
void VentilLadeParameter(Umgebung*, const BlockKontext* k, void* rahmen) {
  ParallelrelaisRahmen* r = static_cast<ParallelrelaisRahmen*>(rahmen);
  const HeizungRelaisVentilTeilA* p = HeizungRelaisVentil_TeilA(Slot(k)->ventil);
  if (p == nullptr) return;
  r->anforderungsZiel = static_cast<uint16_t>(p->Relais1_Funktion);
  r->aktiviert = p->Aktiviert_Modus != 0 ? 1 : 0;
}

int32_t PumpeSpeichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  if (HeizungRelaisPumpeTeilRam* live = HeizungRelaisPumpe_TeilRam(Slot(k)->pumpe))
    live->Status = static_cast<int8_t>(static_cast<ParallelrelaisRahmen*>(rahmen)->status);
  return 0;
}

int32_t VentilSpeichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  if (HeizungRelaisVentilTeilRam* live = HeizungRelaisVentil_TeilRam(Slot(k)->ventil))
    live->Status = static_cast<int8_t>(static_cast<ParallelrelaisRahmen*>(rahmen)->status);
  return 0;
}

// ---- shared hooks -------------------------------------------------------------

uint8_t ErzeugenErlaubt(Umgebung* env, const BlockKontext*) {
  // One relay that passes the check is enough to offer these functions.
  for (int r = 1; r <= TCC_MAX_RELAIS; ++r)
    if (Tcc_IstRelaisVorhanden(env, static_cast<int8_t>(r), 0, 1)) return 1;
  return 0;
}

void* InstanzDaten(Umgebung* env, const BlockKontext* k) {
  // The range check has to precede the slot access, because the pointers of the empty slot 0 are
  // null.
  if (k->objekt < 1 || k->objekt > HEIZUNG_RELAIS_ANZAHL || !Tcc_HatBenutzerDaten(env)) return nullptr;
  const HeizungRelaisSlot* s = Slot(k);
  // The tag starts at 0 and the classes in the table at 1, so the first access clears the data
  // too.
  if (*s->typTag != k->klasse) {
    *s->typTag = k->klasse;
    for (int i = 0; i < HEIZUNG_RELAIS_DATEN; ++i) s->daten[i] = 0;
  }
  return s->daten;
}

void AnforderungGeloescht(Umgebung*, const BlockKontext* k) { AnforderungReset(k); }
void PumpeGeloescht(Umgebung*, const BlockKontext* k) { PumpeReset(k); }
void VentilGeloescht(Umgebung*, const BlockKontext* k) { VentilReset(k); }

constexpr BlockKlassenBenutzerFunktionen kAnforderung = {ErzeugenErlaubt,          AnforderungErzeugt,
                                                         AnforderungGeloescht,     AnforderungAktualisieren,
                                                         InstanzDaten,             AnforderungLadeParameter,
                                                         AnforderungSpeichere};
constexpr BlockKlassenBenutzerFunktionen kPumpe = {ErzeugenErlaubt, PumpeErzeugt,       PumpeGeloescht, PumpeAktualisieren,
                                                   InstanzDaten,    PumpeLadeParameter, PumpeSpeichere};
constexpr BlockKlassenBenutzerFunktionen kVentil = {ErzeugenErlaubt, VentilErzeugt,       VentilGeloescht, VentilAktualisieren,
                                                    InstanzDaten,    VentilLadeParameter, VentilSpeichere};

// Tries the three parts in turn, relying on an absent descriptor giving a null part. The result is
// 0 for a number outside 1 to 6.
int8_t AktiviertModus(int n) {
  const HeizungRelaisSlot* s = Heizung_GetRelaisFunktion(n);
  if (const HeizungRelaisAnforderungTeilA* a = HeizungRelaisAnforderung_TeilA(s->anforderung)) return a->Aktiviert_Modus;
  if (const HeizungRelaisPumpeTeilA* p = HeizungRelaisPumpe_TeilA(s->pumpe)) return p->Aktiviert_Modus;
  if (const HeizungRelaisVentilTeilA* v = HeizungRelaisVentil_TeilA(s->ventil)) return v->Aktiviert_Modus;
  return 0;
}

// The request a consumer's actuator reaches through relay 40 or 41; 0 none.
int AnforderungVonAktor(int8_t aktor) {
  const AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(aktor));
  if (a == nullptr) return 0;
  if (a->RelaisNr == 40) return 1;
  if (a->RelaisNr == 41) return 2;
  return 0;
}

// A name of 0 marks a free entry, so clearing an entry releases it.
bool Benutzt(const HeizungQuelle& q) { return q.GruppeObjektName != 0; }
bool Fordert(const HeizungQuelle& q) { return (q.Zustaende & 0x01) != 0; }

// True when b belongs before a.
bool Vertauschen(const HeizungQuelle& a, const HeizungQuelle& b) {
  // Puts requesting sources first, idle ones next and free entries last. Among requesting sources
  // the longest-standing leads, among idle ones the latest to change: times 100 and 200 sort as
  // 100, 200 when requesting and as 200, 100 when idle.
  if (!Benutzt(b)) return false;
  if (!Benutzt(a)) return true;
  if (Fordert(a) != Fordert(b)) return Fordert(b);
  if (Fordert(a)) return a.LetzterZustandWechsel > b.LetzterZustandWechsel;
  return a.LetzterZustandWechsel < b.LetzterZustandWechsel;
}

}  // namespace

// Never returns null; an invalid number yields the empty slot. Building on demand allows lookups
// before registration.
const HeizungRelaisSlot* Heizung_GetRelaisFunktion(int32_t n) {
  BaueSlots();
  return n >= 1 && n <= HEIZUNG_RELAIS_ANZAHL ? &slots[n] : &slots[0];
}

HeizungQuelle* Heizung_GetAnforderungQuelle(int32_t anforderung, int32_t quelle) {
  if (quelle < 1 || quelle > HEIZUNG_QUELLEN) return nullptr;
  HeizungRelaisAnforderungTeilRam* live =
      HeizungRelaisAnforderung_TeilRam(Heizung_GetRelaisFunktion(anforderung)->anforderung);
  if (live == nullptr || (anforderung != 1 && anforderung != 2)) return nullptr;
  // The source fields follow one another in the live part and are addressed as an array from the
  // first one, so their layout must match HeizungQuelle.
  return reinterpret_cast<HeizungQuelle*>(&live->Quelle1_GruppeObjektName) + (quelle - 1);
}

// Straight line through the points (t1, spannung1) and (t2, spannung2). From 200 at 20 to 800 at
// 80, a set-point of 550 gives 20 + 350 * 60 / 600 = 55. Beyond the two points the line continues,
// and Signal limits the result.
int32_t Heizung_AnforderungSpannung(int32_t soll, int32_t t1, int32_t t2, int32_t spannung1, int32_t spannung2) {
  // Equal temperatures define no slope and would divide by zero.
  if (t1 == t2) return spannung1;
  return spannung1 + (soll - t1) * (spannung2 - spannung1) / (t2 - t1);
}

// Defines the group before its classes and the classes before their objects. Objects enabled in
// the stored settings are defined again, and the update at the end runs once they all exist.
void Heizung_RegisterRelaisFunktionen(Umgebung* env) {
  Tcc_DefiniereBlockGruppe(env, HEIZUNG_RELAIS_GRUPPE, 3, HEIZUNG_RELAIS_ANZAHL);
  Tcc_DefiniereBlockKlasse(env, HEIZUNG_RELAIS_GRUPPE, HEIZUNG_KLASSE_ANFORDERUNG, HEIZUNG_RELAIS_ANZAHL, &kAnforderungKlasse);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, HEIZUNG_RELAIS_GRUPPE, HEIZUNG_KLASSE_ANFORDERUNG, &kAnforderung);
  // Pump and valve share one block class and differ only in their hooks.
  Tcc_DefiniereBlockKlasse(env, HEIZUNG_RELAIS_GRUPPE, HEIZUNG_KLASSE_PUMPE, HEIZUNG_RELAIS_ANZAHL,
                           Anlage_GetParallelrelaisKlasse());
  Tcc_SetBlockKlassenBenutzerFunktionen(env, HEIZUNG_RELAIS_GRUPPE, HEIZUNG_KLASSE_PUMPE, &kPumpe);
  Tcc_DefiniereBlockKlasse(env, HEIZUNG_RELAIS_GRUPPE, HEIZUNG_KLASSE_VENTIL, HEIZUNG_RELAIS_ANZAHL,
                           Anlage_GetParallelrelaisKlasse());
  Tcc_SetBlockKlassenBenutzerFunktionen(env, HEIZUNG_RELAIS_GRUPPE, HEIZUNG_KLASSE_VENTIL, &kVentil);
  for (int n = 1; n <= HEIZUNG_RELAIS_ANZAHL; ++n)
    if (AktiviertModus(n) != 0)
      Tcc_DefiniereBlockObjekt(env, HEIZUNG_RELAIS_GRUPPE, static_cast<int8_t>(kKlasse[n - 1]), static_cast<int8_t>(n),
                               static_cast<int8_t>(kInstanz[n - 1]));
  Tcc_AktualisiereBloecke(env, HEIZUNG_RELAIS_GRUPPE, 0, 1);
}

void Heizung_RefreshRelaisFunktionList(Umgebung*) {
  for (int n = 1; n <= HEIZUNG_RELAIS_ANZAHL; ++n) {
    // Class in the low byte, instance in the high byte: pump 2 gives 2 + 2 * 256 = 514. An
    // inactive function gets 0.
    const uint16_t key = AktiviertModus(n) != 0 ? static_cast<uint16_t>(kKlasse[n - 1] | kInstanz[n - 1] << 8) : 0;
    const HeizungRelaisSlot* s = Heizung_GetRelaisFunktion(n);
    if (HeizungRelaisAnforderungTeilRam* a = HeizungRelaisAnforderung_TeilRam(s->anforderung)) a->Name = key;
    if (HeizungRelaisPumpeTeilRam* p = HeizungRelaisPumpe_TeilRam(s->pumpe)) p->Name = key;
    if (HeizungRelaisVentilTeilRam* v = HeizungRelaisVentil_TeilRam(s->ventil)) v->Name = key;
  }
}

// Enters a consumer in the source list of the request its actuator leads to, or refreshes its
// entry. The consumer must repeat the call regularly, since Heizung_AltereQuellen drops entries
// that are no longer refreshed.
void Heizung_RegisterAnforderungQuelle(Umgebung* env, const BlockKontext* verbraucher, const HeizungRelaisPaar* relais) {
  if (verbraucher == nullptr || relais == nullptr) return;
  const int anforderung = AnforderungVonAktor(relais->Nr);
  if (anforderung == 0 || AktiviertModus(anforderung) == 0) return;
  // Group, object number and class packed into one key: group 2, object 3 and class 1 give
  // 0x020301. The actuator function is compared as well, so one consumer can hold several entries.
  const uint32_t key = static_cast<uint32_t>(verbraucher->gruppe) << 16 |
                       static_cast<uint32_t>(verbraucher->benutzerNr) << 8 | verbraucher->klasse;
  const int16_t funktion = relais->Funktion;
  HeizungQuelle* q = nullptr;
  // The whole list is searched for an existing entry before a free one is taken, so a consumer
  // does not end up with two.
  for (int i = 1; i <= HEIZUNG_QUELLEN && q == nullptr; ++i) {
    HeizungQuelle* e = Heizung_GetAnforderungQuelle(anforderung, i);
    if (e->GruppeObjektName == key && e->AktorFunktion == funktion) q = e;
  }
  for (int i = 1; i <= HEIZUNG_QUELLEN && q == nullptr; ++i) {
    HeizungQuelle* e = Heizung_GetAnforderungQuelle(anforderung, i);
    if (!Benutzt(*e)) {
      *e = HeizungQuelle{};
      e->GruppeObjektName = key;
      e->AktorFunktion = funktion;
      q = e;
    }
  }
  // With a full list the source is simply not recorded. The demand itself reaches the request
  // through the temperature actuator, not through this list.
  if (q == nullptr) return;
  q->Alter = 0;
  uint8_t prio = 0;
  int32_t wert = 0;
  const bool fordert = Tcc_GetEingangsWertByAktorFunktion(env, static_cast<uint16_t>(funktion), 0, &prio, &wert) != 0 &&
                       prio != 85 && wert >= 1;
  // The time is written only on a change, because the sort order depends on how long the state has
  // lasted.
  if (fordert != Fordert(*q)) {
    q->Zustaende = static_cast<uint8_t>(fordert ? q->Zustaende | 0x01 : q->Zustaende & ~0x01);
    q->LetzterZustandWechsel = env->systemdatum;
  }
}

// Ages, cleans and sorts the source list and returns how many of the remaining sources are
// requesting.
int32_t Heizung_AltereQuellen(int32_t anforderung) {
  HeizungQuelle* q = Heizung_GetAnforderungQuelle(anforderung, 1);
  if (q == nullptr) return 0;
  int32_t anfordernd = 0;
  for (int i = 0; i < HEIZUNG_QUELLEN; ++i) {
    if (!Benutzt(q[i])) continue;
    // Registration sets the age to 0, so an entry survives three passes without renewal and is
    // cleared in the fourth.
    if (++q[i].Alter > 3) {
      q[i] = HeizungQuelle{};
      continue;
    }
    if (Fordert(q[i])) ++anfordernd;
  }
  // A stable bubble sort: equal records keep their order.
  bool getauscht = true;
  while (getauscht) {
    getauscht = false;
    for (int i = 0; i + 1 < HEIZUNG_QUELLEN; ++i) {
      // Equal entries are not swapped, which also guarantees that the loop ends.
      if (!Vertauschen(q[i], q[i + 1])) continue;
      const HeizungQuelle t = q[i];
      q[i] = q[i + 1];
      q[i + 1] = t;
      getauscht = true;
    }
  }
  return anfordernd;
}

// Defines a temperature actuator for a consumer and links it to that of the request, where
// AnforderungVerarbeite reads the demand. Returns 0 when the consumer's relay leads to no request
// or the request has no temperature actuator yet.
uint16_t Heizung_VerbindeTemperaturAnforderung(Umgebung* env, int8_t aktor, uint8_t id, uint8_t index) {
  const int anforderung = AnforderungVonAktor(aktor);
  if (anforderung == 0) return 0;
  const HeizungRelaisAnforderungTeilRam* live =
      HeizungRelaisAnforderung_TeilRam(Heizung_GetRelaisFunktion(anforderung)->anforderung);
  if (live == nullptr || live->TemperaturAktorFunktion == 0) return 0;
  const uint16_t f = Tcc_DefiniereAktor(env, 1, 0, id, index, Aktor_GetFunktionOps());
  if (f != 0) Tcc_VerbindeAktoren(env, f, 1, static_cast<uint16_t>(live->TemperaturAktorFunktion), 1);
  return f;
}

int32_t Heizung_IsRelaisFunktionMoeglich(int32_t) { return 1; }

void Heizung_SetRelaisFunktionAktiv(Umgebung* env, int32_t objekt, int32_t aktiv) {
  if (env == nullptr || objekt < 1 || objekt > HEIZUNG_RELAIS_ANZAHL) return;
  const int8_t klasse = static_cast<int8_t>(kKlasse[objekt - 1]);
  const int8_t instanz = static_cast<int8_t>(kInstanz[objekt - 1]);
  // Only the low byte decides, so a value of 256 would count as off.
  if (static_cast<int8_t>(aktiv) != 0) {
    Tcc_BlockObjektNeuMitNummer(env, HEIZUNG_RELAIS_GRUPPE, klasse, static_cast<int8_t>(objekt), instanz);
    return;
  }
  BlockKontext schluessel{};
  schluessel.gruppe = HEIZUNG_RELAIS_GRUPPE;
  schluessel.klasse = static_cast<uint8_t>(klasse);
  schluessel.instanz = static_cast<uint8_t>(instanz);
  schluessel.benutzerNr = 0xFF;
  const uint8_t gefunden = Tcc_FindeBlockObjekt(env, &schluessel);
  // Nothing is deleted when the search finds no object.
  if (gefunden != 0) Tcc_LoescheBlockObjekt(env, HEIZUNG_RELAIS_GRUPPE, static_cast<int8_t>(gefunden));
}

// Handler for a changed enable setting. An unchanged value is ignored, since the create hooks
// begin by resetting the settings of the object.
#define HEIZUNG_AKTIVIERT(name, objekt)                                                        \
  void name(ValueId, const ValueRecord*, int32_t oldValue, int32_t newValue) {                 \
    if (oldValue != newValue) Heizung_SetRelaisFunktionAktiv(Anzeige_GetUmgebung(), objekt, newValue); \
  }
// The object numbers must follow the order of kKlasse and kInstanz: requests 1 and 2, pumps 3 and
// 4, valves 5 and 6.
HEIZUNG_AKTIVIERT(Heizung_RelaisAnforderung1_Aktiviert_Modus_OnChange, 1)
HEIZUNG_AKTIVIERT(Heizung_RelaisAnforderung2_Aktiviert_Modus_OnChange, 2)
HEIZUNG_AKTIVIERT(Heizung_RelaisPumpe1_Aktiviert_Modus_OnChange, 3)
HEIZUNG_AKTIVIERT(Heizung_RelaisPumpe2_Aktiviert_Modus_OnChange, 4)
HEIZUNG_AKTIVIERT(Heizung_RelaisVentil1_Aktiviert_Modus_OnChange, 5)
HEIZUNG_AKTIVIERT(Heizung_RelaisVentil2_Aktiviert_Modus_OnChange, 6)
#undef HEIZUNG_AKTIVIERT
