// The controller's identity values: the configuration image's identity
// strings cut to their length, the platform number and the printed constants.
#include "regelung/Regelung_Identitaet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Config_Image.h"
#include "Persistents_Blocks.h"
#include "Tvm_Config.h"
#include "Tvm_Stage2.h"
#include "Tvm_Util.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "regelung/Variant.h"
#include "values/ValuesTestState.h"

namespace {

// Stores v with its least significant byte first: 0x11223344 becomes 44, 33, 22, 11 at offsets at
// to at + 3. The vector must already reach that far, as indexing does not grow it.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One record with correct check words.
void AddRecord(std::vector<uint8_t>& image, uint16_t type, int8_t priority, const std::string& payload) {
  // The record's start has to be taken before the resize, so that several records can be appended
  // to one image and each offset below counts from its own record.
  const size_t at = image.size();
  const uint32_t length = static_cast<uint32_t>(CONFIG_RECORD_HEADER_SIZE + payload.size());
  image.resize(at + length, 0);
  Put32(image, at, CONFIG_MAGIC);
  Put32(image, at + 4, length);
  image[at + 8] = static_cast<uint8_t>(type);
  image[at + 12] = static_cast<uint8_t>(priority);
  Put32(image, at + 16, static_cast<uint32_t>(payload.size()));
  std::memcpy(image.data() + at + CONFIG_RECORD_HEADER_SIZE, payload.data(), payload.size());
  // The order matters: the check word at + 24 covers the first 24 bytes of the header, and those
  // include the payload's check word at + 20. Writing them the other way round would leave the
  // header's check word wrong.
  Put32(image, at + 20, Crc32_Compute(image.data() + at + CONFIG_RECORD_HEADER_SIZE, static_cast<int>(payload.size())));
  Put32(image, at + 24, Crc32_Compute(image.data() + at, 24));
}

// The id must belong to a text value, because its storage is read as a zero-terminated string
// without a check.
std::string Text(ValueId id) { return static_cast<const char*>(Values_FindRecordById(id)->storage.variable); }

// Builds the text in the shared line and then fetches it, so the line must be empty on entry or
// earlier text would come first.
std::string Printed(ValueId id, int32_t value) {
  Values_AppendTextById(id, value, VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT);
  char out[64];
  Values_GetLineUtf8(out, sizeof out);
  return out;
}

struct Identitaet : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::Reset();
    Variant_SetDescriptor(nullptr);
  }
  // The configuration and the variant descriptor outlive a test, so both are put back here;
  // otherwise the next test would start with this one's identity records.
  void TearDown() override {
    Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, nullptr, 0);
    Config_Reset();
    Variant_SetDescriptor(nullptr);
    ValuesStateFixture::TearDown();
  }
  // Takes a copy, so the end record added here does not appear in the caller's vector. A failed
  // ASSERT leaves only this helper, not the test that called it.
  void LoadImage(std::vector<uint8_t> image) {
    AddRecord(image, CONFIG_TYPE_END, 0, "");
    ASSERT_EQ(Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, image.data(),
                                   static_cast<int>(image.size())),
              0);
    ASSERT_EQ(Config_Load(), 0);
  }
};

TEST_F(Identitaet, WithoutIdentityRecordsTheImageStringsAreADashAndEmpty) {
  fake::Devices().platformNumber = 4711;
  // Starts from a value other than 4711, so the expectation below can only hold if the
  // initialisation really writes the platform number.
  Values_SetRawById(ValueId_Bios_CustomizationId, 1);
  Regelung_InitIdentityValues();
  EXPECT_EQ(Text(ValueId_Vemra_Versionsnummer), "-");
  EXPECT_EQ(Text(ValueId_Vemra_Artikelnummer), "");
  EXPECT_EQ(Text(ValueId_Bios_Versionsnummer), "-");
  EXPECT_EQ(Values_GetById(ValueId_Bios_CustomizationId), 4711);
}

TEST_F(Identitaet, StringsAreCutTo31CharactersAndTheLastRecordWins) {
  std::vector<uint8_t> image;
  // The payload is two zero-terminated strings in a row, version then article number. The explicit
  // length 7 keeps the zero after "second", which a plain C string would lose.
  AddRecord(image, CONFIG_TYPE_IDENTITY, 5, std::string("second\0", 7) + "x" + std::string(1, '\0'));
  // Read first (lower priority): overwritten by the record above.
  AddRecord(image, CONFIG_TYPE_IDENTITY, -5, std::string("first\0", 6) + "A-1" + std::string(1, '\0'));
  LoadImage(image);
  Regelung_InitIdentityValues();
  EXPECT_EQ(Text(ValueId_Vemra_Versionsnummer), "second");
  EXPECT_EQ(Text(ValueId_Vemra_Artikelnummer), "x");

  const std::string forty(40, 'V');
  // The article number still holds "x" from the load above, so finding it empty afterwards shows
  // that null clears the old text.
  Regelung_SetIdentityStrings(1, forty.c_str(), nullptr);
  EXPECT_EQ(Text(ValueId_Vemra_Versionsnummer), forty.substr(0, 31));
  EXPECT_EQ(Text(ValueId_Vemra_Artikelnummer), "");  // a missing string leaves it empty
}

// A text is cleared to the end of its own variable and not a byte further:
// the values stored behind the article number, written last, keep their contents.
TEST_F(Identitaet, AShortTextLeavesTheBytesBehindItsVariableAlone) {
  const ValueRecord* record = Values_FindRecordById(ValueId_Vemra_Artikelnummer);
  auto* v = static_cast<uint8_t*>(record->storage.variable);
  // A text's type number carries its size: the amount above VALUE_TYPE_TEXT is the variable's
  // length in bytes.
  const size_t groesse = static_cast<size_t>(record->type - VALUE_TYPE_TEXT);
  // The test is about to overwrite as many bytes behind the variable as it has itself. It goes on
  // only if both stretches lie within one of the three blocks.
  bool imBlock = false;
  for (const auto& [block, laenge] : {std::pair<uint8_t*, size_t>{Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE},
                                      {Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE},
                                      {Persistents_RamBlock, PERSISTENTS_RAM_BLOCK_SIZE}})
    imBlock = imBlock || (v >= block && v + 2 * groesse <= block + laenge);
  ASSERT_TRUE(imBlock);
  // The filler is not zero, so a clear that ran too far would lower the count below.
  std::memset(v + groesse, 0x5A, groesse);
  Regelung_SetIdentityStrings(1, "v", "a");
  EXPECT_EQ(std::count(v + groesse, v + 2 * groesse, 0x5A), static_cast<long>(groesse));
  EXPECT_EQ(v[0], 'a');
  EXPECT_EQ(v[1], 0);
}

TEST_F(Identitaet, PrintedValues) {
  EXPECT_EQ(Printed(ValueId_Softwareartikelnummer, 0), REGELUNG_SOFTWAREARTIKELNUMMER);
  EXPECT_EQ(Printed(ValueId_Buildversion, 0), "rc1");
  EXPECT_EQ(Printed(ValueId_ShortChangesetId, 0), REGELUNG_SHORT_CHANGESET_ID);
  EXPECT_EQ(std::strlen(REGELUNG_SOFTWAREARTIKELNUMMER), 8u);
  // The main platform's number is printed as a name, other numbers as plain decimals, and 0 gets
  // no special text.
  EXPECT_EQ(Printed(ValueId_Bios_CustomizationId, STAGE2_PLATFORM_MAIN), "TAVEX");
  EXPECT_EQ(Printed(ValueId_Bios_CustomizationId, 4711), "4711");
  EXPECT_EQ(Printed(ValueId_Bios_CustomizationId, 0), "0");
}

}  // namespace
