// Raw copies of a settings block torn between two saves: a start takes one
// whole save (a raw copy whose checksum proves it, or a key-value copy) and
// never puts a block together from pages of both without a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Codec.h"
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

// The image with the given values of a block set to what they hold in another image.
Bytes WithValuesOf(const Bytes& image, const std::vector<Value>& values, const Bytes& from) {
  Bytes out = image;
  for (const Value& v : values) {
    ValueRecord source = *v.record;
    ValueRecord target = *v.record;
    source.storage.variable = const_cast<uint8_t*>(from.data()) + v.offset;
    target.storage.variable = out.data() + v.offset;
    Values_SetRaw(v.id, &target, Values_GetRaw(v.id, &source, 0));
  }
  return out;
}

// Both raw copies of a block torn at every pair of pages: the primary holds
// its first p pages from the new save and the rest from the old, the backup
// its first q; the key-value copies hold the old save, the new, or the new
// in the primary and the old in the backup (a save cut off between them).
// A start with a raw copy that is whole is silent and gives its save (the
// primary's before the backup's); else one with key-value copies of one
// save is silent and gives that save. Key-value copies of two saves are
// never chosen between: the start takes the values both hold alike, and
// reports the others lost, at the defaults of a first start.
TEST_F(PersistentsStoreTorn, EveryPairOfTornPagesGivesOneWholeSave) {
  const struct {
    bool blockA;
    uint32_t base;
    uint32_t pages;
    std::vector<Value> values;
  } blocks[] = {{true, 0, kRawPagesA, ElevenOfBlockA()}, {false, kHalf, kRawPagesB, OnePerPageOfBlockB()}};
  Start();
  const Bytes defaultsA = ImageA();
  const Bytes defaultsB = ImageB();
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
          if (primary < 0 && backup < 0 && kv.primary != kv.backup) {
            ASSERT_NE(Start(), 0);
            ASSERT_EQ(fake::Host().printed, std::string("Settings block ") + (b.blockA ? "A: " : "B: ") +
                                                std::to_string(b.values.size()) +
                                                " stored values could not be read, their defaults are in use\n");
            const Bytes image = b.blockA ? ImageA() : ImageB();
            const Bytes expected = WithValuesOf(oldImage, b.values, b.blockA ? defaultsA : defaultsB);
            const uint32_t sealed = b.blockA ? PERSISTENTS_BLOCK_A_CHECK_OFFSET : PERSISTENTS_BLOCK_B_CHECK_OFFSET;
            ASSERT_TRUE(std::equal(image.begin(), image.begin() + sealed, expected.begin()));
            ASSERT_TRUE((b.blockA ? ImageB() : ImageA()) == otherBlock);
            continue;
          }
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

// The pages of a key-value copy at base (a raw copy's start) before its end markers.
uint32_t KeyValuePages(const Area& area, uint32_t base) {
  uint8_t marker[8];
  Persistents_MakeEndMarker(marker);
  uint32_t p = 0;
  while (std::memcmp(area.data() + base + kKeyValue + p * kPage, marker, 8) != 0) ++p;
  return p;
}

// Both raw copies of block A torn between an old and a new save (neither
// whole, nor whole page by page), and key-value copies that are not one
// whole save each: the primary cut after page j with the old save's pages
// behind the cut, as storage whose erase does nothing keeps them, and the
// backup the old save; or the primary's pages from j on erased and the
// backup's before j, as storage whose erase works leaves two copies cut at
// different pages. Neither is chosen in silence, nor joined page by page:
// the start takes the values both hold alike, leaves every other value at
// the default of a first start and counts it in its report, and writes
// nothing, so the next start finds the same. Copies of one save are taken
// whole and silently, the one that is whole by itself.
TEST_F(PersistentsStoreTorn, KeyValueCopiesOfTwoSavesGiveOnlyWhatBothHoldAlike) {
  const std::vector<Value> eleven = ElevenOfBlockA();
  const std::vector<Value> all = NumbersOf(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE);
  Start();
  const Bytes defaultsA = ImageA();
  Ticks(6);
  ASSERT_EQ(Start(), 0);
  Commit(eleven, 1, true);
  const Bytes oldA = ImageA();
  const Area oldArea = StoredArea();
  Commit(eleven, 3, true);
  const Bytes newA = ImageA();
  const Area newArea = StoredArea();
  const uint32_t pages = KeyValuePages(newArea, 0);
  ASSERT_GT(pages, 100u);
  ASSERT_EQ(pages, KeyValuePages(oldArea, 0));
  const Area erased(kPage * (pages + STORE_END_MARKER_PAGES), 0xFF);
  auto erase = [&erased](Area& area, uint32_t base, uint32_t first, uint32_t end) {
    std::memcpy(area.data() + base + kKeyValue + first * kPage, erased.data(), (end - first) * kPage);
  };

  enum Expect { kOld, kNew, kAgreed, kNothing };
  struct Row {
    const char* name;
    uint32_t j;
    Expect expect;
    std::function<void(Area&)> keyValue;  // over the old save's copies
  };
  std::vector<Row> rows;
  for (uint32_t j : {0u, 1u, 2u, 7u, 30u, 61u, 95u, pages - 1, pages, pages + STORE_END_MARKER_PAGES})
    rows.push_back({"primary cut after page j, the old save behind it; backup the old save", j,
                    j == 0 ? kOld : kAgreed, [&newArea, j](Area& area) { TakePages(area, newArea, kKeyValue, 0, j); }});
  rows.push_back({"primary the new save to page j, erased after; backup erased to page j, the old save after", 40,
                  kNothing, [&](Area& area) {
                    TakePages(area, newArea, kKeyValue, 0, 40);
                    erase(area, 0, 40, pages + STORE_END_MARKER_PAGES);
                    erase(area, kBackup, 0, 40);
                  }});
  rows.push_back({"the new save in both, the backup with a broken page", 0, kNew, [&](Area& area) {
                    TakeKeyValueCopy(area, newArea, 0);
                    TakeKeyValueCopy(area, newArea, kBackup);
                    area[kBackup + kKeyValue + 3 * kPage + 100] ^= 0x01;
                  }});
  rows.push_back({"the new save in both, the primary erased from page j", 40, kNew, [&](Area& area) {
                    TakeKeyValueCopy(area, newArea, 0);
                    TakeKeyValueCopy(area, newArea, kBackup);
                    erase(area, 0, 40, pages + STORE_END_MARKER_PAGES);
                  }});

  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.name << ", j = " << row.j);
    Area torn = oldArea;
    TakePages(torn, newArea, 0, 0, 17);
    TakePages(torn, newArea, kBackup, 0, 9);
    row.keyValue(torn);
    StoredArea() = torn;
    const int bits = Start();
    const std::string printed = fake::Host().printed;
    const Bytes image = ImageA();
    // A cut before the first page that holds one of the eleven values leaves
    // both copies of the old save alike: that save, whole and silent.
    const bool silent = row.expect == kOld || row.expect == kNew || (row.expect == kAgreed && row.j < pages && printed.empty());
    if (silent) {
      EXPECT_EQ(bits, 0);
      EXPECT_EQ(printed, "");
      EXPECT_TRUE(image == (row.expect == kNew ? newA : oldA));
      continue;
    }
    EXPECT_NE(bits, 0);
    if (row.expect == kNothing) {
      EXPECT_EQ(printed, "Settings block A: no stored copy could be read, the defaults are in use\n");
      EXPECT_TRUE(std::equal(image.begin(), image.begin() + PERSISTENTS_BLOCK_A_CHECK_OFFSET, defaultsA.begin()));
    } else {
      // Every value is the old save's (both copies hold it alike) or at its
      // default; those at their default are counted.
      int reported = 0;
      ASSERT_EQ(std::sscanf(printed.c_str(), "Settings block A: %d stored values could not be read", &reported), 1)
          << printed;
      int atDefault = 0;
      for (const Value& v : all) {
        ValueRecord at = *v.record;
        at.storage.variable = const_cast<uint8_t*>(image.data()) + v.offset;
        const int32_t value = Values_GetRaw(v.id, &at, 0);
        ValueRecord in = *v.record;
        in.storage.variable = const_cast<uint8_t*>(oldA.data()) + v.offset;
        if (value == Values_GetRaw(v.id, &in, 0)) continue;
        in.storage.variable = const_cast<uint8_t*>(defaultsA.data()) + v.offset;
        ASSERT_EQ(value, Values_GetRaw(v.id, &in, 0)) << v.id;
        ++atDefault;
      }
      EXPECT_GE(reported, atDefault);
      EXPECT_GT(reported, 0);
      // A primary of the new save whole: the eleven values are all the two copies hold differently.
      if (row.j >= pages) {
        EXPECT_EQ(reported, 11);
        EXPECT_TRUE(std::equal(image.begin(), image.begin() + PERSISTENTS_BLOCK_A_CHECK_OFFSET,
                               WithValuesOf(oldA, eleven, defaultsA).begin()));
      }
    }
    fake::StorageArea().writeLog.clear();
    Persistents_RunUntilIdle(&store);
    Ticks(10);
    if (row.expect == kNothing) {
      // Nothing of the block is written: its stored copies stay as they
      // are, and the next start finds them as this one did.
      for (auto [area, offset] : fake::StorageArea().writeLog) EXPECT_EQ(area, 0) << offset;
      EXPECT_TRUE(StoredArea() == torn);
      EXPECT_NE(Start(), 0);
      EXPECT_EQ(fake::Host().printed, printed);
    } else {
      // The block as put together is written: the loss is told once, and
      // the next start finds the block whole.
      EXPECT_FALSE(StoredArea() == torn);
      EXPECT_EQ(Start(), 0);
      EXPECT_EQ(fake::Host().printed, "");
    }
    EXPECT_TRUE(ImageA() == image);
  }
}

// Raw pages are taken only when each agrees with every value the key-value
// copies gave, its first byte, its last and every byte between: a value saved
// again after the key-value copies were written, at the first byte of a raw
// page, further on in it or at its last byte, shows the raw pages to be of
// another save, and the value keeps what the key-value copies hold.
TEST_F(PersistentsStoreTorn, ARawPageThatDiffersInAnyByteIsOfAnotherSave) {
  const std::vector<Value> all = NumbersOf(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE);
  struct Row {
    const char* name;
    uint32_t from;  // the value begins at this byte of its raw page or later
  };
  const Row rows[] = {
      {"the value at the page's first byte", 0},
      {"the value in the page's second half", kPayload / 2},
      {"the value at the page's last byte", kPayload - 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fake::ResetStorageArea();
    Persistents_FactoryReset(1, 1, 0);
    App_ClearFlags(0xFF);
    const Value* first = nullptr;
    for (const Value& v : all)
      if (v.offset % kPayload >= row.from && (row.from > 0 || v.offset % kPayload == 0) &&
          ((v.offset + 3) / kPayload == v.offset / kPayload || row.from == kPayload - 1) && v.offset / kPayload >= 4 &&
          v.offset / kPayload + 1 < kRawPagesA) {
        first = &v;
        break;
      }
    ASSERT_NE(first, nullptr);
    const uint32_t page = first->offset / kPayload;
    Start();
    Ticks(6);
    ASSERT_EQ(Start(), 0);
    Commit({*first}, 1, true);
    const Bytes oldA = ImageA();
    const Area oldArea = StoredArea();
    Commit({*first}, 1, true);
    ASSERT_NE(ImageA()[first->offset], oldA[first->offset]);
    const Area newArea = StoredArea();

    // Raw copies of the new save with page 2 broken in both, key-value copies
    // of the old save with a page broken in both: one that does not name the value.
    Area area = newArea;
    TakeKeyValueCopy(area, oldArea, 0);
    TakeKeyValueCopy(area, oldArea, kBackup);
    for (uint32_t copy : {0u, kBackup}) area[copy + 2 * kPage + 7] ^= 0x10;
    uint8_t key[8];
    int keyLength = 0;
    ASSERT_TRUE(Cbor_WriteInteger(key, sizeof key, &keyLength, static_cast<int32_t>(Values_GetStorageKey(first->id))));
    uint32_t broken = 1;
    while (std::search(area.begin() + kKeyValue + broken * kPage, area.begin() + kKeyValue + broken * kPage + kPayload,
                       key, key + keyLength) != area.begin() + kKeyValue + broken * kPage + kPayload)
      ++broken;
    ASSERT_LT(broken, KeyValuePages(oldArea, 0));
    for (uint32_t copy : {0u, kBackup}) area[copy + kKeyValue + broken * kPage + 100] ^= 0x01;
    StoredArea() = area;
    EXPECT_NE(Start(), 0);
    EXPECT_EQ(Persistents_BlockA[first->offset], oldA[first->offset])
        << "raw page " << page << " byte " << first->offset % kPayload;
  }
}

// A block put together from the raw pages that still read, after a raw page
// broke in both copies and the key-value copies are gone: a value that lies
// across the broken page and the one before it (a text or a byte block) is
// not put together from the bytes of one and the defaults of the other; it
// is at its default, every byte of it (the default a first start has), and
// counted as lost.
TEST_F(PersistentsStoreTorn, AValueAcrossALostPageIsAtItsDefaultWhole) {
  const ValueRecord* across = nullptr;
  ValueId acrossId = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
  for (ValueId id = Values_GetNextId(0); id != 0 && across == nullptr; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->storage.variable == nullptr || Values_GetStorageKey(id) == 0) continue;
    const uint16_t kind = r->type & 0xF000;
    if (kind != VALUE_TYPE_TEXT && kind != VALUE_TYPE_BYTES) continue;
    const auto* v = static_cast<const uint8_t*>(r->storage.variable);
    if (v < Persistents_BlockA || v >= Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE) continue;
    offset = static_cast<uint32_t>(v - Persistents_BlockA);
    size = r->type & 0x0FFFu;
    if (size > 1 && offset / kPayload >= 2 && offset / kPayload != (offset + size - 1) / kPayload) {
      across = r;
      acrossId = id;
    }
  }
  ASSERT_NE(across, nullptr);
  const uint32_t lostPage = offset / kPayload + 1;
  Start();
  const Bytes defaultsA = ImageA();
  Ticks(6);
  ASSERT_EQ(Start(), 0);
  // Every byte of the value changed.
  for (uint32_t i = 0; i < size; ++i) Persistents_BlockA[offset + i] ^= 0x5A;
  Persistents_RequestWrite(&store, 1, 0);
  Ticks(6);
  for (uint32_t copy : {0u, kBackup}) {
    StoredArea()[copy + lostPage * kPage + 7] ^= 0x10;
    std::fill(StoredArea().begin() + copy + kKeyValue, StoredArea().begin() + kBackup + copy, 0x00);
  }
  ASSERT_EQ(Start(), STORE_CHECK_A_READ);
  int reported = 0;
  ASSERT_EQ(std::sscanf(fake::Host().printed.c_str(), "Settings block A: %d stored values could not be read", &reported),
            1)
      << fake::Host().printed;
  EXPECT_GT(reported, 0);
  EXPECT_EQ(std::memcmp(Persistents_BlockA + offset, defaultsA.data() + offset, size), 0) << acrossId;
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

// Key-value copies of two saves that differ in one value, both raw copies
// unreadable: the start takes every value the copies hold alike and loses
// the one, says so in the singular, and leaves it at its default. Until the
// store's first step the application may take that value once, to give it
// what a first start gives it; nothing else counts as lost.
TEST_F(PersistentsStoreTorn, OneLostValueIsReportedAndTakenOnceForItsFirstSetUp) {
  const std::vector<Value> eleven = ElevenOfBlockA();
  auto sizeOf = [](const Value& v) -> uint32_t {
    const uint16_t t = v.record->type;
    return t == VALUE_TYPE_32 ? 4 : t == VALUE_TYPE_U16 || t == VALUE_TYPE_I16 ? 2 : 1;
  };
  std::vector<Value> bytes;
  for (const Value& v : eleven)
    if (!Values_IsBitType(v.record->type)) bytes.push_back(v);
  ASSERT_GE(bytes.size(), 2u);
  const Value& one = bytes.back();
  const Value& kept = bytes.front();
  Start();
  const Bytes defaultsA = ImageA();
  Ticks(6);
  ASSERT_EQ(Start(), 0);
  Commit(eleven, 1, true);
  const Area earlier = StoredArea();
  Commit({one}, 1, true);
  const Bytes laterA = ImageA();
  Area torn = StoredArea();
  TakeKeyValueCopy(torn, earlier, kBackup);
  for (uint32_t copy : {0u, kBackup}) torn[copy + 7] ^= 0x10;
  StoredArea() = torn;

  ASSERT_EQ(Start(), STORE_CHECK_A_READ);
  EXPECT_NE(fake::Host().printed.find(
                "Settings block A: 1 stored value could not be read, their defaults are in use\n"),
            std::string::npos)
      << fake::Host().printed;
  auto* lost = Persistents_BlockA + one.offset;
  auto* held = Persistents_BlockA + kept.offset;
  EXPECT_EQ(std::memcmp(lost, defaultsA.data() + one.offset, sizeOf(one)), 0);
  EXPECT_EQ(std::memcmp(held, laterA.data() + kept.offset, sizeOf(kept)), 0);
  EXPECT_EQ(Persistents_TakeLostValue(held, sizeOf(kept), 0), 0);
  // A bit in the lost byte is taken once too, and another bit by itself;
  // no bytes at all take nothing.
  EXPECT_EQ(Persistents_TakeLostValue(lost, 0, 0x01), 0);
  EXPECT_EQ(Persistents_TakeLostValue(lost, 1, 0x01), 1);
  EXPECT_EQ(Persistents_TakeLostValue(lost, 1, 0x01), 0);
  EXPECT_EQ(Persistents_TakeLostValue(lost, 1, 0x02), 1);
  EXPECT_EQ(Persistents_TakeLostValue(lost, sizeOf(one), 0), 1);
  EXPECT_EQ(Persistents_TakeLostValue(lost, sizeOf(one), 0), 0);
  EXPECT_EQ(Persistents_TakeLostValue(Persistents_BlockB, 1, 0), 0);
  // Nothing, or bytes that run past the block's end, are never taken; the block's last byte is.
  EXPECT_EQ(Persistents_TakeLostValue(nullptr, 1, 0), 0);
  const uint8_t* end = Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE;
  EXPECT_EQ(Persistents_TakeLostValue(end - 1, 2, 0), 0);
  EXPECT_EQ(Persistents_TakeLostValue(end - 1, 1, 0), 1);

  // Once the store has made a step, the application has started: nothing is taken.
  StoredArea() = torn;
  ASSERT_EQ(Start(), STORE_CHECK_A_READ);
  Persistents_StoreStep(&store);
  EXPECT_EQ(Persistents_TakeLostValue(lost, sizeOf(one), 0), 0);
}
