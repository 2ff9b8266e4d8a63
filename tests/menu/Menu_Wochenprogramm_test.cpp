// The weekly-timer screens: windows and their timeline, day groups, day
// selection, copying, and the week program they store.
#include "menu/Menu_Wochenprogramm.h"

#include <cstring>
#include <string>

#include "../ui/GfxTestScreen.h"
#include "MenuScreensFixture.h"
#include "Ui_Resources.h"
#include "menu/Menu_Render.h"
#include "Values_Text.h"
#include "menu/Menu_EditRequest.h"
#include "menu/Menu_Dialoge.h"
#include "menu/Menu_Standard.h"
#include "regelung/Wsu.h"

namespace {

// Runs the timer screens on a week program taken from the pool, from opening the overview to the
// bytes that end up in the program. Times pass through three forms: minutes in the window view, a
// packed window in the group view, and quarter hours in the stored day bytes, where 255 marks an
// unused entry. Day masks use bit 0 for Monday up to bit 6 for Sunday. SetUp takes the time switch
// and TearDown returns it, so a test needs OpenProgram before it works with the screens, and any
// bytes it prepares are written before that.
struct MenuWsuTest : MenuScreensFixture {
  int32_t t = 0;
  WsuTeilA* programm = nullptr;

  void SetUp() override {
    MenuScreensFixture::SetUp();
    t = Wsu_Allocate(Id("Anlage_Wf1_SchaltuhrNr"));
    ASSERT_GE(t, 1);
    programm = Wsu_Get(t)->programm;
  }
  void TearDown() override {
    Wsu_Free(t);
    MenuScreensFixture::TearDown();
  }
  void OpenProgram() { WsuMenu_Open(Wsu_GetWocheValueId(t), ValueId_Wochenschaltuhr_Ueberschrift); }
  // The twelve bytes of a weekday's windows (0 = Monday).
  uint8_t* Day(int d) const {
    // The order matches the bits of the day masks, so day d belongs to mask bit d. The index must
    // stay within 0 to 6.
    uint8_t* days[7] = {programm->Schaltuhr_Woche_TagMo_Daten, programm->Schaltuhr_Woche_TagDi_Daten,
                        programm->Schaltuhr_Woche_TagMi_Daten, programm->Schaltuhr_Woche_TagDo_Daten,
                        programm->Schaltuhr_Woche_TagFr_Daten, programm->Schaltuhr_Woche_TagSa_Daten,
                        programm->Schaltuhr_Woche_TagSo_Daten};
    return days[d];
  }
  static std::string Text(ValueId id, int32_t value) {
    // The text line is shared and appended to; without clearing it, the result would begin with
    // earlier text.
    Values_ClearLine();
    Values_AppendTextById(id, value, VALUE_TEXT_NUMBER);
    char out[64];
    Values_GetLineUtf8(out, sizeof out);
    return out;
  }
  // Null means that the row is hidden, which is how the tests see that a choice is no longer
  // offered.
  static const MenuItem* RowWithValue(ValueId id) {
    for (uint32_t i = 0; i < Menu_GetVisibleCount(); ++i) {
      const MenuItem* item = Menu_GetVisibleState(i)->item;
      if (item->value == id) return item;
    }
    return nullptr;
  }
  // Relies on the seven group masks having consecutive ids. A mask of 0 is a group that is not
  // listed.
  static int32_t Masks() {
    int32_t listed = 0;
    for (int g = 1; g <= 7; ++g) {
      if (Values_GetById(static_cast<ValueId>(ValueId_WsuMenu_Gruppe1_TageauswahlMaske + g - 1)) != 0) ++listed;
    }
    return listed;
  }
  // Sets a time in the window view as the edit dialog would.
  static void SetTime(ValueId id, int32_t minutes) { Values_SetById(id, minutes); }
  // Saving and deleting a window ask first; the tests give this answer before they look at the
  // result.
  static void ConfirmYes() { Menu_ConfirmPendingReset(1); }
};

TEST_F(MenuWsuTest, TimelineBarsFollowWhatTheTimeSwitchRuns) {
  struct Case {
    int32_t start, end, bars;
    WsuBalken first, second;
  };
  // Bars count quarter hours: 1320 / 15 = 88 and 360 / 15 = 24, so 22:00 to 06:00 splits at
  // midnight into 88-96 and 0-24. The window 0 to 0 is the whole day. Between quarters the start
  // goes down and the end up: 370 and 380 minutes give 24 and 26.
  for (const Case& c : {Case{1320, 360, 2, {88, 96}, {0, 24}}, Case{0, 0, 1, {0, 96}, {}},
                        Case{360, 1320, 1, {24, 88}, {}}, Case{370, 380, 1, {24, 26}, {}},
                        // Equal ends switch nothing in the pool: no bar at all.
                        Case{600, 600, 0, {}, {}}, Case{-1, -1, 0, {}, {}}}) {
    WsuBalken b[2] = {};
    const uint32_t packed = WsuMenu_PackWindow(c.start, c.end);
    ASSERT_EQ(WsuMenu_TimelineBars(packed, b), c.bars) << c.start << "-" << c.end;
    if (c.bars > 0) {
      EXPECT_EQ(b[0].from, c.first.from);
      EXPECT_EQ(b[0].to, c.first.to);
    }
    if (c.bars > 1) {
      EXPECT_EQ(b[1].from, c.second.from);
      EXPECT_EQ(b[1].to, c.second.to);
    }
  }
  EXPECT_EQ(Text(ValueId_WsuMenu_Gruppenansicht_Zeitfenster1, static_cast<int32_t>(WsuMenu_PackWindow(0, 0))),
            "00:00 - 24:00");
  EXPECT_EQ(Text(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tAnfang, -1), "--:--");
}

TEST_F(MenuWsuTest, DayMasksPrintAsRunsOfDays) {
  struct Case {
    int32_t mask;
    const char* text;
  };
  // Two neighbouring days are joined by a comma, three or more by a dash. 0x5D has bits 0, 2, 3, 4
  // and 6 set: Monday, Wednesday to Friday, and Sunday.
  for (const Case& c : {Case{0x1F, "Mo-Fr"}, Case{0x03, "Mo,Di"}, Case{0x5D, "Mo,Mi-Fr,So"}, Case{0x40, "So"},
                        Case{0x7F, "Mo-So"}}) {
    EXPECT_EQ(Text(ValueId_WsuMenu_Gruppe1_TageauswahlMaske, c.mask), c.text);
  }
}

TEST_F(MenuWsuTest, ANewGroupOverMidnightIsStoredForItsDaysWithTheValidBit) {
  // The bit must be clear at the start, or finding it set later would prove nothing about the
  // save.
  ASSERT_EQ(programm->Programm & Wsu_Schaltuhr_Woche_Initialisiert_Bit, 0);
  OpenProgram();
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_WsuUebersicht);
  EXPECT_EQ(Masks(), 0);  // one empty group, none listed

  // Day selection: Mo-Fr hides Mo-So and the single weekdays.
  Menu_ActionCommand_WsuUebersicht_ZeigeTageauswahl(nullptr);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_WsuTageauswahl);
  Menu_ActionCommand_WsuTageauswahl_WaehleTag(RowWithValue(ValueId_WsuMenu_Tageauswahl_MoBisFr_Auswahl));
  EXPECT_EQ(RowWithValue(ValueId_WsuMenu_Tageauswahl_MoBisSo_Auswahl), nullptr);
  EXPECT_EQ(RowWithValue(ValueId_WsuMenu_Tageauswahl_Mi_Auswahl), nullptr);
  EXPECT_NE(RowWithValue(ValueId_WsuMenu_Tageauswahl_Sa_Auswahl), nullptr);
  Menu_ActionCommand_WsuTageauswahl_Uebernahme(nullptr);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_WsuGruppenansicht);
  EXPECT_EQ(Values_GetById(ValueId_WsuMenu_Gruppenansicht_Tageauswahl), 0x1F);

  // A new window 22:00 to 06:00, saved.
  Menu_ActionCommand_WsuGruppenansicht_NeuesZeitfenster(nullptr);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_WsuZeitfensteransicht);
  SetTime(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tAnfang, 1320);
  SetTime(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tEnde, 360);
  // SetTime just writes the values, so the visibility pass is run by hand before the edited flag
  // is read.
  Menu_CheckVisibility();
  EXPECT_EQ(Values_GetById(ValueId_WsuMenu_Zeitfensteransicht_Bearbeitet), 1);
  Menu_ActionCommand_WsuZeitfensteransicht_SpeichereZeitfenster(nullptr);
  ConfirmYes();
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_WsuGruppenansicht);

  EXPECT_NE(programm->Programm & Wsu_Schaltuhr_Woche_Initialisiert_Bit, 0);
  // One pair holds the whole window: start 88, end 24. An end below the start means over midnight;
  // nothing is written to the following day for it.
  EXPECT_EQ(programm->Schaltuhr_Woche_TagMo_Daten[0], 88);
  EXPECT_EQ(programm->Schaltuhr_Woche_TagMo_Daten[1], 24);
  EXPECT_EQ(programm->Schaltuhr_Woche_TagFr_Daten[0], 88);
  // Saturday lies outside the mask 0x1F and stays empty.
  EXPECT_EQ(programm->Schaltuhr_Woche_TagSa_Daten[0], 255);
  // The pool runs it over midnight: on at 23:00 and at 03:00, off at noon.
  EXPECT_EQ(Wsu_GetSwitchState(programm, 23 * 3600), 2);
  // State 2 is on and 1 is off. 03:00 is quarter 12, before the end at 24; noon is quarter 48,
  // between the end and the start at 88.
  EXPECT_EQ(Wsu_GetSwitchState(programm, 3 * 3600), 2);
  EXPECT_EQ(Wsu_GetSwitchState(programm, 12 * 3600), 1);

  // Back in the overview: the weekdays form the one listed group.
  Press(MENU_KEY_BACK);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_WsuUebersicht);
  // Days with equal windows are gathered into one group; Saturday and Sunday have no window and
  // are not listed.
  EXPECT_EQ(Values_GetById(ValueId_WsuMenu_Gruppe1_TageauswahlMaske), 0x1F);
  EXPECT_EQ(Masks(), 1);
}

TEST_F(MenuWsuTest, CopyingFromAGroupMergesTheTwoGroups) {
  // The day bytes are filled in directly here, so the bit that a save would set has to be set as
  // well.
  programm->Programm |= Wsu_Schaltuhr_Woche_Initialisiert_Bit;
  for (int d = 0; d < 7; ++d) {
    uint8_t* tag = Day(d);
    std::memset(tag, 255, 12);
    // Monday to Friday run from 06:00 to 22:00 (24 and 88), the weekend from 08:00 to 20:00 (32
    // and 80), which gives two groups.
    tag[0] = d < 5 ? 24 : 32;
    tag[1] = d < 5 ? 88 : 80;
  }
  OpenProgram();
  EXPECT_EQ(Masks(), 2);
  // 0x60 is bits 5 and 6, Saturday and Sunday; their quarters 32 and 80 come back as 480 and 1200
  // minutes.
  WsuMenu_OpenGroup(0x60);
  EXPECT_EQ(Values_GetById(ValueId_WsuMenu_Gruppenansicht_Zeitfenster1),
            static_cast<int32_t>(WsuMenu_PackWindow(480, 1200)));
  Menu_ActionCommand_WsuGruppenansicht_KopiereVonGruppe(nullptr);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_WsuGruppenauswahl);
  // The group shown is not offered.
  EXPECT_EQ(Values_GetById(ValueId_WsuMenu_Gruppe2_TageauswahlMaske), 0);
  // The row names the source, group 1 with Monday to Friday; the open weekend group is the target.
  const MenuItem row{nullptr, 0, ValueId_WsuMenu_Gruppe1_TageauswahlMaske, 0, 0, nullptr};
  Menu_ActionCommand_WsuGruppenauswahl_WaehleGruppe(&row);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_WsuGruppenansicht);
  EXPECT_EQ(programm->Schaltuhr_Woche_TagSa_Daten[0], 24);
  EXPECT_EQ(programm->Schaltuhr_Woche_TagSo_Daten[1], 88);
  // Now that all seven days are equal, rebuilding leaves a single group with the mask 0x7F.
  WsuMenu_RebuildGroups(0);
  EXPECT_EQ(Values_GetById(ValueId_WsuMenu_Gruppe1_TageauswahlMaske), 0x7F);
  EXPECT_EQ(Masks(), 1);
}

TEST_F(MenuWsuTest, DeletingAWindowEmptiesItsDays) {
  programm->Programm |= Wsu_Schaltuhr_Woche_Initialisiert_Bit;
  for (int d = 0; d < 7; ++d) std::memset(Day(d), 255, 12);
  // A pair of zeros is a window over the full day, not an empty entry.
  programm->Schaltuhr_Woche_TagMo_Daten[0] = 0;
  programm->Schaltuhr_Woche_TagMo_Daten[1] = 0;
  OpenProgram();
  WsuMenu_OpenGroup(0x01);
  const MenuItem row{nullptr, 0, ValueId_WsuMenu_Gruppenansicht_Zeitfenster1, 0, 0, nullptr};
  Menu_ActionCommand_WsuGruppenansicht_BearbeiteZeitfenster(&row);
  // The stored end 0 is shown as 1440 minutes, that is 24:00.
  EXPECT_EQ(Values_GetById(ValueId_WsuMenu_Zeitfensteransicht_Zeitfenster_tEnde), 1440);
  EXPECT_EQ(Values_GetById(ValueId_WsuMenu_Zeitfensteransicht_NichtNeu), 1);
  Menu_ActionCommand_WsuZeitfensteransicht_LoescheZeitfenster(nullptr);
  ConfirmYes();
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_WsuGruppenansicht);
  // Deleting puts 255 back rather than 0, since 0 would again be a full day.
  EXPECT_EQ(programm->Schaltuhr_Woche_TagMo_Daten[0], 255);
  EXPECT_EQ(Values_GetById(ValueId_WsuMenu_Gruppenansicht_Zeitfenster1), 0);
}

TEST_F(MenuWsuTest, TheOptionTakesATimeSwitchOrSaysThatAllAreTaken) {
  const ValueId nr = Id("Anlage_Wf2_SchaltuhrNr");
  const MenuItem row{nullptr, 0, 0, Id("Anlage_Wf2_OSchaltuhr"), nr, nullptr};
  // Number 0 means that the function has no time switch yet, so the toggle has to take one.
  Values_SetRawById(nr, 0);
  Menu_ActionCommand_ToggleWochenschaltuhrOption(&row);
  EXPECT_GE(Values_GetById(nr), 1);
  EXPECT_EQ(Menu_GetEditRequest(), row.value);
  Menu_Enter(MENU_Hauptmenu);

  // Empties the pool: a result below 1 says that no time switch is left.
  while (Wsu_Allocate(0) >= 1) {
  }
  Values_SetRawById(nr, 0);
  // Cleared beforehand so that the 0 checked below speaks for the second toggle and not for the
  // first.
  Menu_ForgetEditRequest();
  Menu_ActionCommand_ToggleWochenschaltuhrOption(&row);
  EXPECT_EQ(Values_GetById(nr), 0);
  EXPECT_EQ(Menu_GetEditRequest(), 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_OutOfWochenschaltuhren);
  // A message, not a choice: the plain list, without selection marker or scroll marks.
  EXPECT_EQ(Menu_Records[MENU_OutOfWochenschaltuhren].handler, &Menu_HandlePlainList);
}

TEST_F(MenuWsuTest, EachTimerScreenMarksTheRowsAboveAndBelowItsPage) {
  gfxtest::NewScreen();
  OpenProgram();
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_WsuUebersicht);
  // Marks: up at (120, 1), down at (120, 8), each a 7 x 4 triangle; a mark is what the screen
  // draws there beyond the plain list (the title may reach that far).
  const auto region = [](int y) { return gfxtest::Region(120, y, 7, 4); };
  // The plain list is drawn and read first, then the handler draws at the same selection; a
  // difference in the region is the mark.
  const auto marked = [&](int y) {
    Menu_DrawList(&Font_Small, &Font_Normal, 1);
    const std::string plain = region(y);
    Menu_HandleWochenschaltuhr(MENU_EVENT_DRAW, 0, 0);
    return region(y) != plain;
  };
  // A page of two rows under the title, shorter than the overview's list.
  Menu_SetRows(3);
  const int32_t n = static_cast<int32_t>(Menu_GetVisibleCount());
  const int32_t p = static_cast<int32_t>(Menu_GetRows());
  ASSERT_GT(n, p) << "the overview needs more rows than a page for this test";
  // Selection minus cursor is the index of the top row on the page. With 5 rows and a page of 3,
  // selection 1 at cursor 1 gives top 0: no mark above, one below. Selection 4 at cursor 2 gives
  // top 2: a mark above, and 2 + 3 = 5 leaves none below.
  for (const int32_t selection : {1, n - 1}) {
    const uint32_t cursor = selection == 1 ? 1u : static_cast<uint32_t>(p - 1);
    Menu_SetSelectionAndCursor(selection, cursor);
    EXPECT_EQ(marked(1), selection - static_cast<int32_t>(cursor) > 0) << selection;
    EXPECT_EQ(marked(8), selection - static_cast<int32_t>(cursor) + p < n) << selection;
  }
}

}  // namespace
