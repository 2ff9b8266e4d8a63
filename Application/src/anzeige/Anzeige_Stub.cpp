// Stand-ins for the display and menu engine until they are built: the
// language index and the redraw request are kept, the reaction to a new
// solar system number does nothing.
#include "anzeige/Anzeige_Hooks.h"

#include "TccUmgebung.h"

namespace {

Umgebung displayCopy;
int32_t languageIndex = 0;
bool redrawRequested = false;
int32_t homeCount = 0;
ValueId lastSetId = 0;

}  // namespace

Umgebung* Anzeige_GetUmgebung() { return &displayCopy; }

void Anzeige_CopyUmgebung(const Umgebung* env) {
  displayCopy = *env;
  displayCopy.funktionen = nullptr;
}

int Anzeige_OnSolarSystemIdChanged(int32_t) { return 0; }

void Inbetriebnahme_OnValueSet(ValueId id) { lastSetId = id; }

void Menu_SetLanguageIndex(int32_t index) { languageIndex = index >= 0 && index <= 6 ? index : 0; }

int32_t Menu_GetLanguageIndex() { return languageIndex; }

void Menu_RequestRedraw() { redrawRequested = true; }

__attribute__((weak)) void Anzeige_GoHome() { ++homeCount; }
