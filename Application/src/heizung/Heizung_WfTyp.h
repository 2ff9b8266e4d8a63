#pragma once
// What the class units of the heating optional functions share: the tables
// each type hands to the registration, the slot's records by block context,
// the create query and relay assignment, and small helpers for sensors,
// relays, units, readings and the heat-request temperature.
#include <cstdint>

#include "Tcc.h"
#include "Values_Model.h"
#include "heizung/Heizung_Bausteine.h"
#include "heizung/Heizung_Wf.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Schalten.h"
#include "regelung/Regelung_WfSlots.h"

// The class descriptor and the user-function table of one type.
using HeizungWfKlasse = RegelungWfKlasse;

extern const HeizungWfKlasse Heizung_ThDesinfektionKlasse;
extern const HeizungWfKlasse Heizung_ThBwErwaermungKlasse;
extern const HeizungWfKlasse Heizung_BwVorerwaermungKlasse;
extern const HeizungWfKlasse Heizung_ZirkulationKlasse;

// Create query: a free relay (virtual ones counted) for types 1 to 3; a free
// real relay and a free week timer for circulation.
uint8_t Heizung_WfErzeugenErlaubt(Umgebung* env, const BlockKontext* kontext);
// Makes the actuator function (id, the slot's instance) into the slot's
// relay pair and gives it an actuator record: on the first free relay, or
// without a relay.
void Heizung_WfRelaisFunktion(Umgebung* env, const BlockKontext* kontext, int16_t* funktion, int8_t* nr, uint8_t id,
                              bool freiesRelais);

namespace HeizungWfTyp {

inline HeizungWfTeilA* Parameter(const BlockKontext* k) { return Heizung_WfParameter(k->objekt); }
inline HeizungWfTeilRam* Live(const BlockKontext* k) { return Heizung_WfLive(k->objekt); }

using namespace RegelungWf::Typhilfen;

inline bool Fahrenheit(const Umgebung* env) { return HeizungBaustein::Fahrenheit(env); }
// The stored setting of the selected unit.
inline int16_t Wert(const Umgebung* env, int32_t celsius, int32_t fahrenheit) {
  return static_cast<int16_t>(Fahrenheit(env) ? fahrenheit : celsius);
}
// The temperature the consumers ask of a heat request: 100.0 degrees.
inline int16_t Anforderungstemperatur(const Umgebung* env) { return Wert(env, 1000, 2120); }
inline constexpr int16_t KEINE_TEMPERATUR = -9999;
inline constexpr int8_t PRIORITAET_KEINE = 85;

// Binds a temperature sensor number to its input function (index = the
// object's user number).
inline uint16_t Temperatur(Umgebung* env, bool aktiv, int8_t* nr, uint8_t id, const BlockKontext* k) {
  return Sensor_BindTemperaturEingang(env, aktiv ? 1 : 0, reinterpret_cast<uint8_t*>(nr), id, k->benutzerNr);
}
// Binds a switch input.
inline uint16_t Schalter(Umgebung* env, bool aktiv, int8_t* nr, uint8_t id, const BlockKontext* k) {
  return Sensor_BindEingang(env, aktiv ? 1 : 0, reinterpret_cast<uint8_t*>(nr), SENSOR_FAEHIGKEIT_SCHALTER, id,
                            k->benutzerNr);
}

// A reading by input function; *gueltig when its status is valid.
inline int16_t Lese(Umgebung* env, uint16_t funktion, bool* gueltig) {
  uint8_t status = 0;
  const int16_t wert = funktion != 0 ? static_cast<int16_t>(Tcc_LeseEingangByFunktion(env, funktion, &status)) : 0;
  *gueltig = funktion != 0 && status == TCC_STATUS_GUELTIG;
  return wert;
}

// A request on input 1 of an actuator function (none for function 0).
inline void Fordere(Umgebung* env, uint16_t funktion, int32_t wert) {
  if (funktion != 0) Tcc_SetEingangsWertByAktorFunktion(env, funktion, 1, wert);
}
// The flow temperature asked of a heat request: the temperature with the
// normal priority while heat is wanted, else "no request".
inline void FordereTemperatur(Umgebung* env, uint16_t funktion, bool waerme, int16_t temperatur) {
  if (funktion == 0) return;
  Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, funktion, 1, waerme ? TCC_STANDARD_PRIORITAET : PRIORITAET_KEINE,
                                                  waerme ? temperatur : KEINE_TEMPERATUR);
}

// The process of a class: frame defaults, load parameters, instance data
// (zeros without), the algorithm, store results.
template <typename Rahmen, typename Daten, void (*Vorgaben)(const Umgebung*, Rahmen*),
          void (*Algorithmus)(Umgebung*, Rahmen*, Daten*)>
int32_t Verarbeite(Umgebung* env, const BlockKontext* k) {
  static_assert(sizeof(Daten) <= HEIZUNG_WF_DATEN);
  return RegelungWf::Verarbeite<RegelungWf::OhneDaten::Nullen, Rahmen, Daten, Vorgaben, Algorithmus>(env, k);
}

}  // namespace HeizungWfTyp
