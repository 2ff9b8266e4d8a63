#pragma once
// Screen handlers that menus of the model name. The screens are built with
// the display; until then stand-ins take no event.
#include <cstdint>

int32_t Menu_HandleStandardList(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleMessBilanzwerte(uint16_t code, uint16_t param, uint32_t value);
int32_t Anzeige_HandleSplash(uint16_t code, uint16_t param, uint32_t value);
int32_t Produktionstest_HandleEvent(uint16_t code, uint16_t param, uint32_t value);
int32_t Produktionstest_HandleLcdEvent(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleWochenschaltuhr(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleSchornsteinfeger(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleBlockierschutz(uint16_t code, uint16_t param, uint32_t value);
