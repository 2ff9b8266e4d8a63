/*
 * Interprets printf-like formats and passes the output piece by piece to a sink, so the same code
 * can serve a buffer or any other target. The interpreter parses one conversion at a time and
 * hands it to the integer or double formatter, which builds the text on the stack. A negative code
 * from a sink or formatter stops the run and becomes the result, but pieces already sent stay
 * sent. The bounded print is this interpreter with a sink that copies into a buffer.
 */
#include "Tvm_Format.h"

#include <cmath>
#include <cstring>

#include "Tvm_Result.h"

namespace {

constexpr int kMaxIntegerPiece = 34;
// Doubles: at most this many decimals; further ones would only repeat zeros
// beyond the 14 significant digits and could overrun the output.
constexpr int kMaxPrecision = 20;

// Sends padding in chunks of up to 32, so 70 goes out as 32, 32 and 6. A count of zero or less
// sends nothing, which lets callers pass width minus length unchecked.
int SendSpaces(Format_Sink sink, void* context, int count, char pad) {
  char chunk[32];
  std::memset(chunk, pad, sizeof chunk);
  while (count > 0) {
    int n = count < static_cast<int>(sizeof chunk) ? count : static_cast<int>(sizeof chunk);
    int r = sink(chunk, n, context);
    if (r < 0) return r;
    count -= n;
  }
  return 0;
}

int FormatMagnitude(Format_Sink sink, void* context, uint64_t magnitude, int radix, int width,
                    char sign, char pad, uint32_t flags) {
  bool lower = radix < 0;
  int r = lower ? -radix : radix;
  if (r < 2 || r > 16 || width >= 32) return TVM_ERR_BAD_ARGUMENT;
  if (width < 0) width = 0;
  const char* digits = lower ? "0123456789abcdef" : "0123456789ABCDEF";

  // Large enough for 64 bits in radix 2. Digits are collected lowest first and copied out in
  // reverse below.
  char digitText[64];
  int digitCount = 0;
  uint64_t m = magnitude;
  // The body runs at least once so that zero prints as one digit.
  do {
    digitText[digitCount++] = digits[m % static_cast<uint64_t>(r)];
    m /= static_cast<uint64_t>(r);
  } while (m != 0);

  bool alt = (flags & FORMAT_FLAG_ALT) != 0;
  int n = digitCount;
  if (alt && r == 8) n += 1;
  if (alt && r == 16) n += 2;
  if (sign != 0) n += 1;
  // Width is a minimum: when the text is already longer, fill is negative and the padding loops do
  // nothing.
  int fill = width - n;
  bool left = (flags & FORMAT_FLAG_LEFT) != 0;

  // The text is as long as the larger of width, below 32, and n. For 32-bit values n is at most
  // 33, from 32 binary digits and a sign.
  char out[kMaxIntegerPiece + 32];
  int len = 0;
  // Spaces go before the sign and prefix, zeros after them: -42 in width 6 becomes three spaces
  // and -42, or -00042 with zero padding.
  if (!left && pad == ' ')
    for (int i = 0; i < fill; ++i) out[len++] = ' ';
  if (sign != 0) out[len++] = sign;
  if (alt && r == 8) out[len++] = '0';
  if (alt && r == 16) {
    out[len++] = '0';
    out[len++] = 'x';
  }
  if (!left && pad == '0')
    for (int i = 0; i < fill; ++i) out[len++] = '0';
  while (digitCount > 0) out[len++] = digitText[--digitCount];
  if (left)
    for (int i = 0; i < fill; ++i) out[len++] = pad;
  return sink(out, len, context);
}

}  // namespace

int Format_Integer(Format_Sink sink, void* context, uint32_t magnitude, int radix, int width,
                   char sign, char pad, uint32_t flags) {
  if (sink == nullptr) return TVM_ERR_MISSING;
  return FormatMagnitude(sink, context, magnitude, radix, width, sign, pad, flags);
}

int Format_SignedInteger(Format_Sink sink, void* context, int32_t value, int radix, int width,
                         char pad, uint32_t flags) {
  char sign = 0;
  // The magnitude is taken in unsigned arithmetic so that the most negative value works.
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    sign = '-';
    // Unsigned negation wraps, so -2147483648 gives 2147483648, which an int32_t could not hold.
    magnitude = 0u - magnitude;
  } else if (flags & FORMAT_FLAG_PLUS) {
    sign = '+';
  } else if (flags & FORMAT_FLAG_SPACE) {
    sign = ' ';
  }
  return Format_Integer(sink, context, magnitude, radix, width, sign, pad, flags);
}

int Format_Double(Format_Sink sink, void* context, double value, int width, int precision) {
  if (sink == nullptr) return TVM_ERR_MISSING;
  if (precision < 0) precision = 0;
  if (precision > kMaxPrecision) precision = kMaxPrecision;
  if (std::isnan(value) || std::isinf(value)) {
    const char* text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    int len = static_cast<int>(std::strlen(text));
    int r = SendSpaces(sink, context, width - len, ' ');
    if (r < 0) return r;
    return sink(text, len, context);
  }
  // Negative zero prints without a sign.
  bool negative = std::signbit(value) && value != 0.0;
  // Adds half a unit of the last decimal, so that cutting the digits later rounds. It comes before
  // the places are counted because it can add one: 9.996 with two decimals becomes 10.001 and
  // prints as 10.00.
  double a = std::fabs(value) + 5.0 * std::pow(10.0, -(precision + 1));

  // Counts the integer places, at least one: 0.5 gives 1 and 10.001 gives 2.
  int k = 1;
  for (double p = 10.0; p <= a && k < 400; p *= 10.0) ++k;

  // 14 significant digits; rounding can carry into a 15th, which moves the point.
  double scaled = std::round(a * std::pow(10.0, 14 - k));
  if (scaled >= 1e14) {
    ++k;
    scaled = std::round(a * std::pow(10.0, 14 - k));
    // A fifteenth digit would not fit the split into two halves of seven below.
    if (scaled >= 1e14) scaled = 99999999999999.0;
  }
  // For 10.001, k is 2 and m is 10001000000000; the point then falls after the first two digits.
  uint64_t m = static_cast<uint64_t>(scaled);
  char sig[15];
  uint64_t high = m / 10000000u, low = m % 10000000u;
  for (int i = 6; i >= 0; --i) {
    sig[i] = static_cast<char>('0' + high % 10);
    high /= 10;
    sig[7 + i] = static_cast<char>('0' + low % 10);
    low /= 10;
  }
  sig[14] = 0;

  int total = k + (negative ? 1 : 0) + (precision > 0 ? precision + 1 : 0);
  int r = SendSpaces(sink, context, width - total, ' ');
  if (r < 0) return r;

  // Integer places can reach about 309 for the largest doubles.
  char out[400 + kMaxPrecision + 4];
  // The index into the digits runs on across the point. Once all 14 are used, zeros fill the
  // remaining places.
  int len = 0, used = 0;
  if (negative) out[len++] = '-';
  for (int i = 0; i < k; ++i) out[len++] = used < 14 ? sig[used++] : '0';
  if (precision > 0) {
    out[len++] = '.';
    for (int i = 0; i < precision; ++i) out[len++] = used < 14 ? sig[used++] : '0';
  }
  return sink(out, len, context);
}

int Format_VFormat(Format_Sink sink, void* context, const char* format, va_list args) {
  if (sink == nullptr || format == nullptr) return TVM_ERR_MISSING;
  va_list ap;
  // Works on a copy so that the caller's argument list keeps its position.
  va_copy(ap, args);
  int result = 0;
  const char* p = format;
  while (*p != 0 && result >= 0) {
    if (*p != '%') {
      const char* start = p;
      while (*p != 0 && *p != '%') ++p;
      result = sink(start, static_cast<int>(p - start), context);
      continue;
    }
    ++p;
    // The stage decides what a digit means: in %08x the first 0 selects zero padding and 8 is the
    // width, while in %10d the 0 follows a width digit and belongs to the number.
    enum { kNone, kWidth, kPrecision } stage = kNone;
    int width = 0, precision = 0;
    char pad = ' ';
    uint32_t flags = 0;
    char conversion = 0;
    while (conversion == 0) {
      char c = *p;
      if (c == 0) {
        result = TVM_ERR_BAD_ARGUMENT;
        break;
      }
      ++p;
      if (c == '-') {
        flags |= FORMAT_FLAG_LEFT;
      } else if (c == '+') {
        flags |= FORMAT_FLAG_PLUS;
      } else if (c == ' ') {
        flags |= FORMAT_FLAG_SPACE;
      } else if (c == '#') {
        flags |= FORMAT_FLAG_ALT;
      } else if (c == '0' && stage == kNone) {
        pad = '0';
      } else if (c >= '0' && c <= '9') {
        if (stage == kNone) stage = kWidth;
        int& target = stage == kPrecision ? precision : width;
        // Beyond this every width is an error anyway; keep the number from overflowing.
        if (target < 100000) target = target * 10 + (c - '0');
      } else if (c == '*') {
        // The star takes its int before the converted value, so arguments come in the order width,
        // precision, value.
        int v = va_arg(ap, int);
        if (stage == kPrecision)
          precision = v;
        else
          width = v;
      } else if (c == '.') {
        if (stage == kPrecision) {
          result = TVM_ERR_BAD_ARGUMENT;
          break;
        }
        stage = kPrecision;
      } else {
        conversion = c;
      }
    }
    if (result < 0) break;
    switch (conversion) {
      case 'd':
        result = Format_SignedInteger(sink, context, va_arg(ap, int), 10, width, pad, flags);
        break;
      case 'u':
        result = Format_Integer(sink, context, va_arg(ap, unsigned), 10, width, 0, pad, flags);
        break;
      case 'x':
        result = Format_Integer(sink, context, va_arg(ap, unsigned), -16, width, 0, pad, flags);
        break;
      case 'X':
        result = Format_Integer(sink, context, va_arg(ap, unsigned), 16, width, 0, pad, flags);
        break;
      case 'o':
        result = Format_Integer(sink, context, va_arg(ap, unsigned), 8, width, 0, pad, flags);
        break;
      case 'b':
        result = Format_Integer(sink, context, va_arg(ap, unsigned), 2, width, 0, pad, flags);
        break;
      case 'c': {
        char ch = static_cast<char>(va_arg(ap, int) & 0xFF);
        result = sink(&ch, 1, context);
        break;
      }
      case '%':
        result = sink("%", 1, context);
        break;
      case 'p': {
        // All 64 bits of the address.
        uintptr_t address = reinterpret_cast<uintptr_t>(va_arg(ap, void*));
        result = sink("0x", 2, context);
        if (result >= 0)
          result = FormatMagnitude(sink, context, static_cast<uint64_t>(address), -16, width, 0,
                                   pad, flags);
        break;
      }
      case 's': {
        const char* s = va_arg(ap, const char*);
        if (s == nullptr) s = "(null)";
        result = sink(s, static_cast<int>(std::strlen(s)), context);
        break;
      }
      case 'f':
        result = Format_Double(sink, context, va_arg(ap, double), width,
                               precision == 0 ? 6 : precision);
        break;
      default:
        result = TVM_ERR_BAD_ARGUMENT;
        break;
    }
  }
  va_end(ap);
  return result < 0 ? result : 0;
}

int Format_Format(Format_Sink sink, void* context, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = Format_VFormat(sink, context, format, args);
  va_end(args);
  return r;
}

// Stores a piece whole or not at all, and only while the new position stays below capacity.
int Format_BufferSink(const char* piece, int length, void* context) {
  auto* ctx = static_cast<Format_BufferContext*>(context);
  if (ctx->position + length >= ctx->capacity) return TVM_ERR_BUFFER;
  std::memcpy(ctx->buffer + ctx->position, piece, static_cast<size_t>(length));
  ctx->position += length;
  return 0;
}

int Format_VSnPrintF(char* buffer, int size, const char* format, va_list args) {
  if (buffer == nullptr || size <= 0) return 0;
  // One byte is held back from the sink, so there is room for the terminator after whatever it
  // accepts.
  Format_BufferContext ctx{buffer, size - 1, 0};
  // The result is not needed: after a refused piece or a bad format, the text stored so far is
  // terminated and its length returned.
  Format_VFormat(Format_BufferSink, &ctx, format, args);
  if (ctx.position < size) buffer[ctx.position] = 0;
  return ctx.position;
}

int Format_SnPrintF(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = Format_VSnPrintF(buffer, size, format, args);
  va_end(args);
  return n;
}
