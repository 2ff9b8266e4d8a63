#pragma once
// The system's own formatted output: a format interpreter that hands its output
// in pieces to a sink, integer and fixed-point formatters, and a bounded print.
#include <cstdarg>
#include <cstdint>

// A sink takes one piece of output; 0 continues, a negative code stops.
using Format_Sink = int (*)(const char* piece, int length, void* context);

struct Format_BufferContext {
  char* buffer;
  int capacity;
  int position;
};

enum : uint32_t {
  FORMAT_FLAG_LEFT = 1,
  FORMAT_FLAG_PLUS = 4,
  FORMAT_FLAG_SPACE = 8,
  FORMAT_FLAG_ALT = 16,
};

int Format_VFormat(Format_Sink sink, void* context, const char* format, va_list args);
int Format_Format(Format_Sink sink, void* context, const char* format, ...);

// Radix 2..16; a negative radix gives lower-case digits. sign 0 means none.
int Format_Integer(Format_Sink sink, void* context, uint32_t magnitude, int radix, int width,
                   char sign, char pad, uint32_t flags);
int Format_SignedInteger(Format_Sink sink, void* context, int32_t value, int radix, int width,
                         char pad, uint32_t flags);
int Format_Double(Format_Sink sink, void* context, double value, int width, int precision);

int Format_BufferSink(const char* piece, int length, void* context);

// Bounded print: returns the number of characters stored (always terminated).
int Format_VSnPrintF(char* buffer, int size, const char* format, va_list args);
int Format_SnPrintF(char* buffer, int size, const char* format, ...);
