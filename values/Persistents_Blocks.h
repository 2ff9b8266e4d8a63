#pragma once
// The three memory blocks that hold every value variable: settings block A
// (configuration), settings block B (counters and statistics), both stored,
// and the RAM block of live values. Their layout and default images are
// generated from the model; the blocks start out equal to their images.
#include <cstdint>

inline constexpr uint32_t PERSISTENTS_BLOCK_A_SIZE = 14756;
inline constexpr uint32_t PERSISTENTS_BLOCK_B_SIZE = 2212;
inline constexpr uint32_t PERSISTENTS_RAM_BLOCK_SIZE = 6476;

// Seal words kept by the storage engine: version first, check word at the end.
inline constexpr uint32_t PERSISTENTS_BLOCK_A_CHECK_OFFSET = 14754;
inline constexpr uint32_t PERSISTENTS_BLOCK_B_CHECK_OFFSET = 2208;
inline constexpr uint16_t PERSISTENTS_VERSION = 0xCFB9;
// The unit-selector byte lies just before the seal of block A.
inline constexpr uint32_t PERSISTENTS_UNIT_SELECTOR_OFFSET = 14753;

extern uint8_t Persistents_BlockA[PERSISTENTS_BLOCK_A_SIZE];
extern uint8_t Persistents_BlockB[PERSISTENTS_BLOCK_B_SIZE];
extern uint8_t Persistents_RamBlock[PERSISTENTS_RAM_BLOCK_SIZE];

// Constant default images of blocks A and B (the RAM block resets to zero).
extern const uint8_t Persistents_DefaultsA[PERSISTENTS_BLOCK_A_SIZE];
extern const uint8_t Persistents_DefaultsB[PERSISTENTS_BLOCK_B_SIZE];

// The unit-selector byte: bit 0 summer time, 1 temperature, 2 flow, 3 pressure,
// 4 energy, 5 power, 6 SD-card logging method, 7 display inverted.
inline uint8_t Persistents_GetUnitSelector() { return Persistents_BlockA[PERSISTENTS_UNIT_SELECTOR_OFFSET]; }
