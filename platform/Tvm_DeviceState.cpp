/*
 * Keeps, in file-level statics, what device creation settles: the chosen framebuffer, the display
 * geometry, the transmit FIFO table and the storage area sizes. The setters check or clamp their
 * arguments and overwrite whole tables, so readers need no more than an index check and no old
 * entry survives a shorter second call. Storage sizes are computed by one function and kept by
 * another; the range check and the area info both build on the kept sizes.
 */
#include "Tvm_DeviceState.h"

#include "Tvm_Devices.h"
#include "Tvm_Result.h"

namespace {

// One static framebuffer per display kind; the sizes cover a 128 x 64 panel.
uint8_t frameBufferKind1[4096];
uint8_t frameBufferKind2[2048];
uint8_t frameBufferKind3[16];
uint8_t frameBufferKind5[40];
uint8_t frameBufferKind7[256];
uint8_t frameBufferKind8[16];
uint8_t frameBufferOther[32];

uint8_t* currentFrameBuffer = nullptr;
int currentFrameBufferSize = 0;
DisplayGeometry geometry = {};

Fifo* txFifoTable[UART_MAX_PORTS] = {};

int areaSizes[STORAGE_MAX_AREAS] = {};
int areaCount = 0;

}  // namespace

// The switch only fills locals. Products are taken in 64 bits so that large sides cannot overflow
// before the capacity check. At 128 x 64, kind 1 needs 8192 / 2 = 4096 bytes, exactly its buffer,
// and kind 2 needs 8192 / 8 = 1024.
int Display_SelectFrameBuffer(int kind, int width, int height) {
  uint8_t* buffer = frameBufferOther;
  int capacity = static_cast<int>(sizeof frameBufferOther);
  int64_t size = 32;
  switch (kind) {
    case 1:
      buffer = frameBufferKind1;
      capacity = static_cast<int>(sizeof frameBufferKind1);
      size = static_cast<int64_t>(width) * height / 2;
      break;
    case 2:
      buffer = frameBufferKind2;
      capacity = static_cast<int>(sizeof frameBufferKind2);
      size = static_cast<int64_t>(width) * height / 8;
      break;
    case 3:
      buffer = frameBufferKind3;
      capacity = static_cast<int>(sizeof frameBufferKind3);
      size = 16;
      break;
    case 5:
      buffer = frameBufferKind5;
      capacity = static_cast<int>(sizeof frameBufferKind5);
      size = 40;
      break;
    case 7:
      buffer = frameBufferKind7;
      capacity = static_cast<int>(sizeof frameBufferKind7);
      size = width;
      break;
    case 8:
      buffer = frameBufferKind8;
      capacity = static_cast<int>(sizeof frameBufferKind8);
      size = 16;
      break;
    default:
      break;
  }
  // A geometry the static buffer cannot hold would let drawing run past it.
  if (size < 0 || size > capacity || (kind == 2 && (width < 0 || height < 0))) return TVM_ERR_BAD_ARGUMENT;
  // Nothing is stored before the checks pass, so a refused call leaves the previous buffer, size
  // and geometry in force. Kind 2 has its sides tested one by one because two negative sides give
  // a positive product.
  currentFrameBuffer = buffer;
  currentFrameBufferSize = static_cast<int>(size);
  // Other kinds leave the geometry alone, so width and height stay those of the last kind 2
  // selection.
  if (kind == 2) geometry = {buffer, static_cast<int>(size), width, height};
  return static_cast<int>(size);
}

const DisplayGeometry* Display_GetGeometry() { return &geometry; }
uint8_t* Display_GetFrameBuffer() { return currentFrameBuffer; }
int Display_GetFrameBufferSize() { return currentFrameBufferSize; }
int Display_GetWidth() { return geometry.width; }
int Display_GetHeight() { return geometry.height; }

int Uart_SetTxFifos(int count, Fifo** txFifos) {
  if (count < 0) count = 0;
  if (count > UART_MAX_PORTS) count = UART_MAX_PORTS;
  if (txFifos == nullptr) count = 0;
  for (int i = 0; i < UART_MAX_PORTS; ++i) txFifoTable[i] = i < count ? txFifos[i] : nullptr;
  return count;
}

Fifo* Uart_GetTxFifo(int port) {
  if (port < 0 || port >= UART_MAX_PORTS) return nullptr;
  return txFifoTable[port];
}

int Uart_SetMode(int, int) { return 0; }
int Uart_Enable(int, int) { return 0; }
int Uart_ResetReceiver(int, int) { return 0; }

int Input_GetHardwareValue(int, int, int*) { return TVM_ERR_NOT_AVAILABLE; }

// Codes are served in order, each from what the earlier ones left: -1024, 65536, -1025 give
// 524288, 65536 and 1507328.
void Storage_ComputeSizes(int count, const int* sizeCodes, int* sizes) {
  int budget = STORAGE_BUDGET;
  for (int i = 0; i < count; ++i) {
    int size = sizeCodes[i];
    if (size == STORAGE_SIZE_QUARTER) {
      size = budget / 4;
      if (size > 524288) size = 524288;
    } else if (size == STORAGE_SIZE_REST) {
      size = budget;
    }
    // Plain sizes are not held to the budget, so it can drop below zero, and a later share of it
    // would then be negative.
    if (size < 0) size = 0;
    sizes[i] = size;
    budget -= size;
  }
}

void Storage_SetAreaSizes(int count, const int* sizes) {
  if (count < 0 || sizes == nullptr) count = 0;
  if (count > STORAGE_MAX_AREAS) count = STORAGE_MAX_AREAS;
  for (int i = 0; i < STORAGE_MAX_AREAS; ++i) areaSizes[i] = i < count ? sizes[i] : 0;
  areaCount = count;
}

int Storage_GetAreaCount() { return areaCount; }

int Storage_GetAreaSize(int area) {
  // Compared with the areas in use, not the table size, so an existing area of size 0 differs from
  // a missing one.
  if (area < 0 || area >= areaCount) return -1;
  return areaSizes[area];
}

int Storage_CheckRange(int area, int offset, int length) {
  int size = Storage_GetAreaSize(area);
  if (size < 0) return TVM_ERR_MISSING;
  if (offset < 0 || length < 0) return TVM_ERR_BAD_ARGUMENT;
  // Summed in 64 bits so that a large offset cannot wrap. In an area of 4096 bytes, offset 4000
  // with length 96 fits and 97 does not.
  if (static_cast<int64_t>(offset) + length > size) return TVM_ERR_BUFFER;
  return 0;
}

int Storage_GetAreaInfo(int area, StorageAreaInfo* info, int, int* infoSize) {
  int size = Storage_GetAreaSize(area);
  if (size < 0 || info == nullptr) return TVM_ERR_MISSING;
  *info = {0, 256, static_cast<uint32_t>(size), 0};
  if (infoSize != nullptr) *infoSize = static_cast<int>(sizeof(StorageAreaInfo));
  return 0;
}
