#include "Persistents_Pages.h"

#include <algorithm>
#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Tvm_Result.h"
#include "Tvm_Util.h"

namespace {

constexpr uint32_t kSector = 4096;

// Save sub-states: odd states set a copy up, the even state after writes one page per step.
enum : uint32_t {
  SAVE_START = 0,
  SAVE_RAW_PRIMARY_SETUP = 1,
  SAVE_RAW_PRIMARY = 2,
  SAVE_RAW_BACKUP_SETUP = 3,
  SAVE_RAW_BACKUP = 4,
  SAVE_KV_PRIMARY_SETUP = 5,
  SAVE_KV_PRIMARY = 6,
  SAVE_KV_BACKUP_SETUP = 7,
  SAVE_KV_BACKUP = 8,
  SAVE_MARKERS_PRIMARY_SETUP = 9,
  SAVE_MARKERS_PRIMARY = 10,
  SAVE_MARKERS_BACKUP_SETUP = 11,
  SAVE_MARKERS_BACKUP = 12,
  SAVE_DONE = 13,
};

void PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

uint32_t AreaSize(const PersistentStore* s) { return s->area < 2 ? s->areaInfo[s->area].size : 0; }

// A page at offset fits wholly inside the job's area.
bool PageFits(const PersistentStore* s, uint32_t offset, uint32_t length) {
  uint32_t size = AreaSize(s);
  return offset <= size && length <= size - offset;
}

// Writes the page buffer at the current offset; its trailer is appended
// first unless the page carries it already (`sealed`).
int WritePage(PersistentStore* s, bool sealed = false) {
  if (!PageFits(s, s->offset, s->pageSize)) return TVM_ERR_BUFFER;
  int r = Persistents_PrepareSector(s);
  if (r < 0) return r;
  if (!sealed) Persistents_AppendTrailer(s->page, static_cast<int>(s->pageSize));
  return Storage_WriteStorage(static_cast<int>(s->area), static_cast<int>(s->offset), s->page,
                              static_cast<int>(s->pageSize));
}

uint32_t* CompletedCounter(PersistentStore* s) {
  if (s->blockIndex == STORE_DATA_A) return &s->writesCompletedA;
  if (s->blockIndex == STORE_DATA_B) return &s->writesCompletedB;
  return &s->writesCompletedStatistics;
}

// Where the raw copy being written or read ends: the key-value copy begins there.
uint32_t RawLimit(const PersistentStore* s, bool backup) {
  return s->regionBase + (backup ? s->backupOffset : 0) + s->keyValueOffset;
}

// Counts a failed page write; true when the copy is to be given up (the third in a row).
bool GiveUpAfterFailure(PersistentStore* s) {
  if (++s->failedWrites < static_cast<uint32_t>(STORE_WRITE_RETRIES)) return false;
  s->failedWrites = 0;
  return true;
}

// The state after a raw copy is done (or given up).
uint32_t AfterRawCopy(const PersistentStore* s, uint32_t state) {
  if (state == SAVE_RAW_PRIMARY) return s->primaryGood ? SAVE_KV_PRIMARY_SETUP : SAVE_RAW_BACKUP_SETUP;
  return s->primaryGood ? SAVE_RAW_PRIMARY_SETUP : SAVE_KV_PRIMARY_SETUP;
}

// Whether the live block's checksum differs from the one it was sealed with
// when its save began. The save's source (the sealed image) stays as it is
// for the whole save, so its checksum is taken once; while the live bytes
// equal it they have the same checksum, and only a block that differs is
// summed again.
bool ChangedSinceSeal(PersistentStore* s) {
  const bool ownSource = s->saveSource != nullptr && s->saveSource != s->dataStart;
  if (!ownSource || std::memcmp(s->dataStart, s->saveSource, s->checksumLength) != 0)
    return Persistents_BlockCrc(s->dataStart, s->checksumLength) != s->expectedCrc;
  if (s->sourceCrcState == 0)
    s->sourceCrcState = Persistents_BlockCrc(s->saveSource, s->checksumLength) == s->expectedCrc ? 1 : 2;
  return s->sourceCrcState == 2;
}

int RawPageStep(PersistentStore* s) {
  const uint32_t state = s->subState;
  const bool backup = state == SAVE_RAW_BACKUP;
  const uint32_t payload = static_cast<uint32_t>(Persistents_PayloadSize(s));
  if (s->changeCheck && s->savedTimer != nullptr && ChangedSinceSeal(s))
    *s->savedTimer = 5;  // changed while being written: written again 5 s later
  if (s->done >= s->dataLength) {
    s->subState = AfterRawCopy(s, state);
    return 1;
  }
  if (s->offset + s->pageSize > RawLimit(s, backup)) {
    s->resultBits |= backup ? STORE_BIT_BACKUP_RAW_OVERRUN : STORE_BIT_PRIMARY_RAW_OVERRUN;
    s->subState = AfterRawCopy(s, state);
    return 1;
  }
  uint32_t chunk = std::min(s->dataLength - s->done, payload);
  std::memcpy(s->page, s->saveSource + s->done, chunk);
  std::memset(s->page + chunk, STORE_RAW_FILL, payload - chunk);
  if (WritePage(s) < 0) {
    if (GiveUpAfterFailure(s)) {
      s->resultBits |= backup ? STORE_BIT_BACKUP_RAW : STORE_BIT_PRIMARY_RAW;
      s->subState = AfterRawCopy(s, state);
    } else {
      s->subState = state - 1;  // start the copy again from its first page
    }
    return 1;
  }
  s->done += chunk;
  s->offset += s->pageSize;
  return 1;
}

// A key-value page (list or end markers) at the current offset stays inside
// its copy; past the end the save fails.
bool KeyValuePageFits(PersistentStore* s, bool backup) {
  const uint32_t limit = backup ? s->regionEnd : s->regionBase + s->backupOffset;
  if (s->offset + s->pageSize <= limit) return true;
  s->resultBits |= backup ? STORE_BIT_REGION_END : STORE_BIT_PRIMARY_KV_OVERRUN;
  return false;
}

// A key-value page could not be written: the copy starts again from its first
// page, or is given up after the last retry. A backup given up fails the save;
// a primary given up goes on with `afterPrimary`.
int KeyValueWriteFailed(PersistentStore* s, uint32_t state, bool backup, uint32_t afterPrimary) {
  if (!GiveUpAfterFailure(s)) {
    s->subState = state - 1;
    return 1;
  }
  if (backup) {
    s->resultBits |= STORE_BIT_BACKUP_KV;
    return TVM_ERR_FATAL;
  }
  s->resultBits |= STORE_BIT_PRIMARY_KV;
  s->subState = afterPrimary;
  return 1;
}

// Key-value pages (trailer included) as a save encoded them from its source,
// page by page from the first, with the id each page left off at. Both
// copies of a save encode the same source the same way, so the backup copy
// writes the pages its primary copy encoded instead of encoding them again.
// With a fixed registry the pages depend on nothing but the source's bytes:
// a later save of the same block from the same bytes writes them as well.
// One set per block; a page the set lacks is encoded as ever.
struct KeptPages {
  uint32_t save;  // the save that may write them (PersistentStore::keptSave), 0 for none
  const PersistentStoreDescriptor* descriptor;
  const uint8_t* source;  // the codec's target: the block's mirror
  const uint8_t* dataStart;
  uint32_t dataLength;
  uint32_t pageSize;
  bool imageKept;  // image holds the source's bytes the pages were encoded from
  uint32_t count;  // pages kept, from the first
  // Room for the pages (block A's defaults take 111, block B's 10) and the image.
  uint32_t capacity;
  uint16_t* next;
  uint8_t (*pages)[STORE_PAGE_SIZE];
  uint32_t imageSize;
  uint8_t* image;
};
constexpr uint32_t kKeptPagesA = 160;
constexpr uint32_t kKeptPagesB = 32;
uint16_t keptNextA[kKeptPagesA];
uint16_t keptNextB[kKeptPagesB];
alignas(8) uint8_t keptPagesA[kKeptPagesA][STORE_PAGE_SIZE];
alignas(8) uint8_t keptPagesB[kKeptPagesB][STORE_PAGE_SIZE];
alignas(8) uint8_t keptImageA[PERSISTENTS_BLOCK_A_SIZE];
alignas(8) uint8_t keptImageB[PERSISTENTS_BLOCK_B_SIZE];
KeptPages kept[2] = {
    {0, nullptr, nullptr, nullptr, 0, 0, false, 0, kKeptPagesA, keptNextA, keptPagesA, sizeof keptImageA, keptImageA},
    {0, nullptr, nullptr, nullptr, 0, 0, false, 0, kKeptPagesB, keptNextB, keptPagesB, sizeof keptImageB, keptImageB},
};
uint32_t lastSave = 0;

// The set of the block a save writes, for a save whose codec reads its own
// unchanging source (the mirror rather than the live block); else null.
KeptPages* KeptSetOf(const PersistentStore* s) {
  if (s->blockIndex > STORE_DATA_B || s->codecTarget == nullptr || s->codecTarget == s->dataStart ||
      s->pageSize > STORE_PAGE_SIZE)
    return nullptr;
  return &kept[s->blockIndex];
}

// At the start of a save's primary key-value copy: the block's set becomes
// this save's, kept as it is when it was encoded from the same bytes the
// same way, else emptied.
void TakeKeptPages(PersistentStore* s) {
  s->keptSave = 0;
  KeptPages* k = KeptSetOf(s);
  if (k == nullptr) return;
  if (++lastSave == 0) ++lastSave;
  s->keptSave = lastSave;
  const PersistentStoreDescriptor* d = s->descriptor;
  const bool same = k->count > 0 && k->imageKept && d->fixedRegistry != 0 && k->descriptor == d &&
                    k->source == s->codecTarget && k->dataStart == s->dataStart &&
                    k->dataLength == s->dataLength && k->pageSize == s->pageSize &&
                    std::memcmp(k->image, s->codecTarget, s->dataLength) == 0;
  k->save = lastSave;
  if (same) return;
  k->descriptor = d;
  k->source = s->codecTarget;
  k->dataStart = s->dataStart;
  k->dataLength = s->dataLength;
  k->pageSize = s->pageSize;
  k->count = 0;
  k->imageKept = d->fixedRegistry != 0 && s->dataLength <= k->imageSize;
  if (k->imageKept) std::memcpy(k->image, s->codecTarget, s->dataLength);
}

// The block's set when it belongs to the save under way.
KeptPages* KeptPagesOfSave(const PersistentStore* s) {
  KeptPages* k = KeptSetOf(s);
  return k != nullptr && s->keptSave != 0 && k->save == s->keptSave ? k : nullptr;
}

int KeyValuePageStep(PersistentStore* s) {
  const uint32_t state = s->subState;
  const bool backup = state == SAVE_KV_BACKUP;
  if (!KeyValuePageFits(s, backup)) return TVM_ERR_FATAL;
  KeptPages* k = KeptPagesOfSave(s);
  const uint32_t at = s->keyValuePage;
  uint16_t next = s->keyValueNextId;
  int r;
  if (k != nullptr && at < k->count) {
    std::memcpy(s->page, k->pages[at], s->pageSize);
    next = k->next[at];
    r = WritePage(s, true);
  } else {
    r = Persistents_StorageToBuffer(s, &next, Persistents_PayloadSize(s));
    if (r >= 0) r = WritePage(s);
    if (r >= 0 && k != nullptr && at == k->count && at < k->capacity) {
      std::memcpy(k->pages[at], s->page, s->pageSize);
      k->next[at] = next;
      ++k->count;
    }
  }
  if (r < 0) return KeyValueWriteFailed(s, state, backup, SAVE_KV_BACKUP_SETUP);
  s->keyValueNextId = next;
  s->keyValuePage = at + 1;
  s->offset += s->pageSize;
  if (next == 0) s->subState = backup ? SAVE_MARKERS_BACKUP_SETUP : SAVE_MARKERS_PRIMARY_SETUP;
  return 1;
}

int MarkerPageStep(PersistentStore* s) {
  const uint32_t state = s->subState;
  const bool backup = state == SAVE_MARKERS_BACKUP;
  if (!KeyValuePageFits(s, backup)) return TVM_ERR_FATAL;
  const int payload = Persistents_PayloadSize(s);
  uint8_t marker[8];
  Persistents_MakeEndMarker(marker);
  std::memset(s->page, 0xFF, static_cast<size_t>(payload));
  for (int p = 0; p + 8 <= payload; p += 8) std::memcpy(s->page + p, marker, 8);
  // Without the primary's markers the backup key-value copy stays as it was:
  // whole, from the previous save.
  if (WritePage(s) < 0) return KeyValueWriteFailed(s, state, backup, SAVE_DONE);
  s->offset += s->pageSize;
  if (++s->done >= static_cast<uint32_t>(STORE_END_MARKER_PAGES))
    s->subState = backup ? SAVE_DONE : SAVE_KV_BACKUP_SETUP;
  return 1;
}

// Sets a copy up from its set-up state: writing starts at the first sector
// boundary from `start`, with the copy's failure bits cleared.
void BeginCopy(PersistentStore* s, uint32_t start, uint16_t failureBits) {
  s->offset = Persistents_RoundToSector(s, start);
  s->eraseBoundary = s->offset;
  s->resultBits &= static_cast<uint16_t>(~failureBits);
  s->subState += 1;
}

// Sets a key-value copy up: its pages from the first value and the first page on.
void BeginKeyValueCopy(PersistentStore* s, uint32_t start, uint16_t failureBits) {
  s->keyValueNextId = 0;
  s->keyValuePage = 0;
  BeginCopy(s, start, failureBits);
}

// Reads the page of one copy that holds byte position `done` of the data:
// the primary copy, the backup copy, or (mixed) the primary else the backup.
int ReadDataPage(PersistentStore* s, uint32_t mode) {
  int r = TVM_ERR_FATAL;
  if (mode != STORE_READ_BACKUP) {
    r = Persistents_ReadPage(s, s->offset, s->page, static_cast<int>(s->pageSize));
    if (r >= 0) return r;
    s->resultBits |= STORE_BIT_PRIMARY_RAW;
    if (mode == STORE_READ_PRIMARY) return r;
  }
  r = Persistents_ReadPage(s, s->offset + s->backupOffset, s->page, static_cast<int>(s->pageSize));
  if (r < 0) s->resultBits |= STORE_BIT_BACKUP_RAW;
  return r;
}

}  // namespace

int Persistents_PayloadSize(const PersistentStore* store) {
  return static_cast<int>(store->pageSize) - STORE_PAGE_TRAILER_SIZE;
}

void Persistents_AppendTrailer(uint8_t* page, int pageSize) {
  const int payload = pageSize - STORE_PAGE_TRAILER_SIZE;
  uint8_t* t = page + payload;
  PutU32(t, STORE_PAGE_MAGIC);
  PutU32(t + 4, Crc32_Compute(page, payload));
  PutU32(t + 8, 0);
  PutU32(t + 12, Crc32_Compute(t, 12));
}

int Persistents_IsPageValid(const uint8_t* page, int pageSize) {
  if (page == nullptr || pageSize <= STORE_PAGE_TRAILER_SIZE) return 0;
  const int payload = pageSize - STORE_PAGE_TRAILER_SIZE;
  const uint8_t* t = page + payload;
  if (GetU32(t) != STORE_PAGE_MAGIC) return 0;
  if (GetU32(t + 12) != Crc32_Compute(t, 12)) return 0;
  return GetU32(t + 4) == Crc32_Compute(page, payload) ? 1 : 0;
}

uint32_t Persistents_RoundToSector(const PersistentStore* store, uint32_t offset) {
  int out = 0;
  if (offset <= 0x7FFFF000u && Storage_RoundToSector(static_cast<int>(store->area), static_cast<int>(offset), &out) >= 0 &&
      out >= 0 && static_cast<uint32_t>(out) >= offset && static_cast<uint32_t>(out) - offset < kSector)
    return static_cast<uint32_t>(out);
  return (offset + kSector - 1) / kSector * kSector;
}

int Persistents_ReadPage(PersistentStore* store, uint32_t offset, uint8_t* buffer, int length) {
  if (store == nullptr || buffer == nullptr || length <= STORE_PAGE_TRAILER_SIZE) return TVM_ERR_MISSING;
  if (!PageFits(store, offset, static_cast<uint32_t>(length))) return TVM_ERR_BUFFER;
  int r = Storage_ReadStorage(static_cast<int>(store->area), static_cast<int>(offset), buffer, length);
  if (r < 0) {
    ++store->pagesUnread;
    return r;
  }
  if (!Persistents_IsPageValid(buffer, length)) return TVM_ERR_FATAL;
  return 0;
}

int Persistents_PrepareSector(PersistentStore* store) {
  if (store->offset < store->eraseBoundary) return 0;
  if (store->area < 2 && store->areaInfo[store->area].flags == 0) {
    int r = Storage_EraseStorage(static_cast<int>(store->area), static_cast<int>(store->offset));
    if (r < 0) return r;
  }
  store->eraseBoundary = (store->offset / kSector + 1) * kSector;
  return 0;
}

int Persistents_SaveJob(PersistentStore* s) {
  for (;;) {
    switch (s->subState) {
      case SAVE_START:
        s->skipKeyValue = 0;
        s->subState = s->primaryGood ? SAVE_RAW_BACKUP_SETUP : SAVE_RAW_PRIMARY_SETUP;
        break;
      case SAVE_RAW_PRIMARY_SETUP:
        s->done = 0;
        BeginCopy(s, s->regionBase, STORE_BIT_PRIMARY_RAW | STORE_BIT_PRIMARY_RAW_OVERRUN);
        break;
      case SAVE_RAW_BACKUP_SETUP:
        s->done = 0;
        BeginCopy(s, s->regionBase + s->backupOffset, STORE_BIT_BACKUP_RAW | STORE_BIT_BACKUP_RAW_OVERRUN);
        break;
      case SAVE_KV_PRIMARY_SETUP:
        // The statistics have no values of their own to list.
        if (s->skipKeyValue || s->blockIndex == STORE_DATA_STATISTICS) {
          s->subState = SAVE_DONE;
          break;
        }
        TakeKeptPages(s);
        BeginKeyValueCopy(s, s->regionBase + s->keyValueOffset, STORE_BIT_PRIMARY_KV | STORE_BIT_PRIMARY_KV_OVERRUN);
        break;
      case SAVE_KV_BACKUP_SETUP:
        BeginKeyValueCopy(s, s->regionBase + s->backupOffset + s->keyValueOffset,
                          STORE_BIT_BACKUP_KV | STORE_BIT_REGION_END);
        break;
      case SAVE_MARKERS_PRIMARY_SETUP:
      case SAVE_MARKERS_BACKUP_SETUP:
        s->done = 0;
        s->subState += 1;
        break;
      case SAVE_RAW_PRIMARY:
      case SAVE_RAW_BACKUP:
        return RawPageStep(s);
      case SAVE_KV_PRIMARY:
      case SAVE_KV_BACKUP:
        return KeyValuePageStep(s);
      case SAVE_MARKERS_PRIMARY:
      case SAVE_MARKERS_BACKUP:
        return MarkerPageStep(s);
      case SAVE_DONE:
        ++*CompletedCounter(s);
        return 0;
      default:
        return TVM_ERR_FATAL;
    }
  }
}

int Persistents_ReadJob(PersistentStore* s) {
  const uint32_t payload = static_cast<uint32_t>(Persistents_PayloadSize(s));
  if (s->subState == 0) {
    s->done = 0;
    s->offset = Persistents_RoundToSector(s, s->regionBase);
    s->resultBits &= static_cast<uint16_t>(~(STORE_BIT_PRIMARY_RAW | STORE_BIT_BACKUP_RAW));
    s->primaryGood = 0;
    s->subState = 1;
  }
  if (s->done >= s->dataLength) {
    s->primaryGood = (s->resultBits & STORE_BIT_PRIMARY_RAW) == 0 ? 1 : 0;
    if (s->readMode == STORE_READ_MIXED && s->blockIndex <= STORE_DATA_STATISTICS)
      s->primaryGoodOf[s->blockIndex] = s->primaryGood;
    return 0;
  }
  int r = ReadDataPage(s, s->readMode);
  if (r < 0) return r;
  uint8_t* destination = s->codecTarget != nullptr ? s->codecTarget : s->dataStart;
  uint32_t chunk = std::min(s->dataLength - s->done, payload);
  std::memcpy(destination + s->done, s->page, chunk);
  s->done += chunk;
  s->offset += s->pageSize;
  return 1;
}

int Persistents_ReadKeyValueJob(PersistentStore* s) {
  if (s->subState == 0) {
    s->offset = Persistents_RoundToSector(s, s->regionBase + s->keyValueOffset);
    s->badKeyValuePages = 0;
    s->formatWord = -1;
    s->subState = 1;
  }
  if (s->offset + s->pageSize > s->regionBase + s->backupOffset) return TVM_ERR_FATAL;
  int r = Persistents_ReadPage(s, s->offset, s->page, static_cast<int>(s->pageSize));
  if (r < 0) r = Persistents_ReadPage(s, s->offset + s->backupOffset, s->page, static_cast<int>(s->pageSize));
  if (r >= 0) r = Persistents_BufferToStorage(s, Persistents_PayloadSize(s));
  s->offset += s->pageSize;
  if (r == 0) {
    Persistents_OnBlockLoaded();
    return 0;
  }
  if (r > 0) {
    s->badKeyValuePages = 0;
    return 1;
  }
  if (++s->badKeyValuePages > static_cast<uint32_t>(STORE_KV_BAD_PAGES_FORGIVEN)) return r;
  return 1;
}

int Persistents_VerifyJob(PersistentStore* s) {
  const uint32_t payload = static_cast<uint32_t>(Persistents_PayloadSize(s));
  if (s->subState == 0) {
    s->resultBits &= static_cast<uint16_t>(~(STORE_BIT_PRIMARY_RAW | STORE_BIT_BACKUP_RAW));
    s->primaryGood = 0;
    s->readMode = STORE_READ_PRIMARY;
    s->subState = 1;
  }
  if (s->subState == 1) {  // set up a pass over one copy
    s->done = 0;
    s->offset = Persistents_RoundToSector(s, s->regionBase);
    s->crc = Crc16_Init();
    s->expectedCrc = 0;
    s->subState = 2;
  }
  // Each copy is checked on its own: a copy that only reads well with the
  // help of the other is not a copy to rely on.
  const uint32_t end = s->checksumLength + 2;
  bool passDone = false;
  bool copyBad = false;
  if (s->done < end) {
    if (ReadDataPage(s, s->readMode) < 0) {
      copyBad = true;
      passDone = true;
    } else {
      uint32_t chunk = std::min(end - s->done, payload);
      // The checksummed bytes of the page in one go, the stored CRC after them byte by byte.
      uint32_t i = 0;
      if (s->done < s->checksumLength) {
        i = std::min(chunk, s->checksumLength - s->done);
        s->crc = Crc16_UpdateBlock(s->crc, s->page, static_cast<int>(i));
      }
      for (; i < chunk; ++i) {
        uint32_t at = s->done + i;
        uint8_t b = s->page[i];
        if (at < s->checksumLength)
          s->crc = Crc16_Update(s->crc, b);
        else if (at == s->checksumLength)
          s->expectedCrc = b;
        else
          s->expectedCrc = static_cast<uint16_t>(s->expectedCrc | (b << 8));
      }
      s->done += chunk;
      s->offset += s->pageSize;
      if (s->done < end) return 1;
      passDone = true;
      copyBad = Crc16_Final(s->crc) != s->expectedCrc;
    }
  }
  if (!passDone) return 1;
  if (s->readMode == STORE_READ_PRIMARY) {
    s->primaryGood = copyBad ? 0 : 1;
    if (s->blockIndex <= STORE_DATA_STATISTICS) s->primaryGoodOf[s->blockIndex] = s->primaryGood;
    if (copyBad) s->resultBits |= STORE_BIT_PRIMARY_RAW;
    s->readMode = STORE_READ_BACKUP;
    s->subState = 1;
    return 1;
  }
  if (copyBad) s->resultBits |= STORE_BIT_BACKUP_RAW;
  if ((s->resultBits & (STORE_BIT_PRIMARY_RAW | STORE_BIT_BACKUP_RAW)) == 0) return 0;
  s->requests |= s->blockIndex == STORE_DATA_A ? STORE_REQ_WRITE_A : STORE_REQ_WRITE_B;
  return TVM_ERR_FATAL;
}

int Persistents_CheckRamJob(PersistentStore* s) {
  const PersistentStoreDescriptor* d = s->descriptor;
  StorageStatistics* stats = Persistents_MutableStatistics();
  for (uint32_t index = 0; index < 2; ++index) {
    uint8_t* block = index == 0 ? d->blockA : d->blockB;
    uint32_t size = index == 0 ? d->sizeA : d->sizeB;
    const uint16_t* versionWord = index == 0 ? d->versionA : d->versionB;
    const uint16_t* checkWord = index == 0 ? d->checkA : d->checkB;
    if (block == nullptr || versionWord == nullptr || checkWord == nullptr) continue;
    uint16_t version;
    uint16_t check;
    std::memcpy(&version, versionWord, 2);
    std::memcpy(&check, checkWord, 2);
    uint32_t checksumLength = static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(checkWord) - block);
    int16_t* run = index == 0 ? &s->ramFailureRunA : &s->ramFailureRunB;
    uint8_t* mirror = index == 0 ? s->mirrorA : s->mirrorB;
    // Unchanged since the mirror was taken sealed: the block is sealed, and
    // the mirror already holds it (the seal words lie inside what is compared).
    const auto* versionAt = reinterpret_cast<const uint8_t*>(versionWord);
    const bool wordsInside = versionAt >= block && versionAt + 2 <= block + size && checksumLength + 2 <= size &&
                             reinterpret_cast<const uint8_t*>(checkWord) >= block;
    if (wordsInside && Persistents_EqualsSealedMirror(s, index, mirror, block, size)) {
      *run = 0;
      continue;
    }
    bool good = version == d->version && Persistents_BlockCrc(block, checksumLength) == check;
    if (good) {
      *run = 0;
      if (mirror != nullptr) {
        std::memcpy(mirror, block, size);
        if (wordsInside) Persistents_NoteSealedMirror(s, index, mirror);
      }
      continue;
    }
    uint16_t* failures = index == 0 ? &stats->ramCheckFailuresA : &stats->ramCheckFailuresB;
    ++*failures;
    if (*run < 0) continue;
    if (++*run > 20) {
      *run = -1;
      s->requests |= index == 0 ? STORE_REQ_READ_KV_A : STORE_REQ_READ_KV_B;
    }
  }
  return 0;
}
