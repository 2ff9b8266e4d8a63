// Stand-in for the serial bus's change record until the bus is built.
#include "bus/Bus_Aenderungen.h"

int Bus_RecordValueChange(ValueId, const ValueRecord*, int32_t) { return 0; }
