#pragma once
// The serial bus's record of the last changed persistent value.
#include <cstdint>

#include "Values_Directory.h"

// Keeps id and value when the record's variable lies in settings block A or B.
int Bus_RecordValueChange(ValueId id, const ValueRecord* record, int32_t value);
