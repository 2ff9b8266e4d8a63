// The holiday function of the solar control, classes 7 and 8 of block group
// 1. While holiday days are set, class 7 cools collectors and stores on the
// cooling unit with the holiday settings, and class 8 dumps excess heat
// through a relay on the function-block unit with the holiday thresholds.
#include "Persistents_Locks.h"
#include "TccAktoren.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "heizung/Funktionsblock.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "solar/Solar.h"
#include "solar/Solar_Einheit.h"
#include "solar/Solar_Klassen.h"
#include "solar/Solar_Wf.h"

namespace {

using namespace solar;

const Solar_UrlaubsfunktionRecord* Knoten() { return Solar_Urlaubsfunktion_DescriptorOf(1); }
Solar_UrlaubsfunktionTeilA* Einstellungen() { return Solar_Urlaubsfunktion_TeilA(Knoten()); }
Solar_UrlaubsfunktionTeilRam* Live() { return Solar_Urlaubsfunktion_TeilRam(Knoten()); }

bool UrlaubAktiv() { return Values_GetById(ValueId_Urlaubsfunktion_Tage) != 0; }

// Settings are stored once per unit, so the value is picked, not converted.
int16_t Einheit(const Umgebung* env, int16_t celsius, int16_t fahrenheit) {
  return Fahrenheit(env) ? fahrenheit : celsius;
}

// ------------------------------------------------------ class 7: the cooling

void* KuehlungDaten(Umgebung* env, const BlockKontext*) {
  // Without user data the cooling process gets no record to keep its state in.
  return Tcc_HatBenutzerDaten(env) ? Solar_GetUrlaubKuehlungRecord() : nullptr;
}

// Fills the frame of the shared cooling process, Solar_Kuehlung_Verarbeite, from the holiday
// settings, so that process needs no knowledge of holidays.
void KuehlungLadeParameter(Umgebung* env, const BlockKontext*, void* frame) {
  SolarKuehlungParameter* p = static_cast<SolarKuehlungParameter*>(frame);
  const Solar_UrlaubsfunktionTeilA* a = Einstellungen();
  p->austausch = Solar_GetWfAustausch(env);
  p->aktiv = UrlaubAktiv() ? 1 : 0;
  // Without settings only the exchange pointer and the active flag are set.
  if (a == nullptr) return;
  // One setting selects the variant, so at most one flag is 1; a value other than 1 or 2 leaves
  // both off.
  p->variante1 = a->Kuehlung == 1 ? 1 : 0;
  p->variante2 = a->Kuehlung == 2 ? 1 : 0;
  p->speicherkuehlung = (a->Optionen & Solar_Urlaubsfunktion_Speicherkuehlung_Aktiviert_Bit) != 0 ? 1 : 0;
  p->quelle1 = 1;
  p->quelle2 = 1;
  const int8_t vorrang[5] = {a->Vorrang1, a->Vorrang2, a->Vorrang3, a->Vorrang4, a->Vorrang5};
  for (int s = 0; s < 5; ++s) p->vorrang[s] = static_cast<uint8_t>(vorrang[s]);
  p->tKolMax = Einheit(env, a->Kollektorkuehlung_TKolMax_C, a->Kollektorkuehlung_TKolMax_F);
  // Temperatures are in tenths: 50 is 5 K, which equals 9 degrees Fahrenheit, hence 90.
  p->tKolMaxHysterese = K(env, 50, 90);
  p->dTEin = Einheit(env, a->Speicherkuehlung_dTEin_K, a->Speicherkuehlung_dTEin_R);
  p->dTAus = Einheit(env, a->Speicherkuehlung_dTAus_K, a->Speicherkuehlung_dTAus_R);
  // A window that always holds the present.
  p->fensterBeginn = env->systemdatum;
  // Both ends are taken from the system date again at each load, so the window moves along with
  // the clock.
  p->fensterEnde = env->systemdatum + 1;
  const int16_t maxC[5] = {a->TSp1Max_C, a->TSp2Max_C, a->TSp3Max_C, a->TSp4Max_C, a->TSp5Max_C};
  const int16_t maxF[5] = {a->TSp1Max_F, a->TSp2Max_F, a->TSp3Max_F, a->TSp4Max_F, a->TSp5Max_F};
  for (int s = 0; s < 5; ++s) {
    p->tSpMax[s] = Einheit(env, maxC[s], maxF[s]);
    p->tSpMaxHysterese[s] = K(env, 50, 90);
  }
  p->eingangFunktion = 0;
}

int32_t KuehlungSpeichereErgebnisse(Umgebung*, const BlockKontext*, void*, void*) {
  // The status depends on the holiday days alone, 10 while they are set and 9 otherwise, not on
  // whether cooling is running.
  if (Solar_UrlaubsfunktionTeilRam* live = Live()) live->Status = static_cast<int8_t>(UrlaubAktiv() ? 10 : 9);
  return 0;
}

uint32_t KuehlungSignatur() { return SOLAR_SIGNATUR_KUEHLUNG; }
int8_t KuehlungPrioritaet() { return -22; }

// -------------------------------------------- class 8: excess-heat dissipation

void SetzeWort(int16_t* feld, int16_t wert) {
  // Skipping equal values keeps a rebuild that changes nothing from reporting a change to the
  // persistent storage.
  if (*feld == wert) return;
  *feld = wert;
  Persistents_NotifyChanged(feld, 2, 0);
}

void SetzeByte(int8_t* feld, int8_t wert) {
  if (*feld == wert) return;
  *feld = wert;
  Persistents_NotifyChanged(feld, 1, 0);
}

// The relay's function is (18, 0), the same the configuration stores at
// every rebuild, so the requests and the actuator always meet.
uint16_t RelaisFunktion() { return Tcc_ErzeugeAktorFunktion(SOLAR_AKTOR_UEBERWAERME, 0); }

bool AbfuhrAktiviert(const Solar_UrlaubsfunktionTeilA* a) {
  return a != nullptr && (a->Optionen & Solar_Urlaubsfunktion_Ueberwaermeabfuhr_Aktiviert_Bit) != 0;
}

// Stores the relay function and the relay number assigned to it, which AbfuhrAktualisieren and
// AbfuhrGeloescht use later.
void AbfuhrErzeugt(Umgebung* env, const BlockKontext*) {
  Solar_UrlaubsfunktionTeilA* a = Einstellungen();
  if (a == nullptr) return;
  const uint16_t f = RelaisFunktion();
  SetzeWort(&a->Ueberwaermeabfuhr_Relais1_Funktion, static_cast<int16_t>(f));
  SetzeByte(&a->Ueberwaermeabfuhr_Relais1_Nr, static_cast<int8_t>(Aktor_AssignRelais(env, f, 0)));
}

void AbfuhrGeloescht(Umgebung* env, const BlockKontext*) {
  const Solar_UrlaubsfunktionTeilA* a = Einstellungen();
  // Number 0 means no relay is assigned, so there is nothing to release.
  if (a != nullptr && a->Ueberwaermeabfuhr_Relais1_Nr != 0) Aktor_Release(env, a->Ueberwaermeabfuhr_Relais1_Nr);
}

void AbfuhrAktualisieren(Umgebung* env, const BlockKontext* k) {
  Solar_UrlaubsfunktionTeilA* a = Einstellungen();
  Solar_UrlaubsfunktionTeilRam* live = Live();
  if (a == nullptr || live == nullptr) return;
  // The bound sensor function goes to the live record, where AbfuhrLadeParameter picks it up as
  // the block's first input.
  live->Ueberwaermeabfuhr_Sensor1_Funktion = Sensor_BindTemperaturEingang(
      env, 1, reinterpret_cast<uint8_t*>(&a->Ueberwaermeabfuhr_Sensor1_Nr), 17, k->benutzerNr);
  // The binding follows the option, not the holiday days, so the relay stays reserved between
  // holidays.
  Aktor_BindOrRelease(env, AbfuhrAktiviert(a) ? 1 : 0, reinterpret_cast<uint8_t*>(&a->Ueberwaermeabfuhr_Relais1_Nr),
                      RelaisFunktion());
}

// The function block's state between passes. There is a single copy, so only one dissipation block
// can use it.
FunktionsblockDaten abfuhrDaten;

void* AbfuhrDaten(Umgebung* env, const BlockKontext*) { return Tcc_HatBenutzerDaten(env) ? &abfuhrDaten : nullptr; }

// Into the function block's frame, whose other fields keep their defaults.
void AbfuhrLadeParameter(Umgebung* env, const BlockKontext*, void* frame) {
  FunktionsblockRahmen* r = static_cast<FunktionsblockRahmen*>(frame);
  const Solar_UrlaubsfunktionTeilA* a = Einstellungen();
  const Solar_UrlaubsfunktionTeilRam* live = Live();
  // Leaving here keeps the defaults AbfuhrVerarbeite put into the frame.
  if (a == nullptr || live == nullptr) return;
  r->eingang[0] = live->Ueberwaermeabfuhr_Sensor1_Funktion;
  r->aktor = RelaisFunktion();
  // Both conditions are needed: holiday days set and the dissipation option switched on.
  r->aktiviert = UrlaubAktiv() && AbfuhrAktiviert(a) ? 1 : 0;
  r->optThermostat1 = 1;
  // Thermostat 1 is the one switched on here, and it compares the bound sensor with these two
  // thresholds.
  r->th1Ein = Einheit(env, a->Ueberwaermeabfuhr_TEin_C, a->Ueberwaermeabfuhr_TEin_F);
  r->th1Aus = Einheit(env, a->Ueberwaermeabfuhr_TAus_C, a->Ueberwaermeabfuhr_TAus_F);
  r->wsuStatus = SCHALT_STATUS_DEAKTIVIERT;  // week timer not in use
}

// The function block's process on the holiday frame: on at or above the
// switch-on temperature, off again at or below the switch-off temperature.
int32_t AbfuhrVerarbeite(Umgebung* env, const BlockKontext* k) {
  FunktionsblockRahmen r;
  // The defaults must come before the parameters are loaded, because AbfuhrLadeParameter sets only
  // some fields; in the other order they would overwrite the holiday values.
  Funktionsblock_RahmenVorgaben(env, &r);
  Tcc_LadeParameter(env, k, &r);
  FunktionsblockDaten* d = static_cast<FunktionsblockDaten*>(Tcc_GetInstanzDaten(env, k));
  // Without instance data the algorithm is skipped, while the result step is still called.
  if (d != nullptr) Funktionsblock_Algorithmus(env, &r, d);
  return Tcc_SpeichereErgebnisse(env, k, &r, d);
}

int8_t AbfuhrPrioritaet() { return 25; }

}  // namespace

int32_t Solar_IsUrlaubAktiv() { return UrlaubAktiv() ? 1 : 0; }

// Class 7 borrows the process and reset of the normal cooling and differs only in signature,
// priority and the user functions below, which supply its own record and settings.
const BlockKlassenBeschreibung Solar_Urlaubsfunktion_Klasse = {
    KuehlungSignatur, KuehlungPrioritaet, nullptr, Solar_Kuehlung_Verarbeite, Solar_Kuehlung_Ruecksetzen, nullptr};
const BlockKlassenBenutzerFunktionen Solar_Urlaubsfunktion_Benutzer = {
    nullptr, nullptr, nullptr, nullptr, KuehlungDaten, KuehlungLadeParameter, KuehlungSpeichereErgebnisse};
const BlockKlassenBeschreibung Solar_Ueberwaermeabfuhr_Klasse = {nullptr, AbfuhrPrioritaet, nullptr, AbfuhrVerarbeite,
                                                                 nullptr, nullptr};
const BlockKlassenBenutzerFunktionen Solar_Ueberwaermeabfuhr_Benutzer = {
    nullptr, AbfuhrErzeugt, AbfuhrGeloescht, AbfuhrAktualisieren, AbfuhrDaten, AbfuhrLadeParameter, nullptr};
