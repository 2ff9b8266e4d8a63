// Heat capacity of the media: water's polynomial, the glycol tables against
// the reference property tables, and no concentration that reads an empty row.
#include <gtest/gtest.h>

#include "wmz/Wmz_Medien.h"

namespace {

// Heat capacity of a litre (Wh/(l K)) from specific heat (kJ/(kg K)) and density (kg/m3).
double Kapazitaet(double waerme, double dichte) { return waerme * dichte / 3600.0; }

TEST(WmzWaermekapazitaet, WaterFollowsItsPolynomial) {
  EXPECT_NEAR(Wmz_GetWaermekapazitaet(0, 0, 0, 40), 4.21167 / 3.6, 1e-12);
  EXPECT_NEAR(Wmz_GetWaermekapazitaet(60, 40, 0, 40), 1.1407, 5e-4);
  // About 4.18 kJ/(kg K) x 992 kg/m3 at 40 degrees.
  EXPECT_NEAR(Wmz_GetWaermekapazitaet(40, 40, 0, 0), Kapazitaet(4.179, 992.2), 0.01);
  EXPECT_EQ(Wmz_GetWaermekapazitaet(60, 40, 4, 40), 0.0);
  // Between two temperatures the polynomial takes each in its own place.
  const struct {
    double t1, t2, c;
  } faelle[] = {{60, 40, 1.140663149333}, {90, 30, 1.115442411917}, {20, 10, 1.160276395389}};
  for (const auto& f : faelle) EXPECT_NEAR(Wmz_GetWaermekapazitaet(f.t1, f.t2, 0, 40), f.c, 1e-9) << f.t1 << "/" << f.t2;
}

TEST(WmzWaermekapazitaet, GivenRowsAreKeptExactly) {
  struct Fall {
    int medium, konzentration;
    WmzZeile waerme, dichte;
  };
  const Fall faelle[] = {
      {1, 20, {-1.45e-05, 0.00208293, 3.9703}, {-0.00114733, -0.256684, 1023.91}},
      {1, 80, {3.05e-06, 0.00520034, 2.76137}, {-0.00025315, -0.698916, 1070.05}},
      {2, 20, {-2.25774e-05, 0.00384116, 3.91242}, {-0.0021978, -0.281319, 1035.25}},
  };
  for (const Fall& f : faelle) {
    const WmzMediumTabelle& t = Wmz_GlykolTabellen[f.medium - 1];
    const int r = f.konzentration / 10;
    EXPECT_EQ(t.waerme[r].a, f.waerme.a);
    EXPECT_EQ(t.waerme[r].b, f.waerme.b);
    EXPECT_EQ(t.waerme[r].c, f.waerme.c);
    EXPECT_EQ(t.dichte[r].a, f.dichte.a);
    EXPECT_EQ(t.dichte[r].b, f.dichte.b);
    EXPECT_EQ(t.dichte[r].c, f.dichte.c);
  }
  EXPECT_EQ(Wmz_GlykolTabellen[0].waerme[6].b, 0.004);
  EXPECT_EQ(Wmz_GlykolTabellen[1].waerme[7].c, 2.85352);
  EXPECT_EQ(Wmz_GlykolTabellen[1].dichte[6].c, 1096.79);
}

// A mixture between a flow and a return temperature: the mean of its specific
// heat on both sides times its density on the return side. A concentration
// on a row reads that row alone, one between two rows the share of each, and
// a setting outside the filled rows the nearest end row.
TEST(WmzWaermekapazitaet, AMixtureTakesTheMeanHeatOfBothSidesAndTheReturnsDensity) {
  auto wert = [](const WmzZeile& z, double t) { return (z.a * t + z.b) * t + z.c; };
  struct Fall {
    int medium, einstellung, zeile, zehntel;  // the row and the share of the next one
  };
  const Fall faelle[] = {
      {1, 20, 2, 0}, {1, 0, 2, 0}, {1, 80, 8, 0}, {1, 100, 8, 0}, {1, 21, 2, 1}, {1, 35, 3, 5}, {1, 45, 4, 5},
      {1, 47, 4, 7}, {2, 20, 2, 0}, {2, -5, 2, 0}, {2, 70, 7, 0}, {2, 90, 7, 0}, {2, 33, 3, 3}, {2, 62, 6, 2},
  };
  const double t1 = 60.0, t2 = 40.0;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.medium);
    SCOPED_TRACE(f.einstellung);
    const WmzMediumTabelle& tab = Wmz_GlykolTabellen[f.medium - 1];
    auto anteil = [&](const WmzZeile* zeilen, double t) {
      const double p0 = wert(zeilen[f.zeile], t);
      return f.zehntel == 0 ? p0 : p0 + (wert(zeilen[f.zeile + 1], t) - p0) * f.zehntel / 10.0;
    };
    const double erwartet = (anteil(tab.waerme, t1) + anteil(tab.waerme, t2)) / 2.0 * anteil(tab.dichte, t2) / 3600.0;
    EXPECT_NEAR(Wmz_GetWaermekapazitaet(t1, t2, f.medium, f.einstellung), erwartet, 1e-12);
  }
  const double fertig = (wert(Wmz_EinzelmediumWaerme, t1) + wert(Wmz_EinzelmediumWaerme, t2)) / 2.0 *
                        wert(Wmz_EinzelmediumDichte, t2) / 3600.0;
  EXPECT_NEAR(Wmz_GetWaermekapazitaet(t1, t2, 3, 40), fertig, 1e-12);
}

// Readings of the reference tables (per cent by mass): specific heat and density.
struct Referenz {
  int medium, konzentration, temperatur;
  double waerme, dichte;
};
constexpr Referenz kReferenz[] = {
    {1, 30, 20, 3.91, 1026}, {1, 40, 20, 3.78, 1034}, {1, 40, 60, 3.92, 1013}, {1, 50, 40, 3.71, 1030},
    {1, 70, 40, 3.33, 1038}, {2, 30, 20, 3.74, 1040}, {2, 40, 40, 3.64, 1043}, {2, 50, 60, 3.55, 1043},
    {2, 60, 20, 3.16, 1076}, {2, 70, 40, 3.05, 1074},
};

TEST(WmzWaermekapazitaet, CompletedRowsStayNearTheReferenceProperties) {
  for (const Referenz& r : kReferenz) {
    const double t = r.temperatur;
    const double ist = Wmz_GetWaermekapazitaet(t, t, r.medium, r.konzentration);
    // The controller's given rows lie up to 5 % beside the reference heat; the
    // completed rows follow them, so they may not stray further.
    EXPECT_NEAR(ist / Kapazitaet(r.waerme, r.dichte), 1.0, 0.06)
        << "medium " << r.medium << " at " << r.konzentration << " % and " << r.temperatur << " degrees";
  }
}

TEST(WmzWaermekapazitaet, EveryConcentrationSettingReadsAFilledRowWithoutSteps) {
  for (int medium = 1; medium <= 3; ++medium) {
    double vorher = 0.0;
    for (int g = 0; g <= 100; ++g) {
      const double c = Wmz_GetWaermekapazitaet(50, 30, medium, g);
      ASSERT_GT(c, 0.8) << "medium " << medium << " at " << g << " %";
      ASSERT_LT(c, 1.2) << "medium " << medium << " at " << g << " %";
      // More glycol carries less heat; between two settings one per cent
      // apart the capacity moves little.
      if (g > 0 && medium != 3) {
        EXPECT_LE(c, vorher + 1e-9) << "medium " << medium << " at " << g << " %";
        EXPECT_LT(vorher - c, 0.01) << "medium " << medium << " at " << g << " %";
      }
      vorher = c;
    }
  }
  // The ready mixture reads its one row, whatever the setting.
  EXPECT_EQ(Wmz_GetWaermekapazitaet(50, 30, 3, 40), Wmz_GetWaermekapazitaet(50, 30, 3, 0));
  EXPECT_NEAR(Wmz_GetWaermekapazitaet(50, 30, 3, 70), (3.72 + 3.64) / 2 * 1028.2 / 3600, 1e-3);
}

}  // namespace
