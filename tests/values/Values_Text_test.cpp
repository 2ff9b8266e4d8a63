/*
 * Checks the shared text line by appending numbers, times and UTF-8 text to it and comparing what
 * it then holds. Each append continues where the last one stopped, so a check starts with
 * Values_ClearLine and ends by reading the line back, mostly through Line().
 */
#include "Values_Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

std::string Line() {
  char out[128];
  Values_GetLineUtf8(out, sizeof out);
  return out;
}

struct NumberCase {
  int32_t value;
  int radix, maxDigits, decimals, pad;
  const char* text;
};

TEST(ValuesText, AppendNumber) {
  // maxDigits keeps the lowest digits, so 123456 with four gives 3456; pad fills with zeros up to
  // maxDigits, so 7 with two gives 07. Decimals only place the point: 5 with one decimal gives
  // 0.5.
  const NumberCase cases[] = {
      {1234, 10, 12, 0, 0, "1234"},   {5, 10, 12, 1, 0, "0.5"},        {-205, 10, 12, 1, 0, "-20.5"},
      {7, 10, 2, 0, 1, "07"},         {255, 16, 8, 0, 1, "000000FF"},  {0, 10, 12, 0, 0, "0"},
      {0, 10, 12, 2, 0, "0.00"},      {123456, 10, 4, 0, 0, "3456"},   {INT_MIN, 10, 12, 0, 0, "-2147483648"},
      {INT_MAX, 2, 40, 0, 0, "1111111111111111111111111111111"},
  };
  for (const auto& c : cases) {
    Values_ClearLine();
    Values_AppendNumber(c.value, c.radix, c.maxDigits, c.decimals, c.pad);
    EXPECT_EQ(Line(), c.text) << c.value;
  }
}

TEST(ValuesText, GroupedNumbers) {
  Values_ClearLine();
  Values_AppendNumberGrouped(1234567, 10, 12, 0, 0, '.', ' ');
  EXPECT_EQ(Line(), "1 234 567");
  Values_ClearLine();
  // Groups are counted leftwards from the decimal point, so the two decimals 89 take no part in
  // them.
  Values_AppendNumberGrouped(123456789, 10, 12, 2, 0, '.', ' ');
  EXPECT_EQ(Line(), "1 234 567.89");
  Values_ClearLine();
  Values_AppendNumberGrouped(999, 10, 12, 0, 0, '.', ' ');
  EXPECT_EQ(Line(), "999");
  Values_ClearLine();
  Values_AppendNumberGrouped(-1000, 10, 12, 0, 0, ',', '.');
  EXPECT_EQ(Line(), "-1.000");
}

TEST(ValuesText, HoursMinutesDashesAndTheCut) {
  Values_ClearLine();
  Values_AppendHoursMinutes(65, 0);
  EXPECT_EQ(Line(), "1:05");
  Values_ClearLine();
  Values_AppendHoursMinutes(65, 1);
  EXPECT_EQ(Line(), "01:05");
  Values_ClearLine();
  EXPECT_EQ(Values_AppendHoursMinutes(1439, 1), 5);
  EXPECT_EQ(Line(), "23:59");
  // 100 hours and more keep every hour digit: 12,345 minutes are 205:45, not 05:45.
  for (int pad : {0, 1}) {
    Values_ClearLine();
    Values_AppendHoursMinutes(12345, pad);
    EXPECT_EQ(Line(), "205:45") << pad;
  }
  Values_ClearLine();
  Values_AppendHoursMinutes(5999, 1);
  EXPECT_EQ(Line(), "99:59");
  Values_ClearLine();
  Values_PrintDashes();
  EXPECT_EQ(Line(), "---");
  Values_ClearLine();
  // The degree sign is two bytes but one character, which makes 14. The literal is split because
  // the C would otherwise be read as a further hex digit of the escape.
  Values_AppendUtf8("Temperatur \xC2\xB0" "C ");
  EXPECT_EQ(Values_GetLineLength(), 14);
  // Five times seven digits after 14 characters would make 49; the line stops at 31 and keeps its
  // terminator at index 31.
  for (int i = 0; i < 5; ++i) Values_AppendNumber(1234567, 10, 12, 0, 0);
  EXPECT_EQ(Values_GetLineLength(), 31);
  EXPECT_EQ(Values_GetLine()[31], 0);
}

}  // namespace
