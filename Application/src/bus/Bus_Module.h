#pragma once
// Extension modules on channel 1: their input words and ages.
#include <cstdint>

// A module's age, in 20-ms passes, stops here (600 s).
inline constexpr uint16_t BUS_MODUL_ALTER_MAX = 30000;
// Ages every module's mark by one 20-ms pass.
void Bus_AgeModuleMarks();
// No data from any module: every input word 0xFFFFFFFF, every age at its end.
void Bus_ResetModules();
