// The control core's environment callbacks and request tables: arbitration of
// one cycle's requests, the apply step with its manual modes, anti-seize,
// period, start-up kick, limits, adapter and profile, and the input kinds.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "RegelungTestUmgebung.h"

namespace {

using regelungtest::AusgangA;
using regelungtest::AusgangLive;
using regelungtest::RelaisA;
using regelungtest::RelaisLive;

class Anforderungen : public regelungtest::Fixture {
 protected:
  void SetUp() override {
    regelungtest::Fixture::SetUp();
    for (int r = 1; r <= 5; ++r) Tcc_DefiniereRelais(env, (int8_t)r, 1);
    for (int a = 1; a <= 4; ++a) Tcc_DefiniereAusgang(env, (int8_t)a, 1, 0);
  }
  uint8_t Relais(int relais, int w1, int32_t t1, int w2 = 0, uint32_t t2 = 0) {
    Regelung_SetAktorPhase(1);
    const uint8_t s = Tcc_SchreibeRelaisUndTaktzeiten(env, (int8_t)relais, (int8_t)w1, t1, (int8_t)w2, t2);
    Regelung_SetAktorPhase(0);
    return s;
  }
  uint8_t Ausgang(int ausgang, int w1) {
    Regelung_SetAktorPhase(1);
    const uint8_t s = Tcc_SchreibeAusgang(env, (int8_t)ausgang, (int16_t)w1, 1, 0, 0);
    Regelung_SetAktorPhase(0);
    return s;
  }
  // The values written to one host output over the cycles, each cycle
  // requesting (w1, t1, w2, t2) of the relay first.
  std::vector<int> Verlauf(int relais, int zyklen, int w1, int32_t t1, int w2 = 0, uint32_t t2 = 0) {
    std::vector<int> werte;
    for (int i = 0; i < zyklen; ++i) {
      if (w1 != 0 || w2 != 0) Relais(relais, w1, t1, w2, t2);
      werte.push_back(HostWert(Anwenden(), relais - 1));
    }
    return werte;
  }
  static int HostWert(const std::vector<std::string>& geschrieben, int host) {
    const std::string kopf = std::to_string(host) + ",";
    for (const std::string& s : geschrieben)
      if (s.rfind(kopf, 0) == 0) return std::stoi(s.substr(s.rfind(',') + 1));
    return -1;
  }
};

TEST_F(Anforderungen, LargestFirstValueWinsAndTiesGoToTheLaterWriter) {
  struct Fall {
    int w1a, t1a, w1b, t1b;
    int wert1, taktzeit1;
  } faelle[] = {
      {40, 1, 60, 1, 60, 1},  // the larger later request replaces
      {60, 1, 40, 1, 60, 1},  // a smaller later request is dropped
      {50, 3, 50, 5, 50, 5},  // on a tie the second one's times stay
  };
  for (const Fall& f : faelle) {
    Regelung_ResetAnforderungen();
    EXPECT_EQ(Relais(2, f.w1a, f.t1a), TCC_STATUS_EIN);
    EXPECT_EQ(Relais(2, f.w1b, f.t1b), TCC_STATUS_EIN);
    const AusgangsAnforderung* e = Regelung_GetAusgangsAnforderung(2);
    EXPECT_EQ(e->angefordert, 1);
    EXPECT_EQ(e->wert1, f.wert1) << f.w1a << "/" << f.w1b;
    EXPECT_EQ(e->taktzeit1, f.taktzeit1) << f.w1a << "/" << f.w1b;
  }
}

TEST_F(Anforderungen, StatusOfAWriteIsOnOnlyWithAValueForSomeTime) {
  struct Fall {
    int w1, t1, w2;
    uint32_t t2;
    uint8_t status;
  } faelle[] = {
      {50, 1, 0, 0, TCC_STATUS_EIN}, {50, 0, 0, 0, TCC_STATUS_AUS}, {0, 1, 30, 2, TCC_STATUS_EIN},
      {0, 5, 30, 0, TCC_STATUS_AUS}, {-5, 3, 0, 0, TCC_STATUS_AUS},
  };
  for (const Fall& f : faelle) {
    Regelung_ResetAnforderungen();
    EXPECT_EQ(Regelung_SchreibeRelais(env, 3, 0, 0, 0, 0), TCC_STATUS_UNGUELTIG);  // outside the phase
    EXPECT_EQ(Relais(3, f.w1, f.t1, f.w2, f.t2), f.status) << f.w1 << "," << f.t1 << "," << f.w2 << "," << f.t2;
  }
}

TEST_F(Anforderungen, EveryStartFromZeroKicksTenCyclesAtFullThenTheRequest) {
  RelaisA(2)->MinDrehzahl = 30;
  std::vector<int> erwartet(10, 100);
  erwartet.push_back(30);
  erwartet.push_back(30);
  EXPECT_EQ(Verlauf(2, 12, 30, 1), erwartet);
  EXPECT_EQ(RelaisLive(2)->Wert, 30);
  // A cycle without request lets the relay fall off; the next start kicks again.
  EXPECT_EQ(Verlauf(2, 1, 0, 0), std::vector<int>{0});
  EXPECT_EQ(Verlauf(2, 1, 30, 1), std::vector<int>{100});
}

TEST_F(Anforderungen, PeriodOfThreeOnAndSevenOffRepeats) {
  std::vector<int> periode = {100, 100, 100, 0, 0, 0, 0, 0, 0, 0};
  std::vector<int> zwei = periode;
  zwei.insert(zwei.end(), periode.begin(), periode.end());
  EXPECT_EQ(Verlauf(1, 20, 100, 3, 0, 7), zwei);
  // At 50 % every on-part is a start from 0, so it runs as a kick at 100 %.
  EXPECT_EQ(Verlauf(1, 20, 50, 3, 0, 7), zwei);
}

// A part without time never runs, whatever its value: an idle mixer writes
// (100, 0, 0, 0) and a closing one its "open" relay as (100, 0, 0, pause).
// A pause too long for the signed period counts as the longest one.
TEST_F(Anforderungen, APartWithoutTimeNeverRuns) {
  struct Fall {
    int w1, t1, w2;
    uint32_t t2;
    std::vector<int> verlauf;
  } faelle[] = {
      {100, 0, 0, 0, {0, 0, 0, 0}},
      {100, 0, 0, 3, {0, 0, 0, 0}},
      {100, -2, 0, 3, {0, 0, 0, 0}},
      {0, 2, 100, 0, {0, 0, 0, 0}},
      {100, 2, 100, 0, {100, 100, 100, 100}},  // the first part alone repeats
      {100, 1, 0, 0xFFFFFFFFu, {100, 0, 0, 0}},  // a pause past the signed range is the longest, not none
      {100, 2, 0, 2, {100, 100, 0, 0}},          // two parts of equal time: each runs
  };
  for (const Fall& f : faelle) {
    Neustart();
    EXPECT_EQ(Verlauf(2, 4, f.w1, f.t1, f.w2, f.t2), f.verlauf) << f.w1 << "," << f.t1 << "," << f.w2 << "," << f.t2;
    EXPECT_EQ(RelaisLive(2)->Wert, f.verlauf.back()) << f.w1 << "," << f.t1 << "," << f.w2 << "," << f.t2;
  }
}

TEST_F(Anforderungen, ManualModesReplaceTheAutomaticRequest) {
  struct Fall {
    int8_t hand, minimum;
    int erster, letzter;
  } faelle[] = {
      {0, 40, 0, 0},      // off
      {1, 40, 100, 40},   // minimum, after the kick
      {1, 0, 0, 0},       // minimum 0: off, and no kick
      {3, 40, 100, 80},   // maximum
      {4, 40, 100, 100},  // on
      {2, 40, 100, 60},   // automatic: the request
      {5, 40, 0, 0},      // any other number: off
  };
  for (const Fall& f : faelle) {
    Neustart();
    RelaisA(4)->Handbetrieb = f.hand;
    RelaisA(4)->MinDrehzahl = f.minimum;
    RelaisA(4)->MaxDrehzahl = 80;
    const std::vector<int> v = Verlauf(4, 11, 60, 1);
    EXPECT_EQ(v.front(), f.erster) << "mode " << (int)f.hand;
    EXPECT_EQ(v.back(), f.letzter) << "mode " << (int)f.hand;
    EXPECT_EQ(RelaisLive(4)->Wert, f.letzter);
  }
}

TEST_F(Anforderungen, AntiSeizeRunsTheRelayUnderItsCursorButNeverAgainstAManualMode) {
  struct Fall {
    int8_t status, cursor, hand;
    int wert;
  } faelle[] = {
      {10, 3, 2, 100},  // automatic and idle: exercised
      {10, 3, 0, 0},    // the user's "Aus" wins
      {10, 3, 1, 40},   // the user's minimum wins (after its kick)
      {10, 4, 2, 0},    // another relay under the cursor
      {9, 3, 2, 0},     // no sweep running
  };
  for (const Fall& f : faelle) {
    Neustart();
    RelaisA(3)->Handbetrieb = f.hand;
    RelaisA(3)->MinDrehzahl = 40;
    Blockierschutz(f.status, f.cursor);
    EXPECT_EQ(Verlauf(3, 11, 0, 0).back(), f.wert) << (int)f.status << "/" << (int)f.cursor << "/" << (int)f.hand;
  }
}

// An override replaces all four fields of a request that keeps coming, and
// the period counter stays: landing past its one-cycle first part, the
// override runs its second part (off) once, then from the wrap on its value.
TEST_F(Anforderungen, AnOverrideMidPeriodReplacesTheWholeRequestAndKeepsTheCounter) {
  struct Fall {
    int8_t hand;
    bool blockierschutz;
  } faelle[] = {{2, true}, {4, false}, {3, false}, {1, false}};
  for (const Fall& f : faelle) {
    Neustart();
    RelaisA(3)->MinDrehzahl = 40;
    RelaisA(3)->MaxDrehzahl = 80;
    EXPECT_EQ(Verlauf(3, 4, 100, 2, 30, 5), (std::vector<int>{100, 100, 100, 100}));  // the kick
    RelaisA(3)->Handbetrieb = f.hand;
    if (f.blockierschutz) Blockierschutz(10, 3);
    EXPECT_EQ(Verlauf(3, 3, 100, 2, 30, 5), (std::vector<int>{0, 100, 100})) << "mode " << (int)f.hand;
  }
}

TEST_F(Anforderungen, AutomaticOutputIsHeldBetweenMinimumAndMaximumAndAnAdapterRunsFullyOn) {
  RelaisA(2)->MinDrehzahl = 30;
  RelaisA(2)->MaxDrehzahl = 70;
  Verlauf(2, 10, 50, 1);  // the kick
  EXPECT_EQ(Verlauf(2, 1, 90, 1), std::vector<int>{70});
  EXPECT_EQ(Verlauf(2, 1, 10, 1), std::vector<int>{30});
  RelaisA(2)->Optionen |= Relais_OAdapter_Bit;
  EXPECT_EQ(Verlauf(2, 1, 40, 1), std::vector<int>{100});
  EXPECT_EQ(RelaisLive(2)->Wert, 40);  // the live value keeps the speed
  EXPECT_EQ(Verlauf(2, 1, 0, 0), std::vector<int>{0});
  EXPECT_EQ(Verlauf(2, 1, -5, 1), std::vector<int>{0});  // a negative request is off, with no kick
}

TEST_F(Anforderungen, SignalOutputsHaveNoKickAndInvertForTheHeatingProfile) {
  struct Fall {
    uint8_t optionen;
    int8_t hand;
    int anforderung;
    int live;
    std::string host;
  } faelle[] = {
      {0, 2, 40, 40, "5,256,40"},
      {Ausgang_Profil_Bit, 2, 40, 40, "5,256,60"},
      {Ausgang_Profil_Bit, 2, 0, 0, "5,256,100"},
      {Ausgang_Signal_Bit, 2, 40, 40, "5,4,40"},
      {0, 2, 10, 30, "5,256,30"},  // held at the minimum
      {0, 2, 95, 70, "5,256,70"},  // and at the maximum
      {Ausgang_Profil_Bit, 4, 0, 100, "5,256,0"},
      {0, 1, 90, 30, "5,256,30"},  // manual minimum
  };
  for (const Fall& f : faelle) {
    Neustart();
    AusgangA(1)->Optionen = f.optionen;
    AusgangA(1)->Handbetrieb = f.hand;
    AusgangA(1)->MinDrehzahl = 30;
    AusgangA(1)->MaxDrehzahl = 70;
    if (f.anforderung != 0) Ausgang(1, f.anforderung);
    const std::vector<std::string> geschrieben = Anwenden();
    const std::string a1 = geschrieben.size() > 5 ? geschrieben[5] : "";
    EXPECT_EQ(a1, f.host) << f.host;
    EXPECT_EQ(AusgangLive(1)->Wert, f.live) << f.host;
  }
}

TEST_F(Anforderungen, HostOutputsAreR1ToR5ThenA1AndA2) {
  Relais(5, 100, 1);
  Ausgang(2, 50);
  Ausgang(3, 40);
  EXPECT_EQ(Anwenden(), (std::vector<std::string>{"0,256,0", "1,256,0", "2,256,0", "3,256,0", "4,256,100",
                                                  "5,256,0", "6,256,50"}));
  EXPECT_EQ(AusgangLive(3)->Wert, 40);  // A3 lives only in its record
  EXPECT_EQ(RelaisLive(5)->Status, TCC_STATUS_EIN);
  EXPECT_EQ(Regelung_GetHostAusgangRelais(6), -1);
  EXPECT_EQ(Regelung_GetHostAusgangSignal(3), -1);
}

TEST_F(Anforderungen, ARequestLivesOneCycle) {
  Tcc_DefiniereRelais(env, 45, 2);
  // The first and the last relay and signal output.
  for (const auto& [relais, ausgang] : {std::pair<int, int>{1, 1}, std::pair<int, int>{45, 4}}) {
    Neustart();
    Relais(relais, 100, 1);
    Ausgang(ausgang, 50);
    Anwenden();
    EXPECT_EQ(RelaisLive(relais)->Wert, 100) << relais;
    EXPECT_EQ(AusgangLive(ausgang)->Wert, 50) << ausgang;
    Anwenden();
    EXPECT_EQ(AusgangLive(ausgang)->Wert, 0) << ausgang;
    const AusgangsAnforderung* e = Regelung_GetAusgangsAnforderung((int8_t)relais);
    EXPECT_EQ(RelaisLive(relais)->Wert, 0) << relais;
    EXPECT_EQ(e->wert1, 0) << relais;
    EXPECT_EQ(e->taktzeit1, 0) << relais;
    EXPECT_EQ(e->status, TCC_STATUS_AUS) << relais;
    EXPECT_EQ(RelaisLive(relais)->Status, TCC_STATUS_AUS) << relais;
  }
}

TEST_F(Anforderungen, WritesOutsideTheActuatorPhaseAreRefusedAndReported) {
  struct Fall {
    const char* funktion;
    void (*schreibe)(Umgebung*);
  } faelle[] = {
      {"Regelung_SchreibeRelais", [](Umgebung* e) { EXPECT_EQ(Regelung_SchreibeRelais(e, 2, 50, 1, 0, 0), 1); }},
      {"Regelung_SchreibeAusgang", [](Umgebung* e) { EXPECT_EQ(Regelung_SchreibeAusgang(e, 2, 50, 1, 0, 0), 1); }},
      {"Regelung_KopiereRelais", [](Umgebung* e) { EXPECT_EQ(Regelung_KopiereRelais(e, 2, 1), 1); }},
      {"Regelung_ResetRelais", [](Umgebung* e) { Regelung_ResetRelais(e, 2); }},
  };
  for (const Fall& f : faelle) {
    Regelung_ResetAnforderungen();
    fake::Host().printed.clear();
    env->letzterFehler = 0;
    f.schreibe(env);
    EXPECT_EQ(env->letzterFehler, TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS) << f.funktion;
    EXPECT_EQ(Regelung_GetAusgangsAnforderung(2)->angefordert, 0) << f.funktion;
    EXPECT_EQ(Regelung_GetSignalAnforderung(2)->angefordert, 0) << f.funktion;
    const std::string& text = fake::Host().printed;
    EXPECT_NE(text.find(f.funktion), std::string::npos) << text;
    EXPECT_NE(text.find("Application/src/regelung/Regelung_Umgebung.cpp line "), std::string::npos) << text;
    EXPECT_NE(text.find("TCC_FEHLER_UNGUELTIGERUMGEBUNGSTATUS (-16383)"), std::string::npos) << text;
  }
  // The actuator processing opens the phase for its own writes only.
  Regelung_VerarbeiteAktoren(env);
  EXPECT_EQ(Regelung_IstAktorPhase(), 0);
  // Through the framework the same: refused, the cycle goes on.
  EXPECT_EQ(Tcc_SchreibeRelais(env, 1, 100), TCC_STATUS_UNGUELTIG);
  Anwenden();
  EXPECT_EQ(RelaisLive(1)->Wert, 0);
}

TEST_F(Anforderungen, BadChannelNumbersAnswerStatusOneAndStoreNothing) {
  Regelung_SetAktorPhase(1);
  for (int8_t n : {0, 46, -1}) {
    EXPECT_EQ(Regelung_SchreibeRelais(env, n, 50, 1, 0, 0), TCC_STATUS_UNGUELTIG) << (int)n;
    EXPECT_EQ(Regelung_KopiereRelais(env, 1, n), TCC_STATUS_UNGUELTIG) << (int)n;
    EXPECT_EQ(Regelung_KopiereRelais(env, n, 1), TCC_STATUS_UNGUELTIG) << (int)n;
    uint8_t status = 0;
    EXPECT_EQ(Regelung_LeseRelais(env, n, &status), 0);
    EXPECT_EQ(status, TCC_STATUS_UNGUELTIG);
    Regelung_ResetRelais(env, n);
  }
  for (int8_t n : {0, 5}) {
    EXPECT_EQ(Regelung_SchreibeAusgang(env, n, 50, 1, 0, 0), TCC_STATUS_UNGUELTIG);
    uint8_t status = 0;
    EXPECT_EQ(Regelung_LeseAusgang(env, n, &status), 0);
    EXPECT_EQ(status, TCC_STATUS_UNGUELTIG);
  }
  Regelung_SetAktorPhase(0);
  // The bus reads a constant zero entry for numbers outside the relays.
  const AusgangsAnforderung* leer = Regelung_GetAusgangsAnforderung(46);
  EXPECT_EQ(leer, Regelung_GetAusgangsAnforderung(0));
  EXPECT_EQ(leer->angefordert + leer->status + leer->wert1 + leer->taktzeit1, 0);
  EXPECT_EQ(env->letzterFehler, 0);
}

TEST_F(Anforderungen, ReadCopyAndResetWorkOnThisCyclesRequest) {
  // A read gives the larger of the two parts, each only with a time.
  struct Teile {
    int w1, t1, w2;
    uint32_t t2;
    int gelesen;
  };
  for (const Teile& t :
       {Teile{80, 0, 30, 4, 30}, Teile{20, 2, 70, 0, 20}, Teile{60, 2, 30, 4, 60}, Teile{20, 2, 70, 4, 70}}) {
    Regelung_ResetAnforderungen();
    Relais(4, t.w1, t.t1, t.w2, t.t2);
    EXPECT_EQ(Regelung_LeseRelais(env, 4, nullptr), t.gelesen) << t.w1 << "," << t.t1 << "," << t.w2 << "," << t.t2;
  }
  Regelung_ResetAnforderungen();
  uint8_t status = 0;
  Relais(4, 20, 0, 70, 4);
  EXPECT_EQ(Regelung_LeseRelais(env, 4, &status), 70);  // no first part: the second
  EXPECT_EQ(status, TCC_STATUS_EIN);
  Regelung_ResetAnforderungen();
  Relais(4, 20, 2, 10, 4);
  EXPECT_EQ(Regelung_LeseRelais(env, 4, nullptr), 20);
  Regelung_SetAktorPhase(1);
  EXPECT_EQ(Regelung_KopiereRelais(env, 5, 4), TCC_STATUS_EIN);
  const AusgangsAnforderung* kopie = Regelung_GetAusgangsAnforderung(5);
  EXPECT_EQ(kopie->angefordert, 1);
  EXPECT_EQ(kopie->wert1, 20);
  EXPECT_EQ(kopie->taktzeit1, 2);
  EXPECT_EQ(kopie->wert2, 10);
  EXPECT_EQ(kopie->taktzeit2, 4);
  Regelung_ResetRelais(env, 4);
  Regelung_SetAktorPhase(0);
  const AusgangsAnforderung* e = Regelung_GetAusgangsAnforderung(4);
  EXPECT_EQ(e->angefordert, 1);
  EXPECT_EQ(e->wert1 + e->wert2 + e->taktzeit1 + e->taktzeit2, 0);
  EXPECT_EQ(e->status, TCC_STATUS_EIN);  // the status stays
  Anwenden();
  EXPECT_EQ(RelaisLive(4)->Wert, 0);
  EXPECT_EQ(RelaisLive(5)->Wert, 100);  // the copy's start is a kick
}

class EingangsArten : public regelungtest::Fixture {};

TEST_F(EingangsArten, EachKindReadsItsRecordInItsOwnUnit) {
  SensorTeilRam* s1 = Sensor_TeilRam(Sensor_GetRecord(1));
  s1->Wert_C = 215;
  s1->Wert_F = 707;
  s1->Status = TCC_STATUS_GUELTIG;
  SensorVolumenstromTeilRam* v13 = SensorVolumenstrom_TeilRam(SensorVolumenstrom_GetRecord(13));
  v13->Wert_LpH = 99999;
  v13->Wert_GpH = 400;
  v13->Status = TCC_STATUS_GUELTIG;
  SensorDruckTeilRam* d17 = SensorDruck_TeilRam(SensorDruck_GetRecord(17));
  d17->Wert_Bar = 250;
  d17->Wert_Psi = 363;
  d17->Status = TCC_STATUS_KEIN_WERT;
  SensorEinstrahlung_TeilRam(SensorEinstrahlung_GetRecord(16))->Wert = 850;
  SensorSchalter_TeilRam(SensorSchalter_GetRecord(1))->Zustand = SensorSchalter_Wert_Bit;
  // The switch's value is its value bit alone.
  SensorSchalter_TeilRam(SensorSchalter_GetRecord(45))->Zustand = (uint8_t)~SensorSchalter_Wert_Bit;
  SensorBetriebsartenschalter_TeilRam(SensorBetriebsartenschalter_DescriptorOf(2))->Betriebsart = -2;
  SensorLuftfeuchtigkeit_TeilRam(SensorLuftfeuchtigkeit_GetRecord(17))->Wert = 55;

  constexpr int T = 1, V = 2, D = 3;  // unit-selector bits: temperature, flow, pressure
  struct Fall {
    int sensor;
    uint16_t art;
    int einheitBit;  // -1 none
    uint16_t wert;
    uint8_t status;
  } faelle[] = {
      {1, 1, -1, 215, 7},          {1, 1, T, 707, 7},          {1, 2, T, 707, 7},
      {1, 1, V, 215, 7},           // another quantity's unit leaves temperatures alone
      {13, 4, -1, 32767, 7},       // 99,999 l/h held at the 16-bit maximum
      {13, 4, T, 32767, 7},        // the temperature unit does not convert a flow
      {13, 4, V, 400, 7},          {17, 8, T, 250, 8},         {17, 8, D, 363, 8},
      {16, 16, -1, 850, 7},        {1, 32, -1, 1, 7},          {45, 32, -1, 0, 7},
      {2, 64, -1, 0xFFFE, 7},
      {1, 128, -1, 0, 7},          {17, 256, -1, 55, 7},       {1, 512, -1, 0, 8},
      {16, 4, -1, 0, 8},           // a sensor without a flow record
      {52, 8, -1, 0, 8},           {0, 1, -1, 0, 1},           {66, 1, -1, 0, 1},
      // A virtual sensor has no record of the other kinds: no value.
      {52, 16, -1, 0, 8},          {52, 32, -1, 0, 8},         {52, 64, -1, 0, 8},
      {52, 256, -1, 0, 8},
  };
  for (const Fall& f : faelle) {
    for (int bit = 0; bit < 8; ++bit) SetUnitSelectorBit(bit, bit == f.einheitBit);
    uint8_t status = 0;
    EXPECT_EQ(Regelung_LeseEingang(env, (int8_t)f.sensor, f.art, &status), f.wert)
        << "S" << f.sensor << " kind " << f.art << " bit " << f.einheitBit;
    EXPECT_EQ(status, f.status) << "S" << f.sensor << " kind " << f.art;
  }
}

}  // namespace
