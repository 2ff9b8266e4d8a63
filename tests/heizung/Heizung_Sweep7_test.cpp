// Hot-water heating held off while the solar loads a chosen store.
#include <gtest/gtest.h>

#include "heizung/HeizungWfTestUmgebung.h"
#include "heizung/Heizung_Wf.h"
#include "heizung/Heizung_WfBwErwaermung.h"
#include "solar/Solar.h"

namespace {

struct BwSolarAus : heizungtest::WfFixture {
  int n = 0;
  int32_t Anforderung() { return Wert(P(n)->NhRelais1_Funktion); }
};

// The "off while solar loads" option blocks the heating only while the solar
// loads one of its stores; without the option a solar load changes nothing.
TEST_F(BwSolarAus, HeatsUnlessTheOptionIsOnAndTheSolarLoadsItsStore) {
  const struct {
    bool option, solarLaedt;
    int anforderung;
  } faelle[] = {{false, true, 100}, {true, true, 0}, {true, false, 100}, {false, false, 100}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.option << " " << f.solarLaedt);
    n = Neu(HEIZUNG_WF_THBWERWAERMUNG);
    P(n)->Sensor1_Nr = 3;
    P(n)->Optionen1 = static_cast<uint8_t>(f.option ? HeizungWf_OSolarAus_Bit : 0);
    P(n)->SolarAus_SpeicherMaske = 1;
    Neuaufbau();
    Temperatur(3, 350);
    Solar_GetSpeicherRecord()->gesperrt = 0;
    Solar_GetLadesteuerungRecord()->summe[SOLAR_LS_L4] = f.solarLaedt ? 1 : 0;
    Zyklus();
    EXPECT_EQ(Anforderung(), f.anforderung);
  }
}

}  // namespace
