#pragma once
// A constant 1-bit picture. Encoding 0 raw, 1 run-length (per group: a count
// byte n > 0 and one colour byte for n pixels, or 0, a count k and k colour
// bytes), 2 run-length with 2-byte alignment. Colour bytes: low nibble 0 is
// transparent, else a high nibble of 8 or more clears and below 8 sets.
#include <cstdint>

struct Bitmap {
  uint32_t width;
  uint32_t height;
  uint32_t encoding;
  const uint8_t* data;
};
