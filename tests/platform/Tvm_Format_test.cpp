/*
 * Pins down the text a printf-style formatter makes and the bounds it keeps. Calls go through a
 * bounded buffer print or, lower down, through entry points that hand pieces of text to a sink
 * function. Several expected results differ from the C library's, so the formatter cannot simply
 * be swapped for it.
 */
#include "Tvm_Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "Tvm_Result.h"

namespace {

// The 512 bytes are ample for the longest text here, the 311 characters of the largest double.
std::string Print(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  Format_VSnPrintF(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

TEST(Format, IntegerConversions) {
  // The width counts the sign, and the zeros go between sign and digits.
  EXPECT_EQ(Print("%05d", -42), "-0042");
  EXPECT_EQ(Print("% d", 7), " 7");
  EXPECT_EQ(Print("%+d", 7), "+7");
  EXPECT_EQ(Print("%-4x|", 255), "ff  |");
  // The prefix stays lower case while the digits are upper case; C would print 0XFF.
  EXPECT_EQ(Print("%#X", 255), "0xFF");
  EXPECT_EQ(Print("%#o", 8), "010");
  EXPECT_EQ(Print("%b", 5), "101");
  EXPECT_EQ(Print("%u", 4000000000u), "4000000000");
  EXPECT_EQ(Print("%d", INT_MIN), "-2147483648");
  EXPECT_EQ(Print("%6d", 12), "    12");
  EXPECT_EQ(Print("%*d", 4, 1), "   1");
  // Only the low byte of the argument is printed: 0x142 becomes 0x42, the letter B.
  EXPECT_EQ(Print("%c%c", 'A', 0x142), "AB");
  EXPECT_EQ(Print("100%%"), "100%");
}

TEST(Format, DoubleConversions) {
  EXPECT_EQ(Print("%.2f", 3.14159), "3.14");
  // 2.25 is exact in binary, so this is a true tie, and it is rounded away from zero.
  EXPECT_EQ(Print("%8.1f", -2.25), "    -2.3");
  // A precision of 0 counts as not given, so the default of six places applies.
  EXPECT_EQ(Print("%.0f", 1.5), "1.500000");
  EXPECT_EQ(Print("%f", 0.0), "0.000000");
  EXPECT_EQ(Print("%.3f", 123456.7891), "123456.789");
  // Rounding that carries into a new integer place.
  EXPECT_EQ(Print("%.1f", 9.96), "10.0");
  // The value has 15 significant digits but only 14 are kept, so the nines round up to the next
  // power of ten.
  EXPECT_EQ(Print("%.1f", 99999999999999.9), "100000000000000.0");
}

TEST(Format, DoubleEdgesStayBounded) {
  EXPECT_EQ(Print("%f", std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(Print("%6.1f", -std::numeric_limits<double>::infinity()), "  -inf");
  EXPECT_EQ(Print("%.2f", std::numeric_limits<double>::infinity()), "inf");
  // The largest double prints all its integer places: 14 significant digits, then zeros.
  std::string big = Print("%.1f", std::numeric_limits<double>::max());
  // 309 integer digits, the point and one decimal place.
  EXPECT_EQ(big.size(), 311u);
  EXPECT_EQ(big.substr(0, 14), "17976931348623");
  // A precision far beyond the digits is bounded.
  EXPECT_LE(Print("%.99f", 1.0).size(), 30u);
}

TEST(Format, StringsAndPointers) {
  EXPECT_EQ(Print("%s", static_cast<const char*>(nullptr)), "(null)");
  // Unlike in C, the width has no effect on strings.
  EXPECT_EQ(Print("%10s", "ab"), "ab");
  void* p = reinterpret_cast<void*>(uintptr_t{0x123456789abcdef0});
  EXPECT_EQ(Print("%p", p), "0x123456789abcdef0");
}

TEST(Format, ErrorsStopTheOutput) {
  char buffer[64];
  // A width above 31 is an error. Output ends there, and the result is the count printed before
  // it, not a negative code.
  EXPECT_EQ(Format_SnPrintF(buffer, sizeof buffer, "ab%40dcd", 1), 2);
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(Format_SnPrintF(buffer, sizeof buffer, "x%q"), 1);
  EXPECT_EQ(Format_SnPrintF(buffer, sizeof buffer, "x%1.2.3f", 1.0), 1);
  EXPECT_EQ(Format_SnPrintF(buffer, sizeof buffer, "x%"), 1);
  EXPECT_EQ(Format_Format(nullptr, nullptr, "x"), TVM_ERR_MISSING);
  EXPECT_EQ(Format_Format(Format_BufferSink, nullptr, nullptr), TVM_ERR_MISSING);
}

TEST(Format, IntegerFormatterChecksRadixAndWidth) {
  auto sink = [](const char*, int, void*) { return 0; };
  // The radix must lie within 2 to 16 and the width may be at most 31, so each limit is tried just
  // outside.
  EXPECT_EQ(Format_Integer(sink, nullptr, 1, 1, 0, 0, ' ', 0), TVM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(Format_Integer(sink, nullptr, 1, 17, 0, 0, ' ', 0), TVM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(Format_Integer(sink, nullptr, 1, 10, 32, 0, ' ', 0), TVM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(Format_Integer(sink, nullptr, 1, 10, 31, 0, ' ', 0), 0);
}

TEST(Format, BoundedPrintStoresWholePiecesOnly) {
  char buffer[6] = "zzzzz";
  // Text without conversions is one piece. It does not fit, so none of it is stored, where
  // snprintf would store a cut text and return 6.
  EXPECT_EQ(Format_SnPrintF(buffer, 6, "abcdef"), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(Format_SnPrintF(buffer, 6, "abcd"), 4);
  EXPECT_STREQ(buffer, "abcd");
  // "cd" alone would still have fitted, as "abcd" did above, so a refused piece also ends the
  // output.
  EXPECT_EQ(Format_SnPrintF(buffer, 6, "ab%dcd", 123), 2);
  EXPECT_STREQ(buffer, "ab");
}

}  // namespace
