// Stand-ins for what the bus uses of the menu engine, until it is built.
// Each is a weak definition: the subsystem's own definition takes its place,
// and this file goes once all of them exist.
// The menu stack is a plain stack of menu ids without screens.
#include "bus/Bus_Nachbarn.h"

namespace {

constexpr int kMenuStackDepth = 16;
uint16_t menuStack[kMenuStackDepth];
int menuDepth = 0;
uint16_t currentMenu = MENU_ID_HAUPTMENU;

}  // namespace

__attribute__((weak)) uint16_t Menu_GetCurrentMenuId() { return currentMenu; }

__attribute__((weak)) int Menu_IsOnStack(uint16_t menuId) {
  for (int i = 0; i < menuDepth; ++i)
    if (menuStack[i] == menuId) return 1;
  return 0;
}

__attribute__((weak)) void Menu_Back() {
  if (menuDepth > 0) currentMenu = menuStack[--menuDepth];
}

__attribute__((weak)) int32_t Menu_Enter(uint16_t menuId) {
  currentMenu = menuId;
  return 0;
}

__attribute__((weak)) int32_t Menu_Jump(uint16_t menuId) {
  if (menuDepth < kMenuStackDepth) menuStack[menuDepth++] = currentMenu;
  currentMenu = menuId;
  return 0;
}
