// The solid-fuel boiler's speed share dropped when its target switches it off.
#include <gtest/gtest.h>

#include "heizung/AnlageWfTestUmgebung.h"
#include "heizung/Anlage_Feststoffkessel.h"

namespace {

using anlagetest::Fixture;

using AnlageSweep6 = Fixture;

// With the target option, a target sensor fallen past its hysteresis below
// the target takes the speed back to the minimum at once; a rise over the
// target, or the target sensor failing, gives the share back.
TEST_F(AnlageSweep6, SolidFuelBoilerTargetReachedRunsAtTheMinimumSpeed) {
  FeststoffkesselRahmen r;
  Feststoffkessel_RahmenVorgaben(env, &r);
  r.kessel = Eingang(3, 23);
  r.speicher = Eingang(4, 24);
  r.ziel = Eingang(5, 25);
  r.dTEin = 60;
  r.dTAus = 40;
  r.dTSoll = 100;
  r.tMax = 800;
  r.tMin = 600;
  r.minDrehzahl = 30;
  r.zielOption = 1;
  r.zielTemperatur = 650;
  r.anstieg = 20;
  FeststoffkesselDaten d{};
  Temperatur(3, 750);
  Temperatur(4, 600);
  const struct {
    int ziel;
    int8_t status;
    int pumpe;
  } schritte[] = {{690, 7, 50}, {620, 7, 30}, {640, 7, 30}, {690, 7, 50}, {629, 7, 30},
                  // An unreadable target sensor gives the difference's share back at once.
                  {629, 1, 55}};
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.ziel);
    Temperatur(5, s.ziel, s.status);
    Feststoffkessel_Algorithmus(env, &r, &d);
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.pumpe, s.pumpe);
  }
}

}  // namespace
