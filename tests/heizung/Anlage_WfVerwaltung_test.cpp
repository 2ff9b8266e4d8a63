// Create, confirm and delete of optional functions: keys and renumbering,
// the new-object flag, leaving a new object's menu with and without the save
// question, and the start-up that drops objects never confirmed.
#include <gtest/gtest.h>

#include "Menu_Tables.h"
#include "regelung/Regelung_Dialoge.h"
#include "heizung/AnlageWfTestUmgebung.h"
#include "../menu/MenuTestState.h"
#include "Persistents_Locks.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Wsu.h"
#include "heizung/SchreibAnfragen.h"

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

// The requests of block A's commit, counted while a test holds them.
int schreibAnforderungen = 0;
int Versiegeln(PersistentStore*, int, int) { return 0; }
int Schreiben(PersistentStore*, int blockA, int) {
  if (blockA != 0) ++schreibAnforderungen;
  return 0;
}
const PersistentsStoreRequests kGezaehlt = {Versiegeln, Schreiben};

// Block A is written for a confirmation that clears the flag, and not for
// one of an object already confirmed, a create that fails or a delete that
// finds nothing.
TEST_F(AnlageWfVerwaltung, BlockAIsWrittenOnlyWhenAnObjectChanged) {
  const uint16_t key = NeuerKey(ANLAGE_WF_FEHLERRELAIS);
  ASSERT_EQ(Anlage_CreateWf(env, key, nullptr), 1);
  Persistents_SetStoreRequests(&kGezaehlt);
  const struct {
    const char* was;
    int32_t (*schritt)(Umgebung*, uint16_t);
    uint16_t key;
    int32_t ergebnis;
    bool geschrieben;
  } schritte[] = {
      {"confirm", Anlage_ConfirmWf, key, 1, true},
      {"confirm again", Anlage_ConfirmWf, key, 1, false},
      {"create of a type not offered", [](Umgebung* e, uint16_t k) { return Anlage_CreateFunction(e, 3, k); }, 0x0007, 0,
       false},
      {"delete of no object", Anlage_DeleteWf, 0x0202, 0, false},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.was);
    schreibAnforderungen = 0;
    EXPECT_EQ(s.schritt(env, s.key), s.ergebnis);
    EXPECT_EQ(schreibAnforderungen != 0, s.geschrieben);
  }
  Persistents_SetStoreRequests(nullptr);
  // Nor are the lists refreshed after a failed create, or the blocks rebuilt
  // for a delete that finds nothing: a slot stored since stays unknown.
  Values_SetRawById(ValueId_Anlage_SortierteWf16_Name, 0x1234);
  EXPECT_EQ(Anlage_CreateFunction(env, 3, 0x0007), 0);
  EXPECT_EQ(Values_GetById(ValueId_Anlage_SortierteWf16_Name), 0x1234);
  P(6)->Type = ANLAGE_WF_FEHLERRELAIS;
  P(6)->Nr = 2;
  EXPECT_EQ(Anlage_DeleteWf(env, 0x0202), 0);
  EXPECT_EQ(Anlage_FindFunction(env, 3, 0x0204), 0);
  P(6)->Type = 0;
  P(6)->Nr = 0;
}

// A create and a delete each ask the store for every field they change and
// once more for block A as a whole, so that the change is kept at once: the
// types with one relay (the parallel relay by its own create step), two,
// three and none.
TEST_F(AnlageWfVerwaltung, CreateAndDeleteAskTheStoreForEachChangeAndOnceForTheBlock) {
  using heizungtest::schreibAnfragen;
  const struct {
    int typ;
    int erzeugen;
    int loeschen;
  } typen[] = {
      {ANLAGE_WF_FEHLERRELAIS, 8, 3},
      {ANLAGE_WF_MISCHER, 13, 4},
      {ANLAGE_WF_VOLUMENSTROMUEBERWACHUNG, 3, 2},
      {ANLAGE_WF_PARALLELRELAIS, 8, 3},
      // Three relays, the mixer's two given back at once while its option is off.
      {ANLAGE_WF_FESTSTOFFKESSEL, 23, 3},
      {ANLAGE_WF_RLBEIMISCHUNG, 13, 4},
  };
  for (const auto& t : typen) {
    SCOPED_TRACE(t.typ);
    const uint16_t key = NeuerKey(t.typ);
    Persistents_SetStoreRequests(&heizungtest::kSpeicher);
    schreibAnfragen = 0;
    ASSERT_EQ(Anlage_CreateFunction(env, 3, key), 1);
    const int erzeugen = schreibAnfragen;
    schreibAnfragen = 0;
    ASSERT_EQ(Anlage_DeleteFunction(env, 3, key), 1);
    const int loeschen = schreibAnfragen;
    Persistents_SetStoreRequests(nullptr);
    EXPECT_EQ(erzeugen, t.erzeugen);
    EXPECT_EQ(loeschen, t.loeschen);
  }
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

// An answer consumes the question: a second answer of the other kind (a
// repeated key on the closing dialog) neither deletes the kept object nor
// keeps the deleted one's successor.
TEST_F(AnlageWfVerwaltung, TheSaveQuestionActsOnItsFirstAnswerOnly) {
  for (uint32_t antwort : {1u, 0u}) {
    SCOPED_TRACE(antwort);
    const uint16_t key = NeuerKey(ANLAGE_WF_BOILERLADUNG);
    uint16_t menu = 0;
    ASSERT_EQ(Anlage_CreateWf(env, key, &menu), 1);
    Menu_Enter(MENU_Anlage_NeueWahlfunktion);
    Menu_Jump(menu);
    Menu_SetDispatchedEvent(MENU_TASTE_ZURUECK);
    Anlage_LeaveNewWf(env, key);
    uint32_t vorwahl = 0;
    MenuConfirmCallback frage = Menu_GetOpenQuestion(&vorwahl);
    ASSERT_NE(frage, nullptr);
    frage(nullptr, antwort);
    if (antwort == 0) {
      // Another new object takes the freed slot; the stray answer is a yes.
      ASSERT_EQ(Anlage_CreateWf(env, NeuerKey(ANLAGE_WF_MISCHER), nullptr), 1);
    }
    const int8_t typ = P(1)->Type;
    const uint8_t neu = Anlage_IsWfNew(env, L(1)->Name);
    frage(nullptr, 1 - antwort);
    EXPECT_EQ(P(1)->Type, typ);
    EXPECT_EQ(Anlage_IsWfNew(env, L(1)->Name), neu);
    Anlage_DeleteWf(env, L(1)->Name);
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

// The family reaches the other categories the same way, each in its group:
// solar and heating optional functions, heating circuits and heat meters.
TEST_F(AnlageWfVerwaltung, EachCategoryCreatesConfirmsAndDeletesInItsGroup) {
  using Erzeuge = int32_t (*)(Umgebung*, uint16_t, uint16_t*);
  using Schritt = int32_t (*)(Umgebung*, uint16_t);
  struct Kategorie {
    const char* was;
    int8_t gruppe;
    ValueId neu;
    Erzeuge erzeuge;
    Schritt istNeu, bestaetige, loesche;
    uint16_t (*menuId)(int n);
  };
  const Kategorie kategorien[] = {
      {"solar", 2, static_cast<ValueId>(ValueId_Solar_NeueWfType1_Name + 4), Solar_CreateWf, Solar_IsWfNew,
       Solar_ConfirmWf, Solar_DeleteWf, [](int n) { return Solar_Wf_TeilRam(Solar_Wf_DescriptorOf(n))->MenuId; }},
      {"heating", 5, ValueId_Heizung_NeueWfTypeThDesinfektion_Name, Heizung_CreateWf, Heizung_IsWfNew,
       Heizung_ConfirmWf, Heizung_DeleteWf, [](int n) { return HeizungWf_TeilRam(HeizungWf_DescriptorOf(n))->MenuId; }},
      {"circuit", 6, ValueId_Heizung_NeuerHeizkreisTypeIntern_Name, Heizung_CreateHeizkreis, Heizung_IsHeizkreisNew,
       Heizung_ConfirmHeizkreis, Heizung_DeleteHeizkreis,
       [](int n) { return Heizkreis_TeilRam(Heizkreis_DescriptorOf(n))->MenuId; }},
      {"heat meter", 7, ValueId_Wmz_NeuerWmzTypeWmz_Name, Wmz_Create, Wmz_IsNew, Wmz_Confirm, Wmz_Delete,
       [](int n) { return Wmz_TeilRam(Wmz_DescriptorOf(n))->MenuId; }},
  };
  for (const Kategorie& c : kategorien) {
    SCOPED_TRACE(c.was);
    const uint16_t key = static_cast<uint16_t>(Values_GetById(c.neu));
    ASSERT_NE(key, 0);
    uint16_t menu = 0;
    const int32_t n = c.erzeuge(env, key, &menu);
    ASSERT_GE(n, 1);
    EXPECT_NE(menu, 0);
    EXPECT_EQ(menu, c.menuId(n));
    EXPECT_EQ(c.istNeu(env, key), 1);
    EXPECT_EQ(Anlage_IsWfNew(env, key), 0);  // not a system function
    EXPECT_EQ(c.bestaetige(env, key), n);
    EXPECT_EQ(c.istNeu(env, key), 0);
    EXPECT_EQ(Anlage_FindFunction(env, c.gruppe, key), n);
    Neuaufbau();  // still there after the next reconfiguration
    EXPECT_EQ(Anlage_FindFunction(env, c.gruppe, key), n);
    EXPECT_EQ(c.loesche(env, key), n);
    EXPECT_EQ(Anlage_FindFunction(env, c.gruppe, key), 0);
  }
}

}  // namespace

namespace {

// A deleted function gives back its week timer at once, not only when the
// timer's age runs out.
TEST_F(AnlageWfVerwaltung, ADeletedFunctionGivesBackItsWeekTimerAtOnce) {
  const uint16_t key = NeuerKey(ANLAGE_WF_BOILERLADUNG);
  const int n = Anlage_CreateWf(env, key, nullptr);
  ASSERT_NE(n, 0);
  Anlage_ConfirmWf(env, key);
  const int32_t frei = Wsu_CountFree();
  P(n)->SchaltuhrNr = static_cast<int8_t>(Wsu_Allocate(0));
  ASSERT_NE(P(n)->SchaltuhrNr, 0);
  ASSERT_EQ(Wsu_CountFree(), frei - 1);
  EXPECT_EQ(Anlage_DeleteWf(env, key), n);
  EXPECT_EQ(Wsu_CountFree(), frei);
}

}  // namespace
