// The standby cooling, the watching functions and the holiday function at the
// edges the other tests leave open: a function switched off and on again, the
// last collector and the last store, and the states a page shows.
#include <gtest/gtest.h>

#include "Values_Access.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using solartest::SolarFixture;

// The three kinds of standby cooling: the variant and options that choose
// each, a collector reading that starts it, and the phase it shows.
struct Kuehlart {
  const char* was;
  int8_t variante;
  uint8_t optionen;
  int kollektor;
  int8_t phase;
};
constexpr Kuehlart kKuehlarten[] = {
    {"collector cooling, variant 1", 1, 0, 900, 22},
    {"collector cooling, variant 2", 2, 0, 1000, 23},
    {"store cooling", 0, Solar_WfBereitschaft_OSpeicherkuehlung_Bit, 300, 24},
};

struct SolarSweep4 : SolarFixture {
  // One control cycle's block processing of every group.
  void Zyklus(int n = 1) {
    for (int i = 0; i < n; ++i) Tcc_VerarbeiteBloecke(env, 0, 0, 0);
  }
  static Solar_WfBereitschaftTeilA* B() { return Solar_WfBereitschaft_TeilA(Solar_WfBereitschaft_DescriptorOf(1)); }
  static Solar_WfBereitschaftTeilRam* BLive() {
    return Solar_WfBereitschaft_TeilRam(Solar_WfBereitschaft_DescriptorOf(1));
  }
  static const SolarKuehlungDaten* Kuehlung() { return Solar_GetBereitschaftRecord(); }
  static Solar_UrlaubsfunktionTeilA* U() { return Solar_Urlaubsfunktion_TeilA(Solar_Urlaubsfunktion_DescriptorOf(1)); }
};

// ------------------------------------------------------------ standby cooling

// Switched off while it cools, each kind of cooling leaves no choice behind
// that the loading release or the loading control would still act on; on
// again, the same readings start the same cooling with its phase.
TEST_F(SolarSweep4, TheStandbyCoolingSwitchedOffAndOnAgainInEachKind) {
  Konfiguriere(10202);  // collector S1, stores S2 and S4
  Konfiguriere(10202);
  const int objekt = Erzeuge(SOLAR_WF_BEREITSCHAFT);
  B()->Vorrang1 = 1;
  B()->Vorrang2 = 2;
  Temperatur(2, 650);  // both stores full
  Temperatur(4, 650);
  const SolarLadefreigabe* lf = Solar_GetLadefreigabeRecord();
  const SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  for (const Kuehlart& f : kKuehlarten) {
    SCOPED_TRACE(f.was);
    B()->Variante = f.variante;
    B()->Optionen = f.optionen;
    Temperatur(1, f.kollektor);
    B()->Aktiviert_Modus = 1;
    Zyklus(3);
    ASSERT_EQ(Kuehlung()->ergebnis, 0x01);
    EXPECT_EQ(BLive()->Status_Phase, f.phase);
    EXPECT_EQ(Solar_WfLive(objekt)->Status, 10);
    B()->Aktiviert_Modus = 0;
    Zyklus(2);
    EXPECT_EQ(Kuehlung()->gewaehlt1 | Kuehlung()->gewaehlt2 | Kuehlung()->gewaehltSpeicher, 0);
    EXPECT_EQ(Kuehlung()->kollektoren, 0);
    EXPECT_EQ(lf->kollektor[0].ladbar & 0x01, 0);
    EXPECT_EQ(lf->kollektor[0].kuehlung, 0);
    EXPECT_EQ(ls->summe[SOLAR_LS_ALLE_FUNKTIONEN], 0);
    EXPECT_EQ(BLive()->Status_Phase, 0);
    EXPECT_EQ(BLive()->Status_Anzeige, 6);
    EXPECT_EQ(Solar_WfLive(objekt)->Status, 6);
    B()->Aktiviert_Modus = 1;
    Zyklus(2);
    EXPECT_EQ(Kuehlung()->ergebnis, 0x01);
    EXPECT_EQ(BLive()->Status_Phase, f.phase);
    EXPECT_EQ(BLive()->Status_Anzeige, 0);
    B()->Aktiviert_Modus = 0;
    Zyklus(2);
  }
}

// The fifth store alone has a priority: each kind of cooling chooses it, and
// the loading release and the loading control carry it.
TEST_F(SolarSweep4, TheStandbyCoolingChoosesTheFifthStore) {
  Konfiguriere(10502);
  Konfiguriere(10502);
  Erzeuge(SOLAR_WF_BEREITSCHAFT);
  B()->Vorrang5 = 1;
  for (int n = 1; n <= 5; ++n) Temperatur(Sp(n)->Sensor1_Nr, 650);  // every store full
  const SolarLadefreigabe* lf = Solar_GetLadefreigabeRecord();
  const SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  for (const Kuehlart& f : kKuehlarten) {
    SCOPED_TRACE(f.was);
    B()->Variante = f.variante;
    B()->Optionen = f.optionen;
    Temperatur(Kol(1)->Sensor1_Nr, f.kollektor);
    Zyklus(3);
    EXPECT_EQ(Kuehlung()->ergebnis, 0x10);
    EXPECT_EQ(Kuehlung()->kollektoren, 0x01);
    EXPECT_EQ(BLive()->Status_Phase, f.phase);
    if (f.optionen != 0) {
      EXPECT_EQ(ls->kollektor[0].masken[SOLAR_LS_F1], 0x10);
    } else {
      EXPECT_EQ(lf->kollektor[0].ladbar, 0x10);
    }
  }
}

// ------------------------------------------------------------ holiday cooling

// Each cooling setting of the holiday function reaches the frame in each
// unit, every one with a value of its own.
TEST_F(SolarSweep4, TheHolidayCoolingTakesEachOfItsSettingsInEachUnit) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 3);
  Konfiguriere(10202);
  BlockKontext k{};
  for (int8_t o = 1; o <= 14 && k.objekt == 0; ++o)
    if (Tcc_GetBlockObjektInfoByNummer(env, SOLAR_GRUPPE, o, &k) == 0 || k.klasse != SOLAR_KLASSE_URLAUBSFUNKTION)
      k = BlockKontext{};
  ASSERT_NE(k.objekt, 0);
  Solar_UrlaubsfunktionTeilA* u = U();
  u->Kollektorkuehlung_TKolMax_C = 1110;
  u->Kollektorkuehlung_TKolMax_F = 2310;
  u->Speicherkuehlung_dTEin_K = 210;
  u->Speicherkuehlung_dTEin_R = 370;
  u->Speicherkuehlung_dTAus_K = 120;
  u->Speicherkuehlung_dTAus_R = 190;
  struct Einheit {
    uint8_t einheit;
    int16_t tKolMax, hysterese, dTEin, dTAus;
  } einheiten[] = {{0, 1110, 50, 210, 120}, {1, 2310, 90, 370, 190}};
  for (const Einheit& e : einheiten) {
    env->temperaturEinheit = e.einheit;
    SolarKuehlungParameter p{};
    Tcc_LadeParameter(env, &k, &p);
    EXPECT_EQ(p.tKolMax, e.tKolMax) << int{e.einheit};
    EXPECT_EQ(p.tKolMaxHysterese, e.hysterese) << int{e.einheit};
    EXPECT_EQ(p.dTEin, e.dTEin) << int{e.einheit};
    EXPECT_EQ(p.dTAus, e.dTAus) << int{e.einheit};
  }
  env->temperaturEinheit = 0;
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
}

// The holiday ends while its cooling cools a store: the next pass leaves no
// choice behind, and the loading control no longer circulates the store.
TEST_F(SolarSweep4, TheHolidayCoolingLeavesNothingBehindWhenTheHolidayEnds) {
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 2);
  Konfiguriere(10202);  // collector S1, stores S2 and S4
  Konfiguriere(10202);
  Solar_UrlaubsfunktionTeilA* u = U();
  u->Kuehlung = 0;
  u->Optionen = Solar_Urlaubsfunktion_Speicherkuehlung_Aktiviert_Bit;
  u->Vorrang1 = 1;
  u->Vorrang2 = 0;
  u->TSp1Max_C = 400;
  Temperatur(1, 100);
  Temperatur(2, 450);
  Temperatur(4, 450);
  Zyklus(3);
  const SolarKuehlungDaten* h = Solar_GetUrlaubKuehlungRecord();
  const SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  ASSERT_EQ(h->gewaehltSpeicher, 0x01);
  ASSERT_EQ(ls->kollektor[0].masken[SOLAR_LS_F2], 0x01);
  EXPECT_EQ(Solar_Urlaubsfunktion_TeilRam(Solar_Urlaubsfunktion_DescriptorOf(1))->Status, 10);
  Values_SetRawById(ValueId_Urlaubsfunktion_Tage, 0);
  Zyklus();
  EXPECT_EQ(h->gewaehltSpeicher, 0);
  EXPECT_EQ(h->ergebnis, 0);
  EXPECT_EQ(h->kollektoren, 0);
  EXPECT_EQ(ls->kollektor[0].masken[SOLAR_LS_F2], 0);
  EXPECT_EQ(ls->summe[SOLAR_LS_ALLE_FUNKTIONEN], 0);
  EXPECT_EQ(Solar_Urlaubsfunktion_TeilRam(Solar_Urlaubsfunktion_DescriptorOf(1))->Status, 9);
}

}  // namespace
