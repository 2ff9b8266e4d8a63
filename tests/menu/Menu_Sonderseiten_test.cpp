// The special screens: the progress screen's phases and time-out, the
// chimney-sweep key, the anti-seize bars and the sensor check before saving.
#include "menu/Menu_Sonderseiten.h"

#include "MenuScreensFixture.h"

namespace {

// Drives the special screens by keys, ticks and direct action calls, then reads the menu shown and
// the stored values. The helpers work on the visible rows of the current menu from row 1 on, so
// their results depend on which menu is open when they are called. The sensor test creates an
// object, clears its references and saves with Continue as the follow-up; the argument arriving in
// the file-wide variable shows whether the save went on. That variable outlives a test step, so it
// is set to 0 before a save whose outcome is checked.
struct MenuSonderTest : MenuScreensFixture {
  // Goes by the kind of the value and not by its name. A kind missing from this list would drop
  // out of both UnassignedRefs and AssignAll.
  static bool SensorRef(ValueId id) {
    ValueInfo info{};
    Values_DescribeById(id, Values_GetById(id), &info);
    switch (info.kind) {
      case 155: case 157: case 159: case 166: case 168: case 179: case 183: case 186: case 187: case 191: case 192:
        return true;
      default:
        return false;
    }
  }
  // Gives the number of warnings a save should show. Needs the object's own menu on screen, not
  // the warning.
  static uint32_t UnassignedRefs() {
    uint32_t n = 0;
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      const ValueId id = Menu_GetVisibleState(i)->item->value;
      if (id != 0 && SensorRef(id) && Values_GetById(id) == 0 && Menu_SensorReferenzFunktion(id).benoetigt != 0) ++n;
    }
    return n;
  }
  // Overwrites references that already hold a sensor, too; hidden rows keep their value.
  static void AssignAll() {
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      const ValueId id = Menu_GetVisibleState(i)->item->value;
      if (id != 0 && SensorRef(id)) Values_SetRawById(id, 1);
    }
  }
  static const MenuItem* VisibleRowWithValue(ValueId id) {
    for (uint32_t i = 1; i < Menu_GetVisibleCount(); ++i) {
      if (Menu_GetVisibleState(i)->item->value == id) return Menu_GetVisibleState(i)->item;
    }
    return nullptr;
  }
  static void Tick(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) Menu_Dispatch(MENU_EVENT_TICK, 1, 0);
  }
};

TEST_F(MenuSonderTest, ProgressScreenIsLeftOnlyAfterTheOperationAnswers) {
  Menu_OpenProgress();
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_ModalProgress);
  EXPECT_EQ(Values_GetById(ValueId_ModalProgress_Phase), 0);
  // Phase 0 means the operation is still running, and both leaving keys must then do nothing.
  Press(MENU_KEY_BACK);
  Press(MENU_KEY_HOME);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ModalProgress);
  // Writing phase 1 plays the part of the operation's answer.
  Values_SetRawById(ValueId_ModalProgress_Phase, 1);
  Press(MENU_KEY_BACK);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

TEST_F(MenuSonderTest, ProgressScreenTimesOutWhenTheOperationNeverAnswers) {
  Menu_OpenProgress();
  Tick(MENU_PROGRESS_TIMEOUT_TICKS - 1);
  EXPECT_EQ(Values_GetById(ValueId_ModalProgress_Phase), 0);
  Tick(1);
  EXPECT_EQ(Values_GetById(ValueId_ModalProgress_Phase), 2);
  EXPECT_EQ(Values_GetById(ValueId_ModalProgress_Result), MENU_PROGRESS_TIMEOUT_RESULT);
  Press(MENU_KEY_BACK);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  // A new operation starts its own time.
  Menu_OpenProgress();
  // A count left over from the first run would end this one early, at its first ticks.
  Tick(MENU_PROGRESS_TIMEOUT_TICKS - 1);
  EXPECT_EQ(Values_GetById(ValueId_ModalProgress_Phase), 0);
}

TEST_F(MenuSonderTest, BarSegmentsFillByTwentyPercent) {
  struct Case {
    int32_t percent;
    uint32_t columns[5];
  };
  // A segment is 12 columns for 20 percent, so 50 percent is 30 columns: 12, 12 and 6. One percent
  // is 0.6 column and still shows one.
  for (const Case& c : {Case{50, {12, 12, 6, 0, 0}}, Case{0, {0, 0, 0, 0, 0}}, Case{100, {12, 12, 12, 12, 12}},
                        Case{1, {1, 0, 0, 0, 0}}}) {
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(Menu_BarColumns(c.percent, i), c.columns[i]) << c.percent << " " << i;
  }
}

TEST_F(MenuSonderTest, ChimneySweepKeyEndsTheMode) {
  Values_SetRawById(ValueId_Heizung_HeizkreisX_SchornsteinfegerTimer, 900);
  Menu_Jump(MENU_Schornsteinfeger);
  // Neither key may leave the screen while the timer runs.
  Press(MENU_KEY_BACK);
  Press(MENU_KEY_HOME);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Schornsteinfeger);
  Press(MENU_KEY_SCHORNSTEINFEGER);
  EXPECT_EQ(Values_GetById(ValueId_Heizung_HeizkreisX_SchornsteinfegerTimer), 0);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

// 0 stands for "not called", which is why the saves pass 7, 8 and 9.
uint32_t continued = 0;
void Continue(uint32_t argument) { continued = argument; }

TEST_F(MenuSonderTest, UnassignedSensorsWarnOneAfterAnotherUntilIgnoredThenSaveContinues) {
  // A new boiler loading, system function 1, shows its sensor references.
  const MenuItem neu{nullptr, 0, 0, 0, ValueId_Anlage_NeueWfTypeBoilerladung_Name, nullptr};
  Menu_ActionCommand_Anlage_NeueWf(&neu);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage_Wf1_Boilerladung);
  const ValueId s1 = Id("Anlage_Wf1_Sensor1_Nr");
  const ValueId s2 = Id("Anlage_Wf1_Sensor2_Nr");
  Values_SetRawById(s1, 0);
  Values_SetRawById(s2, 0);
  // The enable switch comes first in the menu; assigned, the sensors are the first references missing.
  Values_SetRawById(Id("Anlage_Wf1_Aktiviert_SensorSchalter_Nr"), 1);
  ASSERT_NE(VisibleRowWithValue(s1), nullptr);
  ASSERT_NE(VisibleRowWithValue(s2), nullptr);

  continued = 0;
  Menu_SaveWithSensorCheck(Continue, 7);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_WarnungNichtKonfigurierteSensorRef);
  // The id directly after the sensor number holds that sensor's function.
  EXPECT_EQ(Values_GetById(ValueId_WarnungNichtKonfigurierteSensorRef_SensorFunktion),
            Values_GetById(static_cast<ValueId>(s1 + 1)));
  // Each "Ignorieren" moves on to the next unassigned reference.
  uint32_t warnings = 1;
  // The first warning is already counted; the limit of 20 ends the loop if ignoring makes no
  // progress.
  while (Menu_GetCurrentMenuId() == MENU_WarnungNichtKonfigurierteSensorRef && warnings < 20) {
    EXPECT_EQ(continued, 0u);
    Menu_ActionCommand_WarnungNichtKonfigurierteSensorRef_Ignorieren(nullptr);
    if (Menu_GetCurrentMenuId() == MENU_WarnungNichtKonfigurierteSensorRef) ++warnings;
  }
  // Counted after the loop because the object's menu is visible again by then.
  EXPECT_EQ(warnings, UnassignedRefs());
  EXPECT_GE(warnings, 2u);
  EXPECT_EQ(continued, 7u);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage_Wf1_Boilerladung);

  // "Auswählen" returns to the offending row and does not save.
  continued = 0;
  // The earlier "Ignorieren" is not remembered: a new save starts again at s1.
  Menu_SaveWithSensorCheck(Continue, 8);
  Menu_ActionCommand_WarnungNichtKonfigurierteSensorRef_Auswaehlen(nullptr);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage_Wf1_Boilerladung);
  ASSERT_NE(Menu_GetSelectedItem(), nullptr);
  EXPECT_EQ(Menu_GetSelectedItem()->value, s1);
  EXPECT_EQ(continued, 0u);

  // All assigned: no warning, the save continues at once.
  AssignAll();
  Menu_SaveWithSensorCheck(Continue, 9);
  EXPECT_EQ(continued, 9u);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage_Wf1_Boilerladung);
}

}  // namespace
