#pragma once
// What the class units of the system optional functions share: the tables
// each type hands to the registration, the slot's records by block context,
// the hooks every type builds on (create query by free relays, relay
// assignment), and small helpers for sensors, relays, units and readings.
#include <cstdint>

#include "Tcc.h"
#include "Values_Model.h"
#include "heizung/Anlage_Wf.h"
#include "heizung/Heizung_Bausteine.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Schalten.h"
#include "regelung/Regelung_WfSlots.h"

// The class descriptor and the user-function table of one type.
using AnlageWfKlasse = RegelungWfKlasse;

// Types 1 to 12 (no type 7), in the type table of Anlage_Wf.cpp.
extern const AnlageWfKlasse Anlage_ParallelrelaisKlasse;
extern const AnlageWfKlasse Anlage_MischerKlasse;
extern const AnlageWfKlasse Anlage_BoilerladungKlasse;
extern const AnlageWfKlasse Anlage_FehlerrelaisKlasse;
extern const AnlageWfKlasse Anlage_WaermeaustauschKlasse;
extern const AnlageWfKlasse Anlage_FeststoffkesselKlasse;
extern const AnlageWfKlasse Anlage_RuecklaufanhebungKlasse;
extern const AnlageWfKlasse Anlage_FunktionsblockKlasse;
extern const AnlageWfKlasse Anlage_StrahlungsschalterKlasse;
extern const AnlageWfKlasse Anlage_RLBeimischungKlasse;
extern const AnlageWfKlasse Anlage_VolumenstromueberwachungKlasse;

// Create query of a type by its need of free relays (the type table).
uint8_t Anlage_WfErzeugenErlaubt(Umgebung* env, const BlockKontext* kontext);
// Object created: the shared create step, then a free relay for each relay
// function of the type. Returns the parameter record (null for a bad slot).
Anlage_WfTeilA* Anlage_WfErzeugt(Umgebung* env, const BlockKontext* kontext);

namespace AnlageWfTyp {

inline Anlage_WfTeilA* Parameter(const BlockKontext* k) { return Anlage_WfParameter(k->objekt); }
inline Anlage_WfTeilRam* Live(const BlockKontext* k) { return Anlage_WfLive(k->objekt); }

using namespace RegelungWf::Typhilfen;

inline bool Fahrenheit(const Umgebung* env) { return HeizungBaustein::Fahrenheit(env); }
// The stored setting of the selected unit.
inline int16_t Wert(const Umgebung* env, int16_t celsius, int16_t fahrenheit) {
  return Fahrenheit(env) ? fahrenheit : celsius;
}

// Binds a temperature sensor number to its input function (index = the
// object's user number).
inline int16_t Temperatur(Umgebung* env, bool aktiv, int8_t* nr, uint8_t id, const BlockKontext* k) {
  return static_cast<int16_t>(
      Sensor_BindTemperaturEingang(env, aktiv ? 1 : 0, reinterpret_cast<uint8_t*>(nr), id, k->benutzerNr));
}

// A reading by input function; *gueltig when its status is valid.
inline int16_t Lese(Umgebung* env, uint16_t funktion, bool* gueltig) {
  uint8_t status = 0;
  const int16_t wert = funktion != 0 ? static_cast<int16_t>(Tcc_LeseEingangByFunktion(env, funktion, &status)) : 0;
  *gueltig = status == TCC_STATUS_GUELTIG;
  return wert;
}

inline int32_t Begrenze(int32_t wert, int32_t min, int32_t max) { return wert < min ? min : (wert > max ? max : wert); }

// Status_Anzeige of the types with a week timer: 6 not enabled, 11 timer off.
inline int8_t Anzeige(bool aktiv, uint8_t wsuStatus) {
  if (!aktiv) return HeizungBaustein::STATUS_DEAKTIVIERT;
  return wsuStatus == SCHALT_STATUS_AUS ? 11 : 0;
}

// The process of a class: frame defaults, load parameters, instance data
// (zeros without), the algorithm, store results.
template <typename Rahmen, typename Daten, void (*Vorgaben)(const Umgebung*, Rahmen*),
          void (*Algorithmus)(Umgebung*, Rahmen*, Daten*)>
int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  static_assert(sizeof(Daten) <= ANLAGE_WF_DATEN);
  return RegelungWf::Verarbeite<RegelungWf::OhneDaten::Nullen, Rahmen, Daten, Vorgaben, Algorithmus>(env, k);
}

inline void Erzeugt(Umgebung* env, const BlockKontext* k) { Anlage_WfErzeugt(env, k); }

}  // namespace AnlageWfTyp
