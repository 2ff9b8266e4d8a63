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

  Tcc_AktualisierePhasenZeit(&plan, 25);
  EXPECT_EQ(aufgabenStatistik.ueberlaeufe, 2u);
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
