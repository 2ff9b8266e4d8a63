// Stand-in for the commissioning wizard until it is built: it only keeps
// the id of the value set last.
#include "anzeige/Anzeige_Hooks.h"

namespace {
ValueId lastSetId = 0;
}  // namespace

void Inbetriebnahme_OnValueSet(ValueId id) { lastSetId = id; }

// The display's reaction to a new solar system number (relay release,
// solar settings reset, speed-output links, presets) is not built yet: the
// control cycle's reconfiguration alone follows the new number.
int Anzeige_OnSolarSystemIdChanged(int32_t) { return 0; }
