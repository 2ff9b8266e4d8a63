#pragma once
// Driver of a page-addressed monochrome LCD controller fed from the
// framebuffer: start-up sequence, contrast, regulation ratio, normal or
// inverse display, clearing the controller's memory, and a refresh that sends
// one page (8 rows) per step whenever drawing has set the display-dirty flag.
// All bytes leave through the platform's LCD hooks. The visible column x is
// controller column x + 4.
#include <cstdint>

#include "Tvm_Timer.h"

inline constexpr uint8_t LCD_COLUMN_OFFSET = 4;

void Lcd_SetPage(uint8_t page);
void Lcd_SetColumn(uint8_t column);
void Lcd_SetColumnOffset(uint8_t x);
void Lcd_SetAddress(uint8_t page, uint8_t column);
void Lcd_SetAddressOffset(uint8_t page, uint8_t x);

// Zeroes the controller's memory: every page from column 0, width + 4 bytes.
void Lcd_ClearRam();
// Sends the whole framebuffer one data byte at a time.
void Lcd_WriteAll();

uint8_t Lcd_SetContrast(uint8_t n);
// Ratio 0..7; any other value sends nothing.
void Lcd_SetRegulation(int32_t n);
void Lcd_SetInverse(uint32_t on);

// Start-up: hardware hooks, the command sequence, cleared memory, display on,
// and an empty framebuffer marked dirty so the first refresh sends it.
void Lcd_Init();
// Sends the next page when a refresh is running; a new dirty flag restarts
// the refresh over all pages from the page that is next. The pages left.
uint32_t Lcd_RefreshStep();
// Runs steps until no page is left; 0.
int Lcd_RefreshAll();
// Puts the refresh on the timer list, triggered by the display-dirty flag; 0.
int Lcd_AttachRefresh(TimerList* list);
// A task body: initialise, then refresh page by page, yielding between pages
// and waiting on the dirty flag when all is sent. Never returns.
void Lcd_Task();
// Clears the framebuffer, starts the controller again and drops the dirty flag.
void Lcd_Reset();
