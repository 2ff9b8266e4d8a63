// The special screens (see Menu_Sonderseiten.h).
#include "menu/Menu_Sonderseiten.h"

#include "Gfx.h"
#include "Menu_Tables.h"
#include "Tvm_Devices.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"
#include "menu/Menu_Screens.h"
#include "regelung/Regelung_Bausteine.h"

#include <cstring>

namespace {

// Four kinds of screen are driven from here, each by a handler that takes an event code and
// returns 1 once it has dealt with it; what a handler does not keep goes on to
// Menu_HandleListEvent. The progress screen follows the ModalProgress values, and its handler
// counts ticks while the phase is running. The sensor check spans several events:
// Menu_SaveWithSensorCheck fills pruefung, Menu_ScanSensorRefs looks for a missing sensor, and the
// two warning commands either abandon the save or scan again. The stored continuation runs when a
// scan finds nothing more to report.
constexpr int32_t kPhaseLaeuft = 0;
constexpr int32_t kPhaseFehler = 2;
// Menu_OpenProgress writes this value as "nothing to show yet"; ZeigtFortschritt treats -1 the
// same way.
constexpr int32_t kKeinFortschritt = 255;
// Five segments of 20 percent each make up the bar, so this count and the 20 in Menu_BarColumns
// belong together.
constexpr uint32_t kSegmente = 5;
constexpr uint32_t kSpaltenProSegment = 12;

// Row that was selected when the screen opened; it supplies the title. Null gives an empty title.
const MenuItem* progressItem = nullptr;
uint32_t progressTicks = 0;

// State of one check, kept while the warning is on screen. A non-null callback means a save is
// still waiting, menu is the screen whose rows are checked, and ignoriert is how many missing
// references the user has waved through so far.
struct SensorPruefung {
  MenuSaveContinuation callback;
  uint32_t argument;
  uint16_t menu;
  uint32_t ignoriert;
  uint32_t zeile;
  const MenuItem* zeilenItem;
};
SensorPruefung pruefung{};

// A row whose value has another kind is passed over by the scan, so a new kind of sensor reference
// must be added here to be checked.
bool IstSensorReferenz(uint16_t kind) {
  switch (kind) {
    case 155: case 157: case 159: case 166: case 168: case 179: case 183: case 186: case 187: case 191: case 192:
      return true;
    default:
      return false;
  }
}

constexpr uint16_t kSensorFunktionKind = 171;

// The value named like the given one with its suffix replaced (Wmz1_Sensor1_Nr
// -> Wmz1_Sensor1_Funktion); 0 when the name does not end so or there is none.
ValueId Geschwister(ValueId id, const char* eigen, const char* anderes) {
  const char* name = Values_GetName(id);
  if (name == nullptr) return 0;
  const size_t n = std::strlen(name);
  const size_t e = std::strlen(eigen);
  const size_t a = std::strlen(anderes);
  char puffer[128];
  // The length test comes first because name + n - e would otherwise point before the name. The
  // last test keeps room for the terminator: Wmz1_Sensor1_Nr has 15 characters, so 15 - 3 + 9 = 21
  // must be below 128.
  if (n < e || std::strcmp(name + n - e, eigen) != 0 || n - e + a >= sizeof puffer) return 0;
  std::memcpy(puffer, name, n - e);
  // One character more than the suffix is copied, which brings the terminator along.
  std::memcpy(puffer + n - e, anderes, a + 1);
  return Values_FindIdByName(puffer);
}

bool IstSensorFunktion(ValueId id) {
  if (id == 0 || Values_FindRecordById(id) == nullptr) return false;
  ValueInfo info{};
  Values_DescribeById(id, Values_GetById(id), &info);
  return info.kind == kSensorFunktionKind;
}

}  // namespace

SensorReferenzFunktion Menu_SensorReferenzFunktion(uint16_t referenz) {
  const ValueId ref = static_cast<ValueId>(referenz);
  // An activation switch is a sensor only while the function is switched by it.
  const ValueId modus = Geschwister(ref, "_Aktiviert_SensorSchalter_Nr", "_Aktiviert_Modus");
  // A nonzero id means the reference is an activation switch, and its mode alone decides. Other
  // names yield 0 here and go on to the function lookup below.
  if (modus != 0) {
    if (Values_GetById(modus) != AKTIVIERT_MODUS_SCHALTER) return {0, 0};
    return {1, AKTIVIERT_SCHALTER_FUNKTION};
  }
  // The function the reference feeds: the value after it, or its own function value.
  ValueId funktion = static_cast<ValueId>(ref + 1);
  // The neighbouring id counts only if its kind is that of a sensor function; otherwise an
  // unrelated value that happens to follow would be read as one. The lookup by name is the second
  // choice.
  if (!IstSensorFunktion(funktion)) funktion = Geschwister(ref, "_Nr", "_Funktion");
  if (!IstSensorFunktion(funktion)) return {0, 0};
  // A reference its function does not bind (its option is off) needs no sensor.
  const int32_t f = Values_GetById(funktion);
  // Function 0 means nothing is bound, so the reference may stay unassigned without a warning.
  return {f != 0 ? 1u : 0u, f};
}

namespace {

// The line buffer as a text the graphics draw.
struct Zeile {
  uint16_t text[MENU_TEXT_CAPACITY + 1];
};

// The text is copied out of the shared line buffer, so building the next text there cannot change
// this one.
Zeile TakeLine() {
  Zeile z{};
  Gfx_CopyText16(z.text, Values_GetLine(), MENU_TEXT_CAPACITY + 1);
  return z;
}

// A row's text followed by its parameter's value with number and unit.
Zeile RowText(const MenuItem* item) {
  Values_ClearLine();
  if (item != nullptr) {
    Menu_AppendLanguageText(item->text);
    if (item->parameter != 0) {
      Values_AppendTextById(item->parameter, Values_GetById(item->parameter), MENU_PRINT_APPEND_NUMBER_UNIT);
    }
  }
  return TakeLine();
}

// Measures with the shorten flag set and therefore runs before the text is drawn. The progress
// title ignores the returned width.
uint32_t Width(Zeile* z, const Font* font, uint32_t max) { return Gfx_TextWidth16(z->text, font, max, 0, GFX_TEXT_SHORTEN); }

int32_t Phase() { return Values_GetById(ValueId_ModalProgress_Phase); }

// A progress of 0 counts as shown. A value left over from a finished or failed operation does not,
// because the phase must still be running.
bool ZeigtFortschritt() {
  const int32_t p = Values_GetById(ValueId_ModalProgress_Progress);
  return Phase() == kPhaseLaeuft && p != -1 && p != kKeinFortschritt;
}

}  // namespace

// ---------------------------------------------------------------- progress

void Menu_OpenProgress() {
  // The selection has to be read before the jump below, which makes another menu current.
  progressItem = Menu_GetSelectedItem();
  MenuEditState* e = Menu_GetEditState();
  const MenuItemState* s = Menu_GetSelectedState();
  // The edit state gets its own copy of the row; without a selected row it keeps what it had.
  if (s != nullptr) e->row = *s;
  progressTicks = 0;
  Values_SetRawById(ValueId_ModalProgress_Phase, kPhaseLaeuft);
  Values_SetRawById(ValueId_ModalProgress_Progress, kKeinFortschritt);
  Values_SetRawById(ValueId_ModalProgress_Result, 0);
  // When the progress screen is already current, resetting the values is enough and no second jump
  // is made.
  if (Menu_GetCurrentMenuId() != MENU_ModalProgress) Menu_Jump(MENU_ModalProgress);
}

// Rows are picked by fixed item number, so their order in the menu table matters: 1 is drawn each
// time, 2 while there is progress to show, 3 after a failure. Rows 2 and 3 share the same place,
// as the phase lets just one of them appear.
void Menu_DrawProgress() {
  Menu_ClearScreen(1);
  Zeile titel = RowText(progressItem);
  Width(&titel, &Font_Small, MENU_SCREEN_WIDTH);
  Gfx_DrawText16(titel.text, &Font_Small, 0, 0);
  Menu_DrawLine(Menu_GetItemState(1), 10, 32, MENU_SCREEN_WIDTH - 10, MENU_ROW_HEIGHT, &Font_Small, &Font_Normal);
  if (ZeigtFortschritt()) {
    Menu_DrawLine(Menu_GetItemState(2), 10, 48, MENU_SCREEN_WIDTH - 10, MENU_ROW_HEIGHT, &Font_Small, &Font_Normal);
  } else if (Phase() == kPhaseFehler) {
    Menu_DrawLine(Menu_GetItemState(3), 10, 48, MENU_SCREEN_WIDTH - 10, MENU_ROW_HEIGHT, &Font_Small, &Font_Normal);
  }
}

// While the operation runs the screen cannot be left; an operation that
// never answers is marked failed after the time-out, so the user gets out.
int32_t Menu_HandleProgress(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) {
    Menu_DrawProgress();
    Anzeige_FlushDisplay();
    return 1;
  }
  // The range test relies on the key codes from PREV to OK being consecutive. These keys do
  // nothing here except reset the idle count.
  if (code >= MENU_KEY_PREV && code <= MENU_KEY_OK) {
    Menu_ResetIdleCount();
    return 1;
  }
  if (code == MENU_KEY_BACK) {
    Menu_ResetIdleCount();
    if (Phase() != kPhaseLaeuft) Menu_HandleListEvent(code, param, value, 0);
    return 1;
  }
  if (code >= MENU_KEY_HANDBETRIEB && code <= MENU_KEY_URLAUB) {
    Menu_ResetIdleCount();
    if (Phase() != kPhaseLaeuft) Anzeige_HandleCommonEvent(code, param);
    return 1;
  }
  if (code == MENU_EVENT_TICK) {
    if (Phase() == kPhaseLaeuft) {
      // The counter is raised before the comparison, so with a limit of 120 the 120th running tick
      // marks the failure. The changed phase then unlocks the back key and the mode keys.
      if (++progressTicks >= MENU_PROGRESS_TIMEOUT_TICKS) {
        Values_SetRawById(ValueId_ModalProgress_Phase, kPhaseFehler);
        Values_SetRawById(ValueId_ModalProgress_Result, MENU_PROGRESS_TIMEOUT_RESULT);
        Menu_RequestRedraw();
      }
    } else {
      // Counting starts from zero again if the phase returns to running while the screen stays
      // open.
      progressTicks = 0;
    }
  }
  return Menu_HandleListEvent(code, param, value, 0);
}

// ---------------------------------------------------------------- chimney sweep

int32_t Menu_HandleSchornsteinfeger(uint16_t code, uint16_t param, uint32_t value) {
  switch (code) {
    case MENU_EVENT_DRAW:
      Menu_DrawList(&Font_Small, &Font_Normal, 0);
      Display_Invalidate();
      return 1;
    case MENU_EVENT_TICK:
      // The screen never times out: it ends with the mode.
      Menu_ResetIdleCount();
      return Menu_HandleListEvent(code, param, value, 0);
    // The key of this mode also ends it: the timer is cleared, then the screen is left.
    case MENU_KEY_SCHORNSTEINFEGER:
      Values_SetRawById(ValueId_Heizung_HeizkreisX_SchornsteinfegerTimer, 0);
      Menu_Back();
      return 1;
    // These keys are swallowed so that none of them leaves the screen while the mode is on; they
    // still count as activity.
    case MENU_KEY_PREV:
    case MENU_KEY_NEXT:
    case MENU_KEY_LEFT:
    case MENU_KEY_RIGHT:
    case MENU_KEY_OK:
    case MENU_KEY_BACK:
    case MENU_KEY_HANDBETRIEB:
    case MENU_KEY_HOME:
    case MENU_KEY_URLAUB:
      Menu_ResetIdleCount();
      return 1;
    default:
      return Menu_HandleListEvent(code, param, value, 0);
  }
}

// ---------------------------------------------------------------- anti-seize

uint32_t Menu_BarColumns(int32_t percent, uint32_t segment) {
  // Counts the columns whose threshold lies below the percentage; the thresholds use integer
  // division. At 50 percent, segment 2 has thresholds 40, 41, 43, 45, 46, 48, 50 and so on, so 6
  // columns are filled, segments 0 and 1 are full and 3 and 4 stay empty. Zero or negative input
  // fills nothing, and values above 100 simply fill all 12 columns.
  uint32_t n = 0;
  for (uint32_t j = 0; j < kSpaltenProSegment; ++j) {
    if (percent > static_cast<int32_t>(j * 20 / 12 + segment * 20)) ++n;
  }
  return n;
}

void Menu_DrawBlockierschutzRow(const MenuItemState* state, uint32_t x, uint32_t y, uint32_t w) {
  if (state == nullptr || state->item == nullptr) return;
  const MenuItem* item = state->item;
  if (state->format == MENU_FORMAT_PROGRESS && item->value != 0) {
    const int32_t percent = Values_GetById(item->value);
    for (uint32_t i = 0; i < kSegmente; ++i) {
      // Five frames 16 wide at a pitch of 15 overlap by one column and span 4 * 15 + 16 = 76,
      // hence the half width 38. With x = 10 and w = 118 the frames start at 31, 46, 61, 76 and
      // 91.
      const uint32_t sx = x + w / 2 - 38 + 15 * i;
      Gfx_DrawFrame(sx, y + 3, 16, 8, GFX_SET);
      const uint32_t spalten = Menu_BarColumns(percent, i);
      // Twelve columns from sx + 2 to sx + 13 leave one clear column beside each side of the
      // frame.
      for (uint32_t j = 0; j < spalten; ++j) Gfx_FillRect(sx + 2 + j, y + 3, 1, 8, GFX_SET);
    }
    return;
  }
  const bool titel = Menu_StateIndex(state) == 0;
  const Font* font = titel ? &Font_Small : &Font_Normal;
  Zeile z = RowText(item);
  const uint32_t breite = Width(&z, font, w);
  // The title is set flush left, other rows are centred. The comparison guards the unsigned
  // subtraction when the text is as wide as the row or wider.
  Gfx_DrawText16(z.text, font, titel ? x : x + (w > breite ? (w - breite) / 2 : 0), y);
}

void Menu_DrawBlockierschutz() {
  Menu_ClearScreen(1);
  Menu_DrawBlockierschutzRow(Menu_GetVisibleState(0), 0, 0, MENU_SCREEN_WIDTH);
  const uint32_t count = Menu_GetVisibleCount();
  for (uint32_t r = 1; r < Menu_GetRows(); ++r) {
    // List index shown in screen row r: with selection 5 on cursor row 2, screen row 1 shows index
    // 4. The signed 64-bit type lets the result go below zero instead of wrapping.
    const int64_t i = static_cast<int64_t>(r) + Menu_GetSelection() - Menu_GetCursorRow();
    // Index 0 is the title, already drawn in the fixed top row, so it must not appear again among
    // the scrolled rows.
    if (i < 1 || i >= static_cast<int64_t>(count)) continue;
    Menu_DrawBlockierschutzRow(Menu_GetVisibleState(static_cast<uint32_t>(i)), 10, MENU_ROW_HEIGHT * r,
                               MENU_SCREEN_WIDTH - 10);
  }
}

int32_t Menu_HandleBlockierschutz(uint16_t code, uint16_t param, uint32_t value) {
  if (code == MENU_EVENT_DRAW) {
    Menu_DrawBlockierschutz();
    Display_Invalidate();
    return 1;
  }
  if (Anzeige_HandleCommonEvent(code, param) != 0) return 1;
  return Menu_HandleListEvent(code, param, value, 0);
}

// ---------------------------------------------------------------- sensor check before saving

void Menu_SaveWithSensorCheck(MenuSaveContinuation callback, uint32_t argument) {
  // The current menu is recorded before the jump, since afterwards the warning would be taken for
  // the menu to check.
  pruefung = SensorPruefung{callback, argument, Menu_GetCurrentMenuId(), 0, 0, nullptr};
  // This is the one jump of the check. Later switches between checked menu and warning use
  // Menu_Enter, so a single Menu_Back ends it.
  Menu_Jump(MENU_WarnungNichtKonfigurierteSensorRef);
  Menu_ScanSensorRefs();
}

void Menu_ScanSensorRefs() {
  // The control task binds changed settings at its next reconfiguration; the
  // check binds them now, so what it finds does not depend on that moment.
  Anzeige_ReconfigureAnlage();
  // The checked menu is entered again because the visible rows read below belong to the current
  // menu.
  Menu_Enter(pruefung.menu);
  uint32_t uebersprungen = 0;
  const uint32_t count = Menu_GetVisibleCount();
  for (uint32_t i = 0; i < count; ++i) {
    const MenuItemState* s = Menu_GetVisibleState(i);
    const MenuItem* item = s != nullptr ? s->item : nullptr;
    if (item == nullptr || item->value == 0 || Values_FindRecordById(item->value) == nullptr) continue;
    const int32_t v = Values_GetById(item->value);
    ValueInfo info{};
    Values_DescribeById(item->value, v, &info);
    if (!IstSensorReferenz(info.kind) || v != 0) continue;
    if (Menu_SensorReferenzFunktion(item->value).benoetigt == 0) continue;
    // Each scan starts at the first row and passes over as many missing references as were
    // ignored. With ignoriert = 2 the third missing one is reported, which relies on the rows
    // keeping their order between scans.
    if (uebersprungen < pruefung.ignoriert) {
      ++uebersprungen;
      continue;
    }
    Menu_ShowSensorWarning(item->value, i, item);
    return;
  }
  if (pruefung.callback != nullptr) {
    // The callback is taken out and cleared before it runs, so a continuation that starts another
    // check does not have its new state overwritten afterwards. Going back first puts the warning
    // level behind before saving continues.
    const MenuSaveContinuation weiter = pruefung.callback;
    pruefung.callback = nullptr;
    Menu_Back();
    weiter(pruefung.argument);
  }
}

void Menu_ShowSensorWarning(uint16_t valueId, uint32_t rowIndex, const MenuItem* rowItem) {
  // The function is stored as a value before the warning is entered, so that the warning's rows
  // can show it.
  Values_SetRawById(ValueId_WarnungNichtKonfigurierteSensorRef_SensorFunktion,
                    Menu_SensorReferenzFunktion(valueId).funktion);
  pruefung.zeile = rowIndex;
  pruefung.zeilenItem = rowItem;
  Menu_Enter(MENU_WarnungNichtKonfigurierteSensorRef);
}

void Menu_ActionCommand_WarnungNichtKonfigurierteSensorRef_Auswaehlen(const MenuItem*) {
  // Dropping the callback abandons the save. The step back precedes the selection because the row
  // belongs to the menu below the warning.
  pruefung.callback = nullptr;
  Menu_Back();
  Menu_SelectItem(pruefung.zeilenItem);
}

void Menu_ActionCommand_WarnungNichtKonfigurierteSensorRef_Ignorieren(const MenuItem*) {
  // Raising the count before the scan is what moves it past the reference just shown; otherwise
  // the same warning would return.
  ++pruefung.ignoriert;
  Menu_ScanSensorRefs();
}
