// Stand-ins of the screen handlers that menus name, until the display's
// screens are built. The ordinary list, the boot screen and the number dialog
// already show and act in their plain form, so the menus can be used.
#include "menu/Menu_Screens.h"

#include <cstring>

#include "Menu_Tables.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"

int32_t Menu_HandleStandardList(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) {
    Menu_DrawList(&Font_Small, &Font_Normal, 1);
    Anzeige_FlushDisplay();
    return 1;
  }
  if (Anzeige_HandleCommonEvent(code, param) != 0) return 1;
  if (code == MENU_EVENT_TICK) {
    Menu_RefreshKeepIndex();
    return 1;
  }
  return Menu_HandleListEvent(code, param, value, 0);
}

namespace {
uint32_t splashStage = 0;

uint16_t FindMenu(const char* name) {
  for (uint16_t id = 0; id < MENU_COUNT; ++id) {
    if (Menu_Names[id] != nullptr && std::strcmp(Menu_Names[id], name) == 0) return id;
  }
  return MENU_COUNT;
}
}  // namespace

int32_t Anzeige_HandleSplash(uint16_t code, uint16_t param, uint32_t) {
  switch (code) {
    case MENU_EVENT_DRAW: {
      Gfx_Clear();
      Values_ClearLine();
      const MenuItemState* version = Menu_GetVisibleState(1);
      if (splashStage < 3 && version != nullptr) {
        Menu_AppendLanguageText(version->item->text);
        Values_AppendUtf8("2.08");
      } else {
        Values_AppendUtf8("Booting...");
      }
      uint16_t text[MENU_TEXT_CAPACITY + 1];
      Gfx_CopyText16(text, Values_GetLine(), MENU_TEXT_CAPACITY + 1);
      const uint32_t w = Gfx_TextWidth16(text, &Font_Normal, 0xFFFF, 0, 0);
      Gfx_DrawText16(text, &Font_Normal, 64 - w / 2, 48);
      Anzeige_FlushDisplay();
      return 1;
    }
    case MENU_EVENT_ENTERED:
      splashStage = 0;
      return 0;
    case MENU_EVENT_TICK:
      if (param > 5) {
        if (Anzeige_IsBootFinished() != 0) {
          Menu_ResetIdleCount();
          Menu_Enter(MENU_Hauptmenu);
          if (Values_GetById(ValueId_InbetriebnahmeAbgeschlossen) == 0) {
            Anzeige_SetAccessLevel(2);
            const uint16_t wizard = FindMenu("Inbetriebnahme");
            if (wizard < MENU_COUNT) Menu_Jump(wizard);
          }
        } else if (splashStage < 3) {
          splashStage = 3;
          Menu_RequestRedraw();
        }
      } else if (param > 2 && splashStage == 0) {
        splashStage = 1;
        Menu_RequestRedraw();
      }
      return 1;
    case MENU_KEY_NEXT:
    case MENU_KEY_HANDBETRIEB:
    case MENU_KEY_HOME:
      return 1;
    case MENU_KEY_COMBINATION:
      Menu_Jump(MENU_Produktionstest);
      return 1;
    default:
      return Anzeige_HandleCommonEvent(code, param);
  }
}

int32_t Menu_HandleEditNumber(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) {
    Menu_DrawNumberEdit(&Font_Small, 0, &Font_Normal, &Font_Small);
    Anzeige_FlushDisplay();
    return 1;
  }
  return Menu_HandleNumberKeysConfirm(code, param, value);
}

int32_t Produktionstest_HandleEvent(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Produktionstest_HandleLcdEvent(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Menu_HandleWochenschaltuhr(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Menu_HandleSchornsteinfeger(uint16_t, uint16_t, uint32_t) { return 0; }
int32_t Menu_HandleBlockierschutz(uint16_t, uint16_t, uint32_t) { return 0; }
