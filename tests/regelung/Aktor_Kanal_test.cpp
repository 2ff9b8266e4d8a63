// Channel actuators: the linking of the actuator records to relay and
// signal-output actuators, their parameters from the channel settings, and a
// run of the framework's actuator processing through the request tables to
// the host outputs.
#include "regelung/Aktor_Kanal.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "RegelungTestUmgebung.h"
#include "regelung/Aktor_Registry.h"

namespace {

using regelungtest::AktorA;
using regelungtest::AusgangA;
using regelungtest::AusgangLive;
using regelungtest::RelaisA;
using regelungtest::RelaisLive;

constexpr uint16_t F = (2 << 8) | 19;
constexpr uint16_t G = (1 << 8) | 7;
constexpr uint16_t H = (3 << 8) | 7;

constexpr uint16_t RelaisAktor(int r) { return (uint16_t)((r << 8) | AKTOR_ID_RELAIS); }
constexpr uint16_t AusgangAktor(int a) { return (uint16_t)((a << 8) | AKTOR_ID_AUSGANG); }

class AktorKanal : public regelungtest::Fixture {
 protected:
  void SetUp() override {
    regelungtest::Fixture::SetUp();
    for (int r = 1; r <= 45; ++r) Tcc_DefiniereRelais(env, (int8_t)r, r < 40 ? 1 : 7);
    for (int a = 1; a <= 2; ++a) Tcc_DefiniereAusgang(env, (int8_t)a, 1, 0);
  }
  static void Belege(int n, uint16_t funktion, int8_t relais, int8_t ausgang = 0) {
    AktorA(n)->Funktion = (int16_t)funktion;
    AktorA(n)->RelaisNr = relais;
    AktorA(n)->AusgangNr = ausgang;
  }
  // Type of the framework's actuator, 0 when it is not defined.
  int Typ(uint16_t funktion) const {
    for (const TccAktor& a : env->aktoren.aktoren)
      if (a.funktion == funktion && funktion != 0) return a.typ;
    return 0;
  }
  // The links out of an actuator as "output->to:input".
  std::set<std::string> Verbindungen(uint16_t von) const {
    std::set<std::string> liste;
    Tcc_IteriereAusgaengeByAktorFunktion(
        env, von, 0,
        [](const AktorVerbindungsId* v, int8_t, int32_t, int16_t, int16_t, void* k) {
          static_cast<std::set<std::string>*>(k)->insert(std::to_string(v->vonIndex) + "->" +
                                                         std::to_string(v->zuFunktion) + ":" +
                                                         std::to_string(v->zuIndex));
          return 0;
        },
        &liste);
    return liste;
  }
  static std::string Link(int ausgang, uint16_t zu) { return std::to_string(ausgang) + "->" + std::to_string(zu) + ":1"; }
  static uint16_t Kanal(int relais) { return (uint16_t)RelaisLive(relais)->AktorFunktion; }
  // The channel number that the actuator's parameters name when the framework loads them.
  int Geladen(uint16_t funktion) const {
    AktorKanalParameter p{0, 100, 100, 0};
    Tcc_LeseAktorParameter(env, &funktion, &p);
    return p.kanal;
  }
  static uint16_t Signal(int ausgang) { return (uint16_t)AusgangLive(ausgang)->AktorFunktion; }
};

TEST_F(AktorKanal, ARecordWithOnlyARelayIsItselfTheRelayActuator) {
  Belege(1, F, 3);
  Aktor_VerbindeKanaele(env);
  EXPECT_EQ(Kanal(3), F);
  EXPECT_EQ(Typ(F), TCC_AKTORTYP_RELAIS);
  EXPECT_EQ(Geladen(F), 3);
  EXPECT_TRUE(Verbindungen(F).empty());
  EXPECT_EQ(env->aktoren.anzahl, 1);
  EXPECT_EQ(Relais_GetAktorFunktion(env, 3), F);  // the channel keeps the actuator it has
  EXPECT_EQ(env->aktoren.anzahl, 1);
}

TEST_F(AktorKanal, ARecordWithOnlyASignalOutputIsItselfTheSignalOutputActuator) {
  Belege(1, F, 0, 2);
  Aktor_VerbindeKanaele(env);
  EXPECT_EQ(Signal(2), F);
  EXPECT_EQ(Typ(F), TCC_AKTORTYP_AUSGANG);
  EXPECT_EQ(Geladen(F), 2);
  EXPECT_TRUE(Verbindungen(F).empty());
  EXPECT_EQ(Ausgang_GetAktorFunktion(env, 2), F);
}

TEST_F(AktorKanal, ARelayWithASignalOutputIsFedThroughASplitActuator) {
  Belege(1, F, 3, 1);
  Belege(2, G, 4, 2);
  RelaisA(4)->Optionen |= Relais_OAdapter_Bit;
  Aktor_VerbindeKanaele(env);
  struct Fall {
    uint16_t f;
    int relais, ausgang, relaisAusgang;
  } faelle[] = {
      {F, 3, 1, 2},  // the relay switches with the on/off output 2
      {G, 4, 2, 1},  // a relay feeding a speed adapter takes the speed of output 1
  };
  for (const Fall& c : faelle) {
    EXPECT_EQ(Kanal(c.relais), RelaisAktor(c.relais));
    EXPECT_EQ(Signal(c.ausgang), AusgangAktor(c.ausgang));
    EXPECT_EQ(Typ(RelaisAktor(c.relais)), TCC_AKTORTYP_RELAIS);
    EXPECT_EQ(Typ(AusgangAktor(c.ausgang)), TCC_AKTORTYP_AUSGANG);
    EXPECT_EQ(Typ(c.f), TCC_AKTORTYP_AUFTEILUNG);
    EXPECT_EQ(Geladen(RelaisAktor(c.relais)), c.relais);
    EXPECT_EQ(Geladen(AusgangAktor(c.ausgang)), c.ausgang);
    EXPECT_EQ(Verbindungen(c.f), (std::set<std::string>{Link(c.relaisAusgang, RelaisAktor(c.relais)),
                                                          Link(1, AusgangAktor(c.ausgang))}));
  }
}

TEST_F(AktorKanal, SeveralRecordsOnOneRelayFeedOneRelayActuator) {
  // The shared relay 40 has its own actuator; both records forward to it.
  Tcc_SetRelaisGeteilt(env, 40, 1);
  Belege(1, F, 40);
  Belege(2, G, 40);
  // Relay 7 is not shared: the first record is its actuator, the second forwards.
  Belege(3, H, 7);
  Belege(4, (4 << 8) | 7, 7);
  Aktor_VerbindeKanaele(env);
  EXPECT_EQ(Kanal(40), RelaisAktor(40));
  EXPECT_EQ(RelaisAktor(40), 0x2834);  // identifier 52, index 40
  EXPECT_EQ(Geladen(RelaisAktor(40)), 40);
  for (uint16_t f : {F, G}) {
    EXPECT_EQ(Typ(f), TCC_AKTORTYP_WEITERLEITUNG);
    EXPECT_EQ(Verbindungen(f), std::set<std::string>{Link(1, RelaisAktor(40))});
  }
  EXPECT_EQ(Kanal(7), H);
  EXPECT_EQ(Typ(H), TCC_AKTORTYP_RELAIS);
  EXPECT_EQ(Verbindungen((4 << 8) | 7), std::set<std::string>{Link(1, H)});
}

TEST_F(AktorKanal, SeveralRecordsOnOneSignalOutputFeedOneActuator) {
  // The shared output 1 has its own actuator; both records forward to it.
  Tcc_SetAusgangGeteilt(env, 1, 1);
  Belege(1, F, 0, 1);
  Belege(2, G, 0, 1);
  // Output 2 is not shared: the first record is its actuator, the second forwards.
  Belege(3, H, 0, 2);
  Belege(4, (4 << 8) | 7, 0, 2);
  Aktor_VerbindeKanaele(env);
  EXPECT_EQ(Signal(1), AusgangAktor(1));
  EXPECT_EQ(AusgangAktor(1), 0x0135);  // identifier 53, index 1
  EXPECT_EQ(Typ(AusgangAktor(1)), TCC_AKTORTYP_AUSGANG);
  EXPECT_EQ(Geladen(AusgangAktor(1)), 1);
  for (uint16_t f : {F, G}) {
    EXPECT_EQ(Typ(f), TCC_AKTORTYP_WEITERLEITUNG);
    EXPECT_EQ(Verbindungen(f), std::set<std::string>{Link(1, AusgangAktor(1))});
  }
  EXPECT_EQ(Signal(2), H);
  EXPECT_EQ(Typ(H), TCC_AKTORTYP_AUSGANG);
  EXPECT_EQ(Verbindungen((4 << 8) | 7), std::set<std::string>{Link(1, H)});
}

TEST_F(AktorKanal, TheLastRecordIsLinkedAndTheLastSharedChannelsHaveTheirOwnActuators) {
  Tcc_DefiniereAusgang(env, 4, 1, 0);
  Tcc_SetRelaisGeteilt(env, 45, 1);
  Tcc_SetAusgangGeteilt(env, 4, 1);
  Belege(60, F, 45);
  Belege(59, G, 0, 4);
  Aktor_VerbindeKanaele(env);
  EXPECT_EQ(Kanal(45), RelaisAktor(45));
  EXPECT_EQ(Signal(4), AusgangAktor(4));
  EXPECT_EQ(Typ(F), TCC_AKTORTYP_WEITERLEITUNG);
  EXPECT_EQ(Typ(G), TCC_AKTORTYP_WEITERLEITUNG);
  EXPECT_EQ(Verbindungen(F), std::set<std::string>{Link(1, RelaisAktor(45))});
  EXPECT_EQ(Verbindungen(G), std::set<std::string>{Link(1, AusgangAktor(4))});
}

TEST_F(AktorKanal, RecordsAboveSixtyAndChannelsWithoutRecordAreNotLinked) {
  Belege(61, F, 3);
  Belege(2, G, 46);  // no such relay
  Belege(3, 0, 4, 2);  // a free record that still names its channels
  // Actuators from an earlier set-up, on the first and last channels.
  for (int r : {1, 5, 45}) RelaisLive(r)->AktorFunktion = 0x1234;
  for (int a : {1, 4}) AusgangLive(a)->AktorFunktion = 0x1234;
  Aktor_VerbindeKanaele(env);
  EXPECT_EQ(Kanal(3), 0);
  EXPECT_EQ(Kanal(4), 0);
  EXPECT_EQ(Signal(2), 0);
  for (int r : {1, 5, 45}) EXPECT_EQ(Kanal(r), 0) << r;
  for (int a : {1, 4}) EXPECT_EQ(Signal(a), 0) << a;
  EXPECT_EQ(Typ(F), 0);
  EXPECT_EQ(Typ(G), 0);
  EXPECT_EQ(env->aktoren.anzahl, 0);
  EXPECT_EQ(env->letzterFehler, 0);
}

TEST_F(AktorKanal, AFullActuatorTableLeavesTheChannelWithoutActuator) {
  for (int i = 1; i <= TCC_MAX_AKTOREN; ++i) Tcc_DefiniereAktor(env, TCC_AKTORTYP_WEITERLEITUNG, 0, 99, (uint8_t)i, nullptr);
  Belege(1, F, 3);
  Aktor_VerbindeKanaele(env);
  EXPECT_EQ(Kanal(3), 0);
  // Reported by the framework, and printed: the definition, then the link to nothing.
  const std::string& text = fake::Host().printed;
  EXPECT_NE(text.find("TCC_FEHLER_UNGUELTIGERAKTORFUNKTIONSINDEX (-16371) in Tcc_DefiniereAktor"), std::string::npos);
  EXPECT_EQ(env->letzterFehler, TCC_FEHLER_UNGUELTIGERAKTORFUNKTION);
  EXPECT_EQ(Relais_GetAktorFunktion(env, 3), 0);  // asked again, defined again (and full again)
}

TEST_F(AktorKanal, ParametersComeFromTheChannelSettings) {
  struct Fall {
    int relais;
    uint8_t optionen;
    int32_t minimum, maximum;
    uint8_t invertiert;
  } faelle[] = {
      {5, Relais_ODrehzahl_Bit, 100, 100, 0},                         // the on/off relay R5
      {4, Relais_ODrehzahl_Bit, 40, 90, 0},
      {14, Relais_ODrehzahl_Bit, 40, 90, 0},
      {15, Relais_ODrehzahl_Bit, 40, 90, 0},                          // a module's first relay
      {19, Relais_ODrehzahl_Bit, 100, 100, 0},
      {24, Relais_ODrehzahl_Bit, 100, 100, 0},
      {29, Relais_ODrehzahl_Bit, 100, 100, 0},
      {34, Relais_ODrehzahl_Bit, 100, 100, 0},
      {39, Relais_ODrehzahl_Bit | Relais_OInvertiert_Bit, 100, 100, 1},
      {13, Relais_ODrehzahl_Bit, 40, 90, 0},
      {40, Relais_ODrehzahl_Bit, 40, 90, 0},
      {3, 0, 100, 100, 0},                                            // no speed control chosen
      {3, Relais_ODrehzahl_Bit | Relais_OInvertiert_Bit, 40, 90, 1},
      {45, Relais_ODrehzahl_Bit, 40, 90, 0},                          // the last relay
      {1, Relais_ODrehzahl_Bit, 40, 90, 0},                           // the first relay
      {3, Relais_OInvertiert_Bit, 100, 100, 1},                       // inverted alone
      {3, (uint8_t)~Relais_ODrehzahl_Bit, 100, 100, 1},               // every option but speed control
  };
  for (const Fall& f : faelle) {
    Neustart();
    RelaisA(f.relais)->Optionen = f.optionen;
    RelaisA(f.relais)->MinDrehzahl = 40;
    RelaisA(f.relais)->MaxDrehzahl = 90;
    RelaisLive(f.relais)->AktorFunktion = (int16_t)F;
    AktorKanalParameter p{0, 100, 100, 0};
    Relais_LadeAktorParameter(env, &F, &p);
    EXPECT_EQ(p.kanal, f.relais);
    EXPECT_EQ(p.minimum, f.minimum) << f.relais;
    EXPECT_EQ(p.maximum, f.maximum) << f.relais;
    EXPECT_EQ(p.invertiert, f.invertiert) << f.relais;
  }
  for (int ausgang : {1, 2, 4}) {
    Neustart();
    AusgangA(ausgang)->MinDrehzahl = 25;
    AusgangA(ausgang)->MaxDrehzahl = 75;
    AusgangLive(ausgang)->AktorFunktion = (int16_t)G;
    for (uint8_t optionen : {uint8_t(0), uint8_t(Ausgang_ODrehzahl_Bit | Ausgang_OInvertiert_Bit),
                             uint8_t(Ausgang_ODrehzahl_Bit), uint8_t(Ausgang_OInvertiert_Bit)}) {
      AusgangA(ausgang)->Optionen = optionen;
      AktorKanalParameter p{0, 100, 100, 0};
      Ausgang_LadeAktorParameter(env, &G, &p);
      const bool drehzahl = (optionen & Ausgang_ODrehzahl_Bit) != 0;
      EXPECT_EQ(p.kanal, ausgang);
      EXPECT_EQ(p.minimum, drehzahl ? 25 : 100) << ausgang << "/" << (int)optionen;
      EXPECT_EQ(p.maximum, drehzahl ? 75 : 100) << ausgang << "/" << (int)optionen;
      EXPECT_EQ(p.invertiert, (optionen & Ausgang_OInvertiert_Bit) != 0 ? 1 : 0) << ausgang << "/" << (int)optionen;
    }
  }
  AktorKanalParameter unberuehrt{0, 100, 100, 0};
  Relais_LadeAktorParameter(env, &H, &unberuehrt);  // no relay has this actuator
  EXPECT_EQ(unberuehrt.kanal, 0);
  EXPECT_EQ(Aktor_GetFunktionOps()->parameter, nullptr);
}

// Blocks' requests through the framework's actuators, the request tables and
// the apply step to the host outputs, cycle by cycle.
class AktorLauf : public AktorKanal {
 protected:
  void SetUp() override {
    AktorKanal::SetUp();
    Tcc_SetRelaisGeteilt(env, 40, 1);
    ASSERT_EQ(Aktor_Assign(env, F, 2, 0), 1);   // speed-controlled pump on R2
    ASSERT_EQ(Aktor_Assign(env, G, 3, 1), 2);   // pump on R3 with its speed on A1
    ASSERT_EQ(Aktor_Assign(env, H, 40, 0), 3);  // two users of the shared relay 40
    ASSERT_EQ(Aktor_Assign(env, (4 << 8) | 7, 40, 0), 4);
    RelaisA(2)->MinDrehzahl = 30;
    RelaisA(2)->MaxDrehzahl = 80;
    Aktor_VerbindeKanaele(env);
  }
  struct Anfrage {
    uint16_t funktion;
    int8_t prioritaet;
    int32_t wert;
  };
  // One control cycle: the blocks' requests, the actuator phase, the apply step.
  std::vector<std::string> Zyklus(const std::vector<Anfrage>& anfragen) {
    for (const Anfrage& a : anfragen)
      Tcc_SetEingangsWertUndPrioritaetByAktorFunktion(env, a.funktion, 1, a.prioritaet, a.wert);
    Regelung_VerarbeiteAktoren(env);
    EXPECT_EQ(Regelung_IstAktorPhase(), 0);
    return Anwenden();
  }
};

TEST_F(AktorLauf, APumpStartsWithTheKickAndThenRunsWithinItsSpeedLimits) {
  std::vector<std::string> geschrieben;
  for (int i = 0; i < 10; ++i) {
    geschrieben = Zyklus({{F, 75, 20}});
    EXPECT_EQ(geschrieben[1], "1,256,100") << i;
  }
  EXPECT_EQ(Zyklus({{F, 75, 20}})[1], "1,256,30");  // raised to the minimum
  EXPECT_EQ(Zyklus({{F, 75, 95}})[1], "1,256,80");  // lowered to the maximum
  EXPECT_EQ(RelaisLive(2)->Wert, 80);
  EXPECT_EQ(RelaisLive(2)->Status, TCC_STATUS_EIN);
  EXPECT_EQ(Zyklus({{F, 75, 0}})[1], "1,256,0");
  EXPECT_EQ(RelaisLive(2)->Status, TCC_STATUS_AUS);
  // The user's manual "Aus" wins over the block's request.
  RelaisA(2)->Handbetrieb = 0;
  EXPECT_EQ(Zyklus({{F, 75, 60}})[1], "1,256,0");
}

// A preset sets the speed option of the relays it assigns without asking
// whether they can take it: R4 then runs at the requested speed, while R5,
// the controller's on/off relay, is switched fully on.
TEST_F(AktorLauf, TheOnOffRelayRunsFullyOnWhateverItsSpeedOption) {
  const struct {
    int8_t relais;
    uint16_t funktion;
    const char* geschrieben;
    int8_t wert;
  } faelle[] = {{4, (5 << 8) | 7, "3,256,50", 50}, {5, (6 << 8) | 7, "4,256,100", 100}};
  for (const auto& f : faelle) {
    ASSERT_GT(Aktor_AssignRelaisPreset(env, f.funktion, f.relais), 0);
    ASSERT_NE(RelaisA(f.relais)->Optionen & Relais_ODrehzahl_Bit, 0);
  }
  Aktor_VerbindeKanaele(env);
  std::vector<std::string> geschrieben;
  for (int i = 0; i <= 10; ++i) geschrieben = Zyklus({{(5 << 8) | 7, 75, 50}, {(6 << 8) | 7, 75, 50}});  // kick first
  for (const auto& f : faelle) {
    EXPECT_EQ(geschrieben[f.relais - 1], f.geschrieben);
    EXPECT_EQ(RelaisLive(f.relais)->Wert, f.wert) << int{f.relais};
  }
}

TEST_F(AktorLauf, ASplitActuatorSwitchesTheRelayAndDrivesTheSpeedSignal) {
  const std::vector<std::string> geschrieben = Zyklus({{G, 75, 50}});
  EXPECT_EQ(geschrieben[2], "2,256,100");  // R3 on
  EXPECT_EQ(geschrieben[5], "5,256,50");   // A1 at the requested speed
  EXPECT_EQ(AusgangLive(1)->Wert, 50);
  AusgangA(1)->Optionen |= Ausgang_Profil_Bit;
  const std::vector<std::string> aus = Zyklus({{G, 75, 0}});
  EXPECT_EQ(aus[2], "2,256,0");
  EXPECT_EQ(aus[5], "5,256,100");  // the heating profile's signal for "off"
}

TEST_F(AktorLauf, TheSharedRelayFollowsTheWinningRequest) {
  struct Fall {
    int8_t p1;
    int32_t w1;
    int8_t p2;
    int32_t w2;
    int8_t wert;
  } faelle[] = {
      {75, 100, 50, 0, 0},    // the lower priority number wins: off
      {75, 0, 75, 100, 100},  // a tie goes to the larger value
      {75, 100, 0, 0, 100},   // a user without request does not count
  };
  for (const Fall& f : faelle) {
    Zyklus({{H, f.p1, f.w1}, {(4 << 8) | 7, f.p2, f.w2}});
    EXPECT_EQ(RelaisLive(40)->Wert, f.wert) << (int)f.p1 << "/" << f.w1 << " " << (int)f.p2 << "/" << f.w2;
    EXPECT_EQ(Regelung_GetAusgangsAnforderung(40)->angefordert, 0);  // the next cycle has begun
  }
}

}  // namespace
