/*
 * Checks that raw values written through a record come back as the storage type of that record can
 * hold them. Each test points records at zeroed members of a new fixture object, writes with
 * Values_SetRaw, then reads back with Values_GetRaw or looks at the variable itself. Records
 * without a number type or without a variable must read 0 and ignore writes.
 */
#include "Values_Access.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A small set of records over local variables, one per storage type.
struct RawFixture : ::testing::Test {
  uint8_t byte = 0;
  uint8_t u8 = 0;
  int8_t i8 = 0;
  uint16_t u16 = 0;
  int16_t i16 = 0;
  int32_t i32 = 0;
  uint8_t text[32] = {};
  ValueRecord Rec(void* p, uint16_t type) {
    ValueRecord r{};
    r.storage.variable = p;
    r.type = type;
    return r;
  }
};

TEST_F(RawFixture, EachStorageTypeReadsAndWritesItsWidth) {
  ValueRecord ri16 = Rec(&i16, VALUE_TYPE_I16);
  // Out-of-range values show both the truncation and the sign on reading: 40000 keeps its low 16
  // bits and comes back as 40000 - 65536 = -25536.
  Values_SetRaw(1, &ri16, 40000);
  EXPECT_EQ(Values_GetRaw(1, &ri16, 1), -25536);
  ValueRecord ru16 = Rec(&u16, VALUE_TYPE_U16);
  Values_SetRaw(1, &ru16, -1);
  EXPECT_EQ(Values_GetRaw(1, &ru16, 1), 65535);
  ValueRecord ri8 = Rec(&i8, VALUE_TYPE_I8);
  Values_SetRaw(1, &ri8, 200);
  EXPECT_EQ(Values_GetRaw(1, &ri8, 1), -56);
  ValueRecord ru8 = Rec(&u8, VALUE_TYPE_U8);
  Values_SetRaw(1, &ru8, 0x1FF);
  EXPECT_EQ(Values_GetRaw(1, &ru8, 1), 255);
  ValueRecord r32 = Rec(&i32, VALUE_TYPE_32);
  Values_SetRaw(1, &r32, static_cast<int32_t>(VALUE_UNASSIGNED));
  EXPECT_EQ(static_cast<uint32_t>(Values_GetRaw(1, &r32, 1)), VALUE_UNASSIGNED);
}

TEST_F(RawFixture, BitsSetForAnyNonZeroValue) {
  ValueRecord bit3 = Rec(&byte, static_cast<uint16_t>(0xFFFF - 3));
  ValueRecord bit0 = Rec(&byte, VALUE_TYPE_BIT0);
  Values_SetRaw(1, &bit3, 5);
  EXPECT_EQ(byte, 0x08);
  EXPECT_EQ(Values_GetRaw(1, &bit3, 1), 1);
  EXPECT_EQ(Values_GetRaw(1, &bit0, 1), 0);
  // The byte goes from 0x08 to 0x09 and then to 0x01, so each write has to leave the other bit
  // alone.
  Values_SetRaw(1, &bit0, -1);
  Values_SetRaw(1, &bit3, 0);
  EXPECT_EQ(byte, 0x01);
}

TEST_F(RawFixture, TypesWithoutANumberReadZeroAndIgnoreWrites) {
  std::memset(text, 'x', sizeof text);
  ValueRecord t = Rec(text, VALUE_TYPE_TEXT + 32);
  ValueRecord b = Rec(text, VALUE_TYPE_BYTES + 12);
  ValueRecord g = Rec(text, VALUE_TYPE_GROUP);
  for (ValueRecord* r : {&t, &b, &g}) {
    Values_SetRaw(1, r, 7);
    EXPECT_EQ(Values_GetRaw(1, r, 1), 0);
  }
  EXPECT_EQ(text[0], 'x');
  Values_SetRaw(1, nullptr, 7);
  // A number type without a variable reads 0 and takes no write.
  for (uint16_t type : {VALUE_TYPE_I8, VALUE_TYPE_U16, VALUE_TYPE_32, VALUE_TYPE_BIT0}) {
    ValueRecord none = Rec(nullptr, type);
    Values_SetRaw(1, &none, 7);
    EXPECT_EQ(Values_GetRaw(1, &none, 1), 0) << type;
  }
}

}  // namespace
