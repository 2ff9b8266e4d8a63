// The settings store's pages: the trailer each page carries, and the failed
// page writes that give a copy up.
#include "Persistents_Pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Persistents_StoreLayout.h"
#include "Tvm_App.h"
#include "Tvm_Util.h"
#include "fake/FakeStorageArea.h"

namespace {

uint32_t U32At(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A clean storage area that holds the factory settings, saved by a first
// start of the store.
void SaveTheFactorySettings(PersistentStore* store) {
  fake::ResetStorageArea();
  Persistents_FactoryReset(1, 1, 0);
  App_ClearFlags(0xFF);
  store_layout::StartStore(store, Persistents_GetStoreDescriptor());
  store_layout::TickStore(store, 6);
}

// What a test leaves behind: the factory settings and a clean storage area.
void LeaveTheFactorySettings() {
  Persistents_FactoryReset(1, 1, 0);
  App_ClearFlags(0xFF);
  fake::ResetStorageArea();
}

// The trailer of a page, byte by byte: the magic, the payload's CRC, a word
// of zeros and the CRC of those twelve bytes, each least significant byte
// first; the payload stays as it was.
TEST(PersistentsPages, TheTrailerOfAPageToTheByte) {
  for (int pageSize : {512, 64, STORE_PAGE_TRAILER_SIZE + 1}) {
    SCOPED_TRACE(pageSize);
    std::vector<uint8_t> page(static_cast<size_t>(pageSize), 0xEE);
    const int payload = pageSize - STORE_PAGE_TRAILER_SIZE;
    for (int i = 0; i < payload; ++i) page[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 1);
    const std::vector<uint8_t> before(page.begin(), page.begin() + payload);
    Persistents_AppendTrailer(page.data(), pageSize);
    EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.begin() + payload), before);
    const uint8_t* t = page.data() + payload;
    EXPECT_EQ(U32At(t), STORE_PAGE_MAGIC);
    EXPECT_EQ(U32At(t + 4), Crc32_Compute(page.data(), payload));
    EXPECT_EQ(U32At(t + 8), 0u);
    EXPECT_EQ(U32At(t + 12), Crc32_Compute(t, 12));
    EXPECT_EQ(Persistents_IsPageValid(page.data(), pageSize), 1);
    // The payload's first and last byte each count.
    for (int at : {0, payload - 1}) {
      page[static_cast<size_t>(at)] ^= 0x80;
      EXPECT_EQ(Persistents_IsPageValid(page.data(), pageSize), 0) << at;
      page[static_cast<size_t>(at)] ^= 0x80;
    }
  }
}

// The count of failed page writes goes on across copies and saves and starts
// afresh from none when a copy is given up at the third: a save whose first
// page fails three times gives up that copy (the backup raw copy, written
// first after a clean start) and writes the others; the next save, whose
// first page fails twice, starts its copy again twice and writes it whole.
TEST(PersistentsPages, TheThirdFailedWriteGivesACopyUpAndTheCountStartsAfresh) {
  using namespace store_layout;
  PersistentStore store{};
  SaveTheFactorySettings(&store);
  ASSERT_EQ(StartStore(&store, Persistents_GetStoreDescriptor()), 0);
  Persistents_RunUntilIdle(&store);
  const std::vector<uint8_t>& area = fake::StorageAreaBytes(1);
  auto firstPage = [&area](uint32_t at) { return std::vector<uint8_t>(area.begin() + at, area.begin() + at + kPayload); };
  struct Case {
    int failures;
    bool backupWritten;
  } cases[] = {{3, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failures);
    const std::vector<uint8_t> backupBefore = firstPage(kBackup);
    Persistents_BlockA[600] = static_cast<uint8_t>(Persistents_BlockA[600] + 1);
    Persistents_RequestWrite(&store, 1, 0);
    for (int i = 0; i < 5; ++i) Persistents_Tick1s(&store);
    Persistents_StoreStep(&store);  // seals and starts the save
    const uint32_t completed = store.writesCompletedA;
    fake::StorageArea().failWrites = c.failures;
    Persistents_RunUntilIdle(&store);
    EXPECT_EQ(store.writesCompletedA, completed + 1);
    const std::vector<uint8_t> image(Persistents_BlockA, Persistents_BlockA + kPayload);
    EXPECT_EQ(firstPage(0), image);
    EXPECT_EQ(firstPage(kBackup), c.backupWritten ? image : backupBefore);
    EXPECT_EQ((store.resultBits & STORE_BIT_BACKUP_RAW) != 0, !c.backupWritten);
  }
  LeaveTheFactorySettings();
}

// A RAM check finds each block sealed and whole and takes it into its mirror
// when the mirror differs (as a seal during the block's own save leaves it).
TEST(PersistentsPages, TheRamCheckTakesEachWholeBlockIntoItsMirror) {
  using namespace store_layout;
  PersistentStore store{};
  SaveTheFactorySettings(&store);
  Persistents_RunUntilIdle(&store);
  struct Case {
    const char* name;
    uint8_t* mirror;
    const uint8_t* block;
    uint32_t size;
  } cases[] = {
      {"block A", store.mirrorA, Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE},
      {"block B", store.mirrorB, Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.mirror, nullptr);
    c.mirror[100] = static_cast<uint8_t>(c.block[100] ^ 0xFF);
    c.mirror[c.size - 1] = static_cast<uint8_t>(c.block[c.size - 1] ^ 0xFF);
    const int16_t runA = store.ramFailureRunA;
    const int16_t runB = store.ramFailureRunB;
    EXPECT_EQ(Persistents_CheckRamJob(&store), 0);
    EXPECT_EQ(std::memcmp(c.mirror, c.block, c.size), 0);
    EXPECT_EQ(store.ramFailureRunA, runA);
    EXPECT_EQ(store.ramFailureRunB, runB);
  }
  LeaveTheFactorySettings();
}

}  // namespace
