#pragma once
// The confirmation dialogs ("Starten?", "Abbrechen?", "Löschen?"): each opens
// its menu for the item with the choice "no" and calls the callback with the
// user's answer when the dialog is confirmed with OK (back leaves without it).
#include <cstdint>

#include "menu/Menu_Model.h"

using MenuConfirmCallback = void (*)(const MenuItem* item, uint32_t yes);

void Menu_ConfirmStart(const MenuItem* item, MenuConfirmCallback callback);
void Menu_ConfirmCancel(const MenuItem* item, MenuConfirmCallback callback);
void Menu_ConfirmDelete(const MenuItem* item, MenuConfirmCallback callback);
