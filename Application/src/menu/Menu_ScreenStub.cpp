// Stand-ins of the screen handlers that menus name, until the display's
// screens are built: they take no event.
#include "menu/Menu_Screens.h"

int32_t Menu_HandleStandardList(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Menu_HandleMessBilanzwerte(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Anzeige_HandleSplash(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Produktionstest_HandleEvent(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Produktionstest_HandleLcdEvent(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Menu_HandleWochenschaltuhr(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Menu_HandleSchornsteinfeger(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Menu_HandleBlockierschutz(uint16_t, uint16_t, uint32_t) { return 0; }
