// Confirmations and edit screens (see Menu_Bestaetigung.h).
#include "menu/Menu_Bestaetigung.h"

#include "Gfx.h"
#include "Menu_Tables.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Model.h"
#include "Values_Text.h"
#include "anzeige/Anzeige.h"
#include "menu/Menu_EditRequest.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"
#include "regelung/Regelung_Dialoge.h"
#include "solar/Solar_Layout.h"

namespace {

// One more than the text capacity leaves room for the terminating zero, so a line of full length
// still ends properly.
constexpr uint32_t kTextSize = MENU_TEXT_CAPACITY + 1;
// Baseline of the edited value; the position mark sits two rows below it.
constexpr int32_t kYMid = ((64 - 16) / 2) + 16;
// Print mode of an edited value: number, unit and the form of the part being edited.
constexpr uint32_t kEditPrintMode = VALUE_TEXT_NUMBER | VALUE_TEXT_UNIT | VALUE_TEXT_EDIT;

// The open confirmation: what OK runs, and the value a reset writes.
struct Bestaetigung {
  // With no callback, OK goes the other way in Menu_CloseConfirm: the pending edit is accepted
  // through Menu_EditAccept.
  MenuConfirmCallback callback;
  const MenuItem* item;
  // 0 means there is nothing to write; Menu_ConfirmSetValueCallback then does nothing even when
  // the answer is yes.
  uint16_t resetId;
  uint32_t resetValue;
};
// The zeroed record stands for "no question open". Open fills it; Close, called on OK, on back and
// on leaving, empties it.
Bestaetigung offen{};
// The confirmation whose callback is running (its reset value stays readable).
Bestaetigung laufend{};

// Held by value, so PrefixWidth can cut its own copy and an EditFrame can be returned without
// pointing into a shared buffer.
struct Text {
  uint16_t chars[kTextSize];
};

// The line buffer is shared by every text built here. The copy keeps a text usable while the next
// one is composed, and lets it be shortened in place.
Text TakeLine() {
  Text t{};
  Gfx_CopyText16(t.chars, Values_GetLine(), kTextSize);
  return t;
}

uint32_t Width(Text* t, const Font* font) { return Gfx_TextWidth16(t->chars, font, 0xFFFF, 0, 0); }

// Returns the width within the given room. Call it before Draw: the callers centre with this width
// and then draw the same text, so measuring and drawing must see the same characters.
uint32_t Shorten(Text* t, const Font* font, uint32_t room) {
  return Gfx_TextWidth16(t->chars, font, room, 0, GFX_TEXT_SHORTEN);
}

// Negative positions become 0, because the cast to unsigned would otherwise turn them into huge
// coordinates.
void Draw(const Text& t, const Font* font, int32_t x, int32_t y) {
  Gfx_DrawText16(t.chars, font, static_cast<uint32_t>(x < 0 ? 0 : x), static_cast<uint32_t>(y < 0 ? 0 : y));
}

void DrawBitmap(int32_t x, int32_t y, const Bitmap& b) {
  Gfx_DrawBitmap(static_cast<uint32_t>(x < 0 ? 0 : x), static_cast<uint32_t>(y < 0 ? 0 : y), &b, 0);
}

// The width of the first n characters of the text.
int32_t PrefixWidth(const Text& t, int32_t n, const Font* font) {
  // The cut is made by ending a copy at n: for "12:30" and n = 3 the width of "12:" is measured. A
  // negative n gives the empty text, and an n of kTextSize or more leaves the text whole.
  Text cut = t;
  if (n < 0) n = 0;
  if (n < static_cast<int32_t>(kTextSize)) cut.chars[n] = 0;
  return static_cast<int32_t>(Width(&cut, font));
}

int32_t Length(const Text& t) {
  int32_t n = 0;
  while (n < static_cast<int32_t>(kTextSize) && t.chars[n] != 0) ++n;
  return n;
}

bool IsDigit(uint16_t c) { return c >= '0' && c <= '9'; }

// Drops only the record. The dialog stays on screen; leaving the menu is up to the caller.
void Close() { offen = Bestaetigung{}; }

// Common path of all confirmations. The edit state is filled before the jump because the dialog's
// entry event reads the answer to place the cursor; the record is stored after it because the
// leaving event clears it.
void Open(uint16_t menu, const MenuItem* item, uint32_t choice, MenuConfirmCallback callback, int32_t value) {
  // The item becomes the engine's selection, so the return lands on it; the
  // title row (save and delete name theirs) is never selected.
  for (uint32_t i = 1; item != nullptr && i < Menu_GetVisibleCount(); ++i) {
    const MenuItemState* s = Menu_GetVisibleState(i);
    if (s != nullptr && s->item == item) {
      Menu_SelectItem(item);
      break;
    }
  }
  MenuEditState* e = Menu_GetEditState();
  e->valueId = ValueId_ConfirmMenuValue;
  e->value = value;
  // Any non-zero preset becomes 1, the value that the drawing and the keys compare with.
  e->answer = choice != 0 ? 1 : 0;
  // Taken after the jump: a confirmation shown before lets its own go as it is left.
  Menu_Jump(menu);
  // The whole record is replaced and the reset target starts at 0, so an opener that needs one
  // must fill it in after this call.
  offen = Bestaetigung{callback, item, 0, 0};
}

// The frame of every edit screen: the value described for the part being
// edited, the title, the value in the large font centred on the middle
// baseline; the text drawn and its left edge.
struct EditFrame {
  Text value;
  int32_t left;
};

// Menu_DescribeEditValue comes first so that the print in edit form matches the part being edited.
// The frame is returned because DrawMark needs both the drawn text and its left edge to find the
// part on screen.
EditFrame DrawEditFrame(const Font* valueFont) {
  MenuEditState* e = Menu_GetEditState();
  Menu_DescribeEditValue();
  Menu_ClearScreen(1);
  Values_ClearLine();
  Menu_AppendLanguageText(e->row.item != nullptr ? e->row.item->text : nullptr);
  Text title = TakeLine();
  Shorten(&title, &Font_Small, MENU_SCREEN_WIDTH);
  Draw(title, &Font_Small, 0, 0);
  Values_AppendTextById(e->valueId, e->value, static_cast<ValueTextMode>(kEditPrintMode));
  EditFrame f{TakeLine(), 0};
  const int32_t w = static_cast<int32_t>(Shorten(&f.value, valueFont, MENU_SCREEN_WIDTH));
  f.left = (static_cast<int32_t>(MENU_SCREEN_WIDTH) - w) / 2;
  // Draw takes the top edge, so the baseline is subtracted: kYMid is 24 + 16 = 40, and a font with
  // baseline 13 starts at row 27.
  Draw(f.value, valueFont, f.left, kYMid - static_cast<int32_t>(valueFont->baseline));
  return f;
}

// The position mark centred under characters first..last of the frame's text.
void DrawMark(const EditFrame& f, int32_t first, int32_t last, const Font* font) {
  // An empty range draws no mark, for instance when a text is too short to contain the part or has
  // no leading digits.
  if (first < 0 || last < first) return;
  const int32_t a = PrefixWidth(f.value, first, font);
  const int32_t b = PrefixWidth(f.value, last + 1, font);
  // Widths are measured as prefixes, so proportional characters are placed correctly. With left =
  // 20, a = 24 and b = 36 the middle is at 50 and the symbol starts at 47.
  DrawBitmap(f.left + (a + b) / 2 - 3, kYMid + 2, Symbol_DigitCursor);
}

// Dialog events: the wizard's keep-alive, then the key handler.
template <int32_t (*Keys)(uint16_t, uint16_t, uint32_t)>
int32_t Dialog(uint16_t code, uint16_t param, uint32_t value, void (*draw)()) {
  if (code == MENU_EVENT_DRAW) {
    draw();
    Anzeige_FlushDisplay();
    return 1;
  }
  // Runs before the keys, so that a tick reaching the key handler in the wizard finds the idle
  // count already restarted.
  Anzeige_KeepEditAliveInWizard(code, param, value);
  return Keys(code, param, value);
}

// Binds the accept mode, which gives the number handler the three-argument form the Dialog
// template expects.
int32_t TimeKeys(uint16_t code, uint16_t param, uint32_t value) {
  return Menu_HandleNumberKeys(code, param, value, MENU_EDIT_ACCEPT);
}

}  // namespace

// ---------------------------------------------------------------- confirmations

void Menu_ConfirmSave(const MenuItem* item, uint32_t initialChoice, MenuConfirmCallback callback) {
  // Here the caller chooses the preset; the other openers in this group start on no, so a hasty OK
  // changes nothing.
  Open(MENU_ConfirmSave, item, initialChoice, callback, 1);
}

void Menu_ConfirmDelete(const MenuItem* item, MenuConfirmCallback callback) {
  Open(MENU_ConfirmDelete, item, 0, callback, 1);
}

void Menu_ConfirmStart(const MenuItem* item, MenuConfirmCallback callback) {
  Open(MENU_ConfirmStart, item, 0, callback, 1);
}

void Menu_ConfirmCancel(const MenuItem* item, MenuConfirmCallback callback) {
  Open(MENU_ConfirmCancel, item, 0, callback, 1);
}

void Menu_ConfirmResetValue(const MenuItem* item, uint16_t valueId, uint32_t value) {
  Open(MENU_ConfirmDelete, item, 0, Menu_ConfirmSetValueCallback, static_cast<int32_t>(value));
  // Must follow Open, which overwrites the record with an empty target.
  offen.resetId = valueId;
  offen.resetValue = value;
}

void Menu_ConfirmUpdateValue(const MenuItem* item, uint16_t valueId, uint32_t value) {
  // A question already shown is not asked twice.
  if (Menu_GetCurrentMenuId() == MENU_ConfirmUpdate) return;
  Open(MENU_ConfirmUpdate, item, 0, Menu_ConfirmSetValueCallback, static_cast<int32_t>(value));
  // Set after Open for the same reason as in Menu_ConfirmResetValue. The early return above also
  // keeps the target of the question already shown.
  offen.resetId = valueId;
  offen.resetValue = value;
}

// Menu_CloseConfirm empties the open record before calling this, so the target is taken from the
// running one. The open record serves only when this is called outside that path.
void Menu_ConfirmSetValueCallback(const MenuItem*, uint32_t yes) {
  const Bestaetigung& b = laufend.callback != nullptr ? laufend : offen;
  if (yes != 0 && b.resetId != 0) Values_SetById(b.resetId, static_cast<int32_t>(b.resetValue));
}

void Menu_CloseConfirm() {
  const uint16_t dialog = Menu_GetCurrentMenuId();
  // Read before the callback runs, since a question opened by the callback overwrites the same
  // answer.
  const uint32_t choice = static_cast<uint32_t>(Menu_GetEditState()->answer);
  if (offen.callback != nullptr) {
    // Cleared before it runs, so a question the callback asks is its own.
    laufend = offen;
    Close();
    laufend.callback(laufend.item, choice);
    // Emptied again so that a later direct call of Menu_ConfirmSetValueCallback does not pick up
    // this old target.
    laufend = Bestaetigung{};
  } else {
    Close();
    Menu_EditAccept();
  }
  // Steps back only when the dialog is still shown. If the callback or the accepted edit has
  // already moved to another menu, a further step would leave that one.
  if (Menu_GetCurrentMenuId() == dialog) Menu_Back();
}

MenuConfirmCallback Menu_GetConfirmCallback() { return offen.callback; }

// The item in row 0 supplies the title; rows 1 and 2 are drawn from the answer in the edit state,
// not from the engine's selection.
void Menu_DrawConfirm(const Font* titleFont, const Font* rowFont) {
  const MenuEditState* e = Menu_GetEditState();
  Menu_ClearScreen(1);
  const MenuItemState* first = Menu_GetItemState(0);
  Values_ClearLine();
  if (first != nullptr && first->item != nullptr) Menu_AppendLanguageText(first->item->text);
  Text title = TakeLine();
  const int32_t tw = static_cast<int32_t>(Shorten(&title, titleFont, MENU_SCREEN_WIDTH));
  Draw(title, titleFont, (static_cast<int32_t>(MENU_SCREEN_WIDTH) - tw) / 2, 0);
  for (int32_t row = 1; row <= 2; ++row) {
    // Row 1 stands for yes (1) and row 2 for no (0), the same order the entry event uses for the
    // cursor.
    const int32_t meaning = row == 1 ? 1 : 0;
    const int32_t top = row * static_cast<int32_t>(MENU_ROW_HEIGHT);
    DrawBitmap(10, top + static_cast<int32_t>(rowFont->baseline) - 9,
               (e->answer != 0 ? 1 : 0) == meaning ? Symbol_RadioFilled : Symbol_RadioEmpty);
    Values_AppendTextById(ValueId_ConfirmMenuValue, meaning, 0);
    Text t = TakeLine();
    Shorten(&t, rowFont, MENU_SCREEN_WIDTH - 22);
    Draw(t, rowFont, 22, top + static_cast<int32_t>(MENU_ROW_HEIGHT) - static_cast<int32_t>(rowFont->lineHeight));
  }
}

int32_t Menu_HandleConfirm(uint16_t code, uint16_t param, uint32_t value) {
  if (Menu_IsKey(code)) Menu_ResetIdleCount();
  switch (code) {
    case MENU_EVENT_DRAW:
      Menu_DrawConfirm(&Font_Small, &Font_Normal);
      Anzeige_FlushDisplay();
      return 1;
    case MENU_EVENT_ENTERED:
      // Puts the cursor on the row whose radio mark is filled: 1 for yes, 2 for no.
      Menu_SetSelectionAndCursor(Menu_GetEditState()->answer != 0 ? 1 : 2, Menu_GetEditState()->answer != 0 ? 1 : 2);
      Anzeige_SetBacklight(1);
      Menu_ResetIdleCount();
      return 1;
    case MENU_EVENT_LEAVING:
      // However the dialog closes, its callback goes with it: a later
      // confirmation entered without an opening operation must not run it.
      Close();
      return 0;
    case MENU_KEY_PREV:
    case MENU_KEY_RIGHT:
      // The direction sets the answer instead of toggling it, so pressing the same key again keeps
      // yes.
      Menu_GetEditState()->answer = 1;
      Menu_RequestRedraw();
      return Menu_HandleYesNoKeys(code, param, value);
    case MENU_KEY_NEXT:
    case MENU_KEY_LEFT:
      Menu_GetEditState()->answer = 0;
      Menu_RequestRedraw();
      return Menu_HandleYesNoKeys(code, param, value);
    case MENU_KEY_OK:
      Menu_CloseConfirm();
      return 1;
    case MENU_KEY_BACK:
      // Cleared before the common handler, so backing out never runs the callback.
      Close();
      return Menu_HandleYesNoKeys(code, param, value);
    default:
      return Menu_HandleYesNoKeys(code, param, value);
  }
}

// What tests read of the open question: its callback and the preset of its choice.
MenuConfirmCallback Menu_GetOpenQuestion(uint32_t* vorwahl) {
  if (vorwahl != nullptr) *vorwahl = static_cast<uint32_t>(Menu_GetEditState()->answer);
  return offen.callback;
}

void Menu_SetDispatchedEvent(uint16_t code) { Menu_SetCurrentEvent(code); }

// Returns an id only for a question that writes a value, otherwise 0. A caller should test the id
// before using the value, which is filled in either case.
uint16_t Menu_GetPendingReset(uint32_t* value) {
  if (value != nullptr) *value = offen.resetValue;
  return offen.callback == Menu_ConfirmSetValueCallback ? offen.resetId : 0;
}

// Answers through the same path as the OK key, including the callback and the step back.
void Menu_ConfirmPendingReset(int32_t yes) {
  Menu_GetEditState()->answer = yes != 0 ? 1 : 0;
  Menu_CloseConfirm();
}

void Menu_CloseDialogs() { Close(); }

// ---------------------------------------------------------------- keep-alive

int32_t Anzeige_KeepEditAliveInWizard(uint16_t code, uint16_t param, uint32_t) {
  if (code == MENU_EVENT_TICK && param > 5 && Menu_IsOnStack(MENU_Inbetriebnahme) != 0) Menu_ResetIdleCount();
  return 0;
}

// ---------------------------------------------------------------- edit screens

void Menu_DrawEditDateTime() {
  // The parts count from the right-hand group: part 0 runs from character 6 to the end, part 1
  // covers characters 3 and 4, part 2 covers 0 and 1. A changed text layout needs these positions
  // changed too.
  const EditFrame f = DrawEditFrame(&Font_Large);
  const int32_t part = Menu_GetEditField();
  if (part == 0) DrawMark(f, 6, Length(f.value) - 1, &Font_Large);
  if (part == 1) DrawMark(f, 3, 4, &Font_Large);
  if (part == 2) DrawMark(f, 0, 1, &Font_Large);
}

void Menu_DrawEditNumberDigitwise() {
  const EditFrame f = DrawEditFrame(&Font_Large);
  const int32_t part = Menu_GetEditField();
  // The field number is used directly as the character index in the printed text.
  DrawMark(f, part, part, &Font_Large);
}

void Menu_DrawEditTime() {
  const EditFrame f = DrawEditFrame(&Font_Large);
  if (Menu_GetEditField() == 1) DrawMark(f, 3, Length(f.value) - 1, &Font_Large);
  else DrawMark(f, 0, 1, &Font_Large);
}

void Menu_DrawEditWmzFaktor() {
  const EditFrame f = DrawEditFrame(&Font_Large);
  // The leading number may have several digits, so its length is counted first. In "12.345" digits
  // is 2: part 0 marks "12", part 1 marks character 3, the first one after the separator, and part
  // 3 marks character 5.
  int32_t digits = 0;
  while (digits < Length(f.value) && IsDigit(f.value.chars[digits])) ++digits;
  const int32_t part = Menu_GetEditField();
  if (part == 0) DrawMark(f, 0, digits - 1, &Font_Large);
  else if (part > 0) DrawMark(f, digits + part, digits + part, &Font_Large);
}

int32_t Menu_HandleEditDateTime(uint16_t code, uint16_t param, uint32_t value) {
  return Dialog<Menu_HandleDateKeys>(code, param, value, Menu_DrawEditDateTime);
}

int32_t Menu_HandleEditNumberDigitwise(uint16_t code, uint16_t param, uint32_t value) {
  return Dialog<Menu_HandleNumberKeysConfirm>(code, param, value, Menu_DrawEditNumberDigitwise);
}

int32_t Menu_HandleEditTime(uint16_t code, uint16_t param, uint32_t value) {
  return Dialog<TimeKeys>(code, param, value, Menu_DrawEditTime);
}

int32_t Menu_HandleEditWmzFaktor(uint16_t code, uint16_t param, uint32_t value) {
  return Dialog<Menu_HandleNumberKeysConfirm>(code, param, value, Menu_DrawEditWmzFaktor);
}

// ---------------------------------------------------------------- scheme

namespace {
// Used on entry and again after an unknown number. The stored scheme is written after the
// handler's entry step, so it is what the entry begins with and a rejected number is discarded.
void StartSchemaEntry() {
  Menu_HandleCodeKeys(MENU_EVENT_ENTERED, 0, 0);
  Menu_GetEditState()->value = Values_GetById(ValueId_Schema);
  Menu_RequestRedraw();
}
}  // namespace

int32_t Menu_HandleEditSchema(uint16_t code, uint16_t param, uint32_t value) {
  MenuEditState* e = Menu_GetEditState();
  switch (code) {
    case MENU_EVENT_DRAW:
      Menu_DrawCodeEdit(&Font_Small, &Font_Normal, 1, 0);
      Anzeige_FlushDisplay();
      return 1;
    case MENU_EVENT_ENTERED:
      StartSchemaEntry();
      return 1;
    case MENU_KEY_OK:
      Menu_ResetIdleCount();
      // While the step is above 1, OK only moves to the next digit; the number is checked once the
      // last one is reached.
      if (Menu_GetCodeStep() > 1) {
        Menu_NextDigit();
        return 1;
      }
      // Only a scheme the controller knows is offered for saving; any other
      // number starts the entry again and changes nothing.
      if (Anzeige_IsSchemaBekannt(e->value) == 0) {
        StartSchemaEntry();
        return 1;
      }
      // Presets yes for a confirmation that follows. Entered this way it has no callback, so its
      // OK ends in Menu_EditAccept.
      e->answer = 1;
      if (e->nextMenu != 0) Menu_Enter(e->nextMenu);
      else Menu_EditAccept();
      return 1;
    default:
      Anzeige_KeepEditAliveInWizard(code, param, value);
      return Menu_HandleCodeKeys(code, param, value);
  }
}

// ---------------------------------------------------------------- solar system number

namespace {

// Edge length of a symbol cell: the horizontal step between symbols and the height in which a
// count is centred.
constexpr int32_t kSymbol = 20;

void DrawCount(int32_t n, int32_t x, int32_t y) {
  Values_ClearLine();
  Values_AppendNumber(n, 10, 2, 0, 0);
  Text t = TakeLine();
  Draw(t, &Font_Large, x, y + (kSymbol - static_cast<int32_t>(Font_Large.lineHeight)) / 2);
}

}  // namespace

// The number sits in the left 40 columns and the pictogram starts at x = 40, collectors above
// stores. The drawing grows with the part being edited: stores appear from part 1, pumps and
// valves at part 2.
void Menu_DrawEditSolarSystemId() {
  MenuEditState* e = Menu_GetEditState();
  Menu_DescribeEditValue();
  Menu_ClearScreen(1);
  Values_ClearLine();
  Menu_AppendLanguageText(e->row.item != nullptr ? e->row.item->text : nullptr);
  Text title = TakeLine();
  Shorten(&title, &Font_Small, MENU_SCREEN_WIDTH);
  Draw(title, &Font_Small, 0, 0);

  Values_AppendTextById(e->valueId, e->value, static_cast<ValueTextMode>(kEditPrintMode));
  EditFrame f{TakeLine(), 0};
  const int32_t w = static_cast<int32_t>(Width(&f.value, &Font_Normal));
  f.left = (40 - w) / 2;
  Draw(f.value, &Font_Normal, f.left, kYMid - static_cast<int32_t>(Font_Normal.baseline));
  // The part being edited lies between the hyphens.
  const int32_t part = Menu_GetEditField();
  // Each hyphen, and the end of the text, closes a part. For "2-1-3" and part 1 the hyphen at
  // index 3 closes the stretch that began at 2, so character 2 is marked.
  int32_t first = 0;
  int32_t index = 0;
  const int32_t n = Length(f.value);
  for (int32_t i = 0; i <= n; ++i) {
    if (i == n || f.value.chars[i] == '-') {
      if (index == part) DrawMark(f, first, i - 1, &Font_Normal);
      ++index;
      first = i + 1;
    }
  }

  int32_t a = 0, b = 0, c = 0;
  Solar_DecodeSystemId(e->value, &a, &b, &c);
  // May be null for a number without a layout; the pump and valve symbols are then left out.
  const SolarLayout* layout = Solar_FindLayout(a, b, c);
  int32_t x = 40;
  // At most three collectors are drawn, and x ends behind the last one: two collectors leave it at
  // 80 for the symbol that follows.
  for (int32_t k = 0; k < a && k < 3; ++k, x += kSymbol) DrawBitmap(x, 20, k == 0 ? Layout_Collector : Layout_CollectorMirrored);
  if (part == 2 && layout != nullptr && layout->d != 0) DrawBitmap(x, 20, layout->d == 1 ? Layout_Pump : Layout_Valve);
  if (part >= 1) {
    x = 40;
    // Up to three stores are drawn one by one; more become a count and a single symbol. Five
    // stores give the number at 40, the store at 60 and the following symbol at 80.
    if (b <= 3) {
      for (int32_t k = 0; k < b; ++k, x += kSymbol) DrawBitmap(x, 40, Layout_Store);
    } else {
      DrawCount(b, x, 40);
      x += kSymbol;
      DrawBitmap(x, 40, Layout_Store);
      x += kSymbol;
    }
    if (part == 2 && layout != nullptr && layout->e != 0) {
      DrawBitmap(x, 40, layout->e == 1 ? Layout_Pump : layout->e == 2 ? Layout_Valve : Layout_ValveBranch);
    }
  }
}

int32_t Menu_HandleEditSolarSystemId(uint16_t code, uint16_t param, uint32_t value) {
  MenuEditState* e = Menu_GetEditState();
  switch (code) {
    case MENU_EVENT_DRAW:
      Menu_DrawEditSolarSystemId();
      Anzeige_FlushDisplay();
      return 1;
    case MENU_KEY_PREV:
    case MENU_KEY_RIGHT:
    case MENU_KEY_UP_ALT:
    case MENU_KEY_NEXT:
    case MENU_KEY_LEFT:
    case MENU_KEY_DOWN_ALT: {
      Menu_ResetIdleCount();
      // A new collector or store count starts again at the first variant.
      if (Menu_GetEditField() <= 1) e->value = e->value / 100 * 100 + 1;
      const bool up = code == MENU_KEY_PREV || code == MENU_KEY_RIGHT || code == MENU_KEY_UP_ALT;
      // Steps after the variant was put back to 1: with the first or second part selected, 20103
      // is first 20101 and then changed.
      Menu_StepNumber(up ? 1 : -1);
      Menu_RequestRedraw();
      return 1;
    }
    default:
      break;
  }
  // Has to precede the timeout check, or an edit opened by the wizard could expire on the very
  // tick that should keep it alive.
  Anzeige_KeepEditAliveInWizard(code, param, value);
  Menu_HandleEditTimeout(code, param, value);
  // Runs before the check below, so the field tested there is the one selected after OK was
  // handled.
  const int32_t taken = Menu_HandleEditKeys(code, param, value, MENU_EDIT_NEXT_MENU);
  // No solar system (a = 0) is the number 1.
  if (code == MENU_KEY_OK && Menu_GetEditField() == 1 && e->value <= 9999) e->value = 1;
  return taken;
}
