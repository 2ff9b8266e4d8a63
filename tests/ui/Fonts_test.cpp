// The display fonts against the metrics the screens are laid out by.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Gfx.h"
#include "GfxTestScreen.h"
#include "Ui_Resources.h"

namespace {

// The characters of the three text fonts, in UTF-8.
const char kDisplayCharacters[] =
    " !#%'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ[]_abcdefghijklmnopqrstuvwxyz{}"
    "\xC2\xA1\xC2\xB0\xC2\xB2\xC3\x89\xC3\x93\xC3\x96\xC3\x9A\xC3\x9C\xC3\x9F\xC3\xA0\xC3\xA1\xC3\xA2\xC3\xA4"
    "\xC3\xA7\xC3\xA8\xC3\xA9\xC3\xAA\xC3\xAC\xC3\xAD\xC3\xB1\xC3\xB3\xC3\xB4\xC3\xB6\xC3\xBA\xC3\xBC"
    "\xCE\x94\xE2\x9C\x93\xE2\x9D\xAF";

// Decodes until Gfx_DecodeUtf8 returns 0 at the terminator, so 0 never enters the set. The decoder
// moves position past each character itself. Repeated characters collapse into one entry.
std::set<uint32_t> CodePoints(const char* utf8) {
  std::set<uint32_t> out;
  uint32_t position = 0;
  while (uint16_t cp = Gfx_DecodeUtf8(reinterpret_cast<const uint8_t*>(utf8), &position)) out.insert(cp);
  return out;
}

// Expected values for one font. The baseline is the row just below the feet of the capitals: with
// capTop 4 and baseline 11, Font_Small's capitals fill rows 4 to 10, seven rows.
struct Metrics {
  const Font* font;
  const char* name;
  uint32_t count, lineHeight, baseline, dotWidth, minWidth, maxWidth;
  uint32_t capTop;  // first row of the capitals and digits
};
// Font_Tiny's baseline equals its line height, so its digits fill all five rows and no room is
// left below them.
const Metrics kMetrics[] = {
    {&Font_Small, "Font_Small", 114, 14, 11, 4, 3, 11, 4},
    {&Font_Normal, "Font_Normal", 114, 16, 13, 4, 3, 13, 6},
    {&Font_Large, "Font_Large", 114, 21, 17, 6, 4, 17, 3},
    {&Font_Tiny, "Font_Tiny", 15, 5, 5, 6, 3, 4, 0},
};

// The ink of one glyph: rows of '#' and '.', read back from the framebuffer.
std::vector<std::string> Ink(const Bitmap* glyph) {
  // A cleared screen for each glyph, because transparent pixels keep what is already there and ink
  // of the previous glyph would otherwise be counted. Drawing at the origin makes screen and glyph
  // coordinates the same.
  gfxtest::NewScreen();
  Gfx_DrawBitmap(0, 0, glyph, 0);
  std::vector<std::string> rows;
  // One row per call, so the strings hold no '|' separators and row.back() is a real pixel.
  for (uint32_t y = 0; y < glyph->height; ++y) rows.push_back(gfxtest::Region(0, static_cast<int>(y), static_cast<int>(glyph->width), 1));
  return rows;
}

// Returns -1 for a glyph without ink, such as the space; callers tell it apart by comparing with
// 0.
int FirstInkRow(const std::vector<std::string>& rows) {
  for (size_t y = 0; y < rows.size(); ++y)
    if (rows[y].find('#') != std::string::npos) return static_cast<int>(y);
  return -1;
}
int LastInkRow(const std::vector<std::string>& rows) {
  // The test runs before the decrement, so the unsigned index visits size - 1 down to 0 and the
  // loop then ends; an empty vector falls through to -1.
  for (size_t y = rows.size(); y-- > 0;)
    if (rows[y].find('#') != std::string::npos) return static_cast<int>(y);
  return -1;
}

TEST(Fonts, MetricsOfEveryGlyph) {
  for (const Metrics& m : kMetrics) {
    SCOPED_TRACE(m.name);
    const Font* f = m.font;
    EXPECT_EQ(f->glyphCount, m.count);
    EXPECT_EQ(f->lineHeight, m.lineHeight);
    EXPECT_EQ(f->baseline, m.baseline);
    EXPECT_EQ(f->dotWidth, m.dotWidth);
    EXPECT_EQ(f->fallback, nullptr);
    // Bounded by the font's own count, so a count that differs from the table is reported above
    // and the glyphs are still checked.
    for (uint32_t i = 0; i < f->glyphCount; ++i) {
      SCOPED_TRACE(f->codePoints[i]);
      if (i > 0) {
        // Strictly less, so a code point listed twice fails as well.
        EXPECT_LT(f->codePoints[i - 1], f->codePoints[i]) << "code points ascend";
      }
      const Bitmap* g = f->glyphs[i];
      EXPECT_EQ(g->height, m.lineHeight);
      EXPECT_GE(g->width, m.minWidth);
      EXPECT_LE(g->width, m.maxWidth);
      // Raw or plain run-length only; the aligned run-length form, encoding 2, is not accepted for
      // glyphs.
      EXPECT_TRUE(g->encoding == 0 || g->encoding == 1);
      const std::vector<std::string> ink = Ink(g);
      // Ink is set pixels only, and the last column is the gap to the next glyph.
      for (const std::string& row : ink) EXPECT_EQ(row.back(), '.');
      if (f->codePoints[i] != ' ') {
        EXPECT_GE(FirstInkRow(ink), 0) << "a visible character has ink";
      }
    }
  }
}

TEST(Fonts, CharacterSets) {
  const std::set<uint32_t> display = CodePoints(kDisplayCharacters);
  // Checks the test's own list first: a character typed twice would shrink the set below 114, and
  // the comparisons below would mean nothing.
  ASSERT_EQ(display.size(), 114u);
  // Font_Tiny stays out of this loop: it has 15 characters, and its dotWidth of 6 is more than its
  // widest glyph, 4.
  for (const Font* f : {&Font_Small, &Font_Normal, &Font_Large}) {
    EXPECT_EQ(std::set<uint32_t>(f->codePoints, f->codePoints + f->glyphCount), display);
    // The "." that shortening counts is as wide as its glyph.
    EXPECT_EQ(Gfx_FindGlyph(f, '.')->width, f->dotWidth);
    // Characters outside the set take no width: the euro sign, a capital A
    // with diaeresis, a double quote.
    const uint8_t outside[] = "\xE2\x82\xAC\xC3\x84\"";
    // The widths add up, so a single one of the three characters being found would make the sum
    // non-zero.
    EXPECT_EQ(Gfx_TextWidthUtf8(outside, f), 0u);
  }
  EXPECT_EQ(std::set<uint32_t>(Font_Tiny.codePoints, Font_Tiny.codePoints + Font_Tiny.glyphCount),
            CodePoints(" -.0123456789:?"));
}

TEST(Fonts, CapitalsAndDigitsStandOnTheBaseline) {
  // Q is the one capital left out, so nothing is asserted about where its ink ends.
  const std::string uprights = "ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789";
  for (const Metrics& m : kMetrics) {
    SCOPED_TRACE(m.name);
    for (char c : uprights) {
      const Bitmap* g = Gfx_FindGlyph(m.font, static_cast<uint16_t>(c));
      if (g == nullptr) continue;  // the chart font has the digits only
      const std::vector<std::string> ink = Ink(g);
      // The baseline row itself stays free of ink: for Font_Large, with baseline 17, the last
      // inked row is 16.
      EXPECT_EQ(LastInkRow(ink), static_cast<int>(m.baseline) - 1) << c;
      EXPECT_EQ(FirstInkRow(ink), static_cast<int>(m.capTop)) << c;
    }
    // Font_Tiny has no letters and no fallback, so the lookups below would give a null glyph,
    // which Ink dereferences.
    if (m.font == &Font_Tiny) continue;
    // Descenders reach below the baseline and stay inside the line; accents
    // of capitals sit above the capitals.
    for (char c : std::string("gjpqy")) {
      const std::vector<std::string> ink = Ink(Gfx_FindGlyph(m.font, static_cast<uint16_t>(c)));
      // Only the lower bound needs a check, since Ink reads no further than the glyph's height,
      // which MetricsOfEveryGlyph holds equal to the line height.
      EXPECT_GE(LastInkRow(ink), static_cast<int>(m.baseline)) << c;
    }
    for (uint16_t c : {0xC9, 0xD3, 0xD6, 0xDA, 0xDC}) {
      const std::vector<std::string> ink = Ink(Gfx_FindGlyph(m.font, c));
      // The accent must start above the free row: in Font_Small it begins in rows 0 to 2, row 3 is
      // empty and the letter starts at row 4.
      EXPECT_LT(FirstInkRow(ink), static_cast<int>(m.capTop) - 1) << c;
      EXPECT_EQ(ink[m.capTop - 1].find('#'), std::string::npos) << "a free row between accent and letter";
    }
  }
}

TEST(Pictures, SizesTheScreensDrawBy) {
  struct Case {
    const Bitmap* bitmap;
    uint32_t width, height, encoding;
  };
  // The symbols, chart marks and layout parts are raw (0); the busy and info pictures are
  // run-length coded (1).
  const Case cases[] = {
      {&Symbol_SelectionMarker, 8, 9, 0},  {&Symbol_CheckBoxEmpty, 9, 9, 0},   {&Symbol_CheckBoxTicked, 9, 9, 0},
      {&Symbol_GroupOpen, 9, 9, 0},        {&Symbol_GroupClosed, 9, 9, 0},     {&Symbol_ChoiceEmpty, 9, 9, 0},
      {&Symbol_ChoiceChosen, 9, 9, 0},     {&Symbol_ChoiceStored, 9, 9, 0},    {&Symbol_RadioEmpty, 9, 9, 0},
      {&Symbol_RadioFilled, 9, 9, 0},      {&Symbol_GaugeSegment, 16, 8, 0},   {&Symbol_GaugeFill, 1, 8, 0},
      {&Symbol_DigitCursor, 7, 4, 0},      {&Symbol_BarLimitLow, 6, 9, 0},     {&Symbol_BarLimitHigh, 6, 9, 0},
      {&Symbol_StartValueMarker, 7, 9, 0}, {&Symbol_EditValueMarker, 7, 9, 0}, {&Symbol_ScrollUp, 7, 4, 0},
      {&Symbol_ScrollDown, 7, 4, 0},       {&Chart_ArrowY, 5, 4, 0},           {&Chart_ArrowX, 4, 5, 0},
      {&Chart_ZeroMark, 7, 5, 0},          {&Layout_Collector, 20, 20, 0},     {&Layout_CollectorMirrored, 20, 20, 0},
      {&Layout_Pump, 20, 20, 0},           {&Layout_Valve, 20, 20, 0},         {&Layout_ValveBranch, 20, 20, 0},
      {&Layout_Store, 20, 20, 0},          {&Busy_PictureA, 128, 64, 1},       {&Busy_PictureB, 128, 64, 1},
      {&Info_Store, 45, 64, 1},            {&Info_Collector, 21, 21, 1},       {&Info_Pump, 11, 11, 1},
      {&Info_Rotor, 5, 4, 1},              {&Info_Radiator, 21, 18, 1},        {&Info_RadiatorSmall, 21, 14, 1},
      {&Info_Boiler, 32, 36, 1},           {&Info_Flame, 15, 30, 1},           {&Info_Circulation, 33, 21, 1},
      {&Info_Warning, 16, 16, 1},
  };
  // A picture added to the resources without a row here makes the counts differ.
  EXPECT_EQ(std::size(cases), static_cast<size_t>(UI_PICTURE_COUNT));
  for (const Case& c : cases) {
    EXPECT_EQ(c.bitmap->width, c.width);
    EXPECT_EQ(c.bitmap->height, c.height);
    EXPECT_EQ(c.bitmap->encoding, c.encoding);
  }
  // The gauge fill column: rows 2 to 5 set, rows 1 and 6 cleared, the rest untouched.
  gfxtest::NewScreen();
  // Drawn on set pixels because on a dark screen a cleared and a transparent pixel look alike.
  // Rows 0 and 7 stay lit only if the picture leaves them alone.
  Gfx_FillRect(0, 0, 1, 8, GFX_SET);
  Gfx_DrawBitmap(0, 0, &Symbol_GaugeFill, 0);
  EXPECT_EQ(gfxtest::Region(0, 0, 1, 8), "#|.|#|#|#|#|.|#");
  // Marks whose inside is cleared wipe what lies under them; the selection marker does not.
  for (const Bitmap* b : {&Symbol_CheckBoxEmpty, &Symbol_GroupOpen, &Symbol_ChoiceEmpty, &Symbol_GaugeSegment}) {
    gfxtest::NewScreen();
    // 16 by 9 covers the widest and the tallest of the four marks, so the sampled pixel is lit
    // before drawing.
    Gfx_FillRect(0, 0, 16, 9, GFX_SET);
    Gfx_DrawBitmap(0, 0, b, 0);
    // Samples the pixel one row above the middle: (4, 3) for the 9 x 9 marks, (8, 3) for the 16 x
    // 8 gauge segment.
    EXPECT_FALSE(gfxtest::Lit(static_cast<int>(b->width / 2), static_cast<int>(b->height / 2) - 1));
  }
  gfxtest::NewScreen();
  Gfx_FillRect(0, 0, 8, 9, GFX_SET);
  Gfx_DrawBitmap(0, 0, &Symbol_SelectionMarker, 0);
  // The filled block is exactly the marker's size, so all 72 pixels still lit means that the
  // marker clears none and sets none outside it.
  EXPECT_EQ(gfxtest::LitCount(), 8 * 9);
}

}  // namespace
