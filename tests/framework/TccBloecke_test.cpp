/*
 * Exercises the block table of the controller framework through its C interface: groups own runs
 * of class and object positions, classes carry a description and optional user functions, and
 * objects belong to a class under an instance. The descriptions and user functions defined here
 * write a line of text into one shared log when they are called, so a test can compare the exact
 * sequence of calls with an expected list. Tests build the table in the order group, class, user
 * functions, object, then process, update or query it. Misuse is checked through the recorded
 * reports, and iterator forms are stepped to their end and compared with the direct walks.
 */
#include "TccBloecke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TccTestUmgebung.h"

namespace {

// A block key: group, class, and instance or user number (0xFF leaves it out).
BlockKontext Schluessel(uint8_t gruppe, uint8_t klasse, uint8_t instanz, uint8_t benutzerNr) {
  // Value initialisation leaves the object number and the function pointers at zero, so a key
  // names no object until a lookup fills one in.
  BlockKontext k{};
  k.gruppe = gruppe;
  k.klasse = klasse;
  k.instanz = instanz;
  k.benutzerNr = benutzerNr;
  return k;
}

using tcctest::Rec;
using Liste = std::vector<std::string>;

// Shared by the callbacks below, which are plain functions without state of their own. It outlives
// a single test, so the fixture has to empty it before each one. Its address also serves as a
// recognisable non-null pointer: Daten returns it, and tests compare the result of
// Tcc_GetInstanzDaten with it.
Liste protokoll;
// The answer Erlaubt gives when a class is asked whether it accepts a proposed next instance. A
// test sets it to 0 to refuse; SetUp restores 1.
uint8_t erlaubt = 1;

// The numbers stand in the order group, class, object, instance, user number. "obj(3,1,2,1,1)" is
// therefore object 2 of class 1 in group 3, with instance 1 and user number 1. Class-level calls
// show 0 as the object.
std::string Text(const char* was, const BlockKontext* k) {
  return std::string(was) + "(" + std::to_string(k->gruppe) + "," + std::to_string(k->klasse) + "," +
         std::to_string(k->objekt) + "," + std::to_string(k->instanz) + "," + std::to_string(k->benutzerNr) + ")";
}

int32_t Verarbeite(Umgebung*, const BlockKontext* k) {
  protokoll.push_back(Text("obj", k));
  return 0;
}
void Beginn(Umgebung*, const BlockKontext* k) { protokoll.push_back(Text("beginn", k)); }
void* Ende(Umgebung*, const BlockKontext* k) {
  protokoll.push_back(Text("ende", k));
  return &protokoll;
}

int8_t Prio5() { return 5; }
int8_t PrioMinus22() { return -22; }
int8_t Prio120() { return 120; }
uint16_t Intervall500() { return 500; }
uint32_t Signatur() { return 0xABCD; }

// The slots are signature, priority, interval, process, begin and end. A null slot means a default
// or no call: without an interval function the class reports 1000, and without a priority function
// it sorts as priority 0, between -22 and 5.
const BlockKlassenBeschreibung klasse5 = {nullptr, Prio5, nullptr, Verarbeite, Beginn, Ende};
const BlockKlassenBeschreibung klasseMinus22 = {Signatur, PrioMinus22, Intervall500, Verarbeite, Beginn, Ende};
const BlockKlassenBeschreibung klasse120 = {nullptr, Prio120, nullptr, Verarbeite, nullptr, nullptr};
const BlockKlassenBeschreibung klasse0 = {nullptr, nullptr, nullptr, Verarbeite, nullptr, nullptr};

// The question is logged before the answer is given, so a refused instance leaves a trace too. The
// context carries the proposed instance and user number with object 0, because the object does not
// exist yet.
uint8_t Erlaubt(Umgebung*, const BlockKontext* k) {
  protokoll.push_back(Text("frage", k));
  return erlaubt;
}
void Erzeugt(Umgebung*, const BlockKontext* k) { protokoll.push_back(Text("erzeugt", k)); }
void Geloescht(Umgebung*, const BlockKontext* k) { protokoll.push_back(Text("geloescht", k)); }
// Adds the running-object mark, which counts table positions from 1 across the groups, unlike the
// object number within the group. Object 1 of group 8 at array index 89 gives "@90".
void Aktualisiert(Umgebung* env, const BlockKontext* k) {
  protokoll.push_back(Text("akt", k) + "@" + std::to_string(env->bloecke.laufendesObjekt));
}
void* Daten(Umgebung*, const BlockKontext*) { return &protokoll; }
int32_t Speichere(Umgebung*, const BlockKontext*, void*, void*) { return 77; }

// The slots are permission, created, deleted, update, instance data, parameter loading and saving
// of results. Parameter loading is left null on purpose of the test that calls Tcc_LadeParameter
// and expects nothing to happen.
const BlockKlassenBenutzerFunktionen benutzer = {Erlaubt, Erzeugt, Geloescht, Aktualisiert, Daten, nullptr, Speichere};

// The visitor handed to the walks. The context pointer must be the address of a Liste, since it is
// cast back without a check.
void Sammle(const BlockKontext* k, void* ctx) { static_cast<Liste*>(ctx)->push_back(Text("k", k)); }

class Bloecke : public tcctest::Fixture {
 protected:
  // The base fixture is set up first; then the two globals of this file are reset, as they would
  // otherwise carry entries or a refusal over from the previous test.
  void SetUp() override {
    tcctest::Fixture::SetUp();
    protokoll.clear();
    erlaubt = 1;
  }
  // Looks at the newest report only, so it has to be called directly after the misuse it checks.
  // The code must also have become the environment's last error. The ASSERT leaves this helper
  // when there is no report, but not the calling test, which goes on.
  void ErwarteMeldung(const char* fn, int32_t zeile, const char* fehler, int32_t code, int32_t wert) {
    ASSERT_FALSE(Rec().meldungen.empty());
    const tcctest::Meldung& m = Rec().meldungen.back();
    EXPECT_EQ(m.funktion, fn);
    EXPECT_EQ(m.datei, "TavexControllerFramework/src/TccBloecke.cpp");
    EXPECT_EQ(m.zeile, zeile);
    EXPECT_EQ(m.fehler, fehler);
    EXPECT_EQ(m.code, code);
    EXPECT_EQ(m.wert, wert);
    EXPECT_EQ(env->letzterFehler, code);
  }
};

TEST_F(Bloecke, GroupCapacityIs52ClassesAnd90Objects) {
  // The class counts add up to 52: 12+14+1+3+4+1+2+15. The first seven make 37, which is why the
  // eighth group starts at class index 37. With 11 objects each, the groups take 88 of the 90
  // object positions.
  const uint8_t klassen[] = {12, 14, 1, 3, 4, 1, 2, 15};
  for (int g = 0; g < 8; ++g) Tcc_DefiniereBlockGruppe(env, (int8_t)(g + 1), klassen[g], 11);
  EXPECT_TRUE(Rec().meldungen.empty());
  EXPECT_EQ(env->bloecke.klassenGesamt, 52);
  EXPECT_EQ(env->bloecke.gruppen[7].ersteKlasse, 37);
  // One more class does not fit behind 52. The next call asks for no class but three objects, and
  // 88+3 is 91, above 90. The last uses a group number beyond 8. The total afterwards shows that a
  // refused definition takes no positions.
  Tcc_DefiniereBlockGruppe(env, 1, 1, 0);
  ErwarteMeldung("Tcc_DefiniereBlockGruppe", 913, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR", -16381, 1);
  Tcc_DefiniereBlockGruppe(env, 1, 0, 3);
  ErwarteMeldung("Tcc_DefiniereBlockGruppe", 915, "TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR", -16379, 3);
  Tcc_DefiniereBlockGruppe(env, 9, 0, 0);
  ErwarteMeldung("Tcc_DefiniereBlockGruppe", 911, "TCC_FEHLER_UNGUELTIGEBLOCKGRUPPENNR", -16382, 9);
  EXPECT_EQ(env->bloecke.klassenGesamt, 52);
}

TEST_F(Bloecke, ClassDefinitionMisuseIsReportedWithFunctionFileAndLine) {
  // Two classes and four objects set the limits for the refusals that follow: class 3 is beyond
  // the class count, and a class maximum of 5 is beyond the object count. The last number of each
  // expectation is the offending argument.
  Tcc_DefiniereBlockGruppe(env, 2, 2, 4);
  Tcc_DefiniereBlockKlasse(env, 0, 1, 1, &klasse5);
  ErwarteMeldung("Tcc_DefiniereBlockKlasse", 935, "TCC_FEHLER_UNGUELTIGEBLOCKGRUPPENNR", -16382, 0);
  Tcc_DefiniereBlockKlasse(env, 2, 3, 1, &klasse5);
  ErwarteMeldung("Tcc_DefiniereBlockKlasse", 937, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR", -16381, 3);
  Tcc_DefiniereBlockKlasse(env, 2, 1, 5, &klasse5);
  ErwarteMeldung("Tcc_DefiniereBlockKlasse", 939, "TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR", -16379, 5);
  Tcc_DefiniereBlockKlasse(env, 2, 1, 4, &klasse5);
  // Repeating the identical definition is refused as well: a class slot can be filled once, and
  // the report carries the class number 1.
  Tcc_DefiniereBlockKlasse(env, 2, 1, 4, &klasse5);
  ErwarteMeldung("Tcc_DefiniereBlockKlasse", 944, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR", -16381, 1);
  Tcc_SetBlockKlassenBenutzerPrioritaet(env, 2, 1, 101);
  ErwarteMeldung("Tcc_SetBlockKlassenBenutzerPrioritaet", 1010, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENPRIORITAET",
                 -16380, 101);
  Tcc_SetBlockKlassenIntervall(env, 2, 3, 5);
  ErwarteMeldung("Tcc_SetBlockKlassenIntervall", 993, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR", -16381, 3);
  // Group 0 stands for all groups, so a class number has nothing to count from and is refused.
  Tcc_VerarbeiteBloecke(env, 0, 1, 0);
  ErwarteMeldung("Tcc_VerarbeiteBloecke", 1305, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR", -16381, 1);
  Tcc_AktualisiereBloecke(env, 9, 0, 0);
  ErwarteMeldung("Tcc_AktualisiereBloecke", 1273, "TCC_FEHLER_UNGUELTIGEBLOCKGRUPPENNR", -16382, 9);
  // Instances run from 1 to the class's maximum, here 4, so both 5 and 0 are refused and the
  // answer is 0 instead of an object number. Object 1 stays free through both attempts, which lets
  // the valid definition below succeed.
  EXPECT_EQ(Tcc_DefiniereBlockObjekt(env, 2, 1, 1, 5), 0);
  ErwarteMeldung("Tcc_DefiniereBlockObjekt", 1050, "TCC_FEHLER_UNGUELTIGEBLOCKINSTANZNR", -16378, 5);
  EXPECT_EQ(Tcc_DefiniereBlockObjekt(env, 2, 1, 1, 0), 0);
  ErwarteMeldung("Tcc_DefiniereBlockObjekt", 1050, "TCC_FEHLER_UNGUELTIGEBLOCKINSTANZNR", -16378, 0);
  EXPECT_EQ(Tcc_DefiniereBlockObjekt(env, 2, 1, 1, 1), 1);
  // The instance is acceptable this time, but object 1 is already occupied, so the report names
  // the object number and not the instance.
  EXPECT_EQ(Tcc_DefiniereBlockObjekt(env, 2, 1, 1, 2), 0);
  ErwarteMeldung("Tcc_DefiniereBlockObjekt", 1052, "TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR", -16379, 1);
  // Direct processing checks the context in steps, and the reported value tells which one failed:
  // 0 for no context, 1 for no description, 2 for no user functions. The test fills in one pointer
  // at a time to reach the next check.
  EXPECT_EQ(Tcc_VerarbeiteBlockDirekt(env, nullptr), 0);
  ErwarteMeldung("Tcc_VerarbeiteBlockDirekt", 1331, "TCC_FEHLER_UNGUELTIGERBLOCKKONTEXT", -16377, 0);
  BlockKontext k{};
  EXPECT_EQ(Tcc_VerarbeiteBlockDirekt(env, &k), 0);
  ErwarteMeldung("Tcc_VerarbeiteBlockDirekt", 1333, "TCC_FEHLER_UNGUELTIGERBLOCKKONTEXT", -16377, 1);
  k.beschreibung = &klasse5;
  EXPECT_EQ(Tcc_VerarbeiteBlockDirekt(env, &k), 0);
  ErwarteMeldung("Tcc_VerarbeiteBlockDirekt", 1335, "TCC_FEHLER_UNGUELTIGERBLOCKKONTEXT", -16377, 2);
  k.benutzerFunktionen = &benutzer;
  EXPECT_EQ(Tcc_VerarbeiteBlockDirekt(env, &k), 0);
  // The context is complete but its numbers are still zero, and it runs nevertheless: direct
  // processing works from the pointers in the context. Begin and end are not called, although the
  // class description has both.
  EXPECT_EQ(protokoll, (Liste{"obj(0,0,0,0,0)"}));
  // A class without a processing step answers 0 and runs nothing.
  const BlockKlassenBeschreibung ohneVerarbeitung = {nullptr, Prio5, nullptr, nullptr, Beginn, Ende};
  k.beschreibung = &ohneVerarbeitung;
  EXPECT_EQ(Tcc_VerarbeiteBlockDirekt(env, &k), 0);
  EXPECT_EQ(protokoll.size(), 1u);
}

// Every walk checks its range: a group beyond 8, a class without a group and a
// class beyond its group are reported by the walks that name themselves, each
// at its own line; the silent walks report nothing. No walk visits anything.
TEST_F(Bloecke, WalksOutsideTheirRangeAreReportedAtTheirOwnLines) {
  Tcc_DefiniereBlockGruppe(env, 2, 2, 2);
  Tcc_DefiniereBlockKlasse(env, 2, 1, 1, &klasse5);
  Tcc_DefiniereBlockKlasse(env, 2, 2, 1, &klasse5);
  Tcc_DefiniereBlockObjekt(env, 2, 1, 1, 1);
  Liste besucht;
  BlockIterator it{};
  // One row per walk. A null function name marks a walk that stays silent on a bad range. The
  // lambdas capture the iterator and the visit list by reference, so resetting these between runs
  // is seen by the next call.
  const struct {
    const char* fn;
    int32_t zeile;  // the group's line; the class without group and the class beyond follow 2 and 4 later
    std::function<void(int8_t, int8_t)> lauf;
  } walks[] = {
      {"Tcc_IteriereKlassenSortiertNachPrioritaet", 1071,
       [&](int8_t g, int8_t k) { Tcc_IteriereKlassenSortiertNachPrioritaet(env, g, k, 0, Sammle, &besucht); }},
      {"Tcc_AktualisiereBloecke", 1273, [&](int8_t g, int8_t k) { Tcc_AktualisiereBloecke(env, g, k, 1); }},
      {"Tcc_ErzeugeIterator_AktualisiereBloecke", 1288,
       [&](int8_t g, int8_t k) { Tcc_ErzeugeIterator_AktualisiereBloecke(env, g, k, 1, &it); }},
      {"Tcc_VerarbeiteBloecke", 1303, [&](int8_t g, int8_t k) { Tcc_VerarbeiteBloecke(env, g, k, 0); }},
      {"Tcc_ErzeugeIterator_VerarbeiteBloecke", 1318,
       [&](int8_t g, int8_t k) { Tcc_ErzeugeIterator_VerarbeiteBloecke(env, g, k, 0, &it); }},
      {nullptr, 0, [&](int8_t g, int8_t k) { Tcc_IteriereObjekteSortiertNachPrioritaet(env, g, k, 0, Sammle, &besucht); }},
      {nullptr, 0,
       [&](int8_t g, int8_t k) {
         Tcc_ErzeugeIterator_KlassenSortiertNachPrioritaet(env, g, k, 0, Sammle, &besucht, &it);
       }},
      {nullptr, 0,
       [&](int8_t g, int8_t k) {
         Tcc_ErzeugeIterator_ObjekteSortiertNachPrioritaet(env, g, k, 0, Sammle, &besucht, &it);
       }},
  };
  // Each row is a bad range with the distance of its report from the walk's group check. For
  // Tcc_VerarbeiteBloecke and the range 0/1 that gives 1303 + 2 = 1305.
  const struct {
    int8_t gruppe, klasse;
    int32_t versatz;
    const char* fehler;
    int32_t code, wert;
  } bereiche[] = {
      {9, 0, 0, "TCC_FEHLER_UNGUELTIGEBLOCKGRUPPENNR", -16382, 9},
      {0, 1, 2, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR", -16381, 1},
      {2, 3, 4, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR", -16381, 3},
  };
  for (const auto& w : walks) {
    for (const auto& b : bereiche) {
      SCOPED_TRACE(std::string(w.fn ? w.fn : "silent") + " " + std::to_string(b.gruppe) + "/" +
                   std::to_string(b.klasse));
      Rec().meldungen.clear();
      protokoll.clear();
      besucht.clear();
      // The step pointer starts out null in every run and must still be null after the refused
      // creation; a pointer kept from an earlier row would hide a mistake.
      it = BlockIterator{};
      w.lauf(b.gruppe, b.klasse);
      EXPECT_EQ(it.schritt, nullptr);
      EXPECT_TRUE(protokoll.empty());
      EXPECT_TRUE(besucht.empty());
      // The silent walks share the checks for not visiting anything, but here the absence of a
      // report is the expectation.
      if (w.fn == nullptr) {
        EXPECT_TRUE(Rec().meldungen.empty());
      } else {
        ErwarteMeldung(w.fn, w.zeile + b.versatz, b.fehler, b.code, b.wert);
      }
    }
  }
}

// The priority function answers 120. The definition reports it but keeps the class, as the
// processing afterwards shows. The user number in the log is 0 because Tcc_DefiniereBlockObjekt
// does not number objects by itself.
TEST_F(Bloecke, ClassPriorityOutsideTheWalkedRangeIsReportedAndStillProcessed) {
  Tcc_DefiniereBlockGruppe(env, 1, 1, 1);
  Tcc_DefiniereBlockKlasse(env, 1, 1, 1, &klasse120);
  ErwarteMeldung("Tcc_DefiniereBlockKlasse", 949, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENPRIORITAET", -16380, 120);
  Tcc_DefiniereBlockObjekt(env, 1, 1, 1, 1);
  Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  EXPECT_EQ(protokoll, (Liste{"obj(1,1,1,1,0)"}));
}

// A priority above the range runs at its upper end: after a class of priority 5.
TEST_F(Bloecke, APriorityAboveTheRangeRunsLast) {
  Tcc_DefiniereBlockGruppe(env, 1, 2, 2);
  Tcc_DefiniereBlockKlasse(env, 1, 1, 1, &klasse120);
  Tcc_DefiniereBlockKlasse(env, 1, 2, 1, &klasse5);
  Tcc_DefiniereBlockObjekt(env, 1, 1, 1, 1);
  Tcc_DefiniereBlockObjekt(env, 1, 2, 2, 1);
  Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  EXPECT_EQ(protokoll, (Liste{"beginn(1,2,0,0,0)", "obj(1,2,2,1,0)", "ende(1,2,0,0,0)", "obj(1,1,1,1,0)"}));
}

TEST_F(Bloecke, ProcessingRunsClassesByPriorityAndObjectsByInstance) {
  // Classes 1 and 3 share priority 5, so their class numbers decide the order between them, after
  // class 2 with -22. The objects of class 1 are defined out of instance order: object 2 has
  // instance 1, object 5 instance 2 and object 1 instance 3.
  Tcc_DefiniereBlockGruppe(env, 3, 3, 6);
  Tcc_DefiniereBlockKlasse(env, 3, 1, 3, &klasse5);
  Tcc_DefiniereBlockKlasse(env, 3, 2, 2, &klasseMinus22);
  Tcc_DefiniereBlockKlasse(env, 3, 3, 1, &klasse5);
  Tcc_DefiniereBlockObjekt(env, 3, 1, 1, 3);
  Tcc_DefiniereBlockObjekt(env, 3, 1, 2, 1);
  Tcc_DefiniereBlockObjekt(env, 3, 2, 3, 1);
  Tcc_DefiniereBlockObjekt(env, 3, 3, 4, 1);
  Tcc_DefiniereBlockObjekt(env, 3, 1, 5, 2);
  Tcc_SetBlockObjektFlags(env, 3, 5, TCC_BLOCKOBJEKT_NICHT_VERARBEITEN);
  // Besides refreshing the table, this gives the objects their user numbers, which is why the
  // lists below show 1, 2 and 3 for class 1. Classes 2 and 3 have a lone object with instance 1,
  // which gets 0.
  Tcc_AktualisiereBloecke(env, 3, 0, 0);
  EXPECT_EQ(Tcc_GetBlockKlassenIntervall(env, 3, 2), 500);
  EXPECT_EQ(Tcc_GetBlockKlassenIntervall(env, 3, 1), 1000);
  EXPECT_EQ(Tcc_GetBlockObjektFlags(env, 3, 5), 1);

  Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  const Liste erwartet = {
      "beginn(3,2,0,0,0)", "obj(3,2,3,1,0)",  "ende(3,2,0,0,0)",  // priority -22
      "beginn(3,1,0,0,0)", "obj(3,1,2,1,1)",  "obj(3,1,1,3,3)",    // priority 5, flagged instance 2 skipped
      "ende(3,1,0,0,0)",   "beginn(3,3,0,0,0)", "obj(3,3,4,1,0)", "ende(3,3,0,0,0)",
  };
  EXPECT_EQ(protokoll, erwartet);

  protokoll.clear();
  // A non-zero last argument selects the classes with exactly that interval. Class 2 has 500 from
  // its description, the others the default of 1000; with 0, as above, the interval plays no part.
  Tcc_VerarbeiteBloecke(env, 3, 0, 500);
  EXPECT_EQ(protokoll, (Liste{"beginn(3,2,0,0,0)", "obj(3,2,3,1,0)", "ende(3,2,0,0,0)"}));

  // The resumable form: one unit per step, the same order; it does not skip flagged objects.
  protokoll.clear();
  BlockIterator it;
  Tcc_ErzeugeIterator_VerarbeiteBloecke(env, 3, 0, 0, &it);
  // Every step that did something answers 1, as the callers that loop while 1 expect.
  int schritte = 0;
  for (int r = it.schritt(&it); r != 0; r = it.schritt(&it)) {
    ASSERT_EQ(r, 1) << schritte;
    ++schritte;
    ASSERT_LT(schritte, 100);
  }
  const Liste iteriert = {
      "beginn(3,2,0,0,0)", "obj(3,2,3,1,0)", "ende(3,2,0,0,0)",   "beginn(3,1,0,0,0)",
      "obj(3,1,2,1,1)",    "obj(3,1,5,2,2)", "obj(3,1,1,3,3)",    "ende(3,1,0,0,0)",
      "beginn(3,3,0,0,0)", "obj(3,3,4,1,0)", "ende(3,3,0,0,0)",
  };
  EXPECT_EQ(protokoll, iteriert);
  // This makes 14 steps for 11 log entries, since the three steps that find a class call nothing.
  // The flagged object 5 counts among the five object steps.
  EXPECT_EQ(schritte, 3 * 3 + 5);  // per class: find, begin, end; and one step per object
}

// A class defined without a description takes part in the walks with the
// defaults and calls nothing, at once and step by step.
TEST_F(Bloecke, AClassWithoutADescriptionIsWalkedWithoutCalls) {
  Tcc_DefiniereBlockGruppe(env, 2, 2, 2);
  // A null description is accepted without a report. The class stays in the walk with the default
  // interval.
  Tcc_DefiniereBlockKlasse(env, 2, 1, 1, nullptr);
  Tcc_DefiniereBlockKlasse(env, 2, 2, 1, &klasse5);
  Tcc_DefiniereBlockObjekt(env, 2, 1, 1, 1);
  Tcc_DefiniereBlockObjekt(env, 2, 2, 2, 1);
  EXPECT_TRUE(Rec().meldungen.empty());
  EXPECT_EQ(Tcc_GetBlockKlassenIntervall(env, 2, 1), TCC_STANDARD_INTERVALL);
  const Liste erwartet = {"beginn(2,2,0,0,0)", "obj(2,2,2,1,0)", "ende(2,2,0,0,0)"};
  Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  EXPECT_EQ(protokoll, erwartet);
  protokoll.clear();
  BlockIterator it;
  Tcc_ErzeugeIterator_VerarbeiteBloecke(env, 2, 0, 0, &it);
  int schritte = 0;
  for (int r = it.schritt(&it); r != 0; r = it.schritt(&it)) {
    ASSERT_EQ(r, 1) << schritte;
    ASSERT_LT(++schritte, 100);
  }
  EXPECT_EQ(protokoll, erwartet);
  // Eight steps but three log entries: the class without a description uses four of them silently
  // (find, begin, object, end), and finding the second class is silent too. A step therefore
  // answers 1 for a unit of work even if no function was called.
  EXPECT_EQ(schritte, 2 * 3 + 2);  // per class: find, begin, end; and one step per object
}

// An object made with an instance above its class's maximum (creation takes
// the instance it is given) is passed over by every walk, at once and step by step.
TEST_F(Bloecke, AnObjectAboveTheClassMaximumIsPassedOverByEveryWalk) {
  Tcc_DefiniereBlockGruppe(env, 2, 1, 2);
  Tcc_DefiniereBlockKlasse(env, 2, 1, 1, &klasse0);
  ASSERT_EQ(Tcc_DefiniereBlockObjekt(env, 2, 1, 1, 1), 1);
  // The class allows one instance, yet this call accepts object 2 with instance 2, where
  // Tcc_DefiniereBlockObjekt would refuse it. It also renumbers the class: object 1 shows user
  // number 1 below although no update was run.
  ASSERT_EQ(Tcc_BlockObjektNeuMitNummer(env, 2, 1, 2, 2), 2);
  const Liste nurDasErste = {"obj(2,1,1,1,1)"};
  Tcc_VerarbeiteBloecke(env, 2, 0, 0);
  EXPECT_EQ(protokoll, nurDasErste);
  protokoll.clear();
  BlockIterator it;
  Tcc_ErzeugeIterator_VerarbeiteBloecke(env, 2, 0, 0, &it);
  // The counter only bounds the loop, so that an iterator which never finishes fails the test
  // instead of hanging it.
  for (int n = 0; it.schritt(&it) != 0; ++n) ASSERT_LT(n, 100);
  EXPECT_EQ(protokoll, nurDasErste);
  Liste besucht;
  Tcc_ErzeugeIterator_ObjekteSortiertNachPrioritaet(env, 2, 0, 0, Sammle, &besucht, &it);
  for (int n = 0; it.schritt(&it) != 0; ++n) ASSERT_LT(n, 100);
  EXPECT_EQ(besucht, (Liste{"k(2,1,1,1,1)"}));
  besucht.clear();
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, 2, 0, 0, Sammle, &besucht);
  EXPECT_EQ(besucht, (Liste{"k(2,1,1,1,1)"}));
}

// A block that defines further objects of its own class while the class is
// processed: the walk goes on over the table as it is then.
namespace {
// Grows the table from inside the walk. The additions are tied to object 3 so that they happen
// once, while instance 1 is being processed and object 4 is still to come.
int32_t VerarbeiteUndErweitere(Umgebung* env, const BlockKontext* k) {
  protokoll.push_back(Text("obj", k));
  if (k->objekt == 3) {
    Tcc_DefiniereBlockObjekt(env, 4, 1, 2, 1);  // instance 1 before the running object: passed
    Tcc_DefiniereBlockObjekt(env, 4, 1, 6, 1);  // instance 1 after it: still to come
    Tcc_DefiniereBlockObjekt(env, 4, 1, 5, 3);  // a later instance: still to come
  }
  return 0;
}
const BlockKlassenBeschreibung klasseWachsend = {nullptr, nullptr, nullptr, VerarbeiteUndErweitere, nullptr, nullptr};
}  // namespace

TEST_F(Bloecke, ProcessingWalksEqualInstancesByPositionAndSeesObjectsAddedOnTheWay) {
  Tcc_DefiniereBlockGruppe(env, 4, 1, 6);
  Tcc_DefiniereBlockKlasse(env, 4, 1, 3, &klasseWachsend);
  // Objects 3 and 4 share instance 1, which Tcc_DefiniereBlockObjekt permits, and object 1 has
  // instance 2. Object numbers 2, 5 and 6 stay free for the additions made during processing.
  Tcc_DefiniereBlockObjekt(env, 4, 1, 1, 2);
  Tcc_DefiniereBlockObjekt(env, 4, 1, 3, 1);
  Tcc_DefiniereBlockObjekt(env, 4, 1, 4, 1);

  Tcc_VerarbeiteBloecke(env, 4, 0, 0);
  // Instance 1 runs by position: 3, then 4, then the new 6. The new object 2 lies before the
  // running object and is missed. Instance 2 follows with object 1, and instance 3 with the new
  // object 5.
  const Liste erwartet = {"obj(4,1,3,1,0)", "obj(4,1,4,1,0)", "obj(4,1,6,1,0)", "obj(4,1,1,2,0)", "obj(4,1,5,3,0)"};
  EXPECT_EQ(protokoll, erwartet);
}

TEST_F(Bloecke, WalksInUserPriorityOrderAndIteratorsResume) {
  Tcc_DefiniereBlockGruppe(env, 1, 3, 3);
  Tcc_DefiniereBlockKlasse(env, 1, 1, 1, &klasse5);
  Tcc_DefiniereBlockKlasse(env, 1, 2, 1, &klasseMinus22);
  Tcc_DefiniereBlockKlasse(env, 1, 3, 1, &klasse0);
  // The user priorities reverse the order of the class priorities. By class priority the sequence
  // is 2, 3, 1 (-22, 0, 5); by user priority it is 1, 3, 2 (-50, 0, 50), with class 3 left at its
  // starting value of 0.
  Tcc_SetBlockKlassenBenutzerPrioritaet(env, 1, 1, -50);
  Tcc_SetBlockKlassenBenutzerPrioritaet(env, 1, 2, 50);
  Tcc_DefiniereBlockObjekt(env, 1, 1, 1, 1);
  Tcc_DefiniereBlockObjekt(env, 1, 2, 2, 1);
  Tcc_DefiniereBlockObjekt(env, 1, 3, 3, 1);

  Liste klassen;
  // The argument before the visitor chooses the key: 1 sorts by user priority, 0 by the priority
  // from the description.
  Tcc_IteriereKlassenSortiertNachPrioritaet(env, 1, 0, 1, Sammle, &klassen);
  EXPECT_EQ(klassen, (Liste{"k(1,1,0,0,0)", "k(1,3,0,0,0)", "k(1,2,0,0,0)"}));
  klassen.clear();
  Tcc_IteriereKlassenSortiertNachPrioritaet(env, 1, 0, 0, Sammle, &klassen);
  EXPECT_EQ(klassen, (Liste{"k(1,2,0,0,0)", "k(1,3,0,0,0)", "k(1,1,0,0,0)"}));

  Liste objekte;
  BlockIterator it;
  Tcc_ErzeugeIterator_ObjekteSortiertNachPrioritaet(env, 1, 0, 1, Sammle, &objekte, &it);
  // In this iterator a step is one visit, with no separate steps for finding a class. Three
  // objects give three answers of 1, and the fourth call answers 0 without another visit.
  EXPECT_EQ(it.schritt(&it), 1);
  EXPECT_EQ(objekte, (Liste{"k(1,1,1,1,0)"}));
  EXPECT_EQ(it.schritt(&it), 1);
  EXPECT_EQ(it.schritt(&it), 1);
  EXPECT_EQ(it.schritt(&it), 0);
  EXPECT_EQ(objekte, (Liste{"k(1,1,1,1,0)", "k(1,3,3,1,0)", "k(1,2,2,1,0)"}));

  Liste schleife;
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, 1, 0, 1, Sammle, &schleife);
  EXPECT_EQ(schleife, objekte);
  schleife.clear();
  Tcc_IteriereObjekteSortiertNachPrioritaet(env, 0, 2, 1, Sammle, &schleife);  // class without group
  EXPECT_TRUE(schleife.empty());
  EXPECT_TRUE(Rec().meldungen.empty());

  klassen.clear();
  // Naming a class limits the walk to it, so a single visit is followed by the end. The same
  // iterator variable is reused; creating a walk sets it up afresh.
  Tcc_ErzeugeIterator_KlassenSortiertNachPrioritaet(env, 1, 2, 0, Sammle, &klassen, &it);
  EXPECT_EQ(it.schritt(&it), 1);
  EXPECT_EQ(it.schritt(&it), 0);
  EXPECT_EQ(klassen, (Liste{"k(1,2,0,0,0)"}));
}

TEST_F(Bloecke, UserNumbersAndTheNextInstance) {
  Tcc_DefiniereBlockGruppe(env, 2, 1, 5);
  Tcc_DefiniereBlockKlasse(env, 2, 1, 4, &klasse0);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 2, 1, &benutzer);
  // Works out the instance a new object of the class would get. Tcc_BlockObjektNeu takes the
  // instance found this way, so a class needs this run before its first object.
  Tcc_AktualisiereBloecke(env, 2, 0, 0);
  BlockKontext k;
  ASSERT_EQ(Tcc_GetBlockKlassenInfo(env, 2, 1, &k), 1);
  EXPECT_EQ(k.instanz, 1);
  EXPECT_EQ(k.benutzerNr, 0);  // a first object would be instance 1 with user number 0

  EXPECT_EQ(Tcc_BlockObjektNeu(env, 2, 1, 0), 1);
  BlockKontext o;
  ASSERT_EQ(Tcc_GetBlockObjektInfoByNummer(env, 2, 1, &o), 1);
  EXPECT_EQ(o.instanz, 1);
  EXPECT_EQ(o.benutzerNr, 0);
  // A lone object with instance 1 has user number 0. Once a second one exists, user numbers follow
  // the instances, so object 1 changes from 0 to 1 without being touched by the test.
  EXPECT_EQ(Tcc_BlockObjektNeu(env, 2, 1, 0), 2);
  Tcc_GetBlockObjektInfoByNummer(env, 2, 1, &o);
  EXPECT_EQ(o.benutzerNr, 1);  // renumbered once a second object exists
  Tcc_GetBlockObjektInfoByNummer(env, 2, 2, &o);
  EXPECT_EQ(o.instanz, 2);
  EXPECT_EQ(o.benutzerNr, 2);
  // Entry 0 is the question asked by the update run at the start, so the creation hook is the
  // second call.
  EXPECT_EQ(protokoll[1], "erzeugt(2,1,1,1,0)");
  EXPECT_EQ(Tcc_GetBlockObjektFlags(env, 2, 2), 0);  // a new object is processed

  // Instances 1 and 3 present: the next is 2 when the class agrees, none when it refuses.
  Tcc_LoescheBlockObjekt(env, 2, 2);
  EXPECT_EQ(protokoll.back(), "frage(2,1,0,3,3)");  // the deletion asks for the next instance again
  // Deleting leaves instance 2 occupied, as the question for instance 3 has just shown. Clearing
  // the slot directly is what frees it. Group 2 is the only group here, so its object 2 lies at
  // index 1.
  env->bloecke.objekte[1] = TccBlockObjekt{};
  Tcc_BlockObjektNeuMitNummer(env, 2, 1, 3, 3);
  Tcc_AktualisiereBloecke(env, 2, 1, 0);
  Tcc_GetBlockKlassenInfo(env, 2, 1, &k);
  EXPECT_EQ(k.instanz, 2);
  EXPECT_EQ(k.benutzerNr, 2);
  erlaubt = 0;
  Tcc_AktualisiereBloecke(env, 2, 1, 0);
  Tcc_GetBlockKlassenInfo(env, 2, 1, &k);
  EXPECT_EQ(k.instanz, 0);
  EXPECT_EQ(k.benutzerNr, 0);
  // The refusal left the class with next instance 0, so creation fails on the instance and reports
  // 0, although the group still has free positions.
  EXPECT_EQ(Tcc_BlockObjektNeu(env, 2, 1, 0), 0);  // no next instance to take
  ErwarteMeldung("__NeuesBlockObjekt", 869, "TCC_FEHLER_UNGUELTIGEBLOCKINSTANZNR", -16378, 0);

  BlockKontext schluessel = Schluessel(2, 1, 3, 0xFF);
  EXPECT_EQ(Tcc_FindeBlockObjekt(env, &schluessel), 3);
  // The lookup writes its result into the key it is given, so both search fields are set again
  // before each search. With 0xFF in both there is nothing to search by, and nothing is found.
  schluessel.instanz = 0xFF;
  schluessel.benutzerNr = 1;
  EXPECT_EQ(Tcc_GetBlockObjektInfo(env, &schluessel), 1);
  EXPECT_EQ(schluessel.objekt, 1);
  schluessel.instanz = 0xFF;
  schluessel.benutzerNr = 0xFF;
  EXPECT_EQ(Tcc_FindeBlockObjekt(env, &schluessel), 0);

  // This context still describes object 2, whose slot was cleared above. The calls succeed all the
  // same, because the functions are taken from the class and not from an object.
  EXPECT_EQ(Tcc_GetInstanzDaten(env, &o), &protokoll);
  EXPECT_EQ(Tcc_SpeichereErgebnisse(env, &o, nullptr, nullptr), 77);
  Tcc_LadeParameter(env, &o, nullptr);  // no slot: nothing happens
}

// The instance data and results of a context come from its class's user
// functions only when the class is defined: a class number outside the group,
// or a class slot given user functions but never defined, has none.
TEST_F(Bloecke, OnlyADefinedClassLendsItsUserFunctions) {
  Tcc_DefiniereBlockGruppe(env, 3, 2, 2);
  Tcc_DefiniereBlockKlasse(env, 3, 1, 1, &klasse0);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 3, 1, &benutzer);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 3, 2, &benutzer);  // class 2 is not defined
  struct Fall {
    uint8_t gruppe, klasse;
    bool hat;
  } const faelle[] = {{3, 1, true}, {3, 2, false}, {3, 3, false}, {3, 0, false}, {9, 1, false}, {0, 1, false}};
  // In turn: the defined class, the class with functions but no definition, a number past the
  // class count, class 0, and two groups outside 1 to 8. A context without usable functions yields
  // a null pointer and the result 0.
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << int{f.gruppe} << "/" << int{f.klasse});
    const BlockKontext k = Schluessel(f.gruppe, f.klasse, 1, 0);
    EXPECT_EQ(Tcc_GetInstanzDaten(env, &k), f.hat ? &protokoll : nullptr);
    EXPECT_EQ(Tcc_SpeichereErgebnisse(env, &k, nullptr, nullptr), f.hat ? 77 : 0);
  }
}

TEST_F(Bloecke, CreationFailuresAndDeletion) {
  Tcc_DefiniereBlockGruppe(env, 4, 1, 1);
  Tcc_DefiniereBlockKlasse(env, 4, 1, 1, &klasse0);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 4, 1, &benutzer);
  Tcc_AktualisiereBloecke(env, 4, 0, 0);
  EXPECT_EQ(Tcc_BlockObjektNeu(env, 4, 1, 0), 1);
  // The group's only position is taken, so the search for a free one ends with -1, and that is the
  // value reported. Asking for the occupied object 1 by number reports 0 instead, and a number
  // past the group reports the number itself.
  EXPECT_EQ(Tcc_BlockObjektNeu(env, 4, 1, 0), 0);
  ErwarteMeldung("__NeuesBlockObjekt", 865, "TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR", -16379, -1);
  EXPECT_EQ(Tcc_BlockObjektNeuMitNummer(env, 4, 1, 1, 1), 0);
  ErwarteMeldung("__NeuesBlockObjekt", 867, "TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR", -16379, 0);
  EXPECT_EQ(Tcc_BlockObjektNeuMitNummer(env, 4, 1, 2, 1), 0);
  ErwarteMeldung("__NeuesBlockObjekt", 849, "TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR", -16379, 2);
  EXPECT_EQ(Tcc_BlockObjektNeu(env, 4, 2, 0), 0);
  ErwarteMeldung("__NeuesBlockObjekt", 847, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR", -16381, 2);
  // A group without objects has no object 1: nothing is made in the position behind it.
  Tcc_DefiniereBlockGruppe(env, 5, 1, 0);
  Tcc_DefiniereBlockKlasse(env, 5, 1, 0, &klasse0);
  EXPECT_EQ(Tcc_BlockObjektNeuMitNummer(env, 5, 1, 1, 1), 0);
  ErwarteMeldung("__NeuesBlockObjekt", 849, "TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR", -16379, 1);
  // Group 4 uses index 0, so index 1 is where an object 1 of the empty group 5 would have landed.
  EXPECT_EQ(env->bloecke.objekte[1].gruppe, 0);

  protokoll.clear();
  Tcc_LoescheBlockObjekt(env, 4, 1);
  // The delete hook is the only call. No question for a next instance follows, because the deleted
  // object still counts and the class allows just one.
  EXPECT_EQ(protokoll, (Liste{"geloescht(4,1,1,1,0)"}));
  EXPECT_EQ(env->bloecke.klassen[0].objektAnzahl, 1);  // stays counted until the environment is rebuilt
  Tcc_LoescheBlockObjekt(env, 4, 2);
  ErwarteMeldung("Tcc_LoescheBlockObjekt", 1358, "TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR", -16379, 2);
}

// A class without user functions, or whose table has no delete hook, has its
// objects deleted all the same: nothing is called, nothing is reported.
TEST_F(Bloecke, DeletingAnObjectOfAClassWithoutADeleteHookCallsNothing) {
  const BlockKlassenBenutzerFunktionen ohneLoeschen = {Erlaubt, Erzeugt, nullptr, nullptr, nullptr, nullptr, nullptr};
  Tcc_DefiniereBlockGruppe(env, 4, 2, 2);
  Tcc_DefiniereBlockKlasse(env, 4, 1, 1, &klasse0);
  Tcc_DefiniereBlockKlasse(env, 4, 2, 1, &klasse0);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 4, 2, &ohneLoeschen);
  ASSERT_EQ(Tcc_DefiniereBlockObjekt(env, 4, 1, 1, 1), 1);
  ASSERT_EQ(Tcc_DefiniereBlockObjekt(env, 4, 2, 2, 1), 2);
  Tcc_AktualisiereBloecke(env, 4, 0, 0);
  protokoll.clear();
  // Object 1 belongs to the class with no user functions at all, object 2 to the class whose table
  // has a null delete slot.
  for (const int8_t objekt : {1, 2}) {
    SCOPED_TRACE(int{objekt});
    Tcc_LoescheBlockObjekt(env, 4, objekt);
    EXPECT_TRUE(protokoll.empty());
    EXPECT_TRUE(Rec().meldungen.empty());
  }
}

TEST_F(Bloecke, UpdateHooksRunInOrderWithTheRunningMarkAndResume) {
  Tcc_DefiniereBlockGruppe(env, 5, 2, 4);
  Tcc_DefiniereBlockKlasse(env, 5, 1, 2, &klasse5);
  Tcc_DefiniereBlockKlasse(env, 5, 2, 2, &klasseMinus22);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 5, 1, &benutzer);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 5, 2, &benutzer);
  Tcc_DefiniereBlockObjekt(env, 5, 1, 1, 2);
  Tcc_DefiniereBlockObjekt(env, 5, 1, 2, 1);
  Tcc_DefiniereBlockObjekt(env, 5, 2, 3, 1);

  Tcc_AktualisiereBloecke(env, 5, 0, 1);
  // Class 2 goes first with priority -22, then class 1 by instance, not by object number. The
  // update entries already show the final user numbers, so numbering comes before the hooks; the
  // question for the next instance comes after them.
  const Liste erwartet = {
      "akt(5,2,3,1,0)@3", "akt(5,1,2,1,1)@2", "akt(5,1,1,2,2)@1",
      "frage(5,2,0,2,2)"};  // class 1 holds both its instances: nothing to ask
  EXPECT_EQ(protokoll, erwartet);
  EXPECT_EQ(env->bloecke.laufendesObjekt, 0);
  // The free position is kept as an index counted from 0, so 3 means the fourth and last position
  // of the group.
  EXPECT_EQ(env->bloecke.gruppen[4].erstesFreiesObjekt, 3);

  protokoll.clear();
  BlockIterator it;
  Tcc_ErzeugeIterator_AktualisiereBloecke(env, 5, 0, 1, &it);
  int schritte = 0;
  for (int r = it.schritt(&it); r != 0; r = it.schritt(&it)) {
    ASSERT_EQ(r, 1) << schritte;
    ++schritte;
  }
  EXPECT_EQ(protokoll, erwartet);
  // Seven steps for four log entries: the two recounts call nothing, and neither does the
  // next-instance step of class 1, which is full.
  EXPECT_EQ(schritte, 2 + 3 + 2);  // recount per class, update per object, next instance per class
}

namespace {
int8_t Prio100() { return 100; }
int8_t PrioMinus100() { return -100; }
int8_t PrioMinus120() { return -120; }
uint32_t SignaturLetzte() { return 0x5678; }
const BlockKlassenBeschreibung klasse100 = {nullptr, Prio100, nullptr, Verarbeite, nullptr, nullptr};
const BlockKlassenBeschreibung klasseMinus100 = {nullptr, PrioMinus100, nullptr, Verarbeite, nullptr, nullptr};
const BlockKlassenBeschreibung klasseMinus120 = {nullptr, PrioMinus120, nullptr, Verarbeite, nullptr, nullptr};
const BlockKlassenBeschreibung klasseLetzte = {SignaturLetzte, nullptr, nullptr, Verarbeite, nullptr, nullptr};
}  // namespace

TEST_F(Bloecke, PrioritiesAtBothEndsOfTheRangeAreAcceptedAndWalked) {
  Tcc_DefiniereBlockGruppe(env, 2, 3, 3);
  Tcc_DefiniereBlockKlasse(env, 2, 1, 1, &klasse100);
  Tcc_DefiniereBlockKlasse(env, 2, 2, 1, &klasseMinus100);
  // Having been moved to -100, this class ties with class 2 and runs after it because of its
  // higher class number. That gives the order 2, 3, 1 expected below.
  Tcc_DefiniereBlockKlasse(env, 2, 3, 1, &klasseMinus120);  // reported, runs at -100
  ASSERT_EQ(Rec().meldungen.size(), 1u);
  ErwarteMeldung("Tcc_DefiniereBlockKlasse", 949, "TCC_FEHLER_UNGUELTIGEBLOCKKLASSENPRIORITAET", -16380, -120);
  for (int i = 1; i <= 3; ++i) Tcc_DefiniereBlockObjekt(env, 2, (int8_t)i, (int8_t)i, 1);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 2, 2, &benutzer);

  Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  EXPECT_EQ(protokoll, (Liste{"obj(2,2,2,1,0)", "obj(2,3,3,1,0)", "obj(2,1,1,1,0)"}));
  protokoll.clear();
  // Only class 2 has user functions, so it alone appears. It is full with its one instance, hence
  // no question in the log.
  Tcc_AktualisiereBloecke(env, 2, 0, 1);  // the update stages walk from -100 as well
  EXPECT_EQ(protokoll, (Liste{"akt(2,2,2,1,0)@2"}));

  // User priorities: -100 and 100 are taken, one beyond is reported and changes nothing.
  struct Fall {
    int8_t prioritaet;
    bool gemeldet;
  };
  for (const Fall f : {Fall{-101, true}, Fall{-100, false}, Fall{100, false}, Fall{101, true}}) {
    SCOPED_TRACE(f.prioritaet);
    Rec().meldungen.clear();
    // Setting 7 first gives a known value: after a refusal 7 must still be there, after an
    // accepted call the new priority.
    Tcc_SetBlockKlassenBenutzerPrioritaet(env, 2, 2, 7);
    Tcc_SetBlockKlassenBenutzerPrioritaet(env, 2, 2, f.prioritaet);
    EXPECT_EQ(Rec().meldungen.size(), f.gemeldet ? 1u : 0u);
    EXPECT_EQ(env->bloecke.klassen[1].benutzerPrioritaet, f.gemeldet ? 7 : f.prioritaet);
  }
  // A class starts with user priority 0: it runs before a class set to 1.
  Tcc_SetBlockKlassenBenutzerPrioritaet(env, 2, 1, 1);
  Liste klassen;
  Tcc_IteriereKlassenSortiertNachPrioritaet(env, 2, 0, 1, Sammle, &klassen);
  EXPECT_EQ(klassen, (Liste{"k(2,3,0,0,0)", "k(2,1,0,0,0)", "k(2,2,0,0,0)"}));
}

TEST_F(Bloecke, TheLastGroupClassAndObjectPositionsTakePart) {
  Tcc_DefiniereBlockGruppe(env, 1, 50, 89);
  Tcc_DefiniereBlockGruppe(env, 2, 1, 0);  // a group without object positions
  Tcc_DefiniereBlockGruppe(env, 8, 1, 1);  // exactly 52 classes and 90 objects
  Tcc_DefiniereBlockKlasse(env, 2, 1, 0, &klasse0);
  Tcc_DefiniereBlockKlasse(env, 8, 1, 1, &klasseLetzte);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 8, 1, &benutzer);
  EXPECT_TRUE(Rec().meldungen.empty());
  EXPECT_EQ(env->bloecke.klassen[51].prioritaet, 0);  // no priority slot
  EXPECT_EQ(env->bloecke.gruppen[1].erstesFreiesObjekt, -1);
  // The group has a class but no object position, so there is no free one to take and the report
  // carries -1.
  EXPECT_EQ(Tcc_BlockObjektNeu(env, 2, 1, 1), 0);
  ErwarteMeldung("__NeuesBlockObjekt", 865, "TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR", -16379, -1);
  // Drops the expected report so that the check at the end of the test covers just the steps from
  // here on.
  Rec().meldungen.clear();
  BlockKontext k;
  ASSERT_EQ(Tcc_GetBlockKlassenInfoBySignatur(env, 8, 0x5678, &k), 1);
  EXPECT_EQ(k.klasse, 1);

  // The free object positions of all groups are found again, with and without
  // updates, at once and step by step; update hooks run only when asked for.
  for (const bool schrittweise : {false, true}) {
    for (const uint8_t aktualisieren : {0, 1}) {
      SCOPED_TRACE(std::string(schrittweise ? "iterator" : "direct") + " update " + std::to_string(aktualisieren));
      const auto aktualisiere = [&] {
        if (!schrittweise) return Tcc_AktualisiereBloecke(env, 0, 0, aktualisieren);
        BlockIterator it;
        Tcc_ErzeugeIterator_AktualisiereBloecke(env, 0, 0, aktualisieren, &it);
        while (it.schritt(&it) != 0) {
        }
      };
      protokoll.clear();
      // Empties the last slot so that every combination starts with the object missing. Index 89
      // is the only object position of group 8, since group 1 takes the 89 before it.
      env->bloecke.objekte[89] = TccBlockObjekt{};
      aktualisiere();
      EXPECT_EQ(env->bloecke.gruppen[7].erstesFreiesObjekt, 89);
      Tcc_DefiniereBlockObjekt(env, 8, 1, 1, 1);
      aktualisiere();
      EXPECT_EQ(env->bloecke.gruppen[7].erstesFreiesObjekt, -1);
      // The first run finds no object and asks about instance 1; the second finds the class full
      // and asks nothing. With updates enabled, only the second run has an object whose hook can
      // be called.
      Liste erwartet = {"frage(8,1,0,1,0)"};  // asked while the object is missing
      if (aktualisieren) erwartet.push_back("akt(8,1,1,1,0)@90");
      EXPECT_EQ(protokoll, erwartet);
    }
  }
  env->bloecke.objekte[89] = TccBlockObjekt{};
  // After clearing the slot by hand, the noted free position and next instance are out of date.
  // This run renews both, and the creation below depends on them.
  Tcc_AktualisiereBloecke(env, 0, 0, 0);
  protokoll.clear();

  EXPECT_EQ(Tcc_BlockObjektNeu(env, 8, 1, 0), 1);
  protokoll.clear();
  Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  Tcc_VerarbeiteBloecke(env, 8, 0, 0);
  // The same object is logged twice, once by the walk over all groups and once by the walk limited
  // to group 8.
  EXPECT_EQ(protokoll, (Liste{"obj(8,1,1,1,0)", "obj(8,1,1,1,0)"}));
  EXPECT_TRUE(Rec().meldungen.empty());
}

// An object at the last position of the table holds its instance: the next
// instance of its class is another one.
TEST_F(Bloecke, TheObjectAtTheLastPositionHoldsItsInstance) {
  Tcc_DefiniereBlockGruppe(env, 1, 1, 88);
  Tcc_DefiniereBlockGruppe(env, 8, 1, 2);  // object positions 88 and 89, the last
  Tcc_DefiniereBlockKlasse(env, 8, 1, 2, &klasse0);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 8, 1, &benutzer);
  struct Fall {
    int8_t instanz;
    uint8_t naechsteInstanz, naechsteBenutzerNr;
    const char* verarbeitet;  // the lone object, with its user number
  } const faelle[] = {{1, 2, 2, "obj(8,1,2,1,0)"}, {2, 1, 1, "obj(8,1,2,2,2)"}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(int{f.instanz});
    // Frees index 89, which is object 2 of group 8, so that the next case can define it again with
    // a different instance.
    env->bloecke.objekte[89] = TccBlockObjekt{};
    ASSERT_EQ(Tcc_DefiniereBlockObjekt(env, 8, 1, 2, f.instanz), 2);
    Tcc_AktualisiereBloecke(env, 8, 0, 0);
    BlockKontext k;
    Tcc_GetBlockKlassenInfo(env, 8, 1, &k);
    EXPECT_EQ(k.instanz, f.naechsteInstanz);
    EXPECT_EQ(k.benutzerNr, f.naechsteBenutzerNr);
    protokoll.clear();
    Tcc_VerarbeiteBloecke(env, 8, 0, 0);
    EXPECT_EQ(protokoll, (Liste{f.verarbeitet}));
    k = BlockKontext{};
    EXPECT_EQ(Tcc_GetBlockObjektInfoByNummer(env, 8, 2, &k), 1);
    EXPECT_EQ(k.instanz, f.instanz);
    BlockKontext schluessel = Schluessel(8, 1, (uint8_t)f.instanz, 0xFF);
    EXPECT_EQ(Tcc_FindeBlockObjekt(env, &schluessel), 2);
  }
  EXPECT_TRUE(Rec().meldungen.empty());
}

TEST_F(Bloecke, NextInstanceAndUserNumbersByTheInstancesPresent) {
  Tcc_DefiniereBlockGruppe(env, 3, 2, 4);
  Tcc_DefiniereBlockKlasse(env, 3, 1, 3, &klasse0);
  Tcc_DefiniereBlockKlasse(env, 3, 2, 2, &klasse0);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 3, 1, &benutzer);
  struct Fall {
    std::vector<int8_t> instanzen;
    bool gruppeVoll;  // the object positions after them hold objects of class 2
    uint8_t naechsteInstanz, naechsteBenutzerNr;
    std::vector<uint8_t> benutzerNr;
  };
  // The rule behind the rows: user number and instance are equal except when instance 1 is alone,
  // or would be the first object, where the number is 0. No next instance exists when the class is
  // full or the group has no free position; both values are then 0.
  const Fall faelle[] = {
      {{}, false, 1, 0, {}},
      {{1}, false, 2, 2, {0}},
      {{3}, false, 1, 1, {3}},  // a lone object of another instance keeps its instance as user number
      {{2}, false, 1, 1, {2}},
      {{1, 2}, false, 3, 3, {1, 2}},
      {{1, 2}, true, 0, 0, {1, 2}},  // a free instance but no free object position
      {{1, 2, 3}, false, 0, 0, {1, 2, 3}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::PrintToString(f.instanzen) + (f.gruppeVoll ? " full" : ""));
    for (auto& o : env->bloecke.objekte) o = TccBlockObjekt{};
    for (size_t i = 0; i < f.instanzen.size(); ++i)
      ASSERT_EQ(Tcc_DefiniereBlockObjekt(env, 3, 1, (int8_t)(i + 1), f.instanzen[i]), i + 1);
    // Two objects of class 2 occupy the remaining numbers 3 and 4. Class 1 may still have a third
    // instance, but nothing in the group is left to hold it.
    if (f.gruppeVoll) {
      Tcc_DefiniereBlockObjekt(env, 3, 2, 3, 1);
      Tcc_DefiniereBlockObjekt(env, 3, 2, 4, 2);
    }
    Tcc_AktualisiereBloecke(env, 3, 0, 0);
    BlockKontext k;
    Tcc_GetBlockKlassenInfo(env, 3, 1, &k);
    EXPECT_EQ(k.instanz, f.naechsteInstanz);
    EXPECT_EQ(k.benutzerNr, f.naechsteBenutzerNr);
    for (size_t i = 0; i < f.benutzerNr.size(); ++i) {
      BlockKontext o;
      Tcc_GetBlockObjektInfoByNummer(env, 3, (int8_t)(i + 1), &o);
      EXPECT_EQ(o.benutzerNr, f.benutzerNr[i]) << "object " << i + 1;
    }
  }
  EXPECT_TRUE(Rec().meldungen.empty());

  // The lone object of instance 1 is found by its user number 0.
  for (auto& o : env->bloecke.objekte) o = TccBlockObjekt{};
  // Placed at object 2, so that the expected answer differs from both the instance and the user
  // number.
  Tcc_DefiniereBlockObjekt(env, 3, 1, 2, 1);
  Tcc_AktualisiereBloecke(env, 3, 0, 0);
  BlockKontext schluessel = Schluessel(3, 1, 0xFF, 0);
  EXPECT_EQ(Tcc_FindeBlockObjekt(env, &schluessel), 2);
  schluessel.instanz = 1;
  schluessel.benutzerNr = 0xFF;
  EXPECT_EQ(Tcc_FindeBlockObjekt(env, &schluessel), 2);
}

// Instances on both sides of 32 and the class's last: the first free one
// is the next, wherever it lies.
TEST_F(Bloecke, TheNextInstanceIsFoundAcrossThirtyTwo) {
  Tcc_DefiniereBlockGruppe(env, 2, 1, 40);
  // The class allows 36 instances and the group has 40 positions, so free positions do not run
  // out. In the full case the 0 comes from the class maximum alone.
  Tcc_DefiniereBlockKlasse(env, 2, 1, 36, &klasse0);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 2, 1, &benutzer);
  auto bis = [](int n) {
    std::vector<int8_t> v;
    for (int8_t i = 1; i <= n; ++i) v.push_back(i);
    return v;
  };
  // Takes the list by value, so removing one instance leaves a gap without changing the caller's
  // list.
  auto ohne = [](std::vector<int8_t> v, int8_t frei) {
    v.erase(std::remove(v.begin(), v.end(), frei), v.end());
    return v;
  };
  struct Fall {
    std::vector<int8_t> instanzen;
    uint8_t naechste;
  };
  const Fall faelle[] = {
      {bis(31), 32}, {bis(32), 33}, {ohne(bis(33), 32), 32}, {ohne(bis(34), 33), 33},
      {ohne(bis(36), 1), 1}, {bis(35), 36}, {bis(36), 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::PrintToString(f.instanzen));
    for (auto& o : env->bloecke.objekte) o = TccBlockObjekt{};
    for (size_t i = 0; i < f.instanzen.size(); ++i)
      ASSERT_EQ(Tcc_DefiniereBlockObjekt(env, 2, 1, (int8_t)(i + 1), f.instanzen[i]), i + 1);
    Tcc_AktualisiereBloecke(env, 2, 0, 0);
    BlockKontext k;
    Tcc_GetBlockKlassenInfo(env, 2, 1, &k);
    EXPECT_EQ(k.instanz, f.naechste);
    // No case starts empty, so the next user number equals the next instance, including 0 when
    // there is none.
    EXPECT_EQ(k.benutzerNr, f.naechste);
  }
  EXPECT_TRUE(Rec().meldungen.empty());
}

// A signature is found at any class of the group asked, the last as well as
// the first, and only there; group 0 asks every group.
TEST_F(Bloecke, ASignatureIsFoundAtAnyClassOfItsGroupOnly) {
  Tcc_DefiniereBlockGruppe(env, 5, 1, 1);
  Tcc_DefiniereBlockGruppe(env, 6, 2, 1);
  Tcc_DefiniereBlockKlasse(env, 5, 1, 1, &klasse0);
  Tcc_DefiniereBlockKlasse(env, 6, 1, 1, &klasse0);
  Tcc_DefiniereBlockKlasse(env, 6, 2, 1, &klasseMinus22);
  const struct {
    int8_t gruppe;
    // The number found is also the expected return value. A miss must leave an empty context, with
    // group and class 0.
    int gefunden;
  } faelle[] = {{6, 1}, {0, 1}, {5, 0}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(int{f.gruppe});
    BlockKontext k;
    ASSERT_EQ(Tcc_GetBlockKlassenInfoBySignatur(env, f.gruppe, 0xABCD, &k), f.gefunden);
    EXPECT_EQ(k.gruppe, f.gefunden ? 6 : 0);
    EXPECT_EQ(k.klasse, f.gefunden ? 2 : 0);
  }
}

// Every query by group number answers 0 for a group outside 1..8, an empty context as well.
TEST_F(Bloecke, QueriesOfAGroupOutsideTheRangeAnswerZero) {
  Tcc_DefiniereBlockGruppe(env, 1, 1, 1);
  Tcc_DefiniereBlockKlasse(env, 1, 1, 1, &klasseMinus22);
  Tcc_DefiniereBlockObjekt(env, 1, 1, 1, 1);
  Tcc_SetBlockObjektFlags(env, 1, 1, 3);
  for (const int8_t gruppe : {0, 9, -1}) {
    SCOPED_TRACE(int{gruppe});
    // Filled with 7 so that the zeros checked below can only come from the query clearing the
    // context.
    BlockKontext k = Schluessel(7, 7, 7, 7);
    EXPECT_EQ(Tcc_GetBlockObjektInfoByNummer(env, gruppe, 1, &k), 0);
    EXPECT_EQ(k.gruppe, 0);
    EXPECT_EQ(k.instanz, 0);
    k = Schluessel(7, 7, 7, 7);
    EXPECT_EQ(Tcc_GetBlockKlassenInfo(env, gruppe, 1, &k), 0);
    EXPECT_EQ(k.gruppe, 0);
    EXPECT_EQ(Tcc_GetBlockKlassenIntervall(env, gruppe, 1), 0);
    EXPECT_EQ(Tcc_GetBlockObjektFlags(env, gruppe, 1), 0);
  }
  // The same queries in range answer the class and the object.
  BlockKontext k;
  // Confirms that the zeros above come from the group number and not from an empty table: the
  // interval is 500 and the flags are the 3 set before.
  EXPECT_EQ(Tcc_GetBlockObjektInfoByNummer(env, 1, 1, &k), 1);
  EXPECT_EQ(Tcc_GetBlockKlassenInfo(env, 1, 1, &k), 1);
  EXPECT_EQ(Tcc_GetBlockKlassenIntervall(env, 1, 1), 500);
  EXPECT_EQ(Tcc_GetBlockObjektFlags(env, 1, 1), 3);
}

TEST_F(Bloecke, QueriesOfBadNumbersAnswerZero) {
  Tcc_DefiniereBlockGruppe(env, 6, 1, 1);
  Tcc_DefiniereBlockKlasse(env, 6, 1, 1, &klasseMinus22);
  BlockKontext k;
  EXPECT_EQ(Tcc_GetBlockKlassenInfo(env, 6, 2, &k), 0);
  EXPECT_EQ(k.gruppe, 0);
  EXPECT_EQ(Tcc_GetBlockObjektInfoByNummer(env, 6, 1, &k), 0);  // free slot
  EXPECT_EQ(Tcc_GetBlockKlassenIntervall(env, 9, 1), 0);
  EXPECT_EQ(Tcc_GetBlockObjektFlags(env, 6, 2), 0);
  ASSERT_EQ(Tcc_GetBlockKlassenInfoBySignatur(env, 0, 0xABCD, &k), 1);
  EXPECT_EQ(k.gruppe, 6);
  EXPECT_EQ(Tcc_GetBlockKlassenSignatur(env, &k), 0xABCDu);
  // The group is valid but holds no class with this signature; a miss is an answer of 0, not a
  // report.
  EXPECT_EQ(Tcc_GetBlockKlassenInfoBySignatur(env, 6, 0x1234, &k), 0);
  // No key, or a key outside the groups, finds no object.
  Tcc_DefiniereBlockObjekt(env, 6, 1, 1, 1);
  EXPECT_EQ(Tcc_FindeBlockObjekt(env, nullptr), 0);
  for (const uint8_t gruppe : {0, 9, 0xFF}) {
    BlockKontext schluessel = Schluessel(gruppe, 1, 1, 0xFF);
    EXPECT_EQ(Tcc_FindeBlockObjekt(env, &schluessel), 0) << int{gruppe};
    EXPECT_EQ(Tcc_GetBlockObjektInfo(env, &schluessel), 0) << int{gruppe};
  }
  BlockKontext gefunden = Schluessel(6, 1, 1, 0xFF);
  EXPECT_EQ(Tcc_FindeBlockObjekt(env, &gefunden), 1);
  EXPECT_TRUE(Rec().meldungen.empty());
  // A position before the first or past the last object place gives an empty context.
  for (const int pos : {-1, TCC_MAX_BLOCKOBJEKTE}) {
    k = Schluessel(6, 1, 1, 1);
    Tcc_GetBlockObjektKontextByPosition(env, pos, &k);
    EXPECT_EQ(k.gruppe, 0) << pos;
    EXPECT_EQ(k.instanz, 0) << pos;
  }
}

// The place behind the last object is no object, also while an update hook
// runs and the running-object mark behind the table is set.
namespace {
// Starts at a value other than 0, so the test can pass only if the hook ran and received an empty
// context.
uint8_t gruppeHinterDemLetzten = 0xEE;
void FrageHinterDemLetzten(Umgebung* env, const BlockKontext*) {
  BlockKontext k;
  Tcc_GetBlockObjektKontextByPosition(env, TCC_MAX_BLOCKOBJEKTE, &k);
  gruppeHinterDemLetzten = k.gruppe;
}
}  // namespace

TEST_F(Bloecke, ThePlaceBehindTheLastObjectIsNoObjectDuringAnUpdate) {
  const BlockKlassenBenutzerFunktionen frage = {nullptr, nullptr, nullptr, FrageHinterDemLetzten,
                                                nullptr, nullptr, nullptr};
  Tcc_DefiniereBlockGruppe(env, 1, 1, 1);
  Tcc_DefiniereBlockKlasse(env, 1, 1, 1, &klasse0);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 1, 1, &frage);
  ASSERT_EQ(Tcc_DefiniereBlockObjekt(env, 1, 1, 1, 1), 1);
  // The last argument must be 1 here, as the update hooks are not called otherwise and the
  // position would not be queried during a run.
  Tcc_AktualisiereBloecke(env, 1, 0, 1);
  EXPECT_EQ(gruppeHinterDemLetzten, 0);
}

// Class and object numbers count from 1 within their group: number 0 and the
// number past the group's count are no class or object, and never reach the
// neighbouring group's last or first entry.
TEST_F(Bloecke, NumbersJustOutsideAGroupReachNoNeighbour) {
  for (int8_t g = 1; g <= 3; ++g) {
    Tcc_DefiniereBlockGruppe(env, g, 1, 2);
    Tcc_DefiniereBlockKlasse(env, g, 1, 2, &klasseMinus22);
    Tcc_SetBlockKlassenBenutzerFunktionen(env, g, 1, &benutzer);
    for (int8_t o = 1; o <= 2; ++o) {
      Tcc_DefiniereBlockObjekt(env, g, 1, o, o);
      // Gives each object its own flags, from 11 and 12 in group 1 to 31 and 32 in group 3, so a
      // write that lands in a neighbouring group can be recognised.
      Tcc_SetBlockObjektFlags(env, g, o, (uint8_t)(10 * g + o));
    }
  }
  ASSERT_TRUE(Rec().meldungen.empty());
  for (const int8_t nr : {0, 3}) {
    SCOPED_TRACE(int{nr});
    // The reports accumulate over both passes, so the four new ones are found relative to this
    // count.
    const size_t meldungen = Rec().meldungen.size();
    BlockKontext k = Schluessel(7, 7, 7, 7);
    EXPECT_EQ(Tcc_GetBlockObjektInfoByNummer(env, 2, nr, &k), 0);
    EXPECT_EQ(k.gruppe, 0);
    EXPECT_EQ(Tcc_GetBlockObjektFlags(env, 2, nr), 0);
    Tcc_SetBlockObjektFlags(env, 2, nr, 99);
    Tcc_LoescheBlockObjekt(env, 2, nr);
    EXPECT_EQ(Tcc_DefiniereBlockObjekt(env, 2, 1, nr, 1), 0);
    k = Schluessel(7, 7, 7, 7);
    // The group has a single class, so the number past its end is 2, whereas for the two objects
    // it is 3.
    EXPECT_EQ(Tcc_GetBlockKlassenInfo(env, 2, nr == 0 ? 0 : 2, &k), 0);
    EXPECT_EQ(k.gruppe, 0);
    EXPECT_EQ(Tcc_GetBlockKlassenIntervall(env, 2, nr == 0 ? 0 : 2), 0);
    Tcc_SetBlockKlassenIntervall(env, 2, nr == 0 ? 0 : 2, 7);
    // Each of the four changes was refused with its own report, object or class.
    ASSERT_EQ(Rec().meldungen.size(), meldungen + 4);
    // The reports follow the order of the calls: flags, deletion and definition refuse the object
    // number, and the interval refuses the class number.
    EXPECT_EQ(Rec().meldungen[meldungen].code, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR);
    EXPECT_EQ(Rec().meldungen[meldungen].wert, nr);
    EXPECT_EQ(Rec().meldungen[meldungen + 1].code, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR);
    EXPECT_EQ(Rec().meldungen[meldungen + 2].code, TCC_FEHLER_UNGUELTIGEBLOCKOBJEKTNR);
    EXPECT_EQ(Rec().meldungen[meldungen + 3].code, TCC_FEHLER_UNGUELTIGEBLOCKKLASSENNR);
  }
  // The neighbours kept their flags, objects and intervals; no delete hook ran.
  for (int8_t g = 1; g <= 3; ++g)
    for (int8_t o = 1; o <= 2; ++o) {
      EXPECT_EQ(Tcc_GetBlockObjektFlags(env, g, o), 10 * g + o) << int{g} << " " << int{o};
      EXPECT_EQ(Tcc_GetBlockKlassenIntervall(env, g, 1), 500) << int{g};
    }
  EXPECT_TRUE(protokoll.empty());
}

}  // namespace

namespace {

// The calls pass no block at all, and the context is unused. The owner can therefore be known only
// from the running-object mark the environment holds during the hook.
void DefiniertKanaele(Umgebung* env, const BlockKontext*) {
  Tcc_DefiniereRelaisFunktion(env, 4, 11, 1);
  Tcc_DefiniereEingangsFunktion(env, 3, 1, 12, 1);
}
const BlockKlassenBenutzerFunktionen definierend = {nullptr, nullptr, nullptr, DefiniertKanaele, nullptr, nullptr,
                                                    nullptr};

class BlockBesitzer : public tcctest::Fixture {};

TEST_F(BlockBesitzer, FunctionsDefinedInAnUpdateHookBelongToThatObject) {
  Tcc_DefiniereRelais(env, 4, 1);
  Tcc_DefiniereEingang(env, 3, 1, 1);
  // Group 1 exists to shift group 7 in the table: its object 2 lies at index 3, not 1. The owner
  // read back must still be numbered within its group.
  Tcc_DefiniereBlockGruppe(env, 1, 1, 2);
  Tcc_DefiniereBlockGruppe(env, 7, 1, 3);
  Tcc_DefiniereBlockKlasse(env, 7, 1, 3, &klasse0);
  Tcc_SetBlockKlassenBenutzerFunktionen(env, 7, 1, &definierend);
  Tcc_DefiniereBlockObjekt(env, 7, 1, 2, 1);
  Tcc_AktualisiereBloecke(env, 7, 0, 1);

  uint16_t fid = 0;
  BlockKontext besitzer;
  ASSERT_EQ(Tcc_GetRelaisFunktionUndBlock(env, 4, &fid, &besitzer, 0), 1);
  // In hexadecimal 0x010B has 11 in the low byte, the function number defined in the hook, and 1
  // in the high byte.
  EXPECT_EQ(fid, 0x010B);
  EXPECT_EQ(besitzer.gruppe, 7);
  EXPECT_EQ(besitzer.klasse, 1);
  EXPECT_EQ(besitzer.objekt, 2);
  EXPECT_EQ(besitzer.instanz, 1);
  ASSERT_EQ(Tcc_GetEingangsFunktionUndBlock(env, 3, 0, &fid, &besitzer, 0), 1);
  EXPECT_EQ(besitzer.gruppe, 7);
  EXPECT_EQ(besitzer.objekt, 2);
  // The mark is back to 0 after the run, so a function defined later is not credited to this
  // object.
  EXPECT_EQ(env->bloecke.laufendesObjekt, 0);
}

}  // namespace
