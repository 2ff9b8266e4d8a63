#pragma once
// Drawing what the menu engine holds into the framebuffer: list pages with a
// title row and rows by their state (text with a right-aligned value, check
// box, group switch, choice marks, gauge, busy animation, submenu chevron),
// the standard edit dialogs (number with a min/max bar, code entry, bit set,
// value list, large value, answer, range list) and two chart drawers. The
// screens call these on the draw event and choose the fonts.
#include <cstdint>

#include "Gfx.h"
#include "menu/Menu_Model.h"

inline constexpr uint32_t MENU_SCREEN_WIDTH = 128;
inline constexpr uint32_t MENU_SCREEN_HEIGHT = 64;
inline constexpr uint32_t MENU_ROW_HEIGHT = 16;

// Print modes of the value texts the dialogs and rows show.
inline constexpr uint32_t MENU_PRINT_NUMBER_UNIT = 12;
inline constexpr uint32_t MENU_PRINT_APPEND_NUMBER_UNIT = 13;

void Menu_ClearScreen(uint32_t underline);
void Menu_DrawLine(const MenuItemState* state, uint32_t x0, uint32_t y, uint32_t w, uint32_t rowHeight,
                   const Font* titleFont, const Font* itemFont);
void Menu_DrawList(const Font* titleFont, const Font* itemFont, uint32_t marker);
void Menu_DrawListTop(const Font* titleFont, const Font* itemFont, uint32_t marker);
void Menu_DrawNumberEdit(const Font* titleFont, uint32_t unused, const Font* valueFont, const Font* smallFont);
int32_t Menu_BarX(int32_t value);
void Menu_DrawCodeEdit(const Font* titleFont, const Font* valueFont, uint32_t cursor, uint32_t mask);
void Menu_DrawBitList(const Font* titleFont, const Font* itemFont, uint32_t, uint32_t, uint32_t marker);
void Menu_DrawValueList(const Font* titleFont, const Font* itemFont, uint32_t, uint32_t, uint32_t, int32_t variant);
void Menu_DrawScrollMarks(int32_t variant);
void Menu_DrawBigValue(const Font* titleFont, uint32_t unused, const Font* valueFont);
void Menu_DrawAnswer(const Font* titleFont, const Font* itemFont);
void Menu_DrawRangeList(const Font* titleFont, const Font* itemFont, uint32_t, uint32_t, uint32_t, uint32_t ascending);
void Menu_DrawRangeListDown(const Font* titleFont, const Font* itemFont, uint32_t, uint32_t, uint32_t);

// Charts.
using Chart_SetPixel = void (*)(uint32_t x, uint32_t y, uint8_t colour);
using Chart_DrawBitmap = void (*)(uint32_t x, uint32_t y, const Bitmap* bitmap, uint32_t unused);
using Chart_DrawText = uint32_t (*)(const uint16_t* text, const Font* font, uint32_t x, uint32_t y);
using Chart_ValueGetter = int32_t (*)(int32_t index);
using Chart_Print = void (*)(uint32_t append, int32_t value, uint32_t mode);

struct BarChartDesc {
  Chart_SetPixel setPixel;
  Chart_DrawBitmap drawBitmap;
  Chart_DrawText drawText;
  int32_t x, y, width, height;
  const Bitmap* arrowY;
  const Bitmap* arrowX;
  const Bitmap* zeroMark;
  const Font* font;
  Chart_ValueGetter value;
  int32_t count;
  int32_t barWidth;
  int32_t barGap;
  int32_t lowestValid;
  int32_t highestValid;
  Chart_Print print;
};

struct LineChartDesc {
  Chart_SetPixel setPixel;
  Chart_DrawBitmap drawBitmap;
  Chart_DrawText drawText;
  int32_t x, y, width, height;
  const Bitmap* arrowY;
  const Bitmap* arrowX;
  const Bitmap* zeroMark;
  const Font* font;
  Chart_ValueGetter value;
  int32_t count;
  int32_t lowestValid;
  int32_t highestValid;
  Chart_Print print;
};

void Gfx_DrawBarChart(const BarChartDesc* chart);
void Gfx_DrawLineChart(const LineChartDesc* chart);
// The print function the charts use for a plain number.
void Menu_PrintChartNumber(uint32_t append, int32_t value, uint32_t mode);
// The busy animation's position 0..7 (one counter for all busy rows).
uint32_t Menu_GetBusyCounter();
// 1 when the list shown has more rows than its page: its screen marks the rows
// above or below at the right of the title row, and the title keeps clear of them.
uint32_t Menu_ListShowsScrollMarks();
