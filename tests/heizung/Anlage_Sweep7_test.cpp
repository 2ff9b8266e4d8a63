// The return mixing at either end of its travel keeps the pause of a pulse
// that drives it back the other way.
#include <gtest/gtest.h>

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/Anlage_RLBeimischung.h"

namespace {

using anlagetest::Fixture;

struct AnlageSweep7 : Fixture {
  uint16_t Eingang(int input, uint8_t id) {
    return Tcc_DefiniereEingangsFunktion(env, static_cast<int8_t>(input), 0x01, id, 0);
  }
};

// A mixer known fully open is not driven further open, but a closing pulse
// keeps its pause (and the other way round): only the blocked direction
// loses its pulse.
TEST_F(AnlageSweep7, ReturnMixingAtAnEndKeepsThePauseOfThePulseBack) {
  const struct {
    uint16_t aufWeg, zuWeg;
    int s3;
    uint16_t aufPuls, zuPuls;
  } faelle[] = {
      {150, 0, 500, 0, 2},  // fully open, 3.0 K too warm: close
      {0, 150, 440, 2, 0},  // fully closed, 3.0 K too cold: open
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.s3);
    RLBeimischungRahmen r;
    RLBeimischung_RahmenVorgaben(env, &r);
    r.sensor1 = Eingang(3, 36);
    r.sensor2 = Eingang(4, 37);
    r.sensor3 = Eingang(5, 38);
    r.laufzeit = 100;
    r.dTEin = 50;
    r.dTAus = 30;
    r.dTSoll = 70;
    RLBeimischungDaten d{};
    Temperatur(3, 700);
    Temperatur(4, 400);
    Temperatur(5, 500);
    for (int i = 0; i < 151; ++i) RLBeimischung_Algorithmus(env, &r, &d);
    ASSERT_EQ(d.modus, RLB_MODUS_REGELN);
    d.aufWeg = f.aufWeg;
    d.zuWeg = f.zuWeg;
    Temperatur(5, f.s3);
    RLBeimischung_Algorithmus(env, &r, &d);
    EXPECT_EQ(d.aufPuls, f.aufPuls);
    EXPECT_EQ(d.zuPuls, f.zuPuls);
    EXPECT_EQ(d.pause, 20);
  }
}

}  // namespace
