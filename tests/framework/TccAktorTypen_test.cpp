/*
 * Tests the four actuator types by sending requests through a real actuator environment and
 * checking the forwarded values, the cycle times and the recorded callbacks. The fixture defines
 * the types, a relay and an output before each test. A test then defines actuators, connects
 * receivers to the outputs it reads, and lets Lauf set a request, process the actuators and fetch
 * the result. The operations at the top supply channel parameters from a shared record and note
 * each completion, so a test can change limits and count runs.
 */
#include "TccAktorTypen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TccTestUmgebung.h"

namespace {

using tcctest::Rec;
using Liste = std::vector<std::string>;

// The record that Parameter copies out. Tests change it to set the minimum (second field), the
// maximum (third) and inversion (fourth).
AktorKanalParameter kanal;
int abschluesse = 0;

// The fixed answer 17 is a marker: finding it again in Abschluss shows that the prepared value was
// carried through the run.
int32_t Vorbereitung(Umgebung*, const uint16_t*) { return 17; }
void Parameter(Umgebung*, const uint16_t*, AktorKanalParameter* record) {
  if (record != nullptr) *record = kanal;
}
std::vector<std::string> abschlussAufrufe;  // "record/prepared" of each completion
int32_t Abschluss(Umgebung*, const uint16_t*, AktorKanalParameter* record, int32_t vorbereitet) {
  // Adds the prepared value instead of 1, so the sum checks both the number of completions and
  // what they were given.
  abschluesse += vorbereitet;
  abschlussAufrufe.push_back(std::string(record != nullptr ? "record" : "none") + "/" + std::to_string(vorbereitet));
  return 0;
}
const AktorOperationen operationen = {Vorbereitung, Parameter, Abschluss};

class AktorTypen : public tcctest::Fixture {
 protected:
  void SetUp() override {
    tcctest::Fixture::SetUp();
    // Limits of 0 and 100 without inversion let ordinary percentages pass unchanged. These globals
    // outlive a test, so each one starts by resetting them.
    kanal = AktorKanalParameter{2, 0, 100, 0};
    abschluesse = 0;
    abschlussAufrufe.clear();
    Tcc_DefiniereAktorTyp(env, TCC_AKTORTYP_WEITERLEITUNG, &Tcc_AktorTyp_Weiterleitung);
    Tcc_DefiniereAktorTyp(env, TCC_AKTORTYP_RELAIS, &Tcc_AktorTyp_Relais);
    Tcc_DefiniereAktorTyp(env, TCC_AKTORTYP_AUSGANG, &Tcc_AktorTyp_Ausgang);
    Tcc_DefiniereAktorTyp(env, TCC_AKTORTYP_AUFTEILUNG, &Tcc_AktorTyp_Aufteilung);
    Tcc_DefiniereRelais(env, 2, 1);
    Tcc_DefiniereAusgang(env, 2, 1, 0);
  }
  // Runs the actuator with one request (priority 0 = none) and answers what it passed on output 1.
  int32_t Lauf(uint16_t fid, int8_t prioritaet, int32_t wert, uint16_t* t1 = nullptr, uint16_t* t2 = nullptr) {
    // The times 5 and 6 are the ones tests expect back in t1 and t2 when a request passes
    // unchanged.
    Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, fid, 1, prioritaet, wert, 5, 6);
    Tcc_VerarbeiteAktoren(env);
    uint8_t p = 0;
    // Starts at -1 so that an output that was never written is not mistaken for the value 0.
    int32_t v = -1;
    Tcc_GetAusgangsWertUndTaktzeitenByAktorFunktion(env, fid, 1, &p, &v, t1, t2);
    return v;
  }
  // Connects a new forwarding actuator to the given output. Tests that add several receivers give
  // each its own index.
  uint16_t Empfaenger(uint16_t von, int8_t ausgang, uint8_t index) {
    const uint16_t e = Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, 99, index, nullptr);
    Tcc_VerbindeAktoren(env, von, ausgang, e, 1);
    return e;
  }
};

// A request above 0 is held within 30 to 80, so 10 gives 30 and 90 gives 80. Requests of 0 and -5
// give 0 and are not raised to the minimum. The values 29, 30, 80 and 81 test both edges.
TEST_F(AktorTypen, SignalOutputClampsIntoMinimumAndMaximum) {
  kanal = AktorKanalParameter{2, 30, 80, 0};
  const uint16_t fid = Tcc_DefiniereAktor(env, TCC_AKTORTYP_AUSGANG, 0, 53, 2, &operationen);
  Empfaenger(fid, 1, 1);
  struct Fall {
    int32_t anforderung, ergebnis;
  } faelle[] = {{10, 30}, {90, 80}, {0, 0}, {-5, 0}, {50, 50}, {29, 30}, {30, 30}, {80, 80}, {81, 80}};
  for (const Fall& f : faelle) {
    // Cleared for each case, so the single entry expected below belongs to this run.
    Rec().liste.clear();
    EXPECT_EQ(Lauf(fid, 75, f.anforderung), f.ergebnis) << f.anforderung;
    ASSERT_EQ(Rec().liste.size(), 1u);
    EXPECT_EQ(Rec().liste[0], "ausgang(2," + std::to_string(f.ergebnis) + ",5,0,6)");
  }
  // Nine cases with one completion each, every one adding 17, make 153.
  EXPECT_EQ(abschluesse, 17 * 9);
}

// With inversion, no request gives the maximum of 80, and a request as small as 1 switches the
// output to 0.
TEST_F(AktorTypen, InvertedOutputAnswersTheMaximumWithoutRequest) {
  kanal = AktorKanalParameter{2, 30, 80, 1};
  const uint16_t fid = Tcc_DefiniereAktor(env, TCC_AKTORTYP_AUSGANG, 0, 53, 2, &operationen);
  Empfaenger(fid, 1, 1);
  EXPECT_EQ(Lauf(fid, 0, 0), 80);
  EXPECT_EQ(Lauf(fid, 75, 50), 0);
  EXPECT_EQ(Lauf(fid, 75, 1), 0);
  kanal = AktorKanalParameter{2, 90, 80, 1};  // crossed limits: the minimum is tested first
  EXPECT_EQ(Lauf(fid, 0, 0), 90);
}

// Every type completes once per run: the channel types and the split with
// their record and what the preparation answered, the forwarding type with
// neither.
TEST_F(AktorTypen, EachTypeCompletesWithWhatItPrepared) {
  struct Fall {
    int8_t typ;
    const char* abschluss;
  } const faelle[] = {{TCC_AKTORTYP_WEITERLEITUNG, "none/0"},
                      {TCC_AKTORTYP_RELAIS, "record/17"},
                      {TCC_AKTORTYP_AUSGANG, "record/17"},
                      {TCC_AKTORTYP_AUFTEILUNG, "record/17"}};
  uint8_t index = 1;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(int{f.typ});
    const uint16_t fid = Tcc_DefiniereAktor(env, f.typ, 0, 70, index++, &operationen);
    // Processed once before the list is cleared, so that only completions of the requested run are
    // compared. Actuators from earlier rounds stay defined, and the one-entry list also expects
    // them not to complete again.
    Tcc_VerarbeiteAktoren(env);
    abschlussAufrufe.clear();
    Lauf(fid, 75, 40);
    EXPECT_EQ(abschlussAufrufe, (Liste{f.abschluss}));
  }
}

TEST_F(AktorTypen, WithoutParametersTheChannelHoldsEveryRequestAt100) {
  // With no operations there is no parameter record: 30 is raised to 100 and 150 lowered to 100,
  // while 0 stays off.
  const uint16_t fid = Tcc_DefiniereAktor(env, TCC_AKTORTYP_AUSGANG, 0, 53, 2, nullptr);
  Empfaenger(fid, 1, 1);
  EXPECT_EQ(Lauf(fid, 75, 30), 100);
  EXPECT_EQ(Lauf(fid, 75, 150), 100);  // held down to 100 as well
  EXPECT_EQ(Lauf(fid, 75, 0), 0);
}

// The winning request is taken over every input of the actuator, not only its first.
TEST_F(AktorTypen, TheWinnerIsTakenOverAllInputs) {
  uint8_t index = 1;
  for (const int8_t typ : {TCC_AKTORTYP_WEITERLEITUNG, TCC_AKTORTYP_AUSGANG}) {
    SCOPED_TRACE(typ);
    const uint16_t quelle = Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, 60, index, nullptr);
    const uint16_t fid = Tcc_DefiniereAktor(env, typ, 0, 61, index, &operationen);
    Tcc_VerbindeAktoren(env, quelle, 1, fid, 2);
    Empfaenger(fid, 1, index);
    ++index;
    // Input 2 gets 55 at priority 30 through the source, and Lauf puts 20 at priority 75 on input
    // 1. The expected 55 shows that the lower priority number wins. The request is set before
    // Lauf, whose one processing must carry it through both actuators.
    Tcc_SetEingangsWertUndTaktzeitenByAktorFunktion(env, quelle, 1, 30, 55, 5, 6);
    EXPECT_EQ(Lauf(fid, 75, 20), 55);
  }
}

TEST_F(AktorTypen, PrioritiesTenToNineteenMeanOff) {
  const uint16_t weiter = Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, 7, 1, nullptr);
  const uint16_t relais = Tcc_DefiniereAktor(env, TCC_AKTORTYP_RELAIS, 0, 52, 2, &operationen);
  const uint16_t ausgang = Tcc_DefiniereAktor(env, TCC_AKTORTYP_AUSGANG, 0, 53, 2, &operationen);
  Rec().relaisStatus = TCC_STATUS_EIN;
  uint8_t index = 0;
  for (uint16_t fid : {weiter, relais, ausgang}) {
    Empfaenger(fid, 1, ++index);
    // The relay type forwards what is read back from the relay, so the test sets that value to
    // match each expected result.
    Rec().relaisWert = 0;
    // t2 starts at 9 so that the expected 0 must have been written by the run.
    uint16_t t1 = 0, t2 = 9;
    // Priority 15 turns the request for 70 into 0 with times 1 and 0; priority 20 lies just
    // outside the range and passes 70 with times 5 and 6.
    EXPECT_EQ(Lauf(fid, 15, 70, &t1, &t2), 0) << fid;
    EXPECT_EQ(t1, 1);
    EXPECT_EQ(t2, 0);
    Rec().relaisWert = 70;
    EXPECT_EQ(Lauf(fid, 20, 70, &t1, &t2), 70) << fid;
    EXPECT_EQ(t1, 5);
    EXPECT_EQ(t2, 6);
  }
}

TEST_F(AktorTypen, RelayActuatorForwardsTheEffectiveRelayValue) {
  const uint16_t fid = Tcc_DefiniereAktor(env, TCC_AKTORTYP_RELAIS, 0, 52, 2, &operationen);
  Empfaenger(fid, 1, 1);
  Tcc_SetRelaisBetriebsart(env, 2, TCC_BETRIEBSART_EIN);
  EXPECT_EQ(Lauf(fid, 75, 30), 100);
  EXPECT_TRUE(Rec().liste.empty());  // the mode answers; no callback
  Tcc_SetRelaisBetriebsart(env, 2, TCC_BETRIEBSART_AUTOMATIK);
  // In automatic mode the request goes to the relay first and the value read back afterwards is
  // forwarded, which fixes the order of the two callbacks below.
  Rec().relaisWert = 30;
  EXPECT_EQ(Lauf(fid, 75, 30), 30);
  EXPECT_EQ(Rec().liste, (Liste{"relais(2,30,5,0,6)", "leseRelais(2)"}));
}

TEST_F(AktorTypen, SplitCarriesValueAndOnSignal) {
  const uint16_t fid = Tcc_DefiniereAktor(env, TCC_AKTORTYP_AUFTEILUNG, 0, 19, 2, nullptr);
  Empfaenger(fid, 1, 1);
  Empfaenger(fid, 2, 2);
  Lauf(fid, 75, 37);
  uint8_t p = 0;
  int32_t v = 0;
  uint16_t t1 = 0, t2 = 0;
  Tcc_GetAusgangsWertUndTaktzeitenByAktorFunktion(env, fid, 1, &p, &v, &t1, &t2);
  EXPECT_EQ(v, 37);
  EXPECT_EQ(t1, 5);
  // Output 2 keeps the request's priority but has its own value and times: 37 becomes 100, with 1
  // and 0 in place of 5 and 6.
  Tcc_GetAusgangsWertUndTaktzeitenByAktorFunktion(env, fid, 2, &p, &v, &t1, &t2);
  EXPECT_EQ(p, 75);
  EXPECT_EQ(v, 100);
  EXPECT_EQ(t1, 1);
  EXPECT_EQ(t2, 0);
  Lauf(fid, 75, 0);
  Tcc_GetAusgangsWertByAktorFunktion(env, fid, 2, &p, &v);
  EXPECT_EQ(v, 0);
  // Unlike the signal output, which turns -5 into 0.
  Lauf(fid, 75, -5);  // any value but 0 is on
  Tcc_GetAusgangsWertByAktorFunktion(env, fid, 2, &p, &v);
  EXPECT_EQ(v, 100);
}

TEST_F(AktorTypen, ARequestTravelsFromForwardingToRelayInOneProcessing) {
  kanal = AktorKanalParameter{2, 40, 100, 0};
  // The relay is defined before the block that feeds it, yet the request must get through both in
  // a single processing.
  const uint16_t relais = Tcc_DefiniereAktor(env, TCC_AKTORTYP_RELAIS, 0, 52, 2, &operationen);
  const uint16_t block = Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, 19, 2, nullptr);
  Tcc_VerbindeAktoren(env, block, 1, relais, 1);
  Tcc_VerarbeiteAktoren(env);
  // Drops callbacks from the first processing, so front() is the relay call caused by the request.
  Rec().liste.clear();
  Tcc_SetEingangsWertByAktorFunktion(env, block, 1, 25);
  EXPECT_EQ(Tcc_VerarbeiteAktoren(env), 2);
  // The request of 25 is raised to the minimum of 40. It was set without cycle times, and the
  // relay call shows 1, 0, 0.
  EXPECT_EQ(Rec().liste.front(), "relais(2,40,1,0,0)");
}

}  // namespace
