// The menu model's tables and the condition evaluator: fixed ids, the rules
// of the evaluator as a table of edge cases, one case per condition family.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "../values/ValuesTestState.h"
#include "Menu_Tables.h"
#include "Tcc.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Conditions.h"
#include "MenuTestState.h"
#include "regelung/Variant.h"
#include "Values_Access.h"
#include "Values_Model.h"

namespace {

// Shared by all hand-built rows, whose visibility, level and format are tested but not their
// wording. The entries are empty strings, not null pointers, as the menu tables also require.
const MenuText kText = {{"", "", "", "", "", "", ""}};

// A mistyped name yields 0, which many rows use for "no value" and which would go unnoticed, so it
// is reported here. EXPECT is used because gtest's ASSERT macros cannot return from a function
// that has a result.
ValueId Id(const char* name) {
  ValueId id = Values_FindIdByName(name);
  EXPECT_NE(id, 0) << name;
  return id;
}

// The same guard for conditions: 0 in a row means no condition, so an unknown name would otherwise
// look like a row that is simply shown.
uint16_t Cond(const char* name) {
  uint16_t id = Menu_FindConditionId(name);
  EXPECT_NE(id, 0) << name;
  return id;
}

// The display's environment and the variant descriptor outlive a single test, so both are put back
// before and after each one. The base fixture is set up first and torn down last, because the
// other steps work on top of the value store.
struct MenuModelTest : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    ResetMenus();
    Tcc_InitialisiereUmgebung(Anzeige_GetUmgebung(), 0);
    // Null does not leave the program without a descriptor: the Predicates test reads one through
    // Variant_GetDescriptor after this call.
    Variant_SetDescriptor(nullptr);
  }
  void TearDown() override {
    ResetMenus();
    Tcc_InitialisiereUmgebung(Anzeige_GetUmgebung(), 0);
    Variant_SetDescriptor(nullptr);
    ValuesStateFixture::TearDown();
  }

  // Evaluates one row with a title row and a parent row above it.
  MenuItemState Evaluate(uint16_t condition, ValueId value = 0) {
    rows[0] = {&kText, 0, 0, 0, 0, nullptr};
    rows[1] = {&kText, 0, 0, 0, 0, nullptr};
    // The columns are text, condition, parameter, value, reference and action. The row under test
    // sits at index 2, so an indented condition finds an ordinary row above it that is not the
    // title.
    rows[2] = {&kText, condition, 0, value, 0, nullptr};
    Menu_EnterItems(rows, 3);
    // Returns a copy, so a later Evaluate does not change a state the caller still holds.
    return *Menu_GetItemState(2);
  }
  // The row gets no value of its own, so a condition tested this way has to find the value it
  // depends on by itself.
  bool Shown(const char* condition) { return Evaluate(Cond(condition)).visible == 1; }

  // A member and not a local of Evaluate, because tests evaluate these same rows again after the
  // menu has been entered.
  MenuItem rows[4];
};

TEST_F(MenuModelTest, FixedIdsSitWhereTheTablesPutThem) {
  EXPECT_EQ(MENU_AktorAuswahl, 0);
  // Ids index Menu_Records directly, so a menu that moves in the table changes its id. The fixed
  // numbers here and below catch that.
  EXPECT_EQ(Menu_Records[MENU_AktorAuswahl].count, 19u);
  EXPECT_EQ(MENU_Splash, 562);
  EXPECT_EQ(Menu_Records[MENU_Splash].count, 2u);
  EXPECT_EQ(Menu_Records[MENU_Splash].items[0].condition, Cond("ZzzNop"));
  const uint16_t twinPump[] = {
      MENU_Status_Solar_Wf1_Zwillingspumpe,  MENU_Status_Solar_Wf2_Zwillingspumpe,
      MENU_Status_Solar_Wf3_Zwillingspumpe,  MENU_Status_Solar_Wf4_Zwillingspumpe,
      MENU_Status_Solar_Wf5_Zwillingspumpe,  MENU_Status_Solar_Wf6_Zwillingspumpe,
      MENU_Status_Solar_Wf7_Zwillingspumpe,  MENU_Status_Solar_Wf8_Zwillingspumpe,
      MENU_Status_Solar_Wf9_Zwillingspumpe,  MENU_Status_Solar_Wf10_Zwillingspumpe,
      MENU_Status_Solar_Wf11_Zwillingspumpe, MENU_Status_Solar_Wf12_Zwillingspumpe,
      MENU_Status_Solar_Wf13_Zwillingspumpe, MENU_Status_Solar_Wf14_Zwillingspumpe,
      MENU_Status_Solar_Wf15_Zwillingspumpe, MENU_Status_Solar_Wf16_Zwillingspumpe};
  for (int k = 1; k <= 16; ++k) {
    // The sixteen pages must lie side by side: k = 1 gives 940 and k = 16 gives 955.
    EXPECT_EQ(twinPump[k - 1], 939 + k);
    EXPECT_NE(Menu_FindRecord(twinPump[k - 1]), nullptr);
  }
  // The day log's column list is longer than a screen: the SD card reads it, no one enters it.
  EXPECT_EQ(Menu_Records[MENU_Datenlogger_CSV_KQ_Plus].count, 229u);
  EXPECT_EQ(Menu_Records[MENU_Datenlogger_CSV_KQ_Plus].items[0].value, ValueId_Systemdatum);
  // Entering is refused with 0, and the current menu must not have changed to the list either.
  EXPECT_EQ(Menu_Enter(MENU_Datenlogger_CSV_KQ_Plus), 0);
  EXPECT_NE(Menu_GetCurrentMenuId(), MENU_Datenlogger_CSV_KQ_Plus);
  EXPECT_EQ(MENU_Status_Blockierschutz, 743);
  EXPECT_EQ(MENU_Heizung_Heizkreis1, 267);
  EXPECT_EQ(MENU_Status_Heizung_Heizkreis7, 751);
  EXPECT_EQ(MENU_Wmz1, 973);
  // Condition ids begin at 0x8000 and end at MENU_CONDITION_LAST; the name lookup answers null
  // just past the end. Smaller numbers in the condition column are value ids, as the evaluator
  // test shows.
  EXPECT_STREQ(Menu_GetConditionName(0x8000), "AktorAuswahl_AnforderungNr_Vorhanden");
  EXPECT_STREQ(Menu_GetConditionName(MENU_CONDITION_LAST), "ZzzNop");
  EXPECT_EQ(Menu_GetConditionName(MENU_CONDITION_LAST + 1), nullptr);
}

TEST_F(MenuModelTest, EveryMenuFitsTheEngineAndEveryRowHasItsText) {
  for (uint32_t id = 0; id < MENU_COUNT; ++id) {
    const MenuRecord* r = Menu_FindRecord(id);
    // Not every id needs a record, so gaps are skipped.
    if (r == nullptr) continue;
    // The column list is exempt from the row limit because it is never entered as a page.
    if (id != MENU_Datenlogger_CSV_KQ_Plus) {
      EXPECT_LE(r->count, MENU_MAX_ITEMS) << Menu_Names[id];
    }
    for (uint32_t i = 0; i < r->count; ++i) {
      for (const char* t : r->items[i].text->text) ASSERT_NE(t, nullptr) << Menu_Names[id];
    }
  }
  // MENU_COUNT is the first id past the table. It and 0xFFFF must give null and not read beyond
  // the array.
  EXPECT_EQ(Menu_FindRecord(MENU_COUNT), nullptr);
  EXPECT_EQ(Menu_FindRecord(0xFFFF), nullptr);
}

// The evaluator's own rules, each with the access level it runs at.
TEST_F(MenuModelTest, EvaluatorRules) {
  const ValueId modul1 = Values_FindIdByName("Modul1_Aktiviert");
  Values_SetRawById(modul1, 0);
  // The value id modul1 itself stands in the condition column: the row then follows whether that
  // value is set. Access level 4 overrides both this test and Never.
  struct Case {
    const char* what;
    uint16_t condition;
    uint8_t level;
    uint32_t visible;
  } cases[] = {
      {"Never hides", Cond("Never"), 3, 0},
      {"Never is shown at level 4", Cond("Never"), 4, 1},
      {"a value id that is 0 hides", modul1, 3, 0},
      {"a value id that is 0 is shown at level 4", modul1, 4, 1},
      {"UserLevel_EL1 at level 1", Cond("UserLevel_EL1"), 1, 0},
      {"UserLevel_EL1 at level 2", Cond("UserLevel_EL1"), 2, 1},
      {"UserLevel_X at level 2", Cond("UserLevel_X"), 2, 0},
      {"UserLevel_X at level 3", Cond("UserLevel_X"), 3, 1},
      {"an id past the catalogue keeps the row", static_cast<uint16_t>(MENU_CONDITION_LAST + 1), 0, 1},
      {"0xFFFF keeps the row", 0xFFFF, 0, 1},
  };
  for (const Case& c : cases) {
    // The level has to be set before the row is evaluated, since it takes part in the decision.
    Anzeige_SetAccessLevel(c.level);
    EXPECT_EQ(Evaluate(c.condition).visible, c.visible) << c.what;
    // The return value tells whether the id belongs to the catalogue, not whether the row is
    // visible. With modul1 at level 3 the row is hidden and the result is still 0, and an id past
    // the end keeps the row and also gives 0.
    EXPECT_EQ(Menu_EvaluateItemCondition(&rows[2], c.condition, Menu_GetItemState(2)),
              c.condition >= MENU_CONDITION_BASE && c.condition <= MENU_CONDITION_LAST ? 1 : 0)
        << c.what;
  }
}

TEST_F(MenuModelTest, IndentedRowsFollowTheirParent) {
  const ValueId parentValue = Values_FindIdByName("Modul1_Aktiviert");
  // Title, parent row with a value, indented row: shown while the parent's value is set.
  rows[0] = {&kText, 0, 0, 0, 0, nullptr};
  rows[1] = {&kText, 0, 0, parentValue, 0, nullptr};
  rows[2] = {&kText, Cond("Indented1"), 0, 0, 0, nullptr};
  Values_SetRawById(parentValue, 1);
  // The menu is entered anew after each change of the parent's value, so that the states are
  // worked out from the new value.
  Menu_EnterItems(rows, 3);
  EXPECT_EQ(Menu_GetItemState(2)->visible, 1u);
  EXPECT_EQ(Menu_GetItemState(2)->level, 1u);
  Values_SetRawById(parentValue, 0);
  Menu_EnterItems(rows, 3);
  EXPECT_EQ(Menu_GetItemState(2)->visible, 0u);
  // The parent is the title row: hidden although the title is shown.
  MenuItem titled[2] = {rows[0], rows[2]};
  Menu_EnterItems(titled, 2);
  EXPECT_EQ(Menu_GetItemState(1)->visible, 0u);
  // No earlier row of lower level: the row keeps its visibility.
  MenuItem alone[2] = {{&kText, Cond("Level1"), 0, 0, 0, nullptr}, rows[2]};
  // Both rows are at level 1, so the search upwards finds no row of a lower level that could hide
  // the second one.
  Menu_EnterItems(alone, 2);
  EXPECT_EQ(Menu_GetItemState(1)->visible, 1u);
}

TEST_F(MenuModelTest, YesNoValuesShowAsCheckBoxWhateverAPartSet) {
  uint16_t collapsible = Cond("Collapsible0");
  // The condition asks for the collapsible mark, but the row's yes/no value wins. Without a value,
  // as in the second call, the condition's format stands.
  MenuItemState s = Evaluate(collapsible, Values_FindIdByName("Modul1_Aktiviert"));  // a yes/no value
  EXPECT_EQ(s.format, MENU_FORMAT_CHECKBOX);
  s = Evaluate(collapsible, 0);
  EXPECT_EQ(s.format, MENU_FORMAT_COLLAPSIBLE);
}

TEST_F(MenuModelTest, CombinedConditionsAreAnAndOfTheirParts) {
  // Row 6 of the actuator screen: standard mode, a relay of the own choice, indented under row 5.
  Values_SetRawById(ValueId_AktorAuswahl_Modus, 0);
  // Row 3 needs all three values at once: mode 0, the relay setting allowed and the relay chosen.
  // The steps below take away one at a time.
  Values_SetRawById(ValueId_AktorAuswahl_ErlaubeRelaisEinstellung, 1);
  Values_SetRawById(ValueId_AktorAuswahl_ORelais, 1);
  Menu_Enter(MENU_AktorAuswahl);
  EXPECT_EQ(Menu_GetItemState(3)->visible, 1u);
  EXPECT_EQ(Menu_GetItemState(3)->level, 1u);
  Values_SetRawById(ValueId_AktorAuswahl_ORelais, 0);  // parent switched off
  Menu_Enter(MENU_AktorAuswahl);
  EXPECT_EQ(Menu_GetItemState(3)->visible, 0u);
  // The parent is switched back on first, so that the next check can fail only through the value
  // test.
  Values_SetRawById(ValueId_AktorAuswahl_ORelais, 1);
  Values_SetRawById(ValueId_AktorAuswahl_ErlaubeRelaisEinstellung, 0);  // value test fails
  Menu_Enter(MENU_AktorAuswahl);
  EXPECT_EQ(Menu_GetItemState(3)->visible, 0u);
  EXPECT_EQ(Menu_GetItemState(4)->visible, 1u);  // the display-only relay row instead
  Values_SetRawById(ValueId_AktorAuswahl_Modus, 1);  // demand mode hides all standard rows
  Menu_Enter(MENU_AktorAuswahl);
  // Rows 2 to 15 belong to the standard mode; row 16 is one of the demand mode and appears in
  // their place.
  for (uint32_t i = 2; i <= 15; ++i) EXPECT_EQ(Menu_GetItemState(i)->visible, 0u) << i;
  EXPECT_EQ(Menu_GetItemState(16)->visible, 1u);
}

// A row that edits an actuator of an optional function shows only while the function has an actuator
// there: OK on it opens the assignment of that actuator, which a function without one cannot offer.
TEST_F(MenuModelTest, AnOptionalFunctionShowsItsRelayRowsOnlyWhereItHasAnActuator) {
  struct Case {
    uint16_t menu;
    const char* row;
    const char* function;
  } cases[] = {
      {MENU_Anlage_Wf3_Mischer, "Anlage_Wf3_Relais3_Nr", "Anlage_Wf3_Relais3_Funktion"},
      {MENU_Heizung_Wf2_Zirkulation, "Heizung_Wf2_NhRelais1_Nr", "Heizung_Wf2_NhRelais1_Funktion"},
      {MENU_Solar_Wf5_Parallelrelais, "Solar_Wf5_Relais2_Nr", "Solar_Wf5_Relais2_Funktion"},
      // A circuit's second pump has no actuator of its own unless one was given to it.
      {MENU_Heizung_Heizkreis2, "Heizung_Heizkreis2_Relais4_Nr", "Heizung_Heizkreis2_Relais4_Funktion"},
  };
  for (const Case& c : cases) {
    const MenuRecord& record = Menu_Records[c.menu];
    // The row is looked up by the value it shows, not by a fixed index, so rows may be added above
    // it without touching this test.
    uint32_t place = 0;
    while (place < record.count && record.items[place].value != Id(c.row)) ++place;
    // A search without a hit ends with place equal to count. ASSERT stops there, before that index
    // is used to read a state.
    ASSERT_LT(place, record.count) << c.row;
    // Only zero or not zero matters to the expectation: 0 is a function without an actuator.
    for (int32_t function : {0, 0x0125}) {
      Values_SetRawById(Id(c.function), function);
      Menu_Enter(c.menu);
      EXPECT_EQ(Menu_GetItemState(place)->visible, function != 0 ? 1u : 0u) << c.row << " " << function;
    }
  }
}

// A flow monitoring's "Quittieren" is shown only while there is a lock to
// acknowledge, once a page; the reset request itself is no row of its own.
TEST_F(MenuModelTest, AcknowledgeRowsShowOnlyWhileTheMonitoringIsLocked) {
  // The lock values differ on purpose (1, 0x12, 2): whatever is not zero counts as locked.
  struct Case {
    uint16_t menu;
    const char* locked;
    int32_t lock;
  } cases[] = {
      {MENU_Status_Anlage_Wf3_Volumenstromueberwachung, "Anlage_Wf3_Volumenstromueberwachung_Status_Gesperrt", 1},
      {MENU_Status_Solar_Wf5_Volumenstromueberwachung, "Solar_Wf5_Volumenstromueberwachung_Status_Gesperrt", 0x12},
      {MENU_Status_Solar_Wf5_Zwillingspumpe, "Solar_Wf5_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt", 2},
  };
  for (const Case& c : cases) {
    const MenuRecord& record = Menu_Records[c.menu];
    // Starts one past the last row, so that a page without the row is never mistaken for a hit at
    // index 0.
    uint32_t place = record.count;
    int rows = 0;
    for (uint32_t i = 0; i < record.count; ++i) {
      // Compares the German text, which is the first of each row's texts.
      if (std::strcmp(record.items[i].text->text[0], "Quittieren") != 0) continue;
      place = i;
      ++rows;
    }
    // Fails both when the row is missing and when it appears twice, and so also guards the use of
    // place below.
    ASSERT_EQ(rows, 1) << c.locked;
    // Each page is tried without a lock first, so a row that is always shown fails as well.
    for (int32_t lock : {0, c.lock}) {
      Values_SetRawById(Id(c.locked), lock);
      Menu_Enter(c.menu);
      EXPECT_EQ(Menu_GetItemState(place)->visible, lock != 0 ? 1u : 0u) << c.locked << " " << lock;
    }
  }
}

TEST_F(MenuModelTest, TheOperatorCodeScreenNamesTheCodeItAsksFor) {
  // Text 0 is the German wording and text 1 the English one.
  const MenuText* text = Menu_Records[MENU_Bedienercode].items[0].text;
  EXPECT_STREQ(text->text[0], "Bedienercode:");
  EXPECT_STREQ(text->text[1], "User code:");
  EXPECT_EQ(Menu_Records[MENU_Bedienercode].items[0].value, ValueId_Bedienercode);
}

// One case per family of value tests.
TEST_F(MenuModelTest, ValueTests) {
  // Several cases sit on both sides of a limit. A solar system exists from 10000 up. Several
  // stores need a second part of at least 2: 10200 / 100 % 100 is 2, while 10199 gives 1 and 20000
  // gives 0.
  struct Case {
    const char* condition;
    // For the menu ids, 0 is judged differently by family: it is a menu that exists for the sorted
    // functions, but means none for the heating circuit. 993 and 0xFFFF name no status menu.
    const char* value;
    // Circuit 3 is bit 2 of the screed mask, so 0x04 shows it, and 0x7B, which has the other six
    // of the lowest seven bits set, does not. The countdown counts as running up to 0x7FFF and no
    // longer at 0x8000, the sign bit of a 16-bit number.
    int32_t raw;
    // Conditions of one value need not exclude each other: circulation variant 2 satisfies both
    // the time switch and the thermal test, and a heating limit of 0 or 1 satisfies the same test.
    bool shown;
  } cases[] = {
      {"Anlage_Wf1_Aktiviert_Modus_Schalter", "Anlage_Wf1_Aktiviert_Modus", 2, true},
      {"Anlage_Wf1_Aktiviert_Modus_Schalter", "Anlage_Wf1_Aktiviert_Modus", 1, false},
      {"Anlage_Wf1_Aktiviert_Modus_Schalter", "Anlage_Wf1_Aktiviert_Modus", 0, false},
      {"Anlage_SortierteWf1_StatusMenuVorhanden", "Anlage_SortierteWf1_StatusMenuId", 0, true},
      {"Anlage_SortierteWf1_StatusMenuVorhanden", "Anlage_SortierteWf1_StatusMenuId", 993, false},
      {"Anlage_SortierteWf1_StatusMenuVorhanden", "Anlage_SortierteWf1_StatusMenuId", 0xFFFF, false},
      {"Heizung_Heizkreis1_StatusMenuVorhanden", "Heizung_Heizkreis1_StatusMenuId", 0, false},
      {"Heizung_Heizkreis1_StatusMenuVorhanden", "Heizung_Heizkreis1_StatusMenuId", 745, true},
      {"Solar_Vorhanden", "Solar_SystemId", 9999, false},
      {"Solar_Vorhanden", "Solar_SystemId", 10000, true},
      {"Solar_Mehrspeicher", "Solar_SystemId", 10200, true},
      {"Solar_Mehrspeicher", "Solar_SystemId", 10199, false},
      {"Solar_Mehrspeicher", "Solar_SystemId", 20000, false},
      {"Heizung_Heizkreis1_Heizgrenze_TagOderTagNacht", "Heizung_Heizkreis1_Heizgrenze", 0, true},
      {"Heizung_Heizkreis1_Heizgrenze_TagOderTagNacht", "Heizung_Heizkreis1_Heizgrenze", 1, true},
      {"Heizung_Wf1_Zirkulation_VarianteZeitschaltuhr", "Heizung_Wf1_Zirkulation_Variante", 2, true},
      {"Heizung_Wf1_Zirkulation_VarianteThermisch", "Heizung_Wf1_Zirkulation_Variante", 2, true},
      {"Heizung_Wf1_Zirkulation_VarianteZeitschaltuhr", "Heizung_Wf1_Zirkulation_Variante", 0, false},
      {"Heizung_Wf1_Zirkulation_VarianteThermisch", "Heizung_Wf1_Zirkulation_Variante", 4, false},
      {"Heizung_Estrichtrocknung_Heizkreis3_EstrichtrocknungAktiv", "Heizung_Estrichtrocknung_HeizkreisMaske", 0x04, true},
      {"Heizung_Estrichtrocknung_Heizkreis3_EstrichtrocknungAktiv", "Heizung_Estrichtrocknung_HeizkreisMaske", 0x7B, false},
      {"Anlage_WTUmwaelzpumpe_Status_Ruhemodus_Aktiv", "Anlage_WTUmwaelzpumpe_Status_Ruhemodus_Countdown", 0x7FFF, true},
      {"Anlage_WTUmwaelzpumpe_Status_Ruhemodus_Aktiv", "Anlage_WTUmwaelzpumpe_Status_Ruhemodus_Countdown", 0x8000, false},
      {"SDKarte_Settings_FileName1", "SDKarte_Settings_FileName1", 0, false},
      {"Blockierschutz_Relais_Aktiv", "Blockierschutz_RelaisNr", 3, true},
      {"Blockierschutz_Relais_Aktiv", "Blockierschutz_RelaisNr", 0, false},
      {"WsuMenu_Gruppe2_Vorhanden", "WsuMenu_Gruppe2_TageauswahlMaske", 0x60, true},
      {"WsuMenu_Gruppe2_Vorhanden", "WsuMenu_Gruppe2_TageauswahlMaske", 0, false},
  };
  for (const Case& c : cases) {
    Values_SetRawById(Id(c.value), c.raw);
    EXPECT_EQ(Shown(c.condition), c.shown) << c.condition << " with " << c.raw;
  }
}

TEST_F(MenuModelTest, TextValuesCountWhenNotEmpty) {
  const ValueRecord* record = Values_FindRecordById(Id("SDKarte_Settings_FileName3"));
  ASSERT_NE(record, nullptr);
  // The text is written straight into the record's storage, because the raw setter takes a number.
  char* text = static_cast<char*>(record->storage.variable);
  // A zero in the first byte is enough to make the text empty, whatever follows it.
  text[0] = 0;
  EXPECT_FALSE(Shown("SDKarte_Settings_FileName3"));
  // 13 bytes are the 12 characters of the name and its closing zero.
  std::memcpy(text, "KQSET003.SET", 13);
  EXPECT_TRUE(Shown("SDKarte_Settings_FileName3"));
  // Emptied again by hand, since the text was written past the value functions.
  text[0] = 0;
}

TEST_F(MenuModelTest, JoinedValueTests) {
  // Both rows require the relay to be a pump. If it is not, neither shows; if it is, exactly one
  // of them does, depending on whether it is active.
  const ValueId pumpe = Id("Solar_Status_Relais1_IstPumpe"), aktiv = Id("Solar_Status_Relais1_Aktiv");
  for (int32_t a : {0, 1}) {
    Values_SetRawById(pumpe, 0);
    Values_SetRawById(aktiv, a);
    EXPECT_FALSE(Shown("Solar_Status_Relais1_Aktiv"));
    EXPECT_FALSE(Shown("Solar_Status_Relais1_Inaktiv"));
    Values_SetRawById(pumpe, 1);
    EXPECT_EQ(Shown("Solar_Status_Relais1_Aktiv"), a == 1);
    EXPECT_EQ(Shown("Solar_Status_Relais1_Inaktiv"), a == 0);
  }
  // Relay chosen and set, or output chosen and set.
  Values_SetRawById(ValueId_AktorAuswahl_ORelais, 1);
  // The relay half is chosen but has no number, so the first result rests on the output half
  // alone. Once the output loses its number too, both halves fail although both are still chosen.
  Values_SetRawById(ValueId_AktorAuswahl_RelaisNr, 0);
  Values_SetRawById(ValueId_AktorAuswahl_OAusgang, 1);
  Values_SetRawById(ValueId_AktorAuswahl_AusgangNr, 2);
  EXPECT_TRUE(Shown("AktorAuswahl_RelaisOderAusgang"));
  Values_SetRawById(ValueId_AktorAuswahl_AusgangNr, 0);
  EXPECT_FALSE(Shown("AktorAuswahl_RelaisOderAusgang"));
}

TEST_F(MenuModelTest, CollectorEmergencyRowFollowsItsOwnCollectorsOption) {
  // Each collector's row reads its own option, whatever the other collectors have.
  const char* const kRows[] = {"Solar_Kol1_Tnot", "Solar_Kol2_Tnot", "Solar_Kol3_Tnot"};
  const char* const kOptions[] = {"Solar_Kol1_Onot", "Solar_Kol2_Onot", "Solar_Kol3_Onot"};
  for (int on = 0; on < 3; ++on) {
    // Each pass turns on one option and clears the other two, so the nine checks also catch a row
    // that reads its neighbour's option.
    for (int c = 0; c < 3; ++c) Values_SetRawById(Id(kOptions[c]), c == on ? 1 : 0);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(Evaluate(Cond(kRows[c]), Id(kRows[c])).visible, c == on ? 1u : 0u) << kRows[c] << " with " << kOptions[on];
    }
  }
  // An earlier part hid the row; the option shows it again. Indented only above access level 2.
  const ValueId tnot = Id("Solar_Kol1_Tnot");
  rows[0] = {&kText, 0, 0, 0, 0, nullptr};
  rows[1] = {&kText, Cond("Solar_Kol1_Tnot"), 0, tnot, 0, nullptr};
  Values_SetRawById(Id("Solar_Kol1_Onot"), 1);
  Anzeige_SetAccessLevel(2);
  Menu_EnterItems(rows, 2);
  // This points at the engine's own state, not at a copy, so the field can be changed by hand
  // before the condition is evaluated again.
  MenuItemState* s = Menu_GetItemState(1);
  // Stands for an earlier part of a combined condition that has already hidden the row.
  s->visible = 0;
  Menu_EvaluateItemCondition(&rows[1], Cond("Solar_Kol1_Tnot"), s);
  EXPECT_EQ(s->visible, 1u);
  EXPECT_EQ(s->level, 0u);
  // The level is raised before the row is entered again, because the indentation is decided during
  // evaluation. With the option off the row is hidden but still gets level 1.
  Anzeige_SetAccessLevel(3);
  Values_SetRawById(Id("Solar_Kol1_Onot"), 0);
  Menu_EnterItems(rows, 2);
  EXPECT_EQ(Menu_GetItemState(1)->visible, 0u);
  EXPECT_EQ(Menu_GetItemState(1)->level, 1u);
}

TEST_F(MenuModelTest, DaySelectionIsACheckBoxEvenWhenHidden) {
  const ValueId name = Id("WsuMenu_Tageauswahl_Mo_Name");
  struct Case {
    int32_t raw;
    uint32_t visible;
  } cases[] = {{0, 1}, {3, 1}, {-1, 0}, {0xFF, 0}};  // a signed byte: 255 reads as -1
  for (const Case& c : cases) {
    Values_SetRawById(name, c.raw);
    MenuItemState s = Evaluate(Cond("WsuMenu_Tageauswahl_Mo_Moeglich"));
    EXPECT_EQ(s.visible, c.visible) << c.raw;
    // Checked for the hidden rows too: the format must not depend on the outcome of the visibility
    // test.
    EXPECT_EQ(s.format, MENU_FORMAT_CHECKBOX) << c.raw;
  }
}

TEST_F(MenuModelTest, MessagesNeedBothMasksClear) {
  // Of the four combinations only 0 and 0 may show the "no message" row; a single warning is
  // enough to hide it.
  const ValueId faults = Id("Error_UnquittierteFehlerMaske"), warnings = Id("Error_UnquittierteWarnungsMaske");
  for (int32_t f : {0, 4}) {
    for (int32_t w : {0, 1}) {
      Values_SetRawById(faults, f);
      Values_SetRawById(warnings, w);
      EXPECT_EQ(Shown("Error_KeinUnquittierterFehler"), f == 0 && w == 0) << f << " " << w;
    }
  }
}

TEST_F(MenuModelTest, Predicates) {
  // Input 28 is module 2's first input in the display's environment.
  Tcc_DefiniereEingang(Anzeige_GetUmgebung(), 28, 1, 0x01);
  // The two definitions of input 28 differ only in 0x20: with 0x01 the input is not available,
  // with 0x21 it is.
  EXPECT_FALSE(Shown("SensorSchalter_Modul2_S1_Verfuegbar"));
  // The environment is initialised again so that the second definition does not build on the
  // first.
  Tcc_InitialisiereUmgebung(Anzeige_GetUmgebung(), 0);
  Tcc_DefiniereEingang(Anzeige_GetUmgebung(), 28, 1, 0x21);
  EXPECT_TRUE(Shown("SensorSchalter_Modul2_S1_Verfuegbar"));
  EXPECT_TRUE(Shown("SensorTemperatur_Modul2_S1_Verfuegbar"));
  // Input 2 of the module was never defined, so availability must be judged per input and not per
  // module.
  EXPECT_FALSE(Shown("SensorTemperatur_Modul2_S2_Verfuegbar"));
  for (uint8_t flag : {0, 1}) {
    VariantDescriptor variante = *Variant_GetDescriptor();
    // The flag is changed on a copy, so menuFlagB is the only difference from the descriptor in
    // force.
    variante.menuFlagB = flag;
    Variant_SetDescriptor(&variante);
    // The two conditions must be exact opposites: whatever the flag, one of them shows and the
    // other does not.
    EXPECT_NE(Shown("IsProductCategoryHeizkreisregler"), Shown("IsNotProductCategoryHeizkreisregler"));
    EXPECT_EQ(Shown("IsProductCategoryHeizkreisregler"), flag == 1);
  }
  // 0 selects the system path and 1 the scheme path, and each setting has to hide the other one's
  // rows.
  Values_SetRawById(ValueId_InbetriebnahmeSystemOderSchema, 0);
  EXPECT_TRUE(Shown("Heizung_RelaisPumpe1_Moeglich"));
  EXPECT_TRUE(Shown("InbetriebnahmeSystemOderSchema_System"));
  EXPECT_FALSE(Shown("InbetriebnahmeSystemOderSchema_Schema"));
  EXPECT_FALSE(Shown("Solar_WfX_IstNeueFunktion"));
  EXPECT_TRUE(Shown("Solar_WfX_IstVorhandeneFunktion"));
  Values_SetRawById(ValueId_InbetriebnahmeSystemOderSchema, 1);
  EXPECT_FALSE(Shown("InbetriebnahmeSystemOderSchema_System"));
  EXPECT_TRUE(Shown("InbetriebnahmeSystemOderSchema_Schema"));
  EXPECT_FALSE(Shown("SensorGruppe_Virtuell_KonfigurationVerfuegbar"));
  // A flow sensor named by the function's own number value.
  Values_SetRawById(Id("Heizung_Wf2_SensorDurchfluss1_Nr"), 13);
  Tcc_InitialisiereUmgebung(Anzeige_GetUmgebung(), 0);
  Tcc_DefiniereEingang(Anzeige_GetUmgebung(), 13, 1, 0x04);
  EXPECT_TRUE(Shown("Heizung_Wf2_SensorDurchfluss1_IstVolumenstrom"));
  EXPECT_FALSE(Shown("Heizung_Wf2_SensorDurchfluss1_IstSchalter"));
  Tcc_InitialisiereUmgebung(Anzeige_GetUmgebung(), 0);
}

TEST_F(MenuModelTest, ChevronOnlyWhereARowLeadsToAMenu) {
  // This value holds the number of the menu to jump to. The row names it in its reference column,
  // which both the chevron condition and the action read.
  const ValueId ref = Id("Anlage_SortierteWf1_MenuId");
  rows[0] = {&kText, 0, 0, 0, 0, nullptr};
  rows[1] = {&kText, Cond("ChevronIfMenuJump"), 0, 0, ref, Menu_ActionCommand_ExtraRefMenuJump};
  struct Case {
    int32_t target;
    uint32_t kind;
  } cases[] = {{MENU_Anlage_Wf1_Mischer, MENU_KIND_CHEVRON}, {993, MENU_KIND_NORMAL},
               {0xFFFF, MENU_KIND_NORMAL}};
  for (const Case& c : cases) {
    Values_SetRawById(ref, c.target);
    Menu_EnterItems(rows, 2);
    EXPECT_EQ(Menu_GetItemState(1)->kind, c.kind) << c.target;
    // Back to the splash screen, so that a jump that opens nothing can be recognised by the splash
    // still being current.
    ResetMenus();
    Menu_ActionCommand_ExtraRefMenuJump(&rows[1]);
    // The mark and the action must agree: a chevron appears exactly where pressing OK would lead
    // to a menu.
    EXPECT_EQ(Menu_GetCurrentMenuId(), c.kind == MENU_KIND_CHEVRON ? c.target : MENU_Splash) << c.target;
  }
}

}  // namespace

// A circuit's request temperature is shown only while the actuator of its
// request relay sits on one of the two heat-request relays.
TEST_F(MenuModelTest, TheRequestTemperatureShowsOnlyWithAHeatRequest) {
  struct Case {
    uint16_t menu;
    int circuit;
  } circuits[] = {{MENU_Heizung_Heizkreis1, 1}, {MENU_Heizung_Heizkreis7, 7}};
  // Relays 40 and 41 show the temperature, and their neighbours 39 and 42 mark the limits on both
  // sides. The first case leaves the circuit without an actuator although actuator 5 sits on relay
  // 40, so the relay alone must not be enough.
  struct Relay {
    int32_t actuator;  // the circuit's request actuator, 0 none
    int32_t relay;     // the relay that actuator sits on
    bool shown;
  } relays[] = {{0, 40, false}, {5, 0, false}, {5, 3, false}, {5, 39, false},
                {5, 40, true},  {5, 41, true}, {5, 42, false}};
  for (const Case& c : circuits) {
    char row[64];
    char actuator[64];
    // The names are built from the circuit number, for example Heizung_Heizkreis7_Relais6_Nr for
    // circuit 7.
    std::snprintf(row, sizeof row, "Heizung_Heizkreis%d_Relais6_TemperaturAktorWert", c.circuit);
    std::snprintf(actuator, sizeof actuator, "Heizung_Heizkreis%d_Relais6_Nr", c.circuit);
    const MenuRecord& record = Menu_Records[c.menu];
    uint32_t place = 0;
    while (place < record.count && record.items[place].value != Id(row)) ++place;
    // The test stops here if the page lacks the row, since place would then lie past its last
    // item.
    ASSERT_LT(place, record.count) << row;
    for (const Relay& r : relays) {
      Values_SetRawById(Id(actuator), r.actuator);
      // Written even when the circuit's actuator is 0, so that a value is there which must not be
      // used.
      Values_SetRawById(Id("Aktor5_RelaisNr"), r.relay);
      // Both numbers are in place before the page is entered, as its rows are evaluated then.
      Menu_Enter(c.menu);
      EXPECT_EQ(Menu_GetItemState(place)->visible, r.shown ? 1u : 0u)
          << row << " actuator " << r.actuator << " relay " << r.relay;
    }
  }
}
