// The weekly time-switch pool: allocation with the heating circuits' default
// day, keep and ageing, the state at a time and the next switching point.
#include <gtest/gtest.h>

#include <vector>

#include <cstring>

#include "Tcc.h"
#include "Values_Directory.h"
#include "Values_Model.h"
#include "regelung/Wsu.h"
#include "values/ValuesTestState.h"

namespace {

constexpr uint32_t kTag = 86400;
// 2001-01-01 was a Monday: day 0 of the clock.
uint32_t Zeit(int tag, int stunde, int minute) { return tag * kTag + stunde * 3600u + minute * 60u; }

struct WsuPool : ValuesStateFixture {
  void SetUp() override {
    ValuesStateFixture::SetUp();
    for (int n = 1; n <= WSU_ANZAHL; ++n) Wsu_Free(n);
  }
  ValueId heizkreis = Values_FindIdByName("Heizung_Heizkreis1_SchaltuhrNr");
};

TEST_F(WsuPool, HeatingCircuitSwitchRunsSixToTwentyTwoEveryDay) {
  ASSERT_NE(heizkreis, 0);
  const int32_t n = Wsu_Allocate(heizkreis);
  ASSERT_EQ(n, 1);
  const WsuTeilA* p = Wsu_Get(n)->programm;
  for (int tag = 0; tag < 7; ++tag) {
    EXPECT_EQ(Wsu_GetSwitchState(p, Zeit(tag, 5, 59)), 1) << tag;
    EXPECT_EQ(Wsu_GetSwitchState(p, Zeit(tag, 6, 0)), 2) << tag;
    EXPECT_EQ(Wsu_GetSwitchState(p, Zeit(tag, 22, 0)), 1) << tag;
  }
  // Each stored day holds its one window and five free ones (255).
  const std::vector<uint8_t> tag = {24, 88, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  for (const uint8_t* daten : {p->Schaltuhr_Woche_TagMo_Daten, p->Schaltuhr_Woche_TagDi_Daten,
                               p->Schaltuhr_Woche_TagMi_Daten, p->Schaltuhr_Woche_TagDo_Daten,
                               p->Schaltuhr_Woche_TagFr_Daten, p->Schaltuhr_Woche_TagSa_Daten,
                               p->Schaltuhr_Woche_TagSo_Daten})
    EXPECT_EQ(std::vector<uint8_t>(daten, daten + 12), tag);
  // The next switching point lies after the time asked, never at it.
  struct Fall {
    uint32_t jetzt;
    int art;
    uint32_t naechster;
  };
  for (const Fall& f : {Fall{Zeit(2, 21, 59), 1, Zeit(2, 22, 0)}, Fall{Zeit(2, 22, 0), 2, Zeit(3, 6, 0)},
                        Fall{Zeit(2, 5, 59), 2, Zeit(2, 6, 0)}, Fall{Zeit(2, 6, 0), 1, Zeit(2, 22, 0)}}) {
    uint32_t t = f.jetzt;
    EXPECT_EQ(Wsu_NextSwitchTime(p, &t), f.art) << f.jetzt;
    EXPECT_EQ(t, f.naechster) << f.jetzt;
  }
}

TEST_F(WsuPool, EveryCircuitAndEachOfItsRoomThermostatsGetsTheDefaultDay) {
  for (const char* besitzer : {"Heizung_Heizkreis7_SchaltuhrNr", "Heizung_Heizkreis1_Raumthermostat5_SchaltuhrNr",
                               "Heizung_Heizkreis7_Raumthermostat5_SchaltuhrNr"}) {
    const ValueId id = Values_FindIdByName(besitzer);
    ASSERT_NE(id, 0) << besitzer;
    const int32_t n = Wsu_Allocate(id);
    ASSERT_GE(n, 1) << besitzer;
    EXPECT_EQ(Wsu_GetSwitchState(Wsu_Get(n)->programm, Zeit(3, 6, 0)), 2) << besitzer;
    Wsu_Free(n);
  }
}

TEST_F(WsuPool, OtherOwnersGetAnEmptyProgram) {
  const int32_t n = Wsu_Allocate(12345);
  ASSERT_GE(n, 1);
  Umgebung env{};
  env.systemdatum = Zeit(0, 12, 0);
  EXPECT_EQ(Wsu_GetSwitchState(Wsu_Get(n)->programm, env.systemdatum), 0);
  EXPECT_EQ(Wsu_GetStatus(&env, 1, n), 9);
  EXPECT_EQ(Wsu_GetStatus(&env, 0, n), 6);
  EXPECT_EQ(Wsu_GetStatus(&env, 1, 51), 6);
  uint32_t t = env.systemdatum;
  EXPECT_EQ(Wsu_GetNextSwitch(&env, 0, n, &t), 6);  // switched off: no switch to come
  EXPECT_EQ(Wsu_GetNextSwitch(&env, 1, 51, &t), 6);
  EXPECT_EQ(Wsu_NextSwitchTime(Wsu_Get(n)->programm, &t), 0);
  EXPECT_EQ(t, env.systemdatum);
}

TEST_F(WsuPool, WindowsOverMidnightAndWholeDays) {
  WsuTeilA p;
  std::memset(&p, 255, sizeof p);
  p.Programm = Wsu_Schaltuhr_Woche_Initialisiert_Bit;
  p.Schaltuhr_Woche_TagMo_Daten[0] = 88;  // 22:00 to 06:00
  p.Schaltuhr_Woche_TagMo_Daten[1] = 24;
  p.Schaltuhr_Woche_TagDi_Daten[0] = 0;   // the whole day
  p.Schaltuhr_Woche_TagDi_Daten[1] = 0;
  p.Schaltuhr_Woche_TagMi_Daten[0] = 40;  // start equal to end: no window
  p.Schaltuhr_Woche_TagMi_Daten[1] = 40;
  EXPECT_EQ(Wsu_GetSwitchState(&p, Zeit(0, 23, 0)), 2);
  EXPECT_EQ(Wsu_GetSwitchState(&p, Zeit(0, 5, 0)), 2);
  EXPECT_EQ(Wsu_GetSwitchState(&p, Zeit(0, 12, 0)), 1);
  EXPECT_EQ(Wsu_GetSwitchState(&p, Zeit(1, 12, 0)), 2);
  EXPECT_EQ(Wsu_GetSwitchState(&p, Zeit(2, 10, 0)), 0);
  // The over-midnight window ends at its end minute; a window whose end is
  // not set switches nothing.
  EXPECT_EQ(Wsu_GetSwitchState(&p, Zeit(0, 6, 0)), 1);
  p.Schaltuhr_Woche_TagDo_Daten[0] = 40;
  EXPECT_EQ(Wsu_GetSwitchState(&p, Zeit(3, 12, 0)), 0);
  // Without its initialised bit, whatever other bits it holds, no window counts.
  p.Programm = static_cast<uint8_t>(~Wsu_Schaltuhr_Woche_Initialisiert_Bit);
  EXPECT_EQ(Wsu_GetSwitchState(&p, Zeit(1, 12, 0)), 0);
  p.Programm = Wsu_Schaltuhr_Woche_Initialisiert_Bit;
  // From Wednesday the search runs over eight days to Monday's 06:00 end.
  uint32_t t = Zeit(2, 10, 0);
  EXPECT_EQ(Wsu_NextSwitchTime(&p, &t), 1);
  EXPECT_EQ(t, Zeit(7, 6, 0));
  // A program of one window, passed today, switches next on the same weekday.
  WsuTeilA q;
  std::memset(&q, 255, sizeof q);
  q.Programm = Wsu_Schaltuhr_Woche_Initialisiert_Bit;
  q.Schaltuhr_Woche_TagMi_Daten[0] = 32;  // 08:00 to 09:00
  q.Schaltuhr_Woche_TagMi_Daten[1] = 36;
  t = Zeit(2, 10, 0);
  EXPECT_EQ(Wsu_NextSwitchTime(&q, &t), 2);
  EXPECT_EQ(t, Zeit(9, 8, 0));
  // Where one window ends as the next starts, the point is the end: a start
  // only takes a point that lies before every one found so far.
  q.Schaltuhr_Woche_TagMi_Daten[2] = 36;  // 09:00 to 10:00
  q.Schaltuhr_Woche_TagMi_Daten[3] = 40;
  t = Zeit(2, 8, 30);
  EXPECT_EQ(Wsu_NextSwitchTime(&q, &t), 1);
  EXPECT_EQ(t, Zeit(2, 9, 0));
}

TEST_F(WsuPool, EachWeekdayAndEachOfItsSixWindowsSwitchOnTheirOwn) {
  WsuTeilA p;
  std::memset(&p, 255, sizeof p);
  p.Programm = Wsu_Schaltuhr_Woche_Initialisiert_Bit;
  uint8_t* tage[7] = {p.Schaltuhr_Woche_TagMo_Daten, p.Schaltuhr_Woche_TagDi_Daten, p.Schaltuhr_Woche_TagMi_Daten,
                      p.Schaltuhr_Woche_TagDo_Daten, p.Schaltuhr_Woche_TagFr_Daten, p.Schaltuhr_Woche_TagSa_Daten,
                      p.Schaltuhr_Woche_TagSo_Daten};
  // Day d has one window, in slot d % 6, from (d + 1):00 to (d + 1):30.
  for (int d = 0; d < 7; ++d) {
    tage[d][2 * (d % 6)] = static_cast<uint8_t>(4 * (d + 1));
    tage[d][2 * (d % 6) + 1] = static_cast<uint8_t>(4 * (d + 1) + 2);
  }
  for (int d = 0; d < 7; ++d) {
    for (int h = 1; h <= 7; ++h)
      EXPECT_EQ(Wsu_GetSwitchState(&p, Zeit(d, h, 15)), h == d + 1 ? 2 : 1) << d << " " << h;
    uint32_t t = Zeit(d, 0, 0);
    EXPECT_EQ(Wsu_NextSwitchTime(&p, &t), 2) << d;
    EXPECT_EQ(t, Zeit(d, d + 1, 0)) << d;
  }
}

TEST_F(WsuPool, StatusAndNextSwitchOfAnAllocatedSwitchFollowItsWindow) {
  const int32_t n = Wsu_Allocate(heizkreis);
  Umgebung env{};
  struct Fall {
    uint32_t jetzt;
    uint8_t status, naechster;
  };
  // 06:00 to 22:00: in the window 10, next the end (9); outside 9, next the start (10).
  for (const Fall& f : {Fall{Zeit(1, 12, 0), 10, 9}, Fall{Zeit(1, 23, 0), 9, 10}}) {
    env.systemdatum = f.jetzt;
    EXPECT_EQ(Wsu_GetStatus(&env, 1, n), f.status) << f.jetzt;
    uint32_t t = f.jetzt;
    EXPECT_EQ(Wsu_GetNextSwitch(&env, 1, n, &t), f.naechster) << f.jetzt;
  }
}

TEST_F(WsuPool, KeptSwitchesStayAndOrphansAreFreedOnTheEleventhPass) {
  const int32_t behalten = Wsu_Allocate(heizkreis);
  const int32_t verwaist = Wsu_Allocate(heizkreis);
  // Kept once, after a pass had aged it: the keep starts its count afresh.
  const int32_t spaet = Wsu_Allocate(heizkreis);
  Wsu_Age();
  Wsu_Keep(nullptr, nullptr, spaet);
  const int32_t frei = Wsu_CountFree();
  for (int pass = 1; pass <= 10; ++pass) {
    Wsu_Keep(nullptr, nullptr, behalten);
    Wsu_Age();
    EXPECT_EQ(Wsu_Get(verwaist)->programm->Zuteilung & Wsu_Belegt_Bit, pass < 10 ? Wsu_Belegt_Bit : 0) << pass;
    EXPECT_NE(Wsu_Get(spaet)->programm->Zuteilung & Wsu_Belegt_Bit, 0) << pass;
  }
  Wsu_Keep(nullptr, nullptr, behalten);
  Wsu_Age();
  EXPECT_EQ(Wsu_CountFree(), frei + 2);
  EXPECT_EQ(Wsu_Get(verwaist)->programm->Zuteilung & Wsu_Belegt_Bit, 0);
  EXPECT_EQ(Wsu_Get(spaet)->programm->Zuteilung & Wsu_Belegt_Bit, 0);
  EXPECT_NE(Wsu_Get(behalten)->programm->Zuteilung & Wsu_Belegt_Bit, 0);
  // A free switch counts no passes.
  EXPECT_EQ(Wsu_Get(verwaist)->live->Ttl, 0);
}

// A switch given back and taken again before the next pass counts its passes
// from the taking, not from those of the owner before: ten unkept passes keep it.
TEST_F(WsuPool, ASwitchTakenAgainCountsItsPassesAfresh) {
  const int32_t n = Wsu_Allocate(heizkreis);
  for (int pass = 1; pass <= 10; ++pass) Wsu_Age();
  Wsu_Free(n);
  ASSERT_EQ(Wsu_Allocate(heizkreis), n);
  EXPECT_EQ(Wsu_Get(n)->live->Ttl, 0);
  for (int pass = 1; pass <= 10; ++pass) {
    Wsu_Age();
    EXPECT_NE(Wsu_Get(n)->programm->Zuteilung & Wsu_Belegt_Bit, 0) << pass;
  }
}

// A switch taken or given back is written at once, not put off.
TEST_F(WsuPool, AnAllocationAndAFreeAskForAWriteAtOnce) {
  for (ValueId besitzer : {heizkreis, ValueId{12345}}) {
    StoreRequestLog::Entries().clear();
    const int32_t n = Wsu_Allocate(besitzer);
    EXPECT_FALSE(StoreRequestLog::Writes().empty()) << besitzer;
    StoreRequestLog::Entries().clear();
    Wsu_Free(n);
    EXPECT_FALSE(StoreRequestLog::Writes().empty()) << besitzer;
  }
}

TEST_F(WsuPool, FullPoolRefusesAndNumbersOutsideAreTheEmptyEntry) {
  for (int n = 1; n <= WSU_ANZAHL; ++n) ASSERT_EQ(Wsu_Allocate(1), n);
  EXPECT_EQ(Wsu_Allocate(1), -1);
  EXPECT_EQ(Wsu_CountFree(), 0);
  EXPECT_EQ(Wsu_Get(0)->programm, nullptr);
  EXPECT_EQ(Wsu_Get(51)->programm, nullptr);
  Wsu_Free(51);
  EXPECT_EQ(Wsu_GetWocheValueId(1), Wsu_Get(1)->id + 4);
}

}  // namespace
