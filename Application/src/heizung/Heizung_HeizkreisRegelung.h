#pragma once
// The control of one heating circuit per cycle: the parameter frame loaded
// from the circuit's settings, the state kept between cycles in the instance
// data, and the steps of the class algorithm (outdoor average, remote
// adjuster, room thermostats, summer and frost, flow temperature, cooling and
// dew point, set-point arbitration, energy saving, mixer, pump and backup
// heating). The computation works on frame and state alone; reading the
// inputs and writing the actuator requests are separate steps.
#include <cstdint>

#include "Tcc.h"

struct HeizkreisMesswert {
  int16_t wert;
  uint8_t status;  // 7 valid, 8 not available
  bool Gueltig() const { return status == TCC_STATUS_GUELTIG; }
};

// Candidate kinds.
enum : uint8_t {
  HK_ART_KEINE = 0,
  HK_ART_AUS = 1,
  HK_ART_HEIZEN = 4,
  HK_ART_KUEHLEN = 5,
};

// Operating reasons (Betriebsstatus).
enum : uint8_t {
  HK_GRUND_DEAKTIVIERT = 2,
  HK_GRUND_DEFEKT = 3,
  HK_GRUND_RTH_AUS = 5,
  HK_GRUND_SCHORNSTEINFEGER = 6,
  HK_GRUND_BW_VORRANG = 7,
  HK_GRUND_FROSTSCHUTZ = 8,
  HK_GRUND_PARTY = 9,
  HK_GRUND_SOMMER = 10,
  HK_GRUND_FV_AUS = 11,
  HK_GRUND_HK_AUS = 12,
  HK_GRUND_NACHT = 13,
  HK_GRUND_TAG = 14,
  HK_GRUND_ESTRICH = 16,
  HK_GRUND_KUEHLUNG = 18,
  HK_GRUND_UEBERWAERME = 19,
  HK_GRUND_PAUSE = 20,
  HK_GRUND_NOTAUS = 21,
};

// Effective operating modes.
enum : uint8_t {
  HK_MODUS_AUTO = 0,
  HK_MODUS_TAG = 1,
  HK_MODUS_NACHT = 2,
  HK_MODUS_SOMMER = 3,
  HK_MODUS_URLAUB = 4,
  HK_MODUS_AUS = 5,
  HK_MODUS_ESTRICH = 6,
};

inline constexpr int HK_RTH = 5;

// One relay or pulse request.
struct HeizkreisAnforderung {
  int32_t wert;
  int16_t takt1;
  int16_t takt2;
};

struct HeizkreisParameter {
  // Input functions.
  uint16_t fVorlauf, fAussen, fFernversteller, fBas, fSensor4, fSensor5, fEnergiespar, fUeberwaerme;
  uint16_t fExtSchalter, fTaupunktSchalter, fFeuchte, fFeuchteTemperatur;
  uint16_t fRaum[HK_RTH];
  // Actuator functions.
  uint16_t aPumpe, aMischerAuf, aMischerZu, aNachheizung, aLadepumpe, aTemperatur, aKuehlung, aTaupunkt, aNotAus;
  uint16_t aRaum[HK_RTH];

  // Readings of the cycle.
  HeizkreisMesswert vorlauf, aussen, fernversteller, bas, sensor4, sensor5, energiespar, ueberwaerme;
  HeizkreisMesswert extSchalter, taupunktSchalter, feuchte, feuchteTemperatur;
  HeizkreisMesswert raum[HK_RTH];

  // Switches.
  uint8_t fahrenheit;
  uint8_t aktiviert;
  uint8_t betriebsart;  // effective mode 0..6
  uint8_t estrich;      // the screed drying overrides the mode
  uint8_t heizart;      // 0 none, 1 curve-based, 2 constant, 3 straight line
  uint8_t kurvenart;    // 1 curve, 2 curve with room influence, 3 room
  uint8_t heizkurve;    // slope in tenths
  uint8_t raumAuswahl;  // 1 minimum, 2 mean, 3 maximum deviation
  uint8_t raumFaktor;   // factor x 10
  uint8_t raumGewicht;
  uint8_t raumMax;  // thermostats counted at most (0 = all)
  uint8_t fernverstellerAn, basAn;
  uint8_t uhrStatus, uhrStatusNachheizung;  // 10 on, 9 off, 6 no timer
  uint8_t modusSchaltuhr;                   // 0 day/night, 1 day/off
  uint8_t nachheizungAn, nachheizungModus, nachheizungAktiviert, nachheizungBlockiert;
  uint8_t frostModus;  // 0 off, 1 flow, 2 outdoor
  uint8_t schornsteinfegerAn, schornsteinfegerLaeuft;
  uint8_t bwVorrangAn, warmwasserAktiv;
  uint8_t urlaubAktiv;
  uint8_t heizgrenzeAn, heizgrenze, sommerFenster;  // sommerFenster: time-window status of the summer day
  uint8_t rthHkAus, energiesparAn, ueberwaermeAn;
  uint8_t heizungAn, kuehlungAn;
  uint8_t kuehlAussen, kuehlExt, kuehlInvertiert, kuehlGerade, kuehlTimerAn, kuehlFenster;
  uint8_t taupunktModus;  // 0 off, 1 switch, 2 humidity
  uint8_t notAusAn;
  uint8_t feuchteGrenze, feuchteAus;
  uint8_t unterMinReset;
  uint8_t raumAn[HK_RTH], raumTyp[HK_RTH], raumUhr[HK_RTH];

  // Temperatures in tenths of the selected unit.
  int16_t dTTag, dTNacht, tMax, tMin, tVorgabe, ta1, tv1, ta2, tv2, raumStart;
  int16_t tSommerTag, tSommerNacht, frostSchwelle, frostSoll;
  int16_t mischerEin, mischerAus, nachheizungEin, nachheizungAus;
  int16_t ueberwaermeEin, ueberwaermeAus, ueberwaermeSoll, energiesparAus;
  int16_t kuehlAussenSchwelle, kuehlSoll, kta1, ktv1, kta2, ktv2, kuehlMin, kuehlMax, taupunktErhoehung;
  int16_t raumSoll[HK_RTH], raumAbsenkung[HK_RTH];

  // Times.
  uint16_t mittelFenster;     // s, 0 = averaging off
  uint16_t mischerIntervall;  // s
  uint16_t frostLaufzeit;     // s
  uint16_t energiesparPause, energiesparLaufzeit;  // s
  uint32_t systemdatum;

  // Results.
  uint8_t status, betriebsstatus, schalterAktiv, schalterBetriebsart, mischerStatus;
  uint8_t sommer, frost, kuehlModus, taupunktRelais;
  int16_t vorlaufSoll;
  uint8_t pumpe;
  HeizkreisAnforderung mischerAuf, mischerZu;
  uint8_t nachheizungRelais, ladepumpe;
  int16_t nachheizungTemperatur;
  uint8_t raumRelais[HK_RTH];
  uint8_t kuehlRelais, notAusRelais;
};

struct HeizkreisRaumZustand {
  uint8_t inBetrieb, zufrieden, raumFrost, zufriedenKuehlen, heizRelais, kuehlRelais, gueltig;
  int16_t abweichung;
};

// Instance data of a circuit, kept from cycle to cycle; zero at start.
struct HeizkreisZustand {
  // Remote adjuster: 0 off, 1 invalid, 2 lower end, 3 upper end, 4 in range.
  uint8_t fvZustand;
  int16_t fvKorrektur, fvVorlaufKorrektur;
  // Outdoor average.
  uint8_t mittelStatus, mittelLaeuft, mittelEinheit;
  uint16_t mittelAnzahl;
  int32_t mittelSumme;
  uint32_t mittelIndex;
  int16_t mittel;
  uint8_t sommerTag, sommerNacht, aussenFrost, sommer, sommerAbschaltung;
  // Frost protection: 0 idle, 1 running, 2 holding.
  uint8_t frostZustand, frostVorlauf, frostAktiv;
  uint16_t frostZaehler;
  // Room thermostats.
  uint8_t rthInBetrieb, rthAlle, rthAlleKuehlen, rthFrost;
  HeizkreisRaumZustand raum[HK_RTH];
  int16_t kurve, raumAbweichung, raumEinfluss;
  // The winner of the arbitration.
  int16_t soll;
  uint8_t art, anforderung, grund;
  uint32_t grundMaske;
  int16_t sollNachheizung;
  // Mixer.
  uint8_t totband;
  // Backup heating: state 0 off, 1 on, 2 run-on.
  uint8_t nhFlag4, nhFlag5, nhBedarf, nhFehler4, nhFehler5, nhZustand, nhRelais, nhPumpe;
  uint16_t nhNachlauf;
  int16_t nhTemperatur;
  // Energy saving: 0 normal, 1 pause, 2 forced run, 3 waiting.
  uint8_t esSpreizung, esZustand;
  uint16_t esZaehler;
  uint8_t ueberwaerme;
  // Cooling.
  uint8_t kuehlAktiv, kuehlAussen, notAus, unterMin, ersterSchlag, taupunktZustand, taupunktGueltig;
  int16_t kuehlSoll, taupunkt;  // taupunkt in tenths of a degree Celsius
  uint8_t schornsteinfeger, bwVorrang;
  // The flow reading of the last cycle (for the screed monitoring).
  int16_t vorlauf;
  uint8_t vorlaufStatus;
};
static_assert(sizeof(HeizkreisZustand) <= 164, "instance data of a circuit");

// The steps, in the order of the class algorithm.
void Heizung_MittleAussentemperatur(const HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_PruefeFernversteller(const HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_Kuehlung(HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_Ueberwaermeabfuhr(const HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_PruefeSommer(const HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_Frostschutz(const HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_PruefeRaumthermostate(const HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_BerechneKurve(const HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_BewerteBetriebsart(HeizkreisParameter* p, HeizkreisZustand* z, uint8_t uhrStatus);
void Heizung_Energiesparbetrieb(const HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_Mischer(HeizkreisParameter* p, HeizkreisZustand* z);
void Heizung_Nachheizung(HeizkreisParameter* p, HeizkreisZustand* z);

// The heating curve in tenths for an outdoor average in tenths.
int32_t Heizung_Heizkurve(int32_t aussen, int32_t steigung, bool fahrenheit);
// The dew point in tenths of a degree Celsius from a temperature in tenths of
// a degree Celsius and a humidity in percent.
int32_t Heizung_Taupunkt(int32_t temperaturC, int32_t feuchte);
// Tenths of a degree between the units, rounded to the nearest tenth.
int32_t Heizung_FahrenheitZuCelsius(int32_t f);
int32_t Heizung_CelsiusZuFahrenheit(int32_t c);

// The whole computation of one cycle on frame and state (inputs read).
void Heizung_HeizkreisBerechne(HeizkreisParameter* p, HeizkreisZustand* z);
