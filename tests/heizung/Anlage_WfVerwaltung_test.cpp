// Create, confirm and delete of optional functions: keys and renumbering,
// the new-object flag, leaving a new object's menu with and without the save
// question, and the start-up that drops objects never confirmed.
#include <gtest/gtest.h>

#include "Menu_Tables.h"
#include "regelung/Regelung_Dialoge.h"
#include "heizung/AnlageWfTestUmgebung.h"
#include "../menu/MenuTestState.h"
#include "regelung/Aktor_Registry.h"

namespace {

using anlagetest::Fixture;

struct AnlageWfVerwaltung : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    ResetMenus();
    Menu_SetDispatchedEvent(0);
  }
  void TearDown() override {
    Menu_SetDispatchedEvent(0);
    ResetMenus();
    Fixture::TearDown();
  }
  static uint16_t Name(int n) { return L(n)->Name; }
};

constexpr int MISCHER = ANLAGE_WF_MISCHER;

TEST_F(AnlageWfVerwaltung, FirstObjectHasNumberZeroAndASecondRenumbersIt) {
  const uint16_t erster = NeuerKey(MISCHER);
  EXPECT_EQ(erster, 0x0002);  // shown without a number
  uint16_t menu = 0;
  EXPECT_EQ(Anlage_CreateWf(env, erster, &menu), 1);
  EXPECT_EQ(menu, 68);  // the mixer's menu of element 1
  EXPECT_EQ(Name(1), 0x0002);
  EXPECT_EQ(P(1)->Type, MISCHER);
  EXPECT_NE(P(1)->Relais1_Nr, 0);
  EXPECT_NE(P(1)->Relais2_Nr, 0);
  EXPECT_EQ(Anlage_IsWfNew(env, erster), 1);

  const uint16_t zweiter = NeuerKey(MISCHER);
  EXPECT_EQ(zweiter, 0x0202);
  EXPECT_EQ(Anlage_CreateWf(env, zweiter, &menu), 2);
  EXPECT_EQ(menu, 69);
  // The first is renumbered to 1, the new one is 2; both in the sorted list.
  EXPECT_EQ(Name(1), 0x0102);
  EXPECT_EQ(Name(2), 0x0202);
  EXPECT_EQ(Values_GetById(ValueId_Anlage_SortierteWf1_Name) | Values_GetById(ValueId_Anlage_SortierteWf2_Name) << 16,
            0x0102 | 0x0202 << 16);
  EXPECT_EQ(Anlage_FindFunction(env, 3, 0x0102), 1);
  EXPECT_EQ(Anlage_FindFunction(env, 3, 0x0002), 0);

  // Deleting the second brings the first back to number 0.
  EXPECT_EQ(Anlage_DeleteWf(env, 0x0202), 2);
  EXPECT_EQ(Name(1), 0x0002);
  EXPECT_EQ(P(2)->Type, 0);
  // The key of an object already removed finds nothing.
  EXPECT_EQ(Anlage_DeleteWf(env, 0x0202), 0);
}

TEST_F(AnlageWfVerwaltung, ConfirmClearsTheFlagOnceAndAFailedCreateGivesNoMenu) {
  const uint16_t key = NeuerKey(ANLAGE_WF_FEHLERRELAIS);
  ASSERT_EQ(Anlage_CreateWf(env, key, nullptr), 1);
  EXPECT_NE(P(1)->Optionen1 & Anlage_Wf_NeueFunktion_Bit, 0);
  EXPECT_EQ(Anlage_ConfirmWf(env, key), 1);
  EXPECT_EQ(P(1)->Optionen1 & Anlage_Wf_NeueFunktion_Bit, 0);
  EXPECT_EQ(Anlage_IsWfNew(env, key), 0);
  EXPECT_EQ(Anlage_ConfirmWf(env, key), 1);  // already confirmed: same object, nothing changes

  // Class 7 is no longer offered: nothing is created and no menu is named.
  uint16_t menu = 0xABCD;
  EXPECT_EQ(Anlage_CreateWf(env, 0x0007, &menu), 0);
  EXPECT_EQ(menu, 0);
}

TEST_F(AnlageWfVerwaltung, KeysOfNoObjectDoNothingInEveryCategory) {
  using IstNeu = int32_t (*)(Umgebung*, uint16_t);
  const struct {
    IstNeu istNeu, bestaetige, loesche;
  } familien[] = {
      {Solar_IsWfNew, Solar_ConfirmWf, Solar_DeleteWf},
      {Anlage_IsWfNew, Anlage_ConfirmWf, Anlage_DeleteWf},
      {Heizung_IsWfNew, Heizung_ConfirmWf, Heizung_DeleteWf},
      {Heizung_IsHeizkreisNew, Heizung_ConfirmHeizkreis, Heizung_DeleteHeizkreis},
      {Wmz_IsNew, Wmz_Confirm, Wmz_Delete},
  };
  for (const auto& f : familien) {
    EXPECT_EQ(f.istNeu(env, 0x0102), 0);
    EXPECT_EQ(f.bestaetige(env, 0x0102), 0);
    EXPECT_EQ(f.loesche(env, 0x0102), 0);
  }
}

// Leaving the new object's menu: how it is left, the answer to the question,
// and what remains.
TEST_F(AnlageWfVerwaltung, LeavingANewObjectsMenu) {
  struct Fall {
    const char* wie;
    uint16_t taste;
    bool frage;
    uint32_t antwort;
    bool bleibt;
  };
  const Fall faelle[] = {
      {"back key, no", MENU_TASTE_ZURUECK, true, 0, false},
      {"back key, yes", MENU_TASTE_ZURUECK, true, 1, true},
      // The menu's "zurück" row (OK on it) asks as the back key does.
      {"back row, no", MENU_TASTE_OK, true, 0, false},
      {"back row, yes", MENU_TASTE_OK, true, 1, true},
      {"home key", 0x1106, false, 0, false},
      {"time-out", 0, false, 0, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wie);
    const uint16_t key = NeuerKey(ANLAGE_WF_BOILERLADUNG);
    uint16_t menu = 0;
    ASSERT_EQ(Anlage_CreateWf(env, key, &menu), 1);
    // The new-function list, and the object's menu over it.
    Menu_Enter(MENU_Anlage_NeueWahlfunktion);
    Menu_Jump(menu);
    Menu_SetDispatchedEvent(f.taste);
    Anlage_LeaveNewWf(env, key);
    uint32_t vorwahl = 0;
    MenuConfirmCallback frage = Menu_GetOpenQuestion(&vorwahl);
    ASSERT_EQ(frage != nullptr, f.frage);
    if (frage != nullptr) {
      EXPECT_EQ(vorwahl, 1u);  // preset to yes
      EXPECT_EQ(frage, &Anlage_OnConfirmSaveWf);
      frage(nullptr, f.antwort);
      // The dialog and the object's menu are gone.
      EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Anlage_NeueWahlfunktion);
      EXPECT_EQ(Menu_IsOnStack(menu), 0);
    }
    EXPECT_EQ(Anlage_FindFunction(env, 3, key) != 0, f.bleibt);
    EXPECT_EQ(P(1)->Type != 0, f.bleibt);
    if (f.bleibt) {
      EXPECT_EQ(Anlage_IsWfNew(env, key), 0);
      // A confirmed object is left alone.
      Menu_SetDispatchedEvent(0);
      Anlage_LeaveNewWf(env, key);
      EXPECT_EQ(Anlage_FindFunction(env, 3, key), 1);
      Anlage_DeleteWf(env, key);
    }
    ResetMenus();
  }
}

TEST_F(AnlageWfVerwaltung, AnObjectNeverConfirmedIsGoneAfterARestart) {
  const uint16_t bestaetigt = NeuerKey(ANLAGE_WF_FEHLERRELAIS);
  ASSERT_EQ(Anlage_CreateWf(env, bestaetigt, nullptr), 1);
  Anlage_ConfirmWf(env, bestaetigt);
  const uint16_t neu = NeuerKey(ANLAGE_WF_MISCHER);
  ASSERT_EQ(Anlage_CreateWf(env, neu, nullptr), 2);
  const int8_t relais = P(2)->Relais1_Nr;
  ASSERT_NE(relais, 0);

  Regelung_Initialize();
  Neuaufbau();  // the first control cycle rebuilds the blocks from the slots
  EXPECT_EQ(P(1)->Type, ANLAGE_WF_FEHLERRELAIS);
  EXPECT_EQ(P(2)->Type, 0);
  EXPECT_EQ(P(2)->Relais1_Nr, 0);
  EXPECT_EQ(Anlage_FindFunction(env, 3, neu), 0);
  // Its relay is free again for the next function.
  EXPECT_EQ(Aktor_FindByFunktion(static_cast<uint16_t>(Tcc_ErzeugeAktorFunktion(21, 1))), 0);
}

}  // namespace

namespace {

// The family reaches the solar optional functions of block group 2 the same way.
TEST_F(AnlageWfVerwaltung, TheSolarFamilyCreatesConfirmsAndDeletesInItsGroup) {
  const uint16_t key = static_cast<uint16_t>(Values_GetById(static_cast<ValueId>(ValueId_Solar_NeueWfType1_Name + 4)));
  ASSERT_NE(key, 0);
  uint16_t menu = 0;
  ASSERT_EQ(Solar_CreateWf(env, key, &menu), 1);
  EXPECT_NE(menu, 0);
  EXPECT_EQ(menu, Solar_Wf_TeilRam(Solar_Wf_DescriptorOf(1))->MenuId);
  EXPECT_EQ(Solar_IsWfNew(env, key), 1);
  EXPECT_EQ(Anlage_IsWfNew(env, key), 0);  // not a system function
  EXPECT_EQ(Solar_ConfirmWf(env, key), 1);
  EXPECT_EQ(Solar_IsWfNew(env, key), 0);
  EXPECT_EQ(Solar_DeleteWf(env, key), 1);
  EXPECT_EQ(Anlage_FindFunction(env, 2, key), 0);
}

}  // namespace
