/*
 * Copies the framebuffer to the LCD controller page by page and sends its set-up commands. Drawing
 * sets the dirty flag; Lcd_RefreshStep turns it into a count of pages to send and transmits one
 * per call. That step is driven either by Lcd_Task, which initialises the panel first, or by a
 * timer that runs all steps at once through Lcd_RefreshAll. The page position and the count are
 * file-level state shared by these paths. The page and column helpers do not select the controller
 * themselves, so their callers bracket them with Lcd_Select(1) and Lcd_Select(0).
 */
#include "Lcd.h"

#include "Gfx.h"
#include "Tvm_DeviceState.h"
#include "Tvm_Kernel.h"
#include "Tvm_KernelObjects.h"
#include "Tvm_Stage2.h"
#include "Tvm_Util.h"

namespace {

constexpr uint8_t kCmdColumnHigh = 0x10;
constexpr uint8_t kCmdRegulation = 0x20;
constexpr uint8_t kCmdContrast = 0x81;
constexpr uint8_t kCmdSegmentReversed = 0xA1;
constexpr uint8_t kCmdStartLine0 = 0x40;
constexpr uint8_t kCmdNormal = 0xA6;
constexpr uint8_t kCmdInverse = 0xA7;
constexpr uint8_t kCmdDisplayOn = 0xAF;

// Ratio 7, contrast 20, power on, segments reversed, start line 0, page 0, column 0.
constexpr uint8_t kStartSequence[] = {0x27, 0x81, 0x14, 0x2F, 0xA1, 0x40, 0xB0, 0x00, 0x10};

// The next page to send; it survives between refreshes, so a new one need not begin at page 0.
uint32_t currentPage = 0;
uint32_t pagesRemaining = 0;
Timer refreshTimer;

uint32_t PageCount() { return static_cast<uint32_t>(Display_GetHeight()) / 8; }
uint32_t Width() { return static_cast<uint32_t>(Display_GetWidth()); }

int RefreshTimerCallback(Timer*) { return Lcd_RefreshAll(); }

}  // namespace

// Subtracting 0x50 modulo 256 equals adding 0xB0: page 3 sends 0xB3.
void Lcd_SetPage(uint8_t page) { Lcd_WriteCommand(static_cast<uint8_t>((page - 0x50) & 0xFF)); }

// The column goes out as two nibbles, high first: 0x47 sends 0x14, then 0x07.
void Lcd_SetColumn(uint8_t column) {
  Lcd_WriteCommand(static_cast<uint8_t>(kCmdColumnHigh + (column >> 4)));
  Lcd_WriteCommand(static_cast<uint8_t>(column & 0x0F));
}

void Lcd_SetColumnOffset(uint8_t x) { Lcd_SetColumn(static_cast<uint8_t>(x + LCD_COLUMN_OFFSET)); }

void Lcd_SetAddress(uint8_t page, uint8_t column) {
  Lcd_SetPage(page);
  Lcd_SetColumn(column);
}

void Lcd_SetAddressOffset(uint8_t page, uint8_t x) {
  Lcd_SetPage(page);
  Lcd_SetColumnOffset(x);
}

void Lcd_ClearRam() {
  static const uint8_t zero = 0;
  Lcd_Select(1);
  for (uint32_t page = 0; page < PageCount(); ++page) {
    Lcd_SetAddress(static_cast<uint8_t>(page), 0);
    // Covers the offset columns too, which the refresh never writes. The address is set once per
    // page, so this relies on the controller advancing its column with each data byte.
    for (uint32_t i = 0; i < Width() + LCD_COLUMN_OFFSET; ++i) Lcd_WriteData(&zero, 1);
  }
  Lcd_Select(0);
}

void Lcd_WriteAll() {
  const uint8_t* frame = Display_GetGeometry()->frameBuffer;
  if (frame == nullptr) return;
  Lcd_Select(1);
  for (uint32_t page = 0; page < PageCount(); ++page) {
    Lcd_SetAddressOffset(static_cast<uint8_t>(page), 0);
    for (uint32_t x = 0; x < Width(); ++x) Lcd_WriteData(frame + page * Width() + x, 1);
  }
  Lcd_Select(0);
}

uint8_t Lcd_SetContrast(uint8_t n) {
  Lcd_Select(1);
  // The contrast command takes its value as a second byte, so both are sent under one selection.
  Lcd_WriteCommand(kCmdContrast);
  const uint8_t result = Lcd_WriteCommand(n);
  Lcd_Select(0);
  return result;
}

void Lcd_SetRegulation(int32_t n) {
  if (n < 0 || n >= 8) return;
  Lcd_Select(1);
  Lcd_WriteCommand(static_cast<uint8_t>(kCmdRegulation + n));
  Lcd_Select(0);
}

void Lcd_SetInverse(uint32_t on) {
  Lcd_Select(1);
  Lcd_WriteCommand(on ? kCmdInverse : kCmdNormal);
  Lcd_Select(0);
}

void Lcd_Init() {
  Lcd_InitHardware();
  Lcd_ResetHardware();
  Lcd_Select(1);
  for (uint8_t command : kStartSequence) Lcd_WriteCommand(command);
  Lcd_Select(0);
  // Memory is cleared before the display is switched on, so leftover contents do not appear.
  Lcd_ClearRam();
  Lcd_Select(1);
  Lcd_WriteCommand(kCmdDisplayOn);
  Lcd_Select(0);
  Gfx_Clear();
  currentPage = 0;
}

uint32_t Lcd_RefreshStep() {
  EventFlag* dirty = Gfx_GetDirtyFlag();
  const uint32_t pages = PageCount();
  if (Tvm_Event_IsSet(dirty)) {
    // Cleared before sending, so drawing during the transfer sets the flag again and the next step
    // restarts the count. With 8 pages and page 5 next, the order is 5, 6, 7, 0 to 4.
    Tvm_Event_Clear(dirty);
    pagesRemaining = pages;
  }
  const uint8_t* frame = Display_GetGeometry()->frameBuffer;
  if (pagesRemaining == 0 || frame == nullptr || pages == 0) return pagesRemaining = 0;
  // Guards against a page count that has become smaller since the last step.
  if (currentPage >= pages) currentPage = 0;
  Lcd_Select(1);
  Lcd_SetAddressOffset(static_cast<uint8_t>(currentPage), 0);
  Lcd_WriteData(frame + currentPage * Width(), static_cast<int>(Width()));
  Lcd_Select(0);
  currentPage = (currentPage + 1) % pages;
  if (--pagesRemaining == 0) {
    // Segment direction and start line are asserted again after every full refresh.
    Lcd_Select(1);
    Lcd_WriteCommand(kCmdSegmentReversed);
    Lcd_WriteCommand(kCmdStartLine0);
    Lcd_Select(0);
  }
  return pagesRemaining;
}

int Lcd_RefreshAll() {
  while (Lcd_RefreshStep() > 0) {
  }
  return 0;
}

int Lcd_AttachRefresh(TimerList* list) {
  // The timer object has static storage, so it outlives this call.
  Tvm_Timer_InitEventTriggered(list, &refreshTimer, RefreshTimerCallback, Gfx_GetDirtyFlag());
  Tvm_Timer_Add(list, &refreshTimer);
  return 0;
}

void Lcd_Task() {
  Lcd_Init();
  for (;;) {
    if (Lcd_RefreshStep() > 0)
      Tvm_Task_Sleep(0);
    else
      Tvm_Event_Wait(Gfx_GetDirtyFlag(), 0xFFFFFFFFu);
  }
}

void Lcd_Reset() {
  uint8_t* frame = Display_GetGeometry()->frameBuffer;
  if (frame != nullptr) Util_MemZero(frame, static_cast<uint32_t>(Display_GetGeometry()->size));
  Lcd_Init();
  // Lcd_Init marks the display dirty through Gfx_Clear; the controller's memory has just been
  // zeroed as well, so the request is dropped.
  Tvm_Event_Clear(Gfx_GetDirtyFlag());
}
