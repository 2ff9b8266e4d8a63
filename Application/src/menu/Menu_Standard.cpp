// The shared screen handlers and status paging (see Menu_Standard.h).
#include "menu/Menu_Standard.h"

#include <cstdio>
#include <cstring>

#include "Gfx.h"
#include "Menu_Tables.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_Bestaetigung.h"
#include "menu/Menu_Conditions.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"
#include "menu/Menu_Screens.h"

namespace {

// Shared handlers turn an event into drawing, paging, selection or a call to the generic key
// functions, and return a nonzero result when the event is taken. The order of tests matters in
// them: keys a screen uses itself come before Anzeige_HandleCommonEvent, and the list handler
// comes last. Paging keeps no state of its own. Menu_ListStatusPages rebuilds the list of existing
// pages from named conditions at each step, and Menu_StepStatusPage finds the present page in it
// and replaces it with its neighbour.
constexpr uint32_t kPartListLimit = 4148;
constexpr uint32_t kStatusPagesMax = 64;

void DrawBitmap(int32_t x, int32_t y, const Bitmap& b) {
  Gfx_DrawBitmap(static_cast<uint32_t>(x), static_cast<uint32_t>(y), &b, 0);
}

// True for the header condition itself and for a combined condition that names it directly among
// its parts; a combined condition nested inside another is not opened.
bool CarriesTopHeader(uint16_t id) {
  if (id == COND_TopHeader) return true;
  // Both range tests must pass before id - MENU_CONDITION_BASE is used as a table index.
  if (id < MENU_CONDITION_BASE || id - MENU_CONDITION_BASE >= MENU_CONDITION_COUNT) return false;
  if (Menu_Conditions[id - MENU_CONDITION_BASE].kind != MENU_COND_COMBINED) return false;
  uint32_t n = 0;
  // A part list normally ends at a 0 entry; the pool size and the step limit end the walk if none
  // comes.
  for (uint32_t i = Menu_ConditionStarts[id - MENU_CONDITION_BASE]; i < MENU_PART_POOL_SIZE && n < kPartListLimit;
       ++i, ++n) {
    const uint16_t part = Menu_ConditionParts[i];
    if (part == 0) return false;
    if (part == COND_TopHeader) return true;
  }
  return false;
}

// Whether a named condition lets a row be shown.
bool Holds(const char* name) {
  const uint16_t id = Menu_FindConditionId(name);
  if (id == 0) return false;
  // A throwaway row carrying nothing but the condition lets Menu_InitItemState evaluate it exactly
  // as for a real row. An unknown name has already counted as not fulfilled.
  const MenuItem item{nullptr, id, 0, 0, 0, nullptr};
  MenuItemState state{};
  Menu_InitItemState(&item, &state);
  return state.visible != 0;
}

// Status page of the n-th sorted entry, or MENU_COUNT if there is none. For "Solar", "SortierteWf"
// and 3 it asks Solar_SortierteWf3_Vorhanden, then the _StatusMenuVorhanden condition, and last
// reads the page from Solar_SortierteWf3_StatusMenuId.
uint16_t SortedPage(const char* family, const char* counter, int n) {
  char name[64];
  std::snprintf(name, sizeof name, "%s_%s%d_Vorhanden", family, counter, n);
  if (!Holds(name)) return MENU_COUNT;
  std::snprintf(name, sizeof name, "%s_%s%d_StatusMenuVorhanden", family, counter, n);
  if (!Holds(name)) return MENU_COUNT;
  std::snprintf(name, sizeof name, "%s_%s%d_StatusMenuId", family, counter, n);
  const ValueId id = Values_FindIdByName(name);
  // A missing value becomes -1, which the range test below rejects, so it cannot be mistaken for
  // menu 0.
  const int32_t page = id != 0 ? Values_GetById(id) : -1;
  return page >= 0 && page < MENU_COUNT && Menu_FindRecord(static_cast<uint32_t>(page)) != nullptr
             ? static_cast<uint16_t>(page)
             : MENU_COUNT;
}

// Compares the name with each named menu in turn; MENU_COUNT means not found, and Add drops that
// value.
uint16_t MenuByName(const char* name) {
  for (uint16_t id = 0; id < MENU_COUNT; ++id) {
    if (Menu_Names[id] != nullptr && std::strcmp(Menu_Names[id], name) == 0) return id;
  }
  return MENU_COUNT;
}

// MENU_COUNT is accepted and ignored, so callers can pass a failed lookup straight in. A page
// already listed keeps its first place: paging finds the present page by its first match, and a
// second entry would send it back to an earlier position.
void Add(uint16_t* pages, uint32_t max, uint32_t* count, uint16_t page) {
  if (page >= MENU_COUNT || *count >= max) return;
  for (uint32_t i = 0; i < *count; ++i) {
    if (pages[i] == page) return;
  }
  pages[(*count)++] = page;
}

// Returns 1 so that a handler can return the draw call directly as "event taken".
int32_t ListDraw(uint32_t marker, uint32_t marks) {
  Menu_DrawList(&Font_Small, &Font_Normal, marker);
  if (marks != 0) Menu_DrawListScrollMarks();
  Anzeige_FlushDisplay();
  return 1;
}

}  // namespace

// ---------------------------------------------------------------- lists

int32_t Menu_HandleStandardList(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) return ListDraw(1, 1);
  if (Anzeige_HandleCommonEvent(code, param) != 0) return 1;
  // The tick ends here after the rows have been refreshed with the selection index kept; it does
  // not reach Menu_HandleListEvent, as it may in the plain list.
  if (code == MENU_EVENT_TICK) {
    Menu_RefreshKeepIndex();
    return 1;
  }
  return Menu_HandleListEvent(code, param, value, 0);
}

int32_t Menu_HandlePlainList(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) return ListDraw(0, 0);
  if (Anzeige_HandleCommonEvent(code, param) != 0) return 1;
  return Menu_HandleListEvent(code, param, value, 0);
}

int32_t Menu_HandleModulList(uint16_t code, uint16_t param, uint32_t value) {
  return Menu_HandlePlainList(code, param, value);
}

int32_t Menu_HandleStatusList(uint16_t code, uint16_t param, uint32_t value) {
  switch (code) {
    case MENU_EVENT_DRAW:
      return ListDraw(1, 1);
    // Left and right act as up and down in this list. They are handled before the common events,
    // and the wrap argument 0 makes the selection stop at both ends.
    case MENU_KEY_PREV:
    case MENU_KEY_LEFT:
    case MENU_KEY_DOWN_ALT:
      Menu_MoveStatusSelection(-1, 0);
      Menu_ResetIdleCount();
      return 1;
    case MENU_KEY_NEXT:
    case MENU_KEY_RIGHT:
    case MENU_KEY_UP_ALT:
      Menu_MoveStatusSelection(1, 0);
      Menu_ResetIdleCount();
      return 1;
    default:
      break;
  }
  if (Anzeige_HandleCommonEvent(code, param) != 0) return 1;
  return Menu_HandleListEvent(code, param, value, 0);
}

int32_t Menu_HandleStatusPage(uint16_t code, uint16_t param, uint32_t value) {
  // Left and right belong to paging here and are taken before the list sees them.
  if (code == MENU_KEY_LEFT || code == MENU_KEY_RIGHT) {
    Menu_StepStatusPage(code == MENU_KEY_LEFT ? -1 : 1);
    return 1;
  }
  return Menu_HandleStandardList(code, param, value);
}

int32_t Menu_HandleWmzStatusPage(uint16_t code, uint16_t param, uint32_t value) {
  // The test must precede the status list, which would otherwise use left and right to move the
  // selection.
  if (code == MENU_KEY_LEFT || code == MENU_KEY_RIGHT) {
    Menu_StepStatusPage(code == MENU_KEY_LEFT ? -1 : 1);
    return 1;
  }
  return Menu_HandleStatusList(code, param, value);
}

void Menu_DrawListScrollMarks() {
  const int32_t s = Menu_GetSelection();
  const int32_t r = static_cast<int32_t>(Menu_GetCursorRow());
  const int32_t p = static_cast<int32_t>(Menu_GetRows());
  const int32_t n = static_cast<int32_t>(Menu_GetVisibleCount());
  // s - r is the list index belonging to screen row 0. With selection 6 on row 2, 4 rows and 9
  // entries it is 4, so rows lie above, and 4 + 4 = 8 is below 9, so one lies below as well.
  if (s - r > 0) DrawBitmap(120, 1, Symbol_ScrollUp);
  if (s - r + p < n) DrawBitmap(120, 8, Symbol_ScrollDown);
}

void Menu_DrawListScrollMarksForTimer() { Menu_DrawListScrollMarks(); }

int32_t Menu_IsSectionHeader(int32_t index) {
  // Index 0 is refused too, and a negative index is sorted out before the cast to unsigned could
  // make it large.
  if (index < 1 || static_cast<uint32_t>(index) >= Menu_GetVisibleCount()) return 0;
  const MenuItemState* s = Menu_GetVisibleState(static_cast<uint32_t>(index));
  if (s == nullptr || s->item == nullptr) return 0;
  return CarriesTopHeader(s->item->condition) ? 1 : 0;
}

// Works out a wished selection s2 and cursor row r2, lets section headers adjust the row, and then
// limits both. Index 0 and screen row 0 are left to the title, so both values start at 1.
int32_t Menu_MoveStatusSelection(int32_t direction, uint32_t wrap) {
  const int32_t n = static_cast<int32_t>(Menu_GetVisibleCount());
  const int32_t p = static_cast<int32_t>(Menu_GetRows());
  const int32_t s = Menu_GetSelection();
  const int32_t r = static_cast<int32_t>(Menu_GetCursorRow());
  int32_t s2 = s + direction;
  int32_t r2 = r + direction;
  if (wrap != 0) {
    // The wrap runs over the n - 1 selectable rows: with n = 10, 0 becomes 9 and 10 becomes 1.
    if (s2 < 1) s2 += n - 1;
    else if (s2 >= n) s2 -= n - 1;
  }
  if (s2 != s) {
    if (direction > 0) {
      // A section header moved onto starts the page.
      if (Menu_IsSectionHeader(s2) != 0) r2 = 1;
    } else {
      // Moving up looks for the nearest header that still fits on the page with the selection and
      // puts it on screen row 1. With the new selection 5 and a header at 4, k is 1 and the cursor
      // goes to row 2.
      for (int32_t k = 0; k < p - 1; ++k) {
        if (Menu_IsSectionHeader(s2 - k) != 0) {
          r2 = k + 1;
          break;
        }
      }
    }
  }
  // The upper limit is applied before the lower one, so a list with nothing but a title, or with
  // no rows, still ends at 1.
  if (s2 > n - 1) s2 = n - 1;
  if (s2 < 1) s2 = 1;
  // A cursor row beyond the selection would make the first index of the page negative.
  if (r2 > s2) r2 = s2;
  if (r2 > p - 1) r2 = p - 1;
  if (r2 < 1) r2 = 1;
  // Nothing changed, for instance at the end of a list, so no redraw is requested.
  if (s2 == s && r2 == r) return 0;
  Menu_SetSelectionAndCursor(s2, static_cast<uint32_t>(r2));
  Menu_RequestRedraw();
  return 1;
}

// ---------------------------------------------------------------- status paging

uint32_t Menu_ListStatusPages(uint16_t* pages, uint32_t max) {
  // The order of the blocks below is the paging order the user sees. Pages beyond max are left
  // out, so the count fits the caller's array.
  uint32_t count = 0;
  char name[64];
  if (Holds("Status_Kategorie_Solar_Vorhanden")) Add(pages, max, &count, MENU_Status_Solar_System);
  for (int n = 1; n <= 16; ++n) Add(pages, max, &count, SortedPage("Solar", "SortierteWf", n));
  for (int n = 1; n <= 16; ++n) Add(pages, max, &count, SortedPage("Anlage", "SortierteWf", n));
  for (int n = 1; n <= 16; ++n) Add(pages, max, &count, SortedPage("Heizung", "SortierteWf", n));
  for (int n = 1; n <= 2; ++n) {
    std::snprintf(name, sizeof name, "Heizung_RelaisAnforderung%d_Vorhanden", n);
    // These two pages have fixed menu ids, so the condition decides alone and no page value is
    // read.
    if (Holds(name)) Add(pages, max, &count, n == 1 ? MENU_Status_Heizung_RelaisAnforderung1 : MENU_Status_Heizung_RelaisAnforderung2);
  }
  for (int n = 1; n <= 7; ++n) {
    std::snprintf(name, sizeof name, "Heizung_Heizkreis%d_StatusMenuVorhanden", n);
    if (Holds(name)) {
      std::snprintf(name, sizeof name, "Status_Heizung_Heizkreis%d", n);
      // The page is looked up by its menu name, built from the circuit number, for example
      // Status_Heizung_Heizkreis3.
      Add(pages, max, &count, MenuByName(name));
    }
  }
  for (int n = 1; n <= 7; ++n) Add(pages, max, &count, SortedPage("Wmz", "SortierterWmz", n));
  return count;
}

void Menu_StepStatusPage(int32_t direction) {
  uint16_t pages[kStatusPagesMax];
  const uint32_t n = Menu_ListStatusPages(pages, kStatusPagesMax);
  if (n == 0) return;
  // The page shown is the first listed page that is shown or on the stack.
  int32_t index = -1;
  for (uint32_t i = 0; i < n && index < 0; ++i) {
    if (pages[i] == Menu_GetCurrentMenuId() || Menu_IsOnStack(pages[i]) != 0) index = static_cast<int32_t>(i);
  }
  // Called from a screen that is neither a listed page nor above one, the step has no starting
  // point and does nothing.
  if (index < 0) return;
  const uint16_t shown = pages[index];
  // The remainder keeps the sign of the dividend: from index 0 of 5 pages a step of -1 gives -1,
  // which the next line turns into 4.
  int32_t next = (index + direction) % static_cast<int32_t>(n);
  if (next < 0) next += static_cast<int32_t>(n);
  const uint16_t target = pages[next];
  if (target == shown) return;
  // Going back repeatedly also removes screens opened above the page. The stack depth bounds the
  // loop in case the page stays on the stack.
  for (uint32_t k = 0; k <= MENU_STACK_DEPTH && Menu_IsOnStack(shown) != 0; ++k) Menu_Back();
  // A page that is current but no longer on the stack needs one more step back to be removed.
  if (Menu_GetCurrentMenuId() == shown) Menu_Back();
  // The menu below (normally Status) is built afresh under the new page.
  Menu_Enter(Menu_GetCurrentMenuId());
  Menu_Jump(target);
}

// ---------------------------------------------------------------- operator code

int32_t Menu_HandleBedienercode(uint16_t code, uint16_t param, uint32_t value) {
  switch (code) {
    case MENU_EVENT_DRAW:
      Menu_DrawCodeEdit(&Font_Small, &Font_Normal, 1, 1);
      Anzeige_FlushDisplay();
      return 1;
    case MENU_EVENT_TICK:
      // A tick whose param is above 10 closes the entry; smaller ones are swallowed. Ticks do not
      // reach the code keys.
      if (param > 10) {
        Menu_ResetIdleCount();
        Menu_Back();
      }
      return 1;
    case MENU_EVENT_LEAVING:
      // Only a code entered to its fourth digit counts; a wrong one is stored as 0.
      if (Menu_GetCodeStep() == 0) {
        // A 16-bit copy is handed over by address, so the check can replace the code before it is
        // stored. Storing first would keep the unchecked code.
        uint16_t entered = static_cast<uint16_t>(Menu_GetEditState()->value);
        Anzeige_ApplyBedienercode(&entered);
        Values_SetById(ValueId_Bedienercode, entered);
      }
      // Leaving is passed on as well, so the code keys still get the event.
      break;
    default:
      break;
  }
  return Menu_HandleCodeKeys(code, param, value);
}

// ---------------------------------------------------------------- edit dialogs

int32_t Menu_HandleEditNumber(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) {
    Menu_DrawNumberEdit(&Font_Small, 0, &Font_Normal, &Font_Small);
    Anzeige_FlushDisplay();
    return 1;
  }
  // This runs ahead of the key handling for each event except drawing; the other three edit
  // dialogs below keep the same order.
  Anzeige_KeepEditAliveInWizard(code, param, value);
  return Menu_HandleNumberKeysConfirm(code, param, value);
}

int32_t Menu_HandleEditEnum(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) {
    Menu_DrawValueList(&Font_Small, &Font_Normal, 0, 0, 0, 0);
    // The choice list has its own scroll marks, whereas the bit list below uses those of the
    // ordinary list.
    Menu_DrawScrollMarks(0);
    Anzeige_FlushDisplay();
    return 1;
  }
  Anzeige_KeepEditAliveInWizard(code, param, value);
  return Menu_HandleValueListKeys(code, param, value, 0);
}

int32_t Menu_HandleEditMask(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) {
    Menu_DrawBitList(&Font_Small, &Font_Normal, 0, 0, 1);
    Menu_DrawListScrollMarks();
    Anzeige_FlushDisplay();
    return 1;
  }
  Anzeige_KeepEditAliveInWizard(code, param, value);
  return Menu_HandleBitListKeys(code, param, value);
}

int32_t Menu_HandleEditDate(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) {
    Menu_DrawBigValue(&Font_Small, 0, &Font_Large);
    Anzeige_FlushDisplay();
    return 1;
  }
  Anzeige_KeepEditAliveInWizard(code, param, value);
  // A date has no key function of its own here: its keys go to the general choice handling, and
  // just the large display differs.
  return Menu_HandleChoiceKeys(code, param, value);
}
