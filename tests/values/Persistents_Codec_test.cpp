#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Codec.h"
#include "Persistents_Store.h"
#include "Tvm_Util.h"
#include "Values_Access.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes WriteInt(int32_t v) {
  uint8_t b[8] = {};
  int p = 0;
  EXPECT_EQ(Cbor_WriteInteger(b, 8, &p, v), 1);
  return Bytes(b, b + p);
}

TEST(PersistentsCodec, HeaderAndEndMarkerBytes) {
  StoreBufferHeader h;
  Persistents_MakeBufferHeader(&h, 1);
  EXPECT_EQ(Bytes(h.bytes, h.bytes + 8), (Bytes{0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xC1}));
  Persistents_MakeBufferHeader(&h, 0);
  EXPECT_EQ(Bytes(h.bytes, h.bytes + 8), (Bytes{0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x84, 0xD8}));
  uint8_t m[8];
  Persistents_MakeEndMarker(m);
  EXPECT_EQ(Bytes(m, m + 8), (Bytes{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x34, 0xEB}));
}

TEST(PersistentsCodec, IntegersTakeTheShortestFormAndReadBack) {
  struct Case {
    int32_t value;
    Bytes bytes;
  };
  const Case cases[] = {
      {0, {0x00}},
      {23, {0x17}},
      {24, {0x18, 0x18}},
      {255, {0x18, 0xFF}},
      {256, {0x19, 0x01, 0x00}},
      {65535, {0x19, 0xFF, 0xFF}},
      {65536, {0x1A, 0x00, 0x01, 0x00, 0x00}},
      {2147483647, {0x1A, 0x7F, 0xFF, 0xFF, 0xFF}},
      {-1, {0x20}},
      {-24, {0x37}},
      {-25, {0x38, 0x18}},
      {-65537, {0x3A, 0x00, 0x01, 0x00, 0x00}},
      // A u32 with the top bit set travels as a negative integer.
      {static_cast<int32_t>(0xDEADDEADu), {0x3A, 0x21, 0x52, 0x21, 0x52}},
      {INT32_MIN, {0x3A, 0x7F, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Bytes b = WriteInt(c.value);
    EXPECT_EQ(b, c.bytes);
    int p = 0;
    int32_t v = 0;
    ASSERT_EQ(Cbor_ReadInteger(b.data(), static_cast<int>(b.size()), &p, &v), 1);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(p, static_cast<int>(b.size()));
  }
}

TEST(PersistentsCodec, ItemsThatDoNotFitOrAreNotAcceptedLeaveThePosition) {
  uint8_t b[8] = {};
  int p = 5;
  EXPECT_EQ(Cbor_WriteInteger(b, 8, &p, 65536), 0);  // needs 5 bytes, 3 left
  EXPECT_EQ(p, 5);
  EXPECT_EQ(Cbor_WriteInteger(b, 8, &p, 256), 1);
  EXPECT_EQ(p, 8);
  const uint8_t bytes[3] = {1, 2, 3};
  p = 4;
  EXPECT_EQ(Cbor_WriteByteString(b, 8, &p, bytes, 4), 0);
  EXPECT_EQ(Cbor_WriteByteString(b, 8, &p, bytes, 3), 1);
  EXPECT_EQ(p, 8);

  int32_t v = 0;
  for (uint8_t head : {0x1B, 0x1C, 0x1F, 0x3F, 0x5F, 0x60, 0x80, 0xA0, 0xBF, 0xFF}) {
    SCOPED_TRACE(head);
    uint8_t in[9] = {head, 0, 0, 0, 0, 0, 0, 0, 1};
    p = 0;
    EXPECT_EQ(Cbor_ReadInteger(in, 9, &p, &v), 0);
    EXPECT_EQ(p, 0);
  }
  // A missing buffer or position reads nothing.
  const uint8_t one[1] = {0x05};
  p = 0;
  EXPECT_EQ(Cbor_ReadInteger(nullptr, 1, &p, &v), 0);
  EXPECT_EQ(Cbor_ReadInteger(one, 1, nullptr, &v), 0);
  uint32_t argument = 0;
  uint8_t major = 0;
  EXPECT_EQ(Cbor_ReadHead(nullptr, 1, &p, &argument, &major), 0);
  EXPECT_EQ(Cbor_ReadHead(one, 1, nullptr, &argument, &major), 0);
  EXPECT_EQ(p, 0);
  // Arguments running past the limit.
  const uint8_t cut[] = {0x1A, 0x00, 0x01, 0x00};
  p = 0;
  EXPECT_EQ(Cbor_ReadInteger(cut, 4, &p, &v), 0);
  const uint8_t longString[] = {0x5A, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  p = 0;
  EXPECT_EQ(Cbor_ReadInteger(longString, 6, &p, &v), 0);
  uint8_t dest[4];
  uint32_t copied = 0;
  EXPECT_EQ(Cbor_ReadByteString(longString, 6, &p, dest, 4, &copied), 0);
  EXPECT_EQ(p, 0);
}

// The item helpers at their edges: every head size exactly at the limit and
// one byte past it, each major type of three bits and none of more, missing
// buffers, positions and bytes, and byte strings longer than their room.
TEST(PersistentsCodec, ItemHelpersAtTheirEdges) {
  struct Head {
    int position;
    uint32_t argument;
    uint8_t major;
    int written;  // 0: refused, the position kept
    uint8_t first;
  };
  const Head heads[] = {
      {7, 23, 0, 1, 0x17}, {8, 23, 0, 0, 0},     {6, 24, 1, 1, 0x38},   {7, 255, 1, 0, 0},
      {5, 256, 2, 1, 0x59}, {6, 65535, 2, 0, 0}, {3, 65536, 0, 1, 0x1A}, {4, 0x80000000u, 0, 0, 0},
      {0, 1, 7, 1, 0xE1},   {0, 1, 8, 0, 0},     {-1, 1, 0, 0, 0},
  };
  for (const Head& h : heads) {
    SCOPED_TRACE(testing::Message() << "argument " << h.argument << " at " << h.position);
    uint8_t b[8] = {};
    int p = h.position;
    EXPECT_EQ(Cbor_WriteHead(b, 8, &p, h.argument, h.major), h.written);
    if (h.written != 0) {
      EXPECT_EQ(b[h.position], h.first);
      EXPECT_EQ(p, 8 - (h.position == 0 ? 7 : 0));
    } else {
      EXPECT_EQ(p, h.position);
    }
  }
  uint8_t b[8] = {};
  int p = 0;
  EXPECT_EQ(Cbor_WriteHead(nullptr, 8, &p, 1, 0), 0);
  EXPECT_EQ(Cbor_WriteHead(b, 8, nullptr, 1, 0), 0);
  EXPECT_EQ(p, 0);

  // Byte strings written: no bytes for a length, the empty string, and one too
  // long for any item.
  EXPECT_EQ(Cbor_WriteByteString(b, 8, &p, nullptr, 2), 0);
  EXPECT_EQ(Cbor_WriteByteString(b, 8, nullptr, b, 2), 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(Cbor_WriteByteString(b, 8, &p, nullptr, 0), 1);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(b[0], 0x40);
  std::vector<uint8_t> big(0x10010, 0);
  const std::vector<uint8_t> bytes(0x10000, 0x77);
  p = 0;
  EXPECT_EQ(Cbor_WriteByteString(big.data(), static_cast<int>(big.size()), &p, bytes.data(), 0x10000), 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(big[0], 0);
  // The longest string an item carries: a head of three bytes.
  EXPECT_EQ(Cbor_WriteByteString(big.data(), static_cast<int>(big.size()), &p, bytes.data(), 0xFFFF), 1);
  EXPECT_EQ(p, 3 + 0xFFFF);
  EXPECT_EQ(big[0], 0x59);
  EXPECT_EQ(big[3 + 0xFFFE], 0x77);

  // Byte strings read: into too little room, into none, and the empty string.
  const uint8_t three[] = {0x43, 1, 2, 3};
  uint8_t dest[3] = {};
  uint32_t copied = 99;
  p = 0;
  EXPECT_EQ(Cbor_ReadByteString(three, 4, &p, dest, 2, &copied), 0);
  EXPECT_EQ(Cbor_ReadByteString(three, 4, &p, nullptr, 3, &copied), 0);
  EXPECT_EQ(Cbor_ReadByteString(three, 4, nullptr, dest, 3, &copied), 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(copied, 99u);
  EXPECT_EQ(Cbor_ReadByteString(three, 4, &p, dest, 3, &copied), 1);
  EXPECT_EQ(p, 4);
  EXPECT_EQ(copied, 3u);
  EXPECT_EQ(dest[2], 3);
  const uint8_t empty[] = {0x40};
  p = 0;
  EXPECT_EQ(Cbor_ReadByteString(empty, 1, &p, nullptr, 0, &copied), 1);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(copied, 0u);
  const uint8_t number[] = {0x03};
  p = 0;
  EXPECT_EQ(Cbor_ReadByteString(number, 1, &p, dest, 3, &copied), 0);
  EXPECT_EQ(p, 0);
}

TEST(PersistentsCodec, AByteStringReadAsANumberGivesItsLength) {
  const uint8_t in[] = {0x43, 7, 8, 9, 0x05};
  int p = 0;
  int32_t v = 0;
  ASSERT_EQ(Cbor_ReadInteger(in, 5, &p, &v), 1);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(p, 4);
  uint8_t dest[3];
  uint32_t copied = 0;
  p = 0;
  EXPECT_EQ(Cbor_ReadByteString(in, 5, &p, dest, 2, &copied), 0);  // longer than the destination
  ASSERT_EQ(Cbor_ReadByteString(in, 5, &p, dest, 3, &copied), 1);
  EXPECT_EQ(copied, 3u);
  EXPECT_EQ(dest[2], 9);
}

// A small directory of its own: ids 1..kCount with variables in one test
// block, so that buffers can be built to the byte.
struct TestDirectory {
  static constexpr int kCount = 8;
  static inline uint8_t block[64];
  static inline ValueRecord records[kCount];

  static void Setup() {
    std::memset(block, 0, sizeof block);
    const uint16_t types[kCount] = {VALUE_TYPE_U8,  VALUE_TYPE_I16, VALUE_TYPE_32,           VALUE_TYPE_U16,
                                    VALUE_TYPE_BIT0, 0xFFFD /*bit 2*/, VALUE_TYPE_BYTES + 6, VALUE_TYPE_TEXT + 4};
    const int offsets[kCount] = {0, 2, 4, 8, 10, 10, 12, 20};
    for (int i = 0; i < kCount; ++i) records[i] = {{block + offsets[i]}, types[i], 0, nullptr, nullptr};
  }
  static const ValueRecord* Find(ValueId id) { return id >= 1 && id <= kCount ? &records[id - 1] : nullptr; }
  static ValueId Next(ValueId id) { return id < kCount ? static_cast<ValueId>(id + 1) : 0; }
  // Keys of three bytes each (0x19 and two bytes).
  static uint32_t Key(ValueId id) { return 300u * id; }
  static ValueId IdOfKey(uint32_t key) {
    return key % 300 == 0 && key / 300 >= 1 && key / 300 <= kCount ? static_cast<ValueId>(key / 300) : 0;
  }
};

// A stand-in of zeros with held maps that a page is read back into, bound to
// the store for as long as it lives.
struct ReadBack {
  explicit ReadBack(PersistentStore& s) : store(s) {
    store.codecTarget = target;
    store.heldMap = held;
    store.heldBitMap = bits;
  }
  ~ReadBack() {
    store.codecTarget = nullptr;
    store.heldMap = nullptr;
    store.heldBitMap = nullptr;
  }
  PersistentStore& store;
  uint8_t target[64] = {};
  uint8_t held[8] = {};
  uint8_t bits[64] = {};
};

class PersistentsCodecBuffers : public ::testing::Test {
 protected:
  void SetUp() override {
    TestDirectory::Setup();
    descriptor = {};
    descriptor.blockA = TestDirectory::block;
    descriptor.sizeA = sizeof TestDirectory::block;
    descriptor.findRecord = TestDirectory::Find;
    descriptor.nextId = TestDirectory::Next;
    descriptor.storageKey = TestDirectory::Key;
    descriptor.idOfStorageKey = TestDirectory::IdOfKey;
    descriptor.useStorageKeys = 1;
    store = {};
    store.descriptor = &descriptor;
    store.dataStart = TestDirectory::block;
    store.dataLength = sizeof TestDirectory::block;
    store.formatWord = -1;
  }
  void Fill() {
    uint8_t* b = TestDirectory::block;
    b[0] = 200;
    const int16_t i16 = -300;
    std::memcpy(b + 2, &i16, 2);
    const uint32_t u32 = 0xDEADDEADu;
    std::memcpy(b + 4, &u32, 4);
    const uint16_t u16 = 65535;
    std::memcpy(b + 8, &u16, 2);
    b[10] = 0x05;  // bits 0 and 2
    std::memcpy(b + 12, "\x01\x02\x03\x04\x05\x06", 6);
    std::memcpy(b + 20, "Abc\0", 4);
  }
  Bytes Page(int n) { return Bytes(store.page, store.page + n); }
  void SetPage(const Bytes& b) {
    std::memset(store.page, 0xFF, sizeof store.page);
    if (!b.empty()) std::memcpy(store.page, b.data(), b.size());
  }
  PersistentStoreDescriptor descriptor{};
  PersistentStore store{};
};

TEST_F(PersistentsCodecBuffers, WritesEveryValueAsKeyAndValueAndReadsItBack) {
  Fill();
  Bytes expected = {0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xC1, 0xBF};
  auto key = [&](int id) {
    Bytes k = WriteInt(static_cast<int32_t>(TestDirectory::Key(static_cast<ValueId>(id))));
    expected.insert(expected.end(), k.begin(), k.end());
  };
  auto value = [&](Bytes v) { expected.insert(expected.end(), v.begin(), v.end()); };
  key(1), value({0x18, 200});
  key(2), value({0x39, 0x01, 0x2B});
  key(3), value({0x3A, 0x21, 0x52, 0x21, 0x52});
  key(4), value({0x19, 0xFF, 0xFF});
  key(5), value({0x01});
  key(6), value({0x01});
  key(7), value({0x46, 1, 2, 3, 4, 5, 6});
  key(8), value({0x44, 'A', 'b', 'c', 0});
  uint16_t next = 0;
  EXPECT_EQ(Persistents_StorageToBuffer(&store, &next, 496), 0);
  EXPECT_EQ(next, 0);
  Bytes page = Page(496);
  ASSERT_EQ(Bytes(page.begin(), page.begin() + static_cast<long>(expected.size())), expected);
  for (size_t i = expected.size(); i < page.size(); ++i) ASSERT_EQ(page[i], 0xFF) << i;

  uint8_t saved[64];
  std::memcpy(saved, TestDirectory::block, 64);
  std::memset(TestDirectory::block, 0, 64);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 496), 1);
  EXPECT_EQ(0, std::memcmp(saved, TestDirectory::block, 64));
}

TEST_F(PersistentsCodecBuffers, PairsNeverSplitAcrossBuffers) {
  Fill();
  // Value 1 (key 300, value 200) needs 5 bytes, value 2 (key 600, -300) 6.
  // Items end before position N-1: with N = 20, five bytes remain after the
  // first pair and the second starts the next buffer; with N = 21 it fits.
  uint16_t next = 0;
  EXPECT_EQ(Persistents_StorageToBuffer(&store, &next, 20), 1);
  EXPECT_EQ(next, 2);
  EXPECT_EQ(store.page[14], 0xFF);
  EXPECT_EQ(store.page[19], 0xFF);
  next = 0;
  EXPECT_EQ(Persistents_StorageToBuffer(&store, &next, 21), 1);
  EXPECT_EQ(next, 3);
  EXPECT_EQ(Page(21), (Bytes{0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xC1, 0xBF, 0x19, 0x01, 0x2C, 0x18, 200,
                             0x19, 0x02, 0x58, 0x39, 0x01, 0x2B, 0xFF}));
  // Write all buffers, then read them back in order.
  std::vector<Bytes> pages;
  next = 0;
  int r = 1;
  while (r == 1) {
    r = Persistents_StorageToBuffer(&store, &next, 20);
    pages.push_back(Page(20));
    ASSERT_LT(pages.size(), 20u);
  }
  uint8_t saved[64];
  std::memcpy(saved, TestDirectory::block, 64);
  std::memset(TestDirectory::block, 0, 64);
  for (const Bytes& p : pages) {
    SetPage(p);
    EXPECT_EQ(Persistents_BufferToStorage(&store, 20), 1);
  }
  EXPECT_EQ(0, std::memcmp(saved, TestDirectory::block, 64));
}

TEST_F(PersistentsCodecBuffers, AValueTooLargeForAnyBufferIsLeftOutInsteadOfStallingEveryBuffer) {
  Fill();
  // The 6-byte block needs 3 + 7 bytes and the text 3 + 5; an empty buffer of
  // 16 bytes holds 6.
  uint16_t next = 7;
  EXPECT_EQ(Persistents_StorageToBuffer(&store, &next, 16), 0);
  EXPECT_EQ(next, 0);
  EXPECT_EQ(store.page[9], 0xFF);
}

uint32_t KeyNoneForThree(ValueId id) { return id == 3 ? 0u : TestDirectory::Key(id); }

// Value 3 has no storage key: with keys it could never be read back, so it
// is neither written nor among the values a put-together block counts as
// lost; with value ids it is a value like any other. The same over every id
// of the registry and over the values kept for a registry that never changes.
TEST_F(PersistentsCodecBuffers, AValueWithoutAStorageKeyIsNeitherWrittenNorCountedLost) {
  struct Case {
    uint32_t keys;
    uint32_t fixed;
    int stored;  // values a copy holds
  };
  const Case cases[] = {{1, 0, 7}, {1, 1, 7}, {0, 0, 8}, {0, 1, 8}};
  descriptor.storageKey = KeyNoneForThree;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keys " << c.keys << " fixed " << c.fixed);
    descriptor.useStorageKeys = c.keys;
    descriptor.fixedRegistry = c.fixed;
    Fill();
    uint16_t next = 0;
    ASSERT_EQ(Persistents_StorageToBuffer(&store, &next, 496), 0);
    int visited = 0;
    EXPECT_EQ(Persistents_ForEachStoredValue(
                  &store, [](void* n, uint32_t, uint32_t, uint8_t) { ++*static_cast<int*>(n); }, &visited),
              c.stored);
    EXPECT_EQ(visited, c.stored);
    // Read back into a stand-in of zeros with held maps: every value the
    // page holds comes back, and none counts as lost.
    ReadBack back(store);
    EXPECT_EQ(Persistents_BufferToStorage(&store, 496), 1);
    EXPECT_EQ(Persistents_CountUnheld(&store), 0);
    // A bit value that did not come back is lost though the other bit of its byte did.
    back.bits[10] = 0x01;
    EXPECT_EQ(Persistents_CountUnheld(&store), 1);
    EXPECT_EQ(Values_ReadNumber(back.target + 4, VALUE_TYPE_32), c.keys ? 0 : static_cast<int32_t>(0xDEADDEADu));
    EXPECT_EQ(back.target[8], 0xFF);
  }
}

// A value is lost unless every byte of it came back: the first value's only
// byte, a middle byte or the last byte of a longer one, the last value's
// last byte, each missing alone, loses its value and no other.
TEST_F(PersistentsCodecBuffers, AValueMissingAnyOfItsBytesIsLost) {
  struct Case {
    const char* name;
    uint32_t byte;  // of the held map left unmarked
    int lost;
  } cases[] = {
      {"the first value's byte", 0, 1},
      {"a 32-bit value's middle byte", 5, 1},
      {"a 32-bit value's last byte", 7, 1},
      {"the last value's last byte", 23, 1},
      {"a byte no value holds", 30, 0},
  };
  Fill();
  uint16_t next = 0;
  ASSERT_EQ(Persistents_StorageToBuffer(&store, &next, 496), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadBack back(store);
    ASSERT_EQ(Persistents_BufferToStorage(&store, 496), 1);
    back.held[c.byte >> 3] = static_cast<uint8_t>(back.held[c.byte >> 3] & ~(1u << (c.byte & 7)));
    EXPECT_EQ(Persistents_CountUnheld(&store), c.lost);
  }
}

// A page read a second time into the same held maps names every value again:
// each counts as one repeat, whichever way the reader takes it (a value in
// one byte of the held map, a bit value, a value across map bytes), over
// every id and over the values kept for a registry that never changes.
TEST_F(PersistentsCodecBuffers, EveryValueNamedAgainCountsAsOneRepeat) {
  Fill();
  for (uint32_t keys : {1u, 0u}) {
    for (uint32_t fixed : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "keys " << keys << " fixed " << fixed);
      descriptor.useStorageKeys = keys;
      descriptor.fixedRegistry = fixed;
      uint16_t next = 0;
      ASSERT_EQ(Persistents_StorageToBuffer(&store, &next, 496), 0);
      ReadBack back(store);
      store.codecApplied = 0;
      store.codecRepeats = 0;
      EXPECT_EQ(Persistents_BufferToStorage(&store, 496), 1);
      EXPECT_EQ(store.codecApplied, 8u);
      EXPECT_EQ(store.codecRepeats, 0u);
      EXPECT_EQ(Persistents_BufferToStorage(&store, 496), 1);
      EXPECT_EQ(store.codecApplied, 16u);
      EXPECT_EQ(store.codecRepeats, 8u);
    }
  }
}

// A directory of one value in a range large enough for the longest byte
// string a type code can name, to tell which type codes the store holds.
struct OneValueDirectory {
  static inline uint8_t block[8192];
  static inline ValueRecord record;
  static const ValueRecord* Find(ValueId id) { return id == 1 ? &record : nullptr; }
  static ValueId Next(ValueId id) { return id == 0 ? 1 : 0; }
};

// Texts and byte blocks of 1 to 4095 bytes are stored; a text or a byte
// block of no bytes, and a type code past the longest byte block, hold
// nothing.
TEST(PersistentsCodecTypes, TextsAndByteBlocksAreStoredOnlyWithALengthBelow4096) {
  struct Case {
    uint16_t type;
    uint32_t size;  // 0: not stored
  };
  const Case cases[] = {
      {VALUE_TYPE_TEXT + 1, 1},          {VALUE_TYPE_TEXT + 0xFFF, 0xFFF},  {VALUE_TYPE_BYTES, 0},
      {VALUE_TYPE_BYTES + 1, 1},         {VALUE_TYPE_BYTES + 0xFFF, 0xFFF}, {VALUE_TYPE_BYTES + 0x1000, 0},
      {VALUE_TYPE_TEXT, 0},
  };
  PersistentStoreDescriptor d{};
  d.blockA = OneValueDirectory::block;
  d.sizeA = sizeof OneValueDirectory::block;
  d.findRecord = OneValueDirectory::Find;
  d.nextId = OneValueDirectory::Next;
  PersistentStore s{};
  s.descriptor = &d;
  s.dataStart = OneValueDirectory::block;
  s.dataLength = sizeof OneValueDirectory::block;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << std::hex << c.type);
    OneValueDirectory::record = {{OneValueDirectory::block + 16}, c.type, 0, nullptr, nullptr};
    uint32_t size = 0;
    const int count = Persistents_ForEachStoredValue(
        &s, [](void* n, uint32_t, uint32_t length, uint8_t) { *static_cast<uint32_t*>(n) = length; }, &size);
    EXPECT_EQ(count, c.size != 0 ? 1 : 0);
    EXPECT_EQ(size, c.size);
  }
}

// Two registries that differ only in their walk (the second skips value 4)
// keep the values of the same block apart: each writes what its own walk
// meets, as the walk over every id does.
TEST_F(PersistentsCodecBuffers, TheValuesKeptForARangeBelongToItsOwnWalk) {
  descriptor.storageKey = KeyNoneForThree;
  Fill();
  for (auto next : {&TestDirectory::Next, +[](ValueId id) -> ValueId {
                      const ValueId n = TestDirectory::Next(id);
                      return n == 4 ? TestDirectory::Next(n) : n;
                    }}) {
    descriptor.nextId = next;
    Bytes pages[2];
    for (uint32_t fixed : {0u, 1u}) {
      descriptor.fixedRegistry = fixed;
      uint16_t id = 0;
      ASSERT_EQ(Persistents_StorageToBuffer(&store, &id, 64), 0);
      pages[fixed] = Page(64);
    }
    EXPECT_EQ(pages[1], pages[0]);
  }
}

// Marking bytes held sets exactly their bits, whole map bytes between partial
// ones at either end, and never past the data range.
TEST_F(PersistentsCodecBuffers, MarkingHeldBytesSetsExactlyTheirBits) {
  struct Case {
    uint32_t offset;
    uint32_t length;
  };
  const Case cases[] = {{0, 8}, {3, 2}, {5, 20}, {8, 15}, {8, 7}, {16, 16}, {9, 0}, {1, 62}, {60, 10}, {64, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " length " << c.length);
    uint8_t held[10] = {};
    store.heldMap = held;
    Persistents_MarkHeld(&store, c.offset, c.length);
    for (uint32_t i = 0; i < 80; ++i) {
      const bool expected = i >= c.offset && i < c.offset + c.length && i < 64;
      EXPECT_EQ(((held[i >> 3] >> (i & 7)) & 1) != 0, expected) << i;
    }
  }
  store.heldMap = nullptr;
}

TEST_F(PersistentsCodecBuffers, ValueIdsWithoutStorageKeys) {
  descriptor.useStorageKeys = 0;
  Fill();
  uint16_t next = 0;
  EXPECT_EQ(Persistents_StorageToBuffer(&store, &next, 512), 0);
  EXPECT_EQ(Page(11), (Bytes{0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x84, 0xD8, 0xBF, 0x01, 0x18}));
  std::memset(TestDirectory::block, 0, 64);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 512), 1);
  EXPECT_EQ(TestDirectory::block[0], 200);
}

TEST_F(PersistentsCodecBuffers, ResultsOfTheReader) {
  // An empty map: no value applied.
  store.dataLength = 0;
  uint16_t next = 0;
  EXPECT_EQ(Persistents_StorageToBuffer(&store, &next, 496), 0);
  EXPECT_EQ(Page(10), (Bytes{0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xC1, 0xBF, 0xFF}));
  EXPECT_EQ(Persistents_BufferToStorage(&store, 496), -1024);
  store.dataLength = sizeof TestDirectory::block;

  // Only end markers: the end of the data.
  uint8_t marker[8];
  Persistents_MakeEndMarker(marker);
  for (int p = 0; p < 496; p += 8) std::memcpy(store.page + p, marker, 8);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 496), 0);

  // Pairs of unknown keys only.
  SetPage({0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xC1, 0xBF, 0x05, 0x01, 0x19, 0x0B, 0xB8, 0x01});
  EXPECT_EQ(Persistents_BufferToStorage(&store, 496), -1024);

  // Erased storage.
  SetPage({});
  EXPECT_EQ(Persistents_BufferToStorage(&store, 496), -1024);
}

TEST_F(PersistentsCodecBuffers, OlderFixedRecordsAreStillRead) {
  auto record8 = [](uint16_t id, uint32_t value) {
    Bytes r = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(value),
               static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    uint16_t crc = Crc16_Compute(r.data(), 6);
    r.push_back(static_cast<uint8_t>(crc));
    r.push_back(static_cast<uint8_t>(crc >> 8));
    return r;
  };
  auto record10 = [](uint32_t key, uint32_t value) {
    Bytes r;
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(key >> (8 * i)));
    for (int i = 0; i < 4; ++i) r.push_back(static_cast<uint8_t>(value >> (8 * i)));
    uint16_t crc = Crc16_Compute(r.data(), 8);
    r.push_back(static_cast<uint8_t>(crc));
    r.push_back(static_cast<uint8_t>(crc >> 8));
    return r;
  };
  // Mode 0: value ids; one record with a bad CRC is skipped.
  Bytes b = record8(1, 42);
  Bytes bad = record8(4, 999);
  bad[7] ^= 1;
  b.insert(b.end(), bad.begin(), bad.end());
  Bytes two = record8(2, static_cast<uint32_t>(-5));
  b.insert(b.end(), two.begin(), two.end());
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 24), 1);
  EXPECT_EQ(TestDirectory::block[0], 42);
  EXPECT_EQ(Values_GetRaw(2, TestDirectory::Find(2), 0), -5);
  EXPECT_EQ(Values_GetRaw(4, TestDirectory::Find(4), 0), 0);

  // A header record switching to mode 1, then storage-key records.
  b = record8(0, 0x00010001);
  Bytes k = record10(TestDirectory::Key(4), 1234);
  b.insert(b.end(), k.begin(), k.end());
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 18), 1);
  EXPECT_EQ(store.formatWord, 1);
  EXPECT_EQ(Values_GetRaw(4, TestDirectory::Find(4), 0), 1234);

  // Values of 32 bits, every byte of them, in both layouts.
  b = record8(3, 0x12345678u);
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 8), 1);
  EXPECT_EQ(static_cast<uint32_t>(Values_GetRaw(3, TestDirectory::Find(3), 0)), 0x12345678u);
  b = record8(0, 0x00010001);
  k = record10(TestDirectory::Key(3), 0x89ABCDEFu);
  b.insert(b.end(), k.begin(), k.end());
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 18), 1);
  EXPECT_EQ(static_cast<uint32_t>(Values_GetRaw(3, TestDirectory::Find(3), 0)), 0x89ABCDEFu);

  // A store that uses no storage keys takes no storage-key record.
  descriptor.useStorageKeys = 0;
  b = record8(0, 0x00010001);
  k = record10(TestDirectory::Key(4), 77);
  b.insert(b.end(), k.begin(), k.end());
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 18), -1024);
  EXPECT_EQ(Values_GetRaw(4, TestDirectory::Find(4), 0), 1234);
}

TEST_F(PersistentsCodecBuffers, WhatFollowsAMapAndBrokenItems) {
  Fill();
  std::memset(TestDirectory::block, 0, 64);
  const Bytes header = {0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xC1};
  Bytes key1 = WriteInt(static_cast<int32_t>(TestDirectory::Key(1)));
  Bytes key4 = WriteInt(static_cast<int32_t>(TestDirectory::Key(4)));
  // map {1: 5}, break, a stray byte, then a second map {4: 6}
  Bytes b = header;
  b.push_back(0xBF);
  b.insert(b.end(), key1.begin(), key1.end());
  b.push_back(0x05);
  b.push_back(0xFF);
  b.push_back(0x12);
  b.push_back(0xBF);
  b.insert(b.end(), key4.begin(), key4.end());
  b.push_back(0x06);
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 64), 1);
  EXPECT_EQ(TestDirectory::block[0], 5);
  EXPECT_EQ(TestDirectory::block[8], 6);

  // An item that cannot be read ends the parse; what was read stays.
  b = header;
  b.push_back(0xBF);
  b.insert(b.end(), key1.begin(), key1.end());
  b.push_back(0x07);
  b.insert(b.end(), key4.begin(), key4.end());
  b.push_back(0x7F);  // a text string: not accepted
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 64), 1);
  EXPECT_EQ(TestDirectory::block[0], 7);
  EXPECT_EQ(TestDirectory::block[8], 6);

  // A byte block shorter than its value fails that item only.
  Bytes key7 = WriteInt(static_cast<int32_t>(TestDirectory::Key(7)));
  b = header;
  b.push_back(0xBF);
  b.insert(b.end(), key7.begin(), key7.end());
  b.insert(b.end(), {0x42, 9, 9});
  b.insert(b.end(), key1.begin(), key1.end());
  b.push_back(0x08);
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 64), 1);
  EXPECT_EQ(TestDirectory::block[12], 0);
  EXPECT_EQ(TestDirectory::block[0], 8);

  // The last byte is the map's break: a value whose argument would lie there
  // cannot be read, and its pair is not applied.
  b = header;
  b.push_back(0xBF);
  b.insert(b.end(), key7.begin(), key7.end());
  b.insert(b.end(), {0x46, 1, 2, 3, 4, 5, 6});
  for (int i = 0; i < 11; ++i) {
    b.insert(b.end(), key1.begin(), key1.end());
    b.push_back(0x07);
  }
  b.back() = 0x18;  // the last pair's value: a head at byte 62, its argument at byte 63
  b.push_back(0x2A);
  ASSERT_EQ(b.size(), 64u);
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 64), 1);
  EXPECT_EQ(TestDirectory::block[0], 7);

  // A value beyond the data range is skipped.
  store.dataLength = 8;
  b = header;
  b.push_back(0xBF);
  b.insert(b.end(), key4.begin(), key4.end());  // variable at 8..9
  b.push_back(0x09);
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 64), -1024);
  EXPECT_EQ(TestDirectory::block[8], 6);
}

TEST_F(PersistentsCodecBuffers, WritesIntoAStandInBufferWhenOneIsSet) {
  uint8_t scratch[64] = {};
  store.codecTarget = scratch;
  Bytes key1 = WriteInt(static_cast<int32_t>(TestDirectory::Key(1)));
  Bytes b = {0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xC1, 0xBF};
  b.insert(b.end(), key1.begin(), key1.end());
  b.push_back(0x11);
  SetPage(b);
  EXPECT_EQ(Persistents_BufferToStorage(&store, 64), 1);
  EXPECT_EQ(scratch[0], 0x11);
  EXPECT_EQ(TestDirectory::block[0], 0);
  EXPECT_EQ(store.codecApplied, 1u);
}

// Whole settings blocks through buffers of the storage (496) and of the host
// (512), with storage keys and with value ids.
void RoundTripBlock(uint8_t* block, uint32_t size, int useKeys, int length) {
  PersistentStoreDescriptor d = *Persistents_GetStoreDescriptor();
  d.useStorageKeys = static_cast<uint32_t>(useKeys);
  PersistentStore s{};
  s.descriptor = &d;
  s.dataStart = block;
  s.dataLength = size;
  // Give every value of the block a value of its own.
  int count = 0;
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->type == VALUE_TYPE_REDIRECT || r->type == VALUE_TYPE_GROUP || r->storage.variable == nullptr)
      continue;
    auto* v = static_cast<uint8_t*>(r->storage.variable);
    if (v < block || v >= block + size) continue;
    Values_SetRaw(id, r, static_cast<int32_t>(id * 2654435761u));
    ++count;
  }
  ASSERT_GT(count, 100);
  std::vector<uint8_t> expected(block, block + size);
  std::vector<Bytes> pages;
  uint16_t next = 0;
  int r = 1;
  while (r == 1) {
    r = Persistents_StorageToBuffer(&s, &next, length);
    ASSERT_GE(r, 0);
    pages.emplace_back(s.page, s.page + length);
    ASSERT_LT(pages.size(), 400u);
  }
  std::memset(block, 0, size);
  for (const Bytes& p : pages) {
    std::memcpy(s.page, p.data(), p.size());
    ASSERT_EQ(Persistents_BufferToStorage(&s, length), 1);
  }
  // Every value is back; bytes that belong to no value may differ.
  int differ = 0;
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* rec = Values_FindRecordById(id);
    if (rec == nullptr || rec->type == VALUE_TYPE_REDIRECT || rec->type == VALUE_TYPE_GROUP ||
        rec->storage.variable == nullptr)
      continue;
    auto* v = static_cast<uint8_t*>(rec->storage.variable);
    if (v < block || v >= block + size) continue;
    ValueRecord old = *rec;
    old.storage.variable = expected.data() + (v - block);
    if (Values_GetRaw(id, rec, 0) != Values_GetRaw(id, &old, 0)) ++differ;
  }
  EXPECT_EQ(differ, 0);
}

TEST(PersistentsCodecBlocks, WholeBlocksRoundTripInBothKeyModes) {
  for (int keys : {1, 0}) {
    for (int length : {496, 512}) {
      SCOPED_TRACE(testing::Message() << "keys " << keys << " length " << length);
      RoundTripBlock(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, keys, length);
      RoundTripBlock(Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE, keys, length);
    }
  }
  std::memcpy(Persistents_BlockA, Persistents_DefaultsA, PERSISTENTS_BLOCK_A_SIZE);
  std::memcpy(Persistents_BlockB, Persistents_DefaultsB, PERSISTENTS_BLOCK_B_SIZE);
}

// The walk over the ids kept for a data range against the walk over every id
// of the registry: the same pages, resumed at the same ids, and the same count
// of values a put-together block lacks, for both blocks and both kinds of
// buffer; a walk resumed at an id outside the range goes as the registry's.
TEST(PersistentsCodecBlocks, TheKeptIdsOfARangeWriteTheSamePagesAsTheWholeRegistry) {
  auto pagesOf = [](uint8_t* block, uint32_t size, uint32_t fixed, int length, uint16_t from) {
    PersistentStoreDescriptor d = *Persistents_GetStoreDescriptor();
    d.fixedRegistry = fixed;
    PersistentStore s{};
    s.descriptor = &d;
    s.dataStart = block;
    s.dataLength = size;
    std::vector<Bytes> pages;
    uint16_t next = from;
    int r = 1;
    while (r == 1 && pages.size() < 400) {
      r = Persistents_StorageToBuffer(&s, &next, length);
      pages.emplace_back(s.page, s.page + length);
      pages.back().push_back(static_cast<uint8_t>(next));
      pages.back().push_back(static_cast<uint8_t>(next >> 8));
    }
    // Every third byte held: values whose bytes are all held are not lost.
    std::vector<uint8_t> held((size + 7) / 8);
    for (uint32_t i = 0; i < size; i += 3) held[i >> 3] = static_cast<uint8_t>(held[i >> 3] | (1u << (i & 7)));
    std::vector<uint8_t> bits(size, 0x55);
    s.heldMap = held.data();
    s.heldBitMap = bits.data();
    pages.emplace_back(1, static_cast<uint8_t>(Persistents_CountUnheld(&s)));
    return pages;
  };
  for (int length : {496, 512}) {
    for (auto [block, size] : {std::pair{Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE},
                               std::pair{Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE}}) {
      SCOPED_TRACE(testing::Message() << "size " << size << " length " << length);
      const auto whole = pagesOf(block, size, 0, length, 0);
      ASSERT_GT(whole.size(), 3u);
      // Twice: the ids are taken at the first walk and kept for the next.
      EXPECT_EQ(pagesOf(block, size, 1, length, 0), whole);
      EXPECT_EQ(pagesOf(block, size, 1, length, 0), whole);
    }
  }
  // Resumed at an id of block B while block A is written, and at one past
  // every id: the registry's walk decides what follows.
  ValueId inB = 0;
  for (ValueId id = Values_GetNextId(0); id != 0 && inB == 0; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    const auto* at = r != nullptr ? static_cast<const uint8_t*>(r->storage.variable) : nullptr;
    if (at != nullptr && at >= Persistents_BlockB + 100 && at < Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE) inB = id;
  }
  ASSERT_NE(inB, 0);
  for (uint16_t from : {static_cast<uint16_t>(inB), static_cast<uint16_t>(0xFFFF)})
    EXPECT_EQ(pagesOf(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, 1, 496, from),
              pagesOf(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, 0, 496, from));
}

}  // namespace
