#pragma once
// The generated menu actions: each is one call with constants fixed by its
// name. The table of all actions (names and handlers) is generated.
#include <cstdint>

#include "menu/Menu_Model.h"
#include "Values_Access.h"

// What the actions call in the menu engine and the display.
int32_t Menu_Jump(uint16_t menuId);
void Menu_Back();
void Menu_EditValue(uint16_t valueId);
void Menu_ResetValue(uint16_t valueId, uint32_t value);
void Menu_SelectLanguage(uint32_t index);
void Menu_ToggleModulAktiviert(ValueId group, uint16_t valueId);

template <uint16_t Menu>
void Menu_ActionJumpTo(const MenuItem*) {
  Menu_Jump(Menu);
}
template <ValueId Id, uint32_t Value>
void Menu_ActionResetTo(const MenuItem*) {
  Menu_ResetValue(Id, Value);
}
template <ValueId Id, int32_t Value>
void Menu_ActionSetTo(const MenuItem*) {
  Values_SetById(Id, Value);
}
template <uint32_t Index>
void Menu_ActionLanguage(const MenuItem*) {
  Menu_SelectLanguage(Index);
}
template <ValueId Group, ValueId Flag>
void Menu_ActionToggleModul(const MenuItem*) {
  Menu_ToggleModulAktiviert(Group, Flag);
}
template <ValueId Id>
void Menu_ActionEditFixed(const MenuItem*) {
  Menu_EditValue(Id);
}

// Edits the value the row names.
void Menu_ActionEditLineValue(const MenuItem* item);
void Menu_ActionMenuBack(const MenuItem* item);

// The name of a handler of the action table, null for any other function.
const char* Menu_GetActionName(MenuAction handler);
// The record of a menu id, null for an id outside the table or without a menu.
const MenuRecord* Menu_FindRecord(uint32_t menuId);
