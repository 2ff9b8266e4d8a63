// Stand-in of the menu engine until it is built (see Menu_EngineStub.h).
#include "menu/Menu_EngineStub.h"

#include "Menu_Tables.h"
#include "anzeige/Anzeige_Hooks.h"
#include "menu/Menu_Conditions.h"
#include "menu/Menu_Predicates.h"
#include "Values_Access.h"
#include "Values_Model.h"

namespace {

// Keeps just enough menu state to run actions and conditions without events, drawing or a
// selection. Entering a menu fills the row states from its table record, and jumps keep the ids of
// the menus left on a small stack. Edit and reset requests are recorded for reading back instead
// of opening a dialog. It defines functions that Menu_Engine.cpp defines too, such as Menu_Enter,
// so a program can link only one of the two.
constexpr uint32_t STACK_DEPTH = 16;

MenuItemState states[MENU_MAX_ITEMS];
uint32_t stateCount = 0;
uint16_t currentMenu = MENU_Splash;
uint16_t menuStack[STACK_DEPTH];
uint32_t stackDepth = 0;
uint8_t accessLevel = 0;
uint16_t editRequest = 0;
uint16_t pendingReset = 0;
uint32_t pendingResetValue = 0;

void BuildStates(const MenuItem* items, uint32_t count) {
  // Set before the loop because Menu_AttachToParent, when called from a condition, rejects states
  // beyond stateCount. Rows past MENU_MAX_ITEMS are dropped.
  stateCount = count < MENU_MAX_ITEMS ? count : MENU_MAX_ITEMS;
  for (uint32_t i = 0; i < stateCount; ++i) {
    Menu_InitItemState(&items[i], &states[i]);
  }
}

}  // namespace

int32_t Menu_Enter(uint16_t menuId) {
  const MenuRecord* record = Menu_FindRecord(menuId);
  if (record == nullptr || record->count > MENU_MAX_ITEMS) {
    return 0;
  }
  // Changed before the rows are built, so conditions that ask for the current menu see the new
  // one.
  currentMenu = menuId;
  BuildStates(record->items, record->count);
  Menu_RequestRedraw();
  return 0;
}

void Menu_EnterItems(const MenuItem* items, uint32_t count) { BuildStates(items, count); }

int32_t Menu_Jump(uint16_t menuId) {
  // Checked before the push, so an unknown id leaves no entry behind.
  if (Menu_FindRecord(menuId) == nullptr) {
    return 0;
  }
  // With 16 entries the menu is still entered, but the way back to the present one is not kept.
  if (stackDepth < STACK_DEPTH) {
    menuStack[stackDepth++] = currentMenu;
  }
  return Menu_Enter(menuId);
}

void Menu_Back() {
  if (stackDepth > 0) {
    Menu_Enter(menuStack[--stackDepth]);
  }
}

uint16_t Menu_GetCurrentMenuId() { return currentMenu; }

int32_t Menu_IsOnStack(uint16_t menuId) {
  for (uint32_t i = 0; i < stackDepth; ++i) {
    if (menuStack[i] == menuId) {
      return 1;
    }
  }
  return 0;
}

uint32_t Menu_GetItemCount() { return stateCount; }

MenuItemState* Menu_GetItemState(uint32_t index) { return index < stateCount ? &states[index] : nullptr; }

void Menu_InitItemState(const MenuItem* item, MenuItemState* state) {
  state->item = item;
  state->kind = MENU_KIND_NORMAL;
  state->format = MENU_FORMAT_PLAIN;
  state->level = 0;
  state->visible = 1;
  state->enabled = 1;
  // A value id decides the visibility first; the condition list runs afterwards for both kinds and
  // can override it.
  if (item->condition != 0) {
    if (item->condition < MENU_CONDITION_BASE) {
      state->visible = Values_GetById(item->condition) != 0 ? 1 : 0;
    }
    Menu_EvaluateConditionList(item, state);
  }
}

int32_t Menu_AttachToParent(const MenuItem*, MenuItemState* state, int32_t level, uint32_t checkValue,
                            int32_t checkSecondValue) {
  if (state < states || state >= states + stateCount) {
    return -1;
  }
  int32_t index = static_cast<int32_t>(state - states);
  uint32_t own = level < 0 ? state->level : static_cast<uint32_t>(level);
  for (int32_t i = index - 1; i >= 0; --i) {
    const MenuItemState& parent = states[i];
    // Rows of the same or a deeper level are passed over until the nearest row with a lower level,
    // the parent, is found.
    if (parent.level >= own) {
      continue;
    }
    const MenuItem* p = parent.item;
    if (parent.visible == 0 || (checkValue != 0 && p->value != 0 && Values_GetById(p->value) == 0) ||
        (checkSecondValue != 0 && p->secondValue != 0 && Values_GetById(p->secondValue) == 0)) {
      state->visible = 0;
    }
    return i;
  }
  return -1;
}

uint8_t Anzeige_GetAccessLevel() { return accessLevel; }

// Higher levels are cut to 4, so 7 is stored as 4.
void Anzeige_SetAccessLevel(uint8_t level) { accessLevel = level <= 4 ? level : 4; }

void Menu_EditValue(uint16_t valueId) { editRequest = valueId; }

uint16_t Menu_GetEditRequest() { return editRequest; }

// Writes nothing yet: the value waits for Menu_ConfirmPendingReset, and a second request replaces
// the first.
void Menu_ResetValue(uint16_t valueId, uint32_t value) {
  pendingReset = valueId;
  pendingResetValue = value;
}

uint16_t Menu_GetPendingReset(uint32_t* value) {
  if (value != nullptr) {
    *value = pendingResetValue;
  }
  return pendingReset;
}

void Menu_ConfirmPendingReset(int32_t yes) {
  if (yes != 0 && pendingReset != 0) {
    Values_SetById(pendingReset, static_cast<int32_t>(pendingResetValue));
  }
  // Cleared for either answer, so a second confirmation writes nothing. The id alone tells whether
  // a reset is pending; the value keeps its last content.
  pendingReset = 0;
}

void Menu_SelectLanguage(uint32_t index) {
  Values_SetById(ValueId_Language, static_cast<int32_t>(index));
  // Goes back only from the language menu, so a call from elsewhere changes the language and
  // leaves the menu as it is.
  if (currentMenu == MENU_Sprache) {
    Menu_Back();
  }
}

void Menu_ToggleModulAktiviert(ValueId, uint16_t valueId) {
  if (Values_GetById(valueId) != 0) {
    Values_SetById(valueId, 0);
    Menu_RequestRedraw();
  } else {
    Values_SetById(valueId, 1);
    // Switching on leads to a further menu, whose entry requests the redraw; switching off stays
    // here and has to request it itself.
    Menu_Jump(MENU_ModulVorhanden);
  }
}

void Menu_ResetEngineStandIn() {
  // The old states stay in the array, but a count of 0 puts them out of reach of
  // Menu_GetItemState.
  stateCount = 0;
  currentMenu = MENU_Splash;
  stackDepth = 0;
  accessLevel = 0;
  editRequest = 0;
  pendingReset = 0;
  pendingResetValue = 0;
}
