// The solar optional functions bound to collectors: the tube collector
// (type 1, Roehrenkollektor), the bypass (type 2) and the irradiation bypass
// (type 3, KtBypass), and frost protection (type 5, Frostschutz). Each type
// keeps its settings in a per-instance record and its state in one record
// shared by its instances, which the loading release, the loading control and
// the output stage read through the exchange record.
#include "Persistents_Settings.h"
#include "TccNumerik.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using namespace solar;

// Store places 6 to 8 do not exist: they count as blocked.
constexpr uint8_t kOhneSpeicher = 0xE0;

// The count is held to 0..5 before the shift, since a mask covers at most five places. A count of
// 3 gives (1 << 3) - 1 = 7, a count of 0 gives an empty mask and a count of 7 gives 31, the same
// as 5.
uint8_t Alle(int anzahl) { return static_cast<uint8_t>((1u << (anzahl < 0 ? 0 : anzahl > 5 ? 5 : anzahl)) - 1u); }
// Can yield up to five bits; the load steps of the four types later keep only the low three, one
// for each collector index they loop over.
uint8_t AlleKollektoren(const Umgebung* env) { return Alle(env->anwendungsBytes[SOLAR_UB_KOLLEKTOREN]); }

// With no occupancy byte for the type the result is 0, so a new instance may claim every collector
// that is present.
uint8_t Belegt(const Umgebung* env, int typ) {
  const uint8_t* b = Solar_WfBelegt(env, typ);
  return b != nullptr ? *b : 0;
}
// Only adds bits. The update steps report their collectors here, and the create steps of the tube
// collector, the bypass and the frost protection read them to claim what is left.
void Belege(const Umgebung* env, int typ, uint8_t maske) {
  if (uint8_t* b = Solar_WfBelegt(env, typ)) *b = static_cast<uint8_t>(*b | maske);
}

// The cast relies on the parameter record beginning with the layout of AktiviertRecord. Moving
// other fields to the front of a parameter record would break the switch binding and IstAktiv
// alike.
template <typename T>
AktiviertRecord* Aktiviert(T* a) {
  return reinterpret_cast<AktiviertRecord*>(a);
}
// A missing parameter record counts as not active, so callers need no null check of their own.
template <typename T>
bool IstAktiv(const Umgebung* env, const T* a) {
  return a != nullptr &&
         Regelung_GetAktiviertStatus(env, 1, reinterpret_cast<const AktiviertRecord*>(a)) == SCHALT_STATUS_EIN;
}

// A parameter record back to its defaults and its live record cleared.
template <typename A, typename R>
void Ruecksetzen(A* a, R* live) {
  if (a != nullptr) Persistents_ResetRange(a, sizeof *a, 0);
  if (live != nullptr) *live = R{};
}

// The value is cut to its low byte, which lets callers pass the int results of mask arithmetic:
// with 7 for the present collectors and 1 for the taken ones, 7 & ~1 stores 6.
void SetzeByte(int8_t* feld, int wert) {
  Persistents_SetByte(reinterpret_cast<uint8_t*>(feld), static_cast<uint8_t>(wert));
}
void SetzeWort(int16_t* feld, int wert) {
  Persistents_SetWord(reinterpret_cast<uint16_t*>(feld), static_cast<uint16_t>(wert));
}

// Without the exchange record or its collector part the result is 0 with status 0. The index is
// not checked, so c must be a valid collector index.
int16_t Kollektortemperatur(Umgebung* env, const SolarAustausch* x, int c, uint8_t* status) {
  *status = 0;
  return x != nullptr && x->kollektoren != nullptr ? Lese(env, x->kollektoren->sensorFunktion[c], status) : 0;
}
int16_t Speichertemperatur(Umgebung* env, const SolarAustausch* x, int s, uint8_t* status) {
  *status = 0;
  return x != nullptr && x->speicher != nullptr ? Lese(env, x->speicher->sensorFunktion[s], status) : 0;
}
// A set bit marks a store the collector may not use. With no loading release the answer is 0xFF,
// so every store counts as blocked and neither the tube collector nor the frost protection picks
// one.
uint8_t M0(const SolarAustausch* x, int c) {
  return x != nullptr && x->ladefreigabe != nullptr ? x->ladefreigabe->kollektor[c].m0 : 0xFF;
}

// The live block of the slot of the context's object.
Solar_WfTeilRam* Slot(const BlockKontext* k) { return Solar_WfLive(k->objekt); }
// An object without a live slot is skipped silently; the type's own live record is written
// separately by its store step.
void SetzeStatus(const BlockKontext* k, int status) {
  if (Solar_WfTeilRam* slot = Slot(k)) slot->Status = static_cast<int8_t>(status);
}

// ------------------------------------------------ type 1: Roehrenkollektor

struct RkRahmen {
  // The frame carries one pass of one instance: the load step fills the settings, the algorithm
  // adds the results, and the store step writes those to the live records. Nothing in it survives
  // the pass; what must last lives in SolarRoehrenkollektorDaten.
  SolarAustausch* austausch;
  uint8_t aktiv;
  uint8_t kollektorMaske;
  uint8_t oSpMaxAus;
  int16_t tBeginn;
  int16_t tEnde;
  // The three durations are compared with a timer that rises by one in each pass, so they count
  // passes.
  uint16_t pausezeit;
  uint16_t pumpenverzoegerung;
  uint16_t laufzeit;
  // Results of the pass.
  uint8_t status;
  uint8_t fortschrittPhase;
  uint16_t gesamt;
  uint16_t timer;
};

Solar_WfRoehrenkollektorTeilA* RkParameter(int k) {
  return Solar_WfRoehrenkollektor_TeilA(Solar_GetWfTypeParams(k).roehrenkollektor);
}
Solar_WfRoehrenkollektorTeilRam* RkLive(int k) {
  return Solar_WfRoehrenkollektor_TeilRam(Solar_GetWfTypeParams(k).roehrenkollektor);
}

// The reset comes before the collector mask is written, otherwise it would wipe the mask again.
// The new instance gets the collectors that no other instance of the type has reported.
void RkErzeugt(Umgebung* env, const BlockKontext* k) {
  Solar_InitNeueWf(env, k);
  Solar_WfRoehrenkollektorTeilA* a = RkParameter(k->instanz);
  Ruecksetzen(a, RkLive(k->instanz));
  if (a != nullptr) SetzeByte(&a->KollektorMaske, AlleKollektoren(env) & ~Belegt(env, SOLAR_WF_ROEHRENKOLLEKTOR));
}

void RkGeloescht(Umgebung* env, const BlockKontext* k) {
  Solar_DeleteWfShared(env, k);
  Ruecksetzen(RkParameter(k->instanz), RkLive(k->instanz));
}

// Reporting the mask here keeps a later created instance from claiming the same collectors by
// default.
void RkAktualisieren(Umgebung* env, const BlockKontext* k) {
  Solar_WfRoehrenkollektorTeilA* a = RkParameter(k->instanz);
  if (a == nullptr) return;
  Belege(env, SOLAR_WF_ROEHRENKOLLEKTOR, static_cast<uint8_t>(a->KollektorMaske));
  Regelung_BindAktiviertSchalter(env, 1, Aktiviert(a));
}

// Every instance gets the same record; the parts that belong to one instance are arrays indexed by
// instance.
void* RkDaten(Umgebung* env, const BlockKontext*) {
  return Tcc_HatBenutzerDaten(env) ? Solar_GetRoehrenkollektorRecord() : nullptr;
}

// If the parameter record is missing, the frame keeps its zeros: the instance is then not active
// and covers no collector.
void RkLadeParameter(Umgebung* env, const BlockKontext* k, void* frame) {
  RkRahmen* r = static_cast<RkRahmen*>(frame);
  const Solar_WfRoehrenkollektorTeilA* a = RkParameter(k->instanz);
  r->austausch = Solar_GetWfAustausch(env);
  if (a == nullptr) return;
  r->aktiv = IstAktiv(env, a) ? 1 : 0;
  r->kollektorMaske = static_cast<uint8_t>(a->KollektorMaske & 0x07);
  r->oSpMaxAus = (a->Optionen & Solar_WfRoehrenkollektor_OSpMaxAus_Bit) != 0 ? 1 : 0;
  r->tBeginn = a->tBeginn;
  r->tEnde = a->tEnde;
  // The setting is scaled by 60 to match the timer, so a setting of 5 becomes 300.
  r->pausezeit = static_cast<uint16_t>(a->Pausezeit * 60);
  // With the option off the delay is 0, which makes the algorithm go from the pause straight to
  // the run.
  r->pumpenverzoegerung = Values_GetById(ValueId_Solar_OPumpenverzoegerung) != 0
                              ? static_cast<uint16_t>(Values_GetById(ValueId_Solar_Pumpenverzoegerung))
                              : 0;
  r->laufzeit = static_cast<uint16_t>(a->Laufzeit);
}

// Works out which collectors of the instance may run and steps one common phase for them. The
// index i selects the instance's phase, timer and permission mask, while window, reasons and
// coverage are kept per collector in the shared record.
void RkAlgorithmus(Umgebung* env, RkRahmen* r, SolarRoehrenkollektorDaten* d, int i) {
  const SolarAustausch* x = r->austausch;
  const uint8_t maske = r->kollektorMaske;
  // 1. The daily window, without wrap over midnight.
  const int32_t t = static_cast<int32_t>(env->systemzeit);
  // The start belongs to the window and the end does not: with 480 and 1200, time 480 is inside
  // and 1200 is outside. If the start is not before the end, the window stays empty.
  if (r->tBeginn <= t && t < r->tEnde)
    d->imFenster = static_cast<uint8_t>(d->imFenster | maske);
  else
    d->imFenster = static_cast<uint8_t>(d->imFenster & ~maske);
  // 2. Collectors busy otherwise: loading, cooling, frost protection.
  uint8_t belegt = 0;
  // Each part of the exchange record may be absent and then blocks nothing. Frost protection
  // counts only where it circulates and still covers the collector, so a collector that is merely
  // guarded stays available.
  if (x != nullptr) {
    if (x->ladesteuerung != nullptr) belegt |= x->ladesteuerung->kollektorenMitSpeicher;
    if (x->kuehlung != nullptr) belegt |= x->kuehlung->kollektoren;
    if (x->frostschutz != nullptr)
      belegt |= static_cast<uint8_t>(x->frostschutz->umwaelzend & x->frostschutz->kollektoren);
  }
  // The fallbacks differ on purpose of the tests below: a missing loading release sets every bit
  // and gives reason 254, while a missing store record means no store is full.
  const uint8_t ohneSpeicher = x != nullptr && x->ladefreigabe != nullptr ? x->ladefreigabe->ohneSpeicherM0 : 0xFF;
  const uint8_t voll = x != nullptr && x->speicher != nullptr ? x->speicher->ueberTmax : 0;
  // 3. The reason of each collector; the allowed ones have reason 0.
  uint8_t erlaubt = 0;
  for (int c = 0; c < 3; ++c) {
    uint8_t grund = 0;
    // The order of the tests is the rank of the reasons, as only the first match is kept. A
    // deactivated instance, for example, reports 255 even if the collector is also busy or outside
    // its window.
    if (!Bit(maske, c)) {
      // A collector of another instance keeps the reason that instance gave.
      if (Bit(d->kollektoren, c)) continue;
      grund = 251;
    } else if (r->aktiv == 0) {
      grund = 255;
    } else if (Bit(ohneSpeicher, c)) {
      grund = 254;
    } else if (Bit(belegt, c)) {
      grund = 253;
    } else if (!Bit(d->imFenster, c)) {
      // The test finds whether any of the five real stores is still open. With M0 = 0x1C and full
      // stores 0x03, 0x1C | 0xE0 | 0x03 is 0xFF and the collector is refused; without the option
      // the full stores drop out, 0xFC remains and it may run.
      grund = 252;
    } else if (static_cast<uint8_t>(M0(x, c) | kOhneSpeicher | (r->oSpMaxAus != 0 ? voll : 0)) == 0xFF) {
      grund = 251;  // no store is free for the collector
    }
    d->grund[c] = grund;
    if (grund == 0) Setze(erlaubt, c, true);
  }
  // Added only after the loop, so the check above sees the coverage of the instances that ran
  // earlier. If such an instance is still to come, the reason 251 written here is replaced when it
  // runs.
  d->kollektoren = static_cast<uint8_t>(d->kollektoren | maske);
  d->erlaubt[i] = erlaubt;
  // 4. Pause, pump delay, run.
  uint8_t& phase = d->phase[i];
  uint16_t& timer = d->timer[i];
  uint8_t neu = phase;
  if (erlaubt == 0)
    neu = 0;
  else if (phase == 0)
    neu = 1;
  else if (phase == 1 && timer >= r->pausezeit)
    neu = r->pumpenverzoegerung != 0 ? 2 : 3;
  else if (phase == 2 && timer >= r->pumpenverzoegerung)
    neu = 3;
  else if (phase == 3 && timer >= r->laufzeit)
    neu = 1;
  // The timer restarts on each change and is counted up in the same pass. A pause of 300 thus
  // reads 1 in its first pass and 300 in its 300th, and the next pass leaves it; a length of 0
  // still takes one pass.
  if (neu != phase) {
    phase = neu;
    timer = 0;
  }
  // Stops at 0xFFFF instead of wrapping to 0, so a limit once reached stays reached.
  if (phase != 0 && timer < 0xFFFF) ++timer;
  // 5. and 6. Progress and status.
  r->timer = timer;
  // Comes after the phase step on purpose: the deactivated instance has no permitted collector, so
  // its phase and timer are already back at 0 when this returns.
  if (r->aktiv == 0) {
    r->fortschrittPhase = 1;
    r->gesamt = 0;
    r->status = SCHALT_STATUS_DEAKTIVIERT;
    return;
  }
  // Progress 1 is reserved for the deactivated state above, so the phases 0 to 3 map to 2 to 5.
  static constexpr uint8_t kFortschritt[4] = {2, 3, 4, 5};
  r->fortschrittPhase = kFortschritt[phase & 3];
  // The total belongs to the current phase, so countdown and percentage start anew with each
  // phase. Idle has none.
  r->gesamt = phase == 1 ? r->pausezeit : phase == 2 ? r->pumpenverzoegerung : phase == 3 ? r->laufzeit : 0;
  r->status = phase == 0 ? SCHALT_STATUS_AUS : SCHALT_STATUS_EIN;
}

int32_t RkVerarbeite(Umgebung* env, const BlockKontext* k) {
  RkRahmen r{};
  Tcc_LadeParameter(env, k, &r);
  SolarRoehrenkollektorDaten* d = static_cast<SolarRoehrenkollektorDaten*>(Tcc_GetInstanzDaten(env, k));
  // The shared arrays have a place for instances 1 to 3 only. Any other number skips the
  // algorithm, and the store step then writes the zero results of the frame.
  if (d != nullptr && k->instanz >= 1 && k->instanz <= 3) RkAlgorithmus(env, &r, d, k->instanz - 1);
  return Tcc_SpeichereErgebnisse(env, k, &r, d);
}

int32_t RkSpeichereErgebnisse(Umgebung*, const BlockKontext* k, void* frame, void*) {
  const RkRahmen* r = static_cast<const RkRahmen*>(frame);
  SetzeStatus(k, r->status);
  Solar_WfRoehrenkollektorTeilRam* live = RkLive(k->instanz);
  if (live == nullptr) return 0;
  live->Status = static_cast<int8_t>(r->status);
  live->Status_ProgressPhase = static_cast<int8_t>(r->fortschrittPhase);
  // The comparison keeps the unsigned difference from wrapping once the timer has passed the
  // total. With 300 in total and a timer of 120 the countdown is 180.
  live->Status_ProgressCountdown = static_cast<uint16_t>(r->gesamt > r->timer ? r->gesamt - r->timer : 0);
  // A total of 0, as in idle, gives 0 directly, so no percentage of zero is asked for.
  live->Status_Progress = static_cast<int8_t>(r->gesamt > 0 ? Tcc_BerechneProzent(r->timer, r->gesamt) : 0);
  return 0;
}

// Class reset: the instances that run in this pass cover their collectors
// and state who may run again.
void RkKlassenBeginn(Umgebung* env, const BlockKontext*) {
  if (!Tcc_HatBenutzerDaten(env)) return;
  SolarRoehrenkollektorDaten* d = Solar_GetRoehrenkollektorRecord();
  // Phase, timer and window bits are left alone because the cycle runs on across passes. Coverage
  // and permissions must be rebuilt each time, or a removed instance would go on claiming its
  // collectors.
  d->kollektoren = 0;
  for (uint8_t& e : d->erlaubt) e = 0;
}

// Class instance data: the running masks from the instances' phases.
void* RkKlassenEnde(Umgebung* env, const BlockKontext*) {
  // Must run after the instances, since it combines their phases with the permissions of this
  // pass. An instance that did not run has permission 0 and adds nothing, even if its phase is
  // still stored.
  if (!Tcc_HatBenutzerDaten(env)) return nullptr;
  SolarRoehrenkollektorDaten* d = Solar_GetRoehrenkollektorRecord();
  d->pause = d->verzoegerung = d->lauf = 0;
  for (int i = 0; i < 3; ++i) {
    if (d->phase[i] == 1) d->pause |= d->erlaubt[i];
    if (d->phase[i] == 2) d->verzoegerung |= d->erlaubt[i];
    // Phase 3 with permission 0x05 puts collectors 0 and 2 into the run mask.
    if (d->phase[i] == 3) d->lauf |= d->erlaubt[i];
  }
  return d;
}

uint32_t RkSignatur() { return 0x1B9B71EBu; }
int8_t RkPrioritaet() { return -19; }

// ------------------------------------------------------------ type 2: Bypass

constexpr uint8_t BYPASS_PUMPE = 9;
constexpr uint8_t BYPASS_VENTIL = 10;

struct BypassRahmen {
  SolarAustausch* austausch;
  uint16_t sensorFunktion;
  // The load step fills only one of the two functions, depending on the variant; that is how the
  // output side can tell a pump from a valve.
  uint16_t pumpeFunktion;
  uint16_t ventilFunktion;
  uint8_t aktiv;
  uint8_t kollektorMaske;
  uint8_t invertiert;
  int16_t dTein;
  int16_t dTaus;
  uint8_t status;
};

Solar_WfBypassTeilA* BypassParameter(int k) { return Solar_WfBypass_TeilA(Solar_GetWfTypeParams(k).bypass); }
Solar_WfBypassTeilRam* BypassLive(int k) { return Solar_WfBypass_TeilRam(Solar_GetWfTypeParams(k).bypass); }

// The actuator function of the bypass: 9 for a pump, 10 for a valve.
uint16_t BypassFunktion(Umgebung* env, const Solar_WfBypassTeilA* a, int instanz) {
  const bool ventil = (a->Optionen & Solar_WfBypass_Variante_Bit) != 0;
  return Aktor_MakeFunktion(env, ventil ? BYPASS_VENTIL : BYPASS_PUMPE, static_cast<uint8_t>(instanz));
}

// Function and relay number are written together so that both describe the same actuator. The
// function depends on the variant bit, so the options must be settled before the call.
void BypassRelaisZuweisen(Umgebung* env, Solar_WfBypassTeilA* a, int instanz) {
  const uint16_t f = BypassFunktion(env, a, instanz);
  SetzeWort(&a->Relais1_Funktion, f);
  SetzeByte(&a->Relais1_Nr, Aktor_AssignFreeRelais(env, f, 0, 3));
}

void BypassErzeugt(Umgebung* env, const BlockKontext* k) {
  Solar_InitNeueWf(env, k);
  Solar_WfBypassTeilA* a = BypassParameter(k->instanz);
  Ruecksetzen(a, BypassLive(k->instanz));
  if (a == nullptr) return;
  // Placed after the reset, so the variant is read from the default options and the assigned relay
  // is not wiped.
  BypassRelaisZuweisen(env, a, k->instanz);
  SetzeByte(&a->KollektorMaske, AlleKollektoren(env) & ~Belegt(env, SOLAR_WF_BYPASS));
}

void BypassGeloescht(Umgebung* env, const BlockKontext* k) {
  Solar_DeleteWfShared(env, k);
  Ruecksetzen(BypassParameter(k->instanz), BypassLive(k->instanz));
}

// Binds sensor and relay, then mirrors them into the object's slot. The number fields are handed
// over by address, so the copies are taken after the binding to pick up any change made there.
void BypassAktualisieren(Umgebung* env, const BlockKontext* k) {
  Solar_WfBypassTeilA* a = BypassParameter(k->instanz);
  Solar_WfBypassTeilRam* live = BypassLive(k->instanz);
  Solar_WfTeilA* slotA = Solar_WfParameter(k->objekt);
  Solar_WfTeilRam* slot = Slot(k);
  if (a == nullptr || live == nullptr) return;
  live->Sensor1_Funktion =
      Sensor_BindTemperaturEingang(env, 1, reinterpret_cast<uint8_t*>(&a->Sensor1_Nr), 7, k->benutzerNr);
  if (slotA != nullptr) SetzeByte(&slotA->Sensor1_Nr, a->Sensor1_Nr);
  if (slot != nullptr) slot->Sensor1_Funktion = live->Sensor1_Funktion;
  // A record restored without its create step (settings written from
  // outside) gets its relay now; otherwise the function follows the variant.
  if (a->Relais1_Funktion == 0) BypassRelaisZuweisen(env, a, k->instanz);
  Aktor_SetFunktion(reinterpret_cast<uint16_t*>(&a->Relais1_Funktion), &a->Relais1_Nr,
                    BypassFunktion(env, a, k->instanz));
  // Needs the function set just before; binding first would register the relay under the function
  // of the former variant.
  Aktor_BindOrRelease(env, 1, reinterpret_cast<uint8_t*>(&a->Relais1_Nr), static_cast<uint16_t>(a->Relais1_Funktion));
  if (slotA != nullptr) {
    SetzeByte(&slotA->Relais1_Nr, a->Relais1_Nr);
    SetzeWort(&slotA->Relais1_Funktion, a->Relais1_Funktion);
  }
  Belege(env, SOLAR_WF_BYPASS, static_cast<uint8_t>(a->KollektorMaske));
  Regelung_BindAktiviertSchalter(env, 1, Aktiviert(a));
}

void* BypassDaten(Umgebung* env, const BlockKontext*) {
  return Tcc_HatBenutzerDaten(env) ? Solar_GetBypassRecord() : nullptr;
}

// Besides filling the frame this step already writes the live display value, which is why it takes
// the live record as writable.
void BypassLadeParameter(Umgebung* env, const BlockKontext* k, void* frame) {
  BypassRahmen* r = static_cast<BypassRahmen*>(frame);
  const Solar_WfBypassTeilA* a = BypassParameter(k->instanz);
  Solar_WfBypassTeilRam* live = BypassLive(k->instanz);
  r->austausch = Solar_GetWfAustausch(env);
  if (a == nullptr || live == nullptr) return;
  r->sensorFunktion = live->Sensor1_Funktion;
  const uint16_t f = static_cast<uint16_t>(a->Relais1_Funktion);
  if ((a->Optionen & Solar_WfBypass_Variante_Bit) != 0)
    r->ventilFunktion = f;
  else
    r->pumpeFunktion = f;
  r->aktiv = IstAktiv(env, a) ? 1 : 0;
  r->kollektorMaske = static_cast<uint8_t>(a->KollektorMaske & 0x07);
  r->invertiert = (a->Optionen & Solar_WfBypass_VentilInvertiert_Bit) != 0 ? 1 : 0;
  // Differences have their own settings for each unit, kelvin or Rankine, because a temperature
  // difference converts without the offset of 32.
  const bool fahrenheit = Fahrenheit(env);
  r->dTein = fahrenheit ? a->dTein_R : a->dTein_K;
  r->dTaus = fahrenheit ? a->dTaus_R : a->dTaus_K;
  live->Status_Anzeige = static_cast<int8_t>(r->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
}

// Compares the bypass sensor with each of the five stores and keeps the result per collector. A
// deactivated instance returns before touching the shared record, so its collectors stay blocked
// as the class start left them.
void BypassAlgorithmus(Umgebung* env, BypassRahmen* r, SolarBypassDaten* d) {
  uint8_t status = 0;
  const int16_t tBypass = Lese(env, r->sensorFunktion, &status);
  if (r->aktiv == 0) {
    r->status = SCHALT_STATUS_DEAKTIVIERT;
    return;
  }
  const bool gueltig = status == GUELTIG;
  bool fehler = false;
  for (int c = 0; c < 3; ++c) {
    if (!Bit(r->kollektorMaske, c)) continue;
    d->relaisFunktion[c] = 0;
    d->pumpeFunktion[c] = r->pumpeFunktion;
    d->ventilFunktion[c] = r->ventilFunktion;
    Setze(d->kollektoren, c, true);
    Setze(d->sensorUngueltig, c, !gueltig);
    Setze(d->ventilInvertiert, c, r->invertiert != 0);
    if (!gueltig) fehler = true;
    for (int s = 0; s < 5; ++s) {
      uint8_t st = 0;
      // Positive when the bypass is warmer than the store: 620 against 540 gives 80, that is 8.0
      // K.
      const int16_t d1 = static_cast<int16_t>(tBypass - Speichertemperatur(env, r->austausch, s, &st));
      d->differenz[c][s] = d1;
      // The bit in ladbar keeps its value between passes, which is what makes the hysteresis work.
      // With dTein 60 and dTaus 40 it comes on at 80, holds at 50 and goes off at 30.
      Hysterese(d->ladbar[c], s, d1, r->dTein, r->dTaus);
    }
  }
  // Blocks collectors with an invalid sensor and those no bypass covers. With coverage 0b011 and
  // collector 1 invalid, 0b010 | 0b100 gives 0b110. The mask is formed again by each active
  // instance from the coverage gathered so far, so the last one leaves the complete result.
  d->sperre = static_cast<uint8_t>((d->sensorUngueltig | ~d->kollektoren) & 0x07);
  // The sensor fault shows only if the instance covers at least one collector.
  r->status = fehler ? 8 : GUELTIG;
}

constexpr auto BypassVerarbeite =
    RegelungWf::Verarbeite<RegelungWf::OhneDaten::Nullen, BypassRahmen, SolarBypassDaten, nullptr, BypassAlgorithmus>;

int32_t BypassSpeichereErgebnisse(Umgebung*, const BlockKontext* k, void* frame, void*) {
  SetzeStatus(k, static_cast<const BypassRahmen*>(frame)->status);
  return 0;
}

void BypassKlassenBeginn(Umgebung* env, const BlockKontext*) {
  if (!Tcc_HatBenutzerDaten(env)) return;
  SolarBypassDaten* d = Solar_GetBypassRecord();
  d->kollektoren = 0;
  // Starts with the three collectors blocked, which holds if no active instance follows. The
  // ladbar masks are not cleared, as they carry the hysteresis.
  d->sperre = 0x07;
}

uint32_t BypassSignatur() { return 0x914539D3u; }
int8_t BypassPrioritaet() { return -28; }

// ---------------------------------------------------------- type 3: KtBypass

struct KtRahmen {
  SolarAustausch* austausch;
  uint16_t sensorFunktion;
  uint8_t aktiv;
  int16_t einstrahlung;
  uint16_t verzoegerung;
  uint8_t kollektorMaske;
  uint8_t oSpMaxAus;
  uint8_t status;
};

// The type works with instance 1 alone, so its accessors take no instance number and its steps do
// not use the one in the context.
const Solar_Wf_KtBypassRecord* KtKnoten() { return Solar_WfKtBypass_DescriptorOf(1); }
Solar_WfKtBypassTeilA* KtParameter() { return Solar_WfKtBypass_TeilA(KtKnoten()); }
Solar_WfKtBypassTeilRam* KtLive() { return Solar_WfKtBypass_TeilRam(KtKnoten()); }

void KtErzeugt(Umgebung* env, const BlockKontext* k) {
  Solar_InitNeueWf(env, k);
  Solar_WfKtBypassTeilA* a = KtParameter();
  Ruecksetzen(a, KtLive());
  if (a == nullptr) return;
  // Takes every present collector without subtracting the occupied ones, since no second instance
  // could hold any.
  SetzeByte(&a->KollektorMaske, AlleKollektoren(env));
  SetzeByte(&a->SensorEinstrahlung_Nr, 16);
}

void KtGeloescht(Umgebung* env, const BlockKontext* k) {
  Solar_DeleteWfShared(env, k);
  Ruecksetzen(KtParameter(), KtLive());
}

void KtAktualisieren(Umgebung* env, const BlockKontext* k) {
  Solar_WfKtBypassTeilA* a = KtParameter();
  Solar_WfKtBypassTeilRam* live = KtLive();
  if (a == nullptr || live == nullptr) return;
  live->SensorEinstrahlung_Funktion = Sensor_BindEingang(env, 1, reinterpret_cast<uint8_t*>(&a->SensorEinstrahlung_Nr),
                                                         SENSOR_FAEHIGKEIT_EINSTRAHLUNG, 8, k->benutzerNr);
  Belege(env, SOLAR_WF_KTBYPASS, static_cast<uint8_t>(a->KollektorMaske));
  Regelung_BindAktiviertSchalter(env, 1, Aktiviert(a));
}

void* KtDaten(Umgebung* env, const BlockKontext*) {
  return Tcc_HatBenutzerDaten(env) ? Solar_GetKtBypassRecord() : nullptr;
}

void KtLadeParameter(Umgebung* env, const BlockKontext*, void* frame) {
  KtRahmen* r = static_cast<KtRahmen*>(frame);
  const Solar_WfKtBypassTeilA* a = KtParameter();
  const Solar_WfKtBypassTeilRam* live = KtLive();
  r->austausch = Solar_GetWfAustausch(env);
  if (a == nullptr || live == nullptr) return;
  r->sensorFunktion = live->SensorEinstrahlung_Funktion;
  r->aktiv = IstAktiv(env, a) ? 1 : 0;
  r->einstrahlung = a->Einstrahlung;
  r->verzoegerung = static_cast<uint16_t>(a->Verzoegerung);
  r->kollektorMaske = static_cast<uint8_t>(a->KollektorMaske & 0x07);
  r->oSpMaxAus = (a->Optionen & Solar_WfKtBypass_OSpMaxAus_Bit) != 0 ? 1 : 0;
}

// Runs a separate on and off delay for each collector. State 0 is dark, 1 bright and waiting, 2
// released, 3 released but dark and waiting to end. A short cloud moves 2 to 3 and back without
// losing the release, while darkness in state 1 returns to 0 and the wait starts over.
void KtAlgorithmus(Umgebung* env, KtRahmen* r, SolarKtBypassDaten* d) {
  uint8_t status = 0;
  const int16_t e = Lese(env, r->sensorFunktion, &status);
  if (r->aktiv == 0) {
    r->status = SCHALT_STATUS_DEAKTIVIERT;
    return;
  }
  bool frei = false;
  for (int c = 0; c < 3; ++c) {
    if (!Bit(r->kollektorMaske, c)) continue;
    Setze(d->kollektoren, c, true);
    uint8_t& z = d->zustand[c];
    // A collector that was not covered in the last pass starts from 0, also after the function was
    // deactivated for a while. Its old timer does no harm: state 0 does not read it, and the step
    // to 1 resets it.
    if (!Bit(d->kollektorenVorher, c)) z = 0;
    // Irradiation equal to the setting already counts as bright.
    const bool hell = e >= r->einstrahlung;
    uint8_t neu = z;
    switch (z) {
      case 0:
        if (hell) neu = 1;
        break;
      case 1:
        if (!hell)
          neu = 0;
        else if (d->timer[c] >= r->verzoegerung)
          neu = 2;
        break;
      case 2:
        if (!hell) neu = 3;
        break;
      default:
        if (hell)
          neu = 2;
        else if (d->timer[c] >= r->verzoegerung)
          neu = 0;
        break;
    }
    // With a delay of 120 the timer reads 1 in the pass that enters state 1 and 120 in the 120th;
    // the following pass releases the collector.
    if (neu != z) {
      z = neu;
      d->timer[c] = 0;
    }
    if (d->timer[c] < 0xFFFF) ++d->timer[c];
    // State 3 still counts as released, which gives the off delay its effect. For a collector no
    // longer covered this bit keeps its last value, so read it together with kollektoren.
    Setze(d->freigegeben, c, z == 2 || z == 3);
    Setze(d->oSpMaxAus, c, r->oSpMaxAus != 0);
    if (Bit(d->freigegeben, c)) frei = true;
  }
  r->status = frei ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
}

constexpr auto KtVerarbeite =
    RegelungWf::Verarbeite<RegelungWf::OhneDaten::Nullen, KtRahmen, SolarKtBypassDaten, nullptr, KtAlgorithmus>;

// Reduces the states per collector to one remaining delay and one display value. Without shared
// data the delay is 0.
int32_t KtSpeichereErgebnisse(Umgebung*, const BlockKontext* k, void* frame, void* daten) {
  const KtRahmen* r = static_cast<const KtRahmen*>(frame);
  const SolarKtBypassDaten* d = static_cast<const SolarKtBypassDaten*>(daten);
  SetzeStatus(k, r->status);
  Solar_WfKtBypassTeilRam* live = KtLive();
  if (live == nullptr) return 0;
  int rest = 0;
  bool unterwegs = false;
  bool ladbar = false;
  if (d != nullptr) {
    const SolarLadefreigabe* lf = r->austausch != nullptr ? r->austausch->ladefreigabe : nullptr;
    for (int c = 0; c < 3; ++c) {
      if (!Bit(r->kollektorMaske, c)) continue;
      const uint8_t z = d->zustand[c];
      // Only the waiting states 1 and 3 have a remaining time, and the longest one is shown: with
      // a delay of 120 and timers at 30 and 100 the result is 90. Comparing first avoids a
      // negative rest.
      if ((z == 1 || z == 3) && r->verzoegerung > d->timer[c] && r->verzoegerung - d->timer[c] > rest)
        rest = r->verzoegerung - d->timer[c];
      if (z != 0) unterwegs = true;
      // Looks for a covered collector with at least one loadable store among the five. A missing
      // loading release counts as none.
      if (Bit(d->kollektoren & d->oSpMaxAus, c) && lf != nullptr && (lf->kollektor[c].ladbar & 0x1F) != 0)
        ladbar = true;
    }
  }
  live->Status_Verzoegerung = static_cast<int16_t>(rest);
  int8_t anzeige = 0;
  if (r->aktiv == 0)
    anzeige = SCHALT_STATUS_DEAKTIVIERT;
  else if (r->oSpMaxAus != 0 && !ladbar && unterwegs)
    anzeige = 14;
  live->Status_Anzeige = anzeige;
  return 0;
}

void KtKlassenBeginn(Umgebung* env, const BlockKontext*) {
  if (!Tcc_HatBenutzerDaten(env)) return;
  SolarKtBypassDaten* d = Solar_GetKtBypassRecord();
  // The old coverage must be saved before it is cleared. Without it the algorithm would take each
  // collector for a new one in every pass, put it back to state 0 and not get through the delay.
  d->kollektorenVorher = d->kollektoren;
  d->kollektoren = 0;
}

uint32_t KtSignatur() { return 0xAC427FA9u; }
int8_t KtPrioritaet() { return -27; }

// ------------------------------------------------------- type 5: Frostschutz

struct FsRahmen {
  SolarAustausch* austausch;
  uint8_t aktiv;
  uint8_t kollektorMaske;
  int16_t tKolEin;
  int16_t hysterese;  // TKolAus - TKolEin
  int16_t tSpMin;
  int16_t spHysterese;  // 2.0 K / 3.6 degF
  // One entry per store, 1 being the first choice. A 0, or a value above 5, leaves the store out
  // of the search.
  uint8_t vorrang[5];
  uint8_t status;
  uint32_t zykluszeit;
};

Solar_WfFrostschutzTeilA* FsParameter(int k) { return Solar_WfFrostschutz_TeilA(Solar_GetWfTypeParams(k).frostschutz); }
Solar_WfFrostschutzTeilRam* FsLive(int k) { return Solar_WfFrostschutz_TeilRam(Solar_GetWfTypeParams(k).frostschutz); }

void FsErzeugt(Umgebung* env, const BlockKontext* k) {
  Solar_InitNeueWf(env, k);
  Solar_WfFrostschutzTeilA* a = FsParameter(k->instanz);
  Ruecksetzen(a, FsLive(k->instanz));
  if (a == nullptr) return;
  SetzeByte(&a->KollektorMaske, AlleKollektoren(env) & ~Belegt(env, SOLAR_WF_FROSTSCHUTZ));
  // The last store first: priorities n, n-1, ... with n the store count.
  const int n = env->anwendungsBytes[SOLAR_UB_SPEICHER];
  int8_t* vorrang[5] = {&a->Vorrang1, &a->Vorrang2, &a->Vorrang3, &a->Vorrang4, &a->Vorrang5};
  for (int s = 0; s < 5; ++s) SetzeByte(vorrang[s], n - s > 0 ? n - s : 0);
}

void FsGeloescht(Umgebung* env, const BlockKontext* k) {
  Solar_DeleteWfShared(env, k);
  Ruecksetzen(FsParameter(k->instanz), FsLive(k->instanz));
}

void FsAktualisieren(Umgebung* env, const BlockKontext* k) {
  Solar_WfFrostschutzTeilA* a = FsParameter(k->instanz);
  if (a == nullptr) return;
  Belege(env, SOLAR_WF_FROSTSCHUTZ, static_cast<uint8_t>(a->KollektorMaske));
  Regelung_BindAktiviertSchalter(env, 1, Aktiviert(a));
}

void* FsDaten(Umgebung* env, const BlockKontext*) {
  return Tcc_HatBenutzerDaten(env) ? Solar_GetFrostschutzRecord() : nullptr;
}

// Picks the settings of the displayed unit and turns the two collector limits into a start value
// and a distance. A start of 30 and an end of 50 give a hysteresis of 20, that is 2.0 K.
void FsLadeParameter(Umgebung* env, const BlockKontext* k, void* frame) {
  FsRahmen* r = static_cast<FsRahmen*>(frame);
  const Solar_WfFrostschutzTeilA* a = FsParameter(k->instanz);
  r->austausch = Solar_GetWfAustausch(env);
  r->zykluszeit = env->zykluszeit;
  if (a == nullptr) return;
  const bool f = Fahrenheit(env);
  r->aktiv = IstAktiv(env, a) ? 1 : 0;
  r->kollektorMaske = static_cast<uint8_t>(a->KollektorMaske & 0x07);
  r->tKolEin = f ? a->TKolEin_F : a->TKolEin_C;
  r->hysterese = static_cast<int16_t>((f ? a->TKolAus_F : a->TKolAus_C) - r->tKolEin);
  r->tSpMin = f ? a->TSpMin_F : static_cast<int16_t>(a->TSpMin_C);
  r->spHysterese = K(env, 20, 36);
  const int8_t vorrang[5] = {a->Vorrang1, a->Vorrang2, a->Vorrang3, a->Vorrang4, a->Vorrang5};
  // A negative setting becomes 0 and so excludes the store, instead of turning into a large number
  // in the cast.
  for (int s = 0; s < 5; ++s) r->vorrang[s] = static_cast<uint8_t>(vorrang[s] < 0 ? 0 : vorrang[s]);
}

// Decides for each covered collector whether it is in frost mode and which stores may give it
// heat. The frost and zuKalt bits persist between passes: with tSpMin 100 in Celsius a store
// becomes too cold at 100 and is usable again only from 120.
void FsAlgorithmus(Umgebung* env, FsRahmen* r, SolarFrostschutzDaten* d) {
  if (r->aktiv == 0) {
    r->status = SCHALT_STATUS_DEAKTIVIERT;
    return;
  }
  const SolarAustausch* x = r->austausch;
  bool umwaelzend = false;
  for (int c = 0; c < 3; ++c) {
    if (!Bit(r->kollektorMaske, c)) continue;
    Setze(d->kollektoren, c, true);
    uint8_t st = 0;
    // 1. Frost mode: on at or below TKolEin, off at or above TKolAus.
    Hysterese(d->frost, c, Kollektortemperatur(env, x, c, &st) - r->tKolEin, 0, r->hysterese);
    // 2. Stores too cold to give heat.
    for (int s = 0; s < 5; ++s)
      Hysterese(d->zuKalt[c], s, Speichertemperatur(env, x, s, &st) - r->tSpMin, 0, r->spHysterese);
    // 3. and 4. The usable stores of the first priority that has one.
    d->nutzbar[c] = static_cast<uint8_t>(~(d->zuKalt[c] | M0(x, c)));
    // Has to be cleared first, because the loop runs only while no choice is found; the value of
    // the last pass would stop it at once.
    d->ersteWahl[c] = 0;
    // With priorities 3, 2, 1, 0, 0 and the third store too cold, nutzbar holds 0x03 in its low
    // bits. Priority 1 gives 0x04 & 0x03 = 0, priority 2 gives 0x02, and the search ends with the
    // second store.
    for (int prio = 1; prio <= 5 && d->ersteWahl[c] == 0; ++prio) {
      uint8_t stufe = 0;
      for (int s = 0; s < 5; ++s)
        if (r->vorrang[s] == prio) Setze(stufe, s, true);
      // Stores that share a priority are chosen together if usable. The mask stufe has bits for
      // the five real stores only, which also drops the upper bits the negation left in nutzbar.
      d->ersteWahl[c] = static_cast<uint8_t>(stufe & d->nutzbar[c]);
    }
    // 5. What to circulate.
    d->umwaelzen[c] = Bit(d->frost, c) ? d->ersteWahl[c] : 0;
    // The tube collector treats a collector with this bit as busy, so it is set only where a store
    // was found; frost without a usable store leaves the collector free.
    Setze(d->umwaelzend, c, d->umwaelzen[c] != 0);
    if (d->umwaelzen[c] != 0) umwaelzend = true;
  }
  r->status = umwaelzend ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
}

constexpr auto FsVerarbeite =
    RegelungWf::Verarbeite<RegelungWf::OhneDaten::Nullen, FsRahmen, SolarFrostschutzDaten, nullptr, FsAlgorithmus>;

// Limits the running time in seconds. Divided by 60 it is 30000 minutes, which fits the 16-bit
// field Status_dtDauer.
constexpr int32_t kFsDauerMax = 1800000;

int32_t FsSpeichereErgebnisse(Umgebung*, const BlockKontext* k, void* frame, void* daten) {
  const FsRahmen* r = static_cast<const FsRahmen*>(frame);
  const SolarFrostschutzDaten* d = static_cast<const SolarFrostschutzDaten*>(daten);
  SetzeStatus(k, r->status);
  Solar_WfFrostschutzTeilRam* live = FsLive(k->instanz);
  if (live == nullptr) return 0;
  live->Status_Anzeige = static_cast<int8_t>(r->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
  // Gathers the stores in use over the instance's own collectors. The check against the shared
  // coverage matters for a deactivated instance, whose umwaelzen entries still hold values of an
  // earlier pass.
  uint8_t speicher = 0;
  if (d != nullptr)
    for (int c = 0; c < 3; ++c)
      if (Bit(r->kollektorMaske & d->kollektoren, c)) speicher |= d->umwaelzen[c];
  live->Status_SpeicherMaske = static_cast<int8_t>(speicher & 0x1F);
  // The duration continues from the live record, as the frame is new in each pass. The first pass
  // without circulation sets it back to 0, so it measures the current run and not a sum of runs.
  int32_t sekunden = static_cast<int32_t>(live->Status_dtDauerSekunden);
  if (r->status == SCHALT_STATUS_EIN)
    Tcc_AddiereBegrenzt(&sekunden, static_cast<int32_t>(r->zykluszeit), 0, kFsDauerMax);
  else
    sekunden = 0;
  live->Status_dtDauerSekunden = static_cast<uint32_t>(sekunden);
  live->Status_dtDauer = static_cast<uint16_t>(sekunden / 60);
  return 0;
}

void FsKlassenBeginn(Umgebung* env, const BlockKontext*) {
  if (!Tcc_HatBenutzerDaten(env)) return;
  SolarFrostschutzDaten* d = Solar_GetFrostschutzRecord();
  // The frost and zuKalt bits stay, since clearing them would lose the hysteresis. Clearing
  // umwaelzend releases the collectors of an instance that has been deactivated.
  d->kollektoren = 0;
  d->umwaelzend = 0;
}

uint32_t FsSignatur() { return 0x7C2378D0u; }
int8_t FsPrioritaet() { return -21; }

}  // namespace

// The entries are matched by position, so their order must follow the structure. This is the one
// type here with a class end step, as its running masks can be formed only from the phases of the
// instances.
const BlockKlassenBeschreibung Solar_WfRoehrenkollektor_Klasse = {RkSignatur,   RkPrioritaet,    nullptr,
                                                                  RkVerarbeite, RkKlassenBeginn, RkKlassenEnde};
// Couples the create, delete, update, data, load and store steps with the processing above. The
// four types share the same check for whether an instance may be created.
const BlockKlassenBenutzerFunktionen Solar_WfRoehrenkollektor_Benutzer = {
    Solar_WfErzeugenErlaubt, RkErzeugt, RkGeloescht, RkAktualisieren, RkDaten, RkLadeParameter, RkSpeichereErgebnisse};

// No class end step is needed: the blocking mask is already complete once the last active instance
// has run.
const BlockKlassenBeschreibung Solar_WfBypass_Klasse = {BypassSignatur,   BypassPrioritaet,    nullptr,
                                                        BypassVerarbeite, BypassKlassenBeginn, nullptr};
const BlockKlassenBenutzerFunktionen Solar_WfBypass_Benutzer = {
    Solar_WfErzeugenErlaubt,  BypassErzeugt, BypassGeloescht, BypassAktualisieren, BypassDaten, BypassLadeParameter,
    BypassSpeichereErgebnisse};

const BlockKlassenBeschreibung Solar_WfKtBypass_Klasse = {KtSignatur,   KtPrioritaet,    nullptr,
                                                          KtVerarbeite, KtKlassenBeginn, nullptr};
const BlockKlassenBenutzerFunktionen Solar_WfKtBypass_Benutzer = {
    Solar_WfErzeugenErlaubt, KtErzeugt, KtGeloescht, KtAktualisieren, KtDaten, KtLadeParameter, KtSpeichereErgebnisse};

const BlockKlassenBeschreibung Solar_WfFrostschutz_Klasse = {FsSignatur,   FsPrioritaet,    nullptr,
                                                             FsVerarbeite, FsKlassenBeginn, nullptr};
const BlockKlassenBenutzerFunktionen Solar_WfFrostschutz_Benutzer = {
    Solar_WfErzeugenErlaubt, FsErzeugt, FsGeloescht, FsAktualisieren, FsDaten, FsLadeParameter, FsSpeichereErgebnisse};
