#include "Persistents_Store.h"

#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Pages.h"
#include "Persistents_Settings.h"
#include "Tvm_App.h"
#include "Tvm_Platform.h"
#include "Tvm_Result.h"
#include "Tvm_Util.h"

namespace {

constexpr int32_t kWriteDelay = 5;

// The mirrors hold the last sealed image of each block: saves copy from them,
// so a stored copy is always one consistent image with a matching check word.
alignas(8) uint8_t mirrorA[PERSISTENTS_BLOCK_A_SIZE];
alignas(8) uint8_t mirrorB[PERSISTENTS_BLOCK_B_SIZE];
// Scratch image for key-value reads and single-copy reads: what they find is
// applied to the live block only when they found something.
alignas(8) uint8_t scratch[PERSISTENTS_BLOCK_A_SIZE > PERSISTENTS_BLOCK_B_SIZE ? PERSISTENTS_BLOCK_A_SIZE
                                                                             : PERSISTENTS_BLOCK_B_SIZE];

StorageStatistics statistics;
uint8_t statisticsImage[STORAGE_STATISTICS_SIZE];

const PersistentStoreDescriptor mainDescriptor = {
    Persistents_BlockA,
    reinterpret_cast<uint16_t*>(Persistents_BlockA),
    reinterpret_cast<uint16_t*>(Persistents_BlockA + PERSISTENTS_BLOCK_A_CHECK_OFFSET),
    0,
    PERSISTENTS_BLOCK_A_SIZE,
    Persistents_BlockB,
    reinterpret_cast<uint16_t*>(Persistents_BlockB),
    reinterpret_cast<uint16_t*>(Persistents_BlockB + PERSISTENTS_BLOCK_B_CHECK_OFFSET),
    0,
    PERSISTENTS_BLOCK_B_SIZE,
    3600,
    PERSISTENTS_VERSION,
    Values_FindRecordById,
    Values_GetNextId,
    Values_GetStorageKey,
    Values_FindIdByStorageKey,
    1,
};

PersistentStore mainStore;

uint16_t ReadWord(const uint16_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void WriteWord(uint16_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

struct BlockView {
  uint8_t* start;
  uint32_t size;
  uint16_t* version;
  uint16_t* check;
  uint32_t checksumLength;
  uint32_t tolerance;
  uint8_t* mirror;
  const uint8_t* defaults;
};

bool GetBlock(const PersistentStore* s, uint32_t index, BlockView* v) {
  const PersistentStoreDescriptor* d = s->descriptor;
  if (d == nullptr || index > STORE_DATA_B) return false;
  if (index == STORE_DATA_A)
    *v = {d->blockA, d->sizeA, d->versionA, d->checkA, 0, d->toleranceA, s->mirrorA, nullptr};
  else
    *v = {d->blockB, d->sizeB, d->versionB, d->checkB, 0, d->toleranceB, s->mirrorB, nullptr};
  if (v->start == nullptr || v->version == nullptr || v->check == nullptr) return false;
  const auto* check = reinterpret_cast<const uint8_t*>(v->check);
  const auto* version = reinterpret_cast<const uint8_t*>(v->version);
  // The seal words must lie inside the block, or nothing of it can be trusted.
  if (check < v->start || check + 2 > v->start + v->size || version < v->start || version + 2 > v->start + v->size)
    return false;
  v->checksumLength = static_cast<uint32_t>(check - v->start);
  if (d->blockA == Persistents_BlockA && index == STORE_DATA_A && v->size == PERSISTENTS_BLOCK_A_SIZE)
    v->defaults = Persistents_DefaultsA;
  if (d->blockB == Persistents_BlockB && index == STORE_DATA_B && v->size == PERSISTENTS_BLOCK_B_SIZE)
    v->defaults = Persistents_DefaultsB;
  return true;
}

// 0 when the image carries the store's version and a matching check word;
// else the version (2) or checksum (4) bit.
int ValidateImage(const PersistentStore* s, const BlockView& v, const uint8_t* image) {
  uint32_t versionAt = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(v.version) - v.start);
  uint16_t version = static_cast<uint16_t>(image[versionAt] | (image[versionAt + 1] << 8));
  uint16_t check = static_cast<uint16_t>(image[v.checksumLength] | (image[v.checksumLength + 1] << 8));
  if (Persistents_BlockCrc(image, v.checksumLength) != check) return STORE_CHECK_A_CHECKSUM;
  if (version != s->descriptor->version) return STORE_CHECK_A_VERSION;
  return 0;
}

void SerializeStatistics(const StorageStatistics& st, uint8_t* out) {
  const uint16_t fields[11] = {st.marker,          st.starts,           st.writeRequestsA, st.checkFailuresA,
                               st.failuresLeftA,   st.ramCheckFailuresA, st.writeRequestsB, st.checkFailuresB,
                               st.failuresLeftB,   st.ramCheckFailuresB, st.crc};
  for (int i = 0; i < 11; ++i) {
    out[2 * i] = static_cast<uint8_t>(fields[i]);
    out[2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
  }
}

void DeserializeStatistics(const uint8_t* in, StorageStatistics* st) {
  uint16_t f[11];
  for (int i = 0; i < 11; ++i) f[i] = static_cast<uint16_t>(in[2 * i] | (in[2 * i + 1] << 8));
  *st = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10]};
}

void ResealStatistics() {
  statistics.marker = 0;
  SerializeStatistics(statistics, statisticsImage);
  statistics.crc = Crc16_Compute(statisticsImage, STORAGE_STATISTICS_SIZE - 2);
  SerializeStatistics(statistics, statisticsImage);
}

uint32_t AreaHalf(const PersistentStore* s, int area) { return s->areaInfo[area].size / 2; }

void ClearJobParameters(PersistentStore* s) {
  s->subState = 0;
  s->done = 0;
  s->offset = 0;
  s->eraseBoundary = 0;
  s->badKeyValuePages = 0;
  s->savedTimer = nullptr;
  s->changeCheck = 0;
  s->codecTarget = nullptr;
  s->saveSource = nullptr;
  s->readMode = STORE_READ_MIXED;
}

// Data range and region of block A or B in area 1.
bool SetBlockJob(PersistentStore* s, uint32_t index) {
  BlockView v;
  if (!GetBlock(s, index, &v)) return false;
  const uint32_t half = AreaHalf(s, 1);
  s->area = 1;
  s->blockIndex = index;
  s->dataStart = v.start;
  s->dataLength = v.size;
  s->checksumLength = v.checksumLength;
  s->regionBase = index == STORE_DATA_A ? 0 : half;
  s->regionEnd = s->regionBase + half;
  s->backupOffset = half / 2;
  s->primaryGood = s->primaryGoodOf[index];
  return true;
}

void SetStatisticsJob(PersistentStore* s) {
  s->area = 0;
  s->blockIndex = STORE_DATA_STATISTICS;
  s->dataStart = statisticsImage;
  s->dataLength = STORAGE_STATISTICS_SIZE;
  s->checksumLength = STORAGE_STATISTICS_SIZE - 2;
  s->regionBase = 0;
  s->regionEnd = s->areaInfo[0].size;
  s->backupOffset = s->areaInfo[0].size / 2;
  s->primaryGood = s->primaryGoodOf[STORE_DATA_STATISTICS];
}

bool StartSave(PersistentStore* s, uint32_t index) {
  if (!SetBlockJob(s, index)) return false;
  BlockView v;
  GetBlock(s, index, &v);
  s->expectedCrc = ReadWord(v.check);
  s->saveSource = v.mirror != nullptr ? v.mirror : v.start;
  s->codecTarget = v.mirror;
  if (index == STORE_DATA_A) {
    s->changeCheck = 1;
    s->savedTimer = &s->timerA;
    ++s->writesStartedA;
    s->requests |= STORE_REQ_WRITTEN_A;
  } else {
    s->savedTimer = &s->timerB;
    ++s->writesStartedB;
    s->requests |= STORE_REQ_WRITTEN_B;
  }
  s->job = STORE_JOB_SAVE;
  return true;
}

bool StartRead(PersistentStore* s, uint32_t index, uint32_t job) {
  if (!SetBlockJob(s, index)) return false;
  if (job == STORE_JOB_READ_KV) {
    BlockView v;
    GetBlock(s, index, &v);
    const uint8_t* base = s->keyValueFromDefaults && v.defaults != nullptr ? v.defaults : v.start;
    std::memcpy(scratch, base, v.size);
    s->codecTarget = scratch;
    s->codecApplied = 0;
  }
  s->job = job;
  return true;
}

// Picks the next job by the first request set, clearing it. True when one was started.
bool PickJob(PersistentStore* s) {
  ClearJobParameters(s);
  uint32_t& q = s->requests;
  auto take = [&q](uint32_t flag) {
    if ((q & flag) == 0) return false;
    q &= ~flag;
    return true;
  };
  if (take(STORE_REQ_WRITE_A) && StartSave(s, STORE_DATA_A)) return true;
  if (take(STORE_REQ_WRITE_B) && StartSave(s, STORE_DATA_B)) return true;
  if (take(STORE_REQ_READ_A) && StartRead(s, STORE_DATA_A, STORE_JOB_READ)) return true;
  if (take(STORE_REQ_READ_KV_A) && StartRead(s, STORE_DATA_A, STORE_JOB_READ_KV)) return true;
  if (take(STORE_REQ_READ_B) && StartRead(s, STORE_DATA_B, STORE_JOB_READ)) return true;
  if (take(STORE_REQ_READ_KV_B) && StartRead(s, STORE_DATA_B, STORE_JOB_READ_KV)) return true;
  if (take(STORE_REQ_WRITE_STATS)) {
    ++s->writesStartedStatistics;
    ResealStatistics();
    SetStatisticsJob(s);
    s->saveSource = statisticsImage;
    s->job = STORE_JOB_SAVE;
    return true;
  }
  if (take(STORE_REQ_READ_STATS)) {
    SetStatisticsJob(s);
    s->job = STORE_JOB_READ;
    return true;
  }
  if ((q & (STORE_REQ_RAM_CHECK_A | STORE_REQ_RAM_CHECK_B)) != 0) {
    q &= ~(STORE_REQ_RAM_CHECK_A | STORE_REQ_RAM_CHECK_B);
    s->job = STORE_JOB_RAM_CHECK;
    return true;
  }
  if (take(STORE_REQ_VERIFY_A) && SetBlockJob(s, STORE_DATA_A)) {
    s->job = STORE_JOB_VERIFY;
    return true;
  }
  if (take(STORE_REQ_VERIFY_B) && SetBlockJob(s, STORE_DATA_B)) {
    s->job = STORE_JOB_VERIFY;
    return true;
  }
  return false;
}

// What a job leaves behind when it ends, well or not.
void FinishJob(PersistentStore* s) {
  if (s->job == STORE_JOB_READ_KV) Persistents_FinishKeyValueRead(s);
  s->codecTarget = nullptr;
  s->saveSource = nullptr;
  s->job = STORE_JOB_IDLE;
  s->subState = 0;
}

int RunJob(PersistentStore* s) {
  switch (s->job) {
    case STORE_JOB_SAVE:
      return Persistents_SaveJob(s);
    case STORE_JOB_READ:
      return Persistents_ReadJob(s);
    case STORE_JOB_READ_KV:
      return Persistents_ReadKeyValueJob(s);
    case STORE_JOB_RAM_CHECK:
      return Persistents_CheckRamJob(s);
    case STORE_JOB_VERIFY:
      return Persistents_VerifyJob(s);
    default:
      return 0;
  }
}

// The clock state a factory reset of the store check must leave alone: the
// check resets settings, and the host's clock is no setting.
uint8_t SaveClockFlags() { return App_GetFlags() & (APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_VALID); }
void RestoreClockFlags(uint8_t saved) {
  App_ClearFlags(APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_VALID);
  App_SetFlags(saved);
}

void ResetBlocks(uint32_t blockA, uint32_t blockB) {
  uint8_t clock = SaveClockFlags();
  Persistents_FactoryReset(blockA, blockB, 1);
  RestoreClockFlags(clock);
}

// Reads one copy of a block alone into the scratch image; true when that
// copy is whole and valid, and the live block then holds it.
bool ReadSingleCopy(PersistentStore* s, uint32_t index, uint32_t mode) {
  ClearJobParameters(s);
  if (!StartRead(s, index, STORE_JOB_READ)) return false;
  s->readMode = mode;
  s->codecTarget = scratch;
  int r = 1;
  while (r == 1) {
    r = Persistents_ReadJob(s);
    Tvm_TriggerWatchdog();
  }
  BlockView v;
  GetBlock(s, index, &v);
  FinishJob(s);
  if (r < 0 || ValidateImage(s, v, scratch) != 0) return false;
  std::memcpy(v.start, scratch, v.size);
  return true;
}

// Loads a block from its raw copies; the check bits of block A's numbering
// (read 1, version 2, checksum 4), 0 when the live block now holds a valid
// image. *rewrite tells that a stored copy needs writing again.
int LoadBlock(PersistentStore* s, uint32_t index, bool* rewrite) {
  BlockView v;
  if (!GetBlock(s, index, &v)) return STORE_CHECK_A_READ;
  s->requests |= index == STORE_DATA_A ? STORE_REQ_READ_A : STORE_REQ_READ_B;
  int bits = 0;
  if (Persistents_RunUntilIdle(s) < 0)
    bits = STORE_CHECK_A_READ;
  else
    bits = ValidateImage(s, v, v.start);
  if (bits == 0) {
    if (!s->primaryGoodOf[index]) *rewrite = true;  // the primary copy lost a page
    return 0;
  }
  // Pages of two different saves may mix badly: each copy on its own may
  // still be one whole save.
  if (ReadSingleCopy(s, index, STORE_READ_PRIMARY) || ReadSingleCopy(s, index, STORE_READ_BACKUP)) {
    *rewrite = true;
    return 0;
  }
  return bits;
}

// Refills a block from its key-value copy over its defaults. True when the
// copy was read to its end and gave values.
bool RefillBlock(PersistentStore* s, uint32_t index) {
  s->keyValueFromDefaults = 1;
  s->requests |= index == STORE_DATA_A ? STORE_REQ_READ_KV_A : STORE_REQ_READ_KV_B;
  int r = Persistents_RunUntilIdle(s);
  s->keyValueFromDefaults = 0;
  return r >= 0 && s->codecApplied > 0;
}

// What the reads of one block's copies met in storage.
struct StorageFindings {
  uint32_t valid;   // pages read whole
  uint32_t unread;  // reads the device failed
};

// Adds the engine's page counts to the findings and clears them.
void TakeFindings(PersistentStore* s, StorageFindings* f) {
  f->valid += s->pagesValid;
  f->unread += s->pagesUnread;
  s->pagesValid = 0;
  s->pagesUnread = 0;
}


// Counts the valid pages among count pages from the copy at offset (rounded
// to its sector); false when the device failed a read, which proves nothing.
bool CountValidPages(PersistentStore* s, uint32_t offset, uint32_t count, uint32_t* valid) {
  uint32_t at = Persistents_RoundToSector(s, offset);
  for (uint32_t p = 0; p < count; ++p, at += s->pageSize) {
    const uint32_t unread = s->pagesUnread;
    if (Persistents_ReadPage(s, at, s->page, static_cast<int>(s->pageSize)) == 0) ++*valid;
    if (s->pagesUnread != unread) return false;
  }
  return true;
}

// True when all that storage holds of a block that failed its check can only
// be the remains of a save that never finished: pages of at most one raw
// copy, and not the first page of either key-value copy. Every finished save
// leaves both raw copies and a key-value copy behind, so these remains hold
// nothing that was ever committed (a power cut during the very first write of
// the defaults leaves them).
bool OnlyAnUnfinishedSave(PersistentStore* s, uint32_t index) {
  BlockView v;
  if (!GetBlock(s, index, &v) || !SetBlockJob(s, index)) return false;
  const uint32_t payload = static_cast<uint32_t>(Persistents_PayloadSize(s));
  if (payload == 0) return false;
  const uint32_t rawPages = (v.size + payload - 1) / payload;
  uint32_t primary = 0, backup = 0, keyValue = 0;
  const bool read = CountValidPages(s, s->regionBase, rawPages, &primary) &&
                    CountValidPages(s, s->regionBase + s->backupOffset, rawPages, &backup) &&
                    CountValidPages(s, s->regionBase + s->keyValueOffset, 1, &keyValue) &&
                    CountValidPages(s, s->regionBase + s->backupOffset + s->keyValueOffset, 1, &keyValue);
  ClearJobParameters(s);
  s->pagesValid = 0;
  s->pagesUnread = 0;
  return read && keyValue == 0 && (primary == 0 || backup == 0);
}

// True unless the first page of a key-value copy of the block reads invalid:
// a save cut off (or aborted) after its raw copies left the block without the
// copy a start falls back on when both raw copies fail.
bool KeyValueCopiesStand(PersistentStore* s, uint32_t index) {
  if (!SetBlockJob(s, index)) return true;
  uint32_t valid = 0;
  const bool read = CountValidPages(s, s->regionBase + s->keyValueOffset, 1, &valid) &&
                    CountValidPages(s, s->regionBase + s->backupOffset + s->keyValueOffset, 1, &valid);
  ClearJobParameters(s);
  s->pagesValid = 0;
  s->pagesUnread = 0;
  return !read || valid == 2;
}

// Storage holds nothing of the block that was ever committed: never written,
// or only the remains of a save that never finished. A device that failed to
// answer a read proves nothing.
bool NothingCommitted(PersistentStore* s, uint32_t index, const StorageFindings& f) {
  return f.unread == 0 && OnlyAnUnfinishedSave(s, index);
}

// Mends a block that failed its check (bits in block A's numbering): a
// tolerated wrong version only needs writing again, and a block refilled from
// its key-value copy counts as whole.
void MendBlock(PersistentStore* s, uint32_t index, bool tolerance, int* bits, bool* rewrite) {
  if (tolerance && (*bits & STORE_CHECK_A_VERSION) != 0) {
    *bits &= ~STORE_CHECK_A_VERSION;
    *rewrite = true;
  }
  if (*bits != 0 && RefillBlock(s, index)) {
    *bits = 0;
    *rewrite = true;
  }
}

}  // namespace

uint16_t Persistents_BlockCrc(const uint8_t* block, uint32_t checksumLength) {
  return Crc16_Compute(block, static_cast<int>(checksumLength));
}

uint8_t* Persistents_Scratch() { return scratch; }
StorageStatistics* Persistents_MutableStatistics() { return &statistics; }
const StorageStatistics* Persistents_GetStatistics() { return &statistics; }

const PersistentStoreDescriptor* Persistents_GetStoreDescriptor() { return &mainDescriptor; }

PersistentStore* Persistents_GetMainStore() {
  if (mainStore.descriptor == nullptr) mainStore.descriptor = &mainDescriptor;
  return &mainStore;
}

void Persistents_SealBlock(PersistentStore* s, uint32_t index) {
  BlockView v;
  if (!GetBlock(s, index, &v)) return;
  WriteWord(v.version, s->descriptor->version);
  WriteWord(v.check, Persistents_BlockCrc(v.start, v.checksumLength));
  // While the block is being saved its mirror is the image on its way to
  // storage; the next RAM check brings it up to date.
  if (v.mirror != nullptr && !(s->job == STORE_JOB_SAVE && s->blockIndex == index))
    std::memcpy(v.mirror, v.start, v.size);
}

void Persistents_FinishKeyValueRead(PersistentStore* s) {
  BlockView v;
  if (s->codecTarget != scratch || s->codecApplied == 0 || !GetBlock(s, s->blockIndex, &v)) return;
  std::memcpy(v.start, scratch, v.size);
  Persistents_SealBlock(s, s->blockIndex);
}

int Persistents_InitStore(PersistentStore* store) {
  if (store == nullptr) return TVM_ERR_MISSING;
  const PersistentStoreDescriptor* descriptor = store->descriptor;
  uint8_t* a = store->mirrorA;
  uint8_t* b = store->mirrorB;
  std::memset(store, 0, sizeof *store);
  store->descriptor = descriptor;
  store->mirrorA = a;
  store->mirrorB = b;
  for (int area = 0; area < 2; ++area) {
    StorageAreaInfo info{};
    int infoSize = 0;
    if (Storage_GetAreaInfo(area, &info, static_cast<int>(sizeof info), &infoSize) >= 0) store->areaInfo[area] = info;
  }
  store->pageSize = STORE_PAGE_SIZE;
  int size = STORE_PAGE_SIZE;
  int r = Storage_GetPageSize(&size);
  // A page must hold its trailer and at least one small buffer of the codec.
  if (r >= 0 && size >= 64) store->pageSize = static_cast<uint32_t>(size < STORE_PAGE_SIZE ? size : STORE_PAGE_SIZE);
  uint32_t unit = store->areaInfo[1].eraseUnit;
  if (unit <= 16 || unit > 0x10000) unit = 256;  // the formula needs a unit above the trailer size
  store->keyValueOffset = (unit + 65535) / (unit - 16) * unit;
  store->skipKeyValue = 0;
  return r;
}

int Persistents_InitTransferStore(PersistentStore* store) {
  if (store == nullptr) return TVM_ERR_MISSING;
  store->descriptor = &mainDescriptor;
  Persistents_InitStore(store);
  store->pageSize = STORE_PAGE_SIZE;
  return 0;
}

int Persistents_GetBlock(PersistentStore* store) {
  if (store == nullptr || store->descriptor == nullptr) return TVM_ERR_MISSING;
  store->dataStart = store->descriptor->blockA;
  store->dataLength = store->descriptor->sizeA;
  return 0;
}

int Persistents_OpenStore(PersistentStore* store) {
  if (store == nullptr || store->descriptor == nullptr) return TVM_ERR_MISSING;
  const PersistentStoreDescriptor* d = store->descriptor;
  store->mirrorA = d->blockA != nullptr && d->sizeA <= sizeof mirrorA ? mirrorA : nullptr;
  store->mirrorB = d->blockB != nullptr && d->sizeB <= sizeof mirrorB ? mirrorB : nullptr;
  if (store->mirrorA != nullptr) std::memcpy(mirrorA, d->blockA, d->sizeA);
  if (store->mirrorB != nullptr) std::memcpy(mirrorB, d->blockB, d->sizeB);
  Persistents_InitStore(store);
  store->requests |= STORE_REQ_READ_STATS;
  int r = Persistents_RunUntilIdle(store);
  StorageStatistics read{};
  DeserializeStatistics(statisticsImage, &read);
  if (r < 0 || read.marker != 0 || Crc16_Compute(statisticsImage, STORAGE_STATISTICS_SIZE - 2) != read.crc)
    read = StorageStatistics{};
  statistics = read;
  ++statistics.starts;
  return 0;
}

int Persistents_CheckAndRepair(PersistentStore* store) {
  if (store == nullptr || store->descriptor == nullptr) return TVM_ERR_MISSING;
  const PersistentStoreDescriptor* d = store->descriptor;
  ResetBlocks(1, 1);
  store->pagesValid = 0;
  store->pagesUnread = 0;

  bool rewriteA = false;
  bool rewriteB = false;
  StorageFindings foundA{};
  StorageFindings foundB{};
  int bitsA = LoadBlock(store, STORE_DATA_A, &rewriteA);
  TakeFindings(store, &foundA);
  int bitsB = LoadBlock(store, STORE_DATA_B, &rewriteB);
  TakeFindings(store, &foundB);
  if (bitsA == 0 && !rewriteA && !KeyValueCopiesStand(store, STORE_DATA_A)) rewriteA = true;
  if (bitsB == 0 && !rewriteB && !KeyValueCopiesStand(store, STORE_DATA_B)) rewriteB = true;
  if (bitsA != 0) ++statistics.checkFailuresA;
  if (bitsB != 0) ++statistics.checkFailuresB;

  if (bitsA != 0 || bitsB != 0) {
    ResetBlocks(bitsA != 0, bitsB != 0);
    MendBlock(store, STORE_DATA_A, d->toleranceA != 0, &bitsA, &rewriteA);
    TakeFindings(store, &foundA);
    MendBlock(store, STORE_DATA_B, d->toleranceB != 0, &bitsB, &rewriteB);
    TakeFindings(store, &foundB);
    if (bitsA != 0) ++statistics.failuresLeftA;
    if (bitsB != 0) ++statistics.failuresLeftB;
  }

  // Every block is sealed as it now stands, and its mirror taken.
  Persistents_SealBlock(store, STORE_DATA_A);
  Persistents_SealBlock(store, STORE_DATA_B);
  if (bitsA == 0) {
    store->requests &= ~STORE_REQ_START_TIMER_A;
    store->requests |= STORE_REQ_WRITTEN_A;
  }
  if (bitsB == 0) {
    store->requests &= ~STORE_REQ_START_TIMER_B;
    store->requests |= STORE_REQ_WRITTEN_B;
  }
  // A block that could only be put together again is written back at once,
  // so that storage holds two whole copies again. A block that could not be
  // recovered is not: its stored copies stay for a later start to try again,
  // until the user's next change replaces them. Storage that holds nothing of
  // a block (never written), or only the remains of a save that never
  // finished, gets the defaults written after the usual delay, so that both
  // copies exist from the first complete start on.
  if (rewriteA && bitsA == 0) store->requests |= STORE_REQ_WRITE_A;
  if (rewriteB && bitsB == 0) store->requests |= STORE_REQ_WRITE_B;
  const bool emptyA = bitsA != 0 && NothingCommitted(store, STORE_DATA_A, foundA);
  const bool emptyB = bitsB != 0 && NothingCommitted(store, STORE_DATA_B, foundB);
  if (emptyA || emptyB) Persistents_RequestWrite(store, emptyA, emptyB);
  // Settings that were stored but could not be read back are gone for this
  // run: the user is told, and the statistics count it (failures left).
  if (bitsA != 0 && !emptyA) Tvm_JniKernel_PrintF("Settings block A: no stored copy could be read, the defaults are in use\n");
  if (bitsB != 0 && !emptyB) Tvm_JniKernel_PrintF("Settings block B: no stored copy could be read, the defaults are in use\n");
  // The start read each page from one copy only: both copies of a good block
  // are verified on their own soon after, so that a copy torn by a power cut
  // is rewritten now rather than at the next hourly verification.
  if (bitsA == 0 && !rewriteA) store->requests |= STORE_REQ_VERIFY_A;
  if (bitsB == 0 && !rewriteB) store->requests |= STORE_REQ_VERIFY_B;
  store->requests |= STORE_REQ_RESEAL_STATS | STORE_REQ_WRITE_STATS;
  return bitsA | (bitsB << 4);
}

int Persistents_StoreStep(PersistentStore* store) {
  if (store == nullptr || store->descriptor == nullptr) return TVM_ERR_MISSING;
  Tvm_TriggerWatchdog();
  uint32_t& q = store->requests;
  if ((q & STORE_REQ_SEAL_A) != 0) {
    q &= ~STORE_REQ_SEAL_A;
    Persistents_SealBlock(store, STORE_DATA_A);
  }
  if ((q & STORE_REQ_SEAL_B) != 0) {
    q &= ~STORE_REQ_SEAL_B;
    Persistents_SealBlock(store, STORE_DATA_B);
  }
  if ((q & STORE_REQ_RESEAL_STATS) != 0) {
    q &= ~STORE_REQ_RESEAL_STATS;
    ResealStatistics();
  }
  if ((q & STORE_REQ_ARM_VERIFY) != 0) {
    q &= ~(STORE_REQ_ARM_VERIFY | STORE_REQ_VERIFY_A | STORE_REQ_VERIFY_B);
    if ((q & STORE_REQ_WRITTEN_A) != 0) q |= STORE_REQ_VERIFY_A;
    if ((q & STORE_REQ_WRITTEN_B) != 0) q |= STORE_REQ_VERIFY_B;
  }
  int r = RunJob(store);
  if (r == 1) return 1;
  FinishJob(store);
  if (r < 0) return r;
  return PickJob(store) ? 1 : 0;
}

bool Persistents_HasStepWork(const PersistentStore* store) {
  if (store == nullptr || store->descriptor == nullptr) return true;  // the step reports the fault
  // The timer and written marks are served by the one-second tick, not by the step.
  constexpr uint32_t kStateOnly =
      STORE_REQ_START_TIMER_A | STORE_REQ_START_TIMER_B | STORE_REQ_WRITTEN_A | STORE_REQ_WRITTEN_B;
  return store->job != STORE_JOB_IDLE || (store->requests & ~kStateOnly) != 0;
}

int Persistents_RunUntilIdle(PersistentStore* store) {
  for (;;) {
    int r = Persistents_StoreStep(store);
    if (r != 1) return r < 0 ? r : 0;
    Tvm_TriggerWatchdog();
  }
}

int Persistents_RequestSeal(PersistentStore* store, int blockA, int blockB) {
  if (store == nullptr) return TVM_ERR_MISSING;
  if (blockA) store->requests |= STORE_REQ_SEAL_A;
  if (blockB) store->requests |= STORE_REQ_SEAL_B;
  return 0;
}

int Persistents_RequestWrite(PersistentStore* store, int blockA, int blockB) {
  if (store == nullptr) return TVM_ERR_MISSING;
  if (blockA) {
    ++statistics.writeRequestsA;
    store->requests |= STORE_REQ_SEAL_A | STORE_REQ_START_TIMER_A;
  }
  if (blockB) {
    ++statistics.writeRequestsB;
    store->requests |= STORE_REQ_SEAL_B | STORE_REQ_START_TIMER_B;
  }
  return 0;
}

int Persistents_Tick1s(PersistentStore* store) {
  if (store == nullptr || store->descriptor == nullptr) return TVM_ERR_MISSING;
  uint32_t& q = store->requests;
  if ((q & STORE_REQ_START_TIMER_A) != 0) {
    q &= ~STORE_REQ_START_TIMER_A;
    store->timerA = kWriteDelay;
  }
  if ((q & STORE_REQ_START_TIMER_B) != 0) {
    q &= ~STORE_REQ_START_TIMER_B;
    store->timerB = kWriteDelay;
  }
  if (store->timerA >= 1 && --store->timerA == 0) q |= STORE_REQ_WRITE_A | STORE_REQ_SEAL_A;
  if (store->timerB >= 1) {
    if (--store->timerB == 0)
      q |= STORE_REQ_WRITE_B | STORE_REQ_RESEAL_STATS | STORE_REQ_WRITE_STATS | STORE_REQ_ARM_VERIFY;
  } else {
    store->timerB = static_cast<int32_t>(store->descriptor->intervalB);
  }
  q |= STORE_REQ_RAM_CHECK_A | STORE_REQ_RAM_CHECK_B;
  return 0;
}

int Persistents_GetStatus(PersistentStore* store, uint8_t* status) {
  if (store == nullptr || status == nullptr) return TVM_ERR_MISSING;
  const uint32_t q = store->requests;
  const bool saving = store->job == STORE_JOB_SAVE;
  auto pendingBlock = [q](uint32_t write, uint32_t start, int32_t timer) {
    return (q & (write | start)) != 0 || (timer >= 1 && timer <= kWriteDelay);
  };
  bool pendingA = pendingBlock(STORE_REQ_WRITE_A, STORE_REQ_START_TIMER_A, store->timerA);
  bool pendingB = pendingBlock(STORE_REQ_WRITE_B, STORE_REQ_START_TIMER_B, store->timerB);
  bool pendingStats = (q & STORE_REQ_WRITE_STATS) != 0;
  uint8_t s0 = 0;
  uint8_t s1 = 0;
  if (saving) {
    s0 |= 0x01;
    uint8_t phase = store->subState <= 4 ? 0x08 : store->subState <= 8 ? 0x10 : store->subState <= 12 ? 0x20 : 0;
    s0 |= phase;
    if (phase & 0x08) s0 |= 0x02;
    if (phase != 0) s0 |= 0x04;
    if (store->blockIndex == STORE_DATA_STATISTICS) s0 |= 0x40;
    if (store->blockIndex == STORE_DATA_A) s1 |= 0x01;
    if (store->blockIndex == STORE_DATA_B) s1 |= 0x04;
  } else if (pendingA || pendingB || pendingStats) {
    s0 |= 0x01 | 0x02 | 0x04;
  }
  if (pendingStats && !(saving && store->blockIndex == STORE_DATA_STATISTICS)) s0 |= 0x80;
  if (pendingA && !(saving && store->blockIndex == STORE_DATA_A)) s1 |= 0x02;
  if (pendingB && !(saving && store->blockIndex == STORE_DATA_B)) s1 |= 0x08;
  status[0] = s0;
  status[1] = s1;
  return 0;
}

int Persistents_AbortKeyValueWrite(PersistentStore* store) {
  if (store == nullptr) return TVM_ERR_MISSING;
  if (store->job == STORE_JOB_SAVE) {
    ++store->abortsInCopy;
    if (store->subState > 4)
      store->subState = 13;
    else
      store->skipKeyValue = 1;
  }
  ++store->aborts;
  return 0;
}
