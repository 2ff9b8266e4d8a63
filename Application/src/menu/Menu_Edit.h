#pragma once
// The edit dialog's position: the digit being edited, -1 while no edit runs.
// Print functions read it in edit form (print mode bit 4).
#include <cstdint>

int32_t Menu_GetEditPosition();
// Set by the edit dialog as it moves from digit to digit (-1 when it closes).
void Menu_SetEditPosition(int32_t position);
