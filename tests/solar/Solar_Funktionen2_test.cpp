// The tube collector, bypasses, external exchanger, twin pump and drainback
// at the edges the other tests leave open: each setting in its own field, the
// resets a later pass would show, the last store and the last collector.
#include <gtest/gtest.h>

#include "Values_Access.h"
#include "heizung/Anlage_WfVerwaltung.h"
#include "regelung/Regelung_Bausteine.h"
#include "regelung/Regelung_Kanaele.h"
#include "solar/SolarTestUmgebung.h"
#include "solar/Solar_Wf.h"
#include "solar/Solar_WfTypen.h"

namespace {

using solartest::SolarFixture;

struct SolarFunktionen2 : SolarFixture {
};

// ------------------------------------------------------- external exchanger

// Created while the controller holds no state area, an exchanger still takes
// every store of the layout, the first one included.
TEST_F(SolarFunktionen2, AnExchangerCreatedWithoutStateAreaTakesEveryStore) {
  Konfiguriere(10202);  // two stores
  BlockKontext k{};
  ASSERT_NE(Tcc_GetBlockKlassenInfo(env, SOLAR_WF_GRUPPE, SOLAR_WF_EXTWT, &k), 0);
  k.objekt = 1;
  k.instanz = 1;
  void* zustand = env->benutzerDaten;
  env->benutzerDaten = nullptr;
  Solar_WfExtWT_Benutzer.objektErzeugt(env, &k);
  env->benutzerDaten = zustand;
  EXPECT_EQ(Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1))->SpeicherMaske, 0x03);
}

// The secondary speed of the fifth store steps by the minimum run time both
// ways: each step starts the run time afresh, so the pass after it holds the
// speed. Back within one rise of the target the quotient is forgotten: the
// next rise over it steps at once.
TEST_F(SolarFunktionen2, TheFifthStoresSecondarySpeedStepsOncePerMinimumRunTime) {
  Modul_TeilA(Modul_DescriptorOf(1))->Optionen |= Modul_Aktiviert_Bit;  // relays beside the layout's five
  Konfiguriere(10502);
  Erzeuge(SOLAR_WF_EXTWT);
  Solar_WfExtWTTeilA* e = Solar_WfExtWT_TeilA(Solar_GetWfExtWT(1));
  e->SpeicherMaske = 0x10;
  e->Optionen |= Solar_WfExtWT_OZieltemperatur_Bit;
  e->Sensor2_Nr = 8;
  Anlage_Reconfigure(env, 1);
  for (int s = 1; s <= 7; ++s) Temperatur(s, 400);
  Tcc_VerarbeiteBloecke(env, SOLAR_GRUPPE, 0, 0);
  const SolarExtWtDaten* d = Solar_GetExtWtRecord();
  Laden(0x10);
  // Target 60.0 degC, rise 5 K, minimum run time two minutes.
  struct Schritt {
    int ts;
    int paesse;
    int drehzahl;
  };
  for (const Schritt& s : {Schritt{720, 1, 2}, Schritt{720, 119, 2}, Schritt{720, 1, 3}, Schritt{720, 1, 3},
                           Schritt{720, 118, 3}, Schritt{720, 1, 4}, Schritt{540, 1, 2}, Schritt{540, 1, 2},
                           Schritt{540, 118, 2}, Schritt{540, 1, 1}, Schritt{540, 1, 1}, Schritt{540, 118, 1},
                           Schritt{540, 1, 0}, Schritt{620, 1, 0}, Schritt{650, 1, 1}}) {
    Temperatur(8, s.ts);
    Laufe(SOLAR_WF_EXTWT, s.paesse);
    EXPECT_EQ(d->drehzahl[4], s.drehzahl) << s.ts << " after " << s.paesse;
  }
}

// ------------------------------------------------------------------ drainback

// What the loading control asks only because a collector fills, the lowest
// store not blocked for it, is no request of its own, for the third collector
// as for the first: with no load left every collector stops filling.
TEST_F(SolarFunktionen2, TheThirdCollectorsFillingIsNoRequestOfItsOwn) {
  Konfiguriere(30102);
  Erzeuge(SOLAR_WF_DRAINBACK);
  const SolarDrainBackDaten* d = Solar_GetDrainBackRecord();
  SolarLadesteuerung* ls = Solar_GetLadesteuerungRecord();
  SolarLadefreigabe* lf = Solar_GetLadefreigabeRecord();
  *ls = SolarLadesteuerung{};
  ls->summe[SOLAR_LS_L1] = 0x01;
  ls->verzoegert[0] = 0x01;
  for (SolarLadeKollektor& k : ls->kollektor) k.masken[SOLAR_LS_L1] = 0x01;
  Laufe(SOLAR_WF_DRAINBACK);
  ASSERT_EQ(d->fuellen, 0x07);
  // The load is over; the stage-1 fill mask holds only the store the third
  // collector fills into (the first two are blocked for store 1).
  *ls = SolarLadesteuerung{};
  ls->summe[SOLAR_LS_F1] = 0x01;
  ls->kollektor[2].masken[SOLAR_LS_F1] = 0x01;
  lf->kollektor[0].m0 = 0x01;
  lf->kollektor[1].m0 = 0x01;
  lf->kollektor[2].m0 = 0x00;
  Laufe(SOLAR_WF_DRAINBACK);
  EXPECT_EQ(d->fuellen, 0);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(d->zustand[c], 3) << "collector " << c + 1;
}

}  // namespace
