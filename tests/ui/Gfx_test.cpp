#include "Gfx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GfxTestScreen.h"
#include "Tvm_Stage2.h"
#include "Ui_Resources.h"

using gfxtest::Dirty;
using gfxtest::Lit;
using gfxtest::Region;

namespace {

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override { gfxtest::NewScreen(); }
};

TEST_F(Graphics, PixelColourRules) {
  struct Case {
    uint8_t colour;
    bool onDark, onLight;  // the pixel after drawing on a cleared and on a set pixel
  };
  const Case cases[] = {
      {0x0F, true, true},  {0xFF, false, false}, {0x00, false, true}, {0xF0, false, true},
      {0x8F, false, false}, {0x7F, true, true},   {0x01, true, true},  {0x80, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.colour));
    gfxtest::NewScreen();
    Gfx_SetPixel(3, 3, 0x0F);
    Gfx_SetPixel(4, 3, c.colour);
    Gfx_SetPixel(3, 3, c.colour);
    EXPECT_EQ(Lit(4, 3), c.onDark);
    EXPECT_EQ(Lit(3, 3), c.onLight);
    EXPECT_FALSE(Dirty()) << "the single-pixel write leaves the dirty flag alone";
  }
}

TEST_F(Graphics, PixelsLieInPagesOfEightRows) {
  const DisplayGeometry* g = Display_GetGeometry();
  struct Case {
    uint32_t x, y;
    int byte;
    uint8_t bit;
  };
  const Case cases[] = {{0, 0, 0, 0x01}, {127, 63, 1023, 0x80}, {5, 9, 133, 0x02}, {127, 7, 127, 0x80}, {0, 8, 128, 0x01}};
  for (const Case& c : cases) {
    gfxtest::NewScreen();
    Gfx_SetPixel(c.x, c.y, GFX_SET);
    EXPECT_EQ(g->frameBuffer[c.byte], c.bit) << c.x << "," << c.y;
    EXPECT_EQ(gfxtest::LitCount(), 1);
  }
  // Nothing is drawn right of the panel or below it.
  gfxtest::NewScreen();
  Gfx_SetPixel(128, 0, GFX_SET);
  Gfx_SetPixel(0, 64, GFX_SET);
  Gfx_SetPixel(4000000000u, 4000000000u, GFX_SET);
  EXPECT_EQ(gfxtest::LitCount(), 0);
}

TEST_F(Graphics, RectanglesAndFramesStopAtTheBottomRow) {
  Gfx_FillRect(120, 60, 8, 10, GFX_SET);
  EXPECT_TRUE(Dirty());
  EXPECT_EQ(gfxtest::LitCount(), 8 * 4);
  EXPECT_TRUE(Lit(127, 63));

  gfxtest::NewScreen();
  Gfx_DrawFrame(2, 1, 5, 4, GFX_SET);
  EXPECT_TRUE(Dirty());
  EXPECT_EQ(Region(1, 0, 7, 6), ".......|.#####.|.#...#.|.#...#.|.#####.|.......");
  // A clearing frame over a filled block leaves its inside.
  Gfx_FillRect(20, 20, 6, 6, GFX_SET);
  Gfx_DrawFrame(20, 20, 6, 6, GFX_CLEAR);
  EXPECT_EQ(Region(20, 20, 6, 6), "......|.####.|.####.|.####.|.####.|......");
  // Edges below the screen and past the right edge are left out.
  gfxtest::NewScreen();
  Gfx_DrawFrame(124, 62, 10, 10, GFX_SET);
  EXPECT_EQ(Region(122, 61, 6, 3), "......|..####|..#...");
  Gfx_DrawFrame(0, 0, 0, 5, GFX_SET);
  EXPECT_EQ(gfxtest::LitCount(), 5);
}

TEST_F(Graphics, ClearAndTestPattern) {
  Gfx_FillTestPattern();
  EXPECT_TRUE(Dirty());
  const uint8_t* fb = Display_GetGeometry()->frameBuffer;
  EXPECT_EQ(fb[0], 0x55);
  EXPECT_EQ(fb[1], 0xAA);
  EXPECT_EQ(fb[1022], 0x55);
  EXPECT_EQ(fb[1023], 0xAA);
  Tvm_Event_Clear(Gfx_GetDirtyFlag());
  Gfx_Clear();
  EXPECT_TRUE(Dirty());
  EXPECT_EQ(gfxtest::LitCount(), 0);
}

TEST_F(Graphics, BitmapEncodings) {
  // One row of five pixels on a set background: three set, one cleared, one set.
  Gfx_FillRect(0, 0, 16, 3, GFX_SET);
  const uint8_t rle[] = {0x03, 0x0F, 0x00, 0x02, 0xFF, 0x0F};
  const Bitmap row = {5, 1, 1, rle};
  Gfx_DrawBitmap(2, 1, &row, 0);
  EXPECT_EQ(Region(0, 1, 8, 1), "#####.##");

  gfxtest::NewScreen();
  // Raw: transparent pixels keep what is there.
  Gfx_FillRect(0, 0, 3, 2, GFX_SET);
  const uint8_t raw[] = {0x0F, 0x00, 0xFF, 0x00, 0x0F, 0x00};
  const Bitmap rawPicture = {3, 2, 0, raw};
  Gfx_DrawBitmap(0, 0, &rawPicture, 0);
  EXPECT_EQ(Region(0, 0, 3, 2), "##.|###");

  gfxtest::NewScreen();
  // Aligned run-length: each group starts at an even offset, and runs go on
  // from row to row (2 x 3 picture: set, set | cleared, set | set, set).
  const uint8_t aligned[] = {0x02, 0x0F, 0x00, 0x02, 0xFF, 0x0F, 0x02, 0x0F};
  const Bitmap alignedPicture = {2, 3, 2, aligned};
  Gfx_FillRect(10, 10, 2, 3, GFX_SET);
  Gfx_FillRect(10, 11, 1, 1, GFX_CLEAR);
  Gfx_FillRect(11, 11, 1, 1, GFX_CLEAR);
  Gfx_DrawBitmap(10, 10, &alignedPicture, 0);
  EXPECT_EQ(Region(10, 10, 2, 3), "##|.#|##");

  gfxtest::NewScreen();
  const Bitmap unknown = {3, 2, 3, raw};
  Gfx_DrawBitmap(0, 0, &unknown, 0);
  EXPECT_EQ(gfxtest::LitCount(), 0);
  EXPECT_FALSE(Dirty());
}

TEST_F(Graphics, PicturesStopAtTheBottomRow) {
  // The boot picture drawn 60 rows down: only its first four rows reach the
  // panel, and the same rows as drawn at the top.
  Gfx_DrawBitmap(0, 0, &Busy_PictureA, 0);
  std::string top = Region(0, 0, 128, 4);
  gfxtest::NewScreen();
  Gfx_DrawBitmap(0, 60, &Busy_PictureA, 0);
  EXPECT_EQ(Region(0, 60, 128, 4), top);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_FALSE(Lit(x, y));
}

TEST_F(Graphics, NothingIsWrittenWithoutAPanel) {
  // A framebuffer of no size (no display geometry): every operation leaves
  // the memory behind it alone.
  Gfx_FillTestPattern();
  std::vector<uint8_t> before(Display_GetGeometry()->frameBuffer, Display_GetGeometry()->frameBuffer + 1024);
  Display_SelectFrameBuffer(2, 0, 0);
  Gfx_SetPixel(0, 0, GFX_CLEAR);
  Gfx_FillRect(0, 0, 128, 64, GFX_CLEAR);
  Gfx_DrawFrame(0, 0, 128, 64, GFX_CLEAR);
  Gfx_DrawBitmap(0, 0, &Busy_PictureB, 0);
  Gfx_DrawTextUtf8(reinterpret_cast<const uint8_t*>("Test"), &Font_Large, 0, 0);
  Gfx_Clear();
  Display_SelectFrameBuffer(2, 128, 64);
  EXPECT_EQ(std::vector<uint8_t>(Display_GetGeometry()->frameBuffer, Display_GetGeometry()->frameBuffer + 1024), before);
}

TEST_F(Graphics, BootPictureOfTheBootStageDrawsAsRunLength) {
  const Bitmap* boot = Bios_GetBootImage();
  ASSERT_EQ(boot->encoding, 1u);
  Gfx_DrawBitmap(0, 0, boot, 0);
  // The sun's ray at the top, the maker's name, nothing in the free lower rows.
  EXPECT_TRUE(Lit(17, 1));
  EXPECT_TRUE(Lit(40, 6));
  EXPECT_FALSE(Lit(0, 0));
  for (int y = 50; y < 64; ++y)
    for (int x = 0; x < 128; ++x) ASSERT_FALSE(Lit(x, y)) << x << "," << y;
}

TEST(Utf8, DecodesTheBasicPlane) {
  struct Case {
    const char* text;
    std::vector<uint16_t> codePoints;
    std::vector<uint32_t> positions;  // after each call
  };
  const Case cases[] = {
      {"A\xC3\xA9", {0x41, 0xE9, 0}, {1, 3, 3}},
      {"\xE2\x9C\x93!", {0x2713, 0x21, 0}, {3, 4, 4}},
      {"\xCE\x94", {0x394, 0}, {2, 2}},
      // Cut short: the decoder stops at the terminator and stays there.
      {"\xC3", {0xC0, 0, 0}, {1, 1, 1}},
      {"\xE2\x9C", {static_cast<uint16_t>(0x2000 | (0x1C << 6)), 0}, {2, 2}},
      // Four-byte sequences are read as three bytes, the fourth on its own.
      {"\xF0\x9F\x98\x80", {static_cast<uint16_t>((0xF0u << 12) | (0x1F << 6) | 0x18), 0x00, 0}, {3, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uint32_t position = 0;
    for (size_t i = 0; i < c.codePoints.size(); ++i) {
      EXPECT_EQ(Gfx_DecodeUtf8(reinterpret_cast<const uint8_t*>(c.text), &position), c.codePoints[i]) << i;
      EXPECT_EQ(position, c.positions[i]) << i;
    }
  }
}

TEST(Utf8, EncodesOneToThreeBytes) {
  struct Case {
    uint16_t codePoint;
    std::string bytes;
  };
  const Case cases[] = {{0, ""}, {0x41, "A"}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0xE9, "\xC3\xA9"},
                        {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0x276F, "\xE2\x9D\xAF"}, {0xFFFF, "\xEF\xBF\xBF"}};
  for (const Case& c : cases) {
    uint8_t buffer[8] = {};
    int32_t position = 1;
    Gfx_EncodeUtf8(buffer, &position, c.codePoint);
    EXPECT_EQ(position, 1 + static_cast<int32_t>(c.bytes.size())) << c.codePoint;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 1)), c.bytes) << c.codePoint;
    // What is written reads back as the same character.
    if (c.codePoint != 0) {
      uint32_t at = 1;
      EXPECT_EQ(Gfx_DecodeUtf8(buffer, &at), c.codePoint);
    }
  }
}

const Bitmap kFallbackGlyph = {2, 3, 0, nullptr};
const Bitmap* FallbackFor(uint16_t codePoint) { return codePoint == 0x20AC ? &kFallbackGlyph : nullptr; }

TEST(Glyphs, LookupAndFallback) {
  for (const Font* font : {&Font_Small, &Font_Normal, &Font_Large}) {
    EXPECT_NE(Gfx_FindGlyph(font, 'A'), nullptr);
    EXPECT_EQ(Gfx_FindGlyph(font, 0x20AC), nullptr);
  }
  // A font with a fallback: its glyph, else the question mark, else none.
  Font withFallback = Font_Small;
  withFallback.fallback = FallbackFor;
  EXPECT_EQ(Gfx_FindGlyph(&withFallback, 0x20AC), &kFallbackGlyph);
  EXPECT_EQ(Gfx_FindGlyph(&withFallback, 0x20AD), Gfx_FindGlyph(&Font_Small, '?'));
  const uint32_t codes[] = {'A'};
  const Bitmap* glyphs[] = {Gfx_FindGlyph(&Font_Small, 'A')};
  const Font noQuestionMark = {1, 14, 11, codes, glyphs, 4, FallbackFor};
  EXPECT_EQ(Gfx_FindGlyph(&noQuestionMark, 0x20AD), nullptr);
}

std::u16string U16(const char16_t* s) { return std::u16string(s); }

uint32_t WidthOf(const Font* font, const char16_t* text) {
  uint32_t w = 0;
  for (const char16_t* p = text; *p; ++p) {
    const Bitmap* g = Gfx_FindGlyph(font, static_cast<uint16_t>(*p));
    w += g != nullptr ? g->width : 0;
  }
  return w;
}

TEST_F(Graphics, TextWithAWideAndAZeroWidthCharacter) {
  // "AΔ€B": Δ is one of the widest glyphs, € has none and takes no room.
  const uint8_t utf8[] = "A\xCE\x94\xE2\x82\xAC" "B";
  const char16_t* same = u"A\u0394B";
  for (const Font* font : {&Font_Small, &Font_Normal, &Font_Large}) {
    gfxtest::NewScreen();
    const uint32_t expected = WidthOf(font, same);
    EXPECT_EQ(expected, Gfx_FindGlyph(font, 'A')->width + Gfx_FindGlyph(font, 0x394)->width + Gfx_FindGlyph(font, 'B')->width);
    EXPECT_EQ(Gfx_TextWidthUtf8(utf8, font), expected);
    EXPECT_EQ(Gfx_DrawTextUtf8(utf8, font, 3, 2), expected);
    const std::string drawn = Region(0, 0, 128, 24);
    EXPECT_TRUE(Dirty());
    gfxtest::NewScreen();
    std::u16string text16 = U16(u"A\u0394\u20ACB");
    EXPECT_EQ(Gfx_DrawText16(reinterpret_cast<const uint16_t*>(text16.c_str()), font, 3, 2), expected);
    EXPECT_EQ(Region(0, 0, 128, 24), drawn);
    // The glyph's pixels sit at its top-left corner: the "A" of the small
    // font has its apex on the row after the capital accents' rows.
  }
  gfxtest::NewScreen();
  Gfx_DrawTextUtf8(reinterpret_cast<const uint8_t*>("A"), &Font_Small, 0, 0);
  EXPECT_EQ(Region(0, 4, 6, 7), ".###..|#...#.|#...#.|#####.|#...#.|#...#.|#...#.");
}

struct ShortenCase {
  const Font* font;
  const char16_t* text;
  uint32_t maxWidth;
};

TEST(Shortening, CutsWithThreeDotsWithinTheLimit) {
  const ShortenCase cases[] = {
      {&Font_Small, u"Solarkreis Vorlauf", 60},
      {&Font_Normal, u"Heizkreis 1 Übertemperatur", 100},
      {&Font_Large, u"123456789", 50},
      {&Font_Small, u"WWWWWWWWWW", 30},
      {&Font_Small, u"Mischer", 12},  // room for the dots only
  };
  for (const ShortenCase& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    std::u16string text = c.text;
    text.reserve(64);
    const uint32_t full = WidthOf(c.font, c.text);
    ASSERT_GT(full, c.maxWidth);
    // Without the flag nothing changes and the full width comes back.
    EXPECT_EQ(Gfx_TextWidth16(reinterpret_cast<uint16_t*>(text.data()), c.font, c.maxWidth, 0, 0), full);
    EXPECT_EQ(text, c.text);
    const uint32_t w = Gfx_TextWidth16(reinterpret_cast<uint16_t*>(text.data()), c.font, c.maxWidth, 0, GFX_TEXT_SHORTEN);
    const std::u16string shortened(text.c_str());
    ASSERT_GE(shortened.size(), 3u);
    EXPECT_EQ(shortened.substr(shortened.size() - 3), u"...");
    EXPECT_EQ(std::u16string(c.text).rfind(shortened.substr(0, shortened.size() - 3), 0), 0u);
    EXPECT_EQ(w, WidthOf(c.font, shortened.c_str()));
    EXPECT_LE(w, c.maxWidth);
    // One more character before the dots would not have fitted.
    const char16_t next = c.text[shortened.size() - 3];
    EXPECT_GT(w + WidthOf(c.font, std::u16string(1, next).c_str()), c.maxWidth);
  }
  // A text exactly as wide as the limit stays whole.
  std::u16string exact = u"Pumpe";
  const uint32_t width = WidthOf(&Font_Small, exact.c_str());
  EXPECT_EQ(Gfx_TextWidth16(reinterpret_cast<uint16_t*>(exact.data()), &Font_Small, width, 0, GFX_TEXT_SHORTEN), width);
  EXPECT_EQ(exact, u"Pumpe");
}

TEST(Shortening, StaysInsideTheLineBuffer) {
  // A full line buffer of 32 units (31 characters) whose last two characters
  // are together wider than the three dots: the first that does not fit is
  // the 30th, and the dots with their terminator would reach unit 32. They
  // are written from an earlier character on instead. Units 32.. are a guard.
  const uint32_t wi = Gfx_FindGlyph(&Font_Small, 'i')->width;
  const uint32_t wCheck = Gfx_FindGlyph(&Font_Small, 0x2713)->width;
  const uint32_t dots = 3 * Font_Small.dotWidth;
  ASSERT_GT(2 * wCheck, dots + 1);
  uint16_t line[40];
  for (int i = 0; i < 29; ++i) line[i] = 'i';
  line[29] = 0x2713;
  line[30] = 0x2713;
  line[31] = 0;
  for (int i = 32; i < 40; ++i) line[i] = 0xBEEF;
  const uint32_t limit = 29 * wi + dots + 1;
  const uint32_t w = Gfx_TextWidth16(line, &Font_Small, limit, 0, GFX_TEXT_SHORTEN);
  for (int i = 32; i < 40; ++i) EXPECT_EQ(line[i], 0xBEEF) << i;
  EXPECT_EQ(line[27], 'i');
  EXPECT_EQ(line[28], '.');
  EXPECT_EQ(line[29], '.');
  EXPECT_EQ(line[30], '.');
  EXPECT_EQ(line[31], 0);
  EXPECT_LE(w, limit);
  EXPECT_EQ(w, 28 * wi + dots);

  // Texts of one or two characters keep as many dots as they have characters.
  uint16_t two[4] = {'W', 'W', 0, 0xBEEF};
  EXPECT_EQ(Gfx_TextWidth16(two, &Font_Small, 1, 0, GFX_TEXT_SHORTEN), 2 * Font_Small.dotWidth);
  EXPECT_EQ(two[0], '.');
  EXPECT_EQ(two[1], '.');
  EXPECT_EQ(two[2], 0);
  EXPECT_EQ(two[3], 0xBEEF);
}

TEST(Shortening, FitsUtf8TextInsideItsBytes) {
  struct Case {
    const Font* font;
    std::string text;
    int32_t maxWidth;
    std::string expected;
  };
  const uint32_t dot = Font_Small.dotWidth;
  const uint32_t wLargeA = Gfx_FindGlyph(&Font_Large, 'A')->width;
  const uint32_t wLargeM = Gfx_FindGlyph(&Font_Large, 'M')->width;
  ASSERT_GT(2 * wLargeM, 3 * Font_Large.dotWidth);
  const uint32_t wA = Gfx_FindGlyph(&Font_Small, 'A')->width;
  const uint32_t wE = Gfx_FindGlyph(&Font_Small, 0xE9)->width;
  const Case cases[] = {
      // Cut in the middle: the dots start where the first character that does not fit began.
      {&Font_Small, "AAAAAAAAAA", static_cast<int32_t>(3 * wA + 3 * dot), "AAA..."},
      // Two-byte characters: the cut falls on a character boundary.
      {&Font_Small, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", static_cast<int32_t>(2 * wE + 3 * dot),
       "\xC3\xA9\xC3\xA9..."},
      // The cut falls on the second of three bytes: the dots and the terminator
      // would pass the text's end, so the cut moves back to its start.
      {&Font_Large, "AMM", static_cast<int32_t>(wLargeA + 3 * Font_Large.dotWidth), "..."},
      // Fits: unchanged.
      {&Font_Small, "AA", static_cast<int32_t>(2 * wA), "AA"},
      // Negative room: as many dots as bytes allow.
      {&Font_Small, "AA", -1, ".."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<uint8_t> buffer(c.text.begin(), c.text.end());
    buffer.push_back(0);
    for (int i = 0; i < 8; ++i) buffer.push_back(0xEE);
    const uint32_t w = Gfx_FitTextUtf8(buffer.data(), c.font, c.maxWidth);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data())), c.expected);
    EXPECT_EQ(w, Gfx_TextWidthUtf8(buffer.data(), c.font));
    for (size_t i = c.text.size() + 1; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
  }
}

TEST(Text16, CopyStopsAtTheSizeAndTheTerminator) {
  const uint16_t source[] = {'a', 'b', 'c', 'd', 0};
  uint16_t out[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(Gfx_CopyText16(out, source, 3), 2u);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 9);
  EXPECT_EQ(Gfx_CopyText16(out, source, 6), 4u);
  EXPECT_EQ(out[4], 0);
  EXPECT_EQ(Gfx_CopyText16(out, source, 0), 0u);
}

}  // namespace
