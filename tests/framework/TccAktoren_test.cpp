#include "TccAktoren.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TccTestUmgebung.h"

namespace {

using tcctest::Rec;
using Liste = std::vector<std::string>;

Liste laeufe;

// Records its run and forwards the winning request on output 1.
void Weiter(Umgebung* env, const uint16_t* fid) {
  laeufe.push_back(std::to_string(*fid >> 8));
  uint8_t p = 0;
  int32_t v = 0;
  Tcc_GetEingangsWertByAktorFunktion(env, *fid, 0, &p, &v);
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, *fid, 1, (int8_t)p, v);
}
uint8_t Ereignis(Umgebung*, const uint16_t* fid, int8_t e) { return (*fid >> 8) == e ? 1 : 0; }

const AktorRegelungsFunktionen typ = {Weiter, Ereignis};

class Aktoren : public tcctest::Fixture {
 protected:
  void SetUp() override {
    tcctest::Fixture::SetUp();
    laeufe.clear();
    Tcc_DefiniereAktorTyp(env, 1, &typ);
  }
  uint16_t Aktor(uint8_t index) { return Tcc_DefiniereAktor(env, 1, 0, 9, index, nullptr); }
  // A value at x's input runs its chain of actuators 1, 2 and 3 in one processing.
  void KetteLaeuftInEinemDurchlauf(uint16_t x) {
    laeufe.clear();
    Tcc_SetEingangsWertByAktorFunktion(env, x, 1, 42);
    EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 3);
    EXPECT_EQ(laeufe, (Liste{"1", "2", "3"}));
  }
  AktorVerbindung& Link(int k) { return zustand->kopf.aktorVerbindungen.verbindungen[k]; }
  int BelegteLinks() {
    int n = 0;
    for (const AktorVerbindung& v : zustand->kopf.aktorVerbindungen.verbindungen) n += (v.flags & 3) != 0;
    return n;
  }
  void ErwarteMeldung(const char* fn, int32_t zeile, int32_t code, int32_t wert) {
    ASSERT_FALSE(Rec().meldungen.empty());
    const tcctest::Meldung& m = Rec().meldungen.back();
    EXPECT_EQ(m.funktion, fn);
    EXPECT_EQ(m.datei, "TavexControllerFramework/src/TccAktoren.cpp");
    EXPECT_EQ(m.zeile, zeile);
    EXPECT_EQ(m.code, code);
    EXPECT_EQ(m.wert, wert);
  }
};

TEST_F(Aktoren, LowestPriorityNumberWinsAndTiesGoToTheLargerValue) {
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  const uint16_t c = Aktor(3);
  Tcc_VerbindeAktoren(env, b, 1, a, 1);
  Tcc_VerbindeAktoren(env, c, 1, a, 1);
  struct Fall {
    int8_t p1;
    int32_t v1;
    int8_t p2;
    int32_t v2;
    uint8_t prio;
    int32_t wert;
  } faelle[] = {
      {75, 40, 20, 10, 20, 10}, {75, 40, 75, 60, 75, 60}, {0, 99, 75, 5, 75, 5}, {-5, 1, 75, 5, (uint8_t)-5, 1}};
  for (const Fall& f : faelle) {
    Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, b, 1, f.p1, f.v1);
    Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, c, 1, f.p2, f.v2);
    uint8_t p = 0;
    int32_t v = 0;
    EXPECT_NE(Tcc_GetEingangsWertByAktorFunktion(env, a, 1, &p, &v), 0);
    EXPECT_EQ(p, f.prio);
    EXPECT_EQ(v, f.wert);
  }
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, b, 1, 0, 50);
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, c, 1, 0, 50);
  uint8_t p = 9;
  int32_t v = 9;
  uint16_t t1 = 9;
  EXPECT_EQ(Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(env, a, 0, &p, &v, &t1, nullptr), 0);
  EXPECT_EQ(p, 0);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(t1, 0);

  Tcc_SetEingangsWertByAktorFunktion(env, a, 1, 33);  // default priority 75, cycle times 1 and 0
  EXPECT_EQ(Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(env, a, 1, &p, &v, &t1, nullptr), 1);
  EXPECT_EQ(p, 75);
  EXPECT_EQ(v, 33);
  EXPECT_EQ(t1, 1);
  EXPECT_EQ(Tcc_GetAusgangsWertByAktorFunktion(env, b, 1, &p, &v), 1);
  EXPECT_EQ(v, 33);  // every link into input 1 took the request
}

TEST_F(Aktoren, LinksAreConfirmedOnceAndAgeOutWhenNotDeclaredAgain) {
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  const uint16_t c = Aktor(3);
  const int k = Tcc_VerbindeAktoren(env, a, 1, b, 2);
  EXPECT_EQ(Tcc_VerbindeAktoren(env, a, 1, b, 2), k);
  Tcc_VerbindeAktoren(env, b, 1, c, 1);
  EXPECT_EQ(BelegteLinks(), 5);
  EXPECT_EQ(Link(k).flags & 3, 2);

  Tcc_VerarbeiteAktoren(env);  // clears the changed and pending bits
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, a, 1, 30, 70);
  Tcc_InvalidiereAktoren(env);  // confirmed -> valid; the request was refreshed and stays
  EXPECT_EQ(Link(k).flags & 3, 1);
  EXPECT_EQ(Link(k).wert, 70);
  Tcc_VerbindeAktoren(env, b, 1, c, 1);  // only b -> c is declared again
  Tcc_InvalidiereAktoren(env);           // a -> b was not refreshed: its request goes, and so does the link
  EXPECT_EQ(Link(k).wert, 0);
  EXPECT_EQ(Link(k).prioritaet, 0);
  EXPECT_EQ(Link(k).flags & 3, 0);
  EXPECT_EQ(BelegteLinks(), 4);  // the initial links stay
  EXPECT_NE(env->aktoren.aktoren[1].zustand & TCC_AKTOR_GEAENDERT, 0);
  laeufe.clear();
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 2);  // the receiver runs again without the link, and passes on
  EXPECT_EQ(laeufe, (Liste{"2", "3"}));
}

TEST_F(Aktoren, LinksOfActuatorsNoLongerDefinedAgeOut) {
  Tcc_InitialisiereUmgebung(env, 1);
  Tcc_DefiniereAktorTyp(env, 1, &typ);
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  Tcc_VerbindeAktoren(env, a, 1, b, 1);
  EXPECT_EQ(BelegteLinks(), 3);
  // The next set-up defines neither of them again.
  Tcc_InitialisiereUmgebung(env, 1);
  Tcc_DefiniereAktorTyp(env, 1, &typ);
  Tcc_InvalidiereAktoren(env);
  Tcc_InvalidiereAktoren(env);
  EXPECT_EQ(BelegteLinks(), 0);
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 0);
}

// A full link table refuses a new link with -1 and still confirms the links it holds.
TEST_F(Aktoren, AFullLinkTableRefusesANewLinkWithMinusOne) {
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  ASSERT_EQ(BelegteLinks(), 2);  // the initial link of each
  for (int k = 1; k <= TCC_MAX_AKTORVERBINDUNGEN - 2; ++k)
    ASSERT_EQ(Tcc_VerbindeAktoren(env, a, 1, b, (int8_t)k), k + 1) << k;
  EXPECT_EQ(Tcc_VerbindeAktoren(env, a, 1, b, (int8_t)(TCC_MAX_AKTORVERBINDUNGEN - 1)), -1);
  EXPECT_EQ(Tcc_VerbindeAktoren(env, b, 1, a, 1), -1);
  EXPECT_EQ(Tcc_VerbindeAktoren(env, a, 1, b, 5), 6);
  EXPECT_EQ(BelegteLinks(), TCC_MAX_AKTORVERBINDUNGEN);
  // An actuator defined into the full table takes its place without an
  // initial link, reports nothing and displaces no link.
  Rec().meldungen.clear();
  const uint16_t c = Aktor(3);
  EXPECT_EQ(c, 0x0309);
  EXPECT_EQ(env->aktoren.anzahl, 3);
  EXPECT_EQ(Tcc_IteriereEingaengeByAktorFunktion(env, c, 0, nullptr, nullptr), 0);
  EXPECT_TRUE(Rec().meldungen.empty());
  EXPECT_EQ(env->letzterFehler, 0);
  EXPECT_EQ(BelegteLinks(), TCC_MAX_AKTORVERBINDUNGEN);
  EXPECT_EQ(Link(TCC_MAX_AKTORVERBINDUNGEN - 1).zuFunktion, b);
  EXPECT_EQ(Link(TCC_MAX_AKTORVERBINDUNGEN - 1).zuIndex, TCC_MAX_AKTORVERBINDUNGEN - 2);
  Tcc_SetBenutzerDatenByAktorFunktion(env, c, 4);  // it is found like any other
  EXPECT_EQ(Tcc_GetBenutzerDatenByAktorFunktion(env, c), 4u);
}

TEST_F(Aktoren, StaleLinksCannotFillTheTable) {
  // Many set-ups, each with new actuators: without ageing of orphaned links the
  // table would fill and new links (and their requests) would silently vanish.
  for (int runde = 0; runde < 40; ++runde) {
    Tcc_InitialisiereUmgebung(env, 1);
    Tcc_DefiniereAktorTyp(env, 1, &typ);
    const uint16_t a = Tcc_DefiniereAktor(env, 1, 0, (uint8_t)(10 + runde), 1, nullptr);
    const uint16_t b = Tcc_DefiniereAktor(env, 1, 0, (uint8_t)(10 + runde), 2, nullptr);
    ASSERT_GE(Tcc_VerbindeAktoren(env, a, 1, b, 1), 0) << runde;
    Tcc_InvalidiereAktoren(env);
  }
  EXPECT_LE(BelegteLinks(), 9);
}

TEST_F(Aktoren, AChainRunsInOneProcessing) {
  const uint16_t z = Aktor(3);
  const uint16_t y = Aktor(2);
  const uint16_t x = Aktor(1);
  Tcc_VerbindeAktoren(env, y, 1, z, 1);
  Tcc_VerbindeAktoren(env, x, 1, y, 1);
  Tcc_VerarbeiteAktoren(env);
  KetteLaeuftInEinemDurchlauf(x);
  uint8_t p = 0;
  int32_t v = 0;
  Tcc_GetEingangsWertByAktorFunktion(env, z, 1, &p, &v);
  EXPECT_EQ(v, 42);
  laeufe.clear();
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 0);  // nothing fresh
}

// A link freed by the ageing between two others leaves the working order of
// the one after it alone: the chain still runs in one processing.
TEST_F(Aktoren, AChainRunsInOneProcessingPastAFreedLink) {
  const uint16_t z = Aktor(3);
  const uint16_t y = Aktor(2);
  const uint16_t x = Aktor(1);
  const auto kette = [&] {
    Tcc_VerbindeAktoren(env, y, 1, z, 1);
    Tcc_VerbindeAktoren(env, x, 1, y, 1);
  };
  Tcc_VerbindeAktoren(env, y, 1, z, 1);
  Tcc_VerbindeAktoren(env, x, 2, z, 2);  // declared once only
  Tcc_VerbindeAktoren(env, x, 1, y, 1);
  Tcc_InvalidiereAktoren(env);
  kette();
  Tcc_InvalidiereAktoren(env);
  kette();
  ASSERT_EQ(Link(4).flags & 3, 0);
  ASSERT_EQ(Link(5).vonFunktion, x);
  Tcc_VerarbeiteAktoren(env);
  KetteLaeuftInEinemDurchlauf(x);
}

TEST_F(Aktoren, ACycleIsOrderedAndProcessingStaysBounded) {
  const uint16_t x = Aktor(1);
  const uint16_t y = Aktor(2);
  Tcc_VerbindeAktoren(env, x, 1, y, 1);
  Tcc_VerbindeAktoren(env, y, 1, x, 2);
  const int erste = Tcc_VerarbeiteAktoren(env);
  EXPECT_GE(erste, 2);
  EXPECT_LE(erste, 4);  // each link once in the ordered pass, each actuator once in the closing pass
  EXPECT_EQ(zustand->kopf.aktorVerbindungen.reihenfolgeGueltig, 1u);
  for (int i = 0; i < 10; ++i) EXPECT_LE(Tcc_VerarbeiteAktoren(env), 4);
}

TEST_F(Aktoren, DeepFanInDoesNotWrapTheWorkingOrder) {
  // Depths of the links into E sum to 255; the link E -> F would reach 256,
  // which a signed byte holds as 0 ("open") and the ordering would never end.
  const uint16_t a = Aktor(1), b = Aktor(2), c = Aktor(3), d = Aktor(4), e = Aktor(5), f = Aktor(6);
  const uint16_t stufen[] = {a, b, c, d, e};
  for (int s = 0; s < 4; ++s)
    for (int i = 1; i <= 3; ++i) Tcc_VerbindeAktoren(env, stufen[s], (int8_t)i, stufen[s + 1], (int8_t)i);
  for (uint8_t g = 0; g < 7; ++g) Tcc_VerbindeAktoren(env, Aktor((uint8_t)(20 + g)), 1, e, 1);
  Tcc_VerbindeAktoren(env, e, 1, f, 1);
  Tcc_VerarbeiteAktoren(env);
  const int8_t* tiefe = env->aktoren.tiefe;
  int efLink = -1;
  for (int k = 0; k < 100; ++k)
    if (Link(k).vonFunktion == e && Link(k).zuFunktion == f) efLink = k;
  ASSERT_GE(efLink, 0);
  EXPECT_EQ(tiefe[efLink], 127);
  laeufe.clear();
  Tcc_SetEingangsWertByAktorFunktion(env, a, 1, 5);
  Tcc_VerarbeiteAktoren(env);
  EXPECT_EQ(laeufe, (Liste{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(Aktoren, DefinitionMisuseIsReported) {
  Tcc_DefiniereAktorTyp(env, 6, &typ);
  ErwarteMeldung("Tcc_DefiniereAktorTyp", 632, TCC_FEHLER_UNGUELTIGERAKTORTYP, 6);
  Tcc_DefiniereAktorTyp(env, 2, nullptr);
  ErwarteMeldung("Tcc_DefiniereAktorTyp", 634, TCC_FEHLER_UNGUELTIGERAKTORREGELUNGSFUNKTIONEN, 0);
  Tcc_DefiniereAktorTyp(env, 1, &typ);
  ErwarteMeldung("Tcc_DefiniereAktorTyp", 639, TCC_FEHLER_UNGUELTIGERAKTORTYP, 1);
  EXPECT_EQ(Tcc_DefiniereAktor(env, 2, 0, 5, 1, nullptr), 0);
  ErwarteMeldung("Tcc_DefiniereAktor", 658, TCC_FEHLER_UNGUELTIGERAKTORTYP, 2);
  EXPECT_EQ(Tcc_DefiniereAktor(env, 1, 0, 0, 1, nullptr), 0);
  ErwarteMeldung("Tcc_DefiniereAktor", 662, TCC_FEHLER_UNGUELTIGERAKTORFUNKTIONSID, 0);
  EXPECT_EQ(Aktor(1), 0x0109);
  EXPECT_EQ(Tcc_GetBenutzerDatenByAktorFunktion(env, 0x0109), 0u);  // a new actuator holds no user data
  EXPECT_EQ(Aktor(1), 0);
  ErwarteMeldung("Tcc_DefiniereAktor", 674, TCC_FEHLER_UNGUELTIGERAKTORFUNKTION, 0x0109);
  for (int i = 2; i <= 60; ++i) ASSERT_NE(Aktor((uint8_t)i), 0);
  EXPECT_EQ(Aktor(61), 0);
  ErwarteMeldung("Tcc_DefiniereAktor", 666, TCC_FEHLER_UNGUELTIGERAKTORFUNKTIONSINDEX, 60);
  Tcc_SetBenutzerDatenByAktorFunktion(env, 0x0F0F, 5);
  ErwarteMeldung("Tcc_SetBenutzerDatenByAktorFunktion", 717, TCC_FEHLER_UNGUELTIGERAKTORFUNKTION, 0x0F0F);
  Tcc_SetBenutzerDatenByAktorFunktion(env, 0x0109, 5);
  EXPECT_EQ(Tcc_GetBenutzerDatenByAktorFunktion(env, 0x0109), 5u);
  EXPECT_EQ(Tcc_VerbindeAktoren(env, 0x0109, 1, 0, 1), -1);  // a failed definition left function 0
  ErwarteMeldung("Tcc_VerbindeAktoren", 745, TCC_FEHLER_UNGUELTIGERAKTORFUNKTION, 0);
  Rec().meldungen.clear();
  EXPECT_EQ(Tcc_VerbindeAktoren(env, 0, 1, 0x0109, 2), -1);
  ErwarteMeldung("Tcc_VerbindeAktoren", 745, TCC_FEHLER_UNGUELTIGERAKTORFUNKTION, 0);
}

TEST_F(Aktoren, WithoutUserDataReportingOperationsReportAndSilentOnesDoNothing) {
  Tcc_SetBenutzerDaten(env, nullptr);
  EXPECT_EQ(Aktor(1), 0);
  ErwarteMeldung("Tcc_DefiniereAktor", 654, TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS, 0);
  Tcc_VerbindeAktoren(env, 1, 1, 2, 1);
  ErwarteMeldung("Tcc_VerbindeAktoren", 742, TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS, 0);
  Tcc_InvalidiereAktoren(env);
  ErwarteMeldung("Tcc_InvalidiereAktoren", 756, TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS, 0);
  Tcc_SetEingangsWertByAktorFunktion(env, 1, 1, 5);
  ErwarteMeldung("Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion", 819, TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS, 0);
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 0);
  ErwarteMeldung("Tcc_VerarbeiteAktoren", 1154, TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS, 0);
  EXPECT_EQ(Tcc_SendeAktorEreignis(env, 2), 0);
  ErwarteMeldung("Tcc_SendeAktorEreignis", 1172, TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS, 0);
  const size_t vorher = Rec().meldungen.size();
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, 1, 1, 5, 5);
  const AktorVerbindungsId id{1, 1, 2, 1};
  Tcc_SetWertUndTaktzeitenByVerbindung(env, &id, 5, 5, 1, 0);
  EXPECT_EQ(Tcc_GetAusgangsWertByAktorFunktion(env, 1, 1, nullptr, nullptr), 0);
  EXPECT_EQ(Tcc_IteriereEingaengeByAktorFunktion(env, 1, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Rec().meldungen.size(), vorher);
}

int Sammle(const AktorVerbindungsId* v, int8_t p, int32_t w, int16_t, int16_t, void* ctx) {
  auto* liste = static_cast<Liste*>(ctx);
  liste->push_back(std::to_string(v->vonFunktion >> 8) + ">" + std::to_string(v->zuIndex) + ":" +
                   std::to_string(p) + "/" + std::to_string(w));
  return liste->size() >= 2;
}

TEST_F(Aktoren, IterationEventsAndSingleLinkRequests) {
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  const uint16_t c = Aktor(3);
  Tcc_VerbindeAktoren(env, b, 1, a, 2);
  Tcc_VerbindeAktoren(env, c, 1, a, 2);
  const AktorVerbindungsId id{c, 1, a, 2};
  Tcc_SetWertUndTaktzeitenByVerbindung(env, &id, 40, 9, 1, 0);
  Liste liste;
  EXPECT_EQ(Tcc_IteriereEingaengeByAktorFunktion(env, a, 0, Sammle, &liste), 2);  // stopped by the callback
  EXPECT_EQ(liste, (Liste{"0>1:0/0", "2>2:0/0"}));
  liste.clear();
  EXPECT_EQ(Tcc_IteriereEingaengeByAktorFunktion(env, a, 2, Sammle, &liste), 2);
  EXPECT_EQ(liste, (Liste{"2>2:0/0", "3>2:40/9"}));
  liste.clear();
  EXPECT_EQ(Tcc_IteriereAusgaengeByAktorFunktion(env, c, 0, Sammle, &liste), 1);
  EXPECT_EQ(Tcc_SendeAktorEreignis(env, 2), 1);  // the event operation answers for index 2 only
}

// Every link into an actuator as "sender.output>input:priority/value/cycle1/cycle2", in position order.
int Alle(const AktorVerbindungsId* v, int8_t p, int32_t w, int16_t t1, int16_t t2, void* ctx) {
  static_cast<Liste*>(ctx)->push_back(std::to_string(v->vonFunktion >> 8) + "." + std::to_string(v->vonIndex) + ">" +
                                      std::to_string(v->zuIndex) + ":" + std::to_string(p) + "/" + std::to_string(w) +
                                      "/" + std::to_string(t1) + "/" + std::to_string(t2));
  return 0;
}

TEST_F(Aktoren, RequestsByOutputByInputAndBySingleLink) {
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  const uint16_t c = Aktor(3);
  Tcc_VerbindeAktoren(env, c, 1, a, 2);  // position 3
  Tcc_VerbindeAktoren(env, c, 2, a, 2);  // 4
  Tcc_VerbindeAktoren(env, c, 2, a, 3);  // 5
  Tcc_VerbindeAktoren(env, b, 1, a, 2);  // 6
  auto eingaenge = [&] {
    Liste liste;
    Tcc_IteriereEingaengeByAktorFunktion(env, a, 0, Alle, &liste);
    return liste;
  };
  // A single link is named by all four of its fields.
  const AktorVerbindungsId id{c, 2, a, 2};
  Tcc_SetWertUndTaktzeitenByVerbindung(env, &id, 30, 7, 4, 5);
  EXPECT_EQ(eingaenge(), (Liste{"0.0>1:0/0/0/0", "3.1>2:0/0/0/0", "3.2>2:30/7/4/5", "3.2>3:0/0/0/0", "2.1>2:0/0/0/0"}));
  // An output's request reaches every link leaving that output, with cycle times 1 and 0.
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, c, 2, 40, 2);
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, c, 1, 50, 1);
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, b, 1, 30, 3);
  EXPECT_EQ(eingaenge(), (Liste{"0.0>1:0/0/0/0", "3.1>2:50/1/1/0", "3.2>2:40/2/1/0", "3.2>3:40/2/1/0", "2.1>2:30/3/1/0"}));
  // Function 0 names no sender: the initial links take no request.
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, 0, 0, 5, 5);
  EXPECT_EQ(eingaenge().front(), "0.0>1:0/0/0/0");

  // The winner into input 2 replaced its predecessor three times; input 0 reads every input.
  uint8_t p = 0;
  int32_t v = 0;
  EXPECT_EQ(Tcc_GetEingangsWertByAktorFunktion(env, a, 2, &p, &v), 3);
  EXPECT_EQ(p, 30);
  EXPECT_EQ(v, 3);
  p = 0;
  v = 0;
  EXPECT_EQ(Tcc_GetEingangsWertByAktorFunktion(env, a, 0, &p, &v), 3);
  EXPECT_EQ(p, 30);
  EXPECT_EQ(v, 3);

  // An output's request is the one on its first link by position; output 0 is any output.
  Tcc_SetWertUndTaktzeitenByVerbindung(env, &id, 20, 9, 6, 8);
  uint16_t t1 = 0;
  uint16_t t2 = 0;
  EXPECT_EQ(Tcc_GetAusgangsWertUndTaktzeitenByAktorFunktion(env, c, 2, &p, &v, &t1, &t2), 1);
  EXPECT_EQ(p, 20);
  EXPECT_EQ(v, 9);
  EXPECT_EQ(t1, 6);
  EXPECT_EQ(t2, 8);
  EXPECT_EQ(Tcc_GetAusgangsWertByAktorFunktion(env, c, 0, &p, &v), 1);
  EXPECT_EQ(v, 1);

  // A request into an input with its priority alone takes cycle times 1 and 0.
  Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, a, 3, 10, 11);
  EXPECT_EQ(Tcc_GetEingangsWertUndTaktzeitenByAktorFunktion(env, a, 3, &p, &v, &t1, &t2), 1);
  EXPECT_EQ(v, 11);
  EXPECT_EQ(t1, 1);
  EXPECT_EQ(t2, 0);
}

TEST_F(Aktoren, ARequestLeftUnrefreshedBetweenTwoAgeingsIsClearedWhole) {
  const uint16_t a = Aktor(1);
  Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, a, 1, 20, 55, 6, 7);
  Tcc_InvalidiereAktoren(env);  // refreshed since the last ageing: kept
  EXPECT_EQ(Link(0).prioritaet, 20);
  EXPECT_EQ(Link(0).wert, 55);
  EXPECT_EQ(Link(0).taktzeit1, 6);
  EXPECT_EQ(Link(0).taktzeit2, 7);
  Tcc_InvalidiereAktoren(env);
  EXPECT_EQ(Link(0).prioritaet, 0);
  EXPECT_EQ(Link(0).wert, 0);
  EXPECT_EQ(Link(0).taktzeit1, 0);
  EXPECT_EQ(Link(0).taktzeit2, 0);
  EXPECT_NE(Link(0).flags & 3, 0);  // the initial link itself stays
}

TEST_F(Aktoren, ConfirmingAValidLinkMakesItsReceiverDueAndKeepsItsRequest) {
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  const uint16_t c = Aktor(3);
  const int k = Tcc_VerbindeAktoren(env, a, 1, b, 1);
  Tcc_VerarbeiteAktoren(env);
  laeufe.clear();
  Tcc_VerbindeAktoren(env, a, 2, c, 1);  // a new link makes its receiver due, and it alone
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 1);
  EXPECT_EQ(laeufe, (Liste{"3"}));
  Tcc_InvalidiereAktoren(env);
  ASSERT_EQ(Link(k).flags & 3, 1);
  Tcc_SetAusgangsWertUndPrioritaetByAktorFunktion(env, a, 1, 30, 70);
  Tcc_VerarbeiteAktoren(env);
  laeufe.clear();
  EXPECT_EQ(Tcc_VerbindeAktoren(env, a, 1, b, 1), k);
  EXPECT_EQ(Link(k).flags & 3, 2);
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 1);
  EXPECT_EQ(laeufe, (Liste{"2"}));
  Tcc_InvalidiereAktoren(env);  // the request stored since the last ageing stays
  EXPECT_EQ(Link(k).wert, 70);
  EXPECT_EQ(Link(k).prioritaet, 30);
}

// A type without a control function runs nothing and counts no run; one
// without an event function handles no event. The others go on as usual.
TEST_F(Aktoren, ATypeWithoutAControlOrEventFunctionIsPassedOver) {
  const AktorRegelungsFunktionen ohneRegelung = {nullptr, Ereignis};
  const AktorRegelungsFunktionen ohneEreignis = {Weiter, nullptr};
  Tcc_DefiniereAktorTyp(env, 2, &ohneRegelung);
  Tcc_DefiniereAktorTyp(env, 3, &ohneEreignis);
  const uint16_t ohne = Tcc_DefiniereAktor(env, 2, 0, 4, 4, nullptr);
  const uint16_t mit = Tcc_DefiniereAktor(env, 3, 0, 5, 5, nullptr);
  ASSERT_NE(ohne, 0);
  ASSERT_NE(mit, 0);
  // The first is also the sender of a link into the second: due, it still runs nothing.
  Tcc_VerbindeAktoren(env, ohne, 1, mit, 1);
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 1);
  EXPECT_EQ(laeufe, (Liste{"5"}));
  EXPECT_EQ(Tcc_SendeAktorEreignis(env, 4), 1);
  EXPECT_EQ(Tcc_SendeAktorEreignis(env, 5), 0);
}

TEST_F(Aktoren, TheFifthTypeSlotAndFunctionZero) {
  Tcc_DefiniereAktorTyp(env, 5, &typ);
  EXPECT_TRUE(Rec().meldungen.empty());
  const uint16_t f = Tcc_DefiniereAktor(env, 5, 0, 7, 4, nullptr);
  ASSERT_NE(f, 0);
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 1);
  EXPECT_EQ(laeufe, (Liste{"4"}));
  // Function 0 is no actuator, though free actuator places hold it.
  Tcc_SetBenutzerDatenByAktorFunktion(env, 0, 5);
  ErwarteMeldung("Tcc_SetBenutzerDatenByAktorFunktion", 717, TCC_FEHLER_UNGUELTIGERAKTORFUNKTION, 0);
  EXPECT_EQ(Tcc_GetBenutzerDatenByAktorFunktion(env, 0), 0u);
  EXPECT_EQ(Tcc_GetBenutzerDatenByAktorFunktion(env, 0x0F0F), 0u);
  // Nor is it the sender of the initial links into each actuator.
  EXPECT_EQ(Tcc_IteriereAusgaengeByAktorFunktion(env, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(Tcc_GetAusgangsWertByAktorFunktion(env, 0, 0, nullptr, nullptr), 0);
  // The smallest function number, id 1 with index 0, is an actuator like any other.
  const uint16_t eins = Tcc_DefiniereAktor(env, 1, 0, 1, 0, nullptr);
  ASSERT_EQ(eins, 1);
  EXPECT_EQ(Tcc_IteriereEingaengeByAktorFunktion(env, eins, 0, nullptr, nullptr), 1);  // its initial link
  EXPECT_EQ(Tcc_IteriereEingaengeByAktorFunktion(env, 0, 0, nullptr, nullptr), 0);
}

TEST_F(Aktoren, NewLinksAreOrderedAgainAndEqualDepthsRunInPositionOrder) {
  const uint16_t z = Aktor(3);
  const uint16_t y = Aktor(2);
  const uint16_t x = Aktor(1);
  Tcc_VerarbeiteAktoren(env);  // an order of the initial links alone
  Tcc_VerbindeAktoren(env, y, 1, z, 1);  // position 3
  Tcc_VerbindeAktoren(env, x, 1, y, 1);  // position 4
  KetteLaeuftInEinemDurchlauf(x);
  // Depth: initial links 1, every other link 1 + the depths of the links into its sender.
  const int8_t* tiefe = env->aktoren.tiefe;
  EXPECT_EQ(std::vector<int>(tiefe, tiefe + 6), (std::vector<int>{1, 1, 1, 4, 2, -1}));

  // Two senders of the same depth into one receiver run in the order of their links.
  const uint16_t q = Aktor(5);
  const uint16_t p = Aktor(4);
  const uint16_t r = Aktor(6);
  Tcc_VerbindeAktoren(env, q, 1, r, 1);
  Tcc_VerbindeAktoren(env, p, 1, r, 1);
  Tcc_VerarbeiteAktoren(env);
  laeufe.clear();
  Tcc_SetEingangsWertByAktorFunktion(env, p, 1, 1);
  Tcc_SetEingangsWertByAktorFunktion(env, q, 1, 1);
  Tcc_VerarbeiteAktoren(env);
  EXPECT_EQ(laeufe, (Liste{"5", "4", "6"}));
}

// A cycle A -> B -> A with B -> C -> D hanging off it: the stuck pass settles
// one link only (A -> B, an open input counting 1), so that B -> C is settled
// by the usual rule before C -> D takes its depth.
TEST_F(Aktoren, AStuckPassSettlesOneLinkOnly) {
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  const uint16_t c = Aktor(3);
  const uint16_t d = Aktor(4);
  Tcc_VerbindeAktoren(env, a, 1, b, 1);  // position 4
  Tcc_VerbindeAktoren(env, c, 1, d, 1);  // 5
  Tcc_VerbindeAktoren(env, b, 1, c, 1);  // 6
  Tcc_VerbindeAktoren(env, b, 1, a, 2);  // 7
  Tcc_VerarbeiteAktoren(env);
  const int8_t* tiefe = env->aktoren.tiefe;
  EXPECT_EQ(std::vector<int>(tiefe, tiefe + 8), (std::vector<int>{1, 1, 1, 1, 3, 7, 5, 5}));
}

// A slot freed by ageing right before a link into a sender leaves that link's
// depth counted.
TEST_F(Aktoren, ALinkAfterAFreedSlotStillCountsInTheDepth) {
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  const uint16_t c = Aktor(3);
  const uint16_t d = Aktor(4);
  Tcc_VerbindeAktoren(env, c, 1, d, 1);  // position 4, ages out
  Tcc_VerbindeAktoren(env, a, 1, b, 1);  // 5
  Tcc_VerbindeAktoren(env, b, 1, c, 1);  // 6
  Tcc_InvalidiereAktoren(env);
  Tcc_VerbindeAktoren(env, a, 1, b, 1);
  Tcc_VerbindeAktoren(env, b, 1, c, 1);
  Tcc_InvalidiereAktoren(env);
  Tcc_VerarbeiteAktoren(env);
  const int8_t* tiefe = env->aktoren.tiefe;
  EXPECT_EQ(std::vector<int>(tiefe, tiefe + 7), (std::vector<int>{1, 1, 1, 1, -1, 2, 4}));
}

// The link in the last position of a full table counts in the depth of the
// links out of its receiver.
TEST_F(Aktoren, TheLinkInTheLastPositionCountsInTheDepth) {
  const uint16_t a = Aktor(1);
  const uint16_t b = Aktor(2);
  const uint16_t c = Aktor(3);
  ASSERT_EQ(Tcc_VerbindeAktoren(env, b, 1, c, 1), 3);
  for (int k = 4; k < TCC_MAX_AKTORVERBINDUNGEN - 1; ++k) ASSERT_EQ(Tcc_VerbindeAktoren(env, a, 1, c, (int8_t)(k - 2)), k);
  ASSERT_EQ(Tcc_VerbindeAktoren(env, a, 1, b, 1), TCC_MAX_AKTORVERBINDUNGEN - 1);
  Tcc_VerarbeiteAktoren(env);
  KetteLaeuftInEinemDurchlauf(a);
  EXPECT_EQ(env->aktoren.tiefe[3], 4);  // 1 + the initial link of b + the last link
}

// A chain whose links take the first two positions, freed by ageing, runs in
// one processing: the deeper link in position 0 is ordered after the one in 1.
// The actuators are defined from the end of the chain so that the closing pass
// over the actuators cannot stand in for the order.
TEST_F(Aktoren, AChainInTheFirstPositionsRunsInOneProcessing) {
  Aktor(7);  // initial links at positions 0 and 1
  Aktor(8);
  Tcc_InitialisiereUmgebung(env, 1);
  Tcc_DefiniereAktorTyp(env, 1, &typ);
  const uint16_t z = Aktor(3);
  const uint16_t y = Aktor(2);
  const uint16_t x = Aktor(1);
  Tcc_InvalidiereAktoren(env);
  Tcc_InvalidiereAktoren(env);
  ASSERT_EQ(Tcc_VerbindeAktoren(env, y, 1, z, 1), 0);
  ASSERT_EQ(Tcc_VerbindeAktoren(env, x, 1, y, 1), 1);
  Tcc_VerarbeiteAktoren(env);
  KetteLaeuftInEinemDurchlauf(x);
}

// The same with the first link of the chain in the last position of a full
// table, the rest of it filled by links between actuators not defined.
TEST_F(Aktoren, AChainEndingInTheLastPositionOfAFullTableRunsInOneProcessing) {
  const uint16_t z = Aktor(3);
  const uint16_t y = Aktor(2);
  const uint16_t x = Aktor(1);
  ASSERT_EQ(Tcc_VerbindeAktoren(env, y, 1, z, 1), 3);
  for (int k = 4; k < TCC_MAX_AKTORVERBINDUNGEN - 1; ++k)
    ASSERT_EQ(Tcc_VerbindeAktoren(env, 0x0108, 1, 0x0208, (int8_t)(k - 3)), k);
  ASSERT_EQ(Tcc_VerbindeAktoren(env, x, 1, y, 1), TCC_MAX_AKTORVERBINDUNGEN - 1);
  Tcc_VerarbeiteAktoren(env);
  KetteLaeuftInEinemDurchlauf(x);
}

// An actuator defined while the link table is full gets no initial link; a
// link out of it then comes first in the order, and still runs it.
TEST_F(Aktoren, ASenderFirstInTheOrderRuns) {
  Aktor(7);                     // 0, freed below
  const uint16_t r = Aktor(2);  // 1
  for (int k = 2; k < TCC_MAX_AKTORVERBINDUNGEN; ++k)
    ASSERT_EQ(Tcc_VerbindeAktoren(env, 0x0108, 1, 0x0208, (int8_t)(k - 1)), k);
  const uint16_t a = Aktor(1);
  ASSERT_NE(a, 0);
  // A rebuild without the first actuator and the links between actuators not defined.
  Tcc_InitialisiereUmgebung(env, 1);
  Tcc_DefiniereAktorTyp(env, 1, &typ);
  ASSERT_EQ(Aktor(2), r);
  ASSERT_EQ(Aktor(1), a);
  Tcc_InvalidiereAktoren(env);
  Tcc_InvalidiereAktoren(env);
  ASSERT_EQ(BelegteLinks(), 1);
  ASSERT_EQ(Tcc_VerbindeAktoren(env, a, 1, r, 1), 0);
  laeufe.clear();
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 2);
  EXPECT_EQ(laeufe, (Liste{"1", "2"}));
}

// A rebuild defines the actuators afresh while their links stay in the state
// block: a redefined sender is due by its definition alone.
TEST_F(Aktoren, ARedefinedSenderRunsAtTheNextProcessing) {
  auto setup = [&] {
    const uint16_t a = Aktor(1);
    const uint16_t b = Aktor(2);
    Tcc_VerbindeAktoren(env, a, 1, b, 1);
  };
  setup();
  Tcc_VerarbeiteAktoren(env);
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 0);
  Tcc_InitialisiereUmgebung(env, 1);
  Tcc_DefiniereAktorTyp(env, 1, &typ);
  setup();
  EXPECT_EQ(BelegteLinks(), 3);  // the links made again, the first one's initial link too, are held once
  laeufe.clear();
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 2);
  EXPECT_EQ(laeufe, (Liste{"1", "2"}));
}

// A link made again is confirmed where it is, in the first and in the last
// position too, with a free position left or with the table full.
TEST_F(Aktoren, ALinkMadeAgainIsConfirmedInPlaceAtTheFirstAndLastPosition) {
  Aktor(1);                     // its initial link at position 0
  const uint16_t b = Aktor(2);  // 1
  // A rebuild without the first actuator: its initial link ages out and frees position 0.
  Tcc_InitialisiereUmgebung(env, 1);
  Tcc_DefiniereAktorTyp(env, 1, &typ);
  ASSERT_EQ(Aktor(2), b);
  const uint16_t c = Aktor(3);  // 2
  Tcc_InvalidiereAktoren(env);
  Tcc_InvalidiereAktoren(env);
  ASSERT_EQ(Link(0).flags & 3, 0);
  ASSERT_EQ(Tcc_VerbindeAktoren(env, b, 1, c, 1), 0);
  Tcc_InvalidiereAktoren(env);  // confirmed -> valid
  EXPECT_EQ(Tcc_VerbindeAktoren(env, b, 1, c, 1), 0);
  EXPECT_EQ(Link(0).flags & 3, 2);
  EXPECT_EQ(BelegteLinks(), 3);
  for (int k = 3; k < TCC_MAX_AKTORVERBINDUNGEN; ++k)
    ASSERT_EQ(Tcc_VerbindeAktoren(env, b, 1, c, (int8_t)(k - 1)), k);
  EXPECT_EQ(Tcc_VerbindeAktoren(env, b, 1, c, 1), 0);
  EXPECT_EQ(Tcc_VerbindeAktoren(env, b, 1, c, (int8_t)(TCC_MAX_AKTORVERBINDUNGEN - 2)), TCC_MAX_AKTORVERBINDUNGEN - 1);
  EXPECT_EQ(BelegteLinks(), TCC_MAX_AKTORVERBINDUNGEN);
  EXPECT_TRUE(Rec().meldungen.empty());
  Tcc_VerarbeiteAktoren(env);
  EXPECT_EQ(env->aktoren.tiefe[0], 2);  // the link in the first position is ordered like any other
}

// The first and the last actuator place run their pending inputs and take their events.
TEST_F(Aktoren, TheFirstAndLastActuatorPlacesRunAndHandleEvents) {
  for (int i = 1; i <= TCC_MAX_AKTOREN; ++i) ASSERT_NE(Aktor((uint8_t)i), 0) << i;
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), TCC_MAX_AKTOREN);  // each by its new initial link
  ASSERT_EQ(laeufe.size(), (size_t)TCC_MAX_AKTOREN);
  EXPECT_EQ(laeufe.front(), "1");
  EXPECT_EQ(laeufe.back(), std::to_string(TCC_MAX_AKTOREN));
  EXPECT_EQ(Tcc_SendeAktorEreignis(env, 1), 1);
  EXPECT_EQ(Tcc_SendeAktorEreignis(env, TCC_MAX_AKTOREN), 1);
}

int32_t Vorbereitung(Umgebung*, const uint16_t*) { return 7; }
int32_t Abschluss(Umgebung*, const uint16_t*, AktorKanalParameter*, int32_t vorbereitet) { return vorbereitet + 1; }

// The parameter calls use the actuator's own operations and answer 0 where
// the actuator, its table or the operation is missing.
TEST_F(Aktoren, ParameterCallsWithoutTheirOperationAnswerZero) {
  static const AktorOperationen voll = {Vorbereitung, nullptr, Abschluss};
  static const AktorOperationen leer = {nullptr, nullptr, nullptr};
  const uint16_t mitTabelle = Tcc_DefiniereAktor(env, 1, 0, 9, 1, &voll);
  const uint16_t leereTabelle = Tcc_DefiniereAktor(env, 1, 0, 9, 2, &leer);
  const uint16_t ohneTabelle = Tcc_DefiniereAktor(env, 1, 0, 9, 3, nullptr);
  const uint16_t unbekannt = 0x0F0F;
  AktorKanalParameter record{};
  EXPECT_EQ(Tcc_RufeAktorVorbereitung(env, &mitTabelle), 7);
  EXPECT_EQ(Tcc_RufeAktorAbschluss(env, &mitTabelle, &record, 7), 8);
  Tcc_LeseAktorParameter(env, &mitTabelle, &record);  // no parameter operation: nothing happens
  for (const uint16_t* f : {&leereTabelle, &ohneTabelle, &unbekannt}) {
    EXPECT_EQ(Tcc_RufeAktorVorbereitung(env, f), 0) << *f;
    EXPECT_EQ(Tcc_RufeAktorAbschluss(env, f, &record, 7), 0) << *f;
    Tcc_LeseAktorParameter(env, f, &record);
  }
}

}  // namespace
