#pragma once
// The value presets of the configuration image: sets of (id, value) pairs by
// set number (-1 the default set, else a hydraulic scheme).
#include <cstdint>

// 1 when the image holds a value-preset record of the set, else 0.
int Config_HasPresetSet(int32_t setNr);
// Writes the set's pairs whose id lies in [firstId, lastId] with
// Values_SetById; 0 and 0 mean every id. Returns the number of pairs applied.
int Config_ApplyPresetSet(int32_t setNr, uint16_t firstId, uint16_t lastId);
