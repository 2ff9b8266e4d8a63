// The value datagram service and remote mode, through the channel-1 receive
// FIFO and the fake UART: requests go in as bytes, answers come out as the
// frames the host's UART would carry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bus/Bus.h"
#include "Bus_Codec.h"
#include "Persistents_Blocks.h"
#include "Persistents_Locks.h"
#include "Tvm_DeviceState.h"
#include "Tvm_Devices.h"
#include "Tvm_KernelObjects.h"
#include "Tvm_Util.h"
#include "Values_Access.h"
#include "Values_Limits.h"
#include "bus/Bus.h"
#include "bus/Bus_Aenderungen.h"
#include "bus/Bus_Nachbarn.h"
#include "fake/FakeDevices.h"
#include "regelung/Regelung_Messung.h"
#include "regelung/Regelung_Produktionstest.h"
#include "regelung/Regelung_Umgebung.h"
#include "regelung/Regelung_Zyklus.h"
#include "fake/FakePlatform.h"
#include "values/ValuesTestState.h"

// Of the menu engine beside what the bus uses: the depth of its stack and a
// return callback that can hold a return back.
uint32_t Menu_GetStackDepth();
int32_t Menu_SetReturnCallback(int32_t (*callback)(uint16_t result, uint16_t openedMenu, uint32_t context),
                               uint32_t context);

namespace {

constexpr uint16_t kOwn = 0x7112;
constexpr uint16_t kPeer = 0x0020;
ValueId Id(const char* name) { return Values_FindIdByName(name); }
constexpr ValueId kLanguage = 54;  // u8 in block A
const ValueId kComputed = Id("WsuMenu_Ueberschrift");  // no variable
const ValueId kText = Id("Vemra_Versionsnummer");     // 32-byte text in the RAM block
const ValueId kGroup = Id("Diagnostics");
const ValueId kRedirect = Id("Sensor_Regler_S1_Offset");  // temperature units
const ValueId kSignature = Id("FirmwareSignature");        // 32-byte blob in block A
const ValueId kWeekBlob = Id("Wsu0_Schaltuhr_Woche_TagMo_Daten");  // 12-byte blob in block A
const ValueId kMinDrehzahl = Id("Relais_Regler_R1_MinDrehzahl");   // i8 percent, at least 20
const ValueId kSystemzeit = Id("Systemzeit");                       // RAM block
const ValueId kBetriebssekunden = Id("Betriebssekunden");           // 32-bit counter without limits
const ValueId kInB = Id("Wmz1_Wert_Wh");                            // 32-bit counter in block B
const ValueId kDtTimer = Id("Blockierschutz_dtTimer");              // i8 in block A, 1..30, odd id
// i8 percent, at least 20, of an id that is a multiple of 8
const ValueId kR12MinDrehzahl = Id("Relais_Regler_R12_MinDrehzahl");

struct Frame {
  uint16_t destination, source, command, parameter;
  uint32_t value;
  bool operator==(const Frame&) const = default;
};

std::vector<uint8_t> wire;
std::vector<Frame> decoded;
void NoReset() {}
void NoPacket(int16_t, int16_t, int16_t, int8_t, int8_t, const uint8_t*) {}
void NoShort(int16_t, int16_t, uint8_t, uint8_t, int8_t, const uint8_t*) {}
void Collect(int16_t d, int16_t s, int16_t c, uint16_t p, uint32_t v) {
  decoded.push_back({static_cast<uint16_t>(d), static_cast<uint16_t>(s), static_cast<uint16_t>(c), p, v});
}
void ToWire(uint8_t b) { wire.push_back(b); }
constexpr BusPortOps kPeerOps = {NoReset, NoPacket, Collect, NoShort, ToWire};

uint32_t Code(int r) { return static_cast<uint32_t>(r); }

struct Datagrams : ValuesStateFixture {
  alignas(8) uint8_t txMemory[2][144];

  void SetUp() override {
    ValuesStateFixture::SetUp();
    for (ValueId id : {kComputed, kText, kGroup, kRedirect, kSignature, kWeekBlob, kMinDrehzahl, kSystemzeit,
                       kBetriebssekunden, kInB, kDtTimer, kR12MinDrehzahl})
      ASSERT_NE(id, 0);
    fake::Reset();
    Fifo* tx[2] = {Tvm_Fifo_Init(txMemory[0], 144), Tvm_Fifo_Init(txMemory[1], 144)};
    const int baud[2] = {9600, 9600};
    ASSERT_GE(Uart_Create(2, baud, tx), 0);
    ASSERT_EQ(Bus_Initialize(), 0);
    for (int i = 0; i < 20; ++i) Menu_Back();
    Menu_Enter(MENU_ID_HAUPTMENU);
  }
  void TearDown() override {
    Uart_SetTxFifos(0, nullptr);
    // A test that leaves the remote mode on would hold the store for the next.
    Bus_ResetDatagrams();
    ValuesStateFixture::TearDown();
  }

  // Every answer frame the controller flushed on port 1 since the last call.
  std::vector<Frame> Answers() {
    BusPortState rx{};
    Bus_ResetPort(&kPeerOps, &rx);
    decoded.clear();
    for (auto& [port, bytes] : fake::Devices().uartFlushes)
      if (port == 1)
        for (uint8_t b : bytes) Bus_ParseByte(&kPeerOps, &rx, b);
    fake::Devices().uartFlushes.clear();
    return decoded;
  }

  // A request from the peer, taken in by the next main-cycle pass of the bus.
  std::vector<Frame> Ask(uint16_t command, uint16_t parameter, uint32_t value, uint16_t destination = kOwn) {
    wire.clear();
    BusPortState tx{};
    Bus_WriteDatagram(&kPeerOps, &tx, destination, kPeer, command, parameter, value);
    for (uint8_t b : wire) Bus_OnReceiveByte(1, b);
    uint32_t wait = 0;
    Bus_SendAll(&wait);
    return Answers();
  }

  // The one answer's value, failing when there is not exactly one.
  uint32_t AskValue(uint16_t command, uint16_t parameter, uint32_t value) {
    std::vector<Frame> a = Ask(command, parameter, value);
    EXPECT_EQ(a.size(), 1u) << std::hex << command;
    return a.empty() ? 0xBADBAD : a[0].value;
  }
};

TEST_F(Datagrams, EveryCommandAndItsAnswer) {
  Values_SetRawById(kLanguage, 3);
  const uint32_t key = Values_GetStorageKey(kLanguage);
  ASSERT_NE(key, 0u);
  // A value of two units reads as the unit the selector shows.
  Values_SetRawById(Values_RedirectTemperatur(kRedirect), 17);
  struct Case {
    const char* name;
    uint16_t command, parameter;
    uint32_t value;
    std::vector<Frame> answers;
  };
  auto A = [](uint16_t c, uint16_t p, uint32_t v) { return Frame{kPeer, kOwn, c, p, v}; };
  const Case cases[] = {
      {"read", 0x0300, kLanguage, 0, {A(0x0100, kLanguage, 3)}},
      {"read of a block other than 0", 0x0301, kLanguage, 0, {A(0x0101, kLanguage, 0)}},
      {"read of id 0: the revision", 0x0300, 0, 0, {A(0x0100, 0, BUS_REVISION)}},
      {"read of id 0, block 2", 0x0302, 0, 0, {A(0x0102, 0, 0)}},
      {"read of an id without record", 0x0300, 1, 0, {}},
      {"read of a value of two units", 0x0300, kRedirect, 0, {A(0x0100, kRedirect, 17)}},
      {"write", 0x0200, kLanguage, 2, {A(0x0100, kLanguage, 2)}},
      {"write, second range", 0x0400, kLanguage, 4, {A(0x0100, kLanguage, 4)}},
      {"write of a block other than 0 writes nothing", 0x0205, kLanguage, 1, {A(0x0105, kLanguage, 0)}},
      {"write of an id without record", 0x0200, 1, 5, {}},
      {"id to storage key", 0x1000, kLanguage, 0, {A(0x1001, kLanguage, key)}},
      {"id without record to key", 0x1000, 1, 0, {A(0x1001, 1, 0)}},
      {"storage key to id", 0x1100, 0, key, {A(0x1101, kLanguage, key)}},
      {"unknown key", 0x1100, 0, 0x7777, {A(0x1101, 0, 0x7777)}},
      {"identify", 0x1300, 9, 9, {A(0x1301, 0, BUS_IDENTIFICATION)}},
      {"echo", 0x1700, 0x8081, 0xFFFF0080, {A(0x1701, 0x8081, 0xFFFF0080)}},
      {"resume", 0x0600, 0, 0, {}},
      {"pause measurement", 0x0700, 0, 0, {}},
      {"resume measurement", 0x0800, 0, 0, {}},
      {"leave outside remote mode", 0x1402, 0, 0, {A(0x1403, 0, Code(-1016))}},
      {"remote write outside remote mode", 0x1500, kLanguage, 1, {A(0x1600, kLanguage, Code(-1016))}},
      {"checksum selecting nothing", 0x1704, 0x0002, 0xFFFF0001u, {A(0x1705, 0x0002, 0)}},
      {"the controller's own commands are ignored", 0x0100, kLanguage, 0, {}},
      {"end of sweep is ignored", 0x0500, 0, 0, {}},
      {"change announcement is ignored", 0x0900, kLanguage, 0, {}},
      {"remote-write answer is ignored", 0x1600, kLanguage, 0, {}},
      {"unknown command", 0x1800, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ask(c.command, c.parameter, c.value), c.answers);
  }
  EXPECT_EQ(Values_GetById(kLanguage), 4);
}

TEST_F(Datagrams, MeasurementIsHeldOffAndResumed) {
  EXPECT_TRUE(Ask(0x0700, 0, 0).empty());
  EXPECT_EQ(Regelung_GetMessPauseZyklen(), 30);
  EXPECT_TRUE(Ask(0x0800, 0, 0).empty());
  EXPECT_EQ(Regelung_GetMessPauseZyklen(), 0);
}

TEST_F(Datagrams, ADatagramToAnotherDeviceGetsNoAnswer) {
  for (uint16_t command : {0x0300, 0x0200, 0x1300, 0x1400, 0x1700, 0x1704}) {
    EXPECT_TRUE(Ask(command, kLanguage, 1, 0x7113).empty()) << std::hex << command;
  }
  EXPECT_FALSE(Bus_IsRemoteModeOn());
}

TEST_F(Datagrams, ASingleWriteKeepsTheLimitsOfTheValue) {
  ValueInfo info{};
  Values_DescribeById(kLanguage, 0, &info);
  ASSERT_LT(info.max, 200);
  EXPECT_EQ(AskValue(0x0200, kLanguage, 200), static_cast<uint32_t>(info.max));
  EXPECT_EQ(Values_GetById(kLanguage), info.max);
  // Numbers are compared as the 32-bit value a read answers: an i8 below its
  // minimum (sign-extended) is raised to it.
  Values_DescribeById(kMinDrehzahl, 0, &info);
  ASSERT_EQ(info.min, 20);
  EXPECT_EQ(AskValue(0x0200, kMinDrehzahl, 50), 50u);
  EXPECT_EQ(AskValue(0x0200, kMinDrehzahl, 0xFFFFFFFBu), 20u);
  EXPECT_EQ(AskValue(0x0200, kMinDrehzahl, 0), 20u);
  EXPECT_EQ(Values_GetById(kMinDrehzahl), 20);
  // A value whose describe sets no limits (a counter) is written as it comes.
  EXPECT_EQ(AskValue(0x0200, kBetriebssekunden, 123456789), 123456789u);
  EXPECT_EQ(Values_GetById(kBetriebssekunden), 123456789);
  // A unit value is limited in the unit the selector shows.
  const ValueId variant = Values_RedirectTemperatur(kRedirect);
  Values_DescribeById(kRedirect, 0, &info);
  const uint32_t answer = AskValue(0x0200, kRedirect, 0x7FFFFFFF);
  EXPECT_EQ(static_cast<int32_t>(answer), info.max);
  EXPECT_EQ(Values_GetById(variant), info.max);
  // A bit value with a describe keeps the bit it is written.
  ValueId bit = 0;
  for (ValueId id = 1; id < 0xFFFF && bit == 0; ++id) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r != nullptr && Values_IsBitType(r->type) && r->describe != nullptr) bit = id;
  }
  ASSERT_NE(bit, 0);
  EXPECT_EQ(AskValue(0x0200, bit, 1), 1u);
  EXPECT_EQ(Values_GetById(bit), 1);
  EXPECT_EQ(AskValue(0x0200, bit, 0), 0u);
  EXPECT_EQ(Values_GetById(bit), 0);
}

TEST_F(Datagrams, BlobsAreReadAndWrittenInBlocksOfFourBytes) {
  auto* week = static_cast<uint8_t*>(Values_FindRecordById(kWeekBlob)->storage.variable);
  for (int i = 0; i < 12; ++i) week[i] = static_cast<uint8_t>(0xA0 + i);
  // The byte after the blob belongs to another value: never read or written here.
  const uint8_t after = week[12];
  week[12] = 0x5A;
  EXPECT_EQ(AskValue(0x0302, kWeekBlob, 0), 0xABAAA9A8u);
  EXPECT_EQ(AskValue(0x0303, kWeekBlob, 0), 0u);
  // A write past the end writes nothing and answers the value it got.
  EXPECT_EQ(AskValue(0x0203, kWeekBlob, 0x11223344), 0x11223344u);
  EXPECT_EQ(week[12], 0x5A);
  week[12] = after;
  EXPECT_EQ(AskValue(0x0201, kWeekBlob, 0x01020304), 0x01020304u);
  EXPECT_EQ(week[4], 0x04);
  EXPECT_EQ(week[7], 0x01);
  EXPECT_EQ(week[8], 0xA8);

  EXPECT_EQ(AskValue(0x1400, 0, 60), 0u);
  EXPECT_EQ(AskValue(0x1503, kWeekBlob, 0x55555555), Code(-1020));
  EXPECT_EQ(AskValue(0x1502, kWeekBlob, 0x0D0C0B0A), 0u);
  EXPECT_EQ(week[8], 0x0A);
  EXPECT_EQ(week[11], 0x0D);
  EXPECT_EQ(AskValue(0x0302, kWeekBlob, 0), 0x0D0C0B0Au);
  EXPECT_EQ(AskValue(0x1507, kSignature, 0x44332211), 0u);
  EXPECT_EQ(AskValue(0x1508, kSignature, 0x44332211), Code(-1020));
}

TEST_F(Datagrams, RemoteWritesAreRawUntilRemoteModeEnds) {
  ValueInfo info{}, timerInfo{};
  Values_DescribeById(kLanguage, 0, &info);
  Values_DescribeById(kDtTimer, 0, &timerInfo);
  // Outside its limits before the first session and never written in it.
  Values_SetRawById(kR12MinDrehzahl, 0);
  EXPECT_EQ(Ask(0x1400, 0, 60), (std::vector<Frame>{{kPeer, kOwn, 0x1401, 0, 0}}));
  EXPECT_TRUE(Bus_IsRemoteModeOn());
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ID_BULK_VALUE_TRANSACTION);
  EXPECT_EQ(Persistents_IsLocked(), 1);
  StoreRequestLog::Entries().clear();

  struct Case {
    const char* name;
    uint16_t command, id;
    int result;
  };
  const Case cases[] = {
      {"plain value", 0x1500, kLanguage, 0},
      {"block other than 0 of a plain value", 0x1501, kLanguage, -1018},
      {"no such value", 0x1500, 1, -1023},
      {"computed value", 0x1500, kComputed, -1018},
      {"unit redirect", 0x1500, kRedirect, -1018},
      {"group", 0x1500, kGroup, -1018},
      {"text", 0x1500, kText, -1018},
      {"32-bit value", 0x1500, kBetriebssekunden, 0},
      {"plain value of an odd id", 0x1500, kDtTimer, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t logged = StoreRequestLog::Entries().size();
    const std::vector<Frame> a = Ask(c.command, c.id, 200);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0], (Frame{kPeer, kOwn, static_cast<uint16_t>(0x1600 + (c.command & 0xFF)), c.id, Code(c.result)}));
    // Only a write that was made asks for a seal.
    bool sealed = false;
    for (size_t i = logged; i < StoreRequestLog::Entries().size(); ++i) sealed |= !StoreRequestLog::Entries()[i].write;
    EXPECT_EQ(sealed, c.result == 0);
  }
  EXPECT_EQ(Values_GetById(kBetriebssekunden), 200);
  // Written raw, beyond its limit, and both blocks marked changed; the store stays locked.
  EXPECT_EQ(Values_GetById(kLanguage), 200);
  EXPECT_EQ(Values_GetById(kDtTimer), -56);
  bool sealedA = false, sealedB = false;
  for (const auto& e : StoreRequestLog::Entries()) {
    sealedA |= !e.write && e.a != 0;
    sealedB |= !e.write && e.b != 0;
  }
  EXPECT_TRUE(sealedA && sealedB);
  EXPECT_TRUE(StoreRequestLog::Writes().empty());

  // Leaving brings what was written into its limits, frees the store and
  // holds the next sweep off.
  Bus_GetRemoteState()->datagramHoldOff = 0;
  EXPECT_EQ(Ask(0x1402, 0, 0), (std::vector<Frame>{{kPeer, kOwn, 0x1403, 0, 0}}));
  EXPECT_EQ(Bus_GetRemoteState()->datagramHoldOff, 10);
  EXPECT_FALSE(Bus_IsRemoteModeOn());
  EXPECT_EQ(Values_GetById(kLanguage), info.max);
  EXPECT_EQ(Values_GetById(kDtTimer), timerInfo.min);
  EXPECT_EQ(Values_GetById(kR12MinDrehzahl), 0);
  EXPECT_EQ(Persistents_IsLocked(), 0);
  EXPECT_EQ(AskValue(0x1402, 0, 0), Code(-1016));
  EXPECT_EQ(AskValue(0x1500, kLanguage, 1), Code(-1016));

  // The next session brings only what it wrote into limits: values put
  // outside theirs raw since, whether the last session wrote them or not, stay.
  Values_SetRawById(kLanguage, 200);
  Values_SetRawById(kMinDrehzahl, 0);
  EXPECT_EQ(AskValue(0x1400, 0, 60), 0u);
  EXPECT_EQ(AskValue(0x1500, kBetriebssekunden, 5), 0u);
  EXPECT_EQ(AskValue(0x1402, 0, 0), 0u);
  EXPECT_EQ(Values_GetById(kLanguage), 200);
  EXPECT_EQ(Values_GetById(kMinDrehzahl), 0);
}

TEST_F(Datagrams, RemoteModeTimesOutWithoutRemoteWrites) {
  AskValue(0x1400, 0, 3);
  AskValue(0x1500, kLanguage, 99);
  for (int s = 0; s < 3; ++s) {
    Bus_Tick1s();
    ASSERT_TRUE(Bus_IsRemoteModeOn()) << s;
  }
  // A remote write starts the count again.
  AskValue(0x1500, kLanguage, 99);
  for (int s = 0; s < 3; ++s) Bus_Tick1s();
  EXPECT_TRUE(Bus_IsRemoteModeOn());
  Bus_Tick1s();
  EXPECT_FALSE(Bus_IsRemoteModeOn());
  ValueInfo info{};
  Values_DescribeById(kLanguage, 0, &info);
  EXPECT_EQ(Values_GetById(kLanguage), info.max);
  EXPECT_EQ(AskValue(0x1500, kLanguage, 1), Code(-1016));
  // The lock slot was left to expire by itself.
  EXPECT_EQ(Persistents_IsLocked(), 1);
  ReleaseAllLocks();
  EXPECT_EQ(Persistents_IsLocked(), 0);
  // Entering again while on starts the count anew with the new duration.
  AskValue(0x1400, 0, 2);
  Bus_Tick1s();
  Bus_Tick1s();
  AskValue(0x1400, 0, 2);
  Bus_Tick1s();
  Bus_Tick1s();
  EXPECT_TRUE(Bus_IsRemoteModeOn());
  Bus_Tick1s();
  EXPECT_FALSE(Bus_IsRemoteModeOn());
}

// Remote mode outlasts the store's lock time-out of 10 s: each second renews its slot.
TEST_F(Datagrams, RemoteModeKeepsTheStoreLockedWhileItRuns) {
  AskValue(0x1400, 0, 30);
  for (int s = 0; s < 25; ++s) {
    Bus_Tick1s();
    Persistents_TickLocks();
    ASSERT_EQ(Persistents_IsLocked(), 1) << s;
  }
  EXPECT_EQ(AskValue(0x1402, 0, 0), 0u);
  EXPECT_EQ(Persistents_IsLocked(), 0);
}

// The requests of a conversation hold the next sweep off for ten control
// cycles; the others leave the count as it is.
TEST_F(Datagrams, WhichRequestsHoldTheSweepOff) {
  struct Case {
    uint16_t command, parameter;
    uint32_t value;
    int32_t holdOff;
  };
  const Case cases[] = {
      {0x0300, kLanguage, 0, 10}, {0x0200, kLanguage, 1, 10}, {0x0400, kLanguage, 1, 10},
      {0x1000, kLanguage, 0, 10}, {0x1100, 0, 0x7777, 10},    {0x1400, 0, 5, 10},
      {0x1300, 0, 0, 3},          {0x1700, 1, 2, 3},           {0x1704, 0x0102, 0x00360036u, 3},
      {0x0700, 0, 0, 3},          {0x0800, 0, 0, 3},           {0x0600, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Bus_GetRemoteState()->datagramHoldOff = 3;
    Ask(c.command, c.parameter, c.value);
    EXPECT_EQ(Bus_GetRemoteState()->datagramHoldOff, c.holdOff) << std::hex << c.command;
  }
  ReleaseAllLocks();
}

TEST_F(Datagrams, TheDurationIsUnsignedAndBounded) {
  struct Case {
    uint32_t asked, kept;
  };
  for (const Case& c : {Case{0xFFFFFFFFu, BUS_REMOTE_DURATION_MAX}, Case{0x80000000u, BUS_REMOTE_DURATION_MAX},
                        Case{BUS_REMOTE_DURATION_MAX + 1, BUS_REMOTE_DURATION_MAX}, Case{7, 7}, Case{1, 1}}) {
    AskValue(0x1400, 0, c.asked);
    EXPECT_EQ(Bus_GetRemoteState()->remoteDuration, c.kept);
    EXPECT_TRUE(Bus_IsRemoteModeOn());
  }
  AskValue(0x1400, 0, 0xFFFFFFFFu);
  for (uint32_t s = 0; s < BUS_REMOTE_DURATION_MAX; ++s) Bus_Tick1s();
  EXPECT_TRUE(Bus_IsRemoteModeOn());
  Bus_Tick1s();
  EXPECT_FALSE(Bus_IsRemoteModeOn());
  // Duration 0 shows the busy screen and takes the lock but leaves remote mode off.
  ReleaseAllLocks();
  Menu_Back();
  EXPECT_EQ(AskValue(0x1400, 0, 0), 0u);
  EXPECT_FALSE(Bus_IsRemoteModeOn());
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ID_BULK_VALUE_TRANSACTION);
  EXPECT_EQ(Persistents_IsLocked(), 1);
}

TEST_F(Datagrams, TheBusyScreenOpensOnceAboveTheMainMenu) {
  Menu_Jump(300);
  Menu_Jump(301);
  AskValue(0x1400, 0, 10);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ID_BULK_VALUE_TRANSACTION);
  Menu_Back();
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ID_HAUPTMENU);
  Menu_Jump(MENU_ID_BULK_VALUE_TRANSACTION);
  Menu_Jump(302);
  // Already on the stack: not opened again.
  AskValue(0x1400, 0, 10);
  EXPECT_EQ(Menu_GetCurrentMenuId(), 302);
}

// The walk back to the main menu takes at most 32 steps: a menu that holds
// its return back costs a step each time. Within them the busy screen opens
// above the main menu; beyond them it opens where the walk stopped.
int32_t refusalsLeft = 0;
int32_t RefuseSomeReturns(uint16_t, uint16_t, uint32_t) { return refusalsLeft-- > 0 ? 1 : 0; }

TEST_F(Datagrams, TheWalkBackToTheMainMenuTakesAtMost32Steps) {
  for (const auto& [refusals, reached] : {std::pair{17, true}, std::pair{18, false}}) {
    SCOPED_TRACE(refusals);
    Bus_ResetDatagrams();
    for (int i = 0; i < 20; ++i) Menu_Back();
    Menu_Enter(MENU_ID_HAUPTMENU);
    // Fifteen menus above the main menu, the top one refusing to return.
    for (int i = 0; i < 15; ++i) Menu_Jump(static_cast<uint16_t>(300 + i % 3));
    ASSERT_EQ(Menu_GetStackDepth(), 15u);
    refusalsLeft = refusals;
    ASSERT_EQ(Menu_SetReturnCallback(RefuseSomeReturns, 0), 1);
    AskValue(0x1400, 0, 10);
    EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ID_BULK_VALUE_TRANSACTION);
    Menu_Back();
    if (reached) EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_ID_HAUPTMENU);
    else EXPECT_NE(Menu_GetCurrentMenuId(), MENU_ID_HAUPTMENU);
    ReleaseAllLocks();
  }
}

TEST_F(Datagrams, HoldOffAndRemoteModeKeepTheSweepFromStarting) {
  BusChannel* ch = Bus_GetChannel(1);
  AskValue(0x0300, kLanguage, 0);
  EXPECT_EQ(Bus_GetRemoteState()->datagramHoldOff, 10);
  for (int i = 0; i < 10; ++i) {
    Bus_StartMainRound(0);
    ASSERT_LT(ch->sendSlot, 0) << i;
  }
  Bus_StartMainRound(0);
  EXPECT_EQ(ch->sendSlot, 1);
  ch->sendSlot = -1;
  Bus_StartMainRound(1);
  EXPECT_EQ(ch->sendSlot, 0);
  Bus_StartMainRound(0);
  EXPECT_EQ(ch->sendSlot, 0) << "a sweep not yet stepped is not started again";
  ch->sendSlot = -1;

  // 0x0600 ends the hold-off; 0x1402 outside remote mode leaves it alone.
  AskValue(0x1000, kLanguage, 0);
  Ask(0x0600, 0, 0);
  EXPECT_EQ(Bus_GetRemoteState()->datagramHoldOff, 0);
  Bus_GetRemoteState()->datagramHoldOff = 4;
  AskValue(0x1402, 0, 0);
  EXPECT_EQ(Bus_GetRemoteState()->datagramHoldOff, 4);
  Bus_GetRemoteState()->datagramHoldOff = 0;

  AskValue(0x1400, 0, 30);
  for (int i = 0; i < 20; ++i) Bus_StartSendRound(0);
  EXPECT_LT(ch->sendSlot, 0);
  EXPECT_EQ(Bus_GetRemoteState()->datagramHoldOff, 10);
}

// A second of the production test starts the sweep twice, the whole one and
// then the short one: a hold-off with one cycle left is used up by the first,
// so the second begins the short sweep.
TEST_F(Datagrams, TheProductionTestStartsTheShortSweepWhenItsFirstStartEndsTheHoldOff) {
  BusChannel* ch = Bus_GetChannel(1);
  struct Case {
    int32_t holdOff;
    int8_t slot;  // -1 none started, 0 the short sweep, 1 the whole one
  } cases[] = {{0, 1}, {1, 0}, {2, -1}};
  for (const Case& c : cases) {
    ch->sendSlot = -1;
    Bus_GetRemoteState()->datagramHoldOff = c.holdOff;
    Produktionstest_Betreten();
    Regelung_Run();
    Produktionstest_Poll();  // its menu is not shown: the mode ends
    EXPECT_EQ(ch->sendSlot, c.slot) << c.holdOff;
    EXPECT_EQ(Bus_GetRemoteState()->datagramHoldOff, 0) << c.holdOff;
  }
  ch->sendSlot = -1;
}

TEST_F(Datagrams, ChecksumOverRangesOfValues) {
  Values_SetRawById(kLanguage, 3);
  auto crc = [](std::vector<uint8_t> bytes) { return Crc32_Compute(bytes.data(), static_cast<int>(bytes.size())); };
  const uint32_t key = Values_GetStorageKey(kLanguage);
  auto* text = static_cast<char*>(Values_FindRecordById(kText)->storage.variable);
  std::memset(text, 'x', 32);
  std::memcpy(text, "AB", 3);
  auto* signature = static_cast<uint8_t*>(Values_FindRecordById(kSignature)->storage.variable);
  std::vector<uint8_t> sig(signature, signature + 32);
  auto range = [](ValueId first, ValueId last) { return static_cast<uint32_t>(first | (last << 16)); };
  struct Case {
    const char* name;
    uint16_t mask;
    uint32_t range;
    uint32_t crc;
  };
  const Case cases[] = {
      {"id of a block-A value", 0x0102, range(54, 54), crc({54, 0})},
      {"id, key and value", 0x010E, range(53, 55),
       crc({54, 0, uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24), 3, 0, 0, 0})},
      {"a block-B mask leaves block A out", 0x0202, range(54, 54), 0},
      {"id of a block-B value", 0x0202, range(kInB, kInB), crc({uint8_t(kInB), uint8_t(kInB >> 8)})},
      {"a block-A mask leaves block B out", 0x0102, range(kInB, kInB), 0},
      {"bit values add no value bytes", 0x0108, range(60, 67), 0},
      {"a text up to its zero", 0x0408, range(kText, kText), crc({'A', 'B', 0})},
      {"a blob whole", 0x0108, range(kSignature, kSignature), crc(sig)},
      {"redirects by their id", 0x1002, range(kRedirect, kRedirect), crc({uint8_t(kRedirect), uint8_t(kRedirect >> 8)})},
      {"groups by their id", 0x4002, range(kGroup, kGroup), crc({uint8_t(kGroup), uint8_t(kGroup >> 8)})},
      {"computed values by their id", 0x2002, range(kComputed, kComputed),
       crc({uint8_t(kComputed), uint8_t(kComputed >> 8)})},
      {"a computed value is no redirect", 0x1002, range(kComputed, kComputed), 0},
      {"inverted range", 0x0102, range(55, 54), 0},
      {"empty range", 0x0102, range(3, 53), 0},
      {"the fourth class selects nothing", 0x0802, range(1, 0xFFFF), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(AskValue(0x1704, c.mask, c.range), c.crc);
  }
  // Ranges that end at or beyond the highest id end there.
  const ValueId last = Values_GetIdAt(Values_GetCount() - 1);
  EXPECT_NE(AskValue(0x1704, 0x0102, range(1, 0xFFFF)), 0u);
  EXPECT_EQ(AskValue(0x1704, 0x2002, range(last, 0xFFFF)), AskValue(0x1704, 0x2002, range(last, last)));
  EXPECT_EQ(AskValue(0x1704, 0x7F0E, range(last + 1, 0xFFFF)), 0u);
}

TEST_F(Datagrams, AnAnswerWaitsForThePacketInProgress) {
  BusChannel* ch = Bus_GetChannel(1);
  Bus_WritePacketHeader(ch->ops, &ch->state, 0x0010, kOwn, 0x0100, 3);
  Bus_WriteFrame4(ch->ops, &ch->state, 1, 2, 3, 4);
  Uart_FlushTxBuffer(1);
  fake::Devices().uartFlushes.clear();
  EXPECT_TRUE(Ask(0x1300, 0, 0).empty());
  EXPECT_TRUE(Ask(0x1700, 1, 2).empty());
  Bus_WriteFrame4(ch->ops, &ch->state, 5, 6, 7, 8);
  Bus_SendDeferredAnswers();
  EXPECT_TRUE(fake::Devices().uartFlushes.empty());
  Bus_WriteFrame4(ch->ops, &ch->state, 9, 10, 11, 12);
  Uart_FlushTxBuffer(1);
  Bus_SendDeferredAnswers();
  // The packet's frames, then both answers in the order asked.
  auto& flushes = fake::Devices().uartFlushes;
  ASSERT_EQ(flushes.size(), 3u);
  EXPECT_EQ(flushes[0].second.size(), 12u);
  EXPECT_EQ(Answers(), (std::vector<Frame>{{kPeer, kOwn, 0x1301, 0, BUS_IDENTIFICATION}, {kPeer, kOwn, 0x1701, 1, 2}}));
}

// A packet broken off by opening the channel again owes nothing: the next
// answer goes out at once rather than waiting for frames that never come.
TEST_F(Datagrams, OpeningTheChannelForgetsThePacketInProgress) {
  BusChannel* ch = Bus_GetChannel(1);
  Bus_WritePacketHeader(ch->ops, &ch->state, 0x0010, kOwn, 0x0100, 3);
  Bus_WriteFrame4(ch->ops, &ch->state, 1, 2, 3, 4);
  Uart_FlushTxBuffer(1);
  fake::Devices().uartFlushes.clear();
  ASSERT_NE(ch->state.framesOwed, 0);
  Bus_OpenChannel1();
  EXPECT_EQ(ch->state.framesOwed, 0);
  EXPECT_EQ(Ask(0x1300, 0, 0), (std::vector<Frame>{{kPeer, kOwn, 0x1301, 0, BUS_IDENTIFICATION}}));
  EXPECT_FALSE(Bus_HasDeferredAnswers());
}

// Eight answers can wait for the packet in progress; a request beyond them goes unanswered.
TEST_F(Datagrams, AtMostEightAnswersWait) {
  BusChannel* ch = Bus_GetChannel(1);
  Bus_WritePacketHeader(ch->ops, &ch->state, 0x0010, kOwn, 0x0100, 1);
  Uart_FlushTxBuffer(1);
  fake::Devices().uartFlushes.clear();
  for (uint16_t k = 1; k <= 9; ++k) EXPECT_TRUE(Ask(0x1700, k, k).empty()) << k;
  Bus_WriteFrame4(ch->ops, &ch->state, 1, 2, 3, 4);
  Uart_FlushTxBuffer(1);
  Bus_SendDeferredAnswers();
  std::vector<Frame> expected;
  for (uint16_t k = 1; k <= 8; ++k) expected.push_back({kPeer, kOwn, 0x1701, k, k});
  EXPECT_EQ(Answers(), expected);
  EXPECT_FALSE(Bus_HasDeferredAnswers());
}

TEST_F(Datagrams, TheLastChangedStoredSettingIsKept) {
  BusLastChange* last = Bus_GetLastChange();
  EXPECT_EQ(last->id, 0);
  Values_SetById(kLanguage, 2);
  EXPECT_EQ(last->id, kLanguage);
  EXPECT_EQ(last->value, 2u);
  // Values outside the stored blocks leave it.
  Values_SetById(kSystemzeit, 100);
  Bus_RecordValueChange(kRedirect, Values_FindRecordById(kRedirect), 5);
  Bus_RecordValueChange(kComputed, Values_FindRecordById(kComputed), 5);
  Bus_RecordValueChange(kLanguage, nullptr, 5);
  EXPECT_EQ(last->id, kLanguage);
  EXPECT_EQ(last->value, 2u);
  AskValue(0x0200, kMinDrehzahl, 40);
  EXPECT_EQ(last->id, kMinDrehzahl);
  EXPECT_EQ(last->value, 40u);
}

// A write to a value of block B is announced as well.
TEST_F(Datagrams, AWriteToBlockBIsAnnounced) {
  ValueId inB = 0;
  for (uint32_t i = 0; i < Values_GetCount() && inB == 0; ++i) {
    const ValueId id = Values_GetIdAt(i);
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || (r->type != VALUE_TYPE_U8 && r->type != VALUE_TYPE_I16)) continue;
    const auto* p = static_cast<const uint8_t*>(r->storage.variable);
    if (p >= Persistents_BlockB && p < Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE) inB = id;
  }
  ASSERT_NE(inB, 0);
  Values_SetById(inB, Values_GetById(inB));
  EXPECT_EQ(Bus_GetLastChange()->id, inB);
}

TEST_F(Datagrams, ReceivedBytesAndTheWaitOfBothSenders) {
  // Bytes of other ports are dropped; a full FIFO drops what does not fit.
  Bus_OnReceiveByte(2, 0x11);
  Bus_OnReceiveByte(-1, 0x11);
  Fifo* rx = Bus_GetReceiveFifo(1);
  for (int i = 0; i < 200; ++i) Bus_OnReceiveByte(1, 0x01);
  EXPECT_EQ(Tvm_Fifo_GetCount(rx), BUS_RECEIVE_FIFO_BYTES - sizeof(Fifo) - 1);
  EXPECT_EQ(Bus_GetReceiveFifo(2), nullptr);
  // Opening the channel starts it empty, waiting for a sync byte: a request
  // whose sync byte was lost is not taken.
  Bus_OpenChannel1();
  EXPECT_EQ(Tvm_Fifo_GetCount(rx), 0u);
  // Each channel has a FIFO of its own: bytes of the sensors' port stay there.
  Bus_OnReceiveByte(0, 0x55);
  EXPECT_EQ(Tvm_Fifo_GetCount(rx), 0u);
  EXPECT_EQ(Tvm_Fifo_GetCount(Bus_GetReceiveFifo(0)), 1u);
  Bus_OpenChannel0();
  // A frame half received when the channel opens is dropped: its rest, coming
  // after the opening, is not joined to it.
  wire.clear();
  BusPortState half{};
  Bus_WriteDatagram(&kPeerOps, &half, kOwn, kPeer, 0x1300, 0, 0);
  for (size_t i = 0; i < 8; ++i) Bus_OnReceiveByte(1, wire[i]);
  uint32_t ignored = 0;
  Bus_SendAll(&ignored);
  Bus_OpenChannel1();
  for (size_t i = 8; i < wire.size(); ++i) Bus_OnReceiveByte(1, wire[i]);
  Bus_SendAll(&ignored);
  EXPECT_TRUE(Answers().empty());
  wire.clear();
  BusPortState peer{};
  Bus_WriteDatagram(&kPeerOps, &peer, kOwn, kPeer, 0x1300, 0, 0);
  wire[0] = 0x00;
  for (uint8_t b : wire) Bus_OnReceiveByte(1, b);
  uint32_t unused = 0;
  Bus_SendAll(&unused);
  EXPECT_TRUE(Answers().empty());
  for (int i = 0; i < 5; ++i) Bus_OnReceiveByte(1, 0x01);

  uint32_t wait = 0;
  Bus_SendAll(&wait);
  EXPECT_EQ(Tvm_Fifo_GetCount(rx), 0u);
  EXPECT_EQ(wait, 1000u);
  BusChannel* main = Bus_GetChannel(1);
  BusChannel* sensors = Bus_GetChannel(0);
  struct Case {
    int16_t mainSlot;
    int32_t mainHoldOff;
    int16_t sensorSlot;
    int32_t sensorHoldOff;
    uint32_t wait;
  };
  const Case cases[] = {
      {-1, 0, -1, 0, 1000},     {-1, 0, -1, 7, 1000},    {-1, 3, -1, 0, 1000},
      {5, 0, -1, 2, 40000},     {5, 0, 3, 0, 0xFFFFFFFFu},       {5, 2, 3, 4, 1000},
  };
  for (const Case& c : cases) {
    main->sendSlot = c.mainSlot;
    main->sendHoldOff = c.mainHoldOff;
    sensors->sendSlot = c.sensorSlot;
    sensors->sendHoldOff = c.sensorHoldOff;
    Bus_SendAll(&wait);
    EXPECT_EQ(wait, c.wait) << c.mainSlot << " " << c.mainHoldOff << " " << c.sensorSlot << " " << c.sensorHoldOff;
  }
  main->sendHoldOff = 2;
  sensors->sendHoldOff = 1;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Bus_AgePackets(), 0);
  EXPECT_EQ(main->sendHoldOff, 0) << "never below 0";
  EXPECT_EQ(sensors->sendHoldOff, 0);
}

// The main loop runs a pass for the bus only when there is work: a received
// byte on either channel, a step due on either sender, or a waiting answer.
TEST_F(Datagrams, APassIsWantedOnlyForWork) {
  BusChannel* channel[2] = {Bus_GetChannel(0), Bus_GetChannel(1)};
  EXPECT_FALSE(Bus_HasPassWork()) << "idle";
  for (int n : {0, 1}) {
    SCOPED_TRACE(n);
    Bus_OnReceiveByte(n, 0x01);
    EXPECT_TRUE(Bus_HasPassWork()) << "a received byte";
    Bus_OpenChannel0();
    Bus_OpenChannel1();
    EXPECT_FALSE(Bus_HasPassWork());
    channel[n]->sendSlot = 0;
    EXPECT_TRUE(Bus_HasPassWork()) << "the first step due";
    channel[n]->sendHoldOff = 1;
    EXPECT_FALSE(Bus_HasPassWork()) << "holding off";
    channel[n]->sendHoldOff = 0;
    channel[n]->sendSlot = -1;
    EXPECT_FALSE(Bus_HasPassWork());
  }
  // An answer waiting for the packet in progress.
  BusChannel* ch = channel[1];
  Bus_WritePacketHeader(ch->ops, &ch->state, 0x0010, kOwn, 0x0100, 1);
  Uart_FlushTxBuffer(1);
  EXPECT_TRUE(Ask(0x1300, 0, 0).empty());
  EXPECT_TRUE(Bus_HasPassWork()) << "an answer waits";
  Bus_WriteFrame4(ch->ops, &ch->state, 1, 2, 3, 4);
  Bus_SendDeferredAnswers();
  EXPECT_FALSE(Bus_HasPassWork());
}

// The main loop stops its pass at a negative answer: every entry of the bus
// answers 0, in and out of remote mode.
TEST_F(Datagrams, TheBusEntriesAnswerZero) {
  uint32_t wait = 0;
  AskValue(0x1400, 0, 2);
  EXPECT_EQ(Bus_OnReceiveByte(1, 0x01), 0);
  EXPECT_EQ(Bus_SendMain(&wait), 0);
  EXPECT_EQ(Bus_SendSensors(&wait), 0);
  EXPECT_EQ(Bus_SendAll(&wait), 0);
  EXPECT_EQ(Bus_AgeModules(), 0);
  EXPECT_EQ(Bus_AgeSensors(), 0);
  EXPECT_EQ(Bus_AgePackets(), 0);
  EXPECT_EQ(Bus_StartSendRound(0), 0);
  EXPECT_EQ(Bus_RecordValueChange(kLanguage, Values_FindRecordById(kLanguage), 3), 0);
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(Bus_Tick1s(), 0);
  }
  EXPECT_FALSE(Bus_IsRemoteModeOn());
  EXPECT_EQ(Bus_Tick1s(), 0);
}

TEST_F(Datagrams, OutputRequestFrames) {
  auto* entry = const_cast<AusgangsAnforderung*>(Regelung_GetAusgangsAnforderung(3));
  const AusgangsAnforderung saved = *entry;
  BusPortState tx{};
  struct Case {
    int8_t v1, v2;
    int32_t t1, t2;
    std::vector<uint8_t> bytes;  // the two frames, septett and check byte included
  };
  auto frames = [](std::vector<uint8_t> a, std::vector<uint8_t> b) {
    std::vector<uint8_t> out;
    for (auto* f : {&a, &b}) {
      const uint8_t septett = Bus_StripHighBits(f->data(), 0, 4);
      f->push_back(septett);
      f->push_back(Bus_ChecksumBuffer(f->data(), 0, 5));
      out.insert(out.end(), f->begin(), f->end());
    }
    return out;
  };
  const Case cases[] = {
      {0, 0, 0, 0, frames({0, 0, 0, 0}, {0, 1, 0, 0})},
      {60, 40, 3, 7, frames({60, 3, 0, 0}, {40, 7, 0, 0})},
      {100, 0, 0x123456, 0, frames({100, 0x56, 0x34, 0x12}, {0, 0, 0, 0})},
      {-1, 0, 0, 0x1FF, frames({0xFF, 0, 0, 0}, {0, 0xFF, 1, 0})},
      {10, 20, 0x7F020304, 0x7F060708, frames({10, 4, 3, 2}, {20, 8, 7, 6})},
  };
  for (const Case& c : cases) {
    entry->wert1 = c.v1;
    entry->wert2 = c.v2;
    entry->taktzeit1 = c.t1;
    entry->taktzeit2 = c.t2;
    wire.clear();
    Bus_WriteOutputRequestFrames(&kPeerOps, &tx, 3);
    EXPECT_EQ(wire, c.bytes) << int(c.v1) << " " << c.t1 << " " << c.t2;
  }
  *entry = saved;
}

}  // namespace
