#pragma once
// The storage engine that keeps settings blocks A and B and its statistics in
// the host's storage areas: one context object driven in small steps. Every
// block lives three times: the live block, a RAM mirror holding its last
// sealed image, and in storage as a primary and a backup copy, each once as a
// raw image and once as a key-value list.
#include <cstdint>

#include "Persistents_Codec.h"
#include "Tvm_Devices.h"
#include "Values_Directory.h"

// Constant description of a store: the two blocks with their seal words and
// the value-directory functions the codec uses.
struct PersistentStoreDescriptor {
  uint8_t* blockA;
  uint16_t* versionA;  // first word of block A
  uint16_t* checkA;    // last word of block A
  uint32_t toleranceA; // a wrong version word is accepted and the block rewritten
  uint32_t sizeA;
  uint8_t* blockB;
  uint16_t* versionB;
  uint16_t* checkB;
  uint32_t toleranceB;
  uint32_t sizeB;
  uint32_t intervalB;  // seconds between periodic writes of block B
  uint16_t version;
  const ValueRecord* (*findRecord)(ValueId id);
  ValueId (*nextId)(ValueId id);
  uint32_t (*storageKey)(ValueId id);
  ValueId (*idOfStorageKey)(uint32_t key);
  uint32_t useStorageKeys;
  // The records the two functions above give, and their variables, never
  // change: the codec may remember which ids lie in a data range.
  uint32_t fixedRegistry;
};

// The engine's own counters, stored in area 0 as 22 little-endian bytes.
struct StorageStatistics {
  uint16_t marker;  // always 0
  uint16_t starts;
  uint16_t writeRequestsA;
  uint16_t checkFailuresA;
  uint16_t failuresLeftA;
  uint16_t ramCheckFailuresA;
  uint16_t writeRequestsB;
  uint16_t checkFailuresB;
  uint16_t failuresLeftB;
  uint16_t ramCheckFailuresB;
  uint16_t crc;  // CRC-16/X-25 of the 20 bytes before it
};
inline constexpr int STORAGE_STATISTICS_SIZE = 22;

// Request flags of PersistentStore::requests.
enum : uint32_t {
  STORE_REQ_SEAL_A = 1u << 0,
  STORE_REQ_SEAL_B = 1u << 1,
  STORE_REQ_START_TIMER_A = 1u << 2,
  STORE_REQ_START_TIMER_B = 1u << 3,
  STORE_REQ_WRITE_A = 1u << 4,
  STORE_REQ_WRITE_B = 1u << 5,
  STORE_REQ_READ_A = 1u << 6,
  STORE_REQ_READ_B = 1u << 7,
  STORE_REQ_READ_KV_A = 1u << 8,
  STORE_REQ_READ_KV_B = 1u << 9,
  STORE_REQ_WRITTEN_A = 1u << 10,
  STORE_REQ_WRITTEN_B = 1u << 11,
  STORE_REQ_VERIFY_A = 1u << 12,
  STORE_REQ_VERIFY_B = 1u << 13,
  STORE_REQ_ARM_VERIFY = 1u << 14,
  STORE_REQ_RAM_CHECK_A = 1u << 15,
  STORE_REQ_RAM_CHECK_B = 1u << 16,
  STORE_REQ_WRITE_STATS = 1u << 17,
  STORE_REQ_READ_STATS = 1u << 18,
  STORE_REQ_RESEAL_STATS = 1u << 19,
};

// Jobs.
enum : uint32_t {
  STORE_JOB_IDLE = 0,
  STORE_JOB_SAVE = 1,
  STORE_JOB_READ = 2,
  STORE_JOB_READ_KV = 3,
  STORE_JOB_RAM_CHECK = 4,
  STORE_JOB_VERIFY = 5,
};

// Which data a job works on.
enum : uint32_t {
  STORE_DATA_A = 0,
  STORE_DATA_B = 1,
  STORE_DATA_STATISTICS = 2,
};

inline constexpr int STORE_PAGE_SIZE = 512;
inline constexpr int STORE_PAGE_TRAILER_SIZE = 16;

struct PersistentStore {
  const PersistentStoreDescriptor* descriptor;
  uint32_t requests;

  int32_t timerA;
  uint32_t writesStartedA;
  uint32_t writesCompletedA;
  int32_t timerB;
  uint32_t writesStartedB;
  uint32_t writesCompletedB;
  uint32_t writesStartedStatistics;
  uint32_t writesCompletedStatistics;

  uint32_t job;
  // Parameters of the current job.
  uint32_t area;
  uint8_t* dataStart;
  uint32_t dataLength;
  uint32_t checksumLength;
  uint32_t subState;
  uint32_t keyValueOffset;  // K: from a copy's raw start to its key-value start
  uint32_t backupOffset;
  uint32_t offset;
  uint32_t eraseBoundary;
  uint32_t blockIndex;  // STORE_DATA_*
  uint32_t regionBase;
  uint32_t regionEnd;
  uint32_t done;  // bytes or pages done
  uint32_t badKeyValuePages;

  uint8_t page[STORE_PAGE_SIZE];
  uint32_t pageSize;

  uint16_t keyValueNextId;
  uint8_t skipKeyValue;
  uint32_t abortsInCopy;
  uint32_t aborts;

  StorageAreaInfo areaInfo[2];

  int32_t* savedTimer;
  uint8_t primaryGood;
  uint8_t changeCheck;
  uint16_t expectedCrc;
  // Of the save under way: 0 while the save's source has not been checked,
  // 1 when its checksum is expectedCrc, 2 when it is not.
  uint8_t sourceCrcState;

  int16_t ramFailureRunA;
  int16_t ramFailureRunB;

  uint16_t resultBits;
  int32_t formatWord;

  // Where the codec reads and writes values: the data range above, and the
  // buffer that stands in for it (null: the range itself).
  uint8_t* codecTarget;
  uint32_t codecApplied;  // values applied since the caller cleared it
  // Page source of the current job: the sealed image a save copies from.
  const uint8_t* saveSource;
  uint32_t failedWrites;     // failed page writes, back to 0 at 3
  uint32_t readMode;         // raw read and verification: STORE_READ_*
  uint16_t crc;              // running CRC-16 of the verification
  uint8_t primaryGoodOf[3];  // per data (STORE_DATA_*): the primary copy was whole when last read
  uint8_t keyValueFromDefaults;  // a key-value read fills the defaults, not the live block
  uint8_t* mirrorA;          // the last sealed image of each block, null until the store is opened
  uint8_t* mirrorB;
  uint32_t pagesUnread;      // page reads the storage device itself failed (read as a difference only)
  // One bit per byte of the data range: set where a value the codec applied
  // lies (null: not tracked). The start uses it to tell restored from lost.
  uint8_t* heldMap;
  // One byte per byte of the data range, tracked with heldMap: the bits of a
  // byte that bit values the codec applied restored (a byte of bit values can
  // be held only in part, so heldMap alone would count the others as held).
  uint8_t* heldBitMap;
  // Values the codec applied while the held maps already held them: a copy
  // whose pages name a value twice holds pages of two saves.
  uint32_t codecRepeats;
  uint8_t statisticsAfterDefaults;  // the statistics follow the first write of the defaults
  // Of the save under way: the save its kept key-value pages belong to (0:
  // none kept), and the page of the key-value copy being written.
  uint32_t keptSave;
  uint32_t keyValuePage;
};

// How a raw read or a verification takes its pages.
enum : uint32_t {
  STORE_READ_MIXED = 0,    // each page from the primary copy, else from the backup
  STORE_READ_PRIMARY = 1,  // the primary copy alone
  STORE_READ_BACKUP = 2,   // the backup copy alone
};

// Result bits of Persistents_CheckAndRepair.
enum : int {
  STORE_CHECK_A_READ = 1,
  STORE_CHECK_A_VERSION = 2,
  STORE_CHECK_A_CHECKSUM = 4,
  STORE_CHECK_B_READ = 16,
  STORE_CHECK_B_VERSION = 32,
  STORE_CHECK_B_CHECKSUM = 64,
};

// Job result bits of PersistentStore::resultBits.
enum : uint16_t {
  STORE_BIT_PRIMARY_RAW = 0x01,
  STORE_BIT_PRIMARY_RAW_OVERRUN = 0x02,
  STORE_BIT_PRIMARY_KV = 0x04,
  STORE_BIT_PRIMARY_KV_OVERRUN = 0x08,
  STORE_BIT_BACKUP_RAW = 0x10,
  STORE_BIT_BACKUP_RAW_OVERRUN = 0x20,
  STORE_BIT_BACKUP_KV = 0x40,
  STORE_BIT_REGION_END = 0x80,
};

// The application's store, the one the main cycle drives, and its descriptor.
PersistentStore* Persistents_GetMainStore();
const PersistentStoreDescriptor* Persistents_GetStoreDescriptor();

int Persistents_InitStore(PersistentStore* store);
// A context of the application's store for moving block A through buffers of
// 512 bytes (the host's settings transfer); select block A with Persistents_GetBlock.
int Persistents_InitTransferStore(PersistentStore* store);
// Makes block A the data range the codec reads values from and writes them to.
int Persistents_GetBlock(PersistentStore* store);
int Persistents_OpenStore(PersistentStore* store);
int Persistents_CheckAndRepair(PersistentStore* store);
int Persistents_StoreStep(PersistentStore* store);
// Whether a store step would do anything: a job runs or a request would start or seal one.
bool Persistents_HasStepWork(const PersistentStore* store);
int Persistents_RunUntilIdle(PersistentStore* store);
int Persistents_Tick1s(PersistentStore* store);
// Seal (version word, check word, mirror) the blocks named by non-zero arguments.
int Persistents_RequestSeal(PersistentStore* store, int blockA, int blockB);
// Seal the blocks named and start their write countdown.
int Persistents_RequestWrite(PersistentStore* store, int blockA, int blockB);
const StorageStatistics* Persistents_GetStatistics();
int Persistents_GetStatus(PersistentStore* store, uint8_t* status);
int Persistents_AbortKeyValueWrite(PersistentStore* store);

// Statistics record read back whole at the last Persistents_OpenStore: some
// earlier start finished, so storage that holds nothing of a block has lost it.
int Persistents_StatisticsWereStored();
// 1 when the value at variable of block A (a bit value: its bit alone) was
// lost at this start's check, that is it stands at its default, and nothing
// took it since; it is then taken. The application asks while it starts, for
// a value that a first start sets up beyond the defaults and the presets, and
// gives it that set-up, as a first start would. 0 for anything else, and
// for everything once the store has made its first step.
int Persistents_TakeLostValue(const void* variable, uint32_t size, uint8_t bit);
// Nothing counts as lost any more (block A is back at its defaults, or the start is over).
void Persistents_ForgetLostValues();

// CRC-16/X-25 of a block up to its check word.
uint16_t Persistents_BlockCrc(const uint8_t* block, uint32_t checksumLength);
