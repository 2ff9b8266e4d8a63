#pragma once
// Pt1000 sensors on the fake host's temperature inputs.
#include <cmath>
#include <map>

namespace heizungtest {

// A Pt1000 sensor's resistance in milliohm at t degrees Celsius.
inline int Pt1000Milliohm(double t) {
  return static_cast<int>(std::lround(1000.0 * (1 + 3.9083e-3 * t - 5.775e-7 * t * t) * 1000.0));
}

// The fake host's input reader: a temperature input (type 32) reads the
// temperature of its controller input (S1 is input 0) from the map; one not
// in the map reads open.
inline auto Pt1000Eingaenge(const std::map<int, double>& temperaturen) {
  return [&temperaturen](int input, int type) {
    if (type != 32) return 0;
    auto it = temperaturen.find(input + 1);
    if (it == temperaturen.end()) return 100000000;  // open
    return Pt1000Milliohm(it->second);
  };
}

}  // namespace heizungtest
