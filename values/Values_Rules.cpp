// The interpreter of the generated partner rules.
#include "Values_Rules.h"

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
  for (const ValuePartnerLimit& limit : rule->limits) {
    if (limit.partner == 0) continue;
    // The partner is read by its own storage type: a byte partner is one
    // byte wide, a flow four.
    const int32_t partner = Values_GetRaw(limit.partner, Values_FindRecordById(limit.partner), 0);
    if (limit.side == VALUE_RULE_EXCLUDE) {
      if (value == partner) info->notAllowed = 1;
      continue;
    }
    if ((info->flags & VALUE_INFO_QUICK) != 0) continue;
    if (!Values_IsEnabled(limit.partner, 1)) continue;
    if (limit.side == VALUE_RULE_RAISE_MIN) {
      Values_InfoRaiseMin(info, SaturatedSum(partner, limit.gap), limit.partner, 0);
    } else if (limit.side == VALUE_RULE_LOWER_MAX) {
      Values_InfoLowerMax(info, SaturatedSum(partner, -static_cast<int64_t>(limit.gap)), limit.partner, 0);
    }
  }
}
