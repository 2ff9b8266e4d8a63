#include "Tvm_Util.h"

#include <array>
#include <cstring>

#include "Tvm_Result.h"

// Under the address sanitizer the checksums check the bytes they are given
// once, as a whole, and then fold them without a check per load: the table
// look-ups stay inside their tables by construction.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TVM_UTIL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(TVM_UTIL_ASAN)
#define TVM_UTIL_ASAN 1
#endif
#ifdef TVM_UTIL_ASAN
#include <sanitizer/asan_interface.h>
#define TVM_UTIL_UNCHECKED __attribute__((no_sanitize("address")))
#else
#define TVM_UTIL_UNCHECKED
#endif

// On x86-64 long blocks are folded 16 bytes at a time with carry-less
// multiplication where the processor has it (checked when first needed);
// everywhere else, and for what is left, the tables below fold them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TVM_UTIL_CLMUL 1
#include <immintrin.h>
#endif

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

// Tables for eight bytes at a time: entry i of table k is the CRC register
// after byte i followed by k zero bytes, so the eight bytes of a stretch are
// folded into the register by eight independent look-ups instead of eight
// dependent steps. Table 0 is the byte-by-byte table. Plain arrays: the folds
// index them without a call even where the sanitizer keeps functions apart.
template <typename T>
struct CrcSlices {
  T t[8][256];
};

template <typename T, typename Table>
constexpr CrcSlices<T> MakeSlices(const Table& first) {
  CrcSlices<T> s{};
  for (uint32_t i = 0; i < 256; ++i) s.t[0][i] = first[i];
  for (int k = 1; k < 8; ++k)
    for (uint32_t i = 0; i < 256; ++i)
      s.t[k][i] = static_cast<T>((s.t[k - 1][i] >> 8) ^ s.t[0][s.t[k - 1][i] & 0xFF]);
  return s;
}

constexpr CrcSlices<uint16_t> kCrc16Slices = MakeSlices<uint16_t>(MakeCrc16Table());
constexpr CrcSlices<uint32_t> kCrc32Slices = MakeSlices<uint32_t>(MakeCrc32Table());
constexpr const uint16_t (&kCrc16Table)[256] = kCrc16Slices.t[0];
constexpr const uint32_t (&kCrc32Table)[256] = kCrc32Slices.t[0];

// The folds eight bytes at a time, then byte by byte.
TVM_UTIL_UNCHECKED uint16_t Crc16Slices(uint16_t crc, const uint8_t* p, int length) {
  const auto& t = kCrc16Slices.t;
  uint32_t c = crc;
  for (; length >= 8; length -= 8, p += 8) {
    c ^= static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
    c = static_cast<uint32_t>(t[7][c & 0xFF] ^ t[6][c >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
                              t[1][p[6]] ^ t[0][p[7]]);
  }
  for (; length > 0; --length, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return static_cast<uint16_t>(c);
}

TVM_UTIL_UNCHECKED uint32_t Crc32Slices(uint32_t crc, const uint8_t* p, int length) {
  const auto& t = kCrc32Slices.t;
  uint32_t c = crc;
  for (; length >= 8; length -= 8, p += 8) {
    c ^= static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
    c = t[7][c & 0xFF] ^ t[6][(c >> 8) & 0xFF] ^ t[5][(c >> 16) & 0xFF] ^ t[4][c >> 24] ^ t[3][p[4]] ^ t[2][p[5]] ^
        t[1][p[6]] ^ t[0][p[7]];
  }
  for (; length > 0; --length, ++p) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c;
}

#ifdef TVM_UTIL_CLMUL
// A CRC of these bits is the message read as a polynomial modulo the CRC's
// polynomial P (its lowest bit first, as the tables take it). A stretch of
// 128 bits A moves 128 (or 512) bits on as A times x^128 (x^512), and A's two
// halves times x^192 and x^128 modulo P are products of 64 by at most 32
// bits: so 16 bytes fold into the next 16 by two carry-less products. What
// is left at the end, 16 bytes congruent to everything folded, the tables
// finish from a register of 0, as the CRC register taken into the first bytes
// at the start is 0 from there on.
//
// x^k mod P as the bit-reflected product operand: bit 63 is x^0. A product
// of two reflected 64-bit operands comes out one place short of the
// reflected 128 bits, so the constant for a move of x^k is x^(k-1) mod P.
constexpr uint64_t FoldConstant(uint32_t poly, int width, int k) {
  const uint64_t top = uint64_t{1} << width;
  uint64_t r = 1;
  for (int i = 0; i < k; ++i) {
    r <<= 1;
    if ((r & top) != 0) r ^= top | poly;
  }
  uint64_t out = 0;
  for (int j = 0; j < width; ++j)
    if (((r >> j) & 1) != 0) out |= uint64_t{1} << (63 - j);
  return out;
}

struct FoldConstants {
  uint64_t high128, low128;  // the first and second 8 bytes of a stretch moved 128 bits on
  uint64_t high512, low512;  // moved 512 bits on
};

constexpr FoldConstants MakeFold(uint32_t poly, int width) {
  return {FoldConstant(poly, width, 191), FoldConstant(poly, width, 127), FoldConstant(poly, width, 575),
          FoldConstant(poly, width, 511)};
}

constexpr FoldConstants kCrc16Fold = MakeFold(0x1021, 16);
constexpr FoldConstants kCrc32Fold = MakeFold(0x04C11DB7u, 32);

bool HasClmul() {
  // The processor's features are read here, so that a checksum summed by a
  // constructor that runs before the runtime's own finds them too.
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("pclmul") != 0);
  return has;
}

#define TVM_FOLD(x, k, next)                                                                         \
  _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128((x), (k), 0x00), _mm_clmulepi64_si128((x), (k), 0x11)), \
                (next))
#define TVM_LOAD(at) _mm_loadu_si128(reinterpret_cast<const __m128i*>(at))

// Folds the whole 16-byte stretches of at least 64 bytes, with the register
// crc taken into the first bytes, into out[16]; moves p and length past them.
__attribute__((target("pclmul,sse2"))) TVM_UTIL_UNCHECKED void FoldStretches(uint32_t crc, const uint8_t*& p,
                                                                                int& length, const FoldConstants& k,
                                                                                uint8_t out[16]) {
  const __m128i k128 = _mm_set_epi64x(static_cast<long long>(k.low128), static_cast<long long>(k.high128));
  const __m128i k512 = _mm_set_epi64x(static_cast<long long>(k.low512), static_cast<long long>(k.high512));
  __m128i x0 = _mm_xor_si128(TVM_LOAD(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = TVM_LOAD(p + 16);
  __m128i x2 = TVM_LOAD(p + 32);
  __m128i x3 = TVM_LOAD(p + 48);
  p += 64;
  length -= 64;
  for (; length >= 64; p += 64, length -= 64) {
    x0 = TVM_FOLD(x0, k512, TVM_LOAD(p));
    x1 = TVM_FOLD(x1, k512, TVM_LOAD(p + 16));
    x2 = TVM_FOLD(x2, k512, TVM_LOAD(p + 32));
    x3 = TVM_FOLD(x3, k512, TVM_LOAD(p + 48));
  }
  x1 = TVM_FOLD(x0, k128, x1);
  x2 = TVM_FOLD(x1, k128, x2);
  x3 = TVM_FOLD(x2, k128, x3);
  for (; length >= 16; p += 16, length -= 16) x3 = TVM_FOLD(x3, k128, TVM_LOAD(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x3);
}

#undef TVM_FOLD
#undef TVM_LOAD
#endif

// The fold of a whole block: the stretches of 64 bytes and more by
// carry-less multiplication where the processor has it, the rest by the tables.
template <typename T, T (*Slices)(T, const uint8_t*, int)>
T CrcBlocks(T crc, const uint8_t* p, int length) {
#ifdef TVM_UTIL_CLMUL
  if (length >= 64 && HasClmul()) {
    uint8_t folded[16];
    FoldStretches(crc, p, length, sizeof(T) == 2 ? kCrc16Fold : kCrc32Fold, folded);
    crc = Slices(0, folded, 16);
  }
#endif
  return Slices(crc, p, length);
}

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
  if (p == nullptr || length <= 0) return crc;
#ifdef TVM_UTIL_ASAN
  // Bytes the program may not read: folded one by one, so that the
  // sanitizer reports the first of them. A short block is folded so anyway:
  // checked byte by byte it costs less than a look at its whole range.
  if (length < 64 || __asan_region_is_poisoned(const_cast<uint8_t*>(p), static_cast<size_t>(length)) != nullptr) {
    for (; length > 0; --length, ++p) crc = Crc16_Update(crc, *p);
    return crc;
  }
#endif
  return CrcBlocks<uint16_t, Crc16Slices>(crc, p, length);
}
uint16_t Crc16_Compute(const void* data, int length) {
  return Crc16_Final(Crc16_UpdateBlock(Crc16_Init(), data, length));
}

uint32_t Crc32_Init() { return 0xFFFFFFFFu; }
uint32_t Crc32_Update(uint32_t crc, uint8_t byte) { return kCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8); }
uint32_t Crc32_Final(uint32_t crc) { return ~crc; }
uint32_t Crc32_UpdateBlock(uint32_t crc, const void* data, int length) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (p == nullptr || length <= 0) return crc;
#ifdef TVM_UTIL_ASAN
  if (length < 64 || __asan_region_is_poisoned(const_cast<uint8_t*>(p), static_cast<size_t>(length)) != nullptr) {
    for (; length > 0; --length, ++p) crc = Crc32_Update(crc, *p);
    return crc;
  }
#endif
  return CrcBlocks<uint32_t, Crc32Slices>(crc, p, length);
}
uint32_t Crc32_Compute(const uint8_t* data, int length) {
  return Crc32_Final(Crc32_UpdateBlock(Crc32_Init(), data, length));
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
