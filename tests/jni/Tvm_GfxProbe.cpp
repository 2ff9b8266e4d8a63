// Test-only JNI exports of the display graphics, fonts, pictures and the LCD
// driver, so end-to-end tests can draw through the firmware and look at the
// result in the Java host's display. Built into the test library only.
#include <jni.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Gfx.h"
#include "Lcd.h"
#include "Tvm_Stage2.h"
#include "Ui_Resources.h"

namespace {

// An index out of range gives null. fontMetrics and fontCodePoints turn that into an empty array;
// the drawing and measuring probes pass the null on to the graphics code.
const Font* FontAt(jint index) { return index >= 0 && index < UI_FONT_COUNT ? Ui_Fonts[index].font : nullptr; }

// Copies the array without adding a terminator; the text probes append the 0 themselves.
std::vector<uint8_t> Bytes(JNIEnv* env, jbyteArray array) {
  std::vector<uint8_t> out(static_cast<size_t>(env->GetArrayLength(array)));
  env->GetByteArrayRegion(array, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
  return out;
}

// An empty list becomes an array of length 0, not null, which is how the probes answer that there
// is nothing to report.
jintArray Ints(JNIEnv* env, const std::vector<jint>& values) {
  jintArray out = env->NewIntArray(static_cast<jsize>(values.size()));
  env->SetIntArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
  return out;
}

// Fills a buffer of fixed capacity and keeps at least one 0 at its end: with a capacity of 32, a
// text of 31 units fits whole and one of 40 is cut to its first 31. The cut counts UTF-16 units,
// so it can split a surrogate pair.
std::vector<uint16_t> Text16(JNIEnv* env, jstring text, size_t capacity) {
  std::vector<uint16_t> out(capacity, 0);
  const jsize n = env->GetStringLength(text);
  env->GetStringRegion(text, 0, n < static_cast<jsize>(capacity) ? n : static_cast<jsize>(capacity) - 1,
                       reinterpret_cast<jchar*>(out.data()));
  return out;
}

// The LCD hooks as text: "init", "reset", "sel1", "sel0", "c" and the command
// byte in hex, "d" and the data bytes in hex; tokens separated by spaces.
std::string lcdLog;

// Appends one token per hook call to lcdLog, in the order the driver makes the calls. Each token
// ends with a space, the last one too.
void RecordLcd(int hook, int value, const uint8_t* data, int length) {
  char buffer[8];
  switch (hook) {
    case LCD_HOOK_INIT_HARDWARE:
      lcdLog += "init ";
      break;
    case LCD_HOOK_RESET_HARDWARE:
      lcdLog += "reset ";
      break;
    case LCD_HOOK_SELECT:
      lcdLog += value ? "sel1 " : "sel0 ";
      break;
    case LCD_HOOK_COMMAND:
      // The mask keeps the command to two hex digits, so 0x1AF is logged as cAF and the token fits
      // the buffer.
      std::snprintf(buffer, sizeof buffer, "c%02X ", value & 0xFF);
      lcdLog += buffer;
      break;
    case LCD_HOOK_DATA:
      // The bytes of one call form a single token: 01 and A0 become d01A0, and a call without data
      // leaves a bare d. How the driver splits its data into calls thus stays visible.
      lcdLog += 'd';
      for (int i = 0; i < length; ++i) {
        std::snprintf(buffer, sizeof buffer, "%02X", data[i]);
        lcdLog += buffer;
      }
      lcdLog += ' ';
      break;
    default:
      break;
  }
}

}  // namespace

// Binds to the Java class GfxProbe; the method names there must match the ones pasted in here.
#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_de_tavex_tavexvm_GfxProbe_##name

PROBE(void, clear)(JNIEnv*, jclass) { Gfx_Clear(); }
// Coordinates go on without clipping: -1 becomes 4294967295, so tests can try positions outside
// the display. The colour keeps its low 8 bits.
PROBE(void, setPixel)(JNIEnv*, jclass, jint x, jint y, jint colour) {
  Gfx_SetPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint8_t>(colour));
}
PROBE(void, fillRect)(JNIEnv*, jclass, jint x, jint y, jint w, jint h, jint colour) {
  Gfx_FillRect(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(w), static_cast<uint32_t>(h),
               static_cast<uint8_t>(colour));
}
PROBE(void, drawFrame)(JNIEnv*, jclass, jint x, jint y, jint w, jint h, jint colour) {
  Gfx_DrawFrame(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                static_cast<uint8_t>(colour));
}
PROBE(void, drawBitmap)(JNIEnv* env, jclass, jint x, jint y, jint width, jint height, jint encoding, jbyteArray data) {
  const std::vector<uint8_t> bytes = Bytes(env, data);
  // The bitmap only points into bytes, which is gone when the probe returns. The array's length is
  // not passed on, so the data must be complete for the given size and encoding.
  const Bitmap bitmap = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(encoding),
                         bytes.data()};
  Gfx_DrawBitmap(static_cast<uint32_t>(x), static_cast<uint32_t>(y), &bitmap, 0);
}
// Looking does not reset the flag. To see whether one drawing step sets it, call clearDirty first,
// then draw, then ask.
PROBE(jboolean, isDirty)(JNIEnv*, jclass) { return Tvm_Event_IsSet(Gfx_GetDirtyFlag()) ? JNI_TRUE : JNI_FALSE; }
PROBE(void, clearDirty)(JNIEnv*, jclass) { Tvm_Event_Clear(Gfx_GetDirtyFlag()); }

// Decodes a UTF-8 text (the array holds it without terminator): pairs of code
// point and position after it, up to and including the first 0.
PROBE(jintArray, decodeUtf8)(JNIEnv* env, jclass, jbyteArray text) {
  std::vector<uint8_t> bytes = Bytes(env, text);
  // This 0 is what ends the loop below. A 0 byte within the text ends it earlier.
  bytes.push_back(0);
  std::vector<jint> out;
  uint32_t position = 0;
  for (;;) {
    // The decoder moves position on by itself, so each round continues where the last one stopped;
    // the text "A" gives 65 and 1 as its first pair.
    const uint16_t cp = Gfx_DecodeUtf8(bytes.data(), &position);
    out.push_back(cp);
    out.push_back(static_cast<jint>(position));
    if (cp == 0) break;
  }
  return Ints(env, out);
}
PROBE(jint, drawTextUtf8)(JNIEnv* env, jclass, jbyteArray text, jint font, jint x, jint y) {
  std::vector<uint8_t> bytes = Bytes(env, text);
  bytes.push_back(0);
  return static_cast<jint>(Gfx_DrawTextUtf8(bytes.data(), FontAt(font), static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}
PROBE(jint, textWidthUtf8)(JNIEnv* env, jclass, jbyteArray text, jint font) {
  std::vector<uint8_t> bytes = Bytes(env, text);
  bytes.push_back(0);
  return static_cast<jint>(Gfx_TextWidthUtf8(bytes.data(), FontAt(font)));
}
// Measures (and with the flag shortens) the text in a line buffer of 32 units;
// width[0] = the width; the text as it stands afterwards.
PROBE(jstring, textWidth16)(JNIEnv* env, jclass, jstring text, jint font, jint maxWidth, jint flags, jintArray width) {
  // The buffer is writable because the measuring may shorten the text in place. A text over 31
  // units is already cut before it is measured.
  std::vector<uint16_t> line = Text16(env, text, 32);
  const jint w = static_cast<jint>(
      Gfx_TextWidth16(line.data(), FontAt(font), static_cast<uint32_t>(maxWidth), 0, static_cast<uint32_t>(flags)));
  env->SetIntArrayRegion(width, 0, 1, &w);
  // Counts up to the first 0, so the string returned has the length left after any shortening and
  // no zeros behind it.
  size_t n = 0;
  while (n < line.size() && line[n] != 0) ++n;
  return env->NewString(reinterpret_cast<const jchar*>(line.data()), static_cast<jsize>(n));
}

PROBE(jint, fontCount)(JNIEnv*, jclass) { return UI_FONT_COUNT; }
PROBE(jstring, fontName)(JNIEnv* env, jclass, jint font) {
  return env->NewStringUTF(font >= 0 && font < UI_FONT_COUNT ? Ui_Fonts[font].name : "");
}
// {glyph count, line height, baseline, "." width, narrowest, widest allowed}.
PROBE(jintArray, fontMetrics)(JNIEnv* env, jclass, jint font) {
  const Font* f = FontAt(font);
  // Also guards the Ui_Fonts accesses below, which use the index unchecked.
  if (f == nullptr) return Ints(env, {});
  return Ints(env, {static_cast<jint>(f->glyphCount), static_cast<jint>(f->lineHeight), static_cast<jint>(f->baseline),
                    static_cast<jint>(f->dotWidth), static_cast<jint>(Ui_Fonts[font].minWidth),
                    static_cast<jint>(Ui_Fonts[font].maxWidth)});
}
PROBE(jintArray, fontCodePoints)(JNIEnv* env, jclass, jint font) {
  const Font* f = FontAt(font);
  std::vector<jint> out;
  // The null check sits in the loop condition, so an unknown font yields an empty array.
  for (uint32_t i = 0; f != nullptr && i < f->glyphCount; ++i) out.push_back(static_cast<jint>(f->codePoints[i]));
  return Ints(env, out);
}
// {width, height} of the glyph, or an empty array when the font has none.
PROBE(jintArray, glyphSize)(JNIEnv* env, jclass, jint font, jint codePoint) {
  // The code point is cut to 16 bits: 0x10041 looks up 0x0041.
  const Bitmap* g = Gfx_FindGlyph(FontAt(font), static_cast<uint16_t>(codePoint));
  if (g == nullptr) return Ints(env, {});
  return Ints(env, {static_cast<jint>(g->width), static_cast<jint>(g->height)});
}
PROBE(jint, drawGlyph)(JNIEnv*, jclass, jint font, jint codePoint, jint x, jint y) {
  // Draws the glyph as a text of one character, so it takes the same path as real text. Code point
  // 0 makes the text empty.
  const uint16_t text[] = {static_cast<uint16_t>(codePoint), 0};
  return static_cast<jint>(Gfx_DrawText16(text, FontAt(font), static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

PROBE(jint, pictureCount)(JNIEnv*, jclass) { return UI_PICTURE_COUNT; }
PROBE(jstring, pictureName)(JNIEnv* env, jclass, jint index) {
  return env->NewStringUTF(index >= 0 && index < UI_PICTURE_COUNT ? Ui_Pictures[index].name : "");
}
// {width, height, encoding}.
PROBE(jintArray, pictureSize)(JNIEnv* env, jclass, jint index) {
  if (index < 0 || index >= UI_PICTURE_COUNT) return Ints(env, {});
  const Bitmap* b = Ui_Pictures[index].bitmap;
  return Ints(env, {static_cast<jint>(b->width), static_cast<jint>(b->height), static_cast<jint>(b->encoding)});
}
PROBE(void, drawPicture)(JNIEnv*, jclass, jint index, jint x, jint y) {
  if (index >= 0 && index < UI_PICTURE_COUNT)
    Gfx_DrawBitmap(static_cast<uint32_t>(x), static_cast<uint32_t>(y), Ui_Pictures[index].bitmap, 0);
}

// ---- LCD driver against a recording device ----------------------------------

PROBE(void, lcdRecord)(JNIEnv*, jclass, jboolean on) {
  // Clearing comes first so that a recording starts empty. Switching off clears as well, so fetch
  // the log with lcdRecorded before that.
  lcdLog.clear();
  Lcd_SetRecorder(on ? RecordLcd : nullptr);
}
PROBE(jstring, lcdRecorded)(JNIEnv* env, jclass) {
  // The string is made before the log is cleared. The recorder stays on, so calling this after
  // each step gives the tokens of that step alone.
  jstring out = env->NewStringUTF(lcdLog.c_str());
  lcdLog.clear();
  return out;
}
// The start-up tokens are only in the log if lcdRecord was switched on before this call.
PROBE(void, lcdInit)(JNIEnv*, jclass) { Lcd_Init(); }
PROBE(jint, lcdRefreshStep)(JNIEnv*, jclass) { return static_cast<jint>(Lcd_RefreshStep()); }
PROBE(jint, lcdRefreshAll)(JNIEnv*, jclass) { return Lcd_RefreshAll(); }
