// The card's hooks into the menus: the day log's columns are the rows of the
// menu Datenlogger_CSV_KQ_Plus, shown as their conditions say and labelled
// with their row texts.
#include <cstring>

#include "Menu_Tables.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Model.h"
#include "sdkarte/SDKarte.h"

namespace {

// Gives the card code a table of functions through which it reads the column list without handling
// menu items itself. Tagesprotokoll supplies the record, or null when the menu has no items, and
// the other functions take that record back. Row indexes start at 0 and are not checked here, so a
// caller has to stay below SpaltenAnzahl.
const MenuRecord* Tagesprotokoll() {
  const MenuRecord* spalten = &Menu_Records[MENU_Datenlogger_CSV_KQ_Plus];
  return spalten->items != nullptr ? spalten : nullptr;
}

bool HatSpalten(const MenuRecord* spalten) { return spalten->items != nullptr; }

uint32_t SpaltenAnzahl(const MenuRecord* spalten) { return spalten->count; }

bool IstSpalteSichtbar(const MenuRecord* spalten, uint32_t i) {
  MenuItemState state{};
  Menu_InitItemState(&spalten->items[i], &state);
  return state.visible != 0;
}

const char* SpaltenName(const MenuRecord* spalten, uint32_t i) {
  const MenuItem& item = spalten->items[i];
  if (item.text == nullptr) return "";
  int32_t language = Menu_GetLanguageIndex();
  // An index outside the language range becomes 0 before it is used on the text array.
  if (language < 0 || language >= MENU_LANGUAGE_COUNT) language = 0;
  const char* t = item.text->text[language];
  return t != nullptr ? t : "";
}

bool IstSpaltenName(const MenuRecord* spalten, uint32_t i, const char* name) {
  const MenuItem& item = spalten->items[i];
  if (item.text == nullptr) return false;
  // Compares with every language's text, so a name still matches after the language was switched.
  for (const char* t : item.text->text)
    if (t != nullptr && std::strcmp(t, name) == 0) return true;
  return false;
}

ValueId SpaltenWert(const MenuRecord* spalten, uint32_t i) { return spalten->items[i].value; }

}  // namespace

const SDKarte_MenuHooks SDKarte_Menu_Hooks = {
    Tagesprotokoll, HatSpalten, SpaltenAnzahl, IstSpalteSichtbar, SpaltenName, IstSpaltenName, SpaltenWert,
};
