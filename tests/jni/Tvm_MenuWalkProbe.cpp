// Test-only JNI exports of the walk over every menu by the buttons: what a
// person reads on the screen shown (each visible row's label and value in
// the language set, the title as drawn beside the scroll marks) and how many
// rows each menu of the generated menu tables has.
#include <jni.h>

#include <cstdio>
#include <cstring>

#include "Tvm_ProbeUtf8.h"
#include "Gfx.h"
#include "Menu_Tables.h"
#include "Ui_Resources.h"
#include "Values_Access.h"
#include "Values_Text.h"
#include "menu/Menu_EditDialog.h"
#include "menu/Menu_Engine.h"
#include "menu/Menu_Render.h"
#include "menu/Menu_Screens.h"
#include "menu/Menu_Standard.h"

namespace {

constexpr int kChars = 48;

// The line buffer copied out, at most kChars - 1 characters.
void TakeLine(uint16_t* to) {
  const uint16_t* line = Values_GetLine();
  int n = 0;
  for (; n < kChars - 1 && line[n] != 0; ++n) to[n] = line[n];
  to[n] = 0;
}

// A row's label as the list draws it: its text in the language set and its parameter's text.
void Label(const MenuItem* item, uint16_t* to) {
  Values_ClearLine();
  Menu_AppendLanguageText(item->text);
  if (item->parameter != 0) {
    Values_AppendTextById(item->parameter, Values_GetById(item->parameter), MENU_PRINT_APPEND_NUMBER_UNIT);
  }
  TakeLine(to);
}

// The texts the title row puts on the screen.
uint16_t titleDrawn[4][kChars];
int titleDrawnCount = 0;

void ObserveTitle(const uint16_t* text, uint32_t, uint32_t) {
  if (titleDrawnCount >= 4) return;
  int i = 0;
  for (; i < kChars - 1 && text[i] != 0; ++i) titleDrawn[titleDrawnCount][i] = text[i];
  titleDrawn[titleDrawnCount][i] = 0;
  ++titleDrawnCount;
}

// Whether the menu shown draws its list with the scroll marks at the title's right end.
bool DrawsScrollMarks(uint16_t menu) {
  if (menu >= MENU_COUNT) return false;
  const ScreenHandler h = Menu_Records[menu].handler;
  return h == Menu_HandleStandardList || h == Menu_HandleStatusPage || h == Menu_HandleWmzStatusPage ||
         h == Menu_HandleStatusList;
}

}  // namespace

#define PROBE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_de_tavex_tavexvm_MenuWalkProbe_##name

// The visible rows of the menu shown, one a line: "index<TAB>label<TAB>value
// text", the label and value as the list prints them in the language set
// (the value "" for a row without one).
PROBE(jstring, screen)(JNIEnv* env, jclass) {
  static char out[32000];
  size_t used = 0;
  out[0] = '\0';
  for (uint32_t i = 0; i < Menu_GetVisibleCount() && used + 300 < sizeof out; ++i) {
    const MenuItemState* s = Menu_GetVisibleState(i);
    if (s == nullptr || s->item == nullptr) continue;
    const MenuItem* item = s->item;
    uint16_t label[kChars];
    Label(item, label);
    // A bit row of a mask's edit reads as drawn: the bit's text beside its check box.
    const int32_t bit = Menu_GetCurrentMenuId() < MENU_COUNT &&
                                Menu_Records[Menu_GetCurrentMenuId()].handler == Menu_HandleEditMask
                            ? Menu_BitOfVisibleRow(i)
                            : -1;
    if (bit >= 0) {
      Values_ClearLine();
      Values_AppendTextById(Menu_GetEditState()->valueId, static_cast<int32_t>(1u << bit), VALUE_TEXT_EDIT);
      TakeLine(label);
    }
    uint16_t value[kChars] = {0};
    if (item->value != 0) {
      Values_ClearLine();
      Values_AppendTextById(item->value, Values_GetById(item->value), MENU_PRINT_NUMBER_UNIT);
      TakeLine(value);
    }
    const int w = std::snprintf(out + used, sizeof out - used, "%u\t", i);
    if (w > 0) used += static_cast<size_t>(w);
    Probe_AppendUtf8(out, sizeof out, &used, label, true);
    out[used++] = '\t';
    out[used] = '\0';
    Probe_AppendUtf8(out, sizeof out, &used, value, true);
    out[used++] = '\n';
    out[used] = '\0';
  }
  return env->NewStringUTF(out);
}

// The title of the menu shown as its list draws it: "full<TAB>drawn<TAB>width<TAB>marks",
// the full title, the text drawn, the full title's width in pixels in the title's
// font, and 1 when a scroll mark is drawn beside it (at x 120). Draws over the
// frame; the next redraw restores it.
PROBE(jstring, title)(JNIEnv* env, jclass) {
  static char out[400];
  size_t used = 0;
  out[0] = '\0';
  const MenuItemState* s = Menu_GetVisibleState(0);
  if (s == nullptr || s->item == nullptr) return env->NewStringUTF(out);
  uint16_t full[kChars];
  Label(s->item, full);
  const uint32_t width = Gfx_TextWidth16(full, &Font_Small, 0xFFFF, 0, 0);
  titleDrawnCount = 0;
  Gfx_SetTextObserver(ObserveTitle);
  Menu_DrawLine(s, 0, 0, MENU_SCREEN_WIDTH, MENU_ROW_HEIGHT, &Font_Small, &Font_Normal);
  Gfx_SetTextObserver(nullptr);
  const uint16_t menu = Menu_GetCurrentMenuId();
  const int64_t sel = Menu_GetSelection();
  const int64_t row = Menu_GetCursorRow();
  const int64_t page = Menu_GetRows();
  const int64_t n = Menu_GetVisibleCount();
  const bool marks = DrawsScrollMarks(menu) && (sel - row > 0 || sel - row + page < n);
  Probe_AppendUtf8(out, sizeof out, &used, full, true);
  out[used++] = '\t';
  out[used] = '\0';
  if (titleDrawnCount > 0) Probe_AppendUtf8(out, sizeof out, &used, titleDrawn[titleDrawnCount - 1], true);
  std::snprintf(out + used, sizeof out - used, "\t%u\t%d", width, marks ? 1 : 0);
  return env->NewStringUTF(out);
}

// The rows of every menu of the generated menu tables by id, one count a line.
PROBE(jstring, rowCounts)(JNIEnv* env, jclass) {
  static char out[MENU_COUNT * 8];
  size_t used = 0;
  out[0] = '\0';
  for (uint16_t id = 0; id < MENU_COUNT && used + 8 < sizeof out; ++id) {
    const int w = std::snprintf(out + used, sizeof out - used, "%u\n",
                                Menu_Records[id].items != nullptr ? Menu_Records[id].count : 0u);
    if (w > 0) used += static_cast<size_t>(w);
  }
  return env->NewStringUTF(out);
}
