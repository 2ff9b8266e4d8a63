// The solar optional functions that act on the stores' loading: the target
// temperature (type 4, Zieltemperatur), which raises the pump speed above the
// stores' minimum, and the two relay functions by store, the reheating
// suppression (type 6, NhUnterdrueckung) and the parallel relay (type 7,
// Parallelrelais), which switch a relay from the loading control's masks.
#include "Persistents_Settings.h"
#include "TccAktoren.h"
#include "TccNumerik.h"
#include "Values_Model.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using namespace solar;

// The count is clamped to 0..5 before the shift, so 3 gives 0x07, 7 gives 0x1F and a negative
// count gives 0.
uint8_t Alle(int anzahl) { return static_cast<uint8_t>((1u << (anzahl < 0 ? 0 : anzahl > 5 ? 5 : anzahl)) - 1u); }

// The settings fields are signed, so the value is cut to its low 8 bits and handed on as a bit
// pattern.
void SetzeByte(int8_t* feld, int wert) {
  Persistents_SetByte(reinterpret_cast<uint8_t*>(feld), static_cast<uint8_t>(wert));
}
// A function number above 0x7FFF reads back negative from the signed field, which is why the code
// below casts Relais1_Funktion to uint16_t before using it.
void SetzeWort(int16_t* feld, int wert) {
  Persistents_SetWord(reinterpret_cast<uint16_t*>(feld), static_cast<uint16_t>(wert));
}

// Reinterprets the start of a parameter record as an AktiviertRecord. This holds only while the
// record type begins with the same fields in the same layout; the compiler does not check it.
template <typename T>
AktiviertRecord* Aktiviert(T* a) {
  return reinterpret_cast<AktiviertRecord*>(a);
}
// A missing record counts as not active, and so does each status other than SCHALT_STATUS_EIN.
template <typename T>
bool IstAktiv(const Umgebung* env, const T* a) {
  return a != nullptr &&
         Regelung_GetAktiviertStatus(env, 1, reinterpret_cast<const AktiviertRecord*>(a)) == SCHALT_STATUS_EIN;
}

// ------------------------------------------------- type 4: Zieltemperatur

struct ZielRahmen {
  SolarAustausch* austausch;
  uint16_t sensorFunktion;
  uint8_t aktiv;
  // Target in the unit selected when the frame was loaded; the frame does not note which unit that
  // was.
  int16_t ziel;
  uint16_t anstieg;
  // Results of the pass.
  uint8_t status;
  // Kept in the frame because ZielSpeichereErgebnisse still needs the reading for the displayed
  // difference.
  int16_t temperatur;
  uint8_t temperaturGueltig;
};

// This type keeps its parameters and live values in a record of its own, reached by the fixed
// number 1 and not by the slot in the context.
const Solar_Wf_ZieltemperaturRecord* ZielKnoten() { return Solar_WfZieltemperatur_DescriptorOf(1); }
Solar_WfZieltemperaturTeilA* ZielParameter() { return Solar_WfZieltemperatur_TeilA(ZielKnoten()); }
Solar_WfZieltemperaturTeilRam* ZielLive() { return Solar_WfZieltemperatur_TeilRam(ZielKnoten()); }

// Each part is reset on its own, so a missing one does not keep the other from being cleared. The
// stored part goes through the settings layer, the live part is simply overwritten with an empty
// value.
void ZielRuecksetzen() {
  if (Solar_WfZieltemperaturTeilA* a = ZielParameter()) Persistents_ResetRange(a, sizeof *a, 0);
  if (Solar_WfZieltemperaturTeilRam* live = ZielLive()) *live = Solar_WfZieltemperaturTeilRam{};
}

// The shared init takes care of the slot; the type's own record has to be reset separately, or a
// new function would start with the values of an earlier one.
void ZielErzeugt(Umgebung* env, const BlockKontext* k) {
  Solar_InitNeueWf(env, k);
  ZielRuecksetzen();
}

void ZielGeloescht(Umgebung* env, const BlockKontext* k) {
  Solar_DeleteWfShared(env, k);
  ZielRuecksetzen();
}

// Binds the sensor and the activation switch. The sensor function is written twice:
// ZielLadeParameter reads it from the type's own live record, while the slot carries a copy.
void ZielAktualisieren(Umgebung* env, const BlockKontext* k) {
  Solar_WfZieltemperaturTeilA* a = ZielParameter();
  Solar_WfZieltemperaturTeilRam* live = ZielLive();
  if (a == nullptr || live == nullptr) return;
  const uint16_t f =
      Sensor_BindTemperaturEingang(env, 1, reinterpret_cast<uint8_t*>(&a->Sensor1_Nr), 11, k->benutzerNr);
  live->Sensor1_Funktion = f;
  if (Solar_WfTeilRam* slot = Solar_WfLive(k->objekt)) slot->Sensor1_Funktion = f;
  // Copied after the bind, because the bind gets the address of Sensor1_Nr and the slot should
  // show the number as it stands afterwards.
  if (Solar_WfTeilA* slotA = Solar_WfParameter(k->objekt)) SetzeByte(&slotA->Sensor1_Nr, a->Sensor1_Nr);
  Regelung_BindAktiviertSchalter(env, 1, Aktiviert(a));
}

void* ZielDaten(Umgebung* env, const BlockKontext*) {
  return Tcc_HatBenutzerDaten(env) ? Solar_GetZieltemperaturRecord() : nullptr;
}

// If either part of the record is missing, the fields after austausch stay as the frame came in.
void ZielLadeParameter(Umgebung* env, const BlockKontext*, void* frame) {
  ZielRahmen* r = static_cast<ZielRahmen*>(frame);
  const Solar_WfZieltemperaturTeilA* a = ZielParameter();
  const Solar_WfZieltemperaturTeilRam* live = ZielLive();
  r->austausch = Solar_GetWfAustausch(env);
  if (a == nullptr || live == nullptr) return;
  const bool f = Fahrenheit(env);
  r->sensorFunktion = live->Sensor1_Funktion;
  r->aktiv = IstAktiv(env, a) ? 1 : 0;
  // Both units have a stored value of their own and nothing is converted. Target and rise must
  // come from the same unit as the reading, so one flag picks both.
  r->ziel = f ? a->Zieltemperatur_F : a->Zieltemperatur_C;
  r->anstieg = static_cast<uint16_t>(f ? a->Anstieg_R : a->Anstieg_K);
}

// The difference decides the step: a reading of 650 against a target of 600 passes +50 to the step
// calculation, a reading of 580 passes -20. The step in d carries over between calls, since the
// hysteresis works on the previous value.
void ZielAlgorithmus(Umgebung* env, ZielRahmen* r, SolarZieltemperaturDaten* d) {
  uint8_t status = 0;
  // Read before the activation check, so that a deactivated function still has a difference to
  // display.
  r->temperatur = Lese(env, r->sensorFunktion, &status);
  r->temperaturGueltig = status == GUELTIG ? 1 : 0;
  // Leaves d untouched. The vorhanden flag cleared in ZielKlassenBeginn therefore stays 0 and
  // marks the function as absent.
  if (r->aktiv == 0) {
    r->status = SCHALT_STATUS_DEAKTIVIERT;
    return;
  }
  d->vorhanden = 255;
  d->sensorFehler = status != GUELTIG ? 1 : 0;
  // Tenths of the difference per rise; below the target the framework holds
  // the step at 0, so the pumps run at their minimum.
  Tcc_BerechneZehntelMitHysterese(static_cast<int16_t>(r->temperatur - r->ziel), r->anstieg, &d->drehzahlStufe);
  d->sensorFehlerKopie = d->sensorFehler;
  r->status = d->sensorFehler != 0 ? 8 : SCHALT_STATUS_EIN;
}

// The frame type named here must be the one that ZielLadeParameter and ZielSpeichereErgebnisse
// cast their void pointer to.
constexpr auto ZielVerarbeite =
    RegelungWf::Verarbeite<RegelungWf::OhneDaten::Nullen, ZielRahmen, SolarZieltemperaturDaten, nullptr, ZielAlgorithmus>;

// The switching status goes to the slot, the display values to the type's own record; either may
// be missing without stopping the other.
int32_t ZielSpeichereErgebnisse(Umgebung* env, const BlockKontext* k, void* frame, void*) {
  const ZielRahmen* r = static_cast<const ZielRahmen*>(frame);
  if (Solar_WfTeilRam* slot = Solar_WfLive(k->objekt)) slot->Status = static_cast<int8_t>(r->status);
  Solar_WfZieltemperaturTeilRam* live = ZielLive();
  if (live == nullptr) return 0;
  live->Status_Anzeige = static_cast<int8_t>(r->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
  // Without a valid reading there is no difference to the target to show.
  const int16_t differenz = r->temperaturGueltig != 0 ? static_cast<int16_t>(r->temperatur - r->ziel) : 0;
  const bool f = Fahrenheit(env);
  // Both fields are written on each call, one of them with 0, so a change of unit leaves no old
  // difference behind in the other field.
  live->Status_dTZiel_K = f ? 0 : differenz;
  live->Status_dTZiel_R = f ? differenz : 0;
  return 0;
}

// Clears the flag ahead of the instance; ZielAlgorithmus sets it again for an active function, so
// it stays 0 when none follows.
void ZielKlassenBeginn(Umgebung* env, const BlockKontext*) {
  if (Tcc_HatBenutzerDaten(env)) Solar_GetZieltemperaturRecord()->vorhanden = 0;
}

// Signature and priority match the entry for this type in Solar_WfTypen_Stub.cpp, so using this
// unit in its place changes neither.
uint32_t ZielSignatur() { return 0xD538AC7Eu; }
int8_t ZielPrioritaet() { return -18; }

// --------------------------- types 6 and 7: NhUnterdrueckung, Parallelrelais

constexpr uint8_t AKTOR_NHUNTERDRUECKUNG = 13;
constexpr uint8_t AKTOR_PARALLELRELAIS = 14;

// One frame serves both relay types; the type decides which mask is loaded into it.
struct RelaisRahmen {
  SolarAustausch* austausch;
  // 0 means that no actuator function is assigned, and RelaisVerarbeite then writes no relay
  // value.
  uint16_t aktorFunktion;
  uint8_t aktiv;
  uint8_t speicherMaske;
  // Loaded for NhUnterdrueckung only; for Parallelrelais it keeps the 0 from the frame's
  // initialisation.
  uint8_t oSpSoll;
  uint8_t status;
};

// The user functions are shared by both types and tell them apart by the class in the context,
// whereas RelaisVerarbeite does so by its template argument. The tables at the end must keep the
// two in agreement.
bool Nh(const BlockKontext* k) { return k->klasse == SOLAR_WF_NHUNTERDRUECKUNG; }

// The function number is built from the type's code and the instance, which keeps the relays of
// several instances apart. It is needed first, because the relay is requested for that function.
void RelaisZuweisen(Umgebung* env, const BlockKontext* k, Solar_WfTeilA* p) {
  const uint16_t f =
      Aktor_MakeFunktion(env, Nh(k) ? AKTOR_NHUNTERDRUECKUNG : AKTOR_PARALLELRELAIS, static_cast<uint8_t>(k->instanz));
  SetzeWort(&p->Relais1_Funktion, f);
  SetzeByte(&p->Relais1_Nr, Aktor_AssignFreeRelais(env, f, 0, 3));
}

void RelaisErzeugt(Umgebung* env, const BlockKontext* k) {
  Solar_WfTeilA* p = Solar_Wf_TeilA(Solar_InitNeueWf(env, k));
  if (p == nullptr) return;
  RelaisZuweisen(env, k, p);
  if (Nh(k)) {
    const uint8_t* belegt = Solar_WfBelegt(env, SOLAR_WF_NHUNTERDRUECKUNG);
    // The default is the installation's stores that no other reheating suppression has claimed.
    // With four stores (0x0F) and 0x03 claimed, the new function gets 0x0C; with everything
    // claimed it gets 0.
    SetzeByte(&p->NhUnterdrueckung_SpeicherMaske,
              Alle(env->anwendungsBytes[SOLAR_UB_SPEICHER]) & ~(belegt != nullptr ? *belegt : 0));
  }
}

void RelaisAktualisieren(Umgebung* env, const BlockKontext* k) {
  Solar_WfTeilA* p = Solar_WfParameter(k->objekt);
  if (p == nullptr) return;
  // A slot restored without its create step (settings written from outside)
  // gets its relay now.
  if (p->Relais1_Funktion == 0) RelaisZuweisen(env, k, p);
  Aktor_BindOrRelease(env, 1, reinterpret_cast<uint8_t*>(&p->Relais1_Nr), static_cast<uint16_t>(p->Relais1_Funktion));
  // Adds this function's stores to the shared mask that RelaisErzeugt consults for its default.
  // Bits are only added here, so a store removed from the parameter is not released by this step.
  if (Nh(k))
    if (uint8_t* belegt = Solar_WfBelegt(env, SOLAR_WF_NHUNTERDRUECKUNG))
      *belegt = static_cast<uint8_t>(*belegt | p->NhUnterdrueckung_SpeicherMaske);
  Regelung_BindAktiviertSchalter(env, 1, Aktiviert(p));
}

void RelaisLadeParameter(Umgebung* env, const BlockKontext* k, void* frame) {
  RelaisRahmen* r = static_cast<RelaisRahmen*>(frame);
  const Solar_WfTeilA* p = Solar_WfParameter(k->objekt);
  r->austausch = Solar_GetWfAustausch(env);
  // RelaisVerarbeite starts with a zeroed frame, so without a slot aktiv stays 0 and the pass ends
  // as deactivated.
  if (p == nullptr) return;
  r->aktorFunktion = static_cast<uint16_t>(p->Relais1_Funktion);
  r->aktiv = IstAktiv(env, p) ? 1 : 0;
  if (Nh(k)) {
    r->speicherMaske = static_cast<uint8_t>(p->NhUnterdrueckung_SpeicherMaske);
    r->oSpSoll = (p->Optionen & Solar_Wf_NhUnterdrueckung_OSpSoll_Bit) != 0 ? 1 : 0;
  } else {
    r->speicherMaske = static_cast<uint8_t>(p->Parallelrelais_SpeicherMaske);
  }
}

// The stores that count: being loaded (NhUnterdrueckung), or worked on in any
// way (Parallelrelais).
uint8_t ZaehlendeSpeicher(const RelaisRahmen& r, bool nh) {
  const SolarAustausch* x = r.austausch;
  const SolarLadesteuerung* ls = x != nullptr ? x->ladesteuerung : nullptr;
  // Without loading control data no store counts, so an active function switches its relay off.
  if (ls == nullptr) return 0;
  const uint8_t* u = ls->summe;
  // The H1 stores count only where summePausenDrehzahl has their bit too: with H1 at 0x06 and that
  // mask at 0x02, only 0x02 is added.
  if (!nh)
    return static_cast<uint8_t>(u[SOLAR_LS_L1] | u[SOLAR_LS_F1] | u[SOLAR_LS_R1] |
                                (u[SOLAR_LS_H1] & ls->summePausenDrehzahl));
  uint8_t m = u[SOLAR_LS_L1];
  // With the option set, a store must be loading and have its tsollErreicht bit set. Loading 0x03
  // with tsollErreicht 0x02 leaves 0x02, so a function that watches only 0x01 stays off. Missing
  // store data leaves 0.
  if (r.oSpSoll != 0) m = static_cast<uint8_t>(m & (x->speicher != nullptr ? x->speicher->tsollErreicht : 0));
  return m;
}

template <bool NH>
int32_t RelaisVerarbeite(Umgebung* env, const BlockKontext* k) {
  RelaisRahmen r{};
  Tcc_LadeParameter(env, k, &r);
  void* d = Tcc_GetInstanzDaten(env, k);
  if (r.aktiv == 0) {
    r.status = SCHALT_STATUS_DEAKTIVIERT;
  } else {
    // One store in both masks is enough: 0x05 counting against a mask of 0x04 switches on. The
    // 0x1F keeps bits beyond the five stores from having an effect.
    const bool ein = (ZaehlendeSpeicher(r, NH) & r.speicherMaske & 0x1F) != 0;
    if (r.aktorFunktion != 0) Tcc_SetEingangsWertByAktorFunktion(env, r.aktorFunktion, 1, ein ? 100 : 0);
    r.status = ein ? SCHALT_STATUS_EIN : SCHALT_STATUS_AUS;
  }
  return Tcc_SpeichereErgebnisse(env, k, &r, d);
}

int32_t RelaisSpeichereErgebnisse(Umgebung*, const BlockKontext* k, void* frame, void*) {
  const RelaisRahmen* r = static_cast<const RelaisRahmen*>(frame);
  if (Solar_WfTeilRam* slot = Solar_WfLive(k->objekt)) {
    slot->Status = static_cast<int8_t>(r->status);
    slot->Status_Anzeige = static_cast<int8_t>(r->aktiv != 0 ? 0 : SCHALT_STATUS_DEAKTIVIERT);
  }
  return 0;
}

// The four values below also equal those in the stub's entries for the two types.
uint32_t NhSignatur() { return 0x0CD48621u; }
int8_t NhPrioritaet() { return 0; }
uint32_t ParallelSignatur() { return 0x61A68FAEu; }
int8_t ParallelPrioritaet() { return 50; }

}  // namespace

const BlockKlassenBeschreibung Solar_WfZieltemperatur_Klasse = {ZielSignatur,   ZielPrioritaet,    nullptr,
                                                                ZielVerarbeite, ZielKlassenBeginn, nullptr};
const BlockKlassenBenutzerFunktionen Solar_WfZieltemperatur_Benutzer = {
    Solar_WfErzeugenErlaubt, ZielErzeugt, ZielGeloescht, ZielAktualisieren, ZielDaten, ZielLadeParameter,
    ZielSpeichereErgebnisse};

// The true argument belongs to the class that Nh() recognises; with the wrong one, the mask loaded
// and the stores counted would belong to different types.
const BlockKlassenBeschreibung Solar_WfNhUnterdrueckung_Klasse = {
    NhSignatur, NhPrioritaet, nullptr, RelaisVerarbeite<true>, nullptr, nullptr};
const BlockKlassenBenutzerFunktionen Solar_WfNhUnterdrueckung_Benutzer = {
    Solar_WfErzeugenErlaubt, RelaisErzeugt,       Solar_DeleteWfShared,     RelaisAktualisieren,
    Solar_GetWfInstanzDaten, RelaisLadeParameter, RelaisSpeichereErgebnisse};

const BlockKlassenBeschreibung Solar_WfParallelrelais_Klasse = {
    ParallelSignatur, ParallelPrioritaet, nullptr, RelaisVerarbeite<false>, nullptr, nullptr};
// Same functions as for NhUnterdrueckung; their Parallelrelais branch is taken because the context
// carries the other class.
const BlockKlassenBenutzerFunktionen Solar_WfParallelrelais_Benutzer = {
    Solar_WfErzeugenErlaubt, RelaisErzeugt,       Solar_DeleteWfShared,     RelaisAktualisieren,
    Solar_GetWfInstanzDaten, RelaisLadeParameter, RelaisSpeichereErgebnisse};
