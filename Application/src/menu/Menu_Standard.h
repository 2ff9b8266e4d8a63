#pragma once
// The screen handlers most menus share: the ordinary list, the plain lists
// without a selection marker, the status lists and pages with paging between
// the status pages that exist, the operator-code entry and the generic edit
// dialogs (number, choice list, bit set, date).
#include <cstdint>

struct MenuItemState;

int32_t Menu_HandleStandardList(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandlePlainList(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleModulList(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleStatusList(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleStatusPage(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleWmzStatusPage(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleBedienercode(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditNumber(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditEnum(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditMask(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleEditDate(uint16_t code, uint16_t param, uint32_t value);

// The up and down marks of a list whose rows run past the page.
void Menu_DrawListScrollMarks();
void Menu_DrawListScrollMarksForTimer();
// 1 when visible row index (1..n-1) starts a section (condition TopHeader).
int32_t Menu_IsSectionHeader(int32_t index);
// Moves the selection of a status list by direction, a section header
// starting the page; 1 when selection or cursor row changed.
int32_t Menu_MoveStatusSelection(int32_t direction, uint32_t wrap);
// Shows the previous (-1) or next (+1) status page that exists, after the
// last one the first; the status menu below stays in place.
void Menu_StepStatusPage(int32_t direction);
// The status pages that exist, in paging order; the count (at most max).
uint32_t Menu_ListStatusPages(uint16_t* pages, uint32_t max);
