#pragma once
// What the bus uses of the control core and the menu engine: the measurement
// hold-off, the relay request entries, the variant's bus addresses, and the
// menu stack that remote mode covers with its busy screen.
#include <cstdint>

// The output request entry of one relay for the current control cycle.
struct AusgangsAnforderung {
  uint8_t requested;
  uint8_t status;
  int8_t value1;   // percent, first part of the period
  int8_t value2;   // percent, second part
  int32_t time1;   // control cycles of the first part
  int32_t time2;   // control cycles of the second part
  uint32_t periodCounter;
  int32_t kickCounter;
};

// The variant record, built once on first use.
struct VariantDescriptor {
  uint32_t platformNumber;
  uint8_t flags[9];
  uint16_t ownBusAddress;
  uint16_t peerBusAddress[4];
};
const VariantDescriptor* Variant_GetDescriptor();

// resume 0 holds the measurement off for 30 control cycles; non-zero ends it.
int Regelung_SetMessungPause(uint32_t resume);
// The entry of relay 1..45; a shared all-zero entry for other numbers.
const AusgangsAnforderung* Regelung_GetAusgangsAnforderung(int8_t relay);

// Menu stack of the menu engine.
uint16_t Menu_GetCurrentMenuId();
int Menu_IsOnStack(uint16_t menuId);
void Menu_Back();
int32_t Menu_Enter(uint16_t menuId);
int32_t Menu_Jump(uint16_t menuId);

// Menu ids of the menu table that remote mode uses.
inline constexpr uint16_t MENU_ID_BULK_VALUE_TRANSACTION = 184;  // BulkValueTransactionInProgress
inline constexpr uint16_t MENU_ID_HAUPTMENU = 1;                 // Hauptmenu
