#pragma once
// The value rules and the unit getters. A value whose limits or choices
// depend on other values, or that needs code to run when it changes, carries
// a rule: a switch-off threshold keeps a gap to its switch-on partner, a
// thermostat threshold must not equal its partner, a guard switch turns the
// limits on, an on-change callback or a title text is handed to the caller.
// The rules are data generated with the model; one describe interprets them.
// A value shown in two units has a unit getter: the variant that the unit
// selector chooses, read without a lookup.
#include <cstdint>

#include "Values_Directory.h"

enum : uint8_t {
  VALUE_RULE_NONE = 0,
  VALUE_RULE_RAISE_MIN = 1,  // min = partner + gap
  VALUE_RULE_LOWER_MAX = 2,  // max = partner - gap
  VALUE_RULE_EXCLUDE = 3,    // not allowed: the partner's value
};

struct ValuePartnerLimit {
  ValueId partner;  // 0 for an unused slot
  int16_t gap;      // in the value's own unit
  uint8_t side;
};

struct ValuePartnerRule {
  ValueId id;
  ValueId guard;               // a one-bit switch that must be set for the limits to apply; 0: none
  ValueDescribeFunction base;  // the value's template, called first
  ValuePartnerLimit limits[2];  // applied in this order
  ValueChangeCallback onChange;  // installed whatever the describe's flags; may be null
  const void* text;            // a title in every language (const char* const[7]); may be null
};

extern const uint32_t Values_PartnerRuleCount;
extern const ValuePartnerRule Values_PartnerRules[];

// The rule of a value, null when it has none.
const ValuePartnerRule* Values_FindPartnerRule(ValueId id);
// Describe of a value with a rule: its template, then (unless the describe is
// quick, and only while the guard is set) each partner whose enable chain
// passes raises the minimum to its value plus the gap or lowers the maximum
// to its value minus the gap, with the partner recorded as the source, or
// marks the offered value not allowed when it equals the partner's. A partner
// may hold any 32-bit value (raw writes take no limits): the limit it sets
// saturates at the ends of the 32-bit range, and never empties the range: a
// minimum stops at the maximum, a maximum at the minimum. Then the callback
// and the text, also for a quick describe.
void Values_InfoPartnerRule(ValueId id, int32_t value, ValueInfo* info);

struct ValueUnitGetter {
  ValueId base;               // the unit redirect; its variants are base + 1 and base + 2
  uint8_t bit;                // the unit-selector bit that chooses the second unit
  const ValueRecord* first;   // base + 1
  const ValueRecord* second;  // base + 2; null where there is no second unit (power)
};

extern const uint32_t Values_UnitGetterCount;
extern const ValueUnitGetter Values_UnitGetters[];

// The getter of a unit redirect, null when base is not one.
const ValueUnitGetter* Values_FindUnitGetter(ValueId base);
// The raw value of the variant that the unit selector chooses, read with the
// variant's own width and sign; 0 for a second unit that does not exist.
int32_t Values_GetUnitVariant(const ValueUnitGetter* getter);
