// The info pictures: temperatures held to their limits, the second picture
// only where the installation has something to show, the pump animation and
// the fault corner.
#include <gtest/gtest.h>

#include <string>

#include "../ui/GfxTestScreen.h"
#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Infobild.h"

namespace {

ValueId Id(const char* name) { return Values_FindIdByName(name); }

struct MenuInfobild : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    ResetMenus();
    gfxtest::NewScreen();
    // Nothing for the second picture unless a test adds it.
    for (const char* name : {"Heizung_RelaisAnforderung1_Aktiviert_Modus", "Heizung_RelaisAnforderung2_Aktiviert_Modus",
                             "Heizung_Heizkreis1_Type", "Heizung_Heizkreis2_Type"}) {
      Values_SetRawById(Id(name), 0);
    }
    for (int n = 1; n <= 16; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "Heizung_Wf%d_Type", n);
      Values_SetRawById(Id(name), 0);
    }
    Values_SetRawById(ValueId_Error_AktuelleFehlerMaske, 0);
  }
  void TearDown() override {
    ResetMenus();
    ValuesStateFixture::TearDown();
  }
  static std::string Temperatur(const char* wert, MenuInfoBildGrenzen g) {
    Values_ClearLine();
    Menu_InfoBild_AppendTemperaturFuer(Id(wert), g);
    char out[32];
    Values_GetLineUtf8(out, sizeof out);
    return out;
  }
  static void Oeffne() {
    Menu_Enter(MENU_Hauptmenu);
    Menu_Jump(MENU_Status_DornavelCalvantisPbInfoMenu);
    ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_Status_DornavelCalvantisPbInfoMenu);
  }
  static void Zeichne() {
    gfxtest::NewScreen();
    Menu_Dispatch(MENU_EVENT_DRAW, 0, 0);
  }
  // One display tick: the tick event, then the draw it requests.
  static void Tick() {
    Menu_Dispatch(MENU_EVENT_TICK, 1, 0);
    Zeichne();
  }
};

TEST_F(MenuInfobild, TemperaturesAreHeldToTheirLimitsAndFaultsShowDashes) {
  struct Case {
    int32_t fahrenheit;
    const char* wert;
    int32_t zehntel;
    MenuInfoBildGrenzen grenzen;
    const char* text;
  } cases[] = {
      {0, "Sensor_Regler_S4_Wert", 8888, MENU_INFOBILD_SPEICHER, "--"},
      {0, "Sensor_Regler_S4_Wert", -8888, MENU_INFOBILD_SPEICHER, "--"},
      {0, "Sensor_Regler_S4_Wert", 1050, MENU_INFOBILD_SPEICHER, "99"},
      {0, "Sensor_Regler_S4_Wert", 990, MENU_INFOBILD_SPEICHER, "99"},
      {0, "Sensor_Regler_S4_Wert", 555, MENU_INFOBILD_SPEICHER, "55"},
      {0, "Sensor_Regler_S4_Wert", -30, MENU_INFOBILD_SPEICHER, "0"},
      {0, "Sensor_Regler_S1_Wert", -30, MENU_INFOBILD_KOLLEKTOR, "-3"},
      {0, "Sensor_Regler_S1_Wert", -500, MENU_INFOBILD_KOLLEKTOR, "-40"},
      {0, "Sensor_Regler_S1_Wert", 2700, MENU_INFOBILD_KOLLEKTOR, "260"},
      {1, "Sensor_Regler_S1_Wert", 6000, MENU_INFOBILD_KOLLEKTOR, "500"},
      {1, "Sensor_Regler_S4_Wert", 200, MENU_INFOBILD_SPEICHER, "32"},
      {1, "Sensor_Regler_S4_Wert", 2500, MENU_INFOBILD_SPEICHER, "210"},
      {0, "Sensor_Regler_S5_Wert", -100, MENU_INFOBILD_VORLAUF, "-10"},
      {1, "Sensor_Regler_S5_Wert", 2500, MENU_INFOBILD_VORLAUF, "210"},
  };
  for (const Case& c : cases) {
    Values_SetRawById(ValueId_TemperatureHysteresisSelector, c.fahrenheit);
    const std::string variante = std::string(c.wert) + (c.fahrenheit != 0 ? "_F" : "_C");
    Values_SetRawById(Id(variante.c_str()), c.zehntel);
    EXPECT_EQ(Temperatur(c.wert, c.grenzen), c.text) << c.wert << " " << c.zehntel;
  }
}

// Without demand relays, circuits 1 and 2 or a circulation the second
// picture's row stays hidden and the automatic change stays on picture 1;
// with a demand relay the pictures alternate every ten ticks.
TEST_F(MenuInfobild, SecondPictureOnlyWhereThereIsSomethingToShow) {
  Oeffne();
  Zeichne();
  EXPECT_EQ(Values_GetById(ValueId_Status_DornavelCalvantisPbInfoMenu_Bild2Vorhanden), 0);
  for (int i = 0; i < 25; ++i) {
    Tick();
    EXPECT_EQ(Menu_GetSelection(), 1) << "tick " << i;
  }

  Values_SetRawById(Id("Heizung_RelaisAnforderung1_Aktiviert_Modus"), 1);
  Menu_Enter(MENU_Status_DornavelCalvantisPbInfoMenu);
  Zeichne();
  EXPECT_EQ(Values_GetById(ValueId_Status_DornavelCalvantisPbInfoMenu_Bild2Vorhanden), 1);
  std::vector<int32_t> zeilen;
  for (int i = 0; i < 30; ++i) {
    Tick();
    zeilen.push_back(Menu_GetSelection());
  }
  EXPECT_EQ(zeilen[8], 1);
  EXPECT_EQ(zeilen[9], 2) << "the tenth tick changes the picture";
  EXPECT_EQ(zeilen[18], 2);
  EXPECT_EQ(zeilen[19], 1);
  EXPECT_EQ(zeilen[29], 2);

  // A key restarts the picture timer.
  Menu_Enter(MENU_Status_DornavelCalvantisPbInfoMenu);
  for (int i = 0; i < 8; ++i) Tick();
  Menu_Dispatch(MENU_KEY_PREV, 0, 0);
  const int32_t gewaehlt = Menu_GetSelection();
  for (int i = 0; i < 9; ++i) Tick();
  EXPECT_EQ(Menu_GetSelection(), gewaehlt);
  Menu_Dispatch(MENU_KEY_BACK, 0, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

// Solar system 1-1-1: the collector pump's rotor mark blinks while relay 1
// runs and stays while it is off.
TEST_F(MenuInfobild, RunningPumpBlinksItsRotorMark) {
  Values_SetRawById(ValueId_Solar_SystemId, 10101);
  for (int32_t laeuft : {100, 0}) {
    Values_SetRawById(Id("Relais_Regler_R1_Wert"), laeuft);
    Oeffne();
    std::string rotor[4];
    for (std::string& r : rotor) {
      Tick();
      r = gfxtest::Region(84, 25, 5, 4);
    }
    if (laeuft != 0) {
      EXPECT_NE(rotor[0], rotor[1]);
      EXPECT_EQ(rotor[0], rotor[2]);
      EXPECT_EQ(rotor[1], rotor[3]);
    } else {
      EXPECT_EQ(rotor[0], rotor[1]);
      EXPECT_EQ(rotor[1], rotor[2]);
    }
  }
}

// "OK" in a frame without a fault, the warning sign with one.
TEST_F(MenuInfobild, FaultCornerShowsTheWarning) {
  Oeffne();
  Zeichne();
  EXPECT_TRUE(gfxtest::Lit(105, 55)) << "the frame's left edge";
  Values_SetRawById(ValueId_Error_AktuelleFehlerMaske, 1);
  Zeichne();
  const std::string warnung = gfxtest::Region(104, 46, 24, 16);
  EXPECT_FALSE(gfxtest::Lit(105, 55));
  gfxtest::NewScreen();
  Gfx_DrawBitmap(108, 46, &Info_Warning, 0);
  EXPECT_EQ(warnung, gfxtest::Region(104, 46, 24, 16));
}

}  // namespace
