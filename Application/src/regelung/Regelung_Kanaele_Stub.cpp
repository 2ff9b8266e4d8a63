// Stand-ins for the channel queries and the actuator state until the control
// core's channel records and actuator registry are built. The lookups follow
// the generated accessors; the input capabilities report none.
#include "regelung/Regelung_Kanaele.h"

namespace {

// Ids per channel in each family. They must equal the spans in Regelung_Kanaele.cpp, or the two
// lookups would assign ids differently.
constexpr int kSensorIds = 17;
constexpr int kRelaisIds = 14;
constexpr int kAusgangIds = 15;

// Scans upwards and stops at the first channel whose half-open range from base to base + span
// holds the id. With 0 as the answer for no match, channel numbers have to start at 1.
int FindIn(ValueId id, int count, int span, int (*idOf)(int)) {
  if (id == 0) return 0;
  for (int n = 1; n <= count; ++n) {
    const int base = idOf(n);
    if (base != 0 && id >= base && id < base + span) return n;
  }
  return 0;
}

}  // namespace

// The functions from here on have the same external names as in Regelung_Kanaele.cpp, so a program
// can link only one of the two files.
const SensorRecord* Sensor_GetRecord(int n) { return Sensor_DescriptorOf(n); }
const SensorVolumenstromRecord* SensorVolumenstrom_GetRecord(int n) { return SensorVolumenstrom_DescriptorOf(n); }
const SensorSchalterRecord* SensorSchalter_GetRecord(int n) { return SensorSchalter_DescriptorOf(n); }
const SensorEinstrahlungRecord* SensorEinstrahlung_GetRecord(int n) { return SensorEinstrahlung_DescriptorOf(n); }
const SensorDruckRecord* SensorDruck_GetRecord(int n) { return SensorDruck_DescriptorOf(n); }
const SensorLuftfeuchtigkeitRecord* SensorLuftfeuchtigkeit_GetRecord(int n) {
  return SensorLuftfeuchtigkeit_DescriptorOf(n);
}
const RelaisRecord* Relais_GetRecord(int n) { return Relais_DescriptorOf(n); }
const AusgangRecord* Ausgang_GetRecord(int n) { return Ausgang_DescriptorOf(n); }

// The limits 65, 45 and 4 are the highest channel numbers of the families.
int Sensor_FindByValueId(ValueId id) { return FindIn(id, 65, kSensorIds, Sensor_IdOf); }
int Relais_FindByValueId(ValueId id) { return FindIn(id, 45, kRelaisIds, Relais_IdOf); }
int Ausgang_FindByValueId(ValueId id) { return FindIn(id, 4, kAusgangIds, Ausgang_IdOf); }

int RelaisOderAusgang_Decode(uint16_t ref, int* relais, int* ausgang) {
  const int kind = ref >> 8;
  const int number = ref & 0xFF;
  int r = 0;
  int a = 0;
  // Kind 0 with a number counts as a relay: 0x0007 gives relay 7 and returns 0.
  if (kind == 1 || (kind == 0 && number != 0)) r = number;
  if (kind == 2) a = number;
  if (relais != nullptr) *relais = r;
  if (ausgang != nullptr) *ausgang = a;
  return kind;
}

// Neither argument is read, so the answer does not depend on the environment or the input.
int Sensor_HasVolumenstromFaehigkeit(const Umgebung*, int8_t) { return 0; }
int Sensor_HasSchalterFaehigkeit(const Umgebung*, int8_t) { return 0; }
