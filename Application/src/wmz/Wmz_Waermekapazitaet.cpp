// Heat capacity of a litre of the heat meters' media in Wh per kelvin.
#include "wmz/Wmz_Medien.h"

namespace {

// Water: a polynomial in both temperatures; rows for t2^2, t2, 1 and within
// each row t1^2, t1, 1. The sum is in kJ/(l K).
constexpr double kWasser[3][3] = {
    {2.45981e-09, -2.98896e-07, 8.50859e-06},
    {-2.44429e-07, 3.87766e-05, -0.00101882},
    {-1.10986e-05, -0.00135882, 4.21167},
};

// The concentrations each glycol table is filled for (per cent); the setting
// is held inside them, so that no concentration reads an empty row.
constexpr int kKonzentrationMin = 20;
constexpr int kKonzentrationMax[2] = {80, 70};

double Wert(const WmzZeile& z, double t) { return (z.a * t + z.b) * t + z.c; }

double Wasser(double t1, double t2) {
  const double p2[3] = {t2 * t2, t2, 1.0};
  const double p1[3] = {t1 * t1, t1, 1.0};
  double summe = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) summe += kWasser[i][j] * p2[i] * p1[j];
  return summe / 3.6;
}

// A property at concentration g: linear between the rows of g / 10 and the next.
double Eigenschaft(const WmzZeile* zeilen, int g, double t) {
  const int zeile = g / 10;
  const double p0 = Wert(zeilen[zeile], t);
  if (g % 10 == 0) return p0;
  const double p1 = Wert(zeilen[zeile + 1], t);
  return p0 + (p1 - p0) * (g % 10) / 10.0;
}

}  // namespace

double Wmz_GetWaermekapazitaet(double t1, double t2, int medium, int konzentration) {
  switch (medium) {
    case 0:
      return Wasser(t1, t2);
    case 1:
    case 2: {
      const WmzMediumTabelle& tabelle = Wmz_GlykolTabellen[medium - 1];
      int g = konzentration;
      if (g < kKonzentrationMin) g = kKonzentrationMin;
      if (g > kKonzentrationMax[medium - 1]) g = kKonzentrationMax[medium - 1];
      const double waerme = (Eigenschaft(tabelle.waerme, g, t1) + Eigenschaft(tabelle.waerme, g, t2)) / 2.0;
      return waerme * Eigenschaft(tabelle.dichte, g, t2) / 3600.0;
    }
    case 3: {
      // A ready mixture: its one row, whatever the concentration setting says.
      const double waerme = (Wert(Wmz_EinzelmediumWaerme, t1) + Wert(Wmz_EinzelmediumWaerme, t2)) / 2.0;
      return waerme * Wert(Wmz_EinzelmediumDichte, t2) / 3600.0;
    }
    default:
      return 0.0;
  }
}
