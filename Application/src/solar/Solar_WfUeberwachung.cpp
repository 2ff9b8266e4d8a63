// Three slot-based solar optional functions that watch the installation:
// excess-heat dissipation (a heat-dump relay and the collectors to circulate
// into a store when a collector runs too hot), flow-rate monitoring (no flow
// while a reference relay runs during loading blocks the watched stores) and
// pressure monitoring (over- and underpressure, optionally blocking loading).
// The loading release, the loading control and the function monitoring read
// their instance data.
#include "Persistents_Blocks.h"
#include "Values_Access.h"
#include "solar/Solar_WfBaustein.h"
#include "solar/Solar_WfTypen.h"

namespace {

using namespace solar;
using namespace solarwf;

// These codes go into the actuator function and the two input bindings below, and so tell apart
// what a relay or an input is used for.
constexpr uint8_t AKTOR_UEBERWAERME = 17;
constexpr uint8_t EINGANG_VOLUMENSTROM = 15;
constexpr uint8_t EINGANG_DRUCK = 16;
constexpr uint8_t EINHEIT_PSI = 0x08;  // bit 3 of the unit selector

// ------------------------------------------------------------- excess heat

struct UeberwaermeRahmen {
  SolarAustausch* austausch;
  uint16_t aktorFunktion;
  uint8_t aktiv;
  // One bit per collector, bits 0 to 2.
  uint8_t maske;
  uint8_t variante;
  int16_t tKolMax;
  // Comes from UeberwaermeVorgaben alone; UeberwaermeLade has no parameter for it.
  int16_t hysterese;
  // How far below tKolMax the first threshold lies when the variant is on.
  int16_t dTVentil;
  uint8_t status;
};

// Has to run before UeberwaermeLade, which overwrites the other values but not the hysteresis. If
// the slot is missing, aktiv stays 0 from the blank frame and the algorithm treats the function as
// deactivated.
void UeberwaermeVorgaben(const Umgebung* env, UeberwaermeRahmen* r) {
  *r = UeberwaermeRahmen{};
  r->variante = 1;
  r->tKolMax = K(env, 1100, 2300);
  r->hysterese = K(env, 50, 90);
  r->dTVentil = K(env, 30, 60);
}

void UeberwaermeErzeugt(Umgebung* env, const BlockKontext* k) {
  const uint8_t* belegt = Solar_WfBelegt(env, SOLAR_WF_UEBERWAERME);
  // Copied out before Solar_InitNeueWf runs, so that nothing the init does to the shared byte
  // enters the default mask below.
  const uint8_t genommen = belegt != nullptr ? *belegt : 0;
  Solar_InitNeueWf(env, k);
  Solar_WfTeilA* p = Parameter(k);
  if (p == nullptr) return;
  const uint16_t f = Aktor_MakeFunktion(env, AKTOR_UEBERWAERME, k->instanz);
  p->Relais1_Funktion = static_cast<int16_t>(f);
  p->Relais1_Nr = static_cast<int8_t>(Aktor_AssignFreeRelais(env, f, 0, 3));
  const uint8_t frei = static_cast<uint8_t>(Alle(env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN]) & ~genommen);
  // The default is the collectors not yet claimed: 0x07 present with 0x01 claimed gives 0x06. If
  // none is free, the mask keeps what the init put there.
  if (frei != 0) p->Ueberwaerme_KollektorMaske = static_cast<int8_t>(frei);
}

void UeberwaermeAktualisiere(Umgebung* env, const BlockKontext* k) {
  Solar_WfTeilA* p = Parameter(k);
  if (p == nullptr) return;
  Halte(env, true, &p->Relais1_Nr, p->Relais1_Funktion);
  uint8_t* belegt = Solar_WfBelegt(env, SOLAR_WF_UEBERWAERME);
  // Claims this function's collectors for the default of the next one created. Bits are added but
  // not withdrawn here, and the 0x07 keeps out bits beyond the three collectors.
  if (belegt != nullptr) *belegt = static_cast<uint8_t>(*belegt | (p->Ueberwaerme_KollektorMaske & 0x07));
  BindeSchalter(env, p);
}

void UeberwaermeLade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  UeberwaermeRahmen* r = static_cast<UeberwaermeRahmen*>(rahmen);
  r->austausch = Solar_GetWfAustausch(env);
  Solar_WfTeilA* p = Parameter(k);
  if (p == nullptr) return;
  r->aktorFunktion = static_cast<uint16_t>(p->Relais1_Funktion);
  r->aktiv = IstAktiviert(env, p) ? 1 : 0;
  r->maske = static_cast<uint8_t>(p->Ueberwaerme_KollektorMaske & 0x07);
  // Replaces the default of 1, so with a slot present the stored option alone decides the variant.
  r->variante = (p->Optionen & Solar_Wf_Ueberwaerme_Variante_Bit) != 0 ? 1 : 0;
  r->tKolMax = Fahrenheit(env) ? p->Ueberwaerme_TKolMax_F : p->Ueberwaerme_TKolMax_C;
  r->dTVentil = Fahrenheit(env) ? static_cast<int16_t>(p->Ueberwaerme_dTKolMaxVentil_R)
                                : static_cast<int16_t>(p->Ueberwaerme_dTKolMaxVentil_K);
}

// A defined, activated store with a sensor fault, over its safety limit or
// 10 K over its maximum stops the dissipation.
bool SpeicherSperrt(const SolarSpeicher* sp) {
  // Missing store data does not block the dissipation.
  if (sp == nullptr) return false;
  const uint8_t betrachtet = static_cast<uint8_t>(sp->definiert & ~sp->nichtAktiviert);
  // One such store stops the dissipation for all collectors. With definiert 0x07 and
  // nichtAktiviert 0x04, stores 0x03 are looked at: an ueberTmax10 of 0x04 is ignored, one of 0x02
  // blocks.
  return (betrachtet & (sp->sensorFehler | sp->ueberSicherheit | sp->ueberTmax10) & 0x1F) != 0;
}

// Keeps one bit per collector and threshold in d. These must survive from pass to pass, because
// inside the hysteresis the earlier decision still counts.
void UeberwaermeAlgorithmus(Umgebung* env, const BlockKontext*, UeberwaermeRahmen* r, SolarUeberwaermeDaten* d) {
  // Wiping the data also drops the hysteresis bits, so a later activation starts afresh. The relay
  // is set to 0 here because the normal write at the end is not reached.
  if (r->aktiv == 0) {
    *d = SolarUeberwaermeDaten{};
    Tcc_SetEingangsWertByAktorFunktion(env, r->aktorFunktion, 1, 0);
    r->status = SCHALT_STATUS_DEAKTIVIERT;
    return;
  }
  const SolarAustausch* x = r->austausch;
  const SolarKollektoren* kol = x != nullptr ? x->kollektoren : nullptr;
  const int16_t schwelle2 = r->tKolMax;
  // With the variant, the relay threshold lies below the valve threshold: a tKolMax of 1100 and a
  // dTVentil of 30 give 1070 for the relay and 1100 for the valve. Without it both are 1100.
  const int16_t schwelle1 = r->variante != 0 ? static_cast<int16_t>(r->tKolMax - r->dTVentil) : r->tKolMax;
  for (int c = 0; c < 3; ++c) {
    // Stays 0 when the collector is outside the mask or collector data is missing, since Lese is
    // then not called. The check below relies on 0 not being GUELTIG.
    uint8_t status = 0;
    const int16_t t = kol != nullptr && Bit(r->maske, c) ? Lese(env, kol->sensorFunktion[c], &status) : 0;
    if (status != GUELTIG) {
      // No reading, no dissipation for this collector.
      Setze(d->ueber1, c, false);
      Setze(d->ueber2, c, false);
      continue;
    }
    // Updated even while a store or a collector lock prevents dissipation, as those conditions are
    // applied after the loop. Once they end, the current bits take effect in the same pass.
    Ueber(d->ueber1, c, t, schwelle1, r->hysterese);
    Ueber(d->ueber2, c, t, schwelle2, r->hysterese);
  }
  // Both outputs start from 0 on each pass, so a blocking store turns off relay and valve
  // together.
  uint8_t abfuhr = 0;
  d->ventil = 0;
  if (!SpeicherSperrt(x != nullptr ? x->speicher : nullptr)) {
    // Locked collectors drop out first: mask 0x07 with 0x02 locked leaves 0x05, and with ueber1 at
    // 0x06 only collector bit 0x04 calls for dissipation.
    const uint8_t frei = static_cast<uint8_t>(r->maske & ~(kol != nullptr ? kol->gesperrt : 0));
    abfuhr = static_cast<uint8_t>(frei & d->ueber1);
    if (r->variante != 0) d->ventil = static_cast<uint8_t>(frei & d->ueber2);
  }
  // There is one relay for the whole function, so a single collector over its threshold is enough
  // to switch it on.
  Tcc_SetEingangsWertByAktorFunktion(env, r->aktorFunktion, 1, abfuhr != 0 ? 100 : 0);
  r->status = abfuhr != 0 ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
}

int32_t UeberwaermeSpeichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  const UeberwaermeRahmen* r = static_cast<const UeberwaermeRahmen*>(rahmen);
  Solar_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  // The display status separates only deactivated from everything else; on and off are in Status.
  live->Status_Anzeige = static_cast<int8_t>(r->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
  return 0;
}

// --------------------------------------------------- flow-rate monitoring

struct VolumenstromRahmen {
  SolarAustausch* austausch;
  uint16_t eingang;
  uint8_t aktiv;
  uint8_t bezugsRelais;
  uint8_t beobachtet;  // stores watched
  uint8_t gemeldet;    // stores reported
  // Compared directly with the timer, so both must be in the unit that Zaehle produces from the
  // cycle time.
  uint16_t zeit;
  uint8_t ruecksetzen;
  uint8_t status;
};

void VolumenstromVorgaben(const Umgebung*, VolumenstromRahmen* r) {
  *r = VolumenstromRahmen{};
  // Applies only if the load step finds no slot, since VolumenstromLade otherwise puts in the
  // stored time.
  r->zeit = 30;
}

void VolumenstromErzeugt(Umgebung* env, const BlockKontext* k) { Solar_InitNeueWf(env, k); }

void VolumenstromAktualisiere(Umgebung* env, const BlockKontext* k) {
  Solar_WfTeilA* p = Parameter(k);
  Solar_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  // The function returned by the bind is kept in the live part, where VolumenstromLade picks it up
  // as the input to read.
  live->Volumenstromueberwachung_Sensor1_Funktion =
      Sensor_BindEingang(env, 1, reinterpret_cast<uint8_t*>(&p->Volumenstromueberwachung_Sensor1_Nr),
                         SENSOR_FAEHIGKEIT_VOLUMENSTROM, EINGANG_VOLUMENSTROM, k->benutzerNr);
  BindeSchalter(env, p);
}

void VolumenstromLade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  VolumenstromRahmen* r = static_cast<VolumenstromRahmen*>(rahmen);
  r->austausch = Solar_GetWfAustausch(env);
  Solar_WfTeilA* p = Parameter(k);
  Solar_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  r->eingang = live->Volumenstromueberwachung_Sensor1_Funktion;
  r->aktiv = IstAktiviert(env, p) ? 1 : 0;
  r->bezugsRelais = static_cast<uint8_t>(p->Bezugsrelais1_Nr);
  const uint8_t maske = static_cast<uint8_t>(p->Volumenstromueberwachung_SpeicherMaske);
  // Without a reference relay there is nothing to compare the flow with, so no store is watched
  // and no block is reported.
  if (r->bezugsRelais == 0) {
    r->beobachtet = r->gemeldet = 0;
  } else {
    // An empty mask means every store, not none.
    r->beobachtet = maske == 0 ? 0xFF : maske;
    r->gemeldet = 0xFF;
  }
  r->zeit = static_cast<uint16_t>(p->Volumenstromueberwachung_Ueberwachungszeit);
  // The reset is a request: taken once and cleared at once. The function
  // monitoring's reset of its flow-rate message resets every monitor too.
  r->ruecksetzen = (live->Status_Bits & Solar_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit) != 0 ||
                           Values_GetById(ValueId_Solar_Funktionskontrolle_Volumenstromueberwachung_Basis_Ruecksetzen) != 0
                       ? 1
                       : 0;
  live->Status_Bits = static_cast<uint8_t>(live->Status_Bits & ~Solar_Wf_Volumenstromueberwachung_Status_Ruecksetzen_Bit);
}

// Timer, block and the stores of the last pass live in d. The block is latched: flow coming back
// restarts the timer but leaves the block in place until a reset or a deactivation.
void VolumenstromAlgorithmus(Umgebung* env, const BlockKontext*, VolumenstromRahmen* r, SolarVolumenstromDaten* d) {
  // Deactivating clears the latched block and the timer as well, so it also acts as a reset.
  if (r->aktiv == 0) {
    *d = SolarVolumenstromDaten{};
    r->status = SCHALT_STATUS_DEAKTIVIERT;
    return;
  }
  const bool relais = r->bezugsRelais != 0 && Tcc_IstRelaisAktiv(env, static_cast<int8_t>(r->bezugsRelais)) != 0;
  uint8_t status = 0;
  const int16_t fluss = Lese(env, r->eingang, &status);
  const SolarAustausch* x = r->austausch;
  // Missing loading control data counts as no store loading, which keeps the timer at 0.
  const uint8_t geladen = x != nullptr && x->ladesteuerung != nullptr ? x->ladesteuerung->summe[SOLAR_LS_L1] : 0;
  const uint8_t m = static_cast<uint8_t>(r->beobachtet & geladen);
  // Requires a watched store that was already loading in the previous pass, so the first pass of a
  // loading is not held against the flow. With 0x02 now and 0x01 before the result is 0 and the
  // timer restarts.
  const uint8_t weiter = static_cast<uint8_t>(m & d->geladenVorher);
  // Tested first, so a reset wins over a missing flow in the same pass.
  if (r->ruecksetzen != 0) {
    d->timer = 0;
    d->gesperrt = 0;
  } else if (weiter != 0 && relais && fluss == 0) {
    // Counting and blocking exclude each other within a pass: the pass that brings the timer up to
    // the limit does not block yet, the next one without flow does. It blocks the whole of m,
    // including a store that has just joined the loading.
    if (d->timer < r->zeit) Zaehle(d->timer, env->zykluszeit);
    else d->gesperrt = static_cast<uint8_t>(d->gesperrt | m);
  } else {
    // The flow has to be missing without a break: one pass with flow, with the relay off or
    // without a continuing store starts the time again.
    d->timer = 0;
  }
  // Stored in each active pass, also after a reset, because the next pass compares against it.
  d->geladenVorher = m;
  // Only the reported part is filtered. Taking away the reference relay empties gemeldet while
  // gesperrt stays latched.
  d->gemeldet = static_cast<uint8_t>(d->gesperrt & r->gemeldet);
  // A block takes precedence over the relay state, so the status stays at 8 even while the
  // reference relay is off.
  r->status = d->gesperrt != 0 ? 8 : relais ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
}

int32_t VolumenstromSpeichere(Umgebung*, const BlockKontext* k, void* rahmen, void* daten) {
  const VolumenstromRahmen* r = static_cast<const VolumenstromRahmen*>(rahmen);
  const SolarVolumenstromDaten* d = static_cast<const SolarVolumenstromDaten*>(daten);
  Solar_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  // Shows the reported stores, not the full block, and 0 when there is no instance data.
  live->Volumenstromueberwachung_Status_Gesperrt = static_cast<int8_t>(d != nullptr ? d->gemeldet : 0);
  live->Status_Anzeige = static_cast<int8_t>(r->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
  return 0;
}

// ---------------------------------------------------- pressure monitoring

struct DruckPruefung {
  uint8_t aktiv;
  // Decides whether the check also blocks stores or only sets its bit.
  uint8_t abschaltung;
  // The order of the two thresholds gives the direction: for overpressure ein lies above aus (550
  // and 500 by default), for underpressure below it (70 and 100). The same hysteresis call handles
  // both.
  int16_t ein;
  int16_t aus;
  uint8_t ruecksetzen;
};

struct DruckRahmen {
  uint16_t eingang;
  uint8_t aktiv;
  // Stores to be blocked by a shut-off. DruckLade does not set it, so the value from DruckVorgaben
  // holds.
  uint8_t speicher;
  DruckPruefung ueber;
  DruckPruefung minder;
  uint8_t folgen;
  uint8_t status;
};

void DruckVorgaben(const Umgebung*, DruckRahmen* r) {
  *r = DruckRahmen{};
  r->speicher = 0xFF;
  r->folgen = 1;
  // The initialisers follow the field order aktiv, abschaltung, ein, aus, ruecksetzen; reordering
  // DruckPruefung would shift them silently. Both checks start disabled.
  r->ueber = {0, 0, 550, 500, 0};
  r->minder = {0, 0, 70, 100, 0};
}

void DruckErzeugt(Umgebung* env, const BlockKontext* k) { Solar_InitNeueWf(env, k); }

void DruckAktualisiere(Umgebung* env, const BlockKontext* k) {
  Solar_WfTeilA* p = Parameter(k);
  Solar_WfTeilRam* live = Live(k);
  if (p == nullptr || live == nullptr) return;
  live->Druckueberwachung_Sensor1_Funktion =
      Sensor_BindEingang(env, 1, reinterpret_cast<uint8_t*>(&p->Druckueberwachung_Sensor1_Nr), SENSOR_FAEHIGKEIT_DRUCK,
                         EINGANG_DRUCK, k->benutzerNr);
  BindeSchalter(env, p);
}

void DruckLade(Umgebung* env, const BlockKontext* k, void* rahmen) {
  DruckRahmen* r = static_cast<DruckRahmen*>(rahmen);
  Solar_WfTeilA* p = Parameter(k);
  Solar_WfTeilRam* live = Live(k);
  // Leaves the defaults in place, and with aktiv at 0 the algorithm then ends as deactivated.
  if (p == nullptr || live == nullptr) return;
  r->eingang = live->Druckueberwachung_Sensor1_Funktion;
  r->aktiv = IstAktiviert(env, p) ? 1 : 0;
  // The thresholds in the pressure unit the readings come in.
  const bool psi = (Persistents_GetUnitSelector() & EINHEIT_PSI) != 0;
  const uint8_t u = p->Druckueberwachung_Ueberdruck_Optionen;
  r->ueber.aktiv = (u & Solar_Wf_Druckueberwachung_Ueberdruck_Aktiviert_Bit) != 0 ? 1 : 0;
  r->ueber.abschaltung = (u & Solar_Wf_Druckueberwachung_Ueberdruck_OAbschaltung_Bit) != 0 ? 1 : 0;
  // Each unit has its own stored thresholds, so nothing is converted. Picking the wrong pair would
  // compare the reading with numbers on a different scale.
  r->ueber.ein = psi ? p->Druckueberwachung_Ueberdruck_pEin_Psi : p->Druckueberwachung_Ueberdruck_pEin_Bar;
  r->ueber.aus = psi ? p->Druckueberwachung_Ueberdruck_pAus_Psi : p->Druckueberwachung_Ueberdruck_pAus_Bar;
  // Each check has its own reset value. It is only read here, so the check stays cleared for as
  // long as the value is set.
  r->ueber.ruecksetzen = Values_GetById(ValueId_Solar_Funktionskontrolle_Ueberdruck_Basis_Ruecksetzen) != 0 ? 1 : 0;
  const uint8_t m = p->Druckueberwachung_Minderdruck_Optionen;
  r->minder.aktiv = (m & Solar_Wf_Druckueberwachung_Minderdruck_Aktiviert_Bit) != 0 ? 1 : 0;
  r->minder.abschaltung = (m & Solar_Wf_Druckueberwachung_Minderdruck_OAbschaltung_Bit) != 0 ? 1 : 0;
  r->minder.ein = psi ? p->Druckueberwachung_Minderdruck_pEin_Psi : p->Druckueberwachung_Minderdruck_pEin_Bar;
  r->minder.aus = psi ? p->Druckueberwachung_Minderdruck_pAus_Psi : p->Druckueberwachung_Minderdruck_pAus_Bar;
  r->minder.ruecksetzen = Values_GetById(ValueId_Solar_Funktionskontrolle_Minderdruck_Basis_Ruecksetzen) != 0 ? 1 : 0;
}

// One check: its bit by the hysteresis while enabled with a valid reading,
// cleared otherwise; its block mask follows the bit with the shut-off option.
void Pruefe(const DruckPruefung& pr, bool gueltig, int16_t druck, uint8_t speicher, uint8_t& bit, uint8_t& maske) {
  // A lost reading or a reset clears the bit at once, and with it the block mask below; neither
  // waits for the hysteresis.
  if (pr.aktiv == 0 || !gueltig || pr.ruecksetzen != 0) {
    bit = 0;
  } else {
    // When the hysteresis reports neither on nor off, the bit keeps its earlier value, which is
    // why it is passed by reference from the instance data. With 550 and 500, a pressure of 520
    // lies in between: an overpressure found at 560 stays set, and one not yet found stays clear.
    const int h = Regelung_Hysterese(druck, pr.ein, pr.aus);
    if (h == REGELUNG_HYSTERESE_EIN) bit = 1;
    if (h == REGELUNG_HYSTERESE_AUS) bit = 0;
  }
  // Without the shut-off option the bit is still set and can be reported, but the mask stays 0 and
  // no store is blocked.
  maske = bit != 0 && pr.abschaltung != 0 ? speicher : 0;
}

void DruckAlgorithmus(Umgebung* env, const BlockKontext*, DruckRahmen* r, SolarDruckDaten* d) {
  // Clears both bits and masks, so deactivating lifts a block straight away.
  if (r->aktiv == 0) {
    *d = SolarDruckDaten{};
    r->status = SCHALT_STATUS_DEAKTIVIERT;
    return;
  }
  uint8_t status = 0;
  const int16_t druck = Lese(env, r->eingang, &status);
  const bool gueltig = status == GUELTIG;
  // The two checks run independently on one reading, each with its own bit and mask, so the same
  // pressure is judged by both.
  Pruefe(r->ueber, gueltig, druck, r->speicher, d->ueberdruck, d->ueberdruckMaske);
  Pruefe(r->minder, gueltig, druck, r->speicher, d->minderdruck, d->minderdruckMaske);
  // Rebuilt on each active pass from both masks, so a block ends by itself once neither check asks
  // for it, unlike the latched block of the flow monitoring.
  d->gesperrt = static_cast<uint8_t>(d->ueberdruckMaske | d->minderdruckMaske);
  // Tells only whether the reading is valid; an over- or underpressure shows in the instance data,
  // not here.
  r->status = gueltig ? SCHALT_STATUS_EIN : 8;
}

int32_t DruckSpeichere(Umgebung*, const BlockKontext* k, void* rahmen, void*) {
  const DruckRahmen* r = static_cast<const DruckRahmen*>(rahmen);
  Solar_WfTeilRam* live = Live(k);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  live->Status_Anzeige = static_cast<int8_t>(r->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
  return 0;
}

// Signature and priority are handed to the class tables as functions. Of the three types here,
// flow and pressure have negative priorities (-17 and -16), while excess heat has 0.
uint32_t UeberwaermeSignatur() { return SOLAR_SIGNATUR_UEBERWAERME; }
int8_t UeberwaermePrioritaet() { return 0; }
uint32_t VolumenstromSignatur() { return SOLAR_SIGNATUR_VOLUMENSTROM; }
int8_t VolumenstromPrioritaet() { return -17; }
uint32_t DruckSignatur() { return SOLAR_SIGNATUR_DRUCK; }
int8_t DruckPrioritaet() { return -16; }

}  // namespace

// The frame type in the template must match the casts in UeberwaermeLade and UeberwaermeSpeichere,
// which receive the frame as a void pointer.
const BlockKlassenBeschreibung Solar_WfUeberwaerme_Klasse = {
    UeberwaermeSignatur, UeberwaermePrioritaet, nullptr,
    Verarbeite<UeberwaermeRahmen, SolarUeberwaermeDaten, UeberwaermeVorgaben, UeberwaermeAlgorithmus>, nullptr,
    nullptr};
// The entries are positional: permission to create, create, delete, update, instance data, load,
// store. Several take the same arguments, so a swapped pair could still compile.
const BlockKlassenBenutzerFunktionen Solar_WfUeberwaerme_Benutzer = {
    Solar_WfErzeugenErlaubt, UeberwaermeErzeugt, Solar_DeleteWfShared, UeberwaermeAktualisiere,
    Solar_GetWfInstanzDaten, UeberwaermeLade,       UeberwaermeSpeichere};

const BlockKlassenBeschreibung Solar_WfVolumenstromueberwachung_Klasse = {
    VolumenstromSignatur, VolumenstromPrioritaet, nullptr,
    Verarbeite<VolumenstromRahmen, SolarVolumenstromDaten, VolumenstromVorgaben, VolumenstromAlgorithmus>, nullptr,
    nullptr};
// The data type given to Verarbeite above is also what VolumenstromSpeichere casts its data
// pointer to; change them together.
const BlockKlassenBenutzerFunktionen Solar_WfVolumenstromueberwachung_Benutzer = {
    Solar_WfErzeugenErlaubt, VolumenstromErzeugt,  Solar_DeleteWfShared, VolumenstromAktualisiere,
    Solar_GetWfInstanzDaten, VolumenstromLade,     VolumenstromSpeichere};

const BlockKlassenBeschreibung Solar_WfDruckueberwachung_Klasse = {
    DruckSignatur, DruckPrioritaet, nullptr, Verarbeite<DruckRahmen, SolarDruckDaten, DruckVorgaben, DruckAlgorithmus>,
    nullptr, nullptr};
// Creation and deletion use just the shared slot functions, since this type claims neither a relay
// nor a store mask.
const BlockKlassenBenutzerFunktionen Solar_WfDruckueberwachung_Benutzer = {
    Solar_WfErzeugenErlaubt, DruckErzeugt,  Solar_DeleteWfShared, DruckAktualisiere,
    Solar_GetWfInstanzDaten, DruckLade,     DruckSpeichere};
