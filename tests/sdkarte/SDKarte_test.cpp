// The SD-card worker against the fake card: presence, eject and write
// protection, requests, the day log's files and columns, cyclic deletion,
// the support log, settings files and the firmware signature.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Menu_Tables.h"
#include "Persistents_Blocks.h"
#include "Persistents_Codec.h"
#include "Persistents_Locks.h"
#include "Persistents_Settings.h"
#include "Persistents_Store.h"
#include "Tvm_Devices.h"
#include "Tvm_Result.h"
#include "Tvm_Util.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "fake/FakeDevices.h"
#include "fake/FakePlatform.h"
#include "fake/FakeThreading.h"
#include "Tvm_Kernel.h"
#include "anzeige/Anzeige.h"
#include "Gfx.h"
#include "Ui_Resources.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"
#include "regelung/Regelung_Kanaele.h"
#include "regelung/Regelung_Zyklus.h"
#include "regelung/Variant.h"
#include "sdkarte/SDKarte.h"
#include "sdkarte/SDKarte_Aenderungen.h"
#include "values/ValuesTestState.h"

namespace {

// 2015-01-01 12:01:00, and one day.
constexpr uint32_t kNoon = 441806460;
constexpr uint32_t kDay = 86400;
const std::string kRoot = "0:/TAVEX";
const std::string kDayLog = kRoot + "/2015/01/20150101.TXT";

int32_t Get(ValueId id) { return Values_GetById(id); }
void Set(ValueId id, int32_t v) { Values_SetRawById(id, v); }
// Date and time of day, as the clock keeps them.
void Clock(uint32_t t) {
  Set(ValueId_Systemdatum, static_cast<int32_t>(t));
  Set(ValueId_Systemzeit, static_cast<int32_t>(t % 86400 / 60));
}
fake::DeviceState& Card() { return fake::Devices(); }
std::string Text(const std::string& path) {
  const auto& d = Card().files[path].data;
  return std::string(d.begin(), d.end());
}
std::vector<std::string> Split(const std::string& s, const std::string& by) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = s.find(by, from)) != std::string::npos; from = at + by.size()) out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}
size_t Tabs(const std::string& line) { return static_cast<size_t>(std::count(line.begin(), line.end(), '\t')); }
bool Called(const std::string& prefix) {
  for (const auto& c : Card().fileCalls)
    if (c.rfind(prefix, 0) == 0) return true;
  return false;
}
std::string Name(int k) { return SDKarte_GetSettingsFileNameSlot(k); }
std::string NextName() { return SDKarte_TextVariable(ValueId_SDKarte_Settings_FileNameNext, nullptr); }
void PutFile(const std::string& name, std::vector<uint8_t> bytes = {1}) {
  Card().folders.insert(kRoot);
  Card().files[kRoot + "/" + name].data = std::move(bytes);
}

struct SdCard : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::Reset();
    ASSERT_EQ(File_Create(1, 1), 0);
    SDKarte_ResetForTest();
    for (ValueId id = ValueId_SDKarte_Status_KeineKarte; id <= ValueId_ModalProgress_Result; ++id) Set(id, 0);
    Set(ValueId_ModalProgress_Phase, 0);
    Clock(kNoon);
    Set(ValueId_SDKarte_Logging_Intervall, 60);
    Set(ValueId_SDKarte_Logging_Methode, 0);
    Anzeige_SetAccessLevel(0);
    Regelung_SetAnlaufZyklen(0);  // a controller past its start-up
  }
  void TearDown() override {
    Anzeige_SetAccessLevel(0);
    ValuesStateFixture::TearDown();
  }
  int Pass() { return SDKarte_Work(); }
};

// ---- Worker ---------------------------------------------------------------------

TEST_F(SdCard, CardAtPowerUpIsMountedAndListedAndAnUnavailableUpdateIsNoFault) {
  PutFile("KQSET004.SET");
  EXPECT_GE(Pass(), 0);
  EXPECT_EQ(SDKarte_GetState(), SdState_Mounted);
  EXPECT_TRUE(Called("mount()"));
  EXPECT_EQ(Name(0), "KQSET004.SET");
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteVorhanden), 1);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KeineKarte), 0);
  // The list is made when the card is mounted, not on every pass.
  PutFile("KQSET009.SET");
  Pass();
  EXPECT_EQ(Name(0), "KQSET004.SET");

  // Taken out and put back: mounted as new, and the boot stage's "no update"
  // leaves the card mounted instead of remounting it every second.
  ASSERT_EQ(SDKarte_GetLoggedLines(), 1);
  Card().cardState = 0;
  Pass();
  EXPECT_EQ(SDKarte_GetState(), SdState_Idle);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KeineKarte), 1);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_Restzeit), -1);
  EXPECT_EQ(SDKarte_GetLoggedLines(), 0);
  EXPECT_EQ(SDKarte_GetLoggedBytes(), 0);
  Card().cardState = 1;
  Card().fileCalls.clear();
  EXPECT_GE(Pass(), 0);
  EXPECT_TRUE(Called("mount()"));
  EXPECT_EQ(SDKarte_GetState(), SdState_Mounted);
  Card().fileCalls.clear();
  Pass();
  EXPECT_FALSE(Called("mount()"));
}

TEST_F(SdCard, EjectWaitsForTheCardToLeaveAndWriteProtectionNeverMounts) {
  Pass();
  Set(ValueId_SDKarte_Anfrage_KarteEntfernen, 1);
  Pass();
  EXPECT_EQ(SDKarte_GetState(), SdState_Ejected);
  EXPECT_EQ(Get(ValueId_SDKarte_Anfrage_KarteEntfernen), 0);
  Pass();  // still inside
  EXPECT_EQ(SDKarte_GetState(), SdState_Ejected);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteVorhanden), 0);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KeineKarte), 0);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteEntfernen), 1);
  Card().cardState = 0;
  Pass();
  EXPECT_EQ(SDKarte_GetState(), SdState_Idle);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteEntfernen), 0);

  Card().cardState = FILE_STATE_PRESENT | FILE_STATE_WRITE_PROTECTED;
  Card().fileCalls.clear();
  Pass();
  Pass();
  EXPECT_FALSE(Called("mount()"));
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteSchreibgeschuetzt), 1);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteEntfernen), 1);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteVorhanden), 0);
  // The protection taken off: a writable card, mounted.
  Card().cardState = FILE_STATE_PRESENT;
  Pass();
  EXPECT_EQ(SDKarte_GetState(), SdState_Mounted);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteSchreibgeschuetzt), 0);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteVorhanden), 1);
}

// What each pass leaves of the status bits, from all of them set and from
// none: -1 where a bit stays as it was.
TEST_F(SdCard, EachCardStateSetsItsOwnStatusBits) {
  enum How { kStoreFails, kNoCard, kProtectionWithoutACard, kProtected, kEjected, kNewCard, kMountedCard };
  const ValueId bits[] = {ValueId_SDKarte_Status_KarteVorhanden, ValueId_SDKarte_Status_KeineKarte,
                          ValueId_SDKarte_Status_KarteSchreibgeschuetzt, ValueId_SDKarte_Status_KarteVoll,
                          ValueId_SDKarte_Status_KarteEntfernen, ValueId_SDKarte_Status_Schreibfehler};
  struct Case {
    const char* what;
    How how;
    int expected[6];  // in the order of bits; -1: as it was
    SDKarteState state;
    int32_t restzeit;  // -1: no estimate; 77: as it was
  } cases[] = {
      {"file store fails", kStoreFails, {0, 1, -1, 0, 0, -1}, SdState_Idle, -1},
      {"no card", kNoCard, {0, 1, -1, 0, 0, -1}, SdState_Idle, -1},
      {"the protection bit without a card", kProtectionWithoutACard, {0, 1, -1, 0, 0, -1}, SdState_Idle, -1},
      {"write-protected", kProtected, {0, 0, 1, 0, 1, -1}, SdState_Idle, -1},
      {"ejected, still inside", kEjected, {0, 0, 0, 0, 1, -1}, SdState_Ejected, -1},
      {"a writable card put in", kNewCard, {1, 0, 0, 0, -1, 0}, SdState_Mounted, 77},
      {"a writable card mounted", kMountedCard, {1, 0, 0, -1, -1, -1}, SdState_Mounted, 77},
  };
  for (const Case& c : cases) {
    for (const int before : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.what << ", bits " << before << " before");
      SDKarte_ResetForTest();
      fake::Reset();
      ASSERT_EQ(File_Create(1, 1), 0);
      if (c.how == kEjected || c.how == kMountedCard) {
        Set(ValueId_SDKarte_Anfrage_KarteEntfernen, c.how == kEjected ? 1 : 0);
        Pass();
      }
      if (c.how == kMountedCard) Set(ValueId_SDKarte_Logging_Intervall, 61);  // no day-log line in this minute
      if (c.how == kStoreFails) fake::Devices().bound.erase("File");
      if (c.how == kNoCard) Card().cardState = 0;
      if (c.how == kProtectionWithoutACard) Card().cardState = FILE_STATE_WRITE_PROTECTED;
      if (c.how == kProtected) Card().cardState = FILE_STATE_PRESENT | FILE_STATE_WRITE_PROTECTED;
      for (ValueId id : bits) Set(id, before);
      Set(ValueId_SDKarte_Status_Restzeit, 77);
      SDKarte_ResetLogCounters();
      Pass();
      for (size_t i = 0; i < std::size(bits); ++i)
        EXPECT_EQ(Get(bits[i]), c.expected[i] < 0 ? before : c.expected[i]) << "bit " << i;
      EXPECT_EQ(SDKarte_GetState(), c.state);
      EXPECT_EQ(Get(ValueId_SDKarte_Status_Restzeit), c.restzeit);
    }
  }
  SDKarte_ResetForTest();
}

TEST_F(SdCard, FileStoreFailureWhileMountedRemountsOnceItAnswers) {
  Pass();
  fake::Devices().bound.erase("File");
  EXPECT_LT(Pass(), 0);
  EXPECT_EQ(SDKarte_GetState(), SdState_Remount);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KeineKarte), 1);
  EXPECT_LT(Pass(), 0);
  EXPECT_EQ(SDKarte_GetState(), SdState_Remount) << "still a card to mount again, not a new one";
  fake::Devices().bound.insert("File");
  Card().fileCalls.clear();
  EXPECT_GE(Pass(), 0);
  EXPECT_TRUE(Called("mount()"));
  EXPECT_EQ(SDKarte_GetState(), SdState_Mounted);
}

// A card layer may give out handle 0 like any other: the worker's whole round
// (mount, settings list, cyclic deletion, a new day log, a cut line dropped
// after a restart with the header's columns kept, the support log, a save and
// a load) leaves the same card and the same values whichever of its two
// handles the card gives to the file opened first and to the one opened
// while it is open.
TEST_F(SdCard, HandleZeroIsAHandleLikeAnyOther) {
  struct Outcome {
    std::map<std::string, std::vector<uint8_t>> files;
    std::set<std::string> folders;
    std::vector<int32_t> values;
    std::vector<std::string> names;
  };
  auto round = [&](int slots, bool fromTop) {
    SDKarte_ResetForTest();
    std::memcpy(Persistents_BlockA, savedA.data(), savedA.size());
    std::memcpy(Persistents_RamBlock, savedRam.data(), savedRam.size());
    fake::Reset();
    EXPECT_EQ(File_Create(1, 1), 0);
    Card().handleSlots = slots;
    Card().handlesFromTop = fromTop;
    Card().folders = {kRoot, kRoot + "/2014", kRoot + "/2014/12"};
    Card().files[kRoot + "/2014/12/20141230.TXT"].data.assign(2048, 'a');
    Card().files[kRoot + "/2014/12/20141231.TXT"].data.assign(10, 'b');
    Card().files[kRoot + "/KQSET004.SET"].data = {1};
    Card().freeKiB = 2047;
    Set(ValueId_SDKarte_Logging_Methode, 1);
    Anzeige_SetAccessLevel(0);
    Clock(kNoon);
    Values_SetById(ValueId_Language, 3);
    Pass();
    Anzeige_SetAccessLevel(4);
    Clock(kNoon + 60);
    Pass();
    Card().files[kDayLog].data.resize(Card().files[kDayLog].data.size() - 9);
    SDKarte_ForgetCard();  // as after a restart
    Clock(kNoon + 120);
    Pass();
    Set(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte, 1);
    Pass();
    Values_SetById(ValueId_Language, 1);
    std::strcpy(SDKarte_TextVariable(ValueId_SDKarte_Settings_FileNameSelected, nullptr), "KQSET005.SET");
    Set(ValueId_SDKarte_Anfrage_LeseEinstellwerte, 1);
    Pass();
    Outcome o;
    for (const auto& [path, file] : Card().files) o.files[path] = file.data;
    o.folders = Card().folders;
    for (ValueId id : {ValueId_Language, ValueId_ModalProgress_Phase, ValueId_ModalProgress_Result,
                       ValueId_SDKarte_Status_Schreibfehler, ValueId_SDKarte_Status_KarteVoll})
      o.values.push_back(Get(id));
    o.values.push_back(SDKarte_GetState());
    for (int k = 0; k < 10; ++k) o.names.push_back(Name(k));
    o.names.push_back(NextName());
    return o;
  };
  const Outcome counted = round(0, false);
  // The round itself: the oldest day deleted for room, the cut line dropped,
  // a file saved, listed and loaded back.
  EXPECT_EQ(counted.files.count(kRoot + "/2014/12/20141230.TXT"), 0u);
  EXPECT_EQ(counted.files.count(kRoot + "/2014/12/20141231.TXT"), 1u);
  ASSERT_EQ(counted.files.count(kDayLog), 1u);
  const std::string log(counted.files.at(kDayLog).begin(), counted.files.at(kDayLog).end());
  const std::vector<std::string> lines = Split(log, "\r\n");
  ASSERT_EQ(lines.size(), 4u) << "header, the first line, the line after the cut one";
  for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(Tabs(lines[i]), Tabs(lines[0])) << i;
  EXPECT_EQ(counted.files.count(kRoot + "/2015/SUPPORT.LOG"), 1u);
  EXPECT_EQ(counted.files.count(kRoot + "/KQSET005.SET"), 1u);
  EXPECT_EQ(counted.names[0], "KQSET005.SET");
  EXPECT_EQ(counted.names[1], "KQSET004.SET");
  EXPECT_EQ(counted.names[10], "KQSET006.SET");
  EXPECT_EQ(counted.values, (std::vector<int32_t>{3, 1, 0, 0, 0, SdState_Mounted}));
  for (const bool fromTop : {false, true}) {
    SCOPED_TRACE(fromTop ? "the higher handle first" : "handle 0 first");
    const Outcome two = round(2, fromTop);
    EXPECT_TRUE(two.files == counted.files);
    for (const auto& [path, data] : counted.files)
      EXPECT_TRUE(two.files.count(path) != 0 && two.files.at(path) == data) << path;
    EXPECT_EQ(two.folders, counted.folders);
    EXPECT_EQ(two.values, counted.values);
    EXPECT_EQ(two.names, counted.names);
  }
  SDKarte_ResetForTest();
}

// The worker's task stands level with the main cycle's: it runs its pass when
// the task that signalled it yields, and a long save lets the main cycle run
// between its pages. Signals given before a pass make one pass, not two.
Task probe;
alignas(8) uint8_t probeStack[4096];
std::vector<std::string> probeSaw;
int GetStates() { return static_cast<int>(std::count(Card().fileCalls.begin(), Card().fileCalls.end(), "getState()")); }

TEST_F(SdCard, TheWorkerTaskRunsLevelWithTheMainCycle) {
  probeSaw.clear();
  Tvm_Kernel_Reset();
  auto run = [] {
    Tvm_Task_Create(&probe, [] {
      probeSaw.push_back("main");
      Tvm_Task_Sleep(0);  // the worker starts and waits for its signal
      probeSaw.push_back("passes " + std::to_string(GetStates()));
      Values_SetRawById(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte, 1);
      EXPECT_EQ(SDKarte_Signal(), 0);
      SDKarte_Signal();
      probeSaw.push_back("signalled");
      Tvm_Task_Sleep(0);  // one pass, which saves the settings
      int between = 0;
      for (; Values_GetById(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte) != 0 && between < 1000; ++between)
        Tvm_Task_Sleep(0);
      probeSaw.push_back(between > 1 ? "ran between the pages" : "the save ran alone");
      probeSaw.push_back("passes " + std::to_string(GetStates()));
      Tvm_Task_Sleep(0);  // the worker waits: nothing more
      probeSaw.push_back("passes " + std::to_string(GetStates()));
      fake::Finish();
    }, 10, probeStack, sizeof probeStack);
    EXPECT_EQ(SDKarte_Start(), 0);
  };
  ASSERT_TRUE(fake::RunKernel(run));
  EXPECT_EQ(probeSaw, (std::vector<std::string>{"main", "passes 0", "signalled", "ran between the pages", "passes 1",
                                                "passes 1"}));
  ASSERT_FALSE(fake::Threading().started.empty());
  EXPECT_EQ(fake::Threading().started.front(), &probe);
  EXPECT_EQ(SDKarte_GetState(), SdState_Mounted);
  EXPECT_EQ(Card().files.count(kRoot + "/KQSET000.SET"), 1u);
  Tvm_Kernel_Reset();
  SDKarte_ResetForTest();
}

// A save or load that cannot run waits: the progress screen shows it failed
// with the reason, the request stays, and it runs once a card is mounted and
// has room (a full card once it is put in again).
TEST_F(SdCard, RequestsWaitForACardWithRoom) {
  struct Case {
    const char* what;
    int cardState;
    int freeKiB;
    ValueId request;
    int32_t result;
  } cases[] = {
      {"save, no card", 0, 1 << 20, ValueId_SDKarte_Anfrage_SchreibeEinstellwerte, TVM_ERR_FATAL},
      {"load, no card", 0, 1 << 20, ValueId_SDKarte_Anfrage_LeseEinstellwerte, TVM_ERR_FATAL},
      {"save, full card", 1, 100, ValueId_SDKarte_Anfrage_SchreibeEinstellwerte, TVM_ERR_CARD_FULL},
      {"load, full card", 1, 100, ValueId_SDKarte_Anfrage_LeseEinstellwerte, TVM_ERR_CARD_FULL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDKarte_ResetForTest();
    Card().files.clear();
    // The file a load asks for, saved with another language than the one now set.
    Values_SetById(ValueId_Language, 3);
    ASSERT_EQ(SDKarte_SaveSettings("KQSET007.SET"), 0);
    Card().cardState = c.cardState;
    Card().freeKiB = c.freeKiB;
    Values_SetById(ValueId_Language, 1);
    std::strcpy(SDKarte_TextVariable(ValueId_SDKarte_Settings_FileNameSelected, nullptr), "KQSET007.SET");
    Set(ValueId_SDKarte_Settings_FileNameNext, 0);
    std::strcpy(SDKarte_TextVariable(ValueId_SDKarte_Settings_FileNameNext, nullptr), "KQSET008.SET");
    Set(c.request, 1);
    for (int pass = 0; pass < 3; ++pass) {
      Pass();
      EXPECT_EQ(Get(c.request), 1);
      EXPECT_EQ(Get(ValueId_ModalProgress_Phase), 2);
      EXPECT_EQ(Get(ValueId_ModalProgress_Result), c.result);
    }
    EXPECT_EQ(Card().files.count(kRoot + "/KQSET008.SET"), 0u);
    EXPECT_EQ(Get(ValueId_Language), 1);
    // Room made (and a full card put in again), then the card in.
    Card().freeKiB = 1 << 20;
    Card().cardState = 0;
    Pass();
    EXPECT_EQ(Get(c.request), 1);
    Card().cardState = 1;
    Pass();
    EXPECT_EQ(Get(c.request), 0);
    EXPECT_EQ(Get(ValueId_ModalProgress_Phase), 1);
    EXPECT_EQ(Get(ValueId_ModalProgress_Result), 0);
    if (c.request == ValueId_SDKarte_Anfrage_SchreibeEinstellwerte) {
      EXPECT_EQ(Card().files.count(kRoot + "/KQSET008.SET"), 1u);
      EXPECT_EQ(Get(ValueId_SDKarte_Fortschritt_SchreibeEinstellwerte), 100);
    } else {
      EXPECT_EQ(Get(ValueId_Language), 3);
      EXPECT_EQ(Get(ValueId_SDKarte_Fortschritt_LeseEinstellwerte), 100);
    }
  }
}

// The user's confirmed update is handed on once a card is mounted, then taken back.
TEST_F(SdCard, TheUpdateRequestWaitsForAMountedCardAndIsDoneOnce) {
  Card().cardState = 0;
  Set(ValueId_SDKarte_Anfrage_Update, 1);
  Pass();
  EXPECT_EQ(Get(ValueId_SDKarte_Anfrage_Update), 1);
  Card().cardState = 1;
  Pass();
  EXPECT_EQ(Get(ValueId_SDKarte_Anfrage_Update), 0);
}

TEST_F(SdCard, FullCardStopsLoggingUntilMountedAnew) {
  Card().freeKiB = 2047;
  Pass();
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteVoll), 1);
  EXPECT_EQ(Card().files.count(kDayLog), 0u);
  Card().freeKiB = 1 << 20;
  Clock(kNoon + 60);
  Card().fileCalls.clear();
  EXPECT_EQ(Pass(), 0) << "a card marked full is no fault of the pass";
  EXPECT_EQ(Card().files.count(kDayLog), 0u);  // still marked full
  EXPECT_FALSE(Called("getFree()")) << "the free space of a card marked full is not looked at again";
  Card().cardState = 0;
  Pass();
  Card().cardState = 1;
  Clock(kNoon + 120);
  Pass();
  EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteVoll), 0);
  EXPECT_EQ(Card().files.count(kDayLog), 1u);
}

// 2048 KiB free are enough; one less is a full card. Cyclic logging deletes
// nothing while the limit is met, and the oldest day below it.
TEST_F(SdCard, FreeSpaceLimitIsTwoMebibytes) {
  const std::string oldDay = kRoot + "/2014/12/20141230.TXT";
  struct Case {
    int freeKiB, method;
    bool full, deleted;
  };
  for (const Case& c : {Case{2048, 0, false, false}, Case{2047, 0, true, false}, Case{2048, 1, false, false},
                        Case{2047, 1, true, true}}) {
    SCOPED_TRACE(std::to_string(c.freeKiB) + (c.method != 0 ? " cyclic" : " linear"));
    SDKarte_ResetForTest();
    Card().files.clear();
    Card().folders = {kRoot, kRoot + "/2014", kRoot + "/2014/12"};
    Card().files[oldDay].data = {1};
    Card().freeKiB = c.freeKiB;
    Set(ValueId_SDKarte_Logging_Methode, c.method);
    Set(ValueId_SDKarte_Status_KarteVoll, 0);
    Pass();
    EXPECT_EQ(Get(ValueId_SDKarte_Status_KarteVoll), c.full ? 1 : 0);
    EXPECT_EQ(Card().files.count(oldDay), c.deleted ? 0u : 1u);
    EXPECT_EQ(Card().files.count(kDayLog), c.full ? 0u : 1u);
  }
}

// A day-log line that cannot be written (a file stands where the year's
// folder belongs) marks the write error and stops the day log, also after
// the card is mounted again; only a card put in anew logs again.
TEST_F(SdCard, AFailedDayLogLineStopsLoggingUntilTheCardIsPutInAnew) {
  Card().folders = {kRoot};
  Card().files[kRoot + "/2015"].data = {1};
  EXPECT_LT(Pass(), 0);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_Schreibfehler), 1);
  EXPECT_EQ(SDKarte_GetState(), SdState_MountRetry);
  // A file store that fails meanwhile keeps the retry of the mount.
  fake::Devices().bound.erase("File");
  Pass();
  EXPECT_EQ(SDKarte_GetState(), SdState_MountRetry);
  fake::Devices().bound.insert("File");
  Card().files.erase(kRoot + "/2015");
  Card().fileCalls.clear();
  Clock(kNoon + 60);
  EXPECT_GE(Pass(), 0);
  EXPECT_TRUE(Called("mount()")) << "a failed fresh mount is tried again";
  EXPECT_EQ(SDKarte_GetState(), SdState_Mounted);
  Clock(kNoon + 120);
  Pass();
  EXPECT_EQ(Card().files.count(kDayLog), 0u);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_Schreibfehler), 1);

  Card().cardState = 0;
  Pass();
  Card().cardState = 1;
  Clock(kNoon + 180);
  Pass();
  EXPECT_EQ(Get(ValueId_SDKarte_Status_Schreibfehler), 0);
  EXPECT_EQ(Split(Text(kDayLog), "\r\n").size(), 3u) << "header and one line";

  // A mounted card whose line fails is mounted again on the next pass, and
  // the write error stays.
  Card().files[kRoot + "/2016"].data = {1};
  Clock(kNoon + 365 * kDay);
  EXPECT_LT(Pass(), 0);
  EXPECT_EQ(SDKarte_GetState(), SdState_Remount);
  Card().fileCalls.clear();
  Clock(kNoon + 365 * kDay + 60);
  EXPECT_GE(Pass(), 0);
  EXPECT_TRUE(Called("mount()"));
  EXPECT_EQ(SDKarte_GetState(), SdState_Mounted);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_Schreibfehler), 1);
}

TEST_F(SdCard, ZeroLoggingIntervalReachesNoDivision) {
  Set(ValueId_SDKarte_Logging_Intervall, 0);
  EXPECT_GE(Pass(), 0);
  EXPECT_EQ(Card().files.count(kDayLog), 1u);
}

// The longest interval, 20 minutes: one line per 1200-second bucket of the
// clock (the first pass after a start writes at once).
// A stored interval beyond it is taken as 20 minutes.
TEST_F(SdCard, TheLongestIntervalLogsOncePerTwentyMinutes) {
  ASSERT_EQ(kNoon % 1200, 60u);
  for (const int32_t interval : {1200, 1201, 5000}) {
    SCOPED_TRACE(interval);
    SDKarte_ResetForTest();
    Card().files.clear();
    Set(ValueId_SDKarte_Logging_Intervall, interval);
    for (const auto& [t, lines] : {std::pair{kNoon, 1u}, std::pair{kNoon + 1139, 1u}, std::pair{kNoon + 1140, 2u}}) {
      Clock(t);
      Pass();
      EXPECT_EQ(Split(Text(kDayLog), "\r\n").size(), lines + 2) << t - kNoon;
    }
  }
}

// ---- Folders ----------------------------------------------------------------------

// An entry counts when its whole name is the one asked for, letters in
// either case; signs next to the letters are no letters.
TEST_F(SdCard, AnEntryIsFoundByItsWholeNameInEitherCase) {
  struct Case {
    const char* entry;
    const char* asked;
    int exists;
  } cases[] = {{"ABZ.TXT", "abz.txt", 1}, {"abz.txt", "ABZ.TXT", 1}, {"az", "AZ", 1},    {"AZ", "az", 1},
               {"`{", "@[", 0},          {"@[", "`{", 0},          {"2015", "2015", 1}, {"2015.OLD", "2015", 0},
               {"2015", "2015.OLD", 0},  {"X", "Y", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry + std::string(" / ") + c.asked);
    Card().files.clear();
    Card().folders = {kRoot};
    Card().files[kRoot + "/" + c.entry].data = {1};
    int exists = 7;
    EXPECT_GE(SDKarte_Exists((kRoot + "/" + c.asked).c_str(), &exists), 0);
    EXPECT_EQ(exists, c.exists);
  }
  // The folder above must exist and its path fit 63 characters.
  const std::string deep = "0:/" + std::string(60, 'D');
  Card().folders = {kRoot, deep};
  Card().files[deep + "/F"].data = {1};
  int exists = 7;
  EXPECT_GE(SDKarte_Exists((deep + "/F").c_str(), &exists), 0);
  EXPECT_EQ(exists, 1);
  Card().folders.insert(deep + "E");
  EXPECT_EQ(SDKarte_Exists((deep + "E/F").c_str(), &exists), TVM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(exists, 0);
  EXPECT_LT(SDKarte_Exists((kRoot + "/NONE/F").c_str(), &exists), 0);
  EXPECT_EQ(SDKarte_Exists("NOSLASH", &exists), TVM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(SDKarte_Exists(kRoot.c_str(), nullptr), TVM_ERR_MISSING);
}

// Each missing level of a path is made in order; the last part is a folder
// only when asked. A path must fit 63 characters.
TEST_F(SdCard, FoldersAreMadeLevelByLevel) {
  const std::string deep = "0:/" + std::string(60, 'D');
  struct Case {
    std::string path;
    int lastIsFolder;
    int result;
    std::vector<std::string> made;
  } cases[] = {
      {"0:/A/B/C.TXT", 0, 0, {"mkDir(0:/A)", "mkDir(0:/A/B)"}},
      {"0:/A/B/C", 1, 0, {"mkDir(0:/A)", "mkDir(0:/A/B)", "mkDir(0:/A/B/C)"}},
      {"0:/A", 0, 0, {}},
      {deep, 1, 0, {"mkDir(" + deep + ")"}},
      {deep + "E", 1, TVM_ERR_BAD_ARGUMENT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Card().files.clear();
    Card().folders.clear();
    SDKarte_ForgetCard();
    Card().fileCalls.clear();
    EXPECT_EQ(SDKarte_MakeFolders(c.path.c_str(), c.lastIsFolder), c.result);
    std::vector<std::string> made;
    for (const std::string& call : Card().fileCalls)
      if (call.rfind("mkDir(", 0) == 0) made.push_back(call);
    EXPECT_EQ(made, c.made);
  }
  EXPECT_EQ(SDKarte_MakeFolders(nullptr, 0), TVM_ERR_MISSING);
}

// The folders of the day log are looked up once while the card stays
// mounted: a new month or year makes only its own folders, and a card
// mounted anew is looked at again.
TEST_F(SdCard, TheDayLogsFoldersAreLookedUpOncePerMount) {
  Card().folders.clear();
  struct Step {
    uint32_t t;
    bool forget;
    std::vector<std::string> made;
    bool looked;  // any folder opened
  } steps[] = {
      {kNoon, false, {"mkDir(0:/TAVEX)", "mkDir(0:/TAVEX/2015)", "mkDir(0:/TAVEX/2015/01)"}, true},
      {kNoon + 60, false, {}, false},
      {kNoon + 31 * kDay, false, {"mkDir(0:/TAVEX/2015/02)"}, true},
      {kNoon + 31 * kDay + 60, false, {}, false},
      {kNoon + 365 * kDay, false, {"mkDir(0:/TAVEX/2016)", "mkDir(0:/TAVEX/2016/01)"}, true},
      {kNoon + 365 * kDay + 60, true, {}, true},
      {kNoon + 365 * kDay + 120, false, {}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.t - kNoon);
    Clock(step.t);
    if (step.forget) SDKarte_ForgetCard();
    Card().fileCalls.clear();
    EXPECT_GE(Pass(), 0);
    std::vector<std::string> made;
    bool looked = false;
    for (const std::string& call : Card().fileCalls) {
      if (call.rfind("mkDir(", 0) == 0) made.push_back(call);
      looked = looked || call.rfind("openDir(", 0) == 0;
    }
    EXPECT_EQ(made, step.made);
    EXPECT_EQ(looked, step.looked);
  }
  EXPECT_EQ(Card().files.count(kRoot + "/2016/01/20160101.TXT"), 1u);
}

// ---- Day log --------------------------------------------------------------------

TEST_F(SdCard, DayLogHasOneHeaderOneLinePerIntervalAndANewFileEachDay) {
  Pass();
  Clock(kNoon + 30);  // same minute: nothing
  Pass();
  Clock(kNoon + 60);
  Pass();
  std::vector<std::string> lines = Split(Text(kDayLog), "\r\n");
  ASSERT_EQ(lines.size(), 4u);  // header, two lines, the empty rest after the last CR LF
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[0].rfind("Datum\tTemperatur Sensor 1\tTemperatur Sensor 2\t", 0), 0u);
  EXPECT_EQ(lines[0].find("Wmz 1"), std::string::npos);  // no heat meter installed
  EXPECT_EQ(Tabs(lines[1]), Tabs(lines[0]));
  EXPECT_EQ(Tabs(lines[2]), Tabs(lines[0]));
  EXPECT_NE(lines[1].substr(0, lines[1].find('\t')), lines[2].substr(0, lines[2].find('\t')));
  EXPECT_EQ(Text(kDayLog).find('\n'), Text(kDayLog).find('\r') + 1);

  Clock(kNoon + kDay);
  Pass();
  const std::string next = kRoot + "/2015/01/20150102.TXT";
  lines = Split(Text(next), "\r\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("Datum\t", 0), 0u);
  EXPECT_EQ(SDKarte_GetLoggedLines(), 3);
  EXPECT_GT(SDKarte_GetLoggedBytes(), 0);
  // The bytes counted are those of the value lines, headers left out.
  size_t valueBytes = 0;
  for (const std::string& file : {Text(kDayLog), Text(next)}) valueBytes += file.size() - (file.find("\r\n") + 2);
  EXPECT_EQ(SDKarte_GetLoggedBytes(), static_cast<int64_t>(valueBytes));
}

// After a start no line is written until the start-up delay is over and
// the cycle after it has run; then the first line comes at once and the
// interval rule goes on. The restart count is a number in its column.
TEST_F(SdCard, FirstLineAfterAStartWaitsForValidMeasurements) {
  Set(ValueId_Solar_Funktionskontrolle_Neustarts_Neustarts, 7);
  for (int8_t delay : {15, 1, 0}) {
    Regelung_SetAnlaufZyklen(delay);
    Pass();
    EXPECT_EQ(Card().files.count(kDayLog), 0u) << int{delay};
    Clock(kNoon + 60 * static_cast<uint32_t>(16 - delay));
  }
  Pass();
  std::vector<std::string> lines = Split(Text(kDayLog), "\r\n");
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> header = Split(lines[0], "\t");
  const std::vector<std::string> cells = Split(lines[1], "\t");
  const auto at = std::find(header.begin(), header.end(), "Neustarts") - header.begin();
  ASSERT_LT(static_cast<size_t>(at), header.size());
  EXPECT_EQ(cells[static_cast<size_t>(at)], "7");
  Pass();  // same interval
  Clock(kNoon + 60 * 17);
  Pass();
  EXPECT_EQ(Split(Text(kDayLog), "\r\n").size(), 4u);
}

// The start-up step counts the passes anew: even with the start-up delay
// already over, the first pass after it writes no line, the second does.
// So does a clock one second past its zero with lines every second.
TEST_F(SdCard, AfterTheStartUpStepTheFirstLineWaitsForTheSecondPass) {
  struct Case {
    uint32_t date;
    int32_t interval;
    std::string log;
  };
  for (const Case& c : {Case{kNoon, 60, kDayLog}, Case{1, 1, kRoot + "/2001/01/20010101.TXT"}}) {
    SCOPED_TRACE(c.date);
    Card().files.clear();
    Clock(c.date);
    Set(ValueId_SDKarte_Logging_Intervall, c.interval);
    Tvm_Kernel_Reset();
    ASSERT_EQ(SDKarte_Start(), 0);
    Pass();
    EXPECT_EQ(Card().files.count(c.log), 0u);
    Pass();
    EXPECT_EQ(Split(Text(c.log), "\r\n").size(), 3u);
    Tvm_Kernel_Reset();
    SDKarte_ResetForTest();
  }
}

// With a page of P bytes a cell is written while the page holds fewer than
// P - 10 bytes, and the page goes out once it holds P - 32: the label that
// does not fit ends the header with "...", and no cell follows it.
TEST_F(SdCard, ACellThatDoesNotFitEndsTheLineWithDots) {
  std::vector<std::string> labels = {"Datum"};
  for (int k = 1; k <= 9; ++k) labels.push_back("Temperatur Sensor " + std::to_string(k));
  for (const char* l : {"Einstrahlung Sensor 10", "Temperatur Sensor 11", "Temperatur Sensor 12", "Volumenstrom Sensor 9",
                        "Volumenstrom Sensor 11", "Volumenstrom Sensor 12", "Druck Sensor 11", "Druck Sensor 12"})
    labels.push_back(l);
  for (int k = 1; k <= 5; ++k) labels.push_back("Drehzahl Relais " + std::to_string(k));
  labels.push_back("Regler Ausgang A");
  labels.push_back("Regler Ausgang B");
  for (int m = 1; m <= 2; ++m) {
    for (int k = 1; k <= 6; ++k) labels.push_back("Temperatur Modul " + std::to_string(m) + " Sensor " + std::to_string(k));
    for (int k = 1; k <= 5; ++k) labels.push_back("Drehzahl Modul " + std::to_string(m) + " Relais " + std::to_string(k));
  }
  struct Case {
    uint32_t pageSize;
    size_t whole;     // labels written whole
    const char* cut;  // then the one cut
  };
  for (const Case& c : {Case{64, 26, "Temperatur Modul 1 Sensor..."}, Case{144, 39, "Temperatur Modul 2 Sens..."}}) {
    SCOPED_TRACE(c.pageSize);
    SDKarte_ResetForTest();
    Card().files.clear();
    SDKarte_GetStore()->pageSize = c.pageSize;
    Pass();
    const std::vector<std::string> lines = Split(Text(kDayLog), "\r\n");
    ASSERT_EQ(lines.size(), 3u);
    std::string expected;
    for (size_t i = 0; i < c.whole; ++i) expected += labels[i] + "\t";
    EXPECT_EQ(lines[0], expected + c.cut);
    // The cut ends the header only: the value line has its cells.
    EXPECT_EQ(lines[1].rfind("01.01.2015 12:01\t", 0), 0u);
  }
  SDKarte_ResetForTest();
}

// A line goes out through the page buffer of P bytes: in chunks of at least
// P - 32 bytes, then the rest with its last cell, then its CR LF on its own.
// A page size of none, or beyond the buffer, is taken as the buffer's.
TEST_F(SdCard, ALineGoesOutInChunksThenItsLastCellThenItsEnd) {
  for (const auto& [storePageSize, pageSize] :
       {std::pair{512u, 512u}, std::pair{64u, 64u}, std::pair{0u, 512u}, std::pair{513u, 512u}}) {
    SCOPED_TRACE(storePageSize);
    SDKarte_ResetForTest();
    Card().files.clear();
    Anzeige_SetAccessLevel(4);  // every column: lines of several pages
    SDKarte_GetStore()->pageSize = storePageSize;
    Card().fileCalls.clear();
    Pass();
    std::vector<std::vector<int>> chunks(1);
    for (const std::string& call : Card().fileCalls) {
      if (call.rfind("write(", 0) != 0) continue;
      const int length = std::stoi(call.substr(call.find(',') + 1));
      if (length == 2) chunks.emplace_back();
      else chunks.back().push_back(length);
    }
    ASSERT_EQ(chunks.size(), 3u) << "header, value line, nothing after the last CR LF";
    EXPECT_TRUE(chunks[2].empty());
    const std::vector<std::string> lines = Split(Text(kDayLog), "\r\n");
    ASSERT_EQ(lines.size(), 3u);
    for (size_t l = 0; l < 2; ++l) {
      ASSERT_GE(chunks[l].size(), 2u) << l;
      int sum = 0;
      for (size_t i = 0; i < chunks[l].size(); ++i) {
        sum += chunks[l][i];
        EXPECT_LE(chunks[l][i], static_cast<int>(pageSize)) << l << " " << i;
        if (i + 1 < chunks[l].size()) EXPECT_GE(chunks[l][i], static_cast<int>(pageSize) - 32) << l << " " << i;
      }
      EXPECT_EQ(sum, static_cast<int>(lines[l].size())) << l;
    }
  }
  SDKarte_ResetForTest();
}

// The columns of a file stay those of its header: a change of the access
// level during the day, or a restart, never shifts them.
TEST_F(SdCard, DayLogColumnsStayThoseOfTheHeader) {
  Pass();
  const size_t headerTabs = Tabs(Split(Text(kDayLog), "\r\n")[0]);
  Anzeige_SetAccessLevel(4);  // shows every column of a new file
  Clock(kNoon + 60);
  Pass();
  SDKarte_ForgetCard();  // as after a restart
  Clock(kNoon + 120);
  Pass();
  const std::vector<std::string> lines = Split(Text(kDayLog), "\r\n");
  ASSERT_EQ(lines.size(), 5u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Tabs(lines[i]), headerTabs) << i;

  Clock(kNoon + kDay);
  Pass();
  const std::vector<std::string> next = Split(Text(kRoot + "/2015/01/20150102.TXT"), "\r\n");
  EXPECT_EQ(Tabs(next[0]), static_cast<size_t>(Menu_Records[MENU_Datenlogger_CSV_KQ_Plus].count - 1));
  EXPECT_EQ(Tabs(next[1]), Tabs(next[0]));
}

// A day log found on the card keeps the columns its header names, in their
// order; a header that names no column in order, or a label longer than any
// column's, is one this firmware does not know: the file is appended to with
// the columns shown now, without a second header. The header is read a page
// at a time, and a page may come in parts.
TEST_F(SdCard, AnExistingDayLogKeepsTheColumnsItsHeaderNames) {
  const size_t all = static_cast<size_t>(Menu_Records[MENU_Datenlogger_CSV_KQ_Plus].count - 1);
  const std::string longLabel(100, 'x');
  // A label out of order ends the page's first 65 bytes; the next page
  // starts with "2": read on, it would make "Temperatur Sensor 12" of it.
  const std::string outOfOrderAtAPagesEnd =
      "Datum\tTemperatur Sensor 2\tTemperatur Sensor 1\tTemperatur Sensor 1" "2\tDruck Sensor 12";
  struct Case {
    const char* what;
    std::string header;
    size_t tabs;  // of the line appended
    uint32_t pageSize = 0;  // 0: the store's own
    int readLimit = 0;
  } cases[] = {
      {"two columns", "Datum\tTemperatur Sensor 1", 1},
      {"an empty label between them", "Datum\t\tTemperatur Sensor 2", 1},
      {"a column skipped", "Datum\tTemperatur Sensor 2\tDrehzahl Relais 5", 2},
      {"out of order", "Temperatur Sensor 1\tDatum", all},
      {"a label of no column", "Datum\tFoo", all},
      {"a label longer than the buffer", "Datum\t" + longLabel, all},
      {"a long label first", longLabel + "\tDatum", all},
      {"a label out of order at a page's end", outOfOrderAtAPagesEnd, all, 65},
      {"two columns read a byte at a time", "Datum\tTemperatur Sensor 2", 1, 0, 1},
      {"a header longer than a page", "", 0, 64},
  };
  // The last row: the first eighteen columns, read through pages of 64 bytes.
  for (int k = 1; k <= 9; ++k) cases[std::size(cases) - 1].header += "Temperatur Sensor " + std::to_string(k) + "\t";
  cases[std::size(cases) - 1].header += "Einstrahlung Sensor 10\tTemperatur Sensor 11\tTemperatur Sensor 12\t"
                                        "Volumenstrom Sensor 9\tVolumenstrom Sensor 11\tVolumenstrom Sensor 12\t"
                                        "Druck Sensor 11\tDruck Sensor 12";
  cases[std::size(cases) - 1].header = "Datum\t" + cases[std::size(cases) - 1].header;
  cases[std::size(cases) - 1].tabs = 17;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDKarte_ResetForTest();
    Card().files.clear();
    Card().folders = {kRoot, kRoot + "/2015", kRoot + "/2015/01"};
    const std::string before = c.header + "\r\n";
    Card().files[kDayLog].data.assign(before.begin(), before.end());
    if (c.pageSize != 0) SDKarte_GetStore()->pageSize = c.pageSize;
    Card().readLimit = c.readLimit;
    Anzeige_SetAccessLevel(4);
    Pass();
    const std::string log = Text(kDayLog);
    ASSERT_EQ(log.rfind(before, 0), 0u);
    const std::vector<std::string> lines = Split(log.substr(before.size()), "\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("01.01.2015 12:01", 0), 0u);
    EXPECT_EQ(Tabs(lines[0]), c.tabs);
  }
  SDKarte_ResetForTest();
}

// A power cut while the card takes a line leaves the day log without the
// line's end. After a start the cut line is dropped before the next line
// goes in, so every line has the header's fields and the whole lines before
// it stay byte for byte; a header cut before its end is written anew, and a
// whole log is appended to as it is. A line longer than the page buffer is
// looked through page by page, and a page may come in parts.
TEST_F(SdCard, ALineCutByAPowerCutIsDroppedBeforeTheNextLineAfterAStart) {
  enum Cut {
    kWhole,
    kInTheLastCells,
    kBetweenCrAndLf,
    kAfterTheFirstByteOfALine,
    kInTheHeader,
    kAfterTheHeadersFirstByte,
    kAPageLessOneByteAfterTheLastLf,  // the last LF is the first byte of the page read last
  };
  struct Case {
    Cut cut;
    int level;           // access level: 4 shows every column, a line beyond the page
    size_t linesBefore;  // whole value lines left of the two written
    int readLimit = 0;   // the most bytes a read gives; 0: as many as asked
  };
  const Case cases[] = {{kWhole, 0, 2},          {kInTheLastCells, 0, 1},          {kBetweenCrAndLf, 0, 1},
                        {kAfterTheFirstByteOfALine, 0, 2}, {kInTheHeader, 0, 0}, {kInTheLastCells, 4, 1},
                        {kAfterTheHeadersFirstByte, 0, 0}, {kAPageLessOneByteAfterTheLastLf, 4, 1},
                        {kInTheLastCells, 4, 1, 100},      {kBetweenCrAndLf, 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cut " << c.cut << " level " << c.level << " reads of " << c.readLimit);
    SDKarte_ResetForTest();
    Card().files.clear();
    Anzeige_SetAccessLevel(c.level);
    Clock(kNoon);
    Pass();
    Clock(kNoon + 60);
    Pass();
    std::vector<uint8_t>& data = Card().files[kDayLog].data;
    const std::string written(data.begin(), data.end());
    const std::vector<std::string> lines = Split(written, "\r\n");
    ASSERT_EQ(lines.size(), 4u);
    switch (c.cut) {
      case kWhole: break;
      case kInTheLastCells: data.resize(data.size() - 9); break;
      case kBetweenCrAndLf: data.pop_back(); break;
      case kAfterTheFirstByteOfALine: data.push_back('1'); break;
      case kInTheHeader: data.resize(20); break;
      case kAfterTheHeadersFirstByte: data.resize(1); break;
      case kAPageLessOneByteAfterTheLastLf:
        data.resize(lines[0].size() + lines[1].size() + 4 + SDKarte_GetStore()->pageSize - 1);
        break;
    }
    if (c.level == 4) ASSERT_GT(lines[2].size(), static_cast<size_t>(SDKarte_GetStore()->pageSize));
    SDKarte_ForgetCard();  // as after a restart
    Card().readLimit = c.readLimit;
    Clock(kNoon + 120);
    Pass();
    Card().readLimit = 0;

    const std::string log = Text(kDayLog);
    std::string kept = lines[0] + "\r\n";
    for (size_t i = 1; i <= c.linesBefore; ++i) kept += lines[i] + "\r\n";
    EXPECT_EQ(log.rfind(kept, 0), 0u) << "the whole lines stay as they were";
    const std::vector<std::string> now = Split(log, "\r\n");
    ASSERT_EQ(now.size(), c.linesBefore + 3) << log;
    EXPECT_EQ(now.back(), "");
    EXPECT_EQ(now[c.linesBefore + 1].rfind("01.01.2015 12:03\t", 0), 0u);
    for (size_t i = 1; i + 1 < now.size(); ++i) EXPECT_EQ(Tabs(now[i]), Tabs(now[0])) << i;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(now.size() - 1)) << "LF only after CR";
  }

  // A tail that cannot be read whole is left as it is, and so is a header
  // that cannot be read: the next line follows what is there, with the
  // columns shown now and no second header.
  for (const auto& [readsLeft, readLimit] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 100}}) {
    SCOPED_TRACE(testing::Message() << readsLeft << " reads of " << readLimit);
    SDKarte_ResetForTest();
    Card().files.clear();
    Anzeige_SetAccessLevel(4);
    Clock(kNoon);
    Pass();
    Clock(kNoon + 60);
    Pass();
    std::vector<uint8_t>& data = Card().files[kDayLog].data;
    data.resize(data.size() - 9);
    const std::string cut(data.begin(), data.end());
    SDKarte_ForgetCard();
    Card().readsLeft = readsLeft;
    Card().readLimit = readLimit;
    Clock(kNoon + 120);
    EXPECT_EQ(Pass(), 0);
    Card().readsLeft = -1;
    Card().readLimit = 0;
    const std::string log = Text(kDayLog);
    ASSERT_EQ(log.rfind(cut, 0), 0u);
    const std::string added = log.substr(cut.size());
    EXPECT_EQ(added.rfind("01.01.2015 12:03\t", 0), 0u) << added.substr(0, 40);
    EXPECT_EQ(Tabs(added), Tabs(Split(cut, "\r\n")[0]));
    EXPECT_EQ(added.find("\r\n"), added.size() - 2);
  }

  // A log of bare TABs without a line end, whose tail cannot be read but
  // whose header can: empty labels name no column, so the header is unknown
  // and every line after it gets the columns shown now.
  SDKarte_ResetForTest();
  Card().files.clear();
  Pass();
  const size_t shownTabs = Tabs(Split(Text(kDayLog), "\r\n")[0]);
  Card().files[kDayLog].data.assign({'\t', '\t'});
  SDKarte_ForgetCard();
  Card().readsLeft = 0;
  Card().failsOnce = true;  // the tail's read fails, the header's read succeeds
  for (const uint32_t t : {kNoon + 60, kNoon + 120}) {
    Clock(t);
    EXPECT_EQ(Pass(), 0);
  }
  Card().failsOnce = false;
  const std::vector<std::string> added = Split(Text(kDayLog).substr(2), "\r\n");
  ASSERT_EQ(added.size(), 3u) << Text(kDayLog);
  EXPECT_EQ(added[0].rfind("01.01.2015 12:02\t", 0), 0u) << added[0];
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Tabs(added[i]), shownTabs) << i;
  Clock(kNoon);

  // A header cut before its line end leaves an empty file: it gets the
  // header of the columns shown now, not of those it was begun with.
  SDKarte_ResetForTest();
  Card().files.clear();
  Anzeige_SetAccessLevel(0);
  Pass();
  const std::string shownNow = Split(Text(kDayLog), "\r\n")[0];
  SDKarte_ResetForTest();
  Card().files.clear();
  Anzeige_SetAccessLevel(4);
  Pass();
  ASSERT_GT(Tabs(Split(Text(kDayLog), "\r\n")[0]), Tabs(shownNow));
  Card().files[kDayLog].data.resize(20);
  SDKarte_ForgetCard();
  Anzeige_SetAccessLevel(0);
  Clock(kNoon + 60);
  Pass();
  const std::vector<std::string> anew = Split(Text(kDayLog), "\r\n");
  ASSERT_EQ(anew.size(), 3u);
  EXPECT_EQ(anew[0], shownNow);
  EXPECT_EQ(Tabs(anew[1]), Tabs(shownNow));
  SDKarte_ResetForTest();
}

// A card that stops taking the day log part-way (a header or a line cut
// after any of its chunks, or taken short): the write error stops logging,
// and once the card is put in anew the cut line is dropped before the next
// one, so every line has the header's fields. A line whose every chunk
// failed counts as a line of no bytes: no estimate of the remaining time.
TEST_F(SdCard, ADayLogTheCardStopsTakingLeavesOnlyWholeLines) {
  Card().fileCalls.clear();
  Pass();
  int headerWrites = 0;
  for (const std::string& call : Card().fileCalls)
    if (call.rfind("write(", 0) == 0 && ++headerWrites > 0 && call.substr(call.find(',')) == ",2)") break;
  ASSERT_GE(headerWrites, 2);
  for (const bool shortWrite : {false, true}) {
    for (int k = 0; k <= headerWrites + 1; ++k) {
      SCOPED_TRACE(testing::Message() << k << (shortWrite ? " short" : ""));
      SDKarte_ResetForTest();
      Card().files.clear();
      Card().writesLeft = k;
      Card().shortWrites = shortWrite;
      Clock(kNoon);
      EXPECT_LT(Pass(), 0);
      EXPECT_EQ(Get(ValueId_SDKarte_Status_Schreibfehler), 1);
      Card().writesLeft = -1;
      Card().shortWrites = false;
      Clock(kNoon + 60);
      Set(ValueId_SDKarte_Status_Restzeit, 77);
      Pass();  // mounted again, the write error stays
      const int32_t restzeit = Get(ValueId_SDKarte_Status_Restzeit);
      if (k < headerWrites) EXPECT_EQ(restzeit, 77) << "no line counted";
      else if (k == headerWrites) EXPECT_EQ(restzeit, -1) << "a line of no bytes";
      else EXPECT_GT(restzeit, 77) << "the line's first chunk counted";
      EXPECT_EQ(Get(ValueId_SDKarte_Status_Schreibfehler), 1);
      Card().cardState = 0;
      Pass();
      Card().cardState = 1;
      Clock(kNoon + 120);
      EXPECT_GE(Pass(), 0);
      const std::vector<std::string> lines = Split(Text(kDayLog), "\r\n");
      ASSERT_GE(lines.size(), 3u);
      ASSERT_LE(lines.size(), 4u);
      EXPECT_EQ(lines[0].rfind("Datum\t", 0), 0u);
      for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(Tabs(lines[i]), Tabs(lines[0])) << i;
      EXPECT_EQ(lines[lines.size() - 2].rfind("01.01.2015 12:03\t", 0), 0u);
      EXPECT_EQ(lines.back(), "");
    }
  }
  SDKarte_ResetForTest();
}

// A day-log line whose close fails is a failed line: the card may not hold
// its end. The worker stops logging as for any failed line, and the next
// line looks at the file's end again, so a tail the card lost is dropped
// before it, for a file made with the line and for one appended to alike.
TEST_F(SdCard, ADayLogLineWhoseCloseFailsIsAFailedLine) {
  Card().closesLeft = 0;
  EXPECT_EQ(Pass(), TVM_ERR_FATAL);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_Schreibfehler), 1);
  Card().closesLeft = -1;
  for (const bool appended : {false, true}) {
    SCOPED_TRACE(appended ? "appended" : "new file");
    SDKarte_ResetForTest();
    Card().files.clear();
    Clock(kNoon);
    if (appended) ASSERT_EQ(SDKarte_WriteDayLog(), 0);
    Card().closesLeft = 0;
    Clock(kNoon + 60);
    EXPECT_EQ(SDKarte_WriteDayLog(), TVM_ERR_FATAL);
    Card().closesLeft = -1;
    std::vector<uint8_t>& bytes = Card().files[kDayLog].data;
    bytes.resize(bytes.size() - 5);  // the end the card lost
    Clock(kNoon + 120);
    EXPECT_EQ(SDKarte_WriteDayLog(), 0);
    const std::vector<std::string> lines = Split(Text(kDayLog), "\r\n");
    ASSERT_EQ(lines.size(), appended ? 4u : 3u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("01.01.2015 12:03\t", 0), 0u);
    for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(Tabs(lines[i]), Tabs(lines[0])) << i;
  }
  SDKarte_ResetForTest();
}

TEST_F(SdCard, CyclicLoggingDeletesTheOldestDaysFirst) {
  // Beside the days: a folder that is no year (1999), one that is no month
  // (22), and a day of which only the BIN file is left, named in lower case.
  // Names with a sign next to the digits (":" follows "9") or of another
  // length are none of them either.
  Card().folders = {kRoot,           kRoot + "/2014",    kRoot + "/2014/12", kRoot + "/2015",    kRoot + "/2015/01",
                    kRoot + "/2015/02", kRoot + "/ABCD", kRoot + "/1999",    kRoot + "/1999/12", kRoot + "/2014/22",
                    kRoot + "/2009",  kRoot + "/2009/09", kRoot + "/2:08",   kRoot + "/2:08/01", kRoot + "/2014/1:",
                    kRoot + "/20080", kRoot + "/20080/01", kRoot + "/2014/010"};
  const std::vector<std::string> kept = {"/2014/12/NOTES.TXT",    "/1999/12/20000101.TXT",  "/2014/22/20141232.TXT",
                                         "/2:08/01/20080101.TXT", "/2014/1:/20141001.TXT",  "/2014/12/2014122:.TXT",
                                         "/2014/12/20141201.TX",  "/2014/12/20141202_TXT", "/2014/12/20141203.TXTX",
                                         "/2014/12/20141204.BAK", "/20080/01/20080101.TXT", "/2014/010/20141001.TXT",
                                         "/2014/12/1014120.TXT",  "/2009/09/20090930.CSV", "/2009/09/00000008.TXT"};
  for (const std::string& f : kept) Card().files[kRoot + f].data = {1};
  for (const char* f : {"/2014/12/20141231.TXT", "/2014/12/20141231.bin", "/2015/01/20150103.TXT",
                        "/2015/02/20150201.TXT", "/2014/12/20141230.TXT", "/2015/01/20150102.bin", "/2009/09/20090929.TXT"})
    Card().files[kRoot + f].data = {1};
  Set(ValueId_SDKarte_Logging_Methode, 1);
  Card().freeKiB = 10;
  SDKarte_ResetLogCounters();
  EXPECT_EQ(SDKarte_CheckFreeSpace(2048), TVM_ERR_CARD_FULL);
  std::vector<std::string> unlinked;
  for (const auto& c : Card().fileCalls)
    if (c.rfind("unlink(", 0) == 0) unlinked.push_back(c.substr(7 + kRoot.size(), c.size() - 8 - kRoot.size()));
  // Only files that are there are deleted; the BIN file's name is found in any case.
  const std::vector<std::string> expected = {"/2009/09/20090929.TXT", "/2014/12/20141230.TXT", "/2014/12/20141231.TXT",
                                             "/2014/12/20141231.BIN",
                                             "/2015/01/20150102.BIN", "/2015/01/20150103.TXT", "/2015/02/20150201.TXT"};
  EXPECT_EQ(unlinked, expected);
  for (const std::string& f : kept) EXPECT_EQ(Card().files.count(kRoot + f), 1u) << f;
}

// A folder that fails part-way through its names ends the walk with the
// failure: the space keeper, the look-up of an entry and the settings list
// stop and say so, whichever read fails.
TEST_F(SdCard, AFolderThatFailsPartWayEndsTheWalk) {
  for (int reads = 0; reads <= 6; ++reads) {
    SCOPED_TRACE(reads);
    Card().files.clear();
    Card().folders = {kRoot, kRoot + "/2014", kRoot + "/2014/12"};
    Card().files[kRoot + "/2014/12/20141230.TXT"].data.assign(10, 'a');
    Card().files[kRoot + "/2014/12/20141231.TXT"].data.assign(10, 'b');
    Card().files[kRoot + "/KQSET001.SET"].data = {1};
    Card().files[kRoot + "/KQSET002.SET"].data = {1};
    Set(ValueId_SDKarte_Logging_Methode, 1);
    Card().freeKiB = 10;
    Card().readDirsLeft = reads;
    const int r = SDKarte_CheckFreeSpace(2048);
    EXPECT_LT(r, 0);
    if (reads < 6) EXPECT_NE(r, TVM_ERR_CARD_FULL);
    Card().readDirsLeft = reads % 3;
    int exists = 7;
    EXPECT_LT(SDKarte_Exists((kRoot + "/KQSET002.SET").c_str(), &exists), 0);
    EXPECT_EQ(exists, 0);
    // The root found in the card's folder, then its names in order: what was
    // read before the failure is listed.
    Card().readDirsLeft = reads;
    SDKarte_ListSettingsFiles();
    Card().readDirsLeft = -1;
    EXPECT_EQ(Name(0), reads >= 4 ? "KQSET002.SET" : reads == 3 ? "KQSET001.SET" : "");
  }
}

// A folder that cannot be closed after its names were read fails its walk
// just the same: the look-up of an entry, and the space keeper, which then
// deletes nothing and says so rather than calling the card full.
TEST_F(SdCard, AFolderThatCannotBeClosedFailsItsWalk) {
  Card().folders = {kRoot, kRoot + "/2014", kRoot + "/2014/12"};
  Card().files[kRoot + "/2014/12/20141230.TXT"].data.assign(10, 'a');
  Card().files[kRoot + "/KQSET001.SET"].data = {1};
  Card().closeDirsLeft = 0;
  int exists = 7;
  EXPECT_EQ(SDKarte_Exists((kRoot + "/KQSET001.SET").c_str(), &exists), TVM_ERR_FATAL);
  Set(ValueId_SDKarte_Logging_Methode, 1);
  Card().freeKiB = 10;
  // The root's own look-up closes, then each walk of a folder's names fails to.
  for (const int closes : {1, 2, 3}) {
    SCOPED_TRACE(closes);
    Card().closeDirsLeft = closes;
    EXPECT_EQ(SDKarte_CheckFreeSpace(2048), TVM_ERR_FATAL);
    EXPECT_EQ(Card().files.count(kRoot + "/2014/12/20141230.TXT"), 1u);
  }
  Card().closeDirsLeft = -1;
  EXPECT_EQ(SDKarte_CheckFreeSpace(2048), TVM_ERR_CARD_FULL);
  EXPECT_EQ(Card().files.count(kRoot + "/2014/12/20141230.TXT"), 0u);
}

// Each deleted day gives its files' space back: the deletion stops at the
// first day after which the free space reaches the limit, and keeps the rest.
TEST_F(SdCard, CyclicDeletionStopsOnceTheSpaceSuffices) {
  Card().folders = {kRoot, kRoot + "/2014", kRoot + "/2014/12", kRoot + "/2015", kRoot + "/2015/01"};
  Card().files[kRoot + "/2014/12/20141230.TXT"].data.assign(1024, 'a');
  Card().files[kRoot + "/2014/12/20141230.BIN"].data.assign(2048, 'b');
  Card().files[kRoot + "/2014/12/20141231.TXT"].data.assign(1024, 'c');
  Card().files[kRoot + "/2015/01/20150101.TXT"].data.assign(1, 'd');
  Set(ValueId_SDKarte_Logging_Methode, 1);
  Card().freeKiB = 2048 - 4;
  // After the first day 2047 KiB are free, still short; after the second 2048, enough.
  EXPECT_EQ(SDKarte_CheckFreeSpace(2048), 0);
  EXPECT_EQ(Card().freeKiB, 2048);
  EXPECT_EQ(Card().files.count(kRoot + "/2014/12/20141230.BIN"), 0u);
  EXPECT_EQ(Card().files.count(kRoot + "/2014/12/20141231.TXT"), 0u);
  EXPECT_EQ(Card().files.count(kRoot + "/2015/01/20150101.TXT"), 1u);
}

TEST_F(SdCard, RemainingTimeFollowsWhatWasWritten) {
  Pass();
  Clock(kNoon + 60);
  Pass();  // two lines written: the bytes of a line are their mean
  ASSERT_EQ(SDKarte_GetLoggedLines(), 2);
  // A stored interval below 1 s counts as 1 s; no room left, no time.
  struct Case {
    int32_t interval;
    int freeKiB;
    double seconds;
  } cases[] = {{60, 100000, 60.0}, {1, 100000, 1.0}, {2, 100000, 2.0}, {9, 100000, 9.0}, {0, 100000, 1.0},
               {-5, 100000, 1.0}, {60, 0, 0.0},
               {60, 3000000, 60.0}};  // thousands of days: a KiB is 1024 bytes, a day 86400 s
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.interval << " s, " << c.freeKiB << " KiB");
    Set(ValueId_SDKarte_Logging_Intervall, c.interval);
    Card().freeKiB = c.freeKiB;
    Set(ValueId_SDKarte_Status_Restzeit, 77);
    EXPECT_EQ(SDKarte_CheckFreeSpace(2048), c.freeKiB < 2048 ? TVM_ERR_CARD_FULL : 0);
    const double expected = c.seconds * (1024.0 / 86400.0) * c.freeKiB * 2.0 / static_cast<double>(SDKarte_GetLoggedBytes());
    EXPECT_EQ(Get(ValueId_SDKarte_Status_Restzeit), static_cast<int32_t>(expected));
    EXPECT_LT(expected, 9999.0);
  }
  Set(ValueId_SDKarte_Logging_Intervall, 60);
  Card().freeKiB = 100000;
  ASSERT_EQ(SDKarte_CheckFreeSpace(2048), 0);
  Card().freeKiB = 2000000000;
  SDKarte_CheckFreeSpace(2048);
  EXPECT_EQ(Get(ValueId_SDKarte_Status_Restzeit), 9999);
}

// A value cell holds the value's number without its unit; a column of a
// sensor's live reading holds the raw reading of the sensor chosen two ids
// below it, 9999 when that choice names no sensor.
TEST_F(SdCard, ValueCellsHoldTheNumberAndALiveColumnItsChosenSensor) {
  ValueId live = 0;
  for (ValueId id = 1; id < 0x7FFF && live == 0; ++id) {
    ValueInfo info{};
    if (Values_FindRecordById(id) == nullptr) continue;
    Values_DescribeById(id, Get(id), &info);
    if (info.kind == 184) live = id;
  }
  ASSERT_NE(live, 0);
  const ValueId celsius = Values_FindIdByName("Sensor_Regler_S1_Wert_C");
  ASSERT_NE(celsius, 0);
  static const MenuText kDatum{{"Datum"}}, kC{{"S1 C"}}, kLive{{"Fuehler"}};
  const MenuItem items[] = {{&kDatum, 0, 0, ValueId_Systemdatum, 0, nullptr},
                            {&kC, 0, 0, celsius, 0, nullptr},
                            {&kLive, 0, 0, live, 0, nullptr}};
  const MenuRecord columns{items, 3, nullptr};
  Sensor_TeilRam(Sensor_GetRecord(1))->Wert_C = 215;
  Sensor_TeilRam(Sensor_GetRecord(3))->Wert_C = 457;
  struct Case {
    int32_t sensor;  // chosen for the live column
    const char* cell;
  };
  for (const Case& c : {Case{3, "457"}, Case{1, "215"}, Case{0, "9999"}, Case{250, "9999"}}) {
    SCOPED_TRACE(c.sensor);
    Card().files.clear();
    SDKarte_ForgetCard();
    Set(static_cast<ValueId>(live - 2), c.sensor);
    ASSERT_EQ(SDKarte_AppendLogLine(kDayLog.c_str(), &columns), 0);
    EXPECT_EQ(Text(kDayLog), std::string("Datum\tS1 C\tFuehler\r\n01.01.2015 12:01\t21.5\t") + c.cell + "\r\n");
  }
}

// Every kind of day-log column writes its value as the number without its
// unit, whatever unit the display shows, each in its own cell under its own
// label: temperatures in tenths with their fault marks, the other readings,
// speeds and outputs, a heat meter's energy and volume, counters and masks,
// from the narrowest value to the widest.
TEST_F(SdCard, EachKindOfDayLogColumnHoldsItsNumber) {
  const ValueId selector = Values_FindIdByName("EinheitenSelector");
  ASSERT_NE(selector, 0);
  // A heat meter and a heating circuit installed, so their columns show.
  for (const char* shown : {"Wmz1_Type", "Heizung_Heizkreis1_Name"}) {
    ASSERT_NE(Values_FindIdByName(shown), 0) << shown;
    Set(Values_FindIdByName(shown), 1);
  }
  struct Case {
    const char* label;
    const char* value;
    int32_t raw;
    int32_t units;  // the unit selector
    const char* cell;
  };
  const Case cases[] = {
      {"Temperatur Sensor 1", "Sensor_Regler_S1_Wert_C", 215, 0, "21.5"},
      {"Temperatur Sensor 1", "Sensor_Regler_S1_Wert_C", 215, 0x0E, "21.5"},
      {"Temperatur Sensor 8", "Sensor_Regler_S8_Wert_C", -305, 0, "-30.5"},
      {"Temperatur Sensor 2", "Sensor_Regler_S2_Wert_C", 8888, 0, "888.8"},
      {"Temperatur Sensor 3", "Sensor_Regler_S3_Wert_C", -8888, 0, "-888.8"},
      {"Temperatur Sensor 12", "Sensor_Regler_S20_Wert_C", 9999, 0, "999.9"},
      {"Einstrahlung Sensor 10", "SensorEinstrahlung_Regler_S16_Wert", 1234, 0, "1234"},
      {"Volumenstrom Sensor 9", "SensorVolumenstrom_Regler_S13_Wert_LpH", 99999, 0, "99999"},
      {"Volumenstrom Sensor 12", "SensorVolumenstrom_Regler_S20_Wert_LpH", 0, 0x0E, "0"},
      {"Druck Sensor 11", "SensorDruck_Regler_S19_Wert_Bar", 25, 0x0E, "0.25"},
      {"Druck Sensor 12", "SensorDruck_Regler_S20_Wert_Bar", 100, 0, "1.00"},
      {"Drehzahl Relais 1", "Relais_Regler_R1_Wert", 0, 0, "0"},
      {"Drehzahl Relais 5", "Relais_Regler_R5_Wert", 100, 0, "100"},
      {"Regler Ausgang B", "Ausgang_Regler_A2_Wert", 55, 0, "55"},
      {"Temperatur Modul 5 Sensor 6", "Sensor_Modul5_S6_Wert_C", -1, 0, "-0.1"},
      {"Drehzahl Modul 5 Relais 5", "Relais_Modul5_R5_Wert", 30, 0, "30"},
      {"Wmz 1 gesamt", "Wmz1_Wert_Wh", 2147483647, 0, "2147483647"},
      {"Wmz 1 Vorjahr", "Wmz1_WertVorjahr_Wh", 1, 0x0E, "1"},
      {"Wmz 1 Volumen gesamt", "Wmz1_Volumen_L", 123456, 0x0E, "123456"},
      {"Wmz 1 Volumen Vorjahr", "Wmz1_VolumenVorjahr_L", 0, 0, "0"},
      {"Betrieb Relais 1", "Relais_Regler_R1_Betriebssekunden", 86400, 0, "24"},
      {"Fehlermaske", "Error_AktuelleFehlerMaske", 0x40000001, 0, "1073741825"},
      {"Warnungsmaske", "Error_AktuelleWarnungsMaske", 3, 0, "3"},
      {"HK 1 Vorlaufsoll", "Heizung_Heizkreis1_TVorlaufSoll_C", 455, 0x0E, "45"},
      {"HK 1 Status", "Heizung_Heizkreis1_Betriebsstatus", 2, 0, "Deaktiviert"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ValueId id = Values_FindIdByName(c.value);
    ASSERT_NE(id, 0);
    Set(selector, c.units);
    Set(id, c.raw);
    Card().files.clear();
    SDKarte_ForgetCard();
    ASSERT_EQ(SDKarte_WriteDayLog(), 0);
    const std::vector<std::string> lines = Split(Text(kDayLog), "\r\n");
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> header = Split(lines[0], "\t");
    const std::vector<std::string> cells = Split(lines[1], "\t");
    ASSERT_EQ(cells.size(), header.size());
    const auto at = static_cast<size_t>(std::find(header.begin(), header.end(), c.label) - header.begin());
    ASSERT_LT(at, header.size());
    EXPECT_EQ(cells[at], c.cell) << Get(id);
    Set(id, 0);
  }
  Set(selector, 0);
}

// ---- Support log ----------------------------------------------------------------

struct Record {
  uint32_t datum, build, key, value;
};
std::vector<Record> SupportRecords() {
  const auto& d = Card().files[kRoot + "/2015/SUPPORT.LOG"].data;
  std::vector<Record> out;
  auto u32 = [&](size_t at) { return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24; };
  for (size_t at = 0; at + 18 <= d.size(); at += 18) {
    EXPECT_EQ(d[at + 16], '\r');
    EXPECT_EQ(d[at + 17], '\n');
    out.push_back({u32(at), u32(at + 4), u32(at + 8), u32(at + 12)});
  }
  return out;
}

// After the fifteen changes 0 to 14 of one stored value, a flush writes the
// ten slots (0 to 9), the overflow count 5 and the last overflowing change
// (14), and leaves nothing pending.
void ExpectTheFifteenChangesFlushed(ValueId stored) {
  ASSERT_EQ(SDKarte_WriteSupportLog(), 0);
  EXPECT_EQ(SDKarte_IsSupportLogPending(), 0);
  const std::vector<Record> r = SupportRecords();
  ASSERT_EQ(r.size(), 12u);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(r[i].value, i);
  EXPECT_EQ(r[10].key, 0u);
  EXPECT_EQ(r[10].value, 5u);
  EXPECT_EQ(r[11].key, Values_GetStorageKey(stored));
  EXPECT_EQ(r[11].value, 14u);
}

TEST_F(SdCard, SupportLogKeepsTenChangesAndCountsTheRest) {
  Pass();
  const ValueId stored = ValueId_SDKarte_Logging_Intervall;  // in block A
  // Block B's values are stored settings as well.
  ValueId inB = 0;
  for (uint32_t i = 0; i < Values_GetCount() && inB == 0; ++i) {
    const ValueId id = Values_GetIdAt(i);
    const ValueRecord* r = Values_FindRecordById(id);
    const auto* p = r != nullptr ? static_cast<const uint8_t*>(r->storage.variable) : nullptr;
    if (p >= Persistents_BlockB && p < Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE && Values_GetStorageKey(id) != 0 &&
        (r->type == VALUE_TYPE_U8 || r->type == VALUE_TYPE_I16))
      inB = id;
  }
  ASSERT_NE(inB, 0);
  SDKarte_ClearChangeBuffer();
  Values_SetById(inB, Values_GetById(inB));
  ASSERT_EQ(SDKarte_IsSupportLogPending(), 1) << "block B";
  SDKarte_ClearChangeBuffer();
  for (int i = 1; i <= 300; ++i) Values_SetById(stored, i);
  Values_SetById(ValueId_Systemzeit, 5);  // RAM: not recorded
  ASSERT_EQ(SDKarte_IsSupportLogPending(), 1);
  Pass();
  const std::vector<Record> r = SupportRecords();
  ASSERT_EQ(r.size(), 12u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(r[i].key, Values_GetStorageKey(stored));
    EXPECT_EQ(r[i].value, static_cast<uint32_t>(i + 1));
    EXPECT_EQ(r[i].build, SDKARTE_BUILD_ID);
    EXPECT_EQ(r[i].datum, kNoon);
  }
  EXPECT_EQ(r[10].key, 0u);
  EXPECT_EQ(r[10].build, 0u);
  EXPECT_EQ(r[10].value, 290u);  // no wrap of the count
  EXPECT_EQ(r[11].value, 300u);
  EXPECT_EQ(SDKarte_IsSupportLogPending(), 0);
}

// Only writes of stored settings are recorded: a variable anywhere in block A
// or B, from its first byte to its last, and no redirect, group, record
// without a variable or value outside the blocks.
TEST_F(SdCard, OnlyStoredSettingsAreRecordedForTheSupportLog) {
  const ValueId id = ValueId_SDKarte_Logging_Intervall;
  const ValueRecord* real = Values_FindRecordById(id);
  ASSERT_NE(real, nullptr);
  auto inBlocks = [](const uint8_t* p) {
    return (p >= Persistents_BlockA && p < Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE) ||
           (p >= Persistents_BlockB && p < Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE);
  };
  struct Case {
    const char* what;
    uint8_t* variable;
    uint16_t type;
    int recorded;  // -1: as the blocks lie in memory
  } cases[] = {
      {"block A, first byte", Persistents_BlockA, real->type, 1},
      {"block A, last byte", Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE - 1, real->type, 1},
      {"block B, first byte", Persistents_BlockB, real->type, 1},
      {"block B, last byte", Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE - 1, real->type, 1},
      {"after block A", Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE, real->type, -1},
      {"after block B", Persistents_BlockB + PERSISTENTS_BLOCK_B_SIZE, real->type, -1},
      {"the RAM block", Persistents_RamBlock, real->type, 0},
      {"no variable", nullptr, real->type, 0},
      {"a redirect", Persistents_BlockA, VALUE_TYPE_REDIRECT, 0},
      {"a group", Persistents_BlockA, VALUE_TYPE_GROUP, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ValueRecord record = *real;
    record.storage.variable = c.variable;
    record.type = c.type;
    SDKarte_ClearChangeBuffer();
    EXPECT_EQ(SDKarte_RecordValueChange(id, &record, 5), 0);
    EXPECT_EQ(SDKarte_IsSupportLogPending(), c.recorded >= 0 ? c.recorded : inBlocks(c.variable) ? 1 : 0);
  }
  SDKarte_ClearChangeBuffer();
  EXPECT_EQ(SDKarte_RecordValueChange(id, nullptr, 5), 0);
  EXPECT_EQ(SDKarte_IsSupportLogPending(), 0);
  // A value without a storage key could not be named in the log, wherever it lies.
  ValueId unnamed = Values_GetNextId(0);
  while (unnamed != 0 && Values_GetStorageKey(unnamed) != 0) unnamed = Values_GetNextId(unnamed);
  ASSERT_NE(unnamed, 0);
  EXPECT_EQ(SDKarte_RecordValueChange(unnamed, real, 5), 0);
  EXPECT_EQ(SDKarte_IsSupportLogPending(), 0);
}

// The overflow record carries the count in 16 bits: a count that does not
// fit shows the largest number, never its low bits.
TEST_F(SdCard, TheOverflowCountStopsAtItsLargestNumber) {
  Pass();
  const ValueId stored = ValueId_SDKarte_Logging_Intervall;
  const ValueRecord* record = Values_FindRecordById(stored);
  ASSERT_NE(record, nullptr);
  // Ten changes fill the slots without an overflow; the eleventh is counted as one.
  for (const auto& [overflows, shown] : {std::pair{0u, 0u}, std::pair{1u, 1u}, std::pair{0xFFFEu, 0xFFFEu},
                                         std::pair{0xFFFFu, 0xFFFFu}, std::pair{0x10000u, 0xFFFFu},
                                         std::pair{0x10001u, 0xFFFFu}}) {
    SCOPED_TRACE(overflows);
    SDKarte_ClearChangeBuffer();
    Card().files.erase(kRoot + "/2015/SUPPORT.LOG");
    for (uint32_t i = 0; i < 10 + overflows; ++i) SDKarte_RecordValueChange(stored, record, static_cast<int32_t>(i));
    ASSERT_GE(SDKarte_WriteSupportLog(), 0);
    EXPECT_EQ(SDKarte_IsSupportLogPending(), 0);
    const std::vector<Record> r = SupportRecords();
    if (overflows == 0) {
      ASSERT_EQ(r.size(), 10u);
      EXPECT_EQ(r[9].value, 9u);
      continue;
    }
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[10].key, 0u);
    EXPECT_EQ(r[10].value, shown);
    EXPECT_EQ(r[11].value, 9 + overflows);
  }
}

// A support log that cannot be written fails the pass: the card is mounted again.
TEST_F(SdCard, AFailedSupportLogFailsThePass) {
  Pass();
  ASSERT_EQ(SDKarte_GetState(), SdState_Mounted);
  Values_SetById(ValueId_SDKarte_Logging_Intervall, 61);  // no day-log line in this minute
  Card().folders.erase(kRoot + "/2015");
  Card().files[kRoot + "/2015"].data = {1};  // a file where the year's folder was
  EXPECT_LT(Pass(), 0);
  EXPECT_EQ(SDKarte_GetState(), SdState_Remount);
  EXPECT_EQ(SDKarte_IsSupportLogPending(), 1);
}

// A card that stops taking the support log part-way: what was written stays,
// the rest (slots, overflow count, the last overflowing change) waits and
// follows in order once the card takes writes again. A write the card takes
// short fails the flush.
TEST_F(SdCard, ASupportLogTheCardStopsTakingKeepsTheRestForLater) {
  Pass();
  const ValueId stored = ValueId_SDKarte_Logging_Intervall;
  const ValueRecord* record = Values_FindRecordById(stored);
  // A card that fails one write only takes nothing more in that flush.
  struct Case {
    int writesLeft;
    bool shortWrite, once;
    int result;
  } cases[] = {{0, false, false, TVM_ERR_CARD_FULL},  {3, false, false, TVM_ERR_CARD_FULL},
               {9, false, false, TVM_ERR_CARD_FULL},  {10, false, false, TVM_ERR_CARD_FULL},
               {11, false, false, TVM_ERR_CARD_FULL}, {0, true, false, TVM_ERR_FATAL},
               {10, true, false, TVM_ERR_FATAL},      {11, true, false, TVM_ERR_FATAL},
               {3, false, true, TVM_ERR_CARD_FULL},   {10, false, true, TVM_ERR_CARD_FULL},
               {1, false, false, TVM_ERR_CARD_FULL},  {1, true, false, TVM_ERR_FATAL},
               {1, false, true, TVM_ERR_CARD_FULL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.writesLeft << (c.shortWrite ? " short" : "") << (c.once ? " once" : ""));
    SDKarte_ClearChangeBuffer();
    Card().files.erase(kRoot + "/2015/SUPPORT.LOG");
    for (int32_t i = 0; i < 15; ++i) SDKarte_RecordValueChange(stored, record, i);
    Card().writesLeft = c.writesLeft;
    Card().shortWrites = c.shortWrite;
    Card().failsOnce = c.once;
    EXPECT_EQ(SDKarte_WriteSupportLog(), c.result);
    EXPECT_EQ(SDKarte_IsSupportLogPending(), 1);
    Card().writesLeft = -1;
    Card().shortWrites = false;
    Card().failsOnce = false;
    if (c.shortWrite) continue;
    ASSERT_EQ(SupportRecords().size(), static_cast<size_t>(c.writesLeft));
    ExpectTheFifteenChangesFlushed(stored);
    // Nothing is written twice.
    ASSERT_GE(SDKarte_WriteSupportLog(), 0);
    EXPECT_EQ(SupportRecords().size(), 12u);
  }
}

// A support log whose close fails is a failed flush: the card may not hold
// what was written, so every change of the flush (slots, overflow count, the
// last overflowing change) stays pending and is written by the next one, in
// order. The pass fails and the card is mounted again.
TEST_F(SdCard, ASupportLogWhoseCloseFailsKeepsEveryChangeForLater) {
  Pass();
  const ValueId stored = ValueId_SDKarte_Logging_Intervall;
  const ValueRecord* record = Values_FindRecordById(stored);
  for (const auto& [writesLeft, result] : {std::pair{-1, TVM_ERR_FATAL}, std::pair{3, TVM_ERR_CARD_FULL},
                                           std::pair{11, TVM_ERR_CARD_FULL}}) {
    SCOPED_TRACE(writesLeft);
    SDKarte_ClearChangeBuffer();
    for (int32_t i = 0; i < 15; ++i) SDKarte_RecordValueChange(stored, record, i);
    Card().writesLeft = writesLeft;
    Card().closesLeft = 0;
    EXPECT_EQ(SDKarte_WriteSupportLog(), result);
    EXPECT_EQ(SDKarte_IsSupportLogPending(), 1);
    Card().writesLeft = -1;
    Card().closesLeft = -1;
    Card().files.erase(kRoot + "/2015/SUPPORT.LOG");  // what the card lost
    ExpectTheFifteenChangesFlushed(stored);
  }
  Values_SetById(stored, 61);  // no day-log line in this minute
  Card().closesLeft = 0;
  EXPECT_EQ(Pass(), TVM_ERR_FATAL);
  EXPECT_EQ(SDKarte_GetState(), SdState_Remount);
  EXPECT_EQ(SDKarte_IsSupportLogPending(), 1);
  Card().closesLeft = -1;
  Card().files.erase(kRoot + "/2015/SUPPORT.LOG");
  EXPECT_GE(Pass(), 0);
  EXPECT_EQ(SDKarte_IsSupportLogPending(), 0);
  ASSERT_EQ(SupportRecords().size(), 1u);
  EXPECT_EQ(SupportRecords()[0].value, 61u);
}

TEST_F(SdCard, SupportLogEntriesSurviveAFailedFlush) {
  Pass();
  const ValueId stored = ValueId_SDKarte_Logging_Intervall;
  for (int i = 1; i <= 3; ++i) Values_SetById(stored, i);
  Card().cardState = FILE_STATE_PRESENT | FILE_STATE_WRITE_PROTECTED;
  EXPECT_LT(SDKarte_WriteSupportLog(), 0);
  EXPECT_EQ(SDKarte_IsSupportLogPending(), 1);
  Card().cardState = FILE_STATE_PRESENT;
  Values_SetById(stored, 4);
  EXPECT_GE(SDKarte_WriteSupportLog(), 0);
  const std::vector<Record> r = SupportRecords();
  ASSERT_EQ(r.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(r[i].value, i + 1);
}

// A support log on the card that cannot be opened to append to (an error with
// a handle, or an invalid handle without an error) is made anew and takes the
// pending changes.
TEST_F(SdCard, ASupportLogThatCannotBeOpenedToAppendIsMadeAnew) {
  Pass();
  const ValueId stored = ValueId_SDKarte_Logging_Intervall;
  const ValueRecord* record = Values_FindRecordById(stored);
  for (const auto& [status, handle] : {std::pair<int, int>{TVM_ERR_FATAL, 0}, std::pair<int, int>{0, -1}}) {
    SCOPED_TRACE(testing::Message() << "open answers " << status << " with handle " << handle);
    SDKarte_ClearChangeBuffer();
    SDKarte_RecordValueChange(stored, record, 1);
    ASSERT_EQ(SDKarte_WriteSupportLog(), 0);
    Card().failingOpenMode = FILE_MODE_APPEND_EXISTING;
    Card().failedOpenStatus = status;
    Card().failedOpenHandle = handle;
    SDKarte_RecordValueChange(stored, record, 2);
    EXPECT_EQ(SDKarte_WriteSupportLog(), 0);
    EXPECT_EQ(SDKarte_IsSupportLogPending(), 0);
    Card().failingOpenMode = -1;
    const std::vector<Record> r = SupportRecords();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].value, 2u);
  }
}

// ---- Settings files -------------------------------------------------------------

TEST_F(SdCard, SettingsFileNamesMatchThePatternInEitherCase) {
  struct Case {
    const char* name;
    int32_t number;
  } cases[] = {{"KQSET000.SET", 0}, {"kqset012.set", 12}, {"KqSeT999.sEt", 999}, {"KQSET7.SET", -1},
               {"KQSET0071.SET", -1}, {"KQSET01A.SET", -1}, {"KQSET001.SE", -1}, {"ZNSET001.SET", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(SDKarte_MatchSettingsFileName(c.name), c.number) << c.name;
  char out[31];
  SDKarte_FormatSettingsFileName(out, sizeof out, 13);
  EXPECT_STREQ(out, "KQSET013.SET");
  // A buffer with no room for the terminating zero gets an empty name and nothing beyond it.
  char small[13];
  std::memset(small, 'x', sizeof small);
  SDKarte_FormatSettingsFileName(small, 12, 13);
  EXPECT_EQ(small[0], '\0');
  EXPECT_EQ(small[12], 'x');
  // A buffer just large enough holds the whole name.
  char tight[13];
  SDKarte_FormatSettingsFileName(tight, sizeof tight, 13);
  EXPECT_STREQ(tight, "KQSET013.SET");
  // A buffer of no bytes gets none.
  SDKarte_FormatSettingsFileName(small + 1, 0, 13);
  EXPECT_EQ(small[1], 'x');
}

TEST_F(SdCard, ListShowsTheTenHighestAndTheNextFreeName) {
  EXPECT_EQ(SDKarte_ListSettingsFiles(), 0) << "a card without the folder has no files, and no fault";
  for (int k = 0; k < 10; ++k) EXPECT_EQ(Name(k), "");
  EXPECT_EQ(NextName(), "KQSET000.SET");

  PutFile("KQSET005.SET");
  PutFile("kqset012.set");
  PutFile("KQSET7.SET");
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(Name(0), "kqset012.set");
  EXPECT_EQ(Name(1), "KQSET005.SET");
  EXPECT_EQ(Name(2), "");
  EXPECT_EQ(NextName(), "KQSET013.SET");

  for (int n : {20, 21, 22, 23, 24, 25, 26, 27, 28, 29}) PutFile("KQSET0" + std::to_string(n) + ".SET");
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(Name(0), "KQSET029.SET");
  EXPECT_EQ(Name(9), "KQSET020.SET");
  // A file saved among the ten highest is listed once, in its place.
  ASSERT_EQ(SDKarte_SaveSettings("KQSET030.SET"), 0);
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(Name(0), "KQSET030.SET");
  EXPECT_EQ(Name(9), "KQSET021.SET");
  EXPECT_EQ(SDKarte_GetSettingsFileNameSlot(10), nullptr) << "ten names, no more";
  EXPECT_EQ(SDKarte_GetSettingsFileNameSlot(-1), nullptr);
}

// The folder gives its names in any order (here the upper-case names first,
// then the lower-case ones): the list holds the ten highest numbers, highest
// first, whatever the order they came in.
TEST_F(SdCard, TheListHoldsTheTenHighestWhateverTheOrderOfTheFolder) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> listed;
    std::string next;
  } cases[] = {
      {{"KQSET050.SET", "KQSET060.SET", "KQSET999.SET", "kqset001.set", "kqset055.set", "kqset070.set",
        "kqset002.set", "kqset998.set", "KQSET003.SET", "KQSET100.SET", "kqset004.set", "kqset005.set"},
       {"KQSET999.SET", "kqset998.set", "KQSET100.SET", "kqset070.set", "KQSET060.SET", "kqset055.set",
        "KQSET050.SET", "kqset005.set", "kqset004.set", "KQSET003.SET"},
       "KQSET000.SET"},
      {{"KQSET009.SET", "kqset003.set", "kqset008.set", "kqset001.set"},
       {"KQSET009.SET", "kqset008.set", "kqset003.set", "kqset001.set", "", "", "", "", "", ""},
       "KQSET010.SET"},
      {{"KQSET001.SET", "KQSET002.SET", "KQSET003.SET", "KQSET004.SET", "KQSET005.SET", "KQSET006.SET",
        "KQSET007.SET", "KQSET008.SET", "KQSET009.SET", "KQSET010.SET", "kqset011.set"},
       {"kqset011.set", "KQSET010.SET", "KQSET009.SET", "KQSET008.SET", "KQSET007.SET", "KQSET006.SET",
        "KQSET005.SET", "KQSET004.SET", "KQSET003.SET", "KQSET002.SET"},
       "KQSET012.SET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files.front());
    Card().files.clear();
    for (const std::string& f : c.files) PutFile(f);
    EXPECT_GE(SDKarte_ListSettingsFiles(), 0);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(Name(k), c.listed[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(NextName(), c.next);
  }
}

// The texts the list page draws.
std::vector<std::string> drawnTexts;
void ObserveDrawn(const uint16_t* text, uint32_t, uint32_t) {
  std::string t;
  for (size_t i = 0; text[i] != 0; ++i) t += static_cast<char>(text[i] < 0x80 ? text[i] : '?');
  drawnTexts.push_back(t);
}

TEST_F(SdCard, TheSettingsFileListShowsEachNameOnceAndWholeAndLoadsTheChosenOne) {
  PutFile("KQSET005.SET");
  PutFile("kqset012.set");
  SDKarte_ListSettingsFiles();
  Anzeige_SetAccessLevel(2);
  Menu_InitEngine();
  Menu_Enter(MENU_SDKarte_SettingsAuswahl);
  Menu_HandleListEvent(MENU_EVENT_ENTERED, 0, 0, 0);
  ASSERT_EQ(Menu_GetVisibleCount(), 4u) << "title, two files, back";
  drawnTexts.clear();
  Gfx_SetTextObserver(ObserveDrawn);
  Menu_DrawList(&Font_Small, &Font_Normal, 1);
  Gfx_SetTextObserver(nullptr);
  for (const char* name : {"kqset012.set", "KQSET005.SET"}) {
    const auto named = std::count_if(drawnTexts.begin(), drawnTexts.end(),
                                     [&](const std::string& t) { return t.find(name) != std::string::npos; });
    EXPECT_EQ(named, 1) << name;
    EXPECT_NE(std::find(drawnTexts.begin(), drawnTexts.end(), std::string(name)), drawnTexts.end()) << name;
  }
  for (const std::string& t : drawnTexts) EXPECT_EQ(t.find("..."), std::string::npos) << t;
  // OK on the first file chooses it for the load.
  Menu_SetSelectionAndCursor(1, 1);
  const MenuItem* row = Menu_GetSelectedItem();
  ASSERT_NE(row, nullptr);
  ASSERT_NE(row->action, nullptr);
  row->action(row);
  EXPECT_STREQ(SDKarte_TextVariable(ValueId_SDKarte_Settings_FileNameSelected, nullptr), "kqset012.set");
  EXPECT_NE(Get(ValueId_SDKarte_Anfrage_LeseEinstellwerte), 0);
  Menu_InitEngine();
}

TEST_F(SdCard, AfterNumber999TheNextNameIsAFreeOneAndTheSavedFileIsListed) {
  PutFile("KQSET998.SET");
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(NextName(), "KQSET999.SET") << "999 is a name of its own";
  for (int n = 0; n < 12; ++n) PutFile("KQSET9" + std::to_string(88 + n) + ".SET");  // 988 .. 999
  PutFile("KQSET000.SET");
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(NextName(), "KQSET001.SET");  // never 000, which holds a file
  // A save whose close failed, or one a page of which the card took short,
  // is no file saved: not listed beyond the ten.
  for (const bool closeFails : {true, false}) {
    SCOPED_TRACE(closeFails ? "close fails" : "a page short");
    Card().closesLeft = closeFails ? 0 : -1;
    Card().writesLeft = closeFails ? -1 : 0;
    Card().shortWrites = Card().failsOnce = !closeFails;
    ASSERT_EQ(SDKarte_SaveSettings("KQSET001.SET"), TVM_ERR_FATAL);
    Card().closesLeft = Card().writesLeft = -1;
    Card().shortWrites = Card().failsOnce = false;
    SDKarte_ListSettingsFiles();
    EXPECT_EQ(Name(9), "KQSET990.SET");
  }
  ASSERT_EQ(SDKarte_SaveSettings("KQSET001.SET"), 0);
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(Name(0), "KQSET999.SET");
  EXPECT_EQ(Name(9), "KQSET001.SET");
  EXPECT_EQ(NextName(), "KQSET002.SET");
  // The lowest of all, 000, is listed just the same once saved.
  Card().files.erase(kRoot + "/KQSET000.SET");
  Card().files.erase(kRoot + "/KQSET001.SET");
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(NextName(), "KQSET000.SET");
  ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(Name(0), "KQSET999.SET");
  EXPECT_EQ(Name(9), "KQSET000.SET");
  // Past 999 every number in use is passed over, the second eight of them too.
  Card().files.clear();
  PutFile("KQSET999.SET");
  for (int n = 0; n <= 9; ++n) PutFile("KQSET00" + std::to_string(n) + ".SET");
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(NextName(), "KQSET010.SET");
  // Every number in use: no name.
  for (int n = 10; n < 999; ++n) PutFile("KQSET" + std::string(n < 100 ? "0" : "") + std::to_string(n) + ".SET");
  SDKarte_ListSettingsFiles();
  EXPECT_EQ(NextName(), "");
  EXPECT_EQ(Name(0), "KQSET999.SET");
  // A name outside the pattern (none left free gives an empty one) is never saved.
  for (const char* name : {"", "NOTES.TXT"}) {
    EXPECT_EQ(SDKarte_SaveSettings(name), TVM_ERR_BAD_ARGUMENT) << name;
    EXPECT_EQ(Card().files.count(kRoot + "/" + name), 0u) << name;
  }
}

struct SettingsFiles : SdCard {
  const ValueId language = ValueId_Language;
  // The place of a one-byte number in the first page's map: flipping its low
  // bit keeps the page well formed.
  static size_t SmallNumberAt(const std::vector<uint8_t>& file) {
    for (size_t i = STORE_PAGE_SIZE - 1; i > STORE_BUFFER_HEADER_SIZE + 1; --i)
      if (file[i] >= 0x01 && file[i] <= 0x16) return i;
    return 0;
  }
  std::vector<uint8_t> SavedA() { return {Persistents_BlockA, Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE}; }
  std::vector<uint8_t>& File(const char* name) { return Card().files[kRoot + "/" + name].data; }
};

TEST_F(SettingsFiles, SaveAndLoadRoundTripKeepsTheClockAndClampsValues) {
  Values_SetById(language, 3);
  Set(ValueId_SDKarte_Logging_Intervall, 0);  // stored outside its limits
  ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
  const std::vector<uint8_t>& bytes = File("KQSET000.SET");
  ASSERT_EQ(bytes.size() % STORE_PAGE_SIZE, 0u);
  ASSERT_GE(bytes.size(), 2u * STORE_PAGE_SIZE);

  Values_SetById(language, 1);
  Set(ValueId_SDKarte_Logging_Intervall, 600);
  Clock(kNoon + 5 * kDay);
  Set(ValueId_Systemzeit, 77);
  ASSERT_EQ(SDKarte_LoadSettings("KQSET000.SET"), 0);
  EXPECT_EQ(Get(language), 3);
  EXPECT_EQ(Get(ValueId_SDKarte_Logging_Intervall), 1);  // the lower limit
  EXPECT_EQ(Get(ValueId_Systemdatum), static_cast<int32_t>(kNoon + 5 * kDay));
  EXPECT_EQ(Get(ValueId_Systemzeit), 77);
  EXPECT_EQ(Persistents_IsStoreLocked(), 0);
}

// Files are written and read in pages of the store's page size, whatever it
// is: the end page of a page size that is no multiple of its 8-byte records
// ends in padding, and loads back the same. A page size below 64 bytes or
// beyond the buffer is taken as the buffer's.
TEST_F(SettingsFiles, AFileOfAnyPageSizeLoadsBack) {
  for (const auto& [storePageSize, pageSize] : {std::pair{64u, 64u}, std::pair{100u, 100u}, std::pair{511u, 511u},
                                                std::pair{512u, 512u}, std::pair{63u, 512u}, std::pair{513u, 512u}}) {
    SCOPED_TRACE(storePageSize);
    SDKarte_GetStore()->pageSize = storePageSize;
    Values_SetById(language, 3);
    ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
    EXPECT_EQ(File("KQSET000.SET").size() % pageSize, 0u);
    if (pageSize % 8 != 0) EXPECT_EQ(File("KQSET000.SET").back(), CBOR_BREAK);
    Values_SetById(language, 1);
    EXPECT_EQ(SDKarte_LoadSettings("KQSET000.SET"), 0);
    EXPECT_EQ(Get(language), 3);
    std::vector<uint8_t>& file = File("KQSET000.SET");
    if (pageSize % 8 != 0) {
      // The end page's padding is part of it: its last byte changed, the page is none.
      const std::vector<uint8_t> whole = file;
      file.back() = 0x00;
      Values_SetById(language, 1);
      EXPECT_LT(SDKarte_LoadSettings("KQSET000.SET"), 0);
      EXPECT_EQ(Get(language), 1);
      file = whole;
    }
    // A damaged checksum is found in every page size.
    file[file.size() - pageSize + 2 * 8 + 2] ^= 0x01;
    uint8_t* record = &file[file.size() - pageSize + 2 * 8];
    const uint16_t crc = Crc16_Compute(record, 6);
    record[6] = static_cast<uint8_t>(crc);
    record[7] = static_cast<uint8_t>(crc >> 8);
    Values_SetById(language, 1);
    EXPECT_LT(SDKarte_LoadSettings("KQSET000.SET"), 0);
    EXPECT_EQ(Get(language), 1);
  }
  SDKarte_ResetForTest();
}

// A file holds block A up to its last stored value: the value of the
// highest id comes back as saved.
TEST_F(SettingsFiles, AFileBringsBackTheLastValueOfBlockA) {
  ValueId last = 0;
  int32_t other = 0;
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    const auto* p = r != nullptr ? static_cast<const uint8_t*>(r->storage.variable) : nullptr;
    if (p < Persistents_BlockA || p >= Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE || Values_GetStorageKey(id) == 0 ||
        (r->type != VALUE_TYPE_U8 && r->type != VALUE_TYPE_I16))
      continue;
    ValueInfo info{};
    const int32_t now = Get(id);
    Values_DescribeById(id, now, &info);
    if (info.min >= info.max) continue;
    last = id;
    other = now != info.max ? info.max : info.min;
  }
  ASSERT_NE(last, 0);
  const int32_t before = Get(last);
  Set(last, other);
  ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
  Set(last, before);
  ASSERT_EQ(SDKarte_LoadSettings("KQSET000.SET"), 0);
  EXPECT_EQ(Get(last), other) << last;
}

// A file that is cut, damaged or foreign is refused and leaves the settings
// byte for byte as they were.
// A save over a longer file of the same name leaves nothing of the old one behind.
TEST_F(SettingsFiles, ASaveOverALongerFileLeavesNothingOfIt) {
  ASSERT_EQ(SDKarte_SaveSettings("KQSET001.SET"), 0);
  const std::vector<uint8_t> saved = File("KQSET001.SET");
  PutFile("KQSET002.SET", std::vector<uint8_t>(saved.size() + 4096, 0xA5));
  ASSERT_EQ(SDKarte_SaveSettings("KQSET002.SET"), 0);
  EXPECT_EQ(File("KQSET002.SET"), saved);
}

// A save the card stops taking part-way fails with the card's code, one it
// takes short with -1024; the progress screen shows which.
TEST_F(SettingsFiles, ASaveTheCardStopsTakingFails) {
  ASSERT_EQ(SDKarte_SaveSettings("KQSET001.SET"), 0);
  const int pages = static_cast<int>(File("KQSET001.SET").size() / STORE_PAGE_SIZE);
  ASSERT_GE(pages, 3);
  // A close that fails leaves the file's end in doubt: the save fails too.
  struct Case {
    int writesLeft;
    bool shortWrite;
    int result;
    bool closeFails = false;
    bool once = false;  // that write alone short, the ones after it whole
  } cases[] = {{0, false, TVM_ERR_CARD_FULL},        {1, false, TVM_ERR_CARD_FULL},
               {pages - 1, false, TVM_ERR_CARD_FULL}, {0, true, TVM_ERR_FATAL},
               {pages - 2, true, TVM_ERR_FATAL},      {pages - 1, true, TVM_ERR_FATAL},
               {pages, false, 0},                     {-1, false, TVM_ERR_FATAL, true},
               {1, false, TVM_ERR_CARD_FULL, true},   {0, true, TVM_ERR_FATAL, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.writesLeft << (c.shortWrite ? " short" : "") << (c.closeFails ? " close" : "")
                                    << (c.once ? " once" : ""));
    Pass();
    Card().writesLeft = c.writesLeft;
    Card().shortWrites = c.shortWrite;
    Card().failsOnce = c.once;
    Card().closesLeft = c.closeFails ? 0 : -1;
    Set(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte, 1);
    Set(ValueId_SDKarte_Fortschritt_SchreibeEinstellwerte, 55);  // left by an earlier save
    Pass();
    Card().writesLeft = -1;
    Card().shortWrites = false;
    Card().failsOnce = false;
    Card().closesLeft = -1;
    EXPECT_EQ(Get(ValueId_ModalProgress_Result), c.result);
    EXPECT_EQ(Get(ValueId_SDKarte_Fortschritt_SchreibeEinstellwerte), c.result < 0 ? 0 : 100);
    EXPECT_EQ(Get(ValueId_ModalProgress_Phase), c.result < 0 ? 2 : 1);
    EXPECT_EQ(Get(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte), 0);
  }
}

// A file device may hand a page over in parts: the load reads on until the
// page is whole, in parts of any size, and still refuses a file cut short.
TEST_F(SettingsFiles, AFileHandedOverInPartsLoadsAsAWhole) {
  Values_SetById(language, 3);
  ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
  const std::vector<uint8_t> good = File("KQSET000.SET");
  struct Case {
    int readLimit;
    bool cut;  // the file's last byte missing
  } cases[] = {{73, false}, {511, false}, {100, false}, {73, true}, {511, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reads of " << c.readLimit << (c.cut ? ", cut" : ""));
    Values_SetById(language, 1);
    File("KQSET001.SET").assign(good.begin(), good.end() - (c.cut ? 1 : 0));
    Card().readLimit = c.readLimit;
    EXPECT_EQ(SDKarte_LoadSettings("KQSET001.SET"), c.cut ? TVM_ERR_FATAL : 0);
    Card().readLimit = 0;
    EXPECT_EQ(Get(language), c.cut ? 1 : 3);
  }
}

TEST_F(SettingsFiles, BadFilesLeaveTheSettingsUnchanged) {
  Values_SetById(language, 2);
  ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
  const std::vector<uint8_t> good = File("KQSET000.SET");
  const size_t page = STORE_PAGE_SIZE;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"cut inside a page", {good.begin(), good.begin() + static_cast<long>(page + page / 2)}},
      {"a value changed", good},
      {"checksum changed", good},
      {"only the end page", {good.end() - static_cast<long>(page), good.end()}},
      {"bytes after the end", good},
      {"header checksum", good},
      {"broken map", good},
      {"foreign bytes", std::vector<uint8_t>(4 * page, 0x5A)},
      {"a value page after the end", good},
  };
  cases[2].bytes[SmallNumberAt(good)] ^= 0x01;  // still a well-formed page
  // The checksum's low half changed in a record that stays well formed.
  uint8_t* record = &cases[3].bytes[good.size() - page + 2 * 8];
  record[2] ^= 0x01;
  const uint16_t crc = Crc16_Compute(record, 6);
  record[6] = static_cast<uint8_t>(crc);
  record[7] = static_cast<uint8_t>(crc >> 8);
  cases[5].bytes.push_back(0);
  cases[6].bytes[page + 6] ^= 0x01;
  cases[7].bytes[page + 9] = 0xFC;  // a head no reader takes
  cases[9].bytes.insert(cases[9].bytes.end(), good.begin(), good.begin() + static_cast<long>(page));
  // A first page whose header says another format or layout, its checksum
  // made to match, in a file of value pages only (no file checksum to refuse it by).
  // Byte 4 names the layout: another map layout (its bit 0) is one of the
  // codec's own, so it is turned into one that is no map.
  const char* const headerBytes[] = {"header byte 0", "header byte 1", "header byte 2",
                                     "header byte 3", "header byte 4", "header byte 5"};
  for (size_t b = 0; b < 6; ++b) {
    std::vector<uint8_t> bytes(good.begin(), good.end() - static_cast<long>(page));
    bytes[b] ^= b == 4 ? 0x04 : 0x01;
    const uint16_t headerCrc = Crc16_Compute(bytes.data(), 6);
    bytes[6] = static_cast<uint8_t>(headerCrc);
    bytes[7] = static_cast<uint8_t>(headerCrc >> 8);
    cases.push_back({headerBytes[b], bytes});
  }
  // The end page's last record with one byte of its fixed layout wrong (its
  // checksum made to match), or its checksum wrong: no end page, and no value page either.
  const char* const endRecordBytes[] = {"end record byte 0", "end record byte 1", "", "",
                                        "end record byte 4", "end record byte 5", "end record checksum"};
  for (size_t b : {0u, 1u, 4u, 5u, 6u}) {
    std::vector<uint8_t> bytes = good;
    uint8_t* last = &bytes[good.size() - 8];
    last[b] ^= 0x01;
    if (b < 6) {
      const uint16_t recordCrc = Crc16_Compute(last, 6);
      last[6] = static_cast<uint8_t>(recordCrc);
      last[7] = static_cast<uint8_t>(recordCrc >> 8);
    }
    cases.push_back({endRecordBytes[b], bytes});
  }
  Values_SetById(language, 5);
  const std::vector<uint8_t> before = SavedA();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File("KQSET001.SET") = c.bytes;
    EXPECT_LT(SDKarte_LoadSettings("KQSET001.SET"), 0);
    EXPECT_TRUE(SavedA() == before);
    EXPECT_LT(SDKarte_CheckSettingsImage(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), 0);
  }
  EXPECT_EQ(SDKarte_LoadSettings("KQSET999.SET"), TVM_ERR_FATAL);  // no such file
  EXPECT_EQ(SDKarte_LoadSettings("A"), TVM_ERR_FATAL);  // a name of one letter, and no such file
  EXPECT_EQ(SDKarte_LoadSettings(""), TVM_ERR_BAD_ARGUMENT);
  EXPECT_EQ(SDKarte_LoadSettings(nullptr), TVM_ERR_BAD_ARGUMENT);
  EXPECT_TRUE(SavedA() == before);
  EXPECT_EQ(SDKarte_CheckSettingsImage(good.data(), static_cast<int32_t>(good.size())), 0);
  // No image, or an image of no bytes, is no settings file; an image is
  // checked in memory alone, the card never asked.
  Card().fileCalls.clear();
  EXPECT_EQ(SDKarte_CheckSettingsImage(nullptr, static_cast<int32_t>(good.size())), TVM_ERR_FATAL);
  EXPECT_EQ(SDKarte_CheckSettingsImage(good.data(), 0), TVM_ERR_FATAL);
  EXPECT_TRUE(Card().fileCalls.empty());
}

// A file of value pages only, as other controllers of this kind write and
// read them, loads; so does one closed by an end page without a checksum. In
// such a file a changed value cannot be told from a good one, nor a file cut
// at a page boundary from a whole one: what it holds is loaded.
TEST_F(SettingsFiles, FilesWithoutTheChecksumPageLoadWhatTheyHold) {
  Values_SetById(language, 2);
  ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
  const std::vector<uint8_t> good = File("KQSET000.SET");
  const auto page = static_cast<long>(STORE_PAGE_SIZE);
  const std::vector<uint8_t> values(good.begin(), good.end() - page);
  std::vector<uint8_t> markers(static_cast<size_t>(page));
  for (long p = 0; p < page; p += 8) Persistents_MakeEndMarker(markers.data() + p);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"value pages only", values},
      {"end page without checksum", values},
      {"a value changed, no end page", values},
      {"the first page only", {values.begin(), values.begin() + page}},
  };
  cases[1].bytes.insert(cases[1].bytes.end(), markers.begin(), markers.end());
  cases[2].bytes[SmallNumberAt(values)] ^= 0x01;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Values_SetById(language, 5);
    File("KQSET001.SET") = c.bytes;
    EXPECT_EQ(SDKarte_LoadSettings("KQSET001.SET"), 0);
    EXPECT_EQ(Get(language), 2);
  }
}

// ---- The load against the plain two-pass load ----------------------------------

// The page check with the codec's own readers walking the map: the plain
// reference the load's own walk must agree with.
bool PlainValuePage(const uint8_t* page, int size) {
  if (size < STORE_BUFFER_HEADER_SIZE + 2) return false;
  if (page[0] != 0 || page[1] != 0 || page[2] != STORE_BUFFER_FORMAT || page[3] != 0 ||
      (page[4] != STORE_BUFFER_MODE_MAP_IDS && page[4] != STORE_BUFFER_MODE_MAP_KEYS) || page[5] != 0)
    return false;
  const uint16_t crc = Crc16_Compute(page, 6);
  if (page[6] != static_cast<uint8_t>(crc) || page[7] != static_cast<uint8_t>(crc >> 8)) return false;
  int p = STORE_BUFFER_HEADER_SIZE;
  if (page[p++] != CBOR_MAP_START) return false;
  const int limit = size - 1;
  int pairs = 0;
  while (p < limit && page[p] != CBOR_BREAK) {
    uint32_t key = 0;
    uint8_t major = 0;
    if (!Cbor_ReadHead(page, limit, &p, &key, &major) || (major != CBOR_MAJOR_UNSIGNED && major != CBOR_MAJOR_NEGATIVE))
      return false;
    int32_t value = 0;
    if (!Cbor_ReadInteger(page, limit, &p, &value)) return false;
    ++pairs;
  }
  if (p >= size || pairs == 0) return false;
  for (; p < size; ++p)
    if (page[p] != CBOR_BREAK) return false;
  return true;
}

// The clamp as it walks every id of the registry.
void PlainClampBlockA() {
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* record = Values_FindRecordById(id);
    if (record == nullptr || record->storage.variable == nullptr || record->describe == nullptr) continue;
    const uint16_t type = record->type;
    if (type != VALUE_TYPE_I8 && type != VALUE_TYPE_U8 && type != VALUE_TYPE_I16 && type != VALUE_TYPE_U16 &&
        type != VALUE_TYPE_32)
      continue;
    const auto v = reinterpret_cast<uintptr_t>(record->storage.variable);
    const auto a = reinterpret_cast<uintptr_t>(Persistents_BlockA);
    if (v < a || v - a >= PERSISTENTS_BLOCK_A_SIZE) continue;
    const int32_t current = Values_GetRaw(id, record, 0);
    ValueInfo info{};
    Values_DescribeClean(id, record, current, &info, 0);
    if (info.min == 0 && info.max == 0 && info.minSourceId == 0 && info.maxSourceId == 0) continue;
    if (info.min > info.max) continue;
    if (current < info.min) Values_SetRaw(id, record, info.min);
    else if (current > info.max) Values_SetRaw(id, record, info.max);
  }
}

int PageSizeOfCard() {
  const uint32_t size = SDKarte_GetStore()->pageSize;
  return size >= 64 && size <= STORE_PAGE_SIZE ? static_cast<int>(size) : STORE_PAGE_SIZE;
}

// The plain load: the check, then block A reset and every value page decoded
// a second time, now into block A itself, the lock renewed per page, then the
// clamp over every id of the registry.
int PlainLoad(const std::vector<uint8_t>& file) {
  const int checked = SDKarte_CheckSettingsImage(file.data(), static_cast<int32_t>(file.size()));
  if (checked < 0) return checked;
  PersistentStore* store = SDKarte_GetStore();
  Persistents_LockStore(1);
  const int32_t datum = Values_GetById(ValueId_Systemdatum);
  const int32_t zeit = Values_GetById(ValueId_Systemzeit);
  Persistents_FactoryReset(1, 0, 0);
  Values_SetRawById(ValueId_Systemdatum, datum);
  Values_SetRawById(ValueId_Systemzeit, zeit);
  const int size = PageSizeOfCard();
  Persistents_GetBlock(store);
  store->codecTarget = nullptr;
  for (size_t at = 0; at + static_cast<size_t>(size) <= file.size(); at += static_cast<size_t>(size)) {
    // A file that passed the check: value pages carry a map mode, end pages mode 0.
    if (file[at + 4] == 0) continue;
    std::memcpy(store->page, file.data() + at, static_cast<size_t>(size));
    store->formatWord = -1;
    if (Persistents_BufferToStorage(store, size) <= 0) ADD_FAILURE() << "a checked page not applied at " << at;
    Persistents_LockStore(1);
  }
  PlainClampBlockA();
  Persistents_MarkBlocksChanged(1, 0);
  Persistents_SaveBlockA();
  Persistents_LockStore(0);
  return 0;
}

// A value page built pair by pair.
struct PageOf {
  std::vector<uint8_t> bytes;
  int at = STORE_BUFFER_HEADER_SIZE + 1;
  explicit PageOf(bool storageKeys = false) : bytes(static_cast<size_t>(PageSizeOfCard()), CBOR_BREAK) {
    StoreBufferHeader header;
    Persistents_MakeBufferHeader(&header, storageKeys ? 1 : 0);
    std::memcpy(bytes.data(), header.bytes, STORE_BUFFER_HEADER_SIZE);
    bytes[STORE_BUFFER_HEADER_SIZE] = CBOR_MAP_START;
  }
  int Limit() const { return static_cast<int>(bytes.size()) - 1; }
  PageOf& Number(int32_t key, int32_t value) {
    EXPECT_TRUE(Cbor_WriteInteger(bytes.data(), Limit(), &at, key));
    EXPECT_TRUE(Cbor_WriteInteger(bytes.data(), Limit(), &at, value));
    return *this;
  }
  PageOf& Bytes(int32_t key, const std::vector<uint8_t>& value) {
    EXPECT_TRUE(Cbor_WriteInteger(bytes.data(), Limit(), &at, key));
    EXPECT_TRUE(Cbor_WriteByteString(bytes.data(), Limit(), &at, value.data(), static_cast<uint32_t>(value.size())));
    return *this;
  }
};

// The first value of block A whose type the test asks for.
ValueId FirstInBlockA(bool (*wanted)(uint16_t type)) {
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->storage.variable == nullptr || !wanted(r->type)) continue;
    const auto* v = static_cast<const uint8_t*>(r->storage.variable);
    if (v >= Persistents_BlockA && v < Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE) return id;
  }
  return 0;
}

// Each value page of a settings file walked by the load's check and by the
// codec's readers, over pages of the card and thousands of damaged copies of
// them: both take and refuse the same pages.
TEST_F(SettingsFiles, ThePageCheckTakesWhatTheCodecsReadersTake) {
  Values_SetById(language, 2);
  ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
  const std::vector<uint8_t> file = File("KQSET000.SET");
  const int size = PageSizeOfCard();
  std::vector<std::vector<uint8_t>> pages;
  for (size_t at = 0; at + static_cast<size_t>(size) <= file.size(); at += static_cast<size_t>(size))
    pages.emplace_back(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + size);
  // Heads of every length, byte strings long and short, breaks and foreign majors.
  const uint8_t heads[] = {0x00, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1F, 0x20, 0x38, 0x3A, 0x40, 0x41, 0x57,
                           0x58, 0x59, 0x5A, 0x5B, 0x60, 0x80, 0xA0, 0xBF, 0xC0, 0xE0, 0xFF};
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  int taken = 0;
  int refused = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<uint8_t> page = pages[next() % pages.size()];
    const int changes = 1 + static_cast<int>(next() % 4);
    for (int c = 0; c < changes; ++c) {
      // Mostly inside the map; now and then the header or the padding.
      const uint32_t where = next() % 16 == 0 ? next() % static_cast<uint32_t>(size)
                                               : STORE_BUFFER_HEADER_SIZE + 1 + next() % 64;
      const uint32_t how = next() % 3;
      page[where] = how == 0 ? heads[next() % sizeof heads] : how == 1 ? static_cast<uint8_t>(next()) : CBOR_BREAK;
    }
    if (next() % 8 == 0) {
      // The map ends early: the rest is padding.
      const uint32_t from = STORE_BUFFER_HEADER_SIZE + 1 + next() % static_cast<uint32_t>(size - 9);
      std::fill(page.begin() + from, page.end(), CBOR_BREAK);
    }
    const bool plain = PlainValuePage(page.data(), size);
    ASSERT_EQ(SDKarte_IsSettingsValuePage(page.data(), size), plain ? 1 : 0) << "round " << round;
    (plain ? taken : refused) += 1;
  }
  for (const auto& page : pages)
    EXPECT_EQ(SDKarte_IsSettingsValuePage(page.data(), size), PlainValuePage(page.data(), size) ? 1 : 0);
  EXPECT_GT(taken, 1000);
  EXPECT_GT(refused, 1000);

  // At the edges the check reads nothing past the page: a page too short for
  // a header, the map's start and its break (each in a buffer of exactly its
  // size), and a pair whose key's head ends on the page's last byte.
  for (int cut = 1; cut < STORE_BUFFER_HEADER_SIZE + 2; ++cut) {
    const std::vector<uint8_t> shortPage(pages[0].begin(), pages[0].begin() + cut);
    EXPECT_EQ(SDKarte_IsSettingsValuePage(shortPage.data(), cut), 0) << cut;
  }
  const ValueId number = FirstInBlockA([](uint16_t type) { return type == VALUE_TYPE_U8; });
  ASSERT_NE(number, 0);
  // A byte string that leaves three bytes: a key's head 0x19 and its two argument bytes, the last one 0xFF.
  PageOf page;
  int afterKey = page.at;
  ASSERT_TRUE(Cbor_WriteInteger(page.bytes.data(), page.Limit(), &afterKey, number));
  page.Bytes(number, std::vector<uint8_t>(static_cast<size_t>(size - 3 - afterKey - 3), 7));
  ASSERT_EQ(page.at, size - 3);
  page.bytes[static_cast<size_t>(size - 3)] = 0x19;
  page.bytes[static_cast<size_t>(size - 2)] = 0x12;
  EXPECT_EQ(SDKarte_IsSettingsValuePage(page.bytes.data(), size), 0);
  EXPECT_EQ(PlainValuePage(page.bytes.data(), size), false);
}

// The load reads a file once and takes the values it wrote into the checked
// copy; the plain load decoded the file a second time into the reset block.
// Over files good, partial, odd and bad, both leave block A and the RAM
// block byte for byte alike, give the same code, ask the store for the same
// seals and writes, print the same and release the lock.
TEST_F(SettingsFiles, ALoadLeavesWhatThePlainTwoPassLoadLeft) {
  const int size = PageSizeOfCard();
  const auto page = static_cast<long>(size);
  // Values stored outside their limits, in both directions, partners among them.
  int outside = 0;
  for (ValueId id = Values_GetNextId(0); id != 0 && outside < 200; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->storage.variable == nullptr || r->describe == nullptr || r->type != VALUE_TYPE_U8) continue;
    const auto* v = static_cast<const uint8_t*>(r->storage.variable);
    if (v < Persistents_BlockA || v >= Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE) continue;
    ValueInfo info{};
    Values_DescribeClean(id, r, Values_GetRaw(id, r, 0), &info, 0);
    if (info.min >= info.max) continue;
    if (outside % 2 == 0 && info.max < 255) Values_SetRaw(id, r, info.max + 1);
    else if (info.min > 0) Values_SetRaw(id, r, info.min - 1);
    else continue;
    ++outside;
  }
  ASSERT_GT(outside, 20);
  // And numbers of every other type the clamp takes, each outside its limits.
  struct Range {
    uint16_t type;
    int64_t lowest, highest;
    int taken;
  } ranges[] = {{VALUE_TYPE_I8, -128, 127, 0},
                {VALUE_TYPE_I16, -32768, 32767, 0},
                {VALUE_TYPE_U16, 0, 65535, 0},
                {VALUE_TYPE_32, INT32_MIN, INT32_MAX, 0}};
  for (ValueId id = Values_GetNextId(0); id != 0; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->storage.variable == nullptr || r->describe == nullptr) continue;
    const auto* v = static_cast<const uint8_t*>(r->storage.variable);
    if (v < Persistents_BlockA || v >= Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE) continue;
    for (Range& range : ranges) {
      if (r->type != range.type || range.taken >= 10) continue;
      ValueInfo info{};
      Values_DescribeClean(id, r, Values_GetRaw(id, r, 0), &info, 0);
      if (info.min >= info.max) continue;
      if (range.taken % 2 == 0 && info.max < range.highest) Values_SetRaw(id, r, info.max + 1);
      else if (info.min > range.lowest) Values_SetRaw(id, r, info.min - 1);
      else continue;
      ++range.taken;
    }
  }
  for (const Range& range : ranges) EXPECT_GT(range.taken, 0) << range.type;
  // Bit values away from their defaults: the file then sets single bits of
  // bytes whose other bits it may leave.
  int flipped = 0;
  for (ValueId id = Values_GetNextId(0); id != 0 && flipped < 40; id = Values_GetNextId(id)) {
    const ValueRecord* r = Values_FindRecordById(id);
    if (r == nullptr || r->storage.variable == nullptr || !Values_IsBitType(r->type)) continue;
    const auto* v = static_cast<const uint8_t*>(r->storage.variable);
    if (v < Persistents_BlockA || v >= Persistents_BlockA + PERSISTENTS_BLOCK_A_SIZE) continue;
    Values_SetRaw(id, r, 1 - Values_GetRaw(id, r, 0));
    ++flipped;
  }
  ASSERT_EQ(flipped, 40);
  Set(ValueId_SDKarte_Logging_Intervall, 0);
  Values_SetById(language, 2);
  ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
  const std::vector<uint8_t> offLimits = File("KQSET000.SET");
  std::memcpy(Persistents_BlockA, savedA.data(), savedA.size());
  Values_SetById(language, 3);
  ASSERT_EQ(SDKarte_SaveSettings("KQSET000.SET"), 0);
  const std::vector<uint8_t> defaults = File("KQSET000.SET");

  const ValueId bit = FirstInBlockA([](uint16_t t) { return Values_IsBitType(t); });
  // A value carried as a byte string: a short text or byte block.
  const ValueId text = FirstInBlockA([](uint16_t t) {
    return (t > VALUE_TYPE_TEXT && t <= VALUE_TYPE_TEXT + 64) || (t > VALUE_TYPE_BYTES && t <= VALUE_TYPE_BYTES + 64);
  });
  ASSERT_NE(bit, 0);
  // The bit as the defaults hold it: the files below set it the other way.
  ValueRecord bitOfDefaultsRecord = *Values_FindRecordById(bit);
  bitOfDefaultsRecord.storage.variable = const_cast<uint8_t*>(Persistents_DefaultsA) +
                                         (static_cast<uint8_t*>(bitOfDefaultsRecord.storage.variable) - Persistents_BlockA);
  const int32_t bitAway = 1 - Values_GetRaw(bit, &bitOfDefaultsRecord, 0);
  ASSERT_NE(text, 0);
  const ValueRecord* textRecord = Values_FindRecordById(text);
  const auto textSize = static_cast<size_t>(textRecord->type - (textRecord->type > VALUE_TYPE_BYTES ? VALUE_TYPE_BYTES
                                                                                                     : VALUE_TYPE_TEXT));
  const uint32_t languageKey = SDKarte_GetStore()->descriptor->storageKey(language);
  ASSERT_NE(languageKey, 0u);
  ValueId unknown = 1;
  while (Values_FindRecordById(unknown) != nullptr) ++unknown;

  std::vector<uint8_t> damagedPage = defaults;
  damagedPage[page + 9] = 0xFC;  // a head no reader takes
  std::vector<uint8_t> checksumOff = defaults;
  checksumOff[defaults.size() - page + 2 * 8 + 2] ^= 0x01;
  std::vector<uint8_t> otherFormat = PageOf().Number(language, 4).bytes;
  otherFormat[2] = STORE_BUFFER_FORMAT + 1;
  const uint16_t crc = Crc16_Compute(otherFormat.data(), 6);
  otherFormat[6] = static_cast<uint8_t>(crc);
  otherFormat[7] = static_cast<uint8_t>(crc >> 8);
  std::vector<uint8_t> twoPages = PageOf().Number(unknown, 9).Number(language, 4).Number(bit, bitAway).bytes;
  const std::vector<uint8_t> second =
      PageOf()
          .Bytes(text, std::vector<uint8_t>(textSize, 'x'))
          .Bytes(text, std::vector<uint8_t>(textSize + 1, 'y'))  // the wrong length: not taken
          .Number(bit, 1 - bitAway)
          .Number(bit, bitAway)
          .Bytes(ValueId_SDKarte_Logging_Intervall, {1, 2, 3, 4, 5, 6, 7})  // a number as its length
          .Number(ValueId_Systemdatum, 12345)
          .bytes;
  twoPages.insert(twoPages.end(), second.begin(), second.end());
  std::vector<uint8_t> knownThenUnknown = PageOf().Number(language, 4).bytes;
  const std::vector<uint8_t> onlyUnknown = PageOf().Number(unknown, 9).bytes;
  knownThenUnknown.insert(knownThenUnknown.end(), onlyUnknown.begin(), onlyUnknown.end());

  // The variant whose reset applies fixed presets, its pump's relay among them.
  VariantDescriptor presets = *Variant_GetDescriptor();
  presets.calvantisPb = 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const VariantDescriptor* variant = nullptr;
  };
  const std::vector<Case> cases = {
      {"the defaults' file", defaults},
      {"values outside their limits", offLimits},
      {"value pages only", {offLimits.begin(), offLimits.end() - page}},
      {"the first page only", {offLimits.begin(), offLimits.begin() + page}},
      {"a damaged page", damagedPage},
      {"cut inside a page", {defaults.begin(), defaults.begin() + page + page / 2}},
      {"checksum off", checksumOff},
      {"a page of another format", otherFormat},
      {"an unknown id among known ones, bits, texts, numbers as byte strings", twoPages},
      {"only an unknown id", PageOf().Number(unknown, 9).bytes},
      {"a page of only an unknown id after a good one", knownThenUnknown},
      {"storage keys", PageOf(true).Number(static_cast<int32_t>(languageKey), 4).bytes},
      {"one value, after a reset with fixed presets", PageOf().Number(language, 4).bytes, &presets},
  };
  int loaded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Variant_SetDescriptor(c.variant);
    // A controller whose settings are not the defaults, nor the file's.
    std::memcpy(Persistents_BlockA, savedA.data(), savedA.size());
    Values_SetById(language, 5);
    Set(ValueId_SDKarte_Logging_Intervall, 600);
    Clock(kNoon + 3 * kDay);
    Values_SetRawById(bit, 1 - bitAway);
    std::memset(textRecord->storage.variable, 'z', textSize);
    const std::vector<uint8_t> a = SavedA();
    const std::vector<uint8_t> ram(Persistents_RamBlock, Persistents_RamBlock + PERSISTENTS_RAM_BLOCK_SIZE);

    struct Outcome {
      int code;
      std::vector<uint8_t> a, ram;
      std::vector<StoreRequestLog::Entry> requests;
      std::string printed;
      int locked;
    };
    auto run = [&](bool plain) {
      std::memcpy(Persistents_BlockA, a.data(), a.size());
      std::memcpy(Persistents_RamBlock, ram.data(), ram.size());
      App_ClearFlags(0xFF);
      StoreRequestLog::Entries().clear();
      fake::Host().printed.clear();
      char root[32];
      SDKarte_BuildRoot(root, sizeof root);  // each variant has its own folder
      Card().folders.insert(root);
      Card().files[std::string(root) + "/KQSET001.SET"].data = c.bytes;
      Outcome o;
      o.code = plain ? PlainLoad(c.bytes) : SDKarte_LoadSettings("KQSET001.SET");
      o.a = SavedA();
      o.ram.assign(Persistents_RamBlock, Persistents_RamBlock + PERSISTENTS_RAM_BLOCK_SIZE);
      o.requests = StoreRequestLog::Entries();
      o.printed = fake::Host().printed;
      o.locked = Persistents_IsStoreLocked();
      return o;
    };
    const Outcome plain = run(true);
    const Outcome load = run(false);
    EXPECT_EQ(load.code, plain.code);
    EXPECT_TRUE(load.a == plain.a);
    for (size_t i = 0; i < load.a.size() && i < plain.a.size(); ++i)
      if (load.a[i] != plain.a[i]) {
        ADD_FAILURE() << "block A differs first at " << i;
        break;
      }
    EXPECT_TRUE(load.ram == plain.ram);
    ASSERT_EQ(load.requests.size(), plain.requests.size());
    for (size_t i = 0; i < load.requests.size(); ++i) {
      EXPECT_EQ(load.requests[i].write, plain.requests[i].write);
      EXPECT_EQ(load.requests[i].a, plain.requests[i].a);
      EXPECT_EQ(load.requests[i].b, plain.requests[i].b);
    }
    EXPECT_EQ(load.printed, plain.printed);
    EXPECT_EQ(load.locked, 0);
    EXPECT_EQ(plain.locked, 0);
    if (load.code < 0) {
      EXPECT_TRUE(load.a == a);
    } else {
      ++loaded;
      EXPECT_NE(Get(language), 5);
    }
  }
  Variant_SetDescriptor(nullptr);
  EXPECT_EQ(loaded, 7);
}

TEST_F(SettingsFiles, WorkerRunsSaveAndLoadRequestsAndReportsThem) {
  Pass();
  ASSERT_EQ(NextName(), "KQSET000.SET");
  Set(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte, 1);
  Pass();
  EXPECT_EQ(Get(ValueId_SDKarte_Anfrage_SchreibeEinstellwerte), 0);
  EXPECT_EQ(Get(ValueId_ModalProgress_Phase), 1);
  EXPECT_EQ(Get(ValueId_ModalProgress_Result), 0);
  EXPECT_EQ(Get(ValueId_SDKarte_Fortschritt_SchreibeEinstellwerte), 100);
  EXPECT_EQ(Name(0), "KQSET000.SET");
  EXPECT_EQ(NextName(), "KQSET001.SET");

  File("KQSET000.SET").pop_back();
  PutFile("KQSET005.SET");  // put on the card since the list was made
  std::strcpy(SDKarte_TextVariable(ValueId_SDKarte_Settings_FileNameSelected, nullptr), "KQSET000.SET");
  Set(ValueId_SDKarte_Anfrage_LeseEinstellwerte, 1);
  Set(ValueId_SDKarte_Fortschritt_LeseEinstellwerte, 55);  // left by an earlier load
  Pass();
  EXPECT_EQ(Get(ValueId_SDKarte_Anfrage_LeseEinstellwerte), 0);
  EXPECT_EQ(Get(ValueId_ModalProgress_Phase), 2);
  EXPECT_EQ(Get(ValueId_ModalProgress_Result), TVM_ERR_FATAL);
  EXPECT_EQ(Get(ValueId_SDKarte_Fortschritt_LeseEinstellwerte), 0);
  EXPECT_EQ(Name(0), "KQSET005.SET") << "the list is made again after a load";
}

TEST_F(SdCard, FirmwareSignatureIsWrittenOnlyWhenItDiffers) {
  const ValueRecord* record = Values_FindRecordById(ValueId_FirmwareSignature);
  auto* stored = static_cast<uint8_t*>(record->storage.variable);
  std::memset(stored, 0, 32);
  StoreRequestLog::Entries().clear();
  FirmwareSignature_Update();
  const uint8_t expected[12] = {0x12, 0x71, 208, 0, 0x01, 0x0A, 0x80, 0x20, 0x28, 0xE1, 0x65, 0x02};
  EXPECT_EQ(std::memcmp(stored, expected, sizeof expected), 0);
  for (int i = 12; i < 32; ++i) EXPECT_EQ(stored[i], 0) << i;
  EXPECT_FALSE(StoreRequestLog::Entries().empty());
  StoreRequestLog::Entries().clear();
  FirmwareSignature_Update();
  EXPECT_TRUE(StoreRequestLog::Entries().empty());
  // A stored signature that differs in its last byte only is written anew.
  stored[31] = 0x5A;
  FirmwareSignature_Update();
  EXPECT_EQ(stored[31], 0);
  EXPECT_FALSE(StoreRequestLog::Entries().empty());
}

}  // namespace
