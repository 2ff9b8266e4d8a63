// Class 1 of solar block group 1: the collectors. Each object classifies its
// collector against the minimum and emergency temperatures; the class end
// derives which collectors are blocked and which are not released.
#include <cstring>

#include "Persistents_Locks.h"
#include "Values_Model.h"
#include "regelung/Regelung_Bausteine.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Klassen.h"
#include "solar/Solar_Layout.h"

namespace {

using namespace solar;

// Settings of one collector for one pass: Vorgaben fills them, LadeParameter replaces them from
// the collector's record, and Verarbeite turns them into bits of the shared record.
struct Parameter {
  SolarAustausch* austausch;
  uint16_t sensorFunktion;
  uint8_t onot;
  int16_t tnot;
  int16_t tnotHysterese;
  uint8_t omin;
  int16_t tmin;
  int16_t tminHysterese;
};

void Vorgaben(const Umgebung* env, Parameter* p) {
  *p = Parameter{};
  p->onot = 1;
  // Tenths of a degree in the unit of the environment: 1300 * 1.8 + 320 = 2660.
  p->tnot = K(env, 1300, 2660);
  p->tnotHysterese = K(env, 50, 90);
  p->omin = 1;
  p->tmin = K(env, 100, 500);
  p->tminHysterese = K(env, 50, 90);
}

const Solar_KolRecord* Kollektor(const BlockKontext* k) { return Solar_GetKollektor(k->instanz); }

uint8_t ErzeugenErlaubt(Umgebung*, const BlockKontext*) { return 1; }

// Writes both units, since LadeParameter picks the matching field instead of converting. The
// option bits are added with OR, so the other options survive.
void Grundeinstellung(Umgebung*, const BlockKontext* k) {
  Solar_KolTeilA* a = Solar_Kol_TeilA(Kollektor(k));
  if (a != nullptr) {
    a->Tmin_C = 100;
    a->Tmin_F = 500;
    a->Tnot_C = 1300;
    a->Tnot_F = 2660;
    a->Optionen = static_cast<uint8_t>(a->Optionen | Solar_Kol_Omin_Bit | Solar_Kol_Onot_Bit);
    Persistents_NotifyChanged(a, sizeof *a, 1);
  }
  // Drops the old sensor binding; Aktualisieren sets it again.
  if (Solar_KolTeilRam* r = Solar_Kol_TeilRam(Kollektor(k))) std::memset(r, 0, sizeof *r);
}

void Aktualisieren(Umgebung* env, const BlockKontext* k) {
  Solar_KolTeilA* a = Solar_Kol_TeilA(Kollektor(k));
  Solar_KolTeilRam* r = Solar_Kol_TeilRam(Kollektor(k));
  if (a == nullptr || r == nullptr) return;
  r->Sensor1_Funktion =
      Sensor_BindTemperaturEingang(env, 1, reinterpret_cast<uint8_t*>(&a->Sensor1_Nr), 3, k->benutzerNr);
  // Instance 1 has bit 0. The bit is only set here, not taken back when a binding is missing.
  if (r->Sensor1_Funktion != 0) env->anwendungsBytes[SOLAR_UB_KOLLEKTORSENSOREN] |= static_cast<uint8_t>(1u << (k->instanz - 1));
}

void* InstanzDaten(Umgebung*, const BlockKontext*) { return Solar_GetKollektorenRecord(); }

void LadeParameter(Umgebung* env, const BlockKontext* k, void* frame) {
  Parameter* p = static_cast<Parameter*>(frame);
  const Solar_KolTeilA* a = Solar_Kol_TeilA(Kollektor(k));
  const Solar_KolTeilRam* r = Solar_Kol_TeilRam(Kollektor(k));
  p->austausch = Solar_GetAustausch(env);
  // The defaults then remain with sensor function 0, and Verarbeite marks the collector as not
  // defined.
  if (a == nullptr || r == nullptr) return;
  p->sensorFunktion = r->Sensor1_Funktion;
  p->onot = (a->Optionen & Solar_Kol_Onot_Bit) != 0 ? 1 : 0;
  p->omin = (a->Optionen & Solar_Kol_Omin_Bit) != 0 ? 1 : 0;
  p->tnot = Fahrenheit(env) ? a->Tnot_F : a->Tnot_C;
  p->tmin = Fahrenheit(env) ? a->Tmin_F : a->Tmin_C;
  // Replaces the narrower default of 50 or 90 once the record has been found.
  p->tnotHysterese = K(env, 100, 180);
}

int32_t SpeichereErgebnisse(Umgebung*, const BlockKontext*, void*, void*) { return 0; }

int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  Parameter p;
  Vorgaben(env, &p);
  Tcc_LadeParameter(env, k, &p);
  SolarKollektoren* rec = static_cast<SolarKollektoren*>(Tcc_GetInstanzDaten(env, k));
  const int c = k->instanz - 1;
  // The instance selects a bit and an array element, so only 1 to 3 may pass.
  if (rec != nullptr && c >= 0 && c < 3) {
    uint8_t status = 0;
    const int16_t t = Lese(env, p.sensorFunktion, &status);
    Setze(rec->definiert, c, p.sensorFunktion != 0);
    Setze(rec->sensorFehler, c, status != GUELTIG);
    // Without the emergency limit the bit must be cleared, otherwise an old one would keep the
    // collector blocked.
    if (p.onot == 0) Setze(rec->ueberTnot, c, false);
    else Ueber(rec->ueberTnot, c, t, p.tnot, p.tnotHysterese);
    // Without a minimum the collector counts as warm enough, so KlassenEnde does not withhold its
    // release.
    if (p.omin == 0) Setze(rec->ueberTmin, c, true);
    else Ueber(rec->ueberTmin, c, t, p.tmin, p.tminHysterese);
    rec->sensorFunktion[c] = p.sensorFunktion;
  }
  return Tcc_SpeichereErgebnisse(env, k, &p, rec);
}

void KlassenBeginn(Umgebung*, const BlockKontext*) {
  SolarKollektoren* rec = Solar_GetKollektorenRecord();
  // Only these two are cleared: a collector that has disappeared is then undefined, and its other
  // bits no longer matter. The remaining bits must persist, as the hysteresis needs the previous
  // state.
  rec->definiert = 0;
  for (uint16_t& f : rec->sensorFunktion) f = 0;
}

void* KlassenEnde(Umgebung*, const BlockKontext*) {
  SolarKollektoren* rec = Solar_GetKollektorenRecord();
  // With definiert 011 and collector 1 over its emergency limit the result is 101: collector 3 is
  // blocked as undefined. The mask removes the high bits that the complement sets.
  rec->gesperrt = static_cast<uint8_t>((rec->ueberTnot | ~rec->definiert | rec->sensorFehler) & 0x07);
  // Builds on gesperrt and must follow it, so a blocked collector is also not released.
  rec->nichtFreigegeben = static_cast<uint8_t>((~rec->ueberTmin | rec->gesperrt) & 0x07);
  return rec;
}

uint32_t Signatur() { return SOLAR_SIGNATUR_KOLLEKTOREN; }
int8_t Prioritaet() { return -30; }

}  // namespace

const BlockKlassenBeschreibung Solar_Kollektoren_Klasse = {Signatur, Prioritaet, nullptr, Verarbeite, KlassenBeginn,
                                                           KlassenEnde};
const BlockKlassenBenutzerFunktionen Solar_Kollektoren_Benutzer = {
    ErzeugenErlaubt, Grundeinstellung, Grundeinstellung, Aktualisieren, InstanzDaten, LadeParameter,
    SpeichereErgebnisse};
