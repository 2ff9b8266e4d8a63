#pragma once
// Small arithmetic shared by the block classes: clamped percentages, quotients
// with display hysteresis, interpolation, the lowest set bit, the weekday test.
#include <cstdint>

int32_t Tcc_BerechneProzent(uint32_t wert, int32_t basis);
uint16_t Tcc_BerechneZehntelMitHysterese(int16_t wert, uint16_t teiler, uint16_t* vorher);
uint16_t Tcc_BerechneQuotientMitHysterese(int16_t wert, int16_t teiler, int16_t* vorher);
float Tcc_Interpoliere(float x1, float y1, float x2, float y2, float x, uint8_t ohneBegrenzung);
uint32_t Tcc_GetNiedrigstesBit(uint32_t maske);
bool Tcc_IstWochentagGesetzt(uint32_t sekunden, uint8_t tagesMaske);
bool Tcc_IstWochentagGesetztByRecord(const uint32_t* record, uint8_t tagesMaske);
