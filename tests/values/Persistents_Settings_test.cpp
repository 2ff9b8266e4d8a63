// Settings blocks: small writes, range resets, the factory reset and schemes.
#include "Persistents_Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Config_Image.h"
#include "Persistents_Blocks.h"
#include "Persistents_Store.h"
#include "Tvm_App.h"
#include "Tvm_Config.h"
#include "Tvm_Util.h"
#include "Values_ClockValues.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "ValuesTestState.h"

namespace {

using Writes = std::vector<std::pair<int, int>>;

// Reads a value through its name, for the settings that the tests address by name rather than by a
// ValueId constant.
struct Settings : ValuesStateFixture {
  static int32_t Get(const char* name) { return Values_GetById(Values_FindIdByName(name)); }
};

// Both setters answer 1 for a change and 0 for none, and the request log shows whether the store
// was asked for anything.
TEST_F(Settings, SetByteAndWordNotifyOnlyAChange) {
  // The record holds the address of the live variable, so the setter gets a pointer into the block
  // itself, not a copy.
  uint8_t* language = static_cast<uint8_t*>(Values_FindRecordById(ValueId_Language)->storage.variable);
  EXPECT_EQ(Persistents_SetByte(language, *language), 0);
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
  // Adding 1 gives a different byte whatever the fixture left there: even 255 wraps to 0 and still
  // counts as a change.
  EXPECT_EQ(Persistents_SetByte(language, static_cast<uint8_t>(*language + 1)), 1);
  // Each pair holds the flags for block A and block B, so {1, 0} is one write of block A alone.
  EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{1, 0}}));
  EXPECT_EQ(Persistents_SetByte(nullptr, 1), 0);
  auto* schema = static_cast<uint16_t*>(Values_FindRecordById(ValueId_Schema)->storage.variable);
  EXPECT_EQ(Persistents_SetWord(schema, 4711), 1);
  EXPECT_EQ(Persistents_SetWord(schema, 4711), 0);
  EXPECT_EQ(Values_GetById(ValueId_Schema), 4711);
}

// A byte or a word that changes asks at once for the write of its own block,
// after sealing it; one that stays as it is asks for nothing.
TEST_F(Settings, SetByteAndWordAskForTheWriteOfTheirOwnBlock) {
  struct Case {
    const char* name;
    bool word;
    // Points into the live block, since the setter gets no other hint of which block it has to
    // seal and write.
    uint8_t* at;
    std::pair<int, int> block;
  };
  // The words sit at even offsets, 402 and 302, clear of the bytes at 400 and 300, so no row
  // disturbs another's data.
  const Case cases[] = {
      {"a byte of block A", false, Persistents_BlockA + 400, {1, 0}},
      {"a word of block A", true, Persistents_BlockA + 402, {1, 0}},
      {"a byte of block B", false, Persistents_BlockB + 300, {0, 1}},
      {"a word of block B", true, Persistents_BlockB + 302, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRequestLog::Entries().clear();
    uint16_t old = 0;
    // One byte or two are copied into a zeroed word. For a byte the upper half stays 0, so on a
    // little-endian machine 0x12 reads as 0x0012 and compares cleanly further down.
    std::memcpy(&old, c.at, c.word ? 2 : 1);
    // The XOR always differs from the old value. For a word it flips a bit in both halves, 0x0000
    // becoming 0x0101, so a setter that stored just one of the two bytes would be caught.
    const uint16_t changed = static_cast<uint16_t>(old ^ (c.word ? 0x0101 : 0x01));
    if (c.word) {
      // Writing back the value already there comes first, while the log is empty, to show that it
      // leaves no entry at all.
      EXPECT_EQ(Persistents_SetWord(reinterpret_cast<uint16_t*>(c.at), old), 0);
    } else {
      EXPECT_EQ(Persistents_SetByte(c.at, static_cast<uint8_t>(old)), 0);
    }
    EXPECT_TRUE(StoreRequestLog::Entries().empty());
    if (c.word) {
      EXPECT_EQ(Persistents_SetWord(reinterpret_cast<uint16_t*>(c.at), changed), 1);
    } else {
      EXPECT_EQ(Persistents_SetByte(c.at, static_cast<uint8_t>(changed)), 1);
    }
    uint16_t now = 0;
    std::memcpy(&now, c.at, c.word ? 2 : 1);
    EXPECT_EQ(now, changed);
    // One seal and one write request, in that order. The assertion stops the test on any other
    // count, because the next line indexes the log.
    ASSERT_EQ(StoreRequestLog::Entries().size(), 2u);
    EXPECT_FALSE(StoreRequestLog::Entries()[0].write);
    EXPECT_EQ(StoreRequestLog::Writes(), (Writes{c.block}));
  }
}

// Walks one range through each kind of memory in turn: block A, a range over block A's end, block
// B, the RAM block, and then an empty and a null range.
TEST_F(Settings, RangesResetOnlyInsideTheirBlock) {
  // Block A from its image.
  std::memset(Persistents_BlockA + 400, 0x5A, 8);
  // The last argument 1 puts off the commit; here just the restored bytes matter, and the table
  // test below checks the requests.
  Persistents_RestoreDefaults(Persistents_BlockA + 400, 8, 1);
  EXPECT_EQ(std::memcmp(Persistents_BlockA + 400, Persistents_DefaultsA + 400, 8), 0);
  // Past the end of block A: nothing at all, by either operation.
  uint8_t* tail = Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE - 4;
  // Only the four bytes that belong to the block are filled, while the calls below ask for eight,
  // so each range runs four bytes over the end.
  std::memset(tail, 0x5A, 4);
  StoreRequestLog::Entries().clear();
  Persistents_RestoreDefaults(tail, 8, 0);
  Persistents_ResetRange(tail, 8, 0);
  // The four bytes inside the block keep their fill as well: a range that overruns is refused
  // whole, not cut down to the part that fits.
  EXPECT_TRUE(std::all_of(tail, tail + 4, [](uint8_t b) { return b == 0x5A; }));
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
  // Block B from its image, notified.
  std::memset(Persistents_BlockB + 16, 0x5A, 4);
  Persistents_ResetRange(Persistents_BlockB + 16, 4, 0);
  EXPECT_EQ(std::memcmp(Persistents_BlockB + 16, Persistents_DefaultsB + 16, 4), 0);
  EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{0, 1}}));
  // A RAM variable is zeroed and notifies nothing.
  StoreRequestLog::Entries().clear();
  std::memset(Persistents_RamBlock + 100, 0x5A, 4);
  Persistents_ResetRange(Persistents_RamBlock + 100, 4, 0);
  EXPECT_TRUE(std::all_of(Persistents_RamBlock + 100, Persistents_RamBlock + 104, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
  // No range, or none at all: nothing, and the answer is 0.
  std::memset(Persistents_BlockA + 400, 0x5A, 4);
  // A length of 0 with a good address and a null address with a good length are tried separately,
  // so each has to be turned away by itself.
  EXPECT_EQ(Persistents_ResetRange(Persistents_BlockA + 400, 0, 0), 0);
  EXPECT_EQ(Persistents_ResetRange(nullptr, 4, 0), 0);
  EXPECT_EQ(Persistents_BlockA[400], 0x5A);
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
}

// Each range reset or restore of defaults: which bytes come back from which
// block's defaults, and what the store is asked for (a seal only while the
// commit is put off, else a write of the block).
TEST_F(Settings, EachRangeResetTakesItsOwnBlocksDefaultsAndAsksForItsBlock) {
  enum Op { kRestore, kReset };
  struct Case {
    const char* name;
    Op op;
    uint8_t* at;
    uint32_t length;
    // Nonzero puts the commit off: the block is sealed but its write is not asked for.
    int32_t defer;
    const uint8_t* defaults;  // null: the bytes are zeroed
    bool done;
    // The expected log entries in order, each as write flag, block A, block B: {false, 1, 0} is a
    // seal of A and {true, 1, 0} a write of A.
    std::vector<StoreRequestLog::Entry> asked;
    // Rows whose range fits leave this at 0, which the loop takes to mean that the whole length
    // lies in the block.
    uint32_t inside = 0;  // of a range past its block's end: its bytes in the block
  };
  uint8_t* a = Persistents_BlockA;
  uint8_t* b = Persistents_BlockB;
  uint8_t* ram = Persistents_RamBlock;
  const uint32_t sizeA = PERSISTENTS_BLOCK_A_SIZE;
  const uint32_t sizeB = PERSISTENTS_BLOCK_B_SIZE;
  // A local array lies in none of the three blocks, so both operations must leave it alone and ask
  // for nothing.
  uint8_t outside[4] = {};
  // The rows sit on the first and last bytes of each block, where an off-by-one in a bounds check
  // would show. A restore serves block A alone, so its row in B expects no effect, while a reset
  // also takes B and the RAM block.
  const Case cases[] = {
      {"restore in A, put off", kRestore, a + 400, 8, 1, Persistents_DefaultsA + 400, true, {{false, 1, 0}}},
      {"restore in A", kRestore, a + 400, 8, 0, Persistents_DefaultsA + 400, true, {{false, 1, 0}, {true, 1, 0}}},
      {"restore of A's last bytes", kRestore, a + sizeA - 4, 4, 0, Persistents_DefaultsA + sizeA - 4, true,
       {{false, 1, 0}, {true, 1, 0}}},
      {"restore of A's first byte", kRestore, a, 1, 0, Persistents_DefaultsA, true, {{false, 1, 0}, {true, 1, 0}}},
      {"restore in B: not A's", kRestore, b + 16, 4, 0, nullptr, false, {}},
      {"reset in A", kReset, a + 600, 4, 0, Persistents_DefaultsA + 600, true, {{false, 1, 0}, {true, 1, 0}}},
      {"reset in A, put off", kReset, a + 600, 4, 1, Persistents_DefaultsA + 600, true, {{false, 1, 0}}},
      {"reset of A's last bytes", kReset, a + sizeA - 4, 4, 0, Persistents_DefaultsA + sizeA - 4, true,
       {{false, 1, 0}, {true, 1, 0}}},
      {"reset of A's first bytes", kReset, a, 4, 0, Persistents_DefaultsA, true, {{false, 1, 0}, {true, 1, 0}}},
      {"reset past A's end", kReset, a + sizeA - 2, 4, 0, nullptr, false, {}, 2},
      {"reset in B, put off", kReset, b + 16, 4, 1, Persistents_DefaultsB + 16, true, {{false, 0, 1}}},
      {"reset of B's first bytes", kReset, b, 4, 0, Persistents_DefaultsB, true, {{false, 0, 1}, {true, 0, 1}}},
      {"reset of the RAM block's first bytes", kReset, ram, 4, 0, nullptr, true, {}},
      {"reset of B's last bytes", kReset, b + sizeB - 2, 2, 0, Persistents_DefaultsB + sizeB - 2, true,
       {{false, 0, 1}, {true, 0, 1}}},
      {"reset past B's end", kReset, b + sizeB - 2, 4, 0, nullptr, false, {}, 2},
      {"reset of the RAM block's last bytes", kReset, ram + PERSISTENTS_RAM_BLOCK_SIZE - 4, 4, 0, nullptr, true, {}},
      {"reset past the RAM block's end", kReset, ram + PERSISTENTS_RAM_BLOCK_SIZE - 4, 8, 0, nullptr, false, {}, 4},
      {"reset outside every block", kReset, outside, 4, 0, nullptr, false, {}},
      {"restore outside every block", kRestore, outside, 4, 0, nullptr, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Limits the fill and the comparison to memory the block owns. For the reset past A's end, 4
    // bytes are asked for from sizeA - 2, so just 2 are filled and checked.
    const uint32_t bytes = c.inside != 0 ? c.inside : c.length;
    std::memset(c.at, 0x5A, bytes);
    // Cleared after the fill and right before the call, so the log holds what this one operation
    // asked for.
    StoreRequestLog::Entries().clear();
    if (c.op == kRestore)
      Persistents_RestoreDefaults(c.at, c.length, c.defer);
    else
      EXPECT_EQ(Persistents_ResetRange(c.at, c.length, c.defer), 0);
    for (uint32_t i = 0; i < bytes; ++i) {
      // Three outcomes: a refused range keeps 0x5A, a block with defaults takes the default byte
      // at the same offset, and the RAM block, which has none, becomes 0.
      const uint8_t expected = !c.done ? 0x5A : c.defaults != nullptr ? c.defaults[i] : 0;
      EXPECT_EQ(c.at[i], expected) << "byte " << i;
    }
    const auto& asked = StoreRequestLog::Entries();
    // Ends the test on a different count, since the loop below indexes both lists by the same i.
    ASSERT_EQ(asked.size(), c.asked.size());
    for (size_t i = 0; i < asked.size(); ++i) {
      EXPECT_EQ(asked[i].write, c.asked[i].write) << "request " << i;
      EXPECT_EQ(asked[i].a, c.asked[i].a) << "request " << i;
      EXPECT_EQ(asked[i].b, c.asked[i].b) << "request " << i;
    }
  }
}

// Marks all three memory areas and resets with just the block B flag set: block A must keep its
// mark, while block B and the RAM block lose theirs.
TEST_F(Settings, FactoryResetOfBlockBOnly) {
  std::memset(Persistents_BlockA + 500, 0x5A, 4);
  std::memset(Persistents_BlockB + 500, 0x5A, 4);
  std::memset(Persistents_RamBlock + 500, 0x5A, 4);
  // Neither block A's after-defaults flag nor the clock is touched.
  const ValueId abort = Values_FindIdByName("Heizung_Estrichtrocknung_AbbruchAnfrage");
  // Set to 0 because a reset that includes block A leaves this value at 1, as the next test shows;
  // a 0 afterwards proves that step did not run.
  Values_SetRawById(abort, 0);
  Persistents_FactoryReset(0, 1, 0);
  EXPECT_EQ(Persistents_BlockA[500], 0x5A);
  EXPECT_EQ(Values_GetById(abort), 0);
  // The clock lies in the RAM block: cleared with it, never set to the factory date.
  EXPECT_EQ(ClockValues_GetSystemdatum(), 0u);
  EXPECT_EQ(ClockValues_GetSystemzeit(), 0);
  EXPECT_EQ(App_GetFlags() & (APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_VALID), 0);
  // Compared over its full size, so a single byte of block B that differs from the defaults fails
  // the test.
  EXPECT_EQ(std::memcmp(Persistents_BlockB, Persistents_DefaultsB, PERSISTENTS_BLOCK_B_SIZE), 0);
  // The RAM block is cleared; the after-defaults step then sets IsParameterizationOnly
  // and the identity values.
  const ValueId parameterizationOnly = Values_FindIdByName("IsParameterizationOnly");
  EXPECT_EQ(Values_GetById(parameterizationOnly), 1);
  // From here the values that the after-defaults step put into the RAM block are checked and then
  // zeroed by hand, so that the sweep below can demand zero of every byte.
  Values_SetRawById(parameterizationOnly, 0);
  Values_SetRawById(ValueId_Bios_CustomizationId, 0);
  for (ValueId text : {ValueId_Vemra_Versionsnummer, ValueId_Bios_Versionsnummer}) {
    auto* variable = static_cast<char*>(Values_FindRecordById(text)->storage.variable);
    EXPECT_STREQ(variable, "-");
    // The text is "-" and its terminator, so clearing the first character leaves nothing but zeros
    // of what was just compared.
    variable[0] = '\0';
  }
  EXPECT_TRUE(std::all_of(Persistents_RamBlock, Persistents_RamBlock + PERSISTENTS_RAM_BLOCK_SIZE,
                          [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(StoreRequestLog::Entries().empty());  // nothing notified
}

// Moves several values off their defaults first, so that a reset which skipped them would be
// noticed, then reads back values of many settings groups.
TEST_F(Settings, FactoryResetGivesTheNamedDefaults) {
  Values_SetRawById(ValueId_Language, 4);
  Values_SetRawById(ValueId_Schema, 77);
  Values_SetRawById(ValueId_TemperatureHysteresisSelector, 1);
  Values_SetRawById(Values_FindIdByName("Relais_Regler_R1_Handbetrieb"), 4);
  Values_SetRawById(Values_FindIdByName("Relais_Regler_R1_Betriebssekunden"), 99);
  Persistents_FactoryReset(1, 1, 1);
  EXPECT_EQ(Values_GetById(ValueId_Language), 0);
  EXPECT_EQ(Values_GetById(ValueId_Schema), 0);
  EXPECT_EQ(Persistents_GetUnitSelector(), 0x01);  // only automatic summer time: all first units
  EXPECT_EQ(Get("Relais_Regler_R1_Handbetrieb"), 2);
  EXPECT_EQ(Get("Relais_Regler_R1_MinDrehzahl"), 30);
  EXPECT_EQ(Get("Modul1_Aktiviert"), 0);
  EXPECT_EQ(Get("Solar_SystemId"), 10101);
  EXPECT_EQ(Get("Solar_Kol1_Tnot_C"), 1300);
  EXPECT_EQ(Get("SDKarte_Logging_Intervall"), 60);
  EXPECT_EQ(Get("StatusMenuVerknuepfung"), 63);
  EXPECT_EQ(Get("Blockierschutz_tStartzeit"), 720);
  EXPECT_EQ(Get("Blockierschutz_dtLaufzeit"), 10);
  EXPECT_EQ(Get("InbetriebnahmeAbgeschlossen"), 0);
  EXPECT_EQ(Get("Relais_Regler_R1_Betriebssekunden"), 0);
  EXPECT_EQ(Get("Heizung_Estrichtrocknung_AbbruchAnfrage"), 1);
  EXPECT_EQ(Get("Sensor_Regler_S1_MinimumWert_C"), 9999);
  // The clock: first 2015-01-01 12:01, then the after-defaults step's 2019-01-01 12:01.
  EXPECT_EQ(ClockValues_GetSystemdatum(), 568036860u);
  // Minutes since midnight: 12 * 60 + 1.
  EXPECT_EQ(ClockValues_GetSystemzeit(), 721);
  EXPECT_EQ(App_GetFlags() & (APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_VALID), APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_VALID);
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
}

// No configuration is loaded here, so scheme 5 cannot be found: the answer is 0 and its number is
// not kept, yet block A is still reset, unlocked and written once.
TEST_F(Settings, SchemeWithoutPresetsLeavesDefaultsAndStillWritesBlockA) {
  Values_SetRawById(ValueId_Language, 3);
  EXPECT_EQ(Config_LoadSchema(5), 0);
  EXPECT_EQ(Values_GetById(ValueId_Schema), 0);
  EXPECT_EQ(Values_GetById(ValueId_Language), 0);
  // The lock has to be released on this path too, not just when the scheme is found.
  EXPECT_EQ(Persistents_IsLocked(), 0);
  EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{1, 0}}));
  EXPECT_EQ(Config_ApplyValuePresets(-1, 0, 0), 0);
}

// A configuration image of one preset record for the set, then its end record.
std::vector<uint8_t> PresetImage(int32_t set, ValueId id, uint32_t value) {
  // Built in memory record by record, each one a header followed by its payload.
  std::vector<uint8_t> image;
  // Stores the lowest byte first, whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
  auto put32 = [&image](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto add = [&](uint16_t type, uint16_t subtype, const std::vector<uint8_t>& payload) {
    const size_t at = image.size();
    // Growing with zeros settles the header bytes that are not written below. Among them is byte
    // 9, so a type has to fit in one byte.
    image.resize(at + CONFIG_RECORD_HEADER_SIZE + payload.size(), 0);
    put32(at, CONFIG_MAGIC);
    // The record's length counts its header too, whereas the field at offset 16 counts the payload
    // alone.
    put32(at + 4, static_cast<uint32_t>(CONFIG_RECORD_HEADER_SIZE + payload.size()));
    image[at + 8] = static_cast<uint8_t>(type);
    image[at + 10] = static_cast<uint8_t>(subtype);
    image[at + 11] = static_cast<uint8_t>(subtype >> 8);
    put32(at + 16, static_cast<uint32_t>(payload.size()));
    std::copy(payload.begin(), payload.end(), image.begin() + static_cast<std::ptrdiff_t>(at + CONFIG_RECORD_HEADER_SIZE));
    // The payload's checksum must be in place before the header's is computed, because the latter
    // covers bytes 0 to 23 and this field is bytes 20 to 23.
    put32(at + 20, Crc32_Compute(payload.data(), static_cast<int>(payload.size())));
    put32(at + 24, Crc32_Compute(image.data() + at, 24));
  };
  // The subtype is the set's number plus 2, so set 7 is stored as 9. The payload is ten bytes:
  // four zeros, the id in two and the value in four, both lowest byte first.
  add(CONFIG_TYPE_PRESETS, static_cast<uint16_t>(set + 2),
      {0, 0, 0, 0, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(value),
       static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
  add(CONFIG_TYPE_END, 0, {});
  return image;
}

// A device whose configuration carries presets: a reset of block A gives the
// default set's values over the defaults, a reset of block B alone none.
TEST_F(Settings, AFactoryResetOfBlockATakesTheDefaultPresetsOfTheConfiguration) {
  // Takes the configuration out again in a destructor, because a failed ASSERT returns from the
  // test early and later tests would otherwise run with these presets.
  struct Unload {
    ~Unload() {
      Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, nullptr, 0);
      Config_Reset();
    }
  } unload;
  const std::vector<uint8_t> image = PresetImage(CONFIG_DEFAULT_SET, ValueId_Language, 3);
  ASSERT_EQ(Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, image.data(),
                                 static_cast<int>(image.size())),
            0);
  // Loading comes after the image is handed over; both have to succeed before any reset can find
  // presets.
  ASSERT_EQ(Config_Load(), 0);
  struct Case {
    uint32_t blockA, blockB;
    int32_t language;
  } cases[] = {{1, 0, 3}, {1, 1, 3}, {0, 1, 1}};
  // Language lies in block A, so the row {0, 1, 1} expects the 1 set just before to survive, while
  // both rows that reset block A expect the preset's 3.
  for (const Case& c : cases) {
    // 1 is neither the default 0 nor the preset 3, so the result tells apart an untouched value, a
    // plain default and an applied preset.
    Values_SetRawById(ValueId_Language, 1);
    Persistents_FactoryReset(c.blockA, c.blockB, 0);
    EXPECT_EQ(Values_GetById(ValueId_Language), c.language) << c.blockA << c.blockB;
  }
  EXPECT_EQ(Persistents_IsLocked(), 0);
}

// A scheme the configuration carries: block A goes back to its defaults, the
// scheme's presets over them, the scheme's number is kept, and block A is
// written once the scheme's slot is freed. A scheme it lacks keeps none of
// its number.
TEST_F(Settings, ASchemeOfTheConfigurationTakesItsPresetsAndKeepsItsNumber) {
  // The same clean-up as in the test before, again needed on every way out of the test.
  struct Unload {
    ~Unload() {
      Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, nullptr, 0);
      Config_Reset();
    }
  } unload;
  const std::vector<uint8_t> image = PresetImage(7, ValueId_Language, 3);
  ASSERT_EQ(Tvm_SetConfiguration(TVM_CONFIG_KEY_IMAGE1, TVM_CONFIG_KEY_IMAGE2, image.data(),
                                 static_cast<int>(image.size())),
            0);
  ASSERT_EQ(Config_Load(), 0);
  struct Case {
    int32_t scheme;
    int found;
    int32_t language;
    int32_t schema;
  } cases[] = {{7, 1, 3, 7}, {6, 0, 0, 0}};
  // Scheme 7 is in the image and scheme 6 is not; both go through the same checks, since they
  // differ only in the answer, the language and the kept number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scheme);
    Values_SetRawById(ValueId_Language, 1);
    // 99 is neither scheme's number nor the 0 of a scheme not found, so a number left as it was
    // would show.
    Values_SetRawById(ValueId_Schema, 99);
    std::memset(Persistents_BlockA + 600, 0x5A, 4);
    std::memset(Persistents_BlockB + 16, 0x5A, 4);
    // Clears the clock flags left by earlier resets, so that one set below could come only from
    // loading the scheme.
    App_ClearFlags(0xFF);
    StoreRequestLog::Entries().clear();
    EXPECT_EQ(Config_LoadSchema(c.scheme), c.found);
    // Block B and the clock stay as they were.
    EXPECT_EQ(Persistents_BlockB[16], 0x5A);
    // The first and the last of the four marked bytes stand for the whole range.
    EXPECT_EQ(Persistents_BlockB[19], 0x5A);
    EXPECT_EQ(App_GetFlags() & (APP_FLAG_CLOCK_WRITE | APP_FLAG_CLOCK_VALID), 0);
    EXPECT_EQ(Values_GetById(ValueId_Language), c.language);
    EXPECT_EQ(Values_GetById(ValueId_Schema), c.schema);
    EXPECT_EQ(std::memcmp(Persistents_BlockA + 600, Persistents_DefaultsA + 600, 4), 0);
    EXPECT_EQ(Persistents_IsLocked(), 0);
    EXPECT_EQ(StoreRequestLog::Writes(), (Writes{{1, 0}}));
  }
  // The configuration is still loaded after the schemes were taken, and applying the presets
  // directly gives the same found or not found answer.
  EXPECT_EQ(Config_ApplyValuePresets(7, 0, 0), 1);
  EXPECT_EQ(Config_ApplyValuePresets(6, 0, 0), 0);
}

// Blocks marked changed are each sealed, and nothing is written yet.
TEST_F(Settings, BlocksMarkedChangedAreSealedEachAlone) {
  struct Case {
    uint32_t a, b;
    std::vector<std::pair<int, int>> sealed;
  } cases[] = {{1, 0, {{1, 0}}}, {0, 1, {{0, 1}}}, {1, 1, {{1, 0}, {0, 1}}}, {0, 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << c.b);
    StoreRequestLog::Entries().clear();
    Persistents_MarkBlocksChanged(c.a, c.b);
    // The log is turned back into flag pairs so that order counts as well: with both blocks
    // marked, A is sealed before B, in two entries and not one {1, 1}.
    std::vector<std::pair<int, int>> sealed;
    for (const auto& e : StoreRequestLog::Entries()) {
      EXPECT_FALSE(e.write);
      sealed.emplace_back(e.a, e.b);
    }
    EXPECT_EQ(sealed, c.sealed);
    // Sealing happens within the call itself and leaves no pending flag behind for later.
    EXPECT_EQ(App_GetFlags() & (APP_FLAG_PENDING_A | APP_FLAG_PENDING_B), 0);
  }
}

// Sets up a store over memory full of 0x5A, so any field the set-up fails to write shows up as
// that pattern.
TEST(SettingsTransfer, ContextOverBlockAInPagesOf512) {
  static PersistentStore store;
  std::memset(&store, 0x5A, sizeof store);
  // The two mirror pointers are set to null by hand, as the fill pattern would leave them pointing
  // nowhere valid.
  store.mirrorA = nullptr;
  store.mirrorB = nullptr;
  EXPECT_EQ(Persistents_InitTransferStore(&store), 0);
  EXPECT_EQ(store.descriptor, Persistents_GetStoreDescriptor());
  EXPECT_EQ(store.pageSize, 512u);
  EXPECT_EQ(store.requests, 0u);
  // The block's start and length are checked only after this call, which follows the set-up of the
  // same store.
  EXPECT_EQ(Persistents_GetBlock(&store), 0);
  EXPECT_EQ(store.dataStart, Persistents_BlockA);
  EXPECT_EQ(store.dataLength, PERSISTENTS_BLOCK_A_SIZE);
  // Both functions answer a null store with the same negative code, distinct from the 0 of
  // success.
  EXPECT_EQ(Persistents_InitTransferStore(nullptr), -1023);
  EXPECT_EQ(Persistents_GetBlock(nullptr), -1023);
}

}  // namespace
