// Raw copies of a settings block torn between two saves: a start takes one
// whole save (a raw copy whose checksum proves it, or a key-value copy) and
// never puts a block together from pages of both without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Pages.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "fake/FakePlatform.h"
#include "fake/FakeStorageArea.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Area = std::vector<uint8_t>;

constexpr uint32_t kPage = 512;
constexpr uint32_t kPayload = 496;
constexpr uint32_t kHalf = 1572864 / 2;
constexpr uint32_t kBackup = kHalf / 2;
constexpr uint32_t kKeyValue = 73728;
constexpr uint32_t kRawPagesA = 30;
constexpr uint32_t kRawPagesB = 5;

struct Value {
  ValueId id;
  const ValueRecord* record;
  uint32_t offset;
};

// The numbers and bit values of a block, by offset.
std::vector<Value> NumbersOf(const uint8_t* block, uint32_t size) {
  std::vector<Value> out;
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->storage.variable == nullptr || Values_GetStorageKey(id) == 0) continue;
    if (r->type != VALUE_TYPE_U8 && r->type != VALUE_TYPE_I8 && r->type != VALUE_TYPE_U16 &&
        r->type != VALUE_TYPE_I16 && r->type != VALUE_TYPE_32 && !Values_IsBitType(r->type))
      continue;
    auto* v = static_cast<const uint8_t*>(r->storage.variable);
    if (v >= block && v + 4 < block + size) out.push_back({id, r, static_cast<uint32_t>(v - block)});
  }
  std::sort(out.begin(), out.end(), [](const Value& a, const Value& b) { return a.offset < b.offset; });
  return out;
}

class PersistentsStoreTorn : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::ResetStorageArea();
    App_ClearFlags(0xFF);
    Persistents_FactoryReset(1, 1, 0);
    App_ClearFlags(0xFF);
  }
  void TearDown() override {
    Persistents_FactoryReset(1, 1, 0);
    App_ClearFlags(0xFF);
    fake::ResetStorageArea();
  }

  int Start() {
    std::memset(Persistents_BlockA, 0x5A, PERSISTENTS_BLOCK_A_SIZE);
    std::memset(Persistents_BlockB, 0xA5, PERSISTENTS_BLOCK_B_SIZE);
    store = PersistentStore{};
    store.descriptor = Persistents_GetStoreDescriptor();
    fake::Host().printed.clear();
    Persistents_OpenStore(&store);
    return Persistents_CheckAndRepair(&store);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      Persistents_Tick1s(&store);
      Persistents_RunUntilIdle(&store);
    }
  }
  // Changes the given values of a block by delta each (a bit value: flipped
  // for an odd delta) and commits the block.
  void Commit(const std::vector<Value>& values, int delta, bool blockA) {
    for (const Value& v : values) {
      const int32_t now = Values_GetRaw(v.id, v.record, 0);
      Values_SetRaw(v.id, v.record, Values_IsBitType(v.record->type) ? now ^ (delta & 1) : now + delta);
    }
    Persistents_RequestWrite(&store, blockA, !blockA);
    Ticks(6);
  }
  static Bytes ImageA() { return Bytes(Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE); }
  static Bytes ImageB() { return Bytes(Persistents_BlockB, Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE); }
  static Area& StoredArea() { return fake::StorageAreaBytes(1); }
  // Pages [from, to) of a copy at base, taken from another state of the area.
  static void TakePages(Area& area, const Area& from, uint32_t base, uint32_t first, uint32_t end) {
    std::memcpy(area.data() + base + first * kPage, from.data() + base + first * kPage, (end - first) * kPage);
  }
  // The key-value copy at base (a raw copy's start) taken whole from another
  // state of the area: its pages up to its end markers, and those after.
  static void TakeKeyValueCopy(Area& area, const Area& from, uint32_t base) {
    const uint32_t at = base + kKeyValue;
    std::memcpy(area.data() + at, from.data() + at, kBackup - kKeyValue);
  }
  // The values of `values` in image that equal those of the other images.
  static int Matching(const std::vector<Value>& values, const Bytes& image, const uint8_t* block, const Bytes& other) {
    int n = 0;
    for (const Value& v : values) {
      ValueRecord a = *v.record;
      ValueRecord b = *v.record;
      a.storage.variable = const_cast<uint8_t*>(image.data()) + (static_cast<const uint8_t*>(v.record->storage.variable) - block);
      b.storage.variable = const_cast<uint8_t*>(other.data()) + (static_cast<const uint8_t*>(v.record->storage.variable) - block);
      n += Values_GetRaw(v.id, &a, 0) == Values_GetRaw(v.id, &b, 0) ? 1 : 0;
    }
    return n;
  }

  PersistentStore store{};
};

// Eleven values of block A: four in raw pages 0 to 16, seven in pages 17 to 29.
std::vector<Value> ElevenOfBlockA() {
  const std::vector<Value> all = NumbersOf(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE);
  std::vector<Value> out;
  // The first value from each of these pages on, each in a page of its own.
  uint32_t taken = 0;
  for (uint32_t page : {1u, 6u, 10u, 15u, 17u, 19u, 21u, 23u, 25u, 27u, 28u}) {
    for (const Value& v : all) {
      // Whole inside its page, and clear of the seal words.
      const uint32_t at = v.offset / kPayload;
      if (at >= page && at >= taken && (v.offset + 3) / kPayload == at && v.offset > 2 &&
          v.offset + 4 < PERSISTENTS_BLOCK_A_CHECK_OFFSET) {
        out.push_back(v);
        taken = at + 1;
        break;
      }
    }
  }
  return out;
}

// The case as it was found: a save (old), eleven values changed and saved
// again (new); then the primary raw copy holds pages 0-16 of the new save and
// 17-29 of the old, the backup pages 0-8 new and 9-29 old, and both key-value
// copies one whole save. Neither raw copy, nor each page from the primary
// else the backup, passes its checksum: the start takes the key-value copy's
// save, every value of it, and says nothing, as that save is whole.
TEST_F(PersistentsStoreTorn, RawCopiesTornByTwoSavesGiveTheKeyValueCopysSave) {
  const std::vector<Value> eleven = ElevenOfBlockA();
  ASSERT_EQ(eleven.size(), 11u);
  int early = 0;
  for (const Value& v : eleven) early += v.offset / kPayload < 17 ? 1 : 0;
  ASSERT_EQ(early, 4);
  Start();
  Ticks(6);
  ASSERT_EQ(Start(), 0);
  Commit(eleven, 0, true);
  const Bytes oldA = ImageA();
  const Area oldArea = StoredArea();
  Commit(eleven, 3, true);
  const Bytes newA = ImageA();
  const Area newArea = StoredArea();
  ASSERT_EQ(Matching(eleven, newA, Persistents_BlockA, oldA), 0);

  for (const Area* keyValue : {&oldArea, &newArea}) {
    const Bytes& expected = keyValue == &oldArea ? oldA : newA;
    SCOPED_TRACE(keyValue == &oldArea ? "key-value copies of the old save" : "key-value copies of the new save");
    Area torn = oldArea;
    TakePages(torn, newArea, 0, 0, 17);
    TakePages(torn, newArea, kBackup, 0, 9);
    TakeKeyValueCopy(torn, *keyValue, 0);
    TakeKeyValueCopy(torn, *keyValue, kBackup);
    StoredArea() = torn;
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(fake::Host().printed, "");
    EXPECT_EQ(Matching(eleven, ImageA(), Persistents_BlockA, expected), 11);
    EXPECT_TRUE(ImageA() == expected);
    // The block is written back whole: the next start reads it from its raw copies.
    EXPECT_NE(store.requests & STORE_REQ_WRITE_A, 0u);
    Ticks(1);
    EXPECT_EQ(Start(), 0);
    EXPECT_TRUE(ImageA() == expected);
  }
}

}  // namespace
