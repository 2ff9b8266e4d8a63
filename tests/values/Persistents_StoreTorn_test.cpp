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
#include "Persistents_StoreLayout.h"
#include "Tvm_App.h"
#include "Values_Access.h"
#include "fake/FakePlatform.h"
#include "fake/FakeStorageArea.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Area = std::vector<uint8_t>;

using namespace store_layout;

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
    fake::Host().printed.clear();
    return StartStore(&store, Persistents_GetStoreDescriptor());
  }
  void Ticks(int n) { TickStore(&store, n); }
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

// One value from each raw page of block B.
std::vector<Value> OnePerPageOfBlockB() {
  std::vector<Value> out;
  uint32_t taken = 0;
  for (const Value& v : NumbersOf(Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE)) {
    const uint32_t at = v.offset / kPayload;
    if (at >= taken && (v.offset + 3) / kPayload == at && v.offset > 2 && v.offset + 4 < PERSISTENTS_BLOCK_B_CHECK_OFFSET) {
      out.push_back(v);
      taken = at + 1;
    }
  }
  return out;
}

// Both raw copies of a block torn at every pair of pages: the primary holds
// its first p pages from the new save and the rest from the old, the backup
// its first q; the key-value copies hold the old save, the new, or the new
// in the primary and the old in the backup (a save cut off between them).
// Every start is silent and gives one save whole: the save of a raw copy
// that is whole (the primary's before the backup's), else that of the
// primary key-value copy.
TEST_F(PersistentsStoreTorn, EveryPairOfTornPagesGivesOneWholeSave) {
  const struct {
    bool blockA;
    uint32_t base;
    uint32_t pages;
    std::vector<Value> values;
  } blocks[] = {{true, 0, kRawPagesA, ElevenOfBlockA()}, {false, kHalf, kRawPagesB, OnePerPageOfBlockB()}};
  Start();
  Ticks(6);
  ASSERT_EQ(Start(), 0);
  for (const auto& b : blocks) {
    SCOPED_TRACE(b.blockA ? "block A" : "block B");
    ASSERT_GE(b.values.size(), b.blockA ? 11u : 5u);
    Commit(b.values, 1, b.blockA);
    const Bytes oldImage = b.blockA ? ImageA() : ImageB();
    const Area oldArea = StoredArea();
    Commit(b.values, 3, b.blockA);
    const Bytes newImage = b.blockA ? ImageA() : ImageB();
    const Area newArea = StoredArea();
    const Bytes otherBlock = b.blockA ? ImageB() : ImageA();
    // The raw pages in which the two saves differ: a copy torn at a page
    // holds one save whole when every page it took from the new save, or
    // every page it kept of the old, is the same in both.
    uint32_t firstDiff = b.pages;
    uint32_t lastDiff = 0;
    for (uint32_t i = 0; i < oldImage.size(); ++i) {
      if (oldImage[i] == newImage[i]) continue;
      firstDiff = std::min(firstDiff, i / kPayload);
      lastDiff = std::max(lastDiff, i / kPayload);
    }
    ASSERT_LT(firstDiff, lastDiff);
    // 0: the old save whole, 1: the new, -1: pages of both.
    auto SaveOfTear = [&](uint32_t tear) { return tear <= firstDiff ? 0 : tear > lastDiff ? 1 : -1; };
    struct KeyValueCopies {
      const char* name;
      const Area* primary;
      const Area* backup;
    } keyValues[] = {{"key-value copies old", &oldArea, &oldArea},
                     {"key-value copies new", &newArea, &newArea},
                     {"key-value copies new, then old", &newArea, &oldArea}};
    for (const KeyValueCopies& kv : keyValues) {
      Area torn = oldArea;
      TakeKeyValueCopy(torn, *kv.primary, b.base);
      TakeKeyValueCopy(torn, *kv.backup, b.base + kBackup);
      for (uint32_t p = 0; p <= b.pages; ++p) {
        for (uint32_t q = 0; q <= b.pages; ++q) {
          SCOPED_TRACE(testing::Message() << kv.name << ", primary torn at page " << p << ", backup at " << q);
          Area& area = StoredArea();
          area = torn;
          TakePages(area, newArea, b.base, 0, p);
          TakePages(area, newArea, b.base + kBackup, 0, q);
          const int primary = SaveOfTear(p);
          const int backup = SaveOfTear(q);
          const bool newSave = primary >= 0 ? primary == 1 : backup >= 0 ? backup == 1 : kv.primary == &newArea;
          ASSERT_EQ(Start(), 0);
          ASSERT_EQ(fake::Host().printed, "");
          const Bytes image = b.blockA ? ImageA() : ImageB();
          ASSERT_TRUE(image == (newSave ? newImage : oldImage)) << "the old save: " << (image == oldImage);
          ASSERT_TRUE((b.blockA ? ImageB() : ImageA()) == otherBlock);
        }
      }
    }
    StoredArea() = newArea;
  }
}

// A first save cut short: the storage holds nothing but the first raw pages
// of block A, written with four values changed from their defaults. Nothing
// was ever committed, and the rest of that save is nowhere: the start keeps
// the defaults of the whole block rather than those pages over them, says
// so, and writes the defaults; the start after that is clean. Storage that
// was never written starts without a word.
TEST_F(PersistentsStoreTorn, AFirstSaveCutShortIsReported) {
  // A value from each of raw pages 1, 3, 5 and 7.
  std::vector<Value> four;
  for (const Value& v : NumbersOf(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE)) {
    const uint32_t page = v.offset / kPayload;
    if (v.offset > 2 && page % 2 == 1 && page <= 7 && page == 2 * four.size() + 1) four.push_back(v);
  }
  ASSERT_EQ(four.size(), 4u);
  Start();
  const Bytes defaultsA = ImageA();
  const Bytes defaultsB = ImageB();
  Commit(four, 3, true);
  const Area saved = StoredArea();
  for (const Value& v : four) ASSERT_LT(v.offset, 10 * kPayload);

  const struct {
    const char* name;
    uint32_t pages;     // raw pages of the primary copy of block A kept
    uint32_t tornHalf;  // bytes of the page after them kept
    const char* said;
  } cases[] = {
      {"never written", 0, 0, ""},
      {"pages 0-9", 10, 0, "Settings block A: the first save was cut short, the defaults are in use\n"},
      {"pages 0-9 and half of page 10", 10, kPage / 2,
       "Settings block A: the first save was cut short, the defaults are in use\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake::ResetStorageArea();
    Area& area = StoredArea();
    std::memcpy(area.data(), saved.data(), c.pages * kPage + c.tornHalf);
    Start();
    EXPECT_EQ(fake::Host().printed, c.said);
    EXPECT_TRUE(ImageA() == defaultsA);
    EXPECT_TRUE(ImageB() == defaultsB);
    Ticks(6);
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(fake::Host().printed, "");
    EXPECT_TRUE(ImageA() == defaultsA);
  }
}

}  // namespace
