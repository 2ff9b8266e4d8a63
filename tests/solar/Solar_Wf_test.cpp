// The solar optional-function slots: accessors, registration of the fourteen
// classes and the objects of the slots, the shared create, delete and
// instance-data hooks, the sorted list and the keys of the next objects.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Values_Access.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Filter.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"

namespace {

using solartest::SolarFixture;

struct SolarWf : SolarFixture {
  static void Belege(int n, int typ, int nr, bool neu = false) {
    Solar_WfTeilA* p = Solar_WfParameter(n);
    ASSERT_NE(p, nullptr);
    p->Type = static_cast<int8_t>(typ);
    p->Nr = static_cast<int8_t>(nr);
    if (neu) p->Optionen = static_cast<uint8_t>(p->Optionen | Solar_Wf_NeueFunktion_Bit);
  }
  // A rebuild followed by the name refresh, as the control cycle runs them.
  void Neu(int32_t systemId) {
    Konfiguriere(systemId);
    Anlage_RefreshWfTypeNames(env);
  }
  static int32_t Wert(const char* name) { return Values_GetById(Values_FindIdByName(name)); }
  static int32_t NeuerName(int typ) {
    char name[40];
    std::snprintf(name, sizeof name, "Solar_NeueWfType%d_Name", typ);
    return Wert(name);
  }
  BlockKontext Objekt(int n) const {
    BlockKontext k{};
    Tcc_GetBlockObjektInfoByNummer(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(n), &k);
    return k;
  }
};

TEST_F(SolarWf, BadNumbersGiveTheEmptyEntry) {
  for (int n : {0, 17, -1, 255}) {
    EXPECT_EQ(Solar_GetWf(n)->knoten, nullptr) << n;
    EXPECT_EQ(Solar_WfParameter(n), nullptr) << n;
    EXPECT_EQ(Solar_WfLive(n), nullptr) << n;
  }
  EXPECT_EQ(Solar_GetWfTypeParams(0).bypass, nullptr);
  EXPECT_EQ(Solar_GetWfTypeParams(4).frostschutz, nullptr);
  EXPECT_NE(Solar_GetWfTypeParams(3).roehrenkollektor, nullptr);
  EXPECT_EQ(Solar_GetWfExtWT(6), nullptr);
  EXPECT_EQ(Solar_GetWfExtWT(0), nullptr);
  EXPECT_NE(Solar_GetWfExtWT(5), nullptr);
  // The empty slot's hooks do nothing.
  BlockKontext k{};
  k.gruppe = SOLAR_WF_GRUPPE;
  k.klasse = SOLAR_WF_PARALLELRELAIS;
  k.objekt = 17;
  EXPECT_EQ(Solar_ResetWfParameter(env, &k), nullptr);
  EXPECT_EQ(Solar_InitNeueWf(env, &k), nullptr);
  EXPECT_EQ(Solar_GetWfInstanzDaten(env, &k), nullptr);
  // The slot's ids: its own name low, the sorted entry's name high.
  EXPECT_EQ(Solar_GetWf(2)->ids & 0xFFFF, Values_FindIdByName("Solar_Wf2_Name"));
  EXPECT_EQ(Solar_GetWf(2)->ids >> 16, Values_FindIdByName("Solar_SortierteWf2_Name"));
}

TEST_F(SolarWf, RegistrationBuildsTheClassesAndOneObjectPerOccupiedSlot) {
  Belege(3, SOLAR_WF_PARALLELRELAIS, 1);
  Belege(5, SOLAR_WF_BYPASS, 1, true);
  Belege(9, 99, 1);  // a type this controller does not know
  Neu(10101);
  // Class priorities and signatures of the table; user priorities by the order.
  struct Klasse {
    int typ;
    int8_t prioritaet;
    uint32_t signatur;
    int benutzer;
  };
  const Klasse klassen[] = {{1, -19, 0x1B9B71EB, 3},   {2, -28, 0x914539D3, 0},  {3, -27, 0xAC427FA9, 1},
                            {4, -18, 0xD538AC7E, 4},   {5, -21, 0x7C2378D0, 5},  {6, 0, 0x0CD48621, 6},
                            {7, 50, 0x61A68FAE, 7},    {8, -22, 0x6F782115, 8},  {9, -26, 0xA63F3B8E, 2},
                            {10, -25, 0xE9926340, 9},  {11, 40, 0x1D94EF0A, 10}, {12, 0, 0xB1579CB5, 11},
                            {13, -17, 0x9791181C, 12}, {14, -16, 0x0872E8BA, 13}};
  for (const Klasse& k : klassen) {
    BlockKontext info{};
    ASSERT_NE(Tcc_GetBlockKlassenInfo(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(k.typ), &info), 0) << k.typ;
    EXPECT_EQ(Tcc_GetBlockKlassenSignatur(env, &info), k.signatur) << k.typ;
    const TccBlockKlasse* klasse = nullptr;
    for (const TccBlockKlasse& c : env->bloecke.klassen)
      if (c.gruppe == SOLAR_WF_GRUPPE && c.beschreibung == Solar_GetWfTyp(k.typ)->klasse) klasse = &c;
    ASSERT_NE(klasse, nullptr) << k.typ;
    EXPECT_EQ(klasse->prioritaet, k.prioritaet) << k.typ;
    EXPECT_EQ(klasse->benutzerPrioritaet, k.benutzer) << k.typ;
  }
  // The object number is the slot number; a new object is not processed.
  EXPECT_EQ(Objekt(3).klasse, SOLAR_WF_PARALLELRELAIS);
  EXPECT_EQ(Objekt(3).instanz, 1);
  EXPECT_EQ(Objekt(3).flags, 0);
  EXPECT_EQ(Objekt(5).klasse, SOLAR_WF_BYPASS);
  EXPECT_EQ(Objekt(5).flags, TCC_BLOCKOBJEKT_NICHT_VERARBEITEN);
  EXPECT_EQ(Objekt(9).klasse, 0);
  EXPECT_EQ(Solar_WfParameter(9)->Type, 0);  // the slot is free again, whole
  EXPECT_EQ(Solar_WfParameter(9)->Nr, 0);
  // Layout 1-1-1: one collector and one store bound the instance counts.
  EXPECT_EQ(Wert("Solar_NeueWfType2_Name"), 0);  // the only bypass exists
  EXPECT_EQ(Wert("Solar_NeueWfType1_Name"), Regelung_PackWfKey(1, 0));
  EXPECT_EQ(Wert("Solar_NeueWfType7_Name"), Regelung_PackWfKey(7, 2));
}

TEST_F(SolarWf, SortedListByUserPriorityThenInstance) {
  Belege(16, SOLAR_WF_DRUCKUEBERWACHUNG, 1);  // index = slot, in a slot that is not its instance
  Belege(2, SOLAR_WF_ROEHRENKOLLEKTOR, 1);
  Belege(3, SOLAR_WF_FROSTSCHUTZ, 1);
  Belege(4, SOLAR_WF_PARALLELRELAIS, 2);
  Belege(6, SOLAR_WF_PARALLELRELAIS, 1);
  Belege(5, SOLAR_WF_KTBYPASS, 1);
  Belege(7, SOLAR_WF_BYPASS, 1);
  Belege(8, SOLAR_WF_ZWILLINGSPUMPE, 1);
  Belege(9, SOLAR_WF_EXTWT, 1);
  Belege(10, SOLAR_WF_ZIELTEMPERATUR, 1);
  Belege(11, SOLAR_WF_NHUNTERDRUECKUNG, 1);
  Belege(12, SOLAR_WF_BEREITSCHAFT, 1);
  Belege(13, SOLAR_WF_DRAINBACK, 1);
  Belege(14, SOLAR_WF_UEBERWAERME, 1);
  Belege(15, SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 1);
  Konfiguriere(10101);
  Solar_WfLive(8)->Status = 8;  // the twin pump reports a fault
  Anlage_RefreshWfTypeNames(env);
  // A single object of its type shows no number (user number 0).
  struct Eintrag {
    int typ, benutzer, menu, statusMenu, slot;
  };
  const Eintrag liste[] = {
      {SOLAR_WF_BYPASS, 0, 449, 843, 7},                   // index = instance
      {SOLAR_WF_KTBYPASS, 0, 452, 846, 5},
      {SOLAR_WF_EXTWT, 0, 470, 864, 9},
      {SOLAR_WF_ROEHRENKOLLEKTOR, 0, 510, 904, 2},
      {SOLAR_WF_ZIELTEMPERATUR, 0, 545, 939, 10},
      {SOLAR_WF_FROSTSCHUTZ, 0, 475, 869, 3},
      {SOLAR_WF_NHUNTERDRUECKUNG, 0, 478 + 10, 872 + 10, 11},  // index = slot
      {SOLAR_WF_PARALLELRELAIS, 1, 494 + 5, 888 + 5, 6},
      {SOLAR_WF_PARALLELRELAIS, 2, 494 + 3, 888 + 3, 4},
      {SOLAR_WF_BEREITSCHAFT, 0, 448, 842, 12},
      {SOLAR_WF_DRAINBACK, 0, 453, 847, 13},
      {SOLAR_WF_ZWILLINGSPUMPE, 0, 546 + 7, 940 + 7, 8},
      {SOLAR_WF_UEBERWAERME, 0, 513 + 13, 907 + 13, 14},
      {SOLAR_WF_VOLUMENSTROMUEBERWACHUNG, 0, 529 + 14, 923 + 14, 15},
      {SOLAR_WF_DRUCKUEBERWACHUNG, 0, 454 + 15, 848 + 15, 16},
  };
  int i = 1;
  for (const Eintrag& e : liste) {
    const SolarWfSlot* s = Solar_GetWf(i);
    const int32_t key = Regelung_PackWfKey(static_cast<int8_t>(e.typ), static_cast<int8_t>(e.benutzer));
    EXPECT_EQ(Values_GetById(s->sortName), key) << i;
    EXPECT_EQ(Values_GetById(s->sortMenuId), e.menu) << i;
    EXPECT_EQ(Values_GetById(s->sortStatusMenuId), e.statusMenu) << i;
    EXPECT_EQ(Solar_WfLive(e.slot)->Name, key) << i;
    EXPECT_EQ(Solar_WfLive(e.slot)->MenuId, e.menu) << i;
    ++i;
  }
  for (; i <= SOLAR_WF_ANZAHL; ++i) {
    EXPECT_EQ(Values_GetById(Solar_GetWf(i)->sortName), 0) << i;
    EXPECT_EQ(Values_GetById(Solar_GetWf(i)->sortMenuId), 0xFFFF) << i;
    EXPECT_EQ(Values_GetById(Solar_GetWf(i)->sortStatusMenuId), 0xFFFF) << i;
  }
  // The type's own record carries the key too.
  EXPECT_EQ(Wert("Solar_Wf1_Bypass_Name"), Regelung_PackWfKey(SOLAR_WF_BYPASS, 0));
  EXPECT_EQ(Values_GetById(ValueId_Error_ZwillingspumpeFehler), 1);
  Solar_WfLive(8)->Status = 7;
  Solar_RefreshWfList(env);
  EXPECT_EQ(Values_GetById(ValueId_Error_ZwillingspumpeFehler), 0);
}

TEST_F(SolarWf, AllSlotsTakenLeaveNothingToCreate) {
  for (int n = 1; n <= SOLAR_WF_ANZAHL; ++n) Belege(n, SOLAR_WF_PARALLELRELAIS, n);
  Neu(10101);
  EXPECT_EQ(Solar_HasFreeWf(), 0);
  for (int t = 1; t <= SOLAR_WF_TYPEN; ++t) {
    char name[40];
    std::snprintf(name, sizeof name, "Solar_NeueWfType%d_Name", t);
    EXPECT_EQ(Wert(name), 0) << t;
  }
  Belege(16, 0, 0);
  EXPECT_EQ(Solar_HasFreeWf(), 1);
}

TEST_F(SolarWf, CreateMarksNewDeleteResetsTheSlotAndTheDataAreaFollowsTheType) {
  Konfiguriere(10101);
  const uint8_t objekt = Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_UEBERWAERME, 1);
  ASSERT_GE(objekt, 1);
  Solar_WfTeilA* p = Solar_WfParameter(objekt);
  EXPECT_EQ(p->Type, SOLAR_WF_UEBERWAERME);
  EXPECT_EQ(p->Nr, 1);
  EXPECT_EQ(p->Aktiviert_Modus, 1);
  EXPECT_NE(p->Optionen & Solar_Wf_NeueFunktion_Bit, 0);
  // The defaults of the slot block.
  EXPECT_EQ(p->Druckueberwachung_Ueberdruck_pEin_Bar, 550);
  EXPECT_EQ(p->Druckueberwachung_Minderdruck_pAus_Psi, 150);
  EXPECT_EQ(p->Ueberwaerme_TKolMax_F, 2300);
  EXPECT_EQ(p->Zwillingspumpe_Laufzeit, 6);
  EXPECT_NE(p->Optionen & Solar_Wf_Ueberwaerme_Variante_Bit, 0);

  // The data area is zeroed when another class first reads it and kept for the same.
  BlockKontext k = Objekt(objekt);
  uint8_t* daten = static_cast<uint8_t*>(Solar_GetWfInstanzDaten(env, &k));
  ASSERT_NE(daten, nullptr);
  daten[0] = 0x5A;
  daten[15] = 0xA5;
  EXPECT_EQ(static_cast<uint8_t*>(Solar_GetWfInstanzDaten(env, &k))[15], 0xA5);
  Konfiguriere(10101);
  k = Objekt(objekt);
  EXPECT_EQ(static_cast<uint8_t*>(Solar_GetWfInstanzDaten(env, &k))[0], 0x5A);
  BlockKontext anders = k;
  anders.klasse = SOLAR_WF_VOLUMENSTROMUEBERWACHUNG;
  uint8_t* neu = static_cast<uint8_t*>(Solar_GetWfInstanzDaten(env, &anders));
  EXPECT_EQ(neu[0], 0);
  EXPECT_EQ(neu[15], 0);

  p->Ueberwaerme_KollektorMaske = 5;
  Tcc_LoescheBlockObjekt(env, SOLAR_WF_GRUPPE, static_cast<int8_t>(objekt));
  EXPECT_EQ(p->Type, 0);
  EXPECT_EQ(p->Nr, 0);
  EXPECT_EQ(p->Optionen & Solar_Wf_NeueFunktion_Bit, 0);
  EXPECT_EQ(p->Ueberwaerme_KollektorMaske, 1);
  EXPECT_EQ(Solar_HasFreeWf(), 1);
}

TEST_F(SolarWf, CreateQueriesFollowTheLayoutTheTakenMasksAndTheFreeRelays) {
  Neu(10202);  // one collector, two stores, relays to spare
  EXPECT_EQ(Wert("Solar_NeueWfType5_Name"), Regelung_PackWfKey(5, 0));   // frost protection per collector
  EXPECT_EQ(Wert("Solar_NeueWfType9_Name"), Regelung_PackWfKey(9, 0));   // exchanger per store
  *Solar_WfBelegt(env, SOLAR_WF_FROSTSCHUTZ) = 0x01;
  *Solar_WfBelegt(env, SOLAR_WF_EXTWT) = 0x01;
  // The classes are asked again by the next update of the group.
  Tcc_AktualisiereBloecke(env, SOLAR_WF_GRUPPE, 0, 0);
  Anlage_RefreshWfTypeNames(env);
  EXPECT_EQ(Wert("Solar_NeueWfType5_Name"), 0);
  EXPECT_EQ(Wert("Solar_NeueWfType9_Name"), Regelung_PackWfKey(9, 0));  // store 2 is free
  // Target temperature: one instance at most.
  Belege(2, SOLAR_WF_ZIELTEMPERATUR, 1);
  Neu(10202);
  EXPECT_EQ(Wert("Solar_NeueWfType4_Name"), 0);
  EXPECT_EQ(Wert("Solar_NeueWfType13_Name"), Regelung_PackWfKey(13, 0));
  // A layout that uses every relay of the controller leaves none for the
  // types that switch a relay of their own.
  // A virtual relay is no relay of the controller.
  Values_SetRawById(Values_FindIdByName("Heizung_RelaisAnforderung1_Aktiviert_Modus"), 1);
  Neu(20305);
  ASSERT_GE(Aktor_CountFreeRelais(env, 1), 1);
  for (int t : {1, 3, 5, 8, 13}) EXPECT_NE(NeuerName(t), 0) << t;
  for (int t : {2, 6, 7, 9, 10, 11, 12}) EXPECT_EQ(NeuerName(t), 0) << t;
  // One relay left is enough.
  Neu(20202);
  ASSERT_EQ(Aktor_CountFreeRelais(env, 0), 1);
  for (int t : {2, 6, 7, 9, 10, 11, 12}) EXPECT_NE(NeuerName(t), 0) << t;
  // Without a solar system no type bound to a collector or a store is offered.
  Neu(1);
  for (int t : {7, 8, 10, 11, 13, 14}) EXPECT_NE(NeuerName(t), 0) << t;
  for (int t : {1, 2, 3, 5, 6, 9, 12}) EXPECT_EQ(NeuerName(t), 0) << t;
}

// Each type bound to a collector or a store is offered while one of them is
// not taken by that type; the other types do not care.
TEST_F(SolarWf, CreateQueriesOfTheTypesBoundToCollectorsAndStores) {
  Neu(10202);  // one collector, two stores
  auto namen = [&] {
    Tcc_AktualisiereBloecke(env, SOLAR_WF_GRUPPE, 0, 0);
    Anlage_RefreshWfTypeNames(env);
    std::vector<int32_t> v;
    for (int t = 1; t <= SOLAR_WF_TYPEN; ++t) v.push_back(NeuerName(t));
    return v;
  };
  const std::vector<int32_t> frei = namen();
  for (int32_t n : frei) EXPECT_NE(n, 0);
  const int typen[] = {SOLAR_WF_ROEHRENKOLLEKTOR, SOLAR_WF_BYPASS, SOLAR_WF_FROSTSCHUTZ, SOLAR_WF_UEBERWAERME,
                       SOLAR_WF_NHUNTERDRUECKUNG, SOLAR_WF_EXTWT, SOLAR_WF_KTBYPASS};
  for (int typ : typen) {
    for (uint8_t maske : {0x01, 0x02, 0x03}) {
      SCOPED_TRACE(testing::Message() << "type " << typ << " mask " << int{maske});
      for (int t : typen) *Solar_WfBelegt(env, t) = 0;
      *Solar_WfBelegt(env, typ) = maske;
      std::vector<int32_t> soll = frei;
      // Taken are all collectors (one) or all stores (two); the irradiation
      // bypass's taken mask bars no type.
      const bool speicher = typ == SOLAR_WF_NHUNTERDRUECKUNG || typ == SOLAR_WF_EXTWT;
      const uint8_t alle = speicher ? 0x03 : 0x01;
      if ((alle & ~maske) == 0 && typ != SOLAR_WF_KTBYPASS) soll[typ - 1] = 0;
      EXPECT_EQ(namen(), soll);
    }
  }
  // With two collectors, one taken leaves the other.
  Neu(20202);
  *Solar_WfBelegt(env, SOLAR_WF_FROSTSCHUTZ) = 0x01;
  EXPECT_NE(namen()[SOLAR_WF_FROSTSCHUTZ - 1], 0);
  *Solar_WfBelegt(env, SOLAR_WF_FROSTSCHUTZ) = 0x03;
  EXPECT_EQ(namen()[SOLAR_WF_FROSTSCHUTZ - 1], 0);
}

TEST_F(SolarWf, TheLimitsOfEachTypeFollowTheLayout) {
  Neu(30202);  // three collectors, two stores
  const int max[SOLAR_WF_TYPEN] = {3, 3, 2, 1, 3, 16, 16, 1, 2, 1, 16, 16, 16, 16};
  for (int t = 1; t <= SOLAR_WF_TYPEN; ++t) {
    const TccBlockKlasse* klasse = nullptr;
    for (const TccBlockKlasse& c : env->bloecke.klassen)
      if (c.gruppe == SOLAR_WF_GRUPPE && c.beschreibung == Solar_GetWfTyp(t)->klasse) klasse = &c;
    ASSERT_NE(klasse, nullptr) << t;
    EXPECT_EQ(klasse->maxObjekte, max[t - 1]) << t;
  }
  // The irradiation bypass may exist once, whatever the number of stores.
  EXPECT_NE(NeuerName(SOLAR_WF_KTBYPASS), 0);
  ASSERT_GE(Tcc_BlockObjektNeu(env, SOLAR_WF_GRUPPE, SOLAR_WF_KTBYPASS, 1), 1);
  Anlage_RefreshWfTypeNames(env);
  EXPECT_EQ(NeuerName(SOLAR_WF_KTBYPASS), 0);
  // The drainback needs a free actuator record besides its relay.
  Neu(10101);
  std::vector<int> belegt;
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
    AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(n));
    if (a == nullptr || a->Funktion != 0) continue;
    if (Aktor_CountFree() == 1) break;
    a->Funktion = static_cast<int16_t>(solartest::F(99, static_cast<uint8_t>(n)));
    belegt.push_back(n);
  }
  ASSERT_EQ(Aktor_CountFree(), 1);
  Tcc_AktualisiereBloecke(env, SOLAR_WF_GRUPPE, 0, 0);
  Anlage_RefreshWfTypeNames(env);
  EXPECT_NE(NeuerName(SOLAR_WF_DRAINBACK), 0);
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) {
    AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(n));
    if (a != nullptr && a->Funktion == 0) a->Funktion = static_cast<int16_t>(solartest::F(99, static_cast<uint8_t>(n)));
  }
  Tcc_AktualisiereBloecke(env, SOLAR_WF_GRUPPE, 0, 0);
  Anlage_RefreshWfTypeNames(env);
  EXPECT_EQ(NeuerName(SOLAR_WF_DRAINBACK), 0);
}

}  // namespace
