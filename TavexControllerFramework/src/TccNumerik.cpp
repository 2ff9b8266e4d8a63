#include "TccNumerik.h"

#include <cmath>

int32_t Tcc_BerechneProzent(uint32_t wert, int32_t basis) {
  // A base of 0 has no quotient; answer 0 rather than divide by it.
  if (basis == 0) return 0;
  // The product in 64 bits: from 21,474,837 on it no longer fits 32.
  const int64_t quotient = (int64_t)wert * 100 / basis;
  if (quotient < 0) return 0;
  if (quotient > 100) return 100;
  return (int32_t)quotient;
}

namespace {

// Takes the rounded-up candidate unless it exceeds the previous result while
// the truncated one differs, so that a shown step does not flicker.
int32_t MitHysterese(int32_t auf, int32_t ab, int16_t vorher) {
  if (auf < 0) auf = 0;
  if (ab < 0) ab = 0;
  return (auf != ab && (int16_t)auf > vorher) ? ab : auf;
}

}  // namespace

uint16_t Tcc_BerechneZehntelMitHysterese(int16_t wert, uint16_t teiler, uint16_t* vorher) {
  const int32_t d = (int16_t)teiler;
  int32_t auf = 0;
  int32_t ab = 0;
  if (d >= 1) {
    auf = (10 * wert + d / 2) / d;
    ab = (10 * wert) / d;
  }
  const uint16_t ergebnis = (uint16_t)MitHysterese(auf, ab, (int16_t)*vorher);
  *vorher = ergebnis;
  return ergebnis;
}

uint16_t Tcc_BerechneQuotientMitHysterese(int16_t wert, int16_t teiler, int16_t* vorher) {
  const int32_t d = teiler;
  int32_t auf = 0;
  int32_t ab = 0;
  if (d >= 1) {
    auf = (wert + (3 * d) / 2) / d;
    ab = (wert + d) / d;
  }
  const uint16_t ergebnis = (uint16_t)MitHysterese(auf, ab, *vorher);
  *vorher = (int16_t)ergebnis;
  return ergebnis;
}

// Never answers NaN or an infinity, so callers may convert the result to an
// integer: equal x values give y1 (the line has no slope there), and a
// result that is not finite falls back into the interval of y1 and y2.
float Tcc_Interpoliere(float x1, float y1, float x2, float y2, float x, uint8_t ohneBegrenzung) {
  if (!std::isfinite(y1)) y1 = 0.0f;
  if (!std::isfinite(y2)) y2 = y1;
  if (x1 == x2 || !std::isfinite(x1) || !std::isfinite(x2)) return y1;
  const float steigung = (y2 - y1) / (x2 - x1);
  const float achsenabschnitt = y1 - steigung * x1;
  const float produkt = steigung * x;
  float y = produkt + achsenabschnitt;
  const float unten = y2 > y1 ? y1 : y2;
  const float oben = y2 > y1 ? y2 : y1;
  if (std::isnan(y)) return std::isnan(x) ? y1 : (x > x1 ? y2 : y1);
  if (!ohneBegrenzung || !std::isfinite(y)) {
    if (y < unten) y = unten;
    if (y > oben) y = oben;
  }
  return y;
}

uint32_t Tcc_GetNiedrigstesBit(uint32_t maske) { return maske & (0u - maske); }

bool Tcc_IstWochentagGesetzt(uint32_t sekunden, uint8_t tagesMaske) {
  return ((tagesMaske >> ((sekunden / 86400u) % 7u)) & 1u) != 0;
}

bool Tcc_IstWochentagGesetztByRecord(const uint32_t* record, uint8_t tagesMaske) {
  return Tcc_IstWochentagGesetzt(record[3], tagesMaske);
}
