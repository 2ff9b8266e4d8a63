#include "Values_Text.h"

namespace {

uint16_t line[VALUES_LINE_CAPACITY + 1];
int lineLength = 0;

void AppendUnit(uint16_t unit) {
  if (lineLength >= VALUES_LINE_CAPACITY) return;
  line[lineLength++] = unit;
  line[lineLength] = 0;
}

// Digits and separators of a number, most significant first.
int AppendDigits(int32_t value, int radix, int maxDigits, int decimals, int padToMax, char decimalChar,
                 char groupChar) {
  if (radix < 2) radix = 10;
  if (radix > 16) radix = 16;
  if (maxDigits < 1) maxDigits = 1;
  if (decimals < 0) decimals = 0;
  // The magnitude in unsigned arithmetic, so the most negative value works too.
  uint32_t a = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  int n = 1;
  uint32_t q = a;
  while (((q >= static_cast<uint32_t>(radix) || padToMax) && n < maxDigits) || n <= decimals) {
    q /= static_cast<uint32_t>(radix);
    ++n;
    if (n > 40) break;  // more digits than any 32-bit number has, even in binary
  }
  if (value < 0) AppendUnit('-');
  // Digits from the least significant one, then appended in reverse.
  char digits[48];
  uint32_t rest = a;
  for (int i = 0; i < n; ++i) {
    digits[i] = "0123456789ABCDEF"[rest % static_cast<uint32_t>(radix)];
    rest /= static_cast<uint32_t>(radix);
  }
  int integerDigits = n - decimals;
  for (int i = n - 1; i >= 0; --i) {
    AppendUnit(static_cast<uint16_t>(digits[i]));
    int left = i;  // digits still to come
    if (decimals != 0 && left == decimals) {
      AppendUnit(static_cast<uint16_t>(decimalChar));
    } else if (groupChar != 0 && left > decimals) {
      int integerLeft = left - decimals;
      if (integerLeft >= 3 && integerLeft % 3 == 0 && integerDigits > 3) AppendUnit(static_cast<uint16_t>(groupChar));
    }
  }
  return lineLength;
}

}  // namespace

const uint16_t* Values_GetLine() { return line; }
int Values_GetLineLength() { return lineLength; }

void Values_ClearLine() {
  lineLength = 0;
  line[0] = 0;
}

int Values_AppendUtf8(const char* text) {
  if (text == nullptr) return lineLength;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0 && lineLength < VALUES_LINE_CAPACITY) {
    uint32_t cp = *p;
    int len = 1;
    if (cp >= 0xC2 && cp <= 0xDF && (p[1] & 0xC0) == 0x80) {
      cp = ((cp & 0x1F) << 6) | (p[1] & 0x3F);
      len = 2;
    } else if (cp >= 0xE0 && cp <= 0xEF && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
      cp = ((cp & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
      len = 3;
    } else if (cp >= 0x80) {
      cp = 0xFFFD;  // the fonts have no such character; never split a sequence
    }
    AppendUnit(static_cast<uint16_t>(cp));
    p += len;
  }
  return lineLength;
}

int Values_GetLineUtf8(char* out, int size) {
  if (out == nullptr || size < 1) return 0;
  int n = 0;
  for (int i = 0; i < lineLength; ++i) {
    uint16_t c = line[i];
    int need = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    if (n + need >= size) break;
    if (need == 1) {
      out[n++] = static_cast<char>(c);
    } else if (need == 2) {
      out[n++] = static_cast<char>(0xC0 | (c >> 6));
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out[n++] = static_cast<char>(0xE0 | (c >> 12));
      out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out[n] = 0;
  return n;
}

int Values_AppendNumber(int32_t value, int radix, int maxDigits, int decimals, int padToMax) {
  return AppendDigits(value, radix, maxDigits, decimals, padToMax, '.', 0);
}

int Values_AppendNumberGrouped(int32_t value, int radix, int maxDigits, int decimals, int padToMax,
                               char decimalChar, char groupChar) {
  return AppendDigits(value, radix, maxDigits, decimals, padToMax, decimalChar, groupChar);
}

int Values_AppendHoursMinutes(int32_t minutes, int padHours) {
  // Hours are padded to two digits; a duration of 100 hours or more keeps all
  // its hour digits instead of losing the leading ones.
  const int32_t hours = minutes / 60;
  if (hours >= 100 || hours <= -100) {
    Values_AppendNumber(hours, 10, 12, 0, 0);
  } else {
    Values_AppendNumber(hours, 10, 2, 0, padHours);
  }
  Values_AppendUtf8(":");
  return Values_AppendNumber(minutes % 60, 10, 2, 0, 1);
}

int Values_PrintDashes() { return Values_AppendUtf8("---"); }
