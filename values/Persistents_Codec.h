#pragma once
// The storage buffer codec: the values of one settings block as a sequence of
// self-contained buffers. Each buffer is an 8-byte header followed by a map
// of key/value pairs in a small subset of CBOR (unsigned and negative
// integers, byte strings), closed and padded with 0xFF. The reader also takes
// the older layouts of fixed 8-byte (value id) and 10-byte (storage key)
// records.
#include <cstdint>

struct PersistentStore;

// The header: 00 00 01 00 <mode> 00 <CRC-16/X-25 of bytes 0-5, low byte first>.
inline constexpr int STORE_BUFFER_HEADER_SIZE = 8;
struct StoreBufferHeader {
  uint8_t bytes[STORE_BUFFER_HEADER_SIZE];
};
// Layout modes: bit 0 keys are storage keys, bit 1 the map layout follows.
enum : uint16_t {
  STORE_BUFFER_MODE_IDS = 0,
  STORE_BUFFER_MODE_KEYS = 1,
  STORE_BUFFER_MODE_MAP_IDS = 2,
  STORE_BUFFER_MODE_MAP_KEYS = 3,
};
inline constexpr uint16_t STORE_BUFFER_FORMAT = 1;
inline constexpr uint8_t CBOR_MAP_START = 0xBF;
inline constexpr uint8_t CBOR_BREAK = 0xFF;

enum : uint8_t {
  CBOR_MAJOR_UNSIGNED = 0,
  CBOR_MAJOR_NEGATIVE = 1,
  CBOR_MAJOR_BYTES = 2,
};

// The header of a buffer written with (mode 3) or without (mode 2) storage keys.
void Persistents_MakeBufferHeader(StoreBufferHeader* header, int useStorageKeys);
// The 8-byte end-marker record (a mode-0 header record of format 1, mode 0).
void Persistents_MakeEndMarker(uint8_t record[8]);

// Item helpers. Each returns 1 and moves *position past the item, or returns 0
// and leaves *position alone when the item does not fit below limit or is not
// accepted.
int Cbor_WriteHead(uint8_t* buffer, int limit, int* position, uint32_t argument, uint8_t majorType);
int Cbor_WriteInteger(uint8_t* buffer, int limit, int* position, int32_t value);
int Cbor_WriteByteString(uint8_t* buffer, int limit, int* position, const uint8_t* bytes, uint32_t length);
int Cbor_ReadHead(const uint8_t* buffer, int limit, int* position, uint32_t* argument, uint8_t* majorType);
// An integer; a byte string read as an integer yields its length and is skipped.
int Cbor_ReadInteger(const uint8_t* buffer, int limit, int* position, int32_t* value);

// Bytes of an item's head by its low five bits; 0: not accepted.
inline constexpr uint8_t kCborHeadSize[32] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                              1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 5, 0, 0, 0, 0, 0};
// The two readers above as inline steps for loops that read many items (the
// readers themselves are these): the position after the item at p, or -1
// when it does not fit below limit or is not accepted (the outputs then say
// nothing). buffer is not null.
[[gnu::always_inline]] inline int Cbor_ReadHeadAt(const uint8_t* buffer, int limit, int p, uint32_t* argument,
                                                  uint8_t* majorType) {
  if (p < 0 || p >= limit) return -1;
  const uint8_t* b = buffer + p;
  const int size = kCborHeadSize[b[0] & 0x1F];
  if (size == 0 || size > limit - p) return -1;
  *majorType = static_cast<uint8_t>(b[0] >> 5);
  switch (size) {
    case 1:
      *argument = b[0] & 0x1Fu;
      break;
    case 2:
      *argument = b[1];
      break;
    case 3:
      *argument = static_cast<uint32_t>(b[1]) << 8 | b[2];
      break;
    default:
      *argument = static_cast<uint32_t>(b[1]) << 24 | static_cast<uint32_t>(b[2]) << 16 |
                  static_cast<uint32_t>(b[3]) << 8 | b[4];
      break;
  }
  return p + size;
}
[[gnu::always_inline]] inline int Cbor_ReadIntegerAt(const uint8_t* buffer, int limit, int p, int32_t* value) {
  uint32_t argument = 0;
  uint8_t major = 0;
  int q = Cbor_ReadHeadAt(buffer, limit, p, &argument, &major);
  if (q < 0) return -1;
  switch (major) {
    case CBOR_MAJOR_UNSIGNED:
      *value = static_cast<int32_t>(argument);
      return q;
    case CBOR_MAJOR_NEGATIVE:
      *value = static_cast<int32_t>(~argument);
      return q;
    case CBOR_MAJOR_BYTES:
      // A byte string where a number was expected counts as its length.
      if (argument > static_cast<uint32_t>(limit - q)) return -1;
      *value = static_cast<int32_t>(argument);
      return q + static_cast<int>(argument);
    default:
      return -1;
  }
}

// A byte string copied into destination; longer than destinationSize is not accepted.
int Cbor_ReadByteString(const uint8_t* buffer, int limit, int* position, uint8_t* destination,
                        uint32_t destinationSize, uint32_t* copied);

// Fills the store's page buffer (length bytes) with the values of its data
// range from *nextId on (0: from the first value). *nextId becomes the value
// still to write, 0 when all are written. Returns 1 while values remain, 0
// when the last one is in this buffer, or -1018 for a bad length.
int Persistents_StorageToBuffer(PersistentStore* store, uint16_t* nextId, int length);
// Applies the store's page buffer (length bytes) to the values of its data
// range. 0: the buffer holds only header records (the end of the data); 1: at
// least one value applied; -1024: something else, and nothing applied. The
// caller sets the codec format word to -1 before the first buffer of a series.
int Persistents_BufferToStorage(PersistentStore* store, int length);
// Marks the bytes [offset, offset + length) of the store's data range in its held map.
void Persistents_MarkHeld(PersistentStore* store, uint32_t offset, uint32_t length);
// The values of the store's data range that the codec writes (those a stored
// copy holds) whose bytes the held map does not cover wholly.
int Persistents_CountUnheld(const PersistentStore* store);
// Visits every value of the store's data range that the codec writes (those a
// stored copy holds): its offset in the range, its size, and for a bit value
// its bit in the byte at offset (0 for a value of whole bytes). The count visited.
int Persistents_ForEachStoredValue(const PersistentStore* store,
                                   void (*visit)(void* context, uint32_t offset, uint32_t size, uint8_t bit),
                                   void* context);
