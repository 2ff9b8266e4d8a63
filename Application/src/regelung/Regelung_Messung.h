#pragma once
// The measurement pass: reads the controller's inputs from the host, the
// extension modules' readings and the digital sensors from the bus records,
// and the heating circuits' virtual sensors; converts each reading by the
// type chosen for its input and writes the live values (both unit variants)
// and the statuses of the channel records. Also the range classification of
// a room unit's operating-mode switch, the irradiation conversion and the
// measurement hold-off that bus commands set.
#include <cstdint>

// Marks of a sensor value.
inline constexpr int16_t REGELUNG_UNTERBRECHUNG = 8888;   // open circuit
inline constexpr int16_t REGELUNG_KURZSCHLUSS = -8888;    // short circuit
inline constexpr int16_t REGELUNG_KEIN_WERT = 9999;       // no value (a switch: open)
inline constexpr int16_t REGELUNG_SCHALTER_ZU = -9999;    // a closed switch

// Live statuses of sensors and modules.
inline constexpr int8_t REGELUNG_STATUS_INAKTIV = 6;    // no type, no input, or not possible
inline constexpr int8_t REGELUNG_STATUS_OK = 7;
inline constexpr int8_t REGELUNG_STATUS_FEHLER = 8;
inline constexpr int8_t REGELUNG_STATUS_VORHANDEN = 9;  // a module that answers

// A reading of a controller sensor without a host input (type 32).
inline constexpr int32_t REGELUNG_OHNE_EINGANG_MILLIOHM = 10000000;
// Cycles a bus command holds the measurement off.
inline constexpr int8_t REGELUNG_MESSPAUSE_ZYKLEN = 30;

// Result of the range classification of an operating-mode switch.
struct RegelungBereich {
  int32_t bereich;  // 1..4, 0 for a fault
  int32_t wert;     // adjustment in tenths of a kelvin, or the fault's mark
  int32_t offset;   // reading minus the range's base, in milliohms
  int32_t status;   // 0, 1 interruption, 2 short circuit
};
// Classifies a reading in milliohms; -1023 without a result record, else 0.
int Regelung_Bereich(int32_t reading, RegelungBereich* result);
// Irradiation in W/m^2 of raw value x for the sensor class 0..9 ("A".."H",
// "J", "K"): 0 for another class or below 2, at most 1,350.
int32_t Regelung_Einstrahlung(int32_t x, int32_t divisor, int32_t klasse);

// One analogue sensor (17 or 18) of type 0..3 with the readings of its two
// voltage channels in microvolts.
void Regelung_AnalogSensor(int n, int typ, int32_t reading1, int32_t reading2);
// The flow rotor S21 of type 0..4 with its reading in millihertz.
void Regelung_FlowRotorSensor(int typ, int32_t millihertz);

// One measurement pass over every sensor; the production test's type
// overrides apply while its mode is on. Returns 0.
int Regelung_Messen();
// The pass with the production test's overrides given.
int Regelung_MessenModus(int produktionstest);

// The measurement step of a control cycle: the pass, unless a bus command
// holds measurement off (then the last values stay). Returns 0.
int Regelung_MessenSchritt();
// resume = 0 holds the measurement off for 30 cycles (set, not added); any
// other value ends the hold-off. Returns 0.
int Regelung_SetMessungPause(uint32_t resume);
// Once per control cycle, at its end: counts the hold-off down; a count at 0
// or below becomes 0.
void Regelung_MessPauseAbzaehlen();
int8_t Regelung_GetMessPauseZyklen();
