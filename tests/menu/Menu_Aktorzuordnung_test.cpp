// The actuator assignment screen: binding and freeing an actuator, the
// settings written through to the relay and output records, demand mode.
#include "menu/Menu_Aktorzuordnung.h"

#include <string>

#include "MenuScreensFixture.h"
#include "Tcc.h"
#include "regelung/Aktor_Registry.h"
#include "regelung/Regelung_Kanaele.h"

namespace {

// Works the actuator screen through its values and checks what reaches the actuator, relay and
// output records. A test opens the screen with OpenFor, changes the AktorAuswahl values with Set
// and may leave with the back key, which keeps or frees the actuator. The value behind ref links
// all this: it holds the number of the bound actuator, or 0 for none, and Record follows it.
// Starting states are written raw, while Set uses the normal write that the screen reacts to.
struct MenuAktorTest : MenuScreensFixture {
  ValueId ref = 0;
  ValueId funktion = 0;

  void SetUp() override {
    MenuScreensFixture::SetUp();
    ref = Id("Anlage_Wf1_Relais1_Nr");
    funktion = Id("Anlage_Wf1_Relais1_Funktion");
    // Actuators are numbered from 1. All are emptied, so a test decides itself which ones are
    // taken; a number without this record part is skipped.
    for (int n = 1; n <= AKTOR_ANZAHL; ++n) {
      if (AktorTeilA* a = Aktor_TeilA(Aktor_GetRecord(n))) *a = AktorTeilA{};
    }
    Values_SetRawById(ref, 0);
  }
  // Opens the screen for a function with the identifier.
  void OpenFor(uint8_t kennung) {
    // The function has to be stored before the screen opens, because the screen derives its
    // permissions and the actuator's function from it.
    Values_SetRawById(funktion, Tcc_ErzeugeAktorFunktion(kennung, 1));
    Menu_AktorAuswahl_Open(ref, 8);
  }
  // Looks ref up again on each call, so it follows a new binding. The tests use it only while an
  // actuator is bound.
  AktorTeilA* Record() { return Aktor_TeilA(Aktor_GetRecord(Values_GetById(ref))); }
  static RelaisTeilA* Relais(int n) { return Relais_TeilA(Relais_GetRecord(n)); }
  static AusgangTeilA* Ausgang(int n) { return Ausgang_TeilA(Ausgang_GetRecord(n)); }
  static void Set(ValueId id, int32_t v) { Values_SetById(id, v); }
  static int32_t Get(ValueId id) { return Values_GetById(id); }
};

TEST_F(MenuAktorTest, OpeningBindsAFreeActuatorAndLeavingWithoutAChannelFreesIt) {
  // A function other than 0 marks actuator 1 as taken, so the screen has to bind number 2.
  Aktor_TeilA(Aktor_GetRecord(1))->Funktion = 99;
  OpenFor(1);
  ASSERT_EQ(Menu_GetCurrentMenuId(), MENU_AktorAuswahl);
  EXPECT_EQ(Get(ref), 2);
  EXPECT_EQ(Record()->Funktion, Tcc_ErzeugeAktorFunktion(1, 1));
  Press(MENU_KEY_BACK);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_Hauptmenu);
  EXPECT_EQ(Get(ref), 0);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(2))->Funktion, 0);
  EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(1))->Funktion, 99);
}

TEST_F(MenuAktorTest, PermissionsFollowTheFunctionsIdentifier) {
  struct Case {
    uint8_t kennung;
    int32_t relais, drehzahl, anforderung;
  };
  for (const Case& c : {Case{2, 0, 1, 0}, Case{3, 0, 0, 0}, Case{1, 1, 1, 0}, Case{33, 1, 0, 1}, Case{43, 1, 0, 1},
                        Case{60, 1, 1, 0}}) {
    // No channel is chosen in this loop, so the back key frees the actuator and the next case
    // opens with ref at 0 again.
    OpenFor(c.kennung);
    EXPECT_EQ(Get(ValueId_AktorAuswahl_ErlaubeRelaisEinstellung), c.relais) << int(c.kennung);
    EXPECT_EQ(Get(ValueId_AktorAuswahl_ErlaubeDrehzahlEinstellung), c.drehzahl) << int(c.kennung);
    EXPECT_EQ(Get(ValueId_AktorAuswahl_ErlaubeAnforderungAuswahl), c.anforderung) << int(c.kennung);
    Press(MENU_KEY_BACK);
  }
}

TEST_F(MenuAktorTest, AnOnOffRelayGetsNoSpeedControl) {
  OpenFor(1);
  Set(ValueId_AktorAuswahl_ORelais, 1);
  Set(ValueId_AktorAuswahl_RelaisNr, 5);
  EXPECT_EQ(Record()->RelaisNr, 5);
  EXPECT_EQ(Get(ValueId_AktorAuswahl_UnterstuetztDrehzahlEinstellung), 0);
  EXPECT_EQ(Relais(5)->Optionen & Relais_ODrehzahl_Bit, 0);
  // With both limits at 100 there is no range left to regulate, so the relay runs either off or at
  // full speed.
  EXPECT_EQ(Relais(5)->MinDrehzahl, 100);
  EXPECT_EQ(Relais(5)->MaxDrehzahl, 100);
  // Leaving keeps the bound relay.
  Press(MENU_KEY_BACK);
  EXPECT_NE(Get(ref), 0);
}

TEST_F(MenuAktorTest, RelayAndOutputWithoutAdapterLeaveTheSpeedToTheOutput) {
  OpenFor(1);
  Set(ValueId_AktorAuswahl_ORelais, 1);
  Set(ValueId_AktorAuswahl_RelaisNr, 2);
  Set(ValueId_AktorAuswahl_OAusgang, 1);
  Set(ValueId_AktorAuswahl_AusgangNr, 1);
  Set(ValueId_AktorAuswahl_ODrehzahl, 1);
  Set(ValueId_AktorAuswahl_MinDrehzahl, 40);
  // The adapter is cleared last, with the minimum of 40 already entered. The 40 has to end up at
  // the output, while the relay is held at 100 to 100 and only switches.
  Set(ValueId_AktorAuswahl_OAdapter, 0);
  EXPECT_EQ(Record()->RelaisNr, 2);
  EXPECT_EQ(Record()->AusgangNr, 1);
  EXPECT_EQ(Relais(2)->Optionen & Relais_ODrehzahl_Bit, 0);
  EXPECT_EQ(Relais(2)->MinDrehzahl, 100);
  EXPECT_EQ(Relais(2)->MaxDrehzahl, 100);
  EXPECT_NE(Ausgang(1)->Optionen & Ausgang_ODrehzahl_Bit, 0);
  EXPECT_EQ(Ausgang(1)->MinDrehzahl, 40);
}

TEST_F(MenuAktorTest, ChangingTheRelayRestoresTheOldOnesSettings) {
  OpenFor(1);
  Set(ValueId_AktorAuswahl_ORelais, 1);
  Set(ValueId_AktorAuswahl_RelaisNr, 3);
  Set(ValueId_AktorAuswahl_OInvertiert, 1);
  // Shows that the inversion reached relay 3 at all; without this the later check that it is gone
  // would prove nothing.
  ASSERT_NE(Relais(3)->Optionen & Relais_OInvertiert_Bit, 0);
  // The screen's own setting stays at inverted, so it is taken off relay 3 and applied to relay 4.
  Set(ValueId_AktorAuswahl_RelaisNr, 4);
  EXPECT_EQ(Relais(3)->Optionen & Relais_OInvertiert_Bit, 0);
  EXPECT_NE(Relais(4)->Optionen & Relais_OInvertiert_Bit, 0);
  EXPECT_EQ(Record()->RelaisNr, 4);
}

TEST_F(MenuAktorTest, DemandModeBindsTheDemandRelayAndBackToStandardDropsIt) {
  OpenFor(33);
  Set(ValueId_AktorAuswahl_ORelais, 1);
  Set(ValueId_AktorAuswahl_RelaisNr, 3);
  // The mode change drops the ordinary relay 3, on the screen and in the record, before a demand
  // relay is chosen.
  Set(ValueId_AktorAuswahl_Modus, 1);
  EXPECT_EQ(Get(ValueId_AktorAuswahl_RelaisNr), 0);
  EXPECT_EQ(Record()->RelaisNr, 0);
  Set(ValueId_AktorAuswahl_AnforderungNr, 41);
  // The demand relay is stored in the same field as an ordinary one, so on reopening the mode has
  // to be worked out from the number.
  EXPECT_EQ(Record()->RelaisNr, 41);

  // Reopened, the actuator shows demand mode with the demand relay.
  Press(MENU_KEY_BACK);
  // The actuator is still bound here, because relay 41 counts as a channel when the screen is
  // left.
  Menu_AktorAuswahl_Open(ref, 8);
  EXPECT_EQ(Get(ValueId_AktorAuswahl_Modus), 1);
  EXPECT_EQ(Get(ValueId_AktorAuswahl_AnforderungNr), 41);
  EXPECT_EQ(Get(ValueId_AktorAuswahl_RelaisNr), 0);

  // Back to standard: the record no longer holds the demand relay, so
  // leaving without a channel frees the actuator.
  Set(ValueId_AktorAuswahl_Modus, 0);
  EXPECT_EQ(Get(ValueId_AktorAuswahl_AnforderungNr), 0);
  EXPECT_EQ(Record()->RelaisNr, 0);
  Press(MENU_KEY_BACK);
  EXPECT_EQ(Get(ref), 0);
}

TEST_F(MenuAktorTest, NoFreeActuatorStillOpensAndWritesNothing) {
  // Filling the numbers up to AKTOR_VERKNUEPFBAR is enough to leave the screen without an actuator
  // to bind.
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) Aktor_TeilA(Aktor_GetRecord(n))->Funktion = 99;
  OpenFor(1);
  EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_AktorAuswahl);
  EXPECT_EQ(Get(ref), 0);
  Set(ValueId_AktorAuswahl_ORelais, 1);
  Set(ValueId_AktorAuswahl_RelaisNr, 5);
  // With ref at 0 the chosen relay has no record to go to, and it must not land in one of the
  // taken actuators.
  for (int n = 1; n <= AKTOR_VERKNUEPFBAR; ++n) EXPECT_EQ(Aktor_TeilA(Aktor_GetRecord(n))->RelaisNr, 0);
}

}  // namespace

namespace {

// A reference followed by a request's temperature actuator (which holds 0
// until a heat request is linked) takes the function of its own name.
TEST_F(MenuAktorTest, AReferenceBeforeATemperatureActuatorOpensWithItsOwnFunction) {
  for (const char* base : {"Heizung_Wf1_NhRelais1", "Heizung_Heizkreis1_Relais6"}) {
    const ValueId nr = Id((std::string(base) + "_Nr").c_str());
    const ValueId own = Id((std::string(base) + "_Funktion").c_str());
    const ValueId temperatur = Id((std::string(base) + "_TemperaturAktorFunktion").c_str());
    // This neighbourhood is the point of the test: the function directly behind the number belongs
    // to the temperature actuator, not to the reference.
    ASSERT_EQ(temperatur, nr + 1) << base;
    Values_SetRawById(temperatur, 0);
    // The neighbour holds 0 and the own function identifier 43, so the value shown on the screen
    // tells which of the two was read.
    Values_SetRawById(own, Tcc_ErzeugeAktorFunktion(43, 1));
    Values_SetRawById(nr, 0);
    // The previous pass leaves the screen open, so each pass starts again from the main menu.
    Menu_Jump(MENU_Hauptmenu);
    Menu_AktorAuswahl_Open(nr, 8);
    EXPECT_EQ(Menu_GetCurrentMenuId(), MENU_AktorAuswahl) << base;
    EXPECT_EQ(Get(ValueId_AktorAuswahl_AktorFunktion), Tcc_ErzeugeAktorFunktion(43, 1)) << base;
  }
}

}  // namespace
