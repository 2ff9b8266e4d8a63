#pragma once
// Small decisions the blocks take every cycle: a two-point hysteresis (integer
// and floating point), a time window that may run over midnight and the best
// state over several windows; and the value hooks that keep the two digital
// sensor inputs S19 and S20 consistent.
#include <cstdint>

#include "Values_Directory.h"

// Results of the hysteresis.
enum : int {
  REGELUNG_HYSTERESE_HALTEN = 0,
  REGELUNG_HYSTERESE_AUS = 1,
  REGELUNG_HYSTERESE_EIN = 2,
};

// Results of the time window.
enum : int {
  REGELUNG_ZEITFENSTER_LEER = 0,
  REGELUNG_ZEITFENSTER_AUSSERHALB = 1,
  REGELUNG_ZEITFENSTER_INNERHALB = 2,
};

// on > off switches on at a high value, on < off at a low one; on == off keeps.
int Regelung_Hysterese(int32_t value, int32_t on, int32_t off);
// The same with a tolerance of 0.0001 at both thresholds.
int Regelung_HystereseFloat(float value, float on, float off);
// start <= t < end inside; start > end runs over midnight; start == end empty.
int Regelung_ZeitfensterStatus(int32_t t, int32_t start, int32_t end);
// The best status over count pairs {start, end}; 0 for count 0.
int Regelung_ZeitfensterMax(int32_t t, const int16_t* windows, int32_t count);

// Describe hooks of the digital sensors' Type and FlowRange. The Type hook
// also installs the sensor's own on-change callback.
void SensorGrundfosDigital_Type_Info(ValueId id, int32_t choice, ValueInfo* info);
void SensorGrundfosDigital_FlowRange_Info(ValueId id, int32_t choice, ValueInfo* info);
// A flow type (1) brings the sensor's FlowRange to 1.
void SensorGrundfosDigital_Regler_S19_Type_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                    int32_t newValue);
void SensorGrundfosDigital_Regler_S20_Type_OnChange(ValueId id, const ValueRecord* record, int32_t oldValue,
                                                    int32_t newValue);
