// The pulse-period meter of the impulse flow input: fed with the input's
// level on every 20 ms interrupt, it keeps the period between two rising
// edges in host ticks and counts the pulses until the measurement takes them.
#include "regelung/Regelung_Impuls.h"

#include "Tvm_App.h"
#include "Tvm_Platform.h"

int Impuls_MeasurePeriod(PulseMeter* meter, int level, int timeout) {
  if (meter == nullptr) return 0;
  const uint32_t t = Tvm_GetTicks();
  const uint32_t pegel = level != 0 ? 1u : 0u;
  if (meter->initialised == 0) {
    meter->lastLevel = pegel;
    meter->lastEdgeTime = t;
    meter->edgeSeen = 0;
    meter->spareFlag = 0;
    meter->period = 0;
    meter->pulseCount = 0;
    meter->newValue = 0;
    meter->maximumPeriod = 0xFFFFFFFFu;
    meter->initialised = 1;
  }
  const uint32_t dt = t - meter->lastEdgeTime;
  if (pegel != meter->lastLevel) {
    meter->lastLevel = pegel;
    if (pegel != 0) {
      // A period needs an edge before this one.
      if (meter->edgeSeen != 0) {
        meter->period = dt;
        meter->newValue = 1;
      }
      meter->lastEdgeTime = t;
      ++meter->pulseCount;
      meter->edgeSeen = 1;
      meter->spareFlag = 1;
    }
  }
  // No edge for too long: the flow stopped, the next edge starts a new period.
  if (dt >= meter->maximumPeriod || dt >= static_cast<uint32_t>(timeout)) {
    meter->lastEdgeTime = t;
    meter->edgeSeen = 0;
    meter->newValue = 1;
  }
  return 0;
}

void Impuls_ResetPeriod(PulseMeter* meter) {
  if (meter != nullptr) meter->initialised = 0;
}
