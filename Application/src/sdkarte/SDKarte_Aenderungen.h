#pragma once
// The SD card's support-log list of changed persistent values.
#include <cstdint>

#include "Values_Directory.h"

// Appends (storage key, value) to the change list when the record's variable
// lies in settings block A or B.
int SDKarte_RecordValueChange(ValueId id, const ValueRecord* record, int32_t value);
