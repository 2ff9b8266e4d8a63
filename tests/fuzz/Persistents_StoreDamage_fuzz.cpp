// Fuzz target of the settings store's start from damaged storage. The areas
// begin as a real store left them with every value of both blocks changed
// from its default, and the input damages them: bytes overwritten, bits
// flipped, pages erased, areas cut short, reads failing. No input writes a
// page that reads whole, so whatever a start does not find as committed has
// been lost.
//
// A start with lost values always reports them: each block with a value that
// is not the committed one is named in the start's report, and its count of
// lost values (unless no copy could be read at all) covers every such value.
// Only storage damaged into what a new device holds starts without a word.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Fuzz_Firmware.h"
#include "Fuzz_Store.h"
#include "Persistents_Blocks.h"
#include "Persistents_Store.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "fake/FakePlatform.h"
#include "fake/FakeStorageArea.h"

namespace {

using Fuzz_Firmware::Reader;

constexpr uint32_t kPage = STORE_PAGE_SIZE;

struct Value {
  ValueId id;
  const ValueRecord* record;
  uint32_t offset;    // in its block
  uint32_t bytes;     // the bytes its number is read from; 0 when not told
  bool whole;         // a number of all its bytes (no bit): other bytes, another number
  int32_t committed;  // as committed
};

struct Block {
  char name;
  uint8_t* live;
  uint32_t size;
  std::vector<Value> values;
  std::vector<uint8_t> committed;
};

Block blocks[2] = {{'A', Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, {}, {}},
                   {'B', Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE, {}, {}}};
std::map<int, std::vector<uint8_t>> stored;
PersistentStore store;

// A stretch of an area the last input or the store changed: area, from, to.
struct Stretch {
  int area;
  uint32_t from;
  uint32_t to;
};
std::vector<Stretch> changed;
// The stretches of each area that the store left as anything but erased
// bytes, in whole pages: the rest of an area reads 0xFF until an input
// changes it.
std::map<int, std::vector<Stretch>> written;

// Puts back every stretch the last input or the store changed, so that only
// those bytes are copied, not the whole areas.
void PutBack() {
  for (auto [area, offset] : fake::StorageArea().writeLog)
    changed.push_back({area, static_cast<uint32_t>(offset), static_cast<uint32_t>(offset) + kPage});
  fake::StorageArea().writeLog.clear();
  for (const Stretch& c : changed) {
    std::vector<uint8_t>& bytes = fake::StorageAreaBytes(c.area);
    const std::vector<uint8_t>& original = stored[c.area];
    const uint32_t to = std::min<uint32_t>(c.to, static_cast<uint32_t>(bytes.size()));
    if (c.from < to) std::memcpy(bytes.data() + c.from, original.data() + c.from, to - c.from);
  }
  changed.clear();
}

int Start() { return Fuzz_Store::Start(store); }

// Erases [from, to) of an area. Only the bytes that may not be erased are
// set: those the store left written and those this input changed before;
// every other byte is as the store left it, erased.
void Erase(int area, uint32_t from, uint32_t to) {
  std::vector<uint8_t>& bytes = fake::StorageAreaBytes(area);
  // Changed before: put back already, so only erased.
  for (const Stretch& s : changed) {
    const uint32_t a = std::max(from, s.from);
    const uint32_t b = std::min({to, s.to, static_cast<uint32_t>(bytes.size())});
    if (s.area == area && a < b) std::memset(bytes.data() + a, 0xFF, b - a);
  }
  for (const Stretch& s : written[area]) {
    const uint32_t a = std::max(from, s.from);
    const uint32_t b = std::min(to, s.to);
    if (a >= b) continue;
    changed.push_back({area, a, b});
    std::memset(bytes.data() + a, 0xFF, b - a);
  }
}

// Whether n (1, 2 or 4) bytes at a and b are the same.
bool SameBytes(const uint8_t* a, const uint8_t* b, uint32_t n) {
  if (n == 1) return *a == *b;
  if (n == 2) return (a[0] | a[1] << 8) == (b[0] | b[1] << 8);
  uint32_t x;
  uint32_t y;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  return x == y;
}

void Settle(int seconds) { Fuzz_Store::Settle(store, seconds); }

// The bytes a number type is read from; 0 for the others, which are always
// compared by their value.
uint32_t NumberBytes(uint16_t type) {
  if (Values_IsBitType(type) || type == VALUE_TYPE_I8 || type == VALUE_TYPE_U8) return 1;
  if (type == VALUE_TYPE_I16 || type == VALUE_TYPE_U16) return 2;
  return type == VALUE_TYPE_32 ? 4 : 0;
}

int32_t ValueIn(const Value& v, const Block& b, const uint8_t* image) {
  ValueRecord r = *v.record;
  r.storage.variable = const_cast<uint8_t*>(image) + (static_cast<const uint8_t*>(v.record->storage.variable) - b.live);
  return Values_GetRaw(v.id, &r, 0);
}

void Setup() {
  fake::ResetStorageArea();
  for (Block& b : blocks) {
    for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
      const ValueRecord* r = Values_FindRecordById(id);
      if (r == nullptr || r->type == VALUE_TYPE_REDIRECT || r->type == VALUE_TYPE_GROUP || r->storage.variable == nullptr)
        continue;
      const auto* at = static_cast<const uint8_t*>(r->storage.variable);
      if (at < b.live || at >= b.live + b.size) continue;
      const auto offset = static_cast<uint32_t>(at - b.live);
      const uint32_t bytes = offset + NumberBytes(r->type) <= b.size ? NumberBytes(r->type) : 0;
      b.values.push_back({id, r, offset, bytes, bytes != 0 && !Values_IsBitType(r->type), 0});
    }
  }
  Start();
  Settle(6);
  // Every value one step from its default, committed.
  for (Block& b : blocks)
    for (const Value& v : b.values) Values_SetRaw(v.id, v.record, Values_GetRaw(v.id, v.record, 0) + 1);
  Persistents_RequestWrite(&store, 1, 1);
  Settle(6);
  Start();
  Settle(6);
  for (Block& b : blocks) {
    b.committed.assign(b.live, b.live + b.size);
    for (Value& v : b.values) v.committed = ValueIn(v, b, b.committed.data());
  }
  stored = fake::StorageArea().areas;
  for (const auto& [area, bytes] : stored) {
    for (uint32_t page = 0; page < bytes.size(); page += kPage) {
      const uint32_t end = std::min<uint32_t>(page + kPage, static_cast<uint32_t>(bytes.size()));
      bool erased = true;
      for (uint32_t i = page; i < end && erased; ++i) erased = bytes[i] == 0xFF;
      if (erased) continue;
      std::vector<Stretch>& w = written[area];
      if (!w.empty() && w.back().to == page)
        w.back().to = end;
      else
        w.push_back({area, page, end});
    }
  }
  fake::StorageArea().writeLog.clear();
  Fuzz_Firmware::Take();
  const uint8_t none[] = {0};
  Fuzz_Firmware::WriteSeed("untouched", none, 0);
  // The first page of every copy of block A flipped.
  const uint8_t firstPages[] = {1, 1, 0, 7, 0, 0x40, 1, 1, 0, 7, 0, 0x40};
  Fuzz_Firmware::WriteSeed("first_pages", firstPages, sizeof firstPages);
}

// One change: kind, area, offset (in pages and bytes), length, then bytes.
void Apply(Reader& in) {
  const uint8_t kind = in.U8();
  const int area = in.U8() & 1;
  std::vector<uint8_t>& bytes = fake::StorageAreaBytes(area);
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  const uint32_t at = (static_cast<uint32_t>(in.U16()) * kPage + in.U16() % kPage) % size;
  const uint32_t length = in.U8() + 1u;
  const uint32_t end = std::min(size, at + length);
  switch (kind % 5) {
    case 0:  // bytes overwritten
      changed.push_back({area, at, end});
      for (uint32_t i = at; i < end; ++i) bytes[i] = in.U8();
      break;
    case 1:  // bits flipped
      changed.push_back({area, at, end});
      for (uint32_t i = at; i < end; ++i) bytes[i] ^= static_cast<uint8_t>(in.U8() | 1);
      break;
    case 2: {  // pages erased
      const uint32_t from = at / kPage * kPage;
      const uint32_t to = std::min(size, (at / kPage + length) * kPage);
      Erase(area, from, to);
      break;
    }
    case 3:  // the area cut short at the offset: the rest reads erased
      Erase(area, at, size);
      break;
    default:  // the device fails that many reads
      fake::StorageArea().failReads = static_cast<int>(length % 16);
      break;
  }
}

bool ErasedPage(int area, uint32_t offset) {
  const std::vector<uint8_t>& bytes = fake::StorageAreaBytes(area);
  for (uint32_t i = offset; i < offset + kPage && i < bytes.size(); ++i)
    if (bytes[i] != 0xFF) return false;
  return true;
}

// Storage that looks like a new device's (the statistics never written, no
// key-value copy and at most one raw copy begun of either block): a start
// rightly takes the defaults without a word.
bool LooksNew() {
  const uint32_t area0 = static_cast<uint32_t>(fake::StorageAreaBytes(0).size());
  const uint32_t half = static_cast<uint32_t>(fake::StorageAreaBytes(1).size()) / 2;
  if (!ErasedPage(0, 0) || !ErasedPage(0, area0 / 2)) return false;
  for (uint32_t base : {0u, half}) {
    const uint32_t backup = half / 2;
    const uint32_t keyValue = 73728;
    if (!ErasedPage(1, base + keyValue) || !ErasedPage(1, base + backup + keyValue)) return false;
    if (!ErasedPage(1, base) && !ErasedPage(1, base + backup)) return false;
  }
  return true;
}

// What the start said of a block: -2 nothing, -1 the defaults (no copy read,
// or a first save cut short), else the count lost.
int Reported(const std::string& printed, char block) {
  const std::string head = std::string("Settings block ") + block + ": ";
  for (size_t at = printed.find(head); at != std::string::npos; at = printed.find(head, at + 1)) {
    const char* text = printed.c_str() + at + head.size();
    if (std::strncmp(text, "no stored copy could be read", 28) == 0) return -1;
    if (std::strncmp(text, "the first save was cut short", 28) == 0) return -1;
    int n = 0;
    if (std::sscanf(text, "%d stored values could not be read", &n) == 1) return n;
  }
  return -2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  const Fuzz_Firmware::LogsEmptied logsEmptied;
  if (size > 4096) return 0;
  PutBack();
  Fuzz_Store::FreshDevice();

  Reader in{data, size};
  while (in.More()) Apply(in);
  const bool looksNew = LooksNew();
  fake::Host().printed.clear();
  Start();
  fake::StorageArea().failReads = 0;
  const std::string printed = fake::Host().printed;
  for (const Block& b : blocks) {
    int strangers = 0;
    // A block whose bytes all came back holds every committed value; only
    // one that differs is compared value by value, and a number only when
    // its own bytes differ (a number of whole bytes then differs itself).
    if (std::memcmp(b.live, b.committed.data(), b.size) != 0)
      for (const Value& v : b.values) {
        if (v.bytes != 0 && SameBytes(b.live + v.offset, b.committed.data() + v.offset, v.bytes)) continue;
        if (v.whole || ValueIn(v, b, b.live) != v.committed) ++strangers;
      }
    const int said = Reported(printed, b.name);
    if ((strangers > 0 && said == -2 && !looksNew) || (said > 0 && strangers > said)) {
      // Lost without a word, or more lost than said.
      std::fprintf(stderr, "block %c: %d values lost, start said %d:\n%s", b.name, strangers, said, printed.c_str());
      __builtin_trap();
    }
  }
  return 0;
}
