// The two digital flow and pressure sensors S19 and S20 on channel 0: once
// per control cycle the poll sequence picks their bus addresses from their
// type and flow range, waits two pauses and asks each configured sensor for
// its readings with a short packet; an answer fills the sensor's record,
// which stays valid for 60 s.
#include <cstdint>

#include "Tvm_Devices.h"
#include "Values_Access.h"
#include "bus/Bus.h"
#include "bus/Bus_Sensoren.h"
#include "regelung/Regelung_Busdaten.h"
#include "regelung/Regelung_Produktionstest.h"

namespace {

constexpr uint8_t kCommandPoll = 4;
constexpr uint8_t kCommandAnswer = 5;
constexpr int32_t kPauseTicks = 10;
constexpr int32_t kPollTicks = 15;
constexpr uint16_t kTypeFlow = 1;
constexpr uint16_t kTypePressure = 2;
constexpr uint16_t kTypeHumidity = 3;
// The index is the flow range setting 0 to 5. Entry 0 also serves S19 during the production test.
constexpr uint16_t kFlowAddresses[6] = {0x2070, 0x2010, 0x2020, 0x2030, 0x2040, 0x2050};
constexpr uint16_t kPressureAddress = 0x2060;
constexpr uint16_t kHumidityAddress = 0x2140;
constexpr int16_t kReading1Max = 10000;
constexpr int16_t kReading2Max = 30000;

struct SettingIds {
  bool found;
  ValueId type[2];
  ValueId flowRange[2];
};
SettingIds ids;

// The names are looked up on the first call only; later calls reuse the stored ids.
const SettingIds& Ids() {
  if (!ids.found) {
    ids.type[0] = Values_FindIdByName("SensorGrundfosDigital_Regler_S19_Type");
    ids.type[1] = Values_FindIdByName("SensorGrundfosDigital_Regler_S20_Type");
    ids.flowRange[0] = Values_FindIdByName("SensorGrundfosDigital_Regler_S19_FlowRange");
    ids.flowRange[1] = Values_FindIdByName("SensorGrundfosDigital_Regler_S20_FlowRange");
    ids.found = true;
  }
  return ids;
}

// An id of 0 reads as 0, which as a type leads to address 0 and so to no poll.
int32_t Get(ValueId id) { return id != 0 ? Values_GetById(id) : 0; }

BusDigitalSensor* Record(int index) { return Bus_GetDigitalSensor(19 + index); }

// A raw word above 0x7FFF is negative by the time it gets here and ends as 0, for example 0xFFFF
// as -1.
int16_t Limit(int16_t v, int16_t max) { return v < 0 ? 0 : v > max ? max : v; }

// A sensor without an address sends nothing and sets no hold-off, so the slot just passes.
void Poll(BusChannel* ch, int index) {
  const uint16_t address = Record(index)->adresse;
  if (address == 0) return;
  Bus_WriteShortHeader(ch->ops, &ch->state, address, Bus_GetAddresses()->ownAddress, kCommandPoll, 0);
  ch->sendHoldOff = kPollTicks;
}

}  // namespace

uint16_t Bus_SensorAddress(int32_t type, int32_t flowRange) {
  if (type == kTypeFlow) return flowRange >= 0 && flowRange < 6 ? kFlowAddresses[flowRange] : 0;
  if (type == kTypePressure) return kPressureAddress;
  if (type == kTypeHumidity) return kHumidityAddress;
  return 0;
}

// Each call does one slot and stores the next: 0 picks addresses, 1 and 2 pause, 3 and 4 poll, and
// 5 sets -1, which means idle.
void Bus_SendSensorStep(BusChannel* ch) {
  int16_t next = static_cast<int16_t>(ch->sendSlot + 1);
  switch (ch->sendSlot) {
    case 0:
      for (int i = 0; i < 2; ++i) {
        // Addresses are chosen anew in each round, so changed settings count from the next one.
        // The production test overrides them with one flow and one pressure sensor.
        Record(i)->adresse = Produktionstest_IsActive() != 0
                                 ? (i == 0 ? kFlowAddresses[0] : kPressureAddress)
                                 : Bus_SensorAddress(static_cast<int8_t>(Get(Ids().type[i])),
                                                     static_cast<int8_t>(Get(Ids().flowRange[i])));
      }
      break;
    case 1:
    case 2:
      ch->sendHoldOff = kPauseTicks;
      break;
    case 3:
      Poll(ch, 0);
      break;
    case 4:
      Poll(ch, 1);
      break;
    default:
      next = -1;
      break;
  }
  ch->sendSlot = next;
}

void Bus_StartSensorRound() {
  BusChannel* ch = Bus_GetChannel(0);
  // Only an idle channel starts, so a round still under way is not thrown back to slot 0.
  if (ch->sendSlot < 0) ch->sendSlot = 0;
}

void Bus_OnSensorAnswer(int16_t destination, int16_t source, uint8_t command, uint8_t frameCount, int8_t frameIndex,
                        const uint8_t* data) {
  // Source 0 is refused because it would match the record of a sensor that has no address.
  if (static_cast<uint16_t>(destination) != Bus_GetAddresses()->ownAddress || source == 0 ||
      command != kCommandAnswer || frameCount < 1 || frameIndex != 0 || data == nullptr)
    return;
  // Low byte first: 0x34, 0x12 gives 0x1234. Four bytes of data are read, so the caller must
  // supply them.
  const auto r1 = static_cast<int16_t>(data[0] | data[1] << 8);
  const auto r2 = static_cast<int16_t>(data[2] | data[3] << 8);
  // The loop goes on after a match, since two sensors set up alike share an address and both take
  // the answer.
  for (int i = 0; i < 2; ++i) {
    BusDigitalSensor* s = Record(i);
    if (s->adresse != static_cast<uint16_t>(source)) continue;
    s->wert1 = Limit(r1, kReading1Max);
    s->wert2 = Limit(r2, kReading2Max);
    s->alter = 0;
    s->gueltig = 1;
  }
}

void Bus_AgeSensorAnswers() {
  for (int i = 0; i < 2; ++i) {
    BusDigitalSensor* s = Record(i);
    // The age first climbs to 3000; the pass after that clears the valid flag, while the readings
    // stay.
    if (s->alter < BUS_SENSOR_ALTER_MAX) ++s->alter;
    else s->gueltig = 0;
  }
}

void Bus_ResetSensors() {
  for (int i = 0; i < 2; ++i) *Record(i) = BusDigitalSensor{0, BUS_SENSOR_ALTER_MAX, 0, 0, 0};
}
