#pragma once
// The heat-transfer media of the heat meters: specific heat (kJ/(kg K)) and
// density (kg/m3) as quadratic rows in the temperature (degrees Celsius).
// The glycol tables are generated from model/media/frostschutz.json.

// value = a t^2 + b t + c
struct WmzZeile {
  double a;
  double b;
  double c;
};

// One glycol medium: one row per 10 % of concentration (row = % / 10).
struct WmzMediumTabelle {
  WmzZeile waerme[12];
  WmzZeile dichte[12];
};

// Medium 1 (propylene glycol) and medium 2 (ethylene glycol).
extern const WmzMediumTabelle Wmz_GlykolTabellen[2];
// Medium 3, a ready mixture of one fixed concentration.
extern const WmzZeile Wmz_EinzelmediumWaerme;
extern const WmzZeile Wmz_EinzelmediumDichte;

// Heat capacity of a litre in Wh per kelvin between flow (t1) and return (t2)
// temperature in degrees Celsius: medium 0 water, 1 propylene glycol, 2
// ethylene glycol, 3 the ready mixture; concentration in per cent. 0 for an
// unknown medium.
double Wmz_GetWaermekapazitaet(double t1, double t2, int medium, int konzentration);
