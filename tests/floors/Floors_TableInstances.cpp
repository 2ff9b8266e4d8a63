// The table instances that the floors above define, standing in for them:
// a floor linked alone with the floors below it may refer to nothing above it
// but these. TAVEX_FLOOR_WITH_VALUES is 1 when values/ is in the link (it
// defines Tvm_Values_Entries itself and declares the tables it walks).
#include "Tvm_AppEntries.h"

const Tvm_AppEntries Tvm_App_Entries = {};

#if TAVEX_FLOOR_WITH_VALUES
#include "Values_AppHooks.h"
#include "Values_Rules.h"
#include "Values_Tables.h"

const Values_AppHooks Values_App_Hooks = {};
// The value directory's records, rules and unit getters (generated into
// Values_Records.cpp, built by the application's floor).
const ValueRecord Values_Records[1] = {};
const uint32_t Values_PartnerRuleCount = 0;
const ValuePartnerRule Values_PartnerRules[1] = {};
const uint32_t Values_UnitGetterCount = 0;
const ValueUnitGetter Values_UnitGetters[1] = {};
#else
#include "Tvm_ValuesEntries.h"

const Tvm_ValuesEntries Tvm_Values_Entries = {};
#endif
