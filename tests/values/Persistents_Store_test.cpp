#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Codec.h"
#include "Persistents_Locks.h"
#include "Persistents_Pages.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Persistents_StoreLayout.h"
#include "Tvm_App.h"
#include "Tvm_ClockSync.h"
#include "Tvm_Result.h"
#include "Values_ClockValues.h"
#include "Tvm_Util.h"
#include "Values_Access.h"
#include "fake/FakePlatform.h"
#include "fake/FakeRtc.h"
#include "fake/FakeStorageArea.h"

namespace {

using Bytes = std::vector<uint8_t>;

using namespace store_layout;

std::vector<Value> ValuesOf(const uint8_t* block, uint32_t size) {
  std::vector<Value> out;
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->type == VALUE_TYPE_REDIRECT || r->type == VALUE_TYPE_GROUP || r->storage.variable == nullptr)
      continue;
    auto* v = static_cast<const uint8_t*>(r->storage.variable);
    if (v >= block && v < block + size) out.push_back({id, r, static_cast<uint32_t>(v - block)});
  }
  return out;
}

int32_t ValueIn(const Value& v, const uint8_t* image, const uint8_t* block) {
  ValueRecord r = *v.record;
  r.storage.variable = const_cast<uint8_t*>(image) + (static_cast<const uint8_t*>(v.record->storage.variable) - block);
  return Values_GetRaw(v.id, &r, 0);
}

Bytes ReadArea(int area, uint32_t offset, uint32_t length) {
  const auto& a = fake::StorageAreaBytes(area);
  return Bytes(a.begin() + offset, a.begin() + offset + length);
}

uint32_t U32(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

class PersistentsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::ResetStorageArea();
    App_ClearFlags(0xFF);
    Persistents_FactoryReset(1, 1, 0);
    App_ClearFlags(0xFF);
    valuesA = ValuesOf(Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE);
    valuesB = ValuesOf(Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE);
    ASSERT_GT(valuesA.size(), 100u);
    ASSERT_GT(valuesB.size(), 50u);
  }
  void TearDown() override {
    Persistents_FactoryReset(1, 1, 0);
    App_ClearFlags(0xFF);
    fake::ResetStorageArea();
  }

  // A start of the controller: whatever RAM held is gone.
  int Start() { return StartStore(&store, descriptor); }
  // A start over storage that already holds both blocks: the first start has
  // written the defaults, and the second start found them clean.
  void StartStored() {
    Start();
    Ticks(6);
    ASSERT_EQ(Start(), 0);
    Settle();
  }
  // Runs the engine until nothing is left to do (a failed job ends a run).
  void Settle() {
    for (int i = 0; i < 10 && Persistents_RunUntilIdle(&store) != 0; ++i) {
    }
  }
  void Ticks(int n) { TickStore(&store, n); }
  // Every value of the block set to its default plus g, as the registry would.
  void SetGeneration(uint8_t* block, const std::vector<Value>& values, const uint8_t* defaults, int g) {
    for (const Value& v : values) Values_SetRaw(v.id, v.record, ValueIn(v, defaults, block) + g);
  }
  void CommitBoth(int g) {
    SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, g);
    SetGeneration(Persistents_BlockB, valuesB, Persistents_DefaultsB, g);
    Persistents_RequestWrite(&store, 1, 1);
    Ticks(6);
  }
  // Counts the values of block A that hold neither image's value.
  int Strangers(const std::vector<Value>& values, const uint8_t* block, const Bytes& a, const Bytes& b) {
    // A block equal to either image as a whole needs no look at its values.
    const uint8_t* live = block;
    if (std::memcmp(live, a.data(), a.size()) == 0 || std::memcmp(live, b.data(), b.size()) == 0) return 0;
    int n = 0;
    for (const Value& v : values) {
      int32_t live = Values_GetRaw(v.id, v.record, 0);
      if (live != ValueIn(v, a.data(), block) && live != ValueIn(v, b.data(), block)) ++n;
    }
    return n;
  }
  Bytes ImageA() const { return Bytes(Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE); }
  Bytes ImageB() const { return Bytes(Persistents_BlockB, Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE); }
  void BreakPage(uint32_t offset) { fake::CorruptStorageByte(1, static_cast<int>(offset + 100), 0x01); }
  // Every raw page of both copies of both blocks reads whole, and so does the
  // first page of each key-value copy.
  static void ExpectWholeCopies() {
    uint8_t page[kPage];
    for (uint32_t copy : {0u, kBackup}) {
      for (uint32_t block : {0u, 1u}) {
        const uint32_t base = (block == 0 ? 0 : kHalf) + copy;
        for (uint32_t p = 0; p < (block == 0 ? kRawPagesA : kRawPagesB); ++p) {
          std::memcpy(page, ReadArea(1, base + p * kPage, kPage).data(), kPage);
          ASSERT_TRUE(Persistents_IsPageValid(page, kPage)) << "block " << block << " copy " << copy << " page " << p;
        }
        std::memcpy(page, ReadArea(1, base + kKeyValue, kPage).data(), kPage);
        ASSERT_TRUE(Persistents_IsPageValid(page, kPage)) << "block " << block << " key-value copy " << copy;
      }
    }
  }

  const PersistentStoreDescriptor* descriptor = Persistents_GetStoreDescriptor();
  PersistentStore store{};
  std::vector<Value> valuesA;
  std::vector<Value> valuesB;
};

TEST_F(PersistentsStore, FirstStartOnErasedStorageKeepsDefaultsAndLeavesTheClockAlone) {
  EXPECT_EQ(Start(), STORE_CHECK_A_READ | STORE_CHECK_B_READ);
  Bytes a = ImageA();
  EXPECT_EQ(0, std::memcmp(a.data() + 2, Persistents_DefaultsA + 2, PERSISTENTS_BLOCK_A_CHECK_OFFSET - 2));
  EXPECT_EQ(0, std::memcmp(Persistents_BlockB, Persistents_DefaultsB, PERSISTENTS_BLOCK_B_CHECK_OFFSET));
  // The defaults are sealed; the clock is to be read, not overwritten with the factory date.
  EXPECT_EQ(Persistents_BlockCrc(Persistents_BlockA, PERSISTENTS_BLOCK_A_CHECK_OFFSET),
            Persistents_BlockA[PERSISTENTS_BLOCK_A_CHECK_OFFSET] |
                (Persistents_BlockA[PERSISTENTS_BLOCK_A_CHECK_OFFSET + 1] << 8));
  EXPECT_EQ(App_GetFlags() & (APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_VALID), 0);
  // The clock synchronisation that follows reads the host's clock and never
  // writes the factory date into it.
  fake::ResetRtc();
  fake::Rtc().time = 600000000;
  Time_SyncClock();
  App_SetFlags(APP_FLAG_CLOCK_READ);
  Time_SyncClock();
  EXPECT_TRUE(fake::Rtc().writes.empty());
  EXPECT_EQ(fake::Rtc().reads, 1);
  EXPECT_NE(App_GetFlags() & APP_FLAG_CLOCK_VALID, 0);
  EXPECT_EQ(Persistents_GetStatistics()->starts, 1);
  EXPECT_EQ(Persistents_GetStatistics()->checkFailuresA, 1);
  EXPECT_EQ(Persistents_GetStatistics()->failuresLeftA, 1);

  // Both blocks are written with their defaults five seconds later, and the
  // statistics only after them: a record read back whole tells a later start
  // that the blocks were written before. The next start is then clean.
  fake::StorageArea().writeLog.clear();
  Persistents_RunUntilIdle(&store);
  Ticks(4);
  EXPECT_TRUE(fake::StorageArea().writeLog.empty());
  Ticks(2);
  EXPECT_EQ(store.writesCompletedA, 1u);
  EXPECT_EQ(store.writesCompletedB, 1u);
  EXPECT_EQ(store.writesCompletedStatistics, 1u);
  ASSERT_FALSE(fake::StorageArea().writeLog.empty());
  EXPECT_EQ(fake::StorageArea().writeLog.back().first, 0);
  EXPECT_EQ(Persistents_GetStatistics()->writeRequestsA, 1);
  EXPECT_EQ(Persistents_GetStatistics()->writeRequestsB, 1);
  const Bytes defaultsA = ImageA();
  const Bytes defaultsB = ImageB();
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(ImageA(), defaultsA);
  EXPECT_EQ(ImageB(), defaultsB);

  // A clock write requested before the check stays requested.
  App_SetFlags(APP_FLAG_CLOCK_WRITE);
  Start();
  EXPECT_NE(App_GetFlags() & APP_FLAG_CLOCK_WRITE, 0);
}

TEST_F(PersistentsStore, StorageThatFailsEveryReadAtStartIsNotOverwrittenWithDefaults) {
  Start();
  CommitBoth(1);
  const Bytes a = ImageA();
  const Bytes b = ImageB();
  fake::StorageArea().failReads = 1 << 30;
  EXPECT_EQ(Start(), STORE_CHECK_A_READ | STORE_CHECK_B_READ);
  fake::StorageArea().failReads = 0;
  fake::StorageArea().writeLog.clear();
  Ticks(10);
  for (auto [area, offset] : fake::StorageArea().writeLog) EXPECT_EQ(area, 0) << offset;
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(ImageA(), a);
  EXPECT_EQ(ImageB(), b);
}

TEST_F(PersistentsStore, CommittedSettingsSurviveARestart) {
  Start();
  CommitBoth(1);
  Bytes a = ImageA();
  Bytes b = ImageB();
  EXPECT_EQ(store.writesCompletedA, 1u);
  EXPECT_EQ(store.writesCompletedB, 1u);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(ImageA(), a);
  EXPECT_EQ(ImageB(), b);
  EXPECT_EQ(Persistents_GetStatistics()->starts, 2);
  // The first start's request of the defaults and the commit, written as one.
  EXPECT_EQ(Persistents_GetStatistics()->writeRequestsA, 2);
  // A clean check writes nothing but the statistics.
  fake::StorageArea().writeLog.clear();
  Persistents_RunUntilIdle(&store);
  for (auto [area, offset] : fake::StorageArea().writeLog) EXPECT_EQ(area, 0) << offset;
}

// What a start leaves the engine to do. A clean one: verify each block's
// copies on their own and write the statistics it counted. A first one: the
// defaults written after the usual delay, the statistics after them. One
// that refilled block A from its key-value copy, or took its backup copy
// because a save was cut off in its primary one: block A written at once,
// block B verified.
TEST_F(PersistentsStore, EachStartLeavesTheEngineItsOwnWork) {
  constexpr uint32_t kStatistics = STORE_REQ_RESEAL_STATS | STORE_REQ_WRITE_STATS;
  constexpr uint32_t kWritten = STORE_REQ_WRITTEN_A | STORE_REQ_WRITTEN_B;
  struct Case {
    const char* name;
    int stored;  // 0 nothing, 1 committed, 2 committed with block A of another version,
                 // 3 committed twice, block A's primary raw copy torn in the second save,
                 // 4 committed, a page of block B's primary raw copy broken
    uint32_t requests;
    uint8_t afterDefaults;
  };
  const Case cases[] = {
      {"clean", 1, STORE_REQ_VERIFY_A | STORE_REQ_VERIFY_B | kWritten | kStatistics, 0},
      {"first", 0,
       STORE_REQ_SEAL_A | STORE_REQ_SEAL_B | STORE_REQ_START_TIMER_A | STORE_REQ_START_TIMER_B |
           STORE_REQ_RESEAL_STATS,
       1},
      {"block A refilled", 2, STORE_REQ_WRITE_A | STORE_REQ_VERIFY_B | kWritten | kStatistics, 0},
      {"block A's backup taken", 3, STORE_REQ_WRITE_A | STORE_REQ_VERIFY_B | kWritten | kStatistics, 0},
      {"block B's primary page lost", 4, STORE_REQ_WRITE_B | STORE_REQ_VERIFY_A | kWritten | kStatistics, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::ResetStorageArea();
    if (c.stored != 0) {
      Start();
      PersistentStoreDescriptor older = *descriptor;
      older.version = 0x1234;
      if (c.stored == 2) store.descriptor = &older;
      CommitBoth(1);
      if (c.stored == 2) {
        // Block B of this version again, block A left of the other.
        store.descriptor = descriptor;
        Persistents_RequestWrite(&store, 0, 1);
        Ticks(6);
      }
      if (c.stored == 3) {
        // The second save's first ten pages in block A's primary raw copy,
        // its eleventh torn, the first save's pages after it; the rest of
        // storage holds the first save.
        const Bytes first = fake::StorageAreaBytes(1);
        CommitBoth(2);
        const Bytes second = fake::StorageAreaBytes(1);
        auto& area = fake::StorageAreaBytes(1);
        std::copy(first.begin(), first.end(), area.begin());
        std::copy(second.begin(), second.begin() + 10 * kPage, area.begin());
        BreakPage(10 * kPage);
      }
      if (c.stored == 4) BreakPage(kHalf + 2 * kPage);
    }
    Start();
    EXPECT_EQ(store.requests, c.requests);
    EXPECT_EQ(store.statisticsAfterDefaults, c.afterDefaults);
    EXPECT_EQ(store.timerA, 0);
    EXPECT_EQ(store.timerB, 0);
  }
}

// A write of a block asked for while the start resets the blocks to their
// defaults is void once the block loads whole: nothing writes it after the
// start.
TEST_F(PersistentsStore, AWriteAskedForWhileTheStartResetsTheBlocksIsVoidWhenTheyLoadWhole) {
  StartStored();
  store = PersistentStore{};
  store.descriptor = descriptor;
  ASSERT_EQ(Persistents_OpenStore(&store), 0);
  store.requests |= STORE_REQ_START_TIMER_A | STORE_REQ_START_TIMER_B;
  ASSERT_EQ(Persistents_CheckAndRepair(&store), 0);
  EXPECT_EQ(store.requests & (STORE_REQ_START_TIMER_A | STORE_REQ_START_TIMER_B), 0u);
  Settle();
  Ticks(10);
  EXPECT_EQ(store.writesCompletedA, 0u);
  EXPECT_EQ(store.writesCompletedB, 0u);
}

TEST_F(PersistentsStore, PagesAndCopiesSitAtTheirPlaces) {
  Start();
  CommitBoth(1);
  // Raw page 29 of block A: 372 data bytes, 124 bytes 0xAA, the trailer.
  Bytes p = ReadArea(1, 29 * kPage, kPage);
  EXPECT_EQ(0, std::memcmp(p.data(), Persistents_BlockA + 29 * kPayload, 372));
  for (uint32_t i = 372; i < kPayload; ++i) ASSERT_EQ(p[i], 0xAA) << i;
  EXPECT_EQ(Bytes(p.begin() + kPayload, p.begin() + kPayload + 4), (Bytes{0x15, 0x08, 0x11, 0x47}));
  EXPECT_EQ(U32(p, kPayload + 4), Crc32_Compute(p.data(), kPayload));
  EXPECT_EQ(U32(p, kPayload + 8), 0u);
  EXPECT_EQ(U32(p, kPayload + 12), Crc32_Compute(p.data() + kPayload, 12));
  // Check words: block A at position 370 of raw page 29, block B at 224 of raw page 4.
  uint16_t checkA = Persistents_BlockCrc(Persistents_BlockA, PERSISTENTS_BLOCK_A_CHECK_OFFSET);
  EXPECT_EQ(p[370] | (p[371] << 8), checkA);
  Bytes pb = ReadArea(1, kHalf + 4 * kPage, kPage);
  EXPECT_EQ(pb[224] | (pb[225] << 8), Persistents_BlockCrc(Persistents_BlockB, PERSISTENTS_BLOCK_B_CHECK_OFFSET));
  // The backup raw copy equals the primary; the raw copy ends where its pages end.
  EXPECT_EQ(ReadArea(1, kBackup, kRawPagesA * kPage), ReadArea(1, 0, kRawPagesA * kPage));
  EXPECT_EQ(ReadArea(1, kRawPagesA * kPage, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ReadArea(1, kHalf + kBackup, kRawPagesB * kPage), ReadArea(1, kHalf, kRawPagesB * kPage));

  // Key-value copies: a buffer per page, then five pages of end markers, the same in the backup.
  for (uint32_t base : {0u, kHalf}) {
    SCOPED_TRACE(base);
    uint32_t kv = base + kKeyValue;
    EXPECT_EQ(ReadArea(1, kv, 9), (Bytes{0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xC1, 0xBF}));
    uint32_t page = 0;
    while (ReadArea(1, kv + page * kPage, 8) != Bytes{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x34, 0xEB}) {
      ASSERT_TRUE(Persistents_IsPageValid(ReadArea(1, kv + page * kPage, kPage).data(), kPage));
      ASSERT_LT(++page, 200u);
    }
    for (uint32_t m = 0; m < 5; ++m) {
      Bytes marker = ReadArea(1, kv + (page + m) * kPage, kPage);
      ASSERT_TRUE(Persistents_IsPageValid(marker.data(), kPage));
      for (uint32_t i = 0; i < kPayload; i += 8)
        ASSERT_EQ(Bytes(marker.begin() + i, marker.begin() + i + 8),
                  (Bytes{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x34, 0xEB}));
    }
    EXPECT_EQ(ReadArea(1, kv + (page + 5) * kPage, 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ReadArea(1, kv + kBackup, (page + 5) * kPage), ReadArea(1, kv, (page + 5) * kPage));
  }
  // Statistics: 22 bytes in area 0, with their CRC, in two copies.
  Bytes s = ReadArea(0, 0, kPage);
  EXPECT_TRUE(Persistents_IsPageValid(s.data(), kPage));
  EXPECT_EQ(s[20] | (s[21] << 8), Crc16_Compute(s.data(), 20));
  EXPECT_EQ(ReadArea(0, 524288 / 2, kPage), s);
}

TEST_F(PersistentsStore, APageIsValidWhateverItsZeroWordHolds) {
  uint8_t page[kPage];
  std::memset(page, 0x33, sizeof page);
  Persistents_AppendTrailer(page, kPage);
  EXPECT_TRUE(Persistents_IsPageValid(page, kPage));
  page[kPayload + 8] = 7;
  uint32_t crc = Crc32_Compute(page + kPayload, 12);
  std::memcpy(page + kPayload + 12, &crc, 4);
  EXPECT_TRUE(Persistents_IsPageValid(page, kPage));
  page[10] ^= 1;
  EXPECT_FALSE(Persistents_IsPageValid(page, kPage));
  page[10] ^= 1;
  // The magic and the trailer's own CRC count; a missing page, or one no
  // longer than its trailer, is never valid.
  for (uint32_t at : {kPayload, kPayload + 3, kPayload + 12, kPayload + 15}) {
    page[at] ^= 0x10;
    EXPECT_FALSE(Persistents_IsPageValid(page, kPage)) << at;
    page[at] ^= 0x10;
  }
  EXPECT_TRUE(Persistents_IsPageValid(page, kPage));
  EXPECT_FALSE(Persistents_IsPageValid(nullptr, kPage));
  uint8_t bare[STORE_PAGE_TRAILER_SIZE];
  Persistents_AppendTrailer(bare, STORE_PAGE_TRAILER_SIZE);  // a trailer over no payload
  EXPECT_FALSE(Persistents_IsPageValid(bare, STORE_PAGE_TRAILER_SIZE));
}

// A page read answers 0 for a valid page and -1024 for anything else; only a
// failed device read counts as unread. A page must lie wholly in its area:
// the last page of an area reads, one byte further does not.
TEST_F(PersistentsStore, APageReadAnswersWhatItFound) {
  StartStored();
  uint8_t page[kPage];
  for (uint32_t area : {0u, 1u}) {
    SCOPED_TRACE(area);
    store.area = area;
    const uint32_t last = store.areaInfo[area].size - kPage;
    const uint32_t unread = store.pagesUnread;
    EXPECT_EQ(Persistents_ReadPage(&store, 0, page, kPage), 0);  // a stored copy's first page
    EXPECT_EQ(Persistents_ReadPage(&store, last, page, kPage), TVM_ERR_FATAL);  // erased
    EXPECT_EQ(store.pagesUnread, unread);
    EXPECT_EQ(Persistents_ReadPage(&store, last + 1, page, kPage), TVM_ERR_BUFFER);
    EXPECT_EQ(Persistents_ReadPage(&store, store.areaInfo[area].size, page, kPage), TVM_ERR_BUFFER);
    EXPECT_EQ(store.pagesUnread, unread);
    fake::StorageArea().failReads = 1;
    EXPECT_EQ(Persistents_ReadPage(&store, 0, page, kPage), TVM_ERR_FATAL);
    EXPECT_NE(store.pagesUnread, unread);
    EXPECT_EQ(Persistents_ReadPage(&store, 0, page, kPage), 0);
  }
  EXPECT_EQ(Persistents_ReadPage(nullptr, 0, page, kPage), TVM_ERR_MISSING);
  EXPECT_EQ(Persistents_ReadPage(&store, 0, nullptr, kPage), TVM_ERR_MISSING);
  EXPECT_EQ(Persistents_ReadPage(&store, 0, page, STORE_PAGE_TRAILER_SIZE), TVM_ERR_MISSING);
  EXPECT_EQ(Persistents_ReadPage(&store, 0, page, STORE_PAGE_TRAILER_SIZE + 1), TVM_ERR_FATAL);
}

TEST_F(PersistentsStore, BlockAIsWrittenFiveSecondsAfterItsLastChange) {
  StartStored();
  const uint16_t requests = Persistents_GetStatistics()->writeRequestsA;
  Persistents_RequestWrite(&store, 1, 0);
  Ticks(3);
  Persistents_RequestWrite(&store, 1, 0);  // a further change restarts the countdown
  Ticks(4);
  EXPECT_EQ(store.writesCompletedA, 0u);
  Ticks(1);
  EXPECT_EQ(store.writesCompletedA, 1u);
  EXPECT_EQ(store.writesCompletedB, 0u);
  Ticks(20);
  EXPECT_EQ(store.writesCompletedA, 1u);
  EXPECT_EQ(Persistents_GetStatistics()->writeRequestsA, requests + 2);
}

TEST_F(PersistentsStore, BlockBIsWrittenAfterAChangeAndEveryHour) {
  StartStored();
  Ticks(3600);
  EXPECT_EQ(store.writesCompletedB, 0u);
  uint32_t stats = store.writesCompletedStatistics;
  Ticks(1);  // 3,601 ticks after start
  EXPECT_EQ(store.writesCompletedB, 1u);
  EXPECT_EQ(store.writesCompletedStatistics, stats + 1);
  Ticks(3600);
  EXPECT_EQ(store.writesCompletedB, 1u);
  Ticks(1);
  EXPECT_EQ(store.writesCompletedB, 2u);
  Persistents_RequestWrite(&store, 0, 1);
  Ticks(4);
  EXPECT_EQ(store.writesCompletedB, 2u);
  Ticks(1);
  EXPECT_EQ(store.writesCompletedB, 3u);
  EXPECT_EQ(store.writesCompletedA, 0u);
}

TEST_F(PersistentsStore, AChangeDuringTheSaveOfBlockAWritesItAgain) {
  Start();
  CommitBoth(1);
  EXPECT_EQ(Start(), 0);
  Settle();
  Persistents_RequestWrite(&store, 1, 0);
  for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
  Persistents_StoreStep(&store);  // seals and starts the save
  Persistents_StoreStep(&store);  // first page
  Bytes before = ImageA();
  Values_SetRaw(valuesA[0].id, valuesA[0].record, Values_GetRaw(valuesA[0].id, valuesA[0].record, 0) + 1);
  Persistents_RequestSeal(&store, 1, 0);
  Persistents_RunUntilIdle(&store);
  EXPECT_EQ(store.writesCompletedA, 1u);
  EXPECT_EQ(store.timerA, 5);
  EXPECT_EQ(store.requests & STORE_REQ_START_TIMER_A, 0u);
  // What went to storage is the image sealed when the save began.
  Bytes after = ImageA();
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(ImageA(), before);
  (void)after;
}

// Block B is not checked for changes while it is saved: a change that asks
// only for a seal leaves its next write to the hourly timer.
TEST_F(PersistentsStore, AChangeDuringTheSaveOfBlockBWaitsForItsHourlyWrite) {
  Start();
  CommitBoth(1);
  EXPECT_EQ(Start(), 0);
  Settle();
  Persistents_RequestWrite(&store, 0, 1);
  for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
  Persistents_StoreStep(&store);  // seals and starts the save
  Persistents_StoreStep(&store);  // first page
  Persistents_BlockB[100] = static_cast<uint8_t>(Persistents_BlockB[100] + 1);
  Persistents_RequestSeal(&store, 0, 1);
  Persistents_RunUntilIdle(&store);
  EXPECT_EQ(store.writesCompletedB, 1u);
  EXPECT_EQ(store.timerB, 0);
  Ticks(1);
  EXPECT_EQ(store.timerB, 3600);
  EXPECT_EQ(store.writesCompletedB, 1u);
}

// One tick of the timers from each state: what it requests, where it leaves
// the timers, and the statistics that wait for the first write of defaults
// (they follow the first of the blocks' writes, and only that one).
TEST_F(PersistentsStore, EachTickRequestsWhatItsTimersReach) {
  struct Case {
    const char* name;
    uint32_t requests;
    int32_t timerA;
    int32_t timerB;
    uint8_t afterDefaults;
    uint32_t requested;  // besides the RAM checks
    int32_t timerAAfter;
    int32_t timerBAfter;
    uint8_t afterDefaultsAfter;
  };
  constexpr uint32_t kWriteStats = STORE_REQ_RESEAL_STATS | STORE_REQ_WRITE_STATS;
  constexpr uint32_t kHourly = STORE_REQ_WRITE_B | kWriteStats | STORE_REQ_ARM_VERIFY;
  const Case cases[] = {
      {"timers running", 0, 3, 100, 0, 0, 2, 99, 0},
      {"block A due", 0, 1, 100, 0, STORE_REQ_WRITE_A | STORE_REQ_SEAL_A, 0, 99, 0},
      {"block A due, the statistics waiting", 0, 1, 100, 1, STORE_REQ_WRITE_A | STORE_REQ_SEAL_A | kWriteStats, 0, 99,
       0},
      {"block B due", 0, 0, 1, 0, kHourly, 0, 0, 0},
      {"block B due, the statistics waiting", 0, 0, 1, 1, kHourly, 0, 0, 0},
      {"both due, the statistics waiting", 0, 1, 1, 1,
       STORE_REQ_WRITE_A | STORE_REQ_SEAL_A | kHourly, 0, 0, 0},
      {"nothing due, the statistics waiting", 0, 0, 100, 1, 0, 0, 99, 1},
      {"block B written: the hour begins", 0, 0, 0, 0, 0, 0, 3600, 0},
      {"a block B timer below 0", 0, 0, -3, 0, 0, 0, 3600, 0},
      {"a block A timer below 0 stays", 0, -2, 100, 0, 0, -2, 99, 0},
      {"block A started", STORE_REQ_START_TIMER_A, 0, 100, 0, 0, 4, 99, 0},
      {"block A started again", STORE_REQ_START_TIMER_A, 1, 100, 0, 0, 4, 99, 0},
      {"block B started", STORE_REQ_START_TIMER_B, 0, 3000, 0, 0, 0, 4, 0},
      {"both started", STORE_REQ_START_TIMER_A | STORE_REQ_START_TIMER_B, 2, 2, 1, 0, 4, 4, 1},
  };
  StartStored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.requests = c.requests;
    store.timerA = c.timerA;
    store.timerB = c.timerB;
    store.statisticsAfterDefaults = c.afterDefaults;
    EXPECT_EQ(Persistents_Tick1s(&store), 0);
    EXPECT_EQ(store.requests, c.requested | STORE_REQ_RAM_CHECK_A | STORE_REQ_RAM_CHECK_B);
    EXPECT_EQ(store.timerA, c.timerAAfter);
    EXPECT_EQ(store.timerB, c.timerBAfter);
    EXPECT_EQ(store.statisticsAfterDefaults, c.afterDefaultsAfter);
  }
  store.requests = 0;
  store.timerA = store.timerB = 0;
  store.statisticsAfterDefaults = 0;
}

// Whether the save notices a change of the live block depends on the bytes
// alone: none, one changed and put back before the next page, one changed
// (sealed or not), and a byte outside the checksum (the check word itself).
TEST_F(PersistentsStore, ASaveRewritesBlockAOnlyWhenItsChecksummedBytesChanged) {
  struct Case {
    const char* name;
    int change;       // added to the first value of block A, 0 for none
    bool putBack;     // the change undone before the save's next page
    bool seal;        // the change sealed
    bool checkWord;   // the check word changed instead
    bool writtenAgain;
  };
  const Case cases[] = {
      {"nothing", 0, false, false, false, false},     {"put back", 1, true, false, false, false},
      {"sealed", 1, false, true, false, true},        {"unsealed", 1, false, false, false, true},
      {"check word", 0, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    CommitBoth(1);
    ASSERT_EQ(Start(), 0);
    Settle();
    Persistents_RequestWrite(&store, 1, 0);
    for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
    Persistents_StoreStep(&store);  // seals and starts the save
    Persistents_StoreStep(&store);  // first page
    const ValueId id = valuesA[0].id;
    const ValueRecord* record = valuesA[0].record;
    const int32_t was = Values_GetRaw(id, record, 0);
    if (c.change != 0) Values_SetRaw(id, record, was + c.change);
    if (c.checkWord) Persistents_BlockA[PERSISTENTS_BLOCK_A_CHECK_OFFSET] ^= 0x5A;
    if (c.seal) Persistents_RequestSeal(&store, 1, 0);
    if (c.putBack) Values_SetRaw(id, record, was);
    Persistents_StoreStep(&store);  // the next page
    if (c.checkWord) Persistents_BlockA[PERSISTENTS_BLOCK_A_CHECK_OFFSET] ^= 0x5A;
    Persistents_RunUntilIdle(&store);
    EXPECT_EQ(store.writesCompletedA, 1u);
    EXPECT_EQ(store.timerA == 5, c.writtenAgain);
    // Back to what was committed, sealed, for the next case.
    Values_SetRaw(id, record, was);
    Persistents_RequestSeal(&store, 1, 0);
    Persistents_RunUntilIdle(&store);
  }
  // A save that begins over a check word that is not its bytes' (asked for
  // without a seal, as a failed verification asks) writes the block again.
  Start();
  Settle();
  Persistents_BlockA[PERSISTENTS_BLOCK_A_CHECK_OFFSET] ^= 0x5A;
  store.requests |= STORE_REQ_WRITE_A;
  Persistents_RunUntilIdle(&store);
  EXPECT_EQ(store.writesCompletedA, 1u);
  EXPECT_EQ(store.timerA, 5);
  Persistents_BlockA[PERSISTENTS_BLOCK_A_CHECK_OFFSET] ^= 0x5A;
  // The save that follows, of a block sealed as it stands, is the last.
  Ticks(5);
  EXPECT_EQ(store.writesCompletedA, 2u);
  EXPECT_EQ(store.timerA, 0);
}

// A raw page that fails to write starts its copy again from the first page:
// both raw copies then hold the new image whole.
TEST_F(PersistentsStore, AFailedRawPageWriteStartsItsCopyAgain) {
  StartStored();
  SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, 2);
  Persistents_RequestWrite(&store, 1, 0);
  for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
  Persistents_StoreStep(&store);  // seals and starts the save
  fake::StorageArea().failWrites = 1;
  Persistents_RunUntilIdle(&store);
  EXPECT_EQ(store.writesCompletedA, 1u);
  const Bytes a = ImageA();
  for (uint32_t copy : {0u, kBackup}) {
    for (uint32_t p = 0; p < kRawPagesA; ++p) {
      const Bytes page = ReadArea(1, copy + p * kPage, kPage);
      ASSERT_TRUE(Persistents_IsPageValid(page.data(), kPage)) << "copy " << copy << " page " << p;
      const uint32_t chunk = std::min(kPayload, PERSISTENTS_BLOCK_A_SIZE - p * kPayload);
      ASSERT_EQ(std::memcmp(page.data(), a.data() + p * kPayload, chunk), 0) << "copy " << copy << " page " << p;
    }
  }
}

TEST_F(PersistentsStore, ASaveAfterACleanStartWritesTheBackupFirst) {
  Start();
  CommitBoth(1);
  EXPECT_EQ(Start(), 0);
  Settle();
  fake::StorageArea().writeLog.clear();
  Persistents_RequestWrite(&store, 1, 0);
  Ticks(5);
  ASSERT_FALSE(fake::StorageArea().writeLog.empty());
  EXPECT_EQ(fake::StorageArea().writeLog.front(), std::make_pair(1, static_cast<int>(kBackup)));

  // With a primary page lost, the primary is rewritten first.
  BreakPage(3 * kPage);
  EXPECT_EQ(Start(), 0);
  fake::StorageArea().writeLog.clear();
  Persistents_RunUntilIdle(&store);  // the repair write
  ASSERT_FALSE(fake::StorageArea().writeLog.empty());
  EXPECT_EQ(fake::StorageArea().writeLog.front(), std::make_pair(1, 0));
  EXPECT_TRUE(Persistents_IsPageValid(ReadArea(1, 3 * kPage, kPage).data(), kPage));

  // So is the statistics' primary, whatever the blocks' copies read: a cut
  // during that write leaves the backup whole, and the next start counts on.
  Settle();
  fake::CorruptStorageByte(0, 10, 0x01);
  EXPECT_EQ(Start(), 0);
  const uint16_t starts = Persistents_GetStatistics()->starts;
  const auto broken = fake::StorageArea().areas;
  const PersistentStore started = store;
  const StorageStatistics startedStatistics = *Persistents_GetStatistics();
  fake::StorageArea().writeLog.clear();
  Settle();
  const auto& log = fake::StorageArea().writeLog;
  const auto first = std::find_if(log.begin(), log.end(), [](const auto& w) { return w.first == 0; });
  ASSERT_NE(first, log.end());
  EXPECT_EQ(*first, std::make_pair(0, 0));
  fake::StorageArea().areas = broken;
  store = started;
  *Persistents_MutableStatistics() = startedStatistics;
  fake::StorageArea().writesBeforePowerCut = static_cast<int>(first - log.begin());
  Settle();
  ASSERT_TRUE(fake::StorageArea().powerOff);
  fake::RestorePower();
  EXPECT_EQ(Start(), 0);
  EXPECT_TRUE(Persistents_StatisticsWereStored());
  EXPECT_EQ(Persistents_GetStatistics()->starts, starts);
}

// Each block goes by what the start read of its own primary copy: whole, a
// save writes the backup first; a page lost, the primary first.
TEST_F(PersistentsStore, EachBlockWritesFirstTheCopyItsOwnStartReadWhole) {
  struct Case {
    const char* name;
    uint32_t base;
    int a;
    int b;
  };
  const Case cases[] = {{"block A", 0, 1, 0}, {"block B", kHalf, 0, 1}};
  auto firstBlockWrite = []() {
    for (auto [area, offset] : fake::StorageArea().writeLog)
      if (area == 1) return offset;
    return -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::ResetStorageArea();
    Start();
    CommitBoth(1);
    EXPECT_EQ(Start(), 0);
    Settle();
    fake::StorageArea().writeLog.clear();
    Persistents_RequestWrite(&store, c.a, c.b);
    Ticks(5);
    EXPECT_EQ(firstBlockWrite(), static_cast<int>(c.base + kBackup));

    // Only this block's primary lost a page: the other block's reads whole.
    BreakPage(c.base + 3 * kPage);
    EXPECT_EQ(Start(), 0);
    fake::StorageArea().writeLog.clear();
    Persistents_RunUntilIdle(&store);  // the repair write
    EXPECT_EQ(firstBlockWrite(), static_cast<int>(c.base));
    EXPECT_TRUE(Persistents_IsPageValid(ReadArea(1, c.base + 3 * kPage, kPage).data(), kPage));
  }
}

// The cut write reaches storage by half (-1), not at all (0) or whole.
struct PersistentsStoreTear : PersistentsStore, ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Tears, PersistentsStoreTear, ::testing::Values(-1, 0, static_cast<int>(kPage)));

// Power is cut at every page write of a commit of block A and of block B,
// with each tear.
// After the restart every value holds the committed value before or after the
// commit, and the store repairs itself.
TEST_P(PersistentsStoreTear, PowerCutAtEveryPageWriteOfACommit) {
  Start();
  CommitBoth(1);
  EXPECT_EQ(Start(), 0);
  const Bytes oldA = ImageA();
  const Bytes oldB = ImageB();
  const auto committed = fake::StorageArea().areas;
  const PersistentStore started = store;

  for (int block = 0; block < 2; ++block) {
    // A dry run counts the writes of the commit.
    SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, block == 0 ? 2 : 0);
    SetGeneration(Persistents_BlockB, valuesB, Persistents_DefaultsB, block == 1 ? 2 : 0);
    if (block == 0) std::memcpy(Persistents_BlockB, oldB.data(), oldB.size());
    if (block == 1) std::memcpy(Persistents_BlockA, oldA.data(), oldA.size());
    const Bytes newA = ImageA();
    const Bytes newB = ImageB();
    fake::StorageArea().writeLog.clear();
    Persistents_RequestWrite(&store, block == 0, block == 1);
    Ticks(6);
    const int writes = static_cast<int>(fake::StorageArea().writeLog.size());
    ASSERT_GT(writes, block == 0 ? 60 : 10);

    {
      for (int cut = 0; cut < writes; ++cut) {
        const int torn = GetParam();
        SCOPED_TRACE(testing::Message() << "block " << block << " cut at write " << cut << " torn " << torn);
        fake::StorageArea().areas = committed;
        store = started;
        std::memcpy(Persistents_BlockA, newA.data(), newA.size());
        std::memcpy(Persistents_BlockB, newB.data(), newB.size());
        fake::StorageArea().writesBeforePowerCut = cut;
        fake::StorageArea().tornBytes = torn;
        Persistents_RequestWrite(&store, block == 0, block == 1);
        Ticks(6);
        ASSERT_TRUE(fake::StorageArea().powerOff);
        fake::RestorePower();

        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(Strangers(valuesA, Persistents_BlockA, oldA, newA), 0);
        ASSERT_EQ(Strangers(valuesB, Persistents_BlockB, oldB, newB), 0);
        const Bytes afterA = ImageA();
        const Bytes afterB = ImageB();
        // The repair leaves two whole copies: the next start is clean and equal.
        Settle();
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(ImageA(), afterA);
        ASSERT_EQ(ImageB(), afterB);
        uint8_t single[kPage];
        for (uint32_t copy : {0u, kBackup}) {
          uint32_t base = (block == 0 ? 0 : kHalf) + copy;
          for (uint32_t p = 0; p < (block == 0 ? kRawPagesA : kRawPagesB); ++p) {
            std::memcpy(single, ReadArea(1, base + p * kPage, kPage).data(), kPage);
            ASSERT_TRUE(Persistents_IsPageValid(single, kPage)) << "copy " << copy << " page " << p;
          }
        }
      }
    }
  }
}

// Power is cut at every write of the first start on erased storage (the
// statistics, then the defaults of both blocks), with each tear. The next start finishes what the
// first began: after it both blocks stand whole in both copies, and no later
// start finds a failed check.
TEST_P(PersistentsStoreTear, PowerCutAtEveryWriteOfTheFirstStart) {
  Start();
  const Bytes defaultsA = ImageA();
  const Bytes defaultsB = ImageB();
  fake::StorageArea().writeLog.clear();
  Ticks(6);
  const int writes = static_cast<int>(fake::StorageArea().writeLog.size());
  ASSERT_GT(writes, 80);

  const int torn = GetParam();
  for (int cut = 0; cut < writes; ++cut) {
    {
      SCOPED_TRACE(testing::Message() << "cut at write " << cut << " torn " << torn);
      fake::ResetStorageArea();
      Start();
      fake::StorageArea().writesBeforePowerCut = cut;
      fake::StorageArea().tornBytes = torn;
      Ticks(6);
      ASSERT_TRUE(fake::StorageArea().powerOff);
      fake::RestorePower();

      // The start after the cut: nothing was ever committed, so nothing is lost.
      Start();
      ASSERT_EQ(ImageA(), defaultsA);
      ASSERT_EQ(ImageB(), defaultsB);
      Settle();
      Ticks(6);
      const StorageStatistics before = *Persistents_GetStatistics();
      ASSERT_EQ(Start(), 0);
      ASSERT_EQ(ImageA(), defaultsA);
      ASSERT_EQ(ImageB(), defaultsB);
      ASSERT_EQ(Persistents_GetStatistics()->checkFailuresA, before.checkFailuresA);
      ASSERT_EQ(Persistents_GetStatistics()->checkFailuresB, before.checkFailuresB);
      ASSERT_EQ(Persistents_GetStatistics()->starts, static_cast<uint16_t>(before.starts + 1));
      ExpectWholeCopies();
    }
  }
}

// A first start as the application makes it: its set-up changes block B at
// once and block A a second later, so block B and the statistics are written
// before block A's first save. Power is cut at every write up to the end of
// block A's raw copies, with each tear. Whatever storage then holds of
// block B and the statistics, the next start has both blocks as a first
// start has them, and says of a block only that its first save was cut
// short: of block B while its primary raw copy is begun and not whole, of
// block A from then on while its own is not whole. The start after it is clean.
TEST_P(PersistentsStoreTear, PowerCutAtEveryWriteOfAFirstStartThatWritesBlockBFirst) {
  const std::string cutA = "Settings block A: the first save was cut short, the defaults are in use\n";
  const std::string cutB = "Settings block B: the first save was cut short, the defaults are in use\n";
  auto firstStart = [this] {
    Start();
    Ticks(1);
    Persistents_RequestWrite(&store, 1, 0);
    Ticks(7);
  };
  Start();
  const Bytes defaultsA = ImageA();
  const Bytes defaultsB = ImageB();
  fake::ResetStorageArea();
  firstStart();
  // Where the copies begin in the order of the writes.
  const auto& log = fake::StorageArea().writeLog;
  const auto firstWrite = [&log](int area, int offset) {
    return static_cast<int>(std::find(log.begin(), log.end(), std::make_pair(area, offset)) - log.begin());
  };
  const int rawB = firstWrite(1, static_cast<int>(kHalf));
  const int statistics = firstWrite(0, 0);
  const int rawA = firstWrite(1, 0);
  ASSERT_EQ(rawB, 0);
  ASSERT_LT(statistics, rawA);
  ASSERT_LT(rawA + 2 * static_cast<int>(kRawPagesA), static_cast<int>(log.size()));

  const int torn = GetParam();
  // The copy whose pages are written at [first, first + pages) is whole after a cut at write `cut`.
  auto whole = [torn](int cut, int first, uint32_t pages) {
    const int last = first + static_cast<int>(pages) - 1;
    return cut > last || (cut == last && torn == static_cast<int>(kPage));
  };
  for (int cut = 0; cut < rawA + 2 * static_cast<int>(kRawPagesA); ++cut) {
    SCOPED_TRACE(testing::Message() << "cut at write " << cut << " torn " << torn);
    fake::ResetStorageArea();
    fake::StorageArea().writesBeforePowerCut = cut;
    fake::StorageArea().tornBytes = torn;
    firstStart();
    ASSERT_TRUE(fake::StorageArea().powerOff);
    fake::RestorePower();

    fake::Host().printed.clear();
    Start();
    const bool begunB = cut > 0 || torn != 0;
    const bool wholeB = whole(cut, rawB, kRawPagesB);
    const bool wholeA = whole(cut, rawA, kRawPagesA);
    const std::string said = begunB && !wholeB ? cutB : wholeB && !wholeA ? cutA : "";
    ASSERT_EQ(fake::Host().printed, said);
    ASSERT_EQ(ImageA(), defaultsA);
    ASSERT_EQ(ImageB(), defaultsB);
    Settle();
    Ticks(6);
    fake::Host().printed.clear();
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(fake::Host().printed, "");
    ASSERT_EQ(ImageA(), defaultsA);
    ASSERT_EQ(ImageB(), defaultsB);
  }
}

// Power is cut at every write of the repair a start asks for after it found
// a stored page broken, with each tear: the committed settings
// survive, and the start after the next complete one is clean.
TEST_P(PersistentsStoreTear, PowerCutAtEveryWriteOfTheStartUpRepair) {
  Start();
  CommitBoth(1);
  const Bytes a = ImageA();
  const Bytes b = ImageB();
  ASSERT_EQ(Start(), 0);
  Settle();
  // A primary page of block A and a backup page of block B are broken.
  BreakPage(4 * kPage);
  BreakPage(kHalf + kBackup + 1 * kPage);
  const auto broken = fake::StorageArea().areas;
  ASSERT_EQ(Start(), 0);
  const PersistentStore started = store;
  const StorageStatistics startedStatistics = *Persistents_GetStatistics();
  const uint16_t starts = startedStatistics.starts;
  fake::StorageArea().writeLog.clear();
  Settle();
  const int writes = static_cast<int>(fake::StorageArea().writeLog.size());
  ASSERT_GT(writes, 10);
  // The repairs and the statistics record of that start.
  int statisticsWrites = 0;
  for (auto [area, offset] : fake::StorageArea().writeLog) statisticsWrites += area == 0 ? 1 : 0;
  ASSERT_GT(statisticsWrites, 0);

  const int torn = GetParam();
  for (int cut = 0; cut < writes; ++cut) {
    {
      SCOPED_TRACE(testing::Message() << "cut at write " << cut << " torn " << torn);
      fake::StorageArea().areas = broken;
      store = started;
      *Persistents_MutableStatistics() = startedStatistics;
      std::memcpy(Persistents_BlockA, a.data(), a.size());
      std::memcpy(Persistents_BlockB, b.data(), b.size());
      fake::StorageArea().writesBeforePowerCut = cut;
      fake::StorageArea().tornBytes = torn;
      Settle();
      ASSERT_TRUE(fake::StorageArea().powerOff);
      fake::RestorePower();

      ASSERT_EQ(Start(), 0);
      ASSERT_EQ(ImageA(), a);
      ASSERT_EQ(ImageB(), b);
      // The statistics hold the record of the start before the cut or the one
      // before that (a cut during the record's own write): never nothing.
      const uint16_t counted = Persistents_GetStatistics()->starts;
      ASSERT_TRUE(counted == starts || counted == starts + 1) << counted;
      Settle();
      Ticks(6);
      const uint16_t failuresA = Persistents_GetStatistics()->checkFailuresA;
      const uint16_t failuresB = Persistents_GetStatistics()->checkFailuresB;
      ASSERT_EQ(Start(), 0);
      ASSERT_EQ(ImageA(), a);
      ASSERT_EQ(ImageB(), b);
      ASSERT_EQ(Persistents_GetStatistics()->checkFailuresA, failuresA);
      ASSERT_EQ(Persistents_GetStatistics()->checkFailuresB, failuresB);
      Settle();
      ExpectWholeCopies();
    }
  }
}

// The bit pattern flipped in byte i of a sweep: every pattern from 0x01 to
// 0xFF in turn.
uint8_t FlipMask(uint32_t i) { return static_cast<uint8_t>(i % 255 + 1); }

// Each byte of the raw copies (primary and backup) and of the statistics is
// flipped once: the start takes the settings from the other copy and, for a
// broken primary, asks for the repair.
TEST_F(PersistentsStore, ABadByteAnywhereInAStoredCopyLosesNothing) {
  Start();
  CommitBoth(1);
  EXPECT_EQ(Start(), 0);
  Settle();
  const Bytes a = ImageA();
  const Bytes b = ImageB();
  const uint16_t starts = Persistents_GetStatistics()->starts;

  struct Range {
    int area;
    uint32_t start;
    uint32_t length;
    uint32_t repairFlag;
  };
  const Range ranges[] = {{1, 0, kRawPagesA * kPage, STORE_REQ_WRITE_A},
                          {1, kHalf, kRawPagesB * kPage, STORE_REQ_WRITE_B},
                          {1, kBackup, kRawPagesA * kPage, 0},
                          {1, kHalf + kBackup, kRawPagesB * kPage, 0},
                          {0, 0, kPage, 0},
                          {0, 524288 / 2, kPage, 0}};
  for (const Range& r : ranges) {
    for (uint32_t i = 0; i < r.length; ++i) {
      const uint8_t mask = FlipMask(i);
      SCOPED_TRACE(testing::Message() << "area " << r.area << " byte " << r.start + i << " mask " << int{mask});
      fake::CorruptStorageByte(r.area, static_cast<int>(r.start + i), mask);
      ASSERT_EQ(Start(), 0);
      ASSERT_EQ(ImageA(), a);
      ASSERT_EQ(ImageB(), b);
      if (r.repairFlag != 0) {
        ASSERT_NE(store.requests & r.repairFlag, 0u);
      }
      ASSERT_EQ(Persistents_GetStatistics()->starts, static_cast<uint16_t>(starts + 1));
      fake::CorruptStorageByte(r.area, static_cast<int>(r.start + i), mask);
    }
  }

  // With both raw copies broken, each byte of the key-value copy's first pages
  // is flipped: the values come from the key-value copies.
  BreakPage(0);
  BreakPage(kBackup);
  for (uint32_t i = 0; i < 2 * kPage; ++i) {
    const uint8_t mask = FlipMask(i);
    SCOPED_TRACE(testing::Message() << "key-value byte " << i << " mask " << int{mask});
    fake::CorruptStorageByte(1, static_cast<int>(kKeyValue + i), mask);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(Strangers(valuesA, Persistents_BlockA, a, a), 0);
    ASSERT_NE(store.requests & STORE_REQ_WRITE_A, 0u);
    fake::CorruptStorageByte(1, static_cast<int>(kKeyValue + i), mask);
  }

  // Every page of both key-value copies of both blocks, end markers included,
  // gets bytes of its payload and of its trailer flipped: the other copy's
  // page stands in for it.
  BreakPage(kHalf);
  BreakPage(kHalf + kBackup);
  uint32_t flips = 0;
  for (uint32_t base : {0u, kHalf}) {
    const uint32_t kv = base + kKeyValue;
    uint32_t pages = 0;
    while (Persistents_IsPageValid(ReadArea(1, kv + pages * kPage, kPage).data(), kPage)) ++pages;
    ASSERT_GT(pages, static_cast<uint32_t>(STORE_END_MARKER_PAGES));
    for (uint32_t copy : {0u, kBackup}) {
      for (uint32_t p = 0; p < pages; ++p) {
        for (uint32_t at : {p % kPayload, (p * 131 + 7) % kPayload, kPayload + p % 16}) {
          const int offset = static_cast<int>(kv + copy + p * kPage + at);
          const uint8_t mask = FlipMask(flips++);
          SCOPED_TRACE(testing::Message() << "key-value page " << p << " of " << kv + copy << " byte " << at
                                          << " mask " << int{mask});
          fake::CorruptStorageByte(1, offset, mask);
          ASSERT_EQ(Start(), 0);
          ASSERT_EQ(ImageA(), a);
          ASSERT_EQ(Strangers(valuesB, Persistents_BlockB, b, b), 0);
          fake::CorruptStorageByte(1, offset, mask);
        }
      }
    }
  }
  EXPECT_GE(flips, 255u);
}

// Settings that were stored but have no readable copy left are lost: the
// start says so through the host print and counts it in the statistics. A
// first start on erased storage has lost nothing and says nothing.
TEST_F(PersistentsStore, LostSettingsAreReportedAndCounted) {
  fake::Host().printed.clear();
  Start();
  Settle();
  Ticks(6);
  EXPECT_EQ(fake::Host().printed.find("Settings block"), std::string::npos) << fake::Host().printed;
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  const StorageStatistics before = *Persistents_GetStatistics();

  // Every copy of block B breaks: raw pages and the key-value pages.
  for (uint32_t p = 0; p < kRawPagesB; ++p) {
    BreakPage(kHalf + p * kPage);
    BreakPage(kHalf + kBackup + p * kPage);
  }
  for (uint32_t p = 0; p < 12; ++p) {
    BreakPage(kHalf + kKeyValue + p * kPage);
    BreakPage(kHalf + kBackup + kKeyValue + p * kPage);
  }
  fake::Host().printed.clear();
  EXPECT_EQ(Start(), STORE_CHECK_B_READ);
  EXPECT_EQ(fake::Host().printed, "Settings block B: no stored copy could be read, the defaults are in use\n");
  EXPECT_EQ(0, std::memcmp(Persistents_BlockB + 2, Persistents_DefaultsB + 2, PERSISTENTS_BLOCK_B_CHECK_OFFSET - 2));
  EXPECT_EQ(Persistents_GetStatistics()->failuresLeftB, before.failuresLeftB + 1);
  EXPECT_EQ(Persistents_GetStatistics()->failuresLeftA, before.failuresLeftA);
  // The count is stored with the statistics and read back at the next start.
  Settle();
  Start();
  EXPECT_EQ(Persistents_GetStatistics()->failuresLeftB, before.failuresLeftB + 2);
}

// What a start said of one block: nothing (-2), that no copy could be read
// (-1), or how many values it could not read.
int Reported(const std::string& printed, char block) {
  const std::string all = std::string("Settings block ") + block + ": no stored copy could be read, the defaults are in use\n";
  if (printed.find(all) != std::string::npos) return -1;
  const std::string some = std::string("Settings block ") + block + ": ";
  for (size_t at = printed.find(some); at != std::string::npos; at = printed.find(some, at + 1)) {
    int n = 0;
    char word[16] = {};
    char tail[64] = {};
    // "1 stored value", "2 stored values".
    if (std::sscanf(printed.c_str() + at + some.size(), "%d stored %15s could not %63[^\n]", &n, word, tail) == 3 &&
        std::string(word) == (n == 1 ? "value" : "values") && std::string(tail) == "be read, their defaults are in use")
      return n;
  }
  return -2;
}

// Storage damaged in many ways under committed settings: each start says
// what it lost, block by block, and every value is either the stored one or
// counted in what the start reported; the statistics count each block that
// lost values.
TEST_F(PersistentsStore, EveryValueIsEitherStoredOrReportedLost) {
  enum Expect { kSilent, kSome, kAll, kAny };
  struct Case {
    const char* name;
    void (*damage)();
    Expect a;
    Expect b;
  };
  const Case cases[] = {
      {"zeroed areas",
       [] {
         for (int area : {0, 1}) std::fill(fake::StorageAreaBytes(area).begin(), fake::StorageAreaBytes(area).end(), 0);
       },
       kAll, kAll},
      {"area 1 cut to nothing, statistics kept",
       [] { std::fill(fake::StorageAreaBytes(1).begin(), fake::StorageAreaBytes(1).end(), 0xFF); }, kAll, kAll},
      {"area 1 cut after 12,288 bytes",
       [] { std::fill(fake::StorageAreaBytes(1).begin() + 12288, fake::StorageAreaBytes(1).end(), 0xFF); }, kSome,
       kAll},
      {"first page of every copy of block A",
       [] {
         for (uint32_t at : {0u, kBackup, kKeyValue, kBackup + kKeyValue})
           fake::CorruptStorageByte(1, static_cast<int>(at + 7), 0x40);
       },
       kSome, kSilent},
      {"the areas swapped",
       [] {
         auto& zero = fake::StorageAreaBytes(0);
         auto& one = fake::StorageAreaBytes(1);
         std::vector<uint8_t> first(zero);
         std::fill(zero.begin(), zero.end(), 0xFF);
         std::copy(one.begin(), one.begin() + static_cast<long>(zero.size()), zero.begin());
         std::fill(one.begin(), one.end(), 0xFF);
         std::copy(first.begin(), first.end(), one.begin());
       },
       kAll, kAll},
      {"5,000 random bytes over area 1",
       [] {
         uint32_t x = 12345;
         auto& one = fake::StorageAreaBytes(1);
         for (int i = 0; i < 5000; ++i) {
           x = x * 1103515245u + 12345u;
           one[(x >> 4) % one.size()] = static_cast<uint8_t>(x >> 24);
         }
       },
       kAny, kAny},
  };
  Start();
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  const Bytes a = ImageA();
  const Bytes b = ImageB();
  const auto committed = fake::StorageArea().areas;
  const StorageStatistics stored = *Persistents_GetStatistics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::StorageArea().areas = committed;
    c.damage();
    fake::Host().printed.clear();
    const int bits = Start();
    // Statistics the damage reached start again from zero.
    const StorageStatistics before = Persistents_StatisticsWereStored() ? stored : StorageStatistics{};
    const std::string printed = fake::Host().printed;
    const struct {
      char name;
      Expect expect;
      int bits;
      const std::vector<Value>& values;
      const uint8_t* block;
      const Bytes& image;
      uint16_t left;
      uint16_t leftBefore;
    } blocks[] = {{'A', c.a, bits & 0x0F, valuesA, Persistents_BlockA, a, Persistents_GetStatistics()->failuresLeftA,
                   before.failuresLeftA},
                  {'B', c.b, bits >> 4, valuesB, Persistents_BlockB, b, Persistents_GetStatistics()->failuresLeftB,
                   before.failuresLeftB}};
    for (const auto& k : blocks) {
      SCOPED_TRACE(k.name);
      const int reported = Reported(printed, k.name);
      const int strangers = Strangers(k.values, k.block, k.image, k.image);
      if (k.expect == kSilent) {
        EXPECT_EQ(reported, -2) << printed;
      } else if (k.expect == kSome) {
        EXPECT_GT(reported, 0) << printed;
      } else if (k.expect == kAll) {
        EXPECT_EQ(reported, -1) << printed;
      }
      if (reported == -2) {
        EXPECT_EQ(strangers, 0) << printed;
        EXPECT_EQ(k.bits, 0);
      } else {
        EXPECT_NE(k.bits, 0);
        if (reported > 0) {
          EXPECT_LE(strangers, reported) << printed;
        }
      }
      // Every block that lost values is counted once.
      EXPECT_EQ(k.left, static_cast<uint16_t>(k.leftBefore + (reported == -2 ? 0 : 1)));
    }
  }
}

// A raw page of block A zeroed in both raw copies and a key-value page in
// both key-value copies: the values that only those pages held are lost. The
// start reports the loss once and writes the block; its copies are whole
// again, and the next start is silent and holds what the first restored.
TEST_F(PersistentsStore, ALossInBothCopiesIsReportedOnceAndTheBlockWritten) {
  struct Case {
    uint32_t rawPage;
    uint32_t keyValuePage;
    int lost;
  };
  // Raw page 29 holds the check word.
  const Case cases[] = {{0, 0, 1}, {29, 110, 2}, {0, 9, 81}, {29, 0, 8}};
  Start();
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  const Bytes a = ImageA();
  const Bytes b = ImageB();
  const auto committed = fake::StorageArea().areas;
  const uint16_t left = Persistents_GetStatistics()->failuresLeftA;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "raw page " << c.rawPage << ", key-value page " << c.keyValuePage);
    fake::StorageArea().areas = committed;
    const uint32_t zeroed[] = {c.rawPage * kPage, kBackup + c.rawPage * kPage, kKeyValue + c.keyValuePage * kPage,
                               kBackup + kKeyValue + c.keyValuePage * kPage};
    for (uint32_t at : zeroed) std::fill_n(fake::StorageAreaBytes(1).begin() + at, kPage, 0);
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), STORE_CHECK_A_READ);
    EXPECT_EQ(fake::Host().printed, std::string("Settings block A: ") + std::to_string(c.lost) + " stored " +
                                        (c.lost == 1 ? "value" : "values") +
                                        " could not be read, their defaults are in use\n");
    // Every value is the stored one, or among those reported.
    const int strangers = Strangers(valuesA, Persistents_BlockA, a, a);
    EXPECT_GT(strangers, 0);
    EXPECT_LE(strangers, c.lost);
    EXPECT_EQ(ImageB(), b);
    const Bytes restored = ImageA();
    Settle();
    ExpectWholeCopies();
    for (uint32_t at : zeroed) EXPECT_TRUE(Persistents_IsPageValid(ReadArea(1, at, kPage).data(), kPage)) << at;
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(fake::Host().printed, "");
    EXPECT_EQ(ImageA(), restored);
    EXPECT_EQ(ImageB(), b);
    // The loss is counted once.
    EXPECT_EQ(Persistents_GetStatistics()->failuresLeftA, left + 1);
  }
}

// Both raw copies of block A zeroed, and a page missing from its backup
// key-value copy. The primary key-value copy holds every value once and its
// end markers, but before them a page of block B's copy and a broken page
// stand: pages that are not its own, so it is no whole save either. The
// start takes the values both copies hold alike and reports the rest lost.
TEST_F(PersistentsStore, AKeyValueCopyWithPagesNotItsOwnBeforeItsEndIsNoWholeSave) {
  Start();
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  auto& area = fake::StorageAreaBytes(1);
  uint32_t pages = 0;  // key-value pages of block A before the end markers
  while (pages < 200 && !(area[kKeyValue + pages * kPage] == 0x00 && area[kKeyValue + pages * kPage + 6] == 0x34 &&
                          area[kKeyValue + pages * kPage + 7] == 0xEB))
    ++pages;
  ASSERT_LT(pages, 200u);
  for (uint32_t copy : {0u, kBackup}) std::fill_n(area.begin() + copy, kRawPagesA * kPage, 0);
  BreakPage(kBackup + kKeyValue);
  std::copy_n(area.begin() + kHalf + kKeyValue, kPage, area.begin() + kKeyValue + pages * kPage);
  BreakPage(kKeyValue + (pages + 1) * kPage);
  fake::Host().printed.clear();
  EXPECT_EQ(Start(), STORE_CHECK_A_READ);
  const int lost = Reported(fake::Host().printed, 'A');
  EXPECT_GT(lost, 0) << fake::Host().printed;
}

// The result bits of a read and of a verification of block A: a primary page
// that does not read sets 0x01, a page of the backup copy (a read's: one bad in
// both copies) 0x10. Each job clears both bits when it begins.
TEST_F(PersistentsStore, ReadsAndVerificationsLeaveTheirResultBits) {
  struct Case {
    const char* name;
    uint32_t request;
    std::vector<uint32_t> broken;
    int result;
    uint16_t bits;
  };
  const Case cases[] = {
      {"read, whole", STORE_REQ_READ_A, {}, 0, 0},
      {"read, a primary page broken", STORE_REQ_READ_A, {3 * kPage}, 0, STORE_BIT_PRIMARY_RAW},
      {"read, a page broken in both copies", STORE_REQ_READ_A, {3 * kPage, kBackup + 3 * kPage}, -1024,
       STORE_BIT_PRIMARY_RAW | STORE_BIT_BACKUP_RAW},
      {"verification, whole", STORE_REQ_VERIFY_A, {}, 0, 0},
      {"verification, a primary page broken", STORE_REQ_VERIFY_A, {3 * kPage}, -1024, STORE_BIT_PRIMARY_RAW},
      {"verification, a backup page broken", STORE_REQ_VERIFY_A, {kBackup + 3 * kPage}, -1024, STORE_BIT_BACKUP_RAW},
  };
  StartStored();
  const auto stored = fake::StorageArea().areas;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::StorageArea().areas = stored;
    for (uint32_t at : c.broken) BreakPage(at);
    store.resultBits = STORE_BIT_PRIMARY_RAW | STORE_BIT_BACKUP_RAW;
    store.requests = c.request;
    ASSERT_EQ(Persistents_StoreStep(&store), 1);
    int r = 1;
    for (int steps = 0; steps < 200 && r == 1; ++steps) r = Persistents_StoreStep(&store);
    EXPECT_EQ(r, c.result);
    EXPECT_EQ(store.resultBits, c.bits);
  }
  store.requests = 0;
}

// Block A's storage erased but for the first pages of its primary raw copy,
// broken, where settings were stored before. The first pages of a save and
// nothing after them: the save never finished, and storage holds nothing of
// the block to read again later, so the defaults are written. Two broken
// pages, or a broken page behind an erased one, are no save's beginning:
// storage stays as it is.
TEST_F(PersistentsStore, ABlockLostWithNothingButASavesBeginningGetsItsDefaultsWritten) {
  struct Case {
    const char* name;
    std::vector<uint32_t> pages;  // pages of the primary raw copy kept, broken
    bool written;
    bool statisticsErased = false;  // and block B's raw copies broken: B's storage was written all the same
  };
  const Case cases[] = {
      // The statistics tell that block A was read whole at an earlier start.
      {"nothing at all", {}, true},
      {"nothing at all, the statistics erased", {}, true, true},
      {"the first page", {0}, true},
      // A cut tears one page, the last the save reached.
      {"the first two pages", {0, 1}, false},
      {"the first page, and the third behind an erased one", {0, 2}, false},
  };
  Start();
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  const auto committed = fake::StorageArea().areas;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::StorageArea().areas = committed;
    auto& area = fake::StorageAreaBytes(1);
    std::fill_n(area.begin(), kHalf, 0xFF);
    for (uint32_t p : c.pages) {
      std::copy_n(committed.at(1).begin() + p * kPage, kPage, area.begin() + p * kPage);
      BreakPage(p * kPage);
    }
    if (c.statisticsErased) {
      auto& statistics = fake::StorageAreaBytes(0);
      std::fill(statistics.begin(), statistics.end(), 0xFF);
      BreakPage(kHalf);
      BreakPage(kHalf + kBackup);
    }
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), STORE_CHECK_A_READ);
    EXPECT_EQ(fake::Host().printed, "Settings block A: no stored copy could be read, the defaults are in use\n");
    fake::StorageArea().writeLog.clear();
    Settle();
    Ticks(10);
    int writesOfA = 0;
    for (auto [a, offset] : fake::StorageArea().writeLog) writesOfA += a == 1 && offset < static_cast<int>(kHalf);
    EXPECT_EQ(writesOfA > 0, c.written);
  }
}

// Both raw copies of block A zeroed, and both key-value copies erased from
// their fifth page on, or only over their fifth to eighth pages: a copy ends
// at its first erased page, so pages behind the gap, of the same save or of
// an older longer one, are not read. Both starts lose the same values.
TEST_F(PersistentsStore, AKeyValueCopyEndsAtItsFirstErasedPage) {
  Start();
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  const auto committed = fake::StorageArea().areas;
  int reported[2] = {0, 0};
  for (int gap = 0; gap < 2; ++gap) {
    SCOPED_TRACE(gap ? "pages 4 to 7 erased" : "pages from 4 on erased");
    fake::StorageArea().areas = committed;
    auto& area = fake::StorageAreaBytes(1);
    for (uint32_t copy : {0u, kBackup}) {
      std::fill_n(area.begin() + copy, kRawPagesA * kPage, 0);
      const uint32_t from = copy + kKeyValue + 4 * kPage;
      std::fill(area.begin() + from, area.begin() + (gap ? from + 4 * kPage : copy + kBackup), 0xFF);
    }
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), STORE_CHECK_A_READ);
    reported[gap] = Reported(fake::Host().printed, 'A');
  }
  EXPECT_GT(reported[0], 0);
  EXPECT_EQ(reported[1], reported[0]);
}

// Both raw copies of block A zeroed, its primary key-value copy erased from
// its fourth page on and the first page of its backup copy broken. A value
// that the backup copy alone holds is lost, and so is counted, whether it
// was stored at its default or not: both starts report the same loss.
TEST_F(PersistentsStore, AValueOneKeyValueCopyAloneHoldsIsLostThoughItIsAtItsDefault) {
  int reported[2] = {0, 0};
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE(g ? "stored values off their defaults" : "stored values at their defaults");
    fake::ResetStorageArea();
    Start();
    CommitBoth(g);
    ASSERT_EQ(Start(), 0);
    Settle();
    auto& area = fake::StorageAreaBytes(1);
    for (uint32_t copy : {0u, kBackup}) std::fill_n(area.begin() + copy, kRawPagesA * kPage, 0);
    std::fill(area.begin() + kKeyValue + 3 * kPage, area.begin() + kBackup, 0xFF);
    BreakPage(kBackup + kKeyValue);
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), STORE_CHECK_A_READ);
    reported[g] = Reported(fake::Host().printed, 'A');
  }
  EXPECT_GT(reported[1], 0);
  EXPECT_EQ(reported[0], reported[1]);
}

// A key-value page as a save writes it at offset of area 1: its header, the
// pairs (value, number) in one map, and its trailer.
void WriteKeyValuePage(uint32_t offset, const std::vector<std::pair<const Value*, int32_t>>& pairs) {
  uint8_t page[kPage];
  std::memset(page, 0xFF, sizeof page);
  StoreBufferHeader header;
  Persistents_MakeBufferHeader(&header, 1);
  std::memcpy(page, header.bytes, sizeof header.bytes);
  int at = STORE_BUFFER_HEADER_SIZE;
  page[at++] = CBOR_MAP_START;
  for (const auto& [value, number] : pairs) {
    ASSERT_EQ(Cbor_WriteInteger(page, kPayload, &at, static_cast<int32_t>(Values_GetStorageKey(value->id))), 1);
    ASSERT_EQ(Cbor_WriteInteger(page, kPayload, &at, number), 1);
  }
  page[at++] = CBOR_BREAK;
  Persistents_AppendTrailer(page, kPage);
  std::copy_n(page, kPage, fake::StorageAreaBytes(1).begin() + offset);
}

// The stored values of block A, as a start counts them, that raw pages
// [first, end) hold wholly.
int StoredValuesOfBlockA(uint32_t first = 0, uint32_t end = kRawPagesA) {
  PersistentStore s{};
  s.descriptor = Persistents_GetStoreDescriptor();
  Persistents_GetBlock(&s);
  struct Span {
    uint32_t from, to, inside;
  } span{first * kPayload, end * kPayload, 0};
  Persistents_ForEachStoredValue(
      &s,
      [](void* context, uint32_t offset, uint32_t size, uint8_t) {
        auto* w = static_cast<Span*>(context);
        w->inside += offset >= w->from && offset + size <= w->to ? 1 : 0;
      },
      &span);
  return static_cast<int>(span.inside);
}

// Both raw copies of block A zeroed but for the pages a row keeps whole, and
// both key-value copies erased but for a first page written by hand. The
// start takes the values both key-value copies hold alike, however few, and
// the raw pages that still read; every other value is lost and counted. Only
// when nothing at all is taken does it say no copy could be read.
TEST_F(PersistentsStore, WhateverTheCopiesStillGiveIsTakenAndTheRestCounted) {
  std::vector<Value> numbers;
  for (const Value& v : valuesA)
    if (v.record->type == VALUE_TYPE_U8 && Values_GetStorageKey(v.id) != 0 && v.offset > 2 &&
        v.offset < 2 * kPayload && numbers.size() < 2)
      numbers.push_back(v);
  ASSERT_EQ(numbers.size(), 2u);
  const Value* x = &numbers[0];
  const Value* y = &numbers[1];
  // The last number before the check word.
  const Value* z = nullptr;
  for (const Value& v : valuesA)
    if ((v.record->type == VALUE_TYPE_U8 || v.record->type == VALUE_TYPE_U16 || v.record->type == VALUE_TYPE_I16) &&
        Values_GetStorageKey(v.id) != 0 && v.offset + 2 < PERSISTENTS_BLOCK_A_CHECK_OFFSET &&
        (z == nullptr || v.offset > z->offset))
      z = &v;
  ASSERT_NE(z, nullptr);
  ASSERT_GT(z->offset / kPayload, 2u);
  const uint32_t pageOfX = x->offset / kPayload;
  const int stored = StoredValuesOfBlockA();
  ASSERT_GT(stored, 100);
  using Pairs = std::vector<std::pair<const Value*, int32_t>>;
  struct Row {
    const char* name;
    Pairs primary;
    Pairs backup;
    uint32_t rawFirst, rawEnd;        // raw pages [first, end) left whole
    std::vector<const Value*> taken;  // the values the pairs give, at 7
    std::vector<uint32_t> rawCopies = {0};  // the raw copies whose pages are left whole
    bool rawTaken = true;                   // false: a copy shows two saves, no raw page is taken
    bool backupPageChanged = false;         // the backup's last kept raw page of another save
    bool primaryOtherVersion = false;       // the primary's first raw page with another version word
    bool primaryTorn = false;  // the primary's first raw page broken, its second of another save
  };
  const Row rows[] = {
      {"nothing", {}, {}, 0, 0, {}},
      {"one pair in each, alike", {{x, 7}}, {{x, 7}}, 0, 0, {x}},
      {"two pairs in each, alike", {{x, 7}, {y, 7}}, {{x, 7}, {y, 7}}, 0, 0, {x, y}},
      {"two pairs and one of them", {{x, 7}, {y, 7}}, {{x, 7}}, 0, 0, {x}},
      {"two pairs, one of them different", {{x, 7}, {y, 7}}, {{x, 7}, {y, 9}}, 0, 0, {x}},
      {"one pair in each, different", {{x, 7}}, {{x, 9}}, 0, 0, {}},
      {"one pair in each, of different values", {{x, 7}}, {{y, 7}}, 0, 0, {}},
      {"one pair in one copy", {{x, 7}}, {}, 0, 0, {}},
      {"one raw page", {}, {}, 5, 6, {}},
      {"two raw pages", {}, {}, 5, 7, {}},
      {"the last raw page", {}, {}, kRawPagesA - 1, kRawPagesA, {}},
      {"two raw pages and one pair alike", {{x, 7}}, {{x, 7}}, 5, 7, {x}},
      {"one raw page of the backup copy", {}, {}, 5, 6, {}, {kBackup}},
      {"two raw pages of both copies", {}, {}, 5, 7, {}, {0, kBackup}},
      // A value named twice: pages of two saves in one copy.
      {"a pair named twice in the primary copy", {{x, 7}, {x, 7}}, {{x, 7}}, 5, 7, {x}, {0}, false},
      {"a pair named twice in the backup copy", {{x, 7}}, {{x, 7}, {x, 7}}, 5, 7, {x}, {0}, false},
      {"two pairs, one of them different, and two raw pages", {{x, 7}, {y, 7}}, {{x, 7}, {y, 9}}, 5, 7, {x}, {0},
       false},
      // A raw page that differs from a value the key-value copies hold alike,
      // or from the same page of the other raw copy, is of another save.
      {"the first raw pages against a pair", {{x, 7}}, {{x, 7}}, pageOfX, pageOfX + 2, {x}, {0}, false},
      {"the last raw pages against a pair", {{z, 7}}, {{z, 7}}, z->offset / kPayload, kRawPagesA, {z}, {0}, false},
      {"the last raw page of another save in the backup", {}, {}, kRawPagesA - 2, kRawPagesA, {}, {0, kBackup}, false,
       true},
      {"the first raw page of another save in the backup", {}, {}, 0, 1, {}, {0, kBackup}, false, true},
      // Raw pages are taken only from a copy whose first page carries this
      // store's version, once a first page reads.
      {"the first raw pages, the primary's of another version", {}, {}, 0, 2, {}, {0}, false, false, true},
      {"the first raw pages of both, the primary's of another version", {}, {}, 0, 2, {}, {0, kBackup}, true, false,
       true},
      // A first page that does not read tells nothing, though its version
      // word stands: the copy's other pages are not taken.
      {"the first raw pages of both, the primary's first broken", {}, {}, 0, 2, {}, {0, kBackup}, true, false, false,
       true},
  };
  Start();
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  const Bytes committed = ImageA();
  const auto area = fake::StorageArea().areas;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fake::StorageArea().areas = area;
    auto& bytes = fake::StorageAreaBytes(1);
    for (uint32_t copy : {0u, kBackup}) {
      std::fill_n(bytes.begin() + copy, kRawPagesA * kPage, 0);
      std::fill(bytes.begin() + copy + kKeyValue, bytes.begin() + copy + kBackup, 0xFF);
    }
    for (uint32_t copy : row.rawCopies)
      std::copy(area.at(1).begin() + copy + row.rawFirst * kPage, area.at(1).begin() + copy + row.rawEnd * kPage,
                bytes.begin() + copy + row.rawFirst * kPage);
    if (row.primaryOtherVersion) {
      bytes[0] ^= 0x01;
      Persistents_AppendTrailer(bytes.data(), kPage);
    }
    if (row.primaryTorn) {
      bytes[kPayload / 2] ^= 0x01;
      bytes[kPage + kPayload / 2] ^= 0x01;
      Persistents_AppendTrailer(bytes.data() + kPage, kPage);
    }
    if (row.backupPageChanged) {
      uint8_t* page = bytes.data() + kBackup + (row.rawEnd - 1) * kPage;
      page[kPayload / 2] ^= 0x01;
      Persistents_AppendTrailer(page, kPage);
    }
    if (!row.primary.empty()) WriteKeyValuePage(kKeyValue, row.primary);
    if (!row.backup.empty()) WriteKeyValuePage(kBackup + kKeyValue, row.backup);
    const int given =
        static_cast<int>(row.taken.size()) + (row.rawTaken ? StoredValuesOfBlockA(row.rawFirst, row.rawEnd) : 0);
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), STORE_CHECK_A_READ);
    EXPECT_EQ(Reported(fake::Host().printed, 'A'), given == 0 ? -1 : stored - given) << fake::Host().printed;
    for (const Value* v : {x, y, z}) {
      const bool taken = std::find(row.taken.begin(), row.taken.end(), v) != row.taken.end();
      const bool inRaw = row.rawTaken && v->offset >= row.rawFirst * kPayload && v->offset + 2 <= row.rawEnd * kPayload;
      EXPECT_EQ(Values_GetRaw(v->id, v->record, 0),
                taken   ? 7
                : inRaw ? ValueIn(*v, committed.data(), Persistents_BlockA)
                        : ValueIn(*v, Persistents_DefaultsA, Persistents_BlockA))
          << v->id;
    }
  }
}

// A raw page of block A broken in both raw copies, and the first of the end
// markers broken in both key-value copies, or block A's raw copies zeroed
// whole: neither key-value copy is whole by itself, but both hold every value
// alike. The start puts the block together without a loss and says nothing;
// the block is written at once.
TEST_F(PersistentsStore, KeyValueCopiesThatHoldEveryValueAlikeLoseNothing) {
  Start();
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  const Bytes a = ImageA();
  const auto committed = fake::StorageArea().areas;
  auto& area = fake::StorageAreaBytes(1);
  uint32_t pages = 0;  // key-value pages of block A before the end markers
  while (pages < 200 && !(area[kKeyValue + pages * kPage] == 0x00 && area[kKeyValue + pages * kPage + 4] == 0x00 &&
                          area[kKeyValue + pages * kPage + 6] == 0x34 && area[kKeyValue + pages * kPage + 7] == 0xEB))
    ++pages;
  ASSERT_LT(pages, 200u);
  for (int zeroed = 0; zeroed < 2; ++zeroed) {
    SCOPED_TRACE(zeroed ? "raw copies zeroed" : "raw page 3 broken");
    fake::StorageArea().areas = committed;
    for (uint32_t copy : {0u, kBackup}) {
      if (zeroed)
        std::fill_n(fake::StorageAreaBytes(1).begin() + copy, kRawPagesA * kPage, 0);
      else
        BreakPage(copy + 3 * kPage);
      BreakPage(copy + kKeyValue + pages * kPage);
    }
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(fake::Host().printed, "");
    EXPECT_EQ(ImageA(), a);
    EXPECT_NE(store.requests & STORE_REQ_WRITE_A, 0u);
  }
}

// The page that holds block A's check word breaks in both raw copies while
// the controller runs: the verification cannot read the stored check word,
// and writes the block.
TEST_F(PersistentsStore, AVerificationThatCannotReadTheCheckWordWritesTheBlock) {
  Start();
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  const Bytes a = ImageA();
  const uint32_t completed = store.writesCompletedA;
  BreakPage((kRawPagesA - 1) * kPage);
  BreakPage(kBackup + (kRawPagesA - 1) * kPage);
  // Block B's hourly write arms the verification.
  Ticks(3601);
  Settle();
  EXPECT_EQ(store.writesCompletedA, completed + 1);
  ExpectWholeCopies();
  fake::Host().printed.clear();
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(fake::Host().printed, "");
  EXPECT_EQ(ImageA(), a);
}

TEST_F(PersistentsStore, AWrongVersionIsRefilledFromTheKeyValueCopy) {
  Start();
  const StorageStatistics before = *Persistents_GetStatistics();
  PersistentStoreDescriptor older = *descriptor;
  older.version = 0x1234;
  store.descriptor = &older;
  CommitBoth(1);
  const Bytes a = ImageA();
  const Bytes b = ImageB();
  descriptor = Persistents_GetStoreDescriptor();
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(Strangers(valuesA, Persistents_BlockA, a, a), 0);
  EXPECT_EQ(Persistents_BlockA[0] | (Persistents_BlockA[1] << 8), PERSISTENTS_VERSION);
  // Block B alike: its stored values, not its defaults.
  EXPECT_EQ(Strangers(valuesB, Persistents_BlockB, b, b), 0);
  EXPECT_EQ(Persistents_BlockB[0] | (Persistents_BlockB[1] << 8), PERSISTENTS_VERSION);
  EXPECT_EQ(Persistents_GetStatistics()->checkFailuresA, before.checkFailuresA + 1);
  EXPECT_EQ(Persistents_GetStatistics()->checkFailuresB, before.checkFailuresB + 1);
  EXPECT_EQ(Persistents_GetStatistics()->failuresLeftA, before.failuresLeftA);
  // The refilled block is written back at once: the next start is clean.
  Settle();
  const Bytes refilled = ImageA();
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(ImageA(), refilled);
  EXPECT_EQ(Persistents_GetStatistics()->checkFailuresA, before.checkFailuresA + 1);
}

// With both raw copies of a block unreadable, one whole key-value copy is the
// block, whichever copy it is and though the other is erased, or holds only a
// page that names a value twice (as the whole copy has it) and misses the
// rest: every value comes back, nothing is reported lost, and the block is
// written back.
TEST_F(PersistentsStore, OneWholeKeyValueCopyGivesTheBlockWhenTheOtherIsErased) {
  struct Case {
    const char* name;
    bool blockB;
    bool primaryErased;       // else the backup key-value copy
    bool namedTwice = false;  // the erased copy's first page names one value twice
  };
  const Case cases[] = {
      {"block A, backup erased", false, false},
      {"block A, primary erased", false, true},
      {"block B, backup erased", true, false},
      {"block B, primary erased", true, true},
      {"block A, primary one page naming a value twice", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::ResetStorageArea();
    Start();
    CommitBoth(1);
    const Bytes a = ImageA();
    const Bytes b = ImageB();
    const uint32_t base = c.blockB ? kHalf : 0;
    for (uint32_t p = 0; p < (c.blockB ? kRawPagesB : kRawPagesA); ++p) {
      BreakPage(base + p * kPage);
      BreakPage(base + kBackup + p * kPage);
    }
    auto& area = fake::StorageAreaBytes(1);
    const uint32_t erased = base + (c.primaryErased ? 0 : kBackup) + kKeyValue;
    std::fill(area.begin() + erased, area.begin() + erased + (kBackup - kKeyValue), 0xFF);
    if (c.namedTwice) {
      const auto x = std::find_if(valuesA.begin(), valuesA.end(), [](const Value& v) {
        return v.record->type == VALUE_TYPE_U8 && Values_GetStorageKey(v.id) != 0 && v.offset > 2;
      });
      ASSERT_NE(x, valuesA.end());
      const int32_t stored = ValueIn(*x, a.data(), Persistents_BlockA);
      WriteKeyValuePage(erased, {{&*x, stored}, {&*x, stored}});
    }
    const StorageStatistics before = *Persistents_GetStatistics();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Strangers(valuesA, Persistents_BlockA, a, a), 0);
    EXPECT_EQ(Strangers(valuesB, Persistents_BlockB, b, b), 0);
    EXPECT_EQ(Persistents_GetStatistics()->failuresLeftA, before.failuresLeftA);
    EXPECT_EQ(Persistents_GetStatistics()->failuresLeftB, before.failuresLeftB);
    EXPECT_NE(store.requests & (c.blockB ? STORE_REQ_WRITE_B : STORE_REQ_WRITE_A), 0u);
  }
}

// A block whose check word lies on its version word is never sealed: the
// check word written over the version leaves a block of another version,
// and each start finds it failing its check, however often it was sealed.
TEST_F(PersistentsStore, ABlockWhoseCheckWordLiesOnItsVersionWordFailsEveryCheck) {
  PersistentStoreDescriptor overlapping = *descriptor;
  overlapping.versionB = overlapping.checkB;
  descriptor = &overlapping;
  Start();
  Ticks(6);
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    const uint16_t failures = Persistents_GetStatistics()->checkFailuresB;
    Start();
    EXPECT_EQ(Persistents_GetStatistics()->checkFailuresB, failures + 1);
    Settle();
  }
  descriptor = Persistents_GetStoreDescriptor();
}

// A store whose block B lacks its start or a seal word reads block B as
// failed at every start and never checks it in RAM; block A is stored,
// restored and checked as ever.
TEST_F(PersistentsStore, AStoreWithoutAWholeBlockBKeepsBlockA) {
  struct Case {
    const char* name;
    bool start, version, check;  // which of block B's pointers are missing
  };
  const Case cases[] = {
      {"no block B", true, false, false},
      {"no version word", false, true, false},
      {"no check word", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::ResetStorageArea();
    PersistentStoreDescriptor partial = *Persistents_GetStoreDescriptor();
    if (c.start) partial.blockB = nullptr;
    if (c.version) partial.versionB = nullptr;
    if (c.check) partial.checkB = nullptr;
    descriptor = &partial;
    Start();
    Ticks(6);
    SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, 1);
    Persistents_RequestWrite(&store, 1, 0);
    Ticks(6);
    const Bytes a = ImageA();
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), STORE_CHECK_B_READ);
    EXPECT_EQ(fake::Host().printed, "Settings block B: no stored copy could be read, the defaults are in use\n");
    EXPECT_EQ(ImageA(), a);
    const StorageStatistics before = *Persistents_GetStatistics();
    Persistents_BlockB[300] ^= 0x04;
    Ticks(3);
    EXPECT_EQ(Persistents_GetStatistics()->ramCheckFailuresA, before.ramCheckFailuresA);
    EXPECT_EQ(Persistents_GetStatistics()->ramCheckFailuresB, before.ramCheckFailuresB);
    Persistents_BlockA[7001] ^= 0x10;
    Ticks(1);
    EXPECT_EQ(Persistents_GetStatistics()->ramCheckFailuresA, before.ramCheckFailuresA + 1);
    Persistents_BlockA[7001] ^= 0x10;
  }
  descriptor = Persistents_GetStoreDescriptor();
}

// A store that tolerates the version of one block takes a block of another
// version as read wrong only in its version: that block starts from its
// defaults, written back at once, and is never refilled from its key-value
// copy; the other block is refilled as ever.
TEST_F(PersistentsStore, AToleratedVersionGivesTheDefaultsOfThatBlockOnly) {
  struct Case {
    const char* name;
    uint32_t toleranceA;
    uint32_t toleranceB;
  };
  const Case cases[] = {{"block A tolerated", 1, 0}, {"block B tolerated", 0, 1}};
  Start();
  const Bytes defaultsA = ImageA();
  const Bytes defaultsB = ImageB();
  PersistentStoreDescriptor older = *descriptor;
  older.version = 0x1234;
  store.descriptor = &older;
  CommitBoth(1);
  const Bytes a = ImageA();
  const Bytes b = ImageB();
  const auto stored = fake::StorageArea().areas;
  const StorageStatistics before = *Persistents_GetStatistics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::StorageArea().areas = stored;
    PersistentStoreDescriptor tolerant = *Persistents_GetStoreDescriptor();
    tolerant.toleranceA = c.toleranceA;
    tolerant.toleranceB = c.toleranceB;
    descriptor = &tolerant;
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(Strangers(valuesA, Persistents_BlockA, c.toleranceA ? defaultsA : a, c.toleranceA ? defaultsA : a), 0);
    EXPECT_EQ(Strangers(valuesB, Persistents_BlockB, c.toleranceB ? defaultsB : b, c.toleranceB ? defaultsB : b), 0);
    EXPECT_EQ(Persistents_GetStatistics()->checkFailuresA, before.checkFailuresA + 1);
    EXPECT_EQ(Persistents_GetStatistics()->checkFailuresB, before.checkFailuresB + 1);
    EXPECT_EQ(Persistents_GetStatistics()->failuresLeftA, before.failuresLeftA);
    EXPECT_EQ(Persistents_GetStatistics()->failuresLeftB, before.failuresLeftB);
    // Both blocks are written back at once: the next start is clean and reads them so.
    Settle();
    const Bytes mendedA = ImageA();
    const Bytes mendedB = ImageB();
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(ImageA(), mendedA);
    EXPECT_EQ(ImageB(), mendedB);
  }
  descriptor = Persistents_GetStoreDescriptor();
}

// Block A's raw copies erased and its key-value copies broken from their
// third page on: storage holds part of the block, and the start reports the
// rest lost. A read of the first key-value page that the device fails once,
// at the start's look at what storage holds, leaves the stored copies for a
// later start though the reads after it went well; else the block as put
// together is written.
TEST_F(PersistentsStore, AReadFailedOnceAtTheLookAtStorageKeepsTheStoredCopies) {
  Start();
  CommitBoth(1);
  ASSERT_EQ(Start(), 0);
  Settle();
  for (uint32_t copy : {0u, kBackup}) {
    std::fill_n(fake::StorageAreaBytes(1).begin() + copy, kRawPagesA * kPage, 0xFF);
    for (uint32_t p = 2; p < 200; ++p) BreakPage(copy + kKeyValue + p * kPage);
  }
  const auto stored = fake::StorageArea().areas;
  for (int failed = 0; failed < 2; ++failed) {
    SCOPED_TRACE(failed ? "the first key-value page failed once" : "every read well");
    fake::StorageArea().areas = stored;
    if (failed) fake::StorageArea().unreadableTimes[static_cast<int>(kKeyValue)] = 1;
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), STORE_CHECK_A_READ);
    EXPECT_GT(Reported(fake::Host().printed, 'A'), 0) << fake::Host().printed;
    EXPECT_EQ(fake::StorageArea().unreadableTimes[static_cast<int>(kKeyValue)], 0);
    fake::StorageArea().writeLog.clear();
    Settle();
    Ticks(10);
    int writesOfA = 0;
    for (auto [area, offset] : fake::StorageArea().writeLog) writesOfA += area == 1 && offset < static_cast<int>(kHalf);
    EXPECT_EQ(writesOfA > 0, failed == 0);
  }
}

// Page 3 of both raw copies of block A broken (or unreadable to the device),
// and the key-value copies from their third page on. Where the device failed
// a read of the block's storage, even one that only the start's look at what
// storage holds made, the stored copies stay for a later start to read again.
TEST_F(PersistentsStore, AKeyValueCopyThatFailsNeverTurnsStoredSettingsIntoDefaults) {
  struct Case {
    const char* name;
    std::vector<uint32_t> broken;
    std::vector<int> unreadable;
    bool written;     // what the start restored is written at once
    bool wholeAfter;  // once the device reads every page again, all is back
  };
  const Case cases[] = {
      {"page 3 broken", {3 * kPage, kBackup + 3 * kPage}, {}, true, false},
      {"page 3 unreadable to the device", {}, {static_cast<int>(3 * kPage), static_cast<int>(kBackup + 3 * kPage)},
       false, true},
      // The primary copy's first page is torn, so that only the backup
      // copy's raw pages are put together, and its second page no read of
      // the put-together reaches.
      {"page 3 broken, the primary copy's first page broken and its second unreadable",
       {3 * kPage, kBackup + 3 * kPage, 0},
       {static_cast<int>(kPage)},
       false,
       false},
      // The look at what storage holds stops at the broken raw pages: only
      // the read of the key-value copies meets the page the device fails.
      {"page 3 broken, the primary key-value copy's second page unreadable",
       {3 * kPage, kBackup + 3 * kPage},
       {static_cast<int>(kKeyValue + kPage)},
       false,
       false},
  };
  Start();
  CommitBoth(1);
  const Bytes a = ImageA();
  for (uint32_t p = 2; p < 200; ++p) {
    BreakPage(kKeyValue + p * kPage);
    BreakPage(kBackup + kKeyValue + p * kPage);
  }
  const auto stored = fake::StorageArea().areas;
  const uint16_t left = Persistents_GetStatistics()->failuresLeftA;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::StorageArea().areas = stored;
    fake::StorageArea().unreadable = c.unreadable;
    for (uint32_t at : c.broken) BreakPage(at);
    fake::Host().printed.clear();
    EXPECT_EQ(Start(), STORE_CHECK_A_READ);
    // Every value but those of raw page 3 that the two readable key-value pages
    // do not hold is taken, and the start tells how many are not.
    const int strangers = Strangers(valuesA, Persistents_BlockA, a, a);
    int inPage = 0;
    for (const Value& v : valuesA) inPage += v.offset >= 3 * kPayload && v.offset < 4 * kPayload ? 1 : 0;
    EXPECT_GT(strangers, 0);
    int reported = -1;
    ASSERT_EQ(std::sscanf(fake::Host().printed.c_str(), "Settings block A: %d stored values could not be read", &reported),
              1)
        << fake::Host().printed;
    EXPECT_GE(reported, strangers);
    EXPECT_LE(reported, inPage);
    EXPECT_EQ(Persistents_GetStatistics()->failuresLeftA, left + 1);
    const Bytes restored = ImageA();
    fake::StorageArea().writeLog.clear();
    Settle();
    Ticks(10);
    int writesOfA = 0;
    for (auto [area, offset] : fake::StorageArea().writeLog) writesOfA += area == 1 && offset < static_cast<int>(kHalf);
    if (!c.written) {
      // Nothing is written: storage still holds what it held.
      EXPECT_EQ(writesOfA, 0);
      fake::StorageArea().unreadable.clear();
      if (c.wholeAfter) {
        EXPECT_EQ(Start(), 0);
        EXPECT_EQ(ImageA(), a);
      }
    } else {
      // What the start restored is written: the next start finds it whole.
      EXPECT_GT(writesOfA, 0);
      fake::Host().printed.clear();
      EXPECT_EQ(Start(), 0);
      EXPECT_EQ(fake::Host().printed, "");
      EXPECT_EQ(ImageA(), restored);
      EXPECT_EQ(Persistents_GetStatistics()->failuresLeftA, left + 1);
    }
  }
}

TEST_F(PersistentsStore, KeyValueReadForgivesTenBadPagesInARow) {
  Start();
  CommitBoth(1);
  const auto committed = fake::StorageArea().areas;
  // Block B's copy, in the second half of the area, reads too.
  store.requests |= STORE_REQ_READ_KV_B;
  EXPECT_EQ(Persistents_RunUntilIdle(&store), 0);
  for (uint32_t p = 0; p < 10; ++p) {
    BreakPage(kKeyValue + p * kPage);
    BreakPage(kBackup + kKeyValue + p * kPage);
  }
  store.requests |= STORE_REQ_READ_KV_A;
  EXPECT_EQ(Persistents_RunUntilIdle(&store), 0);
  BreakPage(kKeyValue + 10 * kPage);
  BreakPage(kBackup + kKeyValue + 10 * kPage);
  store.requests |= STORE_REQ_READ_KV_A;
  EXPECT_LT(Persistents_RunUntilIdle(&store), 0);
  // A good page ends the run: ten bad pages after it are forgiven again.
  fake::StorageArea().areas = committed;
  for (uint32_t p = 0; p < 21; ++p) {
    if (p == 10) continue;
    BreakPage(kKeyValue + p * kPage);
    BreakPage(kBackup + kKeyValue + p * kPage);
  }
  store.requests |= STORE_REQ_READ_KV_A;
  EXPECT_EQ(Persistents_RunUntilIdle(&store), 0);
}

// A key-value read that gives only its first page fills the rest of the block
// from what it reads over: the live block, or the defaults when asked so.
TEST_F(PersistentsStore, AKeyValueReadFillsWhatItMissesFromTheLiveBlockOrTheDefaults) {
  struct Case {
    const char* name;
    bool blockB;
    uint8_t fromDefaults;
  };
  const Case cases[] = {
      {"A over the live block", false, 0},
      {"A over the defaults", false, 1},
      {"B over the live block", true, 0},
      {"B over the defaults", true, 1},
  };
  Start();
  CommitBoth(1);
  const Bytes committedA = ImageA();
  const Bytes committedB = ImageB();
  for (uint32_t p = 1; p <= 11; ++p) {
    for (uint32_t base : {kKeyValue, kBackup + kKeyValue, kHalf + kKeyValue, kHalf + kBackup + kKeyValue})
      BreakPage(base + p * kPage);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t* block = c.blockB ? Persistents_BlockB : Persistents_BlockA;
    const std::vector<Value>& values = c.blockB ? valuesB : valuesA;
    const uint8_t* defaults = c.blockB ? Persistents_DefaultsB : Persistents_DefaultsA;
    SetGeneration(block, values, defaults, 2);
    const Bytes live = c.blockB ? ImageB() : ImageA();
    const Bytes& committed = c.blockB ? committedB : committedA;
    store.keyValueFromDefaults = c.fromDefaults;
    store.requests |= c.blockB ? STORE_REQ_READ_KV_B : STORE_REQ_READ_KV_A;
    EXPECT_LT(Persistents_RunUntilIdle(&store), 0);  // the eleventh bad page in a row
    store.keyValueFromDefaults = 0;
    int read = 0;
    int fromLive = 0;
    int fromDefaults = 0;
    for (const Value& v : values) {
      const int32_t now = Values_GetRaw(v.id, v.record, 0);
      const int32_t stored = ValueIn(v, committed.data(), block);
      if (now == stored) {
        ++read;
        continue;
      }
      if (now == ValueIn(v, live.data(), block)) ++fromLive;
      if (now == ValueIn(v, defaults, block)) ++fromDefaults;
    }
    EXPECT_GT(read, 0);
    EXPECT_EQ(fromLive > 0, c.fromDefaults == 0) << fromLive;
    EXPECT_EQ(fromDefaults > 0, c.fromDefaults != 0) << fromDefaults;
  }
}

TEST_F(PersistentsStore, RamCheckFailuresRefillTheBlockOnlyWithWhatWasRead) {
  Start();
  CommitBoth(1);
  const Bytes a = ImageA();
  // An unsealed change breaks the live block's check.
  const Value* word = nullptr;
  for (const Value& v : valuesA)
    if (v.record->type == VALUE_TYPE_I16) word = &v;
  ASSERT_NE(word, nullptr);
  Values_SetRaw(word->id, word->record, Values_GetRaw(word->id, word->record, 0) + 3);
  Ticks(20);
  EXPECT_EQ(store.ramFailureRunA, 20);
  Ticks(1);
  EXPECT_EQ(store.ramFailureRunA, -1);  // the 21st failure asks for the key-value copy
  Ticks(1);
  EXPECT_EQ(store.ramFailureRunA, 0);  // refilled, sealed and passing again
  EXPECT_EQ(Strangers(valuesA, Persistents_BlockA, a, a), 0);
  EXPECT_EQ(Persistents_GetStatistics()->ramCheckFailuresA, 21);

  // With an unreadable key-value copy the live values stay as they are.
  for (uint32_t p = 0; p < 12; ++p) {
    BreakPage(kKeyValue + p * kPage);
    BreakPage(kBackup + kKeyValue + p * kPage);
  }
  Values_SetRaw(word->id, word->record, Values_GetRaw(word->id, word->record, 0) + 3);
  const Bytes changed = ImageA();
  Ticks(25);
  EXPECT_EQ(store.ramFailureRunA, -1);
  EXPECT_EQ(ImageA(), changed);
}

// The refill after the 21st failure in a row mends whatever broke in RAM,
// in either block: a value comes back from the key-value copy, a seal word
// that no value covers is written afresh, and the block is sealed as it then
// stands, so the failures stop at 21.
TEST_F(PersistentsStore, TheRefillAfterRamFailuresSealsEitherBlockAgain) {
  struct Case {
    const char* name;
    bool blockB;
    uint32_t at;   // byte changed
    uint8_t mask;  // bits flipped there
  };
  const Case cases[] = {
      {"a value of block A", false, 7001, 0x10},
      {"block A's check word", false, PERSISTENTS_BLOCK_A_CHECK_OFFSET + 1, 0x80},
      {"block A's version word", false, 1, 0x01},
      {"a value of block B", true, 300, 0x04},
      {"block B's check word", true, PERSISTENTS_BLOCK_B_CHECK_OFFSET, 0x01},
  };
  StartStored();
  CommitBoth(1);
  const Bytes a = ImageA();
  const Bytes b = ImageB();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t* block = c.blockB ? Persistents_BlockB : Persistents_BlockA;
    const int16_t& run = c.blockB ? store.ramFailureRunB : store.ramFailureRunA;
    const StorageStatistics before = *Persistents_GetStatistics();
    block[c.at] = static_cast<uint8_t>(block[c.at] ^ c.mask);
    Ticks(21);
    EXPECT_EQ(run, -1);
    Ticks(3);
    EXPECT_EQ(run, 0);
    const StorageStatistics& after = *Persistents_GetStatistics();
    EXPECT_EQ(after.ramCheckFailuresA - before.ramCheckFailuresA, c.blockB ? 0 : 21);
    EXPECT_EQ(after.ramCheckFailuresB - before.ramCheckFailuresB, c.blockB ? 21 : 0);
    EXPECT_EQ(ImageA(), a);
    EXPECT_EQ(ImageB(), b);
  }
}

// The RAM check passes a block that is byte for byte its last sealed image
// without summing it again; every change that was not sealed still counts as
// a failure of its block: a bit of RAM gone bad anywhere, either seal word, a
// value written without a seal, and a block the open copied into its mirror
// before any check passed on it.
TEST_F(PersistentsStore, TheRamCheckCountsEveryChangeThatWasNotSealed) {
  struct Case {
    const char* name;
    bool blockB;
    uint32_t at;   // byte changed
    uint8_t mask;  // bits flipped there (0: none)
    bool seal;     // the change sealed before the check
    bool failure;
  };
  const Case cases[] = {
      {"unchanged", false, 0, 0, false, false},
      {"a bit of a value", false, 7001, 0x10, false, true},
      {"the version word", false, 1, 0x01, false, true},
      {"the check word", false, PERSISTENTS_BLOCK_A_CHECK_OFFSET + 1, 0x80, false, true},
      {"a bit sealed", false, 7001, 0x10, true, false},
      {"a byte of block B", true, 300, 0x04, false, true},
      {"block B sealed", true, 300, 0x04, true, false},
      {"block B unchanged", true, 0, 0, false, false},
  };
  StartStored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t* block = c.blockB ? Persistents_BlockB : Persistents_BlockA;
    const StorageStatistics before = *Persistents_GetStatistics();
    block[c.at] = static_cast<uint8_t>(block[c.at] ^ c.mask);
    if (c.seal) Persistents_RequestSeal(&store, !c.blockB, c.blockB);
    Ticks(1);
    const StorageStatistics& after = *Persistents_GetStatistics();
    EXPECT_EQ(after.ramCheckFailuresA - before.ramCheckFailuresA, c.failure && !c.blockB ? 1 : 0);
    EXPECT_EQ(after.ramCheckFailuresB - before.ramCheckFailuresB, c.failure && c.blockB ? 1 : 0);
    EXPECT_EQ(c.blockB ? store.ramFailureRunB : store.ramFailureRunA, c.failure ? 1 : 0);
    // A sealed change is the image now: the next check passes it too.
    if (c.seal) {
      Ticks(1);
      EXPECT_EQ(Persistents_GetStatistics()->ramCheckFailuresA, before.ramCheckFailuresA);
      EXPECT_EQ(Persistents_GetStatistics()->ramCheckFailuresB, before.ramCheckFailuresB);
    }
    // Back as it was, sealed, for the next case.
    block[c.at] = static_cast<uint8_t>(block[c.at] ^ c.mask);
    Persistents_RequestSeal(&store, 1, 1);
    Ticks(1);
    ASSERT_EQ(store.ramFailureRunA, 0);
    ASSERT_EQ(store.ramFailureRunB, 0);
  }
  // Opened but not checked: the mirror holds the block as the open found it,
  // which nothing sealed.
  std::memset(Persistents_BlockA, 0x5A, PERSISTENTS_BLOCK_A_SIZE);
  store = PersistentStore{};
  store.descriptor = descriptor;
  Persistents_OpenStore(&store);
  const uint16_t failures = Persistents_GetStatistics()->ramCheckFailuresA;
  Ticks(1);
  EXPECT_EQ(Persistents_GetStatistics()->ramCheckFailuresA, failures + 1);
}

// The firmware's own raw writes by id to stored values of either block keep
// the block sealed: the RAM check never fails on them, and the value written
// stays instead of coming back from storage.
// The firmware's own raw writes by id to stored values of either block keep
// the block sealed: the RAM check never fails on them, and the value written
// stays instead of coming back from storage.
TEST_F(PersistentsStore, RawWritesByIdKeepTheBlocksSealed) {
  Start();
  CommitBoth(1);
  // The application's store, which the writes ask for the seal.
  PersistentStore* main = Persistents_GetMainStore();
  Persistents_InitStore(main);
  Persistents_CheckAndRepair(main);
  Persistents_RunUntilIdle(main);
  const StorageStatistics before = *Persistents_GetStatistics();
  for (const std::vector<Value>* values : {&valuesA, &valuesB}) {
    const Value* word = nullptr;
    for (const Value& v : *values)
      if (v.record->type == VALUE_TYPE_I16 || v.record->type == VALUE_TYPE_U16) word = &v;
    ASSERT_NE(word, nullptr);
    const int32_t written = Values_GetRaw(word->id, word->record, 0) + 3;
    Values_SetRawById(word->id, written);
    for (int i = 0; i < 25; ++i) {
      Persistents_Tick1s(main);
      Persistents_RunUntilIdle(main);
    }
    EXPECT_EQ(Values_GetRaw(word->id, word->record, 0), written);
  }
  EXPECT_EQ(Persistents_GetStatistics()->ramCheckFailuresA, before.ramCheckFailuresA);
  EXPECT_EQ(Persistents_GetStatistics()->ramCheckFailuresB, before.ramCheckFailuresB);
  Persistents_InitStore(main);
}

TEST_F(PersistentsStore, VerificationFindsABadCopyAndRewritesIt) {
  Start();
  CommitBoth(1);
  EXPECT_EQ(Start(), 0);
  // The backup copy of block B breaks: the start reads the primary, and the
  // verification of both copies that follows a start finds it.
  BreakPage(kHalf + kBackup + 2 * kPage);
  EXPECT_EQ(Start(), 0);
  EXPECT_EQ(store.requests & STORE_REQ_WRITE_B, 0u);
  Settle();
  EXPECT_EQ(store.writesCompletedB, 1u);
  EXPECT_TRUE(Persistents_IsPageValid(ReadArea(1, kHalf + kBackup + 2 * kPage, kPage).data(), kPage));
  // Block A's backup breaks while running: block B's hourly write arms the
  // verification of every block written.
  BreakPage(kBackup + 7 * kPage);
  Ticks(3600);
  EXPECT_EQ(store.writesCompletedA, 0u);
  Ticks(1);
  Settle();
  EXPECT_EQ(store.writesCompletedB, 2u);
  EXPECT_EQ(store.writesCompletedA, 1u);
  EXPECT_TRUE(Persistents_IsPageValid(ReadArea(1, kBackup + 7 * kPage, kPage).data(), kPage));
  // A start that reads no copy of block A keeps its defaults: a later save of
  // block A still has both its copies verified hourly, and block B, read
  // whole, has its copies verified after its first hourly save (a page of its
  // backup that cannot be read has it written again at once).
  for (uint32_t p = 0; p < kRawPagesA; ++p) {
    BreakPage(p * kPage);
    BreakPage(kBackup + p * kPage);
  }
  for (uint32_t p = 0; p < 12; ++p) {
    BreakPage(kKeyValue + p * kPage);
    BreakPage(kBackup + kKeyValue + p * kPage);
  }
  EXPECT_EQ(Start(), STORE_CHECK_A_READ);
  Persistents_RequestWrite(&store, 1, 0);
  Ticks(6);
  BreakPage(kBackup + 7 * kPage);
  fake::StorageArea().unreadable = {static_cast<int>(kHalf + kBackup + 2 * kPage + 100)};
  Ticks(3600);
  Settle();
  fake::StorageArea().unreadable.clear();
  EXPECT_TRUE(Persistents_IsPageValid(ReadArea(1, kBackup + 7 * kPage, kPage).data(), kPage));
  EXPECT_EQ(store.writesCompletedB, 2u);
}

// A block that the start could read no copy of is verified hourly once a
// save has written it, either block: a page of its backup that cannot be read
// then has it written again within the hour (block B's hourly save is the
// first of its two writes).
TEST_F(PersistentsStore, ABlockSavedAfterAFailedStartHasItsCopiesVerified) {
  struct Case {
    const char* name;
    bool blockB;
    int startBits;
    uint32_t writesInTheHour;
  };
  const Case cases[] = {
      {"block A", false, STORE_CHECK_A_READ, 1},
      {"block B", true, STORE_CHECK_A_READ << 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::ResetStorageArea();
    Start();
    CommitBoth(1);
    const uint32_t base = c.blockB ? kHalf : 0;
    for (uint32_t p = 0; p < (c.blockB ? kRawPagesB : kRawPagesA); ++p) {
      BreakPage(base + p * kPage);
      BreakPage(base + kBackup + p * kPage);
    }
    for (uint32_t p = 0; p < 12; ++p) {
      BreakPage(base + kKeyValue + p * kPage);
      BreakPage(base + kBackup + kKeyValue + p * kPage);
    }
    ASSERT_EQ(Start(), c.startBits);
    Persistents_RequestWrite(&store, !c.blockB, c.blockB);
    Ticks(6);
    const uint32_t& written = c.blockB ? store.writesCompletedB : store.writesCompletedA;
    const uint32_t before = written;
    ASSERT_GE(before, 1u);
    fake::StorageArea().unreadable = {static_cast<int>(base + kBackup + 2 * kPage + 100)};
    Ticks(3600);
    Settle();
    fake::StorageArea().unreadable.clear();
    EXPECT_EQ(written, before + c.writesInTheHour);
  }
}

// Every counter of the statistics has its own two bytes in the stored
// record, little-endian in the record's order, and a start reads each back
// into its own field.
TEST_F(PersistentsStore, EveryStatisticsCounterIsStoredInItsOwnPlace) {
  StartStored();
  StorageStatistics* st = Persistents_MutableStatistics();
  *st = StorageStatistics{0, 0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E, 0x0F10, 0x1112, 0};
  store.requests |= STORE_REQ_WRITE_STATS;
  Settle();
  const uint16_t expected[10] = {0, 0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, 0x0D0E, 0x0F10, 0x1112};
  for (uint32_t base : {0u, 524288u / 2}) {
    const Bytes p = ReadArea(0, base, kPage);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(p[2 * i], expected[i] & 0xFF) << "copy at " << base << " field " << i;
      EXPECT_EQ(p[2 * i + 1], expected[i] >> 8) << "copy at " << base << " field " << i;
    }
    const uint16_t crc = Crc16_Compute(p.data(), 20);
    EXPECT_EQ(p[20], crc & 0xFF);
    EXPECT_EQ(p[21], crc >> 8);
  }
  *st = StorageStatistics{};
  Start();
  EXPECT_EQ(Persistents_StatisticsWereStored(), 1);
  st = Persistents_MutableStatistics();
  // Only this start's own counts move on from what was read.
  const StorageStatistics read = *st;
  EXPECT_EQ(read.starts, 0x0103);
  EXPECT_EQ(read.writeRequestsA, 0x0304);
  EXPECT_EQ(read.checkFailuresA, 0x0506);
  EXPECT_EQ(read.failuresLeftA, 0x0708);
  EXPECT_EQ(read.ramCheckFailuresA, 0x090A);
  EXPECT_EQ(read.writeRequestsB, 0x0B0C);
  EXPECT_EQ(read.checkFailuresB, 0x0D0E);
  EXPECT_EQ(read.failuresLeftB, 0x0F10);
  EXPECT_EQ(read.ramCheckFailuresB, 0x1112);
}

TEST_F(PersistentsStore, StatisticsStartAgainWhenTheirMarkerIsWrong) {
  struct Case {
    const char* name;
    uint8_t marker;
    uint16_t crcFlip;  // bits flipped in the record's CRC, over whole pages
    uint16_t starts;   // after the next start
  };
  const Case cases[] = {
      {"a whole record", 0, 0, 3},
      {"a non-zero marker", 1, 0, 1},
      {"a wrong CRC", 0, 0x0100, 1},
  };
  Start();
  Ticks(6);
  Start();
  Settle();
  EXPECT_EQ(Persistents_GetStatistics()->starts, 2);
  const auto stored = fake::StorageArea().areas;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake::StorageArea().areas = stored;
    // The record changed in both copies, each page whole.
    for (uint32_t base : {0u, 524288u / 2}) {
      Bytes p = ReadArea(0, base, kPage);
      p[0] = c.marker;
      const uint16_t crc = Crc16_Compute(p.data(), 20) ^ c.crcFlip;
      p[20] = static_cast<uint8_t>(crc);
      p[21] = static_cast<uint8_t>(crc >> 8);
      Persistents_AppendTrailer(p.data(), kPage);
      std::memcpy(fake::StorageAreaBytes(0).data() + base, p.data(), kPage);
    }
    Start();
    EXPECT_EQ(Persistents_GetStatistics()->starts, c.starts);
    EXPECT_EQ(Persistents_GetStatistics()->marker, 0);
    EXPECT_EQ(Persistents_StatisticsWereStored(), c.starts == 3 ? 1 : 0);
    // The record that start writes carries a zero marker: the next start counts on from it.
    Settle();
    Start();
    EXPECT_EQ(Persistents_GetStatistics()->starts, c.starts + 1);
    EXPECT_EQ(Persistents_StatisticsWereStored(), 1);
  }
}

TEST_F(PersistentsStore, StatusBytesTellWhatIsPendingAndRunning) {
  StartStored();
  uint8_t status[2] = {0xEE, 0xEE};
  EXPECT_EQ(Persistents_GetStatus(&store, status), 0);
  EXPECT_EQ(status[0], 0);
  EXPECT_EQ(status[1], 0);
  EXPECT_EQ(Persistents_GetStatus(&store, nullptr), -1023);
  Persistents_RequestWrite(&store, 1, 0);
  Persistents_GetStatus(&store, status);
  EXPECT_EQ(status[0], 0x07);
  EXPECT_EQ(status[1], 0x02);
  for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
  Persistents_StoreStep(&store);
  Persistents_StoreStep(&store);
  Persistents_GetStatus(&store, status);
  EXPECT_EQ(status[0], 0x01 | 0x02 | 0x04 | 0x08);
  EXPECT_EQ(status[1], 0x01);
}

// The status bytes for each state of the engine: the save running (its data
// and phase) and the saves pending (a request, or a write timer between 1 and
// 5 s).
TEST_F(PersistentsStore, StatusBytesOfEveryPhaseAndPendingSave) {
  struct Case {
    const char* name;
    uint32_t job;
    uint32_t subState;
    uint32_t data;
    uint32_t requests;
    int32_t timerA;
    int32_t timerB;
    uint8_t s0;
    uint8_t s1;
  };
  const Case cases[] = {
      {"idle", STORE_JOB_IDLE, 0, STORE_DATA_A, 0, 0, 0, 0x00, 0x00},
      {"B requested", STORE_JOB_IDLE, 0, STORE_DATA_A, STORE_REQ_START_TIMER_B, 0, 0, 0x07, 0x08},
      {"A requested", STORE_JOB_IDLE, 0, STORE_DATA_B, STORE_REQ_START_TIMER_A, 0, 0, 0x07, 0x02},
      {"A's timer at 1, B's at 6", STORE_JOB_IDLE, 0, STORE_DATA_A, 0, 1, 6, 0x07, 0x02},
      {"A to write", STORE_JOB_IDLE, 0, STORE_DATA_A, STORE_REQ_WRITE_A, 0, 0, 0x07, 0x02},
      {"B to write", STORE_JOB_IDLE, 0, STORE_DATA_A, STORE_REQ_WRITE_B, 0, 0, 0x07, 0x08},
      {"statistics to write", STORE_JOB_IDLE, 0, STORE_DATA_A, STORE_REQ_WRITE_STATS, 0, 0, 0x87, 0x00},
      {"A's timer at 5", STORE_JOB_IDLE, 0, STORE_DATA_A, 0, 5, 0, 0x07, 0x02},
      {"B's timer at 1", STORE_JOB_IDLE, 0, STORE_DATA_A, 0, 0, 1, 0x07, 0x08},
      {"timers beyond 5", STORE_JOB_IDLE, 0, STORE_DATA_A, 0, 6, 3600, 0x00, 0x00},
      {"not a save", STORE_JOB_VERIFY, 2, STORE_DATA_A, 0, 0, 0, 0x00, 0x00},
      {"A, raw copies, B pending", STORE_JOB_SAVE, 4, STORE_DATA_A, 0, 0, 3, 0x0F, 0x09},
      {"A, key-value copies", STORE_JOB_SAVE, 5, STORE_DATA_A, 0, 0, 0, 0x15, 0x01},
      // The block being written shows as written only.
      {"A, key-value copies, A pending again", STORE_JOB_SAVE, 8, STORE_DATA_A, 0, 4, 0, 0x15, 0x01},
      {"B, end markers", STORE_JOB_SAVE, 9, STORE_DATA_B, 0, 0, 0, 0x25, 0x04},
      {"B, end markers, B pending again", STORE_JOB_SAVE, 12, STORE_DATA_B, STORE_REQ_WRITE_B, 0, 0, 0x25, 0x04},
      {"B finishing", STORE_JOB_SAVE, 13, STORE_DATA_B, 0, 0, 0, 0x01, 0x04},
      {"statistics, A pending", STORE_JOB_SAVE, 0, STORE_DATA_STATISTICS, STORE_REQ_WRITE_A, 0, 0, 0x4F, 0x02},
      {"statistics, statistics pending", STORE_JOB_SAVE, 2, STORE_DATA_STATISTICS, STORE_REQ_WRITE_STATS, 0, 0, 0x4F,
       0x00},
      {"A, statistics pending", STORE_JOB_SAVE, 2, STORE_DATA_A, STORE_REQ_WRITE_STATS, 0, 0, 0x8F, 0x01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PersistentStore s{};
    s.descriptor = descriptor;
    s.job = c.job;
    s.subState = c.subState;
    s.blockIndex = c.data;
    s.requests = c.requests;
    s.timerA = c.timerA;
    s.timerB = c.timerB;
    uint8_t status[2] = {0xEE, 0xEE};
    EXPECT_EQ(Persistents_GetStatus(&s, status), 0);
    EXPECT_EQ(status[0], c.s0);
    EXPECT_EQ(status[1], c.s1);
  }
}

TEST_F(PersistentsStore, AnAbortedKeyValueWriteEndsTheSaveAfterTheRawCopies) {
  StartStored();
  Persistents_RequestWrite(&store, 1, 0);
  for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
  Persistents_StoreStep(&store);
  Persistents_StoreStep(&store);
  // Aborted in the backup raw copy (written first after a clean start): both
  // raw copies are still written whole, the rest of the backup's pages first.
  ASSERT_EQ(store.subState, 4u);
  EXPECT_EQ(Persistents_AbortKeyValueWrite(&store), 0);
  fake::StorageArea().writeLog.clear();
  Persistents_RunUntilIdle(&store);
  EXPECT_EQ(store.writesCompletedA, 1u);
  uint32_t rawPages = 0;
  for (auto [area, offset] : fake::StorageArea().writeLog)
    if (area == 1) {
      auto o = static_cast<uint32_t>(offset);
      EXPECT_TRUE(o < kKeyValue || (o >= kBackup && o < kBackup + kKeyValue)) << o;
      ++rawPages;
    }
  EXPECT_EQ(rawPages, 2 * kRawPagesA - 1);
  ASSERT_FALSE(fake::StorageArea().writeLog.empty());
  EXPECT_EQ(fake::StorageArea().writeLog.front(), (std::pair<int, int>{1, static_cast<int>(kBackup + kPage)}));
  EXPECT_EQ(store.abortsInCopy, 1u);
  EXPECT_EQ(store.aborts, 1u);

  // Past the raw copies the save ends at its next step, without another page.
  Persistents_RequestWrite(&store, 1, 0);
  for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
  while (store.job != STORE_JOB_SAVE || store.subState <= 4) ASSERT_EQ(Persistents_StoreStep(&store), 1);
  Persistents_AbortKeyValueWrite(&store);
  fake::StorageArea().writeLog.clear();
  EXPECT_EQ(Persistents_StoreStep(&store), 1);
  EXPECT_EQ(store.writesCompletedA, 2u);
  for (auto [area, offset] : fake::StorageArea().writeLog) EXPECT_NE(area, 1) << offset;
  EXPECT_EQ(store.abortsInCopy, 2u);
  EXPECT_EQ(store.aborts, 2u);
  // Outside a save only the second counter moves.
  Persistents_RunUntilIdle(&store);
  Persistents_AbortKeyValueWrite(&store);
  EXPECT_EQ(store.abortsInCopy, 2u);
  EXPECT_EQ(store.aborts, 3u);
}

// The key-value pages of block A as a save of the given image writes them:
// encoded afresh, page by page, each with its trailer.
std::vector<Bytes> FreshKeyValuePagesA(const Bytes& image, uint32_t pageSize = kPage) {
  static uint8_t source[PERSISTENTS_BLOCK_A_SIZE];
  std::memcpy(source, image.data(), sizeof source);
  PersistentStore t{};
  t.descriptor = Persistents_GetStoreDescriptor();
  t.dataStart = Persistents_BlockA;
  t.dataLength = PERSISTENTS_BLOCK_A_SIZE;
  t.codecTarget = source;
  t.pageSize = pageSize;
  std::vector<Bytes> pages;
  uint16_t next = 0;
  int r = 1;
  while (r == 1 && pages.size() < 800) {
    r = Persistents_StorageToBuffer(&t, &next, static_cast<int>(pageSize - STORE_PAGE_TRAILER_SIZE));
    if (r < 0) break;
    Persistents_AppendTrailer(t.page, static_cast<int>(pageSize));
    pages.emplace_back(t.page, t.page + pageSize);
  }
  return pages;
}

// A store of smaller pages saves the same bytes that a store of 512-byte
// pages saved before: its key-value pages are encoded for its own pages, not
// taken from the save before.
TEST_F(PersistentsStore, KeyValuePagesOfASmallerPageSizeAreEncodedForIt) {
  constexpr uint32_t kSmall = 256;
  StartStored();
  store.pageSize = kSmall;
  Persistents_RequestWrite(&store, 1, 0);
  Ticks(6);
  EXPECT_EQ(store.writesCompletedA, 1u);
  const std::vector<Bytes> fresh = FreshKeyValuePagesA(ImageA(), kSmall);
  ASSERT_GT(fresh.size(), 20u);
  for (uint32_t base : {kKeyValue, kBackup + kKeyValue})
    for (uint32_t p = 0; p < fresh.size(); ++p)
      ASSERT_EQ(ReadArea(1, base + p * kSmall, kSmall), fresh[p]) << "copy at " << base << " page " << p;
}

// A save writes the backup key-value copy from the pages its primary copy
// encoded, and a save of unchanged bytes the pages of the save before: every
// page either copy gets is still the page a fresh encoding of the saved image
// gives, through failed writes and retries in either copy, a primary copy
// given up, a save cut off in its key-value copy, and saves of changed and of
// unchanged values.
TEST_F(PersistentsStore, KeyValuePagesOfEverySaveAreTheImageEncodedAfresh) {
  struct Case {
    const char* name;
    int generation;    // the values of block A saved: defaults plus this
    bool backup;       // the failures hit the backup key-value copy, else the primary
    uint32_t page;     // at this page of that copy
    int failures;      // writes failing in a row there
    bool abort;        // the key-value write aborted there instead, the save then made again
    uint16_t bits;     // result bits of the save
    uint32_t primary;  // whole pages expected in the primary copy (all: ~0u)
    uint32_t backupPages;
  };
  constexpr uint32_t kAll = ~0u;
  const Case cases[] = {
      {"plain", 2, false, 0, 0, false, 0, kAll, kAll},
      {"unchanged", 2, false, 0, 0, false, 0, kAll, kAll},
      {"changed", 3, false, 0, 0, false, 0, kAll, kAll},
      {"primary retried", 4, false, 3, 1, false, 0, kAll, kAll},
      {"primary retried twice", 4, false, 7, 2, false, 0, kAll, kAll},
      {"primary given up", 5, false, 3, 3, false, STORE_BIT_PRIMARY_KV, 3, kAll},
      {"primary given up, unchanged", 5, false, 40, 3, false, STORE_BIT_PRIMARY_KV, 40, kAll},
      // The three failures that gave the primary up count no more: the backup retries.
      {"primary given up, backup retried", 5, false, 3, 4, false, STORE_BIT_PRIMARY_KV, 3, kAll},
      {"backup retried", 6, true, 5, 1, false, 0, kAll, kAll},
      {"backup given up", 7, true, 5, 3, false, STORE_BIT_BACKUP_KV, kAll, 5},
      {"aborted in the primary, saved again", 8, false, 20, 0, true, 0, kAll, kAll},
      {"unchanged after the abort", 8, false, 0, 0, false, 0, kAll, kAll},
  };
  StartStored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Erased key-value copies: each page found was written by this save.
    auto& area = fake::StorageAreaBytes(1);
    std::fill(area.begin() + kKeyValue, area.begin() + kBackup, 0xFF);
    std::fill(area.begin() + kBackup + kKeyValue, area.begin() + kHalf, 0xFF);
    SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, c.generation);
    store.failedWrites = 0;  // the failures of the cases before count on: each case starts afresh
    Persistents_RequestWrite(&store, 1, 0);
    for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
    Persistents_StoreStep(&store);  // seals and starts the save
    ASSERT_EQ(store.job, STORE_JOB_SAVE);
    const Bytes image = ImageA();
    const std::vector<Bytes> fresh = FreshKeyValuePagesA(image);
    ASSERT_GT(fresh.size(), 20u);
    if (c.failures > 0 || c.abort) {
      // Up to the page before the one that fails, then the failures.
      const uint32_t copy = c.backup ? kBackup + kKeyValue : kKeyValue;
      const std::pair<int, int> before{1, static_cast<int>(copy + (c.page - 1) * kPage)};
      fake::StorageArea().writeLog.clear();
      while (fake::StorageArea().writeLog.empty() || fake::StorageArea().writeLog.back() != before)
        ASSERT_EQ(Persistents_StoreStep(&store), 1);
      if (c.abort) {
        Persistents_AbortKeyValueWrite(&store);
        Persistents_RunUntilIdle(&store);
        // The pages written so far stay; the save made again writes them all.
        Persistents_RequestWrite(&store, 1, 0);
        for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
      }
      fake::StorageArea().failWrites = c.failures;
    }
    Persistents_RunUntilIdle(&store);
    EXPECT_EQ(fake::StorageArea().failWrites, 0);
    EXPECT_EQ(store.resultBits & (STORE_BIT_PRIMARY_KV | STORE_BIT_BACKUP_KV), c.bits);
    for (uint32_t base : {kKeyValue, kBackup + kKeyValue}) {
      const uint32_t whole = base == kKeyValue ? c.primary : c.backupPages;
      const uint32_t expected = std::min<uint32_t>(whole, static_cast<uint32_t>(fresh.size()));
      for (uint32_t p = 0; p < expected; ++p)
        ASSERT_EQ(ReadArea(1, base + p * kPage, kPage), fresh[p]) << "copy at " << base << " page " << p;
      // Behind the pages written: the end markers of a whole copy, else nothing.
      const Bytes behind = ReadArea(1, base + expected * kPage, 8);
      if (whole == kAll)
        EXPECT_EQ(behind, (Bytes{0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x34, 0xEB})) << base;
      else
        EXPECT_EQ(behind, Bytes(8, 0xFF)) << base;
    }
  }
}

// A key-value page that fails to write starts its copy again from the first
// page; an end-marker page that fails starts the five end markers again from
// the page that failed.
TEST_F(PersistentsStore, AFailedKeyValuePageWriteStartsItsCopyAgain) {
  struct Case {
    const char* name;
    bool markers;   // the failure hits the second end marker, else the third key-value page
    uint32_t again; // the page of the primary key-value copy written next
    uint32_t pages; // the pages written there from the failure on
  };
  StartStored();
  SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, 2);
  const auto lists = static_cast<uint32_t>(FreshKeyValuePagesA(ImageA()).size());
  const Case cases[] = {
      {"a key-value page", false, 0, lists + STORE_END_MARKER_PAGES},
      {"an end marker", true, lists + 1, STORE_END_MARKER_PAGES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Persistents_RequestWrite(&store, 1, 0);
    for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
    Persistents_StoreStep(&store);  // seals and starts the save
    const uint32_t completed = store.writesCompletedA;
    const std::pair<int, int> before{1, static_cast<int>(kKeyValue + (c.markers ? lists : 1) * kPage)};
    fake::StorageArea().writeLog.clear();
    while (fake::StorageArea().writeLog.empty() || fake::StorageArea().writeLog.back() != before)
      ASSERT_EQ(Persistents_StoreStep(&store), 1);
    fake::StorageArea().writeLog.clear();
    fake::StorageArea().failWrites = 1;
    Persistents_RunUntilIdle(&store);
    EXPECT_EQ(store.writesCompletedA, completed + 1);
    const auto& log = fake::StorageArea().writeLog;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), (std::pair<int, int>{1, static_cast<int>(kKeyValue + c.again * kPage)}));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::pair<int, int>& w) {
                              return w.first == 1 && w.second >= static_cast<int>(kKeyValue) &&
                                     w.second < static_cast<int>(kBackup);
                            }),
              static_cast<long>(c.pages));
  }
}

// A copy that reaches the space of the next one ends there with its overrun
// bit: a raw copy goes on with the next copy, a key-value copy fails the save
// (the backup's at the region's end). The key-value copies begin closer to
// the raw ones than storage of this size puts them.
// The key-value pages a save writes are its own bytes encoded, whatever a
// save of the block by a registry that may change wrote before: pages kept
// from an earlier save of the same bytes are written again only where that
// save encoded the very bytes.
TEST_F(PersistentsStore, KeyValuePagesFollowTheBytesSavedAfterASaveByAChangingRegistry) {
  struct Case {
    const char* name;
    bool fixed;
    int generation;
  };
  const Case cases[] = {
      {"a registry that may change", false, 9},
      {"the store's own, other values", true, 10},
      {"the store's own, the values of the first save", true, 9},
      {"the store's own, unchanged", true, 9},
  };
  StartStored();
  PersistentStoreDescriptor changing = *descriptor;
  changing.fixedRegistry = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.descriptor = c.fixed ? descriptor : &changing;
    SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, c.generation);
    Persistents_RequestWrite(&store, 1, 0);
    Ticks(6);
    const std::vector<Bytes> fresh = FreshKeyValuePagesA(ImageA());
    ASSERT_GT(fresh.size(), 20u);
    for (uint32_t base : {kKeyValue, kBackup + kKeyValue})
      for (uint32_t p = 0; p < fresh.size(); ++p)
        ASSERT_EQ(ReadArea(1, base + p * kPage, kPage), fresh[p]) << "copy at " << base << " page " << p;
  }
  store.descriptor = descriptor;
}

TEST_F(PersistentsStore, CopiesThatOutgrowTheirSpaceEndWithTheirOverrunBit) {
  struct Case {
    const char* name;
    uint32_t keyValueOffset;
    int failWrites;  // writes failing at the first key-value page
    bool completed;
    uint16_t bits;
    int generation;
  };
  StartStored();
  // Values whose key-value copy, end markers included, fills whole sectors:
  // a copy of them can end exactly where its space ends.
  int filling = 0;
  uint32_t fillingPages = 0;
  for (int g = 2; g < 400 && filling == 0; ++g) {
    SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, g);
    const uint32_t pages = static_cast<uint32_t>(FreshKeyValuePagesA(ImageA()).size()) + STORE_END_MARKER_PAGES;
    if (pages * kPage % 4096 == 0) {
      filling = g;
      fillingPages = pages;
    }
  }
  ASSERT_NE(filling, 0);
  const Case cases[] = {
      {"raw copies of eight pages", 4096, 0, true, STORE_BIT_PRIMARY_RAW_OVERRUN | STORE_BIT_BACKUP_RAW_OVERRUN, 2},
      {"raw copies whose last page ends where the key-value copy begins", kRawPagesA * kPage, 0, true, 0, 2},
      {"a primary key-value copy of sixteen pages", kBackup - 8192, 0, false, STORE_BIT_PRIMARY_KV_OVERRUN, 2},
      {"the primary given up, the backup at the region's end", kBackup - 8192, 3, false,
       STORE_BIT_PRIMARY_KV | STORE_BIT_REGION_END, 2},
      {"key-value copies whose last end-marker page ends where their space ends", kBackup - fillingPages * kPage, 0,
       true, 0, filling},
      {"key-value copies a sector too long for their space", kBackup - fillingPages * kPage + 4096, 0, false,
       STORE_BIT_PRIMARY_KV_OVERRUN, filling},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.keyValueOffset = c.keyValueOffset;
    store.failedWrites = 0;
    SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, c.generation);
    Persistents_RequestWrite(&store, 1, 0);
    for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
    const uint32_t completed = store.writesCompletedA;
    // The save's steps, up to the job after it.
    int r = Persistents_StoreStep(&store);
    ASSERT_EQ(store.job, STORE_JOB_SAVE);
    bool armed = false;
    for (int steps = 0; steps < 2000 && r == 1 && store.job == STORE_JOB_SAVE; ++steps) {
      if (store.subState == 5 && !armed) {  // the raw copies written
        fake::StorageArea().failWrites = c.failWrites;
        armed = true;
      }
      r = Persistents_StoreStep(&store);
    }
    EXPECT_EQ(store.writesCompletedA, completed + (c.completed ? 1 : 0));
    EXPECT_EQ(r, c.completed ? 1 : -1024);
    EXPECT_EQ(store.resultBits, c.bits);
    fake::StorageArea().failWrites = 0;
    // What follows, in steps that a save stuck in one state cannot hold up.
    for (int steps = 0; steps < 4000 && Persistents_StoreStep(&store) != 0; ++steps) {
    }
    ASSERT_EQ(store.job, STORE_JOB_IDLE);
  }
}

TEST_F(PersistentsStore, AreasTooSmallForTheCopiesFailWithoutTouchingAnythingOutside) {
  fake::ResetStorageArea({1000, 9000});
  EXPECT_NE(Start(), 0);
  Persistents_RequestWrite(&store, 1, 1);
  for (int i = 0; i < 10; ++i) {
    Persistents_Tick1s(&store);
    Persistents_RunUntilIdle(&store);
  }
  EXPECT_EQ(store.writesCompletedA, 0u);
  EXPECT_EQ(fake::StorageAreaBytes(1).size(), 9000u);
  // An area that reports no size at all.
  fake::ResetStorageArea({0, 0});
  EXPECT_NE(Start(), 0);
  Ticks(10);
}

TEST_F(PersistentsStore, JobsArePickedByTheFirstRequestInTheirOrder) {
  StartStored();
  struct Job {
    uint32_t flag;
    uint32_t job;
    uint32_t data;
  };
  constexpr uint32_t kAny = 99;
  const Job order[] = {{STORE_REQ_WRITE_A, STORE_JOB_SAVE, STORE_DATA_A},
                       {STORE_REQ_WRITE_B, STORE_JOB_SAVE, STORE_DATA_B},
                       {STORE_REQ_READ_A, STORE_JOB_READ, STORE_DATA_A},
                       {STORE_REQ_READ_KV_A, STORE_JOB_READ_KV, STORE_DATA_A},
                       {STORE_REQ_READ_B, STORE_JOB_READ, STORE_DATA_B},
                       {STORE_REQ_READ_KV_B, STORE_JOB_READ_KV, STORE_DATA_B},
                       {STORE_REQ_WRITE_STATS, STORE_JOB_SAVE, STORE_DATA_STATISTICS},
                       {STORE_REQ_READ_STATS, STORE_JOB_READ, STORE_DATA_STATISTICS},
                       {STORE_REQ_RAM_CHECK_A, STORE_JOB_RAM_CHECK, kAny},
                       {STORE_REQ_VERIFY_A, STORE_JOB_VERIFY, STORE_DATA_A},
                       {STORE_REQ_VERIFY_B, STORE_JOB_VERIFY, STORE_DATA_B}};
  const int n = static_cast<int>(std::size(order));
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      SCOPED_TRACE(testing::Message() << "requests " << i << " and " << j);
      store.job = STORE_JOB_IDLE;
      store.requests = order[i].flag | order[j].flag;
      ASSERT_EQ(Persistents_StoreStep(&store), 1);
      EXPECT_EQ(store.job, order[i].job);
      if (order[i].data != kAny) {
        EXPECT_EQ(store.blockIndex, order[i].data);
      }
      EXPECT_EQ(store.requests & order[i].flag, 0u);
      EXPECT_NE(store.requests & order[j].flag, 0u);
    }
  }
  store.job = STORE_JOB_IDLE;
  store.requests = 0;
}

// The main cycle may pass over its passes while the store says it has no
// step work: the timer and written marks alone are the tick's, every other
// request and a running job need the step.
TEST_F(PersistentsStore, StepWorkIsEveryRequestButTheTicksMarksAndEveryRunningJob) {
  PersistentStore empty{};
  EXPECT_TRUE(Persistents_HasStepWork(nullptr));
  EXPECT_TRUE(Persistents_HasStepWork(&empty));
  StartStored();
  ASSERT_EQ(store.job, static_cast<uint32_t>(STORE_JOB_IDLE));
  store.requests = 0;
  EXPECT_FALSE(Persistents_HasStepWork(&store));
  for (uint32_t bit = 0; bit < 20; ++bit) {
    const uint32_t flag = 1u << bit;
    const bool tickOnly = flag == STORE_REQ_START_TIMER_A || flag == STORE_REQ_START_TIMER_B ||
                          flag == STORE_REQ_WRITTEN_A || flag == STORE_REQ_WRITTEN_B;
    store.requests = flag | STORE_REQ_WRITTEN_A | STORE_REQ_WRITTEN_B;
    EXPECT_EQ(Persistents_HasStepWork(&store), !tickOnly) << "request bit " << bit;
  }
  store.requests = STORE_REQ_START_TIMER_A | STORE_REQ_START_TIMER_B | STORE_REQ_WRITTEN_A | STORE_REQ_WRITTEN_B;
  EXPECT_FALSE(Persistents_HasStepWork(&store));
  for (uint32_t job : {STORE_JOB_SAVE, STORE_JOB_READ, STORE_JOB_READ_KV, STORE_JOB_RAM_CHECK, STORE_JOB_VERIFY}) {
    store.job = job;
    EXPECT_TRUE(Persistents_HasStepWork(&store)) << "job " << job;
  }
  store.job = STORE_JOB_IDLE;
  store.requests = 0;
}

TEST_F(PersistentsStore, MissingArgumentsAreRefused) {
  PersistentStore empty{};
  EXPECT_EQ(Persistents_OpenStore(nullptr), -1023);
  EXPECT_EQ(Persistents_OpenStore(&empty), -1023);
  EXPECT_EQ(Persistents_CheckAndRepair(&empty), -1023);
  EXPECT_EQ(Persistents_StoreStep(&empty), -1023);
  EXPECT_EQ(Persistents_Tick1s(nullptr), -1023);
  EXPECT_EQ(Persistents_GetMainStore()->descriptor, Persistents_GetStoreDescriptor());
  EXPECT_EQ(Persistents_InitTransferStore(nullptr), -1023);
  EXPECT_EQ(Persistents_GetBlock(nullptr), -1023);
  EXPECT_EQ(Persistents_GetBlock(&empty), -1023);
  // Every other entry, with a store missing or without its descriptor.
  uint8_t status[2] = {0x55, 0x55};
  EXPECT_EQ(Persistents_InitStore(nullptr), -1023);
  EXPECT_EQ(Persistents_CheckAndRepair(nullptr), -1023);
  EXPECT_EQ(Persistents_StoreStep(nullptr), -1023);
  EXPECT_EQ(Persistents_RunUntilIdle(nullptr), -1023);
  EXPECT_EQ(Persistents_RunUntilIdle(&empty), -1023);
  EXPECT_EQ(Persistents_Tick1s(&empty), -1023);
  EXPECT_EQ(Persistents_RequestSeal(nullptr, 1, 1), -1023);
  EXPECT_EQ(Persistents_RequestWrite(nullptr, 1, 1), -1023);
  EXPECT_EQ(Persistents_AbortKeyValueWrite(nullptr), -1023);
  EXPECT_EQ(Persistents_GetStatus(nullptr, status), -1023);
  EXPECT_EQ(Persistents_GetStatus(&empty, nullptr), -1023);
  EXPECT_EQ(status[0], 0x55);
  EXPECT_EQ(status[1], 0x55);
  EXPECT_TRUE(Persistents_HasStepWork(&empty));
  EXPECT_EQ(empty.requests, 0u);
  EXPECT_EQ(empty.aborts, 0u);
}

// Each entry answers 0 when it did what it was asked: its callers take any
// other answer for a fault (a step answers 1 while work is left).
TEST_F(PersistentsStore, EveryEntryAnswersZeroWhenItDidItsWork) {
  StartStored();
  PersistentStore fresh{};
  fresh.descriptor = descriptor;
  EXPECT_EQ(Persistents_InitStore(&fresh), 0);
  store = PersistentStore{};
  store.descriptor = descriptor;
  EXPECT_EQ(Persistents_OpenStore(&store), 0);
  EXPECT_EQ(Persistents_CheckAndRepair(&store), 0);
  EXPECT_EQ(Persistents_RunUntilIdle(&store), 0);
  EXPECT_EQ(Persistents_StoreStep(&store), 0);
  EXPECT_EQ(Persistents_RequestSeal(&store, 1, 1), 0);
  EXPECT_EQ(Persistents_RequestWrite(&store, 1, 1), 0);
  EXPECT_EQ(Persistents_Tick1s(&store), 0);
  EXPECT_EQ(Persistents_StoreStep(&store), 1);
  EXPECT_EQ(Persistents_AbortKeyValueWrite(&store), 0);
  EXPECT_EQ(Persistents_RunUntilIdle(&store), 0);
}

TEST_F(PersistentsStore, ATransferContextMovesBlockAThroughBuffersOf512Bytes) {
  PersistentStore transfer{};
  std::memset(&transfer, 0x5A, sizeof transfer);
  EXPECT_EQ(Persistents_InitTransferStore(&transfer), 0);
  EXPECT_EQ(Persistents_GetBlock(&transfer), 0);
  EXPECT_EQ(transfer.descriptor, Persistents_GetStoreDescriptor());
  EXPECT_EQ(transfer.pageSize, 512u);
  EXPECT_EQ(transfer.requests, 0u);
  EXPECT_EQ(transfer.dataStart, Persistents_BlockA);
  EXPECT_EQ(transfer.dataLength, static_cast<uint32_t>(PERSISTENTS_BLOCK_A_SIZE));
  // Block A out in buffers of 512 bytes, and back in over other contents.
  SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, 3);
  const Bytes a = ImageA();
  std::vector<Bytes> pages;
  uint16_t next = 0;
  do {
    ASSERT_GE(Persistents_StorageToBuffer(&transfer, &next, 512), 0);
    pages.emplace_back(transfer.page, transfer.page + 512);
  } while (next != 0 && pages.size() < 200);
  SetGeneration(Persistents_BlockA, valuesA, Persistents_DefaultsA, 0);
  transfer.formatWord = -1;
  for (const Bytes& p : pages) {
    std::memcpy(transfer.page, p.data(), 512);
    EXPECT_EQ(Persistents_BufferToStorage(&transfer, 512), 1);
  }
  EXPECT_EQ(Strangers(valuesA, Persistents_BlockA, a, a), 0);
}

}  // namespace
