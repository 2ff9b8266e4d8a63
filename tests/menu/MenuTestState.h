#pragma once
// Puts the menu engine, the access level, the last edit request and any
// open dialog back to their start between tests.
#include "Menu_Tables.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_EditRequest.h"
#include "menu/Menu_Engine.h"

inline void ResetMenus() {
  Menu_InitEngine();
  Menu_Enter(MENU_Splash);
  Anzeige_SetAccessLevel(0);
  Anzeige_SetBacklight(1);
  Menu_ForgetEditRequest();
}
