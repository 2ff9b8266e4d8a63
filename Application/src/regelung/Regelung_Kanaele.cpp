// Channel records and the small channel operations: records by number, the
// channel that owns a value id, group tables, capability masks and the
// relay-or-output reference. Everything here is constant data or a pure lookup.
#include "regelung/Regelung_Kanaele.h"

namespace {

// Highest channel number of each family. Numbers start at 1, and each group table below holds one
// entry more for index 0, so a changed count needs its table changed with it: 45 relays go with
// Relais_Gruppen[46].
constexpr int kRelais = 45;
constexpr int kAusgaenge = 4;
constexpr int kSensoren = 65;
// Width of one channel's block of consecutive value ids, counted from its base id. A span of 14
// from base 200 covers 200 to 213, and 214 already lies outside.
constexpr int kRelaisIds = 14;
constexpr int kAusgangIds = 15;
constexpr int kSensorIds = 17;

// The first channel, in ascending order, whose value group of span ids holds id.
int FindIn(ValueId id, int count, int span, int (*idOf)(int)) {
  // Id 0 stands for no value, so it names no channel and needs no scan.
  if (id == 0) return 0;
  for (int n = 1; n <= count; ++n) {
    const int base = idOf(n);
    // A base of 0 marks a number without a value group. Without that test, such a channel would
    // claim the small ids from 1 to span - 1.
    if (base != 0 && id >= base && id < base + span) return n;
  }
  return 0;
}

constexpr uint16_t kDigitalFeuchte = 3;  // type of a digital flow sensor that measures humidity

}  // namespace

// clang-format off
const uint8_t Relais_Gruppen[46] = {
    0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // relays 1-14 of the controller
    2, 2, 2, 2, 2,                             // module 1: relays 15-19
    3, 3, 3, 3, 3,
    4, 4, 4, 4, 4,
    5, 5, 5, 5, 5,
    6, 6, 6, 6, 6,                             // module 5: relays 35-39
    7, 7, 7, 7, 7, 7,                          // virtual relays 40-45
};

// Entry 0 is what Ausgang_GetModul reads for a bad number. The four outputs all sit on the
// controller.
const uint8_t Ausgang_Gruppen[5] = {0, 1, 1, 1, 1};

// The position in the table is the sensor number, so rows must keep their order: 1 to 21
// controller, 22 to 51 modules, 52 to 58 Hk, 59 to 65 Fv. The mask adds up SENSOR_FAEHIGKEIT bits:
// 0x063 is temperature, remote adjuster, switch and BAS (0x01 + 0x02 + 0x20 + 0x40), and 0x067
// adds flow (0x04).
const SensorTabellenEintrag SensorTabelle[66] = {
    {0, 0, 0x000},
    {1, 0, 0x063}, {1, 0, 0x063}, {1, 0, 0x063}, {1, 0, 0x063}, {1, 0, 0x063}, {1, 0, 0x063},  // S1-S6
    {1, 0, 0x063}, {1, 0, 0x063}, {1, 0, 0x063}, {1, 0, 0x063}, {1, 0, 0x063}, {1, 0, 0x063},  // S7-S12
    {1, 0, 0x067}, {1, 0, 0x067}, {1, 0, 0x067},                                              // S13-S15: impulse
    {1, 0, 0x011},                                                                            // S16: irradiation
    {1, 0, 0x10d}, {1, 0, 0x10d},                                                             // S17-S18: analogue
    {1, 0, 0x00d}, {1, 0, 0x00d},                                                             // S19-S20: digital
    {1, 0, 0x004},                                                                            // S21: flow rotor
    {2, 0, 0x063}, {2, 0, 0x063}, {2, 0, 0x063}, {2, 0, 0x063}, {2, 0, 0x063}, {2, 0, 0x063},  // module 1
    {3, 0, 0x063}, {3, 0, 0x063}, {3, 0, 0x063}, {3, 0, 0x063}, {3, 0, 0x063}, {3, 0, 0x063},
    {4, 0, 0x063}, {4, 0, 0x063}, {4, 0, 0x063}, {4, 0, 0x063}, {4, 0, 0x063}, {4, 0, 0x063},
    {5, 0, 0x063}, {5, 0, 0x063}, {5, 0, 0x063}, {5, 0, 0x063}, {5, 0, 0x063}, {5, 0, 0x063},
    {6, 0, 0x063}, {6, 0, 0x063}, {6, 0, 0x063}, {6, 0, 0x063}, {6, 0, 0x063}, {6, 0, 0x063},  // module 5
    {7, 0, 0x001}, {7, 0, 0x001}, {7, 0, 0x001}, {7, 0, 0x001}, {7, 0, 0x001}, {7, 0, 0x001},  // Hk1-Hk6
    {7, 0, 0x001},                                                                            // Hk7
    {7, 0, 0x042}, {7, 0, 0x042}, {7, 0, 0x042}, {7, 0, 0x042}, {7, 0, 0x042}, {7, 0, 0x042},  // Fv1-Fv6
    {7, 0, 0x042},                                                                            // Fv7
};
// clang-format on

const SensorRecord* Sensor_GetRecord(int n) { return Sensor_DescriptorOf(n); }
// The record getters pass the number on unchecked, and callers must be ready for a null result.
const SensorVolumenstromRecord* SensorVolumenstrom_GetRecord(int n) { return SensorVolumenstrom_DescriptorOf(n); }
const SensorSchalterRecord* SensorSchalter_GetRecord(int n) { return SensorSchalter_DescriptorOf(n); }
const SensorEinstrahlungRecord* SensorEinstrahlung_GetRecord(int n) { return SensorEinstrahlung_DescriptorOf(n); }
const SensorDruckRecord* SensorDruck_GetRecord(int n) { return SensorDruck_DescriptorOf(n); }
const SensorLuftfeuchtigkeitRecord* SensorLuftfeuchtigkeit_GetRecord(int n) {
  return SensorLuftfeuchtigkeit_DescriptorOf(n);
}
const RelaisRecord* Relais_GetRecord(int n) { return Relais_DescriptorOf(n); }
const AusgangRecord* Ausgang_GetRecord(int n) { return Ausgang_DescriptorOf(n); }
const ModulRecord* Modul_GetRecord(int n) { return Modul_DescriptorOf(n); }
const SensorBetriebsartenschalterRecord* SensorBetriebsartenschalter_GetRecord(int n) {
  return SensorBetriebsartenschalter_DescriptorOf(n);
}
const SensorVolumenstromImpulsRecord* SensorVolumenstromImpuls_GetRecord(int n) {
  return SensorVolumenstromImpuls_DescriptorOf(n);
}
const SensorGrundfosAnalogRecord* SensorGrundfosAnalog_GetRecord(int n) { return SensorGrundfosAnalog_DescriptorOf(n); }
const SensorGrundfosDigitalRecord* SensorGrundfosDigital_GetRecord(int n) {
  return SensorGrundfosDigital_DescriptorOf(n);
}
const SensorTurbovaneRecord* SensorTurbovane_GetRecord(int n) { return SensorTurbovane_DescriptorOf(n); }

int Relais_Exists(int n) { return Relais_DescriptorOf(n) != nullptr ? 1 : 0; }
int Ausgang_Exists(int n) { return Ausgang_DescriptorOf(n) != nullptr ? 1 : 0; }
int Sensor_Exists(int n) { return Sensor_DescriptorOf(n) != nullptr ? 1 : 0; }

int Relais_GetValueId(int n) { return Relais_IdOf(n); }
int Ausgang_GetValueId(int n) { return Ausgang_IdOf(n); }
int Sensor_GetValueId(int n) { return Sensor_IdOf(n); }

// Limit, span and id function must come from the same family, since FindIn cannot notice a mix.
// The result is a channel number, not the offset of the id within its group.
int Sensor_FindByValueId(ValueId id) { return FindIn(id, kSensoren, kSensorIds, Sensor_IdOf); }
int Relais_FindByValueId(ValueId id) { return FindIn(id, kRelais, kRelaisIds, Relais_IdOf); }
int Ausgang_FindByValueId(ValueId id) { return FindIn(id, kAusgaenge, kAusgangIds, Ausgang_IdOf); }

// A number outside the range is turned into index 0 before the table is read, so relay 46 or -1
// yields group 0 instead of reading past the array.
int Relais_GetModul(int n) { return Relais_Gruppen[n >= 1 && n <= kRelais ? n : 0]; }
int Ausgang_GetModul(int n) { return Ausgang_Gruppen[n >= 1 && n <= kAusgaenge ? n : 0]; }
int Sensor_GetModul(int n) { return SensorTabelle[n >= 1 && n <= kSensoren ? n : 0].gruppe; }

// Starts from the table mask, adds humidity for sensors 19 and 20 where it is free, and finally
// blanks the inputs that are not offered at all.
uint16_t Sensor_GetKonfigurationsMaske(int n) {
  if (n < 1 || n > kSensoren) return 0;
  uint16_t maske = SensorTabelle[n].maske;
  // Each digital flow sensor is offered humidity only while the other one does not measure it.
  if (n == 19 || n == 20) {
    // The two sensors look at each other: 19 checks the record of 20 and the reverse. If 20 has
    // another type than humidity, 19 gets 0x00d | 0x100 = 0x10d, otherwise it stays at 0x00d.
    const SensorGrundfosDigitalRecord* anderer = SensorGrundfosDigital_GetRecord(n == 19 ? 20 : 19);
    const SensorGrundfosDigitalTeilA* a = SensorGrundfosDigital_TeilA(anderer);
    // Without a settings part for the other sensor its type is unknown, and humidity is not
    // offered.
    if (a != nullptr && a->Type != kDigitalFeuchte) maske |= SENSOR_FAEHIGKEIT_LUFTFEUCHTIGKEIT;
  }
  // These inputs return 0 although their table entry is not empty. SensorTabelle itself stays
  // unchanged, so code that reads it directly still sees the full mask, such as 0x10d for sensor
  // 17.
  switch (n) {
    case 9: case 10: case 11: case 12: case 14: case 15: case 17: case 18: case 21:
      return 0;
    default:
      return maske;
  }
}

// The on/off relays: R5 of the controller and the last relay of every module.
int Relais_IsDrehzahlFaehig(int n) {
  // The numbers are listed by hand and must follow Relais_Gruppen, where 19, 24, 29, 34 and 39
  // close groups 2 to 6. Numbers outside 1 to 45 also get 1, so this is no check that a relay
  // exists.
  switch (n) {
    case 5: case 19: case 24: case 29: case 34: case 39:
      return 0;
    default:
      return 1;
  }
}

void RelaisOderAusgang_Encode(int relais, int ausgang, uint32_t* ref) {
  if (ref == nullptr) return;
  // The kind goes into the second byte and the number into the lowest: relay 5 becomes 0x105,
  // output 2 becomes 0x202. Masking with 0xFF keeps a large or negative number from changing the
  // kind.
  if (relais != 0) {
    *ref = 1u << 8 | static_cast<uint32_t>(relais & 0xFF);
  } else if (ausgang != 0) {
    *ref = 2u << 8 | static_cast<uint32_t>(ausgang & 0xFF);
  } else {
    *ref = 0;
  }
}

// Reverses RelaisOderAusgang_Encode: 0x202 gives kind 2 and output 2. At most one of the two
// numbers is nonzero, and the other is written as 0.
int RelaisOderAusgang_Decode(uint16_t ref, int* relais, int* ausgang) {
  const int kind = ref >> 8;
  const int number = ref & 0xFF;
  int r = 0;
  int a = 0;
  // A bare number without a kind is read as a relay, so 0x0005 gives relay 5 while the returned
  // kind stays 0. Callers that want the relay must look at the number, not at the kind.
  if (kind == 1 || (kind == 0 && number != 0)) r = number;
  if (kind == 2) a = number;
  if (relais != nullptr) *relais = r;
  if (ausgang != nullptr) *ausgang = a;
  return kind;
}
