#pragma once
// A fixture for the screens that act on the display's environment: the
// values and menus are put back afterwards, the operator is at level 2 and
// the display's environment is built from the settings.
#include <gtest/gtest.h>

#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Engine.h"

struct MenuScreensFixture : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    ResetMenus();
    Anzeige_SetAccessLevel(2);
    Anzeige_ReconfigureAnlage();
    Menu_Enter(MENU_Hauptmenu);
  }
  void TearDown() override {
    ResetMenus();
    ValuesStateFixture::TearDown();
  }

  static ValueId Id(const char* name) {
    const ValueId id = Values_FindIdByName(name);
    EXPECT_NE(id, 0) << name;
    return id;
  }
  // The visible row whose second value is the id, or null.
  static const MenuItem* VisibleRow(ValueId second) {
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      const MenuItemState* s = Menu_GetVisibleState(i);
      if (s != nullptr && s->item != nullptr && s->item->secondValue == second) return s->item;
    }
    return nullptr;
  }
  static void Press(uint16_t key) { Menu_Dispatch(key, 0, 0); }
};
