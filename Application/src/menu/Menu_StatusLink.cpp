// The link of the home key to a status page (see Menu_StatusLink.h).
#include "menu/Menu_StatusLink.h"

#include <cstdio>

#include "Menu_Tables.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Templates.h"
#include "menu/Menu_Actions.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Predicates.h"
#include "menu/Menu_Screens.h"

namespace {

// A link is one code from 0 to 67, and the functions here translate it into a status page, a list
// row or a name. Optional functions have two forms of code: the stored value counts by slot, the
// edit value by sorted position, and the two are matched through the object's name value. Opening
// the edit list converts slot to sorted form, and confirming converts it back. The row map is
// built on first use and then serves the selection, the radio marks and the lookup by row.
constexpr int32_t kCodes = 68;
constexpr int32_t kSolarSystem = 0;
constexpr int32_t kBilanzwerte = 63;
constexpr int32_t kMeldungen = 64;
constexpr int32_t kPartnerInfo = 67;
// The circuit number is added to this base starting at 1, so circuits 1 to 7 give menus 745 to
// 751. Both bases depend on the numbering of the menus.
constexpr uint16_t kStatusHeizkreisBasis = 744;
constexpr uint16_t kStatusRelaisAnforderungBasis = 751;

// One range of optional functions: its first code, size, the slot name and
// the sorted entries' name and status-page values.
struct Bereich {
  // Entry n of a range has code first + n - 1, so the third of kAnlage is 17 + 3 - 1 = 19.
  int32_t first;
  int32_t count;
  const char* slotName;    // printf pattern of the slot's name value
  const char* sortedName;  // ... of the sorted entry's name value
  const char* sortedMenu;  // ... of the sorted entry's status page
};

constexpr Bereich kSolar{1, 16, "Solar_Wf%d_Name", "Solar_SortierteWf%d_Name", "Solar_SortierteWf%d_StatusMenuId"};
constexpr Bereich kAnlage{17, 16, "Anlage_Wf%d_Name", "Anlage_SortierteWf%d_Name", "Anlage_SortierteWf%d_StatusMenuId"};
constexpr Bereich kHeizung{33, 16, "Heizung_Wf%d_Name", "Heizung_SortierteWf%d_Name",
                           "Heizung_SortierteWf%d_StatusMenuId"};
constexpr Bereich kWmz{56, 7, "Wmz%d_Name", "Wmz_SortierterWmz%d_Name", "Wmz_SortierterWmz%d_StatusMenuId"};
// Ranges with a sorted form. Heating circuits (49 to 55) and relay requests (65 and 66) are absent
// because their code is the same in both forms.
constexpr const Bereich* kBereiche[] = {&kSolar, &kAnlage, &kHeizung, &kWmz};

// The pattern must hold exactly one integer placeholder. A name without a value gives id 0.
ValueId Id(const char* pattern, int32_t n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, static_cast<int>(n));
  return Values_FindIdByName(name);
}

// A missing value reads as 0 and is thus treated like an empty name, which spares the callers a
// separate test.
int32_t Get(const char* pattern, int32_t n) {
  const ValueId id = Id(pattern, n);
  return id != 0 ? Values_GetById(id) : 0;
}

// Position within the range counted from 1, or 0 outside it, so the result doubles as a condition:
// 20 in 17 to 32 gives 4.
int32_t InRange(int32_t code, int32_t first, int32_t last) { return code >= first && code <= last ? code - first + 1 : 0; }

const Bereich* BereichOf(int32_t code) {
  for (const Bereich* b : kBereiche) {
    if (InRange(code, b->first, b->first + b->count - 1) != 0) return b;
  }
  return nullptr;
}

// The sorted position of the slot's object (0 when the slot or entry is missing).
int32_t SortedOfSlot(const Bereich& b, int32_t slot) {
  const int32_t name = Get(b.slotName, slot);
  // An empty slot is turned away first, since its 0 would otherwise match the first unused sorted
  // entry.
  if (name == 0) return 0;
  for (int32_t k = 1; k <= b.count; ++k) {
    // Equal name values identify the object. If slot 3 holds name 7 and sorted entry 1 holds 7
    // too, the result is 1; of several equal entries the lowest wins.
    if (Get(b.sortedName, k) == name) return k;
  }
  return 0;
}

// Inverse of SortedOfSlot, with the same rule for empty entries and duplicates.
int32_t SlotOfSorted(const Bereich& b, int32_t k) {
  const int32_t name = Get(b.sortedName, k);
  if (name == 0) return 0;
  for (int32_t slot = 1; slot <= b.count; ++slot) {
    if (Get(b.slotName, slot) == name) return slot;
  }
  return 0;
}

// The link map, read once from the rows of the edit list: each selectable
// row names its object's status page through its second value; the rows of
// the pages without an object (no second value) follow the order of
// kOhneObjekt.
const MenuItem* linkRows[kCodes];
bool linkMapBuilt = false;

void BuildLinkMap() {
  if (linkMapBuilt) return;
  linkMapBuilt = true;
  static constexpr int32_t kOhneObjekt[] = {kBilanzwerte, kMeldungen, kPartnerInfo};
  uint32_t ohneObjekt = 0;
  const MenuRecord& menu = Menu_Records[MENU_EditStatusMenuVerknuepfung];
  for (uint32_t i = 0; i < menu.count; ++i) {
    const MenuItem* item = &menu.items[i];
    // Headings and other rows that cannot be chosen carry a different action and get no code.
    if (item->action != Menu_ActionCommand_SelectInEditStatusMenuVerknuepfung) continue;
    const ValueId second = item->secondValue;
    int32_t code = -1;
    // Rows without a second value take the codes 63, 64 and 67 in the order they appear, so
    // rearranging those rows in the table would swap their meaning.
    if (second == 0 && ohneObjekt < sizeof kOhneObjekt / sizeof kOhneObjekt[0]) code = kOhneObjekt[ohneObjekt++];
    if (second == ValueId_Solar_SystemId) code = kSolarSystem;
    // The tests for code < 0 in this and the following loops let the first match stand and end the
    // search.
    for (int32_t n = 1; n <= 2 && code < 0; ++n) {
      if (Id("Heizung_RelaisAnforderung%d_Name", n) == second) code = 64 + n;
    }
    for (const Bereich* b : kBereiche) {
      for (int32_t k = 1; k <= b->count && code < 0; ++k) {
        // A row whose second value is Anlage_SortierteWf3_StatusMenuId gets 17 + 3 - 1 = 19. This
        // is a sorted position, which is why the map works with list codes.
        if (Id(b->sortedMenu, k) == second) code = b->first + k - 1;
      }
    }
    for (int32_t n = 1; n <= 7 && code < 0; ++n) {
      if (Id("Heizung_Heizkreis%d_StatusMenuId", n) == second) code = 48 + n;
    }
    // If two rows lead to the same code, the first one keeps it.
    if (code >= 0 && code < kCodes && linkRows[code] == nullptr) linkRows[code] = item;
  }
}

}  // namespace

// Like its five companions, this gives the number within its range counted from 1, or 0 when the
// code lies outside.
int32_t Menu_StatusLinkSolarWf(int32_t code) { return InRange(code, 1, 16); }
int32_t Menu_StatusLinkAnlageWf(int32_t code) { return InRange(code, 17, 32); }
int32_t Menu_StatusLinkHeizungRelais(int32_t code) { return InRange(code, 65, 66); }
int32_t Menu_StatusLinkHeizungWf(int32_t code) { return InRange(code, 33, 48); }
int32_t Menu_StatusLinkHeizkreis(int32_t code) { return InRange(code, 49, 55); }
int32_t Menu_StatusLinkWmz(int32_t code) { return InRange(code, 56, 62); }

uint16_t Menu_StatusLinkToListCode(int32_t code) {
  const Bereich* b = BereichOf(code);
  if (b == nullptr) return static_cast<uint16_t>(code);
  // Slot code 19 is slot 3 of its range; if that object stands first in the sorted list, the list
  // code is 17. An object no longer present gives MENU_STATUSLINK_NONE, and codes outside the
  // sorted ranges have already been returned unchanged.
  const int32_t k = SortedOfSlot(*b, code - b->first + 1);
  return k != 0 ? static_cast<uint16_t>(b->first + k - 1) : MENU_STATUSLINK_NONE;
}

uint16_t Menu_StatusLinkToSlotCode(int32_t code) {
  const Bereich* b = BereichOf(code);
  if (b == nullptr) return static_cast<uint16_t>(code);
  // The way back: list code 17 becomes 19 again as long as the first sorted entry carries the name
  // of slot 3.
  const int32_t slot = SlotOfSorted(*b, code - b->first + 1);
  return slot != 0 ? static_cast<uint16_t>(b->first + slot - 1) : MENU_STATUSLINK_NONE;
}

uint16_t Menu_GetLinkedStatusPage() {
  const int32_t code = Values_GetById(ValueId_StatusMenuVerknuepfung);
  if (const Bereich* b = BereichOf(code)) {
    // The sorted position is looked up at each call, so the link follows its object when the
    // sorting changes.
    const int32_t k = SortedOfSlot(*b, code - b->first + 1);
    if (k == 0) return MENU_COUNT;
    const int32_t page = Get(b->sortedMenu, k);
    // MENU_COUNT stands for "no page" both here and when the object is gone; the range test keeps
    // the cast from cutting off a larger value.
    return page >= 0 && page < MENU_COUNT ? static_cast<uint16_t>(page) : MENU_COUNT;
  }
  // Code 50 is circuit 2 and gives menu 746; code 66 below is relay request 2 and gives 753.
  if (const int32_t n = Menu_StatusLinkHeizkreis(code)) return static_cast<uint16_t>(kStatusHeizkreisBasis + n);
  if (const int32_t n = Menu_StatusLinkHeizungRelais(code)) {
    return static_cast<uint16_t>(kStatusRelaisAnforderungBasis + n);
  }
  switch (code) {
    case kSolarSystem:
      return MENU_Status_Solar_System;
    case kBilanzwerte:
      return MENU_Status_MessBilanzwerte;
    case kMeldungen:
      return MENU_Status_Meldungen;
    case kPartnerInfo:
      return MENU_Status_DornavelCalvantisPbInfoMenu;
    default:
      return MENU_COUNT;
  }
}

void Menu_OpenLinkedStatusPage() {
  const uint16_t page = Menu_GetLinkedStatusPage();
  // Without a usable page the present screen simply stays.
  if (page < MENU_COUNT && Menu_FindRecord(page) != nullptr) Menu_Jump(page);
}

const MenuItem* Menu_FindStatusLinkByCode(int32_t code) {
  // Both lookups build the map themselves, so no start-up call is needed.
  BuildLinkMap();
  return code >= 0 && code < kCodes ? linkRows[code] : nullptr;
}

int32_t Menu_FindStatusLinkByItem(const MenuItem* item) {
  BuildLinkMap();
  for (int32_t code = 0; item != nullptr && code < kCodes; ++code) {
    if (linkRows[code] == item) return code;
  }
  return -1;
}

// ---------------------------------------------------------------- the edit list

void Menu_ActionCommand_EditStatusMenuVerknuepfung(const MenuItem*) {
  // Editing works on a separate value in list form; the stored link keeps its old setting until a
  // marked row is confirmed.
  Values_SetById(ValueId_EditableStatusMenuVerknuepfung,
                 static_cast<int16_t>(Menu_StatusLinkToListCode(Values_GetById(ValueId_StatusMenuVerknuepfung))));
  Menu_EditValue(ValueId_EditableStatusMenuVerknuepfung);
}

int32_t Menu_HandleEditStatusMenuVerknuepfung(uint16_t code, uint16_t param, uint32_t value) {
  // The list handles the event first, so the row selected below for ENTERED is not replaced by its
  // own handling.
  const int32_t taken = Menu_HandleStandardList(code, param, value);
  if (code == MENU_EVENT_ENTERED) {
    const MenuItem* row = Menu_FindStatusLinkByCode(Values_GetById(ValueId_EditableStatusMenuVerknuepfung));
    if (row != nullptr) Menu_SelectItem(row);
  }
  return taken;
}

// The first OK marks a row, a second OK on the marked row stores the link.
void Menu_ActionCommand_SelectInEditStatusMenuVerknuepfung(const MenuItem* item) {
  const int32_t code = Menu_FindStatusLinkByItem(item);
  if (code < 0) return;
  if (code == Values_GetById(ValueId_EditableStatusMenuVerknuepfung)) {
    const uint16_t slot = Menu_StatusLinkToSlotCode(code);
    // If the object has disappeared meanwhile, the old link is kept, but the screen is left all
    // the same.
    if (slot != MENU_STATUSLINK_NONE) Values_SetById(ValueId_StatusMenuVerknuepfung, slot);
    Menu_Back();
    return;
  }
  Values_SetById(ValueId_EditableStatusMenuVerknuepfung, code);
  // The rows are refreshed with the selection kept, so the radio mark moves to the newly chosen
  // row while the cursor stays.
  Menu_RefreshKeepSelection();
  Menu_RequestRedraw();
}

void Menu_MarkStatusMenuVerknuepfung(MenuItemState* state) {
  if (state == nullptr) return;
  const int32_t code = Menu_FindStatusLinkByItem(state->item);
  // The test for code >= 0 keeps a row outside the map from looking chosen when the edit value is
  // -1.
  state->format = code >= 0 && code == Values_GetById(ValueId_EditableStatusMenuVerknuepfung) ? MENU_FORMAT_RADIO_ON
                                                                                                : MENU_FORMAT_RADIO_OFF;
}

// Tells whether a group of the edit list has at least one object to offer; an unknown group has
// none. Group 0 goes by the system id, which must be above 9999, the others by a name value that
// is not 0.
int32_t Menu_IsStatusMenuGruppeVerfuegbar(int32_t group) {
  switch (group) {
    case 0:
      return Values_GetById(ValueId_Solar_SystemId) > 9999 ? 1 : 0;
    case 1:
      for (int32_t k = 1; k <= 16; ++k) {
        if (Get("Anlage_SortierteWf%d_Name", k) != 0) return 1;
      }
      return 0;
    case 2: {
      static const char* const kRelais[] = {"Heizung_RelaisAnforderung%d_Name", "Heizung_RelaisPumpe%d_Name",
                                            "Heizung_RelaisVentil%d_Name"};
      // One relay request, pump or valve with a name is enough; otherwise the sorted functions and
      // then the heating circuits are tried.
      for (const char* pattern : kRelais) {
        for (int32_t n = 1; n <= 2; ++n) {
          if (Get(pattern, n) != 0) return 1;
        }
      }
      for (int32_t k = 1; k <= 16; ++k) {
        if (Get("Heizung_SortierteWf%d_Name", k) != 0) return 1;
      }
      for (int32_t n = 1; n <= 7; ++n) {
        if (Get("Heizung_Heizkreis%d_Name", n) != 0) return 1;
      }
      return 0;
    }
    case 3:
      for (int32_t k = 1; k <= 7; ++k) {
        if (Get("Wmz_SortierterWmz%d_Name", k) != 0) return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------- texts

// The linked object's name; without an object the code's own text. The edit
// value holds the list form, the stored value the slot form.
void Menu_PrintStatusLinkName(ValueId id, int32_t code, ValueTextMode mode) {
  if (id == ValueId_EditableStatusMenuVerknuepfung) {
    // Names are read from the slots below, so a list code is converted first. If no slot matches,
    // the code stays as it is.
    const uint16_t slot = Menu_StatusLinkToSlotCode(code);
    if (slot != MENU_STATUSLINK_NONE) code = slot;
  }
  ValueId name = 0;
  if (const Bereich* b = BereichOf(code)) {
    name = Id(b->slotName, code - b->first + 1);
  } else if (const int32_t n = Menu_StatusLinkHeizkreis(code)) {
    name = Id("Heizung_Heizkreis%d_Name", n);
  } else if (const int32_t n = Menu_StatusLinkHeizungRelais(code)) {
    name = Id("Heizung_RelaisAnforderung%d_Name", n);
  }
  // An object that is missing or has name value 0 falls through to the text belonging to the code
  // itself, so codes such as 0, 63, 64 and 67 also get their text there.
  if (name != 0 && Values_GetById(name) != 0) {
    Values_AppendTextById(name, Values_GetById(name), mode);
  } else {
    Values_TemplateText_ByKind(id, code, mode);
  }
}

void Menu_PrintStatusLinkShortName(ValueId id, int32_t code, ValueTextMode mode) {
  Menu_PrintStatusLinkName(id, code, mode);
}
