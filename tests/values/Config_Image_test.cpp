/*
 * Builds configuration images in memory and tests how their records are validated, ordered and
 * read. Most tests assemble an image with ImageBuilder, pass it to the fixture's Load, which
 * installs the bytes and runs Config_Load, and then query the result or the values that presets
 * wrote. The loaded image and the two mask values outlive a single test, so TearDown writes the
 * masks back, withdraws the bytes and resets the loader. Add seals a record at once, so a test
 * that wants damage must do it afterwards.
 */
#include "Config_Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Tvm_Config.h"
#include "Tvm_Util.h"
#include "Values_Access.h"

namespace {

// Two plain RAM values that presets may write without side effects.
constexpr ValueId kMaskA = 73;  // Error_AktuelleFehlerMaske, u32
constexpr ValueId kMaskB = 74;  // Error_AktuelleWarnungsMaske, u32

// Stores the value low byte first on any host, so 0x12345678 becomes 78 56 34 12. The four bytes
// must already exist, as indexing does not grow the vector.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Builds images record by record, with correct CRCs unless a test spoils them.
struct ImageBuilder {
  std::vector<uint8_t> bytes;

  // Returns the offset of the record.
  size_t Add(uint16_t type, uint16_t subtype, int8_t priority, const std::vector<uint8_t>& payload,
             uint32_t extra = 0) {
    size_t at = bytes.size();
    // The extra bytes stay zero behind the payload: they count in the record length but not in the
    // payload length at offset 16. A payload of 4 without extra gives 28 + 4 = 32.
    uint32_t length = static_cast<uint32_t>(CONFIG_RECORD_HEADER_SIZE + payload.size() + extra);
    bytes.resize(at + length, 0);
    Put32(bytes, at, CONFIG_MAGIC);
    Put32(bytes, at + 4, length);
    bytes[at + 8] = static_cast<uint8_t>(type);
    bytes[at + 9] = static_cast<uint8_t>(type >> 8);
    bytes[at + 10] = static_cast<uint8_t>(subtype);
    bytes[at + 11] = static_cast<uint8_t>(subtype >> 8);
    bytes[at + 12] = static_cast<uint8_t>(priority);
    Put32(bytes, at + 16, static_cast<uint32_t>(payload.size()));
    if (!payload.empty()) std::memcpy(bytes.data() + at + CONFIG_RECORD_HEADER_SIZE, payload.data(), payload.size());
    Seal(at);
    return at;
  }
  // Recomputes both CRCs from the header as it stands. The payload CRC must be written first,
  // because it lies within the 24 bytes that the header CRC covers.
  void Seal(size_t at) {
    uint32_t payloadLength = bytes[at + 16] | bytes[at + 17] << 8 | bytes[at + 18] << 16 |
                             static_cast<uint32_t>(bytes[at + 19]) << 24;
    // A payload length that runs past the vector leaves the payload CRC as it was, so that the
    // computation does not read beyond the bytes.
    if (at + CONFIG_RECORD_HEADER_SIZE + payloadLength <= bytes.size())
      Put32(bytes, at + 20, Crc32_Compute(bytes.data() + at + CONFIG_RECORD_HEADER_SIZE, static_cast<int>(payloadLength)));
    Put32(bytes, at + 24, Crc32_Compute(bytes.data() + at, 24));
  }
  // An end record is a bare header. The offset returned plus the header size is therefore the
  // length of the image up to and including this record.
  size_t End() { return Add(CONFIG_TYPE_END, 0, 0, {}); }
};

// The payload of a preset record: four flag bytes, then six bytes per entry with the id before the
// value. One entry gives 10 bytes.
std::vector<uint8_t> Presets(uint32_t flags, std::initializer_list<std::pair<uint16_t, uint32_t>> entries) {
  std::vector<uint8_t> p(4);
  Put32(p, 0, flags);
  for (auto [id, value] : entries) {
    size_t at = p.size();
    p.resize(at + 6);
    p[at] = static_cast<uint8_t>(id);
    p[at + 1] = static_cast<uint8_t>(id >> 8);
    Put32(p, at + 2, value);
  }
  return p;
}

// Keeps embedded zero bytes and appends none, so a payload is terminated only if the string passed
// in contains the terminator itself.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

struct ConfigImage : ::testing::Test {
  int32_t savedA = 0, savedB = 0;
  void SetUp() override {
    savedA = Values_GetById(kMaskA);
    savedB = Values_GetById(kMaskB);
  }
  void TearDown() override {
    Values_SetRawById(kMaskA, savedA);
    Values_SetRawById(kMaskB, savedB);
    Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, nullptr, 0);
    Config_Reset();
  }
  // Returns the code of Config_Load so that tests can expect failures too. The install is checked
  // with EXPECT_EQ because ASSERT_EQ cannot be used in a function that returns a value.
  int Load(const std::vector<uint8_t>& bytes) {
    EXPECT_EQ(Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, bytes.data(),
                                   static_cast<int>(bytes.size())),
              0);
    return Config_Load();
  }
};

// Records the (subtype, first payload byte) of every record visited.
std::vector<std::pair<int, int>> Visit(uint16_t type, uint16_t subtype, int stopAfter = 0) {
  // The visitor captures nothing, so the list and the limit reach it through the context pointer.
  struct Seen {
    std::vector<std::pair<int, int>> list;
    int stopAfter;
  } seen{{}, stopAfter};
  Config_FindRecords(
      type, subtype,
      [](uint16_t sub, const uint8_t* payload, uint32_t length, void* context) {
        auto* s = static_cast<Seen*>(context);
        // An empty payload has no first byte to read; -1 stands for it and cannot be mistaken for
        // a byte.
        s->list.emplace_back(sub, length > 0 ? payload[0] : -1);
        // A limit of 0 never stops the walk. With 2, the second record is still listed and then
        // answered with 1.
        return s->stopAfter != 0 && static_cast<int>(s->list.size()) >= s->stopAfter ? 1 : 0;
      },
      &seen);
  return seen.list;
}

TEST_F(ConfigImage, RecordsAreVisitedByAscendingPriorityThenInImageOrder) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_NUMBER, 1, 10, {1});
  b.Add(CONFIG_TYPE_NUMBER, 2, -5, {2});
  b.Add(CONFIG_TYPE_NUMBER, 3, 10, {3});
  b.Add(CONFIG_TYPE_IDENTITY, 3, -50, {9});  // another type
  b.Add(CONFIG_TYPE_NUMBER, 4, -100, {4});
  b.Add(CONFIG_TYPE_NUMBER, 5, 100, {5});
  b.Add(CONFIG_TYPE_NUMBER, 6, -101, {6});  // outside the visited range
  b.Add(CONFIG_TYPE_NUMBER, 7, 101, {7});
  b.Add(CONFIG_TYPE_NUMBER, 8, 127, {8});
  b.End();
  ASSERT_EQ(Load(b.bytes), 0);
  using V = std::vector<std::pair<int, int>>;
  // Subtype 0 matches every subtype. The priorities -100, -5, 10, 10, 100 belong to subtypes 4, 2,
  // 1, 3, 5, and the two at 10 keep their image order.
  EXPECT_EQ(Visit(CONFIG_TYPE_NUMBER, 0), (V{{4, 4}, {2, 2}, {1, 1}, {3, 3}, {5, 5}}));
  EXPECT_EQ(Visit(CONFIG_TYPE_NUMBER, 3), (V{{3, 3}}));
  // Asking for the subtype by name does not help: priority -101 keeps the record out of the
  // search.
  EXPECT_EQ(Visit(CONFIG_TYPE_NUMBER, 6), V{});
  // A non-zero answer ends the search.
  EXPECT_EQ(Visit(CONFIG_TYPE_NUMBER, 0, 2), (V{{4, 4}, {2, 2}}));
  EXPECT_EQ(Config_FindRecords(CONFIG_TYPE_NUMBER, 0, nullptr, nullptr), 0);
}

// Presets are written in ascending priority, so the last write stays: kMaskA receives 555 at -5
// and then 1010 at 10. The record at 20 would leave 7 there if its flag were not honoured.
TEST_F(ConfigImage, HigherPriorityPresetWinsAndTheRangeBoundsTheIds) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_PRESETS, 1, 10, Presets(0, {{kMaskA, 1010}, {0, 5}, {32768, 6}}));
  b.Add(CONFIG_TYPE_PRESETS, 1, -5, Presets(0, {{kMaskA, 555}, {kMaskB, 0xDEADDEAD}}));
  b.Add(CONFIG_TYPE_PRESETS, 1, 20, Presets(CONFIG_PRESETS_IGNORED, {{kMaskA, 7}}));  // ignored
  b.Add(CONFIG_TYPE_PRESETS, 1, 30, {1, 0});  // too short for its flags: passed over
  b.Add(CONFIG_TYPE_PRESETS, 1, -101, Presets(0, {{kMaskB, 8}}));  // never visited
  // The subtype is the set number plus 2, so set 3 is stored as 5 and the default set as 1.
  b.Add(CONFIG_TYPE_PRESETS, 5, 0, Presets(0, {{kMaskA, 333}}));  // set 3
  b.End();
  ASSERT_EQ(Load(b.bytes), 0);
  // Both masks start from 0, so a value left over from earlier cannot pass for an applied preset.
  Values_SetRawById(kMaskA, 0);
  Values_SetRawById(kMaskB, 0);
  EXPECT_EQ(Config_HasPresetSet(CONFIG_DEFAULT_SET), 1);
  // The result counts writes, not distinct ids: kMaskA twice and kMaskB once. Passing 0 for both
  // bounds selects the default range.
  EXPECT_EQ(Config_ApplyPresetSet(CONFIG_DEFAULT_SET, 0, 0), 3);  // ids 0 and 32768 are not in the default range
  EXPECT_EQ(Values_GetById(kMaskA), 1010);
  EXPECT_EQ(static_cast<uint32_t>(Values_GetById(kMaskB)), 0xDEADDEADu);

  // An explicit range takes only its ids.
  EXPECT_EQ(Config_ApplyPresetSet(3, kMaskB, kMaskB), 0);
  EXPECT_EQ(Config_ApplyPresetSet(3, kMaskA, kMaskA), 1);
  EXPECT_EQ(Values_GetById(kMaskA), 333);
  // Set 2 would need subtype 4, which no record here has.
  EXPECT_EQ(Config_HasPresetSet(2), 0);
}

// With the subtype being set + 2, -2 gives 0, and 65534 gives 65536, which is 0 in 16 bits. The
// numbers around and far beyond these must be refused as well, and none of them may write a value.
TEST_F(ConfigImage, SetNumbersWithoutASubtypeSelectNothing) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_PRESETS, 1, 0, Presets(0, {{kMaskA, 1}}));
  // Subtype 4 is set 2, the valid number that the last check finds in the same image.
  b.Add(CONFIG_TYPE_PRESETS, 4, 0, Presets(0, {{kMaskA, 2}}));
  b.End();
  ASSERT_EQ(Load(b.bytes), 0);
  Values_SetRawById(kMaskA, 99);
  // Set -2 (and 65534, which wraps) would be subtype 0, the wildcard of the search.
  for (int32_t set : {-2, 65534, -3, 65534 + 65536, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(Config_HasPresetSet(set), 0) << set;
    EXPECT_EQ(Config_ApplyPresetSet(set, 0, 0), 0) << set;
  }
  EXPECT_EQ(Values_GetById(kMaskA), 99);
  EXPECT_EQ(Config_HasPresetSet(2), 1);
}

TEST_F(ConfigImage, ATrailingPartEntryIsNotApplied) {
  std::vector<uint8_t> p = Presets(0, {{kMaskA, 41}});
  // The payload is now 4 + 6 + 5 = 15 bytes. Add computes its CRC over all of them, so the load
  // succeeds and only the applying step can drop the remainder.
  p.insert(p.end(), {static_cast<uint8_t>(kMaskB), 0, 1, 2, 3});  // 5 of 6 bytes
  ImageBuilder b;
  b.Add(CONFIG_TYPE_PRESETS, 1, 0, p);
  b.End();
  ASSERT_EQ(Load(b.bytes), 0);
  // A known value that would change if the five bytes were taken as an entry.
  Values_SetRawById(kMaskB, 17);
  EXPECT_EQ(Config_ApplyPresetSet(-1, 0, 0), 1);
  EXPECT_EQ(Values_GetById(kMaskA), 41);
  EXPECT_EQ(Values_GetById(kMaskB), 17);
}

TEST_F(ConfigImage, AnImageWithoutEndRecordIsNotLoaded) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_PRESETS, 1, 0, Presets(0, {{kMaskA, 1}}));
  b.Add(CONFIG_TYPE_NUMBER, 0, 0, {1, 2, 3, 4});
  // Both records are valid by themselves; running out of bytes before an end record is what fails
  // the load.
  EXPECT_EQ(Load(b.bytes), CONFIG_ERR_LENGTH);
  EXPECT_EQ(Config_HasPresetSet(-1), 0);
  EXPECT_EQ(Config_FindRecords(CONFIG_TYPE_NUMBER, 0, nullptr, nullptr), CONFIG_ERR_NOT_LOADED);
  // Starts non-zero to show that a failed query still sets the output to 0.
  uint32_t n = 5;
  EXPECT_EQ(Config_GetU32(&n), CONFIG_ERR_NOT_LOADED);
  EXPECT_EQ(n, 0u);
  ConfigImageInfo info{};
  // The info stays available after a failed load, and its length and CRC describe the part that
  // was checked.
  ASSERT_EQ(Config_GetInfo(0, &info), 0);
  EXPECT_EQ(info.status, CONFIG_ERR_LENGTH);
  EXPECT_EQ(info.length, b.bytes.size());  // every record checked
  EXPECT_EQ(info.crc, Crc32_Compute(b.bytes.data(), static_cast<int>(b.bytes.size())));
}

TEST_F(ConfigImage, TheImageEndsWithItsEndRecordAndInfoTellsIt) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_NUMBER, 0, 0, {0x78, 0x56, 0x34, 0x12});
  size_t end = b.End();
  // Priority -10 would be visited before the record at 0, so if this one counted, the number read
  // below would be 1.
  b.Add(CONFIG_TYPE_NUMBER, 0, -10, {1, 0, 0, 0});  // behind the end: not part of the image
  b.bytes.push_back(0xEE);
  ASSERT_EQ(Load(b.bytes), 0);
  ConfigImageInfo info{};
  ASSERT_EQ(Config_GetInfo(0, &info), 0);
  // The number record takes 32 bytes and the end record 28, so the image is 60 bytes long, without
  // the record and the stray byte behind it.
  uint32_t imageLength = static_cast<uint32_t>(end + CONFIG_RECORD_HEADER_SIZE);
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.address, nullptr);
  EXPECT_EQ(info.length, imageLength);
  EXPECT_EQ(info.crc, Crc32_Compute(b.bytes.data(), static_cast<int>(imageLength)));
  EXPECT_EQ(Config_GetInfo(1, &info), CONFIG_ERR_BAD_ARGUMENT);
  // A null output is accepted for a valid index, while index 1 is refused even with a valid
  // output.
  EXPECT_EQ(Config_GetInfo(0, nullptr), 0);
  uint32_t n = 0;
  EXPECT_EQ(Config_GetU32(&n), 0);
  EXPECT_EQ(n, 0x12345678u);
}

TEST_F(ConfigImage, NumberRecordTooShortOrMissing) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_NUMBER, 0, 5, {1, 2, 3, 4});
  // The record at -5 decides the answer: once it proves too short, the complete one at 5 is not
  // used in its place.
  b.Add(CONFIG_TYPE_NUMBER, 0, -5, {1, 2, 3});  // met first, too short
  b.End();
  ASSERT_EQ(Load(b.bytes), 0);
  uint32_t n = 7;
  EXPECT_EQ(Config_GetU32(&n), -1);
  EXPECT_EQ(n, 0u);

  // A valid image without a number record gives the same -1 and 0 as a record that is too short.
  ImageBuilder none;
  none.End();
  ASSERT_EQ(Load(none.bytes), 0);
  n = 7;
  EXPECT_EQ(Config_GetU32(&n), -1);
  EXPECT_EQ(n, 0u);
}

// One call of the identity reader. The present flags keep a null pointer apart from an empty
// string, which look alike in s.
struct Identity {
  int record;
  std::string s[3];
  bool present[3];
};

std::vector<Identity> ReadIdentities() {
  std::vector<Identity> out;
  Config_ReadIdentityStrings(
      [](int record, const char* a, const char* b, const char* c, void* context) {
        Identity id{record, {}, {a != nullptr, b != nullptr, c != nullptr}};
        const char* s[3] = {a, b, c};
        // The strings are copied, so the results do not depend on how long the pointers stay
        // valid. Constructing a std::string from null is undefined, hence the test.
        for (int i = 0; i < 3; ++i)
          if (s[i] != nullptr) id.s[i] = s[i];
        static_cast<std::vector<Identity>*>(context)->push_back(id);
        return 0;
      },
      &out);
  return out;
}

TEST_F(ConfigImage, IdentityStringsAreSplitWithinTheirRecord) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_IDENTITY, 0, 0, Bytes(std::string("A\0B\0", 4)));
  // Fifteen characters are written out and the literal's own terminator makes 16. The double zero
  // yields an empty second string, and "four" is not handed over because a call carries three
  // strings at most.
  b.Add(CONFIG_TYPE_IDENTITY, 0, 0, Bytes(std::string("one\0\0three\0four", 16)));
  b.Add(CONFIG_TYPE_IDENTITY, 0, 0, Bytes("unended"));  // the next record's bytes follow at once
  // An empty payload still produces a call, with a null first string.
  b.Add(CONFIG_TYPE_IDENTITY, 0, 0, {});
  b.Add(CONFIG_TYPE_IDENTITY, 0, -1, Bytes(std::string("first\0", 6)));
  b.End();
  ASSERT_EQ(Load(b.bytes), 0);
  std::vector<Identity> ids = ReadIdentities();
  ASSERT_EQ(ids.size(), 5u);
  // Priority -1 comes first; records are counted in the order handed over.
  EXPECT_EQ(ids[0].record, 1);
  EXPECT_EQ(ids[0].s[0], "first");
  EXPECT_FALSE(ids[0].present[1]);

  EXPECT_EQ(ids[1].record, 2);
  EXPECT_EQ(ids[1].s[0], "A");
  EXPECT_EQ(ids[1].s[1], "B");
  EXPECT_FALSE(ids[1].present[2]);

  EXPECT_EQ(ids[2].s[0], "one");
  EXPECT_EQ(ids[2].s[1], "");
  EXPECT_EQ(ids[2].s[2], "three");

  EXPECT_EQ(ids[3].s[0], "unended");
  EXPECT_FALSE(ids[3].present[1]);

  EXPECT_FALSE(ids[4].present[0]);
}

TEST_F(ConfigImage, IdentityReaderStopsTheWalk) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_IDENTITY, 0, 0, Bytes(std::string("a\0", 2)));
  b.Add(CONFIG_TYPE_IDENTITY, 0, 0, Bytes(std::string("b\0", 2)));
  b.End();
  ASSERT_EQ(Load(b.bytes), 0);
  // Two records match, so a count of 1 shows that the answer 1 ended the walk.
  int calls = 0;
  Config_ReadIdentityStrings(
      [](int, const char*, const char*, const char*, void* context) {
        ++*static_cast<int*>(context);
        return 1;
      },
      &calls);
  EXPECT_EQ(calls, 1);
}

// Each check of a record, in its order, with the code it gives.
TEST_F(ConfigImage, RecordChecksInTheirOrder) {
  // No end record is needed, because Config_CheckRecord is given a single record and the number of
  // bytes left for it.
  ImageBuilder good;
  good.Add(CONFIG_TYPE_NUMBER, 0, 0, {1, 2, 3, 4});
  const std::vector<uint8_t> base = good.bytes;  // one record of 32 bytes
  struct Case {
    const char* name;
    void (*spoil)(std::vector<uint8_t>& r);
    // Passed to the check instead of the vector's size. Values below 32 imitate an image that
    // breaks off within the record.
    uint32_t left;
    int code;
  };
  // Cases with two faults pin the order. Length 40 with a wrong magic reports the length, as 40
  // exceeds the 32 left; length 8 with a wrong magic reports the magic, before the 28-byte minimum
  // is applied.
  const Case cases[] = {
      {"whole", [](std::vector<uint8_t>&) {}, 32, 0},
      {"fewer than 8 bytes", [](std::vector<uint8_t>&) {}, 7, CONFIG_ERR_LENGTH},
      {"longer than what is left", [](std::vector<uint8_t>&) {}, 31, CONFIG_ERR_LENGTH},
      {"length before magic", [](std::vector<uint8_t>& r) { Put32(r, 4, 40); r[0] ^= 1; }, 32, CONFIG_ERR_LENGTH},
      {"magic", [](std::vector<uint8_t>& r) { r[0] ^= 1; }, 32, CONFIG_ERR_MAGIC},
      {"magic before 28 bytes", [](std::vector<uint8_t>& r) { Put32(r, 4, 8); r[3] ^= 1; }, 20, CONFIG_ERR_MAGIC},
      {"fewer than 28 bytes", [](std::vector<uint8_t>& r) { Put32(r, 4, 8); }, 20, CONFIG_ERR_LENGTH},
      {"header CRC", [](std::vector<uint8_t>& r) { r[13] ^= 1; }, 32, CONFIG_ERR_CRC},
      {"payload longer than record",
       [](std::vector<uint8_t>& r) {
         // One byte more than the 4 the record holds. The header CRC is renewed because the check
         // would otherwise stop there and not reach the payload length.
         Put32(r, 16, 5);
         Put32(r, 24, Crc32_Compute(r.data(), 24));
       },
       32, CONFIG_ERR_LENGTH},
      {"payload length that would wrap",
       [](std::vector<uint8_t>& r) {
         // In 32 bits, 28 + 0xFFFFFFF0 wraps to 12, which would seem to fit into a record of 32
         // bytes.
         Put32(r, 16, 0xFFFFFFF0u);
         Put32(r, 24, Crc32_Compute(r.data(), 24));
       },
       32, CONFIG_ERR_LENGTH},
      {"record shorter than its header",
       [](std::vector<uint8_t>& r) {
         // Length 0 does not exceed what is left and the renewed CRC matches, so it takes a
         // comparison with the header size to refuse the record.
         Put32(r, 4, 0);
         Put32(r, 16, 0);
         Put32(r, 24, Crc32_Compute(r.data(), 24));
       },
       32, CONFIG_ERR_LENGTH},
      {"payload CRC", [](std::vector<uint8_t>& r) { r[30] ^= 1; }, 32, CONFIG_ERR_CRC},
  };
  for (const Case& c : cases) {
    // Each case spoils a fresh copy, so the faults do not add up.
    std::vector<uint8_t> r = base;
    c.spoil(r);
    EXPECT_EQ(Config_CheckRecord(r.data(), c.left), c.code) << c.name;
  }
  // With nothing left, the length is refused before the null pointer is read.
  EXPECT_EQ(Config_CheckRecord(nullptr, 0), CONFIG_ERR_LENGTH);
}

TEST_F(ConfigImage, ADamagedRecordTruncatesTheImage) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_NUMBER, 0, 0, {1, 2, 3, 4});
  size_t bad = b.Add(CONFIG_TYPE_NUMBER, 0, 0, {5, 6, 7, 8});
  b.End();
  // Flipped after sealing, so the header still matches and the payload CRC is what fails.
  b.bytes[bad + CONFIG_RECORD_HEADER_SIZE] ^= 0xFF;
  EXPECT_EQ(Load(b.bytes), CONFIG_ERR_CRC);
  ConfigImageInfo info{};
  Config_GetInfo(0, &info);
  EXPECT_EQ(info.status, CONFIG_ERR_CRC);
  // The length stops at the start of the damaged record, here 32, although an end record follows
  // it.
  EXPECT_EQ(info.length, bad);
}

TEST_F(ConfigImage, WithoutBlobTheImageIsEmpty) {
  Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, nullptr, 0);
  EXPECT_EQ(Config_Load(), CONFIG_ERR_LENGTH);
  ConfigImageInfo info{};
  Config_GetInfo(0, &info);
  EXPECT_EQ(info.address, nullptr);
  EXPECT_EQ(info.length, 0u);
  ConfigImageLocation location{};
  // A missing blob is not an error for this call; it shows only in the null address and the zero
  // length.
  EXPECT_EQ(Config_GetImageLocation(5, &location), 0);  // no blob at all under that index
  EXPECT_EQ(location.address, nullptr);
  EXPECT_EQ(location.length, 0u);
}

TEST_F(ConfigImage, TheLibraryKeepsItsOwnCopyOfTheImage) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_NUMBER, 0, 0, {9, 0, 0, 0});
  b.End();
  ASSERT_EQ(Load(b.bytes), 0);
  // The host replaces the blob after the start: the loaded image stays.
  Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, nullptr, 0);
  uint32_t n = 0;
  EXPECT_EQ(Config_GetU32(&n), 0);
  EXPECT_EQ(n, 9u);
}

TEST_F(ConfigImage, AskingForTheLocationAgainLeavesTheLoadedImageReadable) {
  ImageBuilder b;
  b.Add(CONFIG_TYPE_NUMBER, 0, 0, {7, 0, 0, 0});
  b.End();
  ASSERT_EQ(Load(b.bytes), 0);
  ImageBuilder other;
  other.Add(CONFIG_TYPE_NUMBER, 0, 0, {8, 0, 0, 0});
  other.End();
  Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, other.bytes.data(),
                       static_cast<int>(other.bytes.size()));
  // Asking twice shows that the first call leaves the second one's answer unchanged.
  for (int i = 0; i < 2; ++i) {
    ConfigImageLocation location{};
    ASSERT_EQ(Config_GetImageLocation(TVM_CONFIG_KEY_IMAGE2, &location), 0);
    ASSERT_NE(location.address, nullptr);
    // Offset 28 is the first payload byte of the first record: 8 identifies the replacement, 7
    // would be the loaded image.
    EXPECT_EQ(location.address[28], 8);
  }
  // Until the next load the queries answer from the image loaded.
  uint32_t n = 0;
  EXPECT_EQ(Config_GetU32(&n), 0);
  EXPECT_EQ(n, 7u);
  ASSERT_EQ(Config_Load(), 0);
  EXPECT_EQ(Config_GetU32(&n), 0);
  EXPECT_EQ(n, 8u);
}

// Subscribers hear of every load, and can read the image they are told of.
struct LoadListener {
  // Handle is a static function without an instance, so it leaves its results in static members
  // for the test to read.
  static int calls;
  static int status;
  static uint32_t number;
  static void Handle(NotifierEvent* event) {
    ++calls;
    EXPECT_EQ(event->key, TVM_NOTIFIER_KEY_CONFIG_LOADED);
    EXPECT_EQ(event->argument, 0u);
    // Queried inside the handler, which shows that the outcome of the load is already in force
    // when the announcement is made.
    status = Config_GetU32(&number);
  }
};
int LoadListener::calls = 0;
int LoadListener::status = 0;
uint32_t LoadListener::number = 0;

TEST_F(ConfigImage, EveryLoadIsAnnouncedUnderItsKey) {
  // Empties the notifier, so that the key found below must come from Config_Initialize.
  Tvm_Notifier_Reset();
  ImageBuilder b;
  b.Add(CONFIG_TYPE_NUMBER, 0, 0, {3, 0, 0, 0});
  b.End();
  // Installed directly rather than through the fixture's Load, which would run Config_Load before
  // the handler is attached.
  Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, b.bytes.data(), static_cast<int>(b.bytes.size()));
  // The notifier is handed a pointer to this node, so it is static and outlives the test body. A
  // repeated run finds it as the last one left it, which is why next is cleared.
  static NotifierHandler handler{LoadListener::Handle, 0, nullptr};
  handler.next = nullptr;
  LoadListener::calls = 0;
  EXPECT_EQ(Config_Initialize(), 0);  // the key is registered before the first load
  EXPECT_EQ(Tvm_Notifier_HasKey(TVM_NOTIFIER_KEY_CONFIG_LOADED), 1);
  Tvm_Notifier_AddHandler(TVM_NOTIFIER_KEY_CONFIG_LOADED, &handler, 1);
  EXPECT_EQ(Config_Load(), 0);
  EXPECT_EQ(LoadListener::calls, 1);
  EXPECT_EQ(LoadListener::status, 0);
  EXPECT_EQ(LoadListener::number, 3u);

  // Cuts off the last 28 bytes, exactly the end record, and leaves a valid number record behind.
  b.bytes.erase(b.bytes.end() - CONFIG_RECORD_HEADER_SIZE, b.bytes.end());  // no end record
  EXPECT_EQ(Load(b.bytes), CONFIG_ERR_LENGTH);
  // A failed load is announced too; the handler learns of the failure from its own query.
  EXPECT_EQ(LoadListener::calls, 2);
  EXPECT_EQ(LoadListener::status, CONFIG_ERR_NOT_LOADED);
  // Drops the handler, as later tests load images as well and would otherwise call it.
  Tvm_Notifier_Reset();
}

}  // namespace
