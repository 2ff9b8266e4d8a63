#pragma once
// The modal dialogs of the application: the yes/no confirmations (save,
// delete, start, cancel, update) and the edit screens that the generic edit
// dialogs do not cover in the same way: date and time, digit by digit,
// scheme, solar system number with its layout pictogram, time of day and the
// heat meters' display factor. Each is a screen handler over the engine's one
// edit state. None passes an event to the display's common handler, so the
// global keys do nothing while a dialog is shown.
#include <cstdint>

#include "menu/Menu_Dialoge.h"

struct Font;

int32_t Menu_HandleConfirm(uint16_t code, uint16_t param, uint32_t value);
void Menu_DrawConfirm(const Font* titleFont, const Font* rowFont);

// On an idle tick above 5 while the commissioning wizard is on the stack the
// idle count starts again, so an edit the wizard opened never times out.
// Never takes the event.
int32_t Anzeige_KeepEditAliveInWizard(uint16_t code, uint16_t param, uint32_t value);

int32_t Menu_HandleEditDateTime(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditNumberDigitwise(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditSolarSystemId(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditTime(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditWmzFaktor(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditSchema(uint16_t code, uint16_t param, uint32_t value);
void Menu_DrawEditDateTime();
void Menu_DrawEditNumberDigitwise();
void Menu_DrawEditSolarSystemId();
void Menu_DrawEditTime();
void Menu_DrawEditWmzFaktor();

// The callback of the open confirmation (null when none is open or it has none).
MenuConfirmCallback Menu_GetConfirmCallback();
