// The actions of the menu model that are not one constant call: editing the
// row's value, going back, the name lookup of the action table, and the menu
// record lookup that keeps ids outside the table from being entered.
#include "menu/Menu_Actions.h"

#include "Menu_Tables.h"

void Menu_ActionEditLineValue(const MenuItem* item) {
  if (item != nullptr) {
    Menu_EditValue(item->value);
  }
}

void Menu_ActionMenuBack(const MenuItem*) { Menu_Back(); }

const char* Menu_GetActionName(MenuAction handler) {
  for (uint16_t i = 0; i < MENU_ACTION_COUNT; ++i) {
    if (Menu_ActionHandlers[i] == handler) {
      return Menu_ActionNames[i];
    }
  }
  return nullptr;
}

const MenuRecord* Menu_FindRecord(uint32_t menuId) {
  if (menuId >= MENU_COUNT || Menu_Records[menuId].items == nullptr) {
    return nullptr;
  }
  return &Menu_Records[menuId];
}
