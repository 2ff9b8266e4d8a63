// The edit state, the stepping rules and the dialog key handlers (see Menu_EditDialog.h).
#include "menu/Menu_EditDialog.h"

#include "Menu_Tables.h"
#include "Tvm_Calendar.h"
#include "Values_Access.h"
#include "menu/Menu_Edit.h"
#include "menu/Menu_Engine.h"

namespace {

// Every correction loop stops after this many candidates: a value whose
// rules allow nothing in its range must not hang the worker task.
constexpr int kMaxCandidates = 1000;
// Bounds the search in Menu_StepDate the same way; a date still unsettled after this many tries is
// left unchanged.
constexpr int kMaxDateCorrections = 100;

// Shared by the dialogs, so starting an edit overwrites one still in progress. The answer is not
// cleared by a start; Menu_HandleYesNoKeys presets it on entry.
MenuEditState edit{0, 0, 0, ValueInfo{0xFFFFFFFFu}, 0, 0, MenuItemState{}};
int32_t written = 0;
// Place value of the code digit being entered: 1000 for the first of four digits, then 100, 10, 1,
// and 0 once the code is complete.
uint32_t codeStep = 1000;

// Indexed by screen row. Row 0 is the title and gets no value, so a count of 1 means an empty
// list.
int32_t valueList[MENU_MAX_ITEMS];
uint32_t valueListCount = 1;

// The description stores the field unsigned; the cast brings the confirmation step back as -1.
int32_t Field() { return static_cast<int32_t>(edit.info.editDigit); }
void SetField(int32_t f) { edit.info.editDigit = static_cast<uint32_t>(f); }

// Limits, step and permission can depend on the field, so it goes in as input. It is set again
// afterwards so that the description cannot move the edit to another field.
void Describe(int32_t value, ValueInfo* info, int32_t field) {
  info->editDigit = static_cast<uint32_t>(field);
  Values_DescribeById(edit.valueId, value, info);
  info->editDigit = static_cast<uint32_t>(field);
}

// Row 0 holds the title, so the cursor belongs in 1..rows - 1. With fewer than two rows just the
// lower bound applies.
void KeepCursorInPage() {
  const uint32_t rows = Menu_GetRows();
  uint32_t c = Menu_GetCursorRow();
  if (rows > 1 && c > rows - 1) c = rows - 1;
  if (c < 1) c = 1;
  Menu_SetSelectionAndCursor(Menu_GetSelection(), c);
}

// Candidates are computed in 64 bits because a step beyond a limit near INT32_MAX would overflow;
// this brings them back for the registry's 32-bit descriptions.
int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Right counts as up and left as down when a value is stepped. The bit list moves a selection
// instead and maps these keys itself.
bool IsUp(uint16_t code) { return code == MENU_KEY_PREV || code == MENU_KEY_RIGHT || code == MENU_KEY_UP_ALT; }
bool IsDown(uint16_t code) { return code == MENU_KEY_NEXT || code == MENU_KEY_LEFT || code == MENU_KEY_DOWN_ALT; }

// The edit state is complete before the jump, so a dialog handler that runs during the jump
// already finds it. The selected row is copied first, while the menu the edit started from is
// still current.
int32_t Start(uint16_t valueId, int32_t value, uint16_t dialogMenu) {
  const MenuItemState* selected = Menu_GetSelectedState();
  edit.row = selected != nullptr ? *selected : MenuItemState{};
  edit.valueId = valueId;
  edit.value = value;
  written = 0;
  Describe(value, &edit.info, 0);
  return Menu_Jump(dialogMenu);
}

}  // namespace

MenuEditState* Menu_GetEditState() { return &edit; }

int32_t Menu_GetEditField() { return Field(); }

void Menu_SetEditField(int32_t field) { SetField(field); }

// The print functions read the field as the digit being edited.
int32_t Menu_GetEditPosition() { return Field(); }

void Menu_SetEditPosition(int32_t position) { SetField(position); }

int32_t Menu_EditWasWritten() { return written; }

// startValue and nextMenu are set before Start because Start already jumps to the dialog.
int32_t Menu_StartEdit(uint16_t valueId, uint32_t value, uint16_t dialogMenu, uint16_t nextMenu) {
  edit.startValue = static_cast<int32_t>(value);
  edit.nextMenu = nextMenu;
  return Start(valueId, static_cast<int32_t>(value), dialogMenu);
}

int32_t Menu_StartEditById(uint16_t valueId, uint16_t dialogMenu, uint16_t nextMenu) {
  return Menu_StartEdit(valueId, static_cast<uint32_t>(Values_GetById(valueId)), dialogMenu, nextMenu);
}

// Leaves startValue and nextMenu as they were. Menu_EditOk reads both, so a dialog that depends on
// them needs Menu_StartEdit.
int32_t Menu_StartEditValue(uint16_t valueId, uint32_t value, uint16_t dialogMenu) {
  return Start(valueId, static_cast<int32_t>(value), dialogMenu);
}

// An answer of 0 closes the dialog without writing. The menu id is compared because writing the
// value may already have led to another menu, and a step back would then leave that one instead of
// the dialog.
void Menu_EditAccept() {
  const uint16_t dialog = Menu_GetCurrentMenuId();
  if (edit.answer != 0) {
    Values_SetById(edit.valueId, edit.value);
    written = 1;
  }
  if (Menu_GetCurrentMenuId() == dialog) Menu_Back();
}

void Menu_SetAnswer(int32_t direction) {
  const int32_t before = edit.answer;
  if (direction < 0) edit.answer = 0;
  if (direction > 0) edit.answer = 1;
  if (edit.answer != before) Menu_RequestRedraw();
}

void Menu_DescribeEditValue() { Describe(edit.value, &edit.info, Field()); }

// ---------------------------------------------------------------- numbers

int32_t Menu_StepNumber(int32_t direction) {
  // Stepping at the confirmation step returns to the first field, so a value changed there has to
  // be confirmed again.
  if (Field() < 0) SetField(0);
  const int32_t field = Field();
  Describe(edit.value, &edit.info, field);
  int64_t grid = 0;
  if (edit.info.digitwise != 0) {
    // For digitwise values the previous field's step is the grid the digit turns within, without a
    // carry. With grid 10 and step 1, 19 up gives 10 + 20 % 10 = 10, and 10 down gives 10 + 9 % 10
    // = 19.
    ValueInfo before{};
    Describe(edit.value, &before, field - 1);
    grid = before.step;  // 0 (no field before) means no grid: never divided by
  }
  // The step may be negative, which reverses the direction keys. Pulling a value back into its
  // limits needs the magnitude, hence the separate variable.
  const int64_t step = edit.info.step < 0 ? -static_cast<int64_t>(edit.info.step) : edit.info.step;
  int64_t delta = static_cast<int64_t>(edit.info.step) * direction;
  int64_t value = edit.value;
  int n = 0;
  for (; delta != 0 && n < kMaxCandidates; ++n) {
    if (grid != 0) {
      value = (value / grid) * grid + (value + delta) % grid;
    } else {
      value += delta;
    }
    // Delta stays 0 when the candidate is accepted, which ends the loop; otherwise it is the next
    // correction.
    const int64_t remembered = delta;
    delta = 0;
    // The + 1 makes one past the maximum land on the minimum: with limits 0..23, 24 - 24 = 0 and
    // -1 + 24 = 23. Without wrap the value goes back by one step, so 90 + 10 against a maximum of
    // 95 ends at 90, unchanged.
    const int64_t range = static_cast<int64_t>(edit.info.max) - edit.info.min + 1;
    if (value < edit.info.min) {
      delta = edit.info.wrap != 0 ? range : step;
    } else if (value > edit.info.max) {
      delta = edit.info.wrap != 0 ? -range : -step;
    } else {
      // Limits and permission are read anew for the candidate, since they may depend on the value
      // itself.
      Describe(Clamp32(value), &edit.info, field);
      // A positive notAllowed is the number of further steps to skip. It multiplies the last
      // delta, so without wrap a value pulled back from a limit goes on searching away from that
      // limit.
      if (edit.info.notAllowed > 0) delta = edit.info.notAllowed * remembered;
    }
  }
  // A value whose rules allow nothing (a minimum above the maximum, every
  // value not allowed) keeps the working value as it was.
  if (delta != 0) value = edit.value;
  // The loop leaves the description of its last candidate in the edit state; this one matches the
  // value that is kept.
  Describe(Clamp32(value), &edit.info, field);
  if (value == edit.value) return 0;
  edit.value = Clamp32(value);
  KeepCursorInPage();
  Menu_RequestRedraw();
  return 1;
}

// OK moves to the next field, and a field whose step is 0 lies past the last one. With steps 10
// and 1, the first OK goes from tens to ones and the second ends the entry. What the end does
// depends on the variant.
void Menu_EditOk(uint32_t variant) {
  if (variant == MENU_EDIT_CONFIRM && Field() < 0) {
    edit.answer = 1;
    Menu_EditAccept();
    return;
  }
  SetField((Field() < 0 ? 0 : Field()) + 1);
  Describe(edit.value, &edit.info, Field());
  // A value that was fine for the previous field may be disallowed in the new one; a step down
  // looks for a permitted value before the user goes on.
  if (edit.info.notAllowed > 0) Menu_StepNumber(-1);
  if (edit.info.step == 0) {
    if (variant == MENU_EDIT_CONFIRM) {
      // An unchanged value is accepted at once. A change from 20 to 25 makes 25 the new start
      // value and goes to field -1, where a second OK accepts it.
      if (edit.startValue == edit.value) {
        edit.answer = 1;
        Menu_EditAccept();
      } else {
        edit.startValue = edit.value;
        SetField(-1);
      }
    } else if (variant == MENU_EDIT_ACCEPT || edit.nextMenu == 0) {
      // Without a next menu the last field accepts: menu 0 is a real menu
      // of the table and must not open in its place.
      edit.answer = 1;
      Menu_EditAccept();
    } else {
      // Nothing is written here; the working value stays in the edit state for the next menu.
      Menu_Enter(edit.nextMenu);
      return;
    }
  }
  Menu_RequestRedraw();
}

// ---------------------------------------------------------------- code entry

int32_t Menu_StepDigit(int32_t direction) {
  // A step of 0 means the last digit is done; it must not reach the divisions below.
  const int32_t s = static_cast<int32_t>(codeStep);
  if (s == 0) return 0;
  const int32_t v = edit.value;
  // The digit turns from 9 to 0 without touching its neighbours. With 1934 and step 100, 19 + 1 =
  // 20 gives digit 0, and the result is 0 + 1000 + 34 = 1034. A negative remainder, as for 34
  // going down, becomes 9, giving 934.
  int32_t d = ((v / s) + direction) % 10;
  if (d < 0) d += 10;
  const int32_t next = d * s + (v / (10 * s)) * 10 * s + v % s;
  if (next == v) return 0;
  edit.value = next;
  Menu_RequestRedraw();
  return 1;
}

// After the ones digit the dialog closes with the entered code still in the edit's working value;
// the registry is not written.
void Menu_NextDigit() {
  codeStep /= 10;
  if (codeStep != 0) {
    SetField(Field() + 1);
    Menu_RequestRedraw();
  } else {
    Menu_Back();
  }
}

uint32_t Menu_GetCodeStep() { return codeStep; }

// ---------------------------------------------------------------- dates

int32_t Menu_StepDate(int32_t direction) {
  int year = 2001, month = 1, day = 1;
  // The time of day is not read, and the new date is built with zero hours, minutes and seconds.
  Time_SplitSeconds(static_cast<uint32_t>(edit.value), &year, &month, &day, nullptr, nullptr, nullptr, nullptr);
  const int32_t field = Field() < 0 ? 0 : Field();
  int dir = direction < 0 ? -1 : 1;
  uint32_t t = static_cast<uint32_t>(edit.value);
  bool pending = true;
  for (int n = 0; pending && n < kMaxDateCorrections; ++n) {
    pending = false;
    if (field == 0) year += dir;
    else if (field == 1) month = ((month + dir + 11) % 12) + 1;
    else day += dir;
    // Years are held to 2001..2050 by turning around: 2050 up becomes 2051, then goes back to
    // 2050.
    if (year < 2001) {
      dir = 1;
      pending = true;
      continue;
    }
    if (year > 2050) {
      dir = -1;
      pending = true;
      continue;
    }
    t = Time_MakeSeconds(year, month, static_cast<uint32_t>(day < 0 ? 0 : day), 0, 0, 0);
    int builtMonth = 0;
    // Splitting the built date again shows whether the day exists: a day the month does not have
    // comes back in another month.
    Time_SplitSeconds(t, nullptr, &builtMonth, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (builtMonth == month) continue;
    // After a year or month step a day that does not exist becomes the 1st: 31 January with the
    // month up gives 1 February.
    if (field != 2) {
      day = 1;
      t = Time_MakeSeconds(year, month, 1, 0, 0, 0);
    } else {
      // The day wraps within its month.
      if (day < 1) {
        day = 32;
        dir = -1;
      } else if (day >= 32) {
        day = 0;
        dir = 1;
      }
      pending = true;
    }
  }
  if (pending || static_cast<int32_t>(t) == edit.value) return 0;
  edit.value = static_cast<int32_t>(t);
  KeepCursorInPage();
  Menu_RequestRedraw();
  return 1;
}

// ---------------------------------------------------------------- bit sets

void Menu_BuildBitList() {
  // The maximum serves here as the mask of offered bits, not as a limit. Bits outside it are
  // dropped from the working value, and the bit rows are appended after the rebuilt rows of the
  // dialog.
  Describe(edit.value, &edit.info, Field());
  Menu_RebuildItems();
  const uint32_t offered = static_cast<uint32_t>(edit.info.max);
  edit.value = static_cast<int32_t>(static_cast<uint32_t>(edit.value) & offered);
  uint32_t count = Menu_GetVisibleCount();
  for (uint32_t k = 0; k < 32 && count < MENU_MAX_ITEMS; ++k) {
    if ((offered & (1u << k)) == 0) continue;
    // The slot number carries the bit: slots 0 and 1 belong to title and OK row, so bit 3 uses
    // slot 5 even when lower bits are not offered. Menu_BitOfVisibleRow relies on this.
    MenuItemState* s = Menu_GetStateSlot(k + 2);
    if (s == nullptr) break;
    // Bit rows have no menu item of their own and borrow that of item 1.
    const MenuItemState* own = Menu_GetItemState(1);
    *s = MenuItemState{own != nullptr ? own->item : nullptr, 0, 0, 0, 1, 1};
    Menu_SetVisibleState(count++, s);
  }
  Menu_SetVisibleCount(count);
}

int32_t Menu_BitOfVisibleRow(uint32_t visibleIndex) {
  const MenuItemState* s = Menu_GetVisibleState(visibleIndex);
  const MenuItemState* first = Menu_GetStateSlot(0);
  if (s == nullptr || first == nullptr) return -1;
  // The state slots are contiguous, so the distance to slot 0 is the slot number; slot 5 gives bit
  // 3.
  const int32_t index = static_cast<int32_t>(s - first);
  return index >= 2 ? index - 2 : -1;
}

void Menu_ToggleBit() {
  const int32_t selection = Menu_GetSelection();
  if (selection < 0) return;
  const int32_t bit = Menu_BitOfVisibleRow(static_cast<uint32_t>(selection));
  // A row without a bit acts as OK and accepts the whole set.
  if (bit < 0) {
    edit.answer = 1;
    Menu_EditAccept();
    return;
  }
  edit.value = static_cast<int32_t>(static_cast<uint32_t>(edit.value) ^ (1u << bit));
  Menu_RequestRedraw();
}

// ---------------------------------------------------------------- value lists

int32_t Menu_FindAllowedValue(int32_t* value, int32_t direction, uint32_t twoPasses) {
  // Just the sign of the direction counts; 0 tests the value itself first and then searches
  // upwards. The caller's value is left untouched when nothing is found.
  int64_t candidate = *value;
  int dir = direction > 0 ? 1 : direction < 0 ? -1 : 0;
  bool testFirst = dir == 0;
  if (dir == 0) dir = 1;
  const int maxPasses = twoPasses != 0 ? 2 : 1;
  int passes = 0;
  ValueInfo info{};
  for (int n = 0; n < kMaxCandidates; ++n) {
    if (!testFirst) candidate += dir;
    testFirst = false;
    // A local description is used so that searching does not disturb the one in the edit state.
    Describe(Clamp32(candidate), &info, Field() < 0 ? 0 : Field());
    if (candidate < info.min) {
      // Reaching a limit while moving towards it ends a pass, and a second pass searches back the
      // other way. A start outside the limits that already moves inwards costs no pass.
      if (dir < 0) {
        dir = 1;
        if (++passes >= maxPasses) return 0;
      }
      // One below the minimum, because the next round adds the direction first: with limits
      // 10..20, a start at 3 continues at 10.
      candidate = static_cast<int64_t>(info.min) - 1;
      continue;
    }
    if (candidate > info.max) {
      if (dir > 0) {
        dir = -1;
        if (++passes >= maxPasses) return 0;
      }
      candidate = static_cast<int64_t>(info.max) + 1;
      continue;
    }
    if (info.notAllowed <= 0) {
      *value = static_cast<int32_t>(candidate);
      return 1;
    }
  }
  return 0;
}

void Menu_BuildValueList() {
  const uint32_t rows = Menu_GetRows() < 2 ? 2 : Menu_GetRows();
  int32_t nearest = edit.value;
  if (Menu_FindAllowedValue(&nearest, 0, 1) == 0) {
    valueListCount = 1;
    return;
  }
  // The cursor row decides how many smaller values fit above the current one.
  uint32_t cursor = Menu_GetCursorRow();
  if (cursor < 1) cursor = 1;
  if (cursor > rows - 1) cursor = rows - 1;
  // Earlier values above the cursor row; the list moves up when they run out.
  int32_t earlier[MENU_MAX_ITEMS];
  // Smaller values are collected nearest first and copied in reverse, so the list ascends. With
  // cursor 3 and values from 0, a value of 5 shows 3, 4, 5; a value of 1 finds just 0 above it and
  // moves up to row 2. Single passes keep the search from turning round and repeating values.
  uint32_t k = 0;
  int32_t v = nearest;
  while (k + 1 < cursor && Menu_FindAllowedValue(&v, -1, 0) != 0) earlier[k++] = v;
  uint32_t row = 1;
  for (uint32_t i = k; i > 0; --i) valueList[row++] = earlier[i - 1];
  valueList[row] = nearest;
  Menu_SetSelectionAndCursor(Menu_GetSelection(), row);
  uint32_t last = row;
  v = nearest;
  while (last + 1 < rows && Menu_FindAllowedValue(&v, 1, 0) != 0) valueList[++last] = v;
  valueListCount = last + 1;
}

void Menu_EnterValueList() {
  Menu_SetRows(4);
  int32_t nearest = edit.value;
  if (Menu_FindAllowedValue(&nearest, 0, 1) != 0) edit.value = nearest;
  // The cursor is set before the list is built because the build reads it. Row 3 is the last of
  // the four rows, so two smaller values can be shown above.
  Menu_SetSelectionAndCursor(Menu_GetSelection(), 3);
  Menu_BuildValueList();
  // At the confirmation step the first OK accepts the highlighted value.
  SetField(-1);
}

int32_t Menu_StepValueList(int32_t amount, uint32_t variant) {
  // Variant 1 raises the value for a positive amount, other variants lower it.
  const int32_t direction = variant == 1 ? amount : -amount;
  int32_t next = edit.value;
  // With two passes the search can turn at the limit and come back to the starting value, which
  // counts as no step.
  if (Menu_FindAllowedValue(&next, direction, 1) == 0 || next == edit.value) return 0;
  int64_t cursor = static_cast<int64_t>(Menu_GetCursorRow()) + (direction > 0 ? 1 : -1);
  const int64_t rows = Menu_GetRows();
  // At the edge of the page the cursor stays put and the values move past it once the list is
  // built again.
  if (cursor < 1) cursor = 1;
  if (cursor > rows - 1) cursor = rows - 1;
  Menu_SetSelectionAndCursor(Menu_GetSelection(), static_cast<uint32_t>(cursor));
  edit.value = next;
  Menu_RequestRedraw();
  return 1;
}

int32_t Menu_GetValueListValue(uint32_t row) { return row < valueListCount ? valueList[row] : 0; }

uint32_t Menu_GetValueListCount() { return valueListCount; }

// ---------------------------------------------------------------- range lists

void Menu_BuildRangeList() {
  Describe(edit.value, &edit.info, Field());
  Menu_RebuildItems();
  // One row per value plus the title: limits 0..5 give 7 rows. Limits that allow nothing still
  // leave the title row.
  int64_t count = static_cast<int64_t>(edit.info.max) - edit.info.min + 2;
  if (count < 1) count = 1;
  if (count > static_cast<int64_t>(MENU_MAX_ITEMS)) count = MENU_MAX_ITEMS;
  Menu_SetVisibleCount(static_cast<uint32_t>(count));
}

namespace {
void SelectRangeRow(int64_t selection) {
  const int64_t count = Menu_GetVisibleCount();
  // The upper bound comes first, so a list with just a title still ends at row 1. The cursor
  // follows the selection through rows 1 to 3 and then stays at the bottom of the page.
  if (selection > count - 1) selection = count - 1;
  if (selection < 1) selection = 1;
  const uint32_t cursor = selection < 3 ? static_cast<uint32_t>(selection) : 3u;
  Menu_SetSelectionAndCursor(static_cast<int32_t>(selection), cursor);
}
}  // namespace

// The maximum is in row 1, so with a maximum of 30 the value 28 selects row 3.
void Menu_SelectFromMax() {
  Menu_SetRows(4);
  SelectRangeRow(static_cast<int64_t>(edit.info.max) - edit.value + 1);
}

void Menu_SelectFromValue(uint32_t ascending) {
  Menu_SetRows(4);
  SelectRangeRow(ascending != 0 ? static_cast<int64_t>(edit.value) - edit.info.min + 1
                                 : static_cast<int64_t>(edit.info.max) - edit.value + 1);
}

int32_t Menu_StepRangeList(int32_t direction) {
  const int32_t old = edit.value;
  if (Menu_StepNumber(direction) == 0) return 0;
  // Larger values stand higher, so raising the value by 1 moves the selection by -1. The real
  // difference is used because a step may skip disallowed values or wrap.
  Menu_MoveSelection(old - edit.value, edit.info.wrap);
  return 1;
}

int32_t Menu_StepSortedList(int32_t direction, uint32_t ascending) {
  const int32_t old = edit.value;
  if (Menu_StepNumber(direction) == 0) return 0;
  Menu_MoveSelection(ascending != 0 ? edit.value - old : old - edit.value, edit.info.wrap);
  return 1;
}

// ---------------------------------------------------------------- key handlers

int32_t Menu_HandleEditKeys(uint16_t code, uint16_t, uint32_t, uint32_t variant) {
  if (code == MENU_EVENT_ENTERED) {
    // With the confirming variant OK accepts straight away until a step moves the edit to field 0.
    SetField(variant == MENU_EDIT_CONFIRM ? -1 : 0);
    return 1;
  }
  if (IsUp(code) || IsDown(code)) {
    Menu_ResetIdleCount();
    Menu_StepNumber(IsUp(code) ? 1 : -1);
    return 1;
  }
  if (code == MENU_KEY_OK) {
    Menu_ResetIdleCount();
    Menu_EditOk(variant);
    return 1;
  }
  if (code == MENU_KEY_BACK) {
    Menu_ResetIdleCount();
    Menu_Back();
    return 1;
  }
  return 0;
}

int32_t Menu_HandleEditTimeout(uint16_t code, uint16_t param, uint32_t) {
  // Leaves the dialog without writing. The result stays 0, so callers go on to their other
  // handling.
  if (code == MENU_EVENT_TICK && param >= 11) {
    Menu_ResetIdleCount();
    Menu_Back();
  }
  return 0;
}

int32_t Menu_HandleNumberKeys(uint16_t code, uint16_t param, uint32_t value, uint32_t variant) {
  if (IsUp(code) || IsDown(code)) {
    Menu_ResetIdleCount();
    Menu_StepNumber(IsUp(code) ? 1 : -1);
    return 1;
  }
  Menu_HandleEditTimeout(code, param, value);
  return Menu_HandleEditKeys(code, param, value, variant);
}

int32_t Menu_HandleNumberKeysConfirm(uint16_t code, uint16_t param, uint32_t value) {
  return Menu_HandleNumberKeys(code, param, value, MENU_EDIT_CONFIRM);
}

int32_t Menu_HandleChoiceKeys(uint16_t code, uint16_t param, uint32_t value) {
  return Menu_HandleNumberKeys(code, param, value, MENU_EDIT_ACCEPT);
}

int32_t Menu_HandleDateKeys(uint16_t code, uint16_t param, uint32_t value) {
  // The direction keys must be taken here, because Menu_HandleEditKeys would step the date as a
  // plain number.
  if (IsUp(code) || IsDown(code)) {
    Menu_ResetIdleCount();
    Menu_StepDate(IsUp(code) ? 1 : -1);
    return 1;
  }
  Menu_HandleEditTimeout(code, param, value);
  return Menu_HandleEditKeys(code, param, value, MENU_EDIT_ACCEPT);
}

int32_t Menu_HandleYesNoKeys(uint16_t code, uint16_t, uint32_t) {
  if (code == MENU_EVENT_ENTERED) {
    edit.answer = 1;
    return 1;
  }
  if (IsUp(code) || IsDown(code)) {
    Menu_ResetIdleCount();
    Menu_SetAnswer(IsUp(code) ? 1 : -1);
    return 1;
  }
  if (code == MENU_KEY_OK) {
    Menu_ResetIdleCount();
    Menu_EditAccept();
    return 1;
  }
  if (code == MENU_KEY_BACK) {
    Menu_ResetIdleCount();
    Menu_Back();
    return 1;
  }
  return 0;
}

int32_t Menu_HandleYesNoEvent(uint16_t code, uint16_t param, uint32_t value) {
  return Menu_HandleYesNoKeys(code, param, value);
}

int32_t Menu_HandleCodeKeys(uint16_t code, uint16_t, uint32_t) {
  if (code == MENU_EVENT_ENTERED) {
    SetField(0);
    codeStep = 1000;
    edit.value = 0;
    return 1;
  }
  if (IsUp(code) || IsDown(code)) {
    Menu_ResetIdleCount();
    Menu_StepDigit(IsUp(code) ? 1 : -1);
    return 1;
  }
  if (code == MENU_KEY_OK) {
    Menu_ResetIdleCount();
    Menu_NextDigit();
    return 1;
  }
  if (code == MENU_KEY_BACK) {
    Menu_ResetIdleCount();
    // Clears a partly entered code, so leaving with back is seen as 0.
    edit.value = 0;
    Menu_Back();
    return 1;
  }
  return 0;
}

int32_t Menu_HandleBitListKeys(uint16_t code, uint16_t param, uint32_t value) {
  switch (code) {
    case MENU_EVENT_ENTERED:
      Menu_SetRows(4);
      // Row 1 is the OK row. The event then goes on to Menu_HandleEditKeys, which sets the field.
      Menu_SetSelectionAndCursor(1, 1);
      break;
    case MENU_EVENT_VISIBILITY:
      Menu_BuildBitList();
      return 1;
    case MENU_KEY_PREV:
    case MENU_KEY_LEFT:
    case MENU_KEY_DOWN_ALT:
      Menu_ResetIdleCount();
      Menu_MoveSelection(-1, 0);
      return 1;
    case MENU_KEY_NEXT:
    case MENU_KEY_RIGHT:
    case MENU_KEY_UP_ALT:
      Menu_ResetIdleCount();
      Menu_MoveSelection(1, 0);
      return 1;
    // Taken here because Menu_EditOk would accept the set instead of switching the selected bit.
    case MENU_KEY_OK:
      Menu_ToggleBit();
      return 1;
    default:
      break;
  }
  Menu_HandleEditTimeout(code, param, value);
  return Menu_HandleEditKeys(code, param, value, MENU_EDIT_CONFIRM);
}

int32_t Menu_HandleValueListKeys(uint16_t code, uint16_t param, uint32_t value, uint32_t variant) {
  switch (code) {
    case MENU_EVENT_ENTERED:
      Menu_EnterValueList();
      return 1;
    // Stops the event here; the range handler below would replace the rows with one per value
    // between the limits.
    case MENU_EVENT_VISIBILITY:
      return 1;
    case MENU_KEY_PREV:
    case MENU_KEY_DOWN_ALT:
      Menu_ResetIdleCount();
      Menu_StepValueList(-1, variant);
      return 1;
    case MENU_KEY_NEXT:
    case MENU_KEY_UP_ALT:
      Menu_ResetIdleCount();
      Menu_StepValueList(1, variant);
      return 1;
    case MENU_KEY_LEFT:
    case MENU_KEY_RIGHT:
      if (variant == 0) {
        Menu_ResetIdleCount();
        // Left lowers and right raises the value, whereas in this variant the previous key raises
        // it and the next key lowers it.
        Menu_StepValueList(code == MENU_KEY_LEFT ? -1 : 1, 1);
        return 1;
      }
      break;
    default:
      break;
  }
  return Menu_HandleRangeListKeys(code, param, value);
}

int32_t Menu_HandleRangeListKeys(uint16_t code, uint16_t param, uint32_t value) {
  // There is no return here: the event continues to Menu_HandleEditKeys, which puts the edit at
  // the confirmation step.
  if (code == MENU_EVENT_ENTERED) Menu_SelectFromMax();
  if (code == MENU_EVENT_VISIBILITY) {
    Menu_BuildRangeList();
    return 1;
  }
  if (IsUp(code) || IsDown(code)) {
    Menu_ResetIdleCount();
    Menu_StepRangeList(IsUp(code) ? 1 : -1);
    return 1;
  }
  Menu_HandleEditTimeout(code, param, value);
  return Menu_HandleEditKeys(code, param, value, MENU_EDIT_CONFIRM);
}

int32_t Menu_HandleSortedListKeys(uint16_t code, uint16_t param, uint32_t value, uint32_t ascending) {
  if (code == MENU_EVENT_ENTERED) {
    Menu_SelectFromValue(ascending);
    // Returns before Menu_HandleEditKeys, so the field stays at 0, where Start put it, instead of
    // going to -1 as in the range list.
    return 0;
  }
  if (code == MENU_EVENT_VISIBILITY) {
    Menu_BuildRangeList();
    return 1;
  }
  if (code == MENU_KEY_PREV || code == MENU_KEY_RIGHT || code == MENU_KEY_NEXT || code == MENU_KEY_LEFT) {
    Menu_ResetIdleCount();
    Menu_StepSortedList(code == MENU_KEY_PREV || code == MENU_KEY_RIGHT ? 1 : -1, ascending);
    return 1;
  }
  Menu_HandleEditTimeout(code, param, value);
  return Menu_HandleEditKeys(code, param, value, MENU_EDIT_CONFIRM);
}
