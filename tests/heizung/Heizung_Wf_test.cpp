// The heating optional-function slots of block group 5: what creating puts
// into a slot, the sorted list, deleting, the free-slot query, instance data,
// the switch-off test the types share, and a hot-water heating asking a heat
// request through the whole control cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "Menu_Tables.h"
#include "fake/FakeDevices.h"
#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/HeizungWfTestUmgebung.h"
#include "heizung/Heizung_Heizkreis.h"
#include "heizung/Heizung_Relais.h"
#include "heizung/Heizung_Wf.h"
#include "heizung/Heizung_WfTyp.h"
#include "heizung/Pt1000Eingaenge.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Filter.h"
#include "regelung/Wsu.h"

namespace {

struct HeizungWf : heizungtest::WfFixture {
  static const AktorTeilA* Aktor(int n) { return Aktor_TeilA(Aktor_GetRecord(n)); }
};

TEST_F(HeizungWf, NumbersOutsideTheSlotsGiveTheEmptyRecord) {
  for (int n : {-1, 0, 17, 200}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Heizung_GetWf(n)->knoten, nullptr);
    EXPECT_EQ(Heizung_WfParameter(n), nullptr);
    EXPECT_EQ(Heizung_WfLive(n), nullptr);
  }
  EXPECT_EQ(Heizung_GetWf(1)->nameId, 11265);
  EXPECT_EQ(Heizung_GetWf(1)->sortName, 10654);
}

TEST_F(HeizungWf, CreatingGivesEachTypeItsRelaysMenusAndTimer) {
  struct Fall {
    int typ;
    int menu, statusMenu;
    uint16_t relais1, relais2, nhRelais;  // functions of the slot's instance 1
    bool uhr;
  };
  const Fall faelle[] = {
      {HEIZUNG_WF_THDESINFEKTION, 382, MENU_Status_Heizung_Wf1_ThDesinfektion, 0, 0x0122, 0x0121, false},
      {HEIZUNG_WF_THBWERWAERMUNG, 367, MENU_Status_Heizung_Wf2_ThBwErwaermung, 0, 0x0124, 0x0123, false},
      {HEIZUNG_WF_BWVORERWAERMUNG, 352, MENU_Status_Heizung_Wf3_BwVorerwaermung, 0x0125, 0x0126, 0, false},
      {HEIZUNG_WF_ZIRKULATION, 401, MENU_Status_Heizung_Wf4_Zirkulation, 0x0142, 0, 0, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.typ);
    const uint16_t key = NeuerKey(f.typ);
    EXPECT_EQ(key, f.typ);  // the first of a type is shown without a number
    uint16_t menu = 0;
    const int n = Heizung_CreateWf(env, key, &menu);
    ASSERT_GE(n, 1);
    // The menus are laid out per slot.
    EXPECT_EQ(menu, f.menu);
    EXPECT_EQ(menu, Heizung_WfMenuBasis(f.typ) + n - 1);
    EXPECT_EQ(L(n)->StatusMenuId, f.statusMenu);
    EXPECT_EQ(L(n)->StatusMenuId, Heizung_WfStatusMenuBasis(f.typ) + n - 1);
    EXPECT_EQ(P(n)->Type, f.typ);
    EXPECT_EQ(P(n)->Nr, 1);
    EXPECT_EQ(P(n)->Aktiviert_Modus, 1);
    EXPECT_NE(P(n)->Optionen1 & HeizungWf_NeueFunktion_Bit, 0);
    EXPECT_EQ(static_cast<uint16_t>(P(n)->Relais1_Funktion), f.relais1);
    EXPECT_EQ(static_cast<uint16_t>(P(n)->Relais2_Funktion), f.relais2);
    EXPECT_EQ(static_cast<uint16_t>(P(n)->NhRelais1_Funktion), f.nhRelais);
    // Each function has its actuator record; the first on a real relay.
    const int8_t erster = f.nhRelais != 0 ? P(n)->NhRelais1_Nr : P(n)->Relais1_Nr;
    ASSERT_NE(erster, 0);
    EXPECT_GE(Aktor(erster)->RelaisNr, 1);
    // The second function belongs to an option that is off: its record is
    // given back by the update that follows the create.
    EXPECT_EQ(P(n)->Relais2_Nr, 0);
    EXPECT_EQ(P(n)->SchaltuhrNr != 0, f.uhr);
    EXPECT_EQ(Heizung_ConfirmWf(env, key), n);
  }
  // Listed in type order (all types run at the same priority); the
  // positions beyond hold no function.
  const ValueId sortiert = ValueId_Heizung_SortierteWf1_Name;
  const int erwartet[] = {1, 2, 3, 4, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Values_GetById(static_cast<ValueId>(sortiert + 3 * i)), erwartet[i]) << i;
  EXPECT_EQ(Values_GetById(static_cast<ValueId>(ValueId_Heizung_SortierteWf1_MenuId + 3 * 4)), 0xFFFF);
  EXPECT_EQ(Values_GetById(static_cast<ValueId>(ValueId_Heizung_SortierteWf1_StatusMenuId + 3 * 15)), 0xFFFF);
  // The solar loop and the four functions hold all five relays: no type can
  // take a further function.
  EXPECT_EQ(Aktor_CountFreeRelais(env, 1), 0);
  for (int typ = 1; typ <= HEIZUNG_WF_TYPEN; ++typ) EXPECT_EQ(NeuerKey(typ), 0) << typ;
}

TEST_F(HeizungWf, ANewFunctionRunsOnlyOnceConfirmed) {
  const uint16_t key = NeuerKey(HEIZUNG_WF_ZIRKULATION);
  const int n = Heizung_CreateWf(env, key, nullptr);
  P(n)->Zirkulation_Variante = 1;
  Zyklus();
  EXPECT_EQ(L(n)->Status, 0);
  // Nor once the blocks are rebuilt from the stored slots.
  Neuaufbau();
  Zyklus();
  EXPECT_EQ(L(n)->Status, 0);
  Heizung_ConfirmWf(env, key);
  Neuaufbau();
  Zyklus();
  // The new week timer has no switching times: off.
  EXPECT_EQ(L(n)->Status, 9);
  EXPECT_EQ(L(n)->Status_Anzeige, 11);
}

TEST_F(HeizungWf, DeletingFreesRelaysAndWeekTimerAndRestoresTheDefaults) {
  const int frei = Wsu_CountFree();
  const int n = Neu(HEIZUNG_WF_ZIRKULATION);
  const int8_t aktor = P(n)->Relais1_Nr;
  ASSERT_NE(aktor, 0);
  EXPECT_EQ(Wsu_CountFree(), frei - 1);
  P(n)->Zirkulation_dtLaufzeit = 600;
  EXPECT_EQ(Heizung_DeleteWf(env, L(n)->Name), n);
  EXPECT_EQ(Aktor(aktor)->Funktion, 0);
  EXPECT_EQ(Wsu_CountFree(), frei);
  EXPECT_EQ(P(n)->Type, 0);
  EXPECT_EQ(P(n)->SchaltuhrNr, 0);
  EXPECT_EQ(P(n)->Zirkulation_dtLaufzeit, 180);
  EXPECT_EQ(P(n)->Aktiviert_Modus, 1);
  EXPECT_EQ(L(n)->Name, 0);
  // The heat request's relay is given back as well.
  const int d = Neu(HEIZUNG_WF_THDESINFEKTION);
  const int8_t anforderung = P(d)->NhRelais1_Nr;
  ASSERT_NE(anforderung, 0);
  EXPECT_EQ(Heizung_DeleteWf(env, L(d)->Name), d);
  EXPECT_EQ(Aktor(anforderung)->Funktion, 0);
}

// Actuator record 1 is a record like the others: a function deleted while one
// of its relays holds it gives it back.
TEST_F(HeizungWf, DeletingGivesBackActuatorRecordOneFromEachRelay) {
  struct Fall {
    const char* was;
    int typ;
    int8_t* (*nr)(HeizungWfTeilA*);
    int16_t* (*funktion)(HeizungWfTeilA*);
  };
  const Fall faelle[] = {
      {"pump", HEIZUNG_WF_BWVORERWAERMUNG, [](HeizungWfTeilA* p) { return &p->Relais1_Nr; },
       [](HeizungWfTeilA* p) { return &p->Relais1_Funktion; }},
      {"valve", HEIZUNG_WF_BWVORERWAERMUNG, [](HeizungWfTeilA* p) { return &p->Relais2_Nr; },
       [](HeizungWfTeilA* p) { return &p->Relais2_Funktion; }},
      {"heat request", HEIZUNG_WF_THDESINFEKTION, [](HeizungWfTeilA* p) { return &p->NhRelais1_Nr; },
       [](HeizungWfTeilA* p) { return &p->NhRelais1_Funktion; }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    const uint16_t key = NeuerKey(f.typ);
    const int n = Heizung_CreateWf(env, key, nullptr);
    ASSERT_GE(n, 1);
    Heizung_ConfirmWf(env, key);
    // The relay's function moves onto record 1, as a free record 1 gives it.
    int8_t* nr = f.nr(P(n));
    if (*nr != 0) Aktor_Release(env, *nr);
    Aktor_Release(env, 1);
    *nr = static_cast<int8_t>(Aktor_AssignRelais(env, static_cast<uint16_t>(*f.funktion(P(n))), 0));
    ASSERT_EQ(*nr, 1);
    const auto funktion = static_cast<uint16_t>(*f.funktion(P(n)));
    EXPECT_EQ(Heizung_DeleteWf(env, L(n)->Name), n);
    EXPECT_EQ(Aktor_FindByFunktion(funktion), 0);
  }
}

// A hot-water heating keeps its week timer through the refreshes that age
// the timers, the first timer as any other.
TEST_F(HeizungWf, AHotWaterHeatingKeepsItsWeekTimer) {
  const int bw = Neu(HEIZUNG_WF_THBWERWAERMUNG);
  const int32_t uhr = Wsu_Allocate(0);
  ASSERT_EQ(uhr, 1);
  P(bw)->SchaltuhrNr = static_cast<int8_t>(uhr);
  for (int pass = 1; pass <= 11; ++pass) Neuaufbau();
  EXPECT_NE(Wsu_Get(uhr)->programm->Zuteilung & Wsu_Belegt_Bit, 0);
  Wsu_Free(uhr);
  P(bw)->SchaltuhrNr = 0;
}

TEST_F(HeizungWf, NoFreeSlotOnlyWhenAllSixteenHaveANumber) {
  for (int n = 1; n <= HEIZUNG_WF_ANZAHL; ++n) {
    EXPECT_EQ(Heizung_HasFreeWf(), 1) << n;
    P(n)->Nr = 1;
  }
  EXPECT_EQ(Heizung_HasFreeWf(), 0);
  P(9)->Nr = 0;
  EXPECT_EQ(Heizung_HasFreeWf(), 1);
}

// The create queries: a free relay, pseudo relays (type 7) counted, except
// for the circulation, which also needs a free week timer.
TEST_F(HeizungWf, CreateQueriesCountFreeRelaysAndTimers) {
  struct Fall {
    int typ, relais, pseudo;
    bool uhren;
    int erlaubt;
  };
  const Fall faelle[] = {
      {HEIZUNG_WF_THDESINFEKTION, 0, 1, true, 1},  {HEIZUNG_WF_THBWERWAERMUNG, 0, 0, true, 0},
      {HEIZUNG_WF_BWVORERWAERMUNG, 1, 0, true, 1}, {HEIZUNG_WF_ZIRKULATION, 0, 1, true, 0},
      {HEIZUNG_WF_ZIRKULATION, 1, 0, true, 1},     {HEIZUNG_WF_ZIRKULATION, 1, 0, false, 0},
  };
  static Umgebung leer;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.typ << " " << f.relais << "+" << f.pseudo << " " << f.uhren);
    Tcc_InitialisiereUmgebung(&leer, 0);
    for (int r = 1; r <= f.relais + f.pseudo; ++r) Tcc_DefiniereRelais(&leer, static_cast<int8_t>(r), r > f.relais ? 7 : 1);
    while (!f.uhren && Wsu_CountFree() > 0) {
      ASSERT_GE(Wsu_Allocate(0), 1);
    }
    BlockKontext k{};
    k.gruppe = HEIZUNG_WF_GRUPPE;
    k.klasse = static_cast<uint8_t>(f.typ);
    EXPECT_EQ(Heizung_WfErzeugenErlaubt(&leer, &k), f.erlaubt);
  }
}

// With the controller's own relays all taken, a circulation gets the first
// free relay of an extension module.
TEST_F(HeizungWf, ACirculationTakesAModuleRelayOnceTheControllersAreTaken) {
  ModulTeilA* modul = Modul_TeilA(Modul_DescriptorOf(1));
  modul->Optionen = static_cast<uint8_t>(modul->Optionen | Modul_Aktiviert_Bit);
  Neuaufbau();
  for (int typ : {HEIZUNG_WF_THDESINFEKTION, HEIZUNG_WF_THBWERWAERMUNG, HEIZUNG_WF_BWVORERWAERMUNG,
                  HEIZUNG_WF_THDESINFEKTION}) {
    ASSERT_GE(Neu(typ), 1) << typ;
  }
  for (int8_t r = 1; r <= 5; ++r) ASSERT_FALSE(Tcc_IstRelaisVorhanden(env, r, 0, 1)) << int{r};
  const int n = Neu(HEIZUNG_WF_ZIRKULATION);
  ASSERT_GE(n, 1);
  ASSERT_NE(P(n)->Relais1_Nr, 0);
  EXPECT_EQ(Aktor(P(n)->Relais1_Nr)->RelaisNr, 15);
}

// The function of an option still off is created without a relay: relay 1,
// held by the solar loop with its speed control switched off by hand, keeps
// its settings whichever type is created.
TEST_F(HeizungWf, AFunctionOfAnOptionOffLeavesRelayOneAsItWas) {
  ASSERT_FALSE(Tcc_IstRelaisVorhanden(env, 1, 0, 1));
  RelaisTeilA* eins = Relais_TeilA(Relais_GetRecord(1));
  eins->Optionen = static_cast<uint8_t>(eins->Optionen & ~Relais_ODrehzahl_Bit);
  const RelaisTeilA vorher = *eins;
  for (int typ : {HEIZUNG_WF_THDESINFEKTION, HEIZUNG_WF_THBWERWAERMUNG, HEIZUNG_WF_BWVORERWAERMUNG}) {
    SCOPED_TRACE(typ);
    const int n = Heizung_CreateWf(env, NeuerKey(typ), nullptr);
    ASSERT_GE(n, 1);
    EXPECT_EQ(P(n)->Relais2_Nr, 0);
    EXPECT_EQ(std::memcmp(eins, &vorher, sizeof vorher), 0);
    EXPECT_EQ(eins->Optionen & Relais_ODrehzahl_Bit, 0);
    Heizung_ConfirmWf(env, NeuerKey(typ));
  }
}

// Hot water is being heated while a hot-water heating runs, not another type.
TEST_F(HeizungWf, HotWaterHeatingIsSeenOnlyWhileItRuns) {
  const int desinfektion = Neu(HEIZUNG_WF_THDESINFEKTION);
  const int bw = Neu(HEIZUNG_WF_THBWERWAERMUNG);
  const struct {
    int8_t desinfektion, bw;
    int aktiv;
  } faelle[] = {{10, 9, 0}, {9, 10, 1}, {10, 8, 0}};
  for (const auto& f : faelle) {
    L(desinfektion)->Status = f.desinfektion;
    L(bw)->Status = f.bw;
    EXPECT_EQ(Heizung_IsThBwErwaermungAktiv(), f.aktiv) << int{f.desinfektion} << " " << int{f.bw};
  }
  // In the last slot as in the first.
  L(bw)->Status = 9;
  P(16)->Type = HEIZUNG_WF_THBWERWAERMUNG;
  for (const int8_t status : {10, 9}) {
    L(16)->Status = status;
    EXPECT_EQ(Heizung_IsThBwErwaermungAktiv(), status == 10 ? 1 : 0);
    EXPECT_EQ(Heizung_IsWarmwasserBereitungAktiv(), status == 10 ? 1 : 0);
  }
  P(16)->Type = 0;
  L(16)->Status = 0;
}

TEST_F(HeizungWf, AStoredUnknownTypeFreesItsSlot) {
  P(5)->Type = 9;
  P(5)->Nr = 1;
  Neuaufbau();
  EXPECT_EQ(P(5)->Type, 0);
  EXPECT_EQ(P(5)->Nr, 0);
}

TEST_F(HeizungWf, InstanceDataOfAnotherClassStartsZeroed) {
  BlockKontext k{};
  k.gruppe = HEIZUNG_WF_GRUPPE;
  k.objekt = 3;
  k.klasse = 1;
  auto* d = static_cast<uint8_t*>(Heizung_GetWfInstanzDaten(env, &k));
  ASSERT_NE(d, nullptr);
  for (int i = 0; i < HEIZUNG_WF_DATEN; ++i) d[i] = 0xA5;
  EXPECT_EQ(static_cast<uint8_t*>(Heizung_GetWfInstanzDaten(env, &k))[23], 0xA5);
  k.klasse = 4;
  d = static_cast<uint8_t*>(Heizung_GetWfInstanzDaten(env, &k));
  for (int i = 0; i < HEIZUNG_WF_DATEN; ++i) EXPECT_EQ(d[i], 0) << i;
  k.objekt = 17;
  EXPECT_EQ(Heizung_GetWfInstanzDaten(env, &k), nullptr);
}

TEST_F(HeizungWf, SwitchOffTestGivesItsReasons) {
  // S7 as an operating-mode switch.
  Values_SetRawById(Values_FindIdByName("Sensor_Regler_S7_Type"), 4);
  Neuaufbau();
  SensorBetriebsartenschalterTeilRam* bas =
      SensorBetriebsartenschalter_TeilRam(SensorBetriebsartenschalter_DescriptorOf(7));
  ASSERT_NE(bas, nullptr);
  HeizungWfTeilA* p = P(1);
  struct Fall {
    int8_t modus;
    uint8_t optionen;
    int8_t basNr;
    int8_t betriebsart;
    int32_t urlaubstage;
    bool ein;
    int8_t grund;
  };
  constexpr uint8_t URLAUB = HeizungWf_OUrlaubAus_Bit;
  constexpr uint8_t BAS = HeizungWf_OBetriebsartenschalterAus_Bit;
  const Fall faelle[] = {
      {1, 0, 0, 0, 0, true, 0},
      {0, URLAUB | BAS, 7, 1, 3, false, 6},  // not activated wins
      {1, URLAUB, 0, 0, 3, false, 13},       // holiday
      {1, 0, 0, 0, 3, true, 0},              // holiday without the option
      {1, BAS, 7, 3, 3, true, 0},            // ... though another option is on
      {1, URLAUB | BAS, 7, 1, 3, false, 13}, // holiday before the switch
      {1, BAS, 7, 1, 0, false, 30},          // the switch at "Aus"
      {1, 0, 7, 1, 0, true, 0},              // ... heeded only with its option
      {1, BAS, 7, 3, 0, true, 0},            // the switch at "Auto"
      {1, BAS, 0, 1, 0, true, 0},            // no switch to read
      {1, BAS, 3, 1, 0, true, 0},            // a temperature sensor is no switch
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << int(f.modus) << " " << int(f.optionen) << " " << int(f.basNr) << " "
                                    << int(f.betriebsart) << " " << f.urlaubstage);
    p->Aktiviert_Modus = f.modus;
    p->Optionen1 = f.optionen;
    p->SensorBetriebsartenschalter1_Nr = f.basNr;
    bas->Betriebsart = f.betriebsart;
    Values_SetRawById(ValueId_Urlaubsfunktion_Tage, f.urlaubstage);
    const HeizungWfFreigabe r = Heizung_WfFreigabe(env, p);
    EXPECT_EQ(r.ein, f.ein);
    EXPECT_EQ(r.grund, f.grund);
  }
}

TEST_F(HeizungWf, SwitchingTheCancelOnPullsTheCancelTimeAboveTheHeatingPeriod) {
  const auto id = [](const char* name) { return Values_FindIdByName(name); };
  Values_SetRawById(id("Heizung_Wf4_ThDesinfektion_dtDauer"), 100);
  Values_SetRawById(id("Heizung_Wf4_ThDesinfektion_dtAbbruch"), 20);
  Values_SetById(id("Heizung_Wf4_ThDesinfektion_OAbbruch"), 1);
  // Half an hour above the ten hours of heating.
  EXPECT_EQ(Values_GetById(id("Heizung_Wf4_ThDesinfektion_dtAbbruch")), 105);
  // Other slots are left alone.
  EXPECT_EQ(Values_GetById(id("Heizung_Wf5_ThDesinfektion_dtAbbruch")), 20);
}

// Hot-water heating on the virtual relay of heat request 1 (real relay R2)
// through the whole control cycle, with the store sensor S5 read through the
// fake host's inputs: the request source, the flow temperature asked, the
// relay, and heating circuit 1 (flow S3, outdoor S4) giving hot water
// priority.
struct HeizungWfZyklus : ValuesStateFixture {
  std::map<int, double> temperaturen;

  void SetUp() override {
    ValuesStateFixture::SetUp();
    fake::Host().autoAdvance = 1;
    fake::Devices().bound.insert("Input");
    fake::Host().input = heizungtest::Pt1000Eingaenge(temperaturen);
    Values_SetRawById(ValueId_InbetriebnahmeAbgeschlossen, 1);
    for (int n = 1; n <= HEIZUNG_WF_ANZAHL; ++n) *Heizung_GetWf(n)->typTag = 0;
    HeizkreisTeilA* hk = Heizung_HeizkreisParameter(1);
    hk->Optionen1 = static_cast<uint8_t>(hk->Optionen1 | Heizkreis_Type_Bit);
    hk->Optionen2 = static_cast<uint8_t>(hk->Optionen2 | Heizkreis_OBwVorrang_Bit);
    hk->Nr = 1;
    hk->Sensor1_Nr = 3;
    hk->Sensor2_Nr = 4;
    hk->Heizsystem = 2;
    HeizungRelaisAnforderungTeilA* a = HeizungRelaisAnforderung_TeilA(Heizung_GetRelaisFunktion(1)->anforderung);
    a->Aktiviert_Modus = 1;
    a->Relais1_Nr = 2;
    a->Optionen = HeizungRelaisAnforderung_ORelais1_Bit;
    a->Handbetrieb = 2;
    temperaturen[3] = 40.0;
    temperaturen[4] = 5.0;
    temperaturen[5] = 35.0;
    Regelung_Initialize();
    Regelung_SetAnlaufZyklen(0);
  }
  void TearDown() override {
    fake::Host().input = nullptr;
    fake::Devices().bound.erase("Input");
    ValuesStateFixture::TearDown();
  }
  static void Sekunden(int n) {
    for (int i = 0; i < n; ++i) {
      Regelung_Run();
      for (int k = 0; k < 20 && Regelung_IstZyklusAktiv(); ++k) Regelung_RunScheduler();
    }
  }
  static int32_t Lies(const char* name) { return Values_GetById(Values_FindIdByName(name)); }
};

TEST_F(HeizungWfZyklus, HotWaterAsksItsHeatRequestAndTheCircuitWaits) {
  Umgebung* env = Regelung_GetUmgebung();
  Anlage_RefreshWfTypeNames(env);
  const uint16_t key = HeizungWf::NeuerKey(HEIZUNG_WF_THBWERWAERMUNG);
  const int n = Heizung_CreateWf(env, key, nullptr);
  ASSERT_EQ(n, 1);
  Heizung_ConfirmWf(env, key);
  HeizungWfTeilA* p = Heizung_WfParameter(n);
  const HeizungWfTeilRam* live = Heizung_WfLive(n);
  p->Sensor1_Nr = 5;
  AktorTeilA* nh = Aktor_TeilA(Aktor_GetRecord(p->NhRelais1_Nr));
  ASSERT_NE(nh, nullptr);
  nh->RelaisNr = 40;
  const HeizungRelaisAnforderungTeilRam* a = HeizungRelaisAnforderung_TeilRam(Heizung_GetRelaisFunktion(1)->anforderung);

  Sekunden(4);
  EXPECT_NE(live->NhRelais1_TemperaturAktorFunktion, 0);
  EXPECT_EQ(live->Status, 10);
  EXPECT_EQ(Heizung_IsThBwErwaermungAktiv(), 1);
  EXPECT_EQ(a->Status, 10);
  uint8_t prioritaet = 0;
  int32_t soll = 0;
  ASSERT_NE(Tcc_GetEingangsWertByAktorFunktion(env, static_cast<uint16_t>(a->TemperaturAktorFunktion), 0,
                                               &prioritaet, &soll), 0);
  EXPECT_EQ(soll, 1000);
  EXPECT_EQ(prioritaet, 75);
  EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, 100);
  const HeizungQuelle* q = Heizung_GetAnforderungQuelle(1, 1);
  EXPECT_EQ(q->GruppeObjektName, static_cast<uint32_t>(5 << 16 | HEIZUNG_WF_THBWERWAERMUNG));
  EXPECT_EQ(q->Zustaende & 1, 1);
  // Hot-water priority: the circuit is off (reason 7) while the water heats.
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), 7);

  // Warm enough: the request and the relay go off, the source stays listed
  // as not requesting, and the circuit runs again.
  temperaturen[5] = 46.0;
  Sekunden(3);
  EXPECT_EQ(live->Status, 9);
  EXPECT_EQ(Heizung_IsThBwErwaermungAktiv(), 0);
  EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, 0);
  EXPECT_EQ(q->GruppeObjektName, static_cast<uint32_t>(5 << 16 | HEIZUNG_WF_THBWERWAERMUNG));
  EXPECT_EQ(q->Zustaende & 1, 0);
  EXPECT_EQ(Lies("Heizung_Heizkreis1_Betriebsstatus"), 14);

  // In Fahrenheit the same store asks for 212.0 F.
  Values_SetRawById(Values_FindIdByName("TemperatureHysteresisSelector"), 1);
  temperaturen[5] = 35.0;
  Sekunden(4);
  EXPECT_EQ(live->Status, 10);
  ASSERT_NE(Tcc_GetEingangsWertByAktorFunktion(env, static_cast<uint16_t>(a->TemperaturAktorFunktion), 0,
                                               &prioritaet, &soll), 0);
  EXPECT_EQ(soll, 2120);
}

// The heat request's boiler protection, with the boiler sensor on S6: below
// the minimum it runs the request relay without any consumer, above the
// maximum it stops even a request switched on by hand, each until 5 K back.
TEST_F(HeizungWfZyklus, BoilerProtectionRunsTheRequestBelowItsMinimumAndStopsItAboveItsMaximum) {
  HeizungRelaisAnforderungTeilA* a = HeizungRelaisAnforderung_TeilA(Heizung_GetRelaisFunktion(1)->anforderung);
  const HeizungRelaisAnforderungTeilRam* live =
      HeizungRelaisAnforderung_TeilRam(Heizung_GetRelaisFunktion(1)->anforderung);
  a->Optionen = static_cast<uint8_t>(a->Optionen | HeizungRelaisAnforderung_OKesselschutzMin_Bit |
                                     HeizungRelaisAnforderung_OKesselschutzMax_Bit);
  a->Kesselschutz_Sensor1_Nr = 6;  // minimum 55.0, maximum 90.0, 5.0 K back
  struct Schritt {
    int8_t hand;
    double kessel;
    int relais, anzeige;
    bool minimum = true;  // the minimum's option
  } schritte[] = {
      {2, 56.0, 0, 9},     // "Auto" without consumers: off
      {2, 55.0, 100, 29},  // at the minimum: the protection runs it
      {2, 59.0, 100, 29},
      {2, 60.0, 0, 9},     // 5 K above: released
      {4, 85.0, 100, 10},  // "Ein"
      {4, 90.0, 0, 29},    // at the maximum: stopped
      {4, 86.0, 0, 29},
      {4, 85.0, 100, 10},  // 5 K below: runs again
      {2, 50.0, 0, 9, false},  // without the minimum's option nothing runs it below the minimum
  };
  for (const Schritt& s : schritte) {
    a->Handbetrieb = s.hand;
    a->Optionen = static_cast<uint8_t>(s.minimum ? a->Optionen | HeizungRelaisAnforderung_OKesselschutzMin_Bit
                                                 : a->Optionen & ~HeizungRelaisAnforderung_OKesselschutzMin_Bit);
    temperaturen[6] = s.kessel;
    Sekunden(4);
    SCOPED_TRACE(testing::Message() << int{s.hand} << " " << s.kessel);
    EXPECT_EQ(Relais_TeilRam(Relais_GetRecord(2))->Wert, s.relais);
    EXPECT_EQ(live->Status_Anzeige, s.anzeige);
  }
}

// The signal output's flow correction, flow sensor on S7, checked every
// second: a flow more than the hysteresis (1.0 K) below the set point raises
// the correction by one step each check, more than 1.0 K above lowers it, and
// a flow inside the band keeps the correction where it is.
TEST_F(HeizungWfZyklus, TheFlowCorrectionMovesTheSignalOnlyOutsideItsHysteresisBand) {
  HeizungRelaisAnforderungTeilA* a = HeizungRelaisAnforderung_TeilA(Heizung_GetRelaisFunktion(1)->anforderung);
  a->Optionen = static_cast<uint8_t>(a->Optionen | HeizungRelaisAnforderung_OAusgang1_Bit |
                                     HeizungRelaisAnforderung_Ausgang_OVorlauf_Bit);
  a->Ausgang1_Nr = 1;
  a->Ausgang_Vorlauf_Sensor1_Nr = 7;
  a->Ausgang_Vorlauf_dtIntervall = 1;
  a->Handbetrieb = 1;  // "Min.": 10.0 + 5 K = 15.0, 1.5 V
  AusgangTeilA* ausgang = Ausgang_TeilA(Ausgang_GetRecord(1));
  ausgang->Optionen = static_cast<uint8_t>(ausgang->Optionen | Ausgang_Signal_Bit | Ausgang_ODrehzahl_Bit);
  ausgang->MinDrehzahl = 1;
  ausgang->MaxDrehzahl = 100;
  const auto signal = [] { return int{Ausgang_TeilRam(Ausgang_GetRecord(1))->Wert}; };
  // The flow right at the set point while a countdown of the default 30 s
  // interval, left from an earlier run, runs out.
  temperaturen[7] = 15.0;
  Sekunden(32);
  ASSERT_EQ(signal(), 15);
  struct Schritt {
    double vorlauf;
    int signal;
  } schritte[] = {
      {14.5, 15},  // 0.5 K too cold: inside the band
      {15.5, 15},  // 0.5 K too warm: inside the band
      {13.5, 21},  // too cold: one step up per check
      {14.5, 21},  // back inside: kept
      {15.5, 21},
      {16.5, 15},  // too warm: one step down per check
  };
  for (const Schritt& s : schritte) {
    temperaturen[7] = s.vorlauf;
    Sekunden(6);
    SCOPED_TRACE(testing::Message() << s.vorlauf);
    EXPECT_EQ(signal(), s.signal);
  }
  // Checked every 5 s: ten seconds too cold are two steps.
  a->Ausgang_Vorlauf_dtIntervall = 5;
  temperaturen[7] = 13.5;
  Sekunden(10);
  EXPECT_EQ(signal(), 17);
  // At either end of the range the correction takes one step beyond it:
  // coming back, the signal leaves the end only at the second check.
  a->Ausgang_Vorlauf_dtIntervall = 1;
  struct Ende {
    double vorlauf;
    int sekunden, signal;
  } enden[] = {
      {13.5, 100, 100}, {16.5, 1, 100}, {16.5, 1, 99},  // top: 15 % plus 86 steps
      {16.5, 200, 0},   {13.5, 1, 0},   {13.5, 1, 1},   // bottom: 15 % less 16 steps
  };
  for (const Ende& e : enden) {
    temperaturen[7] = e.vorlauf;
    Sekunden(e.sekunden);
    SCOPED_TRACE(testing::Message() << e.vorlauf << " for " << e.sekunden << " s");
    EXPECT_EQ(signal(), e.signal);
  }
}

}  // namespace
