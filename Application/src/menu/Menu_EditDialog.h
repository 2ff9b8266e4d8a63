#pragma once
// The one edit of the system: which value is edited, its working value, the
// value at the start, its description for the field being edited, the menu
// to enter after the last field, the yes/no answer and a copy of the row the
// edit started from; how an edit starts and ends, the stepping rules for
// numbers, digits of a code, dates, choices, bit sets and answers, and the
// key handlers the dialog screens pass their events to. The working value
// reaches the registry only when the user accepts.
#include <cstdint>

#include "Values_Directory.h"
#include "menu/Menu_Model.h"

struct MenuEditState {
  uint16_t valueId;
  int32_t value;       // the working value
  int32_t startValue;  // the value when the edit started (variant 1: the value to confirm)
  ValueInfo info;      // editDigit is the field: 0 first, -1 the confirmation step
  uint16_t nextMenu;
  int32_t answer;
  MenuItemState row;  // the row selected when the edit started
};

// Variants of the number handlers: 0 the last OK enters the next menu,
// 1 a changed value is confirmed by a second OK, 2 the last OK accepts.
enum : uint32_t {
  MENU_EDIT_NEXT_MENU = 0,
  MENU_EDIT_CONFIRM = 1,
  MENU_EDIT_ACCEPT = 2,
};

MenuEditState* Menu_GetEditState();
int32_t Menu_GetEditField();
void Menu_SetEditField(int32_t field);
// 1 when the last edit wrote its value (cleared when an edit starts).
int32_t Menu_EditWasWritten();

int32_t Menu_StartEdit(uint16_t valueId, uint32_t value, uint16_t dialogMenu, uint16_t nextMenu);
int32_t Menu_StartEditById(uint16_t valueId, uint16_t dialogMenu, uint16_t nextMenu);
int32_t Menu_StartEditValue(uint16_t valueId, uint32_t value, uint16_t dialogMenu);
void Menu_EditAccept();
void Menu_SetAnswer(int32_t direction);
// Describes the working value for the current field into the edit state.
void Menu_DescribeEditValue();

int32_t Menu_StepNumber(int32_t direction);
void Menu_EditOk(uint32_t variant);
int32_t Menu_StepDigit(int32_t direction);
void Menu_NextDigit();
uint32_t Menu_GetCodeStep();
int32_t Menu_StepDate(int32_t direction);

// Bit sets: the dialog's own rows are a title and an OK row; one row per
// offered bit follows them.
void Menu_BuildBitList();
void Menu_ToggleBit();
// The bit of a row of the bit list (-1 for the OK row and the title).
int32_t Menu_BitOfVisibleRow(uint32_t visibleIndex);

// Value lists.
int32_t Menu_FindAllowedValue(int32_t* value, int32_t direction, uint32_t twoPasses);
void Menu_BuildValueList();
void Menu_EnterValueList();
int32_t Menu_StepValueList(int32_t amount, uint32_t variant);
// The value of row 1.. of the value list; the rows in use (including the title row).
int32_t Menu_GetValueListValue(uint32_t row);
uint32_t Menu_GetValueListCount();

// Range lists: one row per value between the limits, sorted from the maximum down.
void Menu_BuildRangeList();
void Menu_SelectFromMax();
void Menu_SelectFromValue(uint32_t ascending);
int32_t Menu_StepRangeList(int32_t direction);
int32_t Menu_StepSortedList(int32_t direction, uint32_t ascending);

// Key handlers (screen-handler shape, some with the variant as fourth argument).
int32_t Menu_HandleEditKeys(uint16_t code, uint16_t param, uint32_t value, uint32_t variant);
int32_t Menu_HandleEditTimeout(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleNumberKeys(uint16_t code, uint16_t param, uint32_t value, uint32_t variant);
int32_t Menu_HandleNumberKeysConfirm(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleChoiceKeys(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleDateKeys(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleYesNoKeys(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleYesNoEvent(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleCodeKeys(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleBitListKeys(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleValueListKeys(uint16_t code, uint16_t param, uint32_t value, uint32_t variant);
int32_t Menu_HandleRangeListKeys(uint16_t code, uint16_t param, uint32_t value);
int32_t Menu_HandleSortedListKeys(uint16_t code, uint16_t param, uint32_t value, uint32_t ascending);
