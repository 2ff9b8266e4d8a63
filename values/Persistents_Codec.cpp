#include "Persistents_Codec.h"

#include <cstring>

#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Tvm_Result.h"
#include "Tvm_Util.h"
#include "Values_Access.h"

namespace {

// Smallest buffer that holds the header, the map start, one small pair and the break.
constexpr int kMinimumBuffer = STORE_BUFFER_HEADER_SIZE + 4;
constexpr int kFixedRecordIds = 8;
constexpr int kFixedRecordKeys = 10;

int HeadSize(uint32_t argument) {
  if (argument < 24) return 1;
  if (argument < 256) return 2;
  if (argument <= 0xFFFF) return 3;
  return 5;
}

// Bytes of a value's variable, 0 for a value that holds no variable of its own.
uint32_t VariableSize(const ValueRecord* record) {
  if (record == nullptr || record->storage.variable == nullptr) return 0;
  uint16_t type = record->type;
  if (Values_IsBitType(type)) return 1;
  switch (type) {
    case VALUE_TYPE_I8:
    case VALUE_TYPE_U8:
      return 1;
    case VALUE_TYPE_I16:
    case VALUE_TYPE_U16:
      return 2;
    case VALUE_TYPE_32:
      return 4;
    default:
      break;
  }
  if (type > VALUE_TYPE_BYTES && type < VALUE_TYPE_BYTES + 0x1000) return type - VALUE_TYPE_BYTES;
  if (type > VALUE_TYPE_TEXT && type < VALUE_TYPE_TEXT + 0x1000) return type - VALUE_TYPE_TEXT;
  return 0;
}

// Texts and byte blocks travel as byte strings of their full length.
bool IsByteType(uint16_t type) {
  return (type > VALUE_TYPE_BYTES && type < VALUE_TYPE_BYTES + 0x1000) ||
         (type > VALUE_TYPE_TEXT && type < VALUE_TYPE_TEXT + 0x1000);
}

// The address that stands for the variable: inside the codec's target when
// the store moves values through a buffer of its own, else the variable.
// Null when the variable does not lie wholly in the store's data range.
uint8_t* MapVariable(const PersistentStore* store, const ValueRecord* record) {
  uint32_t size = VariableSize(record);
  if (size == 0 || store->dataStart == nullptr) return nullptr;
  auto* variable = static_cast<uint8_t*>(record->storage.variable);
  uintptr_t start = reinterpret_cast<uintptr_t>(store->dataStart);
  uintptr_t v = reinterpret_cast<uintptr_t>(variable);
  if (v < start || v - start >= store->dataLength || store->dataLength - (v - start) < size) return nullptr;
  if (store->codecTarget == nullptr) return variable;
  return store->codecTarget + (v - start);
}

// The mask of the bit a bit type names (bit k is type 0xFFFF - k).
uint8_t BitOfType(uint16_t type) { return static_cast<uint8_t>(1u << (VALUE_TYPE_BIT0 - type)); }

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Cbor_WriteHead, Cbor_WriteInteger and Cbor_WriteByteString as inline
// steps for the writer's loop over kept values, where p is never negative:
// the position after the item written at p, or -1 when it does not fit below
// limit (and nothing is written).
[[gnu::always_inline]] inline int PutHead(uint8_t* buffer, int limit, int p, uint32_t argument, uint8_t majorType) {
  const auto major = static_cast<uint8_t>(majorType << 5);
  uint8_t* b = buffer + p;
  if (argument < 24) {
    if (p > limit - 1) return -1;
    b[0] = static_cast<uint8_t>(major | argument);
    return p + 1;
  }
  if (argument < 256) {
    if (p > limit - 2) return -1;
    b[0] = major | 24;
    b[1] = static_cast<uint8_t>(argument);
    return p + 2;
  }
  if (argument <= 0xFFFF) {
    if (p > limit - 3) return -1;
    b[0] = major | 25;
    b[1] = static_cast<uint8_t>(argument >> 8);
    b[2] = static_cast<uint8_t>(argument);
    return p + 3;
  }
  if (p > limit - 5) return -1;
  b[0] = major | 26;
  b[1] = static_cast<uint8_t>(argument >> 24);
  b[2] = static_cast<uint8_t>(argument >> 16);
  b[3] = static_cast<uint8_t>(argument >> 8);
  b[4] = static_cast<uint8_t>(argument);
  return p + 5;
}

[[gnu::always_inline]] inline int PutInteger(uint8_t* buffer, int limit, int p, int32_t value) {
  if (value >= 0) return PutHead(buffer, limit, p, static_cast<uint32_t>(value), CBOR_MAJOR_UNSIGNED);
  return PutHead(buffer, limit, p, ~static_cast<uint32_t>(value), CBOR_MAJOR_NEGATIVE);
}

// length is below 0x1000 (a kept value's size).
[[gnu::always_inline]] inline int PutByteString(uint8_t* buffer, int limit, int p, const uint8_t* bytes,
                                                uint32_t length) {
  const int q = PutHead(buffer, limit, p, length, CBOR_MAJOR_BYTES);
  if (q < 0 || static_cast<int>(length) > limit - q) return -1;
  std::memcpy(buffer + q, bytes, length);
  return q + static_cast<int>(length);
}

// Marks, and tells whether a map marks, the bits [from, to) of a held map:
// whole bytes at once between the partial ones at either end.
void SetHeldBits(uint8_t* map, uint32_t from, uint32_t to) {
  uint32_t i = from;
  for (; i < to && (i & 7) != 0; ++i) map[i >> 3] = static_cast<uint8_t>(map[i >> 3] | (1u << (i & 7)));
  for (; to - i >= 8; i += 8) map[i >> 3] = 0xFF;
  for (; i < to; ++i) map[i >> 3] = static_cast<uint8_t>(map[i >> 3] | (1u << (i & 7)));
}

bool AllHeldBits(const uint8_t* map, uint32_t from, uint32_t to) {
  uint32_t i = from;
  for (; i < to && (i & 7) != 0; ++i)
    if ((map[i >> 3] & (1u << (i & 7))) == 0) return false;
  for (; to - i >= 8; i += 8)
    if (map[i >> 3] != 0xFF) return false;
  for (; i < to; ++i)
    if ((map[i >> 3] & (1u << (i & 7))) == 0) return false;
  return true;
}

// Whether the store's held maps hold a value at offset (of the data range) already.
bool HeldAlready(const PersistentStore* store, uint32_t offset, uint16_t type, uint32_t size) {
  if (Values_IsBitType(type))
    return store->heldBitMap != nullptr && (store->heldBitMap[offset] & BitOfType(type)) != 0;
  return store->heldMap != nullptr && AllHeldBits(store->heldMap, offset, offset + size);
}

// Notes in the store's held maps that a value at offset (of the data range) came back.
void MarkApplied(PersistentStore* store, uint32_t offset, uint16_t type, uint32_t size) {
  if (store->heldMap != nullptr && HeldAlready(store, offset, type, size)) ++store->codecRepeats;
  if (Values_IsBitType(type)) {
    // Only this bit of the byte came back: the byte's other bit values did not.
    if (store->heldBitMap != nullptr)
      store->heldBitMap[offset] = static_cast<uint8_t>(store->heldBitMap[offset] | BitOfType(type));
  } else if (store->heldMap != nullptr) {
    Persistents_MarkHeld(store, offset, size);
  }
}

// Whether a record stands for a value the store holds in the data range.
bool HeldInRange(const PersistentStore* store, const ValueRecord* record) {
  if (record == nullptr || record->type == VALUE_TYPE_REDIRECT || record->type == VALUE_TYPE_GROUP ||
      record->type == VALUE_TYPE_COMPUTED)
    return false;
  PersistentStore plain = *store;
  plain.codecTarget = nullptr;
  return MapVariable(&plain, record) != nullptr;
}

// The values held in a data range, in the registry's order, for a store
// whose registry never changes: the writer, the reader and the count of lost
// values go through these alone instead of every id of the registry (block B
// holds a twentieth of them), each with what the codec needs of it taken
// once. Taken at the first use of a range; a range with more values than are
// left in the pool is walked id by id and its pairs looked up one by one.
constexpr uint32_t kRangeIdPool = 9216;
constexpr int kRanges = 4;
struct KeptValue {
  const ValueRecord* record;
  uint32_t offset;  // of its variable in the data range
  uint32_t key;     // its storage key, 0 for none
  uint16_t size;    // VariableSize
  uint16_t type;
  // Its bits in a held map when they lie in one byte of it (0: they do not).
  uint8_t heldMask;
  bool bytes;  // IsByteType
};
ValueId rangeIdPool[kRangeIdPool];
KeptValue rangeValuePool[kRangeIdPool];
uint32_t rangeIdPoolUsed = 0;

struct RangeIds {
  ValueId (*nextId)(ValueId);
  const ValueRecord* (*findRecord)(ValueId);
  uint32_t (*storageKey)(ValueId);
  ValueId (*idOfStorageKey)(uint32_t);
  const uint8_t* start;
  uint32_t length;
  uint32_t first;  // in the pools
  uint32_t count;
  bool whole;      // false: more values than fitted
  // idOfStorageKey gives each kept value with a key its own id (the keys of
  // a fixed registry are unique), so a key read where the next kept value's
  // is expected names that value.
  bool keysName;

  const ValueId* Ids() const { return rangeIdPool + first; }
  const KeptValue* Values() const { return rangeValuePool + first; }
};
RangeIds ranges[kRanges];
int rangesUsed = 0;

// The ids of the store's data range, or null when they are not to be kept:
// then every id is walked.
const RangeIds* IdsOfRange(const PersistentStore* store) {
  const PersistentStoreDescriptor* d = store->descriptor;
  if (d->fixedRegistry == 0 || d->nextId == nullptr || d->findRecord == nullptr || store->dataStart == nullptr)
    return nullptr;
  for (int i = 0; i < rangesUsed; ++i) {
    const RangeIds& r = ranges[i];
    if (r.nextId == d->nextId && r.findRecord == d->findRecord && r.storageKey == d->storageKey &&
        r.idOfStorageKey == d->idOfStorageKey && r.start == store->dataStart && r.length == store->dataLength)
      return r.whole ? &r : nullptr;
  }
  if (rangesUsed == kRanges) return nullptr;
  RangeIds& r = ranges[rangesUsed++];
  r = RangeIds{d->nextId, d->findRecord, d->storageKey, d->idOfStorageKey, store->dataStart, store->dataLength,
               rangeIdPoolUsed, 0, true, d->idOfStorageKey != nullptr};
  for (ValueId id = d->nextId(0); id != 0; id = d->nextId(id)) {
    const ValueRecord* record = d->findRecord(id);
    if (!HeldInRange(store, record)) continue;
    if (r.first + r.count == kRangeIdPool) {
      r.whole = false;
      r.count = 0;
      return nullptr;
    }
    const uint32_t key = d->storageKey != nullptr ? d->storageKey(id) : 0;
    if (key != 0 && r.keysName && d->idOfStorageKey(key) != id) r.keysName = false;
    rangeIdPool[r.first + r.count] = id;
    const auto offset =
        static_cast<uint32_t>(static_cast<const uint8_t*>(record->storage.variable) - store->dataStart);
    const uint32_t size = VariableSize(record);
    const uint32_t bit = offset & 7;
    const auto heldMask = static_cast<uint8_t>(bit + size <= 8 ? ((1u << size) - 1) << bit : 0);
    rangeValuePool[r.first + r.count] = KeptValue{
        record, offset, key, static_cast<uint16_t>(size), record->type, heldMask, IsByteType(record->type)};
    ++r.count;
  }
  rangeIdPoolUsed = r.first + r.count;
  return &r;
}

// A walk over the values of a store's data range in the registry's order,
// from the id given (0: the first): the kept ids of the range when there are,
// else every id of the registry. Ids the kept list leaves out hold nothing in
// the range, so both walks meet the same values in the same order.
struct RangeWalk {
  const PersistentStoreDescriptor* d;
  const RangeIds* kept;
  uint32_t at;  // in kept
  ValueId id;

  RangeWalk(const PersistentStore* store, ValueId from) : d(store->descriptor), kept(IdsOfRange(store)), at(0), id(0) {
    if (kept != nullptr) {
      const ValueId* ids = kept->Ids();
      // A resumed walk starts at a value of the range; any other id is
      // walked as the registry walks it.
      if (from == 0) {
        id = kept->count > 0 ? ids[0] : 0;
        return;
      }
      const int i = Util_BinarySearchU16(ids, kept->count, from);
      if (i >= 0) {
        at = static_cast<uint32_t>(i);
        id = from;
        return;
      }
      kept = nullptr;
    }
    id = from;
    if (id == 0 && d->nextId != nullptr) id = d->nextId(0);
  }

  void Next() {
    if (kept != nullptr) {
      id = ++at < kept->count ? kept->Ids()[at] : 0;
      return;
    }
    id = d->nextId != nullptr ? d->nextId(id) : 0;
  }
};

struct ReadState {
  PersistentStore* store;
  const uint8_t* buffer;
  int limit;
  bool applicable;       // a pair reached a variable of the data range
  const RangeIds* kept;  // the kept values of the range, null: none
  uint32_t at;           // in kept: the value the next pair most likely names
};

// How many kept values after the last pair's the next pair's is looked for
// among before a search (a buffer of storage keys leaves out the values
// without a key, and a damaged one may lose a few pairs).
constexpr uint32_t kLookAhead = 8;

// The kept value of an id, looked for first just after the last pair's
// (buffers hold their pairs in the registry's order); -1 when none is kept.
int FindKept(ReadState* state, ValueId id) {
  const RangeIds* r = state->kept;
  const ValueId* ids = r->Ids();
  const uint32_t end = r->count - state->at > kLookAhead ? state->at + kLookAhead : r->count;
  uint32_t i = state->at;
  while (i < end && ids[i] != id) ++i;
  if (i == end) {
    const int found = Util_BinarySearchU16(ids, r->count, id);
    if (found < 0) return -1;
    i = static_cast<uint32_t>(found);
  }
  state->at = i + 1;
  return static_cast<int>(i);
}

// The id a storage key read from a map names: a kept value's just after the
// last pair's when it is its key, else the registry's answer.
ValueId IdOfKey(const ReadState* state, const PersistentStoreDescriptor* d, uint32_t key) {
  const RangeIds* r = state->kept;
  if (r != nullptr && r->keysName && key != 0) {
    const KeptValue* values = r->Values();
    const uint32_t end = r->count - state->at > kLookAhead ? state->at + kLookAhead : r->count;
    for (uint32_t i = state->at; i < end; ++i)
      if (values[i].key == key) return r->Ids()[i];
  }
  return d->idOfStorageKey != nullptr ? d->idOfStorageKey(key) : 0;
}

// Applies a pair to a kept value, as ApplyPair does through its record.
void ApplyKept(ReadState* state, const KeptValue& k, int32_t value, int valuePosition) {
  PersistentStore* store = state->store;
  uint8_t* target = (store->codecTarget != nullptr ? store->codecTarget : store->dataStart) + k.offset;
  state->applicable = true;
  if (k.bytes) {
    if (valuePosition < 0 || k.size > STORE_PAGE_SIZE) return;
    uint32_t length = 0;
    uint8_t major = 0;
    const int p = Cbor_ReadHeadAt(state->buffer, state->limit, valuePosition, &length, &major);
    // Only a byte string of the value's full length.
    if (p < 0 || major != CBOR_MAJOR_BYTES || length > static_cast<uint32_t>(state->limit - p) || length != k.size)
      return;
    std::memmove(target, state->buffer + p, length);
  } else {
    Values_WriteNumber(target, k.type, value);
  }
  ++store->codecApplied;
  if (k.heldMask != 0 && store->heldMap != nullptr && !Values_IsBitType(k.type)) {
    if ((store->heldMap[k.offset >> 3] & k.heldMask) == k.heldMask) ++store->codecRepeats;
    store->heldMap[k.offset >> 3] = static_cast<uint8_t>(store->heldMap[k.offset >> 3] | k.heldMask);
  } else {
    MarkApplied(store, k.offset, k.type, k.size);
  }
}

// Applies a pair to the value the registry gives for its id. Apart, so that
// the kept values' path does not set up this one's buffer.
[[gnu::noinline]] void ApplyByRecord(ReadState* state, ValueId id, int32_t value, int valuePosition) {
  PersistentStore* store = state->store;
  const ValueRecord* record = store->descriptor->findRecord(id);
  if (record == nullptr || record->type == VALUE_TYPE_REDIRECT || record->type == VALUE_TYPE_GROUP ||
      record->type == VALUE_TYPE_COMPUTED)
    return;
  uint8_t* target = MapVariable(store, record);
  if (target == nullptr) return;
  state->applicable = true;
  if (IsByteType(record->type)) {
    if (valuePosition < 0) return;
    uint32_t size = VariableSize(record);
    uint8_t bytes[STORE_PAGE_SIZE];
    uint32_t copied = 0;
    int position = valuePosition;
    if (size > sizeof bytes) return;
    if (!Cbor_ReadByteString(state->buffer, state->limit, &position, bytes, size, &copied) || copied != size) return;
    std::memcpy(target, bytes, size);
  } else {
    ValueRecord moved = *record;
    moved.storage.variable = target;
    Values_SetRaw(id, &moved, value);
  }
  ++store->codecApplied;
  const auto offset = static_cast<uint32_t>(static_cast<uint8_t*>(record->storage.variable) - store->dataStart);
  MarkApplied(store, offset, record->type, VariableSize(record));
}

// Applies one pair. valuePosition is where the value item begins in a map
// buffer (-1 for fixed records, which carry no byte strings).
void ApplyPair(ReadState* state, ValueId id, int32_t value, int valuePosition) {
  PersistentStore* store = state->store;
  const PersistentStoreDescriptor* d = store->descriptor;
  // The application may change or refuse a pair of an older format.
  uint16_t hookId = id;
  auto hookValue = static_cast<uint32_t>(value);
  if (!Persistents_FilterBufferEntry(static_cast<uint32_t>(store->formatWord), &hookId, &hookValue)) return;
  id = hookId;
  value = static_cast<int32_t>(hookValue);
  if (id == 0 || d->findRecord == nullptr) return;
  if (state->kept != nullptr) {
    const int i = FindKept(state, id);
    if (i >= 0) {
      ApplyKept(state, state->kept->Values()[i], value, valuePosition);
      return;
    }
  }
  ApplyByRecord(state, id, value, valuePosition);
}

}  // namespace

void Persistents_MakeBufferHeader(StoreBufferHeader* header, int useStorageKeys) {
  uint8_t* h = header->bytes;
  h[0] = 0x00;
  h[1] = 0x00;
  h[2] = STORE_BUFFER_FORMAT;
  h[3] = 0x00;
  h[4] = useStorageKeys ? STORE_BUFFER_MODE_MAP_KEYS : STORE_BUFFER_MODE_MAP_IDS;
  h[5] = 0x00;
  uint16_t crc = Crc16_Compute(h, 6);
  h[6] = static_cast<uint8_t>(crc);
  h[7] = static_cast<uint8_t>(crc >> 8);
}

void Persistents_MakeEndMarker(uint8_t record[8]) {
  const uint8_t head[6] = {0x00, 0x00, STORE_BUFFER_FORMAT, 0x00, STORE_BUFFER_MODE_IDS, 0x00};
  std::memcpy(record, head, 6);
  uint16_t crc = Crc16_Compute(head, 6);
  record[6] = static_cast<uint8_t>(crc);
  record[7] = static_cast<uint8_t>(crc >> 8);
}

int Cbor_WriteHead(uint8_t* buffer, int limit, int* position, uint32_t argument, uint8_t majorType) {
  if (buffer == nullptr || position == nullptr || majorType > 7) return 0;
  int p = *position;
  int size = HeadSize(argument);
  if (p < 0 || p > limit - size) return 0;
  uint8_t major = static_cast<uint8_t>(majorType << 5);
  if (size == 1) {
    buffer[p] = static_cast<uint8_t>(major | argument);
  } else if (size == 2) {
    buffer[p] = major | 24;
    buffer[p + 1] = static_cast<uint8_t>(argument);
  } else if (size == 3) {
    buffer[p] = major | 25;
    buffer[p + 1] = static_cast<uint8_t>(argument >> 8);
    buffer[p + 2] = static_cast<uint8_t>(argument);
  } else {
    buffer[p] = major | 26;
    buffer[p + 1] = static_cast<uint8_t>(argument >> 24);
    buffer[p + 2] = static_cast<uint8_t>(argument >> 16);
    buffer[p + 3] = static_cast<uint8_t>(argument >> 8);
    buffer[p + 4] = static_cast<uint8_t>(argument);
  }
  *position = p + size;
  return 1;
}

int Cbor_WriteInteger(uint8_t* buffer, int limit, int* position, int32_t value) {
  if (value >= 0) return Cbor_WriteHead(buffer, limit, position, static_cast<uint32_t>(value), CBOR_MAJOR_UNSIGNED);
  return Cbor_WriteHead(buffer, limit, position, ~static_cast<uint32_t>(value), CBOR_MAJOR_NEGATIVE);
}

int Cbor_WriteByteString(uint8_t* buffer, int limit, int* position, const uint8_t* bytes, uint32_t length) {
  if (position == nullptr || (bytes == nullptr && length > 0)) return 0;
  int p = *position;
  if (length > 0xFFFFu || !Cbor_WriteHead(buffer, limit, &p, length, CBOR_MAJOR_BYTES)) return 0;
  if (static_cast<int>(length) > limit - p) return 0;
  if (length > 0) std::memcpy(buffer + p, bytes, length);
  *position = p + static_cast<int>(length);
  return 1;
}

int Cbor_ReadHead(const uint8_t* buffer, int limit, int* position, uint32_t* argument, uint8_t* majorType) {
  if (buffer == nullptr || position == nullptr) return 0;
  uint32_t a = 0;
  uint8_t major = 0;
  const int p = Cbor_ReadHeadAt(buffer, limit, *position, &a, &major);
  if (p < 0) return 0;
  if (argument != nullptr) *argument = a;
  if (majorType != nullptr) *majorType = major;
  *position = p;
  return 1;
}

int Cbor_ReadInteger(const uint8_t* buffer, int limit, int* position, int32_t* value) {
  if (buffer == nullptr || position == nullptr) return 0;
  int32_t v = 0;
  const int p = Cbor_ReadIntegerAt(buffer, limit, *position, &v);
  if (p < 0) return 0;
  if (value != nullptr) *value = v;
  *position = p;
  return 1;
}

int Cbor_ReadByteString(const uint8_t* buffer, int limit, int* position, uint8_t* destination,
                        uint32_t destinationSize, uint32_t* copied) {
  if (position == nullptr) return 0;
  int p = *position;
  uint32_t length = 0;
  uint8_t major = 0;
  if (!Cbor_ReadHead(buffer, limit, &p, &length, &major) || major != CBOR_MAJOR_BYTES) return 0;
  if (length > static_cast<uint32_t>(limit - p) || length > destinationSize) return 0;
  if (length > 0) {
    if (destination == nullptr) return 0;
    std::memcpy(destination, buffer + p, length);
  }
  if (copied != nullptr) *copied = length;
  *position = p + static_cast<int>(length);
  return 1;
}

void Persistents_MarkHeld(PersistentStore* store, uint32_t offset, uint32_t length) {
  if (store == nullptr || store->heldMap == nullptr || offset >= store->dataLength) return;
  const uint32_t end = length > store->dataLength - offset ? store->dataLength : offset + length;
  SetHeldBits(store->heldMap, offset, end);
}

namespace {

struct UnheldCount {
  const PersistentStore* store;
  int lost;
};

// A value is lost unless every byte of it came back (a bit value: its own bit, whatever became of its byte's others).
void CountIfUnheld(void* context, uint32_t offset, uint32_t size, uint8_t bit) {
  auto* count = static_cast<UnheldCount*>(context);
  const PersistentStore* store = count->store;
  if (bit != 0 && store->heldBitMap != nullptr && (store->heldBitMap[offset] & bit) != 0) return;
  if (!AllHeldBits(store->heldMap, offset, offset + size)) ++count->lost;
}

}  // namespace

int Persistents_CountUnheld(const PersistentStore* store) {
  if (store == nullptr || store->heldMap == nullptr) return 0;
  UnheldCount count{store, 0};
  Persistents_ForEachStoredValue(store, CountIfUnheld, &count);
  return count.lost;
}

int Persistents_ForEachStoredValue(const PersistentStore* store,
                                   void (*visit)(void* context, uint32_t offset, uint32_t size, uint8_t bit),
                                   void* context) {
  if (store == nullptr || store->descriptor == nullptr || visit == nullptr) return 0;
  const PersistentStoreDescriptor* d = store->descriptor;
  if (d->nextId == nullptr || d->findRecord == nullptr) return 0;
  int count = 0;
  if (const RangeIds* kept = IdsOfRange(store); kept != nullptr) {
    const KeptValue* values = kept->Values();
    for (uint32_t i = 0; i < kept->count; ++i) {
      const KeptValue& k = values[i];
      if (d->useStorageKeys && k.key == 0) continue;
      visit(context, k.offset, k.size, Values_IsBitType(k.type) ? BitOfType(k.type) : 0);
      ++count;
    }
    return count;
  }
  PersistentStore plain = *store;
  plain.codecTarget = nullptr;  // offsets into the data range itself
  for (RangeWalk walk(store, 0); walk.id != 0; walk.Next()) {
    const ValueId id = walk.id;
    const ValueRecord* record = d->findRecord(id);
    if (record == nullptr || record->type == VALUE_TYPE_REDIRECT || record->type == VALUE_TYPE_GROUP ||
        record->type == VALUE_TYPE_COMPUTED)
      continue;
    const uint8_t* variable = MapVariable(&plain, record);
    if (variable == nullptr) continue;
    if (d->useStorageKeys && (d->storageKey == nullptr || d->storageKey(id) == 0)) continue;
    visit(context, static_cast<uint32_t>(variable - store->dataStart), VariableSize(record),
          Values_IsBitType(record->type) ? BitOfType(record->type) : 0);
    ++count;
  }
  return count;
}

int Persistents_StorageToBuffer(PersistentStore* store, uint16_t* nextId, int length) {
  if (store == nullptr || store->descriptor == nullptr || nextId == nullptr) return TVM_ERR_MISSING;
  if (length < kMinimumBuffer || length > STORE_PAGE_SIZE) return TVM_ERR_BAD_ARGUMENT;
  const PersistentStoreDescriptor* d = store->descriptor;
  uint8_t* buffer = store->page;
  StoreBufferHeader header;
  Persistents_MakeBufferHeader(&header, d->useStorageKeys != 0);
  std::memcpy(buffer, header.bytes, STORE_BUFFER_HEADER_SIZE);
  buffer[STORE_BUFFER_HEADER_SIZE] = CBOR_MAP_START;
  int position = STORE_BUFFER_HEADER_SIZE + 1;
  const int first = position;
  // The last byte always stays free for the map's break.
  const int limit = length - 1;

  RangeWalk walk(store, *nextId);
  ValueId id = walk.id;
  if (walk.kept != nullptr) {
    // The kept values from the walk's on, each with its place and key at hand.
    const RangeIds* kept = walk.kept;
    const ValueId* ids = kept->Ids();
    const KeptValue* values = kept->Values();
    uint8_t* base = store->codecTarget != nullptr ? store->codecTarget : store->dataStart;
    uint32_t i = walk.at;
    for (; i < kept->count; ++i) {
      const KeptValue& k = values[i];
      const uint32_t key = d->useStorageKeys ? k.key : ids[i];
      if (key == 0) continue;  // a value without a key could never be read back
      const uint8_t* variable = base + k.offset;
      int end = PutInteger(buffer, limit, position, static_cast<int32_t>(key));
      if (end >= 0)
        end = k.bytes ? PutByteString(buffer, limit, end, variable, k.size)
                      : PutInteger(buffer, limit, end, Values_ReadNumber(variable, k.type));
      if (end >= 0) {
        position = end;
      } else if (position != first) {
        break;  // as below: the pair begins the next buffer
      }
    }
    id = i < kept->count ? ids[i] : 0;
  } else {
    while (id != 0) {
      const ValueRecord* record = d->findRecord != nullptr ? d->findRecord(id) : nullptr;
      uint8_t* variable = nullptr;
      if (record != nullptr && record->type != VALUE_TYPE_REDIRECT && record->type != VALUE_TYPE_GROUP &&
          record->type != VALUE_TYPE_COMPUTED)
        variable = MapVariable(store, record);
      uint32_t key = id;
      if (variable != nullptr && d->useStorageKeys) {
        key = d->storageKey != nullptr ? d->storageKey(id) : 0;
        if (key == 0) variable = nullptr;  // a value without a key could never be read back
      }
      if (variable != nullptr) {
        int start = position;
        bool fits = Cbor_WriteInteger(buffer, limit, &position, static_cast<int32_t>(key)) != 0;
        if (fits) {
          if (IsByteType(record->type)) {
            fits = Cbor_WriteByteString(buffer, limit, &position, variable, VariableSize(record)) != 0;
          } else {
            ValueRecord moved = *record;
            moved.storage.variable = variable;
            fits = Cbor_WriteInteger(buffer, limit, &position, Values_GetRaw(id, &moved, 0)) != 0;
          }
        }
        if (!fits) {
          position = start;
          // A pair too large for an empty buffer would hold every following
          // buffer up: it is left out.
          if (start != first) break;
        }
      }
      walk.Next();
      id = walk.id;
    }
  }
  std::memset(buffer + position, CBOR_BREAK, static_cast<size_t>(length - position));
  *nextId = id;
  return id != 0 ? 1 : 0;
}

int Persistents_BufferToStorage(PersistentStore* store, int length) {
  if (store == nullptr || store->descriptor == nullptr) return TVM_ERR_MISSING;
  if (length <= 0 || length > STORE_PAGE_SIZE) return TVM_ERR_BAD_ARGUMENT;
  const PersistentStoreDescriptor* d = store->descriptor;
  const uint8_t* buffer = store->page;
  ReadState state{store, buffer, length - 1, false, IdsOfRange(store), 0};
  uint32_t appliedBefore = store->codecApplied;
  bool onlyHeaders = true;
  uint32_t mode = STORE_BUFFER_MODE_IDS;
  int position = 0;

  while (position < length) {
    if ((mode & STORE_BUFFER_MODE_MAP_IDS) == 0) {
      bool keys = (mode & STORE_BUFFER_MODE_KEYS) != 0;
      int size = keys ? kFixedRecordKeys : kFixedRecordIds;
      if (size > length - position) break;
      const uint8_t* r = buffer + position;
      position += size;
      if (Crc16_Compute(r, size - 2) != GetU16(r + size - 2)) {
        onlyHeaders = false;
        continue;
      }
      uint32_t key = keys ? GetU32(r) : GetU16(r);
      uint32_t value = GetU32(r + (keys ? 4 : 2));
      if (key == 0) {
        store->formatWord = static_cast<int32_t>(value & 0xFFFF);
        mode = value >> 16;
        continue;
      }
      onlyHeaders = false;
      ValueId id = static_cast<ValueId>(key);
      if (keys) id = (d->useStorageKeys && d->idOfStorageKey != nullptr) ? d->idOfStorageKey(key) : 0;
      else if (key > 0xFFFF) id = 0;
      ApplyPair(&state, id, static_cast<int32_t>(value), -1);
      continue;
    }

    onlyHeaders = false;
    if (buffer[position] != CBOR_MAP_START) break;
    ++position;
    bool broken = false;
    while (position < length && buffer[position] != CBOR_BREAK) {
      int32_t key = 0;
      int32_t value = 0;
      const int valuePosition = Cbor_ReadIntegerAt(buffer, state.limit, position, &key);
      const int next = valuePosition < 0 ? -1 : Cbor_ReadIntegerAt(buffer, state.limit, valuePosition, &value);
      if (next < 0) {
        broken = true;
        break;
      }
      position = next;
      ValueId id = 0;
      if ((mode & STORE_BUFFER_MODE_KEYS) != 0)
        id = IdOfKey(&state, d, static_cast<uint32_t>(key));
      else
        id = static_cast<ValueId>(static_cast<uint32_t>(key) & 0xFFFF);
      ApplyPair(&state, id, value, valuePosition);
    }
    if (broken) break;
    while (position < length && buffer[position] == CBOR_BREAK) ++position;
    // Something other than padding: passed over; only another map may follow it.
    if (position < length) ++position;
  }

  if (onlyHeaders) return 0;
  if (state.applicable || store->codecApplied != appliedBefore) return 1;
  return TVM_ERR_FATAL;
}
