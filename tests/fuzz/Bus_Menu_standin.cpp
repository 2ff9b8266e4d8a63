// The menu stack the value datagram service covers in remote mode, as a plain
// stack of menu ids for the bus fuzz target (which links no screens).
#include "bus/Bus_Nachbarn.h"
#include "Persistents_Locks.h"

namespace {

constexpr int kMenuStackDepth = 16;
uint16_t menuStack[kMenuStackDepth];
int menuDepth = 0;
uint16_t currentMenu = MENU_ID_HAUPTMENU;

}  // namespace

uint16_t Menu_GetCurrentMenuId() { return currentMenu; }

int Menu_IsOnStack(uint16_t menuId) {
  for (int i = 0; i < menuDepth; ++i)
    if (menuStack[i] == menuId) return 1;
  return 0;
}

void Menu_Back() {
  if (menuDepth > 0) currentMenu = menuStack[--menuDepth];
}

int32_t Menu_Enter(uint16_t menuId) {
  currentMenu = menuId;
  return 0;
}

int32_t Menu_Jump(uint16_t menuId) {
  if (menuDepth < kMenuStackDepth) menuStack[menuDepth++] = currentMenu;
  currentMenu = menuId;
  return 0;
}

// The seal of a settings block, which raw writes by id to stored values ask for.
void Persistents_SealHolding(const void*) {}
