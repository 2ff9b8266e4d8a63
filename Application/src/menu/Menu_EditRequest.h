#pragma once
// What tests read of the edit dispatcher and the confirmation dialogs: the
// last edit request and the reset waiting for its confirmation.
#include <cstdint>

// The value the last edit request named (0 none).
uint16_t Menu_GetEditRequest();
// The reset waiting for its confirmation: its value id (0 none) and value;
// confirming writes the value, declining drops it.
uint16_t Menu_GetPendingReset(uint32_t* value);
void Menu_ConfirmPendingReset(int32_t yes);
// Forgets the edit request and any pending dialog; closes the confirmation dialogs.
void Menu_ForgetEditRequest();
void Menu_CloseDialogs();
