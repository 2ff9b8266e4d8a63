#pragma once
// The front buttons: a scan on every 20 ms interrupt turns levels and hold
// times into button events, and a key translator turns those into the menu's
// key events. Times are host ticks of 20 ms (Tvm_GetTicks).
#include <cstdint>

// Button events of the scanner.
enum : uint16_t {
  BUTTON_EVENT_PRESSED = 0x4001,
  BUTTON_EVENT_RELEASED = 0x4002,
  BUTTON_EVENT_REPEAT = 0x4003,        // value: ticks held since the press
  BUTTON_EVENT_CLICK = 0x4004,         // released and not pressed again within 5 ticks
  BUTTON_EVENT_DOUBLE_CLICK = 0x4005,  // pressed again before the click was reported
};

// Menu key events the translator posts.
enum : uint16_t {
  KEY_BUTTON2 = 0x1100,
  KEY_BUTTON3 = 0x1101,
  KEY_BUTTON0 = 0x1102,
  KEY_BUTTON1 = 0x1103,
  KEY_BUTTON4 = 0x1104,
  KEY_BACK = 0x1105,
  KEY_BUTTON6 = 0x1111,
  KEY_BUTTON6_LONG = 0x1112,
  KEY_BACK_LONG = 0x1113,
  KEY_COMBINATION = 0x1116,
};

inline constexpr uint8_t BUTTON_CLICK_TICKS = 5;
inline constexpr uint8_t BUTTON_FIRST_REPEAT = 18;
inline constexpr uint8_t BUTTON_REPEAT_STEP = 3;
inline constexpr uint32_t BUTTON_LONG_PRESS = 250;
inline constexpr uint32_t BUTTON_COMBINATION_HOLD = 50;

// Press timing of one button.
struct ButtonTiming {
  int32_t state;           // 0 released, -1 pressed
  uint32_t edgeTime;       // tick of the last level change
  uint32_t lastRepeat;     // tick of the last repeat event
  uint8_t clickState;      // 0 idle, 1 pressed once, 2 released once, 3 pressed again
  uint8_t repeatInterval;  // ticks until the next repeat; 0 before the first
};

struct ButtonScanner {
  int (*read)(uint16_t button);                                   // non-zero = pressed
  void (*post)(uint16_t code, uint16_t button, uint32_t value);   // one button event
  uint16_t count;
  ButtonTiming* timing;  // count entries
  // Optional: all buttons in one read (bit i for button i); a negative result
  // or none given reads them one by one through read.
  int (*readAll)(uint32_t* pressed);
};

struct ButtonScanState {
  uint16_t lastChanged;
  uint16_t lastPressed;
};

// One scan pass over every button.
void ButtonScan_Run(const ButtonScanner* scanner, ButtonScanState* state);
// Every button released with edge and repeat times now; scan state 0.
void ButtonScan_ResetAll(const ButtonScanner* scanner, ButtonScanState* state);
void ButtonScan_RestartRepeat(ButtonTiming* timing);
void ButtonScan_ClearClick(ButtonTiming* timing);
void ButtonScan_Reset(ButtonTiming* timing);

// The key translator: installed as the buttons' event function; posts the
// menu key events with Menu_PostEvent (param = button index, value = the event's).
void Buttons_TranslateKey(uint16_t code, uint16_t button, uint32_t value);
// Forgets which buttons are held and used.
void Buttons_ResetKeys();

// The buttons device's scanner, set up by Buttons_Create whether or not the
// host has a Buttons class (count cut to 0..BUTTONS_MAX).
inline constexpr int BUTTONS_MAX = 16;
void Buttons_SetupScanner(int count);
// Hands one scanner event to the key translator unchanged.
void Buttons_PostEvent(uint16_t code, uint16_t button, uint32_t value);
// The scan of the 20 ms interrupt; does nothing before Buttons_Create.
int Buttons_Poll();
// Clears the button's click state and restarts its edge time: a held button
// gives no further repeats until it is pressed again.
int Buttons_RestartHoldTime(uint16_t button);
const ButtonScanner* Buttons_GetScanner();
