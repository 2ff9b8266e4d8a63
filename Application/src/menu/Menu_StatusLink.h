#pragma once
// The status page the home key opens after the status menu: one link code
// in StatusMenuVerknuepfung (0 the solar system, 1..16 solar, 17..32 system
// and 33..48 heating optional functions, 49..55 heating circuits, 56..62 heat
// meters, 63 balance values, 64 messages, 65/66 heat-request relays, 67
// partner information). The stored code names an optional function by its
// slot, the edit list by its place in the sorted list; the two are matched
// through the object's name value, so the link survives re-sorting.
#include <cstdint>

#include "menu/Menu_Model.h"

inline constexpr uint16_t MENU_STATUSLINK_NONE = 65535;

// The number within each range, 0 outside it.
int32_t Menu_StatusLinkSolarWf(int32_t code);
int32_t Menu_StatusLinkAnlageWf(int32_t code);
int32_t Menu_StatusLinkHeizungRelais(int32_t code);
int32_t Menu_StatusLinkHeizungWf(int32_t code);
int32_t Menu_StatusLinkHeizkreis(int32_t code);
int32_t Menu_StatusLinkWmz(int32_t code);

// Slot form to list form and back; MENU_STATUSLINK_NONE when the object is missing.
uint16_t Menu_StatusLinkToListCode(int32_t code);
uint16_t Menu_StatusLinkToSlotCode(int32_t code);

// The status page of the stored link (MENU_COUNT when there is none).
uint16_t Menu_GetLinkedStatusPage();
// Jumps to the linked page when there is one.
void Menu_OpenLinkedStatusPage();

// The link map: the row of the edit list of a code and the code of a row
// (-1 when none).
const MenuItem* Menu_FindStatusLinkByCode(int32_t code);
int32_t Menu_FindStatusLinkByItem(const MenuItem* item);

// Print functions of the link values: the linked object's name, or the code's text.
void Menu_PrintStatusLinkName(ValueId id, int32_t code, ValueTextMode mode);
void Menu_PrintStatusLinkShortName(ValueId id, int32_t code, ValueTextMode mode);

int32_t Menu_HandleEditStatusMenuVerknuepfung(uint16_t code, uint16_t param, uint32_t value);
