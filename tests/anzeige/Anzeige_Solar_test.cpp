// The display's reaction to a new solar system number.
#include <gtest/gtest.h>

#include <cstdio>

#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "solar/SolarTestUmgebung.h"

namespace {

struct AnzeigeSolar : solartest::SolarFixture {};

// Setting the number inside its own reaction does not start the reaction
// again; the layout's stores give the monitoring's store mask, and the
// layout's relays are linked to their speed outputs.
TEST_F(AnzeigeSolar, NewNumberRebuildsOnceAndLinksTheSpeedOutputs) {
  Konfiguriere(10101);
  Anzeige_CopyUmgebung(env);
  struct Case {
    int32_t systemId;
    int32_t speicherMaske;
  } cases[] = {{20202, 3}, {10101, 1}, {20303, 1}};
  for (const Case& c : cases) {
    Values_SetById(ValueId_Solar_SystemId, c.systemId);
    EXPECT_EQ(Values_GetById(ValueId_Solar_SystemId), c.systemId);
    EXPECT_EQ(Values_GetById(ValueId_Solar_Funktionskontrolle_SpeicherMaximal_SpeicherMaske), c.speicherMaske)
        << c.systemId;
  }
  // 1-1-1: relay 1 on output 1, for the actuator of solar relay 1.
  Values_SetById(ValueId_Solar_SystemId, 10101);
  const ValueId relais = Values_FindIdByName("Solar_Relais1_Nr");
  ASSERT_NE(relais, 0) << "Solar_Relais1_Nr";
  const int32_t aktor = Values_GetById(relais);
  ASSERT_GT(aktor, 0) << "1-1-1 gives solar relay 1 an actuator";
  char name[32];
  std::snprintf(name, sizeof name, "Aktor%d_AusgangNr", aktor);
  const ValueId ausgang = Values_FindIdByName(name);
  ASSERT_NE(ausgang, 0) << name;
  EXPECT_EQ(Values_GetById(ausgang), 1);
  for (const char* speed : {"Relais_Regler_R1_ODrehzahl", "Ausgang_Regler_A1_ODrehzahl"})
    ASSERT_NE(Values_FindIdByName(speed), 0) << speed;
  EXPECT_EQ(Values_GetById(Values_FindIdByName("Relais_Regler_R1_ODrehzahl")), 0);
  EXPECT_EQ(Values_GetById(Values_FindIdByName("Ausgang_Regler_A1_ODrehzahl")), 1);
}

}  // namespace
