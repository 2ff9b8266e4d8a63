/*
 * Checks access to the value model through parallel arrays, where one 32-bit id word picks a value
 * and a four-byte element inside it. The first tests cover the helpers: the count that keeps a
 * loop inside every array, and single element reads and writes on hand-built records. The later
 * ones use the shared values fixture and follow whole arrays from the id lookup through the raw
 * store to the commit of the persistent blocks.
 */
#include "Tvm_Exports.h"
#include "Values_Exports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Values_Access.h"
#include "values/ValuesTestState.h"

namespace {

constexpr ValueId kSchema = 86;             // i16 of block A, range 0..9999
constexpr ValueId kFirmwareSignature = 75;  // byte block of 32 bytes in block A
constexpr ValueId kUnknown = 2601;          // no value of the model (A1 + 2)

// The result is the smallest of the count and all lengths, and never below 0: INT32_MAX with
// lengths 7 and 9 gives 7.
TEST(ExportsCount, CountIsBoundByEveryArray) {
  struct Case {
    int count;
    std::vector<int> lengths;
    int expected;
  };
  const Case cases[] = {
      {3, {3, 3}, 3}, {5, {3, 4}, 3}, {2, {3, 4}, 2}, {-1, {3, 3}, 0},
      {3, {0, 3}, 0},  // a null array is empty
      {3, {3, 3, 1}, 1}, {INT32_MAX, {7, 9}, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Exports_Count(c.count, c.lengths.data(), static_cast<int>(c.lengths.size())), c.expected);
}

// The value's length is coded into its type, VALUE_TYPE_BYTES + 10. Ten bytes make two full
// elements and a half one, and the two bytes behind them show any write past the end.
struct ByteBlock : ::testing::Test {
  uint8_t block[12] = {};
  ValueRecord record{};
  void SetUp() override {
    for (int i = 0; i < 10; ++i) block[i] = static_cast<uint8_t>(0x10 + i);
    block[10] = 0xAA;  // not part of the 10-byte value
    block[11] = 0xBB;
    record.storage.variable = block;
    record.type = VALUE_TYPE_BYTES + 10;
  }
};

TEST_F(ByteBlock, ElementsAreLittleEndianAndEndWithTheBlock) {
  int32_t e = -1;
  ASSERT_EQ(Exports_ReadElement(1, &record, 0, &e), 1);
  EXPECT_EQ(static_cast<uint32_t>(e), 0x13121110u);
  ASSERT_EQ(Exports_ReadElement(1, &record, 2, &e), 1);
  EXPECT_EQ(static_cast<uint32_t>(e), 0x00001918u);  // bytes 8 and 9, zeros above
  // Element 255 would start at byte 1020, far behind the value, yet the read succeeds and gives 0.
  ASSERT_EQ(Exports_ReadElement(1, &record, 255, &e), 1);
  EXPECT_EQ(e, 0);

  // Element 2 starts at byte 8, so only AA and BB find room; CC and DD are dropped.
  ASSERT_EQ(Exports_WriteElement(1, &record, 2, static_cast<int32_t>(0xDDCCBBAAu)), 1);
  EXPECT_EQ(block[8], 0xAA);
  EXPECT_EQ(block[9], 0xBB);
  EXPECT_EQ(block[10], 0xAA);  // beyond the value: untouched
  EXPECT_EQ(block[11], 0xBB);
  // A write wholly behind the value also reports success, but stores nothing.
  ASSERT_EQ(Exports_WriteElement(1, &record, 200, -1), 1);
  for (int i = 0; i < 10; ++i) EXPECT_NE(block[i], 0xFF);
}

TEST(ExportsElements, OtherValuesHaveOnlyElementZero) {
  int16_t variable = 0;
  ValueRecord r{};
  r.storage.variable = &variable;
  r.type = VALUE_TYPE_I16;
  EXPECT_EQ(Exports_WriteElement(1, &r, 1, 5), 0);
  EXPECT_EQ(variable, 0);
  // 40000 does not fit a signed 16-bit value. The low 16 bits are stored without a limit check and
  // read back as 40000 - 65536 = -25536.
  EXPECT_EQ(Exports_WriteElement(1, &r, 0, 40000), 1);
  int32_t e = 77;
  EXPECT_EQ(Exports_ReadElement(1, &r, 1, &e), 0);
  EXPECT_EQ(e, 77);
  EXPECT_EQ(Exports_ReadElement(1, &r, 0, &e), 1);
  EXPECT_EQ(e, -25536);
  EXPECT_EQ(Exports_ReadElement(1, nullptr, 0, &e), 0);
}

using ModelValues = ValuesStateFixture;

TEST_F(ModelValues, RawWritesBypassLimitsAndUnknownIdsAreSkipped) {
  // The low half of the word is the value id and bits 16-23 are the element. The last word asks
  // for element 7, bytes 28 to 31 of the 32-byte block.
  const int32_t ids[] = {kSchema, kUnknown, 0x00010000 | kSchema, static_cast<int32_t>(0xFF000000u | kFirmwareSignature),
                         0x00070000 | kFirmwareSignature};
  const int32_t values[] = {20000, 1, 3, 0x04030201, 0x7F7E7D7C};
  Exports_SetValuesById(5, ids, values);
  EXPECT_EQ(Values_GetById(kSchema), 20000);  // above its maximum, stored unchanged
  const ValueRecord* sig = Values_FindRecordById(kFirmwareSignature);
  ASSERT_NE(sig, nullptr);
  const auto* bytes = static_cast<const uint8_t*>(sig->storage.variable);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 4);
  EXPECT_EQ(bytes[28], 0x7C);
  EXPECT_EQ(bytes[31], 0x7F);

  // Skipped ids leave their slot as it was, so a caller that must notice them has to fill the
  // array beforehand.
  int32_t out[5] = {-5, -5, -5, -5, -5};
  Exports_GetValuesById(5, ids, out);
  EXPECT_EQ(out[0], 20000);
  EXPECT_EQ(out[1], -5);  // unknown id
  EXPECT_EQ(out[2], -5);  // element 1 of a plain value
  EXPECT_EQ(out[3], 0x04030201);  // bits 24-31 of the id word are ignored
  EXPECT_EQ(out[4], 0x7F7E7D7C);
}

TEST_F(ModelValues, RawWritesCommitBothBlocksOnceTheirLockIsGone) {
  const int32_t ids[] = {kSchema};
  const int32_t values[] = {12};
  Exports_SetValuesById(1, ids, values);
  EXPECT_EQ(Persistents_IsLocked(), 0);
  std::vector<std::pair<int, int>> writes = StoreRequestLog::Writes();
  // The blocks may be committed by separate requests, so the flags are gathered over all of them.
  bool a = false, b = false;
  for (auto [wa, wb] : writes) {
    a = a || wa != 0;
    b = b || wb != 0;
  }
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);

  // Held by another owner, the commit waits for that lock.
  uint8_t other = 0;
  // The address of a local serves as the owner's mark, and the same address has to be handed back
  // to unlock.
  ASSERT_EQ(Persistents_LockSlot(&other), 0);
  StoreRequestLog::Entries().clear();
  Exports_SetValuesById(1, ids, values);
  EXPECT_TRUE(StoreRequestLog::Writes().empty());
  // Releasing the other lock starts the postponed commit by itself; no further set call is needed.
  Persistents_UnlockSlot(&other);
  EXPECT_FALSE(StoreRequestLog::Writes().empty());
}

TEST_F(ModelValues, DisplayTextsSkipUnknownIds) {
  const int32_t ids[] = {kUnknown, kSchema};
  const int32_t values[] = {1, 42};
  std::vector<int> seen;
  Exports_DisplayValuesById(
      2, ids, values, 0,
      [](int index, const uint16_t*, int length, void* context) {
        EXPECT_LE(length, 31);
        static_cast<std::vector<int>*>(context)->push_back(index);
      },
      &seen);
  // The callback gets the position in the input arrays, not a running count, so texts still match
  // their ids after a skip.
  EXPECT_EQ(seen, std::vector<int>{1});
}

}  // namespace
