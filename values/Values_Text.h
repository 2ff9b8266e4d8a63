#pragma once
// The shared line buffer that every print function appends to, and the
// appenders for numbers, times of day and the placeholder of a missing value.
#include <cstdint>

// 32 UTF-16 code units, NUL-terminated: at most 31 characters of text.
inline constexpr int VALUES_LINE_CAPACITY = 31;

// The text line and its length in code units.
const uint16_t* Values_GetLine();
int Values_GetLineLength();
// Empties the line.
void Values_ClearLine();
// Appends UTF-8 text, converted to UTF-16; stops at 31 code units. Returns the new length.
int Values_AppendUtf8(const char* text);
// The line as UTF-8 (for logs and tests); returns the number of bytes written.
int Values_GetLineUtf8(char* out, int size);

int Values_AppendNumber(int32_t value, int radix, int maxDigits, int decimals, int padToMax);
int Values_AppendNumberGrouped(int32_t value, int radix, int maxDigits, int decimals, int padToMax,
                               char decimalChar, char groupChar);
int Values_AppendHoursMinutes(int32_t minutes, int padHours);
int Values_PrintDashes();

