#pragma once
// The yes/no confirmation dialogs that commands open: save, delete, start,
// cancel, and the two that write a value on yes. The dialog's choice is the
// edit's answer (1 yes, 0 no); the callback runs when the dialog is closed
// with OK.
#include <cstdint>

#include "menu/Menu_Model.h"

using MenuConfirmCallback = void (*)(const MenuItem* item, uint32_t choice);

void Menu_ConfirmSave(const MenuItem* item, uint32_t initialChoice, MenuConfirmCallback callback);
void Menu_ConfirmDelete(const MenuItem* item, MenuConfirmCallback callback);
void Menu_ConfirmStart(const MenuItem* item, MenuConfirmCallback callback);
void Menu_ConfirmCancel(const MenuItem* item, MenuConfirmCallback callback);
void Menu_ConfirmResetValue(const MenuItem* item, uint16_t valueId, uint32_t value);
void Menu_ConfirmUpdateValue(const MenuItem* item, uint16_t valueId, uint32_t value);
// The callback of the two value dialogs: on yes writes the stored value.
void Menu_ConfirmSetValueCallback(const MenuItem* item, uint32_t yes);
// Closes the open dialog with the current choice: the callback, or without
// one the edit's own end (on yes the edit value is written).
void Menu_CloseConfirm();
