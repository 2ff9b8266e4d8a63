#pragma once
// Function numbers of inputs, relays, signal outputs and actuators: the id of
// the defining block in the low byte, its index in the high byte.
#include <cstdint>

inline uint16_t Tcc_ErzeugeFunktion(uint8_t id, uint8_t index) { return (uint16_t)((index << 8) | id); }
inline uint8_t Tcc_GetIdByFunktion(uint16_t funktion) { return (uint8_t)(funktion & 0xFF); }
inline uint8_t Tcc_GetIndexByFunktion(uint16_t funktion) { return (uint8_t)(funktion >> 8); }
