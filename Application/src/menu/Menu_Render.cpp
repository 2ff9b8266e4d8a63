// Drawing of lists, rows, edit dialogs and charts (see Menu_Render.h).
#include "menu/Menu_Render.h"

#include "Menu_Tables.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Directory.h"
#include "Values_Text.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"

namespace {

// One unit more than MENU_TEXT_CAPACITY leaves room for the zero that ends the text.
constexpr uint32_t kTextSize = MENU_TEXT_CAPACITY + 1;
// Pixels per nesting level: a row of level 2 starts 24 pixels to the right of its x0.
constexpr uint32_t kIndent = 12;
constexpr uint32_t kMarkRoom = 12;
// The scroll marks sit at x 120 in the title row; a title beside them keeps
// clear of their column, as the large value's title does.
constexpr uint32_t kScrollMarkX = 120;
constexpr uint32_t kTitleRoomBesideMarks = MENU_SCREEN_WIDTH - 10;

// One position for all busy rows. Each drawing of a busy row moves it on, so the speed of the
// animation follows the redraw rate, and two busy rows on a page advance it twice per redraw.
uint32_t busyCounter = 0;

// The line buffer as a text of our own, which shortening may cut.
struct Text {
  uint16_t chars[kTextSize];
};

// Copies the shared line buffer, so a text already taken survives the next Values_ClearLine or
// append. Take each line before building the next one. The buffer itself is not cleared here.
Text TakeLine() {
  Text t{};
  Gfx_CopyText16(t.chars, Values_GetLine(), kTextSize);
  return t;
}

// Strips the append flag, so the mode asks for a text of its own and not for an addition to what
// the line holds. The shared line buffer is overwritten on the way.
Text ValueText(ValueId id, int32_t value, uint32_t mode) {
  Values_AppendTextById(id, value, static_cast<ValueTextMode>(mode & ~VALUE_TEXT_APPEND));
  return TakeLine();
}

// Cuts the text in place and returns the width of what is left, which callers use for alignment.
// Negative room becomes 0, because the cast to unsigned would turn it into a huge room and nothing
// would be cut.
uint32_t Shorten(Text* t, const Font* font, int32_t room) {
  return Gfx_TextWidth16(t->chars, font, room < 0 ? 0u : static_cast<uint32_t>(room), 0, GFX_TEXT_SHORTEN);
}

// Measures without the shorten flag and with a room of 0xFFFF, so the text stays as it is.
uint32_t Width(Text* t, const Font* font) { return Gfx_TextWidth16(t->chars, font, 0xFFFF, 0, 0); }

// Negative coordinates are pulled to 0: cast directly, -3 would become 4294967293. A text too wide
// to be centred therefore starts at the left edge.
void Draw(const Text& t, const Font* font, int32_t x, int32_t y) {
  Gfx_DrawText16(t.chars, font, static_cast<uint32_t>(x < 0 ? 0 : x), static_cast<uint32_t>(y < 0 ? 0 : y));
}

void DrawBitmap(int32_t x, int32_t y, const Bitmap& b) {
  Gfx_DrawBitmap(static_cast<uint32_t>(x < 0 ? 0 : x), static_cast<uint32_t>(y < 0 ? 0 : y), &b, 0);
}

// The item text in the current language with the parameter value's text.
Text ItemText(const MenuItem* item) {
  // Cleared before the null test, so a missing item gives an empty text and not the remains of the
  // previous line. The label goes in first and the parameter's value is appended behind it.
  Values_ClearLine();
  if (item != nullptr) {
    Menu_AppendLanguageText(item->text);
    if (item->parameter != 0) {
      Values_AppendTextById(item->parameter, Values_GetById(item->parameter), MENU_PRINT_APPEND_NUMBER_UNIT);
    }
  }
  return TakeLine();
}

// The text under which a reader knows a value: the label of the row that shows it (a unit
// variant is known by its redirect's row). Null when no row shows the value.
const MenuText* ValueLabel(ValueId id) {
  // Tries the id itself, then the two ids before it, which count only if their record is a
  // redirect. The condition id > back keeps the wanted id at 1 or more: id 2 tries 2 and 1, then
  // stops.
  for (uint32_t back = 0; back < 3 && id > back; ++back) {
    const ValueId want = static_cast<ValueId>(id - back);
    if (back != 0) {
      const ValueRecord* r = Values_FindRecordById(want);
      if (r == nullptr || r->type != VALUE_TYPE_REDIRECT) continue;
    }
    // Lower-bound search: it ends at the first entry whose id is not below the wanted one.
    // Menu_ValueLabels must be sorted by ascending valueId. When all ids are smaller, lo equals
    // the count, hence the bound check before the entry is read.
    uint32_t lo = 0;
    uint32_t hi = MENU_VALUE_LABEL_COUNT;
    while (lo < hi) {
      const uint32_t mid = (lo + hi) / 2;
      if (Menu_ValueLabels[mid].valueId < want) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo < MENU_VALUE_LABEL_COUNT && Menu_ValueLabels[lo].valueId == want) return Menu_ValueLabels[lo].text;
  }
  return nullptr;
}

// The name of the value that moved a limit, as a reader knows it; false when it has none.
bool LimitSourceText(ValueId id, Text* out) {
  // Id 0 stands for no source. On false, out keeps its old content, so callers may draw it only
  // after true.
  const MenuText* label = id != 0 ? ValueLabel(id) : nullptr;
  if (label == nullptr) return false;
  Values_ClearLine();
  Menu_AppendLanguageText(label);
  *out = TakeLine();
  return true;
}

// The dialog title: the text of the row the edit started from.
Text EditTitle() { return ItemText(Menu_GetEditState()->row.item); }

// Compares addresses, not contents: a copy of the first visible state would be drawn as an
// ordinary row.
bool IsTitleState(const MenuItemState* state) { return Menu_GetVisibleState(0) == state; }

// A title centred in its room: shortened as a row's text is, and drawn with
// its middle in the middle of the room.
void DrawCentredTitle(Text* title, const Font* font, uint32_t room) {
  // The shortened width is used for centring: in a room of 118 a title 60 wide starts at x 29.
  const int32_t tw = static_cast<int32_t>(Shorten(title, font, static_cast<int32_t>(room)));
  Draw(*title, font, (static_cast<int32_t>(room) - tw) / 2, 0);
}

// Whether the value list shows a scroll mark: an allowed value lies beyond its first or last row.
bool ValueListMarks(int32_t variant, bool* up, bool* down) {
  *up = false;
  *down = false;
  // Values are read from index 1 on, so a count of 4 stands for three rows. With a single row or
  // none, and in variant 1, both marks stay off.
  const uint32_t count = Menu_GetValueListCount();
  if (count <= 2 || variant == 1) return false;
  // Variant 0 lists the values from the top down: the highest is in row 1.
  int32_t above = Menu_GetValueListValue(count - 1);
  // The search gets addresses of local copies, so the list entries cannot be changed through them.
  int32_t below = Menu_GetValueListValue(1);
  *up = Menu_FindAllowedValue(&above, 1, 0) != 0;
  *down = Menu_FindAllowedValue(&below, -1, 0) != 0;
  return *up || *down;
}

void DrawSegments(uint32_t x0, uint32_t w, uint32_t y) {
  // Five segments at a pitch of 15, starting 38 left of the middle: x0 10 and w 118 give the
  // middle 69 and segments at 31, 46, 61, 76 and 91.
  const int32_t left = static_cast<int32_t>(x0 + w / 2) - 38;
  for (int32_t k = 0; k < 5; ++k) DrawBitmap(left + 15 * k, static_cast<int32_t>(y), Symbol_GaugeSegment);
}

void DrawValueListRow(int32_t value, int32_t y, const Font* font, bool chosen) {
  const MenuEditState* e = Menu_GetEditState();
  const int32_t markY = y + static_cast<int32_t>(font->baseline) - 9;
  // Two independent marks: the selection marker follows the value being edited, the choice mark
  // tells chosen, stored or neither. Chosen is tested first, so it wins when the chosen value is
  // also the stored one.
  if (value == e->value) DrawBitmap(0, markY, Symbol_SelectionMarker);
  const Bitmap& mark = chosen ? Symbol_ChoiceChosen
                       : value == Values_GetById(e->valueId) ? Symbol_ChoiceStored
                                                             : Symbol_ChoiceEmpty;
  DrawBitmap(10, markY, mark);
  Text t = ValueText(e->valueId, value, 0);
  // The text starts at 22, right of both marks, which leaves it 106 pixels.
  Shorten(&t, font, static_cast<int32_t>(MENU_SCREEN_WIDTH) - 22);
  Draw(t, font, 22, y);
}

}  // namespace

uint32_t Menu_GetBusyCounter() { return busyCounter; }

uint32_t Menu_ListShowsScrollMarks() { return Menu_GetVisibleCount() > Menu_GetRows() ? 1 : 0; }

void Menu_ClearScreen(uint32_t underline) {
  Gfx_Clear();
  // Pixel row 15 is the last one of the title row, so the rows below from y 16 on stay clear of
  // the line.
  if (underline != 0) Gfx_FillRect(0, 15, MENU_SCREEN_WIDTH, 1, GFX_SET);
}

void Menu_DrawLine(const MenuItemState* state, uint32_t x0, uint32_t y, uint32_t w, uint32_t rowHeight,
                   const Font* titleFont, const Font* itemFont) {
  if (state == nullptr || state->item == nullptr) return;
  const MenuItem* item = state->item;
  const bool title = IsTitleState(state);
  const bool centred = state->kind == MENU_KIND_SUBHEADER;
  // A subheader takes the title font even when it is not in the title row.
  const Font* font = title || centred ? titleFont : itemFont;
  // The title sits at the top of its row, above the underline; other rows stand on the bottom of
  // theirs. With y 32, a row height of 16 and a line height of 12, the text starts at 36.
  const int32_t textY = title ? static_cast<int32_t>(y) : static_cast<int32_t>(y + rowHeight) - static_cast<int32_t>(font->lineHeight);
  const int32_t markY = static_cast<int32_t>(y) + 3;
  const int32_t x = static_cast<int32_t>(x0 + kIndent * state->level);
  // A range test, so it relies on the formats with a mark in front being numbered next to each
  // other, from check box to radio on.
  const bool hasMark = state->format >= MENU_FORMAT_CHECKBOX && state->format <= MENU_FORMAT_RADIO_ON;
  const int32_t textStart = x + (hasMark ? static_cast<int32_t>(kMarkRoom) : 0);
  // A list longer than its page marks the rows beyond it at the right of the title row.
  if (title && x0 + w > kScrollMarkX && Menu_ListShowsScrollMarks() != 0) w = kTitleRoomBesideMarks - x0;
  // Room is handed out from the right: first the chevron, then the value, and the label gets the
  // rest. A level 1 row without mark, x0 10 and w 118, starts at 22 with a room of 106.
  int32_t room = static_cast<int32_t>(w) - (textStart - static_cast<int32_t>(x0));
  const int32_t right = static_cast<int32_t>(x0 + w);

  if (state->kind == MENU_KIND_CHEVRON) {
    Text chevron{{0x276F, 0x276F, 0}};
    const int32_t cw = static_cast<int32_t>(Shorten(&chevron, font, room));
    Draw(chevron, font, right - cw, textY);
    // Two pixels of gap are kept, so a value drawn afterwards ends left of the chevron.
    room -= cw + 2;
  }
  // Here secondValue is the open state of the group, read anew on each drawing.
  if (item->secondValue != 0 && state->format == MENU_FORMAT_COLLAPSIBLE) {
    DrawBitmap(x, markY, Values_GetById(item->secondValue) != 0 ? Symbol_GroupOpen : Symbol_GroupClosed);
  }
  if (item->value != 0) {
    const int32_t value = Values_GetById(item->value);
    switch (state->format) {
      case MENU_FORMAT_CHECKBOX:
        DrawBitmap(x, markY, value != 0 ? Symbol_CheckBoxTicked : Symbol_CheckBoxEmpty);
        break;
      case MENU_FORMAT_RADIO_OFF:
      case MENU_FORMAT_RADIO_ON:
        DrawBitmap(x, markY, state->format == MENU_FORMAT_RADIO_ON ? Symbol_RadioFilled : Symbol_RadioEmpty);
        break;
      case MENU_FORMAT_PROGRESS: {
        const int32_t left = static_cast<int32_t>(x0 + w / 2) - 38;
        for (int32_t k = 0; k < 5; ++k) {
          DrawBitmap(left + 15 * k, markY, Symbol_GaugeSegment);
          for (int32_t j = 0; j < 12; ++j) {
            // Each segment covers 20 units in 12 columns. For 50 the first two segments are full,
            // and in the third the thresholds 40 to 48 are passed, which fills 6 columns. The
            // strict comparison leaves the gauge empty at 0.
            if (value > j * 20 / 12 + 20 * k) DrawBitmap(left + 15 * k + 2 + j, markY, Symbol_GaugeFill);
          }
        }
        break;
      }
      case MENU_FORMAT_COLLAPSIBLE:
      default: {
        // The value is measured before the label, so when both do not fit it is the label that is
        // cut. The right edge is textStart + room, which already allows for a chevron.
        Text t = ValueText(item->value, value, MENU_PRINT_NUMBER_UNIT);
        const int32_t vw = static_cast<int32_t>(Shorten(&t, font, room));
        Draw(t, font, textStart + room - vw, textY);
        room -= vw;
        break;
      }
    }
  } else if (state->format == MENU_FORMAT_BUSY) {
    DrawSegments(x0, w, static_cast<uint32_t>(markY));
    // Folds the counter into a way there and back: 0 to 7 gives segments 0, 1, 2, 3, 4, 3, 2, 1.
    // The modulo below keeps the counter under 8, so the subtraction cannot go below zero.
    const uint32_t p = busyCounter <= 4 ? busyCounter : 8 - busyCounter;
    Gfx_FillRect(x0 + w / 2 - 38 + 15 * p + 2, y + 5, 12, 4, GFX_SET);
    busyCounter = (busyCounter + 1) % 8;
  } else if (state->format == MENU_FORMAT_RADIO_OFF || state->format == MENU_FORMAT_RADIO_ON) {
    // A choice row without a value of its own still gets its mark, from the format alone.
    DrawBitmap(x, markY, state->format == MENU_FORMAT_RADIO_ON ? Symbol_RadioFilled : Symbol_RadioEmpty);
  }

  Text t = ItemText(item);
  // Drawn last because only now is the room left by chevron and value known.
  const int32_t tw = static_cast<int32_t>(Shorten(&t, font, room));
  if (centred && !title) {
    // Centred on the full width of the row, while the shortening above used the remaining room.
    Draw(t, font, static_cast<int32_t>(x0 + w / 2) - tw / 2, textY);
  } else {
    Draw(t, font, textStart, textY);
  }
}

namespace {
void DrawListRows(const Font* titleFont, const Font* itemFont, uint32_t marker, bool scroll) {
  Menu_ClearScreen(1);
  const uint32_t rows = Menu_GetRows();
  const uint32_t count = Menu_GetVisibleCount();
  for (uint32_t r = 0; r < rows; ++r) {
    // Row 0 holds the title; the others are placed so that the selection lands on the cursor row.
    // Selection 7 with cursor row 2 puts entries 6, 7 and 8 in rows 1 to 3. In 64 bits a negative
    // result stays negative and is skipped, where unsigned arithmetic would wrap.
    const int64_t i = r == 0 ? 0 : scroll ? static_cast<int64_t>(r) + Menu_GetSelection() - Menu_GetCursorRow() : r;
    if (i < 0 || i >= static_cast<int64_t>(count)) continue;
    const uint32_t x0 = r == 0 ? 0 : 10;
    Menu_DrawLine(Menu_GetVisibleState(static_cast<uint32_t>(i)), x0, MENU_ROW_HEIGHT * r, MENU_SCREEN_WIDTH - x0,
                  MENU_ROW_HEIGHT, titleFont, itemFont);
  }
  // No marker while the cursor is on the title row or the list has nothing but its title.
  if (marker != 0 && Menu_GetCursorRow() >= 1 && count > 1) {
    const int32_t y = static_cast<int32_t>(itemFont->lineHeight * (Menu_GetCursorRow() - 1) + 16 + itemFont->baseline) - 9;
    DrawBitmap(0, y, Symbol_SelectionMarker);
  }
}
}  // namespace

void Menu_DrawList(const Font* titleFont, const Font* itemFont, uint32_t marker) {
  DrawListRows(titleFont, itemFont, marker, true);
}

// Shows the entries from the start whatever the selection is, so row r holds entry r; the marker
// still follows the cursor row.
void Menu_DrawListTop(const Font* titleFont, const Font* itemFont, uint32_t marker) {
  DrawListRows(titleFont, itemFont, marker, false);
}

int32_t Menu_BarX(int32_t value) {
  const ValueInfo& info = Menu_GetEditState()->info;
  // An empty or reversed base range would divide by zero or mirror the bar, so each value then
  // lands in the middle, at 64.
  if (info.baseMin >= info.baseMax) return static_cast<int32_t>(MENU_SCREEN_WIDTH / 2);
  // 64 bits: a wide range times the bar width does not fit in 32.
  const int64_t span = static_cast<int64_t>(info.baseMax) - info.baseMin;
  const int64_t offset = static_cast<int64_t>(value) - info.baseMin;
  // Maps baseMin to 5 and baseMax to 117: in a base range of 0 to 100, the value 50 gives 56 + 5 =
  // 61. The result is not clamped, so a value outside the base range lands outside these columns.
  return static_cast<int32_t>(offset * (MENU_SCREEN_WIDTH - 16) / span + 5);
}

void Menu_DrawNumberEdit(const Font* titleFont, uint32_t, const Font* valueFont, const Font* smallFont) {
  MenuEditState* e = Menu_GetEditState();
  // Must come before the drawing: the limits, their sources and Menu_BarX all work on e->info.
  Menu_DescribeEditValue();
  const ValueInfo& info = e->info;
  Menu_ClearScreen(1);
  Text title = EditTitle();
  Shorten(&title, titleFont, MENU_SCREEN_WIDTH);
  Draw(title, titleFont, 0, 0);

  Text value = ValueText(e->valueId, e->value, MENU_PRINT_NUMBER_UNIT);
  const int32_t vw = static_cast<int32_t>(Shorten(&value, valueFont, MENU_SCREEN_WIDTH));
  Draw(value, valueFont, (static_cast<int32_t>(MENU_SCREEN_WIDTH) - vw) / 2, 16);

  Values_ClearLine();
  Values_AppendUtf8(" = ");
  Values_AppendTextById(e->valueId, e->startValue, 5);
  Text start = TakeLine();
  const int32_t sw = static_cast<int32_t>(Width(&start, smallFont));
  // Marker and text are centred as one block, with 7 pixels for the marker: a text 40 wide puts
  // the marker at 40 and the text at 47.
  const int32_t sx = (static_cast<int32_t>(MENU_SCREEN_WIDTH) - sw - 7) / 2;
  DrawBitmap(sx, static_cast<int32_t>(smallFont->baseline) + 33, Symbol_StartValueMarker);
  Draw(start, smallFont, sx + 7, 42);

  Text min = ValueText(e->valueId, info.min, VALUE_TEXT_NUMBER);
  Draw(min, smallFont, 0, 42);
  Text n{};
  if (LimitSourceText(info.minSourceId, &n)) {
    // Each source name gets at most half the screen, so the two names on this line cannot run into
    // each other.
    Shorten(&n, smallFont, MENU_SCREEN_WIDTH / 2);
    Draw(n, smallFont, 0, 52);
  }
  Text max = ValueText(e->valueId, info.max, VALUE_TEXT_NUMBER);
  Draw(max, smallFont, static_cast<int32_t>(MENU_SCREEN_WIDTH - Width(&max, smallFont)), 42);
  if (LimitSourceText(info.maxSourceId, &n)) {
    const int32_t nw = static_cast<int32_t>(Shorten(&n, smallFont, MENU_SCREEN_WIDTH / 2));
    Draw(n, smallFont, static_cast<int32_t>(MENU_SCREEN_WIDTH) - nw, 52);
  }

  // The bar: the allowed part solid, the rest of the base range dotted.
  const int32_t a = Menu_BarX(info.min);
  // The end is exclusive and lies 5 past the position of the maximum. With a base range of 0 to
  // 100 and limits 20 and 80, a is 27 and b is 99: columns 27 to 98 are solid, and outside them
  // only odd columns are set.
  const int32_t b = Menu_BarX(info.max) + 5;
  // The end symbols appear only when the value does not wrap.
  if (info.wrap == 0) {
    DrawBitmap(a - 4, 35, Symbol_BarLimitLow);
    DrawBitmap(b, 35, Symbol_BarLimitHigh);
  }
  const int32_t end = static_cast<int32_t>(MENU_SCREEN_WIDTH) - 5;
  for (int32_t x = 5; x < end && x < static_cast<int32_t>(MENU_SCREEN_WIDTH); ++x) {
    const bool solid = x >= a && x < b;
    if (solid || (x & 1) != 0) Gfx_SetPixel(static_cast<uint32_t>(x), 39, GFX_SET);
  }
  Gfx_MarkDirty();
  DrawBitmap(Menu_BarX(e->startValue), 35, Symbol_StartValueMarker);
  // Drawn after the start marker, so it lies on top while the value is still unchanged.
  DrawBitmap(Menu_BarX(e->value), 35, Symbol_EditValueMarker);
}

void Menu_DrawCodeEdit(const Font* titleFont, const Font* valueFont, uint32_t cursor, uint32_t mask) {
  const MenuEditState* e = Menu_GetEditState();
  Menu_ClearScreen(1);
  // The name comes from the first visible row here, not from the row the edit started from as in
  // the other dialogs.
  const MenuItemState* titleState = Menu_GetVisibleState(0);
  const MenuItem* titleItem = titleState != nullptr ? titleState->item : nullptr;
  Values_ClearLine();
  if (titleItem != nullptr) Menu_AppendLanguageText(titleItem->text);
  Text title = TakeLine();
  Draw(title, titleFont, 0, 0);
  Text value{};
  if (titleItem != nullptr && titleItem->value != 0) value = ValueText(titleItem->value, e->value, 20);
  else value = ValueText(0, e->value, 20);
  if (value.chars[0] == 0) {
    // A code shows its four digits even where no print function exists.
    Values_ClearLine();
    Values_AppendNumber(e->value, 10, 4, 0, 1);
    value = TakeLine();
  }
  const int32_t field = Menu_GetEditField();
  if (mask != 0) {
    // Only the digits before the current field are hidden: with field 2, 1234 is shown as **34.
    for (int32_t i = 0; i < field && value.chars[i] != 0; ++i) value.chars[i] = '*';
  }
  // Measured after the masking, as a star may differ in width from the digit it replaces.
  const int32_t vw = static_cast<int32_t>(Width(&value, valueFont));
  const int32_t left = (static_cast<int32_t>(MENU_SCREEN_WIDTH) - vw) / 2;
  Draw(value, valueFont, left, 32);
  if (cursor != 0 && field >= 0) {
    Text before = value;
    // The digit's edges come from the widths of the text before it and up to its end, which also
    // works for proportional fonts. With left 44, digits 10 wide and field 1, the edges are 54 and
    // 64, and the cursor, taken as 7 wide, goes to 55. The index is held inside the array.
    before.chars[field < static_cast<int32_t>(kTextSize) ? field : kTextSize - 1] = 0;
    Text through = value;
    if (field + 1 < static_cast<int32_t>(kTextSize)) through.chars[field + 1] = 0;
    const int32_t l = left + static_cast<int32_t>(Width(&before, valueFont));
    const int32_t r = left + static_cast<int32_t>(Width(&through, valueFont));
    DrawBitmap((l + r - 7) / 2, 47, Symbol_DigitCursor);
  }
}

void Menu_DrawBitList(const Font* titleFont, const Font* itemFont, uint32_t, uint32_t, uint32_t marker) {
  const MenuEditState* e = Menu_GetEditState();
  Menu_ClearScreen(1);
  Text title = EditTitle();
  DrawCentredTitle(&title, titleFont, Menu_ListShowsScrollMarks() != 0 ? kTitleRoomBesideMarks : MENU_SCREEN_WIDTH);
  const uint32_t rows = Menu_GetRows();
  // For a bit set, info.max is used as the mask of bits on offer. It is read as it stands, since
  // this dialog does not call Menu_DescribeEditValue.
  const int32_t offered = e->info.max;
  for (uint32_t r = 1; r < rows; ++r) {
    const int32_t y = 16 + static_cast<int32_t>((r - 1) * itemFont->lineHeight);
    if (marker != 0 && r == Menu_GetCursorRow()) {
      DrawBitmap(0, y + static_cast<int32_t>(itemFont->baseline) - 9, Symbol_SelectionMarker);
    }
    const int64_t i = static_cast<int64_t>(r) + Menu_GetSelection() - Menu_GetCursorRow();
    if (i < 1 || i >= static_cast<int64_t>(Menu_GetVisibleCount())) continue;
    // A negative result marks a row that is no bit; it is drawn as an ordinary line at the same
    // height.
    const int32_t bit = Menu_BitOfVisibleRow(static_cast<uint32_t>(i));
    if (bit < 0) {
      Menu_DrawLine(Menu_GetVisibleState(static_cast<uint32_t>(i)), 10, static_cast<uint32_t>(y), MENU_SCREEN_WIDTH - 10,
                    itemFont->lineHeight, titleFont, itemFont);
      continue;
    }
    // A bit not on offer leaves its row blank; the rows below do not move up.
    if ((static_cast<uint32_t>(offered) & (1u << bit)) == 0) continue;
    const bool set = (static_cast<uint32_t>(e->value) & (1u << bit)) != 0;
    DrawBitmap(10, y + 4, set ? Symbol_CheckBoxTicked : Symbol_CheckBoxEmpty);
    // The text is requested for a value with just this bit set, so bit 3 asks for the text of 8.
    // The shift is unsigned so that bit 31 works too.
    Text t = ValueText(e->valueId, static_cast<int32_t>(1u << bit), 16);
    Shorten(&t, itemFont, static_cast<int32_t>(MENU_SCREEN_WIDTH) - 22);
    Draw(t, itemFont, 22, y);
  }
}

void Menu_DrawValueList(const Font* titleFont, const Font* itemFont, uint32_t, uint32_t, uint32_t, int32_t variant) {
  const MenuEditState* e = Menu_GetEditState();
  // Has to run first: the scroll marks, the count and the values below are all read from this
  // list.
  Menu_BuildValueList();
  Menu_ClearScreen(1);
  Text title = EditTitle();
  bool up = false;
  bool down = false;
  DrawCentredTitle(&title, titleFont, ValueListMarks(variant, &up, &down) ? kTitleRoomBesideMarks : MENU_SCREEN_WIDTH);
  const uint32_t count = Menu_GetValueListCount();
  for (uint32_t r = 1; r < count; ++r) {
    const int32_t y = 16 + static_cast<int32_t>((r - 1) * itemFont->lineHeight);
    // Index 0 is not shown. With a count of 4, variant 1 reads entries 1, 2, 3 and the others read
    // 3, 2, 1.
    const int32_t v = Menu_GetValueListValue(variant == 1 ? r : count - r);
    DrawValueListRow(v, y, itemFont, v == e->startValue);
  }
}

void Menu_DrawScrollMarks(int32_t variant) {
  bool up = false;
  bool down = false;
  // Uses the value list as last built. Call it after Menu_DrawValueList, which builds the list and
  // clears the screen.
  ValueListMarks(variant, &up, &down);
  if (up) DrawBitmap(kScrollMarkX, 1, Symbol_ScrollUp);
  if (down) DrawBitmap(kScrollMarkX, 8, Symbol_ScrollDown);
}

void Menu_DrawBigValue(const Font* titleFont, uint32_t, const Font* valueFont) {
  const MenuEditState* e = Menu_GetEditState();
  Menu_ClearScreen(1);
  Text title = EditTitle();
  const int32_t tw = static_cast<int32_t>(Shorten(&title, titleFont, MENU_SCREEN_WIDTH - 10));
  Draw(title, titleFont, (static_cast<int32_t>(MENU_SCREEN_WIDTH) - tw) / 2, 0);
  Text value = ValueText(e->valueId, e->value, 28);
  const int32_t vw = static_cast<int32_t>(Shorten(&value, valueFont, MENU_SCREEN_WIDTH));
  // Puts the baseline at y 40 whatever the height of the font.
  Draw(value, valueFont, (static_cast<int32_t>(MENU_SCREEN_WIDTH) - vw) / 2, 40 - static_cast<int32_t>(valueFont->baseline));
}

void Menu_DrawAnswer(const Font* titleFont, const Font* itemFont) {
  const MenuEditState* e = Menu_GetEditState();
  Menu_ClearScreen(1);
  Text title = EditTitle();
  Shorten(&title, titleFont, MENU_SCREEN_WIDTH);
  Draw(title, titleFont, 0, 0);
  // Two rows take part: the title above comes from the row being edited, while question and answer
  // come from the first visible row.
  const MenuItemState* titleState = Menu_GetVisibleState(0);
  const MenuItem* titleItem = titleState != nullptr ? titleState->item : nullptr;
  Values_ClearLine();
  if (titleItem != nullptr) Menu_AppendLanguageText(titleItem->text);
  Text question = TakeLine();
  Draw(question, itemFont, 10, 32);
  if (titleItem != nullptr && titleItem->value != 0) {
    Text answer = ValueText(titleItem->value, e->answer, VALUE_TEXT_NUMBER);
    Draw(answer, itemFont, static_cast<int32_t>(MENU_SCREEN_WIDTH - Width(&answer, itemFont)), 32);
  }
}

void Menu_DrawRangeList(const Font* titleFont, const Font* itemFont, uint32_t, uint32_t, uint32_t, uint32_t ascending) {
  const MenuEditState* e = Menu_GetEditState();
  Menu_ClearScreen(1);
  Text title = EditTitle();
  DrawCentredTitle(&title, titleFont, MENU_SCREEN_WIDTH);
  const int64_t first = static_cast<int64_t>(Menu_GetSelection()) - Menu_GetCursorRow();
  for (uint32_t n = 0; n + 1 < Menu_GetRows(); ++n) {
    // Values are computed, not listed. With limits 5 and 20, selection 4 and cursor row 1, first
    // is 3: ascending shows 8, 9, 10 and descending 17, 16, 15. The 64-bit sum cannot overflow
    // near the ends of the 32-bit range.
    const int64_t v = ascending != 0 ? e->info.min + first + n : e->info.max - first - n;
    if (v < e->info.min || v > e->info.max) break;
    const int32_t y = 16 + static_cast<int32_t>(n * itemFont->lineHeight);
    DrawValueListRow(static_cast<int32_t>(v), y, itemFont, v == e->startValue);
  }
}

void Menu_DrawRangeListDown(const Font* titleFont, const Font* itemFont, uint32_t a, uint32_t b, uint32_t c) {
  Menu_DrawRangeList(titleFont, itemFont, a, b, c, 0);
}

// ---------------------------------------------------------------- charts

void Menu_PrintChartNumber(uint32_t append, int32_t value, uint32_t) {
  // Clears only when not appending, so a caller can put its own text in front of the number. The
  // mode has no effect.
  if (append == 0) Values_ClearLine();
  Values_AppendNumber(value, 10, 10, 0, 0);
}

namespace {

bool Valid(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

uint32_t Max(uint32_t a, uint32_t b) { return a > b ? a : b; }

// A number in the chart's font, its width; the text in `out`.
uint32_t ChartNumber(Chart_Print print, const Font* font, int32_t value, Text* out) {
  // The print function must write into the shared line buffer, since the text is taken from there.
  // Append 0 asks for a fresh line.
  print(0, value, 4);
  *out = TakeLine();
  return Gfx_TextWidth16(out->chars, font, 0xFFFF, 0, 0);
}

}  // namespace

void Gfx_DrawBarChart(const BarChartDesc* c) {
  // The scale never covers less than 10, which keeps small values from filling the chart and rules
  // out a division by zero.
  int32_t m = 10;
  for (int32_t i = 0; i < c->count; ++i) {
    const int32_t v = c->value(i);
    if (Valid(v, c->lowestValid, c->highestValid) && v > m) m = v;
  }
  const int32_t fontHeight = static_cast<int32_t>(c->font->lineHeight);
  const int32_t h = static_cast<int32_t>(Max(c->arrowX->height, c->font->lineHeight));
  // The axis runs through the middle of a strip at the bottom, as high as the arrow or the font: y
  // 16, height 48 and h 8 give 60.
  const int32_t axis = h / 2 + (c->y + c->height - h);
  for (int32_t x = c->x; x < c->x + c->width; ++x) c->setPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(axis), GFX_SET);
  c->drawBitmap(static_cast<uint32_t>(c->x + c->width - static_cast<int32_t>(c->arrowX->width)),
                static_cast<uint32_t>(axis - static_cast<int32_t>(c->arrowX->height) / 2), c->arrowX, 0);
  // Centres the group of bars in the width left of the arrow: width 128, arrow 5 and seven bars of
  // 10 with gaps of 5 leave 23, so the first bar starts at x + 11.
  int32_t b = ((c->width - static_cast<int32_t>(c->arrowX->width)) - c->barWidth * c->count - c->barGap * (c->count - 1)) / 2 + c->x;
  const int32_t bottom = axis - 1;
  // The height left after the axis strip and one line for the number above the highest bar, per
  // unit of value.
  const double factor = static_cast<double>(c->height - fontHeight - h) / m;
  for (int32_t i = 0; i < c->count; ++i, b += c->barWidth + c->barGap) {
    const int32_t v = c->value(i);
    // The loop header still moves b on, so an invalid value leaves a gap in its place.
    if (!Valid(v, c->lowestValid, c->highestValid)) continue;
    const int32_t top = bottom - static_cast<int32_t>(v * factor);
    for (int32_t y = top; y <= bottom; ++y) {
      c->setPixel(static_cast<uint32_t>(b), static_cast<uint32_t>(y), GFX_SET);
      c->setPixel(static_cast<uint32_t>(b + c->barWidth - 1), static_cast<uint32_t>(y), GFX_SET);
    }
    for (int32_t x = b; x < b + c->barWidth; ++x) {
      c->setPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(top), GFX_SET);
      c->setPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(bottom), GFX_SET);
    }
    Text t{};
    const int32_t tw = static_cast<int32_t>(ChartNumber(c->print, c->font, v, &t));
    const int32_t ty = top - fontHeight - 1;
    c->drawText(t.chars, c->font, static_cast<uint32_t>(b + (c->barWidth - tw) / 2 < 0 ? 0 : b + (c->barWidth - tw) / 2),
                static_cast<uint32_t>(ty < 0 ? 0 : ty));
  }
  Gfx_MarkDirty();
}

void Gfx_DrawLineChart(const LineChartDesc* c) {
  // Started at the opposite ends, so the first valid value replaces both.
  int32_t hi = c->lowestValid;
  int32_t lo = c->highestValid;
  bool any = false;
  for (int32_t i = 0; i < c->count; ++i) {
    const int32_t v = c->value(i);
    if (!Valid(v, c->lowestValid, c->highestValid)) continue;
    any = true;
    if (v > hi) hi = v;
    if (v < lo) lo = v;
  }
  if (!any) lo = hi = 0;
  // A span under 30 is widened around its middle, so small changes are not blown up and span is
  // never 0: 40 to 50 becomes 30 to 60. Without valid values the range is -15 to 15.
  if (static_cast<int64_t>(hi) - lo < 30) {
    const int32_t mid = static_cast<int32_t>((static_cast<int64_t>(lo) + hi) / 2);
    lo = mid - 15;
    hi = mid + 15;
  }
  const double fh = c->font->lineHeight;
  const double ya = c->arrowY->height;
  const double mx = Max(c->arrowX->height, c->font->lineHeight);
  const double zm = c->zeroMark->height;
  const double span = static_cast<double>(hi) - lo;
  int kase = 3;
  double scale = 0;
  // No value above 0: the axis goes to the top. Case 4 scales from zero down to lo, case 5 only
  // from hi to lo, with a zero mark at the axis. The larger scale wins.
  if (hi < 1) {
    const double s4 = (c->height - ya - (mx + fh) / 2) / (lo != 0 ? -static_cast<double>(lo) : 1.0);
    const double s5 = (c->height - ya - mx - zm - fh) / span;
    kase = s4 >= s5 ? 4 : 5;
    scale = s4 >= s5 ? s4 : s5;
  } else if (lo < 1) {
    kase = 3;
    scale = (c->height - ya - fh) / span;
  } else {
    // All values above 0, axis at the bottom. With height 48, arrow, font and mark heights 5, 8
    // and 4 and mx 8, a range of 30 to 60 gives 0.58 from zero and 0.77 for the span, so case 1;
    // 10 to 60 gives 0.58 and 0.46, so case 2.
    const double s2 = (c->height - ya - (mx + fh) / 2) / hi;
    const double s1 = (c->height - ya - fh - zm - mx) / span;
    kase = s2 >= s1 ? 2 : 1;
    scale = s2 >= s1 ? s2 : s1;
  }
  // The row where value 0 would lie at this scale; each value is drawn at top - v * scale. Up to
  // case 3 it is fixed so that hi meets the upper edge, otherwise so that lo meets the lower one.
  // In cases 1 and 5 it differs from the axis row.
  const double top = kase <= 3 ? hi * scale + fh / 2 + ya + c->y : lo * scale + fh / 2 + c->y + c->height - fh;
  int32_t zero = 0;
  if (kase == 3) zero = static_cast<int32_t>(hi * scale + fh / 2 + c->y + ya);
  else if (kase <= 2) zero = static_cast<int32_t>(fh / 2 + c->y + c->height - fh);
  else zero = static_cast<int32_t>(fh / 2 + c->y + ya);
  // One column per value, ending at the arrow; what remains on the left holds the labels. Width
  // 128, arrow 5 and count 96 give x + 27.
  const int32_t x0 = c->x + c->width - static_cast<int32_t>(c->arrowX->width) - c->count;
  for (int32_t x = x0; x < c->x + c->width; ++x) c->setPixel(static_cast<uint32_t>(x), static_cast<uint32_t>(zero), GFX_SET);
  for (int32_t y = c->y; y < c->y + c->height; ++y) c->setPixel(static_cast<uint32_t>(x0), static_cast<uint32_t>(y), GFX_SET);
  c->drawBitmap(static_cast<uint32_t>(c->x + c->width - static_cast<int32_t>(c->arrowX->width)),
                static_cast<uint32_t>(zero - static_cast<int32_t>(c->arrowX->height) / 2), c->arrowX, 0);
  c->drawBitmap(static_cast<uint32_t>(x0 - static_cast<int32_t>(c->arrowY->width) / 2), static_cast<uint32_t>(c->y), c->arrowY, 0);
  if (kase == 1) c->drawBitmap(static_cast<uint32_t>(x0), static_cast<uint32_t>(zero - static_cast<int32_t>(zm)), c->zeroMark, 0);
  if (kase == 5) c->drawBitmap(static_cast<uint32_t>(x0), static_cast<uint32_t>(zero + 1), c->zeroMark, 0);
  // Whole columns per tick: a count of 96 gives ticks every 4 columns. A count below 24 gives 0,
  // and all ticks fall on the first column.
  const int32_t tick = c->count / 24;
  for (int32_t k = 1; k <= 23; ++k) c->setPixel(static_cast<uint32_t>(x0 + k * tick), static_cast<uint32_t>(zero + 1), GFX_SET);
  {
    Text twelve{{'1', '2', 0}};
    const int32_t tw = static_cast<int32_t>(Gfx_TextWidth16(twelve.chars, c->font, 0xFFFF, 0, 0));
    const int32_t ty = zero - static_cast<int32_t>(fh) - 1;
    c->drawText(twelve.chars, c->font, static_cast<uint32_t>(x0 + 12 * tick - tw / 2), static_cast<uint32_t>(ty < 0 ? 0 : ty));
  }
  // These are the ends of the scale, so after widening they need not be values that occur.
  const int32_t labels[2] = {hi, lo};
  for (int32_t v : labels) {
    Text t{};
    ChartNumber(c->print, c->font, v, &t);
    const int32_t row = static_cast<int32_t>(top - v * scale);
    const int32_t ty = row - static_cast<int32_t>(fh) / 2;
    c->drawText(t.chars, c->font, static_cast<uint32_t>(c->x), static_cast<uint32_t>(ty < 0 ? 0 : ty));
    c->setPixel(static_cast<uint32_t>(x0 - 1), static_cast<uint32_t>(row < 0 ? 0 : row), GFX_SET);
  }
  bool previous = false;
  int32_t lastRow = 0;
  for (int32_t i = 0; i < c->count; ++i) {
    const int32_t v = c->value(i);
    if (!Valid(v, c->lowestValid, c->highestValid)) {
      // An invalid value breaks the line; the next valid one starts again as a single pixel.
      previous = false;
      continue;
    }
    const int32_t row = static_cast<int32_t>(top - v * scale);
    const uint32_t x = static_cast<uint32_t>(x0 + i);
    if (!previous) {
      c->setPixel(x, static_cast<uint32_t>(row < 0 ? 0 : row), 12);
    } else {
      // Fills the new column from the last row to this one, so steep steps stay joined: from row
      // 20 to 26 it sets rows 20 to 26.
      const int32_t a = lastRow < row ? lastRow : row;
      const int32_t b = lastRow < row ? row : lastRow;
      for (int32_t y = a; y <= b; ++y) c->setPixel(x, static_cast<uint32_t>(y < 0 ? 0 : y), 12);
    }
    previous = true;
    lastRow = row;
  }
  Gfx_MarkDirty();
}
