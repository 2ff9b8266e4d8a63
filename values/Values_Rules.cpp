// The interpreter of the generated value rules, and the unit getters.
#include "Values_Rules.h"

#include "Persistents_Blocks.h"
#include "Values_Access.h"
#include "Values_Limits.h"

namespace {

// A partner stored without limits may hold any 32-bit value: the limit it
// sets is worked out wide and saturated at the ends of the range.
int32_t SaturatedSum(int32_t a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

void ApplyLimits(const ValuePartnerRule* rule, int32_t value, ValueInfo* info) {
  if (rule->guard != 0 && Values_GetById(rule->guard) == 0) return;
  for (const ValuePartnerLimit& limit : rule->limits) {
    if (limit.partner == 0) continue;
    if (!Values_IsEnabled(limit.partner, 1)) continue;
    // The partner is read by its own storage type: a byte partner is one
    // byte wide and unsigned or signed as its type says, a flow four bytes.
    const int32_t partner = Values_GetRaw(limit.partner, Values_FindRecordById(limit.partner), 0);
    if (limit.side == VALUE_RULE_EXCLUDE) {
      if (value == partner) info->notAllowed = 1;
    } else if (limit.side == VALUE_RULE_RAISE_MIN) {
      int32_t bound = SaturatedSum(partner, limit.gap);
      // A partner beyond the template's range would leave nothing to choose:
      // the minimum stops at the maximum.
      if (bound > info->max) bound = info->max;
      Values_InfoRaiseMin(info, bound, limit.partner, 0);
    } else if (limit.side == VALUE_RULE_LOWER_MAX) {
      int32_t bound = SaturatedSum(partner, -static_cast<int64_t>(limit.gap));
      if (bound < info->min) bound = info->min;
      Values_InfoLowerMax(info, bound, limit.partner, 0);
    }
  }
}

}  // namespace

const ValuePartnerRule* Values_FindPartnerRule(ValueId id) {
  uint32_t lo = 0;
  uint32_t hi = Values_PartnerRuleCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const ValueId at = Values_PartnerRules[mid].id;
    if (at == id) return &Values_PartnerRules[mid];
    if (at < id) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

void Values_InfoPartnerRule(ValueId id, int32_t value, ValueInfo* info) {
  if (info == nullptr) return;
  const ValuePartnerRule* rule = Values_FindPartnerRule(id);
  if (rule == nullptr) return;
  if (rule->base != nullptr) rule->base(id, value, info);
  if ((info->flags & VALUE_INFO_QUICK) == 0) ApplyLimits(rule, value, info);
  // A write describes the value quickly only to fetch its callback.
  if (rule->onChange != nullptr) info->onChange = rule->onChange;
  if (rule->text != nullptr) info->textTable = rule->text;
}

const ValueUnitGetter* Values_FindUnitGetter(ValueId base) {
  uint32_t lo = 0;
  uint32_t hi = Values_UnitGetterCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const ValueId at = Values_UnitGetters[mid].base;
    if (at == base) return &Values_UnitGetters[mid];
    if (at < base) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return nullptr;
}

int32_t Values_GetUnitVariant(const ValueUnitGetter* getter) {
  if (getter == nullptr) return 0;
  const bool second = ((Persistents_GetUnitSelector() >> getter->bit) & 1u) != 0;
  if (!second) return Values_GetRaw(static_cast<ValueId>(getter->base + 1), getter->first, 0);
  // Power has one unit: with the second chosen there is nothing to show.
  if (getter->second == nullptr) return 0;
  return Values_GetRaw(static_cast<ValueId>(getter->base + 2), getter->second, 0);
}
