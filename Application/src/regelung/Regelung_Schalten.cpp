/*
 * Turns measured numbers and times into small three-way decisions and keeps the settings of the
 * two digital sensor inputs from clashing. The hysteresis and window functions hold no state, so a
 * caller that gets HALTEN must keep its own previous one. The Info hooks describe a choice and
 * mark conflicts with the other input; the Type hook also hands out the callback that sets the
 * flow range after a change to type 1.
 */
#include "regelung/Regelung_Schalten.h"

#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Templates.h"

namespace {

constexpr float kToleranz = 0.0001f;

// The digital sensor (19 or 20) whose given field of its stored part is the
// value's variable; 0 for none.
template <typename Feld>
int DigitalSensorOf(ValueId id, Feld SensorGrundfosDigitalTeilA::*feld) {
  const ValueRecord* record = Values_FindRecordById(id);
  if (record == nullptr) return 0;
  for (int n = 19; n <= 20; ++n) {
    SensorGrundfosDigitalTeilA* a = SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(n));
    // The value is recognised by the address of its variable, so the record must point straight
    // into the sensor's stored part.
    if (a != nullptr && record->storage.variable == &(a->*feld)) return n;
  }
  return 0;
}

const SensorGrundfosDigitalTeilA* Anderer(int n) {
  return SensorGrundfosDigital_TeilA(SensorGrundfosDigital_DescriptorOf(n == 19 ? 20 : 19));
}

ValueId FlowRangeId(int n) {
  return Values_FindIdByName(n == 19 ? "SensorGrundfosDigital_Regler_S19_FlowRange"
                                     : "SensorGrundfosDigital_Regler_S20_FlowRange");
}

// Starts from 1 and clamps it to the limits described for the value: with limits 2 to 4 the range
// becomes 2.
void FlowBereichSetzen(int n) {
  const ValueId id = FlowRangeId(n);
  if (id == 0) return;
  ValueInfo info{};
  Values_DescribeById(id, 1, &info);
  int32_t v = 1;
  if (v < info.min) v = info.min;
  if (v > info.max) v = info.max;
  Values_SetById(id, v);
}

}  // namespace

// With on 60 and off 50, 60 gives EIN, 50 gives AUS and 55 gives HALTEN.
int Regelung_Hysterese(int32_t value, int32_t on, int32_t off) {
  if (on > off) {
    if (value >= on) return REGELUNG_HYSTERESE_EIN;
    if (value <= off) return REGELUNG_HYSTERESE_AUS;
  } else if (on < off) {
    if (value <= on) return REGELUNG_HYSTERESE_EIN;
    if (value >= off) return REGELUNG_HYSTERESE_AUS;
  }
  return REGELUNG_HYSTERESE_HALTEN;
}

int Regelung_HystereseFloat(float value, float on, float off) {
  const float abstand = on - off;
  // Thresholds this close count as equal; otherwise their tolerance bands could overlap and the
  // result would hang on rounding.
  if (abstand < kToleranz && abstand > -kToleranz) return REGELUNG_HYSTERESE_HALTEN;
  if (on > off) {
    if (value > on - kToleranz) return REGELUNG_HYSTERESE_EIN;
    if (value < off + kToleranz) return REGELUNG_HYSTERESE_AUS;
  } else {
    if (value < on + kToleranz) return REGELUNG_HYSTERESE_EIN;
    if (value > off - kToleranz) return REGELUNG_HYSTERESE_AUS;
  }
  return REGELUNG_HYSTERESE_HALTEN;
}

int Regelung_ZeitfensterStatus(int32_t t, int32_t start, int32_t end) {
  if (start == end) return REGELUNG_ZEITFENSTER_LEER;
  if (start < end) return t >= start && t < end ? REGELUNG_ZEITFENSTER_INNERHALB : REGELUNG_ZEITFENSTER_AUSSERHALB;
  // Over midnight the gap is tested instead: for start 1320 and end 360, 720 is outside, while
  // 1380 and 100 are inside.
  return t >= end && t < start ? REGELUNG_ZEITFENSTER_AUSSERHALB : REGELUNG_ZEITFENSTER_INNERHALB;
}

int Regelung_ZeitfensterMax(int32_t t, const int16_t* windows, int32_t count) {
  int best = REGELUNG_ZEITFENSTER_LEER;
  if (windows == nullptr) return best;
  for (int32_t i = 0; i < count; ++i) {
    const int s = Regelung_ZeitfensterStatus(t, windows[2 * i], windows[2 * i + 1]);
    // Relies on the numeric order LEER, AUSSERHALB, INNERHALB: one matching window outweighs the
    // others.
    if (s > best) best = s;
  }
  return best;
}

void SensorGrundfosDigital_Type_Info(ValueId id, int32_t choice, ValueInfo* info) {
  Values_TemplateInfo_Row(id, choice, info);
  const int n = DigitalSensorOf(id, &SensorGrundfosDigitalTeilA::Type);
  if (n == 0) return;
  // Set before the quick exit, so a quick description carries the callback too.
  info->onChange = n == 19 ? SensorGrundfosDigital_Regler_S19_Type_OnChange
                           : SensorGrundfosDigital_Regler_S20_Type_OnChange;
  if ((info->flags & VALUE_INFO_QUICK) != 0) return;
  // Both inputs may carry flow sensors, but not two of pressure or humidity.
  const SensorGrundfosDigitalTeilA* anderer = Anderer(n);
  // Types 0 and 1 may appear on both inputs; a 2 here is refused while the other input has 2.
  if (anderer != nullptr && choice == anderer->Type && choice != 0 && choice != 1) info->notAllowed = 1;
}

void SensorGrundfosDigital_FlowRange_Info(ValueId id, int32_t choice, ValueInfo* info) {
  Values_TemplateInfo_Row(id, choice, info);
  if ((info->flags & VALUE_INFO_QUICK) != 0) return;
  const int n = DigitalSensorOf(id, &SensorGrundfosDigitalTeilA::FlowRange);
  if (n == 0) return;
  // Two flow sensors must differ in range.
  const SensorGrundfosDigitalTeilA* anderer = Anderer(n);
  if (anderer != nullptr && anderer->Type == 1 && choice == anderer->FlowRange) info->notAllowed = 1;
}

void SensorGrundfosDigital_Regler_S19_Type_OnChange(ValueId, const ValueRecord*, int32_t, int32_t newValue) {
  if (newValue == 1) FlowBereichSetzen(19);
}

void SensorGrundfosDigital_Regler_S20_Type_OnChange(ValueId, const ValueRecord*, int32_t, int32_t newValue) {
  if (newValue == 1) FlowBereichSetzen(20);
}
