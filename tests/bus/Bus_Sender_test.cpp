// The periodic senders of both channels and the listeners of the extension
// modules and digital sensors, through the fake UART: each test pass is one
// main-cycle pass followed by one 20-ms tick, and what the controller flushed
// is decoded back into packets and datagrams.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "bus/Bus.h"
#include "Bus_Codec.h"
#include "Tvm_DeviceState.h"
#include "Tvm_Devices.h"
#include "Tvm_KernelObjects.h"
#include "Values_Access.h"
#include "bus/Bus.h"
#include "bus/Bus_Module.h"
#include "bus/Bus_Sender.h"
#include "bus/Bus_Sensoren.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "regelung/Regelung_Busdaten.h"
#include "regelung/Regelung_Produktionstest.h"
#include "regelung/Regelung_Umgebung.h"
#include "values/ValuesTestState.h"

namespace {

constexpr uint16_t kOwn = 0x7112;
ValueId Id(const std::string& name) { return Values_FindIdByName(name.c_str()); }
uint8_t Lo(int32_t v) { return static_cast<uint8_t>(v); }

// One packet or datagram as a receiver on the wire sees it.
struct Sent {
  char kind;  // 'P' packet, 'D' datagram, 'S' short packet
  uint16_t destination, source, command;
  int frameCount;          // packets: announced frames
  uint16_t parameter;      // datagrams
  uint32_t value;          // datagrams
  std::vector<std::array<uint8_t, 4>> frames;
  int tick;                // 20-ms tick of the pass that wrote the header or datagram
  std::vector<int> frameTicks;  // the tick of each data frame
};

std::vector<Sent> sent;
int currentTick = 0;
void NoReset() {}
void OnPacket(int16_t d, int16_t s, int16_t c, int8_t n, int8_t index, const uint8_t* data) {
  if (index < 0) {
    sent.push_back({'P', static_cast<uint16_t>(d), static_cast<uint16_t>(s), static_cast<uint16_t>(c), n, 0, 0, {},
                    currentTick});
  } else if (!sent.empty()) {
    sent.back().frames.push_back({data[0], data[1], data[2], data[3]});
    sent.back().frameTicks.push_back(currentTick);
  }
}
void OnDatagram(int16_t d, int16_t s, int16_t c, uint16_t p, uint32_t v) {
  sent.push_back({'D', static_cast<uint16_t>(d), static_cast<uint16_t>(s), static_cast<uint16_t>(c), 0, p, v, {},
                  currentTick});
}
void OnShort(int16_t d, int16_t s, uint8_t c, uint8_t n, int8_t index, const uint8_t*) {
  if (index < 0) sent.push_back({'S', static_cast<uint16_t>(d), static_cast<uint16_t>(s), c, n, 0, 0, {}, currentTick});
}
std::vector<uint8_t> wire;
void ToWire(uint8_t b) { wire.push_back(b); }
constexpr BusPortOps kListener = {NoReset, OnPacket, OnDatagram, OnShort, ToWire};

struct Senders : ValuesStateFixture {
  alignas(8) uint8_t txMemory[2][144];
  BusPortState rx[2]{};
  std::vector<AusgangsAnforderung> savedRequests;

  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::Reset();
    Fifo* tx[2] = {Tvm_Fifo_Init(txMemory[0], 144), Tvm_Fifo_Init(txMemory[1], 144)};
    const int baud[2] = {9600, 9600};
    ASSERT_GE(Uart_Create(2, baud, tx), 0);
    ASSERT_EQ(Bus_Initialize(), 0);
    Bus_GetRemoteState()->datagramHoldOff = 0;
    Bus_GetLastChange()->id = 0;
    for (int r = 1; r <= 45; ++r) savedRequests.push_back(*Regelung_GetAusgangsAnforderung(static_cast<int8_t>(r)));
    for (int n = 1; n <= 5; ++n) Values_SetRawById(Id("Modul" + std::to_string(n) + "_Aktiviert"), 0);
    for (int n = 1; n <= 7; ++n) {
      Values_SetRawById(Id("Heizung_Heizkreis" + std::to_string(n) + "_Name"), 0);
      Values_SetRawById(Id("Wmz" + std::to_string(n) + "_Type"), 0);
    }
    Values_SetRawById(17228, 0);  // no disinfection report
    sent.clear();
    currentTick = 0;
    Bus_ResetPort(&kListener, &rx[0]);
    Bus_ResetPort(&kListener, &rx[1]);
  }
  void TearDown() override {
    for (int r = 1; r <= 45; ++r)
      *Request(r) = savedRequests[static_cast<size_t>(r - 1)];
    Uart_SetTxFifos(0, nullptr);
    ValuesStateFixture::TearDown();
  }

  static AusgangsAnforderung* Request(int relay) {
    return const_cast<AusgangsAnforderung*>(Regelung_GetAusgangsAnforderung(static_cast<int8_t>(relay)));
  }

  // Decodes what was flushed on the port since the last call.
  void Collect(int port) {
    for (auto& [p, bytes] : fake::Devices().uartFlushes)
      if (p == port)
        for (uint8_t b : bytes) Bus_ParseByte(&kListener, &rx[port], b);
    fake::Devices().uartFlushes.clear();
  }

  // One main-cycle pass of the channel's sender, then one 20-ms tick.
  uint32_t Pass(int port) {
    uint32_t delay = 0xFFFFFFFFu;
    if (port == 1) Bus_SendMain(&delay);
    else Bus_SendSensors(&delay);
    Collect(port);
    Bus_AgePackets();
    ++currentTick;
    return delay;
  }

  // Runs channel 1 from a sweep start until the sender is idle again.
  void Sweep(int flag) {
    ASSERT_EQ(Bus_GetChannel(1)->sendSlot, -1);
    Bus_StartMainRound(flag);
    for (int i = 0; i < 2000 && Bus_GetChannel(1)->sendSlot >= 0; ++i) Pass(1);
    ASSERT_EQ(Bus_GetChannel(1)->sendSlot, -1);
  }

  // Sends bytes a device put on the wire to the controller's port.
  static void Receive(int port, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) Bus_OnReceiveByte(port, b);
  }
};

std::vector<uint8_t> ModulePacket(uint16_t source, int frameCount, int framesSent, uint32_t first) {
  wire.clear();
  BusPortState tx{};
  Bus_WritePacketHeader(&kListener, &tx, kOwn, source, 0x0100, static_cast<uint8_t>(frameCount));
  for (int k = 0; k < framesSent; ++k) {
    const uint32_t v = first + static_cast<uint32_t>(k);
    Bus_WriteFrame4(&kListener, &tx, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24));
  }
  return wire;
}

std::vector<uint8_t> SensorAnswer(uint16_t source, uint8_t command, int16_t r1, int16_t r2, uint16_t to = kOwn) {
  wire.clear();
  BusPortState tx{};
  Bus_WriteShortHeader(&kListener, &tx, to, source, command, 1);
  Bus_WriteFrame7(&kListener, &tx, static_cast<uint8_t>(r1), static_cast<uint8_t>(r1 >> 8), static_cast<uint8_t>(r2),
                  static_cast<uint8_t>(r2 >> 8), 0, 0, 0);
  return wire;
}

std::string Describe(const Sent& s) {
  char b[64];
  if (s.kind == 'P')
    std::snprintf(b, sizeof b, "P %04X<-%04X %04X n%d got%zu", s.destination, s.source, s.command, s.frameCount,
                  s.frames.size());
  else
    std::snprintf(b, sizeof b, "%c %04X<-%04X %04X p%u", s.kind, s.destination, s.source, s.command, s.parameter);
  return b;
}

std::vector<std::string> Describe(const std::vector<Sent>& all) {
  std::vector<std::string> out;
  for (const Sent& s : all) out.push_back(Describe(s));
  return out;
}

// ------------------------------------------------------- digital sensors

TEST_F(Senders, SensorPollFrameAndTiming) {
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_Type"), 2);  // RPD
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S20_Type"), 0);  // none
  EXPECT_EQ(Pass(0), 0u) << "idle, no hold-off";
  Bus_StartSensorRound();
  std::vector<uint8_t> poll;
  int pollTick = -1;
  for (int i = 0; i < 60; ++i) {
    uint32_t delay = 0xFFFFFFFFu;
    Bus_SendSensors(&delay);
    for (auto& [p, bytes] : fake::Devices().uartFlushes)
      if (p == 0 && !bytes.empty()) {
        EXPECT_TRUE(poll.empty()) << "one poll per round";
        poll = bytes;
        pollTick = i;
      }
    fake::Devices().uartFlushes.clear();
    Bus_AgePackets();
  }
  // Addresses chosen at once, two pauses of 200 ms, then the poll.
  const std::vector<uint8_t> expected = {0xAA, 0x60, 0x20, 0x12, 0x71, 0x30, 0x04, 0x48};
  EXPECT_EQ(poll, expected);
  EXPECT_EQ(pollTick, 21);
  EXPECT_EQ(Bus_GetDigitalSensor(19)->adresse, 0x2060);
  EXPECT_EQ(Bus_GetDigitalSensor(20)->adresse, 0);
  EXPECT_EQ(Bus_GetChannel(0)->sendSlot, -1);
  // A second start while the round runs does not restart it.
  Bus_StartSensorRound();
  Pass(0);
  EXPECT_EQ(Bus_GetChannel(0)->sendSlot, 1);
  Bus_StartSensorRound();
  EXPECT_EQ(Bus_GetChannel(0)->sendSlot, 1);
  EXPECT_EQ(Pass(0), 0xFFFFFFFFu) << "a step leaves the wish alone";
  EXPECT_EQ(Pass(0), 180000u) << "holding off: 9 passes of 20 ms left";
}

// Both sensors in turn: S19 after the two pauses, S20 when S19's poll has
// held the channel for 15 ticks; in the production test at their fixed
// addresses, whatever the settings say.
TEST_F(Senders, BothSensorsArePolledInTurn) {
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_Type"), 2);  // RPD
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S20_Type"), 1);  // VFD..
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S20_FlowRange"), 4);
  for (bool productionTest : {false, true}) {
    SCOPED_TRACE(productionTest ? "production test" : "settings");
    if (productionTest) Produktionstest_Betreten();
    sent.clear();
    currentTick = 0;
    Bus_StartSensorRound();
    for (int i = 0; i < 60; ++i) Pass(0);
    if (productionTest) Produktionstest_Poll();  // leaves it: its menu is not open
    ASSERT_EQ(Produktionstest_IsActive(), 0);
    const std::vector<std::string> polls = {productionTest ? "S 2070<-7112 0004 p0" : "S 2060<-7112 0004 p0",
                                            productionTest ? "S 2060<-7112 0004 p0" : "S 2040<-7112 0004 p0"};
    EXPECT_EQ(Describe(sent), polls);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].tick, 21);
    EXPECT_EQ(sent[1].tick, 36);
    EXPECT_EQ(Bus_GetChannel(0)->sendSlot, -1);
  }
}

TEST_F(Senders, SensorAddresses) {
  struct Case {
    int type, range;
    uint16_t address;
  };
  const Case cases[] = {{0, 3, 0},      {1, 0, 0x2070}, {1, 1, 0x2010}, {1, 2, 0x2020}, {1, 3, 0x2030},
                        {1, 4, 0x2040}, {1, 5, 0x2050}, {1, 6, 0},      {1, -1, 0},     {2, 9, 0x2060},
                        {3, 0, 0x2140}, {4, 0, 0},      {-1, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(Bus_SensorAddress(c.type, c.range), c.address) << c.type << "/" << c.range;
}

TEST_F(Senders, SensorAnswersAreClampedSharedAndAge) {
  // Two flow sensors of the same range share one address.
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_Type"), 1);
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S20_Type"), 1);
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S19_FlowRange"), 2);
  Values_SetRawById(Id("SensorGrundfosDigital_Regler_S20_FlowRange"), 2);
  Bus_StartSensorRound();
  Pass(0);
  ASSERT_EQ(Bus_GetDigitalSensor(19)->adresse, 0x2020);
  ASSERT_EQ(Bus_GetDigitalSensor(20)->adresse, 0x2020);
  EXPECT_EQ(Bus_GetDigitalSensor(19)->gueltig, 0);
  EXPECT_EQ(Bus_GetDigitalSensor(19)->alter, BUS_SENSOR_ALTER_MAX);

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool taken;
    int16_t r1, r2;
    uint16_t address = 0x2020;  // of both sensors
  };
  // An answer of two data frames: only the first counts.
  std::vector<uint8_t> twoFrames = SensorAnswer(0x2020, 5, 300, 400);
  twoFrames[6] = static_cast<uint8_t>(0x40 | 5);
  twoFrames[7] = Bus_ChecksumBuffer(twoFrames.data(), 1, 6);
  {
    BusPortState tx{};
    wire.clear();
    Bus_WriteFrame7(&kListener, &tx, 0x58, 0x1B, 0x58, 0x1B, 0, 0, 0);
    twoFrames.insert(twoFrames.end(), wire.begin(), wire.end());
  }
  const Case cases[] = {
      {"plain", SensorAnswer(0x2020, 5, 2150, 1234), true, 2150, 1234},
      {"clamped", SensorAnswer(0x2020, 5, -5, 31000), true, 0, 30000},
      {"upper bound of reading 1", SensorAnswer(0x2020, 5, 12000, -1), true, 10000, 0},
      {"other command", SensorAnswer(0x2020, 4, 1, 1), false, 0, 0},
      {"other address", SensorAnswer(0x2060, 5, 1, 1), false, 0, 0},
      {"not to us", SensorAnswer(0x2020, 5, 1, 1, 0x7113), false, 0, 0},
      {"the second data frame is not a reading", twoFrames, true, 300, 400},
      {"source 0 is no sensor, not even an unconfigured one", SensorAnswer(0x0000, 5, 1, 1), false, 0, 0, 0x0000},
  };
  for (const Case& c : cases) {
    *Bus_GetDigitalSensor(19) = BusDigitalSensor{c.address, 7, 1, 2, 0};
    *Bus_GetDigitalSensor(20) = BusDigitalSensor{c.address, 7, 1, 2, 0};
    Receive(0, c.bytes);
    uint32_t delay = 0;
    Bus_SendSensors(&delay);
    for (int n : {19, 20}) {
      const BusDigitalSensor* s = Bus_GetDigitalSensor(n);
      EXPECT_EQ(s->gueltig, c.taken ? 1 : 0) << c.what << " S" << n;
      EXPECT_EQ(s->alter, c.taken ? 0u : 7u) << c.what;
      EXPECT_EQ(s->wert1, c.taken ? c.r1 : 1) << c.what;
      EXPECT_EQ(s->wert2, c.taken ? c.r2 : 2) << c.what;
    }
  }
  // Valid for 3000 ticks after the answer, then no longer.
  Bus_GetDigitalSensor(19)->adresse = 0x2020;
  Receive(0, SensorAnswer(0x2020, 5, 100, 200));
  uint32_t delay = 0;
  Bus_SendSensors(&delay);
  for (int i = 0; i < 3000; ++i) Bus_AgeSensors();
  EXPECT_EQ(Bus_GetDigitalSensor(19)->alter, 3000u);
  EXPECT_EQ(Bus_GetDigitalSensor(19)->gueltig, 1);
  Bus_AgeSensors();
  EXPECT_EQ(Bus_GetDigitalSensor(19)->alter, 3000u);
  EXPECT_EQ(Bus_GetDigitalSensor(19)->gueltig, 0);
  EXPECT_EQ(Bus_GetDigitalSensor(19)->wert1, 100) << "the last readings are kept";
}

// ----------------------------------------------------- extension modules

TEST_F(Senders, ModulePacketsFillWordsAndAges) {
  for (int n = BUS_MODUL_SENSOR_ERSTER; n <= BUS_MODUL_SENSOR_LETZTER; ++n)
    ASSERT_EQ(Bus_GetModulMesswert(n), 0xFFFFFFFFu);
  for (int m = 1; m <= 5; ++m) ASSERT_EQ(Bus_GetModulPraesenz(m), 30000);

  // Module 3: six frames into words 34-39, heard at the last.
  Receive(1, ModulePacket(0x6653, 6, 6, 0x80A0B0C0u));
  Pass(1);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Bus_GetModulMesswert(34 + k), 0x80A0B0C0u + static_cast<uint32_t>(k));
  EXPECT_EQ(Bus_GetModulMesswert(33), 0xFFFFFFFFu);
  EXPECT_EQ(Bus_GetModulMesswert(40), 0xFFFFFFFFu);
  EXPECT_EQ(Bus_GetModulPraesenz(3), 1) << "heard, then aged by the pass's tick";
  EXPECT_EQ(Bus_GetModulPraesenz(2), 30000);

  // Module 1 with eight frames: six stored, heard at frame 7.
  Receive(1, ModulePacket(0x6651, 8, 7, 1000));
  Pass(1);
  EXPECT_EQ(Bus_GetModulMesswert(27), 1005u);
  EXPECT_EQ(Bus_GetModulMesswert(28), 0xFFFFFFFFu) << "frame 6 belongs to no word";
  EXPECT_EQ(Bus_GetModulPraesenz(1), 30000) << "frame 7 still missing";
  Receive(1, ModulePacket(0x6651, 8, 8, 2000));
  Pass(1);
  EXPECT_EQ(Bus_GetModulPraesenz(1), 1);

  // Module 5 breaks off after frame 2 of 6: three words updated, age running.
  for (int i = 0; i < 10; ++i) Pass(1);
  Receive(1, ModulePacket(0x6655, 6, 3, 500));
  Pass(1);
  EXPECT_EQ(Bus_GetModulMesswert(46), 500u);
  EXPECT_EQ(Bus_GetModulMesswert(48), 502u);
  EXPECT_EQ(Bus_GetModulMesswert(49), 0xFFFFFFFFu);
  EXPECT_EQ(Bus_GetModulPraesenz(5), 30000);

  // Ignored: another source, another command, another destination.
  const uint32_t before = Bus_GetModulMesswert(22);
  Receive(1, ModulePacket(0x6656, 1, 1, 7));
  Receive(1, ModulePacket(0x6650, 1, 1, 7));
  wire.clear();
  BusPortState tx{};
  Bus_WritePacketHeader(&kListener, &tx, kOwn, 0x6651, 0x0200, 1);
  Bus_WriteFrame4(&kListener, &tx, 7, 0, 0, 0);
  Bus_WritePacketHeader(&kListener, &tx, 0x0010, 0x6651, 0x0100, 1);
  Bus_WriteFrame4(&kListener, &tx, 7, 0, 0, 0);
  Receive(1, wire);
  Pass(1);
  EXPECT_EQ(Bus_GetModulMesswert(22), before);

  // A header without frames counts as a complete packet; ages stop at 30000.
  Receive(1, ModulePacket(0x6652, 0, 0, 0));
  Pass(1);
  EXPECT_EQ(Bus_GetModulPraesenz(2), 1);
  for (int i = 0; i < 30010; ++i) Bus_AgeModules();
  EXPECT_EQ(Bus_GetModulPraesenz(2), 30000);

  // The last module is heard and aged as the first: its age runs from 0.
  Receive(1, ModulePacket(0x6655, 6, 6, 500));
  Pass(1);
  EXPECT_EQ(Bus_GetModulPraesenz(5), 1);
  Bus_AgeModules();
  EXPECT_EQ(Bus_GetModulPraesenz(5), 2);
  EXPECT_EQ(Bus_GetModulMesswert(51), 505u);
  // Opening the channel again forgets every module's words and marks, the last's too.
  Bus_OpenChannel1();
  EXPECT_EQ(Bus_GetModulPraesenz(5), 30000);
  EXPECT_EQ(Bus_GetModulMesswert(46), 0xFFFFFFFFu);
  EXPECT_EQ(Bus_GetModulMesswert(BUS_MODUL_SENSOR_LETZTER), 0xFFFFFFFFu);
}

// ------------------------------------------------------ the channel-1 sweep

TEST_F(Senders, IdleHoldOffAndStepReports) {
  BusChannel* ch = Bus_GetChannel(1);
  uint32_t delay = 0xFFFFFFFFu;
  Bus_SendMain(&delay);
  EXPECT_EQ(delay, 0u) << "idle";
  ASSERT_TRUE(fake::Devices().uartFlushes.empty()) << "an idle sender flushes nothing";
  Bus_StartMainRound(1);
  delay = 0xFFFFFFFFu;
  Bus_SendMain(&delay);
  EXPECT_EQ(delay, 0xFFFFFFFFu) << "a step leaves the wish alone";
  ASSERT_EQ(fake::Devices().uartFlushes.size(), 1u) << "step 0 writes nothing but flushes";
  EXPECT_TRUE(fake::Devices().uartFlushes[0].second.empty());
  EXPECT_EQ(ch->sendSlot, 1000);
  fake::Devices().uartFlushes.clear();
  ch->sendHoldOff = 3;
  Bus_SendMain(&delay);
  EXPECT_EQ(delay, 1000u);
  EXPECT_TRUE(fake::Devices().uartFlushes.empty());
}

TEST_F(Senders, FullSweepDecodesIntoItsPackets) {
  Values_SetRawById(Id("Modul2_Aktiviert"), 1);
  Values_SetRawById(Id("Heizung_Heizkreis1_Name"), 1);
  Values_SetRawById(Id("Heizung_Heizkreis3_Name"), 5);
  Values_SetRawById(Id("Wmz1_Type"), 1);
  Values_SetRawById(Id("Wmz1_Nr"), 1);
  Values_SetRawById(Id("Wmz2_Type"), 2);
  Values_SetRawById(Id("Wmz2_Nr"), 3);
  Values_SetRawById(17228, 2);                    // two disinfections
  Values_SetRawById(225, -50);                    // S1 -5.0 degrees
  Values_SetRawById(242, 9999);                   // S2 no value
  Values_SetRawById(Id("Wmz1_Wert_Wh"), 0x01020304);
  Values_SetRawById(Id("Wmz1_Wert_GWh"), 77);
  Values_SetRawById(13812, 455);                  // circuit 1 flow set point 45.5
  Values_SetRawById(13687, 7);
  Values_SetRawById(920 + 102 + 17, -8888);       // module 2, sensor 2 short circuit
  Values_SetRawById(2168 + 70 + 14 * 4, 60);      // module 2, relay 5
  Values_SetRawById(Id("Relais_Regler_R5_Wert"), 100);
  Values_SetRawById(Id("Relais_Regler_R14_Wert"), 30);
  Bus_GetLastChange()->id = 54;
  Bus_GetLastChange()->value = 2;
  *Request(14 + 5 + 1) = AusgangsAnforderung{};
  *Request(14 + 5 + 2) = AusgangsAnforderung{1, 0, 80, 20, 0x01234567, 5, 0, 0};

  Sweep(0);
  const std::vector<std::string> expected = {
      "P 0010<-7112 0100 n19 got19",  // controller data
      "P 0010<-7112 0140 n4 got4",    // disinfection report
      "P 0015<-7112 0100 n12 got12",  // status blocks
      "P 0010<-7121 0100 n1 got1",    // heating circuit 1
      "P 0010<-7123 0100 n1 got1",    // heating circuit 3
      "P 0010<-7131 0100 n10 got10",  // heat meter 1, key 1
      "P 0010<-1833 0100 n6 got6",    // pulse counter 2, key 3
      "P 0010<-7E62 0100 n5 got5",    // module 2 data
      "P 6651<-7112 0200 n10 got10",  // module 1 named by the rotation
      "P 6652<-7112 0200 n10 got10",  // module 2 activated
      "P 0010<-7113 0100 n15 got15",  // module sensors
      "D 0000<-7112 0900 p54",        // the changed setting
      "D 0000<-7112 0500 p0",         // end of sweep
  };
  EXPECT_EQ(Describe(sent), expected);
  ASSERT_EQ(sent.size(), expected.size());
  using F = std::array<uint8_t, 4>;
  EXPECT_EQ(sent[0].frames[0], (F{0xCE, 0xFF, 0x0F, 0x27}));
  EXPECT_EQ(sent[0].frames[11], (F{100, 0, 0, 0}));
  EXPECT_EQ(sent[0].frames[14], (F{0, 0, 0, 0}));
  EXPECT_EQ(sent[0].frames[15], (F{0, 0, 0, 0}));
  EXPECT_EQ(sent[1].frames[0], (F{2, 0, 0, 0}));
  EXPECT_EQ(sent[2].frames[0], (F{2, 0x0A, 0, 0}));
  EXPECT_EQ(sent[2].frames[2], (F{0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(sent[2].frames[5], (F{4, 0x08, 0, 0}));
  EXPECT_EQ(sent[2].frames[9], (F{Lo(Values_GetById(Id("Relais_Regler_R13_Wert"))), 30, 0, 0}));
  EXPECT_EQ(sent[3].frames[0], (F{0xC7, 0x01, 7, 0}));
  EXPECT_EQ(sent[5].frames[0], (F{0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(sent[5].frames[9], (F{77, 0, 0, 0}));
  EXPECT_EQ(sent[7].frames[0][2], 0x48);
  EXPECT_EQ(sent[7].frames[0][3], 0xDD);
  EXPECT_EQ(sent[7].frames[4], (F{60, 0, 0, 0}));
  // Module 2's relay 2: request 80 % with 24 bits of its time; no second time gives 1.
  EXPECT_EQ(sent[9].frames[2], (F{80, 0x67, 0x45, 0x23}));
  EXPECT_EQ(sent[9].frames[3], (F{20, 5, 0, 0}));
  EXPECT_EQ(sent[9].frames[1], (F{0, 1, 0, 0}));
  // The module sensor packet carries module 2's sensors in frames 4-6.
  EXPECT_EQ(sent[10].frames[3], sent[7].frames[0]);
  EXPECT_EQ(sent[8].tick + 21, sent[9].tick) << "two parts 200 ms apart, a pass for the module's check";
  EXPECT_EQ(sent[12].tick, sent[11].tick + 3);
  EXPECT_EQ(Bus_GetLastChange()->id, 0);
  // Idle after the end: 20 ticks of hold-off, then the end step.
  EXPECT_EQ(Pass(1), 0u);
}

TEST_F(Senders, RotationOverSixSweepsAndShortSweeps) {
  std::vector<std::string> requests;
  bool anyActivated = false;
  auto requestTargets = [&] {
    std::string s;
    int sensorPackets = 0;
    for (const Sent& p : sent) {
      if (p.kind == 'P' && p.command == 0x0200) s += std::to_string(p.destination - 0x6650);
      if (p.kind == 'P' && p.source == kOwn + 1) ++sensorPackets;
    }
    EXPECT_EQ(sensorPackets, anyActivated ? 1 : 0) << "the module sensor packet follows the activated modules only";
    sent.clear();
    return s;
  };
  // Short sweeps (start-up delay) keep the rotation at 0 and send no controller data.
  Sweep(1);
  EXPECT_EQ(Bus_GetModuleRotation(), 0);
  EXPECT_EQ(Describe(sent), std::vector<std::string>{"D 0000<-7112 0500 p0"});
  sent.clear();
  for (int i = 0; i < 6; ++i) {
    Sweep(0);
    requests.push_back(requestTargets());
    Sweep(1);
    requests.push_back(requestTargets());
  }
  const std::vector<std::string> expected = {"1", "1", "2", "2", "3", "3", "4", "4", "5", "5", "", ""};
  EXPECT_EQ(requests, expected);
  // An activated module is asked every sweep, the rotation adds one.
  Values_SetRawById(Id("Modul4_Aktiviert"), 1);
  anyActivated = true;
  Sweep(0);
  EXPECT_EQ(requestTargets(), "14");
}

TEST_F(Senders, ValueChangeDatagramOnce) {
  const ValueId language = 54;
  Values_SetById(language, 2);
  Values_SetById(language, 3);
  ASSERT_EQ(Bus_GetLastChange()->id, language);
  Sweep(0);
  int changes = 0;
  for (const Sent& s : sent)
    if (s.kind == 'D' && s.command == 0x0900) {
      ++changes;
      EXPECT_EQ(s.parameter, language);
      EXPECT_EQ(s.value, 3u) << "only the last change";
    }
  EXPECT_EQ(changes, 1);
  sent.clear();
  Sweep(0);
  for (const Sent& s : sent) EXPECT_NE(s.command, 0x0900) << "sent once";
}

// The disinfection report goes out for a positive count only, the count read as a signed byte.
TEST_F(Senders, TheDisinfectionReportNeedsAPositiveCount) {
  for (const auto& [count, reports] : {std::pair{0, 0}, std::pair{-1, 0}, std::pair{0x80, 0}, std::pair{1, 1}}) {
    Values_SetRawById(17228, count);
    sent.clear();
    Sweep(0);
    int seen = 0;
    for (const Sent& p : sent) seen += p.kind == 'P' && p.command == 0x0140 ? 1 : 0;
    EXPECT_EQ(seen, reports) << count;
  }
}

TEST_F(Senders, HeatMeterPassedOverBetweenItsPartsOrWithoutAKeyNumber) {
  Values_SetRawById(Id("Wmz3_Type"), 1);
  Values_SetRawById(Id("Wmz3_Nr"), 2);
  BusChannel* ch = Bus_GetChannel(1);
  ch->sendSlot = 19;  // meter 3, first part
  Pass(1);
  Values_SetRawById(Id("Wmz3_Type"), 2);
  while (ch->sendHoldOff > 0) Pass(1);
  Pass(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].source, 0x7132);
  EXPECT_EQ(sent[0].frames.size(), 6u);
  EXPECT_EQ(ch->state.framesOwed, 0) << "nothing is owed for a packet passed over";
  EXPECT_EQ(ch->sendSlot, 21);

  // Key numbers outside 1..7 would put a byte of 0x80 or more into the
  // header: such a meter sends nothing.
  for (int nr : {0, 8, 79, 100, -1, -100, 7}) {
    sent.clear();
    fake::Devices().uartFlushes.clear();
    Values_SetRawById(Id("Wmz3_Type"), 1);
    Values_SetRawById(Id("Wmz3_Nr"), nr);
    ch->sendSlot = 19;
    ch->sendHoldOff = 0;
    uint32_t delay = 0;
    Bus_SendMain(&delay);
    for (auto& [p, bytes] : fake::Devices().uartFlushes)
      for (size_t i = 0; i < bytes.size(); ++i) EXPECT_TRUE(i == 0 || bytes[i] < 0x80) << nr;
    Collect(1);
    EXPECT_EQ(sent.size(), nr == 7 ? 1u : 0u) << nr;
    Values_SetRawById(Id("Wmz3_Type"), 2);
    ch->sendSlot = 31;  // pulse counter 3
    ch->sendHoldOff = 0;
    sent.clear();
    Bus_SendMain(&delay);
    Collect(1);
    EXPECT_EQ(sent.size(), nr == 7 ? 1u : 0u) << nr;
    if (!sent.empty()) {
      EXPECT_EQ(sent[0].source, 0x1837);
    }
    Bus_ResetPort(&kListener, &rx[1]);
  }
}

// The first and the last heating circuit, heat meter (of both types) and
// extension module each send their packet from their own address, with the
// values of their own instance in the first frame.
TEST_F(Senders, TheFirstAndTheLastInstanceSendTheirOwnPackets) {
  struct Case {
    const char* setting;  // what puts the instance in use
    int32_t value;
    const char* number;   // the heat meter's key number, or null
    const char* first;    // the value that opens the packet's first frame
    std::vector<std::string> packets;
  };
  const Case cases[] = {
      {"Heizung_Heizkreis1_Name", 1, nullptr, "Heizung_Heizkreis1_TVorlaufSoll_C", {"P 0010<-7121 0100 n1 got1"}},
      {"Heizung_Heizkreis7_Name", 1, nullptr, "Heizung_Heizkreis7_TVorlaufSoll_C", {"P 0010<-7127 0100 n1 got1"}},
      {"Wmz1_Type", 1, "Wmz1_Nr", "Wmz1_Wert_Wh", {"P 0010<-7131 0100 n10 got10"}},
      {"Wmz7_Type", 1, "Wmz7_Nr", "Wmz7_Wert_Wh", {"P 0010<-7137 0100 n10 got10"}},
      {"Wmz1_Type", 2, "Wmz1_Nr", "Wmz1_Impulszaehler_Zaehlerstand", {"P 0010<-1831 0100 n6 got6"}},
      {"Wmz7_Type", 2, "Wmz7_Nr", "Wmz7_Impulszaehler_Zaehlerstand", {"P 0010<-1837 0100 n6 got6"}},
      {"Modul1_Aktiviert", 1, nullptr, "Sensor_Modul1_S1_Wert_C",
       {"P 0010<-7E61 0100 n5 got5", "P 6651<-7112 0200 n10 got10"}},
      {"Modul5_Aktiviert", 1, nullptr, "Sensor_Modul5_S1_Wert_C",
       {"P 0010<-7E65 0100 n5 got5", "P 6655<-7112 0200 n10 got10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + std::to_string(c.value));
    const int instance = c.setting[std::string(c.setting).find_first_of("0123456789")] - '0';
    Values_SetRawById(Id(c.setting), c.value);
    if (c.number != nullptr) Values_SetRawById(Id(c.number), instance);
    ASSERT_NE(Id(c.first), 0);
    Values_SetRawById(Id(c.first), 0x1234);
    sent.clear();
    Sweep(0);
    const std::vector<std::string> all = Describe(sent);
    for (const std::string& packet : c.packets) {
      const auto at = std::find(all.begin(), all.end(), packet);
      ASSERT_NE(at, all.end()) << packet;
      if (packet != c.packets[0]) continue;
      const Sent& s = sent[static_cast<size_t>(at - all.begin())];
      ASSERT_FALSE(s.frames.empty());
      EXPECT_EQ(s.frames[0][0], 0x34);
      EXPECT_EQ(s.frames[0][1], 0x12);
    }
    Values_SetRawById(Id(c.setting), 0);
    if (c.number != nullptr) Values_SetRawById(Id(c.number), 0);
  }
}

TEST_F(Senders, SentValuesIgnoreTheUnitSelector) {
  const ValueId selector = Id("EinheitenSelector");
  ASSERT_NE(selector, 0);
  Values_SetRawById(selector, 0x0E);  // Fahrenheit, gallons, psi
  Values_SetRawById(225, 215);
  Values_SetRawById(582, 1234);
  Values_SetRawById(711, 250);
  Sweep(0);
  ASSERT_FALSE(sent.empty());
  using F = std::array<uint8_t, 4>;
  EXPECT_EQ(sent[0].frames[0][0], 215);
  EXPECT_EQ(sent[0].frames[6], (F{0xD2, 0x04, 0, 0}));
  EXPECT_EQ(sent[0].frames[9][0], 250);
}

// The ids the frames are built from name the values they should.
TEST_F(Senders, FrameValueIds) {
  struct Case {
    ValueId id;
    const char* name;
  };
  const Case cases[] = {
      {225, "Sensor_Regler_S1_Wert_C"},           {225 + 17 * 19, "Sensor_Regler_S20_Wert_C"},
      {920, "Sensor_Modul1_S1_Wert_C"},           {920 + 102 * 4 + 17 * 5, "Sensor_Modul5_S6_Wert_C"},
      {682, "SensorEinstrahlung_Regler_S16_Wert"}, {582, "SensorVolumenstrom_Regler_S13_Wert_LpH"},
      {660, "SensorVolumenstrom_Regler_S20_Wert_LpH"}, {722, "SensorDruck_Regler_S20_Wert_Bar"},
      {912, "SensorLuftfeuchtigkeit_Regler_S20_Wert"}, {1972 + 14 * 13, "Relais_Regler_R14_Wert"},
      {2168 + 70 * 4 + 14 * 4, "Relais_Modul5_R5_Wert"}, {2618, "Ausgang_Regler_A2_Wert"},
      {57, "Systemdatum"},                        {74, "Error_AktuelleWarnungsMaske"},
      {13812 + 495 * 6, "Heizung_Heizkreis7_TVorlaufSoll_C"}, {13687, "Heizung_Heizkreis1_Betriebsstatus"},
      {17346 + 133 * 6, "Wmz7_Leistung_W"},       {17330, "Wmz1_VolumenMonat_L"},
      {17390, "Wmz1_Impulszaehler_ZaehlerstandJahr"}, {17385, "Wmz1_Impulszaehler_Impulsrate"},
      {17232, "Heizung_WfX_ThDesinfektion_AbgebrochenZeitstempel"},
      {17234, "Heizung_WfX_ThDesinfektion_AbgebrochenNr"},
  };
  for (const Case& c : cases) EXPECT_EQ(Values_FindIdByName(c.name), c.id) << c.name;
}

// Every byte of every frame of a full sweep, each value set to a number of
// its own, and the tick at which each part of a packet goes out: the pauses
// after each step and the pass an empty step costs.
TEST_F(Senders, EveryFrameCarriesItsValueAtItsTick) {
  // A field of a frame: a value by name and its width, or a constant byte.
  struct Field {
    const char* name;
    int width;
    uint8_t constant;
  };
  using FrameSpec = std::vector<Field>;
  auto v = [](const char* name, int width) { return Field{name, width, 0}; };
  auto c = [](uint8_t b) { return Field{nullptr, 1, b}; };
  const Field zero = c(0);
  auto pair = [&](const char* a, const char* b) { return FrameSpec{v(a, 2), v(b, 2)}; };
  auto word = [&](const char* a) { return FrameSpec{v(a, 4)}; };
  auto bytes = [&](const char* a, const char* b, const char* d, const char* e) {
    FrameSpec f;
    for (const char* n : {a, b, d, e}) f.push_back(n != nullptr ? v(n, 1) : zero);
    return f;
  };
  auto head = [&](uint8_t count, uint8_t id) { return FrameSpec{c(count), c(id), zero, zero}; };
  std::deque<std::string> names;  // owns the names built below
  auto n = [&](const std::string& s) { names.push_back(s); return names.back().c_str(); };
  auto moduleSensors = [&](int m) {
    std::vector<FrameSpec> f;
    for (int k = 1; k <= 5; k += 2)
      f.push_back(pair(n("Sensor_Modul" + std::to_string(m) + "_S" + std::to_string(k) + "_Wert_C"),
                       n("Sensor_Modul" + std::to_string(m) + "_S" + std::to_string(k + 1) + "_Wert_C")));
    return f;
  };
  auto R = [&](int k) { return n("Relais_Regler_R" + std::to_string(k) + "_Wert"); };
  auto MR = [&](int m, int k) { return n("Relais_Modul" + std::to_string(m) + "_R" + std::to_string(k) + "_Wert"); };

  std::vector<FrameSpec> controller = {
      pair("Sensor_Regler_S1_Wert_C", "Sensor_Regler_S2_Wert_C"),
      pair("Sensor_Regler_S3_Wert_C", "Sensor_Regler_S4_Wert_C"),
      pair("Sensor_Regler_S5_Wert_C", "Sensor_Regler_S6_Wert_C"),
      pair("Sensor_Regler_S7_Wert_C", "Sensor_Regler_S8_Wert_C"),
      pair("Sensor_Regler_S13_Wert_C", "SensorEinstrahlung_Regler_S16_Wert"),
      pair("Sensor_Regler_S19_Wert_C", "Sensor_Regler_S20_Wert_C"),
      word("SensorVolumenstrom_Regler_S13_Wert_LpH"),
      word("SensorVolumenstrom_Regler_S19_Wert_LpH"),
      word("SensorVolumenstrom_Regler_S20_Wert_LpH"),
      pair("SensorDruck_Regler_S19_Wert_Bar", "SensorDruck_Regler_S20_Wert_Bar"),
      bytes(R(1), R(2), R(3), R(4)),
      bytes(R(5), nullptr, nullptr, nullptr),
      word("Systemdatum"),
      word("Error_AktuelleFehlerMaske"),
      bytes(nullptr, nullptr, nullptr, nullptr),
      bytes(nullptr, nullptr, nullptr, nullptr),
      bytes("Ausgang_Regler_A1_Wert", "Ausgang_Regler_A2_Wert", nullptr, nullptr),
      word("Error_AktuelleWarnungsMaske"),
      bytes("SensorLuftfeuchtigkeit_Regler_S19_Wert", "SensorLuftfeuchtigkeit_Regler_S20_Wert", nullptr, nullptr),
  };
  std::vector<FrameSpec> disinfection = {
      bytes("Heizung_WfX_ThDesinfektion_Anzahl", "Heizung_WfX_ThDesinfektion_ErfolgreichNr",
            "Heizung_WfX_ThDesinfektion_AbgebrochenNr", nullptr),
      pair("Heizung_WfX_ThDesinfektion_ErfolgreichMaske", "Heizung_WfX_ThDesinfektion_AbgebrochenMaske"),
      word("Heizung_WfX_ThDesinfektion_ErfolgreichZeitstempel"),
      word("Heizung_WfX_ThDesinfektion_AbgebrochenZeitstempel"),
  };
  std::vector<FrameSpec> status = {
      head(2, 0x0A), pair("Sensor_Regler_S1_Wert_C", "Sensor_Regler_S2_Wert_C"), word("Wmz1_Wert_Wh"),
      head(1, 0x0B), word("Error_AktuelleFehlerMaske"),
      head(4, 0x08), bytes(R(1), R(2), R(3), R(4)), bytes(R(5), R(6), R(7), R(8)), bytes(R(9), R(10), R(11), R(12)),
      bytes(R(13), R(14), nullptr, nullptr),
      head(1, 0x0C), word("Error_AktuelleWarnungsMaske"),
  };
  std::vector<FrameSpec> circuit = {{v("Heizung_Heizkreis3_TVorlaufSoll_C", 2), v("Heizung_Heizkreis3_Betriebsstatus", 1), zero}};
  std::vector<FrameSpec> meter;
  for (const char* m : {"Wmz1_Wert_Wh", "Wmz1_Leistung_W", "Wmz1_WertHeute_Wh", "Wmz1_WertWoche_Wh", "Wmz1_Volumen_L",
                        "Wmz1_WertMonat_Wh", "Wmz1_VolumenHeute_L", "Wmz1_VolumenWoche_L", "Wmz1_VolumenMonat_L",
                        "Wmz1_Wert_GWh"})
    meter.push_back(word(m));
  std::vector<FrameSpec> pulses;
  for (const char* m : {"Wmz2_Impulszaehler_Zaehlerstand", "Wmz2_Impulszaehler_Impulsrate",
                        "Wmz2_Impulszaehler_ZaehlerstandHeute", "Wmz2_Impulszaehler_ZaehlerstandWoche",
                        "Wmz2_Impulszaehler_ZaehlerstandMonat", "Wmz2_Impulszaehler_ZaehlerstandJahr"})
    pulses.push_back(word(m));
  std::vector<FrameSpec> module2 = moduleSensors(2);
  module2.push_back(bytes(MR(2, 1), MR(2, 2), MR(2, 3), MR(2, 4)));
  module2.push_back(bytes(MR(2, 5), nullptr, nullptr, nullptr));
  std::vector<FrameSpec> moduleSensorPacket;
  for (int m = 1; m <= 5; ++m)
    for (const FrameSpec& f : moduleSensors(m)) moduleSensorPacket.push_back(f);

  // Every named value gets a number of its own, with bit 7 set in its low
  // byte so that the septett carries it; the disinfection count stays positive.
  std::map<std::string, int32_t> given;
  int serial = 0;
  for (auto* packet : {&controller, &disinfection, &status, &circuit, &meter, &pulses, &module2, &moduleSensorPacket})
    for (const FrameSpec& f : *packet)
      for (const Field& field : f) {
        if (field.name == nullptr || given.count(field.name) != 0) continue;
        ++serial;
        int32_t value = field.width == 1 ? 0x80 + serial
                        : field.width == 2 ? (serial << 8) | (0x80 + serial)
                                           : (serial << 24) | ((serial + 1) << 16) | ((serial + 2) << 8) | (0x80 + serial);
        if (std::string(field.name) == "Heizung_WfX_ThDesinfektion_Anzahl") value = 3;
        const ValueId id = Id(field.name);
        ASSERT_NE(id, 0) << field.name;
        Values_SetRawById(id, value);
        given[field.name] = value;
      }
  // Module relay requests: relay K of module M asks for 10 K + M percent, every time its own.
  for (int m = 1; m <= 2; ++m)
    for (int k = 1; k <= 5; ++k)
      *Request(14 + 5 * (m - 1) + k) = AusgangsAnforderung{
          1, 0, static_cast<int8_t>(10 * k + m), static_cast<int8_t>(60 + k), 40 * k + m, 50 * k + m, 0, 0};
  std::vector<FrameSpec> requests[2];
  for (int m = 1; m <= 2; ++m)
    for (int k = 1; k <= 5; ++k) {
      requests[m - 1].push_back({c(static_cast<uint8_t>(10 * k + m)), c(static_cast<uint8_t>(40 * k + m)), zero, zero});
      requests[m - 1].push_back({c(static_cast<uint8_t>(60 + k)), c(static_cast<uint8_t>(50 * k + m)), zero, zero});
    }

  Values_SetRawById(Id("Modul2_Aktiviert"), 1);
  Values_SetRawById(Id("Heizung_Heizkreis3_Name"), 1);
  Values_SetRawById(Id("Wmz1_Type"), 1);
  Values_SetRawById(Id("Wmz1_Nr"), 1);
  Values_SetRawById(Id("Wmz2_Type"), 2);
  Values_SetRawById(Id("Wmz2_Nr"), 3);
  Bus_GetLastChange()->id = 54;
  Bus_GetLastChange()->value = 0x81828384u;
  // The values of the smallest ids are not 0 either, so that a constant byte
  // of a frame read as a value id would show; they are put back afterwards.
  struct SmallIds {
    std::vector<std::pair<ValueId, int32_t>> saved;
    SmallIds() {
      for (ValueId id = 1; id <= 40; ++id) {
        saved.emplace_back(id, Values_GetById(id));
        Values_SetRawById(id, 0x55);
      }
    }
    ~SmallIds() {
      for (const auto& [id, value] : saved) Values_SetRawById(id, value);
    }
  } smallIds;
  for (ValueId id : {5, 13, 14}) ASSERT_NE(Lo(Values_GetById(id)), 0) << id;
  Sweep(0);

  // The packets in order, and the tick of each of their parts: a step holds
  // the channel for 10, 5, 3 or 20 ticks, a step that writes nothing costs one.
  struct Part {
    int tick, frames;
  };
  struct Expected {
    const char* packet;
    std::vector<FrameSpec>* frames;
    std::vector<Part> parts;
  };
  const Expected expected[] = {
      {"P 0010<-7112 0100 n19 got19", &controller, {{0, 6}, {10, 7}, {20, 6}}},
      {"P 0010<-7112 0140 n4 got4", &disinfection, {{30, 4}}},
      {"P 0015<-7112 0100 n12 got12", &status, {{40, 5}, {50, 5}, {60, 2}}},
      {"P 0010<-7123 0100 n1 got1", &circuit, {{72, 1}}},         // steps 8, 9 write nothing
      {"P 0010<-7131 0100 n10 got10", &meter, {{81, 6}, {86, 4}}},  // steps 10 .. 14
      {"P 0010<-1833 0100 n6 got6", &pulses, {{104, 6}}},          // steps 17 .. 29
      {"P 0010<-7E62 0100 n5 got5", &module2, {{115, 5}}},         // steps 31 .. 36
      {"P 6651<-7112 0200 n10 got10", &requests[0], {{125, 6}, {135, 4}}},  // steps 38 .. 41, 1000
      {"P 6652<-7112 0200 n10 got10", &requests[1], {{146, 6}, {156, 4}}},  // step 1003
      {"P 0010<-7113 0100 n15 got15", &moduleSensorPacket, {{170, 6}, {175, 6}, {180, 3}}},  // 1006 .. 1015
      {"D 0000<-7112 0900 p54", nullptr, {{185, 0}}},
      {"D 0000<-7112 0500 p0", nullptr, {{188, 0}}},
  };
  ASSERT_EQ(sent.size(), std::size(expected));
  for (size_t i = 0; i < sent.size(); ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.packet);
    EXPECT_EQ(Describe(sent[i]), e.packet);
    std::vector<int> ticks;
    for (const Part& p : e.parts) ticks.insert(ticks.end(), static_cast<size_t>(p.frames), p.tick);
    EXPECT_EQ(sent[i].tick, e.parts[0].tick);
    EXPECT_EQ(sent[i].frameTicks, ticks);
    if (e.frames == nullptr) continue;
    ASSERT_EQ(sent[i].frames.size(), e.frames->size());
    for (size_t k = 0; k < e.frames->size(); ++k) {
      std::vector<uint8_t> bytesExpected;
      for (const Field& field : (*e.frames)[k]) {
        const uint32_t value = field.name != nullptr ? static_cast<uint32_t>(given[field.name]) : field.constant;
        for (int b = 0; b < field.width; ++b) bytesExpected.push_back(static_cast<uint8_t>(value >> (8 * b)));
      }
      const std::array<uint8_t, 4>& got = sent[i].frames[k];
      EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), bytesExpected) << "frame " << k + 1;
    }
  }
  EXPECT_EQ(sent[10].value, 0x81828384u);
  EXPECT_EQ(sent[11].value, 0u) << "the end of the sweep carries no value";
  // The end-of-sweep datagram holds the channel 20 ticks; the pass after them ends the sweep.
  EXPECT_EQ(currentTick, 188 + 20 + 1);
}

}  // namespace
