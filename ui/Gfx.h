#pragma once
// Drawing into the display's framebuffer: pixels, rectangles, frames, pictures
// in three encodings and text in the display fonts. The framebuffer and its
// geometry are the display binding's (pages of 8 rows: the byte of pixel
// (x, y) is x + (y / 8) * width, bit y % 8; a set bit is a dark pixel).
//
// Colour: one byte per call or per picture pixel. Low nibble 0 draws nothing;
// otherwise a high nibble of 8 or more clears the pixel and below 8 sets it.
// Every operation that changes pixels, except the single-pixel write, sets
// the display-dirty flag that the refresh side waits on.
#include <cstdint>

#include "Tvm_Bitmap.h"
#include "Tvm_KernelObjects.h"

inline constexpr uint8_t GFX_SET = 0x0F;
inline constexpr uint8_t GFX_CLEAR = 0xFF;

// Measuring flag: shorten the text with "..." so that it fits.
inline constexpr uint32_t GFX_TEXT_SHORTEN = 0x4000;

using Font_Fallback = const Bitmap* (*)(uint16_t codePoint);

// A font: glyphs by ascending code point, each glyph a picture of the full line
// height whose width is its advance. The "." width is what shortening counts
// for each of its three dots.
struct Font {
  uint32_t glyphCount;
  uint32_t lineHeight;
  uint32_t baseline;  // rows from the top of the line
  const uint32_t* codePoints;
  const Bitmap* const* glyphs;
  uint32_t dotWidth;
  Font_Fallback fallback;  // none in this system's fonts
};

// The flag every drawing sets; the LCD refresh and the display flush take it.
EventFlag* Gfx_GetDirtyFlag();

// UTF-8: decodes the character at *position and advances past it (never past
// the terminating 0). Sequences of four bytes are read as three: only the
// Basic Multilingual Plane is drawn.
uint16_t Gfx_DecodeUtf8(const uint8_t* text, uint32_t* position);
// Writes 1 to 3 bytes at *position and advances it; code point 0 writes nothing.
void Gfx_EncodeUtf8(uint8_t* buffer, int32_t* position, uint16_t codePoint);

void Gfx_MarkDirty();
void Gfx_SetPixel(uint32_t x, uint32_t y, uint8_t colour);
void Gfx_FillRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint8_t colour);
void Gfx_DrawFrame(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint8_t colour);
void Gfx_Clear();
// Bytes alternately 0x55 and 0xAA: a test pattern of the panel.
void Gfx_FillTestPattern();

void Gfx_DrawBitmap(uint32_t x, uint32_t y, const Bitmap* bitmap, uint32_t unused);
void Gfx_DrawBitmapRaw(uint32_t x, uint32_t y, const uint8_t* data, uint32_t width, uint32_t height);
void Gfx_DrawBitmapRle(uint32_t x, uint32_t y, const uint8_t* data, uint32_t width, uint32_t height);
void Gfx_DrawBitmapRleAligned(uint32_t x, uint32_t y, const uint8_t* data, uint32_t width, uint32_t height);

// The glyph of the code point, or none: a character without a glyph is skipped
// by drawing and measuring.
const Bitmap* Gfx_FindGlyph(const Font* font, uint16_t codePoint);

// Texts of 16-bit characters (NUL-terminated) and UTF-8 texts: each glyph with
// its top-left corner at (x, y), x advancing by its width; the total width.
uint32_t Gfx_DrawText16(const uint16_t* text, const Font* font, uint32_t x, uint32_t y);
uint32_t Gfx_DrawTextUtf8(const uint8_t* text, const Font* font, uint32_t x, uint32_t y);
// The host's view of the texts drawn: called with every 16-bit text before its
// glyphs are drawn (none by default; the controller never sets one).
using GfxTextObserver = void (*)(const uint16_t* text, uint32_t x, uint32_t y);
void Gfx_SetTextObserver(GfxTextObserver observer);

// The width of the text. With GFX_TEXT_SHORTEN and a text wider than maxWidth,
// the text is cut and ends in "..." and the shortened width is returned. The
// cut never writes past the text's own terminator, so it stays inside any
// buffer that holds the text.
uint32_t Gfx_TextWidth16(uint16_t* text, const Font* font, uint32_t maxWidth, uint32_t unused, uint32_t flags);
uint32_t Gfx_TextWidthUtf8(const uint8_t* text, const Font* font);
// Shortens a UTF-8 text wider than maxWidth the same way; the width.
uint32_t Gfx_FitTextUtf8(uint8_t* text, const Font* font, int32_t maxWidth);

// Copies at most size - 1 characters, stops at the NUL, always terminates; the length.
uint32_t Gfx_CopyText16(uint16_t* destination, const uint16_t* source, uint32_t size);
