/*
 * Turns drawing requests into bits of the display's framebuffer. Rectangles, frames and pictures
 * go pixel by pixel through Plot, which does the clipping, while clearing and the test pattern
 * write whole bytes directly. Text is walked character by character: Gfx_FindGlyph picks a
 * picture, Gfx_DrawBitmap decodes it by its encoding, and the glyph's width moves the pen.
 * Measuring and shortening use the same lookup, so their widths agree with what drawing advances
 * by. The shared state is one dirty flag, through which the refresh learns that there is something
 * to send, and an optional text observer.
 */
#include "Gfx.h"

#include "Tvm_DeviceState.h"
#include "Tvm_Util.h"

namespace {

EventFlag dirty = 0;

constexpr uint16_t kDot = '.';
constexpr uint16_t kQuestionMark = '?';

// Writes one pixel by the colour rules; pixels right of the panel or past the
// end of the framebuffer are not drawn (a picture running over the right edge
// would otherwise reappear at the left of the next page).
inline void Plot(const DisplayGeometry* g, uint32_t x, uint32_t y, uint8_t colour) {
  if ((colour & 0x0F) == 0 || g->frameBuffer == nullptr) return;
  if (x >= static_cast<uint32_t>(g->width)) return;
  // Eight rows share a byte row, so on a panel 128 wide the pixel (5, 19) lies in byte 5 + 2 * 128
  // = 261, under bit 3 (mask 0x08). The 64-bit product keeps a huge y from wrapping back to a
  // valid index.
  const uint64_t index = x + static_cast<uint64_t>(y / 8) * static_cast<uint32_t>(g->width);
  if (index >= static_cast<uint64_t>(g->size)) return;
  const uint8_t bit = static_cast<uint8_t>(1u << (y % 8));
  if (colour & 0x80)
    g->frameBuffer[index] &= static_cast<uint8_t>(~bit);
  else
    g->frameBuffer[index] |= bit;
}

// Takes y in 64 bits so that a sum of origin and row cannot wrap to a small value. Besides
// clipping, it ends the row loops early when a picture runs off the bottom.
inline bool RowOnScreen(const DisplayGeometry* g, uint64_t y) { return y < static_cast<uint64_t>(g->height); }

uint32_t GlyphWidth(const Font* font, uint16_t codePoint) {
  const Bitmap* glyph = Gfx_FindGlyph(font, codePoint);
  return glyph != nullptr ? glyph->width : 0;
}

// Run-length pictures: the groups run on as one stream of width x height
// pixels; with `aligned` each group starts at an even offset of the data.
void DrawRle(uint32_t x, uint32_t y, const uint8_t* data, uint32_t width, uint32_t height, bool aligned) {
  const DisplayGeometry* g = Display_GetGeometry();
  // A zero width must stop here because the loop divides by it.
  if (data == nullptr || width == 0) return;
  const uint64_t total = static_cast<uint64_t>(width) * height;
  // The pixel count runs across groups, so a run may begin in one row and end in the next: with
  // width 10, pixel 23 lands in column 3 of row 2.
  uint64_t i = 0;
  uint32_t at = 0;
  auto pixel = [&](uint8_t colour) {
    // Pixels beyond width x height are counted but not drawn, so an overlong last group still ends
    // the loop.
    if (i < total) Plot(g, x + static_cast<uint32_t>(i % width), y + static_cast<uint32_t>(i / width), colour);
    ++i;
  };
  while (i < total && RowOnScreen(g, y + i / width)) {
    // A non-zero byte is a run length followed by one colour. Zero introduces a literal group: a
    // count, then one colour per pixel. The bytes 03 0F 00 02 0F FF give three set pixels, then
    // one set and one cleared.
    const uint8_t n = data[at++];
    if (n != 0) {
      const uint8_t colour = data[at++];
      for (uint32_t k = 0; k < n; ++k) pixel(colour);
    } else {
      const uint8_t count = data[at++];
      for (uint32_t k = 0; k < count; ++k) pixel(data[at++]);
    }
    // Runs take two bytes and keep the offset even; a literal group with an odd count, such as 00
    // 03 and three colours, takes five and is followed by a padding byte to skip.
    if (aligned && (at & 1u)) ++at;
  }
  Gfx_MarkDirty();
}

}  // namespace

EventFlag* Gfx_GetDirtyFlag() { return &dirty; }

uint16_t Gfx_DecodeUtf8(const uint8_t* text, uint32_t* position) {
  // Stays on the terminator instead of stepping over it, so a sequence cut short by the end of the
  // text makes the next decode return 0.
  auto next = [&]() -> uint8_t {
    const uint8_t b = text[*position];
    if (b != 0) ++*position;
    return b;
  };
  const uint8_t b = next();
  if (b < 0xC0) return static_cast<uint16_t>(b & 0x7F);
  if (b < 0xE0) {
    const uint8_t c = next();
    // The masks strip the marker bits: C3 A9 gives 0xC0 | 0x29 = 0xE9.
    return static_cast<uint16_t>(((b << 6) & 0x7C0) | (c & 0x3F));
  }
  const uint8_t c = next();
  const uint8_t d = next();
  // Narrowing to 16 bits drops the lead byte's marker: E2 82 AC gives 0x2000 | 0x80 | 0x2C =
  // 0x20AC.
  return static_cast<uint16_t>((static_cast<uint32_t>(b) << 12) | ((c << 6) & 0xFC0) | (d & 0x3F));
}

// Writes no terminator; the caller adds it and provides room for up to three bytes per character.
void Gfx_EncodeUtf8(uint8_t* buffer, int32_t* position, uint16_t codePoint) {
  if (codePoint == 0) return;
  if (codePoint <= 0x7F) {
    buffer[(*position)++] = static_cast<uint8_t>(codePoint);
  } else if (codePoint <= 0x7FF) {
    buffer[(*position)++] = static_cast<uint8_t>(0xC0 | (codePoint >> 6));
    buffer[(*position)++] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
  } else {
    buffer[(*position)++] = static_cast<uint8_t>(0xE0 | (codePoint >> 12));
    buffer[(*position)++] = static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F));
    buffer[(*position)++] = static_cast<uint8_t>(0x80 | (codePoint & 0x3F));
  }
}

void Gfx_MarkDirty() { Tvm_Event_Set(&dirty); }

void Gfx_SetPixel(uint32_t x, uint32_t y, uint8_t colour) { Plot(Display_GetGeometry(), x, y, colour); }

void Gfx_FillRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint8_t colour) {
  const DisplayGeometry* g = Display_GetGeometry();
  // The ends are computed in 64 bits, so a rectangle reaching past the largest 32-bit coordinate
  // is clipped rather than wrapped to an empty range.
  for (uint64_t row = y; row < static_cast<uint64_t>(y) + height && RowOnScreen(g, row); ++row)
    for (uint64_t col = x; col < static_cast<uint64_t>(x) + width; ++col)
      Plot(g, static_cast<uint32_t>(col), static_cast<uint32_t>(row), colour);
  Gfx_MarkDirty();
}

void Gfx_DrawFrame(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint8_t colour) {
  const DisplayGeometry* g = Display_GetGeometry();
  // The far edges are origin + size - 1, which would fall before the origin for a zero size.
  if (width != 0 && height != 0) {
    const uint64_t right = static_cast<uint64_t>(x) + width - 1;
    const uint64_t bottom = static_cast<uint64_t>(y) + height - 1;
    for (uint64_t row = y; row <= bottom && RowOnScreen(g, row); ++row) {
      Plot(g, x, static_cast<uint32_t>(row), colour);
      // An edge beyond 32 bits is left out, since narrowing it would draw the line at an unrelated
      // column. Corners are plotted twice, which is harmless because setting or clearing a bit
      // again changes nothing.
      if (right <= UINT32_MAX) Plot(g, static_cast<uint32_t>(right), static_cast<uint32_t>(row), colour);
    }
    for (uint64_t col = x; col <= right && col < static_cast<uint64_t>(g->width); ++col) {
      Plot(g, static_cast<uint32_t>(col), y, colour);
      if (bottom <= UINT32_MAX) Plot(g, static_cast<uint32_t>(col), static_cast<uint32_t>(bottom), colour);
    }
  }
  Gfx_MarkDirty();
}

void Gfx_Clear() {
  const DisplayGeometry* g = Display_GetGeometry();
  if (g->frameBuffer != nullptr) Util_MemZero(g->frameBuffer, static_cast<uint32_t>(g->size));
  Gfx_MarkDirty();
}

void Gfx_FillTestPattern() {
  const DisplayGeometry* g = Display_GetGeometry();
  for (int i = 0; g->frameBuffer != nullptr && i < g->size; ++i) g->frameBuffer[i] = (i & 1) ? 0xAA : 0x55;
  Gfx_MarkDirty();
}

// An unknown encoding draws nothing and leaves the dirty flag alone.
void Gfx_DrawBitmap(uint32_t x, uint32_t y, const Bitmap* bitmap, uint32_t) {
  if (bitmap == nullptr) return;
  switch (bitmap->encoding) {
    case 0:
      Gfx_DrawBitmapRaw(x, y, bitmap->data, bitmap->width, bitmap->height);
      break;
    case 1:
      Gfx_DrawBitmapRle(x, y, bitmap->data, bitmap->width, bitmap->height);
      break;
    case 2:
      Gfx_DrawBitmapRleAligned(x, y, bitmap->data, bitmap->width, bitmap->height);
      break;
    default:
      break;
  }
}

void Gfx_DrawBitmapRaw(uint32_t x, uint32_t y, const uint8_t* data, uint32_t width, uint32_t height) {
  const DisplayGeometry* g = Display_GetGeometry();
  if (data == nullptr) return;
  for (uint32_t row = 0; row < height && RowOnScreen(g, static_cast<uint64_t>(y) + row); ++row)
    for (uint32_t col = 0; col < width; ++col)
      Plot(g, x + col, y + row, data[static_cast<uint64_t>(row) * width + col]);
  Gfx_MarkDirty();
}

void Gfx_DrawBitmapRle(uint32_t x, uint32_t y, const uint8_t* data, uint32_t width, uint32_t height) {
  DrawRle(x, y, data, width, height, false);
}

void Gfx_DrawBitmapRleAligned(uint32_t x, uint32_t y, const uint8_t* data, uint32_t width, uint32_t height) {
  DrawRle(x, y, data, width, height, true);
}

const Bitmap* Gfx_FindGlyph(const Font* font, uint16_t codePoint) {
  if (font == nullptr) return nullptr;
  // The binary search depends on the code points being in ascending order, with glyphs at matching
  // indexes.
  const int index = Util_BinarySearchU32(font->codePoints, font->glyphCount, codePoint);
  if (index >= 0) return font->glyphs[index];
  // The question mark is a substitute only for fonts that have a fallback which finds nothing;
  // without a fallback the character simply has no glyph.
  if (font->fallback == nullptr) return nullptr;
  if (const Bitmap* glyph = font->fallback(codePoint)) return glyph;
  const int question = Util_BinarySearchU32(font->codePoints, font->glyphCount, kQuestionMark);
  return question >= 0 ? font->glyphs[question] : nullptr;
}

namespace {
GfxTextObserver textObserver = nullptr;
}  // namespace

void Gfx_SetTextObserver(GfxTextObserver observer) { textObserver = observer; }

uint32_t Gfx_DrawText16(const uint16_t* text, const Font* font, uint32_t x, uint32_t y) {
  // The observer gets the text even if the font has no glyph for it.
  if (textObserver != nullptr && text != nullptr) textObserver(text, x, y);
  uint32_t total = 0;
  for (uint32_t i = 0; text != nullptr && text[i] != 0; ++i) {
    const Bitmap* glyph = Gfx_FindGlyph(font, text[i]);
    if (glyph == nullptr) continue;
    Gfx_DrawBitmap(x + total, y, glyph, 0);
    total += glyph->width;
  }
  return total;
}

// Unlike the 16-bit version, this does not report to the text observer.
uint32_t Gfx_DrawTextUtf8(const uint8_t* text, const Font* font, uint32_t x, uint32_t y) {
  uint32_t total = 0;
  uint32_t position = 0;
  if (text == nullptr) return 0;
  while (const uint16_t codePoint = Gfx_DecodeUtf8(text, &position)) {
    const Bitmap* glyph = Gfx_FindGlyph(font, codePoint);
    if (glyph == nullptr) continue;
    Gfx_DrawBitmap(x + total, y, glyph, 0);
    total += glyph->width;
  }
  return total;
}

// Shortening rewrites the caller's text in place, so the buffer must be writable when the flag is
// given.
uint32_t Gfx_TextWidth16(uint16_t* text, const Font* font, uint32_t maxWidth, uint32_t, uint32_t flags) {
  if (text == nullptr || font == nullptr) return 0;
  uint32_t width = 0;
  uint32_t length = 0;
  for (; text[length] != 0; ++length) width += GlyphWidth(font, text[length]);
  if (width <= maxWidth || (flags & GFX_TEXT_SHORTEN) == 0) return width;

  const uint32_t dots = 3 * font->dotWidth;
  uint32_t kept = 0;
  uint32_t cut = 0;
  for (; cut < length; ++cut) {
    const uint32_t w = GlyphWidth(font, text[cut]);
    // Keeps a character only if the three dots still fit after it. With five glyphs of width 6,
    // dots of width 2 and maxWidth 20, two are kept (12 + 6 = 18), since a third would need 24.
    if (kept + w + dots > maxWidth) break;
    kept += w;
  }
  // The dots and the terminator take four units from the cut on: step back
  // until they lie within the text itself.
  while (cut > 0 && cut + 3 > length) {
    --cut;
    kept -= GlyphWidth(font, text[cut]);
  }
  // A text of one or two characters has room for only that many dots; the returned width counts
  // the dots actually written.
  const uint32_t count = length - cut < 3 ? length - cut : 3;
  for (uint32_t i = 0; i < count; ++i) text[cut + i] = kDot;
  text[cut + count] = 0;
  return kept + count * font->dotWidth;
}

uint32_t Gfx_TextWidthUtf8(const uint8_t* text, const Font* font) {
  uint32_t width = 0;
  uint32_t position = 0;
  if (text == nullptr || font == nullptr) return 0;
  while (const uint16_t codePoint = Gfx_DecodeUtf8(text, &position)) width += GlyphWidth(font, codePoint);
  return width;
}

uint32_t Gfx_FitTextUtf8(uint8_t* text, const Font* font, int32_t maxWidth) {
  if (text == nullptr || font == nullptr) return 0;
  const uint32_t width = Gfx_TextWidthUtf8(text, font);
  // Compared in 64 bits because maxWidth is signed: a negative limit counts as too narrow instead
  // of becoming a huge unsigned value.
  if (static_cast<int64_t>(width) <= maxWidth) return width;

  const int64_t dots = 3 * static_cast<int64_t>(font->dotWidth);
  uint32_t length = 0;
  while (text[length] != 0) ++length;
  // The byte position of the first character that no longer fits with the dots.
  uint32_t position = 0;
  uint32_t start = 0;
  uint32_t kept = 0;
  for (;;) {
    start = position;
    const uint16_t codePoint = Gfx_DecodeUtf8(text, &position);
    if (codePoint == 0) break;
    const uint32_t w = GlyphWidth(font, codePoint);
    if (static_cast<int64_t>(kept) + w + dots > maxWidth) break;
    kept += w;
  }
  // The last character boundary at or before it from which three dots and the
  // terminator still lie within the text's own bytes.
  uint32_t cut = start;
  // UTF-8 character starts are found by decoding forward, so the walk restarts at 0 rather than
  // stepping back. For two 2-byte characters with start at 2, 2 + 3 exceeds the length 4, so the
  // cut becomes 0 and the dots fill bytes 0 to 2.
  if (cut + 3 > length) {
    cut = 0;
    kept = 0;
    uint32_t at = 0;
    uint32_t sum = 0;
    while (at <= start && at + 3 <= length) {
      cut = at;
      kept = sum;
      const uint16_t codePoint = Gfx_DecodeUtf8(text, &at);
      if (codePoint == 0) break;
      sum += GlyphWidth(font, codePoint);
    }
  }
  const uint32_t count = length - cut < 3 ? length - cut : 3;
  for (uint32_t i = 0; i < count; ++i) text[cut + i] = '.';
  text[cut + count] = 0;
  return kept + count * font->dotWidth;
}

uint32_t Gfx_CopyText16(uint16_t* destination, const uint16_t* source, uint32_t size) {
  if (destination == nullptr || size == 0) return 0;
  uint32_t n = 0;
  // One unit stays reserved for the terminator: size 4 copies at most three characters. A null
  // source yields an empty text.
  while (source != nullptr && n + 1 < size && source[n] != 0) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
  return n;
}
