#pragma once
// The menu engine: which menu is shown, its row states and visible rows, the
// selection and the page row of the cursor, the stack of menus to return to,
// and the event queue whose pump hands every event to the display's filter
// and the menu's screen handler, with at most one redraw per pump run.
// Everything runs in the worker task; only Menu_PostEvent and Menu_PostTick
// are called from other tasks.
#include <cstdint>

#include "menu/Menu_Model.h"

struct EventQueue;
struct TimerList;

// Event codes of the engine and the screens.
enum : uint16_t {
  MENU_EVENT_WIZARD_NEXT = 0x0001,
  MENU_EVENT_DRAW = 0x1000,
  MENU_EVENT_TICK = 0x1001,
  MENU_EVENT_ENTERED = 0x1002,
  MENU_EVENT_LEAVING = 0x1003,
  MENU_EVENT_VISIBILITY = 0x1004,
  MENU_EVENT_BEFORE_DRAW = 0x1005,
  MENU_KEY_PREV = 0x1100,
  MENU_KEY_NEXT = 0x1101,
  MENU_KEY_LEFT = 0x1102,
  MENU_KEY_RIGHT = 0x1103,
  MENU_KEY_OK = 0x1104,
  MENU_KEY_BACK = 0x1105,
  MENU_KEY_HANDBETRIEB = 0x1110,
  MENU_KEY_HOME = 0x1111,
  MENU_KEY_SCHORNSTEINFEGER = 0x1112,
  MENU_KEY_URLAUB = 0x1113,
  MENU_KEY_UP_ALT = 0x1114,
  MENU_KEY_DOWN_ALT = 0x1115,
  MENU_KEY_COMBINATION = 0x1116,
  MENU_KEY_FIRST = 0x1100,
  MENU_KEY_LAST = 0x111F,
};

inline bool Menu_IsKey(uint16_t code) { return code >= MENU_KEY_FIRST && code <= MENU_KEY_LAST; }

inline constexpr uint32_t MENU_STACK_DEPTH = 16;
inline constexpr uint32_t MENU_IDLE_LIMIT = 1000;
inline constexpr uint32_t MENU_TEXT_CAPACITY = 31;

// Return callback of a pushed menu: (result, menu opened, context); non-zero
// keeps the menu shown and the stack entry.
using MenuReturnCallback = int32_t (*)(uint16_t result, uint16_t openedMenu, uint32_t context);

struct MenuStackEntry {
  uint16_t menuLeft;
  const MenuItem* item;
  uint32_t cursorRow;
  MenuReturnCallback callback;
  uint16_t menuOpened;
  uint32_t context;
};

// ---------------------------------------------------------------- start-up
void Menu_InitEngine();
int32_t Menu_AttachPump(TimerList* list);

// ---------------------------------------------------------------- events
int32_t Menu_PostEvent(uint16_t code, uint16_t param, uint32_t value);
EventQueue* Menu_GetEventQueue();
void Menu_PostTick();
void Menu_ResetIdleCount();
int32_t Menu_GetIdleTicks();
void Menu_PumpEvents();
void Menu_PumpForever();
int32_t Menu_Dispatch(uint16_t code, uint16_t param, uint32_t value);
uint32_t Menu_BlockKey(uint16_t code);
uint16_t Menu_GetCurrentEvent();
// Sets the key code being dispatched, as a key dispatch does, for code that
// acts on a key outside the pump; returns the code it replaces.
uint16_t Menu_SetCurrentEvent(uint16_t code);
void Menu_RequestRedraw();
int32_t Menu_IsRedrawRequested();

// ---------------------------------------------------------------- language and texts
void Menu_SetLanguageIndex(int32_t index);
int32_t Menu_GetLanguageIndex();
// The line text buffer (shared with the value print functions).
int32_t Menu_AppendText(const char* utf8);
int32_t Menu_AppendLanguageText(const MenuText* text);

// ---------------------------------------------------------------- menus and the stack
int32_t Menu_Enter(uint16_t menuId);
int32_t Menu_PushAndEnter(uint16_t menuId, MenuReturnCallback callback, uint32_t context);
int32_t Menu_Jump(uint16_t menuId);
void Menu_PushOnly(uint16_t menuId);
void Menu_Return(uint16_t result, uint32_t skipCallback);
void Menu_Back();
int32_t Menu_IsOnStack(uint16_t menuId);
uint16_t Menu_GetCurrentMenuId();
uint32_t Menu_GetStackDepth();
const MenuStackEntry* Menu_GetStackEntry(uint32_t index);
// Gives the top entry of the stack a return callback (the menu opened last
// by a push); 0 when the stack is empty.
int32_t Menu_SetReturnCallback(MenuReturnCallback callback, uint32_t context);

// ---------------------------------------------------------------- rows
void Menu_InitItemState(const MenuItem* item, MenuItemState* state);
int32_t Menu_AttachToParent(const MenuItem* item, MenuItemState* state, int32_t level, uint32_t checkValue,
                            int32_t checkSecondValue);
const MenuItemState* Menu_PrevVisibleState(const MenuItemState* state);
int32_t Menu_CheckVisibility();
int32_t Menu_RebuildItems();
int32_t Menu_RefreshItemStates();
int32_t Menu_RefreshKeepSelection();
void Menu_RefreshKeepIndex();
// Points the row states at rows of the caller's own (rows built in RAM) and
// evaluates them; the current menu id stays.
void Menu_EnterItems(const MenuItem* items, uint32_t count);

uint32_t Menu_GetItemCount();
MenuItemState* Menu_GetItemState(uint32_t index);
int32_t Menu_StateIndex(const MenuItemState* state);
// Any slot of the state array (0..174), also beyond the menu's rows: the
// bit lists add rows of their own there.
MenuItemState* Menu_GetStateSlot(uint32_t index);
uint32_t Menu_GetVisibleCount();
void Menu_SetVisibleCount(uint32_t count);
MenuItemState* Menu_GetVisibleState(uint32_t index);
void Menu_SetVisibleState(uint32_t index, MenuItemState* state);

// ---------------------------------------------------------------- selection
uint32_t Menu_GetRows();
void Menu_SetRows(uint32_t rows);
int32_t Menu_GetSelection();
uint32_t Menu_GetCursorRow();
// Stores selection and cursor row as they are (no checks, no redraw).
void Menu_SetSelectionAndCursor(int32_t selection, uint32_t cursorRow);
const MenuItem* Menu_GetSelectedItem();
MenuItemState* Menu_GetSelectedState();
int32_t Menu_SelectItem(const MenuItem* item);
int32_t Menu_SelectStateIndex(uint32_t unused, int32_t stateIndex);
int32_t Menu_MoveSelection(int32_t delta, uint32_t wrap);
int32_t Menu_MoveSelectionClamped(int32_t delta);
void Menu_ActivateItem();

// ---------------------------------------------------------------- list handling
int32_t Menu_HandleListKeys(uint16_t code, uint16_t param, uint32_t value, uint32_t wrap);
int32_t Menu_HandleListEvent(uint16_t code, uint16_t param, uint32_t value, uint32_t wrap);

// What the engine asks of the display: the filter run before every screen
// handler and the condition hook of a row.
int32_t Anzeige_PreHandleEvent(uint16_t code, uint16_t param);
void Menu_EvaluateCondition(const MenuItem* item, MenuItemState* state);
