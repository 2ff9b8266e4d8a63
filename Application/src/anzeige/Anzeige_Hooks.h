#pragma once
// What the value registry calls in the display and the menu engine: the
// display's copy of the control environment, the reactions to a new scheme
// and a new solar system number, the commissioning wizard's notice of a set
// value, the text language and the redraw request.
#include <cstdint>

#include "Values_Directory.h"
// The display's environment copy, the language, the redraw request, the
// firmware update question and the way home, which the areas below call too.
#include "regelung/Regelung_Anzeige.h"

struct Umgebung;

// Reloads the presets of a hydraulic scheme; the result of Config_LoadSchema.
int Anzeige_OnSchemaChanged(int32_t schema);
// 1 when the controller has presets for the scheme (the image's or its own).
int32_t Anzeige_IsSchemaBekannt(int32_t schema);
// Takes the stored Schema as the one block A holds (at start-up).
void Anzeige_MerkeSchema();
// Re-applies the solar system layout of the number.
int Anzeige_OnSolarSystemIdChanged(int32_t systemId);
// Tells the commissioning wizard which value was set.
void Inbetriebnahme_OnValueSet(ValueId id);

// Text language index 0..6 (German, English, French, Spanish, Italian,
// Finnish, Dutch); any other value selects 0.
void Menu_SetLanguageIndex(int32_t index);
