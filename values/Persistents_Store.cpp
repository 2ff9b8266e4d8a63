#include "Persistents_Store.h"

#include <algorithm>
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

// Which mirror is known to hold a sealed image of each block (the version
// word of the store's descriptor, a matching check word): taken by a seal or
// by a RAM check that passed, and forgotten when the mirror is filled with a
// block not checked (at the open). A block byte for byte equal to such a
// mirror is sealed as well: no checksum needs summing to tell.
struct SealedMirror {
  const PersistentStoreDescriptor* descriptor;
  const uint8_t* mirror;
};
SealedMirror sealedMirror[2] = {};
// The last image of each block that a checksum summed over it proved sealed,
// kept to tell the same bytes sealed again without summing them (a start
// reads the image it checked last, and seals what it just checked).
alignas(8) uint8_t sealedImageA[PERSISTENTS_BLOCK_A_SIZE];
alignas(8) uint8_t sealedImageB[PERSISTENTS_BLOCK_B_SIZE];
struct SealedImage {
  const PersistentStoreDescriptor* descriptor;  // null: none kept
  uint32_t size;
  uint32_t checksumLength;
  uint32_t versionAt;
};
SealedImage sealedImage[2] = {};

StorageStatistics statistics;
uint8_t statisticsImage[STORAGE_STATISTICS_SIZE];
// The statistics record read at the last open was whole: an earlier start finished.
bool statisticsStored = false;
// One bit per byte of the block being put together at the start.
uint8_t heldBits[(PERSISTENTS_BLOCK_A_SIZE > PERSISTENTS_BLOCK_B_SIZE ? PERSISTENTS_BLOCK_A_SIZE
                                                                     : PERSISTENTS_BLOCK_B_SIZE) / 8 + 1];
// The bits of each byte that a bit value restored.
uint8_t heldBitValues[PERSISTENTS_BLOCK_A_SIZE > PERSISTENTS_BLOCK_B_SIZE ? PERSISTENTS_BLOCK_A_SIZE
                                                                         : PERSISTENTS_BLOCK_B_SIZE];
// The primary key-value copy of a block as read on its own, while the backup
// copy is read into the scratch image: its image and held maps.
alignas(8) uint8_t primaryImage[PERSISTENTS_BLOCK_A_SIZE > PERSISTENTS_BLOCK_B_SIZE ? PERSISTENTS_BLOCK_A_SIZE
                                                                                  : PERSISTENTS_BLOCK_B_SIZE];
uint8_t primaryHeldBits[sizeof heldBits];
uint8_t primaryHeldBitValues[sizeof heldBitValues];
// Block A lost values at this start's check, and the held maps still tell
// which: from the check to the store's first step, while the application
// starts and gives those it sets up at a first start their first set-up.
bool lostOfAKnown = false;
// A page held aside while the page buffer reads the same page of the other copy.
alignas(8) uint8_t asidePage[STORE_PAGE_SIZE];
// Per block, of the start under way: every raw page of a copy read whole,
// and still the block they make failed its checksum. The raw copies then
// hold pages of two saves, and no page of them tells which.
bool rawTwoSaves[2] = {false, false};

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

uint8_t* SealedImageOf(uint32_t index) { return index == STORE_DATA_A ? sealedImageA : sealedImageB; }

SealedImage SealedImageKey(const PersistentStore* s, const BlockView& v) {
  return {s->descriptor, v.size, v.checksumLength,
          static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(v.version) - v.start)};
}

// Whether the image of block `index` is byte for byte the one last proved sealed.
bool KnownSealed(const PersistentStore* s, uint32_t index, const BlockView& v, const uint8_t* image) {
  if (index > STORE_DATA_B) return false;
  const SealedImage& k = sealedImage[index];
  const SealedImage key = SealedImageKey(s, v);
  return k.descriptor != nullptr && k.descriptor == key.descriptor && k.size == key.size &&
         k.checksumLength == key.checksumLength && k.versionAt == key.versionAt &&
         std::memcmp(SealedImageOf(index), image, v.size) == 0;
}

// Keeps an image of block `index` that a checksum just proved sealed.
void NoteSealed(const PersistentStore* s, uint32_t index, const BlockView& v, const uint8_t* image) {
  const uint32_t room = index == STORE_DATA_A ? sizeof sealedImageA : sizeof sealedImageB;
  if (index > STORE_DATA_B || v.size > room) return;
  std::memcpy(SealedImageOf(index), image, v.size);
  sealedImage[index] = SealedImageKey(s, v);
}

// 0 when the image carries the store's version and a matching check word;
// else the version (2) or checksum (4) bit.
int ValidateImage(const PersistentStore* s, uint32_t index, const BlockView& v, const uint8_t* image) {
  if (KnownSealed(s, index, v, image)) return 0;
  uint32_t versionAt = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(v.version) - v.start);
  uint16_t version = static_cast<uint16_t>(image[versionAt] | (image[versionAt + 1] << 8));
  uint16_t check = static_cast<uint16_t>(image[v.checksumLength] | (image[v.checksumLength + 1] << 8));
  if (Persistents_BlockCrc(image, v.checksumLength) != check) return STORE_CHECK_A_CHECKSUM;
  if (version != s->descriptor->version) return STORE_CHECK_A_VERSION;
  NoteSealed(s, index, v, image);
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
  s->sourceCrcState = 0;
  s->codecTarget = nullptr;
  s->saveSource = nullptr;
  s->readMode = STORE_READ_MIXED;
  s->keptSave = 0;
  s->keyValuePage = 0;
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
// copy is whole and valid, and the live block then holds it. *torn tells
// that every page of the copy read whole but their block failed its checksum.
bool ReadSingleCopy(PersistentStore* s, uint32_t index, uint32_t mode, bool* torn) {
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
  if (r < 0) return false;
  const int bits = ValidateImage(s, index, v, scratch);
  if (bits == STORE_CHECK_A_CHECKSUM) *torn = true;
  if (bits != 0) return false;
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
  rawTwoSaves[index] = false;
  int bits = 0;
  if (Persistents_RunUntilIdle(s) < 0)
    bits = STORE_CHECK_A_READ;
  else
    bits = ValidateImage(s, index, v, v.start);
  if (bits == 0) {
    if (!s->primaryGoodOf[index]) *rewrite = true;  // the primary copy lost a page
    return 0;
  }
  // Every page read whole, each from the primary copy else the backup, and
  // the block they make fails its checksum: the pages are of two saves.
  bool torn = bits == STORE_CHECK_A_CHECKSUM;
  // Pages of two different saves may mix badly: each copy on its own may
  // still be one whole save.
  if (ReadSingleCopy(s, index, STORE_READ_PRIMARY, &torn) || ReadSingleCopy(s, index, STORE_READ_BACKUP, &torn)) {
    *rewrite = true;
    return 0;
  }
  rawTwoSaves[index] = torn;
  return bits;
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

bool Erased(const uint8_t* bytes, uint32_t length) {
  // The first byte 0xFF and every byte equal to the one before it.
  return length == 0 || (bytes[0] == 0xFF && std::memcmp(bytes, bytes + 1, length - 1) == 0);
}

// What storage holds of a block that failed its check.
enum Remains {
  REMAINS_ERASED,      // every page of its copies erased
  REMAINS_UNFINISHED,  // the first pages of one raw copy, the rest erased: a save that never finished
  REMAINS_DAMAGE,      // anything else
  REMAINS_UNREAD,      // the device failed a read: nothing can be told
};

// The page of the job's area at offset, read into the page buffer: 1 valid,
// 0 erased (every byte 0xFF), -1 anything else, -2 the device failed the read.
int PageKind(PersistentStore* s, uint32_t offset) {
  const uint32_t unread = s->pagesUnread;
  if (Persistents_ReadPage(s, offset, s->page, static_cast<int>(s->pageSize)) == 0) return 1;
  if (s->pagesUnread != unread) return -2;
  return Erased(s->page, s->pageSize) ? 0 : -1;
}

// Tells what storage holds of a block: a save that never finished writes the
// pages of one raw copy from its first on (the last one perhaps torn) and
// nothing else; every finished save leaves both raw copies and a key-value
// copy behind.
Remains ClassifyRemains(PersistentStore* s, uint32_t index) {
  BlockView v;
  if (!GetBlock(s, index, &v) || !SetBlockJob(s, index)) return REMAINS_DAMAGE;
  const uint32_t payload = static_cast<uint32_t>(Persistents_PayloadSize(s));
  if (payload == 0) return REMAINS_DAMAGE;
  const uint32_t rawPages = (v.size + payload - 1) / payload;
  const uint32_t versionAt = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(v.version) - v.start);
  Remains result = REMAINS_ERASED;
  int copiesUsed = 0;
  for (uint32_t copy : {0u, s->backupOffset}) {
    const uint32_t at = Persistents_RoundToSector(s, s->regionBase + copy);
    bool prefix = true;  // still in the run of whole pages from the first
    bool used = false;
    for (uint32_t p = 0; p < rawPages && result != REMAINS_UNREAD && result != REMAINS_DAMAGE; ++p) {
      const int kind = PageKind(s, at + p * s->pageSize);
      if (kind == -2) {
        result = REMAINS_UNREAD;
      } else if (prefix && kind == 1) {
        used = true;
        if (p == 0 && versionAt + 2 <= payload &&
            static_cast<uint16_t>(s->page[versionAt] | (s->page[versionAt + 1] << 8)) != s->descriptor->version)
          result = REMAINS_DAMAGE;  // not a page of this block
      } else if (prefix) {
        prefix = false;  // the end of the run: erased, or the one page the cut tore
        used = used || kind != 0;
        // A first page torn by a cut begins with the bytes the write reached:
        // the block's own first bytes, its version word among them.
        if (p == 0 && kind == -1 &&
            (versionAt + 2 > payload ||
             static_cast<uint16_t>(s->page[versionAt] | (s->page[versionAt + 1] << 8)) != s->descriptor->version))
          result = REMAINS_DAMAGE;
      } else if (kind != 0) {
        result = REMAINS_DAMAGE;
      }
    }
    if (used) ++copiesUsed;
  }
  if (result == REMAINS_ERASED && copiesUsed > 1) result = REMAINS_DAMAGE;
  for (uint32_t copy : {0u, s->backupOffset}) {
    if (result != REMAINS_ERASED) break;
    const int kind = PageKind(s, Persistents_RoundToSector(s, s->regionBase + copy + s->keyValueOffset));
    if (kind == -2) result = REMAINS_UNREAD;
    else if (kind != 0) result = REMAINS_DAMAGE;
  }
  if (result == REMAINS_ERASED && copiesUsed == 1) result = REMAINS_UNFINISHED;
  ClearJobParameters(s);
  return result;
}

// What a read of a block's key-value copy met.
struct KeyValueRead {
  bool end;          // it reached the copy's end markers
  uint32_t badPages; // pages before them that did not read, or gave no value
};

// The scratch image set up for a key-value read of block `index` over the
// block as it stands (its defaults), with empty held maps.
bool BeginPiecesRead(PersistentStore* s, uint32_t index, BlockView* v) {
  if (!GetBlock(s, index, v) || !SetBlockJob(s, index)) return false;
  std::memcpy(scratch, v->start, v->size);
  std::memset(heldBits, 0, (v->size + 7) / 8);
  std::memset(heldBitValues, 0, v->size);
  s->heldMap = heldBits;
  s->heldBitMap = heldBitValues;
  s->codecTarget = scratch;
  s->codecApplied = 0;
  s->codecRepeats = 0;
  s->formatWord = -1;
  return true;
}

void EndPiecesRead(PersistentStore* s) {
  s->heldMap = nullptr;
  s->heldBitMap = nullptr;
  ClearJobParameters(s);
}

// Applies one key-value copy (the primary or the backup) of the block set up
// by BeginPiecesRead to the scratch image, page by page. Pages that do not
// read are passed over; the read ends at the end markers or at an erased page.
void ReadKeyValuePages(PersistentStore* s, bool backup, KeyValueRead* out) {
  *out = KeyValueRead{};
  const int payload = Persistents_PayloadSize(s);
  const uint32_t end = s->regionBase + s->backupOffset;
  const uint32_t copy = backup ? s->backupOffset : 0;
  for (uint32_t at = Persistents_RoundToSector(s, s->regionBase + s->keyValueOffset); at + s->pageSize <= end;
       at += s->pageSize) {
    const int kind = PageKind(s, at + copy);
    if (kind == 1) {
      const int r = Persistents_BufferToStorage(s, payload);
      if (r == 0) {
        out->end = true;
        return;
      }
      if (r < 0) ++out->badPages;
      continue;
    }
    ++out->badPages;
    if (kind == 0) return;  // past the end of the copy
  }
}

// Whether a key-value read just made gave its copy whole: every page from its
// first to its end markers read, and each value of the block in it once.
bool WholeRead(const PersistentStore* s, const KeyValueRead& kv) {
  return kv.end && kv.badPages == 0 && s->codecApplied > 0 && s->codecRepeats == 0 && Persistents_CountUnheld(s) == 0;
}

// Whether held maps (a bit per byte of the block; the bits of each byte that
// bit values restored) hold the value at offset: all its bytes, or its bit.
bool Holds(const uint8_t* bits, const uint8_t* bitValues, uint32_t offset, uint32_t size, uint8_t bit) {
  auto byteHeld = [bits](uint32_t o) { return ((bits[o >> 3] >> (o & 7)) & 1) != 0; };
  if (bit != 0) return (bitValues[offset] & bit) != 0 || byteHeld(offset);
  for (uint32_t i = offset; i < offset + size; ++i)
    if (!byteHeld(i)) return false;
  return true;
}

bool SameValue(const uint8_t* a, const uint8_t* b, uint32_t offset, uint32_t size, uint8_t bit) {
  if (bit != 0) return ((a[offset] ^ b[offset]) & bit) == 0;
  return std::memcmp(a + offset, b + offset, size) == 0;
}

// The value at offset of the scratch image back at what base holds, and no
// longer held.
void LetGo(const uint8_t* base, uint32_t offset, uint32_t size, uint8_t bit) {
  if (bit != 0) {
    scratch[offset] = static_cast<uint8_t>((scratch[offset] & ~bit) | (base[offset] & bit));
    heldBitValues[offset] = static_cast<uint8_t>(heldBitValues[offset] & ~bit);
    heldBits[offset >> 3] = static_cast<uint8_t>(heldBits[offset >> 3] & ~(1u << (offset & 7)));
    return;
  }
  // The bits that bit values of the same bytes restored stay.
  for (uint32_t i = offset; i < offset + size; ++i) {
    scratch[i] = static_cast<uint8_t>((scratch[i] & heldBitValues[i]) | (base[i] & ~heldBitValues[i]));
    heldBits[i >> 3] = static_cast<uint8_t>(heldBits[i >> 3] & ~(1u << (i & 7)));
  }
}

// A walk over the values of a block that compares the primary key-value
// copy (primaryImage) with the backup (the scratch image).
struct CopiesWalk {
  const uint8_t* base;  // the block as it stands: its defaults
  bool keepAgreed;      // let go of every value the two copies do not hold alike
  uint32_t disagree;    // values both copies hold, each with other contents
  uint32_t agreed;      // values both hold alike
};

void CompareCopies(void* context, uint32_t offset, uint32_t size, uint8_t bit) {
  auto* w = static_cast<CopiesWalk*>(context);
  const bool inPrimary = Holds(primaryHeldBits, primaryHeldBitValues, offset, size, bit);
  const bool inBackup = Holds(heldBits, heldBitValues, offset, size, bit);
  const bool same = inPrimary && inBackup && SameValue(primaryImage, scratch, offset, size, bit);
  if (inPrimary && inBackup && !same) ++w->disagree;
  if (!w->keepAgreed) return;
  if (same)
    ++w->agreed;
  else
    LetGo(w->base, offset, size, bit);
}

// Reads both key-value copies of a block (set up by BeginPiecesRead), each on
// its own. A copy whole by itself that the other copy nowhere contradicts is
// one save, as the save that wrote it: the live block then holds it (true).
// Else the scratch image holds, over the block as it stands (its defaults),
// the values that both copies hold alike, and the held maps mark them; a
// value that one copy holds alone, or that the two hold differently, is left
// out. Storage whose erase does nothing keeps an earlier save's pages behind
// a copy that a cut ended, and they read as whole as the copy's own: two
// copies that disagree, or that are whole only together, may each be such
// a mix. *twoSaves tells of copies that disagree or that name a value twice;
// *agreed counts the values taken.
bool ReadKeyValueCopies(PersistentStore* s, const BlockView& v, bool* twoSaves, uint32_t* agreed) {
  KeyValueRead kv;
  ReadKeyValuePages(s, false, &kv);
  const bool wholePrimary = WholeRead(s, kv);
  const uint32_t primaryRepeats = s->codecRepeats;
  std::memcpy(primaryImage, scratch, v.size);
  std::memcpy(primaryHeldBits, heldBits, (v.size + 7) / 8);
  std::memcpy(primaryHeldBitValues, heldBitValues, v.size);

  std::memcpy(scratch, v.start, v.size);
  std::memset(heldBits, 0, (v.size + 7) / 8);
  std::memset(heldBitValues, 0, v.size);
  s->codecApplied = 0;
  s->codecRepeats = 0;
  s->formatWord = -1;
  ReadKeyValuePages(s, true, &kv);
  const bool wholeBackup = WholeRead(s, kv);

  CopiesWalk walk{v.start, false, 0, 0};
  Persistents_ForEachStoredValue(s, CompareCopies, &walk);
  if (walk.disagree == 0 && (wholePrimary || wholeBackup)) {
    std::memcpy(v.start, wholePrimary ? primaryImage : scratch, v.size);
    return true;
  }
  *twoSaves = *twoSaves || walk.disagree != 0 || primaryRepeats != 0 || s->codecRepeats != 0;
  walk.keepAgreed = true;
  Persistents_ForEachStoredValue(s, CompareCopies, &walk);
  *agreed = walk.agreed;
  return false;
}

// Whether a raw page agrees with every byte (and bit) of [from, from +
// length) of the scratch image that the key-value copy restored.
bool AgreesWithHeld(const uint8_t* page, uint32_t from, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    const uint32_t o = from + i;
    const uint8_t held = ((heldBits[o >> 3] >> (o & 7)) & 1) != 0 ? 0xFF : heldBitValues[o];
    if (((page[i] ^ scratch[o]) & held) != 0) return false;
  }
  return true;
}

// A walk that puts every value of the scratch image that is not held wholly
// back at its default, and counts them.
struct LostWalk {
  const uint8_t* base;
  int lost;
};

void LetGoUnheld(void* context, uint32_t offset, uint32_t size, uint8_t bit) {
  auto* w = static_cast<LostWalk*>(context);
  if (Holds(heldBits, heldBitValues, offset, size, bit)) return;
  LetGo(w->base, offset, size, bit);
  ++w->lost;
}

// Puts a block that no whole copy holds together from whatever its copies
// still hold, over the defaults it was reset to: the values that both
// key-value copies hold alike (ReadKeyValueCopies), then every raw page that
// reads whole in either copy. Raw pages are taken only from a copy whose
// first page carries this store's version, or from either when neither first
// page reads, and only when nothing shows pages of two saves (twoSaves: raw
// copies whose whole pages fail their checksum, key-value copies that
// disagree or name a value twice; two whole raw pages that differ, or a raw
// page that differs from a value the key-value copies gave). A value that
// none of them gave whole stays at its default, every byte of it. False when
// nothing was taken; else *lost is the count of values left at their defaults.
bool PatchBlock(PersistentStore* s, const BlockView& v, bool twoSaves, uint32_t agreed, int* lost) {
  *lost = 0;
  const uint32_t payload = static_cast<uint32_t>(Persistents_PayloadSize(s));
  bool any = agreed > 0;
  const uint32_t rawPages = payload != 0 ? (v.size + payload - 1) / payload : 0;
  const uint32_t versionAt = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(v.version) - v.start);
  const uint32_t copies[2] = {Persistents_RoundToSector(s, s->regionBase),
                              Persistents_RoundToSector(s, s->regionBase + s->backupOffset)};
  bool usable[2];
  bool firstReads = false;
  for (int c = 0; c < 2; ++c) {
    const bool valid = PageKind(s, copies[c]) == 1;
    firstReads = firstReads || valid;
    usable[c] = valid && versionAt + 2 <= payload &&
                static_cast<uint16_t>(s->page[versionAt] | (s->page[versionAt + 1] << 8)) == s->descriptor->version;
  }
  if (!firstReads) usable[0] = usable[1] = true;
  // The raw pages are looked at before any is taken: both copies of a page,
  // and each against the key-value copies' values.
  for (uint32_t p = 0; p < rawPages && !twoSaves; ++p) {
    const uint32_t chunk = std::min(v.size - p * payload, payload);
    bool first = true;
    for (int c = 0; c < 2 && !twoSaves; ++c) {
      if (!usable[c] || PageKind(s, copies[c] + p * s->pageSize) != 1) continue;
      if (first) {
        std::memcpy(asidePage, s->page, chunk);
        twoSaves = !AgreesWithHeld(s->page, p * payload, chunk);
        first = false;
      } else {
        twoSaves = std::memcmp(asidePage, s->page, chunk) != 0;
      }
    }
  }
  for (uint32_t p = 0; p < rawPages && !twoSaves; ++p) {
    for (int c = 0; c < 2; ++c) {
      if (!usable[c] || PageKind(s, copies[c] + p * s->pageSize) != 1) continue;
      const uint32_t chunk = std::min(v.size - p * payload, payload);
      std::memcpy(scratch + p * payload, s->page, chunk);
      Persistents_MarkHeld(s, p * payload, chunk);
      any = true;
      break;
    }
  }
  if (!any) return false;
  LostWalk walk{v.start, 0};
  Persistents_ForEachStoredValue(s, LetGoUnheld, &walk);
  std::memcpy(v.start, scratch, v.size);
  *lost = walk.lost;
  return true;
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
  return !read || valid == 2;
}

// What the statistics area holds, as far as the first start goes.
enum StatisticsRemains {
  STATISTICS_ERASED,    // both copies erased: no start ever wrote them
  STATISTICS_WHOLE,     // the record read back whole at the open
  STATISTICS_FIRST_CUT, // no whole record, the backup copy erased: a first write cut in its primary copy
  STATISTICS_OTHER,     // anything else
};

StatisticsRemains ClassifyStatistics(PersistentStore* s) {
  if (statisticsStored) return STATISTICS_WHOLE;
  SetStatisticsJob(s);
  const bool primaryErased = PageKind(s, Persistents_RoundToSector(s, 0)) == 0;
  const bool backupErased = PageKind(s, Persistents_RoundToSector(s, s->backupOffset)) == 0;
  ClearJobParameters(s);
  if (backupErased) return primaryErased ? STATISTICS_ERASED : STATISTICS_FIRST_CUT;
  return STATISTICS_OTHER;
}

// How the start leaves a block that failed its check.
enum Outcome {
  OUTCOME_WHOLE,       // put together again with every value: written back at once
  OUTCOME_FIRST,       // no save of it ever finished: the defaults of a first start, written after the usual delay
  OUTCOME_PARTIAL,     // some values lost, the rest restored
  OUTCOME_LOST,        // no copy gave anything
  OUTCOME_EMPTY,       // nothing of it in storage but erased or torn pages: lost, the defaults written
};

// Whether a block that failed its check never finished a save, as a first
// start that lost its power before or in the block's first save leaves it.
// Every finished save leaves both raw copies and a key-value copy behind, and
// storage keeps them (a later save erases at most the sector it writes), so
// a block whose storage holds no more than the first pages of one raw copy
// never finished a save, unless a whole statistics record counts a start
// that read the block whole. Of a block whose storage is wholly erased that
// holds only where the rest of storage is as a first start leaves it: a
// start writes the statistics after a block's save, so a whole statistics
// record goes with the other block whole and with a failed check of this
// block at every start the record counts. Anything else is a loss.
// loadedWhole: each block's raw copies were read whole at this start.
bool NeverSaved(uint32_t index, const Remains remains[2], const bool loadedWhole[2], StatisticsRemains held) {
  const uint16_t failures = index == STORE_DATA_A ? statistics.checkFailuresA : statistics.checkFailuresB;
  // The counts include this start's, which found the block failing.
  const bool neverReadWhole = held != STATISTICS_WHOLE || failures == statistics.starts;
  if (remains[index] == REMAINS_UNFINISHED) return neverReadWhole;
  if (remains[index] != REMAINS_ERASED) return false;
  const uint32_t other = index ^ 1u;
  switch (held) {
    case STATISTICS_ERASED:
      return loadedWhole[other] || remains[other] == REMAINS_ERASED || remains[other] == REMAINS_UNFINISHED;
    case STATISTICS_FIRST_CUT:
      return loadedWhole[other];
    case STATISTICS_WHOLE:
      return loadedWhole[other] && neverReadWhole;
    default:
      return false;
  }
}

// Mends a block that failed its check (bits in block A's numbering, the block
// reset to its defaults): a tolerated wrong version only needs writing again;
// a block that never finished a save keeps the defaults of a first start
// (neverSaved); else the block is one whole key-value copy, or put together
// from what its copies still hold (lost with the defaults written when they
// hold nothing and its storage is erased or a first save's beginning).
// *lost counts the values lost; *unread tells that the device failed a read
// of the block's storage, so that a later start may read what this one could not.
Outcome MendBlock(PersistentStore* s, uint32_t index, bool tolerance, Remains remains, bool neverSaved, int* bits,
                  int* lost, bool* unread) {
  *lost = 0;
  *unread = remains == REMAINS_UNREAD;
  if (tolerance && (*bits & STORE_CHECK_A_VERSION) != 0) {
    *bits &= ~STORE_CHECK_A_VERSION;
    if (*bits == 0) return OUTCOME_WHOLE;
  }
  if (neverSaved) return OUTCOME_FIRST;
  BlockView v;
  if (!BeginPiecesRead(s, index, &v)) return OUTCOME_LOST;
  const uint32_t unreadBefore = s->pagesUnread;
  bool twoSaves = rawTwoSaves[index];
  uint32_t agreed = 0;
  Outcome outcome = remains == REMAINS_ERASED || remains == REMAINS_UNFINISHED ? OUTCOME_EMPTY : OUTCOME_LOST;
  if (ReadKeyValueCopies(s, v, &twoSaves, &agreed)) {
    *bits = 0;
    outcome = OUTCOME_WHOLE;
  } else if (PatchBlock(s, v, twoSaves, agreed, lost)) {
    outcome = *lost > 0 ? OUTCOME_PARTIAL : OUTCOME_WHOLE;
    if (*lost == 0) *bits = 0;
  }
  *unread = *unread || s->pagesUnread != unreadBefore;
  EndPiecesRead(s);
  return outcome;
}

}  // namespace

uint16_t Persistents_BlockCrc(const uint8_t* block, uint32_t checksumLength) {
  return Crc16_Compute(block, static_cast<int>(checksumLength));
}

uint8_t* Persistents_Scratch() { return scratch; }
int Persistents_StatisticsWereStored() { return statisticsStored ? 1 : 0; }
StorageStatistics* Persistents_MutableStatistics() { return &statistics; }
const StorageStatistics* Persistents_GetStatistics() { return &statistics; }

const PersistentStoreDescriptor* Persistents_GetStoreDescriptor() { return &mainDescriptor; }

PersistentStore* Persistents_GetMainStore() {
  if (mainStore.descriptor == nullptr) mainStore.descriptor = &mainDescriptor;
  return &mainStore;
}

void Persistents_NoteSealedMirror(const PersistentStore* s, uint32_t index, const uint8_t* mirror) {
  if (index <= STORE_DATA_B && mirror != nullptr) sealedMirror[index] = {s->descriptor, mirror};
}

bool Persistents_EqualsSealedMirror(const PersistentStore* s, uint32_t index, const uint8_t* mirror,
                                    const uint8_t* block, uint32_t size) {
  return index <= STORE_DATA_B && mirror != nullptr && block != nullptr && sealedMirror[index].mirror == mirror &&
         sealedMirror[index].descriptor == s->descriptor && std::memcmp(block, mirror, size) == 0;
}

void Persistents_SealBlock(PersistentStore* s, uint32_t index) {
  BlockView v;
  if (!GetBlock(s, index, &v)) return;
  // While the block is being saved its mirror is the image on its way to
  // storage; the next RAM check brings it up to date.
  const bool takeMirror = v.mirror != nullptr && !(s->job == STORE_JOB_SAVE && s->blockIndex == index);
  // A block equal to its sealed mirror is sealed already, and so is the mirror.
  if (Persistents_EqualsSealedMirror(s, index, v.mirror, v.start, v.size)) return;
  // A block equal to the image last proved sealed has its seal words already.
  if (!KnownSealed(s, index, v, v.start)) {
    WriteWord(v.version, s->descriptor->version);
    WriteWord(v.check, Persistents_BlockCrc(v.start, v.checksumLength));
    // The version word read back: a check word written over it unseals the block.
    if (ReadWord(v.version) == s->descriptor->version) NoteSealed(s, index, v, v.start);
  }
  if (!takeMirror) return;
  std::memcpy(v.mirror, v.start, v.size);
  if (ReadWord(v.version) == s->descriptor->version) Persistents_NoteSealedMirror(s, index, v.mirror);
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
  // The blocks are not checked yet: neither mirror is known sealed.
  sealedMirror[0] = sealedMirror[1] = SealedMirror{};
  Persistents_InitStore(store);
  store->requests |= STORE_REQ_READ_STATS;
  int r = Persistents_RunUntilIdle(store);
  StorageStatistics read{};
  DeserializeStatistics(statisticsImage, &read);
  statisticsStored = true;
  if (r < 0 || read.marker != 0 || Crc16_Compute(statisticsImage, STORAGE_STATISTICS_SIZE - 2) != read.crc) {
    read = StorageStatistics{};
    statisticsStored = false;
  }
  statistics = read;
  ++statistics.starts;
  return 0;
}

int Persistents_CheckAndRepair(PersistentStore* store) {
  if (store == nullptr || store->descriptor == nullptr) return TVM_ERR_MISSING;
  const PersistentStoreDescriptor* d = store->descriptor;
  ResetBlocks(1, 1);
  lostOfAKnown = false;

  bool rewrite[2] = {false, false};
  int bits[2];
  bits[0] = LoadBlock(store, STORE_DATA_A, &rewrite[0]);
  bits[1] = LoadBlock(store, STORE_DATA_B, &rewrite[1]);
  for (uint32_t index : {STORE_DATA_A, STORE_DATA_B})
    if (bits[index] == 0 && !rewrite[index] && !KeyValueCopiesStand(store, index)) rewrite[index] = true;
  if (bits[0] != 0) ++statistics.checkFailuresA;
  if (bits[1] != 0) ++statistics.checkFailuresB;

  Outcome outcome[2] = {OUTCOME_WHOLE, OUTCOME_WHOLE};
  int lost[2] = {0, 0};
  bool unread[2] = {false, false};  // the device failed a read of the block's storage
  bool quiet[2] = {false, false};  // a first start of a new device: nothing to say
  if (bits[0] != 0 || bits[1] != 0) {
    ResetBlocks(bits[0] != 0, bits[1] != 0);
    const bool loadedWhole[2] = {bits[0] == 0, bits[1] == 0};
    Remains remains[2] = {REMAINS_ERASED, REMAINS_ERASED};
    for (uint32_t index : {STORE_DATA_A, STORE_DATA_B})
      if (bits[index] != 0) remains[index] = ClassifyRemains(store, index);
    const StatisticsRemains held = ClassifyStatistics(store);
    // Block A last: the held maps then tell what of it was lost.
    for (uint32_t index : {STORE_DATA_B, STORE_DATA_A}) {
      if (bits[index] == 0) continue;
      const bool neverSaved = NeverSaved(index, remains, loadedWhole, held);
      outcome[index] = MendBlock(store, index, (index == STORE_DATA_A ? d->toleranceA : d->toleranceB) != 0,
                                 remains[index], neverSaved, &bits[index], &lost[index], &unread[index]);
      if (outcome[index] == OUTCOME_WHOLE) rewrite[index] = true;
      // Only storage that was never written starts without a word: every
      // block erased (or one holding the first pages of its first save,
      // which is reported) and the statistics erased.
      const uint32_t other = index ^ 1u;
      quiet[index] = outcome[index] == OUTCOME_FIRST && remains[index] == REMAINS_ERASED && held == STATISTICS_ERASED &&
                     !loadedWhole[other] &&
                     (remains[other] == REMAINS_ERASED || remains[other] == REMAINS_UNFINISHED);
    }
    lostOfAKnown = outcome[0] == OUTCOME_PARTIAL;
    if (bits[0] != 0) ++statistics.failuresLeftA;
    if (bits[1] != 0) ++statistics.failuresLeftB;
  }

  // Every block is sealed as it now stands, and its mirror taken.
  Persistents_SealBlock(store, STORE_DATA_A);
  Persistents_SealBlock(store, STORE_DATA_B);
  if (bits[0] == 0) {
    store->requests &= ~STORE_REQ_START_TIMER_A;
    store->requests |= STORE_REQ_WRITTEN_A;
  }
  if (bits[1] == 0) {
    store->requests &= ~STORE_REQ_START_TIMER_B;
    store->requests |= STORE_REQ_WRITTEN_B;
  }
  // A block put together again whole is written back at once, so that
  // storage holds two whole copies again. So is a block that lost values
  // (the defaults stand in for them): the loss is told once, and the next
  // start finds the block whole. Only where the device failed a read of the
  // block's storage do its stored copies stay, for a later start to read
  // again. A block that never finished a save gets the defaults written
  // after the usual delay, and the statistics follow the first of them.
  for (uint32_t index : {STORE_DATA_A, STORE_DATA_B}) {
    const bool mended = bits[index] == 0 ? rewrite[index] : outcome[index] == OUTCOME_PARTIAL && !unread[index];
    if (mended) store->requests |= index == STORE_DATA_A ? STORE_REQ_WRITE_A : STORE_REQ_WRITE_B;
  }
  const bool firstA = outcome[0] == OUTCOME_FIRST;
  const bool firstB = outcome[1] == OUTCOME_FIRST;
  // Storage with nothing of a block to try again later gets its defaults.
  const bool emptyA = firstA || outcome[0] == OUTCOME_EMPTY;
  const bool emptyB = firstB || outcome[1] == OUTCOME_EMPTY;
  if (emptyA || emptyB) Persistents_RequestWrite(store, emptyA, emptyB);
  // Settings that were stored but could not be read back are gone for this
  // run: the user is told how many, of which block, and the statistics count
  // it (failures left).
  static const char* const names[2] = {"A", "B"};
  for (uint32_t index : {STORE_DATA_A, STORE_DATA_B}) {
    if (outcome[index] == OUTCOME_LOST || outcome[index] == OUTCOME_EMPTY)
      Tvm_JniKernel_PrintF("Settings block %s: no stored copy could be read, the defaults are in use\n", names[index]);
    // A first save that never finished committed nothing: its pages are one
    // save's beginning, and the rest of that save is nowhere. The block
    // starts from the defaults of a first start, as before that save, and
    // the start says so.
    else if (outcome[index] == OUTCOME_FIRST && !quiet[index])
      Tvm_JniKernel_PrintF("Settings block %s: the first save was cut short, the defaults are in use\n", names[index]);
    else if (outcome[index] == OUTCOME_PARTIAL)
      Tvm_JniKernel_PrintF("Settings block %s: %d stored %s could not be read, their defaults are in use\n",
                           names[index], lost[index], lost[index] == 1 ? "value" : "values");
  }
  // The start read each page from one copy only: both copies of a good block
  // are verified on their own soon after, so that a copy torn by a power cut
  // is rewritten now rather than at the next hourly verification.
  if (bits[0] == 0 && !rewrite[0]) store->requests |= STORE_REQ_VERIFY_A;
  if (bits[1] == 0 && !rewrite[1]) store->requests |= STORE_REQ_VERIFY_B;
  store->requests |= STORE_REQ_RESEAL_STATS;
  if (firstA || firstB)
    store->statisticsAfterDefaults = 1;
  else
    store->requests |= STORE_REQ_WRITE_STATS;
  return bits[0] | (bits[1] << 4);
}

int Persistents_StoreStep(PersistentStore* store) {
  if (store == nullptr || store->descriptor == nullptr) return TVM_ERR_MISSING;
  Tvm_TriggerWatchdog();
  // The application has started: what it did not set up of the values lost stays at the defaults.
  Persistents_ForgetLostValues();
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

void Persistents_ForgetLostValues() { lostOfAKnown = false; }

int Persistents_TakeLostValue(const void* variable, uint32_t size, uint8_t bit) {
  const auto* p = static_cast<const uint8_t*>(variable);
  if (!lostOfAKnown || p == nullptr || size == 0 || p < Persistents_BlockA ||
      p + size > Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE)
    return 0;
  const auto offset = static_cast<uint32_t>(p - Persistents_BlockA);
  if (Holds(heldBits, heldBitValues, offset, size, bit)) return 0;
  if (bit != 0) {
    heldBitValues[offset] = static_cast<uint8_t>(heldBitValues[offset] | bit);
  } else {
    for (uint32_t i = offset; i < offset + size; ++i) heldBits[i >> 3] = static_cast<uint8_t>(heldBits[i >> 3] | (1u << (i & 7)));
  }
  return 1;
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
  if (store->timerA >= 1 && --store->timerA == 0) {
    q |= STORE_REQ_WRITE_A | STORE_REQ_SEAL_A;
    // The job order writes the block before the statistics.
    if (store->statisticsAfterDefaults != 0) q |= STORE_REQ_RESEAL_STATS | STORE_REQ_WRITE_STATS;
    store->statisticsAfterDefaults = 0;
  }
  if (store->timerB >= 1) {
    if (--store->timerB == 0) {
      q |= STORE_REQ_WRITE_B | STORE_REQ_RESEAL_STATS | STORE_REQ_WRITE_STATS | STORE_REQ_ARM_VERIFY;
      store->statisticsAfterDefaults = 0;
    }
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
