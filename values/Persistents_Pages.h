#pragma once
// Pages of the persistent store and the storage jobs the engine runs one step
// at a time. A page is its payload followed by a 16-byte trailer: magic
// 0x47110815, CRC-32 of the payload, a zero word, CRC-32 of the first three
// trailer words, all little-endian. Each job returns 1 (more steps), 0
// (finished) or a negative code (failed).
#include <cstdint>

struct PersistentStore;

inline constexpr uint32_t STORE_PAGE_MAGIC = 0x47110815u;
inline constexpr uint8_t STORE_RAW_FILL = 0xAA;
inline constexpr int STORE_END_MARKER_PAGES = 5;
inline constexpr int STORE_WRITE_RETRIES = 3;
inline constexpr int STORE_KV_BAD_PAGES_FORGIVEN = 10;

// Payload bytes of a page of the store's page size.
int Persistents_PayloadSize(const PersistentStore* store);
// Writes the trailer behind the first pageSize - 16 bytes of the page.
void Persistents_AppendTrailer(uint8_t* page, int pageSize);
// 1 when the trailer matches the payload (the zero word is not tested).
int Persistents_IsPageValid(const uint8_t* page, int pageSize);
// The smallest sector start at or above offset in the job's area.
uint32_t Persistents_RoundToSector(const PersistentStore* store, uint32_t offset);

// Reads a page of length bytes of the job's area into buffer and tests its
// trailer: 0, -1024 for a bad trailer, or the read's own failure.
int Persistents_ReadPage(PersistentStore* store, uint32_t offset, uint8_t* buffer, int length);
// Erases the sector at the current offset when the offset reached the erase boundary.
int Persistents_PrepareSector(PersistentStore* store);

int Persistents_SaveJob(PersistentStore* store);
int Persistents_ReadJob(PersistentStore* store);
int Persistents_ReadKeyValueJob(PersistentStore* store);
int Persistents_VerifyJob(PersistentStore* store);
int Persistents_CheckRamJob(PersistentStore* store);

// Engine services the jobs use.
struct StorageStatistics;
// Version word, check word and mirror of block A (index 0) or B (index 1).
void Persistents_SealBlock(PersistentStore* store, uint32_t index);
// The mirror of block `index` now holds a sealed image of it (its
// descriptor's version word, a matching check word).
void Persistents_NoteSealedMirror(const PersistentStore* store, uint32_t index, const uint8_t* mirror);
// Whether block `index` (size bytes) is byte for byte the sealed image its
// mirror is known to hold, and so sealed itself.
bool Persistents_EqualsSealedMirror(const PersistentStore* store, uint32_t index, const uint8_t* mirror,
                                    const uint8_t* block, uint32_t size);
StorageStatistics* Persistents_MutableStatistics();
// Puts the live block back from the scratch image a key-value read filled.
void Persistents_FinishKeyValueRead(PersistentStore* store);
// The shared scratch image a key-value read or a single-copy read fills.
uint8_t* Persistents_Scratch();
