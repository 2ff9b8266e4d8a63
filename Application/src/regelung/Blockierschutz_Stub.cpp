// Stand-in for the anti-seize sweep's live state until the sweep is built: it
// holds what the sweep sets, idle (status 9, no relay) from the start.
#include "regelung/Regelung_Blockierschutz.h"

#include "Tcc.h"

namespace {
int8_t status = TCC_STATUS_AUS;
int8_t relaisNr = 0;
}  // namespace

int8_t Blockierschutz_GetStatus() { return status; }
int8_t Blockierschutz_GetRelaisNr() { return relaisNr; }

void Blockierschutz_SetLiveZustand(int8_t s, int8_t r) {
  status = s;
  relaisNr = r;
}
