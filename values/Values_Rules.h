#pragma once
// The range and exclusion rules of the values that have partners: a
// switch-off threshold that keeps a gap to its switch-on partner, a
// thermostat threshold that must not equal its partner. The rules are data
// generated with the model; one describe function interprets them.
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
  ValueDescribeFunction base;  // the value's template, called first
  ValuePartnerLimit limits[2];
};

extern const uint32_t Values_PartnerRuleCount;
extern const ValuePartnerRule Values_PartnerRules[];

// The rule of a value, null when it has none.
const ValuePartnerRule* Values_FindPartnerRule(ValueId id);
// Describe of a value with partners: its template, then (unless the describe
// is quick) each partner whose enable chain passes raises the minimum to its
// value plus the gap or lowers the maximum to its value minus the gap, with
// the partner recorded as the source; an excluded partner value is marked
// not allowed. A partner may hold any 32-bit value (raw writes take no
// limits): the limit it sets saturates at the ends of the 32-bit range.
void Values_InfoPartnerRule(ValueId id, int32_t value, ValueInfo* info);
