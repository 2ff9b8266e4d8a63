// The measured values page: its rows from the channels of a configured
// installation, the function and owner shown for the selected channel, and
// stepping through a channel's functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../heizung/AnlageWfTestUmgebung.h"
#include "../ui/GfxTestScreen.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Ui_Resources.h"
#include "Values_Callbacks.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Messwerte.h"
#include "menu/Menu_Render.h"
#include "regelung/Regelung_Bausteine.h"

namespace {

uint32_t Adresse(uint8_t art, uint32_t nummer, uint32_t messart) { return Menu_PackItemAddress(art, nummer, messart); }

struct MenuMesswerte : anlagetest::Fixture {
  void SetUp() override {
    anlagetest::Fixture::SetUp();
    ResetMenus();
    // No input offers anything until a test says so.
    for (int n = 1; n <= 65; ++n) Faehigkeit(n, 0);
    gfxtest::NewScreen();
  }
  void TearDown() override {
    ResetMenus();
    anlagetest::Fixture::TearDown();
  }
  // What input n offers in the environment the display copies.
  void Faehigkeit(int n, uint16_t maske) {
    env->eingaenge.maske[n - 1] = maske;
    if (maske != 0 && env->eingaenge.art[n - 1] == 0) env->eingaenge.art[n - 1] = 1;
  }
  // The display's copy of the environment, then the page.
  void Oeffne() {
    Anzeige_CopyUmgebung(env);
    Menu_Enter(MENU_Hauptmenu);
    Menu_Jump(MENU_Status_MessBilanzwerte);
    ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_Status_MessBilanzwerte);
  }
  static std::vector<uint32_t> Adressen() {
    std::vector<uint32_t> a;
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) a.push_back(Menu_MessBilanzwerte_GetAddress(i));
    return a;
  }
  static bool Enthaelt(uint32_t adresse) {
    for (uint32_t a : Adressen()) {
      if (a == adresse) return true;
    }
    return false;
  }
  static void Waehle(uint32_t adresse) {
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      if (Menu_MessBilanzwerte_GetAddress(i) == adresse) {
        Menu_SetSelectionAndCursor(static_cast<int32_t>(i), 1);
        return;
      }
    }
    ADD_FAILURE() << "no row " << adresse;
  }
  static void Zeichne() {
    gfxtest::NewScreen();
    Menu_Dispatch(MENU_EVENT_DRAW, 0, 0);
  }
  // The line drawn centred in the info font at y, as the page centres it.
  static std::string Zentriert(int32_t y) {
    uint16_t text[32];
    Gfx_CopyText16(text, Values_GetLine(), 32);
    const int32_t w = static_cast<int32_t>(Gfx_TextWidth16(text, &Font_Small, 118, 0, GFX_TEXT_SHORTEN));
    gfxtest::NewScreen();
    Gfx_DrawText16(text, &Font_Small, static_cast<uint32_t>(((128 - w - 10) >> 1) + 5), static_cast<uint32_t>(y));
    return gfxtest::Region(5, y, 118, 14);
  }
  static bool MarkeLinks() { return gfxtest::Region(0, 45, 3, 5) != "...|...|...|...|..."; }
  static bool MarkeRechts() { return gfxtest::Region(125, 45, 3, 5) != "...|...|...|...|..."; }
};

// Inputs appear once per measurement kind, in the page's order of kinds;
// relays that are deactivated do not appear.
TEST_F(MenuMesswerte, RowsFollowTheChannelsOfTheInstallation) {
  Faehigkeit(14, SENSOR_FAEHIGKEIT_TEMPERATUR | SENSOR_FAEHIGKEIT_VOLUMENSTROM);
  Faehigkeit(3, SENSOR_FAEHIGKEIT_SCHALTER | SENSOR_FAEHIGKEIT_TEMPERATUR);
  Values_SetRawById(Values_FindIdByName("Relais_Regler_R7_Status"), 6);
  Oeffne();
  const std::vector<uint32_t> a = Adressen();
  ASSERT_GE(a.size(), 4u);
  EXPECT_EQ(a[0], Adresse(1, 3, 1));
  EXPECT_EQ(a[1], Adresse(1, 3, 32)) << "temperature first, then the switch";
  EXPECT_EQ(a[2], Adresse(1, 14, 1));
  EXPECT_EQ(a[3], Adresse(1, 14, 4));
  EXPECT_TRUE(Enthaelt(Adresse(2, 6, 0)));
  EXPECT_FALSE(Enthaelt(Adresse(2, 7, 0))) << "a deactivated relay has no row";
  EXPECT_EQ(Menu_GetRows(), 2u);
  EXPECT_EQ(Menu_GetSelection(), 1);

  // The rows of the kinds: values, and OK only where a balance page exists.
  struct Case {
    uint32_t adresse;
    const char* wert;
    bool ok;
  } cases[] = {
      {Adresse(1, 3, 1), "Sensor_Regler_S3_Wert", true},
      {Adresse(1, 3, 32), "SensorSchalter_Regler_S3_Wert", false},
      {Adresse(1, 14, 4), "SensorVolumenstrom_Regler_S14_Wert", true},
      {Adresse(1, 17, 8), "SensorDruck_Regler_S17_Wert", true},
      {Adresse(1, 16, 16), "SensorEinstrahlung_Regler_S16_Wert", false},
      {Adresse(2, 6, 0), "Relais_Regler_R6_Wert", true},
      {Adresse(3, 2, 0), "Ausgang_Regler_A2_Wert", false},
  };
  for (const Case& c : cases) {
    MenuItem item{};
    Menu_MessBilanzwerte_BuildItem(c.adresse, &item);
    EXPECT_EQ(item.value, Values_FindIdByName(c.wert)) << c.wert;
    EXPECT_EQ(item.action != nullptr, c.ok) << c.wert;
  }
  // An input whose kind has no values keeps its number but shows nothing.
  MenuItem ohne{};
  Menu_MessBilanzwerte_BuildItem(Adresse(1, 7, 4), &ohne);
  EXPECT_EQ(ohne.parameter, Values_FindIdByName("Sensor_Regler_S7_Nr"));
  EXPECT_EQ(ohne.value, 0);
  EXPECT_EQ(ohne.action, nullptr);

  // OK on the temperature of input 3 opens its balance page.
  Waehle(Adresse(1, 3, 1));
  Menu_Dispatch(MENU_KEY_OK, 0, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Status_MessBilanzwerte_Sensor);
  EXPECT_EQ(Menu_GetVisibleState(1)->item->value, Values_FindIdByName("Sensor_Regler_S3_MinimumWert"));
}

// Every input offering every kind would need more rows than the state array
// holds: the list stops at its 175 rows.
TEST_F(MenuMesswerte, RowListIsBoundedByTheStateArray) {
  for (int n = 1; n <= 65; ++n) Faehigkeit(n, 0x1FF);
  Oeffne();
  EXPECT_EQ(Menu_GetVisibleCount(), MENU_MAX_ITEMS);
  EXPECT_EQ(Menu_MessBilanzwerte_GetAddress(MENU_MAX_ITEMS - 1), Adresse(1, 22, 8));
  for (int i = 0; i < 200; ++i) Menu_Dispatch(MENU_KEY_NEXT, 0, 0);
  EXPECT_EQ(Menu_GetSelection(), static_cast<int32_t>(MENU_MAX_ITEMS) - 1);
  Zeichne();
}

// An input bound by a system function shows that function's object above the
// input function; a channel without functions says so and has no marks.
TEST_F(MenuMesswerte, FunctionAndOwnerOfTheSelectedChannel) {
  const int n = Neu(ANLAGE_WF_FESTSTOFFKESSEL);
  P(n)->Sensor1_Nr = 3;
  Neuaufbau();
  Faehigkeit(3, SENSOR_FAEHIGKEIT_TEMPERATUR);
  Oeffne();
  Waehle(Adresse(1, 3, 1));
  Zeichne();
  const std::string besitzerZeile = gfxtest::Region(5, 48, 118, 14);
  const std::string funktionZeile = gfxtest::Region(5, 34, 118, 14);

  uint16_t funktion = 0;
  BlockKontext besitzer{};
  ASSERT_NE(Tcc_GetEingangsFunktionUndBlock(env, 3, SENSOR_FAEHIGKEIT_TEMPERATUR, &funktion, &besitzer, 0), 0);
  EXPECT_EQ(besitzer.gruppe, ANLAGE_WF_GRUPPE);
  Values_AppendTextById(Values_FindIdByName("Anlage_Wf1_Name"),
                        Regelung_PackWfKey(static_cast<int8_t>(besitzer.klasse), static_cast<int8_t>(besitzer.benutzerNr)),
                        12);
  ASSERT_GT(Values_GetLineLength(), 0);
  EXPECT_EQ(besitzerZeile, Zentriert(48));
  Values_ClearLine();
  Values_PrintSensorFunktion(0, funktion, VALUE_TEXT_NUMBER);
  EXPECT_EQ(funktionZeile, Zentriert(34));

  // Relay 8 has no function here.
  Waehle(Adresse(2, 8, 0));
  Zeichne();
  const std::string ohne = gfxtest::Region(5, 41, 118, 14);
  Values_ClearLine();
  Values_AppendUtf8("Ohne Funktion");
  EXPECT_EQ(ohne, Zentriert(41));
  Zeichne();
  EXPECT_FALSE(MarkeLinks());
  EXPECT_FALSE(MarkeRechts());
}

// A relay used by two functions: the first with only the right mark, the
// second with only the left; no step beyond the last. The alternative keys
// move on to the next channel from the last function.
TEST_F(MenuMesswerte, LeftAndRightStepThroughTheFunctionsOfARelay) {
  Oeffne();
  Umgebung* anzeige = Anzeige_GetUmgebung();
  ASSERT_NE(Tcc_DefiniereRelaisFunktion(anzeige, 8, 30, 1), 0);
  ASSERT_NE(Tcc_DefiniereRelaisFunktion(anzeige, 8, 31, 1), 0);
  Menu_Enter(MENU_Status_MessBilanzwerte);
  Waehle(Adresse(2, 8, 0));
  Zeichne();
  EXPECT_FALSE(MarkeLinks());
  EXPECT_TRUE(MarkeRechts());

  Menu_PumpEvents();
  Menu_Dispatch(MENU_KEY_RIGHT, 0, 0);
  EXPECT_EQ(Menu_MessBilanzwerte_GetFunktionIndex(), 1);
  EXPECT_TRUE(Menu_IsRedrawRequested());
  Zeichne();
  EXPECT_TRUE(MarkeLinks());
  EXPECT_FALSE(MarkeRechts());
  const std::string zweite = gfxtest::Region(5, 41, 118, 14);
  Values_ClearLine();
  Values_PrintAktorFunktion(0, Tcc_ErzeugeFunktion(31, 1), VALUE_TEXT_NUMBER);
  EXPECT_EQ(zweite, Zentriert(41));

  Menu_PumpEvents();
  Menu_Dispatch(MENU_KEY_RIGHT, 0, 0);
  EXPECT_EQ(Menu_MessBilanzwerte_GetFunktionIndex(), 1);
  EXPECT_FALSE(Menu_IsRedrawRequested()) << "no step beyond the last function";

  const int32_t zeile = Menu_GetSelection();
  Menu_Dispatch(MENU_KEY_UP_ALT, 0, 0);
  EXPECT_EQ(Menu_GetSelection(), zeile + 1) << "the last function moves on to the next channel";
  EXPECT_EQ(Menu_MessBilanzwerte_GetFunktionIndex(), 1) << "the index is kept";
  Zeichne();
  EXPECT_EQ(Menu_MessBilanzwerte_GetFunktionIndex(), 0) << "and lowered to what the channel has";
  Menu_Dispatch(MENU_KEY_DOWN_ALT, 0, 0);
  EXPECT_EQ(Menu_GetSelection(), zeile);
  Menu_Dispatch(MENU_KEY_DOWN_ALT, 0, 0);
  EXPECT_EQ(Menu_GetSelection(), zeile - 1);

  // Entering the page again starts at the first function.
  Menu_Enter(MENU_Status_MessBilanzwerte);
  EXPECT_EQ(Menu_MessBilanzwerte_GetFunktionIndex(), 0);
  EXPECT_EQ(Menu_GetSelection(), 1);
}

}  // namespace
