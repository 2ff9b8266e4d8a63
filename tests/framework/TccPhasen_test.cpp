#include "TccPhasen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Liste = std::vector<std::string>;

Liste protokoll;
int wiederholungen = 0;  // how often phase 2 still asks to be called again

int32_t Phase1(uint32_t budget, void*) {
  protokoll.push_back("p1:" + std::to_string(budget));
  return 0;
}
int32_t Phase2(uint32_t, void*) {
  protokoll.push_back("p2");
  return wiederholungen-- > 0 ? 1 : 0;
}
void ZyklusStart(void* kontext) { protokoll.push_back(std::string("start:") + static_cast<const char*>(kontext)); }

void Ueberlauf(PhasenPlan*, PhasenAufgabe*) { protokoll.push_back("ueberlauf"); }
void ZyklusEnde(PhasenPlan*, PhasenAufgabe*) { protokoll.push_back("ende"); }
void StatistikStart(PhasenPlan*, PhasenAufgabe*) { protokoll.push_back("statistik start"); }
void Betreten(PhasenPlan*, PhasenAufgabe*, const PhasenEintrag*) { protokoll.push_back("betreten"); }

class Phasen : public ::testing::Test {
 protected:
  void SetUp() override {
    protokoll.clear();
    wiederholungen = 0;
    statistik1 = PhasenStatistik{};
    statistik1.betreten = Betreten;
    eintraege[0] = PhasenEintrag{45, Phase1, &statistik1};
    eintraege[1] = PhasenEintrag{30, Phase2, nullptr};
    aufgabe = PhasenAufgabe{0, ZyklusStart, 2, eintraege, &zustand, nullptr};
    plan = PhasenPlan{const_cast<char*>("ctx"), 1, &aufgabe};
    Tcc_InitialisierePhasen(&plan);
  }
  PhasenStatistik statistik1;
  PhasenEintrag eintraege[2];
  PhasenZustand zustand;
  AufgabenStatistik aufgabenStatistik{};
  PhasenAufgabe aufgabe;
  PhasenPlan plan;
};

TEST_F(Phasen, APhaseRunsOnlyWhenTheBudgetCoversItsEstimate) {
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 2);  // idle, no period: wait 0
  Tcc_AktualisierePhasenZeit(&plan, 5);  // the due time 0 now lies behind the clock: still no wait
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 2);
  Tcc_StartePhasenZyklus(&plan, &aufgabe);
  EXPECT_TRUE(Tcc_IstPhasenZyklusAktiv(&plan, &aufgabe));
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 40), (40 << 8) | 2);
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 0);
  EXPECT_EQ(protokoll, (Liste{"start:ctx", "p1:1000"}));
  EXPECT_EQ(zustand.aktuellePhase, 2u);
  // A budget equal to the estimate covers it.
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 30), 0);
  EXPECT_EQ(protokoll.back(), "p2");
}

// A plan has work while a task's cycle is asked for or runs, the last task's
// as well as the first's; once every cycle has ended it has none.
TEST_F(Phasen, APlanHasWorkWhileACycleIsAskedForOrRuns) {
  PhasenZustand zustand2{};
  PhasenAufgabe aufgaben[2] = {aufgabe, PhasenAufgabe{0, nullptr, 2, eintraege, &zustand2, nullptr}};
  PhasenPlan zwei{const_cast<char*>("ctx"), 2, aufgaben};
  Tcc_InitialisierePhasen(&zwei);
  EXPECT_FALSE(Tcc_HatPhasenArbeit(&zwei));
  Tcc_StartePhasenZyklus(&zwei, &aufgaben[1]);
  EXPECT_TRUE(Tcc_HatPhasenArbeit(&zwei));
  Tcc_VerarbeitePhasenAufgabe(&zwei, &aufgaben[1], 1000);
  ASSERT_NE(zustand2.aktuellePhase, 0u);
  EXPECT_TRUE(Tcc_HatPhasenArbeit(&zwei));
  for (int i = 0; i < 10 && zustand2.aktuellePhase != 0; ++i) Tcc_VerarbeitePhasenAufgabe(&zwei, &aufgaben[1], 1000);
  EXPECT_EQ(zustand2.aktuellePhase, 0u);
  EXPECT_FALSE(Tcc_HatPhasenArbeit(&zwei));
  // A start asked for while no cycle runs (a period that came due) is work too.
  zustand2.startAnforderung = 1;
  EXPECT_TRUE(Tcc_HatPhasenArbeit(&zwei));
}

// A phase without an operation, and a task without a phase table, count as
// finished at once: the cycle moves on.
TEST_F(Phasen, APhaseWithoutAnOperationIsPassed) {
  for (const bool ohneTabelle : {false, true}) {
    SCOPED_TRACE(ohneTabelle ? "no phase table" : "no operation");
    protokoll.clear();
    eintraege[0].operation = nullptr;
    aufgabe.phasen = ohneTabelle ? nullptr : eintraege;
    Tcc_InitialisierePhasen(&plan);
    Tcc_StartePhasenZyklus(&plan, &aufgabe);
    EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 0);
    EXPECT_EQ(zustand.aktuellePhase, 2u);
    EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 0);
    EXPECT_EQ(protokoll, ohneTabelle ? Liste{"start:ctx"} : (Liste{"start:ctx", "p2"}));
  }
}

// Tasks and phases are numbered from 1 to their count; other numbers find nothing.
TEST_F(Phasen, LookupsByNumberStayInsideTheirRange) {
  EXPECT_EQ(Tcc_GetPhasenAufgabe(nullptr, 1), nullptr);
  const struct {
    int32_t n;
    bool aufgabe;
    bool eintrag;
  } faelle[] = {{-1, false, false}, {0, false, false}, {1, true, true}, {2, false, true}, {3, false, false}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.n);
    EXPECT_EQ(Tcc_GetPhasenAufgabe(&plan, f.n), f.aufgabe ? &aufgabe : nullptr);
    EXPECT_EQ(Tcc_GetPhasenEintrag(&aufgabe, f.n), f.eintrag ? &eintraege[f.n - 1] : nullptr);
  }
}

TEST_F(Phasen, APhaseThatAsksAgainStaysCurrent) {
  Tcc_StartePhasenZyklus(&plan, &aufgabe);
  wiederholungen = 2;
  Tcc_VerarbeitePhasen(&plan, 1000);
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), (1000 << 8) | 2);  // phase answered 1: no progress
  EXPECT_EQ(zustand.aktuellePhase, 2u);
  Tcc_StartePhasenZyklus(&plan, &aufgabe);  // running: no change
  EXPECT_EQ(zustand.aktuellePhase, 2u);
  Tcc_VerarbeitePhasen(&plan, 1000);
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 0);
  EXPECT_EQ(zustand.aktuellePhase, 3u);  // all done
  EXPECT_EQ(protokoll, (Liste{"start:ctx", "p1:1000", "p2", "p2", "p2"}));
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 2);  // back to idle
  EXPECT_FALSE(Tcc_IstPhasenZyklusAktiv(&plan, &aufgabe));
}

TEST_F(Phasen, APendingStartRequestBeginsTheNextCycleInsteadOfIdling) {
  Tcc_StartePhasenZyklus(&plan, &aufgabe);
  Tcc_VerarbeitePhasen(&plan, 1000);
  Tcc_VerarbeitePhasen(&plan, 1000);
  zustand.startAnforderung = 1;
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 0);
  EXPECT_EQ(zustand.aktuellePhase, 1u);
  EXPECT_EQ(zustand.startAnforderung, 0u);
  EXPECT_EQ(protokoll, (Liste{"start:ctx", "p1:1000", "p2", "start:ctx"}));

  // An idle task with a pending request starts its cycle on the next step.
  Tcc_VerarbeitePhasen(&plan, 1000);
  Tcc_VerarbeitePhasen(&plan, 1000);
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 2);
  zustand.startAnforderung = 1;
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 0);
  EXPECT_EQ(zustand.aktuellePhase, 1u);
  EXPECT_EQ(zustand.startAnforderung, 0u);
}

TEST_F(Phasen, StatisticsKeepTheLargestTimesAndSumTheDurations) {
  PhasenStatistik statistik2{};
  eintraege[1].statistik = &statistik2;
  aufgabe.statistik = &aufgabenStatistik;
  Tcc_InitialisierePhasen(&plan);
  // Cycle 1 from clock 0: phase 1 takes 7, phase 2 takes 3, the end comes 2 later.
  Tcc_StartePhasenZyklus(&plan, &aufgabe);
  for (uint32_t vergangen : {7u, 3u, 2u}) {
    Tcc_AktualisierePhasenZeit(&plan, vergangen);
    EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), vergangen == 2u ? 2 : 0);
  }
  // Cycle 2 starts 4 after the idle step and runs without the clock moving.
  Tcc_AktualisierePhasenZeit(&plan, 4);
  Tcc_StartePhasenZyklus(&plan, &aufgabe);
  for (int i = 0; i < 3; ++i) Tcc_VerarbeitePhasen(&plan, 1000);
  struct Fall {
    const PhasenStatistik* s;
    uint32_t laeufe, maxVersatz, maxDauer, summeDauer;
  } faelle[] = {{&statistik1, 2, 0, 7, 7}, {&statistik2, 2, 7, 3, 3}};
  for (const Fall& f : faelle) {
    EXPECT_EQ(f.s->laeufe, f.laeufe);
    EXPECT_EQ(f.s->maxVersatz, f.maxVersatz);
    EXPECT_EQ(f.s->maxDauer, f.maxDauer);
    EXPECT_EQ(f.s->summeDauer, f.summeDauer);
  }
  EXPECT_EQ(aufgabenStatistik.zyklen, 2u);
  EXPECT_EQ(aufgabenStatistik.maxZykluszeit, 12u);
  EXPECT_EQ(aufgabenStatistik.summeZykluszeit, 12u);

  // A clock jump of half the range reads as a negative time and counts 0.
  Tcc_StartePhasenZyklus(&plan, &aufgabe);
  Tcc_AktualisierePhasenZeit(&plan, 0x80000000u);
  Tcc_VerarbeitePhasen(&plan, 1000);
  EXPECT_EQ(statistik1.laeufe, 3u);
  EXPECT_EQ(statistik1.maxDauer, 7u);
  EXPECT_EQ(statistik1.summeDauer, 7u);
  EXPECT_EQ(statistik2.maxVersatz, 7u);
}

TEST_F(Phasen, EveryTaskKeepsItsOwnClock) {
  PhasenZustand zustand2{};
  PhasenAufgabe aufgaben[2] = {aufgabe, PhasenAufgabe{10, nullptr, 2, eintraege, &zustand2, nullptr}};
  PhasenPlan zwei{const_cast<char*>("zwei"), 2, aufgaben};
  Tcc_InitialisierePhasen(&zwei);  // task 2 starts its first cycle, task 1 (no period) stays idle
  Tcc_AktualisierePhasenZeit(&zwei, 25);
  EXPECT_EQ(zustand.uhr, 25u);
  EXPECT_EQ(zustand.aktuellePhase, 0u);
  EXPECT_EQ(zustand2.uhr, 25u);
  EXPECT_EQ(zustand2.naechsteFaelligkeit, 30u);
  EXPECT_EQ(zustand2.startAnforderung, 1u);
}

// A cycle's start enters phase 1 and tells the statistics' start hook after the task's own,
// not its end hook.
TEST_F(Phasen, ACycleStartTellsTheStatisticsStartHook) {
  aufgabe.statistik = &aufgabenStatistik;
  aufgabenStatistik.zyklusStart = StatistikStart;
  aufgabenStatistik.zyklusEnde = ZyklusEnde;
  protokoll.clear();
  Tcc_StartePhasenZyklus(&plan, &aufgabe);
  EXPECT_EQ(protokoll, (Liste{"betreten", "start:ctx", "statistik start"}));
  EXPECT_EQ(aufgabenStatistik.zyklen, 1u);
}

TEST_F(Phasen, PeriodicTaskCountsOverrunsWhileACycleRuns) {
  aufgabe.periode = 10;
  aufgabe.statistik = &aufgabenStatistik;
  aufgabenStatistik.ueberlauf = Ueberlauf;
  aufgabenStatistik.zyklusEnde = ZyklusEnde;
  Tcc_InitialisierePhasen(&plan);
  EXPECT_EQ(zustand.aktuellePhase, 1u);
  EXPECT_EQ(zustand.naechsteFaelligkeit, 10u);
  EXPECT_EQ(aufgabenStatistik.zyklen, 1u);

  protokoll.clear();
  Tcc_AktualisierePhasenZeit(&plan, 25);
  EXPECT_EQ(aufgabenStatistik.ueberlaeufe, 2u);
  EXPECT_EQ(protokoll, (Liste{"ueberlauf", "ueberlauf"}));  // the overrun hook hears each one
  EXPECT_EQ(zustand.naechsteFaelligkeit, 30u);
  EXPECT_EQ(zustand.startAnforderung, 1u);

  Tcc_VerarbeitePhasen(&plan, 1000);  // phase 1 (entered at clock 0, left at 25)
  EXPECT_EQ(statistik1.laeufe, 1u);
  EXPECT_EQ(statistik1.maxDauer, 25u);
  EXPECT_EQ(statistik1.summeDauer, 25u);
  Tcc_VerarbeitePhasen(&plan, 1000);  // phase 2
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), 0);  // cycle end, the pending request starts the next one
  EXPECT_EQ(aufgabenStatistik.zyklen, 2u);
  EXPECT_EQ(aufgabenStatistik.maxZykluszeit, 25u);
  Tcc_VerarbeitePhasen(&plan, 1000);
  Tcc_VerarbeitePhasen(&plan, 1000);
  // Idle with the next due time 5 ahead: the answer carries the wait.
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 1000), (5 << 8) | 2);
  EXPECT_EQ(Tcc_VerarbeitePhasen(&plan, 3), (3 << 8) | 2);  // the budget caps the reported wait
}

TEST_F(Phasen, TheSmallestWaitLimitsTheLaterTasksBudget) {
  PhasenZustand zustand2{};
  PhasenAufgabe aufgaben[2] = {aufgabe, PhasenAufgabe{100, nullptr, 2, eintraege, &zustand2, nullptr}};
  aufgaben[0].periode = 20;
  PhasenPlan zwei{const_cast<char*>("zwei"), 2, aufgaben};
  Tcc_InitialisierePhasen(&zwei);  // both start their first cycle
  protokoll.clear();
  Tcc_StartePhasenZyklus(&zwei, &aufgaben[0]);
  EXPECT_EQ(Tcc_GetPhasenAufgabe(&zwei, 2), &aufgaben[1]);
  EXPECT_EQ(Tcc_GetPhasenAufgabe(&zwei, 3), nullptr);
  EXPECT_EQ(Tcc_GetPhasenEintrag(&aufgaben[0], 2), &eintraege[1]);
  EXPECT_EQ(Tcc_GetPhasenEintrag(&aufgaben[0], 0), nullptr);
  // Run task 1 to idle (wait 20), then task 2 sees budget 20 < 45 and cannot run phase 1.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Tcc_VerarbeitePhasen(&zwei, 1000), 0);
  EXPECT_EQ(Tcc_VerarbeitePhasen(&zwei, 1000), (20 << 8) | 2);
  EXPECT_EQ(protokoll, (Liste{"p1:1000", "p2"}));
  EXPECT_EQ(zustand2.aktuellePhase, 1u);
}

}  // namespace
