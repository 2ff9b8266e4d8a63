#pragma once
// Helpers the solar class units share: the unit choice of built-in constants
// and parameters, mask bits switched by the hysteresis, readings of inputs.
#include <cstdint>

#include "TccEingaenge.h"
#include "TccUmgebung.h"
#include "regelung/Regelung_Schalten.h"

namespace solar {

// The environment's unit flag: 1 while Fahrenheit is selected.
inline bool Fahrenheit(const Umgebung* env) { return env->temperaturEinheit == 1; }
// The built-in constant of the environment's unit: Celsius/K or Fahrenheit.
inline int16_t K(const Umgebung* env, int16_t celsius, int16_t fahrenheit) {
  return Fahrenheit(env) ? fahrenheit : celsius;
}

inline bool Bit(uint32_t maske, int n) { return (maske >> n & 1u) != 0; }
inline void Setze(uint8_t& maske, int n, bool ein) {
  maske = static_cast<uint8_t>(ein ? maske | 1u << n : maske & ~(1u << n));
}
// Sets the bit on a switch-on result, clears it on a switch-off, else keeps it.
inline void Hysterese(uint8_t& maske, int n, int32_t wert, int32_t ein, int32_t aus) {
  const int r = Regelung_Hysterese(wert, ein, aus);
  if (r == REGELUNG_HYSTERESE_EIN) Setze(maske, n, true);
  if (r == REGELUNG_HYSTERESE_AUS) Setze(maske, n, false);
}
// Over x with hysteresis h: set at t >= x, cleared at t <= x - h.
inline void Ueber(uint8_t& maske, int n, int32_t t, int32_t x, int32_t h) { Hysterese(maske, n, t - x, 0, -h); }

inline constexpr uint8_t GUELTIG = 7;
// A reading by input function; status GUELTIG when valid.
inline int16_t Lese(Umgebung* env, uint16_t funktion, uint8_t* status) {
  *status = 0;
  if (funktion == 0) return 0;
  return static_cast<int16_t>(Tcc_LeseEingangByFunktion(env, funktion, status));
}

// The lowest store of a mask (bit), 0 when empty.
inline uint8_t Niedrigste(uint32_t maske) { return static_cast<uint8_t>(maske & (~maske + 1u)); }

}  // namespace solar
