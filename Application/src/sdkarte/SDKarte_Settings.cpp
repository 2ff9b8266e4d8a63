// Settings files on the SD card: names by the variant's pattern, the list of
// the newest files and the next free name, saving settings block A as pages
// of the storage codec, and loading a file only after the whole of it has
// been checked as far as its format allows. Also the firmware signature kept
// among the stored settings.
#include <cstring>

#include "Persistents_Blocks.h"
#include "Persistents_Codec.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Tvm_Devices.h"
#include "Tvm_Format.h"
#include "Tvm_Kernel.h"
#include "Tvm_Platform.h"
#include "Tvm_Result.h"
#include "Tvm_Util.h"
#include "Values_Access.h"
#include "Values_ClockValues.h"
#include "Values_Model.h"
#include "regelung/Variant.h"
#include "sdkarte/SDKarte.h"

namespace {

constexpr int kPathSize = 64;
// A handle no open gave: every open that succeeds writes its own.
constexpr int kNoHandle = -1;
constexpr int kNameSize = 32;
constexpr int kNumbers = SDKARTE_SETTINGS_MAX_NUMBER + 1;
constexpr int kMarkerSize = 8;

// Block A as a file would leave it, built while the file is checked.
uint8_t scratchA[PERSISTENTS_BLOCK_A_SIZE];
// What a file wrote into scratchA while it was checked, as the codec marks
// each value it applies: one bit per byte of block A for the bytes of numbers
// and byte blocks, one byte per byte for the bits of bit values.
uint8_t writtenBytes[(PERSISTENTS_BLOCK_A_SIZE + 7) / 8];
uint8_t writtenBits[PERSISTENTS_BLOCK_A_SIZE];
// The number of the file saved last: listed even when not among the ten highest.
int32_t lastSaved = -1;

int PageSize(const PersistentStore* store) {
  return store->pageSize >= 64 && store->pageSize <= STORE_PAGE_SIZE ? static_cast<int>(store->pageSize)
                                                                     : STORE_PAGE_SIZE;
}

void Yield() {
  // A long save or load lets the display and the main cycle run between pages.
  if (Tvm_IsThreaded() != 0 && Tvm_Task_GetCurrent() != nullptr) Tvm_Task_Sleep(0);
}

// The page that closes a file saved here: header records only, so that a
// reader that takes every page to the codec reads it as "end of data" and
// applies nothing. The first is the end marker; the next three carry, in
// their format words, a tag and the CRC-32 of all value pages before it
// (low half, high half); end markers fill the rest.
constexpr uint16_t kChecksumTag = 0x5346;

void PutHeaderRecord(uint8_t* record, uint16_t formatWord) {
  record[0] = 0;
  record[1] = 0;
  Util_PutU16LE(record, 2, kMarkerSize, formatWord);
  Util_PutU16LE(record, 4, kMarkerSize, STORE_BUFFER_MODE_IDS);
  Util_PutU16LE(record, 6, kMarkerSize, Crc16_Compute(record, 6));
}

void MakeEndPage(uint8_t* page, int size, uint32_t checksum) {
  int p = 0;
  for (; p + kMarkerSize <= size; p += kMarkerSize) Persistents_MakeEndMarker(page + p);
  std::memset(page + p, CBOR_BREAK, static_cast<size_t>(size - p));
  PutHeaderRecord(page + kMarkerSize, kChecksumTag);
  PutHeaderRecord(page + 2 * kMarkerSize, static_cast<uint16_t>(checksum));
  PutHeaderRecord(page + 3 * kMarkerSize, static_cast<uint16_t>(checksum >> 16));
}

// A page of header records of the fixed layout only (each with its CRC and
// mode 0), padded with 0xFF: the end of the data. *hasChecksum tells whether
// it carries the checksum of a file saved here (an end page of an older save
// or of another writer carries none).
bool IsEndPage(const uint8_t* page, int size, bool* hasChecksum, uint32_t* checksum) {
  int p = 0;
  uint16_t words[4] = {};
  for (; p + kMarkerSize <= size; p += kMarkerSize) {
    const uint8_t* r = page + p;
    if (r[0] != 0 || r[1] != 0 || r[4] != 0 || r[5] != 0) return false;
    if (Crc16_Compute(r, 6) != static_cast<uint16_t>(r[6] | (r[7] << 8))) return false;
    if (p / kMarkerSize < 4) words[p / kMarkerSize] = static_cast<uint16_t>(r[2] | (r[3] << 8));
  }
  for (; p < size; ++p)
    if (page[p] != CBOR_BREAK) return false;
  *hasChecksum = words[1] == kChecksumTag;
  *checksum = static_cast<uint32_t>(words[2]) | (static_cast<uint32_t>(words[3]) << 16);
  return true;
}

// The length of an item's head (1, 2, 3 or 5 bytes) by the codec's reading
// rules, from its low five bits; 0 where the codec reads no head.
constexpr uint32_t HeadLength(uint32_t head) {
  const uint32_t info = head & 0x1F;
  return info < 24 ? 1 : info == 24 ? 2 : info == 25 ? 3 : info == 26 ? 5 : 0;
}

// The same worked out without a branch or a look-up: the lengths as four-bit
// fields of two words (the low five bits 0..15, then 16..31). The page check
// below walks every pair of every page this way: on the fuzzing builds each
// comparison and each indexed read is a call of the sanitizers' own.
inline uint32_t HeadLengthWithoutBranches(uint32_t info) {
  constexpr uint64_t kLow = 0x1111111111111111u;
  constexpr uint64_t kHigh = 0x0000053211111111u;
  const uint64_t word = kLow ^ ((kLow ^ kHigh) & (0 - static_cast<uint64_t>(info >> 4)));
  return static_cast<uint32_t>(word >> ((info & 15) * 4)) & 0xF;
}

}  // namespace

// A page of values exactly as the codec writes them: the header of the map
// layout with its checksum, the map of (number key, number or byte string) pairs,
// its break, and nothing but padding after it. The map is walked here with
// the codec's reading rules (a head of 1, 2, 3 or 5 bytes within the last
// byte but one; a byte string where a number stands counts with its bytes).
int SDKarte_IsSettingsValuePage(const uint8_t* page, int size) {
  if (size < STORE_BUFFER_HEADER_SIZE + 2) return 0;
  if (page[0] != 0 || page[1] != 0 || page[2] != STORE_BUFFER_FORMAT || page[3] != 0 ||
      (page[4] != STORE_BUFFER_MODE_MAP_IDS && page[4] != STORE_BUFFER_MODE_MAP_KEYS) || page[5] != 0)
    return 0;
  const uint16_t crc = Crc16_Compute(page, 6);
  if (page[6] != static_cast<uint8_t>(crc) || page[7] != static_cast<uint8_t>(crc >> 8)) return 0;
  int p = STORE_BUFFER_HEADER_SIZE;
  if (page[p++] != CBOR_MAP_START) return 0;
  const uint8_t* const last = page + size - 1;
  // The page ends in a break, as padding or as the map's own: every step
  // below stays at or before it, so the walk ends there at the latest.
  if (*last != CBOR_BREAK) return 0;
  const uint8_t* at = page + p;
  int pairs = 0;
  for (uint32_t head; (head = *at) != CBOR_BREAK; ++pairs) {
    // A key is a 32-bit number (major type 0 or 1): storage keys with the top
    // bit set are written as negative ones. Each head ends before the last
    // byte; a length of 0 (no head) wraps round and fails the same test.
    const uint32_t major = head >> 5;
    const uint32_t number = ((major >> 1) ^ 1) & ((major >> 2) ^ 1);
    const uint32_t key = HeadLengthWithoutBranches(head & 0x1F) * number;
    if (key - 1u >= static_cast<uint32_t>(last - at)) return 0;
    at += key;
    // A value is a number, or a byte string that counts with its bytes: the
    // whole item's length where its head tells it (a number, or a byte
    // string of up to 23 bytes), else 0.
    const uint32_t value = *at;
    const uint32_t valueMajor = value >> 5;
    const uint32_t info = value & 0x1F;
    const uint32_t valueNumber = ((valueMajor >> 1) ^ 1) & ((valueMajor >> 2) ^ 1);
    const uint32_t byteString = (valueMajor >> 1) & ((valueMajor ^ 1) & 1) & ((valueMajor >> 2) ^ 1);
    const uint32_t shortString = ((info >> 3) & (info >> 4)) ^ 1;  // info below 24
    const uint32_t item = valueNumber * HeadLengthWithoutBranches(info) + byteString * shortString * (1 + info);
    if (item - 1u >= static_cast<uint32_t>(last - at)) {
      // A byte string whose length follows its head, or no value at all.
      const uint32_t length = HeadLength(value);
      if (valueMajor != CBOR_MAJOR_BYTES || length < 2 || length > static_cast<uint32_t>(last - at)) return 0;
      uint32_t bytes = 0;
      for (uint32_t i = 1; i < length; ++i) bytes = (bytes << 8) | at[i];
      at += length;
      if (bytes > static_cast<uint32_t>(last - at)) return 0;
      at += bytes;
    } else {
      at += item;
    }
  }
  if (pairs == 0) return 0;
  for (; at < last; ++at)
    if (*at != CBOR_BREAK) return 0;
  return 1;
}

namespace {

// Where pages come from: a file on the card or bytes in memory.
struct PageSource {
  int handle;
  const uint8_t* data;
  int32_t length;
  int32_t offset;
};

// Up to size bytes into the buffer; *count 0 at the end.
int ReadChunk(PageSource& source, uint8_t* buffer, int size, int* count) {
  *count = 0;
  if (source.data != nullptr) {
    const int32_t n = source.length - source.offset < size ? source.length - source.offset : size;
    if (n > 0) std::memcpy(buffer, source.data + source.offset, static_cast<size_t>(n));
    source.offset += n > 0 ? n : 0;
    *count = n > 0 ? n : 0;
    return 0;
  }
  // A read may give fewer bytes than asked: read on until the page is full or the file ends.
  while (*count < size) {
    int n = 0;
    const int r = File_Read(source.handle, buffer + *count, size - *count, &n);
    if (r < 0) return r;
    if (n <= 0) break;
    *count += n;
  }
  return 0;
}

// One pass over the pages of a settings file, each checked and applied to
// the codec's target. A file is a run of value pages,
// each read by itself, up to the end of the file; a file saved here closes
// with an end page that holds the checksum of the value pages. 0 when the
// file passes every check this format allows:
// - every page whole (a file cut inside a page is refused),
// - every value page exactly as the codec writes it (header and its CRC-16,
//   a readable map, padding after it) and at least one of its values known,
// - at least one value page,
// - an end page only as the last page, and its checksum, where it has one,
//   equal to that of the value pages read.
int ReadPages(PageSource& source, PersistentStore* store, uint8_t* target, bool watchdog) {
  const int size = PageSize(store);
  Persistents_GetBlock(store);
  store->codecTarget = target;
  uint32_t c = Crc32_Init();
  bool ended = false;
  int values = 0;
  int status = 0;
  for (;;) {
    int count = 0;
    status = ReadChunk(source, store->page, size, &count);
    if (status < 0 || count <= 0) break;
    // Bytes after the end page, or a page cut short.
    if (ended || count != size) {
      status = TVM_ERR_FATAL;
      break;
    }
    bool hasChecksum = false;
    uint32_t checksum = 0;
    if (IsEndPage(store->page, size, &hasChecksum, &checksum)) {
      if (hasChecksum && checksum != Crc32_Final(c)) {
        status = TVM_ERR_FATAL;
        break;
      }
      ended = true;
      continue;
    }
    if (SDKarte_IsSettingsValuePage(store->page, size) == 0) {
      status = TVM_ERR_FATAL;
      break;
    }
    c = Crc32_UpdateBlock(c, store->page, size);
    store->formatWord = -1;
    const int applied = Persistents_BufferToStorage(store, size);
    if (applied <= 0) {
      status = applied < 0 ? applied : TVM_ERR_FATAL;
      break;
    }
    ++values;
    if (watchdog) Tvm_TriggerWatchdog();
  }
  store->codecTarget = nullptr;
  if (status >= 0 && values == 0) status = TVM_ERR_FATAL;
  return status;
}

// A number of block A with a describe: what the clamp below looks at; null
// for any other id.
const ValueRecord* ClampedRecord(ValueId id) {
  const ValueRecord* record = Values_FindRecordById(id);
  if (record == nullptr || record->storage.variable == nullptr || record->describe == nullptr) return nullptr;
  const uint16_t type = record->type;
  if (type != VALUE_TYPE_I8 && type != VALUE_TYPE_U8 && type != VALUE_TYPE_I16 && type != VALUE_TYPE_U16 &&
      type != VALUE_TYPE_32)
    return nullptr;
  const auto v = reinterpret_cast<uintptr_t>(record->storage.variable);
  const auto a = reinterpret_cast<uintptr_t>(Persistents_BlockA);
  if (v < a || v - a >= PERSISTENTS_BLOCK_A_SIZE) return nullptr;
  return record;
}

void ClampValue(ValueId id, const ValueRecord* record) {
  const int32_t current = Values_GetRaw(id, record, 0);
  ValueInfo info{};
  Values_DescribeClean(id, record, current, &info, 0);
  if (info.min == 0 && info.max == 0 && info.minSourceId == 0 && info.maxSourceId == 0) return;
  if (info.min > info.max) return;
  if (current < info.min) Values_SetRaw(id, record, info.min);
  else if (current > info.max) Values_SetRaw(id, record, info.max);
}

// The ids ClampedRecord takes, in the registry's order. The registry never
// changes after start-up: they are taken at the first clamp, and every later
// one walks them alone. Should they not all fit, every id is walked.
constexpr int kClampedIds = 6144;
ValueId clampedIds[kClampedIds];
int clampedCount = -1;  // not taken yet; past kClampedIds: too many

// Raw writes put a file's values in without their limits: each stored
// number of block A is brought inside them afterwards, in the registry's
// order (a limit may follow a value clamped before it). A value whose
// describe sets no limits (0..0 with no partner) has none to keep.
void ClampBlockA() {
  if (clampedCount < 0) {
    int count = 0;
    for (ValueId id = Values_GetNextId(0); id != 0 && count <= kClampedIds; id = Values_GetNextId(id)) {
      if (ClampedRecord(id) == nullptr) continue;
      if (count < kClampedIds) clampedIds[count] = id;
      ++count;
    }
    clampedCount = count;
  }
  if (clampedCount <= kClampedIds) {
    for (int i = 0; i < clampedCount; ++i) ClampValue(clampedIds[i], Values_FindRecordById(clampedIds[i]));
    return;
  }
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* record = ClampedRecord(id);
    if (record != nullptr) ClampValue(id, record);
  }
}

// The file's values from the checked copy into block A: the bytes marked
// whole and the bits marked, eight bytes at a time.
void TakeWritten() {
  constexpr uint32_t kWords = PERSISTENTS_BLOCK_A_SIZE / 8;
  for (uint32_t w = 0; w < kWords; ++w) {
    uint64_t mask = 0;
    std::memcpy(&mask, writtenBits + 8 * w, 8);
    // A marked byte is all of it: its bit of writtenBytes spread to its byte
    // of the mask (bytes in memory order, as the loads below read them).
    const uint8_t whole = writtenBytes[w];
    uint8_t spread[8];
    for (int b = 0; b < 8; ++b) spread[b] = static_cast<uint8_t>(0 - ((whole >> b) & 1u));
    uint64_t wholeMask = 0;
    std::memcpy(&wholeMask, spread, 8);
    mask |= wholeMask;
    uint64_t live = 0;
    uint64_t taken = 0;
    std::memcpy(&live, Persistents_BlockA + 8 * w, 8);
    std::memcpy(&taken, scratchA + 8 * w, 8);
    live = (live & ~mask) | (taken & mask);
    std::memcpy(Persistents_BlockA + 8 * w, &live, 8);
  }
  for (uint32_t i = kWords * 8; i < PERSISTENTS_BLOCK_A_SIZE; ++i) {
    const auto mask = static_cast<uint8_t>(writtenBits[i] | (0 - ((writtenBytes[i >> 3] >> (i & 7)) & 1u)));
    Persistents_BlockA[i] = static_cast<uint8_t>((Persistents_BlockA[i] & ~mask) | (scratchA[i] & mask));
  }
}

int BuildPath(char* path, const char* fileName) {
  char root[32];
  SDKarte_BuildRoot(root, sizeof root);
  return Format_SnPrintF(path, kPathSize - 1, "%s/%s", root, fileName);
}

}  // namespace

// ---- Names -------------------------------------------------------------------

int32_t SDKarte_MatchSettingsFileName(const char* name) {
  const char* pattern = Variant_GetSettingsFilePattern();
  if (name == nullptr || pattern == nullptr) return -1;
  int32_t number = 0;
  size_t i = 0;
  for (; name[i] != '\0' && pattern[i] != '\0'; ++i) {
    const char n = name[i];
    const char p = pattern[i];
    if (p == '?') {
      if (n < '0' || n > '9') return -1;
      number = number * 10 + (n - '0');
    } else if ((n | 0x20) != (p | 0x20)) {
      return -1;
    }
  }
  return name[i] == '\0' && pattern[i] == '\0' ? number : -1;
}

void SDKarte_FormatSettingsFileName(char* out, int32_t size, int32_t number) {
  const char* pattern = Variant_GetSettingsFilePattern();
  if (out == nullptr || size <= 0) return;
  const auto length = static_cast<int32_t>(std::strlen(pattern));
  if (length >= size) {
    out[0] = '\0';
    return;
  }
  for (int32_t i = length; i >= 0; --i) {
    if (pattern[i] == '?') {
      out[i] = static_cast<char>('0' + number % 10);
      number /= 10;
    } else {
      out[i] = pattern[i];
    }
  }
  out[size - 1] = '\0';
}

char* SDKarte_GetSettingsFileNameSlot(int32_t k) {
  if (k < 0 || k >= SDKARTE_SETTINGS_LIST) return nullptr;
  return SDKarte_TextVariable(static_cast<ValueId>(ValueId_SDKarte_Settings_FileName1 + k), nullptr);
}

// ---- List ---------------------------------------------------------------------

void SDKarte_ForgetLastSaved() { lastSaved = -1; }

int SDKarte_ListSettingsFiles() {
  struct Entry {
    int32_t number;
    char name[kNameSize];
  };
  Entry entries[SDKARTE_SETTINGS_LIST];
  for (Entry& e : entries) {
    e.number = -1;
    e.name[0] = '\0';
  }
  int count = 0;
  uint8_t used[(kNumbers + 7) / 8] = {};
  Entry saved{-1, ""};

  char root[32];
  SDKarte_BuildRoot(root, sizeof root);
  // A card without the folder has no settings files yet.
  int exists = 0;
  int status = SDKarte_Exists(root, &exists);
  int handle = kNoHandle;
  if (status >= 0 && exists != 0) status = File_OpenDir(root, &handle);
  if (status >= 0 && exists != 0 && handle >= 0) {
    char name[kNameSize];
    for (;;) {
      if (File_ReadDir(handle, name, sizeof name) < 0 || name[0] == '\0') break;
      const int32_t n = SDKarte_MatchSettingsFileName(name);
      if (n < 0) continue;
      used[n >> 3] = static_cast<uint8_t>(used[n >> 3] | (1u << (n & 7)));
      if (n == lastSaved) {
        saved.number = n;
        Util_CopyString(saved.name, name, kNameSize);
      }
      if (count < SDKARTE_SETTINGS_LIST) ++count;
      if (n > entries[count - 1].number) {
        entries[count - 1].number = n;
        Util_CopyString(entries[count - 1].name, name, kNameSize);
      }
      for (int i = count - 1; i > 0 && entries[i].number > entries[i - 1].number; --i) {
        const Entry t = entries[i];
        entries[i] = entries[i - 1];
        entries[i - 1] = t;
      }
    }
    status = File_CloseDir(handle);
  } else if (status >= 0 && exists != 0) {
    status = TVM_ERR_FATAL;
  }

  // The file just saved stays loadable even when its number is a low one.
  if (saved.number >= 0 && count == SDKARTE_SETTINGS_LIST) {
    bool listed = false;
    for (const Entry& e : entries) listed = listed || e.number == saved.number;
    if (!listed) entries[SDKARTE_SETTINGS_LIST - 1] = saved;
  }

  for (int k = 0; k < SDKARTE_SETTINGS_LIST; ++k) {
    char* slot = SDKarte_GetSettingsFileNameSlot(k);
    if (slot != nullptr) Util_CopyString(slot, k < count ? entries[k].name : "", kNameSize);
  }

  // The next name: after the highest number; past 999 the lowest free one,
  // never a name in use. None free: no name, and a save is refused.
  int32_t next = count > 0 ? entries[0].number + 1 : 0;
  for (int32_t tries = 0; tries < kNumbers; ++tries) {
    if (next > SDKARTE_SETTINGS_MAX_NUMBER) next = 0;
    if ((used[next >> 3] & (1u << (next & 7))) == 0) break;
    ++next;
  }
  char* nextName = SDKarte_TextVariable(ValueId_SDKarte_Settings_FileNameNext, nullptr);
  if (nextName != nullptr) {
    if (next <= SDKARTE_SETTINGS_MAX_NUMBER && (used[next >> 3] & (1u << (next & 7))) == 0)
      SDKarte_FormatSettingsFileName(nextName, kNameSize - 1, next);
    else
      nextName[0] = '\0';
  }
  return status;
}

// ---- Save ----------------------------------------------------------------------

int SDKarte_SaveSettings(const char* fileName) {
  const int32_t number = SDKarte_MatchSettingsFileName(fileName);
  if (number < 0) return TVM_ERR_BAD_ARGUMENT;
  char root[32];
  SDKarte_BuildRoot(root, sizeof root);
  SDKarte_MakeFolders(root, 1);
  char path[kPathSize];
  BuildPath(path, fileName);

  int handle = kNoHandle;
  int status = File_Open(path, FILE_MODE_WRITE_ALWAYS, &handle);
  if (status < 0) return status;
  if (handle < 0) return TVM_ERR_FATAL;
  status = File_Seek(handle, 0, 0, nullptr);
  if (status >= 0) status = File_Truncate(handle);

  PersistentStore* store = SDKarte_GetStore();
  const int size = PageSize(store);
  Persistents_GetBlock(store);
  store->codecTarget = nullptr;
  uint16_t resume = 0;
  bool last = false;
  uint32_t crc = Crc32_Init();
  while (status >= 0 && !last) {
    // The page is built with the length it is written with.
    const int r = Persistents_StorageToBuffer(store, &resume, size);
    if (r < 0) {
      status = r;
      break;
    }
    last = resume == 0;
    crc = Crc32_UpdateBlock(crc, store->page, size);
    int written = 0;
    status = File_Write(handle, store->page, size, &written);
    if (status >= 0 && written != size) status = TVM_ERR_FATAL;
    Yield();
  }
  if (status >= 0) {
    MakeEndPage(store->page, size, Crc32_Final(crc));
    int written = 0;
    status = File_Write(handle, store->page, size, &written);
    if (status >= 0 && written != size) status = TVM_ERR_FATAL;
  }
  const int closed = File_Close(handle);
  if (status >= 0) status = closed;
  if (status >= 0) lastSaved = number;
  return status < 0 ? status : 0;
}

// ---- Load ----------------------------------------------------------------------

int SDKarte_CheckSettingsImage(const uint8_t* data, int32_t length) {
  if (data == nullptr || length <= 0) return TVM_ERR_FATAL;
  PageSource source{kNoHandle, data, length, 0};
  std::memcpy(scratchA, Persistents_DefaultsA, sizeof scratchA);
  return ReadPages(source, SDKarte_GetStore(), scratchA, false);
}

int SDKarte_LoadSettings(const char* fileName) {
  if (fileName == nullptr || fileName[0] == '\0') return TVM_ERR_BAD_ARGUMENT;
  char path[kPathSize];
  BuildPath(path, fileName);
  int exists = 0;
  int status = SDKarte_Exists(path, &exists);
  if (status < 0) return status;
  if (exists == 0) return TVM_ERR_FATAL;
  int handle = kNoHandle;
  status = File_Open(path, FILE_MODE_READ_EXISTING, &handle);
  if (status < 0) return status;
  if (handle < 0) return TVM_ERR_FATAL;
  PersistentStore* store = SDKarte_GetStore();

  // The whole file is read once, into a copy of the defaults: a file that is
  // cut, damaged or foreign anywhere leaves the settings as they are. The
  // codec marks what the file writes there.
  status = File_Seek(handle, 0, 0, nullptr);
  if (status >= 0) {
    PageSource source{handle, nullptr, 0, 0};
    std::memcpy(scratchA, Persistents_DefaultsA, sizeof scratchA);
    std::memset(writtenBytes, 0, sizeof writtenBytes);
    std::memset(writtenBits, 0, sizeof writtenBits);
    uint8_t* const heldMap = store->heldMap;
    uint8_t* const heldBitMap = store->heldBitMap;
    store->heldMap = writtenBytes;
    store->heldBitMap = writtenBits;
    status = ReadPages(source, store, scratchA, true);
    store->heldMap = heldMap;
    store->heldBitMap = heldBitMap;
  }
  File_Close(handle);
  if (status < 0) return status;

  // Then under the store's lock: block A from its defaults, the file over
  // it, the date and time kept. Each value of the file is a write that does
  // not depend on what it overwrites (a number's bytes, a byte block, one
  // bit), so where the file wrote, the copy holds what applying the file
  // here would leave; everywhere else the reset's bytes stay.
  Persistents_LockStore(1);
  const int32_t datum = Values_GetById(ValueId_Systemdatum);
  const int32_t zeit = Values_GetById(ValueId_Systemzeit);
  Persistents_FactoryReset(1, 0, 0);
  Values_SetRawById(ValueId_Systemdatum, datum);
  Values_SetRawById(ValueId_Systemzeit, zeit);
  TakeWritten();
  ClampBlockA();
  Persistents_MarkBlocksChanged(1, 0);
  Persistents_SaveBlockA();
  Persistents_LockStore(0);
  return 0;
}

// ---- Firmware signature -------------------------------------------------------

void FirmwareSignature_Build(uint8_t out[32]) {
  std::memset(out, 0, 32);
  Util_PutU16LE(out, 0, 32, Variant_GetDescriptor()->eigeneBusAdresse);
  Util_PutU16LE(out, 2, 32, SDKARTE_FIRMWARE_VERSION);
  Util_PutU32LE(out, 4, 32, SDKARTE_BUILD_ID);
  Util_PutU32LE(out, 8, 32, SDKARTE_ARTICLE_NUMBER);
}

void FirmwareSignature_Update() {
  const ValueRecord* record = Values_FindRecordById(ValueId_FirmwareSignature);
  if (record == nullptr || record->storage.variable == nullptr) return;
  uint8_t signature[32];
  FirmwareSignature_Build(signature);
  auto* stored = static_cast<uint8_t*>(record->storage.variable);
  if (std::memcmp(stored, signature, sizeof signature) == 0) return;
  std::memcpy(stored, signature, sizeof signature);
  Persistents_NotifyChanged(stored, sizeof signature, 1);
}
