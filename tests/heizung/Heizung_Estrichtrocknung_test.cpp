// Screed drying: the programme's phases, steps, set points and remaining
// time, the cancels, the end, the circuits' errors and the resumption after
// a restart.
#include <gtest/gtest.h>

#include "Menu_Tables.h"
#include "Persistents_Locks.h"
#include "heizung/Heizung_Estrichtrocknung.h"
#include "heizung/SchreibAnfragen.h"
#include "menu/Menu_Engine.h"
#include "regelung/Regelung_Dialoge.h"
#include "regelung/RegelungTestUmgebung.h"

namespace {

constexpr uint32_t kStunde = 3600;
constexpr uint32_t kTag = 86400;

ValueId Id(const char* name) { return Values_FindIdByName(name); }

using heizungtest::kSpeicher;
using heizungtest::schreibAnfragen;

struct EstrichTest : regelungtest::Fixture {
  void SetUp() override {
    Fixture::SetUp();
    Estrich_Reset();
    for (int n = 1; n <= 7; ++n) {
      Kreis(n)->Optionen1 = 0;
      Kreis(n)->Nr = 0;
      KreisFehler(n)->FehlerMaske = 0;
    }
    // Circuits 1 and 2 in use.
    for (int n = 1; n <= 2; ++n) {
      Kreis(n)->Optionen1 = Heizkreis_Type_Bit;
      Kreis(n)->Nr = static_cast<int8_t>(n);
    }
    // 20.0 to 30.0 degrees in steps of 2.0 K, one hour each, one day at the top.
    P()->TStart_C = 200;
    P()->TMax_C = 300;
    P()->dTAnstieg_K = 20;
    P()->dtAnstiegszeit = 1;
    P()->dtHaltezeit = 1;
    P()->HeizkreisMaske = 0x01;
    P()->Optionen = 0;
    Live()->Anfragen = 0;
    Live()->FehlerMaske = 0;
    Registriere();
  }

  void Registriere() {
    Tcc_InitialisiereUmgebung(env, 0);
    Tcc_SetUmgebungsFunktionen(env, Regelung_GetUmgebungsFunktionen());
    Tcc_SetBenutzerDaten(env, &zustand);
    Tcc_DefiniereBlockGruppe(env, ESTRICH_GRUPPE, 2, 2);
    Heizung_RegisterEstrichtrocknung(env);
  }

  static HeizkreisTeilA* Kreis(int n) { return Heizkreis_TeilA(Heizkreis_DescriptorOf(n)); }
  static EstrichtrocknungHeizkreisTeilRam* KreisFehler(int n) {
    return EstrichtrocknungHeizkreis_TeilRam(EstrichtrocknungHeizkreis_DescriptorOf(n));
  }
  static EstrichtrocknungTeilA* P() { return Estrichtrocknung_TeilA(Estrichtrocknung_DescriptorOf(1)); }
  static EstrichtrocknungTeilB* B() { return Estrichtrocknung_TeilB(Estrichtrocknung_DescriptorOf(1)); }
  static EstrichtrocknungTeilRam* Live() { return Estrichtrocknung_TeilRam(Estrichtrocknung_DescriptorOf(1)); }

  static void Starten() { Values_SetById(Id("Heizung_Estrichtrocknung_Aktiviert"), 1); }

  void Zyklen(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, ESTRICH_GRUPPE, 0, 0);
  }
};

TEST_F(EstrichTest, ProgrammeStepsUpHoldsStepsDownAndSwitchesItselfOff) {
  struct Punkt {
    uint32_t zyklus;  // cycles since the start
    int8_t phase;     // displayed
    int16_t soll;
    uint32_t rest;
    uint8_t stufe;
  };
  // Steps 0..4 (20.0 .. 28.0), then 30.0 for a day, then 28.0 down to 20.0.
  const uint32_t ende = 5 * kStunde + kTag + 5 * kStunde;
  const Punkt punkte[] = {
      {1, 2, 200, ende, 0},
      {kStunde, 2, 200, ende - kStunde + 1, 0},
      {kStunde + 1, 2, 220, ende - kStunde, 1},
      {4 * kStunde + 1, 2, 280, ende - 4 * kStunde, 4},
      {5 * kStunde + 1, 3, 300, ende - 5 * kStunde, 0},
      {5 * kStunde + kTag + 1, 4, 280, 5 * kStunde, 0},
      {9 * kStunde + kTag + 1, 4, 200, kStunde, 4},
  };
  Starten();
  uint32_t gelaufen = 0;
  for (const Punkt& p : punkte) {
    Zyklen(p.zyklus - gelaufen);
    gelaufen = p.zyklus;
    EXPECT_EQ(B()->Phase, p.phase) << "cycle " << p.zyklus;
    EXPECT_EQ(Live()->TVorlaufSoll_C, p.soll) << "cycle " << p.zyklus;
    EXPECT_EQ(Live()->dtRestzeit, p.rest) << "cycle " << p.zyklus;
    EXPECT_EQ(B()->Stufe, p.stufe) << "cycle " << p.zyklus;
    EXPECT_EQ(Live()->Status, 10) << "cycle " << p.zyklus;
  }
  // The set point reaches the Fahrenheit copy through the registry.
  EXPECT_EQ(Live()->TVorlaufSoll_F, 680);
  Zyklen(ende - gelaufen);
  EXPECT_EQ(Live()->dtRestzeit, 1u);  // the last second of the last step
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 5);  // "Fertig"
  EXPECT_EQ(P()->Optionen & Estrichtrocknung_Aktiviert_Bit, 0);
  EXPECT_EQ(Live()->FehlerMaske, 0);
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 0);
  EXPECT_EQ(Live()->Status, 6);
  EXPECT_EQ(Live()->dtRestzeit, 0u);
}

// The progress of a running programme waits for the store's next write; the
// end, which switches the programme off, is written at once.
TEST_F(EstrichTest, TheEndIsWrittenAtOnceTheProgressLater) {
  Starten();
  Zyklen(10 * kStunde + kTag - 1);
  ASSERT_EQ(B()->Phase, 4);
  Persistents_SetStoreRequests(&kSpeicher);
  schreibAnfragen = 0;
  Zyklen(1);
  EXPECT_EQ(schreibAnfragen, 0);
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 5);
  EXPECT_GE(schreibAnfragen, 1);
  Persistents_SetStoreRequests(nullptr);
}

TEST_F(EstrichTest, AllSelectedCircuitsInErrorCancelTheProgrammeWhichStaysActivated) {
  P()->HeizkreisMaske = 0x03;
  Starten();
  Zyklen(10);
  KreisFehler(1)->FehlerMaske = 0x04;
  Zyklen(1);
  EXPECT_EQ(Live()->FehlerMaske, 0x01);
  Zyklen(2);
  EXPECT_EQ(B()->Phase, 2);  // one circuit left: it goes on
  KreisFehler(2)->FehlerMaske = 0x01;
  Zyklen(1);  // both in error
  Zyklen(1);  // the cancel is requested
  Zyklen(1);  // and taken
  EXPECT_EQ(B()->Phase, 7);  // "Abgebrochen"
  EXPECT_EQ(Live()->Status, 9);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 0);
  EXPECT_NE(P()->Optionen & Estrichtrocknung_Aktiviert_Bit, 0);
  Zyklen(kTag);
  EXPECT_EQ(B()->Phase, 7);
}

// Each circuit's error shows under its own number's bit, from the first
// circuit to the seventh, whichever slot holds it.
TEST_F(EstrichTest, EachCircuitsErrorShowsUnderItsNumber) {
  const struct {
    int slot;
    int8_t nr;
  } faelle[] = {{1, 1}, {7, 7}, {6, 3}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.slot);
    for (int n = 1; n <= 7; ++n) {
      Kreis(n)->Optionen1 = 0;
      Kreis(n)->Nr = 0;
      KreisFehler(n)->FehlerMaske = 0;
    }
    Kreis(f.slot)->Optionen1 = Heizkreis_Type_Bit;
    Kreis(f.slot)->Nr = f.nr;
    const uint8_t bit = static_cast<uint8_t>(1u << (f.nr - 1));
    EXPECT_EQ(Heizung_Estrichtrocknung_HeizkreiseInBenutzung(), bit);
    P()->HeizkreisMaske = bit;
    Starten();
    Zyklen(2);
    EXPECT_EQ(Live()->FehlerMaske, 0);
    KreisFehler(f.slot)->FehlerMaske = 0x01;
    Zyklen(1);
    EXPECT_EQ(static_cast<uint8_t>(Live()->FehlerMaske), bit);
    // Switched off, the programme shows no error, the circuit's left as it is.
    Values_SetById(Id("Heizung_Estrichtrocknung_Aktiviert"), 0);
    Zyklen(1);
    EXPECT_EQ(Live()->FehlerMaske, 0);
  }
}

TEST_F(EstrichTest, CancelFromTheMenuEndsAtOnceAndAStartBeginsAnew) {
  Starten();
  Zyklen(6 * kStunde);
  EXPECT_EQ(B()->Phase, 3);
  // The cancel alone ends the holding phase as cancelled.
  Values_SetById(Id("Heizung_Estrichtrocknung_AbbruchAnfrage"), 1);
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 7);
  Values_SetById(Id("Heizung_Estrichtrocknung_AbbruchAnfrage"), 1);
  Values_SetById(Id("Heizung_Estrichtrocknung_Aktiviert"), 0);
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 0);
  EXPECT_EQ(Live()->Status, 6);
  EXPECT_EQ(Live()->dtRestzeit, 0u);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 0);
  Starten();
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 2);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 200);
  // A cancel asked with the start ends the programme before its first step.
  Values_SetById(Id("Heizung_Estrichtrocknung_Aktiviert"), 0);
  Zyklen(1);
  Values_SetById(Id("Heizung_Estrichtrocknung_AbbruchAnfrage"), 1);
  Starten();
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 7);
}

TEST_F(EstrichTest, DoneWithACircuitInErrorStaysDoneAndActivated) {
  P()->HeizkreisMaske = 0x03;
  P()->dtHaltezeit = 1;
  Starten();
  Zyklen(kTag + 9 * kStunde);
  KreisFehler(2)->FehlerMaske = 0x02;
  Zyklen(kStunde + 10);
  EXPECT_EQ(B()->Phase, 5);
  EXPECT_NE(P()->Optionen & Estrichtrocknung_Aktiviert_Bit, 0);
  EXPECT_EQ(Live()->FehlerMaske, 0x02);
}

// The start, the maximum and the step come from the selected unit's fields:
// in Fahrenheit 68.0 to 82.4 in steps of 3.6 R is four steps, not five.
TEST_F(EstrichTest, TheProgrammeTakesItsTemperaturesInTheSelectedUnit) {
  P()->TStart_F = 680;
  P()->TMax_F = 824;
  P()->dTAnstieg_R = 36;
  const struct {
    bool fahrenheit;
    int16_t start, ersteStufe, halten;
    uint32_t rest;
  } faelle[] = {{false, 200, 220, 300, 5 * kStunde + kTag + 5 * kStunde},
                {true, 680, 716, 824, 4 * kStunde + kTag + 4 * kStunde}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fahrenheit);
    SetUnitSelectorBit(1, f.fahrenheit);
    Estrich_Reset();
    Starten();
    Zyklen(1);
    auto soll = [&] { return f.fahrenheit ? Live()->TVorlaufSoll_F : Live()->TVorlaufSoll_C; };
    EXPECT_EQ(soll(), f.start);
    EXPECT_EQ(Live()->dtRestzeit, f.rest);
    Zyklen(kStunde);
    EXPECT_EQ(soll(), f.ersteStufe);
    Zyklen(5 * kStunde);
    EXPECT_EQ(B()->Phase, 3);
    EXPECT_EQ(soll(), f.halten);
    Values_SetById(Id("Heizung_Estrichtrocknung_Aktiviert"), 0);
    Zyklen(1);
  }
  SetUnitSelectorBit(1, false);
}

TEST_F(EstrichTest, MaximumNotAboveTheStartHoldsAfterOneStepDuration) {
  P()->TMax_C = 200;  // maximum - start - 1 is negative: the last step is 0
  Starten();
  Zyklen(kStunde);
  EXPECT_EQ(B()->Phase, 2);
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 3);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 200);
}

// A maximum lowered below the step reached ends the heating at once and so
// the cooling; switching the programme off clears its stored progress and
// both set points.
TEST_F(EstrichTest, ALoweredMaximumEndsTheStepsAndSwitchingOffClearsTheProgress) {
  Starten();
  Zyklen(3 * kStunde + 1);
  ASSERT_EQ(B()->Stufe, 3);
  P()->TMax_C = 240;  // the last step is now 1
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 3);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 240);
  Zyklen(kTag + kStunde);
  ASSERT_EQ(B()->Phase, 4);
  ASSERT_EQ(B()->Stufe, 1);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 200);
  P()->TMax_C = 200;  // the last step is now 0
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 5);
  Zyklen(1);

  P()->TStart_F = 680;
  P()->TMax_F = 860;
  P()->dTAnstieg_R = 36;
  SetUnitSelectorBit(1, true);
  Starten();
  Zyklen(2 * kStunde + 2);
  ASSERT_EQ(B()->Phase, 2);
  ASSERT_EQ(B()->Stufe, 2);
  ASSERT_NE(Live()->TVorlaufSoll_F, 0);
  Values_SetById(Id("Heizung_Estrichtrocknung_Aktiviert"), 0);
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 0);
  EXPECT_EQ(B()->Stufe, 0);
  EXPECT_EQ(B()->StufeTimer, 0u);
  EXPECT_EQ(B()->PhaseTimer, 0u);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 0);
  EXPECT_EQ(Live()->TVorlaufSoll_F, 0);
  SetUnitSelectorBit(1, false);
}

// A maximum a tenth above a step's temperature adds that step: 20.0 .. 30.0
// in steps of 2.0 K and a maximum of 30.1 heats six steps before it holds.
TEST_F(EstrichTest, AMaximumATenthAboveAStepAddsThatStep) {
  P()->TMax_C = 301;
  Starten();
  Zyklen(5 * kStunde + 1);
  EXPECT_EQ(B()->Phase, 2);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 300);
  Zyklen(kStunde);
  EXPECT_EQ(B()->Phase, 3);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 301);
}

// A circuit no longer in use shows no error, even while still selected.
TEST_F(EstrichTest, ACircuitNotInUseShowsNoError) {
  P()->HeizkreisMaske = 0x05;
  Kreis(3)->Nr = 3;
  KreisFehler(3)->FehlerMaske = 0x01;
  KreisFehler(1)->FehlerMaske = 0x01;
  Starten();
  Zyklen(1);
  EXPECT_EQ(static_cast<uint8_t>(Live()->FehlerMaske), 0x01);
}

TEST_F(EstrichTest, ARiseOfZeroStepsByATenthOfAKelvin) {
  P()->dTAnstieg_K = 0;
  Starten();
  Zyklen(kStunde + 1);
  EXPECT_EQ(B()->Stufe, 1);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 201);
}

// A stored step of 0 over the widest range of temperatures would last longer
// than the remaining time can count: it shows its largest value.
TEST_F(EstrichTest, ARemainingTimeBeyondItsCounterShowsItsLargestValue) {
  P()->dTAnstieg_K = 0;
  P()->TStart_C = -30000;
  P()->TMax_C = 30000;
  P()->dtAnstiegszeit = 24;
  Starten();
  Zyklen(1);
  EXPECT_EQ(Live()->dtRestzeit, 0xFFFFFFFFu);
}

TEST_F(EstrichTest, ARestartGoesOnWithTheStoredProgress) {
  Starten();
  Zyklen(5 * kStunde + 7200);
  ASSERT_EQ(B()->Phase, 3);
  const uint32_t rest = Live()->dtRestzeit;
  // A restart: the instance data start at zero, the stored blocks are kept,
  // and the start-up's factory defaults leave a cancel request behind.
  Estrich_Reset();
  Live()->Anfragen = Estrichtrocknung_AbbruchAnfrage_Bit;
  Registriere();
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 3);
  EXPECT_EQ(B()->PhaseTimer, 7201u);
  EXPECT_EQ(Live()->dtRestzeit, rest - 1);
  EXPECT_EQ(Live()->TVorlaufSoll_C, 300);
}

// Each stored phase is taken over as it was, with its step and timers; a
// programme stored inactive or starting begins from its first step.
TEST_F(EstrichTest, ARestartTakesOverEachStoredPhase) {
  const struct {
    int8_t gespeichert;
    uint8_t stufe;
    int8_t phase;
    uint8_t stufeDanach;
    int16_t soll;
    int8_t status;
    uint32_t rest;
  } faelle[] = {
      {0, 2, 2, 0, 200, 10, 5 * kStunde + kTag + 5 * kStunde},
      {1, 2, 2, 0, 200, 10, 5 * kStunde + kTag + 5 * kStunde},
      {2, 1, 2, 1, 220, 10, 4 * kStunde - 100 + kTag + 5 * kStunde},
      {3, 1, 3, 1, 300, 10, kTag - 200 + 5 * kStunde},
      {4, 1, 4, 1, 260, 10, 4 * kStunde - 100},
      {4, 4, 4, 4, 200, 10, kStunde - 100},  // the last step down
      {5, 1, 5, 1, 0, 9, 1},
      {7, 1, 7, 1, 0, 9, 1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << int{f.gespeichert} << " step " << int{f.stufe});
    Estrich_Reset();
    Starten();
    B()->Phase = f.gespeichert;
    B()->Stufe = f.stufe;
    B()->StufeTimer = 100;
    B()->PhaseTimer = 200;
    Live()->Anfragen = Estrichtrocknung_AbbruchAnfrage_Bit;
    Registriere();
    Zyklen(1);
    EXPECT_EQ(B()->Phase, f.phase);
    EXPECT_EQ(B()->Stufe, f.stufeDanach);
    EXPECT_EQ(Live()->TVorlaufSoll_C, f.soll);
    EXPECT_EQ(Live()->Status, f.status);
    EXPECT_EQ(Live()->dtRestzeit, f.rest);
  }
}

TEST_F(EstrichTest, UpdateDropsCircuitsNoLongerInUseFromTheMask) {
  // Slot 3 still holds its number but is no circuit any more.
  Kreis(3)->Nr = 3;
  P()->HeizkreisMaske = 0x07;
  Registriere();
  EXPECT_EQ(P()->HeizkreisMaske, 0x03);
  EXPECT_EQ(Heizung_Estrichtrocknung_HeizkreiseInBenutzung(), 0x03);
  // The menus offer only the circuits in use, for the selection and the errors alike.
  for (const char* name : {"Heizung_Estrichtrocknung_HeizkreisMaske", "Heizung_Estrichtrocknung_FehlerMaske"}) {
    ValueInfo info{};
    Values_DescribeById(Id(name), 1, &info);
    EXPECT_EQ(info.max, 0x03) << name;
  }
  // The first circuit leaves the mask as well.
  Kreis(1)->Optionen1 = 0;
  Registriere();
  EXPECT_EQ(P()->HeizkreisMaske, 0x02);
}

// The question the dialog holds open, answered for the row.
bool Antworte(const MenuItem* zeile, uint32_t ja) {
  MenuConfirmCallback frage = Menu_GetOpenQuestion(nullptr);
  if (frage == nullptr) return false;
  frage(zeile, ja);
  Menu_Return(0, 1);
  return true;
}

TEST_F(EstrichTest, MenuStartAsksFirstAndCancelEndsTheProgramme) {
  const MenuItem zeile{};
  // Without a circuit the "Kein Heizkreis" screen opens instead of the question, and nothing starts.
  P()->HeizkreisMaske = 0;
  Menu_ActionCommand_Heizung_Estrichtrocknung_Starten(&zeile);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Heizung_Estrichtrocknung_StartOhneHeizkreis);
  EXPECT_FALSE(Antworte(&zeile, 1));
  EXPECT_EQ(P()->Optionen & Estrichtrocknung_Aktiviert_Bit, 0);
  P()->HeizkreisMaske = 1;
  Menu_ActionCommand_Heizung_Estrichtrocknung_Starten(&zeile);
  uint32_t vorwahl = 1;
  ASSERT_NE(Menu_GetOpenQuestion(&vorwahl), nullptr);
  EXPECT_EQ(vorwahl, 0u);  // the dialog opens at "no"
  EXPECT_TRUE(Antworte(&zeile, 0));
  EXPECT_EQ(P()->Optionen & Estrichtrocknung_Aktiviert_Bit, 0);
  Menu_ActionCommand_Heizung_Estrichtrocknung_Starten(&zeile);
  EXPECT_TRUE(Antworte(&zeile, 1));
  EXPECT_NE(P()->Optionen & Estrichtrocknung_Aktiviert_Bit, 0);
  Zyklen(10);
  EXPECT_EQ(B()->Phase, 2);

  Menu_ActionCommand_Heizung_Estrichtrocknung_Abbrechen(&zeile);
  EXPECT_TRUE(Antworte(&zeile, 1));
  EXPECT_EQ(P()->Optionen & Estrichtrocknung_Aktiviert_Bit, 0);
  EXPECT_NE(Live()->Anfragen & Estrichtrocknung_AbbruchAnfrage_Bit, 0);
  Zyklen(1);
  EXPECT_EQ(B()->Phase, 0);
  EXPECT_EQ(Live()->Anfragen & Estrichtrocknung_AbbruchAnfrage_Bit, 0);
}

}  // namespace
