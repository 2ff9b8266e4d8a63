// The production test's two screens and its row command that steps a test
// level: entering the test menu switches the test mode on; the panel test
// fills the whole display lit or dark by the row selected.
#include "Gfx.h"
#include "Menu_Tables.h"
#include "Ui_Resources.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"
#include "menu/Menu_Screens.h"
#include "regelung/Regelung_Produktionstest.h"

namespace {

// The ticks refresh no rows here: a row's command that shows or hides rows (the A1/A2 signal row
// shows the test it set and offers the other) takes effect at once, and the selection stays on the
// row of the same value that takes the pressed row's place.
void FollowOk(const MenuItem* pressed) {
  const int32_t index = Menu_StateIndex(Menu_GetSelectedState());
  if (Menu_CheckVisibility() == 0) return;
  for (uint32_t i = 1; pressed->value != 0 && i < Menu_GetVisibleCount(); ++i) {
    const MenuItemState* s = Menu_GetVisibleState(i);
    if (s != nullptr && s->item != nullptr && s->item->value == pressed->value) {
      Menu_SelectItem(s->item);
      return;
    }
  }
  Menu_SelectStateIndex(0, index);
}

}  // namespace

int32_t Produktionstest_HandleEvent(uint16_t code, uint16_t param, uint32_t value) {
  Produktionstest_Betreten();
  switch (code) {
    case MENU_EVENT_DRAW:
      Menu_DrawList(&Font_Small, &Font_Normal, 1);
      Anzeige_FlushDisplay();
      return 1;
    // The tick, back and the global keys do nothing while the test runs.
    case MENU_EVENT_TICK:
    case MENU_KEY_BACK:
    case MENU_KEY_HANDBETRIEB:
    case MENU_KEY_HOME:
    case MENU_KEY_SCHORNSTEINFEGER:
    case MENU_KEY_URLAUB:
      return 1;
    default:
      break;
  }
  if (Anzeige_HandleCommonEvent(code, param) != 0) return 1;
  const MenuItem* pressed = code == MENU_KEY_OK ? Menu_GetSelectedItem() : nullptr;
  const int32_t taken = Menu_HandleListEvent(code, param, value, 0);
  if (pressed != nullptr && Menu_GetCurrentMenuId() == MENU_Produktionstest) FollowOk(pressed);
  return taken;
}

int32_t Produktionstest_HandleLcdEvent(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) {
    const MenuItemState* selected = Menu_GetSelectedState();
    const uint8_t lit = selected != nullptr && selected == Menu_GetVisibleState(1) ? 1 : 0;
    // Colour 0 would draw nothing: the dark screen clears every pixel.
    Gfx_FillRect(0, 0, 128, 64, lit != 0 ? 1 : 0x81);
    Anzeige_FlushDisplay();
    return 1;
  }
  return Menu_HandleStandardList(code, param, value);
}

// Steps the row's level to its next allowed value (R5: off or 100 % only).
void Menu_ActionCommand_CycleValue(const MenuItem* item) {
  if (item != nullptr) Produktionstest_CycleValue(item->value);
}
