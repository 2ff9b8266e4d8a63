/*
 * Checks how an environment is initialised, how its channels answer and errors are kept without
 * callbacks, and the arithmetic of counters that wrap at one billion. The environment tests start
 * from the shared fixture, which has installed recording callbacks and user data; they then remove
 * or restore the table and look in Rec() for what reached it. The counter tests need no
 * environment and work on local variables passed by pointer, checking both the returned and the
 * stored value.
 */
#include "TccUmgebung.h"

#include <gtest/gtest.h>

#include "TccTestUmgebung.h"

namespace {

using tcctest::Rec;

class Umgebungen : public tcctest::Fixture {};

TEST_F(Umgebungen, InitialisationKeepsCallbacksAndUserDataOnlyWhenAsked) {
  // A stale error code, so that the 0 expected below can only come from the initialisation.
  env->letzterFehler = -5;
  Tcc_InitialisiereUmgebung(env, 1);
  EXPECT_EQ(env->funktionen, tcctest::Funktionen());
  EXPECT_EQ(Tcc_GetBenutzerDaten(env), zustand);
  EXPECT_EQ(env->zykluszeit, 1u);
  EXPECT_EQ(env->letzterFehler, 0);

  Tcc_InitialisiereUmgebung(env, 0);
  EXPECT_EQ(env->funktionen, nullptr);
  EXPECT_FALSE(Tcc_HatBenutzerDaten(env));
  EXPECT_EQ(env->zykluszeit, 1u);
}

TEST_F(Umgebungen, WithoutCallbacksDefinedChannelsAnswerByThemselves) {
  Tcc_InitialisiereUmgebung(env, 0);
  // Relay 3 is not defined yet; once it is, the same write gives TCC_STATUS_UNGUELTIG instead, as
  // there is no callback to carry it out.
  EXPECT_EQ(Tcc_SchreibeRelais(env, 3, 50), TCC_STATUS_NICHT_DEFINIERT);
  Tcc_DefiniereEingang(env, 2, 1, 1);
  Tcc_DefiniereRelais(env, 3, 1);
  uint8_t status = 0;
  EXPECT_EQ(Tcc_LeseEingang(env, 2, 1, &status), 9999);
  EXPECT_EQ(status, TCC_STATUS_KEIN_WERT);
  EXPECT_EQ(Tcc_SchreibeRelais(env, 3, 50), TCC_STATUS_UNGUELTIG);
  EXPECT_TRUE(Rec().liste.empty());
}

TEST_F(Umgebungen, ErrorReportRecordsTheCodeEvenWithoutCallbackTable) {
  Tcc_SetUmgebungsFunktionen(env, nullptr);
  Tcc_MeldeFehler(env, "f", "d", 1, "E", -16382, 3);
  EXPECT_EQ(env->letzterFehler, -16382);
  EXPECT_TRUE(Rec().meldungen.empty());

  Tcc_SetUmgebungsFunktionen(env, tcctest::Funktionen());
  Tcc_MeldeFehler(env, "Tcc_X", "TavexControllerFramework/src/TccBloecke.cpp", 911, "TCC_FEHLER_X", -16381, 7);
  ASSERT_EQ(Rec().meldungen.size(), 1u);
  const tcctest::Meldung& m = Rec().meldungen[0];
  EXPECT_EQ(m.funktion, "Tcc_X");
  EXPECT_EQ(m.zeile, 911);
  EXPECT_EQ(m.code, -16381);
  EXPECT_EQ(m.wert, 7);
  EXPECT_EQ(env->letzterFehler, -16381);
}

TEST(Zaehler, DifferenceAcrossTheWrapAtOneBillion) {
  uint32_t letzter = 999999990;
  // 10 steps up to one billion plus 5 after it make 15. The call also stores the new reading, from
  // which the next difference is taken.
  EXPECT_EQ(Tcc_BerechneZaehlerDifferenz(&letzter, 5), 15);
  EXPECT_EQ(letzter, 5u);
  EXPECT_EQ(Tcc_BerechneZaehlerDifferenz(&letzter, 105), 100);
  letzter = 7;
  EXPECT_EQ(Tcc_BerechneZaehlerDifferenz(&letzter, 7), 0);
  // A reading beyond the wrap gives a negative signed remainder: counted as 0.
  letzter = 0;
  EXPECT_EQ(Tcc_BerechneZaehlerDifferenz(&letzter, 1500000000u), 0);
}

TEST(Zaehler, AddWithCarry) {
  uint32_t zaehler = 999999999;
  uint32_t uebertrag = 7;
  // The sum passes one billion by 1, so 1 stays in the counter and the carry goes from 7 to 8.
  EXPECT_EQ(Tcc_AddiereMitUebertrag(&zaehler, 2, &uebertrag), 1);
  EXPECT_EQ(zaehler, 1u);
  EXPECT_EQ(uebertrag, 8u);

  zaehler = 999999999;
  // The carry pointer may be null; the counter wraps all the same.
  EXPECT_EQ(Tcc_AddiereMitUebertrag(&zaehler, 2, nullptr), 1);
  EXPECT_EQ(zaehler, 1u);
  zaehler = 999999999;
  uebertrag = 0;
  EXPECT_EQ(Tcc_AddiereMitUebertrag(&zaehler, 1, &uebertrag), 0);  // exactly one billion carries
  EXPECT_EQ(uebertrag, 1u);
  zaehler = 999999000;
  EXPECT_EQ(Tcc_AddiereZaehler(&zaehler, 2000), 1000);
  // A sum beyond the signed range counts as negative and becomes 0.
  zaehler = 0x7FFFFFFFu;
  EXPECT_EQ(Tcc_AddiereZaehler(&zaehler, 10), 0);
}

TEST(Zaehler, BoundedAndSaturatedAddition) {
  struct Fall {
    int32_t wert, delta, minimum, maximum, ergebnis;
  } faelle[] = {
      {95, 10, 0, 100, 100}, {5, -10, 0, 100, 0}, {50, 10, 0, 100, 60},
      {50, -10, 0, 100, 40}, {50, 0, 0, 100, 50}, {90, 10, 0, 100, 100},
      {150, 0, 0, 100, 150}, {-20, 0, 0, 100, -20},  // delta 0 leaves even a value beyond the limits
  };
  for (const Fall& f : faelle) {
    int32_t w = f.wert;
    EXPECT_EQ(Tcc_AddiereBegrenzt(&w, f.delta, f.minimum, f.maximum), f.ergebnis) << f.wert << " " << f.delta;
    EXPECT_EQ(w, f.ergebnis);
  }
  // Adding 5 here would overflow int32_t; the sum stops at the limit instead, and likewise at
  // INT32_MIN below.
  int32_t w = INT32_MAX - 1;
  EXPECT_EQ(Tcc_AddiereGesaettigt(&w, 5), INT32_MAX);
  w = INT32_MIN + 1;
  EXPECT_EQ(Tcc_AddiereGesaettigt(&w, -5), INT32_MIN);
  w = -3;
  EXPECT_EQ(Tcc_AddiereGesaettigt(&w, 5), 2);
}

}  // namespace
