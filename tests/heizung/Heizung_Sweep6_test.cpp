// A room thermostat that loses its reading or is turned into a contact
// forgets what its sensor reported: no frost, no satisfaction, no deviation;
// one switched off in the menu forgets its room altogether.
#include <gtest/gtest.h>

#include "Tcc.h"
#include "heizung/Heizung_HeizkreisRegelung.h"

namespace {

constexpr uint8_t GUELTIG = TCC_STATUS_GUELTIG;
constexpr uint8_t FEHLT = TCC_STATUS_KEIN_WERT;

TEST(HeizkreisRaumWechsel, SensorStateIsForgottenWithoutReadingOrAsContact) {
  const struct {
    const char* was;
    int16_t raum;  // the sensor's last reading, room target 20.0 C
  } vorher[] = {
      {"frost at 5.0 C", 50},
      {"satisfied at 20.0 C", 200},
  };
  const struct {
    const char* was;
    uint8_t typ, status;
  } danach[] = {
      {"reading lost", 0, FEHLT},
      {"made a contact", 1, GUELTIG},
  };
  for (int k : {0, HK_RTH - 1})
    for (const auto& v : vorher)
      for (const auto& d : danach) {
        SCOPED_TRACE(testing::Message() << "thermostat " << k + 1 << ", " << v.was << ", " << d.was);
        HeizkreisParameter p{};
        p.frostModus = 1;
        p.raumAn[k] = 1;
        p.raumSoll[k] = 200;
        p.raum[k] = {v.raum, GUELTIG};
        HeizkreisZustand z{};
        Heizung_PruefeRaumthermostate(&p, &z);
        ASSERT_EQ(z.raum[k].gueltig, 1);
        ASSERT_EQ(z.rthFrost, v.raum == 50 ? 1 : 0);
        p.raumTyp[k] = d.typ;
        p.raum[k] = {0, d.status};
        Heizung_PruefeRaumthermostate(&p, &z);
        EXPECT_EQ(z.raum[k].raumFrost, 0);
        EXPECT_EQ(z.rthFrost, 0);
        EXPECT_EQ(z.raum[k].zufrieden, 0);
        EXPECT_EQ(z.raum[k].zufriedenKuehlen, 0);
        EXPECT_EQ(z.raum[k].abweichung, 0);
        EXPECT_EQ(z.raum[k].gueltig, 0);
      }
}

// A thermostat switched off in the menu no longer drives its room relay nor
// counts its room's last deviation, whatever it reported before.
TEST(HeizkreisRaumWechsel, ThermostatSwitchedOffForgetsItsRoom) {
  for (int k : {0, HK_RTH - 1})
    for (uint8_t typ : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "thermostat " << k + 1 << (typ == 0 ? ", sensor" : ", contact"));
      HeizkreisParameter p{};
      p.frostModus = 1;
      p.raumAn[k] = 1;
      p.raumTyp[k] = typ;
      p.raumSoll[k] = 200;
      p.raum[k] = {static_cast<int16_t>(typ == 0 ? 50 : 1), GUELTIG};  // cold room, contact closed
      HeizkreisZustand z{};
      Heizung_PruefeRaumthermostate(&p, &z);
      ASSERT_EQ(z.raum[k].inBetrieb, 1);
      ASSERT_EQ(z.raum[k].heizRelais, 1);
      p.raumAn[k] = 0;
      Heizung_PruefeRaumthermostate(&p, &z);
      EXPECT_EQ(z.raum[k].inBetrieb, 0);
      EXPECT_EQ(z.raum[k].heizRelais, 0);
      EXPECT_EQ(z.raum[k].kuehlRelais, 0);
      EXPECT_EQ(z.raum[k].gueltig, 0);
      EXPECT_EQ(z.raum[k].abweichung, 0);
      EXPECT_EQ(z.raum[k].raumFrost, 0);
      EXPECT_EQ(z.rthInBetrieb, 0);
      EXPECT_EQ(z.rthFrost, 0);
    }
}

}  // namespace
