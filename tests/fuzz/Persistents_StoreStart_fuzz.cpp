// Fuzz target of the settings store's start-up read. Both storage areas begin
// as a real store left them (the defaults of both blocks in all their copies,
// and the statistics), and the input then changes them page by page: bytes
// written with or without a fresh page trailer, pages erased, bits flipped,
// reads and writes failing, the power cut during the settling, and copies
// torn between that save and a later one (the first pages of a raw copy, or
// a whole key-value copy, from a save with every value changed). The store
// is started on that, left to settle, and started again.
//
// After any start both live blocks are sealed as the store left them, and a
// start that found both blocks whole leaves storage from which the next
// start is clean. A start over copies torn between the two saves and nothing
// else says nothing and holds each block as one of the two saves, whole; of
// a block whose key-value copies are of different saves it may instead say
// what it could not read (when no raw copy of it is whole, it takes only
// what both key-value copies hold alike).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Fuzz_Firmware.h"
#include "Fuzz_Store.h"
#include "Persistents_Blocks.h"
#include "Persistents_Pages.h"
#include "Persistents_Store.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "fake/FakePlatform.h"
#include "fake/FakeStorageArea.h"

namespace {

using Fuzz_Firmware::Reader;

constexpr uint32_t kPage = STORE_PAGE_SIZE;
constexpr uint32_t kHalf = 1572864 / 2;
constexpr uint32_t kBackup = kHalf / 2;
constexpr uint32_t kKeyValue = 73728;

struct Copy {
  int area;
  uint32_t base;
  uint32_t pages;  // pages the input may reach from the copy's start
  bool keyValue;
};

// Raw and key-value copies, primary and backup, of blocks A and B; then the
// two copies of the statistics.
const Copy kCopies[] = {
    {1, 0, 32, false},
    {1, kBackup, 32, false},
    {1, kKeyValue, 64, true},
    {1, kBackup + kKeyValue, 64, true},
    {1, kHalf, 8, false},
    {1, kHalf + kBackup, 8, false},
    {1, kHalf + kKeyValue, 32, true},
    {1, kHalf + kBackup + kKeyValue, 32, true},
    {0, 0, 2, false},
    {0, 524288 / 2, 2, false},
};
// Kinds of change from this one on take pages of the later save.
constexpr uint8_t kLaterKinds = 0xFC;
constexpr int kCopyCount = sizeof kCopies / sizeof kCopies[0];

std::map<int, std::vector<uint8_t>> stored;
// Area 1 after a later save with every value of both blocks changed, and the
// blocks of either save.
std::vector<uint8_t> later;
std::vector<uint8_t> storedA, storedB, laterA, laterB;
// The last input changed nothing but copies taken from the later save (and
// what fails or is cut during the settling).
bool onlyLaterCopies = true;
// Which key-value copies (by index in kCopies) the last input took from the later save.
bool laterKeyValue[kCopyCount] = {};
// Pages the last input changed, to be put back from the stored areas.
std::vector<std::pair<int, uint32_t>> touched;
PersistentStore store;

// Puts back the page at offset of an area from the stored bytes.
void PutBackPage(int area, uint32_t offset) {
  // The two areas looked up once, not at every page.
  static std::vector<uint8_t>* const bytesOf[2] = {&fake::StorageAreaBytes(0), &fake::StorageAreaBytes(1)};
  static const std::vector<uint8_t>* const storedOf[2] = {&stored[0], &stored[1]};
  std::vector<uint8_t>& bytes = area == 0 || area == 1 ? *bytesOf[area] : fake::StorageAreaBytes(area);
  const std::vector<uint8_t>& from = area == 0 || area == 1 ? *storedOf[area] : stored[area];
  const uint32_t end = std::min<uint32_t>(offset + kPage, static_cast<uint32_t>(bytes.size()));
  std::memcpy(bytes.data() + offset, from.data() + offset, end - offset);
}

// Puts back every page the last input or the store changed.
void PutBack() {
  for (auto [area, offset] : fake::StorageArea().writeLog) PutBackPage(area, static_cast<uint32_t>(offset));
  fake::StorageArea().writeLog.clear();
  for (auto [area, offset] : touched) PutBackPage(area, offset);
  touched.clear();
}

int Start() { return Fuzz_Store::Start(store); }

void Settle(int seconds) { Fuzz_Store::Settle(store, seconds); }

bool Sealed(const uint8_t* block, uint32_t checkOffset) {
  const uint16_t word = static_cast<uint16_t>(block[checkOffset] | (block[checkOffset + 1] << 8));
  const uint16_t version = static_cast<uint16_t>(block[0] | (block[1] << 8));
  return word == Persistents_BlockCrc(block, checkOffset) && version == PERSISTENTS_VERSION;
}

void Setup() {
  fake::ResetStorageArea();
  Fuzz_Firmware::Take();
  Start();
  Settle(6);
  stored = fake::StorageArea().areas;
  storedA.assign(Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE);
  storedB.assign(Persistents_BlockB, Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE);
  // The later save: every value of both blocks one step from its default.
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->type == VALUE_TYPE_REDIRECT || r->type == VALUE_TYPE_GROUP || r->storage.variable == nullptr)
      continue;
    const auto* at = static_cast<const uint8_t*>(r->storage.variable);
    const bool inA = at >= Persistents_BlockA && at < Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE;
    const bool inB = at >= Persistents_BlockB && at < Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE;
    if (inA || inB) Values_SetRaw(id, r, Values_GetRaw(id, r, 0) + 1);
  }
  Persistents_RequestWrite(&store, 1, 1);
  Settle(6);
  later = fake::StorageArea().areas[1];
  laterA.assign(Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE);
  laterB.assign(Persistents_BlockB, Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE);
  fake::StorageArea().areas = stored;
  fake::StorageArea().writeLog.clear();
  // Seeds: the untouched store, and each raw primary page rewritten whole.
  const uint8_t none[] = {0};
  Fuzz_Firmware::WriteSeed("untouched", none, 0);
  const uint8_t erasePrimaryA[] = {2, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0};
  Fuzz_Firmware::WriteSeed("erase_first_pages", erasePrimaryA, sizeof erasePrimaryA);
  const uint8_t flipBackupB[] = {3, 5, 1, 100, 0, 1, 0x10, 3, 6, 0, 7, 0, 1, 0x01};
  Fuzz_Firmware::WriteSeed("flip_backup_b", flipBackupB, sizeof flipBackupB);
  // Both raw copies of block A torn: the primary's pages 0-16 and the
  // backup's 0-8 from the later save; the key-value copies of the stored
  // save, or (second seed) both of the later.
  const uint8_t tornA[] = {kLaterKinds, 0, 17, 0, 0, 0, kLaterKinds, 1, 9, 0, 0, 0};
  Fuzz_Firmware::WriteSeed("torn_raw_copies_a", tornA, sizeof tornA);
  const uint8_t tornALater[] = {kLaterKinds, 0, 17, 0, 0, 0, kLaterKinds, 1, 9, 0, 0, 0,
                                kLaterKinds, 2, 0,  0, 0, 0, kLaterKinds, 3, 0, 0, 0, 0};
  Fuzz_Firmware::WriteSeed("torn_raw_copies_a_later_key_values", tornALater, sizeof tornALater);
  // Block B: the primary's pages 0-3, the backup's page 0.
  const uint8_t tornB[] = {kLaterKinds, 4, 4, 0, 0, 0, kLaterKinds, 5, 1, 0, 0, 0};
  Fuzz_Firmware::WriteSeed("torn_raw_copies_b", tornB, sizeof tornB);
}

// Pages of a copy taken from the later save: the first `pages` of a raw
// copy, or the whole of a key-value copy (up to the copy after it).
void TakeFromLater(const Copy& c, uint32_t pages) {
  if (c.area != 1) return;
  if (c.keyValue) {
    pages = (kBackup - kKeyValue) / kPage;
    laterKeyValue[&c - kCopies] = true;
  }
  std::vector<uint8_t>& area = fake::StorageAreaBytes(1);
  for (uint32_t i = 0; i < pages; ++i) {
    const uint32_t at = c.base + i * kPage;
    std::memcpy(area.data() + at, later.data() + at, kPage);
    touched.emplace_back(1, at);
  }
}

// One change of storage: kind, copy, page, offset in the page, length, bytes.
void Apply(Reader& in) {
  const uint8_t kind = in.U8();
  const Copy& c = kCopies[in.U8() % kCopyCount];
  const uint32_t page = c.base + (in.U8() % c.pages) * kPage;
  const uint32_t offset = in.U16() % kPage;
  const uint32_t length = in.U8();
  std::vector<uint8_t>& area = fake::StorageAreaBytes(c.area);
  touched.emplace_back(c.area, page);
  if (kind >= kLaterKinds) {
    TakeFromLater(c, (page - c.base) / kPage);
    return;
  }
  // What fails or is cut during the settling leaves the start alone.
  if (kind % 7 < 5) onlyLaterCopies = false;
  switch (kind % 7) {
    case 0:  // bytes written, the page's trailer made to match
    case 1:  // bytes written as they come
      for (uint32_t i = 0; i < length && offset + i < kPage; ++i) area[page + offset + i] = in.U8();
      if (kind % 7 == 0) Persistents_AppendTrailer(area.data() + page, kPage);
      break;
    case 2:  // the page erased
      std::memset(area.data() + page, 0xFF, kPage);
      break;
    case 3:  // bits flipped
      for (uint32_t i = 0; i < length && offset + i < kPage; ++i) area[page + offset + i] ^= in.U8();
      break;
    case 4:  // the device fails that many reads
      fake::StorageArea().failReads = static_cast<int>(length % 8);
      break;
    case 5:  // the device fails that many writes
      fake::StorageArea().failWrites = static_cast<int>(length % 8);
      break;
    default:  // the power is cut at that write of the settling, torn as told
      fake::StorageArea().writesBeforePowerCut = static_cast<int>(length);
      fake::StorageArea().tornBytes = static_cast<int>(offset) - 1;
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  const Fuzz_Firmware::LogsEmptied logsEmptied;
  if (size > 16384) return 0;
  PutBack();
  Fuzz_Store::FreshDevice();

  Reader in{data, size};
  onlyLaterCopies = true;
  std::fill(std::begin(laterKeyValue), std::end(laterKeyValue), false);
  int cut = -1;
  int torn = -1;
  while (in.More()) {
    Apply(in);
    // A power cut is armed for the settling, not for the start.
    if (fake::StorageArea().writesBeforePowerCut >= 0) {
      cut = fake::StorageArea().writesBeforePowerCut;
      torn = fake::StorageArea().tornBytes;
      fake::StorageArea().writesBeforePowerCut = -1;
    }
  }
  fake::Host().printed.clear();
  const int first = Start();
  if (!Sealed(Persistents_BlockA, PERSISTENTS_BLOCK_A_CHECK_OFFSET)) __builtin_trap();
  if (!Sealed(Persistents_BlockB, PERSISTENTS_BLOCK_B_CHECK_OFFSET)) __builtin_trap();
  // Copies torn between two whole saves: each block one of them, without a word.
  if (onlyLaterCopies) {
    const bool oneA = std::memcmp(Persistents_BlockA, storedA.data(), storedA.size()) == 0 ||
                      std::memcmp(Persistents_BlockA, laterA.data(), laterA.size()) == 0;
    const bool oneB = std::memcmp(Persistents_BlockB, storedB.data(), storedB.size()) == 0 ||
                      std::memcmp(Persistents_BlockB, laterB.data(), laterB.size()) == 0;
    const std::string& printed = fake::Host().printed;
    const bool saidA = printed.find("Settings block A") != std::string::npos;
    const bool saidB = printed.find("Settings block B") != std::string::npos;
    // Key-value copies of different saves: primary and backup of block A (2, 3), of block B (6, 7).
    const bool twoSavesA = laterKeyValue[2] != laterKeyValue[3];
    const bool twoSavesB = laterKeyValue[6] != laterKeyValue[7];
    if (!((oneA && !saidA) || (twoSavesA && saidA)) || !((oneB && !saidB) || (twoSavesB && saidB))) {
      std::fprintf(stderr, "torn copies: block A one save %d, block B %d:\n%s", oneA, oneB,
                   fake::Host().printed.c_str());
      __builtin_trap();
    }
  }
  fake::StorageArea().failReads = 0;
  fake::StorageArea().failWrites = 0;
  fake::StorageArea().writesBeforePowerCut = cut;
  fake::StorageArea().tornBytes = torn;
  Settle(6);
  const bool cutOff = fake::StorageArea().powerOff;
  fake::RestorePower();

  const int second = Start();
  if (!Sealed(Persistents_BlockA, PERSISTENTS_BLOCK_A_CHECK_OFFSET)) __builtin_trap();
  if (!Sealed(Persistents_BlockB, PERSISTENTS_BLOCK_B_CHECK_OFFSET)) __builtin_trap();
  // Both blocks whole at a start, and the settling not cut off: the repair
  // left both copies whole, so the next start finds nothing to mend.
  if (first == 0 && !cutOff && second != 0) __builtin_trap();
  return 0;
}
