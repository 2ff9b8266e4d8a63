/*
 * Checks how the framework controls relays and signal outputs by comparing returned values, status
 * bytes and the text log of calls that reached the application. Tests generally define a channel,
 * then set its minimum, sharing or mode, because a definition resets those three, and then read,
 * write, copy or count through env. Rec() is the shared state: a test presets the values and
 * statuses the callbacks report there and afterwards compares the entries they logged in call
 * order. An answer the framework gives by itself leaves no log entry, which is how forced modes
 * and refused numbers are told apart from calls that went through.
 */
#include "TccRelais.h"

#include <gtest/gtest.h>

#include "TccTestUmgebung.h"

namespace {

using tcctest::Rec;
using Liste = std::vector<std::string>;

// Adds nothing to the fixture except a suite name of its own. The alias below gives the death
// tests a name ending in DeathTest, which googletest runs before the other suites.
class Relais : public tcctest::Fixture {};
using RelaisDeathTest = Relais;

// EXPECT_DEATH treats this text as a regular expression and looks for it anywhere in the error
// output of the dying process, so the rest of the report may vary.
const char* const FATAL = "FATAL ERROR - GURU MEDITATION";

TEST_F(Relais, AutomaticWritesRaisePositiveValuesToTheMinimum) {
  Tcc_DefiniereRelais(env, 5, 1);
  Tcc_SetRelaisMinimum(env, 5, 30);
  // With a minimum of 30, 10 goes out as 30, 0 stays 0 so that a relay can still be switched off,
  // and 50 passes unchanged. The plain write fills the remaining arguments with 1, 0, 0.
  EXPECT_EQ(Tcc_SchreibeRelais(env, 5, 10), TCC_STATUS_EIN);
  EXPECT_EQ(Tcc_SchreibeRelais(env, 5, 0), TCC_STATUS_EIN);
  EXPECT_EQ(Tcc_SchreibeRelais(env, 5, 50), TCC_STATUS_EIN);
  // In the long form the minimum applies to both values separately: 20 and 10 each become 30,
  // while the times 7 and 9 stay as given. The next call checks 1, the smallest value that is
  // raised.
  EXPECT_EQ(Tcc_SchreibeRelaisUndTaktzeiten(env, 5, 20, 7, 10, 9), TCC_STATUS_EIN);
  EXPECT_EQ(Tcc_SchreibeRelaisUndTaktzeiten(env, 5, 1, 7, 1, 9), TCC_STATUS_EIN);
  EXPECT_EQ(Rec().liste, (Liste{"relais(5,30,1,0,0)", "relais(5,0,1,0,0)", "relais(5,50,1,0,0)", "relais(5,30,7,30,9)",
                                "relais(5,30,7,30,9)"}));
}

TEST_F(Relais, ManualModesAnswerWithoutTheCallbacks) {
  Tcc_DefiniereRelais(env, 5, 1);
  Tcc_SetRelaisMinimum(env, 5, 30);
  // In these modes the status equals the mode number. Mode 2 reads 0, mode 3 reads the minimum of
  // 30, and modes 4 and 5 read 100.
  struct Fall {
    uint8_t modus;
    uint8_t wert;
    uint8_t status;
  } faelle[] = {{2, 0, 2}, {3, 30, 3}, {4, 100, 4}, {5, 100, 5}};
  for (const Fall& f : faelle) {
    Tcc_SetRelaisBetriebsart(env, 5, f.modus);
    uint8_t status = 0;
    EXPECT_EQ(Tcc_LeseRelais(env, 5, &status), f.wert);
    EXPECT_EQ(status, f.status);
    // The 70 is discarded: a forced relay answers a write with the status of its mode.
    EXPECT_EQ(Tcc_SchreibeRelais(env, 5, 70), f.status);
    EXPECT_EQ(Tcc_IstRelaisAktiv(env, 5), f.modus == 2 ? 0 : 1);
  }
  // Reads log an entry too, so an empty list shows that none of the reads, writes and activity
  // queries above reached the application.
  EXPECT_TRUE(Rec().liste.empty());

  Tcc_SetRelaisBetriebsart(env, 5, 9);  // unknown modes behave as automatic
  // 42 matches none of the forced values 0, 30 and 100, so reading it back proves that the
  // callback was asked.
  Rec().relaisWert = 42;
  Rec().relaisStatus = TCC_STATUS_EIN;
  uint8_t status = 0;
  EXPECT_EQ(Tcc_LeseRelais(env, 5, &status), 42);
  EXPECT_EQ(status, TCC_STATUS_EIN);
  EXPECT_EQ(Tcc_IstRelaisAktiv(env, 5), 1);
}

TEST_F(Relais, BadAndUndefinedNumbers) {
  uint8_t status = 0;
  // Relay numbers run from 1 to 45. 46 is out of range and gets a different status from 7, which
  // is in range but was not defined.
  EXPECT_EQ(Tcc_LeseRelais(env, 46, &status), 0);
  EXPECT_EQ(status, TCC_STATUS_UNGUELTIG);
  EXPECT_EQ(Tcc_LeseRelais(env, 7, &status), 0);
  EXPECT_EQ(status, TCC_STATUS_NICHT_DEFINIERT);
  EXPECT_EQ(Tcc_SchreibeRelais(env, 0, 5), TCC_STATUS_UNGUELTIG);
  EXPECT_EQ(Tcc_GetRelaisTyp(env, 46), 0);
  EXPECT_EQ(Tcc_GetRelaisGeteilt(env, -1), 0);
  // An id that no function was defined with leads to no relay, so the write is refused like one to
  // a bad number.
  EXPECT_EQ(Tcc_SchreibeRelaisByFunktion(env, 0x0101, 5), TCC_STATUS_UNGUELTIG);
  EXPECT_EQ(Tcc_KopiereRelaisByFunktion(env, 0x0101, 5), TCC_STATUS_UNGUELTIG);
  // The reset returns nothing; that it ignores a bad number shows only in the list staying empty.
  Tcc_SetzeRelaisZurueck(env, 46);
  EXPECT_TRUE(Rec().liste.empty());
}

TEST_F(Relais, CopyAndReset) {
  Tcc_DefiniereRelais(env, 5, 1);
  Tcc_DefiniereRelais(env, 6, 1);
  // Differs from the EIN that a write answers by default, so the next check can tell a read's
  // status from a write's.
  Rec().relaisStatus = TCC_STATUS_AUS;
  // Copying a relay onto itself turns into a plain read: the log shows leseRelais(5) and the
  // status is the one being read.
  EXPECT_EQ(Tcc_KopiereRelais(env, 5, 5), TCC_STATUS_AUS);
  EXPECT_EQ(Rec().liste, (Liste{"leseRelais(5)"}));
  EXPECT_EQ(Tcc_KopiereRelais(env, 5, 6), TCC_STATUS_EIN);
  // The bad source number is refused before the callback, so the list compared below has no entry
  // for it.
  EXPECT_EQ(Tcc_KopiereRelais(env, 5, 46), TCC_STATUS_UNGUELTIG);
  Tcc_SetzeRelaisZurueck(env, 6);
  const uint16_t fid = Tcc_DefiniereRelaisFunktion(env, 5, 4, 1);
  EXPECT_EQ(Tcc_KopiereRelaisByFunktion(env, fid, 6), TCC_STATUS_EIN);  // relay 5 takes over relay 6's request
  EXPECT_EQ(Rec().liste, (Liste{"leseRelais(5)", "kopiere(5,6)", "reset(6)", "kopiere(5,6)"}));
  // Relay 1, the first one, copies by its function too.
  Tcc_DefiniereRelais(env, 1, 1);
  // The function is defined while the arguments are evaluated, so its id already exists when the
  // copy looks it up.
  EXPECT_EQ(Tcc_KopiereRelaisByFunktion(env, Tcc_DefiniereRelaisFunktion(env, 1, 4, 2), 6), TCC_STATUS_EIN);
  EXPECT_EQ(Rec().liste.back(), "kopiere(1,6)");
}

TEST_F(Relais, FunctionsMakeARelayUsedUnlessShared) {
  Tcc_DefiniereRelais(env, 5, 2);
  Tcc_DefiniereRelais(env, 40, 7);
  EXPECT_EQ(Tcc_GetRelaisAnzahl(env), 2);
  // Type 0 matches relays of any type, here 2 and 7; the last argument 1 restricts the count to
  // free relays.
  EXPECT_EQ(Tcc_ZaehleRelais(env, 0, 1), 2);
  // The id holds the third argument in its high byte and the second in its low byte: 2 * 256 + 19
  // = 531.
  const uint16_t fid = Tcc_DefiniereRelaisFunktion(env, 5, 19, 2);
  EXPECT_EQ(fid, (2 << 8) | 19);
  EXPECT_EQ(Tcc_GetRelaisByFunktion(env, fid), 5);
  // The function has made relay 5 used, so a search for free relays skips it. Without the free
  // filter it is still found, provided the type matches.
  EXPECT_FALSE(Tcc_IstRelaisVorhanden(env, 5, 0, 1));
  EXPECT_TRUE(Tcc_IstRelaisVorhanden(env, 5, 2, 0));
  EXPECT_FALSE(Tcc_IstRelaisVorhanden(env, 5, 1, 0));
  EXPECT_EQ(Tcc_ZaehleRelais(env, 0, 1), 1);
  // A shared relay counts as free even though it has a function, since others may use it as well.
  Tcc_SetRelaisGeteilt(env, 5, 1);
  EXPECT_TRUE(Tcc_IstRelaisVorhanden(env, 5, 0, 1));
  EXPECT_EQ(Tcc_ZaehleRelais(env, 7, 0), 1);
  // The last relay and the last signal output count too.
  Tcc_DefiniereRelais(env, 45, 7);
  EXPECT_EQ(Tcc_ZaehleRelais(env, 7, 1), 2);
  Tcc_DefiniereAusgang(env, 4, 1, 0);
  EXPECT_EQ(Tcc_ZaehleAusgaenge(env, 1, 1), 1);

  uint16_t gefunden = 0;
  BlockKontext besitzer;
  EXPECT_EQ(Tcc_GetRelaisFunktion(env, 5, &gefunden, 0), 1);
  EXPECT_EQ(gefunden, fid);
  // The nines and the 0x0909 below are markers: only if the lookup really clears its outputs on
  // failure do the checks for 0 hold. The struct has no initializer, so its pointers are set by
  // hand too.
  besitzer.gruppe = besitzer.klasse = besitzer.objekt = besitzer.instanz = 9;
  besitzer.beschreibung = nullptr;
  besitzer.benutzerFunktionen = nullptr;
  gefunden = 0x0909;
  // Indexes start at 0, so 1 asks for a second function, which relay 5 does not have.
  EXPECT_EQ(Tcc_GetRelaisFunktionUndBlock(env, 5, &gefunden, &besitzer, 1), 0);
  EXPECT_EQ(gefunden, 0);
  // No second function: no owner either.
  EXPECT_EQ(besitzer.gruppe, 0);
  EXPECT_EQ(besitzer.klasse, 0);
  EXPECT_EQ(besitzer.objekt, 0);
  EXPECT_EQ(besitzer.instanz, 0);

  EXPECT_EQ(Tcc_SchreibeRelaisByFunktion(env, fid, 60), TCC_STATUS_EIN);
  EXPECT_EQ(Rec().liste.back(), "relais(5,60,1,0,0)");
  // A function on the first relay writes through it as well.
  Tcc_DefiniereRelais(env, 1, 2);
  const uint16_t ersteFid = Tcc_DefiniereRelaisFunktion(env, 1, 20, 2);
  EXPECT_EQ(Tcc_SchreibeRelaisByFunktion(env, ersteFid, 60), TCC_STATUS_EIN);
  EXPECT_EQ(Rec().liste.back(), "relais(1,60,1,0,0)");
}

TEST_F(Relais, SignalOutputs) {
  Tcc_DefiniereAusgang(env, 2, 1, 4);
  EXPECT_EQ(Tcc_GetAusgangsAnzahl(env), 1);
  EXPECT_EQ(Tcc_GetAusgangsOption(env, 2), 4);
  // Outputs end at 4. For a number beyond that, the option query answers 0 instead of stopping.
  EXPECT_EQ(Tcc_GetAusgangsOption(env, 5), 0);
  EXPECT_EQ(Tcc_GetAusgangsBetriebsart(env, 2), TCC_BETRIEBSART_AUTOMATIK);
  // 300 does not fit into 8 bits, so the logged 300 also shows that the minimum is not cut to a
  // byte.
  Tcc_SetAusgangMinimum(env, 2, 300);
  EXPECT_EQ(Tcc_SchreibeAusgangWert(env, 2, 100), TCC_STATUS_EIN);
  EXPECT_EQ(Rec().liste.back(), "ausgang(2,300,1,0,0)");
  uint8_t status = 0;
  // 55 is the output value that the recording environment reports unless a test changes it.
  EXPECT_EQ(Tcc_LeseAusgang(env, 2, &status), 55);
  EXPECT_EQ(Tcc_IstAusgangAktiv(env, 2), 1);

  Tcc_SetAusgangBetriebsart(env, 2, 5);  // mode 5 is automatic for signal outputs
  EXPECT_EQ(Tcc_SchreibeAusgangWert(env, 2, 400), TCC_STATUS_EIN);
  Tcc_SetAusgangBetriebsart(env, 2, 3);
  // Mode 3 answers with the minimum itself, 300, and the write of 400 below is dropped with the
  // same status.
  EXPECT_EQ(Tcc_LeseAusgang(env, 2, &status), 300);
  EXPECT_EQ(status, TCC_STATUS_MINIMUM);
  EXPECT_EQ(Tcc_SchreibeAusgangWert(env, 2, 400), TCC_STATUS_MINIMUM);
  EXPECT_EQ(Tcc_LeseAusgang(env, 3, &status), 0);
  EXPECT_EQ(status, TCC_STATUS_NICHT_DEFINIERT);

  const uint16_t fid = Tcc_DefiniereAusgangsFunktion(env, 2, 53, 2);
  EXPECT_EQ(Tcc_GetAusgangByFunktion(env, fid), 2);
  EXPECT_FALSE(Tcc_IstAusgangVorhanden(env, 2, 0, 1));
  Tcc_SetAusgangGeteilt(env, 2, 1);
  EXPECT_EQ(Tcc_ZaehleAusgaenge(env, 1, 1), 1);
  EXPECT_EQ(Tcc_SchreibeAusgangByFunktion(env, 0x0909, 5), TCC_STATUS_UNGUELTIG);
  // The mode is still 3 from above and would answer the write itself, so it must be automatic
  // before a call can reach the log.
  Tcc_SetAusgangBetriebsart(env, 2, TCC_BETRIEBSART_AUTOMATIK);
  EXPECT_EQ(Tcc_SchreibeAusgangByFunktion(env, fid, 350), TCC_STATUS_EIN);
  EXPECT_EQ(Rec().liste.back(), "ausgang(2,350,1,0,0)");
}

// Relays and signal outputs share their implementation but not their modes:
// mode 5 forces a relay on and leaves a signal output in automatic mode, and
// only a relay counts the application's status 11 as active.
TEST_F(Relais, ModesStatusesAndActivityDifferBetweenRelaysAndSignalOutputs) {
  Tcc_DefiniereRelais(env, 9, 1);
  Tcc_SetRelaisMinimum(env, 9, 30);
  Tcc_DefiniereAusgang(env, 1, 1, 0);
  Tcc_SetAusgangMinimum(env, 1, 300);
  // 42 and 420 differ from the forced values and from both minimums, so each value read shows
  // whether it came from the callback or from the mode.
  Rec().relaisWert = 42;
  Rec().ausgangsWert = 420;
  Rec().relaisStatus = Rec().ausgangsStatus = TCC_STATUS_EIN;
  // Each row gives a mode, then value, read status and write status for the relay and the same
  // three for the output. The row for mode 5 is where they part: the relay is forced to 100 with
  // status 5, while the output still reports 420 with status 10.
  struct Fall {
    uint8_t modus;
    uint8_t relaisWert, relaisStatus, relaisSchreiben;
    uint16_t ausgangsWert;
    uint8_t ausgangsStatus, ausgangSchreiben;
  } faelle[] = {
      {1, 42, 10, 10, 420, 10, 10}, {2, 0, 2, 2, 0, 2, 2},         {3, 30, 3, 3, 300, 3, 3},
      {4, 100, 4, 4, 100, 4, 4},    {5, 100, 5, 5, 420, 10, 10}, {6, 42, 10, 10, 420, 10, 10},
  };
  for (const Fall& f : faelle) {
    Tcc_SetRelaisBetriebsart(env, 9, f.modus);
    Tcc_SetAusgangBetriebsart(env, 1, f.modus);
    uint8_t status = 0;
    EXPECT_EQ(Tcc_LeseRelais(env, 9, &status), f.relaisWert) << "mode " << (int)f.modus;
    EXPECT_EQ(status, f.relaisStatus) << "mode " << (int)f.modus;
    EXPECT_EQ(Tcc_SchreibeRelais(env, 9, 70), f.relaisSchreiben) << "mode " << (int)f.modus;
    EXPECT_EQ(Tcc_LeseAusgang(env, 1, &status), f.ausgangsWert) << "mode " << (int)f.modus;
    EXPECT_EQ(status, f.ausgangsStatus) << "mode " << (int)f.modus;
    EXPECT_EQ(Tcc_SchreibeAusgangWert(env, 1, 700), f.ausgangSchreiben) << "mode " << (int)f.modus;
    // Every status of this table but forced off (2) is an active one.
    EXPECT_EQ(Tcc_IstRelaisAktiv(env, 9), f.relaisStatus != 2 ? 1 : 0) << "mode " << (int)f.modus;
    EXPECT_EQ(Tcc_IstAusgangAktiv(env, 1), f.ausgangsStatus != 2 ? 1 : 0) << "mode " << (int)f.modus;
  }

  Tcc_SetRelaisBetriebsart(env, 9, TCC_BETRIEBSART_AUTOMATIK);
  Tcc_SetAusgangBetriebsart(env, 1, TCC_BETRIEBSART_AUTOMATIK);
  // In automatic mode the status from the application decides activity. Status 10 is active for
  // both kinds, 11 for the relay alone, 9 and 7 for neither.
  struct Aktiv {
    uint8_t status, relais, ausgang;
  } aktiv[] = {{9, 0, 0}, {10, 1, 1}, {11, 1, 0}, {7, 0, 0}};
  for (const Aktiv& a : aktiv) {
    Rec().relaisStatus = Rec().ausgangsStatus = a.status;
    EXPECT_EQ(Tcc_IstRelaisAktiv(env, 9), a.relais) << (int)a.status;
    EXPECT_EQ(Tcc_IstAusgangAktiv(env, 1), a.ausgang) << (int)a.status;
  }

  // Bad numbers: status 1 and value 0 for both; undefined channels status 6.
  uint8_t status = 0;
  // 0 and 5 lie just outside the output range of 1 to 4. Outputs 2 and 4, used below, are in range
  // but undefined here, hence their different status.
  EXPECT_EQ(Tcc_LeseAusgang(env, 0, &status), 0);
  EXPECT_EQ(status, TCC_STATUS_UNGUELTIG);
  EXPECT_EQ(Tcc_LeseAusgang(env, 5, &status), 0);
  EXPECT_EQ(status, TCC_STATUS_UNGUELTIG);
  EXPECT_EQ(Tcc_SchreibeAusgangWert(env, 5, 10), TCC_STATUS_UNGUELTIG);
  EXPECT_EQ(Tcc_SchreibeAusgangWert(env, 2, 10), TCC_STATUS_NICHT_DEFINIERT);
  EXPECT_EQ(Tcc_GetAusgangStatus(env, 4), TCC_STATUS_NICHT_DEFINIERT);
  EXPECT_EQ(Tcc_GetAusgangsTyp(env, 5), 0);

  // Signal-output values are 16 bits wide, minimum included.
  Rec().liste.clear();
  Tcc_SetAusgangMinimum(env, 1, 600);
  // 1000 is above the minimum of 600 and stays, 200 is raised to it; the times 30 and 40 pass
  // unchanged.
  Tcc_SchreibeAusgang(env, 1, 1000, 30, 200, 40);
  EXPECT_EQ(Rec().liste, (Liste{"ausgang(1,1000,30,600,40)"}));
}

// The count of free relays agrees with the relay-by-relay answer for every
// relay, on both sides of relay 32 and at the last, shared or not.
TEST_F(Relais, TheFreeCountAgreesWithEachRelay) {
  // Even numbers get type 2 and odd ones type 3, four relays of each.
  for (int8_t r : {1, 2, 31, 32, 33, 34, 44, 45}) Tcc_DefiniereRelais(env, r, r % 2 == 0 ? 2 : 3);
  // The relay number goes into the high byte of the id, so the five functions stay distinct
  // although they share the number 7.
  for (int8_t r : {2, 31, 32, 33, 45}) Tcc_DefiniereRelaisFunktion(env, r, 7, (uint8_t)r);
  Tcc_SetRelaisGeteilt(env, 33, 1);
  // Counts by asking about each relay in turn, as an independent check on the total from
  // Tcc_ZaehleRelais.
  auto einzeln = [&](int8_t typ, uint8_t nurFreie) {
    int n = 0;
    for (int8_t r = 1; r <= TCC_MAX_RELAIS; ++r) n += Tcc_IstRelaisVorhanden(env, r, typ, nurFreie) ? 1 : 0;
    return n;
  };
  // Relays 2, 31, 32 and 45 are used; 33 has a function but is shared. That leaves 1, 33, 34 and
  // 44 free: 34 and 44 of type 2, 1 and 33 of type 3.
  struct Fall {
    int8_t typ;
    uint8_t nurFreie;
    int anzahl;
  } const faelle[] = {{0, 0, 8}, {0, 1, 4}, {2, 1, 2}, {3, 1, 2}, {3, 0, 4}, {1, 1, 0}};
  for (const Fall& f : faelle) {
    EXPECT_EQ(Tcc_ZaehleRelais(env, f.typ, f.nurFreie), f.anzahl) << int(f.typ) << " " << int(f.nurFreie);
    EXPECT_EQ(einzeln(f.typ, f.nurFreie), f.anzahl) << int(f.typ) << " " << int(f.nurFreie);
  }
  // The last signal output with a function is not free; the first without one is.
  Tcc_DefiniereAusgang(env, 1, 1, 0);
  Tcc_DefiniereAusgang(env, 4, 1, 0);
  Tcc_DefiniereAusgangsFunktion(env, 4, 7, 1);
  EXPECT_EQ(Tcc_ZaehleAusgaenge(env, 1, 1), 1);
  EXPECT_TRUE(Tcc_IstAusgangVorhanden(env, 1, 1, 1));
  EXPECT_FALSE(Tcc_IstAusgangVorhanden(env, 4, 1, 1));
}

// A shared relay or output with several functions between those of another
// channel: each index finds its own in the order of definition, with its
// owner; past the last, none.
TEST_F(Relais, EveryFunctionOfASharedChannelIsFoundByItsIndex) {
  const BlockKlassenBeschreibung klasse = {};
  Tcc_DefiniereBlockGruppe(env, 1, 1, 3);
  Tcc_DefiniereBlockKlasse(env, 1, 1, 3, &klasse);
  // Objects 1 to 3 must exist so that a function defined while one of them is running can be
  // traced back to it as its owner.
  for (int8_t o = 1; o <= 3; ++o) Tcc_DefiniereBlockObjekt(env, 1, 1, o, o);
  Tcc_DefiniereRelais(env, 5, 1);
  Tcc_DefiniereRelais(env, 6, 1);
  Tcc_DefiniereAusgang(env, 2, 1, 0);
  Tcc_DefiniereAusgang(env, 3, 1, 0);
  struct Definition {
    int8_t kanal;
    uint8_t id;
    uint8_t objekt;  // defined while this object is updated, 0 outside
  };
  // At most four output functions: the last of them is the third on output 2.
  const Definition definitionen[] = {{6, 20, 0}, {5, 21, 1}, {5, 22, 0}, {6, 23, 3}, {5, 24, 2}};
  // n counts only the functions of the channel asked for. Channel 5 was given 21, 22 and 24, with
  // 23 of channel 6 in between, so n = 2 must yield 24 and n = 3 nothing. A channel without
  // functions and a negative index also yield nothing.
  struct Fall {
    uint8_t kanal;
    int32_t n;
    uint8_t id;  // 0: none
    uint8_t objekt;
  } const faelle[] = {{5, 0, 21, 1}, {5, 1, 22, 0}, {5, 2, 24, 2}, {5, 3, 0, 0},  {6, 0, 20, 0},
                      {6, 1, 23, 3}, {6, 2, 0, 0},  {7, 0, 0, 0},  {5, -1, 0, 0}};
  // The same tables serve both kinds: for outputs, channels 5, 6 and 7 become 2, 3 and 4. The
  // relay functions of the first pass still exist during the second and must not appear among the
  // outputs.
  for (const bool ausgang : {false, true}) {
    SCOPED_TRACE(ausgang ? "outputs" : "relays");
    for (const Definition& d : definitionen) {
      // Skipping function 20 leaves four definitions, exactly as many as the output table holds.
      if (ausgang && d.id == 20) continue;
      // A definition takes its owner from the object marked as running at that moment, so this
      // must be set before the call.
      env->bloecke.laufendesObjekt = d.objekt;
      if (ausgang) Tcc_DefiniereAusgangsFunktion(env, (int8_t)(d.kanal - 3), d.id, 0);
      else Tcc_DefiniereRelaisFunktion(env, d.kanal, d.id, 0);
    }
    // Ends the simulated object update, so that the lookups run outside any object and the owner
    // must come from what was stored.
    env->bloecke.laufendesObjekt = 0;
    for (const Fall& f : faelle) {
      if (ausgang && f.kanal == 6 && f.n == 0) continue;  // no function 20 on the outputs
      const uint8_t kanal = (uint8_t)(ausgang ? f.kanal - 3 : f.kanal);
      // Without function 20, function 23 is the first on output 3 instead of the second, so the
      // indexes of channel 6 move down by one: 1 becomes 0 and 2 becomes 1.
      const int32_t n = ausgang && f.kanal == 6 && f.n > 0 ? f.n - 1 : f.n;
      SCOPED_TRACE(::testing::Message() << "channel " << int(kanal) << " n " << n);
      const uint16_t erwartet = f.id != 0 ? Tcc_ErzeugeFunktion(f.id, 0) : 0;
      uint16_t funktion = 0x0909;
      BlockKontext besitzer{};
      besitzer.gruppe = besitzer.objekt = 9;
      EXPECT_EQ(ausgang ? Tcc_GetAusgangsFunktionUndBlock(env, kanal, &funktion, &besitzer, n)
                        : Tcc_GetRelaisFunktionUndBlock(env, kanal, &funktion, &besitzer, n),
                f.id != 0 ? 1 : 0);
      EXPECT_EQ(funktion, erwartet);
      // The preset 9 must be overwritten in either case: with group 1 for a function defined by an
      // object, with 0 for one defined outside or not found.
      EXPECT_EQ(besitzer.gruppe, f.objekt != 0 ? 1 : 0);
      EXPECT_EQ(besitzer.objekt, f.objekt);
      // Marked again, because the first lookup already left the expected result here and would
      // hide a second one that writes nothing.
      funktion = 0x0909;
      EXPECT_EQ(ausgang ? Tcc_GetAusgangsFunktion(env, kanal, &funktion, n)
                        : Tcc_GetRelaisFunktion(env, kanal, &funktion, n),
                f.id != 0 ? 1 : 0);
      EXPECT_EQ(funktion, erwartet);
    }
  }
}

// A write by function carries both values and both cycle times to its
// channel, the minimum raising each value as a direct write does.
TEST_F(Relais, WritesByFunctionCarryBothValuesAndTimes) {
  Tcc_DefiniereRelais(env, 8, 1);
  Tcc_SetRelaisMinimum(env, 8, 30);
  Tcc_DefiniereAusgang(env, 3, 1, 0);
  Tcc_SetAusgangMinimum(env, 3, 300);
  // Both functions have number 5 and differ only in the high byte, 1 for the relay and 2 for the
  // output.
  const uint16_t relais = Tcc_DefiniereRelaisFunktion(env, 8, 5, 1);
  const uint16_t ausgang = Tcc_DefiniereAusgangsFunktion(env, 3, 5, 2);
  EXPECT_EQ(Tcc_SchreibeRelaisUndTaktzeitenByFunktion(env, relais, 20, 7, 80, 9), TCC_STATUS_EIN);
  EXPECT_EQ(Tcc_SchreibeAusgangUndTaktzeitenByFunktion(env, ausgang, 500, 11, 200, 13), TCC_STATUS_EIN);
  EXPECT_EQ(Tcc_SchreibeRelaisUndTaktzeitenByFunktion(env, 0x0909, 20, 7, 80, 9), TCC_STATUS_UNGUELTIG);
  // A relay's function id names no output, so the output write refuses it.
  EXPECT_EQ(Tcc_SchreibeAusgangUndTaktzeitenByFunktion(env, relais, 500, 11, 200, 13), TCC_STATUS_UNGUELTIG);
  // Only the two accepted writes are logged. The relay's 20 became 30 and the output's 200 became
  // 300; 80 and 500 were high enough already.
  EXPECT_EQ(Rec().liste, (Liste{"relais(8,30,7,80,9)", "ausgang(3,500,11,300,13)"}));
}

TEST_F(RelaisDeathTest, MisdefinitionEndsInTheFatalReport) {
  // EXPECT_DEATH runs its statement in a child process, so nothing done there changes env for the
  // lines that follow.
  EXPECT_DEATH(Tcc_DefiniereRelais(env, 46, 1), FATAL);
  EXPECT_DEATH(Tcc_DefiniereRelais(env, 1, 8), FATAL);
  EXPECT_DEATH(Tcc_DefiniereRelais(env, 1, 0), FATAL);
  EXPECT_DEATH(Tcc_DefiniereAusgang(env, 1, 0, 0), FATAL);
  // Runs outside EXPECT_DEATH so that relay 1 really is defined here; only then does the next line
  // test a second definition.
  Tcc_DefiniereRelais(env, 1, 1);
  EXPECT_DEATH(Tcc_DefiniereRelais(env, 1, 1), FATAL);
  EXPECT_DEATH(Tcc_SetRelaisGeteilt(env, 0, 1), FATAL);
  EXPECT_DEATH(Tcc_GetRelaisMinimum(env, 46), FATAL);
  EXPECT_DEATH(Tcc_DefiniereRelaisFunktion(env, 1, 0, 1), FATAL);

  EXPECT_DEATH(Tcc_DefiniereAusgang(env, 1, 2, 0), FATAL);
  // Stricter than the relay counterpart: Tcc_GetRelaisGeteilt answers 0 for a bad number, whereas
  // this query stops.
  EXPECT_DEATH(Tcc_GetAusgangGeteilt(env, 5), FATAL);
  EXPECT_DEATH(Tcc_SetAusgangGeteilt(env, 0, 1), FATAL);
  EXPECT_DEATH(Tcc_GetAusgangMinimum(env, 5), FATAL);
  EXPECT_DEATH(Tcc_SetAusgangBetriebsart(env, 5, 1), FATAL);
  EXPECT_DEATH(Tcc_GetRelaisBetriebsart(env, 0), FATAL);
}

// Function declarations come from stored settings: too many, or one on a
// channel out of range, are refused and reported instead of stopping.
TEST_F(Relais, FunctionDeclarationsBeyondTheTablesAreRefusedAndReported) {
  // The relay function table holds 60 entries. Relay 1 is not defined yet, so functions may be
  // declared ahead of their channel.
  for (int i = 0; i < 60; ++i) EXPECT_NE(Tcc_DefiniereRelaisFunktion(env, 1, 3, (uint8_t)i), 0);
  EXPECT_TRUE(Rec().meldungen.empty());
  EXPECT_EQ(Tcc_DefiniereRelaisFunktion(env, 1, 3, 61), 0);
  // ASSERT leaves the test here if the report is missing, since the next line would otherwise
  // index an empty list.
  ASSERT_EQ(Rec().meldungen.size(), 1u);
  EXPECT_EQ(Rec().meldungen[0].funktion, "Tcc_DefiniereRelaisFunktion");
  // The refused declaration left no trace: its id leads to no relay.
  EXPECT_EQ(Tcc_GetRelaisByFunktion(env, Tcc_ErzeugeFunktion(3, 61)), 0);
  EXPECT_EQ(Tcc_DefiniereRelaisFunktion(env, 46, 3, 1), 0);
  EXPECT_EQ(Rec().meldungen.size(), 2u);

  Tcc_DefiniereAusgang(env, 1, 1, 0);
  for (int i = 0; i < 4; ++i) EXPECT_NE(Tcc_DefiniereAusgangsFunktion(env, 1, 3, (uint8_t)i), 0);
  EXPECT_EQ(Tcc_DefiniereAusgangsFunktion(env, 1, 3, 5), 0);
  // The reports add up: two from the relay refusals above and one for the fifth output function.
  ASSERT_EQ(Rec().meldungen.size(), 3u);
  EXPECT_EQ(Rec().meldungen[2].funktion, "Tcc_DefiniereAusgangsFunktion");

  // Full tables are searched to their last entry and no further: a channel
  // without a function stays free, an unknown function names no channel.
  env->relais.anwendungsMasken[0] = env->ausgaenge.anwendungsMasken[0] = 2;
  // Defined only after its functions, relay 1 still counts as used at once, which leaves relay 2
  // as the single free one.
  Tcc_DefiniereRelais(env, 1, 1);
  Tcc_DefiniereRelais(env, 2, 1);
  Tcc_DefiniereAusgang(env, 2, 1, 0);
  uint16_t funktion = 0x0909;
  EXPECT_TRUE(Tcc_IstRelaisVorhanden(env, 2, 0, 1));
  EXPECT_FALSE(Tcc_IstRelaisVorhanden(env, 1, 0, 1));
  EXPECT_EQ(Tcc_ZaehleRelais(env, 0, 1), 1);
  // The loop declared the high bytes 0 to 59, so 60 is the first unknown id and 59 the last entry
  // in the full table.
  EXPECT_EQ(Tcc_GetRelaisByFunktion(env, Tcc_ErzeugeFunktion(3, 60)), 0);
  EXPECT_EQ(Tcc_GetRelaisByFunktion(env, Tcc_ErzeugeFunktion(3, 59)), 1);
  EXPECT_EQ(Tcc_GetRelaisFunktion(env, 1, &funktion, 59), 1);
  EXPECT_EQ(Tcc_GetRelaisFunktion(env, 1, &funktion, 60), 0);
  EXPECT_EQ(Tcc_GetRelaisFunktion(env, 2, &funktion, 0), 0);
  EXPECT_TRUE(Tcc_IstAusgangVorhanden(env, 2, 0, 1));
  EXPECT_FALSE(Tcc_IstAusgangVorhanden(env, 1, 0, 1));
  EXPECT_EQ(Tcc_ZaehleAusgaenge(env, 0, 1), 1);
  EXPECT_EQ(Tcc_GetAusgangByFunktion(env, Tcc_ErzeugeFunktion(3, 4)), 0);
  EXPECT_EQ(Tcc_GetAusgangByFunktion(env, Tcc_ErzeugeFunktion(3, 3)), 1);
  // Four functions occupy the indexes 0 to 3; index 4 lies past the end of the table.
  EXPECT_EQ(Tcc_GetAusgangsFunktion(env, 1, &funktion, 3), 1);
  EXPECT_EQ(Tcc_GetAusgangsFunktion(env, 1, &funktion, 4), 0);
  EXPECT_EQ(Tcc_GetAusgangsFunktion(env, 2, &funktion, 0), 0);
}

// Without the application's callbacks (no table at all, or a table without
// the channel slots) a channel in automatic mode reads 0 with status 1 and a
// write or copy answers 1; forced modes still answer by themselves.
TEST_F(Relais, WithoutTheApplicationsCallbacksAutomaticChannelsAnswerStatusOne) {
  Tcc_DefiniereRelais(env, 5, 1);
  Tcc_DefiniereRelais(env, 6, 1);
  Tcc_DefiniereAusgang(env, 1, 1, 0);
  // The empty braces set all slots to null. Static storage keeps the table alive for as long as
  // env may point to it.
  static const UmgebungsFunktionen ohneKanaele{};
  // The cast gives both list elements the same pointer type; with a bare nullptr the loop could
  // not deduce one.
  for (const UmgebungsFunktionen* tabelle : {static_cast<const UmgebungsFunktionen*>(nullptr), &ohneKanaele}) {
    SCOPED_TRACE(tabelle == nullptr ? "no table" : "no slots");
    Tcc_SetUmgebungsFunktionen(env, tabelle);
    uint8_t status = 0;
    EXPECT_EQ(Tcc_LeseRelais(env, 5, &status), 0);
    EXPECT_EQ(status, TCC_STATUS_UNGUELTIG);
    EXPECT_EQ(Tcc_SchreibeRelais(env, 5, 50), TCC_STATUS_UNGUELTIG);
    EXPECT_EQ(Tcc_KopiereRelais(env, 5, 6), TCC_STATUS_UNGUELTIG);
    // Has no result to check; the call only has to return without a callback to pass it on to.
    Tcc_SetzeRelaisZurueck(env, 5);
    // The relay read left the very status expected next, so it is cleared to prove that the output
    // read sets it.
    status = 0;
    EXPECT_EQ(Tcc_LeseAusgang(env, 1, &status), 0);
    EXPECT_EQ(status, TCC_STATUS_UNGUELTIG);
    EXPECT_EQ(Tcc_SchreibeAusgangWert(env, 1, 50), TCC_STATUS_UNGUELTIG);
    Tcc_SetRelaisBetriebsart(env, 5, TCC_BETRIEBSART_EIN);
    EXPECT_EQ(Tcc_LeseRelais(env, 5, &status), 100);
    EXPECT_EQ(status, TCC_STATUS_EIN_ERZWUNGEN);
    // The second pass expects automatic mode again; a relay still forced on would answer 100
    // instead of 0.
    Tcc_SetRelaisBetriebsart(env, 5, TCC_BETRIEBSART_AUTOMATIK);
  }
  EXPECT_TRUE(Rec().liste.empty());
}

// A definition starts its channel unshared, without minimum and in automatic
// mode, whatever was set on the number before.
TEST_F(Relais, ADefinitionStartsTheChannelUnsharedWithoutMinimumInAutomaticMode) {
  // The setters accept a number in range that has not been defined yet, which makes it possible to
  // leave old settings behind for the definition to clear.
  Tcc_SetRelaisGeteilt(env, 7, 1);
  Tcc_SetRelaisMinimum(env, 7, 40);
  Tcc_SetRelaisBetriebsart(env, 7, TCC_BETRIEBSART_MINIMUM);
  Tcc_SetAusgangGeteilt(env, 3, 1);
  Tcc_SetAusgangMinimum(env, 3, 400);
  Tcc_SetAusgangBetriebsart(env, 3, TCC_BETRIEBSART_AUS);
  // From here on the settings must be gone: had the minimum of 40 or mode 3 survived, the new
  // channel would answer with values its definition did not ask for.
  Tcc_DefiniereRelais(env, 7, 2);
  Tcc_DefiniereAusgang(env, 3, 1, 1);
  EXPECT_EQ(Tcc_GetRelaisGeteilt(env, 7), 0);
  EXPECT_EQ(Tcc_GetRelaisMinimum(env, 7), 0);
  EXPECT_EQ(Tcc_GetRelaisBetriebsart(env, 7), TCC_BETRIEBSART_AUTOMATIK);
  EXPECT_EQ(Tcc_GetAusgangGeteilt(env, 3), 0);
  EXPECT_EQ(Tcc_GetAusgangMinimum(env, 3), 0);
  EXPECT_EQ(Tcc_GetAusgangsBetriebsart(env, 3), TCC_BETRIEBSART_AUTOMATIK);
}

}  // namespace
