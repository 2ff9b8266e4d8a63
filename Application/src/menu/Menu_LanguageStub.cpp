// Stand-in for the menu engine's language selection until the menu engine is
// built: keeps the index the post-set hook of Language sets.
#include "menu/Menu_Language.h"

namespace {
int32_t languageIndex = 0;
}

void Menu_SetLanguageIndex(int32_t index) { languageIndex = index >= 0 && index <= 6 ? index : 0; }

int32_t Menu_GetLanguageIndex() { return languageIndex; }
