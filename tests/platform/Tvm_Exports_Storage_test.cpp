#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Persistents_Blocks.h"
#include "Tvm_Exports.h"
#include "Tvm_Result.h"
#include "Values_Access.h"
#include "values/ValuesTestState.h"

namespace {

constexpr ValueId kLanguage = 54;
constexpr ValueId kSchema = 86;
constexpr ValueId kFirmwareSignature = 75;

using StorageExports = ValuesStateFixture;

// A piece of the value-id map layout: header, then the given bytes, then 0xFF
// up to the length (none when the bytes fill it).
std::vector<uint8_t> Piece(std::vector<uint8_t> body, size_t length) {
  std::vector<uint8_t> p = {0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x84, 0xD8};
  p.insert(p.end(), body.begin(), body.end());
  p.resize(length, 0xFF);
  return p;
}

TEST_F(StorageExports, SettingsGoRoundThroughTheBuffer) {
  Values_SetRawById(kSchema, 1234);
  Values_SetRawById(kLanguage, 3);
  const int32_t ids[] = {0x00030000 | kFirmwareSignature};
  const int32_t words[] = {0x0BADF00D};
  Exports_SetValuesById(1, ids, words);

  std::vector<uint8_t> buffer(256 * 512, 0xEE);
  int total = Exports_StorageToBuffer(buffer.data(), static_cast<int>(buffer.size()));
  ASSERT_GT(total, 0);
  EXPECT_EQ(total % 512, 0);
  for (int at = 0; at < total; at += 512) {
    const uint8_t header[] = {0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x5C, 0xC1, 0xBF};
    EXPECT_EQ(std::memcmp(buffer.data() + at, header, sizeof header), 0) << at;
    EXPECT_EQ(buffer[at + 511], 0xFF) << at;
  }
  EXPECT_EQ(buffer[total], 0xEE);  // nothing beyond the pieces
  std::vector<uint8_t> before(Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE);

  Values_SetRawById(kSchema, 1);
  Values_SetRawById(kLanguage, 0);
  Exports_SetValuesById(1, ids, words + 0);
  std::memset(static_cast<uint8_t*>(Values_FindRecordById(kFirmwareSignature)->storage.variable), 0, 32);
  StoreRequestLog::Entries().clear();
  EXPECT_EQ(Exports_BufferToStorage(buffer.data(), total), 0);
  EXPECT_EQ(Values_GetById(kSchema), 1234);
  EXPECT_EQ(Values_GetById(kLanguage), 3);
  int32_t word = 0;
  Exports_GetValuesById(1, ids, &word);
  EXPECT_EQ(word, 0x0BADF00D);
  // Every stored value came back; only the seal words may differ.
  EXPECT_EQ(std::memcmp(before.data() + 2, Persistents_BlockA + 2, PERSISTENTS_BLOCK_A_CHECK_OFFSET - 2), 0);
  EXPECT_FALSE(StoreRequestLog::Writes().empty());  // block A is committed
  EXPECT_EQ(Persistents_IsLocked(), 0);
}

TEST_F(StorageExports, AnArrayTooShortForEveryPieceGivesNothing) {
  std::vector<uint8_t> buffer(512, 0xEE);
  EXPECT_EQ(Exports_StorageToBuffer(buffer.data(), 511), 0);
  EXPECT_EQ(Exports_StorageToBuffer(nullptr, 0), 0);
  std::vector<uint8_t> whole(256 * 512);
  int total = Exports_StorageToBuffer(whole.data(), static_cast<int>(whole.size()));
  ASSERT_GT(total, 512);
  EXPECT_EQ(Exports_StorageToBuffer(whole.data(), total - 1), 0);
  EXPECT_EQ(Exports_StorageToBuffer(whole.data(), total), total);
}

TEST_F(StorageExports, AFailingBufferLeavesTheSettingsUntouched) {
  Values_SetRawById(kSchema, 4321);
  std::vector<uint8_t> before(Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE);
  // A good first piece, then one that holds something but applies nothing.
  std::vector<uint8_t> buffer = Piece({0xBF, 0x18, 0x56, 0x01}, 512);
  std::vector<uint8_t> bad(300, 0x00);
  buffer.insert(buffer.end(), bad.begin(), bad.end());
  StoreRequestLog::Entries().clear();
  EXPECT_EQ(Exports_BufferToStorage(buffer.data(), static_cast<int>(buffer.size())), TVM_ERR_FATAL);
  EXPECT_EQ(std::memcmp(before.data(), Persistents_BlockA, before.size()), 0);
  EXPECT_TRUE(StoreRequestLog::Writes().empty());

  EXPECT_EQ(Exports_BufferToStorage(buffer.data(), 0), TVM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(Exports_BufferToStorage(nullptr, 5), TVM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(std::memcmp(before.data(), Persistents_BlockA, before.size()), 0);
}

TEST_F(StorageExports, AShortLastPieceIsReadByItsOwnLength) {
  // Piece 1 sets Language 5 in a first map, then (after a passed-over byte)
  // Schema 1 in a second map that starts at byte 16.
  std::vector<uint8_t> buffer = Piece({0xBF, 0x18, 0x36, 0x05, 0xFF, 0xFF, 0xFF, 0x00,  //
                                       0xBF, 0x18, 0x56, 0x01},
                                      512);
  // Piece 2, 16 bytes: Schema 77. Behind it stand piece 1's bytes, whose map
  // at byte 16 must not be read again.
  std::vector<uint8_t> last = Piece({0xBF, 0x18, 0x56, 0x18, 0x4D, 0xFF, 0xFF, 0x00}, 16);
  buffer.insert(buffer.end(), last.begin(), last.end());
  EXPECT_EQ(Exports_BufferToStorage(buffer.data(), static_cast<int>(buffer.size())), 0);
  EXPECT_EQ(Values_GetById(kLanguage), 5);
  EXPECT_EQ(Values_GetById(kSchema), 77);
}

}  // namespace
