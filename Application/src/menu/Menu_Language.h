#pragma once
// The text language of the display: index 0..6 (German, English, French,
// Spanish, Italian, Finnish, Dutch) into every translated text table.
#include <cstdint>

// Sets the language; any value outside 0..6 selects 0 (German).
void Menu_SetLanguageIndex(int32_t index);
// The language in use, 0..6.
int32_t Menu_GetLanguageIndex();
