// The codec's paths for a store whose registry never changes (the values of
// a data range kept with their places and keys, the reader's look-ahead)
// against the walk over every id of the registry and its lookups: over a
// table of settings, in both key modes and both buffer lengths, they write the
// same pages, apply the same pairs of whole, cut and damaged pages, and count
// the same lost values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Codec.h"
#include "Persistents_Store.h"
#include "Values_Access.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool IsBytes(uint16_t type) {
  return (type > VALUE_TYPE_BYTES && type < VALUE_TYPE_BYTES + 0x1000) ||
         (type > VALUE_TYPE_TEXT && type < VALUE_TYPE_TEXT + 0x1000);
}

struct Range {
  uint8_t* block;
  uint32_t size;
  const uint8_t* defaults;
};
const Range kRanges[2] = {{Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE, Persistents_DefaultsA},
                          {Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE, Persistents_DefaultsB}};

// Calls f(id, record) for each value whose variable lies in the range.
template <typename F>
int ForEachValue(const Range& r, F f) {
  int n = 0;
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* rec = Values_FindRecordById(id);
    if (rec == nullptr || rec->type == VALUE_TYPE_REDIRECT || rec->type == VALUE_TYPE_GROUP ||
        rec->type == VALUE_TYPE_COMPUTED || rec->storage.variable == nullptr)
      continue;
    auto* at = static_cast<uint8_t*>(rec->storage.variable);
    if (at < r.block || at >= r.block + r.size) continue;
    f(id, rec);
    ++n;
  }
  return n;
}

enum class Settings { kDefaults, kEveryValue, kByteStrings, kBitValues, kHeadBounds };

// Numbers on either side of each length of a number's head: 23 and 24, 255
// and 256, 65535 and 65536, and their negatives.
constexpr int32_t kHeadBounds[] = {23, 24, 255, 256, 65535, 65536, -24, -25, -256, -257, -65536, -65537};

// The range at its defaults, then the values the fixture names changed.
void Set(const Range& r, Settings settings) {
  std::memcpy(r.block, r.defaults, r.size);
  ForEachValue(r, [&](ValueId id, const ValueRecord* rec) {
    if (IsBytes(rec->type)) {
      if (settings != Settings::kEveryValue && settings != Settings::kByteStrings) return;
      auto* at = static_cast<uint8_t*>(rec->storage.variable);
      const uint32_t n = rec->type - (rec->type > VALUE_TYPE_BYTES ? VALUE_TYPE_BYTES : VALUE_TYPE_TEXT);
      for (uint32_t i = 0; i < n && at + i < r.block + r.size; ++i) at[i] = static_cast<uint8_t>(id * 7 + i);
    } else if (settings == Settings::kEveryValue) {
      Values_SetRaw(id, rec, static_cast<int32_t>(id * 2654435761u));
    } else if (settings == Settings::kHeadBounds) {
      Values_SetRaw(id, rec, kHeadBounds[id % std::size(kHeadBounds)]);
    } else if (settings == Settings::kBitValues && Values_IsBitType(rec->type)) {
      Values_SetRaw(id, rec, Values_GetRaw(id, rec, 0) == 0 ? 1 : 0);
    }
  });
}

PersistentStoreDescriptor Descriptor(uint32_t fixed, int keys) {
  PersistentStoreDescriptor d = *Persistents_GetStoreDescriptor();
  d.fixedRegistry = fixed;
  d.useStorageKeys = static_cast<uint32_t>(keys);
  return d;
}

// Every page of the range from the first value on, each followed by the id
// the next page resumes at.
std::vector<Bytes> Pages(const Range& r, uint32_t fixed, int keys, int length) {
  const PersistentStoreDescriptor d = Descriptor(fixed, keys);
  PersistentStore s{};
  s.descriptor = &d;
  s.dataStart = r.block;
  s.dataLength = r.size;
  std::vector<Bytes> pages;
  uint16_t next = 0;
  int more = 1;
  while (more == 1 && pages.size() < 400) {
    more = Persistents_StorageToBuffer(&s, &next, length);
    pages.emplace_back(s.page, s.page + length);
    pages.back().push_back(static_cast<uint8_t>(next));
    pages.back().push_back(static_cast<uint8_t>(next >> 8));
  }
  return pages;
}

// What reading a series of pages left: the stand-in for the range, the held
// maps, the reader's results, the count applied and the count of lost values.
struct Read {
  Bytes target;
  Bytes held;
  Bytes bits;
  std::vector<int> results;
  uint32_t applied = 0;
  int lost = 0;
  bool operator==(const Read&) const = default;
};

// Reads pages (each with its length) into a stand-in for the range, as a start patches a block.
Read ReadPages(const Range& r, uint32_t fixed, int keys, const std::vector<Bytes>& pages) {
  const PersistentStoreDescriptor d = Descriptor(fixed, keys);
  Read out;
  out.target.assign(r.size, 0xA5);
  out.held.assign((r.size + 7) / 8, 0);
  out.bits.assign(r.size, 0);
  PersistentStore s{};
  s.descriptor = &d;
  s.dataStart = r.block;
  s.dataLength = r.size;
  s.codecTarget = out.target.data();
  s.heldMap = out.held.data();
  s.heldBitMap = out.bits.data();
  s.formatWord = -1;
  for (const Bytes& p : pages) {
    std::memset(s.page, 0xFF, sizeof s.page);
    std::memcpy(s.page, p.data(), std::min(p.size(), sizeof s.page));
    out.results.push_back(Persistents_BufferToStorage(&s, static_cast<int>(p.size())));
  }
  out.applied = s.codecApplied;
  out.lost = Persistents_CountUnheld(&s);
  return out;
}

// The written pages as a reader meets them: whole; each cut short at a run of
// places, so that most cuts fall inside a pair; and damaged by a fixed series
// of overwritten bytes, flipped bits and bytes left out (which shifts every
// pair after them, so that keys turn up where no look-ahead finds them).
std::vector<std::vector<Bytes>> Variants(const std::vector<Bytes>& written, int length) {
  std::vector<Bytes> whole;
  for (const Bytes& p : written) whole.emplace_back(p.begin(), p.begin() + length);
  std::vector<std::vector<Bytes>> variants = {whole};
  std::vector<Bytes> cut;
  for (const Bytes& p : whole)
    for (int at = 10; at < 60; ++at) cut.emplace_back(p.begin(), p.begin() + at);
  for (const Bytes& p : whole) cut.emplace_back(p.begin(), p.begin() + length / 2);
  variants.push_back(cut);
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 6; ++round) {
    std::vector<Bytes> damaged;
    for (Bytes p : whole) {
      for (int k = 0; k < 3; ++k) {
        const uint32_t at = 9 + next(static_cast<uint32_t>(length - 9));
        switch (round % 3) {
          case 0:
            p[at] = static_cast<uint8_t>(next(256));
            break;
          case 1:
            p[at] = static_cast<uint8_t>(p[at] ^ (1u << next(8)));
            break;
          default:
            p.erase(p.begin() + at, p.begin() + std::min<size_t>(p.size(), at + 1 + next(4)));
            p.resize(static_cast<size_t>(length), 0xFF);
            break;
        }
      }
      damaged.push_back(p);
    }
    variants.push_back(damaged);
  }
  return variants;
}

TEST(PersistentsCodecKept, BothRangesFitThePoolOfKeptValues) {
  // Else the kept values' paths would never run and the test below would
  // compare the walk over every id with itself.
  const int a = ForEachValue(kRanges[0], [](ValueId, const ValueRecord*) {});
  const int b = ForEachValue(kRanges[1], [](ValueId, const ValueRecord*) {});
  EXPECT_GT(a, 1000);
  EXPECT_GT(b, 100);
  EXPECT_LE(a + b, 9216);
}

TEST(PersistentsCodecKept, KeptValuesWriteReadAndCountAsTheWalkOverEveryId) {
  // The blocks as other tests left them, put back at the end.
  const Bytes savedA(Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE);
  const Bytes savedB(Persistents_BlockB, Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE);
  const Settings table[] = {Settings::kDefaults, Settings::kEveryValue, Settings::kByteStrings, Settings::kBitValues,
                           Settings::kHeadBounds};
  for (Settings settings : table) {
    for (int range = 0; range < 2; ++range) {
      const Range& r = kRanges[range];
      Set(r, settings);
      for (int keys : {1, 0}) {
        for (int length : {496, 512}) {
          SCOPED_TRACE(testing::Message() << "settings " << static_cast<int>(settings) << " range " << range
                                          << " keys " << keys << " length " << length);
          const std::vector<Bytes> written = Pages(r, 0, keys, length);
          ASSERT_GT(written.size(), 2u);
          ASSERT_EQ(Pages(r, 1, keys, length), written);
          // The other range's pages too: their values are not kept for this one.
          const std::vector<Bytes> other = Pages(kRanges[1 - range], 0, keys, length);
          std::vector<std::vector<Bytes>> variants = Variants(written, length);
          std::vector<Bytes> foreign;
          for (const Bytes& p : other) foreign.emplace_back(p.begin(), p.begin() + length);
          variants.push_back(foreign);
          for (size_t v = 0; v < variants.size(); ++v) {
            SCOPED_TRACE(testing::Message() << "variant " << v);
            const Read plain = ReadPages(r, 0, keys, variants[v]);
            const Read kept = ReadPages(r, 1, keys, variants[v]);
            EXPECT_EQ(kept.results, plain.results);
            EXPECT_EQ(kept.applied, plain.applied);
            EXPECT_EQ(kept.lost, plain.lost);
            EXPECT_TRUE(kept.target == plain.target);
            EXPECT_TRUE(kept.held == plain.held);
            EXPECT_TRUE(kept.bits == plain.bits);
            if (v == 0) {
              // The whole pages bring back every value they hold.
              EXPECT_EQ(plain.lost, 0);
              int differ = 0;
              ForEachValue(r, [&](ValueId id, const ValueRecord* rec) {
                if (keys != 0 && Values_GetStorageKey(id) == 0) return;
                ValueRecord back = *rec;
                back.storage.variable = const_cast<uint8_t*>(plain.target.data()) +
                                        (static_cast<const uint8_t*>(rec->storage.variable) - r.block);
                if (IsBytes(rec->type) ? std::memcmp(back.storage.variable, rec->storage.variable, 2) != 0
                                       : Values_GetRaw(id, &back, 0) != Values_GetRaw(id, rec, 0))
                  ++differ;
              });
              EXPECT_EQ(differ, 0);
            }
          }
        }
      }
    }
  }
  std::memcpy(Persistents_BlockA, savedA.data(), savedA.size());
  std::memcpy(Persistents_BlockB, savedB.data(), savedB.size());
}

}  // namespace
