#include "Tvm_Buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/Menu_Engine.h"
#include "Tvm_App.h"
#include "Tvm_Devices.h"
#include "Tvm_KernelObjects.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"

namespace {

struct Posted {
  uint16_t code;
  uint16_t param;
  uint32_t value;
  uint32_t tick;  // ticks since the start of the test
  bool operator==(const Posted&) const = default;
};

// Drives the buttons device tick by tick and collects the menu keys it posts.
class Buttons : public ::testing::Test {
 protected:
  static constexpr int kIds[7] = {1, 2, 3, 4, 5, 6, 7};

  void Start(uint32_t firstTick) {
    fake::Reset();
    start = firstTick;
    fake::Host().ticks = firstTick;
    Tvm_EventQueue_Clear(Menu_GetEventQueue());
    ASSERT_EQ(Buttons_Create(7, kIds), 0);
  }
  void SetUp() override { Start(1000); }

  uint32_t Now() const { return static_cast<uint32_t>(fake::Host().ticks) - start; }

  // Sets a level, then runs n scans, one tick apart (the first on the current tick).
  void Press(int button) { fake::Devices().buttons[button] = 1; }
  void Release(int button) { fake::Devices().buttons[button] = 0; }
  void Scan(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Buttons_Poll();
      Drain();
      fake::Host().ticks = static_cast<uint32_t>(fake::Host().ticks + 1);
    }
  }
  void Drain() {
    uint16_t code, param;
    uint32_t value;
    while (Tvm_EventQueue_Get(Menu_GetEventQueue(), &code, &param, &value))
      keys.push_back({code, param, value, Now()});
  }
  std::vector<uint32_t> TicksOf(uint16_t code) const {
    std::vector<uint32_t> t;
    for (const Posted& p : keys)
      if (p.code == code) t.push_back(p.tick);
    return t;
  }

  uint32_t start = 0;
  std::vector<Posted> keys;
};

TEST_F(Buttons, HeldNavigationButtonRepeatsAfter18_33_45_54_60AndEvery3Ticks) {
  Press(2);
  Scan(70);
  EXPECT_EQ(TicksOf(0x1100), (std::vector<uint32_t>{0, 18, 33, 45, 54, 60, 63, 66, 69}));
  // The key carries the button index and the ticks held.
  EXPECT_EQ(keys[1], (Posted{0x1100, 2, 18, 18}));
  Release(2);
  Scan(10);
  EXPECT_EQ(keys.size(), 9u);
}

TEST_F(Buttons, EachButtonGivesItsKey) {
  struct Case {
    int button;
    int hold;
    uint16_t key;
    uint32_t atTick;  // tick of the key after the press
  };
  const Case cases[] = {
      {0, 3, 0x1102, 0}, {1, 3, 0x1103, 0}, {3, 3, 0x1101, 0},   // on the press
      {4, 3, 0x1104, 3}, {5, 3, 0x1105, 3}, {6, 3, 0x1111, 3},   // on the release
      {6, 260, 0x1112, 252},                                     // long press of button 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Start(500);
    keys.clear();
    Press(c.button);
    Scan(c.hold);
    Release(c.button);
    Scan(10);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front().code, c.key);
    EXPECT_EQ(keys.front().param, c.button);
    EXPECT_EQ(keys.front().tick, c.atTick);
    if (c.button >= 4) {
      EXPECT_EQ(keys.size(), 1u);
    }
  }
}

TEST_F(Buttons, LongBackPressPostsOnlyTheLongKey) {
  Press(5);
  Scan(260);
  Release(5);
  Scan(10);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].code, 0x1113);
  EXPECT_EQ(keys[0].tick, 252u);
  EXPECT_GE(keys[0].value, 250u);
}

TEST_F(Buttons, CombinationOfButtons2And4PostsOnceAfter50Ticks) {
  Press(2);
  Scan(20);  // 0x1100 on the press and at 18
  Press(4);
  const uint32_t pressed4 = Now();
  Scan(100);
  Release(4);
  Scan(10);
  Release(2);
  Scan(10);
  EXPECT_EQ(TicksOf(0x1100), (std::vector<uint32_t>{0, 18}));
  ASSERT_EQ(TicksOf(0x1116).size(), 1u);
  EXPECT_EQ(TicksOf(0x1116)[0] - pressed4, 54u);  // the first repeat of button 4 past 50 ticks
  EXPECT_TRUE(TicksOf(0x1104).empty());
  EXPECT_EQ(keys.size(), 3u);
}

TEST_F(Buttons, RestartHoldTimeStopsTheRepeats) {
  Press(3);
  Scan(20);
  EXPECT_EQ(Buttons_RestartHoldTime(3), 0);
  Scan(50);
  EXPECT_EQ(TicksOf(0x1101), (std::vector<uint32_t>{0, 18}));
  Release(3);
  Scan(3);
  Press(3);
  Scan(1);
  EXPECT_EQ(TicksOf(0x1101).size(), 3u);
  EXPECT_EQ(Buttons_RestartHoldTime(99), 0);  // no such button: nothing happens
}

TEST_F(Buttons, RepeatsStayRightAcrossTheWrapOfTheTickCounter) {
  Start(0xFFFFFFF0u);
  Press(2);
  Scan(70);
  EXPECT_EQ(TicksOf(0x1100), (std::vector<uint32_t>{0, 18, 33, 45, 54, 60, 63, 66, 69}));
}

TEST_F(Buttons, ScanReadsButtonIndicesAndUnboundButtonsReadReleased) {
  Scan(1);
  EXPECT_EQ(fake::Devices().buttonReads, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

  fake::Reset();
  fake::Host().creationResults = {{"Buttons_Create", -1024}};
  EXPECT_EQ(Buttons_Create(7, kIds), -1024);
  EXPECT_EQ(Buttons_GetScanner()->count, 7);
  Press(2);
  Scan(30);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(fake::Devices().buttonReads.empty());
}

// The scanner's own events, from a scanner over a table of the test.
std::vector<std::string> scanned;
int levels[2];
int singleReads = 0;
int ReadLevel(uint16_t b) {
  ++singleReads;
  return levels[b];
}
// Every button in one read, as a host that offers it answers.
int ReadAll(uint32_t* pressed) {
  *pressed = (levels[0] != 0 ? 1u : 0u) | (levels[1] != 0 ? 2u : 0u);
  return 0;
}
// A host without that read.
int ReadAllMissing(uint32_t*) { return -1025; }
void Record(uint16_t code, uint16_t b, uint32_t value) {
  scanned.push_back(std::to_string(code - 0x4000) + ":" + std::to_string(b) + ":" + std::to_string(value));
}

// The same clicks whether the buttons are read one by one, all at once, or
// one by one after the host refused the read of all.
TEST(ButtonScan, ClicksAndDoubleClicks) {
  int (*const reads[])(uint32_t*) = {nullptr, ReadAll, ReadAllMissing};
  for (int (*readAll)(uint32_t*) : reads)
  for (uint32_t first : {100u, 0xFFFFFFFEu}) {
    SCOPED_TRACE(first);
    SCOPED_TRACE(readAll == nullptr ? "one by one" : readAll == ReadAll ? "all at once" : "refused");
    fake::Reset();
    fake::Host().ticks = first;
    singleReads = 0;
    ButtonTiming timing[2];
    ButtonScanner s = {ReadLevel, Record, 2, timing, readAll};
    ButtonScanState state;
    ButtonScan_ResetAll(&s, &state);
    auto scan = [&](int n) {
      for (int i = 0; i < n; ++i) {
        ButtonScan_Run(&s, &state);
        fake::Host().ticks = static_cast<uint32_t>(fake::Host().ticks + 1);
      }
    };
    scanned.clear();
    levels[1] = 1;
    scan(2);
    levels[1] = 0;
    scan(10);  // single click 6 ticks after the release
    EXPECT_EQ(scanned, (std::vector<std::string>{"1:1:0", "3:1:0", "2:1:0", "4:1:0"}));

    scanned.clear();
    levels[1] = 1;
    scan(1);
    levels[1] = 0;
    scan(3);
    levels[1] = 1;
    scan(1);  // pressed again within 5 ticks
    levels[1] = 0;
    scan(20);
    EXPECT_EQ(scanned, (std::vector<std::string>{"1:1:0", "3:1:0", "2:1:0", "1:1:0", "3:1:0", "5:1:0", "2:1:0"}));
    EXPECT_EQ(state.lastPressed, 1);
    EXPECT_EQ(state.lastChanged, 1);
    if (readAll == ReadAll)
      EXPECT_EQ(singleReads, 0);
    else
      EXPECT_GT(singleReads, 0);
  }
}

TEST(ButtonsInterrupt, The20msInterruptScansTheButtons) {
  fake::Reset();
  fake::Host().ticks = 10;
  Tvm_EventQueue_Clear(Menu_GetEventQueue());
  const int ids[7] = {1, 2, 3, 4, 5, 6, 7};
  Buttons_Create(7, ids);
  fake::Devices().buttons[0] = 1;
  App_Timer20msInterrupt();
  uint16_t code = 0, param = 0;
  uint32_t value = 1;
  ASSERT_EQ(Tvm_EventQueue_Get(Menu_GetEventQueue(), &code, &param, &value), 1);
  EXPECT_EQ(code, 0x1102);
  EXPECT_EQ(param, 0);
  EXPECT_EQ(value, 0u);
  fake::Devices().buttons[0] = 0;
}

}  // namespace
