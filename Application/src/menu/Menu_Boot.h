#pragma once
// The boot screen (menu Splash): the variant's boot image with a line that
// goes from the product name to the version, the build revision on a long
// press or "Booting..." while start-up runs; then the main menu, and before
// commissioning the commissioning wizard over it. Also the conditions of the
// status categories and the jump to the first faulty twin pump.
#include <cstdint>

struct Font;

int32_t Anzeige_HandleSplash(uint16_t code, uint16_t param, uint32_t value);
int32_t Anzeige_DrawBootImage();
void Anzeige_DrawBoot(const Font* lineFont, const Font* smallFont, uint32_t stage);
// The boot stage: 0 product line, 1 version line, 2 build revision, 3 "Booting...".
uint32_t Anzeige_GetBootStage();
