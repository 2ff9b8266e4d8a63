/*
 * Turns button levels into timed events and those into menu keys, all within one call of
 * Buttons_Poll. The scan checks levels against the timing table and posts through the scanner's
 * function pointer to the key translator, which calls Menu_PostEvent. The timing table, the scan
 * state and the held and used masks last between calls. Buttons_SetupScanner must run first; until
 * then the poll scans nothing.
 */
#include "Tvm_Buttons.h"

#include "Tvm_AppEntries.h"
#include "Tvm_Devices.h"
#include "Tvm_Platform.h"

namespace {

// True when tick now is at or after tick due. The difference is taken signed,
// so the comparison stays right when the tick counter wraps.
bool Reached(uint32_t now, uint32_t due) { return static_cast<int32_t>(now - due) >= 0; }

ButtonTiming timingTable[BUTTONS_MAX];
ButtonScanner scanner = {Buttons_GetButtonState, Buttons_PostEvent, 0, timingTable, Buttons_GetButtonStates};
ButtonScanState scanState = {};
bool scannerReady = false;

// Key translator: buttons held and buttons already used for a key, bit i + 1 for button i.
uint16_t held = 0;
uint16_t used = 0;

uint16_t MaskOf(uint16_t button) { return button < 7 ? static_cast<uint16_t>(1u << (button + 1)) : 0; }

}  // namespace

void ButtonScan_Reset(ButtonTiming* t) {
  uint32_t now = Tvm_GetTicks();
  t->state = 0;
  t->edgeTime = now;
  t->lastRepeat = now;
  t->clickState = 0;
  t->repeatInterval = 0;
}

// Leaves clickState alone, so a repeating button goes on, but its next repeat comes 18 ticks from
// now and its hold time counts afresh.
void ButtonScan_RestartRepeat(ButtonTiming* t) {
  uint32_t now = Tvm_GetTicks();
  t->edgeTime = now;
  t->lastRepeat = now;
  t->repeatInterval = BUTTON_FIRST_REPEAT;
}

// A release leaves clickState 0 at 0, so the current press ends without a click.
void ButtonScan_ClearClick(ButtonTiming* t) {
  t->edgeTime = Tvm_GetTicks();
  t->clickState = 0;
}

void ButtonScan_ResetAll(const ButtonScanner* s, ButtonScanState* state) {
  for (uint16_t i = 0; i < s->count; ++i) ButtonScan_Reset(&s->timing[i]);
  *state = {};
}

void ButtonScan_Run(const ButtonScanner* s, ButtonScanState* state) {
  uint32_t now = Tvm_GetTicks();
  // One read of every button per scan where the host offers it.
  uint32_t pressed = 0;
  const bool all = s->readAll != nullptr && s->readAll(&pressed) >= 0;
  for (uint16_t i = 0; i < s->count; ++i) {
    ButtonTiming& t = s->timing[i];
    const bool down = all ? ((pressed >> i) & 1u) != 0 : s->read(i) != 0;
    int32_t level = down ? -1 : 0;
    if (level != t.state) {
      state->lastChanged = i;
      // Only the button pressed last repeats. Of two pressed in one scan the higher index wins,
      // and its release does not hand the repeat back.
      if (level != 0) state->lastPressed = i;
      t.state = level;
      t.edgeTime = now;
      t.lastRepeat = now;
      t.repeatInterval = 0;
      if (level == 0) {
        t.clickState = t.clickState == 1 ? 2 : 0;
        s->post(BUTTON_EVENT_RELEASED, i, 0);
      } else {
        t.clickState = t.clickState == 2 ? 3 : 1;
        s->post(BUTTON_EVENT_PRESSED, i, 0);
      }
    }
    // Level changes are handled first, so a press in the scan where the click falls due makes a
    // double click instead. A release at tick 100 gives its click at 106.
    if (t.clickState == 2 && static_cast<int32_t>(now - t.edgeTime) > BUTTON_CLICK_TICKS) {
      s->post(BUTTON_EVENT_CLICK, i, 0);
      t.clickState = 0;
    }
  }

  uint16_t p = state->lastPressed;
  if (p >= s->count) return;
  ButtonTiming& t = s->timing[p];
  // The interval is 0 after a press, so the first repeat goes out in the same scan with value 0.
  // With a scan on each tick, more follow at 18, 33, 45, 54, 60 and 63, then every 3 ticks.
  if (t.state != 0 && t.clickState != 0 && Reached(now, t.lastRepeat + t.repeatInterval)) {
    s->post(BUTTON_EVENT_REPEAT, p, now - t.edgeTime);
    t.lastRepeat = now;
    if (t.repeatInterval == 0)
      t.repeatInterval = BUTTON_FIRST_REPEAT;
    else if (t.repeatInterval > BUTTON_REPEAT_STEP)
      t.repeatInterval = static_cast<uint8_t>(t.repeatInterval - BUTTON_REPEAT_STEP);
  }
  // Comes after the repeat, so the second press still gives one repeat; clearing clickState then
  // stops further ones.
  if (t.clickState == 3) {
    s->post(BUTTON_EVENT_DOUBLE_CLICK, p, 0);
    t.clickState = 0;
  }
}

void Buttons_TranslateKey(uint16_t code, uint16_t button, uint32_t value) {
  const uint16_t b = MaskOf(button);
  if (code == BUTTON_EVENT_PRESSED) {
    held |= b;
    used &= static_cast<uint16_t>(~b);
  }

  struct Rule {
    uint16_t event;
    uint16_t held;      // the exact set of buttons held
    uint32_t minValue;  // least event value
    uint16_t key;
    bool marksUsed;
  };
  static constexpr uint16_t B0 = 1u << 1, B1 = 1u << 2, B2 = 1u << 3, B3 = 1u << 4, B4 = 1u << 5,
                            B5 = 1u << 6, B6 = 1u << 7;
  static constexpr Rule kRules[] = {
      {BUTTON_EVENT_REPEAT, B2, 0, KEY_BUTTON2, false},
      {BUTTON_EVENT_REPEAT, B3, 0, KEY_BUTTON3, false},
      {BUTTON_EVENT_REPEAT, B0, 0, KEY_BUTTON0, false},
      {BUTTON_EVENT_REPEAT, B1, 0, KEY_BUTTON1, false},
      {BUTTON_EVENT_RELEASED, B4, 0, KEY_BUTTON4, true},
      {BUTTON_EVENT_RELEASED, B5, 0, KEY_BACK, true},
      {BUTTON_EVENT_REPEAT, B5, BUTTON_LONG_PRESS, KEY_BACK_LONG, true},
      {BUTTON_EVENT_RELEASED, B6, 0, KEY_BUTTON6, true},
      {BUTTON_EVENT_REPEAT, B6, BUTTON_LONG_PRESS, KEY_BUTTON6_LONG, true},
      {BUTTON_EVENT_REPEAT, B2 | B4, BUTTON_COMBINATION_HOLD, KEY_COMBINATION, true},
  };

  uint16_t key = 0;
  for (const Rule& r : kRules) {
    // The held set must match exactly: buttons 2 and 3 down together give no key.
    if (r.event != code || r.held != held || (used & r.held) != 0 || value < r.minValue) continue;
    key = r.key;
    // Holding button 5 alone reaches 250 with the repeat at tick 252; once marked used, its later
    // repeats and its release give no key.
    if (r.marksUsed) used |= r.held;
    break;
  }

  // After the rules, so that a release still sees its button held.
  if (code == BUTTON_EVENT_RELEASED) {
    held &= static_cast<uint16_t>(~b);
    // After a combination the other button stays used until it is released too.
    used &= static_cast<uint16_t>(~b);
  }
  if (key != 0) Tvm_App_Entries.Menu_PostEvent(key, button, value);
}

void Buttons_ResetKeys() {
  held = 0;
  used = 0;
}

// The upper limit keeps the scan inside timingTable. A button already down here is reported as
// pressed by the next scan, because the reset marks it released.
void Buttons_SetupScanner(int count) {
  if (count < 0) count = 0;
  if (count > BUTTONS_MAX) count = BUTTONS_MAX;
  scanner.count = static_cast<uint16_t>(count);
  ButtonScan_ResetAll(&scanner, &scanState);
  Buttons_ResetKeys();
  scannerReady = true;
}

void Buttons_PostEvent(uint16_t code, uint16_t button, uint32_t value) { Buttons_TranslateKey(code, button, value); }

int Buttons_Poll() {
  // An interrupt that comes before the buttons exist finds nothing to scan.
  if (scannerReady) ButtonScan_Run(&scanner, &scanState);
  return 0;
}

int Buttons_RestartHoldTime(uint16_t button) {
  if (button < scanner.count) ButtonScan_ClearClick(&scanner.timing[button]);
  return 0;
}

const ButtonScanner* Buttons_GetScanner() { return &scanner; }
