// The link of the home key to a status page: codes, the fixed pages, and the
// link to an optional function that survives re-sorting.
#include "menu/Menu_StatusLink.h"

#include <cstdio>
#include <string>

#include "Values_Text.h"

#include "MenuScreensFixture.h"
#include "menu/Menu_Predicates.h"

namespace {

struct MenuStatusLinkTest : MenuScreensFixture {
  static ValueId Nth(const char* pattern, int n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return Id(name);
  }
  // Solar optional functions by slot (name keys), sorted by the given order.
  static void SolarFunctions(std::initializer_list<int> keysBySlot, std::initializer_list<int> sortedSlots) {
    int slot = 1;
    for (int key : keysBySlot) Values_SetRawById(Nth("Solar_Wf%d_Name", slot++), key);
    for (; slot <= 16; ++slot) Values_SetRawById(Nth("Solar_Wf%d_Name", slot), 0);
    int k = 1;
    const int* keys = keysBySlot.begin();
    for (int s : sortedSlots) {
      Values_SetRawById(Nth("Solar_SortierteWf%d_Name", k), keys[s - 1]);
      Values_SetRawById(Nth("Solar_SortierteWf%d_StatusMenuId", k), 600 + s);
      ++k;
    }
    for (; k <= 16; ++k) Values_SetRawById(Nth("Solar_SortierteWf%d_Name", k), 0);
  }
};

TEST_F(MenuStatusLinkTest, RangesAndFixedPages) {
  struct Case {
    int32_t code;
    uint16_t page;
  };
  for (const Case& c : {Case{0, MENU_Status_Solar_System}, Case{63, MENU_Status_MessBilanzwerte},
                        Case{64, MENU_Status_Meldungen}, Case{67, MENU_Status_DornavelCalvantisPbInfoMenu},
                        Case{49, 745}, Case{55, 751}, Case{65, 752}, Case{66, 753}, Case{68, MENU_COUNT}}) {
    Values_SetRawById(ValueId_StatusMenuVerknuepfung, c.code);
    EXPECT_EQ(Menu_GetLinkedStatusPage(), c.page) << c.code;
  }
  EXPECT_EQ(Menu_StatusLinkSolarWf(16), 16);
  EXPECT_EQ(Menu_StatusLinkAnlageWf(17), 1);
  EXPECT_EQ(Menu_StatusLinkHeizungWf(48), 16);
  EXPECT_EQ(Menu_StatusLinkHeizkreis(49), 1);
  EXPECT_EQ(Menu_StatusLinkWmz(62), 7);
  EXPECT_EQ(Menu_StatusLinkHeizungRelais(66), 2);
  EXPECT_EQ(Menu_StatusLinkWmz(63), 0);
}

TEST_F(MenuStatusLinkTest, ALinkedFunctionKeepsItsPageWhenANewOneSortsBeforeIt) {
  // Slots 1..3 sorted as 2, 3, 1: the third in sorted order is slot 1.
  SolarFunctions({0x0A01, 0x0B01, 0x0C01}, {2, 3, 1});
  EXPECT_EQ(Menu_StatusLinkToSlotCode(3), 1);
  Values_SetRawById(ValueId_StatusMenuVerknuepfung, Menu_StatusLinkToSlotCode(3));
  EXPECT_EQ(Menu_GetLinkedStatusPage(), 601);

  // A new function in slot 4 sorts first: the link still names slot 1.
  SolarFunctions({0x0A01, 0x0B01, 0x0C01, 0x0D01}, {4, 2, 3, 1});
  EXPECT_EQ(Menu_GetLinkedStatusPage(), 601);
  EXPECT_EQ(Menu_StatusLinkToListCode(1), 4);
  // A slot without an object has no list form and no page.
  EXPECT_EQ(Menu_StatusLinkToListCode(9), MENU_STATUSLINK_NONE);
  Values_SetRawById(ValueId_StatusMenuVerknuepfung, 9);
  EXPECT_EQ(Menu_GetLinkedStatusPage(), MENU_COUNT);
}

TEST_F(MenuStatusLinkTest, FirstOkMarksSecondOkStores) {
  SolarFunctions({0x0A01, 0x0B01}, {2, 1});
  Values_SetRawById(ValueId_Solar_SystemId, 11111);
  Values_SetRawById(ValueId_StatusMenuVerknuepfung, 64);
  Menu_ActionCommand_EditStatusMenuVerknuepfung(nullptr);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_EditStatusMenuVerknuepfung);
  EXPECT_EQ(Values_GetById(ValueId_EditableStatusMenuVerknuepfung), 64);

  const MenuItem* second = Menu_FindStatusLinkByCode(2);  // sorted entry 2 = slot 1
  ASSERT_NE(second, nullptr);
  MenuItemState state{second, 0, 0, 0, 1, 1};
  Menu_MarkStatusMenuVerknuepfung(&state);
  EXPECT_EQ(state.format, MENU_FORMAT_RADIO_OFF);
  second->action(second);
  EXPECT_EQ(Values_GetById(ValueId_EditableStatusMenuVerknuepfung), 2);
  EXPECT_EQ(Values_GetById(ValueId_StatusMenuVerknuepfung), 64);
  Menu_MarkStatusMenuVerknuepfung(&state);
  EXPECT_EQ(state.format, MENU_FORMAT_RADIO_ON);
  second->action(second);
  EXPECT_EQ(Values_GetById(ValueId_StatusMenuVerknuepfung), 1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
}

TEST_F(MenuStatusLinkTest, GroupsWithoutObjectsAreHidden) {
  Values_SetRawById(ValueId_Solar_SystemId, 0);
  EXPECT_EQ(Menu_IsStatusMenuGruppeVerfuegbar(0), 0);
  Values_SetRawById(ValueId_Solar_SystemId, 10000);
  EXPECT_EQ(Menu_IsStatusMenuGruppeVerfuegbar(0), 1);
  for (int k = 1; k <= 7; ++k) Values_SetRawById(Nth("Wmz_SortierterWmz%d_Name", k), 0);
  EXPECT_EQ(Menu_IsStatusMenuGruppeVerfuegbar(3), 0);
  Values_SetRawById(Nth("Wmz_SortierterWmz%d_Name", 4), 0x0101);
  EXPECT_EQ(Menu_IsStatusMenuGruppeVerfuegbar(3), 1);
  EXPECT_EQ(Menu_IsStatusMenuGruppeVerfuegbar(4), 0);
}

TEST_F(MenuStatusLinkTest, TheLinkPrintsTheLinkedObjectsName) {
  SolarFunctions({0x0A01, 0x0B01}, {2, 1});
  auto text = [](ValueId id, int32_t value) {
    Values_ClearLine();
    Values_AppendTextById(id, value, VALUE_TEXT_NUMBER);
    char out[64];
    Values_GetLineUtf8(out, sizeof out);
    return std::string(out);
  };
  const std::string name = text(Nth("Solar_Wf%d_Name", 1), 0x0A01);
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(text(ValueId_StatusMenuVerknuepfung, 1), name);
  // The edit value holds the sorted position: slot 1 is second.
  EXPECT_EQ(text(ValueId_EditableStatusMenuVerknuepfung, 2), name);
}

}  // namespace

namespace {

// The pages without an object (balance values, messages, partner page) and
// the heat requests have rows of their own: the factory setting can be chosen
// again once another page was linked.
TEST_F(MenuStatusLinkTest, EveryFixedPageHasARowThatStoresIt) {
  for (const int32_t code : {0, 63, 64, 65, 66, 67}) {
    const MenuItem* row = Menu_FindStatusLinkByCode(code);
    ASSERT_NE(row, nullptr) << code;
    EXPECT_EQ(Menu_FindStatusLinkByItem(row), code);
    Values_SetRawById(ValueId_StatusMenuVerknuepfung, code == 64 ? 63 : 64);
    Menu_ActionCommand_EditStatusMenuVerknuepfung(nullptr);
    row->action(row);
    row->action(row);
    EXPECT_EQ(Values_GetById(ValueId_StatusMenuVerknuepfung), code);
  }
}

}  // namespace
