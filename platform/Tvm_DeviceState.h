#pragma once
// What the device bindings keep on the firmware side, whatever plays the host:
// the display's framebuffer and geometry, the UART transmit FIFO table and the
// sizes of the storage areas. The JNI binding and the fake platform both fill
// them at creation; the firmware reads them through the functions below.
#include <cstdint>

struct Fifo;

// ---- Display ---------------------------------------------------------------

// Geometry of the display the graphics code draws on: pages of 8 rows, the
// byte at x + (y / 8) * width holds column x, bit (y % 8) for row y.
struct DisplayGeometry {
  uint8_t* frameBuffer;
  int size;
  int width;
  int height;
};

// Chooses the framebuffer of the kind and works out its size: kind 1
// width*height/2, kind 2 width*height/8, kind 3 16, 5 40, 7 width, 8 16, any
// other 32 bytes. Returns the size, or -1018 when it is negative or larger
// than the kind's static buffer (nothing is chosen then).
int Display_SelectFrameBuffer(int kind, int width, int height);
// The kind-2 geometry read by the graphics and display code (all zero before creation).
const DisplayGeometry* Display_GetGeometry();
uint8_t* Display_GetFrameBuffer();
int Display_GetFrameBufferSize();
int Display_GetWidth();
int Display_GetHeight();

// ---- UARTs -----------------------------------------------------------------

// Slots 0..count-1 take the FIFOs, the others are emptied; a count outside
// 0..10 is cut to that range. Returns the count taken.
int Uart_SetTxFifos(int count, Fifo** txFifos);

// ---- Storage areas ---------------------------------------------------------

// Works out the area sizes from size codes against the 2 MiB budget: -1024 a
// quarter of what is left (at most 524,288), -1025 all that is left, any
// other code the size itself. A size that would come out negative is 0.
void Storage_ComputeSizes(int count, const int* sizeCodes, int* sizes);
// Keeps the sizes for Storage_GetAreaInfo and the range checks (count cut to 0..8).
void Storage_SetAreaSizes(int count, const int* sizes);
int Storage_GetAreaCount();
// The area's size, or -1 for an area that does not exist.
int Storage_GetAreaSize(int area);
// 0 when [offset, offset + length) lies in the area; -1023 for an area that
// does not exist, -1018 for a negative length or offset, -1020 past its end.
int Storage_CheckRange(int area, int offset, int length);
