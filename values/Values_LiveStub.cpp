// Stand-in for the live-value getter until the channel and actuator queries
// exist: every computed value reads 0.
#include "Values_Access.h"

int32_t Anzeige_GetComputedValue(ValueId, const ValueRecord*) { return 0; }
