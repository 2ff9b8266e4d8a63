// The display core: backlight, operator log-out, home time-out, the holiday
// key and the inverted flush.
#include <gtest/gtest.h>

#include "../menu/MenuTestState.h"
#include "../ui/GfxTestScreen.h"
#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "TccUmgebung.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Render.h"

namespace {

// The base fixture is set up first and torn down last, so the menu and display resets at both ends
// run while the value fixture is in force. Each test starts at the main menu with commissioning
// marked as finished.
struct AnzeigeTest : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::ResetDevices();
    fake::Devices().bound.insert("Display");
    gfxtest::NewScreen();
    Tcc_InitialisiereUmgebung(Anzeige_GetUmgebung(), 0);
    ResetMenus();
    Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
    Menu_Enter(MENU_Hauptmenu);
  }
  void TearDown() override {
    ResetMenus();
    Tcc_InitialisiereUmgebung(Anzeige_GetUmgebung(), 0);
    fake::ResetDevices();
    ValuesStateFixture::TearDown();
  }
};

TEST_F(AnzeigeTest, AKeyWhileDarkOnlyLightsTheDisplay) {
  Anzeige_SetBacklight(0);
  const int32_t before = Menu_GetSelection();
  // The answer 1 and the unchanged selection show that a key pressed in the dark is used up by
  // switching the light on. The same key sent again moves the selection by one.
  EXPECT_EQ(Menu_Dispatch(MENU_KEY_NEXT, 0, 0), 1);
  EXPECT_EQ(Menu_GetSelection(), before);
  EXPECT_EQ(Anzeige_IsBacklightOn(), 1);
  EXPECT_EQ(fake::Devices().backlightDuties.back(), 100);
  Menu_Dispatch(MENU_KEY_NEXT, 0, 0);
  EXPECT_EQ(Menu_GetSelection(), before + 1);

  // Sixty idle ticks darken it, unless the fair mode keeps it lit.
  Menu_Dispatch(MENU_EVENT_TICK, 59, 0);
  // The idle count travels in the event's parameter, so one dispatched tick stands for 59 idle
  // ticks. That is one short of the limit of 60.
  EXPECT_EQ(Anzeige_IsBacklightOn(), 1);
  Values_SetRawById(ValueId_MesseModus_Display, 1);
  Menu_Dispatch(MENU_EVENT_TICK, 60, 0);
  EXPECT_EQ(Anzeige_IsBacklightOn(), 1);
  Values_SetRawById(ValueId_MesseModus_Display, 0);
  // The same count of 60 left the display lit a moment ago, so clearing the fair mode is what lets
  // it go dark.
  Menu_Dispatch(MENU_EVENT_TICK, 60, 0);
  EXPECT_EQ(Anzeige_IsBacklightOn(), 0);
  EXPECT_EQ(fake::Devices().backlightDuties.back(), 0);
}

TEST_F(AnzeigeTest, OperatorIsLoggedOutAfterEighteenHundredTicks) {
  for (int keep = 0; keep <= 1; ++keep) {
    Values_SetRawById(ValueId_MesseModus_BedienercodeReset, keep);
    Values_SetRawById(ValueId_Bedienercode, 1234);
    Anzeige_SetAccessLevel(3);
    for (int i = 0; i < 1800; ++i) Anzeige_Tick();
    EXPECT_EQ(Anzeige_GetAccessLevel(), 3) << keep;
    // The limit is passed, not met: 1800 ticks leave level 3 in place and the 1801st ends it. The
    // stored code is cleared along with the level, unless the fair mode keeps both.
    Anzeige_Tick();
    EXPECT_EQ(Anzeige_GetAccessLevel(), keep != 0 ? 3 : 0) << keep;
    EXPECT_EQ(Values_GetById(ValueId_Bedienercode), keep != 0 ? 1234 : 0) << keep;
    Menu_InitEngine();
  }
}

TEST_F(AnzeigeTest, AStartLogsTheOperatorOutUnlessTheFairModeKeepsTheCode) {
  struct Fall {
    int32_t messeModus;
    uint8_t stufe;
    int32_t code;
  } faelle[] = {{0, 0, 0}, {1, 3, 9517}};
  for (const Fall& f : faelle) {
    Values_SetRawById(ValueId_MesseModus_BedienercodeReset, f.messeModus);
    Values_SetRawById(ValueId_Bedienercode, 9517);  // a level-3 code, stored before the restart
    // With the level at 0 beforehand, the 3 expected in the second case can only come from the
    // start itself, which finds the level from the stored code.
    Anzeige_SetAccessLevel(0);
    ASSERT_EQ(Anzeige_Initialize(), 0);
    EXPECT_EQ(Anzeige_GetAccessLevel(), f.stufe) << f.messeModus;
    EXPECT_EQ(Values_GetById(ValueId_Bedienercode), f.code) << f.messeModus;
  }
}

TEST_F(AnzeigeTest, HomeTimeOutAtTwoHundredFortyOneTicks) {
  Menu_Jump(MENU_Sprache);
  Anzeige_HandleCommonEvent(MENU_EVENT_TICK, 240);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Sprache);
  Anzeige_HandleCommonEvent(MENU_EVENT_TICK, 241);
  // At 241 the language menu is taken off the stack, not merely covered. The main menu only has to
  // be on the stack, so another screen may lie above it.
  EXPECT_NE(Menu_GetCurrentMenuId(), MENU_Sprache);
  EXPECT_FALSE(Menu_IsOnStack(MENU_Sprache));
  EXPECT_TRUE(Menu_IsOnStack(MENU_Hauptmenu));
  // Before commissioning is finished the home key does nothing.
  Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 0);
  Menu_Enter(MENU_Sprache);
  // The key counts as handled (answer 1) even though it changes no menu.
  EXPECT_EQ(Anzeige_HandleCommonEvent(MENU_KEY_HOME, 0), 1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Sprache);
}

// The holiday key opens the days with a provisional day; back leaves the
// holiday as it was, OK after a change keeps the new days.
TEST_F(AnzeigeTest, HolidayKeyRestoresTheDaysWhenTheEditIsLeft) {
  const ValueId tage = ValueId_Urlaubsfunktion_Tage;
  Values_SetRawById(tage, 0);
  Menu_Dispatch(MENU_KEY_URLAUB, 0, 0);  // the list passes it to the common handler
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_EditNumberValue);
  // Opening the edit has already raised the stored days from 0 to 1, so every way out without a
  // confirmed change has to put the 0 back.
  EXPECT_EQ(Values_GetById(tage), 1);
  Menu_Dispatch(MENU_KEY_BACK, 0, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  EXPECT_EQ(Values_GetById(tage), 0);

  Menu_Dispatch(MENU_KEY_URLAUB, 0, 0);
  Menu_Dispatch(MENU_EVENT_TICK, 11, 0);  // the edit's time-out
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  EXPECT_EQ(Values_GetById(tage), 0);

  Menu_Dispatch(MENU_KEY_URLAUB, 0, 0);
  // PREV counts upwards here: two presses take the provisional 1 to 3, and the two OKs confirm it
  // and return to the main menu.
  for (uint16_t k : {MENU_KEY_PREV, MENU_KEY_PREV, MENU_KEY_OK, MENU_KEY_OK}) Menu_Dispatch(k, 0, 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  EXPECT_EQ(Values_GetById(tage), 3);
}

TEST_F(AnzeigeTest, InvertedDisplayIsFlushedComplemented) {
  Gfx_SetPixel(0, 0, GFX_SET);
  for (int inverted = 0; inverted <= 1; ++inverted) {
    Values_SetRawById(ValueId_Display_Invertiert, inverted);
    Menu_ClearScreen(0);
    // Clearing the screen wiped the pixel, so each pass sets it again.
    Gfx_SetPixel(0, 0, GFX_SET);
    Anzeige_FlushDisplay();
    ASSERT_EQ(fake::Devices().shownFrame.size(), 1024u);
    // Pixel (0,0) is bit 0 of the first byte. The plain frame starts 01 00 and the inverted one FE
    // FF, so empty areas are complemented as well.
    EXPECT_EQ(fake::Devices().shownFrame[0], inverted ? 0xFE : 0x01);
    EXPECT_EQ(fake::Devices().shownFrame[1], inverted ? 0xFF : 0x00);
  }
  Values_SetRawById(ValueId_Display_Invertiert, 0);
}

TEST_F(AnzeigeTest, SolarRelayLinksByLayoutKey) {
  struct Case {
    int32_t key;
    uint32_t count;
    AnzeigeRelaisLink last;
  } cases[] = {{111, 1, {1, 1, 1}}, {153, 5, {5, 0, 5}}, {323, 2, {4, 2, 4}}, {341, 3, {7, 3, 7}}, {999, 0, {}}};
  // Checking the entry at count - 1 tests the length and the content of the list together. Key 153
  // ends in a link with output 0, and key 999 has no links at all.
  for (const Case& c : cases) {
    const AnzeigeRelaisLink* links = nullptr;
    ASSERT_EQ(Anzeige_GetSolarRelaisLinks(c.key, &links), c.count) << c.key;
    // With a count of 0, the unsigned index count - 1 would wrap round to a huge number.
    if (c.count == 0) continue;
    EXPECT_EQ(links[c.count - 1].relais, c.last.relais) << c.key;
    EXPECT_EQ(links[c.count - 1].ausgang, c.last.ausgang) << c.key;
    EXPECT_EQ(links[c.count - 1].solarRelais, c.last.solarRelais) << c.key;
  }
}

}  // namespace
