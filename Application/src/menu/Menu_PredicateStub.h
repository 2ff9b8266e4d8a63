#pragma once
// Stand-ins of the predicates that belong to the selection screens, the
// object pools, the wizard and the variant descriptor, until those are built.
#include <cstdint>

// Capability bits of input 1..65 (0x01 temperature, 0x04 flow, 0x08 pressure, 0x20 switch).
void Menu_SetInputCapabilities(int32_t input, int32_t mask);
// Flag byte of the variant descriptor.
void Menu_SetVariantFlag(uint32_t byte, uint8_t value);
// The answer of the selection, new-object, free-slot, status-group and wizard predicates.
void Menu_SetPredicateAnswer(int32_t answer);
// Clears all of it (answer 1, no capabilities, no flags).
void Menu_ResetPredicateStandIns();
