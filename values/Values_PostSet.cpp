/*
 * Carries a changed value on to whatever depends on it. Anzeige_OnValueChanged first has
 * Values_SyncUnitVariants write the unit variants and group parts, then applies language, scheme
 * and system number, and tells the listeners after that, so they run when the dependent values are
 * already written. The unit selector decides which variant takes the value unchanged and which
 * gets a conversion snapped to its own grid. The settings lock holds back the scheme, system
 * number and all-relays effects, but not the variants, the language or the listeners.
 */
#include "Values_PostSet.h"

#include <initializer_list>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "Values_Limits.h"
#include "Values_Model.h"
#include "Values_AppHooks.h"

namespace {

// Masks for the unit selector: a set bit chooses the second variant, at id + 2, a clear bit the
// first, at id + 1.
constexpr uint8_t kTemperatureBit = 0x02;
constexpr uint8_t kFlowBit = 0x04;
constexpr uint8_t kPressureBit = 0x08;

constexpr double kLitresPerGallon = 3.785411784;
// Relates raw values, not plain units: one psi is about 0.0689 bar, so the raw bar value carries
// one decimal more than the raw psi value. Raw 100 in bar becomes 145.04 in psi before snapping.
constexpr double kBarPerPsi = 0.689475729;

// The demand relays keep their own manual modes.
constexpr uint8_t kDemandRelayType = 7;

constexpr uint8_t kManualAuto = 2;
constexpr uint8_t kManualAus = 0;

// The check argument of 1 keeps the conversion inside the target's own limits and steers it off
// values that are not allowed.
int32_t Snap(ValueId target, double x) { return Values_SnapToGrid(target, x, 1); }

ValueId Plus(ValueId id, int n) { return static_cast<ValueId>(id + n); }

// Writes both variants: the one the selector chooses takes the value, the
// other its conversion; values outside the converted range go to both as they are.
void WriteBoth(ValueId id, int32_t v, bool second, bool inRange, double (*toSecond)(double),
               double (*toFirst)(double)) {
  if (!inRange) {
    Values_SetById(Plus(id, 1), v);
    Values_SetById(Plus(id, 2), v);
  } else if (!second) {
    // Only the other variant is rounded; the chosen one keeps exactly what was entered. Converting
    // back would drift: on a grid of whole numbers 100 litres give 26 gallons, and 26 gallons give
    // 98 litres.
    Values_SetById(Plus(id, 1), v);
    Values_SetById(Plus(id, 2), Snap(Plus(id, 2), toSecond(v)));
  } else {
    Values_SetById(Plus(id, 2), v);
    Values_SetById(Plus(id, 1), Snap(Plus(id, 1), toFirst(v)));
  }
}

double LitresToGallons(double v) { return v / kLitresPerGallon; }
double GallonsToLitres(double v) { return v * kLitresPerGallon; }
// For temperature differences, hence no offset: raw 50 becomes 100 and comes back as 50.
double KelvinToRankine(double v) { return 2 * v; }
double RankineToKelvin(double v) { return v / 2; }
double BarToPsi(double v) { return v / kBarPerPsi; }
double PsiToBar(double v) { return v * kBarPerPsi; }
double CelsiusToFahrenheit(double v) { return 1.8 * v + 320; }
double FahrenheitToCelsius(double v) { return (v - 320) / 1.8; }

bool Selected(uint8_t bit) { return (Persistents_GetUnitSelector() & bit) != 0; }

// A value of 1 selects automatic mode, any other value off. The modes are written straight into
// the settings records, and a channel without a record is skipped.
void SetAllManualModes(Umgebung* env, int32_t value) {
  const int8_t mode = static_cast<int8_t>(value == 1 ? kManualAuto : kManualAus);
  for (int n = 1; n <= 45; ++n) {
    RelaisTeilA* relais = Relais_TeilA(Values_App_Hooks.Relais_GetRecord(n));
    if (relais != nullptr && Values_App_Hooks.Tcc_GetRelaisTyp(env, static_cast<int8_t>(n)) != kDemandRelayType) {
      relais->Handbetrieb = mode;
    }
  }
  for (int n = 1; n <= 4; ++n) {
    AusgangTeilA* ausgang = Ausgang_TeilA(Values_App_Hooks.Ausgang_GetRecord(n));
    if (ausgang != nullptr && Values_App_Hooks.Tcc_GetAusgangsTyp(env, static_cast<int8_t>(n)) != kDemandRelayType) {
      ausgang->Handbetrieb = mode;
    }
  }
  // The demand relays of the heat requests, once the heating model has them.
  for (const char* name : {"Heizung_RelaisAnforderung1_Handbetrieb", "Heizung_RelaisAnforderung2_Handbetrieb"}) {
    const ValueId id = Values_FindIdByName(name);
    if (id != 0) Values_SetRawById(id, mode);
  }
  // Goes back to 1 whichever mode was applied: the value works as a command and does not keep the
  // last choice.
  Values_SetRawById(ValueId_Relais_Alle_Handbetrieb, 1);
  Persistents_SaveBlockA();
}

}  // namespace

// The record type picks the branch and the kind the conversion. A null record skips both branches,
// yet the test for the all-relays id at the end still runs.
void Values_SyncUnitVariants(Umgebung* env, ValueId id, const ValueRecord* record, int32_t value) {
  if (record != nullptr && record->type == VALUE_TYPE_REDIRECT) {
    switch (Values_GetKind(id, record)) {
      case 41:
        WriteBoth(id, value, Selected(kFlowBit), true, LitresToGallons, GallonsToLitres);
        break;
      case 124:
        WriteBoth(id, value, Selected(kTemperatureBit), true, KelvinToRankine, RankineToKelvin);
        break;
      case 132:
        // Both ends of the range are converted; 9999 or a negative value is copied to both
        // variants as it is.
        WriteBoth(id, value, Selected(kPressureBit), value >= 0 && value <= 9998, BarToPsi, PsiToBar);
        break;
      case 246:
        WriteBoth(id, value, Selected(kTemperatureBit), value >= -8000 && value <= 8000, CelsiusToFahrenheit,
                  FahrenheitToCelsius);
        break;
      default:
        break;  // power and other quantities: nothing here
    }
  } else if (record != nullptr && record->type == VALUE_TYPE_GROUP) {
    switch (Values_GetKind(id, record)) {
      // This kind puts the whole value into its first part and clears the second, while kind 278
      // writes the first part only.
      case 274:
        Values_SetById(Plus(id, 1), value);
        Values_SetById(Plus(id, 2), 0);
        break;
      case 278:
        Values_SetById(Plus(id, 1), value);
        break;
      default:
        break;
    }
  }
  // Under the lock a bulk operation may be writing the relay settings itself; applying the command
  // then could overwrite its manual modes.
  if (id == ValueId_Relais_Alle_Handbetrieb && !Persistents_IsLocked()) SetAllManualModes(env, value);
}

void Anzeige_OnValueChanged(ValueId id, const ValueRecord* record, int32_t value) {
  Values_SyncUnitVariants(Values_App_Hooks.Anzeige_GetUmgebung(), id, record, value);
  if (id == ValueId_Language) {
    Values_App_Hooks.Menu_SetLanguageIndex(value);
    Values_App_Hooks.Menu_RequestRedraw();
  }
  if (!Persistents_IsLocked()) {
    if (id == ValueId_Schema) Values_App_Hooks.Anzeige_OnSchemaChanged(value);
    if (id == VALUE_ID_SOLAR_SYSTEM_ID) Values_App_Hooks.Anzeige_OnSolarSystemIdChanged(value);
  }
  Values_NotifyChangeListeners(id, record, value);
  Values_App_Hooks.Inbetriebnahme_OnValueSet(id);
}

void Values_NotifyChangeListeners(ValueId id, const ValueRecord* record, int32_t value) {
  App_OnValueChanged(id, record);
  Values_App_Hooks.Bus_RecordValueChange(id, record, value);
  Values_App_Hooks.SDKarte_RecordValueChange(id, record, value);
}

void App_OnValueChanged(ValueId id, const ValueRecord* record) {
  // Clock values leave here with only the write request raised, so they never reach the settings
  // tracking below.
  if (id == ValueId_Systemdatum || id == ValueId_Systemzeit) {
    App_SetFlags(APP_FLAG_CLOCK_WRITE);
    return;
  }
  // A value without a variable, such as a computed one, has no stored bytes to mark.
  if (record == nullptr || record->storage.variable == nullptr) return;
  uint32_t size = 0;
  if (Values_IsBitType(record->type)) {
    // A bit value is tracked through the one byte its variable pointer names.
    size = 1;
  } else {
    switch (record->type) {
      case VALUE_TYPE_32: size = 4; break;
      case VALUE_TYPE_I16:
      case VALUE_TYPE_U16: size = 2; break;
      case VALUE_TYPE_I8:
      case VALUE_TYPE_U8: size = 1; break;
      default: size = 0; break;
    }
  }
  Persistents_NotifyChanged(record->storage.variable, size, 0);
}
