#pragma once
// A 128 x 64 framebuffer in the display's page layout for the graphics tests,
// with helpers to read pixels back and to see a region as text art.
#include <cstdint>
#include <cstring>
#include <string>

#include "Gfx.h"
#include "Tvm_DeviceState.h"
#include "Tvm_KernelObjects.h"

namespace gfxtest {

inline void NewScreen() {
  Display_SelectFrameBuffer(2, 128, 64);
  std::memset(Display_GetGeometry()->frameBuffer, 0, 1024);
  Tvm_Event_Clear(Gfx_GetDirtyFlag());
}

inline bool Lit(int x, int y) {
  const DisplayGeometry* g = Display_GetGeometry();
  return (g->frameBuffer[x + (y / 8) * g->width] >> (y % 8)) & 1;
}

inline bool Dirty() { return Tvm_Event_IsSet(Gfx_GetDirtyFlag()) != 0; }

// Rows y .. y + h - 1 of columns x .. x + w - 1, '#' lit, '.' not, rows joined by '|'.
inline std::string Region(int x, int y, int w, int h) {
  std::string s;
  for (int r = 0; r < h; ++r) {
    if (r) s += '|';
    for (int c = 0; c < w; ++c) s += Lit(x + c, y + r) ? '#' : '.';
  }
  return s;
}

// Number of lit pixels on the whole screen.
inline int LitCount() {
  int n = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) n += Lit(x, y);
  return n;
}

}  // namespace gfxtest
