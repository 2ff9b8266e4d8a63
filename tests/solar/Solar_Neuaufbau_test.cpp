// What the I/O set-up of every rebuild does to the solar state area: it is
// started afresh, so choices made from the settings follow the settings of
// that rebuild.
#include <gtest/gtest.h>

#include "Values_Access.h"
#include "Values_Model.h"
#include "regelung/Anlage_Setup.h"
#include "regelung/RegelungGestartet.h"
#include "solar/Solar.h"

namespace {

using SolarNeuaufbau = regelungtest::GestarteteRegelung;

// The cooling is the holiday cooling while holiday days remain, else the standby cooling.
TEST_F(SolarNeuaufbau, EachRebuildChoosesTheCoolingByTheHolidayDaysLeft) {
  const struct {
    int32_t tage;
    SolarKuehlungDaten* kuehlung;
  } faelle[] = {{2, Solar_GetUrlaubKuehlungRecord()},
                {0, Solar_GetBereitschaftRecord()},
                {1, Solar_GetUrlaubKuehlungRecord()},
                {0, Solar_GetBereitschaftRecord()}};
  for (const auto& f : faelle) {
    Values_SetRawById(ValueId_Urlaubsfunktion_Tage, f.tage);
    Anlage_Reconfigure(env, 1);
    ASSERT_NE(Solar_GetAustausch(env), nullptr);
    EXPECT_EQ(Solar_GetAustausch(env)->kuehlung, f.kuehlung) << f.tage;
  }
}

}  // namespace
