#pragma once
// What the control core, the control areas and the card call of the display
// and the menus, which sit above them: the display's copy of the control
// environment, the text language, redraws and events of the menu engine, the
// menu stack, the way home and the firmware update question. The display and
// the menus define them; the areas below include this header, never one of
// anzeige/ or menu/.
#include <cstdint>

struct Umgebung;

// The display's own copy of the framework environment: the control cycle
// copies its environment into it, and what a control area changes from a
// menu it changes there.
void Anzeige_CopyUmgebung(const Umgebung* env);
Umgebung* Anzeige_GetUmgebung();

// Text language index 0..6 (German, English, French, Spanish, Italian,
// Finnish, Dutch).
int32_t Menu_GetLanguageIndex();
// Asks the event pump to redraw the current screen.
void Menu_RequestRedraw();
// Queues an event for the menu engine (any task).
int32_t Menu_PostEvent(uint16_t code, uint16_t param, uint32_t value);
// The control cycle's tick for the menu engine.
void Menu_PostTick();
// Idle ticks of the menu since the last key.
int32_t Menu_GetIdleTicks();

// The menu stack.
int32_t Menu_Jump(uint16_t menuId);
void Menu_Back();
uint16_t Menu_GetCurrentMenuId();
int32_t Menu_IsOnStack(uint16_t menuId);

// Back to the home screen (home key and home time-out).
void Anzeige_GoHome();
// Asks the user whether to take the firmware update file the SD card offers
// (menu ConfirmUpdate); a yes sets SDKarte_Anfrage_Update.
void Anzeige_ConfirmFirmwareUpdate();
