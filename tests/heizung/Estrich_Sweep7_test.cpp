// The mixer far from its target: its pulses keep a pause between them however
// large the deviation grows. The screed drying in the started controller,
// beside the heat exchanger's pump in the same block group.
#include <gtest/gtest.h>

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/Anlage_WfTyp.h"
#include "heizung/Heizung_Estrichtrocknung.h"
#include "regelung/Anlage_WTUmwaelzpumpe.h"
#include "regelung/RegelungGestartet.h"
#include "regelung/Variant.h"

namespace {

struct MischerWeitWeg : anlagetest::Fixture {};

// Target 60.0, pulses of 4 s: beyond 60.0 K of deviation the pause of
// 600 / deviation would fall below one second; it stays at one, on either
// side of the target, so the relay still pulses instead of running through.
TEST_F(MischerWeitWeg, ThePauseNeverFallsBelowOneSecond) {
  const int n = Neu(ANLAGE_WF_MISCHER);
  ASSERT_NE(n, 0);
  P(n)->Sensor1_Nr = 3;
  Neuaufbau();
  const int16_t zu = P(n)->Relais1_Funktion;
  const int16_t auf = P(n)->Relais2_Funktion;
  const struct {
    int t;
    int zuPuls, aufPuls, richtung;
  } faelle[] = {
      {1201, 4, 0, 2},  // 60.1 K too warm: close
      {1300, 4, 0, 2},  // 70.0 K too warm
      {-10, 0, 4, 1},   // 61.0 K too cold: open
      {-200, 0, 4, 1},  // 80.0 K too cold
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.t);
    Temperatur(3, f.t);
    Zyklus();
    EXPECT_EQ(L(n)->Status, 10);
    EXPECT_EQ(L(n)->Mischer_Status_Richtung, f.richtung);
    const anlagetest::Anforderung z = An(zu);
    const anlagetest::Anforderung a = An(auf);
    EXPECT_EQ(z.t1, f.zuPuls);
    EXPECT_EQ(a.t1, f.aufPuls);
    EXPECT_EQ(z.t2, 1);
    EXPECT_EQ(a.t2, 1);
  }
}

// The started controller of either variant: with the heat exchanger's pump,
// which takes object 2 of block group 8, and without it.
struct EstrichGestartet : ValuesStateFixture, testing::WithParamInterface<bool> {
  VariantDescriptor variante{};
  Umgebung* env = nullptr;

  void SetUp() override {
    ValuesStateFixture::SetUp();
    variante = *Variant_GetDescriptor();
    variante.calvantisPb = GetParam() ? 1 : 0;
    Variant_SetDescriptor(&variante);
    Anlage_WTUmwaelzpumpe_Reset();
    Anlage_WTUmwaelzpumpe_Init();
    Estrich_Reset();
    fake::Host().autoAdvance = 1;
    Regelung_Initialize();
    env = Regelung_GetUmgebung();
  }
  void TearDown() override {
    Variant_SetDescriptor(nullptr);
    Anlage_WTUmwaelzpumpe_Reset();
    Estrich_Reset();
    ValuesStateFixture::TearDown();
  }
};

// The programme started runs its first step in the group's next pass, with
// the pump's object beside it where the variant has one.
TEST_P(EstrichGestartet, TheProgrammeRunsWithOrWithoutTheHeatExchangersPump) {
  BlockKontext pumpe{};
  EXPECT_EQ(Tcc_GetBlockObjektInfoByNummer(env, ESTRICH_GRUPPE, 2, &pumpe) != 0, GetParam());
  if (GetParam()) EXPECT_EQ(pumpe.klasse, 2);
  HeizkreisTeilA* kreis = Heizkreis_TeilA(Heizkreis_DescriptorOf(1));
  kreis->Optionen1 = static_cast<uint8_t>(kreis->Optionen1 | Heizkreis_Type_Bit);
  kreis->Nr = 1;
  EstrichtrocknungTeilA* p = Estrichtrocknung_TeilA(Estrichtrocknung_DescriptorOf(1));
  p->TStart_C = 250;
  p->TMax_C = 350;
  p->HeizkreisMaske = 0x01;
  Values_SetById(Values_FindIdByName("Heizung_Estrichtrocknung_Aktiviert"), 1);
  Tcc_VerarbeiteBloecke(env, ESTRICH_GRUPPE, 0, 0);
  EXPECT_EQ(Estrichtrocknung_TeilB(Estrichtrocknung_DescriptorOf(1))->Phase, 2);
  const EstrichtrocknungTeilRam* live = Estrichtrocknung_TeilRam(Estrichtrocknung_DescriptorOf(1));
  EXPECT_EQ(live->Status, 10);
  EXPECT_EQ(live->TVorlaufSoll_C, 250);
}

INSTANTIATE_TEST_SUITE_P(Varianten, EstrichGestartet, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "MitPumpe" : "OhnePumpe"; });

}  // namespace
