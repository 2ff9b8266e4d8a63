/*
 * Checks how channel numbers, value ids, records and module groups map onto one another for
 * relays, signal outputs, sensors, actuators, modules and heat meters. The expected ids come from
 * a table of families built from start ids and strides, and one loop runs each family's three
 * accessors against it in both directions. Further tests compare the by-number lookups with those
 * accessors, and pin the group limits and the tables behind them. The configuration masks are the
 * one part that depends on changeable state, the types of sensors 19 and 20, which that test saves
 * and puts back. The last test covers the packed reference to either a relay or an output.
 */
#include "regelung/Regelung_Kanaele.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A family's accessor triple against its id formula: every listed number maps to
// its id and back, every other number gives 0 and null, and only the exact group
// id (not a member id) gives the number back.
struct Family {
  const char* name;
  int (*idOf)(int);
  int (*indexOf)(ValueId);
  // Returns an untyped pointer so that families with different record types fit one table; only
  // null or not null is looked at.
  const void* (*descriptorOf)(int);
  std::vector<std::pair<int, int>> numbersAndIds;  // each listed number with its id
  // The number of ids in one group: a group with id g runs from g to g + stride - 1.
  int stride;
  int top;  // numbers are probed from 0 to top + 1
};

// Both ends are included and base is the id of first, not of number 0: Range(1, 4, 2599, 15) gives
// 2599, 2614, 2629 and 2644.
std::vector<std::pair<int, int>> Range(int first, int last, int base, int stride) {
  std::vector<std::pair<int, int>> out;
  for (int n = first; n <= last; ++n) out.emplace_back(n, base + stride * (n - first));
  return out;
}
std::vector<std::pair<int, int>> Join(std::vector<std::pair<int, int>> a, const std::vector<std::pair<int, int>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Function pointers with different return types do not convert into each other, even where the
// returned pointers would. Taking the accessor as a template argument yields a separate plain
// function for each one, all of the type that Family stores.
template <typename R, const R* (*D)(int)>
const void* Erase(int n) {
  return D(n);
}

// The sensor families are numbered by sensor, so they are probed up to 65 even where few numbers
// are listed. Gaps in the numbers need not be gaps in the ids: flow sensor 15 has 603 and 17
// follows at 616, although 16 is not in the family. This is why those are listed singly instead of
// through Range.
std::vector<Family> Families() {
  return {
      {"Aktor", Aktor_IdOf, Aktor_IndexOf, Erase<AktorRecord, Aktor_DescriptorOf>, Range(1, 100, 2659, 5), 5, 100},
      {"Ausgang", Ausgang_IdOf, Ausgang_IndexOf, Erase<AusgangRecord, Ausgang_DescriptorOf>, Range(1, 4, 2599, 15), 15,
       4},
      {"Relais", Relais_IdOf, Relais_IndexOf, Erase<RelaisRecord, Relais_DescriptorOf>, Range(1, 45, 1968, 14), 14, 45},
      {"Sensor", Sensor_IdOf, Sensor_IndexOf, Erase<SensorRecord, Sensor_DescriptorOf>,
       Join(Join(Range(1, 21, 220, 17), Range(22, 51, 915, 17)), Join(Range(52, 58, 1695, 17), Range(59, 65, 1814, 17))),
       17, 65},
      {"SensorSchalter", SensorSchalter_IdOf, SensorSchalter_IndexOf,
       Erase<SensorSchalterRecord, SensorSchalter_DescriptorOf>, Join(Range(1, 15, 760, 4), Range(22, 51, 1425, 4)), 4,
       65},
      {"SensorBetriebsartenschalter", SensorBetriebsartenschalter_IdOf, SensorBetriebsartenschalter_IndexOf,
       Erase<SensorBetriebsartenschalterRecord, SensorBetriebsartenschalter_DescriptorOf>,
       Join(Join(Range(1, 15, 820, 5), Range(22, 51, 1545, 5)), Range(59, 65, 1933, 5)), 5, 65},
      {"SensorVolumenstrom", SensorVolumenstrom_IdOf, SensorVolumenstrom_IndexOf,
       Erase<SensorVolumenstromRecord, SensorVolumenstrom_DescriptorOf>,
       {{13, 577}, {14, 590}, {15, 603}, {17, 616}, {18, 629}, {19, 642}, {20, 655}, {21, 668}}, 13, 65},
      {"SensorVolumenstromImpuls", SensorVolumenstromImpuls_IdOf, SensorVolumenstromImpuls_IndexOf,
       Erase<SensorVolumenstromImpulsRecord, SensorVolumenstromImpuls_DescriptorOf>, {{13, 730}, {14, 732}, {15, 734}}, 2,
       65},
      {"SensorEinstrahlung", SensorEinstrahlung_IdOf, SensorEinstrahlung_IndexOf,
       Erase<SensorEinstrahlungRecord, SensorEinstrahlung_DescriptorOf>, {{16, 681}}, 5, 65},
      {"SensorDruck", SensorDruck_IdOf, SensorDruck_IndexOf, Erase<SensorDruckRecord, SensorDruck_DescriptorOf>,
       Range(17, 20, 686, 11), 11, 65},
      {"SensorLuftfeuchtigkeit", SensorLuftfeuchtigkeit_IdOf, SensorLuftfeuchtigkeit_IndexOf,
       Erase<SensorLuftfeuchtigkeitRecord, SensorLuftfeuchtigkeit_DescriptorOf>, Range(17, 20, 895, 5), 5, 65},
      {"SensorGrundfosAnalog", SensorGrundfosAnalog_IdOf, SensorGrundfosAnalog_IndexOf,
       Erase<SensorGrundfosAnalogRecord, SensorGrundfosAnalog_DescriptorOf>, {{17, 736}, {18, 742}}, 6, 65},
      {"SensorGrundfosDigital", SensorGrundfosDigital_IdOf, SensorGrundfosDigital_IndexOf,
       Erase<SensorGrundfosDigitalRecord, SensorGrundfosDigital_DescriptorOf>, {{19, 748}, {20, 753}}, 5, 65},
      {"SensorTurbovane", SensorTurbovane_IdOf, SensorTurbovane_IndexOf,
       Erase<SensorTurbovaneRecord, SensorTurbovane_DescriptorOf>, {{21, 758}}, 2, 65},
      {"Modul", Modul_IdOf, Modul_IndexOf, Erase<ModulRecord, Modul_DescriptorOf>, Range(1, 5, 190, 6), 6, 5},
      {"Wmz", Wmz_IdOf, Wmz_IndexOf, Erase<WmzRecord, Wmz_DescriptorOf>, Range(1, 7, 17258, 133), 133, 7},
  };
}

TEST(RegelungKanaele, AccessorTriplesFollowTheIdFormulasOverTheListedNumbersOnly) {
  for (const Family& f : Families()) {
    SCOPED_TRACE(f.name);
    // One slot for each number from 0 to top + 1; a slot left at 0 means the number is not in the
    // family.
    std::vector<int> ids(static_cast<size_t>(f.top) + 2, 0);
    for (auto [n, id] : f.numbersAndIds) ids[static_cast<size_t>(n)] = id;
    for (int n = -1; n <= f.top + 1; ++n) {
      SCOPED_TRACE(n);
      // -1 is probed as well but has no slot, so it must not be used as an index.
      const int id = n >= 0 ? ids[static_cast<size_t>(n)] : 0;
      EXPECT_EQ(f.idOf(n), id);
      EXPECT_EQ(f.descriptorOf(n) != nullptr, id != 0);
      // An unlisted number has no id to map back; id 0 itself is checked once after the loop.
      if (id == 0) continue;
      EXPECT_EQ(f.indexOf(static_cast<ValueId>(id)), n);
      // Member ids of the group belong to no number.
      EXPECT_EQ(f.indexOf(static_cast<ValueId>(id + 1)), -1);
      // The group's last id. For relay 1 the group id 1968 gives 1, while 1969 and 1981 give -1.
      // With a stride of 2 this is the same id as the one checked just before.
      EXPECT_EQ(f.indexOf(static_cast<ValueId>(id + f.stride - 1)), -1);
    }
    EXPECT_EQ(f.indexOf(0), -1);
  }
  // A number between two listed ones is outside the family.
  EXPECT_EQ(SensorVolumenstrom_IdOf(16), 0);
  EXPECT_EQ(SensorVolumenstrom_GetRecord(16), nullptr);
  EXPECT_NE(SensorVolumenstrom_GetRecord(15), nullptr);
  // 1969 lies inside relay 1's group and is refused, while 1982 = 1968 + 14 is the group id of
  // relay 2.
  EXPECT_EQ(Relais_IndexOf(1969), -1);
  EXPECT_EQ(Relais_IndexOf(1982), 2);
}

// Running from -1 to 66 goes past both ends of each family, so the comparison also requires null
// from both lookups where a number does not exist.
TEST(RegelungKanaele, RecordsByNumberAreTheFamiliesDescriptors) {
  for (int n = -1; n <= 66; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Relais_GetRecord(n), Relais_DescriptorOf(n));
    EXPECT_EQ(Ausgang_GetRecord(n), Ausgang_DescriptorOf(n));
    EXPECT_EQ(Sensor_GetRecord(n), Sensor_DescriptorOf(n));
    EXPECT_EQ(Modul_GetRecord(n), Modul_DescriptorOf(n));
    EXPECT_EQ(SensorSchalter_GetRecord(n), SensorSchalter_DescriptorOf(n));
    EXPECT_EQ(SensorBetriebsartenschalter_GetRecord(n), SensorBetriebsartenschalter_DescriptorOf(n));
    EXPECT_EQ(SensorVolumenstrom_GetRecord(n), SensorVolumenstrom_DescriptorOf(n));
    EXPECT_EQ(SensorVolumenstromImpuls_GetRecord(n), SensorVolumenstromImpuls_DescriptorOf(n));
    EXPECT_EQ(SensorEinstrahlung_GetRecord(n), SensorEinstrahlung_DescriptorOf(n));
    EXPECT_EQ(SensorDruck_GetRecord(n), SensorDruck_DescriptorOf(n));
    EXPECT_EQ(SensorLuftfeuchtigkeit_GetRecord(n), SensorLuftfeuchtigkeit_DescriptorOf(n));
    EXPECT_EQ(SensorGrundfosAnalog_GetRecord(n), SensorGrundfosAnalog_DescriptorOf(n));
    EXPECT_EQ(SensorGrundfosDigital_GetRecord(n), SensorGrundfosDigital_DescriptorOf(n));
    EXPECT_EQ(SensorTurbovane_GetRecord(n), SensorTurbovane_DescriptorOf(n));
    // The result must be exactly 1 or 0, not just any non-zero value.
    EXPECT_EQ(Relais_Exists(n), n >= 1 && n <= 45 ? 1 : 0);
    EXPECT_EQ(Ausgang_Exists(n), n >= 1 && n <= 4 ? 1 : 0);
    EXPECT_EQ(Sensor_Exists(n), n >= 1 && n <= 65 ? 1 : 0);
    EXPECT_EQ(Relais_GetValueId(n), Relais_IdOf(n));
    EXPECT_EQ(Ausgang_GetValueId(n), Ausgang_IdOf(n));
    EXPECT_EQ(Sensor_GetValueId(n), Sensor_IdOf(n));
  }
}

// Unlike the IndexOf accessors, this lookup accepts the member ids too, and it answers 0 instead
// of -1 for an id outside the family.
TEST(RegelungKanaele, FindByValueIdTakesEveryIdOfTheGroup) {
  struct Case {
    int (*find)(ValueId);
    ValueId id;
    int channel;
  };
  // The ids sit on both sides of the group limits. Output 1 ends at 2599 + 14 = 2613 and output 2
  // starts at 2614. Sensor 21 ends at 576, the flow groups follow from 577, and sensor 22 only
  // starts at 915, so 577 belongs to no sensor group here.
  const Case cases[] = {
      {Relais_FindByValueId, 0, 0},     {Relais_FindByValueId, 1967, 0},  {Relais_FindByValueId, 1968, 1},
      {Relais_FindByValueId, 1981, 1},  {Relais_FindByValueId, 1982, 2},  {Relais_FindByValueId, 1974, 1},
      {Relais_FindByValueId, 2597, 45}, {Relais_FindByValueId, 2598, 0},  // the all-relays switch follows relay 45
      {Ausgang_FindByValueId, 0, 0},    {Ausgang_FindByValueId, 2599, 1}, {Ausgang_FindByValueId, 2613, 1},
      {Ausgang_FindByValueId, 2614, 2}, {Ausgang_FindByValueId, 2658, 4}, {Ausgang_FindByValueId, 2659, 0},
      {Sensor_FindByValueId, 0, 0},     {Sensor_FindByValueId, 219, 0},   {Sensor_FindByValueId, 220, 1},
      {Sensor_FindByValueId, 236, 1},   {Sensor_FindByValueId, 237, 2},   {Sensor_FindByValueId, 576, 21},
      {Sensor_FindByValueId, 577, 0},   {Sensor_FindByValueId, 915, 22},  {Sensor_FindByValueId, 1424, 51},
      {Sensor_FindByValueId, 1695, 52}, {Sensor_FindByValueId, 1932, 65}, {Sensor_FindByValueId, 1933, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.find(c.id), c.channel);
  }
}

TEST(RegelungKanaele, GroupTablesAndSpeedControl) {
  struct Case {
    int (*modul)(int);
    int n;
    int gruppe;
  };
  // The pairs mark the last channel of one group and the first of the next; numbers outside the
  // family, negative ones included, give group 0.
  const Case cases[] = {
      {Relais_GetModul, 0, 0},   {Relais_GetModul, 1, 1},    {Relais_GetModul, 14, 1},  {Relais_GetModul, 15, 2},
      {Relais_GetModul, 19, 2},  {Relais_GetModul, 20, 3},   {Relais_GetModul, 39, 6},  {Relais_GetModul, 40, 7},
      {Relais_GetModul, 45, 7},  {Relais_GetModul, 46, 0},   {Relais_GetModul, -3, 0},  {Ausgang_GetModul, 0, 0},
      {Ausgang_GetModul, 1, 1},  {Ausgang_GetModul, 4, 1},   {Ausgang_GetModul, 5, 0},  {Sensor_GetModul, 0, 0},
      {Sensor_GetModul, 21, 1},  {Sensor_GetModul, 22, 2},   {Sensor_GetModul, 27, 2},  {Sensor_GetModul, 28, 3},
      {Sensor_GetModul, 51, 6},  {Sensor_GetModul, 52, 7},   {Sensor_GetModul, 65, 7},  {Sensor_GetModul, 66, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(c.modul(c.n), c.gruppe);
  }
  for (int n = 0; n <= 46; ++n) {
    // These are relay 5 and the last of each module's five relays. Only they are refused: 0 and 46
    // lie outside the relay numbers and are still expected to give 1.
    const bool ohne = n == 5 || n == 19 || n == 24 || n == 29 || n == 34 || n == 39;
    EXPECT_EQ(Relais_IsDrehzahlFaehig(n), ohne ? 0 : 1) << n;
  }
}

// The group tables and the sensor table hold every channel of the numbering:
// the controller, five channels of each module (six sensors), the virtual ones.
TEST(RegelungKanaele, GroupTablesHoldEveryChannelOfTheNumbering) {
  for (int n = 0; n <= 45; ++n) {
    // Relays 15 to 39 come in fives: 20 gives 2 + 5 / 5 = 3 and 39 gives 2 + 24 / 5 = 6. Index 0
    // is a filler entry, so that the table can be indexed by the channel number itself.
    const int gruppe = n == 0 ? 0 : n <= 14 ? 1 : n <= 39 ? 2 + (n - 15) / 5 : 7;
    EXPECT_EQ(Relais_Gruppen[n], gruppe) << "relay " << n;
    EXPECT_EQ(Relais_GetModul(n), gruppe) << "relay " << n;
  }
  for (int n = 0; n <= 4; ++n) EXPECT_EQ(Ausgang_Gruppen[n], n == 0 ? 0 : 1) << "output " << n;
  for (int n = 0; n <= 65; ++n) {
    // Module sensors come in sixes: 27 gives 2 + 5 / 6 = 2, 28 gives 2 + 6 / 6 = 3 and 51 gives 2
    // + 29 / 6 = 6.
    const int gruppe = n == 0 ? 0 : n <= 21 ? 1 : n <= 51 ? 2 + (n - 22) / 6 : 7;
    // Each condition only sees the numbers the earlier ones left over, so the order of the limits
    // must stay ascending.
    const uint16_t maske = n == 0                ? 0x000
                           : n <= 12             ? 0x063
                           : n <= 15             ? 0x067
                           : n == 16             ? 0x011
                           : n <= 18             ? 0x10d
                           : n <= 20             ? 0x00d
                           : n == 21             ? 0x004
                           : n <= 51             ? 0x063
                           : n <= 58             ? 0x001
                                                 : 0x042;
    EXPECT_EQ(SensorTabelle[n].gruppe, gruppe) << "sensor " << n;
    EXPECT_EQ(SensorTabelle[n].reserviert, 0) << "sensor " << n;
    EXPECT_EQ(SensorTabelle[n].maske, maske) << "sensor " << n;
    EXPECT_EQ(Sensor_GetModul(n), gruppe) << "sensor " << n;
  }
}

TEST(RegelungKanaele, ConfigurationMasksFollowTheTableAndTheOtherDigitalSensor) {
  SensorGrundfosDigitalTeilA* s19 = SensorGrundfosDigital_TeilA(SensorGrundfosDigital_GetRecord(19));
  SensorGrundfosDigitalTeilA* s20 = SensorGrundfosDigital_TeilA(SensorGrundfosDigital_GetRecord(20));
  // The records are shared with other tests, so the types are kept here and written back at the
  // end. The checks between are EXPECTs, which do not leave the test early and so cannot skip
  // that.
  const int8_t old19 = s19->Type;
  const int8_t old20 = s20->Type;
  s19->Type = 0;
  s20->Type = 0;
  struct Case {
    int n;
    uint16_t maske;
  };
  // The function does not simply return the table's mask. Sensors 9, 14 and 17 have one in the
  // table but give 0 here, and 19 and 20 have 0x00d there but gain 0x100 while the other's type is
  // not 3.
  const Case cases[] = {{0, 0},      {-1, 0},     {66, 0},     {1, 0x63},   {8, 0x63},   {9, 0},      {12, 0},
                        {13, 0x67},  {14, 0},     {15, 0},     {16, 0x11},  {17, 0},     {18, 0},     {19, 0x10d},
                        {20, 0x10d}, {21, 0},     {22, 0x63},  {51, 0x63},  {52, 0x01},  {58, 0x01},  {59, 0x42},
                        {65, 0x42}};
  for (const Case& c : cases) EXPECT_EQ(Sensor_GetKonfigurationsMaske(c.n), c.maske) << c.n;
  // Humidity is offered on one digital sensor only while the other does not measure it.
  s20->Type = 3;
  // Only the other sensor's type counts: with 20 at type 3, sensor 19 loses 0x100, while 20 keeps
  // it because 19 is still at 0.
  EXPECT_EQ(Sensor_GetKonfigurationsMaske(19), 0x0d);
  EXPECT_EQ(Sensor_GetKonfigurationsMaske(20), 0x10d);
  s19->Type = 3;
  // With both at type 3, sensor 20 loses the bit as well, so its own type does not win it back.
  EXPECT_EQ(Sensor_GetKonfigurationsMaske(20), 0x0d);
  s19->Type = old19;
  s20->Type = old20;
}

TEST(RegelungKanaele, RelayOrOutputReferencesEncodeAndDecode) {
  struct Case {
    int relais, ausgang;
    uint16_t ref;
  };
  // A relay takes precedence: 3 with output 2 gives 0x100 + 3, and the output is dropped. Without
  // a relay, output 2 gives 0x200 + 2, and relay 45, which is 0x2D, gives 0x12D.
  const Case encode[] = {{3, 2, 0x103}, {0, 2, 0x202}, {45, 0, 0x12D}, {0, 0, 0}};
  for (const Case& c : encode) {
    // Starts with every bit set, so a write of only the lower 16 bits would show up in the
    // comparison.
    uint32_t ref = 0xFFFFFFFF;
    RelaisOderAusgang_Encode(c.relais, c.ausgang, &ref);
    EXPECT_EQ(ref, c.ref);
  }
  RelaisOderAusgang_Encode(3, 0, nullptr);  // writes nothing, does not fault

  struct Decoded {
    uint16_t ref;
    int kind, relais, ausgang;
  };
  // The high byte is the returned kind and the low byte the number. A bare 5 has kind 0 but still
  // names relay 5, while kind 3 is passed back with both numbers 0, even for 0x307.
  const Decoded decode[] = {{0x105, 1, 5, 0}, {0x202, 2, 0, 2}, {5, 0, 5, 0},
                            {0, 0, 0, 0},     {0x300, 3, 0, 0}, {0x307, 3, 0, 0}};
  for (const Decoded& d : decode) {
    SCOPED_TRACE(d.ref);
    // -1 is not an expected result, so both numbers must be written each time, also when they are
    // 0.
    int r = -1;
    int a = -1;
    EXPECT_EQ(RelaisOderAusgang_Decode(d.ref, &r, &a), d.kind);
    EXPECT_EQ(r, d.relais);
    EXPECT_EQ(a, d.ausgang);
  }
  int r = -1;
  // Either target may be null on its own, or both; the kind is returned all the same.
  EXPECT_EQ(RelaisOderAusgang_Decode(0x202, &r, nullptr), 2);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(RelaisOderAusgang_Decode(0x109, nullptr, nullptr), 1);
}

}  // namespace
