/*
 * Chooses one preset list from the running variant's descriptor flags and copies its rows one by
 * one into the raw settings values. The schemes are found by binary search in sorted tables, while
 * two variants use a fixed first list. One variant adds further values by name on top of its list,
 * taking relay and actuator numbers from the actuator registry. A separate count compares the
 * actuator records with a table of channels that a scheme left open.
 */
#include "regelung/Presets.h"

#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Model.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Werte.h"
#include "regelung/Variant.h"

namespace {

RegelungWert hk1Type{"Heizung_Heizkreis1_Type"};

// An id without a record is skipped, so one unknown row does not stop the rest of the list. The
// two bit kinds ignore wert and store 1 or 0, and a kind outside the three writes nothing.
void Schreibe(const PresetZuweisung& z) {
  const ValueRecord* record = Values_FindRecordById(z.id);
  if (record == nullptr) return;
  switch (z.art) {
    case PRESET_SPEICHERN:
      Values_SetRaw(z.id, record, z.wert);
      break;
    case PRESET_BIT_SETZEN:
      Values_SetRaw(z.id, record, 1);
      break;
    case PRESET_BIT_LOESCHEN:
      Values_SetRaw(z.id, record, 0);
      break;
    default:
      break;
  }
}

// Id 0 means that the name is not in the directory; the write is then dropped silently, so a
// misspelt name shows no error.
void SetzeNachName(const char* name, int32_t wert) {
  ValueId id = Values_FindIdByName(name);
  if (id != 0) Values_SetRawById(id, wert);
}

// Relays 4 to 6 at a fixed speed of 100 %: speed control off, minimum 100.
void FesteDrehzahl4bis6() {
  static const char* const kNamen[][2] = {
      {"Relais_Regler_R4_ODrehzahl", "Relais_Regler_R4_MinDrehzahl"},
      {"Relais_Regler_R5_ODrehzahl", "Relais_Regler_R5_MinDrehzahl"},
      {"Relais_Regler_R6_ODrehzahl", "Relais_Regler_R6_MinDrehzahl"}};
  for (const auto& namen : kNamen) {
    SetzeNachName(namen[0], 0);
    SetzeNachName(namen[1], 100);
  }
}

}  // namespace

// Binary search over the half-open range lo..hi, so the table must ascend by nummer. With the
// numbers 1, 2, 3 and a search for 3, the middle is index 1, lo becomes 2 and index 2 matches. An
// anzahl of 0 skips the loop and gives null.
const PresetListe* Presets_Finde(const PresetListe* tabelle, uint32_t anzahl, int32_t nummer) {
  uint32_t lo = 0;
  uint32_t hi = anzahl;
  while (lo < hi) {
    uint32_t mitte = (lo + hi) / 2;
    if (tabelle[mitte].nummer == nummer) return &tabelle[mitte];
    if (tabelle[mitte].nummer < nummer) {
      lo = mitte + 1;
    } else {
      hi = mitte;
    }
  }
  return nullptr;
}

void Presets_Schreibe(const PresetListe* liste) {
  if (liste == nullptr) return;
  // Rows are written in table order, so a later row for the same id wins.
  for (uint32_t i = 0; i < liste->anzahl; ++i) Schreibe(liste->zuweisungen[i]);
}

int Presets_Apply(int32_t systemId, int32_t schema, int32_t drittes) {
  const VariantDescriptor* d = Variant_GetDescriptor();
  // The order of the tests is the precedence: with several flags set, the first match decides and
  // no other preset is written.
  if (d->weitererPartner != 0) return Presets_ApplyFurtherPartner(systemId);
  if (d->calvantisPb != 0) return Presets_ApplyPb(systemId, schema, drittes);
  if (d->qvzn != 0) return Presets_ApplySchema(schema);
  return Presets_ApplySystem(systemId, schema, drittes);
}

int Presets_ApplyAktuellesSystem() {
  return Presets_Apply(Values_GetById(ValueId_Solar_SystemId), 0, 0);
}

int Presets_ApplySystem(int32_t, int32_t schema, int32_t) {
  Presets_Schreibe(Presets_Finde(Presets_Basis, Presets_BasisAnzahl, schema));
  return 0;
}

int Presets_ApplySchema(int32_t schema) {
  Presets_Schreibe(Presets_Finde(Presets_Qvzn, Presets_QvznAnzahl, schema));
  // Written after the list, so it overrides a system number the list may hold, and it is written
  // even when the scheme has no list.
  Values_SetRawById(ValueId_Solar_SystemId, 1);
  return 0;
}

int Presets_ApplyPb(int32_t systemId, int32_t, int32_t) {
  Presets_Schreibe(&Presets_PbFest[0]);
  // The pump's relay is the one the registry hands out for its function.
  SetzeNachName("Anlage_WTUmwaelzpumpe_Relais_Nr", Aktor_Assign(nullptr, 64, 12, 4));
  // A circuit that already has a type is left as it is. The block itself sets the type to 1, so a
  // second call does not enter it again.
  if ((systemId == 10101 || systemId == 20102) && Regelung_Lese(hk1Type) == 0) {
    Regelung_Schreibe(hk1Type, 1, false);
    SetzeNachName("Heizung_Heizkreis1_Nr", 1);
    // The function number given to the registry must match the one stored on the next line, so
    // that number and function describe the same actuator.
    SetzeNachName("Heizung_Heizkreis1_Relais1_Nr", Aktor_AssignRelais(nullptr, 295, 4));
    SetzeNachName("Heizung_Heizkreis1_Relais1_Funktion", 295);
    SetzeNachName("Heizung_Heizkreis1_Relais2_Nr", Aktor_AssignRelais(nullptr, 297, 5));
    SetzeNachName("Heizung_Heizkreis1_Relais2_Funktion", 297);
    SetzeNachName("Heizung_Heizkreis1_Relais3_Nr", Aktor_AssignRelais(nullptr, 298, 6));
    SetzeNachName("Heizung_Heizkreis1_Relais3_Funktion", 298);
    SetzeNachName("Heizung_Heizkreis1_Relais5_Funktion", 300);
    SetzeNachName("Heizung_Heizkreis1_Relais6_Funktion", 299);
    static const char* const kRaumthermostate[] = {
        "Heizung_Heizkreis1_Raumthermostat1_Relais1_Funktion", "Heizung_Heizkreis1_Raumthermostat2_Relais1_Funktion",
        "Heizung_Heizkreis1_Raumthermostat3_Relais1_Funktion", "Heizung_Heizkreis1_Raumthermostat4_Relais1_Funktion",
        "Heizung_Heizkreis1_Raumthermostat5_Relais1_Funktion"};
    // Thermostats 1 to 5 get the functions 301 to 305; 306 and 307 follow for cooling.
    for (int i = 0; i < 5; ++i) SetzeNachName(kRaumthermostate[i], 301 + i);
    SetzeNachName("Heizung_Heizkreis1_Kuehlung_Relais1_Funktion", 306);
    SetzeNachName("Heizung_Heizkreis1_Kuehlung_Taupunkt_Relais1_Funktion", 307);
    SetzeNachName("Heizung_Heizkreis1_Sensor1_Nr", 8);
    SetzeNachName("Heizung_Heizkreis1_Sensor2_Nr", 9);
    FesteDrehzahl4bis6();
  }
  return 0;
}

int Presets_ApplyFurtherPartner(int32_t) {
  Presets_Schreibe(&Presets_WeitererPartner[0]);
  return 0;
}

int Presets_OffeneKanaele(int32_t schema) {
  int offen = 0;
  for (uint32_t i = 0; i < Presets_BasisOffenAnzahl; ++i) {
    const PresetOffen& o = Presets_BasisOffen[i];
    if (o.schema != schema) continue;
    const AktorRecord* record = Aktor_GetRecord(o.aktor);
    const AktorTeilA* a = Aktor_TeilA(record);
    // An actuator that has since been given another function no longer belongs to the scheme and
    // is not counted.
    if (a == nullptr || static_cast<uint16_t>(a->Funktion) != o.funktion) continue;
    // A row counts once even if both channels are missing. A 0 in the table means that this
    // channel is not checked.
    if ((o.relais != 0 && a->RelaisNr == 0) || (o.ausgang != 0 && a->AusgangNr == 0)) ++offen;
  }
  return offen;
}
