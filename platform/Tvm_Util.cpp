#include "Tvm_Util.h"

#include <array>
#include <cstring>

#include "Tvm_Result.h"

namespace {

constexpr std::array<uint16_t, 256> MakeCrc16Table() {
  std::array<uint16_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0x8408) : static_cast<uint16_t>(c >> 1);
    t[i] = c;
  }
  return t;
}

constexpr std::array<uint32_t, 256> MakeCrc32Table() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr auto kCrc16Table = MakeCrc16Table();

// Tables for four bytes at a time: entry i of table k is the CRC of byte i
// followed by k zero bytes, so the four bytes of a word are folded into the
// register by four look-ups instead of four dependent steps.
constexpr std::array<std::array<uint16_t, 256>, 4> MakeCrc16Slices() {
  std::array<std::array<uint16_t, 256>, 4> t{};
  t[0] = MakeCrc16Table();
  for (int k = 1; k < 4; ++k)
    for (uint32_t i = 0; i < 256; ++i)
      t[k][i] = static_cast<uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
  return t;
}
constexpr auto kCrc16Slices = MakeCrc16Slices();
constexpr auto kCrc32Table = MakeCrc32Table();

template <typename T, typename Compare>
int BinarySearch(const T* table, uint32_t count, Compare compare) {
  if (table == nullptr || count == 0) return -1;
  int64_t low = 0, high = static_cast<int64_t>(count) - 1;
  while (low <= high) {
    int64_t mid = low + (high - low) / 2;
    int c = compare(table[mid]);
    if (c == 0) return static_cast<int>(mid);
    if (c > 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}

bool FieldFits(int offset, int width, int size) {
  return offset >= 0 && static_cast<int64_t>(offset) + width - 1 < size;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

uint16_t Crc16_Init() { return 0xFFFF; }
uint16_t Crc16_Update(uint16_t crc, uint8_t byte) {
  return static_cast<uint16_t>(kCrc16Table[(crc ^ byte) & 0xFF] ^ (crc >> 8));
}
uint16_t Crc16_Final(uint16_t crc) { return static_cast<uint16_t>(~crc); }
uint16_t Crc16_UpdateBlock(uint16_t crc, const void* data, int length) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (p == nullptr) return crc;
  uint32_t c = crc;
  for (; length >= 4; length -= 4, p += 4) {
    c ^= static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
    c = static_cast<uint32_t>(kCrc16Slices[3][c & 0xFF] ^ kCrc16Slices[2][c >> 8] ^ kCrc16Slices[1][p[2]] ^
                              kCrc16Slices[0][p[3]]);
  }
  for (; length > 0; --length, ++p) c = kCrc16Table[(c ^ *p) & 0xFF] ^ (c >> 8);
  return static_cast<uint16_t>(c);
}
uint16_t Crc16_Compute(const void* data, int length) {
  return Crc16_Final(Crc16_UpdateBlock(Crc16_Init(), data, length));
}

uint32_t Crc32_Init() { return 0xFFFFFFFFu; }
uint32_t Crc32_Update(uint32_t crc, uint8_t byte) { return kCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8); }
uint32_t Crc32_Final(uint32_t crc) { return ~crc; }
uint32_t Crc32_Compute(const uint8_t* data, int length) {
  uint32_t crc = Crc32_Init();
  for (int i = 0; i < length; ++i) crc = Crc32_Update(crc, data[i]);
  return Crc32_Final(crc);
}

int Util_BinarySearchU32(const uint32_t* table, uint32_t count, uint32_t key) {
  return BinarySearch(table, count, [key](uint32_t v) { return key > v ? 1 : key < v ? -1 : 0; });
}

int Util_BinarySearchU16(const uint16_t* table, uint32_t count, uint16_t key) {
  return BinarySearch(table, count, [key](uint16_t v) { return key > v ? 1 : key < v ? -1 : 0; });
}

int Util_BinarySearchString(const char* const* table, uint32_t count, const char* key) {
  if (key == nullptr) return -1;
  return BinarySearch(table, count, [key](const char* v) {
    int c = std::strcmp(key, v);  // strcmp compares as unsigned characters
    return c > 0 ? 1 : c < 0 ? -1 : 0;
  });
}

int Util_LowerBoundU16(const uint16_t* table, int count, uint16_t key) {
  if (table == nullptr || count <= 0) return -1;
  int low = 0, high = count - 1, found = -1;
  while (low <= high) {
    int mid = low + (high - low) / 2;
    if (table[mid] >= key) {
      found = mid;
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return found;
}

int Util_CompareNatural(const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  // Names that differ only in leading zeros ("a07", "a7") are still different
  // names: the first run with fewer leading zeros sorts first.
  int zerosTie = 0;
  while (*p != 0 && *q != 0) {
    if (IsDigit(*p) && IsDigit(*q)) {
      // Compare the runs by value: skip leading zeros, then length, then digits.
      const unsigned char* p0 = p;
      const unsigned char* q0 = q;
      while (*p == '0' && IsDigit(p[1])) ++p;
      while (*q == '0' && IsDigit(q[1])) ++q;
      if (zerosTie == 0 && p - p0 != q - q0) zerosTie = (p - p0) < (q - q0) ? -1 : 1;
      const unsigned char* ep = p;
      const unsigned char* eq = q;
      while (IsDigit(*ep)) ++ep;
      while (IsDigit(*eq)) ++eq;
      if (ep - p != eq - q) return (ep - p) < (eq - q) ? -1 : 1;
      for (; p < ep; ++p, ++q)
        if (*p != *q) return *p < *q ? -1 : 1;
      continue;
    }
    if (*p != *q) return *p < *q ? -1 : 1;
    ++p;
    ++q;
  }
  if (*p == *q) return zerosTie;
  return *p == 0 ? -1 : 1;
}

int Util_BinarySearchNatural(const char* const* table, uint32_t count, const char* key) {
  if (key == nullptr) return -1;
  return BinarySearch(table, count, [key](const char* v) {
    int c = Util_CompareNatural(key, v);
    return c > 0 ? 1 : c < 0 ? -1 : 0;
  });
}

namespace {

// Little-endian fields of 2 or 4 bytes, signed or not, inside a buffer of
// `size` bytes; a field that does not fit leaves the value as it was.
template <typename T>
int GetLE(const uint8_t* buffer, int offset, int size, T* value) {
  if (!FieldFits(offset, static_cast<int>(sizeof(T)), size)) return TVM_ERR_BUFFER;
  uint32_t v = 0;
  for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i) v = v << 8 | buffer[offset + i];
  *value = static_cast<T>(v);
  return 0;
}

template <typename T>
int PutLE(uint8_t* buffer, int offset, int size, T value) {
  if (!FieldFits(offset, static_cast<int>(sizeof(T)), size)) return TVM_ERR_BUFFER;
  for (int i = 0; i < static_cast<int>(sizeof(T)); ++i)
    buffer[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  return 0;
}

}  // namespace

int Util_GetU32LE(const uint8_t* buffer, int offset, int size, uint32_t* value) {
  return GetLE(buffer, offset, size, value);
}

int Util_PutU32LE(uint8_t* buffer, int offset, int size, uint32_t value) {
  return PutLE(buffer, offset, size, value);
}

int Util_GetI32LE(const uint8_t* buffer, int offset, int size, int32_t* value) {
  return GetLE(buffer, offset, size, value);
}

int Util_PutI32LE(uint8_t* buffer, int offset, int size, int32_t value) {
  return PutLE(buffer, offset, size, value);
}

int Util_GetU16LE(const uint8_t* buffer, int offset, int size, uint16_t* value) {
  return GetLE(buffer, offset, size, value);
}

int Util_PutU16LE(uint8_t* buffer, int offset, int size, uint16_t value) {
  return PutLE(buffer, offset, size, value);
}

int Util_GetI16LE(const uint8_t* buffer, int offset, int size, int16_t* value) {
  return GetLE(buffer, offset, size, value);
}

int Util_PutI16LE(uint8_t* buffer, int offset, int size, int16_t value) {
  return PutLE(buffer, offset, size, value);
}

int Util_PutBytes4(uint8_t* buffer, int offset, int size, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  if (!FieldFits(offset, 4, size)) return TVM_ERR_BUFFER;
  buffer[offset] = b0;
  buffer[offset + 1] = b1;
  buffer[offset + 2] = b2;
  buffer[offset + 3] = b3;
  return 0;
}

int Util_IsInRange(uint32_t value, uint32_t base, uint32_t size) {
  return value >= base && value - base < size ? 1 : 0;
}

void* Util_MemZero(void* destination, uint32_t length) {
  if (length != 0) std::memset(destination, 0, length);
  return destination;
}

void* Util_MemMove(void* destination, const void* source, uint32_t length) {
  if (length != 0) std::memmove(destination, source, length);
  return destination;
}

int Util_MemCompare(const void* a, const void* b, uint32_t length) {
  return length == 0 ? 0 : std::memcmp(a, b, length);
}

const uint8_t* Util_FindBytes(const uint8_t* buffer, int length, const void* pattern, uint32_t patternLength) {
  if (buffer == nullptr || pattern == nullptr || length < 0 || patternLength > static_cast<uint32_t>(length))
    return nullptr;
  for (uint32_t i = 0; i + patternLength <= static_cast<uint32_t>(length); ++i)
    if (patternLength == 0 || std::memcmp(buffer + i, pattern, patternLength) == 0) return buffer + i;
  return nullptr;
}

int Util_CopyString(char* destination, const char* source, int size) {
  if (destination == nullptr || size < 1) return 0;
  int n = 0;
  if (source != nullptr)
    while (n < size - 1 && source[n] != 0) {
      destination[n] = source[n];
      ++n;
    }
  destination[n] = 0;
  return n;
}
