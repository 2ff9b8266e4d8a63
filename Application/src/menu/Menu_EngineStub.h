#pragma once
// Stand-in of the menu engine until it is built: the current menu, its row
// states, a menu stack, the access level and the edit, reset and language
// requests of the actions, with the specified signatures.
#include <cstdint>

#include "menu/Menu_Model.h"

// Enters a menu of the table afresh and builds its row states; an id
// outside the table or without a menu is not entered (returns 0).
int32_t Menu_Enter(uint16_t menuId);
// Builds the row states from rows of the caller's own (screens that show
// copies of rows in RAM do this); the current menu id stays.
void Menu_EnterItems(const MenuItem* items, uint32_t count);
uint16_t Menu_GetCurrentMenuId();
int32_t Menu_IsOnStack(uint16_t menuId);
uint32_t Menu_GetItemCount();
MenuItemState* Menu_GetItemState(uint32_t index);
// Initialises one row state and runs its condition.
void Menu_InitItemState(const MenuItem* item, MenuItemState* state);
// Sets the operator's access level 0..4 (the operator code does it).
void Anzeige_SetAccessLevel(uint8_t level);
// The value the last edit request named (0 none).
uint16_t Menu_GetEditRequest();
// The reset waiting for the confirmation: its value id (0 none) and value;
// confirming writes the value, declining drops it.
uint16_t Menu_GetPendingReset(uint32_t* value);
void Menu_ConfirmPendingReset(int32_t yes);
// Back to the start: no menu, empty stack, no requests, access level 0.
void Menu_ResetEngineStandIn();
