// Stand-in for the commissioning wizard until it is built: it only keeps
// the id of the value set last.
#include "anzeige/Anzeige_Hooks.h"

namespace {
ValueId lastSetId = 0;
}  // namespace

void Inbetriebnahme_OnValueSet(ValueId id) { lastSetId = id; }
