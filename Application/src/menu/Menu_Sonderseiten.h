#pragma once
// The special screens: the modal progress screen of the SD-card operations,
// the chimney-sweep screen, the anti-seize status list with its bar rows, and
// the warning that stops the saving of a function while one of its sensor
// references is unassigned.
#include <cstdint>

#include "menu/Menu_Model.h"

// Display ticks (one per control cycle) after which a progress screen whose
// operation never answered is marked failed, so that it can be left.
inline constexpr uint32_t MENU_PROGRESS_TIMEOUT_TICKS = 120;
// The result shown for an operation that timed out.
inline constexpr int32_t MENU_PROGRESS_TIMEOUT_RESULT = -110;

// Opens the progress screen for the selected row's operation (phase running,
// no progress shown, result 0). Called before the request is raised.
void Menu_OpenProgress();
void Menu_DrawProgress();
int32_t Menu_HandleProgress(uint16_t code, uint16_t param, uint32_t value);

int32_t Menu_HandleSchornsteinfeger(uint16_t code, uint16_t param, uint32_t value);

void Menu_DrawBlockierschutzRow(const MenuItemState* state, uint32_t x, uint32_t y, uint32_t w);
void Menu_DrawBlockierschutz();
int32_t Menu_HandleBlockierschutz(uint16_t code, uint16_t param, uint32_t value);
// The columns 0..12 of bar segment 0..4 that a percentage fills.
uint32_t Menu_BarColumns(int32_t percent, uint32_t segment);

// What saving continues with once every sensor reference is assigned or
// the user chose to ignore the missing ones.
using MenuSaveContinuation = void (*)(uint32_t argument);
void Menu_SaveWithSensorCheck(MenuSaveContinuation callback, uint32_t argument);
void Menu_ScanSensorRefs();
void Menu_ShowSensorWarning(uint16_t valueId, uint32_t rowIndex, const MenuItem* rowItem);
// The function a sensor reference feeds, as the warning names it, and whether
// the reference needs a sensor at all: an activation switch only while its
// function is switched by it, another reference only while its function
// binds it (a reference of an option that is off does not).
struct SensorReferenzFunktion {
  uint32_t benoetigt;  // 1: an unassigned reference is a missing sensor
  int32_t funktion;    // input function (type in the low byte, number above)
};
SensorReferenzFunktion Menu_SensorReferenzFunktion(uint16_t referenz);
