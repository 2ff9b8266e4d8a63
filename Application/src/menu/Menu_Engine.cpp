// The menu engine (see Menu_Engine.h).
#include "menu/Menu_Engine.h"

#include "Menu_Tables.h"
#include "Tvm_Kernel.h"
#include "Tvm_KernelObjects.h"
#include "Tvm_Timer.h"
#include "Values_Access.h"
#include "Values_Text.h"
#include "menu/Menu_Conditions.h"

namespace {

// Runs the menu from an event queue: a pump run takes the queued events one by one, offers each to
// the display's filter and then to the current menu's screen handler, and ends with at most one
// draw. Entering a menu rebuilds the row states from its table record and packs pointers to the
// visible ones into a second list, which the selection indexes. Pushed menus remember where to
// return and may carry a callback that can hold the return back. All of this shares the file-level
// variables, so Menu_InitEngine must run before the first menu is entered.
constexpr uint32_t kQueueBytes = 128;

alignas(4) uint8_t queueMemory[kQueueBytes];
EventQueue* queue = Tvm_EventQueue_Init(queueMemory, kQueueBytes);
Timer pumpTimer;

// Slot i belongs to row i of the current menu. The visible list points into this array without
// gaps, so an index into one is not an index into the other; Menu_StateIndex converts a pointer
// back.
MenuItemState states[MENU_MAX_ITEMS];
MenuItemState* visible[MENU_MAX_ITEMS];
uint32_t visibleCount = 0;

uint16_t currentMenu = 0;
// Null while the rows come from Menu_EnterItems; Menu_RebuildItems then keeps the item each state
// already holds.
const MenuItem* currentItems = nullptr;
uint32_t itemCount = 0;
ScreenHandler currentHandler = nullptr;

// The page shows rows entries and its top entry is selection - cursorRow, so the two must change
// together or the page scrolls.
uint32_t rows = 1;
int32_t selection = 0;
uint32_t cursorRow = 0;

MenuStackEntry stack[MENU_STACK_DEPTH];
uint32_t depth = 0;

volatile uint32_t redraw = 0;
volatile uint32_t idleCount = 0;
int32_t language = 0;
// Bit n blocks the key MENU_KEY_FIRST + n; the 32 codes 0x1100 to 0x111F fill the word exactly.
uint32_t keyMask = 0;
uint16_t currentEvent = 0;
// Raised by Menu_Enter and cleared by Menu_Return just before a callback, which shows whether the
// callback opened a menu itself.
uint32_t entered = 0;

int PumpTimerCallback(Timer*) {
  Menu_PumpEvents();
  return 0;
}

int32_t IndexOfVisible(const MenuItemState* state) {
  for (uint32_t i = 0; i < visibleCount; ++i) {
    if (visible[i] == state) return static_cast<int32_t>(i);
  }
  return -1;
}

// Steps 2 to 4 of a selection: fill the page to the end of the list, keep
// the cursor above the selection, store and redraw on a change.
int32_t ApplySelection(int32_t index, int32_t cursor) {
  const int32_t count = static_cast<int32_t>(visibleCount);
  const int32_t pageRows = static_cast<int32_t>(rows);
  // With 4 rows, 10 visible entries, index 9 and cursor 1, three page rows would face one
  // remaining entry, so the cursor moves down by 2 to row 3 and the page shows entries 6 to 9.
  if (pageRows - cursor > count - index) cursor += (pageRows - cursor) - (count - index);
  // A list shorter than the page overshoots above: 2 entries, index 1 and cursor 1 give cursor 3,
  // which comes back to 1 here so that the page does not start before entry 0.
  if (cursor > index) cursor = index;
  if (cursor < 0) cursor = 0;
  const int32_t changed = index != selection || static_cast<uint32_t>(cursor) != cursorRow;
  if (changed) {
    selection = index;
    cursorRow = static_cast<uint32_t>(cursor);
    Menu_RequestRedraw();
  }
  return changed;
}

// Rebuilds the visible list from the states; `fromItems` re-reads each state
// from the item of the same index, otherwise from the state's own item.
int32_t Rebuild(bool fromItems) {
  int32_t changed = 0;
  uint32_t slot = 0;
  for (uint32_t i = 0; i < itemCount; ++i) {
    const MenuItem* item = fromItems ? &currentItems[i] : states[i].item;
    // Rows are evaluated from first to last because Menu_AttachToParent looks at lower indexes and
    // must find those parents already updated in this pass.
    Menu_InitItemState(item, &states[i]);
    if (states[i].visible != 0) {
      // Only a slot that now points to a different state counts as a change; a new format, level
      // or enabled flag of a row that keeps its slot does not.
      if (visible[slot] == nullptr || visible[slot]->item != states[i].item || visible[slot] != &states[i]) changed = 1;
      visible[slot++] = &states[i];
    }
  }
  // Catches a list that merely lost its last rows, where the remaining slots all compare equal.
  if (slot != visibleCount) {
    changed = 1;
    visibleCount = slot;
  }
  // Clears the tail so that Menu_GetVisibleState returns null behind the list instead of a row of
  // an earlier, longer one.
  for (uint32_t i = slot; i < MENU_MAX_ITEMS; ++i) visible[i] = nullptr;
  return changed;
}

}  // namespace

// ---------------------------------------------------------------- start-up

void Menu_InitEngine() {
  // Starts again with an empty queue and stack. Return callbacks still on the stack are dropped
  // without being called, and the old row states stay in memory but are out of reach of
  // Menu_GetItemState because itemCount becomes 0.
  queue = Tvm_EventQueue_Init(queueMemory, kQueueBytes);
  depth = 0;
  for (MenuStackEntry& e : stack) e = MenuStackEntry{};
  language = 0;
  currentMenu = 0;
  currentItems = nullptr;
  itemCount = 0;
  currentHandler = nullptr;
  visibleCount = 0;
  for (MenuItemState*& v : visible) v = nullptr;
  rows = 1;
  selection = 0;
  cursorRow = 0;
  redraw = 0;
  idleCount = 0;
  keyMask = 0;
  currentEvent = 0;
  entered = 0;
}

// A negative result of the initialisation is handed back and the timer is not added to the list.
int32_t Menu_AttachPump(TimerList* list) {
  int32_t r = Tvm_Timer_InitQueueTriggered(list, &pumpTimer, PumpTimerCallback, queue);
  if (r < 0) return r;
  return Tvm_Timer_Add(list, &pumpTimer);
}

// ---------------------------------------------------------------- events

int32_t Menu_PostEvent(uint16_t code, uint16_t param, uint32_t value) {
  return Tvm_EventQueue_Put(queue, code, param, value) > 0 ? 1 : 0;
}

EventQueue* Menu_GetEventQueue() { return queue; }

void Menu_PostTick() {
  // The event carries this local copy, so it reports the count computed here even if the worker
  // resets idleCount in between. The count stops at MENU_IDLE_LIMIT (999, 1000, 1000), which also
  // keeps it within the 16-bit parameter, and ticks are still posted at the limit.
  uint32_t n = idleCount;
  if (n < MENU_IDLE_LIMIT) idleCount = ++n;
  Menu_PostEvent(MENU_EVENT_TICK, static_cast<uint16_t>(n), 0);
}

void Menu_ResetIdleCount() { idleCount = 0; }

int32_t Menu_GetIdleTicks() { return static_cast<int32_t>(idleCount); }

void Menu_PumpEvents() {
  // Key blocks hold for one pump run: a key blocked by a handler is swallowed for the rest of this
  // run and accepted again in the next.
  keyMask = 0;
  uint16_t code = 0;
  uint16_t param = 0;
  uint32_t value = 0;
  while (Tvm_EventQueue_Get(queue, &code, &param, &value) > 0) Menu_Dispatch(code, param, value);
  if (redraw != 0) {
    // Cleared before the two draw events, so that a redraw requested while drawing survives for
    // the next pump run instead of being lost.
    redraw = 0;
    Menu_Dispatch(MENU_EVENT_BEFORE_DRAW, 0, 0);
    Menu_Dispatch(MENU_EVENT_DRAW, 0, 0);
  }
}

void Menu_PumpForever() {
  for (;;) {
    // Pumps before the first wait, so events and a redraw requested during start-up are handled at
    // once.
    Menu_PumpEvents();
    Tvm_EventQueue_Wait(queue, TVM_NO_TIMEOUT);
  }
}

// Offers an event to the key block, the filter and the handler in that order and stops at the
// first that takes it. The previous key code is restored at the end because dispatches nest: a key
// handler may enter a menu, which dispatches further events from within.
int32_t Menu_Dispatch(uint16_t code, uint16_t param, uint32_t value) {
  const uint16_t saved = currentEvent;
  int32_t taken = 0;
  if (Menu_IsKey(code)) {
    // For MENU_KEY_OK (0x1104) this tests bit 4; a blocked key counts as taken and reaches neither
    // the filter nor the handler.
    taken = (keyMask >> (code - MENU_KEY_FIRST)) & 1u;
    currentEvent = code;
  }
  if (taken == 0) taken = Anzeige_PreHandleEvent(code, param);
  // currentHandler is read after the filter has run, so if the filter switches menus and returns
  // 0, the new menu's handler receives the event.
  if (taken == 0 && currentHandler != nullptr) taken = currentHandler(code, param, value);
  currentEvent = saved;
  return taken;
}

// Returns the new mask for a key but the code itself for anything else, which is not blocked.
// MENU_KEY_BACK (0x1105) sets bit 5, 0x20.
uint32_t Menu_BlockKey(uint16_t code) {
  if (!Menu_IsKey(code)) return code;
  keyMask |= 1u << (code - MENU_KEY_FIRST);
  return keyMask;
}

uint16_t Menu_GetCurrentEvent() { return currentEvent; }

uint16_t Menu_SetCurrentEvent(uint16_t code) {
  const uint16_t before = currentEvent;
  currentEvent = code;
  return before;
}

// Just raises a flag; drawing waits for the end of a pump run, and nothing is posted that would
// wake a waiting pump.
void Menu_RequestRedraw() { redraw = 1; }

int32_t Menu_IsRedrawRequested() { return redraw != 0; }

// ---------------------------------------------------------------- language and texts

void Menu_SetLanguageIndex(int32_t index) { language = index >= 0 && index < MENU_LANGUAGE_COUNT ? index : 0; }

int32_t Menu_GetLanguageIndex() { return language; }

// A null text appends nothing and yields the present length of the line.
int32_t Menu_AppendText(const char* utf8) {
  if (utf8 == nullptr) return Values_GetLineLength();
  return Values_AppendUtf8(utf8);
}

int32_t Menu_AppendLanguageText(const MenuText* text) {
  if (text == nullptr) return Values_GetLineLength();
  // The index needs no check here because Menu_SetLanguageIndex replaces anything out of range by
  // 0.
  return Menu_AppendText(text->text[language]);
}

// ---------------------------------------------------------------- menus and the stack

int32_t Menu_Enter(uint16_t menuId) {
  const MenuRecord* record = Menu_FindRecord(menuId);
  // Ids outside the table, menus without rows and the two column lists of the
  // data logger (more rows than the state array) are never shown.
  if (record == nullptr || record->count > MENU_MAX_ITEMS) return 0;
  // Sent while the old menu, rows and handler are still current, so the handler being left can
  // finish with its own state. A refused id returned above without this event.
  Menu_Dispatch(MENU_EVENT_LEAVING, 0, 0);
  entered = 1;
  currentMenu = menuId;
  currentItems = record->items;
  currentHandler = record->handler;
  itemCount = record->count;
  selection = 0;
  cursorRow = 0;
  visibleCount = 0;
  rows = 1;
  // With an empty list every visible row counts as new, so the check below reports a change even
  // if the same menu is entered again.
  for (MenuItemState*& v : visible) v = nullptr;
  // The new handler receives MENU_EVENT_VISIBILITY before MENU_EVENT_ENTERED, so the rows exist
  // when it sets its page size and selection.
  Menu_CheckVisibility();
  // The result is the answer to this event, so a menu that was entered can also return 0.
  const int32_t result = Menu_Dispatch(MENU_EVENT_ENTERED, 0, 0);
  Menu_RequestRedraw();
  return result;
}

int32_t Menu_PushAndEnter(uint16_t menuId, MenuReturnCallback callback, uint32_t context) {
  // A full stack refuses the push: entering the menu anyway would lose the
  // return callback (and whatever it was to release) and the way back.
  if (depth >= MENU_STACK_DEPTH || Menu_FindRecord(menuId) == nullptr) return 0;
  // Recorded before Menu_Enter, which overwrites the menu id, selection and cursor. The entry is
  // also on the stack by the time the new menu's handler runs, so that handler can already set a
  // return callback.
  stack[depth] = MenuStackEntry{currentMenu, Menu_GetSelectedItem(), cursorRow, callback, menuId, context};
  ++depth;
  return Menu_Enter(menuId);
}

int32_t Menu_Jump(uint16_t menuId) { return Menu_PushAndEnter(menuId, nullptr, 0); }

// Adds a way back without leaving the current menu. Having no item, the entry makes a later return
// select index 1; a full stack ignores the call.
void Menu_PushOnly(uint16_t menuId) {
  if (depth >= MENU_STACK_DEPTH) return;
  // The whole slot is written: a callback left there by an earlier push must
  // not run when this entry is returned through.
  stack[depth] = MenuStackEntry{menuId, nullptr, 1, nullptr, 0, 0};
  ++depth;
}

// Goes back to the menu recorded in the top entry, unless its callback answers non-zero or opens a
// menu itself; in both cases the screen the callback left stays. A non-zero skipCallback returns
// without asking.
void Menu_Return(uint16_t result, uint32_t skipCallback) {
  if (depth == 0) return;
  MenuStackEntry& e = stack[depth - 1];
  int32_t proceed = 1;
  if (e.callback != nullptr && skipCallback == 0) {
    entered = 0;
    const int32_t answer = e.callback(result, e.menuOpened, e.context);
    proceed = answer == 0 && entered == 0;
  }
  if (proceed == 0) return;
  // Read again after the callback, which may have put another entry on top with Menu_PushOnly, and
  // copied because handlers run by Menu_Enter could overwrite the slot.
  const MenuStackEntry entry = stack[depth - 1];
  Menu_Enter(entry.menuLeft);
  // Menu_Enter has reset the cursor, and Menu_SelectItem starts from this value. Both steps must
  // follow the entry, where the handler sets the page size and its own first selection.
  cursorRow = entry.cursorRow;
  Menu_SelectItem(entry.item);
  // The callback may have pushed or returned itself; lower the depth only
  // while the entry is still the top one.
  if (depth > 0) --depth;
}

void Menu_Back() { Menu_Return(0, 0); }

// Compares the menus that were left, so the menu now shown is found only if it was also left
// earlier.
int32_t Menu_IsOnStack(uint16_t menuId) {
  for (uint32_t i = 0; i < depth; ++i) {
    if (stack[i].menuLeft == menuId) return 1;
  }
  return 0;
}

uint16_t Menu_GetCurrentMenuId() { return currentMenu; }

uint32_t Menu_GetStackDepth() { return depth; }

const MenuStackEntry* Menu_GetStackEntry(uint32_t index) { return index < depth ? &stack[index] : nullptr; }

int32_t Menu_SetReturnCallback(MenuReturnCallback callback, uint32_t context) {
  if (depth == 0) return 0;
  stack[depth - 1].callback = callback;
  stack[depth - 1].context = context;
  return 1;
}

// ---------------------------------------------------------------- rows

void Menu_InitItemState(const MenuItem* item, MenuItemState* state) {
  state->item = item;
  state->kind = MENU_KIND_NORMAL;
  state->format = MENU_FORMAT_PLAIN;
  state->level = 0;
  state->visible = 1;
  state->enabled = 1;
  // A row without a condition keeps the defaults above: visible, enabled, plain, level 0.
  if (item == nullptr || item->condition == 0) return;
  // Conditions below MENU_CONDITION_BASE are value ids, and the row shows while that value is
  // non-zero. The hook below runs for both kinds and comes last, so it can override the result.
  if (item->condition < MENU_CONDITION_BASE) state->visible = Values_GetById(item->condition) != 0 ? 1 : 0;
  Menu_EvaluateCondition(item, state);
}

// Finds the parent, the nearest earlier row with a lower level, and hides the row if the parent is
// hidden or a checked value of it is 0. It can hide a row but not show one. Returns the parent's
// index or -1.
int32_t Menu_AttachToParent(const MenuItem*, MenuItemState* state, int32_t level, uint32_t checkValue,
                            int32_t checkSecondValue) {
  const int32_t index = Menu_StateIndex(state);
  if (index < 0) return -1;
  const uint32_t own = level < 0 ? state->level : static_cast<uint32_t>(level);
  for (int32_t i = index - 1; i >= 0; --i) {
    const MenuItemState& parent = states[i];
    // For levels 0, 1, 2, 2 and the last row, row 2 is skipped as a sibling and row 1 is the
    // parent.
    if (parent.level >= own) continue;
    const MenuItem* p = parent.item;
    if (parent.visible == 0 || (checkValue != 0 && p->value != 0 && Values_GetById(p->value) == 0) ||
        (checkSecondValue != 0 && p->secondValue != 0 && Values_GetById(p->secondValue) == 0)) {
      state->visible = 0;
    }
    return i;
  }
  return -1;
}

// Searches the states instead of the visible list, so it also works during a rebuild, when that
// list is half written.
const MenuItemState* Menu_PrevVisibleState(const MenuItemState* state) {
  const int32_t index = Menu_StateIndex(state);
  for (int32_t i = index - 1; i >= 0; --i) {
    if (states[i].visible != 0) return &states[i];
  }
  return nullptr;
}

// Points the states back to the table rows, undoing any item a handler put into a state;
// Menu_RefreshItemStates keeps such items.
int32_t Menu_RebuildItems() { return currentItems != nullptr ? Rebuild(true) : Rebuild(false); }

int32_t Menu_RefreshItemStates() { return Rebuild(false); }

int32_t Menu_CheckVisibility() {
  // A handler that takes the event has built the visible list itself, and that counts as a change;
  // otherwise the rows are rebuilt here.
  int32_t changed = Menu_Dispatch(MENU_EVENT_VISIBILITY, 0, 0) != 0 ? 1 : Menu_RebuildItems();
  if (changed != 0) Menu_RequestRedraw();
  return changed;
}

int32_t Menu_RefreshKeepSelection() {
  // Noted before the rebuild because the selection is a position in the visible list: if a row
  // above it disappears, the same item moves from 5 to 4.
  const MenuItem* selected = Menu_GetSelectedItem();
  const int32_t changed = Menu_CheckVisibility();
  if (changed != 0 && selected != nullptr) Menu_SelectItem(selected);
  return changed;
}

// Keeps the place rather than the item: if the selected row disappears, Menu_SelectStateIndex
// moves to the closest visible row before it.
void Menu_RefreshKeepIndex() {
  const int32_t index = Menu_StateIndex(Menu_GetSelectedState());
  if (Menu_CheckVisibility() != 0) Menu_SelectStateIndex(0, index);
}

void Menu_EnterItems(const MenuItem* items, uint32_t count) {
  currentItems = nullptr;
  itemCount = count < MENU_MAX_ITEMS ? count : MENU_MAX_ITEMS;
  // The states point into the caller's rows, which must therefore stay valid as long as they are
  // shown.
  for (uint32_t i = 0; i < itemCount; ++i) states[i].item = &items[i];
  Menu_RefreshItemStates();
}

uint32_t Menu_GetItemCount() { return itemCount; }

MenuItemState* Menu_GetItemState(uint32_t index) { return index < itemCount ? &states[index] : nullptr; }

// Slots beyond the current menu's rows yield -1, even those handed out by Menu_GetStateSlot.
int32_t Menu_StateIndex(const MenuItemState* state) {
  if (state == nullptr || state < states || state >= states + itemCount) return -1;
  return static_cast<int32_t>(state - states);
}

MenuItemState* Menu_GetStateSlot(uint32_t index) { return index < MENU_MAX_ITEMS ? &states[index] : nullptr; }

uint32_t Menu_GetVisibleCount() { return visibleCount; }

void Menu_SetVisibleCount(uint32_t count) { visibleCount = count <= MENU_MAX_ITEMS ? count : MENU_MAX_ITEMS; }

MenuItemState* Menu_GetVisibleState(uint32_t index) { return index < MENU_MAX_ITEMS ? visible[index] : nullptr; }

void Menu_SetVisibleState(uint32_t index, MenuItemState* state) {
  if (index < MENU_MAX_ITEMS) visible[index] = state;
}

// ---------------------------------------------------------------- selection

uint32_t Menu_GetRows() { return rows; }

void Menu_SetRows(uint32_t n) { rows = n; }

int32_t Menu_GetSelection() { return selection; }

uint32_t Menu_GetCursorRow() { return cursorRow; }

void Menu_SetSelectionAndCursor(int32_t s, uint32_t c) {
  selection = s;
  cursorRow = c;
}

MenuItemState* Menu_GetSelectedState() {
  if (selection < 0 || static_cast<uint32_t>(selection) >= visibleCount) return nullptr;
  return visible[selection];
}

const MenuItem* Menu_GetSelectedItem() {
  const MenuItemState* s = Menu_GetSelectedState();
  return s != nullptr ? s->item : nullptr;
}

int32_t Menu_SelectItem(const MenuItem* item) {
  int32_t index = -1;
  for (uint32_t i = 0; item != nullptr && i < visibleCount; ++i) {
    if (visible[i] != nullptr && visible[i]->item == item) {
      index = static_cast<int32_t>(i);
      break;
    }
  }
  int32_t cursor = static_cast<int32_t>(cursorRow);
  if (index < 0) {
    // A missing or null item falls back to index 1, the first position Menu_MoveSelection uses. In
    // a shorter list nothing is selected then, and Menu_GetSelectedState returns null.
    index = 1;
    cursor = 1;
  }
  return ApplySelection(index, cursor);
}

int32_t Menu_SelectStateIndex(uint32_t, int32_t stateIndex) {
  if (stateIndex < 0) stateIndex = Menu_StateIndex(Menu_GetSelectedState());
  int32_t index = -1;
  int32_t cursor = static_cast<int32_t>(cursorRow);
  if (stateIndex >= 0) {
    index = IndexOfVisible(Menu_GetItemState(static_cast<uint32_t>(stateIndex)));
    if (index < 0) {
      for (uint32_t i = 0; i < visibleCount; ++i) {
        const int32_t si = Menu_StateIndex(visible[i]);
        // The last match wins: with states 0, 1, 3 and 6 visible, a hidden state 5 leads to state
        // 3, visible index 2.
        if (si >= 0 && si < stateIndex) index = static_cast<int32_t>(i);
      }
    }
  }
  if (index < 0) {
    index = 1;
    cursor = 1;
  }
  return ApplySelection(index, cursor);
}

int32_t Menu_MoveSelection(int32_t delta, uint32_t wrap) {
  const int32_t count = static_cast<int32_t>(visibleCount);
  int32_t s = selection + delta;
  if (wrap != 0) {
    // Index 0 is left out of the cycle, so it is count - 1 long: with 5 entries, one step back
    // from 1 leads to 4 and one step on from 4 to 1.
    if (s < 1) s += count - 1;
    else if (s >= count) s -= count - 1;
  }
  if (s <= 0) s = 1;
  else if (s >= count) s = count - 1;
  // The cursor moves along until it meets the page edge, then the list scrolls: with 4 rows, going
  // from selection 3 to 4 leaves the cursor on row 3 and the page starts at entry 1.
  int32_t c = static_cast<int32_t>(cursorRow) + delta;
  if (c < 1) c = 1;
  else if (c > s) c = s;
  else if (c >= static_cast<int32_t>(rows)) c = static_cast<int32_t>(rows) - 1;
  const int32_t changed = s != selection || static_cast<uint32_t>(c) != cursorRow;
  if (changed) {
    selection = s;
    cursorRow = static_cast<uint32_t>(c);
    Menu_RequestRedraw();
  }
  return changed;
}

int32_t Menu_MoveSelectionClamped(int32_t delta) {
  const int32_t count = static_cast<int32_t>(visibleCount);
  int32_t s = selection + delta;
  // The last two entries cannot be reached: with 10 entries the selection ends at 7. Lists of up
  // to 4 entries stay at 1, and the cursor row is not touched.
  if (s >= count - 2) s = count - 3;
  if (s < 1) s = 1;
  if (s == selection) return 0;
  selection = s;
  Menu_RequestRedraw();
  return 1;
}

void Menu_ActivateItem() {
  const MenuItemState* state = Menu_GetSelectedState();
  if (state == nullptr || state->enabled == 0 || state->item == nullptr) return;
  const MenuItem* item = state->item;
  // An action takes precedence, so a collapsible row that has one is not toggled here.
  if (item->action != nullptr) {
    item->action(item);
    return;
  }
  if (state->format == MENU_FORMAT_COLLAPSIBLE && item->secondValue != 0 &&
      Values_FindRecordById(item->secondValue) != nullptr) {
    const int32_t open = Values_GetById(item->secondValue);
    // Toggling the stored value changes the conditions that depend on it, so the list is rebuilt
    // right after, with the selection kept on this row.
    Values_SetById(item->secondValue, open == 0 ? 1 : 0);
    Menu_RefreshKeepSelection();
  }
}

// ---------------------------------------------------------------- list handling

int32_t Menu_HandleListKeys(uint16_t code, uint16_t, uint32_t, uint32_t wrap) {
  switch (code) {
    case MENU_EVENT_TICK:
      // Values may have changed since the last tick, so the conditions are evaluated again; unlike
      // the keys, a tick leaves the idle count running.
      Menu_RefreshKeepSelection();
      return 1;
    case MENU_KEY_PREV:
    case MENU_KEY_LEFT:
    // MENU_KEY_DOWN_ALT moves towards the start of the list and MENU_KEY_UP_ALT towards its end.
    case MENU_KEY_DOWN_ALT:
      Menu_ResetIdleCount();
      Menu_MoveSelection(-1, wrap);
      return 1;
    case MENU_KEY_NEXT:
    case MENU_KEY_RIGHT:
    case MENU_KEY_UP_ALT:
      Menu_ResetIdleCount();
      Menu_MoveSelection(1, wrap);
      return 1;
    case MENU_KEY_OK:
      Menu_ResetIdleCount();
      Menu_ActivateItem();
      return 1;
    case MENU_KEY_BACK:
      Menu_ResetIdleCount();
      Menu_Back();
      return 1;
    default:
      return 0;
  }
}

int32_t Menu_HandleListEvent(uint16_t code, uint16_t param, uint32_t value, uint32_t wrap) {
  if (code == MENU_EVENT_ENTERED) {
    // Stored directly, since Menu_Enter requests the redraw afterwards, and Menu_Return replaces
    // selection and cursor once the entry is done. The event itself is then reported as not taken.
    rows = 4;
    selection = 1;
    cursorRow = 1;
  }
  return Menu_HandleListKeys(code, param, value, wrap);
}
