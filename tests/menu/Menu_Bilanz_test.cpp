// The balance pages: one template page serves every input and every relay,
// the per-input pages open by the input's number, and each balance value is
// reset to its own "no value" after a confirmation.
#include <gtest/gtest.h>

#include <cstdio>

#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "menu/Menu_Bilanz.h"
#include "menu/Menu_EditRequest.h"
#include "menu/Menu_Engine.h"

namespace {

ValueId Id(const char* name) { return Values_FindIdByName(name); }

struct MenuBilanz : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    ResetMenus();
    Menu_Enter(MENU_Hauptmenu);
  }
  void TearDown() override {
    ResetMenus();
    ValuesStateFixture::TearDown();
  }
  // OK on a row whose parameter holds a channel number.
  static void Zeige(MenuAction action, const char* parameter) {
    const MenuItem zeile{nullptr, 0, Id(parameter), 0, 0, action};
    zeile.action(&zeile);
  }
  // The value ids the visible rows of the current page show.
  static std::vector<ValueId> Werte() {
    std::vector<ValueId> ids;
    for (uint32_t i = 0; i < Menu_GetVisibleCount(); ++i) {
      const MenuItem* item = Menu_GetVisibleState(i)->item;
      if (item->parameter != 0) ids.push_back(item->parameter);
      if (item->value != 0) ids.push_back(item->value);
    }
    return ids;
  }
  // Selects the visible row showing the value and presses OK.
  static void OkAuf(ValueId wert) {
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      if (Menu_GetVisibleState(i)->item->value == wert) {
        Menu_SetSelectionAndCursor(static_cast<int32_t>(i), 1);
        Menu_Dispatch(MENU_KEY_OK, 0, 0);
        return;
      }
    }
    ADD_FAILURE() << "no row shows value " << wert;
  }
};

// OK on input 7 opens the input page with input 7's values; resetting its
// minimum asks first and then writes 9999 (no reading).
TEST_F(MenuBilanz, InputPageShowsTheChosenInputAndResetsItsMinimum) {
  Zeige(Menu_ActionCommand_ZeigeSensorBilanzwerte, "Sensor_Regler_S7_Nr");
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_Status_MessBilanzwerte_Sensor);
  const std::vector<ValueId> erwartet{Id("Sensor_Regler_S7_Nr"), Id("Sensor_Regler_S7_MinimumWert"),
                                      Id("Sensor_Regler_S7_MaximumWert")};
  EXPECT_EQ(Werte(), erwartet);

  const ValueId minimum = Id("Sensor_Regler_S7_MinimumWert");
  Values_SetById(minimum, 123);
  OkAuf(minimum);
  uint32_t wert = 0;
  EXPECT_EQ(Menu_GetPendingReset(&wert), minimum);
  EXPECT_EQ(wert, 9999u);
  EXPECT_EQ(Values_GetById(minimum), 123) << "nothing written before the answer";
  Menu_ConfirmPendingReset(1);
  EXPECT_EQ(Values_GetById(minimum), 9999);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Status_MessBilanzwerte_Sensor) << "back on the page of input 7";
  EXPECT_EQ(Werte(), erwartet);
}

// Each balance value is reset to its own "no value".
TEST_F(MenuBilanz, ResetsWriteTheValueOfEachKind) {
  struct Case {
    MenuAction zeige;
    const char* parameter;
    uint16_t menu;
    const char* wert;
    int32_t reset;
  } cases[] = {
      {Menu_ActionCommand_ZeigeRelaisBilanzwerte, "Relais_Regler_R3_Nr", MENU_Status_MessBilanzwerte_Relais,
       "Relais_Regler_R3_Betriebssekunden", 0},
      {Menu_ShowSensorDruckBilanzwerte, "Sensor_Regler_S18_Nr", MENU_Status_MessBilanzwerte_SensorDruck_Regler_S18,
       "SensorDruck_Regler_S18_MinimumWert", 9999},
      {Menu_ShowSensorLuftfeuchtigkeitBilanzwerte, "Sensor_Regler_S20_Nr",
       MENU_Status_MessBilanzwerte_SensorLuftfeuchtigkeit_Regler_S20, "SensorLuftfeuchtigkeit_Regler_S20_MinimumWert",
       -1},
      {Menu_ActionCommand_ZeigeSensorVolumenstromBilanzwerte, "Sensor_Regler_S14_Nr",
       MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S14, "SensorVolumenstrom_Regler_S14_TotalWert", 0},
  };
  for (const Case& c : cases) {
    Menu_Enter(MENU_Hauptmenu);
    Zeige(c.zeige, c.parameter);
    ASSERT_EQ(Menu_GetCurrentMenuId(), c.menu) << c.parameter;
    const ValueId wert = Id(c.wert);
    Values_SetById(wert, 55);
    OkAuf(wert);
    Menu_ConfirmPendingReset(1);
    EXPECT_EQ(Values_GetById(wert), c.reset) << c.wert;
  }
  // Declining keeps the value.
  Zeige(Menu_ActionCommand_ZeigeRelaisBilanzwerte, "Relais_Regler_R3_Nr");
  const ValueId sekunden = Id("Relais_Regler_R3_Betriebssekunden");
  Values_SetById(sekunden, 3600);
  OkAuf(sekunden);
  Menu_ConfirmPendingReset(0);
  EXPECT_EQ(Values_GetById(sekunden), 3600);
}

// The pages of flow, pressure and humidity exist once per input; the input
// template serves a module's inputs through their own first id.
TEST_F(MenuBilanz, PagesByInputAndTheTemplateForModuleInputs) {
  struct Case {
    MenuAction zeige;
    const char* parameter;
    uint16_t menu;
  } cases[] = {
      {Menu_ActionCommand_ZeigeSensorVolumenstromBilanzwerte, "Sensor_Regler_S13_Nr",
       MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S13},
      {Menu_ActionCommand_ZeigeSensorVolumenstromBilanzwerte, "Sensor_Regler_S14_Nr",
       MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S14},
      {Menu_ActionCommand_ZeigeSensorVolumenstromBilanzwerte, "Sensor_Regler_S21_Nr",
       MENU_Status_MessBilanzwerte_SensorVolumenstrom_Regler_S21},
      {Menu_ShowSensorDruckBilanzwerte, "Sensor_Regler_S17_Nr", MENU_Status_MessBilanzwerte_SensorDruck_Regler_S17},
      {Menu_ShowSensorLuftfeuchtigkeitBilanzwerte, "Sensor_Regler_S19_Nr",
       MENU_Status_MessBilanzwerte_SensorLuftfeuchtigkeit_Regler_S19},
      {Menu_ActionCommand_ZeigeSolarSensorBilanzwerte, "Sensor_Regler_S2_Nr", MENU_Status_MessBilanzwerte_Sensor},
  };
  for (const Case& c : cases) {
    Menu_Enter(MENU_Hauptmenu);
    Zeige(c.zeige, c.parameter);
    EXPECT_EQ(Menu_GetCurrentMenuId(), c.menu) << c.parameter;
  }

  int modulEingang = 0;
  for (int n = 1; n <= 65 && modulEingang == 0; ++n) {
    if (Sensor_IdOf(n) == Id("Sensor_Modul1_S1")) modulEingang = n;
  }
  ASSERT_NE(modulEingang, 0);
  Menu_Bilanz_WaehleSensor(modulEingang);
  EXPECT_EQ(Menu_Bilanz_GetVerschiebung(), Id("Sensor_Modul1_S1") - Id("Sensor_Regler_S1"));
  Menu_Jump(MENU_Status_MessBilanzwerte_Sensor);
  const std::vector<ValueId> erwartet{Id("Sensor_Modul1_S1_Nr"), Id("Sensor_Modul1_S1_MinimumWert"),
                                      Id("Sensor_Modul1_S1_MaximumWert")};
  EXPECT_EQ(Werte(), erwartet);
}

// The solar system page's relay rows hold an actuator number: the relay
// page shows the relay that actuator drives.
TEST_F(MenuBilanz, SolarRelayRowOpensTheRelayOfItsActuator) {
  Values_SetRawById(Id("Solar_Relais1_Nr"), 5);
  Values_SetRawById(Id("Aktor5_RelaisNr"), 3);
  Zeige(Menu_ActionCommand_ZeigeRelaisBilanzwerte, "Solar_Relais1_Nr");
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_Status_MessBilanzwerte_Relais);
  const std::vector<ValueId> erwartet{Id("Relais_Regler_R3_Nr"), Id("Relais_Regler_R3_Betriebssekunden")};
  EXPECT_EQ(Werte(), erwartet);

  // An actuator without a relay opens nothing.
  Menu_Enter(MENU_Hauptmenu);
  Values_SetRawById(Id("Aktor5_RelaisNr"), 0);
  Zeige(Menu_ActionCommand_ZeigeRelaisBilanzwerte, "Solar_Relais1_Nr");
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

}  // namespace
