// Titles beside the scroll marks: a list longer than its page and a value list
// with values beyond its rows keep the marks' column at the right end of the
// title row free, shortening a title that does not fit beside them; a title
// that fits is drawn whole.
#include <gtest/gtest.h>

#include <string>

#include "../ui/GfxTestScreen.h"
#include "../values/ValuesTestState.h"
#include "Gfx.h"
#include "Menu_Tables.h"
#include "MenuTestState.h"
#include "Ui_Resources.h"
#include "Values_Model.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"

namespace {

// The text drawn at the top of the screen and where it ends.
std::u16string titleText;
uint32_t titleRight = 0;

void ObserveTitle(const uint16_t* text, uint32_t x, uint32_t y) {
  if (y != 0) return;
  titleText.assign(reinterpret_cast<const char16_t*>(text));
  uint16_t copy[64] = {};
  for (size_t i = 0; i < 63 && text[i] != 0; ++i) copy[i] = text[i];
  titleRight = x + Gfx_TextWidth16(copy, &Font_Small, 0xFFFF, 0, 0);
}

std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A title whose width in the title font lies between the room beside the marks and the width.
std::string TitleBetweenMarksAndEdge() {
  std::string t = "Titel";
  for (;;) {
    std::u16string u = U16(t);
    const uint32_t w = Gfx_TextWidth16(reinterpret_cast<uint16_t*>(u.data()), &Font_Small, 0xFFFF, 0, 0);
    if (w > 118) {
      EXPECT_LE(w, MENU_SCREEN_WIDTH);
      return t;
    }
    t += 'a';
  }
}

struct MenuRenderTest : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    ResetMenus();
    gfxtest::NewScreen();
    titleText.clear();
    titleRight = 0;
    Gfx_SetTextObserver(ObserveTitle);
  }
  void TearDown() override {
    Gfx_SetTextObserver(nullptr);
    ResetMenus();
    ValuesStateFixture::TearDown();
  }
};

TEST_F(MenuRenderTest, AListTitleKeepsClearOfTheScrollMarksOnlyWhenTheListScrolls) {
  const std::string mid = TitleBetweenMarksAndEdge();
  struct Case {
    std::string title;
    bool scrolls;
    bool whole;
  };
  const Case cases[] = {
      {"Hauptmenu", true, true},           // short: whole beside the marks
      {mid, false, true},                  // fits the width of a list without marks
      {mid, true, false},                  // the same title beside the marks is shortened
      {"Parallelrelais Parallelrelais", true, false},
  };
  for (const Case& c : cases) {
    Menu_Enter(MENU_Hauptmenu);
    Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
    ASSERT_GT(Menu_GetVisibleCount(), 4u);
    if (!c.scrolls) Menu_SetRows(Menu_GetVisibleCount());
    EXPECT_EQ(Menu_ListShowsScrollMarks(), c.scrolls ? 1u : 0u);
    const MenuText text{{c.title.c_str(), c.title.c_str(), c.title.c_str(), c.title.c_str(), c.title.c_str(),
                         c.title.c_str(), c.title.c_str()}};
    const MenuItem item{&text, 0, 0, 0, 0, nullptr};
    Menu_GetVisibleState(0)->item = &item;
    gfxtest::NewScreen();
    Menu_DrawList(&Font_Small, &Font_Normal, 1);
    EXPECT_EQ(titleText == U16(c.title), c.whole) << c.title;
    if (!c.whole) {
      EXPECT_EQ(titleText.substr(titleText.size() - 3), u"...") << c.title;
    }
    if (c.scrolls) {
      EXPECT_LE(titleRight, 118u) << c.title;
      // Nothing of the title in the marks' column.
      EXPECT_EQ(gfxtest::Region(119, 0, 9, 15).find('#'), std::string::npos) << c.title;
    }
    Menu_InitEngine();
  }
}

TEST_F(MenuRenderTest, AValueListTitleIsCentredBesideItsScrollMarks) {
  Menu_Enter(MENU_Hauptmenu);
  Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
  const std::string long_ = "Parallelrelais Parallelrelais";
  const MenuText text{{long_.c_str(), long_.c_str(), long_.c_str(), long_.c_str(), long_.c_str(), long_.c_str(),
                       long_.c_str()}};
  MenuEditState* e = Menu_GetEditState();
  e->row = MenuItemState{};
  static MenuItem item{};
  item = MenuItem{&text, 0, 0, 0, 0, nullptr};
  e->row.item = &item;
  e->valueId = ValueId_Language;
  e->value = 3;
  e->startValue = 3;
  Menu_EnterValueList();
  gfxtest::NewScreen();
  Menu_DrawValueList(&Font_Small, &Font_Normal, 0, 0, 0, 0);
  EXPECT_EQ(titleText.substr(titleText.size() - 3), u"...");
  EXPECT_LE(titleRight, 118u);
  const std::string before = gfxtest::Region(119, 0, 9, 15);
  EXPECT_EQ(before.find('#'), std::string::npos);
  Menu_DrawScrollMarks(0);
  EXPECT_NE(gfxtest::Region(119, 0, 9, 15), before) << "seven languages do not fit three rows: marks are drawn";
  e->row.item = nullptr;
}

}  // namespace
