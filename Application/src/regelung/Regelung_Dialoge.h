#pragma once
// What the create, confirm and delete operations of the optional functions,
// the screed drying and the heat meters use of the menu engine and its
// confirmation dialogs: the key being dispatched, the save, start, cancel and
// delete questions with their callbacks, and the return from a menu without
// its return callback. The menus define them (menu/Menu_Bestaetigung.cpp);
// the control areas reach them through this header of the control core.
#include <cstdint>

struct MenuItem;

// Keys of the menu engine's events.
inline constexpr uint16_t MENU_TASTE_OK = 0x1104;
inline constexpr uint16_t MENU_TASTE_ZURUECK = 0x1105;

// Called when the dialog closes, with the item it was opened for and the
// choice (1 yes, 0 no).
using MenuConfirmCallback = void (*)(const MenuItem* item, uint32_t ja);

// The key code being dispatched (0 outside a key dispatch).
uint16_t Menu_GetCurrentEvent();
// The item of the selected row of the current menu, or none.
const MenuItem* Menu_GetSelectedItem();
// Opens the "Speichern?" dialog with the choice preset.
void Menu_ConfirmSave(const MenuItem* item, uint32_t vorwahl, MenuConfirmCallback callback);
// Open the "Starten?", "Abbrechen?" and "Löschen?" dialogs, the choice at no.
void Menu_ConfirmStart(const MenuItem* item, MenuConfirmCallback callback);
void Menu_ConfirmCancel(const MenuItem* item, MenuConfirmCallback callback);
void Menu_ConfirmDelete(const MenuItem* item, MenuConfirmCallback callback);
// Returns from the top menu of the stack; with skipCallback its return
// callback is not run.
void Menu_Return(uint16_t ergebnis, uint32_t skipCallback);

// For the tests of the functions that ask: sets the key being dispatched, and
// reads the question the confirmation dialog holds open (null when none) with
// the preset of its choice.
void Menu_SetDispatchedEvent(uint16_t code);
MenuConfirmCallback Menu_GetOpenQuestion(uint32_t* vorwahl);
