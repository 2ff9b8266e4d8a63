#include "Lcd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Gfx.h"
#include "GfxTestScreen.h"
#include "Tvm_Stage2.h"
#include "Tvm_Timer.h"

namespace {

// The recording device: every hook call as one entry, commands and data as bytes.
struct Entry {
  int hook;
  int value;
  std::vector<uint8_t> data;
};
std::vector<Entry> recorded;

void Record(int hook, int value, const uint8_t* data, int length) {
  recorded.push_back({hook, value, data != nullptr ? std::vector<uint8_t>(data, data + length) : std::vector<uint8_t>{}});
}

class LcdDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    gfxtest::NewScreen();
    recorded.clear();
    Lcd_SetRecorder(Record);
  }
  void TearDown() override { Lcd_SetRecorder(nullptr); }

  // Commands of the recording, in order.
  static std::vector<uint8_t> Commands() {
    std::vector<uint8_t> out;
    for (const Entry& e : recorded)
      if (e.hook == LCD_HOOK_COMMAND) out.push_back(static_cast<uint8_t>(e.value));
    return out;
  }
  // The pages sent by refresh steps: page number and its 128 bytes.
  struct Page {
    int page;
    std::vector<uint8_t> bytes;
  };
  static std::vector<Page> Pages() {
    std::vector<Page> out;
    int page = -1;
    for (const Entry& e : recorded) {
      if (e.hook == LCD_HOOK_COMMAND && (e.value & 0xF0) == 0xB0) page = e.value & 0x0F;
      if (e.hook == LCD_HOOK_DATA) out.push_back({page, e.data});
    }
    return out;
  }
  static std::vector<uint8_t> FramePage(int page) {
    const uint8_t* fb = Display_GetGeometry()->frameBuffer;
    return std::vector<uint8_t>(fb + page * 128, fb + page * 128 + 128);
  }
};

TEST_F(LcdDriver, StartUpSequence) {
  Gfx_FillRect(0, 0, 10, 10, GFX_SET);
  Tvm_Event_Clear(Gfx_GetDirtyFlag());
  Lcd_Init();
  ASSERT_GE(recorded.size(), 14u);
  EXPECT_EQ(recorded[0].hook, LCD_HOOK_INIT_HARDWARE);
  EXPECT_EQ(recorded[1].hook, LCD_HOOK_RESET_HARDWARE);
  EXPECT_EQ(recorded[2].hook, LCD_HOOK_SELECT);
  EXPECT_EQ(recorded[2].value, 1);
  // Start-up commands, then per page the address (page, column 0) and 132 zero
  // bytes, then display on.
  std::vector<uint8_t> expected = {0x27, 0x81, 0x14, 0x2F, 0xA1, 0x40, 0xB0, 0x00, 0x10};
  for (uint8_t page = 0; page < 8; ++page) {
    expected.push_back(static_cast<uint8_t>(0xB0 + page));
    expected.push_back(0x10);
    expected.push_back(0x00);
  }
  expected.push_back(0xAF);
  EXPECT_EQ(Commands(), expected);
  int zeroBytes = 0;
  int selects = 0;
  for (const Entry& e : recorded) {
    if (e.hook == LCD_HOOK_DATA) {
      ASSERT_EQ(e.data, std::vector<uint8_t>{0});
      ++zeroBytes;
    }
    if (e.hook == LCD_HOOK_SELECT) {
      EXPECT_EQ(e.value, selects++ % 2 == 0 ? 1 : 0);
    }
  }
  EXPECT_EQ(zeroBytes, 8 * 132);
  EXPECT_EQ(selects, 6);
  EXPECT_EQ(recorded.back().hook, LCD_HOOK_SELECT);
  EXPECT_EQ(recorded.back().value, 0);
  // The framebuffer is empty and marked, so the first refresh sends it.
  EXPECT_EQ(gfxtest::LitCount(), 0);
  EXPECT_TRUE(gfxtest::Dirty());
}

TEST_F(LcdDriver, RefreshSendsEveryPageThenAssertsTheSegments) {
  Lcd_Init();
  Gfx_FillRect(3, 5, 7, 40, GFX_SET);
  recorded.clear();
  EXPECT_EQ(Lcd_RefreshAll(), 0);
  const std::vector<Page> pages = Pages();
  ASSERT_EQ(pages.size(), 8u);
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(pages[p].page, p);
    EXPECT_EQ(pages[p].bytes, FramePage(p)) << p;
  }
  // Page address, then the column 0 + 4 as high and low nibble, per page; A1 40 at the end.
  std::vector<uint8_t> expected;
  for (uint8_t p = 0; p < 8; ++p) {
    expected.push_back(static_cast<uint8_t>(0xB0 + p));
    expected.push_back(0x10);
    expected.push_back(0x04);
  }
  expected.push_back(0xA1);
  expected.push_back(0x40);
  EXPECT_EQ(Commands(), expected);
  // Nothing drawn since: a step sends nothing and answers 0.
  recorded.clear();
  EXPECT_EQ(Lcd_RefreshStep(), 0u);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(LcdDriver, DrawingDuringARefreshRestartsItFromTheNextPage) {
  Lcd_Init();
  Lcd_RefreshAll();
  Gfx_FillRect(0, 0, 128, 64, GFX_SET);
  recorded.clear();
  EXPECT_EQ(Lcd_RefreshStep(), 7u);
  EXPECT_EQ(Lcd_RefreshStep(), 6u);
  EXPECT_EQ(Lcd_RefreshStep(), 5u);
  // Two drawings in quick succession: after them all 8 pages go again,
  // starting with page 3, the one that was next.
  Gfx_FillRect(0, 0, 8, 8, GFX_CLEAR);
  Gfx_FillRect(120, 56, 8, 8, GFX_CLEAR);
  uint32_t steps = 0;
  while (Lcd_RefreshStep() > 0) ++steps;
  EXPECT_EQ(steps + 1, 8u);
  const std::vector<Page> pages = Pages();
  ASSERT_EQ(pages.size(), 11u);
  const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2};
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].page, order[i]) << i;
  // What was sent last of every page is the final picture.
  for (int p = 0; p < 8; ++p) {
    for (size_t i = pages.size(); i-- > 0;)
      if (pages[i].page == p) {
        EXPECT_EQ(pages[i].bytes, FramePage(p)) << p;
        break;
      }
  }
  // The segment commands came once, after the full refresh.
  const std::vector<uint8_t> commands = Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), 0xA1), 1);
  EXPECT_EQ(commands.back(), 0x40);
}

TEST_F(LcdDriver, SingleCommands) {
  struct Case {
    void (*send)();
    std::vector<uint8_t> commands;
  };
  const Case cases[] = {
      {[] { Lcd_SetRegulation(8); }, {}},
      {[] { Lcd_SetRegulation(-1); }, {}},
      {[] { Lcd_SetRegulation(0); }, {0x20}},
      {[] { Lcd_SetRegulation(7); }, {0x27}},
      {[] { Lcd_SetInverse(1); }, {0xA7}},
      {[] { Lcd_SetInverse(0); }, {0xA6}},
      {[] { EXPECT_EQ(Lcd_SetContrast(0x2A), 0x2A); }, {0x81, 0x2A}},
      {[] { Lcd_SetAddressOffset(7, 127); }, {0xB7, 0x18, 0x03}},
      {[] { Lcd_SetAddress(2, 0x35); }, {0xB2, 0x13, 0x05}},
  };
  for (const Case& c : cases) {
    recorded.clear();
    c.send();
    EXPECT_EQ(Commands(), c.commands);
    // Commands sent are framed by one select; nothing sent, nothing selected.
    if (c.commands.empty() || c.commands[0] >= 0xB0) continue;
    ASSERT_EQ(recorded.size(), c.commands.size() + 2);
    EXPECT_EQ(recorded.front().hook, LCD_HOOK_SELECT);
    EXPECT_EQ(recorded.back().hook, LCD_HOOK_SELECT);
  }
  recorded.clear();
  Lcd_SetRegulation(8);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(LcdDriver, WriteAllSendsEachByteOnItsOwn) {
  Gfx_FillTestPattern();
  recorded.clear();
  Lcd_WriteAll();
  std::vector<uint8_t> bytes;
  for (const Entry& e : recorded)
    if (e.hook == LCD_HOOK_DATA) {
      ASSERT_EQ(e.data.size(), 1u);
      bytes.push_back(e.data[0]);
    }
  const uint8_t* fb = Display_GetGeometry()->frameBuffer;
  EXPECT_EQ(bytes, std::vector<uint8_t>(fb, fb + 1024));
}

TEST_F(LcdDriver, ResetLeavesNothingToSend) {
  Gfx_FillRect(0, 0, 20, 20, GFX_SET);
  Lcd_Reset();
  EXPECT_EQ(gfxtest::LitCount(), 0);
  EXPECT_FALSE(gfxtest::Dirty());
  recorded.clear();
  EXPECT_EQ(Lcd_RefreshStep(), 0u);
  EXPECT_TRUE(recorded.empty());
}

TEST_F(LcdDriver, TimerRefreshesWhenTheFlagIsSet) {
  Lcd_Init();
  Lcd_RefreshAll();
  TimerList list;
  Tvm_TimerList_Init(&list);
  EXPECT_EQ(Lcd_AttachRefresh(&list), 0);
  recorded.clear();
  Tvm_Timer_RunDue(&list, 1);
  EXPECT_TRUE(Pages().empty());
  Gfx_FillRect(0, 0, 1, 1, GFX_SET);
  Tvm_Timer_RunDue(&list, 1);
  EXPECT_EQ(Pages().size(), 8u);
  EXPECT_FALSE(gfxtest::Dirty());
}

}  // namespace
