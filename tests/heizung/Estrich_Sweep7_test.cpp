// The mixer far from its target: its pulses keep a pause between them however
// large the deviation grows.
#include <gtest/gtest.h>

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/Anlage_WfTyp.h"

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

}  // namespace
