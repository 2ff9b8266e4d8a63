#pragma once
// What the bus uses of the menu engine: the menu
// stack that remote mode covers with its busy screen. (The variant's bus
// addresses, the relay request entries and the measurement hold-off come
// from regelung/.)
#include <cstdint>

#include "regelung/Variant.h"

// Menu stack of the menu engine.
uint16_t Menu_GetCurrentMenuId();
int Menu_IsOnStack(uint16_t menuId);
void Menu_Back();
int32_t Menu_Enter(uint16_t menuId);
int32_t Menu_Jump(uint16_t menuId);

// Menu ids of the menu table that remote mode uses.
inline constexpr uint16_t MENU_ID_BULK_VALUE_TRANSACTION = 184;  // BulkValueTransactionInProgress
inline constexpr uint16_t MENU_ID_HAUPTMENU = 246;                // Hauptmenu
