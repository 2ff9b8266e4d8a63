#pragma once
// The storage areas as the settings store reaches them: numbered areas of
// fixed size, read and written at byte offsets, erased and paged by sector.
#include <cstdint>

struct StorageAreaInfo {
  uint32_t start;      // always 0
  uint32_t eraseUnit;  // always 256
  uint32_t size;       // bytes in the area
  uint32_t flags;      // always 0
};
static_assert(sizeof(StorageAreaInfo) == 16, "four 32-bit fields");

int Storage_ReadStorage(int area, int offset, void* data, int length);
int Storage_WriteStorage(int area, int offset, const void* data, int length);
int Storage_GetAreaInfo(int area, StorageAreaInfo* info, int infoCapacity, int* infoSize);
int Storage_EraseStorage(int area, int offset);
int Storage_GetPageSize(int* size);
int Storage_RoundToSector(int area, int size, int* out);
