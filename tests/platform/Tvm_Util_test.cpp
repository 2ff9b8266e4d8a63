/*
 * Checks helpers that work on their arguments alone, so no fixture is needed. The byte-by-byte
 * checksums are first tied to known check values and then serve as the reference for the block
 * versions. The search tests depend on tables sorted by the same order the search uses, and the
 * field and string tests concentrate on the edges of the given size.
 */
#include "Tvm_Util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Tvm_Result.h"

namespace {

TEST(Util, ChecksumsGiveTheStandardCheckValues) {
  const char* digits = "123456789";
  EXPECT_EQ(Crc16_Compute(digits, 9), 0x906E);
  EXPECT_EQ(Crc32_Compute(reinterpret_cast<const uint8_t*>(digits), 9), 0xCBF43926u);
  // In pieces, the same.
  uint32_t crc = Crc32_Init();
  for (int i = 0; i < 9; ++i) crc = Crc32_Update(crc, static_cast<uint8_t>(digits[i]));
  EXPECT_EQ(Crc32_Final(crc), 0xCBF43926u);
  // With no input, the start value and the final step must cancel out to 0.
  EXPECT_EQ(Crc16_Compute(digits, 0), 0x0000);
}

// The eight-bytes-at-a-time CRCs against the byte-by-byte ones: every length
// from 0 to a few stretches, at every alignment, split anywhere, on bytes of
// every value.
// Every length and alignment, past the lengths that the long folds (64
// bytes and more, 16 at a time, where the processor multiplies without
// carries) take on: each stretch and each tail the tables finish.
TEST(Util, CrcBlocksFoldLikeByteByByte) {
  // The 15 spare bytes let the longest run of 600 start at offset 15 and still end inside the
  // array.
  uint8_t data[600 + 15];
  uint32_t seed = 12345;
  for (size_t i = 0; i < sizeof data; ++i) {
    // A fixed seed and unsigned wrap-around give the same bytes on each run, so a failure can be
    // repeated. The top byte is used below because the low bits of such a generator repeat after
    // short periods.
    seed = seed * 1103515245u + 12345u;
    data[i] = i < 100 ? static_cast<uint8_t>(i * 97 + 13) : static_cast<uint8_t>(seed >> 24);
  }
  EXPECT_EQ(Crc16_Final(Crc16_UpdateBlock(Crc16_Init(), "123456789", 9)), 0x906E);
  EXPECT_EQ(Crc32_Final(Crc32_UpdateBlock(Crc32_Init(), "123456789", 9)), 0xCBF43926u);
  // A long run of one byte value, and of all bits set, fold alike too.
  for (uint8_t fill : {0x00, 0xFF}) {
    std::vector<uint8_t> run(20000, fill);
    uint16_t bytewise = Crc16_Init();
    uint32_t bytewise32 = Crc32_Init();
    for (uint8_t b : run) {
      bytewise = Crc16_Update(bytewise, b);
      bytewise32 = Crc32_Update(bytewise32, b);
    }
    // The braces turn the byte into an int, so a failure prints a number instead of a raw
    // character.
    EXPECT_EQ(Crc16_UpdateBlock(Crc16_Init(), run.data(), static_cast<int>(run.size())), bytewise) << int{fill};
    EXPECT_EQ(Crc32_UpdateBlock(Crc32_Init(), run.data(), static_cast<int>(run.size())), bytewise32) << int{fill};
  }
  // Sixteen offsets cover each position a start can have within a 16-byte step.
  for (int offset = 0; offset < 16; ++offset) {
    for (int length = 0; length <= 600; ++length) {
      const uint8_t* p = data + offset;
      uint16_t bytewise = Crc16_Init();
      uint32_t bytewise32 = Crc32_Init();
      for (int i = 0; i < length; ++i) {
        bytewise = Crc16_Update(bytewise, p[i]);
        bytewise32 = Crc32_Update(bytewise32, p[i]);
      }
      ASSERT_EQ(Crc16_UpdateBlock(Crc16_Init(), p, length), bytewise) << offset << " " << length;
      ASSERT_EQ(Crc32_UpdateBlock(Crc32_Init(), p, length), bytewise32) << offset << " " << length;
      ASSERT_EQ(Crc32_Compute(p, length), Crc32_Final(bytewise32)) << offset << " " << length;
      // Lengths 0 to 2 give a split of 0, so an empty first piece is covered as well; 600 splits
      // into 200 and 400.
      const int split = length / 3;
      uint16_t pieces = Crc16_UpdateBlock(Crc16_Init(), p, split);
      // The value carried over is the running one, before the final step; a finished checksum
      // could not be continued this way.
      ASSERT_EQ(Crc16_UpdateBlock(pieces, p + split, length - split), bytewise) << offset << " " << length;
      uint32_t pieces32 = Crc32_UpdateBlock(Crc32_Init(), p, split);
      ASSERT_EQ(Crc32_UpdateBlock(pieces32, p + split, length - split), bytewise32) << offset << " " << length;
    }
  }
}

TEST(Util, Searches) {
  const uint16_t t16[] = {10, 20, 30};
  EXPECT_EQ(Util_LowerBoundU16(t16, 3, 5), 0);
  // The result is the index of the first entry not below the key: 15 leads to 20 at index 1, while
  // 31 is above all entries and gives -1.
  EXPECT_EQ(Util_LowerBoundU16(t16, 3, 15), 1);
  EXPECT_EQ(Util_LowerBoundU16(t16, 3, 30), 2);
  EXPECT_EQ(Util_LowerBoundU16(t16, 3, 31), -1);
  EXPECT_EQ(Util_BinarySearchU16(t16, 3, 20), 1);
  EXPECT_EQ(Util_BinarySearchU16(t16, 3, 21), -1);
  EXPECT_EQ(Util_BinarySearchU16(t16, 0, 10), -1);
  // The upper two values would be negative in a signed comparison and break the ascending order.
  const uint32_t t32[] = {1, 0x80000000u, 0xFFFFFFFFu};
  EXPECT_EQ(Util_BinarySearchU32(t32, 3, 0xFFFFFFFFu), 2);
  EXPECT_EQ(Util_BinarySearchU32(t32, 3, 0x80000000u), 1);
  const char* names[] = {"A", "B\xC3\xA4", "Bz"};  // sorted as unsigned bytes
  EXPECT_EQ(Util_BinarySearchString(names, 3, "B\xC3\xA4"), 1);
  EXPECT_EQ(Util_BinarySearchString(names, 3, "C"), -1);
}

TEST(Util, NaturalOrderComparesDigitRunsByValue) {
  std::vector<std::string> names = {"Aktor10", "Aktor9_RelaisNr", "Aktor1", "Aktor100", "Aktor2", "Aktor10_X", "Akt"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return Util_CompareNatural(a.c_str(), b.c_str()) < 0; });
  // Plain byte order would put Aktor10 before Aktor2 and Aktor9, as '1' sorts below '2' and '9'.
  EXPECT_EQ(names, (std::vector<std::string>{"Akt", "Aktor1", "Aktor2", "Aktor9_RelaisNr", "Aktor10", "Aktor10_X",
                                             "Aktor100"}));
  std::vector<const char*> table;
  // The table borrows the strings' memory, so names must stay unchanged while it is in use.
  for (auto& n : names) table.push_back(n.c_str());
  EXPECT_EQ(Util_BinarySearchNatural(table.data(), static_cast<uint32_t>(table.size()), "Aktor10"), 4);
  EXPECT_EQ(Util_BinarySearchNatural(table.data(), static_cast<uint32_t>(table.size()), "Aktor11"), -1);
  EXPECT_EQ(Util_CompareNatural("Wmz7", "Wmz7"), 0);
  // 1 and 01 have the same value, so the comparison goes on to the rest, where S1 ends first.
  EXPECT_LT(Util_CompareNatural("S1", "S01a"), 0);
  // Names that differ only in leading zeros are different names in a fixed order.
  EXPECT_LT(Util_CompareNatural("a7", "a07"), 0);
  EXPECT_GT(Util_CompareNatural("a07", "a7"), 0);
  EXPECT_LT(Util_CompareNatural("a07b", "a7c"), 0);  // a later difference still decides
  const char* const zeros[] = {"a7", "a07"};
  EXPECT_EQ(Util_BinarySearchNatural(zeros, 2, "a07"), 1);
  EXPECT_EQ(Util_BinarySearchNatural(zeros, 2, "a7"), 0);
}

TEST(Util, FieldsAreBoundedAndLittleEndian) {
  uint8_t buffer[9] = {};
  // Offset 6 plus 4 bytes is 10, past the size of 9. The next check shows that a refused write
  // leaves no partial bytes behind.
  EXPECT_EQ(Util_PutU32LE(buffer, 6, 9, 0x11223344u), TVM_ERR_BUFFER);
  EXPECT_EQ(std::count(buffer, buffer + 9, 0), 9);
  // 5 + 4 is exactly 9, the last offset that fits.
  EXPECT_EQ(Util_PutU32LE(buffer, 5, 9, 0x11223344u), 0);
  EXPECT_EQ(buffer[5], 0x44);
  EXPECT_EQ(buffer[8], 0x11);
  int32_t i32 = 0;
  EXPECT_EQ(Util_PutI32LE(buffer, 0, 9, -2), 0);
  EXPECT_EQ(Util_GetI32LE(buffer, 0, 9, &i32), 0);
  EXPECT_EQ(i32, -2);
  int16_t i16 = 0;
  EXPECT_EQ(Util_PutI16LE(buffer, 7, 9, -300), 0);
  EXPECT_EQ(Util_GetI16LE(buffer, 7, 9, &i16), 0);
  EXPECT_EQ(i16, -300);
  uint16_t u16 = 0;
  EXPECT_EQ(Util_GetU16LE(buffer, 8, 9, &u16), TVM_ERR_BUFFER);
  // The start needs its own check: -1 + 2 is 1, which a test of the end alone would let through.
  EXPECT_EQ(Util_GetU16LE(buffer, -1, 9, &u16), TVM_ERR_BUFFER);
  EXPECT_EQ(Util_PutBytes4(buffer, 0, 4, 1, 2, 3, 4), 0);
  EXPECT_EQ(buffer[3], 4);
}

TEST(Util, MemoryAndStringHelpers) {
  const uint8_t data[] = {1, 2, 3, 4, 2, 3};
  const uint8_t pattern[] = {2, 3};
  // The pattern stands at offsets 1 and 4; the first match wins.
  EXPECT_EQ(Util_FindBytes(data, 6, pattern, 2), data + 1);
  const uint8_t tooLong[8] = {};
  EXPECT_EQ(Util_FindBytes(data, 6, tooLong, 8), nullptr);
  // The arguments are value, start and length, so start 5 with length 1 holds 5 but no longer 6.
  EXPECT_EQ(Util_IsInRange(5, 5, 1), 1);
  EXPECT_EQ(Util_IsInRange(6, 5, 1), 0);
  // Start plus length wraps to 0x10, so comparing with the end would fail. The distance from the
  // start is 0xF, which is below 0x20.
  EXPECT_EQ(Util_IsInRange(0xFFFFFFFFu, 0xFFFFFFF0u, 0x20), 1);
  char out[8] = "zzzzzzz";
  // The size of 3 includes the terminator, leaving room for two characters, and the result counts
  // those.
  EXPECT_EQ(Util_CopyString(out, "abc", 3), 2);
  EXPECT_STREQ(out, "ab");
  EXPECT_EQ(Util_CopyString(out, nullptr, 3), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(Util_CopyString(nullptr, "abc", 3), 0);
  EXPECT_EQ(Util_CopyString(out, "abc", 0), 0);
  uint8_t move[5] = {1, 2, 3, 4, 5};
  // Source and target overlap by three bytes. A plain forward copy would spread the leading 1 to
  // the end, whereas a correct move leaves 1, 1, 2, 3, 4.
  Util_MemMove(move + 1, move, 4);
  EXPECT_EQ(move[4], 4);
}

}  // namespace
