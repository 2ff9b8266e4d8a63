// The channel families: accessor triples, channel records in the settings
// blocks and the default images.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Persistents_Blocks.h"
#include "Tvm_Util.h"
#include "Values_Directory.h"
#include "Values_Model.h"

namespace {

// The blocks as they were before any test ran (they are constant-initialised).
const std::vector<uint8_t> kInitialA(Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE);
// Both vectors hold copies, so tests that write to the live blocks later cannot change what the
// last test compares with the default images.
const std::vector<uint8_t> kInitialB(Persistents_BlockB, Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE);

// One row of the table below. The three accessors come from the code under test, while expected is
// a second, independent formula, so a shift in the real id layout shows up as a difference.
struct Family {
  const char* name;
  int (*idOf)(int);
  int (*indexOf)(ValueId);
  const void* (*descriptorOf)(int);
  int top;                 // highest number tried (one past the family)
  int (*expected)(int n);  // the id of instance n, 0 outside the family
};

// The descriptor accessors return different record types and so cannot share one function pointer
// type. Passing the accessor as a template argument makes each instantiation a plain function that
// returns const void*, which fits the table without casting function pointers.
template <typename R, const R* (*F)(int)>
const void* Erase(int n) {
  return F(n);
}

// Sensors lie 17 ids apart, but the runs do not join: number 21 gives 220 + 17 * 20 = 560, and
// number 22 jumps to 915. The last two runs do join, because 1695 + 17 * 7 = 1814.
int SensorId(int n) {
  if (n >= 1 && n <= 21) return 220 + 17 * (n - 1);
  if (n >= 22 && n <= 51) return 915 + 17 * (n - 22);
  if (n >= 52 && n <= 58) return 1695 + 17 * (n - 52);
  if (n >= 59 && n <= 65) return 1814 + 17 * (n - 59);
  return 0;
}
// Four ids per switch. Numbers 16 to 21 and those above 51 have no switch record and give 0. The
// first run ends at 816 for number 15, just before the mode switches begin at 820.
int SchalterId(int n) {
  if (n >= 1 && n <= 15) return 760 + 4 * (n - 1);
  if (n >= 22 && n <= 51) return 1425 + 4 * (n - 22);
  return 0;
}
// Five ids per instance. Unlike the plain switches this family also has numbers 59 to 65, whereas
// 52 to 58 stay empty. The last one, 65, gives 1933 + 5 * 6 = 1963.
int BetriebsartenschalterId(int n) {
  if (n >= 1 && n <= 15) return 820 + 5 * (n - 1);
  if (n >= 22 && n <= 51) return 1545 + 5 * (n - 22);
  if (n >= 59 && n <= 65) return 1933 + 5 * (n - 59);
  return 0;
}
// Here the position in the list sets the id, not the channel number, because 16 is left out.
// Number 17 stands at index 3 and gives 577 + 13 * 3 = 616.
int VolumenstromId(int n) {
  // The order fixes the ids, and the loop bound of 8 has to match the length of this list.
  const int numbers[] = {13, 14, 15, 17, 18, 19, 20, 21};
  for (int i = 0; i < 8; ++i)
    if (numbers[i] == n) return 577 + 13 * i;
  return 0;
}

// The sensor families use 66 as top although most hold few instances, so the numbers they lack are
// tried as well. The inline lambdas capture nothing, which is what lets them convert to plain
// function pointers.
const Family kFamilies[] = {
    {"Aktor", Aktor_IdOf, Aktor_IndexOf, Erase<AktorRecord, Aktor_DescriptorOf>, 101,
     [](int n) { return n >= 1 && n <= 100 ? 2659 + 5 * (n - 1) : 0; }},
    {"Ausgang", Ausgang_IdOf, Ausgang_IndexOf, Erase<AusgangRecord, Ausgang_DescriptorOf>, 5,
     [](int n) { return n >= 1 && n <= 4 ? 2599 + 15 * (n - 1) : 0; }},
    {"Relais", Relais_IdOf, Relais_IndexOf, Erase<RelaisRecord, Relais_DescriptorOf>, 46,
     [](int n) { return n >= 1 && n <= 45 ? 1968 + 14 * (n - 1) : 0; }},
    {"Sensor", Sensor_IdOf, Sensor_IndexOf, Erase<SensorRecord, Sensor_DescriptorOf>, 66, SensorId},
    {"SensorSchalter", SensorSchalter_IdOf, SensorSchalter_IndexOf,
     Erase<SensorSchalterRecord, SensorSchalter_DescriptorOf>, 66, SchalterId},
    {"SensorBetriebsartenschalter", SensorBetriebsartenschalter_IdOf, SensorBetriebsartenschalter_IndexOf,
     Erase<SensorBetriebsartenschalterRecord, SensorBetriebsartenschalter_DescriptorOf>, 66, BetriebsartenschalterId},
    {"SensorVolumenstrom", SensorVolumenstrom_IdOf, SensorVolumenstrom_IndexOf,
     Erase<SensorVolumenstromRecord, SensorVolumenstrom_DescriptorOf>, 66, VolumenstromId},
    {"SensorVolumenstromImpuls", SensorVolumenstromImpuls_IdOf, SensorVolumenstromImpuls_IndexOf,
     Erase<SensorVolumenstromImpulsRecord, SensorVolumenstromImpuls_DescriptorOf>, 66,
     [](int n) { return n >= 13 && n <= 15 ? 730 + 2 * (n - 13) : 0; }},
    {"SensorEinstrahlung", SensorEinstrahlung_IdOf, SensorEinstrahlung_IndexOf,
     Erase<SensorEinstrahlungRecord, SensorEinstrahlung_DescriptorOf>, 66, [](int n) { return n == 16 ? 681 : 0; }},
    {"SensorDruck", SensorDruck_IdOf, SensorDruck_IndexOf, Erase<SensorDruckRecord, SensorDruck_DescriptorOf>, 66,
     [](int n) { return n >= 17 && n <= 20 ? 686 + 11 * (n - 17) : 0; }},
    {"SensorLuftfeuchtigkeit", SensorLuftfeuchtigkeit_IdOf, SensorLuftfeuchtigkeit_IndexOf,
     Erase<SensorLuftfeuchtigkeitRecord, SensorLuftfeuchtigkeit_DescriptorOf>, 66,
     [](int n) { return n >= 17 && n <= 20 ? 895 + 5 * (n - 17) : 0; }},
    {"SensorGrundfosAnalog", SensorGrundfosAnalog_IdOf, SensorGrundfosAnalog_IndexOf,
     Erase<SensorGrundfosAnalogRecord, SensorGrundfosAnalog_DescriptorOf>, 66,
     [](int n) { return n == 17 ? 736 : n == 18 ? 742 : 0; }},
    {"SensorGrundfosDigital", SensorGrundfosDigital_IdOf, SensorGrundfosDigital_IndexOf,
     Erase<SensorGrundfosDigitalRecord, SensorGrundfosDigital_DescriptorOf>, 66,
     [](int n) { return n == 19 ? 748 : n == 20 ? 753 : 0; }},
    {"SensorTurbovane", SensorTurbovane_IdOf, SensorTurbovane_IndexOf,
     Erase<SensorTurbovaneRecord, SensorTurbovane_DescriptorOf>, 66, [](int n) { return n == 21 ? 758 : 0; }},
    {"Modul", Modul_IdOf, Modul_IndexOf, Erase<ModulRecord, Modul_DescriptorOf>, 6,
     [](int n) { return n >= 1 && n <= 5 ? 190 + 6 * (n - 1) : 0; }},
};

// Runs the same checks over each row of the table: number to id, id back to number, number to
// descriptor, and the group record that must point to that descriptor.
TEST(ValuesChannels, AccessorTriplesFollowTheIdFormulas) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    // Starting at -1 covers a negative number and 0, and the inclusive end covers the first number
    // past the family.
    for (int n = -1; n <= f.top; ++n) {
      SCOPED_TRACE(n);
      const int id = f.expected(n);
      EXPECT_EQ(f.idOf(n), id);
      // An expected 0 marks a number outside the family. The descriptor must then be null too, and
      // the remaining checks are skipped because 0 is no id to look up.
      if (id == 0) {
        EXPECT_EQ(f.descriptorOf(n), nullptr);
        continue;
      }
      // The result is the channel number, not a position counted from 0: id 616 must give 17 for
      // the volume flow family.
      EXPECT_EQ(f.indexOf(static_cast<ValueId>(id)), n);
      EXPECT_EQ(f.indexOf(static_cast<ValueId>(id + 1)), -1);  // a member id is not the group id
      // The group value's record refers to the same channel record as the descriptor.
      const ValueRecord* r = Values_FindRecordById(static_cast<ValueId>(id));
      // A fatal check, because the record is dereferenced right below.
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->type, VALUE_TYPE_GROUP);
      // Without this check a null group pointer and a null descriptor would compare equal in the
      // next line.
      ASSERT_NE(f.descriptorOf(n), nullptr);
      // Compares addresses, so a second record with the same content would not pass.
      EXPECT_EQ(r->storage.group, f.descriptorOf(n));
    }
    // 0 is the answer for "no id", so it must not lead back to a channel.
    EXPECT_EQ(f.indexOf(0), -1);
  }
}

// Repeats the limits with literal ids, independent of the formulas above that the table test
// relies on.
TEST(ValuesChannels, EdgeCasesOfTheAccessors) {
  EXPECT_EQ(Relais_IdOf(46), 0);
  EXPECT_EQ(Ausgang_IdOf(0), 0);
  EXPECT_EQ(Sensor_IdOf(66), 0);
  EXPECT_EQ(Relais_IndexOf(1969), -1);
  // 1968 + 14 is the group id of the second relay, while 1969 above is only a member of the first.
  EXPECT_EQ(Relais_IndexOf(1982), 2);
  // Number 16 is a hole inside the family, so both neighbours must exist while it gives neither an
  // id nor a descriptor.
  EXPECT_EQ(SensorVolumenstrom_IdOf(16), 0);
  EXPECT_EQ(SensorVolumenstrom_DescriptorOf(16), nullptr);
  EXPECT_NE(SensorVolumenstrom_DescriptorOf(15), nullptr);
  EXPECT_NE(SensorVolumenstrom_DescriptorOf(17), nullptr);
  EXPECT_EQ(Aktor_DescriptorOf(101), nullptr);
}

// Tests that the whole part fits, not just its first byte. The end may touch the end of the block:
// a part of 4 bytes in a block of 10 may start at offset 6 but not at 7.
template <typename T>
bool InBlock(const T* p, const uint8_t* block, uint32_t size) {
  auto a = reinterpret_cast<const uint8_t*>(p);
  return a >= block && a + sizeof(T) <= block + size;
}

// Ties the ids to memory: the record found under group id plus member offset must point to the
// very field that the channel's descriptor reaches.
TEST(ValuesChannels, RecordPartsLieInTheirBlocksAndMatchTheValueRecords) {
  for (int n = 1; n <= 45; ++n) {
    const RelaisRecord* rec = Relais_DescriptorOf(n);
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(InBlock(Relais_TeilA(rec), Persistents_BlockA, PERSISTENTS_BLOCK_A_SIZE));
    EXPECT_TRUE(InBlock(Relais_TeilB(rec), Persistents_BlockB, PERSISTENTS_BLOCK_B_SIZE));
    EXPECT_TRUE(InBlock(Relais_TeilRam(rec), Persistents_RamBlock, PERSISTENTS_RAM_BLOCK_SIZE));
    const ValueId base = static_cast<ValueId>(Relais_IdOf(n));
    // Offset 2 is a gap in the relay's ids, so relay 1 has no value 1970.
    EXPECT_EQ(Values_FindRecordById(base + 2), nullptr);
    // For relay 1 this is 1968 + 4 = 1972. The offsets are the same for each relay, but the fields
    // are spread over block A, block B and the RAM block.
    EXPECT_EQ(Values_FindRecordById(base + 4)->storage.variable, &Relais_TeilRam(rec)->Wert);
    EXPECT_EQ(Values_FindRecordById(base + 5)->storage.variable, &Relais_TeilA(rec)->Handbetrieb);
    EXPECT_EQ(Values_FindRecordById(base + 6)->storage.variable, &Relais_TeilA(rec)->MinDrehzahl);
    EXPECT_EQ(Values_FindRecordById(base + 7)->storage.variable, &Relais_TeilA(rec)->MaxDrehzahl);
    EXPECT_EQ(Values_FindRecordById(base + 8)->storage.variable, &Relais_TeilA(rec)->Optionen);
    EXPECT_EQ(Values_FindRecordById(base + 12)->storage.variable, &Relais_TeilB(rec)->Betriebssekunden);
    EXPECT_EQ(Values_FindRecordById(base + 13)->storage.variable, &Relais_TeilRam(rec)->AktorFunktion);
  }
  for (int n = 1; n <= 65; ++n) {
    const SensorRecord* rec = Sensor_DescriptorOf(n);
    ASSERT_NE(rec, nullptr);
    const ValueId base = static_cast<ValueId>(Sensor_IdOf(n));
    // Celsius and Fahrenheit variants have neighbouring ids and separate fields: 225 and 226 for
    // sensor 1.
    EXPECT_EQ(Values_FindRecordById(base + 5)->storage.variable, &Sensor_TeilRam(rec)->Wert_C);
    EXPECT_EQ(Values_FindRecordById(base + 6)->storage.variable, &Sensor_TeilRam(rec)->Wert_F);
    EXPECT_EQ(Values_FindRecordById(base + 12)->storage.variable, &Sensor_TeilB(rec)->MinimumWert_C);
    EXPECT_EQ(Values_FindRecordById(base + 13)->storage.variable, &Sensor_TeilB(rec)->MinimumWert_F);
    EXPECT_EQ(Values_FindRecordById(base + 15)->storage.variable, &Sensor_TeilB(rec)->MaximumWert_C);
    EXPECT_EQ(Values_FindRecordById(base + 16)->storage.variable, &Sensor_TeilB(rec)->MaximumWert_F);
    // Numbers with a selectable type. Offsets exist on these and also on 17 to 20, so 16, 21 and
    // 52 to 65 have neither.
    const bool typed = (n >= 1 && n <= 15) || (n >= 22 && n <= 51);
    const bool offset = typed || (n >= 17 && n <= 20);
    const ValueRecord* type = Values_FindRecordById(base + 7);
    // The left side is true only if the record exists and points to this sensor's Type field. For
    // sensors without a type the comparison expects false, which a missing record satisfies.
    EXPECT_EQ(type != nullptr && type->storage.variable == &Sensor_TeilA(rec)->Type, typed);
    const ValueRecord* offsetK = Values_FindRecordById(base + 9);
    EXPECT_EQ(offsetK != nullptr && offsetK->storage.variable == &Sensor_TeilA(rec)->Offset_K, offset);
    const ValueRecord* offsetR = Values_FindRecordById(base + 10);
    EXPECT_EQ(offsetR != nullptr && offsetR->storage.variable == &Sensor_TeilA(rec)->Offset_R, offset);
  }
  // These are the only two instances of the family. Number 17 has the group id 736, so its limits
  // are 739 and 740.
  for (int n : {17, 18}) {
    SCOPED_TRACE(n);
    const SensorGrundfosAnalogRecord* rec = SensorGrundfosAnalog_DescriptorOf(n);
    const ValueId base = static_cast<ValueId>(SensorGrundfosAnalog_IdOf(n));
    EXPECT_EQ(Values_FindRecordById(base + 3)->storage.variable, &SensorGrundfosAnalog_TeilA(rec)->VolumenstromMinimum);
    EXPECT_EQ(Values_FindRecordById(base + 4)->storage.variable, &SensorGrundfosAnalog_TeilA(rec)->VolumenstromMaximum);
  }
  // Takes the first and last number of the two runs 1 to 15 and 22 to 51, where a wrong run start
  // would show.
  for (int n : {1, 15, 22, 51}) {
    SCOPED_TRACE(n);
    const SensorBetriebsartenschalterRecord* rec = SensorBetriebsartenschalter_DescriptorOf(n);
    const ValueId base = static_cast<ValueId>(SensorBetriebsartenschalter_IdOf(n));
    EXPECT_EQ(Values_FindRecordById(base + 4)->storage.variable,
              &SensorBetriebsartenschalter_TeilRam(rec)->Betriebsart);
  }
  // Aktor 9 has the group id 2659 + 5 * 8 = 2699, and its relay number is member 2, hence 2701.
  const AktorRecord* a9 = Aktor_DescriptorOf(9);
  EXPECT_EQ(Values_FindRecordById(2701)->storage.variable, &Aktor_TeilA(a9)->RelaisNr);
}

TEST(ValuesChannels, DefaultImagesHoldTheFactoryDefaults) {
  // Gives the byte distance of a part from the start of live block A. The default image has the
  // same layout, so that distance also finds the part's default there. The pointer must lie in
  // block A.
  auto offA = [](const void* p) {
    return static_cast<size_t>(static_cast<const uint8_t*>(p) - Persistents_BlockA);
  };
  // The same for block B. Mixing the two up would subtract pointers of different arrays.
  auto offB = [](const void* p) {
    return static_cast<size_t>(static_cast<const uint8_t*>(p) - Persistents_BlockB);
  };
  for (int n = 1; n <= 45; ++n) {
    SCOPED_TRACE(n);
    const RelaisTeilA* a = Relais_TeilA(Relais_DescriptorOf(n));
    const uint8_t* d = Persistents_DefaultsA + offA(a);
    // The image is an array of unsigned bytes, so the value is cast back to the signed type of the
    // field. On relays 14 and 39 the minimum equals the maximum of 100, which leaves them no
    // range.
    EXPECT_EQ(static_cast<int8_t>(d[offsetof(RelaisTeilA, MinDrehzahl)]), (n == 14 || n == 39) ? 100 : 30);
    EXPECT_EQ(static_cast<int8_t>(d[offsetof(RelaisTeilA, MaxDrehzahl)]), 100);
    EXPECT_EQ(static_cast<int8_t>(d[offsetof(RelaisTeilA, Handbetrieb)]), 2);
    EXPECT_EQ(d[offsetof(RelaisTeilA, Optionen)], 0);
  }
  for (int n = 1; n <= 65; ++n) {
    SCOPED_TRACE(n);
    const SensorRecord* rec = Sensor_DescriptorOf(n);
    SensorTeilB b;
    // Copies the bytes into a real object, because the image is only a byte array and need not be
    // aligned for the 16-bit fields.
    std::memcpy(&b, Persistents_DefaultsB + offB(Sensor_TeilB(rec)), sizeof b);
    // The minimum starts far above the maximum, so the stored range is empty by default.
    EXPECT_EQ(b.MinimumWert_C, 9999);
    EXPECT_EQ(b.MinimumWert_F, 9999);
    EXPECT_EQ(b.MaximumWert_C, -9999);
    EXPECT_EQ(b.MaximumWert_F, -9999);
    SensorTeilA a;
    std::memcpy(&a, Persistents_DefaultsA + offA(Sensor_TeilA(rec)), sizeof a);
    const bool typed = (n >= 1 && n <= 15) || (n >= 22 && n <= 51);
    // Sensors without a selectable type hold 0. Of the others, 13 to 15, the numbers that have an
    // impulse record, start with type 7 and the rest with 3.
    EXPECT_EQ(a.Type, !typed ? 0 : (n >= 13 && n <= 15) ? 7 : 3);
  }
  SensorVolumenstromImpulsTeilA imp;
  std::memcpy(&imp, Persistents_DefaultsA + offA(SensorVolumenstromImpuls_TeilA(SensorVolumenstromImpuls_DescriptorOf(14))),
              sizeof imp);
  EXPECT_EQ(imp.VolumenProImpuls, 10);
  // Only summer time is set in the unit selector: Celsius, litres, bar, kWh.
  EXPECT_EQ(Persistents_DefaultsA[PERSISTENTS_UNIT_SELECTOR_OFFSET], 0x01);
  const ValueRecord* language = Values_FindRecordById(ValueId_Language);
  EXPECT_EQ(Persistents_DefaultsA[offA(language->storage.variable)], 0);
  const ValueRecord* autoSummer = Values_FindRecordById(ValueId_AutoSommerWinterzeit);
  // The summer time switch lives in the same byte as the units, so a write to one has to preserve
  // the bits of the other.
  EXPECT_EQ(offA(autoSummer->storage.variable), PERSISTENTS_UNIT_SELECTOR_OFFSET);
}

TEST(ValuesChannels, DefaultImagesAreSealedAndTheBlocksStartFromThem) {
  struct Block {
    const uint8_t* image;
    const uint8_t* initial;
    uint32_t size;
    uint32_t check;
  };
  const Block blocks[] = {
      {Persistents_DefaultsA, kInitialA.data(), PERSISTENTS_BLOCK_A_SIZE, PERSISTENTS_BLOCK_A_CHECK_OFFSET},
      {Persistents_DefaultsB, kInitialB.data(), PERSISTENTS_BLOCK_B_SIZE, PERSISTENTS_BLOCK_B_CHECK_OFFSET},
  };
  for (const Block& b : blocks) {
    // The version is stored low byte first: the bytes 0x34, 0x12 would read as 0x1234.
    EXPECT_EQ(b.image[0] | b.image[1] << 8, PERSISTENTS_VERSION);
    // The checksum covers the bytes before its own position, version included, so a changed
    // default needs a new checksum in the image.
    EXPECT_EQ(b.image[b.check] | b.image[b.check + 1] << 8, Crc16_Compute(b.image, static_cast<int>(b.check)));
    // Uses the copies taken at start-up, since the live blocks may have been written by other
    // tests by now.
    EXPECT_EQ(std::memcmp(b.image, b.initial, b.size), 0);
  }
  // Literal sizes catch a record that grows or shrinks, which the size macros and offsets above
  // could follow without a failure.
  EXPECT_EQ(sizeof(Persistents_BlockA), 14756u);
  EXPECT_EQ(sizeof(Persistents_BlockB), 2212u);
  EXPECT_EQ(sizeof(Persistents_RamBlock), 6476u);
}

}  // namespace
