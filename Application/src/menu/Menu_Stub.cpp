// Stand-in for the menu engine's edit dialog until it is built: the digit
// position being edited, which print functions read in edit form.
#include "menu/Menu_Edit.h"

namespace {
int32_t editPosition = -1;
}

int32_t Menu_GetEditPosition() { return editPosition; }

void Menu_SetEditPosition(int32_t position) { editPosition = position; }
